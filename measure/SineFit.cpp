#include "measure/SineFit.h"

#include <cmath>
#include <numbers>

namespace zr7 {

namespace {

// A pivot of the normal equations this small against its diagonal leaves
// the sines' amplitudes undetermined.
constexpr double kSmallestPivot = 1e-6;

// Σ cos(ωm) over the n points m = -(n-1)/2 ... (n-1)/2: the Dirichlet kernel.
double Dirichlet(double omega, int n)
{
    const double half = std::sin(omega / 2);
    if (std::abs(half) < 1e-12) {
        // At a multiple k of 2π every term is cos(kπ(n - 1)).
        const double k = std::round(omega / (2 * std::numbers::pi));
        return std::fmod(std::abs(k) * (n - 1), 2.0) == 0 ? n : -n;
    }
    return std::sin(n * omega / 2) / half;
}

// Σ w(m) cos(ωm) for the sine window w(m) = cos(πm/n) over the same points.
double WindowedCosineSum(double omega, int n)
{
    const double step = std::numbers::pi / n;
    return 0.5 * (Dirichlet(omega + step, n) + Dirichlet(omega - step, n));
}

// Solves the symmetric positive definite system in place by Cholesky's
// method; false when a pivot is too small.
bool SolveInPlace(std::vector<double>& matrix, std::vector<double>& values, size_t n)
{
    auto at = [&](size_t row, size_t col) -> double& { return matrix[row * n + col]; };
    for (size_t j = 0; j < n; ++j) {
        double pivot = at(j, j);
        for (size_t k = 0; k < j; ++k)
            pivot -= at(j, k) * at(j, k);
        if (!(pivot > kSmallestPivot * at(j, j)))
            return false;
        at(j, j) = std::sqrt(pivot);
        for (size_t i = j + 1; i < n; ++i) {
            double sum = at(i, j);
            for (size_t k = 0; k < j; ++k)
                sum -= at(i, k) * at(j, k);
            at(i, j) = sum / at(j, j);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < i; ++k)
            values[i] -= at(i, k) * values[k];
        values[i] /= at(i, i);
    }
    for (size_t i = n; i-- > 0;) {
        for (size_t k = i + 1; k < n; ++k)
            values[i] -= at(k, i) * values[k];
        values[i] /= at(i, i);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::complex<double>>> FitSines(const float* samples, int length,
                                                          const std::vector<double>& frequencies, int sampleRate)
{
    const size_t count = frequencies.size();
    std::vector<double> omega(count);
    for (size_t j = 0; j < count; ++j)
        omega[j] = 2 * std::numbers::pi * frequencies[j] / sampleRate;

    // The weighted correlations Σ w x e^(-iωm), each phasor turned on by
    // one sample's step; the sines are independent chains, kept side by
    // side so that the processor runs them together.
    const double first = -(length - 1) / 2.0;
    std::vector<double> re(count), im(count), stepRe(count), stepIm(count), sumRe(count, 0), sumIm(count, 0);
    for (size_t j = 0; j < count; ++j) {
        re[j] = std::cos(omega[j] * first);
        im[j] = -std::sin(omega[j] * first);
        stepRe[j] = std::cos(omega[j]);
        stepIm[j] = -std::sin(omega[j]);
    }
    // The window's cosine turns the same way.
    const double windowStep = std::numbers::pi / length;
    double windowRe = std::cos(windowStep * first);
    double windowIm = std::sin(windowStep * first);
    const double windowStepRe = std::cos(windowStep);
    const double windowStepIm = std::sin(windowStep);
    for (int n = 0; n < length; ++n) {
        const double weighted = windowRe * samples[n];
        const double turned = windowRe * windowStepRe - windowIm * windowStepIm;
        windowIm = windowRe * windowStepIm + windowIm * windowStepRe;
        windowRe = turned;
        for (size_t j = 0; j < count; ++j) {
            sumRe[j] += weighted * re[j];
            sumIm[j] += weighted * im[j];
            const double turnedRe = re[j] * stepRe[j] - im[j] * stepIm[j];
            im[j] = re[j] * stepIm[j] + im[j] * stepRe[j];
            re[j] = turnedRe;
        }
    }

    // The normal equations: the window is even about the middle, so the
    // cosine and the sine parts do not mix and are solved apart.
    std::vector<double> cosines(count * count), sines(count * count);
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            const double difference = WindowedCosineSum(omega[i] - omega[j], length);
            const double sum = WindowedCosineSum(omega[i] + omega[j], length);
            cosines[i * count + j] = (difference + sum) / 2;
            sines[i * count + j] = (difference - sum) / 2;
        }
    }
    std::vector<double> a = sumRe;
    std::vector<double> b(count);
    for (size_t j = 0; j < count; ++j)
        b[j] = -sumIm[j];
    if (!SolveInPlace(cosines, a, count) || !SolveInPlace(sines, b, count))
        return std::nullopt;
    std::vector<std::complex<double>> amplitudes(count);
    for (size_t j = 0; j < count; ++j)
        amplitudes[j] = {a[j], -b[j]};
    return amplitudes;
}

}  // namespace zr7
