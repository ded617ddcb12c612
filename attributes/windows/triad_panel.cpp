// The "Local Axis" window (497) and its help dialogs (196 to 198): the sets, their axis
// definition, their assignment with Undo, and the overlay that shows them.
#include "attributes/windows/triad_panel.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/axis_definitions.h"
#include "attributes/records/local_axis_sets.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "geometry/curve_drawing_feedback.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/sketch_strokes.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstring>

namespace {

// Runs a modeless panel that edits the current set of local axes and assigns it to selected
// curves, meshes or elements. Button clicks enter through handleLocalAxisPanelCommand, which
// changes the set or its links and mostly ends in finishPanelCommand, whose refresh recomputes
// completeness, button states and the picking tool. The current set lives in the shared attribute
// tables, while the window state holds the definition method, the curve count at opening and the
// link snapshots. Those snapshots must be taken before links change, because the two undo
// functions write them back.
#define COUNT_OF_ITEMS(a) (int32_t)(sizeof(a) / sizeof((a)[0]))

// Several captions here are starting texts: refreshLocalAxisPanel rewrites the method buttons, the
// Clear and second Set buttons, the selector group and the third display box to suit the
// arrangement and kind. The identifiers of each radio group must stay consecutive, since the code
// turns a button into a value by subtracting the first one.
const DialogItemTemplate items497[] = {
    ATTRIBUTE_WINDOW_HEAD(84),
    {axisKindList, itemComboBox, "", 4, 38, 120, 60, 0},
    {axisSettingHelp, itemPushButton, "?", 130, 38, 20, 12, 0},
    {30, itemGroupBox, "Arrangement of Local Axis", 4, 54, 148, 44, 0},
    {axisRectangular, itemRadioButton, "Rectangular", 12, 64, 100, 10, itemStyleGroup},
    {axisRadial, itemRadioButton, "Radial", 12, 74, 100, 10, 0},
    {axisSpherical, itemRadioButton, "Spherical", 12, 84, 100, 10, 0},
    {axisArrangementHelp, itemPushButton, "?", 130, 64, 20, 12, 0},
    {31, itemGroupBox, "Method of Defining the Axis", 4, 100, 148, 44, 0},
    {axisMethodInput, itemRadioButton, "Input the  axis", 12, 110, 116, 10, itemStyleGroup},
    {axisMethodSelect, itemRadioButton, "Select the axis", 12, 120, 116, 10, 0},
    {axisMethodComputed, itemRadioButton, "As computed", 12, 130, 116, 10, 0},
    {axisMethodHelp, itemPushButton, "?", 130, 110, 20, 12, 0},
    {axisSetFirst, itemPushButton, "Set X Axis", 4, 148, 72, 14, 0},
    {axisSetSecond, itemPushButton, "Set Y Axis", 80, 148, 72, 14, 0},
    {axisReverse, itemPushButton, "Reverse Direction", 4, 164, 72, 14, 0},
    {axisClear, itemPushButton, "Clear Axis", 80, 164, 72, 14, 0},
    {axisSelectorGroup, itemGroupBox, "Definition of Local Coordinate Axis", 4, 180, 148, 24, 0},
    {axisSelectorFirst, itemRadioButton, "X axis", 12, 190, 60, 10, itemStyleGroup},
    {axisSelectorSecond, itemRadioButton, "Y axis", 80, 190, 60, 10, 0},
    {32, itemGroupBox, "Display Element Axis", 4, 206, 148, 44, 0},
    {axisShowX, itemCheckBox, "X axis", 12, 216, 130, 10, 0},
    {axisShowY, itemCheckBox, "Y axis", 12, 226, 130, 10, 0},
    {axisShowZ, itemCheckBox, "Surface Normal", 12, 236, 130, 10, 0},
    {axisStatusLine, itemStaticText, "", 4, 252, 148, 10, 0},
};

constexpr int16_t helpPicture = 2;
constexpr int16_t helpPictureWidth = 200, helpPictureHeight = 112;
// The Close button starts at 20 + 112 + 6 = 138 and is 14 high, so it ends at 152. The dialogs
// using this list are 112 + 46 = 158 high, which leaves a margin of 6, so a change of picture
// height moves button and dialog together.
const DialogItemTemplate helpItems[] = {
    {itemHeadline, itemStaticText, "", 6, 4, helpPictureWidth, 12, 0},
    {helpPicture, itemPicture, "", 6, 20, helpPictureWidth, helpPictureHeight, 0},
    {itemOk, itemDefaultButton, "Close", 80, (int16_t)(20 + helpPictureHeight + 6), 50, 14, 0},
};
// Declared ahead of its body because the template table below needs its address.
intptr_t axisHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t);

// The three help dialogs share one item list and one procedure; the template number alone tells
// axisHelpProc which headline and sketch to use.
const DialogTemplate axisTemplates[] = {
    {localAxisPanelDialog, "Local Axis", 156, 266, items497, COUNT_OF_ITEMS(items497), attributeWindowProc},
    {localAxisSettingHelpDialog, "Help", 212, helpPictureHeight + 46, helpItems, COUNT_OF_ITEMS(helpItems), axisHelpProc},
    {localAxisArrangementHelpDialog, "Help", 212, helpPictureHeight + 46, helpItems, COUNT_OF_ITEMS(helpItems),
     axisHelpProc},
    {localAxisMethodHelpDialog, "Help", 212, helpPictureHeight + 46, helpItems, COUNT_OF_ITEMS(helpItems), axisHelpProc},
};
DialogTemplateTable axisTemplateTable(axisTemplates, COUNT_OF_ITEMS(axisTemplates));

// Its curveCountAtOpen divides the curve table in two: entries below it belong to the model,
// entries from it upward are lines drawn as axis input while the window is open.
LocalAxisWindowState windowState;

// Returns a reference to the shared pointer, so that an assignment to current() switches the set
// for the whole program and not a local copy.
LocalAxisSet*& current() { return attributeSetTables.currentLocalAxisSet; }
AttributeSetTables& sets() { return attributeSetTables; }
WindowRef panel() { return localAxisPanel; }
// Any analysis dimension other than 2 is treated as 3.
int16_t dimension() { return analysisSettings.analysisDimension == 2 ? 2 : 3; }
// Tests whether the table still lists the pointer, so it can be asked about null or a set that has
// been removed; code that is about to rely on the current set asks this first.
bool inTable(const LocalAxisSet* set) { return findLocalAxisSetIndex(set) >= 0; }

void enableItem(int16_t item, bool on) { (on ? enableDialogItem : disableDialogItem)(panel(), item); }
void showItem(int16_t item, bool on) { (on ? showDialogItem : hideDialogItem)(panel(), item); }

// With 12 curves at opening and 13 now, one line has been drawn and it sits at index 12. drawnLine
// takes the last entry, so of several drawn lines the newest one counts.
bool lineDrawn() { return modelTables.curveCount > windowState.curveCountAtOpen; }
Curve* drawnLine() { return lineDrawn() ? modelTables.curveTable[modelTables.curveCount - 1] : nullptr; }

// Looks at the head segment of each chain alone; a selected flag further down the chain does not
// make the curve count as picked. With several picked curves the lowest table index wins.
Curve* firstSelectedCurve() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) return modelTables.curveTable[c];
    return nullptr;
}
Node* firstMarkedNode() {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (modelTables.nodeTable[n]->selected) return modelTables.nodeTable[n];
    return nullptr;
}
void deselectAllCurves() {
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) s->selected = 0;
}

