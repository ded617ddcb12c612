// The teaching views as the user reaches them: Solve > FEM Simulation opens each
// window in the running frame; the system equations window is partitioned and
// decomposed by clicks on its buttons and shows the cells in their colours; closing
// a view gives back the tool and the teaching items.
#include <gtest/gtest.h>

#include "teaching/adaptive_process.h"

#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"
#include "tests/teaching/teaching_models.h"

#include "analysis/elements/angle_weights.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/contour_rendering.h"
#include "results/contours_animation.h"
#include "results/result_windows.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/model_tables.h"
#include "model/model_records.h"
#include "model/stage_table.h"
#include "model/analysis_kind.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/loads.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/load_window.h"
#include "mesh/renumbering_dialogs.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "teaching/element_stiffness_view.h"
#include "teaching/table_outline.h"
#include "teaching/shape_function_view.h"
#include "teaching/strain_recovery.h"
#include "platform/tool_bar_controls.h"
#include "platform/cursors.h"
#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/memory_blocks.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/printing.h"
#include "platform/settings_folder.h"
#include "platform/window_wrappers.h"
#include "platform/program_hooks.h"
#include "shell/menu_bar.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "shell/view_menu.h"
#include "shell/view_file_commands.h"
#include "shell/pointer_polling.h"
#include "graphics/views/hover_feedback.h"
#include "teaching/frontal_demonstration.h"
#include "teaching/system_equations.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include <sstream>
#include <string>

namespace {

using teaching_models::TwoTriangleModel;

class TeachingWindows : public InRunningFrame<TwoTriangleModel> {
protected:
    static bool teachingItemGreyed(int item) {
        return (getMenuEntryState(menuHandleById(menuFemSimulation), item - 1) & menuEntryGrayed) != 0;
    }
    static void chooseTeachingItem(int item) {
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFemSimulation), item - 1));
        pumpFor(300);
    }
    // A click at the centre of an item of a dialog made from a template.
    static bool clickItem(WindowRef dialog, int16_t item) {
        WindowRef control = getDialogItem(dialog, item);
        if (!control) return false;
        PixelRect r;
        getClientRect(control, &r);
        // Radio buttons and check boxes take clicks on their mark and text only.
        bool marked = getDialogItemClass(control) == itemRadioButton || getDialogItemClass(control) == itemCheckBox;
        return simulateClick(control, marked ? r.left + 7 : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A button of the shape function panel's tool bar, clicked at its middle.
    static void clickPanelButton(int16_t button) {
        PixelRect r;
        ASSERT_NE(shapeFunctions.toolBar, nullptr);
        ASSERT_TRUE(isWindowVisible(shapeFunctions.toolBar));
        ASSERT_TRUE(getToolBarButtonRect(shapeFunctions.toolBar, button, &r));
        simulateClick(shapeFunctions.toolBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Closes a teaching window as the user does, from its title bar.
    static void closeFromTitleBar(const char* title) {
        X11TopWindow window = waitForTopWindow(title, getpid(), 3000);
        ASSERT_NE(window.id, 0u);
        ASSERT_TRUE(requestWindowClose(window.id));
        pumpFor(300);
    }
    // The stiffness tables drawn again after sections were opened, kept as a screenshot.
    static void showStiffnessTables(const char* name) {
        layoutTableOutline();
        paintElementStiffnessView();
        pumpFor(200);
        saveScreenshot(elementStiffnessView, name);
    }
    // The colour of a cell in the window's own picture (the screen itself is shared with other
    // test programs, whose windows may lie over this one), waited for until it is the one wanted.
    static ColorRef colourOfCell(int column, int row, int16_t form, ColorRef wanted) {
        PixelRect cell;
        EXPECT_TRUE(computeMatrixCellRect(column, row, &cell, form));
        ColorRef colour = invalidColor;
        for (int attempt = 0; attempt < 100 && colour != wanted; ++attempt) {
            if (attempt > 0) pumpFor(50);
            DcRef dc = getWindowDc(systemEquationsView);
            colour = getPixelColor(dc, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
            releaseDc(dc);
        }
        return colour;
    }
    // A storage form chosen in the window's box from the keyboard.
    static void chooseStorageFormByKey(int key, int16_t form) {
        const int16_t storageFormBox = 740;
        activateWindowForInput(systemEquationsView);
        focusDialogItem(systemEquationsView, storageFormBox);
        pumpFor(50);
        simulateKey(key);
        for (int wait = 0; wait < 40 && systemEquations.storageForm != form; ++wait) pumpFor(50);
        ASSERT_EQ(systemEquations.storageForm, form);
        pumpFor(200);
    }
    // One plate or shell element opened from the menu with Select All: the first strain
    // block (a plate's curvature rows, a shell's membrane rows) over its DOFs at every point,
    // kept as a screenshot.
    void expectPlateTables(const std::vector<std::array<double, 2>>& at, size_t dofs, size_t points, const char* name,
                           int16_t kind = elementPlate, int16_t materialModel = 1) {
        useKind(kind);
        PropertySet* set = material(kind, 1000.0, 0.25, 0.1);   // model 1 thin (Kirchhoff), 2 thick
        set->materialModel = materialModel;
        std::vector<Node*> corners;
        for (auto& p : at) corners.push_back(node(p[0], p[1]));
        surfaceOf({elementOf(corners, set, 2)});
        chooseTeachingItem(1);
        ASSERT_NE(elementStiffnessView, nullptr);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
        pumpFor(400);
        ASSERT_NE(teachingRecord, nullptr);
        ASSERT_EQ(tableSections.size(), 8u);
        EXPECT_EQ(tableSections[5].children.size(), points);
        TableNode& curvatures = tableSections[5].children[0].children[0];
        EXPECT_EQ(curvatures.cells.size(), 3u);       // three rows
        EXPECT_EQ(curvatures.cells[0].size(), dofs);  // of the element's DOFs (a shell's translations)
        tableSections[5].expanded = tableSections[5].children[0].expanded = 1;
        showStiffnessTables(name);
        closeFromTitleBar("Element Stiffness");
        EXPECT_EQ(elementStiffnessView, nullptr);
    }
    static std::string titleOf(WindowRef window) {
        char title[64] = "";
        getWindowTitle(window, title, sizeof title);
        return title;
    }
};

TEST_F(TeachingWindows, SystemEquationsAreDecomposedByTheirButtonsAndShowTheirColours) {
    twoTriangles();
    toolState[wordCurrentTool] = toolSelectNode;
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    EXPECT_EQ(titleOf(systemEquationsView), "System Equations");
    EXPECT_TRUE(teachingItemGreyed(3));
    EXPECT_FALSE(teachingItemGreyed(1));   // the element stiffness view may join it
    EXPECT_EQ(toolState[wordCurrentCommand], -285);
    auto pixelOfCell = [&](int column, int row, ColorRef wanted) { return colourOfCell(column, row, formSquare, wanted); };

    // One step forward: the first triangle's cells stand out, red between free DOFs, salmon at node 0's.
    ASSERT_TRUE(clickItem(systemEquationsView, commandStepForward));
    pumpFor(300);
    EXPECT_EQ(systemEquations.assembledElementCount, 1);
    EXPECT_EQ(pixelOfCell(equationOf(1, 0), equationOf(1, 1), stockBrushColor(brushRed)), stockBrushColor(brushRed));
    EXPECT_EQ(pixelOfCell(equationOf(0, 0), equationOf(1, 0), stockBrushColor(brushSalmon)),
              stockBrushColor(brushSalmon));
    saveScreenshot(systemEquationsView, "system-equations-first-element");
    ASSERT_TRUE(clickItem(systemEquationsView, commandAssembleAll));
    pumpFor(300);
    EXPECT_TRUE(systemEquations.stiffnessComplete);

    char tip[64];
    ASSERT_TRUE(getDialogItemTip(systemEquationsView, commandPartition, tip, sizeof tip));
    EXPECT_STREQ(tip, "Partition matrix");
    ASSERT_TRUE(clickItem(systemEquationsView, commandPartition));
    pumpFor(200);
    ASSERT_TRUE(getDialogItemTip(systemEquationsView, commandDecompose, tip, sizeof tip));
    EXPECT_STREQ(tip, "Decompose stiffness matrix");
    ASSERT_TRUE(clickItem(systemEquationsView, commandDecompose));
    pumpFor(300);
    ASSERT_TRUE(systemEquations.decomposed);
    saveScreenshot(systemEquationsView, "system-equations-decomposed");

    // Position 0 is node 1's x (free), position 5 node 0's x (restrained): both coupled through the first triangle.
    struct Probe {
        int column, row;
        ColorRef colour;
    };
    const ColorRef blue = stockBrushColor(brushPureBlue), silver = stockBrushColor(brushSilver);
    const Probe probes[] = {{0, 0, blue}, {1, 0, blue}, {4, 3, blue}, {5, 0, silver}, {0, 5, silver}, {5, 5, silver}};
    for (const Probe& p : probes) {
        ASSERT_TRUE(systemEquations.shownFilled[(size_t)p.column * systemEquations.n + p.row]);
        EXPECT_EQ(pixelOfCell(p.column, p.row, p.colour), p.colour) << p.column << "," << p.row;
    }

    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_FALSE(teachingItemGreyed(3));
    EXPECT_EQ(solveState.dofTable[0], nullptr);
}

// The model open in its view, drawn by the window system's drawing: the elements of an
// automatic run fly across it.
class TeachingWindowsOverTheModel : public TeachingWindows {
protected:
    void SetUp() override {
        openGlOn = 0;
        TeachingWindows::SetUp();
    }
    void TearDown() override {
        TeachingWindows::TearDown();
        openGlOn = 1;
    }
    void showModel() {
        ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
        redrawGraphicView(0, true, true);
        pumpFor(100);
    }
    // File > Print by clicks, the PDF file named in the save dialog (no printer here): one
    // page holding the picture, an image of the width given.
    static void printToPdf(const char* name, int32_t imageWidth) {
        ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
        const std::string pdf = testArtifactPath(name);
        std::remove(pdf.c_str());
        {
            FileDialogTyping typing(pdf);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Print"));
            pumpProgramUntil([] { return false; }, 500);
            EXPECT_TRUE(typing.typed());
        }
        EXPECT_EQ(lastPrintedPdfPath(), pdf);
        std::ifstream in(pdf, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
        size_t pages = 0;
        for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
            pages += text.compare(at, 12, "/Type /Pages") != 0;
        EXPECT_EQ(pages, 1u);
        EXPECT_NE(text.find("/Subtype /Image"), std::string::npos);
        EXPECT_NE(text.find("/Width " + std::to_string(imageWidth) + "\n"), std::string::npos) << imageWidth;
    }
    // The speed box's entry `downs` below "Very Slow", chosen from the keyboard.
    static void chooseSpeedByKey(int downs) {
        const int16_t speedBox = 743;
        activateWindowForInput(systemEquationsView);
        focusDialogItem(systemEquationsView, speedBox);
        pumpFor(50);
        simulateKey(vkHome);
        pumpFor(80);
        for (int i = 0; i < downs; ++i) {
            simulateKey(vkDown);
            pumpFor(80);
        }
        for (int wait = 0; wait < 40 && systemEquations.animationSpeed != downs + 1; ++wait) pumpFor(50);
        ASSERT_EQ(systemEquations.animationSpeed, downs + 1);
    }
    // The window point of the centre of a triangle of the model.
    PixelPoint triangleCentre(int triangle) const {
        int32_t x = 0, y = 0;
        for (int k : triangles[triangle]) {
            int32_t w[2];
            projectPointToWindow(nodes[k]->coordinates, w);
            x += w[0], y += w[1];
        }
        return PixelPoint{x / 3, y / 3};
    }
    // "Displacements from analysis": two entries down in "Data assigned to nodes", from the keyboard.
    static void chooseSolvedNodalData() {
        activateWindowForInput(shapeFunctionView);
        focusDialogItem(shapeFunctionView, 5);
        pumpFor(50);
        simulateKey(vkHome);
        pumpFor(80);
        for (int i = 0; i < 2; ++i) {
            simulateKey(vkDown);
            pumpFor(80);
        }
        for (int wait = 0; wait < 40 && shapeFunctions.nodalDataKind != nodalSolved; ++wait) pumpFor(50);
        ASSERT_EQ(shapeFunctions.nodalDataKind, nodalSolved);
    }
};

TEST_F(TeachingWindowsOverTheModel, AutomaticRunWithValueFlightsAssemblesTheCompleteMatrix) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    pumpFor(200);
    ASSERT_NE(systemEquationsView, nullptr);
    const std::vector<double> complete = systemEquations.workMatrix;
    ASSERT_NO_FATAL_FAILURE(chooseSpeedByKey(3));   // "Fast"
    ASSERT_EQ(systemEquations.flightFrames, 5);
    ASSERT_TRUE(clickItem(systemEquationsView, commandRunAssembly));
    for (int wait = 0; wait < 100 && systemEquations.assembledElementCount < 2; ++wait) pumpFor(50);
    pumpFor(200);
    EXPECT_EQ(systemEquations.assembledElementCount, 2);
    EXPECT_TRUE(systemEquations.stiffnessComplete);
    for (size_t i = 0; i < complete.size(); ++i)
        EXPECT_NEAR(systemEquations.workMatrix[i], complete[i], 1e-10 * teaching_models::E) << i;
    saveScreenshot(systemEquationsView, "system-equations-after-flights");
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// The steps mark the model: the elements in the working system silver, the one just
// added salmon; a step back takes the last one out again, "All" marks both, and the marks
// stay through a redraw and go with the window.
TEST_F(TeachingWindowsOverTheModel, AssemblyStepsMarkTheElementsInTheModelView) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    const ColorRef silver = stockBrushColor(brushSilver), salmon = stockBrushColor(brushSalmon);
    // The colour at the centre of a triangle in the view's image.
    auto colourOf = [&](int triangle) {
        PixelPoint p = triangleCentre(triangle);
        return getPixelColor(ViewCanvas.dc, p.x, p.y);
    };
    const ColorRef background = colourOf(0);
    ASSERT_NE(background, silver);
    ASSERT_NE(background, salmon);
    const struct {
        int16_t button;
        ColorRef first, second;
    } steps[] = {{commandStepForward, salmon, background},
                 {commandStepForward, silver, salmon},
                 {commandStepBack, salmon, background},
                 {commandAssembleAll, silver, silver}};
    for (const auto& step : steps) {
        ASSERT_TRUE(clickItem(systemEquationsView, step.button));
        pumpFor(300);
        EXPECT_EQ(colourOf(0), step.first) << step.button;
        EXPECT_EQ(colourOf(1), step.second) << step.button;
    }
    redrawGraphicView(-1, false, false);
    pumpFor(100);
    EXPECT_EQ(colourOf(0), silver);
    saveScreenshot(currentViewWindow, "system-equations-assembled-marks");
    closeFromTitleBar("System Equations");
    ASSERT_EQ(systemEquationsView, nullptr);
    EXPECT_EQ(colourOf(0), background);
    EXPECT_EQ(colourOf(1), background);
}

// File > Print while the window is open: the whole picture drawn anew for the page, in
// its colours, and written to the PDF file the save dialog is given where no printer exists.
// The notice of a moved node: the stiffness view computes its element again when the
// element holds the node (its coordinate table showing the new place), not otherwise.
TEST_F(TeachingWindowsOverTheModel, ElementStiffnessFollowsAMovedNodeOfItsElement) {
    oneQuad();
    showModel();
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_NE(teachingRecord, nullptr);
    const Element* element = elementStiffness.currentElement;
    ASSERT_NE(element, nullptr);
    Node* moved = element->nodes[1];
    ASSERT_EQ(moved->coordinates[0], 2.0);
    auto shownX = [] { return std::atof(tableSections[0].children[0].children[1].cells[0][0].numberText); };
    EXPECT_DOUBLE_EQ(shownX(), 2.0);
    moved->coordinates[0] = 3;
    Node elsewhere = {};
    refreshElementTeachingViewForNode(&elsewhere);
    EXPECT_DOUBLE_EQ(shownX(), 2.0);
    refreshElementTeachingViewForNode(moved);
    EXPECT_DOUBLE_EQ(shownX(), 3.0);
    closeFromTitleBar("Element Stiffness");
}

namespace {
const Node* draggedNode = nullptr;
}

// The node tool stays at hand beside the element stiffness view: chosen from the tool bar it
// leaves the view open, and a node of the view's element dragged in the model view lands on
// the model point under the pointer (within a pixel); the view's geometry table shows
// the new place, the other corners where they were.
TEST_F(TeachingWindowsOverTheModel, ElementStiffnessFollowsANodeDraggedWithTheNodeTool) {
    oneQuad();
    showModel();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    ASSERT_TRUE(pumpUntil([] { return elementStiffnessView != nullptr; }, 3000));
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceElement);
    PixelPoint centre = pixelOfModelPoint(1, 0.5);
    clickInView(centre.x, centre.y);
    ASSERT_TRUE(pumpUntil([] { return elementStiffness.currentElement != nullptr; }, 3000));
    const Element* element = elementStiffness.currentElement;
    Node* moved = element->nodes[1];
    ASSERT_EQ(moved->coordinates[0], 2.0);
    ASSERT_EQ(moved->coordinates[1], 0.0);
    auto shown = [](int corner, int axis) {
        return std::atof(tableSections[0].children[0].children[(size_t)corner].cells[0][(size_t)axis].numberText);
    };
    EXPECT_DOUBLE_EQ(shown(1, 0), 2.0);

    clickToolBarButton(toolSelectNode);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    ASSERT_NE(elementStiffnessView, nullptr) << "the node tool keeps the view";
    ASSERT_EQ(elementStiffness.currentElement, element);

    const int16_t faceKept = defaultGridFace;
    gridPlanes.gridShown = 1;
    gridPlanes.planeShown[0] = 1;   // the XY plane at z = 0
    defaultGridFace = 0;
    const double pixel = 1.0 / std::abs(pixelOfModelPoint(1, 0).x - pixelOfModelPoint(0, 0).x);
    draggedNode = moved;
    // Inward, where the stiffness window does not lie over the view.
    dragInView({pixelOfModelPoint(2, 0), pixelOfModelPoint(1.8, 0.1), pixelOfModelPoint(1.5, 0.25)});
    ASSERT_TRUE(pumpUntil([] { return draggedNode->coordinates[0] < 1.75; }, 3000));
    pumpFor(100);
    EXPECT_NEAR(moved->coordinates[0], 1.5, pixel);
    EXPECT_NEAR(moved->coordinates[1], 0.25, pixel);
    ASSERT_NE(elementStiffnessView, nullptr);
    EXPECT_NEAR(shown(1, 0), moved->coordinates[0], 1e-4);
    EXPECT_NEAR(shown(1, 1), moved->coordinates[1], 1e-4);
    EXPECT_DOUBLE_EQ(shown(2, 0), 2.0);
    EXPECT_DOUBLE_EQ(shown(2, 1), 1.0);
    saveScreenshot(mainFrameWindow, "element-stiffness-dragged-node");
    saveScreenshot(elementStiffnessView, "element-stiffness-dragged-node-tables");
    gridPlanes.gridShown = 0;
    defaultGridFace = faceKept;
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
}

// The pointer on the view gets the view's own turn as it moves, once a move and none while it
// rests, and over the model the view takes none; the node hovered in the model loses its mark
// when the pointer goes onto the window.
namespace {
std::vector<std::string> pointerTurns;
void notePointerTurn(const char* turn) { pointerTurns.push_back(turn); }
}  // namespace

TEST_F(TeachingWindowsOverTheModel, ThePointerMovingOnElementStiffnessGivesTheViewItsTurn) {
    oneQuad();
    showModel();
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    ASSERT_TRUE(pumpUntil([] { return elementStiffnessView != nullptr; }, 3000));
    clickToolBarButton(toolSelectNode);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    if (!markObjectUnderCursor) { ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "View", "Mark Object Under Cursor")); }
    pumpFor(60);
    ASSERT_TRUE(markObjectUnderCursor);
    pointerTurns.clear();
    pointerTurnObserver = notePointerTurn;
    struct Reset {
        ~Reset() { pointerTurnObserver = nullptr; }
    } reset;

    const PixelPoint corner = pixelOfModelPoint(2, 0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, corner.x, corner.y));
    ASSERT_TRUE(pumpUntil([] { return hoveredNode != nullptr; }, 3000));
    EXPECT_TRUE(pointerTurns.empty());

    PixelRect client;
    getClientRect(elementStiffnessView, &client);
    const int32_t x = (client.left + client.right) / 2, y = (client.top + client.bottom) / 2;
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, x, y));
    ASSERT_TRUE(pumpUntil([] { return !pointerTurns.empty(); }, 3000));
    EXPECT_EQ(pointerTurns.back(), "trackElementStiffnessView");
    EXPECT_TRUE(pumpUntil([] { return hoveredNode == nullptr; }, 3000));
    EXPECT_EQ(hoverTipShown, 0);
    pumpFor(100);
    static size_t afterMoves;
    afterMoves = pointerTurns.size();
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, x + 9, y + 5));
    ASSERT_TRUE(pumpUntil([] { return pointerTurns.size() == afterMoves + 1; }, 3000));
    // The same place again: the pointer rests.
    sendMessage(elementStiffnessView, msgMouseMove, 0, (intptr_t)(((uint32_t)(y + 5) << 16) | (uint16_t)(x + 9)));
    pumpFor(60);
    EXPECT_EQ(pointerTurns.size(), afterMoves + 1);
    saveScreenshot(mainFrameWindow, "element-stiffness-pointer-turn");

    // The first move into a window only enters it.
    for (int32_t dx : {1, 0}) {
        ASSERT_TRUE(simulateMouseMove(currentViewWindow, corner.x + dx, corner.y));
        pumpFor(60);
    }
    ASSERT_TRUE(pumpUntil([] { return hoveredNode != nullptr; }, 3000));
    EXPECT_EQ(pointerTurns.size(), afterMoves + 1);
    closeFromTitleBar("Element Stiffness");
}

// Without an element the view does not open: its notice, answered.
TEST_F(TeachingWindowsOverTheModel, ElementStiffnessWithoutElementsGivesItsNotice) {
    showModel();
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    pumpFor(300);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Element property should be assigned for display of element stiffness matrix!");
    EXPECT_EQ(elementStiffnessView, nullptr);
}

// Item 6 over a model without stored adaptive cycles: the notice, with its closing blank.
TEST_F(TeachingWindowsOverTheModel, AdaptiveProcessWithoutCyclesGivesItsNotice) {
    showModel();
    static AnsweredMessageBoxes* answered = nullptr;
    AnsweredMessageBoxes boxes(answerOk);
    answered = &boxes;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return !answered->boxes().empty(); }, 3000));
    EXPECT_EQ(boxes.boxes()[0].text, "Adaptive analysis option should be applied to solution in order to use this function. ");
    EXPECT_EQ(adaptiveProcessWindow, nullptr);
    saveScreenshot(mainFrameWindow, "adaptive-process-without-cycles");
}

// In a staged model the view shows only an element with a property in the current stage:
// a pick of one that has its property in an earlier stage alone gives the notice, answered
// with its button, and the element shown before stays, tables and all.
TEST_F(TeachingWindowsOverTheModel, ElementStiffnessRefusesAnElementWithoutAPropertyInTheStage) {
    twoTriangles();
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    Element* later = modelTables.surfaceMeshTable[0]->elements[1];
    ASSERT_NE(later->stagePropertySets, nullptr);
    PropertySet* set = getPropertySetOfObject(later);
    ASSERT_NE(set, nullptr);
    // Built in the first stage, taken out of the second, the current one.
    later->stagePropertySets[0] = set;
    later->stagePropertySets[1] = nullptr;
    ASSERT_NO_FATAL_FAILURE(showModel());
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    ASSERT_TRUE(pumpUntil([] { return elementStiffnessView != nullptr; }, 3000));
    // Inside the triangle (0,0) (2,0) (2,1), then inside (0,0) (2,1) (0,1).
    PixelPoint inFirst = pixelOfModelPoint(1.5, 0.3), inLater = pixelOfModelPoint(0.5, 0.7);
    clickInView(inFirst.x, inFirst.y);
    ASSERT_TRUE(pumpUntil([] { return elementStiffness.currentElement != nullptr; }, 3000));
    const Element* shown = elementStiffness.currentElement;
    ASSERT_EQ(shown->nodeCount, 3);
    EXPECT_EQ(shown->nodes[1]->coordinates[0], 2.0);
    EXPECT_EQ(shown->nodes[1]->coordinates[1], 0.0);
    const auto* tables = teachingRecord;
    {
        MessageBoxClick ok("OK");
        clickInView(inLater.x, inLater.y);
        for (int wait = 0; wait < 100 && !ok.answered(); ++wait) pumpFor(50);
        ASSERT_TRUE(ok.answered()) << "no notice came";
        EXPECT_EQ(ok.text(), "Element property not assigned!");
    }
    pumpFor(100);
    EXPECT_EQ(elementStiffness.currentElement, shown);
    EXPECT_EQ(teachingRecord, tables);
    ASSERT_NE(elementStiffnessView, nullptr);
    saveScreenshot(mainFrameWindow, "element-stiffness-unassigned-in-stage");
    closeFromTitleBar("Element Stiffness");
}

