// The flow path tool of planar seepage results: the elements split into triangles that
// carry each element's nodal seepage velocities, a path traced from face to face across
// shared edges, the direction at each crossing the mean of the entry and exit directions.
// Elements of six and eight nodes are split as the views split them, the 8-node
// quadrilateral around its centre, whose velocity comes from the element's shape functions.
// In volume models the faces are those of the outer surfaces, traced in the x-y plane, and
// a wall standing on edge in it in its own plane; a path ends where the flow leaves the
// surface through the face it would enter.
#include "results/flow_path.h"

#include "analysis/constitutive/depth_variation.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/recovery/pore_pressures.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/element_drawing.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_shapes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/reporting.h"
#include "results/deformed_shape.h"
#include "results/flow_discharge.h"
#include "results/multi_step_view.h"
#include "results/result_menus.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/dialog_procedures.h"
#include "shell/pointer_polling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::vector<FlowPath> flowPaths;
FlowPath currentFlowPath;
WindowRef flowPathPanel = nullptr;
bool leaveTrace = false, lastOnly = false;
FlowPathToolRecord flowPathTool = {};

namespace {

constexpr uint16_t flowPathDialog = 849;
enum : int16_t { itemClear = 1, itemClearTrace = 2, itemLeaveTrace = 3, itemLastOnly = 4, itemVx = 5, itemVy = 6, itemV = 7 };

const DialogItemTemplate flowPathItems[] = {
    {20, itemGroupBox, "Velocity", 6, 4, 110, 46, 0},
    {itemVx, itemStaticText, "Vx = ?", 12, 15, 98, 10, 0},
    {itemVy, itemStaticText, "Vy = ?", 12, 26, 98, 10, 0},
    {itemV, itemStaticText, "V  = ?", 12, 37, 98, 10, 0},
    {21, itemGroupBox, "Display Mode", 6, 54, 110, 36, 0},
    {itemLeaveTrace, itemCheckBox, "Leave trace", 12, 65, 98, 10, 0},
    {itemLastOnly, itemCheckBox, "Last only", 12, 76, 98, 10, 0},
    {itemClear, itemDefaultButton, "Clear", 6, 96, 52, 14, 0},
    {itemClearTrace, itemPushButton, "Clear Trace", 64, 96, 52, 14, 0},
};
constexpr uint16_t slipPathDialog = 1848;   // 848 is the planar discharge panel's
const DialogItemTemplate slipPathItems[] = {
    {20, itemGroupBox, "Safety Factor", 6, 4, 110, 24, 0},
    {itemVx, itemStaticText, "Vx = ?", 12, 15, 98, 10, 0},
    {21, itemGroupBox, "Display Mode", 6, 32, 110, 36, 0},
    {itemLeaveTrace, itemCheckBox, "Leave trace", 12, 43, 98, 10, 0},
    {itemLastOnly, itemCheckBox, "Last only", 12, 54, 98, 10, 0},
    {itemClear, itemDefaultButton, "Clear", 6, 74, 52, 14, 0},
    {itemClearTrace, itemPushButton, "Clear Trace", 64, 74, 52, 14, 0},
};
const DialogTemplate flowPathTemplates[] = {
    {flowPathDialog, "Flow Path", 122, 116, flowPathItems, (int32_t)(sizeof flowPathItems / sizeof flowPathItems[0]), nullptr},
    {slipPathDialog, "Flow Path", 122, 94, slipPathItems, (int32_t)(sizeof slipPathItems / sizeof slipPathItems[0]), nullptr},
};
DialogTemplateTable flowPathTemplateTable(flowPathTemplates, 2);

// A vertex is a node of the element or, for an 8-node quadrilateral, its centre; key
// tells shared vertices apart (the node, or the element for its centre). A face is traced
// in the plane of its own two axes: x and y, or along a wall and up it.
struct Face {
    const Element* element;
    int8_t corner[3];   // the element's node index, 8 for the centre
    const void* key[3];
    double at[3][3];
    double velocity[3][3];
    double uv[3][2];        // the vertices on the face's axes
    double vu[3], vv[3];    // the velocities along them
    bool visited;
    bool edgeOn;   // no area in the x-y plane: a wall, traced on its own axes
};
std::vector<Face> faces;
// Surfaces of a volume: the flow may cross them, and a path ends where it does.
bool volumeSurfaces = false;
int16_t returnToolCode = 0;

void unit(double& x, double& y) {
    double l = std::sqrt(x * x + y * y);
    if (l <= 1e-29) {
        x = 1.0;
        y = 0.0;
        return;
    }
    x /= l;
    y /= l;
}

// The face's axes: x and y, or for a wall, which has no area in the x-y plane, the level
// line along it and the line up it. A path in x-y across a wall would turn round the solid.
void setFaceAxes(Face& f, const double normal[3], double area) {
    f.edgeOn = std::fabs(normal[2]) <= 1e-9 * area;
    double a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    if (f.edgeOn) {
        const double n[3] = {normal[0] / area, normal[1] / area, normal[2] / area};
        a[0] = -n[1];
        a[1] = n[0];
        a[2] = 0.0;
        normalizeVector3(a);
        computeCrossProduct(n, a, b);
    }
    for (int i = 0; i < 3; ++i) {
        f.uv[i][0] = computeDotProduct3(f.at[i], a);
        f.uv[i][1] = computeDotProduct3(f.at[i], b);
        f.vu[i] = computeDotProduct3(f.velocity[i], a);
        f.vv[i] = computeDotProduct3(f.velocity[i], b);
    }
}

// The triangles of one element's face, its n nodal velocities given (vz none in planes).
void addElementFaces(const Element* element, const double* vx, const double* vy, const double* vz) {
    const int16_t n = element->nodeCount;
    if (n != 3 && n != 4 && n != 6 && n != 8) return;
    int8_t triangles[8][3];
    const int16_t count = getElementFaceTriangles(element, triangles);
    // The 8-node centre: -1/4 of each corner and 1/2 of each side node.
    double centre[3] = {}, centreV[3] = {};
    if (n == 8) {
        interpolateCentreCoordinates(element, centre);
        for (int k = 0; k < 8; ++k) {
            double weight = k % 2 == 0 ? -0.25 : 0.5;
            centreV[0] += weight * vx[k];
            centreV[1] += weight * vy[k];
            centreV[2] += vz ? weight * vz[k] : 0.0;
        }
    }
    for (int16_t t = 0; t < count; ++t) {
        Face f{};
        f.element = element;
        for (int i = 0; i < 3; ++i) {
            int8_t k = triangles[t][i];
            f.corner[i] = k;
            bool middle = k == 8;
            f.key[i] = middle ? (const void*)element : (const void*)element->nodes[k];
            for (int c = 0; c < 3; ++c) f.at[i][c] = middle ? centre[c] : element->nodes[k]->coordinates[c];
            f.velocity[i][0] = middle ? centreV[0] : vx[k];
            f.velocity[i][1] = middle ? centreV[1] : vy[k];
            f.velocity[i][2] = middle ? centreV[2] : vz ? vz[k] : 0.0;
        }
        double u[3], w[3], normal[3];
        for (int c = 0; c < 3; ++c) {
            u[c] = f.at[1][c] - f.at[0][c];
            w[c] = f.at[2][c] - f.at[0][c];
        }
        computeCrossProduct(u, w, normal);
        const double area = std::sqrt(computeDotProduct3(normal, normal));
        if (area <= 0.0) continue;
        setFaceAxes(f, normal, area);
        faces.push_back(f);
    }
}

// Volume models: the outer faces of the shown surfaces, each vertex with the velocity of
// the soil around its node.
void loadExteriorFaceVelocities() {
    markDryNodes();
    if (!loadDischargeVelocities()) return;
    markExteriorVolumeSurfaces();
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        if (!surface || surface->renderFlag <= 0) continue;
        for (int32_t e = 0; e < surface->elementCount; ++e) {
            const Element* element = surface->elements[e];
            if (!element || !element->exteriorMark || element->nodeCount > 8) continue;
            double vx[8], vy[8], vz[8];
            for (int16_t k = 0; k < element->nodeCount; ++k) {
                const std::array<double, 3> v = soilNodeVelocity(element->nodes[k]);
                vx[k] = v[0];
                vy[k] = v[1];
                vz[k] = v[2];
            }
            addElementFaces(element, vx, vy, vz);
        }
    }
}

