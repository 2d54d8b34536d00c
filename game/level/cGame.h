#pragma once
// The level screen: one instance per played level. It owns the level's world, the waiter task
// queue, the minigame requests, the goal progress, the level clock, the arrivals, the level
// statistics, the score popups, the level messages and the level's effect pools. While it
// exists gCurrentGame points at it; world objects, dialogs and minigames reach the level
// through that pointer.
// Thread rule: built on the loading thread (constructor, PrepareLevel, LoadEpisodeMap,
// SetupLevel), then main thread only.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/cFlyManager.h"
#include "game/effects/cTextEffect.h"
#include "game/level/cActionTable.h"
#include "game/level/cGoalProgress.h"
#include "game/level/cLevelArrivals.h"
#include "game/level/cLevelMessages.h"
#include "game/level/cLevelStats.h"
#include "game/level/cLevelTask.h"
#include "game/level/cWaiterTaskQueue.h"
#include "graphics/display/ScreenLayerCache.h"
#include "gui/math/Vector2.h"
#include "gui/screens/CBaseMenu.h"

class CBaseDialog;
class MemoryImage;
class cCook;
class cCustomer;
class cCustomerQueue;
class cEntrance;
class cGlowPool;
class cItem;
class cKitchen;
class cObject;
class cParticleSystem;
class cSaveStream;
class cWaiter;
class cWorld;
struct sProfile;

inline constexpr const char* kGameLayoutName = "mnGame";

// A floating text or icon over a world position.
struct cScorePopup {
    Vector2 position;
    std::unique_ptr<cTextEffect> text = std::make_unique<cTextEffect>();
};

class cGame : public CBaseMenu, public cFlyManager {
public:
    explicit cGame(const std::string& layoutName = kGameLayoutName);
    ~cGame() override;

    // Loading thread: "" on success, else what keeps the level from being played.
    std::string PrepareLevel();
    void LoadEpisodeMap();
    std::string SetupLevel();
    // Set when construction already found the level unplayable (bad profile or task).
    const std::string& GetLoadError() const { return mLoadError; }

    // Widget slots.
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(char16_t character) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override { MouseMove(x, y); }
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void OnClick(std::string objectName) override;

    // Arrivals.
    void SpawnCustomers(float fraction);
    cCustomer* SpawnCustomer(int pairSlot, float fraction, int mirrored, int kindIndex);
    int NextRespawnDelay();
    void CollectSeatObjects();
    void BuildGoalProgress();
    void AddCustomer(cCustomer* customer);
    void RemoveCustomer(cCustomer* customer);

    // The level step.
    void UpdateRespawn();
    void UpdateGoals();
    void UpdateMessages();
    void QueueMessage(int kind, int argument = 0) { messages.Queue(kind, argument); }
    bool AllGoalsSettled() const;
    void ClearHover();
    void CheckHoverAlive();
    void BurstAtGoal(int x, int y);
    // Called once by the result dialog when it closes.
    void ApplyLevelResult();

    // Input and waiter tasks.
    void UpdateHover(int32_t x, int32_t y);
    void OnObjectReached(cObject* object);
    bool QueueWaiterTask(cObject* object) { return tasks.QueueWaiterTask(object); }
    void RemoveWaiterTask(cObject* object, int reason, bool finish) { tasks.RemoveWaiterTask(object, reason, finish); }
    void AssignWaiterTasks() { tasks.AssignWaiterTasks(); }
    cWaiter* PickFreeWaiter(cGameAction* wish) { return tasks.PickFreeWaiter(wish); }
    void OpenMinigame();
    // The minigame base reports its closed dialog: grades of its first and second customer,
    // its kind value and its reward. A dialog ended from outside (its customer left) passes
    // applyResult false: the result then goes to no object.
    void OnMinigameClosed(int grade, int secondGrade, int kindValue, int reward, bool applyResult = true);

    // Scoring.
    void AddScore(int gain, cObject* object);
    void AwardWish(cObject* object, cGameAction* wish);
    void PopupScore(const Vector2& position, const std::u16string& text);
    void PopupHeart(const Vector2& position, const std::u16string& text);
    void PopupHeartBack(const Vector2& position, const std::u16string& text);
    void PopupReactionHappy(const Vector2& position);
    void PopupReactionGood(const Vector2& position);
    void PopupReactionNeutral(const Vector2& position);
    void PopupReactionBad(const Vector2& position);
    cFlyObject* LaunchGoalFly(const Vector2& from, int toX, int toY, MemoryImage* image, float scale, int goalIndex);
    void OnFlyArrived(cFlyObject& fly) override;
    void CountLostCustomer() { stats.lostCustomers += 1; }
    void CountBadReaction() { stats.badReactions += 1; }
    void CountTopMoodCustomer() { stats.topMoodCustomers += 1; }

