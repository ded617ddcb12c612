// The load arrows and the support symbols of the greenhouse views: the wind and snow
// arrows of the definition's loads, and at the foot of the frame the symbols of the
// ground support kind.
#pragma once

#include <cstdint>
#include <vector>

#include "greenhouse/solid_ground_box.h"
#include "platform/window_system.h"

struct Curve;
struct Node;

enum LoadArrowKind : int16_t { windLoadArrow = 0, snowLoadArrow = 1 };

// The arrows' switch of View > "Attribute Assignment" > "Load Direction", and how the
// Realtime Inspection turns the measured wind.
struct LoadIndicatorSwitches {
    uint8_t shown = 0;
    int16_t windPhaseShift = 0;   // quarter turns, 0 to 3
    uint8_t windDirectionReversed = 0;
};
LoadIndicatorSwitches& loadIndicatorSwitches();

// The wind's angle in radians: the direction in degrees plus the quarter turns of the
// phase shift (0 to 3), negated when reversed, brought once into 0 to 2 pi.
double windArrowAngle(double directionDegrees, int16_t phaseShift, bool reversed);

// Where the arrow's tip stands: the wind's at the side wall's height on the upwind side,
// the snow's above the crest in the middle of the house.
void loadArrowAnchor(int16_t kind, double angle, double anchor[3]);
// An arrow in window pixels: the seven outline points, tip first, and its label.
struct LoadArrowPicture {
    PixelPoint points[7];
    int32_t textX, textY;   // where the label is drawn
    char text[32];
};
// The arrow of the kind, size in model units, tip at the model point anchor; angle (wind
// only) in radians; value the wind speed in m/s or the snow depth in cm.
LoadArrowPicture computeLoadArrow(double size, int16_t kind, double angle, const double anchor[3], double value);
void drawLoadArrow(double size, int16_t kind, double angle, const double anchor[3]);
// The wind and the snow arrow as their loads are on, nothing while the arrows are hidden.
void drawLoadIndicators();

// The support symbols at a node's window point; the offsets run along the model axes.
struct WindowSegment {
    PixelPoint from, to;
};
// The ground line and its three hatches.
void fixedSupportSegments(PixelPoint p, WindowSegment out[4]);
void hingeSupportCorners(PixelPoint p, PixelPoint out[3]);
// Ten pixels from p along the model axis (0 to 2), by sign.
WindowSegment rollerTickSegment(PixelPoint p, int16_t axis, int16_t sign);
void drawFixedSupportSymbol(const Node* node);
void drawHingeSupportSymbol(const Node* node);
void drawRollerTick(const Node* node, int16_t axis, int16_t sign);
// A ground spring: a dashed stroke three pixels wide, ten pixels from its node toward its
// fixed end.
void drawGroundSpringSymbol(const Curve* spring);

// Which way a face's rollers point: -1 or +1, 0 when the face is seen edge-on from the
// side its rollers would stand on. boxMinimum holds the box's smallest first and third
// coordinates.
int16_t groundFaceTickSign(const GroundBoxFace& face, const double boxMinimum[2]);
void drawGroundFaceRollerTicks(const std::vector<GroundBoxFace>& faces, const double boxMinimum[2]);
// The symbols of the ground support kind, in the current pen.
void drawGreenhouseSupportSymbols();
