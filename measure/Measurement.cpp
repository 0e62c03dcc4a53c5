#include "measure/Measurement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "core/DesignerError.h"
#include "measure/DesignedRun.h"
#include "measure/KeyMatch.h"
#include "measure/MeasureFindings.h"
#include "measure/NoteFit.h"
#include "measure/NoteTracking.h"
#include "measure/SoundingSpans.h"
#include "measure/Spectrum.h"
#include "sound/SampleRate.h"

namespace zr7 {

namespace {

constexpr double kLongestRecordingSeconds = 20 * 60;
// TG 91 at the fastest speed lies below half of the lowest rate.
constexpr int kLowestRate = 16000;
// A recording whose loudest sample stays below this (-80 dB) is silent; one
// of floating-point samples beyond this (+60 dB) holds no sound of a
// generator.
constexpr double kSilentPeak = 1e-4;
constexpr double kLoudestPeak = 1e3;
// Sounds shorter than this are clicks, not notes.
constexpr double kShortestSoundSeconds = 0.02;
// The generator may run this far off its own tuning, in cents.
constexpr double kWidestSpeedCents = 400;
// Speed ratios whose frames match within this share of the best are told
// apart by how closely their partials keep to the TGs' frequencies; the one
// whose partials spread less than this share of the next is taken, else the
// one nearest the generator's own speed.
constexpr double kTiedScoreShare = 0.005;
constexpr double kClearlyCloser = 0.6;
constexpr int kSpeedRefinements = 2;
// A refinement of the speed moves it by at most this much at once.
constexpr double kLargestRefinement = 0.003;
constexpr double kFrameShareOfProgress = 0.6;

void Tell(const MeasureControl& control, double done)
{
    Poll(control);
    if (control.Progress)
        control.Progress(done);
}

// The speed ratios to try: the deviation within a semitone, and a whole
// number of semitones beside it, as far as the generator may be off.
std::vector<double> CandidateRatios(double centsWithinSemitone)
{
    if (!std::isfinite(centsWithinSemitone))
        centsWithinSemitone = 0;
    std::vector<double> ratios;
    for (int steps = -4; steps <= 4; ++steps) {
        const double cents = centsWithinSemitone + steps * kCentsPerSemitone;
        if (std::abs(cents) <= kWidestSpeedCents)
            ratios.push_back(RatioOfCents(cents));
    }
    return ratios;
}

// The notes at the speed ratio of that index, in time order, each with the
// key it matches at the ratio (none for a note too short to measure). With
// `deviations`, the partials' deviations from their TGs of the notes that
// match a key are added to it.
std::vector<NoteFit> IdentifiedNotes(const NoteTracking& tracking, NoteFitter& fitter, const DesignedRun& run,
                                     const std::vector<double>& ratios, size_t index,
                                     WeightedSums* deviations = nullptr)
{
    std::vector<NoteFit> notes;
    for (const Span& span : tracking.Notes(run, ratios, index)) {
        NoteFit note = fitter.Note(span);
        if (note.Middle.Length() != 0) {
            fitter.Look(note);
            fitter.Identify(note, ratios[index]);
            if (deviations != nullptr && note.Score >= kGoodMatch)
                fitter.AddPitchDeviations(note, ratios[index], *deviations);
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

// The spread of the partials' deviations, in cents.
double PitchSpread(const WeightedSums& deviations)
{
    if (!(deviations.Weight > 0))
        return INFINITY;
    const double mean = deviations.Mean();
    return std::sqrt(std::max(0.0, deviations.Squares / deviations.Weight - mean * mean));
}

// The speed ratio chosen, by its index, and the notes identified at it
// when the choice took them.
struct ChosenRatio {
    size_t Index = 0;
    std::optional<std::vector<NoteFit>> Notes;
};

// The speed ratio whose frames match their keys best; among ratios that
// match about as well, the one whose partials keep closest to the TGs'
// frequencies over the notes it matches, and where none does clearly, the
// one nearest 1.
ChosenRatio ChooseRatio(const NoteTracking& tracking, NoteFitter& fitter, const DesignedRun& run,
                        const std::vector<double>& ratios)
{
    std::vector<double> totals;
    for (size_t i = 0; i < ratios.size(); ++i)
        totals.push_back(tracking.TotalScore(i));
    const double best = *std::max_element(totals.begin(), totals.end());
    std::vector<size_t> tied;
    for (size_t i = 0; i < ratios.size(); ++i)
        if (totals[i] >= best * (1 - kTiedScoreShare))
            tied.push_back(i);
    auto nearestOne = [&ratios](size_t a, size_t b) {
        return std::abs(std::log(ratios[a])) < std::abs(std::log(ratios[b]));
    };
    if (tied.size() == 1)
        return {tied[0], std::nullopt};
    std::vector<std::pair<double, size_t>> spreads;
    std::vector<std::vector<NoteFit>> notes(ratios.size());
    for (const size_t i : tied) {
        WeightedSums deviations;
        notes[i] = IdentifiedNotes(tracking, fitter, run, ratios, i, &deviations);
        spreads.emplace_back(PitchSpread(deviations), i);
    }
    std::sort(spreads.begin(), spreads.end());
    const size_t chosen = spreads[0].first < kClearlyCloser * spreads[1].first
                              ? spreads[0].second
                              : *std::min_element(tied.begin(), tied.end(), nearestOne);
    return {chosen, std::move(notes[chosen])};
}

// Keys that no sound tells apart are told by the nearest note whose key is
// plain, as a run goes from key to key: up if the plain keys rise with
// time, else down.
void ResolveSameSoundingKeys(std::vector<NoteFit>& notes)
{
    std::vector<size_t> plain;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].AsWell.empty())
            plain.push_back(i);
    if (plain.empty())
        return;
    const int direction = notes[plain.back()].Key >= notes[plain.front()].Key ? 1 : -1;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].AsWell.empty())
            continue;
        const size_t nearest = *std::min_element(plain.begin(), plain.end(), [i](size_t a, size_t b) {
            return std::abs(static_cast<long>(a) - static_cast<long>(i)) <
                   std::abs(static_cast<long>(b) - static_cast<long>(i));
        });
        const long expected =
            notes[nearest].Key + direction * (static_cast<long>(i) - static_cast<long>(nearest));
        for (const int key : notes[i].AsWell)
            if (std::abs(key - expected) < std::abs(notes[i].Key - expected))
                notes[i].Key = key;
        notes[i].AsWell.clear();
    }
}

