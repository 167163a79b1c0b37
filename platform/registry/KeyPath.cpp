/*
 * KeyPath.cpp -- splitting and joining key paths (see KeyPath.h).
 */
#include "registry/KeyPath.h"

namespace mv::registry {

std::optional<std::vector<std::string>> splitKeyPath(const char* path)
{
    std::vector<std::string> names;
    if (!path)
        return names;
    std::string_view text(path);
    if (!text.empty() && text.front() == '\\')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == '\\')
        text.remove_suffix(1);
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

std::string joinKeyPath(const std::vector<std::string>& names)
{
    std::string path;
    for (const auto& name : names) {
        if (!path.empty())
            path += '\\';
        path += name;
    }
    return path;
}

} // namespace mv::registry
