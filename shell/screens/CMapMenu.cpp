// The episode map: construction, the intro after a level, hover and selection, clicks and
// typed code words.
#include "shell/screens/CMapMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/GameHost.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleShape.h"
#include "game/effects/cParticleSystem.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "gui/objects/sObjSprite.h"
#include "gui/objects/sObjText.h"
#include "gui/tables/TextTable.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/screens/MenuHost.h"
#include "shell/dialogs/SaveProgress.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// All star flyers head for this point, near the top of the jar's hover area in Update.
constexpr int32_t kFlyerTargetX = 978;
constexpr int32_t kFlyerTargetY = 425;
constexpr int32_t kHintMax = 300;
// A level point with another of its quarter more than this far below it is in the upper row;
// its score popup hangs this far below it.
constexpr int32_t kRowGap = 50;
constexpr int32_t kBelowPoint = 24;
constexpr const char* kTotalSymbol = "data\\images\\map\\total_symbol.tga";
constexpr const char* kScoreCloud = "DATA\\IMAGES\\MAP\\money_cloud.tga";
constexpr const char* kJarToken = "DATA\\IMAGES\\MAP\\fill_money.tga";
constexpr const char* kStatusKeys[5] = {"txtMapNotPlay", "txtMapFail", "txtMapThirdPlace", "txtMapSecondPlace",
                                        "txtMapFirstPlace"};

// Values of a player without a profile: the map still shows, with nothing played.
sProfile& Profile() {
    // Static, so the returned reference stays valid. Writes made without a profile, such as
    // UpdateIntro's reset of lastResult, land here and reach no player.
    static sProfile none;
    return gCurrentProfile != nullptr ? *gCurrentProfile : none;
}

// Widens byte by byte, which is right for ASCII only; the callers pass digits and a slash.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string FractionText(int32_t a, int32_t b) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", int(a), int(b));
    return Ascii(text);
}

// The five ratings use consecutive items, so rating 3 reads kMiscFirstMapMark + 3. Without a
// database an empty item with no picture comes back, which callers have to expect.
const cMiscItem& MapMark(int32_t rating) {
    static const cMiscItem kNone;
    const cProtoDatabase* db = GetProtoDatabase();
    return db != nullptr ? db->GetMiscItem(kMiscFirstMapMark + std::clamp(rating, 0, 4)) : kNone;
}

MemoryImage* CommonImage(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db != nullptr ? db->GetCommonImage(path) : nullptr;
}

Font* BlueBold() { return HasGuiServices() ? Services().GetFont("FONT_BLUE_BOLD") : nullptr; }

cParticleShape PointShape(float x, float y) {
    cParticleShape shape;
    shape.kind = kParticlePoint;
    shape.v[0] = x;
    shape.v[1] = y;
    return shape;
}

// A ring about (x, y) between two radii (stored smaller first) with two axis factors.
cParticleShape RingShape(float x, float y, float radiusA, float radiusB) {
    cParticleShape shape;
    shape.kind = kParticleRing;
    shape.v = {x, y, std::min(radiusA, radiusB), std::max(radiusA, radiusB), 1.0f, 1.0f};
    return shape;
}

}  // namespace

