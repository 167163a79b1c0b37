/*
 * WindowsProgramStart.h -- the one place that decides what becomes of a Windows executable that
 * WinExec (or mvrun, or ShellExecute through it) is asked to start on this Linux host:
 *
 *   - one of the suite's own programs (its version resource names the suite's product and one of
 *     its modules) runs as our native build of that module, as Wine runs its built-in DLLs;
 *   - any other Windows program runs under Wine, through the helper mvwine, which keeps the
 *     machine's drives and registration database in step with a Wine prefix in the machine folder;
 *   - without Wine it cannot run at all.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mv::kernel {

// The product name that the suite's Windows builds carry in their version resource.
inline constexpr const char* kSuiteProductName = "MV Inkora CD start-up suite";

struct WindowsProgramPlan {
    enum class Kind { BuiltIn, Wine, NoWine } kind = Kind::NoWine;
    std::filesystem::path executable;   // the native build, or the helper that runs Wine
    std::string module;                 // BuiltIn: the suite's module that stands in
};

// The plan for the Windows executable at host path file.
WindowsProgramPlan planWindowsProgram(const std::filesystem::path& file);

// The folder of the suite's native programs and of mvwine: MV_SUITE_BIN when set, else the
// installed programs' folder beside the running executable's (lib/mvsuite beside bin/), else the
// running executable's own folder (build/bin).
std::filesystem::path suiteProgramFolder();

// The executable a search of PATH finds first for name, as a shell or posix_spawnp would run it.
std::optional<std::filesystem::path> programOnPath(const std::string& name);

} // namespace mv::kernel
