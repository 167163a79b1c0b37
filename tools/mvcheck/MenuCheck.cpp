/*
 * MenuCheck.cpp -- see MenuCheck.h. The menu's start-up state comes from the menu's own code: the
 * string variables it writes first, then ReadInstallState, which computes the disk-set directory,
 * the install root and the language and stores them as the variables "4", "3" and "lang". Values
 * are then expanded with GetField and StringVarLookup as the menu expands them, and pictures are
 * read with the menu's ReadDibFile.
 */
#include "MenuCheck.h"

#include <algorithm>

#include <mvcommon.h>

#include "CdFiles.h"
#include "LoaderCheck.h"
#include "MenuStart.h"
#include "mirabe.h"

namespace mv::mvcheck {

namespace {

// The drive the CD is mounted as; commands on other drives name the user's PC and are not checked.
constexpr char CdDrive = 'E';
// Slot values are read into 256 bytes before expansion.
constexpr int SlotValueBuffer = 256;

struct Picture {
    const char* key;
    const char* what;
};
constexpr Picture pictures[] = {
    {"OvalBMP", "oval picture"}, {"PrinterBMP", "printer picture"}, {"PrinterBMPMask", "mask of the printer picture"}};

// Buffer for telling whether a value was cut by the menu's shorter read.
constexpr int LongValueProbe = 1024;

// The picture limit of the menu: a whole picture file fits one 64 KB segment.
constexpr size_t LargestPicture = 65535;

class MenuChecker {
public:
    MenuChecker(const MenuSite& site, Findings& findings)
        : site_(site), ini_(joinDos(site.directory, "mirabe.ini")), findings_(findings)
    {
    }
    void run();

private:
    void error(const std::string& text) { findings_.error(ini_, text); }
    void warning(const std::string& text) { findings_.warning(ini_, text); }
    bool yes(const char* section, const char* key, int fallback)
    {
        return ParseBool(profileValue(ini_, section, key).c_str(), fallback) != 0;
    }
    std::string expanded(const std::string& section, const char* key, int readSize);

    void startMenu();
    void checkLanguageFile();
    void checkSlots();
    void checkSlot(int number);
    void checkDocument(const std::string& what, const std::string& path);
    void checkCommand(const std::string& what, const std::string& command);
    void checkPictures();
    void checkAltShell();

