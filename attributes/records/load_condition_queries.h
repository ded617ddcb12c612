// What the load conversion and the load drawing ask of a load set: whether its load
// counts as zero, and the unit direction of its load at a node.
#pragma once

#include <cstdint>

struct LoadSet;
struct Element;
struct Node;

// The set's current values count as zero for its kind (below 1e-5; self-straining 1e-6).
bool isLoadConditionZero(const LoadSet* set);
// The same test on four values of a load of the kind (a row of a load table).
bool areLoadValuesZero(int16_t kind, const double values[4]);
// The same through the dynamic state: harmonic sets test their amplitudes (copied into
// the values), transient sets every row of their step table (values kept).
bool isLoadSetValueZero(LoadSet* set);
// The unit direction of the load at the node of the surface element (or of the
// surfaces around the node without one); direction 4 and 9 leave out unchanged.
void getLoadDirectionAtPoint(const LoadSet* set, const Element* element, const Node* node, double out[3]);
