// "Get Info" of the File menu as a user opens it: the counts of the drawing fixture, a set
// shared by two elements counted once, a not-a-number node counted invalid, the program
// versions of format versions, and the comment kept with the model.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "graphics/views/project_information.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "analysis/drivers/seepage_slope.h"
#include "exchange/geotechnical_project_setting.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"
#include "tests/support/test_support.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/program_entry.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

// Checks the texts of the information window against the model tables and settings behind them,
// after two plain tests of the version numbers and the analysis wording. The window tests share
// one path: a test prepares global state, showByMenu opens the window through the File menu, and
// answerInformation, called as the dialog observer, copies the item texts into shownItems and
// presses O.K. Assertions on the window then read that copy. The settings and the product variant
// are global too, so a test that changes them keeps a copy and puts it back.
TEST(ProgramVersions, FormatVersionsGiveTheProgramVersionOfTheirGeneration) {
    struct Case {
        int16_t format, generation;
        double version;
    };
    // The rows stand on both sides of a step: in generation 5, formats 217 and 231 are 14 apart
    // and give 5.00 and 5.14, while 216, one below, gives 4.12. The same format also gives
    // different versions by generation, as 216 does with 4.12, 2.51 and 3.21.
    for (const Case& c : {Case{216, 5, 4.12}, Case{231, 5, 5.14}, Case{217, 5, 5.00}, Case{216, 2, 2.51},
                          Case{231, 2, 2.67}, Case{216, 3, 3.21}, Case{231, 4, 4.28}, Case{120, 4, 3.16}}) {
        // The versions are fractional doubles, so they are compared within a tolerance far below
        // the hundredth that separates neighbouring versions.
        EXPECT_NEAR(computeProgramVersion(c.format, c.generation), c.version, 1e-12) << c.format << " " << c.generation;
    }
    // A generation outside the known ones gives a negative number instead of a version; 6 and 1
    // lie just beyond the 5 and 2 used above.
    EXPECT_LT(computeProgramVersion(231, 6), 0);
    EXPECT_LT(computeProgramVersion(231, 1), 0);
}

