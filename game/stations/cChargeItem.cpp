// The charge station: portions, reservations per holder, recharging and its charge wish.
#include "game/stations/cChargeItem.h"

#include <algorithm>
#include <cstdio>

#include "game/level/cGame.h"
#include "game/proto/cItemProto.h"
#include "game/save/cSaveStream.h"
#include "gui/data/IniRead.h"

namespace {

// An empty name selects the plain cells, while a name that is not recognised falls back to the
// book.
int32_t ChargeIconOfName(const std::string& name) {
    if (name.empty()) return kChargeIconCells;
    if (name == "notebook") return kChargeIconNotebook;
    if (name == "phone") return kChargeIconPhone;
    return kChargeIconBook;
}

// No station shows more portions (a hostile value must not overflow the charge).
constexpr int32_t kMaxPortions = 1000;
// Charge read from a save record stays far from overflowing as it recharges.
constexpr int32_t kMaxLoadedCharge = 1 << 30;

}  // namespace

cChargeItem::cChargeItem() = default;

// The recharge sound loops, so it has to be stopped before its channel goes away with the station.
cChargeItem::~cChargeItem() { mLoopSound.Stop(); }

// The station starts full. The maximum comes from mChargeProto and mPortions, so both must be set
// by the time it is read here.
void cChargeItem::Init() {
    cWantItem::Init();
    mCharge = GetMaxCharge();
    mLoopSound.Select("RECHARGE_PROCESS");
}

void cChargeItem::LoadFromIni(const std::string& file, const std::string& section) {
    cItem::LoadFromIni(file, section);
    mPortions = std::clamp(IniReadInt(file, section, "charge_point"), 0, kMaxPortions);
    mChargeIcon = ChargeIconOfName(IniReadString(file, section, "charge_icon"));
}

// Charge is counted in units of the prototype's chargeTime per portion. Without a prototype the
// size is 0, and so is the maximum.
int32_t cChargeItem::GetPortionSize() const { return mChargeProto != nullptr ? mChargeProto->chargeTime : 0; }

int32_t cChargeItem::GetMaxCharge() { return GetPortionSize() * mPortions; }

int32_t cChargeItem::FullPortionCount() const {
    const int32_t size = GetPortionSize();
    // Rounds down, so a partly filled portion does not count: with a size of 2000, a charge of
    // 3999 is 1 portion.
    return size > 0 ? mCharge / size : 0;
}

void cChargeItem::Update() {
    cObject::Update();
    TickBonus();
    const int32_t maximum = GetMaxCharge();
    if (mRecharging) {
        // A portion of size 2000 therefore takes 200 updates to fill.
        mCharge += 10;
        if (mCharge >= maximum) {
            mCharge = maximum;
            mRecharging = false;
            if (gSoundTable != nullptr) gSoundTable->Play("RECHARGE_FINISH");
            mLoopSound.Stop();
        }
        // No wish is considered while recharging, nor in the update that finishes it.
        return;
    }
    // Stations in the shop's preview world raise no wishes.
    if (gCurrentGame == nullptr) return;
    // Asks only when something is missing, no wish is pending and no waiter is attached as a
    // child, so one shortage does not raise a second wish while the first is being handled.
    if (mCharge < maximum && mWish == nullptr && CanRecharge() && FindChildOfType(kObjWaiter) == nullptr) {
        const std::string name = mChargeProto != nullptr ? mChargeProto->chargeName : std::string();
        if (cGameAction* action = gCurrentGame->FindActionByName(name)) {
            SetWish(action, true);
        } else if (!mReportedNoAction) {
            // A station whose recharge action is missing from the episode cannot ask for it.
            mReportedNoAction = true;
            // Update would come here again each time, so mReportedNoAction limits the message to
            // one per station.
            std::fprintf(stderr, "level data: station %s: no action \"%s\" recharges it\n", GetName().c_str(),
                         name.c_str());
        }
    }
}

void cChargeItem::ReleaseReservationAt(size_t index) {
    mHolders.erase(mHolders.begin() + long(index));
    // Recomputed from the list instead of adjusted, which keeps mReserved equal to the number of
    // entries times the portion size.
    mReserved = int32_t(mHolders.size()) * GetPortionSize();
}

void cChargeItem::ReservePortion(cObject* holder) {
    // A named holder asking twice keeps its single entry; null skips this test, so two anonymous
    // calls add two entries.
    if (holder != nullptr && HoldsReservation(holder)) return;
    mHolders.push_back(holder);
    mReserved = int32_t(mHolders.size()) * GetPortionSize();
}

void cChargeItem::UnreservePortion(cObject* holder) {
    // A null holder matches the oldest anonymous entry and leaves named holders alone.
    const auto it = std::find(mHolders.begin(), mHolders.end(), holder);
    if (it != mHolders.end()) ReleaseReservationAt(size_t(it - mHolders.begin()));
}

