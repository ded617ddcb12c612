// Edit > Fillet. The two picked curves are saved before the fillet and given private copies
// of the end points they share with other curves, so that trimming them moves no other
// curve; a failed fillet, a kept original and an Undo all exchange the saved state back.
#include "geometry/corner_rounding.h"

#include "geometry/curve_chain_points.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/geometry_menus.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/window_system.h"
#include "platform/window_wrappers.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"
#include "session/view_requests.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <unordered_map>

namespace {

// Rounds the corner between two picked lines or arcs with a tangent arc, and drives the panel,
// Undo and Redo around it. Control runs from the panel's command handler to makeFillet, which
// validates the picks, saves their state, and hands them to one of three solvers by kind: two
// lines, two arcs, or a line and an arc. Each solver works out the tangent points, trims the
// curves unless the original is kept, and appends the new arc. One shared record, fillet, holds
// the settings, the two curves, their saved state and the arc, so Undo and Redo act on the last
// fillet alone. The state must be saved before a solver runs, because solvers change the curves in
// place and may do so even when they then fail.
struct FilletRecord {
    FilletSettingsRecord settings{1.0, 0, 0, 0, 1};
    FilletStateRecord state{};
};
FilletRecord fillet;

constexpr uint16_t filletDialog = 470, filletPictureDialog = 471;
// These numbers tie the dialog template to the command handler. The two fillet type buttons must
// keep neighbouring numbers, because checkRadioButton is given them as the first and last of a
// range.
constexpr int16_t itemKind = 1, itemMake = 2, itemRadius = 3, itemPrompt = 4, itemToggle = 5, itemCircumscribed = 6,
                  itemInscribed = 7, itemKeep = 8, itemTypePicture = 9, itemTypeGroup = 10;
// Kinds start at 1 while the combo box counts from 0, so a kind is the combo position plus 1, and
// the strings must be added in this order.
constexpr int16_t kindCurve = 1, kindSurfaceMesh = 2;

const DialogItemTemplate filletItems[] = {
    {itemKind, itemComboBox, "", 6, 4, 108, 40, 0},
    {11, itemStaticText, "Fillet Radius", 6, 22, 50, 10, 0},
    {itemRadius, itemEdit, "", 58, 20, 56, 12, 0},
    {itemPrompt, itemStaticText, "Select two curves.", 6, 36, 108, 10, 0},
    {itemMake, itemDefaultButton, "Make Fillet", 6, 50, 80, 14, 0},
    {itemToggle, itemPushButton, "v", 92, 50, 22, 14, 0},
    {itemTypeGroup, itemGroupBox, "Fillet Type", 6, 68, 108, 36, 0},
    {itemTypePicture, itemPushButton, "?", 100, 78, 10, 10, 0},
    {itemCircumscribed, itemRadioButton, "Circumscribed fillet", 12, 78, 86, 10, itemStyleGroup},
    {itemInscribed, itemRadioButton, "Inscribed fillet", 12, 90, 86, 10, 0},
    {itemKeep, itemCheckBox, "Keep the original.", 6, 106, 108, 10, 0},
};
const DialogItemTemplate pictureItems[] = {
    {2, itemStaticText, "Circumscribed: the fillet lies outside both curves' circles.\n"
                        "Inscribed: the fillet holds both curves' circles inside it.", 6, 6, 168, 40, 0},
    {1, itemDefaultButton, "Close", 70, 52, 40, 14, 0},
};
const DialogTemplate filletTemplates[] = {
    {filletDialog, "Fillet", 120, 120, DIALOG_ITEMS(filletItems), nullptr},
    {filletPictureDialog, "Fillet Type", 180, 72, DIALOG_ITEMS(pictureItems), nullptr},
};
// The count must match the number of entries in filletTemplates.
DialogTemplateTable filletTemplateTable(filletTemplates, 2);

// Small vector arithmetic of the fillet.
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
double length(const double* a) { return std::sqrt(dot(a, a)); }
void difference(const double* a, const double* b, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}
double distance(const double* a, const double* b) {
    double d[3];
    difference(a, b, d);
    return length(d);
}
// A zero vector stays zero instead of dividing by zero, so a later dot product with it gives 0 and
// passes the perpendicularity tests.
void unit(double* v) {
    double n = length(v);
    if (n > 0)
        for (int k = 0; k < 3; ++k) v[k] /= n;
}
void copy(const double* a, double* out) {
    for (int k = 0; k < 3; ++k) out[k] = a[k];
}
// Rounding can push a cosine slightly past 1, for example to 1.0000000002, where acos gives NaN;
// the clamp turns that into an angle of 0.
double clampedArcCosine(double x) { return std::acos(std::fmax(-1.0, std::fmin(1.0, x))); }

bool isCircular(const Curve* c) { return isArcOrCircleKind(c->kind); }
double* normalOf(Curve* c) { return c->geometry[curvePlaneNormal]; }
// Returns a reference, so assigning to it trims the arc directly.
double& sweepOf(Curve* c) { return c->geometryValues[curveSweepAngle]; }
double radiusOf(const Curve* c) { return c->geometryValues[curveFirstRadius]; }

// A point of its own at x, never merged with one already there.
ModelPoint* newPointAt(const double* x) {
    // The scratch point is only a carrier for the coordinates. The result is read back as the last
    // entry of the point table, so nothing may add a point between the commit and the return.
    copy(x, scratchPoint->coordinates);
    commitScratchPoint();
    return modelTables.pointTable[modelTables.pointCount - 1];
}

// Keeps the end point pointers as well as their coordinates, because a fillet can both replace a
// point and move one. The radius is not kept, since no solver changes it.
void captureState(Curve* c, FilletCurveState& s) {
    s.kind = c->kind;
    for (int e = 0; e < 2; ++e) {
        s.ends[e] = c->endPoints[e];
        if (c->endPoints[e]) copy(c->endPoints[e]->coordinates, s.endCoordinates[e]);
    }
    for (int i = 0; i < 2 && i < c->controlPointCount; ++i) copy(c->controlPoints[i], s.controlPoints[i]);
    copy(normalOf(c), s.normal);
    s.sweep = sweepOf(c);
}

// The pointers go back first, then the coordinates are written through them, so every curve that
// holds one of these points sees it move. The loop bounds match captureState, so no control point
// is written that was not saved.
void applyState(Curve* c, const FilletCurveState& s) {
    c->kind = s.kind;
    for (int e = 0; e < 2; ++e) {
        c->endPoints[e] = s.ends[e];
        if (s.ends[e]) copy(s.endCoordinates[e], s.ends[e]->coordinates);
    }
    for (int i = 0; i < 2 && i < c->controlPointCount; ++i) copy(s.controlPoints[i], c->controlPoints[i]);
    copy(s.normal, normalOf(c));
    sweepOf(c) = s.sweep;
}

// Mode 0 saves both curves and gives them private copies of the ends other curves share;
// mode 1 exchanges the saved state with the curves', so that twice returns to the start.
// Both curves are read before either is written: they may share end points.
void swapFilletCurveStates(int mode) {
    FilletStateRecord& st = fillet.state;
    if (mode == 0) {
        // The state is captured before private points are handed out, so a later exchange brings
        // back the original shared points and not the copies.
        for (int i = 0; i < 2; ++i) captureState(st.curves[i], st.saved[i]);
        std::unordered_map<const ModelPoint*, int> uses;
        for (int32_t i = 0; i < modelTables.curveCount; ++i) {
            const Curve* c = modelTables.curveTable[i];
            // A chain is open to its neighbours at the first segment's start and the last
            // segment's end, so only those two points are counted for each table entry.
            const Curve* last = c;
            while (last->next) last = last->next;
            if (c->endPoints[0]) ++uses[c->endPoints[0]];
            if (last->endPoints[1]) ++uses[last->endPoints[1]];
        }
        for (Curve* c : st.curves)
            for (int e = 0; e < 2; ++e) {
                // The count drops with each copy, so the last user keeps the original point. Two
                // lines sharing a corner nobody else uses start at 2: the first takes a copy, the
                // count falls to 1, and the second keeps the original. With a third curve there
                // the count is 3 and both picked curves take copies. A null end was never counted,
                // so it reads 0 and is left alone.
                int& count = uses[c->endPoints[e]];
                if (count >= 2) {
                    --count;
                    c->endPoints[e] = newPointAt(c->endPoints[e]->coordinates);
                }
            }
        return;
    }
    FilletCurveState now[2];
    for (int i = 0; i < 2; ++i) captureState(st.curves[i], now[i]);
    for (int i = 0; i < 2; ++i) applyState(st.curves[i], st.saved[i]);
    // What was just replaced becomes the saved state, which lets Undo and Redo use the same call.
    for (int i = 0; i < 2; ++i) st.saved[i] = now[i];
}

// A negative sweep becomes positive with the normal turned over: the same arc.
void normaliseArc(Curve* arc) {
    // The solvers compare angles with the sweep and shorten it by subtraction, which needs a sweep
    // of 0 or more.
    if (sweepOf(arc) >= 0) return;
    sweepOf(arc) = -sweepOf(arc);
    for (int k = 0; k < 3; ++k) normalOf(arc)[k] = -normalOf(arc)[k];
}

// Adds a one-segment arc at the end of the curve table and returns it. The arc refers to the given
// points instead of copying them, so moving either point later moves the arc's end. The sweep may
// be negative, which means a turn against the normal.
Curve* appendArc(const double* centre, ModelPoint* start, ModelPoint* end, const double* normal, double sweep,
                 double radius) {
    ensureCurveTableCapacity(modelTables.curveCount);
    Curve* arc = createCurveRecord();
    arc->kind = curveAcuteArc;
    resizeCurveControlPoints(arc, 1);
    copy(centre, arc->controlPoints[0]);
    arc->endPoints[0] = start, arc->endPoints[1] = end;
    copy(normal, normalOf(arc));
    sweepOf(arc) = sweep;
    arc->geometryValues[curveFirstRadius] = radius;
    appendCurve(arc);
    return arc;
}

// ---------------------------------------------------------------------------
// Two lines

struct LineFillet {
    // The corner is where the lines meet when extended, tangent[l] is the new end of line l, and
    // centre is the fillet's centre.
    double corner[3], tangent[2][3], centre[3];
    int movingEnd[2];   // 0 the start moves, 1 the end
};

// Works in the plane of the two lines and changes neither. Returns 0 on success, 1 for parallel
// lines, 2 for lines that do not meet, 3 for a corner near the middle of a line and 4 for a radius
// that uses up a line; filletTwoLines uses the code as an index into its notices.
int solveLineLineFillet(Curve* first, Curve* second, double R, LineFillet& out) {
    const double* A0 = first->controlPoints[0];
    const double* A1 = first->controlPoints[1];
    const double* B0 = second->controlPoints[0];
    const double* B1 = second->controlPoints[1];
    double u[3], w[3], n[3], v[3];
    difference(A1, A0, u), difference(B1, B0, w);
    const double L1 = length(u), L2 = length(w);
    unit(u), unit(w);
    double c = dot(u, w);
    // Parallel and opposite directions both give a cosine of size 1. Going on would make the
    // normal n meaningless and the determinant below close to 0.
    if (std::fabs(1 - std::fabs(c)) < 1e-5) return 1;
    cross(u, w, n), unit(n);
    cross(n, u, v), unit(v);
    const double* ends[4] = {A0, A1, B0, B1};
    double x[4], y[4];
    // Coordinates along u and v, measured from the world origin. The offset along n is dropped
    // here and checked later by comparing the two 3D corners.
    for (int i = 0; i < 4; ++i) x[i] = dot(ends[i], u), y[i] = dot(ends[i], v);
    double p[2], q[2], k[2];
    for (int l = 0; l < 2; ++l) {
        const double x0 = x[2 * l], y0 = y[2 * l], x1 = x[2 * l + 1], y1 = y[2 * l + 1];
        const double D = x0 * y1 - x1 * y0;
        // Each line is written as p*x + q*y = k. Dividing by D scales k to 1, but D is 0 for a
        // line through the origin, so that case keeps the unscaled form with k = 0. The line from
        // (0, 2) to (4, 2) has D = -8, p = 0 and q = 0.5, which gives y = 2.
        if (std::fabs(D) >= 1e-5) p[l] = (y1 - y0) / D, q[l] = (x0 - x1) / D, k[l] = 1;
        else p[l] = y1 - y0, q[l] = x0 - x1, k[l] = 0;
    }
    const double det = p[0] * q[1] - p[1] * q[0];
    const double X = (q[1] * k[0] - q[0] * k[1]) / det, Y = (p[0] * k[1] - p[1] * k[0]) / det;
    double t[2];
    for (int l = 0; l < 2; ++l) {
        const double x0 = x[2 * l], y0 = y[2 * l], x1 = x[2 * l + 1], y1 = y[2 * l + 1];
        // The parameter is taken on the axis where the line is longer, so the divisor is not close
        // to 0. It is 0 at the start and 1 at the end, and lies outside that range when the line
        // has to be extended to reach the corner.
        t[l] = std::fabs(x1 - x0) > std::fabs(y1 - y0) ? (X - x0) / (x1 - x0) : (Y - y0) / (y1 - y0);
    }
    double C1[3], C2[3];
    for (int i = 0; i < 3; ++i) C1[i] = A0[i] + t[0] * (A1[i] - A0[i]), C2[i] = B0[i] + t[1] * (B1[i] - B0[i]);
    // Lines that pass each other at different heights cross in the projection, but their 3D points
    // then differ by that height.
    if (distance(C1, C2) > 1e-5) return 2;
    for (int i = 0; i < 3; ++i) out.corner[i] = (C1[i] + C2[i]) / 2;
    // The end nearer the corner is the one that moves. With the corner close to the middle neither
    // half is clearly the one to keep.
    for (double s : t)
        if (s > 0.45 && s < 0.55) return 3;
    for (double s : t)
        if (s > 0.5) c = -c;
    // u and w run from start to end, but theta must be the angle between the kept legs as they
    // leave the corner. A corner near a line's end reverses that leg, hence the sign change above,
    // once per such line.
    const double theta = clampedArcCosine(c);
    // The distance from the corner to each tangent point. At a right angle with R = 1 it is 1 /
    // tan(45°) = 1, so a line of length 4 with its corner at the start gets t = 0.25.
    const double d = R / std::tan(theta / 2);
    const double L[2] = {L1, L2};
    for (int l = 0; l < 2; ++l) {
        if (t[l] <= 0.5) {
            t[l] += d / L[l];
            out.movingEnd[l] = 0;
            if (t[l] >= 1) return 4;
        } else {
            t[l] -= d / L[l];
            out.movingEnd[l] = 1;
            if (t[l] <= 0) return 4;
        }
    }
    double M[3];
    for (int i = 0; i < 3; ++i) {
        out.tangent[0][i] = A0[i] + t[0] * (A1[i] - A0[i]);
        out.tangent[1][i] = B0[i] + t[1] * (B1[i] - B0[i]);
        M[i] = (out.tangent[0][i] + out.tangent[1][i]) / 2;
    }
    const double cosHalf = std::cos(theta / 2);
    // M lies on the bisector at d*cos(theta/2) from the corner and the centre at d/cos(theta/2),
    // so the ratio is 1/cos² of the half angle. With the corner at (0, 0) and tangent points (1,
    // 0) and (0, 1), M is (0.5, 0.5), cos² is 0.5 and the centre is (1, 1).
    for (int i = 0; i < 3; ++i) out.centre[i] = out.corner[i] + (M[i] - out.corner[i]) / (cosHalf * cosHalf);
    return 0;
}

// An arc by centre from start to end, the short way round.
Curve* appendArcThroughEnds(const double* centre, ModelPoint* start, ModelPoint* end) {
    double a[3], b[3], n[3];
    difference(start->coordinates, centre, a), difference(end->coordinates, centre, b);
    // The normal is built from the two radii, so the sweep is positive and below a half turn.
    cross(a, b, n), unit(n);
    const double sweep = clampedArcCosine(dot(a, b) / (length(a) * length(b)));
    return appendArc(centre, start, end, n, sweep, length(a));
}

bool filletTwoLines(Curve* first, Curve* second) {
    LineFillet f{};
    const int status = solveLineLineFillet(first, second, fillet.settings.radius, f);
    static const char* const notices[] = {nullptr, "Two lines are parallel.", "Two lines are not on the same plane.",
                                          "The fillet side is ambiguous.", "The fillet is out of range."};
    if (status != 0) {
        showNotice(notices[status]);
        return false;
    }
    Curve* lines[2] = {first, second};
    ModelPoint* moved[2];
    for (int l = 0; l < 2; ++l) {
        // A line keeps its ends twice, as control points and as model points. The control points
        // are set first and copied to the points further down.
        copy(f.tangent[l], lines[l]->controlPoints[f.movingEnd[l]]);
        moved[l] = lines[l]->endPoints[f.movingEnd[l]];
    }
    // Both lines still on one moved point: each takes a point of its own.
    if (moved[0] == moved[1])
        for (int l = 0; l < 2; ++l) lines[l]->endPoints[f.movingEnd[l]] = moved[l] = newPointAt(f.tangent[l]);
    for (int l = 0; l < 2; ++l) {
        fillet.state.movedEnds[l] = moved[l];
        for (int e = 0; e < 2; ++e) copy(lines[l]->controlPoints[e], lines[l]->endPoints[e]->coordinates);
    }
    ModelPoint* centre = newPointAt(f.centre);
    ModelPoint* start = moved[0];
    ModelPoint* end = moved[1];
    // When the original is kept, makeFillet puts the lines' own points back at their old places
    // afterwards. The arc needs separate points or its ends would move with them.
    if (fillet.settings.keepOriginal) start = newPointAt(f.tangent[0]), end = newPointAt(f.tangent[1]);
    fillet.state.arc = appendArcThroughEnds(centre->coordinates, start, end);
    return true;
}

// ---------------------------------------------------------------------------
// Two arcs

bool filletTwoArcs(Curve* arc1, Curve* arc2) {
    const double R = fillet.settings.radius;
    normaliseArc(arc1), normaliseArc(arc2);
    const double* c1 = arc1->controlPoints[0];
    const double* c2 = arc2->controlPoints[0];
    const double r1 = radiusOf(arc1), r2 = radiusOf(arc2);
    const double d = distance(c1, c2);
    // The fillet has to bridge the gap between the two circles. With radii of 1 and centres 5
    // apart the gap is 3, so R must be above 1.5.
    if (!(2 * R > d - r1 - r2)) {
        showNotice("The fillet radius is too short.");
        return false;
    }
    double* N1 = normalOf(arc1);
    double* N2 = normalOf(arc2);
    const double facing = dot(N1, N2);
    if (!(std::fabs(facing) >= 0.99999)) {
        showNotice("Two circular arcs are not on the same plane");
        return false;
    }
    // Swapping the ends while turning the normal over describes the same arc run backwards, with
    // the sweep still positive. From here on both arcs turn the same way, which the choice of
    // moving ends relies on.
    if (facing <= 0) {
        std::swap(arc2->endPoints[0], arc2->endPoints[1]);
        for (int k = 0; k < 3; ++k) N2[k] = -N2[k];
    }
    double D[3], E[3];
    difference(c2, c1, D), unit(D);
    // Parallel normals alone would also allow two parallel planes, so the line between the centres
    // must lie in the plane too.
    if (std::fabs(dot(N1, D)) > 1e-5) {
        showNotice("Two circular arcs are not on the same plane");
        return false;
    }
    cross(N1, D, E);
    const bool inscribed = fillet.settings.inscribed != 0;
    // The distances from the fillet's centre to the two arc centres: the sum of radii when the
    // circles touch from outside, the difference when the fillet holds them inside.
    const double a = inscribed ? R - r1 : R + r1, b = inscribed ? R - r2 : R + r2;
    // The law of cosines in the triangle of the three centres. With r1 = r2 = 1, R = 4 and d = 6,
    // a = b = 5 and cosAlpha = 36/60 = 0.6, so the candidates lie 3 along D and 4 to either side.
    const double cosAlpha = (a * a + d * d - b * b) / (2 * a * d), cosBeta = (b * b + d * d - a * a) / (2 * b * d);
    const double sinAlpha = std::sqrt(1 - cosAlpha * cosAlpha);
    const double alpha = std::acos(cosAlpha), beta = std::acos(cosBeta);
    double P[2][3], T1[2][3], T2[2][3], theta1[2], theta2[2];
    bool valid[2];
    for (int k = 0; k < 2; ++k) {
        const double side = k == 0 ? 1 : -1;
        for (int i = 0; i < 3; ++i) P[k][i] = c1[i] + a * cosAlpha * D[i] + side * a * sinAlpha * E[i];
        for (int i = 0; i < 3; ++i) {
            // The tangent point is R away from the candidate centre, on the line through the arc's
            // centre. For an inscribed fillet R/a is above 1, so the point lies beyond the arc's
            // centre, on its far side.
            T1[k][i] = P[k][i] + (R / a) * (c1[i] - P[k][i]);
            T2[k][i] = P[k][i] + (R / b) * (c2[i] - P[k][i]);
        }
        theta1[k] = computeAngleOfArcPoint(arc1, T1[k]);
        theta2[k] = computeAngleOfArcPoint(arc2, T2[k]);
        // A candidate counts only if its tangent points fall within the sweep of both arcs.
        valid[k] = theta1[k] < sweepOf(arc1) && theta2[k] < sweepOf(arc2);
    }
    if (valid[0] && valid[1]) {
        showNotice("The fillet side is ambiguous.");
        return false;
    }
    if (!valid[0] && !valid[1]) {
        showNotice("The fillet is out of range.");
        return false;
    }
    const int k = valid[0] ? 0 : 1;
    // The angle at the fillet's centre, being what the triangle's other two angles leave. In the
    // example above, alpha and beta are about 53.13°, leaving about 73.74°.
    const double sweep = M_PI - alpha - beta;
    const double centre[3] = {P[k][0], P[k][1], P[k][2]};
    const double normal[3] = {N1[0], N1[1], N1[2]};
    ModelPoint *start, *end;
    if (fillet.settings.keepOriginal) {
        // The sweep is positive about N1, which runs from the first arc to the second for
        // candidate 0 and the other way for candidate 1, so the ends trade places.
        start = findOrAddPoint(k == 0 ? T1[0] : T2[1]);
        end = findOrAddPoint(k == 0 ? T2[0] : T1[1]);
    } else {
        // Which end of each arc moves, by candidate and type; a moved start shortens the
        // sweep by its angle, a moved end makes the sweep its angle.
        const bool firstStartMoves = (k == 0) != inscribed;
        // A circumscribed fillet curves against the arcs and an inscribed one with them, so the
        // type reverses which end must go for a smooth join. The two arcs meet the fillet at
        // opposite ends while turning the same way, so one loses its start and the other its end.
        const bool secondStartMoves = !firstStartMoves;
        const int e1 = firstStartMoves ? 0 : 1, e2 = secondStartMoves ? 0 : 1;
        copy(T1[k], arc1->endPoints[e1]->coordinates);
        copy(T2[k], arc2->endPoints[e2]->coordinates);
        // With a sweep of 90° and a tangent point at 30°, a moved start leaves 60° and a moved end
        // leaves 30°.
        sweepOf(arc1) = firstStartMoves ? sweepOf(arc1) - theta1[k] : theta1[k];
        sweepOf(arc2) = secondStartMoves ? sweepOf(arc2) - theta2[k] : theta2[k];
        start = k == 0 ? arc1->endPoints[e1] : arc2->endPoints[e2];
        end = k == 0 ? arc2->endPoints[e2] : arc1->endPoints[e1];
    }
    fillet.state.arc = appendArc(centre, start, end, normal, sweep, R);
    return true;
}

// ---------------------------------------------------------------------------
// A line and an arc

bool filletLineAndArc(Curve* line, Curve* arc) {
    const double R = fillet.settings.radius;
    const bool inscribed = fillet.settings.inscribed != 0;
    const double r = radiusOf(arc);
    if (inscribed && r > R) {
        showNotice("The fillet radius is too small.");
        return false;
    }
    normaliseArc(arc);
    const double* c = arc->controlPoints[0];
    const double* n = normalOf(arc);
    double u[3], v[3], toCentre[3];
    difference(line->controlPoints[1], line->controlPoints[0], u);
    const double L = length(u);
    unit(u);
    difference(c, line->controlPoints[0], toCentre);
    double towardCentre[3] = {toCentre[0], toCentre[1], toCentre[2]};
    unit(towardCentre);
    if (std::fabs(dot(u, n)) > 1e-5 || std::fabs(dot(towardCentre, n)) > 1e-5) {
        showNotice("Two circular arcs are not on the same plane");
        return false;
    }
    cross(n, u, v);
    // The arc's centre in the line's own frame: xc along the line from its start, h away from it.
    double xc = dot(toCentre, u), h = dot(toCentre, v);
    if (h < 0) {
        // Reversing the line puts the arc's centre on the positive side, so the cases below need
        // only h >= 0. The control points are rewritten from the swapped end points, and the
        // position along the line is measured again from the new start.
        std::swap(line->endPoints[0], line->endPoints[1]);
        for (int e = 0; e < 2; ++e) copy(line->endPoints[e]->coordinates, line->controlPoints[e]);
        for (int k = 0; k < 3; ++k) u[k] = -u[k], v[k] = -v[k];
        difference(c, line->controlPoints[0], toCentre);
        xc = dot(toCentre, u), h = dot(toCentre, v);
    }
    double s = 1, e, rho;
    if (!inscribed) {
        // If the arc's circle clears the line, the fillet sits on the same side as the arc's
        // centre; if it crosses the line, the fillet goes on the other side.
        s = h >= r ? 1 : -1;
        e = h - s * R;
        rho = r + R;
    } else {
        // The arc's circle crosses the line: no circle holds it inside and touches the line.
        if (h < r) {
            showNotice("The arc crosses the line: an inscribed fillet cannot be made.");
            return false;
        }
        e = R - h;
        rho = R - r;
    }
    // The two centres would have to be further apart across the line than rho, so no tangent
    // circle of this radius exists.
    if (h > rho + R) {
        showNotice("The fillet is out of range.");
        return false;
    }
    // Half the distance between the two candidates along the line. With h = 5, r = 3 and R = 2, e
    // is 3 and rho is 5, so delta is 4 and the candidates lie 4 either side of xc.
    const double delta = rho * std::sin(clampedArcCosine(e / rho));
    const double x1 = xc + delta, x2 = xc - delta;
    // The first candidate keeps the line from x1 to its end, so x1 must lie before the end; the
    // second keeps the part from the start to x2. A point beyond the end that moves lengthens the
    // line instead.
    const bool valid1 = x1 < L, valid2 = x2 >= 0;
    if (valid1 && valid2) {
        showNotice("The fillet side is ambiguous.");
        return false;
    }
    if (!valid1 && !valid2) {
        showNotice("The fillet is out of range.");
        return false;
    }
    const double x = valid1 ? x1 : x2;
    const double* S = line->controlPoints[0];
    const double* E = line->controlPoints[1];
    double P[3], Ta[3], Tl[3];
    for (int k = 0; k < 3; ++k) {
        P[k] = S[k] + x * u[k] + s * R * v[k];
        // For an inscribed fillet R/rho is above 1 and the point falls on the far side of the
        // arc's centre.
        Ta[k] = P[k] + (R / rho) * (c[k] - P[k]);
        Tl[k] = S[k] + (x / L) * (E[k] - S[k]);
    }
    const double theta = computeAngleOfArcPoint(arc, Ta);
    if (!(theta >= 0 && theta <= sweepOf(arc))) {
        showNotice("The fillet is out of range.");
        return false;
    }
    ModelPoint *start, *end;
    if (fillet.settings.keepOriginal) {
        start = findOrAddPoint(Ta);
        end = findOrAddPoint(Tl);
    } else {
        const int lineEnd = valid1 ? 0 : 1;
        // Both copies of the line's end are moved, so the line and its model point agree.
        copy(Tl, line->controlPoints[lineEnd]);
        copy(Tl, line->endPoints[lineEnd]->coordinates);
        end = line->endPoints[lineEnd];
        // Picks the arc's end whose removal leaves a smooth join. It depends on which line end
        // moved, on the side the fillet lies and on whether it curves with the arc or against it.
        const bool arcEndMoves = inscribed ? valid1 : ((s < 0 && valid1) || (s > 0 && valid2));
        const double sweep = sweepOf(arc);
        copy(Ta, arc->endPoints[arcEndMoves ? 1 : 0]->coordinates);
        sweepOf(arc) = arcEndMoves ? theta : sweep - theta;
        start = arc->endPoints[arcEndMoves ? 1 : 0];
    }
    double e0[3], e1[3], turn[3];
    difference(start->coordinates, P, e0), difference(end->coordinates, P, e1);
    cross(e0, e1, turn);
    double sweep = clampedArcCosine(dot(e0, e1) / (length(e0) * length(e1)));
    // The arc cosine gives only the size of the turn. The sign says whether the short way from the
    // arc to the line runs with or against the arc's normal, which the fillet takes as its own.
    if (dot(turn, n) <= 0) sweep = -sweep;
    fillet.state.arc = appendArc(P, start, end, n, sweep, R);
    return true;
}

bool isLineOrCircular(const Curve* c) { return c->kind == curveStraightLine || isCircular(c); }

// The selected curves into the pick list, in the order they were selected.
void collectPickedCurves() {
    SelectionState& sel = selectionState;
    sel.pickedCurveCount = 0;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        Curve* c = modelTables.curveTable[i];
        if (c->selected != 1 || c->kind == curvePoint) continue;
        ensurePickedCurveListCapacity(sel.pickedCurveCount);
        sel.pickedCurveList[sel.pickedCurveCount++] = c;
    }
    // The table is in creation order, so the picks are sorted to make the first one selected curve
    // 0.
    std::stable_sort(sel.pickedCurveList, sel.pickedCurveList + sel.pickedCurveCount,
                     [](const Curve* a, const Curve* b) { return a->selectionOrder < b->selectionOrder; });
}

