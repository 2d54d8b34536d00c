#pragma once
// A node of a story scene: placed, turned, scaled and coloured by its keys (played by its own
// player), drawn through its world transform, with children drawn after it. A node inherits
// its parent's colour and visibility when it inherits properties (or its key says so).
// The plain node draws nothing; the kinds (ScenePolygon, SceneSprite, SceneText, SceneSound,
// SceneController) add what they show or do.
// Thread rule: main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/RgbaColor.h"
#include "graphics/context/Matrix3.h"
#include "gui/scene/SceneAnimation.h"
#include "gui/scene/SceneObjectPlayer.h"

class Graphics;

class SceneObject : public SceneObjectPlayerListener {
public:
    SceneObject();
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // A particle node shows only while its player runs.
    void OnPlayerEvent(SceneObjectPlayer* player, int32_t event) override;
    // Advances the player, then brings the inherited state and world transform up to date.
    virtual void Update(float seconds);
    // local = T(position) S(scale) R(angle) T(-centre), applied to the world transform.
    virtual void BuildLocalTransform();
    virtual void DrawContent(Graphics& g);
    // A new key of this node's kind, reset.
    virtual std::unique_ptr<SceneObjectKey> CreateKey();
    // Takes the key's position, centre, scale, angle, colour, inherit colour and visible;
    // marks this node and its descendants dirty.
    virtual void ApplyKey(const SceneObjectKey& key);
    // Children destroyed, keys removed, attributes back to their defaults.
    virtual void Reset();
    // "id", "draw_mode", "visibility", "inherit_prop"/"derived", "particle"; false for others.
    virtual bool SetAttribute(const std::string& name, const std::string& value);
    // Resolves resource names (in the kinds), then visits the children.
    virtual void LoadResources();

    // Tree. AddChild drops (destroys) a child whose id a direct child already has.
    bool AddChild(std::unique_ptr<SceneObject> child);
    SceneObject* FindChild(const std::string& id) const;
    // This node when its id matches, else the first match depth-first below it.
    SceneObject* FindByName(const std::string& id);
    void RemoveAllChildren();
    void UpdateTree(float seconds);
    void DrawTree(Graphics& g);
    // Plays this node's keys (with the map's loop flag) and its children's; children marked
    // particle are skipped with their subtrees.
    void PlayTree();
    void StopTree();
    void RewindTree();
    void SetOwnerTree(SceneObjectPlayerListener* owner);
    void MarkDirtyTree();

    const std::string& GetId() const { return mId; }
    SceneObject* GetParent() const { return mParent; }
    const std::vector<std::unique_ptr<SceneObject>>& GetChildren() const { return mChildren; }
    SceneAnimation& GetAnimation() { return mAnimation; }
    SceneObjectPlayer& GetPlayer() { return mPlayer; }
    const Matrix3& GetWorldTransform() const { return mWorld; }
    bool IsEffectiveVisible() const { return mEffectiveVisible; }
    const SceneColor& GetEffectiveColor() const { return mEffectiveColor; }
    bool IsParticle() const { return mParticle; }
    bool IsPlaying() const { return mPlaying; }
    int32_t GetDrawMode() const { return mDrawMode; }
    bool IsDirty() const { return mDirty; }

    ScenePoint position;
    ScenePoint centre;
    ScenePoint scale{0, 0};
    float angle = 0;
    SceneColor color{0, 0, 0, 255};
    bool inheritColor = false;
    bool visible = true;

protected:
    // Saves the context's draw mode and colour, sets the node's, and puts them back after.
    class DrawStateScope {
    public:
        DrawStateScope(Graphics& g, const SceneObject& node);
        ~DrawStateScope();
        DrawStateScope(const DrawStateScope&) = delete;
        DrawStateScope& operator=(const DrawStateScope&) = delete;

    private:
        Graphics& mGraphics;
        int32_t mDrawMode;
        RgbaColor mColor;
    };

    void RecomputeInheritedState();

    std::string mId;
    SceneObject* mParent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    SceneAnimation mAnimation;
    SceneObjectPlayer mPlayer;
    int32_t mDrawMode = 0;
    bool mVisibility = true;
    bool mInheritProperties = true;
    bool mParticle = false;
    bool mPlaying = false;
    bool mEffectiveVisible = true;
    SceneColor mEffectiveColor{0, 0, 0, 255};
    bool mDirty = true;
    Matrix3 mWorld;
};

// The colour for the drawing context, each channel held to 0..255.
RgbaColor ToRgbaColor(const SceneColor& color);
