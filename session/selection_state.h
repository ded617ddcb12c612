// The selection the user holds: the picked-object lists the selection tools and
// the commands fill from the marks in the model records, and the summary that the
// Edit menu and the coordinate bar read. One record, so that it is reset as a unit.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct SurfacePrimitive;
struct VolumeMesh;

// Capacities and growth steps of the picked lists (record pointers).
constexpr int32_t pickedCurveListStart = 300, pickedCurveListStep = 200;
constexpr int32_t pickedSurfaceListStart = 500, pickedSurfaceListStep = 200;
constexpr int32_t pickedPrimitiveListStart = 100;
constexpr int32_t pickedVolumeListStart = 400;

struct SelectionState {
    // Picked-object lists of the selection tools (grown by model/model_tables).
    Curve** pickedCurveList;
    int16_t pickedCurveCount;
    int32_t pickedCurveCapacity;
    SurfaceMesh** pickedSurfaceList;
    int32_t pickedSurfaceCount, pickedSurfaceCapacity;
    SurfacePrimitive** pickedPrimitiveList;
    int32_t pickedPrimitiveCount, pickedPrimitiveCapacity;
    VolumeMesh** pickedVolumeList;
    int32_t pickedVolumeCount, pickedVolumeCapacity;
    // The saved copies of the counts, taken when a list is filled.
    int32_t pickedCurveSavedCount, pickedSurfaceSavedCount, pickedPrimitiveSavedCount, pickedVolumeSavedCount;

    int32_t selectionOrderCounter;     // next order number of a selected curve
    double selectedNumber;             // 1-based number of the only selected object, else 0
    // The bar's two numbers as the last press or typed number of a selection tool left
    // them: the view, active again, shows them. Select All, Undo and Redo leave them.
    int32_t keptNumbers[2];
    uint8_t undoAvailable;             // enables Edit > Undo
    uint8_t selectionNotEmpty;         // enables Edit > Cut, Copy and Clear
    uint8_t curvesSelected;            // the curve tool left a curve selected
    int32_t redoStepCount;             // Undo steps that Redo may take back
    // The mesh panels' option: their picked curves must be divided (and the user is told when not).
    uint8_t requireDividedCurves;
    // A curve picked by the curve tool takes the curves continuing it along: on while the
    // greenhouse member diagrams are shown, so that a click picks a whole member.
    uint8_t continuationSwitch;
};
extern SelectionState selectionState;