TEST_F(TeachingWindowsOverTheModel, FilePrintPutsTheDecomposedSystemOnAPdfPage) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    ASSERT_TRUE(clickItem(systemEquationsView, commandPartition));
    pumpFor(200);
    ASSERT_TRUE(clickItem(systemEquationsView, commandDecompose));
    pumpFor(300);
    ASSERT_TRUE(systemEquations.decomposed);

    BitmapRef page = drawSystemEquationsPage();
    ASSERT_NE(page, nullptr);
    const int32_t pageWidth = getBitmapWidth(page);
    DcRef dc = createCompatibleDc(nullptr);
    BitmapRef kept = selectBitmap(dc, page);
    const ColorRef blue = stockBrushColor(brushPureBlue), silver = stockBrushColor(brushSilver);
    // Position 0 is node 1's x (free, loaded), position 5 node 0's x (restrained).
    const struct {
        int column, row;
        ColorRef colour;
    } probes[] = {{0, 0, blue}, {4, 3, blue}, {5, 0, silver}, {5, 5, silver}, {0, -1, blue}};
    for (const auto& p : probes) {
        PixelRect cell;
        ASSERT_TRUE(computeMatrixCellRect(p.column, p.row, &cell, formSquare));
        EXPECT_EQ(getPixelColor(dc, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), p.colour)
            << p.column << "," << p.row;
    }
    selectBitmap(dc, kept);
    deleteDc(dc);
    deleteGdiObject(page);

    ASSERT_NO_FATAL_FAILURE(printToPdf("system-equations-printed.pdf", pageWidth));
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// File > Print while the Element Stiffness view shows an element: its tables as laid
// out, the parts scrolled out of the window too, on the page.
TEST_F(TeachingWindowsOverTheModel, FilePrintPutsTheElementStiffnessTablesOnAPdfPage) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_NE(teachingRecord, nullptr);
    tableSections[7].expanded = 1;   // the 8 x 8 stiffness
    layoutTableOutline();
    BitmapRef page = drawElementStiffnessPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(getBitmapWidth(page), tableContentWidth);
    EXPECT_EQ(getBitmapHeight(page), tableContentHeight);
    PixelRect client;
    getClientRect(elementStiffnessView, &client);
    EXPECT_GT(tableContentWidth, client.right - client.left);   // wider than the window shows
    deleteGdiObject(page);
    ASSERT_NO_FATAL_FAILURE(printToPdf("element-stiffness-printed.pdf", tableContentWidth));
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
}

// File > Print while "Recovery & Smoothing" shows a solved model's strains: the picture
// fitted anew to a page twice the window's size, in its contour colours, onto the PDF page.
TEST_F(TeachingWindowsOverTheModel, FilePrintPutsTheRecoveryPictureOnAPdfPage) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(5);
    ASSERT_NE(recoveryView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuRecoveryComponent), 0));   // the x strain
    pumpFor(300);
    ASSERT_EQ(strainRecovery.component, recoveryStrainX);
    BitmapRef page = drawStrainRecoveryPage();
    ASSERT_NE(page, nullptr);
    PixelRect client;
    getClientRect(recoveryView, &client);
    const int32_t width = getBitmapWidth(page);
    EXPECT_EQ(width, 2 * (client.right - client.left));
    EXPECT_EQ(getBitmapHeight(page), 2 * (client.bottom - client.top));
    // The level surfaces fill the middle of the page in colours of the ramp, not white or grey.
    DcRef dc = createCompatibleDc(nullptr);
    BitmapRef kept = selectBitmap(dc, page);
    int coloured = 0;
    for (int32_t y = 0; y < getBitmapHeight(page); y += 4)
        for (int32_t x = 0; x < width; x += 4) {
            ColorRef c = getPixelColor(dc, x, y);
            int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60;
        }
    selectBitmap(dc, kept);
    deleteDc(dc);
    deleteGdiObject(page);
    EXPECT_GT(coloured, 100);
    ASSERT_NO_FATAL_FAILURE(printToPdf("recovery-printed.pdf", width));
    closeFromTitleBar("Recovery & Smoothing");
    EXPECT_EQ(recoveryView, nullptr);
}

// The supports and loads that go into the equations show on the model while the window
// is open; closing gives each display switch back its state at opening, also one the user
// turned over meanwhile.
TEST_F(TeachingWindowsOverTheModel, SupportsAndLoadsShowWhileTheSystemIsOpenAndTheirSwitchesComeBack) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    MenuRef assignment = getBoundSubmenu(menuShowAssignment);
    ASSERT_NE(assignment, nullptr);
    auto checked = [&](int16_t position) { return (getMenuEntryState(assignment, position - 1) & menuEntryChecked) != 0; };
    auto choose = [&](const char* item) {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", assignment, item));
        pumpFor(200);
    };
    const int16_t boundaryItem = 2, loadItem = 3;
    ASSERT_FALSE(checked(boundaryItem));
    ASSERT_FALSE(checked(loadItem));
    // Pink pixels around a node in the view's image: node 0 is held, node 1 only loaded.
    const ColorRef pink = stockPenColor(penPink1);
    auto pinkAround = [&](int node) {
        int32_t w[2];
        projectPointToWindow(nodes[node]->coordinates, w);
        int32_t n = 0;
        for (int32_t dy = -25; dy <= 25; ++dy)
            for (int32_t dx = -25; dx <= 25; ++dx) n += getPixelColor(ViewCanvas.dc, w[0] + dx, w[1] + dy) == pink;
        return n;
    };
    ASSERT_EQ(pinkAround(0), 0);
    ASSERT_EQ(pinkAround(1), 0);
    choose("Structural Boundary");
    ASSERT_TRUE(checked(boundaryItem));
    EXPECT_GT(pinkAround(0), 0);
    EXPECT_EQ(pinkAround(1), 0);

    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    EXPECT_TRUE(checked(boundaryItem));
    EXPECT_TRUE(checked(loadItem));
    EXPECT_GT(pinkAround(0), 0);
    EXPECT_GT(pinkAround(1), 0);   // the arrow of its force
    saveScreenshot(currentViewWindow, "system-equations-supports-and-loads");
    // Turned off by the user while the window is open.
    choose("Structural Boundary");
    ASSERT_FALSE(checked(boundaryItem));
    EXPECT_EQ(pinkAround(0), 0);

    closeFromTitleBar("System Equations");
    ASSERT_EQ(systemEquationsView, nullptr);
    EXPECT_TRUE(checked(boundaryItem));
    EXPECT_FALSE(checked(loadItem));
    EXPECT_EQ(viewSwitches[viewSwitchBoundaryConditions], 1);
    EXPECT_EQ(viewSwitches[viewSwitchLoads], 0);
    EXPECT_GT(pinkAround(0), 0);
    EXPECT_EQ(pinkAround(1), 0);
    saveScreenshot(currentViewWindow, "system-equations-closed-switches-back");
}

namespace {
LoadSet* clickedLoadSet = nullptr;
}

// While the system equations window is open a click on a load arrow is the window's own
// element pick: the arrow's set is not picked even with load picking on; once the window is
// closed the same click picks it.
TEST_F(TeachingWindowsOverTheModel, TheOpenSystemEquationsWindowKeepsLoadArrowsFromBeingPicked) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    toolState[wordCurrentTool] = toolSelectNode;
    // Load picking on, as "Don't Select Loads" unchecked in the load window leaves it.
    dontSelectLoads = 0;
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    // A point on the arrow of node 1's force, left of the node along its shaft.
    int32_t w[2];
    projectPointToWindow(nodes[1]->coordinates, w);
    PixelPoint onArrow{-1, -1};
    LoadSet* force = nullptr;
    for (int32_t dx = 8; dx <= 30 && !force; ++dx)
        if ((force = pickLoadSetAtPoint(PixelPoint{w[0] - dx, w[1]}))) onArrow = PixelPoint{w[0] - dx, w[1]};
    ASSERT_NE(force, nullptr) << "the window shows the loads";
    ASSERT_EQ(force->objects[0], nodes[1]);
    clickedLoadSet = force;
    EXPECT_FALSE(pickLoadSetAtClick(false, onArrow));
    clickInView(onArrow.x, onArrow.y);
    pumpFor(300);
    EXPECT_EQ(force->picked, 0);
    saveScreenshot(currentViewWindow, "system-equations-load-arrow-not-picked");
    closeFromTitleBar("System Equations");
    ASSERT_EQ(systemEquationsView, nullptr);

    // Closed: with the loads shown again, the same click picks the arrow's set.
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Show Assignment", getBoundSubmenu(menuShowAssignment),
                                          "Load Condition"));
    pumpFor(200);
    ASSERT_EQ(viewSwitches[viewSwitchLoads], 1);
    redrawGraphicView(0, true, true);
    pumpFor(100);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectNode);
    clickInView(onArrow.x, onArrow.y);
    ASSERT_TRUE(pumpUntil([] { return clickedLoadSet->picked != 0; }, 3000));
    EXPECT_EQ(attributeSetTables.currentLoadSet, force);
    saveScreenshot(currentViewWindow, "system-equations-closed-load-arrow-picked");
}

namespace {
const Element* wantedMember = nullptr;
}

// The member picked for Element Stiffness shows the point force on its chain in the load
// pen over the model view when the force stands inside it; a force at the junction of the
// chain's two members belongs to neither.
TEST_F(TeachingWindowsOverTheModel, ElementStiffnessShowsThePointForceInsideItsMember) {
    useKind(elementFrame2d);
    PropertySet* set = material(elementFrame2d, 2.0e5, 0.3);
    set->parameters.sectionArea[0] = 0.01;
    set->parameters.inertiaZ[0] = 3.0e-5;
    Curve* chain = edge({node(0, 0), node(1, 0), node(2, 0)});
    for (int e = 0; e < 2; ++e) chain->lineElements[e]->propertySet = set;
    LoadSet* force = appendLoadSet();
    force->loadKind = loadPointForce;
    force->direction = loadDirectionY;
    force->values[0] = -1.0;
    force->locationMode = 1;
    force->objectKind = loadObjectCurves;
    force->dynamicState = loadStatic;
    appendLoadSetObject(force, chain);
    ASSERT_NO_FATAL_FAILURE(showModel());
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    ASSERT_TRUE(pumpUntil([] { return elementStiffnessView != nullptr; }, 3000));
    clickToolBarButton(toolSelectLineElement);
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectLineElement);
    const ColorRef pink = stockPenColor(penPink1);
    // Pink pixels on the window within 30 pixels above a model point, where the arrow stands.
    auto pinkAbove = [&](double x) {
        PixelPoint at = pixelOfModelPoint(x, 0);
        DcRef dc = getWindowDc(currentViewWindow);
        int32_t n = 0;
        for (int32_t dy = -30; dy <= -3; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx) n += getPixelColor(dc, at.x + dx, at.y + dy) == pink;
        releaseDc(dc);
        return n;
    };
    struct Case {
        double ratio;      // of the force along the chain
        double clickedAt;  // the member clicked, at its middle
        bool shown;
    } cases[] = {{0.25, 0.5, true}, {0.25, 1.5, false}, {0.5, 0.5, false}, {0.5, 1.5, false}, {0.75, 1.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.clickedAt);
        force->values[1] = c.ratio;
        redrawGraphicView(0, true, true);
        pumpFor(100);
        ASSERT_EQ(pinkAbove(2.0 * c.ratio), 0) << "the view draws no loads of its own";
        wantedMember = chain->lineElements[c.clickedAt < 1 ? 0 : 1];
        PixelPoint middle = pixelOfModelPoint(c.clickedAt, 0);
        clickInView(middle.x, middle.y);
        ASSERT_TRUE(pumpUntil([] { return elementStiffness.currentElement == wantedMember; }, 3000));
        pumpFor(100);
        EXPECT_EQ(pinkAbove(2.0 * c.ratio) > 0, c.shown);
        if (c.shown) saveScreenshot(currentViewWindow, c.ratio < 0.5 ? "element-stiffness-member-force-first"
                                                                     : "element-stiffness-member-force-second");
        // The next case picks its member afresh.
        clickInView(4, 4);
        pumpFor(100);
        elementStiffness.currentElement = nullptr;
    }
    closeFromTitleBar("Element Stiffness");
}

TEST_F(TeachingWindows, ElementStiffnessShowsTheTablesOfTheSelectedElement) {
    oneQuad();
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    EXPECT_EQ(titleOf(elementStiffnessView), "Element Stiffness");
    EXPECT_EQ(toolState[wordCurrentCommand], -287);
    EXPECT_EQ(elementStiffness.selectionState, 0);   // the start clears the selection
    EXPECT_FALSE(teachingItemGreyed(2));              // the system equations may join it
    EXPECT_TRUE(teachingItemGreyed(5));

    // Edit > Select All with the element pick tool selects the one element: its tables are built.
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    pumpFor(400);
    ASSERT_NE(elementStiffness.currentElement, nullptr);
    ASSERT_NE(teachingRecord, nullptr);
    ASSERT_EQ(tableSections.size(), 8u);
    EXPECT_EQ(tableSections[2].children.size(), 4u);
    tableSections[1].expanded = tableSections[7].expanded = 1;
    showStiffnessTables("element-stiffness-tables");

    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
    EXPECT_EQ(teachingRecord, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_FALSE(teachingItemGreyed(5));
}

TEST_F(TeachingWindows, ElementStiffnessOfAFrameMemberShowsItsTransformationAndNodalForces) {
    useKind(elementFrame2d);
    PropertySet* set = material(elementFrame2d, 2.0e5, 0.3);
    set->parameters.sectionArea[0] = 0.01;
    set->parameters.inertiaZ[0] = 3.0e-5;
    Curve* member = edge({node(0, 0), node(3, 4)});
    member->lineElements[0]->propertySet = set;
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_EQ(elementStiffness.currentElement, member->lineElements[0]);
    ASSERT_EQ(tableSections.size(), 5u);
    EXPECT_STREQ(tableSections[2].title, "Coordinate transformation");
    EXPECT_STREQ(tableSections[4].title, "Equivalent nodal forces");
    // A click on the toggle of a section opens it, as the user reads the transformation.
    layoutTableOutline();
    TableNode& transformation = tableSections[2];
    ASSERT_FALSE(transformation.expanded);
    ASSERT_TRUE(simulateClick(elementStiffnessView, transformation.x + 4, transformation.y + 6));
    pumpFor(300);
    EXPECT_TRUE(transformation.expanded);
    tableSections[3].expanded = tableSections[3].children[0].expanded = 1;
    showStiffnessTables("element-stiffness-frame-member");
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
    EXPECT_EQ(teachingRecord, nullptr);
}

// A click on the local stiffness of a plane frame member turns its table to symbols: the
// beam terms stand at their cells as formula pictures, beside the numbers they stand for.
TEST_F(TeachingWindows, ElementStiffnessOfAFrameMemberShowsItsBeamTermsAsFormulas) {
    useKind(elementFrame2d);
    const double E = 2.0e5, A = 0.01, I = 3.0e-5, L = 5.0;
    PropertySet* set = material(elementFrame2d, E, 0.3);
    set->parameters.sectionArea[0] = A;
    set->parameters.inertiaZ[0] = I;
    Curve* member = edge({node(0, 0), node(3, 4)});
    member->lineElements[0]->propertySet = set;
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_EQ(tableSections.size(), 5u);
    TableNode& stiffness = tableSections[3];
    layoutTableOutline();
    for (TableNode* node : {&stiffness, &stiffness.children[0]}) {
        ASSERT_TRUE(simulateClick(elementStiffnessView, node->x + 4 - elementStiffness.scrollX,
                                  node->y + 6 - elementStiffness.scrollY));
        for (int wait = 0; wait < 40 && !node->expanded; ++wait) pumpFor(50);
        ASSERT_TRUE(node->expanded);
    }
    TableNode& local = stiffness.children[0].children[0];
    ASSERT_EQ(local.cells.size(), 6u);
    const TableCell& first = local.cells[0][0];
    ASSERT_TRUE(simulateClick(elementStiffnessView, first.x + 20 - elementStiffness.scrollX,
                              first.y + 5 - elementStiffness.scrollY));
    for (int wait = 0; wait < 40 && !local.cells[0][0].symbolMode; ++wait) pumpFor(50);
    ASSERT_TRUE(local.cells[2][5].symbolMode);
    const struct {
        int row, column;
        const char* formula;
        double value;
    } cases[] = {
        {0, 0, "EA/L", E * A / L},
        {0, 3, "\u2212EA/L", -E * A / L},
        {1, 1, "12EI/L\u00b3", 12 * E * I / (L * L * L)},
        {1, 2, "6EI/L\u00b2", 6 * E * I / (L * L)},
        {2, 2, "4EI/L", 4 * E * I / L},
        {2, 5, "2EI/L", 2 * E * I / L},
        {4, 5, "\u22126EI/L\u00b2", -6 * E * I / (L * L)},
        {5, 2, "2EI/L", 2 * E * I / L},   // below the diagonal: the mirror's
        {0, 1, "0", 0.0},
    };
    pumpFor(200);
    DcRef dc = getWindowDc(elementStiffnessView);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const TableCell& cell = local.cells[c.row][c.column];
        ASSERT_TRUE(isFormulaPictureLoaded(cell.picture));
        EXPECT_STREQ(formulaPictureText(cell.picture), c.formula);
        EXPECT_NEAR(std::atof(cell.numberText), c.value, 1e-4 * E * A / L);
        PixelRect client;
        getClientRect(elementStiffnessView, &client);
        if (cell.x + cell.width - elementStiffness.scrollX > client.right) continue;   // scrolled out of the window
        int dark = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y)
            for (int x = cell.x; x < cell.x + cell.width; ++x) {
                ColorRef colour = getPixelColor(dc, x - elementStiffness.scrollX, y - elementStiffness.scrollY);
                dark += (colour & 0xff) < 96 && (colour >> 8 & 0xff) < 96 && (colour >> 16 & 0xff) < 96;
            }
        EXPECT_GT(dark, 0);
    }
    releaseDc(dc);
    saveScreenshot(elementStiffnessView, "element-stiffness-frame-formulas");
    // Resting on a cell shows its other face beside the pointer: the number of a symbol, and
    // once the table is back to numbers, the formula of a number.
    const TableCell& term = local.cells[1][1];
    const int px = term.x + 20 - elementStiffness.scrollX, py = term.y + 5 - elementStiffness.scrollY;
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, px, py));
    for (int wait = 0; wait < 40 && elementStiffness.popupCell != &term; ++wait) pumpFor(50);
    ASSERT_EQ(elementStiffness.popupCell, &term);
    EXPECT_STREQ(elementStiffness.popupText, term.numberText);
    EXPECT_EQ(elementStiffness.popupRect.left, std::min<int32_t>(px + 10, term.x - elementStiffness.scrollX) - 1);
    ASSERT_TRUE(simulateClick(elementStiffnessView, px, py));   // back to numbers
    for (int wait = 0; wait < 40 && local.cells[1][1].symbolMode; ++wait) pumpFor(50);
    ASSERT_FALSE(local.cells[1][1].symbolMode);
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, px + 2, py + 1));
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, 2, 2));
    for (int wait = 0; wait < 40 && elementStiffness.popupCell == &term; ++wait) pumpFor(50);
    EXPECT_EQ(elementStiffness.popupRect.left, -1000);   // off the cells: no pop-up
    // The rows are lower with numbers: the cell is found where it now stands.
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, term.x + 20 - elementStiffness.scrollX,
                                  term.y + 5 - elementStiffness.scrollY));
    for (int wait = 0; wait < 40 && elementStiffness.popupCell != &term; ++wait) pumpFor(50);
    EXPECT_STREQ(elementStiffness.popupText, "12EI/L\u00b3");
    {
        // A light blue box below right of the pointer.
        const PixelRect& box = elementStiffness.popupRect;
        DcRef dc = getWindowDc(elementStiffnessView);
        ColorRef inside = getPixelColor(dc, box.right - 3, box.bottom - 3);
        releaseDc(dc);
        EXPECT_EQ(inside, rgbColor(223, 223, 255)) << std::hex << inside;
    }
    saveScreenshot(elementStiffnessView, "element-stiffness-cell-popup");
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
}

TEST_F(TeachingWindows, ElementStiffnessOfAThickPlateShowsItsPointTables) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 1000.0, 0.25, 0.1);
    set->materialModel = 2;   // thick plate
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_NE(teachingRecord, nullptr);
    ASSERT_EQ(tableSections.size(), 8u);
    EXPECT_EQ(tableSections[5].children.size(), 4u);   // a strain-displacement matrix per point
    EXPECT_GT(teachingRecord->stiffnessMatrix[0], 0.0);
    tableSections[1].expanded = tableSections[1].children[2].expanded = 1;
    showStiffnessTables("element-stiffness-thick-plate");
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
}

TEST_F(TeachingWindows, ElementStiffnessOfAHeatElementShowsItsConductivityAndGradients) {
    analysisSettings.structuralKind = kindNone;
    analysisSettings.fieldKind = elementPlaneHeat;
    resolveAnalysisKind();
    PropertySet* set = material(elementPlaneHeat, 0.0, 0.0);
    set->parameters.conductivityX[0] = 2.5;
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    ASSERT_NE(teachingRecord, nullptr);
    ASSERT_EQ(tableSections.size(), 8u);
    EXPECT_STREQ(tableSections[1].children[0].title, "Conductivity");
    EXPECT_STREQ(tableSections[5].title, "Gradient matrix");
    // The diagonal of a 2 x 1 rectangle's conduction matrix: k (b/3a + a/3b) = 2.5 (1/6 + 2/3)
    // (to the seven digits of the stored Gauss points).
    EXPECT_NEAR(teachingRecord->stiffnessMatrix[0], 2.5 * (1.0 / 6 + 2.0 / 3), 1e-6);
    tableSections[1].expanded = tableSections[5].expanded = tableSections[5].children[0].expanded = 1;
    showStiffnessTables("element-stiffness-heat-element");
    closeFromTitleBar("Element Stiffness");
    EXPECT_EQ(elementStiffnessView, nullptr);
    EXPECT_EQ(teachingRecord, nullptr);
}

