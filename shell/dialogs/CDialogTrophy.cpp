/*
 * Runs the trophy gallery from two pieces of state: the thumbnails, filled in by the constructor,
 * and mView, which exists while a photo is on screen. The mouse handlers keep mHovered and
 * mPressed in step with the thumbnails' flags, and a release on an earned trophy calls StartView.
 * Update moves the hover fades and the view's states on by 10 ms a call, and the drawing methods
 * turn those times into scale, opacity and rotation. The thumbnails point into the entries of
 * mProto, so that list must outlive them unchanged.
 */
#include "shell/dialogs/CDialogTrophy.h"

#include <cmath>

#include "game/proto/cProtoDatabase.h"
#include "game/proto/cTrophyProto.h"
#include "game/util/GameUtils.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"
#include "game/GameIds.h"
#include "shell/screens/MenuHost.h"

namespace {

constexpr int32_t kViewZoomMs = 500;
constexpr int32_t kViewTextMs = 100;
constexpr float kPi = 3.14159265358979f;
constexpr const char* kFramePath = "DATA\\IMAGES\\TROPHY\\ramka.tga";

// Rounds to the nearest whole number, halves away from zero, so 127.5 gives 128 where a plain cast
// would give 127.
int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }

// The trophy list file the prototype list names for "trophy".
constexpr const char* kTrophyListPath = "data\\mini\\trophy.ini";

// Null when the database has no such prototype or it is of another type; the constructor then
// loads the list from kTrophyListPath.
const cTrophyProto* FindTrophyList() {
    return dynamic_cast<const cTrophyProto*>(FindProtoByName("trophy"));
}

// The image as a quad of size (w, h) whose top-left corner, before the rotation about
// (px, py) by angle (radians), is (x, y).
void DrawRotated(Graphics* g, MemoryImage* image, float x, float y, float w, float h, float px, float py,
                 float angle, int32_t alpha) {
    // Callers pass images unchecked, so a picture that is missing is simply not drawn.
    if (image == nullptr) return;
    const float c = std::cos(angle), s = std::sin(angle);
    const float xs[4] = {x, x + w, x + w, x};
    const float ys[4] = {y, y, y + h, y + h};
    QuadPoint quad[4];
    for (int i = 0; i < 4; ++i) {
        const float dx = xs[i] - px, dy = ys[i] - py;
        // Turns the corner's offset from the pivot. With y pointing down, a positive angle turns
        // clockwise: at a quarter turn the offset (10, 0) becomes (0, 10).
        quad[i] = {px + dx * c - dy * s, py + dx * s + dy * c};
    }
    const RgbaColor white(255, 255, 255, alpha);
    const RgbaColor colours[4] = {white, white, white, white};
    DrawImageQuad(g, image, quad, colours, false, false, 0, 0);
}

// Scales about the centre (cx, cy), which stays put: a 100 by 80 picture at scale 1.1 is drawn 110
// by 88, starting 55 left of and 44 above the centre.
void DrawScaled(Graphics* g, MemoryImage* image, float cx, float cy, float w, float h, float scale, int32_t alpha) {
    DrawRotated(g, image, cx - w * scale / 2, cy - h * scale / 2, w * scale, h * scale, cx, cy, 0.0f, alpha);
}

}  // namespace

CDialogTrophy::CDialogTrophy(const std::string& layoutName, int32_t dialogId, int32_t trophyId,
                             const cTrophyProto* proto)
    : CBaseDialog(layoutName, dialogId, nullptr),
      mTrophyId(trophyId),
      mProto(proto != nullptr ? proto : FindTrophyList()) {
    // Without a loaded prototype database the gallery reads the list itself.
    if (mProto == nullptr) {
        mOwnProto = std::make_unique<cTrophyProto>();
        mOwnProto->Load(kTrophyListPath, 0, 0);
        mProto = mOwnProto.get();
    }
    // Recorded before the thumbnails are built, since they read the same flags: a trophy just
    // earned appears unlocked at once. It also comes before the range check, so a trophy that has
    // no entry is still recorded.
    if (mTrophyId != kTrophyGalleryOnly && gCurrentProfile != nullptr) gCurrentProfile->SetFlag(mTrophyId, 1);
    const int32_t count = mProto != nullptr ? static_cast<int32_t>(mProto->GetEntries().size()) : 0;
    // A trophy without an entry has no photo to show.
    if (mTrophyId < 0 || mTrophyId >= count) mTrophyId = kTrophyGalleryOnly;
    mAnyKeyText = GetTextByKey("txtAnyKey");
    mFrame = cImageCache::GetImage(kFramePath);
    for (int32_t i = 0; i < count; ++i) {
        cTrophyThumb thumb;
        thumb.index = i;
        thumb.entry = &mProto->GetEntries()[static_cast<size_t>(i)];
        // Without a profile there are no flags to read, and the whole gallery is locked.
        thumb.locked = gCurrentProfile == nullptr || gCurrentProfile->GetFlag(i) == 0;
        mThumbs.push_back(thumb);
    }
}

