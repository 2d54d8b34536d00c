/*
 * Loads a customer kind from three ini files into tables indexed by action, direction row, episode
 * and dish, and answers questions about them. Load releases what an earlier load held, reads the
 * standing, body and leg sets in turn while moving the loading bar, then counts the idle
 * animations. The lookups turn action numbers into table places and give null outside their
 * ranges, which HasAnim and DrawPortrait rely on. Ratings use the current profile's episode unless
 * one is given.
 */
#include "game/proto/cCustomerProto.h"

#include <algorithm>

#include "base/RgbaColor.h"
#include "game/LoadingProgress.h"
#include "game/util/cImageCache.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Transform2D.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniRead.h"
#include "gui/data/ProfileStore.h"

// The order is the row index of stayAnim and also forms the ini section names, so a name moved
// here loads into another direction.
const char* const CustomerStayRowNames[kCustomerStayRows] = {"back", "left_back", "left", "left_front",
                                                             "front"};

namespace {

// The order fixes the portrait index: 0 is very_bad and 4 is very_good.
const char* const kPortraitKeys[kCustomerPortraits] = {"very_bad", "bad", "normal", "good", "very_good"};

// Keeps lookups in react within its rows: -1 becomes 0 and 9 becomes 3.
int32_t ClampEpisode(int32_t episode) { return std::clamp(episode, 0, kCustomerEpisodes - 1); }

// The image of a non-empty path, one holder of the cache's entry; null for an empty path.
MemoryImage* TakeImage(const std::string& path) {
    return path.empty() ? nullptr : cImageCache::GetImage(path);
}

// Takes the pointer by reference so that the holder's own field is cleared and cannot be released
// twice.
void GiveBack(MemoryImage*& image) {
    cImageCache::Release(image);
    image = nullptr;
}

}  // namespace

// The qualified call names this class's own Unload, the one that would run here anyway, since a
// derived part is already destroyed by now.
cCustomerProto::~cCustomerProto() { cCustomerProto::Unload(); }

// The path is the common stem of three files, not a file itself, and mPath is set here without
// calling the base class's Load.
void cCustomerProto::Load(const std::string& basePath, float progressBase, float progressSpan) {
    Unload();
    mPath = basePath;
    const std::string stay = basePath + kCustomerFileEndings[0];
    const std::string body = basePath + kCustomerFileEndings[1];
    const std::string foot = basePath + kCustomerFileEndings[2];
    // Maps a share of this load onto the caller's part of the bar: base 0.5, span 0.2 and share
    // 0.4 give 0.58.
    auto progress = [&](float share) { SetLoadingProgress(progressBase + progressSpan * share); };

    speed = IniReadFloat(stay, "param", "speed");
    wantMax = IniReadInt(stay, "param", "want_max");
    level = IniReadInt(stay, "param", "level");
    const int32_t scale = IniReadInt(stay, "param", "time_scale");
    // The scale multiplies a duration, so 0 would make it vanish; it is taken as 1.
    timeScale = scale == 0 ? 1.0f : float(scale);
    soundHappy = IniReadString(stay, "param", "sound_happy");
    soundAngry = IniReadString(stay, "param", "sound_angry");

    for (int32_t row = 0; row < kCustomerStayRows; ++row) {
        for (int32_t action = 0; action < kCustomerStayActions; ++action) {
            stayAnim[row][action].LoadFromIni(
                stay, std::string(CustomerActionNames[action]) + "_" + CustomerStayRowNames[row]);
        }
        progress(0.2f * float(row + 1) / float(kCustomerStayRows));
    }

    for (int32_t i = 0; i < kCustomerPortraits; ++i) {
        portrait[i] = TakeImage(IniReadString(stay, "portrait", kPortraitKeys[i]));
    }
    icon = TakeImage(IniReadString(stay, "icon", "image"));
    for (int32_t e = 0; e < kCustomerEpisodes; ++e) {
        for (int32_t d = 0; d < kCustomerDishes; ++d) {
            react[e][d] = IniReadInt(stay, "react" + std::to_string(e), "food" + std::to_string(d));
        }
    }
    progress(0.4f);

    // Body tables start at action 3, so i = 0 is idle0 and i = 24 is action 27. Their sections
    // carry no row name.
    for (int32_t i = 0; i < kCustomerBodyActions; ++i) {
        bodyAnim[i].LoadFromIni(body, CustomerActionNames[kCustomerStayActions + i]);
        progress(0.4f + 0.3f * float(i + 1) / float(kCustomerBodyActions));
    }
    for (int32_t i = 0; i < kCustomerBodyActions; ++i) {
        footAnim[i].LoadFromIni(foot, CustomerActionNames[kCustomerStayActions + i]);
        progress(0.7f + 0.3f * float(i + 1) / float(kCustomerBodyActions));
    }

    idleCount = 0;
    // Runs after the body set is loaded and stops at the first gap: pictures for idle0, idle1 and
    // idle3 give 2. The limit is tested first because the next entry after idle5 is a different
    // action.
    while (idleCount < kCustomerMaxIdles && Exists(&bodyAnim[kCustomerIdle0 - kCustomerStayActions + idleCount])) {
        ++idleCount;
    }
}

