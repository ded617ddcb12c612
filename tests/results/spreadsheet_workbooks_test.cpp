// The workbooks of "Save As Excel File...": read back by an independent reader and held
// against the model's tables, the result arrays and closed-form solutions.
#include <gtest/gtest.h>

#include "tests/analysis/field_models.h"
#include "tests/analysis/frame_models.h"
#include "tests/results/uniform_stress_patch.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/workbook_reader.h"

#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_stress.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "exchange/excel_output_items.h"
#include "exchange/report_choices_by_kind.h"
#include "model/model_file_reader.h"
#include "platform/dialog_items.h"
#include "platform/notices.h"
#include "platform/progress_panel.h"
#include "results/result_reports.h"
#include "results/result_steps.h"
#include "results/spreadsheet_book.h"
#include "results/spreadsheet_reports.h"
#include "results/step_ranges.h"
#include "results/unit_system.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "graphics/views/views.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Only the items a test asks for are written.
void chooseResults(std::initializer_list<uint8_t ReportOptionsRecord::*> items) {
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    for (auto item : items) ReportOptions.*item = 1;
    spreadsheetExport() = SpreadsheetExportRecord{};
    spreadsheetBook().dataFormatChoice = 7;
    // One book a step unless a test asks for one book of the range.
    multiStepSelection().singleFileForAllSteps = 0;
}

void resetExport() {
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportDisplacements = ReportOptions.reportNormalStresses = 1;
    ReportOptions.reportStepSelection.interval = 1;
    spreadsheetExport() = SpreadsheetExportRecord{};
    spreadsheetBook() = SpreadsheetBookRecord{};
    multiStepSelection().singleFileForAllSteps = 0;
}

class StripWorkbook : public SolvedModel {
protected:
    static constexpr double E = 1000.0, nu = 0.25, P = 6.0, L = 2.0;
    void TearDown() override {
        resetExport();
        SolvedModel::TearDown();
    }
    std::string workbook() const { return folder + "/model.xlsx"; }
};

// A plane-stress strip pulled by P: the model data and the results in their order, the
// values of the tables and of the closed form u = P x / E, v = -nu P y / E, sxx = P, the
// reactions balancing the load, and the book's layout and formats.
TEST_F(StripWorkbook, APulledStripGivesTheModelDataAndResultSheetsInOrder) {
    buildPulledStrip(E, nu, P, L);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseResults({&ReportOptionsRecord::reportReactions, &ReportOptionsRecord::reportDisplacements,
                   &ReportOptionsRecord::reportNormalStresses});
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(workbook());
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP", "EQNL", "REA", "DSP", "NSS"}));

    EXPECT_EQ(book.text("INFO", 0, 0), "Quadrivel");
    EXPECT_EQ(book.text("INFO", 1, 0), "Project Information");
    EXPECT_EQ(book.text("INFO", 3, 2), "Structural Analysis (Plane Stress)");
    EXPECT_EQ(book.text("INFO", 3, 8), "Linear static");
    EXPECT_EQ(book.number("INFO", 5, 4), modelTables.nodeCount);
    EXPECT_EQ(book.number("INFO", 6, 4), modelTables.elementCount);
    for (const std::string& sheet : book.sheets)
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(book.merged(sheet, row, 0, row, 10)) << sheet << " row " << row;
            EXPECT_EQ(book.heights.count({sheet, row}) ? book.heights.at({sheet, row}) : 0.0, 20.0) << sheet;
        }
    const WorkbookCellRead& heading = book.cell("NODE", 3, 0);
    EXPECT_EQ(heading.text, "Node No.");
    EXPECT_EQ(heading.fill, "FFF5DE");
    EXPECT_EQ(heading.border, "7F7F7F");
    EXPECT_EQ(heading.font, "Century Gothic");
    EXPECT_TRUE(book.merged("NODE", 3, 0, 4, 0));

    // NODE: every node, its coordinates as the table holds them.
    ASSERT_EQ(book.lastRow("NODE"), 4 + modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_EQ(book.number("NODE", 5 + i, 0), i + 1);
        EXPECT_EQ(book.number("NODE", 5 + i, 1), n->coordinates[0]);
        EXPECT_EQ(book.number("NODE", 5 + i, 2), n->coordinates[1]);
        EXPECT_EQ(book.cell("NODE", 5 + i, 1).numberFormat, "0.000E+00");
    }
    // DSP: the stored displacements (the workbook keeps 16 digits) and the closed form.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        const std::vector<double> d = nodeValues(resultNodalValues, n, 2);
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(book.number("DSP", 5 + i, 1 + c), d[c], 1e-15 * std::fabs(d[c])) << i;
        EXPECT_NEAR(book.number("DSP", 5 + i, 1), P * n->coordinates[0] / E, 1e-6 * P * L / E);
        EXPECT_NEAR(book.number("DSP", 5 + i, 2), -nu * P * n->coordinates[1] / E, 1e-6 * P * L / E);
    }
    EXPECT_EQ(book.text("DSP", 3, 1), "U");
    EXPECT_EQ(book.text("DSP", 3, 2), "V");
    // REA: the restrained nodes' reactions take the pull.
    double rx = 0, ry = 0;
    for (int row = 5; row <= book.lastRow("REA"); ++row) rx += book.number("REA", row, 1), ry += book.number("REA", row, 2);
    EXPECT_NEAR(rx, -P, 1e-9 * P);
    EXPECT_NEAR(ry, 0.0, 1e-9 * P);
    // EQNL: the applied loads, P in all.
    double fx = 0;
    for (int row = 5; row <= book.lastRow("EQNL"); ++row) fx += book.number("EQNL", row, 1);
    EXPECT_NEAR(fx, P, 1e-12);
    // NSS: four values a node of each 8-node element, sxx = P, syy = 0.
    EXPECT_EQ(book.lastRow("NSS"), 4 + 2 * 8);
    for (int row = 5; row <= book.lastRow("NSS"); ++row) {
        EXPECT_NEAR(book.number("NSS", row, 2), P, 1e-6 * P) << row;
        EXPECT_NEAR(book.number("NSS", row, 3), 0.0, 1e-6 * P) << row;
    }
    EXPECT_EQ(book.number("NSS", 5, 0), 1);
    EXPECT_EQ(book.text("NSS", 3, 2), "Sigma XX");
    EXPECT_EQ(book.text("BOUND", 5, 1), "Fixed");
    EXPECT_EQ(book.text("BOUND", 5, 2), "Free");
    EXPECT_EQ(book.text("PROP", 3, 3), "Elastic Modulus");
    EXPECT_EQ(book.number("PROP", 5, 3), E);

    // "Free format" keeps the General number format.
    spreadsheetBook().dataFormatChoice = 10;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead free = readWorkbook(workbook());
    ASSERT_TRUE(free.read) << free.error;
    EXPECT_EQ(free.cell("NODE", 5, 1).numberFormat, "General");
}

