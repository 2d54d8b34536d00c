// The cook: idle animations, choosing and cooking dishes, the plate requests and the counter.
#include "game/stations/cCook.h"

#include <algorithm>
#include <cmath>

#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/stations/StationDraw.h"
#include "game/world/cWorld.h"
#include "gui/data/IniRead.h"
#include "gui/math/GameRandom.h"
#include "graphics/memory/MemoryImage.h"

uint8_t PreparedDishCounts[kCookDishCount] = {};

// With all counts at 0 the cooks prepare nothing in advance and work only on plate requests.
void ResetPreparedDishCounts() {
    for (uint8_t& count : PreparedDishCounts) count = 0;
}

namespace {

// Guards the per-dish arrays, which are indexed directly by dish number.
bool ValidDish(int32_t dish) { return dish >= 0 && dish < kCookDishCount; }

// A save holds no more requests than a level could make.
constexpr int32_t kMaxSavedRequests = 1024;
constexpr int32_t kMaxLoadedCount = 1000000;

}  // namespace

cCook::cCook() {
    SetFlag(kFlagCanSelect, true);
    mSelectLevel = 16;
}

cCook::~cCook() { mSoundLoop.Stop(); }

void cCook::LoadFromIni(const std::string& file, const std::string& section) {
    cItem::LoadFromIni(file, section);
    mProduct = IniReadInt(file, section, "product");
    mPlateOffset = Vector2(float(IniReadInt(file, section, "plate_x")), float(IniReadInt(file, section, "plate_y")));
}

void cCook::Init() {
    cItem::Init();
    mCookProto = dynamic_cast<cCookProto*>(GetProto());
    mSoundLoop.Select("COOK_WORK");
    // The set must be given to the sprite before PlayAnim picks an animation from it. If the
    // prototype is not a cook's, the sprite gets none here.
    if (mCookProto != nullptr) mSprite.SetAnimSet(mCookProto->anims, 5);
    PlayAnim(kCookIdle0, true, false);
    mCookState = kCookStateIdle0;
}

cGenericProto* cCook::GetProto() { return GetProtoDatabase(); }

void cCook::PlayAnim(int32_t index, bool loop, bool backward) { mSprite.Play(index, loop, backward, true, true, 0); }

// Advances the animation first, then the state. The idle states run in a circle, Idle0, Idle1In,
// Idle1, Idle1Out and back, and cooking starts only from Idle0, so work arriving during the second
// idle waits until that has played out.
void cCook::Update() {
    // The sprite's step tells whether its animation ended or wrapped.
    bool ended = true;
    if (mSprite.HasDef()) {
        ended = mSprite.Step();
        // Wraps at 2000 so that the counter stays small.
        mHighlightTime = (mHighlightTime + 10) % 2000;
    }
    switch (mCookState) {
        case kCookStateIdle0:
            // Does not wait for the idle loop to end, so cooking starts on the first update that
            // finds work.
            if (HasWork()) {
                StartCooking();
            } else if (ended && gRand.Next(100) < 30) {
                // Rolled once per finished loop, with a 30 in 100 chance of moving to the second
                // idle.
                mCookState = kCookStateIdle1In;
                PlayAnim(kCookIdle1In, false, false);
            }
            break;
        case kCookStateIdle1In:
            if (ended) {
                mCookState = kCookStateIdle1;
                PlayAnim(kCookIdle1, true, false);
            }
            break;
        case kCookStateIdle1:
            // Leaves only at the end of a loop: certainly if there is work, otherwise with a 70 in
            // 100 chance.
            if (ended && (gRand.Next(100) < 70 || HasWork())) {
                mCookState = kCookStateIdle1Out;
                PlayAnim(kCookIdle1, false, true);
            }
            break;
        case kCookStateIdle1Out:
            if (ended) {
                mCookState = kCookStateIdle0;
                PlayAnim(kCookIdle0, true, false);
            }
            break;
        case kCookStateCooking:
            // False means either a finished dish or nothing to cook. Both go back to Idle0, where
            // the next update looks for work again, so the cook passes through Idle0 between two
            // dishes.
            if (!CookStep()) {
                PlayAnim(kCookIdle0, true, false);
                mCookState = kCookStateIdle0;
                mSoundLoop.Stop();
            } else if (ended && gRand.Next(100) < 30) {
                // Only rerolls the cooking animation at the end of a loop; mDish and mTimer are
                // untouched, so the dish carries on.
                StartCooking();
            }
            break;
        default: break;
    }
}

