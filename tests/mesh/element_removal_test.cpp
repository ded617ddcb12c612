// Removing and separating selected elements: the exposed faces of solids, the corner brick
// taken out of a 2 x 2 x 2 box (counted by hand), half the box separated, a hole and a
// corner cut out of a surface mesh, and the refusals that leave the model as it was.
#include <gtest/gtest.h>

#include "attributes/records/boundary_sets.h"
#include "attributes/records/interface_volumes.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "attributes/records/volume_interfaces.h"
#include "mesh/element_removal.h"
#include "mesh/marked_edge_chains.h"
#include "mesh/mesh_menus.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "platform/memory_blocks.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/mesh/solid_measures.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace solid_measures;

using Side = std::pair<const Node*, const Node*>;
Side sideOf(const Node* a, const Node* b) { return a < b ? Side{a, b} : Side{b, a}; }

bool noticed(const ReportRecorder& r, const char* text) {
    const std::vector<std::string> n = r.notices();
    return std::find(n.begin(), n.end(), text) != n.end();
}

std::array<double, 3> centroid(const Element* e) {
    std::array<double, 3> c = {0, 0, 0};
    for (int k = 0; k < e->nodeCount; ++k)
        for (int d = 0; d < 3; ++d) c[(size_t)d] += e->nodes[k]->coordinates[d] / e->nodeCount;
    return c;
}

class ElementRemoval : public MappedModel {
protected:
    void SetUp() override {
        MappedModel::SetUp();
        elementRemovalState().faceGroupingAngle = 8;
        elementRemovalState().deletionNoticeSuppressed = 1;
    }
    void TearDown() override {
        elementRemovalState().deletionNoticeSuppressed = 0;
        analysisSettings.staged = 0;
        MappedModel::TearDown();
    }
    // The box 2 x 1 x 3 in 2 x 2 x 2 bricks of 1 x 0.5 x 1.5, six face surfaces and twelve edge curves.
    // 20-node bricks take two divisions of the edges each.
    VolumeMesh* brickBox(int16_t shape = shapeHexa8) {
        pick(box(shape == shapeHexa20 ? 4 : 2));
        EXPECT_TRUE(run(generateBoxVolume, shape));
        EXPECT_EQ(modelTables.surfaceMeshCount, 6);
        EXPECT_EQ(modelTables.curveCount, 12);
        return lastVolume();
    }
    SurfaceMesh* squareMesh() {
        pick(rectangle(4, 4, 4, 4));
        EXPECT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
        return lastSurface();
    }
    static void selectWhere(Element* const* elements, int32_t count, bool (*inside)(const std::array<double, 3>&)) {
        for (int32_t e = 0; e < count; ++e) elements[e]->selected = inside(centroid(elements[e])) ? 1 : 0;
    }
    static double volumeOfMesh(const VolumeMesh* v) {
        double total = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) total += volumeOf(v->elements[e]);
        return total;
    }
    // The volume is closed: its bounding surfaces' elements are exactly its solids' faces met once.
    static void expectClosed(const VolumeMesh* v, const char* what) {
        std::map<std::vector<const Node*>, int> faces;
        for (int32_t e = 0; e < v->elementCount; ++e)
            for (const std::vector<int>& face : cornerFaces(v->elements[e]->nodeCount)) {
                std::vector<const Node*> key;
                for (int k : face) key.push_back(v->elements[e]->nodes[k]);
                std::sort(key.begin(), key.end());
                faces[key]++;
            }
        std::multiset<std::vector<const Node*>> outside, covered;
        for (const auto& [key, n] : faces)
            if (n == 1) outside.insert(key);
        for (int16_t s = 0; s < v->surfaceCount; ++s)
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
                const Element* element = v->surfaces[s]->elements[e];
                const int step = element->nodeCount == 6 || element->nodeCount == 8 ? 2 : 1;
                std::vector<const Node*> key;
                for (int k = 0; k < element->nodeCount; k += step) key.push_back(element->nodes[k]);
                std::sort(key.begin(), key.end());
                covered.insert(key);
            }
        EXPECT_EQ(outside, covered) << what;
    }
    // Every surface's curves run along its outline and cover each outline side once; every
    // live curve bounds a surface.
    static void expectCurvesFitOutlines(const char* what) {
        std::set<const Curve*> listed;
        for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) {
            const SurfaceMesh* s = modelTables.surfaceMeshTable[m];
            std::map<Side, int> use;
            for (int32_t e = 0; e < s->elementCount; ++e)
                for (int k = 0; k < s->elements[e]->nodeCount; ++k)
                    use[sideOf(s->elements[e]->nodes[k], s->elements[e]->nodes[(k + 1) % s->elements[e]->nodeCount])]++;
            std::map<Side, int> coverage;
            for (int16_t c = 0; c < s->curveCount; ++c) {
                listed.insert(s->curves[c]);
                const Curve* curve = s->curves[c];
                for (int k = 0; k + 1 < curve->nodeCount; ++k) coverage[sideOf(curve->nodes[k], curve->nodes[k + 1])]++;
            }
            for (const auto& [side, n] : use)
                if (n == 1) EXPECT_EQ(coverage[side], 1) << what << ", surface " << m;
            for (const auto& [side, n] : coverage) EXPECT_EQ(use[side], 1) << what << ", surface " << m;
        }
        for (int32_t c = 0; c < modelTables.curveCount; ++c)
            EXPECT_TRUE(listed.count(modelTables.curveTable[c])) << what << ", curve " << c;
    }
    static double areaOfMesh(const SurfaceMesh* s) {
        double total = 0;
        for (int32_t e = 0; e < s->elementCount; ++e) {
            const Element* element = s->elements[e];
            double a = 0;
            for (int k = 0; k < element->nodeCount; ++k) {
                const double* p = element->nodes[k]->coordinates;
                const double* q = element->nodes[(k + 1) % element->nodeCount]->coordinates;
                a += p[0] * q[1] - q[0] * p[1];
            }
            total += std::fabs(a) / 2;
        }
        return total;
    }
};

