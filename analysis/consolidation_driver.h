// Geotechnical consolidation: displacements and excess pore pressures in one system,
// one structural solve per time step; an elasto-plastic skeleton brings each step into
// balance by Newton-Raphson iteration, and a step that finds none ends the run, stored
// with the flag of a failed increment.
#pragma once

void runConsolidationAnalysis();
