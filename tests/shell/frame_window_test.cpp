// The frame window in this process: start-up, commands, fitting the view, closing.
#include <gtest/gtest.h>

#include "analysis/options/solution_status_window.h"
#include "greenhouse/general_setting_sheet.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/greenhouse_solve.h"
#include "greenhouse/region_table.h"
#include "greenhouse/site_records.h"
#include "greenhouse/load_indicators.h"
#include "greenhouse/measured_analysis.h"
#include "greenhouse/site_monitoring.h"
#include "results/deformed_shape.h"
#include "results/contours_animation.h"
#include "results/diagram_scale.h"
#include "greenhouse/greenhouse_views.h"
#include "platform/child_processes.h"
#include "platform/shared_libraries.h"
#include "platform/property_sheets.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/buckling_analysis_options.h"
#include "analysis/drivers/buckling_run.h"
#include "analysis/solvers/eigen_extraction.h"
#include "greenhouse/list_editing_dialog.h"
#include "greenhouse/performance_analysis.h"
#include "greenhouse/performance_curve_window.h"
#include "greenhouse/performance_table.h"
#include "model/model_file_commands.h"
#include "platform/device_contexts.h"
#include "model/model_file_reader.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/document_commands.h"
#include "shell/menu_ids.h"
#include "analysis/drivers/dynamic_settings.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "graphics/rendering/render_menu.h"
#include "graphics/rendering/render_switches.h"
#include "platform/menu_primitives.h"
#include "platform/dialog_items.h"
#include "platform/file_references.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_wrappers.h"
#include "platform/interface_language.h"
#include "platform/keys_and_time.h"
#include "platform/product_variants.h"
#include "results/member_diagrams.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/elements/line_elements.h"
#include "analysis/drivers/analysis_element_list.h"
#include "model/model_file_layout.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "analysis/solvers/solution_storage.h"
#include "model/model_records.h"
#include "shell/frame_window.h"
#include "shell/help_menu.h"
#include "shell/main_loop.h"
#include "shell/module_init.h"
#include "shell/preferences.h"
#include "platform/progress_panel.h"
#include "tests/support/x11_windows.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "shell/view_windows.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

class FrameWindow : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        ASSERT_NE(mainFrameWindow, nullptr);
    }
    void TearDown() override {
        if (mainFrameWindow) shutDownProgram();
    }
    std::string frameTitle() {
        char title[256];
        getWindowTitle(mainFrameWindow, title, sizeof title);
        return title;
    }
};

TEST_F(FrameWindow, StartsTitledWithTheTitleCardCentred) {
    EXPECT_EQ(frameTitle(), "Quadrivel :  ");
    ASSERT_NE(titleWindow, nullptr);
    EXPECT_TRUE(isWindowVisible(titleWindow));
    EXPECT_EQ(getParentWindow(titleWindow), mainFrameWindow);
    PixelRect client, title, frameOnScreen;
    getClientRect(mainFrameWindow, &client);
    getWindowRect(titleWindow, &title);
    getClientRectOnScreen(mainFrameWindow, &frameOnScreen);
    EXPECT_EQ(title.right - title.left, 332);
    EXPECT_EQ(title.bottom - title.top, 210);
    EXPECT_EQ(title.left - frameOnScreen.left, (client.right - 332 + 100) / 2);
    EXPECT_EQ(title.top - frameOnScreen.top, (client.bottom - 210) / 2);
    EXPECT_EQ(messageSuppressionFlag, 0);
    EXPECT_EQ(lastToolCommand, 255);
    EXPECT_NE(currentFillBrush, nullptr);
    EXPECT_NE(currentEdgePen, nullptr);
}

TEST_F(FrameWindow, TitleCardLeavesOnItsTimer) {
    WindowRef card = titleWindow;
    ASSERT_NE(card, nullptr);
    sendMessage(card, msgTimer, 1, 0);
    EXPECT_FALSE(isWindow(card));
    EXPECT_EQ(titleWindow, nullptr);
}

TEST_F(FrameWindow, TitleCardLeavesAtTheThirdPointerMoveAfterFiftyMilliseconds) {
    WindowRef card = titleWindow;
    titleWindowState.eventCount = 1;
    titleWindowState.creationTicks = getTicks();
    sendMessage(card, msgMouseMove, 0, 0);         // within 50 ms: counted only
    EXPECT_TRUE(isWindow(card));
    titleWindowState.creationTicks = getTicks() - 6;   // 100 ms ago
    sendMessage(card, msgMouseMove, 0, 0);         // the third event closes it, not the second
    EXPECT_TRUE(isWindow(card));
    sendMessage(card, msgKillFocus, 0, 0);
    EXPECT_FALSE(isWindow(card));
}

TEST_F(FrameWindow, HundredAndUpTakeTheMenuPathNinetyNineTheToolPath) {
    AnsweredMessageBoxes boxes;
    sendMessage(mainFrameWindow, msgCommand, 100, 0);    // carried by no menu item
    sendMessage(mainFrameWindow, msgCommand, 117, 0);    // File, "&Close": nothing to close
    EXPECT_TRUE(boxes.boxes().empty());
    // File, "Save As Excel File...": without a model there is nothing to write.
    sendMessage(mainFrameWindow, msgCommand, 109, 0);
    // Without a view the tool path only beeps.
    sendMessage(mainFrameWindow, msgCommand, 99, 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(lastToolCommand, 99);
}

TEST_F(FrameWindow, AnotherToolSuppressesItsMenuTheSameToolDoesNot) {
    AnsweredMessageBoxes boxes;
    sendMessage(mainFrameWindow, msgCommand, 5, 0);
    EXPECT_EQ(toolMenuSuppressed, 1);
    EXPECT_EQ(toolCommandPending, 1);
    toolMenuSuppressed = 0;
    sendMessage(mainFrameWindow, msgCommand, 5, 0);
    EXPECT_EQ(toolMenuSuppressed, 0);
    sendMessage(mainFrameWindow, msgLeftButtonDown, 0, 0);
    sendMessage(mainFrameWindow, msgCommand, 6, 0);
    EXPECT_EQ(toolMenuSuppressed, 1);
}

TEST_F(FrameWindow, ClosingWithoutAModelQuitsInOrder) {
    AnsweredMessageBoxes boxes;
    ASSERT_NE(logFile, nullptr);
    sendMessage(mainFrameWindow, msgClose, 0, 0);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(runMainLoopUntilQuit(), 0);
    shutDownProgram();
    EXPECT_EQ(logFile, nullptr);
    EXPECT_EQ(convergenceFile, nullptr);
    EXPECT_EQ(mainFrameWindow, nullptr);
    EXPECT_EQ(getLiveWindowCount(), 0);
}

TEST_F(FrameWindow, DestroyingTheFramePostsQuit) {
    destroyWindow(mainFrameWindow);
    mainFrameWindow = nullptr;
    EXPECT_EQ(runMainLoopUntilQuit(), 0);
}

TEST_F(FrameWindow, SuppressedCloseGetsOnlyTheDefaultHandling) {
    AnsweredMessageBoxes boxes;
    WindowRef frame = mainFrameWindow;
    messageSuppressionFlag = 1;
    sendMessage(frame, msgClose, 0, 0);
    messageSuppressionFlag = 0;
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(isWindow(frame));
    mainFrameWindow = nullptr;
}

TEST_F(FrameWindow, TitlesFollowTheOpenModel) {
    currentModelName[0] = 0;
    updateWindowTitles();
    ASSERT_NE(currentViewWindow, nullptr);
    EXPECT_EQ(frameTitle(), "Quadrivel :  untitled");
    snprintf(currentModelName, sizeof currentModelName, "beam.mtr");
    updateWindowTitles();
    char view[64];
    getWindowTitle(currentViewWindow, view, sizeof view);
    EXPECT_STREQ(view, "beam.mtr");
    EXPECT_EQ(frameTitle(), "Quadrivel :  beam.mtr");
    closeViewWindow();
    EXPECT_EQ(currentViewWindow, nullptr);
    EXPECT_EQ(frameTitle(), "Quadrivel :  ");
}

TEST_F(FrameWindow, ViewFollowsTheFramesRightAndBottomEdges) {
    updateWindowTitles();
    ASSERT_NE(currentViewWindow, nullptr);
    PixelRect before;
    getWindowRect(currentViewWindow, &before);
    setWindowSize(mainFrameWindow, 900, 700);
    pumpFor(200);
    PixelRect client, view;
    getClientRectOnScreen(mainFrameWindow, &client);
    getWindowRect(currentViewWindow, &view);
    EXPECT_EQ(view.left, before.left);
    EXPECT_EQ(view.top, before.top);
    EXPECT_EQ(view.right, client.right);
    EXPECT_EQ(view.bottom, client.bottom);
    EXPECT_EQ(view.left - client.left, 88);
}

TEST_F(FrameWindow, WindowSizePreferenceSetsTheFrame) {
    windowSizeChoice = 2;
    applyWindowSizePreference();
    pumpFor(100);
    PixelRect outer;
    getWindowRect(mainFrameWindow, &outer);
    EXPECT_EQ(outer.right - outer.left, 800);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_EQ(toolState[wordFrameWidth], 800);
    windowSizeChoice = 0;
}

TEST_F(FrameWindow, ScreenshotOfTheStartingFrame) {
    pumpFor(200);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("frame-at-start.png").c_str()));
}

namespace {

std::function<void(WindowRef)> answerNewProject;
void answerNewProjectDialog(WindowRef dialog, uint16_t number) {
    if (number == greenhouseNewProjectTemplate && answerNewProject) answerNewProject(dialog);
}

std::string itemText(WindowRef dialog, int32_t item) {
    char text[dialogTextCapacity] = "";
    getDialogItemText(dialog, item, text);
    return text;
}

void chooseSpanEntry(WindowRef dialog, int32_t entry) {
    WindowRef combo = getDialogItem(dialog, 33);
    setControlSelection(combo, entry);
    sendMessage(dialog, msgCommand, (uintptr_t)33 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)combo);
    pumpFor(20);
}

// Looks the dialog over (in the Korean twins of the edition), clicks the newest recent
// file, and chooses a propped arch of two spans with frames in cm.
void chooseHouseInNewProject(WindowRef d) {
    EXPECT_EQ(itemText(d, itemHeadline), "새 프로젝트");
    EXPECT_EQ(itemText(d, itemOk), "시작");
    EXPECT_EQ(getDialogItem(d, itemCancel), nullptr);
    EXPECT_TRUE(isWindowVisible(getDialogItem(d, 31)));
    EXPECT_EQ(itemText(d, 31), "워크시트");
    EXPECT_EQ(itemText(d, 26), "기존 프로젝트");
    EXPECT_EQ(itemText(d, 27), "최근 생성 파일");
    EXPECT_EQ(itemText(d, 29), "선택 파일 열기");
    EXPECT_EQ(itemText(d, 30), "파일 찾기");
    EXPECT_TRUE(isCheckBoxChecked(d, 7)) << "no house chosen yet reads as the simple arch";
    WindowRef list = getDialogItem(d, 28);
    ASSERT_EQ(getControlStringCount(list), 2);
    char line[64];
    getControlString(list, 0, line, sizeof line);
    EXPECT_STREQ(line, "strip.mtr");
    getControlString(list, 1, line, sizeof line);
    EXPECT_STREQ(line, "strip-with-in-situ.mtr");
    EXPECT_EQ(getControlSelection(list), -1);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(d, 29)));
    ASSERT_TRUE(simulateClick(list, 20, 6));
    pumpFor(50);
    EXPECT_EQ(recentListSelection, 0);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(d, 29)));
    // A propped arch of two spans, frames in cm.
    clickDialogButton(getDialogItem(d, 9));
    chooseSpanEntry(d, 1);
    clickDialogButton(getDialogItem(d, 19));
    pumpFor(20);
    saveScreenshot(d, "greenhouse-new-project");
}

}  // namespace

// With no model named, the greenhouse edition starts with "New Project" over its frame: the
// house set-up of "Project Setup" with Start for O.K., no Cancel, the worksheet button and
// the recent files newest first. A click on a line offers "Open the selected". Start
// keeps the house chosen.
TEST(GreenhouseStartUp, TheLaunchAsksForANewProjectOverTheRecentFiles) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    const std::string data = std::string(QUADRIVEL_TEST_DATA) + "/model-files/";
    // The edition keeps its own recent-file list.
    const ProductVariant keptVariant = productVariant;
    productVariant = variantGreenhouse;
    clearRecentFileList();
    addRecentFile((data + "strip-with-in-situ.mtr").c_str());
    addRecentFile((data + "strip.mtr").c_str());
    productVariant = keptVariant;
    static int opened;
    opened = 0;
    answerNewProject = [](WindowRef d) {
        ++opened;
        chooseHouseInNewProject(d);
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    };
    setModalDialogObserver(answerNewProjectDialog);
    AnsweredMessageBoxes boxes;
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(opened, 1);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(houseSetup.houseVariant, 2);
    EXPECT_EQ(houseSetup.spanCount, 2);
    EXPECT_EQ(houseSetup.lengthUnit, 1);
    EXPECT_EQ(simpleArchHouse, 0);
    EXPECT_EQ(projectSetupDialog, nullptr);
    // The edition's start: member diagrams from ten, the model tool not the results'.
    EXPECT_EQ(frameWorkMode, 10);
    EXPECT_NE(toolState[wordCurrentTool], toolSelectCurve);
    EXPECT_EQ(greenhouseKoreanTexts, 1);

    // The answer of the dialog: Start with the set-up as found, Start after a change, the
    // close box.
    struct Case {
        const char* name;
        int32_t unitRadio;   // 0 none
        bool close;
        int32_t result;
    };
    for (const Case c : {Case{"Start, unchanged", 0, false, 1}, Case{"Start, sections in m", 21, false, -1},
                         Case{"closed", 0, true, 0}}) {
        SCOPED_TRACE(c.name);
        static Case current;
        current = c;
        answerNewProject = [](WindowRef d) {
            if (current.unitRadio) clickDialogButton(getDialogItem(d, current.unitRadio));
            if (current.close) sendMessage(d, msgClose, 0, 0);
            else clickDialogButton(getDialogItem(d, itemOk));
        };
        setModalDialogObserver(answerNewProjectDialog);
        EXPECT_EQ(showNewProjectDialog(), c.result);
        setModalDialogObserver(nullptr);
    }
    answerNewProject = nullptr;
    clearRecentFileList();
    writeRecentFileList();
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
}