// Per node the stresses (sx, sy, txy) averaged over the elements that hold it.
std::vector<std::array<double, 3>> nodeStresses;

// Stress analyses: each vertex carries the unit direction of its node's displacement,
// none where the node hardly moves; the nodes keep their mean stresses for the factor.
void loadStructuralFaces() {
    nodeStresses.assign((size_t)modelTables.nodeCount, {0.0, 0.0, 0.0});
    if (!computeNodalDisplacements(6000)) return;
    std::vector<int32_t> holders((size_t)modelTables.nodeCount, 0);
    int32_t count = 0;
    const bool stresses = loadResultComponent(resultStresses, 0, 3, evaluateStoredComponent, &count);
    const int32_t perComponent = count / 3;
    int32_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        for (int16_t k = 0; k < element->nodeCount; ++k, ++at) {
            const int32_t n = element->nodes[k]->index;
            if (n < 0 || n >= modelTables.nodeCount || !stresses || at >= perComponent) continue;
            for (int c = 0; c < 3; ++c) nodeStresses[(size_t)n][(size_t)c] += getResultValue(c * perComponent + at);
            holders[(size_t)n] += 1;
        }
    }
    for (size_t n = 0; n < holders.size(); ++n)
        if (holders[n] > 0)
            for (double& v : nodeStresses[n]) v /= holders[n];
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element || element->nodeCount > 8 || isSolidShapeCode(element->shapeCode)) continue;
        double vx[8], vy[8];
        for (int16_t k = 0; k < element->nodeCount; ++k) {
            double d[3];
            getNodeDisplacement(element->nodes[k]->index, d);
            const double length = std::hypot(d[0], d[1]);
            vx[k] = length > 1e-6 ? d[0] / length : 0.0;
            vy[k] = length > 1e-6 ? d[1] / length : 0.0;
        }
        addElementFaces(element, vx, vy, nullptr);
    }
}

