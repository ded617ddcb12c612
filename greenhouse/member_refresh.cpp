// The member refresh after a geometry edit: the nodes of a one-span house placed again in
// the layout the member generation gave them (cross points every n + 1 nodes, n middle
// nodes between), from the curves' moved end points and control points.
#include "greenhouse/member_refresh.h"

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_load_sets.h"
#include "greenhouse/greenhouse_members.h"
#include "greenhouse/ground_spring_model.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "graphics/rendering/model_drawing.h"
#include "model/model_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

struct Place {
    double x[3];
};

void setNode(Node* node, const double* at) {
    for (int k = 0; k < 3; ++k) node->coordinates[k] = at[k];
}

// The n middle nodes between every two cross points: evenly along a line; along an arc at
// the curve's radius about its centre, at equal angles.
void repositionMiddleNodes(Curve* curve, int16_t n) {
    if (n < 1 || curve->nodeCount < 2) return;
    for (int32_t i = 0; i + n + 1 < curve->nodeCount; i += n + 1) {
        const double* a = curve->nodes[i]->coordinates;
        const double* b = curve->nodes[i + n + 1]->coordinates;
        for (int16_t k = 1; k <= n; ++k) middleNodePlace(curve, a, b, k, n, curve->nodes[i + k]->coordinates);
    }
}

// The cross points into nodes 0, n + 1, 2 (n + 1) ...
void placeCrossPointNodes(Curve* curve, const std::vector<Place>& points, int16_t n) {
    for (size_t k = 0; k < points.size(); ++k) {
        const size_t at = k * (size_t)(n + 1);
        if (at >= (size_t)curve->nodeCount) break;
        setNode(curve->nodes[at], points[k].x);
    }
}

Place crossing(const Curve* frame, const Curve* purlin) {
    const double* p = purlin->endPoints[0]->coordinates;
    return {{p[0], p[1], frame->endPoints[0]->coordinates[2]}};
}

// A frame curve's cross points as the generation ordered them: its foot (sides), then its
// crossings with the purlins of its part by distance from its start.
std::vector<Place> frameCrossPoints(int16_t list, const Curve* frame, bool withStart) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const double* s = frame->endPoints[0]->coordinates;
    std::vector<Place> points;
    if (withStart) points.push_back({{s[0], s[1], s[2]}});
    for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) points.push_back(crossing(frame, f.longitudinalMembers[list][j]));
    std::stable_sort(points.begin() + (withStart ? 1 : 0), points.end(), [&](const Place& a, const Place& b) {
        return std::hypot(a.x[0] - s[0], a.x[1] - s[1]) < std::hypot(b.x[0] - s[0], b.x[1] - s[1]);
    });
    return points;
}

void repositionFrames(int16_t list, bool withStart, int16_t middle) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0) return;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* frame = f.frameMembers[list][i];
        placeCrossPointNodes(frame, frameCrossPoints(list, frame, withStart), middle);
        repositionMiddleNodes(frame, middle);
    }
}

// An underground part's nodes at equal steps from its foot.
void repositionExtensions(int16_t list) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0) return;
    for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) {
        Curve* c = f.frameMembers[list][i];
        const double *a = c->endPoints[0]->coordinates, *b = c->endPoints[1]->coordinates;
        const int32_t steps = c->nodeCount - 1;
        for (int32_t k = 0; k <= steps && steps > 0; ++k) {
            const double t = (double)k / steps;
            const double p[3] = {(1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1], (1 - t) * a[2] + t * b[2]};
            setNode(c->nodes[k], p);
        }
    }
}

}  // namespace

void applyMemberPosition(Curve* curve, const double position[3]) {
    if (!curve) return;
    const bool framePlane = isFrameMemberKind(greenhouseMemberType(curve));
    auto place = [&](double* p) {
        if (framePlane) p[2] = position[2];
        else p[0] = position[0], p[1] = position[1];
    };
    for (ModelPoint* e : curve->endPoints)
        if (e) place(e->coordinates);
    for (int16_t k = 0; k < curve->controlPointCount; ++k) place(curve->controlPoints[k]);
}

void repositionMemberNodes() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const GreenhouseDefinition& d = greenhouseDefinition;
    if (f.memberListCount < 4 || !f.singleSpan) return;
    // The springs stay as long as they were: each far node keeps its offset.
    const std::vector<Curve*>& springs = groundSpringModel().springs;
    std::vector<std::array<double, 3>> offsets;
    for (const Curve* s : springs) {
        const double *a = s->nodes[0]->coordinates, *b = s->nodes[1]->coordinates;
        offsets.push_back({b[0] - a[0], b[1] - a[1], b[2] - a[2]});
    }
    repositionFrames(leftWallList, true, middleNodesOnSide);
    repositionFrames(f.rightWallList, true, middleNodesOnSide);
    repositionFrames(leftRoofList, false, roofMiddleNodeCount());
    repositionFrames(f.rightRoofList, false, roofMiddleNodeCount());
    repositionExtensions(f.leftUndergroundList);
    repositionExtensions(f.rightUndergroundList);
    // Each purlin once, over the frames of the first list it is in.
    std::unordered_set<const Curve*> done;
    for (int16_t list : {leftWallList, f.rightWallList, leftRoofList, f.rightRoofList, f.leftUndergroundList,
                         f.rightUndergroundList}) {
        if (list < 0) continue;
        const bool underground = list == f.leftUndergroundList || list == f.rightUndergroundList;
        const int16_t n = underground ? d.undergroundPurlinMiddleNodeCount : middleNodesOnPurlin;
        for (int16_t j = 0; j < f.longitudinalMemberCounts[list]; ++j) {
            Curve* p = f.longitudinalMembers[list][j];
            if (!done.insert(p).second) continue;
            std::vector<Place> points;
            for (int16_t i = 0; i < f.frameMemberCounts[list]; ++i) points.push_back(crossing(f.frameMembers[list][i], p));
            // A purlin runs from the first frame to the last, wherever a typed gap put it.
            if (!points.empty() && p->endPoints[0] && p->endPoints[1]) {
                p->endPoints[0]->coordinates[2] = points.front().x[2];
                p->endPoints[1]->coordinates[2] = points.back().x[2];
            }
            placeCrossPointNodes(p, points, n);
            repositionMiddleNodes(p, n);
        }
    }
    for (size_t k = 0; k < springs.size() && k < offsets.size(); ++k) {
        const double* a = springs[k]->nodes[0]->coordinates;
        const double p[3] = {a[0] + offsets[k][0], a[1] + offsets[k][1], a[2] + offsets[k][2]};
        setNode(springs[k]->nodes[1], p);
    }
}

void refreshMembersAfterGeometryEdit(bool withLoadSets) {
    repositionMemberNodes();
    if (withLoadSets) computeGreenhouseLoadSets();
    redrawGraphicView(-1, true, true);
}