// The order of the steps matters: the markers must exist before FindPoint searches them, and
// UpdateStars must fill in their ratings before UpdateLevelInfo picks a status text by rating.
CMapMenu::CMapMenu(const std::string& layoutName) : CBaseMenu(layoutName) {
    mLevelName = dynamic_cast<sObjText*>(FindObject("txtLevelName"));
    mLevelStatus = dynamic_cast<sObjText*>(FindObject("txtLevelStatus"));
    mParticles = std::make_unique<cParticleSystem>();
    mParticles->Init(1500, 50);
    mGlows = std::make_unique<cGlowPool>(15);

    sProfile& p = Profile();
    for (int32_t i = 0; i < 4; ++i) {
        mRatingValue[size_t(i)] = FindObject("sprRatingVal" + std::to_string(i));
        mRatingGray[size_t(i)] = FindObject("sprRatingGr" + std::to_string(i));
    }
    // With a result still to be presented the badge starts at the old grade, so that the intro can
    // raise it.
    UpdateBadge(GetRatingBand(p.lastResult > 0 ? p.previousRatingTotal : p.ratingTotal));

    const cMiscItem& empty = MapMark(0);
    // Reads sprPoint0-0, sprPoint0-1 and so on. The first missing level ends an episode, and an
    // episode without a level 0 ends the search, so the numbering in the layout must have no gaps.
    for (int32_t e = 0;; ++e) {
        int32_t l = 0;
        for (;; ++l) {
            sObj* sprite = FindObject("sprPoint" + std::to_string(e) + "-" + std::to_string(l));
            if (sprite == nullptr) break;
            // The sprite only supplies a position; the marker itself is drawn from mPoints.
            sprite->SetVisible(false);
            cMapPoint point;
            point.x = int32_t(sprite->GetRestCentre().x + empty.x);
            point.y = int32_t(sprite->GetRestCentre().y + empty.y);
            point.episode = e;
            point.level = l;
            // mSelected and mHovered later point into this vector, so markers may be added only
            // here, before the first FindPoint; growing it afterwards would leave both dangling.
            mPoints.push_back(point);
        }
        if (l == 0) break;
    }

    // Shows the 0..80 total on a scale of 120: 80 becomes 120, and 53 becomes 79 because the
    // division drops the half.
    mRatingText = FractionText(p.ratingTotal * 3 / 2, 120);
    mScoreText = FractionText(p.gradePoints, 80);
    mJar.Init(955.0f, 470.0f, 1000.0f, 735.0f, CommonImage(kJarToken));
    // Two points make one row of tokens: 53 points give 26 rows, and 80 or more give the full 40.
    mJar.SetTargetRows(std::min(40, p.ratingTotal * 40 / 80));
    UpdateStars();

    if (p.lastResult <= 0) {
        mJar.FillAtOnce(mJar.GetTargetRows());
        // Without an intro to grow it, the grade bar shows in full at once.
        mFill = kFillMax;
        if (cMapPoint* current = FindPoint(p.currentEpisode, p.currentLevel)) {
            SelectPoint(current);
            ShowLevelScore(*current);
        }
        mIntroState = kIntroReady;
    } else {
        // The finished level is shown; the profile keeps its current level.
        if (cMapPoint* last = FindPoint(p.lastEpisode, p.lastLevel)) {
            // Set by hand because SelectPoint would write this level into the profile as the
            // current one. The end of the intro selects the real current level.
            last->flags |= cMapPoint::kSelected;
            mSelected = last;
            ShowLevelScore(*last);
        }
        // The jar starts at the height from before the level, while its target already holds the
        // new total.
        mJar.FillAtOnce(std::min(40, p.previousRatingTotal * 40 / 80));
        mIntroState = kIntroScore;
    }
    if (mSelected != nullptr) UpdateLevelInfo(*mSelected);

    for (sObj* object : mObjects)
        if (object->GetName().find("sprBorderVal") != std::string::npos)
            mBorders.push_back(Vector2{object->GetRestCorners()[0].x, object->GetRestCorners()[0].y});
    // Held while the map is shown: the picture is loaded on first use and freed with its last hold.
    if (!mBorders.empty()) mBorderImage.Take("map_zagagulka");
    if (mIntroState == kIntroReady && mSelected != nullptr) MoveAmbient(*mSelected);
}

// Defined here rather than in the header because the unique_ptr members need the complete
// cParticleSystem and cGlowPool types to delete them.
CMapMenu::~CMapMenu() { mBorderImage.Release(); }

