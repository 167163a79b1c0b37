/*
 * token.cpp -- the in-place tokenizer (see token.h).
 *
 * The delimiter set is a 256-bit set indexed by the unsigned value of a character, rebuilt on
 * every call; the NUL character is always a member, which is what stops every walk at the end of
 * the text.
 */
#include "token.h"

/* 256 members, eight to a byte. */
static const int DELIMITER_SET_BYTES = 32;

static void AddDelimiter(BYTE* set, BYTE c) { set[c >> 3] |= (BYTE)(1u << (c & 7)); }

static int IsDelimiter(const BYTE* set, BYTE c) { return (set[c >> 3] >> (c & 7)) & 1; }

LPSTR NextToken(LPSTR text, LPCSTR delimiters, LPSTR* continuation)
{
    BYTE set[DELIMITER_SET_BYTES] = {0};

    if (!continuation)
        return NULL;
    AddDelimiter(set, 0);
    if (delimiters)
        for (const char* d = delimiters; *d != '\0'; d++)
            AddDelimiter(set, (BYTE)*d);

    char* p = text ? text : *continuation;
    if (!p)
        return NULL;

    while (*p != '\0' && IsDelimiter(set, (BYTE)*p))
        p++;
    char* start = p;
    while (!IsDelimiter(set, (BYTE)*p))
        p++;

    if (*p != '\0') {
        *p = '\0';
        *continuation = p + 1;
    } else {
        *continuation = p;
    }
    return (p == start) ? NULL : start;
}
