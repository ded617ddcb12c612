// Geotechnical consolidation: displacements and excess pore pressures in one system,
// one structural solve per time step.
#pragma once

void runConsolidationAnalysis();
