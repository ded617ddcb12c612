// Interfaces on the surfaces between volume meshes: made by splitting the mesh at the
// surface, taken away by joining it again.
#include "attributes/records/volume_interfaces.h"

#include "attributes/records/attribute_set_tables.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/records/node_forwards.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/property_window.h"
#include "geometry/curve_lifecycle.h"
#include "geometry/element_facing.h"
#include "graphics/views/display_filters.h"
#include "graphics/views/view_projection.h"
#include "mesh/surface_meshing.h"
#include "model/element_type_codes.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using CurveLinks = std::unordered_map<Curve*, Curve*>;

// Collects the selected surfaces in table order. The list holds pointers copied out of the table,
// so the generators can append surfaces while they loop over it.
std::vector<SurfaceMesh*> selectedSurfaceMeshes() {
    std::vector<SurfaceMesh*> picked;
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s)
        if (modelTables.surfaceMeshTable[s]->selected) picked.push_back(modelTables.surfaceMeshTable[s]);
    return picked;
}

// The first element speaks for the whole volume. The result is -1 for a null or empty volume and
// for a first element without a set, so callers can compare it with a type code without testing
// for null themselves.
int16_t firstElementType(const VolumeMesh* volume) {
    if (!volume || volume->elementCount < 1 || !volume->elements[0]) return -1;
    const PropertySet* set = getPropertySetOfObject(volume->elements[0]);
    return set ? set->elementType : (int16_t)-1;
}

// Either sign is enough: the kind code given by buildInterfaceVolume, or the type of the set on
// the first element. A volume without a set has type -1 and is recognised by its kind code alone.
bool isInterfaceVolume(const VolumeMesh* volume) {
    int16_t type = firstElementType(volume);
    return volume->kindCode == interfaceVolumeCode || type == elementVolumeInterface ||
           type == elementSurfaceInterface3d || type == elementCutoff3d;
}

bool listsSurface(const VolumeMesh* volume, const SurfaceMesh* surface) {
    for (int16_t i = 0; i < volume->surfaceCount; ++i)
        if (volume->surfaces[i] == surface) return true;
    return false;
}

// Interface volumes list the same surfaces as the solids beside them, so they are left out here.
// The count therefore tells the cases apart: two for a surface between two solids, one for an
// outer face or a surface inside a single solid.
std::vector<VolumeMesh*> solidVolumesListing(const SurfaceMesh* surface) {
    std::vector<VolumeMesh*> found;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isInterfaceVolume(volume) && listsSurface(volume, surface)) found.push_back(volume);
    }
    return found;
}

// Nodes are compared by address, not by place. A duplicate at the same coordinates does not match,
// so once a split has moved an element onto the copy it no longer holds the face of the original
// surface.
bool holdsAllNodes(const Element* element, Node* const* nodes, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        bool found = false;
        for (int32_t j = 0; j < element->nodeCount && !found; ++j) found = element->nodes[j] == nodes[k];
        if (!found) return false;
    }
    return true;
}

bool holdsNode(const VolumeMesh* volume, const Node* node) {
    for (int32_t k = 0; k < volume->nodeCount; ++k)
        if (volume->nodes[k] == node) return true;
    return false;
}

// Ordering by address gives two surfaces over the same nodes equal lists, whatever order their
// records keep. The order has no other meaning.
std::vector<Node*> sortedNodes(const SurfaceMesh* surface) {
    std::vector<Node*> nodes(surface->nodes, surface->nodes + surface->nodeCount);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// Two volumes share a surface other than the one being split: the same record, or two
// records over the same nodes.
bool shareSurface(const VolumeMesh* a, const VolumeMesh* b, const SurfaceMesh* skip) {
    for (int16_t i = 0; i < a->surfaceCount; ++i) {
        const SurfaceMesh* s = a->surfaces[i];
        // The surface being split is passed over on both sides. Otherwise the two volumes it parts
        // would count as joined through it.
        if (!s || s == skip) continue;
        for (int16_t k = 0; k < b->surfaceCount; ++k) {
            const SurfaceMesh* t = b->surfaces[k];
            if (!t || t == skip) continue;
            if (s == t || (s->nodeCount == t->nodeCount && sortedNodes(s) == sortedNodes(t))) return true;
        }
    }
    return false;
}

// The volumes reached from the start through volumes that share a surface.
std::unordered_set<const VolumeMesh*> connectedVolumes(const VolumeMesh* start, const SurfaceMesh* skip) {
    // A search with a stack: each volume taken off it adds the unreached solids that share a
    // surface with it. The start is in the result even when it has no neighbours. Interface
    // volumes are not crossed, so an earlier split cuts the path.
    std::unordered_set<const VolumeMesh*> reached{start};
    std::vector<const VolumeMesh*> stack{start};
    while (!stack.empty()) {
        const VolumeMesh* at = stack.back();
        stack.pop_back();
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* other = modelTables.volumeMeshTable[v];
            if (reached.count(other) || isInterfaceVolume(other) || !shareSurface(at, other, skip)) continue;
            reached.insert(other);
            stack.push_back(other);
        }
    }
    return reached;
}

// A node where two segments meet is listed once for each of them. The callers test membership or
// fill a set, so the repeats do not change their results.
std::vector<Node*> chainNodes(const Curve* chain) {
    std::vector<Node*> nodes;
    for (const Curve* s = chain; s; s = s->next)
        for (int16_t k = 0; k < s->nodeCount; ++k) nodes.push_back(s->nodes[k]);
    return nodes;
}

// A boundary curve of the surface stays shared when the surface ends inside the solid:
// other volumes hold the whole curve and each is joined both to the moving and to the
// other volume.
bool keepsEdgeShared(const Curve* curve, const VolumeMesh* moving, const VolumeMesh* other, const SurfaceMesh* surface) {
    // Example: A and B lie beside the surface, and C and D continue beyond its edge on the same
    // sides. While C and D still share their own surface, the path A, C, D, B exists and the edge
    // stays shared. Once A and B are split and the surface between C and D follows, A is no longer
    // reached from D, so the edge opens.
    std::vector<Node*> nodes = chainNodes(curve);
    std::unordered_set<const VolumeMesh*> fromMoving = connectedVolumes(moving, surface);
    std::unordered_set<const VolumeMesh*> fromOther = connectedVolumes(other, surface);
    bool any = false;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume == moving || volume == other || isInterfaceVolume(volume)) continue;
        bool all = true;
        for (Node* n : nodes) all = all && holdsNode(volume, n);
        if (!all) continue;
        any = true;
        // One volume that holds the curve but is cut off from either side is enough to open the
        // edge. With no such volume at all, the final return gives false and the edge is split as
        // well.
        if (!fromMoving.count(volume) || !fromOther.count(volume)) return false;
    }
    return any;
}

bool isShellSurface(const SurfaceMesh* surface) {
    return surface->elementCount > 0 && surface->elements[0] && surface->elements[0]->propertySet &&
           surface->elements[0]->propertySet->elementType == elementShell;
}

bool holdsNodeOnSurface(const SurfaceMesh* surface, const Node* node) {
    for (int32_t k = 0; k < surface->nodeCount; ++k)
        if (surface->nodes[k] == node) return true;
    return false;
}

// With one volume beside it, a boundary curve of the surface stays shared when all its
// nodes lie on another shell surface that is a face of a volume: the shells meet there.
bool isCurveOnShellFace(const Curve* curve, const SurfaceMesh* surface) {
    // The other shell must itself be listed by a solid volume, and one shell has to hold the whole
    // curve. Nodes spread over two shells do not count.
    std::vector<Node*> nodes = chainNodes(curve);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* other = modelTables.surfaceMeshTable[s];
        if (other == surface || !isShellSurface(other) || solidVolumesListing(other).empty()) continue;
        bool all = true;
        for (Node* n : nodes) all = all && holdsNodeOnSurface(other, n);
        if (all) return true;
    }
    return false;
}

