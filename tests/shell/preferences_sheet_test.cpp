// The Preferences sheet as the user reaches it from Edit > Preferences...: the tolerances
// typed on its page take effect and reach the preference file only on O.K.; Cancel leaves
// the program and the file as they were.
#include <gtest/gtest.h>

#include "graphics/rendering/face_shading.h"

#include "geometry/primitive_maps.h"
#include "geometry/vector_math.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/views/light_sources.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "graphics/rendering/lit_colours.h"
#include "attributes/records/loads.h"
#include "session/tool_state.h"
#include "shell/view_menu.h"
#include "graphics/rendering/render_switches.h"
#include "platform/menus.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/property_sheets.h"
#include "platform/settings_folder.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"
#include "shell/preference_file.h"
#include "shell/preferences.h"
#include "shell/preferences_sheet.h"
#include "shell/program_entry.h"
#include "results/result_windows.h"
#include "shell/units_setting_dialog.h"
#include "shell/solver_switch.h"
#include "analysis/drivers/analysis_control.h"
#include "platform/product_variants.h"
#include "results/unit_system.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// The tabs of the sheet, in the order of the pages' blocks.
constexpr int32_t gridTab = 0, toleranceTab = 1, renderingTab = 2, lightTab = 3, viewTab = 4, screenTab = 5,
                  unitsTab = 6, solverTab = 7, editTab = 8;

std::string preferencePath() { return settingsFilePath("QDVL.prf"); }

std::string fileBytes() {
    std::ifstream in(preferencePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double realAt(const std::string& image, size_t offset) {
    double v = 0;
    if (image.size() >= offset + 8) memcpy(&v, image.data() + offset, 8);
    return v;
}

// The tolerance block starts at byte 36 of the file.
constexpr size_t curveToleranceOffset = 36 + 16, gridPrecisionOffset = 36 + 40, searchRangeOffset = 36 + 2;

// What the test does in the sheet while it is shown; the sheet's answer.
void (*sheetAction)(WindowRef sheet) = nullptr;
bool sheetSeen = false;

void answerSheet(WindowRef dialog, uint16_t number) {
    if (number != propertySheetTemplate || !sheetAction) return;
    sheetSeen = true;
    sheetAction(dialog);
    // A failed check inside the action leaves the sheet open: it ends here.
    for (int i = 0; i < 200 && isWindow(dialog) && isWindowVisible(dialog); i++) pumpProgramFor(10);
    if (isWindow(dialog) && isWindowVisible(dialog)) endDialog(dialog, 0);
}

// Clicks into the page's field and types the text over what it holds.
void typeInto(WindowRef sheet, WindowRef page, int16_t item, const char* text) {
    clickDialogItem(page, item);
    activateWindowForInput(sheet);
    simulateKey('A', simulatedControl);
    simulateTypedText(text);
    char shown[64] = {};
    for (int i = 0; i < 300 && !(getDialogItemText(page, item, shown) && std::string(shown) == text); i++)
        pumpProgramFor(10);
    pumpProgramFor(30);   // the page hears of the change from the program's loop
}

WindowRef choosePage(WindowRef sheet, int32_t index);

// O.K. with a field that is no number, or out of its bounds, keeps the sheet open with a
// notice; the field typed again, O.K. takes the pages. The notice, "" when none came.
std::string okRefusedUntilRetyped(WindowRef sheet, WindowRef page, int16_t item, const char* retyped) {
    AnsweredMessageBoxes boxes;
    clickDialogItem(sheet, itemOk);
    for (int i = 0; i < 300 && boxes.boxes().empty(); i++) pumpProgramFor(10);
    std::string notice = boxes.boxes().empty() ? std::string() : boxes.boxes()[0].text;
    typeInto(sheet, page, item, retyped);
    clickDialogItem(sheet, itemOk);
    return notice;
}

void typeTolerances(WindowRef sheet) {
    WindowRef page = choosePage(sheet, toleranceTab);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lastPageCreated, tolerancePage);
    char shown[64] = {};
    ASSERT_TRUE(getDialogItemText(page, toleranceCurveItem, shown));
    EXPECT_EQ(std::string(shown), "0.001");
    typeInto(sheet, page, toleranceCurveItem, "0.02");
    typeInto(sheet, page, toleranceGridItem, "0.1");
    // No number, and one out of range: the values stay.
    typeInto(sheet, page, toleranceSearchRangeItem, "abc");
    typeInto(sheet, page, toleranceInputRangeItem, "21");
    EXPECT_EQ(workingTolerance.curveTolerance, 0.02);
    EXPECT_EQ(workingTolerance.searchRange, 5);
    EXPECT_EQ(workingTolerance.inputRange, 4);
    saveScreenshot(sheet, "preferences-tolerance-page");
}

// The grid block starts at byte 4: the pitch at 12, the thick-line interval at 14, the
// plane transparency at 16, the scale at 24.
constexpr size_t gridPitchOffset = 4 + 12, gridIntervalOffset = 4 + 14, gridPlaneOffset = 4 + 16,
                 gridScaleOffset = 4 + 24;

int16_t wordAt(const std::string& image, size_t at) {
    return image.size() < at + 2 ? (int16_t)-1 : (int16_t)((uint8_t)image[at] | ((uint8_t)image[at + 1] << 8));
}

// The light block starts at byte 140: switches at 24, levels at 32, directions at 40.
constexpr size_t lightOnOffset = 140 + 24, lightDirectionOffset = 140 + 40;

WindowRef choosePage(WindowRef sheet, int32_t index) { return choosePropertySheetPage(sheet, index); }

// Light 1's arrow dragged to the middle of the sphere: it then points at the viewer.
void dragFirstLightAtTheViewer(WindowRef page) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(lightArrowTip(0, &x, &y));
    ASSERT_TRUE(simulateMousePress(page, x, y));
    pumpProgramFor(30);
    simulateMouseMove(page, (x + lightSphereCentreX) / 2, (y + lightPageSphereCentreY) / 2, simulatedLeft);
    pumpProgramFor(30);
    simulateMouseMove(page, lightSphereCentreX, lightPageSphereCentreY, simulatedLeft);
    pumpProgramFor(30);
    simulateMouseRelease(page, lightSphereCentreX, lightPageSphereCentreY);
    pumpProgramFor(50);
}

