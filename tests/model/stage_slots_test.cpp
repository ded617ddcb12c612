/*
 * Checks that attributes given to model objects in one stage stay in that stage's slot. The
 * fixture builds a small staged, coupled model with pools of six sets, and a table of function
 * pointers puts a numbered tag into ten kinds of live attribute and reads it back. Changing stage
 * stores the live attributes in the slot of the stage being left and loads those of the stage
 * entered, so the tests assign tags, walk the stages and compare strings such as 1121. Further
 * tests cover slot ownership, the elements a stage's analysis takes and the second property field
 * of coupled models.
 */
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include "analysis/drivers/analysis_element_list.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "model/stage_slots.h"

#include <algorithm>
#include <string>

namespace {

// One object of every kind that carries a slot family: a node, a curve with one line
// element, a surface mesh with one element, a volume mesh with one element.
class StageSlots : public EmptyModel {
protected:
    Node* n = nullptr;
    Curve* curve = nullptr;
    SurfaceMesh* surface = nullptr;
    VolumeMesh* volume = nullptr;
    Element* plane = nullptr;
    Element* solid = nullptr;
    BoundarySet* boundary[6] = {};
    PropertySet* properties[6] = {};
    FieldConditionSet* fieldA[6] = {};
    FieldConditionSet* fieldC[6] = {};

    // The switches are set before a test makes its first stage. The water table takes part in the
    // slot exchange only while waterTableDefined is on, and the second property field is exercised
    // with coupled on.
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.staged = 1;
        analysisSettings.coupled = 1;
        waterTable.waterTableDefined = 1;
        waterTable.waterTableData.rainfallOn = 1;
        n = node(0, 0);
        curve = edgeCurve({n, node(1, 0)});
        plane = element({n, node(1, 0), node(0, 1)}, nullptr);
        surface = surfaceWith({plane});
        solid = element({node(0, 0, 1), node(1, 0, 1), node(0, 1, 1), node(0, 0, 2)}, nullptr, 3);
        volume = createVolumeMeshRecord();
        volume->elementCount = 1;
        volume->elements = allocateArray<Element*>(1);
        volume->elements[0] = solid;
        appendVolumeMesh(volume);
        for (int i = 0; i < 6; i++) {
            boundary[i] = addNewBoundarySet();
            properties[i] = propertySet(elementPlaneStrain);
            // The first argument chooses the table: sets made with 0 are assigned to fieldSetA
            // members below, sets made with 2 to fieldSetC members.
            fieldA[i] = appendFieldConditionSet(0, 1, i);
            fieldC[i] = appendFieldConditionSet(2, 1, i);
        }
    }
    // The live water table and rainfall outlast a test, so their definitions are cleared before
    // the base fixture takes the model down.
    void TearDown() override {
        clearWaterTableDefinition(liveWaterTable);
        clearRainfallDefinition(liveRainfall);
        waterTable.waterTableDefined = 0;
        analysisSettings.coupled = 0;
        EmptyModel::TearDown();
    }

    // Storing comes first, while currentStageIndex still names the stage being left:
    // applyStageActivation(0) writes the live attributes into that slot, and
    // applyStageActivation(1) loads the slot of the new index. In another order the live values
    // would land in the wrong stage. The index is not checked, so it has to be below stageCount.
    void goToStage(int16_t index) {
        applyStageActivation(0);
        stageTables.currentStageIndex = index;
        stageTables.currentStage = stageTables.stageTable[index];
        applyStageActivation(1);
    }
    // Each new stage follows the current one and becomes current itself, so the last one made is
    // current afterwards. A refused creation ends this loop, but a fatal assertion in a helper
    // does not end the calling test.
    void createStages(int count) {
        for (int i = 0; i < count; i++) ASSERT_TRUE(createStage());
    }
};

// A family: how a tag (0 none, 1..6 a set) is put into and read from its live attribute.
struct Family {
    const char* name;
    // Both functions take the base fixture, because Access, whose members they reach, is declared
    // further down.
    void (*assign)(StageSlots&, int tag);
    int (*read)(const StageSlots&);
};

// Gives the position of the set in the pool plus one, so pool[2] reads as 3. Null reads as 0,
// which needs a pool without null entries. A set from outside the pool reads as -1 and cannot pass
// for a valid tag.
template <typename T>
int tagOf(T* const* pool, const T* set) {
    for (int i = 0; i < 6; i++)
        if (pool[i] == set) return i + 1;
    return set ? -1 : 0;
}
// The inverse of tagOf: 0 gives null and 3 gives pool[2]. The tag is not range-checked, and the
// pools hold six sets.
template <typename T>
T* setOf(T* const* pool, int tag) {
    return tag ? pool[tag - 1] : nullptr;
}

