/*
 * PreviewCases.cpp -- see PreviewCases.h.
 */
#include "PreviewCases.h"

#include <algorithm>

#include <mvcommon.h>

#include "CdFiles.h"

namespace mv::mvcheck {

namespace {

// Windows language codes tried, in this order, for a user whose language the disc does not map.
constexpr const char* otherLanguages[] = {"fra", "ita", "esn", "nld", "sve", "ptg", "dan", "fin"};

// The directory a Chinese-language shell switches setup to.
constexpr const char* ChineseDirectory = "chs";

// Joins the codes for reading: one code stands alone, two give "deu or des", three give "deu, des
// or dea". An empty list gives an empty text.
std::string spoken(const std::vector<std::string>& codes)
{
    std::string text;
    for (size_t i = 0; i < codes.size(); ++i)
        text += (i == 0 ? "" : i + 1 == codes.size() ? " or " : ", ") + codes[i];
    return text;
}

// Looks up the keys 1 to Count of [Languages] in numeric order. A number without a value is
// skipped, so the result can be shorter than Count.
std::vector<std::string> listedLanguages(const std::string& ini)
{
    std::vector<std::string> listed;
    long count = DecimalPrefix(profileValue(ini, "Languages", "Count").c_str(), 1000);   // more than any disc lists
    for (long i = 1; i <= count; ++i) {
        std::string name = profileValue(ini, "Languages", std::to_string(i));
        if (!name.empty())
            listed.push_back(name);
    }
    return listed;
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return equalNoCase(n, name); });
}

// Appends one row per kind of outcome. Mapped directories come first, then codes mapped to an
// unlisted directory, then one unmapped language.
void languageRows(const std::string& ini, std::vector<LanguageRow>& rows)
{
    // An override makes the Windows language irrelevant, so its single row replaces all the others
    // and the map is not read.
    std::string override = profileValue(ini, "Languages", "override");
    if (!override.empty()) {
        rows.push_back({"every language", "[Languages] override " + override + " replaces the Windows language",
                        override, false});
        return;
    }
    std::vector<std::string> directories = listedLanguages(ini);
    std::vector<std::string> mapKeys = sectionKeys(ini, "Language_Map");
    for (const std::string& dir : directories) {
        std::vector<std::string> codes;
        for (const std::string& code : mapKeys)
            if (equalNoCase(profileValue(ini, "Language_Map", code), dir))
                codes.push_back(code);
        // All codes of a directory lead to the same place, so the first one stands for them on the
        // machine. With deu=deu and des=deu the row "deu" runs as deu. A listed directory that no
        // code maps to gets no row.
        if (!codes.empty())
            rows.push_back({dir, "Windows language " + spoken(codes), codes.front(), false});
    }
    for (const std::string& code : mapKeys) {
        std::string dir = profileValue(ini, "Language_Map", code);
        if (!dir.empty() && !listed(directories, dir))
            rows.push_back({code, "Windows language " + code + ", mapped to " + dir + ", which [Languages] does not list",
                            code, false});
    }
    // The first code without a map entry is enough, as one row covers all unmapped languages. If
    // the disc maps all eight codes, no such row appears.
    for (const char* code : otherLanguages) {
        if (profileValue(ini, "Language_Map", code).empty()) {
            rows.push_back({"other languages", "a Windows language without a [Language_Map] entry, such as " +
                                                   std::string(code), code, false});
            break;
        }
    }
}

} // namespace

// The order of columns and rows matters: the report pairs its cells with the cases by position,
// row by row.
CaseMatrix previewMatrix(const std::string& root)
{
    CaseMatrix matrix;
    matrix.columns = {{"31", "Windows 3.1"}, {"95", "Windows 95"}, {"nt4", "Windows NT 4"}};
    std::string ini = joinDos(root, "mvsetup.ini");
    if (!equalNoCase(profileValue(ini, "Setup", "location", "cdrom"), "cdrom")) {
        matrix.rows.push_back({"every language", "setup reads no language from a disc that is not a CD", "enu", false});
        return matrix;
    }
    languageRows(ini, matrix.rows);
    if (listed(listedLanguages(ini), ChineseDirectory)) {
        // Borrowing the first row's language leaves the shell as the one setting that differs from
        // that row's machine.
        std::string code = matrix.rows.empty() ? "enu" : matrix.rows.front().languageCode;
        matrix.rows.push_back({"Chinese shell", "a RichWin window on the desktop, country code 1, Windows language " + code,
                               code, true});
    }
    return matrix;
}

} // namespace mv::mvcheck
