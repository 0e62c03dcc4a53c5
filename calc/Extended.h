#pragma once

#include <cfloat>
#include <cstdint>

namespace zr7 {

// Extended precision: the x86-64 80-bit long double with its 64-bit significand.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "the level arithmetic needs 80-bit extended precision");

// Texts of the arithmetic faults.
inline constexpr const char* kFloatOverflow = "Gleitkommaüberlauf";
inline constexpr const char* kFloatInvalid = "Ungültige Gleitkommaoperation";
inline constexpr const char* kFloatDivideByZero = "Gleitkommadivision durch Null";

// Rounds an extended value to a stored 64-bit double; a value beyond the
// double range raises the overflow error.
double StoreDouble(Extended value);

}  // namespace zr7
