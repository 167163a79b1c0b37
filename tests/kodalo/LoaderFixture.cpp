/*
 * LoaderFixture.cpp -- see LoaderFixture.h.
 */
#include "LoaderFixture.h"

#include <zlib.h>

#include <chrono>

#include "kodalo.h"

namespace fs = std::filesystem;

// Builds the machine that the loader tests run on and makes source data for them, zlib-compressed
// or plain. SetUp creates the TestSystem that owns the machine and its display; m and display only
// borrow from it. runLoader records one WinMain call between attach and detach and keeps its trace
// in trace_, which started reads, so started describes the last run. The file helpers turn a DOS
// path into a host path and act on the host file.
std::string zlibCompress(const std::string& data, int level)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                        data.size(), level),
              Z_OK);
    // compress2 has replaced the worst-case size with the number of bytes written, so this cuts
    // off the unused tail.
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
    system = std::make_unique<TestSystem>();
    m = &system->machine;
    display = &system->display();
    m->mount('D', "fixed");
    // The installers here are host scripts, started from TEMP.
    m->setMachineIni("Programs", "AllowHostPrograms", "1");
    // The loader's message box is answered with its default button, as mvrun --dialogs auto does.
    setenv("MV_DIALOGS", "auto", 1);
}

void LoaderTest::TearDown()
{
    unsetenv("MV_DIALOGS");
    system.reset();
}

void LoaderTest::attach(const std::string& module) { loaderInstance = system->attach(module); }

void LoaderTest::detach() { system->detach(); }

int LoaderTest::runLoader(const std::string& commandLine, const std::string& module)
{
    system->record();
    attach(module);
    // WinMain takes a writable, NUL-terminated string, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    int result = WinMain(loaderInstance, nullptr, line.data(), SW_SHOWNORMAL);
    detach();
    system->stopRecording();
    trace_ = system->trace();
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
