// Draping surface meshes on scattered points read from a file: points sampled from a plane
// put the located nodes on it, the height axis is the one the mesh spreads least along,
// and a file with a bad count, a short list or a value that is not a number is refused.
#include <gtest/gtest.h>

#include "analysis/elements/shape_functions.h"
#include "geometry/geometry_kinds.h"
#include "geometry/point_cloud_drape.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

class PointCloudDrape : public EmptyModel {
protected:
    void TearDown() override {
        scatteredPoints().points.clear();
        EmptyModel::TearDown();
    }
    static std::string file(const char* name, const std::string& text) {
        std::string path = testSettingsFolder() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // A 4 x 4 grid of quadrilaterals over [0, 4]^2 in the plane `flat` = 0 (2: z, 0: x), its
    // inner nodes pushed off the grid lines.
    SurfaceMesh* grid(int flat, std::vector<Node*>* nodes) {
        std::vector<std::vector<Node*>> at(5, std::vector<Node*>(5));
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                double u = i, v = j;
                if (i > 0 && i < 4 && j > 0 && j < 4) u += 0.13 * ((i + 2 * j) % 3 - 1), v += 0.11 * ((2 * i + j) % 3 - 1);
                at[i][j] = flat == 2 ? node(u, v, 0) : node(0, u, v);
                nodes->push_back(at[i][j]);
            }
        std::vector<Element*> elements;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) elements.push_back(element({at[i][j], at[i + 1][j], at[i + 1][j + 1], at[i][j + 1]}, nullptr));
        return surfaceWith(elements);
    }
    // The straight curve along the grid's edge y = 0 divided at its five nodes, bounding
    // the mesh, and one shared point record on an inner node.
    static void boundOnFirstEdge(SurfaceMesh* mesh, const std::vector<Node*>& nodes) {
        Curve* edge = createCurveRecord();
        edge->kind = curveStraightLine;
        const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
        edge->endPoints[0] = findOrAddPoint(a);
        edge->endPoints[1] = findOrAddPoint(b);
        resizeCurveControlPoints(edge, 2);
        edge->controlPoints[1][0] = 4;
        edge->nodeCount = edge->seedPointCount = 5;
        edge->nodes = allocateArray<Node*>(5);
        edge->seedPoints = allocateArray<SeedPoint*>(5);
        for (int k = 0; k < 5; ++k) {
            edge->nodes[k] = nodes[(size_t)(5 * k)];
            edge->seedPoints[k] = createPointRecord();
            edge->seedPoints[k]->node = edge->nodes[k];
            std::copy(edge->nodes[k]->coordinates, edge->nodes[k]->coordinates + 3, edge->seedPoints[k]->coordinates);
        }
        appendCurve(edge);
        mesh->curveCount = 1;
        mesh->curves = allocateArray<Curve*>(1);
        mesh->curves[0] = edge;
        mesh->facetPointCount = 1;
        mesh->facetPoints = allocateArray<SeedPoint*>(1);
        mesh->facetPoints[0] = createPointRecord();
        mesh->facetPoints[0]->node = nodes[6];
    }
};

// z = 0.1 x + 0.2 y + 1 sampled at every node and at the middles of the elements: every
// node takes the plane's height exactly and keeps its x and y.
TEST_F(PointCloudDrape, PointsOfAPlaneDrapeTheLocatedNodesOntoIt) {
    std::vector<Node*> nodes;
    SurfaceMesh* mesh = grid(2, &nodes);
    boundOnFirstEdge(mesh, nodes);
    auto plane = [](double x, double y) { return 0.1 * x + 0.2 * y + 1; };
    std::string text = std::to_string(nodes.size() + 16) + "\n";
    char line[200];
    for (const Node* n : nodes) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", n->coordinates[0], n->coordinates[1], plane(n->coordinates[0], n->coordinates[1]));
        text += line;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", i + 0.5, j + 0.5, plane(i + 0.5, j + 0.5));
            text += line;
        }
    std::string refusal;
    ASSERT_TRUE(readScatteredPointFile(file("plane.txt", text).c_str(), 3, &refusal)) << refusal;
    std::vector<std::array<double, 2>> before;
    for (const Node* n : nodes) before.push_back({n->coordinates[0], n->coordinates[1]});
    ASSERT_TRUE(drapeSurfaceMeshesOnPoints(&mesh, 1));
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->coordinates[0], before[i][0]);
        EXPECT_EQ(nodes[i]->coordinates[1], before[i][1]);
        EXPECT_NEAR(nodes[i]->coordinates[2], plane(before[i][0], before[i][1]), 1e-12) << i;
    }
    // The bounding curve along y = 0 follows: the polyline of its division points on the
    // plane, its end points with it.
    Curve* edge = mesh->curves[0];
    EXPECT_EQ(edge->kind, curveSegmented);
    ASSERT_EQ(edge->controlPointCount, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(edge->controlPoints[k][0], (double)k);
        EXPECT_NEAR(edge->controlPoints[k][2], plane(k, 0), 1e-12) << k;
        EXPECT_NEAR(edge->seedPoints[k]->coordinates[2], plane(k, 0), 1e-12) << k;
    }
    EXPECT_NEAR(edge->endPoints[1]->coordinates[2], plane(4, 0), 1e-12);
    EXPECT_NEAR(mesh->facetPoints[0]->coordinates[2], plane(nodes[6]->coordinates[0], nodes[6]->coordinates[1]), 1e-12);
    // The points went with the draping.
    ReportRecorder reports;
    EXPECT_FALSE(drapeSurfaceMeshesOnPoints(&mesh, 1));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"No point data"});
}

