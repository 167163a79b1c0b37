/*
 * ProgramStart.cpp -- see ProgramStart.h.
 */
#include "kernel/ProgramStart.h"

#include <algorithm>

#include "kernel/DosPath.h"
#include "kernel/Machine.h"
#include "kernel/WinExecLaunch.h"

namespace mv::kernel {

namespace {

namespace fs = std::filesystem;

// The environment variables that name the temporary folder, in the order the programs look.
constexpr const char* kTemporaryVariables[] = {"TEMP", "TMP"};

// The temporary folder of the machine that holds program, as its DOS name; empty when none does.
// Both sides are compared without links, so no other name of the folder leads around the rule.
std::string temporaryFolderHolding(const fs::path& program)
{
    std::error_code ec;
    fs::path real = fs::weakly_canonical(program, ec);
    if (ec)
        real = program;
    for (const auto& [name, value] : Machine::current().environment()) {
        if (std::find(std::begin(kTemporaryVariables), std::end(kTemporaryVariables), name) ==
            std::end(kTemporaryVariables))
            continue;
        auto folder = resolveDosPath(value);
        if (!folder || folder->missing)
            continue;
        fs::path realFolder = fs::weakly_canonical(folder->host, ec);
        if (!ec && liesWithin(real, realFolder))
            return folder->name.text();
    }
    return {};
}

// Where program lies when that is media from outside, in words for the user; empty otherwise.
std::string outsideMedium(const ResolvedPath& program)
{
    std::string drive = std::string(1, program.drive->letter) + ":";
    switch (program.drive->kind) {
    case DriveKind::Cdrom:
        return "on CD-ROM drive " + drive;
    case DriveKind::Removable:
        return "on diskette drive " + drive;
    default:
        break;
    }
    std::string temporary = temporaryFolderHolding(program.host);
    return temporary.empty() ? std::string() : "in the temporary folder " + temporary + ", where the loader puts files from a CD";
}

} // namespace

StartPlan planStart(const ResolvedPath& program, ProgramKind kind)
{
    StartPlan plan;
    // A Windows program never runs as a host program: it runs as our native build of it or under
    // Wine, which keeps it to the machine's drives, so it may come from a CD.
    std::string medium = kind == ProgramKind::Host ? outsideMedium(program) : std::string();
    if (medium.empty() || Machine::current().hostProgramsAllowed()) {
        plan.run = true;
        return plan;
    }
    plan.refusal = kExecNotAProgram;
    plan.reason = "a host program " + medium +
                  " (host programs there run only with mvrun --allow-host-programs, or AllowHostPrograms=1 in "
                  "[Programs] of machine.ini)";
    return plan;
}

} // namespace mv::kernel
