// A read DXF drawing entered into the model tables. The file is read and checked whole
// before the model is touched, so a refused file leaves the model as it was.
#include "exchange/dxf_import.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "geometry/coincidence_grid.h"
#include "exchange/dxf_parse.h"
#include "exchange/part_placement.h"
#include "exchange/text_mesh_model.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/image_files.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

namespace {

// Turns a parsed drawing into model curves, surface meshes and one volume mesh, with a progress
// window over the work. importDxfFile reads the bytes, has them parsed, and only then lets
// convertWithProgress call addDxfDrawingToModel, either directly or through the placement step.
// Curves go in first, their ends merged through PointMerger; faces and solids follow and share one
// node list, so a corner used by both becomes one model node. The record below is the state these
// steps share: the window, the watcher and the counts. The functions that update the window do
// nothing while the record holds none.
DxfImportRecord importRecord;

// The parser keeps its own copy of the kinds it gives.
static_assert(curveStraightLine == 1 && curveAcuteArc == 10 && curveClockwiseArc == 11 &&
              curveClockwiseCircle == 16 && curveQuarterEllipse == 21 && curveHalfEllipse == 22 &&
              curveFullEllipse == 23 && curveBSpline == 32 && curvePolyline == 36);

// Points of the model within CoincidenceTolerance on every axis are one point.
class PointMerger {
public:
    // The grid starts with the points already in the model, so imported curve ends can join
    // existing geometry as well as each other.
    PointMerger() : grid_(CoincidenceTolerance) {
        for (int32_t i = 0; i < modelTables.pointCount; ++i) grid_.add(modelTables.pointTable[i]);
    }
    // Returns the point already within tolerance, or else makes one and adds it to the grid so
    // that later ends can meet it. The pointer is taken before the commit, so the grid and the
    // caller get the record just filled, whatever scratchPoint names afterwards.
    ModelPoint* find(const DxfVector& p) {
        double c[3] = {p[0], p[1], p[2]};
        if (ModelPoint* found = grid_.find(c)) return found;
        for (int k = 0; k < 3; ++k) scratchPoint->coordinates[k] = c[k];
        ModelPoint* point = scratchPoint;
        commitScratchPoint();
        grid_.add(point);
        return point;
    }

private:
    CoincidenceGrid<ModelPoint> grid_;
};

void setPoint(double* out, const DxfVector& p) {
    for (int k = 0; k < 3; ++k) out[k] = p[(size_t)k];
}

// Fills a curve record but does not append it; the caller does that. End points go through the
// merger, while control points keep the drawing's exact coordinates.
Curve* makeCurve(const DxfCurve& c, PointMerger& points) {
    Curve* curve = createCurveRecord();
    curve->kind = c.kind;
    if (c.kind == curveStraightLine || c.kind == curveBSpline || c.kind == curvePolyline) {
        int32_t n = (int32_t)c.points.size();
        resizeCurveControlPoints(curve, n);
        for (int32_t i = 0; i < n; ++i) setPoint(curve->controlPoints[i], c.points[(size_t)i]);
        // The point list must not be empty here; the parser gives these kinds at least two points.
        // A closed polyline repeats its first point at the end, so both ends find the same model
        // point.
        curve->endPoints[0] = points.find(c.points.front());
        curve->endPoints[1] = points.find(c.points.back());
        return curve;
    }
    setPoint(curve->geometry[curvePlaneNormal], c.normal);
    curve->endPoints[0] = points.find(c.start);
    // A closed circle or ellipse reuses its start point outright, so its ends are one point
    // without a second lookup.
    curve->endPoints[1] = c.kind == curveClockwiseCircle || c.kind == curveFullEllipse ? curve->endPoints[0]
                                                                                          : points.find(c.end);
    curve->geometryValues[curveSweepAngle] = c.sweep;
    if (isPlainEllipseKind(c.kind)) {
        resizeCurveControlPoints(curve, 3);
        setPoint(curve->controlPoints[0], c.centre);
        setPoint(curve->controlPoints[1], c.start);
        setPoint(curve->controlPoints[2], c.end);
        curve->geometryValues[curveFirstRadius] = c.majorRadius;
        curve->geometryValues[curveSecondRadius] = c.minorRadius;
    } else {
        resizeCurveControlPoints(curve, 1);
        setPoint(curve->controlPoints[0], c.centre);
        curve->geometryValues[curveFirstRadius] = c.radius;
    }
    return curve;
}

// Each step points an entry at its grandparent and moves there, which shortens the chain for later
// lookups. With 3 -> 2 -> 1 -> 0, a search from 3 sets parent[3] to 1, goes on to 1 and then
// reaches the root 0.
int32_t findRoot(std::vector<int32_t>& parent, int32_t i) {
    while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
    return i;
}

Node* nodeFor(std::vector<Node*>& made, const DxfDrawing& d, int32_t i) {
    // A reference to the slot, so the node made below is remembered and the next use of index i
    // gets the same one. Drawing nodes that no face or solid uses are never made.
    Node*& n = made[(size_t)i];
    if (!n) {
        double c[3];
        setPoint(c, d.nodes[(size_t)i]);
        n = addNodeAt(c);
    }
    return n;
}

// Faces that share a node form one surface mesh.
void addFaceSurfaces(const DxfDrawing& d, std::vector<Node*>& made) {
    if (d.faces.empty()) return;
    // Union-find over the drawing's node indices. Faces {0,1,2}, {2,3,4} and {5,6,7} leave the
    // roots 0 and 5: the first two faces share node 2 and form one mesh, the third forms another.
    std::vector<int32_t> parent(d.nodes.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = (int32_t)i;
    for (const DxfFace& f : d.faces)
        for (int k = 1; k < f.nodeCount; ++k) {
            int32_t a = findRoot(parent, f.nodes[0]), b = findRoot(parent, f.nodes[k]);
            if (a != b) parent[(size_t)b] = a;
        }
    std::unordered_map<int32_t, std::vector<const DxfFace*>> groups;
    // Roots in the order of their first faces. Walking the unordered map instead would leave the
    // order of the new meshes unspecified.
    std::vector<int32_t> order;
    for (const DxfFace& f : d.faces) {
        // After the unions all corners of a face have the same root, so the first corner is enough
        // to find its group.
        int32_t root = findRoot(parent, f.nodes[0]);
        if (!groups.count(root)) order.push_back(root);
        groups[root].push_back(&f);
    }
    for (int32_t root : order) {
        const auto& faces = groups[root];
        std::vector<Node*> nodes;
        std::vector<Element*> elements;
        for (const DxfFace* f : faces) {
            Element* e = createElementRecord(f->nodeCount, 2);
            for (int k = 0; k < f->nodeCount; ++k) {
                // Must be read before nodeFor fills the slot. It puts each node into the mesh's
                // list once, however many of its faces use it.
                bool fresh = !made[(size_t)f->nodes[k]];
                e->nodes[k] = nodeFor(made, d, f->nodes[k]);
                if (fresh) nodes.push_back(e->nodes[k]);
            }
            elements.push_back(e);
        }
        SurfaceMesh* s = createSurfaceMesh(0, (int32_t)elements.size(), (int32_t)nodes.size(), 0, 0);
        for (size_t i = 0; i < elements.size(); ++i) s->elements[i] = elements[i];
        for (size_t i = 0; i < nodes.size(); ++i) s->nodes[i] = nodes[i];
        buildImportedSurfaceEdges(s);
        initSurfaceMeshFlags(s, 1);
        appendSurfaceMesh(s);
        ++importRecord.surfacesAdded;
    }
}

// The polygon meshes' solids make one volume mesh.
void addSolidVolume(const DxfDrawing& d, std::vector<Node*>& made) {
    if (d.solids.empty()) return;
    std::vector<Node*> nodes;
    std::vector<Element*> elements;
    for (const DxfSolid& s : d.solids) {
        Element* e = createElementRecord(8, 3);
        for (int k = 0; k < 8; ++k) {
            // Slots filled by the face meshes are not fresh: such a node is shared by the solid's
            // element but not listed again in the volume mesh.
            bool fresh = !made[(size_t)s.nodes[k]];
            e->nodes[k] = nodeFor(made, d, s.nodes[k]);
            if (fresh) nodes.push_back(e->nodes[k]);
        }
        elements.push_back(e);
    }
    VolumeMesh* v = createVolumeMeshRecord();
    v->elementCount = (int32_t)elements.size();
    v->elements = allocateArray<Element*>(v->elementCount);
    for (size_t i = 0; i < elements.size(); ++i) v->elements[i] = elements[i];
    v->nodeCount = (int32_t)nodes.size();
    v->nodes = allocateArray<Node*>(v->nodeCount);
    for (size_t i = 0; i < nodes.size(); ++i) v->nodes[i] = nodes[i];
    initVolumeMeshFlags(v);
    appendVolumeMesh(v);
    ++importRecord.volumesAdded;
}

enum : int16_t {
    curveCountItem = 3, progressItem = 4, faceCountItem = 5, solidCountItem = 6, fileNameItem = 7, versionItem = 8,
    curveLabelItem = 9, faceLabelItem = 10, solidLabelItem = 11, convertingItem = 12, createdGroup = 13,
};

// The converting line lies on the same row as the face count and starts hidden;
// showConversionStage shows either the counts or that line, so the two never overlap.
const DialogItemTemplate progressItems[] = {
    {itemHeadline, itemStaticText, "Importing DXF data and creating model...", 6, 4, 220, 12, 0},
    {fileNameItem, itemStaticText, "", 6, 20, 220, 10, 0},
    {versionItem, itemStaticText, "", 6, 32, 220, 10, 0},
    {createdGroup, itemGroupBox, "Created modeling data", 6, 46, 220, 52, 0},
    {curveLabelItem, itemStaticText, "Number of curves", 14, 58, 120, 10, 0},
    {curveCountItem, itemStaticText, "", 140, 58, 60, 10, itemStyleRightAligned},
    {faceLabelItem, itemStaticText, "Number of 3D faces", 14, 70, 120, 10, 0},
    {faceCountItem, itemStaticText, "", 140, 70, 60, 10, itemStyleRightAligned},
    {solidLabelItem, itemStaticText, "Number of 3D polyhedra", 14, 82, 120, 10, 0},
    {solidCountItem, itemStaticText, "", 140, 82, 60, 10, itemStyleRightAligned},
    {convertingItem, itemStaticText, "Converting DXF to Quadrivel mesh data...", 14, 70, 200, 10, itemStyleHidden},
    {progressItem, itemProgressBar, "", 6, 104, 220, 10, 0},
};

const DialogTemplate progressTemplates[] = {
    {dxfProgressDialog, "DXF", 232, 120, progressItems, (int32_t)(sizeof progressItems / sizeof progressItems[0]),
     passiveDialogProcedure},
};
DialogTemplateTable dxfProgressTemplates(progressTemplates, 1);

void tellProgressWatcher() {
    if (importRecord.progressWindow && importRecord.progressWatcher) importRecord.progressWatcher(importRecord.progressWindow);
}

// Swaps the count rows for the converting line, or back. The watcher is told last, after the
// window has been updated, so it sees the finished state.
void showConversionStage(bool converting) {
    WindowRef w = importRecord.progressWindow;
    if (!w) return;
    for (int16_t item : {curveCountItem, faceCountItem, solidCountItem, curveLabelItem, faceLabelItem, solidLabelItem}) {
        if (converting) hideDialogItem(w, item);
        else showDialogItem(w, item);
    }
    if (converting) showDialogItem(w, convertingItem);
    else hideDialogItem(w, convertingItem);
    updateWindow(w);
    tellProgressWatcher();
}

void openProgressWindow() {
    importRecord.progressWindow = createPassiveModelessDialog(dxfProgressDialog);
    importRecord.progressStep = -1;
    WindowRef w = importRecord.progressWindow;
    // Without a window the import still runs; the later progress calls return early in the same
    // way.
    if (!w) return;
    setItemHeadlineFont(w, itemHeadline);
    WindowRef bar = getDialogItem(w, progressItem);
    // The bar's 40 steps are used at three places: 0 before parsing, 20 once the file is parsed
    // and 40 when the model data is made.
    setProgressRange(bar, 0, 40);
    setProgressPosition(bar, 0);
    placeDialogCentred(w);
    showWindow(w, showNoActivate);
    showConversionStage(false);
}

void updateProgressWindow(int32_t step, const DxfDrawing& d, int32_t curves, int32_t faces, int32_t solids) {
    WindowRef w = importRecord.progressWindow;
    if (!w) return;
    importRecord.progressStep = step;
    char text[32];
    const std::pair<int16_t, int32_t> counts[] = {{curveCountItem, curves}, {faceCountItem, faces}, {solidCountItem, solids}};
    for (const auto& c : counts) {
        std::snprintf(text, sizeof text, "%7d", (int)c.second);
        setDialogItemText(w, c.first, text);
    }
    setProgressPosition(getDialogItem(w, progressItem), step);
    setDialogItemText(w, fileNameItem, importRecord.fileName.c_str());
    setDialogItemText(w, versionItem, d.versionLabel.c_str());
    updateWindow(w);
    tellProgressWatcher();
}

void closeProgressWindow() {
    destroyWindowIfAny(importRecord.progressWindow);
    // Clearing the reference lets this be called more than once: importDxfFile and
    // convertWithProgress close the window early, and ProgressWindowOpen then closes it again on
    // leaving.
    importRecord.progressWindow = WindowRef{};
}

// Open while the file is read and turned into model data; closed on every way out.
struct ProgressWindowOpen {
    ProgressWindowOpen() { openProgressWindow(); }
    ~ProgressWindowOpen() { closeProgressWindow(); }
};

void convertWithProgress(const DxfDrawing& d);

}  // namespace

// Refers to the live record, not a copy, so the next import overwrites what the caller sees.
const DxfImportRecord& lastDxfImport() { return importRecord; }

void watchDxfProgress(void (*watcher)(WindowRef window)) { importRecord.progressWatcher = watcher; }

void addDxfDrawingToModel(const DxfDrawing& d) {
    importRecord.versionLabel = d.versionLabel;
    importRecord.drawingUnits = d.drawingUnits;
    // The counts restart with each drawing, so they tell what this call added and not a running
    // total.
    importRecord.curvesAdded = importRecord.surfacesAdded = importRecord.volumesAdded = 0;
    // Built anew for each call, because its grid must hold the model's points as they are now.
    PointMerger points;
    for (const DxfCurve& c : d.curves) {
        appendCurve(makeCurve(c, points));
        ++importRecord.curvesAdded;
    }
    // One slot for each drawing node, shared by the two calls below; this is what joins surfaces
    // and solids at common corners.
    std::vector<Node*> made(d.nodes.size(), nullptr);
    addFaceSurfaces(d, made);
    addSolidVolume(d, made);
    // Polyface faces left with fewer than three different corners were dropped by the parser. The
    // rest of the drawing is already in the model when the notice appears.
    if (d.skippedFaces > 0) reportNotice("Insufficient node ");
}

bool importDxfFile(const char* path, bool placed) {
    std::vector<uint8_t> bytes;
    if (!path || !readWholeFile(path, &bytes)) {
        reportNotice("The DXF file cannot be opened.");
        return false;
    }
    DxfDrawing drawing;
    importRecord.fileName = path;
    ProgressWindowOpen progress;
    updateProgressWindow(0, drawing, 0, 0, 0);
    if (!parseDxfText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), drawing)) {
        // Closed before the notice, so the progress window does not stand beside the message.
        closeProgressWindow();
        reportNotice(drawing.refusal.c_str());
        return false;
    }
    updateProgressWindow(20, drawing, (int32_t)drawing.curves.size(), (int32_t)drawing.faces.size(),
                         (int32_t)drawing.solids.size());
    // The lambda captures nothing, so the drawing travels as an untyped pointer to this function's
    // local; it is valid only until this call returns. The result of the placement is also the
    // result of the import.
    if (placed)
        return placeBuiltImport([](const void* d) { convertWithProgress(*static_cast<const DxfDrawing*>(d)); },
                                &drawing);
    convertWithProgress(drawing);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

namespace {

// The drawing becomes model data under "Converting..."; the window goes before the placement dialog.
void convertWithProgress(const DxfDrawing& d) {
    showConversionStage(true);
    addDxfDrawingToModel(d);
    // Shows the numbers of faces and solids in the drawing, not surfacesAdded and volumesAdded,
    // since one mesh can hold many of them.
    updateProgressWindow(40, d, importRecord.curvesAdded, (int32_t)d.faces.size(), (int32_t)d.solids.size());
    closeProgressWindow();
}

}  // namespace

void importDxfDrawing() {
    WindowRef owner = programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{};
    // Pairs of label and pattern, each ended by a null character. The literal's own closing null
    // makes the empty string that ends the list, so the last written \0 must stay.
    static const char filter[] = "DXF files (*.dxf)\0*.dxf\0All files (*.*)\0*.*\0";
    std::string path = chooseFilePath(false, owner, filter, "dxf", "", 0);
    if (path.empty()) return;
    importDxfFile(path.c_str(), true);
}
