// Member diagrams and frame results: which diagram kinds are shown, the values of
// member forces along the members, the automatic scales and the drawing pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "model/result_area_reader.h"
#include "platform/device_contexts.h"
#include "platform/window_system.h"
#include "results/diagram_scale.h"

struct Element;
struct Curve;
struct MemberLoadPiece;

extern int16_t frameWorkMode;      // work mode of the frame: 1 modelling, 3 member diagrams shown, 10 greenhouse
extern uint8_t memberProbeShownA;       // values of the member-diagram probe are on the screen
extern uint8_t memberProbeShownB;
extern uint8_t memberProbeShownC;
extern WindowRef frameSectionPanel;     // the "Frame Section" panel, null when closed

constexpr int16_t diagramKindCount = 20;
// Separated diagrams pulled with the right mouse button. The boxes are each force and
// moment diagram's drawn points (model units, its offset included) of the latest pass.
struct DiagramDragState {
    double boxes[diagramKindCount][2][3];
    uint8_t measured[diagramKindCount];
    uint8_t dragging;
    int16_t kind;
    int32_t press[2];
    double base[3];
    double pixelToModel[2][2];   // model x, y per window pixel x, y
    double savedOffsets[diagramKindCount][3];
    int16_t savedMode;
};
// A value label pulled with Alt and the left button.
struct LabelDragState {
    uint8_t dragging;
    int32_t label;               // the label being dragged
    int32_t press[2];            // where the drag began, window pixels
    int16_t savedOffset[2];      // the label's offset when it began
};
// The label tools held by their keys: Ctrl and Shift choose the labels kept, Ctrl hides
// and shows, Alt moves. Per mode (0 choosing, 1 hiding, 2 moving) the pointer of its last
// hover and the label it highlighted last.
struct LabelToolState {
    uint8_t mode[3];
    int32_t lastPointer[3][2];
    int32_t highlighted[3];
    int32_t underPointer;        // -1 none
    PixelRect frame;             // the frame a drag moves over the view; left below -900 none
    int32_t passes;              // diagram passes drawn, read by the drag's tests
};
// Shown kinds: order >= 0, a larger order switched on later; -1 hidden.
struct DiagramDisplayOrder {
    int16_t order[diagramKindCount];
    int16_t previousOrder[diagramKindCount];
    int16_t latestCategory;
    // 0 diagrams on their members; 1 separated (their offsets apply); 2 separated but
    // drawn on their members, to be collected at the next diagram pick.
    int16_t separateDiagramsMode;
    int16_t draggedKinds[2];         // -1 when none
    // The two kinds placed apart last, [1] the latest: a kind added while separated
    // continues their step.
    int16_t placedKinds[2];
    double offsets[diagramKindCount][3];   // display offset of each kind, model units
    DiagramDragState drag;
    LabelDragState labelDrag;
    LabelToolState labelTools;
    double drawnBox[2][3];   // model box of every diagram point the last pass drew; empty: [0] > [1]
    // Greenhouse edition, as of the last update: no curve selected, so every member shows.
    uint8_t noMemberSelected;
};
extern DiagramDisplayOrder diagramDisplayOrder;
// Every diagram lies on its members again.
void collectDiagrams();
// "Diagram Info" (its command word 511): the shown diagram's value along a frame or
// truss member, by length or by ratio.
void openDiagramInfoWindow(Element* element);
// The same over a curve's chain of members (the curve's number, its chain's length),
// with the curves overlapping at the window point (null: the middle of the curve).
void openDiagramInfoOnCurve(Curve* curve, const PixelPoint* at = nullptr);
// Up and Down while the window lists two or more overlapping curves: the previous or next
// becomes current, wrapping at the ends; false when the keys are not its own.
bool stepOverlappedCurve(bool up);
// The curve sampled, null in element mode or while closed.
const Curve* diagramInfoCurve();
// Red circles on the window at the two end nodes of the element sampled, drawn with the
// selection highlight while the window is open.
void drawDiagramInfoMarks();
// The window points of a place along a member on its axis (moved with the kind's diagram
// when separated) and on the kind's diagram as the last pass drew it; false when the
// pass drew none there.
bool drawnDiagramPointAt(int16_t kind, int32_t element, double ratio, int32_t axis[2], int32_t diagram[2]);
// A pick of the element tools while member diagrams are shown: a double click, or any
// pick while the window is open, shows the one selected member; true when it took the pick.
bool followPickInDiagramInfo(int16_t tool, bool doubleClick, bool attributeWindowActive);
WindowRef diagramInfoWindow();   // null while closed
void handleDiagramInfoCommand(int16_t control);
void closeDiagramInfoWindow();
// The values shown (1, or Dx, Dy and Dz of a displacement diagram); 0 while closed.
int16_t diagramInfoValues(double values[3]);
// Some offset component of the kind exceeds 1e-15.
bool isDiagramDisplaced(int16_t kind);
// The shown axial force, shear, moment and displacement diagrams stacked below the
// members, 0.18 of the view's height apart.
void prepareSeparatedDiagrams();
// "Separate Diagram" of a line model: on members -> separated; then on and off.
void toggleSeparateDiagrams();
// "Clear Diagram": nothing shown, every diagram back on its members, the view redrawn.
void resetMemberDiagrams();
// A line model, or beam or truss members on the curves (not axisymmetric shells alone).
bool modelHasBeamOrTrussMembers();
// A member diagram is the latest shown.
bool isMemberDiagramSelected();
// The view redraw runs the diagram pass: solved, a kind shown, members in the model.
bool isMemberDiagramActive();
// Side multipliers of force and moment diagrams.
struct DiagramSideSign {
    int16_t force, moment, bondStress;
};
extern DiagramSideSign diagramSideSign;

