/*
 * Turns a stretch of samples into a magnitude spectrum scaled to sine amplitudes, and reads levels
 * and peaks from it between the bins. The buffers and the plan are made once for a fixed size and
 * reused by each Take, which windows the samples, pads them with zeros and transforms them. The
 * readers see the latest Take only, so one object cannot serve two threads at a time.
 */
#include "measure/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <mutex>
#include <new>
#include <numbers>

#include "measure/FftwLibrary.h"

namespace zr7 {

namespace {

// FFTW's planner is one for the whole process and not safe to call from two
// threads at once; transforms with a plan are.
std::mutex& PlannerLock()
{
    // Shared by all Spectrum objects; the language makes its first initialisation thread-safe.
    static std::mutex lock;
    return lock;
}

constexpr double kLowestPeak = 20;
// At 48000 Hz the search for the strongest peaks ends at 21600 Hz.
constexpr double kHighestPeakOfRate = 0.45;

}  // namespace

int PowerOfTwoAtLeast(int value)
{
    // Zero and negative values give 1; 3000 gives 4096.
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(value, 1))));
}

Spectrum::Spectrum(int size, int sampleRate) : size_(size), sampleRate_(sampleRate)
{
    const FftwLibrary& fftw = Fftw();
    const std::lock_guard<std::mutex> lock(PlannerLock());
    input_ = fftw.fftwf_alloc_real(static_cast<size_t>(size));
    auto* output = fftw.fftwf_alloc_complex(static_cast<size_t>(size / 2 + 1));
    output_ = output;
    if (input_ == nullptr || output == nullptr)
        throw std::bad_alloc();
    // The estimate flag picks a plan without timing trial transforms. The transform may overwrite
    // its input, which works because Take refills the whole buffer each time.
    plan_ = fftw.fftwf_plan_dft_r2c_1d(size, input_, output, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    magnitude_.assign(static_cast<size_t>(size / 2 + 1), 0.0f);
}

Spectrum::~Spectrum()
{
    const FftwLibrary& fftw = Fftw();
    // Destroying a plan also touches the planner's shared state.
    const std::lock_guard<std::mutex> lock(PlannerLock());
    if (plan_ != nullptr)
        fftw.fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    fftw.fftwf_free(output_);
    fftw.fftwf_free(input_);
}

void Spectrum::Take(const float* samples, int length)
{
    length = std::clamp(length, 1, size_);
    // The window is rebuilt only when the length changes. The half-sample shift makes it
    // symmetric: length 4 gives 0.146, 0.854, 0.854, 0.146, with the sum 2 = length / 2.
    if (length != static_cast<int>(window_.size())) {
        window_.resize(static_cast<size_t>(length));
        for (int n = 0; n < length; ++n)
            window_[static_cast<size_t>(n)] =
                static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (n + 0.5) / length));
    }
    length_ = length;
    double power = 0;
    for (int n = 0; n < length; ++n) {
        const float w = window_[static_cast<size_t>(n)];
        const float x = samples[n];
        input_[n] = w * x;
        // Weighted by w once, not squared, so that dividing by the window's sum gives a weighted
        // mean square.
        power += static_cast<double>(w) * x * x;
    }
    // Clears what a longer stretch or the last transform left behind; the zeros also set the bins
    // closer than the stretch alone would.
    std::fill(input_ + length, input_ + size_, 0.0f);
    // The window's sum: a sine of amplitude A reads A · sum / 2 at its bin.
    const double windowSum = length / 2.0;
    meanPower_ = power / windowSum;
    Fftw().fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* bins = static_cast<const std::complex<float>*>(output_);
    const auto scale = static_cast<float>(2 / windowSum);
    for (size_t k = 0; k < magnitude_.size(); ++k)
        magnitude_[k] = std::abs(bins[k]) * scale;
}

