/*
 * fields.cpp -- field extraction from settings values (see fields.h).
 *
 * ExtractField reads the text once, character by character, through the state machine below.
 * The field being collected has room for two path buffers, because an expanded macro may add up
 * to a whole path beyond what the caller's buffer holds; the result is cut to the caller's size
 * only when it is copied out.
 */
#include "fields.h"

#include "paths.h"
#include "text.h"

/* Working storage of one extraction. */
static const int FIELD_BUFFER = 2 * PATH_BUFFER;  /* the field being collected */
static const int MACRO_NAME_BUFFER = PATH_BUFFER; /* a macro name: at most 259 characters */
static const int MACRO_RESULT_BUFFER = PATH_BUFFER;

enum FieldState {
    FIELD_START,   /* a new field begins: leading blanks are dropped */
    BLANK_SKIPPING,
    IN_FIELD,      /* characters, blanks included, belong to the field */
    ESCAPE,        /* after a caret: the next character is literal */
    SEPARATOR,     /* a comma ended a field */
    MACRO_NAME,    /* collecting the name after a dollar sign */
    NAME_ESCAPE,   /* after a caret inside a macro name */
    EXPAND,        /* the macro name is complete */
    END_OF_TEXT,
    FINISH
};

static int IsBlank(char c) { return c == ' ' || c == '\t'; }

/* A text being collected with its length kept, so that adding a character does not measure the
 * text again, as AppendChar would at every character. Adding acts as AppendChar does: a text
 * that fills its size is cut to size - 1, and nothing is added to it. */
struct Collected {
    char* text;
    int size;
    int length;
};

static void StartCollecting(struct Collected* collected)
{
    collected->length = 0;
    collected->text[0] = '\0';
}

static void Collect(struct Collected* collected, char c)
{
    if (collected->length >= collected->size) {
        collected->length = collected->size - 1;
        collected->text[collected->length] = '\0';
    }
    if (collected->length < collected->size - 1) {
        collected->text[collected->length++] = c;
        collected->text[collected->length] = '\0';
    }
}

/* The next character of the text; the position never moves past the terminator. */
static char ReadChar(LPCSTR* p)
{
    char c = **p;
    if (c != '\0')
        (*p)++;
    return c;
}

LPSTR ExtractField(LPVOID context, LPCSTR text, int n, LPSTR out, int size, WORD flags, MacroLookup lookup)
{
    char fieldText[FIELD_BUFFER];
    char nameText[MACRO_NAME_BUFFER];
    char result[MACRO_RESULT_BUFFER];

    if (!text || !out || size <= 0)
        return out;
    if (text[0] == '\0' || n <= 0) {
        out[0] = '\0';
        return out;
    }

    /* Ordinary characters stop at the caller's size; only macro results may go further. */
    int appendSize = (size < FIELD_BUFFER) ? size : FIELD_BUFFER;
    int counter = 0;
    int endAfterExpand = 0;
    LPCSTR p = text;
    char c = '\0';
    struct Collected field = {fieldText, appendSize, 0};
    struct Collected name = {nameText, MACRO_NAME_BUFFER, 0};
    StartCollecting(&field);
    StartCollecting(&name);
    enum FieldState state = FIELD_START;

    while (state != FINISH) {
        switch (state) {
        case FIELD_START:
            StartCollecting(&field);
            /* The first character of a field is read like one after blanks. */
            [[fallthrough]];
        case BLANK_SKIPPING:
            c = ReadChar(&p);
            if (c == '\0')
                state = END_OF_TEXT;
            else if (IsBlank(c))
                state = BLANK_SKIPPING;
            else if (c == '$' && (flags & FIELD_MACROS)) {
                StartCollecting(&name);
                state = MACRO_NAME;
            } else if (c == ',' && (flags & FIELD_COMMAS))
                state = SEPARATOR;
            else if (c == '^' && (flags & FIELD_ESCAPE))
                state = ESCAPE;
            else {
                Collect(&field, c);
                state = IN_FIELD;
            }
            break;

        case IN_FIELD:
            c = ReadChar(&p);
            if (c == '\0')
                state = END_OF_TEXT;
            else if (c == '^' && (flags & FIELD_ESCAPE))
                state = ESCAPE;
            else if (c == '$' && (flags & FIELD_MACROS)) {
                StartCollecting(&name);
                state = MACRO_NAME;
            } else if (c == ',' && (flags & FIELD_COMMAS))
                state = SEPARATOR;
            else
                Collect(&field, c);
            break;

        case ESCAPE:
            c = ReadChar(&p);
            if (c == '\0') {
                state = END_OF_TEXT;
            } else {
                Collect(&field, c);
                state = IN_FIELD;
            }
            break;

        case SEPARATOR:
            counter++;
            state = (counter == n) ? FINISH : FIELD_START;
            break;

        case MACRO_NAME:
            c = ReadChar(&p);
            if (c == '$')
                state = EXPAND;
            else if (c == '\0') {
                endAfterExpand = 1;
                state = EXPAND;
            } else if (c == '^')
                state = NAME_ESCAPE;
            else
                Collect(&name, c);
            break;

        case NAME_ESCAPE:
            c = ReadChar(&p);
            if (c == '\0') {
                /* The unfinished macro is dropped. */
                state = END_OF_TEXT;
            } else {
                Collect(&name, c);
                state = MACRO_NAME;
            }
            break;

        case EXPAND:
            result[0] = '\0';
            ExpandMacro(context, name.text, result, MACRO_RESULT_BUFFER, lookup);
            /* A macro's result may take the field beyond the caller's size. */
            AppendBounded(field.text, FIELD_BUFFER, result, 0);
            field.length = lstrlen(field.text);
            StartCollecting(&name);
            state = endAfterExpand ? END_OF_TEXT : IN_FIELD;
            break;

        case END_OF_TEXT:
            counter++;
            state = FINISH;
            break;

        case FINISH:
            break;
        }
    }

    if (counter != n)
        StartCollecting(&field);
    out[0] = '\0';
    AppendBounded(out, size, field.text, 0);
    return out;
}

LPSTR GetField(LPVOID context, LPCSTR text, int n, LPSTR out, int size, MacroLookup lookup)
{
    return ExtractField(context, text, n, out, size, FIELD_ALL, lookup);
}

int GetBoolField(LPVOID context, LPCSTR text, int n, MacroLookup lookup)
{
    char buffer[PATH_BUFFER];
    buffer[0] = '\0';
    GetField(context, text, n, buffer, sizeof buffer, lookup);
    return ParseBool(buffer, 0);
}
