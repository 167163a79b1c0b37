/*
 * ResourceTable.cpp -- the table of a program's compiled-in resources (see ResourceTable.h).
 */
#include "resources/ResourceTable.h"

#include <cctype>
#include <cstring>

namespace mv::resources {
namespace {

// Keeps pointers to the registered entries and looks them up by type and by number or name, in
// registration order, the first match winning. The list is created on first use, so registration
// may run during static initialisation. Entries are not copied and must outlive it.
std::vector<const ResourceEntry*>& table()
{
    static std::vector<const ResourceEntry*> entries;
    return entries;
}

bool sameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // True only if both ended together: "ICON" against "ICONS" compares the terminator with S.
    return *a == *b;
}

} // namespace

void registerResources(const ResourceEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        table().push_back(&entries[i]);
}

const ResourceEntry* findResource(LPCSTR name, uint16_t type)
{
    if (!name)
        return nullptr;
    bool byNumber = IS_INTRESOURCE(name);
    // "#123" names a numeric resource, as in Windows.
    uint16_t number = byNumber ? LOWORD(name) : 0;
    if (!byNumber && name[0] == '#') {
        char* end = nullptr;
        unsigned long value = std::strtoul(name + 1, &end, 10);
        // "#12x" or "#70000" fails here and is looked up as an ordinary name.
        if (end && *end == '\0' && value <= 0xFFFF) {
            byNumber = true;
            number = static_cast<uint16_t>(value);
        }
    }
    for (const ResourceEntry* entry : table()) {
        if (entry->type != type)
            continue;
        // An entry with a name is never found by its id.
        if (byNumber ? (entry->name == nullptr && entry->id == number)
                     : (entry->name != nullptr && sameNameNoCase(entry->name, name)))
            return entry;
    }
    return nullptr;
}

} // namespace mv::resources