void centroidOf(Node* const* nodes, int32_t count, double c[3]) {
    // Each coordinate is divided as it is added, so a count of zero leaves the origin and divides
    // nothing.
    c[0] = c[1] = c[2] = 0.0;
    for (int32_t k = 0; k < count; ++k)
        for (int i = 0; i < 3; ++i) c[i] += nodes[k]->coordinates[i] / count;
}

// The solid element's centroid lies on the negative side of the face element's plane
// (through its corners 0, 1, 2, or 0, 2, 4 for 6- and 8-node faces; right-hand normal).
double sideOfFace(const Element* solid, const Element* face) {
    bool quadratic = face->nodeCount == 6 || face->nodeCount == 8;
    const double* p0 = face->nodes[0]->coordinates;
    const double* p1 = face->nodes[quadratic ? 2 : 1]->coordinates;
    const double* p2 = face->nodes[quadratic ? 4 : 2]->coordinates;
    double u[3], w[3], c[3];
    for (int i = 0; i < 3; ++i) u[i] = p1[i] - p0[i], w[i] = p2[i] - p0[i];
    // The normal is not scaled to unit length, so only the sign of the result is meant to be used.
    // Example: corners (0,0,0), (1,0,0), (0,1,0) give the normal (0,0,1); a solid centred at z =
    // 0.5 returns 0.5, one centred at z = -0.5 returns -0.5.
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    centroidOf(solid->nodes, solid->nodeCount, c);
    return n[0] * (c[0] - p0[0]) + n[1] * (c[1] - p0[1]) + n[2] * (c[2] - p0[2]);
}

bool liesOnNegativeSide(const Element* solid, const Element* face) { return sideOfFace(solid, face) < 0.0; }

// The two volumes beside the surface: which one moves onto the copy. False (with the
// notice) when no element of the first holds a face element.
bool findVolumesBesideSurface(const SurfaceMesh* surface, VolumeMesh** moving, VolumeMesh** other) {
    *moving = *other = nullptr;
    std::vector<VolumeMesh*> beside = solidVolumesListing(surface);
    if (beside.empty()) return false;
    // With a single volume, other stays null. createInterfaceVolumeSide reads that null as its cue
    // to test the edges against other shells and to look for a surface inside the volume.
    if (beside.size() == 1) {
        *moving = beside[0];
        return true;
    }
    VolumeMesh* v1 = beside[0];
    VolumeMesh* v2 = beside[1];
    const Element *solid = nullptr, *face = nullptr;
    // The search ends at the first face element whose nodes all belong to one element of v1. That
    // single pair decides the side for the whole surface, which is why the surface's elements must
    // turn one way.
    for (int32_t f = 0; f < surface->elementCount && !solid; ++f)
        for (int32_t e = 0; e < v1->elementCount && !solid; ++e)
            if (holdsAllNodes(v1->elements[e], surface->elements[f]->nodes, surface->elements[f]->nodeCount)) {
                solid = v1->elements[e];
                face = surface->elements[f];
            }
    if (!solid) {
        showNotice("No matching volume for interface element");
        return false;
    }
    // With both volumes shown, the one on the positive side of the face normal moves. With one
    // shown, that one moves. With both hidden, v2 moves. Reversing the surface's elements
    // therefore changes which solid goes onto the copy.
    bool secondMoves = !isVolumeMeshDisplayed(v1) || (isVolumeMeshDisplayed(v2) && liesOnNegativeSide(solid, face));
    *moving = secondMoves ? v2 : v1;
    *other = secondMoves ? v1 : v2;
    return true;
}

// A copy of one segment on the duplicated nodes; its ends get new points where their
// nodes were duplicated.
Curve* copySegment(Curve* segment, const NodeForwards& forwards, PointForwards& points) {
    int16_t count = segment->nodeCount;
    Curve* copy = copySegmentOnForwardedNodes(segment, forwards);
    // The ends are read from the original segment because the forwards are keyed by the original
    // nodes; the copy already stands on the duplicates.
    Node* ends[2] = {segment->nodes[0], segment->nodes[count - 1]};
    for (int i = 0; i < 2; ++i) {
        ModelPoint* point = segment->endPoints[i];
        if (!point) continue;
        // An end whose node was not duplicated lies on an edge that stays shared, so the copy
        // keeps the same point there.
        if (!forwards.count(ends[i])) {
            copy->endPoints[i] = point;
            continue;
        }
        // The map is shared by the curves of one split. Two curves that meet at a point thus get
        // the same new point, and the copied boundary stays connected.
        auto found = points.find(point);
        if (found == points.end()) found = points.emplace(point, newPointAt(point->coordinates)).first;
        copy->endPoints[i] = found->second;
    }
    return copy;
}

Curve* copyChain(Curve* chain, const NodeForwards& forwards, PointForwards& points) {
    Curve *head = nullptr, *tail = nullptr;
    for (Curve* s = chain; s; s = s->next) {
        // copySegment reads the first and last node, so a segment without nodes cannot be copied.
        // A chain made up of such segments gives null, which the caller tests before adding the
        // curve.
        if (s->nodeCount < 1) continue;
        Curve* copy = copySegment(s, forwards, points);
        if (tail) tail->next = copy;
        else head = copy;
        tail = copy;
    }
    return head;
}

// Rewrites the chain in place. The segment, its line elements and its seed points each keep their
// own node pointers, so all three must be changed or the curve would stand on both node sets at
// once.
void redirectChain(Curve* chain, const NodeForwards& forwards, const PointForwards& points) {
    for (Curve* s = chain; s; s = s->next) {
        for (int i = 0; i < 2; ++i) s->endPoints[i] = forwardedPoint(points, s->endPoints[i]);
        for (int16_t k = 0; k < s->nodeCount; ++k) s->nodes[k] = forwarded(forwards, s->nodes[k]);
        for (int16_t e = 0; e < s->lineElementCount; ++e)
            for (int32_t k = 0; k < s->lineElements[e]->nodeCount; ++k)
                s->lineElements[e]->nodes[k] = forwarded(forwards, s->lineElements[e]->nodes[k]);
        for (int16_t k = 0; k < s->seedPointCount; ++k)
            if (s->seedPoints[k] && s->seedPoints[k]->node) s->seedPoints[k]->node = forwarded(forwards, s->seedPoints[k]->node);
    }
}

// The node list loses the repeats a rejoining made (the first stays).
template <typename Mesh>
void dropRepeatedNodes(Mesh* mesh) {
    // Packs the list in place. Example: after b' is forwarded to b, the list a, b', b, c reads a,
    // b, b, c and becomes a, b, c with a count of 3. The block keeps its size, which
    // restoreInterfacesJoinedOnDelete relies on to write the longer list back.
    std::unordered_set<Node*> seen;
    int32_t kept = 0;
    for (int32_t k = 0; k < mesh->nodeCount; ++k)
        if (seen.insert(mesh->nodes[k]).second) mesh->nodes[kept++] = mesh->nodes[k];
    mesh->nodeCount = kept;
}

// A surface listed by two moving volumes comes through here twice. In a split the targets are
// newly made nodes, which are not keys of the map, so the second pass changes nothing.
void redirectSurface(SurfaceMesh* surface, const NodeForwards& forwards, const PointForwards& points,
                     const CurveLinks& links) {
    for (int32_t k = 0; k < surface->nodeCount; ++k) surface->nodes[k] = forwarded(forwards, surface->nodes[k]);
    dropRepeatedNodes(surface);
    for (int32_t e = 0; e < surface->elementCount; ++e) redirectElementNodes(surface->elements[e], forwards);
    for (int16_t k = 0; k < surface->curveCount; ++k) {
        auto link = links.find(surface->curves[k]);
        // A curve with a link is exchanged for its counterpart and left unchanged itself. In a
        // split the original must stay on the old nodes, because the surface that stays is still
        // bounded by it.
        if (link != links.end()) surface->curves[k] = link->second;
        else redirectChain(surface->curves[k], forwards, points);
    }
    for (int32_t k = 0; k < surface->edgeCount; ++k) redirectEdge(surface->edges[k], forwards);
    for (int32_t k = 0; k < surface->facetPointCount; ++k)
        if (surface->facetPoints[k] && surface->facetPoints[k]->node)
            surface->facetPoints[k]->node = forwarded(forwards, surface->facetPoints[k]->node);
}

