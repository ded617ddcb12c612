// The section diagram of the clipping plane: the contour result along the line where the
// plane cuts the outer surface of the shown volumes, drawn in the plane's own frame as an
// offset across the line, in the window "Clipping Plane Section Diagram".
// LEAST: no font or step combos, no label selection, nothing drawn into the 3-D view.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct DrawingSurface;

struct SectionDiagramSettingsRecord {
    uint8_t curveNormal;   // segments of two surfaces share a point within the crease angle
    double creaseAngle;    // degrees
    double sizeFactor, scaleFactor, stepFactor;
    int16_t side;          // +1 or -1: the side of the line the values stand on
    uint8_t fill, showValues;   // "Fill diagram", "Display value"
    int16_t orientation;   // quarter turns, 0-3
    uint8_t mirrorX, mirrorY;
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
};
struct SectionDiagramSegment {
    int32_t ends[2];           // points
    double values[2];
    double normal[2];          // outward, unit, in the plane's frame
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
void drawClipSectionDiagram();
void presentClipSectionDiagram();
// The window's controls by item: "Fill diagram", "Display value", "Other Side", "Mirror X",
// "Mirror Y", "Turn Left" and "Turn Right" (quarter turns of the picture), "Curve normal"
// and the crease angle in degrees (both work the diagram out again); the trackbars
// "Diagram Size" and "Diagram Scale", each factor 2^((position - 6000) / 1000).
void handleSectionDiagramItem(int16_t item);
void applySectionDiagramTrackbar(WindowRef trackbar);
// The right button drags the diagram in its window: past 2 pixels it follows the pointer.
void handleSectionDiagramMouse(uint32_t message, int32_t x, int32_t y);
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
