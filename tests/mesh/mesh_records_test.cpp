// Surface and volume meshes as model objects: the commit of the work lists, shared edge
// records, parking and purging, the refused deletions and the undo of a deletion.
#include <gtest/gtest.h>

#include "attributes/records/attribute_set_tables.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "geometry/curve_lifecycle.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "shell/preferences.h"
#include "mesh/mesh_edges.h"
#include "session/selection_state.h"
#include "tests/mesh/mapped_fixture.h"
#include "tests/support/report_recorder.h"

namespace {

class MeshRecords : public MappedModel {
protected:
    // A surface of one quadrilateral, with the given standalone flag.
    SurfaceMesh* quadSurface(double z, uint8_t standalone) {
        Node* a = node(0, 0, z);
        Node* b = node(1, 0, z);
        Node* c = node(1, 1, z);
        Node* d = node(0, 1, z);
        SurfaceMesh* s = surfaceWith({element({a, b, c, d}, nullptr)});
        s->isStandalone = standalone;
        return s;
    }
    VolumeMesh* volumeOver(std::initializer_list<SurfaceMesh*> faces) {
        VolumeMesh* v = createVolumeMeshRecord();
        std::vector<Node*> corners;
        for (SurfaceMesh* f : faces)
            for (int i = 0; i < f->nodeCount; ++i) corners.push_back(f->nodes[i]);
        Element* hexa = createElementRecord(8, 3);
        for (int k = 0; k < 8; ++k) hexa->nodes[k] = corners[(size_t)k % corners.size()];
        v->elementCount = 1;
        v->elements = allocateArray<Element*>(1);
        v->elements[0] = hexa;
        v->nodeCount = 8;
        v->nodes = allocateArray<Node*>(8);
        for (int k = 0; k < 8; ++k) v->nodes[k] = hexa->nodes[k];
        v->surfaceCount = (int16_t)faces.size();
        v->surfaces = allocateArray<SurfaceMesh*>(v->surfaceCount);
        int k = 0;
        for (SurfaceMesh* f : faces) v->surfaces[k++] = f;
        appendVolumeMesh(v);
        return v;
    }
};

TEST_F(MeshRecords, TheCommitListsEachNodeOnceAndEmptiesTheWorkLists) {
    currentPropertySet = nullptr;
    selectionState.pickedCurveCount = 0;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* c = node(0, 1);
    startSurfaceMeshForPickedCurves();
    Element* e = createGeneratedSurfaceElement(3);
    e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = c;
    e->propertySet = reinterpret_cast<PropertySet*>(&e);   // anything: the commit replaces it
    meshWorkLists.surfaceElements[meshWorkLists.surfaceElementCount++] = e;
    for (Node* n : {a, b, a, c, b}) {
        ensureSurfaceNodeListCapacity();
        meshWorkLists.surfaceNodes[meshWorkLists.surfaceNodeCount++] = n;
    }
    ASSERT_TRUE(commitGeneratedSurfaceMesh(1));
    SurfaceMesh* s = lastSurface();
    ASSERT_EQ(s->nodeCount, 3);
    EXPECT_EQ(s->nodes[0], a);
    EXPECT_EQ(s->nodes[1], b);
    EXPECT_EQ(s->nodes[2], c);
    EXPECT_EQ(s->elements[0]->propertySet, nullptr);
    EXPECT_EQ(s->elements[0]->generationMark, 1);
    EXPECT_EQ(s->isStandalone, 1);
    EXPECT_EQ(meshWorkLists.surfaceNodes, nullptr);
    EXPECT_EQ(meshWorkLists.surfaceNodeCount, 0);

    startSurfaceMeshForPickedCurves();
    ASSERT_TRUE(commitGeneratedSurfaceMesh(0));
    EXPECT_EQ(lastSurface()->nodes, nullptr);
    EXPECT_EQ(lastSurface()->nodeCount, 0);
    removeEmptySurfaceMeshes();
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
}

// The automatic-assignment switches of the preferences decide whether a committed mesh
// takes the current set, and which set becomes current when none is.
TEST_F(MeshRecords, ANewMeshTakesTheCurrentSetByThePreferenceSwitches) {
    struct Case {
        const char* what;
        int16_t surfaces, volumes, topOnly, modelClass;
        std::vector<int16_t> types;   // the table, in order
        int current;                  // position of the current set, -1 none
        int16_t kind;                 // kind of the committed mesh
        int expected;                 // position of the set it takes, -1 none
    };
    const Case cases[] = {
        {"surface switch off", 0, 1, 0, modelPlane, {elementPlaneStress}, 0, modelPlane, -1},
        {"no current set: the first shell", 1, 0, 0, modelSurface, {elementFrame2d, elementShell}, -1, modelSurface, 1},
        {"top hierarchy in a volume model", 1, 1, 1, modelVolume, {elementShell}, 0, modelSurface, -1},
        {"heat volume", 0, 1, 1, modelVolume, {elementVolumeHeat}, 0, modelVolume, 0},
        {"seepage volume", 0, 1, 1, modelVolume, {elementVolumeSeepage}, 0, modelVolume, 0},
        {"no current set: the axisymmetric solid", 1, 0, 0, modelPlane, {elementTruss2d, elementAxisymmetric}, -1, modelPlane, 1},
        {"a frame set does not suit a surface", 1, 0, 0, modelPlane, {elementFrame2d}, 0, modelPlane, -1},
    };
    EditPreferences kept = editPreferences;
    int16_t keptClass = analysisSettings.modelClass;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editPreferences.assignToSurfaces = c.surfaces;
        editPreferences.assignToVolumes = c.volumes;
        editPreferences.assignTopHierarchyOnly = c.topOnly;
        analysisSettings.modelClass = c.modelClass;
        std::vector<PropertySet*> sets;
        for (int16_t type : c.types) sets.push_back(createPropertySet(type, 1));
        currentPropertySet = c.current >= 0 ? sets[(size_t)c.current] : nullptr;
        PropertySet* expected = c.expected >= 0 ? sets[(size_t)c.expected] : nullptr;
        if (c.kind == modelVolume) {
            EXPECT_EQ(shouldAssignCurrentSetToGeneratedMesh(c.kind), expected != nullptr);
            EXPECT_EQ(currentPropertySet, expected);
        } else {
            // The surface commit assigns what the switches allow.
            selectionState.pickedCurveCount = 0;
            Node* a = node(0, 0);
            Node* b = node(1, 0);
            Node* d = node(0, 1);
            startSurfaceMeshForPickedCurves();
            Element* e = createGeneratedSurfaceElement(3);
            e->nodes[0] = a, e->nodes[1] = b, e->nodes[2] = d;
            meshWorkLists.surfaceElements[meshWorkLists.surfaceElementCount++] = e;
            for (Node* n : {a, b, d}) {
                ensureSurfaceNodeListCapacity();
                meshWorkLists.surfaceNodes[meshWorkLists.surfaceNodeCount++] = n;
            }
            ASSERT_TRUE(commitGeneratedSurfaceMesh(1));
            EXPECT_EQ(lastSurface()->elements[0]->propertySet, expected);
            if (expected) EXPECT_EQ(currentPropertySet, expected);
        }
        clearAllPropertySets();
        currentPropertySet = nullptr;
    }
    editPreferences = kept;
    analysisSettings.modelClass = keptClass;
}

