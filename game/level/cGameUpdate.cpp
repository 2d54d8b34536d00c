// Level screen: the 10 ms level step, arrivals over time, goal levels, messages, level end.
#include <cmath>

#include "game/GameHost.h"
#include "game/actors/cCustomerQueue.h"
#include "game/effects/StarBurst.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/LevelGoals.h"
#include "game/level/LevelResult.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/stations/cCook.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "graphics/text/ImageFont.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"

namespace {

constexpr float kTwoPi = 6.2831853f;

struct MessageLine {
    const char* key;
    const char* font;
    float y;
};

struct MessageLook {
    MessageLine lines[2];
    int holdMs;
    bool bounce;  // the second group: drops in from sixteen times the size
};

// kind -> look; index 6 is the win message.
const MessageLook kLooks[] = {
    {{{"txtMsgTrophy0", "FONT_STAGE", 320}, {"txtTrophy%d", "FONT_MENU_ACTIVE", 350}}, 1300, false},
    {{{"txtMsgMain0", "FONT_STAGE", 300}, {"txtMsgMain1", "FONT_STAGE", 400}}, 1500, false},
    {{{"txtMsgMaster0", "FONT_STAGE", 300}, {"txtMsgMaster1", "FONT_STAGE", 400}}, 1500, false},
    {{{"txtMsgExpert0", "FONT_STAGE", 300}, {"txtMsgExpert1", "FONT_STAGE", 400}}, 2000, true},
    {{{"txtMsgComplete0", "FONT_STAGE", 280}, {"txtMsgComplete1", "FONT_MENU_ACTIVE", 350}}, 5000, true},
    {{{"txtMsgLoose0", "FONT_STAGE", 300}, {"txtMsgLoose1", "FONT_STAGE", 400}}, 2000, true},
    {{{"txtMsgWin0", "FONT_STAGE", 280}, {"txtMsgWin1", "FONT_MENU_ACTIVE", 350}}, 5000, true},
};

cMotionParams Motion(uint8_t flags, int letterDelay, int duration, float bounceScale, int bounceTime, float grow,
                     float turn) {
    cMotionParams p;
    p.flags = flags;
    p.letterDelay = letterDelay;
    p.duration = duration;
    p.bounceScale = bounceScale;
    p.bounceTime = bounceTime;
    p.growScale = grow;
    p.turnAngle = turn;
    p.sound = 0;
    p.soundEvery = 1;
    return p;
}

// Gives null when the GUI services are not up, when the name yields no font or when the font is
// not an ImageFont, so ShowMessage() may hand a null font to Show().
ImageFont* FontOf(const char* name) {
    return HasGuiServices() ? dynamic_cast<ImageFont*>(Services().GetFont(name)) : nullptr;
}

}  // namespace

