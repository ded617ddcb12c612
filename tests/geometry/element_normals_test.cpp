#include <gtest/gtest.h>

#include "geometry/element_normals.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <vector>

namespace {

class ElementNormals : public EmptyModel {};

void expectVector(const double* v, double x, double y, double z) {
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

TEST_F(ElementNormals, AFlatCounterClockwiseElementFacesUpEverywhere) {
    Node* corners[4] = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    Element* quad = element({corners[0], corners[1], corners[2], corners[3]}, nullptr);
    Node* mid[4] = {node(1, 0), node(2, 0.5), node(1, 1), node(0, 0.5)};
    Element* serendipity = element({corners[0], mid[0], corners[1], mid[1], corners[2], mid[2], corners[3], mid[3]},
                                   nullptr);
    Element* triangle = element({corners[0], corners[1], corners[2]}, nullptr);
    Element* six = element({corners[0], mid[0], corners[1], node(2, 0.5), corners[2], node(1, 0.5)}, nullptr);
    surfaceWith({quad, serendipity, triangle, six});   // a mesh owns them, so they go with the model
    for (Element* e : {quad, serendipity, triangle, six}) {
        for (int32_t row = 0; row <= e->nodeCount; ++row) {
            double n[3];
            ASSERT_TRUE(computeSurfaceElementNormalAtNode(e, row, n)) << int(e->nodeCount) << " row " << row;
            expectVector(n, 0, 0, 1);
        }
    }
}

// Two triangles sharing an edge through the node, one numbered each way, give the
// normal of two consistently numbered ones.
TEST_F(ElementNormals, TheNodeNormalMakesTheOrientationConsistent) {
    Node* o = node(0, 0, 0);
    Node* x = node(1, 0, 0);
    Node* y = node(0, 1, 0);
    Node* z = node(0, 0, 1);
    Element* flat = element({o, x, y}, nullptr);   // normal +z
    Element* wall = element({o, z, x}, nullptr);   // normal +y, the shared edge run the other way
    SurfaceMesh* mesh = surfaceWith({flat, wall});
    double consistent[3], mixed[3];
    computeNodeNormal(mesh, nullptr, o, consistent);
    wall->nodes[1] = x, wall->nodes[2] = z;         // numbered the other way round: normal -y
    computeNodeNormal(mesh, nullptr, o, mixed);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mixed[k], consistent[k], 1e-12);
    double half = std::sqrt(0.5);
    expectVector(consistent, 0, half, half);
    // With the element given its centre normal answers.
    computeNodeNormal(mesh, flat, o, mixed);
    expectVector(mixed, 0, 0, 1);
    // A node no surface element holds.
    computeNodeNormal(nullptr, nullptr, node(5, 5, 5), mixed);
    expectVector(mixed, 1, 0, 0);
}

TEST_F(ElementNormals, ADegenerateElementIsReported) {
    Element* line = element({node(0, 0), node(1, 0), node(2, 0)}, nullptr);
    surfaceWith({line});
    double n[3];
    EXPECT_FALSE(computeSurfaceElementNormalAtNode(line, 0, n));
    EXPECT_FALSE(computeSurfaceElementNormalAtNode(line, 4, n));   // no such row
}

// 150 triangles in a fan around a node, every other one numbered the other way round:
// the first 100 lie flat and the rest rise, so only an average over the first 100 is
// straight up. The notice comes once.
TEST_F(ElementNormals, TheAverageStopsAtAHundredElementsWithOneNotice) {
    constexpr int count = 150;
    Node* centre = node(0, 0, 0);
    std::vector<Node*> rim;
    for (int i = 0; i < count; ++i) {
        double angle = 2 * M_PI * i / count;
        rim.push_back(node(std::cos(angle), std::sin(angle), i > 100 ? 1.0 : 0.0));
    }
    std::vector<Element*> fan;
    for (int i = 0; i < count; ++i) {
        Node* a = rim[(size_t)i];
        Node* b = rim[(size_t)((i + 1) % count)];
        fan.push_back(i % 2 ? element({centre, b, a}, nullptr) : element({centre, a, b}, nullptr));
    }
    SurfaceMesh* mesh = surfaceWith(fan);
    ReportRecorder recorder;
    double n[3];
    computeNodeNormal(mesh, nullptr, centre, n);
    expectVector(n, 0, 0, 1);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Too many elements connected to a node."});
    computeNodeNormalInMesh(mesh, nullptr, centre, n);
    expectVector(n, 0, 0, 1);
}

// The triangle normal from the edge pairs: a unit normal, or the zero vector when the
// corners are collinear; model and current coordinates are read apart.
TEST_F(ElementNormals, TriangleNormalsByCoordinateSet) {
    Element* triangle = loose(element({node(0, 0, 0), node(2, 0, 0), node(0, 0, 3)}, nullptr));
    double n[3];
    computeTriangleNormal(triangle, n, true);
    expectVector(n, 0, -1, 0);
    for (int k = 0; k < 3; ++k) {
        double* c = triangle->nodes[k]->screenCoordinates;
        c[0] = triangle->nodes[k]->coordinates[0], c[1] = triangle->nodes[k]->coordinates[2], c[2] = 0;
    }
    computeTriangleNormal(triangle, n, false);   // the same corners turned into the x-y plane
    expectVector(n, 0, 0, 1);
    Element* collinear = loose(element({node(0, 0, 5), node(1, 1, 5), node(3, 3, 5)}, nullptr));
    computeTriangleNormal(collinear, n, true);
    expectVector(n, 0, 0, 0);
}

}  // namespace