void cCook::StartCooking() {
    gRand.Step();
    // One bit of the freshly stepped seed chooses between the two cooking animations.
    const bool second = ((gRand.seed >> 30) & 1u) != 0;
    PlayAnim(second ? kCookAction1 : kCookAction0, true, false);
    mCookState = kCookStateCooking;
    mSoundLoop.PlayLooped();
}

// Sets mDish, and for a request also mRequestObject, so that CookStep can serve the one who asked.
// Requests are scanned in the order they were added, so the oldest match wins.
bool cCook::ChooseDish() {
    // A request for a dish the player keeps ready goes first.
    for (const PlateRequest& r : mPlateRequests) {
        if (!r.done && PreparedDishCounts[r.dish] > 0) {
            mDish = r.dish;
            mRequestObject = r.object;
            return true;
        }
    }
    // Then the dish with the fewest plates among those below their prepared count.
    for (int32_t level = 0; level < kCookDishCount; ++level) {
        // Raising level step by step finds the smallest stock first. With 2 and 1 plates of dishes
        // 0 and 1, both wanted at 3, and no other dish wanted, level 0 finds nothing and level 1
        // picks dish 1. On a tie the lower dish number wins.
        for (int32_t dish = 0; dish < kCookDishCount; ++dish) {
            if (mProduced[dish] < PreparedDishCounts[dish] && mProduced[dish] <= level) {
                mDish = dish;
                return true;
            }
        }
    }
    // Requests for dishes without a prepared count come last, after the stock has been filled up.
    for (const PlateRequest& r : mPlateRequests) {
        if (!r.done && PreparedDishCounts[r.dish] == 0) {
            mDish = r.dish;
            mRequestObject = r.object;
            return true;
        }
    }
    return false;
}

// Does one update's worth of cooking. It returns true only while the dish is still under way.
bool cCook::CookStep() {
    // A dish already chosen is kept until it is finished, even if more urgent requests arrive
    // meanwhile.
    if (mDish < 0 && !ChooseDish()) return false;
    mTimer += 10;
    if (mTimer < kCookDishTimeMs) return true;
    // Done: the request it was cooked for (else the first waiting one of the dish) is served.
    PlateRequest* served = nullptr;
    for (PlateRequest& r : mPlateRequests) {
        if (r.done || r.dish != mDish) continue;
        // If the dish was chosen for a particular object, only that object's request qualifies.
        // Should it have been withdrawn, nobody is served and the plate simply joins the stock.
        if (mRequestObject != nullptr && r.object != mRequestObject) continue;
        served = &r;
        break;
    }
    if (served != nullptr) served->done = true;
    // Counted for requested dishes as well; ReadyCount subtracts the served requests again.
    mProduced[mDish] += 1;
    // Clears the choice so that the next call picks afresh, with a full cooking time ahead of it.
    mDish = -1;
    mTimer = 0;
    mRequestObject = nullptr;
    if (gSoundTable != nullptr) gSoundTable->Play("FOOD_COMPLETE");
    return false;
}

bool cCook::HasWork() const {
    // Outside a game or while the level is paused there is never work, so an idle cook does not
    // start.
    if (gCurrentGame == nullptr || gCurrentGame->levelPaused) return false;
    for (const PlateRequest& r : mPlateRequests) {
        if (!r.done) return true;
    }
    for (int32_t dish = 0; dish < kCookDishCount; ++dish) {
        if (mProduced[dish] < PreparedDishCounts[dish]) return true;
    }
    return false;
}

// The same object may ask for the same dish more than once; each entry is then served by a plate
// of its own.
void cCook::AddPlateRequest(cObject* object, int32_t dish) {
    if (!ValidDish(dish)) return;
    mPlateRequests.push_back(PlateRequest{dish, object, false});
}

void cCook::RemovePlateRequest(cObject* object, int32_t dish) {
    for (auto it = mPlateRequests.begin(); it != mPlateRequests.end(); ++it) {
        // Removes only the first match, so of two equal requests one remains.
        if (it->object == object && it->dish == dish) {
            mPlateRequests.erase(it);
            return;
        }
    }
}

