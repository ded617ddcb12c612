// The "Eigen Modes" panel for the stored modes of the whole structure: one picture of
// the mesh moved by each mode in a grid of cells, with the eigenvalue under it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device_contexts.h"
#include "platform/window_system.h"
#include "teaching/eigen_picture_faces.h"

struct Element;
struct Node;

// The window handle is elementEigenView (teaching/system_equations_views.h).
enum EigenRenderMethod : int16_t {
    eigenWireframe = 1, eigenShading = 2, eigenContour = 4, eigenHiddenRemoved = 6, eigenVector = 10, eigenSummary = 98,
    eigenTextListing = 99
};
enum EigenDragMode : int16_t { eigenDragMove = 0, eigenDragRotate = 1, eigenDragGap = 2 };

// Work copies of the picture's nodes, elements and edges: a mode's values are loaded
// into the copies, never into the model.
struct ModeWorkNode {
    const Node* model;
    double coordinates[3];
    double displacement[3];   // the loaded mode's translations
    int32_t firstDof;
    int16_t dofCount;
};
struct ModeWorkElement {
    const Element* model;
    int16_t nodeCount;
    int32_t nodes[20];        // positions in the work nodes
};
struct ModeWorkEdge {
    int32_t nodes[2];
};

struct ElementEigenViewState {
    uint8_t elementMode;          // 1 the picked elements' own modes, 0 the stored modes of the structure
    int16_t renderMethod;         // EigenRenderMethod
    uint8_t zeroEigenvaluesOnly;
    int16_t rowCount;
    std::vector<uint8_t> expandedModes;   // the text listing's opened lines
    int16_t currentMode;          // -1 every mode, else the one mode shown
    int16_t modeCount;            // computed modes of the run
    int16_t columnCount;          // pictures per row
    double drawingScale;          // on the main view's scale
    double deformationScale;      // on each mode's own scale
    double baseProjectionScale;   // the main view's scale when the view opened
    double distortionFactor;      // the model's deformed-shape factor when the view opened
    int16_t gridOffset[2];
    int16_t textOffset[2];        // the listing's scroll; x -5 is its home
    int16_t imageGap[2];
    int16_t cellWidth, cellHeight;
    double selectionCentre[3];
    double selectionDiagonal;
    // The coloured and arrow pictures.
    int16_t modeFieldCode;        // ModeFieldCode of the Contour pictures
    double contourMagnitude;      // the larger magnitude of the field over every mode
    uint8_t showUndeformedShape, showIntegrationPoints, individualContourScale;
    uint8_t showCombinationCoefficient, showForceContribution;
    std::vector<std::vector<uint8_t>> pixelColours;   // per shown cell, its pixel codes row by row
    std::vector<ModeFace> modeFaces;   // the outer faces the hidden-line pictures draw against
    std::vector<ModeWorkNode> modeNodes;
    std::vector<ModeWorkElement> modeElements;
    std::vector<ModeWorkEdge> modeEdges;
    std::vector<int32_t> workNodeOfModelNode;   // by the model node's index, -1 off the picture
    int16_t loadedMode;                         // whose values the work nodes hold, -1 none
    // The pictures' own turn of the main view: screen = model point times it.
    double pictureView[3][3];
    // Drags and the animation.
    int16_t dragMode;             // EigenDragMode
    int16_t pendingHint;          // the drag mode whose hint the next redraw shows, -1 none
    int16_t animatedMode, lastAnimatedMode, animationCounter, animationStep;
    uint8_t pressButtons, dragged, gapAxis;   // gapAxis: 0 free, 1 x only, 2 y only (Shift)
    int16_t pressedToggle;        // the listing line whose toggle is held down, -1 none
    int32_t pressPoint[2];
    int16_t pressGridOffset[2], pressImageGap[2], pressTextOffset[2];
    double pressView[3][3];
    // The "Eigenvector" box over the picture under the pointer.
    struct {
        int16_t firstRow, columnCount, capacity;
        uint16_t lastFirstRow;
        int32_t pointer[2];
        uint8_t shown;            // the pointer has rested: the box belongs on the panel
        uint8_t waiting;          // the hover delay runs
        uint8_t drawn;            // the box is on the window, drawnBox holding what lay under it
        int16_t placement;        // 0 right below, 1 left below, 2 right above, 3 left above the pointer
        PixelRect drawnBox;
    } tip;
};
extern ElementEigenViewState eigenView;

