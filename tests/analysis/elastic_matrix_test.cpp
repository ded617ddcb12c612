// Elastic matrices checked by what they do to textbook strain states, and the damping data.
#include <gtest/gtest.h>

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_damping.h"
#include "analysis/elements/element_preparation.h"
#include "attributes/records/property_relations.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <cstring>
#include <vector>

namespace {

// Stress of a strain under the current matrix.
std::vector<double> stressOf(const std::vector<double>& strain) {
    // Works on the leading n x n block, n being the strain's length, so 3, 4 and 6 component
    // states share it. The matrix is the global one, so it holds whatever buildElasticMatrix last
    // put there.
    std::vector<double> s(strain.size(), 0.0);
    for (size_t i = 0; i < strain.size(); ++i)
        for (size_t j = 0; j < strain.size(); ++j) s[i] += elementElasticMatrix[i][j] * strain[j];
    return s;
}

// Fills the yz and zx Poisson ratios and all three shear moduli with the values E and nu imply, so
// a set read through its orthotropic constants describes the same material. Only entry 0 of each
// array is written here.
PropertySet isotropic(int16_t type, double E, double nu, double thickness = 0.2) {
    PropertySet set = elasticSet(type, E, nu, thickness);
    PropertyParameters& p = set.parameters;
    p.poissonYZ[0] = p.poissonZX[0] = nu;
    p.shearModulusXY[0] = p.shearModulusYZ[0] = p.shearModulusZX[0] = E / (2 * (1 + nu));
    return set;
}

TEST(ElasticMatrix, UniaxialStressNeedsLateralContraction) {
    // With these numbers lambda = 50 / (1.25 * 0.5) = 80 and G = 200 / 2.5 = 80, so the plane
    // strain row expects 240, 80, 0, 80.
    const double E = 200.0, nu = 0.25;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    struct Case {
        int16_t type;
        std::vector<double> strain, stress;
    } cases[] = {
        {0, {1, -nu, 0}, {E, 0, 0}},                                 // plane stress
        {0, {0, 0, 1}, {0, 0, G}},
        {1, {1, 0, 0, 0}, {lambda + 2 * G, lambda, 0, lambda}},     // plane strain: x, y, xy, z
        {2, {1, -nu, 0, -nu}, {E, 0, 0, 0}},                         // axisymmetric: uniaxial
        {5, {1, -nu, -nu, 0, 0, 0}, {E, 0, 0, 0, 0, 0}},            // solid
        {5, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, G, 0}},
    };
    for (const Case& c : cases) {
        PropertySet set = isotropic(c.type, E, nu);
        // Emptied before each build so that no case depends on what an earlier one left behind.
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &set, 0);
        std::vector<double> s = stressOf(c.strain);
        for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], c.stress[i], 1e-12) << "type " << c.type << " row " << i;
    }
}

TEST(ElasticMatrix, OrthotropicFormsReduceToIsotropicOnes) {
    for (int16_t type : {elementPlaneStress, elementPlaneStrain, elementAxisymmetric, elementSolid}) {
        // Both sets carry identical constants; choiceFlag is the one difference, so a mismatch
        // comes from the form of the matrix and not from its data.
        PropertySet iso = isotropic(type, 70.0, 0.3), ortho = iso;
        ortho.choiceFlag = 0;
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &iso, 0);
        double expected[6][6];
        // A copy is needed because the second build writes to the same global matrix.
        memcpy(expected, elementElasticMatrix, sizeof expected);
        clearConstitutiveCache();
        buildElasticMatrix(nullptr, &ortho, 0);
        // All 36 entries are compared, including the rows and columns a plane element does not
        // use.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(elementElasticMatrix[i][j], expected[i][j], 1e-12) << type;
    }
}

