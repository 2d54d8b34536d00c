#pragma once
// A scene node that starts (command 1) or stops (command 2) the animation of a node of its
// own subtree when one of its keys is reached; this is how particle nodes are set going.
// Thread rule: main thread only.
#include <string>

#include "gui/scene/SceneObject.h"

class SceneControllerKey : public SceneObjectKey {
public:
    enum Command : int32_t { kNone = 0, kPlay = 1, kStop = 2 };

    void Reset() override;
    bool Assign(const SceneObjectKey* other) override;
    bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
    // "cntrl_cmd" (whole number) and "cntrl_object" (a node id).
    bool SetAttribute(const std::string& name, const std::string& value) override;

    int32_t command = kNone;
    std::string objectName;
};

class SceneController : public SceneObject {
public:
    ~SceneController() override;
    void OnPlayerEvent(SceneObjectPlayer* player, int32_t event) override;
    std::unique_ptr<SceneObjectKey> CreateKey() override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;

    SceneObject* GetTarget() const { return mTarget; }
    const std::string& GetTargetName() const { return mTargetName; }

    int32_t command = SceneControllerKey::kNone;

private:
    std::string mTargetName;
    SceneObject* mTarget = nullptr;  // a node of this subtree, not owned
};
