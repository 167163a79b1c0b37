/*
 * bench_expand.cpp -- the loader's expansion of a 4 MiB compressible file (from a file on a drive
 * of the machine to a file in its TEMP, through the two 4096-byte buffers) beside zlib's own
 * uncompress of the same stream from memory to memory, both in MB/s of expanded data. The packed
 * file lies on the fixed drive, on a CD-ROM drive that is a folder, and on one that is an ISO 9660
 * image of that folder (read in place), so the three can be compared.
 */
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <windows.h>

#include "TempMachine.h"
#include "kodalo.h"

namespace {

// The size of the expanded file.
constexpr size_t ExpandedSize = 4u << 20;

// Text lines with changing numbers: compresses about as well as an installer's data files.
std::string makeData()
{
    std::string out;
    for (unsigned line = 0; out.size() < ExpandedSize; ++line)
        out += "record " + std::to_string(line * 2654435761u % 1000003u) + " of the installer's archive\r\n";
    out.resize(ExpandedSize);
    return out;
}

struct Stream {
    TempMachine machine;
    std::string data = makeData();
    std::string compressed;
    Stream()
    {
        uLongf size = compressBound(data.size());
        compressed.resize(size);
        compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 data.size());
        compressed.resize(size);
        machine.writeFile("C:\\CD\\DATA.CAZ", compressed);
        // D: the folder, E: the image xorriso makes of it.
        std::string folder = machine.hostPath("C:\\CD").string(), image = folder + ".iso";
        std::string make = "xorriso -as mkisofs -quiet -J -o '" + image + "' '" + folder + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0)
            std::abort();
        machine.setMachineIni("Drives", "D", "cdrom:" + folder);
        machine.setMachineIni("Drives", "E", "cdrom:" + image);
    }
};

Stream& stream()
{
    static Stream s;
    return s;
}

void BM_ExpandFile(benchmark::State& state, const char* source)
{
    Stream& s = stream();
    for (auto _ : state)
        if (!ExpandFile(source, "C:\\TEMP\\DATA.CAB", 0))
            state.SkipWithError("ExpandFile failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExpandedSize));
    state.counters["ratio"] = static_cast<double>(s.data.size()) / static_cast<double>(s.compressed.size());
}
BENCHMARK_CAPTURE(BM_ExpandFile, FixedDrive, "C:\\CD\\DATA.CAZ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandFile, CdFolder, "D:\\DATA.CAZ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandFile, CdImage, "E:\\DATA.CAZ")->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    Stream& s = stream();
    std::string out(ExpandedSize, '\0');
    for (auto _ : state) {
        uLongf size = out.size();
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(s.compressed.data()), s.compressed.size()) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExpandedSize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