double Spectrum::AmplitudeAt(double frequency) const
{
    const double position = BinOf(frequency);
    const auto bin = static_cast<int>(std::lround(position));
    // The parabola needs a neighbour on both sides, so the first and last bins read as 0.
    if (bin < 1 || bin + 1 >= static_cast<int>(magnitude_.size()))
        return 0;
    const double before = magnitude_[static_cast<size_t>(bin - 1)];
    const double at = magnitude_[static_cast<size_t>(bin)];
    const double after = magnitude_[static_cast<size_t>(bin + 1)];
    const double d = position - bin;
    // With 0.4, 1 and 0.6 around the bin and d = 0.5 this gives 1 + 0.05 - 0.125 = 0.925.
    return std::max(0.0, at + d * (after - before) / 2 + d * d * (after - 2 * at + before) / 2);
}

// The bin must have a neighbour on each side; both callers keep to 1 up to the last bin but one.
Spectrum::Peak Spectrum::PeakAt(int bin) const
{
    // A parabola through the logarithms of the three magnitudes: the Hann
    // window's main lobe is close to a Gaussian.
    const double before = std::log(std::max(magnitude_[static_cast<size_t>(bin - 1)], 1e-30f));
    const double at = std::log(std::max(magnitude_[static_cast<size_t>(bin)], 1e-30f));
    const double after = std::log(std::max(magnitude_[static_cast<size_t>(bin + 1)], 1e-30f));
    const double curvature = before - 2 * at + after;
    // Logarithms -1, 0 and -0.5 give curvature -1.5 and offset 1/6, towards the higher neighbour.
    // A flat top has no curvature to divide by and stays at its bin.
    const double offset = curvature < 0 ? std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5) : 0.0;
    return {(bin + offset) * sampleRate_ / size_, std::exp(at - 0.25 * (before - after) * offset)};
}

Spectrum::Peak Spectrum::PeakBetween(double lowest, double highest) const
{
    const int last = static_cast<int>(magnitude_.size()) - 2;
    const int from = std::max(1, static_cast<int>(std::ceil(BinOf(lowest))));
    const int to = std::min(last, static_cast<int>(std::floor(BinOf(highest))));
    int best = -1;
    for (int k = from; k <= to; ++k) {
        const float m = magnitude_[static_cast<size_t>(k)];
        // Neighbours outside the range count too, so a slope cut off by a limit is not taken for a
        // peak. Of equal peaks the lowest bin wins.
        if (m >= magnitude_[static_cast<size_t>(k - 1)] && m >= magnitude_[static_cast<size_t>(k + 1)] &&
            (best < 0 || m > magnitude_[static_cast<size_t>(best)]))
            best = k;
    }
    return best < 0 ? Peak{} : PeakAt(best);
}

std::vector<Spectrum::Peak> Spectrum::StrongestPeaks(int count) const
{
    const int last = static_cast<int>(magnitude_.size()) - 2;
    const int from = std::max(1, static_cast<int>(std::ceil(BinOf(kLowestPeak))));
    const int to = std::min(last, static_cast<int>(std::floor(BinOf(kHighestPeakOfRate * sampleRate_))));
    std::vector<int> bins;
    for (int k = from; k <= to; ++k) {
        const float m = magnitude_[static_cast<size_t>(k)];
        // The strict comparison on the right lets two equal neighbours yield one peak, the upper
        // bin, and m > 0 leaves silence without peaks.
        if (m > 0 && m >= magnitude_[static_cast<size_t>(k - 1)] && m > magnitude_[static_cast<size_t>(k + 1)])
            bins.push_back(k);
    }
    const auto kept = std::min(bins.size(), static_cast<size_t>(std::max(count, 0)));
    // Ranks by the bins' own magnitudes, so only the kept ones need interpolating; the refined
    // amplitudes may differ slightly from that order.
    std::partial_sort(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(kept), bins.end(),
                      [this](int a, int b) { return magnitude_[static_cast<size_t>(a)] > magnitude_[static_cast<size_t>(b)]; });
    std::vector<Peak> peaks;
    for (size_t i = 0; i < kept; ++i)
        peaks.push_back(PeakAt(bins[i]));
    return peaks;
}

}  // namespace zr7
