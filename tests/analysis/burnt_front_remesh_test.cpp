// The mesh made again on what a burning step leaves: the ring's steady field puts the
// isotherm of 500 on r = 2, so the new mesh is a ring from 2 to 4 of 3-node triangles with
// the fire on its inner side; a linear field reaches every new node exactly; the start's
// mesh comes back whole; the step's mesh block reads back in either byte order and a bad
// count is refused with the tables unchanged.
#include <gtest/gtest.h>

#include "analysis/drivers/burnt_elements.h"
#include "analysis/drivers/burnt_front_motion.h"
#include "mesh/burnt_front_remesh.h"
#include "model/destruction_settings_dialog.h"
#include "model/model_file_layout.h"
#include "platform/file_primitives.h"
#include "tests/analysis/burnt_annulus.h"
#include "tests/analysis/burnt_slab.h"
#include "tests/model/saved_bytes.h"
#include "tests/support/test_support.h"
#include "model/model_file_commands.h"

#include <map>
#include <set>
#include <string>

namespace {

class BurntRemesh : public FieldModel {
protected:
    void SetUp() override {
        FieldModel::SetUp();
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = destructionByRegeneration;
        m.destructiveCriterion = burnByTemperature;
        m.destructiveStepOption = burnAtCentroid;
        PropertySet* set = fieldMaterial(elementPlaneHeat, 1.0, 1.0);
        set->parameters.durableTemperature[0] = 500.0;
        set->parameters.sustainingTime[0] = 0.0;
        ring = buildBurntAnnulus(set);
        ASSERT_NE(ring.mesh, nullptr);
        collectAnalysisElements();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) start.push_back(modelTables.nodeTable[i]);
        startSurfaces.assign(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
        startCurves.assign(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
        startElements = modelTables.elementCount;
        beginRegenerationRun();
        // The steady ring in the current values, a linear field in the previous ones.
        allocateNodeHistoryRecords();
        for (Node* n : start) {
            NodeFieldHistory* h = getNodeFieldHistory(n);
            h->current = steadyRingValue(radiusOf(n), BurntAnnulus::a);
            h->previous = linear(n->coordinates);
        }
    }
    void TearDown() override {
        endRegenerationRun();
        freeNodeHistoryRecords();
        analysisSettings.destructive = 0;
        FieldModel::TearDown();
    }
    static double linear(const double* p) { return 3.0 + 2.0 * p[0] - p[1]; }
    std::vector<double> values() const {
        std::vector<double> v(modelTables.nodeCount);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) v[i] = getNodeFieldHistory(modelTables.nodeTable[i])->current;
        return v;
    }
    bool burnAndRegenerate() {
        std::vector<double> v = values();
        if (!applyDestructionCriterion(1.0, v.data())) return false;
        return regenerateBurntMesh(v.data());
    }
    bool showsStart() const {
        if (modelTables.nodeCount != (int32_t)start.size() || modelTables.surfaceMeshCount != (int32_t)startSurfaces.size() ||
            modelTables.curveCount != (int32_t)startCurves.size() || modelTables.elementCount != startElements)
            return false;
        for (size_t i = 0; i < start.size(); ++i)
            if (modelTables.nodeTable[i] != start[i]) return false;
        for (size_t i = 0; i < startCurves.size(); ++i)
            if (modelTables.curveTable[i] != startCurves[i]) return false;
        return modelTables.surfaceMeshTable[0] == startSurfaces[0];
    }
    BurntAnnulus ring;
    std::vector<Node*> start;
    std::vector<SurfaceMesh*> startSurfaces;
    std::vector<Curve*> startCurves;
    int32_t startElements = 0;
};

TEST_F(BurntRemesh, TheNewMeshIsTheRingOutsideTheIsothermWithTheFireOnItsInnerSide) {
    ASSERT_TRUE(burnAndRegenerate());
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* made = modelTables.surfaceMeshTable[0];
    EXPECT_NE(made, ring.mesh);
    for (int32_t e = 0; e < made->elementCount; ++e) {
        EXPECT_EQ(made->elements[e]->nodeCount, 3);
        EXPECT_EQ(made->elements[e]->propertySet, ring.set);
        EXPECT_EQ(made->elements[e]->destroyed, 0);
    }
    // The inner side lies on the isotherm of 500, r = sqrt(a b) = 2 (the isotherm points are
    // found on the old edges, where the logarithm is interpolated linearly).
    double inner = 1e9;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) inner = std::min(inner, radiusOf(modelTables.nodeTable[i]));
    EXPECT_NEAR(inner, 2.0, 0.05);
    int32_t fireNodes = 0;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve->kind != curvePolyline) continue;
        EXPECT_EQ(curve->fieldSetA, ring.fire);
        for (int32_t k = 0; k < curve->nodeCount; ++k) {
            EXPECT_NEAR(radiusOf(curve->nodes[k]), 2.0, 0.05);
            ++fireNodes;
        }
    }
    EXPECT_GE(fireNodes, 8);
    // The outer arcs stay, with their rim condition; the inner ones went.
    for (Curve* c : ring.outer) EXPECT_NE(std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, c),
                                          modelTables.curveTable + modelTables.curveCount);
    for (Curve* c : ring.inner) EXPECT_EQ(std::find(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount, c),
                                          modelTables.curveTable + modelTables.curveCount);
    // The area: the ring from the isotherm to the rim, within the polygons' chords.
    double area = 0.0;
    for (int32_t e = 0; e < made->elementCount; ++e) {
        const double *p = made->elements[e]->nodes[0]->coordinates, *q = made->elements[e]->nodes[1]->coordinates,
                     *r = made->elements[e]->nodes[2]->coordinates;
        area += 0.5 * std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]));
    }
    EXPECT_NEAR(area, M_PI * (16.0 - 4.0), 0.06 * M_PI * 12.0);
}

