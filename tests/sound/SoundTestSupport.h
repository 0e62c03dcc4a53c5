#pragma once

// A taper table written wire by wire, and the measurement of one partial of
// a rendered signal.

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "calc/TaperTableView.h"
#include "core/CellTable.h"
#include "core/TableLayout.h"
#include "sound/ToneSynthesizer.h"

namespace zr7::testing {

// A taper table with the nine manual drawbars' rows, all wires empty (no
// TG) until set.
class TaperFixture {
public:
    TaperFixture() : table_(kTaperColumns, TaperRow(kManualDrawbarCount, 0), 1, 1) {}

    void SetWire(int drawbar, int key, const std::string& tg, int level, int set = 0)
    {
        table_.SetCell(kTgColumn, TaperRow(drawbar, key), tg);
        table_.SetCell(SetColumn(set), TaperRow(drawbar, key), std::to_string(level));
    }

    const CellTable& Table() const { return table_; }

private:
    CellTable table_;
};

// Every key on the 8' alone, on its own TG (key + 13) at its own level, so
// that a key played at the wrong frame changes the samples.
inline VoiceTable EveryKeyOnOneDrawbar()
{
    TaperFixture taper;
    for (int key = 0; key < kKeyCount; ++key)
        taper.SetWire(2, key, std::to_string(key + 13), 80 + 2 * key);
    VoiceTable voices;
    BuildVoiceTable(TaperTableView(taper.Table()), 0, *RegistrationFromText("008000000"), Tuning::Gear, voices);
    return voices;
}

// The gear frequency of a TG from the facts of the generator: a shaft at
// 20 revolutions per second, a gear pair driving/driven and the wheel's teeth.
inline double GearHz(int driving, int driven, int teeth)
{
    return 20.0 * driving / driven * teeth;
}

inline constexpr size_t kHalfSecondFrames = kDefaultSampleRate / 2;

struct Partial {
    double Amplitude = 0;
    double Frequency = 0;
};

// The sine near a frequency in samples[start, start + 2n) at a sample rate:
// its amplitude from a Blackman-Harris-windowed Fourier sum of n samples at
// the frequency, which other sines 10 Hz or more away do not reach (their
// leakage is below -90 dB for n = half a second), and its exact frequency
// from the turn of the sum's phase between the first and the second n
// samples.
inline Partial MeasurePartial(const std::vector<float>& samples, size_t start, size_t n, double frequency,
                              int rate = kDefaultSampleRate)
{
    auto windowedSum = [&](size_t from) {
        std::complex<double> sum;
        double windowSum = 0;
        for (size_t i = 0; i < n; ++i) {
            const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
            const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
            const double phase = -2 * std::numbers::pi * frequency * static_cast<double>(from + i) / rate;
            sum += w * static_cast<double>(samples[from + i]) * std::polar(1.0, phase);
            windowSum += w;
        }
        return sum / windowSum;
    };
    const std::complex<double> first = windowedSum(start);
    const std::complex<double> second = windowedSum(start + n);
    const double turn = std::arg(second / first);
    return {2 * std::abs(first), frequency + turn * rate / (2 * std::numbers::pi * static_cast<double>(n))};
}

inline double Decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

}  // namespace zr7::testing
