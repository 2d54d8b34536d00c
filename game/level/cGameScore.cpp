// Level screen: score, chains, popups, flying goal items and the goal events.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/actors/cCustomer.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/LevelGoals.h"
#include "game/level/LevelScoring.h"
#include "game/level/LevelText.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cItem.h"
#include "game/stations/cWantItem.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/ImageFont.h"
#include "gui/GuiServices.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"

namespace {

// One full turn in radians, used as the turn angle of the text popups and of the two glows behind
// a flying item.
constexpr float kTwoPi = 6.2831853f;

// Gives null when the prototype database is absent, so callers must cope with a missing picture;
// AddPopup tests for it before adding the image letter.
MemoryImage* CommonImage(const std::string& path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db ? db->GetCommonImage(path) : nullptr;
}

MemoryImage* OrderImage(const std::string& name) { return CommonImage("DATA\\ORDERS\\" + name); }

// Holds the timing the popup motions share; only the flags, offset, growth and turn differ between
// calls.
cMotionParams PopupMotion(uint8_t flags, float offsetX, float offsetY, float grow, float turn) {
    cMotionParams p;
    p.flags = flags;
    p.letterDelay = 40;
    p.duration = 300;
    p.offsetX = offsetX;
    p.offsetY = offsetY;
    p.growScale = grow;
    p.turnAngle = turn;
    p.sound = 0;
    p.soundEvery = 1;
    return p;
}

}  // namespace

// The gain is damped against levelScore as it stands before the addition, with caps of 0 when
// there is no task. The damped value goes to both levelScore and stats.scoreTotal, so one award
// moves them equally. The object is not used.
void cGame::AddScore(int gain, cObject*) {
    gain = DampScoreGain(gain, levelScore, task ? task->cap0 : 0, task ? task->cap1 : 0);
    levelScore += gain;
    stats.scoreTotal += gain;
}

// Must run while the task of this object and wish is still queued, because the chain step, chain
// grade and mood come from that task. Without a task nothing is scored, shown or reported.
void cGame::AwardWish(cObject* object, cGameAction* wish) {
    const cWaiterTask* t = tasks.FindTask(object, wish);
    if (!t || !wish) return;
    const int step = t->chainStep;
    const int s = wish->score;
    const int bonus = ChainBonus(step, s);
    int points = s + bonus;
    const uint8_t type = object->GetTypeCode();
    const cItem* item = dynamic_cast<const cItem*>(object);
    // A single customer earns the wish score, the chain bonus and the customer's own bonus.
    if (type == kObjCustomer) {
        if (const cCustomer* customer = dynamic_cast<const cCustomer*>(object)) points += customer->GetBonus();
    } else if (item && (type == kObjItem || type == kObjTable || type == kObjKitchen || type == kObjDummy ||
                        type == kObjCharge)) {
        int found = 0;
        // Slots can be empty or hold something other than a customer, so each one is tested before
        // it counts.
        for (int32_t i = 0; i < item->GetSlotCount(); ++i) {
            const cObject* o = item->GetSlotObject(i);
            if (o && o->GetTypeCode() == kObjCustomer) found += 1;
        }
        // Every customer at the object earns the wish; a table adds its tip.
        if (found > 0) points = found * (s + bonus);
        // With a wish score of 10, a chain bonus of 5, two customers and a table bonus of 3,
        // points become 2 x 15 + 3 = 33. With no customer found, the single 15 stands and the
        // table bonus is left out.
        if (found > 0 && type == kObjTable)
            if (const cWantItem* table = dynamic_cast<const cWantItem*>(object)) points += table->GetBonus();
    }
    // The total is damped inside AddScore, while the popups below print the undamped points, so
    // the number on screen can differ from what the score gains.
    if (points != 0) AddScore(points, object);
    // Tests the wish's own score, not points: a wish scored 0 may still add points through
    // bonuses, but it gets no popup and is not counted as a combo.
    if (s > 0) {
        char text[64];
        // Step 1 is a plain award. From step 2 on, the award also counts for combo goals and the
        // popup carries the step: 45 points at step 3 read "+45", the combo word, then "x3".
        if (step > 1) {
            OnCombo(step, t->chainGrade, t->moodAtQueue, object->GetPosition());
            std::u16string combo = u"+" + IntText(points) + u" " + GetTextByKey("txtCombo") + u"x" + IntText(step);
            Vector2 at = object->GetPosition();
            at.y += object->GetSprite().GetPictureOffset().y + 10.0f;
            PopupScore(at, combo);
        } else {
            std::snprintf(text, sizeof text, "+%d", points);
            Vector2 at = object->GetPosition();
            at.y += object->GetSprite().GetPictureOffset().y + 10.0f;
            PopupScore(at, WidenAscii(text));
        }
    }
    // The tutorial hears of the award, even one worth no points, unless a minigame is open.
    if (!openMinigame) Tutorial().FireEvent(26, step, wish->kind);
}

