// The initialisation of all modules runs its steps in a fixed order: later
// steps read what earlier ones set.
#include <gtest/gtest.h>

#include <unistd.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/isotherm_tracing.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "model/project_setup.h"
#include "platform/product_variants.h"
#include "platform/settings_folder.h"
#include "results/member_diagrams.h"
#include "graphics/rendering/render_switches.h"
#include "greenhouse/sunshine_panel.h"
#include "session/tool_state.h"
#include "shell/module_init.h"
#include "shell/view_menu.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks which steps the start-up of the modules runs and in what order, and the state those steps
// leave behind. The code under test reports each step through the hook moduleStepObserver;
// recordStep appends its bare name to this shared list, and the tests compare the list, or a slice
// of it, with expected names. ModuleSteps empties the list and selects the standard edition before
// each test, so a test sets productVariant and editionBrand only where it needs another edition.
// Both must be set before initAllModules is called, because the choice of steps depends on them.
std::vector<std::string> steps;
void recordStep(const char* name) {
    // Only the part before a parenthesis is kept, so "initX(a, b)" is recorded as "initX". A name
    // without one is kept whole: find then returns npos, which substr takes as "to the end".
    std::string s = name;
    steps.push_back(s.substr(0, s.find('(')));
}

class ModuleSteps : public testing::Test {
protected:
    void SetUp() override {
        steps.clear();
        moduleStepObserver = recordStep;
        productVariant = 0;
        editionBrand = 0;
    }
    // The hook and the edition switches are globals that outlive the test. Left set, the hook
    // would go on appending to the list in whatever test runs next.
    void TearDown() override {
        moduleStepObserver = nullptr;
        productVariant = 0;
        editionBrand = 0;
    }
};

// The order of the standard edition's start-up, step by step.
const std::vector<std::string> standardOrder = {
    "initAnalysisCommandState", "recordDoubleClickTime", "initPreferenceDefaults", "readPreferenceFile",
    "initGridSettings", "initResultUnits", "applyWindowSizePreference", "resetAllSolutionStates",
    "initImageSettings", "initFramePlayer", "initSystemEquationsView", "initElementEigenView",
    "initShapeFunctionView", "initRecoveryView", "initAdaptiveProcessWindow", "initElementStiffnessDispatch",
    "resetCustomViewsAndNumbers", "initCurveDivisionDefaults", "initialiseMenuContents", "enableMenusForModel",
    "buildDivideMenu", "initFrameAnalysisArrays", "initMemberDiagramDefaults", "initSolutionStorage",
    "initMemberRendering", "initMeshReshaping", "initDxfReader", "initRenderFaceList",
    "setStructuralProjectDefaults", "initInterfaceElementDefaults", "initBrokenMeshSettings",
    "resetModelTableGrowth", "initModelWriter", "initPlotLabels", "initAppendSolvedData", "initAxisLineTools",
    "switchModelEditingOptionsOn", "initElementStiffnessView", "initRecoveryPanel", "initDynamicResponseWindow",
    "initModeShapeWindow", "initMultiStepView", "initSectionLibrary", "initEmbeddedBarSettings",
    "initIsoSurfaceSettings", "initFilletSettings", "initMeshCarving", "initProjectionSettings",
    "initElementPropertyDialogTables", "initSolveSettings", "initClippingPlane", "initMohrCircleSettings",
    "initYieldSurfaceSettings", "initSolverArrays", "initSparseSolver", "resetMeshTraceSwitches",
    "initStepSelection", "initCoordinateConversion", "initCoordinateReadout", "initLayers", "resetRenderVertexList",
    "initBucklingSettings", "initSectionEditor", "manageGeneratedElementList", "setMarkObjectUnderCursorFromOptions",
    "applyLabelPreferences", "initStageWindow", "createFontCache", "recordWindowsVersion", "showTitleWindow"};

TEST_F(ModuleSteps, StandardEditionInitialisesInItsOrder) {
    AnsweredMessageBoxes boxes;
    initAllModules();
    EXPECT_EQ(steps, standardOrder);
    // A first start without a preference file is no failure.
    EXPECT_TRUE(boxes.boxes().empty());
}

