#include <gtest/gtest.h>

#include "attributes/property_kinds.h"
#include "attributes/property_set_records.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <vector>

namespace {

Element elementWith(PropertySet* set, PropertySet** stages = nullptr) {
    Element element{};
    element.propertySet = set;
    element.stagePropertySets = stages;
    return element;
}

PropertySet ofType(int16_t type) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    set.sectionShape = -1;
    return set;
}

class PropertyKinds : public testing::Test {
protected:
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        analysisSettings.staged = 0;
        stageCount = 0;
        currentStageIndex = -1;
        currentPropertySet = nullptr;
    }
    void TearDown() override {
        productVariant = variantStandard;
        stageCount = 0;
        analysisSettings.staged = 0;
    }
};

TEST_F(PropertyKinds, SetPredicatesAnswerByElementType) {
    typedef bool (*SetPredicate)(const PropertySet*);
    struct Case {
        const char* name;
        SetPredicate predicate;
        std::vector<int16_t> trueFor;
    };
    const Case cases[] = {
        {"area", isAreaElementPropertySet, {0, 1, 2, 3, 4, 10, 11, 13, 14}},
        {"volume", isVolumeElementPropertySet, {5, 12, 15}},
        {"curve", isCurveElementPropertySet, {6, 7, 8, 9, 17, 18, 19, 20, 21, 22, 27, 37}},
        {"truss or frame", isTrussOrFramePropertySet, {6, 7, 8, 9}},
        {"interface", isInterfacePropertySet, {16, 23, 25, 26, 35, 36}},
        {"slip bar", isSlipBarPropertySet, {17, 34}},
        {"embedded", isEmbeddedPropertySet, {18, 19}},
        {"cutoff", isCutoffPropertySet, {24, 28}},
        {"curve member", isCurveMemberPropertySet, {6, 7, 8, 9, 17, 18, 19, 20, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.predicate(nullptr));
        for (int16_t type = -1; type <= 52; ++type) {
            PropertySet set = ofType(type);
            bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), type) != c.trueFor.end();
            EXPECT_EQ(c.predicate(&set), expected) << type;
        }
    }
    EXPECT_FALSE(isAreaElementPropertySet(placeholderPropertySet));
}

TEST_F(PropertyKinds, GeotechnicalVariantKnowsOnlyThreeDimensionalMembers) {
    PropertySet truss2d = ofType(6), frame2d = ofType(8), truss3d = ofType(7), frame3d = ofType(9);
    Element frame = elementWith(&frame2d), frame3 = elementWith(&frame3d);
    EXPECT_TRUE(isTrussOrFramePropertySet(&truss2d));
    EXPECT_TRUE(isFrameProperty(&frame, 1));
    EXPECT_TRUE(isExcludedFromAnalysisType(18));
    EXPECT_FALSE(isExcludedFromAnalysisType(24));
    productVariant = variantGeotechnical;
    EXPECT_FALSE(isTrussOrFramePropertySet(&truss2d));
    EXPECT_FALSE(isTrussOrFramePropertySet(&frame2d));
    EXPECT_TRUE(isTrussOrFramePropertySet(&truss3d));
    EXPECT_FALSE(isFrameProperty(&frame, 1));
    EXPECT_TRUE(isFrameProperty(&frame3, 1));
    EXPECT_FALSE(isExcludedFromAnalysisType(18));
    EXPECT_TRUE(isExcludedFromAnalysisType(24));
}

TEST_F(PropertyKinds, LineElementModelsKnowNoSpecialElements) {
    PropertySet interface = ofType(16), truss = ofType(6), spring = ofType(27), cutoff = ofType(24);
    Element onInterface = elementWith(&interface), onTruss = elementWith(&truss), onSpring = elementWith(&spring),
            onCutoff = elementWith(&cutoff), bare = elementWith(nullptr);
    EXPECT_TRUE(isInterfaceProperty(&onInterface, 1));
    EXPECT_TRUE(isUnassignedProperty(&bare, 1));
    EXPECT_TRUE(isBarrierOrUnassignedProperty(&onCutoff, 1));
    setAnalysisKindParameters(8, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    EXPECT_FALSE(isInterfaceProperty(&onInterface, 1));
    EXPECT_FALSE(isCutoffProperty(&onCutoff, 1));
    EXPECT_FALSE(isUnassignedProperty(&bare, 1));
    EXPECT_FALSE(isBarrierOrUnassignedProperty(&onCutoff, 1));
    EXPECT_TRUE(isLineElementProperty(&onTruss, 1));
    EXPECT_TRUE(isSpringProperty(&onSpring, 1));
}

TEST_F(PropertyKinds, PlaceholderCountsAsUnassigned) {
    Element placeholder = elementWith(placeholderPropertySet);
    EXPECT_TRUE(isUnassignedProperty(&placeholder, 1));
    EXPECT_TRUE(isBarrierOrUnassignedProperty(&placeholder, 0));
    EXPECT_FALSE(isSpringProperty(&placeholder, 1));
}

TEST_F(PropertyKinds, StageFlagChoosesTheCurrentStageOrAnyStage) {
    PropertySet interface = ofType(16);
    PropertySet* stages[2] = {nullptr, &interface};
    Element element = elementWith(nullptr, stages);
    Stage first{}, second{};
    Stage* savedTable[2] = {stageTable[0], stageTable[1]};
    stageTable[0] = &first;
    stageTable[1] = &second;
    analysisSettings.staged = 1;
    stageCount = 2;
    currentStage = &second;
    EXPECT_TRUE(isInterfaceProperty(&element, 1));
    currentStage = &first;
    EXPECT_FALSE(isInterfaceProperty(&element, 1));
    EXPECT_TRUE(isInterfaceProperty(&element, 0));
    currentStage = nullptr;
    stageCount = 0;
    analysisSettings.staged = 0;
    stageTable[0] = savedTable[0];
    stageTable[1] = savedTable[1];
}

TEST_F(PropertyKinds, ConsolidationContinuumOnlyInTheConsolidationMode) {
    PropertySet planeStrain = ofType(1), planeStress = ofType(0);
    analysisSettings.geotechnical = 1;
    for (int16_t mode : {0, 1, 2, 3}) {
        analysisSettings.geotechnicalMode = mode;
        EXPECT_EQ(isConsolidationContinuumPropertySet(&planeStrain), mode == 2) << mode;
        EXPECT_FALSE(isConsolidationContinuumPropertySet(&planeStress));
    }
}

}  // namespace
