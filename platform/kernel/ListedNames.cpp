/*
 * ListedNames.cpp -- see ListedNames.h. Hides the probing: linear, in a table kept at most half
 * full, and emptied by moving later entries of a run back, so that no marker of a removed name is
 * left for lookups to step over.
 */
#include "kernel/ListedNames.h"

#include "core/AsciiText.h"

namespace mv::kernel {

namespace {

// A table this small holds a fresh folder's first names without growing at each of them.
constexpr size_t kFirstSlots = 16;

// Whether spelling is part with every letter passed through fold.
template <typename Fold>
bool spelledAs(std::string_view spelling, std::string_view part, Fold fold)
{
    if (spelling.size() != part.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (spelling[i] != fold(part[i]))
            return false;
    return true;
}

} // namespace

// FNV-1a over the folded letters, then mixed, since the table takes its low bits.
uint32_t ListedNames::foldedHash(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(core::asciiLower(c))) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash;
}

size_t ListedNames::slotOf(std::string_view name, uint32_t hash) const
{
    size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.entry == 0 || (slot.hash == hash && core::equalsNoCase(entries_[slot.entry - 1].listed.name, name)))
            return at;
    }
}

uint32_t ListedNames::newEntry(std::string_view name, unsigned char type)
{
    Entry entry{{std::string(name), type}, 0};
    if (freeEntries_.empty()) {
        entries_.push_back(std::move(entry));
        return static_cast<uint32_t>(entries_.size());
    }
    uint32_t number = freeEntries_.back();
    freeEntries_.pop_back();
    entries_[number - 1] = std::move(entry);
    return number;
}

void ListedNames::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry == 0)
            continue;
        size_t at = slot.hash & mask;
        while (slots_[at].entry != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void ListedNames::add(std::string_view name, unsigned char type)
{
    if ((groups_ + 1) * 2 > slots_.size())
        grow();
    uint32_t hash = foldedHash(name);
    size_t at = slotOf(name, hash);
    if (slots_[at].entry == 0) {
        slots_[at] = {hash, newEntry(name, type)};
        ++groups_;
        return;
    }
    uint32_t last = 0;
    for (uint32_t number = slots_[at].entry; number != 0; number = entries_[number - 1].next) {
        if (entries_[number - 1].listed.name == name) {
            entries_[number - 1].listed.type = type;
            return;
        }
        last = number;
    }
    uint32_t added = newEntry(name, type);   // may move the entries: the link is set after
    entries_[last - 1].next = added;
}

void ListedNames::remove(std::string_view name)
{
    if (slots_.empty())
        return;
    size_t at = slotOf(name, foldedHash(name));
    if (slots_[at].entry == 0)
        return;
    for (uint32_t* link = &slots_[at].entry; *link != 0; link = &entries_[*link - 1].next) {
        Entry& entry = entries_[*link - 1];
        if (entry.listed.name != name)
            continue;
        uint32_t gone = *link;
        *link = entry.next;
        entry = Entry{};
        freeEntries_.push_back(gone);
        break;
    }
    if (slots_[at].entry == 0)
        removeSlot(at);   // its last spelling went
}

// Empties the slot of a group whose last spelling went, and moves back the later slots of its run
// that would otherwise no longer be reached from their home slot.
void ListedNames::removeSlot(size_t hole)
{
    size_t mask = slots_.size() - 1;
    slots_[hole] = Slot{};
    --groups_;
    for (size_t at = (hole + 1) & mask; slots_[at].entry != 0; at = (at + 1) & mask) {
        size_t home = slots_[at].hash & mask;
        bool reachable = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
        if (reachable)
            continue;
        slots_[hole] = slots_[at];
        slots_[at] = Slot{};
        hole = at;
    }
}

const ListedName* ListedNames::match(std::string_view part) const
{
    if (slots_.empty())
        return nullptr;
    const Slot& slot = slots_[slotOf(part, foldedHash(part))];
    if (slot.entry == 0)
        return nullptr;
    const Entry* first = &entries_[slot.entry - 1];
    if (first->next == 0)
        return &first->listed;   // the only entry of that name, whatever its spelling
    auto spelledSo = [&](auto fold) -> const ListedName* {
        for (const Entry* entry = first;; entry = &entries_[entry->next - 1]) {
            if (spelledAs(entry->listed.name, part, fold))
                return &entry->listed;
            if (entry->next == 0)
                return nullptr;
        }
    };
    auto same = [](char c) { return c; };
    auto upper = [](char c) { return core::asciiUpper(c); };
    auto lower = [](char c) { return core::asciiLower(c); };
    if (const ListedName* found = spelledSo(same))
        return found;
    if (const ListedName* found = spelledSo(upper))
        return found;
    if (const ListedName* found = spelledSo(lower))
        return found;
    const ListedName* best = &first->listed;
    for (const Entry* entry = first; entry->next != 0;) {
        entry = &entries_[entry->next - 1];
        if (entry->listed.name < best->name)
            best = &entry->listed;
    }
    return best;
}

} // namespace mv::kernel