enum DiagramCategory : int16_t {
    diagramNone = -1, diagramAxialValue = 0, diagramForce = 1, diagramMoment = 2, diagramReaction = 3,
    diagramDisplacement = 4, diagramBondStress = 6, diagramShellForce = 7, diagramShellMoment = 8
};
// The result menu of the current model's members (613 truss, 614 plane frame, 615
// space frame), 0 when none.
int16_t currentFrameResultMenuId();
struct DiagramDescription {
    const char* title;
    int16_t category;
    int16_t component;   // member end component: plane frames 0 N, 1 V, 2 M
};
DiagramDescription describeDiagramKind(int16_t menu, int16_t kind);
// The first kind of the menu with the category, -1 when none.
int16_t findDiagramKindOfCategory(int16_t menu, int16_t category);
// The member axis (1 local y, 2 local z) along which a component's ordinates stand.
int ordinateAxisOf(int16_t menu, int16_t component);

// Values along a solved member (lineElementNumber e) at distance x from its first
// node: plane frames 0 axial force (tension positive), 1 shear, 2 bending moment
// (sagging positive); space frames 0 N, 1 Vy, 2 Vz, 3 torsion, 4 My, 5 Mz (moments as
// the vectors on the face towards the second node); trusses 0. Loads at x count from its right side when right is set.
double computeMemberDiagramValue(int32_t e, int16_t component, double x, bool right = true);
// The geotechnical edition's member results: per numbered line element seven sections
// (its ends and the five points of a five-point Gauss rule) of ten values, imported from
// the sibling programs; column 3 shear along local y, 4 axial force, 5 moment about local
// z, 7 shear along local z, 8 moment about local y.
constexpr int32_t memberSectionRows = 7, memberSectionColumns = 10;
struct ImportedMemberSections {
    std::vector<double> values;      // memberSectionRows * memberSectionColumns a member
    std::vector<uint8_t> present;    // per numbered line element
    // Which block was loaded: its offset alone is not enough, another file or a later
    // write of the same one may have a block at that offset.
    ResultFileStamp file;
    int64_t blockOffset = -1;
};
ImportedMemberSections& importedMemberSections();
// The edition's nodal reactions of the shown step: six values a node by node table
// position, the first dofCount of them read from the step's reaction block.
struct GeotechnicalReactions {
    int32_t dofCount = 0;
    std::vector<double> values;
};
GeotechnicalReactions& geotechnicalReactions();
// Whether the shown step's result directory has the reaction entry; never outside the edition.
bool hasGeotechnicalReactionEntry();
// Reads the step's reaction block; false (and none kept) without the entry, without a DOF
// count in the step's slot block, or with a block of another size.
bool readGeotechnicalReactions();
// The sections of the shown step read from the edition's member block; false (and none
// kept) outside the edition or when the run stored no member block.
bool loadImportedMemberSections();
// The diagram value of the component (as computeMemberDiagramValue numbers them) at the
// share t of member e: straight between the sections, signed as the diagrams draw it;
// false when e has no imported sections.
bool importedMemberSectionValue(int32_t e, int16_t component, double t, double* value);
// Whether member e's imported axial force is one value along it: its sections' spread under
// 1e-6 or under 1 % of their largest magnitude. False without imported sections.
bool isImportedAxialForceConstant(int32_t e);
// The factor a member-load piece is drawn with: 1 outside multi-case builds, its case's
// view factor in them.
double memberLoadPieceWeight(const MemberLoadPiece& piece);
// The numbered line element is a space frame member.
bool isSpaceFrameLineElement(int32_t e);
// Brings the shown step's member results into the arrays: in load-combination runs the
// cases marked shown, each times its view factor (the current combination alone when
// none is marked), and their member loads with the same factors.
void loadMemberForcesForStep();
// The diagrams' sample step: four pixels of the view in model lengths; 0 without a view scale.
double computeDiagramSampleStep();
// Sample positions along a member: every step, the ends, concentrated loads and the
// zero-shear points (moment extremes); of a member with imported sections, those seven
// alone. Returns the count written (at most capacity).
int32_t sampleMemberPositions(int32_t e, double step, double* positions, int32_t capacity);