bool validateFilletSelection() {
    collectPickedCurves();
    const SelectionState& sel = selectionState;
    if (sel.pickedCurveCount != 2 || !isLineOrCircular(sel.pickedCurveList[0]) ||
        !isLineOrCircular(sel.pickedCurveList[1])) {
        showNotice("Straight lines or circular arcs should be selected before fillet operation.");
        return false;
    }
    if (sel.pickedCurveList[0]->nodeCount != 0 || sel.pickedCurveList[1]->nodeCount != 0) {
        showNotice("Divided lines cannot be filleted.");
        return false;
    }
    return true;
}

void redrawFilletView() { requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, true, true); }

// Rebuilds the pick list from the two fillet curves alone, so the flags and the list agree for
// them; with false the list ends up empty.
void setPickedCurves(bool picked) {
    FilletStateRecord& st = fillet.state;
    selectionState.pickedCurveCount = 0;
    for (Curve* c : st.curves) {
        c->selected = picked ? 1 : 0;
        if (picked) {
            ensurePickedCurveListCapacity(selectionState.pickedCurveCount);
            selectionState.pickedCurveList[selectionState.pickedCurveCount++] = c;
        }
    }
}

// ---------------------------------------------------------------------------
// The panel

intptr_t filletPanelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    // Comes before the suppression test, so the pointer is cleared even while messages are
    // suppressed.
    if (message == msgDestroy && window == fillet.state.panel) fillet.state.panel = nullptr;
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        handleFilletPanelCommand((int16_t)(word & 0xffff), (int16_t)(word >> 16));
        return 1;
    case msgClose: leaveCurrentCommand(commandNone); return 1;
    default: return 0;
    }
}

