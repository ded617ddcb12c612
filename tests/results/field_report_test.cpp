// The field tables of the results text report, reached as the user reaches them: a
// confined layer between two heads solved from the Solve menu, the report written from
// Save As Text with its items ticked in the dialog, every row read back against the
// closed form (head linear in x, gradient dh/dx, Darcy velocity k (h1 - h2) / L, pore
// pressure unit weight times head above the point).
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/field_time_stepping.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "graphics/rendering/render_switches.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "results/nodal_value_window.h"
#include "results/result_reports.h"
#include "tests/support/view_input.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double L = 4.0, h1 = 12.0, h2 = 9.0, k = 1e-3, gammaW = 9.81;

double head(double x) { return h1 + (h2 - h1) * x / L; }

// One printed row: the element number when the row opens an element (0 otherwise), the
// node number (0 in the direction table) and the values.
struct Row {
    int element = 0, node = 0;
    std::vector<double> values;
};

// The numeric rows between the section's title and the next title; rows of other
// widths (unit lines) are not taken.
std::vector<Row> section(const std::string& text, const std::string& title, int values, bool withNodes = true) {
    std::vector<Row> rows;
    size_t at = text.find(title);
    if (at == std::string::npos) return rows;
    std::istringstream lines(text.substr(at + title.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(':') != std::string::npos) break;
        std::istringstream words(line);
        std::vector<double> numbers;
        std::string word;
        bool numeric = true;
        while (words >> word) {
            char* end = nullptr;
            double v = std::strtod(word.c_str(), &end);
            if (*end) numeric = false;
            numbers.push_back(v);
        }
        if (!numeric || numbers.empty()) continue;
        int heads = (int)numbers.size() - values;
        if (heads < 1 || heads > (withNodes ? 2 : 1)) continue;
        Row r;
        if (withNodes) {
            r.element = heads == 2 ? (int)numbers[0] : 0;
            r.node = (int)numbers[(size_t)heads - 1];
        } else {
            r.element = (int)numbers[0];
        }
        r.values.assign(numbers.begin() + heads, numbers.end());
        rows.push_back(r);
    }
    return rows;
}

// Agreement to the three decimals of "%14.3e".
void expectPrinted(double printed, double exact, const char* what) {
    EXPECT_NEAR(printed, exact, 6e-4 * std::fabs(exact) + 1e-12) << what;
}

// The seepage "Text Output Items" (144): input data, hydraulic head, velocity, velocity
// norm, flow direction, gradient, gradient norm, pore pressure, settlement.
constexpr int16_t inputDataBox = 16, headBox = 17, velocityBox = 18, velocityNormBox = 19, flowDirectionBox = 20,
                  gradientBox = 21, gradientNormBox = 22, porePressureBox = 23, settlementBox = 24;
std::vector<int16_t> ticked;

// The dialog opens on every stored group; the user ticks the wanted boxes and clears the
// others, input data among them.
void tickItems(WindowRef dialog, uint16_t number) {
    if (number != 144) return;
    answerTextOutputItems(dialog, ticked,
                          {inputDataBox, headBox, velocityBox, velocityNormBox, flowDirectionBox, gradientBox,
                           gradientNormBox, porePressureBox, settlementBox});
}

