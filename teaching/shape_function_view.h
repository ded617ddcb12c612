// The shape function view: surfaces of the interpolated nodal data (a value, or a
// first or second Cartesian derivative) raised over the plane or surface elements of
// the model view, with the "Shape Function" panel that chooses what is drawn and how.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/device_contexts.h"
#include "teaching/element_matrix_views.h"
#include "teaching/element_surface_grids.h"

enum NodalDataKind : int16_t { nodalVertical = 1, nodalPlanar = 2, nodalSolved = 3 };
enum ShapeRenderStyle : int16_t { shapeWireframe = 0, shapeOutline = 1, shapeShading = 2, shapeContour = 3 };
// The deformation scale in use: of the function values or of the model image.
enum ShapeScaleKind : int16_t { scaleOfFunctionValues = 0, scaleOfModelImage = 1 };

struct ShapeFunctionViewState {
    int16_t displayedFunction, renderStyle, nodalDataKind, wireframeLineCount, scaleKind;
    uint8_t showBasePlaneEdges, showElementEdges, showNodeLegs, showIntegrationPoints;
    uint8_t quadCoordinatesFromMinusOne, plotDragMode;
    double modelImageScale[6], functionValueScale[6];
    double solvedDataScale;
    std::vector<ElementSurfaceGrid*> grids;
    // Per node of the node table: the value (or x component), the y component; in plate
    // analyses the deflection and its slopes w,x and w,y.
    std::vector<double> nodalData[3];
    // What the start changes and the close puts back.
    int16_t savedTool, savedBandCount;
    int32_t savedElementCount;
    uint8_t savedGridSwitch;
    uint8_t degenerateShown;            // a degenerate element was met in the last drawing
    // A nodal value taken in the model view: the node (node table index, -1 none), and
    // while the button is held (dragMode 1) the press point and the values at the press.
    int32_t pickedNode;
    int16_t dragMode;
    uint8_t dragMoved;
    PixelPoint dragStart;
    double dragStartValues[2];
    // A plate node's slope handles: set while a plate element's grid was last evaluated;
    // the ends of the two slope lines through the picked node as drawn last (client pixels,
    // 0 and 1 the first slope's, 2 and 3 the second's); the handle a drag holds (-1 none).
    uint8_t plateSlopesShown;
    PixelPoint slopeHandles[4];
    int16_t draggedSlopeHandle;
    // The probed element's integration points as marked last over its surface (client pixels).
    std::vector<PixelPoint> integrationPointMarks;
    // The value box beside the picked node while a drag holds it: its lines and box as
    // drawn last (box left -1000 none), and the node's place at the first drawing, which
    // the box keeps while the value moves.
    char valueTipLines[3][48];
    PixelRect valueTipBox;
    PixelPoint valueTipAnchor;
    int32_t popupDue;                   // tick at which a click's popup opens, 0 none
    // The probe: the element under the pointer in the model view (null none) and the
    // natural coordinates of the point (xi, eta, and for triangles zeta = 1 - xi - eta).
    const Element* probeElement;
    WindowRef toolBar;                  // the panel's turn, move and clear buttons
    double probePoint[3];
    char readoutLines[12][96];          // the panel's readout of the probe, as drawn last
    // The panel's picture: the element drawn last (kept while no element is under the
    // pointer), the plots' base origin in panel pixels, their turn (screen = p R) and size,
    // and a drag of them (a teaching drag code: none, move or rotate), from the anchor and
    // what it held.
    const Element* lastPictureElement;
    double plotBaseOrigin[2], pictureRotation[3][3], plotSizeFactor;
    int16_t plotDrag;
    PixelPoint plotDragAnchor;
    double plotDragOrigin[2], plotDragRotation[3][3];
    int16_t functionPlotRowTop[20], functionPlotRowBottom[20];
    // The size factor the plots were drawn at last: the drawing scale's, or less where their
    // rows and labels would not fit in the lower picture.
    double shownPlotSizeFactor;
    uint8_t plateDimensionsShown;       // the parent square carries a plate's dimension lines
    // The area-coordinate figure on the parent triangle as drawn last: the point joined to
    // the corners (panel pixels).
    uint8_t areaFigureShown;
    double areaFigurePoint[2], areaFigureCorners[3][2];
    // The trackbar positions last acted on: the drawing scale, and the deformation scale
    // per scale kind (-1 none yet).
    int32_t lastPlotSizePosition, lastDeformationPosition[2];
    // Under each plot as drawn last: with a probe, "N1=..." and its derivatives by xi, eta,
    // x and y there; without one, the function's formula (the other lines empty).
    char functionLabels[20][5][48];
};
extern ShapeFunctionViewState shapeFunctions;

