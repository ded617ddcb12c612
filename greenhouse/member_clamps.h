// The clamps that hold the purlins on the rafters: one entry per member curve with its clamp
// set (none for "Fixed") and direction, and the clamp elements made from the entries at
// every regeneration: at each crossing the purlin gets a node of its own, joined to the
// rafter's node by a zero-length line element of the clamp's set.
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct Node;
struct PropertySet;

struct MemberClampEntry {
    PropertySet* clampSet;   // null for "Fixed"
    uint8_t direction;       // 1 "Longitudinal", 0 "Lateral"
};
constexpr uint8_t clampLateral = 0, clampLongitudinal = 1;


// Room for an entry for each of count member curves; new ones have no clamp.
void ensureMemberClampCapacity(int32_t count);
// The entry of a member curve; a clamp curve or a curve outside the table has none
// (clampSet null, direction 0).
MemberClampEntry findMemberClampEntry(const Curve* curve);
// Sets the entry of a member curve (a set that is no clamp set stands for "Fixed").
void setMemberClampEntry(const Curve* curve, PropertySet* clampSet, uint8_t direction);
// After the member meshes: the clamp curves of every member whose entry has a clamp set.
void generateMemberClamps();
void createClampCurvesOnMember(Curve* member, PropertySet* clampSet);
// The frame curves' line elements that meet at the node: up to two.
int16_t findCarrierElementsAtNode(const Node* node, Element* carriers[2]);
// The clamp curve whose first node is the node; null when none.
Curve* findClampCurveAtNode(const Node* node);