void loadFaceVelocities() {
    faces.clear();
    if (flowPathTool.structural) {
        loadStructuralFaces();
        return;
    }
    volumeSurfaces = isVolumeDischargeModel();
    if (volumeSurfaces) {
        loadExteriorFaceVelocities();
        return;
    }
    std::vector<double> vx, vy;
    for (int c = 0; c < 2; ++c) {
        int32_t count = 0;
        if (!loadResultComponent(resultFluxes, c, 1, evaluateStoredComponent, &count)) return;
        std::vector<double>& out = c == 0 ? vx : vy;
        for (int32_t i = 0; i < count; ++i) out.push_back(getResultValue(i));
    }
    size_t at = 0;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        const Element* element = modelTables.elementTable[e];
        if (!element) continue;
        int16_t n = element->nodeCount;
        if (at + (size_t)n > vx.size() || at + (size_t)n > vy.size()) return;
        if (!isSolidShapeCode(element->shapeCode)) addElementFaces(element, vx.data() + at, vy.data() + at, nullptr);
        at += (size_t)n;
    }
}

const double* onAxes(const Face& f, int i) { return f.uv[i % 3]; }
const double* pointOf(const Face& f, int i) { return f.at[i % 3]; }

// The vertex's window position: the centre's moves with the view, as its nodes' do.
void screenOf(const Face& f, int i, double out[3]) {
    if (f.corner[i] == 8) {
        interpolateCentreScreenPosition(f.element, out);
        return;
    }
    const double* s = f.element->nodes[f.corner[i]]->screenCoordinates;
    for (int c = 0; c < 3; ++c) out[c] = s[c];
}

// The first of edges first and first + 1 that the line through p along d crosses; t puts
// the crossing at t V_i + (1 - t) V_i+1.
int findRayExitEdge(const double p[2], const Face& f, double dx, double dy, int first, double* t) {
    unit(dx, dy);
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = -dy * (onAxes(f, i)[0] - p[0]) + dx * (onAxes(f, i)[1] - p[1]);
    for (int k = 0; k < 2; ++k) {
        int i = (first + k) % 3, j = (i + 1) % 3;
        if ((h[i] >= 0 && h[j] <= 0) || (h[i] <= 0 && h[j] >= 0)) {
            *t = h[j] - h[i] != 0.0 ? h[j] / (h[j] - h[i]) : 0.5;
            return i;
        }
    }
    return -1;
}

void directionOnEdge(const Face& f, int e, double t, double* dx, double* dy) {
    int j = (e + 1) % 3;
    *dx = t * f.vu[e] + (1 - t) * f.vu[j];
    *dy = t * f.vv[e] + (1 - t) * f.vv[j];
    unit(*dx, *dy);
}