bool pointsAtTheViewer(const double* d) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(d[k] - ViewState.orientation[k][2]) > 1e-12) return false;
    return true;
}

class PreferencesSheet : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        createSettingsFolder();
        std::filesystem::remove(preferencePath());
        ASSERT_NE(getcwd(here_, sizeof here_), nullptr);
        setenv("QUADRIVEL_VARIANT", variant_, 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        enableMenusForModel(true);
        ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
        pumpProgramFor(50);
        setModalDialogObserver(answerSheet);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        sheetAction = nullptr;
        shadingContrast = 60;
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        unsetenv("QUADRIVEL_BRAND");
        if (here_[0]) {
            EXPECT_EQ(chdir(here_), 0);
        }
        std::filesystem::remove(preferencePath());
        initPreferenceDefaults();
        readPreferenceFile();
        std::filesystem::remove(preferencePath());
        GeometryTolerance.absolute = 0.001;
        primitivePrecision = 0.0001;
        pickState.pickTolerance = defaultPickTolerance;
    }
    // Edit > Preferences... with the sheet answered by the action.
    static void runSheetFromTheEditMenu(void (*action)(WindowRef)) {
        sheetAction = action;
        sheetSeen = false;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
        pumpProgramUntil([] { return sheetSeen; }, 10000);
        ASSERT_TRUE(sheetSeen);
        pumpProgramFor(50);
    }
    char here_[1024] = {};
    const char* variant_ = "0";
};

TEST_F(PreferencesSheet, TolerancesTypedOnTheirPageTakeEffectAndReachTheFileOnlyOnOk) {
    ASSERT_EQ(GeometryTolerance.absolute, 0.001);
    const std::string before = fileBytes();
    ASSERT_EQ(before.size(), preferenceFileSize);

    runSheetFromTheEditMenu([](WindowRef sheet) {
        typeTolerances(sheet);
        clickDialogItem(sheet, itemCancel);
    });
    EXPECT_EQ(GeometryTolerance.absolute, 0.001);
    EXPECT_EQ(gridPrecision, 0.05);
    EXPECT_EQ(preferenceBlocks.tolerance.curveTolerance, 0.001);
    EXPECT_EQ(fileBytes(), before);

    // Another tab is not taken while the page holds a refused field: the sheet stays on it,
    // so no page out of sight keeps a text O.K. would refuse.
    static std::string tabNotice;
    static int32_t pageAfterTab;
    tabNotice.clear();
    runSheetFromTheEditMenu([](WindowRef sheet) {
        typeTolerances(sheet);
        AnsweredMessageBoxes boxes;
        choosePage(sheet, gridTab);
        for (int i = 0; i < 300 && boxes.boxes().empty(); i++) pumpProgramFor(10);
        if (!boxes.boxes().empty()) tabNotice = boxes.boxes()[0].text;
        pageAfterTab = getPropertySheetCurrentPage(sheet);
        saveScreenshot(sheet, "preferences-tab-refused");
        clickDialogItem(sheet, itemCancel);
    });
    EXPECT_EQ(tabNotice, "Input range (pixels) takes a whole number from 1 to 20. The value is kept.");
    EXPECT_EQ(pageAfterTab, toleranceTab);

    // O.K. refuses the field out of its bounds, then the one that is no number, each with
    // a notice naming it, the sheet open; once both are mended it takes the page.
    static std::vector<std::string> refusals;
    static bool openAfterRefusals;
    refusals.clear();
    openAfterRefusals = false;
    runSheetFromTheEditMenu([](WindowRef sheet) {
        typeTolerances(sheet);
        WindowRef page = choosePage(sheet, toleranceTab);
        AnsweredMessageBoxes boxes;
        clickDialogItem(sheet, itemOk);
        for (int i = 0; i < 300 && boxes.boxes().empty(); i++) pumpProgramFor(10);
        typeInto(sheet, page, toleranceInputRangeItem, "4");
        clickDialogItem(sheet, itemOk);
        for (int i = 0; i < 300 && boxes.boxes().size() < 2; i++) pumpProgramFor(10);
        openAfterRefusals = isWindowVisible(sheet);
        for (const RecordedBox& box : boxes.boxes()) refusals.push_back(box.text);
        typeInto(sheet, page, toleranceSearchRangeItem, "5");
        clickDialogItem(sheet, itemOk);
    });
    EXPECT_TRUE(openAfterRefusals);
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "Input range (pixels) takes a whole number from 1 to 20. The value is kept.",
                            "Search range (pixels): \"abc\" is not a number. The value is kept."}));
    EXPECT_EQ(GeometryTolerance.absolute, 0.02);
    EXPECT_EQ(gridPrecision, 0.1);
    const std::string after = fileBytes();
    ASSERT_EQ(after.size(), preferenceFileSize);
    EXPECT_EQ(realAt(after, curveToleranceOffset), 0.02);
    EXPECT_EQ(realAt(after, gridPrecisionOffset), 0.1);
    EXPECT_EQ((int16_t)((uint8_t)after[searchRangeOffset] | ((uint8_t)after[searchRangeOffset + 1] << 8)), 5);

    // The file read back holds them: the stored block, the page's fields the next time.
    preferenceBlocks.tolerance.curveTolerance = 0.001;
    ASSERT_TRUE(applyPreferenceRecord(after));
    EXPECT_EQ(preferenceBlocks.tolerance.curveTolerance, 0.02);
    runSheetFromTheEditMenu([](WindowRef sheet) {
        char shown[64] = {};
        WindowRef page = choosePage(sheet, toleranceTab);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(getDialogItemText(page, toleranceCurveItem, shown));
        EXPECT_EQ(std::string(shown), "0.02");
        clickDialogItem(sheet, itemCancel);
    });
}

