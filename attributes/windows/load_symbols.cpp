// Load symbols over the model view: the arrow groups with their slider factors and
// reference magnitudes, the load options of the Assign menu, the arrow, head, moment
// arc and value-text primitives, and where each set's symbols go on nodes, curve
// chains, surfaces, volumes and elements. Drawn in screen pixels into the view image.
// LEAST: a load symbol is found through the object the tool picks under the pointer,
// not by its own arrows.
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/field_symbols.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/load_corner_points.h"
#include "attributes/windows/load_display_selection.h"
#include "attributes/records/load_condition_queries.h"
#include "attributes/records/load_stage_visibility.h"
#include "attributes/records/load_value_laws.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "geometry/curve_chains.h"
#include "geometry/curve_tangents.h"
#include "geometry/screen_picking.h"
#include "geometry/vector_math.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/menu_primitives.h"
#include "platform/print_job_state.h"
#include "platform/product_variants.h"
#include "session/selection_state.h"
#include "session/view_requests.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cmath>
#include <cstdio>

// Draws the load symbols over the model in screen pixels and turns a click on them into a selected
// load set. Drawing and picking share one path, from drawLoadSet through the object and load kinds
// down to arrows, arcs and markers; during a pick these primitives measure a distance instead of
// painting. Arrow lengths depend on a factor and a reference magnitude kept per group of load
// kinds. The stage states must be computed before drawLoadSet runs. Text, pen, head-size and pick
// settings are shared by the whole file, so a routine that changes them for a moment must restore
// them.
uint8_t dontSelectLoads = 0, showValueText = 1, limitArrowSize = 0;
int16_t arrowHeadSize = 7;

namespace {

struct LoadOverlayRecord {
    // Null until setLoadUnderlayPainter stores a painter; drawAllLoadSets then calls it before the
    // first symbol.
    void (*underlayPainter)() = nullptr;
} loadOverlay;

// The values index groupFactors and groupReferences, and groupCount sizes both arrays, so a new
// group needs its factor in the same position.
enum ArrowGroup : int16_t {
    groupForces, groupLineLoads, groupSurfaceLoads, groupMoments, groupMomentsPerLength, groupBodyForces,
    groupSelfStraining, groupThermal, groupCentrifugal, groupCount
};
// The last entry is the centrifugal group; its 0.3 must match the one in resetArrowScales.
double groupFactors[groupCount] = {1, 1, 1, 1, 1, 1, 1, 1, 0.3};
// Zero means not set yet. getArrowGroupReference fills an entry the first time a length is needed.
double groupReferences[groupCount] = {};

// Positions in the Assign menu, not command numbers; inserting a menu entry above them shifts them
// all.
constexpr int16_t itemBucket = 18, itemDontSelect = 19, itemShowValues = 20, itemLimit = 22, itemResetSize = 23;

constexpr double zeroTolerance = 1e-5;
constexpr double barbAngle = 25.0 * 3.14159265358979323846 / 180.0;
constexpr int16_t textGap = 5;

// Gives the size of value k as used for scaling. For a transient set with a step table in a
// dynamic structural analysis, the static value is dropped and the largest size over the steps
// counts: steps -3 and 2 give 3.
double magnitude(const LoadSet* set, int16_t k) {
    double m = set->values[k];
    if (set->dynamicState == loadTransient && set->stepTable && isDynamicStructural()) {
        m = 0.0;
        for (int16_t s = 0; s < set->stepTable->stepCount; ++s)
            if (std::fabs(set->stepTable->rows[s][k]) > std::fabs(m)) m = set->stepTable->rows[s][k];
    }
    return std::fabs(m);
}

// Line and surface loads may vary along the object, so their second value, and for a parabola the
// third, joins the comparison. A linear load from 4 to -10 gives 10. Other groups use the first
// value alone.
double referenceMagnitude(const LoadSet* set, int16_t group) {
    if (group != groupLineLoads && group != groupSurfaceLoads) return magnitude(set, 0);
    double m = magnitude(set, 0);
    if (set->loadKind != loadUniform && set->loadKind != loadUniformPart) m = std::fmax(m, magnitude(set, 1));
    if (set->loadKind == loadParabolic) m = std::fmax(m, magnitude(set, 2));
    return m;
}

MenuRef assignMenu() { return menuHandleById(menuAssign); }

void redrawLoads() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

void checkOptionMarks() {
    MenuRef menu = assignMenu();
    // A menu shorter than the last option is left alone, as the positions would hit other entries
    // or none.
    if (!menu || getMenuEntryCount(menu) < itemResetSize) return;
    checkMenuItemAt(menu, itemBucket, bucketMode != 0);
    checkMenuItemAt(menu, itemDontSelect, dontSelectLoads != 0);
    checkMenuItemAt(menu, itemShowValues, showValueText != 0);
    checkMenuItemAt(menu, itemLimit, limitArrowSize != 0);
}

// Puts the slider where the factor of the current set's group belongs. Without a current set the
// factor is 1, which is position 6000.
void showSliderOfCurrentSet() {
    if (!loadConditionPanel) return;
    FillingControls filling;
    setTrackbarPosition(getDialogItem(loadConditionPanel, loadArrowSlider),
                        arrowSliderPositionOf(getArrowGroupFactor(attributeSetTables.currentLoadSet)));
}

// ---------------------------------------------------------------------------
// Primitives

struct ScreenDirection {
    // The shaft as a unit vector on the screen; both components are 0 when the direction points
    // along the line of sight.
    double u[2];
    // The same vector turned 25 degrees to either side; drawArrowHead steps back along these from
    // the tip.
    double barbs[2][2];
};

// The screen direction (y down) of a model direction under the view rotation.
ScreenDirection projectDirection(const double direction[3]) {
    double view[3] = {0, 0, 0};
    rotateToView(direction, view, 2);
    ScreenDirection s{};
    // Screen y runs downwards, hence the minus. The vector is then scaled to length 1, so an
    // arrow's pixel length depends on the load and not on how far its direction is tilted away
    // from the viewer.
    double x = view[0], y = -view[1];
    double length = std::sqrt(x * x + y * y);
    if (length > 1e-12) x /= length, y /= length;
    else x = y = 0.0;
    s.u[0] = x, s.u[1] = y;
    for (int side = 0; side < 2; ++side) {
        double a = side ? -barbAngle : barbAngle;
        s.barbs[side][0] = x * std::cos(a) - y * std::sin(a);
        s.barbs[side][1] = x * std::sin(a) + y * std::cos(a);
    }
    return s;
}

// The pick pass: the symbols' segments and markers measure their pixel distance to the
// pick point, lowering the best one, instead of drawing.
struct LoadPickPass {
    bool active = false;
    PixelPoint point{0, 0};
    // Starts at the pick tolerance, so a symbol farther away than that can't be chosen.
    int32_t best = 0;
    bool inPicture = false;   // the last picture drew the load symbols
    bool held = false;        // a window that takes the view's clicks for itself is open
};
LoadPickPass loadPick;

// Projects the point onto the segment and clamps the projection to its ends. For (5, 3) and a
// segment from (0, 0) to (10, 0), t is 0.5 and the distance 3. A segment without length gives the
// distance to its first point, which is how markers are measured. The result is cut to whole
// pixels.
int32_t pixelDistanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return (int32_t)std::sqrt(ex * ex + ey * ey);
}
void measureLoadPick(int32_t d) {
    if (d < loadPick.best) loadPick.best = d;
}

void drawLoadMarker(PixelPoint point, int16_t type) {
    if (loadPick.active) {
        measureLoadPick(pixelDistanceToSegment(loadPick.point, point, point));
        return;
    }
    drawPointMarker(point, type);
}

// Arrows, arcs and outlines all go through here, which is what keeps the pickable shape equal to
// the drawn one. A line painted any other way would be visible but could not be picked.
void drawSegment(PixelPoint a, PixelPoint b) {
    if (loadPick.active) {
        measureLoadPick(pixelDistanceToSegment(loadPick.point, a, b));
        return;
    }
    moveToPoint(a.x, a.y);
    lineToPoint(b.x, b.y);
}

// The barbs point forward, so subtracting them puts their ends behind the tip. A negative size
// turns the head round, which is how loads with a negative value are shown.
void drawArrowHead(double size, PixelPoint point, const double barbs[2][2]) {
    double scale = size * (isPrinting() ? printScale : 1.0);
    for (int side = 0; side < 2; ++side) {
        PixelPoint end{point.x - (int32_t)(scale * barbs[side][0]), point.y - (int32_t)(scale * barbs[side][1])};
        drawSegment(end, point);
    }
}