// On a volume's surface the flow that runs across a face, not along it, leaves the solid
// there (an inflow or outflow end): no path enters it.
bool flowLeavesAcross(const Face& f, int e, double t) {
    if (!volumeSurfaces) return false;
    const int j = (e + 1) % 3;
    const double u = t * f.vu[e] + (1 - t) * f.vu[j], w = t * f.vv[e] + (1 - t) * f.vv[j];
    double v[3];
    for (int c = 0; c < 3; ++c) v[c] = t * f.velocity[e][c] + (1 - t) * f.velocity[j][c];
    return std::hypot(u, w) <= 1e-9 * std::sqrt(computeDotProduct3(v, v));
}

void appendPoint(const Face& f, int e, double t) {
    std::array<double, 3> q{};
    for (int c = 0; c < 3; ++c) q[c] = t * pointOf(f, e)[c] + (1 - t) * pointOf(f, e + 1)[c];
    currentFlowPath.push_back(q);
}

// Leaves the face through the direction d from p; -1 when no edge is crossed.
int leaveFace(const double p[2], const Face& f, double* dx, double* dy, int first, double* t) {
    int e = findRayExitEdge(p, f, *dx, *dy, first, t);
    if (e < 0) return -1;
    double ex, ey;
    directionOnEdge(f, e, *t, &ex, &ey);
    *dx = (*dx + ex) * 0.5;
    *dy = (*dy + ey) * 0.5;
    int again = findRayExitEdge(p, f, *dx, *dy, first, t);
    if (again >= 0) e = again;
    appendPoint(f, e, *t);
    return e;
}

void continueFlowPath(size_t face, int e, double t, double dx, double dy) {
    for (int guard = 0; guard < (int)faces.size() + 1; ++guard) {
        const void* a = faces[face].key[e];
        const void* b = faces[face].key[(e + 1) % 3];
        size_t next = faces.size();
        int k = -1;
        for (size_t g = 0; g < faces.size() && next == faces.size(); ++g) {
            if (g == face) continue;
            for (int i = 0; i < 3; ++i) {
                const void* p = faces[g].key[i];
                const void* q = faces[g].key[(i + 1) % 3];
                if (p == a && q == b) {
                    next = g;
                    k = i;
                } else if (p == b && q == a) {
                    next = g;
                    k = i;
                    t = 1 - t;
                }
                if (next != faces.size()) break;
            }
        }
        if (next == faces.size() || faces[next].visited || flowLeavesAcross(faces[next], k, t)) return;
        const Face& f = faces[next];
        double entry[2];
        for (int c = 0; c < 2; ++c) entry[c] = t * onAxes(f, k)[c] + (1 - t) * onAxes(f, k + 1)[c];
        double ex, ey;
        directionOnEdge(f, k, t, &ex, &ey);
        dx = ex;
        dy = ey;
        faces[next].visited = true;
        int out = leaveFace(entry, f, &dx, &dy, (k + 1) % 3, &t);
        if (out < 0) return;
        face = next;
        e = out;
    }
}

void showFlowPathVelocity() {
    if (!flowPathPanel) return;
    char text[64];
    bool any = !currentFlowPath.empty();
    if (flowPathTool.structural) {
        any ? std::snprintf(text, sizeof text, "Vx = %g", flowPathTool.pathSafetyFactor)
            : std::snprintf(text, sizeof text, "Vx = ?");
        setDialogItemText(flowPathPanel, itemVx, text);
        return;
    }
    any ? std::snprintf(text, sizeof text, "Vx = %g", flowPathTool.velocity[0]) : std::snprintf(text, sizeof text, "Vx = ?");
    setDialogItemText(flowPathPanel, itemVx, text);
    any ? std::snprintf(text, sizeof text, "Vy = %g", flowPathTool.velocity[1]) : std::snprintf(text, sizeof text, "Vy = ?");
    setDialogItemText(flowPathPanel, itemVy, text);
    any ? std::snprintf(text, sizeof text, "V  = %g", flowPathTool.velocity[2]) : std::snprintf(text, sizeof text, "V  = ?");
    setDialogItemText(flowPathPanel, itemV, text);
}

void drawPath(const FlowPath& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        double s[3];
        projectPointToScreen(path[i].data(), s, 3);
        i == 0 ? moveToPoint((int32_t)s[0], (int32_t)s[1]) : lineToPoint((int32_t)s[0], (int32_t)s[1]);
    }
}

