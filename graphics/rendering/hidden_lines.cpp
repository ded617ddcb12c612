// The software hidden-line drawing: the visible parts of an edge against the render
// faces, the fold test of smooth edges, and the passes over the model's edges.
#include "graphics/rendering/hidden_lines.h"

#include "geometry/curve_display_points.h"
#include "geometry/geometry_kernel.h"
#include "geometry/usage_marks.h"
#include "geometry/point_in_shape.h"
#include "geometry/vector_math.h"
#include "graphics/rendering/curve_drawing.h"
#include "graphics/views/display_filters.h"
#include "graphics/rendering/face_shading.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/stock_pens.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/drawing_primitives.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Draws model edges as line art with the covered parts left out. An edge is kept as the parameter
// interval 0 to 1 from its first end to its second; the faces that may cover it each cut a piece
// out, and what remains is stroked. Screen x and y decide overlap, and the larger screen depth
// counts as nearer the viewer. Projection, view normals and face screen bounds must be up to date
// before an edge is tested. Passes with many edges share a lookup of the faces, while single
// segments scan the whole array. One further pass works by painting filled faces over each other.
double foldTolerance = 0.17453292519943295;
// Nonzero makes the mode pass draw the free curves as well, after the outline edges and against
// the same faces.
uint8_t showCurvesInHiddenLine = 1;

