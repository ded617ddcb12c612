// The vinyl covers of the greenhouse, built on the fly from the generated frames: each
// frame line gives one curve per frame, each longitudinal line one node per frame. Every
// vertex sits one member radius outside the frame, away from the span's or arc's centre.
// Spans between column lines take the interior column line where they have no outer wall.
#include "graphics/rendering/greenhouse_covers.h"

#include "graphics/views/display_filters.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/gl_solids.h"
#include "graphics/rendering/gl_pen_colours.h"
#include "graphics/rendering/greenhouse_scene.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "model/model_records.h"
#include "model/model_tables.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

uint8_t coverSurfacesShown = 0;
// A light, half-clear film.
float coverMaterialColor[4] = {0.85f, 0.92f, 1.0f, 0.5f};
uint8_t coverClipOn = 0;
int16_t coverClipFrameCount = 0;

namespace {

bool coverListBuilt = false;

struct CoverState {
    double offset;        // the current push-out of walls and roofs
    double centre[2];     // the span's centre
};

void emitPlainVertex(const double p[3], const double normal[3]) {
    glNormal3d(-normal[0], -normal[1], -normal[2]);
    glVertex3dv(p);
}

// One side of a span's gable: the outer wall's curve at the frame, or the column of the
// interior column line at its own frame (its last one for the back gable).
struct GableSide {
    const Curve* curve;
    bool toGround;   // the second roof of a double-roof pair reaches down to the ground
};

GableSide gableSide(int16_t list, int16_t boundary, int16_t frame, bool back) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list >= 0) return {frame < f.frameMemberCounts[list] ? f.frameMembers[list][frame] : nullptr, false};
    const std::vector<Curve*>* line = interiorColumnLine(boundary);
    if (!line) return {nullptr, false};
    const Curve* column = back ? line->back() : line->front();
    const bool animated = glSolids.constructionPlaying || glSolids.groundAnimationRunning;
    return {column, !animated && isDoubleRoofSecondUnit(boundary, frame)};
}

// The gable outline of one frame: up the left column, over both roof halves, down the
// right column; walked back for the back gable. Nodes the covers pass over leave no point.
std::vector<std::array<double, 3>> gableOutline(int16_t span, const SpanFrameLines& lines, int16_t frame, bool back) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const GableSide i = gableSide(lines.leftColumn, span, frame, back);
    const GableSide h = gableSide(lines.rightColumn, (int16_t)(span + 1), frame, back);
    const Curve* g = f.frameMembers[lines.leftRoof][frame];
    const Curve* r = f.frameMembers[lines.rightRoof][frame];
    std::vector<std::array<double, 3>> points;
    auto add = [&](const Node* n) {
        if (!n->coverSkipMark) points.push_back({n->coordinates[0], n->coordinates[1], n->coordinates[2]});
    };
    // The ground is where the outer walls stand, in the coordinates the nodes have now:
    // while the scene is drawn they need not put it at zero.
    double floor[4][3] = {};
    const double groundLevel = computeGreenhouseFloorCorners(floor) ? floor[0][1] : 0.0;
    auto ground = [&](const GableSide& side) {
        if (!side.toGround || side.curve->nodeCount < 1) return;
        const double* foot = side.curve->nodes[0]->coordinates;
        points.push_back({foot[0], groundLevel, foot[2]});
    };
    auto forward = [&](const Curve* c, int16_t from) {
        for (int16_t k = from; c && k < c->nodeCount; ++k) add(c->nodes[k]);
    };
    auto backward = [&](const Curve* c) {
        for (int16_t k = (int16_t)(c ? c->nodeCount - 2 : -1); k >= 0; --k) add(c->nodes[k]);
    };
    // Without a column on a side the outline starts or ends at the roof's foot.
    if (!back) {
        if (i.curve) ground(i), forward(i.curve, 0), forward(g, 1);
        else forward(g, 0);
        backward(r);
        if (h.curve) backward(h.curve), ground(h);
    } else {
        if (h.curve) ground(h), forward(h.curve, 0), forward(r, 1);
        else forward(r, 0);
        backward(g);
        if (i.curve) backward(i.curve), ground(i);
    }
    return points;
}

}  // namespace

