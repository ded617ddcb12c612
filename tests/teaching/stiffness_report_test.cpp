// The stiffness report: its block layout, the global matrix of a heat strip against the
// closed-form bilinear conduction matrix, the partition and skyline of an unsupported
// strip, the element eigenvalues of a plane-stress square against their closed forms, and
// the report written from the running program with "Matrix Output Items" answered.
#include "tests/analysis/solved_model_fixture.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/running_frame.h"

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/analysis_menus.h"
#include "teaching/stiffness_report.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads the whole stream from its start, wherever the writer left off. The flush and rewind must
// come first, because C allows reading after writing on one stream only after such a step. The
// stream is left at its end and stays open for the caller to close.
std::string readAll(FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// Lines come without their newline. A final newline adds no empty last line, and empty text gives
// no lines, so an expected line count is exact.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The numbers of a line: integers of the label row, or values.
std::vector<double> numbersOf(std::string line) {
    // Skyline diagonals are printed in brackets. With these blanked, "[ 4.0000E+00]" reads as the
    // single number 4.
    for (char& c : line)
        if (c == '[' || c == ']') c = ' ';
    std::istringstream in(line);
    std::vector<double> out;
    // Reading stops at the first word that is not a number, so blank lines, headings and rules of
    // dashes give an empty list. Callers rely on this to tell matrix rows from the rest.
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// Row and column labels count along with the values: a full block of r rows and c columns gives c
// + r * (c + 1).
size_t countNumbers(const std::string& text) {
    size_t count = 0;
    for (const std::string& line : linesOf(text)) count += numbersOf(line).size();
    return count;
}

// The text between a heading line and the next heading (or the end).
std::string sectionAfter(const std::string& text, const std::string& heading) {
    // Takes the first occurrence, so the heading must be given in full. The newline at the end of
    // "Global stiffness matrix\n" keeps it from matching the longer skyline heading. An absent
    // heading gives an empty string, which then shows up as a failed count in the caller.
    size_t at = text.find(heading);
    if (at == std::string::npos) return std::string();
    at += heading.size();
    size_t end = text.find("\n**", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(StiffnessReportLayout, TwentyFiveColumnsComeAsBlocksOfTenNineAndSix) {
    std::vector<double> values(25);
    std::vector<int32_t> labels(25);
    for (int c = 0; c < 25; ++c) values[c] = c + 1, labels[c] = c + 1;
    // The writer takes an array of row pointers. With one row, the address of this pointer serves
    // as that array.
    const double* row = values.data();
    int32_t rowLabel = 7;
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    writeMatrixBlocks(file, labels.data(), &rowLabel, &row, 25, 1);
    std::vector<std::string> lines = linesOf(readAll(file));
    std::fclose(file);
    // Per block: an empty line, the labels, the rule, the row.
    ASSERT_EQ(lines.size(), 12u);
    const size_t widths[3] = {10, 9, 6};
    // The label expected at the head of each block: 1, then 11 after ten columns, then 20 after
    // nine more.
    double next = 1;
    for (int b = 0; b < 3; ++b) {
        std::vector<double> heads = numbersOf(lines[b * 4 + 1]);
        ASSERT_EQ(heads.size(), widths[b]) << "block " << b;
        EXPECT_EQ(heads[0], next);
        // The rule starts after seven blanks and has 13 dashes per column, so 130, 117 and 78
        // dashes for the three blocks.
        EXPECT_EQ(lines[b * 4 + 2], "       " + std::string(13 * widths[b], '-'));
        std::vector<double> row = numbersOf(lines[b * 4 + 3]);
        // The row label stands in the first block only.
        EXPECT_EQ(row.size(), widths[b] + (b == 0 ? 1 : 0));
        // The label is set right in five places with a blank after it. Later blocks keep the same
        // six places blank, so the columns stay aligned.
        EXPECT_EQ(lines[b * 4 + 3].substr(0, 6), b == 0 ? "    7 " : "      ");
        next += widths[b];
    }
    EXPECT_NE(lines[3].find(" 1.0000E+00 "), std::string::npos);
}

class StiffnessReport : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        // The options live in state that outlasts a single test, so they are reset here. Otherwise
        // a test that turns on eigenvalues would change the report of the next one.
        resetStiffnessReportOptions();
    }
    std::string report() {
        FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, since it leaves with a
        // plain return. The check is therefore an EXPECT followed by an explicit exit.
        if (!file) return {};
        EXPECT_TRUE(writeStiffnessMatrixReport(file));
        std::string text = readAll(file);
        std::fclose(file);
        return text;
    }
    // Two unit squares of conduction k side by side, without supports: nodes 0-2 along the
    // bottom, 3-5 along the top.
    std::vector<Node*> heatStrip(double k) {
        // Both kinds are set before resolveAnalysisKind is called, and the property set and
        // elements are made after it.
        analysisSettings.structuralKind = kindNone;
        analysisSettings.fieldKind = elementPlaneHeat;
        resolveAnalysisKind();
        PropertySet* set = createPropertySet(elementPlaneHeat, 1);
        set->materialModel = 1;
        set->choiceFlag = 1;
        for (int s = 0; s < 2; ++s) {
            set->parameters.conductivityX[s] = set->parameters.conductivityY[s] = k;
            set->parameters.thickness[s] = 1.0;
        }
        std::vector<Node*> n = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
        // Each square lists its corners counterclockwise from the lower left. Nodes 1 and 4 belong
        // to both squares, and there the two element matrices add up.
        surfaceOf({elementOf({n[0], n[1], n[4], n[3]}, set, 2), elementOf({n[1], n[2], n[5], n[4]}, set, 2)});
        return n;
    }
};

TEST_F(StiffnessReport, GlobalMatrixOfAnUnsupportedHeatStripIsTheClosedFormAndAllOfItK11) {
    // A conductivity of 6 makes the common factor k/6 equal to 1, so the expected entries are
    // whole numbers.
    heatStrip(6.0);
    std::string text = report();
    // The bilinear square: k/6 (4 on the diagonal, -1 along a side, -2 across), nodes
    // around the square.
    const double square[4][4] = {{4, -1, -2, -1}, {-1, 4, -1, -2}, {-2, -1, 4, -1}, {-1, -2, -1, 4}};
    const int element[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    // Assembled by adding each square's entries at its node numbers. The diagonal of shared node 1
    // becomes 4 + 4 = 8, and the entry between nodes 1 and 4 becomes -1 - 1 = -2.
    double K[6][6] = {};
    for (auto& e : element)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) K[e[a]][e[b]] += square[a][b];   // k/6 = 1
    std::vector<std::string> global = linesOf(sectionAfter(text, "Global stiffness matrix\n"));
    int row = 0;
    for (const std::string& line : global) {
        std::vector<double> v = numbersOf(line);
        // A matrix row has its label and six values, seven numbers in all, with exponents. The
        // column label row has six integers and no exponent, so it is passed over with the blank
        // lines and the rule.
        if (v.size() != 7 || line.find('E') == std::string::npos) continue;
        // Stops the test before a seventh row could index past the end of K.
        ASSERT_LT(row, 6);
        EXPECT_EQ(v[0], row + 1);
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(v[c + 1], K[row][c], 5e-5 * 8) << row << "," << c;
        ++row;
    }
    EXPECT_EQ(row, 6);
    // No supports: every position is free.
    std::string partitions = sectionAfter(text, "Partitioned global stiffness matrix\n");
    // The two markers split the section in three: K11 before the first, K12 between them, K22
    // after the second. The 7 added below is the length of a marker.
    size_t k12 = partitions.find("< K12 >"), k22 = partitions.find("< K22 >");
    ASSERT_NE(k12, std::string::npos);
    ASSERT_NE(k22, std::string::npos);
    EXPECT_EQ(countNumbers(partitions.substr(k12 + 7, k22 - k12 - 7)), 0u);
    EXPECT_EQ(countNumbers(partitions.substr(k22 + 7)), 0u);
    // Six column labels plus six rows of a label and six values, 48 numbers: K11 is the whole
    // matrix.
    EXPECT_EQ(countNumbers(partitions.substr(0, k12)), 6u + 6u * 7u);
    // Column tops 0, 0, 1, 0, 0, 1: 1 + 2 + 2 + 4 + 5 + 5 = 19 entries, 10 on the first
    // line and 9 on the second, the diagonals bracketed.
    std::vector<std::string> skyline = linesOf(sectionAfter(text, "Global stiffness matrix in skyline form\n"));
    std::vector<std::string> filled;
    for (const std::string& line : skyline)
        if (line.find('E') != std::string::npos) filled.push_back(line);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(numbersOf(filled[0]).size(), 10u);
    EXPECT_EQ(numbersOf(filled[1]).size(), 9u);
    EXPECT_EQ(filled[0].substr(0, 13), "[ 4.0000E+00]");
    std::vector<double> first = numbersOf(filled[0]);
    EXPECT_NEAR(first[1], 8.0, 4e-4);    // column 1: its diagonal, shared by both squares
    // Each column is listed from its diagonal upwards, so the off-diagonal entry follows the 8.
    EXPECT_NEAR(first[2], -1.0, 5e-5);   // then row 0 above it
}

TEST_F(StiffnessReport, ElementEigenvaluesReadBackAreTheSquaresClosedForms) {
    useKind(elementPlaneStress);
    const double E = 200.0, nu = 0.3, t = 0.5;
    PropertySet* set = material(elementPlaneStress, E, nu, t);
    Node* n[4] = {node(0, 0), node(2, 0), node(2, 2), node(0, 2)};
    surfaceOf({elementOf({n[0], n[1], n[2], n[3]}, set, 2)});
    n[0]->boundarySet = support(3);
    stiffnessReportState().options.elementEigenvalues = 1;
    std::string text = report();
    std::string section = sectionAfter(text, "*** Eigen values\n");
    std::vector<double> values;
    // The values are gathered from every line of the section, so the check does not depend on how
    // many are printed per line. Four nodes with two displacements each give eight.
    for (const std::string& line : linesOf(section)) {
        std::vector<double> v = numbersOf(line);
        values.insert(values.end(), v.begin(), v.end());
    }
    ASSERT_EQ(values.size(), 8u);
    // With E * t = 100 these come to about 49.45, 76.92 and 142.86.
    double bending = E * t * (3 - nu) / (6 * (1 - nu * nu)), shear = E * t / (1 + nu), stretch = E * t / (1 - nu);
    // Listed in ascending order, as the report prints them. The three zeros are the rigid motions
    // of the square: they remain although a corner is supported, because the element matrix is
    // taken without supports.
    const double want[8] = {0, 0, 0, bending, bending, shear, shear, stretch};
    // Printed with five significant digits; the zeros to rounding of the largest.
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(values[k], want[k], k < 3 ? 1e-9 * stretch : 5e-5 * want[k]) << "eigenvalue " << k;
    // The supported corner leaves two positions restrained.
    std::string partitions = sectionAfter(text, "Partitioned global stiffness matrix\n");
    size_t k22 = partitions.find("< K22 >");
    ASSERT_NE(k22, std::string::npos);
    // Two column labels and two rows of a label and two values, eight numbers.
    EXPECT_EQ(countNumbers(partitions.substr(k22 + 7)), 2u + 2u * 3u);
}

class LineElementReport : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        resetStiffnessReportOptions();
    }
    static std::string report() {
        FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        if (!file) return {};
        EXPECT_TRUE(writeStiffnessMatrixReport(file));
        std::string text = readAll(file);
        std::fclose(file);
        return text;
    }
    // The rows of values (lines with an exponent) of a section.
    static std::vector<std::vector<double>> rowsOf(const std::string& section) {
        std::vector<std::vector<double>> rows;
        // Any capital E selects a line, even in a word, and such a line would add an empty row.
        // Sections passed here must hold only matrix lines, which is why the tests use a single
        // member.
        for (const std::string& line : linesOf(section))
            if (line.find('E') != std::string::npos) rows.push_back(numbersOf(line));
        return rows;
    }
};

