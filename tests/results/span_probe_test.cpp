// The values under the shear probe and the load outline it shades up to.
#include "tests/analysis/frame_models.h"

#include "attributes/records/loads.h"
#include "attributes/windows/load_window.h"
#include "graphics/views/view_projection.h"
#include "results/member_diagrams.h"
#include "results/span_probe.h"
#include "results/diagram_tint.h"
#include "graphics/rendering/render_switches.h"
#include "platform/drawing_targets.h"
#include "tests/support/test_support.h"

#include <cmath>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

class ShearProbe : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
    }
};

// A simply supported beam under w: between two points the shear falls by the load
// between them, w times their distance, and the moment rises by the shear diagram's area.
TEST_F(ShearProbe, TheShearDifferenceIsTheLoadBetweenAndTheMomentDifferenceTheShearArea) {
    const double L = 6.0, w = 4.0;
    Node *a = node(0, 0), *b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    a->boundarySet = support(3);
    b->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beam)});
    solveLineElementModel();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const struct {
        double x1, x2;
    } spans[] = {{1.5, 4.5}, {0.0, 6.0}, {2.0, 2.5}, {4.0, 1.0}};
    for (auto s : spans) {
        double dV = computeMemberDiagramValue(0, 1, s.x2) - computeMemberDiagramValue(0, 1, s.x1);
        EXPECT_NEAR(dV, -w * (s.x2 - s.x1), 1e-9 * w * L) << s.x1 << " to " << s.x2;
        // The integral of wL/2 - w x from x1 to x2.
        double area = w * L / 2 * (s.x2 - s.x1) - w / 2 * (s.x2 * s.x2 - s.x1 * s.x1);
        double dM = computeMemberDiagramValue(0, 2, s.x2) - computeMemberDiagramValue(0, 2, s.x1);
        EXPECT_NEAR(dM, area, 1e-9 * w * L * L) << s.x1 << " to " << s.x2;
    }
}

// The outline stands the load's arrow length off the point, against the direction for
// a positive value and along it for a negative one: 30 pixels at the reference
// magnitude, cut at 1000 pixels, in model units at the view's pixels per unit.
TEST_F(ShearProbe, TheLoadOutlineStandsTheArrowLengthOffThePointAndIsCutAtAThousandPixels) {
    Node *a = node(0, 0), *b = node(6, 0);
    Curve* beam = members({a, b}, section(E, A, I));
    LoadSet* set = load(loadUniform, loadDirectionY, -4.0, loadObjectLineElements, {memberOf(beam)});
    recomputeArrowReferences();
    const double kept = ViewState.mainScale;
    ViewState.mainScale = 10.0;   // pixels per model unit
    const double direction[3] = {0, 1, 0}, point[3] = {2, 0, 0};
    const struct {
        double value, offsetY;   // model units along y
    } rows[] = {{-4.0, 3.0}, {2.0, -1.5}, {400.0, -100.0}, {-400.0, 100.0}, {0.0, 0.0}};
    for (auto r : rows) {
        double out[3];
        offsetLoadDiagramPoint(set, r.value, direction, point, out);
        EXPECT_NEAR(out[0], 2.0, 1e-12) << r.value;
        EXPECT_NEAR(out[1], r.offsetY, 1e-12) << r.value;
        EXPECT_NEAR(out[2], 0.0, 1e-12) << r.value;
    }
    ViewState.mainScale = kept;
}

// Without a probe nothing is shaded or written, and the stretch is unknown.
TEST(ShearProbeState, AResetProbeHasNoStretchAndWritesNothing) {
    resetMemberDiagramProbe();
    PixelPoint from{1, 1}, to{2, 2};
    EXPECT_FALSE(probedStretch(&from, &to));
    EXPECT_FALSE(isShearDiagramProbed());
    drawProbeLoadArea();
    EXPECT_STREQ(memberDiagramProbe().text, "");
}

// The probe's area is marked only in the band across the line between the two points:
// a 40 x 20 rectangle probed from x = 10 to x = 30 along its length keeps its middle
// 20 columns; two points at one pixel mark nothing.
TEST(ShearProbeTint, ThePolygonIsMarkedOnlyBetweenTheTwoPoints) {
    REQUIRE_WINDOW_SYSTEM();
    const uint8_t keptGl = openGlViewFlag;
    openGlViewFlag = 0;
    OffscreenImage image{};
    ASSERT_TRUE(createOffscreenImage(&image, nullptr, 0, 0, 59, 39));
    PixelRect r{0, 0, 60, 40};
    beginOffscreenDrawing(&image, nullptr, &r, true);
    beginDiagramTintOverlay(probeTintPass);
    ASSERT_TRUE(isDiagramTintOverlayActive());
    const TintPoint box[4] = {{0, 10}, {40, 10}, {40, 30}, {0, 30}};
    fillDiagramTintPolygonBetween(box, 4, TintPoint{10, 5}, TintPoint{30, 5}, 4);
    int32_t marked = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            bool in = diagramTintCodeAt(x, y) == 4;
            marked += in;
            if (in) {
                EXPECT_GE(x, 10) << y;
                EXPECT_LE(x, 30) << y;
            }
        }
    // Pixel centres inside: columns 10 to 29, rows 10 to 29.
    EXPECT_EQ(marked, 20 * 20);
    clearDiagramTintOverlay(probeTintPass);
    fillDiagramTintPolygonBetween(box, 4, TintPoint{10, 5}, TintPoint{10, 5}, 4);
    EXPECT_EQ(diagramTintCodeAt(15, 15), 0);
    endDiagramTintOverlay(probeTintPass);
    EXPECT_FALSE(isDiagramTintOverlayActive());
    deleteOffscreenImage(&image);
    openGlViewFlag = keptGl;
}

}  // namespace
