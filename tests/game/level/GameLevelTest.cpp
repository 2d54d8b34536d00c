// The level screen without a world: setup from a task, goal levels and messages, both level
// ends, scoring and chains, minigame results, code words.
#include <gtest/gtest.h>

#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/world/cObject.h"
#include "game/world/cWorld.h"
#include "game/save/cSaveStream.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "tests/game/actors/CustomerTestSupport.h"
#include "tests/game/level/FakeLevelHost.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/support/FakeGuiServices.h"

using level_test::FakeLevelHost;
using level_test::FakeLevelObject;

namespace {

// timeMs is the goal's own time limit. The tests leave it at 0 for goals that must not fail on a
// limit while the level runs.
cTaskGoal Goal(int type, int count, int timeMs = 0) {
    cTaskGoal g;
    g.type = type;
    g.count = count;
    g.timeMs = timeMs;
    return g;
}

// Puts a profile at episode 1, level 2 and gives that level a small task. A game reads both while
// it is constructed, so a test changes the profile or the task before it calls Make. Games are
// locals of the test body and are gone before TearDown clears the profile pointer and the tasks.
class GameLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameRandom();
        // A fixed seed makes the random draws repeat from run to run, so tests that count ticks
        // stay stable.
        gRand.Seed(1234);
        profile.currentEpisode = 1;
        profile.currentLevel = 2;
        gCurrentProfile = &profile;
        LevelTasks().assign(kLevelTaskCount, cLevelTask());
        // Slot 12 is what episode 1, level 2 plays; the load error for it names "task-1-02". The
        // other slots keep default tasks.
        cLevelTask& t = LevelTasks()[12];
        t.timeMs = 60000;
        t.kinds[0] = "cat";
        // Not accepted as a customer kind: SetUpFromTheTask expects only cat and dog to remain.
        t.kinds[1] = "owl";
        t.kinds[2] = "dog";
        t.startNum = 2;
        t.respawnBase = 1000;
        t.queueLimit = 2;
        t.rapidBase = 1;
        t.cap0 = 1000;
        t.cap1 = 2000;
        t.goals = {Goal(kGoalCustomer, 1), Goal(kGoalScore, 50)};
    }
    void TearDown() override {
        gCurrentProfile = nullptr;
        LevelTasks().clear();
    }

    std::unique_ptr<cGame> Make() {
        auto game = std::make_unique<cGame>("noSuchLayout");
        // Clears the flag that marks the first update as still to come. LoadingHoldsTheFirstUpdate
        // builds its game without this helper, so that the flag is still set there.
        game->firstUpdatePending = false;
        return game;
    }
    // Runs ticks until the current message is done (its texts finish on their own).
    static void RunTicks(cGame& game, int ticks) {
        // The count is fixed, whatever the messages do. An update of a running level adds 10 ms,
        // so 100 ticks are one second; updates of a paused level count as ticks too but add no
        // time.
        for (int i = 0; i < ticks; ++i) game.Update();
    }

    // These members exist before SetUp runs and outlive the test body, so the fake host is
    // installed for the whole life of a game made in a test.
    FakeGuiServices services;
    FakeLevelHost host;
    sProfile profile;
};

}  // namespace

TEST_F(GameLevelTest, SetUpFromTheTask) {
    // With this flag set the level begins paused and with input blocked, waiting for its start
    // dialog.
    profile.levelStartFlag = 1;
    auto game = Make();
    EXPECT_EQ(game->GetLoadError(), "");
    EXPECT_EQ(gCurrentGame, game.get());
    EXPECT_EQ(game->customerKinds, (std::vector<std::string>{"cat", "dog"}));
    EXPECT_EQ(game->levelTimeMs, 60000);
    EXPECT_EQ(game->startCustomers, 2);
    ASSERT_EQ(game->goals.size(), 2u);
    EXPECT_EQ(game->goals[0].x, 602);
    EXPECT_EQ(game->goals[1].x, 767);
    // One counter for each accepted kind, hence two and not three.
    EXPECT_EQ(game->stats.servedPerKind.size(), 2u);
    EXPECT_EQ(game->inputBlocked, 1);
    EXPECT_EQ(game->levelPaused, 1);
    EXPECT_EQ(game->arrivals.respawnTimerMs, 1000);
    game.reset();
    EXPECT_EQ(gCurrentGame, nullptr);
}

