// Revolve and twist: the axis frame against its closed form, radii kept at graded angles,
// the twist's equal turns and rises, and a full turn about an axis the curve touches.
#include <gtest/gtest.h>

#include "geometry/vector_math.h"
#include "mesh/curve_node_chains.h"
#include "mesh/defining_line.h"
#include "mesh/sweep_generators.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// These tests drive the sweep generators through shared global state: a test sets the division,
// axis, angle and height there, calls a generator, then compares the resulting nodes with
// positions worked out independently. The fixture puts a 90 degree sweep about the z axis in place
// first, so a test only overrides what it varies. Single points, whole surfaces and chain copies
// are checked in turn, and the last test restarts the model for each row of its table.
class SweepGenerators : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        sweepSettings = SweepSettings{90.0, 0, 1.0};
        const double axis[2][3] = {{0, 0, 0}, {0, 0, 1}};
        // The array is two rows of three doubles in one block, so six values copy both axis
        // points: row 0 the first point, row 1 the second.
        std::copy(&axis[0][0], &axis[0][0] + 6, &extrusionDirectionPoints[0][0]);
    }
    // The two weights act as first and last interval size, so only their ratio matters here:
    // weights 1 and 4 are checked against positions graded with ratio 4.
    static void sweepDivision(int n, double w1, double w2) {
        curveDivision.divisionCount = (int16_t)n;
        setDivisionWeights(w1, w2);
    }
    // Distance from p to the axis line as |a x d| / |a|, which does not use the axis frame under
    // test. For the axis (0, 0, 0) to (0, 0, 2) and p = (3, 4, 7) the cross product is (-8, 6, 0),
    // of length 10, and the radius is 5. The two axis points must differ, or the division is by
    // zero.
    static double radiusAbout(const double* axisFrom, const double* axisTo, const double* p) {
        double a[3], d[3];
        for (int k = 0; k < 3; ++k) a[k] = axisTo[k] - axisFrom[k], d[k] = p[k] - axisFrom[k];
        double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        double c[3] = {a[1] * d[2] - a[2] * d[1], a[2] * d[0] - a[0] * d[2], a[0] * d[1] - a[1] * d[0]};
        return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / la;
    }
};

TEST_F(SweepGenerators, AQuarterTurnAboutZTakesXOntoMinusY) {
    const double first[3] = {0, 0, 0}, second[3] = {0, 0, 1}, p[3] = {1, 0, 0};
    // The frame calls below take no axis argument, so they work on the axis set last; this call
    // has to come before them.
    setAxisFrame(first, second);
    double frame[3], r, theta, out[3];
    toFramePoint(p, frame);
    toAxisPolar(frame, &r, &theta);
    EXPECT_NEAR(r, 1, 1e-12);
    // The angle passed is absolute in the frame, hence theta plus the turn, while frame carries
    // the height. A right-handed turn about +z would end at y = +1, so the expected -1 fixes the
    // sense of rotation.
    placeRotatedPoint(theta + halfPi, frame, r, out);
    EXPECT_NEAR(out[0], 0, 1e-12);
    EXPECT_NEAR(out[1], -1, 1e-12);
    EXPECT_NEAR(out[2], 0, 1e-12);
    // Any axis: the radius and the height along the axis stay.
    const double from[3] = {1, 2, -1}, to[3] = {-2, 0.5, 3}, q[3] = {0.3, -4, 2};
    // A skew axis that misses the origin, with a point off it, brings all three coordinates into
    // play, which the z axis case cannot do.
    setAxisFrame(from, to);
    toFramePoint(q, frame);
    toAxisPolar(frame, &r, &theta);
    EXPECT_NEAR(r, radiusAbout(from, to, q), 1e-12);
    for (double turn : {0.3, 1.7, -2.2}) {
        placeRotatedPoint(theta + turn, frame, r, out);
        EXPECT_NEAR(radiusAbout(from, to, out), r, 1e-12) << turn;
        double t[3];
        toFramePoint(out, t);
        // The third frame coordinate is the height along the axis, and a pure turn must leave it
        // unchanged.
        EXPECT_NEAR(t[2], frame[2], 1e-12) << turn;
    }
}

