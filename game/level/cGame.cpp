// Level screen: construction, the loading-thread preparation, arrivals and destruction.
#include "game/level/cGame.h"

#include <cmath>
#include <cstdio>

#include "game/GameHost.h"
#include "game/LoadingProgress.h"
#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerQueue.h"
#include "game/actors/cEntrance.h"
#include "game/actors/cWaiter.h"
#include "game/effects/cGlowPool.h"
#include "game/effects/cParticleSystem.h"
#include "game/level/LevelGoals.h"
#include "game/level/LevelWords.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/stations/cCook.h"
#include "game/stations/cItem.h"
#include "game/stations/cSimpleItems.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cWorld.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/TextTable.h"

// Takes a level from the current profile to a restaurant with its first customers in it. The
// constructor picks and checks the task, PrepareLevel loads prototypes and queues and makes an
// empty world, LoadEpisodeMap fills that world, and SetupLevel applies the upgrades, finds the
// actors and spawns the opening arrivals; they must run in that order. A failure is kept in
// mLoadError, and the later stages then skip their work. Arrivals go through SpawnCustomers, which
// places one customer or a linked pair.
cGame* gCurrentGame = nullptr;

// The vector is made on the first call and shared by all callers. A level keeps a pointer to one
// element in task, so refilling or resizing the vector while a level exists would leave that
// pointer dangling.
std::vector<cLevelTask>& LevelTasks() {
    static std::vector<cLevelTask> tasks;
    return tasks;
}

namespace {

// Gives the path without an extension, so episode 3 becomes "data\maps\episode3" and callers add
// ".map" or ".obj" themselves.
std::string EpisodeBase(int episode) {
    char base[64];
    std::snprintf(base, sizeof base, "data\\maps\\episode%d", episode);
    return base;
}

// The level's world: its waiter and customers are the level's own classes.
class cLevelWorld : public cWorld {
protected:
    // The casts to cWaiter and cCustomer in this level succeed because these two type codes are
    // built here; other codes keep the base world's classes.
    cObject* NewObject(uint8_t typeCode) override {
        if (typeCode == kObjWaiter) return new cWaiter();
        if (typeCode == kObjCustomer) return new cCustomer();
        return cWorld::NewObject(typeCode);
    }
};

// Whether two customer kinds like a dish of the episode alike; a kind without its prototype
// shares none.
bool SharesFavouriteDish(const cGenericProto* a, const cGenericProto* b, int episode) {
    const auto* kindA = dynamic_cast<const cCustomerProto*>(a);
    const auto* kindB = dynamic_cast<const cCustomerProto*>(b);
    return kindA && kindB && kindA->SharesFavouriteDish(episode, *kindB);
}

void Progress(float fraction) { SetLoadingProgress(fraction); }

}  // namespace

cGame::cGame(const std::string& layoutName) : CBaseMenu(layoutName) {
    particles = std::make_unique<cParticleSystem>();
    particles->Init(500, 10);
    glows = std::make_unique<cGlowPool>(15);
    closedText = GetTextByKey("txtClosed");
    InstallTaskHooks();
    // Set before the profile and task checks, so a level refused below is still the current one
    // until it is destroyed.
    gCurrentGame = this;

    // The profile comes from a file: its episode and level are checked before they pick a task.
    const sProfile* profile = gCurrentProfile;
    // A missing profile yields -1 and so takes the same refusal path as an episode and level that
    // match no task.
    const int index = profile ? LevelTaskIndex(profile->currentEpisode, profile->currentLevel) : -1;
    if (index < 0) {
        mLoadError = "the current profile names no level of the game";
        return;
    }
    episode = profile->currentEpisode;
    levelNumber = profile->currentLevel;
    if (LevelTasks().empty()) LoadLevelTasks(LevelTasks());
    task = &LevelTasks()[size_t(index)];
    levelPaused = inputBlocked = profile->levelStartFlag ? 1 : 0;
    customerKinds = SelectLevelCustomerTypes(*task);
    const std::string problem = CheckLevelTask(*task);
    if (!problem.empty()) {
        mLoadError = LevelTaskPath(episode, levelNumber) + ": " + problem;
        return;
    }
    BuildGoalProgress();
    // Statistics and arrivals are sized by the number of customer kinds, and a kind is known by
    // its position in customerKinds. Reordering that list after this point would mix up the kinds.
    stats.Reset(int(customerKinds.size()));
    levelTimeMs = task->timeMs;
    arrivals.Init(*task, int(customerKinds.size()), gRand);
    startCustomers = task->startNum;
}

cGame::~cGame() {
    glows.reset();
    particles.reset();
    Tutorial().Close();
    // The world goes while gCurrentGame still points here, so an object that reaches for the level
    // during its own destruction finds one. The glow and particle pools are already null by then.
    delete world;
    world = nullptr;
    // A newer level screen may have been constructed before this one is destroyed; its pointer
    // must then stay.
    if (gCurrentGame == this) gCurrentGame = nullptr;
}

