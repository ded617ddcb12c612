// Translation of a section along a path. Every row of the sweep is one chain point of the
// path; the section is placed there either moved (its offset from the base node kept) or,
// with "Keep angle to path", in a frame that follows the path's direction at that point.
#include "mesh/path_sweeps.h"

#include "geometry/curve_lifecycle.h"
#include "geometry/division_settings.h"
#include "graphics/views/selection.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "mesh/sweep_generators.h"
#include "model/element_shapes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/work_lists.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "mesh/curve_snapping.h"

#include <cmath>
#include <unordered_set>
#include <vector>

Curve* sweepPathCurve = nullptr;
int16_t sweepPathPicked = 0;
uint8_t keepAngleToPath = 0;

namespace {

constexpr const char* invalidPath = "Invalid sweeping path!";

struct PathFrame {
    double axes[3][3];   // one unit axis per row
    double origin[3];
};

CurveNodeChain* pathChain = nullptr;
Node* pathBaseNode = nullptr;
int32_t pathBaseIndex = 0;        // the base node's chain point
int16_t pathThinnestAxis = 2;
PathFrame baseFrame;
std::vector<PathFrame> rowFrames;  // one per path chain point

void unit(double* v) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; k++) v[k] = l < 1e-29 ? 0 : v[k] / l;
}

// e1 along the chord, e2 square to it with no component along coordinate k, e3 = e1 x e2.
void setPathFrame(const double* a, const double* b, int k, const double* origin, PathFrame& f) {
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (int i = 0; i < 3; i++) f.axes[0][i] = d[i], f.origin[i] = origin[i];
    unit(f.axes[0]);
    double* e2 = f.axes[1];
    if (k == 2) e2[0] = -d[1], e2[1] = d[0], e2[2] = 0;
    else if (k == 1) e2[0] = d[2], e2[1] = 0, e2[2] = -d[0];
    else e2[0] = 0, e2[1] = -d[2], e2[2] = d[1];
    unit(e2);
    const double* e1 = f.axes[0];
    double* e3 = f.axes[2];
    e3[0] = e1[1] * e2[2] - e1[2] * e2[1];
    e3[1] = e1[2] * e2[0] - e1[0] * e2[2];
    e3[2] = e1[0] * e2[1] - e1[1] * e2[0];
    unit(e3);
}

const double* pathPoint(int32_t i) { return pathChain->points[i]->coordinates; }

// The chord of a chain point: its two neighbours, or the end segment at an end.
void chordAt(int32_t i, const double** a, const double** b) {
    int32_t n = pathChain->pointCount;
    if (i == 0) *a = pathPoint(0), *b = pathPoint(1);
    else if (i == n - 1) *a = pathPoint(n - 2), *b = pathPoint(n - 1);
    else *a = pathPoint(i - 1), *b = pathPoint(i + 1);
}

void setPathFrames() {
    double lo[3] = {1e35, 1e35, 1e35}, hi[3] = {-1e35, -1e35, -1e35};
    for (int32_t i = 0; i < pathChain->pointCount; i++)
        for (int k = 0; k < 3; k++) lo[k] = std::fmin(lo[k], pathPoint(i)[k]), hi[k] = std::fmax(hi[k], pathPoint(i)[k]);
    double least = 1e35;
    for (int k = 0; k < 3; k++)
        if (hi[k] - lo[k] < least) least = hi[k] - lo[k], pathThinnestAxis = (int16_t)k;
    const double *a, *b;
    chordAt(pathBaseIndex, &a, &b);
    setPathFrame(a, b, pathThinnestAxis, pathBaseNode->coordinates, baseFrame);
    rowFrames.assign((size_t)pathChain->pointCount, PathFrame{});
    for (int32_t i = 0; i < pathChain->pointCount; i++) {
        chordAt(i, &a, &b);
        setPathFrame(a, b, pathThinnestAxis, pathPoint(i), rowFrames[(size_t)i]);
    }
}

// p in frame `from` carried rigidly to frame `to`, or only moved with the origins.
void carry(const double* p, const PathFrame& from, const PathFrame& to, double* out) {
    if (!keepAngleToPath) {
        for (int i = 0; i < 3; i++) out[i] = p[i] + (to.origin[i] - from.origin[i]);
        return;
    }
    double local[3];
    for (int i = 0; i < 3; i++) {
        local[i] = 0;
        for (int j = 0; j < 3; j++) local[i] += (p[j] - from.origin[j]) * from.axes[i][j];
    }
    for (int i = 0; i < 3; i++) {
        out[i] = to.origin[i];
        for (int j = 0; j < 3; j++) out[i] += local[j] * to.axes[j][i];
    }
}

void collectNodes(Curve* const* curves, int32_t count, std::unordered_set<const Node*>& nodes) {
    for (int32_t c = 0; c < count; c++)
        for (const Curve* s = curves[c]; s; s = s->next)
            for (int32_t i = 0; i < s->nodeCount; i++) nodes.insert(s->nodes[i]);
}