TEST_F(MeshRecords, EmptyRecordsAndConsecutiveEmptySurfacesGo) {
    SurfaceMesh* empty = createSurfaceMesh(0, 0, 0, 0, 0);
    EXPECT_EQ(empty->curves, nullptr);
    EXPECT_EQ(empty->elements, nullptr);
    EXPECT_EQ(empty->nodes, nullptr);
    EXPECT_EQ(empty->edges, nullptr);
    EXPECT_EQ(empty->facetPoints, nullptr);
    destroySurfaceMesh(empty);
    SurfaceMesh* kept = quadSurface(0, 1);
    for (int i = 0; i < 3; ++i) appendSurfaceMesh(createSurfaceMesh(0, 0, 0, 0, 0));
    SurfaceMesh* last = quadSurface(1, 1);
    removeEmptySurfaceMeshes();
    ASSERT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], kept);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], last);
    EXPECT_EQ(modelTables.surfaceMeshTable[2], nullptr);
}

TEST_F(MeshRecords, ASharedEdgeRecordOutlivesOneOfItsSurfaces) {
    SurfaceMesh* a = quadSurface(0, 1);
    SurfaceMesh* b = quadSurface(1, 1);
    SurfaceEdge* shared = createSurfaceEdgeRecord(a->nodes[0], a->nodes[1]);
    for (SurfaceMesh* s : {a, b}) {
        s->edgeCount = 1;
        s->edges = allocateArray<SurfaceEdge*>(1);
        s->edges[0] = shared;
    }
    shared->holders = 2;
    deleteSurfaceMeshAt(0);
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    // Still readable through the other surface (the sanitized build would see a freed record).
    EXPECT_EQ(b->edges[0]->holders, 1);
    EXPECT_NE(b->edges[0]->nodes[0], nullptr);
}

TEST_F(MeshRecords, FacesOfAVolumeAreKeptAndAVolumeDeletionParksItsFacesForUndo) {
    ReportRecorder reports;
    reports.answerQuestions(true);
    SurfaceMesh* seed = quadSurface(0, 1);
    SurfaceMesh* face = quadSurface(1, 0);
    VolumeMesh* volume = volumeOver({seed, face});
    face->selected = 1;
    EXPECT_FALSE(deleteSurfaceMeshesCommand());
    EXPECT_EQ(modelTables.surfaceMeshCount, 2);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_EQ(reports.notices()[0], "Surface(s) in volume could not be deleted.");

    face->selected = 0;
    volume->selected = 1;
    ASSERT_TRUE(deleteVolumeMeshesCommand());
    EXPECT_EQ(modelTables.volumeMeshCount, 0);
    // The standalone seed stays; the face goes with its volume, parked.
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshTable[0], seed);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], face);
    EXPECT_EQ(modelTables.volumeMeshTable[0], volume);

    undoVolumeDeletion();
    EXPECT_EQ(modelTables.volumeMeshCount, 1);
    EXPECT_EQ(modelTables.surfaceMeshCount, 2);
    EXPECT_EQ(modelTables.volumeMeshTable[0]->surfaces[1], face);

    // A second deletion, then a purge: the records are gone for good.
    volume->selected = 1;
    ASSERT_TRUE(deleteVolumeMeshesCommand());
    purgeDiscardedVolumeMeshes();
    EXPECT_EQ(modelTables.volumeMeshTable[0], nullptr);
    EXPECT_EQ(modelTables.surfaceMeshTable[1], nullptr);
    EXPECT_EQ(modelTables.surfaceMeshCount, 1);
}

