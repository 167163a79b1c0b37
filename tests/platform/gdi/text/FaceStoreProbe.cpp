/*
 * FaceStoreProbe.cpp -- asks for one face as a program does, for the tests of what is kept
 * between runs, and prints three lines: whether a kept answer served ("stored 1" or "stored 0"),
 * the answer given and the answer worked out afresh.
 *   face_store_probe FACE            the face choice, and fontconfig's (file, index, name, synthesis)
 *   face_store_probe FACE HEIGHT     the advances of the face at that height, and those of glyphs
 *                                    rendered afresh
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi/text/FaceMatch.h"
#include "gdi/text/FaceStore.h"
#include "gdi/text/ScaledFace.h"

using namespace mv::gdi::text;

namespace {

std::string describe(const FaceChoice& c)
{
    return c.file + "|" + std::to_string(c.index) + "|" + c.faceName + "|" + std::to_string(c.embolden) +
           std::to_string(c.oblique) + std::to_string(c.monospace);
}

} // namespace

int probeAdvances(const LOGFONT& request, int height)
{
    const FaceChoice& choice = matchFace(request);
    Advances kept;
    bool stored = storedAdvances({choice.file, choice.index, height, 0, choice.embolden, choice.oblique}, kept);
    auto face = ScaledFace::get(choice, height, 0);
    std::string answer, fresh;
    for (int byte = 0x20; byte < 0x100; ++byte) {
        answer += std::to_string(face->advance(static_cast<unsigned char>(byte))) + " ";
        fresh += std::to_string(face->glyph(static_cast<unsigned char>(byte)).advance) + " ";
    }
    std::printf("stored %d\n%s\n%s\n", stored ? 1 : 0, answer.c_str(), fresh.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    LOGFONT request{};
    std::strncpy(request.lfFaceName, argv[1], LF_FACESIZE - 1);
    request.lfWeight = FW_NORMAL;
    if (argc == 3)
        return probeAdvances(request, std::atoi(argv[2]));
    FaceChoice kept;
    bool stored = storedFace(faceRequestOf(request), kept);
    std::string answer = describe(matchFace(request));
    std::printf("stored %d\n%s\n%s\n", stored ? 1 : 0, answer.c_str(),
                describe(matchFaceByFontconfig(faceRequestOf(request))).c_str());
    return 0;
}
