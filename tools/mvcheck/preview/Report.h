/*
 * Report.h -- the preview's report: static pages that need no script and no file outside OUT, so
 * that the folder can be opened from a disc or sent as a whole.
 *
 *   OUT/index.html     the matrix (Windows version x language): each cell the menu's thumbnail and
 *                      the menu program setup starts, or the beeps of a setup that refuses; the
 *                      checker's findings; a summary
 *   OUT/menuN.html     one page per menu reached: its snapshot, each button highlighted with its
 *                      command and what a click on it does with the product not installed and
 *                      installed (the dialog it brings, the refusal texts, the launches recorded),
 *                      the loader's result with the files it put into TEMP, and the trace of
 *                      every session as a timeline
 *   OUT/menuN/         that page's pictures (PNG)
 *   OUT/style.css
 */
#pragma once

#include <filesystem>
#include <string>

#include "PreviewResults.h"

namespace mv::mvcheck {

// The file that marks a folder as a preview report, so that a later preview may replace it.
inline constexpr const char* ReportMarker = ".mvpreview";

bool writeReport(const std::filesystem::path& out, const PreviewResults& results, std::string& error);

} // namespace mv::mvcheck
