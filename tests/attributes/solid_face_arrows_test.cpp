// Flux arrows of pore-pressure sets on the surface meshes of a 3-D consolidation model in
// the running program: one brick 2 x 1 x 1 (gravity along z) seen from above, a set on
// its side x = 2 through Assign > "Excess Pore Pressure". Every node of the face gets an
// arrow normal to it, 15 pixels for the first value after a reset, out of the brick for a
// positive value and into it for a negative one. The trackbar's factor goes with the
// model: saved, opened again, the arrows and the trackbar stand where they were. Which
// set an object shows in a staged model is checked on its own.
#include <gtest/gtest.h>

#include "attributes/windows/attribute_menus.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/field_condition_window.h"
#include "attributes/windows/field_symbols.h"
#include "graphics/views/selection.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "platform/window_system.h"
#include "session/running_command.h"
#include "shell/analysis_menus.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/attributes/attribute_model.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <vector>

namespace {

const ColorRef purple = rgbColor(191, 0, 191);

class SolidFaceFluxArrows : public InRunningFrame<SolvedModel> {
protected:
    SurfaceMesh* side = nullptr;
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementSolid);
        analysisSettings.geotechnical = 1;
        analysisSettings.geotechnicalMode = geotechnicalConsolidation;
        analysisSettings.gravityDirection = 2;
        PropertySet* solid = material(elementSolid, 1000.0, 0.0);
        // The side x = 2 first: surface number 1.
        brickWithFaces(solid, 2, 1, 1, {brickRight, brickTop, brickBase, brickFront, brickBack, brickLeft});
        openSavedModelInView();
        if (HasFatalFailure()) return;
        ASSERT_EQ(analysisSettings.activeAnalysisKind, elementSolid);
        installAnalysisMenus();
        updateMenuStates();
        relabelAttributeMenuItems();
        side = modelTables.surfaceMeshTable[0];
    }
    void TearDown() override {
        if (mainFrameWindow) leaveCurrentCommand(commandNone);
        InRunningFrame<SolvedModel>::TearDown();
    }
    static void openWindow() {
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Excess Pore Pressure"));
        ASSERT_TRUE(pumpUntil([] { return fieldWindow != nullptr; }, 3000));
        ASSERT_TRUE(isPorePressureWindowMode());
    }
    static void press(int16_t item) {
        ASSERT_TRUE(clickDialogItem(fieldWindow, item)) << "item " << item;
        pumpFor(150);
    }
    // The side face picked as the surface tool leaves it (it stands edge-on from above),
    // then Assign in the window.
    void assignToSide() {
        side->selected = 1;
        pickState.highlightKind = highlightSurfaceMeshes;
        press(attributeAssign);
        ASSERT_EQ(side->fieldSetA, currentFieldSet);
    }
    static PixelPoint pixelOf(double x, double y, double z) {
        const double point[3] = {x, y, z};
        int32_t at[2];
        projectPointToWindow(point, at);
        return PixelPoint{at[0], at[1]};
    }
    static Picture drawn(const char* name) {
        fluxArrowSettings().reference = 0.0;
        redrawModelView();
        static int frames;
        frames = 0;
        pumpUntil([] { return ++frames > 3; }, 1000);
        saveWindowImage(currentViewWindow, testArtifactPath(name).c_str());
        return Picture::of(ViewCanvas.dc);
    }
    // How far purple reaches from the pixel along the row, to the right (+1) or left (-1).
    static int32_t reach(const Picture& p, PixelPoint from, int32_t way) {
        int32_t r = 0;
        for (int32_t d = 1; d <= 40; ++d)
            if (p.at(from.x + way * d, from.y) == purple) r = d;
        return r;
    }
    static void slide(int32_t position) {
        WindowRef bar = getDialogItem(fieldWindow, fieldScaleTrackbar);
        setTrackbarPosition(bar, position);
        postMessage(fieldWindow, msgHorizontalScroll, scrollEndTrack | ((uintptr_t)position << 16), (intptr_t)bar);
        static int32_t wanted;
        wanted = position;
        ASSERT_TRUE(pumpUntil([] { return porePressureScaleTrackbarPosition() == wanted; }, 3000));
    }
    static void closeWindow() {
        activateWindowForInput(fieldWindow);
        simulateKey(vkEscape);
        ASSERT_TRUE(pumpUntil([] { return fieldWindow == nullptr; }, 3000));
        leaveCurrentCommand(commandNone);
    }
};

}  // namespace