TEST_F(LineElementReport, APlaneFrameMemberHasItsRotationAndTextbookLocalStiffness) {
    useKind(elementFrame2d);
    const double E = 2000.0, A = 0.5, I = 0.2;
    // From (1, 2) to (4, 6): length 5, cos 0.6, sin 0.8.
    members({node(1, 2), node(4, 6)}, section(E, A, I));
    stiffnessReportState().options.localStiffness = 1;
    stiffnessReportState().options.rotationMatrix = 1;
    std::string text = report();
    ASSERT_NE(text.find("\n<Element 1>\n"), std::string::npos);
    std::vector<std::vector<double>> R = rowsOf(sectionAfter(text, "** Rotation matrix:\n"));
    ASSERT_EQ(R.size(), 2u);
    const double c = 0.6, s = 0.8;
    const double want[2][2] = {{c, s}, {-s, c}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(R[i].size(), 2u);
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(R[i][j], want[i][j], 1e-4) << i << "," << j;
    }
    // u1, v1, theta1, u2, v2, theta2 along and across the member.
    const double L = 5.0, EA = E * A / L, EI = E * I;
    const double a = 12 * EI / (L * L * L), b = 6 * EI / (L * L), f = 4 * EI / L, h = 2 * EI / L;
    const double k[6][6] = {{EA, 0, 0, -EA, 0, 0},  {0, a, b, 0, -a, b},  {0, b, f, 0, -b, h},
                            {-EA, 0, 0, EA, 0, 0}, {0, -a, -b, 0, a, -b}, {0, b, h, 0, -b, f}};
    std::vector<std::vector<double>> local = rowsOf(sectionAfter(text, "** Stiffness matrix in local coordinates:\n"));
    ASSERT_EQ(local.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(local[i].size(), 6u);
        // The tolerance follows the five printed digits of each entry. The small constant serves
        // the entries that are zero, where a relative tolerance would vanish.
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(local[i][j], k[i][j], 5e-5 * std::fabs(k[i][j]) + 1e-9) << i << "," << j;
    }
    EXPECT_NE(text.find("** Stiffness matrix in global coordinates:\n"), std::string::npos);
}

