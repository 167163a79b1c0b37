/*
 * RcFuzz.cpp -- the resource-script lexer and parser on arbitrary script text. Every input either
 * parses or is refused with a CompileError; anything else (another exception, a crash, a hang) is a
 * fault.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CompileError.h"
#include "Lexer.h"
#include "Parser.h"

namespace {

// The script file of the runs, in a folder of its own, so that relative file names in the script
// (bitmaps, #include) are looked up beside it and find nothing.
const std::string& scriptPath()
{
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "mvrcfuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        static std::string remove = folder;
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(remove, ignored); });
        return folder + "/script.rc";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        mv::rc::tokenize(text, "fuzz.rc");
    } catch (const mv::rc::CompileError&) {
    }
    {
        std::ofstream out(scriptPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    try {
        mv::rc::parseScript(scriptPath());
    } catch (const mv::rc::CompileError&) {
    }
    return 0;
}
