// Attribute assignment and boundary conditions.
#pragma once

#include <cstdint>

extern int16_t inSituStressOptions[2];  // the two option codes of the in-situ stress settings

void resetInSituStress();
void relabelAttributeMenuItems();
void clearBoundarySetSlots();
void resetConnectivityWindow();
void resetLoadCombinations();
void resetFieldConditions();
void resetLoadCombinationView();
void updateAttributeMenuForEdition();
void resetBoundaryWindow();

struct Curve;
struct SurfaceMesh;
struct Node;

// A named structural boundary-condition set; made for a curve or a surface mesh when
// assigned to one.
struct BoundarySet {
    char name[64];
    int16_t index;
    uint8_t directionFlags[7];
    Curve* madeForCurve;
    SurfaceMesh* madeForSurfaceMesh;
};
// Live sets first; removed sets are parked right behind them until purged.
extern BoundarySet** boundarySetTable;
extern int16_t boundarySetCount;
extern int32_t boundarySetCapacity;
constexpr int32_t boundarySetTableStart = 100;
// Appends a new zeroed set, growing the table.
BoundarySet* createBoundarySet();
// Destroys every set behind the live count, up to the first null slot, and nulls their slots.
void purgeParkedBoundarySets();
// Destroys every set, live and parked.
void releaseBoundarySets();
// Frees the node's per-stage boundary sets when every entry is null.
void freeEmptyStageBoundarySets(Node* node);

extern uint8_t loadCombinationsOn;      // the load-combinations switch
extern int16_t loadCombinationCount;    // defined load combinations
extern uint8_t inSituStressDefined;     // an in-situ stress field has been defined
