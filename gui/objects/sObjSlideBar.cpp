// sObjSlideBar: items, selection with its scroll, input and drawing.
#include "gui/objects/sObjSlideBar.h"

#include <cmath>

#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectCapture.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObjSprite.h"
#include "gui/tables/ImageTable.h"

namespace {

// Builds a one-shot scaling animation from two keyframes. Frames count from 0, so the last of the
// 6 is frame 5.
sAnimation SelectAnimation(const char* name, float endScale) {
    sAnimation a;
    a.name = name;
    a.keyCount = 6;
    a.rate = 30;
    a.mode = kAnimOnce;
    sKeyFrame first;
    first.frame = 0;
    sKeyFrame last;
    last.frame = 5;
    last.scaleX = endScale;
    last.scaleY = endScale;
    a.keyframes = {first, last};
    return a;
}

// Searches the table's records without fetching an image, so AddItem can refuse a key before it
// creates anything.
bool ImageKeyKnown(const std::string& key) {
    for (const sImageRecord& record : GetImageRecords())
        if (record.key == key) return true;
    return false;
}

}  // namespace

sObjSlideBar::sObjSlideBar() = default;
sObjSlideBar::~sObjSlideBar() = default;

sAnimation sObjSlideBar::BuildSelectOnAnimation() { return SelectAnimation("sel_on", 1.2f); }
// 0.8333333 is 1 / 1.2, so the two end scales multiply back to about 1.
sAnimation sObjSlideBar::BuildSelectOffAnimation() { return SelectAnimation("sel_off", 0.8333333f); }

void sObjSlideBar::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_iNumPict") {
            mVisibleCount = PropertyInt(p.value);
        } else if (p.key == "_sType") {
            if (p.value == "VERT") mVertical = true;
            // Any other text leaves the direction as it was.
            if (p.value == "HOR") mVertical = false;
        } else if (p.key == "_fWidthPic") {
            mPictureWidth = PropertyFloat(p.value);
        } else if (p.key == "_fHeightPic") {
            mPictureHeight = PropertyFloat(p.value);
        }
    }
    // AddItem uses these halves and the slot size, so the properties have to be applied before
    // items are added.
    mHalfWidth = mPictureWidth / 2.0f;
    mHalfHeight = mPictureHeight / 2.0f;
    const float length = mVertical ? mRestCorners[2].y - mRestCorners[0].y
                                   : mRestCorners[2].x - mRestCorners[0].x;
    // A bar that shows no items has no slots.
    mSlot = mVisibleCount > 0 ? length / static_cast<float>(mVisibleCount) : 0.0f;
    UpdateCentre();
}

void sObjSlideBar::ReleaseImages() {
    for (auto& item : mItems) item->ReleaseImages();
    mItems.clear();
}

int32_t sObjSlideBar::GetCount() const { return static_cast<int32_t>(mItems.size()); }

sObjSprite* sObjSlideBar::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return mItems[static_cast<size_t>(index)].get();
}

bool sObjSlideBar::AddItem(const std::string& itemName, const std::string& imageKey) {
    if (!ImageKeyKnown(imageKey)) return false;
    auto item = std::make_unique<sObjSprite>();
    item->SetName(itemName);
    item->SetImageByKey(imageKey);
    item->AddProperty("_keyImg", imageKey);
    item->Animations().push_back(BuildSelectOnAnimation());
    item->Animations().push_back(BuildSelectOffAnimation());
    // The corners lie around the origin, with the item's centre at (0, 0), until LayoutItems gives
    // it a place.
    item->SetRestCorners({sPoint{-mHalfWidth, -mHalfHeight}, sPoint{mHalfWidth, -mHalfHeight},
                          sPoint{mHalfWidth, mHalfHeight}, sPoint{-mHalfWidth, mHalfHeight}});
    item->UpdateCentre();
    mItems.push_back(std::move(item));
    // Places all items again, not just the new one.
    LayoutItems();
    return true;
}

void sObjSlideBar::LayoutItems() {
    for (int32_t k = 0; k < GetCount(); ++k) {
        // Centres of equal slots, counted from the bar's first corner: a bar 300 long showing 3
        // items has slots of 100 and centres at 50, 150, 250. A fourth item lands at 350, outside
        // the bar, until a scroll brings it in.
        const float along = mSlot / 2.0f + static_cast<float>(k) * mSlot;
        const sPoint centre = mVertical ? sPoint{mRestCentre.x, mRestCorners[0].y + along}
                                        : sPoint{mRestCorners[0].x + along, mRestCentre.y};
        mItems[static_cast<size_t>(k)]->SetPosition(centre);
    }
}