// The analysis type lines of each family: the kind names, then the options joined by
// ", " (a coupled model's words with their trailing space), "sequentially staged" last.
TEST(AnalysisTypeLines, EachFamilyNamesItsKindAndItsOptions) {
    // describeAnalysisType takes no arguments and reads the global settings, so they are copied
    // whole here and put back after the loop. The loop uses only EXPECT checks, which do not leave
    // the test, so the restore is reached after a mismatch too.
    const AnalysisSettings kept = analysisSettings;
    // With no option set, a structural case reads "linear static" and a field case "steady state".
    // A coupled case names both kinds and words both halves: geometric 1 and transient 1 give "
    // geometric nonlinear , transient ", the blank before the comma being the trailing space of
    // the first word.
    const struct {
        const char* name;
        int16_t structural, field, family;
        int16_t material, geometric, dynamic, staged, transient, coupled;
        const char* kind;
        const char* options;
    } cases[] = {
        {"linear", elementPlaneStress, kindNone, analysisStructural, 0, 0, 0, 0, 0, 0, "plane stress", " linear static"},
        {"nonlinear dynamic staged frame", elementFrame2d, kindNone, analysisStructural, 1, 0, 1, 1, 0, 0, "2-D frame",
         " material nonlinear, dynamic, sequentially staged"},
        {"geometric alone", elementPlaneStrain, kindNone, analysisStructural, 0, 1, 0, 0, 0, 0, "plane strain",
         " geometric nonlinear"},
        {"transient heat", kindNone, elementPlaneHeat, analysisHeat, 0, 0, 0, 0, 1, 0, "plane heat", " transient"},
        {"staged steady seepage", kindNone, elementPlaneSeepage, analysisSeepage, 0, 0, 0, 1, 0, 0, "plane seepage",
         " steady state, sequentially staged"},
        {"coupled", elementPlaneStrain, elementPlaneSeepage, analysisStructural, 0, 1, 0, 0, 1, 1,
         "plane strain + plane seepage", " geometric nonlinear , transient "},
        {"coupled linear steady", elementPlaneStrain, elementPlaneHeat, analysisStructural, 0, 0, 0, 1, 0, 1,
         "plane strain + plane heat", " linear static , steady state , sequentially staged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisSettings& a = analysisSettings;
        // Each round assigns every field named in the table, zeros included, so no option of the
        // previous case carries over into the next.
        a.structuralKind = c.structural, a.fieldKind = c.field, a.analysisFamily = c.family;
        a.materialNonlinear = c.material, a.geometricNonlinear = c.geometric, a.dynamic = c.dynamic;
        a.staged = c.staged, a.transient = c.transient, a.coupled = c.coupled;
        const AnalysisTypeLines lines = describeAnalysisType();
        EXPECT_STREQ(lines.kind, c.kind);
        EXPECT_STREQ(lines.options, c.options);
    }
    analysisSettings = kept;
}

namespace {

// Item texts of the last window by item number. It is global because the observer is a plain
// function and the waiting lambda captures nothing. Reading a number that was not recorded gives
// an empty string.
std::map<int16_t, std::string> shownItems;
uint16_t shownForm = 0;
std::string typedComment;
// While set, the observer also replaces the comment field with typedComment before it presses O.K.
bool typeComment = false;

// Runs while the modal window is open. The order matters: first the texts are recorded, then the
// comment is typed, then O.K. is pressed, so shownItems holds what the window opened with and not
// what was typed. Other dialogs are left alone.
void answerInformation(WindowRef dialog, uint16_t number) {
    if (number != projectInformationDialog && number != distributorInformationDialog &&
        number != geotechnicalInformationDialog)
        return;
    shownItems.clear();
    shownForm = number;
    // One range serves all three forms; items 41 to 47 are checked for the geotechnical form only.
    // The buffer starts empty each round, so no text of the item before can be taken for this
    // one's.
    for (int16_t item = 2; item <= 47; ++item) {
        char text[300] = "";
        getDialogItemText(dialog, item, text);
        shownItems[item] = text;
    }
    saveWindowImage(dialog, testArtifactPath(("project-information-" + std::to_string(number) + ".png").c_str()).c_str());
    if (typeComment) {
        // Cleared by the keys, a dozen characters a round, then typed over.
        char text[300] = "";
        // Each round reads the field first and stops once it is empty. Forty rounds of a dozen
        // characters are 480, more than the 300 the buffer holds; the pump between them lets the
        // posted keys reach the field.
        for (int round = 0; round < 40; ++round) {
            getDialogItemText(dialog, 34, text);
            if (!text[0]) break;
            replaceDialogFieldText(dialog, 34, "");
            pumpFor(20);
        }
        // With an empty typedComment this leaves the field cleared, which is how a test presses
        // O.K. on an emptied comment.
        EXPECT_TRUE(replaceDialogFieldText(dialog, 34, typedComment.c_str()));
        // The keys arrive one by one: O.K. once the field holds them all.
        for (int i = 0; i < 150; ++i) {
            // The whole text is compared, not its length, so O.K. waits for the last key. The
            // count of rounds bounds the wait if the text never matches.
            getDialogItemText(dialog, 34, text);
            if (typedComment == text) break;
            pumpFor(20);
        }
    }
    // The window is modal, so it has to be answered from in here; the menu command that opened it
    // waits for that.
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Starts the program with the drawing fixture loaded, so the expected counts can be read from
// modelTables instead of being written down as numbers.
class ProjectInformation : public ViewFixture {
protected:
    const char* startedModel() const override { return "drawing.mtr"; }
    // Opens the window once and returns true only if the menu item could be chosen and the
    // observer recorded a form. Clearing shownItems first makes a non-empty map the sign that this
    // opening, not an earlier one, was seen.
    bool showByMenu() {
        shownItems.clear();
        setModalDialogObserver(answerInformation);
        const bool chosen = chooseMenuItemByClicks(mainFrameWindow, "File", "Get Info");
        pumpProgramUntil([] { return !shownItems.empty(); }, 5000);
        // Taken off again at once, so that dialogs opened outside this call are not answered by
        // the observer.
        setModalDialogObserver(nullptr);
        return chosen && !shownItems.empty();
    }
};

}  // namespace

// The window is opened three times: to gather the elements, to count the altered model, and to see
// the invalid mark go when the node is repaired.
TEST_F(ProjectInformation, SetsSharedByElementsCountOnceAndInvalidNodesAreNamed) {
    // Three sets defined; the first two elements share the second, nothing else has one.
    ASSERT_EQ(attributeSetTables.propertySetCount, 3);
    // The window counts the analysis elements, which it gathers as it opens.
    ASSERT_TRUE(showByMenu());
    ASSERT_GE(modelTables.elementCount, 2);
    // Takes the property set off every element, on the surfaces here and on the curves below, so
    // that the two assignments that follow are the only uses left to count.
    for (int32_t i = 0; i < modelTables.elementCount; ++i) modelTables.elementTable[i]->propertySet = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements && s->lineElements[e]) s->lineElements[e]->propertySet = nullptr;
    // The second of the three sets is used, so a count that merely looked at the first table entry
    // would not pass by chance.
    PropertySet* shared = attributeSetTables.propertySetTable[1];
    modelTables.elementTable[0]->propertySet = modelTables.elementTable[1]->propertySet = shared;
    const double x = modelTables.nodeTable[0]->coordinates[0];
    // Not-a-number in one coordinate is enough to make the node invalid; its real value is kept in
    // x for the repair below.
    modelTables.nodeTable[0]->coordinates[0] = std::nan("");

    ASSERT_TRUE(showByMenu());
    // Item 14 counts the sets defined, item 15 the different sets in use: two elements refer to
    // one set, which makes 1 and not 2.
    EXPECT_EQ(shownItems[14], "3");
    EXPECT_EQ(shownItems[15], "1");
    // The invalid node stays in the total; it is only named beside it, in item 5.
    EXPECT_EQ(shownItems[4], std::to_string(modelTables.nodeCount));
    EXPECT_EQ(shownItems[5], "(1 invalid)");
    EXPECT_EQ(shownItems[6], std::to_string(modelTables.elementCount));
    EXPECT_EQ(shownItems[9], std::to_string(modelTables.curveCount));
    EXPECT_EQ(shownItems[10], "");
    EXPECT_EQ(shownItems[30], "Property assignment is incomplete.");
    // The counts are made anew at each opening, so with the coordinate back the invalid mark must
    // be gone.
    modelTables.nodeTable[0]->coordinates[0] = x;
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownItems[5], "");
}