void showFilletToggle() {
    WindowRef panel = fillet.state.panel;
    if (!panel) return;
    const bool shown = fillet.settings.expanded != 0;
    setDialogItemText(panel, itemToggle, shown ? "^" : "v");
    for (int16_t item : {itemTypeGroup, itemTypePicture, itemCircumscribed, itemInscribed, itemKeep}) {
        if (shown) showDialogItem(panel, item);
        else hideDialogItem(panel, item);
    }
}

void showFilletTypePicture() {
    WindowRef panel = fillet.state.panel;
    if (panel) hideWindow(panel);
    runModalDialog(filletPictureDialog, nullptr, nullptr);
    if (panel) showAndRepaintWindow(panel);
}

}  // namespace

FilletSettingsRecord& filletSettings() { return fillet.settings; }
FilletStateRecord& filletState() { return fillet.state; }

void resetFilletSettings() {
    FilletSettingsRecord& s = fillet.settings;
    s.radius = 1.0;
    s.inscribed = 0;
    s.keepOriginal = 0;
    s.expanded = 0;
    s.objectKind = kindCurve;
}

bool makeFillet() {
    if (!confirmGeometryChange("Curve filleting")) return false;
    purgeDiscardedCurves();
    if (!validateFilletSelection()) return false;
    // No radius makes a circle tangent to anything.
    if (!(fillet.settings.radius > 0)) {
        showNotice("The fillet radius must be greater than 0.");
        return false;
    }
    FilletStateRecord& st = fillet.state;
    // Taken before any solver runs, so that the curves from this index on are the ones to add to
    // the stages.
    const int32_t firstNew = modelTables.curveCount;
    st.curves[0] = selectionState.pickedCurveList[0];
    st.curves[1] = selectionState.pickedCurveList[1];
    st.movedEnds[0] = st.movedEnds[1] = nullptr;
    // Clearing both flags means a failed attempt leaves nothing for Undo or Redo to act on. The
    // checks above return earlier and leave the previous fillet's flags alone.
    st.undoable = st.redoable = 0;
    swapFilletCurveStates(0);
    Curve* a = st.curves[0];
    Curve* b = st.curves[1];
    bool made;
    if (a->kind == curveStraightLine && b->kind == curveStraightLine) made = filletTwoLines(a, b);
    else if (isCircular(a) && isCircular(b)) made = filletTwoArcs(a, b);
    else if (a->kind == curveStraightLine) made = filletLineAndArc(a, b);
    else made = filletLineAndArc(b, a);
    // The setting is copied because the check box can change before Undo or Redo, which must
    // follow what was done here.
    st.keepOriginal = fillet.settings.keepOriginal;
    // Keeping the original also needs the exchange: the solvers may have trimmed the curves,
    // swapped their ends or turned their normals. The new arc stays in the table.
    if (!made || st.keepOriginal) swapFilletCurveStates(1);
    if (!made) return false;
    setPickedCurves(false);
    saveStageListCounts();
    addNewCurvesToStages(firstNew);
    redrawFilletView();
    updateFilletPrompt();
    setLastCommand(commandFillet);
    st.undoable = 1;
    selectionState.undoAvailable = 1;
    modelFileState.modelModifiedFlag = 1;
    return true;
}