struct ArrowLimits {
    // scale is the pixel length of a load equal to its group's reference at factor 1. The minimum
    // and maximum take effect only while limitArrowSize is on.
    double scale, minimum, maximum;
};

// Without a set the length is pinned to 15 pixels, and for body forces to 20, when limits apply;
// other loads may range from 6 to 1000.
ArrowLimits arrowLimitsOf(const LoadSet* set) {
    if (!set) return {15, 15, 15};
    if (set->loadKind == loadBodyForce) return {20, 20, 20};
    return {30, 6, 1000};
}

// Length in proportion to the value: value 5 at reference 10, scale 30 and factor 2 gives 5 * 30 /
// 10 * 2 = 30 pixels. A reference near zero gives 0 instead of a division. Asking for the
// reference may also set it, if this is the first load of its group.
double lengthLaw(const LoadSet* set, double value, double scale) {
    double r = getArrowGroupReference(set), g = getArrowGroupFactor(set);
    return std::fabs(r) >= 1e-15 ? std::fabs(value) * scale / r * g : 0.0;
}

// The arrow of a load acting at a screen point; tail receives the other end.
void drawLoadArrowAtPoint(const LoadSet* set, double value, const double direction[3], PixelPoint point, PixelPoint* tail,
                          bool towardObject, bool complete) {
    ArrowLimits limits = arrowLimitsOf(set);
    // The cap of 1000 holds even with limitArrowSize off.
    double length = std::fmin(lengthLaw(set, value, limits.scale), 1000.0);
    // The tail is still set, to the point itself, because callers join tails and place texts by
    // it. A transient load gets a marker instead of vanishing, since its static value can be zero
    // while its steps are not.
    if (length <= zeroTolerance) {
        *tail = point;
        if (set && set->dynamicState == loadTransient && complete) drawLoadMarker(point, 2);
        return;
    }
    ScreenDirection s = projectDirection(direction);
    double u[2] = {s.u[0], s.u[1]};
    // For a load drawn toward the object the head is at the point and the tail lies back along the
    // direction. Turned round, the tail end lies ahead of the point and carries the head, so the
    // arrow leaves the object.
    if (!towardObject) u[0] = -u[0], u[1] = -u[1];
    if (limitArrowSize) {
        if (length < limits.minimum) length = limits.minimum;
        else if (length > limits.maximum) length = limits.maximum;
    }
    // A negative length puts the tail on the other side of the point; the head's sign below
    // follows the value too, so the whole arrow is mirrored.
    if (value < 0) length = -length;
    if (set && set->loadKind == loadThermal) {
        // Moves the point forward by half the length, so that a thermal arrow is centred on it.
        point.x += (int32_t)(length * 0.5 * u[0]);
        point.y += (int32_t)(length * 0.5 * u[1]);
    }
    double print = isPrinting() ? printScale : 1.0;
    *tail = PixelPoint{point.x - (int32_t)std::lround(length * u[0] * print), point.y - (int32_t)std::lround(length * u[1] * print)};
    // An incomplete call only works out the tail, which is what outlines and value texts between
    // two nodes need.
    if (!complete) return;
    drawSegment(point, *tail);
    double head = std::fabs(value) > zeroTolerance ? arrowHeadSize * (value > 0 ? 1.0 : -1.0) : 1.0;
    drawArrowHead(head, towardObject ? point : *tail, s.barbs);
}

// The plane (u, v) and the axis of a moment about a global axis, right-handed.
void momentAxes(int16_t axis, double u[3], double v[3]) {
    // The two axes after the given one, in cyclic order: axis 1 (Y) gives u along Z and v along X.
    // The order keeps u, v and the axis right-handed, which the arc's sense of turning relies on.
    for (int k = 0; k < 3; ++k) u[k] = v[k] = 0.0;
    u[(axis + 1) % 3] = 1.0;
    v[(axis + 2) % 3] = 1.0;
}

PixelPoint planePoint(const double u[3], const double v[3], double a, double b, PixelPoint centre) {
    double offset[3], view[3] = {0, 0, 0};
    // The lengths a and b are combined along u and v, turned with the view and added to the
    // centre, so the arc is seen at the tilt of its own plane.
    for (int k = 0; k < 3; ++k) offset[k] = a * u[k] + b * v[k];
    rotateToView(offset, view, 2);
    double print = isPrinting() ? printScale : 1.0;
    return PixelPoint{centre.x + (int32_t)std::lround(view[0] * print), centre.y - (int32_t)std::lround(view[1] * print)};
}

// A moment about a global axis; centre becomes the arc's first point, end its last.
void drawMomentSymbol(const LoadSet* set, double value, int16_t axis, PixelPoint* centre, PixelPoint* end) {
    // A zero moment draws nothing but still sets end, so that callers can join it to its
    // neighbours.
    if (std::fabs(value) < zeroTolerance) {
        *end = *centre;
        return;
    }
    double radius = lengthLaw(set, value, 30);
    // The radius stays between 6 and 80 pixels whatever the limit option says, so small moments
    // remain readable and large ones don't cover the model.
    radius = std::fmin(std::fmax(radius, 6.0), 80.0);
    double u[3], v[3];
    momentAxes(axis, u, v);
    // Each step is 270 / 19, about 14.2 degrees. The first is taken twice, so the 20 points span
    // 20 steps, about 284 degrees.
    double step = 270.0 * 3.14159265358979323846 / 180.0 / 19.0;
    // The head is at the first point. With a negative step the angle grows towards it, so a
    // positive moment turns from u to v, by the right-hand rule.
    if (value > 0) step = -step;
    double angle = 0.1;
    PixelPoint points[20];
    for (int i = 0; i < 20; ++i) {
        points[i] = planePoint(u, v, radius * std::cos(angle), radius * std::sin(angle), *centre);
        if (i >= 1) drawSegment(points[i - 1], points[i]);
        // The doubled first step gives a longer straight piece for the arrow head to lie along.
        angle += i == 0 ? 2 * step : step;
    }
    double along[3];
    double a0 = 0.1, a1 = 0.1 + 2 * step;
    // The direction from the second point to the first, in model space, worked out from the same
    // two angles as those points; it gives the head its barbs.
    for (int k = 0; k < 3; ++k)
        along[k] = (std::cos(a0) - std::cos(a1)) * u[k] + (std::sin(a0) - std::sin(a1)) * v[k];
    double norm = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    if (norm > 0)
        for (double& c : along) c /= norm;
    drawArrowHead(arrowHeadSize, points[0], projectDirection(along).barbs);
    // Must come before the next lines, which overwrite the centre with the arc's first point.
    drawLoadMarker(*centre, 2);
    *centre = points[0];
    *end = points[19];
}

bool drawingCurrentSet = false;

// While a symbol is drawn for the hover: its pen in place of the pass's pens.
struct HoverSymbolDraw {
    int8_t pen = 0;   // 0 none, 1 white (the current set), 2 dimmed (another set)
};
HoverSymbolDraw hoverSymbolDraw;

// Selects the pen again after a value text has changed it. The hover pen goes first; otherwise the
// purple or pink of the running pass is chosen. The highlight pen is unknown here, so that pass
// has to run with texts off.
void selectPassPen() {
    if (hoverSymbolDraw.pen == 1) selectWhitePenAndBrush();
    else if (hoverSymbolDraw.pen == 2) selectDimPenAndBrush();
    else if (drawingCurrentSet) selectPurplePenAndBrush();
    else selectPinkPenAndBrush();
}

void drawLoadValueText(PixelPoint point, PixelPoint tail, double value) {
    // Texts are left out of a pick, so only the symbol's own lines and markers can be hit.
    if (!showValueText || loadPick.active) return;
    double dx = tail.x - point.x, dy = tail.y - point.y;
    double d = std::sqrt(dx * dx + dy * dy);
    int placement;
    if (std::abs((int32_t)dx) > std::abs((int32_t)dy)) placement = dy < 0 ? 0 : 1;
    else placement = dx > 0 ? 2 : 3;
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    int32_t width = 0, height = 0;
    measureTextExtent(text, &width, &height);
    double s = isPrinting() ? printScale : 1.0;
    double x = tail.x, y = tail.y;
    // Carries the text 5 pixels past the tail along the arrow: with dx 0 and dy -30, y moves up by
    // 5. An arrow without length has no such direction and would divide by zero.
    if (d > 0) x += dx * textGap / d, y += dy * textGap / d;
    switch (placement) {
    case 0: x -= width * s / 3, y -= 2 * s; break;
    case 1: x -= width * s / 3, y += 6 * s; break;
    case 2: x += 3 * s, y += 2 * s; break;
    default: x -= width * s, y += 2 * s; break;
    }
    selectBlackPenBrushAndText();
    setTransparentBackground(true);
    drawTextAt((int32_t)std::lround(x), (int32_t)std::lround(y), text);
    // The text was drawn in black; without this the rest of the symbol would be black too.
    selectPassPen();
}

