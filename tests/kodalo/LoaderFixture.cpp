/*
 * LoaderFixture.cpp -- see LoaderFixture.h.
 */
#include "LoaderFixture.h"

#include <zlib.h>

#include <chrono>
#include <cstdlib>

#include <mvplatform.h>

#include "kernel/Process.h"
#include "kodalo.h"
#include "user/HostDisplay.h"

namespace fs = std::filesystem;

std::string zlibCompress(const std::string& data, int level)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                        data.size(), level),
              Z_OK);
    out.resize(size);
    return out;
}

std::string compressibleData(size_t size)
{
    std::string out;
    for (unsigned line = 0; out.size() < size; ++line)
        out += "line " + std::to_string(line * 7919u % 100003u) + " of the installer's data\r\n";
    out.resize(size);
    return out;
}

void LoaderTest::SetUp()
{
    m = std::make_unique<TempMachine>();
    m->mount('D', "fixed");
    auto backend = std::make_unique<mv::display::MemoryBackend>(640, 480);
    display = backend.get();
    mv::user::setHostDisplay(std::move(backend));
    traceFile_ = (m->folder() / "trace.jsonl").string();
}

void LoaderTest::TearDown()
{
    detach();
    MvSetTraceFile(nullptr);
    m.reset();
}

void LoaderTest::attach(const std::string& module)
{
    detach();
    setenv("MV_MODULE", module.c_str(), 1);
    char name[] = "kodalo";
    char* argv[] = {name, nullptr};
    loaderInstance = mv::kernel::startProcess(1, argv).instance;
    attached = true;
}

void LoaderTest::detach()
{
    if (attached)
        mv::kernel::endProcess(0);
    attached = false;
}

int LoaderTest::runLoader(const std::string& commandLine, const std::string& module)
{
    fs::remove(traceFile_);
    MvSetTraceFile(traceFile_.c_str());
    attach(module);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    int result = WinMain(loaderInstance, nullptr, line.data(), SW_SHOWNORMAL);
    detach();
    MvSetTraceFile(nullptr);
    trace_ = readTrace(traceFile_);
    EXPECT_TRUE(trace_.invalid.empty());
    return result;
}

std::vector<std::string> LoaderTest::started() const
{
    std::vector<std::string> out;
    for (const TraceFields& exec : trace_.events("winexec")) {
        out.push_back(exec.at("cmd"));
        EXPECT_EQ(exec.at("show"), std::to_string(SW_SHOWNORMAL));
    }
    return out;
}

void LoaderTest::setDate(const std::string& dosPath, fs::file_time_type when) const
{
    fs::last_write_time(m->hostPath(dosPath), when);
}

fs::file_time_type LoaderTest::date(const std::string& dosPath) const
{
    return fs::last_write_time(m->hostPath(dosPath));
}

void LoaderTest::setReadOnly(const std::string& dosPath) const
{
    fs::permissions(m->hostPath(dosPath), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}
