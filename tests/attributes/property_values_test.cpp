#include <gtest/gtest.h>

#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/property_values.h"
#include "attributes/windows/property_window_rows.h"
#include "exchange/outside_solvers.h"
#include "analysis/drivers/seepage_slope.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"

#include <vector>

namespace {

PropertySet makeSet(int16_t type, int16_t material, uint8_t isotropic = 1) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = material;
    set.choiceFlag = isotropic;
    setPropertyValueCount(&set);
    return set;
}

class PropertyValues : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        waterTable.waterTableDefined = 0;
        outsideSolverKind = outsidePlaneStress;
    }
    void TearDown() override {
        productVariant = variantStandard;
        outsideSolverKind = outsidePlaneStress;
    }
};

// Whatever the variant, type, material and settings, a list stored and extracted
// again comes back unchanged: both directions walk the same item list.
TEST_F(PropertyValues, EveryListComesBackFromItsFields) {
    struct Variant {
        const char* name;
        ProductVariant code;
        int16_t solverKind;
    };
    const Variant variants[] = {{"standard", variantStandard, 1},
                                {"pre- and post-processor, kind 1", variantPreAndPostProcessing, 1},
                                {"pre- and post-processor, kind 2", variantPreAndPostProcessing, 2},
                                {"pre- and post-processor, kind 3", variantPreAndPostProcessing, 3},
                                {"distributor", variantDistributor, 1}};
    std::vector<int16_t> types;
    for (int16_t t = 0; t <= 37; ++t) types.push_back(t);
    types.push_back(51), types.push_back(52);
    int checkedLists = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        productVariant = v.code;
        outsideSolverKind = v.solverKind;
        for (int16_t dimension : {2, 3})
            for (int16_t dynamic : {0, 1})
                for (int16_t type : types)
                    for (int16_t material = 0; material < 30; ++material)
                        for (uint8_t isotropic : {0, 1})
                            for (uint8_t drained : {0, 1}) {
                                analysisSettings.analysisDimension = dimension;
                                analysisSettings.dynamic = dynamic;
                                analysisSettings.transient = analysisSettings.destructive = dynamic;
                                waterTable.waterTableDefined = drained;
                                PropertySet set = makeSet(type, material, isotropic);
                                set.drainageFlag = drained;
                                setPropertyValueCount(&set);
                                if (!propertyItemListFits(&set)) continue;
                                PropertyItemCode codes[propertyValueListRoom];
                                int16_t count = buildPropertyItemList(&set, codes, propertyValueListRoom);
                                if (v.solverKind == outsidePlaneConsolidation && v.code == variantPreAndPostProcessing)
                                    count = set.itemCount;
                                double in[storedValueListLength], out[storedValueListLength];
                                for (int k = 0; k < storedValueListLength; ++k) in[k] = 0.04 * (k + 1);
                                for (int16_t index : {0, 1}) {
                                    storePropertyValues(&set, in, index, currentPropertyDataVersion);
                                    for (double& x : out) x = -1.0;
                                    extractPropertyValues(&set, out, index);
                                    // Poisson's ratio in the plane (409, 411) has one field: with two
                                    // such rows (Cam-clay lists) both show the later one.
                                    auto inPlanePoisson = [](int16_t code) { return code == 409 || code == 411; };
                                    int16_t lastPoisson = -1;
                                    for (int k = 0; k < count && k < propertyValueListRoom; ++k)
                                        if (inPlanePoisson(codes[k])) lastPoisson = k;
                                    for (int k = 0; k < count; ++k) {
                                        double expected = in[k];
                                        if (k < propertyValueListRoom && inPlanePoisson(codes[k]) &&
                                            v.solverKind != outsidePlaneConsolidation)
                                            expected = in[lastPoisson];
                                        // The distributor keeps no orthotropy angle.
                                        if (v.code == variantDistributor && codes[k] == 469) expected = 0.0;
                                        ASSERT_EQ(out[k], expected)
                                            << "type " << type << " material " << material << " isotropic "
                                            << (int)isotropic << " slot " << k << " set " << index;
                                    }
                                }
                                ++checkedLists;
                            }
    }
    EXPECT_GT(checkedLists, 1000);
}

