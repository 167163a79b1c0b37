/*
 * ScaledFace.cpp -- FreeType faces at pixel sizes and their 1-bit glyphs (see ScaledFace.h).
 */
#include "gdi/text/ScaledFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <tuple>

#include "core/CodePage.h"
#include "gdi/text/FaceStore.h"

namespace mv::gdi::text {

namespace {

// Height 0 asks for the default size: the cell of an 8-point screen font at 96 dots per inch.
constexpr int kDefaultCell = 13;
// Sizes beyond this are cut to it: no screen text is larger, and it bounds glyph memory.
constexpr int kLargestPixels = 1000;
// No advance is negative: FreeType's advances of horizontal text are never, and control bytes have 0.
constexpr int kUnknownAdvance = -1;

// FreeType's library is not safe for use from two threads at once; every FreeType call of the
// layer runs under this lock.
std::mutex& freetypeLock()
{
    static std::mutex lock;
    return lock;
}

FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

int roundDiv(double value) { return static_cast<int>(std::lround(value)); }

// A LOGFONT height or width as a pixel count within 1..kLargestPixels (any int, INT_MIN included).
int pixelsOf(int value)
{
    if (value < 0)
        return value < -kLargestPixels ? kLargestPixels : -value;
    return std::clamp(value, 1, kLargestPixels);
}

} // namespace

struct ScaledFace::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    int fallbackAdvance = 0;   // advance of every printable character when there is no face
    std::array<std::unique_ptr<Glyph>, 256> glyphs;
    Advances advances;       // kUnknownAdvance until worked out
    FaceSize size;           // what the advances are kept under between runs
    timespec opened{};       // when the font file was read
    bool keepChecked = false;

    Impl() { advances.fill(kUnknownAdvance); }

    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
    }

    // The glyph of a byte, with its ink only when `withInk`: the advance is the same either way,
    // since it is taken before rendering.
    Glyph render(unsigned char byte, bool withInk) const
    {
        Glyph g;
        if (byte < 0x20)
            return g;
        if (!face) {
            g.advance = fallbackAdvance;
            return g;
        }
        FT_UInt index = FT_Get_Char_Index(face, core::unicodeOfWindowsByte(byte));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
            return g;
        FT_GlyphSlot slot = face->glyph;
        if (embolden)
            FT_GlyphSlot_Embolden(slot);
        if (oblique)
            FT_GlyphSlot_Oblique(slot);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (!withInk || FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
        int pitch = std::abs(bitmap.pitch);
        for (int y = 0; y < g.rows; ++y) {
            const unsigned char* line = bitmap.buffer + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < g.width; ++x)
                g.ink[static_cast<size_t>(y) * g.width + x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return g;
    }
};

ScaledFace::ScaledFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ScaledFace::~ScaledFace() = default;

const Glyph& ScaledFace::glyph(unsigned char byte)
{
    std::lock_guard guard(freetypeLock());
    auto& slot = impl_->glyphs[byte];
    if (!slot)
        slot = std::make_unique<Glyph>(impl_->render(byte, true));
    return *slot;
}

int ScaledFace::advance(unsigned char byte)
{
    std::lock_guard guard(freetypeLock());
    Impl& impl = *impl_;
    if (impl.advances[byte] != kUnknownAdvance)
        return impl.advances[byte];
    // The first advance a face works out: when the run can keep them, all of them are worked out
    // and kept, so that later runs measure without hinting a glyph.
    if (!impl.keepChecked && impl.face) {
        impl.keepChecked = true;
        if (advancesCanBeKept(impl.size, impl.opened)) {
            for (int b = 0; b < 256; ++b)
                if (impl.advances[b] == kUnknownAdvance)
                    impl.advances[b] = impl.render(static_cast<unsigned char>(b), false).advance;
            storeAdvances(impl.size, impl.advances, impl.opened);
            return impl.advances[byte];
        }
    }
    impl.advances[byte] = impl.glyphs[byte] ? impl.glyphs[byte]->advance : impl.render(byte, false).advance;
    return impl.advances[byte];
}

namespace {

// Works out the cell of a face for a LOGFONT height and sets the face's pixel size. Windows takes
// the cell from the font's Windows ascent and descent (OS/2 table), so the same is done here; a
// face standing in for a raster font asked for by character height takes that font's cell.
CellMetrics sizeFace(FT_Face face, int height, int width, const FaceChoice& choice)
{
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = face->ascender, winDescent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 0.8;
        winDescent = upem * 0.2;
    }

    CellMetrics m;
    int em;
    if (height < 0) {
        em = pixelsOf(height);
        m.ascent = roundDiv(winAscent * em / upem);
        m.descent = roundDiv(winDescent * em / upem);
        if (choice.rasterEm > 0)
            m.ascent = std::max(m.ascent, roundDiv(double(em) * choice.rasterCell / choice.rasterEm) - m.descent);
    } else {
        int cell = height == 0 ? kDefaultCell : pixelsOf(height);
        em = std::max(1, roundDiv(cell * upem / (winAscent + winDescent)));
        m.ascent = roundDiv(cell * winAscent / (winAscent + winDescent));
        m.descent = cell - m.ascent;
    }
    m.internalLeading = std::max(0, m.height() - em);
    double scale = em / upem;
    m.externalLeading = std::max(0, roundDiv(face->height * scale) - m.height());

    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (width > 0) {
        // A requested average width stretches the face horizontally to give it (measured on the
        // unhinted advance of 'x', which scales exactly).
        double natural = 0;
        if (FT_Load_Char(face, 'x', FT_LOAD_NO_HINTING) == 0)
            natural = face->glyph->linearHoriAdvance / 65536.0;
        if (natural > 0) {
            double stretched = std::clamp(em * pixelsOf(width) / natural, 1.0, double(kLargestPixels));
            FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::lround(stretched)), static_cast<FT_UInt>(em));
        }
    }

    m.maxCharWidth = std::max(1, static_cast<int>((FT_MulFix(face->max_advance_width, face->size->metrics.x_scale) + 32) >> 6));
    m.underlineThickness = std::max(1, roundDiv(face->underline_thickness * scale));
    int below = std::max(1, roundDiv(-face->underline_position * scale));
    m.underlineTop = std::clamp(m.ascent + below - m.underlineThickness / 2, m.ascent,
                                std::max(m.ascent, m.height() - m.underlineThickness));
    int strikeUp = os2 && os2->yStrikeoutPosition > 0 ? roundDiv(os2->yStrikeoutPosition * scale)
                                                       : roundDiv(em * 0.3);
    m.strikeThickness = os2 && os2->yStrikeoutSize > 0 ? std::max(1, roundDiv(os2->yStrikeoutSize * scale))
                                                       : m.underlineThickness;
    m.strikeTop = std::clamp(m.ascent - strikeUp, 0, std::max(0, m.height() - m.strikeThickness));
    return m;
}

