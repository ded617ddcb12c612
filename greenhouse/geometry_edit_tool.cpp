// The geometry tool's press in a one-span house: which members a pick selects, the
// refusals, and the highlight with the dimension labels of what was selected.
#include "greenhouse/geometry_edit_tool.h"

#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/definition_bar.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_refresh.h"
#include "greenhouse/menu_item_lists.h"
#include "greenhouse/picked_member_panels.h"
#include "greenhouse/solid_ground_box.h"

#include "geometry/curve_display_points.h"
#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/picking.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "model/model_file_layout.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/cursors.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/window_system.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A press on a curve fills `members` with what moves together: the parts of one frame, or a single
// purlin. A drag or a number typed in the panel then moves those curves, writes the new place into
// the definition and ends in refreshAfterMemberEdit. Empty `members` means nothing is selected,
// whatever `editedKind` says. `pickedVector` is where the drag started and `currentVector` the
// last accepted place, while `dragging` decides both the rounding step and how much is refreshed.
GeometryEditState state = {{}, -1, editedFrame, 0, 2, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, {0, 0}, {0, 0}, false, nullptr, {}, {}};

// The English texts are only a start: openGeometryPanel puts in the title, the unit and the Korean
// range notice once the panel exists. The range item is hidden until a typed value is refused.
constexpr DialogItemTemplate frameGapItems[] = {
    {geometryPanelLabel, itemStaticText, "Interval = ", 4, 6, 40, 9, 0},
    {geometryPanelValue, itemEdit, "", 46, 4, 50, 12, 0},
    {geometryPanelUnit, itemStaticText, "(m)", 100, 6, 22, 9, 0},
    {geometryPanelIntervalList, itemComboBox, "", 46, 19, 50, 90, 0},
    {geometryPanelRange, itemStaticText, "Out of range", 4, 34, 110, 9, 0},
};
// There is no interval list here, so code that reaches for geometryPanelIntervalList must expect
// it to be absent in this panel.
constexpr DialogItemTemplate purlinPositionItems[] = {
    {geometryPanelLabel, itemStaticText, "Y = ", 4, 6, 40, 9, 0},
    {geometryPanelValue, itemEdit, "", 46, 4, 50, 12, 0},
    {geometryPanelUnit, itemStaticText, "(m)", 100, 6, 22, 9, 0},
    {geometryPanelRange, itemStaticText, "Out of range", 4, 20, 110, 9, 0},
};
const DialogTemplate geometryPanelTemplates[] = {
    {frameGapPanelTemplate, "Rafter Interval", 130, 46, frameGapItems, (int32_t)(sizeof frameGapItems / sizeof frameGapItems[0]),
     nullptr},
    {purlinPositionPanelTemplate, "Purlin Position", 130, 32, purlinPositionItems,
     (int32_t)(sizeof purlinPositionItems / sizeof purlinPositionItems[0]), nullptr},
};
// The 2 is the number of entries in geometryPanelTemplates and has to grow with it.
DialogTemplateTable geometryPanelTemplateTable(geometryPanelTemplates, 2);

const char* text(const char* english, const char* korean) { return greenhouseKoreanTexts ? korean : english; }
void showEditedMemberDimensions();
void redrawEditSelection();

// Portals, side bracers or added columns block the tool as a whole; one non-empty list is enough.
bool hasSecondaryMembers() {
    const SecondaryMembers& s = greenhouseFrames.secondary;
    bool entrance = false;
    for (const std::vector<Curve*>& slot : s.endWallSlots) entrance = entrance || !slot.empty();
    return entrance || !s.bracers.empty() || !s.additionalColumns.empty();
}

void refuseBaseLine() { showNotice(text("The base line cannot be moved.", "기준선은 이동할 수 없습니다.")); }

// A null list gives -1, like a curve that is not in it, so callers may pass lists that were not
// built.
int16_t indexIn(Curve* const* curves, int16_t count, const Curve* curve) {
    for (int16_t i = 0; curves && i < count; ++i)
        if (curves[i] == curve) return i;
    return -1;
}

