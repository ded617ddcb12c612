// The yield-surface window: Postpro > "Yield Surface" opens "Yield Surface Representation"
// after a plane, axisymmetric or solid run; a click on the contoured model picks the point
// (shared with the Mohr circle window) whose stress the window plots against its
// material's yield locus in mean-stress and deviator-stress space.
// The main view marks the point with its principal stress square, or a solid's with its
// principal stress cube (yield_stress_cube.h).
// Every step's stresses, and a Cam-clay run's preconsolidation pressures and void ratios,
// are read once at the opening (yield_histories.h); results without the Cam-clay state
// take the state of a point on its yield locus.
// LEAST: the "?" help shows its text without the picture of a surface and its step balls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

// The plots of the "Display Method" combo, in its order.
enum YieldPlotKind : int16_t {
    plotYieldSurface = 0,
    plotEnvelopeCurve = 1,
    plotStateBoundarySurface = 2,
    plotStressVoidRatio = 3
};

struct YieldSurfaceView {
    int16_t plotKind;                    // YieldPlotKind
    double imageScale;
    int16_t stressBallSize, stressCubeSize;
    double viewRotation[9];
    double kindRotation[4][9];           // the view each plot kind had when it was left
    uint8_t kindViewKept[4];
    uint8_t dragMode;                    // 1 rotate, 0 pan
    uint8_t stressOption;
    uint8_t dataProbe;                   // "Data probe": the plots' pointer tips show only while it is on
    uint8_t showFailureEnvelope, showCriticalStateSurface, showPhiPlane;
    double phiPlaneValue;
    int16_t transparencyRendering;
    uint8_t planeClipping, showStressPath, showPrincipalAxes, showHydrostaticAxis;
    uint8_t presetViewActive, axisViewActive;
    uint8_t strengthReduced;
    uint8_t multiStepImages;
    int32_t stepIndex, stepCount;        // within the browse range
    int32_t firstStep;                   // the browse range's first record
    int32_t componentCount;              // 3, 4 or 6: the stress layout of the run
    int32_t lastTrackbarPosition;
    int16_t savedTool;
    // The envelope plot as last drawn: its q axis, p axis row and pixels per stress unit.
    int32_t axisX, axisY;
    double plotScale;
    double pointStress[6];               // the picked point's stress, in the sign of "Compression(+)"
    double pointMean, pointDeviator;
    // Cam-clay: the point's preconsolidation pressure and void ratio, the void-ratio range of
    // the plots and the mean-stress units per void-ratio unit.
    uint8_t pointCamClay;
    double pointPreconsolidation, pointVoidRatio;
    double voidRatioMin, voidRatioMax, voidRatioScale;
    // The probe tip shown: its index (-1 none), the stress level of a ball's tip and the
    // principal stresses of a surface point's, in the shown sign.
    int32_t probeIndex;
    double probeStressLevel, probePrincipal[3];
    // The fit of the three-dimensional plots: pixels per plot unit and the window pixel of
    // the plot origin, held until the step, the picked element, the material or the range
    // scope it was made for change; the data range it was made from.
    uint8_t fitValid;
    double fitScale, plotOrigin[2], plotRange[2];
    uint8_t fitOverModel, fitOverSteps;
    int16_t fitMaterial;
    int32_t fitStep, fitElement, fitWidth, fitHeight;
    // Each plot kind's fit and zoom as it was left.
    uint8_t kindFitValid[4];
    double kindFitScale[4], kindImageScale[4], kindPlotOrigin[4][2];
    // A drag of a three-dimensional plot: its kind, whether it has started (a turn starts
    // inside the sphere's square), where, and the origin and rotation it started from.
    WindowRef toolBar;                   // the drag mode and view buttons, null while closed
    uint8_t plotDrag;                    // YieldPlotDrag
    uint8_t plotDragStarted;
    int32_t dragStart[2], dragLast[2];
    double dragStartOrigin[2], dragStartRotation[9];
};
YieldSurfaceView& yieldSurfaceView();
// Flips the "Data probe" switch every plot window shows; on, it hides every tool tip first.
void toggleDataProbe();

// The window's controls.
constexpr int16_t yieldScaleTrackbar = 1, yieldStepCombo = 3, yieldStepField = 4, yieldStepCountText = 7;
constexpr int16_t yieldBallSizeCombo = 8, yieldCubeSizeCombo = 9, yieldDisplayMethodCombo = 26;
constexpr int16_t yieldDataProbeCheck = 12, yieldFailureEnvelopeCheck = 13, yieldCriticalStateCheck = 14;
constexpr int16_t yieldPhiPlaneCheck = 15, yieldTransparencyCheck = 16, yieldCompressionCheck = 17;
constexpr int16_t yieldMultiStepCheck = 18, yieldPhiPlaneField = 27, yieldStressPathCheck = 28;
constexpr int16_t yieldPrincipalAxisCheck = 29, yieldHydrostaticAxisCheck = 30, yieldPlaneClippingCheck = 31;
constexpr int16_t yieldDragHint = 24, yieldPlotCanvas = 100;
// The tool bar's buttons: the rotate and pan drag modes, the preset and the axis view.
constexpr int16_t yieldMultiStepHelpButton = 19;
constexpr int16_t yieldRotateButton = 20, yieldPanButton = 21, yieldPresetViewButton = 22, yieldAxisViewButton = 23;

