// The Sequential Stage window in the running program on two-surfaces.mtr made a staged
// model: opened from the Assign menu, stages made, visited, named and deleted, surface
// meshes picked in the view included and excluded, the view choices, the option boxes,
// the relaxation rows through their dialog, stage object files written and read, the
// object list panel with the reservation marks of the Object List View, the close box,
// a surface mesh deleted and restored from the Edit menu; then the staged model saved
// and opened again through the File menu.
#include <gtest/gtest.h>

#include "graphics/views/view_aids.h"
#include "graphics/views/views.h"
#include "analysis/drivers/analysis_control.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/boundary_sets.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/object_list_panel.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "model/stage_view_marks.h"
#include "model/stage_window.h"
#include "model/work_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/modeless_dialogs.h"
#include "platform/product_variants.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/object_list_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/attributes/attribute_window_fixture.h"
#include "tests/model/stage_picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/x11_windows.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs each test on a fresh stage sequence in the program's main frame. The helpers address the
// controls of the stage window by dialog item number, so they need the window to be open.
class StageWindow : public TwoSurfacesInFrame {
protected:
    void SetUp() override {
        TwoSurfacesInFrame::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // asked for here before the model is touched.
        if (HasFatalFailure()) return;
        clearStageTable();
        analysisSettings.staged = 1;
        // With no stages and no current index, opening the stage window makes the first stage
        // itself; the tests count on finding exactly one.
        stageTables.currentStageIndex = -1;
    }
    void TearDown() override {
        // A test that ended early may leave the window open. It is closed before the base fixture
        // takes the frame and the model away.
        if (stageWindow) closeStageWindowUnlessKept(0);
        TwoSurfacesInFrame::TearDown();
    }

    // Reads the table on each call, so the result follows deletions and reloads. Index 0 is the
    // left mesh, picked at (1, 1), and index 1 the right one, picked at (3, 1).
    static SurfaceMesh* surface(int i) { return modelTables.surfaceMeshTable[i]; }
    static bool enabled(int16_t item) { return isWindowEnabled(getDialogItem(stageWindow, item)); }
    static bool checked(int16_t item) { return getButtonCheckState(getDialogItem(stageWindow, item)) == 1; }
    // The buffer starts zeroed, so a control without text gives an empty string.
    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(stageWindow, item, buffer);
        return buffer;
    }
    // One arrow of the up-down control beside the name, as a click on it.
    static void clickSpin(bool up) {
        // The click lands a quarter of the height from the top or the bottom edge, well inside one
        // arrow: in a control 20 pixels high, 5 pixels from the edge. Up goes to the next stage
        // and down to the previous one.
        WindowRef spin = getDialogItem(stageWindow, 6);
        PixelRect r;
        getClientRect(spin, &r);
        int32_t y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4;
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, y));
        pumpFor(200);
    }
    // Takes model coordinates. The surface mesh tool has to be active, and the pumping lets the
    // pick be handled before the caller looks at the selection.
    static void pickSurfaceAt(double x, double y) {
        clickAt(x, y);
        pumpFor(200);
    }
};

