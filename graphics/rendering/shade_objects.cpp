// Shade curtains and crops of the greenhouse scene, lit by the sun of the sunshine study.
#include "graphics/rendering/shade_objects.h"

#include "geometry/geometry_kinds.h"
#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/greenhouse_covers.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/sunshine_panel.h"
#include "model/model_records.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

uint8_t hasShadeObjects = 0;

void updateShadeObjectsFlag() {
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    hasShadeObjects = d.cropOn ? 1 : 0;
    for (uint8_t on : d.curtainOn)
        if (on) hasShadeObjects = 1;
}

namespace {

// The part of a roof half a curtain of the length covers, walking from its first edge
// over the segments between neighbouring purlins: the strips it reaches, the last one
// covered by lastShare of its segment (1 when whole, also when the length is longer than
// the half).
struct CurtainCover {
    int16_t strips;
    double lastShare;
};

CurtainCover coverOfCurtain(const double* segments, int16_t count, double length) {
    CurtainCover cover{0, 1};
    double sum = 0;
    for (int16_t k = 0; k < count; ++k) {
        sum += segments[k];
        cover.strips = (int16_t)(k + 1);
        if (sum >= length) {
            // The covered part of the segment where the length runs out.
            cover.lastShare = segments[k] > 0 ? (length + segments[k] - sum) / segments[k] : 1;
            break;
        }
    }
    return cover;
}

// A curtain's colour: a dark shade screen (a light one would glare white under the sun).
const float curtainColor[4] = {0.3f, 0.3f, 0.33f, 1.0f};
// The crops' green.
const float cropColor[4] = {0.25f, 0.62f, 0.2f, 1.0f};

// A point of a curtain edge: its place in frame 0 across the house, the frame's z along it.
struct Edge {
    double x, y;
    const Curve* curve;   // the purlin along the edge; null for the cut edge
};

void radialNormal(const Edge& e, const double centre[2], double normal[3]) {
    normal[0] = e.x - centre[0], normal[1] = e.y - centre[1], normal[2] = 0;
    const double length = std::hypot(normal[0], normal[1]);
    if (length > 0) normal[0] /= length, normal[1] /= length;
}

// The normals of a curtain's edges: radial from the centre of an arched line, the one
// across a straight line (a plain wall), outward from the house centre, so that the
// curtain hangs inside the line and is lit as the line faces.
struct EdgeNormals {
    bool radial;
    double centre[2];
    double across[3];
};

EdgeNormals edgeNormalsOf(const Curve* first, const double houseCentre[2]) {
    EdgeNormals e{first->kind == curveAcuteArc, {first->controlPoints[0][0], first->controlPoints[0][1]}, {0, 0, 0}};
    if (e.radial || first->nodeCount < 2) return e;
    const double* a = first->nodes[0]->coordinates;
    const double* b = first->nodes[first->nodeCount - 1]->coordinates;
    const double dx = b[0] - a[0], dy = b[1] - a[1], length = std::hypot(dx, dy);
    if (length <= 0) return e;
    e.across[0] = dy / length, e.across[1] = -dx / length;
    if (e.across[0] * (a[0] - houseCentre[0]) + e.across[1] * (a[1] - houseCentre[1]) < 0)
        e.across[0] = -e.across[0], e.across[1] = -e.across[1];
    return e;
}

// One curtain on a roof half: from the crest down (top) or from the eave up (bottom).
void drawRoofCurtain(int16_t roofList, bool right, bool top, double length, const double spanCentre[2]) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const int16_t purlins = f.longitudinalMemberCounts[roofList];
    if (purlins < 2 || f.frameMemberCounts[roofList] < 1 || length <= 0) return;
    const Curve* rafter = f.frameMembers[roofList][0];
    if (rafter->controlPointCount < 1) return;
    const EdgeNormals normals = edgeNormalsOf(rafter, spanCentre);
    // The purlins in walking order, with their place in frame 0.
    std::vector<Edge> edges;
    for (int16_t k = 0; k < purlins; ++k) {
        const Curve* c = f.longitudinalMembers[roofList][top ? purlins - 1 - k : k];
        if (c->nodeCount < 1) return;
        edges.push_back({c->nodes[0]->coordinates[0], c->nodes[0]->coordinates[1], c});
    }
    std::vector<double> segments;
    for (size_t k = 0; k + 1 < edges.size(); ++k)
        segments.push_back(std::hypot(edges[k + 1].x - edges[k].x, edges[k + 1].y - edges[k].y));
    const CurtainCover cover = coverOfCurtain(segments.data(), (int16_t)segments.size(), length);
    for (int16_t s = 0; s < cover.strips; ++s) {
        const Edge& a = edges[s];
        Edge b = edges[s + 1];
        if (s + 1 == cover.strips && cover.lastShare < 1) {
            b = {a.x + cover.lastShare * (b.x - a.x), a.y + cover.lastShare * (b.y - a.y), nullptr};
        }
        const double offset = -2 * getCurveSectionRadius(a.curve);
        double na[3] = {normals.across[0], normals.across[1], 0}, nb[3] = {na[0], na[1], 0};
        if (normals.radial) {
            radialNormal(a, normals.centre, na);
            radialNormal(b, normals.centre, nb);
        }
        glBegin(GL_QUAD_STRIP);
        for (int16_t frame = 0; frame < f.frameMemberCounts[roofList]; ++frame) {
            const Curve* member = f.frameMembers[roofList][frame];
            if (member->nodeCount < 1) continue;
            const double z = member->nodes[0]->coordinates[2];
            const double pa[3] = {a.x, a.y, z}, pb[3] = {b.x, b.y, z};
            // The right half's pairs run the other way round.
            const bool aFirst = !right;
            emitCoverVertex(aFirst ? pa : pb, aFirst ? na : nb, offset, spanCentre);
            emitCoverVertex(aFirst ? pb : pa, aFirst ? nb : na, offset, spanCentre);
        }
        glEnd();
    }
}

