/*
 * token.h -- the tokenizer that cuts a text in place at delimiter characters.
 *
 * Each scan keeps its position in a continuation pointer that the caller owns, so that two scans
 * (the switches of a command line, and the name=value split of one switch) can run interleaved.
 */
#ifndef MV_COMMON_TOKEN_H
#define MV_COMMON_TOKEN_H

#include <windows.h>

/* Returns the next token of text (a new scan) or of the scan recorded in *continuation (text
 * null), or null when none is left. The delimiter that ends a token is overwritten with NUL;
 * *continuation is always written, and points at the terminator after the last token. */
LPSTR NextToken(LPSTR text, LPCSTR delimiters, LPSTR* continuation);

#endif
