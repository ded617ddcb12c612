// The geometry tool's press in a one-span house: which members a pick selects, the
// refusals, and the highlight with the dimension labels of what was selected.
#include "greenhouse/geometry_edit_tool.h"

#include "greenhouse/bar_hover_annotations.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "greenhouse/member_refresh.h"
#include "greenhouse/picked_member_panels.h"

#include "graphics/rendering/model_drawing.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/picking.h"
#include "graphics/views/selection.h"
#include "graphics/views/selection_tools.h"
#include "graphics/views/view_projection.h"
#include "graphics/views/views.h"
#include "geometry/curve_display_points.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/interface_language.h"
#include "platform/notices.h"
#include "session/view_requests.h"
#include "shell/pointer_polling.h"

#include <cmath>

namespace {

GeometryEditState state = {{}, -1, editedFrame, 0, 2, {0, 0, 0}, {0, 0, 0}, 0, 0};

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

// Where the selection stands: a frame's z, a purlin's x and y.
void memberPlace(const Curve* c, double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = c->endPoints[0]->coordinates[k];
}

// The list holding the edited purlin and its place there; -1 when none.
int16_t purlinList(const Curve* purlin, int16_t* index) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    for (int16_t list = 0; list < f.memberListCount; ++list)
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j)
            if (f.longitudinalMembers[list][j] == purlin) {
                *index = j;
                return list;
            }
    return -1;
}

// The purlin's place put on the frame-0 part that carries it: along the line of a side or
// underground part, on the circle of a roof half.
void snapPositionToFrameCurve(double v[3]) {
    if (state.members.empty() || state.editedKind == editedFrame) return;
    int16_t j = 0;
    const int16_t list = purlinList(state.members.front(), &j);
    if (list < 0 || greenhouseFrames.frameMemberCounts[list] < 1) return;
    const Curve* part = greenhouseFrames.frameMembers[list][0];
    const double *p0 = part->endPoints[0]->coordinates, *p1 = part->endPoints[1]->coordinates;
    if (state.editedKind == editedLeftRoofPurlin || state.editedKind == editedRightRoofPurlin) {
        const double* c = part->controlPoints[0];
        const double r = part->geometryValues[curveFirstRadius], dx = v[0] - c[0];
        v[1] = std::sqrt(std::fmax(0.0, r * r - dx * dx)) + c[1];
    } else if (p1[1] != p0[1]) {
        const double t = (v[1] - p0[1]) / (p1[1] - p0[1]);
        v[0] = (1 - t) * p0[0] + t * p1[0];
    }
}

void rebuildRafterIntervals() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<double>& gaps = greenhouseDefinition.rafterIntervals;
    if (gaps.size() < (size_t)f.frameCount) gaps.resize((size_t)f.frameCount, greenhouseDefinition.rafterInterval);
    for (int16_t i = 0; i + 1 < f.frameCount; ++i)
        gaps[(size_t)i] = f.frameMembers[leftWallList][i + 1]->endPoints[0]->coordinates[2] -
                          f.frameMembers[leftWallList][i]->endPoints[0]->coordinates[2];
}

}  // namespace

GeometryEditState& geometryEditState() { return state; }

void startGeometryTool() {
    clearAllSelections();
    pickState.highlightKind = highlightCurves;
    state.members.clear();
    state.frame = -1;
    state.labelCount = 0;
    state.minimumSpacing = 0.01 * greenhouseDefinition.rafterInterval;
}

int16_t editAxisOfMemberKind(int16_t kind) {
    if (kind == editedFrame) return 2;
    return kind == editedLeftRoofPurlin || kind == editedRightRoofPurlin ? 0 : 1;
}

double roundToDimensionStep(double value, bool fine) {
    const int16_t unit = houseSetup.lengthUnit;
    const double factor = (unit == 1 ? 10000.0 : unit == 2 ? 100000.0 : 100.0) * (fine ? 10 : 1);
    long long n = (long long)(value * factor);
    const long long r = n % 10;
    if (r >= 5) n += 10 - r;
    else n -= r;
    return (double)n / factor;
}