namespace {

// Upper limit on the visible pieces of one segment; at the limit a cut in the middle of a piece is
// ignored, so that piece is drawn whole.
constexpr int maxIntervals = 100;
// Size of the stack array in the fold test; faces along one edge beyond this number are not looked
// at.
constexpr int maxSharingFaces = 32;

// A visible piece of a segment, in parameters along it: 0 is the first end and 1 the second.
struct Interval {
    double s0, s1;
};

// The hash depends on the order of the two pointers, so keys must pass through unordered() first;
// otherwise a-b and b-a would count as two edges.
struct PairHash {
    size_t operator()(const std::pair<const Node*, const Node*>& p) const {
        return std::hash<const void*>()(p.first) ^ (std::hash<const void*>()(p.second) << 1);
    }
};

std::pair<const Node*, const Node*> unordered(const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

// The faces of one pass looked up by edge and by screen cell, so that an edge is tested
// only against the faces whose boxes reach it rather than against every face. The faces
// come back in array order, the order the linear scan would meet them in, so the pictures
// stay as they were.
class FaceIndex {
public:
    // Takes a snapshot of the vertex pointers and screen boxes, so node merging, projection and
    // screen bounds must be finished before construction. The array itself is not copied and has
    // to outlive the index. Stamps begin at -1, a value no query number has at the start.
    FaceIndex(RenderFace** faces, int32_t count) : faces_(faces), count_(count), stamp_((size_t)std::max(count, 0), -1) {
        for (int32_t f = 0; f < count; ++f)
            for (int j = 0; j < 3; ++j) {
                std::vector<int32_t>& list = byEdge_[unordered(faces[f]->vertices[j], faces[f]->vertices[(j + 1) % 3])];
                // A face with a repeated node can give the same pair twice, as A, B, A does with
                // A-B and B-A. Faces are added in rising order, so looking at the last entry is
                // enough to keep the list free of duplicates.
                if (list.empty() || list.back() != f) list.push_back(f);
            }
        buildGrid();
    }

    RenderFace** faces() const { return faces_; }
    int32_t count() const { return count_; }

    // The faces with a side from a to b, in array order; null when none.
    const std::vector<int32_t>* facesAlong(const Node* a, const Node* b) const {
        auto it = byEdge_.find(unordered(a, b));
        return it == byEdge_.end() ? nullptr : &it->second;
    }

    // The faces whose screen boxes may meet the box low-high in x and y, in array order;
    // null when the box cannot be placed in the grid and every face must be tested.
    const std::vector<int32_t>* facesNear(const double* low, const double* high) {
        // The result lives in a member that is reused, so the returned pointer is good only until
        // the next call.
        std::vector<int32_t>& out = near_;
        out.clear();
        if (!std::isfinite(low[0]) || !std::isfinite(low[1]) || !std::isfinite(high[0]) || !std::isfinite(high[1]))
            return nullptr;
        // A new query number makes all older stamps stale at once, which saves clearing the array
        // for each edge.
        ++query_;
        // A face whose box covers several cells is met once per cell; the stamp lets it into the
        // result only the first time.
        auto take = [&](int32_t f) {
            if (stamp_[(size_t)f] == query_) return;
            stamp_[(size_t)f] = query_;
            out.push_back(f);
        };
        // Faces without a finite screen box are in no cell, so they are offered to each query.
        for (int32_t f : unplaced_) take(f);
        if (columns_ > 0) {
            // A box that lies outside the grid is clamped to the border cells. That can bring in
            // faces that are too far away, which the box test of the caller drops, but it cannot
            // lose one.
            int c0 = column(low[0]), c1 = column(high[0]), r0 = row(low[1]), r1 = row(high[1]);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    size_t cell = (size_t)r * (size_t)columns_ + (size_t)c;
                    for (int32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) take(cellFaces_[(size_t)k]);
                }
        }
        // Faces were gathered cell by cell with the unplaced ones first; sorting the indices
        // brings back array order.
        std::sort(out.begin(), out.end());
        return &out;
    }

private:
    static bool placeable(const RenderFace* face) {
        return std::isfinite(face->screenMin[0]) && std::isfinite(face->screenMin[1]) &&
               std::isfinite(face->screenMax[0]) && std::isfinite(face->screenMax[1]);
    }
    // The limits are compared before the cast, so a value too large for an int is never converted.
    // With n = 10, -3.2 gives 0, 4.7 gives 4 and 9.5 gives 9.
    int clampCell(double v, int n) const { return v <= 0 ? 0 : v >= n - 1 ? n - 1 : (int)v; }
    int column(double x) const { return clampCell((x - x0_) / cellWidth_, columns_); }
    int row(double y) const { return clampCell((y - y0_) / cellHeight_, rows_); }

    // Fits a square grid over the finite face boxes and stores the cell contents in one flat
    // array, in two passes: count, then fill.
    void buildGrid() {
        double x1 = -1e300, y1 = -1e300;
        x0_ = y0_ = 1e300;
        int32_t placed = 0;
        for (int32_t f = 0; f < count_; ++f) {
            const RenderFace* face = faces_[f];
            if (!placeable(face)) {
                unplaced_.push_back(f);
                continue;
            }
            ++placed;
            x0_ = std::min(x0_, face->screenMin[0]), x1 = std::max(x1, face->screenMax[0]);
            y0_ = std::min(y0_, face->screenMin[1]), y1 = std::max(y1, face->screenMax[1]);
        }
        // With no placed face columns_ stays 0, and queries then return just the unplaced faces.
        if (placed == 0) return;
        // About one face a cell; coarser while the faces' boxes would fill too many cells.
        int side = std::max(1, std::min(512, (int)std::sqrt((double)placed)));
        // The side starts near the square root of the face count, 100 for 10000 faces, and is
        // halved while the entries exceed 16 per face plus 65536, here 225536. The loop ends at
        // side 1 at the latest, where each face takes one entry.
        for (;; side = std::max(1, side / 2)) {
            // Grid size and cell size must be set before counting, because spanOf() reads them
            // through column() and row().
            columns_ = rows_ = side;
            // The lower bound avoids a division by zero when the faces have no extent in x, as
            // when they are seen edge-on.
            cellWidth_ = std::max((x1 - x0_) / side, 1e-9);
            cellHeight_ = std::max((y1 - y0_) / side, 1e-9);
            double entries = 0;
            // Counting stops as soon as the limit is passed, since this side is rejected anyway.
            for (int32_t f = 0; f < count_ && entries <= 16.0 * placed + 65536; ++f)
                if (placeable(faces_[f])) entries += spanOf(faces_[f]);
            if (entries <= 16.0 * placed + 65536 || side == 1) break;
        }
        cellStart_.assign((size_t)columns_ * (size_t)rows_ + 1, 0);
        // Counts go one place to the right, so that after the running sum cellStart_[c] is the
        // start of cell c and cellStart_[c + 1] its end. Counts of 2, 0 and 3 become 0, 2, 2, 5.
        forEachCell([&](int32_t, size_t cell) { ++cellStart_[cell + 1]; });
        for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        cellFaces_.resize((size_t)cellStart_.back());
        // Write positions are a separate copy, because filling moves them on while cellStart_ has
        // to keep the starts.
        std::vector<int32_t> next(cellStart_.begin(), cellStart_.end() - 1);
        forEachCell([&](int32_t f, size_t cell) { cellFaces_[(size_t)next[cell]++] = f; });
    }

    // The number of cells the face's box touches, which is the number of entries it will add.
    double spanOf(const RenderFace* face) const {
        return (double)(column(face->screenMax[0]) - column(face->screenMin[0]) + 1) *
               (double)(row(face->screenMax[1]) - row(face->screenMin[1]) + 1);
    }

    // Both passes of the build go through this one walk, so the counts and the entries written
    // cannot disagree.
    template <class F>
    void forEachCell(F visit) const {
        for (int32_t f = 0; f < count_; ++f) {
            const RenderFace* face = faces_[f];
            if (!placeable(face)) continue;
            int c0 = column(face->screenMin[0]), c1 = column(face->screenMax[0]);
            int r0 = row(face->screenMin[1]), r1 = row(face->screenMax[1]);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) visit(f, (size_t)r * (size_t)columns_ + (size_t)c);
        }
    }