// Automatic scale of a diagram category (force or moment): 0.15 x the largest edge of
// the members' bounding box over the largest ordinate of every kind of that category
// in the current result menu (of the member ends alone in large models); -1 when
// nothing to scale.
double computeAutomaticDiagramScale(int16_t category);
// The same scale fitted to every stored step of the browse range while "Consistent
// Scale" of the Multi-step View is on (the smallest scale of its steps), the shown step
// current again after; the shown step's alone otherwise.
double computeAutomaticDiagramScaleOverSteps(int16_t category);
// The stored automatic scale of forces or moments, computed again when a diagram item
// made it stale, when none was found yet, and at every pass of a staged or dynamic run
// shown on the scale of its own step.
double updateAutomaticForceScale();
double updateAutomaticMomentScale();
// The bond-stress scale of the slip elements: found again when a diagram item made it stale
// or none was found yet.
double updateAutomaticBondStressScale();
// At most 199 members: the scales search the values along every member, not only
// the end values.
bool hasFewLineMembers();

// The displacement (global components) at x along a solved member on its elastic line:
// the cubic through its end displacements and slopes, with its end releases, plus the
// deflection of its member loads; the signed length into value when given.
bool computeMemberDeflection(int32_t e, double x, double vector[3], double* value);
// The rotations of the member's end nodes about the global axes, start then end; false
// for a member without a section.
bool memberEndRotations(int32_t e, double rho[2][3]);
// The same from given end displacements d and rotations rho (global axes) of numbered
// member e; withLoads adds the deflection of the loads along it (not in mode shapes).
bool computeMemberElasticLine(int32_t e, const double d[2][3], const double rho[2][3], bool withLoads, double x,
                              double vector[3], double* value);
// 0.1 x the largest edge of the members' box over the largest member displacement; -1
// when nothing moved.
double computeMemberDeformationScale();
// The automatic deformation scale (recomputed when stale) times the user's factors.
double deformedShapeScale();

// Display options of the diagrams.
// "Extra Diagram Options": the alignment of separated diagrams, the value at the cursor
// and the square of member forces beside it, with the square's size (0 small, 1 medium,
// 2 large) and the pixel dimensions that follow from it.
struct ForceSquareDimensions {
    int16_t halfWidth, arrowLength, tipMargin, halfLength, momentArrowOffset, shearArrowOffset;
};
struct ExtraDiagramOptions {
    uint8_t autoAlignSeparatedDiagrams;
    uint8_t showValueAtCursor;
    uint8_t showForceSquare;
    int16_t forceSquareSize;
    ForceSquareDimensions square;
};
struct DiagramDisplayOptions {
    uint8_t areaFilled;          // "Area filled diagram" rather than the line drawing
    uint8_t showDiagramValues;   // values written beside the diagrams
    uint8_t instantUpdate;       // no notice boxes: the view says what is wrong
    uint8_t minMaxValuesOnly;
    uint8_t scaleFromSelectedMembers;
    uint8_t continuousAcrossElements;
    uint8_t suppressLinearizationEffects;
    uint8_t ignoreLocalVariation;   // members drawn straight between their displaced ends
    uint8_t selectedMembersOnly;
    ExtraDiagramOptions extra;
    // Set by the "Diagram Info" window: the marked members keep their marks when the step
    // graph's node picking starts.
    uint8_t diagramInfoOption;
};
extern DiagramDisplayOptions diagramDisplayOptions;