// The lines drawn since the window opened go.
void discardTemporaryCurves() {
    // Works from the end of the table so that model curves keep their indices. The loop relies on
    // retireCurve lowering curveCount; it would not end otherwise.
    while (modelTables.curveCount > windowState.curveCountAtOpen) {
        Curve* curve = modelTables.curveTable[modelTables.curveCount - 1];
        retireCurve(curve);
    }
}
// Resets the count and leaves the pickedPoints entries in place, which is why setSphereCenter
// tests pickCount before it reads a point.
void resetPointInput() { DrawingTool.pickCount = 0; }

// The shown mark is recomputed by every redraw; the visibility flag is the one that keeps
// a construction line hidden.
constexpr int visibilityFlag = 5;
void hideCurve(Curve* curve) { curve->displayFlags[0] = curve->displayFlags[visibilityFlag] = 0; }

void redrawLocalAxes() {
    if (currentViewWindow) requestRedraw(viewRedrawModel);
}

// Every object that can carry a set, with its link.
template <typename Visit>
void forEachLink(Visit visit) {
    // The visitor receives the link by reference, so it can clear or replace it in place as well
    // as read it. A curve or mesh and its elements have separate links, and both levels are
    // visited. Empty line element slots are skipped, but mesh element slots are dereferenced
    // directly and must be filled.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            visit(s->localAxisSet);
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e]) visit(s->lineElements[e]->localAxisSet);
        }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* m = modelTables.surfaceMeshTable[i];
        visit(m->localAxisSet);
        for (int32_t e = 0; e < m->elementCount; ++e) visit(m->elements[e]->localAxisSet);
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        VolumeMesh* m = modelTables.volumeMeshTable[i];
        visit(m->localAxisSet);
        for (int32_t e = 0; e < m->elementCount; ++e) visit(m->elements[e]->localAxisSet);
    }
}

// Expects a real set: null would match the first object that has no set and report true.
bool isSetAssigned(const LocalAxisSet* set) {
    bool any = false;
    forEachLink([&](LocalAxisSet*& link) { any = any || link == set; });
    return any;
}

// Takes the whole model's links, null ones included, not just those of the selection. The previous
// snapshot is dropped first, so there is one level of undo. The entries refer to the objects
// themselves, which must therefore still exist when restoreLocalAxisLinks runs.
void saveLocalAxisLinks() {
    LocalAxisWindowState& w = windowState;
    w.savedCurveLinks.clear(), w.savedSurfaceLinks.clear(), w.savedVolumeLinks.clear(), w.savedElementLinks.clear();
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
            w.savedCurveLinks.push_back({s, s->localAxisSet});
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (s->lineElements[e]) w.savedElementLinks.push_back({s->lineElements[e], s->lineElements[e]->localAxisSet});
        }
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        SurfaceMesh* m = modelTables.surfaceMeshTable[i];
        w.savedSurfaceLinks.push_back({m, m->localAxisSet});
        for (int32_t e = 0; e < m->elementCount; ++e) w.savedElementLinks.push_back({m->elements[e], m->elements[e]->localAxisSet});
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        VolumeMesh* m = modelTables.volumeMeshTable[i];
        w.savedVolumeLinks.push_back({m, m->localAxisSet});
        for (int32_t e = 0; e < m->elementCount; ++e) w.savedElementLinks.push_back({m->elements[e], m->elements[e]->localAxisSet});
    }
}

// Writes the saved value back even where it is null, so objects that had no set before the change
// lose the one they gained. Element links are saved separately, and so elements that differed from
// their curve or mesh get their own set back.
void restoreLocalAxisLinks() {
    for (auto& [o, s] : windowState.savedCurveLinks) o->localAxisSet = s;
    for (auto& [o, s] : windowState.savedSurfaceLinks) o->localAxisSet = s;
    for (auto& [o, s] : windowState.savedVolumeLinks) o->localAxisSet = s;
    for (auto& [o, s] : windowState.savedElementLinks) o->localAxisSet = s;
}

// Shared ending of assignment, removal and deletion: it offers Undo, so saveLocalAxisLinks must
// have run earlier in the same operation.
void afterLinkChange() {
    selectionState.undoAvailable = 1;
    noteAttributeChange();
    redrawLocalAxes();
}

// Clamps the position into the table. With three sets left, position 3 gives index 2 and position
// -1 gives index 0, which lets the callers pass the old position of a set that has just gone. An
// empty table leaves no current set.
void makeCurrentAt(int32_t position) {
    int16_t count = sets().localAxisSetCount;
    if (count == 0) current() = nullptr;
    else current() = sets().localAxisSetTable[position < 0 ? 0 : position >= count ? count - 1 : position];
}

void fillNumberBox() { fillSetNumberCombo(sets().localAxisSetCount, findLocalAxisSetIndex(current())); }

void showKindInBox() {
    if (!panel() || !current()) return;
    FillingControls filling;
    // Kinds count from 1 and list entries from 0, so kind 2 selects entry 1;
    // changeLocalAxisSetKind makes the opposite conversion.
    setControlSelection(getDialogItem(panel(), axisKindList), current()->kind - 1);
}

// A complete set is ready for assignment, so the tool picks objects of the set's kind. An
// incomplete one still needs input: nodes for a picked sphere centre, curves for a picked axis or
// the circumferential curve of a radial set, and the line tool for the rest. A tool that is
// already running is not selected again.
void selectLocalAxisTool(bool complete) {
    const LocalAxisSet* set = current();
    int16_t tool = toolStraightLine;
    if (complete) {
        tool = set->kind == localAxisLine ? toolSelectCurve : set->kind == localAxisSurface ? toolSelectSurfaceMesh
                                                                                            : toolSelectVolumeMesh;
    } else if (set->arrangement == localAxisSpherical && windowState.definitionMethod == axisMethodPicked) {
        tool = toolSelectNode;
    } else if (windowState.definitionMethod == axisMethodPicked ||
               (set->arrangement == localAxisRadial && windowState.definitionMethod == axisMethodFromFrame)) {
        tool = toolSelectCurve;
    }
    if (toolState[wordCurrentTool] != tool) selectTool(tool);
}

// The common end of a panel command.
void finishPanelCommand() {
    // The drawn lines must go before the refresh, because refreshLocalAxisPanel enables the Set
    // buttons according to whether a drawn line exists. Commands that end here thus also drop an
    // axis line that was drawn but not yet used.
    discardTemporaryCurves();
    refreshLocalAxisPanel();
    redrawPickHighlight();
    redrawLocalAxes();
}

// At either end of the table the step is ignored: with three sets and the last one current, next
// is 3, which fails the range test. The number box is set again regardless, so it agrees with the
// current set.
void stepLocalAxisSet(bool previous) {
    int16_t at = findLocalAxisSetIndex(current());
    int16_t next = (int16_t)(at + (previous ? -1 : 1));
    if (at >= 0 && next >= 0 && next < sets().localAxisSetCount) selectLocalAxisSet(next);
    selectSetNumberComboItem(findLocalAxisSetIndex(current()));
    showKindInBox();
}

