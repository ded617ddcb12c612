// The shape function view: start and close, the "Shape Function" panel and its
// controls, the nodal data kinds (with the solved displacements), the surface heights
// and their drawing over the model view, and the logarithmic trackbar scale.
// LEAST: the value tip and the probe's marks over the surfaces are
// not built; grids come with the picked elements, the nodes taken by hand and the solved
// displacements. The panel's foot reads out the probe's point and Jacobian, or off the
// elements their definitions (for plates the Hermite polynomials); a plate's [H] and inverse at the probe.
// The panel's picture draws the element and its parent with node numbers and a plot of each
// function (a plate's 16 Hermite ones), wireframe or painted (shading, contour), and the
// definition of area coordinates on the parent triangle.
#include "teaching/shape_function_view.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/analysis_element_list.h"
#include "analysis/elements/integration_points.h"
#include "analysis/elements/plate_hermite_functions.h"
#include "attributes/records/integration_scheme.h"
#include "graphics/rendering/marker_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/orientation_cube.h"
#include "graphics/views/selection_tools.h"
#include "graphics/rendering/stock_pens.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/hidden_lines.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/views/view_aids.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/result_area_reader.h"
#include "model/result_groups.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_wrappers.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "results/contours_animation.h"
#include "session/running_command.h"
#include "session/tool_state.h"
#include "teaching/teaching_drawing.h"
#include "teaching/teaching_menus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <map>

ShapeFunctionViewState shapeFunctions = {};

namespace {

ShapeFunctionViewState& F = shapeFunctions;
// The readout strip at the panel's foot, drawn off screen and copied below the controls.
OffscreenImage readoutImage = {nullptr, nullptr, nullptr};
constexpr int32_t readoutStripHeight = 70, plateReadoutStripHeight = 14 + 13 * 10 + 8;
constexpr double firstPlotSizeFactor = 0.5;
constexpr uint16_t shapeFunctionTemplate = 687;
enum : int16_t {
    itemDrawingScale = 1, itemDeformationScale = 3, itemNodalData = 5, itemLines = 6, itemFirstFunction = 7,
    itemFirstStyle = 13, itemBasePlane = 17, itemElementEdges = 18, itemNodeLegs = 19, itemPoints = 20,
    itemRotate = 21, itemMove = 22, itemClear = 23, itemDragText = 25, itemFunctionScale = 32, itemModelScale = 33,
    itemFromMinusOne = 34, itemFromZero = 35
};
// The formulas of the radios are written in Greek and mathematical characters of the
// interface font. Radio 7 to 12 in order give these codes: value, d/dx, d/dy, d2/dx2, d2/dy2, d2/dxdy.
constexpr int16_t functionOfRadio[6] = {functionValue, functionDx, functionDy, functionDx2, functionDy2, functionDxDy};

intptr_t shapePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
void pressFunctionPlots(int32_t x, int32_t y, uint8_t button);
void moveFunctionPlots(int32_t x, int32_t y);
void releaseFunctionPlots(int32_t x, int32_t y);
const DialogItemTemplate shapeItems[] = {
    {0, itemStaticText, "Displayed function", 4, 2, 112, 9, 0},
    {itemFirstFunction, itemRadioButton, "\u03c6  (Value of the function)", 10, 12, 104, 10, itemStyleGroup},
    {itemFirstFunction + 1, itemRadioButton, "\u2202\u03c6/\u2202x", 10, 25, 100, 10, 0},
    {itemFirstFunction + 2, itemRadioButton, "\u2202\u03c6/\u2202y", 10, 38, 100, 10, 0},
    {itemFirstFunction + 3, itemRadioButton, "\u2202\u00b2\u03c6/\u2202x\u00b2", 10, 51, 100, 10, 0},
    {itemFirstFunction + 4, itemRadioButton, "\u2202\u00b2\u03c6/\u2202y\u00b2", 10, 64, 100, 10, 0},
    {itemFirstFunction + 5, itemRadioButton, "\u2202\u00b2\u03c6/\u2202x\u2202y", 10, 77, 100, 10, 0},
    {0, itemStaticText, "Display", 122, 2, 96, 9, 0},
    {itemFirstStyle, itemRadioButton, "Wireframe", 128, 12, 80, 10, itemStyleGroup},
    {itemFirstStyle + 1, itemRadioButton, "Outline", 128, 25, 80, 10, 0},
    {itemFirstStyle + 2, itemRadioButton, "Shading", 128, 38, 80, 10, 0},
    {itemFirstStyle + 3, itemRadioButton, "Contour", 128, 51, 80, 10, 0},
    {itemBasePlane, itemCheckBox, "Base plane edges", 4, 98, 80, 10, 0},
    {itemElementEdges, itemCheckBox, "Element edges", 88, 98, 70, 10, 0},
    {itemNodeLegs, itemCheckBox, "Node leg", 160, 98, 60, 10, 0},
    {itemPoints, itemCheckBox, "Integration point", 4, 111, 80, 10, 0},
    {0, itemStaticText, "Data assigned to nodes", 4, 126, 90, 10, 0},
    {itemNodalData, itemComboBox, "", 96, 124, 120, 60, 0},
    {0, itemStaticText, "No. of wireframe lines", 4, 142, 90, 10, 0},
    {itemLines, itemComboBox, "", 96, 140, 50, 60, 0},
    {0, itemStaticText, "Deformation Scale", 4, 156, 214, 9, 0},
    {itemFunctionScale, itemRadioButton, "Function value", 10, 166, 70, 10, itemStyleGroup},
    {itemModelScale, itemRadioButton, "Model image", 90, 166, 70, 10, 0},
    {itemDeformationScale, itemTrackbar, "", 10, 178, 200, 14, 0},
    {0, itemStaticText, "Shape function drawing scale", 4, 198, 214, 9, 0},
    {itemDrawingScale, itemTrackbar, "", 10, 208, 200, 14, 0},
    {itemFromMinusOne, itemRadioButton, "-1 to 1", 4, 228, 50, 10, itemStyleGroup},
    {itemFromZero, itemRadioButton, "0 to 1", 60, 228, 50, 10, 0},
    // The drag buttons keep the mode they set checked; "Clear" is a push button.
    {itemDragText, itemStaticText, "Drag the mouse to rotate the image.", 4, 242, 214, 10, 0},
};
// The popups of a nodal value: one field, or a plate node's deflection and two slopes.
// O.K. lies outside the popup, so that Enter closes it.
constexpr uint16_t nodalValueTemplate = 991, plateNodalValueTemplate = 992;
constexpr int16_t itemValueField = 3, itemCloseBox = 19;
intptr_t nodalValueDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
const DialogItemTemplate nodalValueItems[] = {
    {11, itemStaticText, "\u03c6", 2, 3, 8, 10, 0},
    {itemValueField, itemEdit, "", 11, 2, 25, 12, 0},
    {itemCloseBox, itemPushButton, "\u00d7", 38, 3, 9, 9, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 2, 30, 12, 0},
};
// Each caption before its field: a refused entry's notice is named by the caption before it.
const DialogItemTemplate plateNodalValueItems[] = {
    {11, itemStaticText, "w", 2, 3, 8, 10, 0},
    {itemValueField, itemEdit, "", 11, 2, 25, 12, 0},
    {12, itemStaticText, "\u03b8x", 2, 16, 8, 10, 0},
    {itemValueField + 1, itemEdit, "", 11, 15, 25, 12, 0},
    {13, itemStaticText, "\u03b8y", 2, 29, 8, 10, 0},
    {itemValueField + 2, itemEdit, "", 11, 28, 25, 12, 0},
    {itemCloseBox, itemPushButton, "\u00d7", 38, 3, 9, 9, 0},
    {itemOk, itemDefaultButton, "O.K.", 60, 2, 30, 12, 0},
};
const DialogTemplate shapeTemplates[] = {
    {shapeFunctionTemplate, "Shape Function", 222, 540, shapeItems, (int32_t)(sizeof shapeItems / sizeof *shapeItems),
     shapePanelProc},
    {nodalValueTemplate, "Nodal Value", 47, 16, nodalValueItems, (int32_t)(sizeof nodalValueItems / sizeof *nodalValueItems),
     nodalValueDialogProc},
    {plateNodalValueTemplate, "Nodal Value", 47, 40, plateNodalValueItems,
     (int32_t)(sizeof plateNodalValueItems / sizeof *plateNodalValueItems), nodalValueDialogProc},
};
DialogTemplateTable shapeTemplateTable(shapeTemplates, 3);

WindowRef item(int16_t number) { return shapeFunctionView ? getDialogItem(shapeFunctionView, number) : nullptr; }

void setCheck(int16_t number, bool on) {
    if (WindowRef control = item(number)) {
        messageSuppressionFlag = 1;
        setButtonCheckState(control, on ? 1 : 0);
        messageSuppressionFlag = 0;
    }
}

// The buttons' pictures (19 x 14): a turning arrow, a cross of arrows, a blank page.
void sketchTurnButton(int32_t, int32_t) {
    frameEllipse(3, 1, 16, 13);
    moveToPoint(13, 1);
    lineToPoint(16, 1);
    lineToPoint(16, 4);
}
void sketchMoveButton(int32_t, int32_t) {
    const int32_t lines[][4] = {{9, 1, 9, 13}, {3, 7, 15, 7}, {7, 3, 9, 1}, {11, 3, 9, 1}, {7, 11, 9, 13}, {11, 11, 9, 13},
                                {5, 5, 3, 7}, {5, 9, 3, 7}, {13, 5, 15, 7}, {13, 9, 15, 7}};
    for (const auto& l : lines) {
        moveToPoint(l[0], l[1]);
        lineToPoint(l[2], l[3]);
    }
}
void sketchClearButton(int32_t, int32_t) {
    const int32_t page[][2] = {{5, 1}, {11, 1}, {14, 4}, {14, 13}, {5, 13}, {5, 1}};
    moveToPoint(page[0][0], page[0][1]);
    for (const auto& p : page) lineToPoint(p[0], p[1]);
    moveToPoint(11, 1);
    lineToPoint(11, 4);
    lineToPoint(14, 4);
}

const char* panelButtonTip(int16_t command) {
    switch (command) {
    case itemRotate: return "Rotate the function plots";
    case itemMove: return "Move the function plots";
    case itemClear: return "Clear the nodal values";
    default: return nullptr;
    }
}

void showState() {
    for (int16_t r = 0; r < 6; ++r) setCheck(itemFirstFunction + r, functionOfRadio[r] == F.displayedFunction);
    for (int16_t r = 0; r < 4; ++r) setCheck(itemFirstStyle + r, r == F.renderStyle);
    setCheck(itemBasePlane, F.showBasePlaneEdges);
    setCheck(itemElementEdges, F.showElementEdges);
    setCheck(itemNodeLegs, F.showNodeLegs);
    setCheck(itemPoints, F.showIntegrationPoints);
    setCheck(itemFromMinusOne, F.quadCoordinatesFromMinusOne);
    setCheck(itemFromZero, !F.quadCoordinatesFromMinusOne);
    if (F.toolBar) {
        setToolBarButtonState(F.toolBar, itemRotate, true, F.plotDragMode != 0, false);
        setToolBarButtonState(F.toolBar, itemMove, true, F.plotDragMode == 0, false);
        setToolBarButtonState(F.toolBar, itemClear, true, false, false);
    }
    setCheck(itemFunctionScale, F.scaleKind == scaleOfFunctionValues);
    setCheck(itemModelScale, F.scaleKind == scaleOfModelImage);
    bool derivatives = F.nodalDataKind == nodalVertical;
    for (int16_t r = 1; r < 6; ++r)
        if (WindowRef control = item(itemFirstFunction + r)) enableWindow(control, derivatives);
    // The deformation trackbar shows the scale kept for the function and scale kind in use,
    // so that moving it starts from that scale.
    if (WindowRef bar = item(itemDeformationScale))
        setTrackbarPosition(
            bar, scaleToTrackbarPosition(
                     (F.scaleKind == scaleOfModelImage ? F.modelImageScale : F.functionValueScale)[F.displayedFunction]));
}

void fillCombos() {
    WindowRef data = item(itemNodalData), lines = item(itemLines);
    messageSuppressionFlag = 1;
    if (data) {
        clearControlStrings(data);
        for (const char* text : {"Vertical assignment", "Planar assignment", "Displacements from analysis"})
            addControlString(data, text);
        setControlSelection(data, F.nodalDataKind - 1);
    }
    if (lines) {
        clearControlStrings(lines);
        for (const char* text : {"5", "10", "16", "20"}) addControlString(lines, text);
        const int16_t counts[4] = {5, 10, 16, 20};
        for (int i = 0; i < 4; ++i)
            if (counts[i] == F.wireframeLineCount) setControlSelection(lines, i);
    }
    // The plots start at half size, so that four of them fit side by side.
    for (int16_t number : {itemDrawingScale, itemDeformationScale})
        if (WindowRef bar = item(number)) {
            setTrackbarRange(bar, 0, 12000);
            setTrackbarPosition(bar, scaleToTrackbarPosition(number == itemDrawingScale ? 0.5 : 1.0));
        }
    F.lastPlotSizePosition = scaleToTrackbarPosition(0.5);
    F.lastDeformationPosition[0] = F.lastDeformationPosition[1] = -1;
    messageSuppressionFlag = 0;
}

void freeGrids() {
    for (ElementSurfaceGrid* grid : F.grids) freeElementGrid(grid);
    F.grids.clear();
}

bool hasGridFor(const Element* element) {
    for (ElementSurfaceGrid* grid : F.grids)
        if (grid->element == element) return true;
    return false;
}

// Surface elements without a set take this one while the view is open: the analysis
// element list, through which picks reach the view, keeps only elements with a set.
PropertySet temporaryPropertySet = {};

void setTemporaryPropertySets(bool on) {
    temporaryPropertySet.elementType = elementPlaneStress;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            Element* element = mesh->elements[e];
            if (on && !element->propertySet) element->propertySet = &temporaryPropertySet;
            else if (!on && element->propertySet == &temporaryPropertySet) element->propertySet = nullptr;
        }
    }
}

