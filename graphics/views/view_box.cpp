// The view box round the model: built from the model extents, projected about its own
// centre where the view puts that centre, its edges classified by the farthest corner,
// edges seen end-on and faces seen edge-on.
// The rotate tool draws the box into the view's image so that repaints keep it.
#include "graphics/views/view_box.h"

#include "graphics/views/aerial_view.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/view_slots.h"
#include "geometry/geometry_kernel.h"
#include "geometry/screen_picking.h"
#include "geometry/vector_math.h"
#include "graphics/views/orientation_cube.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "results/clipping_plane.h"
#include "results/cross_planes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/coordinate_input.h"
#include "shell/main_loop.h"
#include "shell/pointer_polling.h"

#include <GL/gl.h>

#include <cmath>
#include <algorithm>
#include <utility>
#include <vector>

// Frames the model in a box through which the view can be turned, either by dragging a box edge or
// by picking a point on a face. Control runs in a fixed order: buildViewBox sets the geometry in
// model space, projectViewBoxCorners adds screen positions and sorts the corner slots, and
// classifyViewBoxEdges and markFrontFaces then rely on slot 0 being the farthest corner. The tools
// share this record, edgeDrag and the live view transform, which several helpers change for a
// moment and put back. The OpenGL drawing works out its own corners from the model extents and
// needs none of these steps.
ViewBoxRecord ViewBox = {};
// clipBoxShown governs the other two: while it is 0, both OpenGL draw functions return before they
// look at the outline switches.
uint8_t clipBoxShown = 0, viewBoxShownGl = 0, crossPlaneOutlinesShownGl = 0;

namespace {

constexpr double pi = 3.14159265358979323846;

// Corner k of the box: x, y, z each 0 at the minimum, 1 at the maximum.
const uint8_t cornerAt[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// a and b index cornerAt, with a at the minimum end of the axis the edge runs along; group is that
// axis, 0 for x, 1 for y, 2 for z.
struct EdgeSpec {
    int8_t a, b, group, sign;   // angle: a multiple of pi plus sign times the group's angle
    double turns;
};
// Each group fills four consecutive rows, so edges 0, 4 and 8 can stand for their groups. The
// angles are those of the edge about the box centre: with equal y and z spans the group angle is
// pi/4, and edge 0, at low y and high z, gets pi - pi/4 = 3pi/4.
const EdgeSpec edgeSpecs[12] = {{0, 1, 0, -1, 1}, {4, 5, 0, 1, 1}, {7, 6, 0, -1, 2}, {3, 2, 0, 1, 0},
                                {5, 6, 1, -1, 1}, {4, 7, 1, 1, 1}, {0, 3, 1, -1, 2}, {1, 2, 1, 1, 0},
                                {7, 3, 2, -1, 1}, {4, 0, 2, 1, 1}, {5, 1, 2, -1, 2}, {6, 2, 2, 1, 0}};
// The corners of a face are listed in ring order, which the slope test, the face hit test and the
// side numbering depend on.
const int8_t faceCorners[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 0, 4, 5}, {3, 2, 6, 7}};
// Side k of a face joins its corners k and (k + 1) % 4; the hiding rules below count on this
// pairing with faceCorners.
const int8_t faceEdges[6][4] = {{0, 7, 3, 6}, {10, 4, 11, 7}, {1, 5, 2, 4}, {9, 6, 8, 5}, {0, 9, 1, 10}, {3, 11, 2, 8}};

// The slots are filled once only. Later sorts leave them permuted, which does no harm, because
// buildViewBox writes fresh points through whatever order it finds.
bool cornersReady = false;

void ensureCornerSlots() {
    if (cornersReady) return;
    for (int k = 0; k < 8; ++k) ViewBox.corners[k] = &ViewBox.cornerRecords[k];
    cornersReady = true;
}

// Cuts toward zero, so 3.7 gives 3 and -3.7 gives -3. Comparing such whole pixels lets edges that
// merely look like points count as points.
int16_t pixelOf(double v) { return (int16_t)(int32_t)std::trunc(v); }

// Holds only after sortCornersByDepth; straight after buildViewBox slot 0 is just box corner 0.
bool endsAtFarCorner(const ViewBoxEdge& e) { return e.a == ViewBox.corners[0] || e.b == ViewBox.corners[0]; }

// A face seen edge-on shows as a line: two of its edges are hidden by the corner depths.
void hideEdgesOfEdgeOnFace(ViewBoxFace& f) {
    // Needs the corners projected. Three corners are enough, since the fourth of a parallelogram
    // follows from them.
    int16_t p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) p[k][i] = pixelOf(f.corners[k]->screen[i]);
    // Slopes are taken along the screen axis in which the first side is longer, which keeps its
    // divisor from zero unless that side is a single pixel. Corners at (0,0), (10,5) and (30,15)
    // give 0.5 twice, so the face counts as a line.
    int run = std::abs(p[0][0] - p[1][0]) > std::abs(p[0][1] - p[1][1]) ? 0 : 1, other = 1 - run;
    double s1 = (double)(p[0][other] - p[1][other]) / (double)(p[0][run] - p[1][run]);
    double s2 = (double)(p[1][other] - p[2][other]) / (double)(p[1][run] - p[2][run]);
    double difference = std::fabs(std::fabs(s1) - std::fabs(s2));
    if (!(difference > 0.001)) {   // also when it is not a number
        int16_t d0 = p[0][2], d1 = p[1][2], d2 = p[2][2];
        int hide[2];
        // The two hidden sides meet at the face's farthest corner, smaller depth being farther.
        // Depths 30, 20, 10 make corner 2 the farthest and hide sides 1 and 2; depths 10, 20, 30
        // hide sides 0 and 3 at corner 0.
        if (d0 > d1) hide[0] = d1 > d2 ? 1 : 0, hide[1] = d1 > d2 ? 2 : 1;
        else hide[0] = d1 > d2 ? 2 : 0, hide[1] = 3;
        for (int h : hide) f.edges[h]->visible = 0;
    }
}

