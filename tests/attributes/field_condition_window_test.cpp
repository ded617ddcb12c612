// The field-condition window in the running program on two-surfaces.mtr made a transient
// plane seepage model: the boundary heads and the initial head given through the
// window, kept by a save and a reopening, and the transient run that starts from the
// initial head; the initial water table's refusals; the kind list by mode.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/solver_status.h"
#include "analysis/drivers/field_time_stepping.h"
#include "analysis/options/solve_menu_commands.h"
#include "attributes/windows/attribute_menus.h"
#include "attributes/records/boundary_conditions.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/field_kind_pictures.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/initial_seepage_section.h"
#include "attributes/windows/soil_function_editor.h"
#include "attributes/windows/soil_function_graph.h"
#include "analysis/recovery/pore_pressures.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/series_dialogs.h"
#include "exchange/outside_solvers.h"
#include "geometry/drawing_tool_modes.h"
#include "graphics/rendering/stock_pens.h"
#include "analysis/drivers/seepage_slope.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_item_tips.h"
#include "platform/memory_blocks.h"
#include "attributes/windows/attribute_windows.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_table.h"
#include "model/stage_window.h"
#include "platform/input_simulation.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "platform/window_system.h"
#include "results/unit_system.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_states.h"
#include "graphics/rendering/render_switches.h"
#include "shell/menu_ids.h"
#include "shell/view_menu.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/model/second_series_bytes.h"
#include "tests/support/picture_check.h"
#include "tests/support/report_recorder.h"
#include "analysis/options/results_discard.h"
#include "analysis/solvers/solution_storage.h"
#include "tests/support/user_input.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Along x the 4 x 2 unit elements make a column of length 4 whose nodes at x = 1, 2, 3
// are free once both ends carry heads; the heads stay uniform across it.
constexpr double permeability = 0.5, storage = 1.0, step = 1.0;
int questionsAnswered = 0;

// The implicit steps of that column with lumped capacity, per unit width and element
// length a = 1: c (u' - u) / dt + k (2 u'_i - u'_i-1 - u'_i+1) = 0. Each sine mode of the
// departure from the steady line shrinks by 1 / (1 + dt k lambda_j / c) a step, with
// lambda_j = 4 sin^2(j pi / 8): the head at x = i after n steps from the uniform u0.
double columnHead(int i, int n, double u0, double h1, double h2) {
    const double pi = std::acos(-1.0);
    double steady = h1 + (h2 - h1) * i / 4.0, departure = 0.0;
    for (int j = 1; j <= 3; ++j) {
        double amplitude = 0.0;
        for (int m = 1; m <= 3; ++m) amplitude += 0.5 * (u0 - (h1 + (h2 - h1) * m / 4.0)) * std::sin(j * pi * m / 4.0);
        double lambda = 4.0 * std::pow(std::sin(j * pi / 8.0), 2);
        departure += amplitude * std::pow(1.0 / (1.0 + step * permeability * lambda / storage), n) * std::sin(j * pi * i / 4.0);
    }
    return steady + departure;
}

class FieldConditionWindow : public QuietSolvesInFrame {
protected:
    // Each test saves into a folder of its own: a save goes through a work file of a
    // fixed name beside its target, and the tests run side by side.
    static std::string artifactFolder() {
        std::string folder = testArtifactPath(
            (std::string("field-condition-window-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str());
        std::filesystem::create_directories(folder);
        return folder;
    }
    void SetUp() override {
        QuietSolvesInFrame::SetUp();
        if (HasFatalFailure()) return;
        clearAllPropertySets();
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 1;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        PropertySet* soil = createPropertySet(elementPlaneSeepage, 1);
        soil->materialModel = 1;
        soil->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            PropertyParameters& p = soil->parameters;
            p.conductivityX[s] = p.conductivityY[s] = p.conductivityZ[s] = permeability;
            p.specificStorage[s] = storage;
            p.unitWeight[s] = 1.0;
            p.thickness[s] = 1.0;
        }
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
            mesh->propertySets[0] = soil;
            for (int32_t e = 0; e < mesh->elementCount; ++e) mesh->elements[e]->propertySet = soil;
        }
        initialTimeStep = step;
        timeIncrementFactor = 1.0;
        timeStepCount = 30;
        outputStepInterval = 1;
    }

    // Solve > Solve with every box answered O.K.; none is expected.
    static void solveFromTheMenu() {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    // The heads stored in <file> for the given transient steps, at every node of the column.
    static void expectStoredHeads(const std::string& file, std::initializer_list<int32_t> steps,
                                  const std::function<double(int i, int32_t n)>& head) {
        const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
        ASSERT_EQ(list.count, timeStepCount);
        for (int32_t n : steps) {
            SCOPED_TRACE(n);
            FILE* results = fopen(file.c_str(), "rb");
            ASSERT_NE(results, nullptr);
            bool read = readResultDirectory(results, list.offsets[n]);
            fclose(results);
            ASSERT_TRUE(read);
            int32_t count = 0;
            ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
            for (int i = 0; i <= 4; ++i)
                for (double y : {0.0, 1.0, 2.0}) {
                    Node* node = nodeAt(i, y);
                    ASSERT_NE(node, nullptr);
                    EXPECT_NEAR(getResultValue(node->firstDof), head(i, n), 1e-9) << "x = " << i << ", y = " << y;
                }
        }
    }
    // Heads 1 on the left and right sides, the model saved as <name> among the artifacts
    // and solved steady from the Solve menu: its file holds the pore pressures of head 1.
    // The two sets stay on the sides; the model is left transient and unsolved.
    struct HeadOneSource {
        FieldConditionSet *high, *low;
        std::string path;
    };
    HeadOneSource saveSolvedHeadOneSource(const char* name) {
        Curve* left = curveThrough(0, 0, 0, 2);
        Curve* right = curveThrough(4, 0, 4, 2);
        EXPECT_NE(left, nullptr);
        EXPECT_NE(right, nullptr);
        HeadOneSource source{appendFieldConditionSet(0, seepageConfinedHead, 1.0),
                             appendFieldConditionSet(0, seepageConfinedHead, 1.0), ""};
        for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = source.high;
        for (Curve* segment = right; segment; segment = segment->next) segment->fieldSetA = source.low;
        std::string folder = artifactFolder();
        std::filesystem::create_directories(folder);
        source.path = folder + "/" + name;
        snprintf(modelFileName, sizeof modelFileName, "%s", name);
        EXPECT_TRUE(saveModelToPath(source.path.c_str()));
        analysisSettings.transient = 0;
        modelFileState.modelModifiedFlag = 0;
        acceptRunOptionsAsTheyOpen(true);
        {
            AnsweredMessageBoxes boxes(answerOk);
            choose("Solve", "Solve");
            for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        }
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        analysisSettings.transient = 1;
        resetSolutionState(1);
        return source;
    }
    // "Imported Pore Pressure" of the initial window, button 23 and the Open dialog; the
    // window is left open.
    static void importThroughWindow(const std::string& path) {
        choose("Assign", "Initial Condition (Seepage)");
        ASSERT_NE(fieldWindow, nullptr);
        chooseListEntry(fieldWindow, fieldKindCombo, "Imported Pore Pressure");
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageImportedPorePressure; }, 3000);
        ASSERT_EQ(currentFieldSet->kind, seepageImportedPorePressure);
        FileDialogTyping typing(path);
        AnsweredMessageBoxes boxes(answerOk);
        press(fieldWindow, fieldSelectFileButton);
        pumpUntil([] { return importedPorePressureCount > 0; }, 5000);
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(importedPorePressureCount, countElementNodeEntries());
    }
    // The pressure of head 1 at the node.
    static double headOnePressure(const Node* node) {
        return (1.0 - node->coordinates[1] + zeroHeadReferenceLevel) * fluidUnitWeight;
    }

    // File > Save As to path, File > Close (which resets the model's state) and File > Open
    // of the same file, each answered as it comes.
    static void saveAndReopenFromMenu(const std::string& path) {
        static std::string target;
        target = path;
        std::remove(target.c_str());
        {
            FileDialogTyping typed(target);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
            pumpProgramUntil([] { return std::filesystem::exists(target); }, 20000);
            ASSERT_TRUE(typed.typed());
        }
        {
            AnsweredMessageBoxes boxes(answerNo);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
            pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
        }
        ASSERT_EQ(currentViewWindow, nullptr);
        openFromMenu(target);
    }
    static void openFromMenu(const std::string& path) {
        static std::string name;
        name = std::filesystem::path(path).filename().string();
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typed(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil(
            [] { return currentViewWindow != nullptr && std::string(currentModelName) == name; }, 20000))
            << currentModelName;
        EXPECT_TRUE(typed.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    static std::string caption() {
        char text[256] = "";
        getWindowTitle(fieldWindow, text, sizeof text);
        return text;
    }
    static std::vector<std::string> kindList() {
        std::vector<std::string> names;
        WindowRef combo = getDialogItem(fieldWindow, fieldKindCombo);
        for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
            char text[256] = "";
            getControlString(combo, i, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }
    // A new set of the window with the head typed in, given to the picked curve.
    // The kind is chosen: the window keeps the last kind chosen for the next set, also
    // across models.
    static void giveCurveHead(const char* head, double x, double y, bool newSet) {
        if (newSet) press(fieldWindow, attributeNew);
        chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000);
        ASSERT_EQ(currentFieldSet->kind, seepageConfinedHead);
        typeInto(fieldWindow, fieldFirstValue, head);
        selectTool(toolSelectCurve);
        pumpFor(50);
        clickAt(x, y);
        press(fieldWindow, attributeAssign);
    }
    // A new flux set of the window given to the element at (1.5, 0.5).
    static void giveElementFlux(const char* flux) {
        press(fieldWindow, attributeNew);
        chooseListEntry(fieldWindow, fieldKindCombo, "Flux");
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageFlux; }, 3000);
        ASSERT_EQ(currentFieldSet->kind, seepageFlux);
        typeInto(fieldWindow, fieldFirstValue, flux);
        selectTool(toolSelectSurfaceElement);
        pumpFor(50);
        clickAt(1.5, 0.5);
        press(fieldWindow, attributeAssign);
    }
    static void closeWindowByEscape() {
        activateWindowForInput(fieldWindow);
        simulateKey(vkEscape);
        for (int waited = 0; waited < 3000 && fieldWindow; waited += 50) pumpFor(50);
    }
};

// While the seepage boundary window is open the view shows its sets: the left side of
// the first set in pink, the right side of the current one in purple, nothing on the
// free bottom between them; "Show Current Set Only" leaves out the pink. A flux set made
// current, held by nothing, leaves both sides pink.
TEST_F(FieldConditionWindow, TheOpenWindowShowsItsCurrentSetPurpleAndTheOthersPink) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    ASSERT_EQ(currentFieldSet, attributeSetTables.fieldConditionTables[0].sets[1]);
    const ColorRef pink = stockPenColor(penPink1);
    const PixelPoint left = pixelOf(0.0, 1.5), right = pixelOf(4.0, 1.5), bottom = pixelOf(2.5, 0.0);
    struct Look {
        const char* name;
        const char* menuItem;   // chosen first, when any
        bool pinkLeft;
    } looks[] = {
        {"both sets", nullptr, true},
        {"current set only", "Show Current Set Only", false},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        if (look.menuItem) choose("Assign", look.menuItem);
        redrawModelView();
        pumpFor(100);
        Picture p = capture(std::string("field-symbols-") + (look.menuItem ? "current-only" : "both") + ".png");
        EXPECT_EQ(p.near(left.x, left.y, 1, pink), look.pinkLeft);
        EXPECT_FALSE(p.near(left.x, left.y, 1, attributePurple));
        EXPECT_TRUE(p.near(right.x, right.y, 1, attributePurple));
        EXPECT_FALSE(p.near(right.x, right.y, 1, pink));
        EXPECT_FALSE(p.near(bottom.x, bottom.y, 1, pink));
        EXPECT_FALSE(p.near(bottom.x, bottom.y, 1, attributePurple));
    }
    choose("Assign", "Show Current Set Only");
    press(fieldWindow, attributeNew);
    chooseListEntry(fieldWindow, fieldKindCombo, "Flux");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageFlux; }, 3000);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("field-symbols-unheld-current.png");
    EXPECT_TRUE(p.near(left.x, left.y, 1, pink));
    EXPECT_TRUE(p.near(right.x, right.y, 1, pink));
    EXPECT_FALSE(p.near(right.x, right.y, 1, attributePurple));
}

// With the window open, the left edge chosen from the curve tool's pick list (a right
// click) is given the current head set after the results-discard question: "No" leaves
// the edge without a set and still picked, "Yes" gives it the set.
TEST_F(FieldConditionWindow, ACurveChosenFromThePickListIsGivenTheSetAfterTheQuestion) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000));
    FieldConditionSet* head = currentFieldSet;
    selectTool(toolSelectCurve);
    pumpFor(50);
    ASSERT_EQ(activeAttributeWindow, fieldWindow);
    Curve* left = curveThrough(0, 0, 0, 2);
    ASSERT_NE(left, nullptr);
    // Results stand as after a run from the menu, where the question is asked.
    const struct {
        int16_t button;
        bool assigned;
    } answers[] = {{2, false}, {1, true}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.button);
        const std::string texts = chooseFromPickListOverResults(pixelOf(0.0, 1.5), c.button);
        EXPECT_NE(texts.find("Action : Assigning a field boundary condition|"), std::string::npos) << texts;
        EXPECT_EQ(left->fieldSetA, c.assigned ? head : nullptr);
        if (!c.assigned) EXPECT_EQ(left->selected, 1);
    }
    saveScreenshot(mainFrameWindow, "field-condition-from-pick-list");
}

