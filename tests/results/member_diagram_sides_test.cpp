// The drawing sides of member diagrams and the straight continuation of member curves,
// on frames built in the tables: a straight beam and an arch keep one side, a chain of
// straight curves grows to its depth limit, and a continuation stops where a support,
// a nodal force or a third member stands at the joint.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "results/member_diagram_sides.h"
#include "tests/analysis/frame_models.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace {

class MemberDiagramSides : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        set = section(1.0e4, 1.0, 1.0);
    }
    // The curves' elements as the analysis lists them, numbered.
    static void number(const std::vector<Curve*>& curves) {
        std::vector<Element*> all;
        for (Curve* c : curves)
            for (int16_t k = 0; k < c->lineElementCount; ++k) all.push_back(c->lineElements[k]);
        setElementTable(all.data(), (int32_t)all.size());
        numberLineElementsAndNodes();
    }
    PropertySet* set = nullptr;
};

TEST_F(MemberDiagramSides, AStraightBeamAndAnArchEachKeepOneSide) {
    std::vector<Node*> beam;
    for (int k = 0; k <= 10; ++k) beam.push_back(node(k * 0.5, 0));
    Curve* straight = members(beam, set);
    std::vector<Node*> arch;
    const double pi = 3.141592653589793, R = 5.0;
    for (int k = 0; k <= 24; ++k) arch.push_back(node(20 + R * std::cos(pi * k / 24), R * std::sin(pi * k / 24)));
    Curve* curved = members(arch, set);
    number({straight, curved});
    ASSERT_EQ(lineElementCount, 34);
    MemberDrawingSides settled;
    settleMemberDrawingSides(&settled);
    std::vector<uint8_t> s = settled.flipped;
    ASSERT_EQ(s.size(), 34u);
    // Every perpendicular of the straight beam is zero: +x decides the normal side.
    for (int e = 0; e < 10; ++e) EXPECT_EQ(s[e], 0) << e;
    for (int e = 10; e < 34; ++e) EXPECT_EQ(s[e], s[10]) << e;
    // The arch's reference point is its centroid, inside the arch.
    const double* r = &settled.reference[10 * 3];
    EXPECT_NEAR(r[0], 20.0, 1e-9);
    EXPECT_GT(r[1], 0.5 * R);
    EXPECT_LT(r[1], R);
}

TEST_F(MemberDiagramSides, AStraightChainStopsGrowingAtDepthTwenty) {
    std::vector<Curve*> curves;
    Node* previous = node(0, 0);
    for (int k = 1; k <= 25; ++k) {
        Node* next = node(k, 0);
        curves.push_back(members({previous, next}, set));
        previous = next;
    }
    number(curves);
    std::vector<uint8_t> marks((size_t)modelTables.curveCount, 0);
    int32_t first = -1;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c] == curves[0]) first = c;
    ASSERT_GE(first, 0);
    marks[first] = 1;
    extendStraightCurveChain(curves[0], 0, &marks);
    EXPECT_EQ(std::accumulate(marks.begin(), marks.end(), 0), 21);
    for (int k = 0; k < 21; ++k) {
        int32_t at = -1;
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c] == curves[k]) at = c;
        EXPECT_EQ(marks[at], 1) << k;
    }
}

TEST_F(MemberDiagramSides, ContinuationStopsAtSupportsNodalForcesAndThirdMembers) {
    struct Case {
        const char* name;
        bool support, force, third, continues;
    } cases[] = {
        {"free joint", false, false, false, true},
        {"support across", true, false, false, false},
        {"nodal force across", false, true, false, false},
        {"three members", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Node *a = node(0, 0), *b = node(2, 0), *cEnd = node(5, 0);
        Curve* left = members({a, b}, set);
        Curve* right = members({b, cEnd}, set);
        std::vector<Curve*> curves = {left, right};
        if (c.support) b->boundarySet = support(2);   // y held
        if (c.force) load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {b});
        if (c.third) curves.push_back(members({b, node(2, 3)}, set));
        number(curves);
        const Element* neighbours[2];
        int16_t signs[2], flags[2] = {-1, -1};
        findContinuingNeighbours(left, neighbours, signs, flags);
        EXPECT_EQ(neighbours[0], nullptr);   // nothing before the start
        EXPECT_EQ(neighbours[1], c.continues ? right->lineElements[0] : nullptr);
        if (c.continues) {
            EXPECT_EQ(signs[1], 1);
            EXPECT_EQ(flags[1], 0);
        }
        // A support along the members is no obstacle.
        if (!c.support && !c.force && !c.third) {
            b->boundarySet = support(1);   // x held
            findContinuingNeighbours(left, neighbours, signs, flags);
            EXPECT_EQ(neighbours[1], right->lineElements[0]);
        }
    }
}