// The position is in world coordinates; it is kept in the popup and converted here to place the
// effect. With text, the picture goes in front of the words; without text, the picture is the
// whole popup and uses a motion without turning.
void cGame::AddPopup(const Vector2& position, MemoryImage* image, const std::u16string* text) {
    popups.emplace_back();
    cScorePopup& p = popups.back();
    p.position = position;
    cTextEffect& e = *p.text;
    e.Clear();
    if (text) {
        if (image) e.AddImageLetter(image, 0, 0, 5, 0);
        // The font is null when no GUI services exist or when the named font is not an ImageFont.
        e.SetText(*text, HasGuiServices() ? dynamic_cast<ImageFont*>(Services().GetFont("FONT_BLUE_BOLD")) : nullptr);
        e.Setup(PopupMotion(0x1a, 20.0f, 0.0f, 2.0f, -kTwoPi), PopupMotion(0x1a, 0.0f, -20.0f, -1.0f, kTwoPi), 700);
    } else {
        if (image) e.AddImageLetter(image, 0, 0, 0, 0);
        e.Setup(PopupMotion(0x1a, 0.0f, 50.0f, -1.0f, 0.0f), PopupMotion(0x0a, 0.0f, 0.0f, 2.0f, 0.0f), 700);
    }
    const Vector2 screen = WorldToScreen(position);
    e.SetPosition(screen.x, screen.y);
    e.StartAppear();
}

void cGame::PopupScore(const Vector2& at, const std::u16string& text) {
    AddPopup(at, OrderImage("task_coin.tga"), &text);
}
void cGame::PopupHeart(const Vector2& at, const std::u16string& text) {
    AddPopup(at, CommonImage("data\\images\\internal\\heart_full.tga"), &text);
}
void cGame::PopupHeartBack(const Vector2& at, const std::u16string& text) {
    AddPopup(at, CommonImage("data\\images\\internal\\heart_full.tga"), &text);
}
// Reactions pass no text, which selects the picture-only branch of AddPopup.
void cGame::PopupReactionHappy(const Vector2& at) { AddPopup(at, OrderImage("reaction_happy.tga"), nullptr); }
void cGame::PopupReactionGood(const Vector2& at) { AddPopup(at, OrderImage("reaction_good.tga"), nullptr); }
void cGame::PopupReactionNeutral(const Vector2& at) { AddPopup(at, OrderImage("reaction_netral.tga"), nullptr); }
void cGame::PopupReactionBad(const Vector2& at) { AddPopup(at, OrderImage("reaction_bad.tga"), nullptr); }

// Scales the distance from the view centre and adds half the view size. At scale 2, centre (100,
// 100) and size 800 x 600, the point (110, 90) lands on (420, 280). Without a world the position
// comes back unchanged.
Vector2 cGame::WorldToScreen(const Vector2& position) const {
    if (!world) return position;
    const float scale = world->GetViewScale();
    const Vector2& centre = world->GetViewCentre();
    const Vector2& size = world->GetViewSize();
    return Vector2((position.x - centre.x) * scale + size.x * 0.5f, (position.y - centre.y) * scale + size.y * 0.5f);
}

