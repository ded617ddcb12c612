/*
 * Turns mid-surface shell meshes into solids for display. Each shell gets a front and a back mesh
 * whose nodes are moved along averaged normals by half the thickness; free edges held by one shell
 * are then closed with walls, and edges shared between shells are mitred. The file-level lists own
 * the results and are emptied at the start of each build, so pointers handed out last only until
 * then. One entry replaces the mid-surface faces in the render face list by triangles of the
 * solids; another builds the meshes for contoured shells and leaves that list alone.
 */
#include "graphics/rendering/thick_shell_surfaces.h"

#include "attributes/records/property_kinds.h"
#include "attributes/records/property_set_records.h"
#include "graphics/rendering/render_faces.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// These lists decide what is freed: nodes go through offsetNodes and elements through
// offsetElements, once each, however many faces or surfaces refer to them. A new kind of node or
// element must be entered there too.
std::vector<ThickShellSurface> displaySurfaces;
std::vector<ThickShellNode> offsetNodes;
std::vector<Element*> offsetElements;
std::vector<RenderFace*> offsetFaces;
// Each offset element's source element and the kind of display surface it lies on.
std::unordered_map<const Element*, std::pair<const Element*, int16_t>> offsetSources;

bool isShellSurface(const SurfaceMesh* surface) {
    // The first element speaks for the whole mesh; a null or empty mesh, or one whose first slot
    // is null, is no shell.
    return surface && surface->elementCount > 0 && surface->elements[0] &&
           isShellProperty(surface->elements[0], 1);
}