TEST_F(ElementRemoval, ExposedFacesAreTheFacesMetOnce) {
    Node* n[5] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0, 0, 1), node(1, 1, 1)};
    Element* a = loose(createElementRecord(4, 3));
    Element* b = loose(createElementRecord(4, 3));
    for (int k = 0; k < 4; ++k) a->nodes[k] = n[k];
    b->nodes[0] = n[1], b->nodes[1] = n[2], b->nodes[2] = n[3], b->nodes[3] = n[4];
    Element* pair[2] = {a, b};
    EXPECT_EQ(collectExposedFaces(pair, 2).size(), 6u);

    Element* brick = loose(createElementRecord(8, 3));
    for (int k = 0; k < 8; ++k) brick->nodes[k] = node(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0);
    const std::vector<std::vector<Node*>> faces = collectExposedFaces(&brick, 1);
    const int table[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    ASSERT_EQ(faces.size(), 6u);
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(faces[(size_t)f][(size_t)k], brick->nodes[table[f][k]]) << f;

    Element* flat = loose(createElementRecord(8, 2));
    std::copy(brick->nodes, brick->nodes + 8, flat->nodes);
    EXPECT_TRUE(collectExposedFaces(&flat, 1).empty());
}

TEST_F(ElementRemoval, TheFacesOfABrickBoxGroupIntoItsSixSidesAndAFineCylinderIntoOne) {
    VolumeMesh* v = brickBox();
    ASSERT_NE(v, nullptr);
    const auto faces = collectExposedFaces(v->elements, v->elementCount);
    EXPECT_EQ(faces.size(), 24u);
    EXPECT_EQ(groupFacesByBend(faces, 8).size(), 6u);
    EXPECT_EQ(groupFacesByBend(faces, 0).size(), 24u);
    // A ring of 72 facets bends by 5 degrees at each side: one group under 8 degrees, none under 4.
    std::vector<Node*> low, high;
    for (int k = 0; k < 72; ++k) {
        low.push_back(node(std::cos(k * M_PI / 36), std::sin(k * M_PI / 36), 0));
        high.push_back(node(std::cos(k * M_PI / 36), std::sin(k * M_PI / 36), 1));
    }
    std::vector<std::vector<Node*>> ring;
    for (size_t k = 0; k < 72; ++k) ring.push_back({low[k], low[(k + 1) % 72], high[(k + 1) % 72], high[k]});
    EXPECT_EQ(groupFacesByBend(ring, 8).size(), 1u);
    EXPECT_EQ(groupFacesByBend(ring, 4).size(), 72u);
}

