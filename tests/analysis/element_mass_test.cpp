// Element mass matrices of every family, lumped and consistent: a rigid translation
// carries the element's mass in its own direction and none across, lumped masses are
// never negative, and the frame's consistent terms are the textbook ones.
#include <gtest/gtest.h>

#include "analysis/elements/element_mass.h"
#include "model/element_type_codes.h"
#include "results/unit_system.h"
#include "tests/analysis/element_test_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double density = 3.0;

struct MassCase {
    const char* name;
    int16_t type;
    std::vector<Point3> nodes;
    double totalMass;
    // Plates carry mass only in the deflection, hence 1; shells, solids and space members list 3.
    int16_t translations;   // components that carry mass, from the first
    double area = 0.0, inertia1 = 0.0, inertia2 = 0.0, thickness = 1.0;
};

std::vector<Point3> rectangle(int nodes) {
    switch (nodes) {
    case 3: return {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    case 6: return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0}};
    case 8: return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    default: return {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    }
}
double rectangleArea(int nodes) { return nodes == 3 || nodes == 6 ? 1.0 : 2.0; }

std::vector<MassCase> massCases() {
    std::vector<MassCase> cases;
    for (int n : {3, 4, 6, 8}) {
        // Area times thickness times density: the four-node case gives 2 * 0.5 * 3 = 3. Plane
        // strain below keeps the default thickness of 1 and gives 6.
        cases.push_back({"plane stress", elementPlaneStress, rectangle(n), rectangleArea(n) * 0.5 * density, 2, 0, 0, 0, 0.5});
        cases.push_back({"plane strain", elementPlaneStrain, rectangle(n), rectangleArea(n) * density, 2});
        cases.push_back({"plate", elementPlate, rectangle(n), rectangleArea(n) * 0.5 * density, 1, 0, 0, 0, 0.5});
    }
    // A ring of section [1, 2] x [0, 1]: 2 pi times the first moment 1.5.
    cases.push_back({"axisymmetric", elementAxisymmetric, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
                     2 * M_PI * 1.5 * density, 2});
    // A tilted shell rectangle 2 x sqrt(2).
    cases.push_back({"shell", elementShell, {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}}, 2 * std::sqrt(2.0) * 0.5 * density,
                     3, 0, 0, 0, 0.5});
    cases.push_back({"solid hexahedron", elementSolid,
                     {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}}, 2 * density, 3});
    cases.push_back({"solid tetrahedron", elementSolid, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, density / 6, 3});
    // Member lengths come out whole, 5 from (3, 4) and 3 from (1, 2, 2), so the masses are 5 * 0.2
    // * 3 = 3 and 3 * 0.2 * 3 = 1.8.
    cases.push_back({"truss", elementTruss2d, {{0, 0, 0}, {3, 4, 0}}, 5 * 0.2 * density, 2, 0.2});
    cases.push_back({"space truss", elementTruss3d, {{0, 0, 0}, {1, 2, 2}}, 3 * 0.2 * density, 3, 0.2});
    cases.push_back({"frame", elementFrame2d, {{0, 0, 0}, {3, 4, 0}}, 5 * 0.2 * density, 2, 0.2, 0.01, 0.01});
    cases.push_back({"space frame", elementFrame3d, {{0, 0, 0}, {1, 2, 2}}, 3 * 0.2 * density, 3, 0.2, 0.01, 0.02});
    return cases;
}

int16_t kindOf(int16_t type) { return type == elementTruss3d ? elementTruss3d : type; }