// Objects that carry the set lose it, since the set is about to mean something else and its axes
// have to be defined again.
void changeArrangement(int16_t arrangement) {
    LocalAxisSet* set = current();
    if (!set || set->arrangement == arrangement) return;
    unlinkCurrentLocalAxisSet();
    set->arrangement = arrangement;
    clearLocalAxisDefinedFlags();
    // Taking the axis from a circumferential curve carries over to the radial arrangement alone.
    // The method is corrected before clearLocalAxis runs, because that function decides by method
    // which input to discard.
    if (arrangement != localAxisRadial && windowState.definitionMethod == axisMethodFromFrame)
        windowState.definitionMethod = axisMethodPicked;
    clearLocalAxis();
}

// The button has two meanings. For a radial set or a surface set in a 3D model it switches the
// method and waits for a curve to be picked; otherwise it derives the missing axis at once from
// the one already defined.
void chooseComputedMethod() {
    LocalAxisSet* set = current();
    if (windowState.definitionMethod == axisMethodFromFrame) return;
    if (set->arrangement == localAxisRadial || isSurfaceSetOf3dModel()) {
        set->axisADefined = set->axisBDefined = 0;
        windowState.definitionMethod = axisMethodFromFrame;
        return;
    }
    // The missing axis at once; the method stays.
    int16_t method = windowState.definitionMethod;
    // setLocalAxisFromLine chooses its branch by the window's method, so the method is switched
    // for the length of this call and then put back. The argument 0 has no effect on the
    // rectangular branch.
    windowState.definitionMethod = axisMethodFromFrame;
    setLocalAxisFromLine(0);
    windowState.definitionMethod = method;
}

// Takes the box identifier, which must lie between axisShowX and axisShowZ, as the offset from
// axisShowX indexes the three flags.
void toggleElementAxis(int16_t box) {
    uint8_t& on = windowState.showElementAxis[box - axisShowX];
    on = on ? 0 : 1;
    setCheckBox(panel(), box, on != 0);
}

// The panel is hidden while the help dialog runs. Messages are still handled during that time and
// the panel may be gone afterwards, so it is shown again only if panel() still returns the same
// window.
void runHelp(uint16_t dialog) {
    WindowRef window = panel();
    if (window) withdrawWindow(window);
    runModalDialog(dialog, programFrameWindow(), nullptr);
    if (window && panel() == window) {
        showWindow(window, showNormal);
        invalidateWindow(window, true);
    }
}

// The sketches of the help dialogs: a triad, a radial set about its axis, a sphere centre.
void sketchTriad(int32_t w, int32_t h) {
    // Vertical coordinates grow downwards, so the origin lies below the middle and the Y arrow
    // subtracts. In a 300 by 120 picture the origin is (100, 80), with the X tip at (200, 80), the
    // Y tip at (100, 20) and the Z tip at (50, 104).
    int32_t ox = w / 3, oy = h * 2 / 3;
    sketchArrow(ox, oy, ox + w / 3, oy);
    sketchArrow(ox, oy, ox, oy - h / 2);
    sketchArrow(ox, oy, ox - w / 6, oy + h / 5);
    drawTextAt(ox + w / 3 + 4, oy + 4, "X");
    drawTextAt(ox + 4, oy - h / 2, "Y");
    drawTextAt(ox - w / 6 - 12, oy + h / 5, "Z");
}
void sketchArrangements(int32_t w, int32_t h) {
    int32_t cx = w / 2, cy = h / 2;
    sketchLine(cx, 8, cx, h - 8);
    // Eight arrows 45 degrees apart end on an ellipse with half axes 40 and 30. For k = 2 the tip
    // is (cx, cy - 30), straight up, because the sine is subtracted from a coordinate that grows
    // downwards.
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.141592653589793 / 4;
        sketchArrow(cx, cy, cx + (int32_t)std::lround(40 * std::cos(a)), cy - (int32_t)std::lround(30 * std::sin(a)));
    }
    drawTextAt(cx + 6, 14, "Axis");
}
void sketchMethods(int32_t w, int32_t h) {
    sketchLine(20, h - 20, w - 20, 20);
    // The arrow ends at (w / 2, h / 2), the midpoint of the line above, so it runs along the first
    // half of that line.
    sketchArrow(20, h - 20, w / 2, h / 2);
    drawTextAt(w / 2 + 6, h / 2 + 12, "Axis");
}

// Keeps the bitmap of the help dialog shown last, so that it can be deleted when the next one
// replaces it; one bitmap at most stays allocated between dialogs.
BitmapRef shownHelpPicture = nullptr;

intptr_t axisHelpProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        raiseWindow(dialog);
        uint16_t number = getDialogTemplateNumber(dialog);
        const char* headline = number == localAxisSettingHelpDialog       ? "Setting and Assigning Local Axis"
                               : number == localAxisArrangementHelpDialog ? "Local Axis Arrangement Options"
                                                                          : "Methods of Defining the Local Axis";
        setItemWindowText(getDialogItem(dialog, itemHeadline), headline);
        setItemHeadlineFont(dialog, itemHeadline);
        void (*draw)(int32_t, int32_t) = number == localAxisSettingHelpDialog       ? sketchTriad
                                         : number == localAxisArrangementHelpDialog ? sketchArrangements
                                                                                    : sketchMethods;
        BitmapRef picture =
            drawSketchBitmap(dialogUnitsToPixelsX(helpPictureWidth), dialogUnitsToPixelsY(helpPictureHeight), draw);
        if (picture) {
            // The new bitmap goes into the dialog before the old one is deleted. If drawing fails,
            // the dialog opens without a picture and the remembered bitmap is left alone.
            setDialogItemBitmap(dialog, helpPicture, picture);
            if (shownHelpPicture) deleteGdiObject(shownHelpPicture);
            shownHelpPicture = picture;
        }
        return 1;
    }
    // The control identifier is in the low 16 bits of the word; the high half carries the
    // notification and has to be masked off.
    if (message == msgCommand && (int16_t)(word & 0xffff) == itemOk) endDialog(dialog, 1);
    return message == msgCommand;
}

// Selection kinds of the assignment.
template <typename Visit>
void forEachSelectedSegmentChain(Visit visit) {
    // Passes the head of each selected chain and leaves the walk along next to the visitor. The
    // flag has been read by then, so the visitor may clear it.
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->selected) visit(modelTables.curveTable[c]);
}

// Checks line elements against a rectangular set; other arrangements pass untested. With a chain
// given, that chain's elements are tested and selectedOnly has no influence; without one, the
// whole model is searched, optionally limited to selected elements.
bool lineElementsAcceptSet(const LocalAxisSet* set, bool selectedOnly, const Curve* chain) {
    if (set->arrangement != localAxisRectangular) return true;
    auto accepts = [set](const Element* e) {
        // The first two nodes give the element's direction. An empty slot or an element with fewer
        // than two nodes has none, so it cannot refuse the set.
        return !e || e->nodeCount < 2 || isAxisAcceptableForLine(set, e->nodes[0]->coordinates, e->nodes[1]->coordinates);
    };
    if (chain) {
        for (const Curve* s = chain; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e)
                if (!accepts(s->lineElements[e])) return false;
        return true;
    }
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* s = modelTables.curveTable[c]; s; s = s->next)
            for (int16_t e = 0; e < s->lineElementCount; ++e) {
                const Element* el = s->lineElements[e];
                if (el && (!selectedOnly || el->selected) && !accepts(el)) return false;
            }
    return true;
}

