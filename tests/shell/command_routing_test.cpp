// Menu commands in the running frame: clicks, accelerators and commands sent by
// the program reach the handler of the right menu and item; the running command
// is left before the next starts; the tool-palette selectors and the nodal-value
// marks; a picture of the frame with a menu open.
#include <gtest/gtest.h>

#include "geometry/drawing_tool_modes.h"
#include "geometry/relative_lines.h"
#include "geometry/geometry_kinds.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/menu_primitives.h"
#include "platform/menus.h"
#include "results/result_menus.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "model/analysis_kind.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Dispatched {
    int16_t menuId, position;
    bool operator==(const Dispatched& o) const { return menuId == o.menuId && position == o.position; }
};
std::vector<Dispatched> dispatched;
void recordDispatch(int16_t menuId, int16_t position) { dispatched.push_back({menuId, position}); }

struct Exited {
    int16_t left, replacedBy;
    size_t boxesShownBefore;
};
std::vector<Exited> exits;
const AnsweredMessageBoxes* watchedBoxes = nullptr;
void recordExit(int16_t left, int16_t replacedBy) {
    exits.push_back({left, replacedBy, watchedBoxes ? watchedBoxes->boxes().size() : 0});
}

int setupDialogsCancelled = 0;
void cancelProjectSetup(WindowRef dialog, uint16_t number) {
    if (number != 160) return;
    setupDialogsCancelled++;
    clickDialogButton(getDialogItem(dialog, itemCancel));
}

void pumpProgram(int turns) {
    for (int i = 0; i < turns; ++i) pumpOneMessage();
}

class CommandRouting : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        enableMenusForModel(true);
        dispatched.clear();
        exits.clear();
        menuDispatchObserver = recordDispatch;
        commandExitObserver = recordExit;
    }
    void TearDown() override {
        menuDispatchObserver = nullptr;
        commandExitObserver = nullptr;
        watchedBoxes = nullptr;
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
    }
    // Chooses the item as a click does and lets the frame take the command.
    Dispatched click(int16_t menuId, int16_t position) {
        dispatched.clear();
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuId), position - 1)) << menuId << " " << position;
        pumpProgram(5);
        return dispatched.empty() ? Dispatched{-1, -1} : dispatched.back();
    }
    Dispatched pressControlKey(uint16_t key) {
        dispatched.clear();
        postMessage(mainFrameWindow, msgKeyDown, vkControl, 0);
        postMessage(mainFrameWindow, msgKeyDown, key, 0);
        postMessage(mainFrameWindow, msgKeyUp, key, (intptr_t)3 << 30);
        postMessage(mainFrameWindow, msgKeyUp, vkControl, (intptr_t)3 << 30);
        pumpProgram(6);
        return dispatched.empty() ? Dispatched{-1, -1} : dispatched.back();
    }
    Dispatched sendCommand(int32_t command) {
        dispatched.clear();
        sendMessage(mainFrameWindow, msgCommand, (uintptr_t)command, 0);
        return dispatched.empty() ? Dispatched{-1, -1} : dispatched.back();
    }
};

TEST_F(CommandRouting, ClickAndAcceleratorReachTheSameMenuAndItem) {
    AnsweredMessageBoxes boxes;
    struct Case {
        uint16_t key;
        Dispatched item;
        const char* notice;
    } cases[] = {
        {'Z', {402, 1}, "The command \"Undo\" is not available in this version of the program yet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Ctrl+") + (char)c.key);
        size_t before = boxes.boxes().size();
        EXPECT_EQ(click(c.item.menuId, c.item.position), c.item);
        EXPECT_EQ(pressControlKey(c.key), c.item);
        ASSERT_EQ(boxes.boxes().size(), before + 2);
        EXPECT_EQ(boxes.boxes()[before].text, c.notice);
        EXPECT_EQ(boxes.boxes()[before + 1].text, c.notice);
    }
    // Ctrl+A and Assign > "Element Property (Structure)" both open the property window.
    EXPECT_EQ(click(504, 1), (Dispatched{504, 1}));
    EXPECT_EQ(pressControlKey('A'), (Dispatched{504, 1}));
    EXPECT_EQ(toolState[wordCurrentCommand], commandPropertySetWindow);
    leaveCurrentCommand(commandNone);
    // Ctrl+Q and File > Project Setup both show the Project Setup dialog, which the user cancels.
    setupDialogsCancelled = 0;
    setModalDialogObserver(cancelProjectSetup);
    EXPECT_EQ(click(401, 13), (Dispatched{401, 13}));
    EXPECT_EQ(pressControlKey('Q'), (Dispatched{401, 13}));
    setModalDialogObserver(nullptr);
    EXPECT_EQ(setupDialogsCancelled, 2);
    // Ctrl+O and File > Open both show the open dialog, which the user cancels.
    setFileDialogResponder(cancelFileDialog);
    size_t before = boxes.boxes().size();
    EXPECT_EQ(click(401, 2), (Dispatched{401, 2}));
    EXPECT_EQ(pressControlKey('O'), (Dispatched{401, 2}));
    setFileDialogResponder(nullptr);
    EXPECT_EQ(boxes.boxes().size(), before);
    // A key without Control is no accelerator.
    dispatched.clear();
    postMessage(mainFrameWindow, msgKeyDown, 'N', 0);
    postMessage(mainFrameWindow, msgKeyUp, 'N', (intptr_t)3 << 30);
    pumpProgram(4);
    EXPECT_TRUE(dispatched.empty());
}