// The file's name follows the model: up to its first dot, "untitled" without a name, with
// the suffix of the step, of a staged model's model data and of the design book.
TEST(WorkbookNames, TheNameStopsAtItsFirstDotAndCarriesWhatTheBookHolds) {
    struct Case {
        const char* model;
        int32_t step;
        bool staged, design;
        const char* name;
    };
    const uint8_t keptStaged = analysisSettings.staged;
    for (const Case& c : {Case{"house.mtr", -1, false, false, "house.xlsx"}, Case{"a.b.mtr", -1, false, false, "a.xlsx"},
                          Case{"", -1, false, false, "untitled.xlsx"}, Case{"", 0, false, false, "untitled(1).xlsx"},
                          Case{"bar.mtr", 2, true, false, "bar(3).xlsx"}, Case{"bar.mtr", -1, true, false, "bar(0).xlsx"},
                          Case{"bar.mtr", 1, false, true, "bar(Design).xlsx"}}) {
        std::snprintf(modelFileName, sizeof modelFileName, "%s", c.model);
        spreadsheetBook().exportStepIndex = c.step;
        spreadsheetBook().designWorkbookActive = c.design;
        analysisSettings.staged = c.staged;
        multiStepSelection().singleFileForAllSteps = 0;
        EXPECT_EQ(composeWorkbookFileName(), c.name) << c.model << " " << c.step;
    }
    analysisSettings.staged = keptStaged;
    modelFileName[0] = 0;
    spreadsheetBook() = SpreadsheetBookRecord{};
}

// A workbook that cannot be written whole is reported as not saved, naming the file, and
// leaves nothing: neither in a folder it cannot write into nor when the library refuses a
// sheet.
TEST(WorkbookSave, AFailedSaveNamesTheFileAndLeavesNoFile) {
    const std::string folder = testSettingsFolder() + "/workbook-save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        AnsweredMessageBoxes boxes;
        EXPECT_FALSE(createWorkbookAs(folder + "/no-such-folder", "lost.xlsx"));
        addSheet("INFO");
        EXPECT_FALSE(saveWorkbook());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The Excel file lost.xlsx could not be saved.");
    }
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(createWorkbookAs(folder, "refused.xlsx"));
        // A sheet name longer than 31 characters is one the library refuses.
        EXPECT_FALSE(addSheet("A sheet name far longer than any workbook takes"));
        EXPECT_FALSE(saveWorkbook());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The Excel file refused.xlsx could not be saved.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no work file is left behind";
    // A sound book replaces an older file whole.
    ASSERT_TRUE(createWorkbookAs(folder, "kept.xlsx"));
    addSheet("INFO");
    addSheet("INFO");
    writeSheetHeader("Project Information", 1);
    EXPECT_TRUE(saveWorkbook());
    const WorkbookRead book = readWorkbook(folder + "/kept.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"INFO", "INFO (2)"}));
    std::filesystem::remove_all(folder);
}

class FrameWorkbook : public FrameModel {
protected:
    void TearDown() override {
        resetExport();
        FrameModel::TearDown();
    }
};

// A simply supported 2-D frame member under w: end shears wL/2, end moments 0; a truss
// member beside it gets a member sheet of its own under a name of its own, first.
TEST_F(FrameWorkbook, ASimplySupportedMemberGivesEndShearsOfHalfItsLoad) {
    constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 6.0, w = 4.0;
    useKind(elementFrame2d);
    Node *a = node(0, 0), *b = node(L, 0), *c = node(L, -1);
    Curve* beam = members({a, b}, section(E, A, I));
    members({b, c}, section(E, A, 0.0, elementTruss2d));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    c->boundarySet = support(3);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    saveModel();
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseResults({&ReportOptionsRecord::reportMemberForces, &ReportOptionsRecord::reportReactions});
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP", "LOAD", "REA", "FMF", "FMF (2)"}));
    // The load as assigned: a row per line element of the loaded curve, its ends' nodes.
    EXPECT_EQ(book.text("LOAD", 1, 0), "Applied Load Conditions");
    EXPECT_EQ(book.text("LOAD", 3, 5), "Force Magnitude");
    EXPECT_EQ(book.text("LOAD", 4, 7), "(dist. from Left)");
    EXPECT_TRUE(book.merged("LOAD", 3, 3, 3, 4));
    EXPECT_TRUE(book.merged("LOAD", 3, 10, 4, 10));
    ASSERT_EQ(book.lastRow("LOAD"), 4 + beam->lineElementCount);
    for (int16_t k = 0; k < beam->lineElementCount; ++k) {
        const int row = 5 + k;
        const Element* e = beam->lineElements[k];
        EXPECT_EQ(book.text("LOAD", row, 0), " Unif. Force      ");
        EXPECT_EQ(book.number("LOAD", row, 1), beam->index + 1);
        EXPECT_EQ(book.number("LOAD", row, 2), e->index + 1);
        EXPECT_EQ(book.number("LOAD", row, 3), e->nodes[0]->index + 1);
        EXPECT_EQ(book.number("LOAD", row, 4), e->nodes[1]->index + 1);
        EXPECT_EQ(book.number("LOAD", row, 5), -w);
        EXPECT_EQ(book.text("LOAD", row, 9), "(uniform)");
        EXPECT_EQ(book.text("LOAD", row, 10), "Y Dir.\n");
    }
    EXPECT_EQ(book.text("FMF", 1, 0), "Truss Member Force (in local coordinates");
    EXPECT_EQ(book.text("FMF (2)", 1, 0), "Frame Member Force (in local coordinates)");
    EXPECT_EQ(book.text("FMF (2)", 3, 3), "Shear Force");
    // One member, two rows: its ends, the element number over both.
    EXPECT_TRUE(book.merged("FMF (2)", 5, 0, 6, 0));
    EXPECT_EQ(book.number("FMF (2)", 5, 0), 1);
    EXPECT_EQ(book.number("FMF (2)", 5, 1), a->index + 1);
    EXPECT_EQ(book.number("FMF (2)", 6, 1), b->index + 1);
    EXPECT_NEAR(std::fabs(book.number("FMF (2)", 5, 3)), w * L / 2, 1e-9 * w * L);
    EXPECT_NEAR(std::fabs(book.number("FMF (2)", 6, 3)), w * L / 2, 1e-9 * w * L);
    EXPECT_NEAR(book.number("FMF (2)", 5, 4), 0.0, 1e-10);
    EXPECT_NEAR(book.number("FMF (2)", 6, 4), 0.0, 1e-10);
    // The vertical reactions carry the whole load.
    double ry = 0;
    for (int row = 5; row <= book.lastRow("REA"); ++row) ry += book.number("REA", row, 2);
    EXPECT_NEAR(ry, w * L, 1e-9 * w * L);
}

// A 2-D frame with motions at two of its three nodes: one DYNA row each, the node without
// a motion skipped, and a motion code the program does not know leaves its type empty.
TEST_F(FrameWorkbook, DynamicMotionsListTheNodesThatCarryThem) {
    useKind(elementFrame2d);
    Node *a = node(0, 0), *b = node(3, 0), *c = node(6, 0);
    members({a, b, c}, section(2.0e5, 0.01, 3.0e-5));
    a->boundarySet = support(7);
    DynamicMotionSet* shaking = appendDynamicMotionSet();
    shaking->motionType = motionAcceleration;
    DynamicMotionSet* odd = appendDynamicMotionSet();
    odd->motionType = 9;
    for (int k = 0; k < motionDirectionCount; ++k) shaking->values[k] = 0.5 * (k + 1), odd->values[k] = -(k + 1);
    a->dynamicMotionSet = shaking;
    c->dynamicMotionSet = odd;
    saveModel();
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseResults({});
    spreadsheetExport().computedResults = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.sheets.back(), "DYNA");
    EXPECT_EQ(book.text("DYNA", 1, 0), "Dynamic Motions");
    EXPECT_EQ(book.text("DYNA", 3, 1), "Type");
    EXPECT_EQ(book.text("DYNA", 3, 4), "Rotation");
    EXPECT_EQ(book.cell("DYNA", 3, 5).kind, 0);
    ASSERT_EQ(book.lastRow("DYNA"), 6);
    EXPECT_EQ(book.number("DYNA", 5, 0), a->index + 1);
    EXPECT_EQ(book.text("DYNA", 5, 1), "Acceleration");
    EXPECT_EQ(book.number("DYNA", 6, 0), c->index + 1);
    EXPECT_EQ(book.cell("DYNA", 6, 1).kind, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(book.number("DYNA", 5, 2 + k), 0.5 * (k + 1));
        EXPECT_EQ(book.number("DYNA", 6, 2 + k), -(k + 1));
    }
    EXPECT_EQ(book.cell("DYNA", 5, 5).kind, 0) << "a plane frame node has three values";
}

