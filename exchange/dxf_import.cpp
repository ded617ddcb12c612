// A read DXF drawing entered into the model tables. The file is read and checked whole
// before the model is touched, so a refused file leaves the model as it was.
#include "exchange/dxf_import.h"

#include <cmath>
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
#include "platform/file_references.h"
#include "platform/image_files.h"
#include "platform/memory_blocks.h"
#include "platform/program_hooks.h"
#include "platform/reporting.h"
#include "session/view_requests.h"

namespace {

DxfImportRecord importRecord;

// The parser keeps its own copy of the kinds it gives.
static_assert(curveStraightLine == 1 && curveAcuteArc == 10 && curveClockwiseArc == 11 &&
              curveClockwiseCircle == 16 && curveQuarterEllipse == 21 && curveHalfEllipse == 22 &&
              curveFullEllipse == 23 && curveBSpline == 32 && curvePolyline == 36);

// Points of the model within CoincidenceTolerance on every axis are one point.
class PointMerger {
public:
    PointMerger() : grid_(CoincidenceTolerance) {
        for (int32_t i = 0; i < modelTables.pointCount; ++i) grid_.add(modelTables.pointTable[i]);
    }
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

Curve* makeCurve(const DxfCurve& c, PointMerger& points) {
    Curve* curve = createCurveRecord();
    curve->kind = c.kind;
    if (c.kind == curveStraightLine || c.kind == curveBSpline || c.kind == curvePolyline) {
        int32_t n = (int32_t)c.points.size();
        resizeCurveControlPoints(curve, n);
        for (int32_t i = 0; i < n; ++i) setPoint(curve->controlPoints[i], c.points[(size_t)i]);
        curve->endPoints[0] = points.find(c.points.front());
        curve->endPoints[1] = points.find(c.points.back());
        return curve;
    }
    setPoint(curve->geometry[curvePlaneNormal], c.normal);
    curve->endPoints[0] = points.find(c.start);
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

int32_t findRoot(std::vector<int32_t>& parent, int32_t i) {
    while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
    return i;
}

Node* nodeFor(std::vector<Node*>& made, const DxfDrawing& d, int32_t i) {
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
    std::vector<int32_t> parent(d.nodes.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = (int32_t)i;
    for (const DxfFace& f : d.faces)
        for (int k = 1; k < f.nodeCount; ++k) {
            int32_t a = findRoot(parent, f.nodes[0]), b = findRoot(parent, f.nodes[k]);
            if (a != b) parent[(size_t)b] = a;
        }
    std::unordered_map<int32_t, std::vector<const DxfFace*>> groups;
    std::vector<int32_t> order;
    for (const DxfFace& f : d.faces) {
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

}  // namespace

const DxfImportRecord& lastDxfImport() { return importRecord; }

void addDxfDrawingToModel(const DxfDrawing& d) {
    importRecord.versionLabel = d.versionLabel;
    importRecord.drawingUnits = d.drawingUnits;
    importRecord.curvesAdded = importRecord.surfacesAdded = importRecord.volumesAdded = 0;
    PointMerger points;
    for (const DxfCurve& c : d.curves) {
        appendCurve(makeCurve(c, points));
        ++importRecord.curvesAdded;
    }
    std::vector<Node*> made(d.nodes.size(), nullptr);
    addFaceSurfaces(d, made);
    addSolidVolume(d, made);
    if (d.skippedFaces > 0) reportNotice("Insufficient node ");
}

bool importDxfFile(const char* path, bool placed) {
    std::vector<uint8_t> bytes;
    if (!path || !readWholeFile(path, &bytes)) {
        reportNotice("The DXF file cannot be opened.");
        return false;
    }
    DxfDrawing drawing;
    if (!parseDxfText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), drawing)) {
        reportNotice(drawing.refusal.c_str());
        return false;
    }
    importRecord.fileName = path;
    if (placed)
        return placeBuiltImport([](const void* d) { addDxfDrawingToModel(*static_cast<const DxfDrawing*>(d)); },
                                &drawing);
    addDxfDrawingToModel(drawing);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true);
    return true;
}

void importDxfDrawing() {
    WindowRef owner = programHooks.frameWindow ? programHooks.frameWindow() : WindowRef{};
    static const char filter[] = "DXF files (*.dxf)\0*.dxf\0All files (*.*)\0*.*\0";
    std::string path = chooseFilePath(false, owner, filter, "dxf", "", 0);
    if (path.empty()) return;
    importDxfFile(path.c_str(), true);
}