// "Solve" checks the model before anything runs: a model without assigned elements is
// refused with its notice each time.
TEST_F(CommandRouting, SolveRunsTheSolveCommand) {
    AnsweredMessageBoxes boxes(answerYes);
    EXPECT_EQ(click(menuSolve, 14), (Dispatched{menuSolve, 14}));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Element properties are not assigned!");
    click(menuSolve, 14);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(CommandRouting, RepeatedCommandNumbersReachTheItemClicked) {
    AnsweredMessageBoxes boxes;
    EXPECT_EQ(click(menuNodalValues, 4), (Dispatched{menuNodalValues, 4}));      // 1495
    EXPECT_EQ(click(menuSolidShellNodalValues, 1), (Dispatched{menuSolidShellNodalValues, 1}));      // 1495 as well
    EXPECT_EQ(click(menuSolidShellDeformedShape, 1), (Dispatched{menuSolidShellDeformedShape, 1}));      // 2141
    EXPECT_EQ(click(menuGreenhouseDynamicResponse, 1),
              (Dispatched{menuGreenhouseDynamicResponse, 1}));   // 2141 as well

    // The post-processing menu opens, then its Nodal Values submenu; the pointer
    // goes back and chooses "Open Image..." (the result items wait for a solution):
    // that item, whatever opened last.
    MenuRef bar = getWindowMenu(mainFrameWindow);
    int32_t post = findSubmenuPosition(bar, menuHandleById(menuPostprocessing));
    ASSERT_GE(post, 0);
    openMenuBarEntry(mainFrameWindow, post);
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)menuHandleById(menuNodalValues), 0);
    EXPECT_EQ(lastPopupMenu, menuHandleById(menuNodalValues));
    // The item asks for a picture file: the test cancels the dialog.
    setFileDialogResponder(cancelFileDialog);
    EXPECT_EQ(click(menuPostprocessing, 17), (Dispatched{menuPostprocessing, 17}));
    setFileDialogResponder(nullptr);
}

TEST_F(CommandRouting, CommandsWithoutAClickGoToTheLastPopupThenToTheLastTableMatch) {
    AnsweredMessageBoxes boxes;
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)menuHandleById(menuSolidShellCaptureImage), 0);
    EXPECT_EQ(sendCommand(1315), (Dispatched{menuSolidShellCaptureImage, 1}));
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)menuHandleById(menuFile), 0);
    EXPECT_EQ(sendCommand(1315), (Dispatched{menuSeepageCaptureImage, 1}));
    // A popup built elsewhere that holds the command: menu id 0, a refresh only.
    MenuRef own = createPopupMenu();
    appendMenuEntry(own, 0, 1315, "On Selected Part");
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)own, 0);
    size_t before = boxes.boxes().size();
    EXPECT_EQ(sendCommand(1315), (Dispatched{0, 1}));
    EXPECT_EQ(boxes.boxes().size(), before);
    destroyMenu(own);
    // Numbers that no item carries reach nothing.
    EXPECT_EQ(sendCommand(100), (Dispatched{-1, -1}));
    EXPECT_EQ(sendCommand(10010), (Dispatched{-1, -1}));
}

TEST_F(CommandRouting, RunTimeItemsTakeTheMenuPath) {
    AnsweredMessageBoxes boxes;
    MenuRef recent = menuHandleById(menuRecentFiles);
    int32_t command = appendMenuItem(recent, "beam.mtr");
    ASSERT_GT(command, 10000);
    EXPECT_EQ(click(menuRecentFiles, 1), (Dispatched{menuRecentFiles, 1}));
    // Sent again while the submenu was the last to open, as an accelerator does.
    sendMessage(mainFrameWindow, msgInitMenuPopup, (uintptr_t)recent, 0);
    EXPECT_EQ(sendCommand(command), (Dispatched{menuRecentFiles, 1}));
}

