/*
 * Keeps a tree of scene nodes and turns their animated fields into what drawing needs: a world
 * transform, an effective colour and an effective visibility. Update advances the node's player,
 * which hands keys back through ApplyKey; that marks the subtree dirty, and the results are then
 * rebuilt from the parent's. DrawTree reads these results without computing them, so an update has
 * to come before a draw. Parents own their children, and mParent is a plain back pointer.
 */
#include "gui/scene/SceneObject.h"

#include <algorithm>

#include "graphics/context/Graphics.h"
#include "gui/scene/SceneValues.h"

namespace {

int32_t Channel(int32_t value) { return std::clamp(value, 0, 255); }

// channel × parent / 255, with the parent's channel held to 0..255 so that nothing overflows.
int32_t Inherit(int32_t channel, int32_t parent) {
    // The child's own channel is not clamped, hence the 64-bit product: 200 under a parent of 128
    // gives 25600 / 255 = 100, and 510 gives 256, which ToRgbaColor later cuts to 255.
    return static_cast<int32_t>(static_cast<int64_t>(channel) * Channel(parent) / 255);
}

}  // namespace

RgbaColor ToRgbaColor(const SceneColor& color) {
    return RgbaColor(Channel(color.red), Channel(color.green), Channel(color.blue), Channel(color.alpha));
}

SceneObject::DrawStateScope::DrawStateScope(Graphics& g, const SceneObject& node)
    : mGraphics(g), mDrawMode(g.GetDrawMode()), mColor(g.GetColor()) {
    g.SetDrawMode(node.mDrawMode);
    g.SetColor(ToRgbaColor(node.mEffectiveColor));
}

SceneObject::DrawStateScope::~DrawStateScope() {
    mGraphics.SetDrawMode(mDrawMode);
    mGraphics.SetColor(mColor);
}

// Attach just stores the address. Asking for a key here would reach the base CreateKey, as the
// derived part is not built yet.
SceneObject::SceneObject() { mPlayer.Attach(this); }

SceneObject::~SceneObject() {
    // Children go first, while this node still exists for their references.
    mChildren.clear();
}

void SceneObject::OnPlayerEvent(SceneObjectPlayer*, int32_t event) {
    if (!mParticle) return;
    if (event == SceneObjectPlayer::kStarted) {
        mPlaying = true;
        MarkDirtyTree();
    } else if (event == SceneObjectPlayer::kStopped) {
        mPlaying = false;
        MarkDirtyTree();
    }
}

void SceneObject::Update(float seconds) {
    // The player goes first: a key it applies, or a particle's start or stop, sets mDirty and so
    // shows in this same update.
    mPlayer.Update(seconds);
    if (!mDirty) return;
    RecomputeInheritedState();
    mWorld.LoadIdentity();
    BuildLocalTransform();
    if (mParent != nullptr) {
        float product[9];
        mParent->mWorld.Multiply(product, mWorld);
        mWorld.Assign(product[0], product[1], product[2], product[3], product[4], product[5], product[6],
                      product[7], product[8]);
    }
    mDirty = false;
}

void SceneObject::RecomputeInheritedState() {
    mEffectiveColor = color;
    // The key drives visible and the attribute drives mVisibility, so an animation cannot undo a
    // node switched off by its attribute.
    mEffectiveVisible = visible && mVisibility && (!mParticle || mPlaying);
    // Using the parent's effective values makes colours multiply down the tree: alpha 128 inside
    // alpha 128 gives 64.
    if (mParent != nullptr && (inheritColor || mInheritProperties)) {
        const SceneColor& p = mParent->mEffectiveColor;
        mEffectiveColor = {Inherit(color.red, p.red), Inherit(color.green, p.green), Inherit(color.blue, p.blue),
                           Inherit(color.alpha, p.alpha)};
        mEffectiveVisible = mEffectiveVisible && mParent->mEffectiveVisible;
    }
}

