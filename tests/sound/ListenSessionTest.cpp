#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "sound/ListenSession.h"
#include "sound/Loudness.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

// A designer state as the window holds it after a load: generator levels of
// every TG in every set, the 16' and 8' drawbars wired (key k on TG k + 1
// and k + 13), the keys from C7 down to A6 without a TG on either, and the
// taper levels calculated.
struct Designer {
    Designer()
    {
        CellTable& generators = state.GeneratorTable;
        generators.SetRowCount(kTgCount + 1);
        for (int tg = 1; tg <= kTgCount; ++tg) {
            for (int set = 0; set < kSetCount; ++set)
                generators.SetCell(SetColumn(set), tg, std::to_string(12 + tg % 7 + 2 * set));
        }
        CellTable& taper = state.TaperTable;
        taper.SetRowCount(TaperRow(kManualDrawbarCount, 0));
        for (int key = 0; key < kKeyCount; ++key) {
            for (int drawbar : {0, 2}) {
                const int tg = key >= kSilentFrom ? 0 : key + 1 + (drawbar == 2 ? 12 : 0);
                taper.SetCell(kTgColumn, TaperRow(drawbar, key), std::to_string(tg));
                taper.SetCell(kDivisorColumn, TaperRow(drawbar, key), "10");
            }
        }
        CalcTaperLevels(state);
    }

    // What the window's taper table sounds like for a set.
    VoiceTable Voices(int set, const char* registration = "888000000") const
    {
        VoiceTable voices;
        BuildVoiceTable(TaperTableView(state.TaperTable), set, *RegistrationFromText(registration), Tuning::Gear,
                        voices);
        return voices;
    }

    // A level cell changed as a drag step changes it, inside the window's
    // drag gesture: nothing recalculated.
    void DragLevel(int set, int tg, const std::string& level)
    {
        state.UserGestures.Begin(Gesture::Drag);
        state.GeneratorTable.SetCell(SetColumn(set), tg, level);
    }

    static constexpr int kSilentFrom = 58;
    DesignerState state;
};

::testing::AssertionResult SameVoices(const VoiceTable& found, const VoiceTable& expected)
{
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyVoice& a = found.Keys[static_cast<size_t>(key)];
        const KeyVoice& b = expected.Keys[static_cast<size_t>(key)];
        if (a.TgCount != b.TgCount || a.Tgs != b.Tgs || a.Amplitudes != b.Amplitudes)
            return ::testing::AssertionFailure() << "key " << key << " differs";
    }
    return ::testing::AssertionSuccess();
}

double PartialOf(LiveSound& sound, double hz)
{
    std::vector<float> samples(kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
    for (size_t done = 0; done < samples.size(); done += 256)
        sound.Render(samples.data() + done, static_cast<int>(std::min<size_t>(256, samples.size() - done)));
    return MeasurePartial(samples, kDefaultSampleRate / 10, kHalfSecondFrames, hz).Amplitude;
}

// Nothing is built before the listener starts; from then on every change of
// the taper levels is taken within the call after the action, and a call
// after an action that changed nothing builds nothing.
TEST(ListenSession, FollowsTheTaperLevelsOnceStarted)
{
    Designer designer;
    ListenSession session(designer.state);
    EXPECT_FALSE(session.FollowTables());
    EXPECT_EQ(session.PlayedVoices().Keys[0].TgCount, 0);

    session.Start();
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(0)));
    EXPECT_FALSE(session.FollowTables());

    designer.state.GeneratorTable.SetCell(SetColumn(0), 13, "30");
    CalcTaperLevels(designer.state);
    EXPECT_TRUE(session.FollowTables());
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(0)));
    EXPECT_FALSE(session.FollowTables());

    // New wiring, as a reset loads it.
    designer.state.TaperTable.SetCell(kTgColumn, TaperRow(2, 0), "40");
    CalcTaperLevels(designer.state);
    EXPECT_TRUE(session.FollowTables());
    EXPECT_EQ(session.PlayedVoices().Keys[0].Tgs[1], 40);
}

// A drag rewrites a generator level at every mouse step and the window
// calculates the taper only at the release: the held key changes at each
// step all the same, to what the release will calculate, and the window's
// own taper table is left alone.
TEST(ListenSession, HearsEachDragStepBeforeTheWindowCalculates)
{
    Designer designer;
    ListenSession session(designer.state);
    session.Start();
    session.PressKey(12);  // C3: TGs 13 and 25
    const double hz = session.PlayedVoices().Frequencies[25];
    const auto amplitudeOfTg25 = [](const VoiceTable& voices) { return voices.Keys[12].Amplitudes[1]; };
    const double before = amplitudeOfTg25(session.PlayedVoices());
    EXPECT_NEAR(PartialOf(session.Sound(), hz), before * LiveSound::kGain, before * LiveSound::kGain * 2e-3);

    const std::vector<std::string> taperBefore = designer.state.TaperTable.RowTexts(TaperRow(2, 12));
    designer.DragLevel(0, 25, "3.5");
    EXPECT_TRUE(session.FollowTables());
    EXPECT_EQ(designer.state.TaperTable.RowTexts(TaperRow(2, 12)), taperBefore);
    const double dragged = amplitudeOfTg25(session.PlayedVoices());
    EXPECT_LT(dragged, before * 0.5);
    EXPECT_NEAR(PartialOf(session.Sound(), hz), dragged * LiveSound::kGain, dragged * LiveSound::kGain * 2e-3);

    // The release: the window calculates what the drag already sounded.
    CalcTaperLevels(designer.state);
    EXPECT_TRUE(session.FollowTables());
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(0)));
    EXPECT_EQ(amplitudeOfTg25(session.PlayedVoices()), dragged);
}

