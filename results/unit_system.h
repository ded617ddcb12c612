// The model's choice of units: the units switch and the force, length, time and
// temperature codes, and the physical constants expressed in them.
#pragma once

#include <cstdint>

struct UnitSystem {
    int16_t unitsOn;            // 0 "No units"
    int16_t forceUnit;          // 0 "MN", 1 "kN", 2 "N", 3 "tonf", 4 "kgf", 5 "gf", 6 "kip", 7 "lb", 8 "mN"
    int16_t lengthUnit;         // 0 "m", 1 "cm", 2 "mm", 3 "ft", 4 "in"
    int16_t timeUnit;           // 0 "sec", 1 "hour", 2 "day"
    int16_t temperatureUnit;    // 0 "C", 1 "F", 2 "K"
};

// The units of the open model.
extern UnitSystem currentUnitSystem;

// 101325 Pa in the given force and length units; with the units switch off in N and m.
double getAtmosphericPressure(int16_t unitsOn, int16_t forceUnit, int16_t lengthUnit);

// The gravitational acceleration in the model's length and time units (9.8 m, 980 cm,
// 9800 mm, 32.2 ft, 386.4 in per second squared, over hours or days squared for those
// time units); 1 with the units switch off or an unknown code.
double getUnitSystemFactor(const UnitSystem& units);
// A unit weight turned into a mass density in the current units.
double convertByUnitSystem(double value);
