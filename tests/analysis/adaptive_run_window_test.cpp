// An adaptive run as the user starts it: the quarter thick cylinder opened in the running
// program and solved from the Solve menu by clicks, the options dialog answered with
// "Adaptive Analysis", four cycles and "Keep the original and the final models.". The final cycle's mesh is the model shown, with results whose
// error against the Lame solution lies below the initial mesh's; the stored initial model
// reads back from the saved file.
#include <gtest/gtest.h>

#include "analysis/drivers/adaptive_solution.h"
#include "analysis/options/analysis_options.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "tests/support/report_recorder.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"
#include "graphics/rendering/contour_rendering.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "results/contours_animation.h"
#include "results/result_items.h"
#include "results/result_windows.h"
#include "results/result_steps.h"
#include "shell/command_dispatch.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "results/result_menus.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "teaching/adaptive_process.h"
#include "teaching/system_equations.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include "tests/analysis/quarter_ring.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The static options turned to the adaptive ones, which are answered.
void answerAdaptiveOptions(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) {
        clickDialogButton(getDialogItem(dialog, optionAdaptive));
    } else if (number == adaptiveOptions) {
        typeIntoDialogItem(dialog, 26, "4");
        clickDialogButton(getDialogItem(dialog, 30));
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

// The cycle number dialog answered with the typed numbers in turn, or cancelled.
std::vector<std::string> typedCycles;
std::string cycleDialogTitle;
void answerCycleNumber(WindowRef dialog, uint16_t number) {
    answerAdaptiveOptions(dialog, number);
    if (number != 852) return;
    char title[64] = {};
    getWindowTitle(dialog, title, sizeof title);
    cycleDialogTitle = title;
    if (typedCycles.empty()) clickDialogButton(getDialogItem(dialog, itemCancel));
    for (const std::string& text : typedCycles) {
        setControlText(dialog, 3, text.c_str());
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);   // the refusal's notice comes and goes before the next number
    }
    typedCycles.clear();
}

class AdaptiveRunInFrame : public InRunningFrame<QuarterRing> {
protected:
    void TearDown() override {
        analysisSettings.adaptiveAnalysis = 0;
        analysisSettings.adaptiveCycles = 0;
        InRunningFrame<QuarterRing>::TearDown();
    }
};

TEST_F(AdaptiveRunInFrame, SolveRunsFourCyclesAndKeepsTheOriginalAndTheFinalModels) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    ReportRecorder reports;
    setModalDialogObserver(answerAdaptiveOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        EXPECT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    EXPECT_EQ(analysisSettings.intermediateModels, 2);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& cycles = resultArea.resultStepCatalogue[adaptiveStepList];
    ASSERT_EQ(cycles.count, 4);
    EXPECT_EQ(std::vector<int32_t>(cycles.offsets, cycles.offsets + 4)[0], 0);
    EXPECT_EQ(cycles.offsets[1], -1);
    EXPECT_EQ(cycles.offsets[2], -1);
    EXPECT_GT(cycles.offsets[3], 0);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    ASSERT_GT(modelTables.nodeCount, initialNodes);
    const double finalError = measuredError();
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-run-final-cycle");

    ASSERT_TRUE(showAdaptiveCycleModel(0));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    EXPECT_GT(measuredError(), finalError);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-run-initial-cycle");
}

// The adaptive-cycle submenu lists the kept cycles from the last one back and its item 21
// asks for a cycle number: the model shown is the chosen cycle's.
TEST_F(AdaptiveRunInFrame, TheCycleChoicesAndTheNumberDialogShowTheChosenCycle) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    setModalDialogObserver(answerCycleNumber);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    ASSERT_EQ(currentAdaptiveCycle(), 3);
    const int32_t finalNodes = modelTables.nodeCount;
    const double finalError = measuredError();
    ASSERT_GT(finalNodes, initialNodes);
    auto choose = [](int16_t item) {
        dispatchMenuCommand(menuAdaptiveCycleSelection, item, 0);
        pumpFor(30);
    };
    ReportRecorder reports;
    AnsweredMessageBoxes boxes(answerOk);
    // Kept are cycles 3 and 0: item 2 is the initial model, item 3 names no cycle.
    choose(2);
    EXPECT_EQ(CurrentResultStep.adaptiveCycle, 0);
    EXPECT_EQ(currentAdaptiveCycle(), 0);
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    EXPECT_GT(measuredError(), finalError);
    choose(3);
    EXPECT_EQ(currentAdaptiveCycle(), 0);
    choose(1);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);

    // 5 of 4 cycles is refused; cycle 2 was written over, so the shown cycle stays.
    typedCycles = {"5", "2"};
    choose(21);
    EXPECT_EQ(cycleDialogTitle, "Adaptive Cycle");
    ASSERT_GE(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number is out of range!");
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"The model of this adaptive cycle is not stored."});
    EXPECT_EQ(CurrentResultStep.adaptiveCycle, 3);
    EXPECT_EQ(currentAdaptiveCycle(), 3);
    typedCycles = {"1"};
    choose(21);
    EXPECT_EQ(currentAdaptiveCycle(), 0);
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    // Cancel leaves the cycle.
    choose(21);
    EXPECT_EQ(currentAdaptiveCycle(), 0);
    setModalDialogObserver(nullptr);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-cycle-chosen-by-number");
}