bool cCook::IsPlateRequestDone(cObject* object, int32_t dish) const {
    for (const PlateRequest& r : mPlateRequests) {
        // The first match decides, the same entry that RemovePlateRequest would take.
        if (r.object == object && r.dish == dish) return r.done;
    }
    return false;
}

// Plates nobody has a right to yet: 5 produced with 2 claimed and 1 served request leave 2.
int32_t cCook::ReadyCount(int32_t dish) const {
    if (!ValidDish(dish)) return 0;
    int32_t done = 0;
    for (const PlateRequest& r : mPlateRequests) {
        if (r.done && r.dish == dish) done += 1;
    }
    return mProduced[dish] - mClaimed[dish] - done;
}

void cCook::ClaimDish(int32_t dish) {
    // A claim only marks the plate; it stays in mProduced, and in the drawn stack, until TakeDish.
    if (ValidDish(dish)) mClaimed[dish] += 1;
}

void cCook::UnclaimDish(int32_t dish) {
    if (ValidDish(dish)) mClaimed[dish] -= 1;
}

void cCook::TakeDish(cObject* object, int32_t dish) {
    if (!ValidDish(dish)) return;
    // Both counts drop together, so their difference is unchanged: 3 produced and 1 claimed become
    // 2 and 0.
    mProduced[dish] -= 1;
    mClaimed[dish] -= 1;
    RemovePlateRequest(object, dish);
}

int32_t cCook::GetDishProgress(int32_t dish) const {
    if (!ValidDish(dish)) return 0;
    // Progress runs from 0 to 1024, so half the cooking time gives 512. The timer counts only
    // while no plate of this dish exists; otherwise one unclaimed plate means 1024 and none means
    // 0.
    if (dish == mDish && mProduced[dish] == 0) return mTimer * 1024 / kCookDishTimeMs;
    return mProduced[dish] - mClaimed[dish] >= 1 ? 1024 : 0;
}

int32_t cCook::GetProduced(int32_t dish) const { return ValidDish(dish) ? mProduced[dish] : 0; }
int32_t cCook::GetClaimed(int32_t dish) const { return ValidDish(dish) ? mClaimed[dish] : 0; }

void cCook::PruneDeadLinks() {
    cItem::PruneDeadLinks();
    // Requests without an object are kept; only those whose object has died are dropped.
    std::erase_if(mPlateRequests, [](const PlateRequest& r) { return r.object != nullptr && !r.object->IsAlive(); });
    // The dish being cooked goes on. With no object set, CookStep gives it to the first waiting
    // request for that dish.
    if (mRequestObject != nullptr && !mRequestObject->IsAlive()) mRequestObject = nullptr;
}

void cCook::SetSoundsActive(bool on) {
    if (!on) {
        mSoundLoop.Stop();
    } else if (mCookState == kCookStateCooking) {
        mSoundLoop.PlayLooped();
    }
}

void cCook::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (IsHidden()) return;
    cObject::Draw(g, colours, mode);
    const cProtoDatabase* database = GetProtoDatabase();
    int32_t plates = 0;
    // A count below zero is skipped so that it cannot hide plates of another dish.
    for (int32_t count : mProduced) plates += count > 0 ? count : 0;
    if (database != nullptr && plates > 0) {
        MemoryImage* plate = database->GetMiscItem(kMiscFirstCarried + 1).image;  // the carried "food" plate
        Vector2 at(mPosition.x + mPlateOffset.x, mPosition.y + mPlateOffset.y);
        // One picture serves all dishes, so the stack shows how many plates there are but not of
        // which dish.
        for (int32_t i = 0; i < plates; ++i) {
            station_draw::DrawCentred(g, plate, at, 1.0f, colours, mode);
            at.x += database->plateStepX;
            at.y += database->plateStepY;
        }
    }
    if (mDish >= 0) {
        MemoryImage* bar = station_draw::CommonImage("DATA\\ORDERS\\progressbar_empty.tga");
        // Centred over the sprite's box, with the bar raised by half its own height so that its
        // lower edge sits one picture height above the cook's position.
        const Vector2 centre(mPosition.x + mSprite.GetBoxPosition().x + mSprite.GetBoxSize().x * 0.5f,
                             mPosition.y - mSprite.GetPictureSize().y - float(station_draw::CellHeight(bar)) * 0.5f);
        station_draw::DrawProgressBar(g, centre, mTimer, kCookDishTimeMs);
    }
}