PixelPoint screenOf(const Node* node) {
    return PixelPoint{(int32_t)std::lround(node->screenCoordinates[0]), (int32_t)std::lround(node->screenCoordinates[1])};
}

void unitAxisOf(int16_t axis, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    // Directions that aren't a global axis leave the zero vector.
    if (axis >= 0 && axis <= 2) out[axis] = 1.0;
}

PixelPoint between(PixelPoint a, PixelPoint b, double t) {
    return PixelPoint{(int32_t)std::lround(a.x + (b.x - a.x) * t), (int32_t)std::lround(a.y + (b.y - a.y) * t)};
}

double computeFractionWithin(double start, double end, double at) {
    if (end - start < 1e-6) return 0.5;
    if (at < start || at > end) return -1.0;
    return (at - start) / (end - start);
}

double distance(const Node* a, const Node* b) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) s += (a->coordinates[k] - b->coordinates[k]) * (a->coordinates[k] - b->coordinates[k]);
    return std::sqrt(s);
}

// The quadratic through three points at 0, 1/2 and 1, as 16 straight pieces.
void drawQuadraticOutline(PixelPoint a, PixelPoint m, PixelPoint b) {
    PixelPoint previous = a;
    for (int i = 1; i <= 16; ++i) {
        double t = i / 16.0;
        // These weights make the curve pass through m itself: at t = 0.5 they are 0, 1 and 0. So m
        // is a point on the curve, not a control point beside it.
        double wa = (1 - t) * (1 - 2 * t), wm = 4 * t * (1 - t), wb = t * (2 * t - 1);
        PixelPoint next{(int32_t)std::lround(wa * a.x + wm * m.x + wb * b.x), (int32_t)std::lround(wa * a.y + wm * m.y + wb * b.y)};
        drawSegment(previous, next);
        previous = next;
    }
}

// Adds the straight distances between consecutive nodes. Positions along an element are measured
// with this sum, so pieces and total always agree.
double computeElementPolylineLength(const Element* element) {
    double length = 0.0;
    for (int32_t i = 1; i < element->nodeCount; ++i) length += distance(element->nodes[i - 1], element->nodes[i]);
    return length;
}

// ---------------------------------------------------------------------------
// Drawers

void drawLoadOnNode(LoadSet* set, Node* node) {
    if (!node->shown) return;
    PixelPoint point = screenOf(node), tail = point;
    if (set->loadKind == loadNodalForce || set->loadKind == loadBodyForce) {
        // A lone node has no curve to be normal or tangent to, so such a set draws nothing here.
        if (set->direction == loadNormalToCurve || set->direction == loadTangentToCurve) return;
        double direction[3] = {0, 0, 0};
        unitAxisOf(set->direction, direction);
        getLoadDirectionAtPoint(set, nullptr, node, direction);
        drawLoadArrowAtPoint(set, set->values[0], direction, point, &tail, set->arrowTowardObject != 0, true);
    } else {
        // Kinds other than the nodal and body forces are drawn as moments, which need one of the
        // three global axes.
        if (set->direction < loadDirectionX || set->direction > loadDirectionZ) return;
        drawMomentSymbol(set, set->values[0], set->direction, &point, &tail);
    }
    drawLoadValueText(point, tail, set->values[0]);
}


double chainValueAt(const LoadSet* set, const Node* node, double c, double length, bool first) {
    int16_t kind = set->loadKind;
    // Relies on the three hydrostatic kinds being consecutive, so that the difference is the
    // coordinate index.
    if (kind >= loadHydrostaticX && kind <= loadHydrostaticZ)
        return evaluateHydrostaticLoad(set, node->coordinates[kind - loadHydrostaticX]);
    if (kind == loadUniform || kind == loadUniformPart || first) return set->values[0];
    if (kind == loadParabolic) return evaluateParabolicLoad(set, length > 0 ? c / length : 0.0);
    double r = length > 0 ? c / length : 0.0;
    return (1.0 - r) * set->values[0] + r * set->values[1];
}

void drawBodySymbol(const LoadSet* set, const Element* element) {
    double centroid[3] = {0, 0, 0};
    PixelPoint centre{0, 0};
    double sx = 0, sy = 0;
    for (int i = 0; i < element->nodeCount; ++i) {
        for (int k = 0; k < 3; ++k) centroid[k] += element->nodes[i]->coordinates[k] / element->nodeCount;
        // The average of the nodes' screen positions places the symbol.
        sx += element->nodes[i]->screenCoordinates[0] / element->nodeCount;
        sy += element->nodes[i]->screenCoordinates[1] / element->nodeCount;
    }
    centre = PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)};
    double direction[3] = {0, 0, 0};
    // The sign of the load goes into the vector, because the arrow below is drawn with a fixed
    // positive value.
    if (set->direction >= 0 && set->direction <= 2) direction[set->direction] = set->values[0] > 0 ? 1.0 : -1.0;
    if (set->loadKind == loadCentrifugal) {
        double x[3] = {1, 0, 0};
        PixelPoint tail;
        drawLoadArrowAtPoint(set, 1.0, x, centre, &tail, set->arrowTowardObject != 0, true);
        return;
    }
    if (set->loadKind == loadThermal) {
        drawLoadMarker(centre, 6);
        return;
    }
    // drawLoadArrowAtPoint reads the head size from the global, so the smaller head is set there
    // and the user's size put back right after.
    int16_t saved = arrowHeadSize;
    arrowHeadSize = 5;
    PixelPoint tail;
    drawLoadArrowAtPoint(set, 0.3, direction, centre, &tail, false, true);
    arrowHeadSize = saved;
    drawLoadMarker(centre, 2);
}

// One arrow stands for the whole face, at the average of its nodes. Loads that vary over the
// surface are evaluated at the centroid in model coordinates, so neighbouring faces show different
// lengths. The direction is taken at the element's first node.
void drawFaceArrow(const LoadSet* set, const Element* element) {
    double sx = 0, sy = 0, centroid[3] = {0, 0, 0};
    for (int i = 0; i < element->nodeCount; ++i) {
        sx += element->nodes[i]->screenCoordinates[0] / element->nodeCount;
        sy += element->nodes[i]->screenCoordinates[1] / element->nodeCount;
        for (int k = 0; k < 3; ++k) centroid[k] += element->nodes[i]->coordinates[k] / element->nodeCount;
    }
    double value = set->values[0];
    if (set->loadKind == loadBilinear) value = evaluateBilinearLoad(set, centroid);
    else if (set->loadKind >= loadHydrostaticX && set->loadKind <= loadHydrostaticZ)
        value = evaluateHydrostaticLoad(set, centroid[set->loadKind - loadHydrostaticX]);
    double direction[3] = {0, 0, 0};
    unitAxisOf(set->direction, direction);
    getLoadDirectionAtPoint(set, element, element->nodes[0], direction);
    PixelPoint tail;
    drawLoadArrowAtPoint(set, value, direction, PixelPoint{(int32_t)std::lround(sx), (int32_t)std::lround(sy)}, &tail,
                         set->arrowTowardObject != 0, true);
}

// Kinds that act on an element as a whole and so get a symbol per element instead of arrows along
// a chain. Callers that draw strain or thermal loads in their own way must test for those before
// asking here.
bool isBodyLike(int16_t kind) {
    return kind == loadBodyForce || kind == loadCentrifugal || kind == loadThermal || kind == loadSelfStraining;
}

// Two arrows at the element's ends: inward along it for a stretching value, outside
// and at its ends for a shortening one.
void drawSelfStrainingSymbol(const LoadSet* set, const Element* element) {
    if (element->nodeCount < 2) return;
    const Node* a = element->nodes[0];
    const Node* b = element->nodes[1];
    double axis[3] = {0, 0, 0};
    computeUnitDirection(a->coordinates, b->coordinates, axis);
    bool toward = set->values[0] < 0;
    PixelPoint tail;
    // The values 1 and -1 only set the sense: the same axis with opposite signs gives two arrows
    // of equal length, mirrored along the element.
    drawLoadArrowAtPoint(set, 1.0, axis, screenOf(a), &tail, toward, true);
    drawLoadArrowAtPoint(set, -1.0, axis, screenOf(b), &tail, toward, true);
}

