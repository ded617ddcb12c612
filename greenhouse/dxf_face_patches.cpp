/*
 * Gathers triangles and quads into one list of vertices and faces, then divides them into smooth
 * patches with chained boundaries. The adding functions append to the caller's DxfFacePatches, and
 * the build has to come after them because it derives its edge records from the faces present at
 * that moment. It first lists the faces on each edge, then gives sides at sharp or crowded edges
 * records of their own. After that a record with two faces is a smooth join and one with a single
 * face is a boundary. A flood across the joins collects each patch, and its single-face edges are
 * chained into lines.
 */
#include "greenhouse/dxf_face_patches.h"

#include "platform/notices.h"

#include <cmath>

const char* const insufficientNodeText = "Insufficient node ";
const char* const polyfaceVertexBeyondCountText = "A polyface face names a vertex the mesh does not have.";
const char* const edgeFaceCapacityText = "An edge is shared by more than 9 faces: the others bound their patches there.";

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The normal of a quad comes from its two diagonals, so all four corners count even when they are
// not quite in one plane. A face without area keeps a zero vector; its fold cosine is then 0,
// which splits it from its neighbour.
Vec faceNormal(const DxfFacePatches& p, const DxfFace& f) {
    const Vec& a = p.vertices[(size_t)f.vertices[0]];
    const Vec& b = p.vertices[(size_t)f.vertices[1]];
    const Vec& c = p.vertices[(size_t)f.vertices[2]];
    Vec n = f.vertexCount == 4 ? cross(sub(c, a), sub(p.vertices[(size_t)f.vertices[3]], b)) : cross(sub(b, a), sub(c, a));
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0) n = {n[0] / l, n[1] / l, n[2] / l};
    return n;
}

// The side of the face on the edge: +1 from a to b, -1 from b to a, 0 none.
int sideDirection(const DxfFace& f, const FaceEdgeRecord& e) {
    for (int16_t j = 0; j < f.vertexCount; ++j) {
        const int32_t u = f.vertices[j], v = f.vertices[(j + 1) % f.vertexCount];
        if (u == e.a && v == e.b) return 1;
        if (u == e.b && v == e.a) return -1;
    }
    return 0;
}

// The sides hold -1 until buildFaceEdgeTable assigns their edge records.
void appendFace(DxfFacePatches& p, const int32_t* vertices, int16_t count) {
    DxfFace f = {};
    for (int16_t j = 0; j < count; ++j) f.vertices[j] = vertices[j];
    f.vertexCount = count;
    for (int32_t& e : f.edges) e = -1;
    p.faces.push_back(f);
}

// A face of -1 makes a record with no faces yet. The push can move the whole edge array, so a
// reference into p.edges taken earlier must not be used after this call.
int32_t newEdgeRecord(DxfFacePatches& p, int32_t a, int32_t b, int32_t face) {
    FaceEdgeRecord r = {};
    r.a = a, r.b = b;
    if (face >= 0) r.faces[r.faceCount++] = face;
    p.edges.push_back(r);
    return (int32_t)p.edges.size() - 1;
}

void repointSide(DxfFacePatches& p, int32_t face, int32_t from, int32_t to) {
    DxfFace& f = p.faces[(size_t)face];
    for (int16_t j = 0; j < f.vertexCount; ++j)
        if (f.edges[j] == from) {
            f.edges[j] = to;
            return;
        }
}

void buildFaceEdgeTable(DxfFacePatches& p) {
    p.edges.clear();
    p.facesBeyondEdgeCapacity = 0;
    for (int32_t i = 0; i < (int32_t)p.faces.size(); ++i) {
        DxfFace& f = p.faces[(size_t)i];
        for (int16_t j = 0; j < f.vertexCount; ++j) {
            const int32_t a = f.vertices[j], b = f.vertices[(j + 1) % f.vertexCount];
            int32_t found = -1;
            // Sides match by vertex index in either direction, so two faces are neighbours only if
            // they share vertex entries, not merely positions. The lowest record wins: once an
            // edge is full, each further face finds that same full record and gets a separate one.
            for (int32_t k = 0; k < (int32_t)p.edges.size() && found < 0; ++k) {
                const FaceEdgeRecord& e = p.edges[(size_t)k];
                if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) found = k;
            }
            if (found < 0) found = newEdgeRecord(p, a, b, -1);
            FaceEdgeRecord& e = p.edges[(size_t)found];
            if (e.faceCount < faceEdgeFaceCapacity) {
                e.faces[e.faceCount++] = i;
                f.edges[j] = found;
            } else {
                // A face the edge cannot list would be joined through it to the first face
                // alone: it gets an edge of its own, bounding its patch there.
                f.edges[j] = newEdgeRecord(p, a, b, i);
                ++p.facesBeyondEdgeCapacity;
            }
        }
    }
}

