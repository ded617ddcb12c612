// Shape functions as the shape function view evaluates them, against their closed
// forms; the transform to Cartesian second derivatives on a rectangle; the grids of
// the four element kinds, their counts, node links and one winding; and the refusal
// of a degenerate element.
#include <gtest/gtest.h>

#include "tests/model/model_fixture.h"

#include "teaching/element_surface_grids.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Checks shape functions, their derivatives and element grids against values worked out
// independently. An element whose node coordinates equal its natural ones has an identity mapping,
// so the Cartesian derivatives the evaluator returns can be compared directly with closed forms in
// s and t. A real rectangle and a collapsed quadrilateral then exercise the mapping itself. The
// grid test creates, inspects and frees one grid per element kind and line count.
class SurfaceGrids : public EmptyModel {
protected:
    // An element whose Cartesian coordinates are its natural ones.
    Element* natural(int nodeCount) {
        std::vector<Node*> nodes;
        for (int i = 0; i < nodeCount; ++i) {
            double s, t;
            elementNodeNaturalPoint(nodeCount, i, &s, &t);
            nodes.push_back(node(s, t));
        }
        Element* e = loose(createElementRecord(nodeCount, 2));
        for (int i = 0; i < nodeCount; ++i) e->nodes[i] = nodes[i];
        return e;
    }
    // Nodal values of 1 at one node and 0 elsewhere reduce the interpolated sum to that node's
    // shape function or its derivative. The check is an EXPECT because gtest's ASSERT macros need
    // a function returning void; after a refusal the caller still gets a number to compare.
    static double evaluate(const Element* e, int nodeIndex, int16_t code, double s, double t) {
        std::vector<double> unit(e->nodeCount, 0.0);
        unit[nodeIndex] = 1.0;
        double value = 0.0;
        EXPECT_TRUE(evaluateDisplayedFunction(e, unit.data(), code, s, t, &value));
        return value;
    }
};

// ds and dt are derivatives in natural coordinates; they stand for d/dx and d/dy only on elements
// from natural().
struct ClosedForm {
    const char* name;
    int nodeCount, node;
    std::function<double(double, double)> value, ds, dt;
};

TEST_F(SurfaceGrids, ShapeFunctionsAndDerivativesEqualTheirClosedForms) {
    // The third area coordinate falls by 1 per unit of s or t, hence the minus sign in both T6
    // corner derivatives. At (0.1, 0.2) it is 0.7, so the function is 0.7 * 0.4 = 0.28 and each
    // derivative is -(2.8 - 1) = -1.8.
    auto L3 = [](double s, double t) { return 1.0 - s - t; };
    // Six-node and eight-node elements number corners and mid-sides alternately around the
    // boundary, so index 4 is the third corner of the T6 and index 1 the first mid-side node.
    const ClosedForm forms[] = {
        {"Q4 (1-xi)(1-eta)/4", 4, 0, [](double s, double t) { return (1 - s) * (1 - t) / 4; },
         [](double, double t) { return -(1 - t) / 4; }, [](double s, double) { return -(1 - s) / 4; }},
        {"T3 L1", 3, 0, [](double s, double) { return s; }, [](double, double) { return 1.0; },
         [](double, double) { return 0.0; }},
        {"T6 corner L(2L-1)", 6, 4, [=](double s, double t) { return L3(s, t) * (2 * L3(s, t) - 1); },
         [=](double s, double t) { return -(4 * L3(s, t) - 1); }, [=](double s, double t) { return -(4 * L3(s, t) - 1); }},
        {"T6 mid-side 4 L1 L2", 6, 1, [](double s, double t) { return 4 * s * t; },
         [](double, double t) { return 4 * t; }, [](double s, double) { return 4 * s; }},
        {"Q8 mid-side (1-xi^2)(1-eta)/2", 8, 1, [](double s, double t) { return (1 - s * s) * (1 - t) / 2; },
         [](double s, double t) { return -s * (1 - t); }, [](double s, double) { return -(1 - s * s) / 2; }},
    };
    const double points[][2] = {{0.1, 0.2}, {0.25, 0.5}, {-0.3, 0.7}, {0.6, 0.15}, {1.0 / 3, 1.0 / 3}};
    for (const ClosedForm& f : forms) {
        Element* e = natural(f.nodeCount);
        for (const auto& p : points) {
            double s = p[0], t = p[1];
            // Triangles cover only s >= 0, t >= 0, s + t <= 1, so (-0.3, 0.7) is used for the
            // quadrilaterals alone.
            if ((f.nodeCount == 3 || f.nodeCount == 6) && (s < 0 || s + t > 1)) continue;
            EXPECT_NEAR(evaluate(e, f.node, functionValue, s, t), f.value(s, t), 1e-14) << f.name;
            EXPECT_NEAR(evaluate(e, f.node, functionDx, s, t), f.ds(s, t), 1e-14) << f.name;
            EXPECT_NEAR(evaluate(e, f.node, functionDy, s, t), f.dt(s, t), 1e-14) << f.name;
        }
        // Each function is 1 at its own node and 0 at the others.
        for (int j = 0; j < f.nodeCount; ++j) {
            double s, t;
            elementNodeNaturalPoint(f.nodeCount, j, &s, &t);
            EXPECT_NEAR(evaluate(e, f.node, functionValue, s, t), j == f.node ? 1.0 : 0.0, 1e-15) << f.name << " at " << j;
        }
    }
}

