// An element's node numbers and in-plane axis arrows, and the normal and tangent arrows of
// the selected surface meshes, drawn straight on the view window over its picture: the
// next redraw takes them away.
#include "graphics/rendering/element_marks.h"

#include "analysis/elements/element_axes.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/shape_functions.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/stock_pens.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_menus.h"
#include "graphics/views/view_projection.h"
#include "model/model_tables.h"
#include "platform/reporting.h"
#include "session/tool_state.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "session/view_requests.h"
#include "shell/object_numbers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Draws node numbers, axis arrows, surface direction arrows and marked edges directly into the
// current view window, between beginWindowDrawing and endWindowDrawing. The menu handlers store
// their choice in elementOrientationDisplay and in the shared record of surfaceOrientationShown;
// redrawOrientationOverlay reads both, so it can repeat the arrows later without the menu. Arrow
// directions are found by projecting a model point and a second one a short step along the axis,
// which makes them follow the current view. Node numbers are shown as the stored index plus one.
void drawElementNodeNumbers(const Element* element) {
    if (!element || !currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    setTextColorBlue();
    selectLabelFont();
    for (int32_t k = 0; k < element->nodeCount; ++k)
        if (const Node* node = element->nodes[k]) drawNumberAtPoint(node->index + 1, node->coordinates);
    endWindowDrawing();
}

namespace {

// Model axes of the arrows: the tangents along s and t at the centre, or rows X and Y of
// the local triad.
// The element as the library sees it, over copies of its node coordinates; false for a
// node count out of range or a missing node.
bool resolveElementView(const Element* element, LibraryNode (&nodes)[20], LibraryElement* view) {
    // The limit of 20 is the size of the caller's nodes array. The view keeps a pointer to that
    // array, so the array must live as long as the view is used. A null element counts as having
    // no nodes.
    const int32_t n = element ? element->nodeCount : 0;
    if (n <= 0 || n > 20) return false;
    for (int32_t k = 0; k < n; ++k) {
        if (!element->nodes[k]) return false;
        std::memcpy(nodes[k].coordinates, element->nodes[k]->coordinates, sizeof nodes[k].coordinates);
        nodes[k].firstDof = -1;
    }
    *view = LibraryElement{};
    view->nodeCount = (int16_t)n;
    view->nodes = nodes;
    view->links = element;
    view->localAxisSet = element->localAxisSet;
    // This runs last, once the node count, nodes, source element and axis set are in the view.
    resolveLibraryElement(view);
    return true;
}

bool computeModelAxes(const Element* element, int16_t kind, double axes[2][3]) {
    const int32_t n = element->nodeCount;
    LibraryNode nodes[20] = {};
    LibraryElement view;
    if (!resolveElementView(element, nodes, &view)) return false;
    if (kind == localAxisSurface) {
        const PropertySet* set = view.objectPropertySet;
        if (!set) return false;
        double centre[3] = {0.0, 0.0, 0.0};
        // The natural coordinates of the centre are (0, 0) for quadrilaterals of 4 or 8 nodes.
        // Other node counts are taken as triangles, whose centre is (1/3, 1/3).
        if (n != 4 && n != 8) centre[0] = centre[1] = 1.0 / 3.0;
        ShapeFunctionRecord record;
        if (!evaluateShapeFunctionsByType(set->elementType, (int16_t)n, centre, 0, &record)) return false;
        for (int a = 0; a < 2; ++a)
            for (int j = 0; j < 3; ++j) {
                axes[a][j] = 0.0;
                // Entries 1 and 2 of a node's record hold its shape function derivatives along s
                // and t; weighting the node coordinates with them gives the tangent. The tangents
                // are not of unit length, so the caller has to divide by their length.
                for (int32_t k = 0; k < n; ++k) axes[a][j] += record.entries[k][1 + a] * nodes[k].coordinates[j];
            }
        return true;
    }
    if (kind != localAxisLine && kind != localAxisVolume) return false;
    double triad[3][3];
    computeElementLocalAxes(&view, view.propertySet, triad);
    for (int a = 0; a < 2; ++a)
        for (int j = 0; j < 3; ++j) axes[a][j] = triad[a][j];
    return true;
}

}  // namespace

// The rows of triad are the local axes x, y and z in model coordinates. On failure triad is left
// untouched, so the result has to be checked before it is read.
bool computeElementTriad(const Element* element, double triad[3][3]) {
    LibraryNode nodes[20] = {};
    LibraryElement view;
    if (!resolveElementView(element, nodes, &view)) return false;
    computeElementLocalAxes(&view, view.propertySet, triad);
    return true;
}

// Gives the arrows' common start in pixels and two unit screen directions. centre and the first
// direction may already be written when a later step fails, so they count only after a true
// result.
bool computeElementAxisArrows(const Element* element, int16_t kind, double centre[2], double directions[2][2]) {
    if (!element || element->nodeCount <= 0) return false;
    double axes[2][3];
    if (!computeModelAxes(element, kind, axes)) return false;
    double middle[3] = {0.0, 0.0, 0.0};
    centre[0] = centre[1] = 0.0;
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double screen[3];
        projectPointToScreen(element->nodes[k]->coordinates, screen, 2);
        // The start is the mean of the projected nodes, while middle is the mean in model space,
        // used for finding directions.
        centre[0] += screen[0] / element->nodeCount;
        centre[1] += screen[1] / element->nodeCount;
        for (int j = 0; j < 3; ++j) middle[j] += element->nodes[k]->coordinates[j] / element->nodeCount;
    }
    // A short step along each axis from the model centre gives its screen direction.
    for (int a = 0; a < 2; ++a) {
        double length = std::sqrt(axes[a][0] * axes[a][0] + axes[a][1] * axes[a][1] + axes[a][2] * axes[a][2]);
        // An axis of no length has no direction, and the step below divides by this length.
        if (length <= 0.0) return false;
        double size = 0.0;
        for (int j = 0; j < 3; ++j)
            size = std::fmax(size, std::fabs(element->nodes[0]->coordinates[j] - middle[j]));
        // The step covers a thousandth of the element's size whatever the axis length: with size 5
        // and axis length 2 it is 0.0025, which moves the point by 0.005. An element whose first
        // node lies on its centre takes size 1.
        double step = (size > 0.0 ? size : 1.0) * 1e-3 / length;
        double from[3], to[3], a0[3], a1[3];
        for (int j = 0; j < 3; ++j) {
            a0[j] = middle[j];
            a1[j] = middle[j] + step * axes[a][j];
        }
        projectPointToScreen(a0, from, 2);
        projectPointToScreen(a1, to, 2);
        double dx = to[0] - from[0], dy = to[1] - from[1], d = std::sqrt(dx * dx + dy * dy);
        // An axis seen end on projects to a single point, so no arrow can be given and the whole
        // call fails.
        if (d <= 1e-12) return false;
        directions[a][0] = dx / d;
        directions[a][1] = dy / d;
    }
    return true;
}