TEST_F(LineElementReport, ATrussMembersLocalMatrixComesWithoutTheRotation) {
    useKind(elementTruss2d);
    const double E = 2000.0, A = 0.5;
    // The member runs up to the left with length 5. Its direction does not enter the local matrix,
    // which is 2 by 2 with EA / L = 200 for the axial displacement of each end.
    members({node(0, 0), node(-3, 4)}, section(E, A, 0.0, elementTruss2d));
    stiffnessReportState().options.localStiffness = 1;
    stiffnessReportState().options.rotationMatrix = 0;
    std::string text = report();
    EXPECT_EQ(text.find("<Element"), std::string::npos);
    EXPECT_EQ(text.find("** Rotation matrix:"), std::string::npos);
    std::vector<std::vector<double>> local = rowsOf(sectionAfter(text, "** Stiffness matrix in local coordinates:\n"));
    const double EA = E * A / 5.0;
    ASSERT_EQ(local.size(), 2u);
    ASSERT_EQ(local[0].size(), 2u);
    EXPECT_NEAR(local[0][0], EA, 5e-5 * EA);
    EXPECT_NEAR(local[0][1], -EA, 5e-5 * EA);
    EXPECT_NEAR(local[1][1], EA, 5e-5 * EA);
}

TEST_F(StiffnessReport, AModelBeyondTheReportsNumberingIsRefusedWithANotice) {
    analysisSettings.structuralKind = kindNone;
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    PropertySet* set = createPropertySet(elementPlaneHeat, 1);
    set->materialModel = 1;
    set->choiceFlag = 1;
    // 182 x 181 nodes of one DOF: 32942 positions.
    const int nx = 181, ny = 180;
    std::vector<Node*> at;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) at.push_back(node(i, j));
    std::vector<Element*> elements;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // The number of the cell's lower left node. A row has nx + 1 = 182 nodes, so the first
            // cell of the second row has corners 182, 183, 365 and 364.
            int k = j * (nx + 1) + i;
            elements.push_back(elementOf({at[k], at[k + 1], at[k + nx + 2], at[k + nx + 1]}, set, 2));
        }
    surfaceOf(elements);
    // Must exist before the report is called, so that the notice is recorded.
    ReportRecorder recorder;
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(writeStiffnessMatrixReport(file));
    // The refusal comes before any output, so not even a heading is left in the file.
    EXPECT_EQ(readAll(file), "");
    std::fclose(file);
    EXPECT_EQ(recorder.notices(),
              std::vector<std::string>{"The model has too many degrees of freedom for the stiffness matrix report."});
}