constexpr const char* unacceptableDirection = "Unacceptable local axis direction!";


}  // namespace

LocalAxisWindowState& localAxisWindowState() { return windowState; }

// The first test matters when no window is open: two null pointers would otherwise compare equal
// and report an active window.
bool isLocalAxisWindowActive() { return localAxisPanel && activeAttributeWindow == localAxisPanel; }

void openLocalAxisWindow() {
    if (localAxisPanel && toolState[wordCurrentCommand] == commandLocalAxisWindow) {
        raiseWindow(localAxisPanel);
        return;
    }
    leaveCurrentCommand(commandLocalAxisWindow);
    setRunningCommand(commandLocalAxisWindow);
    selectionState.undoAvailable = 0;
    // The rest of the opening code dereferences the current set, so an empty table is given one
    // set before anything else reads it.
    if (sets().localAxisSetCount == 0) {
        resetLocalAxisTable();
        current() = nullptr;
        current() = allocateLocalAxisSet();
    }
    // A current pointer that the table no longer lists is replaced by the last set.
    if (!inTable(current())) makeCurrentAt(sets().localAxisSetCount - 1);
    // Rectangular sets and surface sets in a 3D model start by picking an existing line; the other
    // cases start by drawing one.
    windowState.definitionMethod =
        current()->arrangement == localAxisRectangular || isSurfaceSetOf3dModel() ? axisMethodPicked : axisMethodDrawn;
    // Must be recorded before anything can be drawn in the window, as curves above this count are
    // treated as temporary and get discarded.
    windowState.curveCountAtOpen = modelTables.curveCount;
    windowState.redrawOnClose = 0;
    static const char* const items[] = {"Bucket Mode"};
    appendAttributeMenuItems(items, 1);
    setShowCurrentSetOnly(true);
    WindowRef dialog = createAttributeWindow(localAxisPanelDialog, "Local Axis");
    if (!dialog) return;
    localAxisPanel = activeAttributeWindow = dialog;
    setNumberCombo = getDialogItem(dialog, attributeSetNumber);
    // A curve left selected from earlier work would count as a picked axis and enable the Set
    // buttons.
    clearEverySelection();
    {
        FillingControls filling;
        WindowRef kinds = getDialogItem(dialog, axisKindList);
        addControlString(kinds, "Axis for Line/Curve");
        addControlString(kinds, "Axis for Plane/Surface");
        // The volume entry exists just for analyses with volume elements. Without it a current
        // volume set would have no matching list entry, so that set is turned into a surface set.
        if (isVolumeElementType(analysisSettings.activeAnalysisKind)) addControlString(kinds, "Axis for Volume");
        else if (current()->kind == localAxisVolume) current()->kind = localAxisSurface;
        for (uint8_t& on : windowState.showElementAxis) on = 0;
        for (int16_t box = axisShowX; box <= axisShowZ; ++box) setCheckBox(dialog, box, false);
        fillNumberBox();
    }
    showKindInBox();
    enableAttributeMenuForOpenWindow();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) modelTables.curveTable[c]->keepMark = 1;
    finishPanelCommand();
}

// Called with the code of the command or tool that is about to take over. The window itself
// switches between the line tool and the pickers, so those codes leave it open;
// toolSelectRegionBoundary lies inside the picker range but still closes it.
void closeLocalAxisWindow(int16_t newCode) {
    // The tools the window itself uses: the line tool and the pickers.
    if (newCode == commandLocalAxisWindow || newCode == toolStraightLine ||
        (newCode >= toolSelectNode && newCode <= toolSelectVolumeElement && newCode != toolSelectRegionBoundary))
        return;
    if (!localAxisPanel) {
        finishCommandExit();
        return;
    }
    // Closing ends the chance to undo. The snapshots cleared below may name a deleted set that is
    // freed here, so the two have to go together.
    freeParkedLocalAxisSets();
    discardTemporaryCurves();
    windowState.savedCurveLinks.clear(), windowState.savedSurfaceLinks.clear();
    windowState.savedVolumeLinks.clear(), windowState.savedElementLinks.clear();
    for (uint8_t& on : windowState.showElementAxis) on = 0;
    closeAttributeWindow(localAxisPanel, commandLocalAxisWindow);
}

