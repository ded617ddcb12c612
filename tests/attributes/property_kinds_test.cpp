/*
 * Checks the predicates that sort property sets and elements into kinds. Some take a property set
 * and judge its element type; others take an element and a stage flag, find the element's set
 * first and then judge that. The answers also depend on global state, namely the product variant,
 * the analysis settings and the stage table, which SetUp brings to a known start for each test.
 * Sets and elements are local records, so no model has to be built.
 */
#include <gtest/gtest.h>

#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

#include <algorithm>
#include <vector>

namespace {

// The element only borrows both pointers, so the set and the stage array must outlive it. All
// other fields are zero.
Element elementWith(PropertySet* set, PropertySet** stages = nullptr) {
    Element element{};
    element.propertySet = set;
    element.stagePropertySets = stages;
    return element;
}

// Fills in just what a plain set needs: material 1 and section shape -1, the values a new set
// without a section also has.
PropertySet ofType(int16_t type) {
    PropertySet set{};
    set.elementType = type;
    set.materialModel = 1;
    set.sectionShape = -1;
    return set;
}

class PropertyKinds : public testing::Test {
protected:
    // The stage fields are set after the project defaults, so each test starts unstaged whatever
    // the defaults contain.
    void SetUp() override {
        productVariant = variantStandard;
        setStructuralProjectDefaults();
        analysisSettings.staged = 0;
        stageTables.stageCount = 0;
        stageTables.currentStageIndex = -1;
        currentPropertySet = nullptr;
    }
    // The globals outlive the test. Without this, a test that ends in the geotechnical variant
    // would change the answers in later suites.
    void TearDown() override {
        productVariant = variantStandard;
        stageTables.stageCount = 0;
        analysisSettings.staged = 0;
    }
};

TEST_F(PropertyKinds, SetPredicatesAnswerByElementType) {
    typedef bool (*SetPredicate)(const PropertySet*);
    struct Case {
        const char* name;
        SetPredicate predicate;
        // The complete list: for each type that is not in it the predicate must answer false.
        std::vector<int16_t> trueFor;
    };
    // The kinds overlap without containing each other. A slip frame is a curve member but not a
    // curve element, while a spring is a curve element but not a curve member.
    const Case cases[] = {
        {"area",
         isAreaElementPropertySet,
         {elementPlaneStress, elementPlaneStrain, elementAxisymmetric, elementPlate, elementShell, elementPlaneHeat,
          elementAxisymmetricHeat, elementPlaneSeepage, elementAxisymmetricSeepage}},
        {"volume", isVolumeElementPropertySet, {elementSolid, elementVolumeHeat, elementVolumeSeepage}},
        {"curve",
         isCurveElementPropertySet,
         {elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d, elementSlipBar, elementEmbeddedBar,
          elementEmbeddedFrame, elementAnchor, elementLineHeat, elementAxisymmetricShell, elementSpring,
          elementHertzSpring}},
        {"truss or frame", isTrussOrFramePropertySet, {elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d}},
        {"interface",
         isInterfacePropertySet,
         {elementSurfaceInterface, elementVolumeInterface, elementLineInterface, elementSurfaceInterface3d,
          elementJoint, elementBeamInterface}},
        {"slip bar", isSlipBarPropertySet, {elementSlipBar, elementSlipFrame}},
        {"embedded", isEmbeddedPropertySet, {elementEmbeddedBar, elementEmbeddedFrame}},
        {"cutoff", isCutoffPropertySet, {elementCutoff, elementCutoff3d}},
        {"curve member",
         isCurveMemberPropertySet,
         {elementTruss2d, elementTruss3d, elementFrame2d, elementFrame3d, elementSlipBar, elementEmbeddedBar,
          elementEmbeddedFrame, elementAnchor, elementSlipFrame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.predicate(nullptr));
        // Runs through the whole range of codes, so a type accepted by mistake fails as well as
        // one left out. A type code added beyond elementVolumeFluid needs a higher bound here.
        for (int16_t type = elementNone; type <= elementVolumeFluid; ++type) {
            PropertySet set = ofType(type);
            bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), type) != c.trueFor.end();
            EXPECT_EQ(c.predicate(&set), expected) << type;
        }
    }
    EXPECT_FALSE(isAreaElementPropertySet(placeholderPropertySet));
}

