// The start-up initialisation and reset of every module, in a fixed order:
// later steps read what earlier ones set.
#pragma once

#include <cstdint>

// Element sizes of the count-times-size allocations and of the model file code.
struct RecordSizeTable {
    int32_t floatSize, doubleSize, shortSize, longSize, charSize, boolSize, pointerSize, resultRealSize;
    // Model records as laid out here.
    int32_t nodeSize, elementSize, curveSize, modelPointSize, surfaceMeshSize, volumeMeshSize;
    int32_t boundarySetSize, propertySetSize, loadSetSize, triangleGroupSize;
};
extern RecordSizeTable recordSizes;

void initRecordSizes();
// Every subsystem registers its routines with the session: the shell's tool routines,
// the views' answers to the view requests and each owner's command exit routines.
void registerSessionRoutines();
void initAllModules();
void resetToEmptyModel();
void prepareShellForModel();

// Tests watch the order of the steps through this: called with each step's name before it runs.
typedef void (*ModuleStepObserver)(const char* step);
extern ModuleStepObserver moduleStepObserver;