// The points are scaled from 80 to 268 before the comparison, rounding down. In points the bands 1
// to 4 begin at 6, 24, 48 and 80: 23 scales to 77 and stays in band 1, 24 scales to 80 and reaches
// band 2.
int32_t CMapMenu::GetRatingBand(int32_t points) {
    static constexpr int32_t kLimits[4] = {20, 78, 160, 268};
    for (int32_t i = 0; i < 4; ++i)
        if (points * 268 / 80 < kLimits[i]) return i;
    return 4;
}

bool CMapMenu::IsPointOpen(const cMapPoint& point) const {
    const sProfile& p = Profile();
    const uint32_t episode = uint32_t(point.episode), level = uint32_t(point.level);
    // Compares episode first, then level: with the furthest level at episode 1, level 3, all of
    // episode 0 and levels 0 to 3 of episode 1 are open.
    return episode < p.furthestEpisode || (episode == p.furthestEpisode && level <= p.furthestLevel);
}

cMapPoint* CMapMenu::FindPoint(int32_t episode, int32_t level) {
    for (cMapPoint& point : mPoints)
        if (point.episode == episode && point.level == level) return &point;
    // A level without a marker falls back to the first one.
    return mPoints.empty() ? nullptr : &mPoints.front();
}

// Moves the selection and makes the level the profile's current one, in memory only; btnPlay saves
// it. Null is accepted because FindPoint returns it for a layout without markers.
void CMapMenu::SelectPoint(cMapPoint* point) {
    if (point == nullptr) return;
    // The old flag goes before the new one is set, so selecting the same point again leaves it
    // selected.
    if (mSelected != nullptr) mSelected->flags &= uint8_t(~cMapPoint::kSelected);
    mSelected = point;
    point->flags |= cMapPoint::kSelected;
    if (gCurrentProfile != nullptr) {
        gCurrentProfile->currentEpisode = point->episode;
        gCurrentProfile->currentLevel = point->level;
        gCurrentProfile->UpdateFurthestLevel();
    }
    MoveAmbient(*point);
}

void CMapMenu::MoveAmbient(const cMapPoint& point) {
    if (mAmbient == nullptr) {
        mAmbient = mParticles->FindFreeEmitter();
        // With no emitter free the map goes without the effect, and the next selection tries
        // again.
        if (mAmbient == nullptr) return;
        mAmbient->Start(-1, 2.0f, FindParticlePreset("circle"), PointShape(float(point.x), float(point.y)),
                        cParticleShape(), 500, 0, 0);
    }
    mAmbient->positionShape = PointShape(float(point.x), float(point.y));
}

void CMapMenu::ShowLevelScore(const cMapPoint& point) {
    const int32_t score = Profile().GetLevelScore(point.episode, point.level);
    mPopupAge = 0;
    // A level without a score shows no popup; mScoreShown records that along with the hidden
    // letters.
    if (score < 1) {
        mScorePopup.HideAll();
        mScoreShown = false;
        return;
    }
    // The popup object is reused for every level, so the letters of the previous score have to go
    // first.
    mScorePopup.Clear();
    mScorePopup.AddImageLetter(CommonImage(kTotalSymbol), 0, 0, 2, 10);
    mScorePopup.SetText(Ascii(std::to_string(score)), BlueBold());
    cMotionParams motion;
    motion.flags = kMotionGrow | kMotionFade;
    motion.growScale = -1.0f;
    motion.letterDelay = 40;
    motion.duration = 300;
    motion.soundEvery = 1;
    mScorePopup.Setup(motion, motion, -1);
    // Above its point the score's cloud rises 110 pixels; from a quarter's upper row that
    // covers the quarter's title, so there it hangs below the point instead, clear of the row
    // beneath. The cloud stays whole inside the screen (near an edge it moves inwards) and the
    // letters stand in its middle.
    const bool upperRow = std::any_of(mPoints.begin(), mPoints.end(), [&](const cMapPoint& p) {
        return p.episode == point.episode && p.y > point.y + kRowGap;
    });
    const MemoryImage* picture = CommonImage(kScoreCloud);
    // For a point at y 300 the cloud's top lies at 314 when it hangs below and at 190 when it
    // stands above. CloudAround expects a centre, hence the half height added afterwards.
    const float cloudTop = float(upperRow ? point.y + kBelowPoint - 10 : point.y - 110);
    const float halfHeight = picture != nullptr ? float(picture->GetCellHeight()) / 2.0f : 0.0f;
    const IntRect cloud = mScoreCloud = CloudAround(float(point.x), cloudTop + halfHeight);
    const IntRect letters = mScorePopup.RestingBounds();
    // The letters' own offset is subtracted as well as half their size. With a cloud at x 200, 100
    // wide, and letters at x 5, 40 wide, the popup goes to 225, so the letters cover 230 to 270
    // around the middle at 250.
    mScorePopup.SetPosition(float(cloud.x) + float(cloud.width) / 2.0f - float(letters.x) - float(letters.width) / 2.0f,
                            float(cloud.y) + float(cloud.height) / 2.0f - float(letters.y) - float(letters.height) / 2.0f);
    mScorePopup.StartAppear();
    mScoreShown = true;
}