// The table lives in a class derived from the fixture, since the protected members can be reached
// here only through an Access reference. The casts from StageSlots are valid because the tests run
// on StageSlotFamilies objects, which derive from Access.
struct Access : StageSlots {
    static const std::vector<Family>& families() {
        // The order of the rows matters, as one test indexes them: row 8 is the water table and
        // row 9 the rainfall. The lambdas capture nothing, which lets them convert to the plain
        // function pointers of Family.
        static const std::vector<Family> table = {
            {"node boundary", [](StageSlots& f, int t) { static_cast<Access&>(f).n->boundarySet = setOf(static_cast<Access&>(f).boundary, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.boundary, a.n->boundarySet); }},
            {"curve boundary", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.curve->boundarySet = setOf(a.boundary, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.boundary, a.curve->boundarySet); }},
            {"surface boundary", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.surface->boundarySet = setOf(a.boundary, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.boundary, a.surface->boundarySet); }},
            {"element property", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.plane->propertySet = setOf(a.properties, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.properties, a.plane->propertySet); }},
            {"second-field property", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.solid->secondFieldPropertySet = setOf(a.properties, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.properties, a.solid->secondFieldPropertySet); }},
            {"first field table, volume", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.volume->fieldSetA = setOf(a.fieldA, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.fieldA, a.volume->fieldSetA); }},
            {"first field table, line element", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.curve->lineElements[0]->fieldSetA = setOf(a.fieldA, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.fieldA, a.curve->lineElements[0]->fieldSetA); }},
            {"third field table, node", [](StageSlots& f, int t) { auto& a = static_cast<Access&>(f); a.n->fieldSetC = setOf(a.fieldC, t); },
             [](const StageSlots& f) { auto& a = static_cast<const Access&>(f); return tagOf(a.fieldC, a.n->fieldSetC); }},
            {"water table", [](StageSlots&, int t) {
                 // The previous definition is cleared before a new array takes its place. The
                 // reader looks at the array and not at level, so an exchange that carried only
                 // the plain fields would be noticed.
                 clearWaterTableDefinition(liveWaterTable);
                 liveWaterTable.level = t;
                 liveWaterTable.realCount = 1;
                 liveWaterTable.reals = allocateArray<double>(1);
                 liveWaterTable.reals[0] = t;
             },
             [](const StageSlots&) { return liveWaterTable.reals ? (int)liveWaterTable.reals[0] : 0; }},
            {"rainfall", [](StageSlots&, int t) {
                 // The tag is read from the second number of a single pair, so the array itself
                 // has to travel with the stage. A definition without pairs reads as 0.
                 clearRainfallDefinition(liveRainfall);
                 liveRainfall.values[0] = t;
                 liveRainfall.pairCount = 1;
                 liveRainfall.pairs = static_cast<double(*)[2]>(allocateZeroedBlock(1, sizeof(double[2])));
                 liveRainfall.pairs[0][1] = t;
             },
             [](const StageSlots&) { return liveRainfall.pairs ? (int)liveRainfall.pairs[0][1] : 0; }},
        };
        return table;
    }
    void assignAll(int tag) {
        for (const Family& f : families()) f.assign(*this, tag);
    }
    // The tag every family reads in each live stage, one text per family.
    std::string tagsByStage(const Family& family) {
        std::string text;
        // The walk changes the current stage, so the index is kept and visited again at the end.
        // The first goToStage also stores whatever is live, so a tag assigned just before the call
        // counts. Tags are single digits, which makes the character at position s the tag of stage
        // s.
        int16_t kept = stageTables.currentStageIndex;
        for (int16_t s = 0; s < stageTables.stageCount; s++) {
            goToStage(s);
            text += std::to_string(family.read(*this));
        }
        goToStage(kept);
        return text;
    }
};

class StageSlotFamilies : public Access {};

TEST_F(StageSlotFamilies, AnAssignmentInTheThirdStageStaysInItsSlot) {
    assignAll(1);
    createStages(4);
    goToStage(2);
    assignAll(2);
    // The tag 2 is still only live here; the first step of the walk stores it in slot 2, giving 1,
    // 1, 2, 1.
    for (const Family& f : families()) EXPECT_EQ(tagsByStage(f), "1121") << f.name;
    goToStage(1);
    for (const Family& f : families()) EXPECT_EQ(f.read(*this), 1) << f.name;
}

TEST_F(StageSlotFamilies, ANewStageStartsAsACopyOfTheStageItFollows) {
    assignAll(1);
    createStages(4);
    goToStage(2);
    assignAll(3);
    applyStageActivation(0);   // as the assignment tools keep the current slot
    ASSERT_TRUE(createStage());
    // The copy goes in behind index 2 and not at the end, so the old fourth stage moves to index 4
    // and the tags 1131 become 11331.
    ASSERT_EQ(stageTables.currentStageIndex, 3);
    for (const Family& f : families()) EXPECT_EQ(tagsByStage(f), "11331") << f.name;
}

TEST_F(StageSlotFamilies, DeletingTheSecondOfFourAndUndoingGivesBackEveryFamily) {
    assignAll(1);
    createStages(4);
    // Stage s gets tag s + 1, so the strings below tell which stage a slot came from. After the
    // loop the last tag is only live until goToStage(1) stores it.
    for (int16_t s = 0; s < 4; s++) {
        goToStage(s);
        assignAll(s + 1);
    }
    goToStage(1);
    deleteCurrentStage();
    ASSERT_EQ(stageTables.stageCount, 3);
    for (const Family& f : families()) EXPECT_EQ(tagsByStage(f), "134") << f.name;
    restoreStageOrder();
    ASSERT_EQ(stageTables.stageCount, 4);
    for (const Family& f : families()) EXPECT_EQ(tagsByStage(f), "1234") << f.name;
}