namespace {

// A house of three propped arches, 8 wide, eaves at 2 and crests at 4 (frame unit cm).
constexpr double savedBaseWidth = 8, savedSideHeight = 2, savedCrestHeight = 4;
constexpr int16_t savedSpans = 3;
constexpr double launchShieldWidth = 0.5;

void setSavedHouse() {
    houseSetup = {2, savedSpans, 0, 2, 1, 2};
    GreenhouseDefinition& d = greenhouseDefinition;
    d.baseWidth = savedBaseWidth, d.sideHeight = savedSideHeight, d.crestHeight = savedCrestHeight;
    d.rafterCount = 21, d.sidePurlinsPerSide = 1, d.archPurlinsPerSide = 3;
    d.rafterSection.dimensions[0] = d.rafterSection.dimensions[1] = 31.8, d.rafterSection.dimensions[2] = 1.5;
    d.purlinSection.dimensions[0] = d.purlinSection.dimensions[1] = 25.4, d.purlinSection.dimensions[2] = 1.2;
}

uint32_t previewPixel(WindowRef d, int32_t x, int32_t y) {
    uint32_t colour = 0xFFFFFFFF;
    readPicturePixel(getDialogItem(d, 25), x, y, &colour);
    return colour;
}

bool darkNear(WindowRef d, double x, double y) {
    const int32_t px = (int32_t)std::lround(x), py = (int32_t)std::lround(y);
    for (int32_t j = py - 1; j <= py + 1; ++j)
        for (int32_t i = px - 1; i <= px + 1; ++i) {
            const uint32_t c = previewPixel(d, i, j);
            if ((c & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && ((c >> 16) & 0xFF) < 64) return true;
        }
    return false;
}

int32_t darkPixelsIn(WindowRef d, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t count = 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const uint32_t c = previewPixel(d, x, y);
            count += (c & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && ((c >> 16) & 0xFF) < 64;
        }
    return count;
}

bool redNear(WindowRef d, double x, double y) {
    const int32_t px = (int32_t)x, py = (int32_t)y;
    for (int32_t j = py - 1; j <= py + 1; ++j)
        for (int32_t i = px - 1; i <= px + 1; ++i)
            if (const uint32_t c = previewPixel(d, i, j); (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 80 && ((c >> 16) & 0xFF) < 80)
                return true;
    return false;
}

int32_t bluePixelsIn(WindowRef d, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t count = 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
            const uint32_t c = previewPixel(d, x, y);
            count += ((c >> 16) & 0xFF) > 128 && (c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100;
        }
    return count;
}

// The preview of the saved house in the view as launched (looking along the house): the
// house the file sums up (its type, spans, sizes and sections) with the rest of the
// definition in force, whose shield (set before the launch) puts the walls' feet 0.5
// outside the column lines at -12 and 12 (the spans a base width apart about the centre
// line). Its members fitted into the picture's area (20 pixels in at the sides, 53 below the top, 30
// above the bottom) and centred, the width's dimension below the feet and the crest
// height's beside the right foot, the table above.
void expectSavedHousePreview(WindowRef d) {
    PixelRect r;
    getDialogItemClientRect(d, 25, &r);
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    ASSERT_GE(w, 241) << "the table is 220 pixels from the area's left edge";
    const int32_t L = 20, R = w - 20, T = 53, B = h - 31;
    ASSERT_GT(B - T, 40);
    const double half = savedSpans * savedBaseWidth / 2 + launchShieldWidth;
    const double scale = std::min((R - L) / (2 * half), (B - T) / savedCrestHeight);
    const double cx = (int32_t)((L + R) * 0.5), cy = (int32_t)((T + B) * 0.5);
    auto X = [&](double x) { return cx + x * scale; };
    auto Y = [&](double y) { return cy + (savedCrestHeight / 2 - y) * scale; };
    // The crests (a red extension line runs along their level), eaves and feet.
    for (double crest : {-8.0, 0.0, 8.0}) {
        const int32_t x = (int32_t)X(crest), y = (int32_t)Y(savedCrestHeight);
        EXPECT_GT(darkPixelsIn(d, x - 6, y - 1, x + 6, y + 3), 0) << "crest at " << crest;
    }
    for (double side : {-1.0, 1.0}) {
        EXPECT_TRUE(darkNear(d, X(side * 12), Y(savedSideHeight))) << "eave " << side;
        EXPECT_TRUE(darkNear(d, X(side * half), Y(0))) << "foot " << side;
    }
    // Above the valleys, away from every line.
    EXPECT_FALSE(darkNear(d, X(-4), Y(3.6)));
    EXPECT_FALSE(darkNear(d, X(4), Y(3.6)));
    // The width: extension lines 5 to 25 pixels below the feet, the dimension line 15
    // below, its value "25" in blue on it.
    EXPECT_TRUE(redNear(d, X(-half), Y(0) + 20));
    EXPECT_TRUE(redNear(d, X(half), Y(0) + 20));
    EXPECT_TRUE(redNear(d, X(-half / 2), Y(0) + 15));
    EXPECT_GT(bluePixelsIn(d, (int32_t)cx - 15, (int32_t)Y(0) + 8, (int32_t)cx + 15, (int32_t)Y(0) + 28), 5);
    // The crest height: the line 15 pixels left of the right foot from the ground to the
    // crest's level, broken around its label.
    EXPECT_TRUE(redNear(d, X(half) - 15, Y(0) - 3));
    EXPECT_TRUE(redNear(d, X(half) - 15, Y(savedCrestHeight) + 3));
    EXPECT_GT(bluePixelsIn(d, (int32_t)X(half) - 25, (int32_t)Y(savedCrestHeight * 0.75),
                           (int32_t)X(half) - 5, (int32_t)Y(savedCrestHeight * 0.25)), 5);
    // The table: grey rules, black frame (L+20, T-52)-(L+220, T-1).
    EXPECT_EQ(previewPixel(d, L + 40, T - 35) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(previewPixel(d, L + 60, T - 45) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(previewPixel(d, L + 90, T - 52) & 0xFFFFFF, 0u);
    EXPECT_EQ(previewPixel(d, L + 20, T - 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(previewPixel(d, L + 220, T - 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(previewPixel(d, L + 90, T - 1) & 0xFFFFFF, 0u);
    // Text in the row heads' cells, none right of the frame.
    EXPECT_GT(darkPixelsIn(d, L + 21, T - 34, L + 59, T - 19), 0);
    EXPECT_EQ(darkPixelsIn(d, L + 222, 0, w - 1, T - 1), 0);
}

struct OpenRoad {
    const char* name;
    bool search;   // "Search File" with the file typed, else "Open the selected"
    bool start;    // neither: "Start" with the house being set up
};
OpenRoad currentRoad;
std::string savedHousePath;
int searchDialogsAsked = 0;

void previewAndOpen(WindowRef d) {
    WindowRef list = getDialogItem(d, 28);
    ASSERT_EQ(getControlStringCount(list), 2);
    EXPECT_EQ(itemText(d, 30), "파일 찾기");
    EXPECT_EQ(houseSetup.houseVariant, 0);
    ASSERT_TRUE(simulateClick(list, 20, 6));
    pumpFor(50);
    ASSERT_EQ(getControlSelection(list), 0);
    EXPECT_EQ(projectSetupPicture, 800);
    expectSavedHousePreview(d);
    // The preview's members were the model's only while it was drawn.
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(modelTables.nodeCount, 0);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(d, 29)));
    pumpFor(100);
    saveScreenshot(d, "greenhouse-new-project-preview");
    // The preview leaves the house being set up as it was.
    EXPECT_EQ(houseSetup.houseVariant, 0);
    EXPECT_EQ(houseSetup.spanCount, 1);
    EXPECT_TRUE(isCheckBoxChecked(d, 7));
    // The second entry is no model file: the notice in the area's corner, no table.
    for (int32_t y = 8; y < 60 && getControlSelection(list) != 1; y += 2) {
        simulateClick(list, 20, y);
        pumpFor(30);
    }
    ASSERT_EQ(getControlSelection(list), 1);
    int32_t inked = 0;
    for (int32_t y = 40; y <= 56; ++y)
        for (int32_t x = 20; x <= 160; ++x) inked += (previewPixel(d, x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(inked, 30) << "The file does not exist.";
    EXPECT_NE(previewPixel(d, 60, 18) & 0xFFFFFF, 0x808080u);
    EXPECT_NE(previewPixel(d, 110, 1) & 0xFFFFFF, 0u);
    saveScreenshot(d, "greenhouse-new-project-missing");
    if (currentRoad.start) {
        clickDialogButton(getDialogItem(d, itemOk));
        return;
    }
    if (currentRoad.search) {
        // The file dialog is answered with the saved project. The button's command comes
        // through the dialog's loop after the click, so the answer stays set until it has.
        searchDialogsAsked = 0;
        setFileDialogResponder([](bool save, const char*, FileDialogAnswer* answer) {
            ++searchDialogsAsked;
            answer->accept = !save;
            answer->path = savedHousePath.c_str();
            answer->filterIndex = 1;
        });
        ASSERT_TRUE(pressDialogItem(d, 30));
        pumpUntil([] { return searchDialogsAsked > 0; }, 5000);
        EXPECT_EQ(searchDialogsAsked, 1);
        return;
    }
    ASSERT_TRUE(simulateClick(list, 20, 6));
    pumpFor(50);
    ASSERT_TRUE(pressDialogItem(d, 29));
}

}  // namespace

// A greenhouse project saved earlier comes back through "New Project" at launch: a click
// on its line draws its house in the preview; "Open the selected", or "Search File" with
// the file typed in the file dialog, opens it, and its house type and spans read back.
TEST(GreenhouseStartUp, ARecentProjectIsPreviewedAndOpenedFromNewProject) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    savedHousePath = testSettingsFolder() + "/saved-house.mtr";
    const std::string missing = testSettingsFolder() + "/not-a-house.mtr";
    {
        std::FILE* junk = std::fopen(missing.c_str(), "wb");
        ASSERT_NE(junk, nullptr);
        std::fputs("no model in here\n", junk);
        std::fclose(junk);
    }
    {
        ClosedStartupProjectDialog closed;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    const std::string model = std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr";
    ASSERT_TRUE(readModelFile(model.c_str()));
    prepareShellForOpenedModel(model.c_str(), "strip.mtr");
    setSavedHouse();
    ASSERT_TRUE(saveModelToPath(savedHousePath.c_str()));
    shutDownProgram();

    for (const OpenRoad road : {OpenRoad{"Open the selected", false, false}, OpenRoad{"Search File", true, false},
                                OpenRoad{"Start", false, true}}) {
        SCOPED_TRACE(road.name);
        currentRoad = road;
        const ProductVariant keptVariant = productVariant;
        productVariant = variantGreenhouse;
        clearRecentFileList();
        addRecentFile(missing.c_str());
        addRecentFile(savedHousePath.c_str());
        writeRecentFileList();
        productVariant = keptVariant;
        resetGreenhouseHouseSetup();
        resetGreenhouseDefinition();
        greenhouseDefinition.isAutomaticShieldWidth = 0;
        greenhouseDefinition.windShieldWidth = greenhouseDefinition.columnPositions[0] = launchShieldWidth;
        static int opened;
        opened = 0;
        answerNewProject = [](WindowRef d) {
            ++opened;
            previewAndOpen(d);
            if (::testing::Test::HasFatalFailure()) sendMessage(d, msgClose, 0, 0);
        };
        setModalDialogObserver(answerNewProjectDialog);
        {
            AnsweredMessageBoxes boxes;
            ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
        }
        setModalDialogObserver(nullptr);
        setFileDialogResponder(nullptr);
        answerNewProject = nullptr;
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(projectSetupDialog, nullptr);
        EXPECT_NE(currentViewWindow, nullptr);
        if (road.start) {
            // The previews emptied the model: Start builds the house set up, one simple arch
            // of the definition's frames.
            EXPECT_EQ(houseSetup.houseVariant, 0);
            EXPECT_EQ(houseSetup.spanCount, 1);
            EXPECT_GT(modelTables.curveCount, 0);
            EXPECT_GT(modelTables.nodeCount, 0);
            EXPECT_EQ(greenhouseFrames.frameCount, greenhouseDefinition.rafterCount);
            EXPECT_TRUE(greenhouseFramesInModel());
            saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-started-after-preview.png").c_str());
            shutDownProgram();
            continue;
        }
        EXPECT_EQ(std::string(modelFilePath), savedHousePath);
        EXPECT_EQ(houseSetup.houseVariant, 2);
        EXPECT_EQ(houseSetup.spanCount, savedSpans);
        EXPECT_EQ(houseSetup.multiSpanHouseType, 2);
        EXPECT_EQ(houseSetup.lengthUnit, 1);
        EXPECT_EQ(greenhouseDefinition.baseWidth, savedBaseWidth);
        EXPECT_EQ(greenhouseDefinition.rafterCount, 21);
        EXPECT_EQ(greenhouseDefinition.purlinSection.dimensions[2], 1.2);
        EXPECT_EQ(simpleArchHouse, 0);
        saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-opened-from-new-project.png").c_str());
        shutDownProgram();
    }
    clearRecentFileList();
    writeRecentFileList();
    resetGreenhouseHouseSetup();
    resetGreenhouseDefinition();
    unsetenv("QUADRIVEL_VARIANT");
}

namespace {

class SolvedProjectAtLaunch : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
    void TearDown() override {
        acceptRunOptionsAsTheyOpen(false);
        if (mainFrameWindow) shutDownProgram();
        clearRecentFileList();
        writeRecentFileList();
        resetGreenhouseHouseSetup();
        resetGreenhouseDefinition();
        unsetenv("QUADRIVEL_VARIANT");
        FrameModel::TearDown();
    }
    // Starts the greenhouse edition with the file as its one recently created project and
    // opens it from "New Project" with "Open the selected"; any box fails the test. The
    // definition, when given, sets what the house would bring before the start.
    static void openInGreenhouseFromNewProject(const std::string& file, void (*definition)() = nullptr) {
        setenv("QUADRIVEL_VARIANT", "-3", 1);
        const ProductVariant keptVariant = productVariant;
        productVariant = variantGreenhouse;
        clearRecentFileList();
        addRecentFile(file.c_str());
        writeRecentFileList();
        productVariant = keptVariant;
        resetGreenhouseHouseSetup();
        resetGreenhouseDefinition();
        if (definition) definition();
        answerNewProject = [](WindowRef d) {
            WindowRef list = getDialogItem(d, 28);
            ASSERT_EQ(getControlStringCount(list), 1);
            ASSERT_TRUE(simulateClick(list, 20, 6));
            pumpFor(50);
            ASSERT_EQ(getControlSelection(list), 0);
            ASSERT_TRUE(pressDialogItem(d, 29));
        };
        setModalDialogObserver(answerNewProjectDialog);
        {
            AnsweredMessageBoxes boxes;
            ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
        }
        setModalDialogObserver(nullptr);
        answerNewProject = nullptr;
        EXPECT_EQ(std::string(modelFilePath), file);
    }
    // The fixed end and the prop of the one member.
    static std::pair<const Node*, const Node*> beamEnds() {
        const Element* member = numberedLineElements[0];
        const Node* fixedEnd = member->nodes[0]->coordinates[0] == 0 ? member->nodes[0] : member->nodes[1];
        const Node* prop = member->nodes[0] == fixedEnd ? member->nodes[1] : member->nodes[0];
        return {fixedEnd, prop};
    }
    // The propped cantilever of span L (E = 2e8, A = 0.01, I = 1e-4), fixed at A, on a
    // roller at B, under w on its member and, when P is not 0, P down on B.
    Curve* proppedCantilever(double L, double w, double P) {
        const double E = 2.0e8, A = 0.01, I = 1.0e-4;
        Node *a = node(0, 0), *b = node(L, 0);
        Curve* beam = members({a, b}, section(E, A, I));
        a->boundarySet = support(7);
        b->boundarySet = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
        if (P != 0) load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
        return beam;
    }
    // The cantilever of span L (same section), fixed at A, under P down at its free end
    // B, saved as the project file.
    void tipLoadedCantilever(double L, double P) {
        Node *a = node(0, 0), *b = node(L, 0);
        members({a, b}, section(2.0e8, 0.01, 1.0e-4));
        a->boundarySet = support(7);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
        saveModel();
    }
    // Its solution: R_A = P and M_A = PL (either sign).
    void expectTipLoadedCantileverReactions(double L, double P) {
        const auto [fixedEnd, tip] = beamEnds();
        ASSERT_EQ(tip->coordinates[0], L);
        EXPECT_NEAR(reaction(fixedEnd)[1], P, 1e-9 * P);
        EXPECT_NEAR(std::fabs(reaction(fixedEnd)[2]), P * L, 1e-9 * P * L);
    }
    // Its solution: R_B = 3wL/8 + P, R_A = 5wL/8 and M_A = wL^2/8.
    void expectProppedCantileverReactions(double L, double w, double P) {
        ASSERT_EQ(lineElementCount, 1);
        const auto [fixedEnd, prop] = beamEnds();
        ASSERT_EQ(prop->coordinates[0], L);
        EXPECT_NEAR(reaction(prop)[1], 3 * w * L / 8 + P, 1e-9 * w * L);
        EXPECT_NEAR(reaction(fixedEnd)[1], 5 * w * L / 8, 1e-9 * w * L);
        EXPECT_NEAR(reaction(fixedEnd)[2], w * L * L / 8, 1e-9 * w * L * L);
    }
};
std::string solvedBarPath;

}  // namespace

// A solved project opened from "New Project" becomes the working model with the member
// results stored beside it: a propped cantilever (span L, fixed at A, on a roller at B,
// under w) comes back without a run with R_B = 3wL/8 and M_A = wL^2/8.
TEST_F(SolvedProjectAtLaunch, AnOpenedProjectBringsItsStoredMemberResults) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 6.0, w = 3.0;
    proppedCantilever(L, w, 0);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GT(storedLineElementBlockOffset(), 0);
    solvedBarPath = path();

    openInGreenhouseFromNewProject(solvedBarPath);
    ASSERT_TRUE(lineElementResults.allocated) << "the stored member results are read with the project";
    ASSERT_NO_FATAL_FAILURE(expectProppedCantileverReactions(L, w, 0));
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-solved-project-opened.png").c_str());
}

// The greenhouse Diagram > "Dynamic Response" over a solved static project: "Mode Shape"
// goes to the mode shapes, which want an eigen solution, and "History Response" to the
// response history, which a modal analysis has none of; each says so.
TEST_F(SolvedProjectAtLaunch, DynamicResponseLeadsToTheModeShapesAndTheResponseHistory) {
    REQUIRE_WINDOW_SYSTEM();
    proppedCantilever(6.0, 3.0, 0);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    openInGreenhouseFromNewProject(path());
    MenuRef popup = menuHandleById(greenhouseKoreanTexts ? menuGreenhouseDynamicResponseKorean : menuGreenhouseDynamicResponse);
    ASSERT_NE(popup, nullptr);
    const bool korean = greenhouseKoreanTexts != 0;
    struct KeptMethod {
        int16_t method = dynamicSettings.solutionMethod;
        ~KeptMethod() { dynamicSettings.solutionMethod = method; }
    } kept;
    struct Item {
        const char* english;
        const char* korean;
        int16_t method;
        const char* notice;
    } items[] = {{"Mode Shape", "모드 형상", solveByDirectIntegration, "Solve before selecting this item."},
                 {"History Response", "이력 응답", solveModalAnalysis, "No dynamic response for modal analysis!"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.english);
        dynamicSettings.solutionMethod = item.method;
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, korean ? "다이아그램" : "Diagram",
                                              korean ? "동적 응답" : "Dynamic Response", popup,
                                              korean ? item.korean : item.english));
        static AnsweredMessageBoxes* seen;
        seen = &boxes;
        ASSERT_TRUE(pumpUntil([] { return !seen->boxes().empty(); }, 3000));
        EXPECT_EQ(boxes.boxes().front().text, item.notice);
    }
}

// A propped cantilever saved unsolved in the standard edition, under w on its member and
// P down on the prop's node, opened in the greenhouse edition from "New Project" and
// solved with Solve > "Allowable Stress Analysis": both loads reach their targets, so
// R_B = 3wL/8 + P, R_A = 5wL/8 and M_A = wL^2/8.
TEST_F(SolvedProjectAtLaunch, AProjectOfAnotherEditionIsSolvedWithItsLoadsInTheGreenhouse) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 6.0, w = 3.0, P = 5.0;
    proppedCantilever(L, w, P);
    saveModel();

    openInGreenhouseFromNewProject(path());
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        ASSERT_EQ(attributeSetTables.loadSetTable[s]->objectCount, 1) << s;
        EXPECT_NE(attributeSetTables.loadSetTable[s]->objects[0], nullptr) << s;
    }
    ASSERT_NE(currentViewWindow, nullptr);
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        // The edition shows its Korean menus: "Solve" > "Allowable Stress Analysis".
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    acceptRunOptionsAsTheyOpen(false);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(expectProppedCantileverReactions(L, w, P));
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-solved-after-opening.png").c_str());
}

// The word 99 of a model file's header, the edition that wrote it.
int32_t editionWordOf(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    int32_t word = -1000;
    if (!f) return word;
    // 30 header words and 100 directory entries of 8 bytes go before the model header.
    if (std::fseek(f, 920 + 4 * 99, SEEK_SET) != 0 || std::fread(&word, 4, 1, f) != 1) word = -1000;
    std::fclose(f);
    return word;
}

// A greenhouse project saved with "Save As..." carries its edition's word, and the
// standard edition's File > "Open..." refuses it by that name alone; "Save As Quadrivel
// Data..." writes it as the standard edition writes its models,
// the project keeping its own file, and that edition opens it and solves it: the propped
// cantilever under w and P gives R_B = 3wL/8 + P, R_A = 5wL/8 and M_A = wL^2/8.
TEST_F(SolvedProjectAtLaunch, SaveAsQuadrivelDataTakesAGreenhouseProjectToTheStandardEdition) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 6.0, w = 3.0, P = 5.0;
    proppedCantilever(L, w, P);
    saveModel();
    const std::string own = testSettingsFolder() + "/greenhouse-own.mtr";
    const std::string general = testSettingsFolder() + "/greenhouse-for-standard.mtr";
    for (const std::string* file : {&own, &general}) std::remove(file->c_str());

    openInGreenhouseFromNewProject(path());
    ASSERT_NE(currentViewWindow, nullptr);
    // The edition shows its Korean menus: File > "Save As..." and "Save As Quadrivel Data...".
    for (auto [file, item] : {std::pair<const std::string*, const char*>{&own, "다른 이름으로 저장..."},
                              {&general, "Quadrivel 데이터로 저장..."}}) {
        SCOPED_TRACE(item);
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(*file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "파일", item));
        static const std::string* wanted;
        wanted = file;
        ASSERT_TRUE(pumpProgramUntil([] { return std::filesystem::exists(*wanted); }, 10000));
        pumpFor(50);
        EXPECT_TRUE(typing.typed());
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    EXPECT_EQ(std::string(modelFileName), "greenhouse-own.mtr") << "the project keeps its own file";
    // ... and the section directory that finds its sections and results there.
    {
        std::ifstream in(own, std::ios::binary);
        for (int slot = 0; slot < sectionDirectoryCapacity; ++slot) {
            int64_t entry = -1;
            in.seekg(120 + 8 * slot);
            ASSERT_TRUE(in.read(reinterpret_cast<char*>(&entry), 8)) << slot;
            EXPECT_EQ(modelFileState.modelSectionDirectory[slot], (int32_t)entry) << slot;
        }
    }
    EXPECT_EQ(editionWordOf(own), variantGreenhouse);
    EXPECT_EQ(editionWordOf(general), variantStandard);
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-saved-for-standard.png").c_str());
    shutDownProgram();

    unsetenv("QUADRIVEL_VARIANT");
    productVariant = variantStandard;
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(own);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        static const AnsweredMessageBoxes* shown;
        shown = &boxes;
        ASSERT_TRUE(pumpProgramUntil([] { return !shown->boxes().empty(); }, 10000));
        pumpFor(50);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Not a Quadrivel data file!");
    }
    EXPECT_EQ(currentViewWindow, nullptr);

