/*
 * LoaderCheck.cpp -- see LoaderCheck.h. The switches go through the support library's ScanSwitches,
 * which stores the v variables itself, and the manifest through readManifest, so both read exactly
 * as in the loader.
 */
#include "LoaderCheck.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <mvcommon.h>

#include "CdFiles.h"
#include "ManifestSources.h"
#include "PackedStream.h"
#include "kernel/HostFile.h"

namespace mv::mvcheck {

using mvpack::Expansion;
using mvpack::LongestEntryName;
using mvpack::Manifest;
using mvpack::ManifestEntry;
using mvpack::DiscCapacity;
using mvpack::expandFile;
using mvpack::readManifest;
using mvpack::sourceDosPath;

namespace {

// How much of an installed program is looked at to tell its kind: its headers and notes lie in the
// first few hundred bytes.
constexpr size_t InstalledHeadBytes = 65536;

// The section named by the last h switch of the scan in progress.
std::string scannedSection;
bool scannedSectionGiven = false;

void takeSwitch(char letter, LPSTR value)
{
    if (letter == 'h') {
        scannedSection = value;
        scannedSectionGiven = true;
    }
}

// The entry that puts target into the temporary directory; null when none does.
const ManifestEntry* targetEntry(const Manifest& manifest, const std::string& target)
{
    for (const ManifestEntry& e : manifest.entries)
        if (equalNoCase(e.name, target) ||
            (dosFileName(target).find('.') == std::string::npos && equalNoCase(e.name, target + ".EXE")))
            return &e;
    return nullptr;
}

// The bytes that program kinds are told by: the first piece of the file the entry installs (as it
// lies on the CD, or expanded), held in an anonymous file. -1 when the source cannot be read.
int installedHead(const std::string& source, bool compressed)
{
    FILE* in = openCdFile(source);
    if (!in)
        return -1;
    int fd = memfd_create("installed-head", MFD_CLOEXEC);
    auto keep = [&](std::string_view piece) {
        return fd >= 0 && ::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    };
    if (compressed) {
        expandFile(in, DiscCapacity, [&](std::string_view piece, std::string&) {
            keep(piece);
            return false;   // the first piece is enough
        });
    } else {
        char head[InstalledHeadBytes];
        keep(std::string_view(head, std::fread(head, 1, sizeof head, in)));
    }
    std::fclose(in);
    return fd;
}

// The program that the loader's exec starts from the temporary directory must be one the machine
// starts from there.
void checkExecTarget(const std::string& manifestPath, const std::string& head, const std::string& loaderDir,
                     const ManifestEntry& e, Findings& findings)
{
    char temporary[PATH_BUFFER] = "";
    if (!ReadEnvironmentVar("TEMP", temporary, sizeof temporary) && !ReadEnvironmentVar("TMP", temporary, sizeof temporary))
        return;
    int fd = installedHead(sourceDosPath(loaderDir, e), e.compressed);
    std::string refusal = startRefusalAt(joinDos(temporary, e.name), fd);
    if (fd >= 0)
        ::close(fd);
    if (!refusal.empty())
        findings.error(manifestPath, head + "exec starts " + e.name + ", which the machine does not start: " + refusal);
}

// Whether the entry installs a file; each problem is one finding.
bool checkEntry(const std::string& manifestPath, const std::string& head, const std::string& loaderDir,
                const ManifestEntry& e, Findings& findings)
{
    std::string key = head + std::to_string(e.key);
    if (e.name.size() > LongestEntryName) {
        findings.error(manifestPath, key + " names a file of more than 255 characters, which the loader refuses");
        return false;
    }
    if (!StaysInsideDirectory(e.name.c_str())) {
        findings.error(manifestPath, key + " names " + e.name +
                                         ", which lies outside the temporary directory: the loader refuses it");
        return false;
    }
    if (e.name.back() == ' ' || e.name.back() == '\t')
        findings.warning(manifestPath, key + " names '" + e.name + "', whose trailing blank is part of the name");
    std::string source = sourceDosPath(loaderDir, e);
    if (source.size() > OFS_MAXPATHNAME - 1) {
        findings.error(manifestPath, key + " needs " + source + ", longer than the " +
                                         std::to_string(OFS_MAXPATHNAME - 1) + " characters the loader can open");
        return false;
    }
    if (!isFile(source)) {
        findings.error(manifestPath, key + " needs " + source + ", " + whyNoFile(source));
        return false;
    }
    if (!e.compressed)
        return true;
    FILE* packed = openCdFile(source);
    if (!packed) {
        findings.error(manifestPath, key + " needs " + source + ", which cannot be read");
        return false;
    }
    // Only the stream's size and soundness matter here: the expansion is counted, not kept.
    Expansion expansion = expandFile(packed, DiscCapacity, [](std::string_view, std::string&) { return true; });
    std::fclose(packed);
    if (expansion.pastLimit)
        findings.error(manifestPath, key + " needs " + source + ", which " + expansion.problem + ", more than a CD holds");
    else if (!expansion.ok)
        findings.error(manifestPath, key + " needs " + source + ", which does not expand: " + expansion.problem);
    return expansion.ok;
}

} // namespace

bool isLoaderProgram(const std::string& program)
{
    std::string name = dosFileName(program);
    return equalNoCase(name, "kodalo.exe") || equalNoCase(name, "kodalo");
}

void checkLoaderCall(const std::string& menuIni, const std::string& what, const std::string& program,
                     const std::string& tail, Findings& findings)
{
    scannedSection.clear();
    scannedSectionGiven = false;
    ScanSwitches(tail.c_str(), LOADER_SWITCH_BUFFER, takeSwitch);
    if (!scannedSectionGiven) {
        findings.error(menuIni, what + " starts the loader without an -h switch: it installs nothing");
        return;
    }
    std::string loaderDir = dosDirectory(program);
    WriteStringVar("0", loaderDir.c_str());
    std::string manifestPath = joinDos(loaderDir, "kodalo.ini");
    if (!isFile(manifestPath)) {
        findings.error(manifestPath, missingOrNonFile(manifestPath) + ": " + what + " of " + menuIni + " starts the loader beside it");
        return;
    }
    std::string head = "[" + scannedSection + "] ";
    Manifest manifest = readManifest(manifestPath, scannedSection);
    if (manifest.count == 0) {
        findings.error(manifestPath, "has no entries in section [" + scannedSection + "], which " + what + " of " +
                                         menuIni + " names: the loader does nothing");
        return;
    }
    for (int key : manifest.unnamedKeys)
        findings.warning(manifestPath, head + std::to_string(key) + " names no file: the loader skips it");
    std::vector<const ManifestEntry*> sound;
    for (const ManifestEntry& e : manifest.entries)
        if (checkEntry(manifestPath, head, loaderDir, e, findings))
            sound.push_back(&e);

    if (!manifest.exec.empty()) {
        std::string target = splitCommand(manifest.exec).program;
        const ManifestEntry* installer = targetEntry(manifest, target);
        if (!installer)
            findings.error(manifestPath, head + "exec names " + target +
                                             ", which no entry of the section puts into the temporary directory");
        else if (std::find(sound.begin(), sound.end(), installer) != sound.end())
            checkExecTarget(manifestPath, head, loaderDir, *installer, findings);
    } else if (!manifest.shell.empty()) {
        if (!targetEntry(manifest, manifest.shell))
            findings.error(manifestPath, head + "shell names " + manifest.shell +
                                             ", which no entry of the section puts into the temporary directory");
    } else {
        findings.error(manifestPath, head + "has neither exec nor shell: the loader copies its files and starts nothing");
    }
}

} // namespace mv::mvcheck