void undoFillet() {
    FilletStateRecord& st = fillet.state;
    if (!st.undoable || !st.arc) return;
    // With the original kept, the curves were already put back when the fillet was made, and
    // another exchange would trim them.
    if (!st.keepOriginal) swapFilletCurveStates(1);
    // The arc leaves the table by shortening the count, which works only while it is the last
    // entry. The record is not freed here, because redoFillet puts the same one back.
    if (modelTables.curveCount > 0 && modelTables.curveTable[modelTables.curveCount - 1] == st.arc)
        --modelTables.curveCount;
    setPickedCurves(true);
    swapStageListBackups();
    redrawFilletView();
    st.undoable = 0, st.redoable = 1;
    updateFilletPrompt();
}

void redoFillet() {
    FilletStateRecord& st = fillet.state;
    if (!st.redoable || !st.arc) return;
    ensureCurveTableCapacity(modelTables.curveCount);
    if (!st.keepOriginal) swapFilletCurveStates(1);
    // The arc's index is set again to the place it takes now, at the end of the table.
    st.arc->index = modelTables.curveCount;
    modelTables.curveTable[modelTables.curveCount++] = st.arc;
    saveStageListCounts();
    addNewCurvesToStages(modelTables.curveCount - 1);
    redrawFilletView();
    setPickedCurves(false);
    st.undoable = 1, st.redoable = 0;
    updateFilletPrompt();
}

