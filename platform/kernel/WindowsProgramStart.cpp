/*
 * WindowsProgramStart.cpp -- see WindowsProgramStart.h.
 */
#include "kernel/WindowsProgramStart.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "kernel/PeVersion.h"
#include "core/AsciiText.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

// The suite's modules that have a native build, and its file name beside mvrun. The demo CD's
// installer, uninstaller and viewer are programs of a CD, not of the suite: as the printer's real
// installer would be, they run under Wine.
struct BuiltInModule {
    const char* module;
    const char* native;
};
constexpr BuiltInModule kBuiltInModules[] = {
    {"SETUP", "setup"},
    {"MIRABE", "mirabe"},
    {"KODALO", "kodalo"},
};

// The helper that runs a program under Wine, beside the native programs.
constexpr const char* kWineRunner = "mvwine";

bool isExecutable(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

} // namespace

std::optional<fs::path> programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && isExecutable(fs::path(folder) / name))
            return fs::path(folder) / name;
    return std::nullopt;
}

fs::path suiteProgramFolder()
{
    if (const char* folder = std::getenv("MV_SUITE_BIN"); folder && *folder)
        return folder;
    std::error_code ec;
    fs::path own = fs::read_symlink("/proc/self/exe", ec).parent_path();
    // In a build every program lies in bin/; installed, the tools do and the programs do not.
    fs::path installed = (own / MV_INSTALLED_PROGRAMS).lexically_normal();
    return fs::is_directory(installed, ec) ? installed : own;
}

WindowsProgramPlan planWindowsProgram(const fs::path& file)
{
    WindowsProgramPlan plan;
    if (auto strings = readPeVersionStrings(file); strings && strings->productName == kSuiteProductName) {
        for (const BuiltInModule& builtIn : kBuiltInModules) {
            fs::path native = suiteProgramFolder() / builtIn.native;
            if (core::asciiUpper(strings->internalName) == builtIn.module && isExecutable(native)) {
                plan.kind = WindowsProgramPlan::Kind::BuiltIn;
                plan.executable = native;
                plan.module = builtIn.module;
                return plan;
            }
        }
    }
    fs::path runner = suiteProgramFolder() / kWineRunner;
    if (programOnPath("wine") && isExecutable(runner)) {
        plan.kind = WindowsProgramPlan::Kind::Wine;
        plan.executable = runner;
    }
    return plan;
}

} // namespace mv::kernel
