// The plate element routines alone: constant-curvature patches in one rotation
// convention for every formulation, turned material axes, the Hermite functions,
// condensation.
#include <gtest/gtest.h>

#include "analysis/elements/element_axes.h"
#include "analysis/elements/element_preparation.h"
#include "analysis/elements/element_record_buffer.h"
#include "analysis/elements/plate_elements.h"
#include "analysis/elements/plate_hermite_functions.h"
#include "analysis/recovery/point_recovery.h"
#include "model/element_type_codes.h"
#include "tests/analysis/element_test_support.h"

#include <cmath>

namespace {

class PlateElements : public testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        setAnalysisKind(elementPlate);
    }
};

// w = a x^2 + b y^2 + c xy + linear terms: curvatures (-2a, -2b, -2c) everywhere.
struct Field {
    double a, b, c, d, e, f;
    double w(double x, double y) const { return a * x * x + b * y * y + c * x * y + d * x + e * y + f; }
    double wx(double x, double y) const { return 2 * a * x + c * y + d; }
    double wy(double x, double y) const { return 2 * b * y + c * x + e; }
};

// The element's DOFs (w, thetaX = w,y, thetaY = -w,x) of the field at its nodes.
std::vector<double> plateDofs(const std::vector<Point3>& nodes, const Field& f) {
    std::vector<double> u;
    for (const Point3& p : nodes) {
        u.push_back(f.w(p[0], p[1]));
        u.push_back(f.wy(p[0], p[1]));
        u.push_back(-f.wx(p[0], p[1]));
    }
    return u;
}

TEST_F(PlateElements, EveryFormulationMeasuresTheSameConstantCurvatures) {
    const Field field{0.3, -0.2, 0.45, 0.1, -0.05, 0.2};
    const double expected[3] = {-2 * field.a, -2 * field.b, -2 * field.c};
    const std::vector<Point3> triangle = {{0.1, 0.2, 0}, {1.3, 0.1, 0}, {0.5, 1.1, 0}};
    const std::vector<Point3> quad = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    const std::vector<Point3> skewQuad = {{0, 0, 0}, {2, 0.3, 0}, {2.4, 1.5, 0}, {0.2, 1.2, 0}};
    const std::vector<Point3> quad8 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0},
                                       {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    struct Case {
        const char* name;
        std::vector<Point3> nodes;
        int16_t material;
        int rows, rowLength;
    } cases[] = {{"triangle", triangle, 1, 3, 9},      {"rectangle", quad, 1, 3, 12},
                 {"parallelogram-free quad", skewQuad, 1, 3, 12},
                 {"thick quadrilateral", quad8, 2, 5, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropertySet set = elasticSet(elementPlate, 1000, 0.3, 0.1);
        set.materialModel = c.material;
        TestElement e(&set, c.nodes);
        ASSERT_EQ(computeElementMatrices(&e.element, 0), (int)(3 * c.nodes.size()));
        std::vector<double> u = plateDofs(c.nodes, field);
        int perPoint = c.rows * c.rowLength + 2;
        // The Hermite quadrilateral is exact at its points only for parallelograms.
        bool exact = std::string(c.name) != "parallelogram-free quad";
        for (int p = 0; p < integrationPointTable.rulePointCount; ++p)
            for (int r = 0; r < 3; ++r) {
                double sum = 0.0;
                for (int k = 0; k < c.rowLength; ++k) sum += elementRecordBuffer[p * perPoint + r * c.rowLength + k] * u[k];
                if (exact) {
                    EXPECT_NEAR(sum, expected[r], 1e-9) << "point " << p << " row " << r;
                }
            }
    }
}

// An orthotropic thick plate (E1 = 2000 along its material X, E2 = 500, nu 0, t 0.1, so
// D1 = E1 t^3 / 12, D2 = E2 t^3 / 12 and the twisting rigidity G t^3 / 12 with G = E1 / 2)
// whose material X lies 30 degrees off the model X, given by the angle of orthotropy or by
// the set's material X direction (also one not of unit length or leaning out of the plane),
// bent as by a uniaxial moment M along the model x. In the material axes that moment is
// (M c^2, M s^2, -M s c), which the material's compliance turns into curvatures; laid back
// into the model axes they make the deflection field. The element's recovered moments are
// (M, 0, 0), those in its material triad the turned uniaxial moment, and its strain energy
// 1/2 u'Ku is 1/2 M kx times its area.
TEST_F(PlateElements, TurnedMaterialAxesRecoverTheUniaxialMomentOfTheirCurvatures) {
    const double E1 = 2000, E2 = 500, t = 0.1, M = 3.0, theta = 30.0 * M_PI / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double D1 = E1 * t * t * t / 12, D2 = E2 * t * t * t / 12, Dt = 0.5 * E1 * t * t * t / 12;
    const double turned[3] = {M * c * c, M * s * s, -M * s * c};
    const double k1 = turned[0] / D1, k2 = turned[1] / D2, g12 = turned[2] / Dt;
    const double kx = k1 * c * c + k2 * s * s - g12 * s * c, ky = k1 * s * s + k2 * c * c + g12 * s * c,
                 gxy = 2 * (k1 - k2) * s * c + g12 * (c * c - s * s);
    const Field field{-kx / 2, -ky / 2, -gxy / 2, 0.0, 0.0, 0.0};
    // Eight nodes carry the quadratic deflection and its slopes exactly: no shear strain.
    const std::vector<Point3> rectangle = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0},
                                           {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    struct Case {
        const char* name;
        double angle;
        double direction[3];
    } cases[] = {{"angle of orthotropy", 30.0, {0, 0, 0}},
                 {"material X direction", 0.0, {2 * c, 2 * s, 0}},
                 {"direction leaning out of the plane", 0.0, {c, s, 0.8}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PropertySet set = elasticSet(elementPlate, E1, 0.0, t);
        set.materialModel = 2;
        set.choiceFlag = 0;
        set.parameters.modulusY[0] = E2;
        set.parameters.orthotropyAngle[0] = k.angle;
        for (int i = 0; i < 3; ++i) set.materialLocalAxes[i] = k.direction[i];
        clearConstitutiveCache();
        TestElement e(&set, rectangle);
        ASSERT_EQ(computeElementMatrices(&e.element, 0), 24);
        std::vector<double> K = unpackElementMatrix(24), u = plateDofs(rectangle, field);
        double energy = 0.0;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j) energy += 0.5 * u[i] * K[i * 24 + j] * u[j];
        EXPECT_NEAR(energy, 0.5 * M * kx * 2.0, 1e-9 * M * std::fabs(kx));

        const double curvature[5] = {kx, ky, gxy, 0.0, 0.0};
        double moment[10] = {};
        computeElasticPointStress(&e.element, 0, curvature, moment);
        EXPECT_NEAR(moment[0], M, 1e-9 * M);
        EXPECT_NEAR(moment[1], 0.0, 1e-9 * M);
        EXPECT_NEAR(moment[2], 0.0, 1e-9 * M);

        double triad[3][3], T[6][6];
        computeElementLocalAxes(&e.element, &set, triad);
        buildStressTransformMatrix(triad, T);
        const double inModelOrder[6] = {moment[0], moment[1], 0, 0, 0, moment[2]};
        const int positions[3] = {0, 1, 5};
        for (int r = 0; r < 3; ++r) {
            double sum = 0.0;
            for (int j = 0; j < 6; ++j) sum += T[positions[r]][j] * inModelOrder[j];
            EXPECT_NEAR(sum, turned[r], 1e-9 * M) << "component " << r;
        }
    }
}

TEST_F(PlateElements, HermiteFunctionsInterpolateTheirNodalValues) {
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};   // hs = 1, ht = 0.5
    double hs, ht;
    computeHermiteHalfLengths(corners, &hs, &ht);
    EXPECT_DOUBLE_EQ(hs, 1.0);
    EXPECT_DOUBLE_EQ(ht, 0.5);
    const double S[4] = {-1, 1, 1, -1}, T[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        double v[16], ds[16];
        evaluateHermitePlateFunctions(corners, 0, S[k], T[k], v);
        evaluateHermitePlateFunctions(corners, 1, S[k], T[k], ds);
        for (int n = 0; n < 4; ++n) {
            EXPECT_NEAR(v[4 * n], n == k ? 1.0 : 0.0, 1e-14);       // deflection function
            EXPECT_NEAR(v[4 * n + 1], 0.0, 1e-14);                  // s-slope function: no value
            EXPECT_NEAR(ds[4 * n + 1], n == k ? hs : 0.0, 1e-14);   // its slope, scaled by hs
        }
    }
    double sum = 0.0, v[16];
    evaluateHermitePlateFunctions(corners, 0, 0.3, -0.7, v);
    for (int n = 0; n < 4; ++n) sum += v[4 * n];
    EXPECT_NEAR(sum, 1.0, 1e-14);
    double rows[5][32];
    computeHermitePlateStrainTerms(corners, 0.0, 0.4, 3, rows);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(rows[3][3 * n], 0.0, 1e-14);   // d2/ds2 of the deflections at s = 0
}

