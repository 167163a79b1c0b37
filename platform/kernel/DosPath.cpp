/*
 * DosPath.cpp -- see DosPath.h. Hides the directory lookups that make host names case-blind (with
 * the folder listings kept between calls) and the check that keeps symbolic links on their drive.
 */
#include "kernel/DosPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "core/AsciiText.h"
#include "kernel/FolderChain.h"
#include "kernel/FolderListings.h"
#include "kernel/ImageDrives.h"
#include "kernel/Process.h"

namespace mv::kernel {

namespace fs = std::filesystem;

namespace {

bool validNameChar(char c)
{
    // The characters DOS refuses in a name; '\' separates and is handled by the caller. A switch,
    // not a search of a string: every character of every path passes here.
    switch (c) {
    case '/': case ':': case '<': case '>': case '|': case '"':
        return false;
    default:
        return static_cast<unsigned char>(c) >= 0x20;
    }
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

// What a lookup learnt about an entry of a folder.
struct Entry {
    bool isLink = false;
    std::optional<struct stat> status;   // links followed; none for a dangling link
    std::optional<FolderId> folder;      // the directory it leads to
    bool unasked = false;                // a listed plain file the host was not asked for
};

// Appends a component to a host path kept as text (cheaper than fs::path in the lookup loop).
void appendComponent(std::string& host, std::string_view name)
{
    if (host.empty() || host.back() != '/')
        host += '/';
    host += name;
}

// The component appendComponent added to a host path that was folderLength long.
std::string lastComponent(const std::string& host, size_t folderLength)
{
    return host.substr(host[folderLength - 1] == '/' ? folderLength : folderLength + 1);
}

// The entry `name` of the folder whose path host holds, as the host has it now. When there is one,
// host is left naming it; otherwise host is as it was. The path grows in place, so that a lookup
// copies no path text for the spellings it tries.
std::optional<Entry> enter(std::string& host, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    size_t folderLength = host.size();
    appendComponent(host, name);
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) {
        host.resize(folderLength);
        return std::nullopt;
    }
    Entry entry;
    entry.isLink = S_ISLNK(st.st_mode);
    if (entry.isLink && stat(host.c_str(), &st) != 0)
        return entry;   // a dangling link is an entry too
    entry.status = st;
    if (S_ISDIR(st.st_mode))
        entry.folder = FolderId{st.st_dev, st.st_ino};
    return entry;
}

// The entry a kept listing named: a plain file is left unasked where the caller opens it itself
// (mayLeaveFile); everything else is entered.
std::optional<Entry> enterListed(std::string& host, const ListedName& listed, bool mayLeaveFile)
{
    if (!mayLeaveFile || listed.type != DT_REG || listed.name.empty())
        return enter(host, listed.name);
    appendComponent(host, listed.name);
    Entry entry;
    entry.unasked = true;
    return entry;
}

std::optional<FolderId> folderIdOf(const std::string& dir)
{
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

// Enters the entry of the folder at host whose name equals part without regard to case: the
// caller's spelling, then all upper case (as DOS writes names), then all lower case (as host trees
// often are), then the first in name order, so the answer never depends on the host's directory
// order. A kept listing of the folder answers at once; without one the caller's spelling is tried
// directly, and only a name not found so makes the folder's listing. Where no listing can be kept,
// the other spellings are tried and the folder is read. The folder's identity comes with it from
// the component before, or from the kept chain; a drive's root is looked at only when its listing
// is needed and the chain does not know it.
std::optional<Entry> matchEntry(std::string& host, std::optional<FolderId> id, bool isRoot, const std::string& part,
                                bool mayLeaveFile, bool& changesApplied)
{
    if (id && !isRoot)
        if (auto listed = listedMatch(host, *id, part, false, changesApplied))
            return enterListed(host, *listed, mayLeaveFile);
    if (auto exact = enter(host, part))
        return exact;
    if (isRoot && !id)
        id = folderIdOf(host);
    if (id)
        if (auto listed = listedMatch(host, *id, part, true, changesApplied))
            return enterListed(host, *listed, mayLeaveFile);
    for (const std::string& spelling : {core::asciiUpper(part), core::asciiLower(part)})
        if (auto entry = enter(host, spelling))
            return entry;
    std::string best;
    std::error_code ec;
    for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (core::equalsNoCase(name, part) && (best.empty() || name < best))
            best = name;
    }
    return enter(host, best);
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
        appendComponent(resolved.host, next ? next->name : part);
    }
    return true;
}

// The components of the name looked up on a folder drive, into resolved; deepest is the length of
// the host path up to the last component found, sawLink whether a symbolic link was on the way.
// The folders on the way come from the kept chain while it knows them (withChain); the last
// component is always looked at, since callers take its status, unless the caller opens a listed
// plain file itself (next). A lookup that took kept folders
// and then missed a component confirms the deepest kept folder with the host: the chain does not
// follow permissions, and a folder that may no longer be searched must fail the lookup where it
// would fail without the chain, unless the caller's next call walks the way itself (next). false
// when that folder is not as kept: the caller looks again without the chain.
bool lookUpOnHost(ResolvedPath& resolved, const DosName& name, const Drive& drive, size_t pathLength, bool withChain,
                  LastStep next, size_t& deepest, bool& sawLink)
{
    const std::string& root = drive.host.native();
    // Room for the components up front, so that the path grows in place without moving.
    std::string host;
    host.reserve(root.size() + pathLength + 16);
    host = root;
    bool found = true, changesApplied = false;
    sawLink = false;
    deepest = host.size();
    std::optional<FolderId> folder;
    std::optional<ChainPlace> place;
    size_t first = 0;
    if (withChain && name.parts.size() > 1) {
        ChainedWay way = chainedWay(host, name.parts, name.parts.size() - 1, changesApplied);
        place = way.place;
        first = way.taken;
        if (place)
            folder = place->id;
    }
    const std::optional<ChainPlace> deepestKept = place;
    const size_t keptLength = deepest = host.size();
    for (size_t i = first; i < name.parts.size(); ++i) {
        const std::string& part = name.parts[i];
        bool last = i + 1 == name.parts.size();
        if (found) {
            bool isRoot = host.size() == root.size();
            size_t folderLength = host.size();
            bool mayLeaveFile = last && next == LastStep::OpensToRead;
            if (auto entry = matchEntry(host, folder, isRoot, part, mayLeaveFile, changesApplied)) {
                deepest = host.size();
                sawLink = sawLink || entry->isLink;
                folder = entry->folder;
                resolved.status = entry->status;
                resolved.fileUnasked = entry->unasked;
                if (place && !last && entry->folder && !entry->isLink)
                    place = keepChild(*place, part, lastComponent(host, folderLength), *entry->folder);
                else
                    place.reset();
                continue;
            }
            found = false;
            resolved.status.reset();
        }
        appendComponent(host, part);
        ++resolved.missing;
    }
    if (!found && deepestKept && next != LastStep::Creates) {
        // The kept part of the path, ended in place for the call.
        char after = host[keptLength];
        host[keptLength] = '\0';
        struct stat st {};
        bool asKept = lstat(host.c_str(), &st) == 0 && FolderId{st.st_dev, st.st_ino} == deepestKept->id;
        host[keptLength] = after;
        if (!asKept)
            return false;
    }
    resolved.host = std::move(host);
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
    name.parts.reserve(8);   // deeper than most paths go: one allocation for the components
    for (char c : path)
        if (c != '\\' && !validNameChar(c))
            return std::nullopt;
    if (path.empty() || path.front() != '\\')
        appendParts(name.parts, currentDirectory(name.drive));
    appendParts(name.parts, path);
    return name;
}

std::optional<ResolvedPath> resolveDosPath(std::string_view path, PathStatus* status, LastStep next)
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
    if (drive->image) {
        resolved.host = drive->host.native();
        if (!resolveOnImage(resolved, *name)) {
            set(PathStatus::NoDisc);
            return std::nullopt;
        }
        resolved.name = std::move(*name);
        set(PathStatus::Ok);
        return resolved;
    }
    size_t deepest = 0;
    bool sawLink = false;
    if (!lookUpOnHost(resolved, *name, *drive, path.size(), true, next, deepest, sawLink)) {
        resolved = ResolvedPath{};
        resolved.drive = drive;
        lookUpOnHost(resolved, *name, *drive, path.size(), false, next, deepest, sawLink);
    }
    if (sawLink) {
        std::error_code targetError, rootError;
        fs::path target = fs::canonical(resolved.host.substr(0, deepest), targetError);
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
