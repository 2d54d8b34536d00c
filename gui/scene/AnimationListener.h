#pragma once
// What a story scene reports to its owner (the slide screen).
// Thread rule: main thread only.
#include <cstdint>
#include <string>

class AnimationWidget;

class AnimationListener {
public:
    // Codes: 0 the first player started, 1 the last running player stopped, 2 a player started,
    // 3 a player stopped, 4 a segment entered, 5 a key reached, 6 the end of a node's keys,
    // 7 a tick, 8 paused, 9 resumed.
    enum Code : int32_t {
        kFirstStarted = 0,
        kAllStopped = 1,
        kStarted = 2,
        kStopped = 3,
        kSegmentEntered = 4,
        kKeyReached = 5,
        kKeysEnded = 6,
        kTick = 7,
        kPaused = 8,
        kResumed = 9,
    };

    virtual ~AnimationListener() = default;
    // id: the id of the node whose player reported. The listener must not delete the widget
    // while it is being called.
    virtual void OnAnimationEvent(int32_t code, AnimationWidget* widget, const std::string& id) = 0;
};