    const MenuSite& site_;
    std::string ini_;
    Findings& findings_;
};

std::string MenuChecker::expanded(const std::string& section, const char* key, int readSize)
{
    char text[PATH_BUFFER] = "";
    GetPrivateProfileString(section.c_str(), key, "", text, readSize, ini_.c_str());
    // Read once more with room to spare, to tell whether the menu's read cut the value.
    char whole[LongValueProbe] = "";
    if (GetPrivateProfileString(section.c_str(), key, "", whole, sizeof whole, ini_.c_str()) > readSize - 1)
        warning("[" + section + "] " + key + " is longer than " + std::to_string(readSize - 1) +
                " characters: the menu reads only the first " + std::to_string(readSize - 1));
    char out[PATH_BUFFER] = "";
    GetField(nullptr, text, 1, out, sizeof out, StringVarLookup);
    return out;
}

// The string variables and install state of a fresh start of this menu, as its WinMain sets them
// before the slots are read. Called again before each slot, so that what one loader start adds to
// the variables does not reach the next slot.
void MenuChecker::startMenu() { startMenuAt(site_.directory); }

void MenuChecker::checkLanguageFile()
{
    std::string file = joinDos(installDir, "mvsetup.ini");
    if (!isFile(file)) {
        findings_.error(file, missingOrNonFile(file) + ": the menu in " + site_.directory + " reads its language from [Languages] 1 here");
        return;
    }
    std::string language = profileValue(file, "Languages", "1");
    if (language.empty())
        findings_.error(file, "[Languages] 1 is empty: the menu in " + site_.directory + " reads its language there");
    else if (!site_.language.empty() && !equalNoCase(language, site_.language))
        findings_.warning(file, "[Languages] 1 is " + language + ", but the disk set lies in the language directory " +
                                    site_.language);
}

void MenuChecker::checkDocument(const std::string& what, const std::string& path)
{
    if (!hasDrive(path))
        warning(what + " names " + path + " without a drive: it is looked for in the current directory, which the CD does not fix");
    else if (driveLetter(path) == CdDrive && !isFile(path))
        error(what + " names " + path + ", " + whyNoFile(path));
}

void MenuChecker::checkCommand(const std::string& what, const std::string& command)
{
    Command c = splitCommand(command);
    if (!hasDrive(c.program)) {
        warning(what + " names " + c.program + " without a drive: it is looked for in the current directory, which the CD does not fix");
        return;
    }
    if (driveLetter(c.program) != CdDrive)
        return;
    std::string file = findProgramFile(c.program);
    if (file.empty()) {
        error(what + " names " + c.program + ", " + whyNoFile(c.program));
        return;
    }
    if (!isExecutable(file))
        error(what + " names " + file + ", which is not executable");
    else if (std::string refusal = startRefusal(file); !refusal.empty())
        error(what + " names " + file + ", which the machine does not start: " + refusal);
    if (isLoaderProgram(c.program))
        checkLoaderCall(ini_, what, c.program, c.tail, findings_);
}

void MenuChecker::checkSlot(int number)
{
    std::string section = "Slot" + std::to_string(number);
    std::string head = "[" + section + "] ";
    startMenu();
    std::string exec = expanded(section, "Exec", SlotValueBuffer);
    std::string shell = expanded(section, "Shell", SlotValueBuffer);
    if (exec.empty() && shell.empty()) {
        error(head + "has neither Exec nor Shell: the slot starts nothing");
        return;
    }
    if (!shell.empty())
        checkDocument(head + "Shell", shell);
    if (!exec.empty())
        checkCommand(head + "Exec", exec);
}

void MenuChecker::checkSlots()
{
    std::string countText = profileValue(ini_, "Slots", "CDROMCount");
    long count = DecimalPrefix(countText.c_str(), MAX_SHOWN_SLOTS);   // as the menu reads it
    if (countText.empty())
        warning("[Slots] has no CDROMCount: the menu shows only its closing button");
    long shown = 0;
    for (int number = 0; number < 10; ++number) {
        std::string section = "Slot" + std::to_string(number);
        std::string head = "[" + section + "] ";
        if (sectionKeys(ini_, section).empty() || !yes(section.c_str(), "CDROM", 0))
            continue;   // not offered from the CD (perhaps a slot for diskettes)
        std::string type = profileValue(ini_, section, "Type");
        const SlotType* found = FindSlotType(type.c_str());   // the menu's own table of types
        const SlotType* kind = found->actionType == ACTION_OTHER ? nullptr : found;
        if (shown >= count) {
            // The menu stops reading slots once its shown places are used up, hidden ones included.
            warning(head + "is never read: the menu has filled its " + std::to_string(count) +
                    " places ([Slots] CDROMCount " + (countText.empty() ? "missing" : countText) + ", at most 6)");
            continue;
        }
        if (!kind)
            warning(head + (type.empty() ? "has no Type" : "has the Type " + type + ", which the menu does not know") +
                    ": its button has no picture and no text");
        if (kind && kind->shownFlagKey && !yes("Splash", kind->shownFlagKey, 0)) {
            warning(head + "is a " + kind->name + " slot, but [Splash] " + kind->shownFlagKey +
                    " is not yes: the menu leaves it out");
            continue;
        }
        if (!kind || kind->entry == SHOWN_ENTRY)
            ++shown;
        checkSlot(number);
    }
}

void MenuChecker::checkPictures()
{
    for (const Picture& p : pictures) {
        std::string name = profileValue(ini_, "BMPS", p.key);
        std::string head = std::string("[BMPS] ") + p.key;
        if (name.empty()) {
            warning(head + " is empty: the menu draws no " + p.what);
            continue;
        }
        std::string path = joinDos(site_.directory, name);
        uint64_t size = 0;
        if (!isFile(path)) {
            error(head + " names " + path + ", " + whyNoFile(path));
        } else if (!cdFileSize(path, size)) {
            error(head + " names " + path + ", which cannot be read");
        } else if (size > LargestPicture) {
            error(head + " names " + path + ", which is " + std::to_string(size) +
                  " bytes: the menu reads pictures of at most 65,535 bytes");
        } else if (BITMAPINFOHEADER* block = ReadDibFile(path.c_str())) {
            FreeDibBlock(block);
        } else {
            error(head + " names " + path + ", which is not a picture file the menu can read");
        }
    }
}

void MenuChecker::checkAltShell()
{
    if (!yes("Splash", "Image_Has_Alt_Shell", 0))
        return;
    startMenu();
    std::string command = expanded("AltShell", "Exec", PATH_BUFFER);
    if (command.empty())
        error("[Splash] Image_Has_Alt_Shell is yes, but [AltShell] Exec is empty: every start from the CD shows an error first");
    else
        checkCommand("[AltShell] Exec", command);
}

void MenuChecker::run()
{
    if (!isFile(ini_)) {
        findings_.error(ini_, missingOrNonFile(ini_) + ": the menu in " + site_.directory + " ends at once without a window");
        return;
    }
    startMenu();
    checkLanguageFile();
    checkSlots();
    checkPictures();
    checkAltShell();
}

} // namespace

void checkMenu(const MenuSite& site, Findings& findings)
{
    MenuChecker(site, findings).run();
}

} // namespace mv::mvcheck
