/*
 * ImageDrives.cpp -- see ImageDrives.h. Images stay open for the life of the process, so the
 * entries that resolved paths point at stay valid; a failed open is remembered too, so that a
 * damaged image is reported once and not parsed again at every file call.
 */
#include "kernel/ImageDrives.h"

#include <map>
#include <memory>
#include <mutex>

namespace mv::kernel {

namespace {

struct Opened {
    std::unique_ptr<DiscImage> image;
    std::string error;
};

} // namespace

bool readsJoliet(WindowsVersion version)
{
    // Windows 95 reports itself as 3.95; NT 4 as 4.0.
    return version.major * 100 + version.minor >= 395;
}

const DiscImage* discImageOf(const Drive& drive, std::string* error)
{
    if (!drive.image)
        return nullptr;
    static std::mutex lock;
    static std::map<std::pair<std::string, bool>, Opened> images;
    bool joliet = readsJoliet(Machine::current().windowsVersion());
    std::lock_guard guard(lock);
    auto [it, added] = images.try_emplace({drive.host.string(), joliet});
    Opened& opened = it->second;
    if (added)
        opened.image = DiscImage::open(drive.host, joliet, opened.error);
    if (error)
        *error = opened.error;
    return opened.image.get();
}

} // namespace mv::kernel
