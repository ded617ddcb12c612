/*
 * Checks which item codes, and in which order, are listed for a property set. Each test builds a
 * set with makeSet, adjusts the global analysis settings, water table or product variant, and
 * compares the codes that listOf gets from buildPropertyItemList. The list depends on those
 * globals as well as on the set, so the fixture resets them first. Within a test the settings
 * accumulate, so the order of its statements matters.
 */
#include <gtest/gtest.h>

#include "attributes/records/parameter_item_lists.h"
#include "attributes/records/property_set_records.h"
#include "exchange/outside_solvers.h"
#include "analysis/drivers/seepage_slope.h"
#include "model/element_type_codes.h"
#include "model/project_queries.h"
#include "model/project_setup.h"
#include "platform/interface_language.h"
#include "platform/product_variants.h"

#include <vector>

namespace {

// The returned count becomes the vector's length, so it must lie between 0 and the buffer's 40. A
// count of 0 gives an empty vector, which is a valid answer for some variants.
std::vector<int16_t> listOf(const PropertySet& set) {
    int16_t codes[40];
    int16_t count = buildPropertyItemList(&set, codes, 40);
    return std::vector<int16_t>(codes, codes + count);
}

// The braces zero every field not set here, so drainageFlag starts at 0 and a test must raise it
// itself.
PropertySet makeSet(int16_t type, int16_t material, uint8_t isotropic = 1) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = material;
    set.choiceFlag = isotropic;
    return set;
}

class ParameterItemLists : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        analysisSettings.viscoPlastic = 0;
        waterTable.waterTableDefined = 0;
        interfaceLanguage = 0;
    }
    void TearDown() override { productVariant = variantStandard; }
};

typedef std::vector<int16_t> Codes;

TEST_F(ParameterItemLists, CamClayListsPoissonsRatioTwiceOnlyWithoutMaterialNonlinearity) {
    PropertySet set = makeSet(elementPlaneStrain, 15);
    // Code 409 stands both second and seventh. With material nonlinearity the leading 401 and 409
    // drop out, so nine codes become seven and the later 409 remains.
    EXPECT_EQ(listOf(set), (Codes{401, 409, 4041, 4012, 4013, 4023, 409, 447, 439}));
    analysisSettings.materialNonlinear = 1;
    EXPECT_EQ(listOf(set), (Codes{4041, 4012, 4013, 4023, 409, 447, 439}));
}

TEST_F(ParameterItemLists, ContinuumListsFollowTheMaterialAndTheAnalysisSettings) {
    EXPECT_EQ(listOf(makeSet(elementPlaneStress, 13))[0], 402);
    EXPECT_EQ(listOf(makeSet(elementPlaneStress, 5)), (Codes{401, 409, 425, 461, 445, 459, 449, 463, 497, 447, 439}));
    PropertySet drained = makeSet(elementPlaneStrain, 1);
    analysisSettings.geotechnical = 1;
    analysisSettings.geotechnicalMode = geotechnicalConsolidation;
    drained.drainageFlag = 1;
    // The raised drainage flag replaces the closing 439 with 4027 and 4028.
    EXPECT_EQ(listOf(drained), (Codes{401, 409, 447, 4027, 4028}));
    drained.drainageFlag = 0;
    EXPECT_EQ(listOf(drained), (Codes{401, 409, 447, 439}));
    analysisSettings.geotechnicalMode = geotechnicalSlopeStability;
    EXPECT_EQ(listOf(makeSet(elementPlaneStrain, 1)), (Codes{401, 409, 447, 439, 461, 463, 497}));
    // Material 1 gains 461, 463 and 497 at its end in slope stability. Material 5 already holds
    // them, so they are not repeated; its list is the plane stress one above without 425.
    EXPECT_EQ(listOf(makeSet(elementPlaneStrain, 5)), (Codes{401, 409, 461, 445, 459, 449, 463, 497, 447, 439}));
    analysisSettings.geotechnical = 0;
    waterTable.waterTableDefined = 1;
    PropertySet wet = makeSet(elementPlaneStrain, 1);
    wet.drainageFlag = 1;
    EXPECT_EQ(listOf(wet), (Codes{401, 409, 447, 501, 503, 479}));
    analysisSettings.viscoPlastic = 1;
    // The water table is still defined, but this fresh set has drainageFlag 0, so 439 stays and
    // 510 and 512 follow it.
    EXPECT_EQ(listOf(makeSet(elementSolid, 1)), (Codes{401, 409, 447, 439, 510, 512}));
}

