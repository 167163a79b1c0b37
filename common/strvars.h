/*
 * strvars.h -- the string-variable file through which the programs of the suite pass named texts
 * to one another, the v switch that sets one from the command line, and reading numbered keys of
 * a profile file.
 *
 * The variables are the entries of section "strings" of the profile file "mvistr.mvi" in the
 * temporary directory (TEMP, else TMP, else TEMP on the Windows drive). Its path is computed
 * afresh for every access; nothing is kept between calls.
 */
#ifndef MV_COMMON_STRVARS_H
#define MV_COMMON_STRVARS_H

#include <windows.h>

/* Writes the file's full path into out and answers non-zero if the file exists now. When the
 * full path does not fit in out, out is left empty and the answer is 0. */
int StringVarFilePath(LPSTR out, int size);
/* Stores one variable; 1 if the profile write succeeded. */
int WriteStringVar(LPCSTR name, LPCSTR value);
/* Reads one variable into out (empty when missing); 1 if at least one character was read. */
int ReadStringVar(LPCSTR name, LPSTR out, int size);
/* Deletes the file; 1 if it existed. */
int DeleteStringVarFile(void);
/* The macro lookup of field extraction: the string variable of that name. Returns out. */
LPSTR StringVarLookup(LPVOID context, LPCSTR name, LPSTR out, int size);
/* The v switch: splits value (name=value) at "=" and stores the variable. A switch without a
 * name or without an equals sign and a value stores nothing; 1 if a variable was stored. */
int StoreSwitchVariable(LPCSTR value);
/* Reads the key named by the decimal number from section of file; the number of characters. */
int ReadNumberedKey(LPCSTR section, int number, LPSTR out, int size, LPCSTR file);

#endif
