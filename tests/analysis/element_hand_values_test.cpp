// Single elements beyond the continua against hand values: heat and seepage bars
// solved by the equation solvers, convection terms against their integrals, the
// seepage interface and line heat patterns, bond and anchor matrices, one-sided
// springs, and the turning of constitutive matrices into other axes.
#include <gtest/gtest.h>

#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/field_elements.h"
#include "analysis/solvers/skyline_solver.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/elements/spring_elements.h"
#include "attributes/records/integration_scheme.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "geometry/vector_math.h"
#include "platform/memory_blocks.h"
#include "tests/analysis/element_test_support.h"
#include "tests/analysis/solver_test_systems.h"

#include <cmath>
#include <cstring>

namespace {

class ElementHandValues : public testing::Test {
protected:
    void SetUp() override { resetElementLibraryState(); }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        resetSpringStates();
    }
    static PropertySet fieldSet(int16_t type, double k, double area = 1.0) {
        PropertySet set = elasticSet(type, 1.0, 0.0);
        set.parameters.conductivityX[0] = set.parameters.conductivityY[0] = set.parameters.conductivityZ[0] = k;
        set.parameters.sectionArea[0] = area;
        return set;
    }
};

// A bar of four elements along x (radius 1 to 2 is the axisymmetric one's cross-section;
// its length runs along the axis) with its end temperatures held: the temperature
// between them is linear.
TEST_F(ElementHandValues, HeatBarsWithFixedEndTemperaturesAreLinear) {
    struct Case {
        const char* name;
        int16_t kind, type;
        int section;   // nodes across the bar at each station: 1 line, 2 plane, 4 volume
    } cases[] = {{"plane heat", elementPlaneHeat, elementPlaneHeat, 2},
                 {"axisymmetric heat", elementAxisymmetricHeat, elementAxisymmetricHeat, 2},
                 {"volume heat", elementVolumeHeat, elementVolumeHeat, 4},
                 {"line heat", elementPlaneHeat, elementLineHeat, 1}};
    const int cells = 4;
    const double length = 8.0, Tleft = 10.0, Tright = 50.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAnalysisKind(c.kind);
        clearConstitutiveCache();
        PropertySet set = fieldSet(c.type, 3.0, 0.2);
        bool axial = c.type == elementAxisymmetricHeat;   // the axisymmetric bar runs along y
        // Station positions and the section offsets of their nodes.
        const double offsets[4][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
        auto at = [&](int station, int k) -> Point3 {
            double s = length * station / cells;
            if (axial) return {offsets[k][0], s, 0};
            return {s, c.section > 1 ? offsets[k][0] : 0.0, c.section > 2 ? offsets[k][1] : 0.0};
        };
        TestSystem system;
        system.family = analysisHeat;
        for (int station = 0; station <= cells; ++station)
            for (int k = 0; k < c.section; ++k) system.addNode(1);
        auto id = [&](int station, int k) { return station * c.section + k; };
        for (int e = 0; e < cells; ++e) {
            std::vector<int32_t> nodes;
            if (c.section == 1) nodes = {id(e, 0), id(e + 1, 0)};
            else if (c.section == 2) nodes = {id(e, 0), id(e + 1, 0), id(e + 1, 1), id(e, 1)};
            else nodes = {id(e, 0), id(e + 1, 0), id(e + 1, 3), id(e, 3), id(e, 1), id(e + 1, 1), id(e + 1, 2), id(e, 2)};
            if (axial) nodes = {id(e, 0), id(e, 1), id(e + 1, 1), id(e + 1, 0)};
            std::vector<Point3> points;
            for (int32_t n : nodes) points.push_back(at(n / c.section, n % c.section));
            TestElement element(&set, points);
            int16_t n = computeElementMatrices(&element.element, 0);
            ASSERT_EQ(n, (int16_t)nodes.size());
            system.addElement(nodes, 1, 1, unpackElementMatrix(n));
        }
        for (int k = 0; k < c.section; ++k) system.restrain(id(0, k), 0, Tleft), system.restrain(id(cells, k), 0, Tright);
        system.install();
        allocateLoadAndSolutionVectors();
        applyPrescribedDisplacements(1.0);
        ASSERT_EQ(solveBySkyline(1), statusSolved);
        for (int station = 1; station < cells; ++station)
            for (int k = 0; k < c.section; ++k)
                EXPECT_NEAR(solveState.loadVector[solveState.nodeFirstDofPositions[id(station, k)]],
                            Tleft + (Tright - Tleft) * station / cells, 1e-9 * Tright);
        freeLoadAndSolutionVectors();
        freeNodeDofTables();
    }
}

