// The "Stage List" window. The markers and the scroll buttons are buttons with their
// pictures; the help is a picture.
#include "model/stage_list_window.h"

#include "analysis/options/results_discard.h"
#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "graphics/views/selection.h"
#include "graphics/views/views.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/object_kinds.h"
#include "model/stage_object_lists.h"
#include "model/stage_pictures.h"
#include "model/stage_slots.h"
#include "model/stage_view_marks.h"
#include "model/stage_window.h"
#include "platform/dialog_item_colours.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/memory_blocks.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "session/command_codes.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Lets the user change, stage by stage, whether the selected objects are included and which
// property set their elements carry. refreshStageList reads the model into two pairs of arrays
// with one slot per stage; clicks and typing change the edit array, and applyStageListChanges
// checks the edits, writes the slots that differ from the before array and takes them as the new
// baseline. A row shows the stage at stageListFirstRow plus the row number, so scrolling moves no
// data. The current tool decides which objects count as selected, so it must be settled before the
// arrays are filled.
WindowRef stageListWindow = nullptr;
int16_t stageListFirstRow = 0;
int16_t stageListRowCount = 0;
// Indexed by stage, not by row, so an edit survives when its row is scrolled out of sight. Apply
// writes a stage where the two differ, and Reset copies the before array over the edit array.
int16_t stageInclusionBefore[stageSlotCount], stageInclusionEdit[stageSlotCount];
// A slot holds a zero-based index into the property set table or one of the special values. The
// field shows the index plus one, so index 4 reads as 5.
int16_t stagePropertyBefore[stageSlotCount], stagePropertyEdit[stageSlotCount];

