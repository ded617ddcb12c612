// Extrapolation of integration-point values to the nodes of the current element:
// the one table that holds the weights of the element last built, the builders per
// element shape and rule, and the application to one component.
#pragma once

#include <cstdint>

struct LibraryElement;
struct PropertySet;

constexpr int32_t extrapolationNodeRows = 20;
constexpr int32_t extrapolationPointColumns = 27;
// Point values are handed over as rows of this many doubles, one row per point.
constexpr int32_t pointValueStride = 10;

// Row i, column j: weight of point j in the value of node i. With fit terms the
// leading 3 x 3 or 4 x 4 block holds the inverse normal matrix of a linear fit.
extern thread_local double nodalExtrapolationTable[extrapolationNodeRows][extrapolationPointColumns];
extern thread_local int16_t extrapolationFitTerms;       // 0 direct table, 3 or 4 fitted
extern thread_local int16_t extrapolationPointCount;     // points of the element the table was built for
extern thread_local int16_t extrapolationNodeCount;

// Builds the table for the element from the rule points in integrationPointTable
// (filled for this element before). A point count without a table of its own, or a
// node count without a family, gives every node the plain mean of the points.
void buildExtrapolationWeights(const LibraryElement* element);
// The same by set and node count, for callers without an element view.
void buildExtrapolationWeightsForSet(const PropertySet* set, int16_t nodeCount);
// out[i] for the nodes below nodeCount from component c of the point rows.
void extrapolatePointValuesToNodes(int16_t nodeCount, int16_t component, const double* pointValues, double* out);
// Saves (true) or restores the method, the counts and the whole table.
void saveOrRestoreExtrapolationState(bool save);
