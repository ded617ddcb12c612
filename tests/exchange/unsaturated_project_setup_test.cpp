// The unsaturated-flow edition's Project Setup as the user reaches it: the kind the edition
// starts with, and File > "Project Setup..." answered by clicks — the plane turned keeps the
// model, steady to transient clears its property and field sets and results, Cancel puts
// the opening state back, 3-D flow solves in three dimensions with Z up, and a horizontal
// plane reaches the solver's input.
#include <gtest/gtest.h>

#include "analysis/drivers/field_time_stepping.h"
#include "attributes/records/attribute_set_tables.h"
#include "exchange/outside_solvers.h"
#include "exchange/unsaturated_project_setup.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UnsaturatedStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "2", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    void TearDown() override { endStartedProgram(); }
};

TEST_F(UnsaturatedStartUp, TheEditionStartsWithSteadyFlowInAVerticalPlane) {
    const AnalysisSettings& s = analysisSettings;
    EXPECT_EQ(s.fieldKind, elementPlaneSeepage);
    EXPECT_EQ(s.activeAnalysisKind, elementPlaneSeepage);
    EXPECT_EQ(s.structuralKind, kindNone);
    EXPECT_EQ(s.analysisFamily, analysisSeepage);
    EXPECT_EQ(s.coupledPass, fieldPass);
    EXPECT_EQ(s.analysisDimension, 2) << "plane flow, once the kind is resolved";
    EXPECT_EQ(s.transient, 0);
    EXPECT_EQ(s.staged, 0);
    EXPECT_EQ(s.coupled, 0);
    EXPECT_EQ(s.materialNonlinear + s.geometricNonlinear + s.heatNonlinear + s.dynamic, 0);
    EXPECT_EQ(unsaturatedProjectSetup().horizontalPlaneFlow, 0);
}

// What the observer clicks in the dialog, then the button that ends it.
std::vector<int16_t> clicks;
int16_t closingButton = itemOk;
std::string dialogTexts;

void answerSetup(WindowRef dialog, uint16_t number) {
    if (number != unsaturatedProjectSetupTemplate) return;
    char title[128] = {};
    getWindowTitle(dialog, title, sizeof title);
    dialogTexts = title;
    for (int16_t item = -1; item <= 34; ++item) {
        char text[dialogTextCapacity] = {};
        if (getDialogItem(dialog, item) && getDialogItemText(dialog, item, text)) dialogTexts += std::string("|") + text;
    }
    pumpFor(30);
    for (int16_t item : clicks) {
        EXPECT_TRUE(clickDialogItem(dialog, item)) << item;
        pumpFor(30);
    }
    saveScreenshot(dialog, "unsaturated-project-setup");
    clickDialogItem(dialog, closingButton);
}

class UnsaturatedSetupWindow : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "2"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure()) return;
        useFieldKind(elementPlaneSeepage);
        unsaturatedProjectSetup().horizontalPlaneFlow = 0;
        analysisSettings.transient = 0;
        box = grid(fieldMaterial(elementPlaneSeepage, 2e-3), 2, 1, 0.0, 2.0, 0.0, 1.0);
        edgeWith(box.side(3), appendFieldConditionSet(0, distributorKnownHead, 10.0));
        openSavedModelInView();
        analysisSetup.solutionState = statusSolved;
        setModalDialogObserver(answerSetup);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        unsaturatedProjectSetup().horizontalPlaneFlow = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
    // File > "Project Setup..." with the clicks, closed by the button.
    void setUpByClicks(std::vector<int16_t> items, int16_t button) {
        clicks = std::move(items);
        closingButton = button;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Project Setup..."));
        pumpFor(200);
        for (const RecordedBox& b : boxes.boxes()) ADD_FAILURE() << "box: " << b.text;
    }
    static int32_t propertySets() { return attributeSetTables.propertySetCount; }
    static int32_t fieldSets() { return attributeSetTables.fieldConditionTables[0].count; }
    Grid box{};
};