namespace {

// Row r starts at 30 + 11 * r: row 0 at 30, row 29 at 349. The template height is reckoned from
// the same numbers, 30 + 30 * 11 + 4 = 364.
constexpr int16_t rowTop = 30, rowPitch = 11, windowWidth = 178;
// A number typed into a stage's field that names no suitable set.
bool typedNumberRefused[stageSlotCount];
// The window's pictures while it is open: the current and other row markers, the
// scroll arrows up and down.
BitmapRef listPictures[4];

// A row has four items whose ids are a base plus the row number: row 2 has marker 13, box 43,
// field 73 and name 103, with its top at 52. The bases are 30 apart, so a 31st row would run into
// the ids of the next group.
#define ROW(r)                                                                                          \
    {(int16_t)(stageListFirstMarker + (r)), itemPushButton, "", 4, (int16_t)(rowTop + (r) * rowPitch), 10, 10, 0}, \
    {(int16_t)(stageListFirstBox + (r)), itemCheckBox, "", 16, (int16_t)(rowTop + (r) * rowPitch), 66, 10,          \
     itemStyleThreeState},                                                                              \
    {(int16_t)(stageListFirstField + (r)), itemEdit, "", 84, (int16_t)(rowTop + (r) * rowPitch), 28, 10, 0},        \
    {(int16_t)(stageListFirstName + (r)), itemStaticText, "", 114, (int16_t)(rowTop + (r) * rowPitch + 1), 60, 9, 0}
#define ROWS5(r) ROW(r), ROW((r) + 1), ROW((r) + 2), ROW((r) + 3), ROW((r) + 4)

// The items with id -1 are headings that the code here does not address. Six ROWS5 blocks give
// rows 0 to 29, which has to agree with stageListRowLimit.
const DialogItemTemplate stageListItems[] = {
    {stageListApply, itemPushButton, "Apply", 4, 4, 40, 13, 0},
    {stageListReset, itemPushButton, "Reset", 48, 4, 40, 13, 0},
    {stageListScrollUp, itemPushButton, "^", 136, 4, 12, 8, 0},
    {stageListScrollDown, itemPushButton, "v", 136, 12, 12, 8, 0},
    {stageListHelp, itemPushButton, "?", 158, 4, 14, 13, 0},
    {-1, itemStaticText, "Sequential Stage", 16, 20, 66, 9, 0},
    {-1, itemStaticText, "Element Property", 84, 20, 90, 9, 0},
    ROWS5(0), ROWS5(5), ROWS5(10), ROWS5(15), ROWS5(20), ROWS5(25),
};
const DialogItemTemplate stageListHelpItems[] = {
    {stageListHelpPicture, itemPicture, "", 6, 6, stageHelpPictureWidth, stageHelpPictureHeight, 0},
    {itemOk, itemDefaultButton, "O.K.", 91, stageHelpPictureHeight + 12, 50, 14, 0},
};
const DialogTemplate stageListTemplates[] = {
    {stageListTemplate, "Stage List", windowWidth, rowTop + stageListRowLimit * rowPitch + 4,
     DIALOG_ITEMS(stageListItems), nullptr},
    {stageListHelpTemplate, "Stage List", stageHelpPictureWidth + 12, stageHelpPictureHeight + 32,
     DIALOG_ITEMS(stageListHelpItems), nullptr},
};
// The 2 is the number of entries in stageListTemplates and has to change with it.
DialogTemplateTable stageListTemplateTable(stageListTemplates, 2);

// 1 curves, 2 surface meshes, 3 volume meshes; 0 for any other tool.
int16_t selectionKind() {
    // computeStageInclusion and computeStageProperty compare the result with objectCurve and
    // objectSurfaceMesh, so the numbers returned here have to agree with those constants.
    switch (toolState[wordCurrentTool]) {
    case toolSelectCurve: return 1;
    case toolSelectSurfaceMesh: return 2;
    case toolSelectVolumeMesh: return 3;
    default: return 0;
    }
}

// Decides by element type whether a property set may be given to objects of the kind. Kind 0,
// which selectionKind gives for other tools, suits no type.
bool typeSuitsKind(ElementTypeCode t, int16_t kind) {
    switch (kind) {
    case 1:
        return isCurveElementType(t) || isCurveInterfaceType(t) || isSlipType(t) || isPlaneSeepageInterfaceType(t) ||
               t == elementCutoff || t == elementImpermeable || t == elementJoint || t == elementBeamInterface;
    case 2:
        return isAreaElementType(t) || t == elementPlaneFluid || t == elementSurfaceInterface3d ||
               t == elementSeepageSurfaceInterface || t == elementCutoff3d;
    case 3: return isVolumeElementOrFluidType(t) || t == elementVolumeInterface || t == elementSeepage3dInterface;
    default: return false;
    }
}

// Folds one object's answer into the running one: the first answer stands, any other differs.
void foldAnswer(int16_t& result, int16_t answer) {
    // Differing is final: once two answers disagree, later ones cannot undo it.
    if (result == stagePropertyDiffering) return;
    // Answers 4 and 4 leave 4, and a following 7 turns the result into stagePropertyDiffering.
    // stagePropertyNone counts as an answer like an index does, so 4 followed by no set also
    // differs.
    if (answer == stagePropertyDiffering || (result != stageNoAnswer && result != answer)) result = stagePropertyDiffering;
    else result = answer;
}

// Missing element pointers are skipped, and an empty array gives stageNoAnswer. An element without
// a set still answers stagePropertyNone, which keeps "has elements but no set" apart from "has no
// elements".
int16_t elementsAnswer(Element* const* elements, int32_t count, int16_t stage) {
    int16_t result = stageNoAnswer;
    for (int32_t i = 0; i < count; i++)
        if (elements[i]) foldAnswer(result, getElementStageProperty(elements[i]->stagePropertySets, stage));
    return result;
}

// Walks the table that belongs to the current tool and calls visit for the objects whose selected
// flag is set. With another tool nothing is visited, which callers see as an empty selection.
template <typename Visit>
void forEachSelected(Visit visit) {
    switch (selectionKind()) {
    case 1:
        for (int32_t i = 0; i < modelTables.curveCount; i++)
            if (modelTables.curveTable[i]->selected) visit((void*)modelTables.curveTable[i]);
        break;
    case 2:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; i++)
            if (modelTables.surfaceMeshTable[i]->selected) visit((void*)modelTables.surfaceMeshTable[i]);
        break;
    case 3:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; i++)
            if (modelTables.volumeMeshTable[i]->selected) visit((void*)modelTables.volumeMeshTable[i]);
        break;
    default: break;
    }
}

// The untyped object is cast according to the current tool, so it must come from forEachSelected
// with the tool unchanged in between. Null elements are left out, so visit may dereference its
// argument.
template <typename Visit>
void forEachElementOf(void* object, Visit visit) {
    switch (selectionKind()) {
    case 1:
        // A curve is a chain of segments, and the elements of the whole chain are visited from the
        // object on.
        for (Curve* segment = (Curve*)object; segment; segment = segment->next)
            for (int32_t i = 0; i < segment->lineElementCount; i++)
                if (segment->lineElements[i]) visit(segment->lineElements[i]);
        break;
    case 2: {
        auto* s = (SurfaceMesh*)object;
        for (int32_t i = 0; i < s->elementCount; i++)
            if (s->elements[i]) visit(s->elements[i]);
        break;
    }
    case 3: {
        auto* v = (VolumeMesh*)object;
        for (int32_t i = 0; i < v->elementCount; i++)
            if (v->elements[i]) visit(v->elements[i]);
        break;
    }
    default: break;
    }
}

