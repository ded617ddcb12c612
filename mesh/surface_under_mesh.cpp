// The smooth surface under a cut surface mesh and the placing of points onto it or onto
// where two of them meet (see the header).
#include "mesh/surface_under_mesh.h"

#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/mesh_editing.h"
#include "mesh/surface_mesh_intersection.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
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

namespace {

// The barycentric coordinates (of corners 0, 2, 4) of the point of the flat facet
// nearest x, and its squared distance.
double nearestOnFacet(const CurvedTriangle& c, const double* x, double* l) {
    const double* a = c.x[0];
    const double* b = c.x[2];
    const double* p = c.x[4];
    double ab[3], ac[3], ap[3];
    for (int i = 0; i < 3; ++i) ab[i] = b[i] - a[i], ac[i] = p[i] - a[i], ap[i] = x[i] - a[i];
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    const double bp[3] = {x[0] - b[0], x[1] - b[1], x[2] - b[2]}, cp[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
    const double d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double va = d3 * d6 - d5 * d4, vb = d5 * d2 - d1 * d6, vc = d1 * d4 - d3 * d2;
    double v = 0, w = 0;
    if (d1 <= 0 && d2 <= 0) v = 0, w = 0;
    else if (d3 >= 0 && d4 <= d3) v = 1, w = 0;
    else if (d6 >= 0 && d5 <= d6) v = 0, w = 1;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0) v = d1 / (d1 - d3), w = 0;
    else if (vb <= 0 && d2 >= 0 && d6 <= 0) v = 0, w = d2 / (d2 - d6);
    else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) w = (d4 - d3) / ((d4 - d3) + (d5 - d6)), v = 1 - w;
    else {
        const double sum = va + vb + vc;
        v = vb / sum, w = vc / sum;
    }
    l[0] = 1 - v - w, l[1] = v, l[2] = w;
    double squared = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = a[i] + v * ab[i] + w * ac[i] - x[i];
        squared += d * d;
    }
    return squared;
}

// The quadratic map of the curved triangle at barycentric coordinates l.
void pointOfCurvedTriangle(const CurvedTriangle& c, const double* l, double* on) {
    const double n[6] = {l[0] * (2 * l[0] - 1), 4 * l[0] * l[1], l[1] * (2 * l[1] - 1),
                         4 * l[1] * l[2], l[2] * (2 * l[2] - 1), 4 * l[2] * l[0]};
    for (int i = 0; i < 3; ++i) {
        on[i] = 0;
        for (int k = 0; k < 6; ++k) on[i] += n[k] * c.x[k][i];
    }
}

// The one of the smooth surfaces nearest x, within a hundredth of its size; none else.
const SurfaceUnderMesh* nearestSmoothSurface(const std::vector<SurfaceUnderMesh>& surfaces, const double* x) {
    const SurfaceUnderMesh* best = nullptr;
    double nearest = 1e300;
    for (const SurfaceUnderMesh& s : surfaces) {
        double on[3] = {x[0], x[1], x[2]};
        placeOnSurfaceUnderMesh(on, s);
        const double d = computeDistance(on, x);
        if (d <= 0.01 * s.size && d < nearest) nearest = d, best = &s;
    }
    return best;
}

}  // namespace