// The frame lists of one frame, the underground ones when the rafters are extended.
std::vector<int16_t> frameLists() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    // Position i in each of these lists belongs to frame i, which is why one index picks the whole
    // frame: wall, roof and, where present, underground parts.
    std::vector<int16_t> lists = {leftWallList, f.rightWallList, leftRoofList, f.rightRoofList};
    if (isUndergroundRafterExtended() && f.leftUndergroundList >= 0) {
        lists.push_back(f.leftUndergroundList);
        lists.push_back(f.rightUndergroundList);
    }
    return lists;
}

// Returns -1 only when the curve is no frame part, which sends selectMemberForEdit on to the
// purlins. A refused frame still returns editedFrame, but leaves `members` empty.
int16_t selectFrame(const Curve* curve) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t list : frameLists()) {
        const int16_t i = indexIn(f.frameMembers[list], f.frameMemberCounts[list], curve);
        if (i < 0) continue;
        // Frame 0 stands on the base line from which the stations of the others are counted, so it
        // cannot move.
        if (i == 0) {
            refuseBaseLine();
            return editedFrame;
        }
        // The index is used on the lists of all parts below; one beyond the left wall's count has
        // no complete frame and selects nothing.
        if (i >= f.frameMemberCounts[leftWallList]) return editedFrame;
        for (int16_t l : frameLists()) state.members.push_back(f.frameMembers[l][i]);
        state.frame = i;
        return editedFrame;
    }
    return -1;
}

// Tries the crest first, then the purlins of each surface, and returns the kind that later gives
// the axis and the list. A curve found nowhere returns editedFrame with `members` left empty, so
// callers must test `members` and not the kind.
int16_t selectPurlin(Curve* curve) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (curve == f.crestPurlins[0]) {
        refuseBaseLine();
        return editedFrame;
    }
    struct Place {
        int16_t list, kind;
    } places[] = {{leftWallList, editedLeftWallPurlin},
                  {f.rightWallList, editedRightWallPurlin},
                  {leftRoofList, editedLeftRoofPurlin},
                  {f.rightRoofList, editedRightRoofPurlin},
                  {f.leftUndergroundList, editedLeftUndergroundPurlin},
                  {f.rightUndergroundList, editedRightUndergroundPurlin}};
    for (const Place& p : places) {
        // The underground lists are negative when the house has none, and would index before the
        // arrays.
        if (p.list < 0) continue;
        const int16_t count = f.longitudinalMemberCounts[p.list];
        const int16_t i = indexIn(f.longitudinalMembers[p.list], count, curve);
        if (i < 0) continue;
        // The wall's last purlin is the eave's, on the roof's base line.
        const bool wall = p.kind == editedLeftWallPurlin || p.kind == editedRightWallPurlin;
        if (wall && i == count - 1) {
            refuseBaseLine();
            return editedFrame;
        }
        state.members.push_back(curve);
        state.frame = 0;
        return p.kind;
    }
    return editedFrame;
}

// The z of a frame is read from its left wall part. The index is not checked, so callers keep it
// within the left wall's count.
double frameZ(int16_t i) { return greenhouseFrames.frameMembers[leftWallList][i]->endPoints[0]->coordinates[2]; }

// The list of the selected purlin and its place in it.
int16_t purlinList() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    switch (state.editedKind) {
    case editedLeftWallPurlin: return leftWallList;
    case editedRightWallPurlin: return f.rightWallList;
    case editedLeftRoofPurlin: return leftRoofList;
    case editedRightRoofPurlin: return f.rightRoofList;
    case editedLeftUndergroundPurlin: return f.leftUndergroundList;
    case editedRightUndergroundPurlin: return f.rightUndergroundList;
    default: return -1;
    }
}

const double* purlinAt(int16_t list, int16_t j) { return greenhouseFrames.longitudinalMembers[list][j]->endPoints[0]->coordinates; }

// The selected purlin put at v: its place is kept in the definition, so that a rebuild
// of the house and its file stand it there again.
void keepPurlinPlace(const double v[3]) {
    const int16_t list = purlinList();
    if (list < 0 || state.members.empty()) return;
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t j = indexIn(f.longitudinalMembers[list], f.longitudinalMemberCounts[list], state.members.front());
    if (j < 0) return;
    // Not edited before, it stands where the builder put it.
    const EditedPurlinPlace* e = editedPurlinPlace(greenhouseDefinition, list, j);
    const double* at = purlinAt(list, j);
    const double even[2] = {e ? e->even[0] : at[0], e ? e->even[1] : at[1]}, placed[2] = {v[0], v[1]};
    markEditedPurlinPlace(greenhouseDefinition, list, j, even, placed);
}

