/*
 * ScratchMachine.h -- a throw-away machine for the authoring tools: a fresh default machine in a
 * temporary folder, made the machine of this process, with one host folder or disc image mounted
 * as a CD-ROM drive, so that files of that folder are read exactly as the programs read them (DOS paths,
 * names matched without regard to case, the profile functions). The folder is removed again when
 * the object goes.
 */
#pragma once

#include <filesystem>
#include <string>

namespace mv::mvpack {

class ScratchMachine {
public:
    ScratchMachine() = default;
    ~ScratchMachine();
    ScratchMachine(const ScratchMachine&) = delete;
    ScratchMachine& operator=(const ScratchMachine&) = delete;

    // Makes the machine and mounts hostFolder (or a disc image) as drive letter. False with a
    // one-line reason, a damaged image's included.
    bool open(const std::filesystem::path& hostFolder, char letter, std::string& error);

private:
    std::filesystem::path folder_;
};

} // namespace mv::mvpack
