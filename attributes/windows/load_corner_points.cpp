// The "Load Point" dialog of bilinear loads: it stands in for the load window while a
// corner is edited, with the node selection tool current so that a clicked node gives
// the corner; on O.K. the corner is stored, a corner at the same point is dropped and
// the four are put in quadrilateral order.
#include "attributes/windows/load_corner_points.h"

#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "geometry/vector_math.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "session/tool_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Doubles as the open flag: null means no corner is being edited, and the functions below that
// serve the dialog return at once.
WindowRef cornerDialog = nullptr;
// Index from 0 to 3 of the corner that O.K. will write; the user sees it counted from 1.
int16_t editedCorner = 0;

namespace {

// Marks a coordinate with no value yet. Tests compare the magnitude with it, and those written as
// !(fabs < limit) also count a NaN as unset.
constexpr double unsetCornerCoordinate = 1e29;

// Clicks and typing change this copy alone; the load set's corner is written when the dialog
// closes with O.K., so Cancel has no coordinates to put back.
double cornerWorkPoint[3] = {unsetCornerCoordinate, unsetCornerCoordinate, unsetCornerCoordinate};
// The tool, the selection flag and the active panel are saved at opening and put back at closing.
// A tool of 0 means there is none to return to.
int16_t toolBeforeCorner = 0;
uint8_t dontSelectBeforeCorner = 0;
WindowRef panelBeforeCorner = nullptr;

intptr_t cornerDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

const DialogItemTemplate cornerItems[] = {
    {6, itemStaticText, "1. Click a node to bring in", 6, 4, 120, 10, 0},
    {7, itemStaticText, "     its coordinates.", 6, 14, 120, 10, 0},
    {8, itemStaticText, "2. Edit the items if necessary.", 6, 26, 120, 10, 0},
    {9, itemStaticText, "X", 6, 42, 10, 10, 0},
    {cornerX, itemEdit, "", 18, 40, 60, 12, 0},
    {10, itemStaticText, "Y", 6, 58, 10, 10, 0},
    {cornerY, itemEdit, "", 18, 56, 60, 12, 0},
    {11, itemStaticText, "Z", 6, 74, 10, 10, 0},
    {cornerZ, itemEdit, "", 18, 72, 60, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 86, 40, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 86, 58, 40, 14, 0},
};
const DialogTemplate cornerTemplates[] = {
    {cornerPointTemplate, "Load Point", 132, 92, DIALOG_ITEMS(cornerItems), nullptr},
};
DialogTemplateTable cornerTemplateTable(cornerTemplates, 1);

int16_t coordinateCount() { return analysisSettings.analysisDimension == 3 ? 3 : 2; }

// In a plane model Z is not looked at, so (2, 5, unset) is complete there but not in a model of
// dimension 3.
bool isWorkPointComplete() {
    for (int16_t k = 0; k < coordinateCount(); ++k)
        if (!(std::fabs(cornerWorkPoint[k]) < unsetCornerCoordinate)) return false;
    return true;
}

// Unset coordinates appear as blank fields, so the marker value never reaches the user.
void showWorkPoint() {
    FillingControls filling;
    for (int16_t k = 0; k < 3; ++k) {
        if (std::fabs(cornerWorkPoint[k]) < unsetCornerCoordinate)
            setDialogItemReal(cornerDialog, cornerX + k, cornerWorkPoint[k]);
        else
            setDialogItemText(cornerDialog, cornerX + k, "");
    }
}

void enableOkByWorkPoint() {
    if (isWorkPointComplete()) enableDialogItem(cornerDialog, itemOk);
    else disableDialogItem(cornerDialog, itemOk);
}

// The item number minus cornerX is the index into the work point, which needs the X, Y and Z
// fields to be numbered in sequence.
void readTypedCoordinate(int16_t item) {
    if (isKeyDown(keyReturn)) return;
    char text[dialogTextCapacity];
    double value = 0.0;
    if (getDialogItemText(cornerDialog, item, text) && parseRealField(text, &value))
        cornerWorkPoint[item - cornerX] = value;
    enableOkByWorkPoint();
}

intptr_t cornerDialogProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Stands before the suppression test so that the handle is dropped even while messages are
    // being ignored; otherwise it would go on naming a destroyed window.
    if (message == msgDestroy && window == cornerDialog) cornerDialog = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgInitDialog: return 1;
    case msgClose: closeCornerPointDialog(false); return 1;
    case msgCommand: {
        int16_t item = (int16_t)(word & 0xffff);
        if (item == itemCancel && lng == 0) {
            closeCornerPointDialog(false);
            return 1;
        }
        handleCornerDialogCommand(item, (uint16_t)(word >> 16));
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

// Does nothing without a current load set, with a corner outside 0 to 3, or while another corner
// is being edited. The changes to panel, tool and selection flag come after the window exists, so
// a failed creation leaves them alone.
void openCornerPointDialog(int16_t corner) {
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || cornerDialog || corner < 0 || corner > 3) return;
    if (!set->cornerPoints) allocateCornerPoints(set);
    editedCorner = corner;
    char title[32];
    snprintf(title, sizeof title, "Load Point %d", corner + 1);
    cornerDialog = createPlacedDialog(cornerPointTemplate, title, &anchorRightOfView, cornerDialogProc);
    if (!cornerDialog) return;
    panelBeforeCorner = activePanel;
    activePanel = cornerDialog;
    const LoadCornerPoints* corners = set->cornerPoints;
    // A corner defined earlier opens with its stored coordinates, a new one with blank fields.
    for (int16_t k = 0; k < 3; ++k)
        cornerWorkPoint[k] = corners->defined[corner] ? corners->points[corner][k] : unsetCornerCoordinate;
    showWorkPoint();
    if (loadConditionPanel) showWindow(loadConditionPanel, showHide);
    toolBeforeCorner = toolState[wordCurrentTool];
    if (toolBeforeCorner != toolSelectNode) selectTool(toolSelectNode);
    // Saved before it is overwritten, since closing restores this value and not a fixed 0.
    dontSelectBeforeCorner = dontSelectLoads;
    dontSelectLoads = 1;
    disableDialogItem(cornerDialog, itemOk);
    redrawLoadSymbols();
}

void handleCornerDialogCommand(int16_t item, uint16_t notification) {
    if (!cornerDialog || messageSuppressionFlag) return;
    switch (item) {
    case itemOk: closeCornerPointDialog(true); break;
    case itemCancel: closeCornerPointDialog(false); break;
    case cornerX: case cornerY: case cornerZ:
        if (notification == notifyEditChange) readTypedCoordinate(item);
        break;
    default: break;
    }
}

// A node supplies all three coordinates, so O.K. is enabled without the completeness test that
// typing goes through. Its Z is kept in a plane model too.
void takeCornerFromNode(const Node* node) {
    if (!cornerDialog || !node) return;
    for (int16_t k = 0; k < 3; ++k) cornerWorkPoint[k] = node->coordinates[k];
    showWorkPoint();
    enableDialogItem(cornerDialog, itemOk);
    redrawLoadSymbols();
}

// Returns true if corners were exchanged, which also changes their numbers, so an index held from
// before may name another point. With a null pointer or fewer than four defined corners nothing is
// touched.
bool orderCornerPoints(LoadCornerPoints* corners) {
    if (!corners) return false;
    for (uint8_t defined : corners->defined)
        if (!defined) return false;
    bool exchanged = false;
    for (int b = 0; b < 4; ++b) {
        int c1 = (b + 1) % 4, c2 = (b + 2) % 4, c3 = (b + 3) % 4;
        double u1[3], u2[3], u3[3];
        computeUnitDirection(corners->points[b], corners->points[c1], u1);
        computeUnitDirection(corners->points[c1], corners->points[c2], u2);
        computeUnitDirection(corners->points[c2], corners->points[c3], u3);
        // Around a proper quadrilateral the third side runs back against the first. For (0,0),
        // (1,0), (0,1), (1,1) the first and third directions give 1 and the first and second about
        // -0.71, so the last two points change places and the square is in order. For the ordered
        // square the products are -1 and 0, and nothing moves. Starting from each corner in turn,
        // with indices wrapping at 4, lets later passes correct what an earlier exchange left
        // crossed.
        if (computeDotProduct3(u1, u3) > computeDotProduct3(u1, u2)) {
            double kept[3];
            std::memcpy(kept, corners->points[c2], sizeof kept);
            std::memcpy(corners->points[c2], corners->points[c3], sizeof kept);
            std::memcpy(corners->points[c3], kept, sizeof kept);
            exchanged = true;
        }
    }
    return exchanged;
}

void closeCornerPointDialog(bool store) {
    if (!cornerDialog) return;
    WindowRef dialog = cornerDialog;
    // Cleared before the window goes, so that messages sent during closing, or a second call, find
    // no open dialog.
    cornerDialog = nullptr;
    // If another panel has become active meanwhile, it stays active.
    if (activePanel == dialog) activePanel = panelBeforeCorner;
    closeWindowQuietly(dialog);
    LoadSet* set = attributeSetTables.currentLoadSet;
    if (store && set && set->cornerPoints) {
        LoadCornerPoints* corners = set->cornerPoints;
        // A plane model has no Z to type; its corners lie in z = 0.
        for (int16_t k = coordinateCount(); k < 3; ++k)
            if (!(std::fabs(cornerWorkPoint[k]) < unsetCornerCoordinate)) cornerWorkPoint[k] = 0.0;
        std::memcpy(corners->points[editedCorner], cornerWorkPoint, sizeof cornerWorkPoint);
        corners->defined[editedCorner] = 1;
        // The corner just stored wins: if corner 2 is placed on corner 0, corner 0 becomes
        // undefined and is zeroed. The edited corner is skipped, as it would match itself.
        for (int16_t i = 0; i < 4; ++i) {
            if (i == editedCorner || !corners->defined[i]) continue;
            if (isSamePoint(corners->points[i], corners->points[editedCorner], 1e-15)) {
                corners->defined[i] = 0;
                for (double& coordinate : corners->points[i]) coordinate = 0.0;
                break;
            }
        }
        // Comes after the duplicate check because ordering needs four defined corners; when one
        // has just been dropped it returns false and no notice appears.
        if (orderCornerPoints(corners)) showNotice("Load points will be renumbered.");
        noteLoadChange();
    }
    if (loadConditionPanel) {
        showWindow(loadConditionPanel, showNormal);
        raiseWindow(loadConditionPanel);
        refreshLoadConditionWindow();
    }
    // The tool is selected again just when it differs from the current one.
    if (toolBeforeCorner && toolState[wordCurrentTool] != toolBeforeCorner) selectTool(toolBeforeCorner);
    dontSelectLoads = dontSelectBeforeCorner;
    redrawLoadSymbols();
}

// Draws the numbers as the dialog title counts them, from 1, for the defined corners of a bilinear
// load; screen positions are rounded to the nearest pixel.
void drawCornerNumbers() {
    const LoadSet* set = attributeSetTables.currentLoadSet;
    if (!set || set->loadKind != loadBilinear || !set->cornerPoints) return;
    selectSmallFontArial10();
    setTextColor(rgbColor(255, 0, 0));
    setTransparentBackground(true);
    for (int16_t i = 0; i < 4; ++i) {
        if (!set->cornerPoints->defined[i]) continue;
        double screen[3] = {0, 0, 0};
        projectPointToScreen(set->cornerPoints->points[i], screen, 2);
        char text[8];
        snprintf(text, sizeof text, "%d", i + 1);
        drawTextAt((int32_t)std::lround(screen[0]), (int32_t)std::lround(screen[1]), text);
    }
}

// Three of the four corners are enough. A null set or one without corner points counts as zero and
// gets the notice too, so a call that returns false has already told the user.
bool areCornersSufficient(const LoadSet* set) {
    int16_t defined = 0;
    for (int16_t i = 0; set && set->cornerPoints && i < 4; ++i) defined = (int16_t)(defined + (set->cornerPoints->defined[i] ? 1 : 0));
    if (defined >= 3) return true;
    showNotice("The points of load intensity are insufficiently defined!");
    return false;
}
