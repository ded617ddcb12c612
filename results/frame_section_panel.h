// The "Frame Section" panel: while member-section contours are shown, a double click on
// a member shows its cross-section at that place filled with the colour of the chosen
// component, with the extremes of the values drawn. Its tool bar mirrors and turns the
// drawing; a press in the drawing reads the value under the pointer, hovering shows it in
// a tip with the point's section coordinates.
// A freeform section is drawn from its own loops about their centroid.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Element;

constexpr int16_t frameSectionCanvas = 7;   // the item the section is drawn on
// The tool bar's commands.
constexpr int16_t frameSectionMirrorLeftRight = 3, frameSectionMirrorUpDown = 4, frameSectionTurnLeft = 5,
                  frameSectionTurnRight = 6;
constexpr double frameSectionNoValue = 1e29;   // a pixel off the section

extern const Element* frameSectionElement;   // the member element shown, null when none
extern double frameSectionPosition;          // along it, 0 at node i to 1 at node j
extern double frameSectionScale;             // pixels per section length of the last drawing
// Of the last drawing (the panel's or the section shown in the view): the middle of the
// drawn outline's box, and the point the bars' positions are taken from (a reinforced
// section's shift; (0, 0) for freeform sections). Section coordinates.
extern double frameSectionCentre[2], frameSectionReference[2];
extern double frameSectionMax, frameSectionMin;   // of the values drawn
// The drawing's orientation: quarter turns clockwise on the screen (0-3), then the mirrors.
// It stays when the panel closes and goes with the model.
extern int16_t frameSectionQuarterTurns;
extern uint8_t frameSectionFlipX, frameSectionFlipY;
extern double lastReinforcementRatio;        // of the bar under the last point read, 1 when none
// What the last press in the drawing wrote beside its mark ("" when it read nothing), and
// the four lines of the last value tip (all "" while no tip is shown).
extern char frameSectionProbeText[32];
extern char frameSectionTipTexts[4][64];
extern PixelRect frameSectionTipRect;        // in the drawing; -1000 all round while none
// Where the last tip stood from the pointer: 0 right and below, 1 left and below, 2 right
// and above, 3 left and above (the pointer's arrow shape follows it); -1 while none.
extern int16_t frameSectionTipState;

// Opens (or raises) the panel and shows the element's section at the position. Under an
// open step-browsing window the panel stands right-aligned 2 pixels below it.
void openFrameSectionPanel(const Element* element, double position);
void drawFrameSectionPanel();
// The last drawing copied to the panel again (its repaint).
void presentFrameSectionPanel();
void discardFrameSectionImage();
WindowRef frameSectionToolbar();
// A tool bar command: mirrors or turns the drawing and draws it again; 0 for other ids.
int handleFrameSectionCommand(int16_t id);
// A drawing offset (pixels, screen y down) turned by the orientation, and back.
void orientPanelOffset(double offset[2]);
void unorientPanelOffset(double offset[2]);
// The value the drawing shows at a pixel of the drawing (the canvas' client coordinates):
// the same section point the drawing coloured there; frameSectionNoValue off the section.
double valueAtFrameSectionPixel(PixelPoint point, bool* inBar);
// A press in the panel (its client coordinates): while the button is held the value under
// the pointer is marked on the drawing.
void probeFrameSectionPanel(PixelPoint point);
// The pointer over the panel (its client coordinates): the value tip, or none off the section.
void hoverFrameSectionPanel(PixelPoint point);