    RenderFace** faces_;
    int32_t count_;
    // Keys are node addresses in the order given by unordered(); the values are rising face
    // indices.
    std::unordered_map<std::pair<const Node*, const Node*>, std::vector<int32_t>, PairHash> byEdge_;
    double x0_ = 0, y0_ = 0, cellWidth_ = 1, cellHeight_ = 1;
    int columns_ = 0, rows_ = 0;
    // The faces of cell c are cellFaces_[cellStart_[c]] up to, but not including,
    // cellFaces_[cellStart_[c + 1]].
    std::vector<int32_t> cellStart_, cellFaces_, unplaced_;
    // stamp_ holds, per face, the number of the last query that took it.
    std::vector<int32_t> stamp_, near_;
    int32_t query_ = 0;
};

int16_t truncated(double v) { return (int16_t)std::trunc(v); }

// Area coordinates of a screen point in the face's triangle; false when outside.
bool insideFace(const RenderFace* face, const double* p, double w[3]) {
    return computeBarycentricCoordinates(face->vertices[0]->screenCoordinates, face->vertices[1]->screenCoordinates,
                                         face->vertices[2]->screenCoordinates, p, w);
}

// Weighted mean of the corner depths, using the weights that insideFace() filled in; they mean
// nothing if that call returned false.
double faceDepthAt(const RenderFace* face, const double w[3]) {
    double d = 0;
    for (int j = 0; j < 3; ++j) d += w[j] * face->vertices[j]->screenCoordinates[2];
    return d;
}

// Gives 1 when the face runs from a to b in its vertex order, -1 when it runs from b to a, and 0
// when it has no such side. Neighbours wound alike run along their common side in opposite
// directions.
int directionAlong(const RenderFace* face, const Node* a, const Node* b) {
    for (int j = 0; j < 3; ++j) {
        if (face->vertices[j] == a && face->vertices[(j + 1) % 3] == b) return 1;
        if (face->vertices[j] == b && face->vertices[(j + 1) % 3] == a) return -1;
    }
    return 0;
}

bool hasEdge(const RenderFace* face, const Node* a, const Node* b) { return directionAlong(face, a, b) != 0; }

// True when the edge lies on a smooth fold between the faces that share it.
bool isSmoothFold(RenderFace** faces, int32_t count, const Node* a, const Node* b, const FaceIndex* index) {
    RenderFace* sharing[maxSharingFaces];
    int n = 0;
    if (index) {
        if (const std::vector<int32_t>* along = index->facesAlong(a, b))
            for (size_t k = 0; k < along->size() && n < maxSharingFaces; ++k) sharing[n++] = faces[(*along)[k]];
    } else {
        for (int32_t f = 0; f < count && n < maxSharingFaces; ++f)
            if (hasEdge(faces[f], a, b)) sharing[n++] = faces[f];
    }
    // A border edge with a single face, or a line that belongs to no face, is never a fold.
    if (n < 2) return false;
    RenderFace* pair[2] = {sharing[0], sharing[1]};
    // Where more than two faces meet, only those not covered by another one beside the edge
    // matter. The first two such faces are compared; with fewer than two the edge is not treated
    // as smooth.
    if (n > 2) {
        int kept = 0;
        for (int i = 0; i < n && kept < 2; ++i) {
            bool hidden = false;
            for (int k = 0; k < n && !hidden; ++k) hidden = k != i && isFaceHiddenByFaceAtEdge(sharing[i], sharing[k]);
            if (!hidden) pair[kept++] = sharing[i];
        }
        if (kept < 2) return false;
    }
    int d1 = directionAlong(pair[0], a, b), d2 = directionAlong(pair[1], a, b);
    double n2[3];
    // An equal direction along the edge means the two faces are wound oppositely, so one normal is
    // turned before comparing.
    for (int k = 0; k < 3; ++k) n2[k] = d1 * d2 > 0 ? -pair[1]->viewNormal[k] : pair[1]->viewNormal[k];
    // Both normals must lean to the same side of the view, so an edge where the surface turns away
    // from the viewer stays. The tolerance is set against one minus the dot product, not against
    // an angle: for unit normals 0.1745 accepts dot products above about 0.825.
    return haveSameStrictSign(pair[0]->viewNormal[2], n2[2]) &&
           1 - computeDotProduct3(pair[0]->viewNormal, n2) < foldTolerance;
}

// Removes [t1, t2] from the visible intervals; false when nothing visible is left.
bool subtractInterval(std::vector<Interval>& visible, double t1, double t2) {
    // Going backwards keeps the remaining indices valid after an erase, and pieces appended by a
    // split are not visited again; they already lie outside the cut.
    for (int i = (int)visible.size() - 1; i >= 0; --i) {
        Interval& v = visible[i];
        if (t1 <= v.s0) {
            if (t2 >= v.s1) {
                visible.erase(visible.begin() + i);
                if (visible.empty()) return false;
            } else if (t2 > v.s0) {
                v.s0 = t2;
            }
        } else if (t1 < v.s1) {
            if (t2 < v.s1) {
                // The storage is bounded: past it the piece is left whole rather than split.
                if ((int)visible.size() >= maxIntervals) continue;
                Interval tail = {t2, v.s1};
                // The piece is shortened before push_back, which may move the storage and leave
                // the reference v dangling.
                v.s1 = t1;
                visible.push_back(tail);
            } else {
                v.s1 = t1;
            }
        }
    }
    return true;
}