// Teaching item 6 after a run of three cycles that keeps the original and the final ones
// (0 and 2): the "Adaptive Process" window opens on the final cycle; previous goes back to
// the initial model past the overwritten cycle 1 and next forward again; played with
// recording on, each kept cycle's picture is written once beside the model as
// model1.BMP and model3.BMP; closing puts the final cycle's model back.
void clickAdaptiveButton(int16_t command) {
    WindowRef bar = adaptiveProcessToolBar();
    ASSERT_NE(bar, nullptr);
    PixelRect r;
    ASSERT_TRUE(getToolBarButtonRect(bar, command, &r));
    simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(80);
}

void answerThreeCycles(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) {
        clickDialogButton(getDialogItem(dialog, optionAdaptive));
    } else if (number == adaptiveOptions) {
        typeIntoDialogItem(dialog, 26, "3");
        clickDialogButton(getDialogItem(dialog, 30));
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

// Solve with three cycles from the menu.
void solveThreeCyclesFromTheMenu() {
    setModalDialogObserver(answerThreeCycles);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    setModalDialogObserver(nullptr);
}

TEST_F(AdaptiveRunInFrame, TheAdaptiveProcessWindowStepsPlaysAndRecordsTheKeptCycles) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    ASSERT_EQ(currentAdaptiveCycle(), 2);
    const int32_t finalNodes = modelTables.nodeCount;
    ASSERT_GT(finalNodes, initialNodes);

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    char title[64] = {};
    getWindowTitle(adaptiveProcessWindow, title, sizeof title);
    EXPECT_STREQ(title, "Adaptive Process");
    EXPECT_EQ(adaptiveProcessStep(), 2);

    clickAdaptiveButton(adaptivePrevious);   // past cycle 1, which was written over
    EXPECT_EQ(adaptiveProcessStep(), 0);
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    saveScreenshot(adaptiveProcessWindow, "adaptive-process-initial-cycle");
    clickAdaptiveButton(adaptivePrevious);   // at the first cycle: stays
    EXPECT_EQ(adaptiveProcessStep(), 0);
    clickAdaptiveButton(adaptiveNext);
    EXPECT_EQ(adaptiveProcessStep(), 2);
    EXPECT_EQ(modelTables.nodeCount, finalNodes);

    const std::filesystem::path first = adaptiveStepImagePath(0), last = adaptiveStepImagePath(2);
    EXPECT_EQ(first.filename().string(), "model1.BMP");
    EXPECT_EQ(last.filename().string(), "model3.BMP");
    EXPECT_EQ(first.parent_path().string(), folder);
    clickAdaptiveButton(adaptivePrevious);
    clickAdaptiveButton(adaptiveRecord);
    EXPECT_TRUE(isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveRecord));
    clickAdaptiveButton(adaptivePlay);
    EXPECT_EQ(adaptiveProcessStep(), 2);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(last));
    EXPECT_FALSE(std::filesystem::exists(adaptiveStepImagePath(1)));
    // Played again, the written files are not written again.
    const auto written = std::filesystem::last_write_time(first);
    clickAdaptiveButton(adaptivePrevious);
    clickAdaptiveButton(adaptivePlay);
    EXPECT_EQ(std::filesystem::last_write_time(first), written);
    saveScreenshot(adaptiveProcessWindow, "adaptive-process-final-cycle");
    // Each picture is its own cycle's mesh.
    auto bytesOf = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_GT(bytesOf(first).size(), 1000u);
    EXPECT_NE(bytesOf(first), bytesOf(last));

    // Left on the initial cycle, the window closes on the model it opened with.
    clickAdaptiveButton(adaptivePrevious);
    ASSERT_EQ(adaptiveProcessStep(), 0);
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);   // its close box
    pumpFor(50);
    EXPECT_EQ(adaptiveProcessWindow, nullptr);
    EXPECT_EQ(currentAdaptiveCycle(), 2);
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
}