TEST_F(PropertyKinds, GeotechnicalVariantKnowsOnlyThreeDimensionalMembers) {
    PropertySet truss2d = ofType(elementTruss2d), frame2d = ofType(elementFrame2d), truss3d = ofType(elementTruss3d),
                frame3d = ofType(elementFrame3d);
    Element frame = elementWith(&frame2d), frame3 = elementWith(&frame3d);
    EXPECT_TRUE(isTrussOrFramePropertySet(&truss2d));
    EXPECT_TRUE(isFrameProperty(&frame, 1));
    // The variant turns both answers round: 18 is excluded in the standard variant and allowed in
    // the geotechnical one, 24 the other way about.
    EXPECT_TRUE(isExcludedFromAnalysisType(18));
    EXPECT_FALSE(isExcludedFromAnalysisType(24));
    // The records stay as they are. The predicates read the variant at each call, so the same set
    // and element now get other answers.
    productVariant = variantGeotechnical;
    EXPECT_FALSE(isTrussOrFramePropertySet(&truss2d));
    EXPECT_FALSE(isTrussOrFramePropertySet(&frame2d));
    EXPECT_TRUE(isTrussOrFramePropertySet(&truss3d));
    EXPECT_FALSE(isFrameProperty(&frame, 1));
    EXPECT_TRUE(isFrameProperty(&frame3, 1));
    EXPECT_FALSE(isExcludedFromAnalysisType(18));
    EXPECT_TRUE(isExcludedFromAnalysisType(24));
}

// The edition's members read back from a plane model as plane ones still have imported
// records; in other editions the members are the trusses and frames of both dimensions.
TEST_F(PropertyKinds, ImportedMembersAreTheTrussesAndFramesOfBothDimensions) {
    struct Case {
        int16_t type;
        bool member;
    };
    const Case cases[] = {{elementTruss2d, true}, {elementFrame2d, true}, {elementTruss3d, true},
                          {elementFrame3d, true}, {elementPlaneStrain, false}, {elementEmbeddedBar, false},
                          {elementBeamInterface, false}};
    for (ProductVariant variant : {variantStandard, variantGeotechnical}) {
        productVariant = variant;
        for (const Case& c : cases) {
            PropertySet set = ofType(c.type);
            EXPECT_EQ(isImportedMemberPropertySet(&set), c.member) << variant << ", " << c.type;
        }
        EXPECT_FALSE(isImportedMemberPropertySet(nullptr));
    }
    // A plane member maps to its counterpart in space, and a type that is no plane member comes
    // back unchanged. The loop has left the geotechnical variant on, so these calls run under it.
    EXPECT_EQ(spaceMemberTypeOf(elementTruss2d), elementTruss3d);
    EXPECT_EQ(spaceMemberTypeOf(elementFrame2d), elementFrame3d);
    EXPECT_EQ(spaceMemberTypeOf(elementShell), elementShell);
}

