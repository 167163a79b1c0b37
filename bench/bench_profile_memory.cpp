/*
 * bench_profile_memory.cpp -- how much memory the profile functions take on a 100 MB INI file:
 * reading one value, and writing one value into it. Each measurement runs in a child process of
 * its own, whose peak resident size (wait4's ru_maxrss) is reported less what the parent held at
 * the fork, as a multiple of the file's size ("peak_per_file", the goal is at most 3).
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <windows.h>

#include "TempMachine.h"

namespace {

// 100 MB of short lines, the shape that costs most per byte: 1,000 sections of some 9,000 keys.
constexpr size_t FileBytes = 100'000'000;
constexpr int KeysPerSection = 9000;

struct HugeFile {
    TempMachine machine;
    size_t size = 0;
    HugeFile()
    {
        std::ofstream out(machine.hostPath("C:\\HUGE.INI"), std::ios::binary);
        std::string line;
        for (int section = 0; size < FileBytes; ++section) {
            line = "[s" + std::to_string(section) + "]\r\n";
            out << line;
            size += line.size();
            for (int key = 0; key < KeysPerSection && size < FileBytes; ++key) {
                line = "k" + std::to_string(key) + "=v" + std::to_string(key) + "\r\n";
                out << line;
                size += line.size();
            }
        }
    }
};

HugeFile& hugeFile()
{
    static HugeFile file;
    return file;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// Runs body in a child and gives its peak resident size in kilobytes above the parent's.
template <typename Body>
double childPeakKilobytes(Body body)
{
    long before = residentKilobytes();
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss - before);
}

void report(benchmark::State& state, double peakKilobytes)
{
    double fileKilobytes = static_cast<double>(hugeFile().size) / 1024.0;
    state.counters["file_MB"] = fileKilobytes / 1024.0;
    state.counters["peak_MB"] = peakKilobytes / 1024.0;
    state.counters["peak_per_file"] = peakKilobytes / fileKilobytes;
}

void BM_ReadOneValueOfHugeFile(benchmark::State& state)
{
    hugeFile();
    double peak = 0;
    for (auto _ : state)
        peak = childPeakKilobytes([] {
            char value[64];
            GetPrivateProfileString("s5", "k77", "", value, sizeof value, "C:\\HUGE.INI");
        });
    report(state, peak);
}
BENCHMARK(BM_ReadOneValueOfHugeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteOneValueIntoHugeFile(benchmark::State& state)
{
    hugeFile();
    double peak = 0;
    for (auto _ : state)
        peak = childPeakKilobytes([] { WritePrivateProfileString("s5", "k77", "changed", "C:\\HUGE.INI"); });
    report(state, peak);
}
BENCHMARK(BM_WriteOneValueIntoHugeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
