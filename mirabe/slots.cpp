/*
 * slots.cpp -- the menu's configuration: the slot sections of mirabe.ini read into slotTable,
 * filtered by the medium the menu runs from and by what the CD image holds, the hidden
 * modifier-click actions, the closing entry, the button positions and the button font height.
 *
 * The table is filled once at start-up; "Exec" and "Shell" are expanded here, once, so a later
 * change of a string variable does not change a slot.
 */
#include "mirabe.h"

#include <mvcommon.h>

/* The mask every slot picture is drawn through. */
#define SLOT_MASK 118
/* A slot section read from mirabe.ini: values of 255 characters at most. */
#define SLOT_VALUE_BUFFER 256
/* Ids of the closing entry's pictures, masks and label. */
#define CLOSE_TEXT 16
/* Default height of the button font when the language has no entry of its own. */
#define DEFAULT_BUTTON_FONT_HEIGHT 12

MenuSlot slotTable[SLOT_COUNT];
int slotCount = 0;
int buttonFontHeight = DEFAULT_BUTTON_FONT_HEIGHT;
int imageHasAltShell = 0;
int imageHasBundles = 0;
int imageHasClipArt = 0;
int imageHasEReg = 0;
int imageHasMakeDisk = 0;
int imageHasOnlineDocs = 0;

static const SlotType slotTypes[] = {
    {"Install", ACTION_INSTALL, 107, 3, NULL, NULL, SHOWN_ENTRY},
    {"FreeSoftware", ACTION_FREE_SOFTWARE, 105, 2, &imageHasBundles, "Image_Has_Bundles", SHOWN_ENTRY},
    {"MakeDisk", ACTION_MAKE_DISK, 127, 10, &imageHasMakeDisk, "Image_Has_MakeDisk", SHOWN_ENTRY},
    {"ElectronicRegistration", ACTION_EREGISTRATION, 121, 9, &imageHasEReg, "Image_Has_EReg", SHOWN_ENTRY},
    {"Uninstall", ACTION_UNINSTALL, 106, 6, NULL, NULL, SHOWN_ENTRY},
    {"OnlineDocs", ACTION_ONLINE_DOCS, 103, 12, &imageHasOnlineDocs, "Image_Has_Online_Docs", SHOWN_ENTRY},
    {"CSLeft", ACTION_CS_LEFT, 0, 0, NULL, NULL, SLOT_CS_LEFT},
    {"CLeft", ACTION_C_LEFT, 0, 0, NULL, NULL, SLOT_C_LEFT},
    {"SLeft", ACTION_S_LEFT, 0, 0, NULL, NULL, SLOT_S_LEFT},
};

/* Any other "Type": an entry with no picture and no label. */
static const SlotType otherSlotType = {"", ACTION_OTHER, 0, 0, NULL, NULL, SHOWN_ENTRY};

/* Button rectangles (x, y, width, height) by shown place; the last row is the closing entry's. */
static const LONG slotLayout[MAX_SHOWN_SLOTS + 1][4] = {
    {190, 76, 200, 55},
    {190, 147, 200, 55},
    {400, 147, 200, 55},
    {190, 218, 200, 55},
    {400, 218, 200, 55},
    {190, 289, 200, 55},
    {540, 10, 58, 42},
};

/* The closing entry's pictures and masks for the normal, highlighted and pressed looks. */
static const WORD closeBitmaps[3] = {128, 132, 130};
static const WORD closeMasks[3] = {129, 133, 131};

const SlotType* FindSlotType(LPCSTR name)
{
    int i;
    for (i = 0; i < (int)(sizeof slotTypes / sizeof slotTypes[0]); i++)
        if (lstrcmpi(name, slotTypes[i].name) == 0)
            return &slotTypes[i];
    return &otherSlotType;
}

/* A yes/no value of mirabe.ini. */
static int ReadIniBool(LPCSTR section, LPCSTR key, int fallback)
{
    char text[SLOT_VALUE_BUFFER];
    GetPrivateProfileString(section, key, "", text, sizeof text, menuIniPath);
    return ParseBool(text, fallback);
}