// The Light page edits the live lights in place: a light moved on it stays for the run
// even after Cancel, while the file keeps the former direction; O.K. stores what it shows.
TEST_F(PreferencesSheet, TheLightPageMovesTheLiveLightAndOkStoresItInTheFile) {
    const std::string before = fileBytes();
    ASSERT_FALSE(pointsAtTheViewer(LightSourceTable.direction[0]));
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, lightTab);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page, lightPageWindow);
        EXPECT_EQ(lastPageCreated, lightPage);
        EXPECT_FALSE(isWindowVisible(getDialogItem(page, lightResetItem)));
        EXPECT_FALSE(isWindowVisible(getDialogItem(page, lightSaveItem)));
        // The page's "view direction" note has the window's eye.
        EXPECT_TRUE(showsPicture(page, lightViewPictureItem, drawLightViewPicture()));
        dragFirstLightAtTheViewer(page);
        EXPECT_TRUE(pointsAtTheViewer(LightSourceTable.direction[0]));
        saveScreenshot(sheet, "preferences-light-page");
        clickDialogItem(sheet, itemCancel);
    });
    EXPECT_EQ(lightPageWindow, nullptr);
    EXPECT_TRUE(pointsAtTheViewer(LightSourceTable.direction[0]));
    EXPECT_EQ(fileBytes(), before);

    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, lightTab);
        ASSERT_NE(page, nullptr);
        // The page starts from the stored lights.
        EXPECT_FALSE(pointsAtTheViewer(LightSourceTable.direction[0]));
        dragFirstLightAtTheViewer(page);
        ASSERT_TRUE(pressDialogItem(page, lightOnItem + 1));
        EXPECT_EQ(LightSourceTable.on[1], 0);
        clickDialogItem(sheet, itemOk);
    });
    const std::string after = fileBytes();
    ASSERT_EQ(after.size(), preferenceFileSize);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(realAt(after, lightDirectionOffset + 8 * k), ViewState.orientation[k][2], 1e-12);
    EXPECT_EQ(after[lightOnOffset + 2], 0);
    EXPECT_EQ(after[lightOnOffset], 1);
    EXPECT_TRUE(pointsAtTheViewer(preferenceLightSettings.direction[0]));
}

// All lights switched off on the page are refused as the Light Source window refuses them:
// the notice, and the lights of the page's opening stay, in the program and in the file.
TEST_F(PreferencesSheet, AllLightsSwitchedOffOnThePageAreRefusedWithTheirNotice) {
    const std::string before = fileBytes();
    const LightSourceTableRecord opening = LightSourceTable;
    AnsweredMessageBoxes boxes;
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, lightTab);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(pressDialogItem(page, lightOnItem));
        ASSERT_TRUE(pressDialogItem(page, lightOnItem + 1));
        EXPECT_EQ(LightSourceTable.on[0] + LightSourceTable.on[1] + LightSourceTable.on[2], 0);
        clickDialogItem(sheet, itemOk);
    });
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid Setting! No light source is on.");
    EXPECT_EQ(LightSourceTable.on[0], opening.on[0]);
    EXPECT_EQ(LightSourceTable.on[1], opening.on[1]);
    EXPECT_EQ(std::memcmp(LightSourceTable.direction, opening.direction, sizeof opening.direction), 0);
    EXPECT_EQ(fileBytes().substr(lightOnOffset, 8), before.substr(lightOnOffset, 8));
}

// The search range of the Tolerance page is the pick radius: O.K. makes a typed 9 the
// radius and writes it to "QDVL.prf"; the next start of the program reads it back.
TEST_F(PreferencesSheet, TheSearchRangeTypedOnTheTolerancePageIsThePickRadiusNowAndAfterARestart) {
    ASSERT_EQ(pickState.pickTolerance, 5);
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, toleranceTab);
        ASSERT_NE(page, nullptr);
        typeInto(sheet, page, toleranceSearchRangeItem, "9");
        clickDialogItem(sheet, itemOk);
    });
    EXPECT_EQ(pickState.pickTolerance, 9);
    EXPECT_EQ(wordAt(fileBytes(), searchRangeOffset), 9);

    shutDownProgram();
    initPreferenceDefaults();
    pickState.pickTolerance = defaultPickTolerance;
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    pumpProgramFor(50);
    EXPECT_EQ(preferenceBlocks.tolerance.searchRange, 9);
    EXPECT_EQ(pickState.pickTolerance, 9);
}

