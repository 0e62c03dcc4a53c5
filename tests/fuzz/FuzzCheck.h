#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the fuzz run with a message when a property of the input's handling
// does not hold; libFuzzer keeps the input that did it.
#define FUZZ_CHECK(condition)                                                              \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, \
                         #condition);                                                      \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