// A value of 4 on the side: 15 pixels out of the brick (+x, to the right) from each
// corner of the face and nothing into it; -4 turns the arrows into the brick; the
// face's middle, where no node stands, has none.
TEST_F(SolidFaceFluxArrows, ArrowsStandOnEveryNodeOfTheFaceOutOfTheSolid) {
    openWindow();
    fluxArrowSettings() = FluxArrowSettings{};
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "4");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->values[0] == 4.0; }, 3000));
    assignToSide();
    Picture p = drawn("solid-face-flux-arrows-out.png");
    const PixelPoint ends[2] = {pixelOf(2, 0, 0), pixelOf(2, 1, 0)};
    for (const PixelPoint& at : ends) {
        SCOPED_TRACE(at.x * 10000 + at.y);
        EXPECT_EQ(reach(p, at, +1), 15);
        EXPECT_EQ(reach(p, at, -1), 2) << "the base marker only";
    }
    EXPECT_EQ(fluxArrowSettings().reference, 4.0);
    const PixelPoint middle = pixelOf(2, 0.5, 0);
    EXPECT_FALSE(p.near(middle.x + 10, middle.y, 1, purple));

    typeIntoDialogItem(fieldWindow, fieldFirstValue, "-4");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet->values[0] == -4.0; }, 3000));
    p = drawn("solid-face-flux-arrows-in.png");
    for (const PixelPoint& at : ends) {
        SCOPED_TRACE(at.x * 10000 + at.y);
        EXPECT_EQ(reach(p, at, -1), 15);
        EXPECT_EQ(reach(p, at, +1), 2);
    }
}

// The trackbar at 7000 doubles the arrows to 30 pixels; the model saved and opened again
// brings back the factor and the reference: the trackbar at 7000 and the arrows 30 pixels
// without a reset.
TEST_F(SolidFaceFluxArrows, TheTrackbarsFactorIsKeptWithTheModel) {
    openWindow();
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 6000);
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "4");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->values[0] == 4.0; }, 3000));
    assignToSide();
    slide(7000);
    EXPECT_EQ(fluxArrowSettings().scale, 2.0);
    Picture p = drawn("solid-face-flux-arrows-doubled.png");
    const PixelPoint corner = pixelOf(2, 0, 0);
    EXPECT_EQ(reach(p, corner, +1), 30);
    closeWindow();

    saveModel();
    fluxArrowSettings() = FluxArrowSettings{};
    {
        AnsweredMessageBoxes boxes(answerNo);
        FileDialogTyping typing(path());
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        ASSERT_TRUE(pumpProgramUntil([] { return fluxArrowSettings().scale == 2.0; }, 10000));
        EXPECT_TRUE(typing.typed());
    }
    EXPECT_EQ(fluxArrowSettings().reference, 4.0);
    ASSERT_NE(currentViewWindow, nullptr);
    fitViewToModel();
    openWindow();
    EXPECT_EQ(getTrackbarPosition(getDialogItem(fieldWindow, fieldScaleTrackbar)), 7000);
    redrawModelView();
    static int frames;
    frames = 0;
    pumpUntil([] { return ++frames > 3; }, 1000);
    p = Picture::of(ViewCanvas.dc);
    saveWindowImage(currentViewWindow, testArtifactPath("solid-face-flux-arrows-reopened.png").c_str());
    EXPECT_EQ(reach(p, pixelOf(2, 0, 0), +1), 30);
}