// The brick at the origin corner out: 7 bricks, 7/8 of the volume; of its six faces three
// lay on box sides (each side keeps 3 of its 4 elements) and three are new sides of the
// notch, so 9 bounding surfaces of 24 elements. Curves: the 12 edges, the three through
// the corner keeping their far halves, and the notch: 2 on each cut side and 3 inner edges.
// In 20-node bricks the corner brick alone also held the mid nodes of its three edges at the corner.
TEST_F(ElementRemoval, TheCornerBrickOfABoxLeavesAClosedVolumeWithANotch) {
    for (auto [shape, nodesGone] : {std::pair<int16_t, int>{shapeHexa8, 1}, {shapeHexa20, 4}}) {
        startFreshModel();
        VolumeMesh* v = brickBox(shape);
        ASSERT_NE(v, nullptr);
        selectWhere(v->elements, v->elementCount,
                    [](const std::array<double, 3>& c) { return c[0] < 1 && c[1] < 0.5 && c[2] < 1.5; });
        const int32_t nodesBefore = modelTables.nodeCount;
        removeSelectedVolumeElements(v);
        EXPECT_EQ(v->elementCount, 7) << shape;
        EXPECT_NEAR(volumeOfMesh(v), 7.0 / 8 * 6, 1e-12) << shape;
        EXPECT_EQ(v->surfaceCount, 9) << shape;
        EXPECT_EQ(modelTables.surfaceMeshCount, 9) << shape;
        int32_t faceElements = 0;
        for (int16_t s = 0; s < v->surfaceCount; ++s) faceElements += v->surfaces[s]->elementCount;
        EXPECT_EQ(faceElements, 24) << shape;
        expectClosed(v, "notch");
        EXPECT_EQ(modelTables.curveCount, 21) << shape;
        expectCurvesFitOutlines("notch");
        EXPECT_EQ(modelTables.nodeCount, nodesBefore - nodesGone) << shape;
        EXPECT_EQ(v->nodeCount, nodesBefore - nodesGone) << shape;
    }
}

// A cavity of 2 x 2 x 2 bricks in the middle of a box of 4 x 4 x 4 (bricks 0.5 x 0.25 x
// 0.75): 56 bricks of the volume 6 - 8 * 0.09375 = 5.25, the cavity's six sides new bounding
// surfaces of four elements each, the volume still closed, its one inner node gone and its
// twelve edges new curves.
TEST_F(ElementRemoval, ACavityInABrickBoxAddsItsSixSides) {
    pick(box(4));
    ASSERT_TRUE(run(generateBoxVolume, shapeHexa8));
    VolumeMesh* v = lastVolume();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->elementCount, 64);
    ASSERT_EQ(v->surfaceCount, 6);
    const int32_t nodesBefore = modelTables.nodeCount, curvesBefore = modelTables.curveCount;
    selectWhere(v->elements, v->elementCount, [](const std::array<double, 3>& c) {
        return c[0] > 0.5 && c[0] < 1.5 && c[1] > 0.25 && c[1] < 0.75 && c[2] > 0.75 && c[2] < 2.25;
    });
    removeSelectedVolumeElements(v);
    EXPECT_EQ(v->elementCount, 56);
    EXPECT_NEAR(volumeOfMesh(v), 5.25, 1e-12);
    ASSERT_EQ(v->surfaceCount, 12);
    for (int16_t s = 6; s < v->surfaceCount; ++s) EXPECT_EQ(v->surfaces[s]->elementCount, 4) << s;
    expectClosed(v, "cavity");
    EXPECT_EQ(modelTables.nodeCount, nodesBefore - 1);
    EXPECT_EQ(modelTables.curveCount, curvesBefore + 12);
    expectCurvesFitOutlines("cavity");
}