// A double click with the window open gives the bare left edge the current set, with
// bucket mode off; on the edge that carries a set it only makes that set current and
// turns bucket mode on. With results standing the question comes first: "Cancel" assigns
// nothing.
TEST_F(FieldConditionWindow, ADoubleClickAssignsOrPicksUpTheFieldSet) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000));
    FieldConditionSet* head = currentFieldSet;
    selectTool(toolSelectCurve);
    pumpFor(50);
    ASSERT_EQ(activeAttributeWindow, fieldWindow);
    Curve* left = curveThrough(0, 0, 0, 2);
    ASSERT_NE(left, nullptr);
    auto doubleClickAt = [](double x, double y) {
        PixelPoint at = pixelOf(x, y);
        doubleClickInView(at.x, at.y);
        pumpFor(200);
    };
    {
        const uint8_t asking = confirmResultDiscardOnAttributes, silent = solveState.silentSolveFlag;
        const auto state = analysisSetup.solutionState;
        confirmResultDiscardOnAttributes = 1;
        solveState.silentSolveFlag = 0;
        analysisSetup.solutionState = statusSolved;
        ModalDialogAnswer cancel(2);
        doubleClickAt(0.0, 1.5);
        EXPECT_NE(cancel.texts().find("Action : Assigning a field boundary condition|"), std::string::npos) << cancel.texts();
        EXPECT_EQ(left->fieldSetA, nullptr);
        analysisSetup.solutionState = state;
        confirmResultDiscardOnAttributes = asking;
        solveState.silentSolveFlag = silent;
    }
    doubleClickAt(0.0, 1.5);
    EXPECT_EQ(left->fieldSetA, head);
    EXPECT_EQ(left->selected, 0);
    EXPECT_EQ(bucketMode, 0);

    press(fieldWindow, attributeNew);
    ASSERT_NE(currentFieldSet, head);
    doubleClickAt(0.0, 1.5);
    EXPECT_EQ(currentFieldSet, head);
    EXPECT_EQ(bucketMode, 1);
    EXPECT_EQ(left->fieldSetA, head);
    EXPECT_EQ(left->selected, 0);
    saveScreenshot(mainFrameWindow, "field-condition-double-click-picked-up");
    checkAttributeMenuForActiveWindow(false);
}

// The pre- and post-processing edition's plane consolidation model: Assign > "Hydraulic
// Boundary" opens the window on the drainage kinds.
class DrainageWindow : public FieldConditionWindow {
protected:
    void SetUp() override {
        FieldConditionWindow::SetUp();
        if (HasFatalFailure()) return;
        keptVariant = productVariant;
        keptSolver = outsideSolverKind;
        clearAllPropertySets();
        productVariant = variantPreAndPostProcessing;
        outsideSolverKind = outsidePlaneConsolidation;
        analysisSettings.structuralKind = elementPlaneStrain;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        relabelAttributeMenuItems();
        relabelFieldBoundaryItem();
    }
    void TearDown() override {
        leaveCurrentCommand(commandNone);
        productVariant = keptVariant;
        outsideSolverKind = keptSolver;
        FieldConditionWindow::TearDown();
    }
    // A new set of the kind, with "Reverse direction" as asked, given to the right side
    // (x = 4); then a fresh "Inital Total Head" set is made current, so that the drainage
    // set is drawn as another set.
    static void drainRightSide(const char* kind, bool reversed) {
        press(fieldWindow, attributeNew);
        chooseListEntry(fieldWindow, fieldKindCombo, kind);
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind != drainageInitialTotalHead; }, 3000);
        if (reversed) press(fieldWindow, fieldOptionBox);
        ASSERT_EQ(currentFieldSet->headInPressure != 0, reversed);
        selectTool(toolSelectCurve);
        pumpFor(50);
        clickAt(4.0, 0.3);
        press(fieldWindow, attributeAssign);
        press(fieldWindow, attributeNew);
        chooseListEntry(fieldWindow, fieldKindCombo, "Inital Total Head");
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind == drainageInitialTotalHead; }, 3000);
    }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(fieldWindow, item)); }
    ProductVariant keptVariant = variantStandard;
    int16_t keptSolver = outsideSolverNone;
};

// The window reads "Hydraulic Boundary" with the four drainage kinds; "Reverse direction"
// acts on a one-face drainage only, and the intra-surfaces box on the 3-D solver only.
// A one-face drainage of the right side draws, at the middle of each edge, a shaft of 10
// pixels to each side with the head on the side of the edge's normal (-dy, dx); reversed,
// the head stands on the other side. A two-face drainage heads both shafts at the
// middle. "Show Current Set Only" leaves them out.
TEST_F(DrainageWindow, AReversedOneFaceDrainageDrawsItsArrowsMirrored) {
    choose("Assign", "Hydraulic Boundary");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(caption(), "Hydraulic Boundary");
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Inital Total Head", "One Face Drainage", "Two Face Drainage", "CutOff"}));
    char text[dialogTextCapacity + 1] = "";
    getDialogItemText(fieldWindow, fieldOptionBox, text);
    EXPECT_STREQ(text, "Reverse direction");
    // The first set takes the kind last chosen in the window, in whichever model.
    chooseListEntry(fieldWindow, fieldKindCombo, "Inital Total Head");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == drainageInitialTotalHead; }, 3000);
    EXPECT_FALSE(enabled(fieldOptionBox));
    EXPECT_FALSE(enabled(fieldIntraSurfacesBox));
    EXPECT_EQ(intraSurfacesOnly, 0);

    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(right, nullptr);
    ASSERT_GE(right->nodeCount, 2);
    // The head's side on the screen: the normal of the first edge, model x to screen x.
    const double* a = right->nodes[0]->coordinates;
    const double* b = right->nodes[1]->coordinates;
    const double normalX = -(b[1] - a[1]);
    const int32_t screenX = pixelOf(4.0, 0.0).x > pixelOf(0.0, 0.0).x ? 1 : -1;
    const int32_t headSide = (normalX > 0 ? 1 : -1) * screenX;
    const double middle = 0.5 * (a[1] + b[1]);
    const ColorRef pink = stockPenColor(penPink1);
    // Pink off the shaft's row (2 to 3 pixels above or below it) at 3 to 8 pixels from
    // the base (a two-face head) or 12 to 17 (a one-face head at the shaft's end).
    auto barbs = [pink](const Picture& p, PixelPoint base, int32_t side, int32_t from, int32_t to) {
        for (int32_t d = from; d <= to; ++d)
            for (int32_t dy : {-3, -2, 2, 3})
                if (p.at(base.x + side * d, base.y + dy) == pink) return true;
        return false;
    };
    struct Case {
        const char* name;
        const char* kind;
        int16_t code;
        bool reversed;
        int32_t endHead;    // side of the one-face head, 0 for none
        bool baseHeads;     // two-face heads at the base on both sides
    } cases[] = {
        {"one-face", "One Face Drainage", drainageOneFace, false, headSide, false},
        {"reversed", "One Face Drainage", drainageOneFace, true, -headSide, false},
        {"two-face", "Two Face Drainage", drainageTwoFace, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drainRightSide(c.kind, c.reversed);
        ASSERT_NE(right->fieldSetA, nullptr);
        EXPECT_EQ(right->fieldSetA->kind, c.code);
        EXPECT_NE(right->fieldSetA, currentFieldSet);
        const PixelPoint base = pixelOf(4.0, middle);
        redrawModelView();
        pumpFor(100);
        Picture p = capture(std::string("drainage-") + c.name + ".png");
        // Both shafts, 10 pixels each way.
        EXPECT_TRUE(p.near(base.x + 8, base.y, 1, pink));
        EXPECT_TRUE(p.near(base.x - 8, base.y, 1, pink));
        for (int32_t side : {1, -1}) {
            SCOPED_TRACE(side);
            EXPECT_EQ(barbs(p, base, side, 12, 17), side == c.endHead);
            EXPECT_EQ(barbs(p, base, side, 3, 8), c.baseHeads);
        }
    }
    EXPECT_FALSE(enabled(fieldOptionBox));
    chooseListEntry(fieldWindow, fieldKindCombo, "One Face Drainage");
    pumpUntil([] { return currentFieldSet->kind == drainageOneFace; }, 3000);
    EXPECT_TRUE(enabled(fieldOptionBox));

    choose("Assign", "Show Current Set Only");
    const PixelPoint base = pixelOf(4.0, middle);
    Picture p = capture("drainage-current-only.png");
    EXPECT_FALSE(p.near(base.x + 15, base.y, 3, pink));
    EXPECT_FALSE(p.near(base.x - 15, base.y, 3, pink));
    choose("Assign", "Show Current Set Only");
    saveScreenshot(fieldWindow, "drainage-window");
}

// Assign > "Condense Set" with five sets, the first on the left side and the third on
// the right: the unused second and fourth go, the unused fifth stays while it is current
// as the last. With a new sixth set and the fifth made current, neither is held: both
// go, and the last of the rest, at the fifth's place or before it, becomes current; the
// links stay on their sets.
TEST_F(FieldConditionWindow, CondenseSetRemovesTheSetsNoObjectHolds) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    press(fieldWindow, attributeNew);
    giveCurveHead("2", 4.0, 0.3, true);
    press(fieldWindow, attributeNew);
    press(fieldWindow, attributeNew);
    const FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
    ASSERT_EQ(t.count, 5);
    FieldConditionSet* sets[5];
    for (int i = 0; i < 5; ++i) sets[i] = t.sets[i];
    ASSERT_EQ(currentFieldSet, sets[4]);
    Curve* left = curveThrough(0, 0, 0, 2);
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_EQ(left->fieldSetA, sets[0]);
    ASSERT_EQ(right->fieldSetA, sets[2]);

    choose("Assign", "Condense Set");
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.sets[0], sets[0]);
    EXPECT_EQ(t.sets[1], sets[2]);
    EXPECT_EQ(t.sets[2], sets[4]);
    EXPECT_EQ(currentFieldSet, sets[4]);
    EXPECT_EQ(getControlStringCount(setNumberCombo), 3);

    press(fieldWindow, attributeNew);
    ASSERT_EQ(t.count, 4);
    press(fieldWindow, attributePrevious);
    ASSERT_EQ(currentFieldSet, sets[4]);
    choose("Assign", "Condense Set");
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.sets[0], sets[0]);
    EXPECT_EQ(t.sets[1], sets[2]);
    EXPECT_EQ(currentFieldSet, sets[2]);
    EXPECT_EQ(getControlStringCount(setNumberCombo), 2);
    EXPECT_EQ(left->fieldSetA, sets[0]);
    EXPECT_EQ(right->fieldSetA, sets[2]);
    saveScreenshot(fieldWindow, "field-condensed");
}

// The value fields' tips name each kind's value with its unit in the model's units (kN,
// m, sec, C): the transient seepage kinds, then a heat model's, whose convection has two
// values; with the units off the label alone.
TEST_F(FieldConditionWindow, TheValueTipsNameTheValueAndItsUnit) {
    struct KeptUnits {
        UnitSystem units = currentUnitSystem;
        ~KeptUnits() { currentUnitSystem = units; }
    } kept;
    currentUnitSystem = UnitSystem{1, 1, 0, 0, 0};
    struct Case {
        const char* kind;
        const char* first;
        const char* second;   // "" when the kind has no second value
    };
    auto check = [](const Case& c) {
        SCOPED_TRACE(c.kind);
        chooseListEntry(fieldWindow, fieldKindCombo, c.kind);
        pumpFor(100);
        char tip[160] = "";
        EXPECT_TRUE(getDialogItemTip(fieldWindow, fieldFirstValue, tip, sizeof tip));
        EXPECT_STREQ(tip, c.first);
        tip[0] = 0;
        getDialogItemTip(fieldWindow, fieldSecondValue, tip, sizeof tip);
        EXPECT_STREQ(tip, c.second);
    };
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    const Case seepage[] = {
        {"Open Head", "Undetermined free surface head (m)", ""},
        {"Confined Head", "Prescribed head (m)", ""},
        {"Flux", "Seepage flow (m^3/sec/m^2)", ""},
        {"Point Source", "Flow source (m^3/sec)", ""},
        {"Open Flux", "Open flow (m^3/sec)", ""},
        {"Open Source", "Open flow source (m^3/sec)", ""},
    };
    for (const Case& c : seepage) check(c);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    choose("Assign", "Boundary Condition (Heat)");
    ASSERT_NE(fieldWindow, nullptr);
    const Case heat[] = {
        {"Temperature", "Temperature (C)", ""},
        {"Convection", "Convection coefficient (m-kN/sec/m^2/C)", "Ambient temperature (C)"},
        {"Heat Flux", "Heat flux (m-kN/sec/m^2)", ""},
        {"Point Source", "Heat source (m-kN/sec)", ""},
        {"Element Source", "Element heat source (m-kN/sec/m^3)", ""},
        {"Region Source", "Region heat source (m-kN/sec/m^3)", ""},
    };
    for (const Case& c : heat) check(c);
    currentUnitSystem.unitsOn = 0;
    check({"Convection", "Convection coefficient", "Ambient temperature"});
}

