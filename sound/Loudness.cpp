/*
 * Works out how loud each key of a voice table is without rendering any sound. LoudnessCurve first
 * turns each TG's frequency into a gain, KeyPower then sums the weighted powers of a key's sines
 * using those gains, and PowerDb turns the sum into decibels.
 */
#include "sound/Loudness.h"

#include <cmath>
#include <limits>

namespace zr7 {

namespace {

// The pole frequencies of the A-weighting in IEC 61672-1, in Hz.
constexpr double kPole1 = 20.598997;
constexpr double kPole2 = 107.65265;
constexpr double kPole3 = 737.86223;
constexpr double kPole4 = 12194.217;

// Poles 1 and 4 count twice, so their factors stand outside the root; poles 2 and 3 count once. A
// frequency of 0 gives 0.
double UnnormalizedAWeighting(double frequency)
{
    const double f2 = frequency * frequency;
    return kPole4 * kPole4 * f2 * f2 /
           ((f2 + kPole1 * kPole1) * std::sqrt((f2 + kPole2 * kPole2) * (f2 + kPole3 * kPole3)) *
            (f2 + kPole4 * kPole4));
}

double WeightingGain(double frequency, Weighting weighting)
{
    return weighting == Weighting::A ? AWeightingGain(frequency) : 1.0;
}

// The weighted power of a key: Σ (amplitude × W(f))² / 2.
double KeyPower(const KeyVoice& voice, const std::array<double, kTgCount + 1>& gains)
{
    // Powers add up like this only for sines of different frequencies, so a key must list each TG
    // once, with its wires already summed. Two TGs at weighted amplitude 1 give 0.5 + 0.5 = 1,
    // which is 0 dB.
    double power = 0;
    for (int i = 0; i < voice.TgCount; ++i) {
        const double weighted = voice.Amplitudes[static_cast<size_t>(i)] *
                                gains[static_cast<size_t>(voice.Tgs[static_cast<size_t>(i)])];
        power += weighted * weighted / 2;
    }
    return power;
}

double PowerDb(double power)
{
    return power > 0 ? 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double AWeightingGain(double frequency)
{
    // The raw curve is about 0.794 (-2 dB) at 1 kHz; dividing by it moves that point to 1.
    return UnnormalizedAWeighting(frequency) / UnnormalizedAWeighting(1000);
}

std::array<double, kKeyCount> LoudnessCurve(const VoiceTable& table, Weighting weighting)
{
    // Each TG's weight once, not once per wire that reaches it.
    std::array<double, kTgCount + 1> gains{};
    for (int tg = 1; tg <= kTgCount; ++tg)
        gains[static_cast<size_t>(tg)] = WeightingGain(table.Frequencies[static_cast<size_t>(tg)], weighting);
    std::array<double, kKeyCount> levels{};
    for (int key = 0; key < kKeyCount; ++key)
        levels[static_cast<size_t>(key)] = PowerDb(KeyPower(table.Keys[static_cast<size_t>(key)], gains));
    return levels;
}

}  // namespace zr7
