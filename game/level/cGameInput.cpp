// Level screen: mouse and keys, the HUD buttons, waiter tasks by clicks, minigame opening.
#include "game/GameHost.h"
#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cItem.h"
#include "game/stations/cTable.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"

namespace {

// Layout object names of "mnGame".
constexpr const char* kButtonMenu = "btnMenu";
constexpr const char* kButtonGoal = "btnGoal";

// The goal panel at the bottom of the screen.
bool OverGoalPanel(int32_t x, int32_t y) { return x >= 505 && x <= 877 && y >= 674 && y <= 768; }

// How one minigame type is opened: OpenMinigame copies layout, dialog and variant into the host's
// request and uses the other fields to choose the tutorial hold and the customers.
struct MinigameDialog {
    const char* layout;
    int32_t dialogId;
    int tutorialStep;  // -1: none
    int variants;      // random(variants) when above 0
    // When true, the request's object is an item whose slots are searched for customers; otherwise
    // the object itself is taken as the customer, except for the money game.
    bool tableCustomers;
};

// Indexed by MiniType, so the rows must keep that enum's order. Origami, carver and pelmen share
// dialog 112 and differ here in tutorial step and variants; the type passed along in the request
// tells them apart.
const MinigameDialog kMinigames[kMiniCount] = {
    {"dlgMenu", 113, 29, 0, true},     {"dlgTea", 111, 33, 0, false},     {"dlgKaraoke", 110, -1, 0, false},
    {"dlgFishtank", 109, 35, 0, false}, {"dlgOrigami", 112, 38, 3, false}, {"dlgMoney", 118, 39, 0, false},
    {"dlgFlowers", 120, 40, 0, false}, {"dlgOrigami", 112, 37, 0, false}, {"dlgOrigami", 112, 36, 0, false},
    {"dlgBlender", 121, 34, 3, false}, {"dlgPan", 122, 41, 0, false},     {"dlgCookies", 124, 43, 0, false},
    {"dlgIcecreem", 125, 44, 0, false}, {"dlgShashlik", 126, 45, 0, false}, {"dlgBento", 131, 42, 0, false},
};

}  // namespace

void cGame::MouseMove(int32_t x, int32_t y) {
    mouseX = x;
    mouseY = y;
    // When the tutorial takes the move, hover and highlight stay as they were and the layout does
    // not hear of it.
    if (!inputBlocked && Tutorial().SetMousePos(x, y)) return;
    UpdateHover(x, y);
    CBaseMenu::MouseMove(x, y);
}

void cGame::UpdateHover(int32_t x, int32_t y) {
    clockHover = OverGoalPanel(x, y);
    // Leaving the panel cancels the press, so dragging off it and back before the release does not
    // open the goal dialog.
    if (!clockHover) clockPressed = false;
    cObject* picked = world ? world->PickObject(Vector2(float(x), float(y)), Vector2(1.0f, 1.0f)) : nullptr;
    // Highlights change only when the picked object does. The old object is still called below, so
    // hoveredObject must be dropped before its object is destroyed.
    if (picked == hoveredObject) return;
    if (hoveredObject) hoveredObject->SetHighlight(false);
    hoveredObject = picked;
    if (hoveredObject) hoveredObject->SetHighlight(true);
}

void cGame::MouseDown(int32_t x, int32_t y, int32_t clickCount) {
    mouseX = x;
    mouseY = y;
    if (!inputBlocked) {
        Tutorial().SetMousePos(x, y);
        // The tutorial gets the press first and can swallow it, in which case neither the layout
        // nor the goal panel reacts.
        if (Tutorial().HandleMouseDown()) return;
    }
    CBaseMenu::MouseDown(x, y, clickCount);
    // Uses the hover found by the last UpdateHover; the position of this press is not tested
    // again.
    if (clockHover) clockPressed = true;
}

