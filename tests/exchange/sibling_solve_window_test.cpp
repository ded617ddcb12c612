// Solve in the geotechnical edition with the sibling programs in the program folder, as
// the user reaches it: the "Analysis Options" answered by the test, the Solution Status
// window following the progress file, the results imported at the end mark; Stop and the
// aborts leave the model unsolved and its file unchanged. The options dialog: a work flow
// turned to or from "Analysis only" opens it again, the extraction from a previous
// analysis waits for that analysis's files, a last stage past the count is refused, and
// Cancel puts everything back.
#include <gtest/gtest.h>

#include "analysis/drivers/field_time_stepping.h"
#include "analysis/drivers/solve_command.h"
#include "graphics/rendering/model_drawing.h"
#include "shell/command_dispatch.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/options/solution_status_window.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "exchange/geotechnical_project_setting.h"
#include "exchange/outside_solvers.h"
#include "exchange/sibling_options_dialog.h"
#include "exchange/sibling_files.h"
#include "exchange/sibling_import.h"
#include "exchange/sibling_input_files.h"
#include "exchange/sibling_run.h"
#include "exchange/sibling_solvers.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/stage_run_table.h"
#include "model/stage_table.h"
#include "model/result_area_reader.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"
#include "platform/window_system.h"
#include "analysis/elements/integration_points.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/graphics/view_fixture.h"
#include "graphics/views/view_projection.h"
#include "graphics/rendering/render_switches.h"
#include "results/vector_display.h"
#include "results/mohr_circle.h"
#include "results/multi_step_graph.h"
#include "results/nodal_value_window.h"
#include "results/stress_point_pick.h"
#include "results/result_windows.h"
#include "tests/support/view_input.h"
#include "results/deformed_shape.h"
#include "results/diagram_probe.h"
#include "results/member_diagrams.h"
#include "shell/menu_states.h"
#include "results/result_items.h"
#include "results/diagram_scale.h"
#include "analysis/elements/line_elements.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "analysis/constitutive/constitutive_elastic.h"
#include "tests/support/user_input.h"
#include "tests/support/workbook_reader.h"
#include "results/spreadsheet_book.h"
#include "results/spreadsheet_reports.h"
#include "results/step_ranges.h"
#include "results/result_reports.h"
#include "results/nodal_reaction_computation.h"
#include "shell/menu_bar.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/menu_ids.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::function<void(WindowRef)> answerOptions;
int optionsOpenings = 0;
int imports = 0;

void answerOptionsDialog(WindowRef dialog, uint16_t number) {
    if (number != siblingOptionsTemplate && number != siblingOptionsItemsTemplate &&
        number != siblingOptionsManyItemsTemplate)
        return;
    ++optionsOpenings;
    if (answerOptions) answerOptions(dialog);
    else pressDialogItem(dialog, itemOk);
}

// "Solve", the last entry of the geotechnical Solve menu, until the options open.
bool optionsOpened() { return optionsOpenings > 0; }
bool chooseSolve() {
    optionsOpenings = 0;
    return chooseMenuEntry(menuHandleById(menuGeotechnicalSolve), 4) && pumpProgramUntil(optionsOpened, 10000);
}

std::string statusLine;
bool statusShows() { return std::string(getSolutionStatusItemText(3)) == statusLine; }
bool runOver() { return !isSiblingRunActive(); }

class SiblingSolveWindow : public InRunningFrame<SolvedModel> {
protected:
    const char* edition() const override { return "3"; }
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        useKind(elementPlaneStrain);
        PropertySet* soil = material(elementPlaneStrain, 1000.0, 0.3);
        nodes = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
        surfaceOf({element({nodes[0], nodes[1], nodes[2], nodes[3]}, soil)});
        // Solve is offered only for a model with supports.
        nodes[0]->boundarySet = nodes[1]->boundarySet = support(3);
        programs = fs::path(testSettingsFolder()) / "sibling programs; \"here\"";
        fs::remove_all(programs);
        fs::create_directories(programs);
        setOutsideSolverFolder(programs.string());
        // Three components, the second's name with a comment after it; an item for each.
        std::ofstream(programs / "OutputTable.txt") << "1 3\n1 1 Displacements\n2 2 Stress XX @ total\n3 4 Principal 1\n3\n"
                                                      "1 0 1 Displacements\n1\n1\n2 0 0\nStresses\n1 2\n"
                                                      "3 0 0 Principal\n1 3\n";
        openSavedModelInView();
        productVariant = variantGeotechnical;
        installSolveMenuForVariant();
        enableMenusForModel(true);
        WorkFlowOption = siblingAnalysisAndExtraction;
        siblingRunOptions() = SiblingRunOptions{};
        siblingRunOptions().outputItemsOn = false;
        imports = 0;
        optionsOpenings = 0;
        answerOptions = nullptr;
        setModalDialogObserver(answerOptionsDialog);
        fs::path folder = programs;
        setSiblingInputFileWriter([folder](SiblingRun&) {
            for (const char* name : {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"}) std::ofstream(folder / name) << name;
            return true;
        });
        setSiblingResultImporter([](SiblingRun&) { return ++imports > 0; });
        solverPreferences.progressMessages = 1;
    }
    void TearDown() override {
        closeSiblingRun();
        setModalDialogObserver(nullptr);
        setSiblingInputFileWriter(nullptr);
        setSiblingResultImporter(nullptr);
        setOutsideSolverFolder("");
        answerOptions = nullptr;
        InRunningFrame<SolvedModel>::TearDown();
    }
    void standIn(const char* program, const std::string& body = "") {
        fs::path path = programs / program;
        std::ofstream(path) << "#!/bin/sh\necho " << program << " >> started.log\n" << body;
        chmod(path.c_str(), 0755);
    }
    void allStandIns(const std::string& analysis) {
        for (const char* program : {siblingPreProcessorProgram, siblingProcessingProgram}) standIn(program);
        // The selection program leaves the first two components selected.
        standIn(siblingSelectionProgram, "printf '\\014\\000\\000\\000\\001\\000\\000\\000\\001\\000\\000\\000"
                                         "\\000\\000\\000\\000\\014\\000\\000\\000' > brenwic.ppi\n");
        standIn(siblingAnalysisProgram, analysis);
    }
    static std::string progress(const char* line) {
        return std::string("printf '") + line + "\\n' > p.tmp && mv p.tmp ProgressReport\n";
    }
    static std::string waitFor(const char* file) {
        return std::string("n=0; while [ ! -e ") + file + " ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n";
    }
    const std::vector<Node*>& mesh() const { return nodes; }
    fs::path programs;
    std::vector<Node*> nodes;
};

TEST_F(SiblingSolveWindow, SolveRunsTheProgramsTheStatusWindowFollowsAndTheEndMarkImports) {
    allStandIns(progress("40 -1 0 0 0") + waitFor("go") + progress("55 7 0.5 0.25 0") + waitFor("go2") +
                progress("100 -99 0 0 0"));
    siblingRunOptions().outputItemsOn = true;
    std::vector<std::string> labels;
    std::vector<bool> ticked;
    answerOptions = [&](WindowRef dialog) {
        for (int16_t box : {41, 42}) {
            char text[dialogTextCapacity] = {};
            getDialogItemText(dialog, box, text);
            labels.push_back(text);
            ticked.push_back(isCheckBoxChecked(dialog, box));
        }
        // The second item on as well: both components go to the extraction.
        pressDialogItem(dialog, 42);
        saveScreenshot(dialog, "sibling-options-items");
        pressDialogItem(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(optionsOpenings, 1);
    statusLine = "40 % completed: Preparing data...";
    ASSERT_TRUE(pumpProgramUntil(statusShows, 15000)) << getSolutionStatusItemText(3);
    ASSERT_NE(progressPanel.window, nullptr);
    // The sibling programs' own status window: Stop, and Pause greyed, which a click
    // does not press.
    EXPECT_EQ(getSolutionWindowTemplate(), siblingStatusDialog);
    char title[64] = "";
    getWindowTitle(progressPanel.window, title, sizeof title);
    EXPECT_STREQ(title, "Solution Status");
    EXPECT_FALSE(isSolutionStatusButtonEnabled(1));
    EXPECT_TRUE(isSolutionStatusButtonEnabled(2));
    ASSERT_TRUE(simulateClick(progressPanel.window, 85, 130 - 38 + 13));
    pumpProgramFor(50);
    EXPECT_EQ(takeSolutionStatusButton(), -1);
    saveScreenshot(progressPanel.window, "sibling-status");
    EXPECT_EQ(imports, 0);
    // An increment shows its errors on the second line.
    std::ofstream(programs / "go") << "";
    statusLine = "55 % completed  ( Increment 7 )";
    ASSERT_TRUE(pumpProgramUntil(statusShows, 15000)) << getSolutionStatusItemText(3);
    EXPECT_STREQ(getSolutionStatusItemText(5), "Errors  X-dir 0.5 %,  Y-dir  0.25 %");
    saveScreenshot(progressPanel.window, "sibling-status-errors");
    std::ofstream(programs / "go2") << "";
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(progressPanel.window, nullptr);
    EXPECT_EQ(labels, (std::vector<std::string>{"Displacements", "Stresses"}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, false}));
    // The program wrote the selection itself: no selection program ran.
    EXPECT_EQ(readWholeFile(programs / "started.log"), "BrenPre.EXE\nBrenAna.EXE\nBrenProcess.EXE\n");
    EXPECT_EQ(readWholeFile(programs / "brenwick.ppd"), "2\n101  0    0   Displacements\n102  0    0   Stress XX \n");
    EXPECT_EQ(readWholeFile(programs / "brenwick.ppi"), std::string("\x0c\0\0\0\x01\0\0\0\x01\0\0\0\0\0\0\0\x0c\0\0\0", 20));
    EXPECT_EQ(GeotechnicalOutputItems.count, 2);
    // The work files went into "<model>_P" beside the model.
    EXPECT_TRUE(fs::exists(fs::path(path()).parent_path() / "model_P" / "brenwick.gad"));
    EXPECT_FALSE(fs::exists(programs / "brenwick.gad"));
    saveScreenshot(mainFrameWindow, "sibling-solved");
}

TEST_F(SiblingSolveWindow, StopTheAbortsAndAMissingProgramLeaveTheModelUnsolvedAndItsFileUnchanged) {
    struct Case {
        const char* name;
        std::string analysis;
        bool stop, noAnalysis;
        const char* notice;
    } cases[] = {
        {"stop", progress("40 -1 0 0 0") + waitFor("never"), true, false, "Processing is terminated by user intervention."},
        {"unexpected", progress("40 -1 0 0 0") + waitFor("go") + progress("40 -3 0 0 0") + waitFor("never"), false, false,
         "Processing was aborted due to unexpected errors."},
        {"incompatible", progress("40 -1 0 0 0") + waitFor("go") + progress("40 -2 0 0 0") + waitFor("never"), false,
         false, "Processing was aborted due to incompatible input data."},
        {"no analysis", "", false, true, "BrenAna.EXE cannot be found."},
    };
    const std::string saved = readWholeFile(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(programs / "go");
        allStandIns(c.analysis);
        if (c.noAnalysis) fs::remove(programs / siblingAnalysisProgram);
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        if (!c.noAnalysis) {
            statusLine = "40 % completed: Preparing data...";
            ASSERT_TRUE(pumpProgramUntil(statusShows, 15000)) << getSolutionStatusItemText(3);
            // Stop, drawn at the window's foot beside Pause.
            if (c.stop) ASSERT_TRUE(simulateClick(progressPanel.window, 210, 130 - 38 + 13));
            else std::ofstream(programs / "go") << "";
        }
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        if (!c.noAnalysis) EXPECT_NE(readWholeFile(programs / "started.log").find("BrenSelect.EXE"), std::string::npos);
        fs::remove(programs / "started.log");
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{c.notice});
        EXPECT_EQ(imports, 0);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(progressPanel.window, nullptr);
        EXPECT_EQ(readWholeFile(path()), saved);
        std::ofstream(programs / "never") << "";
        closeSiblingRun();
        fs::remove(programs / "never");
    }
}

// A framed record of the extraction's result files.
void putRecord(std::string& bytes, const std::string& payload) {
    int32_t length = (int32_t)payload.size();
    bytes.append(reinterpret_cast<const char*>(&length), 4).append(payload).append(reinterpret_cast<const char*>(&length), 4);
}
std::string words(std::initializer_list<int32_t> ints, std::initializer_list<double> reals = {}) {
    std::string out;
    for (int32_t v : ints) out.append(reinterpret_cast<const char*>(&v), 4);
    for (double v : reals) out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

// The extraction's stand-in leaves the files the test made: displacements u = (1e-3 + 2e-3 x,
// -1e-3 y) at the four nodes and the linear field 5 + 2x - 3y at the element's 2 x 2 points.
TEST_F(SiblingSolveWindow, TheImportStoresTheDisplacementsAndCarriesPointValuesToTheNodes) {
    setSiblingResultImporter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto u = [](const double* p, int d) { return d == 0 ? 1e-3 + 2e-3 * p[0] : -1e-3 * p[1]; };
    auto f = [](double x, double y) { return 5.0 + 2.0 * x - 3.0 * y; };
    std::string displacements, values;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {u(xy[n], 0), u(xy[n], 1)}));
    integrationPointTable.rulePointCount = 4;
    fillIntegrationPointShapeTable(4, elementPlaneStrain, fillRulePoints);
    std::string points = words({1, 4});
    for (int k = 0; k < 4; ++k) {
        const double* at = integrationPointTable.naturalCoordinates[k];
        double v = f((at[0] + 1) / 2, (at[1] + 1) / 2);
        points.append(reinterpret_cast<const char*>(&v), 8);
    }
    putRecord(values, words({1}));
    putRecord(values, points);
    // The principal component: each point's angle, then its value 5 + 2x - 3y.
    std::string principal, principalPoints = words({1, 4});
    for (int k = 0; k < 4; ++k) {
        const double* at = integrationPointTable.naturalCoordinates[k];
        double pair[2] = {-30.0, f((at[0] + 1) / 2, (at[1] + 1) / 2)};
        principalPoints.append(reinterpret_cast<const char*>(pair), 16);
    }
    putRecord(principal, words({1}));
    putRecord(principal, principalPoints);
    std::ofstream(programs / "ready103.prn", std::ios::binary) << principal;
    struct Case {
        const char* name;
        std::string first, second;
        bool solved;
    } cases[] = {
        {"missing", displacements, "", false},
        {"short", displacements, values.substr(0, values.size() - 3), false},
        {"wrongly marked", displacements.substr(0, displacements.size() - 4) + words({7}), values, false},
        {"sound", displacements, values, true},
    };
    const std::string saved = readWholeFile(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(programs / "ready102.prn");
        std::ofstream(programs / "ready101.prn", std::ios::binary) << c.first;
        if (!c.second.empty()) std::ofstream(programs / "ready102.prn", std::ios::binary) << c.second;
        allStandIns(progress("100 -99 0 0 0"));
        standIn(siblingProcessingProgram, "rm -f PP_101.prn PP_102.prn; cp ready101.prn PP_101.prn\n"
                                          "cp ready103.prn PP_103.prn\n"
                                          "[ -e ready102.prn ] && cp ready102.prn PP_102.prn\nexit 0\n");
        answerOptions = [](WindowRef dialog) {
            for (int16_t box : {42, 43})
                if (!isCheckBoxChecked(dialog, box)) pressDialogItem(dialog, box);
            pressDialogItem(dialog, itemOk);
        };
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        if (!c.solved) {
            EXPECT_EQ(texts, std::vector<std::string>{"          Solution failed.         "});
            EXPECT_NE(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(readWholeFile(path()), saved);
            continue;
        }
        EXPECT_TRUE(texts.empty()) << texts[0];
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(modelFileState.modelModifiedFlag, 0) << "the results are in the model file";
        for (int n = 0; n < 4; ++n) {
            std::vector<double> stored = nodeValues(0, mesh()[(size_t)n], 2);
            ASSERT_EQ(stored.size(), 2u);
            for (int d = 0; d < 2; ++d) EXPECT_NEAR(stored[(size_t)d], u(xy[n], d), 1e-12) << n << "," << d;
        }
        std::vector<double> atNodes = component(1, 0);
        ASSERT_EQ(atNodes.size(), 4u);
        for (int n = 0; n < 4; ++n) EXPECT_NEAR(atNodes[(size_t)n], f(xy[n][0], xy[n][1]), 1e-10) << n;
        std::vector<double> principalAtNodes = component(2, 0);
        ASSERT_EQ(principalAtNodes.size(), 4u);
        for (int n = 0; n < 4; ++n) EXPECT_NEAR(principalAtNodes[(size_t)n], f(xy[n][0], xy[n][1]), 1e-10) << n;
        // Its directions behind the three components' slots: the axis at -30 degrees keeps
        // its sign, (cos, sin) = (sqrt 3 / 2, -1/2), the second at right angles to it; the
        // second pass has no component of its own, so no value.
        const std::vector<double> first = component(3 + 2, 0), second = component(3 + 2, 1);
        ASSERT_EQ(first.size(), 12u);
        ASSERT_EQ(second.size(), 12u);
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_NEAR(first[(size_t)(3 * n)], std::sqrt(3.0) / 2, 1e-12);
            EXPECT_NEAR(first[(size_t)(3 * n + 1)], -0.5, 1e-12);
            EXPECT_NEAR(first[(size_t)(3 * n + 2)], f(xy[n][0], xy[n][1]), 1e-10);
            EXPECT_NEAR(second[(size_t)(3 * n)], 0.5, 1e-12);
            EXPECT_NEAR(second[(size_t)(3 * n + 1)], std::sqrt(3.0) / 2, 1e-12);
            EXPECT_EQ(second[(size_t)(3 * n + 2)], 0.0);
        }
        // The extraction's files go after the import, as the options ask.
        EXPECT_FALSE(fs::exists(programs / "PP_101.prn"));
        saveScreenshot(mainFrameWindow, "sibling-imported");
        // The deformed shape takes the displacements from their own component's slot, not
        // from the block behind it (the point field).
        setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                              menuHandleById(menuDeformedShape), "Display"));
        setModalDialogObserver(answerOptionsDialog);
        ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
        for (int n = 0; n < 4; ++n) {
            int32_t index = 0;
            while (index < modelTables.nodeCount && modelTables.nodeTable[index] != mesh()[(size_t)n]) ++index;
            ASSERT_LT(index, modelTables.nodeCount);
            double moved[3];
            getNodeDisplacement(index, moved);
            for (int d = 0; d < 2; ++d) EXPECT_NEAR(moved[d], u(xy[n], d), 1e-12) << n << "," << d;
        }
        saveScreenshot(mainFrameWindow, "sibling-imported-deformed");
    }
}