// Sets the partials of the notes not found off their pitch at the ratio.
void Retune(NoteFit& note, const DesignedRun& run, double ratio)
{
    const std::vector<DesignedTg>& tgs = run.Keys[static_cast<size_t>(note.Key)];
    for (size_t i = 0; i < tgs.size(); ++i)
        if (note.OffCents[i] == 0)
            note.Frequencies[i] = tgs[i].Frequency * ratio;
}

// The speed ratio refined from the turn of the partials' phases; the
// partials off their pitch moved to where they sound.
double RefineRatio(std::vector<NoteFit>& notes, const NoteFitter& fitter, const DesignedRun& run, double ratio)
{
    for (int step = 0; step < kSpeedRefinements; ++step) {
        WeightedSums sums;
        for (NoteFit& note : notes) {
            Retune(note, run, ratio);
            fitter.RefinePitch(note, sums);
        }
        ratio *= 1 + std::clamp(sums.Mean(), -kLargestRefinement, kLargestRefinement);
    }
    for (NoteFit& note : notes) {
        Retune(note, run, ratio);
        const std::vector<DesignedTg>& tgs = run.Keys[static_cast<size_t>(note.Key)];
        for (size_t i = 0; i < tgs.size(); ++i)
            if (note.OffCents[i] != 0)
                note.OffCents[i] = Cents(note.Frequencies[i] / (tgs[i].Frequency * ratio));
    }
    return ratio;
}