void drawFlowPaths() {
    flowPathTool.structural ? selectRedPen() : selectBluePen();
    if (!lastOnly) {
        for (const FlowPath& path : flowPaths) drawPath(path);
    } else if (currentFlowPath.empty() && !flowPaths.empty()) {
        drawPath(flowPaths.back());
    }
    if (!currentFlowPath.empty()) drawPath(currentFlowPath);
    selectForegroundPen();
}

void redrawFlowPaths() {
    if (!currentViewWindow) return;
    drawMainViewFromSnapshot();
    beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
    drawFlowPaths();
    copyDcToMainViewWindow(ViewCanvas.dc);
}

void initFlowPathPanel() {
    setCheckBox(flowPathPanel, itemLeaveTrace, leaveTrace);
    setCheckBox(flowPathPanel, itemLastOnly, lastOnly);
    leaveTrace ? enableDialogItem(flowPathPanel, itemClearTrace) : disableDialogItem(flowPathPanel, itemClearTrace);
    lastOnly ? disableDialogItem(flowPathPanel, itemClear) : enableDialogItem(flowPathPanel, itemClear);
    showFlowPathVelocity();
}

// The face under the window point with its three weights, by the nodes' window positions.
bool faceAtPixel(PixelPoint p, size_t* face, double w[3]) {
    bool found = false;
    double nearest = 0.0;
    for (size_t f = 0; f < faces.size(); ++f) {
        double a[3], b[3], c[3];
        screenOf(faces[f], 0, a);
        screenOf(faces[f], 1, b);
        screenOf(faces[f], 2, c);
        double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        if (det == 0.0) continue;
        double w1 = ((p.x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (p.y - a[1])) / det;
        double w2 = ((b[0] - a[0]) * (p.y - a[1]) - (p.x - a[0]) * (b[1] - a[1])) / det;
        if (w1 < 0 || w2 < 0 || w1 + w2 > 1) continue;
        // The face nearest the viewer: in a volume model the far side lies under it too.
        const double depth = (1 - w1 - w2) * a[2] + w1 * b[2] + w2 * c[2];
        if (found && depth <= nearest) continue;
        found = true;
        nearest = depth;
        *face = f;
        w[0] = 1 - w1 - w2;
        w[1] = w1;
        w[2] = w2;
    }
    return found;
}

void traceFromFace(size_t face, const double w[3]) {
    currentFlowPath.clear();
    for (Face& f : faces) f.visited = false;
    Face& start = faces[face];
    start.visited = true;
    std::array<double, 3> p{};
    double q[2] = {}, dx = 0, dy = 0;
    flowPathTool.velocity[0] = flowPathTool.velocity[1] = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) p[c] += w[i] * start.at[i][c];
        for (int c = 0; c < 2; ++c) q[c] += w[i] * start.uv[i][c];
        dx += w[i] * start.vu[i];
        dy += w[i] * start.vv[i];
        flowPathTool.velocity[0] += w[i] * start.velocity[i][0];
        flowPathTool.velocity[1] += w[i] * start.velocity[i][1];
    }
    // The speed along the path: on a wall the flow up it counts too.
    flowPathTool.velocity[2] = std::sqrt(dx * dx + dy * dy);
    unit(dx, dy);
    currentFlowPath.push_back(p);
    double t = 0;
    int e = leaveFace(q, start, &dx, &dy, 0, &t);
    if (e >= 0) {
        continueFlowPath(face, e, t, dx, dy);
        std::reverse(currentFlowPath.begin(), currentFlowPath.end());
    }
    int first = e < 0 ? 2 : (e + 1) % 3;
    int e2 = leaveFace(q, start, &dx, &dy, first, &t);
    if (e2 >= 0) continueFlowPath(face, e2, t, dx, dy);
}

}  // namespace

void loadFlowPathVelocities() {
    if (flowPathPanel) loadFaceVelocities();
}

bool isFlowPathCommand() { return flowPathPanel && toolState[wordCurrentCommand] == flowPathCommand; }