    {
        AnsweredMessageBoxes boxes(answerNo);
        ASSERT_TRUE(openModelFileFromMenu(general, "greenhouse-for-standard.mtr"));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    ASSERT_EQ(attributeSetTables.loadSetCount, 2);
    ASSERT_EQ(solveFromMenuStoringResults(), statusSolved);
    ASSERT_NO_FATAL_FAILURE(expectProppedCantileverReactions(L, w, P));
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-project-solved-in-standard.png").c_str());
}

}  // namespace

namespace {

// What the greenhouse "Solver Options" dialog showed, and the button it was answered with.
struct SolverOptionsSeen {
    int opened = 0, otherDialogs = 0;
    std::string headline, advanced, ok, cancel;
};
SolverOptionsSeen solverOptionsSeen;
int16_t solverOptionsAnswer = itemOk;
// "Advanced Setting" first: the analysis options it opens are answered O.K., then the
// solver options, still open, with solverOptionsAnswer.
bool advancedSettingFirst = false;
WindowRef shownSolverOptions = nullptr;
int advancedOptionsOpened = 0;
bool solverOptionsOpenAfterAdvanced = false;

void answerAfterAdvancedSetting(void*) {
    solverOptionsOpenAfterAdvanced = shownSolverOptions && isWindowVisible(shownSolverOptions);
    if (solverOptionsOpenAfterAdvanced) { EXPECT_TRUE(pressDialogItem(shownSolverOptions, solverOptionsAnswer)); }
}

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

void answerSolverOptions(WindowRef dialog, uint16_t number) {
    SolverOptionsSeen& seen = solverOptionsSeen;
    if (advancedSettingFirst && number >= seepageStressOptions && number <= fluidOptions) {
        ++advancedOptionsOpened;
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
        scheduleSimulatedInput(200, answerAfterAdvancedSetting, nullptr);
        return;
    }
    if (number != greenhouseSolverOptionsTemplate) {
        ++seen.otherDialogs;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++seen.opened;
    seen.headline = itemText(dialog, itemHeadline);
    seen.advanced = itemText(dialog, greenhouseAdvancedSetting);
    seen.ok = itemText(dialog, itemOk);
    seen.cancel = itemText(dialog, itemCancel);
    if (seen.opened == 1) saveScreenshot(dialog, "greenhouse-solver-options");
    shownSolverOptions = dialog;
    EXPECT_TRUE(pressDialogItem(dialog, advancedSettingFirst ? (int16_t)greenhouseAdvancedSetting : solverOptionsAnswer));
}

}  // namespace

// A cantilever (span L, fixed at A) under P down at its free end B, opened in the
// greenhouse edition and run from the Solve menu: "Allowable Stress Analysis" and "Limit
// State Analysis" ask their "Solver Options" first, headed by the analysis in either text
// mode ("Advanced Setting" shows the analysis options and keeps it open), and on O.K. solve linear or elasto-plastic with R_A = P and M_A = PL (the member
// stays elastic); Cancel runs nothing.
TEST_F(SolvedProjectAtLaunch, APlainRunAsksItsSolverOptionsAndSolvesTheCantilever) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    const std::string file = path();

    struct Case {
        const char* item;
        bool korean, advancedFirst;
        int16_t answer;
        const char *headline, *advanced, *ok, *cancel;
        int16_t materialNonlinear;
    };
    const Case cases[] = {
        {"허용응력 해석", false, false, itemOk, "Allowable Stress Analysis", "Advanced Setting", "O.K.", "Cancel", 0},
        {"한계상태 해석", false, false, itemOk, "Limit State Analysis", "Advanced Setting", "O.K.", "Cancel", 1},
        {"한계상태 해석", true, true, itemOk, "한계상태 해석", "고급 설정", "확인", "취소", 1},
        {"허용응력 해석", true, true, itemCancel, "허용응력 해석", "고급 설정", "확인", "취소", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.korean ? " (Korean)" : " (English)"));
        openInGreenhouseFromNewProject(file);
        ASSERT_NE(currentViewWindow, nullptr);
        ASSERT_NE(analysisSetup.solutionState, statusSolved);
        greenhouseKoreanTexts = c.korean ? 1 : 0;
        solverOptionsSeen = SolverOptionsSeen{};
        solverOptionsAnswer = c.answer;
        advancedSettingFirst = c.advancedFirst;
        advancedOptionsOpened = 0;
        solverOptionsOpenAfterAdvanced = false;
        setModalDialogObserver(answerSolverOptions);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", c.item));
            for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        }
        setModalDialogObserver(nullptr);
        advancedSettingFirst = false;
        shownSolverOptions = nullptr;
        EXPECT_EQ(advancedOptionsOpened, c.advancedFirst ? 1 : 0);
        EXPECT_EQ(solverOptionsOpenAfterAdvanced, c.advancedFirst) << "Advanced Setting keeps the dialog";
        const SolverOptionsSeen& seen = solverOptionsSeen;
        EXPECT_EQ(seen.opened, 1);
        EXPECT_EQ(seen.otherDialogs, 0);
        EXPECT_EQ(seen.headline, c.headline);
        EXPECT_EQ(seen.advanced, c.advanced);
        EXPECT_EQ(seen.ok, c.ok);
        EXPECT_EQ(seen.cancel, c.cancel);
        EXPECT_EQ(analysisSettings.materialNonlinear, c.materialNonlinear);
        EXPECT_EQ(greenhouseRunKind, greenhouseRunDone);
        if (c.answer == itemCancel) {
            EXPECT_NE(analysisSetup.solutionState, statusSolved) << "a cancelled run solves nothing";
        } else {
            EXPECT_EQ(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(analysisSetup.solverKind, solverSparse);
            if (lineElementCount == 1) {
                expectTipLoadedCantileverReactions(L, P);
            } else {
                ADD_FAILURE() << "members: " << lineElementCount;
            }
        }
        modelFileState.modelModifiedFlag = 0;
        shutDownProgram();
    }
}

// An untitled house is named before its first run: Solve > "Allowable Stress Analysis"
// asks for a file after the solver options, proposing "untitled"; Cancel runs nothing
// and leaves the house untitled and unmodified; a typed name saves it there and the run
// solves it (R_A = P, M_A = PL).
TEST_F(SolvedProjectAtLaunch, AnUntitledHouseIsNamedBeforeItsFirstRun) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path());
    ASSERT_NE(currentViewWindow, nullptr);
    // The house as it stands before any save: no file and nothing changed.
    modelFileName[0] = 0;
    modelFilePath[0] = 0;
    modelFileState.modelModifiedFlag = 0;
    const std::string named = testSettingsFolder() + "/greenhouse-named-at-run.mtr";
    std::remove(named.c_str());

    static int fileDialogsAsked;
    fileDialogsAsked = 0;
    setFileDialogResponder([](bool save, const char*, FileDialogAnswer* answer) {
        fileDialogsAsked += save ? 1 : 100;
        answer->accept = false;
    });
    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && fileDialogsAsked == 0; ++turn) pumpOneMessage();
        pumpFor(50);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    setFileDialogResponder(nullptr);
    EXPECT_EQ(solverOptionsSeen.opened, 1);
    EXPECT_EQ(fileDialogsAsked, 1) << "one Save As, after the options";
    EXPECT_NE(analysisSetup.solutionState, statusSolved) << "Cancel runs nothing";
    EXPECT_EQ(modelFileName[0], 0);
    EXPECT_EQ(modelFileState.modelModifiedFlag, 0) << "a cancelled run changes nothing";

    solverOptionsSeen = SolverOptionsSeen{};
    {
        AnsweredMessageBoxes boxes(answerOk);
        FileDialogTyping typing(named);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 60 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        EXPECT_TRUE(typing.typed());
        EXPECT_NE(typing.offeredName().find("untitled"), std::string::npos) << typing.offeredName();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_EQ(std::string(modelFileName), "greenhouse-named-at-run.mtr");
    if (lineElementCount == 1) expectTipLoadedCantileverReactions(L, P);
    else ADD_FAILURE() << "members: " << lineElementCount;
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-untitled-named-at-run.png").c_str());
    modelFileState.modelModifiedFlag = 0;
}

// "Dynamic Analysis" runs only with "Wind Load" and "Sudden Gust" both checked; without
// them it says so, in the edition's text mode, and leaves the dynamic switch off.
TEST_F(SolvedProjectAtLaunch, DynamicAnalysisWithoutTheSuddenGustIsRefused) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(3.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {b});
    saveModel();
    const std::string file = path();
    const struct {
        bool korean;
        const char* notice;
    } cases[] = {
        {false, "Dynamic analysis is applicable only in the case  \"Wind Load\"and \"Sudden Gust\" are checked in "
                "\"Basic Setting\" -> \"Load Condition.\" "},
        {true, "동적 해석은 \"기본 설정\" -> \"하중 조건\"에서 \"풍하중\"과 \"순간 돌풍\"이 선택된 경우에만 적용됩니다. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.korean ? "Korean" : "English");
        openInGreenhouseFromNewProject(file);
        ASSERT_EQ(windGustDynamicOn, 0);
        greenhouseKoreanTexts = c.korean ? 1 : 0;
        solverOptionsSeen = SolverOptionsSeen{};
        setModalDialogObserver(answerSolverOptions);
        std::vector<std::string> shown;
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "동적 해석"));
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(shown, std::vector<std::string>{c.notice});
        EXPECT_EQ(solverOptionsSeen.opened + solverOptionsSeen.otherDialogs, 0);
        EXPECT_EQ(analysisSettings.dynamic, 0);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        modelFileState.modelModifiedFlag = 0;
        shutDownProgram();
    }
}

