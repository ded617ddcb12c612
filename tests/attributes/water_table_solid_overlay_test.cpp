// The water table of a 3-D solid model drawn over the view of the running program
// (Assign > "Water Table"): one brick 2 x 1 x 1 (x, y, z; gravity along z), seen from
// above. An elevation is drawn as the rectangle at
// its level over the model's x and y ranges widened by 5 per cent at both ends; a picked
// surface mesh as its element edges with a 20-pixel tick from its node of largest x.
#include <gtest/gtest.h>

#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/water_table_window.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "session/running_command.h"
#include "session/view_requests.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/coordinate_bar.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <vector>

namespace {

class WaterTableSolidOverlay : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementSolid);
        // The standard edition's stress models take a water table as geotechnical ones.
        analysisSettings.geotechnical = 1;
        analysisSettings.gravityDirection = 2;
        PropertySet* solid = material(elementSolid, 1000.0, 0.0);
        // The top first: surface number 1.
        brickWithFaces(solid, 2, 1, 1, {brickTop, brickBase, brickFront, brickRight, brickBack, brickLeft});
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
        ASSERT_EQ(analysisSettings.gravityDirection, 2);
        // The menus of a solid stress project, as its set-up installs them.
        installAnalysisMenus();
        updateMenuStates();
        relabelAttributeMenuItems();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Water Table"));
        ASSERT_TRUE(pumpUntil([] { return waterTableWindow != nullptr; }, 3000));
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<SolvedModel>::TearDown();
    }
    static void press(int16_t item) {
        ASSERT_TRUE(clickDialogItem(waterTableWindow, item)) << "item " << item;
        pumpFor(150);
    }
    // The view image now, also left among the artifacts.
    static Picture capture(const char* name) {
        saveWindowImage(currentViewWindow, testArtifactPath(name).c_str());
        return Picture::of(ViewCanvas.dc);
    }
    // Blue within a pixel of where the view puts the model point.
    static bool blueAt(const Picture& p, double x, double y, double z) {
        const double point[3] = {x, y, z};
        int32_t at[2];
        projectPointToWindow(point, at);
        return p.near(at[0], at[1], 1, stockPenColor(penBlue1));
    }
};

}  // namespace

// "Set elevation" 0.5, Assign: the rectangle at z = 0.5 over x from -0.1 to 2.1 and y
// from -0.05 to 1.05, blue along each of its four sides and nowhere inside or beyond.
TEST_F(WaterTableSolidOverlay, AnElevationIsTheRectangleAtItsLevelOverTheWidenedModel) {
    press(waterTableElevationRadio);
    typeIntoDialogItem(waterTableWindow, waterTableElevationEdit, "0.5");
    pumpFor(100);
    press(waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    pumpFor(100);
    Picture p = capture("water-table-solid-elevation.png");
    for (double t : {0.25, 0.5, 0.75}) {
        double x = -0.1 + t * 2.2, y = -0.05 + t * 1.1;
        EXPECT_TRUE(blueAt(p, x, -0.05, 0.5)) << "side y = -0.05 at x = " << x;
        EXPECT_TRUE(blueAt(p, x, 1.05, 0.5)) << "side y = 1.05 at x = " << x;
        EXPECT_TRUE(blueAt(p, -0.1, y, 0.5)) << "side x = -0.1 at y = " << y;
        EXPECT_TRUE(blueAt(p, 2.1, y, 0.5)) << "side x = 2.1 at y = " << y;
    }
    // Inside it and beyond the widened range, nothing.
    EXPECT_FALSE(blueAt(p, 1.0, 0.5, 0.5));
    EXPECT_FALSE(blueAt(p, -0.2, 0.5, 0.5));
    EXPECT_FALSE(blueAt(p, 2.2, 0.5, 0.5));
}

// The top face (surface 1) picked by its number and assigned: its four edges are blue and
// a tick runs 20 px along x from its corner of largest x; the face is not filled.
TEST_F(WaterTableSolidOverlay, APickedSurfaceMeshIsDrawnByItsEdgesWithItsTick) {
    press(waterTableSelectRadio);
    ASSERT_TRUE(enterInCoordinateBarField(firstValueField, "1"));
    pumpFor(100);
    ASSERT_TRUE(modelTables.surfaceMeshTable[0]->selected);
    updateWaterTableButtons();
    press(waterTableAssign);
    ASSERT_TRUE(waterTable.waterTableDefined);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->selected = 0;
    redrawModelView();
    pumpFor(100);
    Picture p = capture("water-table-solid-surface.png");
    EXPECT_TRUE(blueAt(p, 1.0, 0.0, 1.0));
    EXPECT_TRUE(blueAt(p, 1.0, 1.0, 1.0));
    EXPECT_TRUE(blueAt(p, 0.0, 0.5, 1.0));
    EXPECT_TRUE(blueAt(p, 2.0, 0.5, 1.0));
    const double d = 20.0 / ViewState.mainScale;
    EXPECT_TRUE(blueAt(p, 2.0 + 0.25 * d, 0.0, 1.0)) << "the tick";
    // Edges only: nothing inside the face, nor at the far end of the tick.
    EXPECT_FALSE(blueAt(p, 1.0, 0.5, 1.0));
    EXPECT_FALSE(blueAt(p, 2.0 + 1.5 * d, 0.0, 1.0));
}
