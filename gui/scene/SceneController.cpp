/*
 * Lets a scene node play or stop another node's tree from its own keys. ApplyKey copies the key's
 * command and looks up the named target; OnPlayerEvent carries the command out when a key is
 * reached.
 */
#include "gui/scene/SceneController.h"

#include "gui/scene/SceneValues.h"

void SceneControllerKey::Reset() {
    SceneObjectKey::Reset();
    command = kNone;
    objectName.clear();
}

bool SceneControllerKey::Assign(const SceneObjectKey* other) {
    if (!SceneObjectKey::Assign(other)) return false;
    // A key of another kind gives only its base values; the command and name here stay as they
    // were.
    if (const auto* controller = dynamic_cast<const SceneControllerKey*>(other)) {
        command = controller->command;
        objectName = controller->objectName;
    }
    return true;
}

bool SceneControllerKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    SceneObjectKey::Interpolate(a, b, t);
    // A command and a name cannot be blended, so both come from the earlier key whatever t is.
    if (const auto* ca = dynamic_cast<const SceneControllerKey*>(&a)) {
        command = ca->command;
        objectName = ca->objectName;
    }
    return true;
}

bool SceneControllerKey::SetAttribute(const std::string& name, const std::string& value) {
    if (SceneObjectKey::SetAttribute(name, value)) return true;
    if (name == "cntrl_cmd") {
        command = SceneInt(value);
    } else if (name == "cntrl_object") {
        objectName = SceneValue(value);
    } else {
        return false;
    }
    return true;
}

SceneController::~SceneController() = default;

void SceneController::OnPlayerEvent(SceneObjectPlayer* player, int32_t event) {
    SceneObject::OnPlayerEvent(player, event);
    // Ticks and segment changes pass without effect, so the command is not repeated on every step
    // between keys.
    if (event != SceneObjectPlayer::kKeyReached || mTarget == nullptr) return;
    if (command == SceneControllerKey::kPlay)
        mTarget->PlayTree();
    else if (command == SceneControllerKey::kStop)
        mTarget->StopTree();
}

std::unique_ptr<SceneObjectKey> SceneController::CreateKey() { return std::make_unique<SceneControllerKey>(); }

void SceneController::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    const auto* controller = dynamic_cast<const SceneControllerKey*>(&key);
    if (controller == nullptr) return;
    command = controller->command;
    // The search runs only when the name changes. Its result, even null, is kept until another
    // name comes or Reset is called.
    if (controller->objectName != mTargetName) {
        mTargetName = controller->objectName;
        mTarget = FindByName(mTargetName);
    }
}

void SceneController::Reset() {
    SceneObject::Reset();
    command = SceneControllerKey::kNone;
    // The name goes together with the target: if it stayed, the next key with the same name would
    // skip the search and leave the target null.
    mTargetName.clear();
    mTarget = nullptr;
}