// Brings the panel into line with the current set and also corrects the set: it stores the
// completeness flag and adapts an arrangement the model's dimension does not allow. It changes
// nothing when the window is closed or the set is not in the table.
void refreshLocalAxisPanel() {
    WindowRef w = panel();
    LocalAxisSet* set = current();
    if (!w || !inTable(set)) return;
    FillingControls filling;
    setDialogItemText(w, attributeName, set->name);
    selectSetNumberComboItem(findLocalAxisSetIndex(set));
    bool twoD = dimension() == 2;
    bool surface3d = isSurfaceSetOf3dModel();
    // The spherical arrangement is not offered in 2D, so such a set becomes radial here. This has
    // to come before the spherical and radial flags are read, or the captions would follow the old
    // arrangement.
    if (twoD && set->arrangement == localAxisSpherical) set->arrangement = localAxisRadial;
    enableItem(axisSpherical, !twoD);
    bool spherical = set->arrangement == localAxisSpherical, radial = set->arrangement == localAxisRadial;
    // In these cases one direction is enough, so the first Set button is hidden and the selector
    // says which coordinate axis the remaining button defines. Other sets that are not spherical
    // show both Set buttons.
    bool singleAxis = radial || set->kind == localAxisLine || surface3d;
    showItem(axisSetFirst, !spherical && !singleAxis);
    for (int16_t item : {axisSelectorGroup, axisSelectorFirst, axisSelectorSecond}) showItem(item, !spherical && singleAxis);
    // The result is written to the set and also steers the rest of the refresh: a complete set can
    // be assigned and displayed, an incomplete one can be edited.
    bool complete = isLocalAxisDefinitionComplete(set, surface3d, dimension());
    set->complete = complete ? 1 : 0;
    enableItem(axisClear, set->axisADefined || set->axisBDefined);
    enableItem(axisReverse, set->axisADefined || set->axisBDefined);

    int16_t method = windowState.definitionMethod;
    if (spherical) {
        setDialogItemText(w, axisMethodInput, "Input the point");
        setDialogItemText(w, axisMethodSelect, "Select the point");
        setDialogItemText(w, axisMethodComputed, "As computed");
        setDialogItemText(w, axisClear, "Clear Point");
        setDialogItemText(w, axisSetSecond, "Set Sphere Center");
    } else if (radial) {
        setDialogItemText(w, axisMethodInput, "Input the axis of radiation");
        setDialogItemText(w, axisMethodSelect, "Select the axis of radiation");
        setDialogItemText(w, axisMethodComputed, "Select the circumferential curve");
        setDialogItemText(w, axisClear, "Clear Axis");
        setDialogItemText(w, axisSetSecond, "Set Axis of Radiation");
        setDialogItemText(w, axisSelectorGroup, "Axis in Circumferential Direction");
    } else {
        setDialogItemText(w, axisMethodInput, "Input the axis");
        setDialogItemText(w, axisMethodSelect, "Select the axis");
        setDialogItemText(w, axisMethodComputed, "As computed");
        setDialogItemText(w, axisClear, "Clear Axis");
        const char* second = "Set Y Axis";
        // The X axis of a line element runs along the element, so the choice is between Z for
        // selector 0 and Y for selector 1.
        if (set->kind == localAxisLine) second = set->axisSelector == 0 ? "Set Z Axis" : "Set Y Axis";
        else if (surface3d && set->axisSelector == 0) second = "Set X Axis";
        setDialogItemText(w, axisSetSecond, second);
        setDialogItemText(w, axisSelectorGroup, "Coordinate Axis of Setting");
    }
    // Arrangements, methods and selectors map to buttons by offset; arrangement 2, for instance,
    // checks axisRectangular + 1, the Radial button.
    checkRadioButton(w, axisRectangular, axisSpherical, axisRectangular + set->arrangement - 1);
    checkRadioButton(w, axisMethodInput, axisMethodComputed, axisMethodInput + method - 1);
    checkRadioButton(w, axisSelectorFirst, axisSelectorSecond, axisSelectorFirst + (set->axisSelector ? 1 : 0));
    setDialogItemText(w, axisSelectorFirst, set->kind == localAxisLine ? "Z Axis" : "X Axis");
    setDialogItemText(w, axisShowZ, spherical    ? "Z Axis(Radial Dir.)"
                                    : surface3d ? "Z Axis(Surface Normal)"
                                                : "Z Axis");

    if (complete) {
        const char* status = spherical                   ? "The radial axis defines the Z axis"
                             : surface3d                 ? "Z axis is in the surface normal dir."
                             : set->kind == localAxisLine ? "X axis is in the element axial dir."
                             : radial                    ? "The central axis defines the Z axis"
                                                         : "Z axis is normal to XY plane.";
        setDialogItemText(w, axisStatusLine, status);
        enableItem(attributeAssign, true);
        enableItem(axisSetFirst, false);
        enableItem(axisSetSecond, false);
        // A complete definition is locked: of the methods, the arrangements and the selectors just
        // the chosen button stays enabled. Clear Axis resets the defined flags, after which the
        // refresh takes the incomplete branch and opens the choices again.
        for (int16_t item = axisMethodInput; item <= axisMethodComputed; ++item)
            enableItem(item, item == axisMethodInput + method - 1);
        for (int16_t item = axisRectangular; item <= axisSpherical; ++item)
            enableItem(item, item == axisRectangular + set->arrangement - 1);
        enableItem(axisSelectorFirst, set->axisSelector == 0);
        enableItem(axisSelectorSecond, set->axisSelector != 0);
        enableItem(axisShowX, !spherical);
        enableItem(axisShowY, !spherical);
        enableItem(axisShowZ, spherical || !twoD);
    } else {
        setDialogItemText(w, axisStatusLine, "Definition of axis is incomplete.");
        enableItem(attributeAssign, false);
        bool curvePicked = firstSelectedCurve() != nullptr;
        bool first = false, second = false;
        // A Set button is enabled when the input its method needs is present: a selected curve, a
        // marked node, or a drawn line or point. Single axis surface and radial sets and sphere
        // centres go through the second button.
        if (surface3d || radial) {
            second = (curvePicked && (method == axisMethodPicked || method == axisMethodFromFrame)) ||
                     (lineDrawn() && method == axisMethodDrawn);
        } else if (spherical) {
            second = (method == axisMethodPicked && firstMarkedNode()) ||
                     (method == axisMethodDrawn && (DrawingTool.pickCount > 0 || lineDrawn()));
        } else if ((curvePicked && method == axisMethodPicked) || (lineDrawn() && method == axisMethodDrawn) ||
                   method == axisMethodFromFrame) {
            // A rectangular set needs two axes, so the button of an axis already defined stays off
            // and the other one remains available.
            first = !set->axisADefined;
            second = !set->axisBDefined;
        }
        enableItem(axisSetFirst, first);
        enableItem(axisSetSecond, second);
        for (int16_t item : {axisMethodInput, axisMethodSelect, axisRectangular, axisRadial, axisSelectorFirst,
                             axisSelectorSecond})
            enableItem(item, true);
        // For a rectangular set the computed method needs exactly one known axis to derive the
        // other from; with none or both defined the two flags are equal and the button is off. A
        // radial set can use it at any time while incomplete.
        enableItem(axisMethodComputed, radial || (!spherical && !surface3d && (set->axisADefined != set->axisBDefined)));
        enableItem(axisSpherical, !twoD);
        for (int16_t item = axisShowX; item <= axisShowZ; ++item) enableItem(item, false);
    }
    if (!spherical && !radial && !complete && !surface3d && set->axisADefined == set->axisBDefined)
        enableItem(axisMethodComputed, false);
    // Comes last because the right tool depends on the completeness found above and on the
    // arrangement, which may have been changed above.
    selectLocalAxisTool(complete);
}

// Dispatches the panel's controls. A case that breaks reaches finishPanelCommand, which discards
// drawn lines and refreshes; a case that returns leaves both the panel and a line still being
// drawn as they are.
void handleLocalAxisPanelCommand(int16_t control, uint16_t notification) {
    LocalAxisSet* set = current();
    if (!set) return;
    switch (control) {
    case attributeNew: createLocalAxisSet(); break;
    case attributeDelete:
        if (confirmResultsDiscardFor("Deleting a local axis")) deleteCurrentLocalAxisSet();
        windowState.redrawOnClose = 1;
        break;
    case attributeAssign:
        confirmAndAssignLocalAxisSet();
        windowState.redrawOnClose = 1;
        break;
    case attributeSetNumber: {
        // A negative entry means the notification brought no choice, so the current set stays.
        int32_t entry = getSetNumberComboSelection(notification);
        if (entry < 0) return;
        selectLocalAxisSet(entry);
        break;
    }
    case attributeName:
        // The name is read as it is typed; the box is not written back meanwhile.
        if (notification == notifyEditChange) readSetNameField(panel(), set->name, (int32_t)sizeof set->name);
        return;
    case attributePrevious: stepLocalAxisSet(true); break;
    case attributeNext: stepLocalAxisSet(false); break;
    case axisKindList:
        if (notification != notifySelectionChange) return;
        changeLocalAxisSetKind((int16_t)getControlSelection(getDialogItem(panel(), axisKindList)));
        break;
    case axisSetFirst: setLocalAxisFromLine(0), windowState.redrawOnClose = 1; break;
    case axisSetSecond:
        if (set->arrangement == localAxisSpherical) setSphereCenter();
        else setLocalAxisFromLine(1);
        windowState.redrawOnClose = 1;
        break;
    case axisReverse: reverseLocalAxisDirection(), windowState.redrawOnClose = 1; break;
    case axisClear:
        // Clear does more than reset the axes: it also takes the set away from the objects it was
        // assigned to, since an incomplete set must not stay in use.
        unlinkCurrentLocalAxisSet();
        clearLocalAxisDefinedFlags();
        windowState.redrawOnClose = 1;
        break;
    // Button offsets become arrangement values that start at 1, so the third button gives 3.
    // Clicking the active button returns early, which keeps its existing definition and
    // assignments.
    case axisRectangular: case axisRadial: case axisSpherical:
        if (set->arrangement == control - axisRectangular + 1) return;
        changeArrangement((int16_t)(control - axisRectangular + 1));
        break;
    case axisMethodInput: case axisMethodSelect:
        if (windowState.definitionMethod == control - axisMethodInput + 1) return;
        windowState.definitionMethod = (int16_t)(control - axisMethodInput + 1);
        break;
    case axisMethodComputed: chooseComputedMethod(); break;
    case axisSelectorFirst: case axisSelectorSecond: {
        int16_t selector = (int16_t)(control - axisSelectorFirst);
        // A definition made for one coordinate axis does not carry over to the other, so it is
        // cleared when the selector really changes; clicking the active button again keeps it.
        if (set->axisSelector != selector) {
            if (set->arrangement == localAxisSpherical) clearSphereCenter();
            else clearLocalAxis();
            set->axisSelector = selector;
        }
        break;
    }
    case axisShowX: case axisShowY: case axisShowZ: toggleElementAxis(control); break;
    case axisSettingHelp: runHelp(localAxisSettingHelpDialog); break;
    case axisArrangementHelp: runHelp(localAxisArrangementHelpDialog); break;
    case axisMethodHelp: runHelp(localAxisMethodHelpDialog); break;
    default: return;
    }
    finishPanelCommand();
}