namespace {

void openFlowPathPanel(bool structural) {
    if (isFlowPathCommand()) {
        if ((flowPathTool.structural != 0) == structural) {
            raiseWindow(flowPathPanel);
            return;
        }
        // The other twin gives way.
        exitFlowPathTool(commandNone);
    }
    flowPathTool.structural = structural ? 1 : 0;
    returnToolCode = (int16_t)toolState[wordCurrentTool];
    leaveCurrentCommand(flowPathCommand);
    setRunningCommand(flowPathCommand);
    flowPathPanel = createPlacedModelessDialog(structural ? slipPathDialog : flowPathDialog, "Flow Path", &anchorToolPanel);
    if (!flowPathPanel) {
        setRunningCommand(commandNone);
        return;
    }
    currentFlowPath.clear();
    initFlowPathPanel();
    loadFaceVelocities();
    projectVisibleNodesToScreen();
    snapshotMainViewImage(false);
    if (isTransientFieldAnalysis()) {
        openStepBrowserForAnalysis();
        setRunningCommand(flowPathCommand);
        placeUnderStepBrowser(flowPathPanel);
    }
    DisplayMode = displayFlowPath;
    selectTool(toolMarkContour);
}

}  // namespace

void startFlowPathTool() { openFlowPathPanel(false); }

void openFlowPathWindow() {
    if (!isSolutionAvailable()) {
        reportNotice("FEM analysis data are not available.  Solve before processing stability analysis.");
        return;
    }
    openFlowPathPanel(true);
}

void computePathPlaneStress(const double s[3], double dx, double dy, double u, double* normal, double* shear) {
    const double L = std::hypot(dx, dy);
    const double a = -dy / L, b = dx / L;
    // Mohr: the traction on the plane of normal (a, b), along the path (b, -a).
    *normal = -(s[0] * a * a + s[1] * b * b + 2 * s[2] * a * b) - u;
    *shear = (s[0] - s[1]) * a * b - (a * a - b * b) * s[2];
}

double combinePathSafetyFactor(const std::vector<PathSegmentState>& segments) {
    double R = 0.0, T = 0.0;
    for (const PathSegmentState& g : segments) {
        const double L = std::hypot(g.dx, g.dy);
        if (L < 1e-6) continue;
        double normal, shear;
        computePathPlaneStress(g.stress, g.dx, g.dy, g.porePressure, &normal, &shear);
        R += (normal * std::tan(g.frictionDegrees * 3.14159265358979323846 / 180.0) + g.cohesion) * L;
        T += shear * L;
    }
    const double F = std::fabs(R / T);
    return F >= 1e-5 && F <= 1e10 ? F : -1.0;
}

