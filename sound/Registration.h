#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/TableLayout.h"

namespace zr7 {

// The positions, 0 (in) to 8 (all out), of the manual's nine drawbars, 16'
// to 1'. The pedal's drawbar is not part of it.
struct Registration {
    std::array<int, kManualDrawbarCount> Positions{};

    bool operator==(const Registration&) const = default;
};

inline constexpr int kFullDrawbarPosition = 8;

// How a drawbar's position sets its gain.
enum class DrawbarLaw {
    // The electromechanical organ's: 3 dB less for each step down from 8.
    Organ,
    // Linear in amplitude, position / 8, as setBfree plays its drawbars:
    // position 4 is half the gain of 8.
    Linear,
};

// "organ", "linear"; nothing for any other text.
std::optional<DrawbarLaw> DrawbarLawFromText(std::string_view text);
std::string DrawbarLawText(DrawbarLaw law);

// Nine digits 0 to 8, "888000000" style; nothing for any other text.
std::optional<Registration> RegistrationFromText(std::string_view text);
std::string RegistrationText(const Registration& registration);

// The gain of a drawbar position: 1 (0 dB) at 8 and 0 (off) at 0; between
// them 3 dB less for each step down under the organ's law, position / 8
// under the linear one.
double DrawbarGain(int position, DrawbarLaw law = DrawbarLaw::Organ);

// The footage of drawbar 0 (16') to 8 (1'), as the drawbars are labelled,
// with the prime sign: "16′", "5⅓′", "8′", "4′", "2⅔′", "2′", "1⅗′",
// "1⅓′", "1′".
const char* DrawbarName(int drawbar);

}  // namespace zr7