class HeatBarWorkbook : public FieldModel {
protected:
    void TearDown() override {
        resetExport();
        FieldModel::TearDown();
    }
};

// A bar conducting between 100 at x = 0 and 20 at x = 4: the temperatures fall linearly and
// every flux is -k dT/dx, 20 k.
TEST_F(HeatBarWorkbook, ATemperatureFallsLinearlyAndItsFluxIsConductivityTimesTheFall) {
    constexpr double k = 2.5, T0 = 100.0, T1 = 20.0, length = 4.0;
    useFieldKind(elementPlaneHeat);
    Grid g = grid(fieldMaterial(elementPlaneHeat, k), 4, 1, 0.0, length, 0.0, 1.0);
    edgeWith(g.side(3), appendFieldConditionSet(0, heatTemperature, T0));
    edgeWith(g.side(1), appendFieldConditionSet(0, heatTemperature, T1));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseResults({&ReportOptionsRecord::reportTemperatureOrHead, &ReportOptionsRecord::reportFluxOrVelocity,
                   &ReportOptionsRecord::reportFluxNorm});
    spreadsheetExport().inputData = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.sheets, (std::vector<std::string>{"TEMP", "FLUX && NORM"}));
    EXPECT_EQ(book.text("TEMP", 1, 0), "Nodal Temperatures");
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double x = modelTables.nodeTable[i]->coordinates[0];
        EXPECT_NEAR(book.number("TEMP", 5 + i, 1), T0 + (T1 - T0) * x / length, 1e-9 * T0) << i;
    }
    const double flux = -k * (T1 - T0) / length;
    EXPECT_EQ(book.text("FLUX && NORM", 3, 2), "qx");
    EXPECT_EQ(book.text("FLUX && NORM", 3, 4), "qn");
    ASSERT_GT(book.lastRow("FLUX && NORM"), 5);
    for (int row = 5; row <= book.lastRow("FLUX && NORM"); ++row) {
        EXPECT_NEAR(book.number("FLUX && NORM", row, 2), flux, 1e-6 * flux) << row;
        EXPECT_NEAR(book.number("FLUX && NORM", row, 3), 0.0, 1e-6 * flux) << row;
        EXPECT_NEAR(book.number("FLUX && NORM", row, 4), flux, 1e-6 * flux) << row;
    }
}

// "Selected objects only": two bars, each its own mesh, 100 to 20 and 50 to 10 along
// x = 0 to 4. The selected mesh gives its own nodes and elements alone; a selected curve,
// the lower bar's left edge, its own nodes at 100.
TEST_F(HeatBarWorkbook, SelectedObjectsOnlyGivesTheSelectedMeshOrCurveAlone) {
    constexpr double k = 1.0, length = 4.0;
    useFieldKind(elementPlaneHeat);
    PropertySet* set = fieldMaterial(elementPlaneHeat, k);
    Grid lower = grid(set, 4, 1, 0.0, length, 0.0, 1.0);
    Grid upper = grid(set, 4, 1, 0.0, length, 2.0, 3.0);
    Curve* lowerLeft = edgeWith(lower.side(3), appendFieldConditionSet(0, heatTemperature, 100.0));
    edgeWith(lower.side(1), appendFieldConditionSet(0, heatTemperature, 20.0));
    edgeWith(upper.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    edgeWith(upper.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const PickState keptPick = pickState;
    struct Case {
        const char* name;
        int16_t highlight;
        std::vector<Node*> nodes;   // the ones listed, in table order
        std::vector<Element*> elements;
        double T0, T1;              // the temperatures at x = 0 and x = 4
    };
    std::vector<Node*> upperNodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[1] >= 2.0) upperNodes.push_back(modelTables.nodeTable[i]);
    std::vector<Node*> leftNodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        if (c[0] == 0.0 && c[1] <= 1.0) leftNodes.push_back(modelTables.nodeTable[i]);
    }
    const Case cases[] = {{"mesh", highlightSurfaceMeshes, upperNodes, upper.elements, 50.0, 10.0},
                          {"curve", highlightCurves, leftNodes, {}, 100.0, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upper.mesh->selected = c.highlight == highlightSurfaceMeshes;
        lowerLeft->selected = c.highlight == highlightCurves;
        pickState.highlightKind = c.highlight;
        chooseResults({&ReportOptionsRecord::reportTemperatureOrHead});
        ReportOptions.reportSelectedObjectsOnly = 1;
        spreadsheetExport().inputData = spreadsheetExport().nodalData = spreadsheetExport().elementData = 1;
        ASSERT_TRUE(generateStageWorkbooks());
        const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
        ASSERT_TRUE(book.read) << book.error;
        ASSERT_EQ(book.lastRow("NODE"), 4 + (int)c.nodes.size());
        ASSERT_EQ(book.lastRow("TEMP"), 4 + (int)c.nodes.size());
        for (size_t r = 0; r < c.nodes.size(); ++r) {
            const Node* n = c.nodes[r];
            EXPECT_EQ(book.number("NODE", 5 + (int)r, 0), n->index + 1) << r;
            EXPECT_EQ(book.number("TEMP", 5 + (int)r, 0), n->index + 1) << r;
            const double x = n->coordinates[0];
            EXPECT_NEAR(book.number("TEMP", 5 + (int)r, 1), c.T0 + (c.T1 - c.T0) * x / length, 1e-9 * c.T0) << r;
        }
        ASSERT_EQ(book.lastRow("ELEM"), 4 + (int)c.elements.size());
        for (size_t r = 0; r < c.elements.size(); ++r) {
            int32_t number = 0;
            for (int32_t i = 0; i < modelTables.elementCount; ++i)
                if (modelTables.elementTable[i] == c.elements[r]) number = i + 1;
            EXPECT_EQ(book.number("ELEM", 5 + (int)r, 0), number) << r;
        }
    }
    upper.mesh->selected = 0;
    lowerLeft->selected = 0;
    pickState = keptPick;
}

// Still water standing at level 5 over a 3 x 4 block: PORE holds 9.81 (5 - y) at every
// element node, each element's number once above its rows, unmerged.
TEST_F(HeatBarWorkbook, StillWaterGivesPorePressuresOfUnitWeightTimesDepth) {
    constexpr double level = 5.0, gammaW = 9.81;
    useFieldKind(elementPlaneSeepage);
    Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-3), 3, 4, 0.0, 3.0, 0.0, 4.0);
    FieldConditionSet* water = appendFieldConditionSet(0, seepageConfinedHead, level);
    edgeWith(g.side(3), water);
    edgeWith(g.side(1), water);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseResults({&ReportOptionsRecord::reportFieldPorePressure});
    spreadsheetExport().inputData = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_EQ(book.sheets, (std::vector<std::string>{"PORE"}));
    EXPECT_EQ(book.text("PORE", 1, 0), "Pore Pressure");
    EXPECT_EQ(book.text("PORE", 3, 0), "Element No.");
    EXPECT_EQ(book.text("PORE", 3, 1), "Node No.");
    EXPECT_EQ(book.text("PORE", 3, 2), "Pore Pressure");
    int row = 5;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        EXPECT_EQ(book.number("PORE", row, 0), i + 1);
        EXPECT_FALSE(book.merged("PORE", row, 0, row + e->nodeCount - 1, 0)) << i;
        for (int k = 0; k < e->nodeCount; ++k, ++row) {
            if (k > 0) EXPECT_EQ(book.cell("PORE", row, 0).kind, 0) << row;
            EXPECT_EQ(book.number("PORE", row, 1), e->nodes[k]->index + 1) << row;
            EXPECT_NEAR(book.number("PORE", row, 2), gammaW * (level - e->nodes[k]->coordinates[1]), 1e-9) << row;
        }
    }
    EXPECT_EQ(book.lastRow("PORE"), row - 1);
}

