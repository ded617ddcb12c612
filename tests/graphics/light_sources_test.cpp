// The lights of shaded views: the reflection terms against hand values, the check of the
// settings, and the Light Source window as the user reaches it from the Render menu.
#include <gtest/gtest.h>

#include "graphics/rendering/gl_lights.h"
#include "graphics/views/light_sources.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/lit_colours.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_navigation.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "platform/property_sheets.h"
#include "shell/fresh_model.h"
#include "shell/menu_states.h"
#include "shell/module_init.h"
#include "shell/preferences_sheet.h"
#include "shell/program_entry.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/picture_check.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

bool sameLights(const LightSourceTableRecord& a, const LightSourceTableRecord& b) {
    return std::memcmp(a.on, b.on, sizeof a.on) == 0 && a.relativeToView == b.relativeToView &&
           std::memcmp(a.intensity, b.intensity, sizeof a.intensity) == 0 &&
           std::memcmp(a.direction, b.direction, sizeof a.direction) == 0;
}

class LightTerms : public ::testing::Test {
protected:
    void SetUp() override {
        keptFormula = lightReflectionFormula;
        keptShininess = lightShininess;
        setLightSourceDefaults();
    }
    void TearDown() override {
        lightReflectionFormula = keptFormula;
        lightShininess = keptShininess;
        setLightSourceDefaults();
    }
    // Only light 1, at the level, with its frame built from the direction.
    static void onlyFirstLight(const double direction[3], int16_t level) {
        LightSourceTable.on[0] = 1, LightSourceTable.on[1] = LightSourceTable.on[2] = 0;
        LightSourceTable.intensity[0] = level;
        buildLightFrame(direction, lightFrames[0]);
    }
    int16_t keptFormula = 0;
    double keptShininess = 3;
};

TEST_F(LightTerms, TheLinearTermIsTheFrameThirdRowAlongTheNormalNeverBelowZero) {
    lightReflectionFormula = 0;
    // Direction (0.6, 0, 0.64): g = 0.8, h = 0.8, so row 2 of the frame is (0.6, 0, 0.8).
    const double direction[3] = {0.6, 0, 0.64};
    struct Case {
        double normal[3];
        int16_t level;
        double expected;
    } cases[] = {
        {{0.6, 0, 0.8}, 10, 1.0},   // along row 2
        {{0, 0, 1}, 10, 0.8},
        {{0, 0, 1}, 5, 0.4},        // level 5 halves it
        {{-0.8, 0, 0.6}, 10, 0.0},  // at right angles
        {{-1, 0, 0}, 10, 0.0},      // facing away: clamped, not -0.6
    };
    onlyFirstLight(direction, 10);
    const double* row = lightFrames[0][2];
    EXPECT_NEAR(row[0], 0.6, 1e-12);
    EXPECT_NEAR(row[1], 0.0, 1e-12);
    EXPECT_NEAR(row[2], 0.8, 1e-12);
    for (const Case& c : cases) {
        LightSourceTable.intensity[0] = c.level;
        EXPECT_NEAR(computeLightIntensityAtPoint(c.normal, LightSourceTable), c.expected, 1e-12)
            << c.normal[0] << " " << c.normal[2] << " level " << c.level;
    }
    // A light that is off adds nothing, whatever its frame.
    LightSourceTable.on[0] = 0;
    EXPECT_EQ(computeLightIntensityAtPoint(cases[0].normal, LightSourceTable), 0.0);
}

