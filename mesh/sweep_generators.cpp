// Revolve and twist generators of surfaces and volumes.
#include "mesh/sweep_generators.h"

#include "geometry/division_settings.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "mesh/curve_node_chains.h"
#include "mesh/defining_line.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/element_shapes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/project_setup.h"
#include "model/work_lists.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"
#include "session/selection_state.h"
#include "mesh/curve_snapping.h"

#include <algorithm>
#include <cmath>
#include <vector>

AxisFrame axisFrame = {};
SweepSettings sweepSettings = {360.0, 1, 1.0};

namespace {

std::vector<double> angleTable, heightTable;

void unit(double* v) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; k++) v[k] = l < 1e-29 ? 0 : v[k] / l;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Graded positions of the sweep: divisionCount layers graded by weightRatio, each split
// into ElementOrder equal steps, scaled to the whole.
std::vector<double> gradedSweepPositions(double whole) {
    int32_t n = curveDivision.divisionCount, s = ElementOrder < 1 ? 1 : ElementOrder;
    std::vector<double> layers((size_t)n + 1), out((size_t)n * s + 1);
    computeGradedPositions(n, curveDivision.weightRatio, layers.data());
    for (int32_t r = 0; r <= n * s; r++) {
        int32_t j = r / s, f = r % s;
        double t = f == 0 ? layers[(size_t)j] : layers[(size_t)j] + (layers[(size_t)j + 1] - layers[(size_t)j]) * f / s;
        out[(size_t)r] = t * whole;
    }
    return out;
}

}  // namespace

namespace {

struct GridRun {
    SeedPoint* const* first;
    int32_t stride;
};

void copyGridRunPoint(int32_t i, SeedPoint* out, void* context) {
    const GridRun& run = *static_cast<const GridRun*>(context);
    copyChainPoint(run.first[(size_t)i * run.stride], out);
}

}  // namespace

void addSweptBoundaryCurve(SeedPoint* const* first, int32_t count, int32_t stride) {
    GridRun run = {first, stride};
    Curve* curve = createCurveThroughPoints(count, copyGridRunPoint, &run);
    if (!curve) return;
    appendCurve(curve);
    addBoundaryCurveToCurrentSurface(curve);
}

void addBoundaryCurveToCurrentSurface(Curve* curve) {
    if (isLineElementModel() || meshWorkLists.currentSurfaceIndex < 0) return;
    SurfaceMesh* surface = modelTables.surfaceMeshTable[meshWorkLists.currentSurfaceIndex];
    Curve** curves = allocateArray<Curve*>(surface->curveCount + 1);
    for (int16_t i = 0; i < surface->curveCount; i++) curves[i] = surface->curves[i];
    curves[surface->curveCount] = curve;
    freeBlock(surface->curves);
    surface->curves = curves;
    surface->curveCount = (int16_t)(surface->curveCount + 1);
}

Curve* createCurveThroughPoints(int32_t count, void (*fill)(int32_t, SeedPoint*, void*), void* context) {
    CurveNodeChain* chain = allocateCurveNodeChain(countNodesFromChainPoints(count));
    int32_t nodes = 0;
    for (int32_t i = 0; i < count && i < chain->pointCount; i++) {
        chain->points[i] = createPointRecord();
        fill(i, chain->points[i], context);
        Node* node = chain->points[i]->node;
        if (node && nodes < chain->nodeCount) chain->nodes[nodes++] = node;
    }
    chain->nodeCount = nodes;
    Curve* curve = createCurveFromChain(chain);
    if (!curve)
        for (int32_t i = 0; i < chain->pointCount; i++) freeBlock(chain->points[i]);
    destroyCurveNodeChain(chain);
    return curve;
}

void setAxisFrame(const double* first, const double* second) {
    double a[3] = {second[0] - first[0], second[1] - first[1], second[2] - first[2]}, u[3], v[3];
    unit(a);
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    cross(a, std::fabs(a[0]) < 0.8 ? x : y, u);
    unit(u);
    cross(u, a, v);
    unit(v);
    for (int k = 0; k < 3; k++) {
        axisFrame.rows[0][k] = v[k];
        axisFrame.rows[1][k] = u[k];
        axisFrame.rows[2][k] = a[k];
    }
    axisFrame.o0 = dot(first, v);
    axisFrame.o1 = dot(first, u);
}

void toFramePoint(const double* p, double* framePoint) {
    for (int r = 0; r < 3; r++) framePoint[r] = dot(p, axisFrame.rows[r]);
}

void toAxisPolar(const double* framePoint, double* radius, double* angle) {
    double dx = framePoint[0] - axisFrame.o0, dy = framePoint[1] - axisFrame.o1, r2 = dx * dx + dy * dy;
    double r = r2 <= 1e-99 ? 0 : std::sqrt(r2);
    *radius = r;
    if (r < CoincidenceTolerance) {
        *angle = 0;
        return;
    }
    double a = piValue - std::acos(std::clamp(dx / r, -1.0, 1.0));
    *angle = dy < 0 ? -a : a;
}