// The extraction's stand-in reads the nodes of the geometry file the program wrote and
// gives each the displacement (1e-3 + 2e-3 x, -1e-3 y) of its coordinates there: the
// imported displacements are that field at the model's nodes. Its point field 5 + 2x - 3y
// at the quad's exact Gauss points lands on the nodes (within 1e-6: the program's rule
// keeps 1/sqrt 3 to seven digits), and its principal axis at -30 degrees keeps its sign.
TEST_F(SiblingSolveWindow, TheExtractionAtTheGeometryFilesNodesIsImportedAtTheModelsNodes) {
    setSiblingResultImporter(nullptr);
    setSiblingInputFileWriter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    answerOptions = [](WindowRef dialog) {
        for (int16_t box : {42, 43})
            if (!isCheckBoxChecked(dialog, box)) pressDialogItem(dialog, box);
        pressDialogItem(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (Node* n : mesh()) {
        const double* x = n->coordinates;
        std::vector<double> stored = nodeValues(0, n, 2);
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_NEAR(stored[0], 1e-3 + 2e-3 * x[0], 1e-12) << x[0] << "," << x[1];
        EXPECT_NEAR(stored[1], -1e-3 * x[1], 1e-12) << x[0] << "," << x[1];
    }
    ASSERT_EQ(GeotechnicalOutputItems.count, 3);
    const Element* quad = modelTables.surfaceMeshTable[0]->elements[0];
    const std::vector<double> field = component(1, 0), axes = component(3 + 2, 0);
    ASSERT_EQ(field.size(), 4u);
    ASSERT_EQ(axes.size(), 12u);
    for (int k = 0; k < 4; ++k) {
        const double* x = quad->nodes[k]->coordinates;
        const double f = 5.0 + 2.0 * x[0] - 3.0 * x[1];
        EXPECT_NEAR(field[(size_t)k], f, 1e-6) << k;
        EXPECT_NEAR(axes[(size_t)(3 * k)], std::sqrt(3.0) / 2, 1e-12) << k;
        EXPECT_NEAR(axes[(size_t)(3 * k + 1)], -0.5, 1e-12) << k;
        EXPECT_NEAR(axes[(size_t)(3 * k + 2)], f, 1e-6) << k;
    }
}

// The pixels of one colour within the square around a centre: their count, the length
// of their line along its own axis and that axis's angle to the window's x (y up), in
// degrees from 0 to 180.
struct PixelLine {
    int32_t pixels;
    double length, degrees;
};
PixelLine pixelLineNear(const Picture& picture, int32_t cx, int32_t cy, int32_t radius, bool (*colour)(ColorRef)) {
    std::vector<std::array<double, 2>> points;
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
        for (int32_t x = cx - radius; x <= cx + radius; ++x)
            if (colour(picture.at(x, y))) points.push_back({(double)(x - cx), (double)(cy - y)});
    PixelLine found{(int32_t)points.size(), 0.0, 0.0};
    if (points.size() < 2) return found;
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    for (auto& p : points) mx += p[0] / points.size(), my += p[1] / points.size();
    for (auto& p : points) sxx += (p[0] - mx) * (p[0] - mx), syy += (p[1] - my) * (p[1] - my), sxy += (p[0] - mx) * (p[1] - my);
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    double lo = 1e9, hi = -1e9;
    for (auto& p : points) {
        const double along = p[0] * std::cos(angle) + p[1] * std::sin(angle);
        lo = std::min(lo, along), hi = std::max(hi, along);
    }
    found.length = hi - lo + 1;
    found.degrees = angle * 180 / M_PI;
    if (found.degrees < 0) found.degrees += 180;
    return found;
}
bool isPenBlue(ColorRef c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return b > 150 && r < 100 && g < 100;
}

// The vector view's dialog: the items it lists, the one chosen, blue line arrows on the
// wireframe.
std::vector<std::string> vectorItemsListed;
void answerVectorDialog(WindowRef dialog, uint16_t number, const char* item) {
    if (number != vectorDisplayDialog) {
        answerOptionsDialog(dialog, number);
        return;
    }
    WindowRef combo = getDialogItem(dialog, 4);
    char text[128];
    vectorItemsListed.clear();
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        getControlString(combo, i, text, sizeof text);
        vectorItemsListed.push_back(text);
        if (std::string(text) == item) {
            setControlSelection(combo, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
        }
    }
    for (int16_t radio : {5, 10, 27}) clickDialogButton(getDialogItem(dialog, radio));
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// Postpro > Vector... after the extraction's stand-in: the imported principal axis of the
// quad is drawn at its centroid along -30 degrees as the view projects it, 40 pixels long
// (the largest value of the view), whatever the directory slot of its block.
TEST_F(SiblingSolveWindow, TheVectorViewDrawsTheImportedPrincipalAxisAlongItsAngle) {
    setSiblingResultImporter(nullptr);
    setSiblingInputFileWriter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    answerOptions = [](WindowRef dialog) {
        for (int16_t box : {42, 43})
            if (!isCheckBoxChecked(dialog, box)) pressDialogItem(dialog, box);
        pressDialogItem(dialog, itemOk);
    };
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    setModalDialogObserver([](WindowRef dialog, uint16_t number) { answerVectorDialog(dialog, number, "Principal 1"); });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Vector..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayVectors; }, 5000));
    pumpFor(60);
    EXPECT_EQ(vectorItemsListed, std::vector<std::string>{"Principal 1"});
    const std::string shot = saveScreenshot(mainFrameWindow, "sibling-vector-principal-axis");
    const Picture picture = Picture::of(ViewCanvas.dc);
    // The hand projection: the centroid and a point along the axis (cos -30, sin -30).
    const double centre[3] = {0.5, 0.5, 0}, c = std::sqrt(3.0) / 2,
                 along[3] = {0.5 + 0.25 * c, 0.5 - 0.25 * 0.5, 0};
    int32_t p[2], q[2];
    projectPointToWindow(centre, p);
    projectPointToWindow(along, q);
    double expected = std::atan2(-(double)(q[1] - p[1]), (double)(q[0] - p[0])) * 180 / M_PI;
    if (expected < 0) expected += 180;
    EXPECT_NEAR(expected, 150.0, 1.0) << "the plane view shows x right and y up";
    const PixelLine line = pixelLineNear(picture, p[0], p[1], 30, isPenBlue);
    SCOPED_TRACE(shot);
    ASSERT_GT(line.pixels, 20);
    EXPECT_NEAR(line.degrees, expected, 1.5);
    EXPECT_NEAR(line.length, 40.0, 1.5);
}