TEST_F(BurntRemesh, ALinearFieldReachesEveryNewNodeExactlyAndTheRimKeepsItsValue) {
    ASSERT_TRUE(burnAndRegenerate());
    ASSERT_GT(modelTables.nodeCount, 0);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        const NodeFieldHistory* h = getNodeFieldHistory(n);
        ASSERT_NE(h, nullptr);
        EXPECT_NEAR(h->previous, linear(n->coordinates), 1e-9) << i;
        if (std::fabs(radiusOf(n) - BurntAnnulus::b) < 1e-9) EXPECT_NEAR(h->current, 0.0, 1e-9);
    }
}

TEST_F(BurntRemesh, NothingBurntChangesNothingAndTheRunsEndBringsTheStartBack) {
    // Below the durable temperature everywhere: no element goes, no mesh is made.
    for (Node* n : start) getNodeFieldHistory(n)->current = 100.0;
    EXPECT_FALSE(burnAndRegenerate());
    EXPECT_TRUE(showsStart());
    for (Node* n : start) getNodeFieldHistory(n)->current = steadyRingValue(radiusOf(n), BurntAnnulus::a);
    ASSERT_TRUE(burnAndRegenerate());
    EXPECT_FALSE(showsStart());
    // A second burning step on the new mesh: its values are the steady ring from r = 2.
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        getNodeFieldHistory(n)->current = steadyRingValue(std::max(radiusOf(n), 2.0), 2.0);
    }
    ASSERT_TRUE(burnAndRegenerate());
    double inner = 1e9;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) inner = std::min(inner, radiusOf(modelTables.nodeTable[i]));
    EXPECT_NEAR(inner, std::sqrt(2.0 * 4.0), 0.06);
    endRegenerationRun();
    EXPECT_TRUE(showsStart());
    for (int32_t e = 0; e < ring.mesh->elementCount; ++e) EXPECT_EQ(ring.mesh->elements[e]->destroyed, 0);
}

struct MeshPicture {
    std::vector<double> nodes;
    std::vector<std::vector<int32_t>> elements;
    std::vector<int32_t> surfaceCounts;
};
MeshPicture pictureOfTables() {
    MeshPicture p;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        p.nodes.insert(p.nodes.end(), modelTables.nodeTable[i]->coordinates, modelTables.nodeTable[i]->coordinates + 3);
    for (int32_t e = 0; e < modelTables.elementCount; ++e) {
        std::vector<int32_t> at;
        for (int32_t k = 0; k < modelTables.elementTable[e]->nodeCount; ++k) at.push_back(modelTables.elementTable[e]->nodes[k]->index);
        p.elements.push_back(at);
    }
    for (int32_t s = 0; s < modelTables.surfaceMeshCount; ++s) {
        const SurfaceMesh* m = modelTables.surfaceMeshTable[s];
        p.surfaceCounts.insert(p.surfaceCounts.end(), {m->nodeCount, m->elementCount, m->edgeCount, m->curveCount});
    }
    return p;
}

