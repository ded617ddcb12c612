// The "Mesh Carving" panel and the carvings of surface meshes. A tool is carried into the
// cut of surface meshes as a surface of its own that cuts the targets and stays whole: a
// curve as a strip standing across the targets' plane on the curve's polyline, so that the
// strip meets the plane on that polyline; a primitive as a grid of triangles whose nodes
// lie on it, so that the cut line's nodes go where the target's surface meets the primitive.
// The tool surfaces leave the model again after the cut.
#include "mesh/mesh_carving.h"

#include "geometry/curve_chain_points.h"
#include "geometry/curve_display_points.h"
#include "geometry/curve_intersection.h"
#include "geometry/geometry_kinds.h"
#include "geometry/primitive_maps.h"
#include "geometry/surface_primitives.h"
#include "geometry/vector_math.h"
#include "mesh/carved_volumes.h"
#include "mesh/curve_division.h"
#include "mesh/icosphere.h"
#include "mesh/mesh_editing.h"
#include "mesh/mesh_menus.h"
#include "mesh/mesh_operation.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/surface_meshing.h"
#include "mesh/surface_under_mesh.h"
#include "mesh/volume_meshing.h"
#include "attributes/records/loads.h"
#include "model/analysis_kind.h"
#include "model/model_change_record.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

MeshCarvingState carving{carveVolumeBySurface, 0, 0, {}, {}, {}, {}, 1, nullptr, toolNone, 0, 0, 0, 0};

using Point = std::array<double, 3>;

// ---- The tools as surfaces ----------------------------------------------------------------

// The polyline of a curve chain, segment by segment, as it is drawn.
std::vector<Point> polylineOf(const Curve* curve) {
    std::vector<Point> points;
    for (const Curve* s = curve; s; s = s->next) {
        tessellateCurve(s);
        for (int32_t i = 0; i < CurvePointBuffer.pointCount; ++i) {
            const Point p = {CurvePointBuffer.points[i][0], CurvePointBuffer.points[i][1], CurvePointBuffer.points[i][2]};
            if (!points.empty() && p == points.back()) continue;
            points.push_back(p);
        }
    }
    return points;
}

// New nodes of tool surfaces, points within 1e-9 of the extent one node (a primitive's
// seam and poles, the sides of neighbouring parts).
struct ToolNodes {
    double step;
    std::map<std::array<long long, 3>, Node*> at;
    Node* nodeAt(const Point& p) {
        Node*& n = at[{std::llround(p[0] / step), std::llround(p[1] / step), std::llround(p[2] / step)}];
        if (!n) n = addNodeAt(p.data());
        return n;
    }
};
ToolNodes toolNodesFor(const std::vector<std::array<Point, 3>>& triangles) {
    double extent = 0;
    for (const auto& t : triangles)
        for (const Point& p : t) extent = std::max({extent, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
    return {1e-9 * std::fmax(extent, 1e-300), {}};
}

// A surface mesh of the triangles (three points each) on the tool nodes, leaving out those
// the merging made flat; none for no triangles.
SurfaceMesh* toolSurfaceOf(const std::vector<std::array<Point, 3>>& triangles, ToolNodes& tool) {
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (const auto& t : triangles) {
        Node* n[3] = {tool.nodeAt(t[0]), tool.nodeAt(t[1]), tool.nodeAt(t[2])};
        if (n[0] == n[1] || n[1] == n[2] || n[2] == n[0]) continue;
        nodes.insert(nodes.end(), n, n + 3);
        sizes.push_back(3);
    }
    if (sizes.empty()) return nullptr;
    return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
}
SurfaceMesh* toolSurfaceOf(const std::vector<std::array<Point, 3>>& triangles) {
    ToolNodes tool = toolNodesFor(triangles);
    return toolSurfaceOf(triangles, tool);
}

// The strip standing on the polyline across the plane of the coordinate axis, reaching
// half a height to either side: each of its rungs is bisected by the plane.
SurfaceMesh* stripAlong(const std::vector<Point>& polyline, int axis, double half) {
    std::vector<std::array<Point, 3>> triangles;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        Point low[2] = {polyline[i], polyline[i + 1]}, high[2] = {polyline[i], polyline[i + 1]};
        for (int k = 0; k < 2; ++k) low[k][(size_t)axis] -= half, high[k][(size_t)axis] += half;
        triangles.push_back({low[0], low[1], high[1]});
        triangles.push_back({low[0], high[1], high[0]});
    }
    return toolSurfaceOf(triangles);
}

// A grid of triangles over the primitive's parameter square, its nodes on the primitive;
// triangles that a pole or a seam makes flat are left out.
SurfaceMesh* gridOn(const SurfacePrimitive* primitive, int32_t cellsU, int32_t cellsV) {
    double origin[3], frame[3][3];
    getSurfacePrimitiveOrigin(primitive, origin);
    getSurfacePrimitiveFrame(primitive, frame);
    std::vector<Point> grid;
    for (int32_t j = 0; j <= cellsV; ++j)
        for (int32_t i = 0; i <= cellsU; ++i) {
            Point p;
            mapSurfacePrimitivePoint(primitive, (double)i / cellsU, (double)j / cellsV, origin, frame, p.data());
            grid.push_back(p);
        }
    auto area = [](const Point& a, const Point& b, const Point& c) {
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        return std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    };
    double largest = 0;
    std::vector<std::array<Point, 3>> triangles;
    for (int32_t j = 0; j < cellsV; ++j)
        for (int32_t i = 0; i < cellsU; ++i) {
            const int32_t a = j * (cellsU + 1) + i;
            const Point& p = grid[(size_t)a];
            const Point& q = grid[(size_t)a + 1];
            const Point& r = grid[(size_t)(a + cellsU + 2)];
            const Point& s = grid[(size_t)(a + cellsU + 1)];
            for (const std::array<Point, 3>& t : {std::array<Point, 3>{p, q, r}, std::array<Point, 3>{p, r, s}}) {
                largest = std::fmax(largest, area(t[0], t[1], t[2]));
                triangles.push_back(t);
            }
        }
    std::vector<std::array<Point, 3>> kept;
    for (const auto& t : triangles)
        if (area(t[0], t[1], t[2]) > 1e-9 * largest) kept.push_back(t);
    return toolSurfaceOf(kept);
}

// The length on the primitive of its middle parameter line along u (or v).
double parameterLineLength(const SurfacePrimitive* primitive, bool alongU) {
    double origin[3], frame[3][3], last[3] = {0, 0, 0}, length = 0;
    getSurfacePrimitiveOrigin(primitive, origin);
    getSurfacePrimitiveFrame(primitive, frame);
    for (int k = 0; k <= 64; ++k) {
        double p[3];
        mapSurfacePrimitivePoint(primitive, alongU ? k / 64.0 : 0.5, alongU ? 0.5 : k / 64.0, origin, frame, p);
        if (k > 0) length += std::hypot(p[0] - last[0], p[1] - last[1], p[2] - last[2]);
        std::copy(p, p + 3, last);
    }
    return length;
}

// The grid on the primitive of cells about the size given, 8 to 32 along each parameter.
SurfaceMesh* gridOfSize(const SurfacePrimitive* primitive, double size) {
    const double across = std::fmax(parameterLineLength(primitive, true), parameterLineLength(primitive, false));
    const int32_t cells = (int32_t)std::clamp(std::ceil(across / std::fmax(size, 1e-300)), 8.0, 32.0);
    return gridOn(primitive, cells, cells);
}

// The grid on the primitive of cells about the size given along each parameter, and at
// least 24 along each: the cut's bands on it are meshed anew over its facets, which must
// turn little from one to the next.
SurfaceMesh* fineGridOfSize(const SurfacePrimitive* primitive, double size) {
    auto cellsAlong = [&](bool alongU) {
        return (int32_t)std::clamp(std::ceil(parameterLineLength(primitive, alongU) / std::fmax(size, 1e-300)), 24.0, 96.0);
    };
    return gridOn(primitive, cellsAlong(true), cellsAlong(false));
}

// The least of the targets' elements' largest box sides.
double leastElementSide(const std::vector<SurfaceMesh*>& targets) {
    double least = 1e29;
    for (const SurfaceMesh* t : targets)
        for (int32_t e = 0; e < t->elementCount; ++e) {
            double lo[3] = {1e29, 1e29, 1e29}, hi[3] = {-1e29, -1e29, -1e29};
            const Element* element = t->elements[e];
            for (int8_t n = 0; n < element->nodeCount; ++n)
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::fmin(lo[k], element->nodes[n]->coordinates[k]);
                    hi[k] = std::fmax(hi[k], element->nodes[n]->coordinates[k]);
                }
            least = std::fmin(least, std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}));
        }
    return least;
}