// Gives the task queue its links to customers, waiters, the host and the tutorial. The minigame
// hook captures this, which is sound because the queue is a member and ends with the level.
void cGame::InstallTaskHooks() {
    cWaiterTaskQueue::Hooks& h = tasks.hooks;
    h.onChainGrew = [](int length, int kind) { Tutorial().FireEvent(25, length, kind); };
    h.receiveChainResult = [](cObject* object, int grade, int state, int reward) {
        // A chain result for an object that is not a customer is dropped.
        if (cCustomer* customer = dynamic_cast<cCustomer*>(object)) customer->ReceiveDish(grade, state, reward);
    };
    h.isMinigameOpen = [this] { return openMinigame != nullptr; };
    h.forceFinishMinigame = [](cObject*) {
        if (GameHost* host = GetGameHost()) host->ForceFinishMinigame();
    };
    h.cancelWaiterTask = [](cWaiter* w, cObject* object) { w->CancelTask(object); };
    h.isWaiterBusy = [](cWaiter* w) { return w->HasTask(); };
    h.giveWaiterTask = [](cWaiter* w, cObject* object, cGameAction* wish) { w->SetTask(object, wish); };
}

std::string cGame::PrepareLevel() {
    if (!mLoadError.empty()) return mLoadError;
    if (cProtoDatabase* db = GetProtoDatabase()) db->LoadEpisode(episode, false, 0.0f, 0.45f);
    const std::string map = EpisodeBase(episode) + ".map";
    seatQueue = std::make_unique<cCustomerQueue>(0);
    exitQueue = std::make_unique<cCustomerQueue>(1);
    seatQueue->LoadFromIni(map, "seat_queue");
    exitQueue->LoadFromIni(map, "exit_queue");
    // The pointer is overwritten without deleting an earlier world, so this stage runs once per
    // level screen.
    world = new cLevelWorld();
    return {};
}

void cGame::LoadEpisodeMap() {
    if (world && mLoadError.empty()) world->LoadMap(EpisodeBase(episode), 0.45f, 0.5f);
}

std::string cGame::SetupLevel() {
    if (!mLoadError.empty()) return mLoadError;
    if (!world) return mLoadError = "the level's world was not prepared";
    const std::string base = EpisodeBase(episode);
    cUpgradeCatalog& catalogue = UpgradeCatalog(episode);
    if (gCurrentProfile) catalogue.ReadProfileLevels(*gCurrentProfile);
    // The profile's levels are read before they are applied, and all searches below come after, so
    // they see the world with its upgrades.
    catalogue.ApplyToWorld(world);
    // Rounds halves to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5
    // becomes 4.
    restaurantRating = int(std::nearbyintf(catalogue.GetRating()));

    const bool location = gCurrentProfile && gCurrentProfile->GetFirstUpgradeLevel(episode) != 0;
    // Each scale and height belong together: 768 / 0.7314286 is about 1050, whose half is 525,
    // just as 384 is half of 768 at scale 1. Change them as a pair.
    if (location)
        world->SetCamera(Vector2(0.0f, 525.0f), Vector2(1024.0f, 768.0f), 0.7314286f);
    else
        world->SetCamera(Vector2(0.0f, 384.0f), Vector2(1024.0f, 768.0f), 1.0f);

    LoadActions(base);
    CollectSeatObjects();

    // Yields null unless the name exists, is not hidden and has the wanted type code. The
    // dynamic_cast around each call passes that null on.
    const auto visible = [&](const std::string& name, uint8_t type) -> cObject* {
        cObject* o = world->FindObjectByName(name);
        return o && !o->IsHidden() && o->GetTypeCode() == type ? o : nullptr;
    };
    entrance = dynamic_cast<cEntrance*>(visible("entrance0", kObjEntrance));
    if (!entrance) entrance = dynamic_cast<cEntrance*>(visible("entrance1", kObjEntrance));
    // Stops at the first match, so with cook0 hidden and cook1 visible the level uses cook1.
    for (int i = 0; i <= 9 && !cook; ++i) cook = dynamic_cast<cCook*>(visible("cook" + std::to_string(i), kObjCook));
    kitchen = cook ? dynamic_cast<cKitchen*>(cook->GetOwner()) : nullptr;
    for (int i = 0; i <= 3 && !waiter; ++i) {
        cObject* o = world->FindObjectByName("hero" + std::to_string(i));
        if (!o || o->IsHidden()) continue;
        // A "hero" that is not a waiter would be driven as one: refuse the map instead.
        if (o->GetTypeCode() != kObjWaiter || !dynamic_cast<cWaiter*>(o))
            return mLoadError = base + ".obj: \"" + o->GetName() + "\" is not a waiter";
        waiter = static_cast<cWaiter*>(o);
    }
    // Names the first gap alone. The cook is tested before the kitchen because the kitchen is
    // found through him and is null whenever he is.
    const char* missing = !waiter ? "waiter (hero0..hero3)"
                          : !cook ? "cook (cook0..cook9)"
                          : !kitchen ? "kitchen owning the cook"
                          : !entrance ? "entrance (entrance0 or entrance1)"
                                      : nullptr;
    if (missing) return mLoadError = base + ": the map has no visible " + missing;
    // The waiter is drawn and animated from his prototype: one that is missing or of another
    // kind refuses the level instead of leaving an invisible waiter.
    if (!waiter->GetWaiterProto())
        return mLoadError = base + ".obj: the waiter's sub_type \"" + waiter->GetSubType() + "\" names no waiter prototype";
    tasks.waiters.push_back(waiter);

    // Spreads the opening arrivals over fractions from 0 up to but not including 1: four give 0,
    // 0.25, 0.5 and 0.75. With zero the loop never runs, so nothing is divided by zero. Each round
    // may bring a pair, so more than startCustomers people can appear.
    for (int j = 0; j < startCustomers; ++j) SpawnCustomers(float(j) / float(startCustomers));
    Progress(1.0f);
    return {};
}

