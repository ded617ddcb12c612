// The smooth surface under a cut surface mesh and the placing of points onto it or onto
// where two of them meet (see the header).
#include "mesh/surface_under_mesh.h"

#include "geometry/geometry_kinds.h"
#include "mesh/mesh_editing.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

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

// The monomials of the quadric at u.
void quadricTerms(const double* u, double* m) {
    const double terms[10] = {u[0] * u[0], u[1] * u[1], u[2] * u[2], u[0] * u[1], u[1] * u[2], u[2] * u[0], u[0], u[1], u[2], 1};
    std::copy(terms, terms + 10, m);
}

// The right singular vector of the rows' least singular value, by one-sided rotations of
// the columns: the normal equations would square a condition that is already large, and
// the vector must hold the nodes to 1e-7 of the size. False when a second singular value
// is as small, relative to the largest, as the nodes leave the choice open.
bool leastSingularVector(std::vector<double>& columns, int32_t rows, double* vector) {
    constexpr int n = 10;
    double v[n][n] = {};
    for (int i = 0; i < n; ++i) v[i][i] = 1;
    auto column = [&](int j) { return columns.data() + (size_t)j * (size_t)rows; };
    for (int sweep = 0; sweep < 60; ++sweep) {
        bool turned = false;
        for (int p = 0; p < n; ++p)
            for (int q = p + 1; q < n; ++q) {
                double alpha = 0, beta = 0, gamma = 0;
                const double* a = column(p);
                const double* b = column(q);
                for (int32_t r = 0; r < rows; ++r) alpha += a[r] * a[r], beta += b[r] * b[r], gamma += a[r] * b[r];
                if (gamma == 0 || std::fabs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
                turned = true;
                const double zeta = (beta - alpha) / (2 * gamma);
                const double t = (zeta >= 0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
                const double c = 1 / std::sqrt(1 + t * t), s = c * t;
                double* x = column(p);
                double* y = column(q);
                for (int32_t r = 0; r < rows; ++r) {
                    const double xr = x[r], yr = y[r];
                    x[r] = c * xr - s * yr, y[r] = s * xr + c * yr;
                }
                for (int i = 0; i < n; ++i) {
                    const double xr = v[i][p], yr = v[i][q];
                    v[i][p] = c * xr - s * yr, v[i][q] = s * xr + c * yr;
                }
            }
        if (!turned) break;
    }
    double sigma[n];
    for (int j = 0; j < n; ++j) {
        double squared = 0;
        for (int32_t r = 0; r < rows; ++r) squared += column(j)[r] * column(j)[r];
        sigma[j] = std::sqrt(squared);
    }
    const int least = (int)(std::min_element(sigma, sigma + n) - sigma);
    double largest = 0, second = 1e300;
    for (int j = 0; j < n; ++j) {
        largest = std::fmax(largest, sigma[j]);
        if (j != least) second = std::fmin(second, sigma[j]);
    }
    for (int i = 0; i < n; ++i) vector[i] = v[i][least];
    return second > 1e-6 * largest;
}

// The corners of a surface element: every other node of a quadratic one.
std::vector<const Node*> cornersOf(const Element* e) {
    std::vector<const Node*> corners;
    const int step = e->nodeCount == 6 || e->nodeCount == 8 ? 2 : 1;
    for (int k = 0; k < e->nodeCount; k += step) corners.push_back(e->nodes[k]);
    return corners;
}

// Whether neighbouring elements turn by less than the angle: a mesh with a crease or a
// prism of few sides is meant as its facets, however its nodes lie.
bool turnsSmoothly(const SurfaceMesh* mesh, double degrees) {
    std::map<std::pair<const Node*, const Node*>, std::array<double, 3>> normalBeside;
    const double least = std::cos(degrees * M_PI / 180);
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        const std::vector<const Node*> c = cornersOf(mesh->elements[e]);
        if (c.size() < 3) continue;
        std::array<double, 3> n = {0, 0, 0};
        for (size_t k = 0; k < c.size(); ++k) {
            const double* p = c[k]->coordinates;
            const double* q = c[(k + 1) % c.size()]->coordinates;
            n[0] += (p[1] - q[1]) * (p[2] + q[2]);
            n[1] += (p[2] - q[2]) * (p[0] + q[0]);
            n[2] += (p[0] - q[0]) * (p[1] + q[1]);
        }
        const double length = std::hypot(n[0], n[1], n[2]);
        if (length <= 0) continue;
        for (double& x : n) x /= length;
        for (size_t k = 0; k < c.size(); ++k) {
            std::pair<const Node*, const Node*> side = {c[k], c[(k + 1) % c.size()]};
            if (side.second < side.first) std::swap(side.first, side.second);
            const auto [at, fresh] = normalBeside.insert({side, n});
            if (fresh) continue;
            // Either turning sense: the mesh need not be oriented.
            if (std::fabs(at->second[0] * n[0] + at->second[1] * n[1] + at->second[2] * n[2]) < least) return false;
        }
    }
    return true;
}

// The quadric through every node of the mesh, when there is exactly one.
bool fitQuadricThroughNodes(const SurfaceMesh* mesh, SurfaceUnderMesh& surface) {
    // Nine points fix a quadric; a few more keep a mesh of few nodes from passing on chance.
    if (mesh->nodeCount < 12 || !turnsSmoothly(mesh, 30)) return false;
    double centre[3] = {};
    for (int32_t i = 0; i < mesh->nodeCount; ++i)
        for (int k = 0; k < 3; ++k) centre[k] += mesh->nodes[i]->coordinates[k] / mesh->nodeCount;
    double scale = 0;
    for (int32_t i = 0; i < mesh->nodeCount; ++i) scale = std::fmax(scale, distanceBetween(mesh->nodes[i]->coordinates, centre));
    if (scale <= 0) return false;
    const int32_t rows = mesh->nodeCount;
    std::vector<double> columns((size_t)rows * 10);
    for (int32_t r = 0; r < rows; ++r) {
        double u[3], m[10];
        for (int k = 0; k < 3; ++k) u[k] = (mesh->nodes[r]->coordinates[k] - centre[k]) / scale;
        quadricTerms(u, m);
        for (int j = 0; j < 10; ++j) columns[(size_t)j * (size_t)rows + (size_t)r] = m[j];
    }
    if (!leastSingularVector(columns, rows, surface.quadric)) return false;
    std::copy(centre, centre + 3, surface.centre);
    surface.scale = scale;
    surface.isQuadric = true;
    return true;
}

// The point onto the quadric by Newton steps along the gradient: to the nearest point of
// a sphere, to a point beside the nearest of other quadrics. Left where it is at a point
// with no gradient (a cone's apex).
void placeOnQuadric(double* point, const SurfaceUnderMesh& surface) {
    const double* q = surface.quadric;
    double u[3];
    for (int k = 0; k < 3; ++k) u[k] = (point[k] - surface.centre[k]) / surface.scale;
    for (int step = 0; step < 100; ++step) {
        double m[10];
        quadricTerms(u, m);
        double f = 0;
        for (int j = 0; j < 10; ++j) f += q[j] * m[j];
        const double g[3] = {2 * q[0] * u[0] + q[3] * u[1] + q[5] * u[2] + q[6], 2 * q[1] * u[1] + q[3] * u[0] + q[4] * u[2] + q[7],
                             2 * q[2] * u[2] + q[4] * u[1] + q[5] * u[0] + q[8]};
        const double squared = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
        if (squared < 1e-24) return;
        const double along = f / squared;
        for (int k = 0; k < 3; ++k) u[k] -= along * g[k];
        if (std::fabs(along) * std::sqrt(squared) < 1e-15) break;
    }
    for (int k = 0; k < 3; ++k) point[k] = surface.centre[k] + surface.scale * u[k];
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
    if (plane.isPlanar) {
        surface.isPlane = true;
        std::copy(plane.origin, plane.origin + 3, surface.origin);
        std::copy(plane.frame[2], plane.frame[2] + 3, surface.normal);
        if (everyNodeOn(mesh, surface, within)) return surface;
        surface.isPlane = false;
    }
    if (fitQuadricThroughNodes(mesh, surface) && !everyNodeOn(mesh, surface, within)) surface.isQuadric = false;
    return surface;
}

void placeOnSurfaceUnderMesh(double* point, const SurfaceUnderMesh& surface) {
    if (surface.primitive) {
        projectPointOntoPrimitive(point, surface.primitive);
    } else if (surface.isQuadric) {
        placeOnQuadric(point, surface);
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