// On a 3 x 2 rectangle the field a + bx + cy + dxy: d/dx = b + dy, d/dy = c + dx,
// d2/dxdy = d everywhere, the pure second derivatives 0.
TEST_F(SurfaceGrids, BilinearFieldOnARectangleHasConstantMixedAndZeroPureSecondDerivatives) {
    Element* e = loose(createElementRecord(4, 2));
    const double corners[4][2] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    const double a = 0.5, b = -1.25, c = 2.0, d = 0.75;
    std::vector<double> values;
    // Four nodes reproduce this field exactly on a rectangle with sides along the axes. The nodal
    // values are 2, 0.5, 10.5 and 7.5.
    for (auto& p : corners) values.push_back(a + b * p[0] + c * p[1] + d * p[0] * p[1]);
    const double points[][2] = {{0, 0}, {0.3, -0.6}, {-0.9, 0.8}};
    for (const auto& p : points) {
        double x[3];
        // The expected slopes depend on the Cartesian position. The centre maps to (2.5, 2), where
        // d/dx = -1.25 + 0.75 * 2 = 0.25 and d/dy = 2 + 0.75 * 2.5 = 3.875.
        mapNaturalPointToElement(e, p[0], p[1], x);
        double value;
        ASSERT_TRUE(evaluateDisplayedFunction(e, values.data(), functionDx, p[0], p[1], &value));
        EXPECT_NEAR(value, b + d * x[1], 1e-13);
        ASSERT_TRUE(evaluateDisplayedFunction(e, values.data(), functionDy, p[0], p[1], &value));
        EXPECT_NEAR(value, c + d * x[0], 1e-13);
        // The half sides are 1.5 and 1, so the natural mixed derivative is 1.125 and must be
        // divided by 1.5 to give 0.75.
        ASSERT_TRUE(evaluateDisplayedFunction(e, values.data(), functionDxDy, p[0], p[1], &value));
        EXPECT_NEAR(value, d, 1e-13);
        ASSERT_TRUE(evaluateDisplayedFunction(e, values.data(), functionDx2, p[0], p[1], &value));
        EXPECT_NEAR(value, 0.0, 1e-13);
        ASSERT_TRUE(evaluateDisplayedFunction(e, values.data(), functionDy2, p[0], p[1], &value));
        EXPECT_NEAR(value, 0.0, 1e-13);
    }
}

TEST_F(SurfaceGrids, DegenerateElementIsRefusedInsteadOfGivingNonFiniteValues) {
    Element* e = loose(createElementRecord(4, 2));
    // With y = 0 at each node the Jacobian determinant is zero at every point, so no Cartesian
    // derivative exists.
    const double corners[4][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};   // all on one line
    for (int i = 0; i < 4; ++i) e->nodes[i] = node(corners[i][0], corners[i][1]);
    const double values[4] = {1, 2, 3, 4};
    double value = 0.0;
    EXPECT_FALSE(evaluateDisplayedFunction(e, values, functionDx, 0.2, 0.1, &value));
    EXPECT_FALSE(evaluateDisplayedFunction(e, values, functionDxDy, 0.2, 0.1, &value));
}

struct GridCount {
    int nodeCount;
    int16_t lines;
    size_t points, segments, edges, triangles;
};

TEST_F(SurfaceGrids, GridsHaveTheirCountsNodeLinksAndOneWinding) {
    // With n divisions a quadrilateral has (n+1)^2 points, 4n boundary segments, 2n(n+1) edges and
    // 2n^2 triangles; a triangle has (n+1)(n+2)/2, 3n, 3n(n+1)/2 and n^2. Edges leave out the
    // diagonals of quadrilateral cells. The counts show linear elements using half the lines,
    // rounded down: 20 gives n = 10 and 5 gives n = 2. Quadratic elements use them all.
    const GridCount counts[] = {{4, 20, 121, 40, 220, 200}, {8, 20, 441, 80, 840, 800}, {3, 5, 6, 6, 9, 4},
                                {6, 10, 66, 30, 165, 100}, {8, 5, 36, 20, 60, 50}};
    for (const GridCount& c : counts) {
        Element* e = natural(c.nodeCount);
        ElementSurfaceGrid* grid = createElementGrid(e, c.lines);
        EXPECT_EQ(grid->points.size(), c.points) << c.nodeCount << " nodes, " << c.lines << " lines";
        EXPECT_EQ(grid->segments.size(), c.segments) << c.nodeCount;
        EXPECT_EQ(grid->edges.size(), c.edges) << c.nodeCount;
        EXPECT_EQ(grid->triangles.size(), c.triangles) << c.nodeCount;
        // A linked grid point lies on its node; on odd divisions mid-side nodes take the point before the middle.
        for (int i = 0; i < c.nodeCount; ++i) {
            const GridPoint& p = grid->points[grid->nodePoints[i]];
            double s, t;
            elementNodeNaturalPoint(c.nodeCount, i, &s, &t);
            // Five divisions of the range -1 to 1 put grid points at -0.2 and 0.2 but none at 0,
            // so a mid-side node is off by 0.2 = 1/5, half a step.
            double tolerance = grid->divisions % 2 ? 1.0 / grid->divisions + 1e-12 : 1e-12;
            EXPECT_NEAR(p.natural[0], s, tolerance) << c.nodeCount << " node " << i;
            EXPECT_NEAR(p.natural[1], t, tolerance) << c.nodeCount << " node " << i;
        }
        // Every triangle of the grid turns the same way in natural coordinates.
        int positive = 0, negative = 0;
        for (const GridTriangle& t : grid->triangles) {
            const double* a = grid->points[t.v[0]].natural;
            const double* b = grid->points[t.v[1]].natural;
            const double* d = grid->points[t.v[2]].natural;
            // Twice the signed area; only its sign, the turning direction, matters here.
            double area = (b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]);
            (area > 0 ? positive : negative)++;
        }
        // Either direction passes, as long as the whole grid shares it.
        EXPECT_TRUE(positive == 0 || negative == 0) << c.nodeCount << ": " << positive << " / " << negative;
        freeElementGrid(grid);
    }
}

}  // namespace