void updateFilletPrompt() {
    WindowRef panel = fillet.state.panel;
    if (!panel) return;
    int32_t count = 0;
    // Counts selection flags directly, without touching the pick list, which makeFillet rebuilds
    // when it runs.
    for (int32_t i = 0; i < modelTables.curveCount; ++i) count += modelTables.curveTable[i]->selected != 0;
    const char* text = count == 2   ? "Click \"Make Fillet\" button."
                       : count == 0 ? "Select two curves."
                       : count == 1 ? "Only one curve is selected."
                                    : "Too many curves are selected.";
    setDialogItemText(panel, itemPrompt, text);
    applyEmphasisFont(panel, itemPrompt);
    if (count == 2) enableDialogItem(panel, itemMake);
    else disableDialogItem(panel, itemMake);
}

void openFilletPanel() {
    FilletStateRecord& st = fillet.state;
    if (toolState[wordCurrentCommand] == commandFillet && st.panel) {
        raiseWindow(st.panel);
        return;
    }
    // Read before the command changes and the curve tool is chosen below, since it decides the
    // object kind shown.
    st.toolAtOpening = toolState[wordCurrentTool];
    leaveCurrentCommand(commandFillet);
    setRunningCommand(commandFillet);
    selectionState.undoAvailable = 0;
    st.panel = createPlacedDialog(filletDialog, "Fillet", &anchorRightOfView, filletPanelProc);
    WindowRef combo = getDialogItem(st.panel, itemKind);
    for (const char* text : {"Curve", "Surface Mesh"}) addControlString(combo, text);
    // The settings return to their defaults each time the panel opens, and must do so before the
    // controls are filled from them.
    resetFilletSettings();
    setDialogItemReal(st.panel, itemRadius, fillet.settings.radius);
    checkRadioButton(st.panel, itemCircumscribed, itemInscribed,
                     fillet.settings.inscribed ? itemInscribed : itemCircumscribed);
    setCheckBox(st.panel, itemKeep, fillet.settings.keepOriginal != 0);
    updateFilletPrompt();
    if (st.toolAtOpening == toolSelectCurve) fillet.settings.objectKind = kindCurve;
    else if (st.toolAtOpening == toolSelectSurfaceMesh) fillet.settings.objectKind = kindSurfaceMesh;
    setControlSelection(combo, fillet.settings.objectKind - 1);
    disableDialogItem(st.panel, itemKind);
    showFilletToggle();
    selectTool(toolSelectCurve);
}