TEST_F(StageWindow, BuildsTheSequenceByClicksAndKeys) {
    // Turned on beforehand, so that finding it off afterwards proves that opening the window did
    // it.
    gridPlanes.gridShown = 1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    EXPECT_EQ(gridPlanes.gridShown, 0) << "the grid stands aside";
    ASSERT_EQ(stageTables.stageCount, 1);
    EXPECT_STREQ(stageTables.currentStage->name, "Sq1");
    EXPECT_EQ(text(5), "Sq1");
    EXPECT_EQ(stageViewMode, stageViewCurrent);
    EXPECT_FALSE(enabled(15));
    EXPECT_FALSE(enabled(16));
    // Opening the window also activates the tool that picks surface meshes, which the picks below
    // depend on.
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    saveScreenshot(mainFrameWindow, "stage-window-opened");

    press(stageWindow, 1);   // New
    ASSERT_EQ(stageTables.stageCount, 2);
    EXPECT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_EQ(text(5), "Sq2");
    EXPECT_TRUE(enabled(15));
    EXPECT_FALSE(enabled(16)) << "Next at the last stage";
    // Item 4 lists the stages, one line for each.
    EXPECT_EQ(getControlStringCount(getDialogItem(stageWindow, 4)), 2);

    // Exclude the left surface mesh from the second stage, then include it again.
    pickSurfaceAt(1.0, 1.0);
    ASSERT_EQ(surface(0)->selected, 1);
    // The stage holds the picked mesh, so it can only be excluded: item 11 is Exclude and item 10
    // is Include. Further down, with the mesh left out, Include is the one enabled.
    EXPECT_TRUE(enabled(11));
    EXPECT_FALSE(enabled(10));
    press(stageWindow, 11);
    // The exclusion concerns the current stage alone; the first stage still lists the mesh.
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(0)));
    EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[0], surface(0)));
    EXPECT_EQ(surface(0)->shown, 0) << "the Current view leaves it out";
    EXPECT_EQ(toolState[wordLastAction], objectsExcludedAction);
    saveScreenshot(mainFrameWindow, "stage-window-excluded");
    saveScreenshot(stageWindow, "stage-window-panel");

    // The choices are tried while the second stage holds only the right mesh. All shows both and
    // Excluded shows just the left one. The third choice shows neither, as the right mesh was
    // already in the first stage.
    press(stageWindow, 14);   // All
    EXPECT_EQ(stageViewMode, stageViewAll);
    EXPECT_EQ(surface(0)->shown, 1);
    press(stageWindow, 18);   // Excluded at this stage
    EXPECT_EQ(surface(0)->shown, 1);
    EXPECT_EQ(surface(1)->shown, 0);
    press(stageWindow, 17);   // Included at this stage: nothing new
    EXPECT_EQ(surface(0)->shown, 0);
    EXPECT_EQ(surface(1)->shown, 0);
    // The left mesh was hidden by the last choice, so the full view is brought back before it is
    // clicked.
    press(stageWindow, 14);

    pickSurfaceAt(1.0, 1.0);
    ASSERT_EQ(surface(0)->selected, 1);
    EXPECT_TRUE(enabled(10));
    press(stageWindow, 10);
    EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(0)));
    EXPECT_EQ(toolState[wordLastAction], objectsIncludedAction);
    // Edit > Undo takes the inclusion back, Redo repeats it.
    choose("Edit", "Undo");
    // The undo works on the stage's list, so the same two checks serve for undo and redo.
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(0)));
    choose("Edit", "Redo");
    EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(0)));

    // The up-down control and the name field.
    clickSpin(false);
    EXPECT_EQ(stageTables.currentStageIndex, 0);
    EXPECT_EQ(text(5), "Sq1");
    EXPECT_FALSE(enabled(15)) << "Previous at the first stage";
    EXPECT_TRUE(enabled(16));
    // 70 letters are typed and 63 are kept, so an overlong name is cut and not refused.
    std::string longName(70, 'n');
    typeInto(stageWindow, 5, longName.c_str());
    EXPECT_EQ(std::string(stageTables.stageTable[0]->name), std::string(63, 'n'));
    clickSpin(true);
    EXPECT_EQ(stageTables.currentStageIndex, 1);

    // The option boxes belong to the stage shown.
    bool before = stageTables.currentStage->clearStressIfPropertyChanged != 0;
    press(stageWindow, 21);
    EXPECT_NE(stageTables.currentStage->clearStressIfPropertyChanged != 0, before);
    EXPECT_EQ(checked(21), !before);
    press(stageWindow, 22);
    EXPECT_EQ(stageTables.currentStage->clearDisplacements, checked(22) ? 1 : 0);

    // The object list panel: surface lines, picked by typing a name.
    press(stageWindow, 28);
    ASSERT_TRUE(stageListPanelShown);
    // Item 31 is the list itself, with one line for each of the two surface meshes.
    WindowRef list = getDialogItem(stageWindow, 31);
    EXPECT_EQ(getControlStringCount(list), 2);
    // The name is written straight into the record, which the list does not notice. Choosing an
    // order refills it.
    snprintf(surface(1)->name, sizeof surface(1)->name, "Right");
    press(stageWindow, 50);   // Alphabet ascending refills the list
    char line[96] = {};
    getControlString(list, 0, line, sizeof line);
    // The unnamed mesh has nothing after the colon. The leading blank is the column where a
    // reserved object shows its plus sign.
    EXPECT_STREQ(line, " 1 : ");
    // The letters match the start of the name Right without regard to case, and the match is
    // selected in the model.
    typeInto(stageWindow, 51, "ri");
    EXPECT_EQ(surface(1)->selected, 1);
    saveScreenshot(mainFrameWindow, "stage-window-list-panel");

    // A third stage, deleted again.
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.stageCount, 3);
    // Item 2 deletes the current stage, which is the one just made.
    press(stageWindow, 2);
    EXPECT_EQ(stageTables.stageCount, 2);

    // The close box stores the assignments and shows every object.
    X11TopWindow top = findTopWindowByTitle("Sequential Stage", getpid());
    ASSERT_NE(top.id, 0ul);
    ASSERT_TRUE(requestWindowClose(top.id));
    // The close request is carried out by the message loop, so the test pumps until the window is
    // gone, for at most 3000.
    ASSERT_TRUE(pumpUntil([] { return stageWindow == nullptr; }, 3000));
    EXPECT_EQ(stageTables.currentStage, nullptr);
    // The mesh visibility no longer follows a stage once the window is closed.
    EXPECT_EQ(surface(0)->shown, 1);
    EXPECT_EQ(surface(1)->shown, 1);
    EXPECT_EQ(stageWindowPresent, 0);
}