// Moves a whole volume: its node list, its elements and the surfaces it lists. The surface in skip
// is left out; in a split that is the copy, which was built on the duplicates already. A join
// passes null and redirects every listed surface.
void redirectVolume(VolumeMesh* volume, const NodeForwards& forwards, const PointForwards& points,
                    const CurveLinks& links, const SurfaceMesh* skip) {
    for (int32_t k = 0; k < volume->nodeCount; ++k) volume->nodes[k] = forwarded(forwards, volume->nodes[k]);
    dropRepeatedNodes(volume);
    for (int32_t e = 0; e < volume->elementCount; ++e) redirectElementNodes(volume->elements[e], forwards);
    for (int16_t f = 0; f < volume->surfaceCount; ++f)
        if (volume->surfaces[f] && volume->surfaces[f] != skip) redirectSurface(volume->surfaces[f], forwards, points, links);
}

// The copy of the surface on the duplicated nodes, bounded by the split curves' copies
// and the shared curves themselves.
SurfaceMesh* copyFace(const SurfaceMesh* source, const NodeForwards& forwards, const std::vector<Curve*>& curves) {
    // Nodes, elements and edges are copied position by position, so entry k of the copy matches
    // entry k of the source. buildInterfaceVolume, copyFaceNodeBoundarySets and the joining code
    // pair the two by index and depend on this order.
    SurfaceMesh* copy = createSurfaceMesh((int32_t)curves.size(), source->elementCount, source->nodeCount, source->edgeCount, 0);
    initSurfaceMeshFlags(copy, 0);
    std::memcpy(copy->name, source->name, sizeof copy->name);
    for (size_t k = 0; k < curves.size(); ++k) copy->curves[k] = curves[k];
    for (int32_t k = 0; k < source->nodeCount; ++k) copy->nodes[k] = forwarded(forwards, source->nodes[k]);
    for (int32_t e = 0; e < source->elementCount; ++e) {
        const Element* from = source->elements[e];
        // The new elements are given a shape and nodes but no property set.
        // createSurfaceInterfaces and redirectInterfaceFaceSelection tell a copy from its shell by
        // this difference.
        Element* element = createElementRecord(from->nodeCount, 2);
        element->shapeCode = from->shapeCode;
        for (int32_t k = 0; k < from->nodeCount; ++k) element->nodes[k] = forwarded(forwards, from->nodes[k]);
        copy->elements[e] = element;
    }
    for (int32_t k = 0; k < source->edgeCount; ++k)
        copy->edges[k] = createSurfaceEdgeRecord(forwarded(forwards, source->edges[k]->nodes[0]),
                                                 forwarded(forwards, source->edges[k]->nodes[1]));
    copy->layer = source->layer;
    copy->shown = source->shown;
    copy->visible = source->visible;
    copy->inVolume = 1;
    copy->hideable = 1;
    copy->pairedSurface = const_cast<SurfaceMesh*>(source);
    appendSurfaceMesh(copy);
    return copy;
}

// The copy's nodes take the supports of the surface's nodes at the same places.
void copyFaceNodeBoundarySets(const SurfaceMesh* copy, const SurfaceMesh* source) {
    for (int32_t k = 0; k < copy->nodeCount && k < source->nodeCount; ++k) {
        Node* to = copy->nodes[k];
        const Node* from = source->nodes[k];
        // A node on a shared edge is the same record in both surfaces and has its supports
        // already.
        if (to == from) continue;
        to->boundarySet = from->boundarySet;
        // The stage array has one entry per stage and is made only when the source node has one.
        // The support records themselves are shared by pointer, not copied.
        if (from->stageBoundarySets && stageTables.stageCount > 0) {
            if (!to->stageBoundarySets)
                to->stageBoundarySets = allocateArray<BoundarySet*>((size_t)stageTables.stageCount);
            for (int16_t s = 0; s < stageTables.stageCount; ++s) to->stageBoundarySets[s] = from->stageBoundarySets[s];
        }
    }
}

// The volume's node list made again from its elements' nodes, in table order.
void listElementNodes(VolumeMesh* volume) {
    std::vector<Node*> nodes;
    std::unordered_set<Node*> seen;
    for (int32_t e = 0; e < volume->elementCount; ++e)
        for (int32_t k = 0; k < volume->elements[e]->nodeCount; ++k)
            if (seen.insert(volume->elements[e]->nodes[k]).second) nodes.push_back(volume->elements[e]->nodes[k]);
    // Sorting by table index gives a repeatable order that does not depend on the addresses of the
    // records or on the order of the elements.
    std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
    // A new block is taken only when the list outgrows the current count; otherwise the old block
    // is filled again. The count may thus be smaller than the block, but not larger.
    if ((int32_t)nodes.size() > volume->nodeCount) {
        if (volume->nodes) freeBlock(volume->nodes);
        volume->nodes = allocateArray<Node*>(nodes.size());
    }
    std::copy(nodes.begin(), nodes.end(), volume->nodes);
    volume->nodeCount = (int32_t)nodes.size();
}

// Face 0 the copy, face 1 the surface; element i joins the copy's element i (its nodes
// first) to the surface's element i.
VolumeMesh* buildInterfaceVolume(SurfaceMesh* copy, SurfaceMesh* source) {
    VolumeMesh* volume = createVolumeMeshRecord();
    initVolumeMeshFlags(volume);
    volume->kindCode = interfaceVolumeCode;
    volume->hideable = 1;
    volume->layer = source->layer;
    volume->surfaceCount = 2;
    volume->surfaces = allocateArray<SurfaceMesh*>(2);
    volume->surfaces[0] = copy;
    volume->surfaces[1] = source;
    volume->elementCount = copy->elementCount;
    volume->elements = allocateArray<Element*>((size_t)copy->elementCount);
    for (int32_t e = 0; e < copy->elementCount; ++e) {
        const Element* a = copy->elements[e];
        const Element* b = source->elements[e];
        int32_t n = a->nodeCount;
        // Example: a 4-node face gives an 8-node element with the copy's nodes at 0 to 3 and the
        // surface's at 4 to 7. On an edge left shared, positions j and j + 4 hold the same node.
        // The junction code finds the two faces by these halves.
        Element* element = createElementRecord(2 * n, 3);
        for (int32_t k = 0; k < n; ++k) element->nodes[k] = a->nodes[k], element->nodes[n + k] = b->nodes[k];
        volume->elements[e] = element;
    }
    listElementNodes(volume);
    appendVolumeMesh(volume);
    // The set must be on the elements before the junctions are fixed: fixShellInterfaceJunctions
    // recognises and counts a shell's interfaces by the type of the set, and the new volume is
    // among those it counts.
    for (int32_t e = 0; e < volume->elementCount; ++e) assignCurrentPropertySet(volume->elements[e]);
    return volume;
}

// Where the new interface split the mesh, each node of its surface that went onto a copy:
// the surface's node to the copy's, read position by position from its elements.
NodeForwards splitFaceNodes(const VolumeMesh* made) {
    // Reads the pairs from the two halves of each element. In an 8-node element, position 2 links
    // node 6 to node 2. Equal nodes mark an unsplit edge and get no entry.
    NodeForwards links;
    for (int32_t e = 0; e < made->elementCount; ++e) {
        const Element* element = made->elements[e];
        int32_t n = element->nodeCount / 2;
        for (int32_t j = 0; j < n; ++j)
            if (element->nodes[n + j] != element->nodes[j]) links[element->nodes[n + j]] = element->nodes[j];
    }
    return links;
}

