/*
 * ResourceApi.cpp -- FindResource, LoadResource, LockResource, FreeResource and SizeofResource over
 * the compiled-in resource table.
 *
 * A program has one module, so the instance handle only has to be non-null for the program's own
 * resources. HRSRC and the HGLOBAL of a loaded resource are both handles onto the same table entry;
 * the data is constant and is never copied.
 */
#include <windows.h>

#include "core/HandleTable.h"
#include "resources/ResourceTable.h"

namespace mv::resources {
namespace {

struct LoadedResource {
    const ResourceEntry* entry;
};

core::HandleTable<LoadedResource>& handles()
{
    static core::HandleTable<LoadedResource> table(core::handle_range::ResourceFirst, core::handle_range::ResourceLast);
    return table;
}

// Resource handles are made once per entry and kept: Windows programs may find the same resource
// many times and free it each time.
uint16_t handleOf(const ResourceEntry* entry)
{
    uint16_t found = 0;
    handles().forEach([&](uint16_t handle, const LoadedResource& r) {
        if (r.entry == entry)
            found = handle;
    });
    return found ? found : handles().add(std::make_shared<LoadedResource>(LoadedResource{entry}));
}

const ResourceEntry* entryOf(uintptr_t handle)
{
    LoadedResource* r = handles().get(handle);
    return r ? r->entry : nullptr;
}

uint16_t typeNumber(LPCSTR type) { return IS_INTRESOURCE(type) ? LOWORD(type) : 0; }

} // namespace
} // namespace mv::resources

using namespace mv;

HRSRC WINAPI FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType)
{
    const resources::ResourceEntry* entry = resources::findResource(lpName, resources::typeNumber(lpType));
    return entry ? core::toHandle<HRSRC>(resources::handleOf(entry)) : nullptr;
}

HGLOBAL WINAPI LoadResource(HINSTANCE hInstance, HRSRC hResInfo)
{
    return resources::entryOf(core::fromHandle(hResInfo)) ? reinterpret_cast<HGLOBAL>(hResInfo) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL hResData)
{
    const resources::ResourceEntry* entry = resources::entryOf(core::fromHandle(hResData));
    return entry ? const_cast<void*>(entry->data) : nullptr;
}

BOOL WINAPI FreeResource(HGLOBAL hResData) { return resources::entryOf(core::fromHandle(hResData)) != nullptr; }

DWORD WINAPI SizeofResource(HINSTANCE hInstance, HRSRC hResInfo)
{
    const resources::ResourceEntry* entry = resources::entryOf(core::fromHandle(hResInfo));
    return entry ? static_cast<DWORD>(entry->size) : 0;
}
