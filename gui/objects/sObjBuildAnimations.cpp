// sObj: building the animation list from the layout properties and the templates.
#include <charconv>
#include <map>

#include "gui/anim/AnimationTemplates.h"
#include "gui/anim/KeyframeString.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/sObj.h"

namespace {

// compare cuts the range to the length of the text, so a text shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The keyframe number of a "_sAniKey_<name>_<n>" suffix written as "%d", or 0.
uint32_t KeyNumber(std::string_view suffix) {
    uint32_t n = 0;
    const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + suffix.size(), n);
    if (error != std::errc() || end != suffix.data() + suffix.size()) return 0;
    // Writing the number back rejects other spellings: "07" parses as 7 but does not match "7".
    // Returning 0 can stand for "no key" because the numbers start at 1.
    if (std::to_string(n) != suffix) return 0;
    return n;
}

}  // namespace

// Works in two passes: the first collects the animations, the second fills in their settings and
// keys, so a setting may stand before the property that names its animation. The current animation
// is dropped first because it points into the list being cleared.
void sObj::BuildAnimations() {
    mCurrentAnimation = nullptr;
    mStartKey = nullptr;
    mEndKey = nullptr;
    mAnimations.clear();
    mWorkKey = sKeyFrame();

    for (const sProperty& p : mProperties) {
        if (p.key == "_sAnimYet") {
            mAnimationToStart = p.value;
        } else if (StartsWith(p.key, "_iAniKey_")) {
            sAnimation a;
            // Skips the 9 characters of the prefix: "_iAniKey_hide" gives "hide".
            a.name = p.key.substr(9);
            const int32_t keys = PropertyInt(p.value);
            a.keyCount = keys < 0 ? 0u : static_cast<uint32_t>(keys);
            mAnimations.push_back(a);
        } else if (StartsWith(p.key, "_sAniLoad_")) {
            const sAnimation* t = FindAnimationTemplate(p.value);
            // The template is copied, so the settings below change this object's animation and not
            // the shared one. It is left out if an animation of that name is already in the list.
            if (t != nullptr && FindAnimation(p.value) == nullptr) mAnimations.push_back(*t);
        }
    }

    for (sAnimation& a : mAnimations) {
        auto value = [&](const char* prefix) -> const std::string& {
            return GetProperty(std::string(prefix) + "_" + a.name);
        };
        // An empty or missing property leaves the value as it is, which keeps what a template
        // brought along.
        if (const std::string& v = value("_iAniRate"); !v.empty()) {
            const int32_t rate = PropertyInt(v);
            a.rate = rate < 0 ? 0u : static_cast<uint32_t>(rate);
        }
        if (const std::string& v = value("_sAnimType"); !v.empty()) {
            // Any other non-empty type plays once.
            a.mode = v == "CIRCLE" ? kAnimLoop : v == "PING_PONG" ? kAnimPingPong : kAnimOnce;
        }
        if (const std::string& v = value("_sEffBegin"); !v.empty()) a.effBegin.name = v;
        if (const std::string& v = value("_sEffPlayed"); !v.empty()) a.effPlayed.name = v;
        if (const std::string& v = value("_sEffEnd"); !v.empty()) a.effEnd.name = v;
        if (const std::string& v = value("_sSoundBegin"); !v.empty()) a.soundBegin.name = v;
        if (const std::string& v = value("_sSoundEnd"); !v.empty()) a.soundEnd.name = v;
        if (const std::string& v = value("_fTimeWait"); !v.empty()) {
            a.waitTime = PropertyFloat(v);
            // A fixed wait wins over a random one and also switches off the random flag of a
            // template.
            a.randomWait = false;
        } else if (const std::string& r = value("_fTimeWaitRnd"); !r.empty()) {
            a.waitTime = PropertyFloat(r);
            a.randomWait = true;
        }

        // Keyframe properties "_sAniKey_<name>_<n>" for n = 1 .. key count, in n order; the
        // first property of each key counts, and an empty one counts as missing.
        const std::string prefix = "_sAniKey_" + a.name + "_";
        // The map puts the keys in ascending order whatever their order in the properties, which
        // AdvanceKey needs, and emplace keeps the entry already there.
        std::map<uint32_t, const std::string*> byNumber;
        for (const sProperty& p : mProperties) {
            if (!StartsWith(p.key, prefix)) continue;
            const uint32_t n = KeyNumber(std::string_view(p.key).substr(prefix.size()));
            if (n == 0 || n > a.keyCount) continue;
            byNumber.emplace(n, &p.value);
        }
        for (const auto& [n, text] : byNumber) {
            if (text->empty()) continue;
            // mWorkKey is not reset between keys, so whatever ParseKeyframe leaves untouched
            // carries over from the key before, even across animations.
            ParseKeyframe(mWorkKey, *text);
            // Key 1 becomes frame 0, the frame at which PlayAnimationMode starts.
            mWorkKey.frame = static_cast<int32_t>(n - 1);
            bool replaced = false;
            for (sKeyFrame& k : a.keyframes) {
                if (k.frame == mWorkKey.frame) {
                    // Overwrites a template's key in place, so the order of the list stays the
                    // same.
                    k = mWorkKey;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) a.keyframes.push_back(mWorkKey);
        }
    }
}
