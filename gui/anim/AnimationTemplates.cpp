/*
 * Turns "name=value" lines into animations and keeps one shared list of them, filled from the
 * animation folder. LoadAnimationTemplates first collects the names and then loads each file into
 * its own element, through the same line parser that ParseAnimationText uses for bytes in memory.
 * FindAnimationTemplate hands out pointers into the list, so loading again or clearing makes them
 * invalid.
 */
#include "gui/anim/AnimationTemplates.h"

#include <cstdint>

#include "gui/anim/KeyframeString.h"
#include "gui/data/GameFile.h"
#include "gui/data/TextFile.h"
#include "gui/layout/PropertyValues.h"

namespace {

std::vector<sAnimation> gTemplates;

// A negative count becomes 0, which IsPlayable refuses, instead of wrapping to a huge unsigned
// number.
uint32_t NonNegative(int32_t value) { return value < 0 ? 0u : static_cast<uint32_t>(value); }

}  // namespace

namespace {

// One working keyframe serves the whole file.
void ParseAnimationLines(sAnimation& animation, const std::vector<std::string>& lines) {
    // It lives across lines because a key with corner offsets keeps the scale and shift of the key
    // line read before it.
    sKeyFrame work;
    for (std::string value : lines) {
        const std::string name = SplitNameValue(value, '=');
        if (name.empty()) continue;
        if (name == "keys") {
            animation.keyCount = NonNegative(PropertyInt(value));
        } else if (name == "rate") {
            animation.rate = NonNegative(PropertyInt(value));
        } else if (name == "type") {
            animation.mode = value == "CIRCLE" ? kAnimLoop
                             : value == "PING_PONG" ? kAnimPingPong
                                                    : kAnimOnce;
        } else if (name == "time_wait") {
            // Both wait names write the same field, so the later line in the file decides the time
            // and whether it is random.
            animation.waitTime = PropertyFloat(value);
            animation.randomWait = false;
        } else if (name == "time_wait_rnd") {
            animation.waitTime = PropertyFloat(value);
            animation.randomWait = true;
        } else if (name.rfind("key_", 0) == 0) {
            ParseKeyframe(work, value);
            const int32_t number = PropertyInt(name.substr(4));
            // The file counts frames from 1, so key_5 becomes frame 4. INT32_MIN stays as it is
            // because subtracting would overflow. Keyframes are appended in file order, not sorted
            // by frame.
            work.frame = number == INT32_MIN ? number : number - 1;
            animation.keyframes.push_back(work);
        } else if (name == "effBegin") {
            animation.effBegin.name = value;
        } else if (name == "effPlayed") {
            animation.effPlayed.name = value;
        } else if (name == "effEnd") {
            animation.effEnd.name = value;
        } else if (name == "sound_begin") {
            animation.soundBegin.name = value;
        } else if (name == "sound_end") {
            animation.soundEnd.name = value;
        }
    }
}

}  // namespace

void ParseAnimationText(sAnimation& animation, const uint8_t* data, size_t size) {
    sTextFile text;
    SplitTextLines(reinterpret_cast<const char*>(data), size, text);
    ParseAnimationLines(animation, text.lines);
}

bool LoadAnimationFile(sAnimation& animation) {
    sTextFile text;
    if (!LoadTextFile(std::string(kAnimationFolder) + animation.name + ".atxt", text, 0)) return false;
    ParseAnimationLines(animation, text.lines);
    return true;
}

void LoadAnimationTemplates() {
    gTemplates.clear();
    const std::string pattern = std::string(kAnimationFolder) + "*.atxt";
    for (const std::string& file : FindDataFiles(pattern)) {
        // ".atxt" is 5 characters long: "walk.atxt" gives "walk", and a shorter name would make
        // the subtraction wrap.
        if (file.size() < 5) continue;
        sAnimation animation;
        animation.name = file.substr(0, file.size() - 5);
        gTemplates.push_back(animation);
    }
    // The result is not needed: a template whose file cannot be read stays listed with rate 0, so
    // it is not playable.
    for (sAnimation& animation : gTemplates) LoadAnimationFile(animation);
}

const sAnimation* FindAnimationTemplate(const std::string& name) {
    for (const sAnimation& a : gTemplates) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

const std::vector<sAnimation>& AnimationTemplates() { return gTemplates; }

void ClearAnimationTemplates() { gTemplates.clear(); }