TEST_F(StageSlotFamilies, TheWaterTableFamilyRestsWhileItsSwitchIsOff) {
    waterTable.waterTableDefined = 0;
    assignAll(1);
    createStages(3);
    goToStage(1);
    assignAll(2);
    goToStage(0);
    // In stage 1 both definitions got tag 2. Going back to stage 0 returns the rainfall to 1, but
    // leaves the water table at 2.
    EXPECT_EQ(families()[8].read(*this), 2);   // the live definition was never swapped
    EXPECT_EQ(families()[9].read(*this), 1);
}

TEST_F(StageSlotFamilies, SlotsOwnTheirCopiesOfTheDefinitions) {
    assignAll(1);
    createStages(2);
    ASSERT_EQ(waterTable.waterTableData.waterTableCount, 2);
    // Distinct array pointers show that a slot shares its array neither with the live definition
    // nor with the other slot, so clearing one cannot leave another dangling.
    EXPECT_NE(waterTable.waterTableData.waterTables[0].reals, liveWaterTable.reals);
    EXPECT_NE(waterTable.waterTableData.waterTables[0].reals, waterTable.waterTableData.waterTables[1].reals);
    EXPECT_NE(waterTable.waterTableData.rainfalls[1].pairs, liveRainfall.pairs);
    clearStageTable();
    EXPECT_EQ(waterTable.waterTableData.waterTables, nullptr);
    EXPECT_EQ(waterTable.waterTableData.waterTableCount, 0);
}

TEST_F(StageSlotFamilies, AnElementEmptyInAStageIsMissingFromThatStagesAnalysis) {
    plane->propertySet = properties[0];
    solid->propertySet = properties[1];
    createStages(3);
    goToStage(1);
    plane->propertySet = nullptr;
    // The stages are collected below without being visited, so the emptied property has to reach
    // the slot of stage 1 first.
    applyStageActivation(0);
    for (int16_t s = 0; s < 3; s++) {
        collectStageAnalysisElements(s);
        Element** first = stageTables.stageTable[s]->analysisElements;
        Element** last = first + stageTables.stageTable[s]->analysisElementCount;
        // The solid keeps its property in the three stages and serves as the control; the plane
        // element may be missing at stage 1 only.
        EXPECT_EQ(std::find(first, last, plane) != last, s != 1) << "stage " << s;
        EXPECT_NE(std::find(first, last, solid), last) << "stage " << s;
    }
    EXPECT_EQ(plane->propertySet, nullptr);   // the live sets of the current stage stay
}

TEST_F(StageSlotFamilies, LineElementsOfCurvesOutsideAStageLoseThatStagesProperties) {
    Element* line = curve->lineElements[0];
    line->propertySet = properties[0];
    createStages(3);
    // The second stage leaves the curve out.
    Stage* second = stageTables.stageTable[1];
    // Only the count is cut. An empty list is enough to put the curve outside this stage.
    second->curveCount = 0;
    for (int16_t s = 0; s < 3; s++) {
        ASSERT_NE(line->stagePropertySets, nullptr);
        // The second field is written straight into the slots, so that both fields have something
        // to lose at stage 1.
        line->stageSecondFieldPropertySets[s] = properties[2];
    }
    clearLineElementPropertiesOutsideStage();
    for (int16_t s = 0; s < 3; s++) {
        EXPECT_EQ(line->stagePropertySets[s], s == 1 ? nullptr : properties[0]) << s;
        EXPECT_EQ(line->stageSecondFieldPropertySets[s], s == 1 ? nullptr : properties[2]) << s;
    }
}

TEST_F(StageSlotFamilies, CoupledPassesExchangeTheTwoPropertyFields) {
    allocateElementPropertySlots();
    EXPECT_EQ(plane->stageSecondFieldPropertySets, nullptr);   // no stages yet
    plane->propertySet = properties[0];
    createStages(2);
    allocateElementPropertySlots();
    ASSERT_NE(plane->stageSecondFieldPropertySets, nullptr);
    EXPECT_EQ(plane->stageSecondFieldPropertySets[0], nullptr);
    EXPECT_EQ(plane->stageSecondFieldPropertySets[1], nullptr);
    // The swap exchanges the two arrays as wholes and leaves their contents alone. The old
    // pointers are kept to show it: first[1] still holds properties[0], but is now reached through
    // the second field.
    PropertySet** first = plane->stagePropertySets;
    PropertySet** second = plane->stageSecondFieldPropertySets;
    swapElementPropertyFields();
    EXPECT_EQ(plane->stagePropertySets, second);
    EXPECT_EQ(plane->stageSecondFieldPropertySets, first);
    EXPECT_EQ(first[1], properties[0]);
}

}  // namespace
