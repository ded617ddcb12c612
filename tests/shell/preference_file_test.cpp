// The preference file "QDVL.prf": written on a first run, read back field by field at
// the byte offsets of its layout, out-of-range fields and other versions left at the
// defaults, and the program's start-up creating it.
#include <gtest/gtest.h>

#include "analysis/elements/skew_supports.h"
#include "graphics/views/drawing_grid.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/shading_options.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/menu_states.h"
#include "platform/settings_folder.h"
#include "results/unit_system.h"
#include "shell/frame_window.h"
#include "shell/preference_file.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdlib>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string preferencePath() { return settingsFilePath("QDVL.prf"); }

std::string fileBytes() {
    std::ifstream in(preferencePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& bytes) {
    std::ofstream out(preferencePath(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

void putWord(std::string& image, size_t offset, int16_t value) {
    image[offset] = (char)(value & 0xff);
    image[offset + 1] = (char)((uint16_t)value >> 8);
}

void putReal(std::string& image, size_t offset, double value) {
    uint64_t bits;
    memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; i++) image[offset + i] = (char)((bits >> (8 * i)) & 0xff);
}

int16_t wordAt(const std::string& image, size_t offset) {
    return (int16_t)((uint8_t)image[offset] | ((uint8_t)image[offset + 1] << 8));
}

class PreferenceFile : public testing::Test {
protected:
    void SetUp() override {
        createSettingsFolder();
        std::filesystem::remove(preferencePath());
        initPreferenceDefaults();
    }
    void TearDown() override {
        std::filesystem::remove(preferencePath());
        initPreferenceDefaults();
        // The live copies of the defaults, as a first run makes them.
        readPreferenceFile();
        std::filesystem::remove(preferencePath());
        preferredUnitSystem = UnitSystem{0, 1, 0, 0, 0};
    }
    // A file of the current version with every field at its default.
    static std::string defaultImage() {
        initPreferenceDefaults();
        return collectPreferenceRecord();
    }
};

TEST_F(PreferenceFile, AFirstRunWritesTheDefaultsIn334Bytes) {
    ASSERT_TRUE(readPreferenceFile());
    std::string image = fileBytes();
    ASSERT_EQ(image.size(), 334u);
    EXPECT_EQ(wordAt(image, 0), 1075);
    EXPECT_EQ(wordAt(image, 2), 1);
    EXPECT_EQ(wordAt(image, 4), 2);       // X axis red
    EXPECT_EQ(wordAt(image, 16), 16);     // grid pitch
    EXPECT_EQ(wordAt(image, 92 + 18), 64);   // contour colours
    EXPECT_EQ(wordAt(image, 282), 3);     // window resolution 1024 x 768
    EXPECT_EQ(wordAt(image, 292), 1);     // kN
    EXPECT_EQ(wordAt(image, 300 + 8), 7); // conjugate smoothing
    EXPECT_EQ(wordAt(image, 300 + 18), 20);
    EXPECT_EQ(wordAt(image, 320 + 2), 1);
    double scale;
    memcpy(&scale, image.data() + 28, 8);
    EXPECT_EQ(scale, 1.0);
}

TEST_F(PreferenceFile, FieldsAreReadFromTheirOffsetsAndOutOfRangeOnesKeepTheDefaults) {
    std::string image = defaultImage();
    putWord(image, 290, 1);          // units on
    putWord(image, 292, 6);          // kip
    putWord(image, 294, 3);          // ft
    putWord(image, 300, 64);         // frontal buffers
    putWord(image, 300 + 14, 3);     // start-up solver
    putWord(image, 320 + 12, 1);     // staged inheritance
    putWord(image, 92 + 42, 2);      // shading overlay
    putWord(image, 140 + 24 + 4, 1); // light 3 on
    // Out of range: each keeps its default.
    putWord(image, 282, 9);          // window resolution
    putWord(image, 300 + 8, 3);      // smoothing method
    putWord(image, 300 + 16, 5);     // constraint method
    putWord(image, 296, -1);         // time unit
    putWord(image, 92 + 18, 100);    // contour colours
    putReal(image, 4 + 24, 0.0);     // grid scale below its range
    writeBytes(image);

    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(preferredUnitSystem.unitsOn, 1);
    EXPECT_EQ(preferredUnitSystem.forceUnit, 6);
    EXPECT_EQ(preferredUnitSystem.lengthUnit, 3);
    EXPECT_EQ(preferredUnitSystem.timeUnit, 0);
    EXPECT_EQ(solverPreferences.frontalBufferCount, 64);
    EXPECT_EQ(solverPreferences.startupSolverBrand, 3);
    EXPECT_EQ(solverPreferences.smoothingMethod, 7);
    EXPECT_EQ(solverPreferences.constraintMethod, 1);
    EXPECT_EQ(editPreferences.stagedInheritance, 1);
    EXPECT_EQ(screenPreferences.windowResolution, 3);
    EXPECT_EQ(preferenceBlocks.rendering.contourColours, 64);
    EXPECT_EQ(preferenceBlocks.grid.gridScale, 1.0);
    EXPECT_EQ(toolState[wordRenderKind], 2);
    EXPECT_EQ(LightSourceTable.on[2], 1);
}

TEST_F(PreferenceFile, AnotherVersionOrAShortFileLeavesTheRestAtTheDefaults) {
    std::string image = defaultImage();
    putWord(image, 0, 1074);
    putWord(image, 300, 64);
    writeBytes(image);
    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(solverPreferences.frontalBufferCount, 1);
    EXPECT_EQ(fileBytes(), image);   // not rewritten

    image = defaultImage();
    putWord(image, 4 + 12, 32);      // grid pitch, inside the short file
    putWord(image, 300, 64);         // past its end
    writeBytes(image.substr(0, 100));
    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(preferenceBlocks.grid.gridPitch, 32);
    EXPECT_EQ(solverPreferences.frontalBufferCount, 1);
}

TEST_F(PreferenceFile, SavedPreferencesComeBackAfterARestart) {
    ASSERT_TRUE(readPreferenceFile());
    solverPreferences.residualIterations = 50;
    preferenceBlocks.units = UnitsPreferences{1, 2, 2, 1, 2};
    preferenceBlocks.tolerance.curveTolerance = 0.002;
    ASSERT_TRUE(savePreferences());
    EXPECT_EQ(fileBytes().size(), 334u);
    initPreferenceDefaults();
    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(solverPreferences.residualIterations, 50);
    EXPECT_EQ(preferredUnitSystem.forceUnit, 2);
    EXPECT_EQ(preferredUnitSystem.temperatureUnit, 2);
    EXPECT_EQ(preferenceBlocks.tolerance.curveTolerance, 0.002);

    std::filesystem::remove(preferencePath());
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(savePreferences());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Fail to create preference file!");
}

TEST_F(PreferenceFile, TheProgramCreatesTheFileWhenItStarts) {
    REQUIRE_WINDOW_SYSTEM();
    setenv("QUADRIVEL_VARIANT", "0", 1);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    std::string image = fileBytes();
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
    ASSERT_EQ(image.size(), 334u);
    EXPECT_EQ(wordAt(image, 0), 1075);
    EXPECT_EQ(wordAt(image, 2), 1);
}

// The grid the user stored is the grid of the started program: the defaults set at
// start-up come before the file, not after it.
TEST_F(PreferenceFile, TheStoredGridIsTheGridOfTheStartedProgram) {
    REQUIRE_WINDOW_SYSTEM();
    std::string image = defaultImage();
    putWord(image, 4 + 0, 3);        // X axis grey
    putWord(image, 4 + 12, 24);      // pitch
    putWord(image, 4 + 14, 5);       // thick line every fifth
    putReal(image, 4 + 24, 2.5);     // scale
    writeBytes(image);
    setenv("QUADRIVEL_VARIANT", "0", 1);
    ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
    GridSettingsRecord grid = GridSettings;
    saveScreenshot(mainFrameWindow, "preferences-stored-grid-at-start-up");
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
    setGridSettingDefaults();
    EXPECT_EQ(grid.xAxisColor, 3);
    EXPECT_EQ(grid.yAxisColor, 4);
    EXPECT_EQ(grid.gridPitch, 24);
    EXPECT_EQ(grid.thickLineInterval, 5);
    EXPECT_EQ(grid.gridScale, 2.5);
    EXPECT_EQ(fileBytes(), image);
}

// The drawing and shading the user stored are those of the started program: the Graphic
// menu's "Use OpenGL" and the Shaded Image Options dialog show them, and the grid precision
// is the one the grid snaps with.
TEST_F(PreferenceFile, TheStoredRenderingIsTheRenderingOfTheStartedProgram) {
    REQUIRE_WINDOW_SYSTEM();
    std::string image = defaultImage();
    putWord(image, 92 + 30, 0);      // no smoothing between surfaces
    putWord(image, 92 + 34, 1);      // the window system's drawing, not OpenGL
    putWord(image, 92 + 38, 2);      // yellowish grey
    putWord(image, 92 + 40, 2);      // 20 degrees
    putWord(image, 92 + 42, 6);      // outline in white
    putReal(image, 36 + 40, 0.2);    // grid precision
    writeBytes(image);
    const std::string folder = testSettingsFolder() + "/preferences-start";
    std::filesystem::create_directories(folder);
    const std::string model = folder + "/strip.mtr";
    std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", model,
                               std::filesystem::copy_options::overwrite_existing);
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    setenv("QUADRIVEL_VARIANT", "0", 1);
    ASSERT_EQ(startProgram(nullptr, model.c_str(), showNormal), 0);
    ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
    pumpProgramFor(50);
    EXPECT_NE(currentViewWindow, nullptr);
    const double precision = gridPrecision;
    const bool openGlChecked = (getMenuEntryState(menuHandles.render, 22) & menuEntryChecked) != 0;
    struct Shown {
        bool opened = false, yellowish = false, twenty = false, smoothing = true, outlineWhite = false;
    };
    static Shown shown;
    shown = Shown{};
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != shadingOptionsDialog) return;
        shown.opened = true;
        shown.yellowish = isCheckBoxChecked(dialog, 14);
        shown.twenty = isCheckBoxChecked(dialog, 19);
        shown.smoothing = isCheckBoxChecked(dialog, 15);
        shown.outlineWhite = isCheckBoxChecked(dialog, 9);
        saveWindowImage(dialog, testArtifactPath("preferences-stored-shading-at-start-up.png").c_str());
        clickDialogButton(getDialogItem(dialog, 2));   // Cancel
    });
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image Options..."));
    pumpProgramFor(100);
    setModalDialogObserver(nullptr);
    const uint8_t drawnByOpenGl = openGlOn;
    modelFileState.modelModifiedFlag = 0;
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(drawnByOpenGl, 0);
    EXPECT_FALSE(openGlChecked);
    EXPECT_TRUE(shown.opened);
    EXPECT_TRUE(shown.yellowish);
    EXPECT_TRUE(shown.twenty);
    EXPECT_FALSE(shown.smoothing);
    EXPECT_TRUE(shown.outlineWhite);
    EXPECT_EQ(precision, 0.2);
}