// Also shows the item, because fillStageListRows hides the name of a row that has no single set.
void setRowName(int16_t row, const char* text, bool red) {
    int16_t item = (int16_t)(stageListFirstName + row);
    setDialogItemText(stageListWindow, item, text);
    setDialogItemTextRed(stageListWindow, item, red);
    showDialogItem(stageListWindow, item);
}

void fitWindowHeight() {
    // Without rows there is no last field to measure, and the id reckoned below would be that of a
    // box.
    if (stageListRowCount <= 0) return;
    PixelRect field = getDialogItemClientRect(stageListWindow, stageListFirstField + stageListRowCount - 1, nullptr);
    PixelRect r, client;
    readWindowRect(&r, stageListWindow);
    getClientRect(stageListWindow, &client);
    // Height of the caption and borders, needed on top of the client height. With a window of 400,
    // a client area of 370 and the last field ending at 350, the new height is 350 + 10 + 30 =
    // 390.
    int32_t frameY = (r.bottom - r.top) - (client.bottom - client.top);
    resizeWindow(stageListWindow, (int16_t)(r.right - r.left), (int16_t)(field.bottom + 10 + frameY), 1);
}

void showStageListHelp() {
    withdrawWindow(stageListWindow);
    WindowRef view = programMainView();
    runStageHelpDialog(stageListHelpTemplate, stageListHelpPicture, pictureStageListHelp, view);
    if (view) invalidateWindow(view, false);
    // Tested again because closeStageListUnlessKept may have cleared the handle while the help
    // dialog was up.
    if (stageListWindow) showWindow(stageListWindow, showNoActivate);
}

void onPropertyField(int16_t row) {
    // While Return is held the change is ignored, and the edit array keeps its value.
    if (isKeyDown(keyReturn)) return;
    int16_t field = (int16_t)(stageListFirstField + row);
    char text[dialogTextCapacity] = {};
    getDialogItemText(stageListWindow, field, text);
    int32_t n;
    // Text that parseIntField rejects leaves the stored edit, the name and the colours as they
    // were.
    if (!parseIntField(text, &n)) return;
    // The user counts sets from 1 and the table from 0, so a typed 5 is looked up as index 4.
    if (propertySetFitsSelection(n - 1) > 0) {
        setDialogItemTextRed(stageListWindow, field, false);
        setRowName(row, attributeSetTables.propertySetTable[n - 1]->name, false);
        typedNumberRefused[stageListFirstRow + row] = false;
    } else {
        typedNumberRefused[stageListFirstRow + row] = true;
        if (n < 0) n = 0;
        // Keeps the stored index clear of stagePropertyNone and within 16 bits: a typed 10001 or
        // 70000 becomes 1000, stored as 999, where index 10000 would read as no set. A negative
        // number has just become 0.
        if (n - 1 >= stagePropertyNone) n = 1000;
        char value[16];
        snprintf(value, sizeof value, "%d", n);
        // The field is rewritten only if the number prints differently from the typed text, as
        // when -3 has become 0; otherwise the text is left alone.
        if (strcmp(value, text) != 0) {
            StageControlsFilling filling;
            setDialogItemText(stageListWindow, field, value);
        }
        setDialogItemTextRed(stageListWindow, field, true);
        // A result of -1 means that there is no such set, and 0 that the set exists but is meant
        // for another kind of object.
        setRowName(row, propertySetFitsSelection(n - 1) < 0 ? "Out of range" : "Incompatible", true);
    }
    // A refused number is stored as well, so that Apply finds it and stops. A typed 0 is stored as
    // -1, the same value as stageNoAnswer; typedNumberRefused tells the two apart.
    stagePropertyEdit[stageListFirstRow + row] = (int16_t)(n - 1);
}

// Names the commands that may run beside the open window. closeStageListUnlessKept closes it for
// other codes, and for 0 without asking here.
bool keepsStageList(int16_t code) {
    return isObjectSelectionTool(code) || isResultDisplayBesideLists(code) || code == commandLoadCombinationWindow ||
           code == commandLoadWindow || code == commandPropertySetWindow;
}