// Newell's normal of the element's perimeter: the same for every node of a flat element.
bool elementUnitNormal(const Element* e, double n[3]) {
    n[0] = n[1] = n[2] = 0.0;
    for (int16_t k = 0; k < e->nodeCount; ++k) {
        const double* a = e->nodes[k]->coordinates;
        const double* b = e->nodes[(k + 1) % e->nodeCount]->coordinates;
        // The unit square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to (0, 0, 2): twice the area,
        // pointing to the side from which the nodes run anticlockwise.
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Nodes on one line or in one point give no direction; the caller then leaves the element out
    // of the node means.
    if (length <= 0.0) return false;
    for (int i = 0; i < 3; ++i) n[i] /= length;
    return true;
}

// Front and back nodes store the same normal; only the sign of the offset tells them apart. The
// partner stays null until both sides of the shell exist.
Node* makeOffsetNode(const Node* source, const double normal[3], double offset) {
    Node* node = createNodeRecord();
    for (int i = 0; i < 3; ++i) node->coordinates[i] = source->coordinates[i] + offset * normal[i];
    projectPointToScreen(node->coordinates, node->screenCoordinates, 3);
    offsetNodes.push_back({node, source, nullptr, {normal[0], normal[1], normal[2]}});
    return node;
}

SurfaceMesh* makeDisplaySurface(const SurfaceMesh* source, int16_t code, int32_t elementCount) {
    SurfaceMesh* surface = createSurfaceMeshRecord();
    // makeOffsetElement appends into this space and raises the count from 0, so the caller must
    // ask for room for as many elements as it will add.
    surface->elements = allocateArray<Element*>(elementCount > 0 ? elementCount : 1);
    surface->elementCount = 0;
    surface->layer = source->layer;
    surface->shadingCode = 32763;
    displaySurfaces.push_back({surface, source, code});
    return surface;
}

// The surface must already be in displaySurfaces, because its split code is looked up there. The
// caller fills in the nodes.
Element* makeOffsetElement(SurfaceMesh* surface, const Element* like, int16_t nodeCount) {
    Element* element = createElementRecord(nodeCount, 2);
    int16_t code = 0;
    for (const ThickShellSurface& s : displaySurfaces)
        if (s.surface == surface) code = s.splitCode;
    offsetSources[element] = {like, code};
    element->propertySet = like->propertySet;
    element->shadingCode = 32763;
    surface->elements[surface->elementCount++] = element;
    offsetElements.push_back(element);
    return element;
}

using EdgeKey = std::pair<const Node*, const Node*>;
// Edges a-b and b-a get the same key. The order is by address and carries no other meaning; the
// map built on it is used for look-up alone.
EdgeKey edgeKey(const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

// What one shell's build leaves for the walls and the junctions.
struct ShellBuild {
    const SurfaceMesh* shell;
    // Welding replaces entries here, so walls and later junctions must take their offset nodes
    // from these maps to get the shared ones.
    std::unordered_map<const Node*, Node*> side[2];   // front and back offset nodes by source node
    std::vector<std::pair<const Element*, int16_t>> freeEdges;   // element and its perimeter edge
};

// The passes depend on each other: the sums per source node come first, then the nodes and faces
// of both sides, then the partner links, and last the free edges, which are kept only where offset
// nodes exist.
void buildFromShell(const SurfaceMesh* shell, ShellBuild& build) {
    // Per source node: the mean of its elements' normals and of their thicknesses.
    struct Sum {
        double normal[3] = {0, 0, 0};
        double thickness = 0;
        int32_t count = 0;
    };
    std::unordered_map<const Node*, Sum> sums;
    for (int32_t i = 0; i < shell->elementCount; ++i) {
        const Element* e = shell->elements[i];
        double n[3];
        if (!e || !elementUnitNormal(e, n)) continue;
        const PropertySet* set = getPropertySetInCurrentStage(e);
        // An element without a property set adds thickness 0 but still counts, so it thins the
        // nodes it shares with its neighbours.
        double t = set ? set->parameters.thickness[0] : 0.0;
        for (int16_t k = 0; k < e->nodeCount; ++k) {
            Sum& s = sums[e->nodes[k]];
            for (int j = 0; j < 3; ++j) s.normal[j] += n[j];
            s.thickness += t;
            ++s.count;
        }
    }
    std::unordered_map<const Node*, Node*>* side = build.side;
    build.shell = shell;
    SurfaceMesh* faces[2] = {makeDisplaySurface(shell, thickShellFront, shell->elementCount),
                             makeDisplaySurface(shell, thickShellBack, shell->elementCount)};
    for (int s = 0; s < 2; ++s) {
        const double sign = s == 0 ? 1.0 : -1.0;
        for (auto& [source, sum] : sums) {
            double normal[3];
            for (int j = 0; j < 3; ++j) normal[j] = sum.normal[j] / sum.count;
            // Half the mean thickness to each side: elements of 0.2 and 0.4 meeting at a node of a
            // flat shell give 0.6 / (2 * 2) = 0.15.
            side[s][source] = makeOffsetNode(source, normal, sign * sum.thickness / (2.0 * sum.count));
        }
        for (int32_t i = 0; i < shell->elementCount; ++i) {
            const Element* e = shell->elements[i];
            bool offsetAll = e != nullptr;
            // An element is copied only if each of its nodes has a sum. One without a normal of
            // its own still passes when its neighbours cover all its nodes.
            for (int16_t k = 0; offsetAll && k < e->nodeCount; ++k) offsetAll = sums.count(e->nodes[k]) > 0;
            if (!offsetAll) continue;
            // Reversing from node 0 turns 0 1 2 3 into 0 3 2 1. With eight nodes, even positions
            // stay even and odd ones odd, so corners and mid-side nodes are not mixed up.
            Element* offset = makeOffsetElement(faces[s], e, e->nodeCount);
            // The back face is turned the other way, so that both face out of the plate.
            for (int16_t k = 0; k < e->nodeCount; ++k)
                offset->nodes[k] = side[s][e->nodes[s == 0 ? k : (e->nodeCount - k) % e->nodeCount]];
        }
    }
    // This has to wait until both sides are made. Nodes of shells built earlier already have their
    // partner and are passed over, even where they share a source node with this shell.
    for (ThickShellNode& n : offsetNodes)
        if (!n.partner && sums.count(n.source)) {
            Node* front = side[0][n.source];
            Node* back = side[1][n.source];
            n.partner = n.node == front ? back : n.node == back ? front : nullptr;
        }
    // Free edges: the perimeter segments that only one element of the shell has.
    std::map<std::pair<const Node*, const Node*>, int32_t> edgeUse;
    auto key = [](const Node* a, const Node* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    // Two quads with one common edge give six segments used once and one used twice, so six are
    // free. In an element with mid-side nodes each half of a side is a segment of its own.
    for (int32_t i = 0; i < shell->elementCount; ++i)
        if (const Element* e = shell->elements[i])
            for (int16_t k = 0; k < e->nodeCount; ++k) ++edgeUse[key(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])];
    // Both ends must have offset nodes, since the wall and mitre steps fetch them with at(), which
    // throws on a missing key.
    for (int32_t i = 0; i < shell->elementCount; ++i)
        if (const Element* e = shell->elements[i])
            for (int16_t k = 0; k < e->nodeCount; ++k)
                if (edgeUse[key(e->nodes[k], e->nodes[(k + 1) % e->nodeCount])] == 1 && side[0].count(e->nodes[k]) &&
                    side[0].count(e->nodes[(k + 1) % e->nodeCount]))
                    build.freeEdges.push_back({e, k});
}

void buildWall(const ShellBuild& build, const std::vector<std::pair<const Element*, int16_t>>& edges) {
    if (edges.empty()) return;
    SurfaceMesh* wall = makeDisplaySurface(build.shell, thickShellWall, (int32_t)edges.size());
    for (auto [e, k] : edges) {
        const Node* a = e->nodes[k];
        const Node* b = e->nodes[(k + 1) % e->nodeCount];
        Element* quad = makeOffsetElement(wall, e, 4);
        // This order makes the wall face away from the shell. For an edge from (0,0) to (1,0) of
        // an element lying at y > 0 with its front towards +z, the quad's normal points to -y.
        quad->nodes[0] = build.side[0].at(b), quad->nodes[1] = build.side[0].at(a);
        quad->nodes[2] = build.side[1].at(a), quad->nodes[3] = build.side[1].at(b);
    }
}

// The result points into offsetNodes, so it holds only until another node is added; the mitre code
// adds none while it uses one.
const ThickShellNode* offsetRecordOf(const Node* node) {
    for (const ThickShellNode& n : offsetNodes)
        if (n.node == node) return &n;
    return nullptr;
}

void centroidOf(const Element* e, double c[3]) {
    c[0] = c[1] = c[2] = 0.0;
    for (int16_t k = 0; k < e->nodeCount; ++k)
        for (int i = 0; i < 3; ++i) c[i] += e->nodes[k]->coordinates[i] / e->nodeCount;
}

// The second shell's faces take the first one's node in place of their own.
void weldOffsetNode(ShellBuild& B, int side, const Node* source, Node* from, Node* to) {
    // The replaced node stays in offsetNodes and is freed from there with the rest; only the
    // references to it change.
    B.side[side][source] = to;
    for (const ThickShellSurface& s : displaySurfaces) {
        // The second shell has no walls yet at this point, because a shell's walls are built after
        // the last junction it takes part in.
        if (s.source != B.shell || s.splitCode == thickShellWall) continue;
        for (int32_t i = 0; i < s.surface->elementCount; ++i) {
            Element* e = s.surface->elements[i];
            for (int16_t k = 0; k < e->nodeCount; ++k)
                if (e->nodes[k] == from) e->nodes[k] = to;
        }
    }
}

// Two shells along one edge: the faces on the side towards the other shell meet each
// other, and so do the outer ones; each pair's offset nodes move to their join point.
// Shells meeting about square share the joined nodes.
void mitreJunction(const ShellBuild& A, const Element* ea, ShellBuild& B, const Element* eb, const Node* p,
                   const Node* q, bool weld, std::vector<std::pair<Node*, Node*>>* joined) {
    // The edge is reduced to its midpoint m and unit direction t; an edge of no length has no
    // direction and is left unjoined.
    double m[3], t[3], length = 0.0;
    for (int i = 0; i < 3; ++i) {
        m[i] = 0.5 * (p->coordinates[i] + q->coordinates[i]);
        t[i] = q->coordinates[i] - p->coordinates[i];
        length += t[i] * t[i];
    }
    length = std::sqrt(length);
    if (length <= 0.0) return;
    for (double& v : t) v /= length;
    // Into each shell from the edge, square to it.
    double into[2][3];
    const Element* elements[2] = {ea, eb};
    for (int j = 0; j < 2; ++j) {
        double c[3], along = 0.0;
        centroidOf(elements[j], c);
        // Taking away the part along the edge leaves the direction square to it, so a skewed
        // element gives the same direction as a rectangular one in its plane.
        for (int i = 0; i < 3; ++i) along += (c[i] - m[i]) * t[i];
        for (int i = 0; i < 3; ++i) into[j][i] = c[i] - m[i] - along * t[i];
    }
    const ShellBuild* shells[2] = {&A, &B};
    int inner[2];
    bool level[2];
    const double* normals[2];
    for (int j = 0; j < 2; ++j) {
        normals[j] = offsetRecordOf(shells[j]->side[0].at(p))->normal;
        double towards = 0.0, reach = 0.0;
        for (int i = 0; i < 3; ++i) towards += normals[j][i] * into[1 - j][i], reach += into[1 - j][i] * into[1 - j][i];
        // The inner side is the one facing the other shell. Take a floor reaching to -x with
        // normal +z, and a wall rising from its edge with normal +x: the floor's front and the
        // wall's back are inner, and the floor's back meets the wall's front outside.
        inner[j] = towards > 0.0 ? 0 : 1;
        // The test is relative to the other shell's reach, so it does not depend on the model's
        // size. Below it the sign of towards is only rounding and cannot choose a side.
        level[j] = std::fabs(towards) <= 1e-9 * std::sqrt(reach);
    }
    // In one plane neither shell lies to a side of the other: faces on the same side pair.
    if (level[0] || level[1]) {
        double same = 0.0;
        for (int i = 0; i < 3; ++i) same += normals[0][i] * normals[1][i];
        inner[0] = 0;
        inner[1] = same > 0.0 ? 0 : 1;
    }
    for (const Node* x : {p, q})
        for (int pair = 0; pair < 2; ++pair) {
            Node* na = A.side[pair == 0 ? inner[0] : 1 - inner[0]].at(x);
            const int sideB = pair == 0 ? inner[1] : 1 - inner[1];
            Node* nb = B.side[sideB].at(x);
            bool done = false;
            // Neighbouring segments of a junction share an end node, so a pair can come up again;
            // equal nodes mean it was welded before.
            for (auto& [u, v] : *joined) done = done || (u == na && v == nb);
            if (na == nb || done) continue;
            const ThickShellNode* ra = offsetRecordOf(na);
            const ThickShellNode* rb = offsetRecordOf(nb);
            double out[3];
            computeShellJoinPoint(na->coordinates, ra->normal, nb->coordinates, rb->normal, out);
            // Both nodes take the same place, so the faces meet even when they are not welded. The
            // move makes the stored screen coordinates stale, hence the new projection.
            for (int i = 0; i < 3; ++i) na->coordinates[i] = nb->coordinates[i] = out[i];
            projectPointToScreen(na->coordinates, na->screenCoordinates, 3);
            projectPointToScreen(nb->coordinates, nb->screenCoordinates, 3);
            joined->push_back({na, nb});
            if (weld) weldOffsetNode(B, sideB, x, nb, na);
        }
}

// Of the shells around one edge, the two on either side of the widest opening are mitred:
// each shell's direction away from the edge is ranked by its cosine with the first one's,
// signed by the side it turns to; the largest step between neighbours in that ranking
// (round to the first) is the opening, and a step of about 1 (square) welds them.
void mitreWidestOpening(std::vector<ShellBuild>& builds, const std::vector<std::pair<size_t, const Element*>>& around,
                        const Node* p, const Node* q, std::vector<std::pair<Node*, Node*>>* joined) {
    double m[3], t[3], length = 0.0;
    for (int i = 0; i < 3; ++i) {
        m[i] = 0.5 * (p->coordinates[i] + q->coordinates[i]);
        t[i] = q->coordinates[i] - p->coordinates[i];
        length += t[i] * t[i];
    }
    length = std::sqrt(length);
    if (length <= 0.0) return;
    for (double& v : t) v /= length;
    const size_t count = around.size();
    std::vector<std::array<double, 3>> away(count);
    for (size_t j = 0; j < count; ++j) {
        double c[3], along = 0.0, size = 0.0;
        centroidOf(around[j].second, c);
        for (int i = 0; i < 3; ++i) along += (c[i] - m[i]) * t[i];
        for (int i = 0; i < 3; ++i) away[j][(size_t)i] = c[i] - m[i] - along * t[i], size += away[j][(size_t)i] * away[j][(size_t)i];
        size = std::sqrt(size);
        // A centroid on the edge line gives no direction to rank, and then the whole edge is left
        // without a mitre.
        if (size <= 0.0) return;
        for (double& v : away[j]) v /= size;
    }
    // The first shell keeps the head of the ranking with cosine 1 and is left out of the sort; the
    // others follow in falling order.
    std::vector<std::pair<double, size_t>> ranked{{1.0, 0}};
    for (size_t j = 1; j < count; ++j) {
        const auto& a = away[0];
        const auto& b = away[j];
        double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        // The triple product with the edge direction tells which way round shell j lies: at 60
        // degrees it ranks 0.5 on one side and -0.5 on the other.
        double turn = t[0] * (a[1] * b[2] - a[2] * b[1]) + t[1] * (a[2] * b[0] - a[0] * b[2]) + t[2] * (a[0] * b[1] - a[1] * b[0]);
        ranked.push_back({turn < 0.0 ? -cosine : cosine, j});
    }
    std::stable_sort(ranked.begin() + 1, ranked.end(),
                     [](const std::pair<double, size_t>& x, const std::pair<double, size_t>& y) { return x.first > y.first; });
    size_t widest = 0;
    double gap = -1.0;
    // Three shells, the second square to the first and the third straight on, rank 1, 0 and -1.
    // The steps are 1, 1 and 2, so the third and the first are mitred, and the square one gets
    // neither mitre nor wall. On equal steps the earlier one wins.
    for (size_t g = 0; g < count; ++g) {
        double step = std::fabs(ranked[g].first - ranked[(g + 1) % count].first);
        if (step > gap) gap = step, widest = g;
    }
    const auto& first = around[ranked[widest].second];
    const auto& second = around[ranked[(widest + 1) % count].second];
    // Two shells at a right angle rank 1 and 0, a step of 1, and are welded; two in one plane rank
    // 1 and -1, a step of 2, and keep separate nodes.
    mitreJunction(builds[first.first], first.second, builds[second.first], second.second, p, q, gap > 0.9 && gap < 1.1,
                  joined);
}

void addFaces(SurfaceMesh* surface) {
    for (int32_t i = 0; i < surface->elementCount; ++i) {
        Element* e = surface->elements[i];
        int8_t triangles[8][3];
        int16_t count = selectElementTriangulation(e, triangles);
        // Made at the first triangle that names corner 8 and shared by the element's other
        // triangles. It is listed in offsetNodes without a source, so it is projected and freed
        // like the others but has no partner.
        Node* centre = nullptr;
        for (int16_t t = 0; t < count; ++t) {
            auto* face = allocateArray<RenderFace>(1);
            for (int j = 0; j < 3; ++j) {
                int8_t at = triangles[t][j];
                if (at == 8 && !centre) {
                    // The eight-node face's centre, as the model's own faces take it.
                    centre = createNodeRecord();
                    interpolateCentreCoordinates(e, centre->coordinates);
                    projectPointToScreen(centre->coordinates, centre->screenCoordinates, 3);
                    offsetNodes.push_back({centre, nullptr, nullptr, {0, 0, 0}});
                }
                face->vertices[j] = at == 8 ? centre : e->nodes[at];
            }
            face->element = e;
            face->surface = surface;
            offsetFaces.push_back(face);
        }
    }
}

}  // namespace

// Clearing the lists makes a second call harmless. Render faces of this module still held in
// another list are invalid afterwards.
void freeThickShellSurfaces() {
    for (RenderFace* face : offsetFaces) freeBlock(face);
    for (const ThickShellSurface& s : displaySurfaces) {
        // The elements are this module's; the record frees only its own arrays.
        s.surface->elementCount = 0;
        destroySurfaceMeshRecord(s.surface);
    }
    for (Element* e : offsetElements) freeElementRecord(e);
    for (const ThickShellNode& n : offsetNodes) freeNodeRecord(n.node);
    offsetFaces.clear();
    displaySurfaces.clear();
    offsetElements.clear();
    offsetNodes.clear();
    offsetSources.clear();
}

int32_t thickShellSurfaceCount() { return (int32_t)displaySurfaces.size(); }
const ThickShellSurface* thickShellSurfaceAt(int32_t k) {
    // An index out of range gives null; the address holds until the next build or release.
    return k >= 0 && k < (int32_t)displaySurfaces.size() ? &displaySurfaces[(size_t)k] : nullptr;
}
int32_t thickShellNodeCount() { return (int32_t)offsetNodes.size(); }
const ThickShellNode* thickShellNodeAt(int32_t k) {
    return k >= 0 && k < (int32_t)offsetNodes.size() ? &offsetNodes[(size_t)k] : nullptr;
}

void computeShellJoinPoint(const double a[3], const double aNormal[3], const double b[3], const double bNormal[3],
                           double out[3]) {
    double dot = 0.0;
    for (int i = 0; i < 3; ++i) {
        out[i] = 0.5 * (a[i] + b[i]);
        dot += aNormal[i] * bNormal[i];
    }
    // Planes within about 8 degrees of parallel meet far away or nowhere, so the midpoint is kept.
    if (std::fabs(dot) > 0.99) return;
    auto project = [out](const double* point, const double* n) {
        double d = 0.0;
        for (int i = 0; i < 3; ++i) d += n[i] * (out[i] - point[i]);
        for (int i = 0; i < 3; ++i) out[i] -= d * n[i];
    };
    // Projecting onto the two planes in turn closes in on their common line. Planes z = 0.1 and x
    // = -0.1 take the midpoint (-0.05, 0, 0.05) to (-0.1, 0, 0.1) in one turn; at a dot product of
    // 0.5, each projection after the first halves the distance left.
    for (int turn = 0; turn < 2; ++turn) {
        project(a, aNormal);
        project(b, bNormal);
    }
}

// For a change of view alone: the offset positions stay valid and only their screen coordinates
// are renewed.
void projectThickShellNodes() {
    for (const ThickShellNode& n : offsetNodes) projectPointToScreen(n.node->coordinates, n.node->screenCoordinates, 3);
}

const Element* thickShellSourceElement(const Element* offset, int16_t* splitCode) {
    auto at = offsetSources.find(offset);
    // For an element that is not an offset element splitCode is left untouched, so check the
    // result before reading it.
    if (at == offsetSources.end()) return nullptr;
    if (splitCode) *splitCode = at->second.second;
    return at->second.first;
}

namespace {

void buildFromShells(const std::vector<const SurfaceMesh*>& shells) {
    std::vector<ShellBuild> builds(shells.size());
    for (size_t k = 0; k < shells.size(); ++k) buildFromShell(shells[k], builds[k]);
    // A free edge of one shell alone gets a wall; one two shells share is mitred.
    std::map<EdgeKey, std::vector<std::pair<size_t, const Element*>>> holders;
    // Shells count as sharing an edge only when they use the same node records; equal coordinates
    // are not enough. Shells are entered in rising order, so the first holder has the lowest
    // index.
    for (size_t k = 0; k < builds.size(); ++k)
        for (auto [e, at] : builds[k].freeEdges)
            holders[edgeKey(e->nodes[at], e->nodes[(at + 1) % e->nodeCount])].push_back({k, e});
    std::vector<std::pair<Node*, Node*>> joined;
    for (size_t k = 0; k < builds.size(); ++k) {
        std::vector<std::pair<const Element*, int16_t>> walls;
        for (auto [e, at] : builds[k].freeEdges) {
            const Node* a = e->nodes[at];
            const Node* b = e->nodes[(at + 1) % e->nodeCount];
            const auto& list = holders[edgeKey(a, b)];
            if (list.size() < 2) {
                walls.push_back({e, at});
            } else if (list[0].first == k) {
                // Only the first holder handles a shared edge, so it is mitred once. The shells
                // involved have this index or a higher one, so none of them has its walls yet.
                mitreWidestOpening(builds, list, a, b, &joined);
            }
        }
        // Every junction touching this shell has been handled by now, so the walls pick up the
        // moved and welded nodes.
        buildWall(builds[k], walls);
    }
}

}  // namespace

void buildThickShellSurfaces() {
    freeThickShellSurfaces();
    std::vector<const SurfaceMesh*> shells;
    RenderFaceListRecord& list = renderFaceList;
    for (int32_t f = 0; f < list.faceCount; ++f) {
        const SurfaceMesh* s = list.faces[f]->surface;
        // Comparing with the last shell found skips the search while consecutive faces belong to
        // the same surface.
        if (isShellSurface(s) && (shells.empty() || shells.back() != s)) {
            bool known = false;
            for (const SurfaceMesh* k : shells) known = known || k == s;
            if (!known) shells.push_back(s);
        }
    }
    buildFromShells(shells);
}

void buildContourThickShellSurfaces() {
    freeThickShellSurfaces();
    std::vector<const SurfaceMesh*> shells;
    for (int32_t k = 0; k < modelTables.surfaceMeshCount; ++k) {
        const SurfaceMesh* s = modelTables.surfaceMeshTable[k];
        if (!isShellSurface(s)) continue;
        bool contoured = false;
        // One contoured element is enough to have the whole shell built.
        for (int32_t i = 0; i < s->elementCount && !contoured; ++i) contoured = s->elements[i] && s->elements[i]->contourFlag;
        if (contoured) shells.push_back(s);
    }
    buildFromShells(shells);
}

// Call this on a newly built face list: the first step frees the faces appended by an earlier
// call, and a list still holding them would then be read through freed pointers.
void appendThickShellFaces() {
    if (!DisplayFlags[flagThickShellsShown]) {
        freeThickShellSurfaces();
        return;
    }
    buildThickShellSurfaces();
    if (displaySurfaces.empty()) return;
    for (const ThickShellSurface& s : displaySurfaces) addFaces(s.surface);
    RenderFaceListRecord& list = renderFaceList;
    reserveAuxiliaryVertexList(0);
    // Records are keyed by node, so faces with a common node share one; nodes welded between two
    // shells therefore share theirs as well.
    std::unordered_map<const Node*, AuxiliaryVertex*> shared;
    for (RenderFace* face : offsetFaces)
        for (int j = 0; j < 3; ++j) {
            // Each display surface smooths over its own nodes only: the edges stay sharp.
            AuxiliaryVertex*& record = shared[face->vertices[j]];
            if (!record) record = appendRenderAuxiliaryVertex();
            face->auxiliaryVertices[j] = record;
        }
    computeFaceScreenBounds(offsetFaces.data(), (int32_t)offsetFaces.size());
    computeFaceAndVertexNormals(offsetFaces.data(), (int32_t)offsetFaces.size(), 1, 1);
    // The mid-surfaces give way to their solids.
    std::vector<RenderFace*> kept;
    // The same test chose the shells to build, so a face is dropped only when its shell went
    // through the build.
    for (int32_t f = 0; f < list.faceCount; ++f)
        if (!isShellSurface(list.faces[f]->surface)) kept.push_back(list.faces[f]);
    int32_t total = (int32_t)(kept.size() + offsetFaces.size());
    auto** faces = allocateArray<RenderFace*>(total);
    int32_t at = 0;
    for (RenderFace* face : kept) faces[at++] = face;
    for (RenderFace* face : offsetFaces) faces[at++] = face;
    freeBlock(list.faces);
    list.faces = faces;
    // The appended faces remain owned by offsetFaces; the list only refers to them.
    list.faceCount = total;
}