// A later session: the run's file opened again from File > Open shows its initial model,
// and the Multi-step View walks the kept cycles, each read back whole, its own mesh with
// its own results (the final one's error against the Lame solution below the initial
// one's); the cycle written over is refused with its notice and the shown cycle stays.
TEST_F(AdaptiveRunInFrame, AFileOpenedAgainShowsEachKeptCycleWholeInTheMultiStepView) {
    buildRing();
    const int32_t initialNodes = modelTables.nodeCount;
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    ASSERT_EQ(currentAdaptiveCycle(), 2);
    const int32_t finalNodes = modelTables.nodeCount;
    ASSERT_GT(finalNodes, initialNodes);
    const double finalError = measuredError();

    ASSERT_TRUE(openModelFileFromMenu(path(), "model.mtr"));
    EXPECT_EQ(modelTables.nodeCount, initialNodes);
    const double initialError = measuredError();
    EXPECT_GT(initialError, finalError);
    const ResultStepList& cycles = resultArea.resultStepCatalogue[adaptiveStepList];
    ASSERT_EQ(cycles.count, 3);
    EXPECT_EQ(cycles.offsets[1], -1);

    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 3000));
    ASSERT_EQ(getControlStringCount(getDialogItem(multiStepViewWindow, 4)), 3);
    // The step list dropped down and an entry clicked, as a person picks a cycle.
    auto pick = [](int32_t entry) {
        WindowRef combo = getDialogItem(multiStepViewWindow, 4);
        PixelRect field{};
        getClientRect(combo, &field);
        activateWindowForInput(multiStepViewWindow);
        simulateClick(combo, field.right / 2, field.bottom / 2);
        ASSERT_TRUE(pumpUntil([] { PixelRect r; return getShownComboListEntryRect(0, &r); }, 3000));
        PixelRect r{};
        ASSERT_TRUE(getShownComboListEntryRect(entry, &r));
        simulateClickAtCentreOf(r);
        pumpFor(150);
    };
    ReportRecorder reports;
    struct Row {
        int32_t entry;
        int16_t cycle;
        int32_t nodes;
        double error;
    } rows[] = {{2, 2, finalNodes, finalError}, {0, 0, initialNodes, initialError}, {2, 2, finalNodes, finalError}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        ASSERT_NO_FATAL_FAILURE(pick(row.entry));
        EXPECT_EQ(CurrentResultStep.adaptiveCycle, row.cycle);
        EXPECT_EQ(currentAdaptiveCycle(), row.cycle);
        EXPECT_EQ(modelTables.nodeCount, row.nodes);
        EXPECT_NEAR(measuredError(), row.error, 1e-9 * row.error);
    }
    EXPECT_EQ(reports.notices(), std::vector<std::string>{});
    saveScreenshot(mainFrameWindow, "adaptive-cycle-in-a-later-session");
    ASSERT_NO_FATAL_FAILURE(pick(1));
    EXPECT_EQ(reports.notices(), std::vector<std::string>{"The model of this adaptive cycle is not stored."});
    EXPECT_EQ(currentAdaptiveCycle(), 2);
    EXPECT_EQ(modelTables.nodeCount, finalNodes);
    EXPECT_NEAR(measuredError(), finalError, 1e-9 * finalError);
    closeStepBrowser(0);
}

// Three cycles, all kept: a play from the initial cycle takes a command that came while a
// cycle was drawn once that cycle is shown. "Previous" ends the play there (at the first
// cycle it only beeps); the results display goes on with the play to the last cycle; the
// mesh-over-results display is dropped.
void answerThreeKeptCycles(WindowRef dialog, uint16_t number) {
    if (number == staticOptions) {
        clickDialogButton(getDialogItem(dialog, optionAdaptive));
    } else if (number == adaptiveOptions) {
        typeIntoDialogItem(dialog, 26, "3");
        clickDialogButton(getDialogItem(dialog, itemOk));
    }
}

TEST_F(AdaptiveRunInFrame, ACommandThatComesDuringThePlayIsTakenOnceTheCycleIsShown) {
    buildRing();
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    setModalDialogObserver(answerThreeKeptCycles);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    setModalDialogObserver(nullptr);
    const ResultStepList& cycles = resultArea.resultStepCatalogue[adaptiveStepList];
    ASSERT_EQ(cycles.count, 3);
    for (int k = 0; k < 3; ++k) ASSERT_GE(cycles.offsets[k], 0) << k;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    struct Case {
        const char* what;
        int16_t during;
        int32_t endsAt;
        bool results, both;
    } cases[] = {
        {"previous ends the play at the first cycle", adaptivePrevious, 0, false, false},
        {"the results display goes on with the play", adaptiveShowResults, 2, true, false},
        {"the mesh over the results is dropped", adaptiveShowBoth, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (adaptiveProcessStep() > 0) clickAdaptiveButton(adaptivePrevious);
        ASSERT_EQ(adaptiveProcessStep(), 0);
        ASSERT_TRUE(postMessage(adaptiveProcessWindow, msgCommand, (uintptr_t)c.during, 0));
        sendMessage(adaptiveProcessWindow, msgCommand, adaptivePlay, 0);
        EXPECT_EQ(adaptiveProcessStep(), c.endsAt);
        EXPECT_EQ(isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveShowResults), c.results);
        EXPECT_EQ(isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveShowBoth), c.both);
        pumpFor(30);
    }
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(adaptiveProcessWindow, nullptr);
}