// Of the notes identified at the ratio, those that match a key, in time
// order: those too short, matching no key, or following one of the same key
// without a gap (two halves of one note) told and handled.
std::vector<NoteFit> MatchedNotes(std::vector<NoteFit> identified, NoteFitter& fitter, double ratio, int sampleRate,
                                  MeasureFindings& findings)
{
    std::vector<NoteFit> notes;
    for (NoteFit& note : identified) {
        const Span& span = note.Whole;
        if (note.Middle.Length() == 0) {
            if (SecondsOfFrames(span.Length(), sampleRate) >= kShortestSoundSeconds)
                findings.TooShort(SecondsOfFrames(span.Start, sampleRate),
                                  SecondsOfFrames(span.Length(), sampleRate), kShortestNoteSeconds);
            continue;
        }
        if (note.Score < kGoodMatch) {
            findings.NoKey(SecondsOfFrames(span.Start, sampleRate));
            continue;
        }
        notes.push_back(std::move(note));
    }
    ResolveSameSoundingKeys(notes);

    std::vector<NoteFit> joined;
    for (NoteFit& note : notes) {
        if (!joined.empty() && joined.back().Key == note.Key && joined.back().Whole.End == note.Whole.Start) {
            const int key = note.Key;
            NoteFit whole = fitter.Note({joined.back().Whole.Start, note.Whole.End});
            fitter.Look(whole);
            fitter.Identify(whole, ratio);
            whole.Key = key;
            joined.back() = std::move(whole);
            continue;
        }
        joined.push_back(std::move(note));
    }
    return joined;
}

// One note per key: of a key played more than once, the longest.
std::vector<NoteFit> OneNotePerKey(std::vector<NoteFit> notes, int sampleRate, MeasureFindings& findings)
{
    std::map<int, std::vector<size_t>> byKey;
    for (size_t i = 0; i < notes.size(); ++i)
        byKey[notes[i].Key].push_back(i);
    std::vector<NoteFit> kept;
    for (const auto& [key, played] : byKey) {
        size_t longest = played[0];
        for (const size_t i : played)
            if (notes[i].Whole.Length() > notes[longest].Whole.Length())
                longest = i;
        if (played.size() > 1) {
            std::vector<double> starts;
            for (const size_t i : played)
                starts.push_back(SecondsOfFrames(notes[i].Whole.Start, sampleRate));
            findings.Repeated(key, starts);
        }
        kept.push_back(std::move(notes[longest]));
    }
    return kept;
}

// Notes whose partials could not be told apart are left out, and partials
// found off their pitch told.
void TellFits(std::vector<NoteFit>& notes, const DesignedRun& run, int sampleRate, MeasureFindings& findings)
{
    std::erase_if(notes, [&](const NoteFit& note) {
        if (!note.Fitted)
            findings.PartialsTooClose(note.Key, SecondsOfFrames(note.Whole.Start, sampleRate));
        return !note.Fitted;
    });
    for (const NoteFit& note : notes) {
        const std::vector<DesignedTg>& tgs = run.Keys[static_cast<size_t>(note.Key)];
        for (size_t i = 0; i < tgs.size(); ++i)
            if (note.OffCents[i] != 0)
                findings.OffPitch(note.Key, SecondsOfFrames(note.Whole.Start, sampleRate), tgs[i].Tg,
                                  note.OffCents[i]);
    }
}

// The calibration: taper level per unit of amplitude at full gain, from the
// designed taper levels (Σ gain × level of a TG's wires against its
// amplitude, the mean in dB) or from a TG's given level.
double Calibration(const std::vector<NoteFit>& notes, const DesignedRun& run, const MeasureSetup& setup)
{
    WeightedSums logs;
    for (const NoteFit& note : notes) {
        const std::vector<DesignedTg>& tgs = run.Keys[static_cast<size_t>(note.Key)];
        for (size_t i = 0; i < tgs.size(); ++i) {
            if (setup.Reference && tgs[i].Tg != setup.Reference->Tg)
                continue;
            double designed = 0;
            for (const DesignedWire& wire : tgs[i].Wires) {
                const double level =
                    setup.Reference ? TaperForLevel(setup.Reference->Millivolts, wire.Divisor,
                                                    run.FilterFactors[static_cast<size_t>(tgs[i].Tg)], setup.Set)
                                    : wire.Level;
                designed += wire.Gain * level;
            }
            if (designed > 0 && note.Amplitudes[i] > 0)
                logs.Add(std::log(designed / note.Amplitudes[i]), 1);
        }
    }
    if (logs.Weight == 0) {
        if (setup.Reference)
            throw DesignerError("TG " + std::to_string(setup.Reference->Tg) +
                                " of the reference does not sound in the recording");
        throw DesignerError("no measured key has a taper level in the set to compare with");
    }
    return std::exp(logs.Mean());
}

