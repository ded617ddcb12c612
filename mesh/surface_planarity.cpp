// The plane of a surface mesh, for the intersections and the result views.
#include "mesh/surface_planarity.h"

#include "model/model_records.h"

#include <cmath>

namespace {

// Scales v to length 1 in place; a vector shorter than 1e-15 becomes zero instead of being divided
// by almost nothing.
void unit(double v[3]) {
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) v[k] = n < 1e-15 ? 0.0 : v[k] / n;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Leaves frame untouched whenever it returns false, including for a null mesh or one without
// nodes.
bool testSurfaceMeshPlanarity(const SurfaceMesh* mesh, double frame[3][3]) {
    if (!mesh || mesh->nodeCount <= 0 || !mesh->nodes) return false;
    Node* const* nodes = mesh->nodes;
    int32_t count = mesh->nodeCount;
    // The axis of the largest extent and its two extreme nodes.
    double extent = -1.0;
    const Node *low = nodes[0], *high = nodes[0];
    for (int k = 0; k < 3; ++k) {
        const Node *lo = nodes[0], *hi = nodes[0];
        for (int32_t i = 1; i < count; ++i) {
            if (nodes[i]->coordinates[k] < lo->coordinates[k]) lo = nodes[i];
            if (nodes[i]->coordinates[k] > hi->coordinates[k]) hi = nodes[i];
        }
        double e = hi->coordinates[k] - lo->coordinates[k];
        // The strict comparison keeps the earlier axis on a tie, and the start at -1 lets even a
        // zero extent through.
        if (e > extent) extent = e, low = lo, high = hi;
    }
    double s[3], u[3], v[3], axis[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) s[k] = high->coordinates[k] - low->coordinates[k];
    unit(s);
    // Crossing s with the axis it leans on least keeps the product well away from zero: s = (0.8,
    // 0.6, 0) picks z, giving u = (-0.6, 0.8, 0) and v = (0, 0, 1).
    int e = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(s[k]) < std::fabs(s[e])) e = k;
    axis[e] = 1.0;
    cross(axis, s, u);
    unit(u);
    cross(s, u, v);
    unit(v);
    // The node farthest from the line of the extreme nodes, across it.
    const Node* far = low;
    double farthest = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = nodes[i]->coordinates[k] - low->coordinates[k];
        // Both u and v are perpendicular to s, so a * a + b * b is the squared distance from the
        // line.
        double a = dot(d, u), b = dot(d, v);
        if (a * a + b * b > farthest) farthest = a * a + b * b, far = nodes[i];
    }
    double w[3], n[3];
    for (int k = 0; k < 3; ++k) w[k] = far->coordinates[k] - low->coordinates[k];
    unit(w);
    cross(s, w, n);
    unit(n);
    // Offsets along n are compared with the first node's, and the tolerance grows with the mesh:
    // an extent of 20 allows 0.02.
    double reference = dot(n, nodes[0]->coordinates);
    for (int32_t i = 0; i < count; ++i)
        if (std::fabs(dot(n, nodes[i]->coordinates) - reference) > 0.001 * extent) return false;
    // Rows s and w are unit directions but need not be perpendicular to each other; n is
    // perpendicular to both.
    for (int k = 0; k < 3; ++k) frame[0][k] = s[k], frame[1][k] = w[k], frame[2][k] = n[k];
    return true;
}
