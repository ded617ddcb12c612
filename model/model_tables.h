// The model tables and the work arrays of the meshers.
#pragma once

#include <cstdint>

extern int32_t doubleClickMilliseconds; // system double-click time at start-up
extern int32_t startTicks;              // tick count at start-up

void recordDoubleClickTime();
void resetModelTableGrowth();
void resetRenderVertexList();
void manageGeneratedElementList(int32_t count);
void freeSectionMeshTables();
void freeAuxiliaryMeshTables();
void allocateModelWorkArrays();
void resetModelTableCounts();
void clearModelTables();