// Changes the second stage in several ways, sends its object list through a file into the first
// stage, then saves, clears the stages in memory and opens the file again.
TEST_F(StageWindow, AStagedModelSavedAndOpenedAgainKeepsItsStages) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);
    typeInto(stageWindow, 5, "Second");
    pickSurfaceAt(3.0, 1.0);
    press(stageWindow, 11);
    ASSERT_FALSE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(1)));
    press(stageWindow, 22);
    // The value after the press is kept and compared after reopening, so the test does not depend
    // on the default.
    uint8_t clearDisplacements = stageTables.currentStage->clearDisplacements;

    // Relaxation rows through the "Edit" button: the rows there are deleted, two rows
    // added and typed, a wrong time order refused, then O.K.
    if (!checked(20)) press(stageWindow, 20);
    ASSERT_TRUE(enabled(24));
    // The observer lambda captures nothing, so what it shares with the test has to be static. The
    // values would survive into a repeated run and are therefore set anew.
    static std::vector<std::string> notices;
    static int16_t rowsBefore;
    notices.clear();
    rowsBefore = stageTables.currentStage->relaxationRowCount;
    // The observer works the dialog while the press of item 24 below is still in progress, so the
    // whole exchange has to be set up beforehand. Dialogs with another number are left alone.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 546) return;
        // Replaces the text of a field: the click moves to it, Ctrl+A selects what is there, and
        // the typed text takes its place.
        auto type = [dialog](int16_t item, const char* text) {
            clickDialogItem(dialog, item);
            activateWindowForInput(dialog);
            simulateKey('A', simulatedControl);
            simulateTypedText(text);
            pumpFor(80);
        };
        // Item 4 deletes one row for each press, so it is pressed as often as the stage had rows
        // when the dialog opened.
        for (int16_t r = 0; r < rowsBefore; ++r) {
            clickDialogItem(dialog, 4);
            pumpFor(40);
        }
        // Item 3 adds a row, and items 13, 14 and 15 then edit its three columns. The first row
        // becomes 5, 0.5, 0.25.
        clickDialogItem(dialog, 3);
        pumpFor(80);
        type(13, "5");
        type(14, "0.5");
        type(15, "0.25");
        clickDialogItem(dialog, 3);
        pumpFor(80);
        // The second row gets the time 2 after the 5 of the first, which O.K. has to refuse.
        type(13, "2");
        type(14, "1");
        type(15, "1");
        {
            // The notices are copied out before the recorder goes out of scope. The dialog stays
            // open after the refusal, so the entry can be corrected.
            AnsweredMessageBoxes boxes;
            clickDialogItem(dialog, itemOk);
            pumpFor(80);
            for (const RecordedBox& b : boxes.boxes()) notices.push_back(b.text);
        }
        // The second row is still the one being edited, so changing the time to 7 is enough for
        // the next O.K. to be accepted.
        type(13, "7");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    press(stageWindow, 24);
    // Removed at once, so that the file dialogs further down are not offered to it.
    setModalDialogObserver(nullptr);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Improperly ordered time.");
    // The stored rows are 5, 0.5, 0.25 and 7, 1, 1: the refused time 2 has left no trace.
    ASSERT_EQ(stageTables.stageTable[1]->relaxationRowCount, 2);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[0][0], 5);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[0][2], 0.25);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[1][0], 7);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[1][1], 1);

    // "Write" saves the second stage's objects; the first stage "Read"s them back with
    // the replace mark and so holds the same list.
    std::string folder = testSettingsFolder() + "/staged-save";
    std::filesystem::create_directories(folder);
    std::string objects = folder + "/second-stage.txt";
    {
        // Has to exist before the button is pressed, since it types the path into the file dialog
        // that the press opens.
        FileDialogTyping typing(objects);
        press(stageWindow, 27);
        // The condition is never true, so this simply keeps the program running for the full 200.
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    std::string written = readWholeFile(objects);
    // The file starts with a line holding 22. The three characters checked here are the ones cut
    // off below to put the replace mark behind that line.
    ASSERT_EQ(written.substr(0, 3), "22\n");
    std::string replacing = folder + "/replace.txt";
    {
        std::ofstream out(replacing);
        // The new text is the first line again, a line with R, and then the written list from its
        // fourth character on.
        out << "22\nR\n" << written.substr(3);
    }
    clickSpin(false);
    ASSERT_EQ(stageTables.currentStageIndex, 0);
    // The first stage still holds the right mesh. Its loss after the reading therefore shows that
    // the list was replaced and not merely added to.
    ASSERT_TRUE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(1)));
    {
        FileDialogTyping typing(replacing);
        press(stageWindow, 26);
        pumpProgramUntil([] { return false; }, 200);
        ASSERT_TRUE(typing.typed());
    }
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.stageTable[0], surface(1)));
    EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[0], surface(0)));
    Element* right = surface(1)->elements[0];
    ASSERT_NE(right->stagePropertySets, nullptr);
    // Only whether this slot is filled matters later. Records read from the file have other
    // addresses, so the pointer itself is not compared.
    PropertySet* firstStageSet = right->stagePropertySets[0];
    X11TopWindow top = findTopWindowByTitle("Sequential Stage", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return stageWindow == nullptr; }, 3000));

    std::string path = folder + "/staged.mtr";
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    // The stages are dropped from memory first, so what is found after opening must have come from
    // the file.
    clearStageTable();
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    // From here on the meshes are taken from the table again, as opening the file has replaced the
    // model.
    ASSERT_EQ(stageTables.stageCount, 2);
    EXPECT_TRUE(analysisSettings.staged);
    EXPECT_STREQ(stageTables.stageTable[1]->name, "Second");
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.stageTable[1], modelTables.surfaceMeshTable[1]));
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.stageTable[0], modelTables.surfaceMeshTable[1]));
    EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[0], modelTables.surfaceMeshTable[0]));
    EXPECT_EQ(stageTables.stageTable[1]->clearDisplacements, clearDisplacements);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRowCount, 2);
    // The corrected time 7 and the ratio 0.25 show that the rows were saved in their order and
    // with their columns intact.
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[1][0], 7);
    EXPECT_EQ(stageTables.stageTable[1]->relaxationRows[0][2], 0.25);
    Element* reread = modelTables.surfaceMeshTable[1]->elements[0];
    ASSERT_NE(reread->stagePropertySets, nullptr);
    // Compares filled with filled or empty with empty, which holds across a reload where addresses
    // do not.
    EXPECT_EQ(reread->stagePropertySets[0] != nullptr, firstStageSet != nullptr);
}