void dropToolSurfaces(const std::vector<SurfaceMesh*>& tools) {
    for (SurfaceMesh* tool : tools)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i] == tool) {
                dropSurfaceMeshAt(i);
                break;
            }
    compactNodeTable();
}

double boxDiagonalOf(const std::vector<SurfaceMesh*>& meshes) {
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const SurfaceMesh* m : meshes)
        for (int32_t i = 0; i < m->nodeCount; ++i)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::fmin(low[k], m->nodes[i]->coordinates[k]);
                high[k] = std::fmax(high[k], m->nodes[i]->coordinates[k]);
            }
    return std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

bool hasOnlyLinearTriangles(const SurfaceMesh* mesh) {
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        if (mesh->elements[e]->nodeCount != 3 && mesh->elements[e]->nodeCount != 4) return false;
    return true;
}

// A load-set entry that names an object the carving replaces: the targets, their bounding
// surfaces, the surface tools and carving curves, and the elements and nodes of them all.
struct CarvedLoad {
    LoadSet* set;
    void* object;
};

std::vector<CarvedLoad> loadsOnCarvedObjects(const std::vector<VolumeMesh*>& volumes, const std::vector<SurfaceMesh*>& surfaces,
                                             const std::vector<Curve*>& curves) {
    std::set<const void*> objects(curves.begin(), curves.end());
    std::vector<SurfaceMesh*> all = surfaces;
    for (VolumeMesh* v : volumes) {
        objects.insert(v);
        objects.insert(v->elements, v->elements + v->elementCount);
        objects.insert(v->nodes, v->nodes + v->nodeCount);
        all.insert(all.end(), v->surfaces, v->surfaces + v->surfaceCount);
    }
    for (SurfaceMesh* s : all) {
        objects.insert(s);
        objects.insert(s->elements, s->elements + s->elementCount);
        objects.insert(s->nodes, s->nodes + s->nodeCount);
    }
    std::vector<CarvedLoad> found;
    for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) {
        LoadSet* set = attributeSetTables.loadSetTable[i];
        for (int32_t k = 0; k < set->objectCount; ++k)
            if (objects.count(set->objects[k])) found.push_back({set, set->objects[k]});
    }
    return found;
}

// Loads on untouched objects stay; before those on the carved ones are given up the user
// is asked. False when the carving is not to go on.
bool mayDropCarvedLoads(const std::vector<CarvedLoad>& loads) {
    return loads.empty() || reportQuestion("The loads assigned to the carving objects will be deleted. Continue?");
}

