// The clipping plane's frame: heights above the plane, lengths kept, and the way back.
#include <gtest/gtest.h>

#include "model/model_records.h"
#include "model/model_tables.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/rendering/section_caps.h"
#include "model/result_groups.h"
#include "results/clipping_plane.h"
#include "results/contours_animation.h"
#include "session/tool_state.h"
#include "tests/graphics/model_builders.h"
#include "tests/model/model_fixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class ClipPlaneFrame : public EmptyModel {
protected:
    ClippingPlaneRecord kept = ClippingPlane;
    int16_t keptSide = toolState[wordClipSide];
    void TearDown() override {
        ClippingPlane = kept;
        toolState[wordClipSide] = keptSide;
        EmptyModel::TearDown();
    }
};

double distanceBetween(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Tilted and axis planes: each node's third frame coordinate is n . (p - q), the distances
// between nodes are those of the model, a point of the plane's frame at height 0 lies on
// the plane as far from its point as from the frame's origin, and the back transform of a range gives the nodes their coordinates again
// while the nodes outside it keep theirs.
TEST_F(ClipPlaneFrame, NodesGoToThePlanesFrameAndBack) {
    const double r3 = 1 / std::sqrt(3.0);
    struct Case {
        const char* name;
        ClippingPlaneRecord plane;
    };
    const Case cases[] = {
        {"x - y - z = 1", {{r3, -r3, -r3}, {1, 0, 0}}},
        {"0.6 x + 0.8 z = 2", {{0.6, 0, 0.8}, {0, 5, 2.5}}},
        {"z = -1.5", {{0, 0, 1}, {3, 4, -1.5}}},
        {"x = 0.25 facing back", {{-1, 0, 0}, {0.25, 0, 0}}},
    };
    const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {-3, 2.5, 7}, {0.3, -4, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        std::vector<Node*> nodes;
        for (const auto& p : points) nodes.push_back(addNodeAt(p));
        ClippingPlane = c.plane;
        setClipPlaneFrame();
        transformNodesToPlaneFrame();
        const double *n = c.plane.normal, *q = c.plane.point;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const double* p = points[i];
            double height = n[0] * (p[0] - q[0]) + n[1] * (p[1] - q[1]) + n[2] * (p[2] - q[2]);
            EXPECT_NEAR(nodes[i]->screenCoordinates[2], height, 1e-12) << i;
            for (size_t k = 0; k < i; ++k)
                EXPECT_NEAR(distanceBetween(nodes[i]->screenCoordinates, nodes[k]->screenCoordinates),
                            distanceBetween(points[i], points[k]), 1e-12)
                    << i << " " << k;
        }
        const double inPlane[3] = {1.25, -0.5, 0};
        double back[3];
        transformPointFromClipPlaneFrame(inPlane, back);
        EXPECT_NEAR(n[0] * (back[0] - q[0]) + n[1] * (back[1] - q[1]) + n[2] * (back[2] - q[2]), 0, 1e-12);
        EXPECT_NEAR(distanceBetween(back, q), std::hypot(1.25, 0.5), 1e-12) << "the frame's origin is the plane's point";

        for (Node* node : nodes) node->coordinates[0] = node->coordinates[1] = node->coordinates[2] = 99;
        transformNodeRangeFromPlaneFrame(2, 40);   // past the end: up to the last node
        for (size_t i = 0; i < nodes.size(); ++i)
            for (int j = 0; j < 3; ++j) {
                if (i < 2) {
                    EXPECT_EQ(nodes[i]->coordinates[j], 99) << i;
                }
                else EXPECT_NEAR(nodes[i]->coordinates[j], points[i][j], 1e-12) << i << j;
            }
    }
}