TEST_F(StageWindow, ObjectsReservedInTheObjectListViewShowAPlusInTheListPanel) {
    choose("View", "Object List View");
    ASSERT_NE(objectListWindow, nullptr);
    pickSurfaceAt(3.0, 1.0);
    ASSERT_EQ(surface(1)->selected, 1);
    press(objectListWindow, reserveItem);
    ASSERT_EQ(surface(1)->reserved, 1);
    // The Object List View is closed before the stage window opens, because the stage window hides
    // its own list while that view is there.
    closeObjectListWindow(0);

    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    // The button toggles the panel, and stageListPanelShown may already be set, so it is pressed
    // only when the panel is hidden.
    if (!stageListPanelShown) press(stageWindow, 28);
    ASSERT_TRUE(stageListPanelShown);
    press(stageWindow, 48);   // By number
    WindowRef list = getDialogItem(stageWindow, 31);
    ASSERT_EQ(getControlStringCount(list), 2);
    char line[96] = {};
    getControlString(list, 0, line, sizeof line);
    EXPECT_STREQ(line, " 1 : ");
    getControlString(list, 1, line, sizeof line);
    EXPECT_STREQ(line, "+2 : ");
    int32_t state = menuItemState(mainFrameWindow, "View", "Object List View");
    // A negative state is ruled out first, since its bits could pass for the grayed flag.
    EXPECT_TRUE(state >= 0 && (state & menuEntryGrayed)) << "the panel shows the list";
    press(stageWindow, 28);
    state = menuItemState(mainFrameWindow, "View", "Object List View");
    EXPECT_TRUE(state >= 0 && !(state & menuEntryGrayed));
}

TEST_F(StageWindow, ADeletedSurfaceMeshLeavesEveryStageAndUndoBringsItBack) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.stageCount, 2);
    // The stage window is closed before the deletion, so the change has to reach the stage lists
    // through the Edit menu command alone.
    X11TopWindow top = findTopWindowByTitle("Sequential Stage", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return stageWindow == nullptr; }, 3000));
    // The pointer is kept because the mesh leaves the table when it is deleted. It still serves to
    // ask the stages, and after the undo they list this same record again.
    SurfaceMesh* right = surface(1);
    for (int16_t s = 0; s < 2; ++s) ASSERT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[s], right));

    // The selection tool has outlasted the window, so the mesh can be picked without choosing a
    // tool.
    ASSERT_EQ(toolState[wordCurrentTool], toolSelectSurfaceMesh);
    pickSurfaceAt(3.0, 1.0);
    ASSERT_EQ(right->selected, 1);
    choose("Edit", "Clear");
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    for (int16_t s = 0; s < 2; ++s) {
        EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.stageTable[s], right)) << s;
        // The mesh that stayed is checked as well, so a stage list emptied altogether would not
        // pass.
        EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[s], surface(0))) << s;
    }
    choose("Edit", "Undo");
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    for (int16_t s = 0; s < 2; ++s) EXPECT_TRUE(stageHoldsSurfaceMesh(stageTables.stageTable[s], right)) << s;
}

// The Object List View window lists through the panel's operations: its order radios,
// search field, row clicks and named-only switch; the stage window opened beside it
// leaves the list to it.
TEST_F(StageWindow, TheObjectListViewDrivesThePanelOperations) {
    snprintf(surface(0)->name, sizeof surface(0)->name, "beta");
    snprintf(surface(1)->name, sizeof surface(1)->name, "Alpha");
    choose("View", "Object List View");
    ASSERT_NE(objectListWindow, nullptr);
    ASSERT_EQ(objectListPanelKind(), 2);
    WindowRef list = getDialogItem(objectListWindow, objectListBoxItem);
    // Joins the lines with a bar, which makes content and order comparable in one string.
    auto lines = [list] {
        std::string all;
        for (int32_t i = 0; i < getControlStringCount(list); ++i) {
            char line[96] = {};
            getControlString(list, i, line, sizeof line);
            all += std::string(line) + "|";
        }
        return all;
    };
    struct Case {
        int16_t radio;
        const char* shown;
    };
    for (const Case& c : {Case{byNumberItem, " 1 : beta| 2 : Alpha|"},
                          Case{alphabetDescendingItem, " 2 : Alpha| 1 : beta|"},
                          Case{alphabetAscendingItem, " 1 : beta| 2 : Alpha|"}}) {
        press(objectListWindow, c.radio);
        EXPECT_EQ(lines(), c.shown) << c.radio;
    }

    // Typed letters in either case pick the first listed name; a line click picks its object.
    typeInto(objectListWindow, searchItem, "aL");
    EXPECT_EQ(surface(1)->selected, 1);
    EXPECT_EQ(surface(0)->selected, 0);
    // The line is set first, then the list window gets the notice a user's click would cause: the
    // item number in the low 16 bits and the notification code above them.
    setControlSelection(list, 0);
    sendMessage(objectListWindow, msgCommand, (uintptr_t)objectListBoxItem | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)list);
    pumpFor(100);
    EXPECT_EQ(surface(0)->selected, 1);
    EXPECT_EQ(surface(1)->selected, 0);

    // With its name emptied the right mesh drops out of the named-only list. A second press of the
    // switch brings both lines back.
    surface(1)->name[0] = 0;
    press(objectListWindow, namedOnlyItem);
    EXPECT_EQ(lines(), " 1 : beta|");
    press(objectListWindow, namedOnlyItem);
    EXPECT_EQ(getControlStringCount(list), 2);

    // The stage window opened beside it hides its own list button and panel.
    stageListPanelShown = 1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    ASSERT_NE(objectListWindow, nullptr);
    EXPECT_EQ(stageListPanelShown, 0);
    EXPECT_FALSE(isWindowVisible(getDialogItem(stageWindow, 28)));
    press(objectListWindow, byNumberItem);
    setControlSelection(list, 1);
    sendMessage(objectListWindow, msgCommand, (uintptr_t)objectListBoxItem | ((uintptr_t)notifySelectionChange << 16),
                (intptr_t)list);
    pumpFor(100);
    ASSERT_EQ(surface(1)->selected, 1);
    // The selection came from the other window's list, so the Include and Exclude buttons are
    // brought up to date before Exclude is pressed.
    updateIncludeExcludeButtons();
    press(stageWindow, 11);   // Exclude
    EXPECT_FALSE(stageHoldsSurfaceMesh(stageTables.currentStage, surface(1)));
    saveScreenshot(objectListWindow, "object-list-view-beside-stage-window");
    closeObjectListWindow(0);
    // Once the Object List View is gone, the stage window offers its own list button again.
    EXPECT_TRUE(isWindowVisible(getDialogItem(stageWindow, 28)));
}

