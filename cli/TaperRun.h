#pragma once

#include <ostream>

#include "cli/ShownNames.h"
#include "cli/TaperArguments.h"

namespace zr7 {

// What the commands of one run share: the request, with its paths made
// absolute and the working directory made its folder; standard output;
// the stream for warnings; the names the messages show.
struct TaperRun {
    const TaperRequest& Request;
    std::ostream& Out;
    std::ostream& Err;
    const ShownNames& Names;
};

}  // namespace zr7
