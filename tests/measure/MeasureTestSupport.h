#pragma once

// Recordings of the sample folder's sets to measure: made by zr7-taper
// render, changed by sox, or played key by key by the sound core with
// lengths and gaps of the test's choosing; and what a measurement of them
// is checked for.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application/Lifecycle.h"
#include "calc/TaperTableView.h"
#include "cli/RunProcess.h"
#include "cli/TaperFolder.h"
#include "core/DesignerState.h"
#include "files/FilesTestSupport.h"
#include "measure/Measurement.h"
#include "sound/SoundFileDecoder.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneSynthesizer.h"
#include "sound/VoiceTable.h"

namespace zr7::testing {

// A key held for a time, then the silence after it (none for legato); with
// another key held with it, a chord.
struct PlayedNote {
    int Key = 0;
    double Seconds = 0.4;
    double GapSeconds = 0.1;
    int With = -1;
};

// Runs sox with the arguments; its errors in the test's failure.
inline void Sox(const std::vector<std::string>& arguments)
{
    const std::string sox = SystemProgram("sox");
    ASSERT_FALSE(sox.empty()) << "sox is missing: scripts/install-deps.sh installs it";
    const ProcessResult result = RunProcess(sox, arguments);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
}

// Every measured wire's taper level rounds to the designed one (the sum of
// the designed levels where wires share a TG), and every key's level is the
// loudness curve's within the tolerance.
inline void ExpectDesignedTaper(const Measurement& measurement, double keyDecibels = 0.02)
{
    for (const MeasuredWire& wire : measurement.Wires) {
        SCOPED_TRACE("wire " + std::to_string(wire.Wire));
        EXPECT_EQ(std::lround(wire.Taper), std::lround(wire.DesignedTaper)) << wire.Taper;
    }
    for (const MeasuredKey& key : measurement.Keys) {
        SCOPED_TRACE("key " + std::to_string(key.Key));
        EXPECT_NEAR(key.LevelDb, key.DesignedDb, keyDecibels);
    }
}

inline std::vector<int> MeasuredKeys(const Measurement& measurement)
{
    std::vector<int> keys;
    for (const MeasuredKey& key : measurement.Keys)
        keys.push_back(key.Key);
    return keys;
}

inline std::vector<int> KeysFromTo(int first, int last)
{
    std::vector<int> keys;
    for (int key = first; key <= last; ++key)
        keys.push_back(key);
    return keys;
}

// The findings other than those of wires sharing a TG, which every run of
// the sample wiring has.
inline std::vector<std::string> FindingsBesideShared(const Measurement& measurement)
{
    std::vector<std::string> findings;
    for (const std::string& line : measurement.Findings)
        if (line.find("reach the same TG") == std::string::npos)
            findings.push_back(line);
    return findings;
}

// A working folder with the sample files and the tables as zr7-taper loads
// them from it.
class SampleRecordings : public TaperFolder {
protected:
    SampleRecordings() { Load(); }

    // Loads the folder's tables again, after its files changed.
    void Load()
    {
        const WorkingDirectory here(folder.Path());
        loaded = std::make_unique<DesignerState>();
        FixLevelTableColumns(*loaded);
        ResetToDefaults(*loaded, GraphSteps{});
    }
    DesignerState& State() { return *loaded; }

    // The notes played one after another by the sound core, as render plays
    // them (its gain, its attack and release), into a FLAC file; its path.
    // A voice table's frequencies may be changed before.
    std::string Play(const std::string& name, const std::vector<PlayedNote>& notes, const char* drawbars = "888000000",
                     const std::function<void(VoiceTable&)>& change = {})
    {
        VoiceTable voices;
        BuildVoiceTable(TaperTableView(State().TaperTable), kSet1955, *RegistrationFromText(drawbars), Tuning::Gear,
                        voices);
        if (change)
            change(voices);
        ToneSynthesizer synthesizer;
        synthesizer.SetVoices(&voices);
        SoundFileEncoder encoder(SoundFileFormat::Flac, kDefaultSampleRate);
        std::vector<float> block(4096);
        auto play = [&](double seconds) {
            for (auto frames = std::llround(seconds * kDefaultSampleRate); frames > 0;) {
                const int count = static_cast<int>(std::min<long long>(frames, 4096));
                synthesizer.Render(block.data(), count);
                for (int i = 0; i < count; ++i)
                    block[static_cast<size_t>(i)] *= static_cast<float>(kHeadroomGain);
                encoder.Write(block.data(), count);
                frames -= count;
            }
        };
        play(0.2);
        for (const PlayedNote& note : notes) {
            synthesizer.Press(note.Key);
            if (note.With >= 0)
                synthesizer.Press(note.With);
            play(note.Seconds);
            synthesizer.Release(note.Key);
            if (note.With >= 0)
                synthesizer.Release(note.With);
            play(note.GapSeconds);
        }
        play(0.3);
        const std::string path = folder / name;
        std::ofstream(path, std::ios::binary) << encoder.Finish();
        return path;
    }

    Measurement Measure(const std::string& path, const MeasureSetup& setup = {})
    {
        const DecodedSound sound = DecodeSoundFile(path, RecordingLimits());
        return MeasureRecording(sound, State().GeneratorTable, State().TaperTable,
                                State().CheckBoxFilterCorr.Checked(), setup);
    }

    static MeasureSetup Drawbars(const char* registration)
    {
        MeasureSetup setup;
        setup.Drawbars = *RegistrationFromText(registration);
        return setup;
    }

    std::unique_ptr<DesignerState> loaded;
};

}  // namespace zr7::testing