// The house is as long as its frames now reach: the bar's "Length" says so.
void followHouseLength() {
    GreenhouseDefinition& d = greenhouseDefinition;
    if (d.rafterCount < 2) return;
    const double length = rafterStation(d, (int16_t)(d.rafterCount - 1));
    if (length == d.houseLength) return;
    d.houseLength = length;
    showDefinitionBarValues();
}

// Frames move along z. Roof purlins are led by x, since the arch then gives their height, and wall
// and underground purlins by y, since the wall line then gives their x.
int16_t editAxisOfMemberKind(int16_t kind) {
    switch (kind) {
    case editedFrame: return 2;
    case editedLeftRoofPurlin:
    case editedRightRoofPurlin: return 0;
    default: return 1;
    }
}

// The frames' z from the spacings, where a rebuild of the house would put them.
void placeFramesFromSpacings() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t i = 0; i < f.frameCount; ++i) {
        const double p[3] = {0, 0, rafterStation(greenhouseDefinition, i)};
        for (int16_t list : frameLists())
            if (i < f.frameMemberCounts[list]) applyMemberPosition(f.frameMembers[list][i], p);
    }
}

void closeGeometryPanel() {
    if (!state.panel) return;
    WindowRef p = state.panel;
    // The pointer is cleared before the window goes, so commands sent while it is being destroyed
    // find no panel and are ignored by geometryPanelProc.
    state.panel = nullptr;
    if (isWindow(p)) destroyWindow(p);
}

// The flag is kept even when no panel is open; only the notice needs the window.
void showOutOfRange(bool shown) {
    state.outOfRange = shown;
    if (!state.panel) return;
    if (shown) showDialogItem(state.panel, geometryPanelRange);
    else hideDialogItem(state.panel, geometryPanelRange);
}

const MenuItemList& standardIntervals() {
    // Converting on each call keeps `converted` in the house's present length unit, also after the
    // unit was changed. List codes count from 1, the array from 0.
    convertMenuItemListsToUnits();
    return greenhouseMenuItems().lists[rafterIntervalListCode - 1];
}

// A standard interval chosen from the list is the gap typed.
void takeStandardInterval() {
    const MenuItemList& l = standardIntervals();
    const int32_t k = getControlSelection(getDialogItem(state.panel, geometryPanelIntervalList));
    if (k < 0 || k >= l.count || k >= menuItemSlots) return;   // "Other"
    const uint8_t kept = messageSuppressionFlag;
    // Filling the edit would otherwise come back as a typed change. The value is applied once,
    // below, from the table's number and not from the text shown.
    messageSuppressionFlag = 1;
    setDialogItemReal(state.panel, geometryPanelValue, l.converted[k]);
    messageSuppressionFlag = kept;
    applyTypedMemberPosition(l.converted[k]);
}

// "Other" goes in last, after at most menuItemSlots values; takeStandardInterval relies on this
// order.
void fillStandardIntervals() {
    WindowRef list = getDialogItem(state.panel, geometryPanelIntervalList);
    if (!list) return;
    clearControlStrings(list);
    const MenuItemList& l = standardIntervals();
    char label[32];
    for (int16_t i = 0; i < l.count && i < menuItemSlots; ++i) {
        std::snprintf(label, sizeof label, "%g", l.converted[i]);
        addControlString(list, label);
    }
    addControlString(list, text("Other", "기타"));
}

// Commands are ignored until openGeometryPanel has stored the window, and while the program itself
// fills the items. Text that does not read as a number leaves the member where it is.
intptr_t geometryPanelProc(WindowRef, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgInitDialog: return 1;
    case msgCommand: {
        if (!state.panel || messageSuppressionFlag) return 1;
        const int16_t item = (int16_t)(word & 0xffff);
        const uint16_t notification = (uint16_t)(word >> 16);
        if (item == geometryPanelValue && notification == notifyEditChange) {
            double v = 0;
            if (getDialogItemReal(state.panel, geometryPanelValue, &v)) applyTypedMemberPosition(v);
        } else if (item == geometryPanelIntervalList && notification == notifySelectionChange) {
            takeStandardInterval();
        }
        return 1;
    }
    case msgClose: closeGeometryPanel(); return 1;
    default: return 0;
    }
}