// Only images and the idle count are reset; ratings, sounds and other numbers stay until the next
// Load.
void cCustomerProto::Unload() {
    for (auto& row : stayAnim) {
        for (cAnimDef& def : row) def.ReleaseImage();
    }
    for (cAnimDef& def : bodyAnim) def.ReleaseImage();
    for (cAnimDef& def : footAnim) def.ReleaseImage();
    for (MemoryImage*& image : portrait) GiveBack(image);
    GiveBack(icon);
    idleCount = 0;
}

// Without a current profile the ratings of episode 0 are used.
int32_t cCustomerProto::GetDishRating(int32_t dish) const {
    return GetDishRating(gCurrentProfile != nullptr ? gCurrentProfile->currentEpisode : 0, dish);
}

int32_t cCustomerProto::GetDishRating(int32_t episode, int32_t dish) const {
    // Unlike the episode, the dish is not clamped, so both ends must be handled before the lookup.
    if (dish >= kCustomerDishes) return 2;
    if (dish < 0) return 0;
    return react[ClampEpisode(episode)][dish];
}

bool cCustomerProto::SharesFavouriteDish(int32_t episode, const cCustomerProto& other) const {
    const int32_t e = ClampEpisode(episode);
    for (int32_t d = 0; d < kCustomerDishes; ++d) {
        // Both must like the same dish: ratings of 3 and 1 for one dish and 0 and 4 for another
        // share nothing.
        if (react[e][d] >= 2 && other.react[e][d] >= 2) return true;
    }
    return false;
}

MemoryImage* cCustomerProto::GetPortrait(int32_t index) const {
    return index >= 0 && index < kCustomerPortraits ? portrait[index] : nullptr;
}

void cCustomerProto::DrawPortrait(Graphics* g, int32_t alpha, const Vector2& topLeft, const Vector2& bottomRight,
                                  int32_t index) const {
    MemoryImage* image = GetPortrait(index);
    if (g == nullptr || image == nullptr) return;
    const float w = bottomRight.x - topLeft.x;
    const float h = bottomRight.y - topLeft.y;
    const float iw = float(image->GetCellWidth());
    const float ih = float(image->GetCellHeight());
    // Guards the divisions below; the negated form also turns away a box size that is not a
    // number.
    if (iw <= 0.0f || ih <= 0.0f || !(w > 0.0f) || !(h > 0.0f)) return;
    float s = 1.0f;
    // A 200 x 100 picture in a 100 x 80 box gets 100 / 200 = 0.5 and is drawn 100 x 50.
    if (iw > w || ih > h) s = iw > ih ? w / iw : h / ih;
    // Alpha is clamped before narrowing, since 300 would otherwise wrap to 44.
    g->SetColor(RgbaColor(255, 255, 255, uint8_t(std::clamp(alpha, 0, 255))));
    g->SetTintImages(true);
    g->SetDrawMode(0);
    Transform2D transform;
    transform.Scale(s, s);
    // The position is the picture's centre: with the bottom at 300 and a drawn height of 50, y is
    // 275.
    g->DrawImageTransformed(image, transform, topLeft.x + w / 2.0f, bottomRight.y - s * ih / 2.0f);
}

const cAnimDef* cCustomerProto::GetAnimDef(int32_t action, int32_t row) const {
    if (action < 0 || action >= kCustomerStayActions + kCustomerBodyActions) return nullptr;
    // Tested before the row, so a seated action is found even with a row such as -1.
    if (action >= kCustomerStayActions) return &bodyAnim[action - kCustomerStayActions];
    if (row < 0 || row >= kCustomerStayRows) return nullptr;
    return &stayAnim[row][action];
}

// Standing actions have no separate legs and give null; action 3 is the first entry.
const cAnimDef* cCustomerProto::GetFootAnimDef(int32_t action) const {
    if (action < kCustomerStayActions || action >= kCustomerStayActions + kCustomerBodyActions) return nullptr;
    return &footAnim[action - kCustomerStayActions];
}

bool cCustomerProto::HasAnim(int32_t action, int32_t row) const { return Exists(GetAnimDef(action, row)); }