void drawElementAxisArrows(const Element* element, int16_t kind) {
    double centre[2], directions[2][2];
    // The directions are worked out before the window is opened for drawing, so a failure leaves
    // no drawing to close.
    if (!currentViewWindow || !computeElementAxisArrows(element, kind, centre, directions)) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectRedPen();
    setCopyPenMode();
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    for (int a = 0; a < 2; ++a) {
        double ux = directions[a][0], uy = directions[a][1];
        int32_t tipX = (int32_t)std::lround(centre[0] + axisArrowLength * ux);
        int32_t tipY = (int32_t)std::lround(centre[1] + axisArrowLength * uy);
        moveToPoint((int32_t)std::lround(centre[0]), (int32_t)std::lround(centre[1]));
        lineToPoint(tipX, tipY);
        // The head lines lean back 30 degrees either side of the shaft.
        for (double side : {1.0, -1.0}) {
            // The reversed shaft direction is turned 30 degrees to one side and then the other.
            // For a shaft along (1, 0) the head lines run along (-0.87, -0.5) and (-0.87, 0.5).
            double hx = -(c * ux - side * s * uy), hy = -(side * s * ux + c * uy);
            moveToPoint(tipX, tipY);
            lineToPoint((int32_t)std::lround(tipX + axisArrowHead * hx), (int32_t)std::lround(tipY + axisArrowHead * hy));
        }
    }
    setTextColorBlue();
    selectLabelFont();
    const char* labels[2] = {"x", "y"};
    for (int a = 0; a < 2; ++a) {
        int32_t x = (int32_t)std::lround(centre[0] + axisArrowLabelDistance * directions[a][0]);
        int32_t y = (int32_t)std::lround(centre[1] + axisArrowLabelDistance * directions[a][1]);
        // The letter's box is centred on its point.
        drawTextAt(x - 3, y + 5, labels[a]);
    }
    // Puts the usual pen and brush back before the drawing is closed, since red was selected
    // above.
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

// The one record is created on the first call and lasts as long as the program. It is returned by
// reference, so what a menu handler writes is seen by the next overlay redraw.
SurfaceOrientationShown& surfaceOrientationShown() {
    static SurfaceOrientationShown shown;
    return shown;
}

bool computeSurfaceElementDirections(const Element* element, double tangentX[3], double tangentY[3], double normal[3]) {
    if (!element || element->nodeCount < 3) return false;
    // The corners: three for triangles (3 and 6 nodes), four otherwise.
    const int32_t corners = element->nodeCount == 3 || element->nodeCount == 6 ? 3 : 4;
    // From six nodes on, midside nodes sit between the corners, so every second node is a corner:
    // 0, 2, 4 for six nodes and 0, 2, 4, 6 for eight.
    const int32_t step = element->nodeCount >= 6 ? 2 : 1;
    const double* p[4];
    for (int32_t k = 0; k < corners; ++k) {
        if (k * step >= element->nodeCount || !element->nodes[k * step]) return false;
        p[k] = element->nodes[k * step]->coordinates;
    }
    // A triangle uses its two edges from the first corner. A quadrilateral uses the mean of its
    // opposite sides: corners (0, 0), (2, 0), (2, 2), (0, 2) give tangentX (2, 0) and tangentY (0,
    // 2).
    for (int j = 0; j < 3; ++j) {
        if (corners == 3) {
            tangentX[j] = p[1][j] - p[0][j];
            tangentY[j] = p[2][j] - p[0][j];
        } else {
            // The bilinear map's derivatives at the centre.
            tangentX[j] = (p[1][j] + p[2][j] - p[0][j] - p[3][j]) / 2;
            tangentY[j] = (p[2][j] + p[3][j] - p[0][j] - p[1][j]) / 2;
        }
    }
    // The cross product of x and y makes the normal depend on the node order: listing the corners
    // the other way round flips it.
    normal[0] = tangentX[1] * tangentY[2] - tangentX[2] * tangentY[1];
    normal[1] = tangentX[2] * tangentY[0] - tangentX[0] * tangentY[2];
    normal[2] = tangentX[0] * tangentY[1] - tangentX[1] * tangentY[0];
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Written as a negation so that a length that is not a number fails too, along with corners
    // that lie on one line. The tangents keep their own length; the normal alone is scaled to 1.
    if (!(length > 0.0)) return false;
    for (int j = 0; j < 3; ++j) normal[j] /= length;
    return true;
}

void turnTangentsByAxisCode(int8_t code, double tangentX[3], double tangentY[3]) {
    // A quarter turn forward takes x to y and y to -x; the normal x cross y stays.
    const int turns = ((code % 4) + 4) % 4;
    for (int t = 0; t < turns; ++t)
        for (int j = 0; j < 3; ++j) {
            const double x = tangentX[j];
            tangentX[j] = tangentY[j];
            tangentY[j] = -x;
        }
}

namespace {

constexpr int32_t surfaceArrowLength = 30, surfaceArrowHead = 7, straightOnRadius = 4;

// An arrow of surfaceArrowLength pixels along the screen image of the model direction
// axis taken at the model point middle (size: the scale of a short step there), its tail
// (fromAnchor) or its head at the screen point (cx, cy); a direction seen end on is a small
// circle, with a dot when it points at the viewer.
void drawArrowAlong(int32_t cx, int32_t cy, const double middle[3], const double axis[3], double size, bool fromAnchor) {
    const double axisLength = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(axisLength > 0.0)) return;
    double ahead[3], from[3], to[3];
    // As in computeElementAxisArrows, the step is a thousandth of size in model units, independent
    // of the length of axis.
    const double stepLength = (size > 0.0 ? size : 1.0) * 1e-3 / axisLength;
    for (int j = 0; j < 3; ++j) ahead[j] = middle[j] + stepLength * axis[j];
    projectPointToScreen(middle, from, 3);
    projectPointToScreen(ahead, to, 3);
    const double dx = to[0] - from[0], dy = to[1] - from[1], d = std::sqrt(dx * dx + dy * dy);
    // The direction counts as end on when its shift on the screen is under a thousandth of its
    // change in depth. The first test adds a tiny fixed floor, which also catches a step that
    // changes neither, so the division by d below is protected.
    if (d <= 1e-9 * (1.0 + std::fabs(to[2] - from[2])) || d < 1e-3 * std::fabs(to[2] - from[2])) {
        frameEllipse(cx - straightOnRadius, cy - straightOnRadius, cx + straightOnRadius + 1, cy + straightOnRadius + 1);
        // A larger depth is nearer to the viewer, so a growing depth means the arrow points out of
        // the screen.
        if (to[2] > from[2]) fillEllipse(cx - 1, cy - 1, cx + 2, cy + 2);
        return;
    }
    const double ux = dx / d, uy = dy / d;
    // With cx at 100 and a direction to the right, an anchored tail gives an arrow from 100 to
    // 130, and an anchored head one from 70 to 100.
    const int32_t tailX = fromAnchor ? cx : (int32_t)std::lround(cx - surfaceArrowLength * ux);
    const int32_t tailY = fromAnchor ? cy : (int32_t)std::lround(cy - surfaceArrowLength * uy);
    const int32_t tipX = fromAnchor ? (int32_t)std::lround(cx + surfaceArrowLength * ux) : cx;
    const int32_t tipY = fromAnchor ? (int32_t)std::lround(cy + surfaceArrowLength * uy) : cy;
    moveToPoint(tailX, tailY);
    lineToPoint(tipX, tipY);
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    for (double side : {1.0, -1.0}) {
        double hx = -(c * ux - side * s * uy), hy = -(side * s * ux + c * uy);
        moveToPoint(tipX, tipY);
        lineToPoint((int32_t)std::lround(tipX + surfaceArrowHead * hx), (int32_t)std::lround(tipY + surfaceArrowHead * hy));
    }
}

// One arrow whose head is at the element's screen centre (tangents, turned by the
// element's in-plane axis code) or whose tail is (normals).
bool drawSurfaceArrow(const Element* element, int16_t direction) {
    double axes[3][3];
    // A null element is turned away here, before the lines below read its fields.
    if (!computeSurfaceElementDirections(element, axes[0], axes[1], axes[2])) return false;
    // The turn changes the two tangents and leaves axes[2] alone, so the element's axis code has
    // no effect on a normal arrow.
    turnTangentsByAxisCode(element->inPlaneAxisCode, axes[0], axes[1]);
    double centre[3] = {0, 0, 0}, middle[3] = {0, 0, 0};
    for (int32_t k = 0; k < element->nodeCount; ++k) {
        double screen[3];
        projectPointToScreen(element->nodes[k]->coordinates, screen, 3);
        for (int j = 0; j < 3; ++j) {
            centre[j] += screen[j] / element->nodeCount;
            middle[j] += element->nodes[k]->coordinates[j] / element->nodeCount;
        }
    }
    double size = 0.0;
    for (int j = 0; j < 3; ++j) size = std::fmax(size, std::fabs(element->nodes[0]->coordinates[j] - middle[j]));
    // direction is an index into axes: 0 and 1 are the tangents, 2 is the normal, which alone
    // starts at the centre.
    drawArrowAlong((int32_t)std::lround(centre[0]), (int32_t)std::lround(centre[1]), middle, axes[direction], size,
                   direction == 2);
    return true;
}

// An arrow from the model point at along the unit axis; its pen is the caller's.
void drawArrowFromPoint(const double at[3], const double axis[3], double size) {
    double screen[3];
    projectPointToScreen(at, screen, 3);
    // The same point serves as the model position for the step and, projected, as the screen
    // position of the tail.
    drawArrowAlong((int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1]), at, axis, size, true);
}

