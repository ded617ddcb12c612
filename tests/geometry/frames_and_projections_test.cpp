#include <gtest/gtest.h>

#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>

namespace {

double determinant(const double f[3][3]) {
    return f[0][0] * (f[1][1] * f[2][2] - f[1][2] * f[2][1]) - f[0][1] * (f[1][0] * f[2][2] - f[1][2] * f[2][0]) +
           f[0][2] * (f[1][0] * f[2][1] - f[1][1] * f[2][0]);
}

void expectRightHandedOrthonormal(const double f[3][3]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double dot = f[i][0] * f[j][0] + f[i][1] * f[j][1] + f[i][2] * f[j][2];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << "rows " << i << ", " << j;
        }
    EXPECT_NEAR(determinant(f), 1.0, 1e-12);
}

void expectRows(const double f[3][3], const double expected[3][3]) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(f[i][j], expected[i][j], 1e-12) << "row " << i << " column " << j;
}

TEST(Frames, FramesFromOneAxisAreRightHandedAndKeepTheAxis) {
    const double directions[][3] = {{1, 0, 0}, {0, 0, 1}, {0.6, 0.8, 0}, {1, 2, 2}, {-3, 1, 0.5}, {0.001, -1, 0.002}};
    for (const auto& d : directions) {
        double u[3] = {d[0], d[1], d[2]};
        normalizeVector(u);
        SCOPED_TRACE(testing::Message() << u[0] << " " << u[1] << " " << u[2]);
        double fx[3][3], fy[3][3], fz[3][3], rotation[3][3];
        buildFrameAlongXAxis(u, fx);
        buildFrameAlongYAxis(u, fy);
        buildFrameAlongZAxis(u, fz);
        double origin[3] = {1, 1, 1}, tip[3] = {1 + 4 * u[0], 1 + 4 * u[1], 1 + 4 * u[2]};
        buildDirectionRotation(origin, tip, rotation);
        for (auto* f : {fx, fy, fz, rotation}) expectRightHandedOrthonormal(f);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(fx[0][i], u[i], 1e-15);
            EXPECT_NEAR(fy[1][i], u[i], 1e-15);
            EXPECT_NEAR(fz[2][i], u[i], 1e-15);
            EXPECT_NEAR(rotation[0][i], u[i], 1e-12);
        }
    }
}

TEST(Frames, DocumentedDegenerateAndTieCases) {
    double up[3] = {0, 0, 1}, frame[3][3];
    buildFrameAlongZAxis(up, frame);
    const double alongZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    expectRows(frame, alongZ);

    double top[3] = {2, 3, 9}, bottom[3] = {2, 3, 1};
    buildDirectionRotation(top, bottom, frame);
    const double down[3][3] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};
    expectRows(frame, down);
    EXPECT_EQ(frame[2][2], 0.0);   // horizontal length of a vertical direction

    double nearlyMinusY[3] = {0, -0.995, 0.0999};
    ASSERT_TRUE(buildAxisAlignedFrame(nearlyMinusY, frame));
    const double permutation[3][3] = {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}};
    expectRows(frame, permutation);
    double oblique[3] = {0.7, 0.7, 0.14};
    EXPECT_FALSE(buildAxisAlignedFrame(oblique, frame));
    for (auto& row : frame)
        for (double v : row) EXPECT_EQ(v, 0.0);

    double along[3] = {4, 0, 0};
    buildDirectionRotationFromVector(along, frame);
    const double alongX[3][3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
    expectRows(frame, alongX);
    double slanted[3] = {1, 2, 2};
    buildDirectionRotationFromVector(slanted, frame);
    expectRightHandedOrthonormal(frame);
    EXPECT_NEAR(frame[2][1], 2.0 / 3, 1e-15);
}