// The farthest corner first.
void sortCornersByDepth() {
    // A shell sort with gaps 4, 2 and 1, by rising screen depth. Only the slot pointers move;
    // edges and faces point at the records themselves and so stay valid.
    for (int gap : {4, 2, 1})
        for (int i = gap; i < 8; ++i)
            for (int j = i - gap; j >= 0 && ViewBox.corners[j]->screen[2] > ViewBox.corners[j + gap]->screen[2]; j -= gap)
                std::swap(ViewBox.corners[j], ViewBox.corners[j + gap]);
}

// The caller must have begun drawing and selected the pen.
void drawEdgeLine(const ViewBoxEdge& e) {
    moveToPoint(pixelOf(e.a->screen[0]), pixelOf(e.a->screen[1]));
    lineToPoint(pixelOf(e.b->screen[0]), pixelOf(e.b->screen[1]));
}

}  // namespace

// Source 1 takes the selection's extents, even with the Aerial View open; any other value takes
// the aerial or model extents. Screen positions are left as they were, so projectViewBoxCorners
// must follow before anything is classified, picked or drawn.
void buildViewBox(int16_t source) {
    ensureCornerSlots();
    // With the Aerial View open the box is the aerial one, drawn in its window.
    if (aerialViewOpen) setUpAerialTransform();
    else keepModelCentreFixedOnScreen();
    const double(*extents)[3] = source == 1      ? ViewBox.selectionExtents
                                : aerialViewOpen ? aerialViewState.extents
                                                 : modelExtents;
    // Axes the model does not have stay at zero and are thickened below like any flat axis.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, span[3];
    for (int i = 0; i < analysisSetup.CoordinateCount && i < 3; ++i) lo[i] = extents[0][i], hi[i] = extents[1][i];
    for (int i = 0; i < 3; ++i) {
        span[i] = hi[i] - lo[i];
        // A flat axis gets a small positive span, so that the ratios for the group angles do not
        // become zero over zero in a model flat in two axes. Both sides move equally, which leaves
        // the centre in place.
        if (span[i] < 1e-6) {
            hi[i] += 1e-6;
            lo[i] -= 1e-6;
            span[i] = 2e-10;
        }
        ViewBox.boxCentre[i] = (lo[i] + hi[i]) * 0.5;
    }
    // The slots may still stand in the depth order of the last projection. Writing through them
    // gives slot k the coordinates of box corner k again, and the edges and faces below then bind
    // to the right records.
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i) ViewBox.corners[k]->point[i] = cornerAt[k][i] ? hi[i] : lo[i];
    // The angle of each group is taken in the plane of the two other axes in cyclic order.
    const double groupAngle[3] = {std::atan(span[2] / span[1]), std::atan(span[0] / span[2]), std::atan(span[1] / span[0])};
    // The distance of a group's edges from the box's centre axis, half the diagonal of the
    // cross-section: spans of 6 in y and 8 in z give the x edges a radius of 5.
    const double groupRadius[3] = {0.5 * std::sqrt(span[1] * span[1] + span[2] * span[2]),
                                   0.5 * std::sqrt(span[2] * span[2] + span[0] * span[0]),
                                   0.5 * std::sqrt(span[0] * span[0] + span[1] * span[1])};
    for (int e = 0; e < 12; ++e) {
        const EdgeSpec& s = edgeSpecs[e];
        ViewBoxEdge& edge = ViewBox.edges[e];
        edge.a = ViewBox.corners[s.a];
        edge.b = ViewBox.corners[s.b];
        edge.group = s.group;
        edge.angle = s.turns * pi + s.sign * groupAngle[s.group];
        edge.radius = groupRadius[s.group];
        edge.visible = 1;
    }
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) {
            ViewBox.faces[f].corners[k] = ViewBox.corners[faceCorners[f][k]];
            ViewBox.faces[f].edges[k] = &ViewBox.edges[faceEdges[f][k]];
        }
    double centre[3], origin[3];
    if (aerialViewOpen) {
        projectPointToAerialScreen(ViewBox.boxCentre, centre);
        projectPointToAerialScreen(aerialViewState.origin, origin);
        for (int i = 0; i < 2; ++i) ViewBox.boxPanOffset[i] = aerialViewState.pan[i] + centre[i] - origin[i];
        return;
    }
    projectPointToScreen(ViewBox.boxCentre, centre, 2);
    projectPointToScreen(ViewState.viewOrigin, origin, 2);
    // The pan that keeps the box centre where it appears now once the projection is taken about
    // that centre instead of the view origin. With a pan of 20, the origin shown at 300 and the
    // centre at 340, it is 60.
    for (int i = 0; i < 2; ++i) ViewBox.boxPanOffset[i] = ViewState.panOffset[i] + centre[i] - origin[i];
}