bool isPlaneElement(const Element* element) {
    int32_t n = element->nodeCount;
    return n == 3 || n == 4 || n == 6 || n == 8;
}

void addGridsOfAllSurfaceElements() {
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (isPlaneElement(mesh->elements[e]) && !hasGridFor(mesh->elements[e]))
                F.grids.push_back(createElementGrid(mesh->elements[e], F.wireframeLineCount));
    }
}

}  // namespace

void refreshShapeFunctionSelection() {
    if (!shapeFunctionView) return;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        Element* element = modelTables.elementTable[e];
        if (element->selected == 1 && isPlaneElement(element) && !hasGridFor(element))
            F.grids.push_back(createElementGrid(element, F.wireframeLineCount));
    }
    redrawShapeFunctionView();
}

namespace {

bool isPlateAnalysis() { return analysisSettings.activeAnalysisKind == elementPlate; }

// Solved plates show their deflection as the height of the surface, as a vertical value does.
bool isVerticalData() {
    return F.nodalDataKind == nodalVertical || (F.nodalDataKind == nodalSolved && isPlateAnalysis());
}

void assignSolvedDisplacements() {
    int32_t count = 0;
    if (!loadResultComponent(resultNodalValues, 0, 1, evaluateStoredComponent, &count)) return;
    double largest = 0.0, low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        for (int d = 0; d < 3; ++d) {
            low[d] = std::min(low[d], node->coordinates[d]);
            high[d] = std::max(high[d], node->coordinates[d]);
        }
        if (node->dofCount <= 0 || node->firstDof < 0 || node->firstDof + 1 >= count) continue;
        F.nodalData[0][i] = getResultValue(node->firstDof);
        F.nodalData[1][i] = getResultValue(node->firstDof + 1);
        // A plate node turns by thetaX = w,y and thetaY = -w,x; its data are the slopes.
        if (isPlateAnalysis() && node->dofCount >= 3 && node->firstDof + 2 < count) {
            F.nodalData[1][i] = -getResultValue(node->firstDof + 2);
            F.nodalData[2][i] = getResultValue(node->firstDof + 1);
        }
        // A plate's first value is its deflection; the second is a slope, no length.
        double size = isPlateAnalysis() ? std::fabs(F.nodalData[0][i]) : std::hypot(F.nodalData[0][i], F.nodalData[1][i]);
        largest = std::max(largest, size);
    }
    double extent = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    // A model that does not move gets flat surfaces, not a division by zero.
    F.solvedDataScale = largest < 1e-15 ? 0.0 : 0.05 * extent / largest;
}

void clearNodalData() {
    for (auto& data : F.nodalData) data.assign(modelTables.nodeCount, 0.0);
}

// The grid triangles as faces of their own for the hidden-line test and the fill order:
// every grid point stands as a node carrying its projected surface position (depth
// grows toward the viewer), every leg's foot as one more node. Points of several grids at
// one place (along a common element side) stand as one node, so that the line of one
// grid there counts as an edge of the other's faces and is not hidden by them.
struct GridFaces {
    std::vector<std::vector<Node>> surface, base;   // per grid, per point
    std::vector<std::vector<Node*>> at;             // per grid, per point: the node of its place
    std::map<std::array<long long, 3>, Node*> byPlace;
    double quantum = 1.0;                           // places nearer than this are one
    std::vector<RenderFace> records;
    std::vector<RenderFace*> faces;                 // far to near
};

Node* nodeOfPlace(GridFaces& g, const double point[3], Node* candidate) {
    std::array<long long, 3> key;
    for (int d = 0; d < 3; ++d) key[d] = std::llround(point[d] / g.quantum);
    return g.byPlace.emplace(key, candidate).first->second;
}

Node* findNodeOfPlace(const GridFaces& g, const double point[3]) {
    std::array<long long, 3> key;
    for (int d = 0; d < 3; ++d) key[d] = std::llround(point[d] / g.quantum);
    auto found = g.byPlace.find(key);
    return found == g.byPlace.end() ? nullptr : found->second;
}

void buildGridFaces(GridFaces& g) {
    size_t total = 0;
    for (ElementSurfaceGrid* grid : F.grids) total += grid->triangles.size();
    g.surface.assign(F.grids.size(), {});
    g.base.assign(F.grids.size(), {});
    g.at.assign(F.grids.size(), {});
    double extent = 0.0;
    for (ElementSurfaceGrid* grid : F.grids)
        for (const GridPoint& p : grid->points)
            for (int d = 0; d < 3; ++d) extent = std::max(extent, std::fabs(p.base[d]));
    g.quantum = extent > 0.0 ? extent * 1e-9 : 1e-9;
    g.records.assign(total, RenderFace{});
    g.faces.clear();
    size_t next = 0;
    for (size_t i = 0; i < F.grids.size(); ++i) {
        const ElementSurfaceGrid* grid = F.grids[i];
        g.surface[i].assign(grid->points.size(), Node{});
        g.base[i].assign(grid->points.size(), Node{});
        g.at[i].assign(grid->points.size(), nullptr);
        for (size_t k = 0; k < grid->points.size(); ++k) {
            projectPointToScreen(grid->points[k].surface, g.surface[i][k].screenCoordinates, 3);
            projectPointToScreen(grid->points[k].base, g.base[i][k].screenCoordinates, 3);
            g.at[i][k] = nodeOfPlace(g, grid->points[k].surface, &g.surface[i][k]);
        }
        for (const GridTriangle& t : grid->triangles) {
            RenderFace& face = g.records[next++];
            face.pixelDepth = 0.0;
            for (int c = 0; c < 3; ++c) {
                face.vertices[c] = g.at[i][t.v[c]];
                face.vertexValues[c] = grid->points[t.v[c]].values[0];
                face.screenMin[c] = 1e300, face.screenMax[c] = -1e300;
            }
            for (const Node* v : face.vertices) {
                for (int c = 0; c < 3; ++c) {
                    face.screenMin[c] = std::min(face.screenMin[c], v->screenCoordinates[c]);
                    face.screenMax[c] = std::max(face.screenMax[c], v->screenCoordinates[c]);
                }
                face.pixelDepth += v->screenCoordinates[2] / 3;
            }
            g.faces.push_back(&face);
        }
    }
    std::stable_sort(g.faces.begin(), g.faces.end(),
                     [](const RenderFace* a, const RenderFace* b) { return a->pixelDepth < b->pixelDepth; });
}

// The edges of the displayed surface meshes in two groups: those with both end nodes on
// elements without a grid are the rest of the model's mesh; the others lie under the
// surfaces, on the base plane.
struct MeshEdges {
    std::vector<const SurfaceEdge*> base, rest;
};

MeshEdges splitMeshEdges() {
    MeshEdges split;
    std::vector<const Node*> plainNodes;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(mesh)) continue;
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (!hasGridFor(mesh->elements[e]))
                for (int32_t i = 0; i < mesh->elements[e]->nodeCount; ++i) plainNodes.push_back(mesh->elements[e]->nodes[i]);
    }
    std::sort(plainNodes.begin(), plainNodes.end());
    auto plain = [&](const Node* node) { return std::binary_search(plainNodes.begin(), plainNodes.end(), node); };
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        if (!isSurfaceMeshDisplayed(mesh) || !mesh->edges) continue;
        for (int32_t k = 0; k < mesh->edgeCount; ++k) {
            const SurfaceEdge* edge = mesh->edges[k];
            if (!edge) continue;
            (plain(edge->nodes[0]) && plain(edge->nodes[1]) ? split.rest : split.base).push_back(edge);
        }
    }
    return split;
}

// The base-plane edges, hidden where the surfaces lie in front of them; an end where a
// surface touches the plane is that surface's point.
void drawBasePlaneEdges(const GridFaces& g, const MeshEdges& edges, RenderFace** faces, int32_t count) {
    if (!F.showBasePlaneEdges) return;
    selectBlackPen();
    for (const SurfaceEdge* edge : edges.base) {
        Node ends[2] = {};
        Node* line[2];
        for (int k = 0; k < 2; ++k) {
            line[k] = findNodeOfPlace(g, edge->nodes[k]->coordinates);
            if (line[k]) continue;
            projectPointToScreen(edge->nodes[k]->coordinates, ends[k].screenCoordinates, 3);
            line[k] = &ends[k];
        }
        drawEdgeHiddenLine(faces, EdgeToDraw{{line[0], line[1]}, 0}, count, hiddenKindPlain);
    }
}

void drawScreenSegment(const double a[3], const double b[3]) {
    moveToPoint((int32_t)a[0], (int32_t)a[1]);
    lineToPoint((int32_t)b[0], (int32_t)b[1]);
}

}  // namespace

void drawShapeFunctionSurfaces() {
    double low = 1e300, high = -1e300;
    for (ElementSurfaceGrid* grid : F.grids)
        for (const GridPoint& p : grid->points) {
            low = std::min(low, p.values[0]);
            high = std::max(high, p.values[0]);
        }
    GridFaces g;
    buildGridFaces(g);
    RenderFace** faces = g.faces.data();
    const int32_t count = (int32_t)g.faces.size();
    if (F.renderStyle == shapeShading || F.renderStyle == shapeContour)
        for (const RenderFace* face : g.faces) {
            PixelPoint points[3];
            double value = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double* screen = face->vertices[k]->screenCoordinates;
                points[k] = PixelPoint{(int32_t)screen[0], (int32_t)screen[1]};
                value += face->vertexValues[k] / 3;
            }
            double f = high > low ? (value - low) / (high - low) : 0.5;
            if (F.renderStyle == shapeContour) f = std::min(20.0, std::floor(f * 21)) / 20;
            fillTriangleInColour(points, blueToRedShade(f));
        }
    const MeshEdges meshEdges = splitMeshEdges();
    drawBasePlaneEdges(g, meshEdges, faces, count);
    for (size_t i = 0; i < F.grids.size(); ++i) {
        const ElementSurfaceGrid* grid = F.grids[i];
        // In the contour style the bands are the picture: the lines are drawn whole.
        bool hidden = F.renderStyle != shapeContour;
        for (const GridLine& edge : grid->edges) {
            bool inner = !edge.boundary;
            if (inner && (F.renderStyle != shapeWireframe || !F.showElementEdges)) continue;
            if (inner) selectGreyPen();
            else selectBlackPen();
            EdgeToDraw line = {{g.at[i][edge.a], g.at[i][edge.b]}, 0};
            if (hidden) drawEdgeHiddenLine(faces, line, count, hiddenKindPlain);
            else drawScreenSegment(line.ends[0]->screenCoordinates, line.ends[1]->screenCoordinates);
        }
        if (F.showNodeLegs && F.renderStyle != shapeContour) {
            selectLightGreyPen();
            for (int32_t k : grid->nodePoints)
                if (k >= 0) drawEdgeHiddenLine(faces, EdgeToDraw{{g.at[i][k], &g.base[i][k]}, 0}, count, hiddenKindPlain);
        }
    }
    selectForegroundPen();
    for (const SurfaceEdge* edge : meshEdges.rest) {
        double a[3], b[3];
        projectPointToScreen(edge->nodes[0]->coordinates, a, 3);
        projectPointToScreen(edge->nodes[1]->coordinates, b, 3);
        drawScreenSegment(a, b);
    }
}