// Teaching item 6 runs as a command of its own, not as the System Equations view's: while
// the window is open the main view picks elements and the legend is on; choosing "System
// Equations" from the same menu leaves it, which closes the window and puts back the legend
// switch, the contouring algorithm and the tool the user had; the close box does the same.
TEST_F(AdaptiveRunInFrame, TheAdaptiveProcessWindowIsACommandOfItsOwnAndPutsBackWhatItChanged) {
    buildRing();
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    setContourScaleShown(false);
    const int16_t tool = toolState[wordCurrentTool], algorithm = toolState[wordPreviewOption];
    ASSERT_NE(tool, toolSelectSurfaceElement);
    auto openWindow = [] {
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation",
                                              menuHandleById(menuFemSimulation), "Adaptive Process"));
        ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    };
    openWindow();
    EXPECT_TRUE(isRunningCommand(commandAdaptiveProcessWindow));
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectSurfaceElement);
    EXPECT_EQ(contourScaleShown, 1);
    EXPECT_EQ(ContourSettings.bandCount, 21);

    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation",
                                              menuHandleById(menuFemSimulation), "System Equations"));
        ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow == nullptr; }, 3000));
    }
    EXPECT_EQ(contourScaleShown, 0);
    EXPECT_EQ(toolState[wordPreviewOption], algorithm);
    EXPECT_FALSE(isRunningCommand(commandAdaptiveProcessWindow));
    if (systemEquationsView) {
        sendMessage(systemEquationsView, msgClose, 0, 0);
        pumpUntil([] { return systemEquationsView == nullptr; }, 3000);
    }
    EXPECT_EQ(toolState[wordCurrentTool], tool);

    openWindow();
    EXPECT_TRUE(isRunningCommand(commandAdaptiveProcessWindow));
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);   // its close box
    pumpFor(50);
    EXPECT_EQ(adaptiveProcessWindow, nullptr);
    EXPECT_EQ(runningCommand(), commandNone);
    EXPECT_EQ(toolState[wordCurrentTool], tool);
    EXPECT_EQ(contourScaleShown, 0);
}

PixelPoint panWanted{0, 0};

// A right drag in the picture moves it by the drag and redraws it at every move; a right
// press on the tool strip and a left press in the picture move nothing.
TEST_F(AdaptiveRunInFrame, ARightDragPansTheAdaptiveProcessPicture) {
    buildRing();
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    WindowRef w = adaptiveProcessWindow;
    pumpFor(50);
    int32_t width = 0;
    const std::vector<uint32_t> before = windowColours(w, "adaptive-process-before-pan", &width);
    ASSERT_FALSE(before.empty());

    const PixelPoint start = adaptiveProcessPanOffset();
    simulateClick(w, 200, 200);
    simulateMousePress(w, 120, 10, simulatedRight);   // on the strip
    simulateMouseRelease(w, 160, 30, simulatedRight);
    pumpFor(80);
    EXPECT_EQ(adaptiveProcessPanOffset().x, start.x);
    EXPECT_EQ(adaptiveProcessPanOffset().y, start.y);

    simulateMousePress(w, 200, 200, simulatedRight);
    simulateMouseMove(w, 215, 205, simulatedRight);
    panWanted = {start.x + 15, start.y + 5};
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessPanOffset().x == panWanted.x && adaptiveProcessPanOffset().y == panWanted.y; }, 2000));
    simulateMouseMove(w, 240, 230, simulatedRight);
    simulateMouseRelease(w, 240, 230, simulatedRight);
    panWanted = {start.x + 40, start.y + 30};
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessPanOffset().x == panWanted.x && adaptiveProcessPanOffset().y == panWanted.y; }, 2000));
    // Moves after the release pan no more.
    simulateMouseMove(w, 300, 300, 0);
    pumpFor(80);
    EXPECT_EQ(adaptiveProcessPanOffset().x, start.x + 40);
    EXPECT_EQ(adaptiveProcessPanOffset().y, start.y + 30);

    // The picture moved by the drag: the first dark pixel of the mesh, looked for row by
    // row below the strip, is 40 right and 30 down of where it was.
    const std::vector<uint32_t> after = windowColours(w, "adaptive-process-after-pan", &width);
    ASSERT_EQ(after.size(), before.size());
    auto firstDark = [width](const std::vector<uint32_t>& picture) {
        for (size_t k = (size_t)width * 24; k < picture.size(); ++k) {
            uint32_t c = picture[k];
            if ((c & 255u) < 80 && ((c >> 8) & 255u) < 80 && ((c >> 16) & 255u) < 80)
                return PixelPoint{(int32_t)(k % width), (int32_t)(k / width)};
        }
        return PixelPoint{-1, -1};
    };
    const PixelPoint a = firstDark(before), b = firstDark(after);
    ASSERT_GE(a.x, 0);
    EXPECT_EQ(b.x - a.x, 40);
    EXPECT_EQ(b.y - a.y, 30);
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);
    pumpFor(50);
}

