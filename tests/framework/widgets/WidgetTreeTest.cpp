#include <gtest/gtest.h>

#include "graphics/memory/MemoryImage.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class WidgetTree : public ::testing::Test {
protected:
    WidgetTree() : manager(&app) { SetUpScreen(manager); }
    ~WidgetTree() override { manager.RemoveAllWidgets(false, true); }

    LogWidget* Make(const std::string& name, int32_t priority = 0) {
        widgets.push_back(std::make_unique<LogWidget>(name, &log));
        widgets.back()->mPriority = priority;
        return widgets.back().get();
    }
    LogWidget* Add(const std::string& name, IntRect rect = IntRect(0, 0, 10, 10),
                   int32_t priority = 0) {
        LogWidget* w = Make(name, priority);
        w->ResizeRect(rect);
        manager.AddWidget(w);
        return w;
    }
    Names Updated() {
        Names out;
        for (const std::string& line : log) {
            if (line.size() > 7 && line.compare(line.size() - 7, 7, ":update") == 0)
                out.push_back(line.substr(0, line.size() - 7));
        }
        return out;
    }

    FakeApp app;
    WidgetManager manager;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<LogWidget>> widgets;
};

TEST_F(WidgetTree, InsertionAndReorderingKeepPriorityBands) {
    Add("a");
    Add("b");
    Add("high", IntRect(0, 0, 10, 10), 5);
    LogWidget* low = Add("low", IntRect(0, 0, 10, 10), -1);
    EXPECT_EQ(ChildNames(manager), (Names{"low", "a", "b", "high"}));

    LogWidget* c = Add("c");  // above equal priorities, below higher ones
    EXPECT_EQ(ChildNames(manager), (Names{"low", "a", "b", "c", "high"}));
    manager.SendToBack(c);  // bottom of its band, still above lower priorities
    EXPECT_EQ(ChildNames(manager), (Names{"low", "c", "a", "b", "high"}));
    manager.BringToFront(low);  // stays below the higher bands
    EXPECT_EQ(ChildNames(manager), (Names{"low", "c", "a", "b", "high"}));
    manager.MoveInFrontOf(c, widgets[1].get());
    EXPECT_EQ(ChildNames(manager), (Names{"low", "a", "b", "c", "high"}));
    manager.MoveBehind(c, widgets[0].get());
    EXPECT_EQ(ChildNames(manager), (Names{"low", "c", "a", "b", "high"}));

    LogWidget* stranger = Make("stranger");
    log.clear();
    manager.MoveBehind(c, stranger);  // not a child: treated as the end of the band
    EXPECT_EQ(ChildNames(manager), (Names{"low", "a", "b", "c", "high"}));
    manager.BringToFront(stranger);  // not a child: nothing
    EXPECT_EQ(log, (Names{"c:order"}));
    manager.AddWidget(c);  // already a child: nothing
    EXPECT_EQ(manager.mChildren.size(), 5u);
}

TEST_F(WidgetTree, UpdateWalkSurvivesRemovalOfOthersAndSelf) {
    LogWidget* a = Add("a");
    LogWidget* b = Add("b");
    LogWidget* c = Add("c");
    Add("d");
    a->onUpdate = [&] { manager.RemoveWidget(b); };  // a later sibling: not visited
    c->onUpdate = [&] { manager.RemoveWidget(c); };  // itself: d still runs
    manager.UpdateFrame();
    EXPECT_EQ(Updated(), (Names{"a", "c", "d"}));
    EXPECT_EQ(ChildNames(manager), (Names{"a", "d"}));

    log.clear();
    a->onUpdate = [&] { manager.BringToFront(a); };  // reordering the visited widget
    manager.UpdateFrame();
    EXPECT_EQ(Updated(), (Names{"a", "d"}));
    EXPECT_EQ(ChildNames(manager), (Names{"d", "a"}));
}

TEST_F(WidgetTree, UpdateRunsOncePerCountAndFollowsTheFlags) {
    LogWidget* a = Add("a");
    LogWidget* hidden = Add("hidden");
    hidden->SetVisible(false);  // invisible widgets are still updated
    a->mFlagsMod.remove = WidgetFlag::Update;
    manager.UpdateFrame();
    EXPECT_EQ(Updated(), (Names{"hidden"}));
    EXPECT_EQ(hidden->mUpdateCount, 1);
    EXPECT_EQ(manager.mUpdateCount, 1);

    // MarkDirty in the flag word marks the node on every walk.
    a->mFlagsMod = FlagsMod{WidgetFlag::MarkDirty, 0};
    ClearDirty(manager);
    manager.UpdateFrame();
    EXPECT_TRUE(a->mDirty);
    EXPECT_TRUE(manager.UpdateFrame());  // the manager's flag is never cleared by updates
}

