/*
 * LoaderCheck.cpp -- see LoaderCheck.h. The switches go through the support library's ScanSwitches,
 * which stores the v variables itself, and the manifest through readManifest, so both read exactly
 * as in the loader.
 */
#include "LoaderCheck.h"

#include <mvcommon.h>

#include "CdFiles.h"
#include "ManifestSources.h"
#include "PackedStream.h"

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

bool namesTarget(const Manifest& manifest, const std::string& target)
{
    for (const ManifestEntry& e : manifest.entries)
        if (equalNoCase(e.name, target) ||
            (dosFileName(target).find('.') == std::string::npos && equalNoCase(e.name, target + ".EXE")))
            return true;
    return false;
}

void checkEntry(const std::string& manifestPath, const std::string& head, const std::string& loaderDir,
                const ManifestEntry& e, Findings& findings)
{
    std::string key = head + std::to_string(e.key);
    if (e.name.size() > LongestEntryName) {
        findings.error(manifestPath, key + " names a file of more than 255 characters, which the loader skips");
        return;
    }
    if (e.name.back() == ' ' || e.name.back() == '\t')
        findings.warning(manifestPath, key + " names '" + e.name + "', whose trailing blank is part of the name");
    std::string source = sourceDosPath(loaderDir, e);
    if (!isFile(source)) {
        findings.error(manifestPath, key + " needs " + source + ", " + whyNoFile(source));
        return;
    }
    if (!e.compressed)
        return;
    FILE* packed = openCdFile(source);
    if (!packed) {
        findings.error(manifestPath, key + " needs " + source + ", which cannot be read");
        return;
    }
    // Only the stream's size and soundness matter here: the expansion is counted, not kept.
    Expansion expansion = expandFile(packed, DiscCapacity, [](std::string_view, std::string&) { return true; });
    std::fclose(packed);
    if (expansion.pastLimit)
        findings.error(manifestPath, key + " needs " + source + ", which " + expansion.problem + ", more than a CD holds");
    else if (!expansion.ok)
        findings.error(manifestPath, key + " needs " + source + ", which does not expand: " + expansion.problem);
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
    for (const ManifestEntry& e : manifest.entries)
        checkEntry(manifestPath, head, loaderDir, e, findings);

    if (!manifest.exec.empty()) {
        std::string target = splitCommand(manifest.exec).program;
        if (!namesTarget(manifest, target))
            findings.error(manifestPath, head + "exec names " + target +
                                             ", which no entry of the section puts into the temporary directory");
    } else if (!manifest.shell.empty()) {
        if (!namesTarget(manifest, manifest.shell))
            findings.error(manifestPath, head + "shell names " + manifest.shell +
                                             ", which no entry of the section puts into the temporary directory");
    } else {
        findings.error(manifestPath, head + "has neither exec nor shell: the loader copies its files and starts nothing");
    }
}

} // namespace mv::mvcheck
