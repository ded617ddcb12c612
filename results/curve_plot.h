// The plot along a reference line: the contoured result sampled along a straight line
// across the model's bounding rectangle, a straight model curve or the line between two
// mesh nodes, painted as a curve in its own window, probed, laid over the model as a
// tinted band and listed to "CurvePlot.txt".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct Curve;
struct Element;
struct EmbeddedBarRecord;
struct Node;
struct RenderFace;

// One straight piece of the distribution: positions along the reference from its first
// end, values and depths (away from the viewer) at both ends, and the positions as ratios
// of the reference length once the plot is painted.
struct PlotSample {
    double rStart, rEnd;
    double valueStart, valueEnd;
    double depthStart, depthEnd;
    double ratioStart, ratioEnd;
};

// The frame, scales and value range of the last painted plot, in the canvas's pixels.
struct CurvePlotLayout {
    int32_t rLength, valueLength;
    int32_t x0, x1, y0, y1;
    double valueMin, valueMax;
    double rScale, valueScale;
};

constexpr int16_t referenceAcrossRectangle = 0, referenceSelectedCurve = 1, referenceSelectedNodes = 2;
constexpr int16_t lineNoConstraint = 0, lineOrthogonal = 1, lineDiagonal = 2, lineParallel = 3;

struct CurvePlotState {
    int16_t referenceKind;
    int16_t lineConstraint;
    // Edge k runs from corner k to corner (k + 1) mod 4.
    double corners[4][3];
    int32_t cornerPixels[4][2];
    int16_t endEdge[2];
    double endRatio[2];
    int16_t activeEnd;
    double ends[2][3];            // the line's ends in the model, as last placed
    int32_t endPixels[2][2];
    uint8_t reverseDirection;
    uint8_t rAxisHorizontal;      // kept over model resets
    uint8_t graphOverModel;
    float graphScale;
    uint8_t showProbe;
    double probeRatio;
    // The line's direction (along, across in the rectangle's plane, its normal), kept
    // under "Parallel" from the moment it was chosen.
    double lineFrame[3][3];
    // A straight model curve, or two picked mesh nodes with their normals; the reference
    // they give is cut by the elements it passes through.
    Curve* referenceCurve;
    Node* pickedNodes[2];
    double pickedNormals[2][3];
    double barEnds[2][3];
    EmbeddedBarRecord* barSegments;
    double referenceLength;
    std::vector<PlotSample> samples;
    CurvePlotLayout layout;
    WindowRef window;             // null while the tool is off
    int16_t savedTool;
};
CurvePlotState& curvePlotState();

// The model's reset: every setting back to its default but the axis direction.
void resetCurvePlotState();
// Postpro > "Curve Plot..." in the contour display.
void startCurvePlot();
// The exit routine of the tool: another command starts or the window is closed.
void leaveCurvePlot(int16_t newCode);
bool isCurvePlotRunning();
// The "Plot" menu by 1-based item position.
void handleCurvePlotMenuItem(int16_t position);
void updateCurvePlotMenu();
// A press of the probe tool in the main view while the tool runs: an end dragged along
// the rectangle, or the probe moved along the line. A double click on an edge of the
// rectangle puts the line across from the middle of that edge.
void pressCurvePlotInView(int32_t x, int32_t y, bool doubleClick = false);
// A press in the plot window's frame puts the probe at its position along the reference
// and, held, takes it along (the node-pair reference has no probe: the plot is painted).
void pressCurvePlotWindow(int32_t x, int32_t y);
// The pointer resting over the view: the straight curve or the mesh node a press would
// take is highlighted.
void trackCurvePlotHover(int32_t x, int32_t y);
// Sampling and painting of the plot window, and its copy to the window.
void drawCurvePlot();
void presentCurvePlot();
// The view's overlay pass: the rectangle, the line, the probe's marker and the band.
void drawCurvePlotOverlay();
// The plot window's canvas.
constexpr int16_t curvePlotCanvas = 100;

// Samples of the faces a line from p0 to p1 cuts, in the plane whose normal is given;
// depth is measured along awayFromViewer. Sorted by start.
void sampleFacesAlongLine(RenderFace* const* faces, int32_t count, const double p0[3], const double p1[3],
                          const double normal[3], const double awayFromViewer[3], std::vector<PlotSample>* samples);
// Where samples overlap along the line, the nearer one keeps the stretch.
void resolveSampleOverlaps(std::vector<PlotSample>* samples);
// The listing's text: heading, then each sample's start and end, the start left out where
// it continues the previous sample in both position and value.
std::string formatCurvePlotListing(const std::vector<PlotSample>& samples);
// "CurvePlot.txt" in the folder given (the current one when empty); false when it cannot be made.
bool writeCurvePlotListing(const std::string& folder);
// The probe's position label: the ratio in whole hundredths, mirrored when reversed.
std::string probePositionLabel(double ratio, bool reversed);
// One end of the line moved by a pointer step (dx, dy) along its edge of the rectangle,
// onto a neighbouring edge past a corner; the constraint sets the other end.
void moveReferenceEnd(int16_t end, int32_t dx, int32_t dy);
// "Parallel": the line's direction taken now, and the other end placed where the line
// through the active end with that direction leaves the rectangle.
void computeReferenceLineFrame();
void applyParallelConstraint();
// The ratios typed into the coordinate bar: the active end is the master and the
// constraint sets the other.
void applyTypedReferenceRatios(const double ratios[2]);
// The straight reference from p0 to p1 cut into pieces by the elements it passes
// through (a piece outside every element has no host); null when it meets none.
EmbeddedBarRecord* cutReferenceByHosts(const double p0[3], const double p1[3], Curve* curve);
// One sample per piece inside an element, in the pieces' order: the element's node values
// (nodeValues fills one per node; false leaves the piece out) weighed by its shape
// functions at the pieces' ends.
using HostNodeValues = bool (*)(const Element* host, double* values);
void sampleHostedPieces(const EmbeddedBarRecord& record, HostNodeValues nodeValues, std::vector<PlotSample>* samples);
// The layout's map of a position and a value to the canvas: along r, along the value axis.
void mapPlotPoint(double r, double value, int32_t* alongR, int32_t* alongValue);
