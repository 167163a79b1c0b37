/*
 * KeyBatch.cpp -- changes in one transaction (see KeyBatch.h).
 */
#include "registry/KeyBatch.h"

#include "core/AsciiText.h"

namespace mv::registry {

// After a\b\c, the path A\B\d shares two levels, so the store is asked only for d.
Status KeyBatch::locate(const KeyNames& names, bool create, KeyId& key)
{
    size_t shared = 0;
    while (shared < names.size() && shared < chain_.size() && core::equalsNoCase(names[shared], chain_[shared].first))
        ++shared;
    // Levels of the last path beyond the shared ones must go before new ones are appended.
    chain_.resize(shared);
    KeyId current = shared ? chain_.back().second : RootKey;
    for (size_t i = shared; i < names.size(); ++i) {
        if (Status status = store_.child(current, names[i], create, current); status != Status::Ok)
            return status;
        // A level joins the chain only once its lookup succeeded, so a failure part way leaves a
        // chain that is still true. The name is copied because KeyNames holds only views.
        chain_.emplace_back(names[i], current);
    }
    key = current;
    return Status::Ok;
}

Status KeyBatch::create(const KeyNames& names)
{
    KeyId key = 0;
    return locate(names, true, key);
}

Status KeyBatch::setValue(const KeyNames& names, std::string_view text)
{
    KeyId key = 0;
    if (Status status = locate(names, true, key); status != Status::Ok)
        return status;
    return store_.setValueOf(key, text);
}

Status KeyBatch::remove(const KeyNames& names)
{
    KeyId key = 0;
    // Without create, a missing key ends here with its status instead of being made just to be
    // deleted.
    if (Status status = locate(names, false, key); status != Status::Ok)
        return status;
    // The keys below the deleted one are gone; the chain keeps only its parents.
    if (!chain_.empty())
        chain_.pop_back();
    return store_.remove(key);
}

} // namespace mv::registry