TEST_F(CommandRouting, TheRunningCommandIsLeftWithTheNewCodeBeforeTheNewCommandStarts) {
    AnsweredMessageBoxes boxes;
    watchedBoxes = &boxes;
    toolState[wordCurrentCommand] = commandPropertySetWindow;
    // "Traveling Load" of a staged model: it leaves the command and says so. The item is
    // greyed for such a model, so its command comes as an accelerator would send it.
    analysisSettings.staged = 1;
    EXPECT_EQ(sendCommand(getMenuEntryCommand(menuHandleById(menuAssign), 6 - 1)), (Dispatched{menuAssign, 6}));
    analysisSettings.staged = 0;
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].left, commandPropertySetWindow);
    EXPECT_EQ(exits[0].replacedBy, -706);
    EXPECT_EQ(exits[0].boxesShownBefore, 0u);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(toolState[wordCurrentCommand], commandNone);
    EXPECT_EQ(toolState[wordLastCommand], commandPropertySetWindow);
}

TEST_F(CommandRouting, SomeWindowsStayForTheCommandsThatWorkWithThem) {
    struct Case {
        int16_t running, next;
        bool leaves;
    } cases[] = {
        {-305, 145, false}, {-305, 146, true}, {145, -305, false}, {145, -306, true},
        {-287, -285, false}, {-285, -251, false}, {-285, -287, true}, {314, -311, false},
        {commandPropertySetWindow, commandPropertySetWindow, false},   // the same command again closes nothing
        {-101, -102, false},         // a command without a window has no exit
        {-230, -701, true},          // one of the mesh command panels
        {505, -701, true},           // an object information window
    };
    for (const Case& c : cases) {
        exits.clear();
        toolState[wordCurrentCommand] = c.running;
        leaveCurrentCommand(c.next);
        EXPECT_EQ(exits.size(), c.leaves ? 1u : 0u) << c.running << " -> " << c.next;
        EXPECT_EQ(toolState[wordCurrentCommand], c.leaves ? commandNone : c.running) << c.running << " -> " << c.next;
    }
}

TEST_F(CommandRouting, LineConstraintsAndTheirCheckMarks) {
    AnsweredMessageBoxes boxes;
    MenuRef line = getBoundSubmenu(menuLineConstraint);
    lineConstraintKind = lineConstraintNone;
    click(menuLineConstraint, 1);                               // the kind already chosen: nothing happens
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(lineConstraintKind, lineConstraintNone);
    toolState[wordCurrentTool] = toolSelectSurface;
    click(menuLineConstraint, 3);
    EXPECT_EQ(lineConstraintKind, 2);
    // Its panel waits for the base line under the curve selection.
    EXPECT_NE(relativeLineDialog, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolBaseCurvePick);
    EXPECT_TRUE(boxes.boxes().empty());
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ((getMenuEntryState(line, i) & menuEntryChecked) != 0, i == 2) << i;
    click(menuLineConstraint, 1);
    EXPECT_EQ(relativeLineDialog, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolStraightLine);
}

TEST_F(CommandRouting, TheFlatPlaneCannotBeLeftWhileASurfaceIsDrawn) {
    AnsweredMessageBoxes boxes;
    MenuRef surface = getBoundSubmenu(menuSurfaceKind);
    surfaceKind = primitiveFlatPlane;
    surfaceBeingDrawn = 1;
    click(menuSurfaceKind, 2);
    EXPECT_EQ(surfaceKind, primitiveFlatPlane);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The curve type cannot be altered at this stage.");
    EXPECT_FALSE(getMenuEntryState(surface, 1) & menuEntryChecked);

    surfaceKind = primitiveBSplinePatch;
    click(menuSurfaceKind, 3);                               // between the other kinds it is allowed
    EXPECT_EQ(surfaceKind, primitiveBezierPatch);
    click(menuSurfaceKind, 1);                               // but not back to the flat plane
    EXPECT_EQ(surfaceKind, primitiveBezierPatch);
    surfaceBeingDrawn = 0;
    click(menuSurfaceKind, 5);
    EXPECT_EQ(surfaceKind, primitiveLagrangianPatch);
    click(menuSurfaceKind, 8);
    EXPECT_EQ(displayControlNet, 1);
    for (int32_t i : {0, 1, 2, 3}) EXPECT_FALSE(getMenuEntryState(surface, i) & menuEntryChecked) << i;
    EXPECT_TRUE(getMenuEntryState(surface, 4) & menuEntryChecked);
    EXPECT_TRUE(getMenuEntryState(surface, 7) & menuEntryChecked);
    surfaceKind = primitiveFlatPlane;
    displayControlNet = 0;
}

