/*
 * winmain.cpp -- the menu program's entry: resets the string variables, reads the command-line
 * switches, hands the user over to a menu that already runs, finds mirabe.ini, loads the install
 * state and the slots, and then runs a switch action, ends an automatic start early, or opens the
 * main window and runs the message loop.
 *
 * The message loop sends the navigation keys to the main window whatever window has the focus.
 */
#include "mirabe.h"

#include <mvcommon.h>

/* Main window: class style, styles, position and outer size. */
#define MAIN_CLASS_STYLE CS_SAVEBITS
#define MAIN_WINDOW_STYLE (WS_POPUP | WS_VISIBLE | WS_DLGFRAME)
#define MAIN_WINDOW_X 100
#define MAIN_WINDOW_Y 20
#define MAIN_WINDOW_WIDTH 610
#define MAIN_WINDOW_HEIGHT 354
/* The button class keeps the index of its slot in its one window LONG. */
#define BUTTON_WINDOW_EXTRA 4
/* The main window's caption: at most 99 characters of the product name. */
#define CAPTION_BUFFER 100
/* Result of WinMain when mirabe.ini is missing. */
#define NO_SETTINGS_RESULT (-1)
/* Result of dialog 134's "Application" button: back to the program that asked for the CD. */
#define CHOICE_APPLICATION 2

static const char MAIN_CLASS[] = "SplashDialog";
static const char BUTTON_CLASS[] = "SplashButton";

int autoRunFlag = 0;
int startMode = START_MODE_WINDOW;
HCURSOR buttonCursor = 0;

/* One switch of the command line (the v switch is handled by the shared scanning). */
static void ApplyMenuSwitch(char letter, LPSTR value)
{
    switch (letter) {
    case 'a':
        autoRunFlag = 1;
        break;
    case 'b':
        startMode = ACTION_FREE_SOFTWARE;
        break;
    case 'e':
        startMode = ACTION_EREGISTRATION;
        break;
    case 'h':
        /* The type of the hidden Ctrl-click slot, which no switch search reaches: ends the
         * program without starting anything. */
        startMode = ACTION_C_LEFT;
        break;
    case 'i':
        startMode = ACTION_INSTALL;
        break;
    case 'm':
        startMode = ACTION_MAKE_DISK;
        break;
    case 'p':
        startMode = ACTION_INSTALL;
        WriteStringVar("pnp", "true");
        break;
    case 'u':
        startMode = ACTION_INSTALL;
        WriteStringVar("usb", "true");
        break;
    case 'x':
        startMode = ACTION_UNINSTALL;
        break;
    default:
        break;
    }
}

