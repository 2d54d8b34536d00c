// Customer queues: where members stand, pairs kept together, leaving and moving up, the jitter.
#include "game/actors/cCustomerQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/actors/cCustomer.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "tests/support/TempDir.h"

namespace {

// A customer standing alone (seat 0) or second of its pair (seat 1).
class QueuedCustomer : public cCustomer {
public:
    // The seat decides which place of a pair the customer takes: seat 0 stands at pos0 and seat 1
    // at pos1, so x 400 or 440 with the positions used in these tests.
    explicit QueuedCustomer(int seat) { SetEntry(seat, 0.0f, 0); }
    struct Placement {
        int32_t index;
        Vector2 spot;
    };
    // Reads back what the queue last wrote into the customer, so a test can see a move up from the
    // customer's side.
    Placement Last() const { return {GetQueueSpotIndex(), GetQueueSpot()}; }
};

// Links both ways, because the queue has to find the partner from whichever of the two it is asked
// about.
void Pair(QueuedCustomer& a, QueuedCustomer& b) {
    a.SetPartner(&b);
    b.SetPartner(&a);
}

class CustomerQueueTest : public ::testing::Test {
protected:
    // A seat queue reading the section written from the keys.
    cCustomerQueue Load(const std::string& keys, int32_t kind = kSeatQueue) {
        // A second Load in one test writes the same file name with other keys, so cached content
        // is dropped first or the earlier section could be read again.
        FreeIniCache();
        const std::string file = dir.WriteFile("episode.map", "[seat_queue]\n" + keys);
        cCustomerQueue queue(kind);
        queue.LoadFromIni(file, "seat_queue");
        return queue;
    }
    void SetUp() override {
        ResetGameRandom();
        // The fixed seed lets the jitter test run a second generator from 4242 and predict the
        // exact offsets.
        gRand.Seed(4242);
    }
    void TearDown() override { FreeIniCache(); }

    testing_support::TempDir dir;
    // Pair i stands i steps behind the front, so y is 250, 310 and 370 for the first three pairs.
    // Tests that need three pairs append queue_size=3, and the section then holds that key twice.
    const std::string line = "pos0_x=400\npos0_y=250\npos1_x=440\npos1_y=250\nstep_x=0\nstep_y=60\nqueue_size=2\n";
};

}  // namespace

TEST_F(CustomerQueueTest, ReadsItsSectionWithZeroForMissingKeys) {
    cCustomerQueue queue = Load(line + "noise_x=4\nnoise_y=2.5\n", kExitQueue);
    EXPECT_EQ(queue.GetKind(), kExitQueue);
    EXPECT_EQ(queue.GetPos0(), Vector2(400, 250));
    EXPECT_EQ(queue.GetPos1(), Vector2(440, 250));
    EXPECT_EQ(queue.GetStep(), Vector2(0, 60));
    EXPECT_EQ(queue.GetNoise(), Vector2(4, 2.5f));
    EXPECT_EQ(queue.GetSize(), 2);

    cCustomerQueue empty = Load("");
    EXPECT_EQ(empty.GetPos0(), Vector2());
    EXPECT_EQ(empty.GetSize(), 0);
    QueuedCustomer c(0);
    EXPECT_FALSE(empty.HasRoom(&c)) << "a queue of size 0 takes nobody alone";
}

TEST_F(CustomerQueueTest, WithoutNoisePairsStandExactlyOnTheLine) {
    cCustomerQueue queue = Load(line + "queue_size=3\n");
    // Only a and b are linked, so these four customers fill three pairs; c and d each open one of
    // their own and leave its second place empty.
    QueuedCustomer a(0), b(1), c(0), d(0);
    Pair(a, b);
    EXPECT_EQ(queue.Join(&a), 0);
    EXPECT_EQ(queue.Join(&b), 0) << "the partner joins the same pair";
    EXPECT_EQ(queue.Join(&c), 1);
    EXPECT_EQ(queue.Join(&d), 2);
    EXPECT_EQ(a.Last().spot, Vector2(400, 250));
    EXPECT_EQ(b.Last().spot, Vector2(440, 250));
    // One step behind the front: 250 + 1 * 60 = 310. The next pair gets 250 + 2 * 60 = 370.
    EXPECT_EQ(c.Last().spot, Vector2(400, 310));
    EXPECT_EQ(d.Last().spot, Vector2(400, 370));
    EXPECT_EQ(c.Last().index, 1);
    EXPECT_EQ(queue.PairCount(), 3);
}

TEST_F(CustomerQueueTest, JitterDrawsYThenXFromTheWorldGenerator) {
    cCustomerQueue queue = Load(line + "noise_x=4\nnoise_y=2\n");
    // A twin of the world generator with the same seed. It has to draw in the same order and with
    // the same ranges, y within noise_y and then x within noise_x, or the predicted offset
    // differs.
    sRand expected;
    expected.Seed(4242);
    const float y = expected.NextSignedFloat(2.0f);
    const float x = expected.NextSignedFloat(4.0f);
    QueuedCustomer a(0), b(1);
    Pair(a, b);
    queue.Join(&a);
    // Equal seeds prove the number of draws, not just the values: one draw more or less would
    // leave the generators apart.
    EXPECT_EQ(gRand.seed, expected.seed) << "two draws for a new pair";
    queue.Join(&b);
    EXPECT_EQ(gRand.seed, expected.seed) << "none for a partner joining it";
    EXPECT_EQ(a.Last().spot, Vector2(400 + x, 250 + y));
    EXPECT_EQ(b.Last().spot, Vector2(440 + x, 250 + y)) << "both share the pair's offset";
    EXPECT_LE(std::abs(x), 4.0f);
    EXPECT_LE(std::abs(y), 2.0f);
}