// The tensor item lists xx, yy and xy as table components 3, 5 and 4, behind the
// displacements and a pore pressure: the run's list is U, P, XX, XY, YY, so the slots are
// 2, 4 and 3. The extraction's uniform fields (xx -100, yy -40, xy 30, the pore pressure 7)
// are the stress the Mohr window picks, from the solved model and from its file reopened
// with the program's slots forgotten.
TEST_F(SiblingSolveWindow, TheMohrCircleReadsTheImportedStressesAtTheirSlotsAlsoAfterReopening) {
    setSiblingResultImporter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 3 Pore Pressure\n3 2 Stress XX\n"
                                                  "4 2 Stress XY\n5 2 Stress YY\n3\n1 0 1 Displacements\n1\n1\n"
                                                  "2 0 1 Pore\n1\n2\n3 0 1 Stresses\n3\n3 5 4\n";
    std::string displacements;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
    std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
    const struct {
        int code;
        double value;
    } fields[] = {{102, 7.0}, {103, -100.0}, {104, 30.0}, {105, -40.0}};
    for (const auto& field : fields) {
        std::string file;
        putRecord(file, words({1}));
        putRecord(file, words({1, 4}, {field.value, field.value, field.value, field.value}));
        std::ofstream(programs / ("ready" + std::to_string(field.code) + ".prn"), std::ios::binary) << file;
    }
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "for c in 101 102 103 104 105; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 5);
    const int32_t* slots = GeotechnicalOutputItems.tensorComponentSlots;
    EXPECT_EQ((std::vector<int32_t>{slots[0], slots[1], slots[2]}), (std::vector<int32_t>{2, 4, 3}));
    auto pickTheStress = [&](const char* shot) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mohr Circle"));
        ASSERT_TRUE(pumpUntil([] { return mohrCircleWindow != nullptr; }, 5000));
        pumpFor(60);
        const PixelPoint at = pixelOfModelPoint(0.4, 0.7);
        clickInView(at.x, at.y);
        ASSERT_TRUE(pumpUntil([] { return pickedStressPoint().element != nullptr; }, 5000));
        pumpFor(60);
        saveScreenshot(mohrCircleWindow, shot);
        // The window shows the stress as the sign convention of the soil asks.
        const double sign = pickedStressPoint().compressionPositive ? -1.0 : 1.0;
        EXPECT_NEAR(mohrCircleState().pointStress[0], sign * -100.0, 1e-9);
        EXPECT_NEAR(mohrCircleState().pointStress[1], sign * -40.0, 1e-9);
        EXPECT_NEAR(mohrCircleState().pointStress[2], sign * 30.0, 1e-9);
        closeMohrCircleWindow(0);
    };
    ASSERT_NO_FATAL_FAILURE(pickTheStress("sibling-mohr-imported"));
    // The file keeps the slots with the step: the copy opened knows them, the program does not.
    const fs::path copy = fs::path(path()).parent_path() / "reopened.mtr";
    fs::copy_file(path(), copy, fs::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(openModelFileFromMenu(copy.string(), "reopened.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    GeotechnicalOutputItems = {};
    ASSERT_NO_FATAL_FAILURE(pickTheStress("sibling-mohr-reopened"));
    int32_t kept[3];
    ASSERT_TRUE(loadStepTensorSlots(kept));
    EXPECT_EQ((std::vector<int32_t>{kept[0], kept[1], kept[2]}), (std::vector<int32_t>{2, 4, 3}));
}

// A brick solved in three dimensions: the extraction leaves three principal components
// whose directions at every point are the x and y axes turned by -30 degrees about z,
// and z; the import keeps each axis's sign at every node and each pass's value.
class SiblingSolveSolid : public SiblingSolveWindow {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        useKind(elementSolid);
        PropertySet* soil = material(elementSolid, 1000.0, 0.3);
        VolumeMesh* brick = brickWithFaces(soil, 1, 1, 1, {brickBase, brickTop, brickFront, brickRight, brickBack, brickLeft});
        Element* e = brick->elements[0];
        for (int k = 0; k < 4; ++k) e->nodes[k]->boundarySet = support(7);
        for (int k = 0; k < 8; ++k) nodes.push_back(e->nodes[k]);
        programs = fs::path(testSettingsFolder()) / "sibling programs 3d";
        fs::remove_all(programs);
        fs::create_directories(programs);
        setOutsideSolverFolder(programs.string());
        std::ofstream(programs / "OutputTable.txt") << "1 4\n1 1 Displacements\n2 4 Principal 1\n3 4 Principal 2\n"
                                                      "4 4 Principal 3\n2\n1 0 1 Displacements\n1\n1\n"
                                                      "2 0 1 Principal\n3\n2 3 4\n";
        openSavedModelInView();
        productVariant = variantGeotechnical;
        installSolveMenuForVariant();
        enableMenusForModel(true);
        WorkFlowOption = siblingAnalysisAndExtraction;
        siblingRunOptions() = SiblingRunOptions{};
        siblingRunOptions().outputItemsOn = true;
        optionsOpenings = 0;
        answerOptions = [](WindowRef dialog) { pressDialogItem(dialog, itemOk); };
        setModalDialogObserver(answerOptionsDialog);
        fs::path folder = programs;
        setSiblingInputFileWriter([folder](SiblingRun&) {
            for (const char* name : {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"}) std::ofstream(folder / name) << name;
            return true;
        });
        setSiblingResultImporter(nullptr);
        solverPreferences.progressMessages = 1;
    }
};

TEST_F(SiblingSolveSolid, APrincipalAxisTurnedAboutZKeepsItsSignAtEveryNode) {
    const double c = std::sqrt(3.0) / 2, axes[3][4] = {{c, -0.5, 0, 3.0}, {0.5, c, 0, 2.0}, {0, 0, 1, 1.0}};
    std::string displacements;
    putRecord(displacements, words({8}));
    for (int n = 0; n < 8; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0, 0.0}));
    std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
    for (int p = 0; p < 3; ++p) {
        std::string file, record = words({1, 8});
        for (int k = 0; k < 8; ++k) record.append(reinterpret_cast<const char*>(axes[p]), 32);
        putRecord(file, words({1}));
        putRecord(file, record);
        std::ofstream(programs / ("ready10" + std::to_string(p + 2) + ".prn"), std::ios::binary) << file;
    }
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "for c in 101 102 103 104; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 4);
    saveScreenshot(mainFrameWindow, "sibling-principal-3d");
    // The vector view offers each pass and the three together, all read from that block.
    buildVectorItemCatalogue(1);
    ASSERT_EQ(resultItemCatalogue.resultItemCount, 4);
    const char* names[] = {"Principal 1", "Principal 2", "Principal 3", "Principal Directions"};
    for (int16_t i = 1; i <= 4; ++i) {
        const ResultItem& item = resultItemCatalogue.items[i];
        EXPECT_STREQ(item.name, names[i - 1]);
        EXPECT_EQ(item.dataGroup, 4 + 1);
        EXPECT_EQ(item.component, i == 4 ? -1 : i - 1);
    }
    // The group's block stands behind the four components' slots, at 4 + 1.
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::vector<double> pass = component(4 + 1, p);
        ASSERT_EQ(pass.size(), 32u);
        for (int n = 0; n < 8; ++n)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(pass[(size_t)(4 * n + j)], axes[p][j], 1e-12) << n << "," << j;
    }
}

// A quad with a beam along its base, solved in the plane: the extraction leaves the
// beam's axial force and bending moment at its five Gauss points, which the member
// diagrams read where they read a solved frame's forces.
class SiblingSolveMember : public SiblingSolveWindow {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        useKind(elementPlaneStrain);
        PropertySet* soil = material(elementPlaneStrain, 1000.0, 0.3);
        nodes = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
        surfaceOf({element({nodes[0], nodes[1], nodes[2], nodes[3]}, soil)});
        PropertySet* beam = material(elementFrame3d, 2e5, 0.3);
        for (int k = 0; k < 2; ++k) beam->parameters.sectionArea[k] = 0.01, beam->parameters.inertiaZ[k] = 1e-4;
        Curve* base = edge({nodes[0], nodes[1]});
        for (int16_t k = 0; k < base->lineElementCount; ++k) base->lineElements[k]->propertySet = beam;
        nodes[0]->boundarySet = nodes[1]->boundarySet = support(3);
        programs = fs::path(testSettingsFolder()) / "sibling programs members";
        fs::remove_all(programs);
        fs::create_directories(programs);
        setOutsideSolverFolder(programs.string());
        std::ofstream(programs / "OutputTable.txt") << "1 3\n1 1 Displacements\n2 6 Axial Force\n3 6 Bending Moment\n2\n"
                                                      "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n2 3\n";
        openSavedModelInView();
        productVariant = variantGeotechnical;
        installSolveMenuForVariant();
        enableMenusForModel(true);
        WorkFlowOption = siblingAnalysisAndExtraction;
        siblingRunOptions() = SiblingRunOptions{};
        siblingRunOptions().outputItemsOn = true;
        optionsOpenings = 0;
        answerOptions = [](WindowRef dialog) { pressDialogItem(dialog, itemOk); };
        setModalDialogObserver(answerOptionsDialog);
        fs::path folder = programs;
        setSiblingInputFileWriter([folder](SiblingRun&) {
            for (const char* name : {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"}) std::ofstream(folder / name) << name;
            return true;
        });
        setSiblingResultImporter(nullptr);
        solverPreferences.progressMessages = 1;
    }
    void expectTheMembersEndForcesBalance(int16_t type, int16_t dofs, const char* picture);
    // The base curve's member.
    static Element* fixtureBeam() {
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (int16_t k = 0; k < modelTables.curveTable[c]->lineElementCount; ++k)
                if (modelTables.curveTable[c]->lineElements[k]->propertySet)
                    return modelTables.curveTable[c]->lineElements[k];
        return nullptr;
    }
};

// The moments 10 to 50 at the five points give the ends 7.44853 and 52.55147 (the
// extrapolation from the outer two points); the diagram stands at each section's moment
// times the automatic scale, 15 % of the members' box over the largest, as the view
// projects it, and labels both ends.
TEST_F(SiblingSolveMember, TheMomentDiagramStandsAtTheImportedSectionValues) {
    const double moments[5] = {10, 20, 30, 40, 50};
    std::string displacements, axial, moment;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
    putRecord(axial, words({2}));
    putRecord(moment, words({2}));
    for (int e = 1; e <= 2; ++e) {
        putRecord(axial, words({e, 5}, {3.0, 3.0, 3.0, 3.0, 3.0}));
        putRecord(moment, words({e, 5}, {moments[0], moments[1], moments[2], moments[3], moments[4]}));
    }
    std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
    std::ofstream(programs / "ready102.prn", std::ios::binary) << axial;
    std::ofstream(programs / "ready103.prn", std::ios::binary) << moment;
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "for c in 101 102 103; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 3);
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0) << "the plane frame's result menu stands in the bar";
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    constexpr int16_t momentKind = 2;
    ASSERT_TRUE(chooseMenuEntry(diagram, momentKind));
    pumpFor(200);
    const std::string shot = saveScreenshot(mainFrameWindow, "sibling-member-moment-diagram");
    SCOPED_TRACE(shot);
    ASSERT_EQ(lineElementCount, 1);
    const double g1 = 0.538469310105683, g2 = 0.906179845938664;
    const double shares[7] = {0, (1 - g2) / 2, (1 - g1) / 2, 0.5, (1 + g1) / 2, (1 + g2) / 2, 1};
    const double values[7] = {7.44853, 10, 20, 30, 40, 50, 52.55147};
    // The diagram's values: the moment turned to the diagrams' sense, as a plane frame's.
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(computeMemberDiagramValue(0, momentKind, shares[k]), -values[k], 1e-5) << k;
    EXPECT_NEAR(computeMemberDiagramValue(0, 0, 0.5), -3.0, 1e-12) << "the axial force";
    const double scale = DisplayScaleFactors.automaticMomentScale;
    EXPECT_NEAR(std::fabs(scale), 0.15 * 1.0 / 52.55147, 1e-6);
    const Picture picture = Picture::of(ViewCanvas.dc);
    const double side = diagramSideSign.moment * (numberedLineElements[0]->diagramReversed ? -1.0 : 1.0);
    int32_t inked = 0;
    for (int k = 0; k < 7; ++k) {
        const double tip[3] = {shares[k], -values[k] * scale * side, 0.0};
        int32_t p[2];
        projectPointToWindow(tip, p);
        if (k == 0 || k == 6) {
            EXPECT_NEAR(lastDiagramEndPixel(0, momentKind, k == 6, 0), p[0], 1) << k;
            EXPECT_NEAR(lastDiagramEndPixel(0, momentKind, k == 6, 1), p[1], 1) << k;
        }
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const ColorRef c = picture.at(p[0] + dx, p[1] + dy);
                near = near || (c != invalidColor && c != rgbColor(255, 255, 255));
            }
        inked += near;
        EXPECT_TRUE(near) << "section " << k << " at " << p[0] << ", " << p[1];
    }
    EXPECT_EQ(inked, 7);
    // The outline runs from the axis through the seven sections alone and back: each
    // inner section drawn from both sides, nothing sampled between them.
    std::vector<double> drawn;
    for (const ProbePolyline& line : diagramProbe().drawn)
        if (line.kind == momentKind && line.element == 0)
            for (const ProbeStation& station : line.stations) drawn.push_back(station.ratio);
    ASSERT_EQ(drawn.size(), 12u);
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i], shares[(i + 1) / 2], 1e-12) << i;
    int32_t axisPixel[2], farPixel[2];
    const double origin[3] = {1, 0, 0}, far[3] = {1, -52.55147 * scale * side, 0};
    projectPointToWindow(origin, axisPixel);
    projectPointToWindow(far, farPixel);
    EXPECT_NEAR(std::hypot(farPixel[0] - axisPixel[0], farPixel[1] - axisPixel[1]),
                0.15 * ViewState.mainScale, 1.5) << "the largest ordinate 15 % of the member in pixels";
}

