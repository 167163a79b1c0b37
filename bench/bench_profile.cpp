/*
 * bench_profile.cpp -- profile reads: one value from an unchanged 1 KiB file and from an unchanged
 * 1 MiB file (both served from the parsed-file cache, so the two should cost about the same), the
 * 1 MiB read when the file must be parsed again or when it was written a moment ago, the key list
 * of a section, and one write.
 */
#include <chrono>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <windows.h>

#include "TempMachine.h"

namespace {

// A settings file of about 1 KiB: a few sections of short keys, as a CD's mvsetup.ini.
constexpr int SmallSections = 4;
constexpr int SmallKeys = 10;
// About 1 MiB: 1000 sections of 40 keys of some 26 bytes each.
constexpr int LargeSections = 1000;
constexpr int LargeKeys = 40;
// The cache trusts a parse only once the file's times are more than two seconds old.
constexpr auto SettleTime = std::chrono::milliseconds(2100);

std::string makeProfile(int sections, int keys)
{
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < keys; ++k)
            text += "key" + std::to_string(k) + "=value of key " + std::to_string(k) + "\r\n";
    }
    return text;
}

struct Files {
    TempMachine machine;
    Files()
    {
        machine.writeFile("C:\\SMALL.INI", makeProfile(SmallSections, SmallKeys));
        machine.writeFile("C:\\LARGE.INI", makeProfile(LargeSections, LargeKeys));
        std::this_thread::sleep_for(SettleTime);
    }
};

Files& files()
{
    static Files f;
    return f;
}

void readLast(benchmark::State& state, const char* file, int sections, int keys)
{
    files();
    std::string section = "section" + std::to_string(sections - 1);
    std::string key = "key" + std::to_string(keys - 1);
    char buffer[260];
    for (auto _ : state) {
        int n = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file);
        benchmark::DoNotOptimize(n);
    }
}

void BM_ReadSmallUnchanged(benchmark::State& state) { readLast(state, "C:\\SMALL.INI", SmallSections, SmallKeys); }
BENCHMARK(BM_ReadSmallUnchanged);

void BM_ReadLargeUnchanged(benchmark::State& state) { readLast(state, "C:\\LARGE.INI", LargeSections, LargeKeys); }
BENCHMARK(BM_ReadLargeUnchanged);

// What the cache saves: every read parses the 1 MiB file again.
void BM_ReadLargeParsedEachTime(benchmark::State& state)
{
    files();
    char buffer[260];
    for (auto _ : state) {
        WritePrivateProfileString(nullptr, nullptr, nullptr, "C:\\LARGE.INI");   // drops the cache
        int n = GetPrivateProfileString("section999", "key39", "", buffer, sizeof buffer, "C:\\LARGE.INI");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadLargeParsedEachTime)->Unit(benchmark::kMillisecond);

// A 1 MiB file written a moment ago: its times are too recent to trust, so each read reads the file
// again and compares its bytes with the parsed ones, without parsing it.
void BM_ReadLargeJustWritten(benchmark::State& state)
{
    files().machine.writeFile("C:\\FRESH.INI", makeProfile(LargeSections, LargeKeys));
    char buffer[260];
    for (auto _ : state) {
        int n = GetPrivateProfileString("section999", "key39", "", buffer, sizeof buffer, "C:\\FRESH.INI");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadLargeJustWritten)->Unit(benchmark::kMicrosecond);

void BM_KeyListLarge(benchmark::State& state)
{
    files();
    char buffer[16384];
    for (auto _ : state) {
        int n = GetPrivateProfileString("section500", nullptr, "", buffer, sizeof buffer, "C:\\LARGE.INI");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_KeyListLarge);

// One write of the small file: lock, re-read, new file, rename.
void BM_WriteSmall(benchmark::State& state)
{
    files();
    int i = 0;
    for (auto _ : state) {
        std::string value = std::to_string(i++ % 10);
        benchmark::DoNotOptimize(WritePrivateProfileString("section0", "key0", value.c_str(), "C:\\SMALL.INI"));
    }
}
BENCHMARK(BM_WriteSmall)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
