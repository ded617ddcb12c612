#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "tests/attributes/attribute_model.h"

namespace {

// Three stages; one element assigned in stages 1 and 2 only, one unstaged element.
class PropertySetQueries : public AttributeModel {
protected:
    void SetUp() override {
        AttributeModel::SetUp();
        makeStages(3);
        first = createPropertySet(1, 1);
        second = createPropertySet(1, 1);
        own = createPropertySet(1, 1);
        staged = element({node(0, 0), node(1, 0), node(0, 1)}, own);
        staged->stagePropertySets[0] = first;
        staged->stagePropertySets[1] = second;
        staged->stagePropertySets[2] = nullptr;
        unstaged = element({node(2, 0), node(3, 0), node(2, 1)}, own);
        freeBlock(unstaged->stagePropertySets);
        unstaged->stagePropertySets = nullptr;
        surfaceWith({staged, unstaged});
    }
    void selectStage(int16_t index) {
        stageTables.currentStage = index < 0 ? nullptr : stageTables.stageTable[index];
        stageTables.currentStageIndex = index;
    }
    PropertySet *first = nullptr, *second = nullptr, *own = nullptr;
    Element *staged = nullptr, *unstaged = nullptr;
};

TEST_F(PropertySetQueries, EveryObjectsSetByStage) {
    struct Case {
        int16_t stage;   // -1 none current
        PropertySet* selected;
        PropertySet* inCurrentStage;
        PropertySet* ofObject;
        PropertySet* previous;
    };
    PropertySet* none = nullptr;
    const Case cases[] = {
        {0, none, first, second, none},
        {1, none, second, second, first},
        {2, none, none, second, second},      // not assigned in the third stage
        {2, first, none, first, second},      // the selected set wins when a stage holds it
        {-1, none, second, second, none},     // no current stage: the latest stage's set
        {-1, first, first, first, none},
        {-1, own, second, second, none},      // the own link is not among the stages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        selectStage(c.stage);
        currentPropertySet = c.selected;
        EXPECT_EQ(getPropertySetInCurrentStage(staged), c.inCurrentStage);
        EXPECT_EQ(getPropertySetOfObject(staged), c.ofObject);
        EXPECT_EQ(getFirstStagePropertySet(staged), first);
        EXPECT_EQ(getPropertySetInPreviousStage(staged), c.previous);
        // Without a per-stage array the element's own set answers (none for the previous stage).
        EXPECT_EQ(getPropertySetInCurrentStage(unstaged), own);
        EXPECT_EQ(getPropertySetOfObject(unstaged), own);
        EXPECT_EQ(getFirstStagePropertySet(unstaged), own);
        EXPECT_EQ(getPropertySetInPreviousStage(unstaged), nullptr);
    }
}

TEST_F(PropertySetQueries, EmptyStagesAndUnknownStages) {
    for (int i = 0; i < 3; ++i) staged->stagePropertySets[i] = nullptr;
    selectStage(-1);
    EXPECT_EQ(getPropertySetInCurrentStage(staged), nullptr);   // not the own link
    EXPECT_EQ(getPropertySetOfObject(staged), nullptr);
    EXPECT_EQ(getFirstStagePropertySet(staged), own);
    Stage outside{};
    stageTables.currentStage = &outside;   // a stage the table does not hold
    EXPECT_EQ(getPropertySetInCurrentStage(staged), own);
    analysisSettings.staged = 0;   // the switch off: every element is unstaged
    selectStage(1);
    staged->stagePropertySets[0] = first;
    EXPECT_EQ(getPropertySetInCurrentStage(staged), own);
    EXPECT_EQ(getFirstStagePropertySet(staged), own);
    EXPECT_EQ(getPropertySetInPreviousStage(staged), nullptr);
    EXPECT_EQ(getPropertySetInCurrentStage(nullptr), nullptr);
    EXPECT_EQ(getPropertySetOfObject(nullptr), nullptr);
}

TEST_F(PropertySetQueries, SecondFieldSetsFollowTheSameRules) {
    PropertySet* heat = createSecondFieldPropertySet(10, 1);
    staged->secondFieldPropertySet = heat;
    EXPECT_EQ(getSecondFieldPropertySetInCurrentStage(staged), heat);   // no per-stage array yet
    staged->stageSecondFieldPropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
    staged->stageSecondFieldPropertySets[1] = heat;
    selectStage(0);
    EXPECT_EQ(getSecondFieldPropertySetInCurrentStage(staged), nullptr);
    selectStage(1);
    EXPECT_EQ(getSecondFieldPropertySetInCurrentStage(staged), heat);
}

TEST_F(PropertySetQueries, SwappingTheFieldsTwiceRestoresTheModel) {
    PropertySet* heat = createSecondFieldPropertySet(10, 1);
    staged->secondFieldPropertySet = heat;
    PropertySet** stageArray = staged->stagePropertySets;
    PropertySet** firstTable = attributeSetTables.propertySetTable;
    int32_t firstCapacity = attributeSetTables.propertySetCapacity;
    swapFieldPropertyTables();
    EXPECT_EQ(staged->propertySet, heat);
    EXPECT_EQ(staged->secondFieldPropertySet, own);
    EXPECT_EQ(staged->stagePropertySets, nullptr);
    EXPECT_EQ(staged->stageSecondFieldPropertySets, stageArray);
    EXPECT_EQ(attributeSetTables.propertySetCount, 1);
    EXPECT_EQ(attributeSetTables.secondFieldPropertySetCount, 3);
    EXPECT_EQ(attributeSetTables.propertySetTable[0], heat);
    swapFieldPropertyTables();
    EXPECT_EQ(staged->propertySet, own);
    EXPECT_EQ(staged->stagePropertySets, stageArray);
    EXPECT_EQ(attributeSetTables.propertySetTable, firstTable);
    EXPECT_EQ(attributeSetTables.propertySetCapacity, firstCapacity);
    EXPECT_EQ(attributeSetTables.propertySetCount, 3);
}

class PropertySetEquivalence : public AttributeModel {};

TEST_F(PropertySetEquivalence, ValuesMatchWithinOneFemtoUnit) {
    PropertySet* a = createPropertySet(1, 1);
    PropertySet* b = createPropertySet(1, 1);
    a->parameters.modulusX[0] = b->parameters.modulusX[0] = 1.0;
    b->parameters.modulusX[0] += 1e-16;
    EXPECT_TRUE(arePropertySetsEquivalent(a, b));
    b->parameters.modulusX[0] = 1.0 + 2e-15;
    EXPECT_FALSE(arePropertySetsEquivalent(a, b));
    b->parameters.modulusX[0] = 1.0;
    // The second values count once a set has them.
    a->dryValuesPresent = b->dryValuesPresent = 1;
    b->parameters.modulusX[1] = 3.0;
    EXPECT_FALSE(arePropertySetsEquivalent(a, b));
    a->parameters.modulusX[1] = 3.0;
    EXPECT_TRUE(arePropertySetsEquivalent(a, b));
    b->sectionValues[5] = 1e-14;
    EXPECT_FALSE(arePropertySetsEquivalent(a, b));
    b->sectionValues[5] = 0.0;
    b->materialModel = 3;
    EXPECT_FALSE(arePropertySetsEquivalent(a, b));
}

// A slip bar and its line-element set link each other: the comparison follows the link
// once and ends.
TEST_F(PropertySetEquivalence, AnnexedSetsLinkedBothWaysAreComparedOnce) {
    PropertySet* slipA = createPropertySet(17, 1);
    PropertySet* lineA = createPropertySet(6, 1);
    PropertySet* slipB = createPropertySet(17, 1);
    PropertySet* lineB = createPropertySet(6, 1);
    slipA->annexedSet = lineA, lineA->annexedSet = slipA;
    slipB->annexedSet = lineB, lineB->annexedSet = slipB;
    EXPECT_TRUE(arePropertySetsEquivalent(slipA, slipB));
    lineB->parameters.modulusX[0] *= 2;
    EXPECT_FALSE(arePropertySetsEquivalent(slipA, slipB));
    slipB->annexedSet = nullptr;
    EXPECT_FALSE(arePropertySetsEquivalent(slipA, slipB));
}

}  // namespace