// Aligns the kind (-1 every shown kind) with the members or with another diagram along
// each axis where their boxes overlap, the nearest first.
void snapDiagramOffsets(int16_t kind);
// The right button's press, move and release in the view. The press takes the force or
// moment diagram under the pointer (10 pixels around its drawn box) and is handled only
// then; a release where it was pressed puts the offsets and the mode back.
bool beginDiagramDrag(int32_t x, int32_t y);
void moveDiagramDrag(int32_t x, int32_t y);
void endDiagramDrag(int32_t x, int32_t y);

// The square's dimensions for the size (out of range: medium).
void applyForceSquareSize(int16_t size);

// "Show the diagrams on the selected members only" is on, and in the greenhouse edition a
// curve is selected: there no selection shows every member's diagram.
bool isSelectedMembersOnlyActive();
// Set by the curve selection and the OpenGL drawing: in the greenhouse edition, no curve selected.
void updateNoMemberSelectedFlag();
// The kind (0-19) with the largest order, the lowest on a tie; -1 when none is shown.
int16_t findLatestDiagramKind();
// Flips the side of the diagrams of the latest category and redraws.
void reverseDiagramSide();
// The "Element Direction" and "Sign of Diagram Value" marks: flipped on the picked
// members (then the view is redrawn), cleared on every member when a new set of
// diagrams starts.
void toggleElementDirectionMarks();
void toggleValueSignMarks();
void clearElementDirectionMarks();
void clearValueSignMarks();
// The members at rest are left out of the view: a displacement diagram is the latest,
// every shown kind is one, and "Display undeformed shape" is off.
bool isUndeformedModelHidden();
// The model's curves are left out of the scene: the members at rest are hidden in the
// frame results, or the deformed shape draws the members on their elastic lines.
bool areMemberCurvesLeftOut();
// Redraws the view with the shown diagrams.
void refreshDiagramView();
// Running extremes of the drawn values.
struct DiagramExtremesRecord {
    double maxValue, minValue, extremeValue;
    int32_t maxElement, minElement;   // line element numbers, -1 none
    int32_t maxNode, minNode;         // node table indices holding them, -1 none
};
extern DiagramExtremesRecord DiagramExtremes;
void trackDiagramExtremes(int32_t element, double value);
// The same for a value at a station of a member (0 its first node, 1 its second).
void trackDiagramExtremesAtStation(int32_t element, double position, double value);

// The caption block of the member diagram drawn last: its name, "Max. Value=" and
// "Min. Value=", the node (or element) holding each, and its unit. The lines as last
// written: the three lines, then where the maximum and the minimum are.
extern char extremeCaptionText[64];
extern char extremeCaptionLines[5][96];
void drawExtremeValueCaptions(const struct ResultUnit* unit);

