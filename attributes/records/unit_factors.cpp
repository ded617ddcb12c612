// Sizes of the length and force unit codes on the base scale of metre and kilonewton.
#include "attributes/records/unit_factors.h"

namespace {

// Exact by definition: the foot and inch, the kilogram-force of standard gravity, the
// pound-force; a tonne-force is 1000 kgf and a kip 1000 lbf.
constexpr double poundForceInKilonewtons = 0.0044482216152605;
const double lengthSizes[5] = {1.0, 0.01, 0.001, 0.3048, 0.0254};
const double forceSizes[9] = {1000.0, 1.0, 0.001, standardGravity, 0.001 * standardGravity, 1e-6 * standardGravity,
                              1000 * poundForceInKilonewtons, poundForceInKilonewtons, 0.000001};
const double roundedForceSizes[9] = {1000.0, 1.0, 0.001, 10.0, 0.01, 0.00001, 5.0, 0.005, 0.000001};

}  // namespace

double getLengthUnitSize(int16_t code) { return code >= 0 && code < 5 ? lengthSizes[code] : 1.0; }

double getForceUnitSize(int16_t code) { return code >= 0 && code < 9 ? forceSizes[code] : 1.0; }

double getRoundedForceUnitSize(int16_t code) { return code >= 0 && code < 9 ? roundedForceSizes[code] : 1.0; }
