// Customer drawing and picking through a recording target: where the hearts, the tip coins,
// the wish bubble with its queue number and the activity picture go, the growing bubble, the
// pulsing hearts of a very happy customer, and which customers the mouse can pick.
#include <cmath>

#include "game/util/GameUtils.h"
#include "graphics/context/Graphics.h"
#include "raster/TriVertex.h"
#include "tests/game/actors/CustomerTestSupport.h"

using namespace customer_test;

namespace {

// One recorded rectangle, put together from the two triangles it is drawn with.
struct DrawnQuad {
    const Image* image;
    float left, top, right, bottom;  // screen
    float v0;                         // texture row of the top edge
    float u1;                         // texture column of the right edge
    int32_t mode;
    int red, alpha;  // of the top-left corner
};

class QuadTarget : public Image {
public:
    QuadTarget() {
        mWidth = 1024;
        mHeight = 1024;
    }
    void BlitTriangles(Image* texture, const TriVertex* v, int32_t count, const IntRect&, const RgbaColor&,
                       int32_t drawMode, float, float, bool) override {
        // The count is in triangles and a quad takes two, six vertices: the quad at t = 2 starts
        // at vertex 6. An odd triangle at the end is left out. Vertices 0 and 2 are opposite
        // corners, which is enough for the rectangle; the colour holds alpha in its top byte and
        // red in the next.
        for (int32_t t = 0; t + 1 < count; t += 2) {
            const TriVertex* q = v + 3 * t;  // top-left, top-right, bottom-right, ...
            DrawnQuad d{texture, q[0].x, q[0].y, q[2].x, q[2].y, q[0].v, q[1].u, drawMode,
                        int((q[0].color >> 16) & 255u), int(q[0].color >> 24)};
            quads.push_back(d);
        }
    }
    std::vector<DrawnQuad> quads;
};

// The list owns the pictures through pointers, so the plain pointers returned stay good when it
// grows. More than one cell divides the picture, as with the nine digits 20 pixels high.
MemoryImage* Picture(std::vector<std::unique_ptr<MemoryImage>>& keep, int w, int h, int cells = 1) {
    keep.push_back(std::make_unique<MemoryImage>());
    keep.back()->Create(w, h);
    if (cells > 1) SetImageCellCount(keep.back().get(), cells);
    return keep.back().get();
}

class CustomerDraw : public CustomerFixture {
protected:
    void SetUp() override {
        // The fixture's own set-up runs first, because the pictures and the customer below need
        // its host and world.
        CustomerFixture::SetUp();
        host.images["DATA\\ORDERS\\want_empty.tga"] = bubble = Picture(keep, 80, 80);
        host.images["DATA\\ORDERS\\want_order.tga"] = numbers = Picture(keep, 20, 180, 9);
        host.images["DATA\\ORDERS\\wait.tga"] = wait = Picture(keep, 48, 48);
        host.images["DATA\\ORDERS\\heart_full.tga"] = heartFull = Picture(keep, 16, 16);
        host.images["DATA\\ORDERS\\heart_empty.tga"] = heartEmpty = Picture(keep, 16, 16);
        host.images["DATA\\ORDERS\\bonus_money.tga"] = coin = Picture(keep, 20, 20);
        host.images["DATA\\ORDERS\\fill_empty.tga"] = fillEmpty = Picture(keep, 40, 24);
        host.images["DATA\\ORDERS\\fill_book.tga"] = fillBook = Picture(keep, 40, 24);
        host.images["DATA\\ORDERS\\dance.tga"] = dance = Picture(keep, 48, 48);
        host.orders[4] = teaPicture = Picture(keep, 48, 48);
        customer = Spawn();
        // The walk into the place is stopped before the position is set, or the customer could be
        // moved away from (500, 500), on which the expected coordinates rest.
        customer->LeaveAndStop();
        customer->SetPosition(Vector2(500, 500));  // the view maps it to (500, 500) on the screen
    }
    // Each call records into a new target, so quads of an earlier draw never mix in. The four
    // corner colours are plain white, which leaves the recorded red and alpha to the drawing code.
    std::vector<DrawnQuad> Draw(cCustomer* c) {
        QuadTarget target;
        Graphics g(&target);
        const RgbaColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                    {255, 255, 255, 255}};
        c->Draw(&g, white, 0);
        return target.quads;
    }
    // A negative mode accepts quads of any draw mode. The drawing order is kept, so index 4 is the
    // fifth heart.
    static std::vector<DrawnQuad> Of(const std::vector<DrawnQuad>& all, const Image* image, int mode = -1) {
        std::vector<DrawnQuad> out;
        for (const auto& q : all)
            if (q.image == image && (mode < 0 || q.mode == mode)) out.push_back(q);
        return out;
    }
    // A tea wish raised ms milliseconds ago.
    void Wishing(int ms) {
        // The wish must be set before it is raised. Each tick of the timer stands for 10
        // milliseconds, so 150 takes 15 calls.
        customer->SetWish(&tea, true);
        customer->RaiseWish();
        for (int t = 0; t < ms; t += 10) customer->TickWishTimer();
    }