intptr_t stageListProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    // While the flag is set no command gets through to handleStageListCommand, so text written
    // into a field at that time does not count as typing.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand: {
        int16_t id = lowWordSigned((intptr_t)word), notification = highWordSigned((intptr_t)word);
        bool field = id >= stageListFirstField && id < stageListFirstField + stageListRowLimit;
        // Fields act on a change of text, the other controls on a click. Other notifications, such
        // as a field gaining the focus, are answered with 1 and have no effect.
        if (field ? notification != (int16_t)notifyEditChange : notification != notifyClicked) return 1;
        handleStageListCommand(id);
        return 1;
    }
    case msgClose:
        if (window == stageListWindow) closeStageListUnlessKept(0);
        return 1;
    default: return 0;
    }
}

}  // namespace

bool hasStageListSelection() {
    bool any = false;
    forEachSelected([&any](void*) { any = true; });
    return any;
}

int16_t propertySetFitsSelection(int32_t index) {
    // Catches special values too: stageNoAnswer and stagePropertyDiffering are negative, so they
    // give -1 just like an index past the end of the table.
    if (index < 0 || index >= attributeSetTables.propertySetCount) return -1;
    const PropertySet* set = attributeSetTables.propertySetTable[index];
    return typeSuitsKind(set->elementType, selectionKind()) ? 1 : 0;
}

int16_t getElementStageProperty(PropertySet* const* slots, int16_t stage) {
    // A missing slot array, a stage out of range and an empty slot all read as no set, so callers
    // can pass an element's array without testing it.
    if (!slots || stage < 0 || stage >= stageTables.stageCount || !slots[stage]) return stagePropertyNone;
    int16_t index = indexOfPropertySet(slots[stage]);
    // A set that is not in the table also reads as none; its negative index could otherwise be
    // mistaken for one of the negative special values.
    return index < 0 ? stagePropertyNone : index;
}

int16_t getCurvePropertyIndex(const Curve* curve, int16_t stage) {
    // A chain head without elements of its own answers from the first segment that has some.
    for (const Curve* segment = curve; segment; segment = segment->next) {
        if (segment->lineElementCount <= 0) continue;
        int16_t result = stageNoAnswer;
        // From the first segment with elements, the rest of the chain is folded in one pass, and
        // the return below ends the outer loop.
        for (const Curve* s = segment; s; s = s->next) {
            int16_t answer = elementsAnswer(s->lineElements, s->lineElementCount, stage);
            // A segment without usable elements gives stageNoAnswer and has to be left out, since
            // folding -1 after 4 would report a difference.
            if (answer != stageNoAnswer) foldAnswer(result, answer);
        }
        return result;
    }
    return stageNoAnswer;
}

// The mesh answers through its own elements; those of its bounding curves are not consulted.
int16_t getSurfacePropertyIndex(const SurfaceMesh* surface, int16_t stage) {
    return elementsAnswer(surface->elements, surface->elementCount, stage);
}

int16_t getVolumePropertyIndex(const VolumeMesh* volume, int16_t stage) {
    return elementsAnswer(volume->elements, volume->elementCount, stage);
}

int16_t computeStageInclusion(int16_t stage) {
    if (stage < 0 || stage >= stageTables.stageCount) return stageNoAnswer;
    const Stage* s = stageTables.stageTable[stage];
    int16_t kind = selectionKind();
    bool someIn = false, someOut = false;
    // Notes both outcomes over the whole selection. Of three selected objects with two in the
    // stage, both flags end up set, and the result is stageInclusionSome.
    forEachSelected([&](void* object) {
        bool in = kind == objectCurve   ? stageHoldsCurve(s, (Curve*)object)
                  : kind == objectSurfaceMesh ? stageHoldsSurfaceMesh(s, (SurfaceMesh*)object)
                              : stageHoldsVolumeMesh(s, (VolumeMesh*)object);
        (in ? someIn : someOut) = true;
    });
    // Neither flag set means that nothing was visited, so there is no selection to report on.
    if (!someIn && !someOut) return stageNoAnswer;
    if (someIn && someOut) return stageInclusionSome;
    return someIn ? stageInclusionAll : stageInclusionNone;
}

