// The smooth surface under a cut surface mesh and the placing of points onto it or onto
// where two of them meet (see the header).
#include "mesh/surface_under_mesh.h"

#include "geometry/geometry_kinds.h"
#include "mesh/mesh_editing.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <cmath>

namespace {

double distanceBetween(const double* p, const double* q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

double boxDiagonalOf(const SurfaceMesh* mesh) {
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (int32_t i = 0; i < mesh->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::fmin(low[k], mesh->nodes[i]->coordinates[k]);
            high[k] = std::fmax(high[k], mesh->nodes[i]->coordinates[k]);
        }
    return mesh->nodeCount > 0 ? distanceBetween(low, high) : 0;
}

bool everyNodeOn(const SurfaceMesh* mesh, const SurfaceUnderMesh& surface, double within) {
    for (int32_t i = 0; i < mesh->nodeCount; ++i) {
        double on[3];
        std::copy(mesh->nodes[i]->coordinates, mesh->nodes[i]->coordinates + 3, on);
        placeOnSurfaceUnderMesh(on, surface);
        if (distanceBetween(on, mesh->nodes[i]->coordinates) > within) return false;
    }
    return true;
}

}  // namespace

SurfaceUnderMesh findSurfaceUnderMesh(const SurfaceMesh* mesh) {
    SurfaceUnderMesh surface;
    if (!mesh || mesh->nodeCount < 3) return surface;
    surface.size = boxDiagonalOf(mesh);
    const double within = 1e-7 * surface.size;
    for (int16_t kind : {primitiveSphere, primitiveCylinder})
        for (int32_t p = 0; p < modelTables.surfacePrimitiveCount; ++p) {
            const SurfacePrimitive* primitive = modelTables.surfacePrimitiveTable[p];
            if (!primitive || primitive->kind != kind || !primitive->firstPoint) continue;
            surface.primitive = primitive;
            if (everyNodeOn(mesh, surface, within)) return surface;
            surface.primitive = nullptr;
        }
    const SurfaceMeshPlane plane = testSurfaceMeshPlanarity(mesh);
    if (!plane.isPlanar) return surface;
    surface.isPlane = true;
    std::copy(plane.origin, plane.origin + 3, surface.origin);
    std::copy(plane.frame[2], plane.frame[2] + 3, surface.normal);
    if (!everyNodeOn(mesh, surface, within)) surface.isPlane = false;
    return surface;
}

void placeOnSurfaceUnderMesh(double* point, const SurfaceUnderMesh& surface) {
    if (surface.primitive) {
        projectPointOntoPrimitive(point, surface.primitive);
    } else if (surface.isPlane) {
        double h = 0;
        for (int k = 0; k < 3; ++k) h += (point[k] - surface.origin[k]) * surface.normal[k];
        for (int k = 0; k < 3; ++k) point[k] -= h * surface.normal[k];
    }
}

bool placeWhereSurfacesMeet(double* point, const SurfaceUnderMesh& a, const SurfaceUnderMesh& b, double limit) {
    // Two planes: the cut's points lie on both already, as their facets are the planes.
    if (!a.known() || !b.known() || (a.isPlane && b.isPlane)) return false;
    // A plane is taken last, so that the point ends in it as its mesh's own nodes are.
    const SurfaceUnderMesh& first = a.isPlane ? b : a;
    const SurfaceUnderMesh& last = a.isPlane ? a : b;
    const double settled = 1e-13 * std::fmax(a.size, b.size);
    double x[3] = {point[0], point[1], point[2]};
    // Each round takes the point nearer both; surfaces that cross at an angle settle
    // within a few dozen rounds, nearly tangent ones may not.
    for (int round = 0; round < 2000; ++round) {
        double before[3] = {x[0], x[1], x[2]};
        placeOnSurfaceUnderMesh(x, first);
        placeOnSurfaceUnderMesh(x, last);
        if (distanceBetween(x, before) > settled) continue;
        double check[3] = {x[0], x[1], x[2]};
        placeOnSurfaceUnderMesh(check, first);
        if (distanceBetween(check, x) > settled || distanceBetween(x, point) > limit) return false;
        std::copy(x, x + 3, point);
        return true;
    }
    return false;
}