TEST_F(TeachingWindows, SystemEquationsTextScrollsWithItsScrollBars) {
    // A strip of eleven 4-node elements: 48 equations, whose numbers run past the window.
    PropertySet* set = material(elementPlaneStress, teaching_models::E, teaching_models::nu, teaching_models::thickness);
    const int strip = 11;
    for (int i = 0; i <= strip; ++i) nodes.push_back(node(i, 0)), nodes.push_back(node(i, 1));
    std::vector<Element*> elements;
    for (int i = 0; i < strip; ++i)
        elements.push_back(elementOf({nodes[2 * i], nodes[2 * i + 2], nodes[2 * i + 3], nodes[2 * i + 1]}, set, 2));
    surfaceOf(elements);
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    ASSERT_EQ(systemEquations.n, 48);
    const int16_t verticalBar = 750, horizontalBar = 751;
    WindowRef down = getDialogItem(systemEquationsView, verticalBar);
    WindowRef across = getDialogItem(systemEquationsView, horizontalBar);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(across, nullptr);
    // The small squares of the picture fit: no bars.
    EXPECT_FALSE(isWindowVisible(down));
    EXPECT_FALSE(isWindowVisible(across));

    ASSERT_TRUE(clickItem(systemEquationsView, commandToggleText));
    pumpFor(300);
    ASSERT_FALSE(systemEquations.pictureMode);
    ASSERT_TRUE(isWindowVisible(down));
    ASSERT_TRUE(isWindowVisible(across));
    PixelRect client, lastForce;
    getClientRect(systemEquationsView, &client);
    ASSERT_TRUE(computeMatrixCellRect(47, -1, &lastForce, formSquare));
    EXPECT_GT(lastForce.right, client.right);   // out of sight before scrolling
    EXPECT_GT(lastForce.bottom, client.bottom);

    // Clicks in each bar's trough near its far end, then on its arrow there, until the
    // picture moves no more, bring the last force cell into sight.
    auto clickUntilStill = [](WindowRef bar, int32_t x, int32_t y, const int32_t* offset) {
        int32_t last = -1;
        for (int click = 0; click < 150 && *offset != last; ++click) {
            last = *offset;
            ASSERT_TRUE(simulateClick(bar, x, y));
            for (int wait = 0; wait < 10 && *offset == last; ++wait) pumpFor(20);
        }
    };
    auto scrollToEnd = [&](WindowRef bar, const int32_t* offset) {
        PixelRect r;
        getClientRect(bar, &r);
        bool vertical = r.bottom - r.top > r.right - r.left;
        for (int32_t fromEnd : {24, 4})
            ASSERT_NO_FATAL_FAILURE(clickUntilStill(bar, vertical ? r.right / 2 : r.right - fromEnd,
                                                    vertical ? r.bottom - fromEnd : r.bottom / 2, offset));
        EXPECT_GT(*offset, 0);
        EXPECT_EQ(*offset, getTrackbarPosition(bar));
    };
    // One click on the right arrow moves the picture by the line step across, 12 pixels: a
    // row of pixels through the matrix reads after the click as it read 12 pixels further
    // right before it.
    {
        PixelRect r;
        getClientRect(across, &r);
        const int32_t width = r.right - r.left;
        int32_t y = 0;
        auto row = [&] {
            std::vector<ColorRef> pixels;
            DcRef dc = getWindowDc(systemEquationsView);
            for (int32_t x = 0; x < width; ++x) pixels.push_back(getPixelColor(dc, x, y));
            releaseDc(dc);
            return pixels;
        };
        // The first row below the matrix's top with more than ten dark pixels: text runs there.
        std::vector<ColorRef> before;
        auto dark = [](ColorRef c) { return (c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255) < 384; };
        for (y = systemEquations.matrixPanel.top + 2; y < client.bottom - 40; ++y) {
            before = row();
            if (std::count_if(before.begin(), before.end(), dark) > 10) break;
        }
        ASSERT_LT(y, client.bottom - 40);
        ASSERT_TRUE(simulateClick(across, r.right - 4, r.bottom / 2));
        ASSERT_TRUE(pumpUntil([] { return systemEquations.pictureScroll.x != 0; }, 3000));
        pumpFor(50);
        EXPECT_EQ(systemEquations.pictureScroll.x, 12);
        EXPECT_EQ(getTrackbarPosition(across), 12);
        const std::vector<ColorRef> after = row();
        int32_t moved = 0;
        for (int32_t x = 0; x + 12 < width; ++x) moved += after[x] == before[x + 12];
        EXPECT_EQ(moved, width - 12);
        // A notch of the wheel over the bar moves it three lines (the toolkit's lines per
        // notch), and the picture with it.
        turnWheelInWindow(across, r.right / 2, r.bottom / 2, -120);
        ASSERT_TRUE(pumpUntil([] { return systemEquations.pictureScroll.x != 12; }, 3000));
        pumpFor(50);
        EXPECT_EQ(systemEquations.pictureScroll.x, 12 + 3 * 12);
        EXPECT_EQ(getTrackbarPosition(across), 12 + 3 * 12);
        const std::vector<ColorRef> wheeled = row();
        moved = 0;
        for (int32_t x = 0; x + 36 < width; ++x) moved += wheeled[x] == after[x + 36];
        EXPECT_EQ(moved, width - 36);
        saveScreenshot(systemEquationsView, "system-equations-text-wheeled");
    }
    scrollToEnd(across, &systemEquations.pictureScroll.x);
    scrollToEnd(down, &systemEquations.pictureScroll.y);
    PixelRect shown;
    ASSERT_TRUE(computeMatrixCellRect(47, -1, &shown, formSquare));
    EXPECT_EQ(shown.left, lastForce.left - systemEquations.pictureScroll.x);
    PixelRect barRect;
    getClientRect(down, &barRect);
    EXPECT_LE(shown.right, client.right - (barRect.right - barRect.left));
    getClientRect(across, &barRect);
    EXPECT_LE(shown.bottom, client.bottom - (barRect.bottom - barRect.top));
    // The frame of the force column (its last column right - 1) is drawn where the scrolled picture puts it.
    int32_t frameX = systemEquations.forcePanel.right - 1 - systemEquations.pictureScroll.x;
    int32_t frameY = (shown.top + shown.bottom) / 2;
    DcRef dc = getWindowDc(systemEquationsView);
    EXPECT_EQ(getPixelColor(dc, frameX, frameY), stockBrushColor(brushBlack));
    releaseDc(dc);
    saveScreenshot(systemEquationsView, "system-equations-text-scrolled");

    // Back to the picture: everything fits again and the offset returns to the origin.
    ASSERT_TRUE(clickItem(systemEquationsView, commandToggleText));
    pumpFor(300);
    EXPECT_FALSE(isWindowVisible(down));
    EXPECT_EQ(systemEquations.pictureScroll.x, 0);
    EXPECT_EQ(systemEquations.pictureScroll.y, 0);
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

TEST_F(TeachingWindows, SystemEquationsWindowEndsWithinTheModelViewInEveryStorageForm) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    PixelRect view, window;
    getWindowRect(programMainView(), &view);
    getWindowRect(systemEquationsView, &window);
    EXPECT_LE(window.right, view.right);
    // "Frontal Solver", the last entry of the storage form box, and "Symmetric + Skyline" above
    // it, chosen from the keyboard: the window is fitted to the wider forms and still ends within the view.
    ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkEnd, formFrontal));
    ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkUp, formSymmetricSkyline));
    getWindowRect(systemEquationsView, &window);
    EXPECT_LE(window.right, view.right);
    EXPECT_GE(window.right - window.left, 510);
    saveScreenshot(systemEquationsView, "system-equations-symmetric-skyline");
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// The frontal form from its box: a step puts the first triangle into the front (red between
// free DOFs, salmon with a restrained one) and marks in the model view the node it brings in
// last (red); "All" runs the elimination to its end (every node blue) and "Sub" solves over
// the stored rows as the square form's Gauss elimination does.
TEST_F(TeachingWindowsOverTheModel, FrontalFormStepsThroughTheEliminationByItsButtons) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    runSystemEquationsCommand(commandPartition);
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandBackSubstitute);
    std::vector<double> gauss = systemEquations.workForce;
    ASSERT_TRUE(systemEquations.solved);

    ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkEnd, formFrontal));
    EXPECT_TRUE(systemEquations.stiffnessComplete);
    EXPECT_FALSE(systemEquations.solved);
    const ColorRef red = stockBrushColor(brushRed), salmon = stockBrushColor(brushSalmon);
    const ColorRef black = stockBrushColor(brushBlack), silver = stockBrushColor(brushSilver);
    const ColorRef blue = stockBrushColor(brushPureBlue);
    ASSERT_TRUE(clickItem(systemEquationsView, commandStepForward));
    for (int wait = 0; wait < 40 && frontal.currentStep != 0; ++wait) pumpFor(50);
    ASSERT_EQ(frontal.currentStep, 0);
    // Slots 0 to 5 hold nodes 0, 1 and 2 of the first triangle; node 0 is held.
    EXPECT_EQ(colourOfCell(3, 2, formFrontal, red), red);
    EXPECT_EQ(colourOfCell(2, 0, formFrontal, salmon), salmon);
    saveScreenshot(systemEquationsView, "system-equations-frontal-first-element");
    // The dot's centre, and its ring (up and right of the node, away from the elements).
    auto nodeColour = [&](int node, int offset = 0) {
        int32_t p[2];
        projectPointToWindow(nodes[node]->coordinates, p);
        return getPixelColor(ViewCanvas.dc, p[0] + offset, p[1] - offset);
    };
    const ColorRef palePink = stockBrushColor(brushPalePink), lightBlue = stockBrushColor(brushLightBlue);
    EXPECT_EQ(nodeColour(1), red);   // node 1 is in the first triangle only
    EXPECT_EQ(nodeColour(1, 3), palePink);
    EXPECT_NE(nodeColour(2, 3), palePink);   // node 2 waits for the second triangle

    ASSERT_TRUE(clickItem(systemEquationsView, commandStepForward));
    for (int wait = 0; wait < 40 && frontal.currentStep != 21; ++wait) pumpFor(50);
    EXPECT_EQ(frontal.currentStep, 21);   // node 1's x taken out of the front
    // Eliminated and stored: the row slides to the bottom of the stored block, blue as taken out.
    ASSERT_TRUE(clickItem(systemEquationsView, commandStepForward));
    for (int wait = 0; wait < 40 && frontal.currentStep != 23; ++wait) pumpFor(50);
    EXPECT_EQ(frontal.currentStep, 23);
    const int n = systemEquations.n, b = frontal.frontRowCount - frontal.maxFront;
    EXPECT_EQ(frontal.storeColumn, n - 2);
    EXPECT_EQ(colourOfCell(b + 3, n - 1, formFrontal, blue), blue);
    // Nothing of the sliding row stays behind between the front and the stored block.
    for (int r = frontal.maxFront; r < b; ++r)
        for (int c = 0; c < n; ++c) EXPECT_FALSE(frontal.filled[(size_t)r * n + c]) << "work cell " << r << "," << c;
    ASSERT_TRUE(clickItem(systemEquationsView, commandAssembleAll));
    for (int wait = 0; wait < 40 && !systemEquations.stiffnessComplete; ++wait) pumpFor(50);
    ASSERT_TRUE(systemEquations.stiffnessComplete);
    // The first stored row (node 1's x, slot 2) at the bottom of the stored block.
    EXPECT_EQ(colourOfCell(b + 3, n - 1, formFrontal, black), black);
    EXPECT_EQ(colourOfCell(b + 0, n - 1, formFrontal, silver), silver);
    for (int node = 0; node < 4; ++node) EXPECT_EQ(nodeColour(node), blue) << "node " << node;
    EXPECT_EQ(nodeColour(1, 3), lightBlue);
    saveScreenshot(programMainView(), "system-equations-frontal-model-view");
    ASSERT_TRUE(clickItem(systemEquationsView, commandBackSubstitute));
    for (int wait = 0; wait < 40 && !systemEquations.solved; ++wait) pumpFor(50);
    ASSERT_TRUE(systemEquations.solved);
    for (int q = 0; q < n; ++q) EXPECT_NEAR(systemEquations.workForce[q], gauss[q], 1e-12) << q;
    EXPECT_EQ(colourOfCell(equationOf(1, 0), -1, formFrontal, blue), blue);
    saveScreenshot(systemEquationsView, "system-equations-frontal-solved");
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// Manual assembly by drags: a press on an element or a load in the model view, moves with
// the button held and a release over the system equations window, sent through the
// frame's own window so that the view keeps the pointer while it leaves it.
// A view pixel that lies over the middle of the window's picture.
PixelPoint overTheWindow() {
    PixelRect view, window;
    getClientRectOnScreen(currentViewWindow, &view);
    getClientRectOnScreen(systemEquationsView, &window);
    return PixelPoint{(window.left + window.right) / 2 - view.left, (window.top + window.bottom) / 2 - view.top};
}

void dragFromViewTo(PixelPoint from, PixelPoint to) {
    ASSERT_TRUE(simulateMousePress(currentViewWindow, from.x, from.y));
    for (int step = 1; step <= 4; ++step)
        simulateMouseMove(currentViewWindow, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                          simulatedLeft);
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, to.x, to.y));
    pumpFor(100);
    ASSERT_TRUE(pumpUntil([] { return !isEquationDragActive(); }, 5000));
    pumpFor(50);
}

// Manual assembly in the frontal form by drags: "Man" empties the front, and each
// triangle dragged from the model view into the window enters it (the second triangle first here); the node
// that only it holds is eliminated at once and stored, blue as taken out. The readouts
// follow the front; "Sub" then solves as the square form's Gauss elimination does.
TEST_F(TeachingWindowsOverTheModel, ManualAssemblyInTheFrontalFormTakesTheTrianglesDraggedIntoTheWindow) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    runSystemEquationsCommand(commandPartition);
    runSystemEquationsCommand(commandDecompose);
    runSystemEquationsCommand(commandBackSubstitute);
    const std::vector<double> gauss = systemEquations.workForce;
    ASSERT_TRUE(systemEquations.solved);
    ASSERT_NO_FATAL_FAILURE(chooseSpeedByKey(4));   // "Very Fast": no flights to wait for
    ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkEnd, formFrontal));
    auto readouts = [] {
        SystemEquationsReadout r[2];
        EXPECT_EQ(systemEquationsReadouts(r), 2);
        EXPECT_STREQ(r[0].label, "Front L.= ");
        EXPECT_STREQ(r[1].label, "Max. Front L.= ");
        return std::array<int64_t, 2>{r[0].value, r[1].value};
    };
    EXPECT_EQ(readouts(), (std::array<int64_t, 2>{1, 6}));

    ASSERT_TRUE(clickItem(systemEquationsView, commandManualAssembly));
    for (int wait = 0; wait < 40 && !systemEquations.stepAssembly; ++wait) pumpFor(50);
    ASSERT_TRUE(systemEquations.stepAssembly);
    EXPECT_EQ(frontal.frontLength, -1);
    const ColorRef blue = stockBrushColor(brushPureBlue), salmon = stockBrushColor(brushSalmon);
    const ColorRef silver = stockBrushColor(brushSilver);
    const ColorRef background = getPixelColor(ViewCanvas.dc, triangleCentre(0).x, triangleCentre(0).y);
    const int n = systemEquations.n;

    PixelPoint second = triangleCentre(1);
    ASSERT_NO_FATAL_FAILURE(dragFromViewTo(second, overTheWindow()));
    for (int wait = 0; wait < 60 && !frontal.elementAssembled[1]; ++wait) pumpFor(50);
    ASSERT_TRUE(frontal.elementAssembled[1]);
    pumpFor(200);
    // Nodes 0, 2 and 3 took slots 0 to 5; node 3 (the second triangle's only) is stored.
    EXPECT_EQ(frontal.storedEquation[n - 2], equationOf(3, 1));
    EXPECT_EQ(readouts(), (std::array<int64_t, 2>{4, 6}));
    const int b = frontal.frontRowCount - frontal.maxFront;
    EXPECT_EQ(colourOfCell(b + 2, n - 2, formFrontal, blue), blue);   // node 3's y with node 2's x
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, second.x, second.y), salmon);
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, triangleCentre(0).x, triangleCentre(0).y), background);
    // The readouts are written in the strip above the picture: dark text on white.
    DcRef dc = getWindowDc(systemEquationsView);
    int dark = 0;
    for (int y = 21; y < 49; ++y)
        for (int x = 70; x < 90; ++x) {
            ColorRef c = getPixelColor(dc, x, y);
            dark += (c & 0xff) < 100 && (c >> 8 & 0xff) < 100 && (c >> 16 & 0xff) < 100;
        }
    releaseDc(dc);
    EXPECT_GT(dark, 0);
    saveScreenshot(systemEquationsView, "system-equations-frontal-manual-first-pick");

    PixelPoint first = triangleCentre(0);
    ASSERT_NO_FATAL_FAILURE(dragFromViewTo(first, overTheWindow()));
    for (int wait = 0; wait < 60 && !systemEquations.stiffnessComplete; ++wait) pumpFor(50);
    ASSERT_TRUE(systemEquations.stiffnessComplete);
    pumpFor(200);
    EXPECT_EQ(frontal.storeColumn, -1);
    EXPECT_EQ(readouts(), (std::array<int64_t, 2>{1, 6}));   // the front's length stops at its first slot
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, first.x, first.y), salmon);
    EXPECT_EQ(getPixelColor(ViewCanvas.dc, second.x, second.y), silver);
    ASSERT_TRUE(clickItem(systemEquationsView, commandBackSubstitute));
    for (int wait = 0; wait < 40 && !systemEquations.solved; ++wait) pumpFor(50);
    ASSERT_TRUE(systemEquations.solved);
    for (int q = 0; q < n; ++q) EXPECT_NEAR(systemEquations.workForce[q], gauss[q], 1e-12) << q;
    saveScreenshot(systemEquationsView, "system-equations-frontal-manual-solved");
    saveScreenshot(programMainView(), "system-equations-frontal-manual-model-view");
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// A command clicked while a run plays waits for the element at hand: "All" ends the run
// with everything assembled at once before the second element comes in; "Text" during a
// frontal play turns the numbers on while it plays, and the play goes on to its end.
TEST_F(TeachingWindowsOverTheModel, ACommandClickedDuringARunIsTakenAfterTheElementAtHand) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    const std::vector<double> complete = systemEquations.workMatrix;
    const SystemEquationsView& v = systemEquations;
    static uint8_t textBefore;
    struct Case {
        const char* name;
        int16_t form;
        int speedDowns;
        int16_t command;
        bool (*running)();
        bool (*seen)();   // looked for from the click until the run ends
        bool seenWhileRunning;
    };
    const Case cases[] = {
        {"All during the run", formSquare, 0, commandAssembleAll,
         [] { return systemEquations.assemblyRunning && systemEquations.assembledElementCount >= 1; },
         [] { return systemEquations.assembledElementCount >= 2; }, false},
        {"Text during the frontal play", formFrontal, 3, commandToggleText,
         [] { return systemEquations.assemblyRunning && frontal.currentStep >= 1000; },
         [] { return systemEquations.pictureMode != textBefore; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(chooseSpeedByKey(c.speedDowns));
        if (c.form == formFrontal) {
            ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkEnd, formFrontal));
        }
        textBefore = v.pictureMode;
        // Flags the watchers set: they may outlive this loop's turn.
        static bool clicked, watched, seenWhileRunning;
        seenWhileRunning = false;
        const int16_t command = c.command;
        bool (*seen)() = c.seen;
        actWhenTrue(c.running, [command, seen] {
            clickItem(systemEquationsView, command);
            actWhenTrue([seen] { return !systemEquations.assemblyRunning || seen(); },
                        [seen] { seenWhileRunning = systemEquations.assemblyRunning && seen(); }, 60000, &watched);
        }, 60000, &clicked);
        ASSERT_TRUE(clickItem(systemEquationsView, commandRunAssembly));
        for (int wait = 0; wait < 1200 && (!clicked || !watched); ++wait) pumpFor(50);
        ASSERT_TRUE(clicked);
        ASSERT_TRUE(watched);
        ASSERT_FALSE(v.assemblyRunning);
        ASSERT_NE(systemEquationsView, nullptr);
        EXPECT_EQ(seenWhileRunning, c.seenWhileRunning);
        EXPECT_TRUE(v.stiffnessComplete);
        if (c.form == formSquare) {
            EXPECT_EQ(v.assembledElementCount, 0);   // "All" leaves no count of stepped elements
            EXPECT_EQ(v.lastCommand, commandAssembleAll);
            for (size_t i = 0; i < complete.size(); ++i)
                EXPECT_NEAR(v.workMatrix[i], complete[i], 1e-10 * teaching_models::E) << i;
        } else {
            EXPECT_NE(v.pictureMode, textBefore);
            EXPECT_EQ(frontal.currentStep, lastFrontalStepCode());   // played on to its end
            EXPECT_EQ(frontal.storeColumn, -1);
        }
        saveScreenshot(systemEquationsView, c.form == formSquare ? "system-equations-all-during-run"
                                                                  : "system-equations-text-during-frontal-play");
    }
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

// Solve > "Optimize Node No." while the window is open: the equations are numbered anew
// in the new node order and the matrix shown is the hand assembly in that order, still
// partitioned as the user had it; the half band width shrinks with the order.
TEST_F(TeachingWindows, RenumberedNodesNumberTheEquationsOfTheOpenSystemAnew) {
    triangleStrip(3);   // bottom row first, then the top one: a wide band
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    ASSERT_TRUE(clickItem(systemEquationsView, commandPartition));
    pumpFor(200);
    ASSERT_TRUE(systemEquations.partitioned);
    // The widest span of node positions over the triangles, two DOFs each.
    auto handBand = [&] {
        int widest = 0;
        for (auto& t : triangles) {
            int low = nodes[t[0]]->index, high = low;
            for (int k : t) low = std::min(low, (int)nodes[k]->index), high = std::max(high, (int)nodes[k]->index);
            widest = std::max(widest, high - low);
        }
        return 2 * widest;
    };
    const int bandBefore = handBand();
    ASSERT_EQ(systemEquations.halfBandWidth, bandBefore);
    static uint16_t answered;
    answered = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != nodeRenumberingCompletedDialog && number != nodeRenumberingStoppedDialog) return;
        answered = number;
        pressDialogItem(dialog, renumberingAcceptItem);
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Optimize Node No."));
    ASSERT_TRUE(pumpProgramUntil([] { return answered != 0; }, 20000));
    pumpFor(300);
    setModalDialogObserver(nullptr);
    ASSERT_NE(systemEquationsView, nullptr);
    EXPECT_LT(handBand(), bandBefore);
    EXPECT_EQ(systemEquations.halfBandWidth, handBand());
    EXPECT_TRUE(systemEquations.partitioned);
    EXPECT_TRUE(systemEquations.stiffnessComplete);
    double scale = 0.0;
    const std::vector<double> K = handMatrix();
    for (double a : K) scale = std::max(scale, std::fabs(a));
    expectMatrix(K, systemEquations.workMatrix, 1e-12 * scale);
    // Free DOFs first in the new order: node 0 and the first top node are held.
    for (int p = 0; p < systemEquations.freeEquationCount; ++p)
        EXPECT_TRUE(systemEquations.equationFree[systemEquations.equationOrder[p]]) << p;
    EXPECT_EQ(systemEquations.freeEquationCount, systemEquations.n - 4);
    saveScreenshot(systemEquationsView, "system-equations-after-node-renumbering");
    closeFromTitleBar("System Equations");
    EXPECT_EQ(systemEquationsView, nullptr);
}

TEST_F(TeachingWindows, ElementStiffnessOfAThinPlateShowsItsCurvatureRows) {
    expectPlateTables({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 12, 4, "element-stiffness-thin-plate");
}

// Shells: membrane rows over the twelve translations, then the rotations' strains and the
// shears (thick) or the curvatures (thin).
TEST_F(TeachingWindows, ElementStiffnessOfAThickShellShowsItsThreeStrainBlocks) {
    expectPlateTables({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 12, 4, "element-stiffness-thick-shell", elementShell, 2);
}

TEST_F(TeachingWindows, ElementStiffnessOfAThinShellShowsItsMembraneAndCurvatureRows) {
    expectPlateTables({{0, 0}, {2, 0}, {0, 1}}, 9, 3, "element-stiffness-thin-shell", elementShell, 1);
}

// The composite 8-node plate: the points of its four sub-quadrilaterals, and its centre
// node's three DOFs after the nodes' 24.
TEST_F(TeachingWindows, ElementStiffnessOfAnEightNodeThinPlateShowsItsSubElementPoints) {
    expectPlateTables({{0, 0}, {1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5}}, 27, 16,
                          "element-stiffness-thin-8-node-plate");
}

// The composite thin shells: the points of their four sub-elements, the membrane rows
// over the translations of the nodes (and of the 8-node shell's centre after them).
TEST_F(TeachingWindows, ElementStiffnessOfAnEightNodeThinShellShowsItsSubElementPoints) {
    expectPlateTables({{0, 0}, {1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1, 1}, {0, 1}, {0, 0.5}}, 27, 16,
                      "element-stiffness-thin-8-node-shell", elementShell, 1);
}

TEST_F(TeachingWindows, ShapeFunctionPanelChoosesTheDisplayedFunction) {
    twoTriangles();
    toolState[wordCurrentTool] = toolSelectNode;
    ContourSettings.bandCount = 5;
    gridPlanes.gridShown = 1;
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    EXPECT_EQ(gridPlanes.gridShown, 0);
    EXPECT_EQ(titleOf(shapeFunctionView), "Shape Function");
    EXPECT_EQ(toolState[wordCurrentCommand], -288);
    // The last radio of the group shows the mixed derivative.
    ASSERT_TRUE(clickItem(shapeFunctionView, 12));
    pumpFor(200);
    EXPECT_EQ(shapeFunctions.displayedFunction, functionDxDy);
    // The deformation trackbar shows the kept scale of the function: 0.3 for a second
    // derivative (1000 log2 0.3 + 6000, cut to 4263), 1 for the model image.
    const int16_t deformationScale = 3, modelImage = 33;
    EXPECT_EQ(getTrackbarPosition(getDialogItem(shapeFunctionView, deformationScale)), 4263);
    ASSERT_TRUE(clickItem(shapeFunctionView, modelImage));
    pumpFor(200);
    EXPECT_EQ(shapeFunctions.scaleKind, 1);
    EXPECT_EQ(getTrackbarPosition(getDialogItem(shapeFunctionView, deformationScale)), 6000);
    ASSERT_TRUE(clickItem(shapeFunctionView, 10));
    pumpFor(200);
    EXPECT_EQ(shapeFunctions.displayedFunction, functionDx2);
    // "Planar assignment" (one entry down in "Data assigned to nodes") shows the value only.
    const int16_t nodalDataBox = 5;
    activateWindowForInput(shapeFunctionView);
    focusDialogItem(shapeFunctionView, nodalDataBox);
    pumpFor(50);
    simulateKey(vkHome);
    pumpFor(80);
    simulateKey(vkDown);
    for (int wait = 0; wait < 40 && shapeFunctions.nodalDataKind != nodalPlanar; ++wait) pumpFor(50);
    ASSERT_EQ(shapeFunctions.nodalDataKind, nodalPlanar);
    EXPECT_EQ(shapeFunctions.displayedFunction, functionValue);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(shapeFunctionView, 10)));
    // "Contour" draws in 21 bands while the view is open.
    ASSERT_TRUE(clickItem(shapeFunctionView, 16));
    pumpFor(300);
    EXPECT_EQ(shapeFunctions.renderStyle, shapeContour);
    EXPECT_EQ(ContourSettings.bandCount, 21);
    saveScreenshot(shapeFunctionView, "shape-function-panel");
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctionView, nullptr);
    EXPECT_EQ(ContourSettings.bandCount, 5);
    EXPECT_EQ(gridPlanes.gridShown, 1);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_FALSE(teachingItemGreyed(1));
}

