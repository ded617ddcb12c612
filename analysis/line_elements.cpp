// Line-element analysis. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "analysis/line_elements.h"

#include "platform/memory_blocks.h"

Element** movingLoadPathElements = nullptr;
int32_t movingLoadPathCount = 0;

void forgetMovingLoadPathElement(const Element* element) {
    for (int32_t i = 0; i < movingLoadPathCount; i++) {
        if (movingLoadPathElements[i] != element) continue;
        movingLoadPathElements = static_cast<Element**>(releaseBlock(movingLoadPathElements));
        movingLoadPathCount = 0;
        return;
    }
}

void initFrameAnalysisArrays() {}
void initBucklingSettings() {}
void freeLineElementResultArrays() {}
void resetMovingLoads() {}
