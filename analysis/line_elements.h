// Line-element analysis.
#pragma once

#include <cstdint>

void initFrameAnalysisArrays();
void initBucklingSettings();
void freeLineElementResultArrays();
void resetMovingLoads();

struct Element;
// The elements of the moving-load path, in travel order.
extern Element** movingLoadPathElements;
extern int32_t movingLoadPathCount;
// Clears the whole path when the element lies in it.
void forgetMovingLoadPathElement(const Element* element);
