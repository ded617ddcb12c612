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

double getUnitSystemFactor(const UnitSystem& units) {
    if (!units.unitsOn) return 1.0;
    static const double gravity[] = {9.8, 980.0, 9800.0, 32.2, 386.4};
    static const double seconds[] = {1.0, 3600.0, 86400.0};
    if (units.lengthUnit < 0 || units.lengthUnit > 4 || units.timeUnit < 0 || units.timeUnit > 2) return 1.0;
    double s = seconds[units.timeUnit];
    return gravity[units.lengthUnit] * s * s;
}

double convertByUnitSystem(double value) { return value / getUnitSystemFactor(currentUnitSystem); }