// The temperature gradient (0, value 2, value 3) in the element's local axes, at its middle.
void drawThermalGradientOnLineElement(const LoadSet* set, const Element* element) {
    if (element->nodeCount < 2) return;
    const Node* a = element->nodes[0];
    const Node* b = element->nodes[element->nodeCount - 1];
    double g[2] = {set->values[1], set->values[2]};
    double squared = g[0] * g[0] + g[1] * g[1];
    // Scaled to length 1, as only the direction is drawn; both divisions use the square kept from
    // before, so changing g[0] first does no harm. An almost zero gradient falls back to the first
    // of the two local cross axes.
    if (squared >= 1e-5) g[0] /= std::sqrt(squared), g[1] /= std::sqrt(squared);
    else g[0] = 1.0, g[1] = 0.0;
    double triad[3][3];
    computeDefaultLineElementAxes(a->coordinates, b->coordinates, triad);
    double direction[3];
    for (int k = 0; k < 3; ++k) direction[k] = g[0] * triad[1][k] + g[1] * triad[2][k];
    PixelPoint tail;
    // drawLoadArrowAtPoint shifts thermal arrows by half their length, so this one ends up centred
    // on the middle of the element.
    drawLoadArrowAtPoint(set, 1.0, direction, between(screenOf(a), screenOf(b), 0.5), &tail, true, true);
}

// Calls the given drawer for each line element of each segment; empty slots in a segment's list
// are passed over.
void drawLineElementsOfChain(const LoadSet* set, Curve* chain, void (*draw)(const LoadSet*, const Element*)) {
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (segment->lineElements[e]) draw(set, segment->lineElements[e]);
}

// The direction of a force along a line element at its pair of nodes.
void lineElementAxis(const LoadSet* set, const Element* element, const Node* a, const Node* b, double out[3]) {
    out[0] = out[1] = out[2] = 0.0;
    double previous[3] = {0, 0, 0};
    computeLineElementAxisFromEnds(findCurveOfLineElement(element, true), a, b, set->direction, previous, out);
}

// A point force or moment at its position along one line element; no value text.
void drawPointLoadOnElement(const LoadSet* set, const Element* element) {
    int32_t n = element->nodeCount;
    if (n < 2) return;
    double length = computeElementPolylineLength(element);
    // In location mode 1 the second value already is a ratio; otherwise it is a distance and is
    // divided by the element's length.
    double f = set->locationMode == 1 ? set->values[1] : length > 0 ? set->values[1] / length : 0.0;
    const Node* a = element->nodes[0];
    const Node* b = element->nodes[1];
    double t = 0.0;
    if (f >= 0.99999) {
        // The end is taken directly. In the walk below, rounding could leave the running sum just
        // short of the target and no pair would be found.
        a = element->nodes[n - 2], b = element->nodes[n - 1], t = 1.0;
    } else if (f >= 1e-6) {
        double target = f * length, running = 0.0;
        for (int32_t i = 1; i < n; ++i) {
            double piece = distance(element->nodes[i - 1], element->nodes[i]);
            running += piece;
            if (running >= target) {
                a = element->nodes[i - 1], b = element->nodes[i];
                // The share of the piece that lies before the target. With pieces 2 and 3 and f =
                // 0.6 the target is 3; after the second piece running is 5, so t = (3 - 5 + 3) / 3
                // = 1/3.
                t = piece > 0 ? (target - running + piece) / piece : 0.0;
                break;
            }
        }
    }
    PixelPoint point = between(screenOf(a), screenOf(b), t), tail = point;
    if (set->loadKind == loadPointForce) {
        double direction[3];
        lineElementAxis(set, element, a, b, direction);
        drawLoadArrowAtPoint(set, set->values[0], direction, point, &tail, set->arrowTowardObject != 0, true);
    } else if (set->direction >= 0 && set->direction <= 2) {
        drawMomentSymbol(set, set->values[0], set->direction, &point, &tail);
    }
}

// A partial load on one line element: arrows at the loaded start and end, their tails
// joined; value 1 at the start, value 2 (linear) or value 1 (uniform) at the end.
void drawPartialLoadOnElement(const LoadSet* set, const Element* element, bool textAtStart, bool textAtEnd,
                              bool textInMiddle) {
    if (element->nodeCount < 2) return;
    double length = computeElementPolylineLength(element);
    if (length <= 0) return;
    bool ratio = set->locationMode == 1;
    double start = ratio ? set->values[2] : set->values[2] / length;
    // The fourth value is measured back from the far end. With length 10 and distances 2 and 3,
    // the load covers 0.2 to 0.7.
    double end = ratio ? 1.0 - set->values[3] : (length - set->values[3]) / length;
    const Node* a = element->nodes[0];
    const Node* b = element->nodes[1];
    bool uniform = set->loadKind == loadUniformPart;
    double startValue = set->values[0], endValue = uniform ? set->values[0] : set->values[1];
    double direction[3];
    lineElementAxis(set, element, a, b, direction);
    bool toward = set->arrowTowardObject != 0;
    PixelPoint p = between(screenOf(a), screenOf(b), start), q = between(screenOf(a), screenOf(b), end);
    PixelPoint pTail = p, qTail = q;
    drawLoadArrowAtPoint(set, startValue, direction, p, &pTail, toward, true);
    drawLoadArrowAtPoint(set, endValue, direction, q, &qTail, toward, true);
    drawSegment(pTail, qTail);
    // The caller chooses the texts, so that a load cut over several elements shows each value
    // once.
    if (textInMiddle) drawLoadValueText(between(p, q, 0.5), between(pTail, qTail, 0.5), startValue);
    if (textAtStart) drawLoadValueText(p, pTail, startValue);
    if (textAtEnd) drawLoadValueText(q, qTail, endValue);
}

// A partial load along a chain, cut into the stretches of its line elements.
void drawPartialLoadOnCurve(const LoadSet* set, Curve* chain) {
    double length = computeCurveChainNodeLength(chain);
    const double* v = set->values;
    double s = set->locationMode == 0 ? v[2] : v[2] * length;
    double e = set->locationMode == 0 ? length - v[3] : (1.0 - v[3]) * length;
    // w is the loaded length and middle its centre, both measured from the start of the chain.
    double w = e - s, middle = (s + e) / 2;
    // When the unloaded ends use up the whole chain there is nothing to draw, and w could not
    // serve as a divisor below.
    if (w <= 1e-6) return;
    // A temporary set describes the load on one element at a time. The load kind and object kind
    // must be copied because they decide the arrow group, and with it the length scale. The real
    // set is not touched.
    LoadSet part{};
    part.loadKind = set->loadKind, part.direction = set->direction, part.objectKind = set->objectKind;
    part.dynamicState = set->dynamicState, part.arrowTowardObject = set->arrowTowardObject;
    // The stretches below are stored as distances, even when the real set gives ratios.
    part.locationMode = 0;
    part.loadClass = set->loadClass;
    bool uniform = set->loadKind == loadUniformPart, firstCarrier = true, middleDone = false;
    double c = 0.0;
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int16_t k = 0; k < segment->lineElementCount; ++k) {
            const Element* element = segment->lineElements[k];
            if (!element) continue;
            double le = computeElementPolylineLength(element);
            if (le < 1e-6) continue;
            double d = c + le;
            // The element runs from c to d, the load from s to e; elements that the load doesn't
            // reach are passed over.
            if (c < e && d > s) {
                // a and b are the unloaded lengths at the element's two ends. With elements of
                // length 4 and a load from 3 to 6, the first element gets a = 3 and b = 0, the
                // second a = 0 and b = 2.
                double a = std::fmax(s - c, 0.0), b = std::fmax(d - e, 0.0);
                part.values[2] = a, part.values[3] = b;
                if (uniform) {
                    part.values[0] = v[0];
                    // When the middle falls on a joint both neighbours contain it; middleDone
                    // gives the text to the first.
                    bool text = !middleDone && c <= middle && middle <= d;
                    drawPartialLoadOnElement(&part, element, false, false, text);
                    middleDone = middleDone || text;
                } else {
                    // Ratios along the loaded length. In the example above with values 10 to 40,
                    // the first element runs from 0 to 1/3, so from 10 to 20, and the second from
                    // 1/3 to 1, so from 20 to 40. The values therefore meet at the joint.
                    double from = (c - s + a) / w, to = (d - s - b) / w;
                    part.values[0] = (1 - from) * v[0] + from * v[1];
                    part.values[1] = (1 - to) * v[0] + to * v[1];
                    // The start value is written on the first loaded element, the end value on the
                    // one that contains the end of the load.
                    drawPartialLoadOnElement(&part, element, firstCarrier, e <= d, false);
                }
                firstCarrier = false;
            }
            c = d;
        }
}