// An older interface meeting the new one at an edge: the nodes of its moving face (the
// first half of each element) that went onto the copy follow them.
void extendInterfaceFaceNodes(VolumeMesh* volume, const NodeForwards& links) {
    // Only the first half is changed, since it stands on the moving side; the second half stays
    // with the original surface. The volume's node list is built again only if some node was
    // replaced.
    bool changed = false;
    for (int32_t e = 0; e < volume->elementCount; ++e) {
        Element* element = volume->elements[e];
        for (int32_t k = 0; k < element->nodeCount / 2; ++k) {
            Node* to = forwarded(links, element->nodes[k]);
            changed = changed || to != element->nodes[k];
            element->nodes[k] = to;
        }
    }
    if (changed) listElementNodes(volume);
}

// Needed where a new split opens an edge that an earlier one left shared. The older interface had
// one node in both halves there; its moving half now takes the duplicate, so that it opens along
// with the new one.
void fixInterfaceJunctions(const VolumeMesh* made) {
    NodeForwards links = splitFaceNodes(made);
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (volume != made && isInterfaceVolume(volume)) extendInterfaceFaceNodes(volume, links);
    }
}

// A shell's interfaces are made side one first, then side two; the normals are aligned
// before, so a new side meets only the interfaces of the same side of other shells.
void fixShellInterfaceJunctions(const VolumeMesh* made, int side) {

    NodeForwards links = splitFaceNodes(made);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* shell = modelTables.surfaceMeshTable[s];
        if (!isShellSurface(shell)) continue;
        // Counts the interfaces of this shell in table order. New volumes are appended, so the
        // first one found is side one and the second is side two. The counter stands last in the
        // condition and is therefore raised only for interfaces of this shell.
        int seen = 0;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (firstElementType(volume) != elementSurfaceInterface3d || volume->surfaceCount < 2 ||
                volume->surfaces[1] != shell || ++seen != side)
                continue;
            extendInterfaceFaceNodes(volume, links);
            break;
        }
    }
}

bool liesInsideVolume(const SurfaceMesh* surface, const VolumeMesh* volume);

// A surface inside one volume: the elements on the positive side of each face element
// that hold all its nodes take the duplicates; those that only touch it stay.
void splitVolumeByFaceSide(VolumeMesh* volume, const SurfaceMesh* surface, const NodeForwards& forwards) {
    // The elements are marked first and changed afterwards. Redirecting one at once would take it
    // off the original nodes, and the comparison with the next face elements would then fail for
    // it.
    std::vector<bool> chosen((size_t)volume->elementCount, false);
    for (int32_t f = 0; f < surface->elementCount; ++f) {
        const Element* face = surface->elements[f];
        for (int32_t e = 0; e < volume->elementCount; ++e)
            if (!chosen[(size_t)e] && holdsAllNodes(volume->elements[e], face->nodes, face->nodeCount) &&
                sideOfFace(volume->elements[e], face) > 0.0)
                chosen[(size_t)e] = true;
    }
    // The volume keeps elements on both sides of the surface, so its list needs the old nodes as
    // well as the duplicates. Example: 100 nodes and 9 duplicated ones give 109. Nodes on a shared
    // edge have no duplicate and add nothing.
    std::vector<Node*> added;
    for (int32_t k = 0; k < surface->nodeCount; ++k) {
        auto it = forwards.find(surface->nodes[k]);
        if (it != forwards.end()) added.push_back(it->second);
    }
    Node** nodes = allocateArray<Node*>(volume->nodeCount + (int32_t)added.size());
    std::copy(volume->nodes, volume->nodes + volume->nodeCount, nodes);
    std::copy(added.begin(), added.end(), nodes + volume->nodeCount);
    freeBlock(volume->nodes);
    volume->nodes = nodes;
    volume->nodeCount += (int32_t)added.size();
    for (int32_t e = 0; e < volume->elementCount; ++e)
        if (chosen[(size_t)e]) redirectElementNodes(volume->elements[e], forwards);
}

// Splits the mesh at the surface: the moving volume, and every volume joined to it at
// the duplicated nodes, goes onto the copy.
VolumeMesh* createInterfaceVolumeSide(SurfaceMesh* surface, VolumeMesh* moving, VolumeMesh* other, int shellSide) {
    // First it is settled which edges stay closed, since their nodes must not be duplicated. This
    // has to happen while the mesh is still whole: the tests compare nodes and surfaces that the
    // later steps replace.
    std::unordered_set<Node*> kept;
    std::vector<bool> shared((size_t)surface->curveCount, false);
    for (int16_t k = 0; k < surface->curveCount; ++k) {
        shared[(size_t)k] = other ? keepsEdgeShared(surface->curves[k], moving, other, surface)
                                  : isCurveOnShellFace(surface->curves[k], surface);
        if (shared[(size_t)k])
            for (Node* n : chainNodes(surface->curves[k])) kept.insert(n);
    }
    // From here on the map defines the split: a node without an entry stays common to both sides.
    // The count test keeps a node listed twice from getting two duplicates.
    NodeForwards forwards;
    for (int32_t k = 0; k < surface->nodeCount; ++k) {
        Node* n = surface->nodes[k];
        if (!kept.count(n) && !forwards.count(n)) forwards[n] = addNodeAt(n->coordinates);
    }

    std::vector<VolumeMesh*> movers{moving};
    // Passes are repeated until one adds nothing, because a volume may be joined only through one
    // that comes later in the table. Example: in the order A, B, moving, where A touches B and B
    // touches the moving one, the first pass adds B and the second adds A.
    for (bool added = true; added;) {
        added = false;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (volume == other || isInterfaceVolume(volume) ||
                std::find(movers.begin(), movers.end(), volume) != movers.end())
                continue;
            bool touches = false;
            for (int32_t k = 0; k < volume->nodeCount && !touches; ++k) touches = forwards.count(volume->nodes[k]) != 0;
            bool joined = false;
            // Touching a duplicated node is not enough; the volume must also share a surface with
            // one that moves. A volume that meets the surface only from the side that stays keeps
            // the original nodes.
            for (size_t m = 0; m < movers.size() && touches && !joined; ++m) joined = shareSurface(volume, movers[m], surface);
            if (touches && joined) {
                movers.push_back(volume);
                added = true;
            }
        }
    }

    PointForwards points;
    CurveLinks links;
    std::vector<Curve*> bounding;
    // Builds the copy's boundary in the order of the surface's curves. Later joins pair the two
    // lists by position, so a shared curve is entered as itself to hold its place.
    for (int16_t k = 0; k < surface->curveCount; ++k) {
        Curve* curve = surface->curves[k];
        if (shared[(size_t)k]) {
            bounding.push_back(curve);
            continue;
        }
        Curve* copy = copyChain(curve, forwards, points);
        if (!copy) continue;
        appendCurve(copy);
        links[curve] = copy;
        bounding.push_back(copy);
    }
    // The copy is made while the surface still stands on its original nodes, because the forwards
    // are looked up by those nodes.
    SurfaceMesh* copy = copyFace(surface, forwards, bounding);
    // The moving volume must list the copy before it is redirected. If it still listed the
    // original, redirectVolume would carry that surface onto the duplicates too, and no gap would
    // remain between the two faces.
    for (int16_t f = 0; f < moving->surfaceCount; ++f)
        if (moving->surfaces[f] == surface) moving->surfaces[f] = copy;
    // The volume must still be unchanged for this test, since it looks for elements that hold the
    // original face nodes. Inside one volume only the elements on the positive side move; the
    // other movers, from index 1 on, go over whole.
    if (!other && liesInsideVolume(surface, moving)) {
        splitVolumeByFaceSide(moving, surface, forwards);
        for (size_t m = 1; m < movers.size(); ++m) redirectVolume(movers[m], forwards, points, links, copy);
    } else {
        for (VolumeMesh* volume : movers) redirectVolume(volume, forwards, points, links, copy);
    }
    copyFaceNodeBoundarySets(copy, surface);
    VolumeMesh* made = buildInterfaceVolume(copy, surface);
    // Side 0 stands for a volume interface, which is matched with every other interface. Sides 1
    // and 2 belong to a shell and are matched side by side only.
    if (shellSide > 0) fixShellInterfaceJunctions(made, shellSide);
    else fixInterfaceJunctions(made);
    return made;
}

