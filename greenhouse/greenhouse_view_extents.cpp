// The greenhouse's view box, fit scale and floor rectangle.
#include "greenhouse/greenhouse_view_extents.h"

#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/product_variants.h"
#include "platform/program_hooks.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>

// Works out how large a greenhouse appears in the main view and where the floor rectangle under it
// lies. The fit takes the house's box from its definition, finds the scale at which that box fills
// the window, and splits it into a round base and a zoom stored in ViewState. The floor comes
// either from the feet of the built frames, which needs frames in the model, or from the
// definition's box, which does not. Drawing uses the frame version and adds the ground box below
// it when the ground model is shown.
GreenhouseFitScale greenhouseFitScale(double s) {
    double unit = 1e-5;
    int16_t m = 0;
    for (int decade = 0; decade < 9 && m == 0; ++decade) {
        // Finds the first round value above s: 37.5 gives 4 x 10, so base 40 and zoom 0.9375. Past
        // 8 units the next decade takes over: 8.5 gives base 10.
        for (int16_t k = 1; k <= 8; ++k)
            if (s < k * unit) {
                m = k;
                break;
            }
        if (m == 0 && decade < 8) unit *= 10;
    }
    // From 8000 up no round value lies above s, so the base stays at 1000 and the zoom exceeds 1.
    if (m == 0) m = 1;
    GreenhouseFitScale f;
    f.baseScale = m * unit;
    // Keeps the step between 6 and 50: m = 4 gives 40, m = 7 stays 7.
    f.scaleStep = (int16_t)(m < 6 ? m * 10 : m);
    f.stepRatio = f.scaleStep / f.baseScale;
    f.zoom = s / f.baseScale;
    return f;
}

void computeGreenhouseExtents(double minimum[3], double maximum[3]) {
    const GreenhouseDefinition& d = greenhouseDefinition;
    // Half the width, as the box is centred on x = 0: two spans of 6 reach from -6 to 6 before
    // wind shields.
    double w = d.baseWidth * houseSetup.spanCount * 0.5;
    if (!simpleArchHouse) w += d.windShieldWidth;
    double length = 0;
    // n rafters have n - 1 intervals; testing the count first keeps a zero from wrapping round in
    // size_t.
    const size_t used = d.rafterCount > 1 ? (size_t)(d.rafterCount - 1) : 0;
    for (size_t i = 0; i < used && i < d.rafterIntervals.size(); ++i) length += d.rafterIntervals[i];
    minimum[0] = -w, minimum[1] = 0, minimum[2] = 0;
    maximum[0] = w, maximum[1] = d.crestHeight, maximum[2] = length;
}

namespace {

void setRectangle(GreenhouseFloorOutline* o, double x0, double x1, double z0, double z1, double y) {
    const double c[4][3] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) o->corners[i][k] = c[i][k];
}

// The feet of the first frame's left wall and the last frame's right wall.
bool frameFeet(const double** first, const double** last) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel() || f.frameCount < 1 || f.memberListCount <= f.rightWallList) return false;
    // The right wall needs a member for every frame, because the last frame's is read at
    // frameCount - 1.
    if (f.frameMemberCounts[leftWallList] < 1 || f.frameMemberCounts[f.rightWallList] < f.frameCount) return false;
    const Curve* left = f.frameMembers[leftWallList][0];
    const Curve* right = f.frameMembers[f.rightWallList][f.frameCount - 1];
    if (!left || !right || !left->endPoints[0] || !right->endPoints[0]) return false;
    *first = left->endPoints[0]->coordinates;
    *last = right->endPoints[0]->coordinates;
    return true;
}

bool outlineFromFeet(GreenhouseFloorOutline* outline, const double* margin) {
    const double *a = nullptr, *b = nullptr;
    if (!frameFeet(&a, &b)) return false;
    const int16_t spans = houseSetup.spanCount > 0 ? houseSetup.spanCount : (int16_t)1;
    // Feet at x = -6 and 6 over two spans give d = 6, so the floor runs from -12 to 12.
    const double d = margin ? *margin : (b[0] - a[0]) / spans;
    setRectangle(outline, a[0] - d, b[0] + d, a[2] - d, b[2] + d, a[1] - 0.01);
    return true;
}

}  // namespace