class ElementMass : public ::testing::Test {
protected:
    void SetUp() override {
        resetElementLibraryState();
        // With units off the gravity factor is 1, so the 3.0 put into unitWeight acts directly as
        // the mass per volume.
        currentUnitSystem.unitsOn = 0;
    }
    // u' M w for unit translations of every node in components i and j.
    static double translationProduct(int16_t massKind, int16_t n, int16_t d, int16_t i, int16_t j) {
        double sum = 0.0;
        for (int16_t r = 0; r < n; ++r)
            for (int16_t c = 0; c < n; ++c) {
                // DOF r belongs to component r % d, so only the entries coupling motion i with
                // motion j are summed.
                if (r % d != i || c % d != j) continue;
                // Lumped masses are a plain vector of n diagonal entries; the consistent matrix is
                // a packed lower triangle, where entry (3, 1) and its mirror (1, 3) both lie at 3
                // * 4 / 2 + 1 = 7.
                if (massKind == 0) sum += r == c ? elementMassScratch[r] : 0.0;
                else sum += elementMassScratch[r >= c ? r * (r + 1) / 2 + c : c * (c + 1) / 2 + r];
            }
        return sum;
    }
};

// For a unit translation of the whole element u' M u must equal the total mass, however the mass
// is spread over the nodes, so one expected number serves both the lumped and the consistent form.
TEST_F(ElementMass, RigidTranslationsCarryTheMassOfEveryFamily) {
    for (const MassCase& c : massCases()) {
        setAnalysisKind(kindOf(c.type));
        PropertySet set = elasticSet(c.type, 1e6, 0.3, c.thickness);
        set.parameters.unitWeight[0] = density;
        set.parameters.sectionArea[0] = c.area;
        set.parameters.inertiaY[0] = c.inertia1;
        set.parameters.inertiaZ[0] = c.inertia2;
        TestElement element(&set, c.nodes);
        for (int16_t kind : {0, 1}) {
            std::string label = std::string(c.name) + " " + std::to_string(c.nodes.size()) + (kind ? " consistent" : " lumped");
            int16_t n = computeElementMassMatrix(&element.element, kind);
            int16_t d = element.element.dofPerNodeExtra;
            ASSERT_GT(n, 0) << label;
            // The component test in translationProduct holds only if n is the node count times d.
            ASSERT_EQ(n, (int16_t)(d * c.nodes.size())) << label;
            for (int16_t i = 0; i < c.translations; ++i) {
                EXPECT_NEAR(translationProduct(kind, n, d, i, i), c.totalMass, 1e-6 * c.totalMass) << label << " " << i;
                for (int16_t j = 0; j < c.translations; ++j)
                    if (j != i) { EXPECT_NEAR(translationProduct(kind, n, d, i, j), 0.0, 1e-6 * c.totalMass) << label; }
            }
            // A negative lumped entry could hide in a correct total, so the entries are looked at
            // one by one.
            if (kind == 0)
                for (int16_t a = 0; a < n; ++a) { EXPECT_GE(elementMassScratch[a], 0.0) << label; }
        }
    }
}

