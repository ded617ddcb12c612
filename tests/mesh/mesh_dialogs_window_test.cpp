// The dialogs of Mesh > "Auto Mesh (Surface)" in the running program: curve ends that
// nearly meet are offered for linking (605 before meshing, 608 when no outline closes),
// shown in pink, or left; a division that does not suit quadratic quadrilaterals is
// offered to be made compatible (423). Each dialog is answered by its buttons.
#include <gtest/gtest.h>

#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "mesh/auto_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_regions.h"
#include "mesh/renumbering_dialogs.h"
#include "attributes/records/property_set_records.h"
#include "model/element_type_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/object_numbers.h"
#include "model/analysis_settings_change.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "tests/mesh/region_tool_fixture.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using regionmodel::line;

constexpr double gap = 0.005;

// What each dialog is answered with, and what was seen: the order of the dialogs, the
// tolerance field of the mismatch dialogs and the reasons of dialog 423.
std::map<uint16_t, int16_t> answers;
std::vector<uint16_t> shown;
std::map<uint16_t, double> shownTolerance;
std::string shownReason;

void answerMeshDialog(WindowRef dialog, uint16_t number) {
    shown.push_back(number);
    double tolerance = 0;
    if (number == 605 || number == 608) {
        getDialogItemReal(dialog, 4, &tolerance);
        shownTolerance[number] = tolerance;
    }
    if (number == 423) {
        char first[dialogTextCapacity + 1] = "", second[dialogTextCapacity + 1] = "";
        getDialogItemText(dialog, 10, first);
        getDialogItemText(dialog, 11, second);
        shownReason = std::string(first) + "|" + second;
    }
    auto answer = answers.find(number);
    pressDialogItem(dialog, answer == answers.end() ? 2 : answer->second);
}

// A 10 x 10 square in the XY plane of four lines of 4 divisions, the last stopping
// 0.005 short of the first corner: beyond the point tolerance of 0.001 (nearer ends share
// one node when drawn), within the dialogs' tolerances.
std::vector<Curve*> squareWithAGap() {
    return {line(0, 0, 10, 0, 4), line(10, 0, 10, 10, 4), line(10, 10, 0, 10, 4), line(0, 10, 0, gap, 4)};
}

double absoluteArea(const SurfaceMesh* surface) {
    double area = 0;
    for (double twice : twiceElementAreas(surface)) area += twice / 2;
    return std::fabs(area);
}

class MeshDialogs : public RegionTool {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        answers.clear();
        RegionTool::TearDown();
    }
    // The square in a 3-D model, Auto Mesh (Surface) with every curve picked, Generate.
    std::vector<Curve*> generateOverTheGap(std::vector<std::string>* notices) {
        transformModelTo3dSolid();
        pumpFor(50);
        std::vector<Curve*> curves = squareWithAGap();
        zoomToFitCommand();
        redrawGraphicView(0, true, true);
        pumpFor(100);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Mesh", "Auto Mesh (Surface)"));
        pumpFor(100);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Select All"));
        pumpFor(50);
        WindowRef panel = activeMeshPanel;
        EXPECT_TRUE(panel && isWindowEnabled(getDialogItem(panel, 1)));
        shown.clear();
        shownTolerance.clear();
        setModalDialogObserver(answerMeshDialog);
        AnsweredMessageBoxes boxes;
        if (panel) clickDialogItem(panel, 1);
        pumpFor(400);
        for (const auto& box : boxes.boxes()) notices->push_back(box.text);
        return curves;
    }
};

TEST_F(MeshDialogs, NearlyMeetingEndsAreLinkedByGenerateAndTheSquareMeshes) {
    answers = {{605, 2}, {608, 1}};   // Ignore, then Generate
    std::vector<std::string> notices;
    std::vector<Curve*> curves = generateOverTheGap(&notices);
    EXPECT_EQ(shown, (std::vector<uint16_t>{605, 608}));
    // 605: a tenth of the shortest interval, the short side's; 608: 0.001 of the diagonal
    // of the nodes' box; the field shows six digits.
    EXPECT_NEAR(shownTolerance[605], 0.1 * (10 - gap) / 4, 1e-5 * 0.25);
    EXPECT_NEAR(shownTolerance[608], 0.001 * std::sqrt(200.0), 1e-5 * 0.0142);
    EXPECT_TRUE(notices.empty()) << notices.front();
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    // The last side ends on the first corner's node now, so the boundary is the square's.
    EXPECT_EQ(curves[3]->nodes[curves[3]->nodeCount - 1], curves[0]->nodes[0]);
    EXPECT_EQ(curves[3]->endPoints[1], curves[0]->endPoints[0]);
    EXPECT_NEAR(absoluteArea(surface), 100.0, 1e-9 * 100);
    for (int32_t n = 0; n < surface->nodeCount; ++n)
        EXPECT_NE(surface->nodes[n]->coordinates[1], gap) << "the absorbed end is still meshed";
    capture("mismatching-ends-linked.png");
}

