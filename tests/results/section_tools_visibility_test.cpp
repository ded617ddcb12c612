// Faces follow their volumes again when a section tool ends: a hidden brick's face that a
// property set claims stays in the picture after View > Hide Objects > Selected Objects,
// and leaving "Parallel planes", "Orthogonal planes" or "Clipping plane" takes it out
// with the rest of that brick's faces; so do "Clip Object" when it has cut and the end of
// the curve plot.
#include <gtest/gtest.h>

#include "model/model_records.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/tool_bar_controls.h"
#include "graphics/rendering/render_switches.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "results/clipping_plane.h"
#include "results/curve_plot.h"
#include "results/volume_slicing.h"
#include "tests/support/running_frame.h"
#include "shell/coordinate_bar.h"
#include "shell/tool_bars.h"
#include "model/model_tables.h"
#include "session/tool_state.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "tests/shell/two_bricks_in_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <string>

namespace {

class SectionToolsOnTwoBricks : public TwoBricksInFrame {
protected:
    static bool ofVolume(const VolumeMesh* volume, const SurfaceMesh* surface) {
        for (int16_t k = 0; k < volume->surfaceCount; ++k)
            if (volume->surfaces[k] == surface) return true;
        return false;
    }
};

TEST_F(SectionToolsOnTwoBricks, LeavingTheToolHidesTheFacesOfAHiddenBrick) {
    static VolumeMesh* first;
    first = modelTables.volumeMeshTable[0];
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    // Surface 1 bounds the first brick alone (x = 0); a property set claims it.
    static SurfaceMesh* claimed;
    claimed = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(ofVolume(first, claimed) && !ofVolume(second, claimed));
    claimed->elements[0]->propertySet = material(elementSolid, 1000.0, 0.0);

    const struct {
        int16_t tool;
        const char* shot;
    } cases[] = {{toolParallelPlanes, "parallel-planes-left-with-a-hidden-brick"},
                 {toolOrthogonalPlanes, "orthogonal-planes-left-with-a-hidden-brick"},
                 {toolClippingPlane, "clipping-plane-left-with-a-hidden-brick"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        // The first brick and its faces picked for hiding, as the volume tool and Enable Hiding leave them.
        first->visible = 1, first->hideable = 1, first->selected = 1;
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
            modelTables.surfaceMeshTable[s]->visible = 1;
            modelTables.surfaceMeshTable[s]->hideable = 1;
        }
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects",
                                              getBoundSubmenu(menuHideObjects), "Selected Objects"));
        ASSERT_TRUE(pumpUntil([] { return first->visible == 0; }, 3000));
        ASSERT_EQ(claimed->visible, 1) << "the hiding keeps a claimed face";

        clickToolBarButton(c.tool);
        ASSERT_EQ(toolState[wordCurrentTool], c.tool);
        clickToolBarButton(toolSelectVolumeMesh);
        ASSERT_EQ(toolState[wordCurrentTool], toolSelectVolumeMesh);
        // Exactly the second brick's faces, the shared one among them, stay.
        for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
            EXPECT_EQ(modelTables.surfaceMeshTable[s]->visible, ofVolume(second, modelTables.surfaceMeshTable[s]) ? 1 : 0)
                << "surface " << s;
        saveScreenshot(mainFrameWindow, c.shot);
    }
}

// "Clip Object" at x = 1.5 cuts the second brick; the first, hidden, keeps its claimed face
// in the picture no longer: every face shows exactly when a shown volume holds it.
TEST_F(SectionToolsOnTwoBricks, ClipObjectHidesTheFacesOfAHiddenBrick) {
    static VolumeMesh* first;
    first = modelTables.volumeMeshTable[0];
    static SurfaceMesh* claimed;
    claimed = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(ofVolume(first, claimed));
    claimed->elements[0]->propertySet = material(elementSolid, 1000.0, 0.0);
    first->visible = 1, first->hideable = 1, first->selected = 1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->hideable = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects", getBoundSubmenu(menuHideObjects),
                                          "Selected Objects"));
    ASSERT_TRUE(pumpUntil([] { return first->visible == 0; }, 3000));
    ASSERT_EQ(claimed->visible, 1) << "the hiding keeps a claimed face";
    first->selected = 0;

    ASSERT_TRUE(chooseToolOptionByClicks(toolClippingPlane, "Normal to X"));
    ASSERT_EQ(toolState[wordCurrentTool], toolClippingPlane);
    activateWindowForInput(mainFrameWindow);
    PixelRect field;
    ASSERT_TRUE(getBarItemRect(coordinateBarWindow(), firstValueField, &field));
    simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
    pumpFor(30);
    simulateKey(vkEnd);
    for (int i = 0; i < 12; ++i) simulateKey(vkBackspace);
    simulateTypedText("1.5");
    simulateKey(vkReturn);
    ASSERT_TRUE(pumpUntil([] { return ClippingPlane.point[0] == 1.5; }, 3000));
    pumpFor(50);
    const int32_t volumesBefore = modelTables.volumeMeshCount;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Clipping", "Clip Object"));
    ASSERT_TRUE(pumpUntil([] { return toolState[wordCurrentTool] == toolSelectVolumeMesh; }, 3000));
    ASSERT_GT(modelTables.volumeMeshCount, volumesBefore) << "the second brick is cut in two";
    EXPECT_EQ(first->visible, 0);
    EXPECT_EQ(claimed->visible, 0);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        bool held = false;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            held = held || (modelTables.volumeMeshTable[v]->visible && ofVolume(modelTables.volumeMeshTable[v], surface));
        EXPECT_EQ(surface->visible, held ? 1 : 0) << "surface " << s;
    }
    saveScreenshot(mainFrameWindow, "clip-object-with-a-hidden-brick");
}

