// The karaoke board: the disk slowing down, the sector under a point, wrong and right clicks,
// and the grade at the close matching the one shown.
#include <cmath>
#include <numbers>

#include "game/proto/cKaraokeProto.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogKaraoke.h"
#include "tests/shell/minigames/IceKaraokeMoneyFixture.h"

using namespace minigame_test;

namespace {

// The id the board is opened under; services.owned holds an entry for it until the board has
// closed.
constexpr int32_t kKaraokeId = 110;
constexpr float kPi = std::numbers::pi_v<float>;

// Disk at (700, 400), radius 150, one turn in 2000 ms, still after 4000 ms.
struct KaraokeTest : IceKaraokeMoneyTest {
    CDialogKaraoke* Open(cCustomer* first, cCustomer* second = nullptr) {
        return Show(new CDialogKaraoke("dlgKaraoke", kKaraokeId, first, second, nullptr));
    }
    // A point in the middle of the sector as the disk stands now.
    static std::pair<int32_t, int32_t> PointIn(const CDialogKaraoke& k, int32_t sector) {
        // A sector covers a quarter turn in the disk's own frame, so its middle lies at (sector +
        // 0.5) x 90 degrees; taking off the disk's angle gives the direction on screen. Sector 0
        // at angle 0 is 45 degrees, the point (753, 453). The point goes stale once an Update
        // turns the disk.
        const float a = (float(sector) + 0.5f) * kPi / 2.0f - k.GetAngle();
        return {int32_t(std::lround(700.0f + 75.0f * std::cos(a))), int32_t(std::lround(400.0f + 75.0f * std::sin(a)))};
    }
    static float Turned(float before, float after) {
        // Forward turn between two angles, also across the wrap: from 6.2 to 0.1 gives about 0.18
        // rather than -6.1. It can't tell a full turn from none, so compare angles less than one
        // turn apart.
        return std::fmod(after - before + 2.0f * kPi, 2.0f * kPi);
    }
    level_test::FakeLevelObject customer{kObjCustomer, nullptr};
};

}  // namespace

TEST_F(KaraokeTest, TheAngleAndTheWantedSongComeFromTwoDraws) {
    // Works on a copy, so predicting the draws does not advance gRand before the board makes them.
    // The order counts: first the angle, then the song.
    sRand copy = gRand;
    // 32768 steps make a full turn, so a draw of 8192 would be a quarter turn.
    const float angle = 2.0f * kPi * float(copy.Step()) / 32768.0f;
    const int32_t wanted = copy.Next(4);
    // This board is never shown, so the test owns it. The values checked below come from the
    // constructor alone.
    const std::unique_ptr<CDialogKaraoke> k(
        new CDialogKaraoke("dlgKaraoke", kKaraokeId, AddCustomer("cat", 1), nullptr, nullptr));
    EXPECT_FLOAT_EQ(k->GetAngle(), angle);
    EXPECT_EQ(k->GetWanted(), wanted);
    EXPECT_EQ(k->GetHovered(), CDialogKaraoke::kNoSector);
    EXPECT_EQ(k->GetClicked(), CDialogKaraoke::kNoSector);
}

TEST_F(KaraokeTest, TheDiskSlowsDownToAStop) {
    CDialogKaraoke* k = new CDialogKaraoke("dlgKaraoke", kKaraokeId, AddCustomer("cat", 1), nullptr, nullptr);
    k->ShowModal(nullptr);
    level->openMinigame = k;
    const float step = 2.0f * kPi / 200.0f;  // 2000 ms a turn: 200 updates
    float before = k->GetAngle();
    k->Update();
    // The speed falls with the square of the share of time left, counted after the update's own 10
    // ms: (3990 / 4000)^2 is about 0.995 of a full step.
    EXPECT_NEAR(Turned(before, k->GetAngle()), step * std::pow(3990.0f / 4000.0f, 2.0f), 1e-4f);
    while (k->GetElapsed() < 1990) k->Update();
    before = k->GetAngle();
    k->Update();
    // This update brings the time to 2000 of 4000 ms. Half the time is left, so the step is a
    // quarter of the full one.
    EXPECT_NEAR(Turned(before, k->GetAngle()), step / 4.0f, 1e-4f);
    while (k->GetElapsed() < 4000) k->Update();
    before = k->GetAngle();
    for (int i = 0; i < 10; ++i) k->Update();
    // No time is left, so nothing is added any more and the angle can be compared exactly.
    EXPECT_EQ(k->GetAngle(), before);
}

TEST_F(KaraokeTest, APointLiesInTheSectorOfItsAngleOnTheDisk) {
    CDialogKaraoke* k = Open(AddCustomer("cat", 1));
    for (int32_t sector = 0; sector < 4; ++sector) {
        const auto [x, y] = PointIn(*k, sector);
        EXPECT_EQ(k->SectorAt(float(x), float(y)), sector);
    }
    // The centre has no direction and so belongs to no sector.
    EXPECT_EQ(k->SectorAt(700.0f, 400.0f), CDialogKaraoke::kNoSector);
    // 151 px below the centre, one beyond the radius. The next point, 149 px to the right, is
    // still on the disk; which sector it hits depends on the random starting angle, so only a hit
    // is checked.
    EXPECT_EQ(k->SectorAt(700.0f, 551.0f), CDialogKaraoke::kNoSector);
    EXPECT_NE(k->SectorAt(849.0f, 400.0f), CDialogKaraoke::kNoSector);
}