TEST_F(ProjectInformation, TheCommentIsKeptWithTheModelAndAnEmptiedFieldKeepsIt) {
    typeComment = true;
    typedComment = "Footbridge over the canal, second scheme";
    ASSERT_TRUE(showByMenu());
    EXPECT_STREQ(modelFileState.modelTitle, typedComment.c_str());
    // Saved and opened again, the comment is shown.
    const std::string path = std::string(modelFilePath);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
    pumpFor(200);
    // Wiped in memory, so the title found after opening can only have come from the saved file.
    std::memset(modelFileState.modelTitle, 0, sizeof modelFileState.modelTitle);
    ASSERT_TRUE(openModelFileFromMenu(path, std::filesystem::path(path).filename().string()));
    EXPECT_STREQ(modelFileState.modelTitle, typedComment.c_str());
    // The observer now clears the field and presses O.K. with nothing in it; the stored title must
    // survive that.
    typedComment = "";
    ASSERT_TRUE(showByMenu());
    // Recorded before the field was cleared, so this is the comment the window opened with.
    EXPECT_EQ(shownItems[34], "Footbridge over the canal, second scheme");
    EXPECT_STREQ(modelFileState.modelTitle, "Footbridge over the canal, second scheme");
    typeComment = false;
}

// The analysis lines stand at the top; the dynamic motion and heat boundary rows count
// their sets as the nodes and curves reference them.
TEST_F(ProjectInformation, TheAnalysisLinesAndTheMotionAndFieldBoundaryRows) {
    const AnalysisSettings kept = analysisSettings;
    analysisSettings.structuralKind = elementPlaneStress, analysisSettings.fieldKind = kindNone;
    analysisSettings.analysisFamily = analysisStructural, analysisSettings.coupled = 0;
    analysisSettings.materialNonlinear = analysisSettings.geometricNonlinear = 0;
    analysisSettings.dynamic = 1, analysisSettings.staged = 0;
    ASSERT_GE(modelTables.nodeCount, 2);
    ASSERT_GE(modelTables.curveCount, 1);
    // Three motion sets are added, one used by a node, one by a curve and one by nothing, so the
    // used count expected below is 2 while the total includes the third.
    DynamicMotionSet* onNode = appendDynamicMotionSet();
    DynamicMotionSet* onCurve = appendDynamicMotionSet();
    appendDynamicMotionSet();
    modelTables.nodeTable[0]->dynamicMotionSet = onNode;
    modelTables.curveTable[0]->dynamicMotionSet = onCurve;
    // One field set is held by both a node and a curve and must count once; the second, 30.0, has
    // no user and shows up in the total alone.
    FieldConditionSet* held = appendFieldConditionSet(0, 1, 20.0);
    appendFieldConditionSet(0, 1, 30.0);
    modelTables.nodeTable[1]->fieldSetA = held;
    modelTables.curveTable[0]->fieldSetA = held;
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownItems[2], "plane stress");
    EXPECT_EQ(shownItems[3], " dynamic");
    // Totals are read from the tables rather than written as 3 and 2, as the loaded model may
    // bring sets of its own.
    EXPECT_EQ(shownItems[24], std::to_string(attributeSetTables.dynamicMotionSetCount));
    EXPECT_EQ(shownItems[25], "2");
    EXPECT_EQ(shownItems[20], std::to_string(attributeSetTables.fieldConditionTables[0].count));
    EXPECT_EQ(shownItems[21], "1");
    EXPECT_EQ(shownItems[16], "0") << "no second field";
    EXPECT_EQ(shownItems[17], "0");
    modelTables.nodeTable[0]->dynamicMotionSet = nullptr;
    modelTables.curveTable[0]->dynamicMotionSet = nullptr;
    modelTables.nodeTable[1]->fieldSetA = nullptr;
    modelTables.curveTable[0]->fieldSetA = nullptr;
    analysisSettings = kept;
}

