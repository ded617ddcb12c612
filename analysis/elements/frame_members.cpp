// Frame member stiffness, geometry and fixed-end forces.
// LEAST: the local-axis sets of members and the member loads arrive with the frame
// analysis; the triad here is the library's default line triad, from its end nodes.
#include "analysis/elements/frame_members.h"

#include "analysis/elements/element_axes.h"
#include "attributes/records/connectivity_sets.h"
#include "attributes/records/property_set_records.h"
#include "geometry/vector_math.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"

#include <cmath>
#include <vector>


namespace {

constexpr int32_t maxFrameDof = 12;

// Static condensation of one released degree of freedom: its row and column are folded
// into the others and cleared. A released freedom without stiffness is simply cleared.
void condenseFreedom(double* k, int32_t n, int32_t r) {
    double pivot = k[r * n + r];
    if (std::fabs(pivot) > 1e-30)
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j)
                if (i != r && j != r) k[i * n + j] -= k[i * n + r] * k[r * n + j] / pivot;
    for (int32_t i = 0; i < n; ++i) k[i * n + r] = k[r * n + i] = 0.0;
}

// Bending in one plane: translation t and rotation r of each node, sign s of the coupling.
void addBending(double* k, int32_t n, int32_t d, int t, int r, double ei, double length, double s) {
    double l2 = length * length, l3 = l2 * length;
    int32_t a[2] = {t, d + t}, b[2] = {r, d + r};
    double kvv = 12.0 * ei / l3, kvr = s * 6.0 * ei / l2, krr = 4.0 * ei / length, krr2 = 2.0 * ei / length;
    k[a[0] * n + a[0]] += kvv, k[a[1] * n + a[1]] += kvv;
    k[a[0] * n + a[1]] -= kvv, k[a[1] * n + a[0]] -= kvv;
    k[a[0] * n + b[0]] += kvr, k[b[0] * n + a[0]] += kvr;
    k[a[0] * n + b[1]] += kvr, k[b[1] * n + a[0]] += kvr;
    k[a[1] * n + b[0]] -= kvr, k[b[0] * n + a[1]] -= kvr;
    k[a[1] * n + b[1]] -= kvr, k[b[1] * n + a[1]] -= kvr;
    k[b[0] * n + b[0]] += krr, k[b[1] * n + b[1]] += krr;
    k[b[0] * n + b[1]] += krr2, k[b[1] * n + b[0]] += krr2;
}

void addAxial(double* k, int32_t n, int32_t d, int t, double stiffness) {
    k[t * n + t] += stiffness, k[(d + t) * n + d + t] += stiffness;
    k[t * n + d + t] -= stiffness, k[(d + t) * n + t] -= stiffness;
}

}  // namespace

FrameMemberSection frameMemberSectionOf(const PropertySet* set) {
    const PropertyParameters& p = set->parameters;
    return {set->elementType, p.modulusX[0], p.poissonXY[0], p.sectionArea[0], p.inertiaY[0], p.inertiaZ[0],
            p.torsionalConstant[0]};
}

int16_t frameDofPerNode(int16_t elementType) { return elementType == elementFrame3d ? 6 : 3; }

void computeFrameElementStiffness(const FrameMemberSection* s, const ConnectivitySet* releases, double length,
                                  double* k) {
    int32_t d = frameDofPerNode(s->elementType), n = 2 * d;
    for (int32_t i = 0; i < n * n; ++i) k[i] = 0.0;
    if (length <= 0.0) return;
    double e = s->modulus;
    addAxial(k, n, d, 0, e * s->area / length);
    if (d == 3) {
        addBending(k, n, d, 1, 2, e * s->inertia2, length, 1.0);
    } else {
        double g = e / (2.0 * (1.0 + s->poisson));
        addAxial(k, n, d, 3, g * s->torsion / length);
        addBending(k, n, d, 1, 5, e * s->inertia2, length, 1.0);
        addBending(k, n, d, 2, 4, e * s->inertia1, length, -1.0);
    }
    if (!releases) return;
    for (int end = 0; end < 2; ++end) {
        if (!releases->endRelease[end == 0 ? startReleased : endReleased]) continue;
        int32_t base = end * d;
        if (d == 3) condenseFreedom(k, n, base + 2);
        else
            for (int32_t r = 3; r < 6; ++r) condenseFreedom(k, n, base + r);
    }
}

