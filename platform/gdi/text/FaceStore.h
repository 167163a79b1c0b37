/*
 * FaceStore.h -- face choices kept between runs.
 *
 * fontconfig parses some fifty XML configuration files when it starts, which is most of a small
 * program's start-up; its own caches cover the fonts, not the configuration. So the choices that
 * matchFace made are kept in a file in the user's cache folder ($XDG_CACHE_HOME/mvsuite, else
 * ~/.cache/mvsuite): font matching is a fact of the host and its user, not of an emulated machine,
 * and holds for programs started without mvrun too. One file per context (FaceMatchInputs.h);
 * beside the choices it holds the stamps of every path fontconfig's answers depend on.
 *
 * A kept choice is used only while every one of those paths is as it was and the context is the
 * same; on any doubt (a path changed, a file that does not read back whole, a context that cannot
 * be told) fontconfig answers, and its answers are written anew. A file is replaced as a whole by
 * a rename, so a reader never sees half of one. Stamps that are too fresh to vouch for what
 * fontconfig read (PathStamps.h) are not written.
 */
#pragma once

#include <time.h>

#include "gdi/text/FaceMatch.h"

namespace mv::gdi::text {

// The kept choice for a request, when there is one that holds now. The first call reads and checks
// the file.
bool storedFace(const FaceRequest& request, FaceChoice& choice);

// Keeps fontconfig's choice for a request; fontconfigStart is when this process began to
// initialise fontconfig.
void storeFace(const FaceRequest& request, const FaceChoice& choice, const timespec& fontconfigStart);

} // namespace mv::gdi::text
