/*
 * PrefixSettings.h -- what the Wine prefix takes over from the machine besides its drives, as
 * registry sections that Wine's regedit imports: the Windows version that Wine reports, the type of
 * each drive (a CD stays a CD-ROM drive), window frames drawn by Wine as ours are drawn by our
 * platform, and TEMP and TMP of the machine's environment, so that an
 * installer that the loader started finds the files it expanded for it.
 */
#pragma once

#include <string>

namespace mv::mvwine {

std::string prefixSettingsSections();

} // namespace mv::mvwine
