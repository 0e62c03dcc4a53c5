/*
 * Hands out the version text compiled in as ZR7_VERSION, or "unknown" when the build defines none.
 */
#include "application/ProgramVersion.h"

#ifndef ZR7_VERSION
#define ZR7_VERSION "unknown"
#endif

namespace zr7 {

const char* ProgramVersion()
{
    return ZR7_VERSION;
}

}  // namespace zr7