// A widget whose Update runs whole update steps, as a dialog waiting for its result does.
TEST_F(WidgetTree, NestedUpdateStepsKeepTheOuterWalkValid) {
    LogWidget* a = Add("a");
    LogWidget* waiter = Add("waiter");
    LogWidget* c = Add("c");
    LogWidget* screen = Add("screen");
    LogWidget* child1 = Make("child1");
    LogWidget* child2 = Make("child2");
    screen->AddWidget(child1);
    screen->AddWidget(child2);
    int32_t depth = 0;
    waiter->onUpdate = [&] {
        if (depth > 0) return;
        ++depth;
        manager.RemoveWidget(a);   // changes before the nested steps,
        manager.UpdateFrame();     // nested steps,
        LogWidget* late = Add("late");
        manager.RemoveWidget(c);   // and changes after them
        manager.UpdateFrame();
        (void)late;
        --depth;
    };
    child1->onUpdate = [&] {
        if (depth == 1 && manager.mUpdateCount == 2) screen->RemoveWidget(child2);
    };
    manager.UpdateFrame();
    // Outer: a, waiter (nested #2: waiter, c, screen, child1 (removes child2);
    // nested #3 after late was added and c removed: waiter, screen, child1, late).
    EXPECT_EQ(Updated(), (Names{"a", "waiter", "waiter", "c", "screen", "child1", "waiter",
                                "screen", "child1", "late"}));
    EXPECT_EQ(ChildNames(manager), (Names{"waiter", "screen", "late"}));
    EXPECT_EQ(ChildNames(*screen), (Names{"child1"}));

    // The outer walk stopped where the nested one ended; the next step walks everything once.
    waiter->onUpdate = nullptr;
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(Updated(), (Names{"waiter", "screen", "child1", "late"}));
}

TEST_F(WidgetTree, DirtyMarksSpreadToOverlappingWidgetsAboveOnly) {
    LogWidget* bottom = Add("bottom", IntRect(0, 0, 100, 100));
    LogWidget* middle = Add("middle", IntRect(50, 50, 100, 100));
    LogWidget* apart = Add("apart", IntRect(300, 300, 10, 10));
    LogWidget* top = Add("top", IntRect(120, 120, 100, 100));
    LogWidget* hiddenTop = Add("hiddenTop", IntRect(60, 60, 10, 10));
    hiddenTop->SetVisible(false);
    ClearDirty(manager);
    hiddenTop->mDirty = false;

    middle->MarkDirty();
    EXPECT_TRUE(middle->mDirty);
    EXPECT_TRUE(top->mDirty);  // above and overlapping
    EXPECT_FALSE(bottom->mDirty);  // opaque middle: nothing below
    EXPECT_FALSE(apart->mDirty);
    EXPECT_FALSE(hiddenTop->mDirty);
    EXPECT_TRUE(manager.mDirty);
}

TEST_F(WidgetTree, AlphaMarksSpreadDownToTheFirstCoveringOpaqueWidget) {
    LogWidget* deepest = Add("deepest", IntRect(0, 0, 400, 400));
    LogWidget* cover = Add("cover", IntRect(0, 0, 300, 300));
    LogWidget* partial = Add("partial", IntRect(90, 90, 20, 20));
    LogWidget* glass = Add("glass", IntRect(100, 100, 50, 50));
    glass->mHasAlpha = true;
    partial->mHasTransparencies = true;
    ClearDirty(manager);

    glass->MarkDirty();
    EXPECT_TRUE(glass->mDirty);
    EXPECT_TRUE(partial->mDirty);  // overlaps, does not stop the pass
    EXPECT_TRUE(cover->mDirty);    // covers the whole area: marked and ends the pass
    EXPECT_FALSE(deepest->mDirty);
}

TEST_F(WidgetTree, HidingMovingAndShowingRepaintTheAreasInvolved) {
    LogWidget* below = Add("below", IntRect(0, 0, 100, 100));
    LogWidget* mover = Add("mover", IntRect(10, 10, 20, 20));
    LogWidget* above = Add("above", IntRect(200, 200, 50, 50));
    ClearDirty(manager);

    mover->SetVisible(false);  // what it covered is redrawn
    EXPECT_TRUE(below->mDirty);
    EXPECT_FALSE(above->mDirty);

    ClearDirty(manager);
    mover->mDirty = true;  // the mark it kept while hidden
    mover->SetVisible(true);
    mover->Move(210, 210);  // into the widget above
    EXPECT_TRUE(below->mDirty);  // the old area
    EXPECT_TRUE(above->mDirty);  // the new area, above it

    ClearDirty(manager);
    mover->Resize(210, 210, 20, 20);  // unchanged: nothing
    EXPECT_FALSE(mover->mDirty);
    EXPECT_FALSE(manager.mDirty);
}