namespace {

void onCommand(int16_t number, uint16_t notification) {
    if (number >= itemFirstFunction && number < itemFirstFunction + 6) {
        F.displayedFunction = functionOfRadio[number - itemFirstFunction];
    } else if (number >= itemFirstStyle && number < itemFirstStyle + 4) {
        F.renderStyle = (int16_t)(number - itemFirstStyle);
    } else if (number == itemBasePlane) {
        F.showBasePlaneEdges = !F.showBasePlaneEdges;
    } else if (number == itemElementEdges) {
        F.showElementEdges = !F.showElementEdges;
    } else if (number == itemNodeLegs) {
        F.showNodeLegs = !F.showNodeLegs;
    } else if (number == itemPoints) {
        F.showIntegrationPoints = !F.showIntegrationPoints;
    } else if (number == itemNodalData || number == itemLines) {
        if (notification != notifySelectionChange) return;
        int32_t selected = getControlSelection(item(number));
        if (selected < 0) return;
        if (number == itemNodalData) setNodalDataKind((int16_t)(selected + 1));
        else setWireframeLineCount((int16_t)(selected + 1));
    } else if (number == itemClear) {
        clearNodalData();
        freeGrids();
    } else if (number == itemRotate || number == itemMove) {
        F.plotDragMode = number == itemRotate ? 1 : 0;
        if (WindowRef text = item(itemDragText))
            setItemWindowText(text, F.plotDragMode ? "Drag the mouse to rotate the image."
                                                   : "Drag the mouse to move the image.");
    } else if (number == itemFunctionScale || number == itemModelScale) {
        F.scaleKind = number == itemModelScale ? 1 : 0;
    } else if (number == itemFromMinusOne || number == itemFromZero) {
        F.quadCoordinatesFromMinusOne = number == itemFromMinusOne ? 1 : 0;
    } else if (number == itemCancel) {
        // The exit table keeps a view open for code 0: the view is closed here.
        closeShapeFunctionView(commandNone);
        return;
    } else {
        return;
    }
    showState();
    redrawShapeFunctionView();
}

// A trackbar at the position last acted on redraws nothing. The deformation scale of the
// model image raises the surfaces in the model view; that of the function values and the
// drawing scale change the panel's plots only.
void onTrackbar(WindowRef bar) {
    if (!bar) return;
    const int32_t position = getTrackbarPosition(bar);
    const double scale = trackbarPositionToScale(position);
    if (bar == item(itemDrawingScale)) {
        F.plotSizeFactor = scale;
        if (position == F.lastPlotSizePosition) return;
        F.lastPlotSizePosition = position;
        drawElementMappingPicture(true);
    } else if (bar == item(itemDeformationScale)) {
        const bool model = F.scaleKind == scaleOfModelImage;
        if (model) F.modelImageScale[F.displayedFunction] = scale;
        if (position == F.lastDeformationPosition[model]) return;
        F.lastDeformationPosition[model] = position;
        if (model) {
            redrawShapeFunctionView();
        } else {
            F.functionValueScale[F.displayedFunction] = scale;
            drawElementMappingPicture(true);
        }
    }
}

intptr_t shapePanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag || window != shapeFunctionView) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgCommand: onCommand((int16_t)lowWord(word), highWord(word)); return 1;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        if (!header || header->code != notifyToolTipText) return 0;
        ((ToolTipRequest*)lng)->text = panelButtonTip((int16_t)header->item);
        return 1;
    }
    case msgHorizontalScroll: onTrackbar((WindowRef)lng); return 1;
    case msgClose: onCommand(itemCancel, 0); return 1;
    case msgPaint:
        drawElementMappingPicture(true);
        drawMappingReadout();
        return 0;
    case msgLeftButtonDown: pressFunctionPlots(lowWordSigned(lng), highWordSigned(lng), mouseKeyLeft); return 0;
    case msgMiddleButtonDown: pressFunctionPlots(lowWordSigned(lng), highWordSigned(lng), mouseKeyMiddle); return 0;
    case msgRightButtonDown: pressFunctionPlots(lowWordSigned(lng), highWordSigned(lng), mouseKeyRight); return 0;
    case msgMouseMove: moveFunctionPlots(lowWordSigned(lng), highWordSigned(lng)); return 0;
    case msgLeftButtonUp:
    case msgMiddleButtonUp:
    case msgRightButtonUp: releaseFunctionPlots(lowWordSigned(lng), highWordSigned(lng)); return 0;
    default: return 0;
    }
}

}  // namespace

int16_t scaleToTrackbarPosition(double scale) {
    return (int16_t)(1000.0 * std::log2(scale) + 6000.0);
}

double trackbarPositionToScale(int32_t position) { return std::pow(2.0, (position - 6000) / 1000.0); }

namespace {

// A 4-node element of a plate analysis interpolates its deflection with the element's
// bicubic Hermite functions, taking each node's slopes (w,x, w,y) as well as its value.
bool evaluatePlateFunction(const Element* element, const double values[3][20], int16_t code, double s, double t,
                           double* value) {
    double corners[4][2], dofs[12];
    for (int i = 0; i < 4; ++i) {
        for (int d = 0; d < 2; ++d) corners[i][d] = element->nodes[i]->coordinates[d];
        for (int c = 0; c < 3; ++c) dofs[3 * i + c] = values[c][i];
    }
    if (code == functionValue) {
        double row[32];
        computeHermitePlateDeflectionTerms(corners, s, t, 3, row);
        *value = 0.0;
        for (int j = 0; j < 12; ++j) *value += row[j] * dofs[j];
        return std::isfinite(*value);
    }
    if (code < functionDx || code > functionDy2) return false;
    double rows[5][32], T[5][5], inverse[5][5], natural[5] = {};
    if (!computeCurvatureChainMatrix(corners, s, t, T, inverse)) return false;
    computeHermitePlateStrainTerms(corners, s, t, 3, rows);
    for (int r = 0; r < 5; ++r)
        for (int j = 0; j < 12; ++j) natural[r] += rows[r][j] * dofs[j];
    // Cartesian (x, y, xy, xx, yy) from natural (s, t, st, ss, tt).
    *value = 0.0;
    for (int k = 0; k < 5; ++k) *value += inverse[code - 1][k] * natural[k];
    return std::isfinite(*value);
}

}  // namespace

bool computeAllGridHeights() {
    bool sound = true;
    F.plateSlopesShown = 0;
    double scale = F.nodalDataKind == nodalSolved ? F.solvedDataScale * F.modelImageScale[F.displayedFunction]
                                                  : F.modelImageScale[F.displayedFunction];
    for (ElementSurfaceGrid* grid : F.grids) {
        const Element* element = grid->element;
        double values[3][20] = {};
        for (int32_t i = 0; i < element->nodeCount && i < 20; ++i) {
            int32_t k = element->nodes[i]->index;
            for (int c = 0; c < 3; ++c)
                values[c][i] = k >= 0 && k < (int32_t)F.nodalData[c].size() ? F.nodalData[c][k] : 0.0;
        }
        bool hermite = isPlateAnalysis() && isVerticalData() && element->nodeCount == 4;
        if (hermite) F.plateSlopesShown = 1;
        for (GridPoint& p : grid->points) {
            double s = p.natural[0], t = p.natural[1];
            p.values[0] = p.values[1] = 0.0;
            bool ok = hermite ? evaluatePlateFunction(element, values, F.displayedFunction, s, t, &p.values[0])
                              : evaluateDisplayedFunction(element, values[0], F.displayedFunction, s, t, &p.values[0]);
            if (ok && !isVerticalData())
                ok = evaluateDisplayedFunction(element, values[1], functionValue, s, t, &p.values[1]);
            for (int d = 0; d < 3; ++d) p.surface[d] = p.base[d];
            if (!ok) {
                sound = false;
                p.values[0] = p.values[1] = 0.0;
                continue;
            }
            if (F.renderStyle == shapeContour) continue;
            if (isVerticalData()) {
                p.surface[2] += scale * p.values[0];
            } else {
                p.surface[0] += scale * p.values[0];
                p.surface[1] += scale * p.values[1];
            }
        }
    }
    return sound;
}

namespace {

// Every redraw of the model view while the view is open: the model without its surface
// meshes, then the surfaces and the meshes' edges over it.
// The picked node's point on its surface, false when no grid holds the node.
bool pickedSurfacePoint(double out[3]) {
    for (const ElementSurfaceGrid* grid : F.grids)
        for (size_t a = 0; a < grid->nodePoints.size(); ++a)
            if (grid->nodePoints[a] >= 0 && grid->element->nodes[a]->index == F.pickedNode) {
                std::copy(grid->points[grid->nodePoints[a]].surface, grid->points[grid->nodePoints[a]].surface + 3, out);
                return true;
            }
    return false;
}

// The slope lines through the picked node of a plate, 20 pixels each way: a slope s
// along model axis k is the vector 20 (e_k + s e_z) / sqrt(s^2 + 1) seen on the screen.
// Without them the handles lie where no press reaches.
void drawSlopeHandles() {
    const PixelPoint away{-100000, -100000};
    std::fill(F.slopeHandles, F.slopeHandles + 4, away);
    double at[3];
    if (!F.plateSlopesShown || F.displayedFunction != functionValue || !pickedSurfacePoint(at)) return;
    int32_t centre[2];
    projectPointToWindow(at, centre);
    const double(*R)[3] = ViewState.orientation;
    for (int k = 0; k < 2; ++k) {
        const double slope = F.nodalData[1 + k][F.pickedNode], L = std::sqrt(slope * slope + 1.0);
        double v[3] = {0, 0, 20.0 * slope / L};
        v[k] = 20.0 / L;
        double d[2] = {0, 0};
        for (int axis = 0; axis < 3; ++axis) d[0] += v[axis] * R[axis][0], d[1] -= v[axis] * R[axis][1];
        F.slopeHandles[2 * k] = PixelPoint{(int32_t)(centre[0] + d[0]), (int32_t)(centre[1] + d[1])};
        F.slopeHandles[2 * k + 1] = PixelPoint{(int32_t)(centre[0] - d[0]), (int32_t)(centre[1] - d[1])};
    }
    selectBluePen();
    for (int k = 0; k < 2; ++k) {
        moveToPoint(F.slopeHandles[2 * k].x, F.slopeHandles[2 * k].y);
        lineToPoint(F.slopeHandles[2 * k + 1].x, F.slopeHandles[2 * k + 1].y);
    }
    for (const PixelPoint& h : F.slopeHandles) drawRectangleOutline(h.x - 1, h.y - 1, h.x + 2, h.y + 2);
}

// The probed element's integration points in blue, on its raised surface: within the grid
// triangle whose natural corners hold the point, at the area-weighted mean of the corners'
// screen places; off every triangle, at the shape-weighted mean of the nodes' places.
void drawIntegrationPointMarks() {
    F.integrationPointMarks.clear();
    const Element* element = F.probeElement;
    if (!F.showIntegrationPoints || !element || !element->propertySet) return;
    const ElementSurfaceGrid* grid = nullptr;
    for (const ElementSurfaceGrid* g : F.grids)
        if (g->element == element) grid = g;
    const int16_t n = (int16_t)element->nodeCount;
    integrationPointTable.rulePointCount = getElementIntegrationScheme(element, n);
    fillIntegrationPointShapeTable(n, element->propertySet->elementType, fillRulePoints);
    const int16_t points = std::min<int16_t>(integrationPointTable.rulePointCount, integrationTableEntries);
    selectBluePen();
    for (int16_t q = 0; q < points; ++q) {
        const double s = integrationPointTable.naturalCoordinates[q][0], t = integrationPointTable.naturalCoordinates[q][1];
        double at[2] = {0, 0};
        bool found = false;
        for (size_t i = 0; grid && !found && i < grid->triangles.size(); ++i) {
            const GridTriangle& tri = grid->triangles[i];
            const double* a = grid->points[tri.v[0]].natural;
            const double* b = grid->points[tri.v[1]].natural;
            const double* c = grid->points[tri.v[2]].natural;
            const double area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
            if (std::fabs(area) < 1e-12) continue;
            const double l[3] = {((b[0] - s) * (c[1] - t) - (c[0] - s) * (b[1] - t)) / area,
                                 ((c[0] - s) * (a[1] - t) - (a[0] - s) * (c[1] - t)) / area,
                                 ((a[0] - s) * (b[1] - t) - (b[0] - s) * (a[1] - t)) / area};
            if (l[0] < -1e-9 || l[1] < -1e-9 || l[2] < -1e-9) continue;
            for (int k = 0; k < 3; ++k) {
                int32_t w[2];
                projectPointToWindow(grid->points[tri.v[k]].surface, w);
                at[0] += l[k] * w[0], at[1] += l[k] * w[1];
            }
            found = true;
        }
        for (int16_t i = 0; !found && i < n && i < 20; ++i) {
            int32_t w[2];
            projectPointToWindow(element->nodes[i]->coordinates, w);
            const double N = integrationPointTable.shapeRecords[q].entries[i][componentValue];
            at[0] += N * w[0], at[1] += N * w[1];
        }
        const PixelPoint mark{(int32_t)at[0], (int32_t)at[1]};
        F.integrationPointMarks.push_back(mark);
        drawPointMarker(mark, markerLargeCross);
    }
    selectBlackPen();
}

// While a drag holds the picked node: a red mark at its place and, in a light cyan box
// beside where it stood at the press, the values the drag changes.
void drawNodeValueTip() {
    F.valueTipBox = PixelRect{-1000, -1000, -1000, -1000};
    for (auto& line : F.valueTipLines) line[0] = 0;
    double at[3];
    if (!F.dragMode || !pickedSurfacePoint(at)) return;
    const int32_t k = F.pickedNode;
    int32_t w[2];
    projectPointToWindow(at, w);
    if (F.valueTipAnchor.x <= -100000) F.valueTipAnchor = PixelPoint{w[0], w[1]};
    int lines = 0;
    auto add = [&](const char* name, double value) {
        snprintf(F.valueTipLines[lines++], sizeof F.valueTipLines[0], "%s = %g", name, value);
    };
    if (isPlateAnalysis()) {
        add("\u0394z", F.nodalData[0][k]);
        add("\u03b8x", getSlopeHandleValue(k, 0));
        add("\u03b8y", getSlopeHandleValue(k, 2));
    } else if (F.nodalDataKind == nodalVertical) {
        add("\u03c6", F.nodalData[0][k]);
    } else {
        add("\u0394x", F.nodalData[0][k]);
        add("\u0394y", F.nodalData[1][k]);
    }
    selectRedPen();
    drawPointMarker(PixelPoint{w[0], w[1]}, markerLargeSquare);
    selectFontArial14();
    int32_t widest = 0;
    for (int i = 0; i < lines; ++i) {
        int32_t width, height;
        measureTextExtent(F.valueTipLines[i], &width, &height);
        widest = std::max(widest, width);
    }
    // Right of and below the node; past the view's right edge to its left, near the bottom above it.
    PixelRect view;
    getWindowContentRect(&view, programMainView());
    const PixelPoint p = F.valueTipAnchor;
    const int32_t width = widest + 25, height = 17 * lines + 5;
    int32_t left = p.x + 15, top = p.y + 10;
    if (left + width > view.right) left = std::max(5, p.x - 5 - width);
    if (top + height >= view.bottom - 4) top = p.y - 10 - height;
    F.valueTipBox = PixelRect{left, top, left + width, top + height};
    setPaleTealBrush();
    fillRectWithCurrentBrush(F.valueTipBox);
    selectGreyPen();
    drawRectangleOutline(left, top, left + width, top + height);
    setTextColor(rgbColor(0, 0, 0));
    for (int i = 0; i < lines; ++i) drawTextAt(left + 5, top + 15 + 17 * i, F.valueTipLines[i]);
    selectBlackPen();
}

void redrawModelWithSurfaces(int16_t kind, bool updateScrollRange, bool rebuild) {
    if (!shapeFunctionView) {
        redrawGraphicView(kind, updateScrollRange, rebuild);
        return;
    }
    bool sound = computeAllGridHeights();
    if (!sound && !F.degenerateShown)
        reportNotice("An element with a Jacobian determinant that is not positive cannot show its functions.");
    F.degenerateShown = sound ? 0 : 1;
    // The surface meshes are drawn with the surfaces, so that their edges under the
    // surfaces follow "Base plane edges"; the picture goes into the view's image and so
    // outlasts the window's repaints.
    uint8_t keptHidden = surfacesHiddenGlobally;
    surfacesHiddenGlobally = 1;
    redrawGraphicView(kind, updateScrollRange, rebuild);
    surfacesHiddenGlobally = keptHidden;
    if (!programMainView() || !isImageAllocated(&ViewCanvas) || skipsGdiCopies()) return;
    beginViewDrawing(&ViewCanvas, false);
    drawShapeFunctionSurfaces();
    drawSlopeHandles();
    drawIntegrationPointMarks();
    drawNodeValueTip();
    endViewDrawing(&ViewCanvas);
}

}  // namespace