// The Rendering page: the shininess field refuses 12 with its notice and shows the value
// again, the reflection formula shows or hides it; O.K. makes the formula, the contrast
// and the overlay live and writes them, Cancel drops them.
TEST_F(PreferencesSheet, TheRenderingPageRefusesAShininessOfTwelveAndOkMakesItsChoicesLive) {
    const std::string before = fileBytes();
    ASSERT_EQ(lightReflectionFormula, 1);
    // The stored interpolation, "Surface normal", is the live one from the start.
    EXPECT_EQ(interpolateBySurfaceNormal, 1);
    EXPECT_EQ(optimumContrast, 0);
    AnsweredMessageBoxes boxes;
    for (bool ok : {false, true}) {
        static bool pressOk;
        pressOk = ok;
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, renderingTab);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(lastPageCreated, renderingPage);
            EXPECT_TRUE(isWindowVisible(getDialogItem(page, renderShininessItem)));
            typeInto(sheet, page, renderShininessItem, "12");
            char shown[64] = {};
            EXPECT_TRUE(getDialogItemText(page, renderShininessItem, shown));
            EXPECT_EQ(std::string(shown), "3");   // the value before
            ASSERT_TRUE(pressDialogItem(page, renderLinearItem));
            EXPECT_FALSE(isWindowVisible(getDialogItem(page, renderShininessItem)));
            typeInto(sheet, page, renderContrastItem, "40");
            ASSERT_TRUE(pressDialogItem(page, 38));   // mesh in white
            ASSERT_TRUE(pressDialogItem(page, renderGreyLevelItem));
            ASSERT_TRUE(pressDialogItem(page, renderOptimumItem));
            saveScreenshot(sheet, "preferences-rendering-page");
            clickDialogItem(sheet, pressOk ? itemOk : itemCancel);
        });
        if (!ok) {
            EXPECT_EQ(lightReflectionFormula, 1);
            EXPECT_EQ(shadingContrast, 60);
            EXPECT_EQ(interpolateBySurfaceNormal, 1);
            EXPECT_EQ(optimumContrast, 0);
            EXPECT_EQ(fileBytes(), before);
        }
    }
    ASSERT_GE(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "The shininess factor should be between 1 and 10!");
    EXPECT_EQ(lightReflectionFormula, 0);
    EXPECT_EQ(lightShininess, 3.0);
    EXPECT_EQ(shadingContrast, 40);
    EXPECT_EQ(interpolateBySurfaceNormal, 0);
    EXPECT_EQ(optimumContrast, 1);
    EXPECT_EQ(toolState[wordRenderKind], 2);
    const std::string after = fileBytes();
    ASSERT_EQ(after.size(), preferenceFileSize);
    auto word = [&after](size_t at) { return (int16_t)((uint8_t)after[at] | ((uint8_t)after[at + 1] << 8)); };
    EXPECT_EQ(word(92 + 16), 0);
    EXPECT_EQ(word(92 + 20), 40);
    EXPECT_EQ(word(92 + 42), 2);
    EXPECT_EQ(word(92 + 36), 0);
    EXPECT_EQ(word(92 + 32), 1);
    EXPECT_EQ(realAt(after, 92 + 8), 3.0);
}

// The Grid page changes the live grid at once and Cancel gives back the grid of its
// opening; O.K. keeps and writes it and refits the grid: at pitch 32 instead of 16 the
// range keeps its pixels (half the model length) and the origin keeps its pixel.
TEST_F(PreferencesSheet, TheGridPageChangesTheGridAtOnceAndOkRefitsItAroundTheOrigin) {
    static std::string gridNotice;
    gridNotice.clear();
    const std::string before = fileBytes();
    const GridSettingsRecord opening = GridSettings;
    ASSERT_EQ(opening.gridPitch, 16);
    ASSERT_EQ(opening.gridScale, 1.0);
    ASSERT_EQ(opening.thickLineInterval, 10);
    double origin[3] = {gridBox[2][0], gridBox[2][1], gridBox[2][2]}, pixelBefore[3];
    projectPointToScreen(origin, pixelBefore, 2);
    const double widthBefore = gridBox[1][0] - gridBox[2][0];
    ASSERT_GT(widthBefore, 0);
    for (bool ok : {false, true}) {
        static bool pressOk;
        pressOk = ok;
        runSheetFromTheEditMenu([](WindowRef sheet) {
            // The sheet opens on the Grid page.
            ASSERT_EQ(getPropertySheetCurrentPage(sheet), gridTab);
            WindowRef page = getPropertySheetPage(sheet, gridTab);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(lastPageCreated, gridPage);
            char shown[64] = {};
            ASSERT_TRUE(getDialogItemText(page, 8, shown));
            EXPECT_EQ(std::string(shown), "16");
            typeInto(sheet, page, 8, "32");
            EXPECT_EQ(GridSettings.gridPitch, 32);   // live at once
            typeInto(sheet, page, 7, "abc");        // no number: the scale stays
            EXPECT_EQ(GridSettings.gridScale, 1.0);
            ASSERT_TRUE(pressDialogItem(page, 9));    // thick lines every 5
            ASSERT_TRUE(pressDialogItem(page, 41));   // opaque planes
            EXPECT_EQ(GridSettings.thickLineInterval, 5);
            saveScreenshot(sheet, "preferences-grid-page");
            if (pressOk) gridNotice = okRefusedUntilRetyped(sheet, page, 7, "1");
            else clickDialogItem(sheet, itemCancel);
        });
        if (!ok) {
            EXPECT_EQ(GridSettings.gridPitch, 16);
            EXPECT_EQ(GridSettings.thickLineInterval, 10);
            EXPECT_EQ(GridSettings.planeTransparency, opening.planeTransparency);
            EXPECT_EQ(gridBox[1][0] - gridBox[2][0], widthBefore);
            EXPECT_EQ(fileBytes(), before);
        }
    }
    EXPECT_NE(gridNotice.find("\"abc\" is not a number. The value is kept."), std::string::npos) << gridNotice;
    EXPECT_EQ(GridSettings.gridPitch, 32);
    EXPECT_EQ(GridSettings.thickLineInterval, 5);
    EXPECT_EQ(GridSettings.planeTransparency, 1);
    EXPECT_NEAR(gridBox[1][0] - gridBox[2][0], widthBefore * 16 / 32, 1e-12);
    EXPECT_EQ(ViewState.baseScale, 32.0);
    double pixelAfter[3];
    projectPointToScreen(origin, pixelAfter, 2);
    EXPECT_NEAR(pixelAfter[0], pixelBefore[0], 1e-9);
    EXPECT_NEAR(pixelAfter[1], pixelBefore[1], 1e-9);
    const std::string after = fileBytes();
    ASSERT_EQ(after.size(), preferenceFileSize);
    EXPECT_EQ(wordAt(after, gridPitchOffset), 32);
    EXPECT_EQ(wordAt(after, gridIntervalOffset), 5);
    EXPECT_EQ(wordAt(after, gridPlaneOffset), 1);
    EXPECT_EQ(realAt(after, gridScaleOffset), 1.0);
    // Read back, the file gives the program this grid.
    GridSettings.gridPitch = 16;
    ASSERT_TRUE(applyPreferenceRecord(after));
    EXPECT_EQ(preferenceBlocks.grid.gridPitch, 32);
    EXPECT_EQ(preferenceBlocks.grid.markingInterval, 5);
}