// A truss member's imported axial force is labelled once, at its middle, where it is one
// value along the member (within 1 % of its largest); a force that varies gets no value.
TEST_F(SiblingSolveMember, AnImportedTrussForceValueIsLabelledAtTheMiddleOnlyWhereItIsOneValue) {
    struct Case {
        const char* what;
        double forces[5];
        bool labelled;
    };
    const Case cases[] = {{"constant", {3, 3, 3, 3, 3}, true},
                          {"tension", {-2, -2, -2, -2, -2}, true},
                          {"within-one-percent", {3, 3.01, 3.02, 3.01, 3}, true},
                          {"varying", {1, 2, 3, 4, 5}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(fixtureBeam(), nullptr);
        fixtureBeam()->propertySet->elementType = elementTruss3d;
        std::ofstream(programs / "OutputTable.txt") << "1 2\n1 1 Displacements\n2 6 Axial Force\n2\n"
                                                      "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n1\n2\n";
        std::string displacements, axial;
        putRecord(displacements, words({4}));
        for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
        putRecord(axial, words({2}));
        for (int e = 1; e <= 2; ++e)
            putRecord(axial, words({e, 5}, {c.forces[0], c.forces[1], c.forces[2], c.forces[3], c.forces[4]}));
        std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
        std::ofstream(programs / "ready102.prn", std::ios::binary) << axial;
        allStandIns(progress("100 -99 0 0 0"));
        standIn(siblingProcessingProgram, "for c in 101 102; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseSolve());
            ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        MenuRef diagram = getMenuById(613);
        ASSERT_NE(diagram, nullptr);
        const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0) << "the truss result menu stands in the bar";
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        constexpr int16_t axialValueKind = 1;
        ASSERT_TRUE(chooseMenuEntry(diagram, axialValueKind));
        pumpFor(200);
        saveScreenshot(mainFrameWindow, (std::string("sibling-truss-axial-value-") + c.what).c_str());
        ASSERT_EQ(describeDiagramKind(613, axialValueKind).category, diagramAxialValue);
        ASSERT_GE(diagramDisplayOrder.order[axialValueKind], 0) << "the values are shown";
        ASSERT_EQ(lineElementCount, 1);
        std::vector<DiagramValueLabel> labels;
        for (int32_t i = 0; i < diagramValueLabelCount; ++i)
            if (diagramValueLabels[i].category == diagramAxialValue) labels.push_back(diagramValueLabels[i]);
        if (!c.labelled) {
            EXPECT_TRUE(labels.empty()) << labels.size();
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_NEAR(labels[0].position, 0.5, 1e-12);
        EXPECT_NEAR(labels[0].value, -c.forces[2], 1e-12) << "the middle section, tension positive";
        EXPECT_EQ(labels[0].colourCode, labels[0].value >= 0.0 ? 1 : 2) << "tension blue, compression red";
    }
}

namespace {

// Opens a copy of the solved model's file as the user does, then forgets what the program
// kept of the run: what the views show comes from the file alone.
void reopenWithoutTheRunsList(const std::string& saved, const char* name, const char* expectedBox = nullptr) {
    const fs::path copy = fs::path(saved).parent_path() / name;
    fs::copy_file(saved, copy, fs::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(openModelFileFromMenu(copy.string(), name));
        for (const RecordedBox& box : boxes.boxes())
            if (!expectedBox || box.text != expectedBox) ADD_FAILURE() << "box: " << box.text;
    }
    GeotechnicalOutputItems = {};
    importedMemberSections() = ImportedMemberSections{};
    ASSERT_TRUE(isSolutionAvailable()) << "the results are read from the file";
}

void writePointField(const fs::path& file, double value) {
    std::string field;
    putRecord(field, words({1}));
    putRecord(field, words({1, 4}, {value, value, value, value}));
    std::ofstream(file, std::ios::binary) << field;
}

}  // namespace

// The displacements stand third in the run's list, behind two point fields: the file
// reopened with the program's list forgotten still shows its displacements
// (1e-3 + 2e-3 x, -1e-3 y) in the deformed shape, not the second field's slot.
TEST_F(SiblingSolveWindow, AReopenedFileShowsItsDisplacementsWithoutTheRunsList) {
    setSiblingResultImporter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    std::ofstream(programs / "OutputTable.txt") << "1 3\n1 2 Field A\n2 2 Field B\n3 1 Displacements\n2\n"
                                                  "1 0 1 Fields\n2\n1 2\n2 0 1 Displacements\n1\n3\n";
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto u = [](const double* p, int d) { return d == 0 ? 1e-3 + 2e-3 * p[0] : -1e-3 * p[1]; };
    std::string displacements;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {u(xy[n], 0), u(xy[n], 1)}));
    writePointField(programs / "ready101.prn", 5.0);
    writePointField(programs / "ready102.prn", 7.0);
    std::ofstream(programs / "ready103.prn", std::ios::binary) << displacements;
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "for c in 101 102 103; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 3);
    // The file's node n + 1 is the table's n, and the table keeps its order in the file.
    for (int n = 0; n < 4; ++n) ASSERT_EQ(modelTables.nodeTable[n], mesh()[(size_t)n]);
    ASSERT_NO_FATAL_FAILURE(reopenWithoutTheRunsList(path(), "reopened-displacements.mtr"));
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                          menuHandleById(menuDeformedShape), "Display"));
    setModalDialogObserver(answerOptionsDialog);
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
    for (int n = 0; n < 4; ++n) {
        double moved[3];
        getNodeDisplacement(n, moved);
        for (int d = 0; d < 2; ++d) EXPECT_NEAR(moved[d], u(xy[n], d), 1e-12) << n << "," << d;
    }
    saveScreenshot(mainFrameWindow, "sibling-reopened-deformed");
    int32_t slots[stepSlotCount];
    ASSERT_EQ(loadStepImportSlots(slots), stepSlotCount);
    EXPECT_EQ(slots[stepSlotDisplacements], 2);
    EXPECT_EQ(slots[stepSlotMemberRecords], -1);
}

// The member records stand fourth in the run's list: the file reopened with the program's
// list forgotten still tells the member diagrams where they lie.
TEST_F(SiblingSolveMember, AReopenedFileShowsItsMomentsWithoutTheRunsList) {
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 2 Field A\n2 2 Field B\n3 1 Displacements\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n3\n"
                                                  "1 0 1 Fields\n2\n1 2\n2 0 1 Displacements\n1\n3\n"
                                                  "3 0 1 Beam\n2\n4 5\n";
    std::string displacements, axial, moment;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
    putRecord(axial, words({2}));
    putRecord(moment, words({2}));
    for (int e = 1; e <= 2; ++e) {
        putRecord(axial, words({e, 5}, {3.0, 3.0, 3.0, 3.0, 3.0}));
        putRecord(moment, words({e, 5}, {10.0, 20.0, 30.0, 40.0, 50.0}));
    }
    writePointField(programs / "ready101.prn", 5.0);
    writePointField(programs / "ready102.prn", 7.0);
    std::ofstream(programs / "ready103.prn", std::ios::binary) << displacements;
    std::ofstream(programs / "ready104.prn", std::ios::binary) << axial;
    std::ofstream(programs / "ready105.prn", std::ios::binary) << moment;
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "for c in 101 102 103 104 105; do cp ready$c.prn PP_$c.prn; done\nexit 0\n");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 5);
    // Reading turns a plane model's space member sets to plane ones and says so.
    ASSERT_NO_FATAL_FAILURE(reopenWithoutTheRunsList(path(), "reopened-members.mtr",
                                                     "Incompatible property data exist. Refer to the LogFile.txt"));
    // The step names its records; the program's list is empty.
    EXPECT_EQ(findImportedMemberRecordGroup(), 3);
    EXPECT_TRUE(loadImportedMemberSections());
    saveScreenshot(mainFrameWindow, "sibling-reopened-members");
    int32_t slots[stepSlotCount];
    ASSERT_EQ(loadStepImportSlots(slots), stepSlotCount);
    EXPECT_EQ(slots[stepSlotMemberRecords], 3);
}

namespace {

// The step as the sibling program's result file holds it with reactions: the slot block
// giving 3 DOFs a node, the reaction block of six values a node (the first three set).
std::vector<double> reactionRows;
bool writeStepWithReactions(int32_t, void*) {
    std::vector<double> slots(stepSlotCount, -1.0);
    slots[stepSlotReactionDofs] = 3;
    return writeComponentMajorBlock(resultTensorSlots, 1, stepSlotCount, 0, slots) &&
           writeLaidOutResultBlock(resultGeotechnicalReactions, 1, modelTables.nodeCount, geotechnicalReactionRoom,
                                   resultAtNodes, true, reactionRows);
}

// The values of the reaction labels the last drawing offered, in order.
std::vector<double> reactionLabelValues() {
    std::vector<double> values;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k)
        if (diagramValueLabels[k].category == diagramReaction) values.push_back(diagramValueLabels[k].value);
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

// The base member's ends are supported: the first node in x, y and rotation, the second in
// x and rotation with a spring in y. The imported step has no reaction entry: the plane
// frame's menu greys "Reaction Diagram" and forcing the kind draws none. A step that holds
// the entry, (11, 22, 33) and (44, 55, 66) with a spare 99 past the DOF count, offers it,
// and the diagram labels each restrained DOF with its file value: the spring's DOF gets none.
TEST_F(SiblingSolveMember, TheReactionDiagramDrawsTheStepsReactionBlockOnlyWhereTheStepHasOne) {
    nodes[0]->boundarySet = support(7);
    nodes[1]->boundarySet = support(5);
    nodes[1]->boundarySet->dofValue[1] = 1000.0;
    std::string displacements;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
    std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram, "cp ready101.prn PP_101.prn\nexit 0\n");
    std::ofstream(programs / "OutputTable.txt") << "1 1\n1 1 Displacements\n1\n1 0 1 Displacements\n1\n1\n";
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int16_t reactionKind = findDiagramKindOfCategory(614, diagramReaction);
    ASSERT_EQ(reactionKind, 3);
    auto chooseReactions = [&] {
        updateMenuStates();
        const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        EXPECT_GE(bar, 0);
        EXPECT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        const bool chosen = chooseMenuEntry(diagram, reactionKind);
        if (!chosen) closeOpenMenus();
        pumpFor(200);
        return chosen;
    };
    EXPECT_FALSE(hasGeotechnicalReactionEntry()) << "the import writes no reaction entry";
    EXPECT_FALSE(chooseReactions()) << "not offered without the entry";
    EXPECT_LT(diagramDisplayOrder.order[reactionKind], 0);
    saveScreenshot(mainFrameWindow, "sibling-no-reaction-entry");
    // Forced on, the kind draws nothing without the entry.
    diagramDisplayOrder.order[reactionKind] = 0;
    redrawGraphicView(0, true, true);
    pumpFor(200);
    EXPECT_TRUE(reactionLabelValues().empty());
    diagramDisplayOrder.order[reactionKind] = -1;

    reactionRows.assign((size_t)modelTables.nodeCount * geotechnicalReactionRoom, 0.0);
    const double first[6] = {11, 22, 33, 99, 99, 99}, second[6] = {44, 55, 66, 99, 99, 99};
    for (int k = 0; k < 6; ++k) {
        reactionRows[(size_t)(nodes[0]->index * 6 + k)] = first[k];
        reactionRows[(size_t)(nodes[1]->index * 6 + k)] = second[k];
    }
    ASSERT_TRUE(storeOutsideSolvedSteps(1, nullptr, writeStepWithReactions, nullptr));
    ASSERT_TRUE(hasGeotechnicalReactionEntry());
    ASSERT_TRUE(readGeotechnicalReactions());
    EXPECT_EQ(geotechnicalReactions().dofCount, 3);
    ASSERT_TRUE(chooseReactions()) << "offered with the entry";
    saveScreenshot(mainFrameWindow, "sibling-reaction-diagram");
    EXPECT_EQ(reactionLabelValues(), (std::vector<double>{11, 22, 33, 44, 66}));
}

// The compiled extraction stand-in on the real input files: the member along the base,
// from (0, 0) to (1, 0), gets the axial force 3 and the moment 10 + 40 x at its five Gauss
// points; a linear moment's ends extrapolated from the outer two points are its own, 10
// and 50, and every section stands at 10 + 40 t.
TEST_F(SiblingSolveMember, TheStandInsMemberRecordsAreImportedAlongTheMember) {
    setSiblingInputFileWriter(nullptr);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 3);
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    constexpr int16_t momentKind = 2;
    ASSERT_TRUE(chooseMenuEntry(diagram, momentKind));
    pumpFor(200);
    saveScreenshot(mainFrameWindow, "sibling-member-stand-in-moment");
    ASSERT_EQ(lineElementCount, 1);
    const double g1 = 0.538469310105683, g2 = 0.906179845938664;
    const double shares[7] = {0, (1 - g2) / 2, (1 - g1) / 2, 0.5, (1 + g1) / 2, (1 + g2) / 2, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(computeMemberDiagramValue(0, momentKind, shares[k]), -(10.0 + 40.0 * shares[k]), 1e-9) << k;
    EXPECT_NEAR(computeMemberDiagramValue(0, 0, 0.5), -3.0, 1e-12) << "the axial force";
    EXPECT_NEAR(std::fabs(DisplayScaleFactors.automaticMomentScale), 0.15 * 1.0 / 50.0, 1e-9);
}