void openShapeFunctionView();
void closeShapeFunctionView(int16_t newCode);
void initShapeFunctionViewDefaults();
void redrawShapeFunctionView();
// After a pick: the picked plane elements get their grids.
void refreshShapeFunctionSelection();
// Evaluates every grid point of every grid for the displayed function and raises the
// surface; false when an element is degenerate (its grid keeps flat).
bool computeAllGridHeights();
// The grids' surfaces into the current drawing target in the render style: fills far to
// near, lines with the parts that the surfaces hide left out.
void drawShapeFunctionSurfaces();
void setNodalDataKind(int16_t kind);
void setWireframeLineCount(int16_t entry);
// Position = 1000 log2(scale) + 6000, cut toward zero to 16 bits; and back.
int16_t scaleToTrackbarPosition(double scale);
// The model view's left button over the surfaces (client pixels): a press on a node takes
// its elements into the view; a double click makes its value 1 and the others 0, so the
// surface is the node's shape function; a drag moves the value with the pointer; a click
// that does not move opens the popup to type it. False when no node was under the press.
bool pressShapeFunctionNode(int32_t x, int32_t y, bool doubleClick);
bool isShapeNodeDragActive();
// The drag running in the view, which names the pointer's cursor: a nodal value or the
// plots moved, the plots turned, or none.
int16_t shapeViewDragCode();
void moveShapeNodeDrag(int32_t x, int32_t y, bool shift);
void endShapeNodeDrag(int32_t x, int32_t y);
// A drag's new value from the value at the press and the change c in value units: steps
// of 0.1, or with Shift whole numbers (a change under 0.1 keeps it).
double draggedNodeValue(double start, double change, bool shift);
// A slope handle's value at a node: handle 0 the first slope, 1 the first slope reversed,
// 2 the second slope, 3 the second reversed.
double getSlopeHandleValue(int32_t node, int16_t handle);
void setSlopeHandleValue(int32_t node, int16_t handle, double value);
// The handle within 5 pixels of a client point (the nearest), or -1.
int16_t pickSlopeHandle(int32_t x, int32_t y);
// The popup of the picked node's value (its three values in a plate analysis): each typed
// change applies at once; false when no node is picked or it was dismissed.
bool editNodalValue();
// What the panel reads out at a natural point of a plane element: the physical point, the
// Jacobian [dx/dxi dx/deta; dy/dxi dy/deta], its inverse and determinant, and each node's
// function with its natural and Cartesian derivatives. False for a degenerate point.
struct MappingReadout {
    int16_t nodeCount;
    double point[2];
    double jacobian[2][2], inverse[2][2], determinant;
    double N[8], dNdxi[8], dNdeta[8], dNdx[8], dNdy[8];
};
bool computeMappingReadout(const Element* element, double xi, double eta, MappingReadout* out);
// A plate's transformation of derivatives at a natural point: rows d/dxi, d/deta,
// d2/dxi2, d2/deta2, d2/dxideta over columns d/dx, d/dy, d2/dx2, d2/dy2, d2/dxdy, and
// its inverse. False for a degenerate point.
bool computePlateDerivativeTransform(const Element* element, double xi, double eta, double H[5][5], double inverse[5][5]);
// The readout's number formats by the magnitude of the value.
void formatMatrixEntry(double value, char* text, size_t capacity);
void formatDeterminant(double value, char* text, size_t capacity);
void formatDerivativeValue(double value, char* text, size_t capacity);
// A non-zero value moved 0.001 away from zero and cut to two decimals, so that steps of
// 0.01 do not drift.
double roundProbeCoordinate(double value);
// The pointer over the model view (client pixels): the element surface under it and the
// natural point there become the probe; nothing over no surface.
void trackProbeOverSurfaces(int32_t x, int32_t y);
// The readout strip at the panel's foot: the probe's physical point, [J], its inverse and
// |J| in the readout's formats; empty lines without a probe element.
void drawMappingReadout();
// An arrow key with a probe element: the probe moves by 0.01 in xi (-1, 1) or eta; false
// without a probe element, so that the key goes on.
bool moveProbePointByArrowKeys(int16_t dxi, int16_t deta);
// The idle turn: a click that stayed a single click (no second press within the double
// click time) opens the popup.
void openDueNodalValuePopup();
double trackbarPositionToScale(int32_t position);

