// Constitutive matrices checked by what they do to textbook strain states, the one-entry
// preparation cache and the damping data.
#include <gtest/gtest.h>

#include "analysis/constitutive_data.h"

#include <cmath>

namespace {

// Fills only entry 0 of the moduli arrays, so a build from this set must pass 0 as its last
// argument. G follows from E and nu, as isotropy demands; the orthotropic comparison relies on
// that.
ElasticPropertyValues isotropic(int16_t type, double E, double nu) {
    ElasticPropertyValues p = {};
    p.elementTypeCode = type;
    p.isotropic = 1;
    p.E1[0] = p.E2[0] = p.E3[0] = E;
    p.nu1[0] = p.nu2[0] = p.nu3[0] = nu;
    p.G1[0] = p.G2[0] = p.G3[0] = E / (2 * (1 + nu));
    p.thickness = 0.2;
    return p;
}

// Stress of a strain under the current matrix.
std::vector<double> stressOf(const std::vector<double>& strain) {
    // The strain's length picks the leading block of the shared matrix: 3 rows for plane stress, 4
    // for plane strain and axisymmetry, 6 for solids. The matrix must have been built just before
    // the call.
    std::vector<double> s(strain.size(), 0.0);
    for (size_t i = 0; i < strain.size(); ++i)
        for (size_t j = 0; j < strain.size(); ++j) s[i] += constitutiveMatrix[i][j] * strain[j];
    return s;
}

// With E = 200 and nu = 0.25 both lambda and G are 80. The axisymmetric row then gives 80 * (1 -
// 0.5) + 160 = 200 = E along the pull, and 40 - 40 = 0 in the two contracted directions.
TEST(ElasticMatrix, UniaxialStressNeedsLateralContraction) {
    const double E = 200.0, nu = 0.25;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    struct Case {
        int16_t type;
        std::vector<double> strain, stress;
    } cases[] = {
        {0, {1, -nu, 0}, {E, 0, 0}},                                          // plane stress
        {0, {0, 0, 1}, {0, 0, G}},
        {1, {1, 0, 0, 0}, {lambda + 2 * G, lambda, 0, lambda}},              // plane strain: x, y, xy, z
        {2, {1, -nu, 0, -nu}, {E, 0, 0, 0}},                                  // axisymmetric: uniaxial
        {5, {1, -nu, -nu, 0, 0, 0}, {E, 0, 0, 0, 0, 0}},                     // solid
        {5, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, G, 0}},
    };
    for (const Case& c : cases) {
        ElasticPropertyValues p = isotropic(c.type, E, nu);
        // The library remembers a property set by its address, and p can land at the same address
        // on each pass, so the cache is emptied before each build.
        clearConstitutiveCache();
        buildElasticMatrix(0, &p, 0);
        std::vector<double> s = stressOf(c.strain);
        for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], c.stress[i], 1e-12) << "type " << c.type << " row " << i;
    }
}

// With equal moduli, equal ratios and a matching G, the orthotropic formulas must collapse to the
// isotropic ones. All 36 entries are compared, so the two forms must also agree in the rows a
// plane type does not use.
TEST(ElasticMatrix, OrthotropicFormsReduceToIsotropicOnes) {
    for (int16_t type : {0, 1, 2, 5}) {
        ElasticPropertyValues iso = isotropic(type, 70.0, 0.3), ortho = iso;
        ortho.isotropic = 0;
        clearConstitutiveCache();
        buildElasticMatrix(0, &iso, 0);
        // The second build overwrites the one shared matrix, hence the copy.
        double expected[6][6];
        memcpy(expected, constitutiveMatrix, sizeof expected);
        clearConstitutiveCache();
        buildElasticMatrix(0, &ortho, 0);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(constitutiveMatrix[i][j], expected[i][j], 1e-12) << type;
    }
}