void AddResults(Measurement& measurement, const std::vector<NoteFit>& notes, const DesignedRun& run,
                const MeasureSetup& setup)
{
    const double calibration = measurement.Calibration;
    for (const NoteFit& note : notes) {
        const std::vector<DesignedTg>& tgs = run.Keys[static_cast<size_t>(note.Key)];
        double power = 0;
        for (size_t i = 0; i < tgs.size(); ++i) {
            const DesignedTg& tg = tgs[i];
            const double weighted = calibration / 255 * note.Amplitudes[i] *
                                    (setup.LevelWeighting == Weighting::A ? AWeightingGain(tg.Frequency) : 1.0);
            power += weighted * weighted / 2;

            double gains = 0;
            double designed = 0;
            std::vector<int> group;
            for (const DesignedWire& wire : tg.Wires) {
                gains += wire.Gain;
                designed += wire.Gain * wire.Level;
                group.push_back(wire.Wire);
            }
            const double gain = gains / static_cast<double>(tg.Wires.size());
            for (const DesignedWire& wire : tg.Wires) {
                MeasuredWire measured;
                measured.Wire = wire.Wire;
                measured.Drawbar = wire.Drawbar;
                measured.Key = note.Key;
                measured.Tg = tg.Tg;
                measured.Frequency = note.Frequencies[i];
                measured.Taper = calibration * note.Amplitudes[i] / gain;
                measured.DesignedTaper = designed / gain;
                if (group.size() > 1)
                    measured.SharedWith = group;
                for (const DesignedWire& other : tg.Wires) {
                    measured.Divisors.push_back(other.Divisor);
                    measured.Gains.push_back(other.Gain);
                }
                measurement.Wires.push_back(std::move(measured));
            }
        }
        MeasuredKey key;
        key.Key = note.Key;
        key.StartSeconds = SecondsOfFrames(note.Whole.Start, measurement.SampleRate);
        key.EndSeconds = SecondsOfFrames(note.Whole.End, measurement.SampleRate);
        key.LevelDb = 10 * std::log10(power);
        key.DesignedDb = run.Levels[static_cast<size_t>(note.Key)];
        measurement.Keys.push_back(key);
    }
    std::sort(measurement.Wires.begin(), measurement.Wires.end(), [](const MeasuredWire& a, const MeasuredWire& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Drawbar < b.Drawbar;
    });
}

// Keys between the lowest and the highest measured that sound with the
// registration but are not in the recording.
void TellMissingKeys(const std::vector<NoteFit>& notes, const DesignedRun& run, MeasureFindings& findings)
{
    std::set<int> measured;
    for (const NoteFit& note : notes)
        measured.insert(note.Key);
    if (measured.empty())
        return;
    for (int key = *measured.begin(); key < *measured.rbegin(); ++key)
        if (!measured.contains(key) && !run.Keys[static_cast<size_t>(key)].empty())
            findings.Missing(key);
}

void TellSharedTgs(const std::vector<NoteFit>& notes, const DesignedRun& run, MeasureFindings& findings)
{
    for (const NoteFit& note : notes)
        for (const DesignedTg& tg : run.Keys[static_cast<size_t>(note.Key)])
            if (tg.Wires.size() > 1) {
                std::vector<int> drawbars;
                for (const DesignedWire& wire : tg.Wires)
                    drawbars.push_back(wire.Drawbar);
                findings.Shared(note.Key, drawbars);
            }
}

}  // namespace

