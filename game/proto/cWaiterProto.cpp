// The waiter's prototype: the animation sets by action and direction, and the singles.
#include "game/proto/cWaiterProto.h"

#include "game/LoadingProgress.h"
#include "gui/data/IniRead.h"

// These names are joined into INI section names, and their order is the first index of sets, so a
// new order here would load pictures under the wrong direction.
const char* const WaiterDirectionNames[kWaiterDirections] = {"back", "left_back", "left", "left_front", "front"};
const char* const WaiterSetActionNames[kWaiterSetActions] = {"move", "idle0"};
const char* const WaiterSingleNames[kWaiterSingles] = {"get",  "put",      "idle1_in", "idle1", "idle2",
                                                       "idle3", "idle4_in", "idle4",    "idle5"};

void cWaiterProto::Load(const std::string& path, float progressBase, float progressSpan) {
    // The old images are given back before the definitions are filled again, so a second Load
    // starts from released pictures.
    Unload();
    mPath = path;
    int n = 0;
    for (int32_t action = 0; action < kWaiterSetActions; ++action) {
        for (int32_t direction = 0; direction < kWaiterDirections; ++direction, ++n) {
            LoadAnimSet(path, direction, action);
            // The ten sets share the first 40% of the span: after the sixth set n is 5, which
            // reports 20%. The divisors 10 and 9 have to follow the set and single counts.
            SetLoadingProgress(progressBase + float(n) * 0.4f * progressSpan / 10.0f);
        }
    }
    for (int32_t j = 0; j < kWaiterSingles; ++j) {
        singles[j].LoadFromIni(path, WaiterSingleNames[j]);
        SetLoadingProgress(progressBase + 0.4f * progressSpan + float(j) * 0.6f * progressSpan / 9.0f);
    }
}

// For action 0 and direction 2 the sections are "move_left", "move_body_left", "move_hand_left",
// "move_free_rhand_left" and "move_busy_rhand_left". A set that is not enabled stops before its
// body is read, and one without a hand stops before the two hand variants.
void cWaiterProto::LoadAnimSet(const std::string& file, int32_t direction, int32_t action) {
    if (direction < 0 || direction >= kWaiterDirections || action < 0 || action >= kWaiterSetActions) return;
    WaiterAnimSet& set = sets[direction][action];
    const std::string a = WaiterSetActionNames[action];
    const std::string d = WaiterDirectionNames[direction];
    set.enabled = IniReadInt(file, a + "_" + d, "enable");
    if (set.enabled == 0) return;
    set.body.LoadFromIni(file, a + "_body_" + d);
    const std::string hand = a + "_hand_" + d;
    set.handEnabled = IniReadInt(file, hand, "enable");
    set.rightHandOffset = Vector2(IniReadFloat(file, hand, "r_x"), IniReadFloat(file, hand, "r_y"));
    if (set.handEnabled == 0) return;
    set.rightHand[0].LoadFromIni(file, a + "_free_rhand_" + d);
    set.rightHand[1].LoadFromIni(file, a + "_busy_rhand_" + d);
}

void cWaiterProto::Unload() {
    for (auto& direction : sets) {
        for (WaiterAnimSet& set : direction) {
            set.body.ReleaseImage();
            set.rightHand[0].ReleaseImage();
            set.rightHand[1].ReleaseImage();
        }
    }
    for (cAnimDef& single : singles) single.ReleaseImage();
}
