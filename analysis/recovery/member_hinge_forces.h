// Trusses and frames in material-nonlinear static runs: their end forces follow the
// displacement change from the forces an increment began with, compression-only and
// tension-only bars keep to their side, and frame end moments are cut back to the
// plastic capacity, a plastic hinge marked at the node where it formed.
// LEAST: skew supports of the
// members' nodes are not turned; springs and axisymmetric shells stay elastic.
#pragma once

#include <cstdint>
#include <vector>

struct LibraryElement;
struct Node;
struct PropertySet;

// (value > 0 ? limit : -limit) - value when |value| > limit, else 0.
double computeLimitExcess(double limit, double value);
// For value > 0: tensionLimit - value above the tension limit; for value <= 0:
// -compressionLimit - value beyond the compression limit; else 0.
double computeAsymmetricLimitExcess(double compressionLimit, double tensionLimit, double value);

// The moment capacity of a frame end: Mp, or with the interaction equation
// (1 - min(|N| / Ny, 1)) Mp / interactionFactor.
double computeHingeMomentCapacity(double plasticMoment, double axialForce, double yieldForce);

// A node's first hinge increment (the current increment + 1) when it has none yet.
void markNodeHinge(const Node* node, int16_t increment);
int16_t getNodeHingeStep(const Node* node);
int16_t getFailedAttemptHingeStep(const Node* node);

// The end forces (local, 6 per end) of a member of the set and length, held to the
// set's limits; nodes receive the hinge marks (either may be null). The forces an
// iteration reached come in and leave held. A set linked to this one raises the axial
// capacity to its own limit on the member's axial stress where an element of it lies on
// both ends.
void limitMemberEndForces(const PropertySet* set, double length, double ends[12], const Node* start, const Node* end,
                          int16_t increment);

// One iteration of a truss or frame of a material-nonlinear run (element e of the
// table): its end forces from the increment's start plus its stiffness times the
// displacement change, held to the limits, and its deformation forces added to
// internal (by DOF position). False for an element that is no numbered member.
bool recoverBarAndFrameForces(int32_t e, LibraryElement* view, const double* total, const double* incrementStart,
                              double* internal, int16_t increment);

// The member states of a run (end forces, deformation forces, hinge marks), kept beside
// the other states and put back when an increment is tried again; putting back keeps
// the marks of the attempt abandoned.
void saveMemberForceStates(std::vector<double>* copy);
void restoreMemberForceStates(const std::vector<double>& copy);