// The geotechnical edition's window: its processing status controls per stage and the
// increment ratio dialog.
TEST_F(StageWindow, TheGeotechnicalWindowSetsIncrementsAndGravityPerStage) {
    // Keeps the edition and puts it back in the destructor, so a fatal assertion that leaves the
    // test early does not pass the changed edition on to later tests. It has to be declared before
    // productVariant is changed.
    struct VariantKept {
        ProductVariant kept = productVariant;
        ~VariantKept() { productVariant = kept; }
    } variant;
    productVariant = variantGeotechnical;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    EXPECT_STREQ(stageTables.currentStage->name, "Sq0");
    // Item 4 shows the stage number, which starts at 0 in this edition like the name Sq0.
    EXPECT_EQ(text(4), "0");
    // The first stage: no increments, the in-situ gravity factor only with the in-situ field.
    EXPECT_EQ(text(203), "0");
    EXPECT_FALSE(enabled(203));
    EXPECT_EQ(text(206), "In-situ gravity factor");
    EXPECT_FALSE(enabled(206));
    for (int16_t item : {210, 211, 212}) EXPECT_FALSE(enabled(item)) << item;
    // Checking the in-situ field enables the gravity check box, item 206. Checking that in turn
    // enables the factor field, item 207.
    press(stageWindow, 19);
    EXPECT_TRUE(enabled(206));
    press(stageWindow, 206);
    EXPECT_TRUE(enabled(207));
    EXPECT_EQ(stageTables.currentStage->gravityFactorOn, 1);

    // A later stage: increments typed; 0 changes nothing, another number gives equal shares.
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_EQ(text(206), "Incremental gravity factor");
    EXPECT_TRUE(enabled(203));
    typeInto(stageWindow, 203, "4");
    ASSERT_EQ(stageTables.currentStage->stepCount, 4);
    // Four increments give each a share of 1 / 4 = 0.25.
    EXPECT_DOUBLE_EQ(stageTables.currentStage->incrementRatios[3], 0.25);
    typeInto(stageWindow, 203, "0");
    EXPECT_EQ(stageTables.currentStage->stepCount, 4);

    // Dialog 1204: four rows shown, an edit taken back by Cancel and kept by O.K.
    EXPECT_FALSE(enabled(204));
    // The ratio button, item 204, becomes available through item 201.
    press(stageWindow, 201);
    ASSERT_TRUE(enabled(204));
    // Shared with the observer, which captures nothing. It reads closeWith each time the dialog
    // opens, so one observer serves both the Cancel and the O.K. pass.
    static bool rowFiveHidden;
    static int16_t closeWith;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != incrementRatioTemplate) return;
        // Item 31 is the ratio of the first increment and item 35 that of the fifth, which has to
        // be hidden while the stage has four.
        rowFiveHidden = !isWindowVisible(getDialogItem(dialog, 35));
        clickDialogItem(dialog, 31);
        activateWindowForInput(dialog);
        simulateKey('A', simulatedControl);
        simulateTypedText("0.4");
        pumpFor(80);
        saveScreenshot(dialog, "stage-increment-ratios");
        clickDialogButton(getDialogItem(dialog, closeWith));
    });
    closeWith = itemCancel;
    press(stageWindow, 204);
    EXPECT_TRUE(rowFiveHidden);
    // The same 0.4 is typed in both passes. Cancel leaves the stored 0.25, and O.K. stores the new
    // value.
    EXPECT_DOUBLE_EQ(stageTables.currentStage->incrementRatios[0], 0.25);
    closeWith = itemOk;
    press(stageWindow, 204);
    setModalDialogObserver(nullptr);
    EXPECT_DOUBLE_EQ(stageTables.currentStage->incrementRatios[0], 0.4);

    // "Clear displacement" carried to every earlier stage.
    if (!checked(211)) press(stageWindow, 211);
    ASSERT_EQ(stageTables.currentStage->clearDisplacements, 1);
    // Reset by hand, so that the 1 found after the press must have been carried over from the
    // current stage.
    stageTables.stageTable[0]->clearDisplacements = 0;
    press(stageWindow, 212);
    EXPECT_EQ(stageTables.stageTable[0]->clearDisplacements, 1);
    bool newtonOn = checked(210);
    press(stageWindow, 210);
    // The stored flag is the opposite of the box. If item 210 was checked before, the press clears
    // it and applyByStage becomes 1.
    EXPECT_EQ(stageTables.currentStage->applyByStage, newtonOn ? 1 : 0);
    saveScreenshot(stageWindow, "stage-window-geotechnical");
}