// The leading :: picks the free function; without it the name would resolve to this member.
void cGame::BuildGoalProgress() { goals = ::BuildGoalProgress(*task); }

// Takes a snapshot of the visible items and tables that have customer slots. The pointers belong
// to the world, and an object hidden or shown later is not noticed until the next call.
void cGame::CollectSeatObjects() {
    seatObjects.clear();
    for (cObject* o : world->GetLayer(kLayerObj)) {
        if (o->IsHidden() || (o->GetTypeCode() != kObjItem && o->GetTypeCode() != kObjTable)) continue;
        cItem* item = dynamic_cast<cItem*>(o);
        if (!item) continue;
        const cItemProto* proto = item->GetItemProto();
        if (proto && proto->GetSlotCount(kSlotCustomer) > 0) seatObjects.push_back(item);
    }
}

int cGame::NextRespawnDelay() { return arrivals.NextRespawnDelay(*task, gRand); }

void cGame::SpawnCustomers(float fraction) {
    const int kindCount = int(customerKinds.size());
    if (kindCount == 0 || !world) return;
    // Drawn once so that both members of a pair get the same value. The order of the draws from
    // gRand matters: moving one changes the arrivals that a given random sequence produces.
    const int mirrored = gRand.Next(2);
    const int kind = arrivals.ChooseKind(*task, kindCount, GoalNeed(kGoalSimCustomer),
                                         [this] {
                                             cGoalProgress* g = PickGoalOfType(kGoalSimCustomer);
                                             return g ? g->goal->index : -1;
                                         },
                                         gRand);
    cCustomer* first = SpawnCustomer(0, fraction, mirrored, kind);
    const int partnerKind = arrivals.ChoosePairKind(*task, kindCount, [this](int a, int b) {
        const cGenericProto* pa = FindProtoByName(customerKinds[size_t(a)]);
        const cGenericProto* pb = FindProtoByName(customerKinds[size_t(b)]);
        return SharesFavouriteDish(pa, pb, episode);
    }, gRand);
    // A negative partner kind means the first customer comes alone.
    if (partnerKind < 0 || !first) return;
    cCustomer* second = SpawnCustomer(1, fraction, mirrored, partnerKind);
    if (!second) return;
    // Linked both ways and only once both exist, so neither is left with a partner that does not
    // know it.
    first->SetPartner(second);
    second->SetPartner(first);
}

// Returns null for an index outside customerKinds. The new customer is not put in the customers
// list here; that happens through AddCustomer.
cCustomer* cGame::SpawnCustomer(int pairSlot, float fraction, int mirrored, int kindIndex) {
    if (!world || kindIndex < 0 || kindIndex >= int(customerKinds.size())) return nullptr;
    cObject* o = world->SpawnObject(kObjCustomer, customerKinds[size_t(kindIndex)], "customer");
    cCustomer* customer = dynamic_cast<cCustomer*>(o);
    if (!customer) return nullptr;
    customer->SetEntry(pairSlot, fraction, mirrored);
    customer->ResolveLinks();
    return customer;
}

void cGame::AddCustomer(cCustomer* customer) { customers.push_back(customer); }

// Erases the first match and returns at once, as the erase invalidates the iterator; an unknown
// customer is ignored. Do not call it from a loop over customers, whose iterators would break too.
void cGame::RemoveCustomer(cCustomer* customer) {
    for (auto it = customers.begin(); it != customers.end(); ++it)
        if (*it == customer) {
            customers.erase(it);
            return;
        }
}