void drawCylinder(double x, double y0, double y1, double z, double r) {
    constexpr int slices = 10;
    constexpr double step = 2 * 3.14159265358979323846 / slices;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
        const double c = std::cos(i * step), s = std::sin(i * step);
        glNormal3d(c, 0, s);
        glVertex3d(x + r * c, y1, z + r * s);
        glVertex3d(x + r * c, y0, z + r * s);
    }
    glEnd();
    // The cap.
    glBegin(GL_POLYGON);
    glNormal3d(0, 1, 0);
    for (int i = 0; i <= slices; ++i) glVertex3d(x + r * std::cos(i * step), y1, z + r * std::sin(i * step));
    glEnd();
}

void drawBox(double x, double y0, double y1, double z, double t, double w) {
    const double corners[4][2] = {{x - t / 2, z - w / 2}, {x - t / 2, z + w / 2}, {x + t / 2, z + w / 2}, {x + t / 2, z - w / 2}};
    const double normals[4][3] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % 4];
        glNormal3dv(normals[i]);
        glVertex3d(p[0], y0, p[1]);
        glVertex3d(q[0], y0, q[1]);
        glVertex3d(q[0], y1, q[1]);
        glVertex3d(p[0], y1, p[1]);
    }
    glNormal3d(0, 1, 0);
    for (int i = 3; i >= 0; --i) glVertex3d(corners[i][0], y1, corners[i][1]);
    glEnd();
}