bool hasOwnProperty(const SurfaceMesh* surface) {
    return surface->elementCount > 0 && surface->elements[0] && surface->elements[0]->propertySet;
}

// A surface inside one volume: two of its elements hold all the nodes of one face element.
bool liesInsideVolume(const SurfaceMesh* surface, const VolumeMesh* volume) {
    // A face element on the outside of the volume is held by one element, one inside it by two.
    // The first face element held twice settles the answer, and counting stops at two.
    for (int32_t f = 0; f < surface->elementCount; ++f) {
        int holding = 0;
        for (int32_t e = 0; e < volume->elementCount && holding < 2; ++e)
            holding += holdsAllNodes(volume->elements[e], surface->elements[f]->nodes, surface->elements[f]->nodeCount);
        if (holding >= 2) return true;
    }
    return false;
}

// The three arguments are the table counts from before the first split. The generators append
// their records, so everything from these indices on is new and has to be entered in the stages.
void finishMeshChange(int32_t firstCurve, int32_t firstSurface, int32_t firstVolume) {
    compactNodeTable();
    purgeUnusedPoints();
    if (isStagedModel()) {
        addNewCurvesToStages(firstCurve);
        addNewSurfaceMeshesToStages(firstSurface);
        addNewVolumeMeshesToStages(firstVolume);
    }
    projectAllNodesToScreen();
}

// Surface elements list their nodes around the perimeter: the pairs in turn are edges.
// 1 when the two surfaces cross a shared edge in opposite senses (one orientation),
// -1 when in the same sense, 0 when they share none.
int compareSurfaceOrientation(const SurfaceMesh* a, const SurfaceMesh* b) {
    // Maps each node to the nodes that follow it in the first surface. Example: element 1, 2, 3, 4
    // holds the edge 2 to 3. A neighbour 2, 5, 6, 3 closes with 3 to 2 and gives 1; the same
    // neighbour listed as 3, 6, 5, 2 closes with 2 to 3 and gives -1.
    std::unordered_map<Node*, std::vector<Node*>> after;
    for (int32_t e = 0; e < a->elementCount; ++e) {
        const Element* el = a->elements[e];
        for (int32_t k = 0; k < el->nodeCount; ++k) after[el->nodes[k]].push_back(el->nodes[(k + 1) % el->nodeCount]);
    }
    for (int32_t e = 0; e < b->elementCount; ++e) {
        const Element* el = b->elements[e];
        for (int32_t k = 0; k < el->nodeCount; ++k) {
            Node* p = el->nodes[k];
            Node* q = el->nodes[(k + 1) % el->nodeCount];
            auto from = after.find(p);
            // The first shared edge decides the result; further edges are not checked against it.
            if (from != after.end() && std::find(from->second.begin(), from->second.end(), q) != from->second.end()) return -1;
            auto back = after.find(q);
            if (back != after.end() && std::find(back->second.begin(), back->second.end(), p) != back->second.end()) return 1;
        }
    }
    return 0;
}

// The picked surfaces turn one way (each reached over a shared edge follows the one it
// was reached from), then all of them the way of the first interface copy they meet, so
// that the side that moves is the same across a junction.
void alignInterfaceNormals(const std::vector<SurfaceMesh*>& picked) {
    // A surface is marked done as soon as it is reached, so it is turned at most once in this
    // pass. The outer loop starts again for groups that share no edge with the earlier ones.
    std::vector<bool> done(picked.size(), false);
    for (size_t start = 0; start < picked.size(); ++start) {
        if (done[start]) continue;
        done[start] = true;
        std::vector<size_t> reached{start};
        while (!reached.empty()) {
            size_t at = reached.back();
            reached.pop_back();
            for (size_t k = 0; k < picked.size(); ++k) {
                if (done[k]) continue;
                int sense = compareSurfaceOrientation(picked[at], picked[k]);
                if (sense == 0) continue;
                if (sense < 0) reverseSurfaceElements(picked[k]);
                done[k] = true;
                reached.push_back(k);
            }
        }
    }
    for (SurfaceMesh* surface : picked)
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!isInterfaceVolume(volume) || volume->surfaceCount < 1 || volume->surfaces[0] == surface) continue;
            int sense = compareSurfaceOrientation(volume->surfaces[0], surface);
            if (sense == 0) continue;
            // All the picked surfaces are turned together, which keeps the agreement reached
            // above. The first interface that shares an edge sets the direction and ends the
            // search.
            if (sense < 0)
                for (SurfaceMesh* other : picked) reverseSurfaceElements(other);
            return;
        }
}

}  // namespace

bool createVolumeInterfaces() {
    // All refusals come before the first split, so a call that shows a notice here leaves the mesh
    // as it was.
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    std::vector<SurfaceMesh*> picked = selectedSurfaceMeshes();
    if (picked.empty()) return false;
    const char* shellMessage = "Assigned surface cannot be used for volume interface.  Use surface interface instead.";
    for (SurfaceMesh* surface : picked)
        if (hasOwnProperty(surface)) {
            showNotice(shellMessage);
            return false;
        }
    // A face of an interface volume is given the set again; the others are to be made.
    std::vector<VolumeMesh*> made;
    std::vector<SurfaceMesh*> toMake;
    for (SurfaceMesh* surface : picked) {
        VolumeMesh* existing = nullptr;
        for (int32_t v = 0; v < modelTables.volumeMeshCount && !existing; ++v) {
            VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (isInterfaceVolume(volume) && listsSurface(volume, surface)) existing = volume;
        }
        if (existing) {
            // Both faces of one interface may be picked; the search in the list keeps its volume
            // from being entered twice.
            if (std::find(made.begin(), made.end(), existing) == made.end()) made.push_back(existing);
        } else {
            toMake.push_back(surface);
        }
    }
    for (SurfaceMesh* surface : toMake) {
        std::vector<VolumeMesh*> beside = solidVolumesListing(surface);
        // Two solids beside the surface, or one solid that encloses it, can be split. An outer
        // face of a single volume has nothing on its other side and is refused, as is a surface
        // that no solid lists.
        if (beside.size() == 2) continue;
        if (beside.size() == 1 && liesInsideVolume(surface, beside[0])) continue;
        showNotice("Non-interface elements are already assigned.");
        return false;
    }
    // Giving the set again changes neither nodes nor tables, so this branch returns without
    // finishMeshChange.
    if (!made.empty()) {
        for (VolumeMesh* volume : made)
            for (int32_t e = 0; e < volume->elementCount; ++e) assignCurrentPropertySet(volume->elements[e]);
        return true;
    }
    // The counts must be taken before the loop, since each split appends to these tables.
    int32_t firstCurve = modelTables.curveCount, firstSurface = modelTables.surfaceMeshCount;
    int32_t firstVolume = modelTables.volumeMeshCount;
    alignInterfaceNormals(toMake);
    bool any = false;
    for (SurfaceMesh* surface : toMake) {
        VolumeMesh *moving = nullptr, *other = nullptr;
        // The volumes are looked up again for each surface instead of being kept from the check
        // above, because an earlier split in this loop may have changed which surface a volume
        // lists.
        if (!findVolumesBesideSurface(surface, &moving, &other)) continue;
        createInterfaceVolumeSide(surface, moving, other, 0);
        any = true;
    }
    if (any) finishMeshChange(firstCurve, firstSurface, firstVolume);
    return any;
}