bool setFloorOutlineFromFrames(GreenhouseFloorOutline* outline) { return outlineFromFeet(outline, nullptr); }

bool setGroundBoxOutline(GreenhouseFloorOutline* outline, double margin) { return outlineFromFeet(outline, &margin); }

void setFloorOutlineFromExtents(GreenhouseFloorOutline* outline, const double viewOrigin[3]) {
    double lo[3], hi[3];
    computeGreenhouseExtents(lo, hi);
    const double d = hi[0] - lo[0];
    setRectangle(outline, lo[0] - d, hi[0] + d, lo[2] - d, hi[2] + d, -0.01);
    for (auto& c : outline->corners)
        for (int k = 0; k < 3; ++k) c[k] -= viewOrigin[k];
}

GreenhouseFitScale fitViewToGreenhouse() {
    PixelRect r{};
    getWindowContentRect(&r, programMainView());
    ViewState.windowCentre[0] = (int16_t)((r.left + r.right) / 2);
    ViewState.windowCentre[1] = (int16_t)((r.top + r.bottom) / 2);
    ViewState.panOffset[0] = (r.left + r.right) * 0.5;
    ViewState.panOffset[1] = (r.top + r.bottom) * 0.5;
    double lo[3], hi[3];
    computeGreenhouseExtents(lo, hi);
    for (int k = 0; k < 3; ++k) modelExtents[0][k] = lo[k], modelExtents[1][k] = hi[k];
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    // The plan diagonal is the widest the house can appear when turned about its vertical axis, so
    // the fit holds at any such turn.
    const double plan = std::sqrt(dx * dx + dz * dz);
    const double across = plan > 0 ? (r.right - r.left) / plan : 1e29;
    const double up = dy > 0 ? (r.bottom - r.top) / dy : 1e29;
    double s = std::min(across, up);
    // A box with neither plan size nor height leaves 1e29 in both ratios; scale 1 then stands in.
    if (!(s < 1e29)) s = 1;
    const GreenhouseFitScale f = greenhouseFitScale(s);
    ViewState.baseScale = f.baseScale;
    ViewState.zoom = f.zoom;
    applyZoomFactor();
    updateScaledViewMatrix();
    return f;
}

void drawGreenhouseFloorOutline() {
    if (!isGreenhouseVariant() || !currentViewWindow || modelTables.curveCount == 0) return;
    if (!groundPlaneShown && greenhouseDefinition.groundModelDisplay == groundModelHidden) return;
    GreenhouseFloorOutline o;
    if (!setFloorOutlineFromFrames(&o)) return;
    if (!acquireWindowDc(currentViewWindow)) return;
    selectGreyPen();
    int32_t at[2];
    projectPointToWindow(o.corners[3], at);
    // Starting at the last corner lets the four lines of the loop close the rectangle.
    moveToPoint(at[0], at[1]);
    for (const auto& corner : o.corners) {
        projectPointToWindow(corner, at);
        lineToPoint(at[0], at[1]);
    }
    if (greenhouseDefinition.groundModelDisplay != groundModelHidden) {
        // The solid ground's box under the floor: its bottom and its four upright edges.
        const double depth = greenhouseDefinition.groundBoxMargin;
        const auto lowered = [depth](const double* c, int32_t* p) {
            const double q[3] = {c[0], c[1] - depth, c[2]};
            projectPointToWindow(q, p);
        };
        lowered(o.corners[3], at);
        moveToPoint(at[0], at[1]);
        for (const auto& corner : o.corners) {
            lowered(corner, at);
            lineToPoint(at[0], at[1]);
        }
        // The uprights are separate strokes, so each one moves to its floor corner first.
        for (const auto& corner : o.corners) {
            projectPointToWindow(corner, at);
            moveToPoint(at[0], at[1]);
            lowered(corner, at);
            lineToPoint(at[0], at[1]);
        }
    }
    // From acquiring the window's context to here there is no early return; one added between them
    // must also restore the pen and release the context.
    selectBlackPen();
    releaseWindowDc();
}