    std::vector<std::unique_ptr<MemoryImage>> keep;
    MemoryImage *bubble, *numbers, *wait, *heartFull, *heartEmpty, *coin, *fillEmpty, *fillBook, *dance,
        *teaPicture;
    cCustomer* customer = nullptr;
};

TEST_F(CustomerDraw, HeartsShowWholeAndPartHearts) {
    customer->SetState(kCustIdle);
    // A heart stands for 20000 points: 90000 / 20000 = 4.5.
    customer->SetMoodPoints(90000);  // four and a half hearts
    auto quads = Draw(customer);
    auto empty = Of(quads, heartEmpty);
    ASSERT_EQ(empty.size(), 5u);
    // A row of five centred over the head at y - 160.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(empty[size_t(i)].left, 460.0f + 16.0f * float(i));
        // The row's middle is at 500 - 160 = 340, and half a 16 pixel heart above it is 332.
        // Across, 5 * 16 = 80 centred on 500 starts at 460.
        EXPECT_FLOAT_EQ(empty[size_t(i)].top, 332.0f);
    }
    auto full = Of(quads, heartFull);
    ASSERT_EQ(full.size(), 5u) << "four whole and the half";
    EXPECT_FLOAT_EQ(full[4].left, 524.0f);
    // The fifth heart starts at 460 + 4 * 16 = 524. The part heart is cut, not squeezed: both its
    // width and its texture column stop at half.
    EXPECT_FLOAT_EQ(full[4].right, 532.0f) << "half the width";
    EXPECT_FLOAT_EQ(full[4].u1, 0.5f);
    EXPECT_TRUE(Of(quads, heartEmpty, 5).empty()) << "no pulse below five hearts";

    // Five and a half: five whole, no part, and the pulsing pass.
    customer->SetMoodPoints(110000);
    quads = Draw(customer);
    // Points above five hearts add no sixth; the row stays at five and the surplus gives no part
    // heart.
    EXPECT_EQ(Of(quads, heartFull, 0).size(), 5u);
    EXPECT_EQ(Of(quads, heartEmpty, 5).size(), 5u);
    EXPECT_EQ(Of(quads, heartFull, 5).size(), 5u);

    customer->SetMoodPoints(0);
    EXPECT_TRUE(Of(Draw(customer), heartEmpty).empty()) << "an angry customer shows no hearts";
}

// Two guests at one table sit closer than a row of hearts is wide: each row keeps to its own
// side of the space between the heads; a guest alone keeps the whole row.
TEST_F(CustomerDraw, TheHeartRowsOfTwoGuestsAtOneTableDoNotMeet) {
    // Whole rows would reach from 460 to 540 and from 520 to 600, an overlap of 20 pixels.
    cCustomer* partner = Spawn();
    partner->LeaveAndStop();
    partner->SetPosition(Vector2(560, 500));  // heads 60 apart, rows 80 wide
    for (cCustomer* c : {customer, partner}) {
        c->SetState(kCustIdle);
        c->SetMoodPoints(60000);
        c->SetSeat(table);
    }
    // The link is set on both sides, since each customer works out its own row from where its
    // partner is.
    customer->SetPartner(partner);
    partner->SetPartner(customer);
    const auto left = Of(Draw(customer), heartEmpty), right = Of(Draw(partner), heartEmpty);
    ASSERT_EQ(left.size(), 5u);
    ASSERT_EQ(right.size(), 5u);
    // At least 8 pixels stay free between the rows. With heads 60 apart this leaves a row at most
    // 52 wide: 474 to 526 here, and 534 or more for the partner.
    EXPECT_LE(left.back().right + 8.0f, right.front().left + 1e-3f);
    EXPECT_NEAR((left.front().left + left.back().right) / 2.0f, 500.0f, 1e-3f) << "still centred over the head";
    // The step from heart to heart equals the drawn width, so a narrow row comes from smaller
    // hearts and not from overlapping ones.
    EXPECT_NEAR(left[1].left - left[0].left, left[0].right - left[0].left, 1e-3f) << "hearts side by side";

    // The partner link is still set here, but without a shared table it no longer narrows the row.
    partner->SetSeat(nullptr);  // the other one has left the table
    const auto alone = Of(Draw(customer), heartEmpty);
    EXPECT_FLOAT_EQ(alone.front().left, 460.0f);
    EXPECT_FLOAT_EQ(alone.back().right, 540.0f);

    // Larger hearts: a row is never wider than a guest (90 pixels).
    host.images["DATA\\ORDERS\\heart_empty.tga"] = heartEmpty = Picture(keep, 24, 24);
    // Five hearts of 24 would take 120 pixels, so they are scaled down to 18 each. The picture was
    // exchanged after the customer was made, so it is looked up when drawing.
    const auto wide = Of(Draw(customer), heartEmpty);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_NEAR(wide.back().right - wide.front().left, 90.0f, 1e-3f);
}

