/*
 * Keeps one pointer per greenhouse boundary set and hands those sets to the nodes where the house
 * or its ground block is held. The pointers are shared state: they are filled by the append step,
 * and every later lookup goes through them by entry number. Applying the supports therefore first
 * checks that the sets are still in the model's table, then makes the ground springs, and last
 * branches on the ground support kind. Solid ground adds restraints axis by axis, while fixed and
 * hinged ground overwrite the set of each base node.
 */
#include "greenhouse/ground_supports.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/ground_spring_model.h"
#include "greenhouse/solid_ground_box.h"

#include "attributes/records/boundary_sets.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"

#include <cstddef>

namespace {

// The sets outlive a rebuild: the boundary-set table keeps them.
struct GreenhouseGroundSupports {
    BoundarySet* sets[greenhouseBoundarySetCount];
};
GreenhouseGroundSupports greenhouseGroundSupports = {};

// Every degree of freedom starts free and only the three translations are then overwritten, so
// rotations stay free unless the caller clears them.
BoundarySet* appendWithFreeTranslations(int x, int y, int z) {
    BoundarySet* set = appendBoundarySet();
    for (uint8_t& f : set->dofFree) f = 1;
    set->dofFree[0] = (uint8_t)x, set->dofFree[1] = (uint8_t)y, set->dofFree[2] = (uint8_t)z;
    return set;
}

// Per set before (none, then the X to YZ entries), the entry that also restrains the axis.
struct RestraintStep {
    int16_t from;
    int16_t to[3];
};
constexpr int16_t noBoundaryEntry = -1;
// A node at the X entry that is to be held in y finds its row and takes to[1], the XY entry; asked
// for x again it stays at X. Fixed, hinged, XYZ and free entries have no row, so such nodes keep
// their set.
constexpr RestraintStep restraintSteps[] = {
    {noBoundaryEntry, {restrainedXEntry, restrainedYEntry, restrainedZEntry}},
    {restrainedXEntry, {restrainedXEntry, restrainedXYEntry, restrainedXZEntry}},
    {restrainedYEntry, {restrainedXYEntry, restrainedYEntry, restrainedYZEntry}},
    {restrainedZEntry, {restrainedXZEntry, restrainedYZEntry, restrainedZEntry}},
    {restrainedXYEntry, {restrainedXYEntry, restrainedXYEntry, restrainedXYZEntry}},
    {restrainedXZEntry, {restrainedXZEntry, restrainedXYZEntry, restrainedXZEntry}},
    {restrainedYZEntry, {restrainedXYZEntry, restrainedYZEntry, restrainedYZEntry}}};

// A null set maps to the "none" row of the steps. A set that is not one of the greenhouse's maps
// to 18, which matches no row, so a foreign set is never replaced.
int16_t entryOf(const BoundarySet* set) {
    if (!set) return noBoundaryEntry;
    for (int16_t i = 0; i < greenhouseBoundarySetCount; ++i)
        if (greenhouseGroundSupports.sets[i] == set) return i;
    return greenhouseBoundarySetCount;
}

// Node 0 is taken as the base of each member. A negative list number means the house has no such
// list.
void supportFirstNodes(int16_t list, BoundarySet* set) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0) return;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        const Curve* c = f.frameMembers[list][i];
        if (c->nodeCount > 0) c->nodes[0]->boundarySet = set;
    }
}

// Underground parts are held at their last node, the opposite end from the wall members. Purlins,
// when asked for, are held at every node along their length.
void supportUndergroundPart(int16_t list, BoundarySet* set, bool purlins) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0) return;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        const Curve* c = f.frameMembers[list][i];
        if (c->nodeCount > 0) c->nodes[c->nodeCount - 1]->boundarySet = set;
    }
    if (!purlins) return;
    for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
        const Curve* p = f.longitudinalMembers[list][j];
        for (int16_t k = 0; k < p->nodeCount; ++k) p->nodes[k]->boundarySet = set;
    }
}

}  // namespace

BoundarySet* const* greenhouseSupportSets() { return greenhouseGroundSupports.sets; }

// Each call appends new sets and overwrites the stored pointers, so nodes that refer to earlier
// sets are not recognised by entryOf afterwards.
void appendGreenhouseBoundarySets() {
    analysisSetup.maxNodeDofCount = 6;
    BoundarySet** s = greenhouseGroundSupports.sets;
    s[fixedBoundaryEntry] = appendWithFreeTranslations(0, 0, 0);
    // Only the fixed set loses its rotations as well; this is its sole difference from the hinged
    // one.
    for (int k = 3; k < boundaryDofLimit; ++k) s[fixedBoundaryEntry]->dofFree[k] = 0;
    s[hingedBoundaryEntry] = appendWithFreeTranslations(0, 0, 0);
    // Rows follow the entries from X to XYZ, with 0 for a held axis: row 3 is {0, 0, 1}, the XY
    // entry 5, free in z alone.
    const int free[7][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int16_t i = 0; i < 7; ++i) s[restrainedXEntry + i] = appendWithFreeTranslations(free[i][0], free[i][1], free[i][2]);
    // The free sets, in their table order 9, 10, 12, 11, 13, 14, 16, 15, 17.
    const int16_t order[9] = {9, 10, 12, 11, 13, 14, 16, 15, 17};
    // Entry number and table position differ here: entry 12 is appended before entry 11. Storing
    // by e keeps lookups by entry right whatever the append order.
    for (int16_t e : order) {
        BoundarySet* set = appendWithFreeTranslations(1, 1, 1);
        set->inputMode = 1;
        set->directionalSpring = 1;
        set->springPerUnitArea = 0, set->localDirections = 0;
        s[e] = set;
    }
}