// One step has three stages: past the loading checks the message texts and the menu move, then the
// hold checks may end the step, and only after them do the clock, arrivals, world, goals and
// messages advance. A pause therefore freezes elapsedMs and the goal timers while texts already on
// screen keep moving.
void cGame::Update() {
    // A level that failed to load never runs.
    if (!mLoadError.empty() || !task) return;
    GameHost* host = GetGameHost();
    if (firstUpdatePending) {
        if (host && host->IsLevelLoading()) return;
        firstUpdatePending = false;
    }
    for (cTextEffect& text : messageTexts) text.Update();
    CBaseMenu::Update();
    if (world) world->TickWishTimers();

    bool held = false;
    // The tutorial is not updated while input is blocked. When it holds the level, showStartDialog
    // stays set and the start dialog waits for a later step.
    if (!inputBlocked && Tutorial().Update()) held = true;
    if (!held && showStartDialog) {
        if (gCurrentProfile && gCurrentProfile->levelStartFlag) {
            // Without a start dialog to release it, the level starts at once.
            if (!OpenLevelDialog(DialogId::kLevelGoal, 1)) {
                levelPaused = inputBlocked = 0;
                levelHalted = false;
            }
            ClearHover();
        }
        showStartDialog = 0;
    }
    const bool pauseShown = host && host->IsPauseDialogShown();
    if (held || levelPaused || minigameTutorialHold || inputBlocked || pauseShown) {
        ClearHover();
        return;
    }

    if (firstTick) {
        Tutorial().FireEvent(2);
        firstTick = false;
    }
    elapsedMs += 10;
    cycleMs = (cycleMs + 10) % 2000;
    UpdateRespawn();
    OpenMinigame();
    // Tested a second time because OpenMinigame() can raise the hold after the check above; the
    // world then stays still for the rest of this step.
    if (minigameTutorialHold) {
        ClearHover();
        return;
    }
    AssignWaiterTasks();
    if (world) {
        world->Update();
        // Hover, tasks and both queues let go of dead objects before PurgeDeadObjects() deletes
        // them; purging first would leave dangling pointers behind.
        CheckHoverAlive();
        tasks.ForgetDeadObjects();
        // A customer that dies while it stands in a queue leaves its place before it is deleted.
        if (seatQueue) seatQueue->PruneDeadLinks();
        if (exitQueue) exitQueue->PruneDeadLinks();
        world->PurgeDeadObjects();
    }
    if (!openMinigame) UpdateFlyObjects();
    UpdateGoals();
    for (auto it = popups.begin(); it != popups.end();) {
        it->text->Update();
        it = it->text->IsFinished() ? popups.erase(it) : std::next(it);
    }
    // Time being up is not enough: the level is over once the customers already in it have gone
    // and no table is occupied.
    if (elapsedMs > levelTimeMs && customers.empty() && NoTableOccupied() && !levelOverQueued) {
        // Queued once: the result dialog it leads to pauses the level.
        levelOverQueued = true;
        // A kGoalNotLoose goal without a time limit cannot succeed by itself in
        // cGoalProgress::Update(), so one still running here has lasted the whole level and is
        // marked done.
        for (cGoalProgress& g : goals)
            if (g.status == kGoalRunning && g.goal->type == kGoalNotLoose) g.status = kGoalDone;
        QueueMessage(kMsgComplete);
        levelHalted = true;
    }
    if (gCurrentProfile)
        for (int id : EarnedTrophies(*gCurrentProfile, tasks.longestChain)) QueueMessage(kMsgTrophy, id);
    if (AllGoalsSettled() || elapsedMs >= levelTimeMs) levelClosed = true;
    // Runs after the goals and trophies so that a message queued in this step can already start in
    // it.
    UpdateMessages();
    particles->Update();
    glows->Update();
    // Cleared only after UpdateMessages() has had its chance to end the time-over message by a
    // click.
    clickedThisTick = false;
}

// A full queue freezes the timer instead of resetting it, so the wait resumes where it stopped.
// The spawn needs a step of its own: a delay of 1000 ms takes 100 steps down to 0 and the 101st
// spawns.
void cGame::UpdateRespawn() {
    if (elapsedMs > levelTimeMs || AllGoalsSettled()) return;
    if (seatQueue && seatQueue->PairCount() >= task->queueLimit) return;
    if (arrivals.respawnTimerMs <= 0) {
        arrivals.respawnTimerMs = NextRespawnDelay();
        SpawnCustomers(0.0f);
    } else {
        arrivals.respawnTimerMs -= 10;
    }
}

// The leading :: picks the free function; the plain name would find this member, which takes no
// argument.
bool cGame::AllGoalsSettled() const { return ::AllGoalsSettled(goals); }

// The number of goals decides how goalLevel climbs to 3: one goal gives 3 at once, two give 2 and
// then 3, three or more go up one by one. Update() returns non-zero only in the step where a goal
// settles, so each result is handled once. A failed goal leaves goalLevel as it was.
void cGame::UpdateGoals() {
    const int n = int(goals.size());
    for (cGoalProgress& g : goals) {
        const int result = g.Update(stats);
        if (result > 0) {
            if (n == 1) goalLevel = 3;
            else if (n == 2) goalLevel = goalLevel > 1 ? 3 : 2;
            else goalLevel = std::min(goalLevel + 1, 3);
            if (goalLevel == 1) QueueMessage(kMsgMain);
            else if (goalLevel == 2) QueueMessage(kMsgMaster);
            else {
                levelHalted = true;
                QueueMessage(kMsgExpert);
            }
            BurstAtGoal(g.x, g.y);
        } else if (result < 0) {
            QueueMessage(kMsgLoose);
            BurstAtGoal(g.x, g.y);
        }
    }
}

void cGame::BurstAtGoal(int x, int y) {
    StartStarBurst(*particles, float(x), float(y));
}