// The part of the segment a-b that one face hides, as parameters; false when it hides nothing.
// Sets `whole` when the whole segment lies behind the face, `abort` when the test must stop.
bool hiddenPart(const RenderFace* face, const Node* na, const Node* nb, const double* a, const double* b, double* t1,
                double* t2, bool* whole, bool* abort, bool useShared, bool oneCrossingSuffices) {
    int shared = 0;
    bool aShared = false, bShared = false;
    if (useShared)
        for (const Node* v : face->vertices) {
            if (v == na) aShared = true, ++shared;
            if (v == nb) bShared = true, ++shared;
        }
    // The segment is a side of this face, which therefore cannot hide it.
    if (shared >= 2) return false;
    auto segmentDepth = [&](double t) { return (1 - t) * a[2] + t * b[2]; };
    // From the common corner the segment can leave the triangle only through the opposite side, so
    // a single intersection settles the case.
    if (shared == 1) {
        const Node* other[2];
        int k = 0;
        for (const Node* v : face->vertices)
            if (v != na && v != nb) other[k++] = v;
        double t, u;
        int16_t r = intersectScreenSegments(a, b, other[0]->screenCoordinates, other[1]->screenCoordinates, &t, &u);
        if (r == 0) return false;
        // The crossing lies on the extension beyond the common corner, so the segment runs away
        // from the face.
        if ((aShared && t < 0) || (bShared && t > 1)) return false;
        double sideDepth = (1 - u) * other[0]->screenCoordinates[2] + u * other[1]->screenCoordinates[2];
        // Segment and face have the same depth at the common corner and both change linearly, so
        // the order at the opposite side holds all the way. With a shared and t = 0.6, a segment
        // behind the face loses 0 to 0.6; a t above 1 is later clamped and hides it entirely.
        if (segmentDepth(t) > sideDepth) return false;
        *t1 = aShared ? 0 : t;
        *t2 = aShared ? t : 1;
        return true;
    }
    int inside = 0;
    const double* ends[2] = {a, b};
    for (const double* p : ends) {
        double w[3];
        if (!insideFace(face, p, w)) continue;
        // One end in front of the face is taken as proof that the face hides nothing. Equal depth
        // does not count as in front.
        if (p[2] > faceDepthAt(face, w)) return false;
        ++inside;
    }
    // Both ends lie within the triangle and neither is in front, so the flat face covers
    // everything between them.
    if (inside == 2) {
        *whole = true;
        return true;
    }
    // Crossings are taken on the endless line through a and b, so t may fall outside 0 to 1. If a
    // lies inside the triangle, crossings at -0.4 and 0.6 describe a hidden part that the caller
    // clamps to 0 to 0.6.
    double crossing[2] = {0, 0};
    int crossings = 0, vertexHits = 0;
    for (int k = 0; k < 3 && crossings < 2; ++k) {
        const double* q0 = face->vertices[k]->screenCoordinates;
        const double* q1 = face->vertices[(k + 1) % 3]->screenCoordinates;
        double t, u;
        int16_t r = intersectScreenSegments(a, b, q0, q1, &t, &u);
        if (r == -1 && ++vertexHits >= 3) {
            *abort = true;
            return false;
        }
        // A line through a corner meets two sides there. The first hit is kept and later corner
        // hits are passed over, so the corner does not fill both places and the real second
        // crossing can still be found.
        if (r == 0 || vertexHits >= 2) continue;
        // Depths are compared only where the crossing lies on the segment itself; beyond its ends
        // the extended line says nothing about it.
        if (t >= 0 && t <= 1 && segmentDepth(t) > (1 - u) * q0[2] + u * q1[2]) return false;
        crossing[crossings++] = t;
    }
    if (crossings < (oneCrossingSuffices ? 1 : 2)) return false;
    *t1 = crossing[0];
    *t2 = crossing[1];
    return true;
}

void drawVisible(const double* a, const double* b, const std::vector<Interval>& visible, int16_t dx, int16_t dy) {
    for (const Interval& v : visible) {
        // The limit is a share of the segment's length, not pixels; it drops the slivers left
        // where neighbouring faces cut at almost the same place.
        if (v.s1 - v.s0 < 1e-5) continue;
        // Offsets are added after truncation, so an offset line is the same pixel pattern moved by
        // whole pixels.
        moveToPoint(truncated(a[0] + v.s0 * (b[0] - a[0])) + dx, truncated(a[1] + v.s0 * (b[1] - a[1])) + dy);
        lineToPoint(truncated(a[0] + v.s1 * (b[0] - a[0])) + dx, truncated(a[1] + v.s1 * (b[1] - a[1])) + dy);
    }
}

