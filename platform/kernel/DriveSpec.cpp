/*
 * DriveSpec.cpp -- the text form of one drive of the machine: TYPE[:DEVICE-TYPE]:HOST-PATH.
 *
 * TYPE is cdrom, fixed, removable, network or none. DEVICE-TYPE is the DOS device type (0-9) that
 * Get Device Parameters reports; it defaults to 7 (1.44 MB diskette) for removable drives and to 5
 * (fixed disk) otherwise. The host path is the rest of the text, so it may itself hold colons. A
 * CD-ROM drive's host path may name an ISO 9660 image file instead of a folder.
 */
#include "core/AsciiText.h"
#include "kernel/MachineFormat.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

constexpr int FixedDiskDeviceType = 5;        // DOS device type of a hard disk
constexpr int DisketteDeviceType = 7;         // DOS device type of a 1.44 MB 3.5-inch drive
constexpr int HighestDeviceType = 9;          // DOS knows device types 0 to 9

struct KindName {
    const char* name;
    DriveKind kind;
};
constexpr KindName kindNames[] = {
    {"removable", DriveKind::Removable},
    {"fixed", DriveKind::Fixed},
    {"network", DriveKind::Network},
    {"cdrom", DriveKind::Cdrom},
};

} // namespace

std::optional<Drive> parseDriveSpec(char letter, const std::string& text, const fs::path& base, std::string& error)
{
    Drive drive;
    drive.letter = core::asciiUpper(letter);
    if (drive.letter < 'A' || drive.letter > 'Z') {
        error = std::string("'") + letter + "' is not a drive letter";
        return std::nullopt;
    }
    std::string_view spec = core::trimBlanks(text);
    size_t colon = spec.find(':');
    std::string type = core::asciiLower(spec.substr(0, colon));
    if (type == "none") {
        drive.host.clear();
        return drive;
    }
    bool known = false;
    for (const auto& entry : kindNames)
        if (type == entry.name) {
            drive.kind = entry.kind;
            known = true;
        }
    if (!known) {
        error = "drive " + std::string(1, drive.letter) + ": unknown drive type '" + type + "'";
        return std::nullopt;
    }
    drive.deviceType = drive.kind == DriveKind::Removable ? DisketteDeviceType : FixedDiskDeviceType;
    if (colon == std::string_view::npos) {
        error = "drive " + std::string(1, drive.letter) + ": no host folder (TYPE[:DEVICE-TYPE]:HOST-PATH)";
        return std::nullopt;
    }
    std::string_view rest = spec.substr(colon + 1);
    size_t next = rest.find(':');
    if (next != std::string_view::npos && next > 0 && next <= 2 &&
        rest.substr(0, next).find_first_not_of("0123456789") == std::string_view::npos) {
        int deviceType = std::stoi(std::string(rest.substr(0, next)));
        if (deviceType > HighestDeviceType) {
            error = "drive " + std::string(1, drive.letter) + ": device type " + std::to_string(deviceType) +
                    " is not 0-9";
            return std::nullopt;
        }
        drive.deviceType = deviceType;
        rest = rest.substr(next + 1);
    }
    if (rest.empty()) {
        error = "drive " + std::string(1, drive.letter) + ": no host folder";
        return std::nullopt;
    }
    fs::path host(std::string{rest});
    drive.host = (host.is_absolute() ? host : base / host).lexically_normal();
    // A trailing separator would make the drive's root compare unequal to the folder itself.
    if (drive.host.has_relative_path() && drive.host.filename().empty())
        drive.host = drive.host.parent_path();
    std::error_code ec;
    drive.image = fs::is_regular_file(drive.host, ec);
    if (drive.image && drive.kind != DriveKind::Cdrom) {
        error = "drive " + std::string(1, drive.letter) + ": only a CD-ROM drive can be a disc image";
        return std::nullopt;
    }
    return drive;
}

std::string formatDriveSpec(const Drive& drive)
{
    std::string type = "fixed";
    for (const auto& entry : kindNames)
        if (entry.kind == drive.kind)
            type = entry.name;
    return type + ":" + std::to_string(drive.deviceType) + ":" + drive.host.string();
}

} // namespace mv::kernel
