#include <gtest/gtest.h>

#include "attributes/records/property_value_checks.h"
#include "exchange/outside_solvers.h"
#include "tests/attributes/attribute_model.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

const char* const modulus = "Modulus of elasticity should be greater than 0.";
const char* const poissonLow = "Poisson's ratio should be greater than or equal to 0.";
const char* const poissonHigh = "Poisson's ratio should be less than 0.5.";
const char* const thickness = "Thickness should be greater than 0.";
const char* const shear = "Shear modulus should be greater than or equal to 0.";
const char* const area = "Section area should be greater than 0.";
const char* const conductivity = "Conductivity should be greater than 0.";
const char* const spring = "Spring constant should be greater than 0.";
const char* const dummyLength = "Zero is not acceptable for dummy length of spring.";

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class PropertyValueChecks : public AttributeModel {
protected:
    // The message shown by checking the set's value set, "" when it passes.
    static std::string messageOf(PropertySet* set, int16_t valueSet = 0) {
        AnsweredMessageBoxes boxes;
        bool passed = checkPropertySetValues(set, valueSet);
        EXPECT_EQ(passed, boxes.boxes().empty());
        if (boxes.boxes().empty()) return "";
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Notice");
        return boxes.boxes()[0].text;
    }
};

TEST_F(PropertyValueChecks, TheFirstFailingConditionIsShown) {
    struct Case {
        const char* what;
        int16_t type;
        uint8_t isotropic;
        void (*change)(PropertyParameters&);
        const char* message;   // null: passes
    };
    const Case cases[] = {
        {"defaults", 1, 1, [](PropertyParameters&) {}, nullptr},
        {"zero modulus", 1, 1, [](PropertyParameters& p) { p.modulusX[0] = 0; }, modulus},
        {"NaN modulus", 1, 1, [](PropertyParameters& p) { p.modulusX[0] = nan; }, modulus},
        {"infinite modulus", 0, 1, [](PropertyParameters& p) { p.modulusX[0] = inf; }, modulus},
        {"negative ratio", 1, 1, [](PropertyParameters& p) { p.poissonXY[0] = -0.1; }, poissonLow},
        {"NaN ratio", 1, 1, [](PropertyParameters& p) { p.poissonXY[0] = nan; }, poissonLow},
        {"ratio 0.49999999995", 1, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.49999999995; }, poissonHigh},
        {"ratio 0.4999999998", 1, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.4999999998; }, nullptr},
        {"plane strain ignores thickness", 1, 1, [](PropertyParameters& p) { p.thickness[0] = 0; }, nullptr},
        {"plane stress thickness", 0, 1, [](PropertyParameters& p) { p.thickness[0] = 0; }, thickness},
        {"plate NaN thickness", 3, 1, [](PropertyParameters& p) { p.thickness[0] = nan; }, thickness},
        {"orthotropic plate, zero second modulus", 3, 0, [](PropertyParameters& p) { p.modulusY[0] = 0; }, modulus},
        {"isotropic plate ignores the second modulus", 3, 1, [](PropertyParameters& p) { p.modulusY[0] = 0; },
         nullptr},
        {"orthotropic plane strain, negative shear", 1, 0, [](PropertyParameters& p) { p.shearModulusXY[0] = -1; },
         shear},
        {"axisymmetric shell ratio", 22, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.5; }, poissonHigh},
        {"orthotropic solid, third modulus", 5, 0, [](PropertyParameters& p) { p.modulusZ[0] = nan; }, modulus},
        {"orthotropic solid, shear before ratio limit", 5, 0,
         [](PropertyParameters& p) { p.poissonZX[0] = 0.6, p.shearModulusYZ[0] = -2; }, shear},
        {"orthotropic solid, second ratio", 5, 0, [](PropertyParameters& p) { p.poissonYZ[0] = 0.6; }, poissonHigh},
        {"isotropic solid ignores the others", 5, 1, [](PropertyParameters& p) { p.poissonYZ[0] = 0.6; }, nullptr},
        {"truss area", 6, 1, [](PropertyParameters& p) { p.sectionArea[0] = 0; }, area},
        {"2-D frame ignores the ratio", 8, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.7; }, nullptr},
        {"3-D frame ratio", 9, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.7; }, poissonHigh},
        {"embedded frame in 2-D", 19, 1, [](PropertyParameters& p) { p.poissonXY[0] = 0.7; }, nullptr},
        {"heat conductivity", 10, 1, [](PropertyParameters& p) { p.conductivityX[0] = nan; }, conductivity},
        {"seepage interface permeability", 31, 1, [](PropertyParameters& p) { p.conductivityX[0] = 0; },
         conductivity},
        {"spring constant", 27, 1, [](PropertyParameters& p) { p.modulusX[0] = -5; }, spring},
        {"spring dummy length -1", 27, 1, [](PropertyParameters& p) { p.sectionArea[0] = -1; }, nullptr},
        {"spring dummy length 0", 37, 1, [](PropertyParameters& p) { p.sectionArea[0] = 0; }, dummyLength},
        {"interfaces are not checked", 16, 1, [](PropertyParameters& p) { p.modulusX[0] = nan; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        releasePropertySets();   // a set of the same type would be the new set's template
        PropertySet* set = createPropertySet(c.type, 1);
        set->choiceFlag = c.isotropic;
        c.change(set->parameters);
        EXPECT_EQ(messageOf(set), c.message ? c.message : "");
    }
    // An embedded frame of a 3-D model is checked as a 3-D frame.
    useAnalysis(5);
    PropertySet* embedded = createPropertySet(19, 1);
    embedded->parameters.poissonXY[0] = 0.7;
    EXPECT_EQ(messageOf(embedded), poissonHigh);
}

TEST_F(PropertyValueChecks, DryValuesAreCheckedOnceEntered) {
    PropertySet* set = createPropertySet(1, 1);
    set->parameters.modulusX[1] = 0.0;
    EXPECT_EQ(messageOf(set, 1), modulus);
    AnsweredMessageBoxes boxes;
    EXPECT_TRUE(validatePropertySet(set));   // the dry values are not in use yet
    set->dryValuesPresent = 1;
    EXPECT_FALSE(validatePropertySet(set));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, modulus);
    // Line elements read their first values whichever value set is checked.
    PropertySet* truss = createPropertySet(6, 1);
    truss->dryValuesPresent = 1;
    EXPECT_EQ(messageOf(truss, 1), "");
    EXPECT_FALSE(validatePropertySet(nullptr));
}

TEST_F(PropertyValueChecks, EverySetInTableOrderUntilTheFirstFailure) {
    createPropertySet(1, 1);
    PropertySet* bad = createPropertySet(1, 1);
    PropertySet* worse = createPropertySet(6, 1);
    bad->parameters.poissonXY[0] = 0.5;
    worse->parameters.sectionArea[0] = nan;
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(validateAllPropertySets());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, poissonHigh);
    bad->parameters.poissonXY[0] = 0.3;
    worse->parameters.sectionArea[0] = 2.0;
    EXPECT_TRUE(validateAllPropertySets());
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(PropertyValueChecks, OutsideSolversOfConsolidationTakeEverySet) {
    PropertySet* set = createPropertySet(1, 1);
    set->parameters.modulusX[0] = nan;
    productVariant = variantPreAndPostProcessing;
    for (int16_t solver : {3, 4, 6}) {
        outsideSolverKind = solver;
        EXPECT_TRUE(validatePropertySet(set)) << solver;
    }
    outsideSolverKind = outsidePlaneStress;
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(validatePropertySet(set));
    productVariant = variantStandard;
}

}  // namespace