// The units block starts at byte 290: the switch, force, length, time and temperature.
constexpr size_t unitsOffset = 290;

std::string itemText(WindowRef page, int16_t item) {
    char shown[128] = {};
    getDialogItemText(page, item, shown);
    return shown;
}

// On the Units page: units on (in m and sec), then kip, which takes the length to
// ft and Centigrade to Fahrenheit.
void chooseKipOnTheUnitsPage(WindowRef sheet) {
    WindowRef page = choosePage(sheet, unitsTab);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(lastPageCreated, unitsPage);
    EXPECT_TRUE(isCheckBoxChecked(page, unitsNone));
    EXPECT_EQ(itemText(page, unitsGravityLabel), "Gravitational accel. = 1");
    EXPECT_FALSE(isWindowEnabled(getDialogItem(page, unitsFirstForce)));
    ASSERT_TRUE(pressDialogItem(page, unitsNone));
    EXPECT_TRUE(isWindowEnabled(getDialogItem(page, unitsFirstForce)));
    // Standard gravity, 9.80665 m/s².
    EXPECT_EQ(itemText(page, unitsGravityLabel), "Gravitational accel. = 9.80665");
    ASSERT_TRUE(pressDialogItem(page, 14));   // kip
    EXPECT_TRUE(isCheckBoxChecked(page, 19));   // ft
    EXPECT_TRUE(isCheckBoxChecked(page, 25));   // Fahrenheit
    // 9.80665 / 0.3048 ft/s².
    EXPECT_EQ(itemText(page, unitsGravityLabel), "Gravitational accel. = 32.174");
    EXPECT_FALSE(isCheckBoxChecked(page, unitsFirstLength));
    saveScreenshot(sheet, "preferences-units-page");
}

// Units chosen on the Units page are taken by O.K. only when it is the page made last, and
// then they are the model's units too; O.K. without the page leaves them.
TEST_F(PreferencesSheet, UnitsOfTheUnitsPageAreTakenWhenItIsThePageMadeLast) {
    const std::string before = fileBytes();
    ASSERT_EQ(preferenceBlocks.units.unitsOn, 0);
    const UnitSystem opening = currentUnitSystem;
    runSheetFromTheEditMenu([](WindowRef sheet) {
        chooseKipOnTheUnitsPage(sheet);
        clickDialogItem(sheet, itemCancel);
    });
    EXPECT_EQ(fileBytes(), before);
    runSheetFromTheEditMenu([](WindowRef sheet) {
        chooseKipOnTheUnitsPage(sheet);
        ASSERT_NE(choosePage(sheet, editTab), nullptr);   // a page not made before
        clickDialogItem(sheet, itemOk);
    });
    EXPECT_EQ(preferenceBlocks.units.unitsOn, 0);
    EXPECT_TRUE(sameUnitSystem(currentUnitSystem, opening));
    EXPECT_EQ(fileBytes().substr(unitsOffset, 10), before.substr(unitsOffset, 10));

    runSheetFromTheEditMenu([](WindowRef sheet) {
        chooseKipOnTheUnitsPage(sheet);
        clickDialogItem(sheet, itemOk);
    });
    const UnitSystem kip{1, 6, 3, 0, 1};
    EXPECT_TRUE(sameUnitSystem(currentUnitSystem, kip));
    EXPECT_TRUE(sameUnitSystem(preferredUnitSystem, kip));
    std::string after = fileBytes();
    const int16_t words[5] = {1, 6, 3, 0, 1};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(wordAt(after, unitsOffset + 2 * k), words[k]) << k;

    runSheetFromTheEditMenu([](WindowRef sheet) { clickDialogItem(sheet, itemOk); });
    EXPECT_TRUE(sameUnitSystem(currentUnitSystem, kip));
    EXPECT_EQ(fileBytes().substr(unitsOffset, 10), after.substr(unitsOffset, 10));
    currentUnitSystem = opening;
}

// A label size class chosen on the View page gives the labels its cell at O.K.: 8 x 16
// pixels for class 5, 9 x 18 for class 8.
TEST_F(PreferencesSheet, TheViewPagesLabelSizeClassSetsTheLabelCellOnOk) {
    const struct {
        int16_t sizeClass, width, height;
    } cases[] = {{5, 8, 16}, {8, 9, 18}};
    for (const auto& c : cases) {
        static int16_t item;
        item = (int16_t)(viewFirstFontItem + c.sizeClass - 1);
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, viewTab);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(pressDialogItem(page, item));
            clickDialogItem(sheet, itemOk);
        });
        EXPECT_EQ(DisplayOptions.fontSizeClass, c.sizeClass);
        EXPECT_EQ(labelCharWidth, c.width);
        EXPECT_EQ(labelCharHeight, c.height);
    }
    DisplayOptions.fontSizeClass = 1;
    updateLabelCharSize();
}

