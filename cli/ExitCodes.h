#pragma once

namespace zr7 {

// The exit codes of zr7-taper.
inline constexpr int kExitSuccess = 0;
// A data or file error; for "check", a stale or missing taper file.
inline constexpr int kExitDataError = 1;
inline constexpr int kExitStale = 1;
inline constexpr int kExitUsageError = 2;
// "check": a data or file error, told apart from a stale file.
inline constexpr int kExitCheckError = 3;

}  // namespace zr7