void initYieldSurfaceViewState();
void openYieldSurfaceWindow();
void closeYieldSurfaceWindow(int16_t newCommand);
bool isYieldSurfaceCommand();
void handleYieldSurfaceCommand(int16_t control, int16_t notification);
// The image-scale trackbar moved: read while a mouse button drags it.
void trackImageScaleTrackbar();
void setImageScaleTrackbar(double scale);
void selectYieldSurfaceStep(int32_t entry);
void stepYieldSurfaceStep(int16_t back);
// Dragging a three-dimensional plot (canvas pixels): the middle button turns it; in the
// rotate mode the right button pans and the others turn, in the pan mode the reverse.
enum YieldPlotDrag : uint8_t { yieldDragNone = 0, yieldDragRotate = 1, yieldDragPan = 2 };
uint8_t pressYieldSurfacePlot(int32_t x, int32_t y, uint8_t button);
void dragYieldSurfacePlot(int32_t x, int32_t y);
void releaseYieldSurfacePlot(int32_t x, int32_t y);
// A click on the model: the picked point; false when nothing usable is under it.
bool pickYieldSurfacePoint(int32_t x, int32_t y);
void redrawYieldSurfaceWindow();
void presentYieldSurfaceWindow();
void syncYieldSurfaceDisplayItems();
// Another plot kind: the view of the one left is kept, the new one's comes back (the
// preset the first time).
void setPlotKind(int16_t kind);
// The three-dimensional plots' area in a canvas: 55 from the left, 70 from the right, 10
// from the top and the bottom.
PixelRect yieldPlotArea(const PixelRect& canvas);
// 0.8 of the area's shorter side over the data box's span, or 1/1.2 of it for the Mohr-Coulomb and
// Drucker-Prager pyramids and cones, whose surfaces reach well beyond the data.
double getPlotFitFactor(int16_t plotKind, int16_t materialModel);
// The two-stage fit: the corners of the data box (low to high on each axis, plot
// coordinates) give a first scale, size / (factor x their larger screen span), and the
// points the plot draws, projected at it, are measured, depth included; the plot is then
// scaled so that their largest span fills 0.8 of the area's shorter side, centred on the area's
// middle. The projection is x = origin + scale sign R v, y = origin - scale sign R v.
struct YieldPlotFit {
    double fitScale, origin[2];
};
YieldPlotFit fitThreeDimensionalPlot(const double rotation[9], double sign, const double boxLow[3], const double boxHigh[3],
                                     double factor, const std::vector<std::array<double, 3>>& drawn, const PixelRect& plotArea);
void applyPresetYieldSurfaceView();
void applyAxisYieldSurfaceView();
void flipYieldSurfaceView();
// The picked point's stress of the shown step into pointStress, pointMean, pointDeviator,
// and for Cam-clay its state and the void-ratio range.
void refreshPickedStress();
// The picked point's stress at a step of the browse range, from the steps read at the
// opening, in the sign of "Compression(+)".
void pickedStressOfStep(int32_t step, double stress[6]);
// The principal stresses, tension positive, of a stress held in the sign of "Compression(+)"
// in the run's layout (3 or 4 plane components, 6 of a solid's x, y, z, xy, yz, zx).
void computeShownPrincipalStresses(const double* stress, int32_t componentCount, bool compressionPositive, double out[3]);
// The picked point's Cam-clay state at a step as the run wrote it: its preconsolidation
// pressure (compression positive) and void ratio; false when the results hold none.
bool pickedCamClayStateOfStep(int32_t step, double* preconsolidation, double* voidRatio);
// The stress-void ratio curve of the picked Cam-clay point into the current drawing target.
void drawStressVoidRatioCurve(const PixelRect& area);
// The state boundary surface (p, e, q) of the picked Cam-clay point with its critical-state
// wall and the point's ball.
void drawStateBoundarySurface(const PixelRect& area);
// The picked point's principal stress square over the main view (plane models), and the
// same from the view's overlay pass, which first keeps the view's picture without it.
void drawPickedStressMarker();
void drawPickedStressMarkerOverlay();
// The screen directions (y down) of the principal stresses of a plane stress x, y, xy,
// tension positive: sigma 1 along first, sigma 2 along second; returns the angle of sigma 1
// from x in radians.
double planePrincipalScreenDirections(const double* stress, double first[2], double second[2]);
// The failure surface plot of the picked set and point into the current drawing target.
void drawYieldSurfacePlot(const PixelRect& area);
// The three-dimensional plots' pointer tips while "Data probe" is on (canvas pixels): a
// stress ball tips its step's stresses and stress level, a pixel of the yield surface the
// principal stresses there.
int32_t probeIndexAtPoint(int32_t x, int32_t y);
void trackYieldSurfaceHover(int32_t x, int32_t y);
// The principal stresses (in the shown sign) of the nearest surface point drawn at a canvas
// pixel of the yield surface plot; false where none is.
bool surfacePointAtPixel(int32_t x, int32_t y, double principal[3]);
// The canvas pixel of a plot-space point of the three-dimensional plot last drawn
// (principal stresses; p, scaled void ratio, q); false before any was drawn.
bool plotPointPixel(const double point[3], double* x, double* y);
// The failure surface's facets as last drawn (empty before any).
struct FailureFacetTable;
const FailureFacetTable& drawnFailureFacets();
void hideYieldSurfaceProbeTip();
struct PlotProbeTip;
const PlotProbeTip& yieldSurfaceProbeTip();
// Mean stress and q = sqrt(3 J2) of a stress vector of the layout (3, 4 or 6 components).
double computeMeanAndDeviator(const double* stress, int32_t componentCount, double* deviator);