namespace {

// Postpro > Deformed Shape > Display by clicks, its dialog answered with OK.
void showDeformedShapeByClicks() {
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape",
                                          menuHandleById(menuDeformedShape), "Display"));
    setModalDialogObserver(answerOptionsDialog);
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 5000));
}

}  // namespace

// The base member's nodes carry a rotation besides their translations, the block the
// stand-in's displacements make holds two values a node: every node moves by its own
// u = (1e-3 + 2e-3 x, -1e-3 y) (1e-12).
TEST_F(SiblingSolveMember, TheDeformedShapeReadsEachNodesOwnDisplacementBesideTheMember) {
    setSiblingInputFileWriter(nullptr);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GT(nodes[0]->dofCount, 2) << "the member's nodes carry a rotation";
    ASSERT_EQ(nodes[2]->dofCount, 2);
    ASSERT_NO_FATAL_FAILURE(showDeformedShapeByClicks());
    saveScreenshot(mainFrameWindow, "sibling-member-deformed");
    // The nodes stand displaced now: their places are the fixture's.
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        double moved[3];
        getNodeDisplacement(nodes[(size_t)k]->index, moved);
        EXPECT_NEAR(moved[0], 1e-3 + 2e-3 * xy[k][0], 1e-12) << k;
        EXPECT_NEAR(moved[1], -1e-3 * xy[k][1], 1e-12) << k;
    }
    // The Nodal Value window's displacements of each node typed into its number field.
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Display Nodal Value"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    setControlSelection(combo, 1);
    sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)combo);
    pumpFor(30);
    auto shown = [](int16_t k) {
        char text[128] = {};
        getDialogItemText(nodalValueWindow, (int16_t)(nodalFirstValueLabel + k), text);
        const char* at = std::strstr(text, "= ");
        return at ? std::atof(at + 2) : std::nan("");
    };
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField,
                                           std::to_string(nodes[(size_t)k]->index + 1).c_str()));
        pumpFor(50);
        ASSERT_EQ(pickedNode, nodes[(size_t)k]);
        EXPECT_NEAR(shown(0), 1e-3 + 2e-3 * xy[k][0], 1e-12) << k;
        EXPECT_NEAR(shown(1), -1e-3 * xy[k][1], 1e-12) << k;
    }
    saveScreenshot(nodalValueWindow, "sibling-member-nodal-displacements");
}

namespace {

// The plane frame's result menu opened from the bar and the diagram kind chosen in it.
void chooseMemberDiagram(int16_t kind) {
    updateMenuStates();
    MenuRef diagram = getMenuById(614);
    ASSERT_NE(diagram, nullptr);
    const int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
    ASSERT_GE(bar, 0) << "the plane frame's result menu stands in the bar";
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
    pumpFor(150);
    ASSERT_TRUE(chooseMenuEntry(diagram, kind));
    pumpFor(200);
}

// The moment file of the two base elements, the same five values along each.
void writeMomentFile(const fs::path& file, const double moments[5]) {
    std::string moment;
    putRecord(moment, words({2}));
    for (int e = 1; e <= 2; ++e)
        putRecord(moment, words({e, 5}, {moments[0], moments[1], moments[2], moments[3], moments[4]}));
    std::ofstream(file, std::ios::binary) << moment;
}

constexpr int16_t momentDiagram = 2;
const double gaussShares[7] = {0, (1 - 0.906179845938664) / 2, (1 - 0.538469310105683) / 2, 0.5,
                               (1 + 0.538469310105683) / 2, (1 + 0.906179845938664) / 2, 1};

}  // namespace

// A second Solve's file holds its member block where the first's did: the diagram shows the
// second run's moments, 20 to 60 at the five points (ends 17.44853 and 62.55147 by the
// extrapolation from the outer two), not the first's 10 to 50 kept from before.
TEST_F(SiblingSolveMember, AnotherFilesMemberBlockAtTheSameOffsetShowsItsOwnValues) {
    std::string displacements, axial;
    putRecord(displacements, words({4}));
    for (int n = 0; n < 4; ++n) putRecord(displacements, words({n + 1}, {0.0, 0.0}));
    putRecord(axial, words({2}));
    for (int e = 1; e <= 2; ++e) putRecord(axial, words({e, 5}, {3.0, 3.0, 3.0, 3.0, 3.0}));
    std::ofstream(programs / "ready101.prn", std::ios::binary) << displacements;
    std::ofstream(programs / "ready102.prn", std::ios::binary) << axial;
    std::ofstream(programs / "OutputTable.txt") << "1 3\n1 1 Displacements\n2 6 Axial Force\n3 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n2 3\n";
    allStandIns(progress("100 -99 0 0 0"));
    standIn(siblingProcessingProgram,
            "cp ready101.prn PP_101.prn\ncp ready102.prn PP_102.prn\ncp moments.prn PP_103.prn\nexit 0\n");
    int64_t offsets[2] = {};
    const double first[5] = {10, 20, 30, 40, 50}, second[5] = {20, 30, 40, 50, 60};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        writeMomentFile(programs / "moments.prn", run == 0 ? first : second);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseSolve());
            ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_NO_FATAL_FAILURE(chooseMemberDiagram(momentDiagram));
        ASSERT_EQ(lineElementCount, 1);
        const double* m = run == 0 ? first : second;
        const double end = siblingBeamEndFactor * (m[4] - m[3]);
        EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, 0.0), -(m[0] - end), 1e-9);
        for (int k = 1; k < 6; ++k) EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, gaussShares[k]), -m[k - 1], 1e-9) << k;
        EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, 1.0), -(m[4] + end), 1e-9);
        offsets[run] = importedMemberSections().blockOffset;
    }
    saveScreenshot(mainFrameWindow, "sibling-member-second-run");
    EXPECT_EQ(offsets[0], offsets[1]) << "both runs' blocks at one offset";
}

// A plane model's space member sets are read back as plane ones, and the reading says so:
// the reopened model's diagram menu still offers the member's moment, which stands at
// the stand-in's 10 + 40 x along the member, as before saving (1e-9).
TEST_F(SiblingSolveMember, AReopenedPlaneModelShowsTheMomentDiagramItShowedBeforeSaving) {
    setSiblingInputFileWriter(nullptr);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(chooseMemberDiagram(momentDiagram));
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, gaussShares[k]), -(10.0 + 40.0 * gaussShares[k]), 1e-9) << k;
    ASSERT_NO_FATAL_FAILURE(reopenWithoutTheRunsList(path(), "reopened-plane-members.mtr",
                                                     "Incompatible property data exist. Refer to the LogFile.txt"));
    const Element* member = nullptr;
    for (int32_t e = 0; e < modelTables.elementCount && !member; ++e)
        if (modelTables.elementTable[e]->nodeCount == 2) member = modelTables.elementTable[e];
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(getPropertySetInCurrentStage(member)->elementType, elementFrame2d) << "read as the plane twin";
    ASSERT_NO_FATAL_FAILURE(chooseMemberDiagram(momentDiagram));
    saveScreenshot(mainFrameWindow, "sibling-reopened-moment-diagram");
    ASSERT_EQ(lineElementCount, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, gaussShares[k]), -(10.0 + 40.0 * gaussShares[k]), 1e-9) << k;
    EXPECT_NEAR(computeMemberDiagramValue(0, 0, 0.5), -3.0, 1e-12) << "the axial force";
    EXPECT_NEAR(std::fabs(DisplayScaleFactors.automaticMomentScale), 0.15 * 1.0 / 50.0, 1e-9);
}

namespace {

// The input files of each Solve as the real writer makes them, under one model name so
// that a reopened copy's files compare byte for byte.
std::vector<std::string> writtenInputs;
bool writeAndKeepInputFiles(SiblingRun& run) {
    std::string error;
    if (!writeSiblingInputFiles("members", run.workingFolder, 0, (int16_t)std::max(0, run.stageCount - 1), error)) {
        reportNotice(error.c_str());
        return false;
    }
    std::string texts;
    for (const char* name : {siblingConnectivityFileName, siblingGeometryFileName, siblingAnalysisDataFileName})
        texts += readWholeFile(run.workingFolder + "/" + name) + "\f";
    writtenInputs.push_back(texts);
    return true;
}

// Solve from the edition's menu until the run is over; every box is a failure.
void solveFromTheMenu() {
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
}

}  // namespace

// Reading a plane model turns its member sets to their plane twins: the reopened view
// draws the member's end marks, and Solved again the model writes the input files of
// before, member and all, byte for byte, and the
// stand-in's records of the member come back: the moment 10 + 40 x at every section and
// the axial force 3 (1e-9).
TEST_F(SiblingSolveMember, AReopenedPlaneModelSolvedAgainKeepsItsMembers) {
    writtenInputs.clear();
    setSiblingInputFileWriter(writeAndKeepInputFiles);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(writtenInputs.size(), 1u);
    EXPECT_EQ(writtenInputs[0].substr(0, 9), "       2\n") << "the quad and the member";
    ASSERT_NO_FATAL_FAILURE(reopenWithoutTheRunsList(path(), "solved-again-plane-members.mtr",
                                                     "Incompatible property data exist. Refer to the LogFile.txt"));
    const Element* member = nullptr;
    for (int32_t e = 0; e < modelTables.elementCount && !member; ++e)
        if (modelTables.elementTable[e]->nodeCount == 2) member = modelTables.elementTable[e];
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(getPropertySetInCurrentStage(member)->elementType, elementFrame2d) << "read as the plane twin";
    // The reopened view draws the member's end marks, a square of three pixels about each
    // end node.
    pumpFor(200);
    {
        const Picture picture = Picture::of(ViewCanvas.dc);
        saveScreenshot(mainFrameWindow, "sibling-reopened-member-ends");
        for (int end = 0; end < 2; ++end) {
            // Where the drawing put the node.
            const int32_t p[2] = {(int32_t)member->nodes[end]->screenCoordinates[0],
                                  (int32_t)member->nodes[end]->screenCoordinates[1]};
            auto inked = [&](int dx, int dy) {
                const ColorRef c = picture.at(p[0] + dx, p[1] + dy);
                return c != invalidColor && c != rgbColor(255, 255, 255);
            };
            // The member's line is the node's row alone: the rows above and below are the mark's.
            for (int dy : {-1, 1}) {
                int32_t marked = 0;
                for (int dx = -2; dx <= 2; ++dx) marked += inked(dx, dy);
                EXPECT_GE(marked, 3) << end << " at " << p[0] << ", " << p[1] << ", row " << dy;
            }
        }
    }
    importedMemberSections() = ImportedMemberSections{};
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(writtenInputs.size(), 2u);
    EXPECT_EQ(writtenInputs[1], writtenInputs[0]);
    ASSERT_NO_FATAL_FAILURE(chooseMemberDiagram(momentDiagram));
    saveScreenshot(mainFrameWindow, "sibling-solved-again-moment-diagram");
    ASSERT_EQ(lineElementCount, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(computeMemberDiagramValue(0, momentDiagram, gaussShares[k]), -(10.0 + 40.0 * gaussShares[k]), 1e-9) << k;
    EXPECT_NEAR(computeMemberDiagramValue(0, 0, 0.5), -3.0, 1e-12) << "the axial force";
}

namespace {

// The values the Nodal Value window shows of a node in the mode at the combo's row.
std::vector<double> nodalWindowValues(const Node* node, int16_t mode, int16_t count) {
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    setControlSelection(combo, mode);
    sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)combo);
    pumpFor(30);
    EXPECT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(node->index + 1).c_str()));
    pumpFor(50);
    EXPECT_EQ(pickedNode, node);
    std::vector<double> values;
    for (int16_t k = 0; k < count; ++k) {
        char text[128] = {};
        getDialogItemText(nodalValueWindow, (int16_t)(nodalFirstValueLabel + k), text);
        const char* at = std::strstr(text, "= ");
        values.push_back(at ? std::atof(at + 2) : std::nan(""));
    }
    return values;
}

// "Text Output Items" with Displacements alone; every other dialog O.K.
void displacementsOnly(WindowRef dialog, uint16_t number) {
    if (number == 142) answerTextOutputItems(dialog, {5}, continuumResultItemBoxes);
    else clickDialogButton(getDialogItem(dialog, itemOk));
}

// The numbers of the rows under a report's title, to the next title.
std::vector<std::vector<double>> reportRows(const std::string& text, const std::string& title) {
    std::vector<std::vector<double>> rows;
    const size_t at = text.find(title);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + title.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(':') != std::string::npos) break;
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (!numbers.empty() && words.eof()) rows.push_back(numbers);
    }
    return rows;
}

}  // namespace

