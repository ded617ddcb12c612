// The seepage drivers: steady and transient seepage with the open-head iteration.
#pragma once

#include <cstdint>

struct FieldConditionSet;
struct Node;

extern uint8_t singlePassSeepage;         // no open-head boundary: one pass per step
extern double seepageIterationError;      // relative change of the last pass, percent
extern uint8_t fieldIterateAvailable;
extern uint8_t seepagePassLimitReached;   // the last step ran out of passes unconverged

void runSeepageAnalysis();
int16_t solveSteadySeepage();
int16_t runTransientSeepageSteps();
bool prepareTransientSeepageStart(int16_t first, bool* initialConditions);
int16_t solveSeepageIterations();
bool isSeepageIterationConverged();
void applySeepageBoundaryConditions();
void applySeepageConditionToNode(Node* node, const FieldConditionSet* set);
// The head the set prescribes at the node over the given zero-head level; false when it
// prescribes none (not a head set, or the node above an open head).
bool prescribedSeepageHead(const Node* node, const FieldConditionSet* set, double referenceLevel, double* head);
// Every node's flag and head from the first field-condition table, as the solve would
// prescribe them on nodes with DOFs, without touching the nodes' marks (the nodes are numbered in table
// order first). flags and values hold a node count each.
void evaluateFieldConditionsToNodes(int16_t* flags, double* values);
void detectOpenHeadBoundaries();
int16_t solveTransientSeepageStep(bool output);