double computePathSafetyFactor(const FlowPath& path) {
    std::vector<PathSegmentState> segments;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const double dx = path[i + 1][0] - path[i][0], dy = path[i + 1][1] - path[i][1];
        if (std::hypot(dx, dy) < 1e-6) continue;
        const double mid[2] = {(path[i][0] + path[i + 1][0]) / 2, (path[i][1] + path[i + 1][1]) / 2};
        for (const Face& f : faces) {
            if (f.edgeOn) continue;
            const double* a = f.at[0];
            const double* b = f.at[1];
            const double* c = f.at[2];
            const double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
            if (det == 0.0) continue;
            const double w1 = ((mid[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (mid[1] - a[1])) / det;
            const double w2 = ((b[0] - a[0]) * (mid[1] - a[1]) - (mid[0] - a[0]) * (b[1] - a[1])) / det;
            if (w1 < -1e-12 || w2 < -1e-12 || w1 + w2 > 1 + 1e-12) continue;
            const PropertySet* set = getPropertySetInCurrentStage(f.element);
            if (!set) break;
            const double w[3] = {1 - w1 - w2, w1, w2};
            // The pore pressure at the middle picks the strengths' value set; each strength
            // varies with depth as its set says.
            double at[3] = {mid[0], mid[1], 0.0}, u = 0.0;
            for (int k = 0; k < 3; ++k) at[2] += w[k] * f.at[k][2];
            const int16_t slot = getPorePressureAtPoint(f.element, at, &u) == 1 ? 1 : 0;
            const double cohesion = applyDepthVariation(f.element, set, set->itemFunctionLinks[strengthVariationLink],
                                                        set->parameters.yieldStress[slot]);
            const double friction = applyDepthVariation(f.element, set, set->itemFunctionLinks[frictionVariationLink],
                                                        set->parameters.frictionAngle[slot]);
            PathSegmentState g{dx, dy, {0, 0, 0}, u, cohesion, friction};
            for (int k = 0; k < 3; ++k) {
                std::array<double, 3> corner{0.0, 0.0, 0.0};
                if (f.corner[k] == 8) {
                    for (int n = 0; n < 8; ++n)
                        for (int j = 0; j < 3; ++j)
                            corner[(size_t)j] += (n % 2 == 0 ? -0.25 : 0.5) * nodeStresses[(size_t)f.element->nodes[n]->index][(size_t)j];
                } else {
                    corner = nodeStresses[(size_t)f.element->nodes[f.corner[k]]->index];
                }
                for (int j = 0; j < 3; ++j) g.stress[j] += w[k] * corner[(size_t)j];
            }
            segments.push_back(g);
            break;
        }
    }
    return combinePathSafetyFactor(segments);
}

bool traceFlowPathAt(double x, double y) {
    for (size_t f = 0; f < faces.size(); ++f) {
        if (faces[f].edgeOn) continue;
        const double* a = faces[f].at[0];
        const double* b = faces[f].at[1];
        const double* c = faces[f].at[2];
        double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        if (det == 0.0) continue;
        double w1 = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / det;
        double w2 = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / det;
        if (w1 < 0 || w2 < 0 || w1 + w2 > 1) continue;
        const double w[3] = {1 - w1 - w2, w1, w2};
        traceFromFace(f, w);
        return true;
    }
    return false;
}

void trackFlowPathMouse() {
    if (!flowPathPanel || !currentViewWindow) return;
    projectVisibleNodesToScreen();
    bool traced = false;
    auto traceAt = [&traced](PixelPoint p) {
        size_t face = 0;
        double w[3];
        if (!faceAtPixel(p, &face, w)) return;
        traceFromFace(face, w);
        if (flowPathTool.structural) flowPathTool.pathSafetyFactor = computePathSafetyFactor(currentFlowPath);
        if (leaveTrace) {
            beginOffscreenDrawing(&ViewCanvas, nullptr, nullptr, false);
            drawFlowPaths();
            copyDcToMainViewWindow(ViewCanvas.dc);
        } else {
            redrawFlowPaths();
        }
        showFlowPathVelocity();
        traced = true;
    };
    PixelPoint last = getPointerInViewWindow();
    traceAt(last);
    while (isPointerButtonDown()) {
        PixelPoint p = pollPointerInView();
        if (p.x == last.x && p.y == last.y) continue;
        traceAt(p);
        last = p;
    }
    if (traced && !currentFlowPath.empty()) {
        if ((int32_t)flowPaths.size() < flowPathCapacity) {
            flowPaths.push_back(currentFlowPath);
            currentFlowPath.clear();
            return;
        }
        if (flowPathTool.structural) reportNoticeFormat("No more than %d slip path can be set.", flowPathCapacity);
        else reportNoticeFormat("No more than %d flow paths can be set.", flowPathCapacity);
    }
    currentFlowPath.clear();
}

void handleFlowPathPanelCommand(int16_t item) {
    switch (item) {
    case itemClear: clearFlowPaths(); [[fallthrough]];
    case itemClearTrace:
        redrawFlowPaths();
        showFlowPathVelocity();
        break;
    case itemLeaveTrace: case itemLastOnly:
        (item == itemLeaveTrace ? leaveTrace : lastOnly) = !(item == itemLeaveTrace ? leaveTrace : lastOnly);
        initFlowPathPanel();
        redrawFlowPaths();
        break;
    default: break;
    }
}

void drawFlowPathOverlay() {
    if (!flowPathPanel || !currentViewWindow) return;
    snapshotMainViewImage(false);
    redrawFlowPaths();
}

void clearFlowPaths() {
    flowPaths.clear();
    currentFlowPath.clear();
}

void resetFlowPathModule() {
    // A panel left open would trace over the next model's faces.
    if (flowPathPanel) destroyWindow(flowPathPanel);
    flowPathPanel = nullptr;
    clearFlowPaths();
    faces.clear();
    nodeStresses.clear();
    leaveTrace = lastOnly = false;
    flowPathTool = FlowPathToolRecord{};
}

void exitFlowPathTool(int16_t code) {
    // Its own probe tool starting is no leave.
    if (code == dynamicStepViewCommand || code == multiStepViewCommand || code == flowPathCommand || code == toolMarkContour) return;
    if (flowPathPanel) destroyWindow(flowPathPanel);
    flowPathPanel = nullptr;
    closeStepBrowser(code);
    clearFlowPaths();
    faces.clear();
    if (currentViewWindow) redrawModelView();
    finishCommandExit();
    // A result tool gives way without asking to drop the results it showed.
    selectTool(isGeometryTool(returnToolCode) ? toolSelectCurve : returnToolCode);
}