// The mark of the object under the cursor starts as the stored display options say,
// whatever the switch held before.
int16_t storedMarkOption;
// Uses the hook to plant a value in the middle of the start-up: at initGridSettings the option is
// overwritten, well ahead of setMarkObjectUnderCursorFromOptions in the standard order. The
// comparison is by prefix, since the name arrives here with whatever follows the parenthesis.
void storeMarkOption(const char* name) {
    recordStep(name);
    if (std::string(name).rfind("initGridSettings", 0) == 0) DisplayOptions.highlightUnderCursor = storedMarkOption;
}

TEST_F(ModuleSteps, TheCursorMarkStartsAsTheDisplayOptionsSay) {
    for (int16_t option : {0, 1}) {
        SCOPED_TRACE(option);
        storedMarkOption = option;
        // The switch starts at the opposite of the expected value, so a start-up that left it
        // untouched would fail for both options.
        markObjectUnderCursor = option ? 0 : 1;
        moduleStepObserver = storeMarkOption;
        initAllModules();
        EXPECT_EQ(markObjectUnderCursor, option);
    }
}

TEST_F(ModuleSteps, ProjectDefaultsFollowTheVariant) {
    struct Row { int16_t variant; int16_t brand; std::vector<std::string> defaults; };
    const Row rows[] = {
        {1, 0, {"setFluidProjectDefaults"}},
        {2, 0, {"setUnsaturatedFlowProjectDefaults"}},
        {3, 0, {"setGeotechnicalProjectDefaults"}},
        {3, 3, {"setStructuralProjectDefaults", "setGeotechnicalProjectDefaults"}},
        {6, 0, {"setOutsideSolverProjectDefaults"}},
        {-3, 0, {"initGreenhouseInputDefaults", "initGreenhouseMemberDefaults", "initMemberColorDefaults",
                 "initGreenhouseSpecificationDefaults",
                 "initGreenhouseModelState", "initShadeCurtainDefaults", "resetSunshineSettings",
                 "computeSunDirection"}},
    };
    for (const Row& r : rows) {
        // Without this the searches below would find the first row's steps again, as std::find
        // stops at the first match.
        steps.clear();
        productVariant = r.variant;
        editionBrand = r.brand;
        initAllModules();
        // The project defaults are whatever runs strictly between these two neighbours, which are
        // common to the editions. In the standard order that slice holds just
        // setStructuralProjectDefaults.
        auto from = std::find(steps.begin(), steps.end(), "initRenderFaceList");
        auto to = std::find(steps.begin(), steps.end(), "initInterfaceElementDefaults");
        // Has to stop the test on failure: from + 1 below is invalid if from is already the end.
        ASSERT_TRUE(from != steps.end() && to != steps.end());
        EXPECT_EQ(std::vector<std::string>(from + 1, to), r.defaults) << r.variant << "/" << r.brand;
    }
    // The greenhouse starts with its curtains off at 0.8 m and 4 ridges of 10 crops.
    shadeCurtainsAndCrops = {};
    // Values that differ from the expected defaults are planted first, so that the checks below
    // prove the start-up writes them.
    shadeCurtainsAndCrops.curtainOn[2] = 1, shadeCurtainsAndCrops.cropOn = 1;
    sunPeriod = 3, sunTimeStep = 20;
    sunDirection[0] = 1, sunDirection[1] = 0, sunDirection[2] = 0;
    // The brand is still 0 here, from the last row of the table.
    productVariant = -3;
    initAllModules();
    EXPECT_EQ(frameWorkMode, 10);
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.curtainOn[k], 0) << k;
        EXPECT_EQ(d.curtainWidth[k], 0.8) << k;
    }
    EXPECT_EQ(d.cropOn, 0);
    EXPECT_EQ(d.ridgeCount, 4);
    EXPECT_EQ(d.cropCount, 10);
    EXPECT_EQ(d.cropRadius, 0.1);
    EXPECT_EQ(d.cropWidth, 0.3);
    EXPECT_EQ(d.cropBodyHeight, 0.3);
    EXPECT_EQ(d.cropThickness, 0.1);
    // It starts lit by the sun of its start settings, noon at the end of June, not by
    // a sun on the horizon: at noon sin A = cos(phi - d), d = +23.5 deg, the sun due south.
    EXPECT_EQ(sunPeriod, 17);
    EXPECT_EQ(sunTimeStep, 36);
    // siteLatitude is in degrees. At latitude 40, for example, the sun stands 90 - 16.5 = 73.5
    // degrees high, giving a direction of about (0, 0.959, 0.284): the second component points up.
    const double deg = M_PI / 180, altitude = M_PI / 2 - std::fabs(siteLatitude - 23.5) * deg;
    EXPECT_NEAR(sunDirection[0], 0, 1e-4);
    EXPECT_NEAR(sunDirection[1], std::sin(altitude), 1e-4);
    EXPECT_NEAR(sunDirection[2], std::cos(altitude), 1e-4);
}

