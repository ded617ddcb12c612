// The directions the surface orientation arrows show: an element's tangents at its centre
// from its corners and its unit normal, against the closed forms of flat elements.
#include <gtest/gtest.h>

#include "geometry/element_facing.h"
#include "graphics/rendering/element_marks.h"
#include "model/model_records.h"

#include <array>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

struct DirectionCase {
    const char* name;
    std::vector<Vec> nodes;
    Vec tangentX, tangentY, normal;
};

TEST(SurfaceArrowDirections, TangentsAndNormalOfFlatElementsHaveTheirClosedForms) {
    const DirectionCase cases[] = {
        {"unit square counter-clockwise in XY", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"the same read 1, 4, 3, 2", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        // The bilinear derivatives at the centre: half the sums of opposite sides.
        {"parallelogram", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, {2, 0, 0}, {1, 1, 0}, {0, 0, 1}},
        {"triangle in XZ", {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}, {2, 0, 0}, {0, 0, 3}, {0, -1, 0}},
        // Mid-side nodes are passed over: the corners are nodes 1, 3, 5.
        {"6-node triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0, 1, 0}}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}},
    };
    for (const DirectionCase& c : cases) {
        std::vector<Node> nodes(c.nodes.size());
        Element* e = createElementRecord((int32_t)c.nodes.size(), 2);
        for (size_t i = 0; i < c.nodes.size(); ++i) {
            for (int k = 0; k < 3; ++k) nodes[i].coordinates[k] = c.nodes[i][(size_t)k];
            e->nodes[i] = &nodes[i];
        }
        double tx[3], ty[3], n[3];
        ASSERT_TRUE(computeSurfaceElementDirections(e, tx, ty, n)) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(tx[k], c.tangentX[(size_t)k], 1e-15) << c.name;
            EXPECT_NEAR(ty[k], c.tangentY[(size_t)k], 1e-15) << c.name;
            EXPECT_NEAR(n[k], c.normal[(size_t)k], 1e-15) << c.name;
        }
        destroyElementRecord(e);
    }
}

TEST(SurfaceArrowDirections, AnElementWithItsCornersOnALineHasNoNormal) {
    Node nodes[3] = {};
    for (int i = 0; i < 3; ++i) nodes[i].coordinates[0] = i;
    Element* e = createElementRecord(3, 2);
    for (int i = 0; i < 3; ++i) e->nodes[i] = &nodes[i];
    double tx[3], ty[3], n[3];
    EXPECT_FALSE(computeSurfaceElementDirections(e, tx, ty, n));
    destroyElementRecord(e);
}

// "Local x to y" adds a quarter turn and "Local y to x" takes one off, the codes kept
// between -2 and 2: four turns either way, or one each way, give the code back.
TEST(SurfaceArrowDirections, InPlaneAxisCodesTurnByQuartersAndStayBetweenMinusTwoAndTwo) {
    const int8_t turns[][3] = {{0, 1, 1}, {1, 1, 2}, {2, 1, -1}, {-1, 1, 0}, {-2, 1, -1},
                               {0, -1, -1}, {-1, -1, -2}, {-2, -1, 1}, {1, -1, 0}, {2, -1, 1}};
    for (const auto& t : turns)
        EXPECT_EQ(turnedInPlaneAxisCode(t[0], t[1]), t[2]) << int(t[0]) << " by " << int(t[1]);
    for (int8_t start = -2; start <= 2; ++start)
        for (int step : {1, -1}) {
            int8_t code = start;
            for (int k = 0; k < 4; ++k) {
                code = turnedInPlaneAxisCode(code, step);
                EXPECT_GE(code, -2);
                EXPECT_LE(code, 2);
            }
            // 2 and -2 are the same half turn.
            EXPECT_EQ((code - start + 8) % 4, 0) << int(start);
            EXPECT_EQ((turnedInPlaneAxisCode(turnedInPlaneAxisCode(start, step), -step) - start + 8) % 4, 0);
        }
}

// On the unit square a quarter turn takes x to (0, 1, 0) and y to (-1, 0, 0); a half turn
// either way negates both; the normal x cross y stays (0, 0, 1).
TEST(SurfaceArrowDirections, TheAxisCodeTurnsTheTangentsAboutTheNormal) {
    struct Case { int8_t code; Vec x, y; };
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {1, {0, 1, 0}, {-1, 0, 0}}, {2, {-1, 0, 0}, {0, -1, 0}},
                          {-2, {-1, 0, 0}, {0, -1, 0}}, {-1, {0, -1, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
        turnTangentsByAxisCode(c.code, x, y);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(x[k], c.x[(size_t)k]) << int(c.code);
            EXPECT_EQ(y[k], c.y[(size_t)k]) << int(c.code);
        }
        EXPECT_EQ(x[0] * y[1] - x[1] * y[0], 1.0) << int(c.code);
    }
}

}  // namespace