// The hidden test of a segment against the faces and the drawing of what is left.
void drawHiddenTest(RenderFace** faces, int32_t count, const Node* na, const Node* nb, const double* a,
                    const double* b, int32_t skipIndex, bool useShared, int16_t dx, int16_t dy,
                    FaceIndex* index = nullptr) {
    // The box is needed in all three axes: x and y choose the faces, and the smaller depth rejects
    // faces that lie behind.
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) low[k] = std::min(a[k], b[k]), high[k] = std::max(a[k], b[k]);
    std::vector<Interval> visible = {{0, 1}};
    // Without an index, or when the box is not finite, near is null and the loop runs over the
    // whole array.
    const std::vector<int32_t>* near = index ? index->facesNear(low, high) : nullptr;
    int32_t steps = near ? (int32_t)near->size() : count;
    for (int32_t step = 0; step < steps; ++step) {
        int32_t f = near ? (*near)[(size_t)step] : step;
        // Positions are compared in the full faces array, also when the step comes from the index;
        // -1 matches no face.
        if (f == skipIndex) continue;
        const RenderFace* face = faces[f];
        // The nearest point of the face is still farther than the farthest point of the segment,
        // so it cannot cover it.
        if (face->screenMax[2] < low[2]) continue;
        if (face->screenMin[0] > high[0] || face->screenMax[0] < low[0] || face->screenMin[1] > high[1] ||
            face->screenMax[1] < low[1])
            continue;
        double t1 = 0, t2 = 0;
        bool whole = false, abort = false;
        bool hides = hiddenPart(face, na, nb, a, b, &t1, &t2, &whole, &abort, useShared, !useShared);
        // Either flag drops the segment without any drawing, even if pieces were still visible.
        if (abort || whole) return;
        if (!hides) continue;
        if (t1 > t2) std::swap(t1, t2);
        // The hidden part lies wholly on the extended line. Crossings at 1.2 and 1.8, for example,
        // belong to a face beyond the second end.
        if (t2 <= 0 || t1 >= 1) continue;
        t1 = std::max(t1, 0.0);
        t2 = std::min(t2, 1.0);
        if (!subtractInterval(visible, t1, t2)) return;
    }
    drawVisible(a, b, visible, dx, dy);
}

// One edge through the fold test and the hidden test, against the indexed faces when an
// index of them is given.
void drawEdgeAgainstFaces(RenderFace** faces, int32_t count, FaceIndex* index, const EdgeToDraw& edge, int16_t kind) {
    // Kinds outside 0 to 3 are handled as the fold kind instead of being refused.
    if (kind < 0 || kind > 3) kind = hiddenKindFold;
    const Node* na = edge.ends[0];
    const Node* nb = edge.ends[1];
    const double* a = na->screenCoordinates;
    const double* b = nb->screenCoordinates;
    // The plain and clipped kinds keep smooth edges; the others drop them before the more costly
    // hidden test.
    if (kind != hiddenKindPlain && kind != hiddenKindClipped && isSmoothFold(faces, count, na, nb, index)) return;
    // This kind shows the remaining edges in full length, covered or not.
    if (kind == hiddenKindFoldWhole) {
        drawVisible(a, b, {{0, 1}}, 0, 0);
        return;
    }
    drawHiddenTest(faces, count, na, nb, a, b, -1, true, 0, 0, index);
}

// The outline edges of the faces, each node pair once.
std::vector<EdgeToDraw> collectOutlineEdges(RenderFace** faces, int32_t count, const SurfaceMesh* only, bool substitute) {
    std::vector<EdgeToDraw> edges;
    std::unordered_set<std::pair<const Node*, const Node*>, PairHash> seen;
    for (int32_t f = 0; f < count; ++f) {
        RenderFace* face = faces[f];
        if (only ? face->surface != only : face->surface && !passesSurfaceDisplayFilter(face->surface)) continue;
        for (int j = 0; j < 3; ++j) {
            if (!face->silhouette[j]) continue;
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            if (substitute) {
                if (a->workLink) a = a->workLink;
                if (b->workLink) b = b->workLink;
            }
            // The check comes after the substitution, so two edges that end up on the same linked
            // nodes are drawn once.
            if (!seen.insert(unordered(a, b)).second) continue;
            edges.push_back(EdgeToDraw{{a, b}, 0});
        }
    }
    return edges;
}

// The curves that bound no mesh, segment by segment through their display points, each
// piece tested against the faces like an edge (the depths turned over with `front` off).
void drawFreeCurvesHiddenLine(RenderFace** faces, int32_t count, int16_t kind, bool front, FaceIndex* index) {
    // Must come before the loop, because isFreeCurveForHiddenLines() reads the inUse marks.
    markCurvesInUse();
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (!isFreeCurveForHiddenLines(curve)) continue;
        for (const Curve* segment = curve; segment; segment = segment->next) {
            tessellateCurve(segment);
            // The points are copied out of the global buffer, so drawing does not depend on its
            // contents staying put.
            std::vector<std::array<double, 3>> points((size_t)std::max(CurvePointBuffer.pointCount, 0));
            for (size_t i = 0; i < points.size(); ++i)
                for (int k = 0; k < 3; ++k) points[i][(size_t)k] = CurvePointBuffer.points[i][k];
            for (size_t i = 1; i < points.size(); ++i) {
                // These nodes exist only here, so their addresses match no face corner: the fold
                // test finds no sharing faces and the common-corner case does not arise.
                Node ends[2] = {};
                for (int e = 0; e < 2; ++e) {
                    projectPointToScreen(points[i - 1 + (size_t)e].data(), ends[e].screenCoordinates, 3);
                    // The face depths were turned before this pass, so the curve depths have to
                    // follow to be comparable.
                    if (!front) ends[e].screenCoordinates[2] *= -1;
                }
                drawEdgeAgainstFaces(faces, count, index, EdgeToDraw{{&ends[0], &ends[1]}, 0}, kind);
            }
        }
    }
}

}  // namespace

