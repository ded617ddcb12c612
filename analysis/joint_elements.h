// The joint interface: springs between two coincident nodes, acting along the axes of
// the member the joint was split from (its parent), one per degree of freedom.
#pragma once

#include <cstdint>

struct Element;
struct LibraryElement;
struct PropertySet;

// The first line element, in curve-table order, other than the joint that has the
// joint's first node; null when there is none.
const Element* findJointParentElement(const Element* joint);
// The set's six constants in the order x, y, z, about x, about y, about z, as its rows
// hold them (a plane model's one rotational constant is the one about z).
void getJointSpringConstants(const PropertySet* set, double springs[6]);
// Returns the element's DOF count, or 0 when no matrix was formed (no parent: a notice).
int16_t computeJointInterfaceMatrices(LibraryElement* element);
