/*
 * Xorriso.h -- writing an ISO 9660 image of a folder with Debian's xorriso: ISO level 1 names for
 * Windows 3.1's CD-ROM extension, Joliet for later Windows, Rock Ridge for Linux (which keeps the
 * autorun script executable), the files' own dates, and extra files grafted onto the root.
 *
 * The image is written under a temporary name beside the target and renamed into place only when
 * xorriso succeeded and the image reads back as a whole disc, so a failed run leaves no image.
 */
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mv::mvdisc {

struct ImageRequest {
    std::filesystem::path folder;
    std::filesystem::path image;
    std::string label;
    // Files put on the disc beside the folder's: the name at the disc's root, the host file.
    std::vector<std::pair<std::string, std::filesystem::path>> extras;
};

// False with the reason (xorriso's own last words included) when no image was written.
bool writeImage(const ImageRequest& request, std::string& error);

} // namespace mv::mvdisc