TEST_F(CustomerDraw, VeryHappyHeartsPulseOnceASecond) {
    customer->SetState(kCustWaitingForFood);  // nothing changes while it waits
    // 100000 points are exactly five hearts, the least that pulses.
    customer->SetMoodPoints(100000);
    // Each update adds 10 milliseconds of age. The check that follows guards the phase on which
    // the expected colour and size depend.
    for (int i = 0; i < 25; ++i) customer->Update();  // age 250
    ASSERT_EQ(customer->GetAge() % 1000, 250);
    auto pulse = Of(Draw(customer), heartFull, 5);
    ASSERT_EQ(pulse.size(), 5u);
    EXPECT_EQ(pulse[0].red, 105);  // (1000 - 250) * 140 / 1000
    // A quarter of the way through the second the heart is an eighth larger, 18 pixels instead of
    // 16, while its colour has faded from 140 to 105.
    EXPECT_NEAR(pulse[0].right - pulse[0].left, 16.0f * 1.125f, 1e-3f);
}

TEST_F(CustomerDraw, TheBubbleGrowsInWithItsPictureAndTip) {
    customer->SetMoodPoints(60000);
    // 150 milliseconds is the middle of the growth, the 0.5 in the formula below.
    Wishing(150);
    ASSERT_EQ(customer->GetState(), kCustWishing);
    auto quads = Draw(customer);
    auto b = Of(quads, bubble);
    ASSERT_EQ(b.size(), 1u);
    // 4.712389 is one and a half pi. The curve starts at 0.75 - 0.45 = 0.3 and has already
    // overshot full size half-way, where the sine is about 0.707 and the scale 1.068.
    const float s = 0.45f * std::sin(4.712389f * 0.5f + 4.712389f) + 0.75f;
    EXPECT_NEAR(s, 1.068f, 1e-3f);
    EXPECT_NEAR(b[0].right - b[0].left, 80.0f * s, 1e-3f);
    // The bubble grows around its centre, which stays at y 320 whatever the scale is.
    EXPECT_NEAR((b[0].top + b[0].bottom) / 2.0f, 500.0f - 140.0f - 40.0f, 1e-3f);
    EXPECT_EQ(b[0].alpha, 128) << "half grown, half seen";
    auto picture = Of(quads, teaPicture);
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_NEAR((picture[0].top + picture[0].bottom) / 2.0f, 313.0f, 1e-3f) << "7 above the bubble's centre";

    // Grown: full size; three coins at y - 125 (a table wish would show none).
    Wishing(400);
    quads = Draw(customer);
    b = Of(quads, bubble);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_FLOAT_EQ(b[0].right - b[0].left, 80.0f);
    auto coins = Of(quads, coin);
    ASSERT_EQ(coins.size(), 3u);
    // Three coins of 20 pixels make a row of 60, centred on 500 and so starting at 470. Their
    // centres are at 375, which puts the top at 365.
    EXPECT_FLOAT_EQ(coins[0].left, 470.0f);
    EXPECT_FLOAT_EQ(coins[0].top, 365.0f);

    // Half a coin drained: two whole and a half.
    for (int i = 0; i < 500; ++i) customer->WaitForService();
    coins = Of(Draw(customer), coin);
    ASSERT_EQ(coins.size(), 3u);
    // The draining coin keeps its place and loses its right half, from 20 pixels to 10, in the
    // same way as a part heart.
    EXPECT_FLOAT_EQ(coins[2].right - coins[2].left, 10.0f);
}

TEST_F(CustomerDraw, AnUnservableBubbleIsFaded) {
    customer->SetMoodPoints(60000);
    // An empty shelf is what makes the book wish impossible to serve.
    shelf->portions = 0;
    customer->SetWish(&book, true);
    customer->RaiseWish();
    customer->WaitForService();
    // The timer runs well past the growth, so the alpha of 80 comes from the fading and not from a
    // bubble that is still growing in.
    for (int t = 0; t < 400; t += 10) customer->TickWishTimer();
    auto b = Of(Draw(customer), bubble);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].alpha, 80);
}

