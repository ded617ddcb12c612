// Shells solved by the solve command against published and closed-form values: the
// Scordelis-Lo roof under its weight (midside free-edge deflection 0.3024) with thick
// and thin shells, and an open-ended cylinder under internal pressure, whose radial
// displacement is p R^2 / (E t) away from the ends, as 3-D and axisymmetric shells.
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/line_elements.h"
#include "analysis/solution_storage.h"
#include "analysis/solver_status.h"
#include "model/model_file_commands.h"

#include <cmath>
#include <functional>

namespace {

constexpr double degree = 3.141592653589793 / 180.0;
constexpr double scordelisLoDeflection = 0.3024;

class ShellSolve : public SolvedModel {
protected:
    // A cylindrical panel of n x m elements of the given node count (4 or 8) over
    // x in [0, length] and the angle phi in [0, sweep], points (x, R cos phi, R sin phi)
    // or, for the roof, (x, R sin phi, R cos phi). Returns the grid of (2n+1) x (2m+1)
    // positions (null at element centres of 8-node meshes).
    struct Panel {
        int n, m;
        std::vector<Node*> grid;
        Node* at(int i, int j) const { return grid[(size_t)j * (2 * n + 1) + i]; }
    };
    Panel panel(PropertySet* set, int nodes, int n, int m, double length, double radius, double sweep, bool roof) {
        Panel p{n, m, {}};
        for (int j = 0; j <= 2 * m; ++j)
            for (int i = 0; i <= 2 * n; ++i) {
                bool used = nodes == 8 ? !(i % 2 == 1 && j % 2 == 1) : (i % 2 == 0 && j % 2 == 0);
                double x = length * i / (2 * n), phi = sweep * j / (2 * m);
                double a = radius * std::cos(phi), b = radius * std::sin(phi);
                p.grid.push_back(used ? (roof ? node(x, b, a) : node(x, a, b)) : nullptr);
            }
        std::vector<Element*> elements;
        for (int ey = 0; ey < m; ++ey)
            for (int ex = 0; ex < n; ++ex) {
                int i = 2 * ex, j = 2 * ey;
                if (nodes == 4)
                    elements.push_back(elementOf({p.at(i, j), p.at(i + 2, j), p.at(i + 2, j + 2), p.at(i, j + 2)}, set, 2));
                else
                    elements.push_back(elementOf({p.at(i, j), p.at(i + 1, j), p.at(i + 2, j), p.at(i + 2, j + 1),
                                                  p.at(i + 2, j + 2), p.at(i + 1, j + 2), p.at(i, j + 2), p.at(i, j + 1)},
                                                 set, 2));
            }
        surfaceOf(elements);
        return p;
    }
    // Restrains the masked DOFs (u, v, w, thetaX, thetaY, thetaZ) of the grid nodes that pass.
    void restrain(const Panel& p, int mask, const std::function<bool(int, int)>& where) {
        BoundarySet* set = support(mask);
        for (int j = 0; j <= 2 * p.m; ++j)
            for (int i = 0; i <= 2 * p.n; ++i) {
                Node* node = p.at(i, j);
                if (!node || !where(i, j)) continue;
                // A node on two lines takes both restraints.
                if (node->boundarySet) {
                    BoundarySet* both = support(mask);
                    for (int k = 0; k < boundaryDofLimit; ++k)
                        both->dofFree[k] = both->dofFree[k] && node->boundarySet->dofFree[k];
                    node->boundarySet = both;
                } else {
                    node->boundarySet = set;
                }
            }
    }