// Walks the nodes of the chain until the running length reaches the load's position, then places
// the symbol between that pair of nodes. A position at either end is handled apart, so rounding
// can't push it off the chain.
void drawPointLoadOnCurve(const LoadSet* set, Curve* chain) {
    double length = computeCurveChainNodeLength(chain);
    double f = set->locationMode == 1 ? set->values[1] : length > 0 ? set->values[1] / length : 0.0;
    const Node* a = nullptr;
    const Node* b = nullptr;
    double t = 0.0;
    double target = f * length, running = 0.0;
    const Node* previous = nullptr;
    const Node* first = nullptr;
    for (Curve* segment = chain; segment && !b; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount && !b; ++i) {
            const Node* node = segment->nodes[i];
            if (!first) first = node;
            // Neighbouring segments may both list the node they share; the repeat is not counted
            // as a piece.
            if (previous && node != previous) {
                double piece = distance(previous, node);
                running += piece;
                if (f < 1e-6 || (running >= target && f < 0.99999)) {
                    a = previous, b = node;
                    t = f < 1e-6 || piece <= 0 ? 0.0 : (target - running + piece) / piece;
                }
            }
            previous = node;
        }
    if (!b) {
        // A chain without two different nodes has no direction, so nothing is drawn.
        if (!previous || !first || previous == first) return;
        // The end of the chain: the last node and the one before it.
        b = previous, t = 1.0;
        // Each node other than the last overwrites a, so a ends as the final one before it.
        for (Curve* segment = chain; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->nodeCount; ++i)
                if (segment->nodes[i] != previous) a = segment->nodes[i];
    }
    PixelPoint point = between(screenOf(a), screenOf(b), t), tail = point;
    if (set->loadKind == loadPointForce) {
        double direction[3] = {0, 0, 0};
        // The direction is taken at the nearer node of the pair, which matters on a curved chain.
        computeLineElementAxis(chain, a, b, t < 0.5 ? a : b, set->direction, direction);
        drawLoadArrowAtPoint(set, set->values[0], direction, point, &tail, set->arrowTowardObject != 0, true);
    } else if (set->direction >= 0 && set->direction <= 2) {
        drawMomentSymbol(set, set->values[0], set->direction, &point, &tail);
    }
    drawLoadValueText(point, tail, set->values[0]);
}

// Draws a symbol at each node of the chain and joins it to the previous one, which outlines the
// load. The loop carries the last node's point, tail and distance forward; a parabola also needs
// the middle of each piece, and the value texts appear once at the ends or at the middle of the
// chain.
void drawDistributedLoadOnCurve(LoadSet* set, Curve* chain) {
    double length = computeCurveChainNodeLength(chain);
    int16_t kind = set->loadKind;
    // Varying loads get one scale for the whole chain. With sizes limited, the longest arrow is
    // brought into range and the others shrink or grow with it, which keeps the shape of the load;
    // limiting each arrow by itself would flatten it.
    double scale = kind == loadUniform || kind == loadUniformPart || kind == loadLinearPart ? 1.0 : computeDistributedArrowScale(set);
    bool towardObject = set->arrowTowardObject != 0;
    const Node* previous = nullptr;
    PixelPoint previousPoint{0, 0}, previousTail{0, 0};
    double c = 0.0, previousC = 0.0;
    bool textDone = false, firstNode = true;
    const Node* lastNode = nullptr;
    // Found in advance, because the walk below must recognise the last node when it gets there, to
    // write the end value.
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i]) lastNode = segment->nodes[i];
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            Node* node = segment->nodes[i];
            // A node shared by two segments gets one symbol, not two.
            if (!node || node == previous) continue;
            if (previous) c += distance(previous, node);
            double value = chainValueAt(set, node, c, length, firstNode);
            const Node* next = getNextNodeOnCurveChain(segment, i);
            double direction[3] = {0, 0, 0};
            // The neighbours on both sides give the direction at a node; at the ends of the chain
            // the node itself stands in for the missing one.
            computeLineElementAxis(segment, previous ? previous : node, next ? next : node, node, set->direction, direction);
            PixelPoint point = screenOf(node), tail = point;
            if (kind == loadUniformMoment) {
                drawMomentSymbol(set, value, set->direction, &point, &tail);
            } else {
                drawLoadArrowAtPoint(set, value * scale, direction, point, &tail, towardObject, true);
            }
            if (previous && kind == loadParabolic) {
                // The outline follows the parabola through the middle arrow's tail.
                PixelPoint middle{(previousPoint.x + point.x) / 2, (previousPoint.y + point.y) / 2}, middleTail = middle;
                double at = length > 0 ? (previousC + c) / 2 / length : 0.0;
                // Only the tail is wanted here, so the call is incomplete and draws no arrow. The
                // curve then passes through the true value halfway between the two nodes.
                drawLoadArrowAtPoint(set, evaluateParabolicLoad(set, at) * scale, direction, middle, &middleTail, towardObject,
                                     false);
                drawQuadraticOutline(previousTail, middleTail, tail);
                double t = computeFractionWithin(previousC, c, length / 2);
                if (!textDone && t >= 0) {
                    // The second value belongs to the middle of the whole chain, which need not be
                    // a node, so its place is interpolated inside the piece that contains it.
                    PixelPoint middleOfChain = between(previousPoint, point, t), middleOfChainTail = middleOfChain;
                    drawLoadArrowAtPoint(set, set->values[1] * scale, direction, middleOfChain, &middleOfChainTail,
                                         towardObject, false);
                    drawLoadValueText(middleOfChain, middleOfChainTail, set->values[1]);
                    textDone = true;
                }
            } else if (previous) {
                drawSegment(previousTail, tail);
                // For a moment, point and tail are the first and last points of the arc, so both
                // ends of neighbouring arcs are joined.
                if (kind == loadUniformMoment) drawSegment(previousPoint, point);
            }
            bool atMiddle = kind == loadUniform || kind == loadUniformMoment || kind == loadUniformPart;
            if (kind == loadParabolic) {
                if (firstNode) drawLoadValueText(point, tail, set->values[0]);
                else if (node == lastNode) drawLoadValueText(point, tail, set->values[2]);
            } else if (atMiddle) {
                double t = previous ? computeFractionWithin(previousC, c, length / 2) : -1.0;
                // A middle that falls on a node lies in two pieces; textDone keeps the value from
                // being written twice.
                if (!textDone && t >= 0) {
                    drawLoadValueText(between(previousPoint, point, t), between(previousTail, tail, t), set->values[0]);
                    textDone = true;
                }
            } else if (firstNode || node == lastNode) {
                // Linear and hydrostatic loads show the value worked out at each end node, not the
                // figures stored in the set.
                drawLoadValueText(point, tail, value);
            }
            previous = node;
            previousPoint = point;
            previousTail = tail;
            previousC = c;
            firstNode = false;
        }
}

// Picks the drawing for a chain by load kind, after the curve's visibility and, in the greenhouse
// variant, the member filter have let it through. Strain and thermal loads are tested before
// isBodyLike, which would accept them too and send them to the plain body symbol.
void drawLoadOnCurve(LoadSet* set, Curve* chain) {
    if (!isCurveDisplayed(chain)) return;
    if (isGreenhouseVariant() && !passesRafterRowFilter(set, chain)) return;
    int16_t kind = set->loadKind;
    if (kind == loadPointForce || kind == loadPointMoment) {
        drawPointLoadOnCurve(set, chain);
    } else if (kind == loadUniformPart || kind == loadLinearPart) {
        drawPartialLoadOnCurve(set, chain);
    } else if (kind == loadSelfStraining) {
        drawLineElementsOfChain(set, chain, drawSelfStrainingSymbol);
    } else if (kind == loadThermal) {
        drawLineElementsOfChain(set, chain, drawThermalGradientOnLineElement);
    } else if (isBodyLike(kind)) {
        drawLineElementsOfChain(set, chain, drawBodySymbol);
    } else {
        drawDistributedLoadOnCurve(set, chain);
    }
}

