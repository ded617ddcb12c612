// Result reports, units and queries.
#pragma once

#include <cstdint>

extern int16_t resultUnitSystem;        // unit system of the result reports

void initResultUnits(int16_t system);
void resetReactionDisplay();
