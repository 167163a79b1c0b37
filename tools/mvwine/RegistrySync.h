/*
 * RegistrySync.h -- one registration database for the suite's programs and the programs under
 * Wine. Before a program starts under Wine, every key of the machine's database is written into the
 * prefix's HKEY_CLASSES_ROOT (and the keys the machine has lost since the last start are deleted
 * there); the prefix's keys are then read as they stand. When the program has ended they are read
 * again, and exactly what changed in between (keys created, values set, keys deleted) is applied to
 * the machine's database. Keys that the suite's programs wrote meanwhile are left alone unless the
 * program under Wine changed the same key, whose last value wins.
 */
#pragma once

#include <string>

#include "RegistryText.h"
#include "WinePrefix.h"

namespace mv::mvwine {

class RegistrySync {
public:
    explicit RegistrySync(const WinePrefix& prefix) : prefix_(prefix) {}

    // The machine's keys into the prefix, and the prefix's keys as they stand then. False with the
    // reason in error when either database could not be read or written.
    bool intoPrefix(std::string& error);
    // What the program changed in the prefix since intoPrefix, into the machine; the number of
    // keys changed there.
    bool backToMachine(size_t& changed, std::string& error);

private:
    bool exportPrefix(KeyMap& keys, std::string& error) const;
    bool saveMirror(std::string& error) const;

    const WinePrefix& prefix_;
    KeyMap baseline_;
};

// The machine's keys, read through mvreg's export.
bool machineKeys(KeyMap& keys, std::string& error);

} // namespace mv::mvwine