void selectAxisPen(int16_t axis) {
    if (axis == 0) selectRedPen();
    else if (axis == 1) selectGreenPen();
    else selectBluePen();
}

// This is the largest difference along one coordinate, not the true distance: for (0, 0, 0) and
// (3, 4, 0) it is 4. It is 0 just when the points coincide, which drawBareCurveAxisArrow relies
// on.
double spanOf(const double* a, const double* b) {
    double size = 0.0;
    for (int j = 0; j < 3; ++j) size = std::fmax(size, std::fabs(a[j] - b[j]));
    return size;
}

// One arrow at the middle of the element's first two nodes along its local axis.
bool drawElementAxisArrow(const Element* element, int16_t axis) {
    double triad[3][3];
    // The two nodes are checked before the triad is computed, as their coordinates place the
    // arrow. Volume elements pass through here too, so their arrow sits on the line between their
    // first two nodes.
    if (!element || element->nodeCount < 2 || !element->nodes[0] || !element->nodes[1] ||
        !computeElementTriad(element, triad))
        return false;
    const double* a = element->nodes[0]->coordinates;
    const double* b = element->nodes[1]->coordinates;
    double at[3];
    for (int j = 0; j < 3; ++j) at[j] = (a[j] + b[j]) / 2;
    drawArrowFromPoint(at, triad[axis], spanOf(a, b));
    return true;
}

