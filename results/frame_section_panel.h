// The "Frame Section" panel: while member-section contours are shown, a double click on
// a member shows its cross-section at that place filled with the colour of the chosen
// component, with the extremes of the values drawn.
// LEAST: no toolbar to mirror or turn the drawing, no probe or value tip in the panel,
// no reinforcement bars, tapered or freeform sections; the colours are unshaded.
#pragma once

#include <cstdint>

struct Element;

constexpr int16_t frameSectionCanvas = 7;   // the item the section is drawn on

extern const Element* frameSectionElement;   // the member element shown, null when none
extern double frameSectionPosition;          // along it, 0 at node i to 1 at node j
extern double frameSectionScale;             // pixels per section length of the last drawing
extern double frameSectionMax, frameSectionMin;   // of the values drawn

// Opens (or raises) the panel and shows the element's section at the position.
void openFrameSectionPanel(const Element* element, double position);
void drawFrameSectionPanel();
// The last drawing copied to the panel again (its repaint).
void presentFrameSectionPanel();
void discardFrameSectionImage();
