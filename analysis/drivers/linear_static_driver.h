// The linear static drivers (one load case, or every load combination at once) and
// the equation-solver entry that every driver uses.
#pragma once

#include <cstdint>
#include <vector>

// Tick marks of a run: input start, solution start, smoothing start, end.
extern uint32_t timingMarks[4];
// Bubble DOFs of plate and shell elements: first count, second count, total.
extern int16_t bubbleDofCounts[3];
extern uint8_t withBubbleFunctions;

void runLinearStaticAnalysis();
void runLinearLoadCombinationAnalysis();
// The unit-load cases of an influence line (analysis/drivers/unit_load_cases.h).
void runUnitLoadCaseAnalysis();
// Every position of the traveling load one case of one factorisation; the run's
// visitor, when set, sees each case's member results, and the current position's
// stand after the run.
void runTravelingLoadAnalysis();
// One linear structural solve of a coupled or stepped run, results written as a step of
// its own and no time log; returns the step's status (disk-space failures included).
int16_t solveStructuralStepLinear();
// Runs the chosen solver with the assemble-and-solve mode; returns its SolverStatus.
int16_t runEquationSolver(uint8_t mode);
// The same for a system known symmetric positive definite (linear static, heat, seepage).
int16_t runPositiveDefiniteSolve(uint8_t mode);
// Linear static solves of one model over and over, its element properties changed between
// them (a design sweep): the solve view, the skyline numbering, its profile and the matrix
// storage are made once by the begin; each solve loads, assembles, decomposes and
// back-substitutes afresh, in memory (no element records), and leaves the member results at
// hand, writing no results; the end gives everything back. The begin is false when the
// model has nothing to solve or the matrix cannot be had. The solve gives its SolverStatus.
bool beginRepeatedLinearSolves();
int16_t solveRepeatedLinearSystem();
void endRepeatedLinearSolves();
// One linear solve of the element table as it stands, loaded by nothing but the nodes'
// prescribed values, writing no results and leaving the model's solver as it was. On
// success `motions` holds each node's first `perNode` displacements (table order, zeros
// for a node without DOFs). Returns the SolverStatus.
int16_t solvePrescribedMotions(int16_t perNode, const char* scratchBase, std::vector<double>& motions);
