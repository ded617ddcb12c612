// The "Diagrams for Traveling Load" panel beside the envelopes of a traveling-load run:
// which envelopes show, the load position chosen by its trackbar or stepped to the
// previous, next, largest or smallest one, the segments per path element, and the
// diagram scale.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

#include <vector>

struct Element;

enum TravelingDiagramItem : int16_t {
    travelDiagramScale = 1, travelPositionTrackbar = 3, travelMaxEnvelope = 5, travelMinEnvelope = 6,
    travelClickedDiagram = 7, travelLoadPosition = 8, travelPositionText = 9, travelPrevious = 11, travelNext = 12,
    travelToMaximum = 13, travelToMinimum = 14, travelTraceMode = 15, travelForceResultant = 16,
    travelMemberCenter = 17, travelSegments = 18, travelScalePlace = 97, travelPositionPlace = 98
};

struct TravelingDiagramPanel {
    WindowRef window;
    uint8_t showForceResultant, showMemberCenter, showLoadValues;
    PixelPoint hoverPoint;   // the tip of the label whose position the view previews; (-10000, -10000) none
    uint8_t dragging;        // a load of the train is being dragged along its element
    PixelPoint dragStart;
    int32_t dragStartPosition;
    const Element* dragElement;
};
extern TravelingDiagramPanel travelingDiagramPanel;

void openTravelingDiagramPanel();
void closeTravelingDiagramPanel(int16_t newCode);
void handleTravelingDiagramCommand(int16_t control);
// The position trackbar moved: the position under it, the trackbar set on its place.
void applyTravelingPositionTrackbar();
void showCurrentTravelingPosition();
// The pointer at a window point of the view: over an envelope's value label it previews
// the train at the position that gave the value and gives true.
bool hoverEnvelopeValueLabel(PixelPoint p);
// A press in the view on an envelope's value label makes its position the current one;
// false, the press left to the tool, anywhere else.
bool handleTravelingDiagramClick(PixelPoint p);
// A press on a load of the train at the current position starts dragging the train; the
// moves are measured from the press along the load's element on the window and choose
// the position that far on, never the last; the release ends the drag.
bool beginTravelingTrainDrag(PixelPoint p);
void dragTravelingTrain(PixelPoint p);
void endTravelingTrainDrag(PixelPoint p);
// The cursor over the view with the panel open: the finger while dragging, the line-move
// cursor over a load of the train; false, the cursor left to the view, elsewhere.
bool setTravelingDiagramCursor(PixelPoint p);
// The position a drag of o model lengths along the path reaches from position k0: the
// farthest not beyond the drag, at most the one before the last, at least the first.
int32_t travelingDragPosition(const std::vector<double>& values, int32_t k0, double o);
// The value label whose tip lies nearest the window point within the pick radius and a
// pixel; -1 none.
int32_t envelopeLabelNear(PixelPoint p);

// The position a trackbar place 0..12000 selects among count positions, and the place of
// a position.
int32_t travelingPositionOfTrackbar(int32_t place, int32_t count);
int32_t travelingTrackbarOfPosition(int32_t position, int32_t count);
