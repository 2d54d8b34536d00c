// Tutorial steps: the name table, arrow aiming and the step-file reader.
#include "game/tutorial/cTutorialStep.h"

#include <cmath>
#include <numbers>

#include "game/util/GameUtils.h"
#include "gui/data/IniRead.h"
#include "gui/tables/TextTable.h"

namespace {

// A name's position is its step index, so the order must match the tutorial_step enum and the size
// must equal kTutorialStepNames. Moving an entry would also change which profile flag belongs to
// the step.
const char* const kStepNames[kTutorialStepNames] = {
    "pre_intro", "pre_select", "pre_number", "pre_start", "pre_cancel0", "pre_cancel1",
    "pre_reselect", "pre_cancel2", "pre_cancel3", "pre_rating0", "pre_rating1", "game_goal",
    "game_score", "game_clock", "game_start_table", "game_start_food", "game_reaction_good",
    "game_reaction_neutral", "game_reaction_bad", "game_bill", "game_clear", "game_food_again",
    "game_fruits_charge", "game_fruits_recharge", "game_phone_empty", "game_happy", "game_angry",
    "game_combo0", "game_dance", "mini_menu", "mini_menu_complete", "mini_menu_process",
    "mini_menu_incomplete", "mini_tea", "mini_blender", "mini_fish", "mini_pelmen", "mini_carver",
    "mini_origami", "mini_money", "mini_flowers", "mini_pan", "mini_bento", "mini_cookies",
    "mini_icecreem", "mini_shashlik", "shop_buy", "shop_stars", "shop_location",
};

// Also the bob's reach: DrawPoint multiplies the scaled vector by a sine, so the arrow travels 8
// pixels to either side of its place.
constexpr float kArrowLength = 8.0f;
constexpr float kPi = std::numbers::pi_v<float>;
// Places and sizes are held to a generous screen area so that no later sum overflows.
constexpr int32_t kPlaceLimit = 10000;

float Place(float v) {
    // Needed before the clamp: fmin ignores a NaN and returns its other operand, which would turn
    // a bad number into 10000 instead of 0.
    if (!std::isfinite(v)) return 0.0f;
    return std::fmax(-float(kPlaceLimit), std::fmin(float(kPlaceLimit), v));
}
int32_t Place(int32_t v) { return v < -kPlaceLimit ? -kPlaceLimit : v > kPlaceLimit ? kPlaceLimit : v; }

}  // namespace

const char* TutorialStepName(int32_t index) {
    return index >= 0 && index < kTutorialStepNames ? kStepNames[index] : "";
}

int32_t TutorialStepIndex(const std::string& name) {
    for (int32_t i = 0; i < kTutorialStepNames; ++i)
        if (name == kStepNames[i]) return i;
    return kTutorialNoStep;
}

// Set `labelled` before the call, since it decides whether the direction is snapped to one of
// four. A plain arrow keeps its true direction: from (100, 100) to (200, 100) gives angle pi and a
// bob of (8, 0).
void cTutorialPoint::Aim(float fromX, float fromY, float toX, float toY) {
    x = fromX;
    y = fromY;
    dx = toX - fromX;
    dy = toY - fromY;
    angle = kPi - std::atan2(dy, dx);
    const float length = std::sqrt(dx * dx + dy * dy);
    // An arrow aimed at its own place keeps still.
    if (length > 0.0f) {
        dx = dx * kArrowLength / length;
        dy = dy * kArrowLength / length;
    }
    if (!labelled) return;
    // The longer axis wins and ties count as vertical. The vector (30, 40) was scaled to (4.8,
    // 6.4) above, so it becomes direction 3 with a bob of (0, 8).
    if (std::fabs(dy) < std::fabs(dx)) {
        if (dx < 0.0f) {
            direction = 2;
            dx = -kArrowLength;
            angle = 0.0f;
        } else {
            direction = 0;
            dx = kArrowLength;
            angle = kPi;
        }
        dy = 0.0f;
    } else {
        if (dy < 0.0f) {
            direction = 1;
            dy = -kArrowLength;
            angle = kPi / 2.0f;
        } else {
            direction = 3;
            dy = kArrowLength;
            angle = 3.0f * kPi / 2.0f;
        }
        dx = 0.0f;
    }
}

bool ReadTutorialStep(const std::string& path, cTutorialStep& step, std::string& error) {
    if (!FileExists(path)) {
        error = path + ": cannot be read";
        return false;
    }
    // Clears whatever the caller's step held, so no old arrows or links survive. An unreadable
    // file returns earlier and leaves the step untouched, while a file without a name leaves it
    // blank.
    step = cTutorialStep();
    step.name = IniReadString(path, "main", "name");
    if (step.name.empty()) {
        error = path + ": [main] names no step";
        return false;
    }
    step.index = TutorialStepIndex(step.name);
    step.autoIndex = TutorialStepIndex(IniReadString(path, "main", "auto"));
    step.pause = IniReadInt(path, "main", "pause") != 0;
    step.next = IniReadInt(path, "main", "next") != 0;

    for (int32_t i = 0; i < kTutorialMaxPoints; ++i) {
        const std::string section = "point" + std::to_string(i);
        // The first section without an x0 ends the list, so a file with point0 and point2 but no
        // point1 yields one arrow.
        if (IniReadString(path, section, "x0").empty()) break;
        cTutorialPoint point;
        const int click = IniReadInt(path, section, "click");
        if (click != 0) {
            // Has to come before Aim, which snaps the direction only for a labelled arrow.
            point.labelled = true;
            point.label = GetTextByKey("tutClick" + std::to_string(click));
        }
        point.Aim(Place(IniReadFloat(path, section, "x0")), Place(IniReadFloat(path, section, "y0")),
                  Place(IniReadFloat(path, section, "x1")), Place(IniReadFloat(path, section, "y1")));
        step.points.push_back(point);
    }

    cTutorialMessage& m = step.message;
    m.textKey = IniReadString(path, "message0", "text");
    m.x = Place(IniReadInt(path, "message0", "x"));
    m.y = Place(IniReadInt(path, "message0", "y"));
    m.givenWidth = Place(IniReadInt(path, "message0", "sx"));
    // Provisional: LayOutMessage may widen it once the pictures and fonts can be measured.
    m.width = m.givenWidth;
    // The bubble keeps its own copy because layout and drawing receive only the message, not the
    // step.
    m.hasNext = step.next;
    return true;
}