// The number box is refilled before the selection, because selecting the set also selects its
// entry in that box, which must already list it.
void createLocalAxisSet() {
    current() = allocateLocalAxisSet();
    fillNumberBox();
    selectLocalAxisSet(sets().localAxisSetCount - 1);
    selectionState.undoAvailable = 0;
}

// Accepts an index outside the table, which makeCurrentAt clamps. Changing sets withdraws Undo, so
// an operation that wants to offer it has to set the flag after this call.
void selectLocalAxisSet(int32_t index) {
    makeCurrentAt(index);
    showKindInBox();
    refreshLocalAxisPanel();
    redrawLocalAxes();
    redrawPickHighlight();
    selectionState.undoAvailable = 0;
}

void changeLocalAxisSetKind(int16_t entry) {
    if (entry < 0) return;
    LocalAxisSet* set = current();
    int16_t kind = (int16_t)(entry + 1);
    if (kind != set->kind) {
        // Objects already using the set were assigned it for its present kind, so the kind of an
        // assigned set stays fixed. With the user's consent a new set takes the requested kind; if
        // the user declines, showKindInBox at the end puts the list back to the old entry.
        if (isSetAssigned(set)) {
            if (askGenerateNewAttributeSet("The type of an assigned set cannot be altered!", "A new set is created.")) {
                createLocalAxisSet();
                current()->kind = kind;
                clearLocalAxisDefinedFlags();
            }
        } else {
            set->kind = kind;
            set->reversed = set->axisADefined = set->axisBDefined = 0;
            clearLocalAxisDefinedFlags();
        }
    }
    showKindInBox();
}

// Defines axisA for which = 0 and axisB otherwise, from a drawn line, a picked curve, the other
// axis or the centre line of a circular curve. It returns false when the input is absent or
// unsuitable, and in those cases the set has not been changed.
bool setLocalAxisFromLine(int16_t which) {
    LocalAxisSet* set = current();
    if (!set) return false;
    bool surface3d = isSurfaceSetOf3dModel();
    int16_t method = windowState.definitionMethod;
    if (method == axisMethodDrawn || method == axisMethodPicked) {
        double line[2][3];
        if (method == axisMethodDrawn) {
            Curve* drawn = drawnLine();
            if (!drawn) return false;
            // The end points are copied out before discardTemporaryCurves retires the curve they
            // come from.
            getCurveChainEnds(drawn, line);
            hideCurve(drawn);
            discardTemporaryCurves();
        } else {
            Curve* picked = firstSelectedCurve();
            if (!picked) return false;
            // An axis is stored as two end points, so a bent chain is turned down with a notice
            // and its selection is kept.
            if (!isStraightCurveChain(picked)) {
                showNotice("A curved line cannot be defined as the axis of radial coordinates");
                return false;
            }
            getCurveChainEnds(picked, line);
            // An unmeshed construction line disappears once it defines an axis.
            if (picked->lineElementCount == 0 || !picked->lineElements || !picked->lineElements[0] ||
                picked->lineElements[0]->nodeCount < 2)
                hideCurve(picked);
            deselectAllCurves();
        }
        defineLocalAxisFromLine(set, which, line, surface3d, dimension());
    } else if (set->arrangement == localAxisRectangular && !surface3d) {
        // One axis is already known here and the missing one is derived from it, so no curve is
        // needed.
        completeLocalAxesAsComputed(set);
    } else {
        Curve* picked = firstSelectedCurve();
        if (!picked) return false;
        double axis[2][3];
        // Reached by radial sets and by surface sets in a 3D model: the picked curve is a circular
        // one, and its axis becomes the set's axis.
        CircleAxisOutcome outcome = computeCurveCircleAxis(picked, axis);
        if (outcome != circleAxisFound) {
            showNotice(circleAxisNotice(outcome));
            return false;
        }
        // Copies two points of three coordinates, six doubles in all, into the chosen axis.
        std::memcpy(which == 0 ? set->axisA : set->axisB, axis, sizeof axis);
        (which == 0 ? set->axisADefined : set->axisBDefined) = 1;
        deselectAllCurves();
    }
    redrawLocalAxes();
    return true;
}

// The centre is stored as the first point of axisB, and axisBDefined marks it as present. Without
// a point or a marked node the set keeps its earlier state.
void setSphereCenter() {
    LocalAxisSet* set = current();
    if (windowState.definitionMethod == axisMethodDrawn) {
        const double* point = nullptr;
        // A digitised point takes precedence over a drawn line, of which the start point of the
        // first one drawn since opening is used.
        if (DrawingTool.pickCount > 0 && DrawingTool.pickedPoints[0]) point = DrawingTool.pickedPoints[0]->coordinates;
        else if (lineDrawn()) point = modelTables.curveTable[windowState.curveCountAtOpen]->endPoints[0]->coordinates;
        if (!point) return;
        // The coordinates are copied before the cleanup below, since the pointer may lead into a
        // curve that is about to be retired.
        std::memcpy(set->axisB[0], point, sizeof set->axisB[0]);
        if (lineDrawn()) discardTemporaryCurves();
        else resetPointInput();
    } else {
        Node* node = firstMarkedNode();
        if (!node) {
            redrawLocalAxes();
            return;
        }
        std::memcpy(set->axisB[0], node->coordinates, sizeof set->axisB[0]);
    }
    set->axisBDefined = 1;
    redrawLocalAxes();
}

// Drops the pending input that belongs to the current method and then the flag. The stored
// coordinates remain but no longer count.
void clearSphereCenter() {
    if (windowState.definitionMethod == axisMethodDrawn) {
        if (lineDrawn()) discardTemporaryCurves();
        else resetPointInput();
    } else if (Node* node = firstMarkedNode()) {
        node->selected = 0;
    }
    current()->axisBDefined = 0;
    redrawLocalAxes();
}

// Discards the input of the current method and marks both axes undefined. Unlike the Clear button
// it leaves assignments alone, so changeArrangement unlinks the set itself beforehand.
void clearLocalAxis() {
    int16_t method = windowState.definitionMethod;
    if (method == axisMethodDrawn) discardTemporaryCurves();
    else if (method == axisMethodPicked) {
        if (Curve* curve = firstSelectedCurve()) curve->selected = 0;
    } else {
        deselectAllCurves();
    }
    current()->axisADefined = current()->axisBDefined = 0;
    redrawLocalAxes();
}