// The field conditions as the model data shows them: a heat flux of 3 along the bottom of a
// strip 2 long gives 1.5, 3, 1.5 at its nodes (qL/2 at each end of a unit edge) and the
// convection of 7 on the right edge a CONV row; a seepage flux of -0.5 on the right edge,
// 1 high, gives -0.25 at each end.
TEST_F(HeatBarWorkbook, EquivalentNodalHeatAndFlowAreTheIntegralsOfTheirSets) {
    struct Case {
        const char* name;
        int16_t kind, held, fluxKind;
        int fluxSide;
        double q;
        const char* sheet;
        std::map<std::pair<int, int>, double> expected;
    };
    const Case cases[] = {
        {"heat", elementPlaneHeat, heatTemperature, heatFlux, 0, 3.0, "HEAT BOUND", {{{0, 0}, 1.5}, {{2, 0}, 3.0}, {{4, 0}, 1.5}}},
        {"seepage", elementPlaneSeepage, seepageConfinedHead, seepageFlux, 1, -0.5, "SEEP BOUND", {{{4, 0}, -0.25}, {{4, 2}, -0.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        clearFieldConditionTables();
        useFieldKind(c.kind);
        Grid g = grid(fieldMaterial(c.kind, 1.0), 2, 1, 0.0, 2.0, 0.0, 1.0);
        edgeWith(g.side(3), appendFieldConditionSet(0, c.held, 4.0));
        edgeWith(g.side(c.fluxSide), appendFieldConditionSet(0, c.fluxKind, c.q));
        if (c.kind == elementPlaneHeat) {
            // The convective edge as the mesh's boundary chain, where the table finds it.
            g.mesh->curveCount = 1;
            g.mesh->curves = allocateArray<Curve*>(1);
            g.mesh->curves[0] = edgeWith(g.side(1), appendFieldConditionSet(0, heatConvection, 7.0));
            analysisSettings.modelClass = modelPlane;
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        chooseResults({});
        spreadsheetExport().computedResults = 0;
        ASSERT_TRUE(generateStageWorkbooks());
        const WorkbookRead book = readWorkbook(folder + "/model.xlsx");
        ASSERT_TRUE(book.read) << book.error;
        const bool heat = c.kind == elementPlaneHeat;
        std::vector<std::string> tail(book.sheets.end() - (heat ? 2 : 1), book.sheets.end());
        const std::vector<std::string> wanted = heat ? std::vector<std::string>{"HEAT BOUND", "CONV"} : std::vector<std::string>{"SEEP BOUND"};
        EXPECT_EQ(tail, wanted);
        EXPECT_EQ(book.text(c.sheet, 3, 0), "Node No.");
        EXPECT_EQ(book.merged(c.sheet, 3, 0, 4, 0), !heat) << "the seepage sheet alone merges its key heading";
        std::map<int, double> listed;
        for (int row = 5; row <= book.lastRow(c.sheet); ++row) listed[(int)book.number(c.sheet, row, 0)] = book.number(c.sheet, row, 1);
        ASSERT_EQ(listed.size(), c.expected.size());
        for (const auto& [place, q] : c.expected) {
            const int number = g.node(place.first, place.second)->index + 1;
            ASSERT_TRUE(listed.count(number)) << place.first << ", " << place.second;
            EXPECT_NEAR(listed[number], q, 5e-4 * std::fabs(q));
        }
        if (!heat) continue;
        EXPECT_EQ(book.text("CONV", 3, 3), "Boundary Node No.");
        EXPECT_TRUE(book.merged("CONV", 3, 3, 4, 10));
        ASSERT_EQ(book.lastRow("CONV"), 5);
        EXPECT_EQ(book.number("CONV", 5, 0), 1);
        EXPECT_EQ(book.number("CONV", 5, 1), 7.0);
        const Element* right = modelTables.elementTable[(int32_t)book.number("CONV", 5, 2) - 1];
        for (int column = 3; book.cell("CONV", 5, column).kind == 'n'; ++column) {
            const Node* n = modelTables.nodeTable[(int32_t)book.number("CONV", 5, column) - 1];
            EXPECT_EQ(n->coordinates[0], 2.0) << column;
            EXPECT_TRUE(std::find(right->nodes, right->nodes + right->nodeCount, n) != right->nodes + right->nodeCount);
        }
    }
}

// A transient seepage strip of three steps: one book a step, the model data in the
// first; or one book of the range whose flux sheet has a row per node and step.
TEST_F(HeatBarWorkbook, ATransientRunGivesABookAStepOrOneBookOfTheRange) {
    transientSeepageStrip();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const int32_t steps = resultArea.resultStepCatalogue[transientStepList].count;
    ASSERT_EQ(steps, 3);
    chooseResults({&ReportOptionsRecord::reportTemperatureOrHead, &ReportOptionsRecord::reportFluxOrVelocity});
    ReportOptions.reportStepSelection.mode = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    for (int s = 1; s <= steps; ++s) {
        const WorkbookRead book = readWorkbook(folder + "/model(" + std::to_string(s) + ").xlsx");
        ASSERT_TRUE(book.read) << book.error;
        EXPECT_EQ(book.text("TEMP", 2, 0), "Step " + std::to_string(s));
        EXPECT_EQ(book.sheets.front(), s == 1 ? "INFO" : "TEMP");
    }
    // Each step's heads, kept to compare with the range's rows.
    std::vector<std::vector<double>> heads;
    for (int s = 0; s < steps; ++s) {
        ASSERT_TRUE(loadTransientStepResults(s));
        std::vector<double> h;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) h.push_back(value(modelTables.nodeTable[i]));
        heads.push_back(h);
    }
    multiStepSelection().singleFileForAllSteps = 1;
    spreadsheetExport().inputData = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead range = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(range.read) << range.error;
    ASSERT_EQ(range.sheets, (std::vector<std::string>{"TEMP", "FLUX"}));
    EXPECT_EQ(range.text("TEMP", 3, 1), "Step No.");
    EXPECT_EQ(range.text("FLUX", 3, 2), "Step No.");
    int row = 5;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        EXPECT_EQ(range.number("TEMP", row, 0), i + 1);
        if (steps > 1) EXPECT_TRUE(range.merged("TEMP", row, 0, row + steps - 1, 0));
        for (int s = 0; s < steps; ++s, ++row) {
            EXPECT_EQ(range.number("TEMP", row, 1), s + 1);
            EXPECT_NEAR(range.number("TEMP", row, 2), heads[(size_t)s][(size_t)i], 1e-14 * 4) << i << " " << s;
        }
    }
    // Each element node's flux of every step, not the last step's over and over.
    const int fluxRows = range.lastRow("FLUX") - 4;
    EXPECT_EQ(fluxRows, 8 * 4 * steps);
    for (int s = 0; s < steps; ++s) {
        ASSERT_TRUE(loadTransientStepResults(s));
        const std::vector<double> qx = component(resultFluxes, 0);
        ASSERT_FALSE(qx.empty());
        EXPECT_EQ(range.number("FLUX", 5 + s, 2), s + 1);
        EXPECT_NEAR(range.number("FLUX", 5 + s, 3), qx[0], 1e-15 + 1e-14 * std::fabs(qx[0])) << "step " << s;
    }
}

// A soil column 4 high whose heads fall from 10 to 7 at its top and base at once: with no
// storage the first step stands at 7 throughout, every pore pressure falling by
// 3 gamma_w, and every node settles m_v 3 gamma_w H; the second step, heads unchanged,
// adds nothing. Sides shared by two elements count once.
template <class Base>
class SettlingColumn : public Base {
protected:
    static constexpr double before = 10.0, after = 7.0, height = 4.0, mv = 2e-3, gammaW = 9.81;
    static constexpr double settlement = mv * gammaW * (before - after) * height;
    int16_t keptAxis = verticalAxis;
    void TearDown() override {
        analysisSettings.consolidationSettlement = 0;
        verticalAxis = keptAxis;
        resetExport();
        Base::TearDown();
    }
    PropertySet* settlingSoil(int16_t kind) {
        Base::useFieldKind(kind);
        analysisSettings.transient = 1;
        analysisSettings.consolidationSettlement = 1;
        timeStepCount = 2;
        initialTimeStep = 1.0;
        timeIncrementFactor = 1.0;
        PropertySet* soil = Base::fieldMaterial(kind, 1e-3);
        soil->parameters.volumeCompressibility[0] = soil->parameters.volumeCompressibility[1] = mv;
        return soil;
    }
    // The heads before and after on every node at the base and the top.
    void fallingHeadsAtTopAndBase(int axis) {
        FieldConditionSet* now = appendFieldConditionSet(0, seepageConfinedHead, after);
        FieldConditionSet* initially = appendFieldConditionSet(1, seepageConfinedHead, before);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            Node* n = modelTables.nodeTable[i];
            const double z = n->coordinates[axis];
            if (z != 0.0 && z != height) continue;
            n->fieldSetA = now;
            n->fieldSetB = initially;
        }
    }
};

class SettlingColumnWorkbook : public SettlingColumn<HeatBarWorkbook> {
protected:
    void solveAndReadSettlements() {
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[transientStepList].count, 2);
        chooseResults({&ReportOptionsRecord::reportSettlement});
        spreadsheetExport().inputData = 0;
        ReportOptions.reportStepSelection.mode = 0;
        ASSERT_TRUE(generateStageWorkbooks());
        for (int s = 1; s <= 2; ++s) {
            SCOPED_TRACE(s);
            const WorkbookRead book = readWorkbook(folder + "/model(" + std::to_string(s) + ").xlsx");
            ASSERT_TRUE(book.read) << book.error;
            ASSERT_EQ(book.sheets, (std::vector<std::string>{"SETTL"}));
            EXPECT_EQ(book.text("SETTL", 1, 0), "Nodal Settlements");
            EXPECT_EQ(book.text("SETTL", 3, 0), "Node No.");
            EXPECT_EQ(book.text("SETTL", 3, 1), "Nodal Settlements");
            const int components = analysisSettings.analysisDimension == 3 ? 3 : 2;
            EXPECT_TRUE(book.merged("SETTL", 3, 1, 3, 1 + components));
            EXPECT_EQ(book.text("SETTL", 4, 1), "X");
            EXPECT_EQ(book.text("SETTL", 4, 2), "Y");
            ASSERT_EQ(book.lastRow("SETTL"), 4 + modelTables.nodeCount);
            for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
                const double* c = modelTables.nodeTable[i]->coordinates;
                EXPECT_EQ(book.number("SETTL", 5 + i, 0), i + 1);
                EXPECT_NEAR(book.number("SETTL", 5 + i, 1), settlement, 1e-12 * settlement)
                    << "node at " << c[0] << ", " << c[1] << ", " << c[2];
            }
        }
    }
};

