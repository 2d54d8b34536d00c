// The charge station's portion row and recharge bar.
#include <cmath>

#include "game/proto/cItemProto.h"
#include "game/stations/StationDraw.h"
#include "game/stations/cChargeItem.h"

using station_draw::CommonImage;
using station_draw::FourColours;

// The base class draws the station first, so the portions end up on top of it. How they look then
// depends on the dimmed and highlight flags.
void cChargeItem::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    cWantItem::Draw(g, colours, mode);
    if (IsHidden()) return;
    if (!HasFlag(kFlagDimmed)) {
        // Uses the station's own mDrawMode; the mode passed in reaches only the base class.
        DrawPortions(g, colours, mDrawMode);
        return;
    }
    RgbaColor pass[4];
    if (HasFlag(kFlagHighlight)) {
        FourColours(pass, RgbaColor(255, 255, 255, 200));
        DrawPortions(g, pass, 0);
        const float phase = 2.0f * 3.14159265f * float(mHighlightTime) / 1000.0f;
        // The brightness pulses once per 1000 of mHighlightTime: 128 at 0, 64 at 250, 0 at 500.
        const int32_t v = int32_t(std::lrintf(128.0f * (0.5f * std::cos(phase) + 0.5f)));
        FourColours(pass, RgbaColor(v, v, v, 255));
        DrawPortions(g, pass, 5);
    } else {
        // Dimmed without a highlight: one pass at about half opacity.
        FourColours(pass, RgbaColor(255, 255, 255, 128));
        DrawPortions(g, pass, 0);
    }
}

void cChargeItem::DrawPortions(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    static const char* const kFullPictures[3] = {"DATA\\ORDERS\\fill_book.tga", "DATA\\ORDERS\\fill_notebook.tga",
                                                 "DATA\\ORDERS\\fill_phone.tga"};
    if (mChargeProto != nullptr) {
        const int32_t full = FullPortionCount();
        for (int32_t i = 0; i < mPortions; ++i) {
            // Portions form a row that starts at the charge offset and advances by one delta step
            // each.
            const Vector2 at(mPosition.x + mChargeProto->chargeX + float(i) * mChargeProto->deltaX,
                             mPosition.y + mChargeProto->chargeY + float(i) * mChargeProto->deltaY);
            if (mChargeIcon == kChargeIconCells) {
                station_draw::DrawCentred(g, CommonImage(i < full ? "DATA\\ORDERS\\cell_green.tga"
                                                                  : "DATA\\ORDERS\\cell_gray.tga"),
                                          at, 1.0f, colours, mode);
            } else {
                // The empty picture is drawn for each portion and a filled one covers it, unlike
                // the cells above, which swap pictures.
                station_draw::DrawCentred(g, CommonImage("DATA\\ORDERS\\fill_empty.tga"), at, 1.0f, colours, mode);
                if (i < full)
                    station_draw::DrawCentred(g, CommonImage(kFullPictures[mChargeIcon]), at, 1.0f, colours, mode);
            }
        }
    }
    if (mRecharging) DrawRechargeBar(g);
}

void cChargeItem::DrawRechargeBar(Graphics* g) {
    // Measures only the current recharge: from 2000 to a maximum of 6000 the span is 4000, so a
    // charge of 3000 shows a quarter.
    const int32_t span = GetMaxCharge() - mChargeAtStart;
    // At 10 units per update, anything under 200 fills in 20 updates or fewer and gets no bar.
    // This also covers a span of 0 or less.
    if (span < 200) return;
    station_draw::DrawProgressBar(g, GetBubblePoint(), mCharge - mChargeAtStart, span);
}
