/*
 * Turns overflow and invalid results into thrown errors with fixed texts.
 */
#include "calc/Extended.h"

#include "core/DesignerError.h"

namespace zr7 {

void RaiseFloatOverflow()
{
    throw DesignerError(kFloatOverflow);
}

void RaiseFloatInvalid()
{
    throw DesignerError(kFloatInvalid);
}

}  // namespace zr7
