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
// The local stiffness of the six: the frame's bending pattern, c1 = sqrt(0.75 k1 k5)
// coupling sliding 1 to rotation 2, c2 = sqrt(0.75 k2 k4) sliding 2 to rotation 1.
void computeBeamInterfaceLocalStiffness(const double k[6], double K[12][12]);
// Returns the element's DOF count, or 0 when no matrix was formed.
int16_t computeBeamInterfaceMatrices(LibraryElement* element);

// A fixity ratio m of the ratio form as a spring per E A: 0 for m <= 0, 1e7 above
// 0.9999999, else m / (1 - m); without the ratio form m is the spring itself.
double computeJointFixityStiffness(uint8_t ratioForm, double m);

// Clamps: beam interfaces of material model 23. Per component (gapping, sliding along
// beam 1 and 2, twisting, rotation about beam 1 and 2) its stiffness, plastic value and
// yield limit, from the set's eighteen values in that order.
struct ClampCapacity {
    double stiffness, plastic, yieldLimit;
};
// Factors the greenhouse puts on its clamps for a run: every component's stiffness and
// plastic value but the gapping's times `stiffness`, every yield limit times `yield`,
// and times `stiffness` as well while `yieldByStiffness` is set. 1, 1, 0 outside a run.
struct ClampFactors {
    double stiffness = 1.0, yield = 1.0;
    uint8_t yieldByStiffness = 0;
};
ClampFactors& clampFactors();
void getClampCapacities(const PropertySet* set, ClampCapacity capacities[6]);
// The place of a beam interface among the beam interfaces of the element table, -1 for
// any other element; and their count.
int32_t getBeamInterfaceIndex(const Element* element);
int32_t countBeamInterfaceElements();
// The same for the joints.
int32_t getJointIndex(const Element* element);
int32_t countJointElements();
// The clamp's twelve end forces held to its yield limits, its status words updated:
// word 0 -1 once end 2 pulls apart (its gapping then no longer limited), word k the
// increment + 1 in which component k last passed its limit. A clamp the status arrays
// do not hold gets the notice "Incompatible number of clamps" and keeps its forces.
void updateClampStatus(const Element* element, const PropertySet* set, double forces[12], int16_t increment);

// Clamps in material-nonlinear static runs (the element's solve index e, displacements
// by DOF position as the run holds them). A beam interface of the clamp model only.
bool isClampElement(const LibraryElement* element);
// The status words of the forces the displacement alone gives (the first elastic
// solution of a run); the forces themselves are dropped. False for any other element.
bool computeClampEndForces(int32_t element, LibraryElement* view, const double* displacement, int16_t increment);
// One iteration: the end forces the increment began with plus the stiffness times the
// displacement change, held to the limits (updateClampStatus), kept as the clamp's and
// added, turned back to the nodes' axes, to internal. A joint keeps its end forces the
// same way, in its parent member's axes (six per end, as the member's), unlimited.
// False for any other element.
bool recoverInterfaceElementForces(int32_t element, LibraryElement* view, const double* total,
                                   const double* incrementStart, double* internal, int16_t increment);
