// The object base: hit tests, capture between siblings, moving, properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>

#include "gui/layout/LayoutFile.h"
#include "gui/layout/ObjectFactory.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/sObj.h"

namespace {

// The corners follow the outline round from (0, 0), and the centre is (5, 5). The moving test
// counts its distances from that centre.
const sQuad kSquare = {sPoint{0, 0}, sPoint{10, 0}, sPoint{10, 10}, sPoint{0, 10}};

}  // namespace

TEST(PointInQuadTest, InsideAndOnTheEdges) {
    struct Case {
        float x, y;
        bool inside;
    };
    // Points on an edge or a corner count as inside, on the far sides too, so (10, 10) hits while
    // (-0.01, 5) misses.
    for (const Case c : {Case{0, 0, true}, Case{5, 5, true}, Case{10, 10, true}, Case{10, 5, true},
                         Case{11, 5, false}, Case{5, -1, false}, Case{-0.01f, 5, false}}) {
        EXPECT_EQ(PointInQuad(kSquare, c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    // A turned quad (a diamond).
    const sQuad diamond = {sPoint{5, 0}, sPoint{10, 5}, sPoint{5, 10}, sPoint{0, 5}};
    EXPECT_TRUE(PointInQuad(diamond, 5, 5));
    // (1, 1) lies within the diamond's bounding rectangle but beyond the edge from (0, 5) to (5,
    // 0), so a test of the extents alone would wrongly hit.
    EXPECT_FALSE(PointInQuad(diamond, 1, 1));
}

// The capture is kept by the parent and names one of its children. An object without a parent
// therefore has nowhere to take it, and root's own attempt fails.
TEST(sObjTest, CaptureMovesOnlyBetweenSiblings) {
    sObj root, a, b, other, grandchild;
    a.SetParent(&root);
    b.SetParent(&root);
    grandchild.SetParent(&a);
    EXPECT_FALSE(root.TakeCapture());
    EXPECT_EQ(root.GetCapture(), nullptr);
    EXPECT_TRUE(a.TakeCapture());
    EXPECT_EQ(root.GetCapture(), &a);
    // The grandchild is a child of a, not its sibling, and other has no parent at all. Both
    // refusals must leave the capture where it was.
    EXPECT_FALSE(a.PassCapture(&grandchild));
    EXPECT_FALSE(a.PassCapture(&other));
    EXPECT_EQ(root.GetCapture(), &a);
    EXPECT_TRUE(a.PassCapture(&b));
    EXPECT_EQ(root.GetCapture(), &b);
}

TEST(sObjTest, SetPositionAndMoveBy) {
    sObj o;
    o.SetRestCorners(kSquare);
    o.ApplyProperties();
    // SetPosition takes the place for the centre, not for a corner. The square is already centred
    // on (5, 5), so nothing moves.
    o.SetPosition({5, 5});
    EXPECT_EQ(o.GetRestCorners(), kSquare);
    o.SetPosition({100, 100});
    // The centre goes from 5 to 100 on both axes, so 95 is added to every corner.
    const sQuad moved = {sPoint{95, 95}, sPoint{105, 95}, sPoint{105, 105}, sPoint{95, 105}};
    EXPECT_EQ(o.GetRestCorners(), moved);
    EXPECT_EQ(o.GetDrawnCorners(), moved);
    EXPECT_EQ(o.GetDrawCentre(), (sPoint{100, 100}));
    // MoveBy takes a distance, unlike SetPosition, and here undoes the move exactly.
    o.MoveBy({-95, -95});
    EXPECT_EQ(o.GetRestCorners(), kSquare);
    EXPECT_EQ(o.GetDrawCentre(), (sPoint{5, 5}));
}

TEST(sObjTest, CentreIsTheMidpointOfTheEdgeMidpoints) {
    sObj o;
    // The edge midpoints are (5, 1), (11, 7), (5, 11) and (-1, 5); either opposite pair has its
    // middle at (5, 6).
    o.SetRestCorners({sPoint{0, 0}, sPoint{10, 2}, sPoint{12, 12}, sPoint{-2, 10}});
    o.UpdateCentre();
    EXPECT_FLOAT_EQ(o.GetRestCentre().x, 5.0f);
    EXPECT_FLOAT_EQ(o.GetRestCentre().y, 6.0f);
}

TEST(sObjTest, FirstPropertyWins) {
    sObj o;
    o.AddProperty("_iX", "1");
    o.AddProperty("_iX", "2");
    EXPECT_EQ(o.GetProperty("_iX"), "1");
    // A missing property and a null object both read as empty text, so callers need no check of
    // their own.
    EXPECT_EQ(GetObjectProperty(&o, "_iY"), "");
    EXPECT_EQ(GetObjectProperty(nullptr, "_iX"), "");
}

TEST(PropertyValuesTest, NumbersAsTheCLibraryReadsThem) {
    EXPECT_EQ(PropertyInt(" 42abc"), 42);
    EXPECT_EQ(PropertyInt("abc"), 0);
    EXPECT_EQ(PropertyInt("99999999999"), INT32_MAX);
    // The length is given because the constructor would otherwise stop at the embedded zero. The
    // number reader must stop there too and not read on to 78.
    EXPECT_EQ(PropertyInt(std::string("7\0" "8", 3)), 7);
    EXPECT_FLOAT_EQ(PropertyFloat("2.5x"), 2.5f);
    EXPECT_FLOAT_EQ(PropertyFloat(""), 0.0f);
    // The value fits a double but not a float, so it becomes infinity.
    EXPECT_EQ(PropertyFloat("1e300"), std::numeric_limits<float>::infinity());
    const PropertyColor c = PropertyColorValue("1193046");  // 0x123456
    // Red is the lowest byte of the number and blue the third one up.
    EXPECT_EQ(c.red, 0x56u);
    EXPECT_EQ(c.green, 0x34u);
    EXPECT_EQ(c.blue, 0x12u);
    EXPECT_EQ(TruncateToInt(-3.9f), -3);
    // A plain cast of a float beyond the int range is undefined in C++, so the function has to
    // limit the value itself.
    EXPECT_EQ(TruncateToInt(1e20f), INT32_MAX);
}

TEST(ObjectFactoryTest, TableCodesAreUniqueAndUnknownCodesGivePlainObjects) {
    const auto table = ObjectTypeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].typeCode, table[j].typeCode);
    }
    // Code 2 is not in the table; the object is a plain one but still remembers the code it was
    // asked for.
    sObj* plain = CreateObjectOfType(2);
    EXPECT_EQ(plain->GetTypeCode(), 2u);
    // typeid on a reference to a polymorphic object gives its real class, so a derived object
    // would fail here.
    const sObj& object = *plain;
    EXPECT_EQ(typeid(object), typeid(sObj));
    delete plain;
}
