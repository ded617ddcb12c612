// Local axis sets: table with parking of removed records for undo, naming,
// stored form and the rectangular and default triads.
#include "attributes/records/local_axis_sets.h"

#include "attributes/records/parked_records.h"
#include "attributes/records/set_names.h"
#include "geometry/frames_and_projections.h"
#include "geometry/geometry_kernel.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "platform/memory_blocks.h"
#include "platform/product_variants.h"

#include <cmath>
#include <cstring>

// Keeps the table of local axis sets and turns their axes into triads of unit vectors. Live sets
// fill the slots below the count, and removed ones wait behind them until they are restored or
// freed. Compacting numbers the sets before it parks the unkept ones, and restoring sorts them
// back by those numbers. These two defaults give a new set its kind and arrangement when there is
// no current set to follow, and resetLocalAxisTable chooses them again from the active analysis.
int16_t defaultLocalAxisKind = localAxisSurface;
int16_t defaultLocalAxisArrangement = localAxisRectangular;

namespace {

constexpr int16_t tableGrowth = 100;
// Coordinates closer than this count as equal when imported sets are matched.
constexpr double sameCoordinate = 1e-15;

void unitVector(const double from[3], const double to[3], double out[3]) {
    double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two points that coincide give a zero vector instead of a division by zero. From (0,0,0) to
    // (0,3,4) the length is 5 and the result (0, 0.6, 0.8).
    for (int i = 0; i < 3; ++i) out[i] = length < 1e-29 ? 0.0 : d[i] / length;
}

// a x b, normalised when longer than 1e-6.
void unitCross(const double a[3], const double b[3], double out[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    // Nearly parallel inputs leave a tiny vector as it is, since scaling it up would turn rounding
    // noise into a direction.
    for (int i = 0; i < 3; ++i) out[i] = length > 1e-6 ? c[i] / length : c[i];
}

}  // namespace

void growLocalAxisTable() {
    // One slot beyond the count is kept free: a table of 100 grows to 200 when the count reaches
    // 99. An empty table, with count and capacity 0, also passes on to the growth.
    if (attributeSetTables.localAxisSetCount < attributeSetTables.localAxisSetCapacity - 1) return;
    int16_t oldCapacity = attributeSetTables.localAxisSetCapacity;
    attributeSetTables.localAxisSetCapacity = oldCapacity + tableGrowth;
    attributeSetTables.localAxisSetTable =
        reallocateArray<LocalAxisSet*>(attributeSetTables.localAxisSetTable, attributeSetTables.localAxisSetCapacity);
    // Only the new slots are emptied: parked records behind the count stay reachable.
    for (int16_t slot = oldCapacity; slot < attributeSetTables.localAxisSetCapacity; ++slot)
        attributeSetTables.localAxisSetTable[slot] = nullptr;
}

// Walks from the count to the first empty slot, so a gap would hide the records behind it.
void freeParkedLocalAxisSets() {
    for (int16_t slot = attributeSetTables.localAxisSetCount; slot < attributeSetTables.localAxisSetCapacity; ++slot) {
        if (!attributeSetTables.localAxisSetTable[slot]) break;
        // The saved current set may be one of the freed records. Clearing it keeps
        // restoreLocalAxisSetOrder from making a freed record current again.
        if (attributeSetTables.savedCurrentLocalAxisSet == attributeSetTables.localAxisSetTable[slot])
            attributeSetTables.savedCurrentLocalAxisSet = nullptr;
        freeBlock(attributeSetTables.localAxisSetTable[slot]);
        attributeSetTables.localAxisSetTable[slot] = nullptr;
    }
}

// Gives null for an empty slot and for the set being named, so its own name is not taken for a
// clash.
static const char* otherLocalAxisSetName(int32_t index, const void* self) {
    const LocalAxisSet* other = attributeSetTables.localAxisSetTable[index];
    return other && other != self ? other->name : nullptr;
}

void nameNewLocalAxisSet(LocalAxisSet* set, int16_t number) {
    chooseUniqueSetName(set->name, sizeof set->name, "X", number, attributeSetTables.localAxisSetCount,
                        otherLocalAxisSetName, set);
}

LocalAxisSet* allocateLocalAxisSet() {
    growLocalAxisTable();
    // The slot at the count may hold a parked record, which is then reused instead of a new
    // allocation.
    LocalAxisSet* set = attributeSetTables.localAxisSetTable[attributeSetTables.localAxisSetCount];
    if (!set) {
        set = allocateArray<LocalAxisSet>(1);
        attributeSetTables.localAxisSetTable[attributeSetTables.localAxisSetCount] = set;
    }
    // A parked record keeps its axes and definition flags.
    set->reversed = 0;
    if (attributeSetTables.currentLocalAxisSet) {
        set->kind = attributeSetTables.currentLocalAxisSet->kind;
        set->arrangement = attributeSetTables.currentLocalAxisSet->arrangement;
    } else {
        set->kind = defaultLocalAxisKind;
        set->arrangement = defaultLocalAxisArrangement;
    }
    nameNewLocalAxisSet(set, attributeSetTables.localAxisSetCount + 1);
    // The count must rise before the parked records are freed, or the set just prepared would be
    // freed with them. After this call no earlier removal can be undone.
    ++attributeSetTables.localAxisSetCount;
    freeParkedLocalAxisSets();
    return set;
}

void compactLocalAxisSets() {
    // Older parked sets go first, so that those behind the count afterwards come from this removal
    // alone and one removal at a time can be undone.
    freeParkedLocalAxisSets();
    // The positions are written before anything moves. If the second of three sets is parked, its
    // number 1 lets restoreLocalAxisSetOrder put it back between 0 and 2.
    for (int16_t k = 0; k < attributeSetTables.localAxisSetCount; ++k)
        attributeSetTables.localAxisSetTable[k]->tableIndex = k;
    attributeSetTables.localAxisSetCount =
        (int16_t)parkUnkeptRecords(attributeSetTables.localAxisSetTable, attributeSetTables.localAxisSetCount,
                                   [](LocalAxisSet* set, int32_t) { return set->keepInTable != 0; });
}

bool restoreLocalAxisSetOrder() {
    int16_t oldCount = attributeSetTables.localAxisSetCount;
    // The whole capacity is passed, not the count, because the records to bring back lie behind
    // the count.
    attributeSetTables.localAxisSetCount = (int16_t)restoreNumberedOrder(
        attributeSetTables.localAxisSetTable, attributeSetTables.localAxisSetCapacity, &LocalAxisSet::tableIndex);
    // The saved set becomes current again if it is among the live sets after the restore;
    // otherwise the current set stays.
    if (attributeSetTables.savedCurrentLocalAxisSet &&
        findLocalAxisSetIndex(attributeSetTables.savedCurrentLocalAxisSet) >= 0)
        attributeSetTables.currentLocalAxisSet = attributeSetTables.savedCurrentLocalAxisSet;
    // Reports a changed number of sets, so a restore that merely reorders them returns false.
    return attributeSetTables.localAxisSetCount != oldCount;
}

// Empties the slots behind the count without freeing them, so parked records must be freed
// beforehand, as resetLocalAxes does. Live sets are untouched.
void resetLocalAxisTable() {
    for (int16_t slot = attributeSetTables.localAxisSetCount; slot < attributeSetTables.localAxisSetCapacity; ++slot)
        attributeSetTables.localAxisSetTable[slot] = nullptr;
    int16_t kind = analysisSettings.activeAnalysisKind;
    if (isVolumeElementType(kind)) defaultLocalAxisKind = localAxisVolume;
    else if (isLineElementKindCode(kind)) defaultLocalAxisKind = localAxisLine;
    else defaultLocalAxisKind = localAxisSurface;
    defaultLocalAxisArrangement = localAxisRectangular;
}

void clearAllLocalAxisSets() {
    // With a count of 0 every record counts as parked, so the next call frees the live sets too.
    attributeSetTables.localAxisSetCount = 0;
    freeParkedLocalAxisSets();
    attributeSetTables.currentLocalAxisSet = nullptr;
    attributeSetTables.savedCurrentLocalAxisSet = nullptr;
}

// Looks at live sets and compares pointers without following them; null and parked sets give -1.
int16_t findLocalAxisSetIndex(const LocalAxisSet* set) {
    if (!set) return -1;
    for (int16_t k = 0; k < attributeSetTables.localAxisSetCount; ++k)
        if (attributeSetTables.localAxisSetTable[k] == set) return k;
    return -1;
}

// Marks both axes of the current set as undefined but leaves their stored coordinates in place.
void clearLocalAxisDefinedFlags() {
    if (!attributeSetTables.currentLocalAxisSet) return;
    attributeSetTables.currentLocalAxisSet->axisADefined = 0;
    attributeSetTables.currentLocalAxisSet->axisBDefined = 0;
    attributeSetTables.currentLocalAxisSet->reversed = 0;
}

// Compares definitions, not names. Each axis is held as two points, and just the coordinates the
// model uses are compared, so a leftover third coordinate does not matter in a plane model.
bool areLocalAxisSetsEqual(const LocalAxisSet* a, const LocalAxisSet* b) {
    if (a->kind != b->kind || a->arrangement != b->arrangement || a->axisSelector != b->axisSelector ||
        a->reservedWord != b->reservedWord)
        return false;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < analysisSetup.CoordinateCount; ++i) {
            // The tolerance is absolute. From a magnitude of 8 upwards neighbouring doubles lie
            // further apart than 1e-15, so there the coordinates must be identical.
            if (std::fabs(a->axisA[p][i] - b->axisA[p][i]) > sameCoordinate) return false;
            if (std::fabs(a->axisB[p][i] - b->axisB[p][i]) > sameCoordinate) return false;
        }
    return true;
}

