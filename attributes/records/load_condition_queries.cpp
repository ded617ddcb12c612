// The zero test of load conditions and the direction of a load at a node.
#include "attributes/records/load_condition_queries.h"

#include "attributes/records/loads.h"
#include "geometry/element_normals.h"
#include "geometry/vector_math.h"

#include <cmath>
#include <cstring>

namespace {

// Load values below these magnitudes produce no forces and draw no symbol.
constexpr double zeroLoad = 1e-5;
// A self-straining value of 5e-6 still counts as a load, while isZero would drop it.
constexpr double zeroSelfStraining = 1e-6;

// Compares magnitudes, so negative loads count alike. A value of exactly 1e-5 is not zero.
bool isZero(double value) { return std::fabs(value) < zeroLoad; }

// Looks only at the values its kind uses, so leftovers in the other entries do not keep a load
// alive.
bool valuesAreZero(int16_t kind, const double v[4]) {
    switch (kind) {
    case loadLinear: case loadLinearPart: return isZero(v[0]) && isZero(v[1]);
    // A 3-D frame's temperature may vary across local z alone.
    case loadThermal: return isZero(v[0]) && isZero(v[1]) && isZero(v[2]);
    case loadParabolic: return isZero(v[0]) && isZero(v[1]) && isZero(v[2]);
    // Tests all four corner values without knowing which corners are defined.
    case loadBilinear: return isZero(v[0]) && isZero(v[1]) && isZero(v[2]) && isZero(v[3]);
    case loadHydrostaticX: case loadHydrostaticY: case loadHydrostaticZ:
        // Equal levels leave no height to spread the pressure over.
        return (isZero(v[0]) && isZero(v[1])) || std::fabs(v[2] - v[3]) < zeroLoad;
    case loadSelfStraining: return std::fabs(v[0]) < zeroSelfStraining;
    case loadNodalForce: case loadPointForce: case loadUniform: case loadUniformPart: case loadNodalMoment:
    case loadPointMoment: case loadUniformMoment: case loadBodyForce: case loadCentrifugal:
        return isZero(v[0]);
    // A kind not listed is never taken as zero, so it is not dropped by mistake.
    default: return false;
    }
}

}  // namespace

bool areLoadValuesZero(int16_t kind, const double values[4]) { return valuesAreZero(kind, values); }

// A null set gives false, which means "not zero" and not "no load".
bool isLoadConditionZero(const LoadSet* set) { return set && valuesAreZero(set->loadKind, set->values); }

bool isLoadSetValueZero(LoadSet* set) {
    if (!set) return false;
    if (set->dynamicState == loadHarmonic) {
        // This overwrites the set's current values, so later readers of them see the amplitudes.
        std::memcpy(set->values, set->harmonicAmplitudes, sizeof set->values);
        return isLoadConditionZero(set);
    }
    if (set->dynamicState != loadTransient || !set->stepTable) return isLoadConditionZero(set);
    const LoadStepTable* table = set->stepTable;
    // One nonzero row is enough to keep the load, even if it starts from zero. A table without
    // steps counts as zero.
    for (int16_t step = 0; step < table->stepCount; ++step)
        if (!valuesAreZero(set->loadKind, table->rows[step])) return false;
    return true;
}

void getLoadDirectionAtPoint(const LoadSet* set, const Element* element, const Node* node, double out[3]) {
    if (!set || !out) return;
    int16_t direction = set->direction;
    if (direction >= loadDirectionX && direction <= loadDirectionZ) {
        out[0] = out[1] = out[2] = 0.0;
        // The direction code itself serves as the coordinate index.
        out[direction] = 1.0;
        return;
    }
    if (direction != loadNormalToCurve && direction != loadNormalToSurface && direction != loadSurfaceTangentX &&
        direction != loadSurfaceTangentY && direction != loadSurfaceTangentZ)
        return;
    double normal[3];
    computeNodeNormal(nullptr, element, node, normal);
    if (direction == loadNormalToCurve || direction == loadNormalToSurface) {
        std::memcpy(out, normal, sizeof normal);
        return;
    }
    double axis[3] = {0, 0, 0};
    axis[direction - loadSurfaceTangentX] = 1.0;
    // The result is perpendicular to both the chosen axis and the normal, so it lies in the
    // surface. The first axis with normal (0, 0, 1) gives (0, -1, 0).
    computeUnitCrossProduct(axis, normal, out);
}