// The path divided when it has no nodes or was drawn, its base node the first path node
// among the section's; false with the notice (and the division taken back) otherwise.
bool validateSweepPath(const std::unordered_set<const Node*>& section) {
    pathBaseNode = nullptr;
    // The path of an earlier run may have been deleted since.
    bool live = false;
    for (int32_t c = 0; c < modelTables.curveCount && !live; c++) live = modelTables.curveTable[c] == sweepPathCurve;
    if (!live) sweepPathCurve = nullptr;
    if (!sweepPathCurve) {
        reportNotice(invalidPath);
        return false;
    }
    bool divided = false;
    if (countCurveChainNodes(sweepPathCurve) == 0 || sweepPathPicked == 0) {
        double ratio = curveDivision.weightFirst > 1e-6 ? curveDivision.weightSecond / curveDivision.weightFirst : 1;
        divided = divideCurveChain(sweepPathCurve, curveDivision.divisionCount, ratio);
        if (divided) setCurveChainDivision(sweepPathCurve, curveDivision.weightFirst, curveDivision.weightSecond);
    }
    for (const Curve* s = sweepPathCurve; s && !pathBaseNode; s = s->next)
        for (int32_t i = 0; i < s->nodeCount && !pathBaseNode; i++)
            if (section.count(s->nodes[i])) pathBaseNode = s->nodes[i];
    if (pathBaseNode) return true;
    reportNotice(invalidPath);
    if (divided) {
        clearCurveChainDivision(sweepPathCurve);
        compactNodeTable();
    }
    return false;
}

// The chain of the path, turned so that the base node is not its last point, and its frames.
bool preparePathChain() {
    Curve* path = sweepPathCurve;
    pathChain = buildCurveNodeChain(&path, 1);
    if (pathChain->pointCount < 2 || pathChain->nodeCount < 2) return false;
    if (pathChain->nodes[pathChain->nodeCount - 1] == pathBaseNode) reverseCurveNodeChain(pathChain);
    pathBaseIndex = -1;
    for (int32_t i = 0; i < pathChain->pointCount && pathBaseIndex < 0; i++)
        if (pathChain->points[i]->node == pathBaseNode) pathBaseIndex = i;
    if (pathBaseIndex < 0) return false;
    setPathFrames();
    return true;
}

void releasePathChain() {
    if (pathChain) destroyCurveNodeChain(pathChain);
    pathChain = nullptr;
    rowFrames.clear();
}

// A swept grid of the chain: row r holds the chain placed at path point r. With fromBase
// the chain lies about the base node (the section itself), else at the path's start.
// Returns the grid's facet points, or null when the grid was refused.
SeedPoint** fillPathGrid(const CurveNodeChain* chain, bool fromBase) {
    int32_t s = ElementOrder < 1 ? 1 : ElementOrder, nChain = chain->pointCount, rows = pathChain->pointCount;
    mappedGrid.pointsAlongU = (int16_t)nChain;
    mappedGrid.pointsAlongV = (int16_t)rows;
    mappedGrid.nodesAlongU = (int16_t)((nChain - 1) / s + 1);
    mappedGrid.nodesAlongV = (int16_t)((rows - 1) / s + 1);
    meshWorkLists.currentSurfaceIndex = -1;
    meshWorkLists.surfaceNodes = nullptr;
    sizeStructuredGridWorkLists();
    SeedPoint** grid = meshWorkLists.facetPoints + meshWorkLists.facetPointCount - nChain * rows;
    bool sourceIsFirstRow = !fromBase || pathBaseIndex == 0;
    for (int32_t k = 0; k < nChain; k++) {
        const SeedPoint* from = chain->points[k];
        double start[3];
        if (sourceIsFirstRow) {
            copyChainPoint(from, grid[k]);
            for (int c = 0; c < 3; c++) start[c] = from->coordinates[c];
        } else {
            carry(from->coordinates, baseFrame, rowFrames[0], start);
            for (int c = 0; c < 3; c++) grid[k]->coordinates[c] = start[c];
        }
        for (int32_t r = 1; r < rows; r++) placeAlongPath(start, r, grid[(size_t)r * nChain + k]->coordinates);
    }
    createStructuredGridNodes();
    buildStructuredGridElements();
    return grid;
}

}  // namespace

int32_t pathSweepRowCount() { return pathChain ? pathChain->pointCount : 0; }

void placeAlongPath(const double* atStart, int32_t row, double* out) {
    carry(atStart, rowFrames[0], rowFrames[(size_t)row], out);
}

void placeSeedAtPathStart(const double* p, double* out) { carry(p, baseFrame, rowFrames[0], out); }

bool pathStartsAtBase() { return pathBaseIndex == 0; }

