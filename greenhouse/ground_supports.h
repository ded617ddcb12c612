// How the house stands on the ground: the greenhouse boundary sets, the fixed or hinged
// supports at the member bases, and the restraint that adds one axis to a node's set.
#pragma once

#include <cstdint>

struct BoundarySet;
struct Node;

// The boundary sets every greenhouse model holds, by entry: 0 fixed (all six degrees of
// freedom), 1 hinged (the translations), 2 to 8 the translations named restrained, and
// nine free sets behind them.
enum GreenhouseBoundaryEntry : int16_t {
    fixedBoundaryEntry = 0, hingedBoundaryEntry = 1, restrainedXEntry = 2, restrainedYEntry = 3,
    restrainedZEntry = 4, restrainedXYEntry = 5, restrainedXZEntry = 6, restrainedYZEntry = 7,
    restrainedXYZEntry = 8, firstFreeBoundaryEntry = 9
};
constexpr int16_t greenhouseBoundarySetCount = 18;
// The 18 sets by entry, as last appended (null before).
BoundarySet* const* greenhouseSupportSets();

// Appends the 18 sets to the boundary-set table of the model (six degrees of freedom a node).
void appendGreenhouseBoundarySets();
// The model reset's form: an emptied table, the 18 sets, and "Fixed" ground.
void createGreenhouseBoundarySets();
// The sets are in the table at their entries.
bool greenhouseBoundarySetsInTable();
// The node's set becomes the one that restrains the axis (0 x, 1 y, 2 z) besides what it
// restrained; a fixed, hinged, XYZ or foreign set, and other axes, leave it.
void addNodeRestraint(Node* node, int16_t axis);
// The supports of the ground support kind: fixed or hinged sets at the member bases (the
// hinged ground also at the lowest node of each underground part and along the
// underground purlins).
void applyGreenhouseSupports();