// The panel's picture below its controls: the element under the probe (or, with redrawLast,
// the one drawn last) with its node numbers and edges traced through its functions beside
// its parent element, and over the lower picture a plot of every function of its kind.
void drawElementMappingPicture(bool redrawLast);
// (point - centre) scale with y negated, plus origin.
void mapElementPointToPicture(const double point[2], double out[2], double scale, const double centre[2],
                              const double origin[2]);
// The x offset of a function's plot from the base origin, in units of the size factor.
double functionPlotSlotOffset(int32_t nodeCount, bool plate, int32_t function);
// Rows of perRow plots from firstRowStart: each row's top is its start less the smallest
// projected y of its plots, its bottom the top plus the largest; the next row starts 45 px
// below (rowGap). extents[i] = {smallest y, largest y} of plot i placed at (0, 0).
void layoutFunctionRows(int32_t count, int32_t perRow, double firstRowStart, const double (*extents)[2],
                        int16_t* rowTop, int16_t* rowBottom, int32_t rowGap = 45);
// The function kind of a 4-node plate element's plots: its 16 bicubic Hermite functions on
// the reference square, function f being node f mod 4's DOF f div 4 (deflection, the two
// slopes, the twist). Other kinds are the node counts of the plane elements.
constexpr int32_t plateFunctionKind = 16;
// Component code (value, derivatives) of function f of a kind at the natural point.
double plotFunctionComponent(int32_t kind, int32_t f, int16_t code, double s, double t);
// One small triangle of a function plot as painted in the shading and contour styles: its
// panel pixels, the function's mean value over it, its depth toward the viewer and the
// light it takes (|cos| of its normal with the line of sight).
struct PlotFace {
    PixelPoint points[3];
    double value, depth, light;
};
// The faces of function f's plot at the origin, far ones first.
std::vector<PlotFace> buildFunctionPlotFaces(int32_t nodeCount, int32_t f, const double origin[2]);
// The colour of a value in 21 equal bands over [low, high], blue to red.
ColorRef contourBandColour(double value, double low, double high);
// The start of the first row: the preferred one, or higher by as much as the last row and
// its labels (labelRoom) would pass the area's height, but not above a third of a row gap.
double fitFunctionRowsStart(int32_t count, int32_t perRow, double preferredStart, const double (*extents)[2],
                            double areaHeight, int32_t rowGap, int32_t labelRoom);
// The formula of node i's function of a 3-, 4-, 6- or 8-node element, e.g. "(1-\u03be)(1+\u03b7)/4".
void writeShapeFunctionFormula(int32_t nodeCount, int32_t node, char* text, size_t capacity);
// The lower picture, in the panel's client pixels (empty without the panel).
PixelRect functionPlotArea();