void redrawShapeFunctionView() {
    if (!shapeFunctionView) return;
    // The contour style draws in 21 bands; the close puts the user's count back.
    if (F.renderStyle == shapeContour) ContourSettings.bandCount = 21;
    redrawGraphicView(-1, false, false);
    drawElementMappingPicture(true);
}

void setNodalDataKind(int16_t kind) {
    if (kind < nodalVertical || kind > nodalSolved) return;
    F.nodalDataKind = kind;
    clearNodalData();
    if (kind != nodalVertical) F.displayedFunction = functionValue;
    if (kind == nodalSolved) {
        if (isSolutionAvailable()) {
            assignSolvedDisplacements();
            addGridsOfAllSurfaceElements();
        } else {
            reportNotice("No solved data available for this option!");
        }
    }
    showState();
    redrawShapeFunctionView();
}

void setWireframeLineCount(int16_t entry) {
    const int16_t counts[4] = {5, 10, 16, 20};
    if (entry < 1 || entry > 4) return;
    F.wireframeLineCount = counts[entry - 1];
    std::vector<const Element*> elements;
    for (ElementSurfaceGrid* grid : F.grids) elements.push_back(grid->element);
    freeGrids();
    for (const Element* element : elements) F.grids.push_back(createElementGrid(element, F.wireframeLineCount));
    if (F.renderStyle == shapeWireframe) redrawShapeFunctionView();
}

void openShapeFunctionView() {
    if (isLineElementModel() || analysisSettings.analysisDimension == 3) {
        reportNotice("Shape functions can be displayed only for plane or surface elements!");
        return;
    }
    int16_t kind = analysisSettings.activeAnalysisKind;
    if ((kind >= elementSolid && kind <= elementFrame3d) || kind == elementVolumeHeat || kind == elementVolumeSeepage ||
        kind == elementAxisymmetricShell) {
        reportNotice("This function is applicable only for plane elasticity, plate or shell!");
        return;
    }
    if (shapeFunctionView) return;
    F.displayedFunction = functionValue;
    F.renderStyle = shapeWireframe;
    F.showIntegrationPoints = 0;
    F.showBasePlaneEdges = F.showNodeLegs = F.showElementEdges = 1;
    F.nodalDataKind = nodalVertical;
    F.plotDragMode = 1;
    F.scaleKind = 0;
    F.degenerateShown = 0;
    F.pickedNode = -1;
    F.dragMode = 0;
    F.popupDue = 0;
    F.plateSlopesShown = 0;
    F.draggedSlopeHandle = -1;
    F.valueTipBox = PixelRect{-1000, -1000, -1000, -1000};
    // Picks reach the view through the analysis element list.
    setTemporaryPropertySets(true);
    F.savedElementCount = modelTables.elementCount;
    collectAnalysisElements();
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    clearNodalData();
    leaveCurrentCommand(shapeCommand);
    setRunningCommand(shapeCommand);
    F.savedTool = toolState[wordCurrentTool];
    F.savedBandCount = ContourSettings.bandCount;
    // The drawing grid would lie over the surfaces.
    F.savedGridSwitch = gridPlanes.gridShown;
    gridPlanes.gridShown = 0;
    shapeFunctionView = createPlacedDialog(shapeFunctionTemplate, "Shape Function", &anchorFrameTopRight, shapePanelProc);
    // Turn and move are check buttons, clear a push button, where the drag text's line begins.
    static const ToolBarButtonSpec panelButtons[] = {
        {itemRotate, 1, "T", sketchTurnButton}, {itemMove, 1, "M", sketchMoveButton}, {itemClear, 0, "C", sketchClearButton}};
    F.toolBar = shapeFunctionView ? createToolBarWindow(shapeFunctionView, 168, 362, 3 * toolButtonWidth, toolButtonHeight, toolBarLine)
                                  : nullptr;
    if (F.toolBar) {
        addToolBarButtons(F.toolBar, panelButtons, 3);
        showWindow(F.toolBar, showNormal);
    }
    if (shapeFunctionView && isPlateAnalysis()) {
        // Taller by the plate readout's extra rows, within the screen.
        PixelRect r;
        getWindowScreenRect(&r, shapeFunctionView);
        int32_t height = std::min(r.bottom - r.top + plateReadoutStripHeight - readoutStripHeight, getScreenHeight() - r.top);
        resizeWindowQuietly(shapeFunctionView, r.right - r.left, std::max(height, r.bottom - r.top), true);
    }
    // Zooms, turns and repaints of the model view keep the surfaces.
    redrawWrapper = redrawModelWithSurfaces;
    fillCombos();
    showState();
    {
        // The plots seen from the front and above: height mostly up the screen.
        const double c = 0.5, s = std::sqrt(0.75);
        const double R[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
        std::copy(&R[0][0], &R[0][0] + 9, &F.pictureRotation[0][0]);
        const PixelRect plots = functionPlotArea();
        F.plotBaseOrigin[0] = (plots.left + plots.right) / 2.0, F.plotBaseOrigin[1] = plots.top;
        F.plotSizeFactor = firstPlotSizeFactor;
        F.plotDrag = teachingDragNone;
        F.lastPictureElement = nullptr;
    }
    toolState[wordCurrentTool] = toolSelectSurfaceElement;
    updateTeachingMenus();
}

void closeShapeFunctionView(int16_t) {
    F.pickedNode = -1;
    F.dragMode = 0;
    F.draggedSlopeHandle = -1;
    F.popupDue = 0;
    F.probeElement = nullptr;
    F.lastPictureElement = nullptr;
    F.plotDrag = teachingDragNone;
    discardOffscreenImage(&readoutImage);
    freeGrids();
    clearNodalData();
    if (shapeFunctionView) {
        ContourSettings.bandCount = F.savedBandCount;
        gridPlanes.gridShown = F.savedGridSwitch;
        setTemporaryPropertySets(false);
        // Never past the list the start collected.
        modelTables.elementCount = std::min(modelTables.elementCount, F.savedElementCount);
        WindowRef panel = shapeFunctionView;
        shapeFunctionView = nullptr;
        F.toolBar = nullptr;   // went with its panel
        if (redrawWrapper == redrawModelWithSurfaces) redrawWrapper = nullptr;
        closeWindowQuietly(panel);
    }
    updateTeachingMenus();
    endRunningCommand(shapeCommand);
    setLastCommand(shapeCommand);
    toolState[wordCurrentTool] = F.savedTool;
    redrawGraphicView(-1, false, false);
}

void initShapeFunctionViewDefaults() {
    const double functionScales[6] = {1.0, 0.5, 0.5, 0.3, 0.3, 0.3};
    for (int i = 0; i < 6; ++i) {
        F.modelImageScale[i] = 1.0;
        F.functionValueScale[i] = functionScales[i];
    }
    F.wireframeLineCount = 10;
    F.quadCoordinatesFromMinusOne = 1;
}

// ---- nodal values by hand ----

namespace {

constexpr double nodePickPixels = 5.0;
uint8_t nodalValueDialogStarting = 0;

// The nearest node within the pick radius: the displayed surface points of element nodes
// first drawn where they stand, then every node of a plane element at its base place.
int32_t pickShapeNode(PixelPoint at) {
    double best = nodePickPixels;
    int32_t found = -1;
    auto test = [&](const double point[3], int32_t node) {
        int32_t w[2];
        projectPointToWindow(point, w);
        double d = std::hypot((double)(int16_t)(w[0] - at.x), (double)(int16_t)(w[1] - at.y));
        if (d < best) best = d, found = node;
    };
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < mesh->elementCount; ++e)
            if (isPlaneElement(mesh->elements[e]) && !hasGridFor(mesh->elements[e]))
                for (int32_t a = 0; a < mesh->elements[e]->nodeCount; ++a)
                    test(mesh->elements[e]->nodes[a]->coordinates, mesh->elements[e]->nodes[a]->index);
    }
    for (const ElementSurfaceGrid* grid : F.grids)
        for (size_t a = 0; a < grid->nodePoints.size(); ++a)
            if (grid->nodePoints[a] >= 0) test(grid->points[grid->nodePoints[a]].surface, grid->element->nodes[a]->index);
    return found;
}

// The elements around the node come into the view with their grids; true when any did.
bool addGridsAroundNode(int32_t node) {
    bool added = false;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* mesh = modelTables.surfaceMeshTable[s];
        for (int32_t e = 0; e < mesh->elementCount; ++e) {
            Element* element = mesh->elements[e];
            if (!isPlaneElement(element) || hasGridFor(element)) continue;
            for (int32_t a = 0; a < element->nodeCount; ++a)
                if (element->nodes[a]->index == node) {
                    F.grids.push_back(createElementGrid(element, F.wireframeLineCount));
                    added = true;
                    break;
                }
        }
    }
    return added;
}

const Node* nodeAt(int32_t index) {
    return index >= 0 && index < modelTables.nodeCount ? modelTables.nodeTable[index] : nullptr;
}

// Pixels per unit of value along the screen image of a model axis at the node: the
// surfaces are raised by the model image scale of the value.
double pixelsPerUnit(const Node* node, int axis, double direction[2]) {
    double tip[3] = {node->coordinates[0], node->coordinates[1], node->coordinates[2]};
    tip[axis] += F.modelImageScale[functionValue];
    int32_t a[2], b[2];
    projectPointToWindow(node->coordinates, a);
    projectPointToWindow(tip, b);
    double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
    direction[0] = length > 0 ? dx / length : 0.0;
    direction[1] = length > 0 ? dy / length : 0.0;
    return length;
}

}  // namespace

double draggedNodeValue(double start, double change, bool shift) {
    if (!shift) return start + 0.1 * std::trunc(10.0 * change);
    if (change >= 1.0) return std::trunc(start + change + 0.5);
    if (change <= -1.0) return std::trunc(start + change - 0.5);
    // The next whole number up or down; a whole start moves by one (trunc(2 - 1.0001) would skip to 0).
    if (change >= 0.1) return std::floor(start + 1e-9) + 1.0;
    if (change <= -0.1) return std::ceil(start - 1e-9) - 1.0;
    return start;
}

double getSlopeHandleValue(int32_t node, int16_t handle) {
    if (node < 0 || node >= (int32_t)F.nodalData[1].size() || handle < 0 || handle > 3) return 0.0;
    const double slope = F.nodalData[1 + handle / 2][node];
    return handle % 2 ? -slope : slope;
}

void setSlopeHandleValue(int32_t node, int16_t handle, double value) {
    if (node < 0 || node >= (int32_t)F.nodalData[1].size() || handle < 0 || handle > 3) return;
    F.nodalData[1 + handle / 2][node] = handle % 2 ? -value : value;
}

int16_t pickSlopeHandle(int32_t x, int32_t y) {
    double best = nodePickPixels;
    int16_t found = -1;
    for (int16_t h = 0; h < 4; ++h) {
        double d = std::hypot((double)(int16_t)(F.slopeHandles[h].x - x), (double)(int16_t)(F.slopeHandles[h].y - y));
        if (d < best) best = d, found = h;
    }
    return found;
}

bool isShapeNodeDragActive() { return F.dragMode != 0; }

int16_t shapeViewDragCode() {
    if (F.dragMode) return teachingDragMove;
    return F.plotDrag;
}

bool pressShapeFunctionNode(int32_t x, int32_t y, bool doubleClick) {
    if (!shapeFunctionView || F.displayedFunction != functionValue || F.nodalDataKind == nodalSolved) return false;
    F.popupDue = 0;
    const int16_t handle = F.plateSlopesShown && nodeAt(F.pickedNode) ? pickSlopeHandle(x, y) : -1;
    if (handle >= 0) {
        if (doubleClick) {
            // The slope's own shape function: that slope 1, every other value of the view 0.
            for (const ElementSurfaceGrid* grid : F.grids)
                for (int32_t a = 0; a < grid->element->nodeCount; ++a) {
                    int32_t k = grid->element->nodes[a]->index;
                    if (k >= 0 && k < (int32_t)F.nodalData[0].size())
                        for (auto& data : F.nodalData) data[k] = 0.0;
                }
            setSlopeHandleValue(F.pickedNode, handle, 1.0);
        } else {
            F.dragMode = 1;
            F.dragMoved = 0;
            F.draggedSlopeHandle = handle;
            F.valueTipAnchor = PixelPoint{-100000, -100000};
            F.dragStart = PixelPoint{x, y};
            F.dragStartValues[0] = getSlopeHandleValue(F.pickedNode, handle);
            showTeachingDragCursor(shapeViewDragCode());
        }
        redrawShapeFunctionView();
        return true;
    }
    int32_t node = pickShapeNode(PixelPoint{x, y});
    if (node < 0 || node >= (int32_t)F.nodalData[0].size()) return false;
    addGridsAroundNode(node);
    F.pickedNode = node;
    if (doubleClick) {
        // The node's own shape function: its value 1, every other displayed node 0.
        for (const ElementSurfaceGrid* grid : F.grids)
            for (int32_t a = 0; a < grid->element->nodeCount; ++a) {
                int32_t k = grid->element->nodes[a]->index;
                if (k >= 0 && k < (int32_t)F.nodalData[0].size()) F.nodalData[0][k] = F.nodalData[1][k] = 0.0;
            }
        F.nodalData[0][node] = 1.0;
        redrawShapeFunctionView();
        return true;
    }
    F.dragMode = 1;
    F.dragMoved = 0;
    F.valueTipAnchor = PixelPoint{-100000, -100000};
    F.dragStart = PixelPoint{x, y};
    F.dragStartValues[0] = F.nodalData[0][node];
    F.dragStartValues[1] = F.nodalData[1][node];
    showTeachingDragCursor(shapeViewDragCode());
    redrawShapeFunctionView();
    return true;
}