IntRect CMapMenu::CloudAround(float cx, float cy) const {
    const MemoryImage* cloud = CommonImage(kScoreCloud);
    const int32_t w = cloud != nullptr ? cloud->GetCellWidth() : 0, h = cloud != nullptr ? cloud->GetCellHeight() : 0;
    // On a screen 1024 wide a cloud of 120 centred on 1000 would start at 940 and is moved to 904.
    // The max with 0 keeps the clamp's bounds in order if the picture is larger than the screen.
    const int32_t left = std::clamp(int32_t(std::lround(cx)) - w / 2, 0, std::max(0, mWidth - w));
    const int32_t top = std::clamp(int32_t(std::lround(cy)) - h / 2, 0, std::max(0, mHeight - h));
    return IntRect{left, top, w, h};
}

void CMapMenu::UpdateLevelInfo(const cMapPoint& point) {
    if (mLevelName != nullptr) {
        std::u16string name = GetTextByKey("txtMapHead") + u" " + Ascii(std::to_string(point.episode + 1)) + u"-" +
                              Ascii(std::to_string(point.level + 1));
        // Compares addresses, so callers must pass the element of mPoints itself, not a copy, and
        // must change mSelected before calling.
        if (&point == mSelected) name += GetTextByKey("txtMapCurr");
        mLevelName->SetText(name);
    }
    if (mLevelStatus != nullptr) mLevelStatus->SetText(GetTextByKey(kStatusKeys[std::clamp(point.rating, 0, 4)]));
}

void CMapMenu::UpdateStars() {
    const sProfile& p = Profile();
    // The markers hold copies of the profile's ratings, so this has to run again whenever the
    // profile may have changed, as KeyChar does after a code word.
    for (cMapPoint& point : mPoints) point.rating = p.GetLevelRating(point.episode, point.level);
    // An episodeUnlockCount of 2 hides grey stars 0 and 1 and leaves 2 and 3 in view.
    for (int32_t i = 0; i < 4; ++i)
        if (sObj* star = FindObject("sprGrayStar" + std::to_string(i))) star->SetVisible(i >= p.episodeUnlockCount);
}

void CMapMenu::UpdateBadge(int32_t band) {
    for (int32_t i = 0; i < 4; ++i) {
        // Grades add up: band 2 shows the coloured parts 0 and 1 and the grey parts 2 and 3, while
        // band 0 leaves all four grey.
        if (sObj* value = mRatingValue[size_t(i)]) value->SetVisible(band >= i + 1);
        if (sObj* gray = mRatingGray[size_t(i)]) {
            gray->SetVisible(band < i + 1);
            gray->SetAlpha(128);
        }
    }
}

