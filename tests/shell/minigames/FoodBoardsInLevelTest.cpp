// The tea, bento and blender boards in the running game on the built data: the level opens
// each for a customer's wish, the scripted player finishes it by mouse messages through the
// window procedure, and the perfect result reaches the customer.
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cBentoProto.h"
#include "game/proto/cBlenderProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/proto/cTeaProto.h"
#include "shell/minigames/CDialogBento.h"
#include "shell/minigames/CDialogBlender.h"
#include "shell/minigames/CDialogTea.h"
#include "game/actors/cCustomer.h"
#include "game/proto/cCustomerProto.h"
#include "gui/data/ProfileStore.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/shell/minigames/RunningLevelFixture.h"
#include "tests/shell/players/MinigamePlayer.h"

namespace {

// A customer of a kind of the built data whose wish waits for the minigame; it records the
// service the level gives it. The level does not move it (it is not among the level's
// customers), so the board keeps the mood it read when it opened.
class WishingCustomer : public cCustomer {
public:
    WishingCustomer(cCustomerProto* kind, int32_t moodLevel) {
        mProto = kind;
        SetMoodPoints(moodLevel * kMoodPerHeart);
    }
    bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t reward) override {
        service = {grade, value, secondGrade, reward};
        return true;
    }
    std::vector<int> service;
};

class FoodBoardsInLevelTest : public RunningLevelFixture {
protected:
    WishingCustomer* Customer() {
        auto* cat = dynamic_cast<cCustomerProto*>(FindProtoByName("cat"));
        EXPECT_NE(cat, nullptr);
        customers.push_back(std::make_unique<WishingCustomer>(cat, 2));
        return customers.back().get();
    }
    // Plays the open board perfectly: the customer gets grade 4 and the perfect tip, 20 for each
    // heart of its mood and one more (mood level 2).
    void PlayPerfectly(CDialogMini* board, WishingCustomer& customer) {
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->GetCustomerProto(0), FindProtoByName("cat"));
        ASSERT_TRUE(minigame_player::PlayToTheEnd(game, *board));
        ASSERT_EQ(customer.service.size(), 4u);
        EXPECT_EQ(customer.service[0], 4);
        EXPECT_EQ(customer.service[1], -1);
        EXPECT_EQ(customer.service[3], (2 + 1) * 20);
        EXPECT_EQ(level->openMinigame, nullptr);
    }

    std::vector<std::unique_ptr<WishingCustomer>> customers;
};

}  // namespace

TEST_F(FoodBoardsInLevelTest, TheBuiltBoardsCanAllBeFinished) {
    const char* names[] = {"mini_tea", "mini_bento0", "mini_blender0", "mini_blender1", "mini_blender2"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        cGenericProto* proto = FindProtoByName(name);
        std::string problem;
        if (auto* tea = dynamic_cast<cTeaProto*>(proto)) EXPECT_TRUE(tea->IsPlayable(&problem)) << problem;
        else if (auto* bento = dynamic_cast<cBentoProto*>(proto)) EXPECT_TRUE(bento->IsPlayable(&problem)) << problem;
        else if (auto* blender = dynamic_cast<cBlenderProto*>(proto))
            EXPECT_TRUE(blender->IsPlayable(&problem)) << problem;
        else ADD_FAILURE() << "not loaded";
    }
}

TEST_F(FoodBoardsInLevelTest, TheTeaBoardIsPlayedToAPerfectEnd) {
    WishingCustomer& customer = *Customer();
    const int32_t perfectTeas = gCurrentProfile->perfectTeaCount;
    CDialogMini* board = Open(kMiniTea, &customer);
    ASSERT_NE(dynamic_cast<CDialogTea*>(board), nullptr);
    EXPECT_EQ(game.TopDialogId(), 111);
    PlayPerfectly(board, customer);
    EXPECT_EQ(gCurrentProfile->perfectTeaCount, perfectTeas + 1);
}

TEST_F(FoodBoardsInLevelTest, TheBentoBoardIsPlayedToAPerfectEnd) {
    WishingCustomer& customer = *Customer();
    CDialogMini* board = Open(kMiniBento, &customer);
    ASSERT_NE(dynamic_cast<CDialogBento*>(board), nullptr);
    EXPECT_EQ(game.TopDialogId(), 131);
    PlayPerfectly(board, customer);
}

TEST_F(FoodBoardsInLevelTest, TheBlenderBoardIsPlayedToAPerfectEndWhateverItsRecipe) {
    const int32_t perfectDrinks = gCurrentProfile->perfectBlenderCount;
    for (int round = 0; round < 3; ++round) {
        WishingCustomer& customer = *Customer();
        CDialogMini* board = Open(kMiniBlender, &customer);
        ASSERT_NE(dynamic_cast<CDialogBlender*>(board), nullptr);
        EXPECT_EQ(game.TopDialogId(), 121);
        PlayPerfectly(board, customer);
    }
    EXPECT_EQ(gCurrentProfile->perfectBlenderCount, perfectDrinks + 3);
}