TEST_F(ModuleSteps, GeotechnicalBrandAppliesItsUnitsBeforeTheTitleCard) {
    productVariant = 3;
    editionBrand = 3;
    initAllModules();
    // With fewer than two steps the unsigned size() - 2 below would wrap round to a huge index.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[steps.size() - 2], "applyGeotechnicalUnits");
    EXPECT_EQ(steps.back(), "showTitleWindow");
}

TEST_F(ModuleSteps, UnreadablePreferenceFileIsReportedAndDefaultsStand) {
    AnsweredMessageBoxes boxes;
    // The folder must exist before mkdir can put a directory inside it. The result of unlink is
    // ignored, as there may be no file to remove.
    createSettingsFolder();
    // Earlier starts created the file: a folder takes its place, there but not readable.
    unlink(settingsFilePath("QDVL.prf").c_str());
    mkdir(settingsFilePath("QDVL.prf").c_str(), 0755);
    initAllModules();
    // Removed before the first assertion, since a failing ASSERT leaves the test at once and the
    // directory would stay in the way of later starts.
    rmdir(settingsFilePath("QDVL.prf").c_str());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Fail to open preference file!");
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
    // The failed read does not cut the start-up short: the same steps run in the same order.
    EXPECT_EQ(steps, standardOrder);
}

TEST_F(ModuleSteps, PreparingTheShellPicksTheToolByResults) {
    analysisSetup.solutionState = 1;
    prepareShellForModel();
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
    analysisSetup.solutionState = 3;
    prepareShellForModel();
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectCurve);
    analysisSetup.solutionState = 1;
    // The greenhouse edition draws member diagrams in its own state.
    productVariant = -3;
    prepareShellForModel();
    EXPECT_EQ(frameWorkMode, 10);
    // Going back to the standard edition shows that the mode 10 set just before does not stick.
    productVariant = 0;
    prepareShellForModel();
    EXPECT_EQ(frameWorkMode, 1);
}

TEST_F(ModuleSteps, ResetEmptiesTheModelAndSetsTheInSituCodesByVariant) {
    productVariant = 3;
    resetToEmptyModel();
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 11);
    EXPECT_EQ(inSituStress.inSituStressField.valuesPerRow, 11);
    // The second reset has to bring the 11 columns down to 9, not merely leave a fresh table
    // alone.
    productVariant = 0;
    resetToEmptyModel();
    EXPECT_EQ(inSituStress.inSituStressField.tableColumnCapacity, 9);
    EXPECT_EQ(toolState[wordLastCommand], 0);
    ASSERT_FALSE(steps.empty());
    // The list is not cleared between the two resets, so the first entry comes from the reset
    // under variant 3 and the last from the one under variant 0.
    EXPECT_EQ(steps.front(), "resetAllSolutionStates");
    EXPECT_EQ(steps.back(), "resetStageTable");
}

// Partial remeshing's marks are on again in every model after a reset.
TEST_F(ModuleSteps, ResetTurnsTheRemeshingMarksOnAgain) {
    // Switched off first, so that a reset which ignored the flag would fail.
    setShowsRemeshingProgress(false);
    resetToEmptyModel();
    EXPECT_TRUE(showsRemeshingProgress());
}

}  // namespace