// Only a drag is heard ahead of the window's calculation: a level changed
// outside one is heard as the window's taper levels stand, and so is a drag
// that ends without a calculation (the release's failed).
TEST(ListenSession, OutsideADragTheWindowsTaperLevelsAreHeard)
{
    Designer designer;
    ListenSession session(designer.state);
    session.Start();
    const VoiceTable asCalculated = session.PlayedVoices();

    designer.state.GeneratorTable.SetCell(SetColumn(0), 25, "3.5");
    session.FollowTables();
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), asCalculated));

    designer.DragLevel(0, 25, "3.4");
    EXPECT_TRUE(session.FollowTables());
    EXPECT_FALSE(SameVoices(session.PlayedVoices(), asCalculated));
    designer.state.UserGestures.End(Gesture::Drag);
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), asCalculated));
}

// Step after step of a drag, also one whose level overflows and another
// TG's, what is heard is what a calculation of all wires from the tables as
// they stand gives, or the window's taper levels where that calculation fails.
TEST(ListenSession, EveryDragStepIsHeardAsAFullCalculationGivesIt)
{
    Designer designer;
    ListenSession session(designer.state);
    session.Start();
    const auto asCalculatedInFull = [&](int set) {
        CellTable copy(8, 2, 3, 1);
        copy.RestoreContents(designer.state.TaperTable.Contents());
        try {
            CalcTaperLevels(designer.state.GeneratorTable, copy, designer.state.CheckBoxFilterCorr.Checked());
        } catch (...) {
            return designer.Voices(set);
        }
        VoiceTable voices;
        BuildVoiceTable(TaperTableView(copy), set, *RegistrationFromText("888000000"), Tuning::Gear, voices);
        return voices;
    };
    const struct {
        int tg;
        const char* level;
    } steps[] = {{25, "3.5"}, {25, "3.4"}, {25, "1e400"}, {25, "3.3"}, {25, "3.3"}, {13, "40"}, {25, "28"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.tg) + " " + step.level);
        designer.DragLevel(0, step.tg, step.level);
        session.FollowTables();
        EXPECT_TRUE(SameVoices(session.PlayedVoices(), asCalculatedInFull(0)));
    }
}

// The set to hear is the window's until another is chosen; A and B switch
// the voices between it and the comparison set; the registration is heard.
TEST(ListenSession, HearsTheWindowsSetOrTheChosenOneAndSwitchesToTheComparison)
{
    Designer designer;
    ListenSession session(designer.state);
    session.Start();
    EXPECT_EQ(session.HearSet(), 0);

    designer.state.SelectedSet = 1;
    EXPECT_TRUE(session.FollowTables());
    EXPECT_EQ(session.PlayedSet(), 1);
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(1)));

    session.SetHearSetChoice(3);
    designer.state.SelectedSet = 4;
    EXPECT_FALSE(session.FollowTables());
    EXPECT_EQ(session.HearSet(), 3);
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(3)));

    session.SetCompareSet(2);
    session.SetHearingB(true);
    EXPECT_EQ(session.PlayedSet(), 2);
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(2)));

    session.SetDrawbar(0, 4);
    EXPECT_EQ(RegistrationText(session.GetRegistration()), "488000000");
    EXPECT_TRUE(SameVoices(session.PlayedVoices(), designer.Voices(2, "488000000")));
    session.SetRegistration(*RegistrationFromText("008000000"));
    EXPECT_EQ(session.PlayedVoices().Keys[5].TgCount, 1);
}

// The evenness of each set is its A-weighted loudness curve; the spread is
// its loudest key less its softest, keys without sound counted apart.
TEST(ListenSession, EvennessIsTheLoudnessCurveWithItsSpread)
{
    Designer designer;
    ListenSession session(designer.state);
    session.Start();
    for (int set : {0, 2}) {
        const Evenness& evenness = set == 0 ? session.HearEvenness() : session.CompareEvenness();
        const auto curve = LoudnessCurve(designer.Voices(set), Weighting::A);
        EXPECT_EQ(evenness.Levels, curve);
        const auto sounding = std::vector<double>(curve.begin(), curve.begin() + Designer::kSilentFrom);
        EXPECT_DOUBLE_EQ(evenness.SpreadDb, *std::max_element(sounding.begin(), sounding.end()) -
                                                *std::min_element(sounding.begin(), sounding.end()));
        EXPECT_EQ(evenness.SilentKeys, kKeyCount - Designer::kSilentFrom);
    }

    session.SetRegistration(*RegistrationFromText("000000000"));
    EXPECT_EQ(session.HearEvenness().SilentKeys, kKeyCount);
    EXPECT_EQ(session.HearEvenness().SpreadDb, 0);
}

}  // namespace
}  // namespace zr7::testing
