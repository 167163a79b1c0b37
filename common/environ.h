/*
 * environ.h -- reading one variable of the DOS environment the program runs in.
 *
 * The environment is the machine's (GetDOSEnvironment), never the host process's.
 */
#ifndef MV_COMMON_ENVIRON_H
#define MV_COMMON_ENVIRON_H

#include <windows.h>

/* Copies the value of variable name (matched without regard to case) into out, cut at size - 1
 * characters; 1 if the variable exists (its value may be empty), else 0 with out empty. */
int ReadEnvironmentVar(LPCSTR name, LPSTR out, int size);

#endif