// Beside the value fields the window shows the kind's picture: the heat kinds, the
// seepage boundary kinds and the initial ones, where the imported pore pressures show
// none and the initial water table a blank one.
TEST_F(FieldConditionWindow, EachKindShowsItsPictureBesideTheValues) {
    struct Case {
        const char* kind;
        uint16_t picture;   // 0: none shown
    };
    uint16_t previous = 0;
    auto check = [&previous](const Case& c) {
        SCOPED_TRACE(c.kind);
        chooseListEntry(fieldWindow, fieldKindCombo, c.kind);
        pumpFor(100);
        EXPECT_EQ(fieldKindPictureOfCurrentSet(), c.picture);
        bool visible = isWindowVisible(getDialogItem(fieldWindow, fieldKindPicture));
        EXPECT_EQ(visible, c.picture != 0);
        if (c.picture == 0) return;
        EXPECT_TRUE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(c.picture)));
        if (c.picture == pictureNone) EXPECT_EQ(darkPicturePixels(fieldWindow, fieldKindPicture), 0);
        // The picture is the new kind's, not left from the last one.
        if (previous && previous != c.picture)
            EXPECT_FALSE(showsPicture(fieldWindow, fieldKindPicture, drawFieldKindPicture(previous)));
        previous = c.picture;
    };
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    const Case seepage[] = {{"Flux", pictureSeepageFlux}, {"Open Head", pictureHead}, {"Confined Head", pictureHead},
                            {"Point Source", pictureSource}, {"Open Flux", pictureHeatFlux},
                            {"Open Source", pictureSource}, {"Flux", pictureSeepageFlux}};
    for (const Case& c : seepage) check(c);
    saveScreenshot(fieldWindow, "field-kind-picture-seepage");
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    previous = 0;
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    const Case initial[] = {{"Confined Head", pictureHead}, {"Initial Water Table", pictureNone},
                            {"Imported Pore Pressure", 0}, {"Flux", pictureSeepageFlux}};
    for (const Case& c : initial) check(c);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    previous = 0;
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    choose("Assign", "Boundary Condition (Heat)");
    ASSERT_NE(fieldWindow, nullptr);
    const Case heat[] = {{"Temperature", pictureTemperature}, {"Convection", pictureConvection},
                         {"Heat Flux", pictureHeatFlux}, {"Point Source", pictureSource},
                         {"Element Source", pictureSource}, {"Region Source", pictureSource},
                         {"Temperature", pictureTemperature}};
    for (const Case& c : heat) check(c);
    chooseListEntry(fieldWindow, fieldKindCombo, "Convection");
    pumpFor(100);
    saveScreenshot(fieldWindow, "field-kind-picture-heat");
}

// With the window closed a two-face drainage of the right side shows only while View >
// Show Assignment > "Show Water Table" (these models' field-condition switch) is on.
TEST_F(DrainageWindow, ClosedTheDrainageShowsWithTheDisplaySwitch) {
    choose("Assign", "Hydraulic Boundary");
    ASSERT_NE(fieldWindow, nullptr);
    drainRightSide("Two Face Drainage", false);
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right->fieldSetA, nullptr);
    ASSERT_EQ(right->fieldSetA->kind, drainageTwoFace);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    const ColorRef pink = stockPenColor(penPink1);
    const double middle = 0.5 * (right->nodes[0]->coordinates[1] + right->nodes[1]->coordinates[1]);
    // Pink off the shaft's row near the base, where the two-face heads stand.
    auto heads = [pink](const Picture& p, PixelPoint base) {
        int32_t sides = 0;
        for (int32_t side : {1, -1}) {
            bool found = false;
            for (int32_t d = 3; d <= 8 && !found; ++d)
                for (int32_t dy : {-3, -2, 2, 3}) found = found || p.at(base.x + side * d, base.y + dy) == pink;
            sides += found;
        }
        return sides;
    };
    const PixelPoint base = pixelOf(4.0, middle);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(heads(capture("drainage-closed-switch-off.png"), base), 0);
    auto toggle = [] {
        return chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                         "Show Water Table");
    };
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(pumpUntil([] { return viewSwitches[viewSwitchFieldBoundary] != 0; }, 3000));
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(heads(capture("drainage-closed-switch-on.png"), base), 2);
    ASSERT_TRUE(toggle());
    ASSERT_TRUE(pumpUntil([] { return viewSwitches[viewSwitchFieldBoundary] == 0; }, 3000));
}

// With the 3-D consolidation solver the window opens with "Select intra-surfaces only"
// enabled and on for the pick tools; the box turns it off and on, and closing the window
// leaves it off.
TEST_F(DrainageWindow, TheSolidSolverSelectsIntraSurfacesWhileTheWindowIsOpen) {
    outsideSolverKind = outsideSolidConsolidation;
    relabelAttributeMenuItems();
    choose("Assign", "Hydraulic Boundary");
    ASSERT_NE(fieldWindow, nullptr);
    auto checked = [] { return getButtonCheckState(getDialogItem(fieldWindow, fieldIntraSurfacesBox)) == 1; };
    EXPECT_TRUE(enabled(fieldIntraSurfacesBox));
    EXPECT_TRUE(checked());
    EXPECT_EQ(intraSurfacesOnly, 1);
    press(fieldWindow, fieldIntraSurfacesBox);
    EXPECT_FALSE(checked());
    EXPECT_EQ(intraSurfacesOnly, 0);
    press(fieldWindow, fieldIntraSurfacesBox);
    EXPECT_TRUE(checked());
    EXPECT_EQ(intraSurfacesOnly, 1);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    EXPECT_EQ(intraSurfacesOnly, 0);
}

// The whole assignment state of the first place: each table's sets in order, then every
// holder's own link and per-stage list ("none" without one), sets by name.
std::string fieldAssignmentState() {
    std::ostringstream out;
    auto name = [](const FieldConditionSet* set) { return set ? std::string(set->name) : std::string("-"); };
    for (const FieldConditionTable& t : attributeSetTables.fieldConditionTables) {
        out << "table";
        for (int32_t i = 0; i < t.count; ++i) out << ' ' << t.sets[i]->name;
        out << '\n';
    }
    auto holder = [&](const char* what, const FieldConditionSet* own, FieldConditionSet* const* stages) {
        out << what << ' ' << name(own) << " [";
        if (!stages) out << "none";
        for (int16_t s = 0; stages && s < stageTables.stageCount; ++s) out << (s ? " " : "") << name(stages[s]);
        out << "]\n";
    };
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        holder("node", modelTables.nodeTable[i]->fieldSetA, modelTables.nodeTable[i]->stageFieldSetsA);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next) holder("segment", s->fieldSetA, s->stageFieldSetsA);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[m];
        holder("surface", mesh->fieldSetA, mesh->stageFieldSetsA);
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            holder("element", mesh->elements[e]->fieldSetA, mesh->elements[e]->stageFieldSetsA);
    }
    return out.str();
}

// The per-stage list of a curve's first segment, by name; "none" without one.
std::string stagesOf(const Curve* curve) {
    if (!curve->stageFieldSetsA) return "none";
    std::string out;
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        out += std::string(s ? " " : "") + (curve->stageFieldSetsA[s] ? curve->stageFieldSetsA[s]->name : "-");
    return out;
}

// A staged model of five stages: "Confined Head" assigned to the right side while stage 3
// is current holds in stages 3 to 5 only; Clear in stage 4 takes stages 4 and 5; Edit >
// Undo puts back each time exactly what was before, per-stage lists included. Delete of
// the middle one of three sets and Undo bring it back at its place with its links.
TEST_F(FieldConditionWindow, StagedAssignmentHoldsFromTheCurrentStageAndUndoPutsBackEveryLink) {
    static int16_t wantedStage = 0;
    auto goToStage = [](int16_t index) {
        wantedStage = index;
        WindowRef selector = getDialogItem(stageWindow, 4);
        ASSERT_LT(index, getControlStringCount(selector));
        char name[96] = {};
        getControlString(selector, index, name, sizeof name);
        chooseListEntry(stageWindow, 4, name);
        pumpUntil([] { return stageTables.currentStageIndex == wantedStage; }, 3000);
        ASSERT_EQ(stageTables.currentStageIndex, index);
    };
    analysisSettings.transient = 0;
    clearStageTable();
    analysisSettings.staged = 1;
    stageTables.currentStageIndex = -1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    for (int k = 0; k < 4; ++k) press(stageWindow, 1);
    ASSERT_EQ(stageTables.stageCount, 5);
    press(stageWindow, 14);
    goToStage(2);

    static Curve* right = nullptr;
    right = curveThrough(4, 0, 4, 2);
    Curve* left = curveThrough(0, 0, 0, 2);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    const std::string before = fieldAssignmentState();
    giveCurveHead("3", 4.0, 0.3, false);
    FieldConditionSet* head = currentFieldSet;
    ASSERT_NE(head, nullptr);
    for (const Curve* s = right; s; s = s->next) {
        EXPECT_EQ(s->fieldSetA, head);
        EXPECT_EQ(stagesOf(s), std::string("- - ") + head->name + " " + head->name + " " + head->name);
    }
    EXPECT_EQ(stagesOf(left), "none");
    saveScreenshot(fieldWindow, "field-staged-assigned");
    choose("Edit", "Undo");
    pumpUntil([] { return right->stageFieldSetsA == nullptr; }, 3000);
    EXPECT_EQ(fieldAssignmentState(), before);

    // Again, then Clear of the side with stage 4 current.
    activateWindowForInput(fieldWindow);
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickAt(4.0, 0.3);
    press(fieldWindow, attributeAssign);
    ASSERT_EQ(stagesOf(right), std::string("- - ") + head->name + " " + head->name + " " + head->name);
    goToStage(3);
    const std::string assigned = fieldAssignmentState();
    activateWindowForInput(fieldWindow);
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickAt(4.0, 0.3);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Assign", "Clear");
    }
    EXPECT_EQ(stagesOf(right), std::string("- - ") + head->name + " - -");
    EXPECT_EQ(right->fieldSetA, nullptr);
    choose("Edit", "Undo");
    pumpUntil([] { return right->fieldSetA != nullptr; }, 3000);
    EXPECT_EQ(fieldAssignmentState(), assigned);

    // Three sets, the middle one on the left side in every stage from the fourth.
    activateWindowForInput(fieldWindow);
    giveCurveHead("2", 0.0, 1.0, true);
    static FieldConditionSet* middle = nullptr;
    middle = currentFieldSet;
    press(fieldWindow, attributeNew);
    FieldConditionSet* last = currentFieldSet;
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 3);
    chooseListEntry(fieldWindow, attributeSetNumber, "2");
    pumpUntil([] { return currentFieldSet == middle; }, 3000);
    ASSERT_EQ(currentFieldSet, middle);
    const std::string three = fieldAssignmentState();
    {
        AnsweredMessageBoxes boxes(answerYes);
        press(fieldWindow, attributeDelete);
        pumpUntil([] { return attributeSetTables.fieldConditionTables[0].count == 2; }, 3000);
    }
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    EXPECT_EQ(currentFieldSet, last);
    EXPECT_EQ(stagesOf(left), "none");
    choose("Edit", "Undo");
    pumpUntil([] { return attributeSetTables.fieldConditionTables[0].count == 3; }, 3000);
    EXPECT_EQ(fieldAssignmentState(), three);
    EXPECT_EQ(currentFieldSet, middle);
    saveScreenshot(fieldWindow, "field-staged-deletion-undone");
    closeWindowByEscape();
    if (stageWindow) closeStageWindowUnlessKept(0);
}

// Opening and closing the initial window swaps the initial sets in and out: the first
// place is as it was, per-stage lists included; so are two exchanges of the tables.
TEST_F(FieldConditionWindow, TheInitialWindowOpenedAndClosedChangesNoLink) {
    analysisSettings.transient = 0;
    clearStageTable();
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    stageTables.currentStage = stageTables.stageTable[1];
    stageTables.currentStageIndex = 1;
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(right, nullptr);
    FieldConditionSet* boundary = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
    FieldConditionSet* initial = appendFieldConditionSet(1, seepageConfinedHead, 1.0);
    right->fieldSetA = boundary;
    right->stageFieldSetsA = allocateArray<FieldConditionSet*>(2);
    right->stageFieldSetsA[1] = boundary;
    right->fieldSetB = initial;
    const std::string before = fieldAssignmentState();
    swapFieldConditionTables();
    EXPECT_EQ(right->fieldSetA, initial);
    swapFieldConditionTables();
    EXPECT_EQ(fieldAssignmentState(), before);

    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(currentFieldSet, initial);
    // An initial head given to the right side there stays out of the boundary stages.
    selectTool(toolSelectCurve);
    pumpFor(50);
    clickAt(4.0, 0.3);
    press(fieldWindow, attributeAssign);
    EXPECT_EQ(right->fieldSetA, initial);
    EXPECT_EQ(right->stageFieldSetsA[1], boundary);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    EXPECT_EQ(fieldAssignmentState(), before);
    EXPECT_EQ(right->fieldSetB, initial);
}

// Closed, the window leaves the symbols to View > Show Assignment > "Show Seepage
// Boundary": off, the view shows none; on, the left side's set is pink and the right side's,
// still current, purple. Under the wide-line display option the other set's curves take the
// 2-pixel pen, the 1-pixel one otherwise; the head set's own curves keep 1 pixel.
TEST_F(FieldConditionWindow, ClosedItLeavesTheSymbolsToTheDisplaySwitchAndItsWideLines) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    leaveCurrentCommand(commandNone);
    const ColorRef pink = stockPenColor(penPink1);
    const PixelPoint left = pixelOf(0.0, 1.5), right = pixelOf(4.0, 1.5);
    // Pixels of the colour on the row through the point, 4 either side.
    auto across = [](const Picture& p, PixelPoint at, ColorRef colour) {
        int32_t n = 0;
        for (int32_t dx = -4; dx <= 4; ++dx) n += p.at(at.x + dx, at.y) == colour;
        return n;
    };
    const int16_t keptOption = DisplayOptions.highlightLineOption;
    DisplayOptions.highlightLineOption = 1;
    redrawModelView();
    pumpFor(100);
    Picture p = capture("field-symbols-switch-off.png");
    EXPECT_EQ(across(p, left, pink), 0);
    EXPECT_EQ(across(p, right, attributePurple), 0);

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Show Seepage Boundary"));
    ASSERT_TRUE(pumpUntil([] { return viewSwitches[viewSwitchFieldBoundary] != 0; }, 3000));
    struct Look {
        const char* shot;
        int16_t option;
        int32_t pinkWidth;
    } looks[] = {{"field-symbols-switch-on.png", 1, 1}, {"field-symbols-switch-on-wide-lines.png", 2, 2}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.shot);
        DisplayOptions.highlightLineOption = look.option;
        redrawModelView();
        pumpFor(100);
        p = capture(look.shot);
        EXPECT_EQ(across(p, left, pink), look.pinkWidth);
        EXPECT_EQ(across(p, right, attributePurple), 1);
        EXPECT_EQ(across(p, right, pink), 0);
    }
    DisplayOptions.highlightLineOption = keptOption;
    handleShowAssignmentMenu(5);
    redrawModelView();
    pumpFor(100);
    EXPECT_EQ(across(capture("field-symbols-switch-off-again.png"), left, pink), 0);
}

