/*
 * FaceMatchInputs.cpp -- see FaceMatchInputs.h. Hides how fontconfig is asked what it read, and
 * where the builds of fontconfig and of this code are found.
 */
#include "gdi/text/FaceMatchInputs.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>

#include "gdi/text/FontconfigIncludes.h"
#include "kernel/WholeHostFiles.h"

extern char** environ;

namespace mv::gdi::text {

namespace {

// The environment variables fontconfig 2.14 reads (its FONTCONFIG_ and FC_ variables, the XDG base
// folders, HOME, the locale variables of its default language, SOURCE_DATE_EPOCH of its caches),
// with the rest of the XDG and locale variables that later versions may read.
constexpr std::string_view kVariablePrefixes[] = {"FONTCONFIG_", "FC_"};
constexpr std::string_view kVariables[] = {
    "HOME", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "SOURCE_DATE_EPOCH",
    "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
// Where fontconfig looks for a configuration file named without a folder, after FONTCONFIG_PATH.
constexpr std::string_view kDefaultConfigFolder = "/etc/fonts";
// fontconfig's own files are a few KiB; a bigger one is read all the same, up to this.
constexpr size_t kLargestConfigFile = 64 << 20;

bool readsVariable(std::string_view name)
{
    for (std::string_view prefix : kVariablePrefixes)
        if (name.starts_with(prefix))
            return true;
    return std::find(std::begin(kVariables), std::end(kVariables), name) != std::end(kVariables);
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// fontconfig's program name, which its rules can test: the file name of /proc/self/exe.
std::string programName()
{
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    std::string_view whole(path, static_cast<size_t>(n));
    return std::string(whole.substr(whole.rfind('/') + 1));
}

struct ObjectSearch {
    const void* address = nullptr;     // find the object that holds this address...
    std::string_view namePart;         // ...or the one whose file name holds this
    std::string buildId, fileName;
};

std::string buildIdOf(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE)
            continue;
        auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
        const unsigned char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const unsigned char* name = at + sizeof(ElfW(Nhdr));
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                static constexpr char kHex[] = "0123456789abcdef";
                std::string id;
                for (unsigned j = 0; j < note->n_descsz; ++j)
                    id += {kHex[desc[j] >> 4], kHex[desc[j] & 15]};
                return id;
            }
            at = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return "";
}

int visitObject(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ObjectSearch*>(data);
    std::string_view name = info->dlpi_name ? info->dlpi_name : "";
    bool found = false;
    if (search->address) {
        auto address = reinterpret_cast<ElfW(Addr)>(search->address);
        for (int i = 0; i < info->dlpi_phnum && !found; ++i) {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
            found = segment.p_type == PT_LOAD && address >= start && address < start + segment.p_memsz;
        }
    } else {
        found = name.substr(name.rfind('/') + 1).starts_with(search->namePart);
    }
    if (!found)
        return 0;
    search->buildId = buildIdOf(info);
    search->fileName = std::string(name);
    return 1;
}

ObjectSearch objectHolding(const void* address)
{
    ObjectSearch search;
    search.address = address;
    dl_iterate_phdr(visitObject, &search);
    return search;
}

ObjectSearch objectNamed(std::string_view namePart)
{
    ObjectSearch search;
    search.namePart = namePart;
    dl_iterate_phdr(visitObject, &search);
    return search;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string joined(const std::string& folder, std::string_view name)
{
    if (folder.empty() || folder.back() == '/' || name.starts_with('/'))
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

void addAll(std::set<std::string>& paths, FcStrList* list)
{
    if (!list)
        return;
    while (FcChar8* path = FcStrListNext(list))
        paths.insert(reinterpret_cast<const char*>(path));
    FcStrListDone(list);
}

// Every path where fontconfig may look for a configuration file named `name` in an include of the
// file `including` (or as its main file): the folders of its search path, the user's configuration
// folder for prefix="xdg", the home folder for "~", each with and without the system root. More
// places than fontconfig tries are harmless; fewer are not.
void addCandidates(std::set<std::string>& paths, const FontconfigInclude& include, const std::string& including)
{
    std::string sysroot;
    if (const FcChar8* root = FcConfigGetSysRoot(nullptr))
        sysroot = reinterpret_cast<const char*>(root);
    std::string home = variable("HOME");
    std::vector<std::string> names{include.name};
    std::string_view trimmed = include.name;
    while (!trimmed.empty() && std::strchr(" \t\r\n", trimmed.front()))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && std::strchr(" \t\r\n", trimmed.back()))
        trimmed.remove_suffix(1);
    names.emplace_back(trimmed);

    for (std::string name : names) {
        if (include.xdgPrefix) {
            std::string configHome = variable("XDG_CONFIG_HOME");
            if (configHome.empty() && !home.empty())
                configHome = home + "/.config";
            if (configHome.empty())
                continue;
            name = joined(configHome, name);
        }
        std::vector<std::string> found;
        if (name.starts_with('/')) {
            found.push_back(name);
        } else if (name.starts_with('~')) {
            if (!home.empty())
                found.push_back(joined(home, std::string_view(name).substr(1)));
        } else {
            std::vector<std::string> folders;
            std::stringstream searchPath(variable("FONTCONFIG_PATH"));
            for (std::string folder; std::getline(searchPath, folder, ':');)
                if (!folder.empty())
                    folders.push_back(folder);
            folders.emplace_back(kDefaultConfigFolder);
            if (!including.empty())
                folders.push_back(folderOf(including));
            for (const std::string& folder : folders)
                found.push_back(joined(folder, name));
        }
        for (const std::string& path : found) {
            paths.insert(path);
            if (!sysroot.empty())
                paths.insert(joined(sysroot, path));
        }
    }
}

} // namespace

std::optional<MatchContext> matchContext()
{
    // The variables above are those of the fontconfig this was built against; another version may
    // read others.
    if (FcGetVersion() != FC_VERSION)
        return std::nullopt;
    ObjectSearch self = objectHolding(reinterpret_cast<const void*>(&matchContext));
    if (self.buildId.empty())
        return std::nullopt;

    std::vector<std::string> lines;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        if (readsVariable(text.substr(0, text.find('='))))
            lines.emplace_back(text);
    }
    std::sort(lines.begin(), lines.end());
    const char* locale = std::setlocale(LC_ALL, nullptr);
    lines.push_back("program=" + programName());
    lines.push_back(std::string("locale=") + (locale ? locale : ""));
    lines.push_back("user=" + std::to_string(::geteuid()));
    lines.push_back("fontconfig=" + std::to_string(FcGetVersion()));
    MatchContext context;
    for (const std::string& line : lines)
        context.host += line + '\n';
    context.build = self.buildId;
    return context;
}

std::optional<std::vector<std::string>> fontconfigInputs()
{
    std::set<std::string> paths;
    std::string mainFile = variable("FONTCONFIG_FILE");
    addCandidates(paths, {mainFile.empty() ? "fonts.conf" : mainFile, false}, "");

    FcStrList* files = FcConfigGetConfigFiles(nullptr);
    if (!files)
        return std::nullopt;
    std::vector<std::string> configFiles;
    while (FcChar8* path = FcStrListNext(files))
        configFiles.emplace_back(reinterpret_cast<const char*>(path));
    FcStrListDone(files);
    for (const std::string& file : configFiles) {
        paths.insert(file);
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;   // a configuration folder: its stamp covers the files added to it
        std::string text;
        if (!kernel::readWholeHostFile(file, text, kLargestConfigFile))
            return std::nullopt;
        std::optional<std::vector<FontconfigInclude>> includes = fontconfigIncludes(text);
        if (!includes)
            return std::nullopt;
        for (const FontconfigInclude& include : *includes)
            addCandidates(paths, include, file);
    }
    addAll(paths, FcConfigGetConfigDirs(nullptr));
    // Not its cache folders: a cache only stands for a scan of its font folder, which fontconfig
    // checks against the folder, and every program using fontconfig (Wine among them) writes there.
    addAll(paths, FcConfigGetFontDirs(nullptr));

    // A shared fontconfig may be replaced under the program; one linked into it is part of its build.
    if (std::optional<std::string> library = sharedObjectFile("libfontconfig.so"))
        paths.insert(*library);
    return std::vector<std::string>(paths.begin(), paths.end());
}

std::optional<std::string> sharedObjectFile(std::string_view namePart)
{
    ObjectSearch library = objectNamed(namePart);
    if (library.fileName.empty())
        return std::nullopt;
    return library.fileName;
}

} // namespace mv::gdi::text