std::vector<std::array<double, 3>> coverGableOutline(int16_t span, bool back) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const SpanFrameLines lines = selectSpanFrameLines(span);
    if (!greenhouseFramesInModel() || lines.leftRoof < 0 || lines.rightRoof < 0 || f.frameCount < 1) return {};
    return gableOutline(span, lines, back ? (int16_t)(f.frameCount - 1) : (int16_t)0, back);
}

namespace {

void drawGable(int16_t span, const SpanFrameLines& lines, int16_t frame, bool back, double offset, const double centre[2]) {
    const std::vector<std::array<double, 3>> outline = gableOutline(span, lines, frame, back);
    const double normal[3] = {0, 0, back ? -1.0 : 1.0};
    glBegin(GL_POLYGON);
    for (const auto& p : outline) emitCoverVertex(p.data(), normal, offset, centre);
    glEnd();
    // The rim between the frame and the pushed-out wall.
    glBegin(GL_QUAD_STRIP);
    for (const auto& p : outline) {
        emitPlainVertex(p.data(), normal);
        emitCoverVertex(p.data(), normal, offset, centre);
    }
    glEnd();
}

void drawSideWall(int16_t column, bool right, CoverState& state) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (column < 0 || f.longitudinalMemberCounts[column] < 1) return;
    const Curve* first = f.longitudinalMembers[column][0];
    int16_t n = clampToCoverFrames(first->nodeCount);
    if (n > f.frameMemberCounts[column]) n = f.frameMemberCounts[column];
    // From the foot to the first longitudinal line.
    glBegin(GL_QUAD_STRIP);
    for (int16_t frame = 0; frame < n; ++frame) {
        const Curve* c = f.frameMembers[column][frame];
        if (c->nodeCount < 2) continue;
        double normal[3];
        computeStripNormal(c->nodes[0]->coordinates, c->nodes[1]->coordinates, normal);
        emitCoverVertex(first->nodes[frame]->coordinates, normal, state.offset, state.centre);
        emitCoverVertex(c->nodes[0]->coordinates, normal, state.offset, state.centre);
    }
    glEnd();
    for (int16_t k = 0; k + 1 < f.longitudinalMemberCounts[column]; ++k) {
        const Curve* lower = f.longitudinalMembers[column][k];
        const Curve* upper = f.longitudinalMembers[column][k + 1];
        int16_t count = clampToCoverFrames(lower->nodeCount);
        if (count > upper->nodeCount) count = upper->nodeCount;
        // The right side's strips take their own line's radius, which stays in force after.
        if (right) state.offset = getCurveSectionRadius(lower);
        glBegin(GL_QUAD_STRIP);
        for (int16_t frame = 0; frame < count; ++frame) {
            const double* a = lower->nodes[frame]->coordinates;
            const double* b = upper->nodes[frame]->coordinates;
            double normal[3];
            computeStripNormal(a, b, normal);
            emitCoverVertex(right ? b : a, normal, state.offset, state.centre);
            emitCoverVertex(right ? a : b, normal, state.offset, state.centre);
        }
        glEnd();
    }
}

void roofVertex(const double p[3], const double centre[2], double offset) {
    double normal[3] = {p[0] - centre[0], p[1] - centre[1], 0};
    const double length = std::hypot(normal[0], normal[1]);
    if (length > 0) normal[0] /= length, normal[1] /= length;
    emitCoverVertex(p, normal, offset, centre);
}

void drawRoofHalf(int16_t line, bool right, double offset) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (line < 0 || f.frameMemberCounts[line] < 2) return;
    const Curve* first = f.frameMembers[line][0];
    if (first->controlPointCount < 1) return;
    const double centre[2] = {first->controlPoints[0][0], first->controlPoints[0][1]};
    const int16_t n = (int16_t)(clampToCoverFrames(f.frameMemberCounts[line]) - 1);
    // Marked nodes are passed over on each curve alone; the strip pairs what is left.
    auto nextShown = [](const Curve* c, int16_t k) {
        while (k < c->nodeCount && c->nodes[k]->coverSkipMark) ++k;
        return k;
    };
    for (int16_t q = 0; q < n; ++q) {
        const Curve* a = f.frameMembers[line][q];
        const Curve* b = f.frameMembers[line][q + 1];
        glBegin(GL_QUAD_STRIP);
        for (int16_t ka = nextShown(a, 0), kb = nextShown(b, 0); ka < a->nodeCount && kb < b->nodeCount;
             ka = nextShown(a, (int16_t)(ka + 1)), kb = nextShown(b, (int16_t)(kb + 1))) {
            roofVertex((right ? a->nodes[ka] : b->nodes[kb])->coordinates, centre, offset);
            roofVertex((right ? b->nodes[kb] : a->nodes[ka])->coordinates, centre, offset);
        }
        glEnd();
    }
}

}  // namespace