// The "?" of the starting time shows its help picture over the main window while the
// stage window stands aside.
TEST_F(StageWindow, TheStartingTimeHelpHidesTheWindowWhileItShows) {
    // Set before the window opens; the starting time button, item 53, is expected to be visible in
    // a coupled model.
    analysisSettings.coupled = 1;
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    ASSERT_TRUE(isWindowVisible(getDialogItem(stageWindow, 53)));
    static bool shown, windowHidden, pictureShown;
    static int32_t darkPixels;
    // The statics are reset because they outlive the test, and shown tells whether the dialog
    // appeared at all.
    shown = windowHidden = pictureShown = false;
    darkPixels = 0;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != startingTimeHelpTemplate) return;
        shown = true;
        // This can be seen only while the help is up, so the observer records it and the test
        // checks it after the press has returned.
        windowHidden = !isWindowVisible(stageWindow);
        pictureShown = showsStagePicture(dialog, startingTimeHelpPicture, pictureStartingTimeHelp);
        darkPixels = darkPicturePixels(dialog, startingTimeHelpPicture);
        saveScreenshot(dialog, "stage-starting-time-help");
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    press(stageWindow, 53);
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(windowHidden);
    EXPECT_TRUE(pictureShown);
    // A picture frame left blank would have few dark pixels, so the count checks that something
    // was really drawn.
    EXPECT_GT(darkPixels, 300) << "the time axis, its ticks and the words";
    // The stage window has to come back when the help closes.
    EXPECT_TRUE(isWindowVisible(stageWindow));
    analysisSettings.coupled = 0;
}

// A solved staged model shows each stage's stored results as the stage is visited; the
// visit still loads that stage's own assignments, so walking back and forth keeps them.
TEST_F(StageWindow, VisitingStagesOfASolvedModelKeepsTheirAssignments) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    // The element is new in the second stage.
    Element* element = surface(1)->elements[0];
    ASSERT_EQ(element->propertySet, nullptr);
    PropertySet* set = createPropertySet(analysisSettings.activeAnalysisKind, 0);
    ASSERT_NE(set, nullptr);
    // This changes only the live property. The slot of the second stage gets it when the arrow
    // leaves that stage.
    element->propertySet = set;

    // Results of both stage ends, in records the model file holds.
    struct ResultsKept {
        int16_t size = resultArea.resultDirectorySize, state = analysisSetup.solutionState;
        ~ResultsKept() {
            resultArea.resultDirectorySize = size;
            analysisSetup.solutionState = state;
            resizeResultStepList(&resultArea.resultStepCatalogue[stageStepList], 0);
        }
    } kept;
    ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    // One entry for each of the two stages, so that a visited stage index has a result step of the
    // same number.
    resizeResultStepList(&stages, 2);
    stages.offsets[0] = stages.offsets[1] = 4;
    resultArea.resultDirectorySize = 1;
    analysisSetup.solutionState = 2;
    // No step is shown at first, so the 0 and the 1 below can come only from visiting the stages.
    currentResultStep = -1;

    clickSpin(false);
    ASSERT_EQ(stageTables.currentStageIndex, 0);
    EXPECT_EQ(currentResultStep, 0) << "the first stage's results are shown";
    EXPECT_EQ(element->propertySet, nullptr);
    clickSpin(true);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_EQ(currentResultStep, 1);
    // Loading the stage's results must not get in the way of loading its slot: the set assigned
    // before the first move is back.
    EXPECT_EQ(element->propertySet, set);
    clickSpin(false);
    EXPECT_EQ(element->propertySet, nullptr);
    // The slots are checked besides the live value, since a visit that stored into the wrong stage
    // would show here first.
    EXPECT_EQ(element->stagePropertySets[0], nullptr);
    EXPECT_EQ(element->stagePropertySets[1], set);
}