TEST_F(SettlingColumnWorkbook, APlaneColumnSettlesCompressibilityTimesThePressureFallTimesTheHeight) {
    grid(settlingSoil(elementPlaneSeepage), 2, 4, 0.0, 1.0, 0.0, height);
    fallingHeadsAtTopAndBase(1);
    solveAndReadSettlements();
}

TEST_F(SettlingColumnWorkbook, ABrickColumnZUpSettlesTheSame) {
    verticalAxis = 2;
    brickColumn(settlingSoil(elementVolumeSeepage), 4, 1.0);
    fallingHeadsAtTopAndBase(2);
    solveAndReadSettlements();
}

// A column of two blocks built in two stages, the upper block and its load added in the
// second: stage by stage "(0)" with the model data, then "(1)" and "(2)" with each
// stage's own sheets; one book of the range has none of them and a row a node and stage.
class StagedColumnWorkbook : public SolvedModel {
protected:
    static constexpr double E = 1000.0, P1 = 3.0, P2 = 5.0;
    std::vector<Node*> grid;
    Node* at(int i, int j) { return grid[(size_t)j * 3 + i]; }
    void TearDown() override {
        resetExport();
        SolvedModel::TearDown();
    }
    void topLoad(int j, double P, int16_t stage) {
        LoadSet* corners = load(loadNodalForce, loadDirectionY, -P / 6.0, loadObjectNodes, {at(0, j), at(2, j)});
        LoadSet* middle = load(loadNodalForce, loadDirectionY, -4.0 * P / 6.0, loadObjectNodes, {at(1, j)});
        corners->stageIndex = middle->stageIndex = stage;
    }
    void build() {
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        PropertySet* set = material(elementPlaneStress, E, 0.0, 1.0);
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 2; ++i) grid.push_back(i == 1 && j % 2 == 1 ? nullptr : node(0.5 * i, 0.25 * j));
        std::vector<Element*> blocks[2];
        for (int e = 0; e < 4; ++e) {
            const int j = 2 * e;
            blocks[e / 2].push_back(elementOf({at(0, j), at(1, j), at(2, j), at(2, j + 1), at(2, j + 2), at(1, j + 2),
                                               at(0, j + 2), at(0, j + 1)},
                                              set, 2));
        }
        SurfaceMesh* meshes[2] = {surfaceOf(blocks[0]), surfaceOf(blocks[1])};
        BoundarySet* base = support(3);
        for (int i = 0; i <= 2; ++i) at(i, 0)->boundarySet = base;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
        }
        for (int16_t stage = 0; stage < 2; ++stage) {
            Stage* st = stageTables.stageTable[stage];
            ensureStageSurfaceMeshCapacity(st, stage + 1);
            for (int k = 0; k <= stage; ++k) st->surfaceMeshes[k] = meshes[k];
            st->surfaceMeshCount = stage + 1;
        }
        topLoad(4, P1, 0);
        topLoad(8, P2, 1);
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    void buildAndSolve() {
        ASSERT_NO_FATAL_FAILURE(build());
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
};

