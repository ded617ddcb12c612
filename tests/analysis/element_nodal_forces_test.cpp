// Nodal forces from nodal stresses: a constant stress field over an element is in
// equilibrium (its nodal forces sum to zero in each direction) and a membrane stress
// loads the edge across it with the stress times its area; stress and strain vectors
// turned into other axes.
#include <gtest/gtest.h>

#include "analysis/elements/element_nodal_forces.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <cmath>

namespace {

// Builds one small element per case, feeds hand-picked nodal stresses or gradients to the
// library's nodal force and flow routines, and checks the results by statics. The analysis kind is
// shared global state, so the fixture resets it before each test and a test sets its own kind
// before building an element. TestElement resolves the element in its constructor, so changes to
// the property set come before that as well. The last test needs no element: it turns plain
// vectors with rotation matrices whose rows are the new axes.
class ElementNodalForces : public testing::Test {
protected:
    void SetUp() override { resetElementLibraryState(); }
};

// No two opposite sides are parallel, so the Jacobian varies over the element and the integration
// is not trivially exact.
const std::vector<Point3> distortedQuad = {{0, 0, 0}, {2, 0.2, 0}, {2.3, 1.4, 0}, {-0.2, 1.1, 0}};

// Sum of one force component over the element's nodes.
double sumOf(const double (*forces)[10], int nodes, int component) {
    double sum = 0.0;
    for (int a = 0; a < nodes; ++a) sum += forces[a][component];
    return sum;
}

TEST_F(ElementNodalForces, ConstantStressFieldsAreInEquilibrium) {
    // In the plate and shell cases material 1 goes with the thin formulation and 2 with the thick
    // one. The count in components says how many leading stress entries are filled, and dofs how
    // many force entries per node are read.
    struct Case {
        const char* name;
        int16_t kind, type, material;
        std::vector<Point3> nodes;
        int components, dofs;
    } cases[] = {
        {"plane stress", elementPlaneStress, elementPlaneStress, 1, distortedQuad, 3, 2},
        {"solid", elementSolid, elementSolid, 1,
         {{0, 0, 0}, {1, 0, 0}, {1.2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1.1}, {1, 1, 1}, {0, 1, 1}}, 6, 3},
        {"thin plate, 3 nodes", elementPlate, elementPlate, 1, {{0, 0, 0}, {2, 0.3, 0}, {0.5, 1.5, 0}}, 3, 3},
        {"thin plate, 4 nodes", elementPlate, elementPlate, 1, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 3, 3},
        {"thick plate, 4 nodes", elementPlate, elementPlate, 2, distortedQuad, 5, 3},
        {"thin plate, 8 nodes", elementPlate, elementPlate, 1,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}}, 3, 3},
        {"thick shell", elementShell, elementShell, 2, distortedQuad, 8, 6},
        {"thin shell", elementShell, elementShell, 1, distortedQuad, 8, 6},
    };
    const double stress[8] = {3.0, -2.0, 1.5, 0.7, -0.4, 2.5, 1.2, -0.8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAnalysisKind(c.kind);
        PropertySet set = elasticSet(c.type, 1000, 0.3, 0.1);
        set.materialModel = c.material;
        TestElement e(&set, c.nodes);
        double values[9][10] = {}, forces[9][10];
        // Every row gets the same leading entries, which makes the field constant; rows past the
        // element's node count are filled too. A thin plate takes 3.0, -2.0, 1.5 and a shell takes
        // all eight.
        for (int a = 0; a < 9; ++a)
            for (int j = 0; j < c.components; ++j) values[a][j] = stress[j];
        bool done = c.type == elementPlate   ? computePlateNodalForcesFromStresses(&e.element, values, forces)
                    : c.type == elementShell ? computeShellNodalForcesFromStresses(&e.element, values, forces)
                                             : computeContinuumNodalForcesFromStresses(&e.element, values, forces);
        // The forces array starts uninitialised, so a refused computation has to stop the test
        // before the sums read it.
        ASSERT_TRUE(done);
        int nodes = (int)c.nodes.size();
        double scale = 0.0;
        for (int a = 0; a < nodes; ++a)
            for (int k = 0; k < c.dofs; ++k) scale = std::fmax(scale, std::fabs(forces[a][k]));
        // The largest entry sets the tolerance below; without this check, forces that are all zero
        // would pass as balanced.
        ASSERT_GT(scale, 0.0);
        // Only force components are summed: one deflection force for plates, three for shells and
        // solids, two in plane stress. Nodal moments are left out because they balance only
        // together with the forces times their lever arms.
        int translations = c.type == elementPlate ? 1 : c.type == elementShell || c.type == elementSolid ? 3 : 2;
        for (int k = 0; k < translations; ++k) EXPECT_NEAR(sumOf(forces, nodes, k), 0.0, 1e-9 * scale) << "direction " << k;
    }
}

