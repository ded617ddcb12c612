// The "Spring model" ground: short truss springs round every underground member part and
// under the feet of the added members that stand on the ground, their far ends fixed.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct Element;
struct Node;
struct PropertySet;

// A family of spring sets: the tip (bearing and pull-out) set and, level by level down an
// underground part, the in-plane and the longitudinal lateral sets.
struct GroundSpringFamily {
    PropertySet* vertical;
    std::vector<PropertySet*> inPlane, longitudinal;
};
enum GroundSpringFamilyRole : int16_t { rafterSprings = 0, columnSprings = 1, additionalColumnSprings = 2,
                                        groundSpringFamilyCount = 3 };
// The spring sets (kept in the property-set table from build to build, found again by
// name after a file is read), the spring curves of the last build and the foot springs of
// the added members (a node, then its three springs: in-plane, longitudinal, vertical).
// The springs a node carries, by role: [0] the in-plane horizontal one (on a purlin the
// downward one), [1] the longitudinal horizontal one (on a purlin the sideways one), [2]
// the vertical one under a tip or foot; a role the node has none of is null.
enum GroundSpringLinkRole : int16_t { springLinkInPlane = 0, springLinkLongitudinal = 1, springLinkVertical = 2,
                                      springLinkCount = 3 };
struct NodeSpringLinks {
    const Node* node;
    Element* links[springLinkCount];
};
struct GroundSpringModel {
    GroundSpringFamily families[groundSpringFamilyCount];
    PropertySet *purlinDownward, *purlinSideways;
    std::vector<Curve*> springs;
    std::vector<const Node*> standingFeet;
    // One entry a node that carries springs, in the order they were made.
    std::vector<NodeSpringLinks> nodeLinks;
};
const GroundSpringModel& groundSpringModel();
// The springs of a node, or null for a node that carries none.
const NodeSpringLinks* groundSpringLinksOf(const Node* node);

// Length of every spring (model units): short against the members it carries.
constexpr double groundSpringLength = 0.01;

// The effective bearing area A + perimeter x length / 3 and the two lateral widths
// (a dimension times twice the node spacing) of a member part's section, in model units;
// false for a section whose shape gives none.
struct UndergroundSectionMeasures {
    double bearingArea, width1, width2, perimeter, area;
};
bool computeUndergroundSectionMeasures(const Curve* part, UndergroundSectionMeasures* out);
// The same of a section set over a part of that length and node count.
bool measureSection(const PropertySet* set, double length, int32_t nodeCount, UndergroundSectionMeasures* out);

// Builds the springs of the spring ground (nothing for another ground): at every second node
// down each underground rafter, column and additional-column part, under its tip, at every
// second node of the underground purlins, and under the foot of every added member standing
// on the ground without an underground part of its own (entrance posts, front and back
// columns), which would otherwise stand on nothing.
void generateGroundSprings();
