// Loads on trusses and frames: point forces and moments at a position along a curve
// chain or one line element, and distributed loads, handed element by element to the
// member-load routines with the intensities and positions they need.
#pragma once

struct Curve;
struct Element;
struct LoadSet;

// Point force (kind 1) or point moment (kind 9) at value 2 along the chain or element
// (a ratio when locationMode is 1, else a distance from the start).
void distributePointLoadOnCurve(LoadSet* set, Curve* chain);
void distributePointLoadOnLineElement(LoadSet* set, Element* element);
// The distributed kinds on one line element, or along a chain of them.
void distributeLineElementLoad(LoadSet* set, Element* element);
void distributeCurveMemberLoads(LoadSet* set, Curve* chain);
// The load acts on trusses or frames: the curve's first line element is one.
bool carriesMemberLoads(const Curve* curve);
// A prescribed strain on a chain of anchors or embedded members, or a temperature on a
// chain of embedded members, reaches each of its elements; false (nothing done) for
// other loads and chains.
bool distributeHeldMemberStrain(LoadSet* set, Curve* chain);