// The start is a world position, but toX and toY are used as they are, with no conversion. A null
// image still launches the fly, and must, because its arrival is what raises the goal's shown
// counter in OnFlyArrived.
cFlyObject* cGame::LaunchGoalFly(const Vector2& from, int toX, int toY, MemoryImage* image, float scale,
                                 int goalIndex) {
    const Vector2 start = WorldToScreen(from);
    cFlyObject* fly = AddFlyObject(start.x, start.y, float(toX), float(toY), 1.0f, nullptr, 0);
    fly->acceleration = 0.07f;
    fly->maxSpeed = 20.0f;
    fly->image = image;
    fly->scale = scale;
    fly->targetIndex = goalIndex;
    // A full emitter or glow pool leaves the trail or the glows out.
    if (cParticleEmitter* e = particles->FindFreeEmitter()) {
        cParticleShape point;
        point.v[0] = start.x;
        point.v[1] = start.y;
        cParticleShape ring;
        ring.kind = kParticleRing;
        ring.v = {0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f};
        e->Start(-1, 100.0f, FindParticlePreset("rocket_spark"), point, ring, 300, 200, 0);
        // The second preset is added only if it exists and the emitter's array has room, which
        // keeps the write inside presets.
        if (const cParticlePreset* spark = FindParticlePreset("firework_spark");
            spark && e->presetCount < cParticleEmitter::kMaxPresets)
            e->presets[e->presetCount++] = spark;
        // Each row sets one or two of the three channels to -1, never all three, and one row is
        // drawn per fly.
        static const float kPatterns[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {-1, -1, 0}, {0, -1, -1}, {-1, 0, -1}};
        const int pattern = gRand.Next(6);
        for (int c = 0; c < 3; ++c) e->colorRange[c] = kPatterns[pattern][c];
        // The fly keeps the emitter so that OnFlyArrived can switch it off; the emitter was
        // started without any other stop in this method.
        fly->emitter = e;
    }
    // The two glows mirror each other: they turn in opposite directions, one gains 50 in size
    // while the other loses 50, and their alphas swap between 32 and 64.
    const struct {
        const char* image;
        float angleTo, size, sizeChange;
        int alphaFrom, alphaTo;
    } kGlows[2] = {{"play1_glow", kTwoPi, 100.0f, 50.0f, 32, 64}, {"play1_glow1", -kTwoPi, 150.0f, -50.0f, 64, 32}};
    for (int i = 0; i < 2; ++i) {
        cGlowEffect* glow = glows->FindFree();
        // A glow that cannot be had is skipped on its own, so a fly may carry none, one or two;
        // OnFlyArrived tests each pointer for that reason.
        if (!glow || glow->active) continue;
        const int hueFrom = gRand.Next(255);
        const int hueTo = gRand.Next(255);
        const cGlowHsl from{hueFrom, 128, 255, kGlows[i].alphaFrom};
        const cGlowHsl to{hueTo, 128, 255, kGlows[i].alphaTo};
        glow->Start(GetImageByKey(kGlows[i].image), start.x, start.y, 1000, 0.0f, kGlows[i].angleTo, kGlows[i].size,
                    kGlows[i].sizeChange, from, to, true, false);
        fly->glows[i] = glow;
    }
    return fly;
}

// Stops the trail and fades the glows before counting the arrival. A fly whose targetIndex lies
// outside goals still ends its effects but raises no counter.
void cGame::OnFlyArrived(cFlyObject& fly) {
    if (fly.emitter) fly.emitter->active = false;
    for (cGlowEffect* glow : fly.glows)
        if (glow) glow->FadeTo(cGlowColor{255, 255, 255, 0}, 100, 200.0f);
    if (fly.targetIndex >= 0 && fly.targetIndex < int(goals.size())) goals[size_t(fly.targetIndex)].shown += 1;
}

// One event can advance several goals, and each gets its own fly. The hits index goals without a
// range check, so they must come from a count over this same list.
void cGame::LaunchGoalFlies(const std::vector<int>& hits, const Vector2& from, MemoryImage* image, float scale) {
    for (int i : hits) LaunchGoalFly(from, goals[size_t(i)].x, goals[size_t(i)].y, image, scale, i);
}