const char* frameUnitLabel() {
    switch (houseSetup.lengthUnit) {
    case 1: return "(cm)";
    case 2: return "(mm)";
    default: return "(m)";
    }
}

void openGeometryPanel() {
    closeGeometryPanel();
    if (state.members.empty()) return;
    const bool frame = state.editedKind == editedFrame;
    state.panel = createDialogFromTemplate(frame ? frameGapPanelTemplate : purlinPositionPanelTemplate, programFrameWindow(),
                                           geometryPanelProc);
    if (!state.panel) return;
    // Without the suppression, putting the present value into the edit would count as typing and
    // would edit the house on opening. The former flag is restored, not cleared, so that this also
    // works inside an outer suppression.
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    if (frame) {
        setWindowTitle(state.panel, text("Rafter Interval", "서까래 간격"));
        const std::vector<double>& gaps = greenhouseDefinition.rafterIntervals;
        fillStandardIntervals();
        // The panel shows the gap stored at the frame's own index, the one to the next frame. The
        // last frame has no such gap, so its value stays blank.
        if (state.frame >= 0 && (size_t)state.frame < gaps.size()) {
            setDialogItemReal(state.panel, geometryPanelValue, gaps[(size_t)state.frame]);
            selectStandardRafterInterval(gaps[(size_t)state.frame]);
        }
    } else {
        setWindowTitle(state.panel, text("Purlin Position", "도리 위치"));
        setDialogItemText(state.panel, geometryPanelLabel, state.editedAxis == 0 ? "X = " : "Y = ");
        setDialogItemReal(state.panel, geometryPanelValue, state.currentVector[state.editedAxis]);
    }
    setDialogItemText(state.panel, geometryPanelUnit, frameUnitLabel());
    if (greenhouseKoreanTexts) setDialogItemText(state.panel, geometryPanelRange, "범위를 벗어났습니다");
    messageSuppressionFlag = kept;
    showOutOfRange(false);
    const PixelPoint at = getCursorScreenPosition();
    setWindowPosition(state.panel, at.x + 5, at.y + 5);
    showWindow(state.panel, showNormal);
}

// The solid ground's box is meshed to the frames' feet: a house standing in it is built
// again from its definition, which holds the moved frames and purlins, and the selection is
// found again among the new members.
void rebuildWithTheSolidGround() {
    // `f` refers to the global lists, so after the rebuild it reads the new members. The place of
    // the purlin has to be taken first, for its old curve can no longer be looked up afterwards; a
    // frame is found again by `state.frame`.
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t list = state.editedKind == editedFrame ? (int16_t)-1 : purlinList();
    const int16_t j = list >= 0 && !state.members.empty()
                          ? indexIn(f.longitudinalMembers[list], f.longitudinalMemberCounts[list], state.members.front())
                          : (int16_t)-1;
    // The selection and the saved nodes point into the model that is about to be replaced, so they
    // are dropped before the rebuild.
    state.members.clear();
    state.savedNodes.clear();
    state.savedCoordinates.clear();
    regenerateGreenhouseModel(1);
    if (state.editedKind == editedFrame) {
        if (state.frame >= 1 && state.frame < f.frameMemberCounts[leftWallList])
            for (int16_t l : frameLists()) state.members.push_back(f.frameMembers[l][state.frame]);
    } else if (list >= 0 && j >= 0 && j < f.longitudinalMemberCounts[list]) {
        state.members.push_back(f.longitudinalMembers[list][j]);
    }
    redrawEditSelection();
}

// The members' nodes, load sets and view after their curves moved, then the labels and the
// highlight. The load sets wait for the button to come up: a drag moves many times.
void refreshAfterMemberEdit() {
    if (state.dragging == 0 && groundSupportKind == groundSolidModel && solidGroundBox().volumeCount > 0)
        rebuildWithTheSolidGround();
    else
        refreshMembersAfterGeometryEdit(state.dragging == 0);
    modelFileState.modelModifiedFlag = 1;
    showEditedMemberDimensions();
    redrawSelectedCurvesHighlight(0);
}

