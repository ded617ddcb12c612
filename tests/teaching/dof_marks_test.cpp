// The DOF marks of a matrix entry: which nodes are framed and which arrows drawn, rotation
// or translation by the model's DOF layout, where the labels go; and the natural axes of
// the element kinds, evaluated on the parent elements.
#include <gtest/gtest.h>

#include "teaching/dof_marks.h"
#include "teaching/element_stiffness_view.h"

#include <array>
#include <vector>

namespace {

// Compares the answers of the marking, labelling and axis functions with tables of cases worked
// out by hand. The two entry tests pass each result and its wanted marks to expectMarks; the
// others compare inside their own loops. The inputs are plain numbers and the tests share no
// state, so their order does not matter. A failure names its case through SCOPED_TRACE.
struct WantedMarks {
    std::vector<int32_t> highlighted;
    std::vector<std::array<int32_t, 3>> arrows;   // node, DOF, doubled
};

// Compares order as well as content, so the sequence in which nodes are framed matters. The count
// is asserted before the loop, since a longer result would read past the end of want.arrows.
void expectMarks(const DofMarks& m, const WantedMarks& want) {
    EXPECT_EQ(std::vector<int32_t>(m.highlighted, m.highlighted + m.highlightCount), want.highlighted);
    ASSERT_EQ(m.arrowCount, (int16_t)want.arrows.size());
    for (int16_t i = 0; i < m.arrowCount; ++i) {
        EXPECT_EQ(m.arrows[i].node, want.arrows[i][0]) << i;
        EXPECT_EQ(m.arrows[i].dof, want.arrows[i][1]) << i;
        EXPECT_EQ(m.arrows[i].doubled, want.arrows[i][2]) << i;
    }
}

TEST(DofMarks, AGlobalEntryMarksItsColumnThenItsRow) {
    // On the diagonal both halves of the entry name node 4, DOF 1, and one doubled arrow stands
    // for the two. With DOFs 1 and 0 the node is framed once but keeps two arrows. A force has no
    // row node, so -1 is passed for it.
    const struct {
        const char* name;
        int32_t columnNode;
        int16_t columnDof;
        int32_t rowNode;
        int16_t rowDof;
        bool force;
        WantedMarks want;
    } cases[] = {
        {"two nodes", 4, 1, 7, 0, false, {{4, 7}, {{4, 1, 0}, {7, 0, 0}}}},
        {"one node, two DOFs", 4, 1, 4, 0, false, {{4}, {{4, 1, 0}, {4, 0, 0}}}},
        {"the diagonal", 4, 1, 4, 1, false, {{4}, {{4, 1, 1}}}},
        {"a force", 9, 2, -1, 0, true, {{9}, {{9, 2, 0}}}},
        {"no node", -1, 0, 3, 0, false, {{}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMarks(marksOfGlobalEntry(c.columnNode, c.columnDof, c.rowNode, c.rowDof, c.force), c.want);
    }
}

TEST(DofMarks, AnElementEntryTakesItsNodesFromTheRowAndColumn) {
    const int32_t nodes[3] = {10, 11, 12};
    // Row and column count from 0 through the element's DOFs: index / dofPerNode picks the node
    // and the remainder the DOF. Column 4 with two DOFs is nodes[2] = 12, DOF 0. The row's mark
    // comes first here, unlike a global entry. Three nodes of two DOFs end at index 5, so row 6
    // gives no marks although column 0 exists.
    const struct {
        int16_t dofPerNode, row, column;
        WantedMarks want;
    } cases[] = {
        {2, 1, 4, {{10, 12}, {{10, 1, 0}, {12, 0, 0}}}},
        {2, 3, 3, {{11}, {{11, 1, 1}}}},
        {2, 2, 3, {{11}, {{11, 0, 0}, {11, 1, 0}}}},
        {3, 5, 6, {{11, 12}, {{11, 2, 0}, {12, 0, 0}}}},   // a plane frame: rotation of node 2, x of node 3
        {2, 6, 0, {{}, {}}},                               // past the element's DOFs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        expectMarks(marksOfElementEntry(nodes, 3, c.dofPerNode, c.row, c.column), c.want);
    }
}

// The layouts are those of the analysis kinds: translations first, then rotations.
TEST(DofMarks, RotationsAndTranslationsFollowTheDofLayout) {
    const DofLayout planeStress = {0, 2, 2, 3, 2}, planeFrame = {0, 2, 2, 3, 3}, spaceFrame = {0, 3, 0, 3, 6},
                    plate = {2, 3, 0, 2, 3};
    // A DOF number is not its axis: the plate's DOF 0 moves along axis 2 and its DOFs 1 and 2 turn
    // about axes 0 and 1. In the space frame DOF 4 comes after three translations, so it turns
    // about axis 4 - 3 = 1.
    const struct {
        const char* name;
        DofLayout layout;
        int16_t dof;
        bool rotation;
        int16_t axis;
    } cases[] = {
        {"plane stress v", planeStress, 1, false, 1},
        {"plane frame u", planeFrame, 0, false, 0},
        {"plane frame rotation", planeFrame, 2, true, 2},
        {"space frame w", spaceFrame, 2, false, 2},
        {"space frame rotation about y", spaceFrame, 4, true, 1},
        {"plate deflection", plate, 0, false, 2},
        {"plate rotation about x", plate, 1, true, 0},
        {"plate rotation about y", plate, 2, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so an axis left unwritten fails.
        int16_t axis = -1;
        EXPECT_EQ(isRotationDof(c.dof, c.layout, &axis), c.rotation);
        EXPECT_EQ(axis, c.axis);
    }
}

TEST(DofMarks, LabelsStandBesideTheArrowTipAwayFromTheArrow) {
    const PixelRect view = {0, 0, 400, 300};
    // The boxes are 28 by 16 and stand 2 pixels off the anchor; a zero direction counts as right
    // or down. At x = 390 the right side would end at 390 + 2 + 28 = 420, past 400, so the box
    // flips to 360..388.
    const struct {
        const char* name;
        PixelPoint anchor;
        double dx, dy;
        PixelRect box;
    } cases[] = {
        {"right and down", {100, 100}, 1, 0.5, {102, 102, 130, 118}},
        {"left", {100, 100}, -1, 0, {70, 102, 98, 118}},
        {"up", {100, 100}, 0, -1, {102, 82, 130, 98}},
        {"left and up", {100, 100}, -0.7, -0.7, {70, 82, 98, 98}},
        {"right, at the view's right edge", {390, 100}, 1, 0, {360, 102, 388, 118}},
        {"down, at the view's bottom", {100, 290}, 0, 1, {102, 272, 130, 288}},
        {"left, at the view's left edge", {10, 100}, -1, 0, {12, 102, 40, 118}},
        {"up, at the view's top", {100, 5}, 0, -1, {102, 7, 130, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelRect r = placeDofLabelBox(c.anchor, 20, c.dx, c.dy, view);
        EXPECT_EQ(r.left, c.box.left);
        EXPECT_EQ(r.top, c.box.top);
        EXPECT_EQ(r.right, c.box.right);
        EXPECT_EQ(r.bottom, c.box.bottom);
    }
}

// The axes evaluated at the nodes of the parent elements: each runs from where its natural
// coordinate is lowest in the element's middle to where it is highest.
TEST(NaturalAxes, RunFromInsideTheParentElementTowardEachCoordinate) {
    using Points = std::vector<std::array<double, 3>>;
    const Points square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Points serendipity = {{-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}};
    const Points triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Points brick = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    const Points tetrahedron = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    const struct {
        const char* name;
        Points nodes;
        bool solid;
        std::vector<std::array<std::array<double, 3>, 2>> axes;   // E, S
    } cases[] = {
        {"4-node quadrilateral", square, false, {{{{0, 0, 0}, {1, 0, 0}}}, {{{0, 0, 0}, {0, 1, 0}}}}},
        {"8-node quadrilateral", serendipity, false, {{{{0, 0, 0}, {1, 0, 0}}}, {{{0, 0, 0}, {0, 1, 0}}}}},
        {"3-node triangle", triangle, false, {{{{0.5, 0.5, 0}, {0, 0, 0}}}, {{{0, 0.5, 0}, {1, 0, 0}}}}},
        {"8-node brick", brick, true, {{{{0, 0, 0}, {1, 0, 0}}}, {{{0, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {0, 0, 1}}}}},
        {"4-node tetrahedron", tetrahedron, true,
         {{{{0, 1.0 / 3, 1.0 / 3}, {1, 0, 0}}}, {{{1.0 / 3, 0, 1.0 / 3}, {0, 1, 0}}}, {{{1.0 / 3, 1.0 / 3, 0}, {0, 0, 1}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NaturalAxisEnds ends = naturalAxisEnds((int16_t)c.nodes.size(), c.solid);
        ASSERT_EQ(ends.count, (int16_t)c.axes.size());
        // A count of 0 stands for the whole element, so the nodes themselves are averaged instead
        // of a list. For the triangle's first axis, averaging (1, 0) and (0, 1) gives the inner
        // end (0.5, 0.5).
        auto average = [&](const int16_t* list, int16_t count, int d) {
            double sum = 0;
            const int16_t n = count ? count : (int16_t)c.nodes.size();
            for (int16_t i = 0; i < n; ++i) sum += c.nodes[(size_t)(count ? list[i] : i)][(size_t)d];
            return sum / n;
        };
        for (int16_t a = 0; a < ends.count; ++a)
            for (int d = 0; d < 3; ++d) {
                EXPECT_NEAR(average(ends.inner[a], ends.innerCount[a], d), c.axes[(size_t)a][0][(size_t)d], 1e-12) << a << d;
                EXPECT_NEAR(average(ends.outer[a], ends.outerCount[a], d), c.axes[(size_t)a][1][(size_t)d], 1e-12) << a << d;
            }
    }
    // Every axis of a brick starts at its centre: every node averaged.
    NaturalAxisEnds brickEnds = naturalAxisEnds(8, true);
    // The averages above cannot tell an empty list from one naming all eight nodes, so the count
    // itself is checked.
    for (int16_t a = 0; a < 3; ++a) EXPECT_EQ(brickEnds.innerCount[a], 0);
    // Five nodes match no plane element kind here, and the answer is no axes.
    EXPECT_EQ(naturalAxisEnds(5, false).count, 0);
}

}  // namespace