TEST_F(PropertyValues, IsotropicPlaneStressListFillsTheModuliAndDerivesK0) {
    PropertySet set = makeSet(elementPlaneStress, 1);
    const double values[5] = {2.1e5, 0.3, 0.25, 18.0, 1.2e-5};
    storePropertyValues(&set, values, 0, currentPropertyDataVersion);
    const PropertyParameters& p = set.parameters;
    EXPECT_EQ(p.modulusX[0], 2.1e5);
    EXPECT_EQ(p.modulusY[0], 2.1e5);
    EXPECT_EQ(p.modulusZ[0], 2.1e5);
    EXPECT_EQ(p.poissonXY[0], 0.3);
    EXPECT_NEAR(p.earthPressureAtRest[0], 0.3 / 0.7, 1e-15);
    EXPECT_EQ(p.thickness[0], 0.25);
    double out[storedValueListLength] = {};
    extractPropertyValues(&set, out, 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(out[k], values[k]);
}

TEST_F(PropertyValues, SecondSetChangesOnlyTheSecondValuesOfThePairs) {
    analysisSettings.analysisDimension = 3;
    PropertySet joint = makeSet(elementJoint, 1);
    const double springs[6] = {1, 2, 3, 4, 5, 6};
    storePropertyValues(&joint, springs, 1, currentPropertyDataVersion);
    EXPECT_EQ(joint.parameters.springValues[3], 4.0);
    double out[storedValueListLength] = {};
    extractPropertyValues(&joint, out, 0);
    EXPECT_EQ(out[5], 6.0);   // singles serve both sets
    PropertySet set = makeSet(elementPlaneStrain, 1);
    const double values[4] = {100, 0.2, 19, 1e-5};
    storePropertyValues(&set, values, 1, currentPropertyDataVersion);
    EXPECT_EQ(set.parameters.modulusX[1], 100.0);
    EXPECT_EQ(set.parameters.modulusX[0], 0.0);
    EXPECT_EQ(set.parameters.thickness[0], 0.0);
    EXPECT_EQ(set.parameters.thickness[1], 1.0);
}

TEST_F(PropertyValues, OldMohrCoulombListsGetTheUnloadingFactorTheyLack) {
    PropertySet set = makeSet(elementPlaneStrain, 5);
    // E, nu, cohesion, tension, hardening, friction angle, K0, unit weight, expansion.
    const double values[9] = {1e4, 0.3, 10, 1, 0, 30, 0.55, 18, 1e-5};
    storePropertyValues(&set, values, 0, 121);
    EXPECT_EQ(set.parameters.unloadingFactor[0], 1.0);
    EXPECT_EQ(set.parameters.frictionAngle[0], 30.0);
    EXPECT_EQ(set.parameters.earthPressureAtRest[0], 0.55);
    EXPECT_EQ(set.parameters.unitWeight[0], 18.0);
}

TEST_F(PropertyValues, StoredValuesAreKeptInRange) {
    waterTable.waterTableDefined = 1;
    PropertySet set = makeSet(elementPlaneStrain, 1);
    set.drainageFlag = 1;
    struct Case {
        double b, head, storedB, storedHead;
    };
    const Case cases[] = {{1.5, 20000, 1.0, 0.0}, {-1.0, -1.0, 1.0, 0.0}, {0.4, 500, 0.4, 500}};
    for (const Case& c : cases) {
        // E, nu, unit weight, A, B, maximum capillary head.
        const double values[6] = {1e4, 0.3, 18, 0.5, c.b, c.head};
        storePropertyValues(&set, values, 0, currentPropertyDataVersion);
        EXPECT_EQ(set.parameters.poreFactorB[0], c.storedB);
        EXPECT_EQ(set.parameters.maxCapillaryHead[0], c.storedHead);
    }
    PropertySet truss = makeSet(elementTruss2d, 1);
    const double member[4] = {2e8, 0.01, 78, 1.2e-5};
    storePropertyValues(&truss, member, 0, currentPropertyDataVersion);
    EXPECT_EQ(truss.parameters.yieldStress[0], 1000000.0);
    EXPECT_EQ(truss.parameters.earthPressureAtRest[0], 1.0);
}

TEST_F(PropertyValues, PlainListsAndTheDistributorsAngle) {
    PropertySet plain = makeSet(elementSolid, 30);
    plain.itemCount = 4;
    const double values[4] = {7, 8, 9, 10};
    storePropertyValues(&plain, values, 0, currentPropertyDataVersion);
    double out[storedValueListLength] = {};
    extractPropertyValues(&plain, out, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], values[k]);
    productVariant = variantDistributor;
    PropertySet seepage = makeSet(elementPlaneSeepage, 1, 0);
    const double list[6] = {1e-5, 2e-5, 1e-4, 0.05, 0.4, 30};
    storePropertyValues(&seepage, list, 0, currentPropertyDataVersion);
    EXPECT_EQ(seepage.parameters.conductivityZ[0], 2e-5);
    extractPropertyValues(&seepage, out, 0);
    EXPECT_EQ(out[5], 0.0);
}

