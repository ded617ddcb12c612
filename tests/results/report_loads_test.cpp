// File > Save As Text with "Input data": the equivalent nodal loads of a uniform pressure
// q on one edge of length L, against the consistent shares (qL/6, 2qL/3, qL/6 on an eight-
// node element's edge, qL/2 twice on a four-node element's), to the printed digits; and
// the load conditions listing of the set.
#include <gtest/gtest.h>

#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include "analysis/drivers/analysis_control.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/result_reports.h"
#include "results/unit_system.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, q = 3.0, L = 2.0;

// "Input data", "Displacements" and "No heading" of the continuum "Text Output Items".
constexpr int16_t inputDataBox = 3, displacementsBox = 5, noHeadingBox = 18;
// The boxes ticked, the other result boxes and "No heading" cleared.
std::vector<int16_t> itemsToTick;
void acceptItems(WindowRef dialog, uint16_t number) {
    std::vector<int16_t> cleared = continuumResultItemBoxes;
    cleared.push_back(noHeadingBox);
    if (number == 142) answerTextOutputItems(dialog, itemsToTick, cleared);
}

// One element L x L held along its left side, q along X on its right side.
template <bool quadratic>
class PressedEdge : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, E, 0.25);
        BoundarySet* held = support(3);
        if (quadratic) {
            QuadraticMesh mesh = quadraticMesh(set, 0.0, L, 0.0, L, 1, 1);
            for (Node* n : mesh.column(0)) n->boundarySet = held;
            loaded = mesh.column(2);
            pressedEdge = edge(loaded, 3);
        } else {
            Node *a = node(0, 0), *b = node(L, 0), *c = node(L, L), *d = node(0, L);
            surfaceOf({elementOf({a, b, c, d}, set, 2)});
            a->boundarySet = d->boundarySet = held;
            loaded = {b, c};
            pressedEdge = edge(loaded, 2);
        }
        load(loadUniform, loadDirectionX, q, loadObjectCurves, {pressedEdge});
    }
    std::vector<Node*> loaded;
    Curve* pressedEdge = nullptr;
};

template <bool quadratic>
class ReportedLoads : public InRunningFrame<PressedEdge<quadratic>> {
protected:
    void SetUp() override {
        InRunningFrame<PressedEdge<quadratic>>::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        this->openSavedModelInView();
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        ReportOptions = ReportOptionsRecord{};
        InRunningFrame<PressedEdge<quadratic>>::TearDown();
    }
    std::string reportWithInputData(const char* name) {
        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportStepSelection.interval = 1;
        itemsToTick = {inputDataBox, displacementsBox};
        std::vector<std::string> shown;
        std::string text = saveAsTextFromMenu(testSettingsFolder() + "/" + name, acceptItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        return text;
    }
    // The rows of the equivalent nodal loads table, each as it stands.
    static std::vector<std::string> loadRows(const std::string& text) {
        std::vector<std::string> rows;
        size_t at = text.find(" EQUIVALENT NODAL LOAD CONDITIONS:\n\n");
        if (at == std::string::npos) return rows;
        std::istringstream lines(text.substr(at));
        std::string line;
        int dashes = 0;
        while (std::getline(lines, line)) {
            if (line.rfind(" --------", 0) == 0) {
                ++dashes;
                continue;
            }
            if (dashes == 1) {
                if (line.empty()) break;
                rows.push_back(line);
            }
        }
        return rows;
    }
    // The row the report gives a node loaded by (fx, fy).
    static std::string row(const Node* n, double fx, double fy) {
        int number = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) number = i + 1;
        char text[64];
        std::snprintf(text, sizeof text, " %6d  %11.3e%11.3e", number, fx, fy);
        return text;
    }
};

using QuadraticEdgeLoads = ReportedLoads<true>;
using LinearEdgeLoads = ReportedLoads<false>;

TEST_F(QuadraticEdgeLoads, AnEightNodeEdgeTakesASixthTwoThirdsAndASixth) {
    std::string text = reportWithInputData("quadratic-edge.txt");
    ASSERT_NE(text.find(" Node No.      Fx         Fy\n --------  ---------  ---------\n"), std::string::npos) << text;
    EXPECT_EQ(loadRows(text), (std::vector<std::string>{row(loaded[0], q * L / 6, 0), row(loaded[1], 2 * q * L / 3, 0),
                                                        row(loaded[2], q * L / 6, 0)}));
    // The listing: one row of the edge's one line element, the value, the arrow and the direction.
    size_t listing = text.find(" LOAD CONDITIONS\n\n");
    ASSERT_NE(listing, std::string::npos);
    char magnitude[64];
    std::snprintf(magnitude, sizeof magnitude, "%13.3e    <--", q);
    size_t at = text.find(" Unif. Force      ", listing);
    ASSERT_NE(at, std::string::npos);
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find(magnitude), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 6), "X Dir.") << line;
    EXPECT_EQ(text.find(" Unif. Force      ", at + 1), std::string::npos) << "one row for one line element";
    saveScreenshot(mainFrameWindow, "report-quadratic-edge-loads");
}