enum EigenPanelItem : int16_t {
    eigenDrawingScaleBar = 1, eigenDeformationScaleBar = 3, eigenFieldCombo = 5, eigenWireframeRadio = 6,
    eigenHiddenRadio = 7, eigenShadingRadio = 8, eigenContourRadio = 9, eigenVectorRadio = 10, eigenTextRadio = 11,
    eigenSummaryRadio = 12, eigenZeroOnlyBox = 13, eigenUndeformedBox = 14, eigenIntegrationPointBox = 15,
    eigenIndividualScaleBox = 16, eigenCoefficientBox = 17, eigenContributionBox = 18, eigenIntegrationButton = 19,
    eigenRotateButton = 20,
    eigenMoveButton = 21, eigenGapButton = 22, eigenReverseButton = 23, eigenResetButton = 24, eigenStopButton = 25,
    eigenNextModeButton = 26, eigenColumnCombo = 27
};
// The animation's timer on the panel and its period.
constexpr uint32_t eigenAnimationTimer = 688;
constexpr int32_t eigenAnimationPeriod = 33;
// The pointer rests this long on a picture before the "Eigenvector" box shows.
constexpr uint32_t eigenTipTimer = 689;
constexpr int32_t eigenTipDelay = 400;
constexpr uint16_t modeCountDialogTemplate = 857;
enum ModeCountDialogItem : int16_t { modeCountField = 3 };

void resetElementEigenViewSettings();
// Teaching menu item 4: the panel over the picked elements' own modes; it follows the
// element picks of the main view.
void startElementEigenView();
void refreshEigenViewSelection();
// The number of modes of a selection of 200 equations or more (dialog 857); it closes
// only with a usable number, which it leaves in the solution's modeCount.
intptr_t showModeCountDialog();
// Whether the k-th shown picture is drawn (the zero-only switch leaves the others empty).
bool isEigenModeCellDrawn(int16_t shown);
// The text listing's lines: the y of each mode's line, eight components a row when its
// line is opened; the bottom of the listing last.
std::vector<int32_t> layoutEigenTextListing(const std::vector<uint8_t>& expanded, int32_t dofCount);
// The structure's stored modes; mode -1 shows them all. False when the run stored none.
bool startStructureEigenModeView(int16_t mode);
// Another mode chosen while the view is open: its pictures again.
void showEigenViewMode(int16_t mode);
void closeElementEigenView(int16_t newCode);
void redrawElementEigenView();
// The panel's pictures as a page for printing, at the panel's size; the caller deletes
// it. Null while the panel is closed.
BitmapRef drawElementEigenPage();

// What a picture is made of, for the pictures and their readers: the scale that puts a
// mode's largest translation at 8 % of the model's diagonal, the cell of the k-th shown
// picture (panel client coordinates), and where a node of the mode lands in it.
double eigenModeScale(int16_t mode);
PixelRect eigenModeCell(int16_t shown);
bool eigenModeNodePosition(int16_t mode, int16_t shown, const Node* node, double phase, double out[2]);
// The mode's translations into the work copies (done by the pictures as they need it).
void loadModeDisplacements(int16_t mode);
// The phase the k-th shown picture is drawn at: the animated one swings, the others 1.
double eigenModePhase(int16_t shown);
// The Vector picture's arrows of the k-th shown picture at phase x, in panel client pixels.
struct ModeArrowStrokes;
std::vector<ModeArrowStrokes> collectModeArrows(int16_t shown, double x);
// The least and largest value of the Contour field over the picked elements in a mode.
bool eigenModeFieldValues(int16_t mode, int16_t code, double* minimum, double* maximum);
// The panel's pixel code of the k-th shown picture at a cell pixel (0 empty) after its
// last colouring.
int16_t eigenFieldPixelCode(int16_t shown, int32_t column, int32_t row);
// The box's rows: the first shown and their count, and the rows of the node under the
// pointer (count 0 when none), after the shown rows have moved to take them in. False
// (no box) off the pictures, and off their plane elements away from a node. rows may be null.
struct EigenvectorTipRows {
    int32_t first, count, highlightFirst, highlightCount;
    int16_t mode;
    PixelRect box;
};
bool eigenvectorTipRows(EigenvectorTipRows* rows);
// The arrow keys while the view is open: 1 left, 2 right, 3 up, 4 down; true when the box
// changed (the key is then taken).
bool scrollEigenvectorTip(int16_t key);
// Where a picked node lies on the model with the modes up to the animated one summed by
// their combination coefficients (times the model's deformed-shape factor, or without
// one the factor that draws the whole sum at 8 % of the selection's diagonal); false when
// nothing is animated or the coefficients are not known.
bool eigenSuperposedNodePosition(const Node* node, double out[3]);
// One step of the animation (the panel's timer).
void animateEigenMode();
