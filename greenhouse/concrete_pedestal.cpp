/*
 * Carves the hexahedra around each underground member line out of the meshed soil volumes and
 * makes them volumes of their own. The marking step records the chosen elements, each with its
 * soil volume and line number, in one shared work record; the later steps read that record to make
 * the boundary faces, group them, build the volumes and take faces and elements out of the soil.
 * Element and node records are handed over, not copied, so soil and pedestal keep meeting at the
 * same nodes. The new face meshes must join the soil cells' lists after the soil's own faces have
 * been thinned, or the thinning would remove them too.
 */
#include "greenhouse/concrete_pedestal.h"

#include "geometry/curve_chains.h"
#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"

#include "mesh/element_removal.h"
#include "mesh/surface_meshing.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// The hexahedron's faces by corner nodes, and its edges.
constexpr int hexaFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
// The first four edges close the 0-1-2-3 face, the next four the 4-5-6-7 face, and the last four
// join corner k to corner k + 4.
constexpr int hexaEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// One hexahedron chosen for a pedestal. The element is the soil cell's own record and passes to
// the pedestal volume when the cell drops it.
struct PedestalElement {
    Element* element;
    int32_t soilVolume;   // table index of the soil cell it is taken from
    // Index into work.lines, the same number that the node maps store.
    int32_t pedestal;
};

// One outer quadrilateral of a pedestal. The face is a new record, but its nodes are those of the
// hexahedron it bounds.
struct PedestalFace {
    Element* face;
    int32_t soilVolume;   // -1: on the ground's surface, no soil beyond it
    int32_t pedestal;
    // Row of hexaFaces the quadrilateral was taken from, 0 to 5.
    int16_t faceNumber;
};

// The faces that together become one surface mesh; surface stays null until appendPedestalMeshes
// makes it.
struct FaceGroup {
    int32_t soilVolume, pedestal;
    // Holds the faceNumber of its faces, not a height: faces from different hexaFaces rows go to
    // different groups.
    int16_t level;
    std::vector<Element*> faces;
    SurfaceMesh* surface = nullptr;
};

// The working lists of one build, made anew on every call.
struct PedestalWork {
    // The soil volumes are the table indices firstSoil to firstSoil + soilCount - 1. The range is
    // fixed before anything is appended, so it stays valid through the build.
    int32_t firstSoil = 0, soilCount = 0, referenceNodes = 0;
    std::vector<const Curve*> lines;
    // lineNode holds the nodes on a member line, ringNode those across an element from it. The
    // first selects the inner elements, the second the outer ones.
    std::unordered_map<const Node*, int32_t> lineNode, ringNode;   // node -> pedestal number
    std::vector<PedestalElement> elements;
    std::vector<PedestalFace> faces;
    std::vector<FaceGroup> groups;
    std::vector<VolumeMesh*> volumes;
} work;

// The underground parts that stand in a pedestal, in the order of their numbers.
std::vector<const Curve*> pedestalLines() {
    const GreenhouseFrameLists& f = greenhouseFrames;
    std::vector<const Curve*> lines;
    if (simpleArchHouse) {
        // The left list comes before the right one and the additional columns last. This order
        // decides the pedestal numbers, and null entries take no number.
        for (int16_t list : {f.leftUndergroundList, f.rightUndergroundList})
            if (list >= 0 && list < f.memberListCount)
                for (int16_t r = 0; r < f.frameMemberCounts[list]; ++r)
                    if (f.frameMembers[list][r]) lines.push_back(f.frameMembers[list][r]);
        for (const Curve* c : f.secondary.additionalUndergroundColumns)
            if (c) lines.push_back(c);
    } else {
        // The bound is inclusive because a row of n spans has n + 1 column lines: 3 spans visit b
        // = 0 to 3.
        for (int16_t b = 0; b <= greenhouseSpanCount(); ++b) {
            const std::vector<Curve*>& columns = f.framed.undergroundColumns[b];
            for (size_t t = 0; t < columns.size(); ++t)
                if (columns[t] && !isDoubleRoofSecondUnit(b, (int16_t)t)) lines.push_back(columns[t]);
        }
    }
    return lines;
}