TEST_F(ElementHandValues, SeepageWithUnitRelativePermeabilityEqualsHeat) {
    const std::vector<Point3> quad = {{0, 0, 0}, {1.5, 0.2, 0}, {1.3, 1.1, 0}, {-0.1, 0.9, 0}};
    PropertySet heat = fieldSet(elementPlaneHeat, 2.5), seepage = fieldSet(elementPlaneSeepage, 2.5);
    setAnalysisKind(elementPlaneHeat);
    TestElement a(&heat, quad);
    ASSERT_EQ(computeElementMatrices(&a.element, 0), 4);
    std::vector<double> Kh = unpackElementMatrix(4);
    setAnalysisKind(elementPlaneSeepage);
    clearConstitutiveCache();
    TestElement b(&seepage, quad);
    ASSERT_EQ(computeElementMatrices(&b.element, 0), 4);
    std::vector<double> Ks = unpackElementMatrix(4);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Ks[i], Kh[i], 1e-12 * std::fabs(Kh[0]));
}

// Convection on an edge from node 0 to node 1 of a plane or ring element, and on a face
// of a brick: the added terms equal the exact integrals of h N_a N_b over the boundary.
TEST_F(ElementHandValues, ConvectionTermsEqualTheExactIntegrals) {
    const double h = 4.0;
    const double g[3] = {0.1127016653792583, 0.5, 0.8872983346207417}, w[3] = {5.0 / 18, 8.0 / 18, 5.0 / 18};
    for (int16_t type : {elementPlaneHeat, elementAxisymmetricHeat}) {
        SCOPED_TRACE(type);
        setAnalysisKind(type);
        PropertySet set = fieldSet(type, 0.0);
        const std::vector<Point3> quad = {{1, 0, 0}, {3, 0.5, 0}, {3, 2, 0}, {1, 2, 0}};
        TestElement e(&set, quad);
        ASSERT_EQ(computeElementMatrices(&e.element, 0), 4);   // no conduction: k = 0
        const int16_t edge[2] = {0, 1};
        addConvectionMatrix(&e.element, edge, 2, h);
        double L = std::hypot(2.0, 0.5), exact[2][2] = {};
        for (int q = 0; q < 3; ++q) {
            double N[2] = {1 - g[q], g[q]}, r = quad[0][0] * N[0] + quad[1][0] * N[1];
            double weight = w[q] * L * h * (type == elementAxisymmetricHeat ? 2 * piValue * r : 1.0);
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) exact[a][b] += N[a] * N[b] * weight;
        }
        std::vector<double> K = unpackElementMatrix(4);
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) EXPECT_NEAR(K[a * 4 + b], exact[a][b], 1e-12 * exact[0][0]);
    }
    // hL/3 and hL/6 of a plane edge, pi h L (3 ra + rb) / 6 of a ring edge, as stated.
    setAnalysisKind(elementVolumeHeat);
    PropertySet set = fieldSet(elementVolumeHeat, 0.0);
    const std::vector<Point3> brick = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    TestElement e(&set, brick);
    ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
    const int16_t face[4] = {4, 5, 6, 7};
    addConvectionMatrix(&e.element, face, 4, h);
    std::vector<double> K = unpackElementMatrix(8);
    // The consistent matrix of a unit square: 4/36 on the diagonal, 2/36 along an edge, 1/36
    // across; the rule's abscissae are stored to seven digits.
    EXPECT_NEAR(K[4 * 8 + 4], h * 4 / 36, 1e-6 * h);
    EXPECT_NEAR(K[4 * 8 + 5], h * 2 / 36, 1e-6 * h);
    EXPECT_NEAR(K[4 * 8 + 6], h * 1 / 36, 1e-6 * h);
    EXPECT_NEAR(K[0], 0.0, 1e-15);
}

