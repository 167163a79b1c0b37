/*
 * FontTest.cpp -- fonts: face mapping, stock fonts, metrics and extents, GetTextFace and GetObject,
 * and the code-page map.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Canvas.h"
#include "core/CodePage.h"
#include "gdi/text/FaceMatch.h"
#include "gdi/text/ScaledFace.h"

using mv::gdi::text::matchFace;

namespace {

// Checks fonts from two sides: matchFace and ScaledFace are called directly to see which host file
// and advances a request leads to, and the GDI calls are made on a small Canvas context to see
// what a program is told. Widths are largely compared with other measurements, since the fonts of
// the host decide the actual numbers, while cell heights are exact. A test that makes a font puts
// the previous one back before deleting its own, through ScopedFont or by hand, because a font
// must not be deleted while a context holds it.
LOGFONT request(const char* face, int weight = FW_NORMAL, BYTE pitchAndFamily = FF_DONTCARE, BYTE italic = 0)
{
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

SIZE extent(HDC dc, const char* text)
{
    // The result packs the width in the low word and the height in the high word: 0x0010002A is 42
    // wide and 16 high. A failed call returns 0 and so reads as an empty size.
    DWORD e = GetTextExtent(dc, text, static_cast<int>(std::strlen(text)));
    return {LOWORD(e), HIWORD(e)};
}

} // namespace

TEST(FaceMapping, WindowsSansFacesMapToTheHostSansFont)
{
    // The file chosen for an unnamed swiss face is the yardstick for the loop below, so the test
    // need not name the host's font. The conditions on it only rule out a monospaced or bold file.
    const std::string sans = matchFace(request("", FW_NORMAL, FF_SWISS)).file;
    ASSERT_FALSE(sans.empty());
    EXPECT_TRUE(has(sans, "Sans") && !has(sans, "Mono") && !has(sans, "Bold")) << sans;
    struct Case {
        const char* face;
        // The name given back is in its canonical spelling whatever case was asked for, while Helv
        // keeps its own name although it is served by the same file.
        const char* reported;
    } cases[] = {{"MS Sans Serif", "MS Sans Serif"}, {"MS SANS SERIF", "MS Sans Serif"}, {"Helv", "Helv"},
                 {"System", "System"}, {"ms sans serif", "MS Sans Serif"}};
    for (const auto& c : cases) {
        // The family bits do not override a Windows sans face.
        const auto& choice = matchFace(request(c.face, FW_NORMAL, FIXED_PITCH | FF_ROMAN));
        EXPECT_EQ(choice.file, sans) << c.face;
        EXPECT_EQ(choice.faceName, c.reported);
        EXPECT_EQ(choice.family, FF_SWISS);
    }
}

TEST(FaceMapping, FamiliesWeightAndSlant)
{
    const auto& serif = matchFace(request("", FW_NORMAL, FF_ROMAN));
    EXPECT_TRUE(has(serif.file, "Serif")) << serif.file;
    EXPECT_EQ(serif.family, FF_ROMAN);
    // With no face name the pitch and family bits decide. FIXED_PITCH | FF_SWISS is the telling
    // case: fixed pitch wins over the swiss family, and the choice is reported as FF_MODERN.
    for (BYTE pf : {BYTE(FF_MODERN), BYTE(FIXED_PITCH), BYTE(FIXED_PITCH | FF_SWISS)}) {
        const auto& mono = matchFace(request("", FW_NORMAL, pf));
        EXPECT_TRUE(mono.monospace) << mono.file;
        EXPECT_EQ(mono.family, FF_MODERN);
    }
    // An unknown face falls back by its family.
    EXPECT_TRUE(matchFace(request("No Such Face 123", FW_NORMAL, FF_MODERN)).monospace);
    EXPECT_FALSE(matchFace(request("No Such Face 123", FW_NORMAL, FF_SWISS)).monospace);

    const auto& bold = matchFace(request("MS Sans Serif", FW_BOLD));
    // A host may have a real bold file or only the regular one. Either the file name shows the
    // weight or the choice asks for it to be synthesised; the slant below is judged the same way.
    EXPECT_TRUE(has(bold.file, "Bold") || bold.embolden) << bold.file;
    const auto& italic = matchFace(request("MS Sans Serif", FW_NORMAL, FF_SWISS, 1));
    EXPECT_TRUE(has(italic.file, "Oblique") || has(italic.file, "Italic") || italic.oblique) << italic.file;
}

TEST(Fonts, AdvancesMeasuredWithoutInkAreThoseOfRenderedGlyphs)
{
    // Measuring works the advances out without rendering; a glyph rendered afresh (another face
    // of the same file and size, so nothing is shared) must move the pen exactly as far, also
    // with emboldening and slant synthesised.
    const std::string text = "Wide text, WMQ 0123 \xE9\xC4";
    for (auto [weight, italic] : {std::pair{FW_NORMAL, 0}, std::pair{FW_BOLD, 0}, std::pair{FW_NORMAL, 1}}) {
        // A copy, because the synthesis flags and the raster size are changed below. Both flags
        // are set by hand, so the synthesised paths run even where the host supplied a bold or
        // oblique file.
        mv::gdi::text::FaceChoice choice = matchFace(request("MS Sans Serif", weight, FF_SWISS, italic));
        choice.embolden = weight == FW_BOLD;
        choice.oblique = italic != 0;
        auto measured = mv::gdi::text::ScaledFace::get(choice, -23, 0);
        choice.rasterEm += 1;   // a different key, hence a face of its own
        auto rendered = mv::gdi::text::ScaledFace::get(choice, -23, 0);
        // Reading the text as unsigned char gives 0xE9 as 233; a signed char would make it
        // negative and ask for the wrong glyph.
        for (unsigned char byte : text)
            EXPECT_EQ(measured->advance(byte), rendered->glyph(byte).advance) << weight << italic << byte;
    }
}

TEST(Fonts, ExtentsGrowWithTextAndHeight)
{
    Canvas canvas(10, 10);
    int previousWidth = 0;
    for (int height : {8, 12, 16, 24, 40}) {
        // Declared after the canvas and inside the loop, so it is destroyed first: the old font
        // goes back while the context still exists, and before the next height is selected.
        ScopedFont font(canvas.dc, height);
        SIZE one = extent(canvas.dc, "Printer"), two = extent(canvas.dc, "Printer Printer");
        EXPECT_EQ(one.cy, height) << "a positive height is the cell height";
        EXPECT_GT(two.cx, one.cx);
        // Widths add up character by character, with no kerning between neighbours. Code that
        // places text by summing partial extents depends on this.
        EXPECT_EQ(extent(canvas.dc, "ab").cx, extent(canvas.dc, "a").cx + extent(canvas.dc, "b").cx);
        EXPECT_GT(one.cx, previousWidth) << height;
        previousWidth = one.cx;
    }
}

TEST(Fonts, MetricsAgreeWithExtents)
{
    Canvas canvas(10, 10);
    // A positive height fixes the cell and a negative one the em: -11 must give tmHeight -
    // tmInternalLeading = 11, whatever the cell becomes. Height 0 asks for the default size, a
    // cell of 13.
    struct Case {
        int height;
        int cell;   // expected tmHeight; 0: not fixed by the height
        int em;     // expected tmHeight - tmInternalLeading; 0: not fixed
    } cases[] = {{12, 12, 0}, {13, 13, 0}, {0, 13, 0}, {-11, 0, 11}, {-16, 0, 16}, {30, 30, 0}};
    for (const auto& c : cases) {
        ScopedFont font(canvas.dc, c.height);
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.height;
        if (c.cell) {
            EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
        }
        if (c.em) {
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.em) << c.height;
        }
        EXPECT_GT(tm.tmAscent, tm.tmDescent);
        EXPECT_EQ(extent(canvas.dc, "Wg").cy, tm.tmHeight);
        EXPECT_EQ(tm.tmAveCharWidth, extent(canvas.dc, "x").cx);
        // Only a lower bound, as the face may hold glyphs wider than W.
        EXPECT_GE(tm.tmMaxCharWidth, extent(canvas.dc, "W").cx);
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
        // The lowest pitch bit works against its Windows name, TMPF_FIXED_PITCH: set means
        // variable pitch, clear means fixed.
        EXPECT_EQ(tm.tmPitchAndFamily & 1, 1) << "variable pitch";
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    }
}

TEST(Fonts, WidthStretchesAndExtremeSizesAreBounded)
{
    Canvas canvas(60, 60);
    ScopedFont wide(canvas.dc, 16);
    HFONT stretched = CreateFont(16, 20, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "MS Sans Serif");
    HGDIOBJ old = SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(stretched));
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    // The width of 20 asks for an average character width. The tolerance of 2 leaves room for
    // rounding when the glyphs are scaled to whole pixels.
    EXPECT_NEAR(tm.tmAveCharWidth, 20, 2);
    EXPECT_EQ(tm.tmHeight, 16) << "stretching keeps the height";
    SelectObject(canvas.dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(stretched));

    // INT_MIN is the hardest case, since its magnitude does not fit an int and plain negation
    // would overflow. The same value is passed as the width, so both directions are put to the
    // test.
    for (int height : {INT_MIN, -5000, 5000, INT_MAX}) {
        HFONT font = CreateFont(height, height, 0, 0, FW_NORMAL, 0, 1, 1, 0, 0, 0, 0, 0, "");
        old = SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(font));
        GetTextMetrics(canvas.dc, &tm);
        EXPECT_GT(tm.tmHeight, 0) << height;
        EXPECT_LE(tm.tmHeight, 1300) << "cut to a screen size";
        EXPECT_TRUE(TextOut(canvas.dc, 0, 0, "Ag", 2));
        SelectObject(canvas.dc, old);
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
    }
}

TEST(Fonts, MonospaceCharactersAreEqualAndFlagsAreReported)
{
    Canvas canvas(10, 10);
    HFONT font = CreateFont(13, 0, 0, 0, FW_BOLD, 1, 1, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "");
    HGDIOBJ old = SelectObject(canvas.dc, reinterpret_cast<HGDIOBJ>(font));
    EXPECT_EQ(extent(canvas.dc, "iii").cx, extent(canvas.dc, "WWW").cx);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);
    // The whole byte is compared, so the low four bits must be zero as well as the family being
    // right.
    EXPECT_EQ(tm.tmPitchAndFamily, FF_MODERN) << "fixed pitch clears the pitch bit";
    SelectObject(canvas.dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

TEST(Fonts, NewContextDrawsInTheSystemFont)
{
    Canvas canvas(10, 10);
    char face[260] = "unchanged";
    // The count leaves out the terminator: "System" gives 6.
    EXPECT_EQ(GetTextFace(canvas.dc, sizeof face, face), 6);
    EXPECT_STREQ(face, "System");
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);

    // The system font is bolder than ANSI_VAR_FONT's regular sans at the same text.
    SIZE system = extent(canvas.dc, "Loading");
    HGDIOBJ old = SelectObject(canvas.dc, GetStockObject(ANSI_VAR_FONT));
    EXPECT_LT(extent(canvas.dc, "Loading").cx, system.cx);
    SelectObject(canvas.dc, old);
}

TEST(Fonts, StockFonts)
{
    struct Case {
        int index;
        const char* face;
        bool fixed;
    } cases[] = {{OEM_FIXED_FONT, "Terminal", true},      {ANSI_FIXED_FONT, "Courier", true},
                 {ANSI_VAR_FONT, "MS Sans Serif", false},  {SYSTEM_FONT, "System", false},
                 {DEVICE_DEFAULT_FONT, "System", false},  {SYSTEM_FIXED_FONT, "Fixedsys", true}};
    Canvas canvas(10, 10);
    for (const auto& c : cases) {
        HGDIOBJ font = GetStockObject(c.index);
        ASSERT_NE(font, nullptr) << c.index;
        // Asking twice must give the same handle, as programs fetch stock fonts freely and do not
        // release them.
        EXPECT_EQ(GetStockObject(c.index), font) << "made once";
        LOGFONT lf{};
        EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        HGDIOBJ old = SelectObject(canvas.dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(canvas.dc, &tm);
        EXPECT_EQ((tm.tmPitchAndFamily & 1) == 0, c.fixed) << c.face;
        SelectObject(canvas.dc, old);
        DeleteObject(font);
        // The handle must still answer after DeleteObject. The font was taken out of the context
        // first, so it is not the selection that keeps it alive.
        EXPECT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf)) << "stock fonts stay";
    }
    // Both report the face System, yet they are separate objects.
    EXPECT_NE(GetStockObject(SYSTEM_FONT), GetStockObject(DEVICE_DEFAULT_FONT));
}

TEST(Fonts, GetTextFaceCutsToTheBuffer)
{
    Canvas canvas(10, 10);
    ScopedFont font(canvas.dc, 12, "MS SANS SERIF");
    // The size includes the terminator and the result does not. A buffer of 14 holds the 13
    // characters whole; one of 13 keeps 12, "MS Sans Seri"; one of 1 holds just the terminator and
    // gives 0.
    struct Case {
        int size;
        const char* expected;
        int result;
    } cases[] = {{32, "MS Sans Serif", 13}, {14, "MS Sans Serif", 13}, {13, "MS Sans Seri", 12}, {4, "MS ", 3},
                 {1, "", 0}};
    for (const auto& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetTextFace(canvas.dc, c.size, buffer), c.result) << c.size;
        EXPECT_STREQ(buffer, c.expected);
        // The filler byte just after the stated size must survive. Size 32 is the whole array, so
        // there is no such byte to look at.
        if (c.size < 32) {
            EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer";
        }
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(GetTextFace(canvas.dc, 0, untouched), 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST(Fonts, GetObjectGivesTheLogFontBack)
{
    LOGFONT in = request("Some Face", 600, FF_ROMAN, 1);
    in.lfHeight = -17;
    in.lfUnderline = 1;
    in.lfCharSet = OEM_CHARSET;
    HFONT font = CreateFontIndirect(&in);
    ASSERT_NE(font, nullptr);
    LOGFONT out{};
    EXPECT_EQ(GetObject(reinterpret_cast<HGDIOBJ>(font), sizeof out, &out), static_cast<int>(sizeof out));
    // The request comes back byte for byte: the face name is the one asked for, not the host face
    // that would stand in for it.
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    EXPECT_EQ(GetObject(reinterpret_cast<HGDIOBJ>(font), 4, &out), 4) << "a short buffer takes what fits";
    EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(font)));
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

TEST(Fonts, BadArgumentsFailWithoutHarm)
{
    Canvas canvas(10, 10);
    // Starts at -1 so that a positive width proves the successful call filled it in.
    SIZE size{-1, -1};
    TEXTMETRIC tm{};
    EXPECT_EQ(GetTextExtent(nullptr, "a", 1), 0u);
    EXPECT_EQ(GetTextExtent(canvas.dc, "a", -1), 0u);
    EXPECT_EQ(GetTextExtent(canvas.dc, nullptr, 3), 0u);
    EXPECT_EQ(HIWORD(GetTextExtent(canvas.dc, "", 0)), 16) << "an empty text still has the cell height";
    EXPECT_FALSE(GetTextExtentPoint(canvas.dc, "a", 1, nullptr));
    EXPECT_TRUE(GetTextExtentPoint(canvas.dc, "a", 1, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_FALSE(GetTextMetrics(nullptr, &tm));
    EXPECT_FALSE(GetTextMetrics(canvas.dc, nullptr));
    EXPECT_EQ(GetTextFace(nullptr, 10, nullptr), 0);
}

TEST(CharMap, WindowsBytesToUnicode)
{
    // From 0xA0 up, the bytes tested equal their Unicode values. Between 0x80 and 0x9F they need a
    // table: 0x80 is the euro sign, and 0x81, which has no character, becomes the replacement
    // character U+FFFD.
    struct Case {
        unsigned char byte;
        char32_t code;
    } cases[] = {{'A', U'A'},       {0x80, 0x20AC}, {0x93, 0x201C}, {0x96, 0x2013},
                 {0x9F, 0x0178},    {0x81, 0xFFFD}, {0xA0, 0xA0},   {0xE9, 0xE9}, {0xFF, 0xFF}};
    for (const auto& c : cases)
        EXPECT_EQ(mv::core::unicodeOfWindowsByte(c.byte), c.code) << int(c.byte);
}