void moveShapeNodeDrag(int32_t x, int32_t y, bool shift) {
    const Node* node = nodeAt(F.pickedNode);
    if (!F.dragMode || !node) return;
    showTeachingDragCursor(shapeViewDragCode());
    if (x == F.dragStart.x && y == F.dragStart.y) return;
    F.dragMoved = 1;
    const double moved[2] = {(double)(x - F.dragStart.x), (double)(y - F.dragStart.y)};
    if (F.draggedSlopeHandle >= 0) {
        // A slope handle moves along the screen image of z: its length, 20 pixels, is one unit.
        double direction[2];
        if (pixelsPerUnit(node, 2, direction) < 0.05) return;
        double change = (moved[0] * direction[0] + moved[1] * direction[1]) / 20.0;
        setSlopeHandleValue(F.pickedNode, F.draggedSlopeHandle,
                            draggedNodeValue(F.dragStartValues[0], change, shift));
        redrawShapeFunctionView();
        return;
    }
    // Vertical data move along the model's z axis; planar data along x and y, each alone.
    const bool vertical = F.nodalDataKind == nodalVertical;
    for (int component = 0; component < (vertical ? 1 : 2); ++component) {
        double direction[2];
        double P = pixelsPerUnit(node, vertical ? 2 : component, direction);
        if (P < (vertical ? 0.005 : 0.05)) continue;
        double change = (moved[0] * direction[0] + moved[1] * direction[1]) / P;
        F.nodalData[component][F.pickedNode] = draggedNodeValue(F.dragStartValues[component], change, shift);
    }
    redrawShapeFunctionView();
}

void endShapeNodeDrag(int32_t x, int32_t y) {
    if (!F.dragMode) return;
    moveShapeNodeDrag(x, y, false);
    const bool slope = F.draggedSlopeHandle >= 0, moved = F.dragMoved || slope;
    F.dragMode = 0;
    F.dragMoved = 0;
    F.draggedSlopeHandle = -1;
    showTeachingDragCursor(teachingDragNone);
    redrawShapeFunctionView();   // without the value box
    // A click that did not move asks for the value, once no second click made it a double one.
    if (!moved) F.popupDue = std::max<int32_t>(getTicks() + getDoubleClickTime() * 60 / 1000, 1);
}

void openDueNodalValuePopup() {
    if (!F.popupDue || getTicks() - F.popupDue < 0 || F.dragMode) return;
    F.popupDue = 0;
    editNodalValue();
}

namespace {

bool isPlateNodePopup() {
    if (!isPlateAnalysis()) return false;
    for (const ElementSurfaceGrid* grid : F.grids)
        for (int32_t a = 0; a < grid->element->nodeCount; ++a)
            if (grid->element->nodes[a]->index == F.pickedNode) return grid->element->nodeCount == 4;
    return true;
}

void initNodalValueDialog(WindowRef dialog) {
    PixelRect r, view;
    getWindowRect(dialog, &r);
    PixelPoint at = getCursorScreenPosition();
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (WindowRef main = programMainView()) {
        getClientRectOnScreen(main, &view);
        if (at.y + height > view.bottom) at.y = view.bottom - height;
    }
    moveWindow(dialog, at.x, at.y, width, height, false);
    const int fields = getDialogItem(dialog, itemValueField + 1) ? 3 : 1;
    // Filled as the number fields are, so that O.K. refuses a text that is no value.
    for (int c = 0; c < fields; ++c) setDialogItemReal(dialog, itemValueField + c, F.nodalData[c][F.pickedNode]);
}

// A field's text as a value within +-1e29; false when it is none.
bool readFieldValue(WindowRef dialog, int16_t item, double* value) {
    char text[dialogTextCapacity];
    if (!getDialogItemText(dialog, item, text)) return false;
    return parseRealField(text, value);
}

intptr_t handleNodalValueCommand(WindowRef dialog, int16_t item) {
    if (item == itemOk || item == itemCloseBox) return 1;
    if (item == itemCancel) return -1;
    if (item >= itemValueField && item <= itemValueField + 2) {
        double value;
        if (readFieldValue(dialog, item, &value)) {
            F.nodalData[item - itemValueField][F.pickedNode] = value;
            redrawShapeFunctionView();
        }
    }
    return 0;
}

intptr_t nodalValueDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        nodalValueDialogStarting = 1;
        initNodalValueDialog(window);
        nodalValueDialogStarting = 0;
        return 1;
    }
    if (message != msgCommand || nodalValueDialogStarting) return 0;
    intptr_t result = handleNodalValueCommand(window, (int16_t)lowWord(word));
    if (result != 0) endDialog(window, result);
    return 1;
}

}  // namespace

bool editNodalValue() {
    if (!shapeFunctionView || !nodeAt(F.pickedNode) || F.pickedNode >= (int32_t)F.nodalData[0].size()) return false;
    uint16_t number = isPlateNodePopup() ? plateNodalValueTemplate : nodalValueTemplate;
    if (runModalDialog(number, shapeFunctionView, nodalValueDialogProc) <= 0) return false;
    // The node's elements come in when it holds a value.
    if (std::fabs(F.nodalData[0][F.pickedNode]) > 1e-6) addGridsAroundNode(F.pickedNode);
    redrawShapeFunctionView();
    return true;
}

// ---- the probe and its readout ----

bool computeMappingReadout(const Element* element, double xi, double eta, MappingReadout* out) {
    *out = MappingReadout{};
    if (!element || !isPlaneElement(element)) return false;
    const int32_t n = element->nodeCount;
    out->nodeCount = (int16_t)n;
    for (int32_t i = 0; i < n; ++i) {
        const double* x = element->nodes[i]->coordinates;
        out->N[i] = planeShapeComponent(n, i, functionValue, xi, eta);
        out->dNdxi[i] = planeShapeComponent(n, i, functionDx, xi, eta);
        out->dNdeta[i] = planeShapeComponent(n, i, functionDy, xi, eta);
        for (int d = 0; d < 2; ++d) {
            out->point[d] += out->N[i] * x[d];
            out->jacobian[d][0] += out->dNdxi[i] * x[d];
            out->jacobian[d][1] += out->dNdeta[i] * x[d];
        }
    }
    const double (&J)[2][2] = out->jacobian;
    out->determinant = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    if (!(std::fabs(out->determinant) > 0.0)) return false;
    const double d = out->determinant;
    out->inverse[0][0] = J[1][1] / d, out->inverse[0][1] = -J[0][1] / d;
    out->inverse[1][0] = -J[1][0] / d, out->inverse[1][1] = J[0][0] / d;
    // (dN/dx, dN/dy) = J^-T (dN/dxi, dN/deta): row k of the inverse holds d(xi, eta)/dx_k.
    for (int32_t i = 0; i < n; ++i) {
        out->dNdx[i] = out->inverse[0][0] * out->dNdxi[i] + out->inverse[1][0] * out->dNdeta[i];
        out->dNdy[i] = out->inverse[0][1] * out->dNdxi[i] + out->inverse[1][1] * out->dNdeta[i];
    }
    return true;
}

// A value that is not a number fails every test and takes the last entry of its ladder.
void formatMatrixEntry(double v, char* text, size_t capacity) {
    const char* format = "%-7.4f";
    if (std::fabs(v) < 0.0001) {
        snprintf(text, capacity, " 0.0000");
        return;
    }
    if (v > 100000) format = " %-7.1e";
    else if (v > 10000) format = " %-8.0f";
    else if (v > 1000) format = " %-7.0f";
    else if (v > 100) format = " %-7.1f";
    else if (v > 10) format = " %-7.2f";
    else if (v > 1) format = " %-7.3f";
    else if (v > 0) format = " %-7.4f";
    else if (v < -100000) format = "%-7.1e";
    else if (v < -10000) format = "%-8.0f";
    else if (v < -1000) format = "%-7.0f";
    else if (v < -100) format = "%-7.1f";
    else if (v < -10) format = "%-7.2f";
    else if (v < -1) format = "%-7.3f";
    snprintf(text, capacity, format, v);
}

void formatDeterminant(double v, char* text, size_t capacity) {
    const double a = std::fabs(v);
    const char* format = a > 100000 ? "%-10.4e" : a > 10000 ? "%-8.0f" : a > 1000 ? "%-8.1f" : a > 100 ? "%-8.2f"
                       : a > 10     ? "%-8.3f"  : a > 1     ? "%-8.4f" : a > 0.1  ? "%-8.5f" : a > 0.01 ? "%-8.6f"
                       : a > 0.001  ? "%-8.7f"  : nullptr;
    if (format) snprintf(text, capacity, format, v);
    else snprintf(text, capacity, " 0.0");
}

void formatDerivativeValue(double v, char* text, size_t capacity) {
    const double a = std::fabs(v);
    const char* format = a > 100000 ? "=%-7.1e" : a > 10000 ? "=%-8.0f" : a > 1000 ? "=%-7.0f" : a > 100 ? "=%-7.1f"
                       : a > 10     ? "=%-7.2f" : a > 1     ? "=%-7.3f" : a > 0.1  ? "=%-7.4f" : a > 0.0001 ? "=%-7.1e"
                                                                                                : nullptr;
    if (format) snprintf(text, capacity, format, v);
    else snprintf(text, capacity, "= 0.0");
}

double roundProbeCoordinate(double value) {
    if (value == 0.0) return 0.0;
    double moved = value + (value > 0 ? 0.001 : -0.001);
    return (int16_t)(100.0 * moved) / 100.0;
}

void trackProbeOverSurfaces(int32_t x, int32_t y) {
    if (!shapeFunctionView || F.dragMode) return;
    for (const ElementSurfaceGrid* grid : F.grids)
        for (const GridTriangle& t : grid->triangles) {
            double p[3][2];
            for (int k = 0; k < 3; ++k) {
                int32_t w[2];
                projectPointToWindow(grid->points[t.v[k]].surface, w);
                p[k][0] = w[0], p[k][1] = w[1];
            }
            double area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
            if (std::fabs(area) < 1e-9) continue;
            double l1 = ((p[1][0] - x) * (p[2][1] - y) - (p[2][0] - x) * (p[1][1] - y)) / area;
            double l2 = ((p[2][0] - x) * (p[0][1] - y) - (p[0][0] - x) * (p[2][1] - y)) / area;
            double l3 = 1.0 - l1 - l2;
            if (l1 < -1e-9 || l2 < -1e-9 || l3 < -1e-9) continue;
            const double* a = grid->points[t.v[0]].natural;
            const double* b = grid->points[t.v[1]].natural;
            const double* c = grid->points[t.v[2]].natural;
            const bool newElement = F.probeElement != grid->element;
            F.probeElement = grid->element;
            if (newElement && F.showIntegrationPoints) redrawGraphicView(-1, false, false);
            F.probePoint[0] = l1 * a[0] + l2 * b[0] + l3 * c[0];
            F.probePoint[1] = l1 * a[1] + l2 * b[1] + l3 * c[1];
            F.probePoint[2] = isTriangleNodeCount(grid->nodeCount) ? 1.0 - F.probePoint[0] - F.probePoint[1] : 0.0;
            drawElementMappingPicture(false);
            drawMappingReadout();
            return;
        }
    if (F.probeElement) {
        F.probeElement = nullptr;
        if (F.showIntegrationPoints) redrawGraphicView(-1, false, false);
        drawElementMappingPicture(true);
        drawMappingReadout();
    }
}

bool moveProbePointByArrowKeys(int16_t dxi, int16_t deta) {
    if (!shapeFunctionView || !F.probeElement) return false;
    double& xi = F.probePoint[0];
    double& eta = F.probePoint[1];
    if (isTriangleNodeCount(F.probeElement->nodeCount)) {
        // Area coordinates stay within the triangle; zeta follows.
        if (dxi > 0 && xi + eta <= 0.99) xi = roundProbeCoordinate(xi + 0.01);
        else if (dxi < 0 && xi >= 0.01) xi = roundProbeCoordinate(xi - 0.01);
        else if ((deta > 0 && xi + eta <= 0.99) || (deta < 0 && eta >= 0.01)) eta = roundProbeCoordinate(eta + 0.01 * deta);
        F.probePoint[2] = 1.0 - xi - eta;
    } else {
        for (double* v : {&xi, &eta}) {
            double step = v == &xi ? dxi : deta;
            *v = std::clamp(roundProbeCoordinate(*v + 0.01 * step), -1.0, 1.0);
            if (std::fabs(*v) < 0.001) *v = 0.0;
        }
    }
    drawElementMappingPicture(false);
    drawMappingReadout();
    return true;
}

