/*
 * switches.h -- the switch scanning that the loader and the menu share.
 *
 * The command line is copied into a work buffer without its blanks and cut into tokens at every
 * "-" and "/"; the first character of a token names the switch (case-sensitive) and the rest is
 * its value. The v switch (name=value, a string variable) is handled here for both programs;
 * every other token goes to the program's own handler, which ignores letters it does not know.
 */
#ifndef MV_COMMON_SWITCHES_H
#define MV_COMMON_SWITCHES_H

#include <windows.h>

/* Work-buffer sizes of the two programs, terminator included. */
#define LOADER_SWITCH_BUFFER 260
#define MENU_SWITCH_BUFFER 256

/* Called once per token other than v: its first character and the rest of the token. The value
 * points into the work buffer and is valid only during the call: copy what is to be kept. */
typedef void (*SwitchHandler)(char letter, LPSTR value);

/* Scans commandLine with a work buffer of workSize bytes (at most 260; characters that do not
 * fit are dropped). Returns the number of tokens seen. */
int ScanSwitches(LPCSTR commandLine, int workSize, SwitchHandler handler);

#endif
