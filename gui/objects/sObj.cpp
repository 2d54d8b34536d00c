// sObj: fields, capture, geometry and the default (empty) input operations.
#include "gui/objects/sObj.h"

#include "graphics/context/Graphics.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/sListener.h"

namespace {

sPoint Midpoint(const sPoint& a, const sPoint& b) {
    return {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f};
}

// Joins the midpoints of edges 0-1 and 3-2, which yields the mean of the corners. Corners (0,0),
// (10,0), (10,4), (0,4) give (5,0) and (5,4), then (5,2).
sPoint QuadCentre(const sQuad& q) { return Midpoint(Midpoint(q[0], q[1]), Midpoint(q[3], q[2])); }

// GetProperty returns a reference, so a missing key needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

bool PointInQuad(const sQuad& quad, float x, float y) {
    for (int i = 0; i < 4; ++i) {
        const sPoint& a = quad[i];
        const sPoint& b = quad[(i + 1) % 4];
        // The sign tells on which side of the edge the point lies. For the edge (0,0) to (10,0),
        // the point (5,2) gives 20 and (5,-1) gives -10. This needs a convex quad with its corners
        // in clockwise order on a y-down screen; a point on an edge counts as inside.
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (cross < 0.0f) return false;
    }
    return true;
}

sObj::sObj() = default;
sObj::~sObj() = default;

uint32_t sObj::GetIndex() const { return mIndex; }
void sObj::SetIndex(uint32_t index) { mIndex = index; }

// The order matters. The name to start is cleared before BuildAnimations so that one left from an
// earlier call is not played again. The drawn pose is copied from the rest corners, and the keys
// reset, before PlayAnimation, which must come last or its state would be overwritten.
void sObj::ApplyProperties() {
    mCurrentAnimation = nullptr;
    mAnimationToStart.clear();
    BuildAnimations();
    UpdateCentre();
    mDrawnCorners = mRestCorners;
    UpdateDrawCentre();
    mStartKey = nullptr;
    mEndKey = nullptr;
    if (!mAnimationToStart.empty()) PlayAnimation(mAnimationToStart);
}

bool sObj::ReadLookKey(const sProperty& property) {
    if (property.key == "_colObj") {
        const PropertyColor c = PropertyColorValue(property.value);
        SetColor(c.red, c.green, c.blue);
    } else if (property.key == "_iAlph") {
        // Stored as read, without a clamp; SetObjectColor limits it to 0-255 when a colour is set
        // through it.
        mAlpha = PropertyInt(property.value);
    } else {
        return false;
    }
    return true;
}

void sObj::ResetSize() {}
void sObj::OnCreated() {}
void sObj::ReleaseImages() {}
void sObj::SetListener(sListener* listener) { mListener = listener; }

void sObj::Draw(Graphics*) {
    if (mCurrentAnimation != nullptr) RefreshPose();
}

void sObj::MouseMove(int32_t, int32_t) {}
bool sObj::MouseDown(int32_t, int32_t, int32_t) { return false; }
bool sObj::MouseUp(int32_t, int32_t, int32_t) { return false; }
void sObj::MouseWheel(int32_t, int32_t, int32_t) {}
void sObj::KeyUp(int32_t) {}
void sObj::KeyDown(int32_t) {}
void sObj::KeyChar(char16_t) {}
void sObj::SetVisible(bool visible) { mVisible = visible; }

bool sObj::TakeCapture() {
    // The capture pointer lives in the parent. Taking it replaces the previous holder without
    // notifying it.
    if (mParent == nullptr) return false;
    mParent->mCapture = this;
    return true;
}

bool sObj::PassCapture(sObj* other) {
    // Two objects without parents pass this test, but TakeCapture then returns false.
    if (other == nullptr || other->mParent != mParent) return false;
    return other->TakeCapture();
}

void sObj::UpdateCentre() { mRestCentre = QuadCentre(mRestCorners); }
void sObj::UpdateDrawCentre() { mDrawCentre = QuadCentre(mDrawnCorners); }
void sObj::SetAlpha(int32_t alpha) { mAlpha = alpha; }
void sObj::TrackMouse(int32_t, int32_t) {}

void sObj::SetPosition(const sPoint& point) {
    // The shift is measured from the stored rest centre, so that must be current: after
    // SetRestCorners, call UpdateCentre first. From centre (5,2) to (8,2), each corner's x grows
    // by 3.
    const float dx = point.x - mRestCentre.x;
    const float dy = point.y - mRestCentre.y;
    for (sPoint& c : mRestCorners) {
        c.x += dx;
        c.y += dy;
    }
    // Drops an animated pose: the object is drawn at rest until the pose is refreshed.
    mDrawnCorners = mRestCorners;
    mRestCentre = point;
    mDrawCentre = point;
}

void sObj::MoveBy(const sPoint& offset) {
    // The centre moves with the corners, so no UpdateCentre is needed afterwards.
    mRestCentre.x += offset.x;
    mRestCentre.y += offset.y;
    for (sPoint& c : mRestCorners) {
        c.x += offset.x;
        c.y += offset.y;
    }
    mDrawnCorners = mRestCorners;
    mDrawCentre = mRestCentre;
}

void sObj::StartEffectAt(const sPoint&) {}
void sObj::StartEffectFollowing(sObj*) {}
void sObj::StopEffect() {}
void sObj::StartCellAnimation() {}

void sObj::SetColor(uint32_t red, uint32_t green, uint32_t blue) {
    mRed = red;
    mGreen = green;
    mBlue = blue;
}

void sObj::GetDrawQuad(QuadPoint out[4]) const {
    for (int i = 0; i < 4; ++i) {
        // Takes the drawn corners, not the rest ones, so an animation's current pose is included.
        out[i].x = mDrawnCorners[i].x;
        out[i].y = mDrawnCorners[i].y;
    }
}

void sObj::AddProperty(const std::string& key, const std::string& value) {
    // Duplicate keys are kept. GetProperty finds only the first; later ones are reached through
    // GetProperties.
    mProperties.push_back({key, value});
}

const std::string& sObj::GetProperty(const std::string& key) const {
    for (const sProperty& p : mProperties) {
        // The reference points into mProperties, so a later AddProperty may invalidate it.
        if (p.key == key) return p.value;
    }
    // Callers cannot tell a missing key from one with an empty value.
    return kEmpty;
}