void cCook::Save(cSaveStream& s) {
    cItem::Save(s);
    s.WriteTag("plate_big");
    s.WriteByte(uint8_t(mCookState));
    s.WriteInt(mDish);
    s.WriteInt(mTimer);
    // The prepared counts are shared state, yet they travel in the cook's record, and loading a
    // cook overwrites them. The requests are written separately by SaveLinks.
    for (uint8_t count : PreparedDishCounts) s.WriteByte(count);
    for (int32_t count : mClaimed) s.WriteInt(count);
    for (int32_t count : mProduced) s.WriteInt(count);
    s.WriteInt(mProduct);
    s.WriteTag("plate_end");
}

void cCook::Load(cSaveStream& s) {
    cItem::Load(s);
    if (!s.ReadTag("plate_big")) return;
    uint8_t state = 0;
    s.ReadByte(state);
    // An unknown state becomes Idle0, from which Update can reach all the others.
    mCookState = state <= kCookStateCooking ? int32_t(state) : kCookStateIdle0;
    s.ReadInt(mDish);
    // Any bad number becomes -1, the mark for no dish chosen, because CookStep uses mDish as an
    // array index.
    if (!ValidDish(mDish)) mDish = -1;
    s.ReadInt(mTimer);
    for (uint8_t& count : PreparedDishCounts) s.ReadByte(count);
    for (int32_t& count : mClaimed) s.ReadInt(count);
    for (int32_t& count : mProduced) s.ReadInt(count);
    s.ReadInt(mProduct);
    s.ReadTag("plate_end");
    // A damaged record must not overflow the counts and the timer later.
    mTimer = std::clamp(mTimer, 0, kCookDishTimeMs);
    // Negative values are allowed through; the limit only keeps later sums far from overflowing.
    for (int32_t& count : mClaimed) count = std::clamp(count, -kMaxLoadedCount, kMaxLoadedCount);
    for (int32_t& count : mProduced) count = std::clamp(count, -kMaxLoadedCount, kMaxLoadedCount);
}

void cCook::SaveLinks(cSaveStream& s) {
    cItem::SaveLinks(s);
    s.WriteTag("link_cook_beg");
    // The count comes first because LoadLinks checks it before reading any request.
    s.WriteInt(int32_t(mPlateRequests.size()));
    for (const PlateRequest& r : mPlateRequests) {
        s.WriteTag("plate_req_beg");
        s.WriteInt(r.dish);
        s.WriteByte(r.done ? 1 : 0);
        cWorld::WriteObjectRef(s, r.object);
        s.WriteTag("plate_req_end");
    }
    cWorld::WriteObjectRef(s, mRequestObject);
    s.WriteTag("link_cook_end");
}

void cCook::LoadLinks(cSaveStream& s) {
    cItem::LoadLinks(s);
    int32_t count = 0;
    // The count is checked before the list is cleared, so a bad header leaves the current requests
    // in place.
    if (!s.ReadTag("link_cook_beg") || !s.ReadInt(count) || count < 0 || count > kMaxSavedRequests) return;
    mPlateRequests.clear();
    for (int32_t i = 0; i < count; ++i) {
        PlateRequest r;
        uint8_t done = 0;
        // A record that breaks off keeps the requests read so far and leaves mRequestObject as it
        // was.
        if (!s.ReadTag("plate_req_beg") || !s.ReadInt(r.dish) || !s.ReadByte(done)) return;
        r.done = done != 0;
        r.object = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
        s.ReadTag("plate_req_end");
        // Checked only after the whole entry is read, so a dropped request does not shift the next
        // one in the stream. ChooseDish indexes the counts with r.dish unchecked and relies on
        // this.
        if (ValidDish(r.dish)) mPlateRequests.push_back(r);
    }
    mRequestObject = mWorld != nullptr ? mWorld->ReadObjectRef(s) : nullptr;
    s.ReadTag("link_cook_end");
}