void reverseLocalAxisDirection() {
    reverseLocalAxisSet(current(), isSurfaceSetOf3dModel());
    redrawLocalAxes();
}

void confirmAndAssignLocalAxisSet() {
    // Refusing to discard the results ends the command before a link or the last action is
    // touched.
    if (!confirmResultsDiscardFor("Assigning a local axis")) return;
    assignLocalAxisSetToSelection();
    // The button's assignment is undone as the shared one is.
    toolState[wordLastAction] = actionAttributeAssigned;
}

void assignLocalAxisSetToSelection() {
    LocalAxisSet* set = current();
    if (!set) return;
    // The snapshot has to precede the first changed link. The set count is kept with it, so that
    // undoLocalAxisAssignment can cut the table back to this length.
    saveLocalAxisLinks();
    sets().localAxisCountBeforeAssign = sets().localAxisSetCount;
    switch (selectionObjectKind()) {
    case PickedObjects::curves: {
        bool refused = false;
        // All selected chains are tested before the first is changed, so one unsuitable element
        // rejects the whole assignment and no chain is left half done.
        forEachSelectedSegmentChain([&](Curve* chain) { refused = refused || !lineElementsAcceptSet(set, false, chain); });
        if (refused) {
            showNotice(unacceptableDirection);
            break;
        }
        // The set goes to every segment of the chain and to its line elements, not just to the
        // head that carries the selection. The selection is cleared along the way.
        forEachSelectedSegmentChain([set](Curve* chain) {
            chain->selected = 0;
            for (Curve* s = chain; s; s = s->next) {
                s->localAxisSet = set;
                for (int16_t e = 0; e < s->lineElementCount; ++e)
                    if (s->lineElements[e]) s->lineElements[e]->localAxisSet = set;
            }
        });
        break;
    }
    case PickedObjects::surfaceMeshes:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            SurfaceMesh* m = modelTables.surfaceMeshTable[i];
            if (!m->selected) continue;
            m->selected = 0;
            m->localAxisSet = set;
            // The elements carry their own links, so they have to follow the mesh; an earlier
            // assignment to single elements is overwritten.
            for (int32_t e = 0; e < m->elementCount; ++e) m->elements[e]->localAxisSet = set;
        }
        break;
    case PickedObjects::volumeMeshes:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* m = modelTables.volumeMeshTable[i];
            if (!m->selected) continue;
            m->selected = 0;
            m->localAxisSet = set;
            for (int32_t e = 0; e < m->elementCount; ++e) m->elements[e]->localAxisSet = set;
        }
        break;
    case PickedObjects::lineElements:
        if (!lineElementsAcceptSet(set, true, nullptr)) {
            showNotice(unacceptableDirection);
            break;
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next)
                for (int16_t e = 0; e < s->lineElementCount; ++e) {
                    Element* el = s->lineElements[e];
                    // Assigns to the single element and leaves its curve's link as it is, so the
                    // two may differ afterwards. The comma keeps both actions under the condition.
                    if (el && el->selected) el->localAxisSet = set, el->selected = 0;
                }
        break;
    case PickedObjects::planarElements:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            for (int32_t e = 0; e < modelTables.surfaceMeshTable[i]->elementCount; ++e) {
                Element* el = modelTables.surfaceMeshTable[i]->elements[e];
                if (el->selected) el->localAxisSet = set, el->selected = 0;
            }
        break;
    case PickedObjects::solidElements:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            for (int32_t e = 0; e < modelTables.volumeMeshTable[i]->elementCount; ++e) {
                Element* el = modelTables.volumeMeshTable[i]->elements[e];
                if (el->selected) el->localAxisSet = set, el->selected = 0;
            }
        break;
    default: break;
    }
    afterLinkChange();
}

// Makes the set of the selected objects the current one. If they disagree, or have no set that the
// table lists, the user is told and the current set stays as it was.
void pickLocalAxisSetOfSelection() {
    LocalAxisSet* remembered = current();
    LocalAxisSet* candidate = nullptr;
    bool uniform = true;
    auto visit = [&](LocalAxisSet* link) {
        if (!candidate) candidate = link;
        else if (link != candidate) uniform = false;
    };
    switch (selectionObjectKind()) {
    case PickedObjects::curves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            if (modelTables.curveTable[c]->selected) visit(modelTables.curveTable[c]->localAxisSet);
        break;
    case PickedObjects::surfaceMeshes:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
            if (modelTables.surfaceMeshTable[i]->selected) visit(modelTables.surfaceMeshTable[i]->localAxisSet);
        break;
    case PickedObjects::volumeMeshes:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
            if (modelTables.volumeMeshTable[i]->selected) visit(modelTables.volumeMeshTable[i]->localAxisSet);
        break;
    default:
        // The remaining selection kinds are elements, which one walk over the elements covers; it
        // acts on those that are selected.
        forEachAttributeElement([&](Element* e) {
            if (e && e->selected) visit(e->localAxisSet);
        });
        break;
    }
    selectionState.undoAvailable = 0;
    if (!uniform) {
        current() = remembered;
        showInformationNotice("Local axis sets of the selected objects are not uniform!");
        return;
    }
    // A link to a set that the table no longer lists is treated like no assignment, so such a set
    // cannot become current.
    if (!candidate || !inTable(candidate)) {
        current() = remembered;
        showNotice("Local axis sets are not assigned to the selected objects!");
        return;
    }
    current() = candidate;
    showKindInBox();
    refreshLocalAxisPanel();
    redrawLocalAxes();
}

// Clears the links of the selected objects whichever set they carry, not just the current one. The
// sets themselves stay in the table, and the selection is kept.
void removeLocalAxisSetFromSelection() {
    if (!confirmResultsDiscardFor("Deleting a local axis")) return;
    saveLocalAxisLinks();
    switch (selectionObjectKind()) {
    case PickedObjects::curves:
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            for (Curve* s = modelTables.curveTable[c]; s; s = s->next) {
                // A segment qualifies by its own flag or by that of its chain's head, so selecting
                // the head covers the whole chain.
                if (!s->selected && !modelTables.curveTable[c]->selected) continue;
                s->localAxisSet = nullptr;
                for (int16_t e = 0; e < s->lineElementCount; ++e)
                    if (s->lineElements[e]) s->lineElements[e]->localAxisSet = nullptr;
            }
        break;
    case PickedObjects::surfaceMeshes:
        for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
            SurfaceMesh* m = modelTables.surfaceMeshTable[i];
            if (!m->selected) continue;
            m->localAxisSet = nullptr;
            for (int32_t e = 0; e < m->elementCount; ++e) m->elements[e]->localAxisSet = nullptr;
        }
        break;
    case PickedObjects::volumeMeshes:
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
            VolumeMesh* m = modelTables.volumeMeshTable[i];
            if (!m->selected) continue;
            m->localAxisSet = nullptr;
            for (int32_t e = 0; e < m->elementCount; ++e) m->elements[e]->localAxisSet = nullptr;
        }
        break;
    default:
        forEachAttributeElement([](Element* e) {
            if (e && e->selected) e->localAxisSet = nullptr;
        });
        break;
    }
    afterLinkChange();
    redrawPickHighlight();
}