// Borrows the live transform: origin and pan are replaced by the box's centre and boxPanOffset,
// the corners projected, and both put back. It therefore needs a buildViewBox made in the same
// mode, aerial or main, since the two fill boxPanOffset differently.
void projectViewBoxCorners() {
    ensureCornerSlots();
    if (aerialViewOpen) {
        // The aerial projection about the box's own centre, at the place the aerial fit puts it.
        double origin[3], pan[2] = {aerialViewState.pan[0], aerialViewState.pan[1]};
        // Saves and replaces in one step; the corner points are projected only after all three
        // components are exchanged.
        for (int i = 0; i < 3; ++i) origin[i] = aerialViewState.origin[i], aerialViewState.origin[i] = ViewBox.boxCentre[i];
        aerialViewState.pan[0] = ViewBox.boxPanOffset[0];
        aerialViewState.pan[1] = ViewBox.boxPanOffset[1];
        for (ViewBoxCorner& c : ViewBox.cornerRecords) projectPointToAerialScreen(c.point, c.screen);
        projectPointToAerialScreen(ViewBox.boxCentre, ViewBox.boxCentreOnScreen);
        for (int i = 0; i < 3; ++i) aerialViewState.origin[i] = origin[i];
        aerialViewState.pan[0] = pan[0];
        aerialViewState.pan[1] = pan[1];
        sortCornersByDepth();
        return;
    }
    double origin[3], pan[2] = {ViewState.panOffset[0], ViewState.panOffset[1]};
    for (int i = 0; i < 3; ++i) origin[i] = ViewState.viewOrigin[i];
    for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = ViewBox.boxCentre[i];
    ViewState.panOffset[0] = ViewBox.boxPanOffset[0];
    ViewState.panOffset[1] = ViewBox.boxPanOffset[1];
    for (ViewBoxCorner& c : ViewBox.cornerRecords) {
        // The depth sort reads this value, so it starts at zero rather than at an old depth in
        // case a projection with fewer coordinates does not set it.
        c.screen[2] = 0.0;
        projectPointToScreen(c.point, c.screen, analysisSetup.CoordinateCount);
    }
    ViewBox.boxCentreOnScreen[2] = 0.0;
    projectPointToScreen(ViewBox.boxCentre, ViewBox.boxCentreOnScreen, analysisSetup.CoordinateCount);
    // Put back before returning, because the rest of the view draws and picks with this origin and
    // pan.
    for (int i = 0; i < 3; ++i) ViewState.viewOrigin[i] = origin[i];
    ViewState.panOffset[0] = pan[0];
    ViewState.panOffset[1] = pan[1];
    sortCornersByDepth();
}

void classifyViewBoxEdges() {
    // A group whose edges are seen end-on, as points.
    int16_t endOn = -1;
    // One edge speaks for its group, as the four are parallel. The value stays -1 when no group
    // shrinks to a point.
    for (int e : {0, 4, 8}) {
        const ViewBoxEdge& edge = ViewBox.edges[e];
        if (pixelOf(edge.a->screen[0]) == pixelOf(edge.b->screen[0]) &&
            pixelOf(edge.a->screen[1]) == pixelOf(edge.b->screen[1]))
            endOn = edge.group;
    }
    // Sets every flag afresh; the face loop after it only clears more, so the order of the two
    // loops matters.
    for (ViewBoxEdge& edge : ViewBox.edges) edge.visible = endsAtFarCorner(edge) || edge.group == endOn ? 0 : 1;
    for (ViewBoxFace& f : ViewBox.faces) {
        // With sides 0 and 2 seen as points, sides 1 and 3 fall on the same line and the farther
        // one is dropped. Corner 0 at depth 5 and corner 1 at depth 9 hide side 3, which ends at
        // corner 0.
        if (f.edges[0]->group == endOn) {
            if (f.corners[0]->screen[2] <= f.corners[1]->screen[2]) f.edges[3]->visible = 0;
            else f.edges[1]->visible = 0;
        } else if (f.edges[1]->group == endOn) {
            // The same choice for the other pair: sides 0 and 2 coincide here, and the one at the
            // farther end of side 1 goes.
            if (f.corners[2]->screen[2] <= f.corners[1]->screen[2]) f.edges[2]->visible = 0;
            else f.edges[0]->visible = 0;
        } else {
            // Reached by faces without an end-on side, which may still be seen edge-on at a slant.
            hideEdgesOfEdgeOnFace(f);
        }
    }
}

// A face touching the farthest corner is a back face. Three faces meet at each corner, so three
// are left as front faces.
void markFrontFaces() {
    for (ViewBoxFace& f : ViewBox.faces) {
        f.front = 1;
        for (ViewBoxCorner* c : f.corners)
            if (c == ViewBox.corners[0]) f.front = 0;
    }
}

