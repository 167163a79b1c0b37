/*
 * demostate.cpp -- the product's InstallState for the demo installer and uninstaller (see
 * demostate.h). The identity of the product comes from the string variables "divid", "pnum" and
 * "product" that the menu writes at every start, so the programs serve whatever CD started them.
 */
#include "demostate.h"

#include "strvars.h"
#include "text.h"

/* Key paths of the registration database are limited to 255 characters. */
#define DEMO_KEY_LIMIT 255
#define DEMO_NAME_SIZE 260

int ReadDemoProduct(LPSTR out, int size)
{
    return ReadStringVar("product", out, size);
}

int WriteDemoInstallState(LPCSTR state)
{
    char divId[DEMO_NAME_SIZE], pNum[DEMO_NAME_SIZE], product[DEMO_NAME_SIZE];
    char keyPath[DEMO_FORMAT_SIZE];
    HKEY key;
    LONG result;

    if (!ReadStringVar("divid", divId, sizeof divId) || !ReadStringVar("pnum", pNum, sizeof pNum)
        || !ReadDemoProduct(product, sizeof product))
        return 0;
    wsprintf(keyPath, "SOFTWARE\\Morvane\\%s\\%s\\%s\\Install", divId, pNum, product);
    if (lstrlen(keyPath) > DEMO_KEY_LIMIT)
        return 0;
    ReplaceChar(keyPath, ' ', '_');
    if (RegCreateKey(HKEY_CLASSES_ROOT, keyPath, &key) != ERROR_SUCCESS)
        return 0;
    result = RegSetValue(key, "InstallState", REG_SZ, state, (DWORD)lstrlen(state));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

/* Shows one outcome in a message box: text has one %s for the product name. */
static void ShowDemoMessage(LPCSTR text, LPCSTR product, UINT icon)
{
    char message[DEMO_FORMAT_SIZE];
    char caption[DEMO_FORMAT_SIZE];

    wsprintf(message, text, product);
    wsprintf(caption, "MV Inkora %s Setup", product);
    MessageBox(NULL, message, caption, MB_OK | icon);
}

int RunDemoStep(LPCSTR state, LPCSTR doneText, LPCSTR failText)
{
    char product[DEMO_NAME_SIZE];

    ReadDemoProduct(product, sizeof product);
    if (!WriteDemoInstallState(state)) {
        ShowDemoMessage(failText, product, MB_ICONHAND);
        return 1;
    }
    ShowDemoMessage(doneText, product, MB_ICONINFORMATION);
    return 0;
}