TEST_F(ParameterItemLists, InterfacesKeepTheirThicknessOnlyInPlaneStress) {
    setAnalysisKindParameters(1, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    analysisSettings.activeAnalysisKind = elementPlaneStrain;
    EXPECT_EQ(listOf(makeSet(elementSurfaceInterface, 1)), (Codes{465, 417, 443}));
    analysisSettings.activeAnalysisKind = elementPlaneStress;
    EXPECT_EQ(listOf(makeSet(elementSurfaceInterface, 1)), (Codes{465, 417, 443, 425}));
}

TEST_F(ParameterItemLists, DynamicAnalysesCloseEveryListWithTheDampingItems) {
    analysisSettings.dynamic = 1;
    // A cutoff has no items of its own here, so the damping pair is its whole list.
    EXPECT_EQ(listOf(makeSet(elementCutoff, 1)), (Codes{475, 477}));
    EXPECT_EQ(listOf(makeSet(elementTruss2d, 1)), (Codes{401, 427, 447, 439, 475, 477}));
}

TEST_F(ParameterItemLists, JointsAndEmbeddedFramesFollowTheModelDimension) {
    analysisSettings.analysisDimension = 2;
    EXPECT_EQ(listOf(makeSet(elementJoint, 1)).size(), 3u);
    EXPECT_EQ(listOf(makeSet(elementEmbeddedFrame, 2)), (Codes{451, 427, 429, 455, 457, 453, 439}));
    analysisSettings.analysisDimension = 3;
    EXPECT_EQ(listOf(makeSet(elementJoint, 1)).size(), 6u);
    EXPECT_EQ(listOf(makeSet(elementBeamInterface, 23)).size(), 18u);
}

TEST_F(ParameterItemLists, AnalysisTypeSetsTakeTheListOfTheCurrentAnalysis) {
    analysisSettings.activeAnalysisKind = elementPlaneSeepage;
    // The set's own type names no analysis; activeAnalysisKind selects the list.
    EXPECT_EQ(listOf(makeSet(elementAnalysisType, 1)), (Codes{489}));
    analysisSettings.consolidationSettlement = 1;
    EXPECT_EQ(listOf(makeSet(elementAnalysisType, 1)), (Codes{489, 505}));
    // Transient seepage stores water by the specific storage, listed last so that the
    // lists of older files keep their places.
    analysisSettings.transient = 1;
    EXPECT_EQ(listOf(makeSet(elementAnalysisType, 1)), (Codes{489, 505, 1757}));
    analysisSettings.consolidationSettlement = 0;
    // Transient is still on, so 1757 closes this list too, while 505 has gone with the settlement
    // setting.
    EXPECT_EQ(listOf(makeSet(elementPlaneSeepage, 1, 0)), (Codes{491, 493, 469, 1757}));
}

TEST_F(ParameterItemLists, ListsLongerThanTheValueListAreRecognised) {
    PropertySet set = makeSet(elementSolid, 5, 0);
    waterTable.waterTableDefined = 1;
    set.drainageFlag = 1;
    EXPECT_EQ(listOf(set).size(), 21u);
    EXPECT_FALSE(propertyItemListFits(&set));
    setPropertyValueCount(&set);
    // The stored count is capped at the room available, although the builder itself reports all 21
    // codes.
    EXPECT_EQ(set.itemCount, propertyValueListRoom);
    fillCurrentItemList(&set);
    EXPECT_EQ(currentItemList.count, propertyValueListRoom);
    // This set differs from the first in its drainage flag as well as its isotropy, since makeSet
    // starts from zero.
    PropertySet isotropic = makeSet(elementSolid, 5, 1);
    EXPECT_TRUE(propertyItemListFits(&isotropic));
}

TEST_F(ParameterItemLists, OtherVariantsHaveTheirOwnLists) {
    productVariant = variantPreAndPostProcessing;
    outsideSolverKind = outsidePlaneStress;
    EXPECT_EQ(listOf(makeSet(elementPlaneStrain, 21)), (Codes{401, 409, 1601, 461, 463, 497}));
    outsideSolverKind = outsideSolidStress;
    EXPECT_EQ(listOf(makeSet(elementSurfaceInterface, 1)), (Codes{1633, 1637, 1639, 1643}));
    EXPECT_EQ(listOf(makeSet(elementSolid, 1, 0)), (Codes{403, 405, 411, 413, 419, 1601, 497}));
    analysisSettings.dynamic = 1;
    // Dynamic analysis is on, yet 475 and 477 are not appended in this variant.
    EXPECT_EQ(listOf(makeSet(elementFrame3d, 1)), (Codes{401, 427, 417, 1601, 433, 431, 435}));
    productVariant = variantDistributor;
    EXPECT_EQ(listOf(makeSet(elementPlaneSeepage, 1, 0)), (Codes{491, 493, 1801, 1803, 1805, 469}));
    EXPECT_TRUE(listOf(makeSet(elementPlaneStress, 1)).empty());
    // The fixture's own lines do not set outsideSolverKind, so the test sets it before leaving.
    outsideSolverKind = outsidePlaneStress;
}

}  // namespace
