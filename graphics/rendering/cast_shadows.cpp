/*
 * Projects the render faces into a frame whose third axis points toward the light, then answers
 * whether a surface point lies behind another element's face. The build picks a light, projects
 * and shifts each face, rasterises it into a nearest-face grid and lists it by tile. A query turns
 * a point's weights into a light-frame point, reads one cell and, if that does not settle it,
 * searches one tile. All of this shares one record that holds face pointers, so queries belong
 * between a successful build and the close.
 */
#include "graphics/rendering/cast_shadows.h"

#include "graphics/rendering/gl_lights.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>

namespace {

CastShadowRecord shadows;

// Depth units (pixels) by which a neighbour's plane may lie nearer the light and still
// leave the point clear.
constexpr double clearance = 1.5;
// A face covers a point from the front only when nearer by more than this.
constexpr double coverTolerance = 1e-3;
// Cells a side of the tiles that list the faces whose box reaches into them: a face can
// cover a point only from within its box, so the search for one reads the point's tile.
constexpr int32_t tileCells = 32;

// Area coordinates of p in the triangle's light-frame outline; false when degenerate.
bool lightWeights(const double* t, double px, double py, double w[3]) {
    double ax = t[0], ay = t[1], bx = t[3], by = t[4], cx = t[6], cy = t[7];
    // Twice the signed area, so either winding gives the same weights. For corners (0,0), (4,0),
    // (0,4) and the point (1,1), det is 16 and the weights are 0.5, 0.25, 0.25.
    double det = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    if (std::fabs(det) < 1e-12) return false;
    w[0] = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / det;
    w[1] = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / det;
    w[2] = 1.0 - w[0] - w[1];
    return true;
}
// The slight negative allowance lets a point on an edge shared by two faces count as inside both
// despite rounding.
bool inside(const double w[3]) { return w[0] >= -1e-9 && w[1] >= -1e-9 && w[2] >= -1e-9; }
// The depth of the face's plane at the light-frame point.
bool planeDepthAt(const double* t, double px, double py, double* depth) {
    double w[3];
    // The weights are not tested for being inside: beyond the outline they extend the plane, which
    // clearOfCandidate relies on.
    if (!lightWeights(t, px, py, w)) return false;
    *depth = w[0] * t[2] + w[1] * t[5] + w[2] * t[8];
    return true;
}
const double* pointsOf(int32_t position) { return &shadows.lightPoints[(size_t)position * 9]; }

bool coversFromFront(int32_t position, const double p[3]) {
    const double* t = pointsOf(position);
    // The depth inside a triangle cannot exceed its highest corner, so this rejects most faces
    // before the weights are worked out.
    double top = std::max({t[2], t[5], t[8]});
    if (top < p[2]) return false;
    double w[3];
    if (!lightWeights(t, p[0], p[1], w) || !inside(w)) return false;
    return w[0] * t[2] + w[1] * t[5] + w[2] * t[8] > p[2] + coverTolerance;
}

// True ends the query as lit, without a tile search. Outside the candidate's outline, a plane 1
// unit nearer the light leaves the point clear, while one 2 units nearer sends the query on.
bool clearOfCandidate(int32_t candidate, const double p[3]) {
    const double* t = pointsOf(candidate);
    double w[3];
    bool within = lightWeights(t, p[0], p[1], w) && inside(w);
    double depth;
    bool nearer = planeDepthAt(t, p[0], p[1], &depth) && depth - p[2] > clearance;
    return !within && !nearer;
}

void toLight(const double model[3], double out[3]) {
    double view[3] = {0, 0, 0};
    rotateToView(model, view, 3);
    for (int r = 0; r < 3; ++r) {
        // The view scale makes one light-frame unit one grid cell. The offset is not added here,
        // because it is known only once all the corners have been through.
        out[r] = 0.0;
        for (int c = 0; c < 3; ++c) out[r] += shadows.frame[r][c] * view[c] * ViewState.mainScale;
    }
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
bool normalise(double v[3]) {
    double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector too short to have a direction is left as it was, and callers that go on must cope
    // with that.
    if (l < 1e-15) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

// Rows: two axes across the light and the direction toward it.
void frameAlong(const double toward[3], double frame[3][3]) {
    double t[3] = {toward[0], toward[1], toward[2]};
    normalise(t);
    // The helper must not be parallel to the light, or the cross product would vanish; x serves
    // unless the light runs mostly along x, then y.
    double helper[3] = {std::fabs(t[0]) < 0.9 ? 1.0 : 0.0, std::fabs(t[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    double a[3], b[3];
    cross(helper, t, a);
    normalise(a);
    cross(t, a, b);
    for (int k = 0; k < 3; ++k) frame[0][k] = a[k], frame[1][k] = b[k], frame[2][k] = t[k];
}

void rasterise(int32_t position) {
    const double* t = pointsOf(position);
    double x0 = std::min({t[0], t[3], t[6]}), x1 = std::max({t[0], t[3], t[6]});
    double y0 = std::min({t[1], t[4], t[7]}), y1 = std::max({t[1], t[4], t[7]});
    double s = 2.0 * std::max(x1 - x0, y1 - y0);
    auto plot = [&](double px, double py, double depth) {
        int32_t cx = std::clamp((int32_t)px, (int32_t)0, shadows.width - 1);
        int32_t cy = std::clamp((int32_t)py, (int32_t)0, shadows.height - 1);
        // Cells run column by column; isPointInShadow must index the same way.
        size_t cell = (size_t)cx * shadows.height + cy;
        // Strictly greater, so of faces at equal depth the one listed first keeps the cell.
        if (depth > shadows.depthAt[cell]) shadows.depthAt[cell] = depth, shadows.faceAt[cell] = position;
    };
    // A face seen edge-on by the light has no extent: its corners alone.
    if (s < 1e-9) {
        for (int j = 0; j < 3; ++j) plot(t[3 * j], t[3 * j + 1], t[3 * j + 2]);
        return;
    }
    // Steps are 1/s of the triangle with s twice the longer box side, so neighbouring samples lie
    // at most half a cell apart and leave no holes. A 10 by 4 box gives s = 20 and n = 21.
    int32_t n = (int32_t)s + 1;
    double step = 1.0 / s;
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b <= n - a; ++b) {
            double u = a * step, v = b * step, w = std::max(0.0, 1.0 - u - v);
            plot(u * t[0] + v * t[3] + w * t[6], u * t[1] + v * t[4] + w * t[7], u * t[2] + v * t[5] + w * t[8]);
        }
}

}  // namespace

const CastShadowRecord& castShadows() { return shadows; }

void resetCastShadows() {
    // Also puts darkness back to its default.
    shadows = CastShadowRecord{};
}

bool chooseShadowLight(double towardLight[3]) {
    int16_t best = -1;
    for (int16_t i = 0; i < 3; ++i)
        if (LightSourceTable.on[i] && LightSourceTable.intensity[i] > 0 &&
            (best < 0 || LightSourceTable.intensity[i] > LightSourceTable.intensity[best]))
            best = i;
    // A light that is on but has zero intensity is passed over, so none may be found.
    if (best < 0) return false;
    lightDirectionInView(best, towardLight);
    return normalise(towardLight);
}

bool buildCastShadows(RenderFace** faces, int32_t count) {
    // A failed build keeps the old grid but the shader leaves it alone.
    shadows.built = 0;
    if (!shadowShown || toolState[wordPreviewOption] == 1) return false;
    double toward[3];
    if (!chooseShadowLight(toward)) return false;
    // Collected apart from the record, so that returning on an empty list leaves the old grid
    // intact. Later steps read the element unchecked and depend on this filter.
    std::vector<const RenderFace*> listed;
    for (int32_t f = 0; f < count; ++f)
        if (faces[f] && faces[f]->surface && faces[f]->element) listed.push_back(faces[f]);
    if (listed.empty()) return false;
    // Must come before the vertex loop, since toLight reads the frame.
    frameAlong(toward, shadows.frame);
    shadows.faces = std::move(listed);
    shadows.position.clear();
    const size_t n = shadows.faces.size();
    shadows.lightPoints.assign(n * 9, 0.0);
    shadows.facing.assign(n, -1);
    shadows.lightCosine.assign(n, 0.0);
    double low[2] = {1e29, 1e29}, high[2] = {-1e29, -1e29};
    for (size_t f = 0; f < n; ++f) {
        const RenderFace* face = shadows.faces[f];
        shadows.position[face] = (int32_t)f;
        for (int j = 0; j < 3; ++j) {
            double* p = &shadows.lightPoints[f * 9 + j * 3];
            toLight(face->vertices[j]->coordinates, p);
            for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
        }
    }
    // Moves the smallest x and y to 0, so that coordinates truncate straight to cell indices;
    // depth is not shifted.
    shadows.offset[0] = -low[0], shadows.offset[1] = -low[1];
    for (size_t f = 0; f < n; ++f) {
        double* t = &shadows.lightPoints[f * 9];
        for (int j = 0; j < 3; ++j) t[3 * j] += shadows.offset[0], t[3 * j + 1] += shadows.offset[1];
        // The normal of the light-frame triangle against the view's: the same sense when
        // the side the viewer sees is the side the light falls on.
        const RenderFace* face = shadows.faces[f];
        double u[3], v[3], normal[3];
        for (int k = 0; k < 3; ++k) u[k] = t[3 + k] - t[k], v[k] = t[6 + k] - t[k];
        cross(u, v, normal);
        double screenU[2], screenV[2];
        for (int k = 0; k < 2; ++k) {
            screenU[k] = face->vertices[1]->screenCoordinates[k] - face->vertices[0]->screenCoordinates[k];
            screenV[k] = face->vertices[2]->screenCoordinates[k] - face->vertices[0]->screenCoordinates[k];
        }
        // Screen y runs down: the turn of the seen outline flips against the light frame's.
        double seen = -(screenU[0] * screenV[1] - screenU[1] * screenV[0]);
        // The third axis is the light direction, so the unit normal's third component is the
        // cosine. A degenerate face keeps 0.
        if (normalise(normal)) shadows.lightCosine[f] = std::fabs(normal[2]);
        // Reversing the vertex order flips both signs and leaves the product alone. A face edge-on
        // to the light or the viewer gives 0, hence -1, and is never shadowed.
        shadows.facing[f] = normal[2] * seen > 0 ? 1 : -1;
    }
    // At least one cell, so that the clamps to width - 1 and height - 1 keep a valid range.
    shadows.width = std::max<int32_t>(1, (int32_t)(high[0] - low[0]));
    shadows.height = std::max<int32_t>(1, (int32_t)(high[1] - low[1]));
    shadows.faceAt.assign((size_t)shadows.width * shadows.height, -1);
    shadows.depthAt.assign((size_t)shadows.width * shadows.height, -1e29);
    for (size_t f = 0; f < n; ++f) rasterise((int32_t)f);
    // Rounds up: a width of 65 gives 3 columns, the last one partly used.
    shadows.tileColumns = (shadows.width + tileCells - 1) / tileCells;
    shadows.tileRows = (shadows.height + tileCells - 1) / tileCells;
    shadows.tiles.assign((size_t)shadows.tileColumns * shadows.tileRows, {});
    for (size_t f = 0; f < n; ++f) {
        const double* t = pointsOf((int32_t)f);
        auto tileOf = [](double v, int32_t count) { return std::clamp((int32_t)(v / tileCells), (int32_t)0, count - 1); };
        int32_t c0 = tileOf(std::min({t[0], t[3], t[6]}), shadows.tileColumns);
        int32_t c1 = tileOf(std::max({t[0], t[3], t[6]}), shadows.tileColumns);
        int32_t r0 = tileOf(std::min({t[1], t[4], t[7]}), shadows.tileRows);
        int32_t r1 = tileOf(std::max({t[1], t[4], t[7]}), shadows.tileRows);
        // A face goes into each tile its box touches, so a query needs to read only the one tile
        // holding its point.
        for (int32_t cx = c0; cx <= c1; ++cx)
            for (int32_t cy = r0; cy <= r1; ++cy) shadows.tiles[(size_t)cx * shadows.tileRows + cy].push_back((int32_t)f);
    }
    shadows.pixelsInShadow = 0;
    // Set last, because queries trust the grid as soon as it is set.
    shadows.built = 1;
    return true;
}

void closeCastShadows() {
    // The record's face pointers may dangle from here on; with this at 0 no query follows them.
    // The pixel count remains readable.
    shadows.built = 0;
    shadows.position.clear();
}

bool isPointInShadow(const RenderFace* face, const double weights[3], double* cosine) {
    if (!shadows.built) return false;
    auto found = shadows.position.find(face);
    if (found == shadows.position.end()) return false;
    const int32_t self = found->second;
    // The cosine is not written on this or the earlier returns, so it is meaningful only when the
    // result is true.
    if (shadows.facing[self] < 0) return false;
    *cosine = shadows.lightCosine[self];
    const double* t = pointsOf(self);
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = weights[0] * t[k] + weights[1] * t[3 + k] + weights[2] * t[6 + k];
    // Points off the grid count as lit, which also keeps the cell and tile indices in range.
    if (p[0] < 0 || p[1] < 0 || p[0] >= shadows.width || p[1] >= shadows.height) return false;
    int32_t candidate = shadows.faceAt[(size_t)(int32_t)p[0] * shadows.height + (int32_t)p[1]];
    if (candidate < 0) return false;
    const Element* own = face->element;
    // Faces of one element never shadow each other, so a point is not darkened by its own face or
    // its neighbours in that element.
    if (candidate == self || shadows.faces[candidate]->element == own) return false;
    if (clearOfCandidate(candidate, p)) return false;
    // Most cells answer by their own face; otherwise any face of another element in front.
    bool covered = coversFromFront(candidate, p);
    // A cell remembers one face, sampled somewhere within it, which may miss this exact point
    // while another face covers it.
    if (!covered) {
        const std::vector<int32_t>& tile =
            shadows.tiles[(size_t)((int32_t)p[0] / tileCells) * shadows.tileRows + (int32_t)p[1] / tileCells];
        for (int32_t f : tile)
            if (shadows.faces[f]->element != own && coversFromFront(f, p)) {
                covered = true;
                break;
            }
    }
    // Counts queries, not distinct points: asking twice about a shadowed point adds 2.
    shadows.pixelsInShadow += covered;
    return covered;
}

// With darkness 0.5, a cosine of 0.8 gives 0.6; at grazing light the factor nears 1 and the shadow
// fades out.
double shadowFactor(double cosine) { return 1.0 - shadows.darkness * cosine; }
