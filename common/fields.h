/*
 * fields.h -- field extraction from settings values, and macro expansion.
 *
 * A settings value is a list of comma-separated fields (numbered from 1, leading blanks
 * dropped); a caret makes the next character literal, and a name between two dollar signs is a
 * macro. A macro is resolved by the caller's lookup function first (the programs pass
 * StringVarLookup, so string variables win), then by the built-in macros date, time, username,
 * cpu and ram.
 */
#ifndef MV_COMMON_FIELDS_H
#define MV_COMMON_FIELDS_H

#include <windows.h>

/* Flags of ExtractField; every caller passes all three. */
#define FIELD_MACROS 1 /* a dollar sign opens and closes a macro name */
#define FIELD_ESCAPE 2 /* a caret makes the next character literal */
#define FIELD_COMMAS 4 /* a comma ends a field */
#define FIELD_ALL (FIELD_MACROS | FIELD_ESCAPE | FIELD_COMMAS)

/* Resolves a macro name into out (size bytes, handed over empty); leaving out empty means the
 * name is unknown. The result is not used. */
typedef LPSTR (*MacroLookup)(LPVOID context, LPCSTR name, LPSTR out, int size);

/* Field n (from 1) of text into out (size bytes), macros expanded; returns out. */
LPSTR ExtractField(LPVOID context, LPCSTR text, int n, LPSTR out, int size, WORD flags, MacroLookup lookup);
/* ExtractField with all flags. */
LPSTR GetField(LPVOID context, LPCSTR text, int n, LPSTR out, int size, MacroLookup lookup);
/* Field n read as yes/no (ParseBool with default 0): 0 or 1. */
int GetBoolField(LPVOID context, LPCSTR text, int n, MacroLookup lookup);
/* Resolves one macro name into out; returns out (empty for an unknown name). */
LPSTR ExpandMacro(LPVOID context, LPCSTR name, LPSTR out, int size, MacroLookup lookup);
/* The memory size in kilobytes as the real-time-clock CMOS records it (base + extended). */
DWORD CmosMemoryKB(void);
/* The local date and time as "Wed Apr 01 03:20:05 PM" (12-hour clock) into out. */
LPSTR DateTimeText(LPSTR out, int size);

#endif