// Counts the element's nodes found in the map. The number is taken from the second hit in node
// order, so with corners 0 and 4 flagged it is corner 4's; with fewer than two hits secondNumber
// is left as it was.
int32_t countFlagged(const Element* e, const std::unordered_map<const Node*, int32_t>& flags, int32_t* secondNumber) {
    int32_t count = 0;
    for (int8_t k = 0; k < e->nodeCount; ++k) {
        auto found = flags.find(e->nodes[k]);
        if (found == flags.end()) continue;
        if (++count == 2) *secondNumber = found->second;
    }
    return count;
}

// True when the two corners share an edge, whichever way round they are given.
bool adjacent(int a, int b) {
    for (const auto& edge : hexaEdges)
        if ((edge[0] == a && edge[1] == b) || (edge[0] == b && edge[1] == a)) return true;
    return false;
}

// Chooses the elements in two passes: first those with an edge on a member line, then those that
// touch the ring of nodes opposite that edge. On a regular grid with the line at a grid corner,
// one layer gives 4 inner and 12 outer elements, a block of 4 by 4.
void markPedestalRegions() {
    work.lineNode.clear(), work.ringNode.clear(), work.elements.clear();
    work.lines = pedestalLines();
    const int32_t top = greenhouseDefinition.pedestalTopPosition;
    for (size_t i = 0; i < work.lines.size(); ++i) {
        const std::vector<Node*> nodes = collectCurveChainNodes(work.lines[i]);
        // Nodes before the top position stay unflagged: top 2 with 6 reference nodes flags nodes 2
        // to 5. A chain with fewer nodes than the reference one ends the loop earlier.
        for (int32_t n = top; n < work.referenceNodes && n < (int32_t)nodes.size(); ++n)
            work.lineNode[nodes[(size_t)n]] = (int32_t)i;
    }
    std::vector<const Element*> taken;
    for (int32_t v = work.firstSoil; v < work.firstSoil + work.soilCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < cell->elementCount; ++e) {
            Element* hexa = cell->elements[e];
            int32_t pedestal = -1;
            // Two flagged nodes are asked for because an element that meets the line at one node,
            // such as the one just above the top node, does not lie along the pedestal.
            if (hexa->nodeCount != 8 || countFlagged(hexa, work.lineNode, &pedestal) < 2) continue;
            work.elements.push_back({hexa, v, pedestal});
            taken.push_back(hexa);
            // The edge along the line; the edge across the element from it is the second ring.
            for (const auto& edge : hexaEdges) {
                if (!work.lineNode.count(hexa->nodes[edge[0]]) || !work.lineNode.count(hexa->nodes[edge[1]])) continue;
                // The corners that are neither on the edge nor next to it form the opposite edge.
                // For edge 0-4 the neighbours are 1, 3, 5 and 7, which leaves 2 and 6.
                for (int k = 0; k < 8; ++k)
                    if (k != edge[0] && k != edge[1] && !adjacent(k, edge[0]) && !adjacent(k, edge[1]))
                        work.ringNode[hexa->nodes[k]] = pedestal;
                break;
            }
        }
    }
    // A second walk is needed because an outer element can stand earlier in the tables than the
    // inner one that flags its nodes; the ring has to be complete before it is tested.
    for (int32_t v = work.firstSoil; v < work.firstSoil + work.soilCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int32_t e = 0; e < cell->elementCount; ++e) {
            Element* hexa = cell->elements[e];
            int32_t pedestal = -1;
            // An inner element also holds ring nodes, so without this test it would be listed
            // twice.
            if (hexa->nodeCount != 8 || std::find(taken.begin(), taken.end(), hexa) != taken.end()) continue;
            if (countFlagged(hexa, work.ringNode, &pedestal) >= 2) work.elements.push_back({hexa, v, pedestal});
        }
    }
    // Brings the inner and outer elements of one soil volume together. The stable sort keeps the
    // order of finding within a volume, so the result does not vary between runs.
    std::stable_sort(work.elements.begin(), work.elements.end(),
                     [](const PedestalElement& a, const PedestalElement& b) { return a.soilVolume < b.soilVolume; });
}