// The series table of a transient run, in the running frame: each step of the dialog's
// script, with what it saw.
struct SeriesTableVisit {
    std::string headline, firstRow, titles;
    int32_t rows = 0;
};
std::vector<SeriesTableVisit> seriesVisits;
std::function<void(WindowRef)> seriesScript;

void workInSeriesTable(WindowRef dialog, uint16_t number) {
    if (number != fieldTimeSeriesDialog) return;
    pumpFor(50);
    SeriesTableVisit seen;
    char text[128] = {};
    getDialogItemText(dialog, itemHeadline, text);
    seen.headline = text;
    WindowRef list = getDialogItem(dialog, seriesList);
    seen.rows = getListViewRowCount(list);
    for (int32_t c = 0; c < 3; ++c) {
        char cell[64] = {};
        getListViewCell(list, 0, c, cell, sizeof cell);
        seen.firstRow += (c ? " " : "") + std::string(cell);
    }
    for (int32_t c = 0; c < 3; ++c) seen.titles += (c ? " " : "") + std::string(c == 0 ? "Step" : c == 1 ? "Time" : seriesColumnTitles[0]);
    seriesVisits.push_back(seen);
    if (seriesScript) seriesScript(dialog);
}

// "Edit" on the current set, a row added in the table with time 10 and the value 5, O.K.
void giveSeriesTwoRows() {
    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesAdd));
        pumpFor(50);
        typeIntoDialogItem(dialog, seriesFirstField, "10");
        typeIntoDialogItem(dialog, seriesFirstField + 1, "5");
        pumpFor(50);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    setModalDialogObserver(workInSeriesTable);
    ASSERT_TRUE(clickDialogItem(fieldWindow, fieldSeriesEdit));
    pumpFor(150);
    setModalDialogObserver(nullptr);
    seriesScript = nullptr;
}

// In a transient run the seepage boundary window shows the current set's series row by
// row: a head typed in is the value of row 1 at time 0; "Edit" opens the whole series as a
// table, where Add copies the row and the new row takes time 10 and head 8; O.K. brings the
// series back with its table's current row shown. The row buttons step through the rows
// and stop at the ends, a typed row beyond the last is clamped, and Cancel keeps the
// series; a set held by nothing that takes another kind starts its series again. Solve >
// Solve then holds the left side at the head the series gives at each stored time:
// 4 + 0.4 t up to t = 10, then 8.
TEST_F(FieldConditionWindow, ATransientSetsSeriesIsSteppedRowByRowAndEditedAsATable) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_NE(getDialogItem(fieldWindow, fieldSeriesEdit), nullptr) << "the window of a transient run";
    auto field = [](int16_t item) {
        char text[64] = {};
        getDialogItemText(fieldWindow, item, text);
        return std::string(text);
    };
    auto shows = [&](const char* step, const char* time, const char* value) {
        EXPECT_EQ(field(fieldSeriesStep), step);
        EXPECT_EQ(field(fieldSeriesTime), time);
        EXPECT_EQ(field(fieldFirstValue), value);
    };
    giveCurveHead("4", 0.0, 1.0, false);
    FieldConditionSet* set = currentFieldSet;
    ASSERT_NE(set->series, nullptr);
    ASSERT_EQ(set->series->pointCount, 1);
    EXPECT_EQ(set->series->times[0], 0.0);
    EXPECT_EQ(set->series->values[0][0], 4.0);
    shows("1", "0", "4");

    seriesVisits.clear();
    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesAdd));
        pumpFor(50);
        typeIntoDialogItem(dialog, seriesFirstField, "10");
        typeIntoDialogItem(dialog, seriesFirstField + 1, "8");
        pumpFor(50);
        saveScreenshot(dialog, "field-series-table");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    setModalDialogObserver(workInSeriesTable);
    press(fieldWindow, fieldSeriesEdit);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(seriesVisits.size(), 1u);
    EXPECT_EQ(seriesVisits[0].headline, "Seepage Boundary Time Series");
    EXPECT_EQ(seriesVisits[0].rows, 1);
    EXPECT_EQ(seriesVisits[0].firstRow, "1 0 4");
    EXPECT_EQ(seriesVisits[0].titles, "Step Time H");
    ASSERT_EQ(set->series->pointCount, 2);
    EXPECT_EQ(set->series->times[1], 10.0);
    EXPECT_EQ(set->series->values[1][0], 8.0);
    EXPECT_EQ(set->series->values[0][0], 4.0);
    shows("2", "10", "8");

    // The arrows at the step field's right end, clicked: the upper goes to the previous
    // row and the lower to the next, stopping at the ends; the fields show each row.
    ASSERT_NE(fieldStepArrows(), nullptr);
    EXPECT_TRUE(isWindowVisible(fieldStepArrows()));
    EXPECT_EQ(getSpinBuddy(fieldStepArrows()), getDialogItem(fieldWindow, fieldSeriesStep));
    auto clickArrow = [](bool up) {
        PixelRect arrow;
        getWindowRect(fieldStepArrows(), &arrow);
        int32_t middle = (arrow.top + arrow.bottom) / 2;
        if (up) arrow.bottom = middle;
        else arrow.top = middle;
        ASSERT_TRUE(simulateClickAtCentreOf(arrow));
        pumpFor(150);
    };
    struct Move {
        bool up;
        const char* typed;   // into the step field instead of an arrow
        const char* step;
        const char* value;
    } moves[] = {{true, nullptr, "1", "4"}, {true, nullptr, "1", "4"}, {false, nullptr, "2", "8"},
                 {false, nullptr, "2", "8"}, {true, nullptr, "1", "4"}, {false, "7", "2", "4"}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.typed ? m.typed : m.up ? "up" : "down");
        if (m.typed) typeInto(fieldWindow, fieldSeriesStep, m.typed);
        else clickArrow(m.up);
        pumpFor(50);
        EXPECT_EQ(field(fieldSeriesStep), m.step);
        if (!m.typed) EXPECT_EQ(field(fieldFirstValue), m.value);
    }
    clickArrow(true);
    shows("1", "0", "4");
    saveScreenshot(fieldWindow, "field-series-window");

    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesDelete));
        pumpFor(50);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    setModalDialogObserver(workInSeriesTable);
    press(fieldWindow, fieldSeriesEdit);
    setModalDialogObserver(nullptr);
    seriesScript = nullptr;
    ASSERT_EQ(seriesVisits.size(), 2u);
    EXPECT_EQ(seriesVisits[1].rows, 2);
    EXPECT_EQ(set->series->pointCount, 2);
    EXPECT_EQ(set->series->values[1][0], 8.0);
    shows("1", "0", "4");

    // Each kind keeps the value typed last for it, and a set that takes the kind takes
    // that value; a set held by nothing that takes another kind starts its series again
    // from it.
    press(fieldWindow, attributeNew);
    FieldConditionSet* other = currentFieldSet;
    EXPECT_EQ(other->values[0], 4.0) << "the head typed last";
    chooseListEntry(fieldWindow, fieldKindCombo, "Flux");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageFlux; }, 3000);
    typeInto(fieldWindow, fieldFirstValue, "6");
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000);
    ASSERT_EQ(other, currentFieldSet);
    EXPECT_EQ(other->values[0], 4.0) << "the head typed last";
    shows("1", "0", "4");
    typeInto(fieldWindow, fieldFirstValue, "3");
    ASSERT_NO_FATAL_FAILURE(giveSeriesTwoRows());
    ASSERT_EQ(other->series->pointCount, 2);
    chooseListEntry(fieldWindow, fieldKindCombo, "Flux");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageFlux; }, 3000);
    ASSERT_EQ(other->kind, seepageFlux);
    ASSERT_EQ(other->series->pointCount, 1);
    EXPECT_EQ(other->series->times[0], 0.0);
    EXPECT_EQ(other->series->values[0][0], 6.0) << "the flux typed last";
    shows("1", "0", "6");
    // The window keeps the last kind chosen for the next set, also across models.
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000);
    press(fieldWindow, attributeDelete);
    ASSERT_EQ(currentFieldSet, set);

    closeWindowByEscape();
    leaveCurrentCommand(commandNone);
    std::string path = artifactFolder() + "/series-head.mtr";
    snprintf(modelFileName, sizeof modelFileName, "series-head.mtr");
    ASSERT_TRUE(saveModelToPath(path.c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, timeStepCount);
    for (int32_t n : {0, 4, 9, 20, 29}) {
        const double t = list.stepValues[n], expected = t <= 10.0 ? 4.0 + 0.4 * t : 8.0;
        SCOPED_TRACE("t = " + std::to_string(t));
        FILE* results = fopen(path.c_str(), "rb");
        ASSERT_NE(results, nullptr);
        bool read = readResultDirectory(results, list.offsets[n]);
        fclose(results);
        ASSERT_TRUE(read);
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
        for (double y : {0.0, 1.0, 2.0}) EXPECT_NEAR(getResultValue(nodeAt(0, y)->firstDof), expected, 1e-9) << y;
    }
}

// Heat convection in a transient run: the coefficient and the ambient temperature typed
// become the kind's defaults, so a new set and a set that takes the kind get both; the
// series exchanges both columns with the table, titled "h" and "T"; another kind takes its
// own slot and starts its series again.
TEST_F(FieldConditionWindow, ConvectionDefaultsFillBothValuesAndTheTableShowsHAndT) {
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    choose("Assign", "Boundary Condition (Heat)");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_NE(getDialogItem(fieldWindow, fieldSeriesEdit), nullptr);
    FieldConditionSet* first = currentFieldSet;
    ASSERT_NE(first, nullptr);
    typeInto(fieldWindow, fieldFirstValue, "40");
    chooseListEntry(fieldWindow, fieldKindCombo, "Convection");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == heatConvection; }, 3000);
    ASSERT_EQ(currentFieldSet, first);
    typeInto(fieldWindow, fieldFirstValue, "25");
    typeInto(fieldWindow, fieldSecondValue, "300");
    EXPECT_EQ(first->values[0], 25.0);
    EXPECT_EQ(first->values[1], 300.0);
    ASSERT_NE(first->series, nullptr);
    EXPECT_EQ(first->series->values[0][0], 25.0);
    EXPECT_EQ(first->series->values[0][1], 300.0);

    press(fieldWindow, attributeNew);
    FieldConditionSet* second = currentFieldSet;
    ASSERT_NE(second, first);
    EXPECT_EQ(second->kind, heatConvection);
    EXPECT_EQ(second->values[0], 25.0);
    EXPECT_EQ(second->values[1], 300.0);

    seriesVisits.clear();
    static std::string titles, cells;
    titles.clear();
    cells.clear();
    seriesScript = [](WindowRef dialog) {
        titles = std::string(seriesColumnTitles[0]) + " " + seriesColumnTitles[1];
        char cell[64] = {};
        getListViewCell(getDialogItem(dialog, seriesList), 0, 3, cell, sizeof cell);
        cells = cell;
        saveScreenshot(dialog, "field-series-convection");
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    setModalDialogObserver(workInSeriesTable);
    press(fieldWindow, fieldSeriesEdit);
    setModalDialogObserver(nullptr);
    seriesScript = nullptr;
    ASSERT_EQ(seriesVisits.size(), 1u);
    EXPECT_EQ(seriesVisits[0].firstRow, "1 0 25");
    EXPECT_EQ(titles, "h T");
    EXPECT_EQ(cells, "300");

    // Temperature takes its own slot, the 40 typed first, and a one-row series of it.
    chooseListEntry(fieldWindow, fieldKindCombo, "Temperature");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == heatTemperature; }, 3000);
    ASSERT_EQ(currentFieldSet, second);
    EXPECT_EQ(second->values[0], 40.0);
    ASSERT_EQ(second->series->pointCount, 1);
    EXPECT_EQ(second->series->times[0], 0.0);
    EXPECT_EQ(second->series->values[0][0], 40.0);
    closeWindowByEscape();
}

