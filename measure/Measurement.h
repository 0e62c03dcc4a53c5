#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CellTable.h"
#include "core/TableLayout.h"
#include "sound/Loudness.h"
#include "sound/Registration.h"
#include "sound/SoundFileDecoder.h"

namespace zr7 {

// What a recording is measured against: the registration it was played
// with and the law of its drawbars, the set whose taper it is set beside,
// the weighting of the key levels and, if given, the level of one TG that
// calibrates the taper.
struct MeasureSetup {
    Registration Drawbars = *RegistrationFromText("888000000");
    DrawbarLaw Law = DrawbarLaw::Organ;
    int Set = kSet1955;
    Weighting LevelWeighting = Weighting::A;
    struct TgLevel {
        int Tg = 0;
        double Millivolts = 0;
    };
    std::optional<TgLevel> Reference;
};

// A measurement runs off the window's thread: it tells how far it has come
// (0 to 1) and stops soon after it is asked to, raising MeasureCancelled.
struct MeasureControl {
    std::function<void(double done)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

class MeasureCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The measurement was cancelled"; }
};

// Raises MeasureCancelled once the measurement has been asked to stop.
void Poll(const MeasureControl& control);

// What a recording may be: at most 20 minutes, at 16 to 192 kHz.
SoundFileLimits RecordingLimits();

// One wire of a measured key. Wires of a key that reach the same TG cannot
// be told apart: each of them holds the sum of the group, SharedWith names
// the group's wires, and the designed level is the group's sum too.
struct MeasuredWire {
    int Wire = 0;
    int Drawbar = 0;
    int Key = 0;
    int Tg = 0;
    double Frequency = 0;  // where its TG was fitted, in Hz
    double Taper = 0;      // measured, on the taper's 0 to 255 scale
    double DesignedTaper = 0;
    std::vector<int> SharedWith;  // empty for a wire of its own
    // For the generator levels: the wires' divisors and gains.
    std::vector<double> Divisors;
    std::vector<double> Gains;
};

struct MeasuredKey {
    int Key = 0;
    double StartSeconds = 0;
    double EndSeconds = 0;
    double LevelDb = 0;     // measured, comparable with the loudness curve
    double DesignedDb = 0;  // the loudness curve of the set
};

struct Measurement {
    int SampleRate = 0;
    double Seconds = 0;
    // The generator's speed against its own tuning: the ratio of the
    // frequencies heard to those of the TGs, and the same in cents.
    double SpeedRatio = 1;
    double SpeedCents = 0;
    // Measured taper level per unit of amplitude at a drawbar's full gain.
    double Calibration = 0;
    std::vector<MeasuredKey> Keys;    // by key
    std::vector<MeasuredWire> Wires;  // by key, then drawbar
    std::vector<double> FilterFactors;  // by TG number, as the taper was calculated
    // What the measurement tells beside its results: notes that match no
    // key, keys missing or repeated, partials off their pitch, wires that
    // share a TG, clipping. One line each.
    std::vector<std::string> Findings;
};

// Measures a recording of keys played one after another against the taper
// table and its generator table (the filter correction as set), for the
// setup. Raises DesignerError for a silent recording, one in which no note
// matches a key, and a reference TG that the recording does not sound.
Measurement MeasureRecording(const DecodedSound& sound, const CellTable& generators, const CellTable& taper,
                             bool filterCorrection, const MeasureSetup& setup, const MeasureControl& control = {});

// The generator level in a set that would give each TG the measured taper
// through its wires' divisors: the mean in dB over its wires. Index TG
// number; nothing for a TG that the recording does not sound.
std::vector<std::optional<double>> MeasuredGeneratorLevels(const Measurement& measurement, int set);

// Writes the measured levels into the set's column of the generator table,
// as its cells hold levels; TGs not measured keep theirs.
void TakeIntoSet(CellTable& generators, const std::vector<std::optional<double>>& levels, int set);

}  // namespace zr7
