// Result reports, units and queries. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "results/result_reports.h"

int16_t resultUnitSystem = 1;

void initResultUnits(int16_t system) {
    resultUnitSystem = system;
}
void resetReactionDisplay() {}