TEST_F(TeachingWindows, PickedElementsRaiseTheirSurfacesInTheShapeFunctionView) {
    twoTriangles();
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All: a grid per element
    pumpFor(400);
    ASSERT_EQ(shapeFunctions.grids.size(), 2u);
    // "Shading" fills the surfaces far to near and draws their lines over them.
    ASSERT_TRUE(clickItem(shapeFunctionView, 15));
    pumpFor(300);
    EXPECT_EQ(shapeFunctions.renderStyle, shapeShading);
    // "Move" and "Turn" choose what a drag of the plots does and say so; "Clear" takes the
    // surfaces away.
    const int16_t turn = 21, move = 22, clear = 23, hint = 25;
    auto hintText = [&] {
        char text[80] = "";
        getItemWindowText(getDialogItem(shapeFunctionView, hint), text, sizeof text);
        return std::string(text);
    };
    ASSERT_NO_FATAL_FAILURE(clickPanelButton(move));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDragMode == 0; }, 3000));
    EXPECT_EQ(hintText(), "Drag the mouse to move the image.");
    ASSERT_NO_FATAL_FAILURE(clickPanelButton(turn));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDragMode == 1; }, 3000));
    EXPECT_EQ(hintText(), "Drag the mouse to rotate the image.");
    ASSERT_NO_FATAL_FAILURE(clickPanelButton(clear));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.empty(); }, 3000));
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctionView, nullptr);
    EXPECT_TRUE(shapeFunctions.grids.empty());
}

TEST_F(TeachingWindows, ShapeFunctionsShowOnAMeshWithoutPropertySets) {
    twoTriangles();
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    for (int32_t e = 0; e < mesh->elementCount; ++e) mesh->elements[e]->propertySet = nullptr;
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    pumpFor(400);
    EXPECT_EQ(shapeFunctions.grids.size(), 2u);
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctionView, nullptr);
    // The stand-in set leaves with the view.
    for (int32_t e = 0; e < mesh->elementCount; ++e) EXPECT_EQ(mesh->elements[e]->propertySet, nullptr);
}

// The solved rectangle's surfaces moved by its displacements: the element edges under
// them follow "Base plane edges", read in the view's image.
TEST_F(TeachingWindowsOverTheModel, BasePlaneEdgesCheckBoxShowsAndHidesTheEdgesUnderTheSurfaces) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    if (mesh->edgeCount == 0) {   // the mesher's edge records, which the fixture's mesh lacks
        const int pairs[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}};
        mesh->edgeCount = 5;
        mesh->edges = allocateArray<SurfaceEdge*>(5);
        for (int k = 0; k < 5; ++k)
            mesh->edges[k] = createSurfaceEdgeRecord(modelTables.nodeTable[pairs[k][0]], modelTables.nodeTable[pairs[k][1]]);
    }
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseSolvedNodalData());
    ASSERT_EQ(shapeFunctions.grids.size(), 2u);
    const int16_t basePlaneEdges = 17, elementEdges = 18;
    ASSERT_TRUE(clickItem(shapeFunctionView, elementEdges));   // outlines only
    pumpFor(300);
    ASSERT_EQ(shapeFunctions.showElementEdges, 0);
    // The top edge y = 1 lies clear of the moved surfaces; inside them nothing is drawn.
    auto pixelAt = [](double x, double y) {
        const double p[3] = {x, y, 0};
        int32_t w[2];
        projectPointToWindow(p, w);
        return getPixelColor(ViewCanvas.dc, w[0], w[1]);
    };
    EXPECT_NE(pixelAt(1, 1), pixelAt(1.7, 0.3));
    saveScreenshot(currentViewWindow, "shape-function-base-plane-edges");
    ASSERT_TRUE(clickItem(shapeFunctionView, basePlaneEdges));
    pumpFor(300);
    EXPECT_EQ(shapeFunctions.showBasePlaneEdges, 0);
    EXPECT_EQ(pixelAt(1, 1), pixelAt(1.7, 0.3));
    saveScreenshot(currentViewWindow, "shape-function-without-base-plane-edges");
    // Zoomed out with the wheel, the model view keeps the surfaces: the moved right side
    // of the first triangle is drawn, its middle is not.
    const double keptScale = ViewState.mainScale;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    ASSERT_TRUE(simulateWheel(currentViewWindow, client.right / 2, client.bottom / 2, -120));
    for (int wait = 0; wait < 40 && ViewState.mainScale == keptScale; ++wait) pumpFor(50);
    ASSERT_NE(ViewState.mainScale, keptScale);
    pumpFor(400);
    const ElementSurfaceGrid* grid = shapeFunctions.grids[0];
    const double* corner1 = grid->points[grid->nodePoints[1]].surface;
    const double* corner2 = grid->points[grid->nodePoints[2]].surface;
    double inside[3] = {}, side[3];
    for (int d = 0; d < 3; ++d) {
        side[d] = (corner1[d] + corner2[d]) / 2;
        for (int k = 0; k < 3; ++k) inside[d] += grid->points[grid->nodePoints[k]].surface[d] / 3;
    }
    EXPECT_NE(pixelAt(side[0], side[1]), pixelAt(inside[0], inside[1]));
    saveScreenshot(currentViewWindow, "shape-function-zoomed-out");
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctionView, nullptr);
}

// A solved thin-plate cantilever in the shape function view: along an element side the
// Hermite surface is the cubic of the deflections and slopes w,x = -thetaY at its two
// ends, the interpolation of a beam, not the straight line between the end values.
TEST_F(TeachingWindowsOverTheModel, SolvedPlateSurfaceBendsWithTheNodeSlopesAlongTheElementSides) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 1000.0, 0.0, 0.1);   // thin (Kirchhoff) plate
    nodes = {node(0, 0), node(1, 0), node(2, 0), node(0, 1), node(1, 1), node(2, 1)};
    std::vector<Element*> elements = {elementOf({nodes[0], nodes[1], nodes[4], nodes[3]}, set, 2),
                                      elementOf({nodes[1], nodes[2], nodes[5], nodes[4]}, set, 2)};
    surfaceOf(elements);
    nodes[0]->boundarySet = nodes[3]->boundarySet = support(7);
    load(loadNodalForce, loadDirectionZ, -0.01, loadObjectNodes, {nodes[2], nodes[5]});
    ASSERT_NO_FATAL_FAILURE(showModel());
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseSolvedNodalData());
    ASSERT_EQ(shapeFunctions.grids.size(), 2u);
    saveScreenshot(currentViewWindow, "shape-function-solved-plate");
    const double scale = shapeFunctions.solvedDataScale * shapeFunctions.modelImageScale[functionValue];
    ASSERT_GT(scale, 0.0);
    // The side y = 0 of the free element, from node 1 (x = 1) to node 2 (x = 2).
    std::vector<double> a = nodeValues(resultNodalValues, nodes[1], 3), b = nodeValues(resultNodalValues, nodes[2], 3);
    const double w1 = a[0], slope1 = -a[2], w2 = b[0], slope2 = -b[2];
    ASSERT_LT(w2, w1);
    ASSERT_GT(std::fabs(slope1 - slope2), 1e-3 * std::fabs(w2));   // bent, not straight
    int checked = 0;
    for (ElementSurfaceGrid* grid : shapeFunctions.grids) {
        if (grid->element != elements[1]) continue;
        for (const GridPoint& p : grid->points) {
            if (std::fabs(p.base[1]) > 1e-12) continue;
            double u = p.base[0] - 1.0, u2 = u * u, u3 = u2 * u;
            double cubic = (2 * u3 - 3 * u2 + 1) * w1 + (u3 - 2 * u2 + u) * slope1 + (-2 * u3 + 3 * u2) * w2 +
                           (u3 - u2) * slope2;
            EXPECT_NEAR(p.surface[2] - p.base[2], scale * cubic, 1e-9 * scale * std::fabs(w2)) << "x = " << p.base[0];
            ++checked;
        }
    }
    EXPECT_GE(checked, 3);
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctionView, nullptr);
}

TEST_F(TeachingWindows, RecoveryAndSmoothingOpensOnASolvedModelWithItsMenu) {
    twoTriangles();
    toolState[wordCurrentTool] = toolSelectNode;
    {
        AnsweredMessageBoxes boxes(answerOk);
        chooseTeachingItem(5);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The stress recovery image cannot be displayed for unsolved problems!");
    }
    EXPECT_EQ(recoveryView, nullptr);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ContourSettings.bandCount = 10;
    recoveryMethod = 11;
    contourNumberFormat = 3;
    chooseTeachingItem(5);
    ASSERT_NE(recoveryView, nullptr);
    EXPECT_EQ(ContourSettings.bandCount, 21);
    EXPECT_EQ(recoveryMethod, 7);
    EXPECT_EQ(contourNumberFormat, 7);
    EXPECT_EQ(titleOf(recoveryView), "Recovery & Smoothing");
    EXPECT_GE(findMenuBarEntry(mainFrameWindow, "Recovery"), 0);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuRecoveryComponent), 0));
    pumpFor(300);
    EXPECT_EQ(strainRecovery.component, recoveryStrainX);
    EXPECT_GT(strainRecovery.levels.size(), 0u);
    // "Show Integration Points" of the Recovery menu, checked once chosen.
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuRecovery), 12));
    pumpFor(300);
    EXPECT_TRUE(strainRecovery.showPoints);
    EXPECT_TRUE(getMenuEntryState(menuHandleById(menuRecovery), 12) & menuEntryChecked);
    saveScreenshot(recoveryView, "recovery-and-smoothing");
    closeFromTitleBar("Recovery & Smoothing");
    EXPECT_EQ(recoveryView, nullptr);
    EXPECT_EQ(ContourSettings.bandCount, 10);
    EXPECT_EQ(recoveryMethod, 11);
    EXPECT_EQ(contourNumberFormat, 3);
    EXPECT_LT(findMenuBarEntry(mainFrameWindow, "Recovery"), 0);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

// The legend of "Recovery & Smoothing" in contour style: 21 bands of 300 / 21 = 14
// pixels from y 20 in the column x 1 to 15, the highest band's colour on top, each
// boundary written at x 19 four pixels below its band's top, the highest level first;
// the picture's faces are painted in the same band colours.
TEST_F(TeachingWindows, TheRecoveryLegendStandsInItsFixedColumnWithEveryLevel) {
    twoTriangles();
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(5);
    ASSERT_NE(recoveryView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuRecoveryComponent), 0));   // the x strain
    pumpFor(300);
    ASSERT_EQ(strainRecovery.component, recoveryStrainX);
    saveScreenshot(recoveryView, "recovery-legend");
    const int16_t n = 21;
    const std::vector<double>& levels = strainRecovery.levels;
    ASSERT_EQ(levels.size(), (size_t)n + 1);
    ASSERT_EQ(legendTextCount, n + 1);
    for (int16_t i = 0; i <= n; ++i) {
        SCOPED_TRACE(testing::Message() << "boundary " << i);
        char text[64];
        formatContourNumber(levels[(size_t)(n - i)], text, sizeof text);
        EXPECT_STREQ(legendTexts[i].text, text);
        EXPECT_EQ(legendTexts[i].x, 19);
        EXPECT_EQ(legendTexts[i].y, i < n ? 20 + 14 * i + 4 : 20 + 14 * (n - 1) + 13 + 4);
    }
    // The same drawing onto a page: the column's colours, and only band colours in the picture.
    BitmapRef page = drawStrainRecoveryPage();
    ASSERT_NE(page, nullptr);
    DcRef dc = createCompatibleDc(nullptr);
    BitmapRef kept = selectBitmap(dc, page);
    std::vector<ColorRef> bands;
    for (int16_t k = 0; k < n; ++k) {
        uint8_t rgb[3];
        contourBandColour(k, n, rgb);
        bands.push_back((ColorRef)(rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16));
    }
    for (int16_t i = 0; i < n; ++i) {
        EXPECT_EQ(getPixelColor(dc, 8, 20 + 14 * i + 6), bands[(size_t)(n - 1 - i)]) << "band " << i;
        EXPECT_NE(getPixelColor(dc, 8, 20 + 14 * i + 13), bands[(size_t)(n - 1 - i)]) << "the line under band " << i;
    }
    std::set<ColorRef> used;
    const int32_t width = getBitmapWidth(page), height = getBitmapHeight(page);
    int32_t coloured = 0, inBands = 0;
    for (int32_t y = 0; y < height; y += 3)
        for (int32_t x = 100; x < width; x += 3) {
            ColorRef c = getPixelColor(dc, x, y);
            int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
            if (std::max({r, g, b}) - std::min({r, g, b}) <= 60) continue;
            ++coloured;
            if (std::find(bands.begin(), bands.end(), c) != bands.end()) ++inBands, used.insert(c);
        }
    selectBitmap(dc, kept);
    deleteDc(dc);
    deleteGdiObject(page);
    EXPECT_GT(coloured, 100);
    EXPECT_EQ(inBands, coloured) << "every coloured pixel of the picture is a band colour";
    EXPECT_GE(used.size(), 2u);
    closeFromTitleBar("Recovery & Smoothing");
}

}  // namespace

namespace {

class HandAssemblyByDrags : public TeachingWindowsOverTheModel {
protected:
    // A drop refused with its notice, answered by a click on the box's O.K.
    static std::string refusedDrop(PixelPoint from) {
        MessageBoxClick box("OK");
        simulateMousePress(currentViewWindow, from.x, from.y);
        for (int wait = 0; wait < 100 && !box.answered(); ++wait) pumpFor(50);
        simulateMouseRelease(currentViewWindow, from.x, from.y);
        pumpFor(100);
        return box.text();
    }
    PixelPoint nodePixel(int k) const {
        int32_t w[2];
        projectPointToWindow(nodes[k]->coordinates, w);
        return PixelPoint{w[0], w[1]};
    }
    void startManualAssembly(int16_t form) {
        chooseTeachingItem(2);
        ASSERT_NE(systemEquationsView, nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseSpeedByKey(4));   // "Very Fast": one frame per flight
        ASSERT_TRUE(clickItem(systemEquationsView, commandManualAssembly));
        for (int wait = 0; wait < 40 && !systemEquations.stepAssembly; ++wait) pumpFor(50);
        ASSERT_TRUE(systemEquations.stepAssembly);
        if (form == formFrontal) {
            ASSERT_NO_FATAL_FAILURE(chooseStorageFormByKey(vkEnd, formFrontal));
        }
    }
    void leaveAndRestartManualAssembly() {
        for (int turn = 0; turn < 2; ++turn) {
            const bool wanted = turn == 1;
            ASSERT_TRUE(clickItem(systemEquationsView, commandManualAssembly));
            for (int wait = 0; wait < 40 && (systemEquations.stepAssembly != 0) != wanted; ++wait) pumpFor(50);
            ASSERT_EQ(systemEquations.stepAssembly != 0, wanted);
        }
    }
    // The dense solution of the free equations with the prescribed values moved over,
    // by Gauss elimination on the textbook matrix.
    std::vector<double> denseSolution(const std::vector<double>& prescribed) const {
        const int n = systemEquations.n;
        std::vector<double> K = handMatrix(), f(n, 0.0), u = prescribed;
        f[equationOf(1, 0)] = 5.0;
        f[equationOf(2, 1)] = -3.0;
        std::vector<int> free;
        for (int q = 0; q < n; ++q)
            if (systemEquations.equationFree[q]) free.push_back(q);
        const int m = (int)free.size();
        std::vector<double> A((size_t)m * m), b(m);
        for (int i = 0; i < m; ++i) {
            b[i] = f[free[i]];
            for (int q = 0; q < n; ++q)
                if (!systemEquations.equationFree[q]) b[i] -= K[(size_t)free[i] * n + q] * prescribed[q];
            for (int j = 0; j < m; ++j) A[(size_t)i * m + j] = K[(size_t)free[i] * n + free[j]];
        }
        for (int p = 0; p < m; ++p)
            for (int r = p + 1; r < m; ++r) {
                double g = A[(size_t)r * m + p] / A[(size_t)p * m + p];
                for (int c = p; c < m; ++c) A[(size_t)r * m + c] -= g * A[(size_t)p * m + c];
                b[r] -= g * b[p];
            }
        for (int p = m - 1; p >= 0; --p) {
            double s = b[p];
            for (int c = p + 1; c < m; ++c) s -= A[(size_t)p * m + c] * u[free[c]];
            u[free[p]] = s / A[(size_t)p * m + p];
        }
        return u;
    }
};

// Elements and loads dropped in any order give the textbook matrix and the applied
// forces entry by entry; a second drop of either is refused with its notice.
TEST_F(HandAssemblyByDrags, ElementsAndLoadsDroppedInAnyOrderGiveTheCompleteSystem) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    ASSERT_NO_FATAL_FAILURE(startManualAssembly(formSquare));
    const int n = systemEquations.n;
    const std::vector<double> K = handMatrix();
    std::vector<double> F(n, 0.0);
    F[equationOf(1, 0)] = 5.0;
    F[equationOf(2, 1)] = -3.0;
    double scale = 0.0;
    for (double a : K) scale = std::max(scale, std::fabs(a));
    // Triangles by number, loads by their node: 1 (pulled along x) and 2 (pushed down).
    struct Drop {
        bool load;
        int index;
    };
    const struct {
        const char* name;
        std::vector<Drop> drops;
    } cases[] = {
        {"elements first", {{false, 0}, {false, 1}, {true, 1}, {true, 2}}},
        {"loads between", {{true, 2}, {false, 1}, {true, 1}, {false, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Drop& d : c.drops) {
            EXPECT_FALSE(isStiffnessComplete() && isForceVectorComplete());
            ASSERT_NO_FATAL_FAILURE(dragFromViewTo(d.load ? nodePixel(d.index) : triangleCentre(d.index), overTheWindow()));
        }
        EXPECT_TRUE(isStiffnessComplete());
        EXPECT_TRUE(isForceVectorComplete());
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b)
                EXPECT_NEAR(systemEquations.workMatrix[(size_t)a * n + b], K[(size_t)a * n + b], 1e-12 * scale) << a << "," << b;
            EXPECT_NEAR(systemEquations.workForce[a], F[a], 1e-12) << a;
        }
        if (&c == &cases[0]) {
            saveScreenshot(systemEquationsView, "system-equations-hand-assembly");
            EXPECT_EQ(refusedDrop(triangleCentre(0)), "The element has already been assembled.");
            EXPECT_EQ(refusedDrop(nodePixel(2)), "The force has already been assembled.");
        }
        ASSERT_NO_FATAL_FAILURE(leaveAndRestartManualAssembly());
    }
    // Released over the model itself, the element flies back and nothing is added.
    ASSERT_NO_FATAL_FAILURE(dragFromViewTo(triangleCentre(0), triangleCentre(1)));
    EXPECT_FALSE(systemEquations.elementAssembled[0]);
    for (double a : systemEquations.workMatrix) EXPECT_EQ(a, 0.0);
    closeFromTitleBar("System Equations");
}

// In the frontal form each drop eliminates what it completes; in any order, back
// substitution gives the dense solution with the settled support; the first drop
// brings the whole force vector, so a load cannot be dropped after it.
TEST_F(HandAssemblyByDrags, FrontalDropsInAnyOrderSolveWithASettlement) {
    twoTriangles();
    const double settlement[7] = {0.002, 0, 0, 0, 0, 0, 0};
    nodes[3]->boundarySet = support(1, settlement);
    ASSERT_NO_FATAL_FAILURE(showModel());
    ASSERT_NO_FATAL_FAILURE(startManualAssembly(formFrontal));
    const int n = systemEquations.n;
    std::vector<double> prescribed(n, 0.0);
    prescribed[equationOf(3, 0)] = 0.002;
    const std::vector<double> dense = denseSolution(prescribed);
    const std::vector<std::vector<int>> orders = {{1, 0}, {0, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0]);
        for (int e : order) ASSERT_NO_FATAL_FAILURE(dragFromViewTo(triangleCentre(e), overTheWindow()));
        EXPECT_TRUE(systemEquations.stiffnessComplete);
        if (&order == &orders[0]) {
            EXPECT_EQ(refusedDrop(nodePixel(1)), "The force has already been assembled.");
        }
        ASSERT_TRUE(clickItem(systemEquationsView, commandBackSubstitute));
        for (int wait = 0; wait < 40 && !systemEquations.solved; ++wait) pumpFor(50);
        ASSERT_TRUE(systemEquations.solved);
        for (int q = 0; q < n; ++q) EXPECT_NEAR(systemEquations.workForce[q], dense[q], 1e-12) << q;
        if (&order == &orders[0]) saveScreenshot(systemEquationsView, "system-equations-frontal-drops-solved");
        ASSERT_NO_FATAL_FAILURE(leaveAndRestartManualAssembly());
    }
    closeFromTitleBar("System Equations");
}

// A material of negative stiffness: the drop that completes a node meets a pivot that is
// not positive and is refused as ill conditioned.
TEST_F(HandAssemblyByDrags, ASingularDropIsRefusedAsIllConditioned) {
    twoTriangles(-teaching_models::E);
    ASSERT_NO_FATAL_FAILURE(showModel());
    ASSERT_NO_FATAL_FAILURE(startManualAssembly(formFrontal));
    MessageBoxClick box("OK");
    ASSERT_NO_FATAL_FAILURE(dragFromViewTo(triangleCentre(1), overTheWindow()));
    for (int wait = 0; wait < 100 && !box.answered(); ++wait) pumpFor(50);
    EXPECT_EQ(box.text(),
              "Equations are ill conditioned! Check boundary conditions, element properties and integration order.");
    EXPECT_FALSE(systemEquations.stiffnessComplete);
    closeFromTitleBar("System Equations");
}

}  // namespace

