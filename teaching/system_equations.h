// The system equations view: the global stiffness matrix and force vector of the
// model, assembled element by element, partitioned, decomposed and solved in place,
// in the storage forms square, symmetric, band, skyline and symmetric + skyline.
// Working arrays are indexed by natural equations (node order, each node's DOFs in
// turn); the picture shows them in the equation order (free DOFs first when partitioned).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_contexts.h"
#include "platform/window_system.h"
#include "teaching/dof_marks.h"
#include "teaching/system_equations_views.h"

enum MatrixStorageForm : int16_t {
    formSquare = 1, formSymmetric = 2, formBand = 3, formSkyline = 4, formSymmetricSkyline = 5, formFrontal = 6
};

// Tool bar commands of the window.
enum SystemEquationsCommand : int16_t {
    commandAssembleAll = 61, commandStepBack = 62, commandStepForward = 63, commandRunAssembly = 64,
    commandToggleText = 65, commandManualAssembly = 66, commandPartition = 67, commandDecompose = 68,
    commandBackSubstitute = 69
};

// A drag of manual assembly: an element or a load set picked up in the model view
// follows the pointer until the button is let go over the window or elsewhere.
struct EquationDrag {
    int16_t kind;                       // dragNone, dragElement, dragLoadSet
    int32_t element, loadSet;
    PixelPoint start, offset;           // view pixels of the press; pointer - start
    uint8_t inside;                     // the pointer stood over the window at the last move
    std::vector<PixelPoint> pixels;     // the element's nodes, or the set's loaded nodes, at the press
};
constexpr int16_t dragNone = 0, dragElement = 1, dragLoadSet = 2;

// The tip of the cell under the resting pointer: its two lines and the window area it covers.
struct CellTip {
    PixelRect rect;                     // left -1000 when none is shown
    PixelPoint last;                    // the pointer (window client) at the last tip
    char lines[2][32];                  // "K(3,5)" or "F(2)", then the value
    int32_t column, row;                // the tip's cell
    int16_t form;
    // The DOF marks on the model: 0 none, 2 waiting for the pointer's rest, 1 shown.
    int16_t marksState;
    int32_t restStart;                  // ticks when the pointer came to the cell
    DofMarks marks;
};
// The entry of the element stiffness view under the pointer, shown in the global matrix:
// its two natural equations, or the element's whole block (columnEquation -1).
struct ProbedEntry {
    int32_t element;                    // -1 none
    int32_t columnEquation, rowEquation;
};
// The cell picked last, drawn red over the picture until the next command (column -1 none).
struct PickedCell {
    int32_t column, row;
    int16_t form;
};

// The model object whose cells the pointer lights up: one at a time, since a new
// highlight starts from a clean picture.
constexpr int16_t hoverNothing = 0, hoverOnNode = 1, hoverOnElement = 2, hoverOnLoadSet = 3;
constexpr int16_t hoverNormal = 1, hoverStrong = 2;
struct ModelHover {
    int16_t kind;                       // hoverNothing ... hoverOnLoadSet
    int32_t object;                     // node index, element or load set, -1 none
    int16_t emphasis;                   // hoverNormal or hoverStrong
};

