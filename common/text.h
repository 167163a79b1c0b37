/*
 * text.h -- the small text operations of the support library: replacing a character, appending
 * with a bound, appending one character, and reading a yes/no value.
 *
 * Every operation works in place on a caller-owned, NUL-terminated 8-bit buffer whose size counts
 * bytes including the terminator; nothing is ever written at or beyond that size, and a text that
 * does not fit is cut silently at size - 1 characters.
 */
#ifndef MV_COMMON_TEXT_H
#define MV_COMMON_TEXT_H

#include <windows.h>

/* Overwrites every `from` before the original terminator with `to`; null text gives null. */
LPSTR ReplaceChar(LPSTR text, char from, char to);
/* Appends up to `count` characters of source (0: all of it) while dest stays below size - 1
 * characters; returns dest. */
LPSTR AppendBounded(LPSTR dest, int size, LPCSTR source, int count);
/* Appends the whole of source, or nothing when dest (size bytes) cannot hold it with its
 * terminator; 1 when it was appended. A text built of such steps is never silently cut. */
int AppendWhole(LPSTR dest, int size, LPCSTR source);
/* The decimal value at the start of text: blanks and tabs, an optional sign, then digits up to the
 * first character that is not one; 0 for none (or null text). The magnitude stops at limit, so
 * that a long run of digits cannot overflow. */
long DecimalPrefix(LPCSTR text, long limit);
/* Appends c when the text is shorter than size - 1 characters; returns the resulting length. */
int AppendChar(LPSTR text, int size, char c);
/* T, Y, 1 give 1; F, N, 0 give 0 (first character, either case); anything else gives fallback. */
int ParseBool(LPCSTR text, int fallback);
/* Length of text, looking at no more than size bytes (size when no terminator lies within them). */
int BoundedLength(LPCSTR text, int size);

#endif