TEST_F(SweepGenerators, ARevolvedLineKeepsItsRadiusAtGradedAngles) {
    // Two divisions give three nodes at z = 0, 1, 2, all at radius 1. Three angular divisions then
    // give four rows, so 12 nodes and 6 quads.
    pick({divided(line({1, 0, 0}, {1, 0, 2}), 2)});
    sweepDivision(3, 1, 4);
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(revolveCurvesIntoSurface());
    SurfaceMesh* s = lastSurface();
    ASSERT_EQ(s->elementCount, 2 * 3);
    ASSERT_EQ(s->nodeCount, 3 * 4);
    double graded[4];
    // The expected angles come from the program's own grading function, so this test checks that
    // the sweep applies that grading; the arc rows of the chain test below compare grading with
    // written-out fractions.
    computeGradedPositions(3, 4.0, graded);
    // Rows of the grid run along the curve: row l is the curve turned by the l-th angle.
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 3; ++k) {
            const double* p = s->nodes[l * 3 + k]->coordinates;
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-12);
            EXPECT_NEAR(p[2], k, 1e-12);
            // Turning clockwise seen from above: the angle below the x axis.
            EXPECT_NEAR(std::atan2(-p[1], p[0]), graded[l] * halfPi, 1e-12) << l;
        }
}

TEST_F(SweepGenerators, ATwistTurnsAndRisesEqualStepsPerLayer) {
    // Only the height is replaced; the 90 degrees come from SetUp. Four equal layers therefore
    // turn 22.5 degrees and rise 0.5 each.
    sweepSettings.extrusionHeight = 2;
    pick({divided(line({1, 0, 0}, {2, 0, 0}), 1)});
    sweepDivision(4, 1, 1);
    meshWorkLists.elementShapeCode = shapeQuad4;
    ASSERT_TRUE(twistCurvesIntoSurface());
    int32_t count = 0;
    // The tables are read after the twist that fills them. They hold one entry per row of nodes,
    // five for four layers, with the angles in radians.
    const double* angles = sweepAngles(&count);
    const double* heights = sweepHeights(&count);
    ASSERT_EQ(count, 5);
    for (int l = 0; l < 5; ++l) {
        EXPECT_NEAR(angles[l], l * 22.5 * piValue / 180, 1e-12);
        EXPECT_NEAR(heights[l], 0.5 * l, 1e-12);
    }
    SurfaceMesh* s = lastSurface();
    ASSERT_EQ(s->nodeCount, 2 * 5);
    for (int l = 0; l < 5; ++l)
        for (int k = 0; k < 2; ++k) {
            const double* p = s->nodes[l * 2 + k]->coordinates;
            // Node k starts at x = 1 + k and keeps that radius in each layer, which also shows
            // that the order along the curve is kept within a row.
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1 + k, 1e-12);
            EXPECT_NEAR(p[2], 0.5 * l, 1e-12);
            EXPECT_NEAR(std::atan2(-p[1], p[0]), l * 22.5 * piValue / 180, 1e-12);
        }
}

TEST_F(SweepGenerators, AFullTurnTouchingTheAxisSharesItsNodesAndDropsCollapsedElements) {
    sweepSettings.revolveAngle = 360;
    sweepSettings.fullRevolution = 1;
    // The first node lies on the axis and the others at radius 1 and 2, so only the inner of the
    // two cells per layer touches the axis.
    Curve* radial = divided(line({0, 0, 0}, {2, 0, 0}), 2);
    pick({radial});
    sweepDivision(4, 1, 1);
    meshPanelSettings.triangleArrangement = 3;   // Right: one triangle of each axis cell collapses
    meshWorkLists.elementShapeCode = shapeTriangle3;
    ASSERT_TRUE(revolveCurvesIntoSurface());
    SurfaceMesh* s = lastSurface();
    // One axis node and two rings of four: the last row is the first.
    EXPECT_EQ(s->nodeCount, 1 + 2 * 4);
    // Two cells by four layers by two triangles make 16, and the four axis cells lose one triangle
    // each, leaving 12.
    EXPECT_EQ(s->elementCount, 2 * 2 * 4 - 4);
    std::set<Node*> nodes(s->nodes, s->nodes + s->nodeCount);
    // The surface must use the curve's own nodes as its first row, not duplicates at the same
    // places.
    for (int i = 0; i < radial->nodeCount; ++i) EXPECT_TRUE(nodes.count(radial->nodes[i]));
    for (int e = 0; e < s->elementCount; ++e) {
        Element* element = s->elements[e];
        // A collapsed triangle would name the axis node twice and leave only two distinct nodes in
        // the set.
        std::set<Node*> own(element->nodes, element->nodes + element->nodeCount);
        EXPECT_EQ((int)own.size(), 3) << e;
    }
}

