/*
 * ListedNames.h -- the names of one host folder, found by their case-blind spelling.
 *
 * A kept listing answers most lookups of a process (a CD folder of thousands of files, a TEMP
 * that fills up), so the table is one open-addressed array of hashes and entry numbers, probed in
 * place: a lookup folds and hashes the name it is given as it goes, compares hashes before names,
 * and allocates nothing. Names that differ only in case are kept together as one group.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv::kernel {

struct ListedName {
    std::string name;
    // What the folder's reading said the entry is (a dirent d_type); DT_UNKNOWN where only a change
    // event named it, which tells a folder from the rest but not a file from a link or a pipe.
    unsigned char type = 0;
};

class ListedNames {
public:
    // Adds the entry, or gives an entry of that spelling the type now known.
    void add(std::string_view name, unsigned char type);
    void remove(std::string_view name);
    // The entry that part names without regard to case: its own spelling, all upper case, all lower
    // case, then the first in name order, so the answer never depends on the folder's order.
    // nullptr when none does.
    const ListedName* match(std::string_view part) const;

private:
    struct Entry {
        ListedName listed;
        uint32_t next = 0;   // the group's next spelling, as an entry number (index + 1); 0 ends it
    };
    // A slot holds an entry number (0: empty) with the entry's hash, so that most probes that are
    // not the name asked for end without reading the entry.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;
    };

    static uint32_t foldedHash(std::string_view name);
    size_t slotOf(std::string_view name, uint32_t hash) const;   // the group's slot, or an empty one
    uint32_t newEntry(std::string_view name, unsigned char type);
    void grow();
    void removeSlot(size_t at);

    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> freeEntries_;
    size_t groups_ = 0;
};

} // namespace mv::kernel