void showEditedMemberDimensions() {
    if (state.members.empty()) return;
    const Curve* member = state.members.front();
    switch (state.editedKind) {
    case editedFrame: showEditedMemberLabel(editedRafterFrames, member, true, false); break;
    case editedLeftWallPurlin:
    case editedLeftUndergroundPurlin: showEditedMemberLabel(editedSidePurlin, member, true, false); break;
    case editedRightWallPurlin:
    case editedRightUndergroundPurlin: showEditedMemberLabel(editedSidePurlin, member, false, false); break;
    case editedLeftRoofPurlin: showEditedMemberLabel(editedArchPurlin, member, true, false); break;
    case editedRightRoofPurlin: showEditedMemberLabel(editedArchPurlin, member, false, false); break;
    default: break;
    }
}

// Besides the picture, this sets `selected` on the curves, which pressGeometryTool uses to tell a
// drag from a new pick. Old marks go first, so curves of the former selection do not start a drag.
void redrawEditSelection() {
    clearCurveMarks();
    for (Curve* c : state.members) c->selected = 1;
    if (isOpenGlRenderedMode()) {
        redrawGraphicView(-1, false, true);
        redrawSelectedCurvesHighlight(0);
    } else {
        redrawSelectedCurvesHighlight(1);
    }
}

}  // namespace

GeometryEditState& geometryEditState() { return state; }

// The smallest spacing is fixed here for as long as the tool runs: one hundredth of the rafter
// interval, so 0.006 for an interval of 0.6. Later interval edits do not alter it.
void startGeometryTool() {
    clearAllSelections();
    pickState.highlightKind = highlightCurves;
    closeGeometryPanel();
    state.members.clear();
    state.frame = -1;
    state.labelCount = 0;
    state.dragging = 0;
    state.minimumSpacing = 0.01 * greenhouseDefinition.rafterInterval;
}

// With the label count at zero, drawEditedMemberLabels draws nothing even though `members` is
// still filled.
void exitGeometryTool() {
    closeGeometryPanel();
    state.labelCount = 0;
    state.dragging = 0;
}

void clearMemberEditSelection() {
    state.members.clear();
    clearCurveMarks();
}

// Frames are tried before purlins, and -1 from selectFrame is the sign to go on. A refused base
// line ends with an empty selection and the highlight taken away.
int16_t selectMemberForEdit(Curve* curve) {
    if (hasSecondaryMembers()) {
        showNotice(text("A model with portal, bracer or column cannot be modified.",
                        "출입문, 가새 또는 기둥이 있는 모델은 수정할 수 없습니다."));
        return editedFrame;
    }
    state.members.clear();
    int16_t kind = selectFrame(curve);
    if (kind < 0) kind = selectPurlin(curve);
    redrawEditSelection();
    return kind;
}

// Handles three cases: empty space drops the selection, a selected curve starts a drag, and
// another curve becomes the new selection. The panels close in each case, since their values
// belong to the former state.
void pressGeometryTool() {
    Curve* curve = pickCurveAtCursor();
    const PixelPoint at = pickState.lastCursorPoint;
    closeGreenhouseToolPanel();
    closeGeometryPanel();
    if (!curve) {
        state.frame = -1;
        clearMemberEditSelection();
        state.labelCount = 0;
        presentMainViewImage();
        return;
    }
    // A press on the selection is the drag of what it holds, until the button comes up.
    if (!state.members.empty() && curve->selected) {
        state.dragging = 1;
        state.dragMoved = 0;
        state.dragStart[0] = state.dragLast[0] = at.x;
        state.dragStart[1] = state.dragLast[1] = at.y;
        // A drag is measured from where the member stands now, so a second drag does not start
        // again from the place of the first pick.
        for (int k = 0; k < 3; ++k) state.pickedVector[k] = state.currentVector[k];
        saveSelectedMemberNodes();
        showFourArrowCursor();
        return;
    }
    state.frame = -1;
    // No labels of the last selection over the redraw of the new one.
    state.labelCount = 0;
    state.editedKind = selectMemberForEdit(curve);
    state.editedAxis = editAxisOfMemberKind(state.editedKind);
    if (!state.members.empty()) {
        const double* p = state.members.front()->endPoints[0]->coordinates;
        for (int k = 0; k < 3; ++k) state.pickedVector[k] = state.currentVector[k] = p[k];
    }
    // A frame shows one label per gap, so 5 frames give 4; a purlin shows one.
    state.labelCount = state.members.empty() ? 0
                       : state.editedKind == editedFrame
                           ? (int16_t)(greenhouseFrames.frameMemberCounts[leftWallList] - 1)
                           : 1;
    showEditedMemberDimensions();
}

