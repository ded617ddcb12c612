// The load-condition window: the current load set's kind, direction and values, its
// dynamic state, the offered kinds and directions, the set operations and the
// assignment, removal, deletion and Undo of load sets, and the arrow options.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct LoadSet;
struct Curve;
struct Element;

// Command code of the window while it is open.

enum LoadWindowControl : int16_t {
    loadArrowSlider = 8, loadKindPicture = 17, loadFirstValue = 10, loadKindList = 15, loadDirectionList = 16,
    loadFirstCorner = 18, loadKindHelp = 22, loadNegate = 23, loadSwap = 24, loadProjectedArea = 25,
    loadProjectedAreaHelp = 26, loadArrowToward = 27, loadArrowDirectionHelp = 28, loadResetFactor = 29, loadStaticRadio = 30,
    loadHarmonicRadio = 31, loadTransientRadio = 32, loadEditSteps = 33, loadStepNumber = 36, loadStepTime = 37,
    loadFirstHarmonic = 40, loadFirstValueLabel = 110
};

// Window state; reset for every new or opened model.
extern int16_t windowLocationMode;   // 1 ratio, 0 distance
extern int16_t windowStrainMode;     // 0 force, 1 stress, 2 strain
extern int16_t valueFieldCount;
// Per list position 1..22 (index 0 unused): whether the kind list offers it.
extern uint8_t loadKindAvailable[23];
// Per list position 1..11: whether the direction list offers it.
extern uint8_t loadDirectionAvailable[12];
void initLoadWindowState();

// Greenhouse: the generated wind and snow sets stand at the front of the table; their
// number is taken when the window opens. The window neither assigns, deletes nor edits
// them, and the user's sets behind them go back to the greenhouse model when it closes.
extern int16_t fixedLoadSetCount;
bool isGeneratedGreenhouseSet(int32_t index);
// Greys the set operations and value controls for a generated set, enables them otherwise.
void enableGreenhouseLoadControls(int32_t index);

// The arrows beside the step field of the dynamic window (null otherwise); they step
// the transient set's time steps as the name's arrows step the sets.
extern WindowRef loadStepSpin;
void stepTransientStep(bool backward);

void openLoadConditionWindow();
void closeLoadConditionWindow(int16_t newCode);
void handleLoadConditionCommand(int16_t control, uint16_t notification);
void refreshLoadConditionWindow();
// The appended Assign items 18 to 23 while the window is active.
void handleLoadOptionCommand(int16_t position);

// Kinds and directions.
void setAllowedLoadKinds();
void changeLoadKind(int16_t kind);
void changeLoadKindApply(int16_t kind);
void fillDirectionList();
bool changeDirection(int16_t direction);
bool isDirectionValidForObjects(int16_t direction);
bool isProjectedAreaAllowed(int16_t kind, int16_t direction);
// The list position of a kind, 0 for none; and back.
int16_t loadKindListPosition(int16_t kind);
int16_t loadKindAtListPosition(int16_t position);
// The kind's name as the lists show it, in the interface language.
const char* loadKindDisplayName(int16_t kind);

// The value a value field (0 to 3) of the kind shows.
int16_t valueIndexOfLoadField(int16_t kind, int16_t field);

// Editing.
void newLoadSetFromCurrent();
void selectLoadSetByIndex(int32_t index);
bool confirmEditAssignedSet();
// Stores a typed value; false when it was the same as before.
bool setLoadSetValue(double& slot, double value);
void negateAssignedLoads();
void swapAssignedLoadEnds();
void toggleLocationMode();

// Assignment (one set holds objects of one kind; point loads a set per object).
void assignLoadSetWithConfirmation();
void assignLoadSetToSelection();
// After a double click has selected the object under the cursor alone: assign to it,
// unselect it and leave the bucket mode.
void assignLoadSetAtCursor();
bool assignLoadSetToObject(void* object, int16_t objectKind);
void startPickToolForLoadSet();
void undoLoadAssignment();
void redoLoadAssignment();
void commitLoadSetChanges();
void freeParkedLoadSets();
bool isIdenticalLoadCondition(const LoadSet* a, const LoadSet* b);

