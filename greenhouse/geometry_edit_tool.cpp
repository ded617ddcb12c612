// The geometry tool's press in a one-span house: which members a pick selects, the
// refusals, and the highlight with the dimension labels of what was selected.
#include "greenhouse/geometry_edit_tool.h"

#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/picked_member_panels.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/picking.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/views.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "session/view_requests.h"

namespace {

GeometryEditState state = {{}, -1, editedFrame, 0};

const char* text(const char* english, const char* korean) { return greenhouseKoreanTexts ? korean : english; }

bool hasSecondaryMembers() {
    const SecondaryMembers& s = greenhouseFrames.secondary;
    bool entrance = false;
    for (const std::vector<Curve*>& slot : s.endWallSlots) entrance = entrance || !slot.empty();
    return entrance || !s.bracers.empty() || !s.additionalColumns.empty();
}

void refuseBaseLine() { showNotice(text("The base line cannot be moved.", "기준선은 이동할 수 없습니다.")); }

int16_t indexIn(Curve* const* curves, int16_t count, const Curve* curve) {
    for (int16_t i = 0; curves && i < count; ++i)
        if (curves[i] == curve) return i;
    return -1;
}

// The frame lists of one frame, the underground ones when the rafters are extended.
std::vector<int16_t> frameLists() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<int16_t> lists = {leftWallList, f.rightWallList, leftRoofList, f.rightRoofList};
    if (isUndergroundRafterExtended() && f.leftUndergroundList >= 0) {
        lists.push_back(f.leftUndergroundList);
        lists.push_back(f.rightUndergroundList);
    }
    return lists;
}

int16_t selectFrame(const Curve* curve) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t list : frameLists()) {
        const int16_t i = indexIn(f.frameMembers[list], f.frameMemberCounts[list], curve);
        if (i < 0) continue;
        if (i == 0) {
            refuseBaseLine();
            return editedFrame;
        }
        if (i >= f.frameMemberCounts[leftWallList]) return editedFrame;
        for (int16_t l : frameLists()) state.members.push_back(f.frameMembers[l][i]);
        state.frame = i;
        return editedFrame;
    }
    return -1;
}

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

void startGeometryTool() {
    clearAllSelections();
    pickState.highlightKind = highlightCurves;
    state.members.clear();
    state.frame = -1;
    state.labelCount = 0;
}

void clearMemberEditSelection() {
    state.members.clear();
    clearCurveMarks();
}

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

void pressGeometryTool() {
    state.frame = -1;
    Curve* curve = pickCurveAtCursor();
    closeGreenhouseToolPanel();
    if (!curve) {
        clearMemberEditSelection();
        state.labelCount = 0;
        presentMainViewImage();
        return;
    }
    // A press on the selection is the drag of what it holds.
    if (!state.members.empty() && curve->selected) return;
    state.editedKind = selectMemberForEdit(curve);
    state.labelCount = state.members.empty() ? 0
                       : state.editedKind == editedFrame
                           ? (int16_t)(greenhouseFrames.frameMemberCounts[leftWallList] - 1)
                           : 1;
    showEditedMemberDimensions();
}
