// Refilling a cut volume in the running program: the cavity between the kept half of a
// cube and a cutting plane meshed again with the meshers' progress panel standing, the
// new volume mesh drawn in the view; and a cavity no mesher fills, whose notice box the
// test answers, with the panel closed and the model left as it was.
#include <gtest/gtest.h>

#include "graphics/rendering/model_drawing.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "mesh/volume_meshing.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/progress_panel.h"
#include "session/selection_state.h"
#include "shell/fresh_model.h"
#include "shell/view_windows.h"
#include "tests/graphics/view_fixture.h"
#include "tests/mesh/cut_cube.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cmath>

namespace {

class CavityRefillWindow : public ViewFixture, protected CutCubeBuilder {
protected:
    // Started with a model so that a view window stands; the fresh model then replaces it.
    const char* startedModel() const override { return "two-surfaces.mtr"; }
    void TearDown() override {
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        for (Element* t : loose) destroyElementRecord(t);
        loose.clear();
        selectionState.pickedSurfaceCount = 0;
        ViewFixture::TearDown();
    }
    // A solid model holding the cube's cut surfaces, shown in the view.
    void openCutCube() {
        startFreshModel();
        analysisSettings.structuralKind = elementSolid;
        analysisSettings.fieldKind = kindNone;
        resolveAnalysisKind();
        analysisSettings.modelClass = modelVolume;
        build();
        loose = removed;
        ASSERT_NE(currentViewWindow, nullptr);
        const double angles[3] = {30, 20, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        fitViewToModel();
        updateScaledViewMatrix();
        redrawGraphicView(0, true, true);
        pumpFor(50);
    }
    std::vector<Element*> loose;
};

TEST_F(CavityRefillWindow, TheRefilledSideIsCommittedWhileTheProgressPanelStands) {
    openCutCube();
    AnsweredMessageBoxes boxes;
    openProgressPanel("Processing mesh intersection...");
    ASSERT_TRUE(pumpUntil([] { return isProgressPanelOpen(); }, 3000));
    RemeshRegion& r = region();
    buildCavityBoundary(&r);
    // The whole step reported: the bar at its end.
    EXPECT_EQ(progressPanel.barPosition, progressPanel.maximum);
    ASSERT_TRUE(remeshRegionCavity(&r));
    const int32_t first = modelTables.volumeMeshCount;
    assembleRegionVolumes(&r, nullptr, nullptr);
    orientResultSurfaces(first, modelTables.volumeMeshCount - 1);
    closeProgressPanel();
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(modelTables.volumeMeshCount, first + 1);
    const VolumeMesh* v = modelTables.volumeMeshTable[first];
    double sum = 0;
    for (int32_t e = 0; e < v->elementCount; ++e) {
        const double* p[4];
        for (int k = 0; k < 4; ++k) p[k] = v->elements[e]->nodes[k]->coordinates;
        double u[3], w[3], z[3];
        for (int k = 0; k < 3; ++k) u[k] = p[1][k] - p[0][k], w[k] = p[2][k] - p[0][k], z[k] = p[3][k] - p[0][k];
        sum -= (z[0] * (u[1] * w[2] - u[2] * w[1]) - z[1] * (u[0] * w[2] - u[2] * w[0]) + z[2] * (u[0] * w[1] - u[1] * w[0])) / 6;
    }
    EXPECT_NEAR(sum, cut, 1e-10);
    EXPECT_NEAR(enclosedVolume(surfaces), cut, 1e-12);
    redrawGraphicView(0, true, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "cavity-refilled");
}

TEST_F(CavityRefillWindow, ACavityNoMesherFillsShowsItsNoticeAndClosesThePanel) {
    openCutCube();
    // A triangle right across the slab: the cavity boundary crosses itself.
    surfaces.push_back(triangulatedSurface({triangle(point(0.3, -0.5, 0.5), point(0.3, 1.5, 0.4), point(0.3, 0.5, 1.6))}));
    AnsweredMessageBoxes boxes;
    openProgressPanel("Processing mesh intersection...");
    ASSERT_TRUE(pumpUntil([] { return isProgressPanelOpen(); }, 3000));
    RemeshRegion& r = region();
    buildCavityBoundary(&r);
    const int32_t volumes = modelTables.volumeMeshCount, nodes = modelTables.nodeCount;
    EXPECT_FALSE(remeshRegionCavity(&r));
    ASSERT_TRUE(pumpUntil([] { return !isProgressPanelOpen(); }, 3000));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
    EXPECT_EQ(boxes.boxes()[0].text, "Tetrahedronization failed.");
    EXPECT_EQ(modelTables.volumeMeshCount, volumes);
    EXPECT_EQ(modelTables.nodeCount, nodes);
    loose.insert(loose.end(), kept.begin(), kept.end());
    redrawGraphicView(0, true, true);
    pumpFor(50);
    saveScreenshot(mainFrameWindow, "cavity-refill-failed");
}

}  // namespace