void drawLoadOnElement(LoadSet* set, Element* element) {
    int16_t kind = set->loadKind;
    if (set->objectKind != loadObjectLineElements) {
        if (isBodyLike(kind) && kind != loadSelfStraining) drawBodySymbol(set, element);
        else drawFaceArrow(set, element);
    } else if (kind == loadSelfStraining) {
        drawSelfStrainingSymbol(set, element);
    } else if (kind == loadThermal) {
        drawThermalGradientOnLineElement(set, element);
    } else if (isBodyLike(kind)) {
        drawBodySymbol(set, element);
    } else if (kind == loadPointForce || kind == loadPointMoment) {
        drawPointLoadOnElement(set, element);
    } else if (kind == loadUniformPart) {
        // A uniform part has one value, written in the middle; the linear part below has two,
        // written at its ends.
        drawPartialLoadOnElement(set, element, false, false, true);
    } else if (kind == loadLinearPart) {
        drawPartialLoadOnElement(set, element, true, true, false);
    } else {
        // Along the element: an arrow at each node and the line through the tails.
        double direction[3] = {0, 0, 0};
        PixelPoint previousTail{0, 0};
        for (int i = 0; i < element->nodeCount; ++i) {
            const Node* node = element->nodes[i];
            unitAxisOf(set->direction, direction);
            PixelPoint tail;
            drawLoadArrowAtPoint(set, set->values[0], direction, screenOf(node), &tail, set->arrowTowardObject != 0, true);
            if (i > 0) drawSegment(previousTail, tail);
            previousTail = tail;
        }
    }
}

// The set's object kind is what tells the type of the untyped pointer. An object of another kind
// under the same set would be read as the wrong structure, so the two must always match.
void drawLoadOnObject(LoadSet* set, void* object) {
        switch (set->objectKind) {
        case loadObjectCurves: drawLoadOnCurve(set, static_cast<Curve*>(object)); break;
        case loadObjectSurfaces: {
            auto* surface = static_cast<SurfaceMesh*>(object);
            if (!isSurfaceMeshDisplayed(surface)) break;
            for (int32_t e = 0; e < surface->elementCount; ++e) drawLoadOnElement(set, surface->elements[e]);
            break;
        }
        case loadObjectVolumes: {
            auto* volume = static_cast<VolumeMesh*>(object);
            // Among the loads on a whole volume only body forces and thermal loads have a symbol.
            if (set->loadKind != loadBodyForce && set->loadKind != loadThermal) break;
            for (int32_t e = 0; e < volume->elementCount; ++e) drawBodySymbol(set, volume->elements[e]);
            break;
        }
        case loadObjectNodes: drawLoadOnNode(set, static_cast<Node*>(object)); break;
        case loadObjectLineElements: case loadObjectSurfaceElements: case loadObjectVolumeElements:
            drawLoadOnElement(set, static_cast<Element*>(object));
            break;
        default: break;
        }
}

// Leaves out sets whose values are zero or that are hidden, then checks each object against the
// current stage. That check uses results of computeLoadAssignmentStageStates, so callers run it
// first.
void drawLoadSet(LoadSet* set) {
    if (isLoadSetValueZero(set)) return;
    if (!isLoadSetShown(set)) return;
    for (int32_t i = 0; i < set->objectCount; ++i)
        if (isLoadAssignmentShownInStage(set, i)) drawLoadOnObject(set, set->objects[i]);
}

}  // namespace

// With no set the reference and factor are both 1, so the arrow is 1 * 15 = 15 pixels long
// whatever the sliders say.
void drawUnitLoadArrowAtPoint(const double direction[3], PixelPoint point) {
    PixelPoint tail;
    drawLoadArrowAtPoint(nullptr, 1.0, direction, point, &tail, true, true);
}

// One factor that brings the largest value of a varying load into the allowed lengths: a longest
// arrow of 3 pixels gives 6 / 3 = 2, one of 2000 gives 0.5. Below one pixel the factor stays 1, so
// an almost zero load is not blown up. With limits off it is always 1.
double computeDistributedArrowScale(const LoadSet* set) {
    if (!limitArrowSize) return 1.0;
    double m = std::fmax(std::fabs(set->values[0]), std::fabs(set->values[1]));
    if (set->loadKind == loadParabolic) m = std::fmax(m, std::fabs(set->values[2]));
    if (set->loadKind == loadBilinear) m = std::fmax(m, std::fmax(std::fabs(set->values[2]), std::fabs(set->values[3])));
    double length = lengthLaw(set, m, 30);
    if (std::fabs(length) < 1.0) return 1.0;
    if (length < 6) return 6 / length;
    if (length > 1000) return 1000 / length;
    return 1.0;
}

void setLoadUnderlayPainter(void (*painter)()) { loadOverlay.underlayPainter = painter; }

// ---------------------------------------------------------------------------
// Arrow groups

int16_t getArrowGroup(const LoadSet* set) {
    if (!set) return -1;
    switch (set->loadKind) {
    case loadNodalForce: case loadPointForce: return groupForces;
    case loadUniform: case loadLinear: case loadParabolic: case loadBilinear: case loadUniformPart: case loadLinearPart:
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ: {
        int16_t o = set->objectKind;
        bool surface = o == loadObjectSurfaces || o == loadObjectSurfaceElements || o == loadObjectVolumeElements;
        return surface ? groupSurfaceLoads : groupLineLoads;
    }
    case loadNodalMoment: case loadPointMoment: return groupMoments;
    case loadUniformMoment: return groupMomentsPerLength;
    case loadBodyForce: return groupBodyForces;
    case loadSelfStraining: return groupSelfStraining;
    case loadThermal: return groupThermal;
    case loadCentrifugal: return groupCentrifugal;
    default: return -1;
    }
}

double getArrowGroupFactor(const LoadSet* set) {
    int16_t group = getArrowGroup(set);
    return group < 0 ? 1.0 : groupFactors[group];
}

// The first set that needs a length fixes the reference for its whole group, and later sets are
// drawn in proportion to it. As long as the magnitude is below the threshold, the next call works
// it out again.
double getArrowGroupReference(const LoadSet* set) {
    int16_t group = getArrowGroup(set);
    if (group < 0) return 1.0;
    if (groupReferences[group] < 1e-6) {
        double m = referenceMagnitude(set, group);
        // Dividing by 1.5 makes the reference force itself 30 * 1.5 = 45 pixels long, against 30
        // for a line load.
        groupReferences[group] = group == groupForces ? m / 1.5 : m;
    }
    return groupReferences[group];
}

// Returns the factors to their starting values. Zero references aren't lengths but the mark for
// "not set", so the next drawing computes new ones.
void resetArrowScales() {
    for (int16_t g = 0; g < groupCount; ++g) {
        groupFactors[g] = g == groupCentrifugal ? 0.3 : 1.0;
        groupReferences[g] = 0.0;
    }
}

// Takes the largest load of each group as its reference, where getArrowGroupReference takes the
// first one asked for. Line loads of 4 and 10 give reference 10 and arrows of 12 and 30 pixels.
void recomputeArrowReferences() {
    resetArrowScales();
    // The flux arrows of the field boundary values start their scale again too; an opened
    // model keeps the one of its file.
    fluxArrowSettings().reference = 0.0;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        const LoadSet* set = attributeSetTables.loadSetTable[s];
        int16_t group = getArrowGroup(set);
        if (group < 0) continue;
        double m = referenceMagnitude(set, group);
        if (group == groupForces) m /= 1.5;
        groupReferences[group] = std::fmax(groupReferences[group], m);
    }
    // The factors have changed, so the slider must follow.
    showSliderOfCurrentSet();
}

void resetArrowGroupFactor() {
    int16_t group = getArrowGroup(attributeSetTables.currentLoadSet);
    if (group < 0) return;
    // Called for its effect: it fills a reference that is still zero, so the division below works
    // on a real value.
    getArrowGroupReference(attributeSetTables.currentLoadSet);
    // A length is proportional to factor / reference, so dividing both by the factor leaves the
    // arrows as they are: reference 10 with factor 2 becomes 5 with factor 1. Only the slider
    // returns to its centre, with the full range free again.
    groupReferences[group] /= groupFactors[group];
    groupFactors[group] = 1.0;
    showSliderOfCurrentSet();
    redrawLoads();
}

// The slider is logarithmic: 1000 units double the arrows, so factor 2 is at 7000 and 0.5 at 5000.
// A factor without a logarithm goes to the centre.
int32_t arrowSliderPositionOf(double factor) {
    if (factor <= 0) return 6000;
    return (int32_t)std::lround(std::log2(factor) * 1000.0 + 6000.0);
}

void setArrowSliderPosition(int32_t position) {
    // The inverse of arrowSliderPositionOf; the two must be changed together.
    double scale = std::pow(2.0, (position - 6000) / 1000.0);
    LoadSet* current = attributeSetTables.currentLoadSet;
    if (!current) return;
    // The factor belongs to the group, so it also rescales sets of the same group that aren't
    // selected.
    auto store = [scale](const LoadSet* set) {
        int16_t group = getArrowGroup(set);
        if (group >= 0) groupFactors[group] = scale;
    };
    // When the current set is the last in the table and came with the last assignment, the groups
    // of all sets of that assignment are scaled together.
    if (attributeSetTables.loadSetCount > 0 &&
        attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1] == current && current->inLastAssignment) {
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i)
            if (attributeSetTables.loadSetTable[i]->inLastAssignment) store(attributeSetTables.loadSetTable[i]);
    } else {
        store(current);
    }
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    showSliderOfCurrentSet();
    redrawLoads();
}