TEST_F(MeshDialogs, ShowMarksTheSuspectedEndsInPinkAndMeshesNothing) {
    answers = {{605, 3}};   // Show
    std::vector<std::string> notices;
    std::vector<Curve*> curves = generateOverTheGap(&notices);
    EXPECT_EQ(shown, (std::vector<uint16_t>{605}));
    EXPECT_EQ(notices, (std::vector<std::string>{"Automatic mesh generation failed due to mismatching nodes!"}));
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_NE(curves[3]->nodes[curves[3]->nodeCount - 1], curves[0]->nodes[0]);
    capture("mismatching-ends-shown.png");
    PixelPoint corner = pixelOf(0, 0);
    EXPECT_TRUE(windowPicture(currentViewWindow).near(corner.x, corner.y, 3, stockPenColor(penPink1)))
        << "no pink marker at the suspected ends";
}

TEST_F(MeshDialogs, CancelledLinkLeavesTheCurvesAndAsksAboutTheDivision) {
    answers = {{605, 2}, {608, 2}, {423, 2}};   // Ignore, Cancel, Cancel
    std::vector<std::string> notices;
    std::vector<Curve*> curves = generateOverTheGap(&notices);
    EXPECT_EQ(shown, (std::vector<uint16_t>{605, 608, 423}));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_NE(curves[3]->nodes[curves[3]->nodeCount - 1], curves[0]->nodes[0]);
}

// A 4 x 4 square divided 4, 4, 4 and 3 in a plane model.
void squareOfOddDivision() { line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 3); }

TEST_F(MeshDialogs, AnOddDivisionForQuad8IsMadeCompatibleFromDialog423) {
    openRegionToolOn(squareOfOddDivision, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_TRUE(clickDialogItem(panel, 5));   // Quad 8
    pumpFor(50);
    PixelPoint inside = pixelOf(2, 2);
    ASSERT_TRUE(simulateClick(currentViewWindow, inside.x, inside.y));
    pumpFor(200);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 1)));
    shown.clear();
    answers = {{423, 1}};
    setModalDialogObserver(answerMeshDialog);
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    pumpFor(100);
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(shown, (std::vector<uint16_t>{423}));
    EXPECT_EQ(shownReason, "curves are not compatible for 8 node quadrilateral elements.|");
    const SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    ASSERT_GT(surface->elementCount, 0);
    for (int32_t e = 0; e < surface->elementCount; ++e) EXPECT_EQ(surface->elements[e]->nodeCount, 8);
    // Corner polygons of straight-sided elements: the square's area.
    double area = 0;
    for (int32_t e = 0; e < surface->elementCount; ++e) {
        const Element* element = surface->elements[e];
        for (int32_t k = 0; k < 8; ++k) {
            const double* p = element->nodes[k]->coordinates;
            const double* q = element->nodes[(k + 1) % 8]->coordinates;
            area += (p[0] * q[1] - q[0] * p[1]) / 2;
        }
    }
    EXPECT_NEAR(std::fabs(area), 16.0, 1e-9 * 16);
    capture("compatible-division-quad8.png");
}

}  // namespace