// The lower four bricks separated: two volumes of 3 each, six bounding surfaces each, one of
// them the interface at z = 1.5 that both list, its 9 nodes shared by both volumes. The four
// upright edges are cut there and the interface's outline adds four curves.
TEST_F(ElementRemoval, HalfABoxSeparatedSharesOneInterfaceSurface) {
    VolumeMesh* v = brickBox();
    ASSERT_NE(v, nullptr);
    selectWhere(v->elements, v->elementCount, [](const std::array<double, 3>& c) { return c[2] < 1.5; });
    ASSERT_TRUE(separateVolumeElements());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    VolumeMesh* lower = modelTables.volumeMeshTable[1];
    EXPECT_EQ(v->elementCount, 4);
    EXPECT_EQ(lower->elementCount, 4);
    EXPECT_NEAR(volumeOfMesh(v), 3, 1e-12);
    EXPECT_NEAR(volumeOfMesh(lower), 3, 1e-12);
    EXPECT_EQ(v->surfaceCount, 6);
    EXPECT_EQ(lower->surfaceCount, 6);
    EXPECT_EQ(modelTables.surfaceMeshCount, 11);
    std::vector<SurfaceMesh*> shared;
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int16_t t = 0; t < lower->surfaceCount; ++t)
            if (v->surfaces[s] == lower->surfaces[t]) shared.push_back(v->surfaces[s]);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0]->elementCount, 4);
    EXPECT_EQ(shared[0]->nodeCount, 9);
    std::set<const Node*> upperNodes(v->nodes, v->nodes + v->nodeCount), lowerNodes(lower->nodes, lower->nodes + lower->nodeCount);
    for (int32_t i = 0; i < shared[0]->nodeCount; ++i) {
        EXPECT_NEAR(shared[0]->nodes[i]->coordinates[2], 1.5, 1e-12);
        EXPECT_TRUE(upperNodes.count(shared[0]->nodes[i]) && lowerNodes.count(shared[0]->nodes[i]));
    }
    EXPECT_EQ(upperNodes.size(), 18u);
    EXPECT_EQ(lowerNodes.size(), 18u);
    expectClosed(v, "upper");
    expectClosed(lower, "lower");
    EXPECT_EQ(modelTables.curveCount, 20);
    expectCurvesFitOutlines("separated");
}

// Half a box separated and an interface volume made on the face between the halves: the
// lower half's elements all removed take the lower volume and the interface volume that
// joins it; the upper half stays, closed, its face on the cut still bounding it.
TEST_F(ElementRemoval, AWhollyRemovedVolumeTakesItsInterfaceVolumeAlong) {
    VolumeMesh* v = brickBox();
    ASSERT_NE(v, nullptr);
    selectWhere(v->elements, v->elementCount, [](const std::array<double, 3>& c) { return c[2] < 1.5; });
    ASSERT_TRUE(separateVolumeElements());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    VolumeMesh* lower = modelTables.volumeMeshTable[1];
    SurfaceMesh* face = nullptr;
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int16_t t = 0; t < lower->surfaceCount; ++t)
            if (v->surfaces[s] == lower->surfaces[t]) face = v->surfaces[s];
    ASSERT_NE(face, nullptr);
    for (int32_t m = 0; m < modelTables.surfaceMeshCount; ++m) modelTables.surfaceMeshTable[m]->selected = 0;
    face->selected = 1;
    PropertySet* const keptCurrent = currentPropertySet;
    currentPropertySet = propertySet(elementVolumeInterface);
    ASSERT_TRUE(createVolumeInterfaces());
    currentPropertySet = keptCurrent;
    ASSERT_EQ(modelTables.volumeMeshCount, 3);
    const VolumeMesh* joint = modelTables.volumeMeshTable[2];
    ASSERT_TRUE(isTwoSidedInterfaceVolume(joint));
    for (int32_t e = 0; e < v->elementCount; ++e) v->elements[e]->selected = 0;
    for (int32_t e = 0; e < lower->elementCount; ++e) lower->elements[e]->selected = 1;
    removeSelectedElements(13);
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.volumeMeshTable[0], v);
    EXPECT_EQ(v->elementCount, 4);
    EXPECT_NEAR(volumeOfMesh(v), 3, 1e-12);
    expectClosed(v, "upper");
}

