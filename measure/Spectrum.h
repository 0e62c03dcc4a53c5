#pragma once

#include <cmath>
#include <vector>

namespace zr7 {

inline constexpr double kCentsPerSemitone = 100;

// The interval of a frequency ratio in cents: 1200 to the octave.
inline double Cents(double ratio)
{
    return 1200 * std::log2(ratio);
}

// The frequency ratio of an interval in cents.
inline double RatioOfCents(double cents)
{
    return std::exp2(cents / 1200);
}

// The spectrum of a Hann-windowed stretch of a signal, through FFTW, in a
// transform of a fixed size: a shorter stretch is padded with zeros, so that
// the spectrum can be read between the stretch's own bins. A spectrum reads
// sines by their amplitude: a sine of amplitude A alone reads A at its
// frequency.
class Spectrum {
public:
    // A transform of `size` points, a power of two, for a signal of the rate.
    Spectrum(int size, int sampleRate);
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    int Size() const { return size_; }

    // Transforms `length` samples (1 to Size()) under a Hann window of that
    // length.
    void Take(const float* samples, int length);

    // The amplitude of a sine at the frequency, read from the magnitudes
    // around it.
    double AmplitudeAt(double frequency) const;
    // The mean power of the windowed stretch: the sum of A² / 2 over its
    // sines.
    double MeanPower() const { return meanPower_; }

    struct Peak {
        double Frequency = 0;
        double Amplitude = 0;
    };
    // The strongest local maximum of the magnitude between two frequencies,
    // its frequency found between the bins; an amplitude of 0 when there is
    // none.
    Peak PeakBetween(double lowest, double highest) const;
    // The `count` strongest local maxima between 20 Hz and 0.45 times the
    // rate, strongest first.
    std::vector<Peak> StrongestPeaks(int count) const;
    // The width of the window's main lobe on either side of a sine, in Hz.
    double LobeHalfWidth() const { return 2.0 * sampleRate_ / length_; }

private:
    double BinOf(double frequency) const { return frequency * size_ / sampleRate_; }
    Peak PeakAt(int bin) const;

    int size_;
    int sampleRate_;
    int length_ = 1;
    float* input_ = nullptr;
    void* output_ = nullptr;  // fftwf_complex[size / 2 + 1]
    void* plan_ = nullptr;    // fftwf_plan
    std::vector<float> window_;
    std::vector<float> magnitude_;  // scaled to read amplitudes
    double meanPower_ = 0;
};

// The smallest power of two at least `value`.
int PowerOfTwoAtLeast(int value);

}  // namespace zr7