CDialogTrophy::~CDialogTrophy() { cImageCache::Release(mFrame); }

// Creates the view in state 1 at time 0. An index outside the thumbnails is ignored. The lock is
// not looked at here; MouseUp does that before calling.
void CDialogTrophy::StartView(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(mThumbs.size())) return;
    const cTrophyEntry& entry = *mThumbs[static_cast<size_t>(index)].entry;
    mView = std::make_unique<cTrophyView>();
    mView->index = index;
    mView->startX = entry.x;
    mView->startY = entry.y;
    mView->startW = entry.width;
    mView->startH = entry.height;
    mView->text = entry.text;
}

void CDialogTrophy::Update() {
    CBaseDialog::Update();
    if (mView != nullptr) {
        // A view started by this method below gets its first 10 ms on the next call, so the zoom
        // takes 50 calls and a text fade 10.
        mView->time += 10;
        // Indexed by state. State 3 has no time limit and is left by MouseUp; the test below must
        // exclude it, or its 0 would end it at once.
        const int32_t limits[] = {0, kViewZoomMs, kViewTextMs, 0, kViewTextMs, kViewZoomMs};
        const int32_t state = mView->state;
        if (state != 3 && state >= 1 && state <= 5 && mView->time >= limits[state]) {
            mView->state = state + 1;
            mView->time = 0;
        }
        // State 5 running out sets state 6 and drops the view in the same call, so DrawView never
        // meets state 6.
        if (mView->state == 6) {
            mView.reset();
            // Without this reset the next call would open the same photo again through the branch
            // below.
            mTrophyId = kTrophyGalleryOnly;
        }
    } else if (mTrophyId != kTrophyGalleryOnly) {
        StartView(mTrophyId);
    }
    for (cTrophyThumb& thumb : mThumbs) {
        // Fades over ten calls in either direction and stays within 0 to 100, the range the
        // drawing code divides by.
        thumb.hoverTime = thumb.hovered ? std::min(thumb.hoverTime + 10, 100) : std::max(thumb.hoverTime - 10, 0);
    }
}

// Finds the thumbnail under a point, locked ones included, so they get a hint too. Right and
// bottom edges are exclusive, so neighbours sharing an edge don't both claim it; where entries
// overlap, the first in the list wins. Returns -1 over empty space.
int32_t CDialogTrophy::ThumbAt(int32_t x, int32_t y) const {
    for (const cTrophyThumb& thumb : mThumbs) {
        const cTrophyEntry& e = *thumb.entry;
        if (Round(e.x) <= x && x < Round(e.x + e.width) && Round(e.y) <= y && y < Round(e.y + e.height))
            return thumb.index;
    }
    return -1;
}

void CDialogTrophy::MouseMove(int32_t x, int32_t y) {
    CBaseDialog::MouseMove(x, y);
    if (mView != nullptr || IsClosing()) return;
    const int32_t hit = ThumbAt(x, y);
    if (hit == mHovered) return;
    // The old thumbnail loses its flags before mHovered changes, which keeps at most one thumbnail
    // hovered.
    if (mHovered >= 0) {
        mThumbs[static_cast<size_t>(mHovered)].hovered = false;
        mThumbs[static_cast<size_t>(mHovered)].pressed = false;
    }
    mHovered = hit;
    if (hit < 0) return;
    cTrophyThumb& thumb = mThumbs[static_cast<size_t>(hit)];
    thumb.hovered = true;
    // A press survives leaving for empty space. Press thumbnail 2, slide off and come back, and it
    // looks pressed again; slide onto thumbnail 3 instead and the press is cancelled.
    if (hit == mPressed) {
        thumb.pressed = true;
    } else {
        mPressed = -1;
    }
}