void createGreenhouseBoundarySets() {
    clearAllBoundaryAssignments();
    appendGreenhouseBoundarySets();
    groundSupportKind = groundFixed;
}

bool greenhouseBoundarySetsInTable() {
    for (const BoundarySet* set : greenhouseGroundSupports.sets)
        if (!set || indexOfBoundarySet(set) < 0) return false;
    return true;
}

// Restraints add up over repeated calls: a bare node given x, then y, then z goes through X and XY
// to XYZ, and the order of the axes does not change the end result.
void addNodeRestraint(Node* node, int16_t axis) {
    if (!node || axis < 0 || axis > 2) return;
    const int16_t entry = entryOf(node->boundarySet);
    for (const RestraintStep& step : restraintSteps)
        if (step.from == entry) {
            node->boundarySet = greenhouseGroundSupports.sets[step.to[axis]];
            return;
        }
}

void applyGreenhouseSupports() {
    // Must come before any use of the stored pointers, which may be null or refer to sets that are
    // no longer in the table.
    if (!greenhouseBoundarySetsInTable()) appendGreenhouseBoundarySets();
    // The springs of the spring ground (none under another).
    generateGroundSprings();
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (f.memberListCount < 4) return;
    // Nodes on an edge belong to two faces and collect both axes, which is why restraints are
    // added here and not assigned. A face with a negative axis is skipped.
    if (groundSupportKind == groundSolidModel) {
        // Rollers on the box's outer faces: its sides across x and z and its bottom; the
        // ground's surface stays free.
        for (const GroundBoxFace& face : solidGroundBoxFaces())
            for (int32_t n = 0; face.axis >= 0 && n < face.surface->nodeCount; ++n)
                addNodeRestraint(face.surface->nodes[n], face.axis);
        return;
    }
    if (groundSupportKind != groundFixed && groundSupportKind != groundHinged) return;
    BoundarySet* set = greenhouseGroundSupports.sets[groundSupportKind == groundFixed ? fixedBoundaryEntry
                                                                                     : hingedBoundaryEntry];
    supportFirstNodes(leftWallList, set);
    supportFirstNodes(f.rightWallList, set);
    // The added members standing on the ground: additional columns, the entrance posts
    // (every end wall's, not only the first two slots', or a framed house's gate would stand
    // loose), and the front and back columns.
    const SecondaryMembers& added = f.secondary;
    auto supportBase = [&](const Curve* c) {
        if (c->nodeCount > 0) c->nodes[0]->boundarySet = set;
    };
    for (const Curve* c : added.additionalColumns) supportBase(c);
    // Members in these slots need not start at the ground, so only those whose first node lies
    // below y = 1e-5 are held.
    for (const std::vector<Curve*>& slot : added.endWallSlots)
        for (const Curve* c : slot)
            if (c->nodeCount > 0 && c->nodes[0]->coordinates[1] < 1e-5) supportBase(c);
    for (const Curve* c : added.frontBackColumns) supportBase(c);
    // Additional underground columns are held at their last node, and only for hinged ground with
    // extended underground rafters.
    if (groundSupportKind == groundHinged && isUndergroundRafterExtended())
        for (const Curve* c : added.additionalUndergroundColumns)
            if (c->nodeCount > 0) c->nodes[c->nodeCount - 1]->boundarySet = set;
    if (groundSupportKind == groundHinged && isUndergroundRafterExtended()) {
        const bool purlins = greenhouseDefinition.undergroundPurlinOn != 0;
        supportUndergroundPart(f.leftUndergroundList, set, purlins);
        supportUndergroundPart(f.rightUndergroundList, set, purlins);
    }
    // A framed house stands on its columns too, but for those of a double roof's second
    // units, which stand on the lower chords; hinged, the underground columns' ends as well.
    if (f.singleSpan) return;
    for (int16_t b = 0; b <= f.spanCount; ++b) {
        for (std::size_t t = 0; t < f.framed.columns[b].size(); ++t) {
            const Curve* column = f.framed.columns[b][t];
            if (!isDoubleRoofSecondUnit(b, (int16_t)t) && column->nodeCount > 0) column->nodes[0]->boundarySet = set;
        }
        if (groundSupportKind != groundHinged) continue;
        for (const Curve* c : f.framed.undergroundColumns[b])
            if (c->nodeCount > 0) c->nodes[c->nodeCount - 1]->boundarySet = set;
    }
}