void cGame::MouseUp(int32_t x, int32_t y, int32_t clickCount) {
    mouseX = x;
    mouseY = y;
    if (!inputBlocked) {
        Tutorial().SetMousePos(x, y);
        if (Tutorial().HandleClick()) return;
    }
    clickedThisTick = true;
    if (clockPressed) {
        clockPressed = false;
        // The position is tested again because the tutorial may have held back the moves that
        // update clockHover. The level is paused only if the dialog did open.
        if (OverGoalPanel(x, y) && OpenLevelDialog(DialogId::kGoals, 0)) {
            ClearHover();
            levelPaused = 1;
            soundsStopped = true;
            if (world) world->SetSoundsActive(false);
        }
    }
    if (hoveredObject) {
        const uint8_t type = hoveredObject->GetTypeCode();
        if (type == kObjCustomer || type == kObjTable || type == kObjCharge) {
            // Waiting is tested first, so an object that is also cancellable gets a task queued;
            // only one that no longer waits has its task removed by a click.
            if (hoveredObject->IsWaitingForWaiter())
                QueueWaiterTask(hoveredObject);
            else if (hoveredObject->IsCancellable())
                RemoveWaiterTask(hoveredObject, 1, false);
        }
    }
    CBaseMenu::MouseUp(x, y, clickCount);
}

void cGame::OnClick(std::string objectName) {
    // Other layout objects are ignored here, without a click sound.
    if (objectName != kButtonMenu && objectName != kButtonGoal) return;
    if (HasGuiServices()) Services().PlaySample(Services().GetSoundId("SOUND_BTN_CLK"));
    GameDialogRequest r;
    r.owner = this;
    if (objectName == kButtonMenu) {
        r.dialogId = DialogId::kGameMenu;
        r.removeSlot = SCREEN_GAME;
        r.fromStartDialog = false;
        r.fromLevel = true;
    } else {
        r.dialogId = DialogId::kGoals;
    }
    GameHost* host = GetGameHost();
    // The dialog releases the pause; without one the level goes on.
    if (!host || !host->OpenDialog(r)) return;
    ClearHover();
    levelPaused = 1;
    soundsStopped = true;
    if (world) world->SetSoundsActive(false);
}

void cGame::KeyChar(char16_t character) {
    GameHost* host = GetGameHost();
    if (!host) return;
    host->AppendTypedKey(character);
    host->CheckCheatWords();
    static const char16_t* const kGoalWords[] = {u"vreb0", u"vreb1", u"vreb2"};
    for (size_t i = 0; i < 3; ++i) {
        if (!host->TypedKeysEndWith(kGoalWords[i])) continue;
        // The word's position in the list is the index of the goal it completes. With two goals
        // the third word changes nothing, but still ends the handling of this key.
        if (i < goals.size()) {
            goals[i].status = kGoalDone;
            // A timer of -1 is left alone; any other value is set to 0 along with the new status.
            if (goals[i].timerMs != -1) goals[i].timerMs = 0;
        }
        return;
    }
    if (host->TypedKeysEndWith(u"quomfix")) {
        OpenLevelDialog(DialogId::kLevelUp, 1);
        ClearHover();
    }
}

void cGame::OnObjectReached(cObject* object) {
    if (!object) return;
    object->SetHighlight(false);
    // Forgetting the object lets UpdateHover see it as newly picked if the mouse is still over it.
    // Otherwise the two pointers would match and the highlight would stay off.
    if (object == hoveredObject) hoveredObject = nullptr;
}