int16_t clampToCoverFrames(int16_t count) {
    return coverClipOn && coverClipFrameCount < count ? coverClipFrameCount : count;
}

void computeStripNormal(const double a[3], const double b[3], double out[3]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    const double length = std::hypot(dx, dy);
    out[0] = out[1] = out[2] = 0;
    if (length <= 0) return;
    out[0] = (dx > 0 ? 1.0 : -1.0) * std::fabs(dy) / length;
    out[1] = std::fabs(dx) / length;
}

void emitCoverVertex(const double point[3], const double normal[3], double offset, const double centre[2]) {
    glNormal3d(-normal[0], -normal[1], -normal[2]);
    const double outward = (point[0] - centre[0]) * normal[0] + (point[1] - centre[1]) * normal[1];
    const double sign = outward > 0 ? 1.0 : -1.0;
    const double at[3] = {point[0] + sign * offset * normal[0], point[1] + sign * offset * normal[1],
                          point[2] + sign * offset * normal[2]};
    glVertex3dv(at);
}

void drawCovers() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel()) return;
    const double gableOffset = getFrameCoverOffset();
    CoverState state{getRoofCoverOffset(), {0, 0}};
    const int16_t spans = greenhouseSpanCount();
    // Front gables, back gables, side walls, roofs: each over every span.
    for (int16_t pass = 0; pass < 4; ++pass)
        for (int16_t span = 0; span < spans; ++span) {
            const SpanFrameLines lines = selectSpanFrameLines(span);
            if (lines.leftRoof < 0 || lines.rightRoof < 0) continue;
            const GableSide i = gableSide(lines.leftColumn, span, 0, false);
            const GableSide h = gableSide(lines.rightColumn, (int16_t)(span + 1), 0, false);
            // A span without its columns centres on its roof halves' feet.
            const Curve* left = i.curve ? i.curve : f.frameMembers[lines.leftRoof][0];
            const Curve* right = h.curve ? h.curve : f.frameMembers[lines.rightRoof][0];
            if (left->nodeCount < 1 || right->nodeCount < 1) continue;
            const double* i0 = left->nodes[0]->coordinates;
            const double* h0 = right->nodes[0]->coordinates;
            state.centre[0] = (i0[0] + h0[0]) / 2, state.centre[1] = (i0[1] + h0[1]) / 2;
            if (pass == 0 && (!coverClipOn || coverClipFrameCount >= 1))
                drawGable(span, lines, 0, false, gableOffset, state.centre);
            if (pass == 1 && (!coverClipOn || coverClipFrameCount >= f.frameCount + 1))
                drawGable(span, lines, (int16_t)(f.frameCount - 1), true, gableOffset, state.centre);
            if (pass == 2) {
                drawSideWall(lines.leftColumn, false, state);
                drawSideWall(lines.rightColumn, true, state);
            }
            if (pass == 3) {
                drawRoofHalf(lines.leftRoof, false, state.offset);
                drawRoofHalf(lines.rightRoof, true, state.offset);
            }
        }
}

void buildCoverList() {
    glDeleteLists(coverDisplayList, 1);
    glNewList(coverDisplayList, GL_COMPILE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, coverMaterialColor);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor4fv(coverMaterialColor);
    setUpLightKind(lightKindCovers);
    drawCovers();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glEndList();
    coverListBuilt = true;
}

void drawGreenhouseMeshListsGl() {
    if (coverListBuilt && coverSurfacesShown) glCallList(coverDisplayList);
    // The members as lines in their pens, unlit.
    glDisable(GL_LIGHTING);
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* curve = modelTables.curveTable[i];
        if (curve->lineElementCount < 1 || !passesCurveDisplayFilter(curve)) continue;
        applyLineElementPenToGl(curve);
        glBegin(GL_LINES);
        for (int16_t e = 0; e < curve->lineElementCount; ++e) {
            const Element* element = curve->lineElements[e];
            glVertex3dv(element->nodes[0]->coordinates);
            glVertex3dv(element->nodes[1]->coordinates);
        }
        glEnd();
    }
}
