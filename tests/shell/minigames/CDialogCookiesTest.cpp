// The cookies board played by mouse: the wanted shapes, cutting and stacking, mistakes and
// the pause after them, the grades and tips, forced ends and the board's data limits.
#include <set>

#include "game/proto/cCookiesProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogCookies.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/minigames/BoardFixture.h"

using namespace minigame_test;

namespace {

struct CookiesTest : BoardTest {
    CDialogCookies* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogCookies("dlgCookies", kCookiesId, first, second, nullptr));
    }
    static const cCookieCutter& Cutter(const CDialogCookies& d, int32_t shape) { return d.GetCutters()[size_t(shape)]; }
    static void ClickShape(CDialogCookies& d, int32_t shape) {
        const cCookieCutter& c = Cutter(d, shape);
        Click(d, int32_t(c.x), int32_t(c.y));
    }
    static int32_t UnwantedShape(const CDialogCookies& d, int32_t skip = 0) {
        for (int32_t s = 0; s < 5; ++s)
            if (!d.IsWanted(s) && skip-- == 0) return s;
        return -1;
    }
    static bool Playable() {
        const auto* proto = dynamic_cast<cCookiesProto*>(FindProtoByName("mini_cookies"));
        return proto != nullptr && proto->IsPlayable();
    }
    level_test::FakeLevelObject object{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(CookiesTest, APerfectGameStacksTheCookiesAndEarnsTheFullTip) {
    QueueRequest(kMiniCookies, &object);
    CDialogCookies* d = Open(AddCustomer("cat", 2));
    const std::vector<int32_t> wanted = d->GetWanted();
    ASSERT_EQ(wanted.size(), 3u);
    EXPECT_EQ(std::set<int32_t>(wanted.begin(), wanted.end()).size(), 3u);
    // Over a wanted cutter the customer looks pleased, over another one cross.
    Move(*d, int32_t(Cutter(*d, wanted[0]).x), int32_t(Cutter(*d, wanted[0]).y));
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 3);
    Move(*d, int32_t(Cutter(*d, UnwantedShape(*d)).x), int32_t(Cutter(*d, UnwantedShape(*d)).y));
    d->Update();
    EXPECT_EQ(d->GetGrade(0), 1);

    ClickShape(*d, wanted[0]);
    ClickShape(*d, wanted[1]);
    ASSERT_EQ(d->GetCuts().size(), 2u);
    // A hole where the click was.
    EXPECT_EQ(d->GetCuts()[0].x, int32_t(Cutter(*d, wanted[0]).homeX));
    Run(*d, 30);
    // Each cookie lands on top of the one before: body heights are 40 + 10 x shape, 5 apart.
    const int32_t h0 = 40 + 10 * wanted[0], h1 = 40 + 10 * wanted[1];
    EXPECT_EQ(Cutter(*d, wanted[0]).state, cCookieCutter::kInColumn);
    EXPECT_EQ(Cutter(*d, wanted[0]).x, 900.0f);
    EXPECT_EQ(Cutter(*d, wanted[0]).y, 100.0f + float(h0) / 2.0f);
    EXPECT_EQ(Cutter(*d, wanted[1]).y, float(100 + h0 + 5) + float(h1) / 2.0f);
    EXPECT_EQ(d->GetWanted(), std::vector<int32_t>{wanted[2]});
    EXPECT_FALSE(d->IsPlayOver());

    ClickShape(*d, wanted[2]);
    Run(*d, 31);
    EXPECT_EQ(d->GetResult(), 1);
    EXPECT_EQ(d->GetReward(0), 20);
    EXPECT_TRUE(d->IsPlayOver());
    // The base waits for the end of the board's last move before the verdict.
    EXPECT_FALSE(d->ResultsSet());
    Run(*d, 50);
    EXPECT_TRUE(d->ResultsSet());
    EXPECT_EQ(d->GetGrade(0), 4);
    ASSERT_GT(RunUntilClosed(*d, kCookiesId), 0);
    EXPECT_EQ(object.service[0], 4);
    EXPECT_EQ(object.service[3], (2 + 1) * 20);
}