// Applying it twice restores the old values, which is how the mode pass undoes it. Centre nodes
// are kept in their own list and need turning too. Face screen bounds are not touched, so they
// must be computed again after each call.
void negateDepths(RenderFace** faces, int32_t count) {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) modelTables.nodeTable[n]->screenCoordinates[2] *= -1;
    for (int32_t n = 0; n < renderFaceList.centreNodeCount; ++n) renderFaceList.centreNodes[n]->screenCoordinates[2] *= -1;
    for (int32_t f = 0; f < count; ++f) faces[f]->viewNormal[2] *= -1;
}

void clearNodeLinks() {
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        modelTables.nodeTable[n]->workLink = nullptr;
        modelTables.nodeTable[n]->workLink2 = nullptr;
    }
}

bool isFreeCurveForHiddenLines(const Curve* curve) {
    // A primitive edge mark of 255 keeps a curve out unless it is selected; a null pointer is
    // simply not free.
    if (!curve || curve->inUse || (curve->primitiveEdgeMark == 255 && !curve->selected)) return false;
    return isCurveDisplayed(curve);
}

// Solves p0 + t(p1 - p0) = q0 + u(q1 - q0) in x and y. Returns 1 for a crossing inside q, -1 for
// one exactly on an end of q and 0 for none; t is not limited, so callers check it. For p from
// (0,0) to (10,0) and q from (4,-2) to (4,2), d is 40, t 0.4 and u 0.5, giving 1.
int16_t intersectScreenSegments(const double* p0, const double* p1, const double* q0, const double* q1, double* t,
                                double* u) {
    double px = p1[0] - p0[0], py = p1[1] - p0[1];
    double qx = q1[0] - q0[0], qy = q1[1] - q0[1];
    double d = px * qy - py * qx;
    // Parallel or zero-length input returns before t and u are written, so callers must not read
    // them after a 0.
    if (std::fabs(d) < 1e-6) return 0;
    double rx = q0[0] - p0[0], ry = q0[1] - p0[1];
    *t = (rx * qy - ry * qx) / d;
    *u = (rx * py - ry * px) / d;
    if (*u < 0 || *u > 1) return 0;
    if (*u == 0 || *u == 1) return -1;
    return 1;
}

