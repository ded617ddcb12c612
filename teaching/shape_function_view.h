// The shape function view: surfaces of the interpolated nodal data (a value, or a
// first or second Cartesian derivative) raised over the plane or surface elements of
// the model view, with the "Shape Function" panel that chooses what is drawn and how.
#pragma once

#include <cstdint>
#include <vector>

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
double trackbarPositionToScale(int32_t position);
