// Line-element analysis. Start-up, reset and display turns;
// the state they set arrives with the subsystem itself.
#include "analysis/line_elements.h"

void initFrameAnalysisArrays() {}
void initBucklingSettings() {}
void freeLineElementResultArrays() {}
void resetMovingLoads() {}
