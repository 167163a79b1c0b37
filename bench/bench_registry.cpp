/*
 * bench_registry.cpp -- the registration database: what its checks add to every program's first
 * registry call (open with the full check of a usual small database, and the full and quick checks
 * of large ones), keeping the backup copy, and mvreg's export and import of 100,000 keys, which
 * should each take well under two seconds and grow in proportion to the keys.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <windows.h>

#include "Commands.h"
#include "TempMachine.h"
#include "registry/Backup.h"
#include "registry/Integrity.h"
#include "registry/KeyBatch.h"
#include "registry/KeyPath.h"
#include "registry/OpenKeys.h"

namespace fs = std::filesystem;
using mv::registry::Status;

namespace {

// A database of groups of 1,000 keys each with a short value, as an export lists them.
std::string exportOf(int keys)
{
    std::string text = "REGEDIT4\n\n";
    for (int k = 0; k < keys; ++k) {
        // Numbers of a fixed width, so that the keys are listed in the order export sorts them.
        char group[40], key[80];
        std::snprintf(group, sizeof group, "[HKEY_CLASSES_ROOT\\Group%03d", k / 1000);
        std::snprintf(key, sizeof key, "\\Key%06d]\n@=\"value of key %d\"\n\n", k, k);
        if (k % 1000 == 0)
            text += std::string(group) + "]\n\n";
        text += std::string(group) + key;
    }
    return text;
}

// The registry file of a machine filled with that many keys; the machine stays current.
struct FilledMachine {
    TempMachine machine;
    std::string exported;
    explicit FilledMachine(int keys) : exported(exportOf(keys))
    {
        fs::path file = machine.folder() / "in.reg";
        std::ofstream(file) << exported;
        std::ostringstream err;
        if (mv::mvreg::importFile(file.string(), err) != mv::mvreg::ExitOk)
            throw std::runtime_error(err.str());
    }
    fs::path database() const { return machine.folder() / "registry.db"; }
};

void OpenWithChecks(benchmark::State& state)
{
    FilledMachine filled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Status status;
        std::string damage;
        auto store = mv::registry::RegistryStore::open(filled.database(), status, damage);
        if (!store)
            state.SkipWithError("open failed");
    }
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(OpenWithChecks)->Arg(50)->Arg(500)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void Check(benchmark::State& state, mv::registry::CheckDepth depth)
{
    FilledMachine filled(static_cast<int>(state.range(0)));
    Status status;
    std::string damage;
    auto store = mv::registry::RegistryStore::open(filled.database(), status, damage);
    mv::registry::StatementCache statements(store->connection());
    for (auto _ : state)
        if (!mv::registry::findDamage(statements, depth).empty())
            state.SkipWithError("damaged");
    state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK_CAPTURE(Check, Full, mv::registry::CheckDepth::Full)->Arg(500)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Check, Quick, mv::registry::CheckDepth::Quick)->Arg(500)->Arg(100000)->Unit(benchmark::kMillisecond);

void Backup(benchmark::State& state)
{
    FilledMachine filled(static_cast<int>(state.range(0)));
    Status status;
    std::string damage;
    auto store = mv::registry::RegistryStore::open(filled.database(), status, damage);
    fs::path backup = mv::registry::backupFileOf(filled.database());
    for (auto _ : state) {
        fs::remove(backup);
        mv::registry::refreshBackup(store->connection(), filled.database());
    }
}
BENCHMARK(Backup)->Arg(50)->Arg(100000)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state)
{
    FilledMachine filled(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out, err;
        if (mv::mvreg::exportKeys("", out, err) != mv::mvreg::ExitOk || out.str() != filled.exported)
            state.SkipWithError("export differs");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Export)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void Import(benchmark::State& state)
{
    int keys = static_cast<int>(state.range(0));
    std::string text = exportOf(keys);
    for (auto _ : state) {
        state.PauseTiming();
        TempMachine machine;
        fs::path file = machine.folder() / "in.reg";
        std::ofstream(file) << text;
        state.ResumeTiming();
        std::ostringstream err;
        if (mv::mvreg::importFile(file.string(), err) != mv::mvreg::ExitOk)
            state.SkipWithError("import failed");
    }
    state.SetComplexityN(keys);
}
BENCHMARK(Import)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// 2,000 levels: each section names its whole path, so the text grows with the square of the depth,
// and the time only with the text.
void DeepKeyRoundTrip(benchmark::State& state)
{
    std::string text = "REGEDIT4\n\n", path = "HKEY_CLASSES_ROOT";
    for (int level = 0; level < 2000; level++) {
        path += "\\D";
        text += "[" + path + "]\n\n";
    }
    for (auto _ : state) {
        TempMachine machine;
        fs::path file = machine.folder() / "in.reg";
        std::ofstream(file) << text;
        std::ostringstream out, err;
        if (mv::mvreg::importFile(file.string(), err) != mv::mvreg::ExitOk ||
            mv::mvreg::exportKeys("", out, err) != mv::mvreg::ExitOk || out.str() != text)
            state.SkipWithError("round trip differs");
    }
}
BENCHMARK(DeepKeyRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
