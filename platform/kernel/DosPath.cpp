/*
 * DosPath.cpp -- see DosPath.h. Hides the directory scans that make host lookups case-blind and the
 * check that keeps symbolic links on their drive.
 */
#include "kernel/DosPath.h"

#include <algorithm>
#include <system_error>

#include "core/AsciiText.h"
#include "kernel/ImageDrives.h"
#include "kernel/Process.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

bool validNameChar(char c)
{
    // The characters DOS refuses in a name; '\' separates and is handled by the caller.
    static constexpr std::string_view refused = "/:<>|\"";
    return static_cast<unsigned char>(c) >= 0x20 && refused.find(c) == std::string_view::npos;
}

void appendParts(std::vector<std::string>& parts, std::string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
}

// The entry of dir whose name equals part without regard to case. The spellings that trees mostly
// use are tried directly: the caller's, then all upper case (as DOS writes names), then all lower
// case (as host trees often are); only then is the directory read, and the first match in name
// order wins, so the answer never depends on the host's directory order. Empty when none matches.
std::string matchEntry(const fs::path& dir, const std::string& part, bool& isLink)
{
    std::error_code ec;
    for (const std::string& spelling : {part, core::asciiUpper(part), core::asciiLower(part)}) {
        fs::file_status status = fs::symlink_status(dir / spelling, ec);
        if (fs::exists(status) || status.type() == fs::file_type::symlink) {
            isLink = status.type() == fs::file_type::symlink;
            return spelling;
        }
    }
    std::string best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (core::equalsNoCase(name, part) && (best.empty() || name < best)) {
            best = name;
            isLink = it->is_symlink(ec);
        }
    }
    return best;
}

} // namespace

bool liesWithin(const fs::path& path, const fs::path& root)
{
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end() || (std::next(r) == root.end() && r->empty());
}

namespace {

// The components of the name looked up in the drive's disc image.
bool resolveOnImage(ResolvedPath& resolved, const DosName& name)
{
    resolved.image = discImageOf(*resolved.drive);
    if (!resolved.image)
        return false;
    resolved.entry = &resolved.image->root();
    for (const auto& part : name.parts) {
        const DiscEntry* next = resolved.missing || !resolved.entry->directory
                                    ? nullptr
                                    : resolved.image->child(*resolved.entry, part);
        if (next)
            resolved.entry = next;
        else
            ++resolved.missing;
        resolved.host /= next ? next->name : part;
    }
    return true;
}

} // namespace

std::string DosName::text() const
{
    std::string out{drive, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '\\';
        out += parts[i];
    }
    return out;
}

std::optional<DosName> fullDosName(std::string_view path)
{
    if (path.empty())
        return std::nullopt;
    DosName name;
    if (path.size() >= 2 && path[1] == ':') {
        name.drive = core::asciiUpper(path[0]);
        if (name.drive < 'A' || name.drive > 'Z')
            return std::nullopt;
        path.remove_prefix(2);
    } else {
        name.drive = currentDrive();
    }
    for (char c : path)
        if (c != '\\' && !validNameChar(c))
            return std::nullopt;
    if (path.empty() || path.front() != '\\')
        appendParts(name.parts, currentDirectory(name.drive));
    appendParts(name.parts, path);
    return name;
}

std::optional<ResolvedPath> resolveDosPath(std::string_view path, PathStatus* status)
{
    auto set = [&](PathStatus s) {
        if (status)
            *status = s;
    };
    auto name = fullDosName(path);
    if (!name) {
        set(PathStatus::BadName);
        return std::nullopt;
    }
    const Drive* drive = Machine::current().drive(name->drive);
    if (!drive) {
        set(PathStatus::NoDrive);
        return std::nullopt;
    }
    ResolvedPath resolved;
    resolved.drive = drive;
    resolved.host = drive->host;
    if (drive->image) {
        if (!resolveOnImage(resolved, *name)) {
            set(PathStatus::NoDisc);
            return std::nullopt;
        }
        resolved.name = std::move(*name);
        set(PathStatus::Ok);
        return resolved;
    }
    bool found = true, sawLink = false;
    fs::path deepest = drive->host;
    for (const auto& part : name->parts) {
        if (found) {
            bool isLink = false;
            std::string entry = matchEntry(resolved.host, part, isLink);
            if (!entry.empty()) {
                resolved.host /= entry;
                deepest = resolved.host;
                sawLink = sawLink || isLink;
                continue;
            }
            found = false;
        }
        resolved.host /= part;
        ++resolved.missing;
    }
    if (sawLink) {
        std::error_code targetError, rootError;
        fs::path target = fs::canonical(deepest, targetError);
        fs::path root = fs::canonical(drive->host, rootError);
        if (targetError || rootError || !liesWithin(target, root)) {
            set(PathStatus::Escapes);
            return std::nullopt;
        }
    }
    resolved.name = std::move(*name);
    set(PathStatus::Ok);
    return resolved;
}

std::optional<std::string> dosPathOfHost(const fs::path& host)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(host, ec).lexically_normal();
    if (ec)
        return std::nullopt;
    auto tryWith = [&](const fs::path& path, bool canonical) -> std::optional<std::string> {
        const Drive* best = nullptr;
        size_t bestDepth = 0;
        fs::path bestRoot;
        for (const auto& drive : Machine::current().drives()) {
            std::error_code rootError;
            fs::path root = canonical ? fs::weakly_canonical(drive.host, rootError) : drive.host;
            if (rootError || !liesWithin(path, root))
                continue;
            size_t depth = std::distance(root.begin(), root.end());
            if (!best || depth > bestDepth) {
                best = &drive;
                bestDepth = depth;
                bestRoot = root;
            }
        }
        if (!best)
            return std::nullopt;
        DosName name;
        name.drive = best->letter;
        fs::path relative = path.lexically_relative(bestRoot);
        for (const auto& part : relative) {
            std::string text = part.string();
            if (text.empty() || text == ".")
                continue;
            for (char c : text)
                if (c == '\\' || !validNameChar(c))
                    return std::nullopt;
            name.parts.push_back(text);
        }
        return name.text();
    };
    if (auto dos = tryWith(absolute, false))
        return dos;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        return std::nullopt;
    return tryWith(canonical, true);
}

} // namespace mv::kernel