// Removal, deletion, condensation and Check.
void removeLoadsFromSelection();
void deleteCurrentLoadSet();
void condenseLoadSets();
void findLoadSetOnSelection();
void undoLoadSetDeletion();
void compactLoadSets();

// Arrow groups: a factor set by the slider and a reference magnitude per group.
extern uint8_t dontSelectLoads, showValueText, limitArrowSize;
int16_t getArrowGroup(const LoadSet* set);
double getArrowGroupFactor(const LoadSet* set);
double getArrowGroupReference(const LoadSet* set);
void resetArrowScales();
void recomputeArrowReferences();
void resetArrowGroupFactor();
void setArrowSliderPosition(int32_t position);
int32_t arrowSliderPositionOf(double factor);

// After an edit: the view with its load symbols and the selection highlight again;
// and the model marked changed with its results dropped.
void redrawLoadSymbols();
void noteLoadChange();

// The overlay of load symbols (current set purple, others pink).
void drawAllLoadSets();
// What the overlay draws before any symbol (the loads behind a probed diagram); set by
// the results at start-up, none until then.
void setLoadUnderlayPainter(void (*painter)());
// The factor the arrows of a distributed load take so that its largest arrow keeps to
// the limits while "Limit Arrow Size" is on; 1 otherwise.
double computeDistributedArrowScale(const LoadSet* set);
// Picking by the symbols: the shown set whose arrows or markers come nearest to the point,
// strictly within the pick tolerance, the earlier set of equally near ones; null for none.
LoadSet* pickLoadSetAtPoint(PixelPoint point);
// A click of a selection tool on a load symbol: the set is picked (Shift toggles it), the
// object selection cleared and the set made current; false when the tool's own click
// should run ("Don't Select Loads" on, no symbols in the picture, picking held, nothing hit).
bool pickLoadSetAtClick(bool shift, PixelPoint cursor);
// The current set when its objects are of the kind (AssignedObjectKind), for the hover
// preview on an object that does not carry it yet; null otherwise.
LoadSet* loadSetToPreviewOn(int16_t objectKind);
// The loads that touch one line element, in the pink load pen, into the drawing begun by
// the caller: sets on the element itself, and sets on the chains that hold it (a point
// load only when it stands strictly inside the element's span of the chain).
void redrawLoadsOnObject(Element* element);
// The element's span of its chain as fractions of the chain's length: start before it,
// end through it; false when the chain does not hold it or has no length.
bool computeElementSpanOnCurve(const Curve* chain, const Element* element, double* start, double* end);
// The next picture has not drawn the load symbols yet.
void noteLoadSymbolsOutOfPicture();
// While the system equations window is open its clicks in the view pick elements, never
// load sets: held from its opening to its closing.
void holdLoadPicking(bool held);
// The shown load set whose symbol stands on the object (the current set first); null for none.
LoadSet* findShownLoadSetOn(const void* object);
// One set's symbol on one of its objects, without its value, in the white pen for the
// current set and the dimmed pen for another, into the drawing begun by the caller.
void drawLoadSymbolForHover(LoadSet* set, void* object);
// A nodal force or moment of the set's kind drawn at a screen point, sized by the set's
// arrow group: the arrow points at the point and tail receives its other end; the moment's
// arc goes about the global axis, centre becoming its first point and end its last.
void drawPointLoadSymbol(const LoadSet* set, double value, const double direction[3], PixelPoint point, PixelPoint* tail);
// The screen ends of a point force's arrow as if it stood at the ratio (0 to 1) along its
// carrier curve or line element: the head on the carrier. False for other carriers.
bool computeLoadArrowOnScreen(const LoadSet* set, double ratio, PixelPoint* head, PixelPoint* tail);
// Pixels between the pointer and that arrow; -1 when far outside it.
int32_t measurePointerToLoadArrow(const LoadSet* set, double ratio, PixelPoint pointer);
void drawMomentLoadSymbol(const LoadSet* set, double value, int16_t axis, PixelPoint* centre, PixelPoint* end);
// A unit arrow of no load set (15 pixels) with its head at the point, along the model
// direction; the rainfall draws these.
void drawUnitLoadArrowAtPoint(const double direction[3], PixelPoint point);
// Arrow head length in pixels.
extern int16_t arrowHeadSize;