// The stand-in's field u = (1e-3 + 2e-3 x, -1e-3 y) is a uniform strain: the plane strain
// quad (E 1000, nu 0.3) carries sx = 2.1153846, sy = -0.1923077, whose nodal forces are
// (+-sx/2, +-sy/2) outward at each corner. The Nodal Value window recomputes each node's
// force from its own imported displacement, also beside the base's beam, whose nodes carry
// a rotation the block has not: the top's forces are the quad's, the base's y reactions
// -sy/2 balance them (the beam, unbent, adds none across). The text report and the
// workbook list each node's own displacement.
TEST_F(SiblingSolveMember, TheReactionsAndTheReportReadEachNodesOwnValuesBesideTheMember) {
    setSiblingInputFileWriter(nullptr);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GT(nodes[0]->dofCount, 2) << "the member's nodes carry a rotation";
    ASSERT_GT(nodes[1]->dofCount, 2);
    const double E = 1000, nu = 0.3, ex = 2e-3, ey = -1e-3;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const double sx = (lambda + 2 * mu) * ex + lambda * ey, sy = lambda * ex + (lambda + 2 * mu) * ey;
    // The window shows six digits.
    const double digits = 1e-5;
    constexpr int16_t forcesMode = 2;
    auto nodalForces = [](const std::vector<const Node*>& at) {
        std::vector<std::vector<double>> forces;
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values",
                                              menuHandleById(menuNodalValues), "Display Nodal Value"));
        EXPECT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
        if (!nodalValueWindow) return forces;
        for (const Node* node : at) forces.push_back(nodalWindowValues(node, forcesMode, 2));
        return forces;
    };
    {
        const std::vector<std::vector<double>> forces = nodalForces({nodes[0], nodes[1], nodes[2], nodes[3]});
        ASSERT_EQ(forces.size(), 4u);
        saveScreenshot(nodalValueWindow, "sibling-member-nodal-forces");
        EXPECT_NEAR(forces[2][0], sx / 2, digits);
        EXPECT_NEAR(forces[2][1], sy / 2, digits);
        EXPECT_NEAR(forces[3][0], -sx / 2, digits);
        EXPECT_NEAR(forces[3][1], sy / 2, digits);
        EXPECT_NEAR(forces[0][1], -sy / 2, digits);
        EXPECT_NEAR(forces[1][1], -sy / 2, digits);
        EXPECT_NEAR(forces[0][1] + forces[1][1] + forces[2][1] + forces[3][1], 0.0, 2 * digits) << "y balances";
        // The beam stretched by 2e-3 over its unit length carries EA 2000 times that at both ends.
        const double axial = 2000 * 2e-3;
        EXPECT_NEAR(forces[0][0], -(sx / 2 + axial), digits);
        EXPECT_NEAR(forces[1][0], sx / 2 + axial, digits);
        EXPECT_NEAR(forces[0][0] + forces[1][0] + forces[2][0] + forces[3][0], 0.0, 2 * digits) << "x balances";
    }
    closeNodalValueWindow(0);
    pumpFor(30);

    const std::string text = saveAsTextFromMenu(testSettingsFolder() + "/sibling-member-report.txt", displacementsOnly,
                                                nullptr);
    setModalDialogObserver(answerOptionsDialog);
    ASSERT_FALSE(text.empty());
    const std::vector<std::vector<double>> rows = reportRows(text, " NODAL DISPLACEMENTS:");
    ASSERT_EQ(rows.size(), 4u) << text;
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 3u) << "the number and the two imported values";
        const Node* node = modelTables.nodeTable[(size_t)row[0] - 1];
        EXPECT_NEAR(row[1], 1e-3 + 2e-3 * node->coordinates[0], 1e-6) << row[0];
        EXPECT_NEAR(row[2], -1e-3 * node->coordinates[1], 1e-6) << row[0];
    }
    // The workbook's displacement sheet: each node's row, to the book's 16 digits.
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = 1;
    ReportOptions.reportStepSelection.interval = 1;
    spreadsheetExport() = SpreadsheetExportRecord{};
    spreadsheetBook().dataFormatChoice = 7;
    multiStepSelection().singleFileForAllSteps = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* node = modelTables.nodeTable[i];
        EXPECT_EQ(book.number("DSP", 5 + i, 0), i + 1);
        EXPECT_NEAR(book.number("DSP", 5 + i, 1), 1e-3 + 2e-3 * node->coordinates[0], 1e-15) << i;
        EXPECT_NEAR(book.number("DSP", 5 + i, 2), -1e-3 * node->coordinates[1], 1e-15) << i;
    }
    ReportOptions = ReportOptionsRecord{};
    spreadsheetExport() = SpreadsheetExportRecord{};
    spreadsheetBook() = SpreadsheetBookRecord{};
}