int16_t computeStageProperty(int16_t stage) {
    int16_t kind = selectionKind();
    int16_t result = stageNoAnswer;
    // Each object is first reduced to one answer, then the answers are compared. One object whose
    // own elements differ is therefore enough to make the whole result differ.
    forEachSelected([&](void* object) {
        int16_t answer = kind == objectCurve   ? getCurvePropertyIndex((Curve*)object, stage)
                         : kind == objectSurfaceMesh ? getSurfacePropertyIndex((SurfaceMesh*)object, stage)
                                     : getVolumePropertyIndex((VolumeMesh*)object, stage);
        // A curve chain without elements takes no part.
        if (kind == objectCurve && answer == stageNoAnswer) return;
        foldAnswer(result, answer);
    });
    return result;
}

void placeWindowUnder(WindowRef window, WindowRef above) {
    PixelRect a, own;
    readWindowRect(&a, above);
    readWindowRect(&own, window);
    // The left edge is the other window's right edge less the own width: with right edge 900,
    // bottom 400 and width 180, the window goes to 720, 402.
    moveWindowTo(window, (int16_t)(a.right - (own.right - own.left)), (int16_t)(a.bottom + 2), 0);
}

void selectToolForStageList() {
    int16_t tool = toolState[wordCurrentTool];
    // A tool that already suits the list is kept, whatever the analysis kind.
    if (tool == toolSelectCurve || tool == toolSelectSurfaceMesh || tool == toolSelectVolumeMesh) return;
    int16_t kind = analysisSettings.activeAnalysisKind;
    // Solid kinds lead to volume meshes, the two ranges and the fluids to curves, the rest to
    // surface meshes. The range tests rely on the order of the element type codes.
    if (kind == elementSolid || kind == elementVolumeHeat || kind == elementVolumeSeepage) selectTool(toolSelectVolumeMesh);
    else if ((kind >= elementTruss2d && kind <= elementFrame3d) ||
             (kind >= elementSurfaceInterface && kind <= elementAxisymmetricShell) || isFluidType(kind))
        selectTool(toolSelectCurve);
    else selectTool(toolSelectSurfaceMesh);
}

void layoutStageList(bool keepCurrentVisible) {
    stageListRowCount = (int16_t)std::min<int32_t>(stageTables.stageCount, stageListRowLimit);
    // Pulls the first row back if the rows would run past the last stage: with 40 stages and 30
    // rows, a first row of 15 becomes 10, showing stages 10 to 39.
    if (stageListFirstRow + stageListRowCount > stageTables.stageCount)
        stageListFirstRow = (int16_t)(stageTables.stageCount - stageListRowCount);
    if (stageListFirstRow < 0) stageListFirstRow = 0;
    // Scrolls just far enough to show the current stage. With 30 rows from 0 and current stage 35,
    // the first row becomes 35 - 30 + 1 = 6.
    if (keepCurrentVisible && stageTables.currentStage && stageTables.currentStageIndex >= 0) {
        if (stageTables.currentStageIndex < stageListFirstRow) stageListFirstRow = stageTables.currentStageIndex;
        else if (stageTables.currentStageIndex >= stageListFirstRow + stageListRowCount)
            stageListFirstRow = (int16_t)(stageTables.currentStageIndex - stageListRowCount + 1);
    }
    // The row numbers above are brought up to date even with the window closed; what follows needs
    // its controls.
    if (!stageListWindow) return;
    for (int16_t item : {stageListScrollUp, stageListScrollDown}) {
        if (stageTables.stageCount > stageListRowLimit) showDialogItem(stageListWindow, item);
        else hideDialogItem(stageListWindow, item);
    }
    fitWindowHeight();
}

void scrollStageList(bool up) {
    if (up) {
        if (stageListFirstRow > 0) stageListFirstRow--;
    } else if (stageListFirstRow + stageListRowCount < stageTables.stageCount) {
        // Scrolling ends once the last stage stands in the last row: with 40 stages and 30 rows,
        // the first row goes no further than 10.
        stageListFirstRow++;
    }
    fillStageListRows();
}

void refreshStageList() {
    if (!stageListWindow) return;
    // A changed row count needs a new layout first, because the fill below goes by
    // stageListRowCount and the window height depends on it.
    if (stageListRowCount != std::min<int32_t>(stageTables.stageCount, stageListRowLimit)) layoutStageList(true);
    // Both arrays of a pair get the state of the model, so a refresh drops edits that were not
    // applied. Clearing the refused flags with them lets -1 mean stageNoAnswer again.
    for (int16_t s = 0; s < stageTables.stageCount; s++) {
        typedNumberRefused[s] = false;
        stageInclusionBefore[s] = stageInclusionEdit[s] = computeStageInclusion(s);
        stagePropertyBefore[s] = stagePropertyEdit[s] = computeStageProperty(s);
    }
    fillStageListRows();
}

