// The defining line of the sweep panels: a straight line given by two points, the axis
// of the revolve and twist panels, chosen by drawing it (Input), picking a straight
// curve (Select) or taking the last one stored by any panel (Last).
#pragma once

#include <cstdint>

struct Curve;

enum LineInputMode : int16_t { lineInputDraw = 0, lineInputSelect = 1, lineInputLast = 2 };

extern int16_t lineInputMode;
// The axis mode kept between openings of the revolve and twist panels and "Dup & Revolve";
// the extrusion panels keep their own.
extern int16_t axisLineModeMemory;
// Start and end of the last defining line a panel stored; the line runs from the first
// point to the second.
extern double extrusionDirectionPoints[2][3];
extern uint8_t lastLineAvailable;
// The line drawn (Input) or picked (Select) in the current line step; null otherwise.
extern Curve* pickedLineCurve;
// Curve count when the line step started: a curve above it is the drawn line of Input.
extern int32_t lineStepCurveCount;

// Starts the line step: the line-drawing tool in Input mode, else the curve pick tool.
void startDefiningLinePick();
// True while the line step of Input mode lets the line-drawing tool draw for the panel.
bool isDefiningLineBeingDrawn();
void endDefiningLineStep();
// Takes the line of the current step: the newest drawn curve (Input) or the first picked
// curve (Select). A curve that is not one straight line is refused with the notice.
bool takeDefiningLine(const char* refusal);
// Copies the end points of the line taken into extrusionDirectionPoints.
void storeDefiningLinePoints();
// A new or opened model has no stored line: "Last" waits for a line of its own.
void forgetStoredDefiningLine();
// Removes the curves drawn since the line step started, with their stage entries and
// the points they brought.
void discardTemporaryLine();
// After a drawn line was refused: the step waits for a new one.
void restartDefiningLineStep();
// Set by a panel while its sweep runs along or about the defining line.
extern uint8_t definingLineInUse;
// What the view shows of the defining line while a panel uses it: in Last mode the
// stored line, during the line step the line taken so far. False when nothing is shown.
bool definingLineOverlay(double ends[2][3]);
