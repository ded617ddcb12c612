/*
 * Checks how the global integrationScheme turns into point counts, defaults, a stored array and
 * dialog choices. The fixture resets the product variant, the project and the scheme before each
 * test, because the tests write straight into these globals. The count tests wrap an element type
 * and material in a bare property set and ask for the count at a given node count. The dialog test
 * calls the dialog's functions in the order a user would cause: open, select a shape, choose a
 * value, then cancel or accept.
 */
#include <gtest/gtest.h>

#include "attributes/records/integration_scheme.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

PropertySet ofType(int16_t type, int16_t material = 1) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = material;
    return set;
}

class IntegrationSchemeSettings : public testing::Test {
protected:
    void SetUp() override {
        // The variant comes first because the default scheme depends on it, as the flow variant's
        // test shows.
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        setDefaultIntegrationScheme();
    }
};

TEST_F(IntegrationSchemeSettings, PointCountsByElementTypeAndNodeCount) {
    struct Case {
        const char* what;
        int16_t type, material, nodes, expected;
    };
    // The three settings are fixed here so that the expected counts can be traced: the thin 3-node
    // plate gives plateTriangle3 itself, 3, and the 16-node volume interface gives 9. An expected
    // 0 stands for types without integration points here, such as the truss, and for the 7-node
    // plane element.
    integrationScheme.plateTriangle3 = 3;
    integrationScheme.plateQuad4 = 9;
    integrationScheme.planarQuad8 = 9;
    const Case cases[] = {
        {"thin 6-node plate", 3, 1, 6, 12},         {"thin 8-node shell", 4, 3, 8, 16},
        {"thick 6-node plate", 3, 2, 6, 3},         {"thin 3-node plate", 3, 1, 3, 3},
        {"16-node volume interface", 23, 1, 16, 9}, {"3-node surface interface", 16, 1, 3, 1},
        {"6-node surface interface", 16, 1, 6, 4},  {"slip bar", 17, 1, 2, 1},
        {"beam interface", 36, 1, 2, 1},            {"truss", 6, 1, 2, 0},
        {"anchor", 20, 1, 2, 0},                    {"impermeable", 29, 1, 4, 0},
        {"20-node hexahedron", 5, 1, 20, 8},        {"6-node plane triangle", 0, 1, 6, 3},
        {"axisymmetric shell", 22, 1, 2, 3},        {"7-node plane element", 1, 1, 7, 0},
    };
    for (const Case& c : cases) {
        PropertySet set = ofType(c.type, c.material);
        EXPECT_EQ(getIntegrationPointCount(&set, c.nodes), c.expected) << c.what;
    }
    PropertySet plate = ofType(elementPlate, 1);
    // The count of a thin 6-node plate is no plain multiple of the setting: 1 gives 4, but 3 and 7
    // both give 12.
    integrationScheme.plateTriangle3 = 7;
    EXPECT_EQ(getIntegrationPointCount(&plate, 6), 12);
    integrationScheme.plateTriangle3 = 1;
    EXPECT_EQ(getIntegrationPointCount(&plate, 6), 4);
    // An element without a property set has no type to choose by and gets 0.
    Element bare{};
    EXPECT_EQ(getElementIntegrationScheme(&bare, 4), 0);
}

TEST_F(IntegrationSchemeSettings, InvalidVolumeInterfaceIsReported) {
    AnsweredMessageBoxes boxes;
    PropertySet set = ofType(elementVolumeInterface);
    // Ten nodes fit no volume interface, unlike the 16 used above, so the call shows a notice and
    // still returns 0.
    EXPECT_EQ(getIntegrationPointCount(&set, 10), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid interface element.");
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
}

TEST_F(IntegrationSchemeSettings, DefaultsOfTheFlowVariantAndTheLargestCount) {
    EXPECT_EQ(integrationScheme.planarTriangle3, 1);
    EXPECT_EQ(integrationScheme.hexa20, 8);
    // A volume setting is raised while the model is plane. The largest count stays 4 there and
    // becomes 27 once the class is volume, so the maximum covers just the shapes of the current
    // class.
    integrationScheme.hexa8 = 27;
    analysisSettings.modelClass = modelPlane;
    EXPECT_EQ(getMaxIntegrationPointCount(), 4);
    analysisSettings.modelClass = modelVolume;
    EXPECT_EQ(getMaxIntegrationPointCount(), 27);
    productVariant = variantFlow;
    // Defaults are written by this call, so it has to follow the change of variant; hexa20 then
    // goes from 8 to 27.
    setDefaultIntegrationScheme();
    EXPECT_EQ(integrationScheme.planarTriangle6, 7);
    EXPECT_EQ(integrationScheme.hexa20, 27);
    EXPECT_EQ(integrationScheme.tetra10, 5);
    productVariant = variantStandard;
}

TEST_F(IntegrationSchemeSettings, StoredOrderPutsTheLineSettingLast) {
    int16_t stored[integrationSettingCount];
    getStoredIntegrationSettings(stored);
    const int16_t defaults[integrationSettingCount] = {1, 3, 4, 4, 4, 4, 6, 9, 8, 8, 3, 3, 4, 4, 3};
    for (int k = 0; k < integrationSettingCount; ++k) EXPECT_EQ(stored[k], defaults[k]) << k;
    // Index 14 is the last of the 15 stored values, and writing 2 there must come back as line2.
    stored[14] = 2;
    setStoredIntegrationSettings(stored);
    EXPECT_EQ(integrationScheme.line2, 2);
}

TEST_F(IntegrationSchemeSettings, DialogRemembersItsShapeAndCancelRestoresEverySetting) {
    setAnalysisKindParameters(5, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    analysisSettings.activeAnalysisKind = elementSolid;
    int16_t position = initIntegrationSchemeDialog();
    EXPECT_EQ(position, 10);
    EXPECT_STREQ(getIntegrationShapeName(integrationShapeCode), "8 Node Hexahedron");
    EXPECT_EQ(showIntegrationChoices(), 1);
    selectIntegrationShape(6);
    EXPECT_STREQ(getIntegrationShapeName(integrationShapeCode), "4 Node Tetrahedron");
    // The argument is a position in the list of choices, not a number of points: position 0 sets 1
    // point here, and position 2 below sets 7.
    chooseIntegrationValue(0);
    EXPECT_EQ(integrationScheme.tetra4, 1);
    selectIntegrationShape(2);
    const char* labels[3];
    int16_t values[3];
    ASSERT_TRUE(getIntegrationChoices(labels, values));
    EXPECT_STREQ(labels[2], "7 Points");
    chooseIntegrationValue(2);
    EXPECT_EQ(integrationScheme.plateTriangle3, 7);   // the setting the solid kind shows
    // Two settings were changed under two different shapes, and cancelling restores both: tetra4
    // from 1 to 4 and plateTriangle3 from 7 to 3.
    EXPECT_EQ(cancelIntegrationSchemeDialog(), -1);
    EXPECT_EQ(integrationScheme.tetra4, 4);
    EXPECT_EQ(integrationScheme.plateTriangle3, 3);
    selectIntegrationShape(6);
    EXPECT_EQ(acceptIntegrationSchemeDialog(), 1);
    EXPECT_EQ(initIntegrationSchemeDialog(), 6);   // the next opening keeps the last shape
    setDefaultIntegrationScheme();
    EXPECT_EQ(integrationShapeCode, -1);
}

}  // namespace