namespace {

// The picture's cells under the user's pointer: a click picks a cell, the pointer resting
// on one shows its tip; the window's size file in the settings folder.
class CellsUnderThePointer : public TeachingWindowsOverTheModel {
protected:
    static PixelPoint centreOfCell(int column, int row) {
        PixelRect r;
        EXPECT_TRUE(computeMatrixCellRect(column, row, &r, systemEquations.storageForm));
        return PixelPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<int> selectedElements() const {
        std::vector<int> picked;
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (modelTables.elementTable[e]->selected) picked.push_back(e);
        return picked;
    }
    static void writeSizeFile(const std::vector<unsigned char>& bytes) {
        FILE* file = fopen(settingsFilePath("matrixWindowSize").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    static std::vector<unsigned char> sizeFileBytes(int32_t sx, int32_t sy, int16_t l, int16_t t, int16_t r, int16_t b) {
        std::vector<unsigned char> bytes;
        for (int32_t v : {sx, sy})
            for (int i = 0; i < 4; ++i) bytes.push_back((unsigned char)((uint32_t)v >> (8 * i)));
        for (int16_t v : {l, t, r, b})
            for (int i = 0; i < 2; ++i) bytes.push_back((unsigned char)((uint16_t)v >> (8 * i)));
        return bytes;
    }
};

// A click on a stiffness cell turns it red, reads its value out and selects the elements
// that hold its equations' node; a force cell selects its node's elements only.
TEST_F(CellsUnderThePointer, APickedCellIsRedAndSelectsTheElementsOfItsEquations) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    const int n = systemEquations.n;
    const std::vector<double> K = handMatrix();
    const ColorRef red = stockBrushColor(brushRed);
    const struct {
        const char* name;
        int column, row;   // natural equations; row -1 a force cell
        double value;
        std::vector<int> elements;
    } cases[] = {
        {"node 1 x with its y", equationOf(1, 0), equationOf(1, 1), K[(size_t)equationOf(1, 0) * n + equationOf(1, 1)], {0}},
        {"node 3 x with node 2 y", equationOf(3, 0), equationOf(2, 1), K[(size_t)equationOf(3, 0) * n + equationOf(2, 1)], {0, 1}},
        {"node 3 x with its y", equationOf(3, 0), equationOf(3, 1), K[(size_t)equationOf(3, 0) * n + equationOf(3, 1)], {1}},
        {"the force of node 1 x", equationOf(1, 0), -1, 5.0, {0}},
        {"the force of node 3 y", equationOf(3, 1), -1, 0.0, {1}},
    };
    EXPECT_EQ(selectedValueReadout(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPoint at = centreOfCell(c.column, c.row);
        ASSERT_TRUE(simulateClick(systemEquationsView, at.x, at.y));
        for (int wait = 0; wait < 40 && (systemEquations.pickedCell.row != c.row ||
                                         systemEquations.pickedCell.column != c.column); ++wait)
            pumpFor(50);
        EXPECT_EQ(systemEquations.pickedCell.column, c.column);
        EXPECT_EQ(colourOfCell(c.column, c.row, systemEquations.storageForm, red), red);
        EXPECT_NEAR(systemEquations.selectedValue, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        char want[64];
        snprintf(want, sizeof want, "Selected value = %.4E", c.value);
        EXPECT_EQ(selectedValueReadout(), want);
        EXPECT_EQ(selectedElements(), c.elements);
    }
    saveScreenshot(systemEquationsView, "system-equations-picked-cell");
    closeFromTitleBar("System Equations");
}

// The pointer resting on a cell names it by its natural equations, row first, with its value.
TEST_F(CellsUnderThePointer, ARestingPointerShowsTheCellsNameAndValue) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    const int n = systemEquations.n;
    const std::vector<double> K = handMatrix();
    ASSERT_EQ(equationOf(1, 0), 2);
    ASSERT_EQ(equationOf(2, 0), 4);
    const struct {
        int column, row;
        const char* name;
        double value;
    } cases[] = {
        {4, 2, "K(3,5)", K[(size_t)4 * n + 2]},
        {1, -1, "F(2)", 0.0},
        {2, -1, "F(3)", 5.0},
    };
    const ColorRef yellow = stockBrushColor(brushLightYellow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPoint at = centreOfCell(c.column, c.row);
        ASSERT_TRUE(simulateMouseMove(systemEquationsView, at.x, at.y));
        for (int wait = 0; wait < 40 && systemEquations.cellTip.rect.left <= -1000; ++wait) pumpFor(50);
        ASSERT_GT(systemEquations.cellTip.rect.left, -1000);
        EXPECT_STREQ(systemEquations.cellTip.lines[0], c.name);
        char value[32];
        snprintf(value, sizeof value, "%-12.4g", c.value);
        EXPECT_STREQ(systemEquations.cellTip.lines[1], value);
        const PixelRect& box = systemEquations.cellTip.rect;
        DcRef dc = getWindowDc(systemEquationsView);
        EXPECT_EQ(getPixelColor(dc, box.right - 2, box.top + 3), yellow);
        releaseDc(dc);
        if (c.row >= 0) saveScreenshot(systemEquationsView, "system-equations-cell-tip");
        ASSERT_TRUE(simulateMouseMove(systemEquationsView, 2, 22));   // the readout strip: no cell
        for (int wait = 0; wait < 40 && systemEquations.cellTip.rect.left > -1000; ++wait) pumpFor(50);
        EXPECT_LE(systemEquations.cellTip.rect.left, -1000);
    }
    closeFromTitleBar("System Equations");
}

// The colour of a pixel of the model view's window, waited for until it is the one wanted.
ColorRef mainViewPixel(int32_t x, int32_t y, ColorRef wanted) {
    ColorRef colour = invalidColor;
    for (int attempt = 0; attempt < 60 && colour != wanted; ++attempt) {
        if (attempt > 0) pumpFor(50);
        DcRef dc = getWindowDc(programMainView());
        colour = getPixelColor(dc, x, y);
        releaseDc(dc);
    }
    return colour;
}

// A pointer resting on a cell for longer than half a second marks the entry's DOFs on the
// model: its nodes framed, an arrow and a "node(dof)" label per DOF, one doubled label on
// the diagonal; moving off the cells takes the marks away.
TEST_F(CellsUnderThePointer, ARestingPointerMarksTheEntrysDofsOnTheModel) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    ASSERT_EQ(equationOf(1, 0), 2);
    ASSERT_EQ(equationOf(2, 0), 4);
    const int32_t n1 = nodes[1]->index, n2 = nodes[2]->index;
    const struct {
        const char* name;
        int column, row;
        std::vector<int32_t> highlighted;
        std::vector<std::array<int32_t, 3>> arrows;   // node, DOF, doubled
        std::vector<std::string> labels;
    } cases[] = {
        {"K(3,5) couples two nodes", 4, 2, {n2, n1}, {{n2, 0, 0}, {n1, 0, 0}}, {std::to_string(n2 + 1) + "(1)", std::to_string(n1 + 1) + "(1)"}},
        {"K(3,3) the diagonal", 2, 2, {n1}, {{n1, 0, 1}}, {std::to_string(n1 + 1) + "(1)"}},
        {"K(3,4) one node", 3, 2, {n1}, {{n1, 1, 0}, {n1, 0, 0}}, {std::to_string(n1 + 1) + "(2)", std::to_string(n1 + 1) + "(1)"}},
        {"F(3)", 2, -1, {n1}, {{n1, 0, 0}}, {std::to_string(n1 + 1) + "(1)"}},
    };
    const ColorRef yellow = stockBrushColor(brushLightYellow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPoint at = centreOfCell(c.column, c.row);
        ASSERT_TRUE(simulateMouseMove(systemEquationsView, at.x, at.y));
        CellTip& tip = systemEquations.cellTip;
        for (int wait = 0; wait < 40 && (tip.rect.left <= -1000 || tip.column != c.column || tip.row != c.row); ++wait)
            pumpFor(50);
        ASSERT_EQ(tip.column, c.column);
        for (int wait = 0; wait < 60 && tip.marksState != 1; ++wait) pumpFor(50);
        ASSERT_EQ(tip.marksState, 1);
        // Never before the rest is over.
        EXPECT_GT(getTicks() - tip.restStart, cellTipMarksDelay);
        const DofMarks& m = tip.marks;
        EXPECT_EQ(std::vector<int32_t>(m.highlighted, m.highlighted + m.highlightCount), c.highlighted);
        ASSERT_EQ(m.arrowCount, (int16_t)c.arrows.size());
        for (int16_t i = 0; i < m.arrowCount; ++i) {
            EXPECT_EQ(m.arrows[i].node, c.arrows[i][0]);
            EXPECT_EQ(m.arrows[i].dof, c.arrows[i][1]);
            EXPECT_EQ(m.arrows[i].doubled, c.arrows[i][2]);
            EXPECT_EQ(std::string(m.labels[i]), c.labels[i]);
            const PixelRect& box = m.labelBoxes[i];
            EXPECT_EQ(mainViewPixel(box.right - 2, box.bottom - 2, yellow), yellow);
        }
        if (c.column == 4) saveScreenshot(programMainView(), "system-equations-cell-tip-dofs");
    }
    const PixelRect box = systemEquations.cellTip.marks.labelBoxes[0];
    ASSERT_TRUE(simulateMouseMove(systemEquationsView, 2, 22));   // the readout strip: no cell
    for (int wait = 0; wait < 40 && systemEquations.cellTip.marksState != 0; ++wait) pumpFor(50);
    EXPECT_EQ(systemEquations.cellTip.marksState, 0);
    ColorRef left = yellow;
    for (int wait = 0; wait < 40 && left == yellow; ++wait) {
        if (wait) pumpFor(50);
        DcRef dc = getWindowDc(programMainView());
        left = getPixelColor(dc, box.right - 2, box.bottom - 2);
        releaseDc(dc);
    }
    EXPECT_NE(left, yellow);
    closeFromTitleBar("System Equations");
}

// A size file cut short or holding a rectangle off the screen is not taken: the window
// opens at its default place, on the screen; a whole one on the screen gives its rectangle.
TEST_F(CellsUnderThePointer, TheSizeFileIsTakenOnlyWhenWholeAndOnTheScreen) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    const std::vector<unsigned char> good = sizeFileBytes(0, 0, 40, 60, 660, 420);
    std::vector<unsigned char> shortFile(good.begin(), good.begin() + 10);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        bool taken;
    } cases[] = {
        {"cut short", shortFile, false},
        {"off the screen", sizeFileBytes(0, 0, 5000, 60, 5600, 420), false},
        {"negative corner", sizeFileBytes(0, 0, -700, -300, -100, 100), false},
        {"whole and on the screen", good, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(writeSizeFile(c.bytes));
        chooseTeachingItem(2);
        ASSERT_NE(systemEquationsView, nullptr);
        EXPECT_EQ(systemEquations.windowSizeLoaded != 0, c.taken) << getScreenWidth() << "x" << getScreenHeight();
        PixelRect r;
        getWindowRect(systemEquationsView, &r);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, getScreenWidth());
        EXPECT_LE(r.bottom, getScreenHeight());
        EXPECT_GE(r.right - r.left, 200);
        if (c.taken) {
            EXPECT_EQ(r.right - r.left, 620);
            EXPECT_EQ(r.bottom - r.top, 360);
            // Storing the view stores the window's rectangle and scroll with it.
            saveUpdatedView();
            FILE* saved = fopen(settingsFilePath("matrixWindowSize").c_str(), "rb");
            ASSERT_NE(saved, nullptr);
            std::vector<unsigned char> bytes(32, 0);
            bytes.resize(fread(bytes.data(), 1, bytes.size(), saved));
            fclose(saved);
            EXPECT_EQ(bytes, sizeFileBytes(systemEquations.pictureScroll.x, systemEquations.pictureScroll.y,
                                           (int16_t)r.left, (int16_t)r.top, (int16_t)r.right, (int16_t)r.bottom));
            // Sized by the user, the window forgets the file: the next opening is the default.
            ASSERT_TRUE(simulateWindowSizing(systemEquationsView, 560, 300));
            for (int wait = 0; wait < 40 && systemEquations.windowSizeLoaded; ++wait) pumpFor(50);
            EXPECT_FALSE(systemEquations.windowSizeLoaded);
            FILE* file = fopen(settingsFilePath("matrixWindowSize").c_str(), "rb");
            EXPECT_EQ(file, nullptr);
            if (file) fclose(file);
        }
        closeFromTitleBar("System Equations");
    }
}

}  // namespace

namespace {

// With both views open, the pointer on an entry of the element's stiffness outlines it and
// shows its place in the global matrix; on the matrix's title, the element's whole block.
TEST_F(TeachingWindowsOverTheModel, AnElementStiffnessEntryUnderThePointerShowsItsGlobalCell) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    PixelPoint centre = triangleCentre(0);
    clickInView(centre.x, centre.y);
    for (int wait = 0; wait < 60 && elementStiffness.currentElement != modelTables.elementTable[0]; ++wait) pumpFor(50);
    ASSERT_EQ(elementStiffness.currentElement, modelTables.elementTable[0]);
    layoutTableOutline();
    TableNode* section = nullptr;
    for (TableNode& s : tableSections)
        if (std::strcmp(s.title, "Stiffness matrix") == 0) section = &s;
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(simulateClick(elementStiffnessView, section->x + 4 - elementStiffness.scrollX,
                              section->y + 6 - elementStiffness.scrollY));
    for (int wait = 0; wait < 40 && !section->expanded; ++wait) pumpFor(50);
    ASSERT_TRUE(section->expanded);
    TableNode& table = section->children[0];
    ASSERT_EQ(table.cells.size(), 6u);

    double xy[3][2];
    for (int i = 0; i < 3; ++i)
        for (int d = 0; d < 2; ++d) xy[i][d] = nodes[triangles[0][i]]->coordinates[d];
    const std::vector<double> k = teaching_models::triangleStiffness(xy);
    const ColorRef red = stockBrushColor(brushRed), salmon = stockBrushColor(brushSalmon);
    const struct {
        int row, column;   // of the element's table
        int rowNode, rowDof, columnNode, columnDof;
    } cases[] = {
        {1, 4, 0, 1, 2, 0},   // node 0 is held: its cells are salmon
        {2, 3, 1, 0, 1, 1},
        {3, 3, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        const TableCell& cell = table.cells[c.row][c.column];
        EXPECT_NEAR(std::atof(cell.numberText), k[c.row * 6 + c.column], 1e-5 * std::fabs(k[0]));
        ASSERT_TRUE(simulateMouseMove(elementStiffnessView, cell.x + 20 - elementStiffness.scrollX,
                                      cell.y + 5 - elementStiffness.scrollY));
        const int wantColumn = equationOf(triangles[0][c.columnNode], c.columnDof);
        const int wantRow = equationOf(triangles[0][c.rowNode], c.rowDof);
        for (int wait = 0; wait < 40 && (systemEquations.probedEntry.columnEquation != wantColumn ||
                                         systemEquations.probedEntry.rowEquation != wantRow); ++wait)
            pumpFor(50);
        EXPECT_EQ(systemEquations.probedEntry.columnEquation, wantColumn);
        EXPECT_EQ(systemEquations.probedEntry.rowEquation, wantRow);
        const bool held = !systemEquations.equationFree[wantColumn] || !systemEquations.equationFree[wantRow];
        EXPECT_EQ(colourOfCell(wantColumn, wantRow, formSquare, held ? salmon : red), held ? salmon : red);
        EXPECT_EQ(elementStiffness.hoveredCell, &cell);
        // The entry is outlined in the element's window.
        DcRef dc = getWindowDc(elementStiffnessView);
        ColorRef edge = getPixelColor(dc, cell.x - elementStiffness.scrollX, cell.y + 3 - elementStiffness.scrollY);
        releaseDc(dc);
        EXPECT_GT(edge >> 16 & 0xff, 150u) << std::hex << edge;
        EXPECT_LT(edge & 0xff, 100u) << std::hex << edge;
    }
    saveScreenshot(systemEquationsView, "system-equations-probed-entry");
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, section->x + 40 - elementStiffness.scrollX,
                                  section->y + 7 - elementStiffness.scrollY));
    for (int wait = 0; wait < 40 && systemEquations.highlightedElement != 0; ++wait) pumpFor(50);
    EXPECT_EQ(systemEquations.highlightedElement, 0);
    EXPECT_EQ(systemEquations.probedEntry.columnEquation, -1);
    closeFromTitleBar("Element Stiffness");
    closeFromTitleBar("System Equations");
}

}  // namespace

namespace {

// Without the system equations, the pointer on a cell marks what it refers to on the model:
// a stiffness entry's DOFs at the element's nodes, a coordinate row's node, a point table's
// integration points (its own point apart) and the element's natural axes.
TEST_F(TeachingWindowsOverTheModel, AnElementStiffnessCellMarksWhatItRefersToOnTheModel) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    PixelPoint centre = triangleCentre(0);
    clickInView(centre.x, centre.y);
    for (int wait = 0; wait < 60 && elementStiffness.currentElement != modelTables.elementTable[0]; ++wait) pumpFor(50);
    ASSERT_EQ(elementStiffness.currentElement, modelTables.elementTable[0]);
    ASSERT_NE(teachingRecord, nullptr);
    // One section (and one of its groups) open at a time, so that its cells lie in the window.
    auto openOnly = [](size_t section, int group) {
        for (TableNode& s : tableSections) {
            s.expanded = 0;
            for (TableNode& g : s.children) g.expanded = 0;
        }
        tableSections[section].expanded = 1;
        if (group >= 0) tableSections[section].children[(size_t)group].expanded = 1;
        layoutTableOutline();
        paintElementStiffnessView();
        pumpFor(100);
    };
    ASSERT_EQ(tableSections.size(), 8u);
    openOnly(7, -1);
    auto find = [](int16_t kind, int16_t parent, int16_t row, int16_t column) -> const TableCell* {
        std::function<const TableCell*(const TableNode&)> in = [&](const TableNode& node) -> const TableCell* {
            for (auto& cells : node.cells)
                for (const TableCell& cell : cells)
                    if (cell.sectionKind == kind && cell.parentIndex == parent && cell.row == row && cell.column == column)
                        return &cell;
            for (const TableNode& child : node.children)
                if (const TableCell* cell = in(child)) return cell;
            return nullptr;
        };
        for (const TableNode& section : tableSections)
            if (const TableCell* cell = in(section)) return cell;
        return nullptr;
    };
    auto hover = [](const TableCell* cell) {
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(simulateMouseMove(elementStiffnessView, cell->x + cell->width / 2 - elementStiffness.scrollX,
                                      cell->y + cell->height / 2 - elementStiffness.scrollY));
        for (int wait = 0; wait < 40 && elementStiffness.popupCell != cell; ++wait) pumpFor(50);
        ASSERT_EQ(elementStiffness.popupCell, cell);
        ASSERT_EQ(elementStiffness.modelMarked, 1);
    };
    const int32_t a = nodes[triangles[0][0]]->index, b = nodes[triangles[0][1]]->index, c = nodes[triangles[0][2]]->index;
    const ColorRef yellow = stockBrushColor(brushLightYellow);
    const struct {
        const char* name;
        int row, column;
        std::vector<int32_t> highlighted;
        std::vector<std::array<int32_t, 3>> arrows;   // node, DOF, doubled
    } entries[] = {
        {"row 2 column 5: two nodes", 1, 4, {a, c}, {{a, 1, 0}, {c, 0, 0}}},
        {"the diagonal 4, 4", 3, 3, {b}, {{b, 1, 1}}},
        {"row 3 column 4: one node", 2, 3, {b}, {{b, 0, 0}, {b, 1, 0}}},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        const TableCell* cell = find(kindStiffnessGlobal, -1, (int16_t)e.row, (int16_t)e.column);
        if (!cell) cell = find(kindStiffnessGlobal, 0, (int16_t)e.row, (int16_t)e.column);
        ASSERT_NO_FATAL_FAILURE(hover(cell));
        const DofMarks& m = elementStiffness.popupMarks;
        EXPECT_EQ(std::vector<int32_t>(m.highlighted, m.highlighted + m.highlightCount), e.highlighted);
        ASSERT_EQ(m.arrowCount, (int16_t)e.arrows.size());
        for (int16_t i = 0; i < m.arrowCount; ++i) {
            EXPECT_EQ(m.arrows[i].node, e.arrows[i][0]);
            EXPECT_EQ(m.arrows[i].dof, e.arrows[i][1]);
            EXPECT_EQ(m.arrows[i].doubled, e.arrows[i][2]);
            EXPECT_EQ(mainViewPixel(m.labelBoxes[i].right - 2, m.labelBoxes[i].bottom - 2, yellow), yellow);
        }
        if (e.row == 1) saveScreenshot(programMainView(), "element-stiffness-entry-dofs");
    }
    // A coordinate row: its node alone.
    openOnly(0, 0);
    ASSERT_NO_FATAL_FAILURE(hover(find(kindGeometry, 2, 0, 1)));
    EXPECT_EQ(elementStiffness.popupMarks.highlightCount, 1);
    EXPECT_EQ(elementStiffness.popupMarks.highlighted[0], c);
    EXPECT_EQ(elementStiffness.popupMarks.arrowCount, 0);
    // A point's shape function row: every point, the cell's own apart, and the natural axes,
    // whose ξ tip lies 0.3 past node 1 on the line from the middle of side 2-3.
    const int16_t point = (int16_t)(teachingRecord->pointCount - 1);
    openOnly(3, point);
    const TableCell* shape = find(kindShapeFunction, point, 0, 0);
    ASSERT_NO_FATAL_FAILURE(hover(shape));
    EXPECT_EQ(elementStiffness.markedPointCount, teachingRecord->pointCount);
    EXPECT_EQ(elementStiffness.markedPoint, shape->parentIndex);
    ASSERT_EQ(elementStiffness.markedAxisCount, 2);
    for (int axis = 0; axis < 2; ++axis) {
        const int tipNode = axis == 0 ? 0 : 1, sideA = axis == 0 ? 1 : 0, sideB = 2;
        double T[3];
        for (int d = 0; d < 3; ++d) {
            const double S3 = nodes[triangles[0][tipNode]]->coordinates[d];
            const double E = 0.5 * (nodes[triangles[0][sideA]]->coordinates[d] + nodes[triangles[0][sideB]]->coordinates[d]);
            T[d] = S3 + 0.3 * (S3 - E);
        }
        int32_t w[2];
        projectPointToWindow(T, w);
        EXPECT_NEAR(elementStiffness.markedAxisTips[axis].x, w[0], 1) << axis;
        EXPECT_NEAR(elementStiffness.markedAxisTips[axis].y, w[1], 1) << axis;
    }
    saveScreenshot(programMainView(), "element-stiffness-point-marks");
    // Off the cells, the marks go.
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, 2, 2));
    for (int wait = 0; wait < 40 && elementStiffness.modelMarked; ++wait) pumpFor(50);
    EXPECT_EQ(elementStiffness.modelMarked, 0);
    closeFromTitleBar("Element Stiffness");
}

}  // namespace

namespace {

// A frame member's local stiffness entries mark their DOFs along the member's own axes: the
// axial DOF of the first node as an arrow along the member (3, 4)/5, its rotation as the
// moment symbol with a doubled label on the diagonal.
TEST_F(TeachingWindowsOverTheModel, AFrameMembersLocalEntriesMarkTheirDofsAlongTheMember) {
    useKind(elementFrame2d);
    PropertySet* set = material(elementFrame2d, 2.0e5, 0.3);
    set->parameters.sectionArea[0] = 0.01;
    set->parameters.inertiaZ[0] = 3.0e-5;
    Curve* member = edge({node(0, 0), node(3, 4)});
    member->lineElements[0]->propertySet = set;
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(1);
    ASSERT_NE(elementStiffnessView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All
    ASSERT_TRUE(pumpUntil([] { return elementStiffness.currentElement != nullptr; }, 3000));
    const Element* element = elementStiffness.currentElement;
    const TableCell* cells[2] = {nullptr, nullptr};   // local (0, 3) and (2, 2)
    // Only the nodes on the way to the local stiffness open, so that it lies in the window.
    std::function<bool(TableNode&)> open = [&](TableNode& node) {
        bool holds = false;
        for (auto& row : node.cells)
            for (TableCell& cell : row)
                if (cell.sectionKind == kindLocalStiffness) {
                    holds = true;
                    if (cell.row == 0 && cell.column == 3) cells[0] = &cell;
                    if (cell.row == 2 && cell.column == 2) cells[1] = &cell;
                }
        for (TableNode& child : node.children) holds = open(child) || holds;
        node.expanded = holds ? 1 : 0;
        return holds;
    };
    for (TableNode& section : tableSections) open(section);
    ASSERT_NE(cells[0], nullptr);
    ASSERT_NE(cells[1], nullptr);
    layoutTableOutline();
    paintElementStiffnessView();
    pumpFor(100);
    int32_t first[2];
    projectPointToWindow(element->nodes[0]->coordinates, first);
    const int32_t a = element->nodes[0]->index, b = element->nodes[1]->index;
    const ColorRef yellow = stockBrushColor(brushLightYellow);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const TableCell* cell = cells[k];
        ASSERT_TRUE(simulateMouseMove(elementStiffnessView, cell->x + cell->width / 2 - elementStiffness.scrollX,
                                      cell->y + cell->height / 2 - elementStiffness.scrollY));
        static const TableCell* wanted;
        wanted = cell;
        ASSERT_TRUE(pumpUntil([] { return elementStiffness.popupCell == wanted && elementStiffness.modelMarked; }, 3000));
        const DofMarks& m = elementStiffness.popupMarks;
        ASSERT_GE(m.arrowCount, 1);
        EXPECT_EQ(m.arrows[0].node, a);
        const PixelRect& box = m.labelBoxes[0];
        if (k == 0) {
            // Axial at node 1, then at node 2: the tip 40 px from the node along (0.6, -0.8).
            ASSERT_EQ(m.arrowCount, 2);
            EXPECT_EQ(m.arrows[0].dof, 0);
            EXPECT_EQ(m.arrows[1].node, b);
            EXPECT_EQ(m.arrows[1].dof, 0);
            EXPECT_NEAR(box.left, first[0] + 24 + 2, 1);
            EXPECT_NEAR(box.bottom, first[1] - 32 - 2, 1);
            saveScreenshot(programMainView(), "element-stiffness-frame-axial-dofs");
        } else {
            // The rotation of node 1: the moment symbol, its label 1.2 radii up and right.
            ASSERT_EQ(m.arrowCount, 1);
            EXPECT_EQ(m.arrows[0].dof, 2);
            EXPECT_EQ(m.arrows[0].doubled, 1);
            EXPECT_EQ(std::string(m.labels[0]), std::to_string(a + 1) + "(3)");
            EXPECT_NEAR(box.left, first[0] + 12 + 2, 1);
            EXPECT_NEAR(box.bottom, first[1] - 12 - 2, 1);
        }
        EXPECT_EQ(mainViewPixel(box.right - 2, box.bottom - 2, yellow), yellow);
    }
    closeFromTitleBar("Element Stiffness");
}

}  // namespace