TEST_F(GameLevelTest, UnplayableProfilesAndTasksAreRefused) {
    profile.currentEpisode = 7;
    EXPECT_NE(Make()->GetLoadError(), "");
    profile.currentEpisode = 1;
    profile.currentLevel = -1;
    EXPECT_NE(Make()->GetLoadError(), "");
    profile.currentLevel = 2;
    // Kind names are case-sensitive. With "Cat" in both slots and the owl not accepted either, no
    // usable kind is left and the task is refused.
    LevelTasks()[12].kinds[0] = LevelTasks()[12].kinds[2] = "Cat";
    auto game = Make();
    EXPECT_NE(game->GetLoadError().find("task-1-02"), std::string::npos);
    // A refused game still exists as an object, so the later steps must cope with it: preparing
    // reports the error again and creates no world.
    EXPECT_NE(game->PrepareLevel(), "");
    EXPECT_EQ(game->world, nullptr);
    game->Update();  // never runs
    EXPECT_EQ(game->elapsedMs, 0);
}

TEST_F(GameLevelTest, StartDialogOnTheFirstUpdate) {
    profile.levelStartFlag = 1;
    auto game = Make();
    game->Update();
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelGoal}));
    EXPECT_EQ(game->elapsedMs, 0);  // held until the dialog lets it go
    // Does by hand what the dialog would do on closing, since the fake host only records the
    // request. Without it the level would stay held.
    game->levelPaused = game->inputBlocked = 0;
    game->Update();
    EXPECT_EQ(game->elapsedMs, 10);
    EXPECT_EQ(host.DialogIds().size(), 1u);
}

TEST_F(GameLevelTest, WithoutDialogsTheLevelDoesNotStayPaused) {
    profile.levelStartFlag = 1;
    // OpenDialog still records the request but answers false, so the level has to take back its
    // own pause; no dialog exists that could end it.
    host.dialogsAvailable = false;
    auto game = Make();
    game->Update();
    EXPECT_EQ(game->elapsedMs, 10);  // runs in the very update that found no start dialog
    game->OnClick("btnGoal");
    EXPECT_EQ(game->levelPaused, 0);
    game->tasks.longestChain = 3;  // a trophy message, but no trophy dialog
    for (int i = 0; i < 400; ++i) game->Update();
    EXPECT_EQ(game->levelPaused, 0);
    EXPECT_GT(game->elapsedMs, 3000);
}

TEST_F(GameLevelTest, LoadingHoldsTheFirstUpdate) {
    // Made directly instead of through Make, which would clear the pending first update this test
    // is about.
    auto game = std::make_unique<cGame>("noSuchLayout");
    host.loading = true;
    game->Update();
    EXPECT_EQ(game->elapsedMs, 0);
    host.loading = false;
    game->Update();
    EXPECT_EQ(game->elapsedMs, 10);
}