// Finds the pedestals' outer faces by counting how many chosen elements hold each one, makes a
// quadrilateral for each face counted once, and gathers these into groups.
void buildPedestalFaceMeshes() {
    work.faces.clear(), work.groups.clear();
    // A face two pedestal elements share lies inside; the others bound the pedestal.
    std::map<std::vector<const Node*>, int32_t> uses;
    auto keyOf = [](const Element* e, int f) {
        std::vector<const Node*> key;
        for (int k = 0; k < 4; ++k) key.push_back(e->nodes[hexaFaces[f][k]]);
        // Two neighbours list their common face in different corner orders; sorting the node
        // pointers gives both the same key.
        std::sort(key.begin(), key.end());
        return key;
    };
    for (const PedestalElement& p : work.elements)
        for (int f = 0; f < 6; ++f) ++uses[keyOf(p.element, f)];
    double ground = -1e300;
    // The ground level is the highest first end point of the lines, compared by y.
    for (const Curve* line : work.lines) ground = std::max(ground, line->endPoints[0]->coordinates[1]);
    for (const PedestalElement& p : work.elements)
        for (int16_t f = 0; f < 6; ++f) {
            if (uses[keyOf(p.element, f)] > 1) continue;
            Element* face = createElementRecord(4, 2);
            bool onGround = true;
            for (int k = 0; k < 4; ++k) {
                // The nodes are shared with the hexahedron, so when roundPedestalNodes moves them
                // later the face follows.
                face->nodes[k] = p.element->nodes[hexaFaces[f][k]];
                // All four corners must lie at ground level. A side face with just its upper two
                // corners there still counts as bordering soil.
                onGround = onGround && std::fabs(face->nodes[k]->coordinates[1] - ground) < 1e-9;
            }
            work.faces.push_back({face, onGround ? -1 : p.soilVolume, p.pedestal, f});
        }
    // One group per pedestal, soil cell beside it and face of the hexahedra, in line order.
    for (int32_t i = 0; i < (int32_t)work.lines.size(); ++i)
        for (const PedestalFace& face : work.faces) {
            if (face.pedestal != i) continue;
            auto group = std::find_if(work.groups.begin(), work.groups.end(), [&](const FaceGroup& g) {
                return g.pedestal == i && g.soilVolume == face.soilVolume && g.level == face.faceNumber;
            });
            if (group == work.groups.end()) {
                work.groups.push_back({face.soilVolume, i, face.faceNumber, {}});
                // push_back may move the vector's storage, so the iterator is taken anew instead
                // of being kept from the search.
                group = work.groups.end() - 1;
            }
            group->faces.push_back(face.face);
        }
}

// Makes one volume for each line that has elements. The records are held in work.volumes and reach
// the volume table at the end of the build.
void buildPedestalVolumes() {
    work.volumes.clear();
    // Numbers all nodes by table position, replacing whatever index they had, to give the sort
    // below a key that does not depend on memory addresses.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t i = 0; i < (int32_t)work.lines.size(); ++i) {
        std::vector<Element*> elements;
        std::vector<Node*> nodes;
        for (const PedestalElement& p : work.elements)
            if (p.pedestal == i) {
                elements.push_back(p.element);
                nodes.insert(nodes.end(), p.element->nodes, p.element->nodes + p.element->nodeCount);
            }
        // A line without elements gets no volume, so a position in work.volumes is not a pedestal
        // number; later steps find the number through the volume's first element.
        if (elements.empty()) continue;
        std::sort(nodes.begin(), nodes.end(), [](const Node* a, const Node* b) { return a->index < b->index; });
        // unique removes neighbouring repeats, hence the sort before it. Two hexahedra with a
        // common face bring 16 entries and leave 12 nodes.
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = (int32_t)elements.size();
        volume->elements = allocateArray<Element*>(volume->elementCount);
        std::copy(elements.begin(), elements.end(), volume->elements);
        volume->nodeCount = (int32_t)nodes.size();
        volume->nodes = allocateArray<Node*>(volume->nodeCount);
        std::copy(nodes.begin(), nodes.end(), volume->nodes);
        initVolumeMeshFlags(volume);
        work.volumes.push_back(volume);
    }
}

