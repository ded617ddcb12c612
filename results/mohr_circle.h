// The Mohr circle tool: Postpro > "Mohr Circle" opens the window "Mohr Circle Diagram";
// a click on the contoured model picks a point, whose stress the window shows as Mohr
// circles with the material's failure envelope, the point of a chosen plane and of its
// complementary plane. Angles are in degrees from the x axis.
// LEAST: the diagram's caption and formula images are drawn as text.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"
#include "results/stress_point_pick.h"

struct Element;
struct PropertySet;
struct HoekBrownConstants;
struct PlotProbeTip;

struct MohrCircleState {
    int32_t stepIndex, stepCount;        // within the browse range
    int32_t firstStep;                   // the browse range's first record
    int32_t componentCount;              // 3 (plane), 4 (with the out-of-plane stress), 6 (solid)
    // The picked point and its sign are the shared pickedStressPoint (stress_point_pick.h).
    double pointStress[6];               // in the sign of compressionPositive
    double principalAngle;               // 2-D, of the major principal plane
    double planeAngle;
    int16_t planeChoice;                 // 0 given, 1 normal to X, 2 normal to Y, 3 major, 4 minor, 5 max shear
    double imageScale;
    int16_t plotLeft, plotRight, plotTop, plotBottom;
    double diagramScale;                 // pixels per stress unit before imageScale
    int16_t originX, originY;
    uint8_t layoutValid;
    int32_t diagramOffset[2];
    double allMaxPrincipal, allMinPrincipal, allMaxShear;
    int16_t hoverItem;                   // -1 none, 0 the circle, 1 to 8 a marked point
    double hoverAngle, hoverNormal, hoverShear, hoverCircleAngle;
    uint8_t hoverArcShown;               // the diagram shows the hovered point's angle arc
    uint8_t showFailureEnvelope, showComplementary;
    // "Stress normal to plane": the out-of-plane stress of a plane state, its two circles
    // with the in-plane principal stresses; the value last drawn.
    uint8_t showNormalToPlane;
    double normalToPlaneStress;
    // "Multi-step images": the other steps' circles drawn as outlines over the shown one's,
    // from every step's element-node stresses (laid out as pickStepNodeStresses) kept at open.
    uint8_t showMultiStepImages;
    std::vector<StepNodeStresses> stepNodeStresses;
    // The same at the integration points when the run kept them (a step's rows empty else).
    std::vector<StepNodeStresses> stepPointStresses;
    int16_t cubeSize;
    int16_t labelFontCode;               // the font of the diagram's labels (mohrLabelFont...)
    int16_t savedTool;
    int32_t lastScalePosition, lastAnglePosition;   // of the last handled trackbar moves
    // The stress element at the picked point in the model view (plane models): drawn, and
    // the screen segments {x1, y1, x2, y2} of its normal and shear arrows, face by face.
    uint8_t stressElementShown, shearArrowsShown;
    // While the pointer rests on a point of the circle the view shows the element cut by that
    // plane instead: drawn, its corner offsets in units of cubeSize, the cut face and the
    // face that carries no arrows.
    uint8_t wedgeShown;
    double wedgeCorners[4][2];
    int16_t wedgeCutFace, wedgeBareFace;
    int32_t normalArrowSegments[4][4], shearArrowSegments[4][4];
    // A turn of the element by a corner or an arrow: running, just ended (the next press in
    // the view picks nothing), where it started and the plane angle then.
    uint8_t elementDragging, dragJustEnded;
    int32_t dragStart[2];
    double dragStartAngle;
    int16_t dragArrow;                   // 1 to 8: the arrow a drag holds; 0 a corner
    uint8_t updateContourByRotation;     // "Update contour by rotation"
    // A drag in the diagram: none, a plane point along the circle (dragHandle 1 the chosen
    // plane's side, 2 the complementary one) or a pan; the pan's start pointer and offset,
    // and whether the plane's angle moved since the press.
    int16_t windowDrag, dragHandle;
    int32_t panStart[2], panStartOffset[2];
    uint8_t dragAngleChanged;
    // The caption switches of the "Captions" group.
    uint8_t showComponentCaptions, showPrincipalCaptions, showAngleCaptions, showPointCoordinates, showAxisDirections;
    // The boxes of the diagram's numbers that name their formula, in canvas pixels, made anew
    // by every draw; image is the formula's picture number.
    struct FormulaLabel {
        int16_t left, right, top, bottom;
        int16_t image;
    } formulaLabels[20];
    int16_t formulaLabelCount;
    // The hover tip's pictures σn =, τ =, θ = and the degree sign, made at open.
    BitmapRef tipPictures[4];
};
// The tool's one state record.
MohrCircleState& mohrCircleState();