struct MistakeCase {
    int mistakes;
    int finalGrade;
};

TEST_F(CookiesTest, MistakesCostTheTipAndTheGrade) {
    for (const MistakeCase& c : {MistakeCase{1, 2}, MistakeCase{2, 0}, MistakeCase{3, 0}}) {
        SCOPED_TRACE(c.mistakes);
        level_test::FakeLevelObject customer(kObjCustomer, nullptr);
        QueueRequest(kMiniCookies, &customer);
        CDialogCookies* d = Open(AddCustomer("cat", 2));
        const std::vector<int32_t> wanted = d->GetWanted();
        for (int m = 0; m < c.mistakes; ++m) {
            ClickShape(*d, UnwantedShape(*d, m % 2));
            EXPECT_TRUE(d->IsPaused());
            EXPECT_EQ(Cutter(*d, UnwantedShape(*d, m % 2)).state, cCookieCutter::kShaking);
            Run(*d, 62);
            EXPECT_FALSE(d->IsPaused());
        }
        EXPECT_EQ(d->GetMistakes(), c.mistakes);
        for (int32_t shape : wanted) ClickShape(*d, shape);
        Run(*d, 31);
        EXPECT_EQ(d->GetResult(), -1);
        EXPECT_EQ(d->GetReward(0), 0);
        ASSERT_GT(RunUntilClosed(*d, kCookiesId), 0);
        EXPECT_EQ(customer.service[0], c.finalGrade);
        EXPECT_EQ(customer.service[3], 0);
        services.Flush();
    }
}

TEST_F(CookiesTest, ClicksAreIgnoredDuringThePauseAndAfterTheEnd) {
    CDialogCookies* d = Open(AddCustomer("cat", 1));
    const std::vector<int32_t> wanted = d->GetWanted();
    ClickShape(*d, UnwantedShape(*d));
    // The pause holds the hover and every click, right or wrong.
    ClickShape(*d, wanted[0]);
    ClickShape(*d, UnwantedShape(*d, 1));
    EXPECT_TRUE(d->GetCuts().empty());
    EXPECT_EQ(d->GetMistakes(), 1);
    // The cutter shakes for 400 ms, the pause lasts a little over 600 ms.
    Run(*d, 40);
    EXPECT_EQ(Cutter(*d, UnwantedShape(*d)).state, cCookieCutter::kOnSheet);
    EXPECT_TRUE(d->IsPaused());
    Run(*d, 21);
    EXPECT_FALSE(d->IsPaused());
    for (int32_t shape : wanted) ClickShape(*d, shape);
    Run(*d, 31);
    ASSERT_TRUE(d->IsPlayOver());
    ClickShape(*d, UnwantedShape(*d));
    EXPECT_EQ(d->GetMistakes(), 1);
    EXPECT_FALSE(d->IsPaused());
}

TEST_F(CookiesTest, ACutCutterCannotBeHoveredOrClickedAgain) {
    CDialogCookies* d = Open(AddCustomer("cat", 1));
    const int32_t shape = d->GetWanted()[0];
    const int32_t x = int32_t(Cutter(*d, shape).homeX), y = int32_t(Cutter(*d, shape).homeY);
    Click(*d, x, y);
    // Still flying over its old place, then in the column.
    Move(*d, x, y);
    EXPECT_EQ(d->GetHovered(), nullptr);
    Run(*d, 30);
    const cCookieCutter& cut = Cutter(*d, shape);
    Click(*d, int32_t(cut.x), int32_t(cut.y));
    EXPECT_EQ(d->GetCuts().size(), 1u);
    EXPECT_EQ(d->GetHovered(), nullptr);
    EXPECT_EQ(d->GetMistakes(), 0);
}

