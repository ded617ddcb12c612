// Coupled runs: a heat pass on the mesh, then the structural pass that takes its
// temperatures as thermal loads.
#pragma once

#include <cstdint>

extern double referenceTemperature;   // "Reference temperature" of heat-stress coupling

// Steady heat, then linear statics; a failed heat pass ends the run with its status.
void runCoupledSteadyAnalysis();
// Enters the field pass (true) or the structural pass (false): kind, family and tables.
void switchAnalysisPass(bool field);
// Makes the structural (0) or field (1) session of a coupled model current: its property
// sets, kind and solution state; false, changing nothing, when that session is current
// already or the model has no such part.
bool switchSession(int16_t session);