TEST_F(UnsaturatedSetupWindow, TheDialogTurnsThePlaneClearsOnATimeChangeAndCancelRestores) {
    ASSERT_EQ(propertySets(), 1);
    ASSERT_EQ(fieldSets(), 1);
    const AnalysisSettings& s = analysisSettings;

    // The plane turned horizontal: the kind and everything of the model stay.
    setUpByClicks({unsaturatedHorizontalFlow}, itemOk);
    EXPECT_EQ(dialogTexts.substr(0, 13), "Project Setup");
    for (const char* text : {"Seepage Analysis", "Horizontal plane flow", "Vertical plane flow", "Axisymmetric flow",
                             "3-D flow", "Transient", "Change Units", "O.K.", "Cancel"})
        EXPECT_NE(dialogTexts.find(std::string("|") + text), std::string::npos) << text;
    EXPECT_EQ(s.fieldKind, elementPlaneSeepage);
    EXPECT_EQ(unsaturatedProjectSetup().horizontalPlaneFlow, 1);
    EXPECT_EQ(propertySets(), 1);
    EXPECT_EQ(fieldSets(), 1);
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    // The solver is told the plane is horizontal: flow type 0, the fourth basic value.
    const fs::path folder = freshFolder("unsaturated-setup");
    ASSERT_TRUE(writeUnsaturatedSeepageInput(folder.string()));
    const std::string input = readWholeFile((folder / "project1.dat").string());
    const size_t basic = input.find("# Basic Condition\n");
    ASSERT_NE(basic, std::string::npos);
    std::istringstream values(input.substr(basic + 18));
    int dimension = 0, largest = 0, analysisType = 0, flowType = -1;
    values >> dimension >> largest >> analysisType >> flowType;
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(flowType, 0) << input.substr(basic, 80);

    // Cancel after clicks on 3-D flow and Transient: nothing changed.
    setUpByClicks({unsaturatedThreeDFlow, unsaturatedTransientCheck}, itemCancel);
    EXPECT_EQ(s.fieldKind, elementPlaneSeepage);
    EXPECT_EQ(s.transient, 0);
    EXPECT_EQ(unsaturatedProjectSetup().horizontalPlaneFlow, 1);
    EXPECT_EQ(propertySets(), 1);
    EXPECT_EQ(fieldSets(), 1);

    // Steady to transient: property sets, field sets and the results go.
    setUpByClicks({unsaturatedTransientCheck}, itemOk);
    EXPECT_EQ(s.transient, 1);
    EXPECT_EQ(propertySets(), 0);
    EXPECT_EQ(fieldSets(), 0);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);

    // 3-D flow: solved in three dimensions, Z the vertical axis.
    setUpByClicks({unsaturatedThreeDFlow}, itemOk);
    EXPECT_EQ(s.fieldKind, elementVolumeSeepage);
    EXPECT_EQ(s.activeAnalysisKind, elementVolumeSeepage);
    EXPECT_EQ(s.analysisDimension, 3);
    EXPECT_EQ(verticalAxis, 2);
    EXPECT_EQ(s.gravityDirection, 2);
    EXPECT_EQ(s.transient, 1);
}

// File > "New..." asks the same dialog: Cancel keeps the open model, O.K. starts an empty
// one of the chosen kind.
TEST_F(UnsaturatedSetupWindow, ANewModelIsSetUpInTheSameDialog) {
    modelFileState.modelModifiedFlag = 0;
    const int32_t nodes = modelTables.nodeCount;
    ASSERT_GT(nodes, 0);
    clicks = {unsaturatedAxisymmetricFlow};
    closingButton = itemCancel;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpFor(300);
    }
    EXPECT_EQ(modelTables.nodeCount, nodes);
    EXPECT_EQ(analysisSettings.fieldKind, elementPlaneSeepage);

    closingButton = itemOk;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "New..."));
        pumpFor(300);
    }
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_EQ(analysisSettings.fieldKind, elementAxisymmetricSeepage);
    EXPECT_EQ(analysisSettings.structuralKind, kindNone);
}

}  // namespace
