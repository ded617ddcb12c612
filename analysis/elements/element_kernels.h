// Small pieces shared by the element routines of plates, shells, interfaces, bars
// and field elements: congruence products into the packed element matrix, static
// condensation of internal DOFs, and the point-data protocol of the ".mtx" record.
#pragma once

#include <cstdint>

#include "analysis/elements/library_element.h"

// packedElementMatrix(dof[i], dof[j]) += factor (B' D B)(i, j) for j <= i. B has
// `rows` rows of `columns` entries; D is `rows` square with row stride 6; a null dof
// map places column i at DOF i.
void addCongruenceProduct(const double* B, int16_t rows, int32_t columns, const double* D, double factor,
                          const int32_t* dof);
// Condenses the last c of the b + c DOFs out of the packed matrix; its first b(b+1)/2
// entries are then the condensed matrix. With a the caller's b x c array, it receives
// Krc Kcc^-1. False (matrix unchanged) when the internal block is singular.
bool condenseInternalDofs(int32_t b, int32_t c, double* a);
// Krc Kcc^-1 of the last condensation (b rows of c), with its b and c.
const double* getLastCondensation(int32_t* b, int32_t* c);
// The point data of an element: read back from its record (when the switches ask for
// that and the record holds exactly `count` values), else room for `count` values is
// made and true returned in *compute. False only when count is not positive.
bool obtainElementPointData(const LibraryElement* element, int32_t count, bool* compute);
// Writes the element's record when the switches ask for it.
void finishElementRecord(LibraryElement* element, int32_t pointValueCount, int32_t dofCount);
// The largest magnitude among the first n(n+1)/2 packed entries.
double largestPackedEntry(int32_t n);

// An element made of some of another element's nodes (and perhaps a node of its own),
// with the parent's resolved fields: the sub-elements of composite plates and shells.
struct WorkElement {
    LibraryNode nodes[9];
    LibraryElement element;
};
// Fills the work element with the parent's nodes at the given positions; position 8
// stands for the parent's centre node, placed at centre.
void buildWorkElement(const LibraryElement* parent, const int16_t* positions, int16_t count, const double centre[3],
                      WorkElement* work);