// After a carving, carried out or not: the entries of the loads whose objects have left the
// model go, those on objects still in it stay.
void dropLoadsLeftBehind(const std::vector<CarvedLoad>& loads) {
    if (loads.empty()) return;
    std::set<const void*> present;
    present.insert(modelTables.volumeMeshTable, modelTables.volumeMeshTable + modelTables.volumeMeshCount);
    present.insert(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    present.insert(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
    present.insert(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    present.insert(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    for (const CarvedLoad& load : loads) {
        bool listed = false;
        for (int16_t i = 0; i < attributeSetTables.loadSetCount; ++i) listed = listed || attributeSetTables.loadSetTable[i] == load.set;
        if (listed && !present.count(load.object)) removeLoadSetTarget(load.set, load.object);
    }
}

// The progress panel of a volume carving, unless a command that opened one shows it.
struct CarvingProgress {
    bool own;
    CarvingProgress() : own(!isProgressPanelOpen()) {
        if (!own) return;
        openProgressPanel("Processing mesh carving...");
        setProgressPosition(0);
    }
    ~CarvingProgress() {
        if (own) closeProgressPanel();
    }
    CarvingProgress(const CarvingProgress&) = delete;
    CarvingProgress& operator=(const CarvingProgress&) = delete;
};

// A carving done: the lists are emptied, the command is the last one, the view drawn again.
void finishCarving() {
    carving.targetCount = carving.toolCount = 0;
    setLastCommand(commandIntersect);
    requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
}

// The cut of the targets by the tool surfaces, which then leave the model; the lists are
// emptied once the targets are cut, since they are no longer in the model.
bool cutTargetsByTools(const std::vector<SurfaceMesh*>& targets, const std::vector<SurfaceMesh*>& tools) {
    std::vector<SurfaceMesh*> meshes = targets;
    meshes.insert(meshes.end(), tools.begin(), tools.end());
    std::vector<int16_t> groups(targets.size(), 1);
    groups.resize(meshes.size(), 2);
    const std::set<const SurfaceMesh*> cutters(tools.begin(), tools.end());
    const SurfaceMeshCut cut = cutSurfaceMeshGroups(meshes, groups, false, false, cutters);
    // The tools were never the user's: no step of the cut can be taken back without them.
    forgetSurfaceMeshIntersection();
    dropToolSurfaces(tools);
    if (cut.result == 0) reportNotice("The selected surface meshes do not intersect.");
    if (cut.result <= 0) return false;
    finishCarving();
    return true;
}

std::vector<SurfaceMesh*> targetSurfaces() {
    return std::vector<SurfaceMesh*>(carving.carvingSurfaces, carving.carvingSurfaces + carving.targetCount);
}

bool refusedForStages() {
    if (stageTables.stageCount <= 1) return false;
    reportNotice("Mesh carving is not allowed for a model with multiple stages.");
    return true;
}

bool refusedForOrder(const std::vector<SurfaceMesh*>& targets) {
    for (const SurfaceMesh* t : targets)
        if (!hasOnlyLinearTriangles(t)) {
            reportCommandNotAvailable("Carving of quadratic surface meshes");
            return true;
        }
    return false;
}

// The coordinate axis along which the targets have no extent, or -1: the carving by curves
// works in the plane of the other two. The curves must lie in it as the targets do, to a
// thousandth of the least largest side of the targets' elements.
int carvingPlaneAxis(const std::vector<SurfaceMesh*>& targets, const std::vector<Curve*>& curves) {
    const SurfaceMesh* first = targets.front();
    if (first->nodeCount == 0) return -1;
    double low[3] = {1e29, 1e29, 1e29}, high[3] = {-1e29, -1e29, -1e29};
    for (int32_t i = 0; i < first->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::fmin(low[k], first->nodes[i]->coordinates[k]);
            high[k] = std::fmax(high[k], first->nodes[i]->coordinates[k]);
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (high[k] - low[k] < high[axis] - low[axis]) axis = k;
    if (high[axis] - low[axis] > 1e-5) return -1;
    const double tolerance = 0.001 * leastElementSide(targets), level = first->nodes[0]->coordinates[axis];
    for (const SurfaceMesh* t : targets)
        for (int32_t i = 0; i < t->nodeCount; ++i)
            if (std::fabs(t->nodes[i]->coordinates[axis] - level) > tolerance) return -1;
    for (const Curve* c : curves)
        for (const Point& p : polylineOf(c))
            if (std::fabs(p[(size_t)axis] - level) > tolerance) return -1;
    return axis;
}

// The carving curves cut where they cross the targets' boundary curves, the parts taking
// each cut one's place in the list and in the curve table (and in parts), so that every
// part lies on a target or off it. The parts go into the list behind the curves as they are made, the cut
// ones leaving it at the end; a cut while that list holds 99 or more is refused with the
// notice, the curves and the list as they were. Divided curves of more than one division
// stay whole.
bool splitCarvingCurvesAtBoundaries(const std::vector<SurfaceMesh*>& targets, std::set<const Curve*>& parts) {
    std::vector<Curve*> curves(carving.carvingCurves, carving.carvingCurves + carving.toolCount);
    double scale = 0;
    for (const Curve* c : curves) scale = std::fmax(scale, computeCurveChainLength(c));
    const double relative = GeometryTolerance.relative;
    GeometryTolerance.relative = scale > 0 ? GeometryTolerance.absolute / scale : GeometryTolerance.absolute;
    IntersectionPointList.count = 0;
    for (const Curve* c : curves)
        for (const SurfaceMesh* t : targets)
            for (int16_t b = 0; b < t->curveCount; ++b) intersectCurvePair(c, t->curves[b]);
    GeometryTolerance.relative = relative;
    if (IntersectionPointList.count == 0) return true;
    beginModelChangeRecord();
    int32_t listed = (int32_t)curves.size();
    for (int32_t p = 0; p < IntersectionPointList.count; ++p) {
        const double* x = IntersectionPointList.points[p];
        for (size_t i = curves.size(); i-- > 0;) {
            if (splitCurveChainAtPoint(curves[i], x, false) <= 0) continue;
            if (listed >= 99) {
                endModelChangeRecord();
                undoModelChange();
                forgetModelChange();
                reportNotice("The number of carving curves exceeds the allowable limit.");
                return false;
            }
            listed += 2;
            Curve* const* made = modelTables.curveTable + modelTables.curveCount - 2;
            parts.insert(made, made + 2);
            curves.erase(curves.begin() + (std::ptrdiff_t)i);
            curves.insert(curves.begin() + (std::ptrdiff_t)i, made, made + 2);
        }
    }
    endModelChangeRecord();
    std::copy(curves.begin(), curves.end(), carving.carvingCurves);
    carving.toolCount = (int16_t)curves.size();
    return true;
}

// Whether the middle of the curve's polyline lies on an element of a target, in the
// targets' plane (across the axis).
bool middleLiesOnTargets(const std::vector<Point>& polyline, const std::vector<SurfaceMesh*>& targets, int axis) {
    if (polyline.empty()) return false;
    const size_t n = polyline.size();
    Point middle = polyline[(n - 1) / 2];
    if (n % 2 == 0)
        for (size_t k = 0; k < 3; ++k) middle[k] = (middle[k] + polyline[(n - 1) / 2 + 1][k]) / 2;
    const size_t u = (size_t)(axis + 1) % 3, v = (size_t)(axis + 2) % 3;
    auto side = [&](const double* a, const double* b) {
        return (b[u] - a[u]) * (middle[v] - a[v]) - (b[v] - a[v]) * (middle[u] - a[u]);
    };
    for (const SurfaceMesh* t : targets)
        for (int32_t e = 0; e < t->elementCount; ++e) {
            const Element* element = t->elements[e];
            for (int k = 1; k + 1 < element->nodeCount; ++k) {
                const double* a = element->nodes[0]->coordinates;
                const double* b = element->nodes[k]->coordinates;
                const double* c = element->nodes[k + 1]->coordinates;
                const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
            }
        }
    return false;
}

}  // namespace

MeshCarvingState& meshCarvingState() { return carving; }

void resetMeshCarving() {
    carving.carvingMode = carveVolumeBySurface;
    carving.deleteCarvingSurface = 1;
    carving.targetCount = carving.toolCount = 0;
}

static bool carveTargetsAlongCurves(const std::vector<SurfaceMesh*>& targets, int axis);

bool carveSurfaceMeshesByCurves() {
    if (refusedForStages()) return false;
    if (carving.targetCount <= 0 || carving.toolCount <= 0) return false;
    const std::vector<SurfaceMesh*> targets = targetSurfaces();
    const std::vector<Curve*> curves(carving.carvingCurves, carving.carvingCurves + carving.toolCount);
    for (const SurfaceMesh* t : targets)
        for (int16_t c = 0; c < t->curveCount; ++c)
            if (std::find(curves.begin(), curves.end(), t->curves[c]) != curves.end()) {
                reportNotice("Carving curve should not be a part of carving object surface.");
                return false;
            }
    const int axis = carvingPlaneAxis(targets, curves);
    if (axis < 0 || refusedForOrder(targets)) return false;
    const std::vector<CarvedLoad> loads = loadsOnCarvedObjects({}, targets, curves);
    if (!mayDropCarvedLoads(loads)) return false;
    const bool carved = carveTargetsAlongCurves(targets, axis);
    dropLoadsLeftBehind(loads);
    return carved;
}

// Mode 1 past its refusals: the curves cut at the targets' boundaries, then the targets by
// the strips standing on the curves' parts on them.
static bool carveTargetsAlongCurves(const std::vector<SurfaceMesh*>& targets, int axis) {
    std::set<const Curve*> parts;
    if (!splitCarvingCurvesAtBoundaries(targets, parts)) return false;
    const double half = boxDiagonalOf(targets);
    std::vector<SurfaceMesh*> strips;
    for (int16_t i = 0; i < carving.toolCount; ++i) {
        const std::vector<Point> polyline = polylineOf(carving.carvingCurves[i]);
        // Of a cut curve only the parts on the targets carve them.
        if (polyline.size() < 2 || (parts.count(carving.carvingCurves[i]) && !middleLiesOnTargets(polyline, targets, axis))) continue;
        if (SurfaceMesh* strip = stripAlong(polyline, axis, half)) strips.push_back(strip);
    }
    if (strips.empty()) {
        reportNotice("The selected surface meshes do not intersect.");
        return false;
    }
    return cutTargetsByTools(targets, strips);
}

bool carveSurfaceMeshesByPrimitives() {
    if (refusedForStages()) return false;
    if (carving.targetCount <= 0 || carving.toolCount <= 0) return false;
    const std::vector<SurfaceMesh*> targets = targetSurfaces();
    if (refusedForOrder(targets)) return false;
    const std::vector<CarvedLoad> loads = loadsOnCarvedObjects({}, targets, {});
    if (!mayDropCarvedLoads(loads)) return false;
    // Facets of about the targets' element size: the cut line's nodes go onto the primitive
    // itself afterwards, and a finer grid would only crowd the line with crossings.
    const double size = leastElementSide(targets);
    std::vector<SurfaceMesh*> grids;
    for (int16_t p = 0; p < carving.toolCount; ++p)
        if (SurfaceMesh* grid = gridOfSize(carving.carvingPrimitives[p], size)) grids.push_back(grid);
    if (grids.empty()) {
        reportNotice("The selected surface meshes do not intersect.");
        return false;
    }
    const bool carved = cutTargetsByTools(targets, grids);
    dropLoadsLeftBehind(loads);
    return carved;
}

// ---- Volume meshes carved by primitives --------------------------------------------------------

namespace {

bool isTetrahedralVolume(const VolumeMesh* v) {
    for (int32_t e = 0; e < v->elementCount; ++e)
        if (v->elements[e]->nodeCount != 4 && v->elements[e]->nodeCount != 10) return false;
    return true;
}

// Whether the sphere passes through the volume's boundary: boundary nodes on both sides.
bool sphereCrossesBoundary(const SurfacePrimitive* sphere, const VolumeMesh* v) {
    double centre[3];
    getSurfacePrimitiveOrigin(sphere, centre);
    bool inside = false, outside = false;
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int32_t i = 0; i < v->surfaces[s]->nodeCount; ++i) {
            const double* x = v->surfaces[s]->nodes[i]->coordinates;
            (std::hypot(x[0] - centre[0], x[1] - centre[1], x[2] - centre[2]) < sphere->radius1 ? inside : outside) = true;
        }
    return inside && outside;
}

// The sphere as an icosphere of triangles about the size given, its nodes on the sphere,
// turned off the coordinate planes, so that a target's faces through the centre do not run
// along its sides.
SurfaceMesh* turnedIcosphereOn(const SurfacePrimitive* sphere, double size) {
    double centre[3];
    getSurfacePrimitiveOrigin(sphere, centre);
    const double r = sphere->radius1;
    // An icosphere's sides are about 1.05 r / 2^level.
    const int level = (int)std::clamp(std::lround(std::log2(1.05 * r / std::fmax(size, 1e-300))), 1L, 4L);
    const SphereFacets unit = unitIcosphere(level);
    const double a = 0.3, b = 0.7;   // turns about z and then x, in radians
    std::vector<Node*> points;
    for (const auto& x : unit.points) {
        const double y[3] = {std::cos(a) * x[0] - std::sin(a) * x[1], std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
        const double z[3] = {y[0], std::cos(b) * y[1] - std::sin(b) * y[2], std::sin(b) * y[1] + std::cos(b) * y[2]};
        const double at[3] = {centre[0] + r * z[0], centre[1] + r * z[1], centre[2] + r * z[2]};
        points.push_back(addNodeAt(at));
    }
    std::vector<Node*> nodes;
    std::vector<int8_t> sizes;
    for (const auto& t : unit.triangles) {
        for (int k : t) nodes.push_back(points[(size_t)k]);
        sizes.push_back(3);
    }
    return makeSurfaceMeshOfElements(nodes.data(), sizes.data(), (int32_t)sizes.size(), nullptr, nullptr, 0);
}

// The generator's tetrahedral volume bounded by the surfaces, meshed as a selection of them
// alone, the user's selection put back after; none, and the surfaces gone, when it fails.
VolumeMesh* volumeOfSurfaces(const std::vector<SurfaceMesh*>& surfaces) {
    const std::vector<SurfaceMesh*> picked(selectionState.pickedSurfaceList, selectionState.pickedSurfaceList + selectionState.pickedSurfaceCount);
    ensurePickedSurfaceListCapacity((int32_t)surfaces.size());
    std::copy(surfaces.begin(), surfaces.end(), selectionState.pickedSurfaceList);
    selectionState.pickedSurfaceCount = (int32_t)surfaces.size();
    const int32_t before = modelTables.volumeMeshCount;
    const bool made = meshVolumeWithGenerator() == 1 && modelTables.volumeMeshCount == before + 1;
    ensurePickedSurfaceListCapacity((int32_t)picked.size());
    std::copy(picked.begin(), picked.end(), selectionState.pickedSurfaceList);
    selectionState.pickedSurfaceCount = (int32_t)picked.size();
    if (made) return modelTables.volumeMeshTable[before];
    for (SurfaceMesh* surface : surfaces)
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i] == surface) deleteSurfaceMeshAt(i);
    return nullptr;
}

// The ball of the sphere as a tetrahedral volume bounded by that icosphere; none when the
// generator cannot mesh it.
VolumeMesh* ballOf(const SurfacePrimitive* sphere, double size) {
    SurfaceMesh* surface = turnedIcosphereOn(sphere, size);
    if (!surface) return nullptr;
    return volumeOfSurfaces({surface});
}

// The target split by the ball into the pieces inside and outside it: the union of the two
// with every boundary kept, less the part of the ball outside the target.
bool carveVolumeByBall(VolumeMesh* target, VolumeMesh* ball) {
    MeshOperationState& op = meshOperationState();
    const MeshOperationState kept = op;
    op.operandA = target;
    op.operandB = ball;
    op.booleanOperation = operationAOrB;
    op.splittingBoundary = splittingAAndB;
    const bool done = runMeshOperation();
    op.operandA = kept.operandA == target ? nullptr : kept.operandA;
    op.operandB = kept.operandB == target ? nullptr : kept.operandB;
    op.booleanOperation = kept.booleanOperation;
    op.splittingBoundary = kept.splittingBoundary;
    if (!done) {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            if (modelTables.volumeMeshTable[i] == ball) deleteVolumeMeshAt(i);
        return false;
    }
    for (int32_t i = op.firstResultOfRegion[2] - 1; i >= op.firstResultOfRegion[1] && i >= 0; --i) deleteVolumeMeshAt(i);
    return true;
}

std::vector<std::array<Point, 3>> trianglesOf(const SurfaceMesh* s) {
    std::vector<std::array<Point, 3>> triangles;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* t = s->elements[e];
        for (int k = 1; k + 1 < t->nodeCount; ++k) {
            std::array<Point, 3> tri;
            for (int i = 0; i < 3; ++i) {
                const double* x = t->nodes[i == 0 ? 0 : k + i - 1]->coordinates;
                tri[(size_t)i] = {x[0], x[1], x[2]};
            }
            triangles.push_back(tri);
        }
    }
    return triangles;
}

// Whether every side of the surface's elements is a side of exactly two of them.
bool isClosedSurface(const SurfaceMesh* s) {
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* t = s->elements[e];
        for (int k = 0; k < t->nodeCount; ++k) {
            const Node* a = t->nodes[k];
            const Node* b = t->nodes[(k + 1) % t->nodeCount];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    }
    for (const auto& [side, count] : uses)
        if (count != 2) return false;
    return !uses.empty();
}

// Whether the closed surface passes through the volume's boundary: boundary nodes on
// either side of it.
bool surfaceCrossesBoundary(const std::vector<std::array<Point, 3>>& closed, const VolumeMesh* v) {
    bool inside = false, outside = false;
    for (int16_t s = 0; s < v->surfaceCount && !(inside && outside); ++s)
        for (int32_t i = 0; i < v->surfaces[s]->nodeCount; ++i)
            (std::fabs(windingNumberAbout(closed, v->surfaces[s]->nodes[i]->coordinates)) > 0.5 ? inside : outside) = true;
    return inside && outside;
}

// The tetrahedral volume of a copy of the closed triangles, on nodes of its own.
VolumeMesh* volumeInside(const std::vector<std::array<Point, 3>>& closed) {
    std::vector<SurfaceMesh*> surfaces;
    if (SurfaceMesh* s = toolSurfaceOf(closed)) surfaces.push_back(s);
    if (surfaces.empty()) return nullptr;
    return volumeOfSurfaces(surfaces);
}

// The target volumes of a volume carving; false, with the notice, when the model or a
// target refuses it.
bool takeCarvedVolumes(std::vector<VolumeMesh*>& targets) {
    if (refusedForStages()) return false;
    if (carving.targetCount <= 0 || carving.toolCount <= 0) return false;
    targets.assign(carving.carvingVolumes, carving.carvingVolumes + carving.targetCount);
    for (const VolumeMesh* v : targets)
        if (!isTetrahedralVolume(v)) {
            reportNotice("Mesh carving can be applied to the volumes with tetrahedral elements only.");
            return false;
        }
    return true;
}

// Each tool in turn carves the targets it crosses, the pieces of earlier tools included:
// the volume the tool encloses splits each. -1, with the notice, when no tool crosses a
// target; 0 when a split failed and the carving stopped there; 1 when every tool carved.
// carved tells whether anything was carved.
template <typename Tool, typename Crosses, typename Enclosed>
int carveTargetsInTurn(std::vector<VolumeMesh*> targets, const std::vector<Tool>& tools, Crosses crosses,
                        Enclosed enclosed, bool* carved) {
    bool anyCrossing = false;
    for (const Tool& tool : tools)
        for (const VolumeMesh* v : targets) anyCrossing = anyCrossing || crosses(tool, v);
    if (!anyCrossing) {
        reportNotice("The selected meshes and surface do not intersect.");
        return -1;
    }
    for (const Tool& tool : tools) {
        std::vector<VolumeMesh*> next;
        for (VolumeMesh* v : targets) {
            if (!crosses(tool, v)) {
                next.push_back(v);
                continue;
            }
            VolumeMesh* inside = enclosed(tool, v);
            if (!inside) return 0;
            const int32_t first = modelTables.volumeMeshCount - 2;
            if (!carveVolumeByBall(v, inside)) return 0;
            *carved = true;
            for (int32_t i = std::max(first, 0); i < modelTables.volumeMeshCount; ++i) next.push_back(modelTables.volumeMeshTable[i]);
        }
        targets = next;
    }
    return 1;
}

}  // namespace

namespace {

bool isQuadraticVolume(const VolumeMesh* v) {
    for (int32_t e = 0; e < v->elementCount; ++e)
        if (v->elements[e]->nodeCount == 10) return true;
    return false;
}

// The refusals of a carving by surface meshes, before anything changes.
bool refusedSurfaceTools(const std::vector<VolumeMesh*>& targets, const std::vector<SurfaceMesh*>& tools) {
    for (const SurfaceMesh* tool : tools)
        for (int32_t e = 0; e < tool->elementCount; ++e)
            if (tool->elements[e]->nodeCount != 3 && tool->elements[e]->nodeCount != 6) {
                reportNotice("Surface mesh(s) with quadrilateral elements cannot be used as carving tool.");
                return true;
            }
    std::set<const SurfaceMesh*> bounding;
    std::set<const Curve*> curves;
    for (const VolumeMesh* v : targets)
        for (int16_t s = 0; s < v->surfaceCount; ++s) {
            bounding.insert(v->surfaces[s]);
            curves.insert(v->surfaces[s]->curves, v->surfaces[s]->curves + v->surfaces[s]->curveCount);
        }
    for (const SurfaceMesh* tool : tools)
        if (bounding.count(tool)) {
            reportNotice("Mesh carving cannot be applied to the selected volumes which contains the carving tools.");
            return true;
        }
    for (const SurfaceMesh* tool : tools)
        for (int16_t c = 0; c < tool->curveCount; ++c)
            if (curves.count(tool->curves[c])) {
                reportNotice("Mesh operation cannot be applied to the selected volumes, because they are connected.");
                return true;
            }
    return false;
}

// Quadratic targets go through the Boolean operation with the volume a closed tool encloses.
bool carveQuadraticVolumesByClosedSurfaces(const std::vector<VolumeMesh*>& targets, const std::vector<SurfaceMesh*>& tools) {
    std::vector<std::vector<std::array<Point, 3>>> closed;
    for (const SurfaceMesh* s : tools) closed.push_back(trianglesOf(s));
    bool carved = false;
    const int done = carveTargetsInTurn(
        targets, closed, [](const auto& c, const VolumeMesh* v) { return surfaceCrossesBoundary(c, v); },
        [](const auto& c, const VolumeMesh*) { return volumeInside(c); }, &carved);
    if (done < 0) return false;
    if (done == 0) return carved;
    if (carving.deleteCarvingSurface)
        for (SurfaceMesh* tool : tools)
            for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                if (modelTables.surfaceMeshTable[i] == tool && tool->volumeUseCount == 0) {
                    deleteSurfaceMeshAt(i);
                    break;
                }
    finishCarving();
    return carved;
}

// Quadratic targets carved on their corners: lowered, carved as linear ones and the new
// volumes raised again before the targets leave, each old edge keeping its mid-side node and
// each new one a node on the targets' curved surface (along the cut, where it meets the
// tool's plane), or at its middle on a piece of a linear tool, whose facets are its shape.
// Quadratic tools are cut on their corners too; their own mid-side nodes, which nothing
// lists while they are lowered, come back as new nodes where they stood. A refused or
// failed carving raises the targets and tools back.
struct LoweredTargets {
    MidSideNodes mids;
    std::set<CornerPair> own;
    CurvedSurface curved;
    std::vector<VolumeMesh*> targets;
    std::vector<SurfaceMesh*> quadraticTools;
    std::map<CornerPair, std::array<double, 3>> toolMids;

    LoweredTargets(const std::vector<VolumeMesh*>& quadratic, const std::vector<SurfaceMesh*>& tools) : targets(quadratic) {
        std::vector<SurfaceMesh*> bounding;
        for (const VolumeMesh* v : targets) bounding.insert(bounding.end(), v->surfaces, v->surfaces + v->surfaceCount);
        for (SurfaceMesh* tool : tools)
            if (!hasOnlyLinearTriangles(tool)) quadraticTools.push_back(tool);
        curved = curvedSurfaceOf(bounding, tools);
        // Linear tools' facets are their shape.
        if (quadraticTools.empty()) curved.under[1].clear();
        changeVolumeElementOrder(targets, mids, false);
        MidSideNodes ofTools;
        changeSurfaceElementOrder(quadraticTools, ofTools, false);
        for (const auto& [pair, mid] : ofTools)
            if (!mids.count(pair)) toolMids[pair] = {mid->coordinates[0], mid->coordinates[1], mid->coordinates[2]};
        for (const auto& [pair, mid] : mids) own.insert(pair);
        for (const auto& [pair, at] : toolMids) own.insert(pair);
    }
    void raise(const std::vector<VolumeMesh*>& made, const std::vector<SurfaceMesh*>& toolPieces) {
        changeVolumeElementOrder(made, mids, true);
        if (!quadraticTools.empty()) changeSurfaceElementOrder(toolPieces, mids, true);
        putToolMidsBack();
        const std::set<const SurfaceMesh*> ofTools(toolPieces.begin(), toolPieces.end());
        std::set<const SurfaceMesh*> ofTargets;
        for (const VolumeMesh* v : made)
            for (int16_t k = 0; k < v->surfaceCount; ++k)
                if (!ofTools.count(v->surfaces[k])) ofTargets.insert(v->surfaces[k]);
        putNewMidSideNodesOnSurface(curved, made, own, ofTargets);
    }
    void restore() {
        changeVolumeElementOrder(targets, mids, true);
        changeSurfaceElementOrder(quadraticTools, mids, true);
        putToolMidsBack();
    }
    void putToolMidsBack() {
        for (const auto& [pair, at] : toolMids) {
            auto found = mids.find(pair);
            if (found != mids.end()) std::copy(at.begin(), at.end(), found->second->coordinates);
        }
    }
};

bool carveQuadraticVolumesByLinearSurfaces(const std::vector<VolumeMesh*>& targets, const std::vector<SurfaceMesh*>& tools,
                                           bool dropOutsidePieces) {
    LoweredTargets lowered(targets, tools);
    const VolumeCarving done = carveVolumesBySurfaces(
        targets, tools, dropOutsidePieces,
        [&lowered](const std::vector<VolumeMesh*>& made, const std::vector<SurfaceMesh*>& pieces) { lowered.raise(made, pieces); });
    if (done.result > 0) return true;
    lowered.restore();
    return false;
}

}  // namespace

bool carveVolumeMeshesBySurfaces() {
    std::vector<VolumeMesh*> targets;
    if (!takeCarvedVolumes(targets)) return false;
    const std::vector<SurfaceMesh*> tools(carving.carvingSurfaces, carving.carvingSurfaces + carving.toolCount);
    if (refusedSurfaceTools(targets, tools)) return false;
    bool quadratic = false;
    for (const VolumeMesh* v : targets) quadratic = quadratic || isQuadraticVolume(v);
    bool allClosed = true;
    for (const SurfaceMesh* tool : tools) allClosed = allClosed && isClosedSurface(tool);
    for (const SurfaceMesh* tool : tools) {
        // Quadratic targets with any open tool are carved on their corners, the tools lowered too.
        if (!hasOnlyLinearTriangles(tool) && !quadratic) {
            reportCommandNotAvailable("Carving linear volume meshes by quadratic surface meshes");
            return false;
        }
    }
    const std::vector<CarvedLoad> loads = loadsOnCarvedObjects(targets, tools, {});
    if (!mayDropCarvedLoads(loads)) return false;
    const CarvingProgress progress;
    bool carved = false;
    if (quadratic && allClosed) {
        carved = carveQuadraticVolumesByClosedSurfaces(targets, tools);
    } else if (quadratic) {
        carved = carveQuadraticVolumesByLinearSurfaces(targets, tools, carving.deleteCarvingSurface != 0);
        if (carved) finishCarving();
    } else {
        // "Delete Carving Surface": the tool pieces that bound no new volume go.
        carved = carveVolumesBySurfaces(targets, tools, carving.deleteCarvingSurface != 0).result > 0;
        if (carved) finishCarving();
    }
    dropLoadsLeftBehind(loads);
    return carved;
}

namespace {
bool carveVolumesByPrimitives(const std::vector<VolumeMesh*>& targets, const std::vector<SurfacePrimitive*>& tools, bool allSpheres,
                              double size);
}

bool carveVolumeMeshesByPrimitives() {
    std::vector<VolumeMesh*> targets;
    if (!takeCarvedVolumes(targets)) return false;
    const std::vector<SurfacePrimitive*> tools(carving.carvingPrimitives, carving.carvingPrimitives + carving.toolCount);
    bool allSpheres = true;
    for (const SurfacePrimitive* p : tools) allSpheres = allSpheres && p->kind == primitiveSphere;
    std::vector<SurfaceMesh*> bounding;
    for (const VolumeMesh* v : targets) bounding.insert(bounding.end(), v->surfaces, v->surfaces + v->surfaceCount);
    const double size = leastElementSide(bounding);
    const std::vector<CarvedLoad> loads = loadsOnCarvedObjects(targets, {}, {});
    if (!mayDropCarvedLoads(loads)) return false;
    const CarvingProgress progress;
    const bool carved = carveVolumesByPrimitives(targets, tools, allSpheres, size);
    dropLoadsLeftBehind(loads);
    return carved;
}

namespace {

// Mode 4 past its refusals.
bool carveVolumesByPrimitives(const std::vector<VolumeMesh*>& targets, const std::vector<SurfacePrimitive*>& tools, bool allSpheres,
                              double size) {
    if (!allSpheres) {
        // Each primitive as a surface of triangles on it, which is never the user's: what of
        // it bounds no new volume leaves the model again.
        std::vector<SurfaceMesh*> surfaces;
        for (const SurfacePrimitive* p : tools)
            if (SurfaceMesh* s = p->kind == primitiveSphere ? turnedIcosphereOn(p, size) : fineGridOfSize(p, size)) surfaces.push_back(s);
        // Quadratic targets are carved on their corners and raised again, as by open surfaces.
        bool quadratic = false;
        for (const VolumeMesh* v : targets) quadratic = quadratic || isQuadraticVolume(v);
        std::optional<LoweredTargets> lowered;
        if (quadratic) lowered.emplace(targets, surfaces);
        const VolumeCarving done =
            carveVolumesBySurfaces(targets, surfaces, true, [&](const std::vector<VolumeMesh*>& made, const std::vector<SurfaceMesh*>& pieces) {
                if (lowered) lowered->raise(made, pieces);
            });
        if (lowered && done.result <= 0) lowered->restore();
        std::set<const SurfaceMesh*> bound;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
            bound.insert(modelTables.volumeMeshTable[v]->surfaces,
                         modelTables.volumeMeshTable[v]->surfaces + modelTables.volumeMeshTable[v]->surfaceCount);
        for (SurfaceMesh* piece : done.toolPieces)
            if (!bound.count(piece))
                for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                    if (modelTables.surfaceMeshTable[i] == piece) {
                        deleteSurfaceMeshAt(i);
                        break;
                    }
        if (done.result <= 0) return false;
        finishCarving();
        return true;
    }
    bool carved = false;
    const int done = carveTargetsInTurn(
        targets, tools, [](const SurfacePrimitive* p, const VolumeMesh* v) { return sphereCrossesBoundary(p, v); },
        [size](const SurfacePrimitive* p, const VolumeMesh*) { return ballOf(p, size); }, &carved);
    if (done < 0) return false;
    if (done == 0) return carved;
    finishCarving();
    return carved;
}

}  // namespace

// ---- The panel -----------------------------------------------------------------------------

namespace {

constexpr uint16_t carvingDialog = 557;
constexpr int16_t itemCarve = 1, itemPickTargets = 2, itemPickTools = 3, itemMode = 4, itemToggle = 5, itemPrecision = 6,
                  itemDensity = 7, itemSharpAngle = 8, itemSharpBend = 9, itemExtendRegion = 10, itemDeleteTool = 11;

const DialogItemTemplate carvingItems[] = {
    {itemMode, itemComboBox, "", 6, 4, 158, 60, 0},
    {itemPickTargets, itemPushButton, "Select Object Mesh", 6, 22, 76, 14, 0},
    {itemPickTools, itemPushButton, "Select Carving Tool", 88, 22, 76, 14, 0},
    {itemCarve, itemDefaultButton, "Carve", 6, 40, 158, 16, 0},
    {itemToggle, itemPushButton, ">", 6, 60, 12, 10, 0},
    {12, itemStaticText, "Intersection Precision", 6, 76, 80, 10, 0},
    {itemPrecision, itemEdit, "", 90, 74, 50, 12, 0},
    {13, itemStaticText, "Mesh Density Factor", 6, 90, 80, 10, 0},
    {itemDensity, itemEdit, "", 90, 88, 50, 12, 0},
    {itemSharpBend, itemCheckBox, "Aware Sharp Bents over", 6, 104, 93, 10, 0},
    {itemSharpAngle, itemEdit, "", 100, 102, 22, 12, 0},
    {14, itemStaticText, "Deg", 124, 104, 16, 10, 0},
    {itemExtendRegion, itemCheckBox, "Extend Remesh Region", 6, 118, 132, 10, 0},
    {itemDeleteTool, itemCheckBox, "Delete Carving Surface", 6, 132, 132, 10, 0},
};
const DialogTemplate carvingTemplates[] = {
    {carvingDialog, "Mesh Carving", 170, 146, DIALOG_ITEMS(carvingItems), nullptr},
};
DialogTemplateTable carvingTemplateTable(carvingTemplates, 1);

const char* const modeTexts[4] = {"Carve Surface Mesh by Curve", "Carve Surface Mesh by Surface Primitive",
                                  "Carve Volume Mesh by Surface Mesh", "Carve Volume Mesh by Surface Primitive"};

bool targetsAreSurfaces(int16_t mode) { return mode == carveSurfaceByCurve || mode == carveSurfaceByPrimitive; }

// The selection tool of the mode's targets, and of its tools.
int16_t targetTool(int16_t mode) { return targetsAreSurfaces(mode) ? toolSelectSurfaceMesh : toolSelectVolumeMesh; }
int16_t toolTool(int16_t mode) {
    return mode == carveSurfaceByCurve ? toolSelectCurve : mode == carveVolumeBySurface ? toolSelectSurfaceMesh : toolSelectSurface;
}

void setEnabled(int16_t item, bool on) {
    if (on) enableDialogItem(carving.panel, item);
    else disableDialogItem(carving.panel, item);
}

intptr_t carvingPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (message == msgDestroy && window == carving.panel) carving.panel = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand: {
        const int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
        // Escape and the close box come without a control; button 2 is a pick button.
        if (item == itemCancel && lng == 0) {
            leaveCurrentCommand(commandNone);
            return 1;
        }
        handleMeshCarvingCommand(item, code);
        return 1;
    }
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

void resizeMeshCarvingPanel() {
    if (!carving.panel) return;
    const bool shown = IntersectionSettings.meshToolOptionsShown != 0;
    setDialogItemText(carving.panel, itemToggle, shown ? "v" : ">");
    if (carving.width > 0) setWindowSize(carving.panel, carving.width, shown ? carving.fullHeight : carving.collapsedHeight);
}

// The mode's selection tool: the targets' while there are none, else the tools'.
void setCarvingMode(int16_t mode) {
    if (mode == carving.carvingMode) return;
    const int16_t previous = carving.carvingMode;
    carving.carvingMode = mode;
    carving.toolCount = 0;
    if (targetsAreSurfaces(mode) != targetsAreSurfaces(previous)) carving.targetCount = 0;
    selectTool(carving.targetCount == 0 ? targetTool(mode) : toolTool(mode));
}

// The selected objects of the kind, in table order; false when there are none.
bool collectSelectedOf(int16_t tool, std::vector<void*>& out) {
    out.clear();
    if (tool == toolSelectCurve) {
        for (int32_t i = 0; i < modelTables.curveCount; ++i)
            if (modelTables.curveTable[i]->selected) out.push_back(modelTables.curveTable[i]);
    } else if (tool == toolSelectSurfaceMesh) {
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i]->selected) out.push_back(modelTables.surfaceMeshTable[i]);
    } else if (tool == toolSelectVolumeMesh) {
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            if (modelTables.volumeMeshTable[i]->selected) out.push_back(modelTables.volumeMeshTable[i]);
    } else {
        for (int32_t i = 0; i < modelTables.surfacePrimitiveCount; ++i)
            if (modelTables.surfacePrimitiveTable[i]->selected) out.push_back(modelTables.surfacePrimitiveTable[i]);
    }
    return !out.empty();
}