void drawEditedMemberLabels() {
    if (toolState[wordCurrentTool] != toolGreenhouseGeometry || state.members.empty() || state.labelCount == 0) return;
    showEditedMemberDimensions();
}

// Lets the list follow a typed gap. It is capped at menuItemSlots because fillStandardIntervals
// adds no values beyond that.
void selectStandardRafterInterval(double value) {
    if (!state.panel) return;
    WindowRef list = getDialogItem(state.panel, geometryPanelIntervalList);
    if (!list) return;
    const MenuItemList& l = standardIntervals();
    const uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setControlSelection(list, barListEntryOf(l.converted, std::min<int16_t>(l.count, menuItemSlots), value));
    messageSuppressionFlag = kept;
}

// Pairs one node with three coordinates in the same order: node k has its values at 3k to 3k + 2.
// A node shared by two selected curves is stored twice.
void saveSelectedMemberNodes() {
    state.savedNodes.clear();
    state.savedCoordinates.clear();
    for (const Curve* c : state.members)
        for (int32_t k = 0; k < c->nodeCount; ++k) {
            state.savedNodes.push_back(c->nodes[k]);
            state.savedCoordinates.insert(state.savedCoordinates.end(), c->nodes[k]->coordinates, c->nodes[k]->coordinates + 3);
        }
}

bool isMemberDragActive() { return state.dragging != 0; }

// The rectangles are in view coordinates, so the window's offset is taken off the cursor first.
// The right and bottom edges do not count, and rectangles with a left of -900 or less are passed
// over. Returns -1 when no label is hit.
int16_t editedMemberLabelAt(int32_t x, int32_t y) {
    if (toolState[wordCurrentTool] != toolGreenhouseGeometry || state.members.empty()) return -1;
    const std::vector<PixelRect>& rects = dimensionLabelRects();
    const int32_t vx = x - ViewState.windowOffset[0], vy = y - ViewState.windowOffset[1];
    for (int16_t k = 0; k < state.labelCount && (size_t)k < rects.size(); ++k) {
        const PixelRect& r = rects[(size_t)k];
        if (r.left > -900 && vx >= r.left && vx < r.right && vy >= r.top && vy < r.bottom) return k;
    }
    return -1;
}

void moveMemberDrag(int32_t x, int32_t y) {
    // Repeated messages at the same point would recompute and redraw the same position.
    if (!state.dragging || (x == state.dragLast[0] && y == state.dragLast[1])) return;
    state.dragLast[0] = x, state.dragLast[1] = y;
    state.dragMoved = 1;
    const int32_t p[2] = {x, y};
    dragMemberStep(state.dragStart, p, true);
    showFourArrowCursor();
}

void endMemberDrag(int32_t x, int32_t y) {
    if (!state.dragging) return;
    // Cleared before the last step on purpose: that step then rounds coarsely, and
    // refreshAfterMemberEdit brings in the load sets or the rebuild.
    state.dragging = 0;
    showArrowCursor();
    // A drag that comes back to its starting point still counts as moved, so it gets its last step
    // and does not open the panel.
    const bool moved = state.dragMoved || x != state.dragStart[0] || y != state.dragStart[1];
    if (!moved) {
        // A click on the selection: its value panel.
        openGeometryPanel();
        return;
    }
    // The last step on the coarse steps, the button being up.
    const int32_t p[2] = {x, y};
    dragMemberStep(state.dragStart, p, true);
}

// The step is one centimetre when fine and ten when coarse, expressed in the house's unit. In
// metres 5.537 becomes 5.54 fine and 5.5 coarse; with a unit of 0.01 m the steps are 1 and 10, so
// 553.7 becomes 554 or 550.
double roundToDimensionStep(double value, bool fine) {
    const double metres = metresPerLengthUnit(houseSetup.lengthUnit);
    const double step = (fine ? 0.01 : 0.1) / (metres > 0 ? metres : 1);
    // Whole steps divide, fractions multiply by their inverse: 5.5 stays 5.5 exactly.
    if (step >= 1) return std::round(value / step) * step;
    const double per = std::round(1 / step);
    return std::round(value * per) / per;
}

