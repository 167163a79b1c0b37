/*
 * mirabe.h -- the CD menu's shared state and operations: the program context, the install state,
 * the slot table, the pictures and palette, the main window and its buttons, the actions and the
 * message dialogs. Every part of the menu includes this one header; each value is defined in the
 * file of the part that owns it.
 */
#ifndef MIRABE_H
#define MIRABE_H

#include <windows.h>

#include <mvcommon.h>   /* PATH_BUFFER */

/* A key path of the registration database holds at most 255 characters. */
#define KEY_PATH_BUFFER 256

/* ---- Program context (context.cpp) ---- */
extern HINSTANCE menuInstance;
extern char menuDirectory[PATH_BUFFER];   /* drive and directory of mirabe.exe, no trailing backslash */
extern char menuIniPath[PATH_BUFFER];     /* menuDirectory\mirabe.ini */
extern HWND mainWindow;           /* 0 until the main window is created */

/* ---- Start-up (winmain.cpp) ---- */
#define START_MODE_WINDOW 11
extern int autoRunFlag;
extern int startMode;
extern HCURSOR buttonCursor;
#define IDC_BUTTON_CURSOR 1617
#define IDI_MENU_ICON 113

/* ---- Install state (install.cpp) ---- */
typedef struct tagDriveInfo {
    int driveClass;
    int isFixed;
    int isDiskette;
    int isNetwork;
    int isCdrom;
    DWORD capacity;
} DriveInfo;

#define DRIVE_CLASS_NONE 0
#define DRIVE_CLASS_REMOVABLE 1
#define DRIVE_CLASS_FIXED 2
#define DRIVE_CLASS_NETWORK 3
#define DRIVE_CLASS_CDROM 4
#define DRIVE_CLASS_DISKETTE 5
#define DRIVE_CLASS_ODD_FIXED 6

extern char divId[PATH_BUFFER];
extern char pNum[PATH_BUFFER];
extern char productName[PATH_BUFFER];
extern char installKey[KEY_PATH_BUFFER];
extern char envKey[KEY_PATH_BUFFER];
extern int productInstalled;
extern int showFlag;
extern char rootDir[PATH_BUFFER];
extern char installDir[PATH_BUFFER];
extern char installRoot[PATH_BUFFER];
extern int mediaIsCdrom;
extern char languageCode[PATH_BUFFER];

void ReadInstallState(void);
int RegReadText(HKEY root, LPCSTR keyPath, LPCSTR subkey, LPSTR out, LONG size);
int RegWriteText(HKEY root, LPCSTR parentPath, LPCSTR keyPath, LPCSTR subkey, LPCSTR text);
int ClassifyDrive(int driveIndex);
int DescribeDrive(LPCSTR path, DriveInfo* info);

/* ---- Menu configuration (slots.cpp) ---- */
#define ACTION_INSTALL 0
#define ACTION_FREE_SOFTWARE 1
#define ACTION_MAKE_DISK 2
#define ACTION_EREGISTRATION 3
#define ACTION_UNINSTALL 4
#define ACTION_ONLINE_DOCS 5
#define ACTION_CLOSE 7
#define ACTION_CS_LEFT 8
#define ACTION_C_LEFT 9
#define ACTION_S_LEFT 10
#define ACTION_OTHER 11

#define SLOT_COUNT 10
#define SLOT_S_LEFT 7
#define SLOT_C_LEFT 8
#define SLOT_CS_LEFT 9
#define MAX_SHOWN_SLOTS 6

typedef struct tagMenuSlot {
    int active;
    WORD bitmapId[3];
    WORD maskId[3];
    WORD textId;
    int closeAfterLaunch;
    int actionType;
    HBITMAP faceBitmap[3];
    LONG position[4]; /* x, y, width, height in the main window's client area */
    int state;        /* 0 normal, 1 highlighted, 2 pressed */
    char command[PATH_BUFFER];
    char document[PATH_BUFFER];
} MenuSlot;