namespace {

int32_t differingPixels(const Picture& a, const Picture& b) {
    int32_t n = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

void squareOfFour() { line(0, 0, 4, 0, 4), line(4, 0, 4, 4, 4), line(4, 4, 0, 4, 4), line(0, 4, 0, 0, 4); }

uint16_t renumberingResult = 0;
void acceptRenumbering(WindowRef dialog, uint16_t number) {
    if (number != elementRenumberingCompletedDialog && number != elementRenumberingStoppedDialog) return;
    renumberingResult = number;
    pressDialogItem(dialog, renumberingAcceptItem);
}

// The element numbers shown over a meshed square whose element table was shuffled:
// after Solve > "Optimize Element No." the labels read the new numbers, pixel for pixel
// as a fresh drawing of the view with its numbers.
TEST_F(MeshDialogs, RenumberedElementsAreRelabelledInTheView) {
    openRegionToolOn(squareOfFour, 1);
    if (HasFatalFailure()) return;
    PixelPoint inside = pixelOf(2, 2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    leaveCurrentCommand(commandQuit);
    pumpFor(100);
    // The mesh's elements out of order; the element table is collected from them.
    SurfaceMesh* surface = modelTables.surfaceMeshTable[0];
    PropertySet* plate = createPropertySet(elementPlaneStress, 1);
    for (int32_t e = 0; e < surface->elementCount; ++e) surface->elements[e]->propertySet = plate;
    std::vector<Element*> table(surface->elements, surface->elements + surface->elementCount);
    ASSERT_GT(table.size(), 4u);
    std::reverse(table.begin() + table.size() / 2, table.end());
    std::swap(table[0], table[table.size() - 1]);
    std::copy(table.begin(), table.end(), surface->elements);
    auto labelledView = [] {
        int16_t tool = toolState[wordCurrentTool];
        toolState[wordCurrentTool] = toolSelectSurfaceElement;
        redrawGraphicView(-1, true, true);
        pumpFor(100);
        // The labels go on the window, not on the view's image: read before a paint.
        drawSelectionToolNumbers(false);
        toolState[wordCurrentTool] = tool;
        return windowPicture(currentViewWindow);
    };
    numbersShown = 1;
    Picture before = labelledView();
    renumberingResult = 0;
    setModalDialogObserver(acceptRenumbering);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Element No."));
    ASSERT_TRUE(pumpProgramUntil([] { return renumberingResult != 0; }, 20000));
    Picture relabelled = windowPicture(currentViewWindow);
    saveScreenshot(currentViewWindow, "renumbered-element-labels");
    EXPECT_NE(std::vector<Element*>(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount), table);
    Picture fresh = labelledView();
    numbersShown = 0;
    EXPECT_GT(fresh.countOfHue(0), 0) << "no numbers drawn";
    EXPECT_EQ(differingPixels(relabelled, fresh), 0);
    EXPECT_GT(differingPixels(before, fresh), 0) << "the numbers did not change";
}

}  // namespace

namespace {

void undividedSquare() { line(0, 0, 4, 0, 0), line(4, 0, 4, 4, 0), line(4, 4, 0, 4, 0), line(0, 4, 0, 0, 0); }

// "Apply preset element size" with a size of 0.5 divides each undivided side of a 4 x 4
// square into 8; a size below 1e-5 is refused and meshes nothing; the size controls are
// greyed while "Automatic curve division" is off. A shape chosen ends the Undo of the
// last mesh.
TEST_F(MeshDialogs, ThePresetElementSizeDividesTheUndividedCurves) {
    openRegionToolOn(undividedSquare, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    selectionState.undoAvailable = 1;
    ASSERT_TRUE(clickDialogItem(panel, 5));
    pumpFor(50);
    EXPECT_EQ(selectionState.undoAvailable, 0);
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 9)));
    EXPECT_FALSE(isCheckBoxChecked(panel, 9));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 11)));
    ASSERT_TRUE(clickDialogItem(panel, 8));   // automatic division off: the size controls grey
    pumpFor(50);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 9)));
    EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, 11)));
    ASSERT_TRUE(clickDialogItem(panel, 8));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(panel, 9));
    pumpFor(50);
    ASSERT_TRUE(isCheckBoxChecked(panel, 9));
    ASSERT_TRUE(isWindowEnabled(getDialogItem(panel, 11)));
    PixelPoint inside = pixelOf(2, 2);
    {
        setDialogItemText(panel, 11, "1e-6");
        ASSERT_TRUE(simulateClick(currentViewWindow, inside.x, inside.y));
        pumpFor(100);
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(clickDialogItem(panel, 1));
        pumpFor(300);
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{"The preset element size is too small."});
        EXPECT_EQ(modelTables.surfaceMeshCount, 0);
        for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->nodeCount, 0);
    }
    setDialogItemText(panel, 11, "0.5");
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(simulateClick(currentViewWindow, inside.x, inside.y));
    pumpFor(100);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->nodeCount, 9);
    EXPECT_NEAR(meshArea(modelTables.surfaceMeshTable[0]), 16.0, 1e-9 * 16);
    applyPresetSize = 0;
    averageElementSize = 1.0;
    capture("auto-mesh-preset-size.png");
}

}  // namespace