    // The Scordelis-Lo roof: a quarter, symmetric about the midspan x = 0 and the crown.
    // Returns the vertical displacement at the midside of the free edge.
    double scordelisLo(int16_t model, int nodes, int divisions) {
        clearModelTables();
        useKind(elementShell);
        const double R = 25.0, t = 0.25, E = 4.32e8, weight = 90.0;
        PropertySet* set = material(elementShell, E, 0.0, t, weight / t);
        set->materialModel = model;
        Panel p = panel(set, nodes, divisions, divisions, 25.0, R, 40.0 * degree, true);
        int last = 2 * divisions;
        restrain(p, 1 | 16 | 32, [](int i, int) { return i == 0; });            // midspan symmetry
        restrain(p, 2 | 4, [last](int i, int) { return i == last; });           // rigid diaphragm
        restrain(p, 2 | 8 | 32, [](int, int j) { return j == 0; });             // crown symmetry
        load(loadBodyForce, loadDirectionZ, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        solve();
        EXPECT_EQ(solutionState, statusSolved);
        return -nodeValues(resultNodalValues, p.at(0, last), 3)[2];
    }

    // An open-ended cylinder (radius R, length 2 x 10) under internal pressure p: a quarter
    // of its upper half, symmetric about x = 0 and the planes y = 0 and z = 0. Returns the
    // radial displacements of the nodes away from the free end.
    std::vector<double> pressurisedCylinder(int16_t model, int nodes, int axial, int round) {
        clearModelTables();
        useKind(elementShell);
        PropertySet* set = material(elementShell, cylinderModulus, 0.3, cylinderThickness);
        set->materialModel = model;
        Panel p = panel(set, nodes, axial, round, 10.0, cylinderRadius, 90.0 * degree, false);
        int last = 2 * round;
        restrain(p, 1 | 16 | 32, [](int i, int) { return i == 0; });
        restrain(p, 4 | 8 | 16, [](int, int j) { return j == 0; });
        restrain(p, 2 | 8 | 32, [last](int, int j) { return j == last; });
        // The element normals point inwards: the pressure acts against them.
        load(loadUniform, loadNormalToSurface, -cylinderPressure, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
        solve();
        EXPECT_EQ(solutionState, statusSolved);
        // The membrane stresses in the element's own axes sum to the hoop stress p R / t:
        // the open ends carry no axial stress.
        std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
        EXPECT_FALSE(sx.empty());
        const double hoop = cylinderPressure * cylinderRadius / cylinderThickness;
        for (size_t k = 0; k < sx.size() && k < sy.size(); ++k) EXPECT_NEAR(sx[k] + sy[k], hoop, 0.02 * hoop) << k;
        std::vector<double> radial;
        for (Node* n : p.grid) {
            if (!n || n->coordinates[0] > 7.5) continue;
            std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            radial.push_back((u[1] * n->coordinates[1] + u[2] * n->coordinates[2]) / cylinderRadius);
        }
        return radial;
    }

    static constexpr double cylinderRadius = 10.0, cylinderThickness = 0.1, cylinderModulus = 1.0e6,
                            cylinderPressure = 1.0;
    static double membraneExpansion() {
        return cylinderPressure * cylinderRadius * cylinderRadius / (cylinderModulus * cylinderThickness);
    }
};

TEST_F(ShellSolve, ScordelisLoRoofMatchesItsReferenceWithThickAndThinShells) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, divisions;
    } cases[] = {{"thick, 8 nodes", 2, 8, 8}, {"thin, 4 nodes", 1, 4, 16}, {"thin, 8 nodes", 1, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double w = scordelisLo(c.model, c.nodes, c.divisions);
        EXPECT_NEAR(w, scordelisLoDeflection, 0.03 * scordelisLoDeflection);
    }
}

TEST_F(ShellSolve, OpenCylinderUnderPressureExpandsByPRSquaredOverEt) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial, round;
    } cases[] = {{"thick, 8 nodes", 2, 8, 4, 6}, {"thin, 4 nodes", 1, 4, 6, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> radial = pressurisedCylinder(c.model, c.nodes, c.axial, c.round);
        ASSERT_GT(radial.size(), 10u);
        for (double u : radial) EXPECT_NEAR(u, membraneExpansion(), 0.01 * membraneExpansion());
    }
}

// The same cylinder as axisymmetric shells along its meridian: x is the radius, y the
// axis. The ring forces are p 2 pi R times each node's share of the length.
TEST_F(ShellSolve, AxisymmetricShellCylinderExpandsByPRSquaredOverEt) {
    useKind(elementAxisymmetricShell);
    PropertySet* set = material(elementAxisymmetricShell, cylinderModulus, 0.3, cylinderThickness);
    const int segments = 10;
    const double height = 20.0, h = height / segments;
    std::vector<Node*> meridian;
    for (int k = 0; k <= segments; ++k) meridian.push_back(node(cylinderRadius, k * h));
    Curve* curve = edge(meridian);
    for (int e = 0; e < curve->lineElementCount; ++e) curve->lineElements[e]->propertySet = set;
    for (int k = 0; k <= segments; ++k) {
        double share = (k == 0 || k == segments) ? 0.5 : 1.0;
        load(loadNodalForce, loadDirectionX, cylinderPressure * 2 * piValue * cylinderRadius * h * share,
             loadObjectNodes, {meridian[k]});
    }
    meridian[0]->boundarySet = support(2);
    solve();
    ASSERT_EQ(solutionState, statusSolved);
    for (int k = 2; k <= segments - 2; ++k)
        EXPECT_NEAR(nodeValues(resultNodalValues, meridian[k], 3)[0], membraneExpansion(), 0.01 * membraneExpansion())
            << "node " << k;

    // The ring force is p R and the open ends leave no meridional force; the uniform
    // expansion bends nothing. Stored with the step, read back bit for bit.
    ASSERT_EQ(axisymmetricShellResultCount, segments);
    const double hoop = cylinderPressure * cylinderRadius;
    for (int e = 2; e < segments - 2; ++e) {
        const double* r = axisymmetricShellResults + 8 * e;
        for (int end = 0; end < 2; ++end) {
            EXPECT_NEAR(r[2 + end], hoop, 0.01 * hoop) << "element " << e;
            EXPECT_NEAR(r[end], 0.0, 0.01 * hoop) << "element " << e;
            EXPECT_NEAR(r[4 + end], 0.0, 0.01 * hoop * cylinderThickness) << "element " << e;
        }
    }
    std::vector<double> run(axisymmetricShellResults, axisymmetricShellResults + 8 * segments);
    std::vector<double> moves(axisymmetricShellDisplacements, axisymmetricShellDisplacements + 6 * segments);
    ASSERT_TRUE(openModelFile(path().c_str()));
    EXPECT_EQ(axisymmetricShellResultCount, 0) << "a model opened starts without them";
    ASSERT_TRUE(isSolutionAvailable());
    ASSERT_TRUE(readAxisymmetricShellResults());
    ASSERT_EQ(axisymmetricShellResultCount, segments);
    for (int i = 0; i < 8 * segments; ++i) EXPECT_EQ(axisymmetricShellResults[i], run[(size_t)i]) << i;
    for (int i = 0; i < 6 * segments; ++i) EXPECT_EQ(axisymmetricShellDisplacements[i], moves[(size_t)i]) << i;
    EXPECT_NEAR(axisymmetricShellDisplacements[6 * 5], membraneExpansion(), 0.01 * membraneExpansion());
}

}  // namespace