// message.kind is the index into kLooks, so the table must keep the order of LevelMessageKind;
// index 6 has no kind of its own and is reached by the override below. The expert message of a won
// last level is thus held for 5000 ms instead of 2000.
void cGame::ShowMessage(const cLevelMessage& message) {
    int look = message.kind;
    // Only a won last level ends the game; a lost one shows its usual message.
    const bool finished = gCurrentProfile && IsGameFinished(*gCurrentProfile) && goalLevel > 0;
    if ((message.kind == kMsgExpert || message.kind == kMsgComplete) && finished) look = 6;
    const MessageLook& m = kLooks[look];
    const cMotionParams appear = m.bounce ? Motion(0x0e, 40, 400, 0.25f, 150, 15.0f, kTwoPi)
                                          : Motion(0x0a, 40, 300, 0.0f, 0, -1.0f, -kTwoPi);
    const cMotionParams vanish = m.bounce ? Motion(0x08, 0, 500, 0.25f, 150, 15.0f, kTwoPi)
                                          : Motion(0x0a, 40, 300, 0.0f, 0, -1.0f, kTwoPi);
    for (int i = 0; i < 2; ++i) {
        const MessageLine& line = m.lines[i];
        std::string key = line.key;
        // The table entry txtTrophy%d is replaced by a key built here, so argument 3 looks up
        // txtTrophy3.
        if (message.kind == kMsgTrophy && i == 1) key = "txtTrophy" + std::to_string(message.argument);
        messageTexts[i].Show(GetTextByKey(key), FontOf(line.font), 512.0f, line.y, m.holdMs, appear, vanish);
        // The trophy message shows its first line only while both vanish.
        if (!(message.kind == kMsgTrophy && i == 0)) messageTexts[i].StartAppear();
    }
    messageTexts[2].HideAll();
}

// A text without letters counts as finished, so an unused line or an empty text cannot hold the
// message for ever.
bool cGame::MessageTextsFinished() const {
    for (const cTextEffect& t : messageTexts)
        if (!t.IsFinished() && !t.Letters().empty()) return false;
    return true;
}

// Handles one message at a time: a step without one takes the next and shows it, later steps wait
// for its texts, act on its kind and drop it. The early returns keep it current for another step.
// An open minigame delays new messages but not the one already running.
void cGame::UpdateMessages() {
    if (!messages.HasCurrent()) {
        if (openMinigame) return;
        if (messages.TakeNext()) ShowMessage(messages.Current());
        return;
    }
    const bool done = MessageTextsFinished();
    switch (messages.Current().kind) {
        case kMsgTrophy:
            if (!done) return;
            {
                GameDialogRequest r;
                r.dialogId = DialogId::kTrophy;
                r.owner = this;
                r.value = messages.Current().argument;
                GameHost* host = GetGameHost();
                // The dialog releases the pause; without one the level goes on.
                if (host && host->OpenDialog(r)) levelPaused = 1;
            }
            break;
        case kMsgExpert:
            if (!done) return;
            // A won level closes with the money minigame; without one it goes to the result.
            if (const cGameAction* money = actions.Special(kSpecialBillWithMoney)) {
                tasks.minigameRequests.push_back({money->mini, nullptr});
                levelEndMoney = true;
            } else {
                levelPaused = 1;
                OpenLevelDialog(DialogId::kLevelUp, 1);
            }
            break;
        case kMsgComplete:
            if (!done && !clickedThisTick) return;
            levelPaused = 1;
            OpenLevelDialog(DialogId::kLevelUp, 0);
            break;
        default:
            if (!done) return;
            break;
    }
    ClearHover();
    messages.DropCurrent();
}

// False means that no dialog was opened, for want of a host or because the host declined; Update()
// then releases the start pause itself.
bool cGame::OpenLevelDialog(int dialogId, int value) {
    GameDialogRequest r;
    r.dialogId = dialogId;
    r.owner = this;
    r.fromLevel = true;
    r.value = value;
    GameHost* host = GetGameHost();
    return host && host->OpenDialog(r);
}

// Takes the highlight off before letting go, so the object must still exist; CheckHoverAlive()
// helps by dropping a dead one before the purge.
void cGame::ClearHover() {
    if (hoveredObject) hoveredObject->SetHighlight(false);
    hoveredObject = nullptr;
}

void cGame::CheckHoverAlive() {
    if (hoveredObject && !hoveredObject->IsAlive()) hoveredObject = nullptr;
}

void cGame::ApplyLevelResult() {
    if (gCurrentProfile) ::ApplyLevelResult(*gCurrentProfile, goalLevel, levelScore);
}
