/*
 * Icon.cpp -- icons: LoadIcon (the system icons IDI_*, drawn here, and icon resources, whose data
 * is the whole .ico file), DrawIcon and DestroyIcon.
 *
 * From an .ico file the 32 x 32 image of 4 or 8 bits per pixel is taken (another 32 x 32 one, or
 * the first image, when there is none), decoded with its AND mask: mask bit 1 leaves the screen,
 * mask bit 0 shows the image's colour. Every size and offset of the file is checked before use.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <windows.h>

#include "core/HandleTable.h"
#include "gdi/DeviceContext.h"
#include "resources/IconFile.h"
#include "resources/ResourceTable.h"
#include "user/Dialog.h"

namespace mv::user {
namespace {

struct Icon {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;   // row 0 at the top
    std::vector<bool> shown;         // false where the AND mask leaves the screen
    bool system = false;
};

core::HandleTable<Icon>& icons()
{
    static core::HandleTable<Icon> table(core::handle_range::IconFirst, core::handle_range::IconLast);
    return table;
}

// An icon resource holds the whole .ico file.
bool decodeIco(const uint8_t* data, size_t size, Icon& icon)
{
    constexpr int kLargestIcon = 256;
    auto image = resources::decodeIconFile(data, size, resources::IconFileKind::Icon, kLargestIcon);
    if (!image)
        return false;
    icon.width = image->width;
    icon.height = image->height;
    icon.colours = std::move(image->colours);
    icon.shown = std::move(image->shown);
    return true;
}

// The system icons, drawn on a 32 x 32 grid in the Windows 3.1 manner.
Icon systemIcon(uintptr_t id)
{
    Icon icon;
    icon.width = icon.height = 32;
    icon.system = true;
    icon.colours.assign(32 * 32, RGB(255, 255, 255));
    icon.shown.assign(32 * 32, false);
    auto put = [&](int x, int y, COLORREF c) {
        if (x >= 0 && x < 32 && y >= 0 && y < 32) {
            icon.colours[static_cast<size_t>(y) * 32 + x] = c;
            icon.shown[static_cast<size_t>(y) * 32 + x] = true;
        }
    };
    auto disc = [&](COLORREF fill) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                int dx = 2 * x - 31, dy = 2 * y - 31, d = dx * dx + dy * dy;
                if (d <= 29 * 29)
                    put(x, y, d >= 27 * 27 ? RGB(0, 0, 0) : fill);
            }
    };
    auto bar = [&](int l, int t, int r, int b, COLORREF c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                put(x, y, c);
    };
    switch (id) {
    case 32513:   // IDI_HAND: a red disc with a white cross
        disc(RGB(255, 0, 0));
        for (int i = 9; i < 23; ++i) {
            bar(i, i, i + 2, i + 2, RGB(255, 255, 255));
            bar(31 - i - 1, i, 31 - i + 1, i + 2, RGB(255, 255, 255));
        }
        break;
    case 32514:   // IDI_QUESTION: a white disc with a blue question mark
        disc(RGB(255, 255, 255));
        bar(11, 7, 21, 10, RGB(0, 0, 255));
        bar(18, 10, 21, 16, RGB(0, 0, 255));
        bar(14, 15, 20, 18, RGB(0, 0, 255));
        bar(14, 18, 17, 21, RGB(0, 0, 255));
        bar(14, 23, 17, 26, RGB(0, 0, 255));
        break;
    case 32515:   // IDI_EXCLAMATION: a yellow disc with a black exclamation mark
        disc(RGB(255, 255, 0));
        bar(14, 6, 18, 20, RGB(0, 0, 0));
        bar(14, 22, 18, 26, RGB(0, 0, 0));
        break;
    case 32516:   // IDI_ASTERISK: a white disc with a blue "i"
        disc(RGB(255, 255, 255));
        bar(14, 6, 18, 10, RGB(0, 0, 255));
        bar(14, 12, 18, 26, RGB(0, 0, 255));
        break;
    default:      // IDI_APPLICATION: a window with a navy title bar
        bar(2, 4, 30, 28, RGB(0, 0, 0));
        bar(3, 5, 29, 27, RGB(255, 255, 255));
        bar(3, 5, 29, 9, RGB(0, 0, 128));
        break;
    }
    return icon;
}

HICON addIcon(Icon icon)
{
    return core::toHandle<HICON>(icons().add(std::make_shared<Icon>(std::move(icon))));
}

// Icons loaded from resources, so that loading one twice gives the same handle, as in Windows.
std::map<const void*, HICON>& loadedIcons()
{
    static std::map<const void*, HICON> loaded;
    return loaded;
}

} // namespace

HICON loadIconByName(HINSTANCE instance, const char* name)
{
    if (!name || !*name)
        return nullptr;
    // "#123" or "123" names icon number 123; anything that is not a whole number in range is a name.
    const char* digits = name[0] == '#' ? name + 1 : name;
    char* end = nullptr;
    errno = 0;
    unsigned long number = std::strtoul(digits, &end, 10);
    if (digits[0] >= '0' && digits[0] <= '9' && *end == '\0' && errno == 0 && number <= 0xFFFF)
        return LoadIcon(instance, MAKEINTRESOURCE(number));
    return LoadIcon(instance, name);
}

} // namespace mv::user

using namespace mv::user;

HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    if (!instance) {
        if (!IS_INTRESOURCE(name))
            return nullptr;
        uintptr_t id = reinterpret_cast<uintptr_t>(name);
        if (id < 32512 || id > 32516)
            return nullptr;
        // One shared handle per system icon, as Windows gives.
        static HICON made[5] = {};
        HICON& slot = made[id - 32512];
        if (!slot || !icons().get(mv::core::fromHandle(slot)))
            slot = addIcon(systemIcon(id));
        return slot;
    }
    const mv::resources::ResourceEntry* entry =
        mv::resources::findResource(name, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(RT_ICON)));
    if (!entry || !entry->data)
        return nullptr;
    auto& loaded = loadedIcons();
    if (auto it = loaded.find(entry->data); it != loaded.end() && icons().get(mv::core::fromHandle(it->second)))
        return it->second;
    Icon icon;
    if (!decodeIco(static_cast<const uint8_t*>(entry->data), entry->size, icon))
        return nullptr;
    HICON made = addIcon(std::move(icon));
    loaded[entry->data] = made;
    return made;
}

BOOL WINAPI DestroyIcon(HICON hicon)
{
    Icon* icon = icons().get(mv::core::fromHandle(hicon));
    if (!icon || icon->system)
        return icon != nullptr;
    icons().remove(mv::core::fromHandle(hicon));
    for (auto it = loadedIcons().begin(); it != loadedIcons().end(); ++it)
        if (it->second == hicon) {
            loadedIcons().erase(it);
            break;
        }
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON hicon)
{
    Icon* icon = icons().get(mv::core::fromHandle(hicon));
    mv::gdi::DeviceContext* dc = mv::gdi::lookupDC(hdc);
    if (!icon || !dc || !dc->surface)
        return FALSE;
    for (int row = 0; row < icon->height; ++row)
        for (int col = 0; col < icon->width; ++col) {
            size_t at = static_cast<size_t>(row) * icon->width + col;
            if (!icon->shown[at])
                continue;
            int sx = dc->origin.x + x + col, sy = dc->origin.y + y + row;
            if (dc->drawable().contains(sx, sy))
                dc->surface->set(sx, sy, dc->toPixel(icon->colours[at]));
        }
    return TRUE;
}