// Mode 1 leaves the box standing. Any other mode draws it so that a second call with unchanged
// corners takes it off again, which the edge drag relies on. The aerial window comes first when
// there is one.
void drawVisibleViewBoxEdges(uint8_t mode) {
    WindowRef target = aerialWindow ? aerialWindow : currentViewWindow;
    if (!target) return;
    beginWindowDrawing(target, mode == 1 ? 0 : 2);
    selectBluePen();
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

void drawAllViewBoxEdges() {
    if (openGlOn || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectBluePen();
    setCopyPenMode();
    for (const ViewBoxEdge& e : ViewBox.edges) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

// Takes the model extents directly, so it works without a built or projected ViewBox and leaves
// that record alone.
void drawViewBoxEdgesGl() {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 0; i < analysisSetup.CoordinateCount && i < 3; ++i)
        lo[i] = modelExtents[0][i], hi[i] = modelExtents[1][i];
    double corner[8][3];
    int farthest = 0;
    double farDepth = 1e29;
    for (int k = 0; k < 8; ++k) {
        double depth = 0.0;
        for (int i = 0; i < 3; ++i) corner[k][i] = cornerAt[k][i] ? hi[i] : lo[i];
        // Depth along the view's third axis. The view origin is left out, since it would shift all
        // eight corners equally and not change which is farthest.
        for (int i = 0; i < analysisSetup.CoordinateCount; ++i) depth += ViewState.scaledView[i][2] * corner[k][i];
        if (depth < farDepth) farDepth = depth, farthest = k;
    }
    int16_t kept = currentPenColor;
    for (const EdgeSpec& e : edgeSpecs) {
        // Edges at the farthest corner are drawn lighter here rather than left out.
        currentPenColor = e.a == farthest || e.b == farthest ? penCodeLightBlue : penCodeBlue;
        applyPenColorToGl();
        double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        for (int i = 0; i < analysisSetup.CoordinateCount; ++i)
            a[i] = corner[e.a][i] - ViewState.viewOrigin[i], b[i] = corner[e.b][i] - ViewState.viewOrigin[i];
        glBegin(GL_LINES);
        glVertex3dv(a);
        glVertex3dv(b);
        glEnd();
    }
    // The pen colour is shared with other drawing, so the old one is restored and passed to OpenGL
    // again.
    currentPenColor = kept;
    applyPenColorToGl();
}

// Gives the edge's end at the axis minimum, in model coordinates. The edge must be 0 to 11, as it
// indexes the table directly; axes beyond the model's own count come back as 0.
void viewBoxEdgeStart(int16_t edge, double point[3]) {
    const uint8_t* at = cornerAt[edgeSpecs[edge].a];
    for (int i = 0; i < 3; ++i)
        point[i] = i < analysisSetup.CoordinateCount ? (at[i] ? modelExtents[1][i] : modelExtents[0][i]) : 0.0;
}

// Lighting is on afterwards whenever the box was drawn, whatever it was before.
void drawViewBoxInGl() {
    if (!clipBoxShown) return;
    glDisable(GL_LIGHTING);
    drawViewBoxEdgesGl();
    // The plane's outline belongs to the clipping display.
    if (viewBoxShownGl && displayedObjectScope == 2) clippingPlaneOutline();
    if (crossPlaneOutlinesShownGl && displayedObjectScope == 3) crossPlaneOutlinesGl();
    glEnable(GL_LIGHTING);
}

void drawSectionToolBoxOverContourGl() {
    if (!clipBoxShown) return;
    // Both states are read first, so that only what was on is turned on again at the end.
    GLboolean lighting = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Over the cut, like the box the tool draws on the window without OpenGL: nothing hides it.
    glDisable(GL_DEPTH_TEST);
    drawViewBoxEdgesGl();
    if (viewBoxShownGl && displayedObjectScope == 2) clippingPlaneOutline();
    if (depth) glEnable(GL_DEPTH_TEST);
    if (lighting) glEnable(GL_LIGHTING);
}

void setSectionDisplayBoxes(uint8_t shown) {
    clipBoxShown = viewBoxShownGl = crossPlaneOutlinesShownGl = shown;
}

// Each switch flips by itself, so differing values stay different: 1, 0, 0 becomes 0, 1, 1.
void toggleSectionDisplayBoxes() {
    clipBoxShown = clipBoxShown ? 0 : 1;
    viewBoxShownGl = viewBoxShownGl ? 0 : 1;
    crossPlaneOutlinesShownGl = crossPlaneOutlinesShownGl ? 0 : 1;
    redrawGraphicView(-1, true, false);
}

// Rebuilds the box for the current view and draws it into the canvas before copying that to the
// window. With the Aerial View open, the presenting of that view takes over instead.
void drawRotateToolViewBox() {
    if (!currentViewWindow) return;
    buildViewBox(0);
    projectViewBoxCorners();
    classifyViewBoxEdges();
    markFrontFaces();
    if (aerialViewOpen) {
        presentAerialView();
        return;
    }
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    selectBluePen();
    setCopyPenMode();
    for (const ViewBoxEdge& e : ViewBox.edges)
        if (e.visible) drawEdgeLine(e);
    selectForegroundPenAndBrush();
    copyDcToMainViewWindow(ViewCanvas.dc);
    // The face pick's cross stands again at its point over the new picture.
    if (cubeLockMode == 2 && ViewBox.faceCross.face >= 0) hitTestViewBoxFaces(ViewBox.faceCross.point, 0);
}

void startFaceTurnMode() {
    setLastCommand(toolTrackball);
    showToolInCoordinateBar(toolTrackball);
    buildViewBox(0);
    projectViewBoxCorners();
    classifyViewBoxEdges();
    markFrontFaces();
    drawAllViewBoxEdges();
    // Forgets any earlier pick, so the test at the box centre starts with a fresh cross.
    ViewBox.faceCross.face = -1;
    hitTestViewBoxFaces(PixelPoint{(int32_t)ViewBox.boxCentreOnScreen[0], (int32_t)ViewBox.boxCentreOnScreen[1]}, 0);
}

void startEdgeRotateMode() {
    setLastCommand(toolTrackball);
    showToolInCoordinateBar(toolTrackball);
    buildViewBox(0);
    // The matrix and projection are brought up to date before the corners are projected, since
    // edge picking compares those screen positions with the pointer.
    updateScaledViewMatrix();
    setPixelOrthoProjection();
    projectViewBoxCorners();
    classifyViewBoxEdges();
    drawVisibleViewBoxEdges(1);
}

// The box is in the view's image: the view is drawn again without it.
void leaveEdgeRotateMode() {
    closeCoordinateInputBox();
    redrawGraphicView(-1, false, false);
    resetCoordinateBar();
}

namespace {

int16_t pixel16(double v) { return (int16_t)(int32_t)std::trunc(v); }

// One line from the box centre to the picked point and two across the face through that point.
// Repeating it with the same cross and pen takes the cross off in the mode hitTestViewBoxFaces
// draws with.
void drawCrossLines(const FaceCross& cross) {
    moveToPoint(pixel16(ViewBox.boxCentreOnScreen[0]), pixel16(ViewBox.boxCentreOnScreen[1]));
    lineToPoint(cross.point.x, cross.point.y);
    moveToPoint(cross.ends[0].x, cross.ends[0].y);
    lineToPoint(cross.ends[1].x, cross.ends[1].y);
    moveToPoint(cross.ends[2].x, cross.ends[2].y);
    lineToPoint(cross.ends[3].x, cross.ends[3].y);
}

}  // namespace

// Modes 0 and 1 test the front faces, 2 the back faces. Mode 0 leaves the old cross undrawn
// because the picture is new; the others take it off first. A point on none of the tested faces
// changes nothing, so the last cross stays.
void hitTestViewBoxFaces(PixelPoint point, int16_t mode) {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 2);
    const double x = point.x, y = point.y;
    for (int16_t f = 0; f < 6; ++f) {
        const ViewBoxFace& face = ViewBox.faces[f];
        if (mode <= 1 ? face.front != 1 : face.front != 0) continue;
        double X[4], Y[4];
        for (int k = 0; k < 4; ++k) X[k] = face.corners[k]->screen[0], Y[k] = face.corners[k]->screen[1];
        // Twice the area of a triangle of the face on screen; near zero the face is seen edge-on
        // and has no unique point under the pointer.
        double det = (X[0] - X[1]) * (Y[1] - Y[2]) - (X[1] - X[2]) * (Y[0] - Y[1]);
        if (std::fabs(det) < 1e-5) continue;
        // Solves point = corner 2 + fs * (corner 0 - corner 1) + ft * (corner 1 - corner 2). For
        // corners (0,0), (10,0), (10,10), (0,10) and the point (3,4), det is 100, fs 0.7 and ft
        // 0.6, and the cross ends at (3,0), (3,10), (10,4) and (0,4).
        double fs = ((x - X[2]) * (Y[1] - Y[2]) - (X[1] - X[2]) * (y - Y[2])) / det;
        double ft = ((X[0] - X[1]) * (y - Y[2]) - (x - X[2]) * (Y[0] - Y[1])) / det;
        if (fs < 0 || fs > 1 || ft < 0 || ft > 1) continue;
        auto mix = [](double a, double b, double w) { return a * w + b * (1 - w); };
        FaceCross cross;
        cross.ends[0] = PixelPoint{pixel16(mix(X[0], X[1], fs)), pixel16(mix(Y[0], Y[1], fs))};
        cross.ends[1] = PixelPoint{pixel16(mix(X[3], X[2], fs)), pixel16(mix(Y[3], Y[2], fs))};
        cross.ends[2] = PixelPoint{pixel16(mix(X[1], X[2], ft)), pixel16(mix(Y[1], Y[2], ft))};
        cross.ends[3] = PixelPoint{pixel16(mix(X[0], X[3], ft)), pixel16(mix(Y[0], Y[3], ft))};
        selectSilverPen();
        if (mode != 0 && ViewBox.faceCross.face >= 0) drawCrossLines(ViewBox.faceCross);
        cross.point = point;
        cross.face = f;
        cross.s = fs;
        cross.t = ft;
        ViewBox.faceCross = cross;
        drawCrossLines(cross);
        selectForegroundPenAndBrush();
        break;
    }
    endWindowDrawing();
}

// A double click turns the view to the cross as it stands; a plain press moves the cross until the
// button is released, on the back faces while Alt is down.
void trackViewBoxFacePoint() {
    if (takeDoubleClickFlag()) {
        turnViewToFacePoint();
        return;
    }
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        // An unmoved pointer would only take the cross off and draw it again in the same place.
        if (p.x == ViewBox.faceCross.point.x && p.y == ViewBox.faceCross.point.y) continue;
        hitTestViewBoxFaces(p, isKeyDown(keyAlt) ? 2 : 1);
    }
}