// The series table's Export writes the type code, the kind, the row and item counts and
// each row's time and head, to the last digit; Import reads such a file back, but a file of
// another type, a count out of range, a row that does not read, a value that is not finite
// or a kind that takes no heads is refused with its notice and leaves the series alone.
TEST_F(FieldConditionWindow, TheSeriesTableIsExportedAndImportedAsText) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    FieldConditionSet* set = currentFieldSet;
    ASSERT_EQ(set->kind, seepageConfinedHead);
    const std::string folder = artifactFolder();
    static std::string file;
    file = folder + "/heads.txt";
    std::filesystem::remove(file);
    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressDialogItem(dialog, seriesAdd));
        pumpFor(50);
        typeIntoDialogItem(dialog, seriesFirstField, "10");
        typeIntoDialogItem(dialog, seriesFirstField + 1, "8.25");
        pumpFor(50);
        {
            FileDialogTyping typing(file);
            EXPECT_TRUE(pressDialogItem(dialog, seriesExport));
            pumpUntil([] { return std::filesystem::exists(file); }, 5000);
        }
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    setModalDialogObserver(workInSeriesTable);
    press(fieldWindow, fieldSeriesEdit);
    std::ifstream written(file);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "28\n2 2 1\n0 4 \n10 8.25 \n");
    ASSERT_EQ(set->series->pointCount, 1) << "Cancel keeps the series";

    struct Case {
        const char* name;
        const char* content;
        const char* notice;   // none: taken
    } cases[] = {
        {"another type", "27\n2 1 1\n0 1\n", "The file type code should be 28 instead of 27."},
        {"no steps", "28\n2 0 1\n", "The number of time steps (0) is out of range."},
        {"too many steps", "28\n2 32001 1\n0 1\n", "The number of time steps (32001) is out of range."},
        {"no items", "28\n2 1 0\n0\n", "The number of data items (0) is out of range."},
        {"too many items", "28\n2 1 7\n0 1 2 3 4 5 6 7\n", "The number of data items (7) is out of range."},
        {"cut short", "28\n2 3 1\n0 1\n5\n", "The data of time step 2 cannot be read."},
        {"not a number", "28\n2 2 1\n0 1\nx 2\n", "The data of time step 2 cannot be read."},
        {"not finite", "28\n2 2 1\n0 1\n5 nan\n", "The data of time step 2 cannot be read."},
        {"a flux", "28\n3 1 1\n0 1\n", "Incompatible seepage data type! confined head is redefined as flux"},
        {"an open head", "28\n1 3 1\n0 1\n5 2\n10 3\n", nullptr},
        {"two items", "28\n2 2 2\n0 7 9\n4 6 5\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(file, std::ios::trunc);
            out << c.content;
        }
        const FieldConditionSeries before = *set->series;
        const std::vector<double> beforeTimes(before.times, before.times + before.pointCount);
        static std::vector<std::string> notices;
        static bool taken;
        notices.clear();
        taken = c.notice == nullptr;
        seriesScript = [](WindowRef dialog) {
            AnsweredMessageBoxes boxes(answerOk);
            {
                FileDialogTyping typing(file);
                EXPECT_TRUE(pressDialogItem(dialog, seriesImport));
                pumpFor(300);
            }
            for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
            clickDialogButton(getDialogItem(dialog, taken ? itemOk : itemCancel));
        };
        press(fieldWindow, fieldSeriesEdit);
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
            ASSERT_EQ(set->series->pointCount, before.pointCount);
            for (int16_t r = 0; r < before.pointCount; ++r) EXPECT_EQ(set->series->times[r], beforeTimes[r]);
            continue;
        }
        EXPECT_TRUE(notices.empty());
        if (std::string(c.name) == "an open head") {
            ASSERT_EQ(set->series->pointCount, 3);
            const double times[3] = {0, 5, 10}, heads[3] = {1, 2, 3};
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(set->series->times[r], times[r]);
                EXPECT_EQ(set->series->values[r][0], heads[r]);
            }
            EXPECT_EQ(set->kind, seepageConfinedHead) << "the set keeps its kind";
        } else {
            // The second item goes into the row's second value, the one the table does not show.
            ASSERT_EQ(set->series->pointCount, 2);
            EXPECT_EQ(set->series->values[0][0], 7.0);
            EXPECT_EQ(set->series->values[0][1], 9.0);
            EXPECT_EQ(set->series->values[1][0], 6.0);
            EXPECT_EQ(set->series->values[1][1], 5.0);
            EXPECT_EQ(set->series->values[1][2], 0.0);
        }
    }
    setModalDialogObserver(nullptr);
    seriesScript = nullptr;
}

// Assign > "Boundary Condition (Seepage)" gives the ends heads 4 and 2; "Initial
// Condition (Seepage)" gives both surfaces the initial head 1 while the boundary sets
// stand aside. After a save and a reopening the links are where the windows put them,
// and the run's heads step from 1 towards the steady line from 4 to 2 as the implicit
// steps of the column say (columnHead), step 0 being the first step from the initial head.
TEST_F(FieldConditionWindow, AnInitialHeadGivenInTheWindowStartsTheTransientRun) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(caption(), "Seepage Boundary");
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Open Head", "Confined Head", "Flux", "Point Source", "Open Flux",
                                                    "Open Source"}));
    ASSERT_NE(currentFieldSet, nullptr);
    EXPECT_EQ(currentFieldSet->kind, seepageConfinedHead);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);   // below the window
    Curve* left = curveThrough(0, 0, 0, 2);
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    FieldConditionSet* high = attributeSetTables.fieldConditionTables[0].sets[0];
    FieldConditionSet* low = attributeSetTables.fieldConditionTables[0].sets[1];
    EXPECT_EQ(left->fieldSetA, high);
    EXPECT_EQ(right->fieldSetA, low);
    EXPECT_EQ(high->values[0], 4.0);
    EXPECT_EQ(low->values[0], 2.0);
    EXPECT_STREQ(high->name, "H1");
    EXPECT_STREQ(low->name, "H2");

    // The other mode closes this window first; the boundary sets stand aside meanwhile.
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(caption(), "Seepage Initial");
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Open Head", "Confined Head", "Flux", "Point Source",
                                                    "Initial Water Table", "Imported Pore Pressure"}));
    EXPECT_EQ(attributeSetTables.fieldConditionTables[1].count, 2);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 1) << "a fresh initial set";
    EXPECT_EQ(left->fieldSetA, nullptr);
    typeInto(fieldWindow, fieldFirstValue, "1");
    selectTool(toolSelectSurfaceMesh);
    pumpFor(50);
    clickAt(1.0, 1.0);
    clickAt(3.0, 1.0, simulatedShift);
    press(fieldWindow, attributeAssign);
    FieldConditionSet* start = attributeSetTables.fieldConditionTables[0].sets[0];
    EXPECT_EQ(start->values[0], 1.0);
    EXPECT_FALSE(saveScreenshot(fieldWindow, "seepage-initial-window").empty());
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
    EXPECT_EQ(left->fieldSetA, high);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->fieldSetB, start) << s;
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->fieldSetA, nullptr) << s;
    }

    std::string folder = artifactFolder();
    std::filesystem::create_directories(folder);
    std::string file = folder + "/initial-head.mtr";
    snprintf(modelFileName, sizeof modelFileName, "initial-head.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(readModelFile(file.c_str()));
    }
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[1].sets[0]->kind, seepageConfinedHead);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[1].sets[0]->values[0], 1.0);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->fieldSetB, attributeSetTables.fieldConditionTables[1].sets[0]) << s;
    left = curveThrough(0, 0, 0, 2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(left->fieldSetA, nullptr);
    EXPECT_EQ(left->fieldSetA->values[0], 4.0);

    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    solveFromTheMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& list = resultArea.resultStepCatalogue[transientStepList];
    ASSERT_EQ(list.count, timeStepCount);
    const double h1 = 4.0, h2 = 2.0, u0 = 1.0;
    for (int32_t n = 0; n < list.count; ++n) {
        SCOPED_TRACE(n);
        FILE* results = fopen(file.c_str(), "rb");
        ASSERT_NE(results, nullptr);
        bool read = readResultDirectory(results, list.offsets[n]);
        fclose(results);
        ASSERT_TRUE(read);
        int32_t count = 0;
        ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
        for (int i = 0; i <= 4; ++i)
            for (double y : {0.0, 1.0, 2.0}) {
                Node* at = nodeAt(i, y);
                ASSERT_NE(at, nullptr);
                ASSERT_LT(at->firstDof, count);
                EXPECT_NEAR(getResultValue(at->firstDof), columnHead(i, n + 1, u0, h1, h2), 1e-10)
                    << "x = " << i << ", y = " << y;
            }
    }
    // Thirty steps on, the middle is within 2e-3 of the steady 3.
    EXPECT_NEAR(getResultValue(nodeAt(2.0, 1.0)->firstDof), 3.0, 2e-3);
}

// The initial head typed in the initial window and given to one picked element (the
// element pick tool) is the run's starting state: the starting steady solve holds that
// element's nodes at 1 and the rest of the column, free of flow, follows, so every step
// is the column's implicit step from the uniform head 1 towards the line from 4 to 2.
TEST_F(FieldConditionWindow, AnInitialHeadGivenToOneElementStartsTheTransientRun) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[0].count, 2);

    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    typeInto(fieldWindow, fieldFirstValue, "1");
    FieldConditionSet* start = currentFieldSet;
    ASSERT_NE(start, nullptr);
    selectTool(toolSelectSurfaceElement);
    pumpFor(50);
    clickAt(1.5, 0.5);
    press(fieldWindow, attributeAssign);
    std::vector<const Element*> holders;
    forEachAttributeElement([&](Element* element) {
        if (element->fieldSetA == start) holders.push_back(element);
    });
    ASSERT_EQ(holders.size(), 1u);
    for (int16_t k = 0; k < holders[0]->nodeCount; ++k) {
        const double* at = holders[0]->nodes[k]->coordinates;
        EXPECT_TRUE(at[0] >= 1.0 && at[0] <= 2.0 && at[1] >= 0.0 && at[1] <= 1.0) << at[0] << ", " << at[1];
    }
    EXPECT_FALSE(saveScreenshot(fieldWindow, "seepage-initial-element").empty());
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->fieldSetB, nullptr) << "the element alone holds it";

    std::string file = artifactFolder() + "/initial-element-head.mtr";
    snprintf(modelFileName, sizeof modelFileName, "initial-element-head.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    ReportRecorder recorder;
    solveFromTheMenu();
    for (const std::string& notice : recorder.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(file, {0, 1, 4, 29}, [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });
}

// The one element whose second-table link is the set; its nodes lie in the unit square
// picked at (1.5, 0.5).
void expectOnlyThePickedElementHolds(const FieldConditionSet* set) {
    std::vector<const Element*> holders;
    forEachAttributeElement([&](Element* element) {
        if (element->fieldSetB == set) holders.push_back(element);
        EXPECT_NE(element->fieldSetA, set) << "an initial set in the boundary slot";
    });
    ASSERT_EQ(holders.size(), 1u);
    for (int16_t k = 0; k < holders[0]->nodeCount; ++k) {
        const double* at = holders[0]->nodes[k]->coordinates;
        EXPECT_TRUE(at[0] >= 1.0 && at[0] <= 2.0 && at[1] >= 0.0 && at[1] <= 1.0) << at[0] << ", " << at[1];
    }
}

// The element holding an initial set keeps its boundary flux in the boundary slot.
void expectBoundaryFluxBesideInitialSet() {
    forEachAttributeElement([](Element* element) {
        if (!element->fieldSetB) return;
        ASSERT_NE(element->fieldSetA, nullptr) << "the boundary flux was dropped";
        EXPECT_EQ(element->fieldSetA->kind, seepageFlux);
    });
}

// The starting head of one element goes with the model: saved from the File menu, closed
// and opened again, the element still holds it in its initial-condition slot beside its
// boundary flux, and the run from the Solve menu starts from it as the column's implicit
// steps say.
TEST_F(FieldConditionWindow, AnInitialHeadGivenToOneElementIsKeptWithTheSavedModel) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);
    // A boundary flux of 0 changes no head, and it must stay beside the element's initial set.
    ASSERT_NO_FATAL_FAILURE(giveElementFlux("0"));
    if (HasFatalFailure()) return;
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    typeInto(fieldWindow, fieldFirstValue, "1");
    selectTool(toolSelectSurfaceElement);
    pumpFor(50);
    clickAt(1.5, 0.5);
    press(fieldWindow, attributeAssign);
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
    expectOnlyThePickedElementHolds(attributeSetTables.fieldConditionTables[1].sets[0]);
    expectBoundaryFluxBesideInitialSet();

    const std::string file = artifactFolder() + "/kept-element-head.mtr";
    saveAndReopenFromMenu(file);
    if (HasFatalFailure()) return;
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 1);
    const FieldConditionSet* start = attributeSetTables.fieldConditionTables[1].sets[0];
    EXPECT_EQ(start->kind, seepageConfinedHead);
    EXPECT_EQ(start->values[0], 1.0);
    expectOnlyThePickedElementHolds(start);
    expectBoundaryFluxBesideInitialSet();
    EXPECT_FALSE(saveScreenshot(currentViewWindow, "seepage-initial-element-reopened").empty());

    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    ReportRecorder recorder;
    solveFromTheMenu();
    for (const std::string& notice : recorder.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(file, {0, 1, 4, 29}, [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });
}

