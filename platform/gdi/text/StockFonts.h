/*
 * StockFonts.h -- the fonts that GetStockObject hands out (SYSTEM_FONT, ANSI_VAR_FONT, ...), made on
 * first use by the font code.
 */
#pragma once

#include <windows.h>

namespace mv::gdi {

// The stock font of a GetStockObject index (OEM_FIXED_FONT to SYSTEM_FIXED_FONT); null for others.
HGDIOBJ stockFont(int index);

} // namespace mv::gdi