class FieldReport : public InRunningFrame<FieldModel> {
protected:
    // inflow: a flux of that value over the top, besides the heads at both ends.
    void solveLayer(double inflow = 0.0) {
        useFieldKind(elementPlaneSeepage);
        verticalAxis = 1;
        fluidUnitWeight = gammaW;
        modelFileState.analysisOptionFlags[outputFieldGradient] = 1;   // "Gradient" among the output items
        layer = grid(fieldMaterial(elementPlaneSeepage, k), 4, 2, 0.0, L, 0.0, 1.5);
        edgeWith(layer.side(3), appendFieldConditionSet(0, seepageConfinedHead, h1));
        edgeWith(layer.side(1), appendFieldConditionSet(0, seepageConfinedHead, h2));
        if (inflow != 0.0) edgeWith(layer.side(2), appendFieldConditionSet(0, seepageFlux, inflow));
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    // Save As Text from its menu, the given items ticked in "Text Output Items".
    // Switches keep their state while the program runs: noHeading stands for an earlier
    // choice of "No heading" that the dialog then shows ticked.
    std::string saveAsText(std::initializer_list<int16_t> items, const char* name, bool noHeading = false) {
        ticked.assign(items.begin(), items.end());
        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportNoHeading = noHeading ? 1 : 0;
        ReportOptions.reportStepSelection.interval = 1;
        std::string target = testSettingsFolder() + "/" + name;
        std::vector<std::string> shown;
        std::string text = saveAsTextFromMenu(target, tickItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        return text;
    }
    const Node* nodeNumbered(int number) const { return modelTables.nodeTable[number - 1]; }
    Grid layer{};
};

TEST_F(FieldReport, TablesOfAConfinedLayerFollowTheClosedForm) {
    REQUIRE_WINDOW_SYSTEM();
    solveLayer();
    if (HasFatalFailure()) return;
    // Head, gradient and norm, velocity and norm, flow direction, pore pressure.
    std::string text = saveAsText({headBox, gradientBox, gradientNormBox, velocityBox, velocityNormBox, flowDirectionBox, porePressureBox},
                                  "field-report.txt");
    ASSERT_FALSE(text.empty());
    saveScreenshot(mainFrameWindow, "field-report-saved");
    const int elements = modelTables.elementCount, slots = 4 * elements;

    std::vector<Row> heads = section(text, " HYDRAULIC HEAD:", 1);
    ASSERT_EQ((int)heads.size(), modelTables.nodeCount);
    for (const Row& r : heads) expectPrinted(r.values[0], head(nodeNumbered(r.node)->coordinates[0]), "head");

    // Both gradient switches: components and the norm side by side.
    std::vector<Row> gradients = section(text, " GRADIENT AND NORM:", 3);
    ASSERT_EQ((int)gradients.size(), slots);
    for (const Row& r : gradients) {
        expectPrinted(r.values[0], (h2 - h1) / L, "dh/dx");
        EXPECT_NEAR(r.values[1], 0.0, 1e-9);
        expectPrinted(r.values[2], (h1 - h2) / L, "gradient norm");
    }
    EXPECT_NE(text.find(" Elem No.   Node No.        qx            qy            qn\n"), std::string::npos);

    std::vector<Row> velocities = section(text, " VELOCITY AND NORM:", 3);
    ASSERT_EQ((int)velocities.size(), slots);
    int opened = 0;
    for (const Row& r : velocities) {
        expectPrinted(r.values[0], k * (h1 - h2) / L, "Darcy velocity");
        EXPECT_NEAR(r.values[1], 0.0, 1e-12);
        expectPrinted(r.values[2], k * (h1 - h2) / L, "velocity norm");
        if (r.element) {
            EXPECT_EQ(r.element, ++opened);
        }
    }
    EXPECT_EQ(opened, elements);

    std::vector<Row> directions = section(text, " FLOW DIRECTION:", 2, false);
    ASSERT_EQ((int)directions.size(), elements);
    for (const Row& r : directions) {
        EXPECT_DOUBLE_EQ(r.values[0], 1.0);
        EXPECT_DOUBLE_EQ(r.values[1], 0.0);
    }

    std::vector<Row> pressures = section(text, " PORE PRESSURE:", 1);
    ASSERT_EQ((int)pressures.size(), slots);
    for (const Row& r : pressures) {
        const Node* n = nodeNumbered(r.node);
        expectPrinted(r.values[0], gammaW * (head(n->coordinates[0]) - n->coordinates[1]), "pore pressure");
    }
}

TEST_F(FieldReport, OneSwitchGivesOneColumnGroupAndNoHeadingKeepsTheNumbers) {
    REQUIRE_WINDOW_SYSTEM();
    solveLayer();
    if (HasFatalFailure()) return;
    // The gradient alone keeps the gradient title; the velocity norm alone is one column.
    std::string text = saveAsText({gradientBox, velocityNormBox}, "field-report-single.txt");
    EXPECT_NE(text.find(" GRADIENT AND NORM:\n\n Elem No.   Node No.        qx            qy\n"), std::string::npos);
    EXPECT_NE(text.find(" VELOCITY AND NORM:\n\n Elem No.   Node No.        qn\n"), std::string::npos);
    EXPECT_EQ(section(text, " GRADIENT AND NORM:", 2).size(), 4u * modelTables.elementCount);
    for (const Row& r : section(text, " VELOCITY AND NORM:", 1)) expectPrinted(r.values[0], k * (h1 - h2) / L, "norm");
    EXPECT_EQ(text.find("HYDRAULIC HEAD"), std::string::npos);

    // Without headings the pore pressure rows keep element and node numbers; continuation
    // lines lose their indent and no empty line separates the groups of ten.
    std::string bare = saveAsText({porePressureBox}, "field-report-bare.txt", true);
    EXPECT_EQ(bare.find("PORE"), std::string::npos);
    std::istringstream lines(bare);
    int opening = 0, continuation = 0;
    for (std::string line; std::getline(lines, line);) {
        // " %6d    " " %6d  " "%14.3e" opens an element; " %6d  " "%14.3e" continues it.
        if (line.size() == 34) ++opening;
        if (line.size() == 23) ++continuation;
    }
    EXPECT_EQ(opening, modelTables.elementCount);
    EXPECT_EQ(continuation, 3 * modelTables.elementCount);
}

// "Input data" ticked in the dialog: the inflow q over the top (nodes 1 apart) stands in
// the equivalent nodal flows as q/2 at the two corners and q at the three nodes between.
TEST_F(FieldReport, TheInputDataListsTheInflowOverTheTopAsEquivalentNodalFlows) {
    REQUIRE_WINDOW_SYSTEM();
    const double q = 2e-4;
    solveLayer(q);
    if (HasFatalFailure()) return;
    std::string text = saveAsText({inputDataBox}, "field-report-input.txt");
    ASSERT_FALSE(text.empty());
    std::vector<Row> flows = section(text, " EQUIVALENT NODAL FLOW CONDITIONS:", 1);
    ASSERT_EQ(flows.size(), 5u) << text;
    for (const Row& r : flows) {
        const Node* n = nodeNumbered(r.node);
        EXPECT_DOUBLE_EQ(n->coordinates[1], 1.5) << "node " << r.node;
        const bool corner = n->coordinates[0] == 0.0 || n->coordinates[0] == L;
        expectPrinted(r.values[0], corner ? q / 2 : q, "nodal flow");
    }
    EXPECT_EQ(text.find("CONVECTION"), std::string::npos);
}

}  // namespace

// In a seepage run "Nodal Values" of Postpro opens the Nodal Value window itself, which
// offers the coordinates and the contour value: the head drawn at a node is 12 - 0.75 x.
namespace {
void acceptContourDialog(WindowRef dialog, uint16_t number) {
    if (number == 650) clickDialogButton(getDialogItem(dialog, itemOk));
}
}  // namespace

TEST_F(FieldReport, TheNodalValueWindowOfASeepageRunShowsTheHeadDrawnAtTheNode) {
    REQUIRE_WINDOW_SYSTEM();
    solveLayer();
    if (HasFatalFailure()) return;
    acceptRunOptionsAsTheyOpen(false);
    // The result menu of a seepage project, as its set-up installs it.
    installAnalysisMenus();
    updateMenuStates();
    ASSERT_EQ(currentPostMenuId, menuSeepagePostprocessing);
    setModalDialogObserver(acceptContourDialog);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Nodal Values"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < getControlStringCount(combo); ++i) {
        char text[64];
        getControlString(combo, i, text, sizeof text);
        entries.push_back(text);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Coordinates", "Contour value"}));
    setControlSelection(combo, 1);
    sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)combo);
    pumpFor(30);
    EXPECT_EQ(nodalValueMode, 3);
    for (int number : {1, modelTables.nodeCount / 2, modelTables.nodeCount}) {
        ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(number).c_str()));
        pumpFor(50);
        char text[128] = {};
        getDialogItemText(nodalValueWindow, nodalFirstValueLabel, text);
        std::string label = text;
        ASSERT_EQ(label.rfind("f = ", 0), 0u) << label;
        double x = nodeNumbered(number)->coordinates[0];
        EXPECT_NEAR(std::atof(label.c_str() + 4), head(x), 1e-4 * h1) << "node " << number;
    }
    saveScreenshot(nodalValueWindow, "nodal-value-seepage-head");
    setModalDialogObserver(nullptr);
    closeNodalValueWindow(0);
}
