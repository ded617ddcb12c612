// The sparse direct solver: compressed rows of the upper triangle (row pointers in
// skylineColumnPointers, columns in sparseColumnIndices), built once per numbering from
// the element connectivity, assembled from the element matrices, supports and springs,
// and solved by the sparse direct kit in four stages (analyse, factorise, solve, release).
#pragma once

#include <cstdint>

#include "analysis/solvers/solver_status.h"

extern int32_t* sparseColumnIndices;
extern uint8_t sparseMapBuilt;
extern uint8_t sparseIndicesOneBased;
extern uint8_t sparseAnalysisDone;
extern uint8_t unsymmetricSparseMatrix;  // matrix type 11 instead of -2; set by each run that wants it
extern int32_t sparseRightHandSideCount;
extern void* sparseSolverHandle[64];
extern int32_t sparseSolverParameters[64];
extern uint8_t sparseThreadCountQueried;
// Per equation its 1-based pivot position from the node graph, built with the map when
// parameter 4 asks for a given ordering; null otherwise.
extern int32_t* sparseEquationOrdering;

int16_t solveBySparse(uint8_t withPrescribed);
bool buildEquationToDofMap();
void freeEquationToDofMap();
bool buildSparseMatrixMap();
// The same; with later set, the node-graph ordering waits for the assembly's beside
// analysis (or for the next call that needs it).
bool buildSparseMatrixMapOrderingLater(bool later);
// The map's two steps, from node adjacency: row pointers (false when the rows or their
// entry count cannot be held), then the column indices.
bool computeSparseRowExtents();
bool compressSparseRows();
void shiftSparseIndicesToOneBased();
void shiftSparseIndicesToZeroBased();
int16_t assembleSparseStiffness(uint8_t withPrescribed);
// The assembly with the kit's analysis (stage 0) on a second thread; *analysed tells
// whether that analysis is done. Off (0) it is the assembly and nothing else.
extern uint8_t sparseAnalysisBesideAssembly;
extern uint8_t sparseAnalysedBesideAssembly;   // the last solveBySparse analysed beside its assembly
int16_t assembleSparseStiffnessBesideAnalysis(uint8_t withPrescribed, bool* analysed);
// Position of (row, column) of the upper triangle in matrixEntries; -1 when not stored.
int64_t findSparseMatrixPosition(int32_t row, int32_t column);
// Stage 0 analysis, 1 factorisation, 2 solve for the load vector(s), 3 release.
int16_t runSparseSolverStage(int16_t stage);
int16_t callSparseSolverStage(double* entries, double* rightHandSides, int32_t* rowPointers, int32_t* columnIndices,
                              int32_t equations, int32_t rightHandSideCount, int16_t stage);
// The kit's matrix type of the system: unsymmetric, positive definite or indefinite.
int32_t sparseMatrixType();
int16_t invokeSparseDirectSolver(double* entries, double* rightHandSides, double* solutionWork, int32_t* rowPointers,
                                 int32_t* columnIndices, int32_t equations, int32_t rightHandSideCount, int16_t stage);
void reportSparseSolverError(int16_t stage, int32_t errorNumber);
void freeSparseSolverIndexArrays();
// The column indices and flags only: the row pointers went with the skyline index arrays.
void forgetSparseMatrixMap();
void resetSparseSolverState();
// Ends a run's kept factorization (stage 3) when the kit still holds one.
void releaseSparseSolverFactor();