int32_t countSelectedOf(int16_t tool) {
    std::vector<void*> found;
    collectSelectedOf(tool, found);
    return (int32_t)found.size();
}

// Takes the selection into the targets' or the tools' list; more than the lists hold is
// refused with the notice, the list kept as it was.
void takeSelection(bool targets) {
    const int16_t mode = carving.carvingMode;
    const int16_t tool = targets ? targetTool(mode) : toolTool(mode);
    std::vector<void*> found;
    if (!collectSelectedOf(tool, found)) return;
    if ((int32_t)found.size() > maxCarvingObjects) {
        reportNotice("The number of carving objects exceeds the allowable limit 100.");
        return;
    }
    const int16_t count = (int16_t)found.size();
    for (int16_t i = 0; i < count; ++i) {
        if (tool == toolSelectCurve) carving.carvingCurves[i] = static_cast<Curve*>(found[(size_t)i]);
        else if (tool == toolSelectSurfaceMesh) carving.carvingSurfaces[i] = static_cast<SurfaceMesh*>(found[(size_t)i]);
        else if (tool == toolSelectVolumeMesh) carving.carvingVolumes[i] = static_cast<VolumeMesh*>(found[(size_t)i]);
        else carving.carvingPrimitives[i] = static_cast<SurfacePrimitive*>(found[(size_t)i]);
    }
    (targets ? carving.targetCount : carving.toolCount) = count;
    selectTool(targets ? toolTool(mode) : targetTool(mode));
    refreshMeshCarvingPanel(0);
}