// ---------------------------------------------------------------------------
// Options

void handleLoadOptionCommand(int16_t position) {
    switch (position) {
    case itemBucket: checkAttributeMenuForActiveWindow(!bucketMode); break;
    case itemDontSelect: dontSelectLoads = !dontSelectLoads; break;
    case itemShowValues:
        showValueText = !showValueText;
        redrawLoads();
        break;
    case itemLimit:
        limitArrowSize = !limitArrowSize;
        redrawLoads();
        break;
    case itemResetSize:
        recomputeArrowReferences();
        redrawLoads();
        break;
    default: break;
    }
    checkOptionMarks();
}

// ---------------------------------------------------------------------------
// The pass

void drawAllLoadSets() {
    // Without load sets nothing below runs, neither the underlay painter nor the corner numbers.
    // The return also makes the index loadSetCount - 1 valid further down.
    if (attributeSetTables.loadSetCount <= 0) return;
    if (loadOverlay.underlayPainter) loadOverlay.underlayPainter();
    // Needed before the first drawLoadSet, which asks for the stage state of each object.
    computeLoadAssignmentStageStates();
    LoadSet* current = attributeSetTables.currentLoadSet;
    bool onlyCurrent = DisplayFlags[flagCurrentSetOnlyShown] != 0;
    bool lastAssignment = current && attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1] == current &&
                          current->inLastAssignment;
    drawingCurrentSet = false;
    selectPinkPenAndBrush();
    if (!onlyCurrent)
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
            LoadSet* set = attributeSetTables.loadSetTable[s];
            // Sets of the last assignment are left out here, as they follow in purple. A single
            // current set is drawn in pink too and then covered by the purple pass.
            if (lastAssignment ? !set->inLastAssignment : true) drawLoadSet(set);
        }
    drawingCurrentSet = true;
    selectPurplePenAndBrush();
    if (lastAssignment) {
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
            if (attributeSetTables.loadSetTable[s]->inLastAssignment) drawLoadSet(attributeSetTables.loadSetTable[s]);
    } else if (current && current->objectCount > 0) {
        drawLoadSet(current);
    }
    drawingCurrentSet = false;
    // The sets picked in the view, over the others in the highlight pen.
    const uint8_t values = showValueText;
    // The values were written in the passes above. With texts on, drawLoadValueText would also
    // select the pass pen after the first text, and the highlight would be lost for the rest.
    showValueText = 0;
    selectHighlightPenAndBrush();
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (attributeSetTables.loadSetTable[s]->picked) drawLoadSet(attributeSetTables.loadSetTable[s]);
    showValueText = values;
    // From now on clicks may pick load symbols; noteLoadSymbolsOutOfPicture takes that back.
    loadPick.inPicture = true;
    selectForegroundPen();
    drawCornerNumbers();
}

void noteLoadSymbolsOutOfPicture() { loadPick.inPicture = false; }

void holdLoadPicking(bool held) { loadPick.held = held; }

// Gives the current set only if it is still in the table and takes objects of the given kind; a
// negative kind means there is no object to preview on.
LoadSet* loadSetToPreviewOn(int16_t objectKind) {
    LoadSet* current = attributeSetTables.currentLoadSet;
    if (objectKind < 0 || !current || findLoadSetIndex(current) < 0 || current->objectKind != objectKind) return nullptr;
    return current;
}

// Sends each set through the normal drawing code in measuring mode and keeps the one that last
// lowered the best distance, which is the nearest. At equal distance the earlier set in the table
// wins. Null means that nothing lay within the tolerance.
LoadSet* pickLoadSetAtPoint(PixelPoint point) {
    if (attributeSetTables.loadSetCount <= 0) return nullptr;
    computeLoadAssignmentStageStates();
    const uint8_t values = showValueText;
    showValueText = 0;
    loadPick.active = true;
    loadPick.point = point;
    loadPick.best = pickState.pickTolerance;
    LoadSet* candidate = nullptr;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        int32_t before = loadPick.best;
        drawLoadSet(attributeSetTables.loadSetTable[s]);
        if (loadPick.best < before) candidate = attributeSetTables.loadSetTable[s];
    }
    // Must be cleared before anything else is drawn, or later symbols would be measured instead of
    // painted.
    loadPick.active = false;
    showValueText = values;
    return candidate;
}

// Returns true when the click ended in a selected load set; false means that the click found none
// or left none picked. A plain click replaces the selection, shift adds to it or takes away from
// it.
bool pickLoadSetAtClick(bool shift, PixelPoint cursor) {
    if (dontSelectLoads || !loadPick.inPicture || loadPick.held) return false;
    if (!shift) {
        for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
            LoadSet* set = attributeSetTables.loadSetTable[s];
            // The former state is kept in pickedBefore before it is cleared.
            set->pickedBefore = set->picked;
            set->picked = 0;
        }
        clearPickedObjectsOfHighlightKind();
    }
    LoadSet* hit = pickLoadSetAtPoint(cursor);
    if (!hit) {
        // A plain click that misses has already cleared the earlier picks, so the view must be
        // redrawn; a shift click has changed nothing.
        if (!shift) requestRedraw(viewRedrawModel);
        return false;
    }
    // Shift toggles the set. After a plain click the flag was just cleared, so the set always ends
    // up picked.
    hit->picked = shift && hit->picked ? 0 : 1;
    selectionState.selectionNotEmpty = selectionState.undoAvailable = 0;
    LoadSet* first = nullptr;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount && !first; ++s)
        if (attributeSetTables.loadSetTable[s]->picked) first = attributeSetTables.loadSetTable[s];
    // Happens when shift takes away the last picked set.
    if (!first) {
        requestRedraw(viewRedrawModel);
        return false;
    }
    // Load sets and objects are never selected together.
    selectionState.selectionNotEmpty = selectionState.undoAvailable = 1;
    clearPickedObjectsOfHighlightKind();
    // The first picked set in table order becomes the current one, which after a shift click need
    // not be the set under the pointer.
    attributeSetTables.currentLoadSet = first;
    refreshLoadConditionWindow();
    redrawLoadSymbols();
    return true;
}

// ---------------------------------------------------------------------------
// The hover

LoadSet* findShownLoadSetOn(const void* object) {
    if (!object || attributeSetTables.loadSetCount <= 0) return nullptr;
    computeLoadAssignmentStageStates();
    LoadSet* current = attributeSetTables.currentLoadSet;
    const bool onlyCurrent = DisplayFlags[flagCurrentSetOnlyShown] != 0;
    // Applies the same tests as drawLoadSet, so a set is found only if its symbol on this object
    // passes the value, visibility and stage checks.
    auto holds = [object](LoadSet* set) {
        if (!set || isLoadSetValueZero(set) || !isLoadSetShown(set)) return false;
        for (int32_t i = 0; i < set->objectCount; ++i)
            if (set->objects[i] == object && isLoadAssignmentShownInStage(set, i)) return true;
        return false;
    };
    // The current set has precedence when several act on the object; the others follow in table
    // order, and not at all while only the current set is shown.
    if (holds(current)) return current;
    if (onlyCurrent) return nullptr;
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s)
        if (holds(attributeSetTables.loadSetTable[s])) return attributeSetTables.loadSetTable[s];
    return nullptr;
}

// Draws the symbol on one object and skips the tests of drawLoadSet, so the caller must already
// know that the set is shown there.
void drawLoadSymbolForHover(LoadSet* set, void* object) {
    if (!set || !object) return;
    const uint8_t values = showValueText;
    // No value text: a text drawn twice does not take itself off.
    showValueText = 0;
    hoverSymbolDraw.pen = set == attributeSetTables.currentLoadSet ? 1 : 2;
    // Must follow the line above, since the pen number decides what is selected.
    selectPassPen();
    drawLoadOnObject(set, object);
    // Left set, it would put the hover pen in place of pink and purple after the next value text.
    hoverSymbolDraw.pen = 0;
    showValueText = values;
}

// ---------------------------------------------------------------------------
// The loads of one line element

bool computeElementSpanOnCurve(const Curve* chain, const Element* element, double* start, double* end) {
    double total = 0.0, before = -1.0, through = -1.0;
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int16_t e = 0; e < segment->lineElementCount; ++e) {
            const Element* member = segment->lineElements[e];
            if (!member) continue;
            // -1 marks a position not found yet, so only the first occurrence counts.
            if (member == element && before < 0.0) before = total;
            total += computeElementPolylineLength(member);
            if (member == element && through < 0.0) through = total;
        }
    if (before < 0.0 || total <= 0.0) return false;
    *start = before / total;
    *end = through / total;
    return true;
}