struct SystemEquationsView {
    int32_t n;                          // equations: every DOF of every node
    int32_t freeEquationCount;          // free positions when partitioned, n otherwise
    int32_t halfBandWidth;
    std::vector<double> workMatrix;     // n x n, [a * n + b] in natural numbering
    std::vector<uint8_t> workFilled;
    std::vector<double> workForce;      // becomes the solution in place
    std::vector<uint8_t> workForceFilled;
    std::vector<double> shownMatrix;    // picture copies in shown order
    std::vector<uint8_t> shownFilled;
    std::vector<double> shownForce;
    std::vector<uint8_t> shownForceFilled;
    std::vector<int32_t> equationOrder; // natural equation shown at each position
    std::vector<int32_t> positionOf;    // inverse of equationOrder
    std::vector<int32_t> skylinePointers;   // n + 1; diagonal address of each position's column
    std::vector<uint8_t> equationFree;  // per natural equation
    std::vector<int32_t> equationNode;  // per natural equation: node index
    std::vector<int16_t> equationDof;   // and its DOF
    std::vector<uint8_t> elementAssembled;  // manual assembly marks
    std::vector<uint8_t> loadSetAssembled;  // per load set: its forces are in the vector
    std::vector<int32_t> loadEntryEquations;    // the force entries of the last collected load set
    std::vector<double> loadEntryValues;
    EquationDrag drag;
    double selectedValue;               // the value of the cell picked last, 1e99 none
    uint8_t cellPicking;                // the button went down in the picture and is held
    CellTip cellTip;
    PickedCell pickedCell;
    ProbedEntry probedEntry;
    uint8_t windowSizeLoaded;           // the window opened with the size file's rectangle
    PixelRect savedWindowRect;          // that rectangle (screen)
    double matrixZeroThreshold, forceZeroThreshold;
    double displayScale;
    int16_t displayExponent;
    int16_t storageForm;
    int16_t matrixNumberFormat;         // 1 "9.9" ... 6 "9.9e+99"
    int16_t animationSpeed;             // 1 "Very Slow" ... 5 "Very Fast"
    int16_t flightFrames, flightStepPixels;
    int32_t assembledElementCount;
    int64_t squareEntryCount, symmetricEntryCount, bandEntryCount;
    int64_t skylineEntryCountPartitioned, skylineEntryCountNatural;
    uint8_t partitioned, pictureMode, stepAssembly, decomposed, solved, stiffnessComplete;
    uint8_t settlementsMoved;           // restrained values moved to the free force entries
    uint8_t assemblyRunning;
    uint8_t prepared;                   // the arrays and the borrowed solver storage exist
    int32_t highlightedElement;         // drawn in the strong colours, -1 none
    ModelHover hover;
    // Marks in the model view: the elements before marksUpTo are in the working system,
    // currentMark (-1 none) is the one just added.
    int32_t marksUpTo, currentMark;
    uint8_t selectionHighlighted;       // the selected elements are drawn in the normal highlight
    int16_t lastCommand, pendingCommand;
    uint8_t savedShowLoads, savedShowBoundaryConditions;
    int16_t savedTool;
    // Cell geometry of the picture.
    int16_t cellWidth, cellHeight, cellGapX, cellGapY, forceCellWidth;
    int16_t autoCellSize, autoCellGap;
    uint8_t firstLayoutPending;
    int32_t secondPanelOffset;
    PixelRect matrixPanel, skylinePanel, forcePanel, skylineForcePanel;
    PixelRect frontPanel, frontForcePanel;
    PixelRect squareFormsWindowRect, symmetricSkylineWindowRect, frontalWindowRect;
    PixelPoint pictureScroll;           // scroll offset of the picture
};

extern SystemEquationsView systemEquations;