// The unit cube's surface edges (each listed by its two faces) cut by a plane that misses
// every corner: an edge with both ends on the removed side is left out, one with one end
// there ends on the plane, within 1e-12, at its closed-form crossing, the rest stay whole.
// The other side's call keeps the mirror set. Surfaces with no use and volumes not shown
// give no edges.
TEST_F(ClipPlaneFrame, SurfaceEdgesAreCutWhereThePlaneCrossesThem) {
    const double r3 = 1 / std::sqrt(3.0);
    struct Case {
        const char* name;
        ClippingPlaneRecord plane;
        int16_t side;
        int whole, cut;   // segments, each cube edge counted for both faces
    };
    const Case cases[] = {
        // x + y + z = 1.5: three edges on each side, six crossed at their middles.
        {"x + y + z = 1.5, normal's side removed", {{r3, r3, r3}, {0.5, 0.5, 0.5}}, 1, 6, 12},
        {"x + y + z = 1.5, other side removed", {{r3, r3, r3}, {0.5, 0.5, 0.5}}, -1, 6, 12},
        // x = 0.3: four edges cross, the four of the face x = 1 go with the normal's side.
        {"x = 0.3, normal's side removed", {{1, 0, 0}, {0.3, 0, 0}}, 1, 8, 8},
        {"x = 0.3 facing back, its normal's side removed", {{-1, 0, 0}, {0.3, 0, 0}}, 1, 8, 8},
        // A plane past the cube: nothing is cut, all or nothing kept.
        {"x = 2, normal's side removed", {{1, 0, 0}, {2, 0, 0}}, 1, 24, 0},
        {"x = 2, other side removed", {{1, 0, 0}, {2, 0, 0}}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        const double origin[3] = {0, 0, 0};
        VolumeMesh* cube = brickBlock(origin, 1, nullptr, nullptr);
        for (int16_t s = 0; s < cube->surfaceCount; ++s) cube->surfaces[s]->useCount = 1;
        ClippingPlane = c.plane;
        const double* n = c.plane.normal;
        auto height = [&](const double* p) {
            return n[0] * (p[0] - c.plane.point[0]) + n[1] * (p[1] - c.plane.point[1]) + n[2] * (p[2] - c.plane.point[2]);
        };
        for (bool otherSide : {false, true}) {
            SCOPED_TRACE(otherSide ? "the other side's call" : "this side's call");
            toolState[wordClipSide] = c.side;
            const double removed = c.side * (otherSide ? -1.0 : 1.0);
            int whole = 0, cut = 0;
            for (const ClippedEdgeSegment& segment : clippedSurfaceEdges(otherSide)) {
                const double ha = height(segment.ends[0]), hb = height(segment.ends[1]);
                EXPECT_LE(removed * ha, 1e-12);
                EXPECT_LE(removed * hb, 1e-12);
                const bool aOn = std::fabs(ha) < 1e-12, bOn = std::fabs(hb) < 1e-12;
                if (!aOn && !bOn) {
                    ++whole;
                    continue;
                }
                ++cut;
                // The crossing lies on the cube's edge: two of its coordinates 0 or 1.
                const double* on = segment.ends[aOn ? 0 : 1];
                int onEdge = 0;
                for (int m = 0; m < 3; ++m) onEdge += std::fabs(on[m]) < 1e-12 || std::fabs(on[m] - 1) < 1e-12;
                EXPECT_GE(onEdge, 2);
                if (n[0] == 1.0 || n[0] == -1.0) EXPECT_NEAR(on[0], 0.3, 1e-12);
                else {
                    int halves = 0;
                    for (int m = 0; m < 3; ++m) halves += std::fabs(on[m] - 0.5) < 1e-12;
                    EXPECT_EQ(halves, 1) << "a crossed edge's middle";
                }
            }
            // Past the cube the other side's call keeps what this one drops.
            EXPECT_EQ(whole, otherSide && c.cut == 0 ? 24 - c.whole : c.whole);
            EXPECT_EQ(cut, c.cut);
        }
    }
    toolState[wordClipSide] = 1;
    ClippingPlane = cases[4].plane;
    VolumeMesh* cube = modelTables.volumeMeshTable[0];
    ASSERT_EQ(clippedSurfaceEdges(false).size(), 24u);
    cube->shown = 0;
    EXPECT_TRUE(clippedSurfaceEdges(false).empty()) << "a volume not shown";
    cube->shown = 1;
    for (int16_t s = 1; s < cube->surfaceCount; ++s) cube->surfaces[s]->useCount = 0;
    EXPECT_EQ(clippedSurfaceEdges(false).size(), 4u) << "one face's edges";
}

// The clip equation through a quadrilateral's corners against its closed forms: an axis
// plane, a tilted one off the view centre and one through it. Every corner gives 0, and
// the kept side (value > 0) is the far one or the near one as asked, whichever way the
// normal faces the viewer.
TEST_F(ClipPlaneFrame, TheClipEquationPassesThroughTheCornersAndKeepsTheSideAsked) {
    const double r2 = 1 / std::sqrt(2.0);
    struct Case {
        const char* name;
        double corners[4][3];
        double expected[4];   // up to sign
    };
    const Case cases[] = {
        {"x = 0.3", {{0.3, 0, 0}, {0.3, 1, 0}, {0.3, 1, 1}, {0.3, 0, 1}}, {-1, 0, 0, 0.3}},
        {"x + y + z = 1.5", {{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}, {0.75, 0, 0.75}}, {-1 / 1.5, -1 / 1.5, -1 / 1.5, 1}},
        {"x + y = 0 through the centre", {{1, -1, 0}, {1, -1, 1}, {-1, 1, 1}, {-1, 1, 0}}, {r2, r2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double u[3], v[3], n[3], m[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j) {
            u[j] = c.corners[1][j] - c.corners[0][j];
            v[j] = c.corners[2][j] - c.corners[1][j];
            for (int i = 0; i < 4; ++i) m[j] += c.corners[i][j] / 4;
        }
        n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
        for (double depth : {1.0, -1.0})
            for (bool keepFar : {true, false}) {
                double e[4];
                computeClipPlaneEquation(c.corners, depth, keepFar, e);
                const double sign = e[3] != 0 ? (e[3] > 0) == (c.expected[3] > 0) ? 1 : -1
                                              : (e[0] * c.expected[0] + e[1] * c.expected[1] > 0 ? 1 : -1);
                for (int j = 0; j < 4; ++j) EXPECT_NEAR(e[j], sign * c.expected[j], 1e-12) << j;
                for (const auto& p : c.corners) EXPECT_NEAR(e[0] * p[0] + e[1] * p[1] + e[2] * p[2] + e[3], 0, 1e-12);
                // The point off the middle along n lies toward the viewer when depth > 0.
                double ahead = e[3];
                for (int j = 0; j < 3; ++j) ahead += e[j] * (m[j] + n[j]);
                const bool nearKept = depth > 0 ? ahead > 0 : ahead < 0;
                EXPECT_EQ(nearKept, !keepFar) << "depth " << depth;
            }
    }
}

// Two unit bricks along x and an interface volume apart, their nodes and elements in the
// tables, the contour's values loaded by hand: the section values carry a linear field
// exactly onto the cut, and values kept per element node go to the nodes element by
// element, the shared face taking the second brick's.
TEST_F(ClipPlaneFrame, SectionNodeValuesCarryTheLoadedResultOntoTheCut) {
    const double origin[3] = {0, 0, 0}, apart[3] = {5, 0, 0};
    VolumeMesh* bar = brickBlock(origin, 2, nullptr, nullptr);
    VolumeMesh* joint = brickBlock(apart, 1, nullptr, nullptr);
    joint->kindCode = interfaceVolumeCode;
    std::vector<Element*> elements;
    for (VolumeMesh* volume : {bar, joint})
        for (int32_t i = 0; i < volume->elementCount; ++i) elements.push_back(volume->elements[i]);
    setElementTable(elements.data(), (int32_t)elements.size());
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->index = i;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        modelTables.nodeTable[i]->index = i;
        modelTables.nodeTable[i]->dofCount = 3;
    }
    auto field = [](const double* p) { return p[0] + 2 * p[1] + 3 * p[2]; };
    double* keptValues = contourValues;
    const int32_t keptCount = contourValueCount, keptLocation = contourValueLocation;
    std::vector<double> loaded;

    // Values at the nodes: every node its own; the cut x = 0.3 of the first brick interpolates them.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) loaded.push_back(field(modelTables.nodeTable[i]->coordinates));
    contourValues = loaded.data();
    contourValueCount = (int32_t)loaded.size();
    contourValueLocation = resultAtNodes;
    std::vector<double> values = loadSectionNodeValues();
    ASSERT_EQ(values.size(), (size_t)modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(values[(size_t)i], loaded[(size_t)i]) << i;
    ClippingPlane = {{1, 0, 0}, {0.3, 0, 0}};
    measureNodeDistancesFromClipPlane();
    const Element* first = bar->elements[0];
    std::vector<double> own;
    for (int32_t k = 0; k < first->nodeCount; ++k) own.push_back(values[(size_t)first->nodes[k]->index]);
    SectionPoint polygon[sectionCutLimit];
    const int16_t corners = buildElementCutPolygon(first, 0.0, polygon, own.data());
    ASSERT_GE(corners, 4);
    for (int16_t c = 0; c < corners; ++c) {
        EXPECT_NEAR(polygon[c].coordinates[0], 0.3, 1e-12);
        EXPECT_NEAR(polygon[c].value, field(polygon[c].coordinates), 1e-12) << c;
    }

    // Values per element node, 100 x element + node position: the last element's at a shared node.
    loaded.clear();
    for (int32_t i = 0; i < modelTables.elementCount; ++i)
        for (int32_t k = 0; k < modelTables.elementTable[i]->nodeCount; ++k) loaded.push_back(100.0 * i + k);
    contourValues = loaded.data();
    contourValueCount = (int32_t)loaded.size();
    contourValueLocation = resultAtElementNodes;
    values = loadSectionNodeValues();
    contourValues = keptValues;
    contourValueCount = keptCount;
    contourValueLocation = keptLocation;
    std::vector<double> expected((size_t)modelTables.nodeCount, 0.0);
    for (int32_t i = 0; i < bar->elementCount; ++i)
        for (int32_t k = 0; k < bar->elements[i]->nodeCount; ++k) expected[(size_t)bar->elements[i]->nodes[k]->index] = 100.0 * i + k;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) EXPECT_EQ(values[(size_t)i], expected[(size_t)i]) << i;
    const Node* shared = bar->elements[1]->nodes[0];
    EXPECT_GE(values[(size_t)shared->index], 100.0) << "the second brick's value at the face they share";
    for (int32_t i = 0; i < joint->nodeCount; ++i) EXPECT_EQ(values[(size_t)joint->nodes[i]->index], 0.0) << "interface volume";
}

}  // namespace