// A flux given to one element in the initial window belongs to the starting state only:
// there every node is held at the starting head 1, so it changes nothing, and the steps
// after it run under the boundary heads alone, as the column's implicit steps say.
TEST_F(FieldConditionWindow, AnInitialFluxGivenToOneElementActsInTheStartingStateOnly) {
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    giveCurveHead("4", 0.0, 1.0, false);
    giveCurveHead("2", 4.0, 0.3, true);
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    typeInto(fieldWindow, fieldFirstValue, "1");
    selectTool(toolSelectSurfaceMesh);
    pumpFor(50);
    clickAt(1.0, 1.0);
    clickAt(3.0, 1.0, simulatedShift);
    press(fieldWindow, attributeAssign);
    ASSERT_NO_FATAL_FAILURE(giveElementFlux("1"));
    EXPECT_FALSE(saveScreenshot(fieldWindow, "seepage-initial-element-flux").empty());
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    ASSERT_EQ(attributeSetTables.fieldConditionTables[1].count, 2);
    const FieldConditionSet* flux = attributeSetTables.fieldConditionTables[1].sets[1];
    EXPECT_EQ(flux->kind, seepageFlux);
    EXPECT_EQ(flux->values[0], 1.0);
    expectOnlyThePickedElementHolds(flux);

    const std::string file = artifactFolder() + "/initial-element-flux.mtr";
    snprintf(modelFileName, sizeof modelFileName, "initial-element-flux.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    solveFromTheMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(file, {0, 1, 4, 29}, [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });
}

// The links of every curve, surface mesh and node to the first two tables, and the tables.
std::vector<const void*> fieldLinks() {
    std::vector<const void*> links;
    for (int t = 0; t < 2; ++t) {
        links.push_back(attributeSetTables.fieldConditionTables[t].sets);
        links.push_back((const void*)(intptr_t)attributeSetTables.fieldConditionTables[t].count);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            links.insert(links.end(), {segment->fieldSetA, segment->fieldSetB});
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        links.insert(links.end(), {modelTables.surfaceMeshTable[s]->fieldSetA, modelTables.surfaceMeshTable[s]->fieldSetB});
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        links.insert(links.end(), {modelTables.nodeTable[i]->fieldSetA, modelTables.nodeTable[i]->fieldSetB});
    return links;
}

// Opening the initial mode and closing it untouched leaves tables and links as they
// were. The initial water table is a line of a plane model: a picked node or surface is
// refused with its notice, a picked curve takes it, and after closing it is the curve's
// initial set. A kind change of the assigned set asks and, answered yes, makes a new set.
TEST_F(FieldConditionWindow, TheInitialWaterTableGoesToCurvesOnly) {
    FieldConditionSet* boundary = appendFieldConditionSet(0, seepageConfinedHead, 4.0);
    curveThrough(0, 0, 0, 2)->fieldSetA = boundary;
    FieldConditionSet* earlier = appendFieldConditionSet(1, seepageConfinedHead, 1.0);
    modelTables.surfaceMeshTable[0]->fieldSetB = earlier;
    const std::vector<const void*> before = fieldLinks();
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(currentFieldSet, earlier) << "the last set of the initial table";
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);
    EXPECT_EQ(fieldLinks(), before);

    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    press(fieldWindow, attributeNew);
    chooseListEntry(fieldWindow, fieldKindCombo, "Initial Water Table");
    pumpFor(150);
    FieldConditionSet* table = currentFieldSet;
    ASSERT_EQ(table->kind, seepageWaterTable);
    EXPECT_FALSE(isWindowVisible(getDialogItem(fieldWindow, fieldFirstValue))) << "the table has no value";
    Curve* bottom = curveThrough(0, 0, 4, 0);
    ASSERT_NE(bottom, nullptr);
    struct Case {
        int16_t tool;
        double x, y;
        const char* notice;   // null: taken
    };
    const Case cases[] = {
        {toolSelectNode, 0.0, 0.0, "Nodes cannot be designated as initial water table!"},
        {toolSelectSurfaceMesh, 1.0, 1.0, "Surface mesh cannot be designated as initial water table!"},
        {toolSelectCurve, 2.0, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        selectTool(c.tool);
        pumpFor(50);
        clickAt(c.x, c.y);
        std::vector<std::string> told;
        {
            AnsweredMessageBoxes boxes(answerOk);
            press(fieldWindow, attributeAssign);
            for (const RecordedBox& box : boxes.boxes()) told.push_back(box.text);
        }
        if (c.notice) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], c.notice);
        } else {
            EXPECT_TRUE(told.empty());
        }
        clearAllSelectionFlags();
    }
    EXPECT_EQ(nodeAt(0, 0)->fieldSetA, nullptr);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->fieldSetA, earlier);
    EXPECT_EQ(bottom->fieldSetA, table);

    // The keys pass "Open Head" first: that choice asks, "Yes" makes the new set, which
    // then simply takes "Confined Head".
    questionsAnswered = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        ++questionsAnswered;
        if (WindowRef yes = getDialogItem(dialog, 1)) clickDialogButton(yes);
    });
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    pumpFor(150);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(questionsAnswered, 1);
    EXPECT_EQ(table->kind, seepageWaterTable);
    EXPECT_NE(currentFieldSet, table);
    EXPECT_EQ(currentFieldSet->kind, seepageConfinedHead);
    closeWindowByEscape();
    EXPECT_EQ(bottom->fieldSetB, table);
    EXPECT_EQ(bottom->fieldSetA, nullptr);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[1].count, 3) << "the earlier set, the table and the new one";
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].count, 1);
    EXPECT_EQ(attributeSetTables.fieldConditionTables[0].sets[0], boundary);
}

// A steady run of the same column with head 1 at both ends leaves head 1 everywhere: its
// file holds the pore pressures (1 - y + reference) gamma_w. "Imported Pore Pressure" of
// the initial window takes them through button 23 and the Open dialog; the transient run
// from the Solve menu then starts from head 1 and steps towards the line from 4 to 2 as
// the implicit column steps say (columnHead), as it does from a typed initial head.
// Button 24 lists them per element; a file of this model without results is refused.
TEST_F(FieldConditionWindow, PorePressuresImportedFromASolvedModelStartTheTransientRun) {
    Curve* left = curveThrough(0, 0, 0, 2);
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    FieldConditionSet* high = appendFieldConditionSet(0, seepageConfinedHead, 1.0);
    FieldConditionSet* low = appendFieldConditionSet(0, seepageConfinedHead, 1.0);
    for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = high;
    for (Curve* segment = right; segment; segment = segment->next) segment->fieldSetA = low;
    std::string folder = artifactFolder();
    std::filesystem::create_directories(folder);
    const std::string unsolved = folder + "/import-unsolved.mtr", source = folder + "/import-source.mtr",
                      target = folder + "/import-target.mtr", listing = folder + "/PorePressure.txt";
    ASSERT_TRUE(saveModelToPath(unsolved.c_str()));
    snprintf(modelFileName, sizeof modelFileName, "import-source.mtr");
    ASSERT_TRUE(saveModelToPath(source.c_str()));
    analysisSettings.transient = 0;
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        choose("Solve", "Solve");
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);

    high->values[0] = 4.0;
    low->values[0] = 2.0;
    analysisSettings.transient = 1;
    resetSolutionState(1);
    snprintf(modelFileName, sizeof modelFileName, "import-target.mtr");
    ASSERT_TRUE(saveModelToPath(target.c_str()));

    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    chooseListEntry(fieldWindow, fieldKindCombo, "Imported Pore Pressure");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageImportedPorePressure; }, 3000);
    ASSERT_EQ(currentFieldSet->kind, seepageImportedPorePressure);
    auto shown = [](int16_t item) { return isWindowVisible(getDialogItem(fieldWindow, item)); };
    auto enabled = [](int16_t item) { return isWindowEnabled(getDialogItem(fieldWindow, item)); };
    EXPECT_FALSE(shown(fieldFirstValue));
    EXPECT_FALSE(shown(fieldInitialStateButton));
    EXPECT_TRUE(shown(fieldSelectFileButton));
    EXPECT_TRUE(shown(fieldImportedTextButton));
    EXPECT_FALSE(enabled(fieldImportedTextButton)) << "nothing imported yet";

    {
        // A file of this model saved before any run holds no pore pressures.
        FileDialogTyping typing(unsolved);
        static AnsweredMessageBoxes* told;
        AnsweredMessageBoxes boxes(answerOk);
        told = &boxes;
        press(fieldWindow, fieldSelectFileButton);
        pumpUntil([] { return !told->boxes().empty(); }, 5000);
        EXPECT_TRUE(typing.typed());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Unsolved data file.");
    }
    EXPECT_EQ(importedPorePressureCount, 0);
    EXPECT_FALSE(enabled(fieldImportedTextButton));
    {
        FileDialogTyping typing(source);
        AnsweredMessageBoxes boxes(answerOk);
        press(fieldWindow, fieldSelectFileButton);
        pumpUntil([] { return importedPorePressureCount > 0; }, 5000);
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(importedPorePressureCount, countElementNodeEntries());
    EXPECT_EQ(initialPorePressuresImported, 1);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    EXPECT_TRUE(enabled(fieldImportedTextButton));
    // Element-node order of the meshes: each value is its node's pressure under head 1.
    int32_t at = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e) {
            const Element* element = modelTables.surfaceMeshTable[m]->elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k, ++at)
                EXPECT_NEAR(importedPorePressures[at],
                            (1.0 - element->nodes[k]->coordinates[1] + zeroHeadReferenceLevel) * fluidUnitWeight, 1e-12)
                    << "slot " << at;
        }
    {
        FileDialogTyping typing(listing);
        press(fieldWindow, fieldImportedTextButton);
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    }
    std::ifstream text(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 4u + (size_t)modelTables.elementCount);
    EXPECT_EQ(lines[0], "                   Imported Pore Pressure Data");
    EXPECT_EQ(lines[3], "Element No.     *------ Nodes ----");
    {
        std::istringstream first(lines[4]);
        int number = 0;
        first >> number;
        EXPECT_EQ(number, 1);
        const Element* element = modelTables.elementTable[0];
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            double value = 0.0;
            first >> value;
            EXPECT_NEAR(value, (1.0 - element->nodes[k]->coordinates[1] + zeroHeadReferenceLevel) * fluidUnitWeight,
                        1e-3 * fluidUnitWeight);
        }
    }
    EXPECT_FALSE(saveScreenshot(fieldWindow, "seepage-imported-pore-pressure").empty());
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    modelFileState.modelModifiedFlag = 0;
    solveFromTheMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(target, {0, 1, 5, timeStepCount - 1},
                      [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });

    // A later import reads the other file and leaves this run's stored steps as they were.
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_EQ(currentFieldSet->kind, seepageImportedPorePressure);
    {
        FileDialogTyping typing(source);
        AnsweredMessageBoxes boxes(answerOk);
        press(fieldWindow, fieldSelectFileButton);
        pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    closeWindowByEscape();
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(target, {timeStepCount - 1},
                      [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });

    // They belong to this model: closing it forgets them, so the next model's run does
    // not start from them.
    ASSERT_GT(importedPorePressureCount, 0);
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    EXPECT_EQ(importedPorePressureCount, 0);
    EXPECT_EQ(importedPorePressures, nullptr);
    EXPECT_EQ(initialPorePressuresImported, 0);
    setImportedPorePressures(nullptr, 0);
    initialPorePressuresImported = 0;
}

// The pore pressures imported as the initial state go with the model: saved from the
// File menu, closed and opened again, the model still holds them, listed through button
// 24, and the transient run from the Solve menu starts from head 1 as the column steps say.
// Head 1 throughout the source, with the zero-head reference 0.5 below the origin: its
// pore pressures (1 - y + 0.5) unit weight cross 0 at y = 1.5. Imported through the
// initial window, the view shows that level in blue across the mesh while the imported
// set is current, and nothing in blue at y = 0.5; another kind current, no blue line.
TEST_F(FieldConditionWindow, ImportedPorePressuresAppearAtTheirNodesAsTheirZeroLine) {
    struct KeptLevel {
        double level = zeroHeadReferenceLevel;
        ~KeptLevel() { zeroHeadReferenceLevel = level; }
    } kept;
    zeroHeadReferenceLevel = 0.5;
    HeadOneSource source = saveSolvedHeadOneSource("zero-line-source.mtr");
    if (HasFailure()) return;
    importThroughWindow(source.path);
    if (HasFatalFailure()) return;
    ASSERT_EQ(importedPorePressureCount, countElementNodeEntries());
    const ColorRef blue = stockPenColor(penBlue1);
    redrawModelView();
    pumpFor(100);
    Picture p = capture("imported-pore-pressure-zero-line.png");
    for (double x : {0.5, 1.5, 2.5, 3.5}) {
        SCOPED_TRACE(x);
        const PixelPoint at = pixelOf(x, 1.5), below = pixelOf(x, 0.5);
        EXPECT_TRUE(p.near(at.x, at.y, 1, blue));
        EXPECT_FALSE(p.near(below.x, below.y, 3, blue));
    }
    chooseListEntry(fieldWindow, fieldKindCombo, "Confined Head");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageConfinedHead; }, 3000);
    redrawModelView();
    pumpFor(100);
    const PixelPoint at = pixelOf(1.5, 1.5);
    EXPECT_FALSE(capture("imported-pore-pressure-other-kind.png").near(at.x, at.y, 1, blue));
}

TEST_F(FieldConditionWindow, ImportedPorePressuresAreKeptWithTheSavedModel) {
    HeadOneSource source = saveSolvedHeadOneSource("kept-source.mtr");
    if (HasFailure()) return;
    source.high->values[0] = 4.0;
    source.low->values[0] = 2.0;
    const std::string target = artifactFolder() + "/kept-target.mtr";
    importThroughWindow(source.path);
    if (HasFatalFailure()) return;
    closeWindowByEscape();
    ASSERT_EQ(fieldWindow, nullptr);

    saveAndReopenFromMenu(target);
    if (HasFatalFailure()) return;
    EXPECT_EQ(initialPorePressuresImported, 1);
    ASSERT_EQ(importedPorePressureCount, countElementNodeEntries());
    int32_t at = 0;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[m]->elementCount; ++e) {
            const Element* element = modelTables.surfaceMeshTable[m]->elements[e];
            for (int32_t k = 0; k < element->nodeCount; ++k, ++at)
                EXPECT_NEAR(importedPorePressures[at], headOnePressure(element->nodes[k]), 1e-12) << "slot " << at;
        }
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    chooseListEntry(fieldWindow, fieldKindCombo, "Imported Pore Pressure");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == seepageImportedPorePressure; }, 3000);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(fieldWindow, fieldImportedTextButton))) << "the reopened import lists";
    closeWindowByEscape();

    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    solveFromTheMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(target, {0, 1, 5, timeStepCount - 1},
                      [](int i, int32_t n) { return columnHead(i, n + 1, 1.0, 4.0, 2.0); });
    setImportedPorePressures(nullptr, 0);
    initialPorePressuresImported = 0;
}

