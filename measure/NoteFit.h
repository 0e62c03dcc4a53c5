#pragma once

#include <vector>

#include "measure/DesignedRun.h"
#include "measure/SoundingSpans.h"
#include "measure/Spectrum.h"

namespace zr7 {

// One note of a recording, its key and the sines of its TGs.
struct NoteFit {
    Span Whole;
    // The steady middle, without the note's rise and fall; empty for a note
    // too short to measure.
    Span Middle;
    int Key = -1;
    double Score = 0;
    std::vector<int> AsWell;  // keys with the same TGs
    // By TG of the key, in the order of its design: where each is fitted,
    // how far off the TG's frequency × the speed ratio it was found (0
    // unless more than kOffPitchCents), and its amplitude.
    std::vector<double> Frequencies;
    std::vector<double> OffCents;
    std::vector<double> Amplitudes;
    bool Fitted = false;  // false: its TGs lie too close to be told apart in its middle
};

// A partial more than this far from its TG's frequency × the speed ratio is
// reported and fitted where it is.
inline constexpr double kOffPitchCents = 20;
// The shortest note that is measured.
inline constexpr double kShortestNoteSeconds = 0.1;

// Weighted sums from many notes, for a weighted mean and spread.
struct WeightedSums {
    double Weight = 0;
    double Sum = 0;
    double Squares = 0;
    void Add(double value, double weight)
    {
        Weight += weight;
        Sum += weight * value;
        Squares += weight * value * value;
    }
    double Mean() const { return Weight > 0 ? Sum / Weight : 0; }
};

// The steps of measuring one note: each works on the spectrum of the note
// last looked at.
class NoteFitter {
public:
    NoteFitter(const float* samples, int sampleRate, const DesignedRun& run);

    // The note with its steady middle, empty when it is too short.
    NoteFit Note(Span whole) const;

    // Takes the spectrum of the middle's central quarter second.
    void Look(const NoteFit& note);
    // Its key at the speed ratio.
    void Identify(NoteFit& note, double ratio) const;
    // How far its partials lie off their TGs' frequencies × the ratio, in
    // cents, weighted by how exactly a peak tells it.
    void AddPitchDeviations(const NoteFit& note, double ratio, WeightedSums& sums) const;
    // Sets where its partials are fitted: at their TGs' frequencies × the
    // ratio, or where one is found more than kOffPitchCents off.
    void PlacePartials(NoteFit& note, double ratio) const;

    // How far each partial's frequency lies off where it is fitted,
    // relative to it, from the turn of its phase from the first half of the
    // middle to the second: added to the sums, weighted by how exactly the
    // turn tells it, for the partials on their pitch; a partial found off
    // its pitch is moved by it.
    void RefinePitch(NoteFit& note, WeightedSums& sums) const;
    // The amplitudes of its partials, by least squares over the middle.
    void Fit(NoteFit& note) const;

private:
    // Each partial's strongest peak within the cents around it that no
    // other partial of the key is nearer to.
    std::vector<Spectrum::Peak> PartialPeaks(const NoteFit& note, double ratio) const;

    const float* samples_;
    int sampleRate_;
    const DesignedRun& run_;
    Spectrum spectrum_;
};

}  // namespace zr7