class StiffnessReportWindow : public InRunningFrame<StiffnessReport> {};

void answerMatrixItems(WindowRef dialog, uint16_t number) {
    // The observer may be called for other dialogs too, and those are left alone.
    if (number != 148) return;
    // Opened with the six matrix forms ticked and the eigen items clear.
    for (int16_t item = 16; item <= 25; ++item) EXPECT_EQ(isCheckBoxChecked(dialog, item), item <= 21) << item;
    WindowRef box = getDialogItem(dialog, 24);
    PixelRect r;
    getClientRect(box, &r);
    // Looks at the report's option and not at the check box, so it proves that the click reached
    // the program's state.
    auto ticked = [] { return stiffnessReportState().options.globalEigenvalues != 0; };
    // A click can go unanswered, so it is tried up to five times. The option is checked again
    // before each try, because a second click on a ticked box would clear it.
    for (int attempt = 0; attempt < 5 && !ticked(); ++attempt) {
        simulateClick(box, r.left + 6, (r.top + r.bottom) / 2);
        if (pumpUntil(ticked, 1500)) break;
        pumpFor(900);
    }
    saveScreenshot(dialog, "matrix-output-items");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(StiffnessReportWindow, TheReportIsWrittenToTheChosenFileWithTheItemsTicked) {
    heatStrip(6.0);
    std::string target = testSettingsFolder() + "/strip-report.stf";
    // Removes the result of an earlier run, which could otherwise pass for the file written now.
    std::remove(target.c_str());
    // Set before the menu command, which does not return until its dialogs are done, and cleared
    // afterwards so that later dialogs are not answered by it.
    setModalDialogObserver(answerMatrixItems);
    {
        FileDialogTyping typing(target);
        handleFemSimulationMenu(10);
        EXPECT_TRUE(typing.typed());
    }
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(stiffnessReportState().options.globalEigenvalues);
    std::string text = readWholeFile(target);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("Global stiffness matrix in skyline form"), std::string::npos);
    // The strip's conduction matrix: one zero eigenvalue of the uniform field.
    std::vector<double> values = numbersOf(linesOf(sectionAfter(text, "*** Eigen values\n"))[0]);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_NEAR(values[0], 0.0, 1e-9);
    // The two squares are connected, so a uniform temperature is the only field without flow and
    // the second eigenvalue must be clearly positive.
    EXPECT_GT(values[1], 0.1);
}

