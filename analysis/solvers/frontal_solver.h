// The frontal solver: elements are assembled one after another into a small dense
// front, each DOF position is eliminated after the last element that touches its node,
// and the eliminated rows go to ".fro" in blocks, read back last first for the back
// substitution. Memory follows the front width, not the profile.
#pragma once

#include <cstdint>

#include "analysis/solvers/solver_status.h"

extern int32_t frontWidth;              // most DOF positions active at once
extern int32_t eliminationBlockRows;    // pivot rows per ".fro" block
extern int64_t frontalEliminationCount; // eliminations of the last frontal solve
extern int32_t frontalBufferCount;      // the Solver preference: buffers of 64 rows per block (1 to 128)

// Fills nodeLastElementFlags (per element node: this element is the node's last in
// front order) and returns the front width.
int32_t computeMaximumFrontWidth();
// 3 solved, 4 stopped or out of memory, 5 non-positive pivot, 6 disk full, 7 the rows
// to reuse are missing or were written by another run.
int16_t solveByFrontal(uint8_t withPrescribed);
