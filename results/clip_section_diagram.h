// The section diagram of the clipping plane: the contour result along the line where the
// plane cuts the outer surface of the shown volumes, drawn in the plane's own frame as an
// offset across the line, in the window "Clipping Plane Section Diagram".
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct DrawingSurface;

struct SectionDiagramSettingsRecord {
    uint8_t curveNormal;   // segments of two surfaces share a point within the crease angle
    double creaseAngle;    // degrees
    double sizeFactor, scaleFactor;   // the step factor is DisplayScaleFactors.sectionStepFactor
    int16_t side;          // +1 or -1: the side of the line the values stand on
    uint8_t fill, showValues;   // "Fill diagram", "Display value"
    int16_t orientation;   // quarter turns, 0-3
    uint8_t mirrorX, mirrorY;
    uint8_t onScreen;      // "Display on screen": the diagram drawn into the view, in the plane
    int16_t fontSize;      // size code 1, 3, 5 or 7: Arial 13, 14, 16 or 18 pixels
};
extern SectionDiagramSettingsRecord SectionDiagramSettings;

struct SectionDiagramPoint {
    int16_t useCount;
    int32_t base[2], tip[2];   // window pixels of the diagram's image
    double value;
    double direction[2];       // in the plane's frame; the mean of its segments' normals
    double position[2];        // x, y in the plane's frame
    uint8_t extreme;           // a chain's largest or smallest value, or an open end
    uint8_t labelShown;        // "Display value" writes its value
    uint8_t labelSelected;     // picked by a click or a band; "Hide Labels" takes it away
};
struct SectionDiagramSegment {
    int32_t ends[2];           // points
    double values[2];
    double normal[2];          // outward, unit, in the plane's frame
    int32_t next;              // the next segment of its chain; -1 at an open chain's end
    uint8_t closedChain;       // its chain runs round to where it began
};

// Null while the window is closed.
extern WindowRef sectionDiagramWindow;

void initSectionDiagramSettings();
// Postpro > "Section Plot..." in the contour display of a volume model.
void openClipSectionDiagram();
// The window's close box or another command.
void closeClipSectionDiagram(int16_t newCode);
// The diagram worked out again for the plane, the step and the item now, and drawn.
void computeClipSectionDiagram();
// A result step loaded from the step windows: the part's values and scale are read again.
void refreshClipSectionDiagramForStep();
void drawClipSectionDiagram();
void presentClipSectionDiagram();
// The window's controls by item: "Fill diagram", "Display value", "Other Side", "Mirror X",
// "Mirror Y", "Turn Left" and "Turn Right" (quarter turns of the picture), "Curve normal"
// and the crease angle in degrees (both work the diagram out again); the trackbars
// "Diagram Size" and "Diagram Scale", each factor 2^((position - 6000) / 1000).
// "Display on screen" draws the diagram into the view; "Hide Labels" (and Backspace or Delete
// in the window) takes the selected labels away; the font size and the scale step combos.
void handleSectionDiagramItem(int16_t item, int16_t notification = 0);
void applySectionDiagramTrackbar(WindowRef trackbar);
// The right button drags the diagram in its window: past 2 pixels it follows the pointer.
// The left button picks the label under it, or those a band takes in (all of each label's
// box when dragged downward, a corner of it when upward); Shift toggles instead. The
// position is in the window's client pixels, the flags those of the mouse messages.
void handleSectionDiagramMouse(uint32_t message, int32_t x, int32_t y, uintptr_t flags = 0);
void hideSelectedDiagramLabels();
// The diagram lying in the plane, projected into the view over its picture.
void drawClipSectionDiagramOnView();
// A label's text box in the picture's pixels (left, top, right, bottom).
PixelRect sectionDiagramLabelBox(int32_t point);
// Where the drag has moved the diagram, in window pixels.
PixelPoint sectionDiagramDragOffset();

int32_t sectionDiagramPointCount();
const SectionDiagramPoint* sectionDiagramPoints();
int32_t sectionDiagramSegmentCount();
const SectionDiagramSegment* sectionDiagramSegments();
// The window's picture (null while closed).
DrawingSurface* sectionDiagramImageDc();
// Pixels per model length and the window pixel of the frame's origin.
extern double diagramPixelScale;
extern int32_t diagramOrigin[2];
// Model length per unit of value: 0.2 x the part's size over its largest absolute value.
extern double diagramDefaultScale;