// The Solver page's two counts take whole numbers from 1 to 128; others leave them.
TEST_F(PreferencesSheet, TheSolverPagesCountsTakeNumbersFromOneTo128) {
    ASSERT_EQ(solverPreferences.frontalBufferCount, 1);
    ASSERT_EQ(solverPreferences.residualIterations, 20);
    static std::string solverNotice;
    solverNotice.clear();
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, solverTab);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(lastPageCreated, solverPage);
        EXPECT_EQ(itemText(page, solverResidualItem), "20");
        EXPECT_TRUE(isCheckBoxChecked(page, solverFirstSmoothingItem));
        typeInto(sheet, page, solverBufferItem, "64");
        typeInto(sheet, page, solverResidualItem, "0");
        typeInto(sheet, page, solverResidualItem, "129");
        saveScreenshot(sheet, "preferences-solver-page");
        solverNotice = okRefusedUntilRetyped(sheet, page, solverResidualItem, "20");
    });
    EXPECT_EQ(solverNotice, "Residual iterations takes a whole number from 1 to 128. The value is kept.");
    EXPECT_EQ(solverPreferences.frontalBufferCount, 64);
    EXPECT_EQ(solverPreferences.residualIterations, 20);
    EXPECT_EQ(residualIterationCount, 20);
    const std::string after = fileBytes();
    EXPECT_EQ(wordAt(after, 300), 64);
    EXPECT_EQ(wordAt(after, 300 + 18), 20);
}

// The View page's three aids are set at once to the page's word, with their menu checks,
// and Cancel keeps them so; the stored block changes only on O.K.
struct ViewAid {
    int16_t item;
    int16_t* stored;
    uint8_t* live;
    const char* menu;
    const char* menuItem;
};
ViewAid aid{};

TEST_F(PreferencesSheet, TheViewPageTurnsItsAidsAtOnceAndCancelKeepsThem) {
    const ViewAid aids[] = {
        {viewMarkObjectItem, &DisplayOptions.highlightUnderCursor, &markObjectUnderCursor, "View",
         "Mark Object Under Cursor"},
        {viewMarkObjectItem + 1, &DisplayOptions.objectTips, &showObjectTip, "View", "Show Object Tip"},
        {viewMarkObjectItem + 2, &DisplayOptions.dialogItemTips, &itemTipSwitch, "Assign", "Show Item Tip"},
    };
    for (const ViewAid& a : aids) {
        SCOPED_TRACE(a.menuItem);
        const int16_t stored = *a.stored;
        aid = a;
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, viewTab);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(lastPageCreated, viewPage);
            ASSERT_TRUE(pressDialogItem(page, aid.item));
            clickDialogItem(sheet, itemCancel);
        });
        // The aid takes the page's new word: the other of the stored one.
        EXPECT_EQ(*a.live, stored ? 0 : 1);
        EXPECT_EQ(menuItemState(mainFrameWindow, a.menu, a.menuItem) & menuEntryChecked,
                  stored ? 0 : menuEntryChecked);
        EXPECT_EQ(*a.stored, stored);
    }
}

// A shaded view whose image the View page no longer keeps goes back to the wireframe on
// O.K., with the Graphic menu's checks; Cancel leaves it shaded.
TEST_F(PreferencesSheet, DroppingTheKeptShadedImageOnTheViewPageReturnsTheViewToTheWireframe) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpProgramFor(50);
    ASSERT_EQ(renderStyle, styleShaded);
    for (bool ok : {false, true}) {
        static bool pressOk;
        pressOk = ok;
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, viewTab);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(pressDialogItem(page, viewFirstKeptItem + 1));
            clickDialogItem(sheet, pressOk ? itemOk : itemCancel);
        });
        EXPECT_EQ(renderStyle, ok ? styleWireframe : styleShaded);
        EXPECT_EQ(menuItemState(mainFrameWindow, "Graphic", "Shaded Image") & menuEntryChecked,
                  ok ? 0 : menuEntryChecked);
        EXPECT_EQ(menuItemState(mainFrameWindow, "Graphic", "Wireframe") & menuEntryChecked,
                  ok ? menuEntryChecked : 0);
    }
    EXPECT_EQ(DisplayOptions.shadedImageKept, 0);
    DisplayOptions.shadedImageKept = 1;
}

// The View, Screen, Solver and Edit pages: a choice clicked on the page is dropped by
// Cancel and kept by O.K., in the program and at its place in the file.
struct PageChoice {
    int32_t page;
    int16_t item;
    size_t fileOffset;
    int16_t* live;
    int16_t chosen;
};
PageChoice choice{};