// The picture is the model as the main view shows it: its scale, its top left brought to
// (80, 20) of the picture below the 20-pixel strip. The quarter ring's top left is the
// bore's end (0, 2), and its side x = 0 runs down one unit from there to (0, 1): one
// unit of the main view's pixels. Closing gives the main view its zoom back.
TEST_F(AdaptiveRunInFrame, ThePictureIsTheMainViewsModelWithItsTopLeftAtTheCorner) {
    buildRing();
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    // Zoomed out until the unit side fits the 400-pixel window below its strip.
    for (int notch = 0; notch < 8 && ViewState.mainScale > 300; ++notch) ASSERT_GT(zoomOutOneNotchAtViewCentre(), 0.0);
    const double scale = ViewState.mainScale, zoom = ViewState.zoom;
    ASSERT_LT(scale, 300.0);
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    pumpFor(50);
    // The picture's top left and the length of the dark run down its left column.
    struct Side {
        int32_t left, top, length;
    };
    auto measure = [](const char* name) {
        int32_t width = 0;
        const std::vector<uint32_t> picture = windowColours(adaptiveProcessWindow, name, &width);
        Side side{-1, -1, 0};
        if (width <= 0) return side;
        const int32_t height = (int32_t)(picture.size() / (size_t)width);
        auto dark = [&](int32_t x, int32_t y) {
            uint32_t c = picture[(size_t)y * (size_t)width + (size_t)x];
            return (c & 255u) < 80 && ((c >> 8) & 255u) < 80 && ((c >> 16) & 255u) < 80;
        };
        side.left = width, side.top = height;
        for (int32_t y = 24; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (dark(x, y)) side.left = std::min(side.left, x), side.top = std::min(side.top, y);
        int32_t bottom = side.top;
        for (int32_t y = side.top; y < height; ++y)
            if (dark(side.left, y) || (side.left + 1 < width && dark(side.left + 1, y))) bottom = y;
        side.length = bottom - side.top;
        return side;
    };
    const Side opened = measure("adaptive-process-main-view-scale");
    EXPECT_NEAR(opened.left, 80, 1);
    EXPECT_NEAR(opened.top, 40, 1);
    EXPECT_NEAR(opened.length, scale, 2);
    // A notch of the wheel over the main view zooms the picture, not the main view.
    static double pictureScale;
    pictureScale = secondaryViewState.scale;
    PixelRect client{};
    getClientRect(currentViewWindow, &client);
    turnWheelInView(client.right / 2, client.bottom / 2, -120);
    EXPECT_TRUE(pumpUntil([] { return secondaryViewState.scale != pictureScale; }, 3000));
    pumpFor(100);
    const double ratio = ViewState.zoom / zoom;
    EXPECT_LT(ratio, 1.0);
    EXPECT_EQ(ViewState.mainScale, scale);
    const Side zoomed = measure("adaptive-process-zoomed-out");
    EXPECT_NEAR(zoomed.length, scale * ratio, 2);
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(ViewState.zoom, zoom);
}

// The dark pixels' box within the part of the picture its scroll bars leave: below the
// strip, left of the vertical bar and above the horizontal one.
struct DarkBox {
    int32_t left = -1, top = -1, right = -1, bottom = -1;
};
DarkBox darkBoxOf(const char* name, int32_t visibleWidth, int32_t visibleBottom) {
    int32_t width = 0;
    const std::vector<uint32_t> picture = windowColours(adaptiveProcessWindow, name, &width);
    DarkBox box;
    if (width <= 0) return box;
    const int32_t height = std::min<int32_t>((int32_t)(picture.size() / (size_t)width), visibleBottom);
    box.left = box.top = 1 << 30;
    for (int32_t y = 24; y < height; ++y)
        for (int32_t x = 0; x < std::min(width, visibleWidth); ++x) {
            uint32_t c = picture[(size_t)y * (size_t)width + (size_t)x];
            if ((c & 255u) < 80 && ((c >> 8) & 255u) < 80 && ((c >> 16) & 255u) < 80)
                box.left = std::min(box.left, x), box.top = std::min(box.top, y), box.right = std::max(box.right, x),
                box.bottom = std::max(box.bottom, y);
        }
    return box;
}


void openTheAdaptiveProcess() {
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    pumpFor(50);
}

// Held down on a scroll bar's arrow until the thumb reaches that end (the range is read as
// the bar goes: a pixel truncated toward zero makes it one less once the model's corner
// passes the window's).
WindowRef heldBar = nullptr;
bool heldFar = false;
void holdArrowToItsEnd(WindowRef bar, bool far) {
    PixelRect r{};
    getClientRect(bar, &r);
    const bool down = r.bottom - r.top > r.right - r.left;
    const int32_t x = down ? (r.left + r.right) / 2 : far ? r.right - 4 : r.left + 4;
    const int32_t y = down ? (far ? r.bottom - 4 : r.top + 4) : (r.top + r.bottom) / 2;
    heldBar = bar, heldFar = far;
    simulateMousePress(bar, x, y);
    EXPECT_TRUE(pumpUntil([] {
        const int32_t end = heldFar ? adaptiveProcessHiddenPart(heldBar == adaptiveProcessScrollBar(true)) : 0;
        return getTrackbarPosition(heldBar) == end;
    }, 20000)) << (down ? "down" : "across") << " at " << getTrackbarPosition(bar);
    simulateMouseRelease(bar, x, y);
    pumpFor(80);
}

// The quarter ring (two units either way) zoomed in until it runs past the 500-pixel window
// both ways: the picture gets a bar along its bottom and one along its right side, each
// ranging over the model with its margins (80 pixels left and right, 20 above and below,
// those of the opening place) less the picture's room. At the opening the thumbs are at 0
// with the model's top left at (80, 20) below the strip; one click on the right arrow moves
// the picture 10 pixels left; held to the end, the right arrow brings the model's right side
// to 80 pixels from the vertical bar and the down arrow its bottom to 20 above the
// horizontal bar; back at 0 the top left is where it opened.
TEST_F(AdaptiveRunInFrame, TheScrollBarsReachEveryPartOfAModelLargerThanThePicture) {
    buildRing();
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    PixelRect view{};
    getClientRect(currentViewWindow, &view);
    static double scaleBefore;
    for (int notch = 0; notch < 10 && ViewState.mainScale < 420; ++notch) {
        scaleBefore = ViewState.mainScale;
        turnWheelInView(view.right / 2, view.bottom / 2, 120);
        ASSERT_TRUE(pumpUntil([] { return ViewState.mainScale != scaleBefore; }, 3000));
    }
    const double scale = ViewState.mainScale;
    ASSERT_GE(scale, 420.0);
    ASSERT_NO_FATAL_FAILURE(openTheAdaptiveProcess());
    WindowRef across = adaptiveProcessScrollBar(false), down = adaptiveProcessScrollBar(true);
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(isWindowVisible(across));
    EXPECT_TRUE(isWindowVisible(down));
    PixelRect client{}, a{}, d{};
    getClientRect(adaptiveProcessWindow, &client);
    getClientRect(across, &a);
    getClientRect(down, &d);
    const int32_t visibleWidth = client.right - (d.right - d.left);
    const int32_t visibleBottom = client.bottom - (a.bottom - a.top);
    EXPECT_NEAR(adaptiveProcessHiddenPart(false), 2 * scale + 160 - visibleWidth, 2);
    EXPECT_NEAR(adaptiveProcessHiddenPart(true), 2 * scale + 40 - (visibleBottom - 20), 2);
    EXPECT_EQ(getTrackbarPosition(across), 0);
    EXPECT_EQ(getTrackbarPosition(down), 0);
    const DarkBox opened = darkBoxOf("adaptive-process-scroll-opened", visibleWidth, visibleBottom);
    EXPECT_EQ(opened.left, 80);
    EXPECT_EQ(opened.top, 40);
    EXPECT_EQ(opened.right, visibleWidth - 1) << "the model runs past the right side";

    simulateClick(across, a.right - 4, (a.top + a.bottom) / 2);
    ASSERT_TRUE(pumpUntil([] { return getTrackbarPosition(adaptiveProcessScrollBar(false)) == 10; }, 3000));
    pumpFor(80);
    EXPECT_NEAR(darkBoxOf("adaptive-process-scroll-one-step", visibleWidth, visibleBottom).left, 70, 1);

    holdArrowToItsEnd(across, true);
    holdArrowToItsEnd(down, true);
    const DarkBox end = darkBoxOf("adaptive-process-scroll-far-corner", visibleWidth, visibleBottom);
    EXPECT_NEAR(end.right, visibleWidth - 80, 1);
    EXPECT_NEAR(end.bottom, visibleBottom - 20, 1);
    EXPECT_EQ(end.left, 0) << "the model runs past the left side";

    holdArrowToItsEnd(across, false);
    holdArrowToItsEnd(down, false);
    const DarkBox back = darkBoxOf("adaptive-process-scroll-back", visibleWidth, visibleBottom);
    EXPECT_NEAR(back.left, 80, 1);
    EXPECT_NEAR(back.top, 40, 1);
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);
    pumpFor(50);
}