// Tests the edited coordinate against the neighbours as they stand, so it must run before the
// member is moved. With a smallest spacing of 0.006 and the next frame at z 3.0, a frame may go to
// 2.99 but not to 2.995.
bool isMemberPositionValid(const double v[3]) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double m = state.minimumSpacing;
    if (state.editedKind == editedFrame) {
        const int16_t i = state.frame;
        if (i < 1 || i >= f.frameMemberCounts[leftWallList]) return false;
        if (v[2] - frameZ((int16_t)(i - 1)) < m) return false;
        // The last frame has no neighbour beyond it and may move outward freely, which lengthens
        // the house.
        return i + 1 >= f.frameMemberCounts[leftWallList] || frameZ((int16_t)(i + 1)) - v[2] >= m;
    }
    const int16_t list = purlinList();
    if (list < 0 || state.members.empty()) return true;
    const int16_t count = f.longitudinalMemberCounts[list];
    const int16_t j = indexIn(f.longitudinalMembers[list], count, state.members.front());
    if (j < 0) return false;
    switch (state.editedKind) {
    case editedLeftWallPurlin:
    case editedRightWallPurlin:
        // The lowest wall purlin is measured from the ground at y 0. The upper limit needs a next
        // purlin, and the eave's provides it.
        if (v[1] - (j == 0 ? 0.0 : purlinAt(list, (int16_t)(j - 1))[1]) < m) return false;
        return j + 1 < count && purlinAt(list, (int16_t)(j + 1))[1] - v[1] >= m;
    case editedLeftRoofPurlin:
        // Along the left roof x grows with the index, and along the right roof it falls, hence the
        // reversed differences below. The first and last purlins of either list are held.
        return j >= 1 && j + 1 < count && v[0] - purlinAt(list, (int16_t)(j - 1))[0] >= m &&
               purlinAt(list, (int16_t)(j + 1))[0] - v[0] >= m;
    case editedRightRoofPurlin:
        return j >= 1 && j + 1 < count && purlinAt(list, (int16_t)(j - 1))[0] - v[0] >= m &&
               v[0] - purlinAt(list, (int16_t)(j + 1))[0] >= m;
    case editedLeftUndergroundPurlin:
    case editedRightUndergroundPurlin: {
        const Curve* part = f.leftUndergroundList >= 0 ? f.frameMembers[f.leftUndergroundList][0] : nullptr;
        // Underground purlins are limited by the ground surface and the rafter's lower end, not by
        // their neighbours.
        return v[1] <= 0 && (!part || v[1] >= part->endPoints[1]->coordinates[1]);
    }
    default: return true;
    }
}

// Works out the coordinate the user does not edit, from the first frame's part of the same
// surface. For a roof of radius 5, a purlin 3 from the centre in x lies 4 above it. On a wall from
// (0, 0) to (0.2, 2), y 1 gives x 0.1. A frame has no purlin list and stays as it is.
void snapPositionToFrameCurve(double v[3]) {
    const int16_t list = purlinList();
    if (list < 0 || greenhouseFrames.frameMemberCounts[list] < 1) return;
    const Curve* part = greenhouseFrames.frameMembers[list][0];
    if (state.editedKind == editedLeftRoofPurlin || state.editedKind == editedRightRoofPurlin) {
        const double* c = part->controlPoints[0];
        const double r = part->geometryValues[curveFirstRadius], dx = v[0] - c[0];
        // Beyond the radius the root would be of a negative number; the clamp gives the centre's
        // height instead.
        v[1] = std::sqrt(std::fmax(0.0, r * r - dx * dx)) + c[1];
        return;
    }
    const double *p0 = part->endPoints[0]->coordinates, *p1 = part->endPoints[1]->coordinates;
    if (p1[1] == p0[1]) return;
    const double t = (v[1] - p0[1]) / (p1[1] - p0[1]);
    v[0] = (1 - t) * p0[0] + t * p1[0];
}