// Moves the outer ring of each pedestal onto a circle about its line, in x and z alone; y is kept.
// Soil elements that share the nodes are reshaped with them.
void roundPedestalNodes() {
    const double width = greenhouseDefinition.pedestalDiameter;
    for (const VolumeMesh* volume : work.volumes) {
        int32_t pedestal = -1;
        for (const PedestalElement& p : work.elements)
            if (p.element == volume->elements[0]) pedestal = p.pedestal;
        if (pedestal < 0) continue;
        const double* centre = work.lines[(size_t)pedestal]->endPoints[0]->coordinates;
        // Nodes of the elements that touch the line. They keep their place, which leaves the
        // outermost nodes to be moved.
        std::vector<const Node*> touching;
        for (int32_t e = 0; e < volume->elementCount; ++e) {
            const Element* hexa = volume->elements[e];
            bool touches = false;
            for (int8_t k = 0; k < hexa->nodeCount && !touches; ++k) touches = work.lineNode.count(hexa->nodes[k]) > 0;
            if (touches) touching.insert(touching.end(), hexa->nodes, hexa->nodes + hexa->nodeCount);
        }
        for (int32_t n = 0; n < volume->nodeCount; ++n) {
            Node* node = volume->nodes[n];
            if (std::find(touching.begin(), touching.end(), node) != touching.end()) continue;
            const double dx = node->coordinates[0] - centre[0], dz = node->coordinates[2] - centre[2];
            // Nodes straight out from the centre along x or z stay where they are. The same test
            // keeps the distance in the division below from being zero.
            if (std::fabs(dx) < 1e-5 || std::fabs(dz) < 1e-5) continue;
            const double s = width / std::sqrt(dx * dx + dz * dz);
            node->coordinates[0] = centre[0] + dx * s, node->coordinates[2] = centre[2] + dz * s;
        }
    }
}

// The soil cells' own face meshes give up the faces that lie in a pedestal.
void detachPedestalFaces() {
    if (work.faces.empty()) return;
    std::unordered_map<const Node*, int32_t> mark;
    // The mark is the volume's position plus one. It tells pedestals apart, so a face whose nodes
    // belong to two of them is not taken as lying inside one.
    for (size_t v = 0; v < work.volumes.size(); ++v)
        for (int32_t n = 0; n < work.volumes[v]->nodeCount; ++n) mark[work.volumes[v]->nodes[n]] = (int32_t)v + 1;
    std::vector<SurfaceMesh*> soilFaces;
    // Neighbouring cells can list the same face mesh; collecting each mesh once has it thinned and
    // refreshed once.
    for (int32_t v = work.firstSoil; v < work.firstSoil + work.soilCount; ++v) {
        const VolumeMesh* cell = modelTables.volumeMeshTable[v];
        for (int16_t k = 0; k < cell->surfaceCount; ++k)
            if (std::find(soilFaces.begin(), soilFaces.end(), cell->surfaces[k]) == soilFaces.end())
                soilFaces.push_back(cell->surfaces[k]);
    }
    for (SurfaceMesh* surface : soilFaces) {
        bool changed = false;
        // Runs from the end because removing an element shifts the later ones down; going forward,
        // the element moved into slot e would be skipped.
        for (int32_t e = surface->elementCount - 1; e >= 0; --e) {
            Element* element = surface->elements[e];
            int32_t same = -1;
            bool inside = element->nodeCount > 0;
            for (int8_t k = 0; k < element->nodeCount && inside; ++k) {
                auto found = mark.find(element->nodes[k]);
                inside = found != mark.end() && (same < 0 || found->second == same);
                if (inside) same = found->second;
            }
            // Removed are the faces whose nodes all carry one mark. That takes in the ground
            // surface above a pedestal, for which the pedestal has faces of its own.
            if (!inside) continue;
            std::copy(surface->elements + e + 1, surface->elements + surface->elementCount, surface->elements + e);
            --surface->elementCount;
            freeElementRecord(element);
            changed = true;
        }
        if (changed) refreshSurfaceNodesAndEdges(surface);
    }
}

