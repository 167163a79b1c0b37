/*
 * bench_gauge.cpp -- one step of the loader's gauge as the loader makes it after every file: the
 * Loading dialog on the memory display, SetLoadingProgress with the position the gauge already
 * shows (a list of more than 100 files never moves it before the end), which invalidates the
 * gauge, paints it (frame, two clipped texts) and presents it.
 */
#include <benchmark/benchmark.h>
#include <windows.h>

#include "TestSystem.h"
#include "kodalo.h"
#include "loading.h"

namespace {

void BM_GaugeStep(benchmark::State& state)
{
    TestSystem system;
    loaderInstance = system.attach("C:\\KODALO.EXE");
    if (!CreateLoadingDialog()) {
        state.SkipWithError("no Loading dialog");
        return;
    }
    SetLoadingProgress(0);
    for (auto _ : state)
        SetLoadingProgress(0);
    DestroyLoadingDialog();
    system.detach();
}
BENCHMARK(BM_GaugeStep);

} // namespace

BENCHMARK_MAIN();