// The window's controls.
constexpr int16_t mohrAngleField = 5;
constexpr int16_t mohrGivenPlaneButton = 7;      // 7 to 12: the plane choices 0 to 5
constexpr int16_t mohrContourCheck = 20;
constexpr int16_t mohrEnvelopeCheck = 21, mohrComplementaryCheck = 22, mohrNormalToPlaneCheck = 23, mohrCompressionCheck = 24;
constexpr int16_t mohrMultiStepCheck = 25, mohrMultiStepHelpButton = 26;
constexpr int16_t mohrDataProbeCheck = 38;
// The help picture of "Multi-step images".
constexpr uint16_t mohrMultiStepHelpDialog = 184;
constexpr int16_t mohrDiagramCanvas = 100;
constexpr int16_t mohrScaleTrackbar = 1, mohrAngleTrackbar = 3;
constexpr int16_t mohrCubeSizeCombo = 6;
constexpr int16_t mohrComponentCaptionsCheck = 28, mohrPrincipalCaptionsCheck = 29, mohrAngleCaptionsCheck = 30,
                  mohrPointCoordinatesCheck = 31, mohrAxisDirectionsCheck = 32;
constexpr int16_t mohrStepCombo = 13, mohrStepField = 14, mohrStepSpin = 16, mohrStepCountText = 17;

// "?": the window gives way to the help of "Multi-step images" until its "O.K.".
void showMultiStepImagesHelp();
// The shown step by its entry in the step combo (0 the first of the browse range), and a
// step back (direction 1) or on (any other).
void selectMohrStep(int32_t index);
void stepMohrStep(int16_t direction);

// The label font codes: "arial" 13, 14, 16 and 18; other codes select no font.
constexpr int16_t mohrLabelFont13 = 1, mohrLabelFont14 = 3, mohrLabelFont16 = 5, mohrLabelFont18 = 7;
// Selects the diagram's label font of labelFontCode and refreshes the label cell from the
// label size setting; while printing, the printer font of that size at the print scale.
// Returns the font selected before, null when the code selects none.
FontRef selectMohrLabelFont();

void resetMohrOptions();
void openMohrCircleWindow();
void closeMohrCircleWindow(int16_t newCommand);
bool isMohrCircleCommand();
void handleMohrCommand(int16_t item, int16_t notification);
// Picks the point under the model-view pixel; false (and the old point kept) off the
// model or on an element that carries no plane or solid stress.
bool pickMohrPoint(int32_t x, int32_t y);
void refreshMohrPoint();
void drawMohrDiagram(bool hover);
void presentMohrDiagram();
DcRef mohrDiagramImageDc();
// The pointer over the window's canvas, in canvas pixels: the hover test and its tip.
void trackMohrHover(int32_t x, int32_t y);
void hideMohrHoverTip();
const PlotProbeTip& mohrHoverTip();
// The tip's picture of its number (797 σn =, 798 τ =, 799 θ =, 518 the degree sign); null
// while the window is closed.
BitmapRef mohrTipPicture(int16_t image);

