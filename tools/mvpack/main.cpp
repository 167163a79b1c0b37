/*
 * main.cpp -- mvpack, the CD author's packer:
 *
 *   mvpack FILE...                     packs each FILE beside it under the loader's name rule and
 *                                      prints "FILE -> PACKED (SIZE -> SIZE bytes)" for each
 *   mvpack -o OUT FILE                 packs one FILE into OUT
 *   mvpack --check PACKED ORIGINAL     tells whether PACKED expands to ORIGINAL
 *   mvpack --list MANIFEST SECTION     prints the source files a manifest section needs
 *
 * Exit status: 0 done, 1 a host error (or, for --check, a packed file that does not expand to the
 * original), 2 a user mistake (one line on stderr).
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "ManifestSources.h"
#include "PackedName.h"
#include "PackedStream.h"
#include "Packer.h"
#include "ScratchMachine.h"
#include "ToolInfo.h"
#include "core/AsciiText.h"

namespace {

namespace fs = std::filesystem;
using namespace mv::mvpack;

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;

const char* const Help =
    "Usage: mvpack FILE...\n"
    "  or:  mvpack -o OUT FILE\n"
    "  or:  mvpack --check PACKED ORIGINAL\n"
    "  or:  mvpack --list MANIFEST SECTION\n"
    "Pack files as the loader expects them: each FILE beside itself under the loader's name rule\n"
    "(SETUP.EXE -> SETUP.EXZ, a zlib stream), printing FILE -> PACKED (SIZE -> SIZE bytes).\n"
    "\n"
    "  -o OUT                  pack the one FILE into OUT\n"
    "      --check PACKED ORIGINAL   tell whether PACKED expands to ORIGINAL\n"
    "      --list MANIFEST SECTION   print the source files a KODALO.INI section needs\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "Exit status: 0 done, 1 a host error (or, for --check, a packed file that does not expand to\n"
    "the original), 2 a mistake of the user.\n";

int usage(const std::string& reason) { return mv::tools::reportUsageMistake("mvpack", reason); }

int failed(const std::string& reason)
{
    std::cerr << "mvpack: " << reason << "\n";
    return ExitFailed;
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Packs every input beside itself. All names are checked before anything is written, so a
// mistake in the list leaves every file as it was.
int packAll(const std::vector<std::string>& inputs, const std::string& output)
{
    if (!output.empty() && inputs.size() != 1)
        return usage("-o takes exactly one FILE");
    std::vector<std::pair<fs::path, fs::path>> jobs;
    std::set<std::string> outputs;
    for (const std::string& input : inputs) {
        fs::path target;
        if (!output.empty()) {
            target = output;
        } else if (auto packed = packedName(input)) {
            target = *packed;
        } else {
            return usage("'" + input + "' already ends in z: its packed name would be itself");
        }
        if (sameFile(input, target))
            return usage("'" + input + "' would be packed onto itself");
        // The CD answers names without regard to case, so two outputs that differ only in case clash.
        std::string key = mv::core::asciiLower(fs::absolute(target).lexically_normal().string());
        if (!outputs.insert(key).second)
            return usage("two files would be packed into " + target.string());
        jobs.emplace_back(input, target);
    }
    int status = ExitOk;
    for (const auto& [input, target] : jobs) {
        std::string error;
        if (!packFile(input, target, error)) {
            status = failed(error);
            continue;
        }
        std::error_code ec;
        std::cout << input.string() << " -> " << target.string() << " (" << fs::file_size(input, ec) << " -> "
                  << fs::file_size(target, ec) << " bytes)\n";
    }
    return status;
}

// Expands PACKED piece by piece against ORIGINAL read alongside, so that neither is ever held whole
// and a stream that goes on and on stops one piece past the original's end.
int check(const std::string& packedPath, const std::string& originalPath)
{
    std::string error;
    auto packedSize = regularFileSize(packedPath, error);
    auto originalSizeKnown = packedSize ? regularFileSize(originalPath, error) : std::nullopt;
    if (!originalSizeKnown)
        return failed(error);
    uint64_t originalSize = *originalSizeKnown;
    std::ifstream original(originalPath, std::ios::binary);
    std::string expected;
    uint64_t compared = 0;
    std::optional<uint64_t> firstDifference;
    Expansion expansion = expandFile(packedPath, originalSize, [&](std::string_view piece, std::string&) {
        expected.assign(piece.size(), '\0');
        original.read(expected.data(), static_cast<std::streamsize>(piece.size()));
        auto [mine, theirs] = std::mismatch(piece.begin(), piece.end(), expected.begin());
        if (mine != piece.end() && !firstDifference)
            firstDifference = compared + static_cast<uint64_t>(mine - piece.begin());
        compared += piece.size();
        return true;
    });
    if (expansion.pastLimit)
        return failed(packedPath + " expands to more than the " + std::to_string(originalSize) + " bytes of " + originalPath);
    if (!expansion.ok)
        return failed(packedPath + ": " + expansion.problem);
    if (expansion.size != originalSize)
        return failed(packedPath + " expands to " + std::to_string(expansion.size) + " bytes, " + originalPath + " has " +
                      std::to_string(originalSize));
    if (firstDifference)
        return failed(packedPath + " differs from " + originalPath + " at byte " + std::to_string(*firstDifference));
    std::cout << packedPath << " expands to " << originalPath << " (" << originalSize << " bytes)\n";
    return ExitOk;
}

int list(const std::string& manifestPath, const std::string& section)
{
    std::error_code ec;
    if (!fs::is_regular_file(manifestPath, ec))
        return failed("cannot read " + manifestPath);
    fs::path absolute = fs::absolute(manifestPath, ec);
    ScratchMachine machine;
    std::string error;
    if (!machine.open(absolute.parent_path(), 'E', error))
        return failed(error);
    Manifest manifest = readManifest("E:\\" + absolute.filename().string(), section);
    if (manifest.count == 0)
        return usage(manifestPath + " has no entries in section [" + section + "]");
    for (const ManifestEntry& entry : manifest.entries) {
        if (entry.name.size() > LongestEntryName)
            std::cerr << "mvpack: entry " << entry.key << " of [" << section
                      << "] has a name longer than 255 characters, which the loader skips\n";
        else
            std::cout << entry.source << "\n";
    }
    return ExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    if (mv::tools::answerStandardOption(argc, argv, "mvpack", Help))
        return ExitOk;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("no FILE given");
    const std::string& first = args[0];
    if (first == "--check")
        return args.size() == 3 ? check(args[1], args[2]) : usage("--check takes PACKED and ORIGINAL");
    if (first == "--list")
        return args.size() == 3 ? list(args[1], args[2]) : usage("--list takes MANIFEST and SECTION");

    std::string output;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size())
                return usage("-o needs a file name");
            if (!output.empty())
                return usage("-o given twice");
            output = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-' && args[i] != "--") {
            return usage("unknown option '" + args[i] + "'");
        } else if (args[i] == "--") {
            inputs.insert(inputs.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else {
            inputs.push_back(args[i]);
        }
    }
    if (inputs.empty())
        return usage("no FILE given");
    return packAll(inputs, output);
}
