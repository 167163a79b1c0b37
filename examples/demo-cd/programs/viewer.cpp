/*
 * viewer.cpp -- the demo machine's document viewer, associated with .txt in WIN.INI [extensions]:
 * shows the beginning of the text file named by its command line in a message box whose caption is
 * the file's path. A longer file is cut at the size of the box's text; a file that cannot be read
 * is said so in the box and ends the program with 1.
 */
#include <windows.h>

/* The part of a document shown: a message box is for a page of text, not a whole manual. */
#define VIEW_TEXT_SIZE 4096
#define VIEW_PATH_SIZE 260

/* The command line without the blanks around it, cut to a path buffer. */
static void TakeDocumentPath(LPCSTR commandLine, LPSTR path)
{
    int length;

    while (*commandLine == ' ')
        commandLine++;
    lstrcpyn(path, commandLine, VIEW_PATH_SIZE);
    length = lstrlen(path);
    while (length > 0 && path[length - 1] == ' ')
        path[--length] = '\0';
}

/* Reads at most size - 1 bytes of the file into text, NUL-terminated; the count, or -1. */
static int ReadDocument(LPCSTR path, LPSTR text, int size)
{
    OFSTRUCT info;
    HFILE file = OpenFile(path, &info, OF_READ);
    UINT count;

    if (file == HFILE_ERROR)
        return -1;
    count = _lread(file, text, (UINT)(size - 1));
    _lclose(file);
    if (count == (UINT)HFILE_ERROR)
        return -1;
    text[count] = '\0';
    return (int)count;
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    static char text[VIEW_TEXT_SIZE];
    char path[VIEW_PATH_SIZE];

    TakeDocumentPath(lpCmdLine, path);
    if (path[0] == '\0' || ReadDocument(path, text, sizeof text) < 0) {
        MessageBox(NULL, "The document cannot be read.", path[0] ? path : "Viewer", MB_OK | MB_ICONHAND);
        return 1;
    }
    MessageBox(NULL, text, path, MB_OK);
    return 0;
}