// The attribute windows opened beside the stage window dock right under it while it
// folds to its compact height; closing them, by their close box or by the stage
// window's expand button, unfolds it again.
TEST_F(StageWindow, AttributeWindowsDockUnderTheFoldedWindow) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    // The full height is measured before anything is docked and is the measure for both folding
    // and unfolding.
    PixelRect unfolded;
    readWindowRect(&unfolded, stageWindow);
    struct Case {
        const char* item;
        // Points to the global window variable and not to a window, as the window does not exist
        // until the menu command has run and is gone again after closing.
        WindowRef* window;
        const char* title;
        bool byCloseBox;
    } cases[] = {{"Element Property (Structure)", &elementPropertyWindow, "Property", true},
                 {"Boundary Condition (Structure)", &boundaryConditionPanel, "Boundary", false},
                 {"Load Condition", &loadConditionPanel, "Load Condition", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        choose("Assign", c.item);
        ASSERT_NE(*c.window, nullptr);
        ASSERT_NE(stageWindow, nullptr) << "the stage window stays";
        EXPECT_EQ(stageWindowExpanded, 0);
        EXPECT_TRUE(showsStagePicture(stageWindow, 9, pictureFoldOpen));
        PixelRect stage, tool;
        readWindowRect(&stage, stageWindow);
        readWindowRect(&tool, *c.window);
        EXPECT_LT(stage.bottom - stage.top, unfolded.bottom - unfolded.top);
        // The attribute window starts 2 pixels below the folded stage window, and their right
        // edges line up.
        EXPECT_EQ(tool.top, stage.bottom + 2);
        EXPECT_EQ(tool.right, stage.right);
        if (c.byCloseBox) {
            saveScreenshot(stageWindow, "stage-window-folded-over-an-attribute-window");
            saveScreenshot(*c.window, "attribute-window-docked-under-the-stage-window");
            X11TopWindow top = findTopWindowByTitle(c.title, getpid());
            ASSERT_NE(top.id, 0ul);
            ASSERT_TRUE(requestWindowClose(top.id));
            // The waiting lambda captures nothing, so the variable to watch is handed over through
            // a static.
            static WindowRef* closing;
            closing = c.window;
            ASSERT_TRUE(pumpUntil([] { return *closing == nullptr; }, 3000));
        } else {
            // The expand button closes the docked window within the press, so no waiting is
            // needed, unlike with the close box.
            press(stageWindow, 9);
            EXPECT_EQ(*c.window, nullptr);
        }
        ASSERT_NE(stageWindow, nullptr);
        EXPECT_EQ(stageWindowExpanded, 1);
        EXPECT_TRUE(showsStagePicture(stageWindow, 9, pictureFoldClose));
        readWindowRect(&stage, stageWindow);
        // Exactly the former height has to come back each time, or the difference would grow from
        // one case to the next.
        EXPECT_EQ(stage.bottom - stage.top, unfolded.bottom - unfolded.top);
    }

    // The list panel widens the window leftwards, inside the main window.
    EXPECT_TRUE(showsStagePicture(stageWindow, 28, pictureFoldClose));
    // The panel is closed again at the end, because the width was compared with the state without
    // it.
    press(stageWindow, 28);
    ASSERT_TRUE(stageListPanelShown);
    EXPECT_TRUE(showsStagePicture(stageWindow, 28, pictureFoldOpen));
    saveScreenshot(stageWindow, "stage-window-with-list-panel");
    PixelRect wide, frame;
    readWindowRect(&wide, stageWindow);
    readWindowRect(&frame, mainFrameWindow);
    EXPECT_GT(wide.right - wide.left, unfolded.right - unfolded.left);
    EXPECT_LE(wide.right, frame.right);
    press(stageWindow, 28);

    // Closing the stage window closes the attribute window under it.
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    X11TopWindow top = findTopWindowByTitle("Sequential Stage", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpUntil([] { return stageWindow == nullptr; }, 3000));
    EXPECT_EQ(boundaryConditionPanel, nullptr);
    // The shared pointer to the active attribute window has to be cleared along with the window,
    // or it would be left pointing at a closed one.
    EXPECT_EQ(activeAttributeWindow, nullptr);
}

// The Line tool ends the stage window's command: a line drawn then joins every stage.
TEST_F(StageWindow, ALineDrawnWithTheLineToolJoinsEveryStage) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.stageCount, 2);
    // The count before drawing is also the table index of the new line, as a new curve goes to the
    // end.
    int32_t curves = modelTables.curveCount;
    PixelRect r = toolButtonRect(toolStraightLine);
    // The tool is chosen by a real click in the middle of its button, because it is the choice of
    // the tool that ends the stage window's command.
    ASSERT_TRUE(simulateClick(toolBarWindowOfButton(toolStraightLine), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    pumpFor(150);
    ASSERT_EQ(toolState[wordCurrentTool], toolStraightLine);
    EXPECT_EQ(stageWindow, nullptr);
    // Two clicks give the two ends of the line. With the stage window closed there is no current
    // stage to confine it to.
    clickAt(0.0, 0.0);
    pumpFor(150);
    clickAt(4.0, 2.0);
    pumpFor(150);
    ASSERT_EQ(modelTables.curveCount, curves + 1);
    Curve* line = modelTables.curveTable[curves];
    for (int16_t s = 0; s < stageTables.stageCount; ++s)
        EXPECT_TRUE(stageHoldsCurve(stageTables.stageTable[s], line)) << s;
    saveScreenshot(mainFrameWindow, "stage-line-drawn-after-the-window");
}

// A support assigned in the docked Boundary window while the second stage is current
// holds in that stage only: the stage window's arrows load each stage's supports, and
// the view shows the symbol only where the stage has it.
TEST_F(StageWindow, ASupportAssignedInTheSecondStageShowsThereOnly) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    press(stageWindow, 1);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    choose("Assign", "Boundary Condition (Structure)");
    ASSERT_NE(boundaryConditionPanel, nullptr);
    BoundarySet* roller = currentBoundarySet;
    // A zero in dofFree means the direction is held. Item 14 toggles it, so it is pressed only
    // when the direction is still free.
    if (roller->dofFree[1]) press(boundaryConditionPanel, 14);
    ASSERT_EQ(roller->dofFree[1], 0);
    // Unlike the Line tool, the node selection tool leaves the stage window open, which the next
    // check confirms.
    selectTool(toolSelectNode);
    pumpFor(50);
    ASSERT_NE(stageWindow, nullptr);
    clickAt(3.0, 0.0);
    // Item 3 assigns the current boundary set to the selected node, while the second stage is
    // current.
    press(boundaryConditionPanel, 3);
    Node* node = nodeAt(3.0, 0.0);
    ASSERT_EQ(node->boundarySet, roller);

    PixelPoint n = pixelOf(3.0, 0.0);
    // Looks for the symbol's colour around the point 8 pixels below the node. It reads the canvas
    // at each call, so it can be asked again after each change of stage.
    auto symbolShown = [n] { return Picture::of(ViewCanvas.dc).near(n.x, n.y + 8, 1, attributePurple); };
    EXPECT_TRUE(symbolShown());
    clickSpin(false);
    ASSERT_EQ(stageTables.currentStageIndex, 0);
    // Both the record and the picture are checked, as the view has to be redrawn after the slot is
    // loaded.
    EXPECT_EQ(node->boundarySet, nullptr);
    EXPECT_FALSE(symbolShown()) << "the first stage has no support there";
    saveScreenshot(mainFrameWindow, "stage-first-without-the-support");
    clickSpin(true);
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    EXPECT_EQ(node->boundarySet, roller);
    EXPECT_TRUE(symbolShown());
    ASSERT_NE(node->stageBoundarySets, nullptr);
    // The slot of the first stage stays empty even after the walk there and back.
    EXPECT_EQ(node->stageBoundarySets[0], nullptr);
}

}  // namespace

