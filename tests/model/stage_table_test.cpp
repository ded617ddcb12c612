/*
 * Tests the stage table itself: creating, deleting, undoing, naming and clearing stages, with one
 * element whose property set tells which stage a slot belongs to. A new stage goes in behind the
 * current one and copies it, and later stages move up together with their slots. A deleted stage
 * is parked in the table entry just behind the live ones, where an undo can fetch it until the
 * next creation or deletion frees it. Tests that need known slots store property set i in stage i,
 * then move about by storing, switching and loading.
 */
#include "model/element_type_codes.h"
#include "tests/model/model_fixture.h"

#include "model/stage_slots.h"
#include "session/tool_state.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <string>

namespace {

// A staged model with two curves, one surface mesh holding one element, and a volume.
class StageTable : public EmptyModel {
protected:
    Curve* curves[2] = {};
    SurfaceMesh* surface = nullptr;
    VolumeMesh* volume = nullptr;
    Element* element = nullptr;
    PropertySet* sets[6] = {};

    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.staged = 1;
        for (Curve*& c : curves) {
            c = createCurveRecord();
            appendCurve(c);
        }
        // The member named element hides the base class function of the same name, so the call has
        // to be qualified.
        element = EmptyModel::element({node(0, 0), node(1, 0), node(0, 1)}, nullptr);
        surface = surfaceWith({element});
        volume = createVolumeMeshRecord();
        appendVolumeMesh(volume);
        for (int i = 0; i < 6; i++) sets[i] = propertySet(elementPlaneStrain);
    }

    // Creates n stages; stage i gets property set i on the element.
    void createStages(int n) {
        // n may be at most 6, the number of property sets. The set is assigned after createStage
        // has made the new stage current and is stored at once, so stage i ends up with sets[i] in
        // its own slot.
        for (int i = 0; i < n; i++) {
            ASSERT_TRUE(createStage());
            element->propertySet = sets[i];
            applyStageActivation(0);
        }
    }
    // Makes stage index current the way the stage window does.
    void goToStage(int16_t index) {
        // The live attributes are stored while the index still names the stage being left. The
        // index and the stage pointer then have to change together, before the new slot is loaded.
        applyStageActivation(0);
        stageTables.currentStageIndex = index;
        stageTables.currentStage = stageTables.stageTable[index];
        applyStageActivation(1);
    }
    // Each name is followed by a space, so the expected texts end in one too.
    std::string names() {
        std::string text;
        for (int i = 0; i < stageTables.stageCount; i++) text += std::string(stageTables.stageTable[i]->name) + " ";
        return text;
    }
};

TEST_F(StageTable, FirstStageHoldsEveryObjectWithTheFirstStageDefaults) {
    // The switch is on during the first creation only, and the stage records it as
    // assumedInSituStress.
    inSituStress.inSituStressDefined = 1;
    ASSERT_TRUE(createStage());
    inSituStress.inSituStressDefined = 0;
    ASSERT_EQ(stageTables.stageCount, 1);
    EXPECT_EQ(stageTables.currentStageIndex, 0);
    Stage* s = stageTables.stageTable[0];
    EXPECT_EQ(stageTables.currentStage, s);
    EXPECT_STREQ(s->name, "Sq1");
    EXPECT_EQ(s->createdFlag, 1);
    EXPECT_EQ(s->clearDisplacements, 1);
    EXPECT_EQ(s->assumedInSituStress, 1);
    EXPECT_EQ(s->stepwiseRelaxation, 1);
    ASSERT_EQ(s->curveCount, 2);
    EXPECT_EQ(s->curves[0], curves[0]);
    EXPECT_EQ(s->curves[1], curves[1]);
    ASSERT_EQ(s->surfaceMeshCount, 1);
    EXPECT_EQ(s->surfaceMeshes[0], surface);
    ASSERT_EQ(s->volumeMeshCount, 1);
    EXPECT_EQ(s->volumeMeshes[0], volume);
    EXPECT_EQ(s->applyByStage, 1);
    ASSERT_EQ(s->relaxationRowCount, 3);
    // The first column is the time. The other two each add up to 1: 0.4 + 0.3 + 0.3 and 1.0 + 0 +
    // 0.
    const double rows[3][3] = {{0, 0.4, 1.0}, {10, 0.3, 0}, {20, 0.3, 0}};
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(s->relaxationRows[i][k], rows[i][k]);
    EXPECT_EQ(s->stepCount, 0);
    EXPECT_EQ(s->incrementRatios, nullptr);

    ASSERT_TRUE(createStage());
    Stage* second = stageTables.stageTable[1];
    EXPECT_EQ(second->clearDisplacements, 0);
    EXPECT_EQ(second->assumedInSituStress, 0);
    // Serial numbers count from 0, unlike the names, so the second stage has serial 1.
    EXPECT_EQ(second->serialNumber, 1);
    EXPECT_EQ(second->curveCount, 2);
    EXPECT_NE(second->curves, s->curves);   // its own copy
}