TEST_F(LightTerms, TheNonlinearTermAddsALobeFrom0Point6FacingTheLightAndCanGoNegative) {
    lightReflectionFormula = 1;
    lightShininess = 3;
    const double up[3] = {0, 0, 1};
    onlyFirstLight(up, 10);
    // Facing the light: c = 1, s = 1, factor 0.33521 + 0.26479 = 0.6.
    const double facing[3] = {0, 0, 1};
    EXPECT_NEAR(computeLightIntensityAtPoint(facing, LightSourceTable), 1.6, 1e-12);
    // Grazing: c = 0, the reflection points away (s = -1): nothing.
    const double grazing[3] = {1, 0, 0};
    EXPECT_NEAR(computeLightIntensityAtPoint(grazing, LightSourceTable), 0.0, 1e-12);
    // n = (0, 0.6, -0.8): c = -0.8, r = (0, -0.96, 0.28), s = 0.28,
    // factor 0.33521 e^(acos(-0.8) / 2) + 0.26479 = 1.433672, term -0.8 + 1.433672 x 0.28^3.
    const double away[3] = {0, 0.6, -0.8};
    EXPECT_NEAR(computeLightIntensityAtPoint(away, LightSourceTable), -0.768528, 1e-6);
}

TEST_F(LightTerms, TheBrightestSampledNormalOfTheHemisphereFacesTheLight) {
    lightReflectionFormula = 0;
    const double up[3] = {0, 0, 1};
    onlyFirstLight(up, 10);
    // The 64 x 64 grid samples (0, 0, 1) at its centre pixel: 1.0 at level 10, 0.5 at 5.
    EXPECT_NEAR(computeMaximumLightIntensity(64, LightSourceTable), 1.0, 1e-12);
    LightSourceTable.intensity[0] = 5;
    EXPECT_NEAR(computeMaximumLightIntensity(64, LightSourceTable), 0.5, 1e-12);
}

TEST_F(LightTerms, SettingsWithoutALightOrWithALevelOfZeroAreRefusedWithTheirNotice) {
    struct Case {
        int16_t on[3], levels[3];
        const char* notice;   // null: accepted
    } cases[] = {
        {{1, 0, 0}, {10, 5, 5}, nullptr},
        {{0, 0, 0}, {10, 5, 5}, "Invalid Setting! No light source is on."},
        {{1, 1, 0}, {10, 5, 0}, "Invalid Setting! Intensity out of range."},   // 0 on a light that is off
    };
    for (const Case& c : cases) {
        LightSourceTableRecord s = LightSourceTable;
        std::memcpy(s.on, c.on, sizeof s.on);
        std::memcpy(s.intensity, c.levels, sizeof s.intensity);
        AnsweredMessageBoxes boxes;
        EXPECT_EQ(validateLightSettings(s), c.notice == nullptr);
        if (!c.notice) {
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
    }
}

// The Light Source window in the running frame, from Graphic > Change Light Source.
class LightSourceWindow : public NewModelView {
protected:
    void TearDown() override {
        if (lightSourceWindow) closeLightSourceWindow();
        setLightSourceDefaults();
        NewModelView::TearDown();
    }
    static void openFromTheRenderMenu() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Change Light Source"));
        pumpUntil([] { return getShownPopupMenu() != nullptr; }, 3000);
        pumpFor(100);
        MenuRef sub = getShownPopupMenu();
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(clickMenuItem(sub, "Ray Direction"));
        pumpUntil([] { return lightSourceWindow != nullptr; }, 5000);
        ASSERT_NE(lightSourceWindow, nullptr);
        pumpFor(80);
    }
    static void closeByItsCloseBox() {
        // The window's close box sends it the close message.
        postMessage(lightSourceWindow, msgClose, 0, 0);
        pumpUntil([] { return lightSourceWindow == nullptr; }, 5000);
    }
};