namespace {

// Edit > "Unhook from Parents in Stages" clears the flag of the picked surface mesh and
// "Follow Parents in Stages" sets it again; cleared, it is kept through Save As and Open.
TEST_F(StageWindow, TheFollowsParentPairOfTheEditMenuSetsTheFlagAndSaveKeepsIt) {
    // Without the stage window, which would activate this tool itself, the tool is chosen by hand
    // before the pick.
    selectTool(toolSelectSurfaceMesh);
    pumpFor(100);
    pickSurfaceAt(3.0, 1.0);
    ASSERT_EQ(surface(1)->selected, 1);
    ASSERT_EQ(surface(1)->followsParent, 1);
    choose("Edit", "Unhook from Parents in Stages");
    EXPECT_EQ(surface(1)->followsParent, 0);
    EXPECT_EQ(surface(0)->followsParent, 1);
    choose("Edit", "Follow Parents in Stages");
    EXPECT_EQ(surface(1)->followsParent, 1);
    // The flag is cleared once more, because the mesh has to be saved with the value that differs
    // from the one it started with.
    choose("Edit", "Unhook from Parents in Stages");
    ASSERT_EQ(surface(1)->followsParent, 0);
    saveScreenshot(mainFrameWindow, "edit-menu-unhook-from-parents");

    const std::string path = testSettingsFolder() + "/unhooked.mtr";
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    // Set back in memory only, so that the 0 found after opening must come from the file.
    surface(1)->followsParent = 1;
    {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_EQ(modelTables.surfaceMeshTable[1]->followsParent, 0);
    EXPECT_EQ(modelTables.surfaceMeshTable[0]->followsParent, 1);
    // The other mesh and the curves keep their flags, so the command has touched the picked object
    // alone.
    for (int32_t c = 0; c < modelTables.curveCount; ++c) EXPECT_EQ(modelTables.curveTable[c]->followsParent, 1) << c;
}

}  // namespace

namespace {
// The observer is a plain function, so it reports to the test through these two variables, which
// the test resets before use.
bool inSituDialogSeen = false, stageWindowHiddenMeanwhile = false;
void acceptInSituDialog(WindowRef dialog, uint16_t number) {
    // Other dialogs pass through untouched.
    if (number != 547) return;
    inSituDialogSeen = true;
    stageWindowHiddenMeanwhile = !isWindowVisible(stageWindow);
    pumpFor(20);
    saveScreenshot(dialog, "stage-in-situ-dialog");
    ASSERT_TRUE(clickDialogItem(dialog, 13));   // the table by depth
    // The choice has to be taken in before O.K. is pressed, or the dialog could close with its
    // earlier setting. A failed wait returns here and leaves the dialog open.
    ASSERT_TRUE(pumpProgramUntil([] { return getButtonCheckState(getDialogItem(inSituStressDialog(), 13)) == 1; }, 3000));
    pressDialogItem(dialog, itemOk);
}
}  // namespace

// "Edit" beside "Assumed in-situ stress field" opens the "In-situ Stress Field" dialog
// of the Assign menu, the stage window out of the way meanwhile; OK takes its settings.
TEST_F(StageWindow, EditOpensTheInSituDialogForTheStage) {
    choose("Assign", "Sequential Stage");
    ASSERT_NE(stageWindow, nullptr);
    // The Edit button, item 23, is enabled only while the in-situ field is checked, and item 19
    // toggles that.
    if (!checked(19)) press(stageWindow, 19);
    ASSERT_TRUE(enabled(23));
    inSituDialogSeen = stageWindowHiddenMeanwhile = false;
    setModalDialogObserver(acceptInSituDialog);
    press(stageWindow, 23);
    // Waits both for the dialog to have been seen and for it to be gone. Asking only for its
    // absence could succeed before it had opened.
    ASSERT_TRUE(pumpProgramUntil([] { return inSituDialogSeen && inSituStressDialog() == nullptr; }, 10000));
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(stageWindowHiddenMeanwhile);
    EXPECT_TRUE(isWindowVisible(stageWindow));
    // The method follows from item 13, which the observer chose, so this shows that O.K. stored
    // the dialog's settings.
    EXPECT_EQ(inSituStress.inSituStressField.method, depthTable);
    EXPECT_TRUE(inSituStress.inSituStressField.referenceIsGroundSurface);
}