// Takes the chosen hexahedra out of the soil cells' lists without freeing them, since the pedestal
// volumes hold the same records.
void detachPedestalElements() {
    std::vector<const Element*> taken;
    for (const PedestalElement& p : work.elements) taken.push_back(p.element);
    // Sorted by address, as binary_search below needs.
    std::sort(taken.begin(), taken.end());
    for (int32_t v = work.firstSoil; v < work.firstSoil + work.soilCount; ++v) {
        VolumeMesh* cell = modelTables.volumeMeshTable[v];
        int32_t kept = 0;
        for (int32_t e = 0; e < cell->elementCount; ++e)
            if (!std::binary_search(taken.begin(), taken.end(), cell->elements[e])) cell->elements[kept++] = cell->elements[e];
        if (kept == cell->elementCount) continue;
        cell->elementCount = kept;
        // A node stays with the cell if a remaining element uses it, so nodes on the boundary
        // belong to both soil and pedestal while inner ones leave the cell.
        std::unordered_map<const Node*, bool> held;
        for (int32_t e = 0; e < kept; ++e)
            for (int8_t k = 0; k < cell->elements[e]->nodeCount; ++k) held[cell->elements[e]->nodes[k]] = true;
        int32_t nodes = 0;
        for (int32_t n = 0; n < cell->nodeCount; ++n)
            if (held.count(cell->nodes[n])) cell->nodes[nodes++] = cell->nodes[n];
        cell->nodeCount = nodes;
    }
}

// Adds a surface at the end of the volume's list. The array may move as it grows, so its address
// is stored back.
void listSurface(VolumeMesh* volume, SurfaceMesh* surface) {
    volume->surfaces = reallocateArray(volume->surfaces, volume->surfaceCount + 1);
    volume->surfaces[volume->surfaceCount++] = surface;
}

// The face groups go to the surface table and to the lists of the soil cell and the
// pedestal they part, then the pedestals to the volume table.
void appendPedestalMeshes() {
    for (FaceGroup& group : work.groups) {
        group.surface = createSurfaceMeshFromElements(group.faces.data(), (int32_t)group.faces.size(), 0);
        // Groups on the ground surface carry -1 and have no soil cell to be listed in; the
        // pedestal lists them all the same.
        if (group.soilVolume >= 0) listSurface(modelTables.volumeMeshTable[group.soilVolume], group.surface);
    }
    for (VolumeMesh* volume : work.volumes) {
        int32_t pedestal = -1;
        for (const PedestalElement& p : work.elements)
            if (p.element == volume->elements[0]) pedestal = p.pedestal;
        for (const FaceGroup& group : work.groups)
            if (group.pedestal == pedestal) listSurface(volume, group.surface);
        appendVolumeMesh(volume);
    }
}

}  // namespace

int32_t buildConcretePedestals(int32_t soilVolumeCount, int32_t referenceNodeCount) {
    work = PedestalWork{};
    work.soilCount = soilVolumeCount;
    // Taken before the appends below raise the volume count.
    work.firstSoil = modelTables.volumeMeshCount - soilVolumeCount;
    work.referenceNodes = referenceNodeCount;
    markPedestalRegions();
    buildPedestalFaceMeshes();
    buildPedestalVolumes();
    if (greenhouseDefinition.pedestalCircular) roundPedestalNodes();
    // Stands before appendPedestalMeshes: a new boundary face has all its nodes in one pedestal
    // and would be removed here if the soil cells already listed it.
    detachPedestalFaces();
    detachPedestalElements();
    appendPedestalMeshes();
    // Read before the record is emptied. The meshes live on in the model tables; just the working
    // lists go.
    const int32_t made = (int32_t)work.volumes.size();
    work = PedestalWork{};
    return made;
}
