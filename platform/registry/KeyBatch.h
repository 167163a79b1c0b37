/*
 * KeyBatch.h -- many changes to a registration database as one transaction: either all of them
 * are in the file, or, when the batch is abandoned or its process killed, none.
 *
 * Changes name their keys by path from the root. The batch remembers the chain of keys its last
 * change went through, so a change to that key, to a child of it or to a sibling (the order in
 * which an export lists keys) costs one step instead of a walk from the root; a batch of any
 * length and depth is then linear in its size.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/RegistryStore.h"
#include "registry/Transaction.h"

namespace mv::registry {

class KeyBatch {
public:
    // Begins the transaction; nothing else changes the database until the batch ends.
    explicit KeyBatch(RegistryStore& store) : store_(store), transaction_(store.db_, Transaction::Kind::Write) {}

    Status begun() const { return transaction_.begun(); }
    // Makes the key and every missing level above it (names as RegistryStore::create takes them).
    Status create(const KeyNames& names);
    Status setValue(const KeyNames& names, std::string_view text);
    // Deletes the key with its subtree; BadKey when there is no such key.
    Status remove(const KeyNames& names);
    Status commit() { return transaction_.commit(); }

private:
    Status locate(const KeyNames& names, bool create, KeyId& key);

    RegistryStore& store_;
    Transaction transaction_;
    std::vector<std::pair<std::string, KeyId>> chain_;   // names and keys of the last path, from the root
};

} // namespace mv::registry
