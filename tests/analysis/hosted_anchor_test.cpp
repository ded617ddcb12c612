// Anchors with one end inside a plane or solid element (its host): the end moves with the host's
// nodes by the host's shape functions there. Each host has straight sides, so its map
// is affine and reproduces an affine displacement field u(x) = c + G x exactly: the
// anchor's force is then E A x'Gx along its unit axis x, the free end takes F x and the
// host's nodes together -F x.
#include <gtest/gtest.h>

#include "analysis/elements/bar_anchor_elements.h"
#include "analysis/elements/destroyed_elements.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "tests/analysis/element_test_support.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double E = 300.0, A = 0.25;
const double c[3] = {0.3, -0.2, 0.1}, G[3][3] = {{0.01, 0.02, -0.01}, {-0.015, 0.03, 0.005}, {0.02, -0.01, 0.025}};

// A host element and an anchor curve from end 0 to end 1, one of them inside the host.
struct HostedAnchor {
    std::vector<Node> nodes;        // the host's, then the two curve ends
    std::vector<Node*> hostNodes, curveNodes;
    Element host{};
    Curve curve{};
    AnchorAttachment record{};
    PropertySet hostSet = elasticSet(elementPlaneStress, 1000.0, 0.3);

    HostedAnchor(const std::vector<Point3>& corners, const Point3& inside, const Point3& outside, int hostedEnd,
                 int dimension = 2) {
        nodes.resize(corners.size() + 2);
        for (size_t k = 0; k < corners.size(); ++k) place(nodes[k], corners[k]);
        place(nodes[corners.size() + hostedEnd], inside);
        place(nodes[corners.size() + 1 - hostedEnd], outside);
        for (size_t k = 0; k < corners.size(); ++k) hostNodes.push_back(&nodes[k]);
        curveNodes = {&nodes[corners.size()], &nodes[corners.size() + 1]};
        host.nodes = hostNodes.data();
        host.nodeCount = (int8_t)corners.size();
        host.shapeCode = shapeCodeOf(host.nodeCount, dimension);
        if (dimension == 3) hostSet = elasticSet(elementSolid, 1000.0, 0.3);
        host.propertySet = &hostSet;
        curve.kind = 1;
        curve.nodes = curveNodes.data();
        curve.nodeCount = 2;
        record.curve = &curve;
        record.hosts[hostedEnd] = &host;
    }
    static void place(Node& node, const Point3& p) {
        node = Node{};
        for (int i = 0; i < 3; ++i) node.coordinates[i] = p[i];
    }
    // The element's points in its node order: the host's in place of the hosted end.
    std::vector<Point3> elementPoints(int hostedEnd) const {
        std::vector<Point3> points;
        auto add = [&](const Node& n) { points.push_back({n.coordinates[0], n.coordinates[1], n.coordinates[2]}); };
        for (int end = 0; end < 2; ++end) {
            if (end != hostedEnd) add(*curveNodes[end]);
            else
                for (const Node* n : hostNodes) add(*n);
        }
        return points;
    }
};

class HostedAnchors : public testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        setAnalysisKind(elementPlaneStress);
        anchorSet = elasticSet(elementAnchor, E, 0.0);
        anchorSet.parameters.sectionArea[0] = A;
    }
    PropertySet anchorSet;
};