// A barrier holds no water: an impermeable element last in the mesh order lists zeros
// through button 24 while the others list the imported pressures of head 1, and the
// transient run from head 1 with heads 1 at both ends stays at head 1 everywhere (the
// nodes the barrier shares with the soil start from the soil's head, not from its zeros).
TEST_F(FieldConditionWindow, ImportedPorePressuresLeaveBarriersDry) {
    HeadOneSource source = saveSolvedHeadOneSource("barrier-source.mtr");
    if (HasFailure()) return;
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
    Element* wall = mesh->elements[mesh->elementCount - 1];
    PropertySet* impermeable = createPropertySet(elementImpermeable, 1);
    ASSERT_NE(impermeable, nullptr);
    wall->propertySet = impermeable;
    importThroughWindow(source.path);
    if (HasFatalFailure()) return;
    static std::string listing;
    listing = artifactFolder() + "/BarrierPorePressure.txt";
    std::remove(listing.c_str());
    {
        FileDialogTyping typing(listing);
        press(fieldWindow, fieldImportedTextButton);
        pumpUntil([] { return std::filesystem::exists(listing); }, 5000);
        EXPECT_TRUE(typing.typed());
    }
    closeWindowByEscape();
    std::ifstream text(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u + (size_t)modelTables.elementCount);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        std::istringstream row(lines[4 + e]);
        int number = 0;
        row >> number;
        EXPECT_EQ(number, e + 1);
        for (int32_t k = 0; k < element->nodeCount; ++k) {
            double value = -1.0;
            row >> value;
            EXPECT_NEAR(value, element == wall ? 0.0 : headOnePressure(element->nodes[k]), 1e-3 * fluidUnitWeight)
                << "element " << e + 1 << ", node " << k;
        }
    }

    modelFileState.modelModifiedFlag = 0;
    snprintf(modelFileName, sizeof modelFileName, "barrier-target.mtr");
    const std::string target = artifactFolder() + "/barrier-target.mtr";
    ASSERT_TRUE(saveModelToPath(target.c_str()));
    modelFileState.modelModifiedFlag = 0;
    solveFromTheMenu();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectStoredHeads(target, {0, 1}, [](int, int32_t) { return 1.0; });
    setImportedPorePressures(nullptr, 0);
    initialPorePressuresImported = 0;
}

// What the initial seepage condition dialog does, and what it saw there.
std::function<void(WindowRef)> workInCondition;
int conditionOpenings = 0;
bool fieldWindowHiddenMeanwhile = false;

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
std::vector<std::string> tableRows(WindowRef dialog) {
    std::vector<std::string> rows;
    WindowRef list = getDialogItem(dialog, soilPointList);
    for (int32_t r = 0; r < getListViewRowCount(list); ++r) {
        char x[64] = {}, y[64] = {};
        getListViewCell(list, r, 1, x, sizeof x);
        getListViewCell(list, r, 2, y, sizeof y);
        rows.push_back(std::string(x) + " " + y);
    }
    return rows;
}
bool isOn(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }
bool isLive(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
void pressIn(WindowRef dialog, int16_t item) {
    for (int attempt = 0; attempt < 3 && !isOn(dialog, item); ++attempt) {
        ASSERT_TRUE(pressDialogItem(dialog, item));
        for (int waited = 0; waited < 2000 && !isOn(dialog, item); waited += 50) pumpFor(50);
    }
    ASSERT_TRUE(isOn(dialog, item)) << item;
}
void typeIn(WindowRef dialog, int16_t item, const char* text) {
    ASSERT_TRUE(replaceDialogFieldText(dialog, item, text));
    for (int waited = 0; waited < 3000 && itemText(dialog, item) != text; waited += 50) pumpFor(50);
    pumpFor(50);
}
void clickTableRow(WindowRef dialog, int32_t row) {
    std::string number = std::to_string(row + 1);
    for (int attempt = 0; attempt < 3 && itemText(dialog, soilRowNumber) != number; ++attempt) {
        ASSERT_TRUE(clickListViewRow(dialog, soilPointList, row));
        for (int waited = 0; waited < 2000 && itemText(dialog, soilRowNumber) != number; waited += 50) pumpFor(50);
    }
    ASSERT_EQ(itemText(dialog, soilRowNumber), number);
}

// The distributor edition's initial window offers "Initial Water Table" and "Initial
// Suction"; only the latter shows "Set Init Seepage State", which hides the window while
// dialog 549 runs. Its first opening offers both tables from the mesh's height 2; each
// assumption's table is kept while another is shown; O.K. stores the table, the base
// point and the datum water content and marks the condition initialised; a later
// opening cancelled after edits leaves the condition byte for byte as it was.
TEST_F(FieldConditionWindow, TheInitialSeepageConditionIsSetFromTheDistributorsInitialWindow) {
    const ProductVariant kept = productVariant;
    productVariant = variantDistributor;
    struct Restore {
        ProductVariant variant;
        ~Restore() {
            leaveCurrentCommand(commandNone);
            productVariant = variant;
            resetSoilEditorState();
            std::memset(&initialSeepageCondition, 0, sizeof initialSeepageCondition);
        }
    } restore{kept};
    std::memset(&initialSeepageCondition, 0, sizeof initialSeepageCondition);
    conditionOpenings = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != initialSeepageConditionDialog) return;
        ++conditionOpenings;
        fieldWindowHiddenMeanwhile = !isWindowVisible(fieldWindow);
        pumpFor(50);
        if (workInCondition) workInCondition(dialog);
    });
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Initial Water Table", "Initial Suction"}));
    chooseListEntry(fieldWindow, fieldKindCombo, "Initial Suction");
    pumpUntil([] { return currentFieldSet && currentFieldSet->kind == 2; }, 3000);
    ASSERT_EQ(currentFieldSet->kind, 2);
    EXPECT_TRUE(isWindowVisible(getDialogItem(fieldWindow, fieldInitialStateButton)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(fieldWindow, fieldSelectFileButton)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(fieldWindow, fieldFirstValue)));

    workInCondition = [](WindowRef d) {
        EXPECT_EQ(itemText(d, itemHeadline), "Initial Seepage Condition");
        EXPECT_TRUE(isOn(d, soilLinearPressureRadio));
        EXPECT_FALSE(isLive(d, soilPointList));
        EXPECT_FALSE(isLive(d, soilXEdit));
        EXPECT_FALSE(isLive(d, soilDatumWaterContentEdit));
        EXPECT_FALSE(isLive(d, soilAEdit)) << "a linear pore pressure has no base point";
        pressIn(d, soilPressureTableRadio);
        EXPECT_TRUE(isLive(d, soilPointList));
        EXPECT_TRUE(isLive(d, soilAEdit));
        EXPECT_FALSE(isLive(d, soilNEdit)) << "Y only in 3-D models";
        EXPECT_EQ(tableRows(d), (std::vector<std::string>{"0 0", "2 2"}));
        clickTableRow(d, 1);
        typeIn(d, soilYEdit, "3.5");
        typeIn(d, soilAEdit, "0.5");
        pressIn(d, soilWaterContentTableRadio);
        EXPECT_EQ(tableRows(d), (std::vector<std::string>{"0 0", "2 1"}));
        clickTableRow(d, 1);
        typeIn(d, soilXEdit, "1.5");
        pressIn(d, soilLinearWaterContentRadio);
        EXPECT_TRUE(isLive(d, soilDatumWaterContentEdit));
        EXPECT_TRUE(isLive(d, soilAEdit));
        typeIn(d, soilDatumWaterContentEdit, "0.3");
        pressIn(d, soilPressureTableRadio);
        EXPECT_EQ(tableRows(d), (std::vector<std::string>{"0 0", "2 3.5"})) << "as it was left";
        EXPECT_FALSE(isLive(d, soilDatumWaterContentEdit));
        saveScreenshot(d, "initial-seepage-condition");
        pressDialogItem(d, itemOk);
    };
    press(fieldWindow, fieldInitialStateButton);
    pumpUntil([] { return conditionOpenings > 0 && isWindowVisible(fieldWindow); }, 5000);
    ASSERT_EQ(conditionOpenings, 1);
    EXPECT_TRUE(fieldWindowHiddenMeanwhile);
    EXPECT_TRUE(isWindowVisible(fieldWindow));
    const InitialSeepageCondition& c = initialSeepageCondition;
    EXPECT_EQ(c.initialised, 1);
    EXPECT_EQ(c.assumption, porePressureByTable);
    ASSERT_EQ(c.porePressureCount, 2);
    EXPECT_EQ(c.porePressureTable[1][0], 2.0);
    EXPECT_EQ(c.porePressureTable[1][1], 3.5);
    ASSERT_EQ(c.waterContentCount, 2);
    EXPECT_EQ(c.waterContentTable[1][0], 1.5);
    EXPECT_EQ(c.waterContentTable[1][1], 1.0);
    EXPECT_EQ(c.baseX, 0.5);
    EXPECT_EQ(c.datumWaterContent, 0.3);

    InitialSeepageCondition before;
    std::memcpy(&before, &initialSeepageCondition, sizeof before);
    workInCondition = [](WindowRef d) {
        EXPECT_TRUE(isOn(d, soilPressureTableRadio));
        EXPECT_EQ(tableRows(d), (std::vector<std::string>{"0 0", "2 3.5"})) << "no new seed once initialised";
        clickTableRow(d, 0);
        typeIn(d, soilYEdit, "7");
        pressIn(d, soilLinearWaterContentRadio);
        typeIn(d, soilDatumWaterContentEdit, "0.9");
        pressDialogItem(d, itemCancel);
    };
    press(fieldWindow, fieldInitialStateButton);
    pumpUntil([] { return conditionOpenings > 1 && isWindowVisible(fieldWindow); }, 5000);
    ASSERT_EQ(conditionOpenings, 2);
    EXPECT_EQ(std::memcmp(&before, &initialSeepageCondition, sizeof before), 0);
    workInCondition = nullptr;
    setModalDialogObserver(nullptr);
    closeWindowByEscape();

    // The condition goes with the model: saved, closed (which resets it) and opened again
    // from the File menu, it is the one confirmed, field for field.
    static std::string file;
    const std::string folder = artifactFolder();
    std::filesystem::create_directories(folder);
    file = folder + "/initial-seepage-condition.mtr";
    std::remove(file.c_str());
    saveAndReopenFromMenu(file);
    EXPECT_EQ(c.initialised, 1);
    EXPECT_EQ(c.assumption, porePressureByTable);
    ASSERT_EQ(c.porePressureCount, before.porePressureCount);
    ASSERT_EQ(c.waterContentCount, before.waterContentCount);
    for (int r = 0; r < c.porePressureCount; ++r)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(c.porePressureTable[r][k], before.porePressureTable[r][k]) << r << k;
    for (int r = 0; r < c.waterContentCount; ++r)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(c.waterContentTable[r][k], before.waterContentTable[r][k]) << r << k;
    EXPECT_EQ(c.baseX, before.baseX);
    EXPECT_EQ(c.baseY, before.baseY);
    EXPECT_EQ(c.datumWaterContent, 0.3);

    // A copy whose record claims 21 rows, one more than the tables hold, is refused as
    // damaged. The record ends where the first section after it begins: 30 words, the two
    // counts, three reals and the 2 + 2 points before that.
    const int64_t* d = modelFileState.modelSectionDirectory;
    int32_t end = INT32_MAX;
    for (int16_t slot : {slotViewState, slotLightSources, slotWorkingPlanes, slotLoadSymbols, slotResultArea})
        if (d[slot] > 0 && d[slot] < end) end = d[slot];
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int32_t counts = end - (2 * 2 + 3 * 8 + 4 * 2 * 8);
    ASSERT_GT(counts, 0);
    ASSERT_LT((size_t)counts + 2, bytes.size());
    int16_t stored = 0;
    std::memcpy(&stored, &bytes[counts], 2);
    ASSERT_EQ(stored, 2) << "the pore-pressure row count";
    const int16_t tooMany = 21;
    std::memcpy(&bytes[counts], &tooMany, 2);
    static std::string damaged;
    damaged = folder + "/initial-seepage-condition-21-rows.mtr";
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    static AnsweredMessageBoxes* told;
    AnsweredMessageBoxes boxes(answerOk);
    told = &boxes;
    {
        FileDialogTyping typed(damaged);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return !told->boxes().empty(); }, 20000);
        EXPECT_TRUE(typed.typed());
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The data header is damaged.   This file cannot be recovered.");
    EXPECT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(c.initialised, 0);
}

// The distributor edition's boundary kinds stop at "Point Source" in a steady analysis and
// run on to "Fluctuating Water Level" in a transient one, where a head holds one value
// (its series row greyed) and a flux steps through its series. In the initial window a
// curve of an "Initial Water Table" set is drawn as a water table, in the blue pen,
// whether its set is current or not, and the model's water table stays as it was.
TEST_F(FieldConditionWindow, TheDistributorsPanelOffersItsKindsAndDrawsInitialWaterTables) {
    AsDistributorEdition distributor;
    analysisSettings.transient = 0;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Known Hydraulic Head", "Potential Seepage Face", "Flux",
                                                    "Point Source"}));
    EXPECT_TRUE(isWindowVisible(getDialogItem(fieldWindow, fieldKindPicture)));
    EXPECT_TRUE(isWindowVisible(getDialogItem(fieldWindow, fieldFirstValue)));
    saveScreenshot(fieldWindow, "distributor-boundary-steady");
    closeWindowByEscape();

    analysisSettings.transient = 1;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    choose("Assign", "Boundary Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    EXPECT_EQ(kindList(), (std::vector<std::string>{"Known Hydraulic Head", "Potential Seepage Face", "Flux",
                                                    "Point Source", "Outflow Forbidden", "Fluctuating Water Level"}));
    struct Case {
        const char* kind;
        int16_t code;
        bool timed;
    } const cases[] = {{"Flux", distributorFlux, true},
                       {"Known Hydraulic Head", distributorKnownHead, false},
                       {"Point Source", distributorPointSource, true},
                       {"Outflow Forbidden", distributorOutflowForbidden, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        chooseListEntry(fieldWindow, fieldKindCombo, c.kind);
        static int16_t wanted;
        wanted = c.code;
        pumpUntil([] { return currentFieldSet && currentFieldSet->kind == wanted; }, 3000);
        ASSERT_EQ(currentFieldSet->kind, c.code);
        pumpFor(50);
        EXPECT_EQ(isWindowEnabled(getDialogItem(fieldWindow, fieldSeriesStep)), c.timed);
        EXPECT_EQ(isWindowEnabled(getDialogItem(fieldWindow, fieldSeriesTime)), c.timed);
        EXPECT_EQ(isWindowEnabled(getDialogItem(fieldWindow, fieldSeriesEdit)), c.timed);
    }
    closeWindowByEscape();

    Curve* table = curveThrough(0, 0, 4, 0);
    ASSERT_NE(table, nullptr);
    FieldConditionSet* water = appendFieldConditionSet(1, distributorInitialWaterTable, 0.0);
    table->fieldSetB = water;
    const WaterTable before = waterTable;
    choose("Assign", "Initial Condition (Seepage)");
    ASSERT_NE(fieldWindow, nullptr);
    ASSERT_EQ(currentFieldSet, water);
    const ColorRef blue = stockPenColor(penBlue1);
    const PixelPoint middle = pixelOf(2.0, 0.0);
    redrawModelView();
    pumpFor(100);
    Picture current = capture("distributor-initial-water-table-current.png");
    EXPECT_TRUE(current.near(middle.x, middle.y, 1, blue));
    press(fieldWindow, attributeNew);
    static const FieldConditionSet* left;
    left = water;
    pumpUntil([] { return currentFieldSet && currentFieldSet != left; }, 3000);
    ASSERT_NE(currentFieldSet, water);
    redrawModelView();
    pumpFor(100);
    Picture other = capture("distributor-initial-water-table-other.png");
    EXPECT_TRUE(other.near(middle.x, middle.y, 1, blue)) << "another set's water table keeps its form";
    EXPECT_EQ(std::memcmp(&before, &waterTable, sizeof before), 0);
    closeWindowByEscape();
}

