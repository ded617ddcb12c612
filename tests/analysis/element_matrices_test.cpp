/*
 * Checks when an element matrix is formed, skipped or refused, compares the elastic matrices with
 * their closed forms, and works out the springs of rotated supports by hand. Matrix results are
 * read from shared globals such as packedElementMatrix and elementElasticMatrix, which a later
 * call overwrites, so a value needed afterwards is copied first. Both fixtures reset the library
 * state before each test, and the elastic tests also clear the constitutive cache before each
 * build.
 */
#include <gtest/gtest.h>

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/elastic_supports.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

namespace {

const std::vector<Point3> unitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class ElementMatrices : public testing::Test {
protected:
    void SetUp() override { resetElementLibraryState(); }
};

// The good element comes first so that the count stands at 8; each refused element must bring it
// to 0, or assembly could add the earlier matrix a second time.
TEST_F(ElementMatrices, AnElementWithoutAMatrixNeverLeavesThePreviousOneForAssembly) {
    PropertySet set = elasticSet(elementPlaneStress, 1000, 0.3);
    TestElement good(&set, unitSquare);
    ASSERT_EQ(computeElementMatrices(&good.element, 0), 8);
    EXPECT_EQ(packedElementMatrixDofCount, 8);
    PropertySet spring = elasticSet(elementSpring, 1000, 0.3), embedded = elasticSet(elementEmbeddedBar, 1000, 0.3);
    struct Case {
        const char* what;
        PropertySet* set;
    };
    for (const Case& c : {Case{"no set", nullptr}, Case{"spring", &spring}, Case{"embedded bar", &embedded}}) {
        SCOPED_TRACE(c.what);
        TestElement other(c.set, {{0, 0, 0}, {1, 0, 0}});
        EXPECT_EQ(computeElementMatrices(&other.element, 0), 0);
        EXPECT_EQ(packedElementMatrixDofCount, 0);
    }
}

TEST_F(ElementMatrices, ANewPropertySetSwitchesRecomputationOn) {
    PropertySet first = elasticSet(elementPlaneStress, 1000, 0.3), second = elasticSet(elementPlaneStress, 2000, 0.3);
    TestElement a(&first, unitSquare), b(&second, unitSquare);
    ASSERT_EQ(computeElementMatrices(&a.element, 0), 8);
    double k00 = packedElementMatrix[0];
    recomputeElementData = 0;   // no record was written: the geometry must be used
    ASSERT_EQ(computeElementMatrices(&b.element, 0), 8);
    // The library has to turn the switch back on itself when the property set changes. Stiffness
    // is linear in the modulus, so 2000 against 1000 doubles the entry.
    EXPECT_EQ(recomputeElementData, 1);
    EXPECT_NEAR(packedElementMatrix[0], 2 * k00, 1e-9);
}

TEST_F(ElementMatrices, ReusedFactorRecomputesOnlyElementsWhoseMatricesAreNeeded) {
    PropertySet set = elasticSet(elementPlaneStress, 1000, 0.3);
    TestElement e(&set, unitSquare);
    for (int k = 0; k < 4; ++k) e.nodes[k].firstDof = 2 * k;
    // Both DOFs of node 0 are restrained, and displacements[1] is the second of them, the entry
    // each case sets.
    e.nodes[0].restrainedMask = 0x3;
    std::vector<double> displacements(8, 0.0);
    solveState.reuseDecomposedMatrix = 1;
    storeElementRecords = 1;
    struct Case {
        const char* what;
        double prescribed;
        uint8_t flag, penalty;
        bool computed;
    };
    // The limit below which a prescribed value counts as zero lies between 1e-40 and 1e-30, and
    // the value matters only when the flag asks for it. A penalty support forces the matrix even
    // with flag 0 and no displacement.
    const Case cases[] = {
        {"zero prescribed values", 1e-40, 1, 0, false},
        {"a prescribed value", 1e-30, 1, 0, true},
        {"prescribed values not asked for", 1e-30, 0, 0, false},
        {"a penalty support", 0.0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displacements[1] = c.prescribed;
        e.nodes[2].penaltySupport = c.penalty;
        int16_t n = computeElementMatricesForAssembly(&e.element, c.flag, displacements.data());
        EXPECT_EQ(n, c.computed ? 8 : 0);
        EXPECT_EQ(storeElementRecords, 1);
    }
}

TEST_F(ElementMatrices, ElasticMatricesHaveTheirClosedForms) {
    const double E = 3000, v = 0.2, t = 0.4;
    const double lambda = E * v / ((1 + v) * (1 - 2 * v)), G = E / (2 * (1 + v));
    struct Case {
        const char* what;
        int16_t type;
        int16_t material;
        std::vector<std::vector<double>> D;
    };
    // With these numbers G = 1250, c = 3125 and the plate stiffness is 3000 * 0.064 / (12 * 0.96),
    // about 16.67.
    const double c = E / (1 - v * v), plate = E * t * t * t / (12 * (1 - v * v));
    // Plane strain is 4 x 4: shear is third and the out-of-plane stress fourth, coupled through
    // lambda. The 1.2 in the thick plate is the shear correction of a rectangular section.
    const Case cases[] = {
        {"plane stress", 0, 1, {{c, v * c, 0}, {v * c, c, 0}, {0, 0, G}}},
        {"plane strain", 1, 1,
         {{lambda + 2 * G, lambda, 0, lambda}, {lambda, lambda + 2 * G, 0, lambda}, {0, 0, G, 0},
          {lambda, lambda, 0, lambda + 2 * G}}},
        {"solid", 5, 1,
         {{lambda + 2 * G, lambda, lambda, 0, 0, 0}, {lambda, lambda + 2 * G, lambda, 0, 0, 0},
          {lambda, lambda, lambda + 2 * G, 0, 0, 0}, {0, 0, 0, G, 0, 0}, {0, 0, 0, 0, G, 0}, {0, 0, 0, 0, 0, G}}},
        {"thick plate", 3, 2,
         {{plate, v * plate, 0, 0, 0}, {v * plate, plate, 0, 0, 0}, {0, 0, (1 - v) / 2 * plate, 0, 0},
          {0, 0, 0, G * t / 1.2, 0}, {0, 0, 0, 0, G * t / 1.2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PropertySet set = elasticSet(k.type, E, v, t);
        set.materialModel = k.material;
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &set, 0);
        for (size_t i = 0; i < 6; ++i)
            for (size_t j = 0; j < 6; ++j) {
                // Entries outside the closed form must be zero. The thick plate follows the solid,
                // so a G left behind at (5, 5) would be caught here.
                double expected = i < k.D.size() && j < k.D.size() ? k.D[i][j] : 0.0;
                EXPECT_NEAR(elementElasticMatrix[i][j], expected, 1e-9 * E) << i << "," << j;
            }
    }
}

TEST_F(ElementMatrices, OrthotropicFormsReduceToIsotropicForEqualModuli) {
    const double E = 3000, v = 0.2, G = E / (2 * (1 + v));
    for (int16_t type : {elementPlaneStress, elementPlaneStrain, elementSolid}) {
        SCOPED_TRACE(type);
        PropertySet iso = elasticSet(type, E, v), ortho = elasticSet(type, E, v);
        ortho.choiceFlag = 0;
        PropertyParameters& p = ortho.parameters;
        p.poissonYZ[0] = p.poissonZX[0] = v;
        // Orthotropic shear moduli are independent inputs, so they have to be given the isotropic
        // G = 1250 for the two forms to agree.
        p.shearModulusXY[0] = p.shearModulusYZ[0] = p.shearModulusZX[0] = G;
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &iso, 0);
        double expected[6][6];
        // Both builds write the same global matrix, so the isotropic result is saved before the
        // second one.
        std::copy(&elementElasticMatrix[0][0], &elementElasticMatrix[0][0] + 36, &expected[0][0]);
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &ortho, 0);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(elementElasticMatrix[i][j], expected[i][j], 1e-9 * E);
    }
}

class ElasticSupports : public testing::Test {
protected:
    void SetUp() override { resetElementLibraryState(); }
};

NodeSupport rotatedSupport(double degrees) {
    NodeSupport s{};
    s.dofCount = 2;
    s.localDirectionsInEffect = 1;
    double a = degrees * piValue / 180;
    // Rows are the support's local directions in global components; at 30 degrees the first is
    // (0.866, 0.5, 0).
    const double axes[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    std::copy(&axes[0][0], &axes[0][0] + 9, &s.supportAxes[0][0]);
    expandSupportAxesToDofs(axes, s.transform);
    return s;
}

TEST_F(ElasticSupports, SupportTurnsSpringAndPenaltyIntoGlobalAxes) {
    NodeSupport s = rotatedSupport(30);
    s.restrained[0] = 1;
    s.values[0] = 1000;
    double K[7][7] = {};
    computeElasticSupportStiffness(&s, 1e12, K);
    const double sn = 0.5, cs = std::sqrt(3.0) / 2;
    EXPECT_NEAR(std::fabs(K[0][1]), (1e12 - 1000) * sn * cs, 1e-3);
    EXPECT_NEAR(K[0][1], K[1][0], 1e-3);
    // The spring acts along the first local direction and the penalty along the second: 1000 *
    // 0.75 + 1e12 * 0.25. computeSupportSpringMatrix leaves the penalty out, so its diagonal is
    // 750 and 250.
    EXPECT_NEAR(K[0][0], 1000 * cs * cs + 1e12 * sn * sn, 1e-3);
    double springs[7][7];
    computeSupportSpringMatrix(&s, nullptr, springs);
    EXPECT_NEAR(springs[0][0], 1000 * cs * cs, 1e-9);
    EXPECT_NEAR(springs[1][1], 1000 * sn * sn, 1e-9);
    // Without local directions in effect nothing is written.
    s.localDirectionsInEffect = 0;
    double untouched[7][7] = {{5}};
    computeElasticSupportStiffness(&s, 1e12, untouched);
    EXPECT_EQ(untouched[0][0], 5.0);
}

TEST_F(ElasticSupports, DirectionalSpringsActOnlyOnTheirSideInNonlinearStaticRuns) {
    NodeSupport s = rotatedSupport(0);
    s.restrained[0] = s.restrained[1] = 1;
    s.values[0] = 500;
    s.values[1] = 800;
    s.directionalSpring = 1;
    const double displacement[2] = {-0.01, 0.02};
    s.currentDisplacements = displacement;
    analysisSettings.analysisFamily = analysisStructural;
    // DOF 0 has moved by -0.01 and DOF 1 by 0.02: in the nonlinear run the spring on the negative
    // side drops out, in the linear run both act.
    for (int16_t nonlinear : {0, 1}) {
        SCOPED_TRACE(nonlinear);
        analysisSettings.materialNonlinear = nonlinear;
        double K[7][7] = {};
        computeElasticSupportStiffness(&s, 1e12, K);
        EXPECT_DOUBLE_EQ(K[0][0], nonlinear ? 0.0 : 500.0);
        EXPECT_DOUBLE_EQ(K[1][1], 800.0);
        EXPECT_EQ(isDofSpringActive(&s, 0), !nonlinear);
    }
    NodeSupport small = rotatedSupport(0);
    small.restrained[0] = 1;
    small.values[0] = 5e-7;
    EXPECT_FALSE(isDofSpringActiveAt(&small, 0.0, 0));
    // The size of the value decides, not its sign: 5e-7 is too small to count, -2e-6 counts.
    small.values[0] = -2e-6;
    EXPECT_TRUE(isDofSpringActiveAt(&small, 0.0, 0));
    EXPECT_FALSE(isDofSpringActiveAt(nullptr, 0.0, 0));
}

}  // namespace
