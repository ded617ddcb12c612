// Line-element analysis.
#pragma once

#include <cstdint>

void initFrameAnalysisArrays();
void initBucklingSettings();
void freeLineElementResultArrays();
void resetMovingLoads();
