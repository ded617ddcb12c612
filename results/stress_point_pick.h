// The picked stress point that the Mohr circle and the yield-surface windows share: the
// element and material under a click on the contoured model, the point inside it, and the
// "Compression(+)" sign, which each material family remembers for itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Element;
struct PropertySet;

// A step's stresses by element table index: a row of six per element node, or per
// integration point.
using StepNodeStresses = std::vector<std::vector<std::array<double, 6>>>;

struct PickedStressPoint {
    Element* element;                    // null while nothing is picked
    PropertySet* propertySet;
    int32_t screenPoint[2];
    double naturalPoint[3], modelPoint[3];
    uint8_t compressionPositive;
    // While integrationPointResults (the run kept the stresses at the integration points) a
    // pick takes the element's integration point nearest the pointer: its number, else -1.
    uint8_t integrationPointResults;
    int16_t integrationPoint;
    // Solids: the surface element clicked on, and the weights of the picked element's nodes
    // at the point (the face's shape functions at it); nodeWeightsSet says they hold.
    Element* face;
    uint8_t nodeWeightsSet;
    double nodeWeights[27];
    // Von Mises, Tresca, Mohr-Coulomb, Drucker-Prager, Cam-clay, Hoek-Brown, Duncan-Chang,
    // hyperelastic.
    uint8_t materialCompressionPositive[8];
    // The scope of the plots' ranges: every element of the model (else the picked one) and
    // every step (else the shown one). No control changes them; both on from the start.
    uint8_t rangeOverModel, rangeOverSteps;
};
PickedStressPoint& pickedStressPoint();

// The defaults of the first start: the point forgotten, tension positive for von Mises
// and Tresca, compression positive for the soils and rocks.
void resetPickedStressPoint();
void forgetPickedStressPoint();
// The family index of a material model code into materialCompressionPositive; -1 for a
// code without one.
int materialFamilyOf(int16_t materialModel);
bool getMaterialCompressionPositive(const PropertySet* set);
// "Compression(+)" clicked: with no point every family's sign turns; with one, only the
// sign of its family (or the common one). Returns the sign now in force.
uint8_t toggleCompressionPositive();
bool isPlaneOrSolidStressElement(const PropertySet* set);
// The plane element under the model-view pixel becomes the picked point (its family's sign
// taken up); false, the old point kept, off the model or on an element without plane or
// solid stress. changedSign tells whether the sign in force changed with it.
bool pickPlaneStressPoint(int32_t x, int32_t y, bool* changedSign);
// The solid element under the model-view pixel: the displayed surface element nearest the
// viewer along the view ray, the first analysis element holding all its nodes, the point
// under the pixel on that face and the element's integration point nearest it in the
// model. While the contour shows a cut, a click on the cut picks there
// (pickSectionStressPoint) before the faces are tried. False, the old point kept, off
// the model or on an element without solid stress.
bool pickSolidStressPoint(int32_t x, int32_t y, bool* changedSign);
// The contour display shows the clipping plane's or the cross planes' cut (no section
// diagram open): a click on the cut picks inside the model.
bool isSectionStressView();
// The model point of the cut under a window pixel: on the clipping plane's quadrilateral,
// or on the cross planes' faces, the nearest to the viewer that a solid holds; the point
// by the pixel's area coordinates in the face's projection. False off the cut.
bool sectionPointAtPixel(int32_t x, int32_t y, double point[3]);
// The first solid element, in table order, holding that point, its nodes weighed by its
// shape functions there and its integration point nearest the point; false, the old
// point kept, off the cut.
bool pickSectionStressPoint(int32_t x, int32_t y, bool* changedSign);
// The pick of either kind by the model's dimension (solid stresses, componentCount 6).
bool pickStressPointAtPixel(int32_t x, int32_t y, int32_t componentCount, bool* changedSign);
// The integration point of a solid element nearest a model point (its rule by the element's
// point count, else the set's scheme), with its model coordinates; -1 for none.
int16_t findNearestSolidIntegrationPoint(const Element* element, const PropertySet* set, const double point[3],
                                         double modelPoint[3]);

// The integration point of the element (rule of its set's type and the element's point
// count) whose projected position lies nearest the window pixel, the first of equal
// distances, with its model coordinates; -1 for an element without points.
int16_t findNearestIntegrationPoint(const Element* element, const PropertySet* set, const double pixel[2],
                                    double modelPoint[3]);

// The stresses of the shown step at every element node (by element table index), in the
// layout of componentCount: 3 x, y, xy; 4 with the out-of-plane z; 6 a solid's x, y, z, xy,
// yz, zx. Tension positive. Numbers the elements by their table index.
bool loadPickStepStresses(int32_t componentCount);
const std::vector<std::vector<std::array<double, 6>>>& pickStepNodeStresses();
void clearPickStepStresses();
// Whether the results hold the stresses at the integration points; when they do, every
// element's integrationPointCount is set to the rule the run recovered them by.
bool prepareIntegrationPointStresses();
// The loaded step's stresses at every element's integration points, in the layout of
// componentCount, a row per point; false, rows empty, when the run kept none.
bool loadIntegrationPointStresses(int32_t componentCount, StepNodeStresses& rows);
// The same kept for computePickedPointStress, beside the node stresses of
// loadPickStepStresses; cleared by clearPickStepStresses.
bool loadPickStepPointStresses(int32_t componentCount);
const StepNodeStresses& pickStepPointStresses();
// The loaded step's stress at the picked point, tension positive: the picked integration
// point's own row when its step's point stresses are loaded; else plane elements weigh
// their nodes by the shape functions at the point, solids by the weights of the pick (the
// mean of their nodes without them).
void computePickedPointStress(double out[6]);
// The same from the element-node stresses of any step (laid out as pickStepNodeStresses).
void interpolatePickedPointStress(const std::vector<std::vector<std::array<double, 6>>>& stepNodes,
                                  int32_t componentCount, double out[6]);
// The picked integration point's row of a step's integration-point stresses (by element
// table index, a row per point); false, out untouched, when no point is picked or the step
// holds no such row.
bool pickedIntegrationPointStress(const std::vector<std::vector<std::array<double, 6>>>& stepPoints,
                                  int32_t componentCount, double out[6]);
