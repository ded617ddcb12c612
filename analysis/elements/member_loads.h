// Member loads of trusses and frames: the fixed-end forces of loads along a member
// (kept per member end for the member results) and the equivalent nodal loads, their
// negatives in global axes, added to the end nodes' load slots.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct LoadSet;
struct PropertySet;

// Coefficients of one load piece at one member end: axial, shear and moment
// (the fixed-end reactions of a unit intensity).
struct FixedEndCoefficients {
    double axial, shear, moment;
};
// The coefficients at each end of a load whose intensity varies as the quadratic
// through q0 at x0, qm at the middle and q1 at x1 (0 <= x0 < x1 <= L) on a fixed-fixed
// member of length L, per unit intensity factor: exact integrals of the member's
// end-reaction influence functions.
void computeFixedEndCoefficients(double L, double x0, double x1, double q0, double qm, double q1,
                                 FixedEndCoefficients* start, FixedEndCoefficients* end);

// The 6 x 3 matrix that turns local load components (x, y, z) into the end's fixed-end
// reactions (u, v, w, rx, ry, rz) for a piece with coefficients c; end 0 or 1.
void buildFixedEndReactionMatrix(int16_t elementType, int end, const FixedEndCoefficients& c, bool uniformMoment,
                                 double M[6][3]);
// R[k] += sum M(k, i) l[i], l = w T d (the intensity in member axes), k < dofCount.
void accumulateLocalFixedEndForces(const double M[6][3], const double T[3][3], double w, const double d[3],
                                   double R[6], int16_t dofCount);
// Moves end moments of released ends into the end shears (member kept in equilibrium).
void adjustFixedEndForcesForReleases(int16_t elementType, uint8_t releaseStart, uint8_t releaseEnd, double L,
                                     double R1[6], double R2[6]);
// Releases, then the negatives of R1 and R2 in global axes into the end nodes' load
// slots and currentLoadFactor times R1, R2 into the member's fixed-end forces.
void applyMemberFixedEndForces(Element* member, const double T[3][3], double R1[6], double R2[6]);

// The direction of the load set's direction code on a member (curve: the segment
// holding it, for the in-plane normal); false for no direction.
bool computeMemberLoadDirection(const LoadSet* set, const Element* member, const Curve* curve, double d[3]);

// Distributed member loads, intensities in the load set's direction; d receives it.
void addLinearMemberLoad(const LoadSet* set, Element* member, double w1, double w2, const Curve* curve, double d[3]);
void addPartialUniformMemberLoad(const LoadSet* set, Element* member, double w, double a, double b,
                                 const Curve* curve, double d[3]);
void addPartialLinearMemberLoad(const LoadSet* set, Element* member, double w1, double w2, double a, double b,
                                const Curve* curve, double d[3]);
// The member spans ratios r1 to r2 of the parabola's domain; p is the projection factor.
void addParabolicMemberLoad(const LoadSet* set, Element* member, double r1, double r2, const Curve* curve,
                            double d[3], double p);
// A concentrated force (or moment, kinds 8 and 9) P at a ratio of the member along the
// unit direction.
void computePointLoadFixedEndForces(const LoadSet* set, Element* member, double P, double ratio,
                                    const double direction[3]);

// The axial force E A alpha dT that holds a truss or frame member of the set against a
// uniform rise (0 for other sets). Members have no temperature-dependent values.
double computeMemberThermalForce(const PropertySet* set, double rise);
// A thermal load on a member: value 1 the mean rise, value 2 the gradient across local y,
// value 3 across local z (3-D frames); the ends hold the member straight and at length.
void addMemberThermalLoad(const LoadSet* set, Element* member);
// The loads the hosts' converted nodal temperatures leave on their embedded members:
// the host's expansion over each member's own section, counted once.
void addHeatedHostMemberLoads();
// A prescribed axial force, stress or strain (value 1 by the position mode 0, 1, 2) of a
// truss or frame member, held at its ends.
void addMemberSelfStrainingLoad(const LoadSet* set, Element* member);
// The intensity per length of a body force (value 1 the acceleration: A rho a) or of a
// centrifugal force (value 1 the angular velocity: t rho w^2) on a member of the set;
// an axisymmetric shell weighs by its thickness (per area of its ring).
double computeMemberBodyForceIntensity(const LoadSet* set, const PropertySet* property);
// That intensity along the member in the load's direction, and the weight of point
// masses at its nodes (once per node and conversion).
void addMemberBodyForce(const LoadSet* set, Element* member, const Curve* curve);

// What the member loads of the last conversion put on each frame member, in member
// axes, for the values along the members: a quadratic distributed piece (q0 at x0,
// qm at the middle, q1 at x1, per local x and y component), a concentrated force or
// a concentrated moment (local z). The list grows as loads are converted.
struct MemberLoadPiece {
    int32_t member;            // lineElementNumber
    int16_t shape;             // memberLoadDistributed, memberLoadPoint, memberLoadMoment
    double x0, x1;             // distances from the first node (x1 = x0 for concentrated loads)
    double q[3][3];            // [component x, y, z][at x0, middle, x1]; concentrated: q[c][0]
    int16_t loadCase;          // the case of a multi-case load build, -1 otherwise
};
// The case that the load build is converting, -1 outside multi-case builds.
extern int16_t memberLoadCase;
enum MemberLoadShape : int16_t { memberLoadDistributed = 0, memberLoadPoint = 1, memberLoadMoment = 2 };
extern MemberLoadPiece* memberLoadPieces;
extern int32_t memberLoadPieceCount;
void clearMemberLoadPieces();
// One more piece, tagged with the case being converted.
void addMemberLoadPiece(const MemberLoadPiece& piece);
// Partial loads bend the member as a beam (frames, axisymmetric shells); a truss takes
// them at its nodes.
bool bendsUnderPartialLoads(const Element* member);