// For these numbers the bending rigidity is 30000 * 0.008 / (12 * 0.96) = 20.83, the twisting term
// 0.4 times that, 8.33, and the transverse shear term 12500 * 0.2 / 1.2 = 2083.3.
TEST(ElasticMatrix, PlateRigiditiesAreTheTextbookOnes) {
    const double E = 30000.0, nu = 0.2, t = 0.2;
    ElasticPropertyValues p = isotropic(3, E, nu);
    clearConstitutiveCache();
    buildElasticMatrix(0, &p, 0);
    double rigidity = E * t * t * t / (12 * (1 - nu * nu));
    EXPECT_NEAR(constitutiveMatrix[0][0], rigidity, 1e-9);
    EXPECT_NEAR(constitutiveMatrix[0][1], nu * rigidity, 1e-9);
    EXPECT_NEAR(constitutiveMatrix[2][2], (1 - nu) / 2 * rigidity, 1e-9);
    EXPECT_NEAR(constitutiveMatrix[3][3], E / (2 * (1 + nu)) * t / 1.2, 1e-9);
    // Heat conduction: the conductivities on the diagonal.
    ElasticPropertyValues heat = {};
    heat.elementTypeCode = 12;
    heat.k1[1] = 1.5, heat.k2[1] = 2.5, heat.k3[1] = 3.5;
    // The last argument selects the entry of the property arrays: only entry 1 is filled here, and
    // 3.5 must come back from it.
    buildElasticMatrix(0, &heat, 1);
    EXPECT_EQ(constitutiveMatrix[2][2], 3.5);
    EXPECT_EQ(constitutiveMatrix[0][1], 0.0);
    // A type outside the table leaves matrix and remembered set alone.
    ElasticPropertyValues other = heat;
    other.elementTypeCode = 20;
    buildElasticMatrix(0, &other, 0);
    EXPECT_EQ(elasticMatrixPropertySet, &heat);
}

// The source hooks below are lambdas without captures, so what they read and count has to live at
// namespace scope.
struct Counts {
    int shapeTables = 0, weights = 0;
    int16_t lastNodeCount = 0;
} counts;
ElasticPropertyValues properties[3];
int16_t nodesOf[3] = {8, 8, 6};

// The calls build on one another: each expected count includes the tables filled by the calls
// before it, so reordering them changes the numbers. Elements 0 and 1 differ only in E, element 2
// in its node count.
TEST(ConstitutiveCache, ConsecutiveElementsOfOneKindShareTheirTables) {
    properties[0] = isotropic(0, 10.0, 0.3);
    properties[1] = isotropic(0, 20.0, 0.3);
    properties[2] = isotropic(0, 20.0, 0.3);
    constitutiveDataSources = ConstitutiveDataSources{};
    constitutiveDataSources.propertyOf = [](int32_t e) { return &properties[e]; };
    constitutiveDataSources.nodeCountOf = [](int32_t e) { return nodesOf[e]; };
    constitutiveDataSources.integrationSchemeOf = [](int32_t) -> int16_t { return 4; };
    constitutiveDataSources.fillShapeTable = [](int16_t n, int16_t, int16_t) {
        ++counts.shapeTables;
        counts.lastNodeCount = n;
    };
    constitutiveDataSources.buildExtrapolationWeights = [](int32_t) { ++counts.weights; };
    analysisFamilyForConstitutive = 0;
    counts = Counts{};
    clearConstitutiveCache();
    prepareElementConstitutiveData(0, 0, 1);
    prepareElementConstitutiveData(1, 0, 1);   // same kind: matrix rebuilt, tables kept
    EXPECT_EQ(counts.shapeTables, 1);
    // 20 / 0.91 = 21.98 can only come from element 1's own modulus; element 0's matrix would give
    // half of it. This shows that keeping the tables does not keep the matrix.
    EXPECT_NEAR(constitutiveMatrix[0][0], 20.0 / (1 - 0.09), 1e-12);
    prepareElementConstitutiveData(1, 1, 1);   // stiffness mode: tables and weights again
    EXPECT_EQ(counts.shapeTables, 2);
    EXPECT_EQ(counts.weights, 1);
    prepareElementConstitutiveData(2, 1, 1);   // another node count
    EXPECT_EQ(counts.shapeTables, 3);
    EXPECT_EQ(counts.lastNodeCount, 6);
    EXPECT_EQ(preparedIntegrationPointCount, 4);
    // A seepage run never takes the cache; an element without points gets none.
    analysisFamilyForConstitutive = 3;
    prepareElementConstitutiveData(2, 1, 1);
    EXPECT_EQ(counts.shapeTables, 4);
    constitutiveDataSources.hasNoIntegrationPoints = [](int32_t) { return true; };
    prepareElementConstitutiveData(2, 1, 1);
    EXPECT_EQ(preparedIntegrationPointCount, 0);
    analysisFamilyForConstitutive = 0;
    // The odd plate variant: a 6-node plate works on 3-node tables, four times the reduced count.
    constitutiveDataSources.hasNoIntegrationPoints = nullptr;
    // The set is edited in place, so its address stays the same while its meaning changes; the
    // cache is therefore cleared before the next preparation.
    properties[2].plateShellOddVariant = 1;
    properties[2].elementTypeCode = 3;
    constitutiveDataSources.integrationSchemeOf = [](int32_t) -> int16_t { return 7; };
    clearConstitutiveCache();
    prepareElementConstitutiveData(2, 1, 1);
    EXPECT_EQ(counts.lastNodeCount, 3);
    EXPECT_EQ(preparedIntegrationPointCount, 4);
    // The hooks are global and would otherwise stay installed for later tests.
    constitutiveDataSources = ConstitutiveDataSources{};
}