TEST_F(StageTable, SolidModelAndGeotechnicalDefaults) {
    analysisSettings.structuralKind = elementSolid;
    // The changed kind is resolved before the stage is made, because the defaults are chosen at
    // creation.
    resolveAnalysisKind();
    productVariant = variantGeotechnical;
    ASSERT_TRUE(createStage());
    Stage* s = stageTables.stageTable[0];
    EXPECT_STREQ(s->name, "Sq0");   // geotechnical stages are numbered from 0
    EXPECT_EQ(s->stepwiseRelaxation, 0);
    ASSERT_EQ(s->relaxationRowCount, 1);
    EXPECT_DOUBLE_EQ(s->relaxationRows[0][1], 1.0);
    EXPECT_DOUBLE_EQ(s->relaxationRows[0][2], 1.0);
    ASSERT_EQ(s->stepCount, 10);
    for (int i = 0; i < 10; i++) EXPECT_DOUBLE_EQ(s->incrementRatios[i], 0.1);
    EXPECT_DOUBLE_EQ(s->timeIncrement, 10000);
    EXPECT_DOUBLE_EQ(s->gravityFactor, 1.0);
    // A ratio changed before the second creation shows that the copy takes the present values and
    // not the defaults, and keeps them in an array of its own.
    s->incrementRatios[3] = 0.4;
    ASSERT_TRUE(createStage());
    Stage* copy = stageTables.stageTable[1];
    ASSERT_EQ(copy->stepCount, 10);
    EXPECT_NE(copy->incrementRatios, s->incrementRatios);
    EXPECT_DOUBLE_EQ(copy->incrementRatios[3], 0.4);
}

TEST_F(StageTable, CreatingInTheMiddleMovesLaterStagesAndTheirSlots) {
    createStages(5);
    ASSERT_EQ(names(), "Sq1 Sq2 Sq3 Sq4 Sq5 ");
    goToStage(1);
    EXPECT_EQ(element->propertySet, sets[1]);
    ASSERT_TRUE(createStage());
    ASSERT_EQ(stageTables.stageCount, 6);
    EXPECT_EQ(stageTables.currentStageIndex, 2);
    EXPECT_EQ(stageTables.stageTable[2], stageTables.currentStage);
    EXPECT_STREQ(stageTables.stageTable[2]->name, "Sq3A");   // "Sq3" is taken by the old third stage
    // The new stage starts as a copy of the stage it follows; later stages kept their sets.
    const PropertySet* expected[6] = {sets[0], sets[1], sets[1], sets[2], sets[3], sets[4]};
    // Slots 2, 3 and 4 have moved to 3, 4 and 5 along with their stages, and slot 2 repeats
    // sets[1].
    for (int i = 0; i < 6; i++) EXPECT_EQ(element->stagePropertySets[i], expected[i]) << i;
}