namespace {

// A 10 x 6 rectangle whose left side is divided at spacing 1 and right side at spacing 2,
// bottom and top undivided, drawn counter-clockwise.
void rectangleBetweenTwoSpacings() {
    line(0, 0, 10, 0, 0), line(10, 0, 10, 6, 3), line(10, 6, 0, 6, 0), line(0, 6, 0, 0, 6);
}

// The k-th of n + 1 nodes graded from the first interval to ratio times it over length L.
double gradedDistance(double L, int n, double ratio, int k) {
    double q = std::pow(ratio, 1.0 / (n - 1));
    return L * (std::pow(q, k) - 1) / (std::pow(q, n) - 1);
}

int32_t lineElementsOf(const Curve* c) {
    int32_t count = 0;
    for (const Curve* s = c; s; s = s->next) count += s->lineElementCount;
    return count;
}

// Generate with Quad 4 divides the undivided sides by the sizes the divided sides give
// at their ends: sizes 1 and 2, e = sqrt 2, N = floor(10 / sqrt 2 + 0.5) = 7, graded 1:2
// along the bottom and 2:1 along the top. 6 + 3 + 7 + 7 = 23 line elements cannot bound
// quadrilaterals: of the two new sides, 8 divisions come nearer their size than 6
// (|sqrt 2 - 1.25| against |sqrt 2 - 10/6|), and the bottom, first, takes them.
TEST_F(MeshDialogs, UndividedSidesTakeTheLocalSizesAtTheirEndsAndQuadrilateralsAnEvenBoundary) {
    openRegionToolOn(rectangleBetweenTwoSpacings, 1);
    if (HasFatalFailure()) return;
    WindowRef panel = activeMeshPanel;
    ASSERT_TRUE(clickDialogItem(panel, 3));   // Quad 4
    pumpFor(50);
    ASSERT_FALSE(isCheckBoxChecked(panel, 9));
    AnsweredMessageBoxes boxes;
    PixelPoint inside = pixelOf(5, 3);
    ASSERT_TRUE(simulateClick(currentViewWindow, inside.x, inside.y));
    pumpFor(100);
    ASSERT_TRUE(clickDialogItem(panel, 1));
    ASSERT_TRUE(pumpProgramUntil([] { return modelTables.surfaceMeshCount == 1; }, 5000));
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    Curve* bottom = modelTables.curveTable[0];
    Curve* top = modelTables.curveTable[2];
    ASSERT_EQ(bottom->nodeCount, 9);
    ASSERT_EQ(top->nodeCount, 8);
    double bottomSum = 0, topSum = 0;
    for (int k = 0; k <= 8; ++k) {
        EXPECT_NEAR(bottom->nodes[k]->coordinates[0], gradedDistance(10, 8, 2, k), 1e-12) << k;
        EXPECT_NEAR(bottom->nodes[k]->coordinates[1], 0, 1e-12);
        if (k > 0) bottomSum += bottom->nodes[k]->coordinates[0] - bottom->nodes[k - 1]->coordinates[0];
    }
    for (int k = 0; k <= 7; ++k) {
        EXPECT_NEAR(top->nodes[k]->coordinates[0], 10 - gradedDistance(10, 7, 0.5, k), 1e-12) << k;
        if (k > 0) topSum += top->nodes[k - 1]->coordinates[0] - top->nodes[k]->coordinates[0];
    }
    EXPECT_NEAR(bottomSum, 10, 1e-12);
    EXPECT_NEAR(topSum, 10, 1e-12);
    EXPECT_NEAR(bottom->weights[1] / bottom->weights[0], 2, 1e-12);
    EXPECT_NEAR(top->weights[1] / top->weights[0], 0.5, 1e-12);
    int32_t boundary = 0;
    for (int32_t c = 0; c < 4; ++c) boundary += lineElementsOf(modelTables.curveTable[c]);
    EXPECT_EQ(boundary, 24);
    const SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    for (int32_t e = 0; e < mesh->elementCount; ++e) EXPECT_EQ(mesh->elements[e]->nodeCount, 4) << e;
    EXPECT_NEAR(meshArea(mesh), 60.0, 1e-9 * 60);
    capture("auto-mesh-local-size-division.png");
}

}  // namespace