void placeSweptPoint(double height, double angle, const double* framePoint, double radius, double* out) {
    double local[3] = {-radius * std::cos(angle) + axisFrame.o0, radius * std::sin(angle) + axisFrame.o1,
                       framePoint[2] + height};
    for (int i = 0; i < 3; i++)
        out[i] = local[0] * axisFrame.rows[0][i] + local[1] * axisFrame.rows[1][i] + local[2] * axisFrame.rows[2][i];
}

void placeRotatedPoint(double angle, const double* framePoint, double radius, double* out) {
    placeSweptPoint(0, angle, framePoint, radius, out);
}

void prepareSweepTables(double height) {
    setAxisFrame(extrusionDirectionPoints[0], extrusionDirectionPoints[1]);
    angleTable = gradedSweepPositions(sweepSettings.revolveAngle * piValue / 180);
    heightTable = gradedSweepPositions(height);
}

const double* sweepAngles(int32_t* count) {
    *count = (int32_t)angleTable.size();
    return angleTable.data();
}

const double* sweepHeights(int32_t* count) {
    *count = (int32_t)heightTable.size();
    return heightTable.data();
}

bool buildSweptCurveSurface(int16_t generatorCode, bool closeSeam, double height) {
    (void)height;
    int16_t shape = meshWorkLists.elementShapeCode;
    int32_t s = ElementOrder < 1 ? 1 : ElementOrder;
    CurveNodeChain* source = buildCurveNodeChain(selectionState.pickedCurveList, selectionState.pickedCurveCount);
    int32_t nChain = source->pointCount, nSweep = (int32_t)angleTable.size();
    int32_t nodesAlong = (nChain - 1) / s + 1;
    bool quadratic = shape == shapeTriangle6 || shape == shapeQuad8;
    if (nChain < 2 || (quadratic && (curveDivision.divisionCount % 2 == 1 || (nodesAlong - 1) % 2 == 1))) {
        if (nChain >= 2) reportNotice("Even number of division is required for the element shape.");
        destroyCurveNodeChain(source);
        return false;
    }
    warnOddSeedCurveDivisions(shape);
    meshGeneratorCode = generatorCode;
    mappedGrid.pointsAlongU = (int16_t)nChain;
    mappedGrid.pointsAlongV = (int16_t)nSweep;
    mappedGrid.nodesAlongU = (int16_t)nodesAlong;
    mappedGrid.nodesAlongV = (int16_t)(curveDivision.divisionCount + 1);
    meshWorkLists.currentSurfaceIndex = -1;
    meshWorkLists.surfaceNodes = nullptr;
    sizeStructuredGridWorkLists();
    SeedPoint** grid = meshWorkLists.facetPoints + meshWorkLists.facetPointCount - nChain * nSweep;
    for (int32_t k = 0; k < nChain; k++) {
        const SeedPoint* from = source->points[k];
        double frame[3], r, theta;
        toFramePoint(from->coordinates, frame);
        toAxisPolar(frame, &r, &theta);
        copyChainPoint(from, grid[k]);
        for (int32_t l = 1; l < nSweep; l++)
            placeSweptPoint(heightTable[(size_t)l], theta + angleTable[(size_t)l], frame, r, grid[(size_t)l * nChain + k]->coordinates);
    }
    destroyCurveNodeChain(source);
    // Positions that meet an existing node (the axis, the start of a full turn) take it.
    createStructuredGridNodes();
    buildStructuredGridElements();
    collapseDegenerateGridElements();
    // The paths of the source's last and first points, and the source at its end unless
    // the seam closes, bound the surface as new curves; a path on the axis gives none.
    addSweptBoundaryCurve(grid + nChain - 1, nSweep, nChain);
    addSweptBoundaryCurve(grid, nSweep, nChain);
    if (!closeSeam) addSweptBoundaryCurve(grid + (size_t)(nSweep - 1) * nChain, nChain, 1);
    commitGeneratedSurfaceMesh(1);
    return true;
}

bool revolveCurvesIntoSurface() {
    prepareSweepTables(0.0);
    bool ok = buildSweptCurveSurface(4, sweepSettings.fullRevolution != 0, 0.0);
    if (ok) snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount - 1);
    if (ok) compactNodeTable();
    return ok;
}

bool twistCurvesIntoSurface() {
    prepareSweepTables(sweepSettings.extrusionHeight);
    bool ok = buildSweptCurveSurface(24, false, sweepSettings.extrusionHeight);
    if (ok) snapCurveNodesToSurfaceMesh(modelTables.surfaceMeshCount - 1);
    if (ok) compactNodeTable();
    return ok;
}

namespace {

bool sweepSurfacesIntoVolumes(int16_t code, double height) {
    if (!checkSeedSurfaceElements() || !checkEvenDivisionForCompatibleMesh()) return false;
    meshGeneratorCode = code;
    prepareSweepTables(height);
    return buildLayeredVolumesForSelection();
}

}  // namespace

bool revolveSurfacesIntoVolumes() { return sweepSurfacesIntoVolumes(10, 0.0); }
bool twistSurfacesIntoVolumes() { return sweepSurfacesIntoVolumes(23, sweepSettings.extrusionHeight); }