struct Case {
    const char* name;
    std::vector<Point3> host;
    Point3 inside, outside;
    int hostedEnd;
    int dimension = 2;
};
const Case cases[] = {
    {"parallelogram, end 1 inside", {{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0.5, 1, 0}}, {1.3, 0.4, 0}, {-1.5, 2.1, 0}, 1},
    {"parallelogram, end 0 inside", {{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0.5, 1, 0}}, {1.7, 0.8, 0}, {4.0, -1.0, 0}, 0},
    {"triangle", {{0, 0, 0}, {3, 0.5, 0}, {1, 2, 0}}, {1.2, 0.9, 0}, {-2.0, 0.4, 0}, 1},
    {"six-node triangle with straight sides",
     {{0, 0, 0}, {1.5, 0.25, 0}, {3, 0.5, 0}, {2, 1.25, 0}, {1, 2, 0}, {0.5, 1, 0}}, {1.1, 0.7, 0}, {1.0, -3.0, 0}, 0},
    {"eight-node parallelogram",
     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.25, 0.5, 0}, {2.5, 1, 0}, {1.5, 1, 0}, {0.5, 1, 0}, {0.25, 0.5, 0}},
     {0.9, 0.35, 0}, {3.5, 3.0, 0}, 1},
    {"parallelepiped brick",
     {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0.5, 0.2, 1.5}, {2.5, 0.2, 1.5}, {2.5, 1.2, 1.5}, {0.5, 1.2, 1.5}},
     {1.1, 0.5, 0.6}, {-1.0, 2.0, 3.0}, 1, 3},
    {"tetrahedron", {{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}, {0.4, 0.3, 1.8}}, {0.6, 0.4, 0.5}, {3.0, 2.0, -1.0}, 0, 3},
};

TEST_F(HostedAnchors, AnAffineFieldGivesEAxGxWithTheHostBalancingTheFreeEnd) {
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setAnalysisKind(k.dimension == 3 ? elementSolid : elementPlaneStress);
        HostedAnchor model(k.host, k.inside, k.outside, k.hostedEnd, k.dimension);
        TestElement anchor(&anchorSet, model.elementPoints(k.hostedEnd));
        anchor.links.anchorAttachment = &model.record;
        const int n = anchor.element.nodeCount, d = k.dimension, N = n * d;
        ASSERT_EQ(anchor.element.dofPerNode, d);

        // The shape functions at the end give back the end's own position.
        double weights[anchorEndNodeLimit];
        ASSERT_TRUE(evaluateAnchorHostShapeFunctions(&model.record, (int16_t)k.hostedEnd, weights));
        for (int i = 0; i < d; ++i) {
            double x = 0.0;
            for (size_t m = 0; m < k.host.size(); ++m) x += weights[m] * k.host[m][i];
            EXPECT_NEAR(x, k.inside[i], 1e-12);
        }

        ASSERT_EQ(computeElementMatrices(&anchor.element, 0), N);
        std::vector<double> K = unpackElementMatrix(N);
        const Point3& p0 = k.hostedEnd == 0 ? k.inside : k.outside;
        const Point3& p1 = k.hostedEnd == 0 ? k.outside : k.inside;
        double L = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                             (p1[2] - p0[2]) * (p1[2] - p0[2]));
        double x[3] = {(p1[0] - p0[0]) / L, (p1[1] - p0[1]) / L, (p1[2] - p0[2]) / L};
        double scale = E * A / L;

        std::vector<double> u(N), rigid(N);
        for (int m = 0; m < n; ++m) {
            const double* at = anchor.nodes[m].coordinates;
            for (int i = 0; i < d; ++i) {
                u[m * d + i] = c[i];
                for (int j = 0; j < d; ++j) u[m * d + i] += G[i][j] * at[j];
                rigid[m * d + i] = c[i];
            }
        }
        std::vector<double> f(N, 0.0), r(N, 0.0);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                EXPECT_EQ(K[i * N + j], K[j * N + i]);
                f[i] += K[i * N + j] * u[j];
                r[i] += K[i * N + j] * rigid[j];
            }
        for (int i = 0; i < N; ++i) EXPECT_NEAR(r[i], 0.0, 1e-12 * scale);

        double xGx = 0.0;
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) xGx += x[i] * G[i][j] * x[j];
        const double F = E * A * xGx;
        double first[3], second[3];
        ASSERT_TRUE(reduceAnchorEndDisplacements(&anchor.element, u.data(), first, second));
        EXPECT_NEAR(computeAnchorForce(&anchor.element, first, second), F, 1e-12 * std::fabs(F));

        // The free end takes +-F x, the host's nodes together the opposite.
        int freeNode = k.hostedEnd == 0 ? n - 1 : 0, firstHostNode = k.hostedEnd == 0 ? 0 : 1;
        double sign = k.hostedEnd == 0 ? 1.0 : -1.0;
        for (int i = 0; i < d; ++i) {
            double hostSum = 0.0;
            for (size_t m = 0; m < k.host.size(); ++m) hostSum += f[(firstHostNode + m) * d + i];
            EXPECT_NEAR(f[freeNode * d + i], sign * F * x[i], 1e-10 * std::fabs(F));
            EXPECT_NEAR(hostSum, -sign * F * x[i], 1e-10 * std::fabs(F));
        }
    }
}