// A closed curve continues into itself where it runs on smoothly through its first node
// (a ring of 60 members turns by 6 degrees there, cos 6 = 0.9945 > 0.99), and not where
// it turns a corner (a square's first node).
TEST_F(MemberDiagramSides, AClosedCurveContinuesIntoItselfOnlyWhereItRunsOnSmoothly) {
    const double pi = 3.141592653589793;
    std::vector<Node*> ring;
    for (int k = 0; k < 60; ++k) ring.push_back(node(std::cos(2 * pi * k / 60), std::sin(2 * pi * k / 60)));
    ring.push_back(ring[0]);
    Curve* round = members(ring, set);
    std::vector<Node*> corners = {node(5, 0), node(6, 0), node(6, 1), node(5, 1)};
    corners.push_back(corners[0]);
    Curve* square = members(corners, set);
    number({round, square});
    ASSERT_EQ(round->lineElementCount, 60);
    const Element* neighbours[2];
    int16_t signs[2], flags[2] = {-1, -1};
    findContinuingNeighbours(round, neighbours, signs, flags);
    EXPECT_EQ(neighbours[0], round->lineElements[59]);
    EXPECT_EQ(neighbours[1], round->lineElements[0]);
    EXPECT_EQ(signs[0], 1);
    EXPECT_EQ(signs[1], 1);
    findContinuingNeighbours(square, neighbours, signs, flags);
    EXPECT_EQ(neighbours[0], nullptr);
    EXPECT_EQ(neighbours[1], nullptr);
}

// The members' box takes the nodes of every non-continuum element (a frame member, an
// anchor, a line interface) and leaves the continuum elements and, in a plane model, the
// z axis out.
TEST_F(MemberDiagramSides, TheMembersBoxTakesTheNonContinuumElementsOnly) {
    useKind(elementPlaneStress);
    PropertySet* plane = material(elementPlaneStress, 1.0e4, 0.3);
    PropertySet* frame = section(1.0e4, 1.0, 1.0);
    PropertySet* anchor = material(elementAnchor, 1.0e4, 0.3);
    PropertySet* interface = material(elementLineInterface, 1.0e4, 0.3);
    std::vector<Element*> all = {
        elementOf({node(-5, -9), node(12, -9), node(12, 6), node(-5, 6)}, plane, 2),
        elementOf({node(1, 1), node(3, 1)}, frame, 1),
        elementOf({node(2, -3), node(4, 1)}, anchor, 1),
        elementOf({node(7, 2), node(8, 2), node(8, 2.5), node(7, 2.5)}, interface, 1),
    };
    setElementTable(all.data(), (int32_t)all.size());
    double low[3], high[3];
    computeMemberBoundingBox(low, high);
    const double expectedLow[3] = {1, -3, 1e29}, expectedHigh[3] = {8, 2.5, -1e29};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(low[i], expectedLow[i]) << i;
        EXPECT_DOUBLE_EQ(high[i], expectedHigh[i]) << i;
    }
    EXPECT_DOUBLE_EQ(largestMemberBoxEdge(), 7.0);
    // Without any such element the box stays empty.
    setElementTable(all.data(), 1);
    EXPECT_DOUBLE_EQ(largestMemberBoxEdge(), 0.0);
}

}  // namespace
