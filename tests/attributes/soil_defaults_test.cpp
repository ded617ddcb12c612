// The soils of seepage sets by edition and the user-defined soil that "User Defined"
// copies: the permeabilities and function points of the soil tables, what a template copy
// brings, and which set the template is restored from.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "attributes/records/soil_defaults.h"
#include "model/element_type_codes.h"
#include "platform/product_variants.h"
#include "tests/attributes/attribute_model.h"

namespace {

// The tests share state that outlives a test: the analysis kind, productVariant and
// userDefinedSoilSet. SetUp selects a plane seepage analysis after the base model is ready, and
// TearDown drops the template and puts the standard edition back, so a test may change edition or
// template without undoing it.
class SoilDefaults : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        useAnalysis(kindNone, elementPlaneSeepage);
    }
    void TearDown() override {
        // A template left here would reach the next test, and those that expect userDefinedSoilSet
        // to be null or made afresh would fail.
        freeUserDefinedSoilSet();
        productVariant = variantStandard;
        AttributeModel::TearDown();
    }
};

TEST_F(SoilDefaults, EachEditionGivesItsSoilsTablesAndPermeability) {
    struct Case {
        // Only labels a failure through SCOPED_TRACE; no soil name is compared.
        const char* what;
        ProductVariant variant;
        int16_t code;
        double permeability;
        int16_t conductivityPoints, secondPoints;
        double firstX, firstY;    // the conductivity function's first point
        double secondLastX, secondLastY;
    } cases[] = {
        {"Uniform Sand", variantStandard, 1, 0.0001, 10, 10, -100, 1.0313e-09, 20, 0.3472},
        {"Clayey Silt", variantStandard, 7, 8.4e-09, 12, 12, -100, 9.2588e-13, 20, 0.411},
        {"Clayey Soil", variantDistributor, 7, 5e-05, 1, 6, 0.437, 0.00329, 0.5271, 0.001},
        {"Masado 2", variantDistributor, 10, 0.00031, 9, 8, 0.517, 1, 0.227, 0.9231},
        {"the built-in soil", variantPreAndPostProcessing, 9, 1e-7, 5, 4, 0, 0, 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edition has to be set before the set is created, since the same code means different
        // soils: 7 gives 8.4e-09 in the standard edition and 5e-05 in the distributor's.
        productVariant = c.variant;
        PropertySet* set = createPropertySet(elementPlaneSeepage, c.code);
        ASSERT_NE(set->conductivityFunction, nullptr);
        // Exact comparison of doubles is intended, as the values are expected just as the table
        // states them.
        EXPECT_EQ(set->parameters.conductivityX[0], c.permeability);
        EXPECT_EQ(set->parameters.conductivityY[0], c.permeability);
        EXPECT_EQ(set->choiceFlag, 1);
        const SoilFunctionRecord& k = *set->conductivityFunction;
        const SoilFunctionRecord& second = *set->waterContentFunction;
        EXPECT_EQ(k.pointCount, c.conductivityPoints);
        EXPECT_EQ(second.pointCount, c.secondPoints);
        EXPECT_EQ(k.points[0][0], c.firstX);
        EXPECT_EQ(k.points[0][1], c.firstY);
        EXPECT_EQ(second.points[second.pointCount - 1][0], c.secondLastX);
        // The last point is found from the count: Clayey Soil has 6 points, so points[5] must be
        // (0.5271, 0.001).
        EXPECT_EQ(second.points[second.pointCount - 1][1], c.secondLastY);
        EXPECT_EQ(second.inUse, 0);
        // The table has two distributor rows, so "not 7" stands for code 10. Another distributor
        // row would need its own values here.
        if (c.variant == variantDistributor) {
            EXPECT_EQ(k.a, c.code == 7 ? 4.76 : 1.02);
            EXPECT_EQ(second.n, c.code == 7 ? 1.248 : 2.13);
            EXPECT_EQ(set->parameters.saturatedWaterContent[0], c.code == 7 ? 0.535 : 0.517);
        }
        // k and second refer into this round's set, so the release follows their last use.
        releasePropertySets();
    }
}

TEST_F(SoilDefaults, UserDefinedCopiesTheTemplateOrMakesTheCurrentSetOne) {
    PropertySet* own = createPropertySet(elementPlaneSeepage, 2);
    // 3e-6 and the two points are marks by which a copy of this set is recognised below.
    own->parameters.conductivityX[0] = 3e-6;
    own->conductivityFunction->pointCount = 2;
    currentPropertySet = own;
    // No template yet: "User Defined" leaves the set and makes the current set the template.
    own->materialModel = userDefinedSoil;
    setSoilDefaults(own);
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(own->parameters.conductivityX[0], 3e-6);
    EXPECT_EQ(userDefinedSoilSet->parameters.conductivityX[0], 3e-6);
    // With a template present, the same code now copies it, function points included.
    PropertySet* other = createPropertySet(elementPlaneSeepage, userDefinedSoil);
    EXPECT_EQ(other->parameters.conductivityX[0], 3e-6);
    EXPECT_EQ(other->conductivityFunction->pointCount, 2);

    // The template is restored from the later of two "User Defined" sets.
    other->parameters.conductivityX[0] = 7e-7;
    // With the template gone, the value must come from a set: own still holds 3e-6, so 7e-7 can
    // only be from other.
    freeUserDefinedSoilSet();
    restoreUserDefinedTemplate();
    ASSERT_NE(userDefinedSoilSet, nullptr);
    EXPECT_EQ(userDefinedSoilSet->parameters.conductivityX[0], 7e-7);
}

TEST_F(SoilDefaults, TheDistributorTemplateBringsNoWaterContents) {
    productVariant = variantDistributor;
    PropertySet* own = createPropertySet(elementPlaneSeepage, 3);
    own->parameters.saturatedWaterContent[0] = 0.9;
    own->parameters.conductivityX[0] = 5e-5;
    // Saves the template directly, without the current set; the marks 0.9 and 5e-5 must be written
    // before this.
    saveSoilTemplate(own);
    PropertySet* copy = createPropertySet(elementPlaneSeepage, 1);
    copy->materialModel = userDefinedSoilDistributor;
    setSoilDefaults(copy);
    EXPECT_EQ(copy->parameters.conductivityX[0], 5e-5);
    // The conductivity came across, the template's 0.9 did not.
    EXPECT_EQ(copy->parameters.saturatedWaterContent[0], 0.365);
}

TEST_F(SoilDefaults, SetsOutsideSeepageAnalysesAreLeftAlone) {
    // Replaces the seepage analysis chosen in SetUp.
    useAnalysis(elementPlaneStrain);
    PropertySet* set = createPropertySet(elementPlaneStrain, 1);
    // Remembered rather than written as a number, so the test holds whatever value a new set
    // starts with.
    double permeability = set->parameters.conductivityX[0];
    setSoilDefaults(set);
    EXPECT_EQ(set->parameters.conductivityX[0], permeability);
    EXPECT_FALSE(markPropertySetUserDefined(set));
    EXPECT_EQ(userDefinedSoilSet, nullptr);
}

}  // namespace