// Draws the rows from the edit arrays and changes none of them, so it can follow a scroll step or
// a Reset without losing what the user entered.
void fillStageListRows() {
    if (!stageListWindow) return;
    StageControlsFilling filling;
    WindowRef w = stageListWindow;
    bool selection = hasStageListSelection();
    for (int16_t r = 0; r < stageListRowLimit; r++) {
        int16_t marker = (int16_t)(stageListFirstMarker + r), box = (int16_t)(stageListFirstBox + r);
        int16_t field = (int16_t)(stageListFirstField + r), name = (int16_t)(stageListFirstName + r);
        if (r >= stageListRowCount) {
            for (int16_t item : {marker, box, field, name}) hideDialogItem(w, item);
            continue;
        }
        int16_t s = (int16_t)(stageListFirstRow + r);
        showDialogItem(w, marker);
        showDialogItem(w, box);
        if (selection) {
            showDialogItem(w, field);
            int16_t p = stagePropertyEdit[s];
            // The selection carries different sets in this stage, so there is no single number or
            // name to show.
            if (p == stagePropertyDiffering) {
                setDialogItemText(w, field, "---");
                setDialogItemTextRed(w, field, false);
                hideDialogItem(w, name);
            } else if (p == stagePropertyNone || (p == stageNoAnswer && !typedNumberRefused[s])) {
                // Blank stands for no set or no elements. A refused 0 is also stored as -1 but
                // goes to the branch below, which shows it as a red 0.
                setDialogItemText(w, field, " ");
                setDialogItemTextRed(w, field, false);
                hideDialogItem(w, name);
            } else {
                setDialogItemInt(w, field, p + 1);
                setDialogItemTextRed(w, field, propertySetFitsSelection(p) < 1);
                // An index outside the table has no name to look up; the red number stands alone.
                if (p >= 0 && p < attributeSetTables.propertySetCount)
                    setRowName(r, attributeSetTables.propertySetTable[p]->name, false);
                else hideDialogItem(w, name);
            }
            int16_t in = stageInclusionEdit[s];
            // State 2 is the third state of the box, used when just part of the selection is in
            // the stage.
            setButtonState(w, box, in == stageInclusionSome ? 2 : in == stageInclusionAll ? 1 : 0);
        } else {
            // Without a selection the rows still list the stages and their markers; the box is
            // disabled and merely carries the caption.
            hideDialogItem(w, field);
            hideDialogItem(w, name);
            setButtonState(w, box, 0);
        }
        char caption[stageNameLength + 8];
        snprintf(caption, sizeof caption, s + 1 <= 100 ? "%2d.%s" : "%3d.%s", s + 1, stageTables.stageTable[s]->name);
        // Cuts the caption to ten characters including the number: stage 3 named Excavation
        // becomes " 3.Excavat".
        caption[10] = 0;
        setDialogItemText(w, box, caption);
        if (selection) enableDialogItem(w, box);
        else disableDialogItem(w, box);
    }
    markCurrentStageRow(stageTables.currentStage ? stageTables.currentStageIndex : (int16_t)-1);
}

void markCurrentStageRow(int16_t stageIndex) {
    if (!stageListWindow) return;
    StageControlsFilling filling;
    // An index of -1, or of a stage scrolled out of view, matches no row, so the visible rows then
    // all get the plain marker.
    for (int16_t r = 0; r < stageListRowCount; r++)
        setStaticItemBitmap(stageListWindow, stageListFirstMarker + r,
                            listPictures[stageListFirstRow + r == stageIndex ? 0 : 1]);
}