// The distributor edition's boundary window draws what each kind acts on: a head or a
// seepage face wherever it is held, curves and nodes in use; a point source at its nodes
// only; a flux, an outflow-forbidden boundary or a fluctuating level along curves and
// surfaces only. The current set's bottom curve and the node at (2, 2) are purple as the
// kind says; another set's left curve and node (4, 2) stay pink whatever the kind.
TEST_F(FieldConditionWindow, TheDistributorsBoundaryKindsDrawWhatTheyActOn) {
    AsDistributorEdition distributor;
    analysisSettings.transient = 1;
    resolveAnalysisKind();
    relabelAttributeMenuItems();
    Curve* bottom = curveThrough(0, 0, 4, 0);
    Curve* left = curveThrough(0, 0, 0, 2);
    Node* held = nodeAt(2, 2);
    Node* otherNode = nodeAt(4, 2);
    ASSERT_TRUE(bottom && left && held && otherNode);
    FieldConditionSet* other = appendFieldConditionSet(0, distributorKnownHead, 1.0);
    FieldConditionSet* mine = appendFieldConditionSet(0, distributorKnownHead, 2.0);
    for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = other;
    for (Curve* segment = bottom; segment; segment = segment->next) segment->fieldSetA = mine;
    otherNode->fieldSetA = other;
    held->fieldSetA = mine;
    const ColorRef pink = stockPenColor(penPink1);
    const PixelPoint curve = pixelOf(1.5, 0.0), node = pixelOf(2.0, 2.0);
    const PixelPoint otherCurve = pixelOf(0.0, 1.5), otherMarker = pixelOf(4.0, 2.0);
    struct Case {
        const char* kind;
        int16_t code;
        bool curvePurple, nodePurple;
    } const cases[] = {{"Known Hydraulic Head", distributorKnownHead, true, true},
                       {"Potential Seepage Face", distributorSeepageFace, true, true},
                       {"Flux", distributorFlux, true, false},
                       {"Point Source", distributorPointSource, false, true},
                       {"Outflow Forbidden", distributorOutflowForbidden, true, false},
                       {"Fluctuating Water Level", distributorFluctuatingWaterLevel, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // An assigned set keeps its kind in the window, so each kind is a model of its own.
        mine->kind = c.code;
        currentFieldSet = nullptr;
        choose("Assign", "Boundary Condition (Seepage)");
        ASSERT_NE(fieldWindow, nullptr);
        ASSERT_EQ(currentFieldSet, mine);
        redrawModelView();
        pumpFor(100);
        Picture p = capture(std::string("distributor-boundary-") + std::to_string(c.code) + ".png");
        EXPECT_EQ(p.near(curve.x, curve.y, 1, attributePurple), c.curvePurple) << "the held curve";
        EXPECT_EQ(p.near(node.x, node.y, 3, attributePurple), c.nodePurple) << "the held node";
        EXPECT_TRUE(p.near(otherCurve.x, otherCurve.y, 1, pink)) << "the other set's curve";
        EXPECT_TRUE(p.near(otherMarker.x, otherMarker.y, 3, pink)) << "the other set's node";
        closeWindowByEscape();
        ASSERT_EQ(fieldWindow, nullptr);
    }
}

// A distributor edition file saved before the condition was kept ends its model data at
// the rainfall records: it opens without a word and without a condition, and saved under
// another name unchanged it keeps its stored results (the heads 4 - x / 2 of the steady
// column).
TEST_F(FieldConditionWindow, TheDistributorsEarlierFilesOpenAndKeepTheirResults) {
    const ProductVariant kept = productVariant;
    productVariant = variantDistributor;
    struct Restore {
        ProductVariant variant;
        ~Restore() {
            initialSeepageRecordWritten = true;
            productVariant = variant;
            resetSoilEditorState();
        }
    } restore{kept};
    Curve* left = curveThrough(0, 0, 0, 2);
    Curve* right = curveThrough(4, 0, 4, 2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    FieldConditionSet* high = appendFieldConditionSet(0, seepageConfinedHead, 4.0);
    FieldConditionSet* low = appendFieldConditionSet(0, seepageConfinedHead, 2.0);
    for (Curve* segment = left; segment; segment = segment->next) segment->fieldSetA = high;
    for (Curve* segment = right; segment; segment = segment->next) segment->fieldSetA = low;
    analysisSettings.transient = 0;
    initialSeepageRecordWritten = false;
    const std::string folder = artifactFolder();
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/earlier-distributor-file.mtr";
    snprintf(modelFileName, sizeof modelFileName, "earlier-distributor-file.mtr");
    ASSERT_TRUE(saveModelToPath(file.c_str()));
    modelFileState.modelModifiedFlag = 0;
    acceptRunOptionsAsTheyOpen(true);
    {
        // The edition's Solve runs its outside solver; the stored results are made by the
        // program's own seepage run, as the earlier builds made them.
        AnsweredMessageBoxes boxes(answerOk);
        solveFromSolveMenu();
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    initialSeepageRecordWritten = true;
    auto expectSteadyHeads = [] {
        int32_t count = 0;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultComponent(resultFieldValues, 0, 1, evaluateStoredComponent, &count));
        for (int i = 0; i <= 4; ++i)
            for (double y : {0.0, 1.0, 2.0}) {
                Node* node = nodeAt(i, y);
                ASSERT_NE(node, nullptr);
                EXPECT_NEAR(getResultValue(node->firstDof), 4.0 - i / 2.0, 1e-9) << "x = " << i << ", y = " << y;
            }
    };
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
        pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
    }
    openFromMenu(file);
    if (HasFatalFailure()) return;
    EXPECT_EQ(initialSeepageCondition.initialised, 0);
    EXPECT_TRUE(hasStoredSolution());
    expectSteadyHeads();
    // Saved under another name unchanged, closed and opened again.
    saveAndReopenFromMenu(folder + "/earlier-distributor-copy.mtr");
    if (HasFatalFailure()) return;
    EXPECT_EQ(initialSeepageCondition.initialised, 0);
    EXPECT_TRUE(hasStoredSolution());
    expectSteadyHeads();
}

// A distributor file of version 109: a mesh edge of five nodes, each with a first-table
// set stored with kinds 1, 4, 6, 5 and 2. File > Open takes kinds 4 and 5 as today's 5 and
// 6 and leaves out the set of kind 6, which those files kept as removed, so its node has
// none; Assign > Boundary Condition (Seepage) lists the four sets that remain. A staged
// file's stage rows, which name the removed set and the sets behind it by their stored
// positions, are left aside with the stages: the distributor edition runs none.
class DistributorFieldSets : public FieldConditionWindow {
protected:
    void openVersion109(bool staged, const char* picture) {
        const ProductVariant kept = productVariant;
        productVariant = variantDistributor;
        struct Restore {
            ProductVariant variant;
            ~Restore() {
                leaveCurrentCommand(commandNone);
                writtenModelFileVersion = currentModelFileVersion;
                productVariant = variant;
                resetSoilEditorState();
            }
        } restore{kept};
        {
            AnsweredMessageBoxes boxes(answerNo);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
            pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000);
        }
        ASSERT_EQ(currentViewWindow, nullptr);
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneSeepage;
        analysisSettings.transient = 0;
        resolveAnalysisKind();
        const char* names[5] = {"Head", "Flux", "Gone", "Open", "Last"};
        const int16_t stored[5] = {1, 4, 6, 5, 2};
        FieldConditionSet* sets[5];
        Curve* edge = createCurveRecord();
        edge->kind = 1;
        edge->nodeCount = 5;
        edge->nodes = allocateArray<Node*>(5);
        edge->lineElementCount = 4;
        edge->lineElements = allocateArray<Element*>(4);
        for (int k = 0; k < 5; k++) {
            const double at[3] = {(double)k, 0.0, 0.0};
            edge->nodes[k] = addNodeAt(at);
            sets[k] = appendFieldConditionSet(0, stored[k], 10.0 + k);
            snprintf(sets[k]->name, sizeof sets[k]->name, "%s", names[k]);
            edge->nodes[k]->fieldSetA = sets[k];
        }
        for (int s = 0; s < 4; s++) {
            Element* e = createElementRecord(2, 1);
            e->nodes[0] = edge->nodes[s], e->nodes[1] = edge->nodes[s + 1];
            edge->lineElements[s] = e;
        }
        appendCurve(edge);
        if (staged) {
            // The second stage's rows: the removed set on nodes 0 and 3, later sets on 1, 2, 4.
            const int second[5] = {2, 4, 3, 2, 3};
            analysisSettings.staged = 1;
            for (int s = 0; s < 2; s++) ASSERT_TRUE(createStage());
            for (int k = 0; k < 5; k++) {
                ASSERT_NE(edge->nodes[k]->stageFieldSetsA, nullptr);
                edge->nodes[k]->stageFieldSetsA[0] = sets[k];
                edge->nodes[k]->stageFieldSetsA[1] = sets[second[k]];
            }
        }
        const std::string file = artifactFolder() + (staged ? "/distributor-version-109-staged.mtr" : "/distributor-version-109.mtr");
        writtenModelFileVersion = 200;
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        writtenModelFileVersion = currentModelFileVersion;
        SecondSeriesBytes bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_TRUE(bytes.rewriteAs(109, staged ? 1 : 0));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.bytes;
        modelFileState.modelModifiedFlag = 0;

        openFromMenu(file);
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelFileState.modelFileVersion, 109);
        EXPECT_EQ(analysisSettings.staged, 0);
        EXPECT_EQ(stageTables.stageCount, 0);
        const FieldConditionTable& t = attributeSetTables.fieldConditionTables[0];
        ASSERT_EQ(t.count, 4);
        const int remaining[4] = {0, 1, 3, 4};
        const int16_t kinds[4] = {1, 5, 6, 2};
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(names[remaining[i]]);
            EXPECT_STREQ(t.sets[i]->name, names[remaining[i]]);
            EXPECT_EQ(t.sets[i]->kind, kinds[i]);
            EXPECT_EQ(t.sets[i]->values[0], 10.0 + remaining[i]);
        }
        for (int k = 0; k < 5; k++) {
            Node* node = nodeAt(k, 0);
            ASSERT_NE(node, nullptr) << k;
            EXPECT_EQ(node->stageFieldSetsA, nullptr) << k;
            if (k == 2) {
                EXPECT_EQ(node->fieldSetA, nullptr);
                continue;
            }
            ASSERT_NE(node->fieldSetA, nullptr) << k;
            EXPECT_STREQ(node->fieldSetA->name, names[k]);
        }
        choose("Assign", "Boundary Condition (Seepage)");
        ASSERT_NE(fieldWindow, nullptr);
        ASSERT_NE(setNumberCombo, nullptr);
        EXPECT_EQ(getControlStringCount(setNumberCombo), 4);
        saveScreenshot(fieldWindow, picture);
    }
};

TEST_F(DistributorFieldSets, AFileBefore110OpensWithTodaysKindsAndWithoutItsRemovedSet) {
    openVersion109(false, "distributor-version-109-field-sets");
}

TEST_F(DistributorFieldSets, AStagedFileBefore110OpensWithoutStagesOrRowsNamingItsRemovedSet) {
    openVersion109(true, "distributor-version-109-staged-field-sets");
}

// The graph of the initial condition: depth 0 to 20 and pore pressure 0 to 1 give ten
// depth steps of 2 and value steps of 0.2 from -0.1 to 1.1; pressures up to 50 give
// steps of 5.
TEST(InitialSeepageGraph, TheValueAxisTakesWholeStepsBeyondTheValues) {
    struct Case {
        double points[2][2];
        double xStep, yBottom, yTop, yStep;
        int32_t xIntervals, yIntervals;
    };
    const Case cases[] = {
        {{{0, 0}, {20, 1}}, 2.0, -0.1, 1.1, 0.2, 10, 6},
        {{{0, 0}, {10, 50}}, 1.0, -0.1, 50.1, 5.0, 10, 10},
    };
    PixelRect area;
    setPixelRect(&area, 40, 20, 440, 320);
    for (const Case& c : cases) {
        SoilGraphLayout g;
        ASSERT_TRUE(layOutInitialSeepageGraph(c.points, 2, area, 0, &g));
        EXPECT_NEAR(g.xStep, c.xStep, 1e-12);
        EXPECT_EQ(g.lastXLine - g.firstXLine, c.xIntervals);
        EXPECT_NEAR(g.yBottom, c.yBottom, 1e-12);
        EXPECT_NEAR(g.yTop, c.yTop, 1e-12);
        EXPECT_NEAR(g.yStep, c.yStep, 1e-12);
        EXPECT_EQ(g.yIntervals, c.yIntervals);
    }
}

}  // namespace