bool anyCurveSelected() {
    // The selection of a curve is read from the head of its segment chain, the same segment
    // drawLineElementAxes tests.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) return true;
    return false;
}

bool anyLineElementSelected() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int32_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e] && s->lineElements[e]->selected) return true;
    return false;
}

// A curve segment without line elements: one arrow at the middle of its display
// polyline's middle span, along it (axis 0) or the default frame of that span.
bool drawBareCurveAxisArrow(const Curve* segment, int16_t axis) {
    // A kind without display points leaves the buffer as it was: nothing is drawn then.
    CurvePointBuffer.pointCount = 0;
    // This overwrites the shared CurvePointBuffer, so a caller cannot keep a polyline in it across
    // this call.
    tessellateCurve(segment);
    const int32_t m = CurvePointBuffer.pointCount;
    if (m < 2) return false;
    // An even number of points has a true middle span: 4 points give indices 1 and 2. An odd
    // number takes the two spans around the middle point: 5 points give 1 and 3. Two points give 0
    // and 1.
    const double* p = CurvePointBuffer.points[(m - 2) / 2];
    const double* q = CurvePointBuffer.points[(m + 1) / 2];
    // Points that coincide give no direction from which a triad could be built.
    if (spanOf(p, q) <= 0.0) return false;
    double triad[3][3], at[3];
    computeLineTriad(p, q, triad);
    for (int j = 0; j < 3; ++j) at[j] = (p[j] + q[j]) / 2;
    drawArrowFromPoint(at, triad[axis], spanOf(p, q));
    return true;
}

