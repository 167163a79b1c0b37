/*
 * disc_fuzz.cpp -- opening arbitrary bytes as an ISO 9660 image, in both views (ISO 9660 names and
 * Joliet). Checked: a damaged image is refused with one line naming it and never crashes; an image
 * that opens has only named entries, each found again by its name in any case, and every file reads
 * whole, byte for byte what lies at its extent, and nothing past its end.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzCheck.h"
#include "core/AsciiText.h"
#include "kernel/DiscImage.h"

namespace {

namespace fs = std::filesystem;
using mv::kernel::DiscEntry;
using mv::kernel::DiscImage;

const fs::path& imageFile()
{
    static const fs::path file = fs::temp_directory_path() / ("mv-disc-fuzz-" + std::to_string(getpid()) + ".iso");
    return file;
}

void checkTree(const DiscImage& image, const DiscEntry& dir, const uint8_t* data, size_t size)
{
    for (const DiscEntry& entry : dir.children) {
        FUZZ_CHECK(!entry.name.empty());
        const DiscEntry* found = image.child(dir, mv::core::asciiLower(entry.name));
        FUZZ_CHECK(found && mv::core::equalsNoCase(found->name, entry.name));
        if (entry.directory) {
            checkTree(image, entry, data, size);
            continue;
        }
        FUZZ_CHECK(entry.offset <= size && entry.size <= size - entry.offset);
        std::string bytes(entry.size + 1, '\0');
        FUZZ_CHECK(image.read(entry, 0, bytes.data(), bytes.size()) == static_cast<ssize_t>(entry.size));
        FUZZ_CHECK(bytes.compare(0, entry.size, reinterpret_cast<const char*>(data) + entry.offset, entry.size) == 0);
        char past = 0;
        FUZZ_CHECK(image.read(entry, entry.size, &past, 1) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = ::open(imageFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0 && ::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);
    for (bool joliet : {false, true}) {
        std::string error;
        auto image = DiscImage::open(imageFile(), joliet, error);
        if (!image) {
            FUZZ_CHECK(error.rfind(imageFile().string() + ": ", 0) == 0 && error.find('\n') == std::string::npos);
            continue;
        }
        checkTree(*image, image->root(), data, size);
    }
    ::unlink(imageFile().c_str());
    return 0;
}
