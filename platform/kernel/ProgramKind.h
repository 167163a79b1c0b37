/*
 * ProgramKind.h -- what kind of program a file is, read from its first bytes: a Windows (MZ/PE)
 * executable, a native program of this suite (an ELF file with the suite's note, SuiteNote.h), or
 * any other host program (another ELF file, a script, whatever the host would execute).
 */
#pragma once

namespace mv::kernel {

enum class ProgramKind { Windows, SuiteNative, Host };

// The kind of the open file behind fd (read with pread, the offset is left alone).
ProgramKind programKindOf(int fd);
// The kind of the host file at path. A file that cannot be read is a host program: nothing vouches
// for it.
ProgramKind programKindOfFile(const char* hostPath);

} // namespace mv::kernel