TEST_F(ElementHandValues, SeepageInterfaceAndLineHeatTieTheirNodesToEachOther) {
    setAnalysisKind(elementPlaneSeepage);
    seepageInterfaceConductance = 100.0;
    PropertySet interface = fieldSet(elementSeepageInterface, 1.0);
    TestElement a(&interface, {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(computeElementMatrices(&a.element, 0), 4);
    double c = 100.0 * 2.0;   // the conductance times the face's length
    const double pattern[10] = {c, 0, c, -c, 0, c, 0, -c, 0, c};
    for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(packedElementMatrix[k], pattern[k]);
    setAnalysisKind(elementPlaneHeat);
    PropertySet line = fieldSet(elementLineHeat, 3.0, 0.5);
    TestElement b(&line, {{0, 0, 0}, {3, 4, 0}});
    ASSERT_EQ(computeElementMatrices(&b.element, 0), 2);
    double k = 3.0 * 0.5 / 5.0;
    EXPECT_DOUBLE_EQ(packedElementMatrix[0], k);
    EXPECT_DOUBLE_EQ(packedElementMatrix[1], -k);
    EXPECT_DOUBLE_EQ(packedElementMatrix[2], k);
}

// A volume seepage interface on a 2 x 3 face ties each node pair by the conductance times
// a quarter of the face's area, whichever way the face stands.
TEST_F(ElementHandValues, AVolumeSeepageInterfaceTiesItsPairsByItsFacesAreaInEveryOrientation) {
    setAnalysisKind(elementVolumeSeepage);
    seepageInterfaceConductance = 100.0;
    PropertySet interface = fieldSet(elementSeepage3dInterface, 1.0);
    struct Face {
        const char* name;
        Point3 corner[4];
    } faces[] = {
        {"flat in x-y", {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}},
        {"upright in y-z", {{1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {1, 0, 3}}},
        {"upright in x-z", {{0, 1, 0}, {2, 1, 0}, {2, 1, 3}, {0, 1, 3}}},
        {"tilted", {{0, 0, 0}, {2, 0, 0}, {2, 1.8, 2.4}, {0, 1.8, 2.4}}},
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        std::vector<Point3> nodes(f.corner, f.corner + 4);
        nodes.insert(nodes.end(), f.corner, f.corner + 4);
        TestElement e(&interface, nodes);
        ASSERT_EQ(computeElementMatrices(&e.element, 0), 8);
        std::vector<double> K = unpackElementMatrix(8);
        const double c = 100.0 * 6.0 / 4.0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                double expected = i == j ? c : (std::abs(i - j) == 4 ? -c : 0.0);
                EXPECT_NEAR(K[i * 8 + j], expected, 1e-12 * c) << i << ", " << j;
            }
    }
}

TEST_F(ElementHandValues, BondAndAnchorMatricesHaveTheirHandValues) {
    setAnalysisKind(elementPlaneStrain);
    PropertySet bond = elasticSet(elementSlipBar, 1.0, 0.0);
    bond.parameters.modulusY[0] = 10.0;            // bonding shear modulus
    bond.parameters.bondingPerimeter[0] = 0.5;
    TestElement bar(&bond, {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(computeElementMatrices(&bar.element, 0), 8);
    std::vector<double> K = unpackElementMatrix(8);
    EXPECT_DOUBLE_EQ(K[0 * 8 + 0], 5.0);           // k = 10 x 2 x 0.5 x 0.5
    EXPECT_DOUBLE_EQ(K[1 * 8 + 1], 5.0e6);         // kn = k x 1e6
    EXPECT_DOUBLE_EQ(K[0 * 8 + 4], -5.0);
    EXPECT_DOUBLE_EQ(K[1 * 8 + 5], -5.0e6);
    EXPECT_DOUBLE_EQ(K[0 * 8 + 2], 0.0);           // the two pairs are not tied together
    PropertySet anchor = elasticSet(elementAnchor, 200.0, 0.0);
    anchor.parameters.sectionArea[0] = 0.5;
    TestElement rod(&anchor, {{0, 0, 0}, {4, 0, 0}});
    ASSERT_EQ(computeElementMatrices(&rod.element, 0), 4);
    K = unpackElementMatrix(4);
    const double k = 200.0 * 0.5 / 4.0, expected[16] = {k, 0, -k, 0, 0, 0, 0, 0, -k, 0, k, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(K[i], expected[i]);
}

// One-sided springs switch off in material-nonlinear static runs only when the node
// moves the wrong way; at e = 0 both kinds stay active, and two springs on a node add.
TEST_F(ElementHandValues, OneSidedSpringsStayActiveAtZeroExtension) {
    setAnalysisKind(elementPlaneStrain);
    analysisSettings.materialNonlinear = 1;
    Node nodes[2] = {};
    nodes[1].coordinates[0] = 1.0;
    Node* pointers[2] = {&nodes[0], &nodes[1]};
    Element element{};
    element.nodes = pointers;
    element.nodeCount = 2;
    Element* elements[1] = {&element};
    Curve curve{};
    curve.lineElements = elements;
    curve.lineElementCount = 1;
    PropertySet set = elasticSet(elementSpring, 250.0, 0.0);
    set.parameters.sectionArea[0] = 1.0;           // "Length": keeps the direction along +X
    element.propertySet = &set;
    double S[3][3];
    struct Case {
        int16_t model;
        double ux;     // the node's displacement along the spring: e = -ux
        bool active;
    } cases[] = {{19, 0.0, true}, {21, 0.0, true}, {19, -0.1, false}, {19, 0.1, true}, {21, -0.1, true}, {21, 0.1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + std::to_string(c.ux));
        set.materialModel = c.model;
        const double u[3] = {c.ux, 0.3, 0.0};
        EXPECT_EQ(computeSpringCurveStiffness(&curve, S, true, u), c.active);
        EXPECT_EQ(computeSpringCurveStiffness(&curve, S, false, nullptr), c.active);
        if (c.active) {
            EXPECT_DOUBLE_EQ(S[0][0], 250.0);
        }
    }
}

// Turning constitutive matrices: an isotropic one stays, an orthotropic one turned 90
// degrees about Z swaps its X and Y, in the solid order (x, y, z, xy, yz, zx) and the
// plane order (x, y, xy); the strain energy is the same in both axes.
TEST_F(ElementHandValues, ConstitutiveMatricesTurnWithTheirAxes) {
    const double quarter[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    double T[6][6];
    buildStressTransformMatrix(quarter, T);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double expected = 0.0;
            if ((i == 0 && j == 1) || (i == 1 && j == 0) || (i == 2 && j == 2) || (i == 4 && j == 3)) expected = 1.0;
            if ((i == 3 && j == 4) || (i == 5 && j == 5)) expected = -1.0;
            EXPECT_NEAR(T[i][j], expected, 1e-15) << i << " " << j;
        }
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    buildStrainTransformMatrix(identity, T);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(T[i][j], i == j ? 1.0 : 0.0);

    for (int16_t type : {elementSolid, elementPlaneStress}) {
        SCOPED_TRACE(type);
        PropertySet iso = elasticSet(type, 1000, 0.3);
        PropertySet ortho = iso;
        ortho.choiceFlag = 0;
        ortho.parameters.modulusY[0] = 400, ortho.parameters.modulusZ[0] = 250;
        ortho.parameters.poissonYZ[0] = 0.2, ortho.parameters.poissonZX[0] = 0.1;
        ortho.parameters.shearModulusXY[0] = 150, ortho.parameters.shearModulusYZ[0] = 90, ortho.parameters.shearModulusZX[0] = 120;
        SetElasticMatrices m;
        ASSERT_TRUE(buildSetElasticMatrices(&iso, &m));
        double D[6][6];
        std::memcpy(D, m.valueSet[0], sizeof D);
        double turned[6][6];
        std::memcpy(turned, D, sizeof D);
        const double skew[3][3] = {{0.6, 0.8, 0}, {-0.8, 0.6, 0}, {0, 0, 1}};
        rotateElementConstitutiveMatrix(&iso, skew, turned);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(turned[i][j], D[i][j], 1e-9 * D[0][0]);

        ASSERT_TRUE(buildSetElasticMatrices(&ortho, &m));
        std::memcpy(D, m.valueSet[0], sizeof D);
        std::memcpy(turned, D, sizeof D);
        rotateElementConstitutiveMatrix(&ortho, quarter, turned);
        int16_t positions[6];
        int16_t count = getElementComponentPositions(type, positions);
        // x and y swap; so do yz and zx in the solid order.
        auto swapped = [&](int k) {
            int16_t p = positions[k];
            int16_t q = p == 0 ? 1 : p == 1 ? 0 : p == 3 ? 4 : p == 4 ? 3 : p;
            for (int m2 = 0; m2 < count; ++m2)
                if (positions[m2] == q) return m2;
            return k;
        };
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j) EXPECT_NEAR(turned[i][j], D[swapped(i)][swapped(j)], 1e-9 * D[0][0]);

        // The energy of a strain in model axes equals that of the same strain in the
        // material axes under the material's own matrix.
        std::memcpy(turned, D, sizeof D);
        rotateElementConstitutiveMatrix(&ortho, skew, turned);
        double model[6] = {1e-3, -4e-4, 2e-4, 3e-4, -1e-4, 5e-4}, full[6] = {}, local[6] = {};
        for (int k = 0; k < count; ++k) full[positions[k]] = model[k];
        double E[6][6];
        buildStrainTransformMatrix(skew, E);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) local[r] += E[c][r] * full[c];   // E holds the transpose
        double energyModel = 0.0, energyLocal = 0.0;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j) {
                energyModel += model[i] * turned[i][j] * model[j];
                energyLocal += local[positions[i]] * D[i][j] * local[positions[j]];
            }
        EXPECT_NEAR(energyModel, energyLocal, 1e-12 * std::fabs(energyLocal));
    }
}

}  // namespace