// A drag has to update the hover as well, or MouseUp would compare the press with a stale
// thumbnail. The qualified name calls this class's version even if a derived class overrides
// MouseMove.
void CDialogTrophy::MouseDrag(int32_t x, int32_t y) { CDialogTrophy::MouseMove(x, y); }

void CDialogTrophy::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    CBaseDialog::MouseDown(x, y, clickCount);
    if (mView != nullptr || IsClosing()) return;
    // Takes the thumbnail from the last mouse move; x and y are not tested again. Over empty space
    // this stores -1.
    mPressed = mHovered;
    if (mPressed >= 0) mThumbs[static_cast<size_t>(mPressed)].pressed = true;
}

void CDialogTrophy::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    CBaseDialog::MouseUp(x, y, clickCount);
    if (IsClosing()) return;
    if (mView == nullptr) {
        // Counts as a click when the button is released over the thumbnail it went down on. A
        // locked one just loses its pressed look.
        if (mPressed >= 0 && mPressed == mHovered) {
            cTrophyThumb& thumb = mThumbs[static_cast<size_t>(mPressed)];
            thumb.pressed = false;
            if (!thumb.locked) StartView(mPressed);
        }
        mPressed = -1;
    } else if (mView->state == 3) {
        mView->state = 4;
        mView->time = 0;
    }
}

void CDialogTrophy::OnClick(std::string objectName) {
    if (IsClosing() || mView != nullptr) return;
    // Just btnOK is passed on to the base class; another button makes the click sound and nothing
    // more. The level is unpaused only if a level screen exists, as the gallery can also be open
    // without one.
    if (objectName == "btnOK") {
        CBaseDialog::OnClick(objectName);
        if (Host().HasLevelScreen()) Host().UnpauseLevel();
    } else {
        Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    }
}

void CDialogTrophy::Draw(Graphics* g) {
    CBaseDialog::Draw(g);
    const int32_t alpha = mTransition.IsRunning() ? mTransition.GetObjectAlpha() : 255;
    // Back to front: the hints overlap the thumbnails, and the view's backdrop then covers both.
    DrawThumbs(g, alpha);
    DrawHints(g, alpha);
    DrawView(g, alpha);
}

void CDialogTrophy::DrawThumbs(Graphics* g, int32_t alpha) {
    for (const cTrophyThumb& thumb : mThumbs) {
        const cTrophyEntry& e = *thumb.entry;
        const float t = static_cast<float>(thumb.hoverTime) / 100.0f;
        const float cx = e.x + e.width / 2, cy = e.y + e.height / 2;
        if (!thumb.locked) {
            // At full hover a thumbnail grows to 1.1 times its size, or shrinks to 0.8 while
            // pressed. Both start from 1.0, so the change follows the fade.
            const float scale = thumb.pressed ? 1.0f - 0.2f * t : 1.0f + 0.1f * t;
            DrawScaled(g, e.small, cx, cy, e.width, e.height, scale, alpha);
            continue;
        }
        // The normal picture lies beneath the dimmed one and shows through it. It is left out
        // while the dialog fades, when the half-transparent cover would let too much of it
        // through.
        if (alpha == 255) DrawScaled(g, e.small, cx, cy, e.width, e.height, 1.0f, alpha);
        // The cover thins out on hover: at full alpha its opacity is 222 with no hover and 122 at
        // full hover.
        const int32_t dim = (255 - (Round(100.0f * t) + 32)) * alpha / 256;
        DrawScaled(g, e.dimmed, cx, cy, e.width, e.height, 1.0f, dim);
    }
}

