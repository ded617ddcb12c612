// The strain recovery view: one strain quantity of a solved plane model over every
// element, as two chosen recovery methods compute it (or their difference), sampled
// on the element surface grids; the range, height factor and contour levels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device_contexts.h"
#include "teaching/element_surface_grids.h"

struct Element;

enum RecoveryComponent : int16_t {
    recoveryStrainX = 0, recoveryStrainY = 1, recoveryShearXY = 2, recoveryEnergyDensity = 5, recoveryNone = 10
};
enum RecoveryMethod : int16_t {
    methodPointwise = 1, methodConjugate, methodConjugateSmoothed, methodNodal, methodNodalSmoothed
};
enum RecoveryRenderStyle : int16_t { recoveryWireframe = 0, recoveryShading = 2, recoveryContour = 3 };

struct StrainRecoveryState {
    int16_t component, method1, method2, displayedMethod, renderStyle, lineCount;
    double scale, heightFactor, halfLongestEdge;
    double centre[3];
    uint8_t hideLevelSurface, showNodeLegs, showPointLegs, showPoints, scaleBar, allElements;
    std::vector<const Element*> elements;       // listed elements, in element order
    std::vector<ElementSurfaceGrid*> grids;     // one per listed element
    std::vector<std::vector<double>> nodalValues;       // per listed element, per node
    std::vector<std::vector<double>> slots[3];  // per grid, per point: shown, method 1, method 2
    std::vector<double> displacementX, displacementY;   // per node of the node table
    double minimum, maximum;
    std::vector<double> levels;                 // contour band boundaries
    // What the start changes and the close puts back.
    int16_t savedTool, savedBandCount, savedSmoothingMethod, savedNumberFormat;
};
extern StrainRecoveryState strainRecovery;

// The component at a natural point of an element from the nodes' displacements; the
// shear is the engineering shear. False without a property set or for a degenerate element.
bool evaluateStrainAtNaturalPoint(const Element* element, double s, double t, int16_t component, double* value);
// Lists the elements and makes their grids at the line count.
void listRecoveryElements(const std::vector<const Element*>& elements);
void freeRecoveryGrids();
void computeRecoveryValues(int16_t method, int16_t slot);
void computeDisplayedRecoveryValues();
void computeRecoveryValueRange();
void placeRecoverySurfacePoints();
void measureRecoveryElements();
void formatRecoveryCaption(char* text, int32_t capacity);
// The view: teaching menu item 5; the redraw after every change; the start-up settings.
void startStrainRecoveryView();
void redrawStrainRecoveryView();
// The recovery picture drawn anew on a new bitmap for a printed page; the caller deletes
// it. Null while the view is closed.
BitmapRef drawStrainRecoveryPage();
void resetStrainRecoveryViewSettings();
// After a pick: the picture shows the selected elements, or all when none is selected.
void refreshStrainRecoveryForSelection();

// Plane positions of the element's integration points (sum of N times the node
// coordinates) and the same lifted by the shown quantity times the height factor and
// scale; the count of points, 0 without a property set.
int32_t computeIntegrationPointMarks(const Element* element, std::vector<double>* plane, std::vector<double>* lifted);

// The method a single-method listing uses; -1 for the difference when not listing.
int16_t getListingRecoveryMethod(bool listing);