bool carveInMode() {
    switch (carving.carvingMode) {
    case carveSurfaceByCurve: return carveSurfaceMeshesByCurves();
    case carveSurfaceByPrimitive: return carveSurfaceMeshesByPrimitives();
    case carveVolumeBySurface: return carveVolumeMeshesBySurfaces();
    default: return carveVolumeMeshesByPrimitives();
    }
}

}  // namespace

void openMeshCarvingPanel() {
    if (isRunningCommand(commandMeshCarving) && carving.panel) {
        raiseWindow(carving.panel);
        return;
    }
    if (analysisSetup.CoordinateCount == 2) {
        carving.extendBeforePanel = IntersectionSettings.extendRemeshRegion;
        IntersectionSettings.extendRemeshRegion = 1;
    }
    carving.toolBeforePanel = toolState[wordCurrentTool];
    leaveCurrentCommand(commandMeshCarving);
    setRunningCommand(commandMeshCarving);
    carving.panel = createPlacedDialog(carvingDialog, "Mesh Carving", &anchorRightOfView, carvingPanelProc);
    activePanel = carving.panel;
    if (!carving.panel) return;
    PixelRect outer, toggle;
    getWindowRect(carving.panel, &outer);
    getWindowRect(getDialogItem(carving.panel, itemToggle), &toggle);
    carving.width = outer.right - outer.left;
    carving.fullHeight = outer.bottom - outer.top;
    carving.collapsedHeight = std::min(carving.fullHeight, toggle.bottom + 4 - outer.top);
    // A mode with volume targets when the model has volumes, else surfaces by curves.
    const int16_t first = modelTables.volumeMeshCount > 0 ? carveVolumeBySurface : carveSurfaceByCurve;
    WindowRef combo = getDialogItem(carving.panel, itemMode);
    for (const char* text : modeTexts) addControlString(combo, text);
    setControlSelection(combo, first - 1);
    setDialogItemReal(carving.panel, itemPrecision, surfaceMeshIntersectionPrecision);
    setDialogItemReal(carving.panel, itemDensity, IntersectionSettings.meshDensityFactor);
    setDialogItemReal(carving.panel, itemSharpAngle, IntersectionSettings.sharpBendAngle);
    setCheckBox(carving.panel, itemSharpBend, IntersectionSettings.sharpBendAware != 0);
    setCheckBox(carving.panel, itemExtendRegion, IntersectionSettings.extendRemeshRegion != 0);
    setCheckBox(carving.panel, itemDeleteTool, carving.deleteCarvingSurface != 0);
    // Set afresh: both lists start empty and the targets' selection tool is current.
    carving.carvingMode = -1;
    carving.targetCount = carving.toolCount = 0;
    carving.carvingMode = first;
    selectTool(targetTool(first));
    resizeMeshCarvingPanel();
    for (int16_t item : {itemPickTools, itemPickTargets, itemCarve}) setEnabled(item, false);
}