TEST_F(PreferencesSheet, ChoicesOfTheViewScreenSolverAndEditPagesAreKeptOnlyOnOk) {
    const PageChoice cases[] = {
        {viewTab, viewFirstKeptItem + 1, 252 + 2, &DisplayOptions.shadedImageKept, 0},
        {viewTab, viewFirstFontItem + 2, 252 + 20, &DisplayOptions.fontSizeClass, 3},
        {screenTab, screenWhiteItem + 1, 282 + 4, &screenPreferences.windowBackground, 0},
        {screenTab, screenActualSizeItem + 2, 282, &screenPreferences.windowResolution, 2},
        {solverTab, solverFirstSmoothingItem + 2, 300 + 8, &solverPreferences.smoothingMethod, 9},
        {solverTab, solverProgressItem + 2, 300 + 6, &solverPreferences.checkDiskSpace, 1},
        {solverTab, solverCondensationItem + 1, 300 + 16, &solverPreferences.constraintMethod, 2},
        {editTab, editAttributesAskItem, 320, &editPreferences.attributeEditing, 1},
        {editTab, editAssignFramesItem + 2, 320 + 8, &editPreferences.assignToVolumes, 1},
        {editTab, editInheritOverrideItem, 320 + 12, &editPreferences.stagedInheritance, 1},
    };
    for (const PageChoice& c : cases) {
        const std::string before = fileBytes();
        const int16_t opening = *c.live;
        ASSERT_NE(opening, c.chosen);
        choice = c;
        for (bool ok : {false, true}) {
            static bool pressOk;
            pressOk = ok;
            runSheetFromTheEditMenu([](WindowRef sheet) {
                WindowRef page = choosePage(sheet, choice.page);
                ASSERT_NE(page, nullptr);
                ASSERT_TRUE(pressDialogItem(page, choice.item));
                EXPECT_EQ(isCheckBoxChecked(page, choice.item), choice.chosen != 0 || choice.page != viewTab);
                clickDialogItem(sheet, pressOk ? itemOk : itemCancel);
            });
            if (!ok) {
                EXPECT_EQ(*c.live, opening) << c.item;
                EXPECT_EQ(fileBytes(), before) << c.item;
            }
        }
        EXPECT_EQ(*c.live, c.chosen) << c.item;
        const std::string after = fileBytes();
        ASSERT_EQ(after.size(), preferenceFileSize);
        EXPECT_EQ((int16_t)((uint8_t)after[c.fileOffset] | ((uint8_t)after[c.fileOffset + 1] << 8)), c.chosen) << c.item;
    }
    saveScreenshot(mainFrameWindow, "preferences-after-black-background");
}

// The edition with both solvers, started as its geotechnical solver.
class GeotechnicalPreferencesSheet : public PreferencesSheet {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_BRAND", "3", 1);
        variant_ = "3";
        PreferencesSheet::SetUp();
        if (HasFatalFailure()) return;
        // The brand is fixed once per process; these tests run one to a process.
        ASSERT_EQ(editionBrand, structuralBrand);
        ASSERT_TRUE(isGeotechnicalVariant());
    }
};

std::string frameTitle() {
    char title[256] = {};
    getWindowTitle(mainFrameWindow, title, sizeof title);
    return title;
}

struct UnitSet {
    int16_t item, force, length, time;
    const char* displacement;   // the unit of a displacement in the set
    double gravity;             // 9.80665 m/s² in the set's length per time squared
};
UnitSet unitSet{};

// The dark columns of the picture item, as runs: one run a glyph (or touching glyphs).
struct InkRun {
    int32_t left, right, top, bottom;
};
std::vector<InkRun> inkRuns(WindowRef page, int16_t item) {
    WindowRef control = getDialogItem(page, item);
    std::vector<InkRun> runs;
    uint32_t colour = 0;
    bool inRun = false;
    for (int32_t x = 0; readPicturePixel(control, x, 0, &colour); ++x) {
        int32_t top = -1, bottom = -1;
        for (int32_t y = 0; readPicturePixel(control, x, y, &colour); ++y)
            if (isDarkColour(colour)) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({x, x, top, bottom});
        InkRun& r = runs.back();
        r.right = x;
        r.top = std::min(r.top, top);
        r.bottom = std::max(r.bottom, bottom);
        inRun = true;
    }
    return runs;
}

// The Units page offers whole sets: it starts from the stored set, O.K. stores the chosen
// one with its force, length and time words and makes them the model's (result units
// and the gravity label follow); Cancel leaves the file as it was, byte for byte.
TEST_F(GeotechnicalPreferencesSheet, TheUnitsPageStoresAWholeUnitSetOnOk) {
    const double g = 9.80665;
    const UnitSet sets[] = {
        {8, 1, 0, 0, "m", g},
        {9, 2, 2, 0, "mm", g * 1000},
        {10, 8, 2, 0, "mm", g * 1000},
        {11, 7, 3, 1, "ft", g / 0.3048 * 3600 * 3600},
    };
    for (const UnitSet& set : sets) {
        SCOPED_TRACE(set.item);
        unitSet = set;
        const std::string before = fileBytes();
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, unitsTab);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(pressDialogItem(page, unitSet.item));
            clickDialogItem(sheet, itemCancel);
        });
        EXPECT_EQ(fileBytes(), before);

        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, unitsTab);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(pressDialogItem(page, unitSet.item));
            char text[64];
            snprintf(text, sizeof text, "Gravitational accel. = %g", unitSet.gravity);
            EXPECT_EQ(itemText(page, unitsGravityLabel), text);
            clickDialogItem(sheet, itemOk);
        });
        const std::string after = fileBytes();
        ASSERT_EQ(after.size(), preferenceFileSize);
        const int16_t words[4] = {(int16_t)(set.item - unitsNone), set.force, set.length, set.time};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(wordAt(after, unitsOffset + 2 * k), words[k]) << k;
        // Only the units block changed.
        EXPECT_EQ(after.substr(0, unitsOffset), before.substr(0, unitsOffset));
        EXPECT_EQ(after.substr(unitsOffset + 10), before.substr(unitsOffset + 10));
        EXPECT_EQ(currentUnitSystem.forceUnit, set.force);
        EXPECT_EQ(currentUnitSystem.lengthUnit, set.length);
        EXPECT_EQ(currentUnitSystem.timeUnit, set.time);
        char unit[32] = {};
        findResultUnitText("Displacement X", unit, sizeof unit);
        EXPECT_STREQ(unit, set.displacement);

        // The page opens again on the stored set.
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, unitsTab);
            ASSERT_NE(page, nullptr);
            for (int16_t item = unitsNone; item <= unitsLastOption; ++item)
                EXPECT_EQ(isCheckBoxChecked(page, item), item == unitSet.item) << item;
            clickDialogItem(sheet, itemCancel);
        });
    }
}

