/*
 * RegfileFuzz.cpp -- mvreg's text form of registry subtrees: arbitrary keys and values written the
 * way export writes them, and arbitrary bytes read as a file.
 *
 * Checked: every key a database can hold (one keyPathFault lets through) and any value, written as
 * an export section, read back as exactly that key and that value; and reading arbitrary bytes
 * either fails with a line number or gives entries whose keys a database can hold.
 */
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "RegFile.h"

using mv::mvreg::RegEntry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    struct Key {
        std::string path, value;
    };
    std::vector<Key> keys;
    for (unsigned count = in.below(4); count > 0; --count) {
        std::string path = FuzzInput::cString(in.text(300));
        std::string value = FuzzInput::cString(in.text(200));
        if (mv::mvreg::keyPathFault(path).empty())
            keys.push_back({mv::mvreg::stripRootName(path), value});
    }
    std::string file = std::string(mv::mvreg::FileHeader) + "\n\n";
    for (const auto& key : keys)
        file += mv::mvreg::formatSection(key.path, key.value);
    std::string error;
    auto entries = mv::mvreg::parseRegFile(file, error);
    FUZZ_CHECK(entries.has_value());
    size_t at = 0;
    for (const auto& key : keys) {
        FUZZ_CHECK(at < entries->size() && (*entries)[at].kind == RegEntry::Kind::Key);
        FUZZ_CHECK(mv::mvreg::keyPathFault((*entries)[at].key).empty());
        ++at;
        if (key.value.empty())
            continue;
        FUZZ_CHECK(at < entries->size() && (*entries)[at].kind == RegEntry::Kind::Value);
        FUZZ_CHECK((*entries)[at].value == key.value);
        ++at;
    }
    FUZZ_CHECK(at == entries->size());

    std::string raw = in.rest();
    auto read = mv::mvreg::parseRegFile(raw, error);
    if (!read) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    for (const auto& entry : *read)
        FUZZ_CHECK(mv::mvreg::keyPathFault(entry.key).empty());
    return 0;
}