// The numbers.
double wrapAngleDegrees(double degrees);
int32_t angleFromTrackbarPosition(int32_t position);
int32_t trackbarPositionFromAngle(double degrees);
// The zoom trackbar: 2^((position - 6000) / 2000), from 1/8 to 8.
double scaleFromTrackbarPosition(int32_t position);
int32_t trackbarPositionFromScale(double scale);
// A move of the zoom or the angle trackbar; one that ends where the last one did draws nothing again.
void handleMohrTrackbar(WindowRef trackbar);
// The corner directions of the stress element turned to the plane angle, screen y down.
void computeRotatedSquareCorners(double degrees, double out[4][2]);
// The stress element over the model view at the picked point: the square turned to the
// plane, the normal stress arrows of the plane (blue) and of its complementary plane (red),
// the shear arrows (green) off a principal plane, and their values.
// Outside the view's overlay pass it has the view drawn again, which draws it.
void drawStressElementOverlay(bool inOverlayPass);
// The element cut by the hovered plane hoverAngle through the point: the axis-aligned
// square with the corners on the plane's side moved onto it, the plane's normal and angle
// drawn from the point in white, the stresses of the x and y faces and of the plane.
void drawStressWedge();
// Solids: the principal stress cube of the picked point's stress at the point.
void drawPrincipalStressCubeOverlay();
// The value of an arrow {x1, y1, x2, y2} beyond its end on the side it points to; with the
// angle flag and the angle captions on, "θ=" and the plane's angle under it.
void drawStressValueCaption(const int32_t segment[4], double value, bool withAngle);
// The view's pixels under the polygon (corner offsets in units of cubeSize about the picked
// point) darkened to 0.8; not while printing. Leaves the view's picture the drawing target.
void shadeStressElement(const double (*corners)[2], int32_t count);
// The element's corners (within √3 pixels) and its arrows (1 to 4 normal, 5 to 8 shear, within 2 pixels).
bool isPointerOnElementCorner(int32_t x, int32_t y);
int16_t findStressArrowAtPointer(int32_t x, int32_t y);
// The plane turned by the angle the pointer has turned about the point since the start; a
// start at -900 or less records the plane's angle as the start.
void rotatePlaneByDrag(PixelPoint start, PixelPoint current);
// A press of the probe tool in the model view, its moves with the button held and its release:
// on a corner or an arrow of the element the plane turns, elsewhere the point is picked and
// follows the pointer.
constexpr int16_t mohrDragNone = 0, mohrDragElement = 1, mohrDragPoint = 2;
int16_t pressMohrInView(int32_t x, int32_t y);
void dragMohrInView(int32_t x, int32_t y);
void releaseMohrInView();
// A press, its moves with the button held and its release in the diagram (canvas pixels):
// on a marked point that stands for the chosen plane (getMohrDragHandle) the point runs
// along the circle and the plane with it; elsewhere the diagram pans.
constexpr int16_t mohrWindowDragNone = 0, mohrWindowDragPlane = 1, mohrWindowDragPan = 2;
int16_t pressMohrWindow(int32_t x, int32_t y);
void dragMohrWindow(int32_t x, int32_t y);
void releaseMohrWindow();
// The side of the chosen plane the hovered marked point stands for: 1 the plane, 2 its
// complementary plane, 0 none (the point does not move the plane).
int16_t getMohrDragHandle();
bool isPlaneAngleAxial();
// The plane whose point (handle 1) or complementary point (2) lies on the circle in the
// pointer's direction from the centre, to a whole degree; false at the centre.
bool setPlaneAngleFromPointer(int32_t x, int32_t y, int16_t handle);
// The contour of a plane model by each element's nodal stress: kind 1 σx, 2 σy, 3 σ1, 4 σ2,
// 5 the maximum shear; and, while "Update contour by rotation" is on, by the stress the
// element's arrow shows on the chosen plane (1, 3 normal, 2, 4 complementary normal, 5, 7
// shear, 6, 8 complementary shear).
void contourStressComponent(int16_t kind);
void contourPlaneStress(int16_t arrow);
void computePlaneStressCircle(const double* stress, double* centre, double* major, double* minor, double* radius);
double computePrincipalAngleDegrees(const double* stress);
void applyPlaneChoiceAngle(int16_t choice, double principalAngle, double* planeAngle);
void computePlaneStresses(const double* stress, double degrees, double* normal, double* shear);
// The stress normal to the plane of a plane state (x, y, xy[, z or hoop]) of the analysis
// kind: none in plane stress; in plane strain the stored one when kept (componentCount 4),
// else poisson * (x + y); in an axisymmetric model the stored hoop stress.
double computeOutOfPlaneStress(const double* stress, int16_t kind, int32_t componentCount, double poisson);
// sigma1 >= sigma2 >= sigma3 of a solid's (x, y, z, xy, yz, zx).
void computeSolidPrincipalStresses(const double* stress, double out[3]);
void computeMohrDiagramLayout();
// The pixel of a stress pair on the diagram.
void mohrPixelOf(double sigma, double tau, int32_t* x, int32_t* y);
// The envelope line of the picked set: tau = intercept + slope * sigma over the diagram;
// false for materials without a straight envelope. reduction divides the strengths.
bool mohrEnvelopeLine(const PropertySet* set, double reduction, double* intercept, double* slope);
// The point of the Hoek-Brown envelope (compression positive) touched by the circle whose
// minor principal stress is minor, from the criterion's slope there.
void hoekBrownEnvelopePoint(const HoekBrownConstants& k, double sci, double minor, double* sigma, double* tau);
// The principal directions from the minor principal point p4 through the x face's point p1
// and the y face's p3 (their feet on the axis p0 and p2), blue arrows with their names, and
// the principal angle's arc.
void drawPrincipalDirections(const int32_t points[5][2]);
// The formula label under the canvas pixel, its index in formulaLabels; -1 over none.
int16_t findFormulaLabelAt(int32_t x, int32_t y);
// The formula a label's picture shows.
const char* mohrFormulaText(int16_t image);
// Hover: the marked point or the circle under the canvas pixel; false over nothing.
bool findMohrHoverItem(int32_t x, int32_t y, int32_t anchor[2]);
// The tetrahedra of a 4-, 6-, 8- or 10-node solid over its local nodes; 0 for other counts.
int32_t solidSubTetrahedra(int16_t nodeCount, const int16_t (**tetrahedra)[4]);
// The tetrahedron of the solid holding the model point: its four nodes and the point's
// volume weights; false when none does.
bool findSubTetrahedronAtPoint(const Element* element, const double* point, int16_t nodes[4], double weights[4]);