void dragMemberStep(const int32_t start[2], const int32_t current[2], bool rounding) {
    if (state.members.empty()) return;
    const int16_t axis = state.editedAxis;
    double base[3], tip[3];
    for (int k = 0; k < 3; ++k) base[k] = tip[k] = state.pickedVector[k];
    tip[axis] += 1;
    int32_t a0[2], a1[2];
    projectPointToWindow(base, a0);
    projectPointToWindow(tip, a1);
    const double ax = a1[0] - a0[0], ay = a1[1] - a0[1], length2 = ax * ax + ay * ay;
    // An axis nearly along the line of sight.
    if (length2 < 9.0) return;
    const double t = ((current[0] - start[0]) * ax + (current[1] - start[1]) * ay) / length2;
    double v[3] = {state.currentVector[0], state.currentVector[1], state.currentVector[2]};
    // Adding to the starting place, not to the last step, keeps rounding from building up during
    // the drag.
    v[axis] = state.pickedVector[axis] + t;
    if (rounding) v[axis] = roundToDimensionStep(v[axis], state.dragging != 0);
    // A refused step leaves the member at its last accepted place. The check comes after rounding,
    // since rounding can carry a value past the limit.
    if (!isMemberPositionValid(v)) return;
    snapPositionToFrameCurve(v);
    for (int k = 0; k < 3; ++k) state.currentVector[k] = v[k];
    // Comes before applyMemberPosition, while the curve still holds its old place.
    if (state.editedKind != editedFrame) keepPurlinPlace(v);
    for (Curve* c : state.members) applyMemberPosition(c, v);
    if (state.editedKind == editedFrame) {
        std::vector<double>& gaps = greenhouseDefinition.rafterIntervals;
        const int16_t i = state.frame, n = greenhouseFrames.frameMemberCounts[leftWallList];
        // A moved frame changes the gaps on both sides and leaves its neighbours where they are:
        // frame 3 writes gap 2 to frame 2 and gap 3 to frame 4. Both are read from the moved
        // curves, so this follows applyMemberPosition. The last frame has only the first of them.
        if (i >= 1 && (size_t)i <= gaps.size()) {
            gaps[(size_t)i - 1] = frameZ(i) - frameZ((int16_t)(i - 1));
            markEditedRafterGap(greenhouseDefinition, (int16_t)(i - 1));
        }
        if (i + 1 < n && (size_t)i < gaps.size()) {
            gaps[(size_t)i] = frameZ((int16_t)(i + 1)) - frameZ(i);
            markEditedRafterGap(greenhouseDefinition, i);
        }
        followHouseLength();
    }
    refreshAfterMemberEdit();
}

// A typed value is taken as it is, without rounding to a step. For a purlin it is the coordinate
// itself. For a frame it is the gap to the next frame, so the frames after it shift, unlike in a
// drag.
void applyTypedMemberPosition(double value) {
    if (state.members.empty()) return;
    if (state.editedKind != editedFrame) {
        double v[3] = {state.currentVector[0], state.currentVector[1], state.currentVector[2]};
        v[state.editedAxis] = value;
        if (!isMemberPositionValid(v)) {
            showOutOfRange(true);
            return;
        }
        showOutOfRange(false);
        snapPositionToFrameCurve(v);
        for (int k = 0; k < 3; ++k) state.currentVector[k] = v[k];
        keepPurlinPlace(v);
        for (Curve* c : state.members) applyMemberPosition(c, v);
    } else if (state.frame >= 0) {
        std::vector<double>& gaps = greenhouseDefinition.rafterIntervals;
        // Written as a negation so that a value that is not a number is refused too. The last
        // frame fails the second test, having no gap after it.
        if (!(value >= state.minimumSpacing) || (size_t)state.frame >= gaps.size()) {
            showOutOfRange(true);
            return;
        }
        showOutOfRange(false);
        selectStandardRafterInterval(value);
        gaps[(size_t)state.frame] = value;
        markEditedRafterGap(greenhouseDefinition, state.frame);
        // The gap has to be in the definition already, for the stations are worked out from there.
        // `currentVector` is read back afterwards so that a following drag starts from the frame's
        // real place.
        placeFramesFromSpacings();
        followHouseLength();
        state.currentVector[2] = frameZ(state.frame);
    }
    refreshAfterMemberEdit();
}