TEST_F(GameLevelTest, TwoGoalsReachTheMasterThenExpertLevel) {
    auto game = Make();
    // Serving a customer counts, but the goal is done only when its item has flown in.
    game->OnCustomerServed(0, 2, 0, Vector2(0, 300));
    // The count rises at once, while goalLevel follows only after the item's flight, tracked by
    // goals[0].shown.
    EXPECT_EQ(game->goals[0].count, 1);
    game->Update();
    EXPECT_EQ(game->goalLevel, 0);
    // The bound of 500 ticks ends the loop even if the item never arrives; the next check then
    // fails instead of the test hanging.
    for (int i = 0; i < 500 && game->goals[0].shown == 0; ++i) game->Update();
    EXPECT_EQ(game->goalLevel, 2);  // the first of two goals gives the master message
    EXPECT_TRUE(game->messages.HasCurrent());
    EXPECT_EQ(game->messages.Current().kind, kMsgMaster);
    RunTicks(*game, 600);
    EXPECT_FALSE(game->messages.HasCurrent());

    // 60 points pass the goal of 50. Unlike the customer goal this one has no flight to wait for,
    // so the very next update raises goalLevel to 3 and halts the level.
    game->AddScore(60, nullptr);
    game->Update();
    EXPECT_EQ(game->goalLevel, 3);
    EXPECT_TRUE(game->levelHalted);
    EXPECT_EQ(game->messages.Current().kind, kMsgExpert);
    // No money minigame in this level's actions: the result dialog follows the message.
    RunTicks(*game, 800);
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelUp}));
    EXPECT_EQ(host.dialogs[0].value, 1);
    EXPECT_EQ(game->levelPaused, 1);
    EXPECT_TRUE(game->levelClosed);

    // Stores the result under the level just played and moves the profile on to level 3. The
    // rating is one above goalLevel in both results tested here: 3 gives 4, and the lost level's 0
    // gives 1.
    game->ApplyLevelResult();
    EXPECT_EQ(profile.currentLevel, 3);
    EXPECT_EQ(profile.GetLevelScore(1, 2), 60);
    EXPECT_EQ(profile.GetLevelRating(1, 2), 4);
}

TEST_F(GameLevelTest, WonLevelClosesWithTheMoneyMinigame) {
    auto game = Make();
    cGameAction money;
    money.name = "bill_money";
    money.type = kActionCharge;
    money.kind = kWishBill;
    money.mini = kMiniMoney;
    game->actions.Add(money);
    // Add alone is not enough here: the special actions are looked up again so that the bill with
    // the money minigame is found when the level closes.
    game->actions.UpdateSpecials();
    // Marks the customer goal's item as arrived, so that only the score goal remains. The 50
    // points added next meet it exactly, which is enough.
    game->goals[0].shown = 1;
    game->AddScore(50, nullptr);
    RunTicks(*game, 800);
    ASSERT_EQ(host.minigames.size(), 1u);
    EXPECT_EQ(host.minigames[0].type, kMiniMoney);
    EXPECT_EQ(host.minigames[0].dialogId, 118);
    EXPECT_EQ(host.minigames[0].first, nullptr);
    EXPECT_TRUE(host.dialogs.empty());
    // The result dialog opens only now, after the minigame has closed.
    game->OnMinigameClosed(3, 2, 0, 0);
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelUp}));
    EXPECT_EQ(host.dialogs[0].value, 1);
}

TEST_F(GameLevelTest, FailedGoalAndTimeOver) {
    // The first goal allows 100 ms for five customers and so must fail. The second asks for no bad
    // reaction, which can be settled only when the level's time is over.
    LevelTasks()[12].goals = {Goal(kGoalCustomer, 5, 100), Goal(kGoalNotLoose, 0)};
    LevelTasks()[12].timeMs = 1000;
    auto game = Make();
    // Ten ticks reach exactly 100 ms, and the goal already counts as failed at its limit.
    RunTicks(*game, 10);
    EXPECT_EQ(game->goals[0].status, kGoalFailed);
    EXPECT_EQ(game->messages.Current().kind, kMsgLoose);
    // Arrivals go on while the time is not over.
    RunTicks(*game, 90);
    EXPECT_EQ(game->elapsedMs, 1000);
    EXPECT_EQ(game->goals[1].status, kGoalRunning);
    // After 10 + 90 ticks the clock stands at exactly 1000 ms with the level still open; it takes
    // one more update to close it and settle the second goal.
    game->Update();
    EXPECT_TRUE(game->levelClosed);
    EXPECT_EQ(game->goals[1].status, kGoalDone);  // time over with no bad reaction
    // The player clicks: the result opens before the texts finish.
    for (int i = 0; i < 700 && host.dialogs.empty(); ++i) {
        // The click is sent only while the closing message is current, so it cannot cut short the
        // earlier message about the failed goal.
        if (game->messages.HasCurrent() && game->messages.Current().kind == kMsgComplete) {
            game->MouseUp(10, 10, 1);
        }
        game->Update();
    }
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelUp}));
    EXPECT_EQ(host.dialogs[0].value, 0);
    EXPECT_EQ(game->goalLevel, 0);
    game->ApplyLevelResult();
    EXPECT_EQ(profile.currentLevel, 2);  // no goal level: the level is played again
    EXPECT_EQ(profile.GetLevelRating(1, 2), 1);
}

