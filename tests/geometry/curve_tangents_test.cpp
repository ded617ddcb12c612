// Curve tangents against central differences, local triads of line elements, the
// reference vector, division-point tangents, and node normals of a refined sphere.
#include <gtest/gtest.h>

#include "geometry/curve_display_points.h"
#include "geometry/curve_tangents.h"
#include "geometry/element_normals.h"
#include "geometry/geometry_kinds.h"
#include "model/analysis_kind.h"
#include "tests/geometry/curve_fixture.h"
#include "tests/model/model_fixture.h"

#include <array>
#include <cmath>
#include <random>

namespace {

// GoogleTest builds a new fixture object for each test, so `loose` starts afresh every time. The
// tests get their curves through it and neither append them to the model nor destroy them.
class CurveTangents : public EmptyModel {
protected:
    Curve* curveThrough(int16_t kind, const std::vector<std::array<double, 3>>& points) { return loose.make(kind, points); }
    LooseCurves loose;
};

// Takes the absolute dot product, so the result lies between 0 and a right angle and opposite
// vectors count as parallel; callers that care about the sense of a tangent must check it
// separately. Lengths cancel out, so neither argument needs normalising. The clamp to 1 stops
// rounding from pushing the cosine beyond the domain of acos.
double angleBetween(const double* a, const double* b) {
    double dot = 0, la = 0, lb = 0;
    for (int k = 0; k < 3; ++k) dot += a[k] * b[k], la += a[k] * a[k], lb += b[k] * b[k];
    return std::acos(std::fmin(1.0, std::fabs(dot) / std::sqrt(la * lb)));
}

// The central difference of this ellipse equals the true derivative times sin(h)/h, so its error
// is about h*h/6 times the largest tangent component. At h = 0.1 that is 1.93 * 0.01 / 6, about
// 0.0032, against a bound of 0.009. Components are compared directly, so the tangent's length
// matters as well as its direction: it must be the derivative by the angle, not a unit vector.
TEST_F(CurveTangents, EllipseTangentsMatchCentralDifferencesToSecondOrder) {
    const double a = 3, b = 1.5, theta = 0.7;
    Curve* ellipse = curveThrough(curveFullEllipse, {{1, 2, 0}, {4, 2, 0}});
    ellipse->geometry[curvePlaneNormal][2] = 1;
    ellipse->geometryValues[curveFirstRadius] = a;
    ellipse->geometryValues[curveSecondRadius] = b;
    auto at = [&](double t, double* p) {
        p[0] = 1 + a * std::cos(t), p[1] = 2 + b * std::sin(t), p[2] = 0;
    };
    double p[3], before[3], after[3], tangent[3];
    at(theta, p);
    at(theta - 0.1, before), at(theta + 0.1, after);
    computeCurveTangentBetweenPoints(ellipse, before, after, p, tangent);
    double previousError = 0;
    for (double h : {0.1, 0.05, 0.025}) {
        double l[3], r[3], difference[3];
        at(theta - h, l), at(theta + h, r);
        for (int k = 0; k < 3; ++k) difference[k] = (r[k] - l[k]) / (2 * h);
        double error = 0;
        for (int k = 0; k < 3; ++k) error = std::fmax(error, std::fabs(difference[k] - tangent[k]));
        EXPECT_LT(error, 0.2 * h * h * (a + b));
        // The first step has nothing to compare with. After that, each halving of h must quarter
        // the error, which is what second order means.
        if (previousError > 0) {
            EXPECT_NEAR(previousError / error, 4.0, 0.1);
        }
        previousError = error;
    }
}

TEST_F(CurveTangents, SegmentedCurveTangentsApproachTheTrueTangentToSecondOrder) {
    // A helix sampled at even steps: the tangent at an inner point is the chord of its neighbours.
    auto helix = [](double t, double* p) { p[0] = std::cos(t), p[1] = std::sin(t), p[2] = 0.5 * t; };
    double previousError = 0;
    for (double h : {0.2, 0.1, 0.05}) {
        std::vector<std::array<double, 3>> points;
        // Five samples centred on parameter 1, so points[2] is where the tangent is taken and
        // points[1] and points[3] are its neighbours on either side.
        for (int i = -2; i <= 2; ++i) {
            std::array<double, 3> p;
            helix(1.0 + i * h, p.data());
            points.push_back(p);
        }
        Curve* polyline = curveThrough(curveSegmented, points);
        double tangent[3], exact[3] = {-std::sin(1.0), std::cos(1.0), 0.5};
        computeCurveTangentBetweenPoints(polyline, points[1].data(), points[3].data(), points[2].data(), tangent);
        // Only direction is compared here, because a chord's length depends on h while the exact
        // tangent's does not.
        double error = angleBetween(tangent, exact);
        EXPECT_LT(error, h * h);
        if (previousError > 0) {
            EXPECT_NEAR(previousError / error, 4.0, 0.2);
        }
        previousError = error;
    }
}

// The neighbours are passed in reverse of the arc's counter-clockwise sense, so the tangent has to
// follow the left and right points rather than the curve kind. At t = 0 the left point is about
// (1.99, 0.2) and the right one (1.99, -0.2), so the tangent must point towards negative y.
TEST_F(CurveTangents, ArcTangentsAreNormalToTheRadiusAndRunLeftToRight) {
    Curve* arc = curveThrough(curveCounterClockwiseArc, {{0, 0, 0}});
    arc->geometry[curvePlaneNormal][2] = 1;
    std::mt19937 random(12);
    std::uniform_real_distribution<double> angle(0, twoPi);
    for (int trial = 0; trial < 20; ++trial) {
        double t = angle(random), p[3] = {2 * std::cos(t), 2 * std::sin(t), 0};
        double ahead[3] = {2 * std::cos(t + 0.1), 2 * std::sin(t + 0.1), 0};
        double behind[3] = {2 * std::cos(t - 0.1), 2 * std::sin(t - 0.1), 0};
        double tangent[3];
        computeCurveTangentBetweenPoints(arc, ahead, behind, p, tangent);   // left node ahead of the right one
        EXPECT_NEAR(tangent[0] * p[0] + tangent[1] * p[1], 0.0, 1e-14);
        EXPECT_GT(tangent[0] * (behind[0] - ahead[0]) + tangent[1] * (behind[1] - ahead[1]), 0.0);
    }
}

TEST_F(CurveTangents, LocalTriadsAreOrthonormalAndRightHanded) {
    analysisSettings.modelClass = modelLineElements;
    Node *left = node(1, 2, 3), *right = node(4, 6, 3.5);
    Curve* line = curveThrough(curveStraightLine, {{1, 2, 3}, {4, 6, 3.5}});
    Curve* arc = curveThrough(curveCounterClockwiseArc, {{0, 0, 0}});
    // With the normal along +y, counter-clockwise runs from +x towards -z, so the end points below
    // span a quarter circle of radius 2 and arcRight lies at its middle.
    arc->geometry[curvePlaneNormal][1] = 1;
    double start[3] = {2, 0, 0}, end[3] = {0, 0, -2};
    arc->endPoints[0] = findOrAddPoint(start);
    arc->endPoints[1] = findOrAddPoint(end);
    Node *arcLeft = node(2, 0, 0), *arcRight = node(std::sqrt(2.0), 0, -std::sqrt(2.0));
    struct Case {
        Curve* curve;
        Node *l, *r;
    } cases[] = {{line, left, right}, {arc, arcLeft, arcRight}};
    for (const Case& c : cases)
        for (int16_t kind = axisGlobalX; kind <= axisReference; ++kind) {
            double triad[3][3], previous[3] = {0, 0, 0}, at[3];
            // The midpoint of the chord, which for the arc lies slightly inside the circle, not on
            // it.
            for (int k = 0; k < 3; ++k) at[k] = 0.5 * (c.l->coordinates[k] + c.r->coordinates[k]);
            computeLineElementAxes(c.curve, c.l, c.r, c.l, kind, at, previous, triad);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double dot = triad[i][0] * triad[j][0] + triad[i][1] * triad[j][1] + triad[i][2] * triad[j][2];
                    EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12) << "kind " << kind;
                }
            // The dot products above would also pass for a mirrored triad. The determinant tells
            // the two apart: +1 is right-handed, -1 left-handed.
            double det = triad[0][0] * (triad[1][1] * triad[2][2] - triad[1][2] * triad[2][1]) -
                         triad[0][1] * (triad[1][0] * triad[2][2] - triad[1][2] * triad[2][0]) +
                         triad[0][2] * (triad[1][0] * triad[2][1] - triad[1][1] * triad[2][0]);
            EXPECT_NEAR(det, 1.0, 1e-12) << "kind " << kind;
        }
    // The sevens are a marker no unit axis could contain, so finding one afterwards shows the
    // output was left alone.
    double out[3] = {7, 7, 7}, previous[3] = {0, 0, 0};
    computeLineElementAxis(line, left, right, left, 6, left->coordinates, previous, out);
    EXPECT_EQ(out[0], 7);   // kinds beyond 5 write nothing
}