// The cell of a font that has no face: the host has no font file at all. Text then takes room but
// shows no ink.
CellMetrics fallbackMetrics(int height)
{
    CellMetrics m;
    int cell = height == 0 ? kDefaultCell : pixelsOf(height);
    m.ascent = cell - cell / 5;
    m.descent = cell / 5;
    m.aveCharWidth = m.maxCharWidth = std::max(1, cell / 2);
    m.underlineTop = m.ascent;
    m.strikeTop = m.ascent / 2;
    return m;
}

} // namespace

std::shared_ptr<ScaledFace> ScaledFace::get(const FaceChoice& choice, int height, int width)
{
    using Key = std::tuple<std::string, int, int, int, bool, bool, int, int>;
    static std::mutex cacheLock;
    static std::map<Key, std::shared_ptr<ScaledFace>> cache;

    Key key{choice.file, choice.index, height, width, choice.embolden, choice.oblique, choice.rasterCell, choice.rasterEm};
    std::lock_guard cacheGuard(cacheLock);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;

    auto impl = std::make_unique<Impl>();
    impl->embolden = choice.embolden;
    impl->oblique = choice.oblique;
    CellMetrics metrics;
    {
        std::lock_guard guard(freetypeLock());
        FT_Face face = nullptr;
        clock_gettime(CLOCK_REALTIME, &impl->opened);
        if (library() && !choice.file.empty() &&
            FT_New_Face(library(), choice.file.c_str(), choice.index, &face) == 0) {
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
            impl->face = face;
            metrics = sizeFace(face, height, width, choice);
            impl->size = {choice.file, choice.index, height, width, choice.embolden, choice.oblique};
            impl->keepChecked = storedAdvances(impl->size, impl->advances);
        } else {
            metrics = fallbackMetrics(height);
            impl->fallbackAdvance = metrics.aveCharWidth;
        }
    }
    std::shared_ptr<ScaledFace> scaled(new ScaledFace(std::move(impl)));
    scaled->metrics_ = metrics;
    if (scaled->impl_->face) {
        // Windows gives the average width of a screen font as the width of its 'x'.
        scaled->metrics_.aveCharWidth = std::max(1, scaled->advance('x'));
        scaled->metrics_.maxCharWidth = std::max(scaled->metrics_.maxCharWidth, scaled->metrics_.aveCharWidth);
    }
    cache.emplace(key, scaled);
    return scaled;
}

} // namespace mv::gdi::text
