// The carving of tetrahedral volumes by surface meshes. One exact cut parts the targets'
// bounding surfaces and the tools (each tool its own group, so that crossing tools part each
// other too); a target's pieces joined across element sides that no tool piece inside it
// shares make a group, closed by the tool pieces along its open sides, and each closed group
// is meshed by the generator. Nothing of a target changes before every one of its shells has
// been meshed: a failure takes the cut back.
#include "mesh/carved_volumes.h"

#include "mesh/mesh_menus.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/surface_meshing.h"
#include "mesh/volume_meshing.h"
#include "mesh/volume_quality.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"
#include "platform/reporting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using Edge = std::pair<const Node*, const Node*>;
using Point = std::array<double, 3>;

// Orders the two nodes by address, so both elements along a side build the same key whichever way
// round they list it. Sides match by node record and not by position: two surfaces share a side
// only where they share the nodes.
Edge edgeOf(const Node* a, const Node* b) { return a < b ? Edge{a, b} : Edge{b, a}; }

std::vector<SurfaceMesh*> surfacesOf(const VolumeMesh* v) { return {v->surfaces, v->surfaces + v->surfaceCount}; }

// The sides of the surface's elements, each once.
std::set<Edge> sidesOf(const SurfaceMesh* s) {
    // The modulo in the loop below closes the ring: for a triangle the sides are 0-1, 1-2 and 2-0.
    // A side between two elements of the same surface is in the set as well as its rim.
    std::set<Edge> sides;
    for (int32_t e = 0; e < s->elementCount; ++e) {
        const Element* t = s->elements[e];
        for (int k = 0; k < t->nodeCount; ++k) sides.insert(edgeOf(t->nodes[k], t->nodes[(k + 1) % t->nodeCount]));
    }
    return sides;
}

// How many elements of the surfaces use each side.
std::map<Edge, int> sideUses(const std::vector<SurfaceMesh*>& surfaces) {
    // Counts per element, so a side inside one surface already reaches 2. Over a set of surfaces 1
    // means an open side, 2 a closed one, and more than 2 a place where three or more sheets meet.
    std::map<Edge, int> uses;
    for (const SurfaceMesh* s : surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* t = s->elements[e];
            for (int k = 0; k < t->nodeCount; ++k) ++uses[edgeOf(t->nodes[k], t->nodes[(k + 1) % t->nodeCount])];
        }
    return uses;
}

// Copies the coordinates instead of keeping pointers, so the triangles still describe the uncut
// boundary after the cut has replaced surfaces.
std::vector<std::array<Point, 3>> trianglesOfSurfaces(const std::vector<SurfaceMesh*>& surfaces) {
    std::vector<std::array<Point, 3>> triangles;
    for (const SurfaceMesh* s : surfaces)
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* t = s->elements[e];
            // A fan from the first node, keeping the element's turning sense: four nodes 0 1 2 3
            // give 0 1 2 and 0 2 3. Elements with fewer than three nodes give nothing.
            for (int k = 1; k + 1 < t->nodeCount; ++k) {
                std::array<Point, 3> tri;
                const Node* corners[3] = {t->nodes[0], t->nodes[k], t->nodes[k + 1]};
                for (int i = 0; i < 3; ++i) tri[(size_t)i] = {corners[i]->coordinates[0], corners[i]->coordinates[1], corners[i]->coordinates[2]};
                triangles.push_back(tri);
            }
        }
    return triangles;
}

// Judges the whole piece by the centre of its first element. That holds only after the cut, when a
// piece no longer crosses the boundary and lies on one side of it. An empty piece counts as
// outside.
bool pieceInside(const SurfaceMesh* piece, const std::vector<std::array<Point, 3>>& boundary) {
    if (piece->elementCount == 0) return false;
    const Element* t = piece->elements[0];
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < t->nodeCount; ++k)
        for (int i = 0; i < 3; ++i) centre[i] += t->nodes[k]->coordinates[i] / t->nodeCount;
    // The winding number is near 1 or -1 inside, depending on which way the boundary faces, and
    // near 0 outside; the absolute value makes the test independent of that facing.
    return std::fabs(windingNumberAbout(boundary, centre)) > 0.5;
}

