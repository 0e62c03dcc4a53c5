#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace zr7 {

// Extended precision: the x86-64 80-bit long double with its 64-bit significand.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "the level arithmetic needs 80-bit extended precision");

// Texts of the arithmetic faults.
inline constexpr const char* kFloatOverflow = "Gleitkommaüberlauf";
inline constexpr const char* kFloatInvalid = "Ungültige Gleitkommaoperation";

// Raise the arithmetic faults as DesignerErrors (kept out of line so that the
// inline arithmetic below stays small).
[[noreturn]] void RaiseFloatOverflow();
[[noreturn]] void RaiseFloatInvalid();

// Rounds an extended value to a stored 64-bit double (to nearest, in the
// FPU's rounding mode); a value beyond the double range raises the overflow
// error, as the x87 store would trap.
inline double StoreDouble(Extended value)
{
    if (std::isnan(value))
        RaiseFloatInvalid();
    const double stored = static_cast<double>(value);
    if (std::isinf(stored))
        RaiseFloatOverflow();
    return stored;
}

}  // namespace zr7