void SceneObject::BuildLocalTransform() {
    // The centre ends up at position whatever the angle and scale. With centre (10, 0), angle 0,
    // scale (2, 2) and position (100, 50), the point (15, 0) goes to (5, 0), (10, 0) and then
    // (110, 50).
    mWorld.Translate(-centre.x, -centre.y);
    mWorld.Rotate(angle);
    mWorld.Scale(scale.x, scale.y);
    mWorld.Translate(position.x, position.y);
}

void SceneObject::DrawContent(Graphics&) {}

std::unique_ptr<SceneObjectKey> SceneObject::CreateKey() { return std::make_unique<SceneObjectKey>(); }

void SceneObject::ApplyKey(const SceneObjectKey& key) {
    position = key.position;
    centre = key.centre;
    scale = key.scale;
    angle = key.angle;
    color = key.color;
    inheritColor = key.inheritColor;
    visible = key.visible;
    // Descendants build on this node's transform and may take its colour, so they go stale with
    // it.
    MarkDirtyTree();
}

void SceneObject::Reset() {
    RemoveAllChildren();
    mAnimation.Clear();
    mDrawMode = 0;
    mVisibility = true;
    mInheritProperties = true;
    mParticle = false;
    mPlaying = false;
    mDirty = true;
}

bool SceneObject::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "id") {
        mId = SceneValue(value);
    } else if (name == "draw_mode") {
        mDrawMode = SceneInt(value);
    } else if (name == "visibility") {
        int32_t parsed = 0;
        // The flag changes only if the reader reports success; otherwise the node keeps its
        // visibility.
        if (SceneIntList(value, "", &parsed, 1)) mVisibility = parsed != 0;
    } else if (name == "inherit_prop" || name == "derived") {
        mInheritProperties = SceneInt(value) != 0;
    } else if (name == "particle") {
        mParticle = SceneInt(value) != 0;
        // A particle node stays hidden until its player reports a start.
        mPlaying = false;
    } else {
        return false;
    }
    mDirty = true;
    return true;
}

void SceneObject::LoadResources() {
    for (auto& child : mChildren) child->LoadResources();
}

bool SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    // Unset ids count too: a second child with an empty id is refused.
    if (child == nullptr || FindChild(child->mId) != nullptr) return false;
    child->mParent = this;
    child->mDirty = true;
    mChildren.push_back(std::move(child));
    return true;
}

SceneObject* SceneObject::FindChild(const std::string& id) const {
    for (const auto& child : mChildren)
        if (child->mId == id) return child.get();
    return nullptr;
}

SceneObject* SceneObject::FindByName(const std::string& id) {
    if (mId == id) return this;
    for (auto& child : mChildren)
        if (SceneObject* found = child->FindByName(id)) return found;
    return nullptr;
}

void SceneObject::RemoveAllChildren() { mChildren.clear(); }

void SceneObject::UpdateTree(float seconds) {
    // The parent is updated before its children, which read its mWorld and effective colour.
    Update(seconds);
    for (auto& child : mChildren) child->UpdateTree(seconds);
}

void SceneObject::DrawTree(Graphics& g) {
    if (mEffectiveVisible) DrawContent(g);
    // Children are visited even under a hidden node, since one that does not inherit may still be
    // visible.
    for (auto& child : mChildren) child->DrawTree(g);
}

void SceneObject::PlayTree() {
    mPlayer.Play(mAnimation.GetLoop());
    // The particle test is made on children, so calling this on a particle node itself does play
    // it.
    for (auto& child : mChildren)
        if (!child->mParticle) child->PlayTree();
}

void SceneObject::StopTree() {
    mPlayer.Stop();
    for (auto& child : mChildren) child->StopTree();
}

void SceneObject::RewindTree() {
    mPlayer.Rewind();
    for (auto& child : mChildren) child->RewindTree();
}

void SceneObject::SetOwnerTree(SceneObjectPlayerListener* owner) {
    mPlayer.SetSecondListener(owner);
    for (auto& child : mChildren) child->SetOwnerTree(owner);
}

void SceneObject::MarkDirtyTree() {
    mDirty = true;
    // The walk does not stop at a node already dirty, because SetAttribute marks a node without
    // its children.
    for (auto& child : mChildren) child->MarkDirtyTree();
}