// The cut of "Clip Object" made with no section tool to leave afterwards: only the cut's own
// pass over the faces can take the hidden brick's claimed face out of the picture.
TEST_F(SectionToolsOnTwoBricks, TheCutItselfHidesTheFacesOfAHiddenBrick) {
    static VolumeMesh* first;
    first = modelTables.volumeMeshTable[0];
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    SurfaceMesh* claimed = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(ofVolume(first, claimed));
    claimed->elements[0]->propertySet = material(elementSolid, 1000.0, 0.0);
    first->visible = 1, first->hideable = 1, first->selected = 1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->hideable = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects", getBoundSubmenu(menuHideObjects),
                                          "Selected Objects"));
    ASSERT_TRUE(pumpUntil([] { return first->visible == 0; }, 3000));
    ASSERT_EQ(claimed->visible, 1) << "the hiding keeps a claimed face";
    ASSERT_NE(toolState[wordCurrentTool], toolClippingPlane);

    first->selected = 0, second->selected = 1;
    ClippingPlane = {{1, 0, 0}, {1.5, 0, 0}};
    const int32_t volumesBefore = modelTables.volumeMeshCount;
    sliceVolumesByClipPlane();
    ASSERT_GT(modelTables.volumeMeshCount, volumesBefore) << "the second brick is cut in two";
    EXPECT_EQ(claimed->visible, 0);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        bool held = false;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            held = held || (modelTables.volumeMeshTable[v]->visible && ofVolume(modelTables.volumeMeshTable[v], surface));
        EXPECT_EQ(surface->visible, held ? 1 : 0) << "surface " << s;
    }
    saveScreenshot(mainFrameWindow, "clip-object-cut-with-a-hidden-brick");
}

// The bricks held on x = 0 and pulled at x = 2, to be solved and contoured.
class PulledTwoBricks : public SectionToolsOnTwoBricks {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        useKind(elementSolid);
        buildBricks(material(elementSolid, 1000.0, 0.0));
        BoundarySet *end = support(1), *corner = support(7), *turn = support(5);
        std::vector<void*> pulled;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k) {
            Node* n = modelTables.nodeTable[k];
            const double* p = n->coordinates;
            if (p[0] == 0.0) n->boundarySet = p[1] == 0.0 && p[2] == 0.0 ? corner : p[1] == 1.0 && p[2] == 0.0 ? turn : end;
            if (p[0] == 2.0) pulled.push_back(n);
        }
        load(loadNodalForce, loadDirectionX, 0.25, loadObjectNodes, pulled);
        openSavedModelInView();
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (mainFrameWindow && curvePlotState().window) leaveCurvePlot(0);
        SectionToolsOnTwoBricks::TearDown();
    }
    static void acceptResultDialogs(WindowRef dialog, uint16_t number) {
        if (number == 650 || (number >= 800 && number <= 900)) clickDialogButton(getDialogItem(dialog, itemOk));
    }
};

// A curve plot over the contour of the solved bricks, the first hidden with its claimed
// face still drawn: leaving the plot for the volume tool leaves exactly the second
// brick's faces.
TEST_F(PulledTwoBricks, LeavingTheCurvePlotHidesTheFacesOfAHiddenBrick) {
    if (HasFatalFailure()) return;
    static VolumeMesh* first;
    first = modelTables.volumeMeshTable[0];
    VolumeMesh* second = modelTables.volumeMeshTable[1];
    static SurfaceMesh* claimed;
    claimed = modelTables.surfaceMeshTable[1];
    ASSERT_TRUE(ofVolume(first, claimed) && !ofVolume(second, claimed));
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    claimed->elements[0]->propertySet = material(elementSolid, 1000.0, 0.0);
    first->visible = 1, first->hideable = 1, first->selected = 1;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) modelTables.surfaceMeshTable[s]->hideable = 1;
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "View", "Hide Objects", getBoundSubmenu(menuHideObjects),
                                          "Selected Objects"));
    ASSERT_TRUE(pumpUntil([] { return first->visible == 0; }, 3000));
    setModalDialogObserver(acceptResultDialogs);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpUntil([] { return DisplayMode == displayContours; }, 5000));
    pumpFor(50);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Curve Plot..."));
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().window != nullptr; }, 5000));
    pumpFor(60);
    ASSERT_EQ(first->visible, 0);
    ASSERT_EQ(claimed->visible, 1) << "the hiding keeps a claimed face";

    clickToolBarButton(toolSelectVolumeMesh);
    ASSERT_TRUE(pumpUntil([] { return curvePlotState().window == nullptr; }, 3000));
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        EXPECT_EQ(modelTables.surfaceMeshTable[s]->visible, ofVolume(second, modelTables.surfaceMeshTable[s]) ? 1 : 0)
            << "surface " << s;
    saveScreenshot(mainFrameWindow, "curve-plot-left-with-a-hidden-brick");
}

}  // namespace