// The geotechnical edition's form names the solid kind and shows its Project Setting.
TEST_F(ProjectInformation, TheGeotechnicalFormShowsTheProjectSetting) {
    const AnalysisSettings kept = analysisSettings;
    const GeotechnicalProjectSettingRecord keptSetting = GeotechnicalProjectSetting;
    const ProductVariant keptVariant = productVariant;
    // The variant decides which form the same menu item opens; nothing else in the way of opening
    // changes.
    productVariant = variantGeotechnical;
    GeotechnicalProjectSetting.analysisType = consolidationType;
    GeotechnicalProjectSetting.solverType = 6;
    GeotechnicalProjectSetting.outOfBalanceScheme = 2;
    GeotechnicalProjectSetting.geometryUpdateScheme = 2;
    GeotechnicalProjectSetting.maximumIterations = 50;
    GeotechnicalProjectSetting.tolerance = 0.001;
    struct Case {
        int16_t kind;
        const char* name;
    } const kinds[] = {{elementPlaneStrain, "Plane Srain"}, {elementAxisymmetric, "Axisymmetric"},
                       {elementSolid, "3-dimensional Solid"}, {elementPlaneStress, ""}};
    // Three solid kinds have a name on this form; plane stress has none and leaves item 2 empty.
    for (const Case& c : kinds) {
        analysisSettings.structuralKind = c.kind;
        ASSERT_TRUE(showByMenu()) << c.name;
        EXPECT_EQ(shownForm, geotechnicalInformationDialog);
        EXPECT_EQ(shownItems[2], c.name);
    }
    // These items come from the last opening in the loop, but the Project Setting was the same for
    // all of them.
    EXPECT_EQ(shownItems[41], "Consolidation");
    EXPECT_EQ(shownItems[42], "MSSOR-SQMR-SP");
    EXPECT_NE(shownItems[43], "");
    EXPECT_EQ(shownItems[44], "Newton-Raphson's scheme");
    EXPECT_EQ(shownItems[45], " 50");
    EXPECT_EQ(shownItems[46], " 0.001");
    EXPECT_EQ(shownItems[47], "Apply Updated Lagrangian scheme");
    // The zero values give texts of their own and not empty items, so the other end of each choice
    // is checked too.
    GeotechnicalProjectSetting.analysisType = drainedUndrainedType;
    GeotechnicalProjectSetting.solverType = 0;
    GeotechnicalProjectSetting.outOfBalanceScheme = GeotechnicalProjectSetting.geometryUpdateScheme = 0;
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownItems[41], "Drained/Undrained");
    EXPECT_EQ(shownItems[42], "Auto Select");
    EXPECT_EQ(shownItems[44], "No correcting load applied");
    EXPECT_EQ(shownItems[47], "Coordinates not updated");
    productVariant = keptVariant;
    GeotechnicalProjectSetting = keptSetting;
    analysisSettings = kept;
    // With the variant back, the next opening shows the standard form: the choice is made each
    // time and not remembered.
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownForm, projectInformationDialog);
}