void openStageListWindow() {
    if (stageTables.stageCount == 0) {
        showNotice("No sequential stages are defined!");
        return;
    }
    // There is a single list window. A second request brings it forward and keeps its edits.
    if (stageListWindow) {
        raiseWindow(stageListWindow);
        return;
    }
    selectionState.undoAvailable = 0;
    // The list goes under the active panel if there is one, otherwise under the stage window. With
    // neither it stays where createPlacedDialog put it.
    WindowRef above = activePanel ? activePanel : stageWindow;
    stageListWindow = createPlacedDialog(stageListTemplate, "Stage List", &anchorRightOfView, stageListProc);
    if (!stageListWindow) return;
    secondaryPanel = stageListWindow;
    if (above) placeWindowUnder(stageListWindow, above);
    // The order is fixed by the users of listPictures: 0 marks the current stage, 1 the other
    // rows, 2 and 3 are the scroll arrows.
    int16_t pictures[] = {pictureCurrentMarker, pictureRowMarker, pictureScrollUp, pictureScrollDown};
    // Tinted once, as the window opens: the white of each picture takes the button face.
    for (int i = 0; i < 4; ++i) {
        listPictures[i] = drawStagePicture(pictures[i]);
        maskBitmapWithBrush(&listPictures[i]);
    }
    setStaticItemBitmap(stageListWindow, stageListScrollUp, listPictures[2]);
    setStaticItemBitmap(stageListWindow, stageListScrollDown, listPictures[3]);
    stageViewMode = stageViewCurrent;
    stageListFirstRow = 0;
    // Brings the index in line with the absent stage, so that markCurrentStageRow below gets -1
    // and not a stale row.
    if (!stageTables.currentStage) stageTables.currentStageIndex = -1;
    layoutStageList(true);
    // Has to come before the refresh, which finds the selection through the current tool. With an
    // unsuitable tool the arrays would be filled with stageNoAnswer.
    selectToolForStageList();
    refreshStageList();
    markCurrentStageRow(stageTables.currentStageIndex);
    redrawSelectionHighlight();
}

void closeStageListUnlessKept(int16_t command) {
    if (!stageListWindow || (command != 0 && keepsStageList(command))) return;
    WindowRef closing = stageListWindow;
    // The handle is cleared before the window goes, so a function here that tests it does nothing
    // if it is called during the closing.
    stageListWindow = nullptr;
    if (secondaryPanel == closing) secondaryPanel = nullptr;
    if (activePanel == closing) activePanel = nullptr;
    closeWindowQuietly(closing);
    // The pictures are deleted after the window that shows them, and the entries are nulled so
    // that no deleted handle stays behind.
    for (BitmapRef& picture : listPictures) {
        deleteGdiObject(picture);
        picture = nullptr;
    }
    selectionState.undoAvailable = 0;
    clearAllSelections();
}

void assignElementStageProperty(Element* element, int32_t index, int16_t stage) {
    // An index outside the table gives a null set, which clears the slot. stagePropertyNone is
    // tested by name because a table of more than 10000 sets would contain that index.
    PropertySet* set = index >= 0 && index < attributeSetTables.propertySetCount && index != stagePropertyNone
                           ? attributeSetTables.propertySetTable[index]
                           : nullptr;
    if (stage < 0 || stage >= stageTables.stageCount) return;
    // The array with one slot per stage is created when a first set is assigned. Clearing an
    // element that has no array needs none and ends at the test below.
    if (set && !element->stagePropertySets) {
        element->stagePropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
        // A coupled analysis gets a second array of the same length; no set is entered into it
        // here.
        if (analysisSettings.coupled && !element->stageSecondFieldPropertySets)
            element->stageSecondFieldPropertySets = allocateArray<PropertySet*>(stageTables.stageCount);
    }
    if (!element->stagePropertySets) return;
    element->stagePropertySets[stage] = set;
}