bool computePlateDerivativeTransform(const Element* element, double xi, double eta, double H[5][5], double inverse[5][5]) {
    CartesianDerivatives d;
    if (!element || !computeCartesianDerivatives(element, xi, eta, true, &d)) return false;
    // The derivative tables keep the cross term before the squares; the readout after them.
    static const int order[5] = {0, 1, 3, 4, 2};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            H[i][j] = d.M[order[i]][order[j]];
            inverse[i][j] = d.inverse[order[i]][order[j]];
        }
    return true;
}

// A plate's readout needs room for two 5 x 5 matrices.
static int32_t currentReadoutStripHeight() { return isPlateAnalysis() ? plateReadoutStripHeight : readoutStripHeight; }

void drawMappingReadout() {
    for (auto& line : F.readoutLines) line[0] = 0;
    MappingReadout r;
    double H[5][5], Hinverse[5][5];
    if (F.probeElement && isPlateAnalysis() &&
        computePlateDerivativeTransform(F.probeElement, F.probePoint[0], F.probePoint[1], H, Hinverse) &&
        computeMappingReadout(F.probeElement, F.probePoint[0], F.probePoint[1], &r)) {
        snprintf(F.readoutLines[0], sizeof F.readoutLines[0], "x=%g, y=%g", r.point[0], r.point[1]);
        for (int m = 0; m < 2; ++m)
            for (int i = 0; i < 5; ++i) {
                char* line = F.readoutLines[1 + 5 * m + i];
                size_t used = (size_t)snprintf(line, sizeof F.readoutLines[0], "%s",
                                               i ? "         " : m ? "[H]⁻¹ = " : "[H] =    ");
                for (int j = 0; j < 5 && used < sizeof F.readoutLines[0]; ++j) {
                    char e[16];
                    formatMatrixEntry(m ? Hinverse[i][j] : H[i][j], e, sizeof e);
                    used += (size_t)snprintf(line + used, sizeof F.readoutLines[0] - used, " %s", e);
                }
            }
    } else if (F.probeElement && computeMappingReadout(F.probeElement, F.probePoint[0], F.probePoint[1], &r)) {
        char e[4][16], v[4][16], det[24];
        for (int k = 0; k < 4; ++k) {
            formatMatrixEntry(r.jacobian[k / 2][k % 2], e[k], sizeof e[k]);
            formatMatrixEntry(r.inverse[k / 2][k % 2], v[k], sizeof v[k]);
        }
        formatDeterminant(r.determinant, det, sizeof det);
        snprintf(F.readoutLines[0], sizeof F.readoutLines[0], "x=%g, y=%g", r.point[0], r.point[1]);
        snprintf(F.readoutLines[1], sizeof F.readoutLines[1], "[J] = %s %s   [J]\u207b\u00b9 = %s %s", e[0], e[1], v[0], v[1]);
        snprintf(F.readoutLines[2], sizeof F.readoutLines[2], "      %s %s               %s %s", e[2], e[3], v[2], v[3]);
        snprintf(F.readoutLines[3], sizeof F.readoutLines[3], "|J| = %s", det);
    } else if (isPlateAnalysis()) {
        // Off the elements the definitions stand in the numbers' places: for a plate the
        // cubic Hermite polynomials of its functions, in xi with the side b (in eta with h).
        const bool fromMinusOne = F.quadCoordinatesFromMinusOne != 0;
        const char* const lines[4] = {
            fromMinusOne ? "H01 = (1-\u03be)\u00b2(2+\u03be)/4,  H02 = (1+\u03be)\u00b2(2-\u03be)/4"
                         : "H01 = 1-3\u03be\u00b2+2\u03be\u00b3,  H02 = 3\u03be\u00b2-2\u03be\u00b3",
            fromMinusOne ? "H11 = b(1-\u03be)\u00b2(1+\u03be)/8,  H12 = -b(1+\u03be)\u00b2(1-\u03be)/8"
                         : "H11 = b(\u03be-2\u03be\u00b2+\u03be\u00b3),  H12 = b(\u03be\u00b3-\u03be\u00b2)",
            "the same in \u03b7 with h;  N = H(\u03be) H(\u03b7)",
            ""};
        for (int k = 0; k < 4; ++k) snprintf(F.readoutLines[k], sizeof F.readoutLines[k], "%s", lines[k]);
    } else {
        const char* const lines[4] = {"x = \u03a3 Ni xi,  y = \u03a3 Ni yi",
                                      "[J] = \u2202x/\u2202\u03be  \u2202x/\u2202\u03b7",
                                      "        \u2202y/\u2202\u03be  \u2202y/\u2202\u03b7", "|J| = det [J]"};
        for (int k = 0; k < 4; ++k) snprintf(F.readoutLines[k], sizeof F.readoutLines[k], "%s", lines[k]);
    }
    if (!shapeFunctionView) return;
    PixelRect client;
    if (!beginTeachingPicture(&readoutImage, shapeFunctionView, &client)) return;
    const int32_t top = client.bottom - currentReadoutStripHeight();
    selectWhitePenAndBrush();
    fillRectWithCurrentBrush(PixelRect{0, top, client.right, client.bottom});
    selectBlackPenBrushAndText();
    selectFontArial12();
    const int32_t lineStep = isPlateAnalysis() ? 13 : 15;
    for (int k = 0; k < 12; ++k)
        if (F.readoutLines[k][0]) drawTextAt(6, top + 14 + lineStep * k, F.readoutLines[k]);
    endTeachingPicture(&readoutImage, shapeFunctionView, client, top);
}

// ---- the panel's element picture and function plots ----

namespace {

constexpr int32_t pictureStripHeight = 150, elementBoxWidth = 170;
// The lines of a plot's label below its own; the next row keeps clear of them.
constexpr int32_t labelLineHeight = 12;

// The top of the panel's picture: just below its last row of controls.
int32_t pictureTop() { return dialogUnitsToPixelsY(254); }

PixelRect topStripArea() {
    PixelRect client{};
    if (shapeFunctionView) getClientRect(shapeFunctionView, &client);
    const int32_t top = pictureTop();
    return PixelRect{0, top, client.right, top + pictureStripHeight};
}

// The reference element of a function plot: natural points at a side of 1.6 plot units,
// triangles about their centroid.
void referencePlotPoint(int32_t nodeCount, double s, double t, double p[2]) {
    if (isTriangleNodeCount(nodeCount)) {
        p[0] = 1.6 * (s - 1.0 / 3.0), p[1] = 1.6 * (t - 1.0 / 3.0);
    } else {
        p[0] = 0.8 * s, p[1] = 0.8 * t;
    }
}

}  // namespace

double plotFunctionComponent(int32_t kind, int32_t f, int16_t code, double s, double t) {
    if (kind != plateFunctionKind) return planeShapeComponent(kind, f, code, s, t);
    // The reference square of side 2: natural slopes are the Cartesian ones.
    static const double square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    double values[16] = {};
    if (code < functionValue || code > functionDy2 || f < 0 || f >= 16) return 0.0;
    evaluateHermitePlateFunctions(square, code, s, t, values);
    return values[(f % 4) * 4 + f / 4];
}

namespace {

// The plot height of function f at (s, t): the panel's function value scale times 0.9 for
// the value (a plate's deflections 0.5, its slopes and twists 2.0), 0.2 for first and 0.1
// for second derivatives.
double plotHeight(int32_t nodeCount, int32_t f, double s, double t) {
    const int16_t code = F.displayedFunction;
    double factor = code == functionValue ? 0.9 : code <= functionDy ? 0.2 : 0.1;
    if (nodeCount == plateFunctionKind && code == functionValue) factor = f < 4 ? 0.5 : 2.0;
    return F.functionValueScale[code] * factor * plotFunctionComponent(nodeCount, f, code, s, t);
}

void projectPlotPoint(const double p[3], const double origin[2], double out[2]) {
    const double scale = 80.0 * F.plotSizeFactor;
    const double (&R)[3][3] = F.pictureRotation;
    out[0] = origin[0] + scale * (p[0] * R[0][0] + p[1] * R[1][0] + p[2] * R[2][0]);
    out[1] = origin[1] - scale * (p[0] * R[0][1] + p[1] * R[1][1] + p[2] * R[2][1]);
}

// The grid lines of a plot as polylines in natural coordinates: constant s and t for
// quadrilaterals, constant xi, eta and zeta for triangles; 8 divisions, 16 steps a line.
template <class Visit> void forEachPlotLine(int32_t nodeCount, Visit visit) {
    double line[17][2];
    for (int k = 0; k <= 8; ++k) {
        const int families = isTriangleNodeCount(nodeCount) ? 3 : 2;
        for (int family = 0; family < families; ++family) {
            for (int j = 0; j <= 16; ++j) {
                double a, b;
                if (isTriangleNodeCount(nodeCount)) {
                    const double c = k / 8.0, u = (1.0 - c) * j / 16.0;
                    a = family == 0 ? c : family == 1 ? u : 1.0 - c - u;
                    b = family == 0 ? u : family == 1 ? c : u;
                    if (family == 2) a = u, b = 1.0 - c - u;
                } else {
                    const double c = -1.0 + k / 4.0, u = -1.0 + j / 8.0;
                    a = family == 0 ? c : u;
                    b = family == 0 ? u : c;
                }
                line[j][0] = a, line[j][1] = b;
            }
            visit(line, 17);
        }
    }
}

void measurePlot(int32_t nodeCount, int32_t f, double extent[2]) {
    const double origin[2] = {0.0, 0.0};
    extent[0] = 1e300, extent[1] = -1e300;
    forEachPlotLine(nodeCount, [&](const double (*line)[2], int count) {
        for (int j = 0; j < count; ++j) {
            double p[3], q[2];
            referencePlotPoint(nodeCount, line[j][0], line[j][1], p);
            p[2] = plotHeight(nodeCount, f, line[j][0], line[j][1]);
            projectPlotPoint(p, origin, q);
            extent[0] = std::min(extent[0], q[1]);
            extent[1] = std::max(extent[1], q[1]);
        }
    });
}

// The depth of a plot point toward the viewer, by the plots' turn.
double plotPointDepth(const double p[3]) {
    const double (&R)[3][3] = F.pictureRotation;
    return p[0] * R[0][2] + p[1] * R[1][2] + p[2] * R[2][2];
}

}  // namespace

std::vector<PlotFace> buildFunctionPlotFaces(int32_t nodeCount, int32_t f, const double origin[2]) {
    // Natural points of an 8 by 8 grid: cells of the square split in two, or the
    // triangle's area cut in 64 small triangles.
    std::vector<std::array<double, 2>> natural;
    std::vector<std::array<int32_t, 3>> triangles;
    const bool triangle = isTriangleNodeCount(nodeCount);
    if (triangle) {
        auto index = [](int i, int j) { return i * 9 - i * (i - 1) / 2 + j; };
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8 - i; ++j) natural.push_back({i / 8.0, j / 8.0});
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8 - i; ++j) {
                triangles.push_back({index(i, j), index(i + 1, j), index(i, j + 1)});
                if (i + j < 7) triangles.push_back({index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)});
            }
    } else {
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) natural.push_back({-1.0 + i / 4.0, -1.0 + j / 4.0});
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const int32_t a = i * 9 + j, b = (i + 1) * 9 + j;
                triangles.push_back({a, b, b + 1});
                triangles.push_back({a, b + 1, a + 1});
            }
    }
    std::vector<std::array<double, 3>> model(natural.size());
    std::vector<double> values(natural.size());
    for (size_t k = 0; k < natural.size(); ++k) {
        referencePlotPoint(nodeCount, natural[k][0], natural[k][1], model[k].data());
        values[k] = plotFunctionComponent(nodeCount, f, F.displayedFunction, natural[k][0], natural[k][1]);
        model[k][2] = plotHeight(nodeCount, f, natural[k][0], natural[k][1]);
    }
    std::vector<PlotFace> faces;
    for (const auto& t : triangles) {
        PlotFace face{};
        double v[3][3];
        for (int k = 0; k < 3; ++k) {
            const auto& p = model[(size_t)t[k]];
            double q[2];
            projectPlotPoint(p.data(), origin, q);
            face.points[k] = PixelPoint{(int32_t)std::lround(q[0]), (int32_t)std::lround(q[1])};
            face.value += values[(size_t)t[k]] / 3;
            face.depth += plotPointDepth(p.data()) / 3;
            // View space: x right, y up, z toward the viewer.
            v[k][0] = q[0], v[k][1] = -q[1], v[k][2] = 80.0 * F.plotSizeFactor * plotPointDepth(p.data());
        }
        double a[3], b[3];
        for (int d = 0; d < 3; ++d) a[d] = v[1][d] - v[0][d], b[d] = v[2][d] - v[0][d];
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        face.light = length > 0 ? std::fabs(n[2]) / length : 1.0;
        faces.push_back(face);
    }
    // Far faces first, so that the near ones paint over them.
    std::stable_sort(faces.begin(), faces.end(), [](const PlotFace& x, const PlotFace& y) { return x.depth < y.depth; });
    return faces;
}

ColorRef contourBandColour(double value, double low, double high) {
    double f = high > low ? (value - low) / (high - low) : 0.5;
    f = std::min(20.0, std::floor(std::clamp(f, 0.0, 1.0) * 21)) / 20;
    return blueToRedShade(f);
}

