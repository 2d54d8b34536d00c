// The screen base: building from a layout, input routing through the root's capture, dirty
// marks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/screens/CBaseMenu.h"
#include "tests/gui/screens/ScreenFixture.h"

using screen_test::ClickObject;

namespace {

struct RecordingMenu : CBaseMenu {
    std::vector<std::string> clicks;
    int backgroundDowns = 0;
    RecordingMenu() : CBaseMenu("mnTest") {}
    void OnClick(std::string name) override { clicks.push_back(name); }
    void OnBackgroundMouseDown(int32_t, int32_t, int32_t) override { ++backgroundDowns; }
};

struct MenuFixture : ::testing::Test {
    FakeGuiServices services;
    screen_test::LayoutData data;
    RecordingMenu menu;
    ClickObject* a = nullptr;
    ClickObject* inner = nullptr;
    ClickObject* b = nullptr;

    MenuFixture() {
        sObj* root = menu.Objects()[0];
        a = new ClickObject("btnA", root, 100, 100);
        inner = new ClickObject("btnInner", a, 102, 102);
        b = new ClickObject("btnB", root, 200, 100);
        for (sObj* o : {static_cast<sObj*>(a), static_cast<sObj*>(inner), static_cast<sObj*>(b)}) {
            menu.Objects().push_back(o);
        }
        menu.OnAddedToManager(nullptr);
    }
};

}  // namespace

TEST_F(MenuFixture, AddingGivesIndexListenerAndCapture) {
    ASSERT_EQ(menu.GetObjects().size(), 4u);
    EXPECT_EQ(menu.GetObjects()[0]->GetName(), "mnTest");
    EXPECT_EQ(b->GetIndex(), 3u);
    EXPECT_EQ(b->GetListener(), &menu);
    // Each parent starts with its last child as capturing object.
    EXPECT_EQ(menu.GetObjects()[0]->GetCapture(), b);
    EXPECT_EQ(a->GetCapture(), inner);
}

TEST_F(MenuFixture, MouseButtonsReachOnlyTheRootsCapture) {
    menu.MouseDown(205, 105, 1);
    EXPECT_EQ(menu.clicks, (std::vector<std::string>{"btnB"}));
    a->TakeCapture();
    menu.MouseDown(103, 103, 1);  // over the grandchild too
    EXPECT_EQ(menu.clicks, (std::vector<std::string>{"btnB", "btnA"}));
    EXPECT_TRUE(inner->downs.empty());
    menu.MouseDown(500, 500, 1);  // nobody takes it
    EXPECT_EQ(menu.backgroundDowns, 1);
    // Keys and moves go to every object.
    menu.KeyDown(65);
    menu.MouseMove(1, 2);
    EXPECT_EQ(inner->keys, (std::vector<int32_t>{65}));
    EXPECT_EQ(inner->moves.size(), 1u);
}

TEST_F(MenuFixture, OddUpdatesMarkNothingWhileNoFadeRuns) {
    struct Case {
        bool fade;
        bool dirtyOnOdd;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        services.fadeRunning = c.fade;
        menu.mUpdateCount = 0;
        menu.mDirty = false;
        menu.Update();  // count 1
        EXPECT_EQ(menu.mDirty, c.dirtyOnOdd) << c.fade;
        menu.mDirty = false;
        menu.Update();  // count 2
        EXPECT_TRUE(menu.mDirty) << c.fade;
    }
}

TEST_F(MenuFixture, WithTheFocusHoverFollowsAStillPointer) {
    services.mouseX = 7;
    services.mouseY = 8;
    menu.Update();
    EXPECT_TRUE(a->moves.empty());
    menu.mFocused = true;
    menu.Update();
    ASSERT_EQ(a->moves.size(), 1u);
    EXPECT_EQ(a->moves[0], (sPoint{7, 8}));
}

TEST(CBaseMenuMissingLayoutTest, AnUnknownLayoutLeavesAWorkingEmptyScreen) {
    FakeGuiServices services;
    screen_test::LayoutData data;
    CBaseMenu menu("mnNothing");
    EXPECT_TRUE(menu.GetObjects().empty());
    menu.OnAddedToManager(nullptr);
    menu.MouseDown(1, 1, 1);
    menu.MouseWheel(1);
    menu.Update();
}

