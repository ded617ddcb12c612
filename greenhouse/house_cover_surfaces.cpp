/*
 * Builds temporary surfaces over the frame so that the house has faces, and takes them down again.
 * The outer walls and roof halves come first, then the two gables and the floor, all through one
 * helper that collects the nodes and enters the surface in the model's table. The elements share
 * the frame's nodes and one property set held here. A build starts only with an empty surface
 * table, so the surfaces have to be discarded before they can be rebuilt after a change of the
 * frame.
 */
#include "greenhouse/house_cover_surfaces.h"

#include "attributes/records/property_set_records.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/memory_blocks.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// Cover elements keep the address of coverSet, so it has to live as long as they do; a static
// object gives that.
struct CoverUnit {
    HouseCoverSurfaces surfaces;
    PropertySet coverSet{};
};
CoverUnit coverUnit;

Element* coverElement(std::initializer_list<Node*> nodes) {
    Element* e = createElementRecord((int32_t)nodes.size(), 2);
    int k = 0;
    for (Node* n : nodes) e->nodes[k++] = n;
    e->propertySet = &coverUnit.coverSet;
    return e;
}

// The surface of the elements: its nodes those they use, in node-table order; shown.
SurfaceMesh* appendCoverSurface(const std::vector<Element*>& elements) {
    SurfaceMesh* s = createSurfaceMeshRecord();
    s->elementCount = (int32_t)elements.size();
    if (!elements.empty()) {
        s->elements = allocateArray<Element*>((int32_t)elements.size());
        for (size_t i = 0; i < elements.size(); ++i) s->elements[i] = elements[i];
    }
    // The spare marks act as a set: clear all, mark the used nodes, then collect in table order. A
    // node shared by four quadrilaterals is thus listed once. The marks are scratch data, so any
    // other use of them is lost by this call.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->spareMark = 0;
    for (Element* e : elements)
        for (int8_t k = 0; k < e->nodeCount; ++k) e->nodes[k]->spareMark = 1;
    std::vector<Node*> used;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->spareMark) used.push_back(modelTables.nodeTable[i]);
    for (Node* n : used) n->spareMark = 0;
    s->nodeCount = (int32_t)used.size();
    if (!used.empty()) {
        s->nodes = allocateArray<Node*>((int32_t)used.size());
        for (size_t i = 0; i < used.size(); ++i) s->nodes[i] = used[i];
    }
    s->visible = s->shown = 1;
    appendSurfaceMesh(s);
    return s;
}

// A null curve gives an empty list, which lets callers build from a missing rafter without a test
// of their own.
std::vector<Node*> nodesOf(const Curve* c) {
    std::vector<Node*> nodes;
    if (c)
        for (int16_t i = 0; i < c->nodeCount; ++i) nodes.push_back(c->nodes[i]);
    return nodes;
}

// The house's four outer groups: the cover runs over the outer walls and roof halves of
// any house, one span or many.
SpanFrameLines outerFrameLines() {
    return {memberListOf(leftWallRole), memberListOf(rightWallRole), memberListOf(leftRoofRole),
            memberListOf(rightRoofRole)};
}

Curve* rafterOf(int16_t list, int16_t r) {
    const GreenhouseFrameLists& f = greenhouseFrames;
    if (list < 0 || r < 0 || r >= f.frameMemberCounts[list]) return nullptr;
    return f.frameMembers[list][r];
}

}  // namespace

HouseCoverSurfaces& houseCoverSurfaces() { return coverUnit.surfaces; }

const PropertySet* coverPropertySet() { return &coverUnit.coverSet; }

void buildHouseCoverSurfaces(int16_t) {
    if (modelTables.surfaceMeshCount > 0 || !greenhouseFramesInModel()) return;
    modelTables.surfaceMeshCount = 0;
    const SpanFrameLines lines = outerFrameLines();
    // Without a left wall list there is nothing to index; the code below uses the list numbers
    // directly.
    if (lines.leftColumn < 0) return;
    for (int16_t list : {lines.leftColumn, lines.rightColumn, lines.leftRoof, lines.rightRoof})
        buildGroupCoverSurface(greenhouseFrames.frameMembers[list], greenhouseFrames.frameMemberCounts[list]);
    buildGableSurface(false);
    buildGableSurface(true);
    // Taken before the floor is appended, so the count leaves the floor out.
    coverUnit.surfaces.coverSurfaceCount = (int16_t)modelTables.surfaceMeshCount;
    buildFloorSurface();
}