int32_t drawLineElementAxes(int16_t tool, int16_t axis) {
    int32_t drawn = 0;
    // The selection narrows the drawing if it belongs to the tool in use and something is
    // selected; otherwise the arrows appear on the whole model.
    const bool onlySelectedCurves = tool == toolSelectCurve && anyCurveSelected();
    const bool onlySelectedElements = tool == toolSelectLineElement && anyLineElementSelected();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* head = modelTables.curveTable[c];
        if (onlySelectedCurves && !head->selected) continue;
        for (const Curve* s = head; s; s = s->next) {
            // Under the curve tool a segment without line elements still shows one arrow, taken
            // from its shape. Under the element tool it shows nothing.
            if (s->lineElementCount == 0 && tool == toolSelectCurve) {
                if (drawBareCurveAxisArrow(s, axis)) ++drawn;
                continue;
            }
            for (int32_t e = 0; e < s->lineElementCount; ++e) {
                const Element* element = s->lineElements[e];
                if (!element || (onlySelectedElements && !element->selected)) continue;
                if (drawElementAxisArrow(element, axis)) ++drawn;
            }
        }
    }
    return drawn;
}

int32_t drawVolumeElementAxes(int16_t tool, int16_t axis) {
    // The first loop finds out whether anything is selected at all, because that decides if the
    // second loop filters or shows everything, as for the line elements.
    bool anyVolume = false, anyElement = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        anyVolume = anyVolume || volume->selected;
        for (int32_t e = 0; e < volume->elementCount && !anyElement; ++e)
            anyElement = volume->elements[e] && volume->elements[e]->selected;
    }
    const bool onlySelectedVolumes = tool == toolSelectVolumeMesh && anyVolume;
    const bool onlySelectedElements = tool == toolSelectVolumeElement && anyElement;
    int32_t drawn = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (onlySelectedVolumes && !volume->selected) continue;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* element = volume->elements[e];
            if (!element || (onlySelectedElements && !element->selected)) continue;
            if (drawElementAxisArrow(element, axis)) ++drawn;
        }
    }
    return drawn;
}

}  // namespace

