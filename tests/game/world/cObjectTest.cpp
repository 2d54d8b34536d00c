#include "game/world/cObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/world/WorldTestSupport.h"

using world_test::Log;
using world_test::RecordingObject;

namespace {

struct Tree {
    Log log;
    std::vector<std::unique_ptr<RecordingObject>> objects;

    RecordingObject* Make(const std::string& name, int32_t level = 0) {
        objects.push_back(std::make_unique<RecordingObject>(&log));
        RecordingObject* object = objects.back().get();
        object->SetName(name);
        object->SetLevel(level);
        object->ResolveLinks();
        return object;
    }
    ~Tree() {
        // Owners and children may go in any order: detach all first.
        for (auto& object : objects) object->Detach();
    }
};

const RgbaColor kWhite[4] = {};

TEST(cObjectTest, ChildrenDrawByLevelAroundTheirOwner) {
    Tree tree;
    RecordingObject* table = tree.Make("table", 2);
    table->AddChild(tree.Make("over", 3));
    table->AddChild(tree.Make("equal", 2));
    table->AddChild(tree.Make("under", 0));
    table->AddChild(tree.Make("equal2", 2));
    RecordingObject* walker = tree.Make("walker", 1);
    walker->SetNoOwnerDraw(true);
    table->AddChild(walker);
    table->DrawTree(nullptr, kWhite, 0);
    // Equal levels go before the owner in the order they were added; a NoOwnerDraw child is
    // left to draw itself as a top-level object.
    EXPECT_EQ(tree.log.draws, (std::vector<std::string>{"under", "equal", "equal2", "table", "over"}));
    tree.log.draws.clear();
    walker->DrawTree(nullptr, kWhite, 0);
    EXPECT_EQ(tree.log.draws, (std::vector<std::string>{"walker"}));
    // A child drawn by its owner does not draw itself.
    tree.log.draws.clear();
    tree.objects[1]->DrawTree(nullptr, kWhite, 0);
    EXPECT_TRUE(tree.log.draws.empty());
}

TEST(cObjectTest, SetLevelReordersAmongTheOwnersChildren) {
    Tree tree;
    RecordingObject* owner = tree.Make("owner", 5);
    RecordingObject* a = tree.Make("a", 1);
    RecordingObject* b = tree.Make("b", 2);
    owner->AddChild(a);
    owner->AddChild(b);
    a->SetLevel(7);
    ASSERT_EQ(owner->GetChildren().size(), 2u);
    EXPECT_EQ(owner->GetChildren()[0], b);
    EXPECT_EQ(owner->GetChildren()[1], a);
    EXPECT_FALSE(owner->RemoveChild(owner));
    EXPECT_FALSE(a->RemoveChild(b));
    EXPECT_EQ(owner->GetChildren().size(), 2u);
}

TEST(cObjectTest, VisibilityAndDimmingStopAtNoOwnerFindChildren) {
    Tree tree;
    RecordingObject* owner = tree.Make("owner");
    RecordingObject* plain = tree.Make("plain");
    RecordingObject* own = tree.Make("own");
    own->SetFlag(kFlagNoOwnerFind, true);
    owner->AddChild(plain);
    owner->AddChild(own);
    owner->SetVisible(false);
    owner->SetDimmed(true);
    EXPECT_TRUE(owner->IsHidden());
    EXPECT_TRUE(plain->IsHidden());
    EXPECT_TRUE(plain->HasFlag(kFlagDimmed));
    EXPECT_FALSE(own->IsHidden());
    EXPECT_FALSE(own->HasFlag(kFlagDimmed));
    owner->SetHighlight(true);
    EXPECT_TRUE(own->HasFlag(kFlagHighlight));  // highlighting passes to every child
    owner->DrawTree(nullptr, kWhite, 0);
    EXPECT_TRUE(tree.log.draws.empty());  // a hidden top-level object stops its walk
}

TEST(cObjectTest, MovingAnOwnerMovesTheSubtreeAndSortKeysOnlyOnceLinked) {
    Tree tree;
    auto owner = std::make_unique<RecordingObject>(&tree.log);
    auto child = std::make_unique<RecordingObject>(&tree.log);
    auto grandchild = std::make_unique<RecordingObject>(&tree.log);
    owner->AddChild(child.get());
    child->AddChild(grandchild.get());
    child->SetPosition(Vector2(10, 20));
    grandchild->SetPosition(Vector2(15, 25));
    owner->SetPosition(Vector2(100, 1000));
    EXPECT_EQ(child->GetPosition(), Vector2(110, 1020));
    EXPECT_EQ(grandchild->GetPosition(), Vector2(115, 1025));
    EXPECT_EQ(owner->GetSortKey(), 0);  // not linked yet
    owner->ResolveLinks();
    owner->SetPosition(Vector2(30, 2060));
    EXPECT_EQ(owner->GetSortKey(), 30 * 30 + 40 * 40);
    grandchild->Detach();
    child->Detach();
}

// The sort point is the mean of the polygon points that differ from the next one (p4 is
// compared with p0): a repeated point counts once, in the sum as in the count.
TEST(cObjectTest, SortPointComesFromTheSpritePolygon) {
    Tree tree;
    RecordingObject* plain = tree.Make("plain");
    EXPECT_EQ(plain->GetSortOffset(), Vector2(0, 0));  // no definition: (0, 0)
    struct Case {
        const char* what;
        Int16Pair boxPos, boxSize;
        Vector2 fifthOffset, expected;
    };
    // p0..p4 = (l, t), (l, b), (r, b), (r, t), (r, t) + the fifth point's offset.
    const Case cases[] = {
        {"a box: p3 repeated by p4", {-20, -10}, {40, 10}, {0, 0}, {0, -5}},
        {"five distinct points", {-20, -10}, {40, 10}, {0, -10}, {4, -8}},
        {"a line: p1 and p3 repeated", {5, -10}, {0, 10}, {0, 0}, {5, -5}},
        {"one point: none counted", {7, 3}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cAnimDef& def = plain->GetAnimDef();
        def.boxPos = c.boxPos;
        def.boxSize = c.boxSize;
        def.polygon[4] = c.fifthOffset;
        plain->GetSprite().SetAnimSet(&def);
        plain->GetSprite().Play(0, true, false, true, true, 0);
        const Vector2 point = plain->ComputeSortPoint();
        EXPECT_FLOAT_EQ(point.x, c.expected.x);
        EXPECT_FLOAT_EQ(point.y, c.expected.y);
    }
}

}  // namespace
