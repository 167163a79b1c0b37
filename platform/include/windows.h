/*
 * windows.h -- the Windows 3.1 interface of this platform layer.
 *
 * The suite's programs are written against the Windows 3.1 API. This header declares exactly the
 * calls, types and constants they use, with the meanings they rely on; the layer behind it runs them
 * on a Linux host. It is written for this project and declares nothing the programs do not need.
 *
 * Host differences a reader should know:
 *  - Handles are small non-zero integers (below 0x10000) carried in pointer-typed handle types, so a
 *    handle fits in a WORD, in the low word of an LPARAM and in window extra bytes, as in Win16.
 *  - WPARAM and LPARAM are pointer-wide so that pointers can pass through messages on a 64-bit host;
 *    LOWORD/HIWORD read the low 32 bits as Win16 packed them.
 *  - int is 32 bits. Where the programs depend on 16-bit arithmetic they say so with short/WORD.
 */
#ifndef MV_WINDOWS_H
#define MV_WINDOWS_H

#include "mv/win_base.h"
#include "mv/win_kernel.h"
#include "mv/win_gdi.h"
#include "mv/win_user.h"
#include "mv/win_shell.h"
#include "mv/win_win16.h"
#include "mv/win_dos.h"

#endif