TEST_F(StageTable, DeletingPicksTheSuccessorOrTheNewLastStage) {
    createStages(4);
    Stage* original[4];
    // Deletions reorder the table, so the pointers are copied now to recognise the stages by
    // identity later.
    std::memcpy(original, stageTables.stageTable, sizeof original);
    goToStage(1);
    // The table becomes original 0, 2, 3 with original 1 behind them. The stage that followed the
    // deleted one takes over index 1, and its property set is loaded into the element.
    deleteCurrentStage();
    ASSERT_EQ(stageTables.stageCount, 3);
    EXPECT_EQ(stageTables.currentStage, original[2]);
    EXPECT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_EQ(element->propertySet, sets[2]);
    EXPECT_EQ(stageTables.stageTable[3], original[1]);   // parked behind the live stages
    EXPECT_EQ(toolState[wordLastAction], stageDeletedAction);

    goToStage(2);
    // Parking original[3] frees original[1], so that pointer must not be followed from here on.
    deleteCurrentStage();   // the last one: the new last stage becomes current
    ASSERT_EQ(stageTables.stageCount, 2);
    EXPECT_EQ(stageTables.currentStage, original[2]);
    EXPECT_EQ(stageTables.stageTable[2], original[3]);
    EXPECT_EQ(stageTables.stageTable[3], nullptr);   // the earlier parked stage was freed

    deleteCurrentStage();
    ASSERT_EQ(stageTables.stageCount, 1);
    deleteCurrentStage();   // the last stage cannot go
    EXPECT_EQ(stageTables.stageCount, 1);
}