// The rows of crops across a span between xL and xR, along the house between its first
// and last frame, each at the middle of its share.
void drawCrops(double xL, double xR, double zF, double zL, double y0, bool flat) {
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    if (!d.cropOn || d.ridgeCount < 1 || d.cropCount < 1) return;
    const double dx = (xR - xL) / d.ridgeCount, dz = (zL - zF) / d.cropCount;
    const double y1 = y0 + d.cropBodyHeight;
    if (!flat) {
        // Crops under the green light, the curtains before them under the sky-blue one.
        setUpLightKind(lightKindGreen);
        glColor4fv(cropColor);
    }
    for (int16_t i = 0; i < d.ridgeCount; ++i)
        for (int16_t j = 0; j < d.cropCount; ++j) {
            const double x = xL + dx * (i + 0.5), z = zF + dz * (j + 0.5);
            if (d.cropSection == cropCircular) drawCylinder(x, y0, y1, z, d.cropRadius * 0.5);
            else drawBox(x, y0, y1, z, d.cropThickness, d.cropWidth);
        }
}

const double* footOf(int16_t list, int16_t frame) { return greenhouseFrames.frameMembers[list][frame]->nodes[0]->coordinates; }

// The gutter line of a span's side: the gutter point of each frame, where the roof half
// meets its column line (the lower end of its rafter).
std::vector<const double*> gutterLineOf(int16_t roofList) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<const double*> line;
    for (int16_t frame = 0; frame < f.frameMemberCounts[roofList]; ++frame) {
        const Curve* rafter = f.frameMembers[roofList][frame];
        if (rafter->nodeCount < 1) return {};
        const double* a = rafter->nodes[0]->coordinates;
        const double* b = rafter->nodes[rafter->nodeCount - 1]->coordinates;
        line.push_back(a[1] <= b[1] ? a : b);
    }
    return line;
}

// How far a screen sits above (top left) or below (top right) its gutter line: the depth
// of the side beam along the line, when the house has one.
double gutterBeamDepth(int16_t boundary) {
    const Curve* beam = greenhouseFrames.framed.upperSideBeams[boundary];
    if (!beam) return 0;
    double dimensions[4] = {};
    getCurveSectionDimensions(beam, dimensions);
    return dimensions[0];
}

// A flat screen at gutter height over a span of a house of several spans, from one of its
// gutter lines toward the other by the length, at most to that other line: the top left
// one (up 1) from the right line leftward, the top right one (up -1) from the left line
// rightward; along the house from the line's first gutter point to its last.
void drawGutterScreen(const std::vector<const double*>& from, const std::vector<const double*>& to, double length,
                      double depth, double up) {
    if (from.empty() || to.empty() || length <= 0) return;
    const double* first = from.front();
    const double* last = from.back();
    const double width = std::fabs(to.front()[0] - first[0]);
    const double x = first[0] - up * std::min(length, width), y = first[1] + up * depth;
    glBegin(GL_QUADS);
    glNormal3d(0, up, 0);
    glVertex3d(first[0], y, first[2]);
    glVertex3d(x, y, first[2]);
    glVertex3d(x, y, last[2]);
    glVertex3d(last[0], y, last[2]);
    glEnd();
}

