/*
 * Font.h -- the object behind an HFONT: the LOGFONT it was made from and, on first use, the
 * installed face and size that stand for it.
 *
 * A device context without a selected font draws in the stock SYSTEM_FONT; fontOf() hides that
 * rule from every text call.
 */
#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "gdi/DeviceContext.h"
#include "gdi/GdiObject.h"
#include "gdi/text/ScaledFace.h"

namespace mv::gdi::text {

class Font final : public GdiObject {
public:
    explicit Font(const LOGFONT& logFont);

    static constexpr ObjectKind Kind = ObjectKind::Font;
    ObjectKind kind() const override { return Kind; }
    int describe(int bufferSize, void* buffer) const override;

    const LOGFONT& logFont() const { return logFont_; }
    const std::string& faceName() const { return choice().faceName; }
    ScaledFace& face() const;
    const TEXTMETRIC& textMetrics() const;

private:
    const FaceChoice& choice() const;

    LOGFONT logFont_;
    mutable const FaceChoice* choice_ = nullptr;
    mutable std::shared_ptr<ScaledFace> face_;
    mutable TEXTMETRIC metrics_{};
};

// The font a context draws with: its selected font, or SYSTEM_FONT when it has none (or the
// selected handle is gone).
Font& fontOf(const DeviceContext& dc);

// The object of the stock SYSTEM_FONT, there even when the handle table is full.
Font& systemFontObject();

} // namespace mv::gdi::text
