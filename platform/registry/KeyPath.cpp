/*
 * KeyPath.cpp -- splitting and joining key paths (see KeyPath.h).
 */
#include "registry/KeyPath.h"

namespace mv::registry {

std::optional<KeyNames> splitKeyPath(const char* path)
{
    KeyNames names;
    if (!path)
        return names;
    std::string_view text(path);
    if (!text.empty() && text.front() == '\\')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '\\')
        text.remove_suffix(1);
    // A path of one or two backslashes is used up by now and names the key itself; the loop would
    // refuse it as an empty name.
    if (text.empty())
        return names;
    while (true) {
        size_t end = text.find('\\');
        std::string_view name = text.substr(0, end);
        if (name.empty())
            return std::nullopt;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return names;
}

std::string joinKeyPath(const KeyNames& names)
{
    std::string path;
    for (const auto& name : names) {
        if (!path.empty())
            path += '\\';
        path += name;
    }
    return path;
}

const char* keyNameFault(std::string_view name)
{
    if (name.empty())
        return "an empty key name";
    if (name.size() > MaxKeyName)
        return "a key name longer than 255 characters";
    // The cast keeps bytes from 0x80 up, negative where char is signed, from passing for control
    // characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "a control character in a key name";
    return nullptr;
}

} // namespace mv::registry
