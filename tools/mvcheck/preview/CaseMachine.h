/*
 * CaseMachine.h -- the fresh machine one case of a preview runs on: a default machine in its own
 * folder with the CD mounted as E:, the case's Windows version, the user's Windows language in
 * WIN.INI, and the file associations every Windows installation brings (text files to Notepad,
 * help files to WinHelp, ...), whose programs are placeholders since the preview records launches
 * instead of carrying them out. A Chinese-language shell is a RichWin window on the desktop.
 */
#pragma once

#include <filesystem>
#include <string>

namespace mv::mvcheck {

struct CaseSettings {
    std::string windows;        // "31", "95", "nt4"
    std::string languageCode;   // WIN.INI [intl] sLanguage
    bool chineseShell = false;
};

// Makes the machine in folder (missing or empty) and makes it this process's machine. False with a
// one-line reason.
bool openCaseMachine(const std::filesystem::path& folder, const std::filesystem::path& cdRoot,
                     const CaseSettings& settings, std::string& error);

} // namespace mv::mvcheck