int32_t redrawOrientationOverlay() {
    const int16_t kind = elementOrientationDisplay;
    // Other display kinds, or a missing window, end the call before drawing is opened; arrowsDrawn
    // then keeps its former value.
    if (kind < overlayLineAxisX || kind > overlayVolumeAxisZ || !currentViewWindow) return 0;
    int32_t drawn = 0;
    beginWindowDrawing(currentViewWindow, 0);
    setCopyPenMode();
    if (kind >= overlaySurfaceNormals && kind <= overlaySurfaceTangentY) {
        // The normal becomes index 2, tangent x 0 and tangent y 1, matching the order of the axes
        // in drawSurfaceArrow.
        const int16_t direction = kind == overlaySurfaceNormals ? 2 : (int16_t)(kind - overlaySurfaceTangentX);
        selectRedPen();
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            const SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
            // Unlike the line and volume axes, surface arrows have no fallback to the whole model:
            // without a selected surface nothing is drawn.
            if (!surface->selected) continue;
            for (int32_t e = 0; e < surface->elementCount; ++e)
                if (drawSurfaceArrow(surface->elements[e], direction)) ++drawn;
        }
    } else {
        // Surface kinds were handled above, so a kind up to overlayLineAxisZ is a line axis and
        // the remaining ones are volume axes. The distance from the first kind of the group gives
        // axis 0, 1 or 2.
        const bool lines = kind <= overlayLineAxisZ;
        const int16_t axis = (int16_t)(kind - (lines ? overlayLineAxisX : overlayVolumeAxisX));
        selectAxisPen(axis);
        // The tool is the one recorded when the menu command was given, not the current one, so a
        // change of tool does not alter which arrows a redraw shows.
        const int16_t tool = surfaceOrientationShown().axisTool;
        drawn = lines ? drawLineElementAxes(tool, axis) : drawVolumeElementAxes(tool, axis);
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
    // The count is kept in the shared record as well as returned, so it can be read after a redraw
    // whose result was dropped.
    surfaceOrientationShown().arrowsDrawn = drawn;
    return drawn;
}

// Draws the surface edges that carry a pickMark. The lines use the screen positions stored in the
// nodes, so the nodes must have been projected for the current view beforehand.
void drawMarkedElementEdges() {
    if (!currentViewWindow) return;
    beginWindowDrawing(currentViewWindow, 0);
    selectHighlightPen();
    setCopyPenMode();
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[i];
        for (int32_t e = 0; e < surface->edgeCount; ++e) {
            const SurfaceEdge* edge = surface->edges[e];
            if (!edge || !edge->pickMark) continue;
            moveToPoint((int32_t)edge->nodes[0]->screenCoordinates[0], (int32_t)edge->nodes[0]->screenCoordinates[1]);
            lineToPoint((int32_t)edge->nodes[1]->screenCoordinates[0], (int32_t)edge->nodes[1]->screenCoordinates[1]);
        }
    }
    selectForegroundPenAndBrush();
    endWindowDrawing();
}