TEST_F(KaraokeTest, ThePortraitFollowsThePointerAndWrongClicksOnlyMarkTheirSector) {
    QueueRequest(kMiniKaraoke, &customer);
    CDialogKaraoke* k = Open(AddCustomer("cat", 1));
    const int32_t wanted = k->GetWanted();
    const int32_t other = (wanted + 1) % 4;
    // Not const, because the point is computed anew before the last click, when the disk has
    // turned on.
    auto [wx, wy] = PointIn(*k, wanted);
    Move(*k, wx, wy);
    k->Update();
    EXPECT_EQ(k->GetHovered(), wanted);
    EXPECT_EQ(k->GetGrade(0), 4);
    // Off the disk, and two wrong songs.
    Click(*k, 100, 100);
    k->Update();
    EXPECT_EQ(k->GetClicked(), CDialogKaraoke::kNoSector);
    EXPECT_EQ(k->GetGrade(0), 0);
    for (int round = 0; round < 2; ++round) {
        // Taken again in each round, as the Update before it has moved the sector away from the
        // old point.
        const auto [ox, oy] = PointIn(*k, other);
        Click(*k, ox, oy);
        k->Update();
        EXPECT_EQ(k->GetClicked(), other);
        EXPECT_EQ(k->GetGrade(0), 0);
        EXPECT_FALSE(k->IsPlayOver());
    }
    // Wrong clicks cost nothing: the right one still ends with the best grade.
    std::tie(wx, wy) = PointIn(*k, wanted);
    Click(*k, wx, wy);
    EXPECT_TRUE(k->IsFinished());
    ASSERT_GT(RunUntilClosed(*k, kKaraokeId), 0);
    // The first entry is the final grade, the last the tip, which is 0 here even with the best
    // grade.
    EXPECT_EQ(customer.service, (std::vector<int>{4, -1, 1, 0}));
}

TEST_F(KaraokeTest, TheGradeAtTheCloseIsTheOneShown) {
    QueueRequest(kMiniKaraoke, &customer);
    CDialogKaraoke* k = Open(AddCustomer("cat", 3));
    const int32_t wanted = k->GetWanted();
    // The pointer rests on another song; the right click comes before the next update.
    const auto [ox, oy] = PointIn(*k, (wanted + 2) % 4);
    Move(*k, ox, oy);
    k->Update();
    ASSERT_EQ(k->GetGrade(0), 0);
    const auto [wx, wy] = PointIn(*k, wanted);
    // No Update runs between the move onto the right song and the click. A grade taken only from
    // the last hover would still be 0 here.
    Click(*k, wx, wy);
    k->Update();
    ASSERT_TRUE(k->ResultsSet());
    EXPECT_EQ(k->GetGrade(0), 4);
    EXPECT_GT(k->GetSuccessStage(), 0);
    // The disk still turns under the resting pointer; the grade stays.
    int updates = 0;
    // Once the entry is gone, k must not be used, so the condition comes before each access. The
    // limit of 2000 stops the loop if the board never closes, and the check of the service list
    // then fails.
    while (services.owned.count(kKaraokeId) != 0 && updates < 2000) {
        EXPECT_EQ(k->GetGrade(0), 4);
        k->Update();
        ++updates;
    }
    EXPECT_EQ(customer.service, (std::vector<int>{4, -1, 1, 0}));
}

TEST_F(KaraokeTest, AForcedEndStaysWrongWhereverThePointerIs) {
    CDialogKaraoke* k = Open(AddCustomer("cat", 1));
    const auto [wx, wy] = PointIn(*k, k->GetWanted());
    // The pointer rests on the wanted song, which would show grade 4; the updates below must not
    // bring that grade back.
    Move(*k, wx, wy);
    k->ForceFinish();
    level->customers.clear();
    owned.clear();
    for (int i = 0; i < 20; ++i) k->Update();
    EXPECT_EQ(k->GetGrade(0), 0);
    Click(*k, wx, wy);
    EXPECT_EQ(k->GetClicked(), CDialogKaraoke::kNoSector);
    EXPECT_GT(RunUntilClosed(*k, kKaraokeId), 0);
}

TEST_F(KaraokeTest, PeriodsAndTimesThatWouldDivideByZeroAreRaisedAndADiskWithoutRadiusIsNotShown) {
    dir.WriteFile("data/mini/still.ini", "[param]\nperiod=5\ntime=0\nx=700\ny=400\nradius=0\n");
    // Drops cached ini contents, so that Load reads the file just written.
    FreeIniCache();
    cKaraokeProto proto;
    proto.Load("data\\mini\\still.ini", 0.0f, 1.0f);
    EXPECT_EQ(proto.period, cKaraokeProto::kMinPeriod);
    EXPECT_EQ(proto.time, cKaraokeProto::kMinTime);
    EXPECT_FALSE(proto.IsPlayable());

    auto* loaded = dynamic_cast<cKaraokeProto*>(FindProtoByName("mini_karaoke"));
    ASSERT_NE(loaded, nullptr);
    // Sets the smallest allowed values in the loaded prototype before the board opens. A division
    // by zero in the slowing down would leave the angle infinite or NaN, which isfinite catches.
    loaded->period = cKaraokeProto::kMinPeriod;
    loaded->time = cKaraokeProto::kMinTime;
    CDialogKaraoke* k = Open(AddCustomer("cat", 1));
    for (int i = 0; i < 20; ++i) k->Update();
    EXPECT_TRUE(std::isfinite(k->GetAngle()));

    // The radius is the only value changed since a board opened with this prototype, so it alone
    // makes the factory refuse.
    loaded->radius = 0.0f;
    EXPECT_EQ(FromFactory(kMiniKaraoke, "dlgKaraoke", kKaraokeId), nullptr);
}