// The distributor edition's form: the seepage kind and its options, then rainfall and the
// water table in place of the dynamic motion and member joint rows.
TEST_F(ProjectInformation, TheDistributorFormShowsSeepageRainfallAndTheWaterTable) {
    const AnalysisSettings kept = analysisSettings;
    const ProductVariant keptVariant = productVariant;
    productVariant = variantDistributor;
    // Only the field kind is set; the structural kind stays as loaded, and the form must still
    // name the seepage kind.
    analysisSettings.fieldKind = elementPlaneSeepage;
    analysisSettings.transient = 1, analysisSettings.staged = 1;
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownForm, distributorInformationDialog);
    EXPECT_EQ(shownItems[2], "plane seepage");
    EXPECT_EQ(shownItems[3], " transient, sequentially staged");
    for (int16_t item = 24; item <= 27; ++item) EXPECT_EQ(shownItems[item], "0") << item;
    // Rainfall switched on and kept by the second stage; a water table applied.
    ASSERT_TRUE(sizeWaterTableData(2, 2));
    // Rainfall has a switch and a record per stage. Only the second record is set here, so the
    // count must look beyond the first.
    waterTable.waterTableData.rainfallOn = 1;
    waterTable.waterTableData.rainfalls[1].defined = 1;
    waterTable.waterTableDefined = 1;
    analysisSettings.transient = 0, analysisSettings.staged = 0;
    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownItems[3], " steady state");
    for (int16_t item = 24; item <= 27; ++item) EXPECT_EQ(shownItems[item], "1") << item;
    // No stage applies its water table.
    for (int32_t i = 0; i < waterTable.waterTableData.waterTableCount; ++i)
        waterTable.waterTableData.waterTables[i].flagA = 0;
    waterTable.waterTableData.rainfalls[1].defined = 0;
    ASSERT_TRUE(showByMenu());
    // The switches are still on, so items 24 and 26 stay 1, while items 25 and 27 follow the
    // per-stage records just cleared and fall to 0.
    EXPECT_EQ(shownItems[24], "1");
    EXPECT_EQ(shownItems[25], "0");
    EXPECT_EQ(shownItems[26], "1");
    EXPECT_EQ(shownItems[27], "0");
    freeWaterTableData();
    productVariant = keptVariant;
    analysisSettings = kept;
}

// Opening the window purges the records kept for Undo: the deleted curves are gone for
// good, and Undo, which could no longer bring them back, is withdrawn.
TEST_F(ProjectInformation, OpeningItPurgesTheDeletedCurvesAndWithdrawsTheirUndo) {
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
    // Waits for the selection to arrive before Clear, which would otherwise have nothing to
    // delete.
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.curveCount > 0 && modelTables.curveTable[0]->selected; }, 3000));
    const int32_t curves = modelTables.curveCount;
    {
        // The boxes are answered with Yes only within this block, around the one command that
        // asks.
        AnsweredMessageBoxes boxes(answerYes);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Clear"));
        pumpProgramUntil([] { return modelTables.curveCount == 0; }, 3000);
    }
    ASSERT_LT(modelTables.curveCount, curves);
    // Deleted curves stay in the table just behind the live ones, so the entry at the new count is
    // the first record kept for Undo.
    const int32_t left = modelTables.curveCount;
    ASSERT_NE(modelTables.curveTable[left], nullptr) << "the deleted curves are kept for Undo";
    ASSERT_FALSE(menuItemState(mainFrameWindow, "Edit", "Undo") & menuEntryGrayed);

    ASSERT_TRUE(showByMenu());
    EXPECT_EQ(shownItems[9], std::to_string(left));
    // After the purge the table may have shrunk, or the entry may be empty. The capacity is tested
    // first, so the entry is read only if it exists.
    EXPECT_TRUE(modelTables.curveCapacity <= left || modelTables.curveTable[left] == nullptr);
    EXPECT_TRUE(menuItemState(mainFrameWindow, "Edit", "Undo") & menuEntryGrayed);
    // Undo is chosen although it is greyed, to show that the curve count does not move.
    chooseMenuItemByClicks(mainFrameWindow, "Edit", "Undo");
    pumpFor(50);
    EXPECT_EQ(modelTables.curveCount, left);
    capture("project-information-after-purge.png");
}
