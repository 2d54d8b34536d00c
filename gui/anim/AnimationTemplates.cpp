#include "gui/anim/AnimationTemplates.h"

#include <cstdint>

#include "gui/anim/KeyframeString.h"
#include "gui/data/GameFile.h"
#include "gui/layout/PropertyValues.h"

namespace {

std::vector<sAnimation> gTemplates;

void TrimTrailingSpaces(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

// The name before the first '(', ':' or '='; the value after it when that character is '='.
// An empty name when the line has no '=' right after its name.
bool SplitLine(const std::string& line, std::string& name, std::string& value) {
    const size_t at = line.find_first_of("(:=");
    if (at == std::string::npos || line[at] != '=') return false;
    name = line.substr(0, at);
    value = line.substr(at + 1);
    return true;
}

uint32_t NonNegative(int32_t value) { return value < 0 ? 0u : static_cast<uint32_t>(value); }

}  // namespace

std::vector<std::string> SplitTemplateLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    bool atLineStart = true;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            if (!line.empty()) {
                TrimTrailingSpaces(line);
                lines.push_back(line);
            }
            line.clear();
            atLineStart = true;
            continue;
        }
        if (atLineStart && (c == '\0' || c == '\t' || c == '\r' || c == ' ')) continue;
        if (c != '\r' && c != '\0') line += c;
        atLineStart = false;
    }
    if (!line.empty()) {
        TrimTrailingSpaces(line);
        lines.push_back(line);
    }
    return lines;
}

void ParseAnimationText(sAnimation& animation, const uint8_t* data, size_t size) {
    sKeyFrame work;
    for (const std::string& line : SplitTemplateLines(data, size)) {
        std::string name;
        std::string value;
        if (!SplitLine(line, name, value) || name.empty()) continue;
        if (name == "keys") {
            animation.keyCount = NonNegative(PropertyInt(value));
        } else if (name == "rate") {
            animation.rate = NonNegative(PropertyInt(value));
        } else if (name == "type") {
            animation.mode = value == "CIRCLE" ? kAnimLoop
                             : value == "PING_PONG" ? kAnimPingPong
                                                    : kAnimOnce;
        } else if (name == "time_wait") {
            animation.waitTime = PropertyFloat(value);
            animation.randomWait = false;
        } else if (name == "time_wait_rnd") {
            animation.waitTime = PropertyFloat(value);
            animation.randomWait = true;
        } else if (name.rfind("key_", 0) == 0) {
            ParseKeyframe(work, value);
            const int32_t number = PropertyInt(name.substr(4));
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

bool LoadAnimationFile(sAnimation& animation) {
    sFileBuffer buffer;
    buffer.path = std::string(kAnimationFolder) + animation.name + ".atxt";
    if (!LoadFileBuffer(buffer)) return false;
    ParseAnimationText(animation, buffer.data.data(), buffer.data.size());
    return true;
}

void LoadAnimationTemplates() {
    gTemplates.clear();
    const std::string pattern = std::string(kAnimationFolder) + "*.atxt";
    for (const std::string& file : FindDataFiles(pattern)) {
        if (file.size() < 5) continue;
        sAnimation animation;
        animation.name = file.substr(0, file.size() - 5);
        gTemplates.push_back(animation);
    }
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
