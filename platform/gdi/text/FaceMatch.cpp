/*
 * FaceMatch.cpp -- Windows face requests to font files through fontconfig (see FaceMatch.h).
 */
#include "gdi/text/FaceMatch.h"

#include <fontconfig/fontconfig.h>

#include <time.h>

#include <map>
#include <mutex>
#include <string_view>

#include "core/AsciiText.h"
#include "gdi/text/FaceStore.h"

namespace mv::gdi::text {

namespace {

// Windows faces that stand for "the sans-serif font of the system". Their names are reported back
// as written here, since programs compare GetTextFace results with them.
constexpr std::string_view kSansAliases[] = {"MS Sans Serif", "Helv", "System"};
// The raster faces among them that dialogs are laid out in (Helv is MS Sans Serif's older name),
// with the cell and character height of their 8-point size at 96 dots per inch: a 13-pixel cell
// round 11-pixel characters, which gives dialogs their vertical base unit of 13.
constexpr std::string_view kDialogRasterFaces[] = {"MS Sans Serif", "Helv"};
constexpr int kDialogRasterCell = 13, kDialogRasterEm = 11;

// The generic fontconfig family for a request's pitch and family bits.
const char* genericFamily(BYTE pitchAndFamily, BYTE* windowsFamily)
{
    BYTE family = pitchAndFamily & 0xF0;
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) {
        *windowsFamily = FF_MODERN;
        return "monospace";
    }
    if (family == FF_ROMAN) {
        *windowsFamily = FF_ROMAN;
        return "serif";
    }
    *windowsFamily = FF_SWISS;
    return "sans-serif";
}

// When this process began to initialise fontconfig: what it read is as old as this at most.
timespec fontconfigStart{};

bool fontconfigReady()
{
    static const bool ready = [] {
        clock_gettime(CLOCK_REALTIME, &fontconfigStart);
        return FcInit() == FcTrue;
    }();
    return ready;
}

} // namespace

FaceRequest faceRequestOf(const LOGFONT& request)
{
    size_t n = 0;
    while (n < LF_FACESIZE && request.lfFaceName[n] != '\0')
        ++n;
    return {std::string(request.lfFaceName, n), request.lfWeight, request.lfItalic != 0, request.lfPitchAndFamily};
}

FaceChoice matchFaceByFontconfig(const FaceRequest& request)
{
    FaceChoice choice;
    std::string face = request.face;
    const char* generic = genericFamily(request.pitchAndFamily, &choice.family);

    std::string_view alias;
    for (std::string_view a : kSansAliases)
        if (core::equalsNoCase(face, a))
            alias = a;
    if (!alias.empty()) {
        // The Windows sans faces mean the host's sans font, whatever family bits come with them;
        // an unnamed request means the generic font of its family.
        generic = "sans-serif";
        choice.family = FF_SWISS;
        face.clear();
    }
    // The sans font is asked for as Arial first: fontconfig gives its metric twin where one is
    // installed, whose widths are close to the Windows screen fonts, so dialogs laid out in their
    // units keep their line breaks; without it the generic sans font serves.
    std::string requested = face.empty() && choice.family == FF_SWISS ? std::string("Arial") : face;

    for (std::string_view raster : kDialogRasterFaces)
        if (alias == raster) {
            choice.rasterCell = kDialogRasterCell;
            choice.rasterEm = kDialogRasterEm;
        }
    // Without a match (a host without fonts) the font still reports the face it was asked for.
    choice.faceName = alias.empty() ? face : std::string(alias);
    if (!fontconfigReady())
        return choice;

    int weight = request.weight == FW_DONTCARE ? FW_NORMAL : request.weight;
    bool wantBold = weight >= 600;   // semibold and heavier count as bold, as Windows renders them
    bool wantItalic = request.italic;

    FcPattern* pattern = FcPatternCreate();
    if (!requested.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
    // The generic family follows the named one, so an unknown face falls back by its family.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (choice.family == FF_MODERN)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return choice;

    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    FcBool embolden = FcFalse;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        choice.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    std::string matchedFamily;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        matchedFamily = reinterpret_cast<const char*>(family);
    FcPatternDestroy(match);

    choice.index = index;
    choice.monospace = spacing == FC_MONO;
    choice.embolden = wantBold && (embolden || matchedWeight < FC_WEIGHT_DEMIBOLD);
    choice.oblique = wantItalic && slant == FC_SLANT_ROMAN;
    if (!alias.empty())
        choice.faceName = alias;
    else if (!face.empty() && core::equalsNoCase(face, matchedFamily))
        choice.faceName = face;
    else
        choice.faceName = matchedFamily;
    return choice;
}

const FaceChoice& matchFace(const LOGFONT& request)
{
    static std::mutex lock;
    static std::map<FaceRequest, FaceChoice> cache;

    // The face as written is part of the key: a face that is not an alias is reported as asked.
    FaceRequest key = faceRequestOf(request);
    std::lock_guard guard(lock);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    FaceChoice choice;
    if (!storedFace(key, choice)) {
        choice = matchFaceByFontconfig(key);
        if (fontconfigReady())
            storeFace(key, choice, fontconfigStart);
    }
    return cache.emplace(key, std::move(choice)).first->second;
}

} // namespace mv::gdi::text

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes of its own while it parses its configuration files, once per
// process. LeakSanitizer is told to pass over what the library itself loses, so that leaks of ours
// stay visible in sanitizer runs of every program and test that draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
