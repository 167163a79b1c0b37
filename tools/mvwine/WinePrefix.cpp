/*
 * WinePrefix.cpp -- see WinePrefix.h.
 */
#include "WinePrefix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "core/ArgumentPointers.h"
#include "core/AsciiText.h"
#include "kernel/Machine.h"
#include "kernel/WindowsProgramStart.h"

extern char** environ;

namespace mv::mvwine {

namespace fs = std::filesystem;

namespace {

// Written last when the prefix is made: a prefix without it was cut short and is made again.
constexpr const char* kReadyMark = "mv-prefix-ready";

std::vector<std::string> wineEnvironment(const fs::path& prefix, const std::vector<std::string>& extra)
{
    std::vector<std::string> set = {
        "WINEPREFIX=" + prefix.string(),
        "WINEARCH=win32",
        // The Mono and Gecko installers would ask on the first start; no menu entries for the
        // programs of a CD are written into the user's desktop.
        "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=",
    };
    if (!std::getenv("WINEDEBUG"))
        set.push_back("WINEDEBUG=-all");
    set.insert(set.end(), extra.begin(), extra.end());
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& ours : set)
            replaced = replaced || ours.substr(0, ours.find('=')) == name;
        if (!replaced)
            env.push_back(text);
    }
    for (const auto& ours : set)
        if (ours.find('=') != std::string::npos)
            env.push_back(ours);
    return env;
}

// The entry of folder whose name matches name without regard to case, as Wine looks names up.
std::optional<fs::path> entryNamed(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (core::equalsNoCase(entry.path().filename().string(), name))
            return entry.path();
    return std::nullopt;
}

// Links into target every entry of source that target lacks in any spelling.
void linkMissingEntries(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(target, ec))
        present.insert(core::asciiLower(entry.path().filename().string()));
    for (const auto& entry : fs::directory_iterator(source, ec))
        if (!present.count(core::asciiLower(entry.path().filename().string())))
            fs::create_symlink(entry.path(), target / entry.path().filename(), ec);
}

// Wine keeps its own programs and libraries in C:\windows\system32 and the other folders of its
// drive C:. With C: on the machine's drive, those folders are linked into the machine's C: (and its
// Windows directory) where the machine has no entry of that name; the machine's own files, WIN.INI
// first of all, stay what Wine's programs read.
void linkWineFoldersInto(const fs::path& prefixC, const fs::path& machineC)
{
    linkMissingEntries(prefixC, machineC);
    auto machineWindows = entryNamed(machineC, "windows");
    std::error_code ec;
    if (machineWindows && !fs::is_symlink(*machineWindows, ec) && fs::is_directory(*machineWindows, ec))
        linkMissingEntries(prefixC / "windows", *machineWindows);
}

// The fonts Wine brings for its own drawing (Marlett holds the glyphs of the title bar's buttons),
// in the data folder beside its programs: <root>/share/wine/fonts for a `wine` in <root>/bin or
// <root>/lib/wine.
std::optional<fs::path> wineOwnFonts()
{
    std::optional<fs::path> onPath = kernel::programOnPath("wine");
    std::error_code ec;
    fs::path wine = onPath ? fs::canonical(*onPath, ec) : fs::path();
    if (!onPath || ec)
        return std::nullopt;
    for (const fs::path& root : {wine.parent_path().parent_path(), wine.parent_path().parent_path().parent_path()})
        if (fs::is_directory(root / "share/wine/fonts", ec))
            return root / "share/wine/fonts";
    return std::nullopt;
}

// Wine as Debian packages it leaves those fonts unloaded, and draws an "r" where a dialog's close
// box belongs; it loads every font of the prefix's Fonts folder, so they are linked in there.
void linkWineOwnFonts(const fs::path& prefix)
{
    if (auto fonts = wineOwnFonts())
        linkMissingEntries(*fonts, prefix / "drive_c/windows/Fonts");
}

} // namespace

WinePrefix::WinePrefix(const fs::path& machineFolder) : folder_(machineFolder / "wine") {}

bool WinePrefix::ensureMade(std::string& error)
{
    if (fs::exists(folder_ / kReadyMark)) {
        linkWineOwnFonts(folder_);   // a prefix made before its fonts were linked gets them too
        return true;
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::create_directories(folder_, ec);
    // Without a display: Wine would show a window while it works, which is none of the CD's.
    if (run({"wineboot", "-i"}, true, {"DISPLAY"}) != 0) {
        error = "wineboot could not make the Wine prefix " + folder_.string();
        return false;
    }
    // The prefix is finished once its server has written the registry out.
    run({"wineserver", "-w"}, true);
    linkWineOwnFonts(folder_);
    std::ofstream(folder_ / kReadyMark) << "made by mvwine\n";
    return true;
}

void WinePrefix::linkDrives() const
{
    fs::path devices = folder_ / "dosdevices";
    for (const kernel::Drive& drive : kernel::Machine::current().drives()) {
        if (drive.letter == 'C')
            linkWineFoldersInto(folder_ / "drive_c", drive.host);
        fs::path link = devices / wineDriveName(drive.letter);
        std::error_code ec;
        fs::remove(link, ec);
        // Wine reads no ISO image as a drive: a disc image's letter stays empty under Wine, whose
        // programs from it run from their read-only copy (main.cpp).
        if (!drive.image)
            fs::create_directory_symlink(drive.host, link, ec);
    }
}

int WinePrefix::run(const std::vector<std::string>& words, bool quiet, const std::vector<std::string>& extraEnv) const
{
    std::vector<std::string> args = words, env = wineEnvironment(folder_, extraEnv);
    std::vector<char*> argv = core::argumentPointers(args), envp = core::argumentPointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string wineDriveName(char letter)
{
    return std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":";
}

std::string windowsPathOfHost(const fs::path& host)
{
    std::string path = "Z:" + fs::absolute(host).lexically_normal().string();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

FileLock::FileLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
{
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace mv::mvwine