TEST_F(GameLevelTest, ScoreIsDampedByTheTaskCaps) {
    auto game = Make();
    // Halfway between the caps 1000 and 2000 only 29 of 100 points are credited. The 1500 is
    // assigned directly and bypasses the statistics, so scoreTotal holds just the 29.
    game->levelScore = 1500;
    game->AddScore(100, nullptr);
    EXPECT_EQ(game->levelScore, 1529);
    EXPECT_EQ(game->stats.scoreTotal, 29);
}

TEST_F(GameLevelTest, AwardedChainsScoreAndPopUp) {
    auto game = Make();
    cGameAction book;
    book.kind = 2;
    book.score = 10;
    std::vector<std::unique_ptr<FakeLevelObject>> objects;
    // Five wishes of one kind queued in a row form a chain with steps 1 to 5. The last object
    // therefore has step 5, and its bonus grows with the root of 5 - 1.
    for (int i = 0; i < 5; ++i) {
        objects.push_back(std::make_unique<FakeLevelObject>(kObjCustomer, &book));
        ASSERT_TRUE(game->QueueWaiterTask(objects.back().get()));
    }
    game->AwardWish(objects[4].get(), &book);
    EXPECT_EQ(game->levelScore, 30);  // 10 + round(sqrt(4) x 10)
    EXPECT_EQ(game->stats.comboHistogram[5], 1);
    ASSERT_EQ(game->popups.size(), 1u);
    // The first object has chain step 1, so the root of 0 adds no bonus and only the 10 base
    // points arrive: 30 + 10 = 40.
    game->AwardWish(objects[0].get(), &book);
    EXPECT_EQ(game->levelScore, 40);
    EXPECT_EQ(game->popups.size(), 2u);
    cGameAction free = book;
    free.score = 0;
    FakeLevelObject other(kObjCustomer, &free);
    game->tasks.chainKind = 26;
    game->QueueWaiterTask(&other);
    game->AwardWish(&other, &free);
    EXPECT_EQ(game->popups.size(), 2u);  // nothing earned: no popup
    FakeLevelObject unknown(kObjCustomer, &book);
    game->AwardWish(&unknown, &book);  // no task: nothing
    EXPECT_EQ(game->levelScore, 40);
}

TEST_F(GameLevelTest, MinigameResultsReachTheObject) {
    auto game = Make();
    cGameAction tea;
    tea.kind = 4;
    tea.mini = kMiniTea;
    FakeLevelObject a(kObjCustomer, &tea);
    ASSERT_TRUE(game->QueueWaiterTask(&a));
    game->OpenMinigame();
    ASSERT_EQ(host.minigames.size(), 1u);
    EXPECT_EQ(host.minigames[0].layoutName, "dlgTea");
    EXPECT_EQ(host.minigames[0].first, nullptr);  // not a cCustomer: no customer passed
    // The four values differ so that a mix-up shows: the second and third arguments reach
    // ReceiveService in swapped order.
    game->OnMinigameClosed(4, 1, 7, 9);
    EXPECT_EQ(a.service, (std::vector<int>{4, 7, 1, 9}));  // grade, kind value, second grade, reward
    EXPECT_EQ(profile.perfectTeaCount, 1);
    EXPECT_EQ(game->tasks.chainGrade, 4);
    EXPECT_EQ(game->tasks.chainState, 7);
    EXPECT_EQ(game->tasks.chainReward, 9);
    EXPECT_EQ(game->openMinigame, nullptr);

    FakeLevelObject b(kObjCustomer, &tea);
    // The object now turns the service down. The level must answer by clearing the wish and
    // letting the object react angrily, once each.
    b.accept = false;
    game->tasks.chainKind = 26;
    game->QueueWaiterTask(&b);
    game->OpenMinigame();
    game->OnMinigameClosed(0, 0, 0, 0);
    EXPECT_EQ(b.cleared, 1);
    EXPECT_EQ(b.angry, 1);

    // A request whose object died is answered as without a customer.
    FakeLevelObject c(kObjCustomer, &tea);
    game->tasks.chainKind = 26;
    game->QueueWaiterTask(&c);
    // Kill only marks the object as dead; the task list drops its pointer in ForgetDeadObjects.
    // That must happen before the minigame opens, or the result would go to the dead object. Grade
    // 4 then does not raise the perfect tea count either.
    c.Kill();
    game->tasks.ForgetDeadObjects();
    game->OpenMinigame();
    game->OnMinigameClosed(4, 4, 0, 0);
    EXPECT_TRUE(c.service.empty());
    EXPECT_EQ(profile.perfectTeaCount, 1);
}