TEST_F(BurntRemesh, TheStepsMeshBlockReadsBackInEitherByteOrderAndABadCountIsRefused) {
    ASSERT_TRUE(burnAndRegenerate());
    const MeshPicture made = pictureOfTables();
    const uint8_t nativeOrder = modelFileNativeByteOrder;
    std::string paths[2];
    for (uint8_t native : {uint8_t(1), uint8_t(0)}) {
        modelFileNativeByteOrder = native;
        paths[native] = folder + (native ? "/native.bin" : "/reversed.bin");
        FILE* f = std::fopen(paths[native].c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("ahead", f);
        ASSERT_TRUE(writeRegeneratedMeshBlock(f));
        std::fclose(f);
        EXPECT_EQ(resultArea.resultDirectory[regeneratedMeshDirectoryEntry], 5);
    }
    for (uint8_t native : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(native);
        modelFileNativeByteOrder = native;
        const std::string& path = paths[native];
        // The first count is the node count, in the order asked for.
        FILE* f = std::fopen(path.c_str(), "rb");
        int32_t header[5];
        std::fseek(f, 5, SEEK_SET);
        ASSERT_EQ(std::fread(header, 4, 5, f), 5u);
        std::fclose(f);
        if (!native) reverseValueBytes(header, 5, 4);
        EXPECT_EQ(header[0], (int32_t)made.nodes.size() / 3);
        EXPECT_EQ(header[2], (int32_t)made.elements.size());
        // Shown on the start's mesh, then read back.
        restoreRegenerationStart();
        ASSERT_TRUE(showsStart());
        ASSERT_TRUE(readRegeneratedMeshBlock(path.c_str()));
        const MeshPicture back = pictureOfTables();
        EXPECT_EQ(back.nodes, made.nodes);
        EXPECT_EQ(back.elements, made.elements);
        EXPECT_EQ(back.surfaceCounts, made.surfaceCounts);
        for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->propertySet, ring.set);
        restoreRegenerationStart();

        // A node count larger than the file could hold: refused, the mesh shown stays.
        auto overwrite = [&](long at, int32_t value) {
            FILE* g = std::fopen(path.c_str(), "r+b");
            if (!native) reverseValueBytes(&value, 1, 4);
            std::fseek(g, at, SEEK_SET);
            std::fwrite(&value, 4, 1, g);
            std::fclose(g);
        };
        overwrite(5, 1 << 28);
        EXPECT_FALSE(readRegeneratedMeshBlock(path.c_str()));
        EXPECT_TRUE(showsStart());
        // An element naming a node past the table: refused as well.
        overwrite(5, header[0]);
        overwrite(5 + 20 + (long)(header[0] + header[1]) * 24 + 8, header[0]);
        EXPECT_FALSE(readRegeneratedMeshBlock(path.c_str()));
        EXPECT_TRUE(showsStart());
    }
    modelFileNativeByteOrder = nativeOrder;
}

}  // namespace

namespace {

double triangleArea(const Element* e) {
    const double *p = e->nodes[0]->coordinates, *q = e->nodes[1]->coordinates, *r = e->nodes[2]->coordinates;
    return 0.5 * std::fabs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1]));
}