namespace {

// Nodal values set by hand over the model view: a double click on a node makes the surface
// that node's shape function, a drag moves the value with the pointer, a click opens the
// popup whose typed value applies at once.
class NodalValuesByHand : public TeachingWindowsOverTheModel {
protected:
    PixelPoint nodePixel(int k) const {
        int32_t w[2];
        projectPointToWindow(nodes[k]->coordinates, w);
        return PixelPoint{w[0], w[1]};
    }
    // "Data assigned to nodes" one entry down: the planar pair, chosen from the keyboard.
    static void choosePlanarData() {
        activateWindowForInput(shapeFunctionView);
        focusDialogItem(shapeFunctionView, 5);
        pumpFor(50);
        simulateKey(vkHome);
        pumpFor(80);
        simulateKey(vkDown);
        for (int wait = 0; wait < 40 && shapeFunctions.nodalDataKind != nodalPlanar; ++wait) pumpFor(50);
        ASSERT_EQ(shapeFunctions.nodalDataKind, nodalPlanar);
    }
    static double typedWhileOpen;
    static uint16_t popupShown;
    static int32_t popupNode;
};
double NodalValuesByHand::typedWhileOpen = 0.0;
uint16_t NodalValuesByHand::popupShown = 0;
int32_t NodalValuesByHand::popupNode = -1;

TEST_F(NodalValuesByHand, ADoubleClickShowsTheNodesShapeFunctionAndTheValueIsDraggedOrTyped) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(shapeFunctions.grids.empty());
    // The bilinear functions on the parent square, corner k at (sx, sy).
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k : {2, 0}) {
        SCOPED_TRACE(k);
        const int index = nodes[k]->index;
        PixelPoint at = nodePixel(k);
        ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
        static int32_t wanted;
        wanted = index;
        ASSERT_TRUE(pumpUntil([] { return !shapeFunctions.grids.empty() && shapeFunctions.nodalData[0][wanted] == 1.0; },
                              5000));
        pumpFor(100);
        ASSERT_EQ(shapeFunctions.grids.size(), 1u);
        const ElementSurfaceGrid* grid = shapeFunctions.grids[0];
        ASSERT_FALSE(grid->points.empty());
        for (const GridPoint& p : grid->points) {
            double N = 0.25 * (1 + corners[k][0] * p.natural[0]) * (1 + corners[k][1] * p.natural[1]);
            EXPECT_NEAR(p.values[0], N, 1e-12) << p.natural[0] << "," << p.natural[1];
        }
        for (int other = 0; other < 4; ++other)
            if (other != k) {
                EXPECT_EQ(shapeFunctions.nodalData[0][nodes[other]->index], 0.0);
            }
        if (k == 2) saveScreenshot(programMainView(), "shape-function-node-double-clicked");
    }
    EXPECT_EQ(shapeFunctions.popupDue, 0);   // the double click opened no popup

    // Planar data follow the pointer along x: 2.5 units of the image, in steps of 0.1.
    ASSERT_NO_FATAL_FAILURE(choosePlanarData());
    const int index = nodes[1]->index;
    const double origin[3] = {0, 0, 0}, unit[3] = {shapeFunctions.modelImageScale[0], 0, 0};
    int32_t a[2], b[2];
    projectPointToWindow(origin, a);
    projectPointToWindow(unit, b);
    const double P = std::hypot(b[0] - a[0], b[1] - a[1]);
    ASSERT_GT(P, 2.0);
    PixelPoint from = nodePixel(1);
    const int dx = (int)std::ceil(2.55 * P);
    ASSERT_TRUE(simulateMousePress(currentViewWindow, from.x, from.y));
    for (int step = 1; step <= 4; ++step)
        simulateMouseMove(currentViewWindow, from.x + dx * step / 4, from.y, simulatedLeft);
    // The hand stays while the button is down, through the shell's own hover passes.
    ASSERT_TRUE(pumpUntil([] { return isShapeNodeDragActive() && shapeFunctions.dragMoved; }, 5000));
    pumpProgramFor(100);
    EXPECT_STREQ(cursorName(getShownCursor()), "Hand");
    pollPointerAndIdle();   // a polling loop's hover pass over the view
    EXPECT_STREQ(cursorName(getShownCursor()), "Hand");
    // The value box reads the dragged pair and stays where the node stood at the press.
    EXPECT_TRUE(pumpUntil([] { return std::string(shapeFunctions.valueTipLines[0]) == "\u0394x = 2.5"; }, 5000))
        << shapeFunctions.valueTipLines[0];
    EXPECT_STREQ(shapeFunctions.valueTipLines[1], "\u0394y = 0");
    const PixelRect tip = shapeFunctions.valueTipBox;
    // Right of the press point, or left of it when it would pass the view's right edge.
    PixelRect view;
    getWindowContentRect(&view, programMainView());
    if (from.x + 15 + (tip.right - tip.left) > view.right) EXPECT_EQ(tip.right, from.x - 5);
    else EXPECT_EQ(tip.left, from.x + 15);
    EXPECT_EQ(tip.top, from.y + 10);
    EXPECT_EQ(tip.bottom - tip.top, 17 * 2 + 5);
    const ColorRef cyan = rgbColor(191, 223, 223);
    EXPECT_EQ(mainViewPixel(tip.right - 2, tip.bottom - 2, cyan), cyan);
    saveScreenshot(programMainView(), "shape-function-planar-value-tip");
    ASSERT_TRUE(simulateMouseRelease(currentViewWindow, from.x + dx, from.y));
    static int32_t dragged;
    dragged = index;
    EXPECT_TRUE(pumpUntil([] { return !isShapeNodeDragActive() && shapeFunctions.nodalData[0][dragged] != 0.0; }, 5000));
    pumpProgramFor(100);
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
    EXPECT_LE(shapeFunctions.valueTipBox.left, -1000);   // the release takes the box away
    EXPECT_NE(mainViewPixel(tip.right - 2, tip.bottom - 2, rgbColor(255, 255, 255)), cyan);
    EXPECT_NEAR(shapeFunctions.nodalData[0][index], 2.5, 1e-12);
    EXPECT_EQ(shapeFunctions.nodalData[1][index], 0.0);
    EXPECT_EQ(shapeFunctions.popupDue, 0);   // a drag opens no popup

    // A click that stays a click opens the popup; the typed value applies before it closes.
    popupShown = 0;
    typedWhileOpen = -1.0;
    popupNode = nodes[3]->index;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        popupShown = number;
        typeIntoDialogItem(dialog, 3, "-1.25");
        pumpFor(100);
        typedWhileOpen = shapeFunctions.nodalData[0][popupNode];
        simulateKeyIn(dialog, vkReturn);
    });
    PixelPoint click = nodePixel(3);
    ASSERT_TRUE(simulateClick(currentViewWindow, click.x, click.y));
    ASSERT_TRUE(pumpProgramUntil([] { return popupShown != 0 && shapeFunctions.popupDue == 0; }, 10000));
    pumpFor(300);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(popupShown, 991);
    EXPECT_EQ(typedWhileOpen, -1.25);
    EXPECT_EQ(shapeFunctions.nodalData[0][popupNode], -1.25);
    saveScreenshot(programMainView(), "shape-function-values-by-hand");
    closeFromTitleBar("Shape Function");
}

// The step rule of a dragged value, as one table: steps of 0.1 toward zero; with Shift
// the next whole number, or the value kept under a tenth.
TEST(NodalValueDrag, ValuesMoveInTenthsOrWithShiftToWholeNumbers) {
    const struct {
        double start, change;
        bool shift;
        double value;
    } cases[] = {
        {0.0, 0.37, false, 0.3},  {0.0, -0.37, false, -0.3}, {1.0, 0.05, false, 1.0},  {0.2, 2.55, false, 2.7},
        {0.4, 0.05, true, 0.4},   {0.4, 0.5, true, 1.0},     {0.4, -0.5, true, 0.0},   {0.4, 1.6, true, 2.0},
        {0.4, -1.6, true, -1.0},  {2.0, 0.1, true, 3.0},     {2.0, -0.1, true, 1.0},   {-0.5, 0.09, true, -0.5},
        {-2.0, 0.1, true, -1.0},  {-0.5, 0.2, true, 0.0},    {-0.5, -0.2, true, -1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(draggedNodeValue(c.start, c.change, c.shift), c.value, 1e-12)
            << c.start << " + " << c.change << (c.shift ? " shift" : "");
}

}  // namespace

namespace {

// The probe follows the pointer over the element surface in the model view, reads the
// rectangle's Jacobian there, and the arrow keys move it by 0.01 on two decimals.
TEST_F(NodalValuesByHand, TheProbeFollowsThePointerAndTheArrowKeys) {
    oneQuad();   // 2 x 1: J = diag(1, 0.5) everywhere
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));   // Select All: the element's grid
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(1.5, 0.25);   // xi = 0.5, eta = -0.5
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probeElement != nullptr; }, 3000));
    EXPECT_NEAR(shapeFunctions.probePoint[0], 0.5, 0.01);
    EXPECT_NEAR(shapeFunctions.probePoint[1], -0.5, 0.01);
    MappingReadout r;
    ASSERT_TRUE(computeMappingReadout(shapeFunctions.probeElement, shapeFunctions.probePoint[0],
                                      shapeFunctions.probePoint[1], &r));
    EXPECT_NEAR(r.jacobian[0][0], 1.0, 1e-12);
    EXPECT_NEAR(r.jacobian[1][1], 0.5, 1e-12);
    EXPECT_NEAR(r.jacobian[0][1], 0.0, 1e-12);
    EXPECT_NEAR(r.determinant, 0.5, 1e-12);
    EXPECT_NEAR(r.point[0], 1.5, 0.02);
    EXPECT_NEAR(r.point[1], 0.25, 0.02);
    // The panel's foot reads them out: J = diag(1, 0.5), its inverse diag(1, 2), |J| = 0.5.
    const std::string line1 = shapeFunctions.readoutLines[1], line2 = shapeFunctions.readoutLines[2];
    EXPECT_EQ(line1.rfind("[J] =  1.0000   0.0000 ", 0), 0u) << line1;
    EXPECT_NE(line1.find(" 1.0000   0.0000"), line1.rfind("[J] =  1.0000   0.0000 ", 0)) << line1;
    EXPECT_NE(line2.find(" 0.5000 "), std::string::npos) << line2;
    EXPECT_NE(line2.find(" 2.000  "), std::string::npos) << line2;
    EXPECT_STREQ(shapeFunctions.readoutLines[3], "|J| = 0.50000 ");
    {
        PixelRect client;
        getClientRect(shapeFunctionView, &client);
        DcRef dc = getWindowDc(shapeFunctionView);
        int dark = 0;
        for (int y = client.bottom - 68; y < client.bottom - 2; ++y)
            for (int x = 4; x < 200; ++x) {
                ColorRef colour = getPixelColor(dc, x, y);
                dark += (colour & 0xff) < 96 && (colour >> 8 & 0xff) < 96 && (colour >> 16 & 0xff) < 96;
            }
        releaseDc(dc);
        EXPECT_GT(dark, 50);
    }
    saveScreenshot(shapeFunctionView, "shape-function-mapping-readout");

    activateWindowForInput(shapeFunctionView);
    pumpFor(50);
    static double before[2];
    const struct {
        uint16_t key;
        double dxi, deta;
    } steps[] = {{vkRight, 0.01, 0}, {vkRight, 0.01, 0}, {vkUp, 0, 0.01}, {vkLeft, -0.01, 0}, {vkDown, 0, -0.01}};
    // The first key lands the probe on two decimals; each later one moves it by 0.01.
    // The pointer may hold the probe on two decimals already: the landing is seen as a move.
    before[0] = shapeFunctions.probePoint[0];
    before[1] = shapeFunctions.probePoint[1];
    ASSERT_TRUE(simulateKey(vkRight));
    ASSERT_TRUE(pumpUntil([] {
        auto twoDecimals = [](double v) { return std::fabs(v * 100 - std::round(v * 100)) < 1e-9; };
        const double* p = shapeFunctions.probePoint;
        return (p[0] != before[0] || p[1] != before[1]) && twoDecimals(p[0]) && twoDecimals(p[1]);
    }, 3000));
    for (const auto& s : steps) {
        before[0] = shapeFunctions.probePoint[0];
        before[1] = shapeFunctions.probePoint[1];
        ASSERT_TRUE(simulateKey(s.key));
        ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probePoint[0] != before[0] || shapeFunctions.probePoint[1] != before[1]; },
                              3000));
        EXPECT_NEAR(shapeFunctions.probePoint[0] - before[0], s.dxi, 1e-12);
        EXPECT_NEAR(shapeFunctions.probePoint[1] - before[1], s.deta, 1e-12);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(shapeFunctions.probePoint[c] * 100, std::round(shapeFunctions.probePoint[c] * 100), 1e-9);
    }
    saveScreenshot(shapeFunctionView, "shape-function-probe-keys");
    closeFromTitleBar("Shape Function");
}

// The panel pictures the element under the probe beside its parent and plots its four
// functions below; a drag in the plots moves or turns them and leaves the rest alone.
TEST_F(NodalValuesByHand, ThePanelPicturesTheElementAndItsPlotsFollowADrag) {
    oneQuad();   // 2 x 1: centre (1, 0.5), picture scale min(160 / 2, 105 / 1) = 80
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(1.5, 0.25);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    const PixelRect plots = functionPlotArea();
    const int32_t stripTop = plots.top - 150;
    auto darkIn = [](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        DcRef dc = getWindowDc(shapeFunctionView);
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                ColorRef c = getPixelColor(dc, x, y);
                dark += (c & 0xff) < 96 && (c >> 8 & 0xff) < 96 && (c >> 16 & 0xff) < 96;
            }
        releaseDc(dc);
        return dark;
    };
    auto pixels = [](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        DcRef dc = getWindowDc(shapeFunctionView);
        std::vector<ColorRef> all;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) all.push_back(getPixelColor(dc, x, y));
        releaseDc(dc);
        return all;
    };
    // Node 1 (0, 0) lands at (95 - 80, 67 + 40) and node 3 (2, 1) at (95 + 80, 67 - 40).
    EXPECT_GT(darkIn(13, stripTop + 105, 18, stripTop + 110), 0);
    EXPECT_GT(darkIn(173, stripTop + 25, 178, stripTop + 30), 0);
    // The edge y = 0 between them: a dark row at 107 from x 15 to 175.
    EXPECT_GT(darkIn(40, stripTop + 106, 150, stripTop + 109), 100);
    // The parent square of side 85 at the strip's right, resting 120 px below its top.
    PixelRect client;
    getClientRect(shapeFunctionView, &client);
    EXPECT_GT(darkIn(client.right - 130, stripTop + 119, client.right - 50, stripTop + 122), 70);
    const int plotted = darkIn(plots.left, plots.top + 2, plots.right, plots.bottom);
    EXPECT_GT(plotted, 200);
    // Under each plot its function at the probe and the derivatives there, against the
    // bilinear functions on the 2 x 1 rectangle: dN/dx = dN/dxi, dN/dy = 2 dN/deta.
    {
        const double xi = shapeFunctions.probePoint[0], eta = shapeFunctions.probePoint[1];
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        auto after = [](const std::string& line, const std::string& key) {
            size_t at = line.find(key + "=");
            EXPECT_NE(at, std::string::npos) << line << " / " << key;
            return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + key.size() + 1, nullptr);
        };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const double a = corners[i][0], b = corners[i][1];
            const double N = (1 + a * xi) * (1 + b * eta) / 4, dxi = a * (1 + b * eta) / 4, deta = b * (1 + a * xi) / 4;
            const std::string n = "N" + std::to_string(i + 1);
            EXPECT_NEAR(after(shapeFunctions.functionLabels[i][0], n), N, 5e-5);
            EXPECT_NEAR(after(shapeFunctions.functionLabels[i][1], n + ",\u03be"), dxi, std::fabs(dxi) * 1e-3 + 5e-5);
            EXPECT_NEAR(after(shapeFunctions.functionLabels[i][2], n + ",\u03b7"), deta, std::fabs(deta) * 1e-3 + 5e-5);
            EXPECT_NEAR(after(shapeFunctions.functionLabels[i][3], n + ",x"), dxi, std::fabs(dxi) * 1e-3 + 5e-5);
            EXPECT_NEAR(after(shapeFunctions.functionLabels[i][4], n + ",y"), 2 * deta, std::fabs(deta) * 2e-3 + 5e-5);
        }
    }
    // "Integration point": the 2 x 2 Gauss points (+-1/sqrt 3) in blue at 95 +- 80/sqrt 3,
    // 67 -+ 40/sqrt 3.
    ASSERT_TRUE(clickItem(shapeFunctionView, 20));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.showIntegrationPoints == 1; }, 3000));
    auto blueNear = [&](double x, double y) {
        DcRef dc = getWindowDc(shapeFunctionView);
        int blue = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                ColorRef c = getPixelColor(dc, (int)std::lround(x) + dx, stripTop + (int)std::lround(y) + dy);
                blue += (c & 0xff) < 80 && (c >> 8 & 0xff) < 80 && (c >> 16 & 0xff) > 180;
            }
        releaseDc(dc);
        return blue;
    };
    const double g = 1.0 / std::sqrt(3.0);
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0}) EXPECT_GT(blueNear(95 + sx * 80 * g, 67 - sy * 40 * g), 0) << sx << " " << sy;
    EXPECT_EQ(blueNear(95, 67), 0);
    saveScreenshot(shapeFunctionView, "shape-function-element-picture");

    // "Move": a left drag moves the plots by the pointer's travel; the strip above stays.
    ASSERT_NO_FATAL_FAILURE(clickPanelButton(22));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDragMode == 0; }, 3000));
    const std::vector<ColorRef> stripBefore = pixels(0, stripTop, client.right, plots.top);
    const std::vector<ColorRef> plotsBefore = pixels(plots.left, plots.top + 1, plots.right, plots.bottom);
    static double origin[2];
    origin[0] = shapeFunctions.plotBaseOrigin[0], origin[1] = shapeFunctions.plotBaseOrigin[1];
    const double probe[2] = {shapeFunctions.probePoint[0], shapeFunctions.probePoint[1]};
    const int32_t cx = (plots.left + plots.right) / 2, cy = (plots.top + plots.bottom) / 2;
    ASSERT_TRUE(simulateMousePress(shapeFunctionView, cx, cy));
    ASSERT_TRUE(simulateMouseMove(shapeFunctionView, cx + 8, cy + 4, simulatedLeft));
    ASSERT_TRUE(simulateMouseMove(shapeFunctionView, cx + 20, cy + 10, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(shapeFunctionView, cx + 20, cy + 10));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotBaseOrigin[0] == origin[0] + 20 &&
                                      shapeFunctions.plotBaseOrigin[1] == origin[1] + 10 &&
                                      shapeFunctions.plotDrag == 0; }, 3000));
    EXPECT_TRUE(pixels(0, stripTop, client.right, plots.top) == stripBefore);
    EXPECT_FALSE(pixels(plots.left, plots.top + 1, plots.right, plots.bottom) == plotsBefore);
    EXPECT_EQ(shapeFunctions.grids.size(), 1u);
    EXPECT_EQ(shapeFunctions.probePoint[0], probe[0]);
    EXPECT_EQ(shapeFunctions.probePoint[1], probe[1]);
    saveScreenshot(shapeFunctionView, "shape-function-plots-moved");

    // With "Move" the right button turns them: still a rotation, the origin kept.
    static double before[3][3];
    std::copy(&shapeFunctions.pictureRotation[0][0], &shapeFunctions.pictureRotation[0][0] + 9, &before[0][0]);
    ASSERT_TRUE(simulateMousePress(shapeFunctionView, cx, cy, simulatedRight));
    ASSERT_TRUE(simulateMouseMove(shapeFunctionView, cx + 15, cy, simulatedRight));
    ASSERT_TRUE(simulateMouseMove(shapeFunctionView, cx + 40, cy + 10, simulatedRight));
    ASSERT_TRUE(simulateMouseRelease(shapeFunctionView, cx + 40, cy + 10, simulatedRight));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDrag == 0 && shapeFunctions.pictureRotation[0][0] != before[0][0]; },
                          3000));
    const double (&R)[3][3] = shapeFunctions.pictureRotation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0.0;
            for (int k = 0; k < 3; ++k) dot += R[i][k] * R[j][k];
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << i << j;
        }
    EXPECT_EQ(shapeFunctions.plotBaseOrigin[0], origin[0] + 20);
    saveScreenshot(shapeFunctionView, "shape-function-plots-turned");

    // A press in the top strip drags nothing.
    ASSERT_TRUE(simulateMousePress(shapeFunctionView, 60, stripTop + 60));
    ASSERT_TRUE(simulateMouseMove(shapeFunctionView, 90, stripTop + 80, simulatedLeft));
    ASSERT_TRUE(simulateMouseRelease(shapeFunctionView, 90, stripTop + 80));
    pumpFor(50);
    EXPECT_EQ(shapeFunctions.plotBaseOrigin[0], origin[0] + 20);
    EXPECT_EQ(shapeFunctions.plotBaseOrigin[1], origin[1] + 10);

    // Off the element the picture keeps the element drawn last.
    const Element* shown = shapeFunctions.lastPictureElement;
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probeElement == nullptr; }, 3000));
    EXPECT_EQ(shapeFunctions.lastPictureElement, shown);
    EXPECT_GT(darkIn(40, stripTop + 106, 150, stripTop + 109), 100);
    // Without a probe the labels give the functions' formulas.
    EXPECT_STREQ(shapeFunctions.functionLabels[0][0], "N1 = (1-\u03be)(1-\u03b7)/4");
    EXPECT_STREQ(shapeFunctions.functionLabels[2][0], "N3 = (1+\u03be)(1+\u03b7)/4");
    EXPECT_STREQ(shapeFunctions.functionLabels[2][1], "");
    saveScreenshot(shapeFunctionView, "shape-function-formulas");
    closeFromTitleBar("Shape Function");
    EXPECT_EQ(shapeFunctions.lastPictureElement, nullptr);
}

// A 6-node triangle with a bowed side shows that side curved in the panel's picture: a
// quarter along it lies at (1.725, 0.725), off the chord's (1.5, 0.5). Box of 2 x 2: scale
// min(160 / 2, 105 / 2) = 52.5 about the centre (1, 1) at (95, 67).
TEST_F(NodalValuesByHand, ABowedSideOfASixNodeTriangleIsDrawnCurved) {
    PropertySet* set = material(elementPlaneStress, teaching_models::E, teaching_models::nu, teaching_models::thickness);
    nodes = {node(2, 0), node(1.3, 1.3), node(0, 2), node(0, 1), node(0, 0), node(1, 0)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(0.5, 0.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    EXPECT_EQ(shapeFunctions.lastPictureElement->nodeCount, 6);
    const int32_t stripTop = functionPlotArea().top - 150;
    auto darkNear = [stripTop](double x, double y) {
        DcRef dc = getWindowDc(shapeFunctionView);
        int dark = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                ColorRef c = getPixelColor(dc, (int)std::lround(x) + dx, stripTop + (int)std::lround(y) + dy);
                dark += (c & 0xff) < 96 && (c >> 8 & 0xff) < 96 && (c >> 16 & 0xff) < 96;
            }
        releaseDc(dc);
        return dark;
    };
    EXPECT_GT(darkNear(95 + 0.725 * 52.5, 67 + 0.275 * 52.5), 0);
    EXPECT_EQ(darkNear(95 + 0.5 * 52.5, 67 + 0.5 * 52.5), 0);
    // The straight sides keep to their chords: x = 0 at picture x 95 - 52.5.
    EXPECT_GT(darkNear(95 - 52.5, 67 - 0.25 * 52.5), 0);
    saveScreenshot(shapeFunctionView, "shape-function-curved-side");
    closeFromTitleBar("Shape Function");
}

// At the panel's first size both rows of an 8-node element's plots, with their labels, lie
// within the lower picture.
TEST_F(NodalValuesByHand, BothRowsOfEightNodePlotsLieWithinThePicture) {
    PropertySet* set = material(elementPlaneStress, teaching_models::E, teaching_models::nu, teaching_models::thickness);
    nodes = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(2, 2), node(1, 2), node(0, 2), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(1.0, 1.0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    ASSERT_EQ(shapeFunctions.lastPictureElement->nodeCount, 8);
    const PixelRect plots = functionPlotArea();
    const double base = shapeFunctions.plotBaseOrigin[1];
    EXPECT_EQ(base, plots.top);
    const int16_t* tops = shapeFunctions.functionPlotRowTop;
    const int16_t* bottoms = shapeFunctions.functionPlotRowBottom;
    EXPECT_GT(tops[4], bottoms[0]);
    EXPECT_EQ(tops[4], tops[7]);
    // The second row's labels: five lines of 12 px from 12 px below its bottom. Where the
    // rows would not fit the plots are drawn smaller; the drawing scale stays the user's.
    EXPECT_LE(base + bottoms[7] + 72, plots.bottom) << plots.top << " " << plots.bottom;
    EXPECT_LE(shapeFunctions.shownPlotSizeFactor, shapeFunctions.plotSizeFactor);
    EXPECT_GT(shapeFunctions.shownPlotSizeFactor, 0.2 * shapeFunctions.plotSizeFactor);
    // And the second row is drawn: dark lines between the first row's labels and its bottom.
    DcRef dc = getWindowDc(shapeFunctionView);
    int dark = 0;
    for (int y = (int)base + bottoms[0] + 72; y < (int)base + bottoms[4]; ++y)
        for (int x = plots.left; x < plots.right; x += 2) {
            ColorRef c = getPixelColor(dc, x, y);
            dark += (c & 0xff) < 96 && (c >> 8 & 0xff) < 96 && (c >> 16 & 0xff) < 96;
        }
    releaseDc(dc);
    EXPECT_GT(dark, 20);
    saveScreenshot(shapeFunctionView, "shape-function-eight-node-rows");
    closeFromTitleBar("Shape Function");
}

// The panel's "Shading" and "Contour" styles paint the plots: shaded faces in the light, or
// the bands of each function's range, blue where N1 is 0 and red at its node.
TEST_F(NodalValuesByHand, ThePlotsArePaintedInTheShadingAndContourStyles) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(1.5, 0.25);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    const PixelRect plots = functionPlotArea();
    struct Counts {
        int blue, red, shaded;
    };
    auto count = [&plots] {
        Counts n = {0, 0, 0};
        DcRef dc = getWindowDc(shapeFunctionView);
        for (int y = plots.top + 2; y < plots.bottom; ++y)
            for (int x = plots.left; x < plots.right; ++x) {
                uint16_t r, g, b;
                splitColorRef(getPixelColor(dc, x, y), &r, &g, &b);
                n.blue += r == 0 && g == 0 && b == 255;
                n.red += r > 150 && g < 110 && b == 0;
                n.shaded += b > r + 60 && b > 80 && b < 250 && g > r;
            }
        releaseDc(dc);
        return n;
    };
    const Counts wireframe = count();
    EXPECT_EQ(wireframe.blue, 0);
    EXPECT_EQ(wireframe.shaded, 0);
    const struct {
        const char* name;
        int16_t style, item;
        const char* screenshot;
    } styles[] = {
        {"Shading", shapeShading, 15, "shape-function-plots-shaded"},
        {"Contour", shapeContour, 16, "shape-function-plots-contoured"},
    };
    for (const auto& st : styles) {
        SCOPED_TRACE(st.name);
        ASSERT_TRUE(clickItem(shapeFunctionView, st.item));
        static int16_t wanted;
        wanted = st.style;
        ASSERT_TRUE(pumpUntil([] { return shapeFunctions.renderStyle == wanted; }, 3000));
        pumpFor(100);
        const Counts n = count();
        if (st.style == shapeShading) {
            EXPECT_GT(n.shaded, 400);
            EXPECT_EQ(n.blue, 0);
        } else {
            EXPECT_GT(n.blue, 100);
            EXPECT_GT(n.red, 20);
        }
        saveScreenshot(shapeFunctionView, st.screenshot);
    }
    closeFromTitleBar("Shape Function");
}

// The drawing scale trackbar sizes the plots and the function value scale their heights,
// both in the panel only; the model image scale raises the surfaces in the model view.
TEST_F(NodalValuesByHand, TheScaleTrackbarsSizeThePlotsOrRaiseTheSurfaces) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    PixelPoint at = pixelOfModelPoint(1.5, 0.25);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    const int16_t drawingScale = 1, deformationScale = 3;
    EXPECT_EQ(getTrackbarPosition(getDialogItem(shapeFunctionView, drawingScale)), 5000);
    EXPECT_EQ(shapeFunctions.plotSizeFactor, 0.5);
    const PixelRect plots = functionPlotArea();
    auto darkPlots = [&plots] {
        DcRef dc = getWindowDc(shapeFunctionView);
        int dark = 0;
        for (int y = plots.top + 2; y < plots.bottom; ++y)
            for (int x = plots.left; x < plots.right; ++x) {
                ColorRef c = getPixelColor(dc, x, y);
                dark += (c & 0xff) < 96 && (c >> 8 & 0xff) < 96 && (c >> 16 & 0xff) < 96;
            }
        releaseDc(dc);
        return dark;
    };
    const int before = darkPlots();
    // Home: position 0, the scale 2^-6.
    activateWindowForInput(shapeFunctionView);
    focusDialogItem(shapeFunctionView, drawingScale);
    pumpFor(50);
    ASSERT_TRUE(simulateKey(vkHome));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotSizeFactor == 1.0 / 64; }, 3000));
    EXPECT_LT(darkPlots(), before / 4);
    saveScreenshot(shapeFunctionView, "shape-function-plots-small");
    ASSERT_TRUE(simulateKey(vkEnd));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotSizeFactor == 64.0; }, 3000));
    focusDialogItem(shapeFunctionView, drawingScale);
    ASSERT_TRUE(simulateKey(vkHome));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotSizeFactor == 1.0 / 64; }, 3000));

    // "Function value": the value plots' height scale; the model view's scale stays 1.
    focusDialogItem(shapeFunctionView, deformationScale);
    pumpFor(50);
    ASSERT_TRUE(simulateKey(vkEnd));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.functionValueScale[functionValue] == 64.0; }, 3000));
    EXPECT_EQ(shapeFunctions.modelImageScale[functionValue], 1.0);
    // "Model image": the surfaces' scale, from the position the bar shows for it.
    ASSERT_TRUE(clickItem(shapeFunctionView, 33));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.scaleKind == 1; }, 3000));
    EXPECT_EQ(getTrackbarPosition(getDialogItem(shapeFunctionView, deformationScale)), 6000);
    focusDialogItem(shapeFunctionView, deformationScale);
    pumpFor(50);
    ASSERT_TRUE(simulateKey(vkHome));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.modelImageScale[functionValue] == 1.0 / 64; }, 3000));
    EXPECT_EQ(shapeFunctions.functionValueScale[functionValue], 64.0);
    closeFromTitleBar("Shape Function");
}

}  // namespace