bool doSegmentsCross(const double* p0, const double* p1, const double* q0, const double* q1) {
    double t, u;
    // The result is tested first, because t and u may be unset otherwise. Touching at an end
    // counts as crossing.
    return intersectScreenSegments(p0, p1, q0, q1, &t, &u) != 0 && t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// Tells whether g covers f right beside their common side. A point is taken from the middle of the
// side, one percent of the way to each face's third corner, and its depth is compared with the
// other face. Faces lying on opposite sides of the edge on screen do not overlap there, so neither
// point is inside the other and the answer is false.
bool isFaceHiddenByFaceAtEdge(const RenderFace* f, const RenderFace* g) {
    const Node* shared[2];
    int n = 0;
    for (const Node* v : f->vertices)
        for (const Node* w : g->vertices)
            if (v == w && n < 2) shared[n++] = v;
    if (n < 2) return false;
    auto third = [&](const RenderFace* face) -> const Node* {
        for (const Node* v : face->vertices)
            if (v != shared[0] && v != shared[1]) return v;
        // Reached only when the face has no third distinct node; any corner then serves.
        return face->vertices[0];
    };
    double m[3], pf[3], pg[3];
    for (int k = 0; k < 3; ++k) {
        m[k] = 0.5 * (shared[0]->screenCoordinates[k] + shared[1]->screenCoordinates[k]);
        pf[k] = 0.99 * m[k] + 0.01 * third(f)->screenCoordinates[k];
        pg[k] = 0.99 * m[k] + 0.01 * third(g)->screenCoordinates[k];
    }
    double w[3];
    // Either point may fall outside the other triangle when one face is narrower at the edge,
    // hence the second try with the roles exchanged.
    if (insideFace(g, pf, w) && pf[2] < faceDepthAt(g, w)) return true;
    return insideFace(f, pg, w) && pg[2] > faceDepthAt(f, w);
}

// Scans all faces for each call; for many edges drawEdgesHiddenLine() builds the index once and
// shares it.
void drawEdgeHiddenLine(RenderFace** faces, const EdgeToDraw& edge, int32_t count, int16_t kind) {
    drawEdgeAgainstFaces(faces, count, nullptr, edge, kind);
}

void drawEdgesHiddenLine(RenderFace** faces, const std::vector<EdgeToDraw>& edges, int32_t count, int16_t kind) {
    FaceIndex index(faces, count);
    for (const EdgeToDraw& edge : edges) drawEdgeAgainstFaces(faces, count, &index, edge, kind);
}

// No nodes are known here, so the common-corner handling is off. A segment lying on one of the
// faces relies on skipIndex to leave that face out of the test.
void drawSegmentHiddenLine(RenderFace** faces, const double a[3], const double b[3], int32_t skipIndex,
                           int32_t count) {
    drawHiddenTest(faces, count, nullptr, nullptr, a, b, skipIndex, false, 0, 0);
}

void drawSegmentHiddenLineOffset(RenderFace** faces, const double a[3], const double b[3], int32_t skipIndex,
                                 int32_t count, int16_t dx, int16_t dy) {
    drawHiddenTest(faces, count, nullptr, nullptr, a, b, skipIndex, false, dx, dy);
}

// No face is skipped here, so the lift alone keeps the segment in front of the faces it lies on.
// The relative term makes the lift grow with depth: at a depth of 1e9 it is 1.5 rather than 0.5.
void drawSegmentAgainstFaces(RenderFace** faces, int32_t count, const double a[3], const double b[3]) {
    // Lifted toward the viewer by half a pixel's depth, clear of the rounding of its own faces.
    double p[3] = {a[0], a[1], a[2] + 0.5 + 1e-9 * std::fabs(a[2])};
    double q[3] = {b[0], b[1], b[2] + 0.5 + 1e-9 * std::fabs(b[2])};
    drawHiddenTest(faces, count, nullptr, nullptr, p, q, -1, false, 0, 0);
}

// Replaces, in the corners of the current render faces, nodes that coincide with a node on the
// second surface of an interface volume. Edges on both sides of the interface then carry the same
// addresses and can be matched. Returns true only if some node was linked; the links stay set
// until clearNodeLinks().
bool mergeInterfaceNodesInFaces() {
    std::vector<const SurfaceMesh*> seconds;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume->kindCode == interfaceVolumeCode && volume->surfaceCount >= 2) seconds.push_back(volume->surfaces[1]);
    }
    if (seconds.empty()) return false;
    std::unordered_set<const Node*> marked;
    for (const SurfaceMesh* s : seconds) marked.insert(s->nodes, s->nodes + s->nodeCount);
    bool linked = false;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
        Node* u = modelTables.nodeTable[n];
        u->workLink = nullptr;
        // Marked nodes get no link themselves, so a link is always one step long and needs no
        // following.
        if (marked.count(u)) continue;
        for (const Node* m : marked)
            if (isSamePoint(u->coordinates, m->coordinates, CoincidenceTolerance)) {
                u->workLink = const_cast<Node*>(m);
                linked = true;
                break;
            }
    }
    if (!linked) return false;
    for (int32_t f = 0; f < renderFaceList.faceCount; ++f)
        for (Node*& v : renderFaceList.faces[f]->vertices)
            if (v->workLink) v = v->workLink;
    return true;
}

// Prepares the faces and also draws the whole picture. The order matters: project, turn depths if
// asked, compute bounds, mark silhouettes, merge nodes, collect edges, build the index, draw, then
// undo the depth turn and the links.
void prepareRenderFacesForMode(bool front, int16_t kind, bool rebuild) {
    // The number returned is handed back to manageFaceListSlots() at the end, so each exit has to
    // go through that last call.
    int32_t pushed = manageFaceListSlots(-1, 3);
    int16_t slot = kind == hiddenKindClipped ? 4 : 2;
    manageFaceListSlots(slot, 2);
    if (rebuild || !renderFaceList.faces) {
        // Here every surface and element is marked before the list is built; the other kinds leave
        // the marking to the exterior search.
        if (kind == hiddenKindFoldWhole) {
            for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
                SurfaceMesh* surface = modelTables.surfaceMeshTable[s];
                surface->renderFlag = 1;
                for (int32_t e = 0; e < surface->elementCount; ++e)
                    surface->elements[e]->renderMark = surface->elements[e]->exteriorMark = 1;
            }
        } else {
            markExteriorVolumeSurfaces();
        }
        buildRenderFaceList(1);
        manageFaceListSlots(slot, 1);
    }
    projectAllNodesToScreen();
    refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    if (!front) negateDepths(renderFaceList.faces, renderFaceList.faceCount);
    // Bounds after the depths turned, so that the depth rejection sees the faces as drawn.
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    RenderFace** faces = renderFaceList.faces;
    int32_t count = renderFaceList.faceCount;
    RenderFace** filtered = nullptr;
    // Only the fold kind with `front` off and no camera works on the full list; otherwise a
    // separately collected array is used, which is released below.
    if (cameraOn || kind != hiddenKindFold || front) {
        filtered = collectRenderableFaces(faces, count, &count);
        faces = filtered;
    }
    markSilhouetteEdges(faces, count);
    // Changes corner pointers, so it has to precede both the edge collection and the index, which
    // use node addresses as keys.
    bool substituted = mergeInterfaceNodesInFaces();
    std::vector<EdgeToDraw> edges = collectOutlineEdges(faces, count, nullptr, substituted);
    FaceIndex index(faces, count);
    for (const EdgeToDraw& edge : edges)
        if (!isNodePairOutsideWindow(edge.ends[0], edge.ends[1])) drawEdgeAgainstFaces(faces, count, &index, edge, kind);
    if (showCurvesInHiddenLine) drawFreeCurvesHiddenLine(faces, count, kind, front, &index);
    freeBlock(filtered);
    // Turns the depths back for later users of the nodes; the bounds are then computed again
    // because they still describe the turned depths.
    if (!front) negateDepths(renderFaceList.faces, renderFaceList.faceCount);
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    clearFaceListGlobals();
    manageFaceListSlots((int16_t)pushed, 2);
    clearNodeLinks();
}