TEST_F(CommandRouting, OtherSelectorsSetTheirModeAndCheckOneItem) {
    struct Case {
        int16_t menuId, position;
        const int16_t* mode;
        int16_t expectedMode;
        int16_t checkedIndex;
    } cases[] = {
        {menuCircleMode, 7, &circleMode, curveClockwiseCircle, 6},       // "Clockwise Circle", past the separator
        {menuEllipseMode, 3, &ellipseMode, curveFullEllipse, 2},
        {menuCurveKind, 6, &curveKind, curvePolyline, 5},
        {menuCurveReshape, 2, &curveReshapeMode, 2, 1},
        {menuPrimitiveReshape, 2, &primitiveReshapeMode, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuId);
        click(c.menuId, c.position);
        EXPECT_EQ(*c.mode, c.expectedMode);
        MenuRef menu = getBoundSubmenu(c.menuId);
        for (int32_t i = 0; i < getMenuEntryCount(menu); ++i)
            EXPECT_EQ((getMenuEntryState(menu, i) & menuEntryChecked) != 0, i == c.checkedIndex) << i;
    }
    EXPECT_EQ(drawingCurveType, curvePolyline);
    click(menuSurfacePick, 3);
    EXPECT_EQ(intraSurfacesOnly, 1);
    EXPECT_EQ(outerSurfacesOnly, 0);
    EXPECT_TRUE(getMenuEntryState(getBoundSubmenu(menuSurfacePick), 2) & menuEntryChecked);
    click(menuSurfacePick, 1);
    EXPECT_EQ(intraSurfacesOnly, 0);
}

TEST(ExtremeValues, FirstFoundWinsATie) {
    struct Case {
        std::vector<double> values;
        int32_t largestAt, smallestAt;     // -1: none found
    } cases[] = {
        {{1, 5, 5, -2, -2}, 1, 3},
        {{3}, 0, 0},
        {{}, -1, -1},
        // The search starts from -1e29 and 1e29: values beyond are never taken.
        {{-1e29, -2e29}, -1, 1},
        {{1e29, 3e29}, 1, -1},
    };
    for (const Case& c : cases) {
        std::vector<PixelPoint> points;
        for (size_t i = 0; i < c.values.size(); ++i) points.push_back({(int32_t)i, 10});
        ExtremeValue largest, smallest;
        findExtremeValues(c.values.data(), points.data(), (int32_t)c.values.size(), &largest, &smallest);
        EXPECT_EQ(largest.found, c.largestAt >= 0);
        EXPECT_EQ(smallest.found, c.smallestAt >= 0);
        if (largest.found) {
            EXPECT_EQ(largest.at.x, c.largestAt);
            EXPECT_EQ(largest.value, c.values[(size_t)c.largestAt]);
        }
        if (smallest.found) {
            EXPECT_EQ(smallest.at.x, c.smallestAt);
            EXPECT_EQ(smallest.value, c.values[(size_t)c.smallestAt]);
        }
    }
}

TEST_F(CommandRouting, MarkingExtremeValuesWithNothingPlotted) {
    AnsweredMessageBoxes boxes;
    contourFaceList.count = 0;
    click(menuNodalValues, 3);                  // surfaces: nothing to mark, nothing said
    EXPECT_TRUE(boxes.boxes().empty());
    click(menuNodalValues, 4);                  // volume nodes
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No stress data for volume nodes");
}

TEST_F(CommandRouting, QuitFromTheFileMenuEndsTheProgram) {
    AnsweredMessageBoxes boxes;
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuFile), 21));
    EXPECT_EQ(runMainLoopUntilQuit(), 0);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CommandRouting, ScreenshotOfTheFrameWithItsFileMenuOpen) {
    pumpFor(150);
    ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, 0));
    pumpFor(250);
    EXPECT_TRUE(isMenuShown(menuHandleById(menuFile)));
    EXPECT_EQ(lastPopupMenu, menuHandleById(menuFile));
    std::string path = testArtifactPath("frame-with-file-menu.png");
    ASSERT_TRUE(saveWindowImageWithMenus(mainFrameWindow, path.c_str()));
    EXPECT_GT(readWholeFile(path).size(), 1000u);
    closeOpenMenus();
    EXPECT_FALSE(isMenuShown(menuHandleById(menuFile)));
}

}  // namespace