// The length of the sides that only one element of the surface uses.
double freeSideLength(const SurfaceMesh* s) {
    std::map<std::pair<const Node*, const Node*>, int> uses;
    for (int32_t e = 0; e < s->elementCount; ++e)
        for (int k = 0; k < 3; ++k) {
            const Node *a = s->elements[e]->nodes[k], *b = s->elements[e]->nodes[(k + 1) % 3];
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    double length = 0.0;
    for (const auto& [side, count] : uses)
        if (count == 1) length += std::hypot(side.first->coordinates[0] - side.second->coordinates[0], side.first->coordinates[1] - side.second->coordinates[1]);
    return length;
}

class BurntZoneRemesh : public BurntRemesh {
protected:
    void SetUp() override {
        BurntRemesh::SetUp();
        modelFileState.modelSummarySettings.destructiveChoice = packRegenerationChoice(false, false);
    }
    struct Kept {
        Element* element;
        std::vector<Node*> nodes;
        std::vector<double> xy;
    };
    // The elements no burnt element shares a node with, as they stand.
    std::vector<Kept> untouchedElements() const {
        std::set<const Node*> burnt;
        for (int32_t e = 0; e < ring.mesh->elementCount; ++e)
            if (ring.mesh->elements[e]->destroyed)
                for (int k = 0; k < 3; ++k) burnt.insert(ring.mesh->elements[e]->nodes[k]);
        std::vector<Kept> kept;
        for (int32_t e = 0; e < ring.mesh->elementCount; ++e) {
            Element* element = ring.mesh->elements[e];
            Kept k{element, {}, {}};
            bool touches = false;
            for (int q = 0; q < 3; ++q) {
                touches = touches || burnt.count(element->nodes[q]);
                k.nodes.push_back(element->nodes[q]);
                k.xy.push_back(element->nodes[q]->coordinates[0]);
                k.xy.push_back(element->nodes[q]->coordinates[1]);
            }
            if (!touches) kept.push_back(k);
        }
        return kept;
    }
};

// "Partial remeshing": only the burnt elements and those that touch them are meshed again,
// between the isotherm r = 2 and the untouched elements, which stay on their own nodes.
// The new surface is joined to them: its free sides are the rim's 32 chords,
// 256 sin(pi / 32) = 25.09, and the isotherm's, near 2 pi 2 = 12.57; its area near pi (16 - 4).
TEST_F(BurntZoneRemesh, OnlyTheBurntZoneIsMeshedAgainAndJoinsTheElementsThatStay) {
    std::vector<double> v = values();
    ASSERT_TRUE(applyDestructionCriterion(1.0, v.data()));
    const std::vector<Kept> kept = untouchedElements();
    ASSERT_GT(kept.size(), 20u);
    ASSERT_LT(kept.size(), (size_t)ring.mesh->elementCount);
    ASSERT_TRUE(regenerateBurntMesh(v.data()));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* made = modelTables.surfaceMeshTable[0];
    std::set<const Element*> now(made->elements, made->elements + made->elementCount);
    for (const Kept& k : kept) {
        ASSERT_TRUE(now.count(k.element));
        for (int q = 0; q < 3; ++q) {
            EXPECT_EQ(k.element->nodes[q], k.nodes[(size_t)q]);
            EXPECT_EQ(k.element->nodes[q]->coordinates[0], k.xy[(size_t)q * 2]);
            EXPECT_EQ(k.element->nodes[q]->coordinates[1], k.xy[(size_t)q * 2 + 1]);
            EXPECT_TRUE(keepsNodeInReshaping(k.element->nodes[q]));
        }
    }
    EXPECT_GT(made->elementCount, (int32_t)kept.size());
    double area = 0.0, inner = 1e9;
    for (int32_t e = 0; e < made->elementCount; ++e) {
        const Element* element = made->elements[e];
        ASSERT_EQ(element->nodeCount, 3);
        EXPECT_EQ(element->propertySet, ring.set);
        area += triangleArea(element);
        for (int q = 0; q < 3; ++q) inner = std::min(inner, radiusOf(element->nodes[q]));
    }
    EXPECT_NEAR(inner, 2.0, 0.05);
    EXPECT_NEAR(area, M_PI * 12.0, 0.02 * M_PI * 12.0);
    EXPECT_NEAR(freeSideLength(made), 256 * std::sin(M_PI / 32) + 4 * M_PI, 0.02 * (25.09 + 12.57));
    // The nodes that stay keep their values, the new ones take the linear field exactly;
    // the nodes on the isotherm move in a reshaping turn.
    int32_t onIsotherm = 0;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(getNodeFieldHistory(n)->previous, linear(n->coordinates), 1e-9);
        if (std::fabs(radiusOf(n) - 2.0) < 0.06) {
            ++onIsotherm;
            EXPECT_FALSE(keepsNodeInReshaping(n));
        }
    }
    EXPECT_GE(onIsotherm, 8);
    // Only curves that stay hold points: the zone's boundary only bounded the meshing.
    std::set<const ModelPoint*> ends;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        for (const Curve* q = modelTables.curveTable[c]; q; q = q->next) ends.insert(q->endPoints[0]), ends.insert(q->endPoints[1]);
    for (int32_t i = 0; i < modelTables.pointCount; ++i) EXPECT_TRUE(ends.count(modelTables.pointTable[i]));
    endRegenerationRun();
    EXPECT_TRUE(showsStart());
}