// A loaded, supported curve cut by an edit: every piece left keeps the support and a place
// in the load set, the old curve none; the load, 2 per unit length, totals 2 times the
// pieces' length: 10 for the 5-long curve with a run separated, 6 with the run of 2
// removed, 8 for the 4-long side of the square cut by a separated strip.
TEST_F(ElementRemoval, ThePiecesOfACutCurveKeepItsSupportAndLoad) {
    struct Case {
        const char* name;
        int kind;   // 0 separate a run, 1 remove it, 2 separate a strip of the square
        size_t pieces;
        double total;
    };
    const Case cases[] = {{"run separated", 0, 3, 10}, {"run removed", 1, 2, 6}, {"strip separated", 2, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        Curve* loaded = nullptr;
        SurfaceMesh* square = nullptr;
        if (c.kind < 2) {
            loaded = divided(line({0, 0}, {5, 0}), 5);
        } else {
            square = squareMesh();
            for (int32_t k = 0; k < modelTables.curveCount; ++k) {
                Curve* side = modelTables.curveTable[k];
                if (side->nodes[0]->coordinates[0] == 0 && side->nodes[side->nodeCount - 1]->coordinates[0] == 0) loaded = side;
            }
        }
        ASSERT_NE(loaded, nullptr);
        BoundarySet support = {};
        loaded->boundarySet = &support;
        LoadSet* load = appendLoadSet();
        ASSERT_NE(load, nullptr);
        load->objectKind = loadObjectCurves;
        load->values[0] = 2;
        appendLoadSetObject(load, loaded);
        if (c.kind == 2) {
            selectWhere(square->elements, square->elementCount, [](const std::array<double, 3>& p) { return p[1] < 1; });
            ASSERT_TRUE(separateSurfaceElements());
        } else {
            loaded->lineElements[2]->selected = loaded->lineElements[3]->selected = 1;
            if (c.kind == 1) removeSelectedElements(11);
            else separateSelectedObjects(SeparationKind::lineElements);
        }
        double total = 0;
        size_t pieces = 0;
        for (int32_t k = 0; k < load->objectCount; ++k) {
            const Curve* piece = static_cast<const Curve*>(load->objects[k]);
            bool live = false;
            for (int32_t t = 0; t < modelTables.curveCount; ++t) live = live || modelTables.curveTable[t] == piece;
            ASSERT_TRUE(live) << k;
            EXPECT_EQ(piece->boundarySet, &support) << k;
            ++pieces;
            for (int n = 0; n + 1 < piece->nodeCount; ++n) {
                const double* a = piece->nodes[n]->coordinates;
                const double* b = piece->nodes[n + 1]->coordinates;
                total += load->values[0] * std::hypot(b[0] - a[0], b[1] - a[1]);
            }
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_NEAR(total, c.total, 1e-12);
        for (int32_t t = 0; t < modelTables.curveCount; ++t)
            if (modelTables.curveTable[t]->boundarySet == &support) modelTables.curveTable[t]->boundarySet = nullptr;
        clearAllLoadSets();
    }
}

// A 4 x 4 square of unit quadrilaterals. The middle 2 x 2 out: the four sides stay, one closed
// curve of 8 sides rings the hole, the area is 16 - 4. The corner element out: the two sides
// there keep their far three quarters and one curve of two sides bounds the notch.
TEST_F(ElementRemoval, AHoleAndACornerOutOfASurfaceMesh) {
    struct Case {
        const char* name;
        bool (*inside)(const std::array<double, 3>&);
        int elements, curves, newCurveSides;
        bool closed;
    } cases[] = {
        {"hole", [](const std::array<double, 3>& c) { return c[0] > 1 && c[0] < 3 && c[1] > 1 && c[1] < 3; }, 12, 5, 8, true},
        {"corner", [](const std::array<double, 3>& c) { return c[0] < 1 && c[1] < 1; }, 15, 5, 2, false},
    };
    for (const Case& c : cases) {
        startFreshModel();
        SurfaceMesh* s = squareMesh();
        ASSERT_NE(s, nullptr) << c.name;
        // Marked by name: a piece may take the place of a freed side in memory.
        for (int16_t k = 0; k < s->curveCount; ++k) std::snprintf(s->curves[k]->name, sizeof s->curves[k]->name, "old side");
        selectWhere(s->elements, s->elementCount, c.inside);
        EXPECT_FALSE(removeSelectedSurfaceElements(s)) << c.name;
        EXPECT_EQ(s->elementCount, c.elements) << c.name;
        EXPECT_NEAR(areaOfMesh(s), c.elements, 1e-12) << c.name;
        ASSERT_EQ(s->curveCount, c.curves) << c.name;
        int kept = 0;
        const Curve* added = nullptr;
        for (int16_t k = 0; k < s->curveCount; ++k) {
            if (std::string(s->curves[k]->name) == "old side") ++kept;
            else if (s->curves[k]->nodeCount - 1 == c.newCurveSides) added = s->curves[k];
        }
        EXPECT_EQ(kept, c.closed ? 4 : 2) << c.name;
        ASSERT_NE(added, nullptr) << c.name;
        EXPECT_EQ(added->nodes[0] == added->nodes[added->nodeCount - 1], c.closed) << c.name;
        expectCurvesFitOutlines(c.name);
    }
}

// A mesh line along x = 2 through the square: a hole beside it leaves it whole, for its
// every side still lies between elements; a hole across it breaks it into the two runs the
// mesh still has, (2, 0)-(2, 1) and (2, 2)-(2, 4).
TEST_F(ElementRemoval, AMeshLineThroughTheSurfaceKeepsTheRunsStillInTheMesh) {
    struct Case {
        const char* name;
        bool (*inside)(const std::array<double, 3>&);
        std::vector<std::vector<double>> runs;  // the y of each run's nodes on x = 2
    } cases[] = {
        {"beside", [](const std::array<double, 3>& c) { return c[0] > 2 && c[0] < 3 && c[1] > 1 && c[1] < 2; },
         {{0, 1, 2, 3, 4}}},
        {"across", [](const std::array<double, 3>& c) { return c[0] > 1 && c[0] < 3 && c[1] > 1 && c[1] < 2; },
         {{0, 1}, {2, 3, 4}}},
    };
    for (const Case& c : cases) {
        startFreshModel();
        SurfaceMesh* s = squareMesh();
        ASSERT_NE(s, nullptr) << c.name;
        std::vector<Node*> along;
        for (double y : {0.0, 1.0, 2.0, 3.0, 4.0})
            for (int32_t i = 0; i < s->nodeCount; ++i)
                if (s->nodes[i]->coordinates[0] == 2 && s->nodes[i]->coordinates[1] == y) along.push_back(s->nodes[i]);
        ASSERT_EQ(along.size(), 5u) << c.name;
        Curve* line = createCurveFromNodeChain(along.data(), 5);
        ASSERT_NE(line, nullptr);
        std::snprintf(line->name, sizeof line->name, "mesh line");
        std::vector<Curve*> list(s->curves, s->curves + s->curveCount);
        list.push_back(line);
        s->curveCount = (int16_t)list.size();
        s->curves = allocateArray<Curve*>(list.size());
        std::copy(list.begin(), list.end(), s->curves);
        selectWhere(s->elements, s->elementCount, c.inside);
        EXPECT_FALSE(removeSelectedSurfaceElements(s)) << c.name;
        std::vector<std::vector<double>> runs;
        for (int16_t k = 0; k < s->curveCount; ++k) {
            const Curve* curve = s->curves[k];
            bool onLine = true;
            std::vector<double> ys;
            for (int16_t j = 0; j < curve->nodeCount; ++j) {
                onLine = onLine && curve->nodes[j]->coordinates[0] == 2;
                ys.push_back(curve->nodes[j]->coordinates[1]);
            }
            if (!onLine) continue;
            if (ys.front() > ys.back()) std::reverse(ys.begin(), ys.end());
            runs.push_back(ys);
        }
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(runs, c.runs) << c.name;
        if (c.runs.size() == 1) {
            const bool kept = std::find(s->curves, s->curves + s->curveCount, line) != s->curves + s->curveCount;
            EXPECT_TRUE(kept) << c.name;
            if (kept) EXPECT_STREQ(line->name, "mesh line");
        }
        // Every live curve still bounds or crosses the mesh.
        for (int32_t k = 0; k < modelTables.curveCount; ++k)
            EXPECT_TRUE(std::find(s->curves, s->curves + s->curveCount, modelTables.curveTable[k]) != s->curves + s->curveCount)
                << c.name << ", curve " << k;
    }
}

TEST_F(ElementRemoval, AWholeSurfaceMeshGoesWithWhatOnlyItUsed) {
    SurfaceMesh* s = squareMesh();
    ASSERT_NE(s, nullptr);
    for (int32_t e = 0; e < s->elementCount; ++e) s->elements[e]->selected = 1;
    EXPECT_TRUE(removeSelectedSurfaceElements(s));
    // Its four sides bounded nothing else: they go with it, and every node with them.
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_EQ(modelTables.curveCount, 0);
    EXPECT_EQ(modelTables.nodeCount, 0);
}

// A strip across the square separated: both meshes share the 5 cut nodes, the sides cut at
// the strip's edges go to the mesh each piece bounds.
TEST_F(ElementRemoval, AStripSeparatedFromASurfaceMeshSharesTheCut) {
    SurfaceMesh* s = squareMesh();
    ASSERT_NE(s, nullptr);
    selectWhere(s->elements, s->elementCount, [](const std::array<double, 3>& c) { return c[1] < 1; });
    ASSERT_TRUE(separateSurfaceElements());
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    SurfaceMesh* strip = modelTables.surfaceMeshTable[1];
    EXPECT_EQ(s->elementCount, 12);
    EXPECT_EQ(strip->elementCount, 4);
    std::set<const Node*> a(s->nodes, s->nodes + s->nodeCount), b(strip->nodes, strip->nodes + strip->nodeCount);
    std::vector<const Node*> common;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    EXPECT_EQ(common.size(), 5u);
    for (const Node* n : common) EXPECT_NEAR(n->coordinates[1], 1, 1e-12);
    expectCurvesFitOutlines("strip");
    // bottom side, two cut-off side pieces, the cut; the rest: top, two side pieces, the cut.
    EXPECT_EQ(strip->curveCount, 4);
    EXPECT_EQ(s->curveCount, 4);
    EXPECT_EQ(modelTables.curveCount, 7);
}

// A straight curve in 5 line elements with the middle two picked: "Separate" leaves three
// curves of 2, 2 and 1 of the same element records; Delete leaves two of 2 and 1, and the
// node at x = 3 that only the removed pair used goes.
TEST_F(ElementRemoval, ARunOfLineElementsSeparatedOrRemoved) {
    for (bool removing : {false, true}) {
        startFreshModel();
        Curve* c = divided(line({0, 0}, {5, 0}), 5);
        ASSERT_EQ(c->lineElementCount, 5);
        std::vector<Element*> elements(c->lineElements, c->lineElements + 5);
        elements[2]->selected = elements[3]->selected = 1;
        if (removing) {
            removeSelectedElements(11);
        } else {
            separateSelectedObjects(SeparationKind::lineElements);
        }
        ASSERT_EQ(modelTables.curveCount, removing ? 2 : 3) << removing;
        std::vector<std::vector<Element*>> runs;
        for (int32_t k = 0; k < modelTables.curveCount; ++k) {
            const Curve* piece = modelTables.curveTable[k];
            runs.emplace_back(piece->lineElements, piece->lineElements + piece->lineElementCount);
        }
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a[0]->nodes[0]->coordinates[0] < b[0]->nodes[0]->coordinates[0]; });
        std::vector<std::vector<Element*>> expected = {{elements[0], elements[1]}, {elements[2], elements[3]}, {elements[4]}};
        if (removing) expected.erase(expected.begin() + 1);
        EXPECT_EQ(runs, expected) << removing;
        EXPECT_EQ(modelTables.nodeCount, removing ? 5 : 6) << removing;
    }
}