namespace {

// The General Setting sheet as the user answers it: the boxes of the load page clicked in
// turn, then O.K. or Cancel; what the gust items showed before and after the clicks.
struct SettingSheetAnswer {
    std::vector<int16_t> loadClicks;
    int16_t groundRadio;   // 0: the ground page left alone
    int16_t button;
};
SettingSheetAnswer sheetAnswer{};
struct SettingSheetSeen {
    int opened = 0, otherDialogs = 0;
    bool gustTimesOpenBefore = false, gustTimesOpenAfter = false;
    std::string gustText, windText;
} sheetSeen;

void answerSettingSheet(WindowRef sheet, uint16_t number) {
    if (number != propertySheetTemplate) {
        ++sheetSeen.otherDialogs;
        clickDialogButton(getDialogItem(sheet, itemCancel));
        return;
    }
    ++sheetSeen.opened;
    activateWindowForInput(sheet);
    pumpProgramFor(100);
    if (sheetAnswer.groundRadio) {
        WindowRef ground = getPropertySheetPage(sheet, 0);
        EXPECT_NE(ground, nullptr);
        if (ground) { EXPECT_TRUE(pressDialogItem(ground, sheetAnswer.groundRadio)); }
    }
    WindowRef page = choosePropertySheetPage(sheet, 1);
    EXPECT_NE(page, nullptr);
    if (page) {
        char text[dialogTextCapacity] = {};
        getDialogItemText(page, suddenGustItem, text);
        sheetSeen.gustText = text;
        getDialogItemText(page, windLoadItem, text);
        sheetSeen.windText = text;
        sheetSeen.gustTimesOpenBefore = isWindowEnabled(getDialogItem(page, gustTimeItems[0]));
        for (int16_t item : sheetAnswer.loadClicks) EXPECT_TRUE(pressDialogItem(page, item)) << item;
        sheetSeen.gustTimesOpenAfter = isWindowEnabled(getDialogItem(page, gustTimeItems[0]));
        saveScreenshot(sheet, "greenhouse-general-setting-load-page");
    }
    clickDialogItem(sheet, sheetAnswer.button);
}

void answerDynamicRunOptions(WindowRef dialog, uint16_t number) {
    EXPECT_EQ(number, dynamicOptions);
    ++solverOptionsSeen.otherDialogs;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

// "Basic Setting" on the definition bar opens the General Setting sheet; "Wind Load" and
// "Sudden Gust" checked on its "Load Condition" page and O.K. let "Dynamic Analysis" run
// with the dynamic switch on; Cancel, or the wind unchecked, keep it refused.
TEST_F(SolvedProjectAtLaunch, TheSuddenGustOfBasicSettingLetsTheDynamicAnalysisRun) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(3.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {b});
    saveModel();
    const std::string file = path();
    const std::string notice = "Dynamic analysis is applicable only in the case  \"Wind Load\"and \"Sudden Gust\" are "
                               "checked in \"Basic Setting\" -> \"Load Condition.\" ";
    const struct {
        const char* name;
        SettingSheetAnswer answer;
        bool korean;
        uint8_t gust, wind, dynamicOn;
        int16_t support;
    } cases[] = {
        {"gust checked, O.K.", {{suddenGustItem}, groundHingedItem, itemOk}, false, 1, 1, 1, groundHinged},
        {"gust checked, Korean", {{suddenGustItem}, groundSolidItem, itemOk}, true, 1, 1, 1, groundSolidModel},
        {"gust checked, Cancel", {{suddenGustItem}, groundHingedItem, itemCancel}, false, 0, 1, 0, groundFixed},
        {"gust checked, wind unchecked", {{suddenGustItem, windLoadItem}, 0, itemOk}, false, 1, 0, 0, groundFixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openInGreenhouseFromNewProject(file);
        ASSERT_NE(definitionBar, nullptr);
        ASSERT_TRUE(isWindowVisible(definitionBar));
        ASSERT_EQ(windGustDynamicOn, 0);
        ASSERT_EQ(suddenGustOn, 0);
        ASSERT_EQ(windLoadOn, 1);
        greenhouseKoreanTexts = c.korean ? 1 : 0;
        sheetAnswer = c.answer;
        sheetSeen = SettingSheetSeen{};
        setModalDialogObserver(answerSettingSheet);
        EXPECT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
        for (int turn = 0; turn < 40 && generalSettingSheet.open; ++turn) pumpFor(20);
        setModalDialogObserver(nullptr);
        EXPECT_EQ(sheetSeen.opened, 1);
        EXPECT_EQ(sheetSeen.otherDialogs, 0);
        EXPECT_EQ(sheetSeen.gustText, c.korean ? "순간 돌풍" : "Sudden Gust");
        EXPECT_EQ(sheetSeen.windText, c.korean ? "풍속(V)" : "Wind Load(V)");
        EXPECT_FALSE(sheetSeen.gustTimesOpenBefore) << "the gust's times wait for the gust";
        EXPECT_EQ(sheetSeen.gustTimesOpenAfter, c.answer.loadClicks.size() == 1);
        EXPECT_EQ(suddenGustOn, c.gust);
        EXPECT_EQ(windLoadOn, c.wind);
        EXPECT_EQ(windGustDynamicOn, c.dynamicOn);
        EXPECT_EQ(groundSupportKind, c.support);

        // A run writes the switch into the model file, which the next case opens.
        const uint8_t dynamicBefore = analysisSettings.dynamic;
        solverOptionsSeen = SolverOptionsSeen{};
        setModalDialogObserver(answerDynamicRunOptions);
        std::vector<std::string> shown;
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "동적 해석"));
            for (int turn = 0; turn < 40 && c.dynamicOn && analysisSetup.solutionState != statusSolved; ++turn)
                pumpOneMessage();
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        }
        setModalDialogObserver(nullptr);
        if (c.dynamicOn) {
            EXPECT_EQ(analysisSettings.dynamic, 1);
            EXPECT_EQ(solverOptionsSeen.otherDialogs, 1) << "the dynamic options are asked, not 7037";
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), notice) == shown.end());
            // The gust unchecked again brings the refusal back.
            sheetAnswer = SettingSheetAnswer{{suddenGustItem}, 0, itemOk};
            setModalDialogObserver(answerSettingSheet);
            EXPECT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
            for (int turn = 0; turn < 40 && generalSettingSheet.open; ++turn) pumpFor(20);
            setModalDialogObserver(nullptr);
            EXPECT_EQ(sheetSeen.opened, 2);
            EXPECT_TRUE(sheetSeen.gustTimesOpenBefore);
            EXPECT_EQ(windGustDynamicOn, 0);
            greenhouseKoreanTexts = 0;
            shown.clear();
            {
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "동적 해석"));
                pumpFor(100);
                for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
            }
            EXPECT_EQ(shown, std::vector<std::string>{notice});
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{notice});
            EXPECT_EQ(analysisSettings.dynamic, dynamicBefore);
            EXPECT_EQ(solverOptionsSeen.otherDialogs, 0);
        }
        greenhouseKoreanTexts = 0;
        modelFileState.modelModifiedFlag = 0;
        shutDownProgram();
    }
}

namespace {

const char* typedTrialModes = "2";
int bucklingOptionsOpened = 0;

void answerBucklingOptions(WindowRef dialog, uint16_t number) {
    if (number != bucklingPanelOptions) {
        ADD_FAILURE() << "dialog " << number;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++bucklingOptionsOpened;
    EXPECT_TRUE(typeIntoDialogItem(dialog, bucklingTrialModesItem, typedTrialModes));
    EXPECT_TRUE(pressDialogItem(dialog, itemOk));
}

}  // namespace

// "Stability(Buckling) Analysis" asks the buckling options and runs the linearised
// buckling of the frame: a column of length L fixed at its foot and free at its head
// (eight members) under a reference load P down at the head buckles at the Euler load
// pi^2 EI / (4 L^2); trial modes above the free DOFs (8 nodes x 3) or not above 0 are
// refused with the count; afterwards "Allowable Stress Analysis" runs plain again.
TEST_F(SolvedProjectAtLaunch, BucklingAnalysisFindsTheEulerLoadOfAFixedFreeColumn) {
    REQUIRE_WINDOW_SYSTEM();
    const double E = 2.0e8, A = 0.01, I = 1.0e-4, L = 5.0, P = 10.0;
    std::vector<Node*> column;
    for (int k = 0; k <= 8; ++k) column.push_back(node(0, L * k / 8));
    members(column, section(E, A, I));
    column.front()->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {column.back()});
    saveModel();
    const std::string file = path();
    const double eulerFactor = M_PI * M_PI * E * I / (4 * L * L) / P;

    const struct {
        const char* modes;
        const char* notice;   // null: the run goes through
    } cases[] = {
        {"2", nullptr},
        {"25", "The number of trial modes should be less than or equal to 24."},
        {"0", "The number of trial modes should be greater than 0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modes);
        openInGreenhouseFromNewProject(file);
        typedTrialModes = c.modes;
        bucklingOptionsOpened = 0;
        bucklingLoadFactor = 0;
        setModalDialogObserver(answerBucklingOptions);
        std::vector<std::string> shown;
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "안정성(좌굴) 해석"));
            for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
            pumpFor(50);
            for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(bucklingOptionsOpened, 1);
        EXPECT_EQ(bucklingAnalysisActive, 0);
        if (c.notice) {
            EXPECT_EQ(shown, std::vector<std::string>{c.notice});
            EXPECT_NE(analysisSetup.solutionState, statusSolved);
        } else {
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            EXPECT_NEAR(bucklingLoadFactor, eulerFactor, 1e-4 * eulerFactor);
            saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-buckling-run.png").c_str());
            // The next plain run solves the column under P: R = P at the foot.
            solverOptionsSeen = SolverOptionsSeen{};
            solverOptionsAnswer = itemOk;
            setModalDialogObserver(answerSolverOptions);
            {
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
                for (int turn = 0; turn < 40 && solverOptionsSeen.opened == 0; ++turn) pumpOneMessage();
                pumpFor(50);
            }
            setModalDialogObserver(nullptr);
            EXPECT_EQ(solverOptionsSeen.headline, "허용응력 해석");
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            const Node* foot = nullptr;
            for (int32_t k = 0; k < lineElementCount; ++k)
                for (int16_t j = 0; j < 2; ++j)
                    if (numberedLineElements[k]->nodes[j]->coordinates[1] == 0) foot = numberedLineElements[k]->nodes[j];
            ASSERT_NE(foot, nullptr);
            EXPECT_NEAR(reaction(foot)[1], P, 1e-9 * P);
        }
        modelFileState.modelModifiedFlag = 0;
        shutDownProgram();
    }
}

namespace {

// Marks and greying of a menu's entries at 1-based positions.
bool entryChecked(MenuRef menu, int16_t position) { return getMenuEntryState(menu, position - 1) & menuEntryChecked; }
bool entryGreyed(MenuRef menu, int16_t position) { return getMenuEntryState(menu, position - 1) & menuEntryGrayed; }
std::vector<bool> groundModelMarks() {
    MenuRef menu = getMenuById(menuGreenhouseGroundModel);
    return {entryChecked(menu, 1), entryChecked(menu, 2), entryChecked(menu, 3)};
}
bool resultMenuOpen() {
    MenuRef data = getMenuById(menuGreenhouse3dData);
    for (int32_t i = 0; i < getMenuEntryCount(data); ++i)
        if (getMenuEntryState(data, i) & menuEntryGrayed) return false;
    return getMenuEntryCount(data) > 0;
}

// Basic Setting answered: the ground page's radio chosen, then the button.
void answerGroundSupport(int16_t radio, int16_t button) {
    sheetAnswer = SettingSheetAnswer{{}, radio, button};
    sheetSeen = SettingSheetSeen{};
    setModalDialogObserver(answerSettingSheet);
    EXPECT_TRUE(pressDialogItem(definitionBar, basicSettingItem));
    for (int turn = 0; turn < 40 && generalSettingSheet.open; ++turn) pumpFor(20);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(sheetSeen.opened, 1);
}

}  // namespace

// Graphic > "Solid Ground Model" (그래픽 > 입체 지반 모델) is open only while Basic
// Setting stands the frames in the 3-D solid ground: choosing it there checks "Display
// Simple Ground Model"; Cancel, or another support, greys it again with the ground hidden.
// Its entries check alone, the mesh also drawing in hidden lines with "Wireframe" checked
// alone. A run in the solid ground opens the "3D Data" menu of its results; the run is
// the cantilever's, R_A = P and M_A = PL.
TEST_F(SolvedProjectAtLaunch, TheSolidGroundSupportOpensItsGroundModelAndResultMenus) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path());
    ASSERT_NE(definitionBar, nullptr);
    MenuRef graphic = getMenuById(menuGreenhouseGraphic);
    constexpr int16_t solidGroundItem = 10;
    EXPECT_TRUE(entryGreyed(graphic, solidGroundItem));
    EXPECT_EQ(groundModelMarks(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(resultMenuOpen());

    const struct {
        const char* name;
        int16_t radio, button;
        int16_t support, display;
        bool open;
    } settings[] = {
        {"solid ground, Cancel", groundSolidItem, itemCancel, groundFixed, groundModelHidden, false},
        {"solid ground, O.K.", groundSolidItem, itemOk, groundSolidModel, groundModelSimple, true},
        {"hinged, O.K.", groundHingedItem, itemOk, groundHinged, groundModelHidden, false},
        {"solid ground again", groundSolidItem, itemOk, groundSolidModel, groundModelSimple, true},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.name);
        answerGroundSupport(s.radio, s.button);
        EXPECT_EQ(groundSupportKind, s.support);
        EXPECT_EQ(greenhouseDefinition.groundModelDisplay, s.display);
        EXPECT_EQ(entryGreyed(graphic, solidGroundItem), !s.open);
        EXPECT_EQ(groundModelMarks(), (std::vector<bool>{!s.open, s.open, false}));
    }
    ASSERT_EQ(groundSupportKind, groundSolidModel);

    MenuRef ground = getMenuById(menuGreenhouseGroundModel);
    const struct {
        const char* entry;
        int16_t display;
        std::vector<bool> marks;
        bool hiddenLines;
    } entries[] = {
        {"지반 모델을 메시로 표시", groundModelMesh, {false, false, true}, true},
        {"지반 모델 숨기기", groundModelHidden, {true, false, false}, false},
        {"단순 지반 모델 표시", groundModelSimple, {false, true, false}, false},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        // As the greenhouse starts: "Hidden Removed(Translucent)".
        DisplayMode = displayTranslucent;
        for (int16_t p = 1; p <= 5; ++p) checkMenuItemAt(graphic, p, p == 3);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "그래픽", "입체 지반 모델", ground, e.entry));
        for (int turn = 0; turn < 40 && greenhouseDefinition.groundModelDisplay != e.display; ++turn) pumpFor(20);
        EXPECT_EQ(greenhouseDefinition.groundModelDisplay, e.display);
        EXPECT_EQ(groundModelMarks(), e.marks);
        EXPECT_EQ(DisplayMode == displayHiddenLines, e.hiddenLines) << DisplayMode;
        EXPECT_EQ(entryChecked(graphic, 1), e.hiddenLines);
        EXPECT_EQ(entryChecked(graphic, 3), !e.hiddenLines) << "the other renderings are cleared only for the mesh";
        for (int16_t p : {2, 4, 5}) EXPECT_FALSE(entryChecked(graphic, p)) << p;
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-solid-ground-model.png").c_str());

    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTipLoadedCantileverReactions(L, P);
    EXPECT_TRUE(resultMenuOpen()) << "the solid ground's results open 3D Data";
    modelFileState.modelModifiedFlag = 0;
}

// A run with the frames fixed leaves "3D Data" grey: its results are the solid ground's.
TEST_F(SolvedProjectAtLaunch, ARunWithoutTheSolidGroundLeavesThe3dDataMenuGrey) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    Node *a = node(0, 0), *b = node(L, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {b});
    saveModel();
    openInGreenhouseFromNewProject(path());
    ASSERT_EQ(groundSupportKind, groundFixed);
    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_FALSE(resultMenuOpen());
    EXPECT_TRUE(entryGreyed(getMenuById(menuGreenhouseGraphic), 10));
    modelFileState.modelModifiedFlag = 0;
}

