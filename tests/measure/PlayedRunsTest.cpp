// Runs played as a hand plays them, by the sound core with the taper of the
// sample folder's 1955 set: notes of uneven lengths with short gaps, runs
// without gaps, keys left out, played twice, too short, or in a chord, a
// wheel off its pitch. The notes are found where they are, each is told by
// its partials, and what is not a measurable note is told.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DesignerError.h"
#include "measure/MeasureTestSupport.h"

namespace zr7::testing {
namespace {

class PlayedRuns : public SampleRecordings {};

// Each key of the manual once, upwards, with the lengths and gaps given in
// turn.
std::vector<PlayedNote> WholeRun(const std::vector<double>& lengths, const std::vector<double>& gaps)
{
    std::vector<PlayedNote> notes;
    for (int key = 0; key < kKeyCount; ++key)
        notes.push_back({key, lengths[static_cast<size_t>(key) % lengths.size()],
                         gaps[static_cast<size_t>(key) % gaps.size()]});
    return notes;
}

TEST_F(PlayedRuns, UnevenAndLegatoRunsComeBackNoteByNote)
{
    struct Case {
        const char* Name;
        const char* Drawbars;
        std::vector<PlayedNote> Notes;
    };
    std::vector<PlayedNote> downwards = WholeRun({0.3}, {0});
    std::reverse(downwards.begin(), downwards.end());
    const std::vector<Case> cases = {
        {"lengths 0.15 to 3 s, gaps of 20 ms to 0.3 s", "888000000",
         WholeRun({0.15, 0.4, 3, 0.2, 1.1, 0.17, 0.6}, {0.02, 0.05, 0.3, 0.02, 0.1, 0.025})},
        {"legato, 0.15 s a key", "888000000", WholeRun({0.15}, {0})},
        {"legato with all nine drawbars, 0.15 s a key", "888888888", WholeRun({0.15}, {0})},
        {"legato downwards, uneven lengths", "888000000", WholeRun({0.2, 0.9, 0.3}, {0})},
        {"legato downwards", "808000000", downwards},
        // Keys C2 to B2 of the 16' sound the TGs of C3 to B3: told by the
        // keys around them.
        {"the 16' alone", "800000000", WholeRun({0.3}, {0.1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Measurement measurement = Measure(Play("run.flac", c.Notes, c.Drawbars), Drawbars(c.Drawbars));
        EXPECT_EQ(FindingsBesideShared(measurement), std::vector<std::string>{});
        ASSERT_EQ(MeasuredKeys(measurement), KeysFromTo(0, 60));
        // Each note from where it was pressed (after 0.2 s of silence) to
        // where the next was, within 5 ms.
        std::vector<double> starts(kKeyCount);
        double at = 0.2;
        for (const PlayedNote& note : c.Notes) {
            starts[static_cast<size_t>(note.Key)] = at;
            at += note.Seconds + note.GapSeconds;
        }
        for (const MeasuredKey& key : measurement.Keys)
            EXPECT_NEAR(key.StartSeconds, starts[static_cast<size_t>(key.Key)], 0.005) << "key " << key.Key;
        ExpectDesignedTaper(measurement);
    }
}

TEST_F(PlayedRuns, WhatIsNoMeasurableNoteIsToldAndLeftOut)
{
    struct Case {
        const char* Name;
        std::vector<PlayedNote> Notes;
        std::vector<int> Keys;
        std::vector<std::string> Findings;
    };
    const std::vector<Case> cases = {
        {"a key left out", {{0}, {1}, {3}, {4}, {8}}, {0, 1, 3, 4, 8},
         {"key D2 is not in the recording", "keys F2 to G2 are not in the recording"}},
        {"a key played twice", {{0}, {1, 0.6}, {2}, {1, 0.4}}, {0, 1, 2},
         {"key C#2 is played 2 times (at 0.70 s, 1.90 s); the longest is measured"}},
        {"a note too short", {{0}, {1, 0.06}, {2}}, {0, 2},
         {"at 0.70 s: a note of 0.07 s, too short to measure (0.10 s at least); left out",
          "key C#2 is not in the recording"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Measurement measurement = Measure(Play("run.flac", c.Notes));
        EXPECT_EQ(MeasuredKeys(measurement), c.Keys);
        EXPECT_EQ(FindingsBesideShared(measurement), c.Findings);
        ExpectDesignedTaper(measurement);
    }
}

// Two keys held at once are no key of the run: told, and the keys before and
// after it measured as ever.
TEST_F(PlayedRuns, AChordMatchesNoKey)
{
    const std::string path = Play("run.flac", {{24}, {25, 0.4, 0.1, 31}, {26}});
    const Measurement measurement = Measure(path);
    EXPECT_EQ(MeasuredKeys(measurement), (std::vector<int>{24, 26}));
    EXPECT_EQ(FindingsBesideShared(measurement),
              (std::vector<std::string>{"at 0.70 s: a note that matches no key of the registration; left out",
                                        "key C#4 is not in the recording"}));
    ExpectDesignedTaper(measurement);
}

// A wheel 30 cents sharp is told, and measured where it sounds; the speed
// is that of the others.
TEST_F(PlayedRuns, AWheelOffItsPitchIsToldAndMeasuredWhereItSounds)
{
    const int sharpTg = 37;  // the 8' of key 24 (C4)
    const std::string path = Play("run.flac", WholeRun({0.4}, {0.1}), "888000000", [&](VoiceTable& voices) {
        voices.Frequencies[sharpTg] *= std::exp2(30.0 / 1200);
    });
    const Measurement measurement = Measure(path);
    EXPECT_NEAR(measurement.SpeedRatio, 1, 1e-6);
    std::vector<std::string> told;
    for (const std::string& line : FindingsBesideShared(measurement))
        told.push_back(line);
    // TG 37 is the 8' of key 24, the 16' of key 36 and the 5 1/3' of key 17.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "key F3 at 8.70 s: TG 37 sounds 30.0 cents sharp and is measured where it sounds",
                        "key C4 at 12.20 s: TG 37 sounds 30.0 cents sharp and is measured where it sounds",
                        "key C5 at 18.20 s: TG 37 sounds 30.0 cents sharp and is measured where it sounds"}));
    ExpectDesignedTaper(measurement);
}

TEST_F(PlayedRuns, ARecordingWithoutAMeasurableNoteIsRefused)
{
    struct Case {
        const char* Name;
        std::string Path;
        const char* Drawbars;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {"silence", Play("silent.flac", {}), "888000000", "is silent"},
        {"another registration", Play("run.flac", WholeRun({0.4}, {0.1})), "000000008",
         "no note matches a key of the registration 000000008"},
        {"a registration without sound", Play("run.flac", WholeRun({0.4}, {0.1})), "000000000",
         "no key sounds with the registration 000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Measure(c.Path, Drawbars(c.Drawbars));
            ADD_FAILURE() << "measured";
        } catch (const DesignerError& error) {
            EXPECT_EQ(error.Message(), c.Error);
        }
    }
}

}  // namespace
}  // namespace zr7::testing