int32_t comboWanted = 0;

// The combo in the strip lists the run's result items; the second chosen with clicks in
// its drop-down list becomes the contour item the window shows.
TEST_F(AdaptiveRunInFrame, TheAdaptiveProcessComboChoosesTheResultItemByClicks) {
    buildRing();
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    WindowRef combo = adaptiveItemCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(getParentWindow(combo), adaptiveProcessWindow);
    // A plane stress run has displacements and stresses: more than one item.
    const int32_t count = resultItemCatalogue.resultItemCount;
    ASSERT_GT(count, 1);
    ASSERT_EQ(getControlStringCount(combo), count);
    char text[64] = {};
    getControlString(combo, 1, text, sizeof text);
    EXPECT_STREQ(text, resultItemAt(2)->name);
    PixelRect field{};
    getClientRect(combo, &field);
    EXPECT_EQ(field.right, 130);

    const int32_t before = adaptiveResultItem();
    const int32_t entry = before == 2 ? 2 : 1;   // an item other than the one shown
    activateWindowForInput(adaptiveProcessWindow);
    simulateClick(combo, 60, field.bottom / 2);
    ASSERT_TRUE(pumpUntil([] { PixelRect r; return getShownComboListEntryRect(1, &r); }, 3000));
    saveScreenshot(mainFrameWindow, "adaptive-process-item-list-open");
    PixelRect r{};
    ASSERT_TRUE(getShownComboListEntryRect(entry, &r));
    simulateClickAtCentreOf(r);
    comboWanted = entry + 1;
    ASSERT_TRUE(pumpUntil([] { return adaptiveResultItem() == comboWanted; }, 3000));
    EXPECT_EQ(getControlSelection(combo), entry);
    saveScreenshot(adaptiveProcessWindow, "adaptive-process-item-chosen");
    sendMessage(adaptiveProcessWindow, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(adaptiveItemCombo(), nullptr);
}

// Pixels of the picture below the strip and right of the legend's labels that are
// neither white nor grey: band colours.
int32_t colouredPixels(const std::vector<uint32_t>& picture, int32_t width) {
    int32_t count = 0;
    for (size_t k = (size_t)width * 24; k < picture.size(); ++k) {
        if ((int32_t)(k % (size_t)width) < 110) continue;
        int32_t r = picture[k] & 255u, g = (picture[k] >> 8) & 255u, b = (picture[k] >> 16) & 255u;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++count;
    }
    return count;
}

// Pixels of the picture in the colours of the upper half of 21 bands (11 to 21).
int32_t upperBandPixels(const std::vector<uint32_t>& picture, int32_t width) {
    std::set<uint32_t> upper;
    for (int16_t k = 10; k < 21; ++k) {
        uint8_t rgb[3];
        contourBandColour(k, 21, rgb);
        upper.insert((uint32_t)rgb[0] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[2] << 16);
    }
    int32_t count = 0;
    for (size_t k = (size_t)width * 24; k < picture.size(); ++k)
        if ((int32_t)(k % (size_t)width) >= 110 && upper.count(picture[k] & 0xffffffu)) ++count;
    return count;
}

int32_t darkPixels(const std::vector<uint32_t>& picture, int32_t width) {
    int32_t count = 0;
    for (size_t k = (size_t)width * 24; k < picture.size(); ++k) {
        int32_t r = picture[k] & 255u, g = (picture[k] >> 8) & 255u, b = (picture[k] >> 16) & 255u;
        if ((int32_t)(k % (size_t)width) >= 110 && r < 60 && g < 60 && b < 60) ++count;
    }
    return count;
}

// "Displacement X" chosen in the combo and the result button pressed: each kept cycle is
// drawn in bands on one scale, from 0 on the restrained side to the largest displacement
// of the kept cycles, below the bore's Lame displacement u(a) = (1 + nu) / E ((1 - 2 nu) A a
// + B / a) = 0.019067; its legend of 22 boundaries beside it; the mesh button shows no
// bands and the both button bands and mesh.
TEST_F(AdaptiveRunInFrame, TheResultButtonsDrawEachCyclesBandsOnOneScaleWithTheLegend) {
    buildRing();
    openSavedModelInView();
    ASSERT_NO_FATAL_FAILURE(solveThreeCyclesFromTheMenu());
    const int16_t bands = ContourSettings.bandCount;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Solve", "FEM Simulation", menuHandleById(menuFemSimulation),
                                          "Adaptive Process"));
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessWindow != nullptr; }, 3000));
    WindowRef w = adaptiveProcessWindow;
    EXPECT_EQ(ContourSettings.bandCount, 21);

    int32_t entry = -1;
    for (int16_t k = 1; k <= resultItemCatalogue.resultItemCount && entry < 0; ++k)
        if (std::string(resultItemAt(k)->name) == "Displacement X") entry = k - 1;
    ASSERT_GE(entry, 0);
    WindowRef combo = adaptiveItemCombo();
    PixelRect field{};
    getClientRect(combo, &field);
    activateWindowForInput(w);
    simulateClick(combo, 60, field.bottom / 2);
    ASSERT_TRUE(pumpUntil([] { PixelRect r; return getShownComboListEntryRect(0, &r); }, 3000));
    PixelRect r{};
    ASSERT_TRUE(getShownComboListEntryRect(entry, &r));
    simulateClickAtCentreOf(r);
    comboWanted = entry + 1;
    ASSERT_TRUE(pumpUntil([] { return adaptiveResultItem() == comboWanted; }, 3000));

    int32_t width = 0;
    const std::vector<uint32_t> mesh = windowColours(w, "adaptive-process-mesh-kind", &width);
    EXPECT_EQ(colouredPixels(mesh, width), 0);
    EXPECT_GT(darkPixels(mesh, width), 100);

    clickAdaptiveButton(adaptiveShowResults);
    ASSERT_TRUE(pumpUntil([] { return isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveShowResults); }, 2000));
    EXPECT_FALSE(isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveShowMesh));
    const std::vector<double> levels = adaptiveProcessLevels();
    ASSERT_EQ(levels.size(), 22u);
    const Lame& l = lame;
    const double bore = (1 + l.nu) / l.E * ((1 - 2 * l.nu) * l.A() * l.a + l.B() / l.a);
    EXPECT_NEAR(bore, 0.019067, 1e-6);
    // The stiff triangles stay below the bore's displacement; the restrained side is 0.
    EXPECT_LE(levels.back(), bore);
    EXPECT_GT(levels.back(), 0.75 * bore);
    EXPECT_EQ(levels.front(), 0.0);
    // The legend writes every boundary, the highest at the top.
    ASSERT_EQ(legendTextCount, 22);
    char top[32];
    formatContourNumber(levels.back(), top, sizeof top);
    EXPECT_STREQ(legendTexts[0].text, top);
    EXPECT_LT(legendTexts[0].y, legendTexts[21].y);
    const std::vector<uint32_t> results = windowColours(w, "adaptive-process-result-kind", &width);
    EXPECT_GT(colouredPixels(results, width), 2000);
    EXPECT_LT(darkPixels(results, width), darkPixels(mesh, width) / 4);
    EXPECT_GT(upperBandPixels(results, width), 0);

    // The initial cycle is drawn on the same levels: its coarse mesh moves the bore less
    // than half as far, so none of its bands lies in the upper half of the scale.
    clickAdaptiveButton(adaptivePrevious);
    ASSERT_TRUE(pumpUntil([] { return adaptiveProcessStep() == 0; }, 3000));
    EXPECT_EQ(adaptiveProcessLevels(), levels);
    const std::vector<uint32_t> initial = windowColours(w, "adaptive-process-initial-cycle-results", &width);
    EXPECT_GT(colouredPixels(initial, width), 2000);
    EXPECT_EQ(upperBandPixels(initial, width), 0);

    clickAdaptiveButton(adaptiveShowBoth);
    ASSERT_TRUE(pumpUntil([] { return isToolBarButtonChecked(adaptiveProcessToolBar(), adaptiveShowBoth); }, 2000));
    const std::vector<uint32_t> both = windowColours(w, "adaptive-process-both-kinds", &width);
    EXPECT_GT(colouredPixels(both, width), 1000);
    EXPECT_GT(darkPixels(both, width), 100);

    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(ContourSettings.bandCount, bands);
}

}  // namespace

