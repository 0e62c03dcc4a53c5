#pragma once

namespace zr7 {

// The version of the designer and zr7-taper, as the build names it.
const char* ProgramVersion();

}  // namespace zr7