namespace {

bool isSurfaceInterfaceOf(const VolumeMesh* volume, const SurfaceMesh* surface) {
    return firstElementType(volume) == elementSurfaceInterface3d && volume->surfaceCount >= 2 &&
           (volume->surfaces[0] == surface || volume->surfaces[1] == surface);
}

int countSurfaceInterfaces(const SurfaceMesh* surface) {
    int count = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        count += isSurfaceInterfaceOf(modelTables.volumeMeshTable[v], surface);
    return count;
}

// Unlike solidVolumesListing, this counts interface volumes too. With shownOnly, hidden volumes
// are left out, which is how the display selects the sides of a shell.
int countListingVolumes(const SurfaceMesh* surface, bool shownOnly) {
    int count = 0;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (listsSurface(volume, surface) && (!shownOnly || isVolumeMeshDisplayed(volume))) ++count;
    }
    return count;
}

}  // namespace

bool createSurfaceInterfaces() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    std::vector<SurfaceMesh*> picked = selectedSurfaceMeshes();
    if (picked.empty()) return false;
    if (picked.size() > 100) {
        showNoticeFormat("No more than %d interface can be created at once.", 100);
        return false;
    }
    // A copy face stands for the shell it was copied from.
    for (SurfaceMesh*& surface : picked) {
        // The loop variable is a reference, so replacing a copy by its shell changes the picked
        // list itself. A surface with a set of its own is taken to be a shell already.
        if (hasOwnProperty(surface)) continue;
        for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
            const VolumeMesh* volume = modelTables.volumeMeshTable[v];
            if (!isSurfaceInterfaceOf(volume, surface)) continue;
            if (!hasOwnProperty(volume->surfaces[1])) {
                showNotice("Surface interface cannot replace volume interface.");
                return false;
            }
            if (volume->surfaces[0] == surface) surface = volume->surfaces[1];
            break;
        }
    }
    // After the exchange above, one shell may stand in the list more than once, for instance when
    // both it and its copy were picked. Each must appear once, or it would be split again on the
    // same side.
    std::vector<SurfaceMesh*> unique;
    for (SurfaceMesh* surface : picked)
        if (std::find(unique.begin(), unique.end(), surface) == unique.end()) unique.push_back(surface);
    picked.swap(unique);
    for (SurfaceMesh* surface : picked)
        if (!hasOwnProperty(surface)) {
            showNotice("The surfaces must be assigned with properties before creation of interface.");
            return false;
        }
    // Either every shell has an interface or none has. This lets the code below choose once, for
    // the whole selection, between giving the set again and splitting.
    int withInterface = 0;
    for (SurfaceMesh* surface : picked) withInterface += countSurfaceInterfaces(surface) > 0;
    if (withInterface != 0 && withInterface != (int)picked.size()) {
        showNotice("Imcompatible selection of surface. Some are assigned with interface, and others are not");
        return false;
    }
    const char* mixed = "Imcompatible selection of surface. Some are single sided, and others are double sided.";
    auto allCount = [&picked](int wanted, bool shownOnly) {
        for (SurfaceMesh* surface : picked)
            if (countListingVolumes(surface, shownOnly) != wanted) return false;
        return true;
    };
    if (withInterface > 0) {
        // Made already: the shown interface volumes of the shells take the set again.
        for (SurfaceMesh* surface : picked)
            for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
                VolumeMesh* volume = modelTables.volumeMeshTable[v];
                if (!isSurfaceInterfaceOf(volume, surface) || !isVolumeMeshDisplayed(volume)) continue;
                for (int32_t e = 0; e < volume->elementCount; ++e) assignCurrentPropertySet(volume->elements[e]);
            }
        return true;
    }
    bool twoSided;
    // The shells must agree on their number of volumes. One volume each means one side. Two
    // volumes each mean two sides if both are shown and one side if one is shown. Other counts, or
    // a mixture, are refused before anything changes.
    if (allCount(1, false)) {
        twoSided = false;
    } else if (allCount(2, false)) {
        if (allCount(2, true)) twoSided = true;
        else if (allCount(1, true)) twoSided = false;
        else {
            showNotice(mixed);
            return false;
        }
    } else {
        showNotice(mixed);
        return false;
    }
    int32_t firstCurve = modelTables.curveCount, firstSurface = modelTables.surfaceMeshCount;
    int32_t firstVolume = modelTables.volumeMeshCount;
    alignInterfaceNormals(picked);
    bool any = false;
    for (SurfaceMesh* surface : picked) {
        VolumeMesh *first = nullptr, *second = nullptr;
        if (!findVolumesBesideSurface(surface, &first, &second)) continue;
        // One side: the shown volume moves.
        if (!twoSided && second && !isVolumeMeshDisplayed(first)) std::swap(first, second);
        if (!first) continue;
        createInterfaceVolumeSide(surface, first, second, 1);
        // The first call takes one volume onto a copy and leaves the shell on the nodes of the
        // other. This call takes that other volume off as well, so the shell ends on nodes of its
        // own with an interface on either side. The order fixes the side numbers.
        if (twoSided && second) createInterfaceVolumeSide(surface, second, first, 2);
        any = true;
    }
    if (any) finishMeshChange(firstCurve, firstSurface, firstVolume);
    return any;
}

bool assignInterfaceSetToSelectedVolumes() {
    PropertySet* set = currentPropertySet;
    if (!set) return false;
    // The generators work from the surface selection, so the user's flags are saved and cleared,
    // the faces of the selected interfaces are picked in their place, and the flags are put back
    // whether or not the generator succeeded.
    std::vector<uint8_t> surfaceFlags((size_t)modelTables.surfaceMeshCount);
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        surfaceFlags[(size_t)s] = modelTables.surfaceMeshTable[s]->selected;
        modelTables.surfaceMeshTable[s]->selected = 0;
    }
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        const VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!volume->selected || !isInterfaceVolume(volume)) continue;
        // Both faces are picked. The generators reduce them to one entry, by the common volume in
        // createVolumeInterfaces and by the shell in createSurfaceInterfaces.
        for (int16_t f = 0; f < volume->surfaceCount; ++f) volume->surfaces[f]->selected = 1;
    }
    bool done = set->elementType == elementSurfaceInterface3d ? createSurfaceInterfaces() : createVolumeInterfaces();
    // The generators add no surface mesh when they give a set again or refuse.
    for (int32_t s = 0; s < modelTables.surfaceMeshCount && (size_t)s < surfaceFlags.size(); ++s)
        modelTables.surfaceMeshTable[s]->selected = surfaceFlags[(size_t)s];
    return done;
}

void redirectInterfaceFaceSelection() {
    // Without a set of the shell interface type no volume can match below, so the walk over the
    // volumes is skipped.
    bool anySet = false;
    for (int16_t i = 0; i < attributeSetTables.propertySetCount && !anySet; ++i)
        anySet = attributeSetTables.propertySetTable[i]->elementType == elementSurfaceInterface3d;
    if (!anySet) return;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (firstElementType(volume) != elementSurfaceInterface3d || volume->surfaceCount < 2) continue;
        SurfaceMesh* copy = volume->surfaces[0];
        SurfaceMesh* source = volume->surfaces[1];
        // The copy lies on its shell and has no set of its own, so its selection is handed to the
        // shell, which carries one. A shell that was already selected stays so.
        if (copy->selected && !hasOwnProperty(copy) && hasOwnProperty(source)) {
            copy->selected = 0;
            source->selected = 1;
        }
    }
}