TEST(Frames, FrameFromTwoPointsStaysInTheChosenCoordinatePlane) {
    double from[3] = {0, 0, 0}, to[3] = {1, 1, 0}, frame[3][3];
    buildFrameFromTwoPoints(from, to, frame, 2);
    const double s = std::sqrt(0.5);
    const double expected[3][3] = {{s, s, 0}, {-s, s, 0}, {0, 0, 1}};
    expectRows(frame, expected);
    double to2[3] = {0, 3, 4};
    buildFrameFromTwoPoints(from, to2, frame, 0);
    EXPECT_EQ(frame[1][0], 0.0);
    expectRightHandedOrthonormal(frame);
    // Degenerate input yields zero rows, never values that are not numbers.
    double vertical[3] = {0, 0, 5};
    buildFrameFromTwoPoints(from, vertical, frame, 2);
    EXPECT_EQ(frame[0][2], 1.0);
    for (int i = 1; i < 3; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(frame[i][k], 0.0);
    buildFrameFromTwoPoints(from, from, frame, 1);
    buildDirectionRotation(from, from, frame);
    for (auto& row : frame)
        for (double v : row) EXPECT_EQ(v, 0.0);
    buildDirectionRotationFromVector(from, frame);
    for (auto& row : frame)
        for (double v : row) EXPECT_EQ(v, 0.0);
}

TEST(Frames, OrthonormaliseKeepsTheThirdDirection) {
    double frame[3][3] = {{1, 0.1, 0}, {0.05, 0.9, 0.02}, {0, 0.1, 2}};
    orthonormalizeFrame(frame);
    expectRightHandedOrthonormal(frame);
    double len = std::sqrt(0.01 + 4);
    EXPECT_NEAR(frame[2][1], 0.1 / len, 1e-15);
    EXPECT_NEAR(frame[2][2], 2 / len, 1e-15);
}

TEST(Frames, WorkingPlaneThroughThreePoints) {
    double p[3] = {1, 1, 1}, q[3] = {3, 1, 1}, r[3] = {1, 1, 4};
    setPlaneFrameFromPoints(p, q, r);
    expectRightHandedOrthonormal(PlaneFrame);
    EXPECT_NEAR(PlaneFrame[0][0], 1, 1e-15);   // x along pq
    EXPECT_NEAR(PlaneFrame[2][1], -1, 1e-15);  // normal by the right-hand rule from pq to pr
    double plane[2];
    projectPointToFrame2D(PlaneFrame, r, plane);
    EXPECT_NEAR(plane[0], 1, 1e-15);
    EXPECT_NEAR(plane[1], 4, 1e-15);

    double collinear[3] = {5, 1, 1};
    setPlaneFrameFromPoints(p, q, collinear);
    double normalLength = std::sqrt(PlaneFrame[2][0] * PlaneFrame[2][0] + PlaneFrame[2][1] * PlaneFrame[2][1] +
                                    PlaneFrame[2][2] * PlaneFrame[2][2]);
    EXPECT_LE(normalLength, 1e-6);

    double n[3] = {0, 0, 2};
    setPlaneFrameFromNormal(p, q, n);
    EXPECT_EQ(PlaneFrame[2][2], 2.0);   // used unchanged
}

TEST(Frames, TriangleAreaInAnyPlaneAndCollinearZero) {
    double a[3] = {0, 0, 0}, b[3] = {3, 0, 4}, c[3] = {0, 2, 0};
    // Legs of length 5 and 2 at a right angle.
    EXPECT_NEAR(computeTriangleArea(a, b, c), 5.0, 1e-12);
    EXPECT_NEAR(computeTriangleArea(c, b, a), 5.0, 1e-12);   // never negative
    double d[3] = {6, 0, 8};
    EXPECT_NEAR(computeTriangleArea(a, b, d), 0.0, 1e-12);
    double p[2] = {0, 0}, q[2] = {4, 0}, r[2] = {0, 3};
    EXPECT_DOUBLE_EQ(computeSignedTriangleArea2D(p, q, r), 6.0);
    EXPECT_DOUBLE_EQ(computeSignedTriangleArea2D(p, r, q), -6.0);
}

TEST(Frames, NormalsAndCornerAngles) {
    double p[3] = {0, 0, 0}, q[3] = {1, 0, 0}, r[3] = {1, 1, 0}, n[3];
    computePlaneNormal(p, q, r, n);
    EXPECT_NEAR(n[2], 1, 1e-15);
    const double square[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    EXPECT_NEAR(computeQuadrilateralNormal(square, n), 4.0, 1e-12);
    EXPECT_NEAR(n[2], 1, 1e-15);
    // A warped quadrilateral gets the mean of its corner normals, still a unit vector.
    const double warped[4][3] = {{0, 0, 0}, {2, 0, 0.3}, {2, 2, 0}, {0, 2, 0.3}};
    computeQuadrilateralNormal(warped, n);
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-12);
    EXPECT_NEAR(n[0], 0, 1e-12);
    EXPECT_NEAR(n[1], 0, 1e-12);

    EXPECT_NEAR(computeAngleAtVertex(p, q, r), piValue / 4, 1e-12);
    EXPECT_NEAR(computeAngleAtVertex(p, p, r), halfPi, 1e-15);   // coincident point: zero direction
}

TEST(Frames, PolygonInteriorAnglesSumToTheirClosedFormInEitherOrder) {
    const double lShape[6][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        double points[6][3], angles[6];
        for (int i = 0; i < 6; i++)
            for (int k = 0; k < 3; k++) points[i][k] = lShape[reversed ? 5 - i : i][k];
        ASSERT_EQ(computePolygonInteriorAngles(points, angles, 6), 6);
        int reflex = reversed ? 5 - 3 : 3;
        double sum = 0;
        for (int i = 0; i < 6; i++) {
            EXPECT_NEAR(angles[i], i == reflex ? 3 * halfPi : halfPi, 1e-12) << "corner " << i;
            sum += angles[i];
        }
        EXPECT_NEAR(sum, 4 * piValue, 1e-12);
    }
    // A regular pentagon tilted out of every coordinate plane.
    double pentagon[5][3], angles[5];
    for (int i = 0; i < 5; i++) {
        double t = 2 * piValue * i / 5;
        pentagon[i][0] = std::cos(t);
        pentagon[i][1] = std::sin(t) * 0.6;
        pentagon[i][2] = std::sin(t) * 0.8;
    }
    computePolygonInteriorAngles(pentagon, angles, 5);
    for (double a : angles) EXPECT_NEAR(a, 3 * piValue / 5, 1e-12);
}

struct ElementFixture {
    std::vector<Node*> nodes;
    Element* element = nullptr;
    ElementFixture(std::initializer_list<std::pair<double, double>> xy) {
        element = createElementRecord((int32_t)xy.size(), 2);
        int i = 0;
        for (auto [x, y] : xy) {
            Node* node = createNodeRecord();
            node->coordinates[0] = x;
            node->coordinates[1] = y;
            element->nodes[i++] = node;
            nodes.push_back(node);
        }
    }
    ~ElementFixture() {
        freeElementRecord(element);
        for (Node* n : nodes) freeBlock(n);
    }
};

double shoelace(const Element* e) {
    double area = 0;
    for (int i = 0; i < e->nodeCount; i++) {
        const double* a = e->nodes[i]->coordinates;
        const double* b = e->nodes[(i + 1) % e->nodeCount]->coordinates;
        area += a[0] * b[1] - b[0] * a[1];
    }
    return area / 2;
}

TEST(Frames, ElementAreaIsTheShoelaceAreaThroughAllNodes) {
    ElementFixture triangle({{0, 0}, {4, 0}, {1, 3}});
    ElementFixture clockwise({{0, 0}, {1, 3}, {4, 0}});
    ElementFixture quad({{0, 0}, {2, 0}, {2.5, 1}, {0, 1}});
    ElementFixture six({{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 1}});
    ElementFixture eight({{0, 0}, {1, -0.3}, {2, 0}, {2.2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
    EXPECT_DOUBLE_EQ(computeElementArea(triangle.element), 6.0);
    EXPECT_DOUBLE_EQ(computeElementArea(clockwise.element), -6.0);
    EXPECT_NEAR(computeElementArea(quad.element), 2.25, 1e-14);
    EXPECT_NEAR(computeElementArea(six.element), 2.0, 1e-14);
    EXPECT_NEAR(computeElementArea(eight.element), shoelace(eight.element), 1e-14);
    EXPECT_NEAR(computeElementArea(eight.element), 4 + 0.3 + 0.2, 1e-14);
}

}  // namespace