// A staged model of two stages, the second current when the set is assigned: the set is
// the second stage's, and the arrows stand while that stage lists the brick, and go when
// it does not; with no stage current the face still shows the set it holds in a stage.
TEST_F(SolidFaceFluxArrows, TheStageThatHoldsTheSetBoundsItsArrows) {
    analysisSettings.staged = 1;
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    ASSERT_EQ(stageTables.currentStageIndex, 1);
    VolumeMesh* volume = modelTables.volumeMeshTable[0];
    for (int16_t k = 0; k < 2; ++k) {
        Stage* stage = stageTables.stageTable[k];
        freeBlock(stage->volumeMeshes);
        freeBlock(stage->surfaceMeshes);
        stage->volumeMeshes = allocateArray<VolumeMesh*>(1);
        stage->volumeMeshes[0] = volume;
        stage->volumeMeshCount = stage->volumeMeshCapacity = 1;
        stage->surfaceMeshes = allocateArray<SurfaceMesh*>(modelTables.surfaceMeshCount);
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) stage->surfaceMeshes[m] = modelTables.surfaceMeshTable[m];
        stage->surfaceMeshCount = stage->surfaceMeshCapacity = modelTables.surfaceMeshCount;
    }
    openWindow();
    typeIntoDialogItem(fieldWindow, fieldFirstValue, "4");
    ASSERT_TRUE(pumpUntil([] { return currentFieldSet && currentFieldSet->values[0] == 4.0; }, 3000));
    assignToSide();
    ASSERT_NE(side->stageFieldSetsA, nullptr);
    EXPECT_EQ(side->stageFieldSetsA[0], nullptr);
    EXPECT_EQ(side->stageFieldSetsA[1], currentFieldSet);
    const PixelPoint corner = pixelOf(2, 0, 0);
    EXPECT_EQ(reach(drawn("staged-face-flux-arrows.png"), corner, +1), 15);

    stageTables.stageTable[1]->volumeMeshCount = 0;
    Picture p = drawn("staged-face-flux-arrows-without-the-brick.png");
    EXPECT_EQ(reach(p, corner, +1), 0);
    EXPECT_FALSE(p.near(corner.x + 10, corner.y, 2, purple));
    stageTables.stageTable[1]->volumeMeshCount = 1;

    stageTables.currentStage = nullptr;
    EXPECT_EQ(reach(drawn("staged-face-flux-arrows-no-stage-current.png"), corner, +1), 15);
    stageTables.currentStage = stageTables.stageTable[1];
}

namespace {

class FluxArrowStages : public AttributeModel {};

// In a staged model seen with no stage current, a curve or surface mesh shows the window's
// current set when a stage holds it, else the last set a stage holds; with a stage
// current, without per-stage lists or without stages, its own set.
TEST_F(FluxArrowStages, TheSetAnObjectShowsOverTheStages) {
    makeStages(3);
    FieldConditionSet own{}, a{}, b{}, other{};
    Curve curve{};
    SurfaceMesh surface{};
    FieldConditionSet* kept = currentFieldSet;
    const struct {
        const char* what;
        bool staged, stageCurrent;
        FieldConditionSet* perStage[3];
        bool hasList;
        FieldConditionSet* current;
        const FieldConditionSet* shown;
    } cases[] = {
        {"a stage current", true, true, {nullptr, &a, &b}, true, &a, &own},
        {"the current set held by a stage", true, false, {nullptr, &a, &b}, true, &a, &a},
        {"the current set held last", true, false, {nullptr, &a, &b}, true, &b, &b},
        {"the current set held by none", true, false, {&b, &a, nullptr}, true, &other, &a},
        {"no current set", true, false, {&a, nullptr, &b}, true, nullptr, &b},
        {"every entry empty", true, false, {nullptr, nullptr, nullptr}, true, &a, nullptr},
        {"no per-stage list", true, false, {}, false, &a, &own},
        {"not staged", false, false, {nullptr, &a, &b}, true, &a, &own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        analysisSettings.staged = c.staged ? 1 : 0;
        stageTables.currentStage = c.stageCurrent ? stageTables.stageTable[0] : nullptr;
        FieldConditionSet* entries[3] = {c.perStage[0], c.perStage[1], c.perStage[2]};
        curve.fieldSetA = surface.fieldSetA = &own;
        curve.stageFieldSetsA = surface.stageFieldSetsA = c.hasList ? entries : nullptr;
        currentFieldSet = c.current;
        EXPECT_EQ(findCurveFieldConditionSet(&curve), c.shown);
        EXPECT_EQ(findSurfaceFieldConditionSet(&surface), c.shown);
    }
    currentFieldSet = kept;
    analysisSettings.staged = 1;
    stageTables.currentStage = stageTables.stageTable[0];
}

}  // namespace
