// The model's choice of units and the physical constants expressed in them.
#include "results/unit_system.h"

#include "attributes/unit_factors.h"

namespace {

constexpr double atmosphereInPascal = 101325.0;

}  // namespace

// Units off, "kN", "m", "sec", "C".
UnitSystem currentUnitSystem = {0, 1, 0, 0, 0};

double getAtmosphericPressure(int16_t unitsOn, int16_t forceUnit, int16_t lengthUnit) {
    if (!unitsOn) return atmosphereInPascal;
    double length = getLengthUnitSize(lengthUnit);
    // Pascal is 0.001 kN per square metre.
    return atmosphereInPascal * 0.001 * length * length / getForceUnitSize(forceUnit);
}
