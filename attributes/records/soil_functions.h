// The unsaturated soil functions of a seepage property set: the conductivity
// function and the water content function, each a table of up to 20 points or an
// equation of two coefficients.
#pragma once

#include <cstdint>

constexpr int16_t soilFunctionPointLimit = 20;

struct SoilFunctionRecord {
    uint8_t inUse;          // the function's check box on the property page
    uint8_t byEquation;     // 1 the equation of a and n, 0 the point table
    int16_t pointCount;
    double points[soilFunctionPointLimit][2];
    double a, n;            // the two end values; the equation's coefficients
};
static_assert(sizeof(SoilFunctionRecord) == 344, "the soil function record keeps its stored size");
