/*
 * bench_kernel.cpp -- the file layer under the loader's load: resolving a five-component CD path
 * whose host names are in lower case and in mixed case beside one spelled exactly as on the host;
 * a name in a CD folder of 100,000 files asked for in another case than the host's, and one that
 * is not there, beside the name spelled exactly; and the plain copy loop of 32000-byte reads and
 * writes beside the host's own read/write of the same file. The same tree as an ISO 9660 image
 * (drive F:): resolving on it, and opening it, which every process of a run does once.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>
#include <mvplatform.h>
#include <windows.h>

#include "TempMachine.h"
#include "kernel/DiscImage.h"

namespace fs = std::filesystem;

namespace {

constexpr int EntriesPerFolder = 40;          // a CD folder with a few dozen files beside the one asked for
constexpr size_t CopyBytes = 4 * 1024 * 1024; // a large installer file
constexpr UINT TransferBytes = 32000;         // what the loader reads at a time
constexpr int BigFolderEntries = 100000;      // a CD folder of very many files

struct CdTree {
    TempMachine m;
    CdTree()
    {
        fs::path cd = m.mount('E', "cdrom");
        fs::path dir = cd;
        for (const char* name : {"enu", "set1", "disk1", "win95"}) {
            for (int i = 0; i < EntriesPerFolder; ++i)
                std::ofstream(dir / ("other" + std::to_string(i) + ".dat")) << "x";
            dir /= name;
            fs::create_directory(dir);
        }
        std::ofstream(dir / "mirabe.ini") << "[Splash]\r\n";
        fs::create_directories(cd / "Mixed" / "Set1" / "Disk1" / "Win95");
        std::ofstream(cd / "Mixed" / "Set1" / "Disk1" / "Win95" / "Mirabe.Ini") << "[Splash]\r\n";
        std::ofstream(cd / "big.bin", std::ios::binary) << std::string(CopyBytes, 'b');
        image = m.folder() / "cd.iso";
        std::string make = "xorriso -as mkisofs -quiet -J -o '" + image.string() + "' '" + cd.string() + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0)
            std::abort();
        m.setMachineIni("Drives", "F", "cdrom:" + image.string());
    }
    fs::path image;
};

CdTree& tree()
{
    static CdTree t;
    return t;
}

void BM_Resolve(benchmark::State& state, const char* dosPath)
{
    tree();
    char host[4096];
    for (auto _ : state)
        benchmark::DoNotOptimize(MvDosToHostPath(dosPath, host, sizeof host));
}
BENCHMARK_CAPTURE(BM_Resolve, LowerCaseTree, "E:\\ENU\\SET1\\DISK1\\WIN95\\MIRABE.INI");
BENCHMARK_CAPTURE(BM_Resolve, MixedCaseTree, "E:\\MIXED\\SET1\\DISK1\\WIN95\\MIRABE.INI");
BENCHMARK_CAPTURE(BM_Resolve, ExactCase, "E:\\enu\\set1\\disk1\\win95\\mirabe.ini");
BENCHMARK_CAPTURE(BM_Resolve, DiscImage, "F:\\ENU\\SET1\\DISK1\\WIN95\\MIRABE.INI");

void BM_OpenDiscImage(benchmark::State& state)
{
    const fs::path& image = tree().image;
    for (auto _ : state) {
        std::string error;
        if (!mv::kernel::DiscImage::open(image, true, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_OpenDiscImage)->Unit(benchmark::kMicrosecond);

// E:\BIG holds 100,000 files named Data00000.Bin and up.
void makeBigFolder()
{
    static bool made = [] {
        fs::path big = tree().m.hostPath("E:\\") / "BIG";
        fs::create_directory(big);
        for (int i = 0; i < BigFolderEntries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Data%05d.Bin", i);
            std::ofstream(big / name);
        }
        return true;
    }();
    (void)made;
}

void BM_ResolveBigFolder(benchmark::State& state, const char* dosPath)
{
    makeBigFolder();
    BM_Resolve(state, dosPath);
}
BENCHMARK_CAPTURE(BM_ResolveBigFolder, MixedCase, "E:\\BIG\\DATA54321.BIN");
BENCHMARK_CAPTURE(BM_ResolveBigFolder, Missing, "E:\\BIG\\DATA99999.TMP");
BENCHMARK_CAPTURE(BM_ResolveBigFolder, ExactCase, "E:\\BIG\\Data54321.Bin");

void BM_CopyThroughHandles(benchmark::State& state)
{
    tree();
    std::vector<char> block(TransferBytes);
    for (auto _ : state) {
        OFSTRUCT of{};
        HFILE in = OpenFile("E:\\BIG.BIN", &of, OF_READ | OF_SHARE_DENY_WRITE);
        HFILE out = OpenFile("C:\\TEMP\\BIG.BIN", &of, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE);
        UINT n;
        do {
            n = _lread(in, block.data(), TransferBytes);
            _lwrite(out, block.data(), n);
        } while (n == TransferBytes);
        _lclose(in);
        _lclose(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * CopyBytes);
}
BENCHMARK(BM_CopyThroughHandles);

void BM_CopyHostBaseline(benchmark::State& state)
{
    tree();
    std::vector<char> block(TransferBytes);
    fs::path from = tree().m.hostPath("E:\\BIG.BIN"), to = tree().m.hostPath("C:\\TEMP\\BIG.BIN");
    for (auto _ : state) {
        int in = open(from.c_str(), O_RDONLY), out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = read(in, block.data(), TransferBytes)) > 0)
            benchmark::DoNotOptimize(write(out, block.data(), static_cast<size_t>(n)));
        close(in);
        close(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * CopyBytes);
}
BENCHMARK(BM_CopyHostBaseline);

// The loader's transfer block of one plain copy: a zero-filled moveable block of 32010 bytes,
// locked, its first KiB written as a small file's read writes it, unlocked and freed.
void BM_GlobalBlockOfACopy(benchmark::State& state)
{
    constexpr DWORD BlockBytes = 32010;
    constexpr size_t SmallFile = 1024;
    for (auto _ : state) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BlockBytes);
        auto* data = static_cast<char*>(GlobalLock(block));
        std::memset(data, 0x5A, SmallFile);
        benchmark::DoNotOptimize(data[BlockBytes - 1]);
        GlobalUnlock(block);
        GlobalFree(block);
    }
}
BENCHMARK(BM_GlobalBlockOfACopy);

} // namespace

BENCHMARK_MAIN();