// The set has a unit weight, so a mass formed from it would show; the comparison with zero is
// exact over the packed triangle.
TEST_F(ElementMass, InterfacesAndSpringsCarryNone) {
    setAnalysisKind(elementPlaneStrain);
    PropertySet set = elasticSet(elementLineInterface, 1e6, 0.3);
    set.parameters.unitWeight[0] = density;
    TestElement element(&set, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    int16_t n = computeElementMassMatrix(&element.element, 1);
    for (int32_t k = 0; k < n * (n + 1) / 2; ++k) EXPECT_EQ(elementMassScratch[k], 0.0);
}

// Here m is 4 * 0.2 * 3 = 2.4. The plane member lies along x, so DOFs 0, 1 and 2 are directly the
// axial movement, deflection and rotation of the first node, and 3, 4 and 5 those of the second.
TEST_F(ElementMass, FrameConsistentTermsAreTheTextbookOnes) {
    const double A = 0.2, L = 4.0, I1 = 0.01, I2 = 0.03, m = L * A * density;
    auto at = [](int r, int c) { return elementMassScratch[r >= c ? r * (r + 1) / 2 + c : c * (c + 1) / 2 + r]; };
    setAnalysisKind(elementFrame2d);
    PropertySet set = elasticSet(elementFrame2d, 1e6, 0.3);
    set.parameters.unitWeight[0] = density;
    set.parameters.sectionArea[0] = A;
    TestElement frame(&set, {{0, 0, 0}, {L, 0, 0}});
    ASSERT_EQ(computeElementMassMatrix(&frame.element, 1), 6);
    EXPECT_NEAR(at(0, 0), m / 3, 1e-12);
    EXPECT_NEAR(at(0, 3), m / 6, 1e-12);
    EXPECT_NEAR(at(1, 1), 13 * m / 35, 1e-12);
    EXPECT_NEAR(at(1, 2), 11 * m * L / 210, 1e-12);
    // The four deflection terms together carry the member's mass: 2 * (13m/35 + 9m/70) = m.
    EXPECT_NEAR(at(1, 4), 9 * m / 70, 1e-12);
    // The far rotation couples with the opposite sign to the near one, since the two ends mirror
    // each other.
    EXPECT_NEAR(at(1, 5), -13 * m * L / 420, 1e-12);
    EXPECT_NEAR(at(2, 4), 13 * m * L / 420, 1e-12);
    EXPECT_NEAR(at(2, 2), m * L * L / 105, 1e-12);
    EXPECT_NEAR(at(2, 5), -m * L * L / 140, 1e-12);
    // Lumped: half the member at each end, no rotary inertia.
    ASSERT_EQ(computeElementMassMatrix(&frame.element, 0), 6);
    EXPECT_NEAR(elementMassScratch[0], m / 2, 1e-12);
    EXPECT_EQ(elementMassScratch[2], 0.0);

    setAnalysisKind(elementFrame3d);
    PropertySet space = elasticSet(elementFrame3d, 1e6, 0.3);
    space.parameters.unitWeight[0] = density;
    space.parameters.sectionArea[0] = A;
    space.parameters.inertiaY[0] = I1;
    space.parameters.inertiaZ[0] = I2;
    TestElement member(&space, {{0, 0, 0}, {L, 0, 0}});
    ASSERT_EQ(computeElementMassMatrix(&member.element, 1), 12);
    // Torsion rho J L / 3 with the polar moment J = I1 + I2.
    EXPECT_NEAR(at(3, 3), density * (I1 + I2) * L / 3, 1e-12);
    // The coupling between the ends is half the diagonal term: 3 * 0.04 * 4 / 6 = 0.08 against
    // 0.16.
    EXPECT_NEAR(at(3, 9), density * (I1 + I2) * L / 6, 1e-12);
    EXPECT_NEAR(at(2, 2), 13 * m / 35, 1e-12);
    // Negative where the other bending plane, at (1, 5), is positive: in a right-handed system a
    // positive rotation about y goes with a falling deflection along z.
    EXPECT_NEAR(at(2, 4), -11 * m * L / 210, 1e-12);
    EXPECT_NEAR(at(1, 5), 11 * m * L / 210, 1e-12);
    EXPECT_NEAR(at(5, 11), -m * L * L / 140, 1e-12);
}

TEST(UnitSystem, UnitWeightBecomesDensityThroughGravity) {
    UnitSystem units{1, 1, 0, 0, 0};
    EXPECT_DOUBLE_EQ(getUnitSystemFactor(units), 9.80665);
    units.lengthUnit = 2;
    EXPECT_DOUBLE_EQ(getUnitSystemFactor(units), 9806.65);
    units.timeUnit = 1;
    // Time enters the acceleration squared, so a unit of 3600 seconds multiplies the factor by
    // 3600 twice.
    EXPECT_DOUBLE_EQ(getUnitSystemFactor(units), 9806.65 * 3600 * 3600);
    units.unitsOn = 0;
    EXPECT_DOUBLE_EQ(getUnitSystemFactor(units), 1.0);
}

}  // namespace
