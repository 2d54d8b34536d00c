#include "tests/shell/players/CasualWaiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "game/level/cGame.h"
#include "tests/shell/players/BubbleClicks.h"
#include "tests/shell/players/ScreenReading.h"

namespace level_player {

namespace {

// A bubble clicked again within this time of the level clock waits: the player lets the
// waiter try first (a table's dish may not be cooked yet).
constexpr int kRepeatClickMs = 3000;

// A missed click lands this far from the point aimed at: beside a bubble, not on it.
constexpr int kMissNear = 55;
constexpr int kMissFar = 75;

}  // namespace

void CasualWaiter::Look(cGame& level) {
    const int32_t now = mGame.app->mUpdateCount;
    const std::vector<SeenBubble> bubbles = WaitingBubbles(level);
    // What is seen for the first time is taken in after a reaction time; what went away is
    // forgotten.
    std::map<std::pair<const cObject*, const cGameAction*>, Seen> seen;
    for (const SeenBubble& b : bubbles) {
        const auto key = std::make_pair(static_cast<const cObject*>(b.object), b.wish);
        auto it = mSeen.find(key);
        seen[key] = it != mSeen.end() ? it->second : Seen{now, now + mHand.ReactionUpdates()};
    }
    mSeen.swap(seen);
    if (now < mReadyAt) return;
    const int tasks = ShownTaskCount(level);
    if (tasks >= kMostTasks) return;

    const SeenBubble* chosen = nullptr;
    std::tuple<int, int, int32_t> chosenKey;
    for (const SeenBubble& b : bubbles) {
        const Seen& s = mSeen[{b.object, b.wish}];
        if (now < s.noticed) continue;
        auto last = mLastClicks.find(b.object);
        if (last != mLastClicks.end() && last->second.first == b.wish &&
            level.elapsedMs - last->second.second < kRepeatClickMs)
            continue;
        const auto key = std::make_tuple(b.halfHearts, int(b.place), s.noticed);
        if (chosen == nullptr || key < chosenKey) {
            chosen = &b;
            chosenKey = key;
        }
    }
    if (chosen == nullptr) return;

    Click click;
    click.update = now;
    click.seenAt = mSeen[{chosen->object, chosen->wish}].since;
    click.tasksBefore = tasks;
    click.missed = mHand.MissesClick();
    if (click.missed) {
        MissBubble(chosen->object);
    } else {
        click.taken = ClickBubble(mGame, level, chosen->object);
        if (click.taken) mLastClicks[chosen->object] = {chosen->wish, level.elapsedMs};
    }
    mClicks.push_back(click);
    mReadyAt = now + mHand.ReactionUpdates();
}

void CasualWaiter::MissBubble(cObject* object) {
    const std::vector<std::pair<int, int>> aims = AimPoints(object);
    if (aims.empty()) return;
    const auto [x, y] = aims.front();
    const float turn = 2.0f * std::numbers::pi_v<float> * float(mHand.Below(360)) / 360.0f;
    const float reach = float(kMissNear + mHand.Below(kMissFar - kMissNear + 1));
    cGame* level = dynamic_cast<cGame*>(mGame.app->GetRunningLevel());
    // Round the bubble from the direction drawn: the first spot where nothing lights up.
    for (int step = 0; step < 8; ++step) {
        const float a = turn + float(step) * std::numbers::pi_v<float> / 4.0f;
        const int mx = x + int(std::lround(reach * std::cos(a))), my = y + int(std::lround(reach * std::sin(a)));
        if (!ClickableSpot(mGame, mx, my)) continue;
        mGame.MouseMove(mx, my);
        if (level != nullptr && level->hoveredObject != nullptr) continue;
        mGame.Click(mx, my);
        return;
    }
}

}  // namespace level_player