// In-situ stresses tabulated by depth in the staged column: INSITU after PROP, a row an
// entry under "Depth" and the kind's stress names; only with the item on.
TEST_F(StagedColumnWorkbook, InSituStressesByDepthStandAfterThePropertySets) {
    ASSERT_NO_FATAL_FAILURE(buildAndSolve());
    ASSERT_EQ(analysisSettings.activeAnalysisKind, elementPlaneStress);
    InSituStressField& f = inSituStress.inSituStressField;
    const InSituStressField kept = f;
    f.method = depthTable;
    f.rowCount = 2;
    f.valuesPerRow = 4;
    const double rows[2][4] = {{0.0, -1.0, -2.0, 0.0}, {10.0, -11.0, -22.0, 0.5}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 4; ++k) f.stressTable[r][k] = rows[r][k];
    for (uint8_t on : {0, 1}) {
        SCOPED_TRACE(on);
        chooseResults({});
        spreadsheetExport().computedResults = 0;
        spreadsheetExport().insituStresses = on;
        ReportOptions.reportStepSelection.mode = 0;
        ASSERT_TRUE(generateStageWorkbooks());
        const WorkbookRead data = readWorkbook(folder + "/model(0).xlsx");
        ASSERT_TRUE(data.read) << data.error;
        if (!on) {
            EXPECT_EQ(data.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP"}));
            continue;
        }
        EXPECT_EQ(data.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP", "INSITU"}));
        const char* headings[] = {"Set No.", "Depth", "Sigma XX", "Sigma YY", "Tau XY"};
        for (int c = 0; c < 5; ++c) EXPECT_EQ(data.text("INSITU", 3, c), headings[c]);
        EXPECT_TRUE(data.merged("INSITU", 3, 0, 4, 0));
        ASSERT_EQ(data.lastRow("INSITU"), 6);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(data.number("INSITU", 5 + r, 0), r + 1);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(data.number("INSITU", 5 + r, 1 + k), rows[r][k]);
        }
    }
    f = kept;
}

TEST_F(StagedColumnWorkbook, StageByStageAndAsOneRange) {
    ASSERT_NO_FATAL_FAILURE(buildAndSolve());
    chooseResults({&ReportOptionsRecord::reportDisplacements, &ReportOptionsRecord::reportNormalStresses});
    ReportOptions.reportStepSelection.mode = 0;
    ASSERT_TRUE(generateStageWorkbooks());
    const WorkbookRead data = readWorkbook(folder + "/model(0).xlsx");
    ASSERT_TRUE(data.read) << data.error;
    EXPECT_EQ(data.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP"}));
    EXPECT_EQ(data.text("INFO", 3, 8), "Sequential");
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        const WorkbookRead book = readWorkbook(folder + "/model(" + std::to_string(stage + 1) + ").xlsx");
        ASSERT_TRUE(book.read) << book.error;
        const std::string n = std::to_string(stage);
        EXPECT_EQ(book.sheets,
                  (std::vector<std::string>{"STEP_" + n, "BOUND_" + n, "PROP_" + n, "EQNL", "DSP", "NSS"}));
        EXPECT_EQ(book.text("STEP_" + n, 2, 0), "Step " + std::to_string(stage + 1));
        EXPECT_EQ(book.number("STEP_" + n, 6, 4), 2 * (stage + 1)) << "the stage's elements";
        EXPECT_EQ(book.lastRow("PROP_" + n), 4 + 2 * (stage + 1));
        // One-dimensional compression (nu = 0): the blocks carry the loads above them.
        const double lower = stage == 0 ? -P1 : -(P1 + P2);
        EXPECT_NEAR(book.number("NSS", 5, 3), lower, 1e-6 * (P1 + P2));
        EXPECT_EQ(book.lastRow("NSS"), 4 + 8 * 2 * (stage + 1));
        if (stage == 1) EXPECT_NEAR(book.number("NSS", 5 + 8 * 3, 3), -P2, 1e-6 * (P1 + P2));
    }
    multiStepSelection().singleFileForAllSteps = 1;
    {
        // The bar of the range book runs over the two items chosen, one step an item.
        ReportRecorder recorder;
        ASSERT_TRUE(generateStageWorkbooks());
        std::vector<std::pair<int, int32_t>> bar;
        for (const RecordedReport& r : recorder.reports())
            if (r.kind == RecordedReport::progressRange || r.kind == RecordedReport::progressPosition) bar.push_back({r.kind, r.first});
        const std::vector<std::pair<int, int32_t>> expected = {
            {RecordedReport::progressRange, 2}, {RecordedReport::progressPosition, 1}, {RecordedReport::progressPosition, 2}};
        EXPECT_EQ(bar, expected);
    }
    const WorkbookRead range = readWorkbook(folder + "/model.xlsx");
    ASSERT_TRUE(range.read) << range.error;
    EXPECT_EQ(range.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP", "DSP", "NSS"}));
    // A node of the base is in both stages, one of the top only in the second.
    EXPECT_EQ(range.number("DSP", 5, 0), 1);
    EXPECT_TRUE(range.merged("DSP", 5, 0, 6, 0));
    EXPECT_EQ(range.number("DSP", 5, 1), 1);
    EXPECT_EQ(range.number("DSP", 6, 1), 2);
    // The top of the lower block sinks P1 / E in the first stage, (P1 + P2) / E in the second
    // (a unit high block of unit width, nu = 0; the element library keeps seven decimals):
    // each stage's own row.
    const int wanted = at(0, 4)->index + 1;
    int top = -1;
    for (int row = 5; row <= range.lastRow("DSP"); ++row)
        if (range.cell("DSP", row, 0).kind == 'n' && range.number("DSP", row, 0) == wanted) top = row;
    ASSERT_GT(top, 0);
    EXPECT_NEAR(range.number("DSP", top, 3), -P1 / E, 1e-6 * (P1 + P2) / E);
    EXPECT_NEAR(range.number("DSP", top + 1, 3), -(P1 + P2) / E, 1e-6 * (P1 + P2) / E);
    const int last = range.lastRow("DSP");
    EXPECT_EQ(range.number("DSP", last, 1), 2) << "the top's last node, second stage only";
    // The elements of the upper block have rows of the second stage only.
    EXPECT_EQ(range.lastRow("NSS"), 4 + 8 * 2 * 2 + 8 * 2);
}

// "Save As Excel File..." in the running program: the kind's "Excel Output Items" with its
// boxes; Cancel writes nothing, O.K. the workbook of the chosen items.
struct ExcelDialogSeen {
    uint16_t number = 0;
    bool inputData = false, nodes = false, displacements = false, stresses = false;
    std::string headline;
};
ExcelDialogSeen excelSeen;
int16_t excelAnswer = itemCancel;

void answerExcelItems(WindowRef dialog, uint16_t number) {
    if (number < lineExcelItemsDialog || number > seepageExcelItemsDialog) return;
    pumpProgramFor(20);
    excelSeen.number = number;
    excelSeen.inputData = isCheckBoxChecked(dialog, 16);
    excelSeen.nodes = isCheckBoxChecked(dialog, 51);
    excelSeen.displacements = isCheckBoxChecked(dialog, 18);
    excelSeen.stresses = isCheckBoxChecked(dialog, 19);
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, itemHeadline, text);
    excelSeen.headline = text;
    saveScreenshot(dialog, number == continuumExcelItemsDialog ? "excel-output-items-152" : "excel-output-items");
    if (excelAnswer == itemOk) {
        // Only the displacements of the results: the stresses' box is cleared by a click.
        clickDialogItem(dialog, 19);
        pumpProgramFor(20);
    }
    pressDialogItem(dialog, excelAnswer);
}

class ExcelExportInView : public UniformStressPatchInView {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        resetExport();
        UniformStressPatchInView::TearDown();
    }
};