namespace {

// The opened listing runs past the "Recovery Text" window: scroll bars appear, a click in the
// lower bar scrolls it, a press on a toggle lands where it is drawn, and File > Print puts the
// whole listing on the page once the user worked in that window last.
TEST_F(TeachingWindowsOverTheModel, TheRecoveryListingScrollsAndPrints) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(5);
    ASSERT_NE(recoveryView, nullptr);
    pumpFor(200);
    ASSERT_FALSE(strainRecovery.grids.empty());
    const StrainRecoveryState& R = strainRecovery;
    const GridPoint& p = R.grids[0]->points[R.grids[0]->points.size() / 2];
    const int x = (int)std::lround(R.pictureX0 + (p.surface[0] - R.centre[0]) * R.pictureScale);
    const int y = (int)std::lround(R.pictureY0 - (p.surface[1] - R.centre[1]) * R.pictureScale -
                                   p.surface[2] * R.pictureScale * 0.5);
    ASSERT_TRUE(simulateClick(recoveryView, x, y));
    ASSERT_TRUE(pumpUntil([] { return strainRecovery.textWindow != nullptr; }, 3000));
    WindowRef text = strainRecovery.textWindow;
    const int16_t verticalBar = 760;
    // Sections opened from the last up, so that the toggles above keep their places.
    for (size_t k = tableSections.size(); k-- > 0;) {
        TableNode& section = tableSections[k];
        ASSERT_TRUE(simulateClick(text, section.x + 4, section.y + 6));
        static TableNode* opened;
        opened = &section;
        ASSERT_TRUE(pumpUntil([] { return opened->expanded != 0; }, 3000));
    }
    PixelRect client;
    getClientRect(text, &client);
    ASSERT_GT(tableContentHeight, client.bottom);
    WindowRef bar = getDialogItem(text, verticalBar);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(isWindowVisible(bar));
    PixelRect barRect;
    getClientRect(bar, &barRect);
    ASSERT_TRUE(simulateClick(bar, barRect.right / 2, barRect.bottom - 24));
    ASSERT_TRUE(pumpUntil([] { return strainRecovery.textScroll.y > 0; }, 3000));
    const int32_t scrolled = strainRecovery.textScroll.y;
    EXPECT_LE(scrolled, tableContentHeight - client.bottom + 16);
    saveScreenshot(text, "recovery-text-scrolled");
    // The last section's toggle, where it is drawn now: it closes.
    TableNode& last = tableSections.back();
    ASSERT_GT(last.y - scrolled, 0);
    ASSERT_TRUE(simulateClick(text, last.x + 4, last.y - scrolled + 6));
    ASSERT_TRUE(pumpUntil([] { return tableSections.back().expanded == 0; }, 3000));
    EXPECT_EQ(strainRecovery.textWindowUsedLast, 1);
    printToPdf("recovery-text.pdf", tableContentWidth);
    closeFromTitleBar("Recovery & Smoothing");
    EXPECT_EQ(strainRecovery.textWindow, nullptr);
}

}  // namespace

namespace {

// A click in the recovery picture lists the element at that point in the "Recovery Text"
// window: a 2 x 1 plate in uniform tension by the conjugate method lists its eight sections
// and the exact strains eps_x = P/(btE), eps_y = -nu eps_x with the stresses D eps.
TEST_F(TeachingWindows, AClickInTheRecoveryPictureListsTheElementAtThatPoint) {
    const double E = teaching_models::E, nu = teaching_models::nu, t = teaching_models::thickness, P = 5.0;
    PropertySet* set = material(elementPlaneStress, E, nu, t);
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    nodes[0]->boundarySet = support(3);
    nodes[3]->boundarySet = support(1);
    load(loadNodalForce, loadDirectionX, P / 2, loadObjectNodes, {nodes[1], nodes[2]});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    chooseTeachingItem(5);
    ASSERT_NE(recoveryView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuRecoveryMethod1), 1));   // "Conjugate"
    pumpFor(300);
    ASSERT_EQ(strainRecovery.method1, methodConjugate);
    ASSERT_EQ(strainRecovery.grids.size(), 1u);
    // The grid point nearest the natural point (0.5, -0.5), where the picture draws it.
    const ElementSurfaceGrid* grid = strainRecovery.grids[0];
    const GridPoint* target = &grid->points[0];
    for (const GridPoint& p : grid->points)
        if (std::hypot(p.natural[0] - 0.5, p.natural[1] + 0.5) < std::hypot(target->natural[0] - 0.5, target->natural[1] + 0.5))
            target = &p;
    const StrainRecoveryState& R = strainRecovery;
    const int x = (int)std::lround(R.pictureX0 + (target->surface[0] - R.centre[0]) * R.pictureScale);
    const int y = (int)std::lround(R.pictureY0 - (target->surface[1] - R.centre[1]) * R.pictureScale -
                                   target->surface[2] * R.pictureScale * 0.5);
    ASSERT_TRUE(simulateClick(recoveryView, x, y));
    ASSERT_TRUE(pumpUntil([] { return strainRecovery.textWindow != nullptr; }, 3000));
    pumpFor(200);
    EXPECT_EQ(titleOf(strainRecovery.textWindow), "Recovery Text");
    const RecoveryListing& L = strainRecovery.listing;
    EXPECT_EQ(L.method, methodConjugate);
    EXPECT_EQ(tableSections.size(), 8u);
    EXPECT_NEAR(L.clickedPoint[0], target->natural[0], 0.05);
    EXPECT_NEAR(L.clickedPoint[1], target->natural[1], 0.05);
    const double strain = P / (1.0 * t * E);
    const double want[3] = {strain, -nu * strain, 0.0}, stresses[3] = {P / (1.0 * t), 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(L.clickedStrains[i], want[i], 1e-9) << i;
        EXPECT_NEAR(L.clickedStresses[i], stresses[i], 1e-6) << i;
    }
    // A click on the toggle of the last section opens it, as the user reads the strains.
    TableNode& last = tableSections.back();
    ASSERT_TRUE(simulateClick(strainRecovery.textWindow, last.x + 4, last.y + 6));
    for (int wait = 0; wait < 40 && !last.expanded; ++wait) pumpFor(50);
    EXPECT_TRUE(last.expanded);
    EXPECT_NEAR(std::atof(last.children[2].cells[0][0].numberText), strain, 1e-6);
    saveScreenshot(strainRecovery.textWindow, "recovery-text-conjugate");
    closeFromTitleBar("Recovery & Smoothing");
    EXPECT_EQ(strainRecovery.textWindow, nullptr);
    EXPECT_EQ(recoveryView, nullptr);
}

}  // namespace

namespace {

// At a node of a 4-node plate the popup holds the deflection and the two slopes; the
// typed slope applies at once.
// "Turn" and "Move" keep the drag mode they set checked (a left drag in the plots then
// turns or moves them); "Clear" takes the assigned values and the surfaces away.
TEST_F(NodalValuesByHand, TheDragButtonsShowTheirModeAndClearTakesTheValues) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    PixelPoint corner = nodePixel(2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, corner.x, corner.y));
    static int32_t picked;
    picked = nodes[2]->index;
    ASSERT_TRUE(pumpUntil([] { return !shapeFunctions.grids.empty() && shapeFunctions.nodalData[0][picked] == 1.0; }, 5000));
    const int16_t turn = 21, move = 22, clear = 23;
    ASSERT_NE(shapeFunctions.toolBar, nullptr);
    EXPECT_EQ(getDialogItem(shapeFunctionView, turn), nullptr);
    auto text = [] {
        char buffer[64] = "";
        getItemWindowText(getDialogItem(shapeFunctionView, 25), buffer, sizeof buffer);
        return std::string(buffer);
    };
    const PixelRect plots = functionPlotArea();
    const PixelPoint from = {(plots.left + plots.right) / 2, plots.top + 40}, to = {from.x + 30, from.y + 20};
    // While the button is down the pointer shows the drag; the arrow comes back at release.
    const struct {
        int16_t button;
        uint8_t mode;
        const char* words;
        const char* cursor;
    } modes[] = {
        {move, 0, "Drag the mouse to move the image.", "Hand"},
        {turn, 1, "Drag the mouse to rotate the image.", "Revolves"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.words);
        ASSERT_NO_FATAL_FAILURE(clickPanelButton(m.button));
        static uint8_t wanted;
        wanted = m.mode;
        ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDragMode == wanted; }, 3000));
        pumpFor(50);
        EXPECT_EQ(isToolBarButtonChecked(shapeFunctions.toolBar, turn), m.mode != 0);
        EXPECT_EQ(isToolBarButtonChecked(shapeFunctions.toolBar, move), m.mode == 0);
        EXPECT_EQ(text(), m.words);
        const double origin[2] = {shapeFunctions.plotBaseOrigin[0], shapeFunctions.plotBaseOrigin[1]};
        const double r00 = shapeFunctions.pictureRotation[0][0];
        ASSERT_TRUE(simulateMousePress(shapeFunctionView, from.x, from.y));
        pumpFor(50);
        ASSERT_TRUE(simulateMouseMove(shapeFunctionView, to.x, to.y, simulatedLeft));
        pumpFor(50);
        EXPECT_STREQ(cursorName(getShownCursor()), m.cursor);
        ASSERT_TRUE(simulateMouseRelease(shapeFunctionView, to.x, to.y));
        ASSERT_TRUE(pumpUntil([] { return shapeFunctions.plotDrag == 0; }, 3000));
        pumpFor(50);
        EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
        if (m.mode == 0) {
            EXPECT_EQ(shapeFunctions.plotBaseOrigin[0], origin[0] + 30);
            EXPECT_EQ(shapeFunctions.plotBaseOrigin[1], origin[1] + 20);
            EXPECT_EQ(shapeFunctions.pictureRotation[0][0], r00);
        } else {
            EXPECT_EQ(shapeFunctions.plotBaseOrigin[0], origin[0]);
            EXPECT_NE(shapeFunctions.pictureRotation[0][0], r00);
        }
    }
    ASSERT_NO_FATAL_FAILURE(clickPanelButton(clear));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.empty(); }, 3000));
    // The buttons carry pictures and name what they do in their tips.
    const struct {
        int16_t button;
        const char* tip;
    } tips[] = {{turn, "Rotate the function plots"}, {move, "Move the function plots"}, {clear, "Clear the nodal values"}};
    for (const auto& t : tips) {
        char tip[64] = "";
        EXPECT_TRUE(requestToolTipText(shapeFunctions.toolBar, t.button, tip, sizeof tip));
        EXPECT_STREQ(tip, t.tip);
    }
    EXPECT_FALSE(isToolBarButtonChecked(shapeFunctions.toolBar, clear));
    EXPECT_EQ(shapeFunctions.nodalData[0][picked], 0.0);
    saveScreenshot(shapeFunctionView, "shape-function-drag-buttons");
    closeFromTitleBar("Shape Function");
}

// The parent triangle shows what area coordinates are: the probe's point joined to the
// corners cuts it into A1, A2, A3, and xi = A1/A, eta = A2/A, zeta = A3/A.
TEST_F(NodalValuesByHand, TheParentTriangleShowsTheAreaCoordinatesOfTheProbe) {
    PropertySet* set = material(elementPlaneStress, teaching_models::E, teaching_models::nu, teaching_models::thickness);
    nodes = {node(0, 0), node(2, 0), node(0, 2)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    // Before the probe is on the element the readout defines the Jacobian.
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.readoutLines[1][0] != 0; }, 3000));
    EXPECT_STREQ(shapeFunctions.readoutLines[1], "[J] = \u2202x/\u2202\u03be  \u2202x/\u2202\u03b7");
    EXPECT_STREQ(shapeFunctions.readoutLines[3], "|J| = det [J]");
    PixelPoint at = pixelOfModelPoint(0.5, 0.5);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probeElement != nullptr && shapeFunctions.areaFigureShown; }, 3000));
    // At (0.5, 0.5) of the triangle (0,0), (2,0), (0,2): node 1's coordinate 1/2, node 2's 1/4.
    const double xi = shapeFunctions.probePoint[0], eta = shapeFunctions.probePoint[1];
    EXPECT_NEAR(xi, 0.5, 0.02);
    EXPECT_NEAR(eta, 0.25, 0.02);
    const double (&c)[3][2] = shapeFunctions.areaFigureCorners;
    const double* P = shapeFunctions.areaFigurePoint;
    auto area = [](const double* a, const double* b, const double* d) {
        return 0.5 * std::fabs((b[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (b[1] - a[1]));
    };
    const double A = area(c[0], c[1], c[2]);
    ASSERT_GT(A, 100.0);
    EXPECT_NEAR(area(P, c[1], c[2]) / A, xi, 1e-9);
    EXPECT_NEAR(area(P, c[0], c[2]) / A, eta, 1e-9);
    EXPECT_NEAR(area(P, c[0], c[1]) / A, 1 - xi - eta, 1e-9);
    // The definition is written along the strip's foot.
    const PixelRect plots = functionPlotArea();
    DcRef dc = getWindowDc(shapeFunctionView);
    int dark = 0;
    for (int y = plots.top - 16; y < plots.top - 2; ++y)
        for (int x = 4; x < 200; ++x) {
            ColorRef col = getPixelColor(dc, x, y);
            dark += (col & 0xff) < 96 && (col >> 8 & 0xff) < 96 && (col >> 16 & 0xff) < 96;
        }
    releaseDc(dc);
    EXPECT_GT(dark, 40);
    saveScreenshot(shapeFunctionView, "shape-function-area-coordinates");
    closeFromTitleBar("Shape Function");
}

// A 4-node plate element's panel: its 16 Hermite functions in four rows of four within the
// picture, each named, with the probe its value there; the parent square carries the side
// lengths on its dimension lines.
TEST_F(NodalValuesByHand, APlateElementShowsSixteenPlotsAndItsDimensionLines) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 1000.0, 0.25, 0.1);
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuEdit), 21));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1; }, 3000));
    // Before the probe is on the element the readout defines the Hermite polynomials.
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.readoutLines[0][0] != 0; }, 3000));
    EXPECT_STREQ(shapeFunctions.readoutLines[0], "H01 = (1-\u03be)\u00b2(2+\u03be)/4,  H02 = (1+\u03be)\u00b2(2-\u03be)/4");
    EXPECT_STREQ(shapeFunctions.readoutLines[1], "H11 = b(1-\u03be)\u00b2(1+\u03be)/8,  H12 = -b(1+\u03be)\u00b2(1-\u03be)/8");
    PixelPoint at = pixelOfModelPoint(1.5, 0.25);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.lastPictureElement != nullptr; }, 3000));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probeElement != nullptr; }, 3000));
    // On the 2 x 1 element [H] = diag(1, 1/2, 1, 1/4, 1/2) and its inverse diag(1, 2, 1, 4, 2).
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.readoutLines[10][0] != 0; }, 3000));
    {
        const double diagonal[2][5] = {{1, 0.5, 1, 0.25, 0.5}, {1, 2, 1, 4, 2}};
        for (int m = 0; m < 2; ++m)
            for (int i = 0; i < 5; ++i) {
                const std::string line = shapeFunctions.readoutLines[1 + 5 * m + i];
                SCOPED_TRACE(line);
                if (i == 0) EXPECT_EQ(line.rfind(m ? "[H]\u207b\u00b9 = " : "[H] = ", 0), 0u);
                std::istringstream in(line.substr(line.find_first_of("-0123456789.", line.find(i ? " " : "=") )));
                for (int j = 0; j < 5; ++j) {
                    double v = 99;
                    ASSERT_TRUE(in >> v) << j;
                    EXPECT_NEAR(v, i == j ? diagonal[m][i] : 0.0, 1e-4) << j;
                }
            }
        saveScreenshot(shapeFunctionView, "shape-function-plate-transform");
    }
    drawElementMappingPicture(true);
    const int16_t* tops = shapeFunctions.functionPlotRowTop;
    const int16_t* bottoms = shapeFunctions.functionPlotRowBottom;
    for (int row = 0; row < 4; ++row) {
        for (int k = 1; k < 4; ++k) EXPECT_EQ(tops[4 * row + k], tops[4 * row]) << row;
        if (row) EXPECT_GT(tops[4 * row], bottoms[4 * row - 1]) << row;
    }
    const PixelRect plots = functionPlotArea();
    EXPECT_LE(shapeFunctions.plotBaseOrigin[1] + bottoms[15] + 24, plots.bottom);
    // Node 1's deflection function at the probe: H(s) H(t), H(x) = (1 - x)^2 (2 + x) / 4.
    auto H = [](double x) { return (1 - x) * (1 - x) * (2 + x) / 4; };
    const double s = shapeFunctions.probePoint[0], t = shapeFunctions.probePoint[1];
    EXPECT_NEAR(s, 0.5, 0.02);
    EXPECT_NEAR(t, -0.5, 0.02);
    // Each named by its node and DOF: N10 node 1's deflection, N4ξη node 4's twist.
    const std::string first = shapeFunctions.functionLabels[0][0];
    ASSERT_EQ(first.rfind("N10=", 0), 0u) << first;
    EXPECT_NEAR(std::atof(first.c_str() + 4), H(s) * H(t), 1e-4);
    EXPECT_EQ(std::string(shapeFunctions.functionLabels[5][0]).rfind("N2\u03be=", 0), 0u);
    EXPECT_EQ(std::string(shapeFunctions.functionLabels[15][0]).rfind("N4\u03be\u03b7=", 0), 0u);
    EXPECT_EQ(shapeFunctions.functionLabels[15][1][0], 0);
    // The dimension line 27 px above the square's top, from its top-left corner inward.
    EXPECT_EQ(shapeFunctions.plateDimensionsShown, 1);
    const PixelRect strip = {0, plots.top - 150, plots.right, plots.top};
    const int32_t left = (int32_t)(strip.right - 85 - 5 - 42.5), top = strip.top + 120 - 85;
    DcRef dc = getWindowDc(shapeFunctionView);
    const ColorRef onLine = getPixelColor(dc, left + 10, top - 27), above = getPixelColor(dc, left + 10, top - 32);
    releaseDc(dc);
    EXPECT_NE(onLine, rgbColor(255, 255, 255));
    EXPECT_EQ(above, rgbColor(255, 255, 255));
    saveScreenshot(shapeFunctionView, "shape-function-plate-plots");
    closeFromTitleBar("Shape Function");
}

TEST_F(NodalValuesByHand, APlateNodesPopupTakesItsDeflectionAndSlopes) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 1000.0, 0.25, 0.1);
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    popupShown = 0;
    typedWhileOpen = -1.0;
    popupNode = nodes[2]->index;
    // Return with "abc" in a slope is refused with the notice naming it, the popup stays
    // and the slope keeps its value until a number is typed.
    static AnsweredMessageBoxes* answered = nullptr;
    AnsweredMessageBoxes boxes(answerOk);
    answered = &boxes;
    static bool openAfterRefusal;
    static double slopeAfterRefusal;
    openAfterRefusal = false;
    slopeAfterRefusal = -1.0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        popupShown = number;
        typeIntoDialogItem(dialog, 3, "2.5");
        typeIntoDialogItem(dialog, 4, "abc");
        typeIntoDialogItem(dialog, 5, "-0.75");
        pumpFor(100);
        typedWhileOpen = shapeFunctions.nodalData[2][popupNode];
        saveScreenshot(dialog, "plate-nodal-value-popup-letters-typed");
        simulateKeyIn(dialog, vkReturn);
        pumpUntil([] { return !answered->boxes().empty(); }, 3000);
        openAfterRefusal = isWindowVisible(dialog);
        slopeAfterRefusal = shapeFunctions.nodalData[1][popupNode];
        typeIntoDialogItem(dialog, 4, "0.125");
        simulateKeyIn(dialog, vkReturn);
    });
    PixelPoint click = nodePixel(2);
    ASSERT_TRUE(simulateClick(currentViewWindow, click.x, click.y));
    ASSERT_TRUE(pumpProgramUntil([] { return popupShown != 0 && shapeFunctions.popupDue == 0; }, 10000));
    pumpFor(300);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(popupShown, 992);
    EXPECT_EQ(typedWhileOpen, -0.75);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "\u03b8x: \"abc\" is not a number. The value is kept.");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(slopeAfterRefusal, 0.0);
    EXPECT_EQ(shapeFunctions.nodalData[0][popupNode], 2.5);
    EXPECT_EQ(shapeFunctions.nodalData[2][popupNode], -0.75);
    EXPECT_EQ(shapeFunctions.nodalData[1][popupNode], 0.125);
    EXPECT_EQ(shapeFunctions.grids.size(), 1u);   // a node holding a value brings its element in
    closeFromTitleBar("Shape Function");
}

