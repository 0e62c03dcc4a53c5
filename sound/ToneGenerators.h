#pragma once

namespace zr7 {

// The module's tone generators, TG 1 to TG 91, each a sine at one frequency.
inline constexpr int kTgCount = 91;

enum class Tuning {
    // As on the electromechanical generators the module imitates: a shaft at
    // 20 revolutions per second drives each tone wheel through one of twelve
    // gear pairs, and the wheel's teeth give the frequency.
    Gear,
    // Equal temperament with TG 46 at A = 440 Hz.
    Equal,
};

// The frequency of TG 1 to kTgCount in Hz; 0 for any other number.
double TgFrequency(int tg, Tuning tuning);

}  // namespace zr7