// Each start builds the greenhouse bar afresh: the run of an earlier start in the same
// process leaves nothing behind, so "3D Data" is grey at the next start (New Project
// closed, no project open) though the earlier start had solved its cantilever (R_A = P,
// M_A = PL).
TEST_F(SolvedProjectAtLaunch, ANewStartBuildsTheBarWithoutTheEarlierStartsRun) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path(), [] {
        groundSupportKind = groundSolidModel;
        greenhouseDefinition.groundModelDisplay = groundModelSimple;
    });
    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(expectTipLoadedCantileverReactions(L, P));
    ASSERT_TRUE(resultMenuOpen()) << "the solid ground's run opens 3D Data";
    modelFileState.modelModifiedFlag = 0;
    shutDownProgram();

    resetGreenhouseHouseSetup();
    resetGreenhouseDefinition();
    answerNewProject = [](WindowRef d) { sendMessage(d, msgClose, 0, 0); };
    setModalDialogObserver(answerNewProjectDialog);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    }
    setModalDialogObserver(nullptr);
    answerNewProject = nullptr;
    EXPECT_EQ(greenhouseRunKind, 0);
    EXPECT_FALSE(resultMenuOpen()) << "no run of this start, no results to open";
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-second-start.png").c_str());
}

namespace {

// The greenhouse Solve menu as its popup shows it, opened by a click on its title.
int32_t shownSolveItemState(const char* item) {
    MenuRef solve = openMenuByClick(mainFrameWindow, "해석");
    EXPECT_NE(solve, nullptr);
    const int32_t state = menuItemState(mainFrameWindow, "해석", item);
    closeMenusWithEscape();
    return state;
}

std::vector<bool> frameModelDisplayMarks() {
    std::vector<bool> marks;
    for (int16_t p = 1; p <= 4; ++p) marks.push_back(entryChecked(menuHandles.frameModel, p));
    return marks;
}

}  // namespace

// Dialog 7036 as the user answers it: the rafter counts cut to 3, the purlins shown, a
// purlin size typed as it stands and then another, "Constant", and the button.
struct DesignVariablesAnswer {
    static inline int16_t press = itemCancel;
    static inline bool on = false;
    static inline std::vector<std::string> faults;
    static inline std::vector<std::string> names;
    static inline int16_t rowsAfterCount = -1, modeAfterSame = -1, modeAfterOther = -1, constantRows = -1;
    static inline bool countHiddenForPurlins = false, ratioGreyedWhenVariable = false;
    static int16_t shownRows(WindowRef d) {
        int16_t n = 0;
        for (int16_t i = 0; i < 20; ++i) n += isWindowVisible(getDialogItem(d, itemsFirstValueEdit + i)) ? 1 : 0;
        return n;
    }
    static void answer(WindowRef d, uint16_t number) {
        if (number != designVariableTemplate) return;
        on = true;
        pumpFor(50);
        WindowRef list = getDialogItem(d, itemsChoiceList);
        names.clear();
        char text[64];
        for (int32_t k = 0; k < getControlStringCount(list); ++k) {
            getControlString(list, k, text, sizeof text);
            names.push_back(text);
        }
        typeIntoDialogItem(d, itemsCountEdit, "3");
        pumpFor(50);
        rowsAfterCount = shownRows(d);
        chooseComboEntryByKeys(d, itemsChoiceList, "도리 단면");
        pumpFor(50);
        countHiddenForPurlins = !isWindowVisible(getDialogItem(d, itemsCountEdit)) &&
                                isWindowVisible(getDialogItem(d, purlinVariationGroup)) && isCheckBoxChecked(d, purlinRatioRadio);
        getDialogItemText(d, itemsFirstValueEdit, text);
        typeIntoDialogItem(d, itemsFirstValueEdit, text);
        pumpFor(50);
        modeAfterSame = performanceCurveTable().purlinVariationMode;
        typeIntoDialogItem(d, itemsFirstValueEdit, "60");
        pumpFor(50);
        modeAfterOther = performanceCurveTable().purlinVariationMode;
        ratioGreyedWhenVariable = isCheckBoxChecked(d, purlinVariableRadio) && !isWindowEnabled(getDialogItem(d, purlinRatioEdit));
        clickDialogItem(d, purlinConstantRadio);
        pumpFor(50);
        constantRows = shownRows(d);
        saveScreenshot(d, "greenhouse-design-variables");
        pressDialogItem(d, press);
    }
};

// Dialog 7050 as the user answers it: its texts and checks read, "Limit state design"
// ticked when asked, each method's "Solver Option" opened (the options dialog it shows
// answered Cancel), "Combination of Variables" opened and answered by variables, then
// the button.
struct PerformanceOptionsAnswer {
    static inline WindowRef dialog = nullptr;
    static inline int16_t press = itemOk;
    static inline bool tickLimitState = false, withSolverOptions = false;
    static inline void (*variables)(WindowRef, uint16_t) = nullptr;
    static inline std::vector<std::string> texts;
    static inline bool allowableChecked = false, limitStateChecked = false;
    static inline std::vector<uint16_t> optionDialogs;
    static inline std::vector<int16_t> nonlinearInOptions;
    static inline int step = 0;
    static void reset() {
        dialog = nullptr, step = 0;
        texts.clear(), optionDialogs.clear(), nonlinearInOptions.clear();
    }
    // The next button of the dialog once the one before it has closed its own.
    static void next(void*) {
        if (!dialog || !isWindowVisible(dialog)) return;
        const int16_t buttons[] = {performanceAllowableOptions, performanceLimitStateOptions, performanceCombination};
        const int first = withSolverOptions ? 0 : 2;
        const int at = first + step++;
        EXPECT_TRUE(pressDialogItem(dialog, at < 3 ? buttons[at] : press));
    }
    static void answer(WindowRef d, uint16_t number) {
        if (number == performanceOptionsTemplate) {
            dialog = d;
            for (int16_t item : {(int16_t)itemHeadline, (int16_t)performanceCriteriaGroup, (int16_t)performanceAllowableCheck,
                                 (int16_t)performanceLimitStateCheck, (int16_t)performanceCombination,
                                 (int16_t)performanceAllowableOptions, (int16_t)itemOk, (int16_t)itemCancel})
                texts.push_back(itemText(d, item));
            allowableChecked = isCheckBoxChecked(d, performanceAllowableCheck);
            limitStateChecked = isCheckBoxChecked(d, performanceLimitStateCheck);
            if (tickLimitState) EXPECT_TRUE(clickDialogItem(d, performanceLimitStateCheck));
            pumpFor(50);
            saveScreenshot(d, "greenhouse-performance-options");
            next(nullptr);
            return;
        }
        if (number >= seepageStressOptions && number <= fluidOptions) {
            optionDialogs.push_back(number);
            nonlinearInOptions.push_back(analysisSettings.materialNonlinear);
            EXPECT_TRUE(pressDialogItem(d, itemCancel));
        } else if (number == designVariableTemplate && variables) {
            variables(d, number);
        } else {
            return;
        }
        scheduleSimulatedInput(200, next, nullptr);
    }
};

// Solve > "성능 해석" opens its options (dialog 7050) in Korean, the allowable stress
// design ticked alone; each method's "해석 옵션" shows the analysis options of its run,
// the elastic one (820) and the elasto-plastic one (821), the switch put back after
// them; Cancel there puts the ticked limit state back off and sweeps nothing.
// "변수 조합" opens the design variables of the sweep (dialog 7036) on a table started
// from the menu-item lists: the rafter counts cut to 3 show three rows; the
// purlin sections replace the count by their variation group, "Ratio to rafter section"
// on; typing a purlin size as it stands keeps the ratio, another size makes the purlins
// "Variable sections" with the ratio greyed; "Constant" shows row 1 alone with every
// purlin section equal to it. Cancel puts every axis, the mode and the ratio back and
// runs nothing; O.K. keeps the edits, sorted.
TEST_F(SolvedProjectAtLaunch, PerformanceAnalysisEditsItsDesignVariablesAndCancelPutsThemBack) {
    REQUIRE_WINDOW_SYSTEM();
    tipLoadedCantilever(4.0, 7.0);
    openInGreenhouseFromNewProject(path());
    ASSERT_NE(currentViewWindow, nullptr);
    startPerformanceCurveTable();
    const PerformanceCurveTable before = performanceCurveTable();
    ASSERT_GT(before.rafterCountAxisLength, 3);
    ASSERT_GT(before.sectionAxisLength, 1);
    ASSERT_EQ(before.purlinVariationMode, 1);
    for (int16_t press : {itemCancel, itemOk}) {
        SCOPED_TRACE(press == itemOk ? "O.K." : "Cancel");
        DesignVariablesAnswer::press = press, DesignVariablesAnswer::on = false;
        using P = PerformanceOptionsAnswer;
        P::reset();
        P::press = itemCancel, P::tickLimitState = true, P::withSolverOptions = press == itemCancel;
        P::variables = DesignVariablesAnswer::answer;
        setModalDialogObserver(P::answer);
        std::vector<std::string> notices;
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "성능 해석"));
            ASSERT_TRUE(pumpUntil([] { return DesignVariablesAnswer::on; }, 5000));
            ASSERT_TRUE(pumpUntil([] { return P::dialog && !isWindowVisible(P::dialog); }, 5000));
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(P::texts, (std::vector<std::string>{"성능 해석", "평가 기준", "허용응력 설계", "한계상태 설계", "변수 조합",
                                                      "해석 옵션", "확인", "취소"}));
        EXPECT_TRUE(P::allowableChecked);
        EXPECT_FALSE(P::limitStateChecked);
        if (P::withSolverOptions) {
            EXPECT_EQ(P::optionDialogs, (std::vector<uint16_t>{staticOptions, elastoPlasticOptions}));
            EXPECT_EQ(P::nonlinearInOptions, (std::vector<int16_t>{0, 1}));
        }
        EXPECT_EQ(analysisSettings.materialNonlinear, 0);
        EXPECT_EQ(performanceMethodSwitches()[ultimateStrengthMethod], 0) << "Cancel puts the methods back";
        EXPECT_EQ(performanceMethodSwitches()[allowableStressMethod], 1);
        using A = DesignVariablesAnswer;
        EXPECT_EQ(A::names, (std::vector<std::string>{"서까래 개수", "서까래 단면", "도리 단면"}));
        EXPECT_EQ(A::rowsAfterCount, 3);
        EXPECT_TRUE(A::countHiddenForPurlins);
        EXPECT_EQ(A::modeAfterSame, 1) << "a size typed as it stands";
        EXPECT_EQ(A::modeAfterOther, 2);
        EXPECT_TRUE(A::ratioGreyedWhenVariable);
        EXPECT_EQ(A::constantRows, 1);
        const PerformanceCurveTable& t = performanceCurveTable();
        if (press == itemCancel) {
            EXPECT_TRUE(notices.empty());
            EXPECT_EQ(t.rafterCountAxisLength, before.rafterCountAxisLength);
            EXPECT_EQ(t.purlinVariationMode, 1);
            EXPECT_EQ(t.purlinSectionRatio, before.purlinSectionRatio);
            for (int16_t i = 0; i < before.sectionAxisLength && i < designVariableRows; ++i) {
                EXPECT_EQ(t.purlinSectionSizes[i], before.purlinSectionSizes[i]) << i;
                EXPECT_EQ(t.purlinSectionWalls[i], before.purlinSectionWalls[i]) << i;
            }
        } else {
            EXPECT_TRUE(notices.empty()) << notices.front();
            EXPECT_EQ(t.rafterCountAxisLength, 3);
            EXPECT_EQ(t.purlinVariationMode, 3);
            for (int16_t i = 1; i < t.sectionAxisLength; ++i) {
                EXPECT_EQ(t.purlinSectionSizes[i], t.purlinSectionSizes[0]) << i;
                EXPECT_EQ(t.purlinSectionWalls[i], t.purlinSectionWalls[0]) << i;
            }
            EXPECT_TRUE(std::is_sorted(t.rafterCountAxis, t.rafterCountAxis + 3));
        }
    }
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    modelFileState.modelModifiedFlag = 0;
}

namespace {

// Black pixels of the curve window's graph image below its plot frame's top.
int32_t blackGraphPixels() {
    const PerformanceCurveState& s = performanceCurveState();
    int32_t n = 0;
    for (int32_t y = 12; y < s.content.bottom - s.content.top - 62; ++y)
        for (int32_t x = 52; x < s.content.right - s.content.left - 12; ++x)
            n += getPixelColor(s.image.dc, x, y) == rgbColor(0, 0, 0) ? 1 : 0;
    return n;
}

}  // namespace

