/*
 * FaceStoreProbe.cpp -- asks for one face as a program does, for the tests of the kept face choices,
 * and prints three lines: whether a kept choice answered ("stored 1" or "stored 0"), matchFace's
 * answer and fontconfig's answer now, each as file, index, face name and synthesis.
 *   face_store_probe FACE
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi/text/FaceMatch.h"
#include "gdi/text/FaceStore.h"

using namespace mv::gdi::text;

namespace {

std::string describe(const FaceChoice& c)
{
    return c.file + "|" + std::to_string(c.index) + "|" + c.faceName + "|" + std::to_string(c.embolden) +
           std::to_string(c.oblique) + std::to_string(c.monospace);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    LOGFONT request{};
    std::strncpy(request.lfFaceName, argv[1], LF_FACESIZE - 1);
    request.lfWeight = FW_NORMAL;
    FaceChoice kept;
    bool stored = storedFace(faceRequestOf(request), kept);
    std::string answer = describe(matchFace(request));
    std::printf("stored %d\n%s\n%s\n", stored ? 1 : 0, answer.c_str(),
                describe(matchFaceByFontconfig(faceRequestOf(request))).c_str());
    return 0;
}
