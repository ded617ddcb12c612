// The model tables and the work arrays of the meshers. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "model/model_tables.h"
#include "platform/window_system.h"
#include "platform/keys_and_time.h"

int32_t doubleClickMilliseconds = 0;
int32_t startTicks = 0;

void recordDoubleClickTime() {
    doubleClickMilliseconds = getDoubleClickTime();
    startTicks = getTicks();
}
void resetModelTableGrowth() {}
void resetRenderVertexList() {}
void manageGeneratedElementList(int32_t count) {
    (void)count;
}
void freeSectionMeshTables() {}
void freeAuxiliaryMeshTables() {}
void allocateModelWorkArrays() {}
void resetModelTableCounts() {}
void clearModelTables() {}