TEST_F(CustomerQueueTest, RoomForNewPairsOnlyButAlwaysForAPartner) {
    cCustomerQueue queue = Load(line);  // two pairs
    QueuedCustomer a(0), b(1), c(0), d(0), lone(0);
    Pair(a, b);
    queue.Join(&a);
    queue.Join(&c);
    // Two pairs are taken, although a's has an empty second place. That place is kept for b, so a
    // stranger cannot fill it.
    EXPECT_FALSE(queue.HasRoom(&d));
    EXPECT_FALSE(queue.HasRoom(&lone));
    EXPECT_TRUE(queue.HasRoom(&b)) << "the second of a pair joins its partner in a full queue";
    queue.Join(&b);
    EXPECT_EQ(queue.PairCount(), 2);
    // A partner that is not (yet) in the queue gives no room.
    QueuedCustomer e(0), f(1);
    Pair(e, f);
    EXPECT_FALSE(queue.HasRoom(&f));
}

TEST_F(CustomerQueueTest, APairMovesUpOnlyWhenBothHaveLeft) {
    cCustomerQueue queue = Load(line + "queue_size=3\n");
    QueuedCustomer a(0), b(1), c(0), d(1);
    Pair(a, b);
    Pair(c, d);
    for (QueuedCustomer* q : {&a, &b, &c, &d}) queue.Join(q);
    queue.Remove(&a);
    EXPECT_EQ(queue.PairCount(), 2) << "b still holds the front pair";
    EXPECT_EQ(c.Last().spot, Vector2(400, 310)) << "nobody moves";
    EXPECT_EQ(c.Last().index, 1);
    // A half empty pair keeps its index, which is why nobody behind it has moved yet.
    EXPECT_EQ(queue.FindPair(&b), 0);
    queue.Remove(&b);
    EXPECT_EQ(queue.PairCount(), 1);
    EXPECT_EQ(c.Last().spot, Vector2(400, 250)) << "the next pair moves to the front";
    EXPECT_EQ(d.Last().spot, Vector2(440, 250));
    EXPECT_EQ(d.Last().index, 0);
    // Removing someone who is not there changes nothing.
    queue.Remove(&a);
    queue.Remove(nullptr);
    EXPECT_EQ(queue.PairCount(), 1);
}

TEST_F(CustomerQueueTest, LeavingFromTheMiddleKeepsEveryPairItsOffset) {
    cCustomerQueue queue = Load(line + "queue_size=3\nnoise_x=3\nnoise_y=3\n");
    QueuedCustomer a(0), b(0), c(0);
    queue.Join(&a);
    queue.Join(&b);
    queue.Join(&c);
    // Without jitter the third pair stands at y 250 + 2 * 60 = 370, so the subtraction leaves just
    // c's own offset.
    const Vector2 offsetC(c.Last().spot.x - 400, c.Last().spot.y - 370);
    const uint32_t seed = gRand.seed;
    queue.Remove(&b);
    EXPECT_EQ(gRand.seed, seed) << "moving up draws nothing";
    EXPECT_EQ(c.Last().index, 1);
    // Compared with a tolerance because the offset was won by subtraction and may carry a rounding
    // error.
    EXPECT_FLOAT_EQ(c.Last().spot.x, 400 + offsetC.x);
    EXPECT_FLOAT_EQ(c.Last().spot.y, 310 + offsetC.y);
    EXPECT_EQ(queue.FindPair(&a), 0);
    EXPECT_EQ(queue.FindPair(&b), -1);
}

TEST_F(CustomerQueueTest, TwoOfTheSameSeatNeverShareAPair) {
    cCustomerQueue queue = Load(line);
    QueuedCustomer a(0), b(0);
    Pair(a, b);  // a broken pair: both are first of their pair
    queue.Join(&a);
    queue.Join(&b);
    EXPECT_EQ(queue.PairCount(), 2);
    // The place inside a pair follows the seat, so two customers of seat 0 both need places[0] and
    // the second has to open a new pair.
    EXPECT_EQ(queue.GetPairs()[0].places[0], &a);
    EXPECT_EQ(queue.GetPairs()[1].places[0], &b);
}

TEST_F(CustomerQueueTest, DeadCustomersLeaveTheirPlaces) {
    cCustomerQueue queue = Load(line + "queue_size=3\n");
    QueuedCustomer a(0), b(1), c(0);
    Pair(a, b);
    for (QueuedCustomer* q : {&a, &b, &c}) queue.Join(q);
    a.Kill();
    // A killed customer stays in its place until this call, which clears the pointer and closes up
    // pairs left with nobody.
    queue.PruneDeadLinks();
    EXPECT_EQ(queue.PairCount(), 2) << "its partner keeps the pair";
    EXPECT_EQ(queue.GetPairs()[0].places[0], nullptr);
    b.Kill();
    queue.PruneDeadLinks();
    // Stops the test here if no pair is left, since the next line reads the first one.
    ASSERT_EQ(queue.PairCount(), 1);
    EXPECT_EQ(queue.GetPairs()[0].places[0], &c);
    EXPECT_EQ(c.Last().spot, Vector2(400, 250)) << "the queue moved up";
}