void dissolveInterfaceVolume(VolumeMesh* volume) {
    if (!volume || volume->surfaceCount < 2) return;
    SurfaceMesh* copy = volume->surfaces[0];
    SurfaceMesh* source = volume->surfaces[1];
    // The map runs opposite to that of the split, from each duplicate back to the original at the
    // same position. Nodes on shared edges are equal and get no entry.
    NodeForwards forwards;
    for (int32_t k = 0; k < copy->nodeCount && k < source->nodeCount; ++k)
        if (copy->nodes[k] != source->nodes[k]) forwards[copy->nodes[k]] = source->nodes[k];
    CurveLinks links;
    PointForwards points;
    std::vector<Curve*> copies;
    // Curves are paired by position, in the order in which the split listed them. A curve left
    // shared is the same record on both sides and must not be entered, or it would be destroyed
    // below.
    for (int16_t k = 0; k < copy->curveCount && k < source->curveCount; ++k) {
        Curve* d = copy->curves[k];
        Curve* s = source->curves[k];
        if (d == s) continue;
        links[d] = s;
        copies.push_back(d);
        // Walks the two chains segment by segment to pair their end points, so that curves that
        // merely end at a copied point are moved back to the original one as well.
        for (Curve *a = d, *b = s; a && b; a = a->next, b = b->next)
            for (int i = 0; i < 2; ++i)
                if (a->endPoints[i] && b->endPoints[i] && a->endPoints[i] != b->endPoints[i]) points[a->endPoints[i]] = b->endPoints[i];
    }
    // Other interface volumes are included, since one that meets this one at a junction may stand
    // on the same duplicates. The slot is changed to the source before the redirect, so the copy
    // is left to go with its own volume.
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v) {
        VolumeMesh* other = modelTables.volumeMeshTable[v];
        if (other == volume) continue;
        for (int16_t f = 0; f < other->surfaceCount; ++f)
            if (other->surfaces[f] == copy) other->surfaces[f] = source;
        redirectVolume(other, forwards, points, links, nullptr);
    }
    int32_t index = -1;
    for (int32_t v = 0; v < modelTables.volumeMeshCount && index < 0; ++v)
        if (modelTables.volumeMeshTable[v] == volume) index = v;
    // The copy, listed by no volume now, goes with the interface volume.
    copy->isStandalone = 0;
    deleteVolumeMeshAt(index);
    // The copied curves go last: the copy's curve list points at them until the volume has been
    // deleted. They are taken out of the table before being destroyed, so the table holds no freed
    // record.
    if (!copies.empty()) {
        removeCurvesFromTable(copies.data(), (int32_t)copies.size());
        for (Curve* c : copies) destroyCurve(c);
    }
    purgeUnusedPoints();
    compactNodeTable();
}

bool deleteInterfaceVolumesOfProperty(const PropertySet* set) {
    if (!set) return false;
    bool dissolved = false;
    // Runs downwards because dissolving a volume removes its table entry; the lower indices still
    // to be visited keep their places.
    for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; --v) {
        VolumeMesh* volume = modelTables.volumeMeshTable[v];
        if (!isInterfaceVolume(volume) || volume->elementCount < 1) continue;
        Element* first = volume->elements[0];
        // The first element stands for the whole volume, in its own set as well as in its stage
        // sets.
        bool carries = first->propertySet == set;
        bool keptByStage = false;
        if (isStagedModel() && first->stagePropertySets) {
            for (int16_t s = 0; s < stageTables.stageCount; ++s) {
                carries = carries || first->stagePropertySets[s] == set;
                // Another set in any stage keeps the volume alive. Example: stage sets A, A, B
                // with A deleted become null, null, B and the mesh stays split. Stage sets A, A,
                // null hold nothing else, so the volume is dissolved.
                keptByStage = keptByStage || (first->stagePropertySets[s] && first->stagePropertySets[s] != set);
            }
        }
        if (!carries) continue;
        if (keptByStage) {
            for (int32_t e = 0; e < volume->elementCount; ++e) {
                Element* element = volume->elements[e];
                if (element->propertySet == set) element->propertySet = nullptr;
                for (int16_t s = 0; element->stagePropertySets && s < stageTables.stageCount; ++s)
                    if (element->stagePropertySets[s] == set) element->stagePropertySets[s] = nullptr;
            }
            continue;
        }
        dissolveInterfaceVolume(volume);
        dissolved = true;
    }
    // The stage lists are cleared once, after the loop, for all the volumes dissolved. If sets
    // were merely taken off, the mesh is unchanged and the result is false.
    if (dissolved) purgeDissolvedInterfacesFromStages();
    if (dissolved) projectAllNodesToScreen();
    return dissolved;
}

void purgeDissolvedInterfacesFromStages() {
    if (!isStagedModel()) return;
    // Entries of freed records are compared, never read: the curves and surfaces go from the
    // stage lists before the volumes' purge reads the surfaces it keeps.
    purgeDeletedCurvesFromStages();
    purgeDeletedSurfaceMeshesFromStages();
    purgeDeletedVolumeMeshesFromStages();
}

namespace {

// What a join on deletion rewrote, record by record, so that Undo puts it back.
struct ChainState {
    // One state is kept per segment, not per chain. The seed and element lists follow the order of
    // the segment's own arrays, because restoring matches them by index.
    Curve* segment;
    ModelPoint* ends[2];
    std::vector<Node*> nodes, seedNodes;
    std::vector<std::vector<Node*>> elementNodes;
};
// The edges, edgeNodes and holders lists run in parallel. The edge pointer is kept along with its
// nodes because a join may put a new record in the slot where the old one was shared.
struct SurfaceState {
    SurfaceMesh* surface;
    std::vector<Node*> nodes, facetNodes;
    std::vector<std::vector<Node*>> elementNodes;
    std::vector<Curve*> curves;
    std::vector<SurfaceEdge*> edges;
    std::vector<std::array<Node*, 2>> edgeNodes;
    std::vector<int16_t> holders;
};
struct VolumeState {
    VolumeMesh* volume;
    std::vector<Node*> nodes;
    std::vector<std::vector<Node*>> elementNodes;
    std::vector<SurfaceMesh*> surfaces;
};
struct JoinedOnDelete {
    std::vector<VolumeState> volumes;
    std::vector<SurfaceState> surfaces;
    std::vector<ChainState> chains;
};
// Holds the most recent join only: each new join starts by emptying it, and restoring empties it
// again. It stores pointers to the records, so these must still exist when the state is put back.
JoinedOnDelete joinedOnDelete;

std::vector<Node*> nodesOf(const Element* e) { return std::vector<Node*>(e->nodes, e->nodes + e->nodeCount); }
void putNodes(Element* e, const std::vector<Node*>& nodes) {
    for (size_t k = 0; k < nodes.size() && (int32_t)k < e->nodeCount; ++k) e->nodes[k] = nodes[k];
}

void keepChain(Curve* chain, std::unordered_set<const Curve*>& kept) {
    for (Curve* s = chain; s; s = s->next) {
        // A segment seen before is passed over, so the state that counts is the one from before
        // the first change, even when several joins reach the same curve.
        if (!kept.insert(s).second) continue;
        ChainState c{s, {s->endPoints[0], s->endPoints[1]}, std::vector<Node*>(s->nodes, s->nodes + s->nodeCount), {}, {}};
        // A missing seed point is stored as null to hold its place; leaving it out would shift the
        // later nodes onto the wrong seeds.
        for (int16_t k = 0; k < s->seedPointCount; ++k) c.seedNodes.push_back(s->seedPoints[k] ? s->seedPoints[k]->node : nullptr);
        for (int16_t e = 0; e < s->lineElementCount; ++e) c.elementNodes.push_back(nodesOf(s->lineElements[e]));
        joinedOnDelete.chains.push_back(std::move(c));
    }
}

void keepSurface(SurfaceMesh* surface, std::unordered_set<const SurfaceMesh*>& keptSurfaces,
                 std::unordered_set<const Curve*>& keptCurves) {
    if (!keptSurfaces.insert(surface).second) return;
    SurfaceState f;
    f.surface = surface;
    f.nodes.assign(surface->nodes, surface->nodes + surface->nodeCount);
    for (int32_t k = 0; k < surface->facetPointCount; ++k)
        f.facetNodes.push_back(surface->facetPoints[k] ? surface->facetPoints[k]->node : nullptr);
    for (int32_t e = 0; e < surface->elementCount; ++e) f.elementNodes.push_back(nodesOf(surface->elements[e]));
    f.curves.assign(surface->curves, surface->curves + surface->curveCount);
    for (int32_t k = 0; k < surface->edgeCount; ++k) {
        SurfaceEdge* edge = surface->edges[k];
        f.edges.push_back(edge);
        f.edgeNodes.push_back({edge->nodes[0], edge->nodes[1]});
        f.holders.push_back(edge->holders);
    }
    // The surface's curves are kept with it, since redirectSurface rewrites chains that have no
    // link in place.
    for (Curve* c : f.curves) keepChain(c, keptCurves);
    joinedOnDelete.surfaces.push_back(std::move(f));
}

}  // namespace

