// The bill of quantities of the generated house: its size, the lengths and weights of the
// pipes, the vinyl cover, the clamps, the shadow of the frame on the floor, the frame
// angles and the material costs. The figures stay after each computation: the Model
// Configuration window shows them and the spreadsheet's quantity report reads them.
#pragma once

#include <cstdint>

// One row of the pipe breakdown: members of one property set (the end-wall kinds count as
// one) and one length within half a per cent.
struct PipeClass {
    int16_t propertySet;   // position in the property-set table
    double length;
    int16_t count;
};
constexpr int16_t pipeClassCapacity = 13;
struct PipeBreakdown {
    PipeClass classes[pipeClassCapacity];
    int16_t count;
    uint8_t limitReported;   // the notice of too many classes is shown once a run
};
struct GreenhouseQuantities {
    double totalLength, baseWidth, planeArea;
    int16_t purlinLines;
    double rafterLength, purlinLength, gateLength;         // frame length unit
    double rafterWeight, purlinWeight, gateWeight, totalWeight;   // kg
    double roofArea, sideArea, frontBackArea, totalArea;
    // The cover as the design workbook bills it, each truncated to tenths: the roof, the
    // sides, the end walls above the eaves (the first roof arc's segments and the crest's
    // rectangle) and below them.
    double vinylCoverAreas[4];
    double shadowArea, shadowRatio;                        // ratio in per cent
    double crestAngle, eaveAngle;                          // degrees
    int16_t totalClamps, normalClamps, disasterClamps;
    double pipeCost, vinylCost, normalClampCost, disasterClampCost, clampCost, costSum;
    PipeBreakdown breakdown;
};
extern GreenhouseQuantities greenhouseQuantities;

// Computes every figure from the definition and the generated frame; without a frame
// the frame-based figures are 0.
void computeGreenhouseQuantities();
struct Curve;
// A member's length along its chain, arcs exactly.
double memberChainLength(const Curve* chain);
// The value truncated to tenths (12.38 gives 12.3), for areas of any size.
double roundDownToTenth(double value);
// The clamps on a member: its nodes at which a clamp curve starts.
int16_t countClampsOnMember(const Curve* member);
// Which of the entrance frame's three billed kinds a property set is: 0 "Horiz.", 1
// "Vert.", 2 "Post"; -1 for any other set.
int16_t endWallClassLabel(int16_t propertySet);
// The pipe section's area from its diameter and wall: pi (D - t) t.
double pipeSectionArea(double diameter, double thickness);
