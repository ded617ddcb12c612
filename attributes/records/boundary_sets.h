// The structural boundary-condition sets: the table with its parked records, naming,
// condensing and restoring, the links of nodes, curve segments and surface meshes, and
// the queries that tell which set an object carries.
#pragma once

#include "attributes/records/attribute_set_tables.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <cstdint>


constexpr int32_t boundaryDofLimit = 7;
constexpr int32_t boundarySetTableStep = 100;

struct BoundarySet {
    char name[64];
    SurfaceMesh* tangentSurface;        // gives the local directions; null when none
    Curve* tangentCurve;                // first segment of the chain that gives them
    double dofValue[boundaryDofLimit];  // prescribed value on a restrained DOF, spring constant on a free one
    int16_t number;                     // table position at the last renumbering
    int16_t inputMode;                  // 0 prescribed displacement, 1 spring constant, 2 mixed
    uint8_t keepFlag;                   // survives the next condensation
    uint8_t unassignedFlag;             // no object carries the set
    uint8_t localDirections;
    uint8_t storedFlag;
    uint8_t directionalSpring;
    uint8_t springPerUnitArea;
    uint8_t deformationDofFlag[boundaryDofLimit];
    uint8_t dofFree[boundaryDofLimit];  // 1 free, 0 restrained
    // The set also fixes the pore pressure, to the seventh value: kind 0 absolute, 1 a
    // change from the stage before.
    uint8_t porePressureCondition;
    uint8_t porePressureKind;
};

// The boundary set table is a field of attributeSetTables.
extern BoundarySet* currentBoundarySet;
extern BoundarySet* savedCurrentBoundarySet;

// Table upkeep.
// Appends a set (reusing a parked record) with the conditions of the current set; the
// caller makes it current. Returns it.
BoundarySet* appendBoundarySet();
// Appends a set and makes it current.
BoundarySet* addNewBoundarySet();
// A null source gives the conditions of a new set: the natural DOFs of the analysis
// kind restrained, the others free, every value 0.
void copyBoundaryConditions(const BoundarySet* source, BoundarySet* destination);
void nameBoundarySet(BoundarySet* set, int32_t number);
int16_t indexOfBoundarySet(const BoundarySet* set);
void growBoundarySetTable();
// Before a recorded change appends up to extra sets: the parked records go (as an append
// would free them) and the table gets room, so that it does not move while recorded.
void reserveBoundarySetRoom(int32_t extra);
void condenseBoundarySetTable();
bool restoreBoundarySetTableOrder();
// Frees the parked records (from the count up to the first null slot).
void freeParkedBoundarySets();
// Removes every link of the model to the set, then frees it.
void freeBoundarySet(BoundarySet* set);
// While a change is recorded: every set whose directions follow the curve leaves the
// table with every link to it, written so that Undo gives them back, and the change keeps
// the records. Nothing happens when no change is recorded.
void takeOutBoundarySetsFollowingRecorded(const Curve* curve);
void resetBoundarySetTableSlots();
// The analysis setup changed: every set and every link goes.
void clearAllBoundaryAssignments();
// Condense Set: parks every set no object carries (the current set stays when last).
void purgeUnusedBoundarySets();
// Frees every record, live and parked, without touching links (the model is closed).
void releaseBoundarySets();
void saveBoundaryLinks();
void restoreBoundaryLinks();
bool isBoundarySetInUse(const BoundarySet* set);
void updateUnassignedFlag();
// -1 no value, 0 prescribed displacements only, 1 spring constants only, 2 both.
int16_t classifyInputMode(const BoundarySet* set);
bool areBoundarySetsEqual(const BoundarySet* a, const BoundarySet* b);
// The DOF count natural to the active analysis kind.
int16_t getNaturalDofCount();

// Queries (null object: null or false). Without a current stage in a staged model the
// first set of the object's stages counts; otherwise its own link.
BoundarySet* getNodeBoundarySet(const Node* node);
BoundarySet* getCurveBoundarySet(const Curve* segment);
BoundarySet* getSurfaceBoundarySet(const SurfaceMesh* surface);
bool nodeCarriesBoundarySet(const Node* node, const BoundarySet* set);
bool curveCarriesBoundarySet(const Curve* segment, const BoundarySet* set);
// The node's set restrains one of the node's DOFs.
bool nodeHasRestrainedDof(const Node* node);
// Free the per-stage array when every entry is null.
void releaseEmptyNodeStageSets(Node* node);
void releaseEmptyCurveStageSets(Curve* segment);
void releaseEmptySurfaceStageSets(SurfaceMesh* surface);

// Calls visit(own link, per-stage array, undo slot) for every node, curve segment and
// surface mesh.
template <typename Visit>
void forEachBoundaryHolder(Visit visit) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* node = modelTables.nodeTable[i];
        visit(node->boundarySet, node->stageBoundarySets, node->boundaryUndoSlot);
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            visit(segment->boundarySet, segment->stageBoundarySets, segment->boundaryUndoSlot);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
        visit(surface->boundarySet, surface->stageBoundarySets, surface->boundaryUndoSlot);
    }
}
