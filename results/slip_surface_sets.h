// The named slip-surface sets of slope stability: their list, names and grids, the
// slope stability data file (".saf") that keeps them with their results, and the factor
// map and slip surfaces drawn over the main view.
#pragma once

#include <cstdint>
#include "platform/device_contexts.h"
#include "results/slope_stability.h"
#include <string>
#include <vector>

struct SlipSurfaceSet;

// A new empty set at the end of the list, named for its number, made current.
SlipSurfaceSet& appendSlipSurfaceSet();
// Appends a set with the style, minimum layers and method of the current one.
SlipSurfaceSet& addSlipSurfaceSet();
// Removes the current set (the only set is only cleared); the one now at its place is current.
void deleteSlipSurfaceSet();
void clearSlipSurfaceSets();
// "S<number>" with no letter, then "A" to "Z", the first no other set's name begins with;
// "NoName" when all 27 are taken.
void nameSlipSurfaceSet(SlipSurfaceSet& set, int32_t number);
SlipSurfaceSet* currentSlipSurfaceSet();

// The file: the set count (int16), then per set its name (255 bytes), ten int16 words and
// twenty reserved, six doubles and twenty-four reserved, and its rectangle with the centres
// and their results (grid) or its points (curve); little-endian, 8-byte doubles.
bool writeSafetyFactorFile(const std::string& path);
// Replaces the set list only when the whole file is read and every count and code is in
// range; false, the sets unchanged, otherwise. The last set read is current.
bool readSafetyFactorFile(const std::string& path);

// The text report of the defined sets: the least factor, each circle set's centres with
// their least radius and factor, each curve set's points with its factor. Nothing is
// written when no set is defined (false then).
std::string slopeStabilityReportText();
bool writeSlopeStabilityReport(const std::string& path);

// The map of the set's centre factors: 0 to 9 by band, undefined centres 9; the range of the
// defined factors goes to displayedMinimum and displayedMaximum.
struct SlipFactorMap {
    double displayedMinimum, displayedMaximum;
    double contourFraction;             // the map's top as a fraction of the displayed range
    std::vector<double> values;
    // The window's display switches: the centre markers, the band fill, the other sets.
    uint8_t showGridPoints, showSlipCircle, showCurrentOnly, computeInstantly, renderContours;
    // The centre under the pointer (-1, -1 for none), where the pointer was last probed and
    // the label shown beside the centre.
    int32_t hoveredSet, hoveredCentre;
    int32_t probedX, probedY;
    char hoverLabel[16];
};
SlipFactorMap& slipFactorMap();
void buildSlipFactorMap(const SlipSurfaceSet& set);
// displayedMinimum + (displayedMaximum - displayedMinimum) times the contour fraction.
double getFactorMapMaximum();
// (v - displayedMinimum) / (displayedMaximum - displayedMinimum); 1 when the range is empty.
double factorToContourFraction(double value);
// The contour trackbar spans 0 to 12000, the fractions 1/64 to 1: each 2000 below the top halves it.
int32_t contourTrackbarPosition(double fraction);
double contourFractionOfPosition(int32_t position);
// Draws every defined set over the main view's snapshot: map, rectangle and grid points,
// the least circle and its labels, curves with their slices.
void redrawSafetyFactorView();
// Each idle step while the window is open: the first centre of a set with results whose
// window point lies within a pixel of the pointer gets its best circle and its factor
// ("%6.4f", the mark -100 for an undefined centre) drawn over the map.
void probeSlipCentreUnderPointer();
void showSlipCentreFactor(int32_t setIndex, int32_t centre);
// The corners turned clockwise (in the model) by the degrees about their mean; the grid of
// centres is laid over the rectangle turned the same way.
void rotateRectangleCorners(const SlipPoint in[4], SlipPoint out[4], double degrees);

// A press on the centre rectangle as the window shows it: within 5 pixels of a corner it
// turns the rectangle, else within 5 pixels of a side it moves that side.
enum SlipRectangleDragKind : int16_t { slipDragNothing = 0, slipDragSide = 1, slipDragTurn = 2 };
struct SlipRectangleDrag {
    int16_t kind;                       // SlipRectangleDragKind
    int16_t side;                       // the side from this corner to the next
    int32_t pressX, pressY;
    SlipPoint heldCorners[4];
    double heldRotation;                // degrees
    double across[2];                   // model: from the opposite side's middle to this side's
    double towardSide[2];               // window: from the rectangle's centre to the side's middle
    double sideReach;                   // its length in pixels
    double centre[2];                   // the rectangle's window centre
    double pressed[2];                  // unit window direction from the centre to the pressed corner
};
bool beginSlipRectangleDrag(const SlipSurfaceSet& set, int32_t x, int32_t y, SlipRectangleDrag& drag);
// The rectangle for the pointer at (x, y): a dragged side follows the pointer across itself
// while the opposite side stays; a turn follows the pointer's angle about the centre,
// within (-360, 360) degrees, truncated to tenths. The grid is not laid again.
void followSlipRectangleDrag(SlipSurfaceSet& set, const SlipRectangleDrag& drag, int32_t x, int32_t y);
// The curve point nearest to the window pixel, however far; -1 without points.
int32_t nearestSlipCurvePoint(const SlipSurfaceSet& set, int32_t x, int32_t y);

// The colour bar of the map: its ten bands from the lowest at the left, as a new bitmap
// the caller deletes.
BitmapRef drawFactorColourBar(int32_t width, int32_t height);