// A quadratic element whose lower side bows out (its mid-side node at (1, -0.2)), draped on
// points of z = 0.1 x + 0.2 y + 1 at its nodes: the points of its groups that have no node
// keep their natural place, so they land at (x, y, plane(x, y)); the seeds between the
// nodes of the lower side lie on the bowed side (x = 0.5 and 1.5, y = -0.15 from the
// quadratic side functions), not on the straight chords (y = -0.1); a chain that ends
// between two nodes keeps its definition, with a notice.
TEST_F(PointCloudDrape, AQuadraticElementCarriesItsNodelessPointsAndMidSideSeeds) {
    auto plane = [](double x, double y) { return 0.1 * x + 0.2 * y + 1; };
    const double places[8][2] = {{0, 0}, {1, -0.2}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::vector<Node*> nodes;
    for (const auto& p : places) nodes.push_back(node(p[0], p[1], 0));
    Element* quad = element({nodes[0], nodes[1], nodes[2], nodes[3], nodes[4], nodes[5], nodes[6], nodes[7]}, nullptr);
    SurfaceMesh* mesh = surfaceWith({quad});
    // One triangle of nodeless points, at natural points of the flat element.
    const double naturals[3][2] = {{0.3, -0.4}, {-0.6, 0.5}, {0.8, 0.8}};
    quad->triangleCount = 1;
    quad->triangles = allocateArray<SeedPoint*>(3);
    mesh->facetPointCount = 3;
    mesh->facetPoints = allocateArray<SeedPoint*>(3);
    double expected[3][2];
    for (int k = 0; k < 3; ++k) {
        SeedPoint* p = createPointRecord();
        double n[8];
        ASSERT_TRUE(planeShapeValues(8, naturals[k][0], naturals[k][1], n));
        for (int i = 0; i < 8; ++i)
            for (int a = 0; a < 2; ++a) p->coordinates[a] += n[i] * places[i][a];
        expected[k][0] = p->coordinates[0], expected[k][1] = p->coordinates[1];
        quad->triangles[k] = mesh->facetPoints[k] = p;
    }
    // Chains: the lower side with a seed between each pair of nodes, and the left side
    // from node 0 past node 7 ending on a seed without a node.
    auto chain = [](std::initializer_list<std::pair<Node*, std::array<double, 2>>> seeds) {
        Curve* c = createCurveRecord();
        c->kind = curveStraightLine;
        resizeCurveControlPoints(c, 2);
        c->controlPoints[1][0] = 7;
        c->seedPointCount = (int16_t)seeds.size();
        c->seedPoints = allocateArray<SeedPoint*>((int32_t)seeds.size());
        int k = 0;
        for (const auto& [n, at] : seeds) {
            SeedPoint* p = c->seedPoints[k++] = createPointRecord();
            p->node = n;
            p->coordinates[0] = at[0], p->coordinates[1] = at[1];
        }
        appendCurve(c);
        return c;
    };
    Curve* lower = chain({{nodes[0], {0, 0}}, {nullptr, {0.5, -0.1}}, {nodes[1], {1, -0.2}}, {nullptr, {1.5, -0.1}}, {nodes[2], {2, 0}}});
    Curve* left = chain({{nodes[0], {0, 0}}, {nullptr, {0, 0.5}}, {nodes[7], {0, 1}}, {nullptr, {0, 1.5}}});
    mesh->curveCount = 2;
    mesh->curves = allocateArray<Curve*>(2);
    mesh->curves[0] = lower, mesh->curves[1] = left;

    std::string text = "8\n";
    char line[200];
    for (const auto& p : places) {
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p[0], p[1], plane(p[0], p[1]));
        text += line;
    }
    ASSERT_TRUE(readScatteredPointFile(file("quadratic.txt", text).c_str(), 3, nullptr));
    ReportRecorder reports;
    ASSERT_TRUE(drapeSurfaceMeshesOnPoints(&mesh, 1));
    for (int i = 0; i < 8; ++i) ASSERT_NEAR(nodes[(size_t)i]->coordinates[2], plane(places[i][0], places[i][1]), 1e-12) << i;
    for (int k = 0; k < 3; ++k) {
        const double* p = mesh->facetPoints[k]->coordinates;
        EXPECT_NEAR(p[0], expected[k][0], 1e-12) << k;
        EXPECT_NEAR(p[1], expected[k][1], 1e-12) << k;
        EXPECT_NEAR(p[2], plane(expected[k][0], expected[k][1]), 1e-12) << k;
    }
    EXPECT_EQ(lower->kind, curveSegmented);
    ASSERT_EQ(lower->controlPointCount, 5);
    const double bowed[2][2] = {{0.5, -0.15}, {1.5, -0.15}};
    for (int k = 0; k < 2; ++k) {
        const double* p = lower->controlPoints[2 * k + 1];
        EXPECT_NEAR(p[0], bowed[k][0], 1e-12) << k;
        EXPECT_NEAR(p[1], bowed[k][1], 1e-12) << k;
        EXPECT_NEAR(p[2], plane(bowed[k][0], bowed[k][1]), 1e-12) << k;
    }
    EXPECT_NEAR(lower->controlPoints[2][1], -0.2, 1e-12);
    EXPECT_EQ(left->kind, curveStraightLine);
    EXPECT_EQ(left->controlPointCount, 2);
    EXPECT_EQ(left->controlPoints[1][0], 7.0);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"Proper curve edge snd cannot be determined."});
}

