// The spine of the attribute tool windows opened from the Assign menu: the active
// window, the set-number list every window shows, the upkeep of the Assign menu
// (checks, appended items, the set operations), bucket mode, the per-stage rule of
// an assignment, and the dispatch of Check, Clear, Condense Set, Undo and Redo to
// the window that is open.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/window_system.h"

// The attribute window opened last and still open; null when none.
extern WindowRef activeAttributeWindow;
// Control 4 of the open attribute window; null while none shows it.
extern WindowRef setNumberCombo;
// While on, a click on an object assigns the active window's current set to it.
extern uint8_t bucketMode;
// Set by Check of the Assign menu.
extern uint8_t checkMarking;

// Last-action codes of the attribute windows.
constexpr int16_t actionAttributeAssigned = -261, actionAttributeChecked = -262, actionAttributeCleared = -263,
                  actionAttributeSetDeleted = -265, actionAttributeCondensed = -268;

// Shared controls of every attribute template.
enum AttributeControl : int16_t {
    attributeNew = 1, attributeDelete = 2, attributeAssign = 3, attributeSetNumber = 4, attributeName = 5,
    attributePrevious = 6, attributeNext = 7
};

// The first items of every attribute window's template: Assign, New, Delete, the set
// number with its arrows, and the set's name box of the given width.
#define ATTRIBUTE_WINDOW_HEAD(nameWidth)                                              \
    {attributeAssign, itemDefaultButton, "Assign", 4, 4, 46, 14, 0},                  \
    {attributeNew, itemPushButton, "New", 54, 4, 46, 14, 0},                          \
    {attributeDelete, itemPushButton, "Delete", 104, 4, 46, 14, 0},                   \
    {attributeSetNumber, itemComboBox, "", 4, 22, 30, 90, 0},                         \
    {attributePrevious, itemPushButton, "<", 36, 22, 12, 12, 0},                      \
    {attributeNext, itemPushButton, ">", 50, 22, 12, 12, 0},                          \
    {attributeName, itemEdit, "", 66, 22, nameWidth, 12, 0}

// While one lives, the program fills the controls itself: the notifications that
// causes are not the user's and the windows ignore them. Nests.
struct FillingControls {
    FillingControls();
    ~FillingControls();
};
bool isFillingAttributeControls();

// The procedure of every attribute window: control notifications go to the handler
// of the window; the close box and Escape end the window's command.
intptr_t attributeWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The number list: "1" to "count", entry index selected.
void fillSetNumberCombo(int32_t count, int32_t index);
void selectSetNumberComboItem(int32_t index);
// The chosen entry when the notification reports a change of selection; else -1.
int32_t getSetNumberComboSelection(uint16_t notification);
void forgetSetNumberCombo();

// The close routine every window shares: the window goes with its appended items, its
// command ends and is remembered as the last action, and the view loses its overlay.
void closeAttributeWindow(WindowRef& window, int16_t ownCode);
// Makes an attribute window; with a panel open in the side column (the stage window
// among them) the window docks right under it.
WindowRef createAttributeWindow(uint16_t number, const char* title);
// The same with the window's own procedure (and no spin on box 5).
WindowRef createAttributeWindowWith(uint16_t number, const char* title, WindowProc procedure);
// Arrows at the right end of an edit field of an attribute window; their clicks come to
// the window's procedure, which steps what the field numbers.
WindowRef attachAttributeSpin(WindowRef dialog, int16_t editItem);
// Closes the open attribute window alone; the stage window beside it stays.
void closeActiveAttributeWindow();
// After a switch of the current stage: an open window that keeps a copy per stage shows the new stage's.
void refreshAttributeWindowsForStage();
// A window of a layer above that shows a stage's copy registers its reload here.
void registerStageWindowReload(void (*reload)());

// Assign menu upkeep.
void enableAttributeMenuForOpenWindow();
void setShowCurrentSetOnly(bool on);
void resetAttributeMenuToggle();
// The menu keeps its first 16 items.
void trimAttributeMenu();
// A separator and the items, from position 17 on.
void appendAttributeMenuItems(const char* const* texts, int32_t count);
// Enables or greys the Assign item at the position.
void enableAttributeMenuItem(int16_t position, bool enabled);
// Checks or unchecks the Assign item at the position.
void checkAttributeMenuItem(int16_t position, bool checked);
void toggleShowCurrentSetOnly();
void toggleItemTips();
// Bucket mode on or off, with the check mark of the active window's item.
void checkAttributeMenuForActiveWindow(bool on);

// Set operations of the Assign and Edit menus, for the active window.
void checkAttributeOfSelection();
void clearAttributeFromSelection();
void condenseAttributeSets();
// Edit > Undo and Redo: true when the last action was an attribute window's and it was handled.
bool undoAttributeAction();
bool redoAttributeAction();

// The overlay of the open window, drawn into the view image in screen pixels.
// The symbols of the open attribute window, and the support and load symbols while
// their display switches are on.
// fieldsShown: the field conditions' display switch, for heat and seepage models.
void drawAttributeWindowOverlays(bool boundariesShown, bool loadsShown, bool fieldsShown = false);
void drawElementOutlineOnScreen(const Element* element);

// Bucket clicks from the pick handlers: true when the click was taken.
bool assignActiveSetToNode(Node* node);
bool assignActiveSetToCurve(Curve* curve);
bool assignActiveSetToElement(Element* element);
bool assignActiveSetToSurface(SurfaceMesh* surface);
bool assignActiveSetToVolume(VolumeMesh* volume);