namespace {

// A screen that rests, with one object whose look the test changes: a filled square, a picture,
// and (when asked) spans with coverage, which a record cannot tell apart.
struct RestingMenu : CBaseMenu {
    RestingMenu() : CBaseMenu("mnTest") { DrawOnlyWhenChanged(); }
    void Update() override {
        CBaseMenu::Update();
        MarkIfLookChanged();
    }
};

class Painted : public sObj {
public:
    explicit Painted(sObj* parent) {
        SetName("painted");
        SetParent(parent);
        ApplyProperties();
    }
    void Draw(Graphics* g) override {
        g->SetColor(colour);
        g->FillRect(x, 4, 8, 8);
        if (picture != nullptr) g->DrawImage(picture, 20, 4);
        if (coverage) {
            const Span span{1, 1, 4};
            const uint8_t cover[8] = {255, 128, 64, 32, 0, 0, 0, 0};
            g->mDestImage->FillSpansWithCoverage(&span, 1, colour, 0, cover, 1, 1, 8, 0);
        }
    }
    RgbaColor colour{200, 10, 10, 255};
    int32_t x = 2;
    MemoryImage* picture = nullptr;
    bool coverage = false;
};

struct RestingFixture : ::testing::Test {
    FakeGuiServices services;
    screen_test::LayoutData data;
    RestingMenu menu;
    Painted* painted = nullptr;
    MemoryImage screen{nullptr};
    std::unique_ptr<MemoryImage> picture = std::make_unique<MemoryImage>(nullptr);

    RestingFixture() {
        painted = new Painted(menu.Objects()[0]);
        menu.Objects().push_back(painted);
        menu.OnAddedToManager(nullptr);
        screen.Create(48, 24);
        menu.Resize(0, 0, 48, 24);  // the screen clips its drawing to its size
        picture->Create(4, 4);
        painted->picture = picture.get();
    }
    void DrawFrame() {
        ModalFlags flags;
        flags.flags = flags.belowFlags = kDefaultWidgetFlags;
        flags.aboveModal = true;
        Graphics g(&screen);
        menu.DrawAll(flags, &g);
        menu.mDirty = false;
    }
    // Whether an update that may mark the screen (an even one) marks it.
    bool UpdateMarks() {
        menu.mDirty = false;
        menu.mUpdateCount = 1;
        menu.Update();  // count 2
        return menu.mDirty;
    }
};

}  // namespace

TEST_F(RestingFixture, IsMarkedOnlyWhenWhatItWouldDrawChanges) {
    EXPECT_TRUE(UpdateMarks()) << "nothing drawn yet";
    DrawFrame();
    EXPECT_FALSE(UpdateMarks());
    EXPECT_FALSE(UpdateMarks());
    const struct {
        const char* what;
        std::function<void(RestingFixture&)> change;
    } changes[] = {
        {"another colour", [](RestingFixture& f) { f.painted->colour = RgbaColor(10, 200, 10, 255); }},
        {"another place", [](RestingFixture& f) { f.painted->x = 3; }},
        {"the picture's pixels", [](RestingFixture& f) { f.picture->MarkPixelsChanged(); }},
        {"another picture", [](RestingFixture& f) {
             // Made where the old one was freed, possibly at its very address.
             f.picture.reset();
             f.picture = std::make_unique<MemoryImage>(nullptr);
             f.picture->Create(4, 4);
             f.painted->picture = f.picture.get();
         }},
        {"no picture", [](RestingFixture& f) { f.painted->picture = nullptr; }},
    };
    for (const auto& c : changes) {
        c.change(*this);
        EXPECT_TRUE(UpdateMarks()) << c.what;
        DrawFrame();
        EXPECT_FALSE(UpdateMarks()) << c.what << ", once drawn";
    }
    // A fade draws over the screen as it was: every update marks it.
    services.fadeRunning = true;
    EXPECT_TRUE(UpdateMarks());
    services.fadeRunning = false;
    // A drawing the record cannot tell apart is always drawn again.
    painted->coverage = true;
    DrawFrame();
    EXPECT_TRUE(UpdateMarks());
    EXPECT_TRUE(UpdateMarks());
}