bool isMemberPositionValid(const double v[3]) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double m = state.minimumSpacing;
    if (state.members.empty()) return false;
    if (state.editedKind == editedFrame) {
        const int16_t i = state.frame;
        if (i < 1 || i >= f.frameCount) return false;
        const double before = f.frameMembers[leftWallList][i - 1]->endPoints[0]->coordinates[2];
        if (v[2] - before < m) return false;
        return i + 1 >= f.frameCount || f.frameMembers[leftWallList][i + 1]->endPoints[0]->coordinates[2] - v[2] >= m;
    }
    int16_t j = 0;
    const int16_t list = purlinList(state.members.front(), &j);
    if (list < 0) return false;
    if (state.editedKind == editedLeftUndergroundPurlin || state.editedKind == editedRightUndergroundPurlin) {
        const Curve* part = f.frameMembers[f.leftUndergroundList][0];
        return v[1] <= 0 && v[1] >= part->endPoints[1]->coordinates[1];
    }
    // Between the purlins beside it on its part, in the order they run there.
    const int16_t axis = state.editedAxis;
    const Curve* const* purlins = f.longitudinalMembers[list];
    const int16_t count = f.longitudinalMemberCounts[list];
    if (axis == 1 && j == 0 && v[1] < m) return false;
    const double* lo = j > 0 ? purlins[j - 1]->endPoints[0]->coordinates : nullptr;
    const double* hi = j + 1 < count ? purlins[j + 1]->endPoints[0]->coordinates : nullptr;
    // Up a side part; toward the crest on a roof half: x grows on the left, falls on the right.
    double way = axis == 1 || state.editedKind == editedLeftRoofPurlin ? 1.0 : -1.0;
    if (lo && hi) way = hi[axis] >= lo[axis] ? 1.0 : -1.0;
    if (lo && way * (v[axis] - lo[axis]) < m) return false;
    if (hi && way * (hi[axis] - v[axis]) < m) return false;
    return true;
}

void dragMemberStep(int32_t startX, int32_t startY, int32_t x, int32_t y, bool rounding) {
    if (state.members.empty()) return;
    const int16_t axis = state.editedAxis;
    // One model unit along the axis as the view shows it.
    double from[3] = {state.picked[0], state.picked[1], state.picked[2]}, to[3] = {from[0], from[1], from[2]};
    to[axis] += 1.0;
    double a0[3], a1[3];
    projectPointToScreen(from, a0, 2);
    projectPointToScreen(to, a1, 2);
    const double ax = a1[0] - a0[0], ay = a1[1] - a0[1], length2 = ax * ax + ay * ay;
    if (length2 < 9.0) return;
    const double t = ((x - startX) * ax + (y - startY) * ay) / length2;
    double v[3] = {state.current[0], state.current[1], state.current[2]};
    v[axis] = state.picked[axis] + t;
    if (rounding) v[axis] = roundToDimensionStep(v[axis], state.dragging != 0);
    if (!isMemberPositionValid(v)) return;
    snapPositionToFrameCurve(v);
    for (int k = 0; k < 3; ++k) state.current[k] = v[k];
    for (Curve* c : state.members) applyMemberPosition(c, v);
    if (state.editedKind == editedFrame) rebuildRafterIntervals();
    refreshMembersAfterGeometryEdit();
    showEditedMemberDimensions();
    redrawSelectedCurvesHighlight(0);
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
    Curve* curve = pickCurveAtCursor();
    closeGreenhouseToolPanel();
    if (!curve) {
        state.frame = -1;
        clearMemberEditSelection();
        state.labelCount = 0;
        presentMainViewImage();
        return;
    }
    // A press on the selection is the drag of what it holds, until the button is let go:
    // fine steps while it moves, the coarse step where it ends.
    if (!state.members.empty() && curve->selected) {
        const PixelPoint start = pickState.lastCursorPoint;
        PixelPoint last = start;
        // From where the member now stands, which an earlier drag may have moved.
        memberPlace(state.members.front(), state.picked);
        for (int k = 0; k < 3; ++k) state.current[k] = state.picked[k];
        state.dragging = 1;
        while (isPointerButtonDown()) {
            const PixelPoint p = pollPointerInView();
            if (p.x == last.x && p.y == last.y) continue;
            last = p;
            dragMemberStep(start.x, start.y, p.x, p.y, true);
        }
        state.dragging = 0;
        if (last.x != start.x || last.y != start.y) dragMemberStep(start.x, start.y, last.x, last.y, true);
        computeGreenhouseLoadSets();
        return;
    }
    state.frame = -1;
    state.editedKind = selectMemberForEdit(curve);
    state.editedAxis = editAxisOfMemberKind(state.editedKind);
    if (!state.members.empty()) {
        memberPlace(state.members.front(), state.picked);
        for (int k = 0; k < 3; ++k) state.current[k] = state.picked[k];
    }
    state.labelCount = state.members.empty() ? 0
                       : state.editedKind == editedFrame
                           ? (int16_t)(greenhouseFrames.frameMemberCounts[leftWallList] - 1)
                           : 1;
    showEditedMemberDimensions();
}
