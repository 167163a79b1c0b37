/*
 * PreviewCases.h -- the cases of an author's preview, read from the CD's mvsetup.ini: one column
 * per Windows version setup tells apart, one row per kind of user language that leads somewhere
 * different (each language directory the disc lists, languages that fall back to the default, a
 * language the disc does not map, the override when there is one, and a Chinese-language shell
 * when the disc has a chs directory).
 */
#pragma once

#include <string>
#include <vector>

namespace mv::mvcheck {

struct WindowsColumn {
    std::string key;       // "31", "95", "nt4": setup's key, also a version mvrun understands
    std::string label;     // "Windows 3.1"
};

struct LanguageRow {
    std::string label;          // "deu", "other languages"
    std::string detail;         // "Windows language deu, des or dea"
    std::string languageCode;   // WIN.INI [intl] sLanguage of the case's machine
    bool chineseShell = false;  // a RichWin window on the desktop, country code 1
};

struct CaseMatrix {
    std::vector<WindowsColumn> columns;
    std::vector<LanguageRow> rows;
};

// Reads root\mvsetup.ini of the mounted CD (root "E:\"). The matrix always has the three columns;
// a disc that is not a CD (location other than cdrom) has one row, since setup reads no language.
CaseMatrix previewMatrix(const std::string& root);

} // namespace mv::mvcheck
