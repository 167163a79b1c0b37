/*
 * FaceMatch.h -- which installed font file stands for a Windows face request.
 *
 * Windows programs ask for faces by Windows names ("MS Sans Serif", "Helv", "System") that no
 * Linux host has. This file turns a LOGFONT's face, weight, slant and pitch-and-family into a font
 * file chosen by fontconfig, and says what synthesis (emboldening, slanting) the file needs to look
 * like the request. It hides fontconfig and the table of Windows face aliases.
 */
#pragma once

#include <compare>
#include <string>

#include <windows.h>

namespace mv::gdi::text {

struct FaceChoice {
    std::string file;         // host path of the font file; empty when the host has no font at all
    int index = 0;            // face index inside the file
    std::string faceName;     // what GetTextFace reports
    bool monospace = false;   // the chosen face has fixed pitch
    BYTE family = FF_SWISS;   // the Windows family the face belongs to (FF_SWISS, FF_ROMAN, FF_MODERN)
    bool embolden = false;    // bold was asked for and the file is not bold
    bool oblique = false;     // italic was asked for and the file is upright
    // For a face that stands for a Windows raster font: that font's cell height and character
    // height, whose ratio the outline face's cell takes for a request by character height. 0 for
    // faces without a raster original.
    int rasterCell = 0;
    int rasterEm = 0;
};

// The fields of a LOGFONT that choose its face.
struct FaceRequest {
    std::string face;        // as written: a face that is not a Windows alias is reported so
    LONG weight = FW_DONTCARE;
    bool italic = false;
    BYTE pitchAndFamily = 0;
    auto operator<=>(const FaceRequest&) const = default;
};

FaceRequest faceRequestOf(const LOGFONT& request);

// The face for a request. Kept for the process, and between runs while the host's font set-up is
// what it was (FaceStore.h), so that a program's first text does not wait for fontconfig to read
// its configuration.
const FaceChoice& matchFace(const LOGFONT& request);

// fontconfig's answer for a request now, reading and writing neither of those caches.
FaceChoice matchFaceByFontconfig(const FaceRequest& request);

} // namespace mv::gdi::text
