#pragma once
// The keys of one scene node by frame number, with the length of a frame in seconds and the
// loop flag. Keys are shared references: the last holder destroys the key.
// Thread rule: main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gui/scene/SceneObjectKey.h"

using SceneKeyRef = std::shared_ptr<SceneObjectKey>;

class SceneAnimation {
public:
    static constexpr float kDefaultFrameTimeLength = 0.2f;

    // "frame_time_length" or "ftl": seconds per frame (0 when not a number); "loop": the loop
    // flag (a whole number, not 0); false for other names.
    bool SetAttribute(const std::string& name, const std::string& value);
    // Inserts the key at its frame; false (and nothing inserted) when that frame has a key.
    bool InsertKey(SceneKeyRef key);
    // The key at exactly that frame, or null.
    SceneObjectKey* FindKey(int32_t frame) const;
    // The key after the key at exactly that frame; null when there is none or that frame has
    // no key.
    SceneObjectKey* NextKey(int32_t frame) const;
    // The same as shared references, for holders that must outlive a change of the map.
    SceneKeyRef FindKeyRef(int32_t frame) const;
    SceneKeyRef NextKeyRef(int32_t frame) const;
    // Removes the keys; the frame length and loop flag stay.
    void Clear() { mKeys.clear(); }

    size_t GetKeyCount() const { return mKeys.size(); }
    float GetFrameTimeLength() const { return mFrameTimeLength; }
    bool GetLoop() const { return mLoop; }
    void SetFrameTimeLength(float seconds) { mFrameTimeLength = seconds; }
    void SetLoop(bool loop) { mLoop = loop; }

private:
    std::map<int32_t, SceneKeyRef> mKeys;
    float mFrameTimeLength = kDefaultFrameTimeLength;
    bool mLoop = false;
};
