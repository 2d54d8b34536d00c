// The tutorial's speech bubble (size, frame, text, hints check box, next button) and arrows.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/HintWords.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/Font.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"

namespace {

// The bubble's pictures, loaded with the common pictures of the prototype database.
MemoryImage* Art(const char* file) {
    // Null when there is no prototype database, and callers also allow for a picture that is
    // missing, so a bubble can still be laid out and drawn without its art.
    const cProtoDatabase* database = GetProtoDatabase();
    return database != nullptr ? database->GetCommonImage(std::string("DATA\\IMAGES\\TUTORIAL\\") + file) : nullptr;
}
// A null picture counts as 0 pixels wide, and H does the same for height, so the sums in DrawFrame
// and LayOutMessage need no checks of their own.
int32_t W(const Image* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t H(const Image* image) { return image != nullptr ? image->GetCellHeight() : 0; }

Font* FontNamed(const char* name) { return HasGuiServices() ? Services().GetFont(name) : nullptr; }

constexpr float kPi = std::numbers::pi_v<float>;

void DrawCell(Graphics* g, Image* image, int32_t x, int32_t y, int32_t cell) {
    if (image != nullptr) g->DrawImageCell(image, x, y, 0, cell);
}

void DrawStretched(Graphics* g, Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (image != nullptr && w > 0 && h > 0) g->DrawImageStretched(image, x, y, w, h);
}

// Builds the bubble from nine pictures: corners keep their size while edges and centre stretch
// between them. With a width of 300 and upper corners 40 wide, the inner part is 300 - 40 - 40 =
// 220. The lower edge uses the same inner width, and the left and right edges share one inner
// height.
void DrawFrame(Graphics* g, const cTutorialMessage& m) {
    Image* ul = Art("corner_up_left.tga");
    Image* ur = Art("corner_up_right.tga");
    Image* dr = Art("corner_down_right.tga");
    Image* dl = Art("corner_down_left.tga");
    const int32_t innerW = std::max(0, m.width - W(ul) - W(ur));
    const int32_t innerH = std::max(0, m.height - H(ul) - H(dl));
    const int32_t left = m.x + W(ul), top = m.y + H(ul);
    DrawStretched(g, Art("center.tga"), left, top, innerW, innerH);
    if (innerW > 0) {
        DrawStretched(g, Art("mid_up.tga"), left, m.y, innerW, H(ul));
        DrawStretched(g, Art("mid_down.tga"), left, m.y + m.height - H(dl), innerW, H(dl));
    }
    if (innerH > 0) {
        DrawStretched(g, Art("mid_left.tga"), m.x, top, W(ul), innerH);
        DrawStretched(g, Art("mid_right.tga"), m.x + m.width - W(ur), top, W(ur), innerH);
    }
    DrawCell(g, ul, m.x, m.y, 0);
    DrawCell(g, ur, m.x + m.width - W(ur), m.y, 0);
    DrawCell(g, dl, m.x, m.y + m.height - H(dl), 0);
    DrawCell(g, dr, m.x + m.width - W(dr), m.y + m.height - H(dr), 0);
}

// The pressed look needs both flags: a press dragged off the button falls through to the idle
// look, and returns when the mouse comes back over it.
void DrawNextButton(Graphics* g, const cTutorialMessage& m, int32_t timer) {
    Image* button = Art("button.tga");
    const IntRect& r = m.nextButton;
    Font* font = nullptr;
    if (m.nextPressed && m.nextHovered) {
        DrawCell(g, button, r.x, r.y, 2);
        font = FontNamed("FONT_MENU_PRESSED");
    } else if (m.nextHovered) {
        DrawCell(g, button, r.x, r.y, 1);
        font = FontNamed("FONT_MENU_ACTIVE");
    } else {
        DrawCell(g, button, r.x, r.y, 0);
        // Maps the sine from -1..1 to 0..1, one cycle per 1000 timer units. At timer 250 the pulse
        // is 1 and the hover cell is laid over the idle one at strength 128; at 750 it is 0 and
        // the hover cell vanishes.
        const float pulse = std::sin(2.0f * kPi * float(timer) / 1000.0f) * 0.5f + 0.5f;
        g->SetColor(RgbaColor(255, 255, 255, int32_t(pulse * 128.0f)));
        DrawCell(g, button, r.x, r.y, 1);
        // Full white again, or the caption below would be drawn with the pulsing strength.
        g->SetColor(RgbaColor(255, 255, 255, 255));
        font = FontNamed("FONT_MENU_ACTIVE");
    }
    g->SetFont(font);
    // StringWidth measures with the font set just above, so the font has to be chosen before the
    // caption is centred.
    g->DrawString(m.nextText, r.x + r.width / 2 - g->StringWidth(m.nextText) / 2, r.y + r.height / 2 + 6);
}

void DrawBubble(Graphics* g, const cTutorialMessage& m, int32_t timer) {
    g->SetDrawMode(0);
    // With tinting on, the current colour also acts on pictures. The pulsing next button depends
    // on it, and it is why white is set again before each picture that follows dark text.
    g->SetTintImages(true);
    g->SetColor(RgbaColor(255, 255, 255, 255));
    DrawFrame(g, m);

    // The bubble is light: its words are dark. The next button comes last, whole and on
    // top of the frame it hangs from, so that it is seen and clicked.
    g->SetColor(kHintWords);
    g->SetFont(FontNamed("FONT_GENERAL"));
    // The 30 pixel side margins, the width less 60 and the font have to match what LayOutMessage
    // measured, or the text would wrap to a height the bubble was not sized for.
    g->DrawStringWrapped(m.text, m.x + 30, m.y + 60, m.width - 60, -1, 0);

    g->SetColor(RgbaColor(255, 255, 255, 255));
    // Without a current profile the box shows cell 0, the same as with hints switched off.
    const bool hints = gCurrentProfile != nullptr && gCurrentProfile->tips != 0;
    DrawCell(g, Art("skip_box.tga"), m.skipBox.x, m.skipBox.y, hints ? 1 : 0);
    Font* text = FontNamed("FONT_TEXT");
    g->SetFont(text);
    g->SetColor(kHintWords);
    const int32_t fontHeight = text != nullptr ? text->GetHeight() : 0;
    g->DrawString(m.skipText, m.skipBox.x + m.skipBox.width, m.skipBox.y + m.skipBox.height / 2 + fontHeight / 2);

    g->SetColor(RgbaColor(255, 255, 255, 255));
    if (m.hasNext) DrawNextButton(g, m, timer);
}

void DrawPoint(Graphics* g, const cTutorialPoint& p, int32_t timer) {
    // One swing takes 700 timer units: at 175 the arrow is a full (dx, dy) ahead of its place, at
    // 525 the same distance behind. Aim makes that vector 8 long unless the arrow has no
    // direction.
    const float bob = std::sin(2.0f * kPi * float(timer % 700) / 700.0f);
    const float px = p.x + p.dx * bob, py = p.y + p.dy * bob;
    if (!p.labelled) {
        Image* arrow = Art("arrow.tga");
        if (arrow == nullptr) return;
        // The plain arrow turns about its own middle, so half its size is both the offset from the
        // bobbing point and the pivot.
        const float cx = float(W(arrow)) / 2.0f, cy = float(H(arrow)) / 2.0f;
        g->DrawImageRotatedAtFloat(arrow, px - cx, py - cy, cx, cy, double(p.angle));
        return;
    }
    static const char* const kHands[4] = {"arr_right.tga", "arr_up.tga", "arr_left.tga", "arr_down.tga"};
    Image* hand = Art(kHands[std::clamp(p.direction, 0, 3)]);
    Image* plate = Art("arr_base.tga");
    const float hw = float(W(hand)), hh = float(H(hand)), pw = float(W(plate)), ph = float(H(plate));
    float handX = 0, handY = 0, plateX = 0, plateY = 0;
    // The hand's leading edge touches the point and the plate sits behind it, overlapping by 5
    // pixels. For direction 0 with px 500, a hand 40 wide and a plate 100 wide, the hand starts at
    // 460 and the plate at 365, ending at 465.
    switch (p.direction) {
        case 0:
            handX = px - hw, handY = py - hh / 2;
            plateX = px - hw - pw + 5, plateY = py - ph / 2;
            break;
        case 1:
            handX = px - hw / 2, handY = py;
            plateX = px - pw / 2, plateY = py + hh - 5;
            break;
        case 2:
            handX = px, handY = py - hh / 2;
            plateX = px + hw - 5, plateY = py - ph / 2;
            break;
        default:
            handX = px - hw / 2, handY = py - hh;
            plateX = px - pw / 2, plateY = py - hh - ph + 5;
            break;
    }
    // The plate goes first so that the hand covers the overlap.
    if (plate != nullptr) g->DrawImageAtFloat(plate, plateX, plateY);
    if (hand != nullptr) g->DrawImageAtFloat(hand, handX, handY);
    g->SetFont(FontNamed("FONT_GENERAL"));
    g->SetColor(kHintWords);
    const IntRect rect(int32_t(plateX + 4), int32_t(plateY + 16), int32_t(pw - 8), int32_t(ph - 8));
    g->DrawWrappedText(rect, p.label, 24, 0);
}

}  // namespace

// The order matters: the width is settled first, the text height is measured at that width, and
// only then can the check box and button be placed from the bottom edge.
void cTutorial::LayOutMessage(cTutorialMessage& m) {
    m.text = GetTextByKey(m.textKey);
    m.skipText = GetTextByKey("txtSkipTutorial");
    m.nextText = GetTextByKey("tutNext");
    // A missing picture draws nothing, but its button keeps a place to be clicked: a step
    // that waits for "next" must never be left without one.
    Image* box = Art("skip_box.tga");
    Image* button = Art("button.tga");
    const int32_t boxW = box != nullptr ? W(box) : 20, boxH = box != nullptr ? H(box) : 20;
    const int32_t buttonW = button != nullptr ? W(button) : 120, buttonH = button != nullptr ? H(button) : 32;
    Graphics measure;
    measure.SetFont(FontNamed("FONT_TEXT"));
    const int32_t skipRow = boxW + measure.StringWidth(m.skipText);

    // The width from the step file is only a minimum. With 200 given, a 20 pixel box and a 180
    // pixel caption, the row is 200 and the bubble grows to at least 260. This also keeps the
    // wrapping width below from going negative.
    int32_t width = m.givenWidth;
    width = std::max(width, W(Art("corner_up_right.tga")) + W(Art("corner_up_left.tga")));
    width = std::max(width, skipRow + 60);
    width = std::max(width, buttonW);
    measure.SetFont(FontNamed("FONT_GENERAL"));
    const int32_t textHeight = measure.MeasureWrappedHeight(width - 60, m.text, -1);
    // The 110 is 60 above the text, 20 between text and check box, and 30 below the box. A text 50
    // high with a 20 high box gives 180: the text ends at 110 and the box starts at 130.
    int32_t height = boxH + textHeight + 110;
    height = std::max(height, H(Art("corner_down_left.tga")) + H(Art("corner_up_left.tga")));
    m.width = width;
    m.height = height;
    m.skipBox = IntRect(m.x + (width - skipRow) / 2, m.y + height - boxH - 30, boxW, boxH);
    // The button starts 24 above the bottom edge, so one 32 high hangs 8 below the bubble.
    m.nextButton = m.hasNext ? IntRect(m.x + (width - buttonW) / 2, m.y + height - 24, buttonW, buttonH) : IntRect();
}

void cTutorial::Draw(Graphics* g) {
    if (mActive == nullptr || g == nullptr) return;
    // The saved state is restored at the end, so the draw mode, tint, colour and font set here do
    // not leak into the caller's drawing.
    g->PushState();
    DrawBubble(g, mActive->message, mTimer);
    g->SetDrawMode(0);
    // Arrows are drawn untinted: the dark colour set for one arrow's label must not darken the
    // next arrow's pictures.
    g->SetTintImages(false);
    for (const cTutorialPoint& point : mActive->points) DrawPoint(g, point, mTimer);
    g->PopState();
}