void splitFaceEdges(DxfFacePatches& p) {
    const int32_t existing = (int32_t)p.edges.size();
    // The count is fixed beforehand because the loop appends records that already have a single
    // face and need no split. Each record is copied, as newEdgeRecord may move the array.
    for (int32_t k = 0; k < existing; ++k) {
        FaceEdgeRecord e = p.edges[(size_t)k];
        if (e.faceCount > 2) {
            // With three or more faces no pair is preferred: the first keeps record k and each
            // other face gets its own. An edge of four faces ends as four single-face records, so
            // no patch passes through it.
            for (int16_t j = 1; j < e.faceCount; ++j) repointSide(p, e.faces[j], k, newEdgeRecord(p, e.a, e.b, e.faces[j]));
            p.edges[(size_t)k].faceCount = 1;
        } else if (e.faceCount == 2 && faceFoldCosine(p, e) < smoothFoldCosine) {
            repointSide(p, e.faces[1], k, newEdgeRecord(p, e.a, e.b, e.faces[1]));
            p.edges[(size_t)k].faceCount = 1;
        }
    }
}

// Chains grow at either end, but only through a vertex touched by exactly two of the edges unused
// when the chain began. Where several boundary lines meet the chain stops, and the rest is
// recounted for the next one. A lone quad with sides 0-1, 1-2, 2-3 and 3-0 gives 0 1 2 3 0.
std::vector<std::vector<int32_t>> chainBoundary(const DxfFacePatches& p, std::vector<int32_t> edges) {
    std::vector<std::vector<int32_t>> chains;
    std::vector<bool> used(edges.size(), false);
    size_t left = edges.size();
    while (left > 0) {
        // How many unused boundary edges touch each vertex.
        std::vector<int32_t> touching(p.vertices.size(), 0);
        for (size_t i = 0; i < edges.size(); ++i)
            if (!used[i]) ++touching[(size_t)p.edges[(size_t)edges[i]].a], ++touching[(size_t)p.edges[(size_t)edges[i]].b];
        size_t first = 0;
        while (used[first]) ++first;
        used[first] = true, --left;
        std::vector<int32_t> chain = {p.edges[(size_t)edges[first]].a, p.edges[(size_t)edges[first]].b};
        bool grew = true;
        while (grew && !(chain.size() > 2 && chain.front() == chain.back())) {
            grew = false;
            for (size_t i = 0; i < edges.size() && !grew; ++i) {
                if (used[i]) continue;
                const FaceEdgeRecord& e = p.edges[(size_t)edges[i]];
                const int32_t tail = chain.back(), head = chain.front();
                if (touching[(size_t)tail] == 2 && (e.a == tail || e.b == tail)) {
                    chain.push_back(e.a == tail ? e.b : e.a);
                    grew = true;
                } else if (touching[(size_t)head] == 2 && (e.a == head || e.b == head)) {
                    chain.insert(chain.begin(), e.a == head ? e.b : e.a);
                    grew = true;
                }
                if (grew) used[i] = true, --left;
            }
        }
        chains.push_back(chain);
    }
    return chains;
}

}  // namespace

// Sharing entries here is what lets the edge table find neighbouring faces. The scan also covers
// vertices added by polyface meshes, and the first match is taken.
int32_t findOrAddDxfVertex(DxfFacePatches& p, const double point[3]) {
    for (int32_t i = 0; i < (int32_t)p.vertices.size(); ++i) {
        const Vec& v = p.vertices[(size_t)i];
        if (std::fabs(v[0] - point[0]) <= dxfPointTolerance && std::fabs(v[1] - point[1]) <= dxfPointTolerance &&
            std::fabs(v[2] - point[2]) <= dxfPointTolerance)
            return i;
    }
    p.vertices.push_back({point[0], point[1], point[2]});
    return (int32_t)p.vertices.size() - 1;
}