namespace {

// The faces of a shaded or contoured plot, painted far to near.
void paintFunctionPlotFaces(int32_t nodeCount, int32_t f, const double origin[2]) {
    std::vector<PlotFace> faces = buildFunctionPlotFaces(nodeCount, f, origin);
    double low = 1e300, high = -1e300;
    for (const PlotFace& face : faces) low = std::min(low, face.value), high = std::max(high, face.value);
    for (const PlotFace& face : faces) {
        ColorRef colour;
        if (F.renderStyle == shapeContour) {
            colour = contourBandColour(face.value, low, high);
        } else {
            const double light = 0.35 + 0.65 * face.light;
            colour = rgbColor((int)(110 * light), (int)(170 * light), (int)(245 * light));
        }
        fillTriangleInColour(face.points, colour);
    }
}

void drawFunctionPlot(int32_t nodeCount, int32_t f, const double origin[2]) {
    const bool faces = F.renderStyle == shapeShading || F.renderStyle == shapeContour;
    if (faces) paintFunctionPlotFaces(nodeCount, f, origin);
    // Contour bands are the picture: their grid lines only with the element edges.
    if (F.renderStyle == shapeContour && !F.showElementEdges) return;
    selectBlackPen();
    forEachPlotLine(nodeCount, [&](const double (*line)[2], int count) {
        for (int j = 0; j < count; ++j) {
            double p[3], q[2];
            referencePlotPoint(nodeCount, line[j][0], line[j][1], p);
            p[2] = plotHeight(nodeCount, f, line[j][0], line[j][1]);
            projectPlotPoint(p, origin, q);
            if (j == 0) moveToPoint((int32_t)std::lround(q[0]), (int32_t)std::lround(q[1]));
            else lineToPoint((int32_t)std::lround(q[0]), (int32_t)std::lround(q[1]));
        }
    });
    if (F.renderStyle == shapeContour) return;
    // Node legs in grey, from the base to the surface over each node (a plate's four corners).
    selectGreyPen();
    const int32_t nodes = nodeCount == plateFunctionKind ? 4 : nodeCount;
    for (int32_t i = 0; i < nodes; ++i) {
        double s, t, p[3], base[2], top[2];
        elementNodeNaturalPoint(nodes, i, &s, &t);
        referencePlotPoint(nodeCount, s, t, p);
        p[2] = 0.0;
        projectPlotPoint(p, origin, base);
        p[2] = plotHeight(nodeCount, f, s, t);
        projectPlotPoint(p, origin, top);
        moveToPoint((int32_t)std::lround(base[0]), (int32_t)std::lround(base[1]));
        lineToPoint((int32_t)std::lround(top[0]), (int32_t)std::lround(top[1]));
    }
    selectBlackPen();
}

void drawDigitNear(double x, double y, double cx, double cy, int32_t index) {
    double dx = x - cx, dy = y - cy, length = std::hypot(dx, dy);
    if (length > 0) x += 8.0 * dx / length, y += 8.0 * dy / length;
    drawCharAt((int32_t)x - 2, (int32_t)y + 3, (char)('1' + index));
}

// The element in its own coordinates in the left box of the top strip: edges traced through
// its functions (curved where its mid-side nodes are off the chords), nodes and their numbers.
void drawElementInStrip(const Element* element, const PixelRect& strip) {
    const int32_t n = element->nodeCount;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int32_t i = 0; i < n; ++i)
        for (int d = 0; d < 2; ++d) {
            lo[d] = std::min(lo[d], element->nodes[i]->coordinates[d]);
            hi[d] = std::max(hi[d], element->nodes[i]->coordinates[d]);
        }
    const double centre[2] = {(hi[0] + lo[0]) / 2, (hi[1] + lo[1]) / 2};
    const double boxHeight = (int32_t)(0.7 * pictureStripHeight);
    const double spanX = std::max(hi[0] - lo[0], 1e-30), spanY = std::max(hi[1] - lo[1], 1e-30);
    const double scale = std::min((elementBoxWidth - 10) / spanX, boxHeight / spanY);
    const double origin[2] = {(double)(int32_t)(elementBoxWidth * 0.5 + 10),
                              strip.top + (double)(int32_t)(0.45 * pictureStripHeight)};
    auto place = [&](double s, double t, double out[2]) {
        double point[3];
        mapNaturalPointToElement(element, s, t, point);
        mapElementPointToPicture(point, out, scale, centre, origin);
    };
    selectBlackPen();
    const bool triangle = isTriangleNodeCount(n);
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const double triangleCorners[3][2] = {{1, 0}, {0, 1}, {0, 0}};
    const int sides = triangle ? 3 : 4;
    for (int side = 0; side < sides; ++side) {
        const double* a = triangle ? triangleCorners[side] : corners[side];
        const double* b = triangle ? triangleCorners[(side + 1) % 3] : corners[(side + 1) % 4];
        for (int j = 0; j <= 8; ++j) {
            double q[2];
            place(a[0] + (b[0] - a[0]) * j / 8.0, a[1] + (b[1] - a[1]) * j / 8.0, q);
            if (j == 0) moveToPoint((int32_t)std::lround(q[0]), (int32_t)std::lround(q[1]));
            else lineToPoint((int32_t)std::lround(q[0]), (int32_t)std::lround(q[1]));
        }
    }
    double mapped[8][2], cx = 0, cy = 0;
    for (int32_t i = 0; i < n && i < 8; ++i) {
        const double xy[2] = {element->nodes[i]->coordinates[0], element->nodes[i]->coordinates[1]};
        mapElementPointToPicture(xy, mapped[i], scale, centre, origin);
        cx += mapped[i][0] / n, cy += mapped[i][1] / n;
    }
    selectFontArial12();
    for (int32_t i = 0; i < n && i < 8; ++i) {
        drawPointMarker(PixelPoint{(int32_t)mapped[i][0], (int32_t)mapped[i][1]}, 2);
        drawDigitNear(mapped[i][0], mapped[i][1], cx, cy, i);
    }
    // The element's integration points, mapped through its functions, in blue.
    if (F.showIntegrationPoints && element->propertySet) {
        integrationPointTable.rulePointCount = getElementIntegrationScheme(element, (int16_t)n);
        fillIntegrationPointShapeTable((int16_t)n, element->propertySet->elementType, fillRulePoints);
        selectBluePen();
        const int16_t points = std::min<int16_t>(integrationPointTable.rulePointCount, integrationTableEntries);
        for (int16_t q = 0; q < points; ++q) {
            double at[2];
            place(integrationPointTable.naturalCoordinates[q][0], integrationPointTable.naturalCoordinates[q][1], at);
            drawPointMarker(PixelPoint{(int32_t)std::lround(at[0]), (int32_t)std::lround(at[1])}, 4);
        }
        selectBlackPen();
    }
}

// A blue arrow from (x0, y0) to (x1, y1) with its two head strokes and its label.
void drawAxisArrow(double x0, double y0, double x1, double y1, const int32_t head[2][2], const char* label,
                   int32_t lx, int32_t ly) {
    moveToPoint((int32_t)x0, (int32_t)y0);
    lineToPoint((int32_t)x1, (int32_t)y1);
    for (int k = 0; k < 2; ++k) {
        moveToPoint((int32_t)x1, (int32_t)y1);
        lineToPoint((int32_t)x1 + head[k][0], (int32_t)y1 + head[k][1]);
    }
    drawTextAt((int32_t)x1 + lx, (int32_t)y1 + ly, label);
}

// The parent element in natural coordinates right of the element: a triangle of side 100 or
// a square of side 85 resting on the line 120 px below the strip's top, its nodes numbered.
// A plate's square carries its side lengths on light grey dimension lines above and to the
// right: b and h are 2 in the (-1,-1)-(1,1) coordinates, else 1.
void drawPlateDimensionLines(const double corner[4][2]) {
    selectLightGreyPen();
    const int32_t top = (int32_t)corner[2][1], right = (int32_t)corner[1][0];
    const int32_t left = (int32_t)corner[3][0], bottom = (int32_t)corner[1][1];
    const int32_t lineY = top - 27, lineX = right + 30;
    for (int32_t x : {left, right}) {
        moveToPoint(x, lineY);
        lineToPoint(x + (x == left ? 30 : -30), lineY);
        moveToPoint(x, top - 31);
        lineToPoint(x, top - 21);
    }
    for (int32_t y : {top, bottom}) {
        moveToPoint(lineX, y);
        lineToPoint(lineX, y + (y == top ? 35 : -35));
        moveToPoint(right + 24, y);
        lineToPoint(right + 34, y);
    }
    selectFontArial14();
    setTextColor(rgbColor(0, 0, 0));
    const bool two = F.quadCoordinatesFromMinusOne != 0;
    drawTextAt(left + 34, top - 24, two ? "b=2" : "b=1");
    drawTextAt(right + 22, top + 43, two ? "h=2" : "h=1");
    F.plateDimensionsShown = 1;
}

// The definition of area coordinates on the parent triangle: the probe's point (else the
// centroid) joined to the corners cuts it into A1, A2 and A3, each opposite its own corner,
// and the strip's foot reads A = A1 + A2 + A3, xi = A1/A, eta = A2/A, zeta = A3/A.
void drawAreaCoordinateFigure(const double corner[4][2], const PixelRect& strip) {
    double L[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    if (F.probeElement && isTriangleNodeCount(F.probeElement->nodeCount))
        L[0] = F.probePoint[0], L[1] = F.probePoint[1], L[2] = 1.0 - L[0] - L[1];
    double P[2] = {0, 0};
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 2; ++d) P[d] += L[k] * corner[k][d];
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 2; ++d) F.areaFigureCorners[k][d] = corner[k][d];
    F.areaFigurePoint[0] = P[0], F.areaFigurePoint[1] = P[1];
    selectLightGreyPen();
    for (int k = 0; k < 3; ++k) {
        moveToPoint((int32_t)std::lround(P[0]), (int32_t)std::lround(P[1]));
        lineToPoint((int32_t)std::lround(corner[k][0]), (int32_t)std::lround(corner[k][1]));
    }
    selectFontArial12();
    setTextColor(rgbColor(128, 128, 128));
    static const char* const names[3] = {"A1", "A2", "A3"};
    for (int k = 0; k < 3; ++k) {
        // A_k lies opposite corner k: the triangle of the point and the two other corners.
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const double x = (P[0] + corner[a][0] + corner[b][0]) / 3, y = (P[1] + corner[a][1] + corner[b][1]) / 3;
        drawTextAt((int32_t)x - 6, (int32_t)y + 4, names[k]);
    }
    setTextColor(rgbColor(0, 0, 0));
    drawTextAt(strip.left + 4, strip.bottom - 5, "A = A1+A2+A3,  \u03be = A1/A,  \u03b7 = A2/A,  \u03b6 = A3/A");
    F.areaFigureShown = 1;
}

void drawParentInStrip(int32_t n, const PixelRect& strip) {
    F.plateDimensionsShown = 0;
    F.areaFigureShown = 0;
    const bool triangle = isTriangleNodeCount(n);
    const double ox = triangle ? (strip.right + elementBoxWidth) / 2.0 : strip.right - 85 - 5;
    const double oy = strip.top + 120;
    double corner[4][2];
    const int count = triangle ? 3 : 4;
    if (triangle) {
        const double c[3][2] = {{-50, 0}, {50, 0}, {0, -86.67}};
        for (int k = 0; k < 3; ++k) corner[k][0] = ox + c[k][0], corner[k][1] = oy + c[k][1];
    } else {
        const double c[4][2] = {{-42.5, 0}, {42.5, 0}, {42.5, -85}, {-42.5, -85}};
        for (int k = 0; k < 4; ++k) corner[k][0] = ox + c[k][0], corner[k][1] = oy + c[k][1];
    }
    if (triangle) drawAreaCoordinateFigure(corner, strip);
    selectBlackPen();
    moveToPoint((int32_t)corner[count - 1][0], (int32_t)corner[count - 1][1]);
    for (int k = 0; k < count; ++k) lineToPoint((int32_t)corner[k][0], (int32_t)corner[k][1]);
    double cx = 0, cy = 0;
    for (int k = 0; k < count; ++k) cx += corner[k][0] / count, cy += corner[k][1] / count;
    selectFontArial12();
    const bool midSides = n == 6 || n == 8;
    for (int32_t i = 0; i < n; ++i) {
        int k = midSides ? i / 2 : i;
        double x = corner[k][0], y = corner[k][1];
        if (midSides && i % 2) x = (x + corner[(k + 1) % count][0]) / 2, y = (y + corner[(k + 1) % count][1]) / 2;
        drawDigitNear(x, y, cx, cy, i);
    }
    // The natural axes in blue.
    selectBluePen();
    setTextColor(rgbColor(0, 0, 255));
    if (triangle) {
        const int32_t xiHead[2][2] = {{3, -3}, {5, 0}}, etaHead[2][2] = {{-3, -3}, {-5, 0}},
                      zetaHead[2][2] = {{-2, 4}, {2, 4}};
        drawAxisArrow(corner[0][0], corner[0][1], corner[0][0] - 12.99, corner[0][1] + 7.5, xiHead, "\u03be", -8, 7);
        drawAxisArrow(corner[1][0], corner[1][1], corner[1][0] + 12.99, corner[1][1] + 7.5, etaHead, "\u03b7", 2, 7);
        drawAxisArrow(corner[2][0], corner[2][1], corner[2][0], corner[2][1] - 15, zetaHead, "\u03b6", -3, -5);
    } else {
        const int32_t xiHead[2][2] = {{-4, -2}, {-4, 2}}, etaHead[2][2] = {{-2, 4}, {2, 4}};
        const bool plate = isPlateAnalysis() && n == 4;
        if (plate) drawPlateDimensionLines(corner);
        selectBluePen();
        setTextColor(rgbColor(0, 0, 255));
        if (F.quadCoordinatesFromMinusOne) {
            drawAxisArrow(ox, oy - 42.5, corner[1][0] + 15, oy - 42.5, xiHead, "\u03be", plate ? -2 : 3, plate ? -7 : 0);
            drawAxisArrow(ox, oy - 42.5, ox, corner[2][1] - 15, etaHead, "\u03b7", plate ? 5 : 0, plate ? 3 : -3);
        } else {
            drawAxisArrow(corner[0][0], corner[0][1], corner[1][0] + 15, corner[1][1], xiHead, "\u03be", 3, 0);
            drawAxisArrow(corner[0][0], corner[0][1], corner[3][0], corner[3][1] - 15, etaHead, "\u03b7", 0, -3);
        }
    }
    selectBlackPenBrushAndText();
}

}  // namespace