TEST_F(PropertyValues, ValueListsOfOldModelFiles) {
    PropertySet continuum = makeSet(elementPlaneStress, 5);
    const double older[9] = {1e4, 0.3, 0.5, 12, 3, 28, 0.6, 19, 1e-5};
    storePropertyValues(&continuum, older, 0, 45);
    const PropertyParameters& p = continuum.parameters;
    EXPECT_EQ(p.modulusZ[0], 1e4);
    EXPECT_EQ(p.thickness[0], 0.5);
    EXPECT_EQ(p.yieldStress[0], 12.0);
    EXPECT_EQ(p.earthPressureAtRest[0], 0.6);
    EXPECT_EQ(p.thermalExpansion[0], 1e-5);
    EXPECT_EQ(p.tensileStrength[0], 1e29);
    PropertySet truss = makeSet(elementTruss2d, 1);
    const double member[4] = {2e8, 0.01, 78, 1.2e-5};
    storePropertyValues(&truss, member, 0, 45);
    EXPECT_EQ(truss.parameters.sectionArea[0], 0.01);
    EXPECT_EQ(truss.parameters.earthPressureAtRest[0], 1.0);
    PropertySet solid = makeSet(elementSolid, 1);
    const double oldest[8] = {1, 2, 3, 0.1, 0.2, 0.3, 20, 1e-6};
    storePropertyValues(&solid, oldest, 0, 30);
    EXPECT_EQ(solid.parameters.modulusZ[0], 3.0);
    EXPECT_EQ(solid.parameters.poissonZX[0], 0.3);
    EXPECT_EQ(solid.parameters.unitWeight[0], 20.0);
}

TEST_F(PropertyValues, ExtractMarksTheRowsWithVariationsAndHelp) {
    PropertySet set = makeSet(elementPlaneStrain, 5);
    double out[storedValueListLength];
    analysisSettings.geotechnical = 1;
    extractPropertyValues(&set, out, 0);
    // 401, 409, 461, 445, 459, 449, 463, 497, 447, 439
    EXPECT_EQ(propertyRowVariation[0], variationModulus);
    EXPECT_EQ(propertyRowVariation[1], variationNone);
    EXPECT_EQ(propertyRowVariation[2], variationStrength);
    EXPECT_EQ(propertyRowVariation[6], variationFrictionAngle);
    EXPECT_EQ(propertyRowVariation[8], variationUnitWeight);
    EXPECT_EQ(propertyRowHelpMark[4], 1);
    EXPECT_EQ(propertyRowHelpMark[5], 2);
    analysisSettings.geotechnical = 0;
    extractPropertyValues(&set, out, 0);
    EXPECT_EQ(propertyRowVariation[0], variationNone);
    EXPECT_EQ(propertyRowHelpMark[4], 1);
}

}  // namespace