TEST_F(WidgetTree, RemovalDetachesTheSubtreeOnceAndRepaintsBelow) {
    LogWidget* below = Add("below", IntRect(0, 0, 100, 100));
    LogWidget* panel = Add("panel", IntRect(10, 10, 50, 50));
    LogWidget* inner = Make("inner");
    panel->AddWidget(inner);
    EXPECT_EQ(inner->mManager, &manager);
    EXPECT_EQ(inner->GetManagerPosition().x, 10);
    manager.SetFocus(inner);
    ClearDirty(manager);
    log.clear();

    manager.RemoveWidget(panel);
    EXPECT_EQ(log, (Names{"inner:lostfocus", "inner:removed", "panel:removed"}));
    EXPECT_EQ(panel->mManager, nullptr);
    EXPECT_EQ(inner->mManager, nullptr);
    EXPECT_EQ(inner->mParent, panel);
    EXPECT_EQ(panel->mParent, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_TRUE(below->mDirty);
    manager.RemoveWidget(panel);  // no longer a child: nothing

    // Added again, the subtree is attached again.
    manager.AddWidget(panel);
    EXPECT_EQ(inner->mManager, &manager);
    EXPECT_TRUE(manager.IsDrawnBelow(below, inner));
    EXPECT_FALSE(manager.IsDrawnBelow(inner, below));
    EXPECT_FALSE(manager.IsDrawnBelow(inner, inner));
}

TEST_F(WidgetTree, RemoveAllWidgetsDeletesRecursivelyWhenAsked) {
    auto* parent = new LogWidget("parent", nullptr);
    auto* child = new LogWidget("child", nullptr);
    parent->AddWidget(child);
    manager.AddWidget(parent);
    manager.RemoveAllWidgets(true, true);  // ASan reports a leak or a double delete
    EXPECT_TRUE(manager.mChildren.empty());
}

TEST_F(WidgetTree, DrawDirtyWidgetsDrawsOnlyDirtyVisibleTopLevelWidgets) {
    MemoryImage screen(nullptr);
    screen.Create(800, 600);
    manager.mScreenImage = &screen;
    LogWidget* a = Add("a", IntRect(0, 0, 10, 10));
    LogWidget* b = Add("b", IntRect(100, 0, 10, 10));
    LogWidget* hidden = Add("hidden", IntRect(200, 0, 10, 10));
    LogWidget* inner = Make("inner");
    b->AddWidget(inner);
    hidden->SetVisible(false);
    log.clear();

    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(log, (Names{"a:draw", "b:draw", "inner:draw"}));
    EXPECT_EQ(app.locks, 1);
    EXPECT_EQ(app.unlocks, 1);
    EXPECT_FALSE(a->mDirty);
    EXPECT_TRUE(hidden->mDirty);  // hidden widgets keep their mark

    hidden->mDirty = false;
    log.clear();
    EXPECT_FALSE(manager.DrawDirtyWidgets());  // nothing dirty: nothing drawn, still locked
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.locks, 2);
    EXPECT_EQ(app.unlocks, 2);

    b->MarkDirty();  // a deeper node is drawn whenever its parent is
    log.clear();
    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_EQ(log, (Names{"b:draw", "inner:draw"}));

    a->mFlagsMod.remove = WidgetFlag::Draw;
    a->MarkDirty();
    log.clear();
    EXPECT_TRUE(manager.DrawDirtyWidgets());
    EXPECT_TRUE(log.empty());
}

// A widget that fills its whole rectangle, clipped and translated by the walk.
class FillWidget : public Widget {
public:
    explicit FillWidget(RgbaColor color) : mColor(color) {}
    void Draw(Graphics* g) override {
        g->SetColor(mColor);
        g->FillRect(-5, -5, mWidth + 10, mHeight + 10);  // clipped to the widget
    }
    RgbaColor mColor;
};

TEST_F(WidgetTree, DrawingIsTranslatedAndClippedIntoTheScreenImage) {
    MemoryImage screen(nullptr);
    screen.Create(40, 40);
    manager.Resize(IntRect(0, 0, 40, 40), IntRect(0, 0, 40, 40));
    manager.mScreenImage = &screen;
    FillWidget parent(RgbaColor(255, 0, 0));
    FillWidget child(RgbaColor(0, 0, 255));
    parent.Resize(10, 10, 20, 20);
    child.Resize(5, 5, 4, 4);
    parent.AddWidget(&child);
    manager.AddWidget(&parent);
    manager.DrawDirtyWidgets();
    const uint32_t* bits = screen.GetBits();
    auto at = [&](int32_t x, int32_t y) { return bits[y * 40 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(9, 9), 0u);
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(29, 29), 0xFF0000u);
    EXPECT_EQ(at(30, 30), 0u);
    EXPECT_EQ(at(15, 15), 0x0000FFu);
    EXPECT_EQ(at(18, 18), 0x0000FFu);
    EXPECT_EQ(at(19, 19), 0xFF0000u);
    manager.RemoveWidget(&parent);
}

}  // namespace