void refreshMeshCarvingPanel(int16_t selectionKind) {
    if (!carving.panel || activePanel != carving.panel) return;
    const int16_t mode = carving.carvingMode;
    // The pick button of the kind just selected follows the selection; the other waits.
    auto follow = [&](int16_t tool, int16_t item, int16_t other) {
        setEnabled(item, countSelectedOf(tool) > 0);
        setEnabled(other, false);
    };
    if (selectionKind == selectingCurves && mode == carveSurfaceByCurve) follow(toolSelectCurve, itemPickTools, itemPickTargets);
    if (selectionKind == selectingSurfaceMeshes)
        targetsAreSurfaces(mode) ? follow(toolSelectSurfaceMesh, itemPickTargets, itemPickTools)
                                 : follow(toolSelectSurfaceMesh, itemPickTools, itemPickTargets);
    if (selectionKind == selectingVolumeMeshes && !targetsAreSurfaces(mode)) follow(toolSelectVolumeMesh, itemPickTargets, itemPickTools);
    if (selectionKind == selectingSurfacePrimitives && (mode == carveSurfaceByPrimitive || mode == carveVolumeByPrimitive))
        follow(toolSelectSurface, itemPickTools, itemPickTargets);
    // The chosen surfaces not selected now: targets in pink, tools in light green.
    std::vector<SurfaceMesh*> pink, green;
    if (targetsAreSurfaces(mode)) {
        for (int16_t i = 0; i < carving.targetCount; ++i)
            if (!carving.carvingSurfaces[i]->selected) pink.push_back(carving.carvingSurfaces[i]);
    } else {
        for (int16_t i = 0; i < carving.targetCount; ++i)
            if (!carving.carvingVolumes[i]->selected)
                pink.insert(pink.end(), carving.carvingVolumes[i]->surfaces, carving.carvingVolumes[i]->surfaces + carving.carvingVolumes[i]->surfaceCount);
        if (mode == carveVolumeBySurface)
            for (int16_t i = 0; i < carving.toolCount; ++i)
                if (!carving.carvingSurfaces[i]->selected) green.push_back(carving.carvingSurfaces[i]);
    }
    if (!pink.empty()) markSurfaceMeshEdges(pink.data(), (int32_t)pink.size(), ViewMarking::pink);
    if (!green.empty()) markSurfaceMeshEdges(green.data(), (int32_t)green.size(), ViewMarking::lightGreen);
    if (carving.targetCount > 0 && carving.toolCount > 0) setEnabled(itemCarve, true);
}

