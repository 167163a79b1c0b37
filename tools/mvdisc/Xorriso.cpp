/*
 * Xorriso.cpp -- see Xorriso.h. xorriso is started directly (no shell), so no name of the folder
 * can become part of a command; in its graft points '=' and '\' are escaped, as xorriso asks.
 */
#include "Xorriso.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kernel/DiscImage.h"

extern char** environ;

namespace mv::mvdisc {

namespace fs = std::filesystem;

namespace {

constexpr size_t ReportedOutput = 600;   // the end of xorriso's messages that a failure repeats

std::string escapedForGraft(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '\\' || c == '=')
            out += '\\';
        out += c;
    }
    return out;
}

std::vector<std::string> arguments(const ImageRequest& request, const fs::path& output)
{
    std::vector<std::string> args = {"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "1", "-J", "-r",
                                     "-V", request.label, "-o", output.string(), "-graft-points",
                                     "/=" + escapedForGraft(request.folder.string())};
    for (const auto& [name, host] : request.extras)
        args.push_back("/" + escapedForGraft(name) + "=" + escapedForGraft(host.string()));
    return args;
}

std::string tail(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    while (!all.empty() && (all.back() == '\n' || all.back() == ' '))
        all.pop_back();
    if (all.size() > ReportedOutput)
        all = "..." + all.substr(all.size() - ReportedOutput);
    for (char& c : all)
        if (c == '\n')
            c = ' ';
    return all;
}

// Runs xorriso with its messages going to log; its exit status, or -1 when it could not start.
int runXorriso(const std::vector<std::string>& args, const fs::path& log, int& startError)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    startError = posix_spawnp(&pid, "xorriso", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (startError != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool writeImage(const ImageRequest& request, std::string& error)
{
    std::string partial = request.image.string() + ".part-XXXXXX";
    int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        error = request.image.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    fs::path log = partial + ".log";
    int startError = 0;
    int status = runXorriso(arguments(request, partial), log, startError);
    std::string said = tail(log);
    std::error_code ignored;
    fs::remove(log, ignored);
    if (status != 0) {
        fs::remove(partial, ignored);
        error = startError == ENOENT ? "xorriso is not installed (Debian package xorriso)"
                : startError         ? std::string("cannot start xorriso: ") + std::strerror(startError)
                                     : "xorriso failed: " + said;
        return false;
    }
    // Both views of the disc must read whole before the image takes the target's place.
    for (bool joliet : {false, true}) {
        if (!mv::kernel::DiscImage::open(partial, joliet, error)) {
            fs::remove(partial, ignored);
            return false;
        }
    }
    // mkstemp made the file for its owner only; an image is for everyone, as the umask allows.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(partial.c_str(), 0666 & ~mask);
    fs::rename(partial, request.image, ignored);
    if (ignored) {
        error = request.image.string() + ": " + ignored.message();
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

} // namespace mv::mvdisc
