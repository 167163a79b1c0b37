/*
 * ImageDrives.h -- the disc image behind each image drive of the machine, opened once per process.
 *
 * Which names a disc shows depends on the Windows reading it: Windows 3.1 and NT 3.x know only the
 * ISO 9660 names, Windows 95 and NT 4 read the Joliet names where the disc has them. mvrun opens
 * every image drive before it starts a program, so that a damaged image is one clear error there;
 * a program that meets one anyway finds the drive without a disc.
 */
#pragma once

#include <string>

#include "kernel/DiscImage.h"
#include "kernel/Machine.h"

namespace mv::kernel {

// Whether a Windows of this version reads Joliet names.
bool readsJoliet(WindowsVersion version);

// The opened image of an image drive of the current machine; null when the drive is no image drive
// or its image cannot be read (error then holds why, naming the image).
const DiscImage* discImageOf(const Drive& drive, std::string* error = nullptr);

} // namespace mv::kernel