/* Brings the running menu's window to the front and keeps it there. */
static void RaiseRunningMenu(void)
{
    HWND running = FindWindow(MAIN_CLASS, NULL);
    if (running) {
        ShowWindow(running, SW_SHOWNORMAL);
        SetWindowPos(running, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

/* menuDirectory, the string variable "0" and menuIniPath; 0 when the settings path does not fit
 * (it is then never cut into the name of another file). */
static int FindMenuDirectory(void)
{
    char module[PATH_BUFFER];

    module[0] = '\0';
    GetModuleFileName(menuInstance, module, sizeof module);
    menuDirectory[0] = '\0';
    BuildPathFromParts(module, menuDirectory, sizeof menuDirectory, PATH_RESET | PATH_DRIVE | PATH_DIR | PATH_STRIP_SLASH);
    WriteStringVar("0", menuDirectory);
    return JoinPath(menuIniPath, sizeof menuIniPath, menuDirectory, "mirabe.ini");
}

/* Asks whether to open the menu or go back to the application; 1 to open the menu. */
static int AskMenuOrApplication(void)
{
    FARPROC proc = MakeProcInstance((FARPROC)(void*)MenuOrApplicationDialogProc, menuInstance);
    int choice = DialogBox(menuInstance, MAKEINTRESOURCE(IDD_MENU_OR_APPLICATION), mainWindow, (DLGPROC)(void*)proc);
    FreeProcInstance(proc);
    return choice != CHOICE_APPLICATION;
}

static int RegisterMenuClasses(void)
{
    WNDCLASS main = {};
    WNDCLASS button = {};

    main.style = MAIN_CLASS_STYLE;
    main.lpfnWndProc = SplashDialogProc;
    main.cbClsExtra = 0;
    main.cbWndExtra = 0;
    main.hInstance = menuInstance;
    main.hIcon = LoadIcon(menuInstance, MAKEINTRESOURCE(IDI_MENU_ICON));
    main.hCursor = LoadCursor(NULL, IDC_ARROW);
    main.hbrBackground = 0;
    main.lpszMenuName = NULL;
    main.lpszClassName = MAIN_CLASS;
    if (!RegisterClass(&main))
        return 0;

    button.style = 0;
    button.lpfnWndProc = SplashButtonProc;
    button.cbClsExtra = 0;
    button.cbWndExtra = BUTTON_WINDOW_EXTRA;
    button.hInstance = menuInstance;
    button.hIcon = LoadIcon(NULL, IDI_APPLICATION);
    button.hCursor = buttonCursor;
    button.hbrBackground = 0;
    button.lpszMenuName = NULL;
    button.lpszClassName = BUTTON_CLASS;
    return RegisterClass(&button) != 0;
}

/* The keys that go to the main window whatever has the focus. */
static int IsNavigationKey(const MSG* msg)
{
    if (msg->message == WM_KEYUP)
        return msg->wParam == VK_RETURN;
    if (msg->message != WM_KEYDOWN)
        return 0;
    switch (msg->wParam) {
    case VK_UP: case VK_LEFT: case VK_DOWN: case VK_RIGHT: case VK_TAB: case VK_RETURN:
        return 1;
    default:
        return 0;
    }
}

static void StopWithMessage(LPCSTR text)
{
    MessageBox(NULL, text, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    char caption[CAPTION_BUFFER];
    MSG msg;

    menuInstance = hInstance;

    DeleteStringVarFile();

    WriteStringVar("usb", "false");
    WriteStringVar("pnp", "false");
    startMode = START_MODE_WINDOW;
    autoRunFlag = 0;

    ScanSwitches(lpCmdLine, MENU_SWITCH_BUFFER, ApplyMenuSwitch);

    if (hPrevInstance) {
        RaiseRunningMenu();
        MessageBeep(MB_ICONEXCLAMATION);
        return 0;
    }

    if (!FindMenuDirectory() || !FileExists(menuIniPath))
        return NO_SETTINGS_RESULT;

    ReadInstallState();
    LoadMenuSlots();

    if (startMode != START_MODE_WINDOW) {
        LaunchSlotOfType(startMode);
        return 0;
    }

    if (mediaIsCdrom && imageHasAltShell && StartAltShell())
        return 0;
    if (productInstalled && autoRunFlag && !showFlag)
        return 0;
    if (mediaIsCdrom && imageHasClipArt && productInstalled && autoRunFlag && !AskMenuOrApplication())
        return 0;

    buttonCursor = LoadCursor(menuInstance, MAKEINTRESOURCE(IDC_BUTTON_CURSOR));

    if (!RegisterMenuClasses()) {
        StopWithMessage("Couldn't register the classes");
        DestroyCursor(buttonCursor);
        return 0;
    }

    FormatProductText(caption, sizeof caption, "%s");
    HWND window = CreateWindow(MAIN_CLASS, caption, MAIN_WINDOW_STYLE, MAIN_WINDOW_X, MAIN_WINDOW_Y, MAIN_WINDOW_WIDTH,
                               MAIN_WINDOW_HEIGHT, NULL, NULL, menuInstance, NULL);
    if (!window) {
        StopWithMessage("Couldn't create the main window");
        DestroyCursor(buttonCursor);
        return 0;
    }

    ShowWindow(window, SW_SHOW);

    msg.wParam = 0;
    while (GetMessage(&msg, NULL, 0, 0)) {
        if (IsNavigationKey(&msg)) {
            msg.hwnd = mainWindow;
            DispatchMessage(&msg);
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    DestroyCursor(buttonCursor);
    return (int)msg.wParam;
}