TEST_F(CurveTangents, TheReferenceVectorOfAStraightMemberAndItsFlip) {
    analysisSettings.modelClass = modelLineElements;
    Curve* line = curveThrough(curveStraightLine, {{0, 0, 0}, {10, 0, 0}});
    Node* n = node(0, 0, 0);
    // `previous` is read and written: it starts at zero, meaning no earlier element to follow, and
    // holds the new reference vector after the call.
    double previous[3] = {0, 0, 0}, reference[3];
    computeLineElementReferenceVector(line, n, previous, reference);
    EXPECT_NEAR(reference[2], 1.0, 1e-12);   // y and z tie at no extent: the later axis wins
    EXPECT_NEAR(previous[2], 1.0, 1e-12);
    // Opposite to the first result, so the same line and node must now give the reversed vector.
    double against[3] = {0, 0, -1};
    computeLineElementReferenceVector(line, n, against, reference);
    EXPECT_NEAR(reference[2], -1.0, 1e-12);   // turned to follow the previous element's
}

TEST_F(CurveTangents, CoincidentDivisionPointsShareTheAveragedTangent) {
    Curve* polyline = curveThrough(curveSegmented, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    polyline->seedPointCount = 4;
    polyline->seedPoints = allocateArray<SeedPoint*>(4);
    // Entries 1 and 2 are separate records at the same place, the corner where the polyline turns
    // from (1, 0, 0) to (1, 1, 0).
    double at[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        polyline->seedPoints[i] = createPointRecord();
        for (int k = 0; k < 3; ++k) polyline->seedPoints[i]->coordinates[k] = at[i][k];
    }
    computeDivisionPointTangents(&polyline, 1);
    // Exact equality is intended: both records must receive the same averaged value, not two
    // results that agree within rounding.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(polyline->seedPoints[1]->tangent[k], polyline->seedPoints[2]->tangent[k]);
    EXPECT_GT(polyline->seedPoints[1]->tangent[0], 0);
}

// A cube projected onto the unit sphere, m cells along each face edge, its inner nodes
// jittered and its triangles numbered either way round: the averaged node normals tend
// to the radius as the mesh refines.
double worstNodeNormalAngle(int m, std::mt19937& random) {
    // Clears the nodes of the previous refinement, since the loop at the end visits the whole node
    // table and must meet only this sphere's nodes.
    startFreshModel();
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    std::vector<Element*> elements;
    std::vector<Node*> all;
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {-1.0, 1.0}) {
            std::vector<std::vector<Node*>> grid((size_t)m + 1, std::vector<Node*>((size_t)m + 1));
            for (int i = 0; i <= m; ++i)
                for (int j = 0; j <= m; ++j) {
                    // Nodes on a face's border stay unjittered because the neighbouring face
                    // generates the same positions, and they must coincide to be merged into a
                    // closed surface.
                    bool inner = i > 0 && i < m && j > 0 && j < m;
                    double p[3];
                    p[axis] = sign;
                    // Maps 0..m onto -1..1. With m = 4, i = 1 gives -0.5, and jitter moves it by
                    // at most 0.1, a fifth of a cell, so neighbouring nodes cannot swap places.
                    p[(axis + 1) % 3] = -1 + 2 * (i + (inner ? jitter(random) : 0)) / m;
                    p[(axis + 2) % 3] = -1 + 2 * (j + (inner ? jitter(random) : 0)) / m;
                    double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                    // Scaling to unit length puts the node on the sphere, where its own
                    // coordinates are the exact normal used for comparison below.
                    for (double& x : p) x /= length;
                    grid[(size_t)i][(size_t)j] = addNodeMergedAt(p);
                }
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) {
                    Node* a = grid[(size_t)i][(size_t)j];
                    Node* b = grid[(size_t)i + 1][(size_t)j];
                    Node* c = grid[(size_t)i + 1][(size_t)j + 1];
                    Node* d = grid[(size_t)i][(size_t)j + 1];
                    // Both halves share the diagonal a-c and run the same way round until the flip
                    // below.
                    Node* const halves[2][3] = {{a, b, c}, {a, c, d}};
                    for (Node* const* t : halves) {
                        Element* e = createElementRecord(3, 2);
                        bool flip = random() % 2;
                        // Swapping the last two nodes reverses a triangle's facing, so the
                        // averaging cannot rely on neighbours being numbered consistently.
                        e->nodes[0] = t[0], e->nodes[1] = flip ? t[2] : t[1], e->nodes[2] = flip ? t[1] : t[2];
                        elements.push_back(e);
                    }
                }
        }
    SurfaceMesh* sphere = createSurfaceMeshRecord();
    sphere->elementCount = (int32_t)elements.size();
    sphere->elements = allocateArray<Element*>(sphere->elementCount);
    for (size_t e = 0; e < elements.size(); ++e) sphere->elements[e] = elements[e];
    appendSurfaceMesh(sphere);
    double worst = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        double normal[3];
        computeNodeNormal(sphere, nullptr, n, normal);
        // The sign is ignored here, as mixed numbering leaves no preferred side; only the tilt
        // from the radius counts.
        worst = std::fmax(worst, angleBetween(normal, n->coordinates));
    }
    return worst;
}

TEST_F(CurveTangents, NodeNormalsOfARefinedSphereTendToTheRadius) {
    std::mt19937 random(13);
    // Both calls draw from one seeded generator, so their order fixes which jitter and flips each
    // mesh gets.
    double coarse = worstNodeNormalAngle(4, random);
    double fine = worstNodeNormalAngle(16, random);
    // Cells become four times smaller, so an error falling in proportion to cell size would shrink
    // about fourfold; a factor of three leaves room for the random jitter.
    EXPECT_LT(fine, coarse / 3);
    EXPECT_LT(fine, 0.05);
}

}  // namespace
