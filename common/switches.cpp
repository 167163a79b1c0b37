/*
 * switches.cpp -- the shared switch scanning (see switches.h).
 */
#include "switches.h"

#include "paths.h"
#include "strvars.h"
#include "token.h"

/* The one switch letter both programs give the same meaning: set a string variable. */
static const char VARIABLE_SWITCH = 'v';

int ScanSwitches(LPCSTR commandLine, int workSize, SwitchHandler handler)
{
    char work[PATH_BUFFER];
    LPSTR continuation = NULL;
    int count = 0;

    if (workSize > PATH_BUFFER)
        workSize = PATH_BUFFER;
    if (workSize <= 0)
        return 0;

    /* Copy without the space characters; tabs and everything else stay. */
    int length = 0;
    if (commandLine)
        for (LPCSTR c = commandLine; *c != '\0' && length < workSize - 1; c++)
            if (*c != ' ')
                work[length++] = *c;
    work[length] = '\0';

    for (LPSTR token = NextToken(work, "-/", &continuation); token;
         token = NextToken(NULL, "-/", &continuation)) {
        count++;
        if (token[0] == VARIABLE_SWITCH)
            StoreSwitchVariable(token + 1);
        else if (handler)
            handler(token[0], token + 1);
    }
    return count;
}