void CDialogTrophy::DrawHints(Graphics* g, int32_t alpha) {
    MemoryImage* hint = mProto != nullptr ? mProto->GetHintImage() : nullptr;
    if (hint == nullptr) return;
    const int32_t w = hint->GetCellWidth(), h = hint->GetCellHeight();
    g->SetFont(Services().GetFont("FONT_TEXT"));
    for (const cTrophyThumb& thumb : mThumbs) {
        // Goes by hoverTime, not the hovered flag, so the old bubble can fade out while the next
        // one fades in.
        if (thumb.hoverTime <= 0) continue;
        const cTrophyEntry& e = *thumb.entry;
        const int32_t a = alpha * thumb.hoverTime / 100;
        const int32_t thumbCell = e.small != nullptr ? e.small->GetCellWidth() : 0;
        int32_t cx = Round(e.x + static_cast<float>(thumbCell / 2));
        int32_t top = Round(e.y - static_cast<float>(h));
        // Keeps the bubble between x 24 and 1000. One 200 wide centred on 60 would start at -40,
        // so its centre moves to 124 and its left edge to 24.
        if (cx - w / 2 < 24) {
            cx = 24 + w / 2;
        } else if (cx + w / 2 > 1000) {
            cx = 1000 - w / 2;
        }
        if (top - h / 2 < 24) {
            top = 24 + h / 2;
        } else if (top + h / 2 > 744) {
            top = 744 - h / 2;
        }
        DrawRotated(g, hint, static_cast<float>(cx - w / 2), static_cast<float>(top), static_cast<float>(w),
                    static_cast<float>(h), 0, 0, 0.0f, a);
        g->SetColor(RgbaColor(255, 255, 255, a));
        g->WriteString(e.text, cx, top + h / 2, -1, 0, true, 0, -1, -1);
    }
}

void CDialogTrophy::DrawView(Graphics* g, int32_t alpha) {
    if (mView == nullptr) return;
    const cTrophyView& v = *mView;
    // s is the scale, (x, y) the point the picture turns about, c the picture's opacity, m the
    // text's and b the backdrop's. The starting values are those of a photo at rest, so states 2
    // to 4 need to set m alone.
    float s = 1, x = v.centreX, y = v.centreY, rotation = 0;
    int32_t c = 255, m = 0, b = 128;
    switch (v.state) {
        case 1:
            // Halfway in, at 250 ms, s is 0.5: the photo is midway to the centre, at half size,
            // turned by half a circle, with c at 128 and b at 64.
            s = static_cast<float>(v.time) / kViewZoomMs;
            x = v.startX + s * (v.centreX - v.startX);
            y = v.startY + s * (v.centreY - v.startY);
            c = Round(255 * s);
            rotation = 2 * kPi * s;
            b = Round(128 * s);
            break;
        case 2: m = v.time * 255 / kViewTextMs; break;
        case 3: m = 255; break;
        // Runs state 2 backwards: 255 at time 0 and 127 at 50 ms.
        case 4: m = (kViewTextMs - v.time) * 255 / kViewTextMs; break;
        default:
            // State 5, the zoom back. s falls from 1 to 0, so at 100 ms it is 0.8 and the photo
            // has gone a fifth of the way to its starting point.
            s = static_cast<float>(kViewZoomMs - v.time) / kViewZoomMs;
            x = v.centreX + (1 - s) * (v.startX - v.centreX);
            y = v.centreY + (1 - s) * (v.startY - v.centreY);
            c = Round(255 * s);
            rotation = 2 * kPi * s;
            b = Round(128 * s);
            break;
    }
    if (b > 0) {
        g->SetColor(RgbaColor(84, 84, 128, alpha * b / 256));
        g->FillRect(0, 0, 1024, 768);
    }
    // Frame and photo share one turning point, scale and angle, and their offsets shrink with s,
    // so the photo keeps its place inside the frame throughout.
    MemoryImage* frame = mFrame;
    MemoryImage* photo = mThumbs[static_cast<size_t>(v.index)].entry->photo;
    if (frame != nullptr)
        DrawRotated(g, frame, x - 255 * s, y - 257 * s, static_cast<float>(frame->GetWidth()) * s,
                    static_cast<float>(frame->GetHeight()) * s, x, y, rotation, c);
    if (photo != nullptr)
        DrawRotated(g, photo, x - 196 * s, y - 199 * s, static_cast<float>(photo->GetWidth()) * s,
                    static_cast<float>(photo->GetHeight()) * s, x, y, rotation, c);
    // m is above 0 only in states 2 to 4, where (x, y) rests at the centre, so the text needs
    // neither scaling nor rotation.
    if (m > 0) {
        g->SetDrawMode(0);
        g->SetColor(RgbaColor(255, 255, 255, m));
        g->SetFont(Services().GetFont("FONT_BLUE_BOLD"));
        g->WriteString(v.text, static_cast<int32_t>(x + 10), static_cast<int32_t>(y + 240), -1, 0, true, 0, -1, -1);
        g->SetFont(Services().GetFont("FONT_TEXT"));
        g->WriteString(mAnyKeyText, static_cast<int32_t>(x + 10), static_cast<int32_t>(y + 290), -1, 0, true, 0, -1,
                       -1);
    }
}