TEST_F(MeshRecords, UndoOfAGenerationParksItsSurfacesAndKeepsTheDrawnCurves) {
    pick(rectangle(2, 2, 2, 2));
    firstNewCurveIndex = modelTables.curveCount;
    ASSERT_TRUE(generate(mapFourEdgeRegion, shapeQuad4));
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    undoSurfaceGeneration();
    EXPECT_EQ(modelTables.surfaceMeshCount, 0);
    EXPECT_NE(modelTables.surfaceMeshTable[0], nullptr);
    EXPECT_EQ(modelTables.curveCount, 4);
    // The next command purges it.
    purgeDiscardedSurfaceMeshes();
    EXPECT_EQ(modelTables.surfaceMeshTable[0], nullptr);
    EXPECT_EQ(modelTables.curveCount, 4);
}

// Records made in one block: each is a whole record of its own (shape, empty node arrays
// that do not overlap), and they go one by one by any destructor, in any order, the block
// with the last one (the leak and double-free checkers see the rest).
TEST_F(MeshRecords, RecordsMadeInOneBlockGoOneByOneInAnyOrder) {
    Element* records[4] = {};
    createElementRecords(records, 4, 4, 3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(records[i]->shapeCode, shapeTetra4);
        EXPECT_EQ(records[i]->auxiliaryIndex, -1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(records[i]->nodes[k], nullptr);
        if (i > 0) { EXPECT_GE(records[i]->nodes, records[i - 1]->nodes + 4); }
        if (i > 0) { EXPECT_GE(records[i]->nodeValues, records[i - 1]->nodeValues + 4); }
    }
    Node* a = node(0, 0, 0);
    Node* b = node(1, 0, 0);
    Node* c = node(0, 1, 0);
    Node* d = node(0, 0, 1);
    for (Element* e : records) {
        Node* corners[4] = {a, b, c, d};
        for (int k = 0; k < 4; ++k) e->nodes[k] = corners[k], e->nodeValues[k] = k;
        e->nodeWorkValues = allocateArray<double>(4);   // an array of its own goes with it
    }
    // Two go into a volume mesh, destroyed with it; the others go first and last.
    VolumeMesh* v = createVolumeMeshRecord();
    v->elementCount = 2;
    v->elements = allocateArray<Element*>(2);
    v->elements[0] = records[2], v->elements[1] = records[0];
    freeElementRecord(records[1]);
    destroyVolumeMeshRecord(v);
    EXPECT_EQ(records[3]->nodes[3], d);
    EXPECT_EQ(records[3]->nodeValues[3], 3.0);
    destroyElementRecord(records[3]);
}

// The facet triangles of two quadrilaterals share the points along their common side:
// the surface lists each point once, in the order of first reference, and a stale point
// of an earlier list that no triangle holds is dropped.
TEST_F(MeshRecords, FacetPointsAreListedOnceInTheOrderTheyAreFirstUsed) {
    Node* n[6] = {node(0, 0), node(1, 0), node(2, 0), node(2, 1), node(1, 1), node(0, 1)};
    Element* left = element({n[0], n[1], n[4], n[5]}, nullptr);
    Element* right = element({n[1], n[2], n[3], n[4]}, nullptr);
    SurfaceMesh* s = surfaceWith({left, right});
    SeedPoint* p[6];
    for (SeedPoint*& point : p) point = createPointRecord();
    const int corners[2][2][3] = {{{0, 1, 4}, {0, 4, 5}}, {{1, 2, 3}, {1, 3, 4}}};
    Element* both[2] = {left, right};
    for (int e = 0; e < 2; ++e) {
        both[e]->triangleCount = 2;
        allocateFacetTriangleTable(both[e]);
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) both[e]->triangles[3 * t + k] = p[corners[e][t][k]];
    }
    s->facetPointCount = 1;
    s->facetPoints = allocateArray<SeedPoint*>(1);
    s->facetPoints[0] = createPointRecord();   // held by no triangle
    EXPECT_EQ(collectSurfaceMeshElementTriples(s), s);
    ASSERT_EQ(s->facetPointCount, 6);
    const int order[6] = {0, 1, 4, 5, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s->facetPoints[i], p[order[i]]) << i;
    // A mesh without facet triangles gets an empty list.
    SurfaceMesh* plain = quadSurface(1, 1);
    collectSurfaceMeshElementTriples(plain);
    EXPECT_EQ(plain->facetPointCount, 0);
}

}  // namespace