void addDxfFace(DxfFacePatches& p, const double corners[4][3]) {
    bool triangle = true;
    for (int k = 0; k < 3; ++k) triangle = triangle && std::fabs(corners[2][k] - corners[3][k]) <= dxfPointTolerance;
    const int16_t count = triangle ? 3 : 4;
    int32_t vertices[4];
    for (int16_t j = 0; j < count; ++j) vertices[j] = findOrAddDxfVertex(p, corners[j]);
    appendFace(p, vertices, count);
}

void beginPolyfaceMesh(DxfFacePatches& p) {
    p.polyfaceFirstVertex = (int32_t)p.vertices.size();
    p.polyfaceVertexCount = 0;
}

int32_t addPolyfaceVertex(DxfFacePatches& p, const double point[3]) {
    // Each vertex of the mesh is its own, so that the face numbers count them in order.
    p.vertices.push_back({point[0], point[1], point[2]});
    ++p.polyfaceVertexCount;
    return (int32_t)p.vertices.size() - 1;
}

bool addPolyfaceFace(DxfFacePatches& p, const int32_t numbers[4]) {
    int32_t n[4];
    for (int j = 0; j < 4; ++j) {
        n[j] = numbers[j];
        // Each number is compared with the original ones before it, so the first of a repeat
        // stays: 5, 6, 7, 7 becomes the triangle 5, 6, 7.
        for (int k = 0; k < j; ++k)
            if (n[j] == numbers[k]) n[j] = 0;
    }
    int32_t vertices[4];
    int16_t count = 0;
    for (int j = 0; j < 4; ++j) {
        if (n[j] <= 0) continue;
        if (n[j] > p.polyfaceVertexCount) {
            showNotice(polyfaceVertexBeyondCountText);
            return false;
        }
        vertices[count++] = p.polyfaceFirstVertex + n[j] - 1;
    }
    if (count < 3) {
        showNotice(insufficientNodeText);
        return false;
    }
    appendFace(p, vertices, count);
    return true;
}

// The edge must list two faces. Neighbours wound alike run their shared side in opposite
// directions; when both run it the same way one normal points to the other side, and the sign
// makes up for it.
double faceFoldCosine(const DxfFacePatches& p, const FaceEdgeRecord& edge) {
    const DxfFace& f = p.faces[(size_t)edge.faces[0]];
    const DxfFace& g = p.faces[(size_t)edge.faces[1]];
    const Vec u = faceNormal(p, f), v = faceNormal(p, g);
    // Faces running the shared side the same way face against each other.
    const double sign = sideDirection(f, edge) == sideDirection(g, edge) ? -1.0 : 1.0;
    return sign * (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

void buildDxfFacePatches(DxfFacePatches& p) {
    p.patches.clear();
    p.patchBoundaries.clear();
    if (p.faces.empty()) return;
    buildFaceEdgeTable(p);
    splitFaceEdges(p);
    if (p.facesBeyondEdgeCapacity > 0) showNotice(edgeFaceCapacityText);
    // Patches: faces reached from one another through edges of two faces.
    std::vector<bool> taken(p.faces.size(), false);
    for (int32_t start = 0; start < (int32_t)p.faces.size(); ++start) {
        if (taken[(size_t)start]) continue;
        std::vector<int32_t> patch = {start}, edgesOfPatch;
        std::vector<bool> edgeSeen(p.edges.size(), false);
        taken[(size_t)start] = true;
        // The patch grows while it is walked, so the loop goes by index and reads the size anew
        // each time.
        for (size_t at = 0; at < patch.size(); ++at) {
            const DxfFace& f = p.faces[(size_t)patch[at]];
            for (int16_t j = 0; j < f.vertexCount; ++j) {
                const int32_t e = f.edges[j];
                if (edgeSeen[(size_t)e]) continue;
                edgeSeen[(size_t)e] = true;
                const FaceEdgeRecord& r = p.edges[(size_t)e];
                // After the split a record has at most two faces, so fewer than two means that the
                // patch ends here. A smooth surface closed on itself has no such edges and gets an
                // empty list of chains, which keeps patches and patchBoundaries in step.
                if (r.faceCount < 2) edgesOfPatch.push_back(e);
                for (int16_t k = 0; k < r.faceCount; ++k)
                    if (!taken[(size_t)r.faces[k]]) taken[(size_t)r.faces[k]] = true, patch.push_back(r.faces[k]);
            }
        }
        p.patches.push_back(patch);
        p.patchBoundaries.push_back(chainBoundary(p, edgesOfPatch));
    }
}