void handleFilletPanelCommand(int16_t item, int16_t code) {
    WindowRef panel = fillet.state.panel;
    if (!panel) return;
    FilletSettingsRecord& s = fillet.settings;
    double value;
    switch (item) {
    case itemKind:
        if (code != notifySelectionChange) break;
        s.objectKind = (int16_t)(getControlSelection(getDialogItem(panel, itemKind)) + 1);
        setControlSelection(getDialogItem(panel, itemKind), s.objectKind - 1);
        showFilletToggle();
        break;
    case itemMake:
        // Reads the radius again so the fillet uses what the box shows now. If the text cannot be
        // read as a number, the last good radius stays.
        if (getDialogItemReal(panel, itemRadius, &value)) s.radius = value;
        makeFillet();
        break;
    case itemRadius:
        if (getDialogItemReal(panel, itemRadius, &value)) s.radius = value;
        break;
    case itemToggle:
        s.expanded = !s.expanded;
        showFilletToggle();
        break;
    case itemCircumscribed:
        s.inscribed = 0;
        checkRadioButton(panel, itemCircumscribed, itemInscribed, itemCircumscribed);
        break;
    case itemInscribed:
        s.inscribed = 1;
        checkRadioButton(panel, itemCircumscribed, itemInscribed, itemInscribed);
        break;
    case itemKeep:
        s.keepOriginal = isCheckBoxChecked(panel, itemKeep);
        break;
    case itemTypePicture: showFilletTypePicture(); break;
    default: break;
    }
}

void closeFilletPanel(int16_t newCode) {
    // Opening the panel itself leaves the current command with this code, which must not close it.
    if (newCode == commandFillet) return;
    // The panel picks with the curve tool: choosing it again keeps the panel.
    if (newCode == toolSelectCurve) return;
    FilletStateRecord& st = fillet.state;
    WindowRef window = st.panel;
    // Cleared before the window is destroyed, so code reached during destruction finds no panel
    // and returns without touching its controls.
    st.panel = nullptr;
    destroyWindowIfAny(window);
    finishCommandExit();
    selectionState.undoAvailable = 0;
}