const MeshRegenerationHooks meshers = {beginRegenerationRun, regenerateBurntMesh, endRegenerationRun,
                                       writeRegeneratedMeshBlock, readRegeneratedMeshBlock, restoreRegenerationStart,
                                       forgetRegenerationStart, keepsNodeInReshaping};

// "Partial remeshing and reshaping": step 1 only reshapes, and every node of the start is
// still held; step 2 burns and meshes the zone again; step 3 reshapes the new mesh: with
// the fire at the new bore r = 2 the isotherm of 500 is r = sqrt(2 4) = 2.83, and with a
// sustaining time of 100 and dt 10 each bore node moves a tenth of the way there, while
// the untouched elements' nodes stay where they are.
TEST_F(BurntZoneRemesh, ReshapingTurnsMoveTheNewBoreATenthOfTheWayAndLeaveTheUntouchedNodes) {
    const MeshRegenerationHooks* before = installMeshRegenerationHooks(&meshers);
    analysisSettings.analysisFamily = analysisHeat;
    modelFileState.modelSummarySettings.destructiveChoice = packRegenerationChoice(false, true);
    ASSERT_TRUE(isRegeneratingHeatRun());
    beginRegeneratingHeatRun();
    allocateNodeHistoryRecords();
    for (Node* n : start) getNodeFieldHistory(n)->current = steadyRingValue(radiusOf(n), BurntAnnulus::a);
    EXPECT_FALSE(regenerateBurntRegion(0.0, 10.0));
    EXPECT_TRUE(showsStart());
    ASSERT_TRUE(regenerateBurntRegion(10.0, 10.0));
    const std::vector<Kept> kept = [&] {
        std::vector<Kept> k;
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            Element* element = modelTables.elementTable[e];
            if (element->nodeCount != 3 || !keepsNodeInReshaping(element->nodes[0]) || !keepsNodeInReshaping(element->nodes[1]) ||
                !keepsNodeInReshaping(element->nodes[2]))
                continue;
            Kept one{element, {}, {}};
            for (int q = 0; q < 3; ++q) one.xy.push_back(element->nodes[q]->coordinates[0]), one.xy.push_back(element->nodes[q]->coordinates[1]);
            k.push_back(one);
        }
        return k;
    }();
    ASSERT_GT(kept.size(), 20u);
    ring.set->parameters.sustainingTime[0] = 100.0;
    std::vector<std::pair<Node*, double>> bore;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        double r = radiusOf(n);
        getNodeFieldHistory(n)->current = 1000.0 * std::log(BurntAnnulus::b / r) / std::log(BurntAnnulus::b / 2.0);
        if (r < 2.06) bore.push_back({n, r});
    }
    ASSERT_GE(bore.size(), 8u);
    ASSERT_TRUE(regenerateBurntRegion(20.0, 10.0));
    for (const auto& [n, r] : bore) EXPECT_NEAR(radiusOf(n), r + 0.1 * (2 * std::sqrt(2.0) - r), 0.01);
    for (const Kept& k : kept)
        for (int q = 0; q < 3; ++q) {
            EXPECT_EQ(k.element->nodes[q]->coordinates[0], k.xy[(size_t)q * 2]);
            EXPECT_EQ(k.element->nodes[q]->coordinates[1], k.xy[(size_t)q * 2 + 1]);
        }
    for (int32_t e = 0; e < modelTables.elementCount; ++e) EXPECT_EQ(modelTables.elementTable[e]->destroyed, 0);
    endRegeneratingHeatRun();
    EXPECT_TRUE(showsStart());
    installMeshRegenerationHooks(before);
}

}  // namespace

