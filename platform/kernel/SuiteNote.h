/*
 * SuiteNote.h -- the ELF note that marks a native program built by this project (cmake's
 * mv_add_program puts it into every program it links). WinExec reads it to tell the suite's own
 * programs on a CD from any other host program there.
 *
 * The note is a mark, not a signature: it says which build function made the file, and anyone
 * who builds a program with that function gets it.
 */
#pragma once

// Owner name of the note, with its terminating NUL counted in the note's name size.
#define MV_SUITE_NOTE_NAME "MVSUITE"
#define MV_SUITE_NOTE_NAME_SIZE 8
// Note type 1: "a program of the suite"; the descriptor holds the note's layout version.
#define MV_SUITE_NOTE_TYPE 1
#define MV_SUITE_NOTE_VERSION 1
