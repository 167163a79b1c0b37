/*
 * environ.cpp -- one variable of the DOS environment (see environ.h).
 *
 * The environment block is a list of NAME=VALUE strings, each NUL-ended, ended by one more NUL.
 */
#include "environ.h"

#include "text.h"

/* Case-insensitive match of name against the start of an entry, up to its equals sign. */
static LPCSTR MatchEntry(LPCSTR entry, LPCSTR name)
{
    while (*name != '\0') {
        char a = *entry, b = *name;
        if (a >= 'a' && a <= 'z')
            a = (char)(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = (char)(b - 'a' + 'A');
        if (a == '\0' || a != b)
            return NULL;
        entry++;
        name++;
    }
    return (*entry == '=') ? entry + 1 : NULL;
}

int ReadEnvironmentVar(LPCSTR name, LPSTR out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = '\0';
    if (!name || name[0] == '\0')
        return 0;
    LPCSTR entry = GetDOSEnvironment();
    if (!entry)
        return 0;
    for (; *entry != '\0'; entry += lstrlen(entry) + 1) {
        LPCSTR value = MatchEntry(entry, name);
        if (value) {
            AppendBounded(out, size, value, 0);
            return 1;
        }
    }
    return 0;
}
