/*
 * mvresources.h -- the layout of a program's compiled-in resources, as the resource compiler
 * (tools/rc) emits them: constant data that the generated source registers before main() runs.
 * FindResource, LoadString, LoadBitmap, LoadIcon, LoadCursor and the dialog functions look them up.
 *
 * What `data` holds, by type:
 *   RT_BITMAP  the DIB exactly as stored in the .bmp file, without its 14-byte file header
 *   RT_ICON    the whole .ico file;  RT_CURSOR the whole .cur file
 *   RT_STRING  the text of one string (id = string id), without terminator
 *   RT_DIALOG  a DialogTemplate (size 0)
 */
#ifndef MV_RESOURCES_H
#define MV_RESOURCES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows.h"

namespace mv::resources {

struct DialogControl {
    std::string className;   // "BUTTON", "STATIC", or a registered class such as "QTRgauge"
    std::string text;        // caption; for an icon control the icon's name or "#id"
    int id = 0;
    DWORD style = 0;         // full style, WS_CHILD and WS_VISIBLE included where the script gives them
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
};

struct DialogTemplate {
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    std::string caption;
    std::string fontFace;   // empty without DS_SETFONT
    int fontPoints = 0;
    std::vector<DialogControl> controls;
};

struct ResourceEntry {
    uint16_t type;           // RT_ number
    uint16_t id;             // numeric name; 0 when the resource has a text name
    const char* name;        // text name (upper case) or null
    const void* data;
    size_t size;
};

// Called by the code tools/rc generates; entries must stay valid for the life of the program.
void registerResources(const ResourceEntry* entries, size_t count);

} // namespace mv::resources

#endif