TEST_F(LightSourceWindow, AllLightsSwitchedOffAreRefusedOnCloseAndTheOpeningSettingsComeBack) {
    AnsweredMessageBoxes boxes;
    LightSourceTableRecord opening = LightSourceTable;
    int16_t keptMode = DisplayMode;
    openFromTheRenderMenu();
    EXPECT_EQ(toolState[wordCurrentCommand], lightSourceCommand);
    EXPECT_EQ(DisplayMode, displayShaded);
    EXPECT_TRUE(isCheckBoxChecked(lightSourceWindow, lightOnItem));
    EXPECT_TRUE(isCheckBoxChecked(lightSourceWindow, lightOnItem + 1));
    EXPECT_FALSE(isCheckBoxChecked(lightSourceWindow, lightOnItem + 2));
    EXPECT_EQ(getControlSelection(getDialogItem(lightSourceWindow, lightLevelItem + 1)), 5);

    ASSERT_TRUE(pressDialogItem(lightSourceWindow, lightOnItem));
    ASSERT_TRUE(pressDialogItem(lightSourceWindow, lightOnItem + 1));
    pumpFor(80);
    EXPECT_EQ(LightSourceTable.on[0], 0);
    EXPECT_EQ(LightSourceTable.on[1], 0);
    saveScreenshot(lightSourceWindow, "light_source_all_off");
    closeByItsCloseBox();
    ASSERT_EQ(lightSourceWindow, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid Setting! No light source is on.");
    EXPECT_TRUE(sameLights(LightSourceTable, opening));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(DisplayMode, keptMode);
}

// The note "view direction" under "Relative to" has its eye: the lids meet at the
// picture's sides, the pupil in the middle, with the picture clear of the box above and
// the note beside it.
TEST_F(LightSourceWindow, TheViewDirectionNoteShowsItsEye) {
    openFromTheRenderMenu();
    ASSERT_TRUE(showsPicture(lightSourceWindow, lightViewPictureItem, drawLightViewPicture()));
    WindowRef control = getDialogItem(lightSourceWindow, lightViewPictureItem);
    ASSERT_TRUE(isWindowVisible(control));
    PixelRect r;
    getDialogItemClientRect(lightSourceWindow, lightViewPictureItem, &r);
    const int32_t width = r.right - r.left, height = r.bottom - r.top, cx = width / 2, cy = height / 2;
    auto dark = [&](int32_t x, int32_t y) {
        uint32_t colour = 0;
        return readPicturePixel(control, x, y, &colour) && isDarkColour(colour);
    };
    EXPECT_TRUE(dark(cx, cy));
    // Each lid is dark above and below the pupil's column, away from the pupil.
    int32_t above = 0, below = 0;
    for (int32_t y = 0; y < cy - 3; ++y) above += dark(cx, y);
    for (int32_t y = cy + 4; y < height; ++y) below += dark(cx, y);
    EXPECT_GE(above, 1);
    EXPECT_GE(below, 1);
    for (int32_t x : {0, width - 1})
        for (int32_t y : {0, height - 1}) EXPECT_FALSE(dark(x, y)) << x << "," << y;
    PixelRect box, note;
    getDialogItemClientRect(lightSourceWindow, lightRelativeItem, &box);
    getDialogItemClientRect(lightSourceWindow, lightHintItem, &note);
    EXPECT_LE(box.bottom, r.top);
    EXPECT_LE(r.right, note.left);
    saveScreenshot(lightSourceWindow, "light_source_view_direction_eye");
}

TEST_F(LightSourceWindow, DraggingAnArrowToTheSphereCentrePointsTheLightAtTheViewer) {
    AnsweredMessageBoxes boxes;
    openFromTheRenderMenu();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(lightArrowTip(0, &x, &y));
    // From the arrow to the centre of the sphere: the light then points out of the screen.
    ASSERT_TRUE(simulateMousePress(lightSourceWindow, x, y));
    pumpFor(40);
    EXPECT_EQ(draggedLight, 0);
    simulateMouseMove(lightSourceWindow, (x + lightSphereCentreX) / 2, (y + lightSphereCentreY) / 2, simulatedLeft);
    pumpFor(40);
    simulateMouseMove(lightSourceWindow, lightSphereCentreX, lightSphereCentreY, simulatedLeft);
    pumpFor(40);
    simulateMouseRelease(lightSourceWindow, lightSphereCentreX, lightSphereCentreY);
    pumpFor(80);
    // Screen (0, 0, 1) in model space is the view's third axis.
    const double* d = LightSourceTable.direction[0];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], ViewState.orientation[k][2], 1e-12) << k;
    EXPECT_TRUE(isWindowEnabled(getDialogItem(lightSourceWindow, lightResetItem)));
    saveScreenshot(lightSourceWindow, "light_source_dragged");

    // "Relative to" twice gives the same directions back; Reset the opening ones.
    double before[3];
    std::memcpy(before, d, sizeof before);
    ASSERT_TRUE(pressDialogItem(lightSourceWindow, lightRelativeItem));
    EXPECT_EQ(LightSourceTable.relativeToView, 1);
    EXPECT_NEAR(LightSourceTable.direction[0][2], 1.0, 1e-12);
    ASSERT_TRUE(pressDialogItem(lightSourceWindow, lightRelativeItem));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(LightSourceTable.direction[0][k], before[k], 1e-12);
    ASSERT_TRUE(pressDialogItem(lightSourceWindow, lightResetItem));
    EXPECT_EQ(LightSourceTable.direction[0][0], 0.4);
    closeByItsCloseBox();
    EXPECT_TRUE(boxes.boxes().empty());
}

