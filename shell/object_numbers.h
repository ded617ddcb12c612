// Object numbers of the selection tools: the "Show Numbers" command, the labels
// drawn beside the objects, the count of numbered objects per tool, the
// selection of an object by its number and the number steps of the arrow keys.
#pragma once

#include <cstdint>

struct SurfacePrimitive;

extern uint8_t& numbersShown;          // the display flag of the numbers
extern uint8_t sequentialElementNumbers;
extern uint8_t elementToolNodeNumbers;  // the element tools show node numbers instead
extern int16_t lastStepDirection;      // +1 after a forward step, -1 after a backward one
extern uint8_t memberStepMode;
extern uint8_t fileDialogOpen;

void toggleNumberDisplay();
void toggleSequentialNumberDisplay();
void hideNumberDisplay();
// Element numbers, or node numbers with nodes set, shown while an element tool is current.
void showElementToolNumbers(bool nodes);
// False (after "Press one of the selection tools first!" when report is set) for a
// tool that numbers nothing.
bool drawSelectionToolNumbers(bool report);
void drawNodeNumbers();
void drawElementNumbers();
void drawCurveNumbers();
void drawSurfacePrimitiveNumbers();
void drawSurfaceMeshNumbers();
void drawVolumeMeshNumbers();
void drawCurveElementSequenceNumbers();
void drawSurfaceElementSequenceNumbers();
void drawVolumeElementSequenceNumbers();
void drawObjectNumberLabel(int16_t kind, int32_t index, const void* object);
void drawNumberAtPoint(int32_t number, const double point[3]);
void drawNumberNearPoint(int32_t number, const double point[3]);
// How far left of its point a number is drawn: 3 pixels per digit class.
int32_t numberLabelShift(int32_t number);
bool getSurfacePrimitiveLabelPoint(const SurfacePrimitive* primitive, double point[3]);
int32_t countSelectionToolObjects();
void selectObjectByNumber(int32_t n);
void stepToPreviousNumber();
void stepToNextNumber();
void stepToFirstNumber();
void stepToLastNumber();
void stepToPreviousMember();
void stepToNextMember();

// The greenhouse edition's View > "Show Number": 1 "Node Number", 2 "Element Number" (with
// Ctrl along the curves), 3 "Remove Number" (the tool before the numbers comes back), 5
// "Merge Nodes".
void handleNumberingMenu(int16_t item);
// Numbers on for the node (kind 0) or element (1) tool just selected, drawn over the view.
void startNumberingTool(int16_t kind);
struct NumberingMenuState {
    int16_t toolBeforeNumbers = -1;
};
NumberingMenuState& numberingMenu();
