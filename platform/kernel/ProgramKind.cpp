/*
 * ProgramKind.cpp -- see ProgramKind.h. Hides the ELF layout: the program headers are read, and
 * the notes of every PT_NOTE segment are walked for the suite's note.
 */
#include "kernel/ProgramKind.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/HostFile.h"
#include "kernel/SuiteNote.h"

namespace mv::kernel {

namespace {

// Limits that keep a hostile file from making the reader allocate or loop much: real programs have
// a dozen program headers and note segments of a few hundred bytes.
constexpr unsigned kMaxProgramHeaders = 256;
constexpr size_t kMaxNoteSegment = 65536;

bool readAt(int fd, void* buffer, size_t size, off_t offset)
{
    ssize_t n = ::pread(fd, buffer, size, offset);
    return n == static_cast<ssize_t>(size);
}

size_t align4(size_t n) { return (n + 3) & ~size_t(3); }

bool holdsSuiteNote(const std::string& notes)
{
    size_t at = 0;
    while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes.data() + at, sizeof header);
        size_t name = at + sizeof header;
        size_t desc = name + align4(header.n_namesz);
        size_t next = desc + align4(header.n_descsz);
        if (header.n_namesz > notes.size() || header.n_descsz > notes.size() || next > notes.size())
            return false;
        if (header.n_type == MV_SUITE_NOTE_TYPE && header.n_namesz == MV_SUITE_NOTE_NAME_SIZE &&
            std::memcmp(notes.data() + name, MV_SUITE_NOTE_NAME, MV_SUITE_NOTE_NAME_SIZE) == 0)
            return true;
        at = next;
    }
    return false;
}

bool isSuiteProgram(int fd, const Elf64_Ehdr& elf)
{
    if (elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_ident[EI_DATA] != ELFDATA2LSB ||
        elf.e_phentsize != sizeof(Elf64_Phdr) || elf.e_phnum > kMaxProgramHeaders)
        return false;
    for (unsigned i = 0; i < elf.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!readAt(fd, &segment, sizeof segment, static_cast<off_t>(elf.e_phoff + i * sizeof segment)))
            return false;
        if (segment.p_type != PT_NOTE || segment.p_filesz > kMaxNoteSegment)
            continue;
        std::string notes(segment.p_filesz, '\0');
        if (readAt(fd, notes.data(), notes.size(), static_cast<off_t>(segment.p_offset)) && holdsSuiteNote(notes))
            return true;
    }
    return false;
}

} // namespace

ProgramKind programKindOf(int fd)
{
    Elf64_Ehdr elf{};
    ssize_t n = ::pread(fd, &elf, sizeof elf, 0);
    // "MZ" opens every DOS and Windows executable, the PE ones included.
    if (n >= 2 && elf.e_ident[0] == 'M' && elf.e_ident[1] == 'Z')
        return ProgramKind::Windows;
    if (n == sizeof elf && std::memcmp(elf.e_ident, ELFMAG, SELFMAG) == 0 && isSuiteProgram(fd, elf))
        return ProgramKind::SuiteNative;
    return ProgramKind::Host;
}

ProgramKind programKindOfFile(const char* hostPath)
{
    int fd = openRegularFile(hostPath, O_RDONLY);
    if (fd < 0)
        return ProgramKind::Host;
    ProgramKind kind = programKindOf(fd);
    ::close(fd);
    return kind;
}

} // namespace mv::kernel