void turnViewToFacePoint() {
    // A reference to the shared record, which is reset near the end, so its face and weights must
    // be used before that.
    const FaceCross& cross = ViewBox.faceCross;
    if (cross.face < 0) return;
    const ViewBoxFace& face = ViewBox.faces[cross.face];
    double d[3];
    for (int i = 0; i < 3; ++i) {
        const double* q[4];
        for (int k = 0; k < 4; ++k) q[k] = face.corners[k]->point;
        // The weights found on screen are applied to the model corners of the same face, giving
        // the picked point in model space.
        double p = (q[0][i] * cross.s + q[1][i] * (1 - cross.s)) * cross.t +
                   (q[3][i] * cross.s + q[2][i] * (1 - cross.s)) * (1 - cross.t);
        d[i] = p - ViewBox.boxCentre[i];
    }
    // With a teaching view active the turn goes to its picture; the main view keeps its own.
    const bool teaching = isTeachingViewActive();
    double (*target)[3] = teaching ? secondaryViewState.orientation : ViewState.orientation;
    double length = computeGuardedSquareRoot(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double lengthXz = computeGuardedSquareRoot(d[0] * d[0] + d[2] * d[2]);
    double yaw, pitch;
    if (lengthXz >= 1e-6) {
        // The angle about y that brings the direction to the front. For d = (1, 0, 1), a is pi/4
        // and the positive x makes the yaw 7pi/4, or 315 degrees.
        double a = computeGuardedArcCosine(d[2] / lengthXz);
        yaw = d[0] > 0 ? 2 * pi - a : a;
        const double angles[3] = {0, yaw * 57.29577951, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        // The yaw alone goes into the target first, so that the pitch is measured on the direction
        // already turned by it.
        makeRotationFromAngles(angles, target);
        double turned[3];
        if (teaching) rotateToSecondaryView(d, turned, 3);
        else rotateToView(d, turned, 3);
        pitch = computeGuardedArcCosine(turned[2] / length);
        if (turned[1] < 0) pitch = 2 * pi - pitch;
    } else {
        // Straight above or below the centre.
        yaw = 0;
        pitch = d[1] < 0 ? pi / 2 : 3 * pi / 2;
    }
    makeAxisRotationMatrix(yaw, 1, target);
    double tilt[3][3];
    makeAxisRotationMatrix(pitch, 0, tilt);
    multiplyMatrix3InPlace(tilt, target);
    // The matrix is rebuilt from the rounded angles, so that the stored angles and the orientation
    // describe the same turn.
    extractViewAngles(target, ViewState.viewAngles);
    roundAnglesToTenths(ViewState.viewAngles);
    makeRotationFromAngles(ViewState.viewAngles, target);
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
    redrawGraphicView(1, true, false);
    // The box is not built again: its model geometry is unchanged, and only the screen positions,
    // the farthest corner and what follows from it are new.
    projectViewBoxCorners();
    classifyViewBoxEdges();
    markFrontFaces();
    drawAllViewBoxEdges();
    refreshCoordinateValues();
    ViewBox.faceCross.face = -1;
    hitTestViewBoxFaces(PixelPoint{(int32_t)ViewBox.boxCentreOnScreen[0], (int32_t)ViewBox.boxCentreOnScreen[1]}, 0);
}

namespace {

// The drag of one box edge: the edge E keeps its place under the pointer while the view
// turns about the model axis it runs along.
struct EdgeDrag {
    // Its angle keeps the value from buildViewBox during the drag, and turns are measured from
    // there.
    ViewBoxEdge* edge;
    // Its larger component is 1, so it is not a unit vector; offsets, reach and circle terms all
    // use the same scale. It holds for the whole drag, because turning about the edge's own axis
    // leaves the edge's screen direction unchanged.
    double u[2];           // screen direction across the edge
    // The edge's offset from the box centre at angle t is circleA * cos t + circleB * sin t, in
    // the view the drag began with.
    double circleA, circleB;
    double reach;
    double angle;          // the edge's angle after the last accepted step
    // The pointer's offset at the last accepted step, or the edge's own offset before the first.
    double lastOffset;
    // Each step turns from this matrix rather than from the previous step, so rounding does not
    // build up.
    double startView[3][3];
};
EdgeDrag edgeDrag;

// Two angles in radians and a distance in pixels along u; 0.5 is about 29 degrees for a single
// step.
constexpr double probeStep = 0.01, largestStep = 0.5, acceptDistance = 2.0;

double edgeOffsetAlongNormal(const double u[2], double x, double y) {
    return (y - ViewBox.boxCentreOnScreen[1]) * u[1] + (x - ViewBox.boxCentreOnScreen[0]) * u[0];
}

double offsetOfGrabbedEdge() {
    return edgeOffsetAlongNormal(edgeDrag.u, edgeDrag.edge->a->screen[0], edgeDrag.edge->a->screen[1]);
}

// The matrix the edge drag turns: the Aerial View's while it is open.
double (*draggedView())[3] { return aerialViewOpen ? aerialViewState.view : ViewState.scaledView; }

void saveScaled(double out[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[3 * i + j] = draggedView()[i][j];
}

void restoreScaled(const double in[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) draggedView()[i][j] = in[3 * i + j];
}

void drawShiftedEdges(uint8_t mode, int32_t dx, int32_t dy) {
    WindowRef target = aerialWindow ? aerialWindow : currentViewWindow;
    if (!target) return;
    beginWindowDrawing(target, mode == 1 ? 0 : 2);
    selectBluePen();
    for (const ViewBoxEdge& e : ViewBox.edges) {
        if (!e.visible) continue;
        moveToPoint(pixelOf(e.a->screen[0]) + dx, pixelOf(e.a->screen[1]) + dy);
        lineToPoint(pixelOf(e.b->screen[0]) + dx, pixelOf(e.b->screen[1]) + dy);
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

void projectAndClassify() {
    projectViewBoxCorners();
    classifyViewBoxEdges();
}

// The view turned from the drag's start by the angle about the edge's axis.
void turnEdgeTo(double angle) {
    double r[3][3];
    // With the edge built at 0.8 and 1.0 asked for, the start view is turned by 0.2.
    makeAxisRotationMatrix(angle - edgeDrag.edge->angle, edgeDrag.edge->group, r);
    if (aerialViewOpen) setAerialViewFromProduct(edgeDrag.startView, r);
    else setScaledViewFromProduct(edgeDrag.startView, r);
    projectAndClassify();
}

}  // namespace

// The tolerance shrinks to the best distance so far, so the nearest visible edge under 10 pixels
// wins and the first one wins a tie. It needs projected, classified edges and returns null on a
// miss.
ViewBoxEdge* pickViewBoxEdgeAt(PixelPoint p) {
    int32_t tolerance = 10;
    ViewBoxEdge* best = nullptr;
    const int32_t pointer[2] = {p.x, p.y};
    for (ViewBoxEdge& e : ViewBox.edges) {
        if (!e.visible) continue;
        const int32_t a[2] = {(int32_t)e.a->screen[0], (int32_t)e.a->screen[1]};
        const int32_t b[2] = {(int32_t)e.b->screen[0], (int32_t)e.b->screen[1]};
        int32_t d = measurePixelDistanceToSegment(pointer, a, b, tolerance);
        if (d >= 0 && d < tolerance) best = &e, tolerance = d;
    }
    return best;
}

void drawViewBoxOutlineOffset(uint8_t mode, const int32_t shift[2]) { drawShiftedEdges(mode, shift[0], shift[1]); }

void drawScaledViewBoxOutline(uint8_t mode, const double factors[3]) {
    // The corners scaled about the centre, projected and drawn, then put back; the edges
    // keep the visibility of the box as it stands.
    double kept[8][3];
    // Goes through the records, not the slots: the projection reorders the slots, and each saved
    // point must return to its own record.
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i) {
            ViewBoxCorner& c = ViewBox.cornerRecords[k];
            kept[k][i] = c.point[i];
            c.point[i] = ViewBox.boxCentre[i] + (c.point[i] - ViewBox.boxCentre[i]) * factors[i];
        }
    uint8_t visible[12];
    for (int e = 0; e < 12; ++e) visible[e] = ViewBox.edges[e].visible;
    projectViewBoxCorners();
    for (int e = 0; e < 12; ++e) ViewBox.edges[e].visible = visible[e];
    drawShiftedEdges(mode, 0, 0);
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i) ViewBox.cornerRecords[k].point[i] = kept[k][i];
    // Projected again so that screen positions and slot order match the restored points.
    projectViewBoxCorners();
}

namespace {

void prepareEdgeDrag(ViewBoxEdge* e) {
    edgeDrag.edge = e;
    double dx = e->a->screen[0] - e->b->screen[0], dy = e->a->screen[1] - e->b->screen[1];
    // Perpendicular to the edge on screen, dividing by the longer difference. For dx = 30 and dy =
    // -60, u is (1, 0.5), and 30 * 1 - 60 * 0.5 is 0.
    if (std::fabs(dx) <= std::fabs(dy)) edgeDrag.u[0] = 1, edgeDrag.u[1] = -dx / dy;
    else edgeDrag.u[0] = -dy / dx, edgeDrag.u[1] = 1;
    const double scale = aerialViewOpen ? aerialViewState.scale : ViewState.mainScale;
    edgeDrag.reach = e->radius * scale * std::sqrt(edgeDrag.u[0] * edgeDrag.u[0] + edgeDrag.u[1] * edgeDrag.u[1]);
    edgeDrag.lastOffset = offsetOfGrabbedEdge();
    edgeDrag.angle = e->angle;
    auto along = [](int i) { return draggedView()[i][0] * edgeDrag.u[0] + draggedView()[i][1] * edgeDrag.u[1]; };
    // The two axes across the edge, in the same cyclic order as the group angles in buildViewBox;
    // another order would make the circle terms disagree with the edge's angle.
    const int first[3] = {1, 2, 0}, second[3] = {2, 0, 1};
    edgeDrag.circleA = along(first[e->group]) * e->radius;
    edgeDrag.circleB = along(second[e->group]) * e->radius;
}

// +1 when a small turn moves the edge the way the pointer went, else -1.
int probeEdgeDirection(double m) {
    double kept[9];
    saveScaled(kept);
    turnEdgeTo(edgeDrag.angle + probeStep);
    double s = offsetOfGrabbedEdge();
    // With the last offset 40, the pointer at 50 and the probe at 43, the product is positive and
    // the direction +1. No movement, or movement the other way, gives -1.
    int dir = (edgeDrag.lastOffset - m) * (edgeDrag.lastOffset - s) <= 0 ? -1 : 1;
    // A probe that hides the edge rules out turning that way.
    if (!edgeDrag.edge->visible) dir = -1;
    restoreScaled(kept);
    projectAndClassify();
    return dir;
}

// The angle of the next step: the candidates of A cos + B sin = m nearest the last angle
// in the direction of the drag, the first that puts the edge within 2 px of the pointer.
bool solveEdgeAngle(double m, double* found) {
    int dir = probeEdgeDirection(m);
    // Replacing the cosine turns A cos + B sin = m into a quadratic in the sine, with d deciding
    // its roots. A = 3, B = 4, m = 5 gives d = 0 and the single sine 0.8.
    double a = edgeDrag.circleA, b = edgeDrag.circleB, sum = a * a + b * b, d = sum - m * m;
    // The pointer is farther out than the edge can come, or the edge's circle has no extent across
    // the edge.
    if (d < -1e-6 || sum == 0) return false;
    std::vector<double> sines;
    if (d >= 1e-6) {
        sines.push_back((b * m - a * std::sqrt(d)) / sum);
        sines.push_back((b * m + a * std::sqrt(d)) / sum);
    } else {
        sines.push_back(b * m / sum);
    }
    std::vector<std::pair<double, double>> candidates;   // key |step|, angle
    auto accept = [&](double c) {
        double p = edgeDrag.angle;
        // Joins the range at 0 and 2pi: from 0.1 to 6.2 the step is -0.08, not 6.1. The next line
        // does the reverse and may leave c above 2pi, which stepEdgeDrag brings back.
        if (p < pi / 2 && c > 3 * pi / 2) p += 2 * pi;
        if (p > 3 * pi / 2 && c < pi / 2) c += 2 * pi;
        double step = c - p;
        if (dir * step > 0 && std::fabs(step) < largestStep) candidates.push_back({std::fabs(step), c});
    };
    for (double x : sines) {
        if (std::fabs(x) > 1) continue;
        double first = computeGuardedArcSine(x);
        if (first < 0) first += 2 * pi;
        accept(first);
        // The other angle with the same sine, kept within 0 to 2pi: sine -0.5 gives 11pi/6 first
        // and then 7pi/6. Squaring can bring in false roots, which the trial turns below reject.
        accept(first <= pi ? pi - first : 3 * pi - first);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    double kept[9];
    saveScaled(kept);
    for (const auto& c : candidates) {
        turnEdgeTo(c.second);
        if (edgeDrag.edge->visible && std::fabs(offsetOfGrabbedEdge() - m) < acceptDistance) {
            *found = c.second;
            // The view goes back even on success, since the caller must first take the old box off
            // at its old place.
            restoreScaled(kept);
            projectAndClassify();
            return true;
        }
        restoreScaled(kept);
        projectAndClassify();
    }
    return false;
}

void stepEdgeDrag(PixelPoint p) {
    double m = edgeOffsetAlongNormal(edgeDrag.u, p.x, p.y);
    // Beyond the edge's reach the box stays at the last accepted step.
    if (m > edgeDrag.reach || m < -edgeDrag.reach) return;
    double phi;
    if (!solveEdgeAngle(m, &phi)) return;
    drawVisibleViewBoxEdges(0);   // the last step's box off
    // Only after the old box is taken off, because this overwrites the screen positions it was
    // drawn with.
    turnEdgeTo(phi);
    if (phi > 2 * pi) phi -= 2 * pi;
    edgeDrag.angle = phi;
    edgeDrag.lastOffset = m;
    drawVisibleViewBoxEdges(0);
}

}  // namespace

void dragViewBoxEdge() {
    // In the Aerial View the drag turns the main orientation through the aerial matrix.
    const bool aerial = aerialViewOpen && aerialWindow;
    // The Aerial View's press point is the one its window recorded.
    PixelPoint p0 = pointerState.position;
    if (!aerial) getQueuePointer(&p0);
    PixelPoint last = p0;
    buildViewBox(0);
    projectAndClassify();
    ViewBoxEdge* e = pickViewBoxEdgeAt(p0);
    // A press away from the visible edges changes no orientation.
    if (!e) return;
    prepareEdgeDrag(e);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) edgeDrag.startView[i][j] = draggedView()[i][j];
    drawVisibleViewBoxEdges(0);
    // The aerial window is checked at each turn of the loop, as it may go away during the drag.
    while (isPointerButtonDown() && (!aerial || aerialWindow)) {
        PixelPoint p = aerial ? pollPointerInWindow(aerialWindow) : pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        stepEdgeDrag(p);
    }
    if (last.x == p0.x && last.y == p0.y) {
        drawVisibleViewBoxEdges(0);   // the drag's box off again
        return;
    }
    if (aerial) {
        orientationFromAerialView();
        extractViewAngles(ViewState.orientation, ViewState.viewAngles);
        updateAerialViewMatrix();
        refreshAerialView(0);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        setPixelOrthoProjection();
        redrawGraphicView(1, true, false);
    } else if (isTeachingViewActive()) {
        // The teaching picture takes the drag's turn about the same model axis; the main
        // view keeps its own orientation and is drawn back with it.
        double r[3][3], turned[3][3];
        makeAxisRotationMatrix(edgeDrag.angle - edgeDrag.edge->angle, edgeDrag.edge->group, r);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Built up in a separate matrix, because each sum still reads the old orientation.
                turned[i][j] = 0.0;
                for (int k = 0; k < 3; ++k) turned[i][j] += r[i][k] * secondaryViewState.orientation[k][j];
            }
        std::copy(&turned[0][0], &turned[0][0] + 9, &secondaryViewState.orientation[0][0]);
        extractViewAngles(secondaryViewState.orientation, ViewState.viewAngles);
        updateSecondaryViewMatrix();
        redrawAfterViewChange(1, true);
    } else {
        orientationFromScaledView();
        extractViewAngles(ViewState.orientation, ViewState.viewAngles);
        redrawAfterViewChange(1, true);
    }
    refreshCoordinateValues();
}

// Measures a turn without keeping it. Unlike dragViewBoxEdge it does not build the box, so one
// must already be projected and classified for the present view. The outputs are written only when
// an edge was picked.
bool dragViewBoxEdgeTurn(int16_t* axis, double* angle) {
    PixelPoint p0 = pointerState.position;
    getQueuePointer(&p0);
    PixelPoint last = p0;
    ViewBoxEdge* e = pickViewBoxEdgeAt(p0);
    if (!e) return false;
    double kept[9];
    saveScaled(kept);
    prepareEdgeDrag(e);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) edgeDrag.startView[i][j] = draggedView()[i][j];
    drawVisibleViewBoxEdges(0);
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        last = p;
        stepEdgeDrag(p);
    }
    // Taken off while the corners still hold the last step's positions; restoring the view first
    // would leave that box on screen.
    drawVisibleViewBoxEdges(0);
    restoreScaled(kept);
    projectAndClassify();
    *axis = e->group;
    *angle = edgeDrag.angle - e->angle;
    // False also when the pointer ended where it began. The angle, in radians, may differ from the
    // pointer's turn by a full circle: an edge at 0.1 drawn back to 6.2 reports 6.1, the same
    // rotation as -0.18.
    return last.x != p0.x || last.y != p0.y;
}

void pressRotateTool() {
    if (cubeLockMode == 1) dragViewBoxEdge();
    else trackViewBoxFacePoint();
}

void leaveFaceTurnMode() {
    closeCoordinateInputBox();
    // With a teaching view active only the secondary matrix is brought up to date here; the main
    // view is neither recomputed nor redrawn.
    if (isTeachingViewActive()) {
        updateSecondaryViewMatrix();
        resetCoordinateBar();
        return;
    }
    updateScaledViewMatrix();
    keepModelCentreFixedOnScreen();
    setPixelOrthoProjection();
    redrawGraphicView(1, true, false);
    resetCoordinateBar();
}