void CMapMenu::SpawnFlyer(int32_t index) {
    if (mSelected == nullptr) return;
    const cProtoDatabase* db = GetProtoDatabase();
    const float x = float(mSelected->x) + RandomFloat(-5.0f, 5.0f);
    const float y = float(mSelected->y) + RandomFloat(-5.0f, 5.0f);
    // The last argument grows by 50 per flyer and staggers them; UpdateIntro's waiting time counts
    // on the same step, so change both together.
    cFlyObject* fly = AddFlyObject(x, y, float(kFlyerTargetX), float(kFlyerTargetY), 5.0f,
                                   db != nullptr ? &db->GetRatingStarAnim() : nullptr, index * 50);
    fly->acceleration = 0.1f;
    fly->maxSpeed = 10.0f;
    fly->scale = 0.5f;
}

void CMapMenu::OnFlyArrived(cFlyObject& fly) {
    // Three tokens per flyer and three flyers per result step: a result of 4 sends 12 flyers,
    // worth 36 tokens once all have arrived.
    for (int32_t i = 0; i < 3; ++i) mJar.AddToken();
    BurstAt(fly.x, fly.y, false, 50);
}

// Purely decorative: a part that finds no free emitter is left out and the rest still plays.
void CMapMenu::BurstAt(float x, float y, bool withGlow, int32_t count) {
    if (withGlow)
        if (cParticleEmitter* e = mParticles->FindFreeEmitter())
            e->Start(0, 1.0f, FindParticlePreset("glow_spot"), PointShape(x, y), cParticleShape(), 200, 0, 0);
    for (const char* preset : {"firework_spark", "bomb_spark"})
        if (cParticleEmitter* e = mParticles->FindFreeEmitter())
            e->Start(100, float(count), FindParticlePreset(preset), RingShape(x, y, 1.5f, 24.0f),
                     RingShape(0.0f, 0.0f, 0.0f, 1.5f), 500, 200, 0);
}

void CMapMenu::StartBadgeGlows(int32_t band) {
    sObj* badge = band >= 1 && band <= 4 ? mRatingValue[size_t(band - 1)] : nullptr;
    if (badge == nullptr) return;
    auto* sprite = dynamic_cast<sObjSprite*>(badge);
    Image* picture = sprite != nullptr ? sprite->GetImage() : nullptr;
    const sPoint centre = badge->GetRestCentre();
    // Seven glows, 70 ms apart: one more starts on each multiple of 70 ms.
    if (mTime % 70 != 0 || mTime / 70 >= 7) return;
    const cGlowHsl from{0, 0, 255, 0}, to{0, 0, 255, 255};
    if (cGlowEffect* glow = mGlows->FindFree())
        glow->Start(picture, centre.x, centre.y, 500, -kTwoPi, 0.0f, 300.0f, -220.0f, from, to, false, true);
}

void CMapMenu::Update() {
    CBaseMenu::Update();
    mTime += 10;
    mPopupAge += 10;
    const bool overJar = mMouseX >= 935 && mMouseX <= 1004 && mMouseY >= 410 && mMouseY <= 739;
    const bool overBar = mMouseX >= 949 && mMouseX <= 997 && mMouseY >= 147 && mMouseY <= 380;
    // The hint counters climb by 10 per update over their area and fall as fast outside it, so a
    // hint takes 30 updates to reach its maximum and a brief pass of the pointer raises it only a
    // little.
    mJarHover = std::clamp(mJarHover + (overJar ? 10 : -10), 0, kHintMax);
    mBarHover = std::clamp(mBarHover + (overBar ? 10 : -10), 0, kHintMax);
    mScorePopup.Update();
    UpdateIntro();
    UpdateFlyObjects();
    mParticles->Update();
    mGlows->Update();
    mJar.Update();
    for (cMapPoint& point : mPoints) {
        point.timer = (point.timer + 10) % 500;
        const float step = (point.flags & cMapPoint::kHovered) != 0 ? 0.075f : -0.075f;
        // A hovered marker is fully grown after 14 updates, and shrinks back at the same rate.
        point.pop = std::clamp(point.pop + step, 0.0f, 1.0f);
    }
    MarkDirty();
}

