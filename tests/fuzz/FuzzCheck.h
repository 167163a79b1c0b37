/*
 * FuzzCheck.h -- the property checks of the harnesses: a broken promise aborts the run with the
 * condition and its place, so libFuzzer keeps the input as a crash and the corpus run fails.
 */
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                            \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                              \
        }                                                                                              \
    } while (0)
