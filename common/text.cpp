/*
 * text.cpp -- the small text operations of the support library (see text.h).
 *
 * Lengths of caller buffers are measured with BoundedLength, so a buffer whose text is not
 * terminated within its size is never read past its end; such a text is cut at size - 1.
 */
#include "text.h"

int BoundedLength(LPCSTR text, int size)
{
    int length = 0;
    if (!text)
        return 0;
    while (length < size && text[length] != '\0')
        length++;
    return length;
}

LPSTR ReplaceChar(LPSTR text, char from, char to)
{
    if (!text)
        return text;
    /* The walk ends at the terminator the text had before the call, so replacing by NUL goes on
     * to the end and the text simply ends at the first replaced character. */
    int length = lstrlen(text);
    for (int i = 0; i < length; i++)
        if (text[i] == from)
            text[i] = to;
    return text;
}

int AppendWhole(LPSTR dest, int size, LPCSTR source)
{
    if (!dest || !source || size <= 0)
        return 0;
    int length = BoundedLength(dest, size);
    if (length + lstrlen(source) > size - 1)
        return 0;
    lstrcpy(dest + length, source);
    return 1;
}

long DecimalPrefix(LPCSTR text, long limit)
{
    int negative = 0;
    long value = 0;

    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    while (*text >= '0' && *text <= '9' && value < limit)
        value = value * 10 + (*text++ - '0');
    if (value > limit)
        value = limit;
    return negative ? -value : value;
}

LPSTR AppendBounded(LPSTR dest, int size, LPCSTR source, int count)
{
    if (!dest || !source || size <= 0)
        return dest;
    if (count == 0)
        count = lstrlen(source);
    if (count <= 0)
        return dest;

    int length = BoundedLength(dest, size);
    while (*source != '\0' && count > 0 && length < size) {
        dest[length++] = *source++;
        count--;
    }
    /* Reaching size means the last character took the terminator's place: drop it. */
    if (length >= size)
        length = size - 1;
    dest[length] = '\0';
    return dest;
}

int AppendChar(LPSTR text, int size, char c)
{
    if (!text || size <= 0)
        return 0;
    int length = BoundedLength(text, size);
    if (length >= size) {
        length = size - 1;
        text[length] = '\0';
    }
    if (length < size - 1) {
        text[length++] = c;
        text[length] = '\0';
    }
    return length;
}

int ParseBool(LPCSTR text, int fallback)
{
    if (!text || text[0] == '\0')
        return fallback;
    switch (text[0]) {
    case 'T': case 't': case 'Y': case 'y': case '1':
        return 1;
    case 'F': case 'f': case 'N': case 'n': case '0':
        return 0;
    default:
        return fallback;
    }
}