namespace {

// The mean area of the final cycle's triangles whose centroids lie inside the ring, away
// from its curves, between the radii given.
double meanInteriorArea(double from, double to) {
    double area = 0.0;
    int32_t count = 0;
    const SurfaceMesh* s = modelTables.surfaceMeshTable[0];
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Node* const* n = s->elements[e]->nodes;
        double cx = (n[0]->coordinates[0] + n[1]->coordinates[0] + n[2]->coordinates[0]) / 3;
        double cy = (n[0]->coordinates[1] + n[1]->coordinates[1] + n[2]->coordinates[1]) / 3;
        double r = std::hypot(cx, cy), angle = std::atan2(cy, cx);
        if (r < from || r > to || angle < 0.15 || angle > M_PI / 2 - 0.15) continue;
        area += 0.5 * std::fabs((n[1]->coordinates[0] - n[0]->coordinates[0]) * (n[2]->coordinates[1] - n[0]->coordinates[1]) -
                                (n[2]->coordinates[0] - n[0]->coordinates[0]) * (n[1]->coordinates[1] - n[0]->coordinates[1]));
        ++count;
    }
    return count ? area / count : 0.0;
}

// The Lame stresses fall as 1 / r^2, so the error the estimate finds lies near the bore:
// after the cycles solved from the Solve menu, the triangles inside the ring, where only the
// old mesh's sizes place the cuts, are finer by the bore than by the rim.
TEST_F(AdaptiveRunInFrame, TheFinalCyclesInsideIsFinerByTheBoreThanByTheRim) {
    buildRing();
    analysisSettings.intermediateModels = 1;
    openSavedModelInView();
    setModalDialogObserver(answerAdaptiveOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        EXPECT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 20000));
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(currentAdaptiveCycle(), 3);
    const double bore = meanInteriorArea(1.1, 1.4), rim = meanInteriorArea(1.6, 1.9);
    ASSERT_GT(bore, 0.0);
    ASSERT_GT(rim, 0.0);
    EXPECT_LT(bore, rim);
    pumpFor(100);
    saveScreenshot(mainFrameWindow, "adaptive-run-graded-inside");
}

}  // namespace