TEST_F(LinearEdgeLoads, AFourNodeEdgeTakesHalfAtEachEndAndTheSwitchesRuleItsHeadingAndUnits) {
    std::string text = reportWithInputData("linear-edge.txt");
    EXPECT_EQ(loadRows(text), (std::vector<std::string>{row(loaded[0], q * L / 2, 0), row(loaded[1], q * L / 2, 0)}));
    // "No heading" keeps the rows and drops the headings.
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    itemsToTick = {inputDataBox, noHeadingBox};
    std::vector<std::string> shown;
    std::string bare = saveAsTextFromMenu(testSettingsFolder() + "/linear-edge-bare.txt", acceptItems, &shown);
    EXPECT_EQ(bare.find("EQUIVALENT NODAL LOAD"), std::string::npos);
    EXPECT_NE(bare.find(row(loaded[0], q * L / 2, 0) + "\n" + row(loaded[1], q * L / 2, 0) + "\n"), std::string::npos) << bare;

    // With units on (kN, m) the force units stand between the column names and the dashes.
    const UnitSystem keptUnits = currentUnitSystem;
    currentUnitSystem = {1, 1, 0, 0, 0};
    initResultUnits(false);
    std::string withUnits = reportWithInputData("linear-edge-units.txt");
    currentUnitSystem = keptUnits;
    initResultUnits(false);
    const std::string heading = " Node No.      Fx         Fy\n";
    size_t at = withUnits.find(heading);
    ASSERT_NE(at, std::string::npos);
    std::string unitsLine = withUnits.substr(at + heading.size(), withUnits.find('\n', at + heading.size()) - at - heading.size());
    EXPECT_EQ(unitsLine, std::string(11, ' ') + "(kN)       (kN)       ");
    EXPECT_EQ(text.find(heading + " --------  ---------  ---------\n") != std::string::npos, true) << "no units line when off";
}

// The input data reached through File > Save As Text: the four nodes at their places with
// the held side's set, the element with its set and nodes, the set's cells; "No heading"
// keeps these data lines in their order and drops the rest.
TEST_F(LinearEdgeLoads, TheInputDataListsTheModelAndNoHeadingKeepsItsDataLinesInOrder) {
    std::string text = reportWithInputData("linear-input.txt");
    const std::string data = text.substr(0, text.find("=   STEP") == std::string::npos ? text.size() : text.find("=   STEP"));
    ASSERT_NE(data.find(" PROJECT INFORMATION:\n\n      Number of nodes          =       4\n"
                        "      Number of elements       =       1\n"),
              std::string::npos)
        << data;
    const int heldSet = [] {
        for (int16_t s = 0; s < attributeSetTables.boundarySetCount; ++s)
            if (attributeSetTables.boundarySetTable[s] == modelTables.nodeTable[0]->boundarySet) return s + 1;
        return 0;
    }();
    ASSERT_GT(heldSet, 0);
    char row[128];
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        int written = std::snprintf(row, sizeof row, "%9d  %13.4f%13.4f", (int)i + 1, n->coordinates[0], n->coordinates[1]);
        if (n->boundarySet) std::snprintf(row + written, sizeof row - (size_t)written, "     %4d\n", heldSet);
        else std::snprintf(row + written, sizeof row - (size_t)written, "        - \n");
        EXPECT_NE(data.find(row), std::string::npos) << row << data;
    }
    const Element* e = modelTables.elementTable[0];
    int at = std::snprintf(row, sizeof row, " %5d   %s  %4d    ", 1, getElementTypeName(e, e->propertySet), 1);
    for (int k = 0; k < 4; ++k) at += std::snprintf(row + at, sizeof row - (size_t)at, "%6d", e->nodes[k]->index + 1);
    EXPECT_NE(data.find(std::string(row) + "\n"), std::string::npos) << row << data;
    EXPECT_NE(data.find(" PROPERTY SETS:\n\n  Set       Material        Elastic    Poisson   Thickness"), std::string::npos) << data;

    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    itemsToTick = {inputDataBox, noHeadingBox};
    std::vector<std::string> shown;
    std::string bare = saveAsTextFromMenu(testSettingsFolder() + "/linear-input-bare.txt", acceptItems, &shown);
    std::istringstream lines(bare);
    std::string line;
    // The title's empty lines, then the counts on one line without their labels.
    while (std::getline(lines, line) && line.empty()) {}
    EXPECT_EQ(line, "       4       1       8       1       0       0       0       1       1       0");
    auto words = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    const std::string headedWords = words(data);
    size_t from = headedWords.find("NODALCOORDINATES");
    int kept = 0;
    while (std::getline(lines, line) && line.rfind("LOAD CONDITIONS", 0) != 0 && line.find("Unif.") == std::string::npos) {
        // A set column without a set is "-1" without headings, a dash with them.
        for (size_t dash; (dash = line.find("        -1")) != std::string::npos;) line.replace(dash, 10, "        - ");
        for (size_t dash; (dash = line.find("  -1 ")) != std::string::npos;) line.replace(dash, 5, "  -  ");
        // A held or free component without a value: its code without headings, a mark with them.
        for (size_t cell; (cell = line.find("   0.0      0 ")) != std::string::npos;) line.replace(cell, 14, "      X       ");
        for (size_t cell; (cell = line.find("   0.0      1 ")) != std::string::npos;) line.replace(cell, 14, "      -       ");
        // Column blanks are headings too: the lines compare by their words.
        size_t found = headedWords.find("\n" + words(line) + "\n", from);
        EXPECT_NE(found, std::string::npos) << "not a data line of the headed report, or out of order: " << line;
        if (found == std::string::npos) break;
        from = found + words(line).size() + 1;
        ++kept;
    }
    EXPECT_GE(kept, 4 + 1 + 1 + 1 + 2) << bare;   // nodes, element, boundary and property sets, loads
    EXPECT_EQ(bare.find("NODAL"), std::string::npos);
    EXPECT_EQ(bare.find("PROPERTY"), std::string::npos);
    saveScreenshot(mainFrameWindow, "report-input-data");
}

}  // namespace