// Takes the current set away from the entire model, regardless of selection, and reports whether
// an object had it. No snapshot is taken here; a caller that wants to offer Undo has to save the
// links first.
bool unlinkCurrentLocalAxisSet() {
    LocalAxisSet* set = current();
    bool removed = false;
    forEachLink([&](LocalAxisSet*& link) {
        // The test for a null set matters: without a current set, objects that have none would
        // match and be reported as changed.
        if (link == set && set) link = nullptr, removed = true;
    });
    if (removed) noteAttributeChange(), redrawLocalAxes();
    return removed;
}

void deleteCurrentLocalAxisSet() {
    // Saved before the set is unlinked, so the snapshot still shows which objects used it and
    // undoLocalAxisDeletion can give it back.
    saveLocalAxisLinks();
    LocalAxisSet* set = current();
    if (!inTable(set)) return;
    unlinkCurrentLocalAxisSet();
    // Construction lines hidden when they defined an axis show again.
    auto same = [](const double* a, const double* b) {
        // The tolerance is absolute and meant for copied coordinates. From a magnitude of 8 upward
        // neighbouring doubles lie further apart than 1e-15, so there it amounts to exact
        // equality.
        return std::fabs(a[0] - b[0]) <= 1e-15 && std::fabs(a[1] - b[1]) <= 1e-15 && std::fabs(a[2] - b[2]) <= 1e-15;
    };
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        Curve* curve = modelTables.curveTable[c];
        if (!curve->endPoints[0] || !curve->endPoints[1]) continue;
        const double* s = curve->endPoints[0]->coordinates;
        const double* e = curve->endPoints[1]->coordinates;
        // Both stored axes are compared in both directions, because a reversed axis may hold the
        // curve's end points in the opposite order.
        for (const double(*axis)[3] : {set->axisA, set->axisB})
            if ((same(s, axis[0]) && same(e, axis[1])) || (same(s, axis[1]) && same(e, axis[0])))
                curve->displayFlags[0] = curve->displayFlags[visibilityFlag] = 1;
    }
    // The last remaining set is not removed but has its definition cleared, so the panel still has
    // a current set to work on.
    if (sets().localAxisSetCount > 1) {
        // The position is taken before the table is compacted, when the set can still be found.
        // Deleting index 1 of four makes the set that moves up to index 1 current; deleting index
        // 3 falls back to index 2.
        int16_t position = findLocalAxisSetIndex(set);
        // Compaction goes by these marks, so the other sets are marked first; leftovers from an
        // earlier purge could otherwise remove them too.
        for (int16_t i = 0; i < sets().localAxisSetCount; ++i) sets().localAxisSetTable[i]->keepInTable = 1;
        set->keepInTable = 0;
        sets().savedCurrentLocalAxisSet = set;
        compactLocalAxisSets();
        makeCurrentAt(position);
    } else {
        clearLocalAxisDefinedFlags();
    }
    fillNumberBox();
    showKindInBox();
    refreshLocalAxisPanel();
    toolState[wordLastAction] = actionAttributeSetDeleted;
    afterLinkChange();
    redrawPickHighlight();
}

// Removes sets that no object refers to. The marks start at 0 and the walk over the links raises
// them for sets in use. A table with one set or none is left alone.
void purgeUnusedLocalAxisSets() {
    if (sets().localAxisSetCount <= 1) return;
    for (int16_t i = 0; i < sets().localAxisSetCount; ++i) sets().localAxisSetTable[i]->keepInTable = 0;
    forEachLink([](LocalAxisSet*& link) {
        if (link && inTable(link)) link->keepInTable = 1;
    });
    LocalAxisSet* set = current();
    int16_t position = findLocalAxisSetIndex(set);
    sets().savedCurrentLocalAxisSet = set;
    // A current set in last place is kept even if unused, which spares one that has just been
    // created and not yet assigned.
    if (set && position == sets().localAxisSetCount - 1) set->keepInTable = 1;
    compactLocalAxisSets();
    if (!inTable(set)) makeCurrentAt(position);
    // Removing earlier sets shifts the current one: at index 3 with two unused sets before it, it
    // ends at index 1. The number box and the panel are then rebuilt; with an unchanged index they
    // are left as they are.
    if (findLocalAxisSetIndex(current()) != position) {
        fillNumberBox();
        selectLocalAxisSet(findLocalAxisSetIndex(current()));
    }
}

// The links go back first, so that objects refer to their former sets before the table is
// shortened. Sets added since the assignment fall off the end, and if the current one was among
// them the last remaining set takes over.
void undoLocalAxisAssignment() {
    restoreLocalAxisLinks();
    noteAttributeChange();
    sets().localAxisSetCount = sets().localAxisCountBeforeAssign;
    freeParkedLocalAxisSets();
    if (!inTable(current())) makeCurrentAt(sets().localAxisSetCount - 1);
    refreshLocalAxisPanel();
    redrawLocalAxes();
}

void undoLocalAxisDeletion() {
    restoreLocalAxisLinks();
    // The number box is refilled when the restoring call reports a change, and this must happen
    // before the entry of the current set is selected below.
    if (restoreLocalAxisSetOrder()) fillNumberBox();
    selectSetNumberComboItem(findLocalAxisSetIndex(current()));
    showKindInBox();
    refreshLocalAxisPanel();
    noteAttributeChange();
    redrawLocalAxes();
}

// Returns 1 if the clicked object has a listed set, which becomes current, 0 if the window is not
// active or nothing suitable is selected, and -1 if the kind of selection is not handled or the
// object was offered the current set.
int16_t handleLocalAxisDoubleClick() {
    if (!isLocalAxisWindowActive()) return 0;
    int32_t selected = 0;
    LocalAxisSet** link = nullptr;
    switch (selectionObjectKind()) {
    case PickedObjects::curves: {
        Curve* c = firstSelectedOf(modelTables.curveTable, modelTables.curveCount, &selected);
        // A curve without line elements gives no link, so a double click on it ends with 0.
        if (c && c->lineElementCount > 0) link = &c->localAxisSet;
        break;
    }
    case PickedObjects::surfaceMeshes: {
        SurfaceMesh* s = firstSelectedOf(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount, &selected);
        if (s) link = &s->localAxisSet;
        break;
    }
    case PickedObjects::volumeMeshes: {
        VolumeMesh* v = firstSelectedOf(modelTables.volumeMeshTable, modelTables.volumeMeshCount, &selected);
        if (v) link = &v->localAxisSet;
        break;
    }
    case PickedObjects::lineElements: case PickedObjects::planarElements: case PickedObjects::solidElements: {
        Element* hit = nullptr;
        forEachAttributeElement([&](Element* e) {
            if (e && e->selected && !hit) hit = e;
        });
        if (hit) link = &hit->localAxisSet;
        break;
    }
    default: beepWarning(); return -1;
    }
    if (!link) return 0;
    if (*link && inTable(*link)) {
        enableAttributeMenuForOpenWindow();
        beepWarning();
        // When the clicked object already uses the current set, the panel and the overlay need no
        // update.
        if (*link != current()) {
            current() = *link;
            showKindInBox();
            refreshLocalAxisPanel();
            redrawLocalAxes();
        }
        return 1;
    }
    beepWarning();
    // The object under the cursor alone is selected while it is offered the set.
    confirmAndAssignLocalAxisSet();
    // The user may have refused the assignment, which leaves the object selected, so the picked
    // objects are cleared here in either case.
    clearPickedObjectsOfHighlightKind();
    return -1;
}

