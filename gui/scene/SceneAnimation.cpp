/*
 * Stores a node's keys in a map ordered by frame, so that finding the following key is one step
 * along the map.
 */
#include "gui/scene/SceneAnimation.h"

#include "gui/scene/SceneValues.h"

bool SceneAnimation::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "frame_time_length" || name == "ftl") {
        // Cleared first, so that text which is not a number leaves 0 rather than the earlier
        // length.
        mFrameTimeLength = 0;
        SceneFloat(value, mFrameTimeLength);
        return true;
    }
    if (name == "loop") {
        mLoop = SceneInt(value) != 0;
        return true;
    }
    return false;
}

bool SceneAnimation::InsertKey(SceneKeyRef key) {
    if (key == nullptr) return false;
    return mKeys.emplace(key->frame, std::move(key)).second;
}

SceneObjectKey* SceneAnimation::FindKey(int32_t frame) const { return FindKeyRef(frame).get(); }

SceneObjectKey* SceneAnimation::NextKey(int32_t frame) const { return NextKeyRef(frame).get(); }

SceneKeyRef SceneAnimation::FindKeyRef(int32_t frame) const {
    auto it = mKeys.find(frame);
    return it == mKeys.end() ? nullptr : it->second;
}

SceneKeyRef SceneAnimation::NextKeyRef(int32_t frame) const {
    auto it = mKeys.find(frame);
    // The step forward happens only after the frame was found. With keys at 0, 10 and 25, frame 10
    // gives 25, while 5 and 25 give null.
    if (it == mKeys.end() || ++it == mKeys.end()) return nullptr;
    return it->second;
}