TEST_F(StageTable, UndoingADeletionRestoresOrderListsAndSlots) {
    createStages(4);
    Stage* original[4];
    std::memcpy(original, stageTables.stageTable, sizeof original);
    original[1]->curveCount = 1;   // the second stage lists only the first curve
    goToStage(1);
    deleteCurrentStage();
    // The deleted stage returns to index 1 with its shortened curve list and its slot.
    restoreStageOrder();
    ASSERT_EQ(stageTables.stageCount, 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(stageTables.stageTable[i], original[i]) << i;
    EXPECT_EQ(stageTables.stageTable[1]->curveCount, 1);
    // After an undo the last stage is current, not the one brought back.
    EXPECT_EQ(stageTables.currentStage, original[3]);
    EXPECT_EQ(stageTables.currentStageIndex, 3);
    EXPECT_EQ(element->propertySet, sets[3]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(element->stagePropertySets[i], sets[i]) << i;
    // Undo again has nothing to restore.
    restoreStageOrder();
    EXPECT_EQ(stageTables.stageCount, 4);
}

TEST_F(StageTable, CreatingAStageFreesTheParkedOne) {
    createStages(3);
    goToStage(0);
    deleteCurrentStage();
    ASSERT_NE(stageTables.stageTable[2], nullptr);
    // The table is now stages 1 and 2 of the old order with the parked one at index 2. The new
    // stage goes in at index 1, stage 2 moves to index 2, and nothing is left at index 3.
    ASSERT_TRUE(createStage());
    EXPECT_EQ(stageTables.stageCount, 3);
    EXPECT_EQ(stageTables.stageTable[3], nullptr);
    restoreStageOrder();   // nothing parked: nothing changes
    EXPECT_EQ(stageTables.stageCount, 3);
}

TEST_F(StageTable, TheThreeHundredFirstStageIsRefused) {
    // Collects the message boxes raised from here on: filling the table raises none, the refused
    // creation exactly one.
    AnsweredMessageBoxes boxes;
    for (int i = 0; i < stageSlotCount; i++) ASSERT_TRUE(createStage()) << i;
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(createStage());
    EXPECT_EQ(stageTables.stageCount, stageSlotCount);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
}

TEST_F(StageTable, ClearFreesEverythingAndFindKnowsOnlyLiveStages) {
    createStages(3);
    EXPECT_EQ(findStageIndex(nullptr), -1);
    EXPECT_EQ(findStageIndex(stageTables.stageTable[2]), 2);
    goToStage(2);
    deleteCurrentStage();
    EXPECT_EQ(findStageIndex(stageTables.stageTable[2]), -1);   // parked
    // Clearing also frees the parked stage, resets the serial counter and drops the slot arrays of
    // the objects, so the next sequence starts afresh.
    clearStageTable();
    EXPECT_EQ(stageTables.stageCount, 0);
    EXPECT_EQ(stageTables.nextStageSerial, 0);
    EXPECT_EQ(stageTables.currentStage, nullptr);
    EXPECT_EQ(stageTables.stageTable[0], nullptr);
    EXPECT_EQ(stageTables.stageTable[2], nullptr);
    EXPECT_EQ(element->stagePropertySets, nullptr);
}

TEST_F(StageTable, UniqueNamesUseALetterThenGiveUp) {
    createStages(1);
    // The probe never enters the table, so its own name blocks nothing and it has to be freed by
    // hand at the end.
    Stage* probe = allocateStage();
    assignUniqueStageName(probe, 1);
    EXPECT_STREQ(probe->name, "Sq1A");
    assignUniqueStageName(stageTables.stageTable[0], 1);
    EXPECT_STREQ(stageTables.stageTable[0]->name, "Sq1");   // the named stage itself is skipped
    // A candidate is refused when another name begins with it: "Sq10" blocks "Sq1".
    snprintf(stageTables.stageTable[0]->name, stageNameLength, "Sq10");
    assignUniqueStageName(probe, 1);
    EXPECT_STREQ(probe->name, "Sq1A");
    assignUniqueStageName(probe, 10);
    EXPECT_STREQ(probe->name, "Sq10A");
    // With 27 stages every candidate for 7 can be taken: the plain Sq7 by stage 0 and the 26
    // letters by the others, i = 1 giving Sq7A and i = 26 giving Sq7Z. The next request then finds
    // no name left.
    for (int i = 0; i < 26; i++) ASSERT_TRUE(createStage());
    for (int i = 0; i < stageTables.stageCount; i++)
        snprintf(stageTables.stageTable[i]->name, stageNameLength, "Sq7%c", i ? 'A' + i - 1 : 0);
    snprintf(stageTables.stageTable[0]->name, stageNameLength, "Sq7");
    assignUniqueStageName(probe, 7);
    EXPECT_STREQ(probe->name, "NoName");
    freeStage(probe);
}

TEST_F(StageTable, LoadSetsAreStampedWithTheStageOfTheOpenWindow) {
    createStages(3);
    goToStage(2);
    LoadSet* set = appendLoadSet();
    set->objectKind = loadObjectNodes;
    // Stage 2 is current, yet the set is stamped 0 while stageWindowPresent is off. With the flag
    // on, the same call takes currentStageIndex.
    stampLoadSetStage(set);
    EXPECT_EQ(set->stageIndex, 0);   // window closed
    stageWindowPresent = 1;
    stampLoadSetStage(set);
    EXPECT_EQ(set->stageIndex, 2);
    // The flag is global and is put back for the tests that follow.
    stageWindowPresent = 0;
}

TEST_F(StageTable, NewElementsOfAStagedModelHaveAnEmptySlotPerStage) {
    createStages(3);
    // The record is created while three stages exist, so it gets an array with three empty entries
    // at once. The second-field array stays null here, where the fixture has not turned coupled
    // on.
    Element* fresh = createElementRecord(3, 2);
    ASSERT_NE(fresh->stagePropertySets, nullptr);
    for (int i = 0; i < 3; i++) EXPECT_EQ(fresh->stagePropertySets[i], nullptr);
    EXPECT_EQ(fresh->stageSecondFieldPropertySets, nullptr);
    // The test puts the element into no mesh, so it frees the record itself.
    freeElementRecord(fresh);
}

}  // namespace
