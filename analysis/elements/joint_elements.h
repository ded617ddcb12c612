// The joint interface: springs between two coincident nodes, acting along the axes of
// the member the joint was split from (its parent), one per degree of freedom; and the
// beam interface, a connector of no length between two crossing members whose axes come
// from the members beside it.
#pragma once

#include <cstdint>

struct Curve;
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

// The curve whose only line element is the beam interface; null when there is none.
const Curve* findBeamInterfaceCurve(const Element* element);
// Rows: 0 the normal of the two members, 1 across beam 2 in their plane (beam 1 where
// they cross at right angles), 2 along beam 2; from the member elements the interface's
// curve lists. With no element the identity. False, with a notice and the axes
// unwritten, when the interface has no curve or its members give no plane.
bool computeBeamInterfaceAxes(const Element* element, double axes[3][3]);
// The six stiffnesses in the axes' order: gapping, sliding along beam 1 and 2, twisting,
// rotation about beam 1 and 2. The linear set's page lists them as sliding 1, sliding 2,
// gapping, rotation 1, rotation 2, twisting; the clamp's first six values stand in
// this order already.
void getBeamInterfaceStiffnesses(const PropertySet* set, double k[6]);
// Returns the element's DOF count, or 0 when no matrix was formed.
int16_t computeBeamInterfaceMatrices(LibraryElement* element);
