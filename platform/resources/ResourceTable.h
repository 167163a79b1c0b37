/*
 * ResourceTable.h -- how a program's compiled-in resources are found. Their layout, which the
 * resource compiler's output fills in, is public (mvresources.h).
 */
#pragma once

#include <mvresources.h>

namespace mv::resources {

// The entry of a resource named by MAKEINTRESOURCE(id) or by text (any case); null when missing.
const ResourceEntry* findResource(LPCSTR name, uint16_t type);

} // namespace mv::resources