bool isSurfaceSetOf3dModel() {
    return analysisSettings.analysisDimension == 3 && attributeSetTables.currentLocalAxisSet &&
           attributeSetTables.currentLocalAxisSet->kind == localAxisSurface;
}

// Axis A gives X exactly, while axis B merely fixes the plane of X and Y and need not be
// perpendicular. With A along (1,0,0) and B along (1,1,0), Z becomes (0,0,1) and Y is corrected to
// (0,1,0). The rows of the triad are X, Y and Z. Parallel axes define no plane and leave Y and Z
// near zero.
void buildRectangularVolumeAxes(const LocalAxisSet* set, double triad[3][3]) {
    double x[3], y0[3], z[3], y[3];
    unitVector(set->axisA[0], set->axisA[1], x);
    unitVector(set->axisB[0], set->axisB[1], y0);
    unitCross(x, y0, z);
    unitCross(z, x, y);
    for (int i = 0; i < 3; ++i) {
        triad[0][i] = x[i];
        triad[1][i] = y[i];
        triad[2][i] = z[i];
    }
}

void computeDefaultLineElementAxes(const double first[3], const double second[3], double triad[3][3]) {
    // The one default triad of a straight member (element axes, drawing, writers) is the
    // geometry kernel's direction frame: Y horizontal; a vertical member keeps a
    // right-handed triad whose Y follows the sign of its rise, so that a member and its
    // reverse have opposite X and Y.
    if (!isPreAndPostProcessingVariant()) {
        buildDirectionRotation(first, second, triad);
        return;
    }
    double x[3], y[3], z[3];
    unitVector(first, second, x);
    // Tests whether the member runs along the global Y axis, where the horizontal length h used as
    // divisor below would vanish.
    if (1.0 - std::fabs(x[1]) > 1e-5) {
        double h = std::sqrt(x[2] * x[2] + x[0] * x[0]);
        // This is X crossed with the global Y axis, so Z lies horizontal. A member along global X
        // gets Z = (0,0,1) and, from the cross product below, Y = (0,1,0).
        z[0] = -x[2] / h;
        z[1] = 0.0;
        z[2] = x[0] / h;
    } else {
        // A member along global Y takes global Z as its Z axis. Pointing up it gets Y = (-1,0,0),
        // pointing down Y = (1,0,0).
        z[0] = 0.0, z[1] = 0.0, z[2] = 1.0;
    }
    unitCross(z, x, y);
    for (int i = 0; i < 3; ++i) {
        triad[0][i] = x[i];
        triad[1][i] = y[i];
        triad[2][i] = z[i];
    }
}

// The order of the words is the stored form and must match unpackLocalAxisSetWords. Flags are
// written as 0 or 1, and the last two words are always -1. The name and the axis coordinates are
// not part of it.
void packLocalAxisSetWords(const LocalAxisSet* set, int16_t words[10]) {
    const int16_t packed[10] = {(int16_t)(set->complete ? 1 : 0), (int16_t)(set->axisADefined ? 1 : 0),
                                (int16_t)(set->axisBDefined ? 1 : 0), set->kind, set->arrangement,
                                set->axisSelector, set->reservedWord, (int16_t)(set->reversed ? 1 : 0), -1, -1};
    std::memcpy(words, packed, sizeof packed);
}

// Reads the first eight words and ignores the last two. Any nonzero flag word counts as set, and
// the kind, arrangement and selector are taken over without a range check.
void unpackLocalAxisSetWords(LocalAxisSet* set, const int16_t words[10]) {
    set->complete = words[0] != 0;
    set->axisADefined = words[1] != 0;
    set->axisBDefined = words[2] != 0;
    set->kind = words[3];
    set->arrangement = words[4];
    set->axisSelector = words[5];
    set->reservedWord = words[6];
    set->reversed = words[7] != 0;
}