// Moves the intro on by at most one state per update: the score popup settles, the stars fly, the
// badge rises if the band has grown, the grade bar fills, and then the player takes over. Input
// handlers act on markers only in kIntroReady.
void CMapMenu::UpdateIntro() {
    sProfile& p = Profile();
    switch (mIntroState) {
        case kIntroScore:
            // The hidden case covers a finished level with a score below 1: its popup is never
            // shown, and waiting for that alone would hold the intro here.
            if (!mScorePopup.IsShown() && !mScorePopup.IsHidden()) break;
            for (int32_t i = 0; i < 3 * p.lastResult; ++i) SpawnFlyer(i);
            // Allows 150 ms per result step for its three staggered flyers plus a second for the
            // flight: a result of 4 waits 1600 ms.
            mIntroEnd = p.lastResult * 150 + mTime + 1000;
            // Cleared only after the two uses above. A value left standing would make the
            // constructor play the intro again on the next visit to the map.
            p.lastResult = 0;
            mIntroState = kIntroFlying;
            break;
        case kIntroFlying:
            if (mTime <= mIntroEnd) break;
            if (GetRatingBand(p.ratingTotal) > GetRatingBand(p.previousRatingTotal)) {
                // Restarts the clock so that the glows begin at 0 in the call below. mIntroEnd was
                // measured on the old clock, but is not read again in the states that follow.
                mTime = 0;
                mIntroState = kIntroBadge;
                StartBadgeGlows(GetRatingBand(p.ratingTotal));
            } else {
                mIntroState = kIntroJar;
            }
            // Reached on both paths, so the jar does not wait for the badge to finish.
            mJar.SetAdding(true);
            break;
        case kIntroBadge: {
            const int32_t band = GetRatingBand(p.ratingTotal);
            StartBadgeGlows(band);
            // The clock moves in tens, so the burst and the new badge come at 810 ms.
            if (mTime < 801) break;
            if (band > 0)
                if (sObj* badge = mRatingValue[size_t(band - 1)])
                    BurstAt(badge->GetRestCentre().x, badge->GetRestCentre().y, true, 50);
            UpdateBadge(band);
            mIntroState = kIntroJar;
            break;
        }
        case kIntroJar:
            // Grows the bar from 0 to 500 in 50 updates; only then does the selection move from
            // the finished level to the current one.
            mFill = std::min(mFill + 10, kFillMax);
            if (mFill < kFillMax) break;
            SelectPoint(FindPoint(p.currentEpisode, p.currentLevel));
            if (mSelected != nullptr) UpdateLevelInfo(*mSelected);
            mIntroState = kIntroReady;
            break;
        default:
            // Repeated on every update, not just on mouse moves, so a pointer already resting on a
            // marker is noticed once the intro ends.
            UpdateHover();
            break;
    }
}

// Returns the first open marker whose picture covers the position, in layout order; closed levels
// and marks without a picture cannot be hit.
cMapPoint* CMapMenu::PointAt(int32_t x, int32_t y) {
    const cMiscItem& empty = MapMark(0);
    for (cMapPoint& point : mPoints) {
        if (!IsPointOpen(point)) continue;
        const cMiscItem& mark = MapMark(point.rating);
        if (mark.image == nullptr) continue;
        // The stored point already contains the empty mark's offset, so that is swapped for the
        // offset of the mark shown: a sprite at 100 with offsets 3 and 5 is stored as 103 and
        // tested around 105.
        const float cx = float(point.x) + mark.x - empty.x, cy = float(point.y) + mark.y - empty.y;
        const float w = float(mark.image->GetCellWidth()), h = float(mark.image->GetCellHeight());
        if (float(x) >= cx - w / 2 && float(x) < cx + w / 2 && float(y) >= cy - h / 2 && float(y) < cy + h / 2)
            return &point;
    }
    return nullptr;
}