namespace {

// The strip with a marked set along its top and bottom. Its field T = 1000 - 125 x puts the isotherm of 450 on the line
// x = 4.4, which ends on the top and bottom sides: the part left is the rectangle from 4.4 to 8.
class BurntStripRemesh : public FieldModel, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        FieldModel::SetUp();
        useFieldKind(elementPlaneHeat);
        analysisSettings.transient = 1;
        analysisSettings.destructive = 1;
        ModelSummarySettings& m = modelFileState.modelSummarySettings;
        m.destructiveMode = destructionByRegeneration;
        m.destructiveCriterion = burnByTemperature;
        m.destructiveStepOption = burnAtCentroid;
        m.destructiveChoice = packRegenerationChoice(GetParam(), false);
        set = fieldMaterial(elementPlaneHeat, 1.0, 1.0);
        set->parameters.durableTemperature[0] = 450.0;
        set->parameters.sustainingTime[0] = 0.0;
        side = appendFieldConditionSet(0, heatTemperature, 7.0);
        BurntSlab slab = buildBurntSlab(set, side);
        ASSERT_NE(slab.mesh, nullptr);
        std::copy(slab.sides, slab.sides + 4, sides);
        mesh = slab.mesh;
        fire = slab.fire;
        collectAnalysisElements();
        startNodes = modelTables.nodeCount;
        startCurves.assign(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount);
        beginRegenerationRun();
        allocateNodeHistoryRecords();
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            NodeFieldHistory* h = getNodeFieldHistory(modelTables.nodeTable[i]);
            h->current = field(modelTables.nodeTable[i]->coordinates);
            h->previous = linear(modelTables.nodeTable[i]->coordinates);
        }
    }
    void TearDown() override {
        endRegenerationRun();
        freeNodeHistoryRecords();
        analysisSettings.destructive = 0;
        FieldModel::TearDown();
    }
    static double field(const double* p) { return 1000.0 - 125.0 * p[0]; }
    static double linear(const double* p) { return 3.0 + 2.0 * p[0] - p[1]; }
    PropertySet* set = nullptr;
    FieldConditionSet *fire = nullptr, *side = nullptr;
    Curve* sides[4] = {};
    SurfaceMesh* mesh = nullptr;
    int32_t startNodes = 0;
    std::vector<Curve*> startCurves;
};

