/*
 * Converts drawbar settings and gain laws to and from their text forms, and turns a drawbar
 * position into an amplitude gain. Both parsers return nullopt on unknown text, while the
 * functions going the other way check nothing.
 */
#include "sound/Registration.h"

#include <array>
#include <cmath>

namespace zr7 {

namespace {

constexpr double kDecibelsPerStep = 3;
constexpr std::array<const char*, kManualDrawbarCount> kDrawbarNames = {"16′", "5⅓′", "8′", "4′", "2⅔′",
                                                                         "2′",  "1⅗′", "1⅓′", "1′"};

}  // namespace

std::optional<Registration> RegistrationFromText(std::string_view text)
{
    Registration registration;
    // The length check comes first, so the loop below can index Positions by the text's own index.
    if (text.size() != registration.Positions.size())
        return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '0' + kFullDrawbarPosition)
            return std::nullopt;
        registration.Positions[i] = text[i] - '0';
    }
    return registration;
}

std::string RegistrationText(const Registration& registration)
{
    std::string text;
    // Each position must be 0 to 9 to give one digit; nothing here checks it.
    for (int position : registration.Positions)
        text += static_cast<char>('0' + position);
    return text;
}

std::optional<DrawbarLaw> DrawbarLawFromText(std::string_view text)
{
    if (text == "organ")
        return DrawbarLaw::Organ;
    if (text == "linear")
        return DrawbarLaw::Linear;
    return std::nullopt;
}

std::string DrawbarLawText(DrawbarLaw law)
{
    return law == DrawbarLaw::Linear ? "linear" : "organ";
}

double DrawbarGain(int position, DrawbarLaw law)
{
    if (position <= 0)
        return 0;
    if (law == DrawbarLaw::Linear)
        return static_cast<double>(position) / kFullDrawbarPosition;
    // Dividing by 20 makes this an amplitude gain: position 6 is 6 dB down, 10^(-6/20), about
    // 0.501.
    return std::pow(10.0, -kDecibelsPerStep * (kFullDrawbarPosition - position) / 20);
}

const char* DrawbarName(int drawbar)
{
    return kDrawbarNames[static_cast<size_t>(drawbar)];
}

}  // namespace zr7