// Solve > "성능 해석", "한계상태 설계" ticked and answered O.K., sweeps the house by both
// methods: three rafter counts by one section, each point's index finite or a gap, each
// limit state index at least 295/215 times its allowable stress one (first yield of the
// elastic solution, the lower bound of collapse), the house's own rafter count and sections
// back in it and its rafter set. "성능 해석 결과" is then open and shows the curves in the
// "Performance Curve" window, whose abscissa "Rafter section area" turns the curves to one
// per rafter count; its close button ends it.
TEST_F(SolvedProjectAtLaunch, PerformanceAnalysisSweepsTheHouseAndItsCurvesOpenFromTheirItem) {
    REQUIRE_WINDOW_SYSTEM();
    tipLoadedCantilever(4.0, 7.0);
    openInGreenhouseFromNewProject(path());
    ASSERT_NE(currentViewWindow, nullptr);
    // The house under its snow.
    snowLoadOn = 1, snowDepth = 20;
    startPerformanceCurveTable();
    const int16_t rafters = greenhouseDefinition.rafterCount;
    const double size = greenhouseDefinition.rafterSection.dimensions[0], wall = greenhouseDefinition.rafterSection.dimensions[2];
    // The limit state points run the elasto-plastic solve: the sweep is kept to three
    // rafter counts by one section.
    static const auto answer = [](WindowRef d, uint16_t) {
        typeIntoDialogItem(d, itemsCountEdit, "3");
        pumpFor(50);
        chooseComboEntryByKeys(d, itemsChoiceList, "서까래 단면");
        pumpFor(50);
        typeIntoDialogItem(d, itemsCountEdit, "1");
        pumpFor(50);
        pressDialogItem(d, itemOk);
    };
    using P = PerformanceOptionsAnswer;
    P::reset();
    P::press = itemOk, P::tickLimitState = true, P::withSolverOptions = false, P::variables = answer;
    setModalDialogObserver(P::answer);
    // The status window's lines as the sweep writes them, the window seen on screen.
    static std::vector<std::string> statusLines;
    static std::string title;
    statusLines.clear(), title.clear();
    const int16_t keptMessages = solverPreferences.progressMessages;
    solverPreferences.progressMessages = 1;
    statusLineListener = [](WindowRef window, const char* line) {
        statusLines.push_back(line);
        if (statusLines.size() != 2) return;
        char text[64] = "";
        getWindowTitle(window, text, sizeof text);
        title = text;
        pumpFor(30);
        saveScreenshot(window, "greenhouse-performance-status");
    };
    // The sweep's solves show their status whatever the quiet switch; it comes back as it was.
    const uint8_t keptSilent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 1;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "성능 해석"));
        ASSERT_TRUE(pumpUntil([] { return performanceResultsPresent != 0; }, 120000));
        pumpFor(100);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    statusLineListener = nullptr;
    solverPreferences.progressMessages = keptMessages;
    setModalDialogObserver(nullptr);
    // Each point in "Solution Status", the limit state design's 200-step runs writing
    // nothing of their own there; the window gone after the sweep.
    std::vector<std::string> expected{"허용응력 해석"};
    for (const std::string label : {"허용응력 설계 성능 해석: ", "극한강도 설계 성능 해석: "}) {
        if (label.compare(0, 6, "극한") == 0) expected.push_back(label + " 진행 중");
        for (int j = 1; j <= 3; ++j) expected.push_back(label + " M=" + std::to_string(j) + ", N=1");
    }
    EXPECT_EQ(statusLines, expected);
    EXPECT_EQ(title, "Solution Status");
    EXPECT_EQ(progressPanel.window, nullptr);
    EXPECT_EQ(findTopWindowByTitle("Solution Status", (long)getpid()).id, 0u) << describeTopWindows();
    const PerformanceCurveTable& t = performanceCurveTable();
    const std::vector<std::vector<double>> swept = t.methodValues[allowableStressMethod];
    ASSERT_EQ(swept.size(), 3u);
    int32_t finite = 0;
    for (const auto& row : swept) {
        ASSERT_EQ(row.size(), (size_t)t.sectionAxisLength);
        for (double v : row) finite += std::isfinite(v) && v > 0 ? 1 : 0;
    }
    EXPECT_GT(finite, 0);
    const std::vector<std::vector<double>> collapse = t.methodValues[ultimateStrengthMethod];
    ASSERT_EQ(collapse.size(), 3u) << "the limit state design's table too";
    for (size_t j = 0; j < 3; ++j)
        for (size_t k = 0; k < swept[j].size(); ++k)
            if (std::isfinite(swept[j][k])) {
                EXPECT_TRUE(std::isfinite(collapse[j][k])) << j << " " << k;
                EXPECT_GE(collapse[j][k], 295.0 / 215.0 * swept[j][k] * (1 - 1e-3)) << j << " " << k;
            }
    EXPECT_EQ(solveState.silentSolveFlag, 1);
    solveState.silentSolveFlag = keptSilent;
    EXPECT_EQ(greenhouseRunKind, greenhouseRunDone);
    EXPECT_EQ(greenhouseDefinition.rafterCount, rafters);
    EXPECT_EQ(greenhouseDefinition.rafterSection.dimensions[0], size);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->sectionValues[0], size);
    EXPECT_EQ(memberKindSets[rafterSetEntry]->sectionValues[2], wall);
    EXPECT_FALSE(shownSolveItemState("성능 해석 결과") & menuEntryGrayed);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "성능 해석 결과"));
    ASSERT_TRUE(pumpUntil([] { return performanceCurveState().window != nullptr; }, 5000));
    pumpFor(100);
    WindowRef w = performanceCurveState().window;
    WindowRef combo = getDialogItem(w, curveMethodCombo);
    ASSERT_EQ(getControlStringCount(combo), 2) << "both methods were swept";
    char text[64];
    getControlString(combo, 1, text, sizeof text);
    EXPECT_STREQ(text, "극한강도 설계");
    getControlString(combo, 0, text, sizeof text);
    EXPECT_STREQ(text, "허용응력 설계");
    EXPECT_EQ(getControlSelection(combo), 0) << "the shown method's line chosen";
    EXPECT_EQ(performanceCurveState().curveVariable, 2);
    saveScreenshot(w, "greenhouse-performance-curve");
    EXPECT_GT(blackGraphPixels(), 100) << "the curves inside the plot frame";
    // A point without a value is a gap: the curve over the rafter counts stops before it and
    // starts again after it, nothing drawn across.
    {
        std::vector<std::vector<double>>& rows = performanceCurveTable().methodValues[allowableStressMethod];
        ASSERT_EQ(rows.size(), 3u);
        ASSERT_TRUE(std::isfinite(rows[0][0]) && std::isfinite(rows[2][0])) << "the outer points carry";
        const double kept = rows[1][0];
        rows[1][0] = std::nan("");
        redrawPerformanceCurve();
        const PerformanceCurveState& g = performanceCurveState();
        EXPECT_LT(g.screenPoints[1][0].x, 0);
        const PixelPoint from = g.screenPoints[0][0], to = g.screenPoints[2][0];
        ASSERT_GE(from.x, 0);
        ASSERT_GE(to.x, 0);
        int32_t across = 0;
        for (int32_t i = 4; i <= 16; ++i) {
            const int32_t x = (int32_t)std::lround(from.x + (to.x - from.x) * i / 20.0);
            const int32_t y = (int32_t)std::lround(from.y + (to.y - from.y) * i / 20.0);
            bool inked = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    inked = inked || getPixelColor(g.image.dc, x + dx, y + dy) != rgbColor(255, 255, 255);
            across += inked ? 1 : 0;
        }
        EXPECT_LE(across, 3) << "of 13 places along the line the gap would draw";
        saveScreenshot(w, "greenhouse-performance-curve-gap");
        rows[1][0] = kept;
        redrawPerformanceCurve();
    }
    // The pointer on a drawn point shows its tip; away from the points, none.
    const PerformanceCurveState& cs = performanceCurveState();
    int32_t row = -1, column = -1;
    for (size_t j = 0; j < cs.screenPoints.size() && row < 0; ++j)
        for (size_t k = 0; k < cs.screenPoints[j].size() && row < 0; ++k)
            if (cs.screenPoints[j][k].x >= 0) row = (int32_t)j, column = (int32_t)k;
    ASSERT_GE(row, 0);
    const PixelPoint p = cs.screenPoints[(size_t)row][(size_t)column];
    sendMessage(w, msgMouseMove, 0, packPoint(cs.content.left + p.x + 1, cs.content.top + p.y));
    pumpFor(50);
    EXPECT_GT(cs.tip.left, -900) << "a tip at the point";
    char lines[3][48];
    formatPerformanceTip(row, column, lines);
    EXPECT_EQ(std::string(lines[0]), "N=" + std::to_string(t.rafterCountAxis[row]));
    saveScreenshot(w, "greenhouse-performance-curve-tip");
    sendMessage(w, msgMouseMove, 0, packPoint(cs.content.left + 2, cs.content.bottom - 2));
    pumpFor(50);
    EXPECT_LT(cs.tip.left, -900) << "no point near the corner";
    // A notification while the pointer works in the main view is not the user's choice.
    PixelRect view;
    getClientRect(currentViewWindow, &view);
    ASSERT_TRUE(simulateMouseMove(currentViewWindow, view.right / 3, view.bottom / 2));
    ASSERT_TRUE(pumpUntil([] { return getQueuePointer(nullptr) == currentViewWindow; }, 3000));
    sendMessage(w, msgCommand, curveBySectionAreaRadio, 0);
    pumpFor(50);
    EXPECT_EQ(performanceCurveState().abscissa, 1) << "the pointer is over the main view";
    clickDialogItem(w, curveBySectionAreaRadio);
    pumpFor(100);
    EXPECT_EQ(performanceCurveState().abscissa, 2);
    EXPECT_EQ(performanceCurveState().curveVariable, 1) << "a curve per rafter count";
    saveScreenshot(w, "greenhouse-performance-curve-by-section");
    sendMessage(w, msgClose, 0, 0);
    pumpFor(50);
    EXPECT_EQ(performanceCurveState().window, nullptr);
    modelFileState.modelModifiedFlag = 0;
}

// Solve > "성능 해석 결과" stays grey until a performance sweep is stored with the model
// (set here, as a project file holding one would), then says that there are no results;
// a new run writes the model afresh and greys it again. The run is the cantilever's:
// R_A = P and M_A = PL.
TEST_F(SolvedProjectAtLaunch, ThePerformanceResultsItemWaitsForAStoredSweep) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path());
    ASSERT_EQ(performanceResultsPresent, 0);
    EXPECT_TRUE(shownSolveItemState("성능 해석 결과") & menuEntryGrayed);

    auto chosenItemNotices = [](const char* item) {
        std::vector<std::string> shown;
        solverOptionsSeen = SolverOptionsSeen{};
        setModalDialogObserver(answerSolverOptions);
        {
            AnsweredMessageBoxes boxes(answerOk);
            EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", item));
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(solverOptionsSeen.opened + solverOptionsSeen.otherDialogs, 0);
        return shown;
    };
    performanceResultsPresent = 1;
    EXPECT_FALSE(shownSolveItemState("성능 해석 결과") & menuEntryGrayed);
    EXPECT_EQ(chosenItemNotices("성능 해석 결과"), std::vector<std::string>{"성능 해석 결과가 없습니다."})
        << "no table stored";

    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(expectTipLoadedCantileverReactions(L, P));
    EXPECT_TRUE(shownSolveItemState("성능 해석 결과") & menuEntryGrayed);
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-solve-menu-after-run.png").c_str());
    modelFileState.modelModifiedFlag = 0;
}

// A solved project opened from "New Project" takes the menus its house rules (the
// ground support and its display set here, as the house file would bring them): in the
// solid ground "3D Data" opens and the ground entry of the display is checked; on
// springs "3D Data" stays grey. Either way "Frame Model Display" follows the wire-frame
// rendering the project opens in. The stored results are the cantilever's, R_A = P and
// M_A = PL.
TEST_F(SolvedProjectAtLaunch, AnOpenedSolvedProjectSetsTheGroundAndResultMenusOfItsHouse) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const std::string file = path();
    const struct {
        const char* name;
        void (*definition)();
        std::vector<bool> groundMarks;
        bool resultsOpen;
    } houses[] = {
        {"solid ground shown as mesh",
         [] {
             groundSupportKind = groundSolidModel;
             greenhouseDefinition.groundModelDisplay = groundModelMesh;
         },
         {false, false, true}, true},
        {"springs", [] { groundSupportKind = groundSprings; }, {true, false, false}, false},
    };
    for (const auto& h : houses) {
        SCOPED_TRACE(h.name);
        openInGreenhouseFromNewProject(file, h.definition);
        ASSERT_TRUE(isSolutionAvailable());
        ASSERT_NO_FATAL_FAILURE(expectTipLoadedCantileverReactions(L, P));
        EXPECT_EQ(groundModelMarks(), h.groundMarks);
        EXPECT_EQ(entryGreyed(getMenuById(menuGreenhouseGraphic), 10), !h.resultsOpen) << "Solid Ground Model";
        EXPECT_EQ(resultMenuOpen(), h.resultsOpen);
        EXPECT_EQ(frameModelDisplayMarks(), (std::vector<bool>{true, false, false, false}));
        if (h.resultsOpen) saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-opened-solid-ground.png").c_str());
        shutDownProgram();
    }
}

namespace {

// The contour dialog answered: the chosen item's name noted, then O.K. or Cancel; any
// other dialog is counted.
struct GreenhouseContourAnswer {
    int16_t button = itemOk;
    std::string item;
    int opened = 0, others = 0;
} contourAnswer;
void answerGreenhouseContourDialog(WindowRef dialog, uint16_t number) {
    if (number != 650) {
        ++contourAnswer.others;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++contourAnswer.opened;
    WindowRef items = getDialogItem(dialog, 4);
    char text[128] = "";
    getControlString(items, getControlSelection(items), text, sizeof text);
    contourAnswer.item = text;
    clickDialogButton(getDialogItem(dialog, contourAnswer.button));
}

}  // namespace

// The solid ground's "3D Data" items reach their commands by clicks after a run in the
// solid ground (the cantilever's, R_A = P, M_A = PL). Each contour item opens the contour
// dialog with its scope (all, soil ground, pedestal); cancelled, the surface rendering is
// "Contour" all the same and "Light Source Direction" and "Light Source" stay grey under
// the wire frames. "Vector..." opens the vector dialog; "Mohr Circle" and "Yield Surface" refuse a frame with those windows'
// notice; "Clipping Plane Display" puts the contours on the plane and back on all objects.
TEST_F(SolvedProjectAtLaunch, TheSolidGroundsDataMenuRunsItsCommands) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path());
    answerGroundSupport(groundSolidItem, itemOk);
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_NO_FATAL_FAILURE(expectTipLoadedCantileverReactions(L, P));
    ASSERT_TRUE(resultMenuOpen());
    const bool korean = greenhouseKoreanTexts != 0;
    const char* data = korean ? "3D 데이터" : "3D Data";
    MenuRef graphic = getMenuById(korean ? menuGreenhouseGraphicKorean : menuGreenhouseGraphic);
    constexpr int16_t lightDirectionItem = greenhouseLightDirectionItem, lightSourceItem = greenhouseLightSourceItem;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, korean ? "그래픽" : "Graphic", korean ? "와이어프레임(W)" : "Wireframe"));
    pumpFor(50);
    ASSERT_TRUE(entryGreyed(graphic, lightDirectionItem)) << "the wire frames grey the light items";
    ASSERT_TRUE(entryGreyed(graphic, lightSourceItem));
    auto choose = [&](const char* english, const char* koreanText, int16_t button) {
        contourAnswer = GreenhouseContourAnswer{};
        contourAnswer.button = button;
        setModalDialogObserver(answerGreenhouseContourDialog);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, data, korean ? koreanText : english)) << english;
        pumpFor(50);
        setModalDialogObserver(nullptr);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    };

    const struct {
        const char* english;
        const char* korean;
        int16_t domain;
    } contours[] = {{"Contour(Soil Ground)...", "등고선도(지반)...", greenhouseContourSoilGround},
                    {"Contour(Concrete Pedestal)...", "등고선도(콘크리트 기초)...", greenhouseContourPedestal},
                    {"Contour(All)...", "등고선도(전체)...", greenhouseContourAll}};
    for (const auto& c : contours) {
        SCOPED_TRACE(c.english);
        ContourSettings.boundaryRendering = 1;
        choose(c.english, c.korean, itemCancel);
        EXPECT_EQ(contourAnswer.opened, 1);
        EXPECT_EQ(contourAnswer.others, 0);
        EXPECT_EQ(ContourSettings.greenhouseContourDomain, c.domain);
        EXPECT_EQ(ContourSettings.boundaryRendering, 4) << "confirmed or not";
        EXPECT_NE(DisplayMode, displayContours);
        EXPECT_TRUE(entryGreyed(graphic, lightDirectionItem));
        EXPECT_TRUE(entryGreyed(graphic, lightSourceItem));
    }
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-3d-data-menu.png").c_str());
    choose("Vector...", "벡터...", itemCancel);
    EXPECT_EQ(contourAnswer.opened, 0);
    EXPECT_EQ(contourAnswer.others, 1) << "the vector dialog, cancelled";
    EXPECT_NE(DisplayMode, displayVectors);

    for (const char* item : {korean ? "모어 원" : "Mohr Circle", korean ? "항복면" : "Yield Surface"}) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, data, item));
        pumpFor(50);
        ASSERT_EQ(boxes.boxes().size(), 1u) << item;
        EXPECT_EQ(boxes.boxes()[0].text,
                  "This function is available for plane strain, plane stress, axisymmetric or 3-D solid case only.")
            << item;
    }

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, data, korean ? "절단면 표시" : "Clipping Plane Display"));
    ASSERT_TRUE(pumpUntil([] { return ContourSettings.contourObject == 2; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, data, korean ? "절단면 표시" : "Clipping Plane Display"));
    ASSERT_TRUE(pumpUntil([] { return ContourSettings.contourObject == 0; }, 3000));
    modelFileState.modelModifiedFlag = 0;
}

namespace {

struct BarEntry {
    std::string title;
    int16_t menuId;
    bool operator==(const BarEntry& o) const { return title == o.title && menuId == o.menuId; }
};
std::ostream& operator<<(std::ostream& out, const BarEntry& e) { return out << e.title << " " << e.menuId; }

std::vector<BarEntry> menuBarEntries() {
    std::vector<BarEntry> entries;
    MenuRef bar = getWindowMenu(mainFrameWindow);
    for (int32_t i = 0; i < getMenuEntryCount(bar); ++i) {
        char text[128] = "";
        getMenuEntryText(bar, i, text, sizeof text);
        entries.push_back({text, menuIdByHandle(getMenuEntrySubmenu(bar, i))});
    }
    return entries;
}
const std::vector<BarEntry> koreanGreenhouseBar = {{"파일", 916},      {"보기", 917},      {"그래픽", 930}, {"해석", 918},
                                                   {"다이아그램", 919}, {"3D 데이터", 621}, {"도움", 928}};
const std::vector<BarEntry> englishGreenhouseBar = {{"&File", 906}, {"&View", 907},    {"&Graphic", 929}, {"&Solve", 908},
                                                    {"Diagram", 909}, {"3D Data", 620}, {"Help", 927}};

std::string helpSwitchText() {
    char text[128] = "";
    getMenuEntryText(getMenuById(menuGreenhouseHelp), 0, text, sizeof text);
    return text;
}

// Help item 1 chosen by clicks under the bar's Help title of the language.
void switchLanguageByHelpMenu(const char* help, const char* item) {
    const uint8_t before = greenhouseKoreanTexts;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, help, item));
    for (int turn = 0; turn < 40 && greenhouseKoreanTexts == before; ++turn) pumpFor(20);
    ASSERT_NE(greenhouseKoreanTexts, before);
    pumpFor(50);
}

}  // namespace

