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
void detectOpenHeadBoundaries();
int16_t solveTransientSeepageStep(bool output);