    // Goal events.
    void OnCustomerServed(int kind, int grade, int happy, const Vector2& position);
    void OnCombo(int length, int grade, int happy, const Vector2& position);
    void OnDishServed(int dish, int grade, int happy, const Vector2& position);
    void OnOrderServed(int wishKind, int grade, int happy, const Vector2& position);
    void OnGroupServed(int gradeA, int gradeB, int happyA, int happyB, const Vector2& position);
    void OnDance(int happy, const Vector2& position);
    int GoalNeed(int type) const;
    cGoalProgress* PickGoalOfType(int type);
    int OrderGoalNeed(int low, int high) const;
    cGameAction* PickOrderGoalAction(int low, int high);

    // Actions and world services.
    void LoadActions(const std::string& baseName);
    cGameAction* FindActionByName(const std::string& name) const { return actions.FindActionByName(name); }
    cGameAction* FindActionByKind(int kind) const { return actions.FindActionByKind(kind); }
    cGameAction* ChooseWishAction(cGameAction* excluded, cObject* partner, bool pair, int low, int high);
    cGameAction* ChooseWishActionIn(cGameAction* excluded, cObject* partner, bool pair, int level) {
        return ChooseWishAction(excluded, partner, pair, level, level);
    }
    cItem* FindFreeTable(cObject* customer, cObject* partner);
    cItem* FindFreeItemSeat(cObject* customer, cObject* partner);
    bool IsSeatQueueFree() const;
    bool NoTableOccupied() const;
    void StartDance();
    void SetObjectSoundsActive(bool on);
    static bool IsLevelActive();
    static bool IsTutorialStepDone(const sProfile* profile, int step);

    // Drawing.
    void DrawHud(Graphics* g);
    void DrawScore(Graphics* g);
    void DrawCombo(Graphics* g, int kind, int length, int grade, int reward);

    // State read by dialogs, minigames and tests.
    int levelPaused = 0;
    int minigameTutorialHold = 0;
    int inputBlocked = 0;
    int showStartDialog = 1;
    int levelScore = 0;
    cWorld* world = nullptr;
    bool firstTick = true;
    cWaiter* waiter = nullptr;
    cObject* hoveredObject = nullptr;
    cEntrance* entrance = nullptr;
    cCook* cook = nullptr;
    cKitchen* kitchen = nullptr;
    int elapsedMs = 0;
    int levelTimeMs = 0;
    cLevelArrivals arrivals;
    int mouseX = 0, mouseY = 0;
    int seatingCustomers = 0;
    CBaseDialog* openMinigame = nullptr;
    bool levelClosed = false;
    std::u16string closedText;
    cActionTable actions;
    cWaiterTaskQueue tasks;
    std::unique_ptr<cCustomerQueue> seatQueue, exitQueue;
    std::vector<cCustomer*> customers;
    bool firstUpdatePending = true;
    std::list<cScorePopup> popups;
    std::vector<cItem*> seatObjects;
    int danceStarts = 0;
    std::vector<std::string> customerKinds;
    int restaurantRating = 0;
    int startCustomers = 0;
    bool levelHalted = true;
    int goalLevel = 0;
    cLevelStats stats;
    cLevelTask* task = nullptr;
    std::vector<cGoalProgress> goals;
    cTextEffect messageTexts[3];
    cLevelMessageQueue messages;
    bool clickedThisTick = false;
    std::unique_ptr<cParticleSystem> particles;
    std::unique_ptr<cGlowPool> glows;
    // The cleared screen with the floor on it: the same pixels every frame while nothing on the
    // floor changes, so they are kept and copied in.
    ScreenLayerCache floorLayer;
    bool clockHover = false;
    bool clockPressed = false;
    int cycleMs = 0;
    bool levelEndMoney = false;
    bool soundsStopped = false;
    bool levelOverQueued = false;
    int episode = 0;
    int levelNumber = 0;

private:
    void ShowMessage(const cLevelMessage& message);
    // False when the shell has no such dialog.
    bool OpenLevelDialog(int dialogId, int value);
    void AddPopup(const Vector2& position, MemoryImage* image, const std::u16string* text);
    void LaunchGoalFlies(const std::vector<int>& hits, const Vector2& from, MemoryImage* image, float scale);
    void InstallTaskHooks();
    Vector2 WorldToScreen(const Vector2& position) const;
    bool MessageTextsFinished() const;

    std::string mLoadError;
};

// The current level screen, or null.
extern cGame* gCurrentGame;

// The forty level tasks, read at start-up (LoadLevelTasks); empty before.
std::vector<cLevelTask>& LevelTasks();

// Save stream helpers of the level's objects: a tag is written as a string and read back
// without comparing; an action as its kind byte and its name, or the byte 26 for none.
void WriteSaveTag(cSaveStream& stream, const std::string& tag);
void ReadSaveTag(cSaveStream& stream, const std::string& tag);
void WriteActionRef(cSaveStream& stream, const cGameAction* action);
cGameAction* ReadActionRef(cSaveStream& stream, const cActionTable& actions);