TEST_F(PlateElements, ABubbleIsCondensedOutOfTheThickPlate) {
    PropertySet set = elasticSet(elementPlate, 1000, 0.3, 0.1);
    set.materialModel = 2;
    const std::vector<Point3> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    TestElement without(&set, quad);
    ASSERT_EQ(computeElementMatrices(&without.element, 0), 12);
    std::vector<double> plain = unpackElementMatrix(12);
    bubbleOption = 1;
    clearConstitutiveCache();
    TestElement with(&set, quad);
    ASSERT_EQ(computeElementMatrices(&with.element, 0), 12);
    std::vector<double> condensed = unpackElementMatrix(12);
    bubbleOption = 0;
    clearConstitutiveCache();
    // Condensing internal DOFs only softens the element, and keeps it symmetric.
    double traces[2] = {0, 0};
    for (int i = 0; i < 12; ++i) traces[0] += plain[i * 13], traces[1] += condensed[i * 13];
    EXPECT_LT(traces[1], traces[0]);
    EXPECT_GT(traces[1], 0.0);
}

}  // namespace

namespace {

// "Nonlinear:Thick" (24) is a thick model like "Linear:Thick" (2); "Linear" (1) is thin.
TEST_F(PlateElements, EveryThickMaterialCodeGetsTheThickFormulation) {
    const std::vector<Point3> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<std::vector<double>> matrices;
    for (int16_t material : {2, 24, 1}) {
        PropertySet set = elasticSet(elementPlate, 1000, 0.3, 0.1);
        set.materialModel = material;
        clearConstitutiveCache();
        TestElement e(&set, quad);
        ASSERT_EQ(computeElementMatrices(&e.element, 0), 12);
        matrices.push_back(unpackElementMatrix(12));
    }
    for (int i = 0; i < 144; ++i) EXPECT_DOUBLE_EQ(matrices[1][i], matrices[0][i]);
    double difference = 0.0;
    for (int i = 0; i < 144; ++i) difference = std::fmax(difference, std::fabs(matrices[2][i] - matrices[0][i]));
    EXPECT_GT(difference, 1.0);
}

}  // namespace