// Solved from the edition's menu with the fixture's member set turned to the type (as the
// window or the reader gives it) and the compiled stand-in's uniform strain: "Resultant
// forces" at the member's ends are the quad's -sx/2 less and plus the member's axial
// force EA/L times its stretch 2e-3, 2000 x 2e-3, and x and y balance over the four nodes.
void SiblingSolveMember::expectTheMembersEndForcesBalance(int16_t type, int16_t dofs, const char* picture) {
    Element* member = fixtureBeam();
    ASSERT_NE(member, nullptr);
    member->propertySet->elementType = type;
    setSiblingInputFileWriter(nullptr);
    std::ofstream(programs / "OutputTable.txt") << "1 5\n1 1 Displacements\n2 2 Field\n3 4 Principal 1\n"
                                                  "4 6 Axial Force\n5 6 Bending Moment\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Beam\n2\n4 5\n";
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(solveFromTheMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(nodes[0]->dofCount, dofs);
    const double E = 1000, nu = 0.3, ex = 2e-3, ey = -1e-3;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const double sx = (lambda + 2 * mu) * ex + lambda * ey;
    const double digits = 1e-5, axial = 2000 * 2e-3;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values", menuHandleById(menuNodalValues),
                                          "Display Nodal Value"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    std::vector<std::vector<double>> forces;
    for (const Node* node : nodes) forces.push_back(nodalWindowValues(node, 2, 2));
    saveScreenshot(nodalValueWindow, picture);
    EXPECT_NEAR(forces[0][0], -(sx / 2 + axial), digits);
    EXPECT_NEAR(forces[1][0], sx / 2 + axial, digits);
    for (int k = 0; k < 2; ++k) {
        double sum = 0.0;
        for (const std::vector<double>& f : forces) sum += f[(size_t)k];
        EXPECT_NEAR(sum, 0.0, 4 * digits) << (k ? "y" : "x") << " balances";
    }
    closeNodalValueWindow(0);
    pumpFor(30);
}


// A space truss in the plane model: its nodes keep the model's two DOFs.
TEST_F(SiblingSolveMember, ASpaceTrussInThePlaneModelBalancesTheResultantForces) {
    expectTheMembersEndForcesBalance(elementTruss3d, 2, "sibling-space-truss-forces");
}

// A plane frame as the reader gives a reopened model: two DOFs a node, the rotation held.
TEST_F(SiblingSolveMember, AReopenedPlaneFrameOfTwoDofsANodeBalancesTheResultantForces) {
    expectTheMembersEndForcesBalance(elementFrame2d, 2, "sibling-plane-frame-forces");
}

// The fixture's space beam in the plane model has its nodes' u, v and rotation: its matrix
// is the plane frame's, EA/L 2000, 12EI/L^3 240, 6EI/L^2 120, 4EI/L 80 and 2EI/L 40.
TEST_F(SiblingSolveMember, ASpaceBeamInThePlaneModelHasThePlaneFrameStiffness) {
    Element* beam = fixtureBeam();
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->propertySet->elementType, elementFrame3d);
    LibraryNode ends[2] = {};
    for (int k = 0; k < 2; ++k) {
        std::memcpy(ends[k].coordinates, beam->nodes[k]->coordinates, sizeof ends[k].coordinates);
        ends[k].firstDof = -1;
    }
    LibraryElement view = {};
    view.nodeCount = 2;
    view.nodes = ends;
    view.links = beam;
    SetElasticMatrices elastic;
    resolveLibraryElement(&view, &elastic);
    ASSERT_EQ(view.dofPerNode, 3);
    ASSERT_EQ(computeElementMatricesWithoutRecord(&view), 6);
    const double a = 2000, b = 240, c = 120, d = 80, e = 40;
    const double want[6][6] = {{a, 0, 0, -a, 0, 0},  {0, b, c, 0, -b, c},  {0, c, d, 0, -c, e},
                               {-a, 0, 0, a, 0, 0},  {0, -b, -c, 0, b, -c}, {0, c, e, 0, -c, d}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(packedElementMatrix[packedSymmetricIndex(i, j)], want[i][j], 1e-9) << i << ", " << j;
}

// The extraction's stand-in in three dimensions, on the real input files: the brick's
// displacements are (1e-3 + 2e-3 x, -1e-3 y, 0) at its nodes (1e-12); its point field
// f = 5 + 2x - 3y + 4z at the 2 x 2 x 2 Gauss points lands on the nodes (1e-6: the
// program's rule keeps 1/sqrt 3 to seven digits) and its principal axis, the x axis
// turned -30 degrees about z, keeps its sign with the value f.
TEST_F(SiblingSolveSolid, TheStandInsPointFieldsOfABrickAreImportedAtItsNodes) {
    std::ofstream(programs / "OutputTable.txt") << "1 3\n1 1 Displacements\n2 2 Stress XX\n3 4 Principal 1\n2\n"
                                                  "1 0 1 Displacements\n1\n1\n2 0 1 Stresses\n2\n2 3\n";
    setSiblingInputFileWriter(nullptr);
    allStandIns(progress("100 -99 0 0 0"));
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(GeotechnicalOutputItems.count, 3);
    saveScreenshot(mainFrameWindow, "sibling-stand-in-brick");
    const Element* brick = modelTables.volumeMeshTable[0]->elements[0];
    const std::vector<double> field = component(1, 0), axis = component(3 + 2, 0);
    ASSERT_EQ(field.size(), 8u);
    ASSERT_EQ(axis.size(), 32u);
    for (int k = 0; k < 8; ++k) {
        const double* x = brick->nodes[k]->coordinates;
        SCOPED_TRACE(testing::Message() << "(" << x[0] << ", " << x[1] << ", " << x[2] << ")");
        const std::vector<double> u = nodeValues(0, brick->nodes[k], 3);
        ASSERT_EQ(u.size(), 3u);
        EXPECT_NEAR(u[0], 1e-3 + 2e-3 * x[0], 1e-12);
        EXPECT_NEAR(u[1], -1e-3 * x[1], 1e-12);
        EXPECT_NEAR(u[2], 0.0, 1e-12);
        const double f = 5.0 + 2.0 * x[0] - 3.0 * x[1] + 4.0 * x[2];
        EXPECT_NEAR(field[(size_t)k], f, 1e-6);
        EXPECT_NEAR(axis[(size_t)(4 * k)], std::sqrt(3.0) / 2, 1e-12);
        EXPECT_NEAR(axis[(size_t)(4 * k + 1)], -0.5, 1e-12);
        EXPECT_NEAR(axis[(size_t)(4 * k + 2)], 0.0, 1e-12);
        EXPECT_NEAR(axis[(size_t)(4 * k + 3)], f, 1e-6);
    }
}

bool enabled(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }

TEST_F(SiblingSolveWindow, TheOptionsDialogReopensForAnalysisOnlyWaitsForThePreviousFilesAndRefusesAFarStage) {
    allStandIns("");
    std::vector<bool> extractionOffered;
    std::vector<bool> analysisOnlyShown;
    answerOptions = [&](WindowRef dialog) {
        extractionOffered.push_back(enabled(dialog, siblingOptionsExtractionOnly));
        analysisOnlyShown.push_back(isCheckBoxChecked(dialog, siblingOptionsAnalysisOnly));
        if (optionsOpenings == 1) {
            saveScreenshot(dialog, "sibling-options");
            pressDialogItem(dialog, siblingOptionsAnalysisOnly);
        } else if (optionsOpenings == 2) {
            pressDialogItem(dialog, siblingOptionsAnalysisAndExtraction);
        } else {
            pressDialogItem(dialog, itemCancel);
        }
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    pumpProgramUntil([] { return optionsOpenings >= 3; }, 10000);
    EXPECT_EQ(optionsOpenings, 3);
    EXPECT_EQ(analysisOnlyShown, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(extractionOffered, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(WorkFlowOption, siblingAnalysisAndExtraction);
    EXPECT_FALSE(fs::exists(programs / "started.log"));

    // With the previous analysis's two files the third work flow is offered.
    fs::path previous = fs::path(path()).parent_path() / "model_P";
    fs::create_directories(previous);
    std::ofstream(previous / "Brenwick.nbi") << "nbi";
    std::ofstream(previous / "Brenwick.gpl") << "gpl";
    // A last stage past the count is refused and the dialog stays; Cancel then puts back
    // every option the dialog changed.
    const SiblingRunOptions before = siblingRunOptions();
    extractionOffered.clear();
    answerOptions = [&](WindowRef dialog) {
        extractionOffered.push_back(enabled(dialog, siblingOptionsExtractionOnly));
        pressDialogItem(dialog, siblingOptionsDeletePrn);
        pressDialogItem(dialog, siblingOptionsCreateDirectory);
        pressDialogItem(dialog, siblingOptionsMultipleSessions);
        typeIntoDialogItem(dialog, siblingOptionsLastStage, "5");
        pressDialogItem(dialog, itemOk);
        pumpProgramFor(50);
        EXPECT_TRUE(isWindowVisible(dialog));
        pressDialogItem(dialog, itemCancel);
    };
    ASSERT_TRUE(chooseSolve());
    pumpProgramFor(200);
    EXPECT_EQ(optionsOpenings, 1);
    EXPECT_EQ(extractionOffered, std::vector<bool>{true});
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, std::vector<std::string>{"The ending stage number is out of range!"});
    EXPECT_EQ(siblingRunOptions().deletePrnFiles, before.deletePrnFiles);
    EXPECT_EQ(siblingRunOptions().createAuxiliaryDirectory, before.createAuxiliaryDirectory);
    EXPECT_FALSE(fs::exists(programs / "started.log"));
}

// A model changed since its last save is saved when Solve begins, before any program
// runs; with an unnamed model whose Save As is cancelled nothing runs.
TEST_F(SiblingSolveWindow, SolveSavesTheChangedModelBeforeTheProgramsRun) {
    allStandIns(progress("40 -1 0 0 0") + waitFor("go") + progress("100 -99 0 0 0"));
    const char* title = "changed before the run";
    snprintf(modelFileState.modelTitle, sizeof modelFileState.modelTitle, "%s", title);
    modelFileState.modelModifiedFlag = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    statusLine = "40 % completed: Preparing data...";
    ASSERT_TRUE(pumpProgramUntil(statusShows, 15000)) << getSolutionStatusItemText(3);
    EXPECT_NE(readWholeFile(path()).find(title), std::string::npos) << "the file holds the change";
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0);
    std::ofstream(programs / "go") << "";
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;

    fs::remove(programs / "started.log");
    modelFilePath[0] = 0;
    modelFileState.modelModifiedFlag = 1;
    setFileDialogResponder(cancelFileDialog);
    AnsweredMessageBoxes cancelled(answerOk);
    ASSERT_TRUE(chooseSolve());
    pumpProgramUntil(runOver, 2000);
    setFileDialogResponder(nullptr);
    for (const RecordedBox& box : cancelled.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_FALSE(isSiblingRunActive());
    EXPECT_FALSE(fs::exists(programs / "started.log")) << "no program ran";
    EXPECT_EQ(modelFileState.modelModifiedFlag, 1);
    saveScreenshot(mainFrameWindow, "sibling-save-cancelled");

    // Named in the Save As dialog, the model runs and the window carries its new name.
    const std::string named = (fs::path(testSettingsFolder()) / "named-at-solve.mtr").string();
    fs::remove(programs / "go");
    {
        FileDialogTyping typing(named);
        AnsweredMessageBoxes answered(answerOk);
        ASSERT_TRUE(chooseSolve());
        ASSERT_TRUE(pumpProgramUntil([] { return isSiblingRunActive(); }, 15000));
        EXPECT_TRUE(typing.typed());
        EXPECT_EQ(typing.dialogTitle(), "Save As");
        std::ofstream(programs / "go") << "";
        ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
        for (const RecordedBox& box : answered.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    EXPECT_TRUE(fs::exists(named));
    char frameTitle[256] = {};
    getWindowTitle(mainFrameWindow, frameTitle, sizeof frameTitle);
    EXPECT_TRUE(std::string(frameTitle).ends_with(" :  named-at-solve.mtr")) << frameTitle;
    saveScreenshot(mainFrameWindow, "sibling-named-at-solve");
}

// Run options unlike a new model's, for the record's round trips.
void setUnusualRunOptions() {
    SiblingRunOptions& o = siblingRunOptions();
    o = SiblingRunOptions{};
    o.deleteAuxiliaryFiles = 1;
    o.createAuxiliaryDirectory = 0;
    o.deletePrnFiles = 0;
    o.outputItemsOn = false;
    o.tableVersion = 4;
    o.tableDimension = 2;
    o.itemCount = 3;
    o.itemSelection = {1, 0, 1};
    WorkFlowOption = siblingAnalysisOnly;
}

// Options unlike a new model's, saved with File > Save and read back with File > Open; a
// copy without the record opens with a new model's options, one whose item count runs
// past the table is refused and the open model keeps its own.
TEST_F(SiblingSolveWindow, TheRunOptionsAreSavedWithTheModelAndADamagedRecordIsRefused) {
    auto setOptions = [] { setUnusualRunOptions(); };
    auto optionsSet = [] {
        const SiblingRunOptions& o = siblingRunOptions();
        return o.deleteAuxiliaryFiles == 1 && o.createAuxiliaryDirectory == 0 && o.deletePrnFiles == 0 &&
               !o.outputItemsOn && o.tableVersion == 4 && o.tableDimension == 2 && o.itemCount == 3 &&
               o.itemSelection == std::vector<int32_t>{1, 0, 1} && WorkFlowOption == siblingAnalysisOnly;
    };
    setOptions();
    modelFileState.modelModifiedFlag = 1;
    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save"));
        ASSERT_TRUE(pumpProgramUntil([] { return modelFileState.modelModifiedFlag == 0; }, 10000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    }
    std::string bytes = readWholeFile(path());
    int64_t at = 0;
    memcpy(&at, bytes.data() + 120 + 8 * slotSiblingRunOptions, 8);
    ASSERT_GT(at, 0);
    ASSERT_LE((size_t)at + 30 * 4 + 3 * 4 + 30 * 8, bytes.size());
    int32_t words[30];
    memcpy(words, bytes.data() + at, sizeof words);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[7], siblingAnalysisOnly);
    EXPECT_EQ(words[8], 1) << "output items off";
    EXPECT_EQ(words[11], 3);

    // Refused later: without the record (the reader gives a new model's options) and with
    // the view section, read after it, moved to the last word of the model data.
    struct Case {
        const char* name;
        bool withoutRecord, damaged, refusedLater;
    } cases[] = {{"as saved", false, false, false},
                 {"without the record", true, false, false},
                 {"damaged", false, true, false},
                 {"refused later", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string copy = bytes;
        if (c.withoutRecord) memset(&copy[120 + 8 * slotSiblingRunOptions], 0, 8);
        if (c.damaged && !c.refusedLater) {
            const int32_t past = 201;
            memcpy(&copy[(size_t)at + 11 * 4], &past, 4);
        }
        if (c.refusedLater) {
            int64_t view = 0, end = 0;
            memcpy(&view, copy.data() + 120 + 8 * slotViewState, 8);
            memcpy(&end, copy.data() + 120 + 8 * modelFileState.sectionEndSlot, 8);
            ASSERT_GT(view, 0);
            ASSERT_GT(end, view);
            view = end - 4;
            memcpy(&copy[120 + 8 * slotViewState], &view, 8);
        }
        std::string name = std::string("options-") + c.name + ".mtr";
        std::replace(name.begin(), name.end(), ' ', '-');
        const fs::path file = fs::path(testSettingsFolder()) / name;
        std::ofstream(file, std::ios::binary) << copy;
        // What the program holds before the open: the saved options, unless the case
        // wants to see them come back from the file.
        if (c.damaged) setOptions();
        else {
            siblingRunOptions() = SiblingRunOptions{};
            siblingRunOptions().deletePrnFiles = 0;
            WorkFlowOption = siblingAnalysisAndExtraction;
        }
        const int32_t nodesBefore = modelTables.nodeCount;
        AnsweredMessageBoxes boxes(answerOk);
        const bool opened = openModelFileFromMenu(file.string(), name);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        if (c.damaged) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(texts.size(), 1u);
            EXPECT_TRUE(optionsSet()) << "the open model keeps its options";
            EXPECT_EQ(modelTables.nodeCount, nodesBefore);
            saveScreenshot(mainFrameWindow, "sibling-options-damaged");
            continue;
        }
        ASSERT_TRUE(opened);
        EXPECT_TRUE(texts.empty()) << texts.front();
        if (c.withoutRecord) {
            const SiblingRunOptions& o = siblingRunOptions();
            EXPECT_EQ(o.deleteAuxiliaryFiles, 0);
            EXPECT_EQ(o.createAuxiliaryDirectory, 1);
            EXPECT_EQ(o.deletePrnFiles, 1);
            EXPECT_TRUE(o.outputItemsOn);
            EXPECT_EQ(o.itemCount, 0);
            EXPECT_TRUE(o.itemSelection.empty());
        } else {
            EXPECT_TRUE(optionsSet());
            saveScreenshot(mainFrameWindow, "sibling-options-reopened");
        }
    }
}

TEST(SiblingRunOptionsRecord, TheRecordRoundTripsAndAZeroItemWordReadsAsOn) {
    setUnusualRunOptions();
    SiblingRunOptions& o = siblingRunOptions();
    std::vector<uint8_t> bytes = siblingRunOptionsRecord();
    ASSERT_EQ(bytes.size(), 30u * 4 + 3 * 4 + 30 * 8);
    // The 29 trailing reals are 0.
    for (size_t at = 30 * 4 + 3 * 4 + 8; at < bytes.size(); ++at) EXPECT_EQ(bytes[at], 0) << at;
    o = SiblingRunOptions{};
    WorkFlowOption = 0;
    ASSERT_TRUE(readSiblingRunOptionsRecord(bytes));
    EXPECT_EQ(o.deleteAuxiliaryFiles, 1);
    EXPECT_EQ(o.createAuxiliaryDirectory, 0);
    EXPECT_EQ(o.deletePrnFiles, 0);
    EXPECT_FALSE(o.outputItemsOn);
    EXPECT_EQ(o.tableVersion, 4);
    EXPECT_EQ(o.itemSelection, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(WorkFlowOption, siblingAnalysisOnly);
    bytes[8 * 4] = 0;
    ASSERT_TRUE(readSiblingRunOptionsRecord(bytes));
    EXPECT_TRUE(o.outputItemsOn);
    // An analysis type of 1, as older files have it, reads as drained/undrained; 3 stays.
    for (const auto& [stored, read] : {std::pair<int32_t, int16_t>{1, drainedUndrainedType}, {3, consolidationType}}) {
        std::memcpy(&bytes[5 * 4], &stored, 4);
        ASSERT_TRUE(readSiblingRunOptionsRecord(bytes));
        EXPECT_EQ(GeotechnicalProjectSetting.analysisType, read) << stored;
    }
    setGeotechnicalProjectSettingDefaults();
    // A record cut short, or one whose item count reaches past it, changes nothing.
    bytes.resize(bytes.size() - 1);
    o.deletePrnFiles = 1;
    EXPECT_FALSE(readSiblingRunOptionsRecord(bytes));
    EXPECT_EQ(o.deletePrnFiles, 1);
    o = SiblingRunOptions{};
    WorkFlowOption = 0;
}

// A staged model solved with "Generate input files only": stage 1 takes a linear head
// (10 at y 0, 0 at y 10) on the undrained quad's left side and a load rising from 2 to 6
// along its bottom; the analysis data file carries the head at each node of the side
// (9 and 10), the load at the bottom's three points (2, 4 and 6) and, from its boundary
// set, the pore pressure 5 fixed along the bottom.
TEST_F(SiblingSolveWindow, TheInputFilesCarryTheStagesHeadsAndVaryingLoads) {
    allStandIns(progress("100 -99 0 0 0"));
    setSiblingInputFileWriter(nullptr);
    getPropertySetOfObject(modelTables.surfaceMeshTable[0]->elements[0])->drainageFlag = 1;
    Curve* left = edge({mesh()[3], mesh()[0]});
    Curve* bottom = edge({mesh()[0], mesh()[1]});
    FieldConditionSet* head = appendFieldConditionSet(2, porePressureLinearKind, 10.0, 0.0);
    head->values[2] = 0.0, head->values[3] = 10.0;
    head->subKind = 0;
    LoadSet* load = appendLoadSet();
    load->objectKind = loadObjectCurves;
    load->loadKind = loadLinear;
    load->direction = loadNormalToCurve;
    load->values[0] = 2.0, load->values[1] = 6.0;
    load->objects = allocateArray<void*>(1);
    load->objects[0] = bottom;
    load->objectCount = load->objectCapacity = 1;
    inSituStress.inSituStressField.verticalDirection = 1;
    left->fieldSetC = head;
    for (int s = 0; s < 2; ++s) ASSERT_TRUE(createStage());
    analysisSettings.staged = 1;
    ASSERT_NE(left->stageFieldSetsC, nullptr);
    left->stageFieldSetsC[0] = nullptr;
    left->stageFieldSetsC[1] = head;
    load->stageIndex = 1;
    // From stage 1 the base's boundary set fixes the pore pressure to 5, every direction free.
    BoundarySet* wetBase = appendBoundarySet();
    for (uint8_t& free : wetBase->dofFree) free = 1;
    wetBase->porePressureCondition = 1, wetBase->dofValue[6] = 5.0;
    if (!bottom->stageBoundarySets) bottom->stageBoundarySets = allocateArray<BoundarySet*>(2);
    bottom->stageBoundarySets[0] = nullptr;
    bottom->stageBoundarySets[1] = bottom->boundarySet = wetBase;  // the live link is the current stage's
    Element* quad = modelTables.surfaceMeshTable[0]->elements[0];
    ASSERT_NE(quad->stagePropertySets, nullptr);
    for (int16_t s = 0; s < 2; ++s) {
        quad->stagePropertySets[s] = quad->propertySet;
        Stage* stage = stageTables.stageTable[s];
        stage->stepCount = 1;
        freeBlock(stage->curves);
        stage->curves = allocateArray<Curve*>(2);
        stage->curves[0] = left, stage->curves[1] = bottom;
        stage->curveCount = stage->curveCapacity = 2;
        if (stage->surfaceMeshCount == 0) {
            freeBlock(stage->surfaceMeshes);
            stage->surfaceMeshes = allocateArray<SurfaceMesh*>(1);
            stage->surfaceMeshes[0] = modelTables.surfaceMeshTable[0];
            stage->surfaceMeshCount = stage->surfaceMeshCapacity = 1;
        }
    }
    answerOptions = [](WindowRef dialog) {
        pressDialogItem(dialog, siblingOptionsInputOnly);
        saveScreenshot(dialog, "sibling-staged-input-only");
        pressDialogItem(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    const bool opened = chooseSolve();
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    const fs::path gad = fs::exists(programs / "brenwick.gad") ? programs / "brenwick.gad"
                                                                : fs::path(path()).parent_path() / "model_P" / "brenwick.gad";
    const std::string text = readWholeFile(gad);
    EXPECT_NE(text.find("\n       1        4        1        3        2        9       10        0 \n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n       1        1        2        0        2        0        4        0        6 \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n       1        1        2        3        2        5        5        0 \n"), std::string::npos)
        << text;
}

// A stored run covered stages 1 and 2 of four: "From" offers stage 1 and stage 3, where
// that run ended. Choosing 3 turns to multiple sessions, and the input files written
// start their stage blocks at stage 3.
TEST_F(SiblingSolveWindow, TheStartListOffersWhereTheStoredRunsEnded) {
    allStandIns(progress("100 -99 0 0 0"));
    setSiblingInputFileWriter(nullptr);
    for (int s = 0; s < 4; ++s) ASSERT_TRUE(createStage());
    analysisSettings.staged = 1;
    Element* quad = modelTables.surfaceMeshTable[0]->elements[0];
    ASSERT_NE(quad->stagePropertySets, nullptr);
    for (int16_t s = 0; s < 4; ++s) {
        quad->stagePropertySets[s] = quad->propertySet;
        Stage* stage = stageTables.stageTable[s];
        stage->stepCount = 1;
        if (stage->surfaceMeshCount == 0) {
            freeBlock(stage->surfaceMeshes);
            stage->surfaceMeshes = allocateArray<SurfaceMesh*>(1);
            stage->surfaceMeshes[0] = modelTables.surfaceMeshTable[0];
            stage->surfaceMeshCount = stage->surfaceMeshCapacity = 1;
        }
    }
    StageRunTable& runs = stageTables.stageRunTable;
    clearStageRunEntry(&runs.entries[0]);
    runs.entries[0].firstStage = 0, runs.entries[0].lastStage = 1;
    runs.stageRunCount = 1;
    std::vector<std::string> offered;
    bool multiple = false;
    answerOptions = [&](WindowRef dialog) {
        WindowRef from = getDialogItem(dialog, siblingOptionsFirstStage);
        for (int32_t k = 0; k < getControlStringCount(from); ++k) {
            char text[32] = "";
            getControlString(from, k, text, sizeof text);
            offered.push_back(text);
        }
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, siblingOptionsFirstStage, "3"));
        pumpProgramFor(50);
        multiple = isCheckBoxChecked(dialog, siblingOptionsMultipleSessions);
        pressDialogItem(dialog, siblingOptionsInputOnly);
        saveScreenshot(dialog, "sibling-options-start-list");
        pressDialogItem(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    const bool opened = chooseSolve();
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    EXPECT_EQ(offered, (std::vector<std::string>{"1", "3"}));
    EXPECT_TRUE(multiple);
    EXPECT_EQ(siblingStageRange().firstStage, 2);
    EXPECT_TRUE(siblingStageRange().multipleSessions);
    const fs::path gad = fs::exists(programs / "brenwick.gad") ? programs / "brenwick.gad"
                                                                : fs::path(path()).parent_path() / "model_P" / "brenwick.gad";
    const std::string text = readWholeFile(gad);
    // A stage line has sixteen fields; a fixity line of four can begin alike.
    EXPECT_NE(text.find("\n       2        2        2        0        0 "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n       1        1        1        0        0 "), std::string::npos) << text;
}

}  // namespace

// Without a writer of a test's own, "Generate input files only" writes the model's own
// three input files, the geometry file headed by the model's name, and starts no program.
TEST_F(SiblingSolveWindow, GenerateInputFilesOnlyWritesTheModelsOwnInputFiles) {
    allStandIns(progress("100 -99 0 0 0"));
    setSiblingInputFileWriter(nullptr);
    answerOptions = [](WindowRef dialog) {
        pressDialogItem(dialog, siblingOptionsInputOnly);
        EXPECT_TRUE(isCheckBoxChecked(dialog, siblingOptionsInputOnly));
        pressDialogItem(dialog, itemOk);
    };
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil(runOver, 20000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    for (const char* name : {"brenwick.cnn", "brenwick.gpd", "brenwick.gad"}) {
        SCOPED_TRACE(name);
        const fs::path written = fs::exists(programs / name) ? programs / name : fs::path(path()).parent_path() / "model_P" / name;
        ASSERT_TRUE(fs::exists(written));
        EXPECT_GT(fs::file_size(written), 0u);
    }
    EXPECT_FALSE(fs::exists(programs / "started.log")) << readWholeFile(programs / "started.log");
}

namespace {

// The component selection an earlier run made of the fixture's output table: the first
// item, the displacements, with its files in the program folder.
bool selectDisplacementsAsARunDoes() {
    SiblingOutputTable table;
    std::string refusal;
    const fs::path folder(outsideSolverFolder());
    return parseSiblingOutputTable(readWholeFile(folder / "OutputTable.txt"), table, refusal) &&
           writeSiblingComponentSelection(folder.string(), table, {1, 0, 0}, 2) && GeotechnicalOutputItems.count == 1;
}

}  // namespace

// External Process runs no analysis: the extraction program reads what an earlier run left
// in the program folder (here the geometry file the program writes) and its output is
// imported. The stand-in gives each node of that file u = (1e-3 + 2e-3 x, -1e-3 y). An
// extraction that writes nothing, a missing extraction program and "Analysis only" leave
// the model unsolved and its file unchanged; no other program runs.
TEST_F(SiblingSolveWindow, ExternalProcessImportsWhatTheExtractionMakesOfAnEarlierRunsFiles) {
    setSiblingResultImporter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    std::string error;
    ASSERT_TRUE(writeSiblingInputFiles("model", programs.string(), 0, 0, error)) << error;
    ASSERT_TRUE(selectDisplacementsAsARunDoes());
    struct Case {
        const char* name;
        int16_t workFlow;
        const char* extraction;   // "stand-in", "none", or a script that writes nothing
        const char* notice;
    } cases[] = {
        {"nothing written", siblingAnalysisAndExtraction, "silent", siblingSolutionFailedText},
        {"no extraction program", siblingExtractionOnly, "none", "BrenProcess.EXE cannot be found."},
        {"analysis only", siblingAnalysisOnly, "stand-in", nullptr},
        {"the earlier run's output", siblingAnalysisAndExtraction, "stand-in", nullptr},
    };
    const std::string saved = readWholeFile(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* program : {siblingPreProcessorProgram, siblingSelectionProgram, siblingAnalysisProgram})
            standIn(program);
        fs::remove(programs / siblingProcessingProgram);
        if (std::string(c.extraction) == "stand-in")
            fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram);
        else if (std::string(c.extraction) == "silent")
            standIn(siblingProcessingProgram, "exit 0\n");
        fs::remove(programs / "started.log");
        WorkFlowOption = c.workFlow;
        AnsweredMessageBoxes boxes(answerOk);
        runSiblingExternalProcess();
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(optionsOpenings, 1);
        optionsOpenings = 0;
        EXPECT_EQ(texts, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        EXPECT_EQ(progressPanel.window, nullptr) << "no status window";
        EXPECT_FALSE(isSiblingRunActive());
        const std::string started = readWholeFile(programs / "started.log");
        EXPECT_EQ(started, std::string(c.extraction) == "silent" ? "BrenProcess.EXE\n" : "");
        if (c.notice || c.workFlow == siblingAnalysisOnly) {
            EXPECT_NE(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(readWholeFile(path()), saved);
            EXPECT_FALSE(fs::exists(programs / "PP_101.prn"));
            continue;
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(modelFileState.modelModifiedFlag, 0) << "the results are in the model file";
        for (Node* n : mesh()) {
            const double* x = n->coordinates;
            std::vector<double> stored = nodeValues(0, n, 2);
            ASSERT_EQ(stored.size(), 2u);
            EXPECT_NEAR(stored[0], 1e-3 + 2e-3 * x[0], 1e-12) << x[0] << "," << x[1];
            EXPECT_NEAR(stored[1], -1e-3 * x[1], 1e-12) << x[0] << "," << x[1];
        }
        EXPECT_FALSE(fs::exists(programs / "PP_101.prn")) << "the extraction's file goes after the import";
        EXPECT_TRUE(fs::exists(programs / "brenwick.gpd")) << "the earlier run's files stay for another extraction";
    }
}

// The item as the user reaches it: the sixth entry of the edition's Solve menu, after the
// five that were there, enabled with a model. Clicked with nothing extracted, its notice is
// answered and the model stays unsolved; clicked with the extraction in place, the
// results are the model's.
TEST_F(SiblingSolveWindow, TheExternalProcessItemIsInTheSolveMenuAndImportsTheEarlierRunsOutput) {
    setSiblingResultImporter(nullptr);
    setSiblingInputFileWriter(nullptr);
    siblingRunOptions().outputItemsOn = true;
    MenuRef solve = menuHandleById(menuGeotechnicalSolve);
    ASSERT_EQ(getMenuEntryCount(solve), 6);
    const char* expected[] = {"Optimize Element No.", "Analysis Output Items...", "Check Connectivity", "Analysis Info",
                              "Solve", "External Process"};
    for (int32_t i = 0; i < 6; ++i) {
        char text[128] = "";
        getMenuEntryText(solve, i, text, sizeof text);
        EXPECT_STREQ(text, expected[i]) << i;
    }
    enableMenusForModel(true);
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)solve, 0);
    EXPECT_FALSE(getMenuEntryState(solve, 5) & menuEntryGrayed);

    // What an earlier run left in the folder: its input files and its selection.
    allStandIns("");
    std::string error;
    ASSERT_TRUE(writeSiblingInputFiles("model", programs.string(), 0, 0, error)) << error;
    answerOptions = [](WindowRef dialog) {
        saveScreenshot(dialog, "sibling-external-options");
        pressDialogItem(dialog, itemOk);
    };
    ASSERT_TRUE(selectDisplacementsAsARunDoes());

    const std::string saved = readWholeFile(path());
    {
        AnsweredMessageBoxes boxes(answerOk);
        optionsOpenings = 0;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "External Process"));
        static AnsweredMessageBoxes* watched;
        watched = &boxes;
        ASSERT_TRUE(pumpProgramUntil([] { return !watched->boxes().empty(); }, 15000));
        EXPECT_EQ(optionsOpenings, 1);
        EXPECT_EQ(boxes.boxes().front().text, siblingSolutionFailedText);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(readWholeFile(path()), saved);
    }
    fs::copy_file(SIBLING_PROCESSING_STAND_IN, programs / siblingProcessingProgram,
                  fs::copy_options::overwrite_existing);
    fs::remove(programs / "started.log");
    AnsweredMessageBoxes boxes(answerOk);
    optionsOpenings = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "External Process"));
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 15000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(optionsOpenings, 1);
    EXPECT_FALSE(fs::exists(programs / "started.log")) << "no other program ran";
    for (Node* n : mesh()) {
        const double* x = n->coordinates;
        std::vector<double> stored = nodeValues(0, n, 2);
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_NEAR(stored[0], 1e-3 + 2e-3 * x[0], 1e-12) << x[0] << "," << x[1];
        EXPECT_NEAR(stored[1], -1e-3 * x[1], 1e-12) << x[0] << "," << x[1];
    }
    saveScreenshot(mainFrameWindow, "sibling-external-process");
}
