// Reinforcement along curves of the mesh: the bond (slip bar) element that ties a bar's
// two end nodes to the solid nodes facing them by springs along and across the bar,
// and the anchor whose axial stiffness follows its material model. An anchor end inside
// an element (its host) moves with the host's nodes by the host's shape functions at
// the end; the element then lists the host's nodes in place of that end's node.
#pragma once

#include <cstdint>

struct AnchorAttachment;
struct Element;
struct LibraryElement;

// The anchor's two ends: where each lies, the first of its nodes in the element's list
// and how many, and the weight of each (the host's shape functions at the end, or 1).
constexpr int16_t anchorEndNodeLimit = 27;
struct AnchorEnds {
    double points[2][3];
    int16_t firstNode[2], nodeCount[2];
    double weights[2][anchorEndNodeLimit];
    bool hostOutsideStage;   // a staged run whose stage holds no host of an end
};
// False when the element's node list does not match its record.
bool describeAnchorEnds(const LibraryElement* element, AnchorEnds* ends);
// The same from the model's element.
bool describeAnchorElementEnds(const Element* element, AnchorEnds* ends);
// The host's shape functions at end 0 or 1 of the anchor's curve, one per host node,
// into values; false (values unchanged, with the notice) for an end without host.
bool evaluateAnchorHostShapeFunctions(const AnchorAttachment* record, int16_t end, double* values);
// The two ends' displacements (dofPerNode values each) from the element's node
// displacements (dofPerNode values per node, in the element's node order).
bool reduceAnchorEndDisplacements(const LibraryElement* element, const double* nodal, double* first, double* second);

// Return the element's DOF count, or 0 when no matrix was formed.
int16_t computeSlipBarStiffness(LibraryElement* element);
int16_t computeAnchorStiffness(LibraryElement* element);
// The anchor's axial stiffness E A / L between its true ends with the effective modulus
// of its material model at the axial stress s; its unit axis into axis. 0 without a set,
// and in a staged run while a host lies outside the stage.
double computeAnchorAxialStiffness(const LibraryElement* element, double stress, double axis[3]);
// The axial force of an anchor from its end displacements (dofPerNode values per end,
// reduceAnchorEndDisplacements), with the modulus of its current state.
double computeAnchorForce(const LibraryElement* element, const double* first, const double* second);

// What an anchor carries in a run: its axial force and stress, set by the iterations of
// nonlinear runs (its stiffness follows the stress), zero in linear runs.
struct AnchorRunState {
    double force;
    double stress;
    double committedForce;   // the force when the current increment began
};
// Every anchor's state back to zero, one per element of the element table: the start of a run.
void resetAnchorRunStates();
// The element's state, or null when it has none.
AnchorRunState* getAnchorRunState(int32_t element);
// One iteration of an anchor in a nonlinear run, from its end displacements since the
// increment began: the force it then held plus E A / L times the stretch and the
// increment's share of its prescribed force (prescribedShare times it), held to its
// material: "No tension" carries no tension and in compression at most the yield stress
// times the area, "No compression" the reverse, "Nonlinear elastic" at most that force
// either way. Kept as its state; the unit axis into axis.
double recoverAnchorForce(const LibraryElement* element, const double* first, const double* second, double axis[3],
                          double prescribedShare);
// The forces reached become the start of the next increment.
void commitAnchorRunStates();
// A self-straining force on an anchor (tension while its ends are held): each end's
// nodes take their weight of it along the axis, end 0 towards end 1 and end 1 back,
// and the anchor keeps it as its prescribed axial force.
void addAnchorPrescribedForce(Element* anchor, double force);