bool applyStageListChanges() {
    int16_t failing = 0;
    // Every stage is checked before the first write, so a refusal leaves both the model and the
    // edits as they were.
    for (int16_t s = 0; s < stageTables.stageCount; s++) {
        // Objects without elements (plain curves) have no set to check.
        bool noElements = stagePropertyEdit[s] == stageNoAnswer && !typedNumberRefused[s];
        if (!noElements && propertySetFitsSelection(stagePropertyEdit[s]) < 1) failing++;
    }
    if (failing == 1) {
        showNotice("The property set number in red color is incompatible.");
        return false;
    }
    if (failing > 1) {
        showNotice("The property set numbers in red color are incompatible.");
        return false;
    }
    // The live attributes go into the current stage's slots first and come back from them
    // after, so the current stage sees what was written.
    if (stageTables.currentStage) applyStageActivation(0);
    int16_t kind = selectionKind();
    for (int16_t s = 0; s < stageTables.stageCount; s++) {
        // Untouched stages are passed over, which leaves a partly included selection partly
        // included.
        if (stageInclusionEdit[s] == stageInclusionBefore[s]) continue;
        Stage* stage = stageTables.stageTable[s];
        // A changed slot can hold only All or None here: the box handler sets no other value, and
        // Some comes in just as a copy of the before array.
        bool include = stageInclusionEdit[s] == stageInclusionAll;
        // The false keeps the objects selected, because the next stage and the property pass below
        // go through the same selection.
        if (kind == objectCurve) include ? includeSelectedCurves(stage, false) : excludeSelectedCurves(stage, false);
        else if (kind == objectSurfaceMesh) include ? includeSelectedSurfaceMeshes(stage, false) : excludeSelectedSurfaceMeshes(stage, false);
        else include ? includeSelectedVolumeMeshes(stage, false) : excludeSelectedVolumeMeshes(stage, false);
    }
    // Property edits are written for the selected objects whether or not the stage includes them;
    // the two kinds of edit are independent.
    forEachSelected([](void* object) {
        for (int16_t s = 0; s < stageTables.stageCount; s++) {
            if (stagePropertyEdit[s] == stagePropertyBefore[s]) continue;
            forEachElementOf(object, [s](Element* e) { assignElementStageProperty(e, stagePropertyEdit[s], s); });
        }
    });
    if (stageTables.currentStage) applyStageActivation(1);
    // What was written becomes the baseline, so Reset now returns to this state and a second Apply
    // finds no differences.
    for (int16_t s = 0; s < stageTables.stageCount; s++) {
        stageInclusionBefore[s] = stageInclusionEdit[s];
        stagePropertyBefore[s] = stagePropertyEdit[s];
    }
    modelFileState.modelModifiedFlag = 1;
    markObjectsShownForStageView();
    refreshStageWindow();
    return true;
}

void handleStageListCommand(int16_t id) {
    if (!stageListWindow) return;
    if (id >= stageListFirstMarker && id < stageListFirstMarker + stageListRowLimit) {
        selectionState.undoAvailable = 0;
        // Marker 13 with first row 5 is row 2 and thus stage 7.
        int16_t s = (int16_t)(stageListFirstRow + id - stageListFirstMarker);
        if (s >= stageTables.stageCount) return;
        // A click on the marker of the current stage leaves it by going to -1; another marker goes
        // to its own stage.
        goToStage(stageTables.currentStage && s == stageTables.currentStageIndex ? (int16_t)-1 : s);
        markCurrentStageRow(stageTables.currentStage ? stageTables.currentStageIndex : (int16_t)-1);
        if (!stageTables.currentStage && stageWindow) closeStageWindowUnlessKept(0);
        return;
    }
    if (id >= stageListFirstBox && id < stageListFirstBox + stageListRowLimit) {
        selectionState.undoAvailable = 0;
        int16_t row = (int16_t)(id - stageListFirstBox), s = (int16_t)(stageListFirstRow + row);
        // A partly included selection becomes included on the first click and excluded on the
        // second. The partial state cannot be reached by clicking; Reset brings it back.
        stageInclusionEdit[s] = stageInclusionEdit[s] == stageInclusionAll ? stageInclusionNone : stageInclusionAll;
        setButtonState(stageListWindow, id, stageInclusionEdit[s] == stageInclusionAll ? 1 : 0);
        return;
    }
    if (id >= stageListFirstField && id < stageListFirstField + stageListRowLimit) {
        selectionState.undoAvailable = 0;
        onPropertyField((int16_t)(id - stageListFirstField));
        return;
    }
    switch (id) {
    case stageListApply:
        // Declining here, or a refusal by the check below, leaves the edits in the window for
        // another try.
        if (!confirmDiscardResults(0, "Modifying assignment of sequential stages", 0)) return;
        if (!applyStageListChanges()) return;
        redrawSelectionHighlight();
        selectionState.undoAvailable = 0;
        return;
    case stageListReset:
        // Copies the full arrays, so stages scrolled out of view are reset too.
        std::copy(stageInclusionBefore, stageInclusionBefore + stageSlotCount, stageInclusionEdit);
        std::copy(stagePropertyBefore, stagePropertyBefore + stageSlotCount, stagePropertyEdit);
        std::fill(typedNumberRefused, typedNumberRefused + stageSlotCount, false);
        fillStageListRows();
        return;
    case stageListScrollUp: scrollStageList(true); return;
    case stageListScrollDown: scrollStageList(false); return;
    case stageListHelp: showStageListHelp(); return;
    default: return;
    }
}