// The shaded block lit from the Light page of Edit > Preferences...: light 1 alone at
// level 10, dragged to point at the viewer, lights each side by its Lambert term n . l,
// l the view direction. The picture spreads the terms of the sides shown from the darkest
// to the brightest, so the middle side lies between them as its term does.
class LitBlockFromPreferences : public ViewFixture {
protected:
    void SetUp() override {
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ViewFixture::SetUp();
        keptFormula = lightReflectionFormula;
        keptBrightness = shadingBrightness;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        lightReflectionFormula = keptFormula;
        shadingBrightness = keptBrightness;
        DisplayMode = displayWireframe;
        renderStyle = styleWireframe;
        setLightSourceDefaults();
        ViewFixture::TearDown();
        unsetenv("QUADRIVEL_VARIANT");
    }
    void openBlock() {
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        PropertySet* solid = createPropertySet(elementSolid, 1);
        PropertySet* face = createPropertySet(elementSolid, 1);
        const double corner[3] = {0, 0, 0};
        brickBlock(corner, 2, solid, face);
        std::string path = testSettingsFolder() + "/lit-block.mtr";
        ASSERT_TRUE(saveModelToPath(path.c_str()));
        ASSERT_TRUE(readModelFile(path.c_str())) << path;
        updateWindowTitles();
        ASSERT_NE(currentViewWindow, nullptr);
        pumpFor(50);
        layoutGridForWindow();
        resetView();
        prepareShellForModel();
        enableMenusForModel(true);
        pumpFor(50);
    }
    static void turnTo(double a, double b, double c) {
        const double angles[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
    }
    // The sides the viewer sees: an element's middle on each, and the z of its normal in the view.
    struct Side {
        double middle[3], normal[3], viewZ;
    };
    static std::vector<Side> visibleSides() {
        std::vector<Side> all = {{{0.5, 0.5, 1}, {0, 0, 1}, 0},  {{0.5, 0.5, 0}, {0, 0, -1}, 0},
                                 {{0.5, 0, 0.5}, {0, -1, 0}, 0}, {{0.5, 1, 0.5}, {0, 1, 0}, 0},
                                 {{0, 0.5, 0.5}, {-1, 0, 0}, 0}, {{2, 0.5, 0.5}, {1, 0, 0}, 0}};
        std::vector<Side> shown;
        for (Side& s : all) {
            double view[3] = {0, 0, 0};
            rotateToView(s.normal, view, 3);
            s.viewZ = view[2];
            if (s.viewZ > 0.1) shown.push_back(s);
        }
        std::sort(shown.begin(), shown.end(), [](const Side& a, const Side& b) { return a.viewZ < b.viewZ; });
        return shown;
    }
    // Where the middle side's grey lies between the darkest and the brightest side's.
    static double middleSideShare(const Picture& picture, const std::vector<Side>& sides) {
        double grey[3];
        for (int i = 0; i < 3; ++i) {
            double p[3];
            projectPointToScreen(sides[i].middle, p, 3);
            uint16_t r, g, b;
            splitColorRef(picture.at((int32_t)p[0], (int32_t)p[1]), &r, &g, &b);
            grey[i] = r + g + b;
        }
        return (grey[1] - grey[0]) / (grey[2] - grey[0]);
    }
    int16_t keptFormula = 1, keptBrightness = 100;
};

bool lightSheetSeen = false;

void lightOneAloneAtTheViewer(WindowRef dialog, uint16_t number) {
    if (number != propertySheetTemplate) return;
    lightSheetSeen = true;
    WindowRef tabs = getDialogItem(dialog, propertySheetTabsItem);
    PixelRect r;
    // The Light page is the sheet's fourth, after Grid, Tolerance and Rendering.
    if (tabs && getTabItemRect(tabs, 3, &r)) simulateClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (int i = 0; i < 300 && !lightPageWindow; i++) pumpProgramFor(10);
    WindowRef page = lightPageWindow;
    int32_t x = 0, y = 0;
    if (page && lightArrowTip(0, &x, &y)) {
        pressDialogItem(page, lightOnItem + 1);
        simulateMousePress(page, x, y);
        pumpProgramFor(30);
        simulateMouseMove(page, (x + lightSphereCentreX) / 2, (y + lightPageSphereCentreY) / 2, simulatedLeft);
        pumpProgramFor(30);
        simulateMouseMove(page, lightSphereCentreX, lightPageSphereCentreY, simulatedLeft);
        pumpProgramFor(30);
        simulateMouseRelease(page, lightSphereCentreX, lightPageSphereCentreY);
        pumpProgramFor(50);
        clickDialogItem(dialog, itemOk);
    }
    for (int i = 0; i < 200 && isWindow(dialog) && isWindowVisible(dialog); i++) pumpProgramFor(10);
    if (isWindow(dialog) && isWindowVisible(dialog)) endDialog(dialog, 0);
}

TEST_F(LitBlockFromPreferences, OneLightAtTheViewerLightsEachSideByItsLambertTerm) {
    ASSERT_NO_FATAL_FAILURE(openBlock());
    if (openGlOn) {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Use OpenGL"));
    }
    pumpFor(30);
    ASSERT_EQ(openGlOn, 0);
    // The linear reflection formula, and grey that scales with the light (no blend to white).
    lightReflectionFormula = 0;
    shadingBrightness = 0;
    turnTo(30, 40, 0);
    const std::vector<Side> sides = visibleSides();
    ASSERT_EQ(sides.size(), 3u);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    pumpFor(50);
    ASSERT_EQ(DisplayMode, displayShaded);
    const double before = middleSideShare(capture("lit-block-default-lights.png"), sides);

    lightSheetSeen = false;
    setModalDialogObserver(lightOneAloneAtTheViewer);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Edit", "Preferences..."));
    pumpProgramUntil([] { return lightSheetSeen; }, 10000);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(lightSheetSeen);
    pumpFor(80);
    ASSERT_EQ(LightSourceTable.on[0] + LightSourceTable.on[1] + LightSourceTable.on[2], 1);
    ASSERT_EQ(LightSourceTable.intensity[0], 10);
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(LightSourceTable.direction[0][k], ViewState.orientation[k][2], 1e-12);

    // By hand: l = (0, 0, 1) in the view, so each side's term is the z of its normal there.
    const double expected = (sides[1].viewZ - sides[0].viewZ) / (sides[2].viewZ - sides[0].viewZ);
    const double after = middleSideShare(capture("lit-block-light-one-at-viewer.png"), sides);
    EXPECT_NEAR(after, expected, 0.03);
    EXPECT_GT(std::fabs(before - expected), 0.06) << "the default lights give the same share: no test";
}

}  // namespace