// Opening and closing (teaching menu item 2; the exit routine of command -285).
void openSystemEquationsView();
void closeSystemEquationsView(int16_t newCode);
// Its picture scrolls through the shared scroll routines; registered at start-up.
void registerSystemEquationsScrolling();
// Start-up state of the module: number format 2, speed "Normal".
void resetMatrixViewSettings();
// The arrays, the solver storage and the complete assembly without the window; false,
// with the notice, when the model cannot be shown. Released by releaseSystemEquations.
bool prepareSystemEquations();
void releaseSystemEquations();
// The window's close box and Escape: the view's command is left.
void closeSystemEquationsWindowByUser();
// After the nodes or elements were renumbered: the equations numbered and assembled anew,
// in the storage form, order and picture mode the user had; a frontal run to its end.
void rebuildMatrixView();
// Draws the picture again after a change made from outside the window.
void refreshSystemEquationsView();
// Redraws the model view with the elements of the working system marked.
void showSystemEquationsMarks();
// Lets messages run for the ticks given, or until a command waits or the window closes.
void waitAnimationDelay(int32_t ticks);
// The element's values flying from the element panel into their cells, frame by frame.
void playElementMatrixFlight(int32_t element);
// The element's outline flying across the model view toward the window.
void animateElementFlight(int32_t element);
// The cell under a point of the window (client pixels): column and row of the picture
// (row -1 a force cell; column -1 none), its value (kept even for an empty cell in range)
// and the form whose panel holds it; true when the cell is filled.
bool findCellAtPoint(int32_t x, int32_t y, int32_t* column, int32_t* row, double* value, int16_t* form);
// The natural equations of a found cell (-1 for the second of a force cell).
void findCellEquations(int32_t column, int32_t row, int16_t form, int32_t* first, int32_t* second);
// Picks the cell under the point: red in the window, "Selected value = " in the readouts,
// the elements of its equations' nodes selected and the nodes marked in the model view.
void selectCellAtPoint(int32_t x, int32_t y);
// The element stiffness view's probe: the global cell of the element's entry (local row
// and column of its stiffness; column -1 the whole element) in the strong colour.
void probeElementEntry(int32_t element, int32_t localColumn, int32_t localRow);
// The tip of the cell under the pointer (client pixels); no tip off the cells.
void showCellTipAt(int32_t x, int32_t y);
void hideCellTip();
// The shell's hover over the model view takes the tip's DOF marks off the model.
void hideToolTipMarks();
// After the pointer has rested on the tip's cell for longer than half a second (in ticks,
// 60 a second), the entry's DOFs are marked on the model; the window's timer looks in between.
constexpr int32_t cellTipMarksDelay = 30;
void markCellTipDofs();
// The second readout line: "Selected value = " and the value, "" when nothing is picked.
std::string selectedValueReadout();
// The window's size file in the settings folder (16 bytes: scroll x, y as int32, then the
// outer rectangle as int16, little-endian). Loading takes it only when whole and on the screen.
bool loadMatrixWindowSize();
void saveMatrixWindowSize();
void forgetMatrixWindowSize();
// The readouts above the picture, each a label and a number at their x positions.
struct SystemEquationsReadout {
    const char* label;
    int32_t labelX;
    int64_t value;
    int32_t valueX;
};
int32_t systemEquationsReadouts(SystemEquationsReadout out[2]);
// The picture as drawn last (client coordinates of the window).
struct OffscreenImage;
OffscreenImage* systemEquationsPictureImage();
// The whole picture, unscrolled, on a new bitmap for a printed page; the caller deletes
// it. Null while the window is closed.
BitmapRef drawSystemEquationsPage();

// Equation order and skyline pointers for the current partition state.
void orderEquations();
int64_t computeSkylinePointers();
// Everything into the working system: elements, supports, loads, thresholds, scale.
void assembleCompleteSystem();
void assembleAllElements();
void assembleNextElement();
void removeLastElement();
void runAutomaticAssembly();
void resetStepAssembly();
// Manual assembly of the picked elements only: their matrices and the supports of their nodes.
void assembleSelectedElements();
// Manual assembly by hand: the element dropped into the working matrix (its supports go
// in with the last element of each node); false when it is in already.
bool addElementToWorkMatrix(int32_t element);
// The force entries of the load set alone: every DOF of each node it loads (a component
// counts above 1e-35), in node order, into loadEntryEquations and loadEntryValues.
int32_t collectLoadForceEntries(int32_t loadSet);
// Adds the collected entries to the working force vector and the global load vector and
// marks the set assembled; false when it is in already.
bool addLoadForceEntries(int32_t loadSet);
bool isLoadSetAssembled(int32_t loadSet);
// Every load set holding an object counts as assembled (the frontal form's first drop).
void markEveryLoadSetAssembled();
// The model view's mouse during manual assembly (client pixels of the view): a press on a
// load symbol or an element picks it up (false when nothing was picked up), moves carry it,
// the release over the window drops it, elsewhere it flies back.
bool beginEquationDrag(int32_t x, int32_t y);
bool isEquationDragActive();
void moveEquationDrag(int32_t x, int32_t y);
void endEquationDrag(int32_t x, int32_t y);
// After a pick of the element tool: in manual assembly the selected elements are
// assembled, otherwise their cells are highlighted.
void onElementsPicked();
// Hover highlights: the cells of a node (index), an element or a load set lit with the
// emphasis, or cleared without an object (-1). Manual assembly lights only what is in.
void hoverNode(int32_t node, int16_t emphasis);
void hoverElement(int32_t element, int16_t emphasis);
void hoverLoadSet(int32_t loadSet, int16_t emphasis);
// The model view's pointer moved (client pixels) while the window is open: a load symbol
// first, else the node or element under it by the current pick tool.
void trackModelHover(int32_t x, int32_t y);
// The shell's hover on the object its tool picks under the pointer (null: none): a node or
// an element by its tool, else the load set shown on the object, lit in the normal emphasis;
// a strong highlight of the pointer-move tracking stands.
struct LoadSet;
void hoverRestingObject(int16_t tool, void* object, const LoadSet* loadOnObject);
// Natural equations of a node's DOFs.
std::vector<int32_t> nodeEquationList(int32_t node);
// Natural equations of an element's DOFs, node by node.
std::vector<int32_t> elementEquationList(int32_t element);
void updateForceZeroThreshold();
// A node's support as a block over its DOFs (springs of free DOFs; skewed axes a stiff
// block of largestDiagonal x 1e6); the node's DOF count, 0 without a support.
int16_t nodeSupportBlock(int32_t node, double largestDiagonal, double block[7][7]);

