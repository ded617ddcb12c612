// One member component known all along the truss and frame members: its force or moment
// sampled at a run of positions from the members' end forces and member loads, a value
// on each side where it jumps. The member-section stresses are read from these curves;
// the traveling load's envelopes merge them position by position.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Element;
struct EmbeddedBarRecord;

struct MemberValuePoint {
    double ratio;    // along the member, 0 at its first node, 1 at its second
    double value;
    int32_t tag;     // the traveling load's position that gave the point; -1 otherwise
};
// Ratios never decrease; a ratio occurs twice where the value jumps.
using MemberValueCurve = std::vector<MemberValuePoint>;

// Six values per position: the three translations and the three rotations, global axes.
struct MemberDisplacementPoint {
    double ratio;
    double values[6];
};
using MemberDisplacementCurve = std::vector<MemberDisplacementPoint>;

// The curves of the chosen member component, per numbered line element. The combined
// normal stresses read their moments from the two other slots: the plane bending moment,
// or the moments about y and about z.
struct MemberComponentCurves {
    std::vector<MemberValueCurve> componentCurve;
    std::vector<MemberValueCurve> maxEnvelope;
    std::vector<MemberValueCurve> minEnvelope;
    std::vector<uint8_t> hasCurve;             // 1 once a curve was made for the element
    std::vector<uint8_t> drawingSideFlipped;   // the sides pass's flips, by element
    // Under the displacements: each member's motion sampled along it, read between samples.
    std::vector<MemberDisplacementCurve> displacementCurve;
    // Embedded bars and frames are no numbered line elements: their curves, by bar element.
    std::unordered_map<const Element*, MemberValueCurve> embeddedCurve;
    std::unordered_map<const Element*, MemberDisplacementCurve> embeddedDisplacement;
};
extern MemberComponentCurves memberComponentCurves;

// Member e's diagram of the component (as computeMemberDiagramValue counts them): its
// sample positions every step (one run from end to end for step 0), the load pieces'
// ends and the zero-shear points, and two values where a concentrated load steps it.
MemberValueCurve sampleMemberComponentCurve(int32_t e, int16_t component, double step, int32_t tag);
// The value at the ratio: linear between the points about it (their mean where they
// stand closer than 1e-5), the value after the jump exactly at a jump, the end values
// beyond the ends; 0 for an empty curve.
double interpolateValueCurve(const MemberValueCurve& curve, double ratio);
// The step the curves sample a member of length L at where they are not straight: four
// pixels of the member on screen; a sixty-fourth of it without a view.
double memberCurveSampleStep(double L);
// The force curve of component c (0 axial, tension positive; 1 and 2 the shears along
// local y and z): points at the loads alone where it runs straight (no load, or a
// uniform one), otherwise every four pixels of the member on screen. A truss member
// keeps its curve under a shear.
void buildMemberForceCurve(const Element* element, MemberValueCurve* curve, int16_t c);
// The moment curve of end-force component m (2 plane bending, 3 torsion, 4 about y,
// 5 about z) with its extremes at the points of zero shear; the opposite sign on a
// member whose diagram the sides pass turned over. Nothing for an element without a
// property set in the current stage.
void buildMemberMomentCurve(const Element* element, MemberValueCurve* curve, int16_t m);
// The curves of every counted member for currentMemberComponent (line elements of the
// current stage; with the diagrams and their optimum both on the selected members, the
// selected ones), after the shown step's member forces are in place. Displacements are
// sampled into the members' displacement curves, and kinds without a component list
// (heat, flow) leave everything as it was. The embedded members of the current stage (under the
// same selection rule) get their axial force, its stress or their displacements.
void computeMemberComponentValues();
// A truss or frame member's displacement curve: its elastic line (with the deflection
// of its loads) every four pixels of the member on screen and at its far end, with the
// end rotations taken linearly between; a truss's two ends.
void buildMemberDisplacementCurve(const Element* element, MemberDisplacementCurve* curve);
// An embedded member's axial force at its stations (the boundaries of its pieces), at
// their distances over the member's length. The axial stress reads the same curve and
// divides by the section area once.
void fillEmbeddedBarForceCurve(const EmbeddedBarRecord* bar, MemberValueCurve* curve);
// An embedded member's displacements at its stations: its hosts' nodal displacements
// taken by their shape functions at the station's natural point (a station outside
// every host has none). Rotations are 0: a bar's section does not turn.
void fillEmbeddedBarDisplacementCurve(const EmbeddedBarRecord* bar, MemberDisplacementCurve* curve);
// The six values at the ratio: linear between the points about it (the earlier point's
// where they stand closer than 1e-5), the end points' beyond the ends; false when empty.
bool interpolateDisplacementCurve(const MemberDisplacementCurve& curve, double ratio, double values[6]);
// The member's displacement curve (numbered or embedded); null when none was made for it.
const MemberDisplacementCurve* memberDisplacementCurveOf(const Element* element);
// The element's curve of the slot (0 componentCurve, 1 maxEnvelope, 2 minEnvelope); null
// when none was made for it. An embedded member has the first slot alone.
const MemberValueCurve* memberCurveOf(const Element* element, int slot);
