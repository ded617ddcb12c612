// Analysis control: solution state, the analysis command switches and the memory log.
#pragma once

#include <cstdint>

#include "model/analysis_kind.h"

extern uint8_t memoryLoggingOn;
extern double currentTimeIncrement;   // length of the current time step of a consolidation or transient run
extern double unitWeightOfFluid;      // "Unit weight of fluid" of the analysis options
extern double availableMemoryRecord[8]; // available memory (bytes) by slot

void initAnalysisCommandState();
void resetAllSolutionStates();
void resetSolutionState(int16_t clearStamp);
void initSolveSettings();
void resetAnalysisElementList();
void resetDestructiveModelling();
// Numbers the trusses and frames and their nodes (line_elements.cpp), and sets
// lineMemberType.
void numberLineElementsAndNodes();
// The line members of a continuum model: the largest truss or frame type code among
// them, elementAxisymmetricShell when an axisymmetric run holds such shells, 0 in
// line-element models and when there are none. The nodal tables choose their columns by it.
extern int16_t lineMemberType;
void detectLineMemberType();
void detectShellsInSolidModel();
bool isSolutionAvailable();
bool isCoupledFieldSolved();
// Results are stored for the current session or, in a coupled model, for the other one.
bool hasStoredSolution();
// Appends "%s: heap %6d, page %6d, virtual %6d (MB)" to the log when memory logging is on.
void logMemoryStatus(const char* tag);
void recordAvailableMemory(int32_t slot);
// Physical memory the system can still give (bytes); 0 when it does not say.
int64_t availablePhysicalMemoryBytes();

struct Node;
extern int16_t shellsInSolidModel;      // a 3-D solid analysis holds shell elements
// The pore-pressure-DOF flags of the nodes; both do nothing while destructive modelling is on.
void clearNodePorePressureFlags();
void setNodePorePressureFlag(Node* node, int16_t flag);