TEST_F(ExcelExportInView, SaveAsExcelFileOpensTheItemsAndCancelWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string target = folder + "/model.xlsx";
    std::filesystem::remove(target);
    setModalDialogObserver(answerExcelItems);
    excelSeen = {};
    excelAnswer = itemCancel;
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    EXPECT_EQ(excelSeen.number, continuumExcelItemsDialog);
    EXPECT_EQ(excelSeen.headline, "Excel Output Items");
    EXPECT_TRUE(excelSeen.inputData);
    EXPECT_TRUE(excelSeen.nodes);
    EXPECT_TRUE(excelSeen.displacements) << "the run stored its displacements";
    EXPECT_TRUE(excelSeen.stresses);
    EXPECT_FALSE(std::filesystem::exists(target));

    excelSeen = {};
    excelAnswer = itemOk;
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    ASSERT_EQ(excelSeen.number, continuumExcelItemsDialog);
    const WorkbookRead book = readWorkbook(target);
    ASSERT_TRUE(book.read) << book.error;
    // The patch's run stores no reactions: their box was greyed.
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"INFO", "NODE", "ELEM", "BOUND", "PROP", "EQNL", "DSP", "PSD"}));
    // sx 50, sy -10, txy 40: the major direction at atan(1/2) from x, (2, 1)/sqrt(5); the minor across it.
    EXPECT_EQ(book.text("PSD", 3, 2), "Principal 1");
    EXPECT_EQ(book.text("PSD", 4, 3), "Uy");
    EXPECT_TRUE(book.merged("PSD", 3, 2, 3, 3));
    ASSERT_EQ(book.lastRow("PSD"), 4 + 4 * patch::n * patch::n);
    for (int row = 5; row <= book.lastRow("PSD"); ++row) {
        EXPECT_NEAR(std::fabs(book.number("PSD", row, 2)), 2 / std::sqrt(5.0), 1e-6) << row;
        EXPECT_NEAR(std::fabs(book.number("PSD", row, 3)), 1 / std::sqrt(5.0), 1e-6) << row;
        EXPECT_NEAR(std::fabs(book.number("PSD", row, 4)), 1 / std::sqrt(5.0), 1e-6) << row;
        EXPECT_NEAR(std::fabs(book.number("PSD", row, 5)), 2 / std::sqrt(5.0), 1e-6) << row;
    }
    // The patch under uniform stress: u = (sx - nu sy) x / E at y = 0.
    const double ex = (patch::sx - 0.25 * patch::sy) / 1000.0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        if (n->coordinates[1] != 0.0) continue;
        EXPECT_NEAR(book.number("DSP", 5 + i, 1), ex * n->coordinates[0], 1e-9) << i;
    }
}


// A seepage run in the running program: the seepage "Excel Output Items" with "Pore
// pressure" ticked by a click gives PORE, still water's 9.81 (5 - y) at every element node.
bool seepagePoreBoxWasOff = false;
void answerSeepageItems(WindowRef dialog, uint16_t number) {
    if (number != seepageExcelItemsDialog) return;
    pumpProgramFor(20);
    excelSeen.number = number;
    seepagePoreBoxWasOff = !isCheckBoxChecked(dialog, 23);
    if (seepagePoreBoxWasOff) clickDialogItem(dialog, 23);
    pumpProgramFor(20);
    excelSeen.stresses = isCheckBoxChecked(dialog, 23);
    saveScreenshot(dialog, "excel-output-items-154");
    pressDialogItem(dialog, itemOk);
}

class SeepageExcelInView : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useFieldKind(elementPlaneSeepage);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        resetExport();
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(SeepageExcelInView, SaveAsExcelFileWithPorePressureTickedWritesThePoreSheet) {
    constexpr double level = 5.0;
    Grid g = grid(fieldMaterial(elementPlaneSeepage, 1e-3), 3, 4, 0.0, 3.0, 0.0, 4.0);
    FieldConditionSet* water = appendFieldConditionSet(0, seepageConfinedHead, level);
    edgeWith(g.side(3), water);
    edgeWith(g.side(1), water);
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string target = folder + "/model.xlsx";
    std::filesystem::remove(target);
    setModalDialogObserver(answerSeepageItems);
    excelSeen = {};
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    ASSERT_EQ(excelSeen.number, seepageExcelItemsDialog);
    EXPECT_TRUE(excelSeen.stresses) << "the box of the stored pore pressures takes a click";
    const WorkbookRead book = readWorkbook(target);
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_FALSE(book.sheets.empty());
    EXPECT_EQ(book.sheets.back(), "PORE");
    int row = 5;
    for (int32_t i = 0; i < modelTables.elementCount; ++i) {
        const Element* e = modelTables.elementTable[i];
        for (int k = 0; k < e->nodeCount; ++k, ++row)
            EXPECT_NEAR(book.number("PORE", row, 2), 9.81 * (level - e->nodes[k]->coordinates[1]), 1e-9) << row;
    }
    EXPECT_EQ(book.lastRow("PORE"), row - 1);
}

// "Selected objects only" as a user reaches it: two heat bars, each its own mesh (100 to 20
// below, 50 to 10 above, along x = 0 to 4); the upper mesh picked in the view by a click,
// the box ticked by a click: the nodes and temperatures of the upper mesh alone.
bool selectedBoxWasOff = false;
void answerHeatItemsWithSelectedObjects(WindowRef dialog, uint16_t number) {
    if (number != heatExcelItemsDialog) return;
    pumpProgramFor(20);
    excelSeen.number = number;
    selectedBoxWasOff = !isCheckBoxChecked(dialog, reportSelectedObjectsBox);
    if (selectedBoxWasOff) clickDialogItem(dialog, reportSelectedObjectsBox);
    for (int16_t box : {int16_t(51), int16_t(17)})
        if (!isCheckBoxChecked(dialog, box)) clickDialogItem(dialog, box);
    pumpProgramFor(20);
    excelSeen.inputData = isCheckBoxChecked(dialog, reportSelectedObjectsBox);
    saveScreenshot(dialog, "excel-output-items-selected-objects");
    pressDialogItem(dialog, itemOk);
}

class HeatExcelInView : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useFieldKind(elementPlaneHeat);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        resetExport();
        InRunningFrame<FieldModel>::TearDown();
    }
};

TEST_F(HeatExcelInView, SelectedObjectsOnlyListsTheMeshPickedInTheView) {
    constexpr double length = 4.0;
    PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0);
    Grid lower = grid(set, 4, 1, 0.0, length, 0.0, 1.0);
    Grid upper = grid(set, 4, 1, 0.0, length, 2.0, 3.0);
    edgeWith(lower.side(3), appendFieldConditionSet(0, heatTemperature, 100.0));
    edgeWith(lower.side(1), appendFieldConditionSet(0, heatTemperature, 20.0));
    edgeWith(upper.side(3), appendFieldConditionSet(0, heatTemperature, 50.0));
    edgeWith(upper.side(1), appendFieldConditionSet(0, heatTemperature, 10.0));
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    static SurfaceMesh* picked;
    picked = nullptr;
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (modelTables.surfaceMeshTable[m]->elements[0]->nodes[0]->coordinates[1] >= 2.0) picked = modelTables.surfaceMeshTable[m];
    ASSERT_NE(picked, nullptr);
    ASSERT_TRUE(chooseToolByClick(toolSelectSurfaceMesh));
    const PixelPoint p = pixelOfModelPoint(1.3, 2.5);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpProgramUntil([] { return picked->selected == 1; }, 5000)) << "the click picks the upper mesh";
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m)
        if (modelTables.surfaceMeshTable[m] != picked) EXPECT_EQ(modelTables.surfaceMeshTable[m]->selected, 0);
    saveScreenshot(mainFrameWindow, "excel-selected-mesh");
    const std::string target = folder + "/model.xlsx";
    std::filesystem::remove(target);
    setModalDialogObserver(answerHeatItemsWithSelectedObjects);
    excelSeen = {};
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    ASSERT_EQ(excelSeen.number, heatExcelItemsDialog);
    EXPECT_TRUE(excelSeen.inputData) << "the box takes its click";
    const WorkbookRead book = readWorkbook(target);
    ASSERT_TRUE(book.read) << book.error;
    std::vector<const Node*> upperNodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[1] >= 2.0) upperNodes.push_back(modelTables.nodeTable[i]);
    ASSERT_EQ(book.lastRow("NODE"), 4 + (int)upperNodes.size());
    ASSERT_EQ(book.lastRow("TEMP"), 4 + (int)upperNodes.size());
    for (size_t r = 0; r < upperNodes.size(); ++r) {
        EXPECT_EQ(book.number("TEMP", 5 + (int)r, 0), upperNodes[r]->index + 1) << r;
        EXPECT_NEAR(book.number("TEMP", 5 + (int)r, 1), 50.0 - 10.0 * upperNodes[r]->coordinates[0], 1e-9) << r;
    }
}