// Every opening puts the items back to their defaults, whatever the last one left:
// the six matrix forms ticked, the four eigen items and "Selected objects only" clear.
// Cancel makes no file.
struct MatrixItemsSeen {
    bool opened = false;
    bool ticked[26] = {};
};
// The observer receives only the dialog and its number and returns nothing, so it hands its
// findings to the test through this variable.
MatrixItemsSeen matrixItemsSeen;

void cancelMatrixItems(WindowRef dialog, uint16_t number) {
    if (number != 148) return;
    matrixItemsSeen.opened = true;
    for (int16_t item = 15; item <= 25; ++item) matrixItemsSeen.ticked[item] = isCheckBoxChecked(dialog, item);
    saveScreenshot(dialog, "matrix-output-items-defaults");
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

TEST_F(StiffnessReportWindow, EachOpeningShowsTheDefaultsAndCancelWritesNoFile) {
    heatStrip(6.0);
    std::string target = testSettingsFolder() + "/strip-cancelled.stf";
    std::remove(target.c_str());
    // What an earlier opening left behind.
    stiffnessReportState().options.globalEigenvalues = 1;
    stiffnessReportState().options.selectedObjectsOnly = 1;
    stiffnessReportState().options.fullMatrix = 0;
    // Cleared first, so that what is read afterwards comes from this opening.
    matrixItemsSeen = MatrixItemsSeen{};
    setModalDialogObserver(cancelMatrixItems);
    {
        FileDialogTyping typing(target);
        handleFemSimulationMenu(10);
        // The name was really entered, so the missing file below is due to Cancel and not to a
        // file dialog that got no answer.
        EXPECT_TRUE(typing.typed());
    }
    setModalDialogObserver(nullptr);
    // Without this the check on item 15 would pass even if the dialog never came up, since the
    // cleared record holds false throughout.
    ASSERT_TRUE(matrixItemsSeen.opened);
    EXPECT_FALSE(matrixItemsSeen.ticked[15]) << "Selected objects only";
    for (int16_t item = 16; item <= 25; ++item) EXPECT_EQ(matrixItemsSeen.ticked[item], item <= 21) << item;
    EXPECT_EQ(stiffnessReportState().itemsAccepted, 0);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