// Each row holds dimension, node count, full point count and expected reduced count. A 20-node
// solid goes from 27 points to 8, an 8-node plane element from 9 to 4. Zero means there is no
// reduced rule: the element already has one point, or no shape has that node count, as with 5
// nodes in the plane.
TEST(ReducedIntegration, PointCountsByShapeAndSetting) {
    const int16_t cases[][4] = {{2, 3, 7, 3}, {2, 6, 3, 1}, {2, 3, 1, 0}, {2, 8, 9, 4}, {2, 4, 4, 1},
                                {3, 10, 5, 1}, {3, 15, 9, 6}, {3, 6, 6, 2}, {3, 20, 27, 8}, {3, 8, 8, 1},
                                {3, 8, 1, 0}, {2, 5, 9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(getReducedIntegrationPointCount(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

TEST(Damping, PresenceAndStrainDependentCoefficient) {
    ElasticPropertyValues plain = isotropic(5, 1.0, 0.2), damped = plain, softening = plain;
    damped.stiffnessDamping = 0.01;
    softening.materialModelCode = 24;
    softening.stiffnessDamping = 0.02;
    // The null entry stands for an unused slot, which the scan has to pass over.
    const ElasticPropertyValues* none[2] = {&plain, nullptr};
    const ElasticPropertyValues* some[2] = {&plain, &damped};
    updateDampingPresence(0, false, none, 2);
    EXPECT_EQ(dampingPresent, 0);
    updateDampingPresence(0, true, none, 2);
    EXPECT_EQ(dampingPresent, 1);
    updateDampingPresence(0, false, some, 2);
    EXPECT_EQ(dampingPresent, 1);
    EXPECT_EQ(computeElementStiffnessDampingCoefficient(&damped, nullptr, 0, 6, nullptr), 0.01);
    // Solid points: the largest shear strain of each point, averaged, scales the coefficient.
    const double strains[2][6] = {{9, 9, 9, 0.001, 0.003, 0.002}, {9, 9, 9, 0.005, 0.001, 0.0}};
    // The curve is linear, so averaging the strains or averaging the curve values leads to the
    // same factor.
    auto curve = [](const ElasticPropertyValues*, double strain) { return 1.0 + 100.0 * strain; };
    // The largest shears are 0.003 and 0.005, their mean is 0.004, and the curve gives 1 + 0.4 =
    // 1.4. The 9s in the normal components would swamp the result if they were read as shears.
    EXPECT_NEAR(computeElementStiffnessDampingCoefficient(&softening, &strains[0][0], 2, 6, curve), 0.02 * 1.4, 1e-15);
    EXPECT_TRUE(isStrainDependentMaterial(&softening));
    EXPECT_FALSE(isStrainDependentMaterial(nullptr));
}

}  // namespace