// The view block is the views' options: a file that keeps no hidden-removal picture and
// wants thin highlight lines starts a program whose "Hidden Removed" of the Graphic menu
// leaves the wireframe; what the program holds then is what a save writes back.
TEST_F(PreferenceFile, TheStoredViewBlockIsTheViewOptionsOfTheStartedProgram) {
    REQUIRE_WINDOW_SYSTEM();
    std::string image = defaultImage();
    EXPECT_EQ(wordAt(image, 252 + 22), 2);   // the default: wide highlight lines
    putWord(image, 252 + 0, 0);              // no picture kept after hidden removal
    putWord(image, 252 + 20, 5);             // font class 5
    putWord(image, 252 + 22, 1);             // thin highlight lines
    putWord(image, 252 + 26, 0);             // no object tips
    writeBytes(image);
    const std::string folder = testSettingsFolder() + "/preferences-view";
    std::filesystem::create_directories(folder);
    const std::string model = folder + "/strip.mtr";
    std::filesystem::copy_file(std::string(QUADRIVEL_TEST_DATA) + "/model-files/strip.mtr", model,
                               std::filesystem::copy_options::overwrite_existing);
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    setenv("QUADRIVEL_VARIANT", "0", 1);
    ASSERT_EQ(startProgram(nullptr, model.c_str(), showNormal), 0);
    ASSERT_TRUE(activateWindowForInput(mainFrameWindow));
    pumpProgramFor(50);
    EXPECT_NE(currentViewWindow, nullptr);
    const DisplayOptionsRecord started = DisplayOptions;
    EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Hidden Removed"));
    pumpProgramUntil([] { return false; }, 200);
    const int16_t style = renderStyle;
    saveScreenshot(mainFrameWindow, "preferences-view-block-hidden-removed-not-kept");
    // A change of the options goes into the file with the next save.
    DisplayOptions.dialogItemTips = 0;
    EXPECT_TRUE(savePreferences());
    const std::string saved = fileBytes();
    modelFileState.modelModifiedFlag = 0;
    shutDownProgram();
    unsetenv("QUADRIVEL_VARIANT");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(started.hiddenRemovalKept, 0);
    EXPECT_EQ(started.shadedImageKept, 1);
    EXPECT_EQ(started.fontSizeClass, 5);
    EXPECT_EQ(started.highlightLineOption, 1);
    EXPECT_EQ(started.objectTips, 0);
    EXPECT_EQ(started.dialogItemTips, 1);
    EXPECT_EQ(style, styleWireframe);
    ASSERT_EQ(saved.size(), 334u);
    EXPECT_EQ(wordAt(saved, 252 + 0), 0);
    EXPECT_EQ(wordAt(saved, 252 + 22), 1);
    EXPECT_EQ(wordAt(saved, 252 + 28), 0);
    EXPECT_EQ(wordAt(saved, 252 + 2), 1);
    DisplayOptions = DisplayOptionsRecord{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};
}

// The solver block's residual iterations are also the live count, read or defaulted.
TEST_F(PreferenceFile, TheResidualIterationsAreTheLiveCount) {
    std::string image = defaultImage();
    EXPECT_EQ(residualIterationCount, 20);
    putWord(image, 300 + 18, 64);
    writeBytes(image);
    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(residualIterationCount, 64);
    putWord(image, 300 + 18, 129);   // out of range: the value stays
    writeBytes(image);
    initPreferenceDefaults();
    ASSERT_TRUE(readPreferenceFile());
    EXPECT_EQ(residualIterationCount, 20);
}

// Results opened before any run are read in the axes of the method the stored file prefers.
TEST_F(PreferenceFile, TheStoredConstraintMethodIsTheMethodResultsAreReadWith) {
    std::string image = defaultImage();
    for (int16_t method : {constraintPenalty, constraintStaticCondensation}) {
        putWord(image, 300 + 16, method);
        writeBytes(image);
        nodalConstraintMethod = method == constraintPenalty ? constraintStaticCondensation : constraintPenalty;
        ASSERT_TRUE(readPreferenceFile());
        EXPECT_EQ(solverPreferences.constraintMethod, method);
        EXPECT_EQ(nodalConstraintMethod, method);
    }
}

}  // namespace
