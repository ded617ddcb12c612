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

// The numbers of the recovery listing of one element and clicked point, in the order they
// are computed. A place is where strains are evaluated: the clicked point (pointwise), each
// integration point (conjugate) or each node (nodal).
struct RecoveryPlace {
    double natural[2], cartesian[2];
    std::vector<double> shapes;                 // n
    std::vector<double> naturalDerivatives;     // 2 x n: d/dxi, d/deta
    std::vector<double> cartesianDerivatives;   // 2 x n: d/dx, d/dy
    double jacobian[2][2], inverse[2][2];
    std::vector<double> strainMatrix;           // 3 x 2n
};
struct RecoveryListing {
    const Element* element;
    int16_t method, nodeCount, pointCount;
    double clickedPoint[2];
    std::vector<double> nodeCoordinates, nodeDisplacements;    // n x 3
    double modulus, poissonRatio;
    double constitutive[3][3];
    std::vector<RecoveryPlace> places;
    std::vector<double> pointStrains;           // P x 3
    std::vector<double> extrapolation;          // n x P
    std::vector<double> nodeStrains, smoothedNodeStrains;  // n x 3
    double clickedStrains[3], clickedStresses[3];
    std::vector<double> clickedShapes;          // n
};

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
    RecoveryListing listing;
    double pictureScale, pictureX0, pictureY0;  // the fit of the picture drawn last
    WindowRef textWindow;               // "Recovery Text", null while closed
    PixelPoint textScroll;              // its scroll position over the listing
    uint8_t textWindowUsedLast;         // the last press went to it, not to the picture
    const Element* listedElement;       // the element its tables were built for
};
extern StrainRecoveryState strainRecovery;

// The listing of the element at the clicked natural point by the method (1 pointwise, 2 and
// 3 conjugate, 4 and 5 nodal; 3 and 5 smoothed over the elements of the node's property
// set, as the picture smooths); false without a property set or at a degenerate point.
bool computeRecoveryListing(const Element* element, int16_t method, double xi, double eta);
// The listing's outline in the table sections (titles, tables and their symbols) and its
// numbers written into the cells; the count of sections.
int32_t buildRecoveryTables();
void fillRecoveryTables();
// A press in the recovery picture (client pixels): the element and natural point under it
// are listed in the "Recovery Text" window, opened at the first pick; false off the elements.
bool pickRecoveryPoint(int32_t x, int32_t y);
void paintRecoveryTextWindow();
void closeRecoveryTextWindow();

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
// The whole listing of the "Recovery Text" window on a page; null while it is closed.
BitmapRef drawRecoveryTextPage();
void resetStrainRecoveryViewSettings();
// After a pick: the picture shows the selected elements, or all when none is selected.
void refreshStrainRecoveryForSelection();

// Plane positions of the element's integration points (sum of N times the node
// coordinates) and the same lifted by the shown quantity times the height factor and
// scale; the count of points, 0 without a property set.
int32_t computeIntegrationPointMarks(const Element* element, std::vector<double>* plane, std::vector<double>* lifted);

// The method a single-method listing uses; -1 for the difference when not listing.
int16_t getListingRecoveryMethod(bool listing);