TEST_F(PropertyKinds, LineElementModelsKnowNoSpecialElements) {
    PropertySet interface = ofType(elementSurfaceInterface), truss = ofType(elementTruss2d),
                spring = ofType(elementSpring), cutoff = ofType(elementCutoff);
    Element onInterface = elementWith(&interface), onTruss = elementWith(&truss), onSpring = elementWith(&spring),
            onCutoff = elementWith(&cutoff), bare = elementWith(nullptr);
    EXPECT_TRUE(isInterfaceProperty(&onInterface, 1));
    EXPECT_TRUE(isUnassignedProperty(&bare, 1));
    EXPECT_TRUE(isBarrierOrUnassignedProperty(&onCutoff, 1));
    // Kind 8 is the 2-D frame analysis; the call writes its family and model class through the two
    // pointers. The same elements are then asked again, so only the settings can account for the
    // new answers.
    setAnalysisKindParameters(8, &analysisSettings.analysisFamily, &analysisSettings.modelClass);
    EXPECT_FALSE(isInterfaceProperty(&onInterface, 1));
    EXPECT_FALSE(isCutoffProperty(&onCutoff, 1));
    // Even an element without any set no longer counts as unassigned here.
    EXPECT_FALSE(isUnassignedProperty(&bare, 1));
    EXPECT_FALSE(isBarrierOrUnassignedProperty(&onCutoff, 1));
    EXPECT_TRUE(isLineElementProperty(&onTruss, 1));
    EXPECT_TRUE(isSpringProperty(&onSpring, 1));
}

TEST_F(PropertyKinds, PlaceholderCountsAsUnassigned) {
    // The placeholder is a pointer of its own, not null, yet an element that holds it counts as
    // having no set, with either value of the stage flag.
    Element placeholder = elementWith(placeholderPropertySet);
    EXPECT_TRUE(isUnassignedProperty(&placeholder, 1));
    EXPECT_TRUE(isBarrierOrUnassignedProperty(&placeholder, 0));
    EXPECT_FALSE(isSpringProperty(&placeholder, 1));
}

TEST_F(PropertyKinds, StageFlagChoosesTheCurrentStageOrAnyStage) {
    PropertySet interface = ofType(elementSurfaceInterface);
    // One entry per stage: nothing in the first, the interface in the second. The element's own
    // set is null, so a true answer can only come from this array.
    PropertySet* stages[2] = {nullptr, &interface};
    Element element = elementWith(nullptr, stages);
    Stage first{}, second{};
    // The stage table is global and SetUp does not restore its entries, so the test keeps them and
    // puts them back itself.
    Stage* savedTable[2] = {stageTables.stageTable[0], stageTables.stageTable[1]};
    stageTables.stageTable[0] = &first;
    stageTables.stageTable[1] = &second;
    analysisSettings.staged = 1;
    stageTables.stageCount = 2;
    // Flag 1 looks at the current stage: the second finds the interface, the first finds null.
    // Flag 0 looks through both stages and finds the interface whichever is current. The index
    // stays at -1 from SetUp, so the stage is chosen by this pointer alone.
    stageTables.currentStage = &second;
    EXPECT_TRUE(isInterfaceProperty(&element, 1));
    stageTables.currentStage = &first;
    EXPECT_FALSE(isInterfaceProperty(&element, 1));
    EXPECT_TRUE(isInterfaceProperty(&element, 0));
    // The table must let go of the two local stages before they go out of scope. The checks above
    // are EXPECT and not ASSERT, since a failing ASSERT would return early and skip this.
    stageTables.currentStage = nullptr;
    stageTables.stageCount = 0;
    analysisSettings.staged = 0;
    stageTables.stageTable[0] = savedTable[0];
    stageTables.stageTable[1] = savedTable[1];
}

TEST_F(PropertyKinds, ConsolidationContinuumOnlyInTheConsolidationMode) {
    PropertySet planeStrain = ofType(elementPlaneStrain), planeStress = ofType(elementPlaneStress);
    analysisSettings.geotechnical = 1;
    // Only the mode changes from pass to pass. Plane strain qualifies just when it is the
    // consolidation mode; plane stress does not qualify in any of the four.
    for (int16_t mode : {0, 1, 2, 3}) {
        analysisSettings.geotechnicalMode = mode;
        EXPECT_EQ(isConsolidationContinuumPropertySet(&planeStrain), mode == geotechnicalConsolidation) << mode;
        EXPECT_FALSE(isConsolidationContinuumPropertySet(&planeStress));
    }
}

}  // namespace