TEST_F(CookiesTest, AForcedEndMarksTheCustomerWrongAndTheLevelKeepsItsResult) {
    QueueRequest(kMiniCookies, &object);
    CDialogCookies* d = Open(AddCustomer("cat", 2));
    ClickShape(*d, d->GetWanted()[0]);
    d->ForceFinish();
    EXPECT_EQ(d->GetGrade(0), 0);
    EXPECT_EQ(d->GetCustomer(0), nullptr);
    // The customer is gone; the board finishes its outro without it.
    owned.clear();
    level->customers.clear();
    ASSERT_GT(RunUntilClosed(*d, kCookiesId), 0);
    EXPECT_TRUE(object.service.empty());
}

TEST_F(CookiesTest, DrawingTheShakingDoesNotTouchTheWorldsGenerator) {
    CDialogCookies* d = Open(AddCustomer("cat", 1));
    ClickShape(*d, UnwantedShape(*d));
    ExpectDrawingLeavesTheWorldsGenerator(*d);
}

struct TaskCountCase {
    const char* num;
    size_t wanted;
};

TEST_F(CookiesTest, TheNumberOfWantedShapesIsKeptBetweenOneAndFive) {
    for (const TaskCountCase& c : {TaskCountCase{"0", 1}, TaskCountCase{"-4", 1}, TaskCountCase{"5", 5},
                                   TaskCountCase{"9", 5}, TaskCountCase{"2", 2}}) {
        SCOPED_TRACE(c.num);
        messages.clear();
        Rewrite("data/mini/cookies.ini", CookiesIni(c.num));
        CDialogCookies* d = Open(AddCustomer("cat", 1));
        EXPECT_EQ(d->GetWanted().size(), c.wanted);
        EXPECT_EQ(messages.find("[task] num") != std::string::npos, std::to_string(c.wanted) != c.num);
        // Every wanted shape can be cut, and the game ends.
        for (int32_t shape : std::vector<int32_t>(d->GetWanted())) ClickShape(*d, shape);
        Run(*d, 31);
        EXPECT_EQ(d->GetResult(), 1);
        services.Flush();
    }
}

TEST_F(CookiesTest, ABoardWithACutterThatCannotBeClickedIsNotOpened) {
    services.images.erase("DATA\\MINI\\COOKIES\\form3");
    Reload();
    EXPECT_NE(messages.find("mini_cookies"), std::string::npos);
    EXPECT_FALSE(Playable());
    EXPECT_EQ(FromFactory(kMiniCookies, "dlgCookies", kCookiesId), nullptr);
}

TEST_F(CookiesTest, ABoardWithACutterHiddenUnderAnotherIsNotOpened) {
    auto placeShell = [](const std::string& at) {
        std::string ini = CookiesIni();
        ini.replace(ini.find("x=400\ny=420"), 11, at);
        return ini;
    };
    // Under the anchor cutter whole: it could never be hovered.
    Rewrite("data/mini/cookies.ini", placeShell("x=400\ny=300"));
    EXPECT_FALSE(Playable());
    EXPECT_NE(messages.find("under another"), std::string::npos);
    // Between the anchor and the fish, a strip of it still shows: it can be played.
    Rewrite("data/mini/cookies.ini", placeShell("x=450\ny=300"));
    ASSERT_TRUE(Playable());
    gRand.Seed(3);
    for (int round = 0; round < 8; ++round) {
        CDialogCookies* d = Open(AddCustomer("cat", 1));
        for (int32_t shape : std::vector<int32_t>(d->GetWanted())) {
            // The shell is clicked in the strip no earlier cutter covers.
            const int32_t x = shape == 3 ? 510 : int32_t(Cutter(*d, shape).x);
            Click(*d, x, int32_t(Cutter(*d, shape).y));
        }
        Run(*d, 31);
        EXPECT_EQ(d->GetResult(), 1);
        services.Flush();
    }
}