/* A count of [Slots]; anything above the ten slots means "all of them". */
static int ReadSlotCount(LPCSTR key)
{
    char text[SLOT_VALUE_BUFFER];
    GetPrivateProfileString("Slots", key, "", text, sizeof text, menuIniPath);
    return (int)DecimalPrefix(text, SLOT_COUNT * 10);
}

/* Reads key of section and expands its first field into out (size bytes). */
static void ReadExpandedValue(LPCSTR section, LPCSTR key, LPSTR out, int size)
{
    char text[SLOT_VALUE_BUFFER];
    GetPrivateProfileString(section, key, "", text, sizeof text, menuIniPath);
    out[0] = '\0';
    GetField(NULL, text, 1, out, size, StringVarLookup);
}

static void SetLayout(MenuSlot* slot, int row)
{
    int k;
    for (k = 0; k < 4; k++)
        slot->position[k] = slotLayout[row][k];
}

void LoadMenuSlots(void)
{
    char section[16];
    char type[SLOT_VALUE_BUFFER];
    int last, n, i, k;

    /* Every entry starts empty: not active, no pictures, no faces, no position. */
    for (i = 0; i < SLOT_COUNT; i++) {
        MenuSlot empty = {};
        slotTable[i] = empty;
    }

    buttonFontHeight = 0;
    if (languageCode[0] != '\0')
        buttonFontHeight = (int)GetPrivateProfileInt("Button Font Sizes", languageCode, 0, menuIniPath);
    if (buttonFontHeight == 0)
        buttonFontHeight = (int)GetPrivateProfileInt("Button Font Sizes", "default", DEFAULT_BUTTON_FONT_HEIGHT, menuIniPath);

    last = ReadSlotCount(mediaIsCdrom ? "CDROMCount" : "DisketteCount") - 1;

    imageHasAltShell = ReadIniBool("Splash", "Image_Has_Alt_Shell", 0);
    imageHasClipArt = ReadIniBool("Splash", "Image_Has_ClipArt", 0);
    for (i = 0; i < (int)(sizeof slotTypes / sizeof slotTypes[0]); i++)
        if (slotTypes[i].shownFlag)
            *slotTypes[i].shownFlag = ReadIniBool("Splash", slotTypes[i].shownFlagKey, 0);

    n = 0;
    for (i = 0; n <= last && n < MAX_SHOWN_SLOTS && i < SLOT_COUNT; i++) {
        wsprintf(section, "Slot%d", i);
        int offered = ReadIniBool(section, mediaIsCdrom ? "CDROM" : "Diskette", 0);
        GetPrivateProfileString(section, "Type", "", type, sizeof type, menuIniPath);
        const SlotType* kind = FindSlotType(type);
        if (kind->shownFlag && !*kind->shownFlag)
            offered = 0;
        if (!offered)
            continue;

        MenuSlot* slot = &slotTable[n];
        SetLayout(slot, n);
        slot->state = 0;
        for (k = 0; k < 3; k++) {
            slot->faceBitmap[k] = 0;
            slot->maskId[k] = SLOT_MASK;
        }
        slot->closeAfterLaunch = ReadIniBool(section, "Close", 1);

        MenuSlot* target = slot;
        if (kind->entry == SHOWN_ENTRY) {
            slot->actionType = kind->actionType;
            for (k = 0; k < 3; k++)
                slot->bitmapId[k] = kind->bitmapId;
            slot->textId = kind->textId;
        } else {
            target = &slotTable[kind->entry];
            target->actionType = kind->actionType;
        }
        ReadExpandedValue(section, "Exec", target->command, sizeof target->command);
        ReadExpandedValue(section, "Shell", target->document, sizeof target->document);
        target->active = 1;
        if (target == slot)
            n++;
    }

    MenuSlot* close = &slotTable[n];
    close->active = 1;
    for (k = 0; k < 3; k++) {
        close->bitmapId[k] = closeBitmaps[k];
        close->maskId[k] = closeMasks[k];
        close->faceBitmap[k] = 0;
    }
    close->textId = CLOSE_TEXT;
    close->closeAfterLaunch = 1;
    close->actionType = ACTION_CLOSE;
    SetLayout(close, MAX_SHOWN_SLOTS);
    close->state = 0;

    slotCount = n + 1;
}