void cGame::OnCustomerServed(int kind, int grade, int happy, const Vector2& at) {
    // A kind outside the level's kinds is not counted per kind.
    if (kind >= 0 && kind < int(stats.servedPerKind.size())) stats.servedPerKind[size_t(kind)] += 1;
    // Receives the subset of hits whose flies are launched without the customer picture.
    std::vector<int> sim;
    const std::vector<int> hits = CountCustomerServed(goals, kind, grade, happy, &sim);
    for (int i : hits) {
        const bool isSim = std::find(sim.begin(), sim.end(), i) != sim.end();
        MemoryImage* image = isSim ? nullptr : OrderImage("customer.tga");
        LaunchGoalFly(at, goals[size_t(i)].x, goals[size_t(i)].y, image, 1.0f, i);
    }
}

void cGame::OnCombo(int length, int grade, int happy, const Vector2& at) {
    // The length is the index itself, so the 12 entries cover lengths 0 to 11. A longer chain is
    // missing from the histogram but is still offered to the goals.
    if (length >= 0 && length < int(stats.comboHistogram.size())) stats.comboHistogram[size_t(length)] += 1;
    LaunchGoalFlies(CountCombo(goals, length, grade, happy), at, OrderImage("combo.tga"), 1.0f);
}

void cGame::OnDishServed(int dish, int grade, int happy, const Vector2& at) {
    if (dish >= 0 && dish < int(stats.dishes.size())) stats.dishes[size_t(dish)] += 1;
    MemoryImage* image = nullptr;
    float scale = 1.0f;
    if (const cProtoDatabase* db = GetProtoDatabase(); db && dish >= 0 && dish < kMenuDishCount) {
        image = db->GetDish(dish).image;
        if (image) {
            // Fits the longer side to 60: a 120 x 80 cell gives a scale of 0.5. A cell without
            // size keeps scale 1, which avoids dividing by zero.
            const int32_t side = std::max(image->GetCellWidth(), image->GetCellHeight());
            if (side > 0) scale = 60.0f / float(side);
        }
    }
    LaunchGoalFlies(CountDishServed(goals, dish, grade, happy), at, image, scale);
}

void cGame::OnOrderServed(int wishKind, int grade, int happy, const Vector2& at) {
    // Wish kinds start at entry 6, so kind 4 is counted in entry 10.
    if (wishKind >= 0 && wishKind < kWishKindCount) stats.wishes[size_t(6 + wishKind)] += 1;
    // Launches one by one instead of through LaunchGoalFlies, because the picture name comes from
    // each goal's own order.
    for (int i : CountOrderServed(goals, wishKind, grade, happy)) {
        const cTaskGoal& g = *goals[size_t(i)].goal;
        LaunchGoalFly(at, goals[size_t(i)].x, goals[size_t(i)].y, OrderImage(g.order + ".tga"), 1.0f, i);
    }
}

void cGame::OnGroupServed(int gradeA, int gradeB, int happyA, int happyB, const Vector2& at) {
    LaunchGoalFlies(CountGroupServed(goals, gradeA, gradeB, happyA, happyB), at, OrderImage("group.tga"), 1.0f);
}

// The dance is counted in the statistics even when no goal is hit.
void cGame::OnDance(int happy, const Vector2& at) {
    stats.dances += 1;
    LaunchGoalFlies(CountDance(goals, happy), at, OrderImage("dance.tga"), 1.0f);
}

// The leading :: is needed: inside the class the plain name finds this member and hides the free
// function.
int cGame::GoalNeed(int type) const { return ::GoalNeed(goals, type, int(customerKinds.size())); }

cGoalProgress* cGame::PickGoalOfType(int type) {
    return ::PickGoalOfType(goals, type, gRand, int(customerKinds.size()));
}

// ChooseWishAction compares this need with a roll out of 100, so it acts as a percentage.
int cGame::OrderGoalNeed(int low, int high) const { return ::OrderGoalNeed(goals, actions, low, high); }

cGameAction* cGame::PickOrderGoalAction(int low, int high) {
    return ::PickOrderGoalAction(goals, actions, low, high, gRand);
}
