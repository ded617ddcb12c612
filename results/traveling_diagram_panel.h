// The "Diagrams for Traveling Load" panel beside the envelopes of a traveling-load run:
// which envelopes show, the load position chosen by its trackbar or stepped to the
// previous, next, largest or smallest one, the segments per path element, and the
// diagram scale.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum TravelingDiagramItem : int16_t {
    travelDiagramScale = 1, travelPositionTrackbar = 3, travelMaxEnvelope = 5, travelMinEnvelope = 6,
    travelClickedDiagram = 7, travelLoadPosition = 8, travelPositionText = 9, travelPrevious = 11, travelNext = 12,
    travelToMaximum = 13, travelToMinimum = 14, travelTraceMode = 15, travelForceResultant = 16,
    travelMemberCenter = 17, travelSegments = 18, travelScalePlace = 97, travelPositionPlace = 98
};

struct TravelingDiagramPanel {
    WindowRef window;
    uint8_t showForceResultant, showMemberCenter, showLoadValues;
};
extern TravelingDiagramPanel travelingDiagramPanel;

void openTravelingDiagramPanel();
void closeTravelingDiagramPanel(int16_t newCode);
void handleTravelingDiagramCommand(int16_t control);
// The position trackbar moved: the position under it, the trackbar set on its place.
void applyTravelingPositionTrackbar();
void showCurrentTravelingPosition();

// The position a trackbar place 0..12000 selects among count positions, and the place of
// a position.
int32_t travelingPositionOfTrackbar(int32_t place, int32_t count);
int32_t travelingTrackbarOfPosition(int32_t position, int32_t count);