void sObjSlideBar::SelectIndex(int32_t index) {
    if (mItems.empty() || index < 0 || index >= GetCount()) return;
    // Index 0 can still be chosen the first time, because mSelected is already 0 before there is a
    // selection; mHasSelection tells the two cases apart.
    if ((index == mSelected && mHasSelection) || index > mHighestSelectable) return;

    sObjSprite& item = *mItems[static_cast<size_t>(index)];
    // The shift that would bring the item to the middle of the bar.
    float e = mRestCentre.x - item.GetRestCentre().x;
    // With more items than slots, the shift is limited so that no empty slot opens at either end.
    // For a bar from 0 to 300 with five items at 50 to 450, choosing the last asks for 150 - 450 =
    // -300, but least is 300 - 50 - 450 = -200, which puts it in the last slot.
    if (GetCount() > mVisibleCount) {
        const float lastX = mItems.back()->GetRestCentre().x;
        const float firstX = mItems.front()->GetRestCentre().x;
        const float least = mRestCorners[2].x - mSlot / 2.0f - lastX;
        const float most = mRestCorners[0].x + mSlot / 2.0f - firstX;
        if (e < least) e = least;
        if (e > most) e = most;
    }
    const float slots = mSlot != 0.0f ? std::fabs(e / mSlot) : 0.0f;
    // Longer scrolls take slightly more updates: a shift of -200 with slots of 100 gives 2 + 40 =
    // 42 steps of about -4.76 each. The added 40 also keeps the division below from dividing by
    // zero.
    mScrollCountdown = TruncateToInt(slots) + 40;
    mScrollStep = e / static_cast<float>(mScrollCountdown);

    if (mHasSelection) {
        sObjSprite& previous = *mItems[static_cast<size_t>(mSelected)];
        // The skip comes before the play, so that sel_off does not start from a half-finished
        // sel_on.
        previous.SkipAnimationToEnd();
        previous.PlayAnimation("sel_off");
    }
    item.SkipAnimationToEnd();
    item.PlayAnimation("sel_on");
    mHasSelection = true;
    mSelected = index;
    // Sent last, so a listener that asks for the selected index already gets the new one.
    if (mListener != nullptr) mListener->OnSlideSelect(mName, item.GetName(), index, 1);
}

// The first item with the name wins; an unknown name changes nothing.
void sObjSlideBar::SelectByName(const std::string& itemName) {
    for (int32_t k = 0; k < GetCount(); ++k) {
        if (mItems[static_cast<size_t>(k)]->GetName() == itemName) {
            SelectIndex(k);
            return;
        }
    }
}

void sObjSlideBar::SelectPrevious() {
    if (mSelected > 0) SelectIndex(mSelected - 1);
}

// Stops at the last item without wrapping round. SelectIndex still applies the mHighestSelectable
// limit.
void sObjSlideBar::SelectNext() {
    if (mSelected + 1 < GetCount()) SelectIndex(mSelected + 1);
}

bool sObjSlideBar::IsItemInside(const sObjSprite& item) const {
    // All four corners have to lie in the bar, so a partly scrolled-out item cannot be clicked.
    for (const sPoint& c : item.GetRestCorners())
        if (!PointInQuad(mRestCorners, c.x, c.y)) return false;
    return true;
}

float sObjSlideBar::GetPosition() const {
    // Avoids dividing by zero for a single item. With five items, index 3 gives 3 / 4 = 0.75.
    if (GetCount() < 2) return 0.0f;
    return static_cast<float>(mSelected) / static_cast<float>(GetCount() - 1);
}

void sObjSlideBar::Update(int32_t updateCount) {
    if (!mVisible) return;
    if (mScrollCountdown > 0) {
        // A vertical bar runs the countdown too, but its items stay in place.
        if (!mVertical)
            for (auto& item : mItems) item->MoveBy({mScrollStep, 0.0f});
        --mScrollCountdown;
    }
    // Items are updated also when no scroll is running, since their selection animations need it.
    for (auto& item : mItems) item->Update(updateCount);
}

void sObjSlideBar::Draw(Graphics* g) {
    for (auto& item : mItems) item->Draw(g);
}

void sObjSlideBar::MouseMove(int32_t x, int32_t y) {
    if (mVisible && PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y)))
        ObtainCapture(*this);
}

bool sObjSlideBar::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    // The capture comes from MouseMove, so the pointer must have moved over the bar before a click
    // counts.
    if (!HoldsCapture(*this)) return false;
    int32_t hit = -1;
    // Stops at the first hit, so the lowest index wins where items overlap.
    for (int32_t k = 0; k < GetCount() && hit < 0; ++k) {
        const sObjSprite& item = *mItems[static_cast<size_t>(k)];
        if (IsItemInside(item) &&
            PointInQuad(item.GetRestCorners(), static_cast<float>(x), static_cast<float>(y)))
            hit = k;
    }
    // A click between the items still counts as handled.
    if (hit < 0) return true;
    if (clickCount == 2) {
        // Reports the selected item, not the one hit; they can differ when the hit item lies above
        // mHighestSelectable.
        if (mHasSelection && mListener != nullptr)
            mListener->OnSlideSelect(mName, mItems[static_cast<size_t>(mSelected)]->GetName(),
                                     mSelected, 2);
    } else {
        SelectIndex(hit);
    }
    return true;
}