void cGame::OpenMinigame() {
    // One minigame runs at a time and none opens over a level message. The front request stays in
    // the queue while its dialog is open, because OnMinigameClosed reads it to know whom to
    // answer.
    if (openMinigame || tasks.minigameRequests.empty() || messages.HasCurrent()) return;
    const cMinigameRequest request = tasks.minigameRequests.front();
    // Guards the table index: a type such as kMiniNone (15) is dropped without a result to its
    // object.
    if (request.type < 0 || request.type >= kMiniCount) {
        tasks.minigameRequests.erase(tasks.minigameRequests.begin());
        return;
    }
    const MinigameDialog& d = kMinigames[request.type];
    const sProfile* profile = gCurrentProfile;
    // The hold is set only with tips switched on and for a step the profile has not done yet;
    // karaoke, with step -1, never sets it.
    if (profile && profile->tips && d.tutorialStep >= 0 && !IsTutorialStepDone(profile, d.tutorialStep))
        minigameTutorialHold = 1;

    MinigameRequest open;
    open.type = request.type;
    open.layoutName = d.layout;
    open.dialogId = d.dialogId;
    open.owner = this;
    open.variant = d.variants > 0 ? gRand.Next(d.variants) : 0;
    if (d.tableCustomers) {
        // The two customers seated at the table, in slot order.
        if (cItem* table = dynamic_cast<cItem*>(request.object)) {
            for (int32_t i = 0; i < table->GetSlotCount(); ++i) {
                cCustomer* c = dynamic_cast<cCustomer*>(table->GetSlotObject(i));
                if (!c) continue;
                // The first two customers found fill first and second; empty slots and other
                // objects are skipped, and further customers are ignored.
                if (!open.first) open.first = c;
                else if (!open.second) open.second = c;
            }
        }
    } else if (request.type != kMiniMoney) {
        open.first = dynamic_cast<cCustomer*>(request.object);
    } else if (const cTable* table = dynamic_cast<const cTable*>(request.object)) {
        // The money game for a table takes the kinds of its two payers rather than seated
        // customers.
        open.shownKinds[0] = table->GetPayerProto(0);
        open.shownKinds[1] = table->GetPayerProto(1);
    } else if (!customerKinds.empty()) {
        // The closing bonus of a won level shows one kind of the level.
        const int kind = gRand.Next(int(customerKinds.size()));
        open.shownKinds[0] = dynamic_cast<cCustomerProto*>(FindProtoByName(customerKinds[size_t(kind)]));
    }
    GameHost* host = GetGameHost();
    openMinigame = host ? host->OpenMinigame(open) : nullptr;
    if (!openMinigame) {
        // Nothing could open it: the request is answered as a plain result.
        minigameTutorialHold = 0;
        // Grade 2 with no reward goes through the normal closing path, which also removes the
        // request. Left in the queue, it would block those behind it and be tried again at each
        // call.
        OnMinigameClosed(2, 2, 0, 0);
        return;
    }
    ClearHover();
}

void cGame::OnMinigameClosed(int grade, int secondGrade, int kindValue, int reward, bool applyResult) {
    if (tasks.minigameRequests.empty()) {
        openMinigame = nullptr;
        return;
    }
    // Copied because the entry is erased below, while its type is still needed for the closing
    // check.
    const cMinigameRequest request = tasks.minigameRequests.front();
    // Without an object, no perfect count, chain value or service result is written, but the
    // request is still removed.
    cObject* object = applyResult ? request.object : nullptr;
    bool accepted = true;
    if (object) {
        // Grade 4 is the top of the 0 to 4 scale; only four of the minigames keep a count of
        // perfect results in the profile.
        if (grade == 4 && gCurrentProfile) {
            sProfile& p = *gCurrentProfile;
            if (request.type == kMiniTea) p.perfectTeaCount += 1;
            if (request.type == kMiniFishtank) p.perfectFishTankCount += 1;
            if (request.type == kMiniBlender) p.perfectBlenderCount += 1;
            if (request.type == kMiniShashlik) p.perfectShashlikCount += 1;
        }
        accepted = object->ReceiveService(grade, kindValue, secondGrade, reward);
        // The wish is read after ReceiveService, so the test sees what the object wishes for once
        // served. For a food wish only the chain's grade is updated, and state and reward keep
        // their earlier values.
        const cGameAction* wish = object->GetWish();
        tasks.chainGrade = grade;
        if (!wish || wish->type != kActionFood) {
            tasks.chainState = kindValue;
            tasks.chainReward = reward;
        }
    }
    tasks.minigameRequests.erase(tasks.minigameRequests.begin());
    openMinigame = nullptr;
    // The flag can turn false only through ReceiveService, so object is not null here.
    if (!accepted) {
        object->ClearWish();
        object->ReactAngry();
    }
    // The money game that ends the level leads on to the level-up dialog, whether or not its
    // request had an object.
    if (request.type == kMiniMoney && levelEndMoney) {
        OpenLevelDialog(DialogId::kLevelUp, 1);
        levelPaused = 1;
    }
}