TEST_F(CustomerDraw, TheQueueNumberShowsOnlyOneToNine) {
    Wishing(400);
    // The picture has nine cells, so 0 and 10 lie just outside on either side. Number 1 uses the
    // cell at row 0, and number 9 the one starting at 8 / 9.
    struct Case {
        int32_t number;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {9, true}, {10, false}};
    for (const Case& k : cases) {
        customer->SetQueueIndex(k.number);
        auto n = Of(Draw(customer), numbers);
        ASSERT_EQ(n.size(), k.shown ? 1u : 0u) << k.number;
        if (!k.shown) continue;
        EXPECT_FLOAT_EQ(n[0].v0, float(k.number - 1) / 9.0f) << "its digit's cell";
        // The digit sits 20 pixels right of and 20 above the bubble's centre at (500, 320).
        EXPECT_FLOAT_EQ((n[0].left + n[0].right) / 2.0f, 520.0f);
        EXPECT_FLOAT_EQ((n[0].top + n[0].bottom) / 2.0f, 300.0f);
    }
}

TEST_F(CustomerDraw, AFinishedWishShowsTheWaitPicture) {
    Wishing(400);
    // Finishing the wish swaps the picture: the tea gives way to the wait picture.
    customer->FinishWish();
    auto quads = Draw(customer);
    EXPECT_EQ(Of(quads, wait).size(), 1u);
    EXPECT_TRUE(Of(quads, teaPicture).empty());
}

TEST_F(CustomerDraw, ReadingShowsTheActivityPictureAndDancingItsBubble) {
    // The wished item decides which activity picture is shown; the book leads to fill_book.
    customer->SetWish(&book, true);
    customer->SetState(kCustUsing);
    auto quads = Draw(customer);
    ASSERT_EQ(Of(quads, fillEmpty).size(), 1u);
    ASSERT_EQ(Of(quads, fillBook).size(), 1u);
    // The lower edge is 120 above the customer's position, so a picture 24 high starts at 356.
    EXPECT_FLOAT_EQ(Of(quads, fillBook)[0].top, 500.0f - 120.0f - 24.0f);

    // The book wish is still set, so this shows that the state decides: dancing uses the bubble
    // with its own picture and drops the activity one.
    customer->SetState(kCustDancing);
    quads = Draw(customer);
    EXPECT_EQ(Of(quads, dance).size(), 1u);
    EXPECT_EQ(Of(quads, bubble).size(), 1u);
    EXPECT_TRUE(Of(quads, fillBook).empty());
}

TEST_F(CustomerDraw, OverlaysBelongToTheVisitInside) {
    customer->SetState(kCustEntering);
    auto quads = Draw(customer);
    // Counting all quads, not those of one picture, rules out hearts, bubble and coins together.
    EXPECT_EQ(quads.size(), 1u) << "only the body";

    cCustomer bare;  // no animation picture: nothing at all
    bare.SetState(kCustIdle);
    EXPECT_TRUE(Draw(&bare).empty());
}

TEST_F(CustomerDraw, OnlyAWaitingOrCancellableCustomerIsPickedByItsBubble) {
    Wishing(400);
    const Vector2 centre(500, 360);
    const Vector2 probe(1, 1);
    EXPECT_TRUE(customer->HitTest(centre, 16, probe));
    EXPECT_FALSE(customer->HitTest(Vector2(500, 460), 16, probe)) << "the body is not the hit area";
    // 48 to the right is beyond half the normal width (40) but within half the highlighted one
    // (52). The larger area while highlighted keeps a customer picked when the mouse is near the
    // edge.
    const Vector2 edge(500 + 48, 360);  // outside 80 wide, inside 104
    EXPECT_FALSE(customer->HitTest(edge, 16, probe));
    customer->SetHighlight(true);
    EXPECT_TRUE(customer->HitTest(edge, 16, probe));
    customer->SetHighlight(false);

    struct Case {
        int32_t state;
        bool hit;
    } cases[] = {{kCustWishing, true}, {kCustBeingServed, true}, {kCustQueued, false}, {kCustIdle, false},
                 {kCustWaiterHere, false}};
    for (const Case& k : cases) {
        // The wish raised at the start stays in place, so the state alone makes the difference
        // between the cases.
        customer->SetState(k.state);
        EXPECT_EQ(customer->HitTest(centre, 16, probe), k.hit) << k.state;
    }
}

}  // namespace
