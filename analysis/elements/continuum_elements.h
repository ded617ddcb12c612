// The isoparametric continuum elements: plane stress and plane strain, the
// axisymmetric element and the solid. Each integrates B'DB over its rule, with
// the flow and coupling blocks of consolidation runs, and leaves the matrix in
// packedElementMatrix and its point data in elementRecordBuffer.
#pragma once

#include <cstdint>

struct LibraryElement;

// Each returns the element's DOF count, or 0 when no matrix was formed (no rule,
// an unsupported node count, or a degenerate element, which is reported).
int16_t computePlaneElementStiffness(LibraryElement* element, int16_t mode);
int16_t computeAxisymmetricElementStiffness(LibraryElement* element, int16_t mode);
int16_t computeSolidElementStiffness(LibraryElement* element, int16_t mode);
// Per-point doubles of an element's point-data block.
int32_t continuumPointDataCount(int16_t stressCount, int16_t nodeCount, int16_t dimension, bool axisymmetric,
                                bool consolidation, int16_t points);