// A settling column solved from the Solve menu; "Save As Excel File..." with the seepage
// items' "Settlement(SETTL)" ticked by a click: the last step's settlements.
bool settlementBoxWasOff = false;
void answerSeepageItemsWithSettlement(WindowRef dialog, uint16_t number) {
    if (number != seepageExcelItemsDialog) return;
    pumpProgramFor(20);
    excelSeen.number = number;
    settlementBoxWasOff = !isCheckBoxChecked(dialog, 24);
    if (settlementBoxWasOff) clickDialogItem(dialog, 24);
    pumpProgramFor(20);
    excelSeen.stresses = isCheckBoxChecked(dialog, 24);
    saveScreenshot(dialog, "excel-output-items-settlement");
    pressDialogItem(dialog, itemOk);
}

class SettlementExcelInView : public SettlingColumn<InRunningFrame<FieldModel>> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        SettlingColumn<InRunningFrame<FieldModel>>::TearDown();
    }
};

TEST_F(SettlementExcelInView, SaveAsExcelFileWithSettlementTickedWritesTheSettlements) {
    grid(settlingSoil(elementPlaneSeepage), 2, 4, 0.0, 1.0, 0.0, height);
    fallingHeadsAtTopAndBase(1);
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xlsx") std::filesystem::remove(entry.path());
    setModalDialogObserver(answerSeepageItemsWithSettlement);
    excelSeen = {};
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    ASSERT_EQ(excelSeen.number, seepageExcelItemsDialog);
    EXPECT_TRUE(excelSeen.stresses) << "the box of the stored settlements takes a click";
    std::vector<std::string> books;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xlsx") books.push_back(entry.path().string());
    ASSERT_FALSE(books.empty());
    std::sort(books.begin(), books.end());
    const WorkbookRead book = readWorkbook(books.back());
    ASSERT_TRUE(book.read) << book.error;
    ASSERT_FALSE(book.sheets.empty());
    EXPECT_EQ(book.sheets.back(), "SETTL");
    ASSERT_EQ(book.lastRow("SETTL"), 4 + modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        EXPECT_NEAR(book.number("SETTL", 5 + i, 1), settlement, 1e-12 * settlement) << i;
}

// The staged column solved from the Solve menu and exported as one book of both stages,
// "One file per step" cleared by a click: while the book is written the panel reads
// "Generating an Excel file for model stages..." and its bar runs over the result items,
// one item a step forward.
struct PanelSeen {
    std::string text;
    int32_t position, maximum;
};
std::vector<PanelSeen> panelSeen;
void watchPanel(const ProgressPanel& panel, const char* text) {
    panelSeen.push_back({text, panel.barPosition, panel.maximum});
    if (panel.barPosition == 1) saveScreenshot(panel.window, "excel-range-progress");
}

// The items' "Set Step Range" answered "All steps", and "One file for each step" left clear.
bool allStepsChosen = false;
void answerItemsAsOneRangeBook(WindowRef dialog, uint16_t number) {
    if (number == multiStepSelectionDialog) {
        pumpProgramFor(20);
        clickDialogItem(dialog, 3);
        pumpProgramFor(20);
        allStepsChosen = isCheckBoxChecked(dialog, 3);
        saveScreenshot(dialog, "excel-range-all-stages");
        pressDialogItem(dialog, itemOk);
        return;
    }
    if (number != continuumExcelItemsDialog) return;
    pumpProgramFor(20);
    excelSeen.number = number;
    clickDialogItem(dialog, reportStepRangeButton);
    pumpProgramFor(20);
    if (isCheckBoxChecked(dialog, reportOneFilePerStepBox)) clickDialogItem(dialog, reportOneFilePerStepBox);
    pumpProgramFor(20);
    excelSeen.inputData = !isCheckBoxChecked(dialog, reportOneFilePerStepBox);
    excelSeen.stresses = !isCheckBoxChecked(dialog, reportSelectedStepsBox);
    saveScreenshot(dialog, "excel-output-items-range");
    pressDialogItem(dialog, itemOk);
}

class StagedExcelInView : public InRunningFrame<StagedColumnWorkbook> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        setProgressPanelObserver(nullptr);
        InRunningFrame<StagedColumnWorkbook>::TearDown();
    }
};

TEST_F(StagedExcelInView, OneBookOfTheStagesShowsItsTextAndAStepAnItemOnTheBar) {
    ASSERT_NO_FATAL_FAILURE(build());
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(stageTables.stageCount, 2);
    const std::string target = folder + "/model.xlsx";
    std::filesystem::remove(target);
    setModalDialogObserver(answerItemsAsOneRangeBook);
    setProgressPanelObserver(watchPanel);
    excelSeen = {};
    allStepsChosen = false;
    panelSeen.clear();
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As Excel File..."));
        pumpFor(50);
    }
    ASSERT_EQ(excelSeen.number, continuumExcelItemsDialog);
    EXPECT_TRUE(allStepsChosen);
    EXPECT_TRUE(excelSeen.stresses) << "all stages, no selected step";
    EXPECT_TRUE(excelSeen.inputData) << "one book";
    EXPECT_FALSE(isProgressPanelOpen());
    const WorkbookRead book = readWorkbook(target);
    ASSERT_TRUE(book.read) << book.error;
    for (const std::string& sheet : book.sheets) EXPECT_EQ(sheet.find("STEP_"), std::string::npos) << sheet;
    ASSERT_FALSE(panelSeen.empty()) << "the panel stood while the book was written";
    for (const PanelSeen& seen : panelSeen) EXPECT_EQ(seen.text, "Generating an Excel file for model stages...");
    // Nine result items, a sheet each after the model data: the bar's range, passed one at a time.
    const std::vector<std::string> results = {"REA", "DSP", "NSS", "NSN", "PSS", "PSN", "EQS", "PSD", "PND"};
    const std::vector<std::string> data = {"INFO", "NODE", "ELEM", "BOUND", "PROP", "INSITU"};
    std::vector<std::string> expected = data;
    expected.insert(expected.end(), results.begin(), results.end());
    EXPECT_EQ(book.sheets, expected);
    const int32_t items = (int32_t)results.size();
    std::vector<int32_t> forward, wanted;
    for (int32_t k = 1; k <= items; ++k) wanted.push_back(k);
    for (const PanelSeen& seen : panelSeen)
        if (seen.maximum == items && seen.position > 0) forward.push_back(seen.position);
    EXPECT_EQ(forward, wanted);
    EXPECT_EQ(panelSeen.back().position, items) << "the bar ends full";
}

}  // namespace