extern MenuSlot slotTable[SLOT_COUNT];
extern int slotCount;
extern int buttonFontHeight;
extern int imageHasAltShell;
extern int imageHasBundles;
extern int imageHasClipArt;
extern int imageHasEReg;
extern int imageHasMakeDisk;
extern int imageHasOnlineDocs;

void LoadMenuSlots(void);

/* Entry "not a hidden action": the slot takes the next shown place. */
#define SHOWN_ENTRY -1
/* What each slot "Type" gives its entry. shownFlag: the image flag without which the type is not
 * offered (null: always), read from the [Splash] key shownFlagKey; entry: the fixed entry of a
 * hidden action, SHOWN_ENTRY for one that takes a shown place. */
typedef struct tagSlotType {
    LPCSTR name;
    int actionType;
    WORD bitmapId;
    WORD textId;
    int* shownFlag;
    LPCSTR shownFlagKey;
    int entry;
} SlotType;
/* The type called name, in any case; for any other name an ACTION_OTHER entry with no picture and
 * no label. */
const SlotType* FindSlotType(LPCSTR name);

/* ---- Actions (actions.cpp) ---- */
int LaunchSlot(int index);
int LaunchSlotOfType(int actionType);
int StartAltShell(void);

/* ---- Message dialogs (dialogs.cpp) ---- */
#define IDD_ERROR 2820
#define IDD_MENU_OR_APPLICATION 134
#define IDC_MAIN_TEXT 1027
#define IDC_ADVICE_TEXT 1028
void ShowErrorDialog(int n);
BOOL CALLBACK ErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK MenuOrApplicationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
/* Formats a text holding at most one %s with productName into out (size bytes), cut at size - 1
 * characters; the name is never read as a format. Returns the length. */
int FormatProductText(LPSTR out, int size, LPCSTR format);

/* ---- Pictures and palette (pictures.cpp) ---- */
extern HPALETTE menuPalette;
#define PICTURE_PALETTE_SOURCE 107
WORD ColorEntryCount(const BITMAPINFOHEADER* block);
WORD FileHeaderColorCount(const BITMAPINFOHEADER* header);
HPALETTE PaletteFromDib(const BITMAPINFOHEADER* block, WORD* count);
HBITMAP BitmapFromDib(const BITMAPINFOHEADER* block, HDC dc);
HPALETTE PaletteFromBitmapResource(HINSTANCE instance, WORD id);
HBITMAP BitmapFromResource(HINSTANCE instance, WORD id, HDC dc);
BITMAPINFOHEADER* ReadDibHeader(HFILE file, DWORD* colourSize);
BITMAPINFOHEADER* ReadDibFile(LPCSTR path);
void FreeDibBlock(BITMAPINFOHEADER* block);
HBITMAP BitmapFromDibFile(LPCSTR path, HDC dc);
/* The picture and the mask are each given by a resource id (non-zero) or a path (non-null). */
void DrawPicture(HDC dc, WORD pictureId, LPCSTR picturePath, int useMask, WORD maskId, LPCSTR maskPath, int x, int y);
void LoadMenuPalette(void);
void FreeMenuPalette(void);

/* ---- Main window (mainwnd.cpp) ---- */
extern HBITMAP backBuffer;
extern int focusedSlot;
LRESULT CALLBACK SplashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawButtonText(HDC dc, LPRECT rect, LPCSTR text, COLORREF colour, int underline);
void FillVerticalGradient(HDC dc, LPRECT rect, COLORREF from, COLORREF to);
/* 1 when 0 <= focusedSlot < slotCount and that slot is active. */
int FocusIsValid(void);
/* Repaints a slot button at once without erasing (nothing for a missing button). */
void RedrawSlotButton(HWND button);
/* Realises menuPalette in the window's context and repaints it; the realisation count, 0 without palette. */
LRESULT RealizeMenuPaletteIn(HWND window);
/* Paints the window's client area from a bitmap of its size, with menuPalette realised. */
void PaintFromBitmap(HWND window, HBITMAP picture);

/* ---- Buttons (button.cpp) ---- */
extern int buttonPressed;
LRESULT CALLBACK SplashButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