// The acceleration's unit beside the gravity label is drawn with its power raised: the
// "2" of m/sec2 ends above the foot of the "c" before it and starts above its top; with
// no units nothing is drawn.
TEST_F(GeotechnicalPreferencesSheet, TheGravityUnitIsDrawnWithItsPowerRaised) {
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, unitsTab);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(isCheckBoxChecked(page, unitsNone));
        EXPECT_EQ(itemText(page, unitsGravityLabel), "Gravitational accel. = 1");
        EXPECT_EQ(darkPicturePixels(page, unitsGravityUnit), 0);
        ASSERT_TRUE(pressDialogItem(page, 8));   // kN, m, sec
        std::vector<InkRun> runs = inkRuns(page, unitsGravityUnit);
        saveScreenshot(sheet, "preferences-units-sets-page");
        // m / s e c 2
        ASSERT_GE(runs.size(), 5u);
        const InkRun& power = runs.back();
        const InkRun& c = runs[runs.size() - 2];
        // On the line the "2" would end where the "c" does.
        EXPECT_LT(power.bottom, c.bottom);
        EXPECT_LT(power.top, c.top);
        // Drawn 5 pixels in from the item's left edge.
        EXPECT_GE(runs.front().left, 5);
        EXPECT_LE(runs.front().left, 7);
        clickDialogItem(sheet, itemCancel);
    });
}

// The Solver page of the edition with both solvers chooses the solver to start with;
// O.K. with a new choice turns the running program to it: its Solve menu, title and
// edition, and Solve > Solve runs that solver; a choice naming the running solver keeps
// its results. Cancel leaves the file byte for byte.
int16_t startChoice = 0;
TEST_F(GeotechnicalPreferencesSheet, TheStartUpSolverChosenOnTheSolverPageRunsAtOk) {
    const size_t startupOffset = 300 + 14;
    ASSERT_EQ(solverPreferences.startupSolverBrand, -2);
    const std::string before = fileBytes();
    runSheetFromTheEditMenu([](WindowRef sheet) {
        WindowRef page = choosePage(sheet, solverTab);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(isCheckBoxChecked(page, solverGeotechnicalStartItem + 2));
        // The frontal buffers and residual iterations are not the geotechnical solver's.
        EXPECT_FALSE(isWindowVisible(getDialogItem(page, solverBufferItem)));
        EXPECT_FALSE(isWindowVisible(getDialogItem(page, solverResidualItem)));
        ASSERT_TRUE(pressDialogItem(page, solverGeotechnicalStartItem + 1));
        saveScreenshot(sheet, "preferences-start-up-solver");
        clickDialogItem(sheet, itemCancel);
    });
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(isGeotechnicalVariant());

    const struct {
        int16_t item, stored;
        ProductVariant variant;
        const char* title;
        bool switches;   // a solver other than the running one: its results are dropped
    } cases[] = {
        {solverGeotechnicalStartItem + 1, 0, variantStandard, "Trelvane :  ", true},
        {solverGeotechnicalStartItem, 3, variantGeotechnical, "Talmuro :  ", true},
        {solverGeotechnicalStartItem + 2, -2, variantStandard, "Trelvane :  ", true},
        {solverGeotechnicalStartItem + 1, 0, variantStandard, "Trelvane :  ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        startChoice = c.item;
        const int16_t shown = solverPreferences.startupSolverBrand;
        static int16_t shownItem;
        shownItem = shown == 3 ? solverGeotechnicalStartItem
                    : shown == 0 ? solverGeotechnicalStartItem + 1 : solverGeotechnicalStartItem + 2;
        analysisSetup.solutionState = 2;   // as after a run
        runSheetFromTheEditMenu([](WindowRef sheet) {
            WindowRef page = choosePage(sheet, solverTab);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(isCheckBoxChecked(page, shownItem));
            // The notice of the last Solve may have kept the activation.
            activateWindowForInput(sheet);
            ASSERT_TRUE(pressDialogItem(page, startChoice));
            static WindowRef shownPage;
            shownPage = page;
            pumpProgramUntil([] { return isCheckBoxChecked(shownPage, startChoice); }, 3000);
            EXPECT_TRUE(isCheckBoxChecked(page, startChoice));
            clickDialogItem(sheet, itemOk);
        });
        EXPECT_EQ(wordAt(fileBytes(), startupOffset), c.stored);
        EXPECT_EQ(analysisSetup.solutionState, c.switches ? 1 : 2);
        analysisSetup.solutionState = 1;
        EXPECT_EQ(productVariant, c.variant);
        EXPECT_EQ(frameTitle().rfind(c.title, 0), 0u) << frameTitle();
        lastSolveMenuSolver = -1;
        {
            MessageBoxClick notice("OK");
            static MessageBoxClick* box;
            box = &notice;
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
            pumpProgramUntil([] { return box->answered(); }, 10000);
            // The geotechnical setting starts the model staged: with no stage defined
            // either Solve refuses it first for that.
            EXPECT_EQ(notice.text(), "No model step defined!");
        }
        EXPECT_EQ(lastSolveMenuSolver, c.variant);
        // The geotechnical Solve menu has "Analysis Output Items..." where the other has more.
        EXPECT_EQ(menuItemState(mainFrameWindow, "Solve", "Optimize Node No.") >= 0, c.variant == variantStandard);
    }
}

}  // namespace