// A value written beside a diagram. Its anchor is the diagram tip, found again at every
// drawing from the member's nodes, so that a label follows the view and the offset of
// its kind drawn apart; a label without element stands at window coordinates.
struct DiagramValueLabel {
    double ordinate[3];   // the diagram ordinate before scaling, model units; without element the window x, y
    double position;      // 0 at the member's first node, 1 at its second; without element the side
    double value;
    double scale;         // of the diagram when the label was offered
    int32_t element;      // line element number; -1 for a label in window coordinates
    int16_t slot;         // the kind drawn apart from the members, -1 on them
    int16_t category;
    int16_t side;         // of the text: 0 above, 1 below, 2 right, 3 left of the anchor
    int16_t colourCode;   // 0 black, 1 blue, 2 red, 3 silver; any other keeps the colours selected
    int16_t dragOffset[2];   // pixels the label was moved by
    uint8_t shown;
    uint8_t shownLastTime;   // shown at the last drawing on the screen: what a print writes
    uint8_t withUnit;     // the unit follows the value
};
extern DiagramValueLabel* diagramValueLabels;
extern int32_t diagramValueLabelCount;
// On, labels offered anew are shown and undragged; label editing turns it off while it
// redraws, so that the rebuilt list keeps the hidden and moved labels.
extern uint8_t diagramLabelsFresh;
// The anchor in the window and the side of a label's text: the side towards which the
// diagram points, kept as it was for a dragged label.
void computeDiagramLabelAnchor(int32_t index, int16_t* side, int32_t point[2]);
// A label at a window point, its text on the given side (as a label's side).
void addDiagramValueLabel(const int32_t tip[2], int16_t side, double value, double scale, int16_t category);
// A drawing of labels of its own (the reactions at nodes): the labels offered so far
// forgotten, new ones shown as offered; then those offered drawn as the diagrams' are.
void clearDiagramValueLabels();
void drawDiagramValueLabels();
// Draws one label in the colours of the code, with its unit when asked.
void drawDiagramValueLabel(int32_t index, int16_t colourCode, bool withUnit);
// The same over the view window itself, at once, even where a label was drawn last.
void drawDiagramValueLabelOnView(int32_t index, int16_t colourCode);
// The search of displayed values (ToolState word wordValueSearchMode: 0 none, 1 maximum, 2
// minimum, 3 absolute maximum, 4 at least, 5 at most, 6 within a range): matching labels
// are written in red.
struct DiagramValueSearchBounds {
    double lower, upper, rangeStart, rangeEnd;
};
extern DiagramValueSearchBounds diagramValueSearchBounds;
bool matchesDiagramValueSearch(double value);
// Set by the drawing pass while every shown kind stands apart and the reactions are drawn
// in place: the supports and loads they answer are drawn with them.
extern uint8_t reactionDisplayForced;
// The load symbols (and, unless loadsOnly, the support symbols) over the view while the
// reactions are forced on, when no switch or assignment window shows them already.
void redrawSymbolsWithReactions(bool loadsOnly);
// The text written for a label: its value, with the other sign on members marked so,
// in the diagrams' number format, and the unit when the label carries it.
void composeDiagramLabelText(int32_t index, char* text, size_t capacity);
// The ordinate endpoints drawn at each member's ends in the last pass, in pixels:
// per member and kind [end][x, y].
int32_t lastDiagramEndPixel(int32_t e, int16_t kind, int end, int axis);

// The embedded members' forces of the shown step in their records (read again when the
// step or the records changed); false without a solution or embedded members.
bool loadEmbeddedMemberForces();
// The same of the embedded members' axial force diagrams (their first and last boundary),
// by record.
int32_t lastEmbeddedDiagramEndPixel(int32_t record, int16_t kind, int end, int axis);
// The same of the slip elements' bond-stress bands, by their place among the slip elements.
int32_t lastBondDiagramEndPixel(int32_t place, int16_t kind, int end, int axis);
// The same of the axisymmetric shell elements, by their place among the shells in table order.
int32_t lastShellDiagramEndPixel(int32_t shell, int16_t kind, int end, int axis);

// The drawing pass of the shown kinds into the current drawing target.
void drawMemberDiagramPass();
// Material-nonlinear static runs: a red large square at every node where a plastic hinge
// had formed by the shown increment, a red cross where only an abandoned attempt formed one.
void drawPlasticHingeMarks();
// The page File > Print takes while member diagrams are shown: the view drawn anew for the
// printer, its value labels as they were last shown on the screen, in their own colours
// (a value search's red is left on the screen). Null when no diagram is shown.
BitmapRef drawMemberDiagramPage();
bool anyDiagramShown();

void initMemberDiagramDefaults();
// The sides of the diagrams and the members at rest under displacement diagrams as a
// new or opened model starts them.
void resetDiagramOptions();
void initMemberRendering();
void resetInfluenceLines();
// While the influence-line panel is open the view draws its line in place of the member
// diagrams, and a press of the node or element tool picks its node or section.
bool isInfluenceLineShown();
void drawInfluenceLinePass();
bool pickInfluenceSectionAtPress(int16_t tool);
void clearShownDiagrams();
// A line-element model, or line members (embedded bars included) on the curves.
bool modelHasMemberElements();
void resetInfluenceLinePanel();
void resetFrameSectionDisplay();
void resetMemberDiagramDisplay();
void trackMemberProbeShiftCtrl();
void trackMemberProbeCtrl();
void trackMemberProbeAlt();
void endMemberProbeA();
void endMemberProbeB();
void trackFrameSectionPanel();
