/*
 * MenuWindowFixture.cpp -- see MenuWindowFixture.h.
 */
#include "MenuWindowFixture.h"

#include <filesystem>

#include "gdi/SystemPalette.h"
#include "mvcommon.h"

namespace fs = std::filesystem;

/* Where the slot buttons stand, by shown index, and the closing button. */
static const LONG layout[7][4] = {{190, 76, 200, 55},  {190, 147, 200, 55}, {400, 147, 200, 55}, {190, 218, 200, 55},
                                  {400, 218, 200, 55}, {190, 289, 200, 55}, {540, 10, 58, 42}};

void MenuWindowTest::SetUp()
{
    system_ = std::make_unique<TestSystem>(800, 600);
    machine_ = &system_->machine;
    display_ = &system_->display();
    mv::gdi::resetSystemPalette();

    menuInstance = reinterpret_cast<HINSTANCE>(0x20);
    lstrcpy(menuDirectory, "C:\\MENU");
    lstrcpy(menuIniPath, "C:\\MENU\\mirabe.ini");
    lstrcpy(productName, "TestProduct");
    lstrcpy(languageCode, "ENU");
    buttonFontHeight = 12;
    productInstalled = 0;
    mainWindow = 0;
    machine_->writeFile("C:\\MENU\\mirabe.ini",
                        "[BMPS]\r\nOvalBMP=oval.bmp\r\nPrinterBMP=printer.bmp\r\nPrinterBMPMask=printmsk.bmp\r\n");
    // copy_file creates no directories and throws on failure, so C:\MENU must exist on the host by
    // now; mirabe.ini is written first.
    for (const char* name : {"oval.bmp", "printer.bmp", "printmsk.bmp"})
        fs::copy_file(fs::path(MV_MENU_PICTURES) / "cd" / name, machine_->hostPath(std::string("C:\\MENU\\") + name));
    WriteStringVar("0", menuDirectory);

    memset(slotTable, 0, sizeof slotTable);
    slotCount = 0;

    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = SplashDialogProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "SplashDialog";
    // RegisterClass fails for a name that is already registered, so each SetUp depends on the
    // previous TearDown having unregistered both classes.
    ASSERT_NE(RegisterClass(&wc), 0);
    WNDCLASS bc{};
    bc.lpfnWndProc = SplashButtonProc;
    bc.cbWndExtra = 4;
    bc.lpszClassName = "SplashButton";
    ASSERT_NE(RegisterClass(&bc), 0);
}

void MenuWindowTest::TearDown()
{
    // Windows go before their classes, because UnregisterClass fails while a window of the class
    // still exists.
    if (mainWindow && IsWindow(mainWindow))
        DestroyWindow(mainWindow);
    MSG msg;
    // Emptying the queue keeps messages left by one test, such as posted closing requests, out of
    // the next.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClass("SplashDialog", nullptr);
    UnregisterClass("SplashButton", nullptr);
    mainWindow = 0;
    system_.reset();
}

void MenuWindowTest::useDepth(int bits)
{
    machine_->setMachineIni("Display", "BitsPerPixel", std::to_string(bits));
    mv::gdi::resetSystemPalette();
}

// Index i picks both the slot and its layout row. From index 7 on there is no row, so the position
// stays as it was: zeros after SetUp.
void MenuWindowTest::setSlot(int i, int actionType, int active, WORD picture, WORD textId)
{
    MenuSlot& s = slotTable[i];
    s.active = active;
    s.actionType = actionType;
    s.closeAfterLaunch = 0;
    s.textId = textId;
    for (int k = 0; k < 3; k++) {
        s.bitmapId[k] = picture;
        s.maskId[k] = 118;
        s.faceBitmap[k] = 0;
    }
    if (i < 7)
        memcpy(s.position, layout[i], sizeof s.position);
    s.state = 0;
}

HWND MenuWindowTest::createMainWindow()
{
    HWND window = CreateWindow("SplashDialog", productName, WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 20, 610, 354,
                               nullptr, nullptr, menuInstance, nullptr);
    EXPECT_NE(window, nullptr);
    // Nothing here assigns mainWindow; the check requires that it was set while CreateWindow ran.
    EXPECT_EQ(mainWindow, window);
    UpdateWindow(window);
    return window;
}

int MenuWindowTest::takeClosingRequests()
{
    MSG msg;
    int count = 0;
    // Minimum and maximum are both WM_USER, so paint and input messages stay queued for the test.
    while (PeekMessage(&msg, mainWindow, WM_USER, WM_USER, PM_REMOVE))
        count++;
    return count;
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    // A bitmap can be selected into one context at a time, so the caller must not hold this one
    // selected elsewhere. It is deselected before the context is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}
