// The phreatic surface of a volume seepage model as the user reaches it: a bar of four
// unit bricks along x, both ends held at head 0.5, is solved from Solve > Solve with z
// vertical. The head is 0.5 everywhere, so the pore pressure is 0.5 - z (reference level
// the lowest node, unit weight 1) and the phreatic surface is the plane z = 0.5.
// Postpro > Seepage > "Phreatic Surface" shows it as an iso-surface ("Surface shading")
// or by the software renderer's wet and dry shading ("Area fill").
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/field_time_stepping.h"
#include "graphics/rendering/colour_tables.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/work_lists.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/menus.h"
#include "results/phreatic_surface.h"
#include "results/sections_isosurfaces.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/graphics/model_builders.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double head = 0.5, z0 = head;

// What the test answers in dialog 656: a rendering item (4 "Area fill", 5 "Surface
// shading"), a model rendering item (6 to 10) and a colour (11 "Gray", 12 "Blue").
struct Answer {
    int16_t rendering, model, colour;
};
Answer answer;
bool surfaceShadingEnabled = false, openedOnAreaFill = false;

void answerPhreaticDialog(WindowRef dialog, uint16_t number) {
    if (number != 656) return;
    surfaceShadingEnabled = isWindowEnabled(getDialogItem(dialog, 5));
    openedOnAreaFill = getButtonCheckState(getDialogItem(dialog, 4)) == 1;
    for (int16_t item : {answer.rendering, answer.model, answer.colour}) clickDialogButton(getDialogItem(dialog, item));
    saveScreenshot(dialog, "volume-phreatic-dialog");
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class VolumePhreatic : public InRunningFrame<FieldModel> {
protected:
    void SetUp() override {
        openGlOn = 0;
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useFieldKind(elementVolumeSeepage);
        keptAxis = verticalAxis;
        verticalAxis = 2;
        const double origin[3] = {0, 0, 0};
        bar = brickBlock(origin, 4, fieldMaterial(elementVolumeSeepage, 0.5, 1.0), nullptr);
        // Sides: bottom, top, front (y = 0), back, x = 0, x = 4.
        bar->surfaces[4]->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, head);
        bar->surfaces[5]->fieldSetA = appendFieldConditionSet(0, seepageConfinedHead, head);
        ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
        saveModel();
        ASSERT_NO_FATAL_FAILURE(this->solveFromTheSolveMenu(false));
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        installAnalysisMenus();
        updateMenuStates();
        // Seen from the front, left and above: the sides x = 0, y = 0 and z = 1 face the viewer.
        const double angles[3] = {-30, 30, 0};
        for (int i = 0; i < 3; ++i) ViewState.viewAngles[i] = angles[i];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawModelView();
        pumpFor(50);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        leaveCurrentCommand(commandNone);
        InRunningFrame<FieldModel>::TearDown();
        verticalAxis = keptAxis;
        openGlOn = 1;
    }
    static void showFromMenu(const Answer& a) {
        answer = a;
        setModalDialogObserver(answerPhreaticDialog);
        EXPECT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Seepage", menuHandleById(menuSeepageResult),
                                              "Phreatic Surface"));
        setModalDialogObserver(nullptr);
        pumpFor(100);
    }
    static PixelPoint pixelOf(double x, double y, double z) {
        const double p[3] = {x, y, z};
        int32_t w[2];
        projectPointToWindow(p, w);
        return PixelPoint{w[0], w[1]};
    }
    // The shade factor of a flat side of outward normal n: its light intensity in the view
    // times 0.7 over the brightest light's, plus 0.2.
    static double shadeOfSide(const double n[3]) {
        double view[3];
        rotateToView(n, view, 3);
        if (view[2] < 0)
            for (double& c : view) c = -c;
        return computeNormalIntensity(view) * 0.7 / computeMaximumLightIntensity() + 0.2;
    }
    static void expectColour(ColorRef shown, const int base[3], double shade, const char* what) {
        uint16_t rgb[3];
        splitColorRef(shown, &rgb[0], &rgb[1], &rgb[2]);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], std::trunc(base[c] * shade), 1.0) << what << " channel " << c;
    }
    VolumeMesh* bar = nullptr;
    int16_t keptAxis = 1;
};

}  // namespace

