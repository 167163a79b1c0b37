/*
 * DosPathText.h -- a DOS path as a program spelt it, taken apart and put together as text, without
 * looking at any drive: its drive, directory, file name and extension, and a name joined onto it.
 * The full form against the machine's drives is DosPath.h's business.
 *
 * Only the backslash separates components; the colon of a drive ends the drive part, so "E:README"
 * has the file name README in the current directory of E:.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace mv::kernel {

class DosPathText {
public:
    DosPathText() = default;
    DosPathText(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }

    // "X:" in front (a letter and a colon).
    bool hasDrive() const;
    // The drive letter in upper case; '\0' without a drive.
    char driveLetter() const;
    // A drive or a leading backslash: the path does not start at the current directory.
    bool isAnchored() const;
    // Everything up to and including the last backslash; "" when there is none.
    std::string directory() const;
    // The last component: after the last backslash or the drive's colon.
    std::string fileName() const;
    // The file name's extension, without the dot; "" when it has none.
    std::string extension() const;
    // The path without the file name's extension and its dot.
    std::string withoutExtension() const;
    // name below this path: one backslash between, none added after a backslash or a drive's
    // colon; an empty path gives name as it stands.
    DosPathText joined(std::string_view name) const;

private:
    size_t fileNameStart() const;
    std::string text_;
};

} // namespace mv::kernel