bool showSurfaceOrientationByMenu(int16_t position) {
    const int16_t tool = toolState[wordCurrentTool];
    // False tells the caller that the command does not belong here: a wrong position or a tool
    // other than the two surface tools. From here on the command counts as handled, even if it
    // ends in the notice.
    if (position < 1 || position > 3 || (tool != toolSelectSurfaceMesh && tool != toolSelectSurfaceElement)) return false;
    SurfaceOrientationShown& shown = surfaceOrientationShown();
    // Cleared before the selection is checked, so that a call ending in the notice does not leave
    // the count of an earlier overlay.
    shown.arrowsDrawn = 0;
    bool any = false;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) any = any || modelTables.surfaceMeshTable[i]->selected;
    if (!any) {
        reportNotice(position == 1 ? "Select the surfaces to show their normal directions."
                                   : "Select the surfaces to show their tangent directions.");
        return true;
    }
    // Position 1 the normal (overlay 4), 2 and 3 the tangents x and y (overlays 5 and 6);
    // the view draws them again over its picture until the next menu command.
    shown.lastSurfaceDirection = position == 1 ? 2 : (int16_t)(position - 2);
    // The tangent is remembered apart from the last direction: 1 for x, 2 for y. Showing the
    // normal leaves it alone, so a later turn of the axes can still bring the tangent back.
    if (position > 1) shown.lastTangent = (int16_t)(position - 1);
    // The three overlay codes follow each other in menu order, so position 1 gives
    // overlaySurfaceNormals and position 3 the code two above it.
    elementOrientationDisplay = (int16_t)(overlaySurfaceNormals - 1 + position);
    redrawOrientationOverlay();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
    return true;
}

void showSurfaceDirectionAfterReverse(int16_t position) {
    constexpr int16_t reverseNormalPosition = 5, xToYPosition = 8, yToXPosition = 9;
    const int16_t tool = toolState[wordCurrentTool];
    const bool turn = position == xToYPosition || position == yToXPosition;
    // A turn of the axes is accepted under any tool, while reversing the normal needs one of the
    // two surface tools.
    if (!turn && (position != reverseNormalPosition || (tool != toolSelectSurfaceMesh && tool != toolSelectSurfaceElement)))
        return;
    bool any = false;
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) any = any || modelTables.surfaceMeshTable[i]->selected;
    if (!any) return;
    // Tangent x overlay 5, tangent y 6, the normal 4; the redraw the change asked for
    // draws them over the new picture. A turn of the axes shows the tangent shown last.
    const SurfaceOrientationShown& shown = surfaceOrientationShown();
    if (turn) {
        // A value of 0 means that no tangent is on record, so a turn has nothing to show.
        if (shown.lastTangent == 0) return;
        // lastTangent counts from 1, hence the - 1: the value 2 gives overlaySurfaceTangentX + 1,
        // the y tangent.
        elementOrientationDisplay = (int16_t)(overlaySurfaceTangentX + shown.lastTangent - 1);
    } else {
        const int16_t direction = shown.lastSurfaceDirection;
        // After a reversal the last direction shown returns, which may be a tangent: 0 and 1 are
        // added to overlaySurfaceTangentX, and 2 stands for the normal.
        elementOrientationDisplay = direction == 2 ? overlaySurfaceNormals : (int16_t)(overlaySurfaceTangentX + direction);
    }
    // Nothing is drawn here; the window is just marked for redrawing, with the overlay kind
    // already set.
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
}

bool showElementAxesByMenu(int16_t position) {
    const int16_t tool = toolState[wordCurrentTool];
    const bool lines = tool == toolSelectCurve || tool == toolSelectLineElement;
    const bool volumes = tool == toolSelectVolumeMesh || tool == toolSelectVolumeElement;
    if (position < 1 || position > 3 || (!lines && !volumes)) return false;
    SurfaceOrientationShown& shown = surfaceOrientationShown();
    // Must be stored before the redraw below, which reads it to decide whether selected curves,
    // elements or volumes narrow the arrows.
    shown.axisTool = tool;
    // Positions 1 to 3 stand for x, y and z: position 3 with a volume tool gives
    // overlayVolumeAxisX + 2.
    elementOrientationDisplay = (int16_t)((lines ? overlayLineAxisX : overlayVolumeAxisX) + position - 1);
    redrawOrientationOverlay();
    if (currentViewWindow) invalidateWindow(currentViewWindow, false);
    return true;
}