// A house of several spans: screens at gutter height in every span, the bottom curtains
// down the two outer walls, the crops of each span between its column lines (the outer
// spans out to the walls' feet).
void drawMultiSpanShadeObjects(bool flat) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    const int16_t last = (int16_t)(f.frameCount - 1);
    if (last < 0 || f.frameMemberCounts[leftRoofList] < f.frameCount || f.frameMemberCounts[leftWallList] < f.frameCount ||
        f.frameMemberCounts[f.rightWallList] < f.frameCount)
        return;
    const Curve* eave = f.frameMembers[leftRoofList][0];
    if (eave->nodeCount < 1) return;
    const double x0 = eave->nodes[0]->coordinates[0];
    const double zF = footOf(leftWallList, 0)[2], zL = footOf(leftWallList, last)[2];
    const double y0 = footOf(leftWallList, 0)[1];
    const double houseCentre[2] = {(footOf(leftWallList, 0)[0] + footOf(f.rightWallList, 0)[0]) / 2, y0};
    double xL = x0;
    for (int16_t span = 0; span < f.spanCount; ++span) {
        const double xR = xL + f.spanWidths[span];
        if (!flat) {
            setUpLightKind(lightKindSkyBlue);
            glColor4fv(curtainColor);
        }
        const SpanFrameLines lines = selectSpanFrameLines(span);
        if ((d.curtainOn[0] || d.curtainOn[1]) && lines.leftRoof >= 0 && lines.rightRoof >= 0) {
            const std::vector<const double*> left = gutterLineOf(lines.leftRoof), right = gutterLineOf(lines.rightRoof);
            if (d.curtainOn[0]) drawGutterScreen(right, left, d.curtainWidth[0], gutterBeamDepth((int16_t)(span + 1)), 1);
            if (d.curtainOn[1]) drawGutterScreen(left, right, d.curtainWidth[1], gutterBeamDepth(span), -1);
        }
        if (span == 0 && d.curtainOn[2]) drawRoofCurtain(leftWallList, false, true, d.curtainWidth[2], houseCentre);
        if (span == f.spanCount - 1 && d.curtainOn[3])
            drawRoofCurtain(f.rightWallList, true, true, d.curtainWidth[3], houseCentre);
        const double cropLeft = span == 0 ? footOf(leftWallList, 0)[0] : xL;
        const double cropRight = span == f.spanCount - 1 ? footOf(f.rightWallList, 0)[0] : xR;
        drawCrops(cropLeft, cropRight, zF, zL, y0, flat);
        xL = xR;
    }
}

}  // namespace

void drawShadeObjects(bool flat) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (!greenhouseFramesInModel()) return;
    const ShadeCurtainsAndCrops& d = shadeCurtainsAndCrops;
    const GLboolean wasLit = glIsEnabled(GL_LIGHTING);
    glPushMatrix();
    if (flat) {
        // Shadow casters: the caller's colour and projection flatten them.
        glDisable(GL_LIGHTING);
    } else {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        setUpGlLights();
        glEnable(GL_LIGHTING);
    }
    for (int16_t span = 0; span < greenhouseSpanCount() && greenhouseFrames.singleSpan; ++span) {
        const SpanFrameLines lines = selectSpanFrameLines(span);
        if (lines.leftColumn < 0 || lines.rightColumn < 0 || lines.leftRoof < 0 || lines.rightRoof < 0) continue;
        const double* i0 = f.frameMembers[lines.leftColumn][0]->nodes[0]->coordinates;
        const double* h0 = f.frameMembers[lines.rightColumn][0]->nodes[0]->coordinates;
        const double centre[2] = {(i0[0] + h0[0]) / 2, (i0[1] + h0[1]) / 2};
        // Top left, top right, bottom left, bottom right.
        if (!flat) {
            setUpLightKind(lightKindSkyBlue);
            glColor4fv(curtainColor);
        }
        for (int16_t k = 0; k < 4; ++k) {
            if (!d.curtainOn[k]) continue;
            const bool right = k % 2 == 1, top = k < 2;
            drawRoofCurtain(right ? lines.rightRoof : lines.leftRoof, right, top, d.curtainWidth[k], centre);
        }
        const double* leftLast = footOf(lines.leftColumn, (int16_t)(f.frameMemberCounts[lines.leftColumn] - 1));
        drawCrops(i0[0], h0[0], i0[2], leftLast[2], i0[1], flat);
    }
    if (!greenhouseFrames.singleSpan) drawMultiSpanShadeObjects(flat);
    // Flat, the casters may be compiled into a list, where the lighting found now is not
    // the lighting the list is played under: it is left off.
    if (!flat) {
        glDisable(GL_COLOR_MATERIAL);
        if (!wasLit) glDisable(GL_LIGHTING);
    }
    glPopMatrix();
}

void drawShadeObjectsLit() { drawShadeObjects(false); }