void CMapMenu::UpdateHover() {
    cMapPoint* now = PointAt(mMouseX, mMouseY);
    // The texts change only when the pointer moves to another marker, or on or off one.
    if (now == mHovered) return;
    if (mHovered != nullptr) mHovered->flags &= uint8_t(~(cMapPoint::kHovered | cMapPoint::kPressed));
    // Leaving a marker cancels the press, so a click counts only if the button goes down and up
    // without the pointer leaving the marker in between.
    mPressed = false;
    mHovered = now;
    if (now != nullptr) {
        now->flags |= cMapPoint::kHovered;
        UpdateLevelInfo(*now);
    } else if (mSelected != nullptr) {
        UpdateLevelInfo(*mSelected);
    }
}

void CMapMenu::MouseMove(int32_t x, int32_t y) {
    CBaseMenu::MouseMove(x, y);
    mMouseX = x;
    mMouseY = y;
    // During the intro only the position is remembered, and the first hover test afterwards uses
    // it.
    if (mIntroState == kIntroReady) UpdateHover();
}

void CMapMenu::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    CBaseMenu::MouseDown(x, y, clickCount);
    if (mIntroState != kIntroReady || mHovered == nullptr) return;
    mHovered->flags |= cMapPoint::kPressed;
    mPressed = true;
}

void CMapMenu::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    CBaseMenu::MouseUp(x, y, clickCount);
    if (mIntroState != kIntroReady || !mPressed || mHovered == nullptr) return;
    mPressed = false;
    mHovered->flags &= uint8_t(~cMapPoint::kPressed);
    // The selection comes first because UpdateLevelInfo adds the "current" suffix only to the
    // point in mSelected.
    SelectPoint(mHovered);
    ShowLevelScore(*mHovered);
    UpdateLevelInfo(*mHovered);
}

void CMapMenu::KeyChar(char16_t character) {
    CBaseMenu::KeyChar(character);
    GameHost* host = GetGameHost();
    if (host == nullptr) return;
    host->AppendTypedKey(character);
    if (host->CheckCheatWords()) UpdateStars();
    // This word moves the selection one marker on without asking IsPointOpen, unlike a click.
    if (!host->TypedKeysEndWith(u"quomfix") || mPoints.empty()) return;
    const sProfile& p = Profile();
    size_t next = 0;
    // The last marker wraps round to the first. If the current level has no marker, next stays 0
    // and the first one is taken.
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].episode == p.currentEpisode && mPoints[i].level == p.currentLevel) next = (i + 1) % mPoints.size();
    SelectPoint(&mPoints[next]);
    UpdateLevelInfo(mPoints[next]);
    // SelectPoint has called UpdateFurthestLevel on the profile, so ratings and stars are read
    // from it afresh.
    UpdateStars();
}

void CMapMenu::OnClick(std::string objectName) {
    if (HasGuiServices()) Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    // The map is being left: a second click starts nothing more.
    if (mLeaving) return;
    if (objectName == "btnPlay") {
        mLeaving = true;
        // The chosen level is stored even if the game ends while the shop loads.
        SaveProgress();
        Host().OpenLoadingLevelDialog(SCREEN_SHOP, SCREEN_MAP);
    } else if (objectName == "btnMenu") {
        mLeaving = true;
        Host().RequestScreen(SCREEN_MAIN_MENU, SCREEN_MAP);
    } else if (objectName == "btnTrophy") {
        (new CDialogTrophy("dlgTrophy", DialogId::kTrophy, kTrophyGalleryOnly))->ShowModal(&mObjects);
    }
}