// Each refusal names its reason and leaves the counts as they were.
TEST_F(ElementRemoval, RefusalsLeaveTheModelAsItWas) {
    VolumeMesh* v = brickBox();
    ASSERT_NE(v, nullptr);
    auto counts = [] {
        return std::vector<int32_t>{modelTables.nodeCount, modelTables.curveCount, modelTables.surfaceMeshCount,
                                    modelTables.volumeMeshCount, modelTables.volumeMeshTable[0]->elementCount};
    };
    const auto before = counts();
    {
        ReportRecorder reports;
        v->surfaces[0]->elements[0]->selected = 1;
        removeSelectedElements(12);
        EXPECT_TRUE(noticed(reports, "Elements on a surface of a solid cannot be removed."));
        v->surfaces[0]->elements[0]->selected = 0;
        separateSelectedObjects(SeparationKind::surfaceElements);
        EXPECT_TRUE(noticed(reports, "Select surface elements to separate."));
        removeSelectedElements(13);
        EXPECT_TRUE(noticed(reports, "No elements are selected for removal."));
    }
    EXPECT_EQ(counts(), before);
    {
        analysisSettings.staged = 1;
        ASSERT_TRUE(createStage());
        ReportRecorder reports;
        v->elements[0]->selected = 1;
        removeSelectedElements(13);
        EXPECT_TRUE(noticed(reports, "Individual elements cannot be deleted in staged modelling."));
    }
    EXPECT_EQ(counts(), before);
}

}  // namespace