bool isStiffnessComplete();
bool isForceVectorComplete();
bool decomposeSquareForm();
void backSubstituteSquareForm();
bool decomposeSkylineForm();
void backSubstituteSkylineForm();
// Entry of the free block at picture row r, column c (positions), and its setter.
double pictureEntry(int32_t row, int32_t column);

// The commands 61 to 69 of the tool bar.
void runSystemEquationsCommand(int16_t code);
void setStorageForm(int16_t form);
void setNumberFormat(int16_t format);
void setAnimationSpeed(int16_t speed);
void clearDecomposition();

// Picture: copies, cell texts, cell sizes, panels and cell rectangles.
void copyMatrixForPicture();
void copyForceForPicture();
// state 0 zero text, 1 value text, other empty text; column < 0 a force entry.
void formatCellValue(int32_t column, int16_t state, double value, char* text, int32_t capacity);
void computeDisplayScale(double largest, int16_t* exponent, double* scale);
void computeAutoCellSize(const PixelRect* area);
void setCellDimensions();
void layoutMatrixPanels();
// The front and its force column beside it, after layoutMatrixPanels.
void layoutFrontalPanels();
void computeMatrixLayout(const PixelRect* area);
bool computeMatrixCellRect(int32_t column, int32_t row, PixelRect* rect, int16_t form);
// The matrix entry (column equation, row equation) a picture cell shows; column -1 when none.
void mapPictureCellToEntry(int32_t column, int32_t row, int16_t form, int32_t* columnEquation,
                           int32_t* rowEquation);
// One entry of an element's matrix flying from the element panel into its picture cell.
struct ValueFlight {
    int32_t sourceColumn, sourceRow;    // cell of the element panel
    int32_t column, row;                // picture cell (positions)
    int16_t form;                       // the form whose place it lands in
    uint8_t free;                       // both DOFs free: red, else salmon
    double value;
};
// The flights of the element's entries in the current storage form: every DOF pair whose
// cell the form shows (form 5 once in the symmetric square and once in the skyline array).
std::vector<ValueFlight> planElementMatrixFlight(int32_t element);
PixelRect elementMatrixCellRect(int32_t column, int32_t row, PixelPoint origin);
// Frame 0 is the source, frame `frames` the target, the frames between run straight.
PixelRect interpolateFlightRect(const PixelRect& target, const PixelRect& source, int32_t frame, int32_t frames);
// The flight of an element across the model view in the automatic run: from the mean of
// its nodes' window positions toward the target, `steps` steps of `step` pixels each
// (the distance over the step length, truncated; 0 steps: it lands at once).
struct ElementFlight {
    int32_t steps;
    double stepX, stepY;
};
ElementFlight planElementFlight(PixelPoint centre, PixelPoint target, int32_t stepPixels);
// A teaching window of the given content size at the top right of the main view.
PixelRect placeTeachingWindowRect(int32_t width, int32_t height);