// The closed shells of one target: its pieces and the tool pieces inside it. False when a
// group of its pieces cannot be closed.
bool shellsOf(const std::vector<SurfaceMesh*>& own, const std::vector<SurfaceMesh*>& inside,
              std::vector<std::vector<SurfaceMesh*>>& shells) {
    std::set<Edge> toolSides;
    std::map<const SurfaceMesh*, std::set<Edge>> sides;
    for (const SurfaceMesh* s : inside) {
        sides[s] = sidesOf(s);
        toolSides.insert(sides[s].begin(), sides[s].end());
    }
    // Union-find over the target's pieces, by index in own. The lower root always wins a merge, so
    // a group's key is its smallest piece index.
    std::vector<int32_t> parent(own.size());
    for (size_t i = 0; i < own.size(); ++i) parent[i] = (int32_t)i;
    auto root = [&parent](int32_t i) {
        while (parent[(size_t)i] != i) i = parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
        return i;
    };
    std::map<Edge, int32_t> firstUser;
    for (size_t i = 0; i < own.size(); ++i) {
        sides[own[i]] = sidesOf(own[i]);
        for (const Edge& side : sides[own[i]]) {
            // A side that an inside tool piece also uses is where the tool parts the target, so it
            // must not join the pieces on its two sides.
            if (toolSides.count(side)) continue;
            // The first piece to bring a side is remembered and a later one is merged with it: if
            // pieces 0 and 2 share a side, the insert fails for 2 and parent[2] becomes 0.
            auto placed = firstUser.emplace(side, (int32_t)i);
            if (!placed.second) {
                const int32_t a = root((int32_t)i), b = root(placed.first->second);
                parent[(size_t)std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::map<int32_t, std::vector<SurfaceMesh*>> groups;
    for (size_t i = 0; i < own.size(); ++i) groups[root((int32_t)i)].push_back(own[i]);
    std::set<int32_t> taken;
    for (auto& [key, members] : groups) {
        // A group that an earlier shell took in to close itself is not started again, so each
        // target piece ends in one shell at most.
        if (!taken.insert(key).second) continue;
        std::vector<SurfaceMesh*> shell = members;
        std::set<const SurfaceMesh*> in(shell.begin(), shell.end());
        // Each round recounts the sides of the whole shell and either finds it closed, adds at
        // least one surface or gives up, so the loop ends. A tube through a box shows both ways of
        // growing: the outer box closes with the tube alone, while the disc cut out at one end
        // takes the tube, then the disc at the other end.
        for (;;) {
            std::set<Edge> open;
            for (const auto& [side, count] : sideUses(shell)) {
                if (count > 2) return false;
                if (count == 1) open.insert(side);
            }
            if (open.empty()) break;
            // Tests against the sides open at the start of the round; pieces added during the
            // round do not change them until the next count.
            auto touchesOpen = [&](const SurfaceMesh* s) {
                for (const Edge& side : sides[s])
                    if (open.count(side)) return true;
                return false;
            };
            // The tool pieces along the open sides first; only then the target's pieces beyond them.
            bool added = false;
            // Tool pieces are not marked as taken, only noted for this shell: the same piece may
            // bound the volumes on both of its sides and so enter two shells.
            for (SurfaceMesh* s : inside)
                if (!in.count(s) && touchesOpen(s)) shell.push_back(s), in.insert(s), added = true;
            if (!added)
                for (auto& [other, more] : groups) {
                    if (taken.count(other)) continue;
                    bool touches = false;
                    for (const SurfaceMesh* s : more) touches = touches || touchesOpen(s);
                    if (!touches) continue;
                    taken.insert(other);
                    for (SurfaceMesh* s : more) shell.push_back(s), in.insert(s);
                    added = true;
                }
            if (!added) return false;
        }
        shells.push_back(shell);
    }
    return true;
}

// Position in the volume table, or -1 when the volume is not in it. Looked up anew for each
// deletion, since an index kept from before could be out of date.
int32_t indexOfVolume(const VolumeMesh* v) {
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i)
        if (modelTables.volumeMeshTable[i] == v) return i;
    return -1;
}

// What one touched target becomes. The new elements belong to no volume until the regions are
// assembled, so on failure the carving destroys them itself through these lists.
struct CarvedTarget {
    VolumeMesh* target;
    std::vector<SurfaceMesh*> pieces;
    std::vector<std::vector<SurfaceMesh*>> shells;
    std::vector<std::vector<Element*>> tetrahedra;   // beside the shells
};

}  // namespace

// Adds up the signed solid angles under which the triangles are seen from x and divides by the
// full sphere. For a closed, consistently turned boundary this gives 1 or -1 inside and 0 outside;
// an empty list gives 0.
double windingNumberAbout(const std::vector<std::array<std::array<double, 3>, 3>>& triangles, const double* x) {
    double sum = 0;
    for (const auto& t : triangles) {
        double a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k) a[k] = t[0][(size_t)k] - x[k], b[k] = t[1][(size_t)k] - x[k], c[k] = t[2][(size_t)k] - x[k];
        const double la = std::hypot(a[0], a[1], a[2]), lb = std::hypot(b[0], b[1], b[2]), lc = std::hypot(c[0], c[1], c[2]);
        const double triple = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
        // The tangent of half the solid angle is triple over below. With corners at unit distance
        // along the three axes both are 1, so atan2 gives pi/4 and the doubled angle is pi/2, an
        // eighth of the sphere. Below turns negative for angles beyond pi, which atan2 handles and
        // a plain quotient would not.
        const double below = la * lb * lc + (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) * lc + (b[0] * c[0] + b[1] * c[1] + b[2] * c[2]) * la +
                             (c[0] * a[0] + c[1] * a[1] + c[2] * a[2]) * lb;
        sum += 2 * std::atan2(triple, below);
    }
    return sum / (4 * M_PI);
}

// Runs in two halves. Up to the failure block the targets' volumes stay in the table while the
// cut, the shells and the tetrahedra are made; after it the new volumes are assembled, the old
// ones deleted and the tables tidied. The result is 1 on success, the cut's own value when that is
// 0 or negative, and -1 when the cut worked but the carving failed.
VolumeCarving carveVolumesBySurfaces(const std::vector<VolumeMesh*>& targets, const std::vector<SurfaceMesh*>& tools,
                                     bool dropOutsidePieces,
                                     const std::function<void(const std::vector<VolumeMesh*>&, const std::vector<SurfaceMesh*>&)>& madeBeforeTargetsLeave) {
    VolumeCarving outcome;
    outcome.toolPieces = tools;
    // Volume meshes parked by an earlier Undo go now: later purges would compact away the
    // nodes that only the targets use once they leave the table.
    purgeDiscardedVolumeMeshes();
    // Done before the surface lists are gathered, so that the cut and the inside test work on what
    // remains after the dropping.
    for (VolumeMesh* v : targets) {
        for (SurfaceMesh* s : surfacesOf(v)) dropInteriorBoundaryCurves(s);
        dropInteriorBoundingSurfaces(v);
    }
    std::vector<std::vector<SurfaceMesh*>> bounding;
    std::vector<std::vector<std::array<Point, 3>>> boundaryTriangles;
    std::vector<SurfaceMesh*> meshes;
    std::vector<int16_t> groups;
    for (const VolumeMesh* v : targets) {
        bounding.push_back(surfacesOf(v));
        boundaryTriangles.push_back(trianglesOfSurfaces(bounding.back()));
        meshes.insert(meshes.end(), bounding.back().begin(), bounding.back().end());
        // Resizing fills only the new places, so all targets share group 1 and the tools follow
        // from 2. Two targets with 6 surfaces each and two tools give twelve 1s, then 2 and 3.
        groups.resize(meshes.size(), 1);
    }
    for (size_t i = 0; i < tools.size(); ++i) meshes.push_back(tools[i]), groups.push_back((int16_t)(2 + i));
    // The tools' bands keep the cut's split facets: meshed anew over coarse facets of a
    // curved tool or across a box's edges they would leave its shape.
    const std::set<const SurfaceMesh*> splitOnly(tools.begin(), tools.end());
    const SurfaceMeshCut cut = cutSurfaceMeshGroups(meshes, groups, false, true, {}, splitOnly);
    if (cut.result == 0) reportNotice("The selected meshes and surface do not intersect.");
    if (cut.result <= 0) {
        outcome.result = cut.result;
        return outcome;
    }
    outcome.toolPieces = surfacesAfterCut(tools, cut);
    // The surfaces the cut replaced by parts. A target with none of them in its boundary is
    // skipped below and keeps its volume as it is.
    std::set<const SurfaceMesh*> cutOnes;
    for (const auto& [part, parent] : cut.parts) cutOnes.insert(parent);

    // Taken after the cut, so the failure path removes only the nodes added by the meshing; those
    // of the cut are left to its own step back.
    const int32_t nodesBefore = modelTables.nodeCount;
    std::vector<CarvedTarget> carved;
    const char* failure = nullptr;
    for (size_t t = 0; t < targets.size() && !failure; ++t) {
        bool touched = false;
        for (const SurfaceMesh* s : bounding[t]) touched = touched || cutOnes.count(s);
        if (!touched) continue;
        CarvedTarget c{targets[t], surfacesAfterCut(bounding[t], cut), {}, {}};
        std::vector<SurfaceMesh*> inside;
        for (SurfaceMesh* piece : outcome.toolPieces)
            if (pieceInside(piece, boundaryTriangles[t])) inside.push_back(piece);
        if (!shellsOf(c.pieces, inside, c.shells)) {
            failure = "The carved pieces do not close a volume.";
            break;
        }
        for (const auto& shell : c.shells) {
            std::vector<Element*> made;
            std::vector<Node*> points;
            if (!generateTetrahedraOverFaces(shell.data(), (int32_t)shell.size(), &made, &points)) {
                failure = "Tetrahedronization failed.";
                break;
            }
            for (Element* e : made) orientTetrahedron(e);
            c.tetrahedra.push_back(made);
        }
        // Reached also when a shell failed to mesh, so that the failure block finds the tetrahedra
        // already made for this target's earlier shells.
        carved.push_back(c);
    }
    if (!failure && carved.empty()) failure = "The selected meshes and surface do not intersect.";
    // A cut that parted no target (its pieces closing again without any tool piece) carved
    // nothing: the targets stay as they were rather than be meshed anew whole.
    bool parted = false;
    const std::set<const SurfaceMesh*> toolPieces(outcome.toolPieces.begin(), outcome.toolPieces.end());
    for (const CarvedTarget& c : carved)
        for (const auto& shell : c.shells)
            for (const SurfaceMesh* s : shell) parted = parted || toolPieces.count(s) != 0;
    if (!failure && !parted) failure = "The carved pieces do not close a volume.";
    if (failure) {
        for (const CarvedTarget& c : carved)
            for (const auto& made : c.tetrahedra)
                for (Element* e : made) destroyElementRecord(e);
        // The elements have gone first, as they refer to these nodes.
        for (int32_t i = nodesBefore; i < modelTables.nodeCount; ++i) {
            freeNodeRecord(modelTables.nodeTable[i]);
            modelTables.nodeTable[i] = nullptr;
        }
        modelTables.nodeCount = std::min(modelTables.nodeCount, nodesBefore);
        if (cut.stepHeld && canStepSurfaceMeshIntersection(false)) {
            stepSurfaceMeshIntersection(false);
        } else {
            // A cut that cannot be taken back stays: the targets are bounded by its pieces.
            for (size_t t = 0; t < targets.size(); ++t) {
                const std::vector<SurfaceMesh*> pieces = surfacesAfterCut(bounding[t], cut);
                freeBlock(targets[t]->surfaces);
                targets[t]->surfaces = allocateArray<SurfaceMesh*>(std::max<int32_t>(1, (int32_t)pieces.size()));
                std::copy(pieces.begin(), pieces.end(), targets[t]->surfaces);
                targets[t]->surfaceCount = (int16_t)pieces.size();
            }
        }
        // Only after the step back above, which needs the held cut.
        forgetSurfaceMeshIntersection();
        outcome.toolPieces = tools;
        reportNotice(failure);
        outcome.result = -1;
        return outcome;
    }
    forgetSurfaceMeshIntersection();

    // Each shell a volume of its own, of the target's material.
    std::vector<VolumeMesh*> made;
    for (CarvedTarget& c : carved) {
        PropertySet* material = c.target->elementCount > 0 ? c.target->elements[0]->propertySet : nullptr;
        for (size_t k = 0; k < c.shells.size(); ++k) {
            if (material)
                for (Element* e : c.tetrahedra[k]) e->propertySet = material;
            // Region 0 serves as a carrier for one shell at a time: it is released, filled with
            // its own copies of the lists and handed to the assembly.
            RemeshRegion& r = remeshingRun().remeshRegions[0];
            releaseRemeshRegion(&r);
            r.isActive = 1;
            r.allTetrahedra = allocateArray<Element*>((int32_t)c.tetrahedra[k].size());
            std::copy(c.tetrahedra[k].begin(), c.tetrahedra[k].end(), r.allTetrahedra);
            r.allTetrahedronCount = (int32_t)c.tetrahedra[k].size();
            r.regionSurfaces = allocateArray<SurfaceMesh*>((int32_t)c.shells[k].size());
            std::copy(c.shells[k].begin(), c.shells[k].end(), r.regionSurfaces);
            r.regionSurfaceCount = (int16_t)c.shells[k].size();
            // The assembly's volumes are recognised as those the table gained past this count,
            // whether one or several.
            const int32_t before = modelTables.volumeMeshCount;
            assembleRegionVolumes(&r, nullptr, nullptr);
            for (int32_t i = before; i < modelTables.volumeMeshCount; ++i) made.push_back(modelTables.volumeMeshTable[i]);
        }
    }
    // At this moment the old targets and the new volumes are both in the model, so the callback
    // can carry things over from one to the other. It also sees the tool pieces that are dropped
    // further down.
    if (madeBeforeTargetsLeave) madeBeforeTargetsLeave(made, outcome.toolPieces);
    // The targets leave; their old surfaces went with the cut.
    for (CarvedTarget& c : carved) {
        // With the count at zero the deletion does not go through the target's list, whose
        // pointers date from before the cut.
        c.target->surfaceCount = 0;
        deleteVolumeMeshAt(indexOfVolume(c.target));
    }
    // Gathered over every volume left once the targets are gone, so a tool piece bounding a volume
    // that was not carved is kept too.
    std::set<const SurfaceMesh*> bound;
    for (int32_t v = 0; v < modelTables.volumeMeshCount; ++v)
        bound.insert(modelTables.volumeMeshTable[v]->surfaces,
                     modelTables.volumeMeshTable[v]->surfaces + modelTables.volumeMeshTable[v]->surfaceCount);
    if (dropOutsidePieces) {
        std::set<const SurfaceMesh*> parts;
        for (const auto& [part, parent] : cut.parts) parts.insert(part);
        std::vector<SurfaceMesh*> left;
        for (SurfaceMesh* piece : outcome.toolPieces) {
            // Only a part made by the cut can go; a tool that the cut left whole stays even when
            // it bounds nothing.
            if (bound.count(piece) || !parts.count(piece)) {
                left.push_back(piece);
                continue;
            }
            for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i)
                if (modelTables.surfaceMeshTable[i] == piece) {
                    deleteSurfaceMeshAt(i);
                    break;
                }
        }
        outcome.toolPieces = left;
    }
    const int32_t count = (int32_t)made.size();
    // Counts on the new volumes still being the last in the table after the targets' deletion.
    // With 4 volumes and one carved into 2, the table grows to 6 and shrinks to 5, and the range
    // is 3 to 4.
    if (count > 0) orientResultSurfaces(modelTables.volumeMeshCount - count, modelTables.volumeMeshCount - 1);
    // Comes after the targets and the loose pieces have left, when the nodes only they used are no
    // longer needed.
    compactNodeTable();
    refreshStageObjectLists(3);
    forgetMeshSteps();
    modelFileState.modelModifiedFlag = 1;
    outcome.result = 1;
    return outcome;
}