namespace {

// The subscript of the plotted quantity after the function number.
const char* const quantitySuffix[6] = {"", ",x", ",y", ",xy", ",xx", ",yy"};

void writeFunctionLabel(int32_t n, int32_t f, const MappingReadout* at) {
    char (&lines)[5][48] = F.functionLabels[f];
    for (auto& line : lines) line[0] = 0;
    // A plate's function: its name, with the probe its value there.
    if (n == plateFunctionKind) {
        // Named by its node and DOF: deflection 0, the slopes by xi and eta, the twist.
        static const char* const dofNames[4] = {"0", "\u03be", "\u03b7", "\u03be\u03b7"};
        char name[24];
        snprintf(name, sizeof name, "N%d%s%s", f % 4 + 1, dofNames[f / 4], quantitySuffix[F.displayedFunction]);
        if (at) snprintf(lines[0], sizeof lines[0], "%s=%-7.4f", name,
                         plotFunctionComponent(n, f, functionValue, F.probePoint[0], F.probePoint[1]));
        else snprintf(lines[0], sizeof lines[0], "%s", name);
        return;
    }
    if (!at) {
        char formula[40];
        writeShapeFunctionFormula(n, f, formula, sizeof formula);
        snprintf(lines[0], sizeof lines[0], "N%d = %s", f + 1, formula);
        return;
    }
    // The subscript names the plotted quantity; the number is the function's own value.
    snprintf(lines[0], sizeof lines[0], "N%d%s=%-7.4f", f + 1, quantitySuffix[F.displayedFunction], at->N[f]);
    const double values[4] = {at->dNdxi[f], at->dNdeta[f], at->dNdx[f], at->dNdy[f]};
    const char* const names[4] = {"\u03be", "\u03b7", "x", "y"};
    for (int k = 0; k < 4; ++k) {
        char v[24];
        formatDerivativeValue(values[k], v, sizeof v);
        snprintf(lines[k + 1], sizeof lines[k + 1], "N%d,%s%s", f + 1, names[k], v);
    }
}

// Centred under the plot: the label in black, the derivatives in blue below it.
void drawFunctionLabel(int32_t f, double centreX, double y) {
    selectFontArial12();
    for (int k = 0; k < 5; ++k) {
        const char* line = F.functionLabels[f][k];
        if (!*line) continue;
        const int32_t width = (int32_t)strlen(line) * 5;
        if (k == 1) setTextColor(rgbColor(0, 0, 255));
        drawTextAt((int32_t)centreX - width / 2, (int32_t)y + labelLineHeight * k, line);
    }
    selectBlackPenBrushAndText();
}

}  // namespace

void writeShapeFunctionFormula(int32_t n, int32_t node, char* text, size_t capacity) {
    double s, t;
    elementNodeNaturalPoint(n, node, &s, &t);
    if (isTriangleNodeCount(n)) {
        static const char* const names[3] = {"\u03be", "\u03b7", "\u03b6"};
        const double L[3] = {s, t, 1.0 - s - t};
        int first = -1, second = -1;
        for (int k = 0; k < 3; ++k)
            if (L[k] > 0.25) (first < 0 ? first : second) = k;
        if (n == 3) snprintf(text, capacity, "%s", names[first]);
        else if (second < 0) snprintf(text, capacity, "%s(2%s-1)", names[first], names[first]);
        else snprintf(text, capacity, "4%s%s", names[first], names[second]);
        return;
    }
    auto sign = [](double v) { return v > 0 ? "+" : "-"; };
    if (n == 4) snprintf(text, capacity, "(1%s\u03be)(1%s\u03b7)/4", sign(s), sign(t));
    else if (s == 0.0) snprintf(text, capacity, "(1-\u03be\u00b2)(1%s\u03b7)/2", sign(t));
    else if (t == 0.0) snprintf(text, capacity, "(1%s\u03be)(1-\u03b7\u00b2)/2", sign(s));
    else
        snprintf(text, capacity, "(1%s\u03be)(1%s\u03b7)(%s\u03be%s\u03b7-1)/4", sign(s), sign(t), s > 0 ? "" : "-",
                 sign(t));
}

void mapElementPointToPicture(const double point[2], double out[2], double scale, const double centre[2],
                              const double origin[2]) {
    out[0] = (point[0] - centre[0]) * scale + origin[0];
    out[1] = -(point[1] - centre[1]) * scale + origin[1];
}

double functionPlotSlotOffset(int32_t nodeCount, bool plate, int32_t function) {
    static const double triangles[3] = {-150, 0, 150}, quads[4] = {-225, -75, 75, 225},
                        plates[4] = {-210, -70, 70, 210};
    if (plate) return plates[function % 4];
    return isTriangleNodeCount(nodeCount) ? triangles[function % 3] : quads[function % 4];
}

void layoutFunctionRows(int32_t count, int32_t perRow, double firstRowStart, const double (*extents)[2],
                        int16_t* rowTop, int16_t* rowBottom, int32_t rowGap) {
    double start = firstRowStart;
    for (int32_t first = 0; first < count; first += perRow) {
        const int32_t last = std::min(count, first + perRow);
        double lo = 1e300, hi = -1e300;
        for (int32_t i = first; i < last; ++i) lo = std::min(lo, extents[i][0]), hi = std::max(hi, extents[i][1]);
        const int16_t top = (int16_t)(start - lo), bottom = (int16_t)(top + hi);
        for (int32_t i = first; i < last; ++i) rowTop[i] = top, rowBottom[i] = bottom;
        start = bottom + rowGap;
    }
}

double fitFunctionRowsStart(int32_t count, int32_t perRow, double preferredStart, const double (*extents)[2],
                            double areaHeight, int32_t rowGap, int32_t labelRoom) {
    int16_t tops[20], bottoms[20];
    if (count < 1 || count > 20) return preferredStart;
    layoutFunctionRows(count, perRow, preferredStart, extents, tops, bottoms, rowGap);
    const double overflow = bottoms[count - 1] + labelRoom - areaHeight;
    if (overflow <= 0) return preferredStart;
    // Up by what the last row passes the bottom, no higher than a row's gap below the top.
    const double lowest = std::min(preferredStart, (double)rowGap / 3.0);
    return std::max(lowest, preferredStart - overflow);
}

PixelRect functionPlotArea() {
    if (!shapeFunctionView) return PixelRect{0, 0, 0, 0};
    PixelRect client;
    getClientRect(shapeFunctionView, &client);
    return PixelRect{0, pictureTop() + pictureStripHeight, client.right, client.bottom - currentReadoutStripHeight()};
}

void drawElementMappingPicture(bool redrawLast) {
    const Element* element = F.probeElement ? F.probeElement : redrawLast ? F.lastPictureElement : nullptr;
    // Off the elements the picture keeps what it shows unless asked to draw it again.
    if (!shapeFunctionView || (!element && F.lastPictureElement)) return;
    PixelRect client;
    if (!beginTeachingPicture(&readoutImage, shapeFunctionView, &client)) return;
    const PixelRect strip = topStripArea(), plots = functionPlotArea();
    selectWhitePenAndBrush();
    fillRectWithCurrentBrush(PixelRect{0, strip.top, client.right, plots.bottom});
    if (element && isPlaneElement(element)) {
        F.lastPictureElement = element;
        drawElementInStrip(element, strip);
        drawParentInStrip(element->nodeCount, strip);
        // The plots stay within the lower picture however far they are dragged.
        setClipRect(plots);
        // A 4-node plate element shows its 16 Hermite functions, four per node.
        const bool plate = isPlateAnalysis() && element->nodeCount == 4;
        const int32_t n = plate ? 16 : element->nodeCount, kind = plate ? plateFunctionKind : n;
        double extents[20][2];
        // A third of the way down leaves room for the labels under the plots; a second row
        // that would pass the bottom takes the rows up, and where even then it would, the
        // plots are drawn smaller (the drawing scale itself stays).
        const int32_t perRow = isTriangleNodeCount(n) ? 3 : 4;
        const int32_t rowGap = plate ? 45 : 45 + 4 * labelLineHeight;
        const int32_t labelRoom = plate ? 12 + labelLineHeight : 12 + 5 * labelLineHeight;
        const int32_t height = plots.bottom - plots.top;
        const double preferredStart = plate ? 160.0 : height / 3.0;
        const double chosenFactor = F.plotSizeFactor;
        // The shrink is found at the first drawing scale, so that the trackbar still sizes
        // the plots from there as the user asks.
        F.plotSizeFactor = firstPlotSizeFactor;
        double shrink = 1.0, start = preferredStart;
        for (int attempt = 0; attempt < 8; ++attempt) {
            for (int32_t f = 0; f < n; ++f) measurePlot(kind, f, extents[f]);
            start = fitFunctionRowsStart(n, perRow, preferredStart, extents, height, rowGap, labelRoom);
            layoutFunctionRows(n, perRow, start, extents, F.functionPlotRowTop, F.functionPlotRowBottom, rowGap);
            const double needed = F.functionPlotRowBottom[n - 1] + labelRoom - start, room = height - start;
            if (needed <= room || shrink < 0.05) break;
            // Only the plots shrink; the gaps, labels and slots keep their pixels.
            const int32_t rows = (n + perRow - 1) / perRow;
            const double fixed = labelRoom + (rows - 1) * rowGap;
            const double ratio = needed > fixed ? std::max(0.05, (room - fixed) / (needed - fixed)) : 0.9;
            shrink *= std::min(0.95, ratio);
            F.plotSizeFactor = firstPlotSizeFactor * shrink;
        }
        F.plotSizeFactor = chosenFactor * shrink;
        for (int32_t f = 0; f < n; ++f) measurePlot(kind, f, extents[f]);
        start = fitFunctionRowsStart(n, perRow, preferredStart, extents, height, rowGap, labelRoom);
        layoutFunctionRows(n, perRow, start, extents, F.functionPlotRowTop, F.functionPlotRowBottom, rowGap);
        F.shownPlotSizeFactor = F.plotSizeFactor;
        MappingReadout at;
        const bool probed = F.probeElement == element &&
                            computeMappingReadout(element, F.probePoint[0], F.probePoint[1], &at);
        for (int32_t f = 0; f < n; ++f) {
            // The slots keep the drawing scale's spacing, so the labels stand apart as before.
            const double origin[2] = {F.plotBaseOrigin[0] + functionPlotSlotOffset(n, plate, f) * chosenFactor,
                                      F.plotBaseOrigin[1] + F.functionPlotRowTop[f]};
            drawFunctionPlot(kind, f, origin);
            writeFunctionLabel(kind, f, probed ? &at : nullptr);
            drawFunctionLabel(f, origin[0], F.plotBaseOrigin[1] + F.functionPlotRowBottom[f] + 12);
        }
        F.plotSizeFactor = chosenFactor;
        restoreClipRegion(nullptr);
    }
    selectBlackPen();
    moveToPoint(0, plots.top);
    lineToPoint(client.right, plots.top);
    endTeachingPicture(&readoutImage, shapeFunctionView, client, strip.top);
}

namespace {

// A press in the lower picture starts a drag of the plots: the middle button turns them;
// with "Turn" chosen the right button moves them and the others turn, with "Move" the
// reverse.
void pressFunctionPlots(int32_t x, int32_t y, uint8_t button) {
    const PixelRect area = functionPlotArea();
    if (F.plotDrag || x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
    bool turn = button == mouseKeyMiddle ? true : F.plotDragMode ? button != mouseKeyRight : button == mouseKeyRight;
    F.plotDrag = turn ? teachingDragRotate : teachingDragMove;
    F.plotDragAnchor = PixelPoint{x, y};
    F.plotDragOrigin[0] = F.plotBaseOrigin[0], F.plotDragOrigin[1] = F.plotBaseOrigin[1];
    std::copy(&F.pictureRotation[0][0], &F.pictureRotation[0][0] + 9, &F.plotDragRotation[0][0]);
    showTeachingDragCursor(shapeViewDragCode());
}

void moveFunctionPlots(int32_t x, int32_t y) {
    if (!F.plotDrag) return;
    showTeachingDragCursor(shapeViewDragCode());
    const PixelRect area = functionPlotArea();
    if (F.plotDrag == teachingDragMove) {
        F.plotBaseOrigin[0] = F.plotDragOrigin[0] + (x - F.plotDragAnchor.x);
        F.plotBaseOrigin[1] = F.plotDragOrigin[1] + (y - F.plotDragAnchor.y);
    } else {
        const int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
        const int16_t radius = (int16_t)std::sqrt(std::pow((area.right - area.left) / 2.0, 2) +
                                                  std::pow((area.bottom - area.top) / 2.0, 2));
        if (distanceFromCentre(PixelPoint{x, y}, PixelPoint{cx, cy}) > radius) return;
        double turn[3][3];
        computeArcballRotation(F.plotDragAnchor.x, F.plotDragAnchor.y, x, y, cx, cy, radius, turn);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) {
                double sum = 0.0;
                for (int m = 0; m < 3; ++m) sum += F.plotDragRotation[k][m] * turn[m][j];
                F.pictureRotation[k][j] = sum;
            }
    }
    drawElementMappingPicture(true);
}

void releaseFunctionPlots(int32_t x, int32_t y) {
    if (!F.plotDrag) return;
    moveFunctionPlots(x, y);
    F.plotDrag = teachingDragNone;
    showTeachingDragCursor(teachingDragNone);
}

}  // namespace