bool sweepCurveAlongPath(Curve* curve) {
    if (!pathChain) return false;
    CurveNodeChain* chain = buildCurveNodeChain(&curve, 1);
    bool ok = chain->pointCount >= 2;
    if (ok) {
        int32_t n = chain->pointCount, rows = pathChain->pointCount;
        SeedPoint** grid = fillPathGrid(chain, false);
        addSweptBoundaryCurve(grid + n - 1, rows, n);
        addSweptBoundaryCurve(grid, rows, n);
        addSweptBoundaryCurve(grid + (size_t)(rows - 1) * n, n, 1);
        commitGeneratedSurfaceMesh(1);
    }
    destroyCurveNodeChain(chain);
    return ok;
}

bool translateCurvesAlongPath() {
    if (selectionState.pickedCurveCount < 1) return false;
    int16_t keptOrder = ElementOrder, keptDivision = curveDivision.divisionCount;
    if (ElementOrder < 1) ElementOrder = 1;
    std::vector<Curve*> sections(selectionState.pickedCurveList,
                                 selectionState.pickedCurveList + selectionState.pickedCurveCount);
    std::unordered_set<const Node*> sectionNodes;
    collectNodes(selectionState.pickedCurveList, selectionState.pickedCurveCount, sectionNodes);
    CurveNodeChain* section = buildCurveNodeChain(selectionState.pickedCurveList, selectionState.pickedCurveCount);
    int16_t shape = meshWorkLists.elementShapeCode;
    bool ok = section->pointCount >= 2 && validateSweepPath(sectionNodes);
    if (ok) {
        // The path's divisions are the rows.
        curveDivision.divisionCount = (int16_t)(countCurveChainNodes(sweepPathCurve) - 1);
        ok = checkEvenDivisionForShape(section->nodeCount - 1);
    }
    if (ok) {
        warnOddSeedCurveDivisions(shape);
        ok = preparePathChain();
    }
    if (ok) {
        meshGeneratorCode = 5;
        int32_t sectionBase = -1;
        for (int32_t k = 0; k < section->pointCount && sectionBase < 0; k++)
            if (section->points[k]->node == pathBaseNode) sectionBase = k;
        // A section moved to the path's start does not bound the surface.
        bool sectionBounds = pathBaseIndex == 0;
        if (!sectionBounds) selectionState.pickedCurveCount = 0;
        int32_t n = section->pointCount, rows = pathChain->pointCount;
        SeedPoint** grid = fillPathGrid(section, true);
        if (!sectionBounds) addSweptBoundaryCurve(grid, n, 1);
        addSweptBoundaryCurve(grid + (size_t)(rows - 1) * n, n, 1);
        // The base runs along the path: at an end of the section the path bounds the surface.
        if (sectionBase == 0) {
            addBoundaryCurveToCurrentSurface(sweepPathCurve);
            addSweptBoundaryCurve(grid + n - 1, rows, n);
        } else if (sectionBase == n - 1) {
            addSweptBoundaryCurve(grid, rows, n);
            addBoundaryCurveToCurrentSurface(sweepPathCurve);
        } else {
            addSweptBoundaryCurve(grid, rows, n);
            addSweptBoundaryCurve(grid + n - 1, rows, n);
        }
        commitGeneratedSurfaceMesh(1);
        snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount - 1);
        compactNodeTable();
    }
    releasePathChain();
    destroyCurveNodeChain(section);
    ElementOrder = keptOrder;
    curveDivision.divisionCount = keptDivision;
    ensurePickedCurveListCapacity((int32_t)sections.size());
    std::copy(sections.begin(), sections.end(), selectionState.pickedCurveList);
    selectionState.pickedCurveCount = (int16_t)sections.size();
    mergeDuplicateCurves();
    clearCurveMarks();
    return ok;
}

bool translateSurfacesAlongPath() {
    if (selectionState.pickedSurfaceCount < 1 || !checkSeedSurfaceElements()) return false;
    std::unordered_set<const Node*> seedNodes;
    for (int32_t i = 0; i < selectionState.pickedSurfaceCount; i++)
        for (int32_t n = 0; n < selectionState.pickedSurfaceList[i]->nodeCount; n++)
            seedNodes.insert(selectionState.pickedSurfaceList[i]->nodes[n]);
    if (!validateSweepPath(seedNodes)) return false;
    int16_t keptOrder = ElementOrder, keptDivision = curveDivision.divisionCount;
    if (ElementOrder < 1) ElementOrder = 1;
    curveDivision.divisionCount = (int16_t)(countCurveChainNodes(sweepPathCurve) - 1);
    bool ok = checkEvenDivisionForCompatibleMesh() && preparePathChain();
    if (ok) {
        meshGeneratorCode = 11;
        ok = buildLayeredVolumesForSelection();
    }
    releasePathChain();
    ElementOrder = keptOrder;
    curveDivision.divisionCount = keptDivision;
    return ok;
}
