/*
 * FaceStore.cpp -- see FaceStore.h. Hides the cache file's place and layout.
 *
 * Layout: the magic text, the context (host and build), the path stamps, the choices, then a
 * 64-bit FNV-1a sum of everything before it. Texts are a 32-bit length and the bytes, numbers
 * 64 bits, all little-endian.
 */
#include "gdi/text/FaceStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/text/FaceMatchInputs.h"
#include "gdi/text/PathStamps.h"
#include "kernel/WholeHostFiles.h"

namespace mv::gdi::text {

namespace {

// Changed whenever the layout or the meaning of what is kept changes.
constexpr std::string_view kMagic = "mvsuite face choices 2\n";
// A file of choices holds a few dozen; anything this big is not one of ours.
constexpr size_t kLargestFile = 1 << 20;
// A program uses a handful of faces; the advances of this many (2 KiB each) are kept at most.
constexpr size_t kMostAdvanceTables = 64;

using Choices = std::map<FaceRequest, FaceChoice>;
using AdvanceTables = std::map<FaceSize, Advances>;

struct Kept {
    std::vector<PathStamp> stamps;
    Choices choices;
    AdvanceTables advances;
};

uint64_t fnv1a(std::string_view bytes)
{
    uint64_t sum = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes)
        sum = (sum ^ c) * 0x100000001b3ull;
    return sum;
}

class Writer {
public:
    void number(int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes_ += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    }
    void text(std::string_view value)
    {
        uint32_t n = static_cast<uint32_t>(value.size());
        for (int i = 0; i < 4; ++i)
            bytes_ += static_cast<char>((n >> (8 * i)) & 0xFF);
        bytes_ += value;
    }
    std::string finish()
    {
        number(static_cast<int64_t>(fnv1a(bytes_)));
        return std::move(bytes_);
    }
    std::string bytes_{kMagic};
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    int64_t number() { return static_cast<int64_t>(little(8)); }
    std::string text()
    {
        size_t n = static_cast<size_t>(little(4));
        if (!ok_ || n > bytes_.size() - at_)
            return fail();
        std::string value(bytes_.substr(at_, n));
        at_ += n;
        return value;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    uint64_t little(size_t width)
    {
        if (!ok_ || width > bytes_.size() - at_) {
            fail();
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += width;
        return value;
    }
    std::string fail()
    {
        ok_ = false;
        return "";
    }
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

void writeStamp(Writer& out, const PathStamp& s)
{
    out.text(s.path);
    for (int64_t value : {int64_t(s.error), int64_t(s.device), int64_t(s.inode), int64_t(s.mode), int64_t(s.size),
                          s.modifiedSeconds, s.modifiedNanos, s.changedSeconds, s.changedNanos})
        out.number(value);
}

PathStamp readStamp(Reader& in)
{
    PathStamp s;
    s.path = in.text();
    s.error = static_cast<int>(in.number());
    s.device = static_cast<uint64_t>(in.number());
    s.inode = static_cast<uint64_t>(in.number());
    s.mode = static_cast<uint64_t>(in.number());
    s.size = static_cast<uint64_t>(in.number());
    s.modifiedSeconds = in.number();
    s.modifiedNanos = in.number();
    s.changedSeconds = in.number();
    s.changedNanos = in.number();
    return s;
}

void writeChoice(Writer& out, const FaceRequest& request, const FaceChoice& c)
{
    out.text(request.face);
    out.number(request.weight);
    out.number(request.italic);
    out.number(request.pitchAndFamily);
    out.text(c.file);
    out.number(c.index);
    out.text(c.faceName);
    for (int64_t value : {int64_t(c.monospace), int64_t(c.family), int64_t(c.embolden), int64_t(c.oblique),
                          int64_t(c.rasterCell), int64_t(c.rasterEm)})
        out.number(value);
}

std::pair<FaceRequest, FaceChoice> readChoice(Reader& in)
{
    FaceRequest request;
    request.face = in.text();
    request.weight = static_cast<LONG>(in.number());
    request.italic = in.number() != 0;
    request.pitchAndFamily = static_cast<BYTE>(in.number());
    FaceChoice c;
    c.file = in.text();
    c.index = static_cast<int>(in.number());
    c.faceName = in.text();
    c.monospace = in.number() != 0;
    c.family = static_cast<BYTE>(in.number());
    c.embolden = in.number() != 0;
    c.oblique = in.number() != 0;
    c.rasterCell = static_cast<int>(in.number());
    c.rasterEm = static_cast<int>(in.number());
    return {std::move(request), std::move(c)};
}

void writeAdvances(Writer& out, const FaceSize& size, const Advances& advances)
{
    out.text(size.file);
    for (int64_t value : {int64_t(size.index), int64_t(size.height), int64_t(size.width), int64_t(size.embolden),
                          int64_t(size.oblique)})
        out.number(value);
    for (int advance : advances)
        out.number(advance);
}

std::pair<FaceSize, Advances> readAdvances(Reader& in)
{
    FaceSize size;
    size.file = in.text();
    size.index = static_cast<int>(in.number());
    size.height = static_cast<int>(in.number());
    size.width = static_cast<int>(in.number());
    size.embolden = in.number() != 0;
    size.oblique = in.number() != 0;
    Advances advances{};
    for (int& advance : advances)
        advance = static_cast<int>(in.number());
    return {std::move(size), advances};
}

std::string layout(const MatchContext& context, const Kept& kept)
{
    Writer out;
    out.text(context.host);
    out.text(context.build);
    out.number(static_cast<int64_t>(kept.stamps.size()));
    for (const PathStamp& stamp : kept.stamps)
        writeStamp(out, stamp);
    out.number(static_cast<int64_t>(kept.choices.size()));
    for (const auto& [request, choice] : kept.choices)
        writeChoice(out, request, choice);
    out.number(static_cast<int64_t>(kept.advances.size()));
    for (const auto& [size, advances] : kept.advances)
        writeAdvances(out, size, advances);
    return out.finish();
}

// What a file's bytes keep for this context, with the stamps it was made under; nullopt for a file
// of another context, or one that does not read back whole.
std::optional<Kept> parse(std::string_view bytes, const MatchContext& context)
{
    if (bytes.size() < kMagic.size() + 8 || !bytes.starts_with(kMagic))
        return std::nullopt;
    Reader sum(bytes.substr(bytes.size() - 8));
    if (static_cast<uint64_t>(sum.number()) != fnv1a(bytes.substr(0, bytes.size() - 8)))
        return std::nullopt;
    Reader in(bytes.substr(kMagic.size(), bytes.size() - 8 - kMagic.size()));
    if (in.text() != context.host || in.text() != context.build)
        return std::nullopt;
    Kept kept;
    for (int64_t n = in.number(); in.ok() && n > 0; --n)
        kept.stamps.push_back(readStamp(in));
    for (int64_t n = in.number(); in.ok() && n > 0; --n)
        kept.choices.insert(readChoice(in));
    for (int64_t n = in.number(); in.ok() && n > 0; --n)
        kept.advances.insert(readAdvances(in));
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return kept;
}

// $XDG_CACHE_HOME/mvsuite, or ~/.cache/mvsuite; "" without either. XDG says a relative
// XDG_CACHE_HOME is to be ignored.
std::string storeFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/mvsuite";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/mvsuite";
    return "";
}

struct Store {
    bool opened = false;
    std::optional<MatchContext> context;
    std::string folder, path;
    Kept kept;     // from the file, checked against the host as it is now
    Kept fresh;    // worked out in this process, with the stamps that vouch for it
    bool inputsTaken = false;
    bool inputsSettled = false;   // fontconfig's inputs were stamped and may be written
};

std::mutex storeLock;

Store& openStore()
{
    static Store store;
    if (store.opened)
        return store;
    store.opened = true;
    store.context = matchContext();
    store.folder = storeFolder();
    if (!store.context || store.folder.empty()) {
        store.context.reset();
        return store;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/faces-%016llx", static_cast<unsigned long long>(fnv1a(store.context->host)));
    store.path = store.folder + name;
    std::string bytes;
    if (!kernel::readWholeHostFile(store.path, bytes, kLargestFile))
        return store;
    auto parsed = parse(bytes, *store.context);
    if (!parsed)
        return store;
    for (const PathStamp& stamp : parsed->stamps)
        if (stampOf(stamp.path) != stamp)
            return store;
    store.kept = std::move(*parsed);
    return store;
}

// Adds stamps to a set of them; false when one names a path the set has with another stamp.
bool addStamps(std::map<std::string, PathStamp>& all, const std::vector<PathStamp>& stamps)
{
    for (const PathStamp& stamp : stamps) {
        const PathStamp& known = all.try_emplace(stamp.path, stamp).first->second;
        if (known != stamp)
            return false;
    }
    return true;
}

// Writes what this process worked out, and what the file kept unless a stamp taken since shows a
// path changed under it.
void writeStore(Store& store)
{
    if (store.inputsTaken && !store.inputsSettled)
        return;
    std::map<std::string, PathStamp> stamps;
    if (!addStamps(stamps, store.fresh.stamps))
        return;
    Kept all = store.fresh;
    if (addStamps(stamps, store.kept.stamps)) {
        all.choices.insert(store.kept.choices.begin(), store.kept.choices.end());
        all.advances.insert(store.kept.advances.begin(), store.kept.advances.end());
    } else {
        stamps.clear();
        addStamps(stamps, store.fresh.stamps);
    }
    all.stamps.clear();
    for (auto& [path, stamp] : stamps)
        all.stamps.push_back(stamp);
    std::string parent = store.folder.substr(0, store.folder.rfind('/'));
    ::mkdir(parent.c_str(), 0700);   // ~/.cache itself may not be there yet
    ::mkdir(store.folder.c_str(), 0700);
    kernel::replaceHostFile(store.path, layout(*store.context, all), 0600);
}

// The stamps of the files a face's advances come from: the font file, and FreeType where it is a
// shared object (linked in, it is part of the build); nullopt when they cannot vouch for a read
// made at `opened`.
std::optional<std::vector<PathStamp>> advanceStamps(const FaceSize& size, const timespec& opened)
{
    std::vector<PathStamp> stamps{stampOf(size.file)};
    if (std::optional<std::string> freetype = sharedObjectFile("libfreetype.so"))
        stamps.push_back(stampOf(*freetype));
    for (const PathStamp& stamp : stamps)
        if (stamp.error != 0 || !stampIsSettled(stamp, opened))
            return std::nullopt;
    return stamps;
}

template <typename Key, typename Value>
bool keptAnswer(std::map<Key, Value> Kept::*table, const Key& key, Value& value)
{
    std::lock_guard guard(storeLock);
    const std::map<Key, Value>& answers = openStore().kept.*table;
    auto found = answers.find(key);
    if (found == answers.end())
        return false;
    value = found->second;
    return true;
}

} // namespace

bool storedFace(const FaceRequest& request, FaceChoice& choice)
{
    return keptAnswer(&Kept::choices, request, choice);
}

void storeFace(const FaceRequest& request, const FaceChoice& choice, const timespec& fontconfigStart)
{
    std::lock_guard guard(storeLock);
    Store& store = openStore();
    if (!store.context)
        return;
    if (!store.inputsTaken) {
        store.inputsTaken = true;
        if (std::optional<std::vector<std::string>> paths = fontconfigInputs()) {
            std::vector<PathStamp> stamps;
            for (const std::string& path : *paths)
                stamps.push_back(stampOf(path));
            store.inputsSettled = true;
            for (const PathStamp& stamp : stamps)
                store.inputsSettled = store.inputsSettled && stampIsSettled(stamp, fontconfigStart);
            std::map<std::string, PathStamp> all;
            addStamps(all, store.fresh.stamps);
            store.inputsSettled = store.inputsSettled && addStamps(all, stamps);
            store.fresh.stamps.insert(store.fresh.stamps.end(), stamps.begin(), stamps.end());
        }
    }
    store.fresh.choices.insert_or_assign(request, choice);
    writeStore(store);
}

bool storedAdvances(const FaceSize& size, Advances& advances)
{
    return keptAnswer(&Kept::advances, size, advances);
}

bool advancesCanBeKept(const FaceSize& size, const timespec& opened)
{
    std::lock_guard guard(storeLock);
    Store& store = openStore();
    if (!store.context || (store.inputsTaken && !store.inputsSettled) ||
        store.kept.advances.size() + store.fresh.advances.size() >= kMostAdvanceTables || !advanceStamps(size, opened))
        return false;
    std::string parent = store.folder.substr(0, store.folder.rfind('/'));
    struct stat st {};
    // The folder, or the nearest one that is there, must take a new file.
    for (const std::string& folder : {store.folder, parent})
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
    return false;
}

void storeAdvances(const FaceSize& size, const Advances& advances, const timespec& opened)
{
    std::lock_guard guard(storeLock);
    Store& store = openStore();
    std::optional<std::vector<PathStamp>> stamps = advanceStamps(size, opened);
    if (!store.context || !stamps)
        return;
    std::map<std::string, PathStamp> all;
    addStamps(all, store.fresh.stamps);
    if (!addStamps(all, *stamps))
        return;   // the font file changed while this process used it
    store.fresh.stamps.insert(store.fresh.stamps.end(), stamps->begin(), stamps->end());
    store.fresh.advances.insert_or_assign(size, advances);
    writeStore(store);
}

} // namespace mv::gdi::text