bool cChargeItem::HoldsReservation(const cObject* holder) const {
    return std::find(mHolders.begin(), mHolders.end(), holder) != mHolders.end();
}

// Both sides are in charge units: with a size of 2000 and a charge of 4000, a reserved amount of
// 2000 allows another and 4000 does not.
bool cChargeItem::CanReservePortion() { return mReserved < mCharge && !mRecharging; }

// The charge drops whether or not the holder had a reservation. A null holder releases the front
// entry, which may belong to a named holder.
void cChargeItem::TakePortion(cObject* holder) {
    mCharge -= GetPortionSize();
    const auto it = holder != nullptr ? std::find(mHolders.begin(), mHolders.end(), holder) : mHolders.begin();
    if (it != mHolders.end()) ReleaseReservationAt(size_t(it - mHolders.begin()));
    if (mCharge < 0) mCharge = 0;
}

// Adds without a cap, so CanAddPortion is the question to ask first.
void cChargeItem::AddPortion() { mCharge += GetPortionSize(); }

void cChargeItem::StartRecharge() {
    if (mCharge > GetMaxCharge()) return;
    mRecharging = true;
    if (gSoundTable != nullptr) gSoundTable->Play("RECHARGE_START");
    mLoopSound.PlayLooped();
    // Zero point for the recharge bar, which shows only what is gained from here on.
    mChargeAtStart = mCharge;
}

bool cChargeItem::IsFull() { return mCharge >= GetMaxCharge(); }
// Empty means less than one whole portion, not a charge of 0.
bool cChargeItem::IsEmpty() { return mCharge < GetPortionSize(); }
bool cChargeItem::HasSparePortion() { return mCharge > GetPortionSize(); }
// A whole portion must fit: with a maximum of 6000, a charge of 4000 passes and 4001 does not.
bool cChargeItem::CanAddPortion() { return GetMaxCharge() >= mCharge + GetPortionSize(); }
bool cChargeItem::CanRecharge() { return mChargeProto != nullptr && mChargeProto->canCharge != 0; }

void cChargeItem::PruneDeadLinks() {
    cWantItem::PruneDeadLinks();
    // Runs backwards because releasing an entry shifts the later ones down. Null entries are
    // anonymous, not dead, and stay.
    for (size_t i = mHolders.size(); i-- > 0;) {
        if (mHolders[i] != nullptr && !mHolders[i]->IsAlive()) ReleaseReservationAt(i);
    }
}

void cChargeItem::SetSoundsActive(bool on) {
    if (!on) {
        mLoopSound.Stop();
    } else if (mRecharging && mCharge < GetMaxCharge()) {
        mLoopSound.PlayLooped();
    }
}

void cChargeItem::Save(cSaveStream& s) {
    cWantItem::Save(s);
    s.WriteTag("charge_item_beg");
    s.WriteInt(mCharge);
    s.WriteInt(mPortions);
    // Only the reserved amount is written, in charge units; Load turns it back into a count. The
    // fields must keep the order in which Load reads them.
    s.WriteInt(mReserved);
    s.WriteByte(mRecharging ? 1 : 0);
    s.WriteInt(mChargeAtStart);
    s.WriteByte(uint8_t(mChargeIcon));
    s.WriteTag("charge_item_end");
}

void cChargeItem::Load(cSaveStream& s) {
    cWantItem::Load(s);
    if (!s.ReadTag("charge_item_beg")) return;
    int32_t reserved = 0;
    uint8_t recharging = 0, icon = 0;
    s.ReadInt(mCharge);
    s.ReadInt(mPortions);
    s.ReadInt(reserved);
    s.ReadByte(recharging);
    s.ReadInt(mChargeAtStart);
    s.ReadByte(icon);
    s.ReadTag("charge_item_end");
    mPortions = std::clamp(mPortions, 0, kMaxPortions);
    mCharge = std::clamp(mCharge, 0, kMaxLoadedCharge);
    mChargeAtStart = std::clamp(mChargeAtStart, 0, kMaxLoadedCharge);
    mRecharging = recharging != 0;
    // The icon indexes the picture table when drawing, so values out of range become the plain
    // cells.
    mChargeIcon = icon <= kChargeIconCells ? int32_t(icon) : kChargeIconCells;
    // Who held the reservations is not saved: they come back as anonymous ones.
    mHolders.clear();
    const int32_t size = GetPortionSize();
    // With a size of 2000, a saved 4000 gives 2 anonymous reservations. A size of 0 gives none, so
    // the prototype must be known before loading.
    const int32_t count = size > 0 ? std::clamp(reserved / size, 0, kMaxPortions) : 0;
    mHolders.assign(size_t(count), nullptr);
    mReserved = count * size;
}