// Top and bottom are cut where the isotherm meets them and keep their cold stretches with
// their own condition; partial remeshing keeps the elements no burnt one touches, on their
// nodes, and closes its zone at the isotherm's ends. The isotherm takes the fire; the new mesh fills the rectangle
// 4.4 <= x <= 8 (area 7.2, free sides 2 (3.6 + 2) = 11.2: doubled nodes at a cut would leave
// the sides open there); a linear field reaches every node exactly; the run's end brings the start back.
TEST_P(BurntStripRemesh, AnIsothermEndingOnTheSidesCutsThemAndTheRestIsMeshedToIt) {
    std::vector<double> v(modelTables.nodeCount);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) v[i] = getNodeFieldHistory(modelTables.nodeTable[i])->current;
    ASSERT_TRUE(applyDestructionCriterion(1.0, v.data()));
    // The elements that share no node with a burnt one, as they stand.
    std::set<const Node*> burnt;
    for (int32_t e = 0; e < mesh->elementCount; ++e)
        if (mesh->elements[e]->destroyed)
            for (int q = 0; q < 3; ++q) burnt.insert(mesh->elements[e]->nodes[q]);
    ASSERT_FALSE(burnt.empty());
    std::vector<std::pair<Element*, std::vector<double>>> untouched;
    for (int32_t e = 0; e < mesh->elementCount; ++e) {
        Element* element = mesh->elements[e];
        std::vector<double> xy;
        bool touches = false;
        for (int q = 0; q < 3; ++q) {
            touches = touches || burnt.count(element->nodes[q]);
            xy.insert(xy.end(), element->nodes[q]->coordinates, element->nodes[q]->coordinates + 2);
        }
        if (!touches) untouched.push_back({element, xy});
    }
    ASSERT_FALSE(untouched.empty());
    ASSERT_TRUE(regenerateBurntMesh(v.data()));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    const SurfaceMesh* made = modelTables.surfaceMeshTable[0];
    if (!GetParam()) {
        std::set<const Element*> now(made->elements, made->elements + made->elementCount);
        for (const auto& [element, xy] : untouched) {
            ASSERT_TRUE(now.count(element));
            for (int q = 0; q < 3; ++q) {
                EXPECT_EQ(element->nodes[q]->coordinates[0], xy[(size_t)q * 2]);
                EXPECT_EQ(element->nodes[q]->coordinates[1], xy[(size_t)q * 2 + 1]);
            }
        }
    }
    double area = 0.0, left = 1e9, right = -1e9;
    for (int32_t e = 0; e < made->elementCount; ++e) {
        const Element* element = made->elements[e];
        ASSERT_EQ(element->nodeCount, 3);
        EXPECT_EQ(element->propertySet, set);
        EXPECT_EQ(element->destroyed, 0);
        area += triangleArea(element);
        for (int q = 0; q < 3; ++q) left = std::min(left, element->nodes[q]->coordinates[0]), right = std::max(right, element->nodes[q]->coordinates[0]);
    }
    EXPECT_NEAR(left, 4.4, 1e-9);
    EXPECT_NEAR(right, 8.0, 1e-12);
    EXPECT_NEAR(area, 3.6 * 2.0, 1e-9);
    EXPECT_NEAR(freeSideLength(made), 11.2, 1e-9);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_GE(n->coordinates[0], 4.4 - 1e-9);
        EXPECT_NEAR(getNodeFieldHistory(n)->previous, linear(n->coordinates), 1e-9) << i;
    }
    // Each curve now: the right end as it was; the isotherm on x = 4.4 with the fire; the cut
    // stretches on y = 0 and y = 2 with their side's condition.
    int isotherms = 0, stretches = 0;
    bool rightStays = false;
    for (int32_t c = 0; c < modelTables.curveCount; ++c) {
        const Curve* curve = modelTables.curveTable[c];
        if (curve == sides[1]) {
            rightStays = true;
            continue;
        }
        ASSERT_GT(curve->nodeCount, 1);
        bool onIsotherm = true, onSide = true;
        for (int32_t k = 0; k < curve->nodeCount; ++k) {
            onIsotherm = onIsotherm && std::fabs(curve->nodes[k]->coordinates[0] - 4.4) < 1e-9;
            onSide = onSide && (std::fabs(curve->nodes[k]->coordinates[1]) < 1e-12 || std::fabs(curve->nodes[k]->coordinates[1] - 2.0) < 1e-12);
        }
        if (onIsotherm) {
            ++isotherms;
            EXPECT_EQ(curve->fieldSetA, fire);
        } else if (onSide) {
            ++stretches;
            EXPECT_EQ(curve->fieldSetA, side);
        } else {
            ADD_FAILURE() << "curve " << c << " lies neither on the isotherm nor on a side";
        }
    }
    EXPECT_TRUE(rightStays);
    EXPECT_EQ(isotherms, 1);
    EXPECT_EQ(stretches, 2);
    endRegenerationRun();
    EXPECT_EQ(modelTables.nodeCount, startNodes);
    EXPECT_EQ(std::vector<Curve*>(modelTables.curveTable, modelTables.curveTable + modelTables.curveCount), startCurves);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], mesh);
}

INSTANTIATE_TEST_SUITE_P(OverallAndPartial, BurntStripRemesh, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? std::string("Overall") : std::string("Partial"); });

}  // namespace

namespace {

// Two burning steps made the mesh again twice; once the run ends the model saved is the
// start's, byte for byte.
TEST_F(BurntRemesh, AfterTheRunTheModelSavesAsAtItsStart) {
    const std::string before = folder + "/start.mtr", after = folder + "/after.mtr";
    ASSERT_TRUE(saveModelToPath(before.c_str()));
    ASSERT_TRUE(burnAndRegenerate());
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        getNodeFieldHistory(n)->current = steadyRingValue(std::max(radiusOf(n), 2.0), 2.0);
    }
    ASSERT_TRUE(burnAndRegenerate());
    ASSERT_FALSE(showsStart());
    endRegenerationRun();
    ASSERT_TRUE(showsStart());
    ASSERT_TRUE(saveModelToPath(after.c_str()));
    const std::string a = withoutSaveTime(readWholeFile(before)), b = withoutSaveTime(readWholeFile(after));
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

}  // namespace