// Help > "영문 표시 전환" turns the greenhouse edition to English and Help > "Switch to
// Korean" back: the bar takes the seven menus of the language in the same order, the
// definition bar comes again with its button in the language, the General Setting sheet
// and the Solver Options follow, and the menus keep what the definition rules: the solid
// ground with results keeps "Solid Ground Model" and "3D Data" open in English; hinged
// again, both are grey in Korean. The run is the cantilever's, R_A = P and M_A = PL.
TEST_F(SolvedProjectAtLaunch, TheHelpMenuSwitchesTheInterfaceBetweenKoreanAndEnglish) {
    REQUIRE_WINDOW_SYSTEM();
    const double L = 4.0, P = 7.0;
    tipLoadedCantilever(L, P);
    openInGreenhouseFromNewProject(path());
    ASSERT_EQ(greenhouseKoreanTexts, 1);
    EXPECT_EQ(menuBarEntries(), koreanGreenhouseBar);
    EXPECT_EQ(helpSwitchText(), "영문 표시 전환");
    ASSERT_NE(definitionBar, nullptr);
    EXPECT_EQ(itemText(definitionBar, basicSettingItem), "기본 설정");

    answerGroundSupport(groundSolidItem, itemOk);
    EXPECT_EQ(sheetSeen.windText, "풍속(V)");
    ASSERT_EQ(groundSupportKind, groundSolidModel);
    auto frameModelMarks = [] {
        std::vector<bool> marks;
        for (int16_t p = 1; p <= 4; ++p) marks.push_back(entryChecked(getMenuById(menuGreenhouseFrameModel), p));
        return marks;
    };
    solverOptionsSeen = SolverOptionsSeen{};
    solverOptionsAnswer = itemOk;
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "허용응력 해석"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    setModalDialogObserver(nullptr);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(solverOptionsSeen.headline, "허용응력 해석");
    expectTipLoadedCantileverReactions(L, P);
    ASSERT_TRUE(resultMenuOpen());
    // The run leaves the model drawn in wire frames: so is the frame model of its results.
    EXPECT_EQ(DisplayMode, displayWireframe);
    EXPECT_EQ(frameModelMarks(), (std::vector<bool>{true, false, false, false}));
    // A rendering chosen in Korean stays marked in the English menu; the frame model
    // follows it to the covers.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "그래픽", "음영 이미지(면)"));
    for (int turn = 0; turn < 40 && !entryChecked(getMenuById(menuGreenhouseGraphic), 5); ++turn) pumpFor(20);
    const std::vector<bool> renderingMarks = {false, false, false, false, true};
    auto marksOfRenderings = [] {
        std::vector<bool> marks;
        for (int16_t p = 1; p <= 5; ++p) marks.push_back(entryChecked(getMenuById(menuGreenhouseGraphic), p));
        return marks;
    };
    ASSERT_EQ(marksOfRenderings(), renderingMarks);

    ASSERT_NO_FATAL_FAILURE(switchLanguageByHelpMenu("도움", "영문 표시 전환"));
    EXPECT_EQ(greenhouseKoreanTexts, 0);
    EXPECT_EQ(menuBarEntries(), englishGreenhouseBar);
    EXPECT_EQ(getMenuById(menuGreenhouseHelp), menuHandleById(menuGreenhouseHelp));
    EXPECT_EQ(getMenuById(menuGreenhouseGroundModel), menuHandleById(menuGreenhouseGroundModel));
    EXPECT_EQ(helpSwitchText(), "Switch to Korean");
    ASSERT_NE(definitionBar, nullptr);
    EXPECT_TRUE(isWindowVisible(definitionBar));
    EXPECT_EQ(itemText(definitionBar, basicSettingItem), "Basic Setting");
    EXPECT_TRUE(resultMenuOpen()) << "the solid ground's results keep 3D Data open";
    EXPECT_FALSE(entryGreyed(getMenuById(menuGreenhouseGraphic), 10));
    EXPECT_EQ(groundModelMarks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(marksOfRenderings(), renderingMarks);
    EXPECT_EQ(frameModelMarks(), (std::vector<bool>{false, false, true, false}));
    saveWindowImage(mainFrameWindow, testArtifactPath("greenhouse-english-interface.png").c_str());

    // The dialogs opened from now on are English.
    solverOptionsSeen = SolverOptionsSeen{};
    setModalDialogObserver(answerSolverOptions);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Allowable Stress Analysis"));
        for (int turn = 0; turn < 40 && solverOptionsSeen.opened == 0; ++turn) pumpOneMessage();
        pumpFor(100);
    }
    setModalDialogObserver(nullptr);
    EXPECT_EQ(solverOptionsSeen.headline, "Allowable Stress Analysis");
    EXPECT_EQ(solverOptionsSeen.ok, "O.K.");
    answerGroundSupport(groundHingedItem, itemOk);
    EXPECT_EQ(sheetSeen.windText, "Wind Load(V)");
    ASSERT_EQ(groundSupportKind, groundHinged);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);

    ASSERT_NO_FATAL_FAILURE(switchLanguageByHelpMenu("Help", "Switch to Korean"));
    EXPECT_EQ(greenhouseKoreanTexts, 1);
    EXPECT_EQ(menuBarEntries(), koreanGreenhouseBar);
    EXPECT_EQ(helpSwitchText(), "영문 표시 전환");
    EXPECT_EQ(itemText(definitionBar, basicSettingItem), "기본 설정");
    EXPECT_FALSE(resultMenuOpen());
    EXPECT_TRUE(entryGreyed(getMenuById(menuGreenhouseGraphic), 10));
    EXPECT_EQ(groundModelMarks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(marksOfRenderings(), renderingMarks);
    modelFileState.modelModifiedFlag = 0;
}

// The member-kind sets of a house made by "New Project" Start take their names in the
// language of the switch, and back; Help > "Design Configuration" stays open for that
// simple arch and greys for a propped arch.
TEST(GreenhouseStartUp, TheLanguageSwitchRenamesTheMemberKindSetsAndHelpFollowsTheHouse) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "-3", 1);
    const ProductVariant keptVariant = productVariant;
    productVariant = variantGreenhouse;
    clearRecentFileList();
    productVariant = keptVariant;
    resetGreenhouseHouseSetup();
    resetGreenhouseDefinition();
    answerNewProject = [](WindowRef d) { ASSERT_TRUE(pressDialogItem(d, itemOk)); };
    setModalDialogObserver(answerNewProjectDialog);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    setModalDialogObserver(nullptr);
    answerNewProject = nullptr;
    ASSERT_NE(memberKindSets[0], nullptr);
    ASSERT_GE(indexOfPropertySet(memberKindSets[0]), 0);
    const struct {
        int16_t set;
        const char *korean, *english;
    } names[] = {{0, "서까래", "Rafter"}, {2, "도리", "Purlin"}, {7, "기둥", "Column"}};
    for (const char* help : {(const char*)nullptr, "도움", "Help"}) {
        SCOPED_TRACE(help ? help : "as started");
        if (help) {
            ASSERT_NO_FATAL_FAILURE(switchLanguageByHelpMenu(help, help[0] == 'H' ? "Switch to Korean" : "영문 표시 전환"));
        }
        for (const auto& n : names)
            EXPECT_STREQ(memberKindSets[n.set]->name, greenhouseKoreanTexts ? n.korean : n.english) << n.set;
    }

    // "Design Configuration" serves the single-span simple arch alone: a propped arch from
    // File > Project Setup... greys it.
    auto designConfigurationGreyed = [] {
        MenuRef help = openMenuByClick(mainFrameWindow, "도움");
        EXPECT_NE(help, nullptr);
        const bool greyed = help && (getMenuEntryState(help, 2) & menuEntryGrayed);
        closeMenusWithEscape();
        pumpFor(50);
        return greyed;
    };
    EXPECT_FALSE(designConfigurationGreyed());
    setModalDialogObserver([](WindowRef d, uint16_t number) {
        if (number != greenhouseSetupTemplate) return;
        clickDialogButton(getDialogItem(d, 9));
        pumpFor(20);
        clickDialogButton(getDialogItem(d, itemOk));
    });
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "파일", "프로젝트 설정..."));
    for (int turn = 0; turn < 100 && houseSetup.houseVariant != 2; ++turn) pumpFor(20);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(houseSetup.houseVariant, 2);
    EXPECT_TRUE(designConfigurationGreyed());
    shutDownProgram();
    resetGreenhouseHouseSetup();
    resetGreenhouseDefinition();
    unsetenv("QUADRIVEL_VARIANT");
}

namespace {

// A record of a site record file as the logger writes it: point p numbered 100 + p with
// the components p + 0.5, -p - 0.25 and 2p.
struct SiteRecordHead {
    int32_t date, time, valueClass, points, components;
};
void appendSiteRecord(std::string& bytes, const SiteRecordHead& h) {
    auto word = [&bytes](const void* w) { bytes.append((const char*)w, 4); };
    for (int32_t v : {h.date, h.time, h.valueClass, h.points, h.components}) word(&v);
    for (int32_t p = 0; p < 17; ++p) {
        const int32_t number = p < h.points ? 100 + p : 0;
        const float u = p + 0.5f, v = -p - 0.25f, w = 2.0f * p;
        word(&number), word(&u), word(&v), word(&w);
    }
}
std::string siteRecordFile(const std::string& path, const std::vector<SiteRecordHead>& heads, size_t extra = 0) {
    std::string bytes;
    for (const SiteRecordHead& h : heads) appendSiteRecord(bytes, h);
    bytes.append(extra, '\0');
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
    return path;
}
std::string pointLine(int32_t recordPoint) {
    char line[96];
    std::snprintf(line, sizeof line, "%4d, %12.3f, %12.3f, %12.3f\n", 100 + recordPoint, recordPoint + 0.5,
                  -recordPoint - 0.25, 2.0 * recordPoint);
    return line;
}
std::string readWhole(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the "On-site Data Check" dialog is answered, and what it showed when it opened.
struct SiteCheckAnswer {
    int16_t modeRadio, rangeRadio;
    const char *first, *last;
    int16_t button;
};
SiteCheckAnswer siteAnswer{};
struct SiteCheckSeen {
    int opened = 0, other = 0;
    int16_t modeChecked = 0, rangeChecked = 0;
    std::string first, last, headline;
    bool fieldsOpenAfter = false;
} siteSeen;
std::string siteRecordPath;

void answerSiteDataCheck(WindowRef dialog, uint16_t number) {
    if (number != siteDataCheckTemplate) {
        ++siteSeen.other;
        clickDialogButton(getDialogItem(dialog, itemCancel));
        return;
    }
    ++siteSeen.opened;
    for (int16_t r = printAllItemsRadio; r <= printWrongHeadersRadio; ++r)
        if (isCheckBoxChecked(dialog, r)) siteSeen.modeChecked = r;
    for (int16_t r : {allRecordsRadio, selectedRecordsRadio})
        if (isCheckBoxChecked(dialog, r)) siteSeen.rangeChecked = r;
    siteSeen.first = itemText(dialog, firstRecordField);
    siteSeen.last = itemText(dialog, lastRecordField);
    siteSeen.headline = itemText(dialog, itemHeadline);
    EXPECT_TRUE(pressDialogItem(dialog, siteAnswer.modeRadio));
    EXPECT_TRUE(pressDialogItem(dialog, siteAnswer.rangeRadio));
    if (siteAnswer.first) {
        EXPECT_TRUE(typeIntoDialogItem(dialog, firstRecordField, siteAnswer.first));
    }
    if (siteAnswer.last) {
        EXPECT_TRUE(typeIntoDialogItem(dialog, lastRecordField, siteAnswer.last));
    }
    siteSeen.fieldsOpenAfter = isWindowEnabled(getDialogItem(dialog, firstRecordField));
    if (siteSeen.opened == 1) saveScreenshot(dialog, "greenhouse-on-site-data-check");
    EXPECT_TRUE(pressDialogItem(dialog, siteAnswer.button));
}

void answerSiteRecordFile(bool save, const char* filters, FileDialogAnswer* answer) {
    EXPECT_FALSE(save);
    EXPECT_NE(std::string(filters).find("Arbolet Site Record {*.kvb}"), std::string::npos) << filters;
    answer->accept = true;
    answer->path = siteRecordPath.c_str();
    answer->filterIndex = 1;
}

}  // namespace

// Solve > "Site Records List" (해석 > 현장 기록 목록) asks for a site record file and lists
// it in "DataDump.txt" through "On-site Data Check": the print mode and range as chosen,
// kept for the next listing; the points of the records matching the first one's N and C;
// a 17-point record in the monitoring order; a file of a broken length refused.
TEST_F(SolvedProjectAtLaunch, SiteRecordsListWritesTheChosenRecordsOfASiteRecordFile) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(2.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    saveModel();
    openInGreenhouseFromNewProject(path());

    const std::string four = siteRecordFile(folder + "/four.kvb", {{91231, 235959999, 1, 11, 3},
                                                                    {91231, 235959999, 1, 17, 3},
                                                                    {100101, 1000, 2, 11, 2},
                                                                    {100101, 2000, 1, 11, 3}});
    const std::string head4 = "Total No. of Rec. = 4\nSingle Rec. Length= 292\n";
    const std::string h1 = "         1, 91231, 235959999, 1, 11, 3\n", h2 = "         2, 91231, 235959999, 1, 17, 3\n",
                      h3 = "         3, 100101, 1000, 2, 11, 2\n", h4 = "         4, 100101, 2000, 1, 11, 3\n";
    std::string points11;
    for (int32_t p = 0; p < 11; ++p) points11 += pointLine(p);
    std::string points17;
    const int32_t monitoringOrder[17] = {9, 10, 11, 3, 4, 5, 12, 13, 14, 0, 1, 2, 6, 7, 8, 15, 16};
    for (int32_t p = 0; p < 17; ++p) points17 += pointLine(monitoringOrder[p]);
    const std::string one17 = siteRecordFile(folder + "/seventeen.kvb", {{100101, 3000, 1, 17, 3}});
    const std::string empty = siteRecordFile(folder + "/empty.kvb", {});

    const struct {
        const char* name;
        std::string file;
        SiteCheckAnswer answer;
        int16_t modeSeen, rangeSeen;
        const char *firstSeen, *lastSeen;
        bool written;
        std::string dump;
    } cases[] = {
        {"headers of 2 to 3", four, {printHeadersRadio, selectedRecordsRadio, "2", "3", itemOk},
         printHeadersRadio, selectedRecordsRadio, "1", "4", true, head4 + h2 + h3},
        {"all measured items of all", four, {printAllItemsRadio, allRecordsRadio, nullptr, nullptr, itemOk},
         printHeadersRadio, selectedRecordsRadio, "1", "4", true, head4 + h1 + points11 + h2 + h3 + h4 + points11},
        {"wrong headers of 0 to 99", four, {printWrongHeadersRadio, selectedRecordsRadio, "0", "99", itemOk},
         printAllItemsRadio, allRecordsRadio, "1", "4", true, head4 + h2},
        {"cancelled", four, {printAllItemsRadio, allRecordsRadio, nullptr, nullptr, itemCancel},
         printWrongHeadersRadio, selectedRecordsRadio, "1", "4", false, ""},
        {"a 17-point record", one17, {printAllItemsRadio, allRecordsRadio, nullptr, nullptr, itemOk},
         printAllItemsRadio, allRecordsRadio, "1", "1", true,
         "Total No. of Rec. = 1\nSingle Rec. Length= 292\n         1, 100101, 3000, 1, 17, 3\n" + points17},
        {"no records", empty, {printAllItemsRadio, allRecordsRadio, nullptr, nullptr, itemOk},
         printAllItemsRadio, allRecordsRadio, "1", "0", true, "Total No. of Rec. = 0\nSingle Rec. Length= 292\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("DataDump.txt");
        siteRecordPath = c.file;
        siteAnswer = c.answer;
        siteSeen = SiteCheckSeen{};
        setFileDialogResponder(answerSiteRecordFile);
        setModalDialogObserver(answerSiteDataCheck);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 기록 목록"));
            for (int turn = 0; turn < 100 && siteSeen.opened == 0; ++turn) pumpFor(20);
            pumpFor(100);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
        }
        setModalDialogObserver(nullptr);
        setFileDialogResponder(nullptr);
        ASSERT_EQ(siteSeen.opened, 1);
        EXPECT_EQ(siteSeen.other, 0);
        EXPECT_EQ(siteSeen.headline, "현장 데이터 확인");
        EXPECT_EQ(siteSeen.modeChecked, c.modeSeen);
        EXPECT_EQ(siteSeen.rangeChecked, c.rangeSeen);
        EXPECT_EQ(siteSeen.first, c.firstSeen);
        EXPECT_EQ(siteSeen.last, c.lastSeen);
        EXPECT_EQ(siteSeen.fieldsOpenAfter, c.answer.rangeRadio == selectedRecordsRadio) << "All records greys the range";
        EXPECT_EQ(std::filesystem::exists("DataDump.txt"), c.written);
        if (c.written) {
            EXPECT_EQ(readWhole("DataDump.txt"), c.dump);
        }
    }

    // 292 x 3 + 100 bytes: refused before the dialog.
    std::filesystem::remove("DataDump.txt");
    siteRecordPath = siteRecordFile(folder + "/broken.kvb", {{1, 1, 1, 11, 3}, {1, 1, 1, 11, 3}, {1, 1, 1, 11, 3}}, 100);
    siteSeen = SiteCheckSeen{};
    setFileDialogResponder(answerSiteRecordFile);
    setModalDialogObserver(answerSiteDataCheck);
    std::vector<std::string> shown;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 기록 목록"));
        for (int turn = 0; turn < 100 && boxes.boxes().empty(); ++turn) pumpFor(20);
        for (const RecordedBox& box : boxes.boxes()) shown.push_back(box.text);
    }
    setModalDialogObserver(nullptr);
    setFileDialogResponder(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"The file length is incompatible."});
    EXPECT_EQ(siteSeen.opened, 0);
    EXPECT_FALSE(std::filesystem::exists("DataDump.txt"));
    modelFileState.modelModifiedFlag = 0;
}