// Empties the whole table, whoever made the surfaces, and resets the floor pointer so that it does
// not outlast its record.
void discardHouseCoverSurfaces() {
    for (int32_t i = 0; i < modelTables.surfaceMeshCount; ++i) {
        destroySurfaceMeshRecord(modelTables.surfaceMeshTable[i]);
        modelTables.surfaceMeshTable[i] = nullptr;
    }
    modelTables.surfaceMeshCount = 0;
    coverUnit.surfaces = HouseCoverSurfaces{};
}

// Neighbouring rafters are joined node by node: 3 rafters of 5 nodes give 2 x 4 = 8
// quadrilaterals. Fewer than two rafters still append a surface, one without elements.
void buildGroupCoverSurface(Curve* const* curves, int16_t rafterCount) {
    std::vector<Element*> elements;
    for (int16_t j = 0; j + 1 < rafterCount; ++j) {
        const std::vector<Node*> a = nodesOf(curves[j]), b = nodesOf(curves[j + 1]);
        // The rafters of one line have equal node counts.
        for (size_t m = 0; m + 1 < b.size() && m + 1 < a.size(); ++m)
            elements.push_back(coverElement({a[m], a[m + 1], b[m + 1], b[m]}));
    }
    appendCoverSurface(elements);
}

// Joins left to right at equal node index, first the walls and then the roof halves. The shorter
// side sets how many rows are made.
void buildGableSurface(bool atLastRafter) {
    const SpanFrameLines lines = outerFrameLines();
    const int16_t r = atLastRafter ? (int16_t)(greenhouseFrames.frameMemberCounts[lines.leftColumn] - 1) : (int16_t)0;
    const std::vector<Node*> p = nodesOf(rafterOf(lines.leftColumn, r)), q = nodesOf(rafterOf(lines.rightColumn, r)),
                             rr = nodesOf(rafterOf(lines.leftRoof, r)), s = nodesOf(rafterOf(lines.rightRoof, r));
    std::vector<Element*> elements;
    const size_t w = std::min(p.size(), q.size()), k = std::min(rr.size(), s.size());
    for (size_t c = 0; c + 1 < w; ++c) elements.push_back(coverElement({p[c], p[c + 1], q[c + 1], q[c]}));
    // Stops one row short of the ridge. With 5 nodes a side, rows 0 to 2 reach node 3, and the
    // triangle of both nodes 3 and the left node 4 closes the top; a quadrilateral there would
    // have two corners at the ridge.
    for (size_t d = 0; d + 2 < k; ++d) elements.push_back(coverElement({rr[d], rr[d + 1], s[d + 1], s[d]}));
    if (k >= 2) elements.push_back(coverElement({rr[k - 2], s[k - 2], rr[k - 1]}));
    appendCoverSurface(elements);
}

// The corners run round the outline, left to right at the first rafter and back at the last;
// another order would cross the element over itself. One missing corner means no floor.
void buildFloorSurface() {
    const SpanFrameLines lines = outerFrameLines();
    const int16_t last = (int16_t)(greenhouseFrames.frameMemberCounts[lines.leftColumn] - 1);
    const Curve* corners[4] = {rafterOf(lines.leftColumn, 0), rafterOf(lines.rightColumn, 0),
                               rafterOf(lines.rightColumn, last), rafterOf(lines.leftColumn, last)};
    for (const Curve* c : corners)
        if (!c || c->nodeCount < 1) return;
    coverUnit.surfaces.floorSurface = appendCoverSurface(
        {coverElement({corners[0]->nodes[0], corners[1]->nodes[0], corners[2]->nodes[0], corners[3]->nodes[0]})});
}

// The stored pointer is only compared until it is found in the table, so a floor that has left the
// table gives null.
const SurfaceMesh* houseFloorSurface() {
    const SurfaceMesh* f = coverUnit.surfaces.floorSurface;
    for (int32_t i = 0; f && i < modelTables.surfaceMeshCount; ++i)
        if (modelTables.surfaceMeshTable[i] == f) return f;
    return nullptr;
}
