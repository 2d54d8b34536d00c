// Ice cream board: stations, thought cloud, bar, arrow and the customers' portraits.
#include "game/proto/cIcecreemProto.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/minigames/BoardPictures.h"
#include "shell/minigames/CDialogIcecreem.h"
#include "shell/minigames/MinigameLinks.h"

using namespace board_pictures;

namespace {

// Paints the ice cream board from the state its update and mouse code left behind: the stations,
// mLit, mWanted and the swing timer. DrawGame takes the dialog's alpha once and passes it to every
// picture, so the board fades as a whole. It works from back to front: stations, thought cloud,
// bar and arrow, then portraits and the result effects. DrawStation uses the proto without a test,
// so it may be called only inside DrawGame's null check.
constexpr float kCharBackX = 345.0f, kCharBackY = -14.0f;

}  // namespace

void CDialogIcecreem::DrawStation(Graphics* g, const cIceStation& station, int32_t alpha) const {
    const cIcecreemProto& p = *mIceProto;
    const cIceColour& colour = p.colours[size_t(station.colour)];
    const float x = station.x, y = station.y;
    DrawAt(g, p.back, x, y, White(alpha));
    DrawAroundCentre(g, colour.icon, x + p.iconX, y + p.iconY, White(alpha));
    // Pressed outranks lit, because the clicked station remains lit too.
    const int32_t cell = station.pressed ? 2 : (station.lit ? 1 : 0);
    DrawAroundCentre(g, p.button, x + p.buttonX, y + p.buttonY, White(alpha), cell);
    int32_t shown = 0;
    // Fades the scoop in with integer maths: timer 100 gives 100 * 255 / 250 = 102. The last
    // scooping value is 240, giving 244, before the served state shows 255.
    if (station.state == cIceStation::kScooping) shown = int32_t(station.timer * 255u / cIceStation::kScoopMs);
    else if (station.state == cIceStation::kServed) shown = 255;
    // Scales the scoop's own fade by the dialog's: alpha 128 with shown 102 gives 51.
    DrawAt(g, colour.ball, x + p.ballX, y + p.ballY, White(alpha * shown / 255));
    // Drawn after the scoop so that it overlaps it.
    DrawAt(g, p.shell, x + p.shellX, y + p.shellY, White(alpha));
}

void CDialogIcecreem::DrawGame(Graphics* g) {
    const int32_t alpha = DialogAlpha();
    g->SetTintImages(true);
    g->SetDrawMode(0);
    g->SetColor(RgbaColor(255, 255, 255, alpha));
    if (mIceProto != nullptr) {
        const cIcecreemProto& p = *mIceProto;
        for (const cIceStation& station : mStations) DrawStation(g, station, alpha);
        DrawAt(g, mCharBack, kCharBackX, kCharBackY, White(alpha));
        DrawAt(g, p.cloud, p.cloudX, p.cloudY, White(alpha));
        DrawAroundCentre(g, p.colours[size_t(mWanted)].icon, p.cloudCx, p.cloudCy, White(alpha));
        DrawAt(g, p.bar, p.barX, p.barY, White(alpha));
        if (p.arrow != nullptr) {
            const float barHeight = p.bar != nullptr ? float(p.bar->GetCellHeight()) : 0.0f;
            // Half the arrow's width is taken off so that its middle marks the offset: barX 100,
            // offset 150 and a 20 pixel arrow put its left edge at 240.
            DrawAt(g, p.arrow, p.barX + ArrowOffset() - float(p.arrow->GetCellWidth()) * 0.5f, p.barY + barHeight,
                   White(alpha));
        }
        DrawAroundCentre(g, p.colours[size_t(mLit)].icon, p.barCx, p.barCy, White(alpha));
    }
    for (int32_t i = 0; i < kCustomers; ++i)
        if (mPresent[i] && mSprite[i] != nullptr)
            DrawCustomerPortrait(g, mProto[i], alpha, mTopLeft[i], mBottomRight[i], mGrade[i]);
    DrawResult(g, alpha);
    g->SetTintImages(false);
}
