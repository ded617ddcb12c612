// The length (2-D) or area (3-D) that each boundary node stands for, by which supports
// given per unit length or area (distributed springs, dashpots of kind 4) are multiplied.
#pragma once

#include <cstdint>

struct Node;

// One value per node of the node table, in table order; null until first computed.
extern double* nodeTributaryMeasures;
extern int32_t nodeTributaryMeasureCount;

// Nothing unless a boundary set or dynamic motion set asks for measures; then every node's
// measure anew: half of each edge along the curves (2-D), or of the two half-triangles next
// to the node in each surface element (3-D), of the objects that carry such a set.
void computeNodeTributaryMeasures();
// The node's measure; 0 when it has none.
double nodeTributaryMeasureOf(const Node* node);