namespace {

// The program's own loop, idle steps and all, until the condition holds.
bool loopUntil(bool (*condition)(), int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) pumpOneMessage();
    return condition();
}

// Every node's boundary-set link, to see the inspection give them back.
std::vector<BoundarySet*> nodeLinks() {
    std::vector<BoundarySet*> links;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) links.push_back(modelTables.nodeTable[i]->boundarySet);
    return links;
}

}  // namespace

// Solve > "Site Records Replay" (현장 기록 재생) replays a site record file in the
// "Realtime Inspection" panel, one record an idle pass at speed "6": each record shown
// (its date and time, the interval over midnight 23:59:59.900 to 00:00:00.500 as 0.600
// sec), each analysed with the monitoring nodes held exactly at their readings x 0.001
// (monitoring point 0 is the record's point 9: 9.5, -9.25, 18 mm); the measured wind
// on the arrow. Closing the panel gives the house its links and load switches back.
TEST_F(SolvedProjectAtLaunch, SiteRecordsReplayShowsAndAnalysesEveryRecordOfTheFile) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(2.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    saveModel();
    openInGreenhouseFromNewProject(path());
    // The house of the default definition, its frames generated.
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    const std::vector<BoundarySet*> links = nodeLinks();
    windLoadOn = 0, snowLoadOn = 1;
    loadIndicatorSwitches().shown = 0;
    siteRecordPath = siteRecordFile(folder + "/replay.kvb", {{91231, 235959900, 1, 17, 3},
                                                             {100101, 500, 1, 17, 3},
                                                             {100101, 1500, 1, 17, 3}});
    setFileDialogResponder(answerSiteRecordFile);
    // Each record's quiet solve puts the quiet switch back.
    const uint8_t keptSilent = solveState.silentSolveFlag;
    solveState.silentSolveFlag = 0;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 기록 재생"));
        ASSERT_TRUE(pumpUntil([] { return realtimeInspectionWindow != nullptr; }, 10000));
        ASSERT_TRUE(loopUntil([] { return realtimeInspection().recordCursor >= 2; }, 20000));
        WindowRef panel = realtimeInspectionWindow;
        EXPECT_EQ(itemText(panel, inspectionDateText), "2010. 1. 1,   0: 0: 0.500");
        EXPECT_EQ(itemText(panel, inspectionIntervalText), "     0.600 sec");
        EXPECT_EQ(itemText(panel, inspectionClassText), "변위");
        EXPECT_EQ(itemText(panel, inspectionPointCountText), "  15");
        EXPECT_EQ(itemText(panel, inspectionFirstValue), "  9.500000") << "monitoring point 0 is the record's point 9";
        EXPECT_EQ(itemText(panel, inspectionFirstWeatherValue + 4), "   -16.2") << "the wind speed";
        ASSERT_TRUE(loopUntil([] { return realtimeInspection().recordCursor >= 3; }, 20000));
        pumpFor(200);
        saveScreenshot(panel, "greenhouse-realtime-inspection");
        const MeasuredAnalysis& m = measuredAnalysis();
        ASSERT_EQ(m.pointCount, 15);
        double u[3];
        ASSERT_TRUE(solvedNodeTranslations(m.nodes[0], u));
        EXPECT_EQ(u[0], (double)9.5f * 0.001);
        EXPECT_EQ(u[1], (double)-9.25f * 0.001);
        EXPECT_EQ(u[2], (double)18.0f * 0.001);
        EXPECT_EQ(windLoadOn, 1);
        EXPECT_EQ(snowLoadOn, 0);
        EXPECT_EQ(loadIndicatorSwitches().shown, 1);
        EXPECT_DOUBLE_EQ(windSpeed, -16.25);
        // The pointer on a point's check box marks its node in the main view; further right
        // along the row of another point, that one's.
        EXPECT_EQ(realtimeInspection().highlightedPoint, -1);
        ASSERT_TRUE(simulateMouseMove(getDialogItem(panel, inspectionFirstPointBox), 4, 4));
        ASSERT_TRUE(loopUntil([] { return realtimeInspection().highlightedPoint == 0; }, 5000));
        PixelRect row;
        getWindowRect(getDialogItem(panel, inspectionFirstPointBox + 2), &row);
        PixelPoint along{row.right + 200, (row.top + row.bottom) / 2};
        screenToClientPoint(panel, &along);
        ASSERT_TRUE(simulateMouseMove(panel, along.x, along.y));
        ASSERT_TRUE(loopUntil([] { return realtimeInspection().highlightedPoint == 2; }, 5000));
        saveScreenshot(currentViewWindow, "greenhouse-realtime-inspection-hovered-point");
        // The deformed shape's distortion factor once a picture has set its automatic scale.
        double distortion = 0;
        if (DisplayScaleFactors.automaticDeformationScale > 0) {
            ASSERT_TRUE(getDialogItemReal(panel, inspectionDistortion, &distortion));
            EXPECT_NEAR(distortion, getDistortionFactor(), 1e-6 * std::fabs(getDistortionFactor()));
        } else {
            EXPECT_EQ(itemText(panel, inspectionDistortion), "");
        }
        sendMessage(panel, msgClose, 0, 0);
        pumpFor(100);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    setFileDialogResponder(nullptr);
    EXPECT_EQ(solveState.silentSolveFlag, 0);
    solveState.silentSolveFlag = keptSilent;
    EXPECT_EQ(realtimeInspectionWindow, nullptr);
    EXPECT_EQ(nodeLinks(), links);
    EXPECT_EQ(windLoadOn, 0);
    EXPECT_EQ(snowLoadOn, 1);
    EXPECT_EQ(loadIndicatorSwitches().shown, 0);
    modelFileState.modelModifiedFlag = 0;
}

// Solve > "Site Measurement" (현장 계측): without "setting.ini" only its notice; with it,
// the panel shows the monitoring number and takes its records from the data-acquisition
// library (the stand-in beside the test program, loaded by the panel, its three entry
// points by name): started once, read each idle pass, a record with the time of the one
// before not shown again; an 11-point record reopens the panel for three rafters, the
// library stopped before it is started again; stopped at the close, the wind switch as
// it was before the session.
TEST_F(SolvedProjectAtLaunch, SiteMeasurementTakesLiveRecordsFromTheDataAgent) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(2.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    saveModel();
    openInGreenhouseFromNewProject(path());
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    std::filesystem::remove("setting.ini");
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 계측"));
        for (int turn = 0; turn < 100 && boxes.boxes().empty(); ++turn) pumpFor(20);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "모니터링 번호 설정 파일 'setting.ini'가 없습니다.");
    }
    EXPECT_EQ(realtimeInspectionWindow, nullptr);

    SharedLibrary agent;
    ASSERT_TRUE(loadSharedLibrary(agent, programFolder() + "/" + dataAgentLibraryFile));
    auto reset = (void (*)())findLibraryEntry(agent, "standInReset");
    auto queue = (void (*)(const unsigned char*, int32_t))findLibraryEntry(agent, "standInQueueRecord");
    static void (*counts)(int32_t*, int32_t*, int32_t*, int32_t*) = nullptr;
    counts = (void (*)(int32_t*, int32_t*, int32_t*, int32_t*))findLibraryEntry(agent, "standInCounts");
    ASSERT_TRUE(reset && queue && counts);
    reset();
    for (const SiteRecordHead& h : {SiteRecordHead{91231, 235959900, 1, 17, 3}, SiteRecordHead{100101, 500, 1, 17, 3},
                                    SiteRecordHead{100101, 500, 2, 17, 3}}) {
        std::string bytes;
        appendSiteRecord(bytes, h);
        queue((const unsigned char*)bytes.data(), (int32_t)bytes.size());
    }
    std::ofstream("setting.ini") << 7;
    windLoadOn = 0;
    const uint8_t keptWind = windLoadOn;
    int32_t starts = 0, reads = 0, stops = 0, queued = 0;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 계측"));
        ASSERT_TRUE(pumpUntil([] { return realtimeInspectionWindow != nullptr; }, 10000));
        ASSERT_TRUE(loopUntil([] {
            int32_t s, r, t, q;
            counts(&s, &r, &t, &q);
            return q == 0;
        }, 20000));
        pumpFor(100);
        WindowRef panel = realtimeInspectionWindow;
        EXPECT_EQ(itemText(panel, inspectionMonitoringNumber), "7");
        EXPECT_EQ(itemText(panel, inspectionIntervalText), "     0.600 sec");
        EXPECT_EQ(itemText(panel, inspectionClassText), "변위") << "the third record, at the same time, is not shown";
        EXPECT_FALSE(isWindowEnabled(getDialogItem(panel, inspectionReplaySpeed)));
        saveScreenshot(panel, "greenhouse-site-measurement");
        counts(&starts, &reads, &stops, &queued);
        EXPECT_EQ(starts, 1);
        EXPECT_GE(reads, 3);
        EXPECT_EQ(stops, 0);
        // An 11-point record reopens the panel for three rafters: nine point boxes, the
        // library stopped and unloaded before it is loaded and started again.
        std::string bytes;
        appendSiteRecord(bytes, SiteRecordHead{100101, 2000, 1, 11, 3});
        queue((const unsigned char*)bytes.data(), (int32_t)bytes.size());
        ASSERT_TRUE(loopUntil([] { return realtimeInspection().layoutClass == 11 && realtimeInspectionWindow; }, 20000));
        pumpFor(100);
        panel = realtimeInspectionWindow;
        EXPECT_NE(getDialogItem(panel, inspectionFirstPointBox + 8), nullptr);
        EXPECT_EQ(getDialogItem(panel, inspectionFirstPointBox + 9), nullptr);
        EXPECT_EQ(realtimeInspection().auxRafterNumber, 0);
        EXPECT_EQ(measuredAnalysis().pointCount, 9);
        counts(&starts, &reads, &stops, &queued);
        EXPECT_EQ(starts, 2);
        EXPECT_EQ(stops, 1);
        sendMessage(panel, msgClose, 0, 0);
        pumpFor(100);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
    }
    counts(&starts, &reads, &stops, &queued);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(windLoadOn, keptWind) << "the switches of before the session, not of the reopened panel";
    EXPECT_EQ(realtimeInspectionWindow, nullptr);
    unloadSharedLibrary(agent);
    std::filesystem::remove("setting.ini");
    modelFileState.modelModifiedFlag = 0;
}

// Solve > "Site Measurement" run by a program with no data-acquisition library beside it
// (the test program hard-linked into a folder of its own, see the tests' build file): the
// notice names the file, and the panel stays open with no record source.
TEST_F(SolvedProjectAtLaunch, SiteMeasurementWithoutTheDataAgentSaysItCannotBeLocated) {
    REQUIRE_WINDOW_SYSTEM();
    if (std::filesystem::exists(programFolder() + "/" + dataAgentLibraryFile))
        GTEST_SKIP() << "the library stands beside this program";
    Node *a = node(0, 0), *b = node(2.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    saveModel();
    openInGreenhouseFromNewProject(path());
    regenerateGreenhouseModel(4);
    ASSERT_TRUE(greenhouseFramesInModel());
    std::ofstream("setting.ini") << 7;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "해석", "현장 계측"));
        for (int turn = 0; turn < 100 && boxes.boxes().empty(); ++turn) pumpFor(20);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, greenhouseKoreanTexts ? "KVAgent32.so 파일을 찾을 수 없습니다."
                                                               : "KVAgent32.so cannot be located.");
        ASSERT_NE(realtimeInspectionWindow, nullptr) << "the panel stays open";
        EXPECT_EQ(realtimeInspection().agentRead, nullptr) << "with no record source";
        pumpFor(100);
        saveScreenshot(realtimeInspectionWindow, "greenhouse-site-measurement-without-agent");
        sendMessage(realtimeInspectionWindow, msgClose, 0, 0);
        pumpFor(100);
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    EXPECT_EQ(realtimeInspectionWindow, nullptr);
    std::filesystem::remove("setting.ini");
    modelFileState.modelModifiedFlag = 0;
}

namespace {

// The about box as it opened: its picture's dark pixels in the upper and the lower half.
struct AboutBoxSeen {
    int opened = 0, other = 0;
    int32_t darkTop = 0, darkBottom = 0;
    WindowRef dialog = nullptr;
} aboutSeen;
bool aboutByEscape = false;

void answerAboutBox(WindowRef dialog, uint16_t number) {
    if (number != greenhouseAboutBoxTemplate) {
        ++aboutSeen.other;
        return;
    }
    ++aboutSeen.opened;
    aboutSeen.dialog = dialog;
    pumpFor(50);
    WindowRef picture = getDialogItem(dialog, aboutPictureItem);
    PixelRect r;
    getClientRect(picture, &r);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            uint32_t c = 0xFFFFFFFF;
            readPicturePixel(picture, x, y, &c);
            if ((c & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && ((c >> 16) & 0xFF) < 64)
                ++(y < (r.top + r.bottom) / 2 ? aboutSeen.darkTop : aboutSeen.darkBottom);
        }
    if (aboutSeen.opened == 1) saveScreenshot(dialog, "greenhouse-about-box");
    if (aboutByEscape) simulateKeyIn(dialog, vkEscape);
    else sendMessage(dialog, msgClose, 0, 0);
}

}  // namespace

// Help > "Arbolet 정보" opens the edition's about box over the view: its picture carries the
// name above the house; the close box or Escape ends it.
TEST_F(SolvedProjectAtLaunch, TheHelpMenuShowsTheGreenhouseAboutBox) {
    REQUIRE_WINDOW_SYSTEM();
    Node *a = node(0, 0), *b = node(2.0, 0);
    members({a, b}, section(2.0e8, 0.01, 1.0e-4));
    a->boundarySet = support(7);
    saveModel();
    openInGreenhouseFromNewProject(path());
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        aboutSeen = AboutBoxSeen{};
        aboutByEscape = escape;
        setModalDialogObserver(answerAboutBox);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "도움", "Arbolet 정보"));
            for (int turn = 0; turn < 100 && aboutSeen.opened == 0; ++turn) pumpFor(20);
            pumpFor(200);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << box.text;
        }
        setModalDialogObserver(nullptr);
        EXPECT_EQ(aboutSeen.opened, 1);
        EXPECT_EQ(aboutSeen.other, 0);
        EXPECT_GT(aboutSeen.darkTop, 0) << "the name";
        EXPECT_GT(aboutSeen.darkBottom, 0) << "the house";
        EXPECT_EQ(aboutBitmapId, greenhouseAboutBitmap);
        EXPECT_FALSE(isWindow(aboutSeen.dialog)) << "the box has ended";
    }
    modelFileState.modelModifiedFlag = 0;
}