// The fill of a bucket click on a surface: marks (selected) the displayed unassigned
// surfaces that share an element edge with it, depth first.
void collectEdgeConnectedSurfaces(SurfaceMesh* surface);
bool surfacesShareElementEdge(SurfaceMesh* reference, SurfaceMesh* candidate);
// Volumes meet when some element of the candidate has a face whose nodes all belong to
// the reference; the candidate must be shown and carry no set yet.
bool volumesShareElementFace(VolumeMesh* reference, VolumeMesh* candidate);
void collectFaceConnectedVolumes(VolumeMesh* volume);

// The per-stage links of a staged model: with no current stage every entry takes the
// set; with one, its entry does and the later ones take it by the inheritance
// preference (override all, or fill only the empty ones). Nothing for an unstaged model.
void applyStageRule(void**& slots, void* set);
template <typename T>
inline void applyStageRuleTo(T**& slots, T* set) {
    void** raw = reinterpret_cast<void**>(slots);
    applyStageRule(raw, set);
    slots = reinterpret_cast<T**>(raw);
}
bool isStagedModel();

// The name text of box 5 cut to the set's name field; false for an empty text or
// while the Return key is down.
bool readSetNameField(WindowRef window, char* name, int32_t nameSize);
// Asks before changing a set that objects carry: 1 modify, 2 new, 3 cancel.
int16_t askBeforeChangingAssignedSet(const char* text, const char* secondLine);
// Marks the model changed and drops the results of an earlier run.
void noteAttributeChange();
// Before an edit of the open window that erases results: false when the user says No.
bool confirmAttributeEdit(const char* action);

// The "In-situ Stress Field" dialog over the view: true on OK, the settings taken; on
// Cancel the table is put back.
bool editInSituStressField();
// The dialog while it is open, else null.
WindowRef inSituStressDialog();
// The stress table as a file of type 23: the code, the rows and reals per row, then
// one row a line, every real as it is held ("%.17g"). False when it cannot be written.
bool writeInSituTableFile(const char* path);
// Reads such a file (after its code) into the table and closes it; a file of 0 or more
// than 100 rows, of 0 or more than 11 reals a row, or cut short is refused with a notice
// and the table stays as it was.
bool readInSituTableFrom(FILE* file);
// The Open dialog of type 23, then the file chosen.
bool importInSituTableFile();
// The geotechnical edition's element table of stresses at the integration points: asked
// for, or from an open file (closed here). A malformed file is refused with a notice and
// the table kept.
bool readElementInSituStressFile();
bool readElementInSituStressFileFrom(FILE* file);
// The headers of the stress table's value columns after "Elev." for the edition and the
// analysis type, their count and the reals a row holds; false where no rule applies.
bool inSituTableColumnTitles(const char* const** titles, int16_t* count, int16_t* values);

// For the windows that reach the selection and the results only through here: which kind
// of object the view's selection holds, its highlight drawn again, every selection or
// that of the highlight kind cleared; the results-discard question before an action and
// the question before a set is generated.
enum class PickedObjects : int16_t { other, curves, surfaceMeshes, volumeMeshes, lineElements, planarElements, solidElements, nodes };
PickedObjects selectionObjectKind();
void redrawPickHighlight();
void clearEverySelection();
void clearPickedObjectsOfHighlightKind();
bool confirmResultsDiscardFor(const char* action);
bool askGenerateNewAttributeSet(const char* text, const char* secondLine);

// The first selected record of a table; selected takes how many are selected.
template <typename T>
T* firstSelectedOf(T* const* table, int32_t count, int32_t* selected) {
    T* found = nullptr;
    *selected = 0;
    for (int32_t i = 0; i < count; ++i)
        if (table[i] && table[i]->selected) {
            if (!found) found = table[i];
            ++*selected;
        }
    return found;
}

// Every element of the volume meshes, the surface meshes and the curve chains.
template <typename Visit>
void forEachAttributeElement(Visit visit) {
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        for (int32_t e = 0; e < modelTables.volumeMeshTable[v]->elementCount; ++e)
            visit(modelTables.volumeMeshTable[v]->elements[e]);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        for (int32_t e = 0; e < modelTables.surfaceMeshTable[s]->elementCount; ++e)
            visit(modelTables.surfaceMeshTable[s]->elements[e]);
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* segment = modelTables.curveTable[c]; segment; segment = segment->next)
            for (int16_t e = 0; e < segment->lineElementCount; ++e) visit(segment->lineElements[e]);
}

// The first selected element in that order; selected takes how many are selected.
inline Element* firstSelectedAttributeElement(int32_t* selected) {
    Element* found = nullptr;
    *selected = 0;
    forEachAttributeElement([&](Element* e) {
        if (!e || !e->selected) return;
        if (!found) found = e;
        ++*selected;
    });
    return found;
}

// The types a new mesh of each kind may take: members and line heat; plane and
// axisymmetric continua, plate, shell, the plane and axisymmetric field continua and the
// plane fluid; the three volume continua and the volume fluid.
bool isLineTypeSet(const PropertySet* set);
bool isSurfaceTypeSet(const PropertySet* set);
bool isVolumeTypeSet(const PropertySet* set);
// Whether a mesh of the kind (modelPlane and modelSurface: a surface mesh, modelLineElements:
// a divided or drawn curve, modelVolume: a volume mesh) just committed takes the current
// set, by the automatic-assignment switches of the preferences. With no current set the
// first suitable set of the table becomes current.
bool shouldAssignCurrentSetToGeneratedMesh(int16_t kind);
