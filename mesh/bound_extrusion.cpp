// Extrusion up to a bound. Every point of the seed is carried along its direction to the
// nearest hit on the bounding meshes' facet triangles (seen along the direction, in a
// plane square to it), or to the coordinate plane; the layers between seed and cap are
// those of the extrusion.
#include "mesh/bound_extrusion.h"

#include "geometry/curve_lifecycle.h"
#include "graphics/selection.h"
#include "mesh/extrusion_generators.h"
#include "mesh/layered_volumes.h"
#include "mesh/mapped_meshing.h"
#include "mesh/mesh_menus.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/work_lists.h"
#include "platform/reporting.h"

#include <cmath>
#include <vector>

bool extrudingToPlane = false;
int16_t boundingPlaneAxis = 2;
double boundingPlaneElevation = 0.0;
uint8_t deleteBoundingMesh = 1;

namespace {

std::vector<SurfaceMesh*> bounds;
bool deletedBounds = false;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void unit(double* v) {
    double l = std::sqrt(dot(v, v));
    for (int k = 0; k < 3; k++) v[k] = l < 1e-29 ? 0 : v[k] / l;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// u and v square to d and to each other, from the axis along which d is smallest.
void buildProjectionFrame(const double* d, double u[3], double v[3]) {
    int least = 0;
    double smallest = 1e29;
    for (int k = 0; k < 3; k++)
        if (std::fabs(d[k]) < smallest) smallest = std::fabs(d[k]), least = k;
    double e[3] = {0, 0, 0};
    e[least] = 1;
    cross(d, e, v);
    unit(v);
    cross(v, d, u);
    unit(u);
}

bool projectOntoBoundingSurfaces(const double* x, const double* d, double* out) {
    double u[3], v[3];
    buildProjectionFrame(d, u, v);
    const double q[2] = {dot(x, u), dot(x, v)};
    double best = 1e29;
    bool hit = false;
    for (const SurfaceMesh* s : bounds)
        for (int32_t e = 0; e < s->elementCount; e++) {
            const Element* el = s->elements[e];
            for (int32_t t = 0; t < el->triangleCount; t++) {
                const SeedPoint* const* corner = el->triangles + 3 * t;
                if (!corner[0] || !corner[1] || !corner[2]) continue;
                double p[3][2];
                for (int c = 0; c < 3; c++) p[c][0] = dot(corner[c]->coordinates, u), p[c][1] = dot(corner[c]->coordinates, v);
                double l[3];
                if (!computeTriangleAreaCoordinates(p[0], p[1], p[2], q, l)) continue;
                double X[3], r[3];
                for (int k = 0; k < 3; k++) {
                    X[k] = l[0] * corner[0]->coordinates[k] + l[1] * corner[1]->coordinates[k] + l[2] * corner[2]->coordinates[k];
                    r[k] = X[k] - x[k];
                }
                double distance = std::sqrt(dot(r, r));
                if (distance < best) {
                    best = distance;
                    for (int k = 0; k < 3; k++) out[k] = X[k];
                    hit = true;
                }
            }
        }
    return hit;
}

bool projectOntoCoordinatePlane(const double* x, const double* d, double* out) {
    double b = d[boundingPlaneAxis];
    if (std::fabs(b) < 1e-5) return false;
    double t = (boundingPlaneElevation - x[boundingPlaneAxis]) / b;
    for (int k = 0; k < 3; k++) out[k] = x[k] + t * d[k];
    return true;
}

}  // namespace

void setBoundingSurfaces(SurfaceMesh* const* surfaces, int32_t count) { bounds.assign(surfaces, surfaces + count); }

int32_t boundingSurfaceCount() { return (int32_t)bounds.size(); }

bool computeTriangleAreaCoordinates(const double* A, const double* B, const double* C, const double* q, double l[3]) {
    double det = (A[0] - C[0]) * (B[1] - C[1]) - (A[1] - C[1]) * (B[0] - C[0]);
    if (std::fabs(det) <= 1e-6) return false;
    l[0] = ((q[0] - C[0]) * (B[1] - C[1]) - (q[1] - C[1]) * (B[0] - C[0])) / det;
    l[1] = ((A[0] - C[0]) * (q[1] - C[1]) - (A[1] - C[1]) * (q[0] - C[0])) / det;
    l[2] = 1 - l[0] - l[1];
    return l[0] >= -1e-5 && l[1] >= -1e-5 && l[2] >= -1e-5;
}

bool projectOntoBound(const double* x, const double* d, double* out) {
    if (!bounds.empty()) return projectOntoBoundingSurfaces(x, d, out);
    return extrudingToPlane && projectOntoCoordinatePlane(x, d, out);
}

bool boundingMeshesWereDeleted() { return deletedBounds; }

bool extrudeSurfacesToBound() {
    deletedBounds = false;
    if (pickedSurfaceCount < 1 || (!extrudingToPlane && bounds.empty())) {
        reportNotice("No seed or bounding surfaces are selected!");
        bounds.clear();
        return false;
    }
    // A bound that is also a seed would be met at once.
    for (int32_t i = 0; i < pickedSurfaceCount; i++)
        for (size_t b = 0; b < bounds.size(); b++)
            if (bounds[b] == pickedSurfaceList[i]) bounds.erase(bounds.begin() + (long)b--);
    bool ok = checkSeedSurfaceElements() && checkEvenDivisionForCompatibleMesh();
    if (ok) {
        meshGeneratorCode = 33;
        setExtrusionDirections(true);
        ok = buildLayeredVolumesForSelection();
        if (!ok) reportNotice("The bounding primitive cannot cover the extrusion range!");
    }
    if (ok && deleteBoundingMesh && !extrudingToPlane) {
        // Faces of volumes stay (a bound the cap coincides with is the new volume's face):
        // only surfaces of their own go.
        markSurfacesInVolumes();
        for (SurfaceMesh* b : bounds)
            for (int32_t i = modelTables.surfaceMeshCount - 1; i >= 0; i--)
                if (modelTables.surfaceMeshTable[i] == b && !b->inVolume) {
                    deleteSurfaceMeshAt(i);
                    deletedBounds = true;
                    break;
                }
        purgeDeletedSurfaceMeshesFromStages();
    }
    bounds.clear();
    return ok;
}
