/*
 * Turns what a measurement notices into lines of text. Most calls word their line at once and
 * append it to lines_, while missing keys and shared TGs are only collected, since their ranges
 * are known once all keys are in. Lines() then words those from the collected keys and leaves the
 * members unchanged, so it can be called again.
 */
#include "measure/MeasureFindings.h"

#include <algorithm>
#include <cmath>

#include "calc/NumberText.h"
#include "sound/KeyNames.h"
#include "sound/Registration.h"

namespace zr7 {

namespace {

// A number with a fixed count of decimals and the separator in use.
std::string Fixed(double value, int decimals)
{
    std::string written = FixedText(value, decimals);
    // A number written without decimals has no point and stays as it is.
    if (const size_t point = written.find('.'); point != std::string::npos)
        written.replace(point, 1, DecimalSeparator());
    return written;
}

std::string At(double seconds)
{
    return "at " + Fixed(seconds, 2) + " s";
}

std::string KeyAt(int key, double seconds)
{
    return "key " + KeyName(key) + " " + At(seconds);
}

// "16′ and 8′", "16′, 8′ and 4′".
std::string DrawbarList(const std::vector<int>& drawbars)
{
    std::string list;
    for (size_t i = 0; i < drawbars.size(); ++i) {
        if (i > 0)
            list += i + 1 == drawbars.size() ? " and " : ", ";
        list += DrawbarName(drawbars[i]);
    }
    return list;
}

std::string KeyRange(int first, int last)
{
    return first == last ? "key " + KeyName(first) : "keys " + KeyName(first) + " to " + KeyName(last);
}

// Calls `range` with the first and last of each run of keys that follow
// one another in the ascending keys.
template <typename Range>
void ForEachRange(const std::vector<int>& keys, Range range)
{
    size_t first = 0;
    // The index runs one past the last key so that the final run is closed too; the size test must
    // come first to keep that step from reading beyond the end. Keys 3, 4, 5, 9 give (3, 5) and
    // (9, 9), and an empty list gives no call.
    for (size_t i = 1; i <= keys.size(); ++i) {
        if (i < keys.size() && keys[i] == keys[i - 1] + 1)
            continue;
        range(keys[first], keys[i - 1]);
        first = i;
    }
}

}  // namespace

void MeasureFindings::Clipped(int64_t frames)
{
    lines_.push_back("the recording is clipped: " + std::to_string(frames) +
                     " frames stay at full scale, and its loudest keys measure too soft");
}

void MeasureFindings::TooShort(double atSeconds, double seconds, double shortest)
{
    lines_.push_back(At(atSeconds) + ": a note of " + Fixed(seconds, 2) + " s, too short to measure (" +
                     Fixed(shortest, 2) + " s at least); left out");
}

void MeasureFindings::NoKey(double atSeconds)
{
    lines_.push_back(At(atSeconds) + ": a note that matches no key of the registration; left out");
}

void MeasureFindings::Repeated(int key, const std::vector<double>& atSeconds)
{
    std::string times;
    for (size_t i = 0; i < atSeconds.size(); ++i)
        times += (i > 0 ? ", " : "") + Fixed(atSeconds[i], 2) + " s";
    lines_.push_back("key " + KeyName(key) + " is played " + std::to_string(atSeconds.size()) + " times (at " + times +
                     "); the longest is measured");
}

void MeasureFindings::PartialsTooClose(int key, double atSeconds)
{
    lines_.push_back(KeyAt(key, atSeconds) + ": the note is too short to tell its TGs apart; left out");
}

void MeasureFindings::OffPitch(int key, double atSeconds, int tg, double cents)
{
    // The sign goes into the word and the number is written without it: -12.34 becomes "12.3 cents
    // flat". Zero would read as flat, but TellFits passes only deviations other than 0.
    lines_.push_back(KeyAt(key, atSeconds) + ": TG " + std::to_string(tg) + " sounds " + Fixed(std::abs(cents), 1) +
                     " cents " + (cents > 0 ? "sharp" : "flat") + " and is measured where it sounds");
}

void MeasureFindings::Missing(int key)
{
    // Keys must come in ascending order, as TellMissingKeys counts them up; nothing sorts them
    // later, and ForEachRange would split a range at a key out of order.
    missing_.push_back(key);
}

void MeasureFindings::Shared(int key, const std::vector<int>& drawbars)
{
    shared_[drawbars].push_back(key);
}

std::vector<std::string> MeasureFindings::Lines() const
{
    std::vector<std::string> lines = lines_;
    ForEachRange(missing_, [&lines](int first, int last) {
        lines.push_back(KeyRange(first, last) + (first == last ? " is" : " are") + " not in the recording");
    });
    std::vector<std::pair<int, std::string>> shared;
    for (const auto& entry : shared_) {
        const std::string drawbars = DrawbarList(entry.first);
        ForEachRange(entry.second, [&](int first, int last) {
            shared.emplace_back(first, KeyRange(first, last) + ": drawbars " + drawbars +
                                           " reach the same TG, and their wires are measured as one sum");
        });
    }
    // The map yields the ranges grouped by drawbar list, so they are put in order of their first
    // key here. Ranges that start at the same key keep the map's order.
    std::stable_sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, line] : shared)
        lines.push_back(std::move(line));
    return lines;
}

}  // namespace zr7
