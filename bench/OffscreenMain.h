#pragma once

// The entry of a benchmark program that needs a Qt application: offscreen
// unless a platform is chosen, then every benchmark the arguments select.

#include <benchmark/benchmark.h>

#include <QtGlobal>

namespace zr7::bench {

template <typename Application>
int RunOffscreen(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zr7::bench