TEST(ElasticMatrix, PlateRigiditiesAreTheTextbookOnes) {
    const double E = 30000.0, nu = 0.2, t = 0.2;
    PropertySet plate = isotropic(elementPlate, E, nu, t);
    plate.materialModel = 2;   // the thick form
    clearConstitutiveCache();
    buildElasticMatrix(nullptr, &plate, 0);
    // Here 30000 * 0.008 / (12 * 0.96) = 20.8333, which gives 4.1667 for the coupling term and
    // 8.3333 for twisting.
    double rigidity = E * t * t * t / (12 * (1 - nu * nu));
    EXPECT_NEAR(elementElasticMatrix[0][0], rigidity, 1e-9);
    EXPECT_NEAR(elementElasticMatrix[0][1], nu * rigidity, 1e-9);
    EXPECT_NEAR(elementElasticMatrix[2][2], (1 - nu) / 2 * rigidity, 1e-9);
    // Transverse shear: G t over the shear correction 1.2, that is 12500 * 0.2 / 1.2 = 2083.33.
    EXPECT_NEAR(elementElasticMatrix[3][3], E / (2 * (1 + nu)) * t / 1.2, 1e-9);
}

TEST(ReducedIntegration, PointCountsByShapeAndSetting) {
    // Each row holds the three arguments (dimension, node count, full point count) and then the
    // expected reduced count. The rows with a single full point expect 0, as does the five-node
    // plane one.
    const int16_t cases[][4] = {{2, 3, 7, 3}, {2, 6, 3, 1}, {2, 3, 1, 0}, {2, 8, 9, 4}, {2, 4, 4, 1},
                                {3, 10, 5, 1}, {3, 15, 9, 6}, {3, 6, 6, 2}, {3, 20, 27, 8}, {3, 8, 8, 1},
                                {3, 8, 1, 0}, {2, 5, 9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(getReducedIntegrationPointCount(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

TEST(Damping, PresenceAndStrainDependentCoefficient) {
    PropertySet plain = isotropic(elementSolid, 1.0, 0.2), damped = plain, softening = plain;
    damped.parameters.stiffnessDamping[0] = 0.01;
    softening.materialModel = 24;
    softening.parameters.stiffnessDamping[0] = 0.02;
    // The null entry checks that an element without a property set is tolerated.
    const PropertySet* none[2] = {&plain, nullptr};
    const PropertySet* some[2] = {&plain, &damped};
    updateDampingPresence(0, false, none, 2);
    EXPECT_EQ(dampingPresent, 0);
    // The flag alone turns damping on, even though no set in the list has a coefficient.
    updateDampingPresence(0, true, none, 2);
    EXPECT_EQ(dampingPresent, 1);
    updateDampingPresence(0, false, some, 2);
    EXPECT_EQ(dampingPresent, 1);
    // A material that is not strain dependent returns its coefficient unchanged, so the strains
    // and the curve may be null and the point count 0.
    EXPECT_EQ(computeElementStiffnessDampingCoefficient(&damped, nullptr, 0, 6, nullptr), 0.01);
    // Solid points: the largest shear strain of each point, averaged, scales the coefficient.
    const double strains[2][6] = {{9, 9, 9, 0.001, 0.003, 0.002}, {9, 9, 9, 0.005, 0.001, 0.0}};
    auto curve = [](const PropertySet*, double strain) { return 1.0 + 100.0 * strain; };
    // The point maxima are 0.003 and 0.005, their mean 0.004, and the curve gives 1 + 0.4 = 1.4.
    // The normal strains of 9 would swamp the result if they were counted.
    EXPECT_NEAR(computeElementStiffnessDampingCoefficient(&softening, &strains[0][0], 2, 6, curve), 0.02 * 1.4, 1e-15);
    EXPECT_TRUE(isStrainDependentMaterial(&softening));
    EXPECT_FALSE(isStrainDependentMaterial(nullptr));
}

// A set's strain curves as the relation editor stores them: slot 1 the modulus, slot 2 the damping.
void setStrainCurves(PropertySet* set, std::vector<std::pair<double, double>> modulus,
                     std::vector<std::pair<double, double>> damping) {
    // The count of 3 takes in slots 0 to 2; slot 0 is left as it was.
    set->relationKind = 1;
    set->relationCount = 3;
    // Copies the points in the order given without checking their number against the room in the
    // record, so callers must keep the lists short.
    auto fill = [](PropertyRelation& r, const std::vector<std::pair<double, double>>& points) {
        r.pointCount = (int16_t)points.size();
        for (size_t k = 0; k < points.size(); ++k) r.points[k][0] = points[k].first, r.points[k][1] = points[k].second;
    };
    fill(set->relationCurves[1], modulus);
    fill(set->relationCurves[2], damping);
}

TEST(Damping, StrainCurvesSoftenTheShearTermsAndScaleTheDamping) {
    // Modulus curve 0.64 at rest falling to 0.16 at a strain of 0.01; damping 2 to 6.
    struct Case {
        // The factors are square roots of the curve value: sqrt(0.64) = 0.8 at rest, sqrt(0.16) =
        // 0.4 at 0.01. The sign of a strain is ignored, and 0.02, past the last point, keeps the
        // end value. Shear sits at index 2 in the plane types and at 3 to 5 in the solid. The
        // linear model gets ones although its curves are set.
        const char* name;
        int16_t type, model;
        double strains[6];
        double factors[6];
    } cases[] = {
        {"plane stress at rest", elementPlaneStress, 24, {0, 0, 0, 0, 0, 0}, {1, 1, 0.8, 1, 1, 1}},
        {"plane strain, xy = -0.01", elementPlaneStrain, 23, {0.5, 0.5, -0.01, 0.5, 0, 0}, {1, 1, 0.4, 1, 1, 1}},
        {"solid, shears 0, 0.005, 0.02", elementSolid, 26, {0.5, 0.5, 0.5, 0, 0.005, 0.02},
         {1, 1, 1, 0.8, std::sqrt(0.4), 0.4}},
        {"linear elastic", elementSolid, 1, {0, 0, 0, 0.01, 0.01, 0.01}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        PropertySet set = isotropic(c.type, 100.0, 0.0);
        set.materialModel = c.model;
        setStrainCurves(&set, {{0.0, 0.64}, {0.01, 0.16}}, {{0.0, 2.0}, {0.01, 6.0}});
        double f[6];
        computeStrainModulusFactors(&set, c.strains, f);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(f[k], c.factors[k], 1e-12) << c.name << " " << k;
        // A shear modulus takes the curve value itself, the normal terms stay.
        double D[6][6] = {};
        // Fills the diagonal and the first row and column, so both a squared factor and a single
        // one can be seen.
        for (int i = 0; i < 6; ++i) D[i][i] = 10.0, D[0][i] = D[i][0] = 10.0;
        applyStrainModulusFactors(&set, c.strains, D);
        for (int i = 0; i < 6; ++i) {
            // Row and column are both scaled: a factor of 0.8 turns the diagonal 10 into 6.4 and
            // the coupling with the unscaled first row into 8.
            EXPECT_NEAR(D[i][i], 10.0 * c.factors[i] * c.factors[i], 1e-12) << c.name << " " << i;
            EXPECT_NEAR(D[0][i], 10.0 * c.factors[i], 1e-12) << c.name << " " << i;
        }
    }
    // The curve kinds: 1 the modulus, 2 the damping, others none; the damping coefficient
    // takes the damping curve at the points' mean shear strain (0.005: 4).
    PropertySet set = isotropic(elementSolid, 100.0, 0.0);
    set.materialModel = 24;
    set.parameters.stiffnessDamping[0] = 0.01;
    setStrainCurves(&set, {{0.0, 0.64}, {0.01, 0.16}}, {{0.0, 2.0}, {0.01, 6.0}});
    // A quarter of the way along each curve: 0.64 - 0.25 * 0.48 = 0.52, and below 2 + 0.25 * 4 =
    // 3.
    EXPECT_NEAR(lookupPropertyCurve(&set, curveModulusFactor, 0.0025), 0.52, 1e-12);
    EXPECT_NEAR(lookupPropertyCurve(&set, curveDampingFactor, 0.0025), 3.0, 1e-12);
    EXPECT_EQ(lookupPropertyCurve(&set, 0, 0.0025), 1.0);
    const double points[2][6] = {{0, 0, 0, 0.002, 0.004, 0.001}, {0, 0, 0, 0.006, 0.0, 0.003}};
    // The point maxima 0.004 and 0.006 average to 0.005, so the result is 0.01 * 4.
    EXPECT_NEAR(computeElementStiffnessDampingCoefficient(&set, &points[0][0], 2, 6, strainDampingCurve), 0.04, 1e-12);
}

}  // namespace