namespace {

bool chainHoldsLineElement(const Curve* chain, const Element* element) {
    for (const Curve* segment = chain; segment; segment = segment->next)
        for (int16_t e = 0; e < segment->lineElementCount; ++e)
            if (segment->lineElements[e] == element) return true;
    return false;
}

// Decides how much to redraw for one element of a loaded chain. Kinds with a symbol per element
// need just this element; a point load is redrawn only when it stands inside the element; for
// other loads the whole set is drawn again.
void redrawLoadOnObjectOfCurve(LoadSet* set, Curve* chain, Element* element) {
    if (!isCurveDisplayed(chain)) return;
    const int16_t kind = set->loadKind;
    if (kind == loadBodyForce || kind == loadSelfStraining || kind == loadThermal || kind == loadCentrifugal) {
        drawLoadOnElement(set, element);
        return;
    }
    if (kind == loadPointForce || kind == loadPointMoment) {
        double length = computeCurveChainNodeLength(chain);
        double f = set->locationMode == 1 ? set->values[1] : length > 0 ? set->values[1] / length : 0.0;
        double start = 0.0, end = 0.0;
        // A point load at the junction of two elements belongs to neither.
        if (!computeElementSpanOnCurve(chain, element, &start, &end) || !(start < f && f < end)) return;
    }
    drawLoadSet(set);
}

}  // namespace

void redrawLoadsOnObject(Element* element) {
    if (!element) return;
    // drawLoadSet may be reached through the chain branch and depends on these states.
    computeLoadAssignmentStageStates();
    selectPinkPenAndBrush();
    for (int16_t s = 0; s < attributeSetTables.loadSetCount; ++s) {
        LoadSet* set = attributeSetTables.loadSetTable[s];
        // A set on curves concerns the element only through a chain that holds it, while a set on
        // line elements must name the element itself.
        if (set->objectKind == loadObjectCurves) {
            for (int32_t i = 0; i < set->objectCount; ++i) {
                auto* chain = static_cast<Curve*>(set->objects[i]);
                if (chain && chainHoldsLineElement(chain, element)) redrawLoadOnObjectOfCurve(set, chain, element);
            }
        } else if (set->objectKind == loadObjectLineElements) {
            for (int32_t i = 0; i < set->objectCount; ++i)
                if (set->objects[i] == element) drawLoadOnElement(set, element);
        }
    }
    selectForegroundPen();
}

// Opens the file's arrow primitive to other code, always as a complete arrow toward the object,
// whatever the set's own arrow option says.
void drawPointLoadSymbol(const LoadSet* set, double value, const double direction[3], PixelPoint point, PixelPoint* tail) {
    drawLoadArrowAtPoint(set, value, direction, point, tail, true, true);
}

void drawMomentLoadSymbol(const LoadSet* set, double value, int16_t axis, PixelPoint* centre, PixelPoint* end) {
    drawMomentSymbol(set, value, axis, centre, end);
}

// ---------------------------------------------------------------------------
// A point force's arrow where it would stand at a ratio along its carrier

namespace {

// The node pair around the ratio along a chain, the fraction between them and the
// segment that gives the direction.
bool chainPairAt(Curve* chain, double ratio, const Node** a, const Node** b, double* f, const Curve** holder) {
    *a = *b = nullptr;
    *f = 0.0;
    *holder = chain;
    const Node* first = nullptr;
    const Node* previous = nullptr;
    const Curve* previousHolder = chain;
    double target = ratio * computeCurveChainNodeLength(chain), running = 0.0;
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i) {
            const Node* node = segment->nodes[i];
            if (!first) first = node;
            // A node repeated where two segments meet adds no length.
            if (previous && node != previous) {
                double piece = distance(previous, node);
                running += piece;
                // Ratio 0 takes the first pair at once, while a ratio of practically 1 never
                // matches here and is settled after the loop, where rounding of the sum doesn't
                // matter.
                if (ratio < 1e-6 || (ratio < 0.99999 && running >= target)) {
                    *a = previous, *b = node, *holder = segment;
                    *f = ratio < 1e-6 || piece <= 0 ? 0.0 : (target - running + piece) / piece;
                    return true;
                }
            }
            previous = node;
            previousHolder = segment;
        }
    // Fewer than two different nodes make no pair.
    if (!previous || !first || previous == first) return false;
    // The end of the chain: its last node and the one before it.
    *b = previous, *f = 1.0, *holder = previousHolder;
    for (Curve* segment = chain; segment; segment = segment->next)
        for (int32_t i = 0; i < segment->nodeCount; ++i)
            if (segment->nodes[i] != previous) *a = segment->nodes[i];
    return *a != nullptr;
}

// The same search within one element. It fails only when there are fewer than two nodes; if
// rounding keeps the sum below the target, the last pair with fraction 1 is used.
bool elementPairAt(const Element* element, double ratio, const Node** a, const Node** b, double* f) {
    int32_t n = element->nodeCount;
    if (n < 2) return false;
    *a = element->nodes[0], *b = element->nodes[1], *f = 0.0;
    if (ratio >= 0.99999) {
        *a = element->nodes[n - 2], *b = element->nodes[n - 1], *f = 1.0;
        return true;
    }
    if (ratio < 1e-6) return true;
    double target = ratio * computeElementPolylineLength(element), running = 0.0;
    for (int32_t i = 1; i < n; ++i) {
        double piece = distance(element->nodes[i - 1], element->nodes[i]);
        running += piece;
        if (running >= target) {
            *a = element->nodes[i - 1], *b = element->nodes[i];
            *f = piece > 0 ? (target - running + piece) / piece : 0.0;
            return true;
        }
    }
    *a = element->nodes[n - 2], *b = element->nodes[n - 1], *f = 1.0;
    return true;
}

}  // namespace

// Works out head and tail for the set's first object without drawing. The ratio comes from the
// caller and not from the set, so a position that has not been stored can be tried. Objects other
// than curves and line elements give false.
bool computeLoadArrowOnScreen(const LoadSet* set, double ratio, PixelPoint* head, PixelPoint* tail) {
    if (!set || set->objectCount < 1 || !set->objects || !set->objects[0]) return false;
    const Node* a = nullptr;
    const Node* b = nullptr;
    const Curve* holder = nullptr;
    double f = 0.0;
    if (set->objectKind == loadObjectCurves) {
        if (!chainPairAt(static_cast<Curve*>(set->objects[0]), ratio, &a, &b, &f, &holder)) return false;
    } else if (set->objectKind == loadObjectLineElements) {
        const Element* element = static_cast<const Element*>(set->objects[0]);
        if (!elementPairAt(element, ratio, &a, &b, &f)) return false;
        holder = findCurveOfLineElement(element, true);
    } else {
        return false;
    }
    double x = a->screenCoordinates[0] + f * (b->screenCoordinates[0] - a->screenCoordinates[0]);
    double y = a->screenCoordinates[1] + f * (b->screenCoordinates[1] - a->screenCoordinates[1]);
    *head = PixelPoint{(int32_t)x, (int32_t)y};
    double direction[3] = {0, 0, 0};
    // The nearer node of the pair decides the direction, as in drawPointLoadOnCurve.
    computeLineElementAxis(holder, a, b, f < 0.5 ? a : b, set->direction, direction);
    ScreenDirection s = projectDirection(direction);
    double u[2] = {s.u[0], s.u[1]};
    if (!set->arrowTowardObject) u[0] = -u[0], u[1] = -u[1];
    // Held between 6 and 1000 pixels even with limitArrowSize off, so a tiny load still has an
    // arrow that the pointer can reach.
    double length = std::fmin(std::fmax(lengthLaw(set, set->values[0], 30.0), 6.0), 1000.0);
    if (set->values[0] < 0) length = -length;
    *tail = PixelPoint{(int32_t)(head->x - length * u[0]), (int32_t)(head->y - length * u[1])};
    return true;
}

int32_t measurePointerToLoadArrow(const LoadSet* set, double ratio, PixelPoint pointer) {
    PixelPoint head, tail;
    // -1 can't be mistaken for a distance and tells the caller that there is no arrow to measure
    // to.
    if (!computeLoadArrowOnScreen(set, ratio, &head, &tail)) return -1;
    const int32_t p[2] = {pointer.x, pointer.y}, h[2] = {head.x, head.y}, t[2] = {tail.x, tail.y};
    return measurePixelDistanceToSegment(p, h, t, 1000);
}
