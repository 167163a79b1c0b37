/*
 * FaceStore.h -- face choices and hinted advances kept between runs.
 *
 * fontconfig parses some fifty XML configuration files when it starts, which is most of a small
 * program's start-up; its own caches cover the fonts, not the configuration. And a dialog's base
 * units are measured on 52 letters, each run through the font's hinting program. So the choices
 * that matchFace made, and the hinted advances of the faces used, are kept in a file in the user's
 * cache folder ($XDG_CACHE_HOME/mvsuite, else ~/.cache/mvsuite): font matching is a fact of the
 * host and its user, not of an emulated machine, and holds for programs started without mvrun too.
 * One file per context (FaceMatchInputs.h); beside the answers it holds the stamps of every path
 * fontconfig's answers depend on, and of the font files (and a shared FreeType) the advances come
 * from.
 *
 * A kept answer is used only while every one of those paths is as it was and the context is the
 * same; on any doubt (a path changed, a file that does not read back whole, a context that cannot
 * be told) fontconfig and FreeType answer, and their answers are written anew. A file is replaced
 * as a whole by a rename, so a reader never sees half of one. Stamps that are too fresh to vouch
 * for what was read (PathStamps.h) are not written.
 */
#pragma once

#include <time.h>

#include <array>
#include <compare>
#include <string>

#include "gdi/text/FaceMatch.h"

namespace mv::gdi::text {

// The kept choice for a request, when there is one that holds now. The first call reads and checks
// the file.
bool storedFace(const FaceRequest& request, FaceChoice& choice);

// Keeps fontconfig's choice for a request; fontconfigStart is when this process began to
// initialise fontconfig.
void storeFace(const FaceRequest& request, const FaceChoice& choice, const timespec& fontconfigStart);

// A font file at one size and synthesis: what the hinted advances of its characters depend on.
struct FaceSize {
    std::string file;
    int index = 0;
    int height = 0, width = 0;
    bool embolden = false, oblique = false;
    auto operator<=>(const FaceSize&) const = default;
};
// The advance of every byte of Windows text.
using Advances = std::array<int, 256>;

// The kept advances of a face, when they hold now (the font file is as it was).
bool storedAdvances(const FaceSize& size, Advances& advances);
// Whether advances worked out now, from a font file opened at `opened`, would be kept: a store
// that can be written and a font file whose stamp can vouch for what was read.
bool advancesCanBeKept(const FaceSize& size, const timespec& opened);
void storeAdvances(const FaceSize& size, const Advances& advances, const timespec& opened);

} // namespace mv::gdi::text