// Two points at one x-y place inside a lone triangle: every corner gathers both, and with
// no direction between them takes the mean of their heights, (1 + 3) / 2.
TEST_F(PointCloudDrape, TwoPointsAtOnePlaceGiveTheMeanOfTheirHeights) {
    Node* corners[3] = {node(0, 0), node(3, 0), node(0, 3)};
    SurfaceMesh* mesh = surfaceWith({element({corners[0], corners[1], corners[2]}, nullptr)});
    ASSERT_TRUE(readScatteredPointFile(file("twice.txt", "2\n1 1 1\n1 1 3\n").c_str(), 3, nullptr));
    ASSERT_TRUE(drapeSurfaceMeshesOnPoints(&mesh, 1));
    for (const Node* n : corners) EXPECT_DOUBLE_EQ(n->coordinates[2], 2.0);
}

// A mesh in the plane x = 0 spreads least along x: the points' third values (after the
// exchange, their first) become the nodes' x.
TEST_F(PointCloudDrape, AMeshThinnestAlongXTakesThePointsHeightsAsX) {
    std::vector<Node*> nodes;
    SurfaceMesh* mesh = grid(0, &nodes);
    std::string text = std::to_string(nodes.size()) + "\n";
    char line[200];
    for (const Node* n : nodes) {
        const double y = n->coordinates[1], z = n->coordinates[2];
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", 0.5 + 0.1 * y - 0.3 * z, y, z);
        text += line;
    }
    ASSERT_TRUE(readScatteredPointFile(file("wall.txt", text).c_str(), 3, nullptr));
    ASSERT_TRUE(drapeSurfaceMeshesOnPoints(&mesh, 1));
    for (const Node* n : nodes) EXPECT_NEAR(n->coordinates[0], 0.5 + 0.1 * n->coordinates[1] - 0.3 * n->coordinates[2], 1e-12);
}

// Every value is checked: the list read before stays when a file is refused.
TEST_F(PointCloudDrape, BadCountsShortFilesAndValuesThatAreNoNumbersAreRefused) {
    ASSERT_TRUE(readScatteredPointFile(file("good.txt", "1\n1 2 3\n").c_str(), 3, nullptr));
    struct Case {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"", "The data point file does not start with the number of points."},
        {"two\n1 2 3", "The data point file does not start with the number of points."},
        {"0\n", "The number of data points is out of range."},
        {"-3\n1 2 3", "The number of data points is out of range."},
        {"20000000\n1 2 3", "The number of data points is out of range."},
        {"2\n1 2 3\n4 5", "The data point file ends before its last point."},
        {"2\n1 nan 3\n4 5 6", "A value of the data point file is not a number."},
        {"1\n1 2 inf", "A value of the data point file is not a number."},
        {"1\n1 2 3x", "A value of the data point file is not a number."},
        {"1\n1 2 1e999", "A value of the data point file is not a number."},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string refusal;
        std::string name = "bad" + std::to_string(k++) + ".txt";
        EXPECT_FALSE(readScatteredPointFile(file(name.c_str(), c.text).c_str(), 3, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        ASSERT_EQ(scatteredPoints().points.size(), 1u);
        EXPECT_EQ(scatteredPoints().points[0].coordinates[2], 3.0);
    }
    // What follows the last value is not read; two coordinates leave z at 0.
    ASSERT_TRUE(readScatteredPointFile(file("tail.txt", "2\n1 2\n3 4 and more").c_str(), 2, nullptr));
    ASSERT_EQ(scatteredPoints().points.size(), 2u);
    EXPECT_EQ(scatteredPoints().points[1].coordinates[1], 4.0);
    EXPECT_EQ(scatteredPoints().points[1].coordinates[2], 0.0);
}

}  // namespace
