#include "calc/Extended.h"

#include <cmath>

#include "core/DesignerError.h"

namespace zr7 {

double StoreDouble(Extended value)
{
    // The x87 store to a 64-bit double rounds to nearest; a finite value whose
    // rounded result leaves the double range is the overflow fault.
    if (std::isnan(value))
        throw DesignerError(kFloatInvalid);
    const double stored = static_cast<double>(value);
    if (std::isinf(stored))
        throw DesignerError(kFloatOverflow);
    return stored;
}

}  // namespace zr7