void Poll(const MeasureControl& control)
{
    if (control.Cancel != nullptr && control.Cancel->load(std::memory_order_relaxed))
        throw MeasureCancelled();
}

SoundFileLimits RecordingLimits()
{
    return {kLongestRecordingSeconds, kLowestRate, kMaxSampleRate};
}

Measurement MeasureRecording(const DecodedSound& sound, const CellTable& generators, const CellTable& taper,
                             bool filterCorrection, const MeasureSetup& setup, const MeasureControl& control)
{
    const float* samples = sound.Samples.data();
    const auto frames = static_cast<int64_t>(sound.Samples.size());
    const int rate = sound.SampleRate;
    float peak = 0;
    for (const float sample : sound.Samples)
        peak = std::max(peak, std::abs(sample));
    if (!(peak >= kSilentPeak))
        throw DesignerError("is silent");
    if (peak > kLoudestPeak)
        throw DesignerError("holds samples far beyond full scale");

    const DesignedRun run =
        DesignRun(generators, taper, filterCorrection, setup.Set, setup.Drawbars, setup.LevelWeighting, setup.Law);
    if (std::all_of(run.Keys.begin(), run.Keys.end(), [](const auto& tgs) { return tgs.empty(); }))
        throw DesignerError("no key sounds with the registration " + RegistrationText(setup.Drawbars));

    MeasureFindings findings;
    if (sound.ClippedFrames > 0)
        findings.Clipped(sound.ClippedFrames);

    NoteTracking tracking(samples, rate, SoundingSpans(samples, frames, rate));
    const std::vector<double> ratios = CandidateRatios(tracking.SpeedCentsWithinSemitone());
    tracking.MatchFrames(run, ratios, [&control](double done) { Tell(control, kFrameShareOfProgress * done); });
    NoteFitter fitter(samples, rate, run);
    ChosenRatio choice = ChooseRatio(tracking, fitter, run, ratios);
    const size_t chosen = choice.Index;
    Poll(control);

    if (!choice.Notes)
        choice.Notes = IdentifiedNotes(tracking, fitter, run, ratios, chosen);
    std::vector<NoteFit> notes = MatchedNotes(std::move(*choice.Notes), fitter, ratios[chosen], rate, findings);
    for (size_t i = 0; i < notes.size(); ++i) {
        fitter.Look(notes[i]);
        fitter.PlacePartials(notes[i], ratios[chosen]);
        Tell(control, kFrameShareOfProgress + (1 - kFrameShareOfProgress) / 2 * static_cast<double>(i + 1) /
                                                  static_cast<double>(notes.size()));
    }
    const double ratio = RefineRatio(notes, fitter, run, ratios[chosen]);
    Poll(control);
    notes = OneNotePerKey(std::move(notes), rate, findings);
    for (size_t i = 0; i < notes.size(); ++i) {
        fitter.Fit(notes[i]);
        Tell(control, (1 + kFrameShareOfProgress) / 2 + (1 - kFrameShareOfProgress) / 2 *
                                                            static_cast<double>(i + 1) /
                                                            static_cast<double>(notes.size()));
    }
    TellFits(notes, run, rate, findings);
    if (notes.empty())
        throw DesignerError("no note matches a key of the registration " + RegistrationText(setup.Drawbars));
    TellMissingKeys(notes, run, findings);
    TellSharedTgs(notes, run, findings);

    Measurement measurement;
    measurement.SampleRate = rate;
    measurement.Seconds = SecondsOfFrames(frames, rate);
    measurement.SpeedRatio = ratio;
    measurement.SpeedCents = Cents(ratio);
    measurement.FilterFactors.assign(run.FilterFactors.begin(), run.FilterFactors.end());
    measurement.Calibration = Calibration(notes, run, setup);
    AddResults(measurement, notes, run, setup);
    measurement.Findings = findings.Lines();
    return measurement;
}

}  // namespace zr7