TEST_F(GameLevelTest, MinigamesWaitForMessages) {
    auto game = Make();
    cGameAction tea;
    tea.kind = 4;
    tea.mini = kMiniTea;
    FakeLevelObject a(kObjCustomer, &tea);
    // QueueMessage only lines the message up; UpdateMessages makes it the current one, which holds
    // the minigame back.
    game->QueueMessage(kMsgMain);
    game->UpdateMessages();
    game->QueueWaiterTask(&a);
    game->OpenMinigame();
    EXPECT_TRUE(host.minigames.empty());
    // The request is kept, not lost: the minigame opens by itself during these ticks, with no
    // second call to OpenMinigame.
    RunTicks(*game, 600);
    EXPECT_EQ(host.minigames.size(), 1u);
}

TEST_F(GameLevelTest, CodeWordsCompleteGoals) {
    auto game = Make();
    // The leading x shows that only the end of the typed text has to match. The digit counts goals
    // from zero, so 1 completes goals[1]. No update runs in this test: the words act directly from
    // KeyChar.
    for (char16_t c : std::u16string(u"xvreb1")) game->KeyChar(c);
    EXPECT_EQ(game->goals[1].status, kGoalDone);
    EXPECT_EQ(game->goals[0].status, kGoalRunning);
    for (char16_t c : std::u16string(u"vreb2")) game->KeyChar(c);  // no third goal
    for (char16_t c : std::u16string(u"quomfix")) game->KeyChar(c);
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kLevelUp}));
}

TEST_F(GameLevelTest, ButtonsPauseTheLevel) {
    auto game = Make();
    game->OnClick("btnMenu");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].dialogId, DialogId::kGameMenu);
    EXPECT_EQ(host.dialogs[0].removeSlot, SCREEN_GAME);
    EXPECT_TRUE(host.dialogs[0].fromLevel);
    EXPECT_EQ(game->levelPaused, 1);
    EXPECT_TRUE(game->soundsStopped);
    // Releases the pause by hand, as no real menu exists to do it, so that the clock can react to
    // the mouse again.
    game->levelPaused = 0;
    game->MouseMove(600, 700);
    EXPECT_TRUE(game->clockHover);
    game->MouseDown(600, 700, 1);
    game->MouseUp(600, 700, 1);
    EXPECT_EQ(host.DialogIds(), (std::vector<int>{DialogId::kGameMenu, DialogId::kGoals}));
}

TEST_F(GameLevelTest, TrophiesOnceEach) {
    auto game = Make();
    game->tasks.longestChain = 5;
    game->Update();
    game->Update();
    std::vector<int> shown;
    // Waits for a third dialog that must not come. Since only two are expected, the loop runs
    // through its 1000 ticks and would catch a trophy shown twice.
    for (int i = 0; i < 1000 && shown.size() < 3; ++i) {
        game->Update();
        if (host.dialogs.size() > shown.size()) {
            shown.push_back(host.dialogs.back().value);
            game->levelPaused = 0;
            // The dialog's value is also the profile flag of the trophy. Setting it marks the
            // trophy as owned, and ending the pause lets the next message run.
            profile.SetFlag(host.dialogs.back().value, 1);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{8, 5}));
}