CurvedSurface curvedSurfaceOf(const std::vector<SurfaceMesh*>& first, const std::vector<SurfaceMesh*>& second) {
    CurvedSurface surface;
    double sides = 0;
    for (int operand = 0; operand < 2; ++operand)
        for (const SurfaceMesh* s : operand == 0 ? first : second)
            for (int32_t e = 0; e < s->elementCount; ++e) {
                const Element* t = s->elements[e];
                if (t->nodeCount != 6) continue;
                CurvedTriangle c{};
                c.operand = operand;
                for (int i = 0; i < 3; ++i) c.low[i] = 1e300, c.high[i] = -1e300;
                for (int k = 0; k < 6; ++k)
                    for (int i = 0; i < 3; ++i) {
                        c.x[k][i] = t->nodes[k]->coordinates[i];
                        c.low[i] = std::fmin(c.low[i], c.x[k][i]);
                        c.high[i] = std::fmax(c.high[i], c.x[k][i]);
                    }
                for (int i = 0; i < 3; ++i) sides += c.high[i] - c.low[i];
                surface.triangles.push_back(c);
            }
    for (int operand = 0; operand < 2; ++operand)
        for (const SurfaceMesh* s : operand == 0 ? first : second) {
            const SurfaceUnderMesh under = findSurfaceUnderMesh(s);
            if (under.isCurved()) surface.under[operand].push_back(under);
            else if (under.isPlane) surface.planes[operand].push_back(under);
        }
    if (surface.triangles.empty()) return surface;
    surface.cell = std::fmax(1e-12, sides / (3.0 * (double)surface.triangles.size()));
    for (size_t t = 0; t < surface.triangles.size(); ++t) {
        const std::array<int64_t, 3> lo = surface.cellOf(surface.triangles[t].low), hi = surface.cellOf(surface.triangles[t].high);
        for (int64_t i = lo[0]; i <= hi[0]; ++i)
            for (int64_t j = lo[1]; j <= hi[1]; ++j)
                for (int64_t k = lo[2]; k <= hi[2]; ++k) surface.cells[{i, j, k}].push_back(t);
    }
    return surface;
}

void putNewMidSideNodesOnSurface(const CurvedSurface& surface, const std::vector<VolumeMesh*>& results, const std::set<CornerPair>& own,
                                 const std::set<const SurfaceMesh*>& ofFirst) {
    if (surface.triangles.empty()) return;
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    std::map<Node*, int> operandsOf;   // bit 0 A, bit 1 B
    for (const VolumeMesh* v : results) {
        for (int16_t s = 0; s < v->surfaceCount; ++s) {
            const int operand = ofFirst.count(v->surfaces[s]) ? 1 : 2;
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
                const Element* t = v->surfaces[s]->elements[e];
                if (t->nodeCount != 6) continue;
                for (const auto& m : triangleMids)
                    if (!own.count(cornerPair(t->nodes[m[1]], t->nodes[m[2]]))) operandsOf[t->nodes[m[0]]] |= operand;
            }
        }
    }
    for (const auto& [mid, operands] : operandsOf) {
        const SurfaceUnderMesh* smooth[2] = {nearestSmoothSurface(surface.under[0], mid->coordinates),
                                             nearestSmoothSurface(surface.under[1], mid->coordinates)};
        if (operands == 3) {
            // A flat side stands in where a side has no curved surface (a curved target cut by a plane).
            const SurfaceUnderMesh* meet[2] = {smooth[0] ? smooth[0] : nearestSmoothSurface(surface.planes[0], mid->coordinates),
                                               smooth[1] ? smooth[1] : nearestSmoothSurface(surface.planes[1], mid->coordinates)};
            if (meet[0] && meet[1])
                placeWhereSurfacesMeet(mid->coordinates, *meet[0], *meet[1], 0.01 * std::fmin(meet[0]->size, meet[1]->size));
            continue;
        }
        const int operand = operands == 1 ? 0 : 1;
        if (smooth[operand]) {
            placeOnSurfaceUnderMesh(mid->coordinates, *smooth[operand]);
            continue;
        }
        const std::array<int64_t, 3> at = surface.cellOf(mid->coordinates);
        double best = 1e300, l[3], nearest[3] = {0, 0, 0};
        const CurvedTriangle* on = nullptr;
        for (int64_t i = at[0] - 1; i <= at[0] + 1; ++i)
            for (int64_t j = at[1] - 1; j <= at[1] + 1; ++j)
                for (int64_t k = at[2] - 1; k <= at[2] + 1; ++k) {
                    auto found = surface.cells.find({i, j, k});
                    if (found == surface.cells.end()) continue;
                    for (size_t c : found->second) {
                        const CurvedTriangle& tri = surface.triangles[c];
                        if (tri.operand != operand) continue;
                        const double d = nearestOnFacet(tri, mid->coordinates, l);
                        if (d < best) best = d, on = &tri, std::copy(l, l + 3, nearest);
                    }
                }
        if (on) pointOfCurvedTriangle(*on, nearest, mid->coordinates);
    }
}