// Does no projection and marks no silhouettes itself, so it depends on the faces having been
// prepared earlier. The edges come from one surface but are tested against all faces in the list.
void drawSurfaceOutlineHiddenLine(SurfaceMesh* surface) {
    int32_t pushed = manageFaceListSlots(-1, 3);
    manageFaceListSlots(2, 2);
    std::vector<EdgeToDraw> edges =
        collectOutlineEdges(renderFaceList.faces, renderFaceList.faceCount, surface, false);
    for (const EdgeToDraw& edge : edges)
        if (!isNodePairOutsideWindow(edge.ends[0], edge.ends[1]))
            drawEdgeHiddenLine(renderFaceList.faces, edge, renderFaceList.faceCount, hiddenKindPlain);
    clearFaceListGlobals();
    manageFaceListSlots((int16_t)pushed, 2);
    clearNodeLinks();
}

void drawInnerOutlineEdges(RenderFace** faces, int32_t count, int16_t kind,
                           const std::function<bool(const RenderFace*)>& keep) {
    std::unordered_set<std::pair<const Node*, const Node*>, PairHash> seen;
    FaceIndex index(faces, count);
    for (int32_t f = 0; f < count; ++f)
        for (int j = 0; j < 3; ++j) {
            RenderFace* face = faces[f];
            // Sides without a neighbour are the open border and are left out here.
            if (!face->silhouette[j] || !face->neighbours[j]) continue;
            // Tested before the pair is recorded, so an edge refused for one face can still be
            // drawn through the face on its other side. An empty `keep` accepts all faces.
            if (keep && !keep(face)) continue;
            Node* a = face->vertices[j];
            Node* b = face->vertices[(j + 1) % 3];
            if (!seen.insert(unordered(a, b)).second) continue;
            drawEdgeAgainstFaces(faces, count, &index, EdgeToDraw{{a, b}, 0}, kind);
        }
}

// Hides lines by overpainting instead of computing intervals: each face is filled and its marked
// sides stroked, and faces painted later cover both. The result therefore rests on the depth sort
// placing far faces first.
void drawHiddenLineByPainting() {
    int32_t pushed = manageFaceListSlots(-1, 3);
    manageFaceListSlots(2, 2);
    projectAllNodesToScreen();
    refreshCentreNodes(renderFaceList.faces, renderFaceList.faceCount);
    computeFaceScreenBounds(renderFaceList.faces, renderFaceList.faceCount);
    transformFaceNormalsToView(renderFaceList.faces, renderFaceList.faceCount);
    int32_t count = 0;
    RenderFace** faces = collectRenderableFaces(renderFaceList.faces, renderFaceList.faceCount, &count);
    markSilhouetteEdges(faces, count);
    shellSortFacesByDepth(faces, count);
    mergeInterfaceNodesInFaces();
    for (int32_t f = 0; f < count; ++f) {
        const RenderFace* face = faces[f];
        // A filtered-out face is not filled either, so it covers nothing behind it.
        if (face->surface && !passesSurfaceDisplayFilter(face->surface)) continue;
        selectInverseForegroundPenAndBrush();
        PixelPoint points[3];
        for (int j = 0; j < 3; ++j)
            points[j] = PixelPoint{(int32_t)face->vertices[j]->screenCoordinates[0], (int32_t)face->vertices[j]->screenCoordinates[1]};
        fillPolygon(points, 3);
        // The fill selected another pen, so the line pen has to be chosen again for each face.
        selectForegroundPen();
        for (int j = 0; j < 3; ++j) {
            if (!face->silhouette[j]) continue;
            moveToPoint(points[j].x, points[j].y);
            lineToPoint(points[(j + 1) % 3].x, points[(j + 1) % 3].y);
        }
    }
    // The collected array belongs to this function; the faces it points to stay with the render
    // face list.
    freeBlock(faces);
    clearNodeLinks();
    clearFaceListGlobals();
    manageFaceListSlots((int16_t)pushed, 2);
}