namespace {

// Counts the pending list as well as the layer, so that a customer spawned but not yet moved into
// the layer is included.
int Customers(const cWorld& world) {
    int n = 0;
    for (const cObject* o : world.GetLayer(kLayerObj)) n += o->GetTypeCode() == kObjCustomer ? 1 : 0;
    for (const cObject* o : world.GetPending()) n += o->GetTypeCode() == kObjCustomer ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(GameLevelTest, ArrivalsOverTime) {
    cLevelTask& t = LevelTasks()[12];
    t.timeMs = 60000;
    t.respawnBase = 1000;
    // No variation in the delay and no pairs: exactly one customer arrives at a time, at intervals
    // the test can count in ticks.
    t.respawnDelta = 0;
    t.pairPercent = 0;
    // A goal that cannot be reached here, so the level does not end early and stop the arrivals.
    t.goals = {Goal(kGoalCustomer, 99)};
    // The arriving customers find their kinds and a door (this level has no map).
    customer_test::TestCustomerProto kind;
    customer_test::TestEntrance door;
    customer_test::FakeHost arrivalsHost;
    arrivalsHost.protos = {{"cat", &kind}, {"dog", &kind}};
    arrivalsHost.entrance = &door;
    // A failed ASSERT leaves the test body early, and the guard still removes the host. It is
    // declared after arrivalsHost and before the game, so the game goes first, then the
    // registration, then the host itself.
    struct HostGuard {
        explicit HostGuard(cCustomerHost* h) { SetCustomerHost(h); }
        ~HostGuard() { SetCustomerHost(nullptr); }
    } guard(&arrivalsHost);
    auto game = Make();
    ASSERT_EQ(game->PrepareLevel(), "");
    ASSERT_NE(game->world, nullptr);
    game->SpawnCustomers(0.0f);
    game->SpawnCustomers(0.5f);
    EXPECT_EQ(Customers(*game->world), 2);
    // The first arrival after 1000 ms, then one every 1010 ms (the delay and the tick that
    // spawns); the seat queue is empty, so arrivals never pause.
    RunTicks(*game, 100);
    EXPECT_EQ(Customers(*game->world), 2);
    RunTicks(*game, 1);
    EXPECT_EQ(Customers(*game->world), 3);
    RunTicks(*game, 101);
    EXPECT_EQ(Customers(*game->world), 4);
    // The kinds alternate (rapid_base 1) and never leave the level's kinds.
    std::vector<std::string> kinds;
    for (const cObject* o : game->world->GetLayer(kLayerObj))
        if (o->GetTypeCode() == kObjCustomer) kinds.push_back(o->GetSubType());
    for (size_t i = 1; i < kinds.size(); ++i) {
        EXPECT_NE(kinds[i], kinds[i - 1]);
        EXPECT_TRUE(kinds[i] == "cat" || kinds[i] == "dog") << kinds[i];
    }
    // After the level's time no one comes.
    game->elapsedMs = game->levelTimeMs + 10;
    const int before = Customers(*game->world);
    // 300 ticks are 3000 ms, enough for at least two more arrivals at one every 1010 ms if they
    // had not stopped.
    RunTicks(*game, 300);
    EXPECT_EQ(Customers(*game->world), before);
    // No map: no waiter, so the level refuses to start, naming what is missing, and stops.
    EXPECT_NE(game->SetupLevel().find("waiter"), std::string::npos);
    const int elapsed = game->elapsedMs;
    // The clock must stand still after the refused setup, although this game ran normally before
    // it.
    game->Update();
    EXPECT_EQ(game->elapsedMs, elapsed);
}

TEST_F(GameLevelTest, ActionReferencesInSaveStreams) {
    auto game = Make();
    cGameAction a;
    a.name = "tea";
    a.kind = 4;
    cGameAction b = a;
    // Same kind, different name: a reference that stored only the kind could not tell the two
    // actions apart when read back.
    b.name = "tea_again";
    game->actions.Add(a);
    cGameAction* second = &game->actions.Add(b);
    cSaveStream out;
    // Writing starts without a buffer; the stream provides its own storage, which is copied out
    // below through Data and Position.
    out.Attach(nullptr, 0, true);
    WriteSaveTag(out, "level_beg");
    WriteActionRef(out, second);
    WriteActionRef(out, nullptr);
    cSaveStream in;
    // The reading stream works on this copy, so the vector has to live as long as the reading goes
    // on.
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position());
    in.Attach(bytes.data(), int32_t(bytes.size()), false);
    ReadSaveTag(in, "anything");  // read, not compared
    EXPECT_EQ(ReadActionRef(in, game->actions), second);
    EXPECT_EQ(ReadActionRef(in, game->actions), nullptr);
    EXPECT_FALSE(in.Failed());
}

namespace {

// A world whose customers and tables are recording objects.
class ClickWorld : public cWorld {
protected:
    // SpawnObject gets its objects from here, which is why the test may cast its result to
    // FakeLevelObject. The wish starts as null and is set after spawning.
    cObject* NewObject(uint8_t typeCode) override { return new FakeLevelObject(typeCode, nullptr); }
};

}  // namespace

TEST_F(GameLevelTest, ClicksQueueAndCancelWaiterTasks) {
    auto game = Make();
    game->world = new ClickWorld();
    // With the camera at (0, 384), a 1024 x 768 view and scale 1, screen x is world x + 512 and y
    // is unchanged: the object at (-400, 300) appears at (112, 300).
    game->world->SetCamera(Vector2(0.0f, 384.0f), Vector2(1024.0f, 768.0f), 1.0f);
    cGameAction book;
    book.kind = 2;
    std::vector<FakeLevelObject*> objects;
    // Ten customers and one base object stand 80 units apart. Each is hit within 20 units of its
    // position, so no click can touch two of them.
    for (int i = 0; i < 11; ++i) {
        auto* o = static_cast<FakeLevelObject*>(
            game->world->SpawnObject(i == 10 ? kObjBase : kObjCustomer, "", "c" + std::to_string(i)));
        o->mWish = &book;
        o->SetPosition(Vector2(-400.0f + 80.0f * float(i), 300.0f));
        objects.push_back(o);
    }
    const auto click = [&](int i) {
        const int x = 512 - 400 + 80 * i, y = 300;
        // The move comes first because it sets hoveredObject and the highlight for the object
        // under the mouse.
        game->MouseMove(x, y);
        game->MouseDown(x, y, 1);
        game->MouseUp(x, y, 1);
    };
    click(0);
    EXPECT_EQ(game->hoveredObject, objects[0]);
    EXPECT_TRUE(objects[0]->HasFlag(kFlagHighlight));
    // Clicks the second to the tenth customer. Nine tasks fit in the queue, so objects[8] gets the
    // last place and objects[9] gets none.
    for (int i = 1; i < 10; ++i) click(i);
    EXPECT_EQ(game->tasks.taskCount, 9);  // the tenth click is refused
    EXPECT_TRUE(objects[9]->queued.empty());
    EXPECT_FALSE(objects[0]->HasFlag(kFlagHighlight));
    click(10);  // not a customer, table or station: nothing
    EXPECT_TRUE(objects[10]->queued.empty());
    // A second click on a queued customer cancels its task; the later ones move up.
    click(1);
    EXPECT_EQ(objects[1]->cancelled, 1);
    EXPECT_EQ(game->tasks.taskCount, 8);
    // Places count from 1: objects[2] moves from place 3 to 2 and objects[8] from 9 to 8, leaving
    // the ninth place free for the next click.
    EXPECT_EQ(objects[2]->queueIndex, 2);
    EXPECT_EQ(objects[8]->queueIndex, 8);
    click(9);
    EXPECT_EQ(objects[9]->queued, (std::vector<std::pair<int, bool>>{{9, false}}));
    // Steps 1 to 9 were given out before the cancel. The cancelled step is not reused, so the new
    // task has queue place 9 but chain step 10.
    EXPECT_EQ(game->tasks.taskQueue.back()->chainStep, 10);  // the chain of book wishes goes on
}