// Copies of a chain against their closed forms: turned points keep their radius and turn by
// the angle (clockwise seen from above the axis) while rising by the offset; offset points
// move by height x reference and find the nodes already there; arc nodes lie on the circle
// at the graded division; cap points are matched by place, else nearest, nodes by nodes.
TEST_F(SweepGenerators, ChainCopiesLieWhereTheirClosedFormsPutThem) {
    enum Kind { revolve, offset, arcAbout, match };
    struct Case {
        const char* name;
        Kind kind;
        // Element order, which is also the number of chain points per division. Order 0 stands for
        // a chain judged by its nodes; arcs then have no points at all.
        int16_t order;
        double angle, rise;                 // degrees and along the axis; offset: the height
        int division;                       // arcs: the panel division and its last-to-first ratio
        double ratio;
        std::vector<double> layers;         // arcs: the graded node positions, closed form
        // Value for identifyExistingNodes while the row runs. Only the full turn sets it, where
        // the copy must land on the source's nodes.
        uint8_t identify;
    } cases[] = {
        {"revolve, order 1", revolve, 1, 70, 0.3, 0, 1, {}, 0},
        {"revolve, order 3, backwards", revolve, 3, -130, 0, 0, 1, {}, 0},
        {"revolve, nodes only", revolve, 0, 45, -0.5, 0, 1, {}, 0},
        {"revolve a full turn onto the nodes", revolve, 2, 360, 0, 0, 1, {}, 1},
        {"offset, order 2", offset, 2, 0, 1.5, 0, 1, {}, 0},
        {"offset, order 1, negative height", offset, 1, 0, -0.75, 0, 1, {}, 0},
        // Intervals 1, 2, 4, 8 over 15.
        {"arc, quarter turn graded 8", arcAbout, 1, 90, 0, 4, 8, {0, 1 / 15.0, 3 / 15.0, 7 / 15.0, 1}, 0},
        // Intervals 1, 3 over 4, two chain points each.
        {"arc, twist graded 3, order 2", arcAbout, 2, 60, 2, 2, 3, {0, 0.25, 1}, 0},
        {"arc, nodes only", arcAbout, 0, -90, 1, 2, 1, {0, 0.5, 1}, 0},
        {"arc, zero division", arcAbout, 1, 90, 0, 0, 1, {}, 0},
        {"arc, negative division", arcAbout, 1, 90, 0, -2, 1, {}, 0},
        {"match onto cap points", match, 2, 0, 0, 0, 1, {}, 0},
    };
    auto clockwise = [](const double* p) { return std::atan2(-p[1], p[0]); };
    // Signed clockwise turn from one point to the other, wrapped to half a turn either way. Going
    // from 170 to -130 degrees gives -300, which wraps to 60. Expected angles need the same
    // wrapping, so that 360 degrees compares as 0.
    auto turnedBy = [&](const double* from, const double* to) {
        double d = clockwise(to) - clockwise(from);
        return std::remainder(d, 2 * piValue);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty model, since nodes left from an earlier row could be found at
        // the places where this row expects new ones.
        startFreshModel();
        ReportRecorder reports;
        ElementOrder = c.order;
        identifyExistingNodes = c.identify;
        // Distance in chain points between two nodes, kept at 1 or more so that the modulo below
        // is defined for order 0. With order 3 and two divisions, points 0, 3 and 6 carry nodes.
        int32_t step = c.order < 1 ? 1 : c.order;
        if (c.kind == revolve) {
            // The line slants away from the axis, so its nodes differ in radius, angle and height,
            // and a mix-up between them would show.
            Curve* source = divided(line({1, 0, 0}, {2, 1, 1}), 2);
            Curve* one[1] = {source};
            CurveNodeChain* chain = buildCurveNodeChain(one, 1);
            const double first[3] = {0, 0, 0}, second[3] = {0, 0, 1};
            setAxisFrame(first, second);
            double angle = c.angle * piValue / 180;
            CurveNodeChain* turned = revolveChain(chain, angle, c.rise);
            ASSERT_EQ(turned->nodeCount, 3);
            ASSERT_EQ(turned->pointCount, chain->pointCount);
            auto expectTurned = [&](const double* from, const double* to) {
                EXPECT_NEAR(std::hypot(to[0], to[1]), std::hypot(from[0], from[1]), 1e-12);
                EXPECT_NEAR(turnedBy(from, to), std::remainder(angle, 2 * piValue), 1e-12);
                EXPECT_NEAR(to[2], from[2] + c.rise, 1e-12);
            };
            for (int32_t j = 0; j < turned->pointCount; ++j) {
                expectTurned(chain->points[j]->coordinates, turned->points[j]->coordinates);
                EXPECT_EQ(turned->points[j]->node != nullptr, j % step == 0) << j;
                if (j % step == 0) { EXPECT_EQ(turned->points[j]->node, turned->nodes[j / step]) << j; }
            }
            for (int32_t i = 0; i < 3; ++i) {
                expectTurned(chain->nodes[i]->coordinates, turned->nodes[i]->coordinates);
                // A full turn with node merging comes back onto the source's own nodes.
                EXPECT_EQ(turned->nodes[i] == chain->nodes[i], c.identify != 0) << i;
            }
            // The copied point records are freed one by one while the chain still holds the array
            // that leads to them; the chain goes afterwards. The source chain is destroyed without
            // freeing its points here.
            for (int32_t j = 0; j < turned->pointCount; ++j) freeBlock(turned->points[j]);
            destroyCurveNodeChain(turned);
            destroyCurveNodeChain(chain);
        } else if (c.kind == offset) {
            double h = c.rise;
            sweepSettings.extrusionHeight = h;
            Curve* source = divided(line({0, 0, 0}, {2, 0, 0}), 2);
            // This second line places nodes exactly where the moved ones will land, for the
            // identity check further down.
            Curve* there = divided(line({0, h, 0}, {2, h, 0}), 2);
            Curve* one[1] = {source};
            CurveNodeChain* chain = buildCurveNodeChain(one, 1);
            // Points between nodes lean; the nodes move straight across onto the other line.
            for (int32_t j = 0; j < chain->pointCount; ++j) {
                // The reference is used at its full length, not normalized. For order 2 and height
                // 1.5, point 1 has reference (0.1, 1, -0.2) and moves by (0.15, 1.5, -0.3). With
                // order 1 every point is a node, so none leans.
                double* r = chain->points[j]->reference;
                r[0] = j % step == 0 ? 0 : 0.1 * j, r[1] = 1, r[2] = j % step == 0 ? 0 : -0.2;
            }
            CurveNodeChain* moved = offsetChainAlongReference(chain);
            ASSERT_EQ(moved->pointCount, chain->pointCount);
            ASSERT_EQ(moved->nodeCount, 3);
            for (int32_t j = 0; j < moved->pointCount; ++j) {
                EXPECT_NE(moved->points[j], chain->points[j]);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(moved->points[j]->coordinates[k],
                                chain->points[j]->coordinates[k] + h * chain->points[j]->reference[k], 1e-12)
                        << j << " " << k;
                EXPECT_EQ(moved->points[j]->node != nullptr, j % step == 0) << j;
            }
            // The moved chain must take the other line's nodes although identify is 0 in both
            // offset rows.
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(moved->nodes[i], there->nodes[i]) << i;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(moved->startTangent[k], chain->startTangent[k]);
            for (int32_t j = 0; j < moved->pointCount; ++j) freeBlock(moved->points[j]);
            destroyCurveNodeChain(moved);
            destroyCurveNodeChain(chain);
        } else if (c.kind == arcAbout) {
            sweepSettings.revolveAngle = c.angle;
            const double axis[2][3] = {{0, 0, 0}, {0, 0, 1}};
            std::copy(&axis[0][0], &axis[0][0] + 6, &extrusionDirectionPoints[0][0]);
            curveDivision.divisionCount = (int16_t)c.division;
            setDivisionWeights(1, c.ratio);
            // The tables are prepared only for a usable division; the zero and negative rows go
            // straight to the builder, which has to refuse them itself.
            if (c.division > 0) prepareSweepTables(c.rise);
            double angle = c.angle * piValue / 180;
            // The end is the start turned clockwise by the full angle and raised by the full rise,
            // so the arc must meet both given nodes.
            const double start[3] = {1, 0, 0}, end[3] = {std::cos(angle), -std::sin(angle), c.rise};
            Node* from = addNodeAt(start);
            Node* to = addNodeAt(end);
            CurveNodeChain* arc = buildRevolvedArcChain(from, to);
            // Zero and negative divisions share one notice and yield no chain, so the row ends
            // here before anything is read from it.
            if (c.division <= 0) {
                EXPECT_EQ(arc, nullptr);
                EXPECT_EQ(reports.notices(), std::vector<std::string>{"Zero number of division."});
                continue;
            }
            ASSERT_NE(arc, nullptr);
            EXPECT_TRUE(reports.notices().empty());
            int32_t n = c.division;
            ASSERT_EQ(arc->nodeCount, n + 1);
            EXPECT_EQ(arc->nodes[0], from);
            EXPECT_EQ(arc->nodes[n], to);
            // One fraction t drives both turn and rise. In the twist graded 3, t = 0.25 means 15
            // degrees and a rise of 0.5.
            auto expectOnArc = [&](const double* p, double t) {
                EXPECT_NEAR(std::hypot(p[0], p[1]), 1, 1e-12);
                EXPECT_NEAR(turnedBy(start, p), t * angle, 1e-12);
                EXPECT_NEAR(p[2], t * c.rise, 1e-12);
            };
            for (int32_t i = 0; i <= n; ++i) expectOnArc(arc->nodes[i]->coordinates, c.layers[(size_t)i]);
            ASSERT_EQ(arc->pointCount, c.order < 1 ? 0 : n * c.order + 1);
            for (int32_t j = 0; j < arc->pointCount; ++j) {
                int32_t layer = j / step, part = j % step;
                // Points between nodes split their own graded interval evenly. With layers 0,
                // 0.25, 1 and order 2, point 3 lies at 0.25 + 0.75 / 2 = 0.625. The last point has
                // part 0, so the entry after the last layer is never read.
                double t = part == 0 ? c.layers[(size_t)layer]
                                     : c.layers[(size_t)layer] +
                                           (c.layers[(size_t)layer + 1] - c.layers[(size_t)layer]) * part / step;
                expectOnArc(arc->points[j]->coordinates, t);
                EXPECT_EQ(arc->points[j]->node, part == 0 ? arc->nodes[layer] : nullptr) << j;
            }
            for (int32_t j = 0; j < arc->pointCount; ++j) freeBlock(arc->points[j]);
            destroyCurveNodeChain(arc);
        } else {
            Curve* source = divided(line({0, 0, 0}, {2, 0, 0}), 2);
            Curve* one[1] = {source};
            CurveNodeChain* chain = buildCurveNodeChain(one, 1);
            ASSERT_EQ(chain->pointCount, 5);
            // The chain points lie at x = 0, 0.5, 1, 1.5, 2, with nodes at 0, 1 and 2. Cap point 6
            // is nearer to x = 2 than cap point 5 but has no node, so it must lose.
            const double at[][3] = {{1, 0, 0},    {0, 5e-7, 0}, {1, 2e-7, 0}, {0.53, 0, 0},
                                    {0.49, 0, 0}, {2.2, 0, 0},  {2.05, 0, 0}, {1.6, 0, 0}};
            const bool onNode[] = {false, true, true, false, false, true, false, false};
            // Flat x, y, z triples in the same order as the records; the index ties the two
            // together.
            std::vector<double> places;
            std::vector<SeedPoint*> records;
            for (int i = 0; i < 8; ++i) {
                SeedPoint* r = createPointRecord();
                for (int k = 0; k < 3; ++k) r->coordinates[k] = at[i][k], places.push_back(at[i][k]);
                r->node = onNode[i] ? addNodeAt(at[i]) : nullptr;
                // The index serves as a tag: it travels with the copied record and shows below
                // which cap point was chosen.
                r->gridIndices[0] = (int16_t)i;
                records.push_back(r);
            }
            CurveNodeChain* matched = matchChainToCapPoints(chain, places.data(), records.data(), 8);
            // Point 2 (a node) passes the nodeless cap point at its place; point 1 takes the
            // nearest, not the first; point 4 the nearest cap point on a node.
            const int expected[5] = {1, 4, 2, 7, 5};
            ASSERT_EQ(matched->pointCount, 5);
            for (int32_t j = 0; j < 5; ++j) {
                const SeedPoint* cap = records[(size_t)expected[j]];
                // A match is a copy of the cap record that shares its node, which is why the
                // matched points and the cap records are each freed below.
                EXPECT_NE(matched->points[j], cap) << j;
                EXPECT_EQ(matched->points[j]->gridIndices[0], expected[j]) << j;
                EXPECT_EQ(matched->points[j]->node, cap->node) << j;
                for (int k = 0; k < 3; ++k) EXPECT_EQ(matched->points[j]->coordinates[k], cap->coordinates[k]);
            }
            ASSERT_EQ(matched->nodeCount, 3);
            EXPECT_EQ(matched->nodes[0], records[1]->node);
            EXPECT_EQ(matched->nodes[1], records[2]->node);
            EXPECT_EQ(matched->nodes[2], records[5]->node);
            for (int32_t j = 0; j < matched->pointCount; ++j) freeBlock(matched->points[j]);
            destroyCurveNodeChain(matched);
            destroyCurveNodeChain(chain);
            for (SeedPoint* r : records) freeBlock(r);
        }
    }
    // The flag is global and outlives the test, so it is put back for whatever runs next.
    identifyExistingNodes = 0;
}

}  // namespace
