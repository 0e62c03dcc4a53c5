// zr7-taper render of the sample folder's 1955 set, measured: the taper
// comes back exact, as rendered, at any rate and through whatever the
// recording went through on the way (resampling, a second channel, noise,
// a changed speed).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "measure/MeasureTestSupport.h"

namespace zr7::testing {
namespace {

class RoundTrip : public SampleRecordings {};

struct RoundTripCase {
    const char* Name;
    const char* Drawbars;
    std::vector<std::string> RenderOptions;
    // sox's arguments after the input, with OUT for the output; none: the
    // rendered file is measured as it is.
    std::vector<std::string> Change;
    double SpeedRatio;
    int FirstKey;
    int LastKey;
};

TEST_F(RoundTrip, EveryWireAndKeyComesBackAsRendered)
{
    // White noise at -50 dB: sox's whitenoise is uniform, its RMS 1/√3 of
    // its amplitude.
    const std::string noiseAmplitude = std::to_string(std::pow(10.0, -50.0 / 20) * std::sqrt(3.0));
    const std::vector<RoundTripCase> cases = {
        {"48 kHz", "888000000", {}, {}, 1, 0, 60},
        {"all nine drawbars", "888888888", {"--drawbars", "888888888"}, {}, 1, 0, 60},
        {"44.1 kHz", "888000000", {"--rate", "44100"}, {}, 1, 0, 60},
        {"96 kHz", "888000000", {"--rate", "96000"}, {}, 1, 0, 60},
        {"48 kHz resampled to 22.05 kHz by sox", "888000000", {}, {"OUT", "rate", "22050"}, 1, 0, 60},
        {"stereo, the right channel at half the left",
         "888000000", {}, {"OUT", "remix", "1", "1v0.5"}, 1, 0, 60},
        {"noise at -50 dB", "888000000", {}, {"NOISE", "OUT"}, 1, 0, 60},
        {"speed +3 %", "888000000", {}, {"OUT", "speed", "1.03"}, 1.03, 0, 60},
        {"speed -3 %, downwards", "888000000", {"--keys", "C7-C2"}, {"OUT", "speed", "0.97"}, 0.97, 0, 60},
        // A semitone is 5.9 %: a run that reaches neither end of the manual
        // could be a semitone higher, 48.8 cents slower, but for the gear
        // tuning's small steps.
        {"part of the run, speed +3 %", "888000000", {"--keys", "C4-C5"}, {"OUT", "speed", "1.03"}, 1.03, 24, 36},
        {"two octaves upwards, speed -5 %", "008000000", {"--drawbars", "008000000", "--keys", "C3-C5"},
         {"OUT", "speed", "0.95"}, 0.95, 12, 36},
        // An organ built for 60 Hz mains on 50 Hz: 5/6 of its speed, -316
        // cents, 16 cents from three semitones lower.
        {"a 60 Hz organ on 50 Hz mains", "888000000", {}, {"OUT", "speed", "0.833333"}, 0.833333, 0, 60},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = Render("run.flac", c.RenderOptions);
        if (!c.Change.empty()) {
            const std::string changed = folder / "changed.flac";
            std::vector<std::string> arguments = {path};
            for (const std::string& argument : c.Change)
                arguments.push_back(argument == "OUT" ? changed : argument);
            if (c.Change.front() == "NOISE") {
                // Mixed at unit gain with noise as long as the run, the same
                // noise in every run (-R).
                arguments = {"-R", "-m", "-v", "1", path, "-v", "1",
                             "|sox -R -n -r 48000 -c 1 -p synth 30.5 whitenoise vol " + noiseAmplitude, changed};
            }
            Sox(arguments);
            path = changed;
        }
        const Measurement measurement = Measure(path, Drawbars(c.Drawbars));
        EXPECT_NEAR(measurement.SpeedRatio, c.SpeedRatio, 1e-5);
        EXPECT_NEAR(measurement.SpeedCents, 1200 * std::log2(c.SpeedRatio), 0.02);
        EXPECT_EQ(MeasuredKeys(measurement), KeysFromTo(c.FirstKey, c.LastKey));
        EXPECT_EQ(FindingsBesideShared(measurement), std::vector<std::string>{});
        ExpectDesignedTaper(measurement);
    }
}

// Wires of one key that reach the same TG are one sum, told once for the
// keys where they are.
TEST_F(RoundTrip, WiresSharingATgAreOneSum)
{
    const Measurement measurement = Measure(Render("run.flac", {"--keys", "C2-C3"}));
    std::vector<const MeasuredWire*> ofC2;
    for (const MeasuredWire& wire : measurement.Wires)
        if (wire.Key == 0)
            ofC2.push_back(&wire);
    // C2: the 16' and the 8' on TG 13, the 5⅓' on TG 20.
    ASSERT_EQ(ofC2.size(), 3u);
    EXPECT_EQ(ofC2[0]->Tg, 13);
    EXPECT_EQ(ofC2[0]->SharedWith, (std::vector<int>{0, 128}));
    EXPECT_EQ(ofC2[2]->SharedWith, (std::vector<int>{0, 128}));
    EXPECT_EQ(ofC2[1]->SharedWith, std::vector<int>{});
    const TaperTableView taper(State().TaperTable);
    EXPECT_EQ(ofC2[0]->DesignedTaper, taper.Wire(0, 0).Level(kSet1955) + taper.Wire(2, 0).Level(kSet1955));
    EXPECT_EQ(measurement.Findings, std::vector<std::string>{
                                        "keys C2 to B2: drawbars 16′ and 8′ reach the same TG, and their wires are "
                                        "measured as one sum"});
}

}  // namespace
}  // namespace zr7::testing
