/*
 * SuiteProgramNote.cpp -- the "MVSUITE" ELF note of every native program of the suite (see
 * platform/kernel/SuiteNote.h). It lies in an allocated SHT_NOTE section, so the linker lists it
 * in the program's PT_NOTE segment and strip keeps it.
 */
#include "kernel/SuiteNote.h"

#define MV_TEXT(x) MV_TEXT_(x)
#define MV_TEXT_(x) #x

asm(".pushsection .note.mvsuite,\"a\",@note\n"
    ".balign 4\n"
    ".long " MV_TEXT(MV_SUITE_NOTE_NAME_SIZE) "\n"
    ".long 4\n"
    ".long " MV_TEXT(MV_SUITE_NOTE_TYPE) "\n"
    ".asciz \"" MV_SUITE_NOTE_NAME "\"\n"
    ".balign 4\n"
    ".long " MV_TEXT(MV_SUITE_NOTE_VERSION) "\n"
    ".balign 4\n"
    ".popsection\n");