// A plate node's slope handles: dragging a handle's end along the screen image of z by d
// pixels changes its slope by d / 20 (the handle's length is one unit) in steps of 0.1;
// the odd handles hold the slopes reversed, so raising them lowers the slope. A double
// click on a handle shows that slope's shape function.
TEST_F(NodalValuesByHand, APlateNodesSlopeHandlesAreDraggedAlongTheImageOfZ) {
    useKind(elementPlate);
    PropertySet* set = material(elementPlate, 1000.0, 0.25, 0.1);
    nodes = {node(0, 0), node(2, 0), node(2, 1), node(0, 1)};
    surfaceOf({elementOf(nodes, set, 2)});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    // Turned about x, so that z stands up on the screen and y leans back.
    const double angles[3] = {300, 0, 0};
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    redrawShapeFunctionView();
    ASSERT_NEAR(ViewState.orientation[2][0], 0.0, 1e-12);
    ASSERT_GT(ViewState.orientation[2][1], 0.3);   // the image of z points up
    static int32_t index;
    index = nodes[2]->index;
    PixelPoint at = nodePixel(2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.pickedNode == index && shapeFunctions.nodalData[0][index] == 1.0; }, 5000));
    pumpFor(100);
    ASSERT_TRUE(shapeFunctions.plateSlopesShown);
    saveScreenshot(programMainView(), "shape-function-plate-slope-handles");
    // 27 pixels up: 27 / 20 = 1.35, cut to tenths 1.3. The value box reads the deflection
    // and both slopes while the handle is held.
    static const struct {
        int16_t handle;
        int slope;
        double wanted;
        const char* tip[3];
    } cases[] = {{0, 1, 1.3, {"\u0394z = 0", "\u03b8x = 1.3", "\u03b8y = 0"}},
                 {1, 1, -1.3, {"\u0394z = 0", "\u03b8x = -1.3", "\u03b8y = 0"}},
                 {2, 2, 1.3, {"\u0394z = 0", "\u03b8x = 0", "\u03b8y = 1.3"}},
                 {3, 2, -1.3, {"\u0394z = 0", "\u03b8x = 0", "\u03b8y = -1.3"}}};
    const ColorRef cyan = rgbColor(191, 223, 223);
    static int caseAt;
    caseAt = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        // A flat surface keeps the handles at the node, within the view.
        shapeFunctions.nodalData[0][index] = shapeFunctions.nodalData[1][index] = shapeFunctions.nodalData[2][index] = 0.0;
        redrawShapeFunctionView();
        const PixelPoint from = shapeFunctions.slopeHandles[c.handle];
        ASSERT_TRUE(simulateMousePress(currentViewWindow, from.x, from.y));
        for (int step = 1; step <= 3; ++step) simulateMouseMove(currentViewWindow, from.x, from.y - 9 * step, simulatedLeft);
        ASSERT_TRUE(pumpUntil([] { return isShapeNodeDragActive() && shapeFunctions.dragMoved; }, 5000));
        pumpProgramFor(100);
        EXPECT_EQ(shapeFunctions.draggedSlopeHandle, c.handle);
        EXPECT_STREQ(cursorName(getShownCursor()), "Hand");
        EXPECT_TRUE(pumpUntil([] { return std::string(shapeFunctions.valueTipLines[1]) == cases[caseAt].tip[1] &&
                                          std::string(shapeFunctions.valueTipLines[2]) == cases[caseAt].tip[2]; },
                              5000));
        for (int line = 0; line < 3; ++line) EXPECT_STREQ(shapeFunctions.valueTipLines[line], c.tip[line]);
        const PixelRect tip = shapeFunctions.valueTipBox;
        EXPECT_EQ(tip.bottom - tip.top, 17 * 3 + 5);
        EXPECT_EQ(mainViewPixel(tip.right - 2, tip.bottom - 2, cyan), cyan);
        if (c.handle == 0) saveScreenshot(programMainView(), "shape-function-plate-slope-value-tip");
        ASSERT_TRUE(simulateMouseRelease(currentViewWindow, from.x, from.y - 27));
        EXPECT_TRUE(pumpUntil([] { return !isShapeNodeDragActive(); }, 5000));
        pumpProgramFor(100);
        EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
        EXPECT_LE(shapeFunctions.valueTipBox.left, -1000);
        EXPECT_NE(mainViewPixel(tip.right - 2, tip.bottom - 2, rgbColor(255, 255, 255)), cyan);
        ++caseAt;
        EXPECT_NEAR(shapeFunctions.nodalData[c.slope][index], c.wanted, 1e-12);
        EXPECT_EQ(shapeFunctions.nodalData[3 - c.slope][index], 0.0);
        EXPECT_EQ(shapeFunctions.nodalData[0][index], 0.0);   // the deflection stays
        EXPECT_EQ(shapeFunctions.popupDue, 0);
    }
    saveScreenshot(programMainView(), "shape-function-plate-slope-dragged");
    // A double click on the second slope's handle: that slope 1, the rest 0.
    shapeFunctions.nodalData[0][index] = 0.5;
    shapeFunctions.nodalData[1][index] = shapeFunctions.nodalData[2][index] = 0.0;
    shapeFunctions.modelImageScale[0] = 0.1;   // the raised node stays in the view
    redrawShapeFunctionView();
    const PixelPoint h = shapeFunctions.slopeHandles[2];
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, h.x, h.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.nodalData[2][index] == 1.0 && !isShapeNodeDragActive(); }, 5000));
    pumpFor(100);
    EXPECT_EQ(shapeFunctions.nodalData[0][index], 0.0);
    EXPECT_EQ(shapeFunctions.nodalData[1][index], 0.0);
    EXPECT_EQ(shapeFunctions.popupDue, 0);
    closeFromTitleBar("Shape Function");
}

// With "Integration point" checked, the element under the probe shows its 2 x 2 Gauss
// points (+-1/sqrt 3) in blue on its raised surface: over node 3's shape function on the
// 2 x 1 rectangle, at (1 + s, 0.5 + 0.5 t, scale (1 + s)(1 + t) / 4). Off the element the
// marks go.
TEST_F(NodalValuesByHand, TheProbedElementsIntegrationPointsAreMarkedOnItsSurface) {
    oneQuad();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(3);
    ASSERT_NE(shapeFunctionView, nullptr);
    const double angles[3] = {300, 0, 0};   // z stands up on the screen
    for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
    makeRotationFromAngles(angles, ViewState.orientation);
    updateScaledViewMatrix();
    ASSERT_TRUE(clickItem(shapeFunctionView, 20));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.showIntegrationPoints == 1; }, 3000));
    static int32_t index;
    index = nodes[2]->index;
    PixelPoint at = nodePixel(2);
    ASSERT_TRUE(simulateDoubleClick(currentViewWindow, at.x, at.y));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.grids.size() == 1 && shapeFunctions.nodalData[0][index] == 1.0; }, 5000));
    pumpFor(100);
    const double scale = shapeFunctions.modelImageScale[0];
    const double centre[3] = {1.0, 0.5, scale * 0.25};
    int32_t c[2];
    projectPointToWindow(centre, c);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, c[0], c[1]));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.integrationPointMarks.size() == 4; }, 5000));
    pumpFor(100);
    auto blueNear = [](PixelPoint p) {
        DcRef dc = getWindowDc(programMainView());
        int blue = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                ColorRef k = getPixelColor(dc, p.x + dx, p.y + dy);
                blue += (k & 0xff) < 80 && (k >> 8 & 0xff) < 80 && (k >> 16 & 0xff) > 180;
            }
        releaseDc(dc);
        return blue;
    };
    const double g = 1.0 / std::sqrt(3.0);
    std::vector<PixelPoint> wanted;
    for (double s : {-g, g})
        for (double t : {-g, g}) {
            const double point[3] = {1 + s, 0.5 + 0.5 * t, scale * (1 + s) * (1 + t) / 4};
            int32_t w[2];
            projectPointToWindow(point, w);
            wanted.push_back(PixelPoint{w[0], w[1]});
        }
    const std::vector<PixelPoint> marks = shapeFunctions.integrationPointMarks;
    for (const PixelPoint& w : wanted) {
        bool near = false;
        for (const PixelPoint& m : marks) near = near || (std::abs(m.x - w.x) <= 2 && std::abs(m.y - w.y) <= 2);
        EXPECT_TRUE(near) << w.x << "," << w.y;
        EXPECT_GT(blueNear(w), 0) << w.x << "," << w.y;
    }
    EXPECT_EQ(blueNear(PixelPoint{c[0], c[1]}), 0);
    saveScreenshot(programMainView(), "shape-function-integration-points-on-surface");
    // Off the element: no probe, no marks.
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 5, 5));
    ASSERT_TRUE(pumpUntil([] { return shapeFunctions.probeElement == nullptr && shapeFunctions.integrationPointMarks.empty(); }, 5000));
    for (const PixelPoint& w : wanted) EXPECT_EQ(blueNear(w), 0) << w.x << "," << w.y;
    closeFromTitleBar("Shape Function");
}

}  // namespace

namespace {

// With the system open, the pointer over the model lights the cells of what it is on: an
// element by the element tool, a load symbol before anything else, a node by the node tool.
TEST_F(TeachingWindowsOverTheModel, ThePointerOverTheModelLightsTheCellsOfWhatItIsOn) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    ASSERT_TRUE(isElementSelectionTool(toolState[wordCurrentTool]));
    const ColorRef red = stockBrushColor(brushRed), salmon = stockBrushColor(brushSalmon),
                   blue = stockBrushColor(brushPureBlue);
    const ModelHover& hover = systemEquations.hover;
    auto strongColour = [&](int column, int row) {
        bool held = !systemEquations.equationFree[column] || (row >= 0 && !systemEquations.equationFree[row]);
        return held ? salmon : red;
    };
    auto pointAt = [&](PixelPoint p) { ASSERT_TRUE(simulateMouseMove(currentViewWindow, p.x, p.y)); };
    auto viewPoint = [&](int node) {
        int32_t w[2];
        projectPointToWindow(nodes[node]->coordinates, w);
        return PixelPoint{w[0], w[1]};
    };

    // An element: all its node pairs, strong.
    ASSERT_NO_FATAL_FAILURE(pointAt(triangleCentre(1)));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverOnElement && systemEquations.hover.object == 1; }, 3000));
    EXPECT_EQ(hover.emphasis, hoverStrong);
    // Diagonal cells (never zero, so their text is drawn), and none of the node outside.
    int outside = -1;
    for (int k = 0; k < 4; ++k)
        if (std::find(std::begin(triangles[1]), std::end(triangles[1]), k) == std::end(triangles[1])) outside = k;
    ASSERT_GE(outside, 0);
    for (int a : triangles[1])
        for (int d = 0; d < 2; ++d) {
            int q = equationOf(a, d);
            EXPECT_EQ(colourOfCell(q, q, formSquare, strongColour(q, q)), strongColour(q, q)) << a << " " << d;
        }
    {
        int q = equationOf(outside, 0);
        ColorRef c = colourOfCell(q, q, formSquare, strongColour(q, q));
        EXPECT_NE(c, red);
        EXPECT_NE(c, salmon);
    }
    saveScreenshot(systemEquationsView, "system-equations-hovered-element");

    // The rules of one highlight: a normal call neither clears nor repeats a strong one; a
    // new object takes the place of the old one.
    hoverElement(-1, hoverNormal);
    EXPECT_EQ(hover.object, 1);
    EXPECT_EQ(hover.emphasis, hoverStrong);
    hoverElement(0, hoverNormal);
    EXPECT_EQ(hover.object, 0);
    EXPECT_EQ(hover.emphasis, hoverNormal);
    int free0 = -1;
    for (int k : triangles[0])
        if (systemEquations.equationFree[equationOf(k, 0)]) free0 = equationOf(k, 0);
    ASSERT_GE(free0, 0);
    EXPECT_EQ(colourOfCell(free0, free0, formSquare, blue), blue);
    hoverElement(-1, hoverStrong);
    EXPECT_EQ(hover.kind, hoverNothing);

    // The load symbol on node 1 comes first: its force entries, strong.
    ASSERT_NO_FATAL_FAILURE(pointAt(viewPoint(1)));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverOnLoadSet; }, 3000));
    EXPECT_EQ(attributeSetTables.loadSetTable[hover.object]->objects[0], nodes[1]);
    const int loaded = equationOf(1, 0);
    ASSERT_TRUE(systemEquations.workForceFilled[loaded]);
    EXPECT_EQ(colourOfCell(loaded, -1, formSquare, strongColour(loaded, -1)), strongColour(loaded, -1));
    saveScreenshot(systemEquationsView, "system-equations-hovered-load");

    // With the node tool, a node's own DOF pairs; off the model, nothing.
    toolState[wordCurrentTool] = toolSelectNode;
    // A little inside an element of node 2, where node picking looks.
    int around = std::find(std::begin(triangles[0]), std::end(triangles[0]), 2) != std::end(triangles[0]) ? 0 : 1;
    PixelPoint corner = viewPoint(2), inside = triangleCentre(around);
    const double toward = 4.0 / std::hypot(inside.x - corner.x, inside.y - corner.y);
    const PixelPoint nearNode{corner.x + (int32_t)std::lround((inside.x - corner.x) * toward),
                              corner.y + (int32_t)std::lround((inside.y - corner.y) * toward)};
    ASSERT_NO_FATAL_FAILURE(pointAt(nearNode));
    static int32_t wantedNode;
    wantedNode = nodes[2]->index;
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverOnNode && systemEquations.hover.object == wantedNode; }, 3000)) << hover.kind << " " << hover.object;
    {
        int column = equationOf(2, 1), row = equationOf(2, 1);
        EXPECT_EQ(colourOfCell(column, row, formSquare, strongColour(column, row)), strongColour(column, row));
    }
    saveScreenshot(systemEquationsView, "system-equations-hovered-node");
    ASSERT_NO_FATAL_FAILURE(pointAt(PixelPoint{3, 3}));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverNothing; }, 3000));

    // By hand, only what is assembled lights up.
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    ASSERT_TRUE(clickItem(systemEquationsView, commandManualAssembly));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.stepAssembly != 0; }, 3000));
    hoverElement(0, hoverStrong);
    hoverNode(nodes[2]->index, hoverStrong);
    EXPECT_EQ(hover.kind, hoverNothing);
    hoverLoadSet(0, hoverStrong);
    EXPECT_EQ(hover.kind, hoverOnLoadSet);
    closeFromTitleBar("System Equations");
}

}  // namespace

namespace {

// Pink pixels (the loads' pen) of the model view in a band 40 pixels either side of the
// segment between two model points, its ends left out.
int32_t loadPixelsAlong(PixelPoint from, PixelPoint to) {
    const ColorRef pink = stockPenColor(penPink1);
    DcRef dc = getWindowDc(currentViewWindow);
    int32_t n = 0;
    const int32_t left = std::min(from.x, to.x) + 6, right = std::max(from.x, to.x) - 6;
    for (int32_t x = left; x <= right; ++x)
        for (int32_t dy = -40; dy <= 40; ++dy) n += getPixelColor(dc, x, from.y + dy) == pink;
    releaseDc(dc);
    return n;
}

// A nodal force of a loaded frame member comes from the member's loads: resting on it marks
// its node and arrow over the load drawn on the member, and the cell holds the textbook
// fixed-end values of a uniform load, wL/2 across the member and wL^2/12 at its ends. A
// stiffness entry marks its DOFs alone. The pop-up's cursor points up with the box below
// the pointer, down where the box opens above it near the window's bottom.
TEST_F(TeachingWindowsOverTheModel, ANodalForceMarksTheMemberLoadsItComesFrom) {
    useKind(elementFrame2d);
    const double L = 2.0, w = 3.0;
    PropertySet* set = material(elementFrame2d, 2.0e5, 0.3);
    set->parameters.sectionArea[0] = 0.01;
    set->parameters.inertiaZ[0] = 3.0e-5;
    Node *start = node(0, 0), *end = node(L, 0);
    Curve* member = edge({start, end});
    member->lineElements[0]->propertySet = set;
    start->boundarySet = support(7);
    end->boundarySet = support(7);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {member});
    ASSERT_NO_FATAL_FAILURE(showModel());
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Element Stiffness"));
    ASSERT_TRUE(pumpUntil([] { return elementStiffnessView != nullptr; }, 3000));
    clickToolBarButton(toolSelectLineElement);
    static const Element* picked;
    picked = member->lineElements[0];
    PixelPoint middle = pixelOfModelPoint(L / 2, 0);
    clickInView(middle.x, middle.y);
    ASSERT_TRUE(pumpUntil([] { return elementStiffness.currentElement == picked; }, 3000));
    ASSERT_EQ(tableSections.size(), 5u);

    // The nodal forces and the local stiffness open, the rest closed.
    for (TableNode& s : tableSections) s.expanded = 0;
    TableNode& forces = tableSections[4];
    forces.expanded = forces.children[0].expanded = 1;
    tableSections[3].expanded = tableSections[3].children[0].expanded = 1;
    layoutTableOutline();
    paintElementStiffnessView();
    const TableNode& firstNode = forces.children[0].children[0];
    const TableNode& secondNode = forces.children[0].children[1];
    ASSERT_EQ(firstNode.cells.size(), 1u);
    ASSERT_EQ(firstNode.cells[0].size(), 3u);
    const struct {
        const TableCell& cell;
        double magnitude;
    } values[] = {{firstNode.cells[0][0], 0.0},
                  {firstNode.cells[0][1], w * L / 2},
                  {firstNode.cells[0][2], w * L * L / 12},
                  {secondNode.cells[0][1], w * L / 2},
                  {secondNode.cells[0][2], w * L * L / 12}};
    for (const auto& v : values) EXPECT_NEAR(std::fabs(std::atof(v.cell.numberText)), v.magnitude, 1e-6) << v.cell.numberText;
    // The moments turn opposite ways at the two ends; the shears point the same way.
    EXPECT_LT(std::atof(firstNode.cells[0][2].numberText) * std::atof(secondNode.cells[0][2].numberText), 0.0);
    EXPECT_GT(std::atof(firstNode.cells[0][1].numberText) * std::atof(secondNode.cells[0][1].numberText), 0.0);

    // The view drawn afresh shows no loads of its own.
    redrawGraphicView(0, true, true);
    pumpFor(100);
    static PixelPoint a, b;
    a = pixelOfModelPoint(0, 0), b = pixelOfModelPoint(L, 0);
    ASSERT_EQ(loadPixelsAlong(a, b), 0);
    auto rest = [](const TableCell& cell, int32_t dy) {
        ASSERT_TRUE(simulateMouseMove(elementStiffnessView, cell.x + cell.width / 2 - elementStiffness.scrollX,
                                      cell.y + cell.height / 2 + dy - elementStiffness.scrollY));
        static const TableCell* wanted;
        wanted = &cell;
        ASSERT_TRUE(pumpUntil([] { return elementStiffness.popupCell == wanted && elementStiffness.popupRect.left > -1000; }, 3000));
    };
    const TableCell& shear = firstNode.cells[0][1];
    ASSERT_NO_FATAL_FAILURE(rest(shear, 0));
    EXPECT_EQ(elementStiffness.markedLoads, 1);
    EXPECT_EQ(elementStiffness.popupMarks.arrowCount, 1);
    EXPECT_EQ(elementStiffness.popupMarks.arrows[0].node, start->index);
    EXPECT_EQ(elementStiffness.popupMarks.arrows[0].dof, 1);
    EXPECT_TRUE(pumpUntil([] { return loadPixelsAlong(a, b) > 20; }, 2000)) << loadPixelsAlong(a, b);
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfPointUp");
    EXPECT_GT(elementStiffness.popupRect.bottom, shear.y + shear.height / 2 - elementStiffness.scrollY + 10);
    saveScreenshot(currentViewWindow, "element-stiffness-nodal-force-loads");

    // A stiffness entry: its DOFs without the loads.
    const TableCell& stiffness = tableSections[3].children[0].children[0].cells[1][1];
    ASSERT_NO_FATAL_FAILURE(rest(stiffness, 0));
    EXPECT_EQ(elementStiffness.markedLoads, 0);
    EXPECT_TRUE(pumpUntil([] { return loadPixelsAlong(a, b) == 0; }, 2000)) << loadPixelsAlong(a, b);

    // A cell at the window's bottom edge: the box opens above the pointer.
    PixelRect client;
    getClientRect(elementStiffnessView, &client);
    const int32_t y = client.bottom - 6;
    const TableCell* low = nullptr;
    std::function<void(const TableNode&)> search = [&](const TableNode& node) {
        for (auto& row : node.cells)
            for (const TableCell& cell : row)
                if (!low && cell.y - elementStiffness.scrollY <= y && y < cell.y + cell.height - elementStiffness.scrollY)
                    low = &cell;
        for (const TableNode& child : node.children) search(child);
    };
    for (TableNode& s : tableSections) s.expanded = 1;
    for (TableNode& s : tableSections)
        for (TableNode& g : s.children) g.expanded = 1;
    layoutTableOutline();
    paintElementStiffnessView();
    for (const TableNode& s : tableSections) search(s);
    ASSERT_NE(low, nullptr);
    ASSERT_NO_FATAL_FAILURE(rest(*low, y - (low->y + low->height / 2 - elementStiffness.scrollY)));
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfPointDown");
    EXPECT_EQ(elementStiffness.popupRect.top, y - 10 - 14 - 1);
    saveScreenshot(elementStiffnessView, "element-stiffness-popup-above");
    // Off the cells, the arrow.
    ASSERT_TRUE(simulateMouseMove(elementStiffnessView, 2, 2));
    ASSERT_TRUE(pumpUntil([] { return elementStiffness.popupCell == nullptr; }, 3000));
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
    closeFromTitleBar("Element Stiffness");
}

// The cell tip's cursor points up while the box lies below the pointer, down where the box
// opens above it at the window's bottom; off the cells, the arrow again.
TEST_F(CellsUnderThePointer, TheTipsCursorPointsUpOverItsBoxAndDownUnderIt) {
    twoTriangles();
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    auto rest = [](PixelPoint at) {
        ASSERT_TRUE(simulateMouseMove(systemEquationsView, at.x, at.y));
        static PixelPoint wanted;
        wanted = at;
        ASSERT_TRUE(pumpUntil([] {
            const CellTip& t = systemEquations.cellTip;
            return t.rect.left > -1000 && t.last.x == wanted.x && t.last.y == wanted.y;
        }, 3000));
    };
    const PixelPoint first = centreOfCell(0, 0);
    ASSERT_NO_FATAL_FAILURE(rest(first));
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfPointUp");
    EXPECT_EQ(systemEquations.cellTip.rect.top, first.y + 10);
    // The window's bottom brought up to just below the last row of cells.
    const int last = systemEquations.n - 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PixelRect cell, client, outer;
        ASSERT_TRUE(computeMatrixCellRect(0, last, &cell, systemEquations.storageForm));
        getClientRect(systemEquationsView, &client);
        if (client.bottom > (cell.top + cell.bottom) / 2 && client.bottom <= (cell.top + cell.bottom) / 2 + 30) break;
        getWindowRect(systemEquationsView, &outer);
        resizeWindowQuietly(systemEquationsView, outer.right - outer.left,
                            outer.bottom - outer.top - (client.bottom - (cell.top + cell.bottom) / 2) + 20, true);
        pumpFor(200);
    }
    const PixelPoint low = centreOfCell(0, last);
    PixelRect client;
    getClientRect(systemEquationsView, &client);
    ASSERT_GT(low.y + 35, client.bottom);
    ASSERT_LT(low.y, client.bottom);
    ASSERT_NO_FATAL_FAILURE(rest(low));
    EXPECT_STREQ(cursorName(getShownCursor()), "YieldSurfPointDown");
    EXPECT_EQ(systemEquations.cellTip.rect.bottom, low.y - 10);
    saveScreenshot(systemEquationsView, "system-equations-tip-above");
    ASSERT_TRUE(simulateMouseMove(systemEquationsView, 2, 22));   // the readout strip: no cell
    ASSERT_TRUE(pumpUntil([] { return systemEquations.cellTip.rect.left <= -1000; }, 3000));
    EXPECT_EQ(getShownCursor(), CursorSet[cursorArrow]);
    closeFromTitleBar("System Equations");
}

// The shell's hover on what its tool picks lights it in the normal emphasis: the surface
// tool on the plate lights the body force on it, which the pointer-move tracking (load
// symbols at nodes, elements, nodes) does not see; off the model it goes. Over an element
// the tracking's strong highlight stands. The pointer on the model takes the cell tip's
// DOF marks off it.
TEST_F(CellsUnderThePointer, TheHoverOnTheModelLightsWhatItsToolPicksInTheNormalEmphasis) {
    twoTriangles();
    // A weight for the body force to act on.
    for (int s = 0; s < 2; ++s) modelTables.surfaceMeshTable[0]->elements[0]->propertySet->parameters.unitWeight[s] = 1.0;
    LoadSet* body = load(loadBodyForce, loadDirectionY, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
    ASSERT_NO_FATAL_FAILURE(showModel());
    chooseTeachingItem(2);
    ASSERT_NE(systemEquationsView, nullptr);
    static int32_t bodySet;
    bodySet = -1;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (attributeSetTables.loadSetTable[s] == body) bodySet = s;
    ASSERT_GE(bodySet, 0);
    const ModelHover& hover = systemEquations.hover;
    const ColorRef blue = stockBrushColor(brushPureBlue);

    toolState[wordCurrentTool] = toolSelectSurfaceMesh;
    const PixelPoint inside = triangleCentre(0);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, inside.x, inside.y));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverOnLoadSet && systemEquations.hover.object == bodySet; }, 3000))
        << hover.kind << " " << hover.object;
    EXPECT_EQ(hover.emphasis, hoverNormal);
    const int loaded = equationOf(2, 1);
    ASSERT_TRUE(systemEquations.workForceFilled[loaded]);
    EXPECT_EQ(colourOfCell(loaded, -1, formSquare, blue), blue);
    saveScreenshot(systemEquationsView, "system-equations-resting-surface-load");
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverNothing; }, 3000));

    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    const PixelPoint other = triangleCentre(1);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, other.x, other.y));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverOnElement && systemEquations.hover.object == 1; }, 3000));
    pumpFor(200);
    EXPECT_EQ(hover.emphasis, hoverStrong);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 3, 3));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.hover.kind == hoverNothing; }, 3000));

    // The tip's marks, then the pointer back on the model.
    const PixelPoint cell = centreOfCell(2, 2);
    ASSERT_TRUE(simulateMouseMove(systemEquationsView, cell.x, cell.y));
    ASSERT_TRUE(pumpUntil([] { return systemEquations.cellTip.marksState == 1; }, 4000));
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, 5, 5));
    EXPECT_TRUE(pumpUntil([] { return systemEquations.cellTip.marksState == 0; }, 3000));
    closeFromTitleBar("System Equations");
}

}  // namespace