// An end on a host's corner moves as that node: the matrix is the two-node anchor's on
// that node and the free one, zero on the other host nodes.
TEST_F(HostedAnchors, AnEndOnAHostCornerGivesTheTwoNodeMatrix) {
    const std::vector<Point3> quad = {{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0.5, 1, 0}};
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        HostedAnchor model(quad, quad[corner], {-1.0, 3.0, 0}, 1);
        TestElement hosted(&anchorSet, model.elementPoints(1));
        hosted.links.anchorAttachment = &model.record;
        ASSERT_EQ(computeElementMatrices(&hosted.element, 0), 10);
        std::vector<double> K = unpackElementMatrix(10);
        TestElement plain(&anchorSet, {{-1.0, 3.0, 0}, quad[corner]});
        ASSERT_EQ(computeElementMatrices(&plain.element, 0), 4);
        std::vector<double> K2 = unpackElementMatrix(4);
        auto place = [&](int row) { return row < 2 ? row : 2 + 2 * corner + (row - 2); };
        double scale = std::fabs(K2[0]) + std::fabs(K2[5]);
        std::vector<double> expected(100, 0.0);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) expected[place(i) * 10 + place(j)] = K2[i * 4 + j];
        for (int i = 0; i < 100; ++i) EXPECT_NEAR(K[i], expected[i], 1e-12 * scale) << i;
    }
}

// An end without host has no shape functions: the notice, and the values are left.
TEST_F(HostedAnchors, AnEndWithoutHostHasNoShapeFunctions) {
    HostedAnchor model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0.2, 0.2, 0}, {-1, 0, 0}, 1);
    ReportRecorder recorder;
    double values[3] = {7, 7, 7};
    EXPECT_FALSE(evaluateAnchorHostShapeFunctions(&model.record, 0, values));
    EXPECT_EQ(values[0], 7.0);
    EXPECT_EQ(recorder.notices(), std::vector<std::string>{"Invalid shape function for null anchor element."});
    EXPECT_TRUE(evaluateAnchorHostShapeFunctions(&model.record, 1, values));
    EXPECT_NEAR(values[0] + values[1] + values[2], 1.0, 1e-14);
}

}  // namespace

// In a staged run whose stage leaves the host out, the anchor carries nothing.
TEST_F(HostedAnchors, AHostOutsideTheStageLeavesTheAnchorWithoutForce) {
    HostedAnchor model({{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0.5, 1, 0}}, {1.3, 0.4, 0}, {-1.5, 2.1, 0}, 1);
    TestElement anchor(&anchorSet, model.elementPoints(1));
    anchor.links.anchorAttachment = &model.record;
    const double first[2] = {0.0, 0.0}, second[2] = {0.1, -0.05};
    for (uint8_t outside : {0, 1}) {
        SCOPED_TRACE(outside);
        model.host.destroyed = outside;
        setStageExclusion(true);
        ASSERT_EQ(computeElementMatrices(&anchor.element, 0), 10);
        std::vector<double> K = unpackElementMatrix(10);
        double force = computeAnchorForce(&anchor.element, first, second);
        setStageExclusion(false);
        double largest = 0.0;
        for (double v : K) largest = std::max(largest, std::fabs(v));
        if (outside) {
            EXPECT_EQ(largest, 0.0);
            EXPECT_EQ(force, 0.0);
        } else {
            EXPECT_GT(largest, 0.0);
            EXPECT_NE(force, 0.0);
        }
    }
}