void handleMeshCarvingCommand(int16_t item, int16_t code) {
    if (!carving.panel) return;
    double value;
    switch (item) {
    case itemCarve:
        setEnabled(itemCarve, false);
        carveInMode();
        refreshMeshCarvingPanel(0);
        break;
    case itemPickTargets: takeSelection(true); break;
    case itemPickTools: takeSelection(false); break;
    case itemMode: {
        if (code != notifySelectionChange) break;
        const int32_t chosen = getControlSelection(getDialogItem(carving.panel, itemMode));
        if (chosen < 0 || chosen > 3 || chosen + 1 == carving.carvingMode) break;
        setCarvingMode((int16_t)(chosen + 1));
        for (int16_t i : {itemPickTools, itemPickTargets, itemCarve}) setEnabled(i, false);
        refreshMeshCarvingPanel(0);
        break;
    }
    case itemToggle:
        IntersectionSettings.meshToolOptionsShown = IntersectionSettings.meshToolOptionsShown ? 0 : 1;
        resizeMeshCarvingPanel();
        break;
    // Only sound values are taken: a density or an angle must be positive.
    case itemPrecision:
        if (getDialogItemReal(carving.panel, itemPrecision, &value) && value >= 0) surfaceMeshIntersectionPrecision = value;
        break;
    case itemDensity:
        if (getDialogItemReal(carving.panel, itemDensity, &value) && value > 0) IntersectionSettings.meshDensityFactor = value;
        break;
    case itemSharpAngle:
        if (getDialogItemReal(carving.panel, itemSharpAngle, &value) && value > 0 && value < 180) IntersectionSettings.sharpBendAngle = value;
        break;
    case itemSharpBend: IntersectionSettings.sharpBendAware = isCheckBoxChecked(carving.panel, itemSharpBend) ? 1 : 0; break;
    case itemExtendRegion: IntersectionSettings.extendRemeshRegion = isCheckBoxChecked(carving.panel, itemExtendRegion) ? 1 : 0; break;
    case itemDeleteTool: carving.deleteCarvingSurface = isCheckBoxChecked(carving.panel, itemDeleteTool) ? 1 : 0; break;
    default: break;
    }
}

void closeMeshCarvingPanel(int16_t newCode) {
    if (newCode == commandMeshCarving) return;
    // The panel picks with the selection tools: choosing one keeps it.
    if (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement) return;
    WindowRef window = carving.panel;
    carving.panel = nullptr;
    if (activePanel == window) activePanel = nullptr;
    closeWindowQuietly(window);
    finishCommandExit();
    carving.targetCount = carving.toolCount = 0;
    if (carving.toolBeforePanel != toolNone) selectTool(carving.toolBeforePanel);
    if (analysisSetup.CoordinateCount == 2) IntersectionSettings.extendRemeshRegion = carving.extendBeforePanel;
}