// "Surface shading": the iso-surface of zero pore pressure lies on z = 0.5 across the
// whole bar (area 4 x 1) with the model in each of its renderings, the iso-surface
// display's own settings come back afterwards, and the view stays in the phreatic
// display so that a step's redraw builds the surface again.
TEST_F(VolumePhreatic, TheSurfaceShadingIsTheIsoSurfaceOfZeroPressureOnThePlaneOfHeadElevation) {
    const IsoSurfaceSettingsRecord before = IsoSurfaceSettings;
    struct Case {
        const char* name;
        int16_t model;
    } cases[] = {{"volume-phreatic-iso-outline.png", 8},
                 {"volume-phreatic-iso-wireframe.png", 7},
                 {"volume-phreatic-iso-opaque.png", 9},
                 {"volume-phreatic-iso-transparency.png", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showFromMenu({5, c.model, 12});
        EXPECT_TRUE(surfaceShadingEnabled);
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        ASSERT_EQ(IsoSurfaceRanges.count, 1);
        ASSERT_GT(IsoSurfaceRanges.faceEnd[0], 0);
        for (int32_t f = 0; f < IsoSurfaceRanges.faceEnd[0]; ++f)
            for (const Node* v : static_cast<RenderFace*>(sectionMeshTables.faces[f])->vertices)
                ASSERT_NEAR(v->coordinates[2], z0, 1e-9) << "face " << f;
        EXPECT_NEAR(isoSurfaceArea(0), 4.0, 1e-9);
        EXPECT_EQ(IsoSurfaceStatusWindow, nullptr);
        EXPECT_EQ(IsoSurfaceSettings.count, before.count);
        EXPECT_EQ(IsoSurfaceSettings.rendering, before.rendering);
        EXPECT_EQ(IsoSurfaceSettings.lowerOn, before.lowerOn);
        saveWindowImage(currentViewWindow, testArtifactPath(c.name).c_str());
    }
    // A step's redraw builds the surface again and keeps the display.
    IsoSurfaceRanges = {};
    refreshResultDisplay();
    pumpFor(50);
    EXPECT_EQ(DisplayMode, displayPhreaticSurface);
    EXPECT_NEAR(isoSurfaceArea(0), 4.0, 1e-9);
    // The dialog opens on "Area fill" again, whatever was chosen last.
    EXPECT_EQ(phreaticRendering, phreaticSurfaceShading);
    showFromMenu({5, 8, 12});
    EXPECT_TRUE(openedOnAreaFill);
}

// "Area fill" in a volume model: the software renderer paints the front side (y = 0)
// light blue below z = 0.5 and white above it, the top (z = 1) white, each shaded by the
// side's light; "Gray" paints the wet part grey. The level line is hand-projected: a
// pixel below it wet, a pixel above it dry.
TEST_F(VolumePhreatic, TheAreaFillShadesTheWetPartBelowTheZeroPressureLevel) {
    const int wetBlue[3] = {150, 150, 255}, wetGrey[3] = {180, 180, 180}, dry[3] = {255, 255, 255};
    const double front[3] = {0, -1, 0}, top[3] = {0, 0, 1};
    struct Case {
        const char* name;
        int16_t colour;
        const int* wet;
    } cases[] = {{"volume-phreatic-blue.png", 12, wetBlue}, {"volume-phreatic-gray.png", 11, wetGrey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showFromMenu({4, 8, c.colour});
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        saveWindowImage(currentViewWindow, testArtifactPath(c.name).c_str());
        Picture p = Picture::of(ViewCanvas.dc);
        const double shadeFront = shadeOfSide(front), shadeTop = shadeOfSide(top);
        for (double x : {0.6, 1.5, 2.5, 3.4}) {
            SCOPED_TRACE(x);
            const PixelPoint low = pixelOf(x, 0, 0.25), high = pixelOf(x, 0, 0.75), line = pixelOf(x, 0, z0);
            expectColour(p.at(low.x, low.y), c.wet, shadeFront, "below");
            expectColour(p.at(high.x, high.y), dry, shadeFront, "above");
            expectColour(p.at(line.x, line.y + 1), c.wet, shadeFront, "a pixel under the line");
            expectColour(p.at(line.x, line.y - 1), dry, shadeFront, "a pixel over the line");
            const PixelPoint up = pixelOf(x, 0.5, 1.0);
            expectColour(p.at(up.x, up.y), dry, shadeTop, "the top");
        }
    }
}

// "Surface shading" in the phreatic colour: seen from above, the iso-surface z = 0.5 is
// light blue (150, 150, 255) as lit with "Blue" (red and green equal, blue well above
// them) and grey (180, 180, 180) as lit with "Gray" (three equal channels); the colour
// map's entries are the model's again afterwards.
TEST_F(VolumePhreatic, TheIsoSurfaceTakesThePhreaticColourOfTheChoice) {
    uint8_t before[colorTableSize][4];
    std::memcpy(before, ColorTable, sizeof before);
    struct Case {
        const char* name;
        int16_t colour;
        bool grey;
    } cases[] = {{"volume-phreatic-iso-blue.png", 12, false}, {"volume-phreatic-iso-gray.png", 11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showFromMenu({5, 8, c.colour});
        EXPECT_EQ(DisplayMode, displayPhreaticSurface);
        saveWindowImage(currentViewWindow, testArtifactPath(c.name).c_str());
        Picture p = Picture::of(ViewCanvas.dc);
        for (double x : {0.6, 1.5, 2.5, 3.4}) {
            SCOPED_TRACE(x);
            const PixelPoint at = pixelOf(x, 0.5, z0);
            uint16_t rgb[3];
            splitColorRef(p.at(at.x, at.y), &rgb[0], &rgb[1], &rgb[2]);
            EXPECT_NEAR(rgb[0], rgb[1], 1);
            EXPECT_GT(rgb[0], 40) << "lit, not black";
            EXPECT_LT(rgb[0], 250) << "shaded, not the white ground";
            if (c.grey) {
                EXPECT_NEAR(rgb[2], rgb[0], 1);
            }
            else EXPECT_GT(rgb[2], rgb[0] + 40);
        }
        EXPECT_EQ(std::memcmp(before, ColorTable, sizeof before), 0);
    }
}
