// Coupled runs: a heat or seepage pass on the mesh, then the structural pass that takes
// its temperatures as thermal loads or its pore pressures and seepage forces (once, or
// at every output step of a transient run).
#pragma once

#include <cstdint>

extern double referenceTemperature;   // "Reference temperature" of heat-stress coupling

// Steady heat or seepage, then statics under its temperatures or seepage forces (an
// elasto-plastic structure in load increments); a failed field pass ends the run with its status.
void runCoupledSteadyAnalysis();
// Transient heat or seepage, with a structural pass at every output step stored as that
// step's results (an elasto-plastic structure in load increments from an unstrained
// start); a failed field or structural step ends the run with its status.
void runCoupledTransientAnalysis();
// Steady seepage, then consolidation of the skeleton (linear or elasto-plastic) in time
// steps under its pore pressures (the steady part of the stored totals) and seepage forces.
void runCoupledConsolidationAnalysis();
// Keeps (true) every load set's per-target applied flags in their spare copy, or puts
// the spare copy back (false): a trial pass of a staged run leaves the flags as it found them.
void copyLoadSetFlags(bool keep);
// Enters the field pass (true) or the structural pass (false): kind, family and tables.
void switchAnalysisPass(bool field);
// Makes the structural (0) or field (1) session of a coupled model current: its property
// sets, kind and solution state; false, changing nothing, when that session is current
// already or the model has no such part.
bool switchSession(int16_t session);
// Before a coupled run is saved: the run's results are to lie behind the longer of the two
// sessions' sections, so that a later save in either session keeps them where they lie.
void reserveResultRoomForBothSessions();
// A transient coupled run continued from a stored step of a file that keeps both parts
// (the field area at fieldArea, the structural one at structuralArea): the structural
// steps become the run's list and the field steps the ones it carries on, both read from
// the model file. Nothing changes for other runs or a file that cannot be read.
void takeContinuedSessionSteps(int64_t fieldArea, int64_t structuralArea);
