// The named slip-surface sets of slope stability: their list, names and grids, the
// slope stability data file (".saf") that keeps them with their results, and the factor
// map and slip surfaces drawn over the main view.
#pragma once

#include <cstdint>
#include "platform/device_contexts.h"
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
// The colour bar of the map: its ten bands from the lowest at the left, as a new bitmap
// the caller deletes.
BitmapRef drawFactorColourBar(int32_t width, int32_t height);