TEST_F(ElementNodalForces, AMembraneStressLoadsTheEdgeAcrossIt) {
    setAnalysisKind(elementShell);
    PropertySet set = elasticSet(elementShell, 1000, 0.3, 0.1);
    set.materialModel = 2;
    TestElement e(&set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    double values[9][10] = {}, forces[9][10];
    for (int a = 0; a < 4; ++a) values[a][0] = 1.0;   // sigma x of 1 through the thickness 0.1
    ASSERT_TRUE(computeShellNodalForcesFromStresses(&e.element, values, forces));
    // The edge carries 1.0 * 0.1 * 1 = 0.1, shared equally by its two nodes: 0.05 each, negative
    // on the side x = 0 and positive on x = 1.
    const double expected[4] = {-0.05, 0.05, 0.05, -0.05};
    for (int a = 0; a < 4; ++a) {
        EXPECT_NEAR(forces[a][0], expected[a], 1e-12) << a;
        EXPECT_NEAR(forces[a][1], 0.0, 1e-12) << a;
    }
}

TEST_F(ElementNodalForces, ConstantGradientsGiveBalancedFlows) {
    setAnalysisKind(elementPlaneHeat);
    PropertySet set = elasticSet(elementPlaneHeat, 1, 0);
    set.parameters.conductivityX[0] = 2.0;
    TestElement e(&set, distortedQuad);
    double values[9][10] = {}, flows[4];
    for (int a = 0; a < 4; ++a) values[a][0] = 3.0, values[a][1] = -1.0;
    ASSERT_TRUE(computeFieldNodalFlowsFromGradients(&e.element, values, flows));
    // Shape functions sum to one everywhere, so their gradients cancel and a constant gradient
    // leaves no net flow. The next check keeps four zero flows from passing.
    EXPECT_NEAR(flows[0] + flows[1] + flows[2] + flows[3], 0.0, 1e-12);
    EXPECT_GT(std::fabs(flows[0]), 0.1);
}

TEST_F(ElementNodalForces, StressAndStrainVectorsTurnWithTheirAxes) {
    const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const double c = std::sqrt(0.5), eighth[3][3] = {{c, c, 0}, {-c, c, 0}, {0, 0, 1}};
    double out[6];
    const double alongX[3] = {1, 0, 0};
    rotateStressStrainVector(alongX, quarter, out, false, false, 2);
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], 1.0, 1e-15);
    EXPECT_NEAR(out[2], 0.0, 1e-15);
    const double shear[3] = {0, 0, 2};
    rotateStressStrainVector(shear, eighth, out, false, false, 2);
    // With both flags false the shear entry of 2 counts as an engineering strain: turned by 45
    // degrees it gives 2 * 0.5 = 1. The rule for stresses would give 2 * 2 * 0.5 = 2.
    EXPECT_NEAR(out[0], 1.0, 1e-12);
    EXPECT_NEAR(out[1], -1.0, 1e-12);
    EXPECT_NEAR(out[2], 0.0, 1e-12);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double spatial[6] = {1, 2, 3, 4, 5, 6};
    rotateStressStrainVector(spatial, identity, out, true, false, 3);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(out[k], spatial[k]);
    const double plane[3] = {5, -1, 2};
    double theta = 0.4;
    const double along[3][3] = {{std::cos(theta), std::sin(theta), 0}, {-std::sin(theta), std::cos(theta), 0}, {0, 0, 1}};
    rotateStressStrainVector(plane, along, out, true, true, 2);
    // With both flags true the vector turns as a stress, so the shear enters twice: 5 cos^2 - 1
    // sin^2 + 2 * 2 sin cos, about 5.525 at 0.4 rad.
    EXPECT_NEAR(out[0],
                5 * std::cos(theta) * std::cos(theta) - std::sin(theta) * std::sin(theta) + 2 * 2 * std::sin(theta) * std::cos(theta),
                1e-12);
}

}  // namespace