void joinInterfacesOfSelectedVolumes() {
    // The old state goes even if nothing is joined this time, so a later restore cannot put back
    // nodes from an earlier deletion.
    joinedOnDelete = JoinedOnDelete();
    std::unordered_set<const SurfaceMesh*> keptSurfaces;
    std::unordered_set<const Curve*> keptCurves;
    std::unordered_set<const VolumeMesh*> keptVolumes;
    for (int32_t v = modelTables.volumeMeshCount - 1; v >= 0; --v) {
        VolumeMesh* joint = modelTables.volumeMeshTable[v];
        if (!joint->selected || !isInterfaceVolume(joint) || joint->surfaceCount < 2) continue;
        SurfaceMesh* copy = joint->surfaces[0];
        SurfaceMesh* source = joint->surfaces[1];
        // The same pairing as in dissolveInterfaceVolume, from copy to source. The interface
        // volume itself is not removed here; only its neighbours are moved.
        NodeForwards forwards;
        for (int32_t k = 0; k < copy->nodeCount && k < source->nodeCount; ++k)
            if (copy->nodes[k] != source->nodes[k]) forwards[copy->nodes[k]] = source->nodes[k];
        CurveLinks links;
        PointForwards points;
        for (int16_t k = 0; k < copy->curveCount && k < source->curveCount; ++k) {
            Curve *d = copy->curves[k], *s = source->curves[k];
            if (d == s) continue;
            links[d] = s;
            for (Curve *a = d, *b = s; a && b; a = a->next, b = b->next)
                for (int i = 0; i < 2; ++i)
                    if (a->endPoints[i] && b->endPoints[i] && a->endPoints[i] != b->endPoints[i]) points[a->endPoints[i]] = b->endPoints[i];
        }
        // Only the volumes that stay and stand on the copy move back onto the surface.
        std::vector<VolumeMesh*> staying;
        for (int32_t w = 0; w < modelTables.volumeMeshCount; ++w) {
            VolumeMesh* other = modelTables.volumeMeshTable[w];
            if (other->selected || isInterfaceVolume(other)) continue;
            // Listing the copy is one sign; holding a duplicated node is the other. The second
            // finds volumes that the split moved along because they touched the surface at an edge
            // or a corner.
            bool onCopy = listsSurface(other, copy);
            for (int32_t k = 0; k < other->nodeCount && !onCopy; ++k) onCopy = forwards.count(other->nodes[k]) > 0;
            if (onCopy) staying.push_back(other);
        }
        // When the volumes on the copy are selected too, nothing that stays has to be moved back,
        // and the interface is left as it is.
        if (staying.empty()) continue;
        for (VolumeMesh* other : staying) {
            // The state must be taken before the slot is changed and the nodes are redirected. A
            // volume that stands on two joined interfaces is kept once, with its nodes from before
            // the first join.
            if (keptVolumes.insert(other).second) {
                VolumeState state{other, std::vector<Node*>(other->nodes, other->nodes + other->nodeCount), {},
                                  std::vector<SurfaceMesh*>(other->surfaces, other->surfaces + other->surfaceCount)};
                for (int32_t e = 0; e < other->elementCount; ++e) state.elementNodes.push_back(nodesOf(other->elements[e]));
                joinedOnDelete.volumes.push_back(std::move(state));
            }
            // Surfaces are offered again at each joint, because an earlier one may have put a
            // different surface into a slot. keepSurface passes over those it already holds.
            for (int16_t f = 0; f < other->surfaceCount; ++f)
                if (other->surfaces[f]) keepSurface(other->surfaces[f], keptSurfaces, keptCurves);
            for (int16_t f = 0; f < other->surfaceCount; ++f)
                if (other->surfaces[f] == copy) other->surfaces[f] = source;
            redirectVolume(other, forwards, points, links, nullptr);
        }
        // The copy's own curves go with it; Undo brings them back beside it.
        for (const auto& link : links)
            for (int32_t c = modelTables.curveCount - 1; c >= 0; --c)
                if (modelTables.curveTable[c] == link.first) parkCurveAt(c);
    }
    if (!joinedOnDelete.volumes.empty()) projectAllNodesToScreen();
}

// Backwards: a record met twice was kept as it first stood, and that goes in last.
void restoreInterfacesJoinedOnDelete() {
    for (auto it = joinedOnDelete.chains.rbegin(); it != joinedOnDelete.chains.rend(); ++it) {
        const ChainState& c = *it;
        Curve* s = c.segment;
        s->endPoints[0] = c.ends[0], s->endPoints[1] = c.ends[1];
        for (size_t k = 0; k < c.nodes.size() && (int32_t)k < s->nodeCount; ++k) s->nodes[k] = c.nodes[k];
        for (size_t k = 0; k < c.seedNodes.size() && (int32_t)k < s->seedPointCount; ++k)
            if (s->seedPoints[k]) s->seedPoints[k]->node = c.seedNodes[k];
        for (size_t e = 0; e < c.elementNodes.size() && (int32_t)e < s->lineElementCount; ++e) putNodes(s->lineElements[e], c.elementNodes[e]);
    }
    // Each surface is kept once, but an edge record shared by two surfaces stands in both states.
    // The second may have been taken after a neighbour had already moved the edge, so going
    // backwards lets the earlier values be written last.
    for (auto it = joinedOnDelete.surfaces.rbegin(); it != joinedOnDelete.surfaces.rend(); ++it) {
        const SurfaceState& f = *it;
        SurfaceMesh* surface = f.surface;
        // The join can shorten this list but does not change its block, so the full old length
        // fits. Example: 12 nodes reduced to 9 by dropped repeats become 12 again.
        std::copy(f.nodes.begin(), f.nodes.end(), surface->nodes);
        surface->nodeCount = (int32_t)f.nodes.size();
        for (size_t k = 0; k < f.facetNodes.size() && (int32_t)k < surface->facetPointCount; ++k)
            if (surface->facetPoints[k]) surface->facetPoints[k]->node = f.facetNodes[k];
        for (size_t e = 0; e < f.elementNodes.size() && (int32_t)e < surface->elementCount; ++e) putNodes(surface->elements[e], f.elementNodes[e]);
        std::copy(f.curves.begin(), f.curves.end(), surface->curves);
        for (size_t k = 0; k < f.edges.size() && (int32_t)k < surface->edgeCount; ++k) {
            // A record the join copied off a shared one is this face's alone: it goes.
            if (surface->edges[k] != f.edges[k] && surface->edges[k]->holders <= 1) freeBlock(surface->edges[k]);
            // The old record returns to its slot with its nodes and its holder count as they were.
            // The count is written as a value, not raised step by step, so meeting a shared edge
            // twice does not add to it.
            surface->edges[k] = f.edges[k];
            f.edges[k]->nodes[0] = f.edgeNodes[k][0], f.edges[k]->nodes[1] = f.edgeNodes[k][1];
            f.edges[k]->holders = f.holders[k];
        }
    }
    for (const VolumeState& v : joinedOnDelete.volumes) {
        VolumeMesh* volume = v.volume;
        std::copy(v.nodes.begin(), v.nodes.end(), volume->nodes);
        volume->nodeCount = (int32_t)v.nodes.size();
        for (size_t e = 0; e < v.elementNodes.size() && (int32_t)e < volume->elementCount; ++e) putNodes(volume->elements[e], v.elementNodes[e]);
        std::copy(v.surfaces.begin(), v.surfaces.end(), volume->surfaces);
    }
    // Read before the state is emptied, since the next line clears the list. With the state empty,
    // a second call changes nothing and does not project the nodes again.
    bool any = !joinedOnDelete.volumes.empty();
    joinedOnDelete = JoinedOnDelete();
    if (any) projectAllNodesToScreen();
}
