// The element loop shared by the direct solvers' assemblies: each assembled
// element's stiffness is computed, recorded and handed row by row to the solver.
#pragma once

#include <cstdint>
#include <vector>

// Adds row a of the element's packed stiffness into the solver's matrix;
// equations[b] is the equation of local DOF b, negative when it has none, and
// ascending lists the local DOFs by ascending equation (made once per element).
typedef void (*ElementRowScatter)(int32_t a, const int32_t* equations, const int32_t* ascending,
                                  int32_t localDofCount, const double* stiffness);

// The last assembly formed its element matrices on worker threads.
extern uint8_t elementMatricesFormedOnThreads;

// Status 3 when every element was added, 6 when the records met a full disk,
// 4 when the user stopped the run.
int16_t assembleElementStiffnesses(uint8_t withPrescribed, ElementRowScatter scatterRow);

// A run may keep the matrices its assembly added (a frame's are small), so that its
// reactions take the same bits instead of forming every matrix again.
struct AssembledElementMatrices {
    uint8_t keep = 0;                 // set by the run before it solves
    std::vector<int64_t> start;       // per element: its packed block in entries, -1 none
    std::vector<int32_t> count;
    std::vector<double> entries;
};
AssembledElementMatrices& assembledElementMatrices();
// The element's kept packed block when it holds count entries; null otherwise.
const double* findAssembledElementMatrix(int32_t element, int32_t count);
// Drops the kept blocks and turns keeping off.
void forgetAssembledElementMatrices();
