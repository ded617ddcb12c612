// The Boolean operation on two tetrahedral volume meshes: unit cubes overlapping by a box
// of v = 0.5 x 0.75 x 0.75 = 0.28125 give "A or B" 2 - v, "A and B" v and "A and not B"
// 1 - v, each result closed; the splitting boundaries part the union; the refusals leave
// the model as it was.
#include <gtest/gtest.h>

#include "mesh/mesh_operation.h"
#include "mesh/mesh_refinement.h"
#include "mesh/surface_mesh_intersection.h"
#include "mesh/volume_meshing.h"
#include "geometry/geometry_kinds.h"
#include "model/element_type_codes.h"
#include "model/model_records.h"
#include "platform/memory_blocks.h"
#include "model/model_tables.h"
#include "model/stage_table.h"
#include "session/selection_state.h"
#include "bench/icosphere.h"
#include "tests/mesh/tetra_cube.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr double overlap = 0.5 * 0.75 * 0.75;

class MeshOperation : public EmptyModel, protected TetraBox {
protected:
    void SetUp() override {
        EmptyModel::SetUp();
        analysisSettings.modelClass = modelVolume;
        meshOperationState().operandA = meshOperationState().operandB = nullptr;
    }
    void TearDown() override {
        for (int i = 0; i < maxRemeshRegions; ++i) releaseRemeshRegion(&remeshingRun().remeshRegions[i]);
        selectionState.pickedSurfaceCount = 0;
        meshOperationState() = {nullptr, nullptr, operationAOrB, splittingNone, nullptr, meshOperationState().toolBeforePanel};
        EmptyModel::TearDown();
    }
    SurfaceMesh* sphereSurface(const std::array<double, 3>& centre, int level) {
        const SphereFacets unit = unitIcosphere(level);
        std::vector<Node*> nodes;
        for (const auto& x : unit.points) nodes.push_back(point(x[0] + centre[0], x[1] + centre[1], x[2] + centre[2]));
        std::vector<Element*> triangles;
        for (const auto& tri : unit.triangles) triangles.push_back(triangle(nodes[(size_t)tri[0]], nodes[(size_t)tri[1]], nodes[(size_t)tri[2]]));
        return triangulatedSurface(triangles);
    }
    static void addSpherePrimitive(const std::array<double, 3>& centre, double radius) {
        SurfacePrimitive* sphere = createSurfacePrimitiveRecord();
        sphere->kind = primitiveSphere;
        sphere->firstPoint = createModelPointRecord();
        std::copy(centre.begin(), centre.end(), sphere->firstPoint->coordinates);
        sphere->axis[2] = 1;
        sphere->radius1 = radius;
        appendSurfacePrimitive(sphere);
    }
    // Signed volume of the triangles seen from the centre.
    static double enclosedVolume(const std::vector<const SurfaceMesh*>& meshes, const std::array<double, 3>& centre) {
        double v = 0;
        for (const SurfaceMesh* m : meshes)
            for (int32_t e = 0; e < m->elementCount; ++e) {
                const Element* t = m->elements[e];
                double p[3][3];
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 3; ++k) p[i][k] = t->nodes[i]->coordinates[k] - centre[(size_t)k];
                v += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                      p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
            }
        return v;
    }
    // Sides not used once each way by the triangles of the meshes.
    static int unpairedSides(const std::vector<const SurfaceMesh*>& meshes) {
        std::map<std::pair<const Node*, const Node*>, int> sides;
        for (const SurfaceMesh* m : meshes)
            for (int32_t e = 0; e < m->elementCount; ++e)
                for (int i = 0; i < 3; ++i) ++sides[{m->elements[e]->nodes[i], m->elements[e]->nodes[(i + 1) % 3]}];
        int unpaired = 0;
        for (const auto& [side, uses] : sides) {
            const auto back = sides.find({side.second, side.first});
            unpaired += uses != 1 || back == sides.end() || back->second != 1;
        }
        return unpaired;
    }
    std::vector<double> resultVolumes() {
        std::vector<double> v;
        for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) v.push_back(tetrahedraVolume(modelTables.volumeMeshTable[i]));
        std::sort(v.begin(), v.end());
        return v;
    }
};

struct OperationCase {
    const char* name;
    int16_t operation, splitting;
    std::vector<double> volumes;   // ascending
    std::array<double, 3> originB = {0.5, 0.25, 0.25};
    double sideB = 1;
    int cellsB = 3;
    int16_t surfacesOfFirst = 0;   // bounding surfaces of the smallest result, 0 unchecked
    int eulerOfEach = 2;           // of each result's boundary: 2 a sphere, 4 with a cavity
};

// V - E + F of the triangles bounding the volume.
int boundaryEulerCharacteristic(const VolumeMesh* v) {
    std::set<const Node*> nodes;
    std::set<std::pair<const Node*, const Node*>> edges;
    int faces = 0;
    for (int16_t s = 0; s < v->surfaceCount; ++s)
        for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e, ++faces) {
            const Element* t = v->surfaces[s]->elements[e];
            for (int k = 0; k < 3; ++k) {
                const Node* p = t->nodes[k];
                const Node* q = t->nodes[(k + 1) % 3];
                nodes.insert(p);
                edges.insert({std::min(p, q), std::max(p, q)});
            }
        }
    return (int)nodes.size() - (int)edges.size() + faces;
}
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class BooleanResults : public MeshOperation, public testing::WithParamInterface<OperationCase> {};

TEST_P(BooleanResults, VolumesFollowTheOverlapAndEveryResultIsClosed) {
    // A the unit cube of 5 cells a side, B one of 3 offset by (0.5, 0.25, 0.25) unless the
    // case says otherwise: no grid plane of one meets a face of the other.
    const OperationCase& c = GetParam();
    meshOperationState().operandA = build({0, 0, 0}, 1, 5);
    meshOperationState().operandB = build(c.originB, c.sideB, c.cellsB);
    meshOperationState().booleanOperation = c.operation;
    meshOperationState().splittingBoundary = c.splitting;
    ReportRecorder recorder;
    ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
    EXPECT_EQ(meshOperationState().operandA, nullptr);
    const std::vector<double> found = resultVolumes();
    ASSERT_EQ(found.size(), c.volumes.size()) << testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.volumes[i], 1e-10);
    if (c.surfacesOfFirst) {
        const VolumeMesh* smallest = *std::min_element(modelTables.volumeMeshTable, modelTables.volumeMeshTable + modelTables.volumeMeshCount,
                                                       [](const VolumeMesh* x, const VolumeMesh* y) { return tetrahedraVolume(x) < tetrahedraVolume(y); });
        EXPECT_EQ(smallest->surfaceCount, c.surfacesOfFirst);
    }
    for (int32_t i = 0; i < modelTables.volumeMeshCount; ++i) {
        SCOPED_TRACE(i);
        expectClosedVolume(modelTables.volumeMeshTable[i], tetrahedraVolume(modelTables.volumeMeshTable[i]), 1e-10);
        EXPECT_EQ(boundaryEulerCharacteristic(modelTables.volumeMeshTable[i]), c.eulerOfEach);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshOperation, BooleanResults,
    testing::Values(OperationCase{"AOrB", operationAOrB, splittingNone, {2 - overlap}},
                    OperationCase{"AAndB", operationAAndB, splittingNone, {overlap}},
                    OperationCase{"ANotB", operationANotB, splittingNone, {1 - overlap}},
                    OperationCase{"AOrBSplitByBoth", operationAOrB, splittingAAndB, {overlap, 1 - overlap, 1 - overlap}},
                    OperationCase{"AOrBSplitByA", operationAOrB, splittingA, {1 - overlap, 1}},
                    OperationCase{"AOrBSplitByB", operationAOrB, splittingB, {1 - overlap, 1}},
                    // B, 0.4 a side, wholly inside A (its corners on none of A's faces between tetrahedra):
                    // a cavity bounded by B's six faces.
                    OperationCase{"ANotBInside", operationANotB, splittingNone, {1 - 0.064}, {0.31, 0.33, 0.35}, 0.4, 2, 12, 4},
                    OperationCase{"AOrBInside", operationAOrB, splittingNone, {1}, {0.31, 0.33, 0.35}, 0.4, 2, 6},
                    OperationCase{"AAndBInside", operationAAndB, splittingNone, {0.064}, {0.31, 0.33, 0.35}, 0.4, 2, 6},
                    // B offset by (0.5, 0, 0): four faces of each lie in the planes of the other's,
                    // overlapping over half their area, kept once; the overlap is 0.5.
                    OperationCase{"AOrBFacesInCommon", operationAOrB, splittingNone, {1.5}, {0.5, 0, 0}},
                    OperationCase{"AAndBFacesInCommon", operationAAndB, splittingNone, {0.5}, {0.5, 0, 0}},
                    OperationCase{"ANotBFacesInCommon", operationANotB, splittingNone, {0.5}, {0.5, 0, 0}},
                    // B offset by (1, 0.25, 0.25): face to face over 0.75 x 0.75, the two on either
                    // side of the piece in common; the union is one volume of 2, and A keeps itself.
                    OperationCase{"AOrBFaceToFace", operationAOrB, splittingNone, {2}, {1, 0.25, 0.25}},
                    OperationCase{"ANotBFaceToFace", operationANotB, splittingNone, {1}, {1, 0.25, 0.25}}),
    [](const testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

// B standing on A's corner (1, 1, 1) with a node in common, turned about the diagonal
// there: accepted, B takes its own copy of the node, and "A or B" gives the two cubes apart.
TEST_F(MeshOperation, ACornerInCommonIsAcceptedAndBTakesItsOwnNode) {
    VolumeMesh* a = build({0, 0, 0}, 1, 2);
    // B's grid starts on A's corner node: merged, as a mesher identifying nodes would.
    VolumeMesh* b = build({1, 1, 1}, 1, 2);
    Node* corner = nullptr;
    for (int32_t i = 0; i < a->nodeCount && !corner; ++i)
        for (int32_t j = 0; j < b->nodeCount && !corner; ++j)
            if (a->nodes[i] != b->nodes[j] && std::fabs(a->nodes[i]->coordinates[0] - 1) + std::fabs(a->nodes[i]->coordinates[1] - 1) +
                                                      std::fabs(a->nodes[i]->coordinates[2] - 1) + std::fabs(b->nodes[j]->coordinates[0] - 1) +
                                                      std::fabs(b->nodes[j]->coordinates[1] - 1) + std::fabs(b->nodes[j]->coordinates[2] - 1) < 1e-12) {
                corner = a->nodes[i];
                Node* gone = b->nodes[j];
                for (int32_t e = 0; e < b->elementCount; ++e)
                    for (int k = 0; k < 4; ++k)
                        if (b->elements[e]->nodes[k] == gone) b->elements[e]->nodes[k] = corner;
                for (int16_t s = 0; s < b->surfaceCount; ++s) {
                    SurfaceMesh* f = b->surfaces[s];
                    for (int32_t n = 0; n < f->nodeCount; ++n)
                        if (f->nodes[n] == gone) f->nodes[n] = corner;
                    for (int32_t e = 0; e < f->elementCount; ++e)
                        for (int k = 0; k < 3; ++k)
                            if (f->elements[e]->nodes[k] == gone) f->elements[e]->nodes[k] = corner;
                    for (int32_t e = 0; e < f->edgeCount; ++e)
                        for (Node*& end : f->edges[e]->nodes)
                            if (end == gone) end = corner;
                }
                b->nodes[j] = corner;
            }
    ASSERT_NE(corner, nullptr);
    // Turned by 20 degrees about the diagonal through the corner, so that no face of B
    // lies in a plane of A's: B stays where every coordinate is at least 1 along it.
    const double c = std::cos(20 * M_PI / 180), s = std::sin(20 * M_PI / 180), u = 1 / std::sqrt(3.0);
    for (int32_t i = 0; i < b->nodeCount; ++i) {
        Node* n = b->nodes[i];
        if (n == corner) continue;
        double d[3] = {n->coordinates[0] - 1, n->coordinates[1] - 1, n->coordinates[2] - 1};
        const double along = u * (d[0] + d[1] + d[2]);
        const double k[3] = {u, u, u};
        const double kxd[3] = {k[1] * d[2] - k[2] * d[1], k[2] * d[0] - k[0] * d[2], k[0] * d[1] - k[1] * d[0]};
        for (int j = 0; j < 3; ++j) n->coordinates[j] = 1 + d[j] * c + kxd[j] * s + k[j] * along * (1 - c);
    }
    meshOperationState().operandA = a, meshOperationState().operandB = b;
    ReportRecorder recorder;
    ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
    EXPECT_TRUE(recorder.notices().empty());
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    std::set<const Node*> first;
    for (int32_t e = 0; e < modelTables.volumeMeshTable[0]->elementCount; ++e)
        first.insert(modelTables.volumeMeshTable[0]->elements[e]->nodes, modelTables.volumeMeshTable[0]->elements[e]->nodes + 4);
    int32_t shared = 0;
    for (int32_t e = 0; e < modelTables.volumeMeshTable[1]->elementCount; ++e)
        for (int k = 0; k < 4; ++k) shared += (int32_t)first.count(modelTables.volumeMeshTable[1]->elements[e]->nodes[k]);
    EXPECT_EQ(shared, 0);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectClosedVolume(modelTables.volumeMeshTable[i], 1, 1e-12);
    }
}

// A stray triangle of B's crossing B's own face x = 0.5 inside A: the cut never meets the
// two (one operand), so the space of "A and B" is bounded by crossing faces and no mesher
// fills it. The notice comes, and A and B are back as they were before the cut.
// Quadratic cubes ("Make Quadratic" on the two cubes) are operated on by their corners:
// "A or B" 2 - v and "A and not B" 1 - v, each closed, every tetrahedron and triangle of
// the result quadratic with each mid-side node at the middle of its edge, the triangles'
// ones those of the tetrahedra under them.
TEST_F(MeshOperation, QuadraticCubesGiveTheLinearVolumesWithMidSideNodesAtTheMiddles) {
    static const int corners[4] = {0, 2, 4, 9};
    static const int tetraMids[6][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}, {6, 0, 9}, {7, 2, 9}, {8, 4, 9}};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    auto offMiddle = [](const Element* e, const int (*mids)[3], int count) {
        double worst = 0;
        for (int m = 0; m < count; ++m)
            for (int i = 0; i < 3; ++i)
                worst = std::fmax(worst, std::fabs(e->nodes[mids[m][0]]->coordinates[i] -
                                                   0.5 * (e->nodes[mids[m][1]]->coordinates[i] + e->nodes[mids[m][2]]->coordinates[i])));
        return worst;
    };
    for (const auto& [operation, volume] : {std::pair<int16_t, double>{operationAOrB, 2 - overlap}, {operationANotB, 1 - overlap}}) {
        SCOPED_TRACE(operation);
        TearDown();
        SetUp();
        VolumeMesh* a = build({0, 0, 0}, 1, 5);
        VolumeMesh* b = build({0.5, 0.25, 0.25}, 1, 3);
        makeAllElementsQuadratic();
        ASSERT_EQ(a->elements[0]->nodeCount, 10);
        meshOperationState().operandA = a, meshOperationState().operandB = b;
        meshOperationState().booleanOperation = operation;
        ReportRecorder recorder;
        ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        std::map<FaceKey, int> uses;
        std::set<const Node*> midsOfTetrahedra;
        double sum = 0, worst = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* t = v->elements[e];
            ASSERT_EQ(t->nodeCount, 10);
            const Node* c[4];
            for (int k = 0; k < 4; ++k) c[k] = t->nodes[corners[k]];
            double u[3], w[3], x[3];
            for (int i = 0; i < 3; ++i)
                u[i] = c[1]->coordinates[i] - c[0]->coordinates[i], w[i] = c[2]->coordinates[i] - c[0]->coordinates[i],
                x[i] = c[3]->coordinates[i] - c[0]->coordinates[i];
            const double six = u[0] * (w[1] * x[2] - w[2] * x[1]) - u[1] * (w[0] * x[2] - w[2] * x[0]) + u[2] * (w[0] * x[1] - w[1] * x[0]);
            EXPECT_GT(std::fabs(six), 1e-14);
            sum += std::fabs(six) / 6;
            for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}) ++uses[faceKey(c[f[0]], c[f[1]], c[f[2]])];
            worst = std::fmax(worst, offMiddle(t, tetraMids, 6));
            for (const auto& m : tetraMids) midsOfTetrahedra.insert(t->nodes[m[0]]);
        }
        std::set<FaceKey> open, triangles;
        for (const auto& [face, count] : uses) {
            EXPECT_LE(count, 2);
            if (count == 1) open.insert(face);
        }
        for (int16_t s = 0; s < v->surfaceCount; ++s)
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
                const Element* tri = v->surfaces[s]->elements[e];
                ASSERT_EQ(tri->nodeCount, 6);
                triangles.insert(faceKey(tri->nodes[0], tri->nodes[2], tri->nodes[4]));
                worst = std::fmax(worst, offMiddle(tri, triangleMids, 3));
                for (const auto& m : triangleMids) EXPECT_TRUE(midsOfTetrahedra.count(tri->nodes[m[0]]));
            }
        EXPECT_EQ(open, triangles);
        EXPECT_NEAR(sum, volume, 1e-10);
        EXPECT_LE(worst, 1e-12);
    }
}

TEST_F(MeshOperation, ARefillThatFailsPutsAAndBBack) {
    VolumeMesh* a = build({0, 0, 0}, 1, 5);
    VolumeMesh* b = build({0.5, 0.25, 0.25}, 1, 3);
    SurfaceMesh* stray = triangulatedSurface({triangle(point(0.4, 0.5, 0.5), point(0.7, 0.45, 0.6), point(0.7, 0.6, 0.45))});
    b->surfaces = reallocateArray(b->surfaces, b->surfaceCount + 1);
    b->surfaces[b->surfaceCount++] = stray;
    const std::vector<SurfaceMesh*> surfacesA(a->surfaces, a->surfaces + a->surfaceCount),
        surfacesB(b->surfaces, b->surfaces + b->surfaceCount),
        table(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount);
    const std::vector<Node*> nodes(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    const std::vector<Element*> tetrahedraA(a->elements, a->elements + a->elementCount);
    meshOperationState().operandA = a, meshOperationState().operandB = b;
    meshOperationState().booleanOperation = operationAAndB;
    ReportRecorder recorder;
    EXPECT_FALSE(runMeshOperation());
    ASSERT_FALSE(recorder.notices().empty());
    EXPECT_EQ(recorder.notices().back(), "Mesh operation failed at the stage of solid mesh generation.");
    ASSERT_EQ(modelTables.volumeMeshCount, 2);
    EXPECT_EQ(modelTables.volumeMeshTable[0], a);
    EXPECT_EQ(std::vector<SurfaceMesh*>(a->surfaces, a->surfaces + a->surfaceCount), surfacesA);
    EXPECT_EQ(std::vector<SurfaceMesh*>(b->surfaces, b->surfaces + b->surfaceCount), surfacesB);
    EXPECT_EQ(std::vector<SurfaceMesh*>(modelTables.surfaceMeshTable, modelTables.surfaceMeshTable + modelTables.surfaceMeshCount), table);
    EXPECT_EQ(std::vector<Node*>(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount), nodes);
    EXPECT_EQ(std::vector<Element*>(a->elements, a->elements + a->elementCount), tetrahedraA);
    EXPECT_EQ(meshOperationState().operandA, a);
    expectClosedVolume(a, 1, 1e-12);
}

TEST_F(MeshOperation, RefusalsLeaveTheOperandsAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(VolumeMesh*, VolumeMesh*)> spoil, mend;
        const char* notice;
    };
    SurfaceMesh* shared = nullptr;
    const Case cases[] = {
        {"an element of six nodes", [](VolumeMesh* a, VolumeMesh*) { a->elements[3]->nodeCount = 6; },
         [](VolumeMesh* a, VolumeMesh*) { a->elements[3]->nodeCount = 4; },
         "Mesh operation can be applied to the volumes with tetrahedral elements only."},
        {"a bounding surface of both",
         [&](VolumeMesh* a, VolumeMesh* b) { shared = b->surfaces[0], b->surfaces[0] = a->surfaces[0]; },
         [&](VolumeMesh*, VolumeMesh* b) { b->surfaces[0] = shared; },
         "Mesh operation cannot be applied to the selected volumes, because they are connected."},
        {"a boundary curve of both",
         [&](VolumeMesh* a, VolumeMesh* b) {
             a->surfaces[0]->curves = allocateArray<Curve*>(1), b->surfaces[0]->curves = allocateArray<Curve*>(1);
             a->surfaces[0]->curves[0] = b->surfaces[0]->curves[0] = createCurveRecord();
             a->surfaces[0]->curveCount = b->surfaces[0]->curveCount = 1;
         },
         [&](VolumeMesh* a, VolumeMesh* b) {
             destroyCurveRecord(a->surfaces[0]->curves[0]);
             freeBlock(a->surfaces[0]->curves), freeBlock(b->surfaces[0]->curves);
             a->surfaces[0]->curves = b->surfaces[0]->curves = nullptr;
             a->surfaces[0]->curveCount = b->surfaces[0]->curveCount = 0;
         },
         "Mesh operation cannot be applied to the selected volumes, because they are connected."},
        {"a model of two stages",
         [](VolumeMesh*, VolumeMesh*) {
             analysisSettings.staged = 1;
             ASSERT_TRUE(createStage());
             ASSERT_TRUE(createStage());
         },
         [](VolumeMesh*, VolumeMesh*) {},
         "Mesh operation is not allowed for a model with multiple stages."},
    };
    VolumeMesh* a = build({0, 0, 0}, 1, 2);
    VolumeMesh* b = build({0.5, 0.25, 0.25}, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meshOperationState().operandA = a, meshOperationState().operandB = b;
        const int32_t nodes = modelTables.nodeCount, surfaces = modelTables.surfaceMeshCount;
        const int32_t elementsA = a->elementCount;
        c.spoil(a, b);
        ReportRecorder recorder;
        EXPECT_FALSE(runMeshOperation());
        c.mend(a, b);
        EXPECT_EQ(recorder.notices(), std::vector<std::string>{c.notice});
        EXPECT_EQ(modelTables.volumeMeshCount, 2);
        EXPECT_EQ(modelTables.surfaceMeshCount, surfaces);
        EXPECT_EQ(modelTables.nodeCount, nodes);
        EXPECT_EQ(a->elementCount, elementsA);
        EXPECT_EQ(meshOperationState().operandA, a);
    }
}

}  // namespace

// Two unit spheres, each a subdivided icosahedron (20 4^k triangles, its points on the
// sphere), meshed by the generator: the curved faces cross along a closed line and the
// bands about it are meshed anew. The three parts of "A or B" split by both boundaries are
// the other results and add up to it. Against the uncut operands the results count as sets
// up to what the new bands cut off the faceted balls (their nodes lie on the facets: never
// more, and within 1 %); the faceted balls lie inside the true ones, so "A and B" lies
// within the lens of the two balls and "A or B" within their union, each by no more than
// the two faceted shells miss of their balls. In the larger cases tetrahedra of the
// generator's meshes reach through the other surface with every node clear of it.
struct SpherePair {
    int level;
    std::array<double, 3> centreB;
};
class CrossingSpheres : public MeshOperation, public ::testing::WithParamInterface<SpherePair> {
protected:
    VolumeMesh* sphere(const std::array<double, 3>& centre, int level) {
        const SphereFacets unit = unitIcosphere(level);
        const auto& p = unit.points;
        const auto& f = unit.triangles;
        std::vector<Node*> nodes;
        for (const auto& x : p) nodes.push_back(point(x[0] + centre[0], x[1] + centre[1], x[2] + centre[2]));
        std::vector<Element*> triangles;
        for (const auto& tri : f) triangles.push_back(triangle(nodes[(size_t)tri[0]], nodes[(size_t)tri[1]], nodes[(size_t)tri[2]]));
        SurfaceMesh* surface = triangulatedSurface(triangles);
        ensurePickedSurfaceListCapacity(0);
        selectionState.pickedSurfaceList[0] = surface;
        selectionState.pickedSurfaceCount = 1;
        sizeVariation = mediumElementSize;
        const int32_t before = modelTables.volumeMeshCount;
        if (meshVolumeWithGenerator() != 1 || modelTables.volumeMeshCount != before + 1) return nullptr;
        return modelTables.volumeMeshTable[before];
    }
};

TEST_P(CrossingSpheres, ResultsCountAsSetsAndEachIsClosed) {
    const SpherePair c = GetParam();
    const double d = std::sqrt(c.centreB[0] * c.centreB[0] + c.centreB[1] * c.centreB[1] + c.centreB[2] * c.centreB[2]);
    const double lens = M_PI * (4 + d) * (2 - d) * (2 - d) / 12, ball = 4 * M_PI / 3;
    double volumeA = 0, volumeB = 0;
    std::map<int16_t, double> found;
    std::vector<double> split;
    for (int16_t operation : std::initializer_list<int16_t>{operationAAndB, operationAOrB, operationANotB, 0}) {
        SCOPED_TRACE(operation);
        TearDown();
        SetUp();
        if (operation == 0) meshOperationState().splittingBoundary = splittingAAndB;
        VolumeMesh* a = sphere({0, 0, 0}, c.level);
        VolumeMesh* b = sphere(c.centreB, c.level);
        ASSERT_TRUE(a && b);
        volumeA = tetrahedraVolume(a), volumeB = tetrahedraVolume(b);
        meshOperationState().operandA = a, meshOperationState().operandB = b;
        meshOperationState().booleanOperation = operation == 0 ? operationAOrB : operation;
        ReportRecorder recorder;
        ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
        if (operation == 0) {
            ASSERT_EQ(modelTables.volumeMeshCount, 3);
            for (int32_t v = 0; v < 3; ++v) {
                split.push_back(tetrahedraVolume(modelTables.volumeMeshTable[v]));
                expectClosedVolume(modelTables.volumeMeshTable[v], split.back(), 1e-10);
            }
            continue;
        }
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* result = modelTables.volumeMeshTable[0];
        found[operation] = tetrahedraVolume(result);
        expectClosedVolume(result, found[operation], 1e-10);
        EXPECT_EQ(boundaryEulerCharacteristic(result), 2);
    }
    EXPECT_NEAR(split[0] + split[1] + split[2], found[operationAOrB], 1e-9);
    for (int16_t operation : {operationAAndB, operationANotB}) {
        double nearest = 1e300;
        for (double part : split) nearest = std::fmin(nearest, std::fabs(part - found[operation]));
        EXPECT_LE(nearest, 1e-9) << operation;
    }
    // A as its band was meshed anew: its new nodes lie on the faceted (convex) ball, so it
    // holds no more than the ball did, and within 1 % of it.
    const double remeshedA = found[operationANotB] + found[operationAAndB];
    EXPECT_LE(remeshedA, volumeA + 1e-12);
    EXPECT_GE(remeshedA, 0.99 * volumeA);
    EXPECT_LE(found[operationAOrB], volumeA + volumeB - found[operationAAndB] + 1e-12);
    EXPECT_GE(found[operationAOrB], 0.99 * (volumeA + volumeB - found[operationAAndB]));
    const double missed = (ball - volumeA) + (ball - volumeB);
    EXPECT_LE(found[operationAAndB], lens + 1e-12);
    EXPECT_GE(found[operationAAndB], lens - missed);
    EXPECT_LE(found[operationAOrB], 2 * ball - lens + 1e-12);
    EXPECT_GE(found[operationAOrB], 2 * ball - lens - missed);
    std::printf("A %.6f, A meshed anew %.6f; A and B %.6f in [%.6f, %.6f]\n", volumeA, remeshedA, found[operationAAndB], lens - missed, lens);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrossingSpheres,
                         ::testing::Values(SpherePair{2, {0.3, 0.32, 0.24}}, SpherePair{4, {0.5, 0.4, 0.3}},
                                           SpherePair{3, {0.9, 0.1, 0.05}}),
                         [](const ::testing::TestParamInfo<SpherePair>& info) {
                             return std::to_string(20 << (2 * info.param.level)) + "Triangles";
                         });

// Edit > Intersect's engine on two crossing sphere surfaces: each curved band is meshed
// anew between the cut line and its outline (the seeds along the line had turned one by
// one, some against the rest, and the front never closed). The parts of each sphere close
// up again, every side once each way, and enclose what the faceted ball did: new nodes lie
// on its facets, so at most its volume and within 1 % of it, and within 5 % of 4 pi / 3.
TEST_F(MeshOperation, CrossingSphereSurfacesHaveTheirCurvedBandsMeshedAnewAndCloseAgain) {
    auto surfaceOf = [&](const std::array<double, 3>& centre, int level) {
        const SphereFacets unit = unitIcosphere(level);
        std::vector<Node*> nodes;
        for (const auto& x : unit.points) nodes.push_back(point(x[0] + centre[0], x[1] + centre[1], x[2] + centre[2]));
        std::vector<Element*> triangles;
        for (const auto& tri : unit.triangles) triangles.push_back(triangle(nodes[(size_t)tri[0]], nodes[(size_t)tri[1]], nodes[(size_t)tri[2]]));
        return triangulatedSurface(triangles);
    };
    auto signedVolume = [](const std::vector<const SurfaceMesh*>& meshes, const std::array<double, 3>& centre) {
        double v = 0;
        for (const SurfaceMesh* m : meshes)
            for (int32_t e = 0; e < m->elementCount; ++e) {
                const Element* t = m->elements[e];
                double p[3][3];
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 3; ++k) p[i][k] = t->nodes[i]->coordinates[k] - centre[(size_t)k];
                v += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                      p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6;
            }
        return v;
    };
    const std::array<double, 3> centreB = {0.5, 0.4, 0.3};
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        SurfaceMesh* a = surfaceOf({0, 0, 0}, level);
        SurfaceMesh* b = surfaceOf(centreB, level);
        const double facetedA = signedVolume({a}, {0, 0, 0}), facetedB = signedVolume({b}, centreB);
        ReportRecorder recorder;
        const SurfaceMeshCut cut = cutSurfaceMeshGroups({a, b}, {}, false, false);
        ASSERT_EQ(cut.result, 1) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
        for (int s = 0; s < 2; ++s) {
            const SurfaceMesh* parent = s == 0 ? a : b;
            const std::array<double, 3> centre = s == 0 ? std::array<double, 3>{0, 0, 0} : centreB;
            std::vector<const SurfaceMesh*> parts;
            for (const auto& [part, from] : cut.parts)
                if (from == parent) parts.push_back(part);
            ASSERT_EQ(parts.size(), 2u);
            std::map<std::pair<const Node*, const Node*>, int> sides;
            for (const SurfaceMesh* m : parts)
                for (int32_t e = 0; e < m->elementCount; ++e)
                    for (int i = 0; i < 3; ++i) ++sides[{m->elements[e]->nodes[i], m->elements[e]->nodes[(i + 1) % 3]}];
            int unpaired = 0;
            for (const auto& [side, uses] : sides) unpaired += uses != 1 || sides.count({side.second, side.first}) == 0 || sides.at({side.second, side.first}) != 1;
            EXPECT_EQ(unpaired, 0);
            const double faceted = s == 0 ? facetedA : facetedB, enclosed = std::fabs(signedVolume(parts, centre));
            EXPECT_LE(enclosed, std::fabs(faceted) + 1e-12);
            EXPECT_GE(enclosed, 0.99 * std::fabs(faceted));
            EXPECT_GE(enclosed, 0.95 * 4 * M_PI / 3);
        }
    }
}

// The spheres in the model as primitives, or drawn without (each then the one quadric
// through its mesh's nodes): the nodes the cut makes go onto them, those of the cut line
// onto both (the circle where they meet), the others of each band onto its own sphere,
// to 1e-9, where they had stayed on the old facets. The parts close up again,
// every side once each way; each sphere's parts now bound a polyhedron inscribed in the
// ball, so they enclose at most 4 pi / 3, and at least the faceted ball less 0.2 % of it
// (the band's triangles along the line are a little longer than the old ones: 0.12 % at
// 320 triangles; with the nodes on the facets the parts had enclosed 0.66 % less).
TEST_F(MeshOperation, CrossingSphereSurfacesOnSpherePrimitivesHaveTheirNewNodesOnTheSpheres) {
    const std::array<double, 3> centres[2] = {{0, 0, 0}, {0.5, 0.4, 0.3}};
    auto offSphere = [&](const double* x, int s) {
        return std::fabs(std::hypot(x[0] - centres[s][0], x[1] - centres[s][1], x[2] - centres[s][2]) - 1);
    };
    for (int level : {2, 3})
    for (bool onPrimitives : {true, false}) {
        SCOPED_TRACE(level);
        SCOPED_TRACE(onPrimitives ? "on primitives" : "without primitives");
        TearDown();
        SetUp();
        SurfaceMesh* spheres[2];
        double faceted[2];
        for (int s = 0; s < 2; ++s) {
            spheres[s] = sphereSurface(centres[s], level);
            faceted[s] = enclosedVolume({spheres[s]}, centres[s]);
            if (onPrimitives) addSpherePrimitive(centres[s], 1);
        }
        std::set<const Node*> had;
        for (SurfaceMesh* m : spheres) had.insert(m->nodes, m->nodes + m->nodeCount);
        ReportRecorder recorder;
        const SurfaceMeshCut cut = cutSurfaceMeshGroups({spheres[0], spheres[1]}, {}, false, false);
        ASSERT_EQ(cut.result, 1) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
        std::vector<const SurfaceMesh*> parts[2];
        for (const auto& [part, from] : cut.parts) parts[from == spheres[0] ? 0 : 1].push_back(part);
        int onBoth = 0;
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(parts[s].size(), 2u);
            EXPECT_EQ(unpairedSides(parts[s]), 0);
            double worst = 0;
            for (const SurfaceMesh* m : parts[s])
                for (int32_t i = 0; i < m->nodeCount; ++i) {
                    worst = std::fmax(worst, offSphere(m->nodes[i]->coordinates, s));
                    if (had.count(m->nodes[i])) continue;
                    onBoth += offSphere(m->nodes[i]->coordinates, 1 - s) < 1e-9;
                }
            EXPECT_LE(worst, 1e-9);
            const double enclosed = std::fabs(enclosedVolume(parts[s], centres[s]));
            EXPECT_LE(enclosed, 4 * M_PI / 3 + 1e-12);
            EXPECT_GE(enclosed, 0.998 * std::fabs(faceted[s]));
            std::printf("level %d sphere %d: faceted %.6f, parts %.6f\n", level, s, std::fabs(faceted[s]), enclosed);
        }
        // The cut line's nodes are new, on both spheres.
        EXPECT_GT(onBoth, 0);
    }
}

// The operands' spheres in the model as primitives, or not (each then the quadric through
// its surface's nodes): "A or B" of two 320-triangle balls
// keeps every boundary node on one of the spheres to 1e-9 (the cut line's on both), so
// its boundary is inscribed in the union of the balls: closed, every side once each way,
// and at most 2 (4 pi / 3) - lens, lens = pi (4 + d) (2 - d)^2 / 12; at least that less
// what the facets miss of the balls.
class CrossingSpheresOnPrimitives : public CrossingSpheres {};

TEST_F(CrossingSpheresOnPrimitives, AOrBKeepsEveryBoundaryNodeOnASphere) {
    const std::array<double, 3> centres[2] = {{0, 0, 0}, {0.5, 0.4, 0.3}};
    const double d = std::sqrt(0.5 * 0.5 + 0.4 * 0.4 + 0.3 * 0.3);
    const double lens = M_PI * (4 + d) * (2 - d) * (2 - d) / 12, ball = 4 * M_PI / 3;
    for (bool onPrimitives : {true, false}) {
    SCOPED_TRACE(onPrimitives ? "on primitives" : "without primitives");
    TearDown();
    SetUp();
    VolumeMesh* operands[2] = {sphere(centres[0], 2), sphere(centres[1], 2)};
    ASSERT_TRUE(operands[0] && operands[1]);
    const double missed = 2 * ball - tetrahedraVolume(operands[0]) - tetrahedraVolume(operands[1]);
    if (onPrimitives)
        for (const auto& c : centres) addSpherePrimitive(c, 1);
    meshOperationState().operandA = operands[0], meshOperationState().operandB = operands[1];
    meshOperationState().booleanOperation = operationAOrB;
    ReportRecorder recorder;
    ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
    ASSERT_EQ(modelTables.volumeMeshCount, 1);
    const VolumeMesh* result = modelTables.volumeMeshTable[0];
    const double volume = tetrahedraVolume(result);
    expectClosedVolume(result, volume, 1e-10);
    EXPECT_EQ(boundaryEulerCharacteristic(result), 2);
    double worst = 0;
    for (int16_t s = 0; s < result->surfaceCount; ++s)
        for (int32_t i = 0; i < result->surfaces[s]->nodeCount; ++i) {
            const double* x = result->surfaces[s]->nodes[i]->coordinates;
            double off = 1e300;
            for (const auto& c : centres) off = std::fmin(off, std::fabs(std::hypot(x[0] - c[0], x[1] - c[1], x[2] - c[2]) - 1));
            worst = std::fmax(worst, off);
        }
    EXPECT_LE(worst, 1e-9);
    EXPECT_LE(volume, 2 * ball - lens + 1e-12);
    EXPECT_GE(volume, 2 * ball - lens - missed);
    std::printf("A or B %.6f in [%.6f, %.6f]\n", volume, 2 * ball - lens - missed, 2 * ball - lens);
    }
}

// The spheres made quadratic, their boundary mid-side nodes put on the unit spheres: the
// operation works on the corners, so the results count as sets by their corners as the
// linear spheres do, and lie within the lens and the union of the balls by what the
// facets miss. Each result's boundary closes, every side used once each way. Each
// operand's boundary is the sphere through its nodes, so every boundary node of a result
// lies on a sphere to 1e-9: the corners the cut made, the mid-side nodes the operands had
// and those made anew (from the straight middle of their edge, which misses the sphere by
// far more); those along the cut line on both, the circle where the spheres meet.
class QuadraticCrossingSpheres : public CrossingSpheres {};

TEST_F(QuadraticCrossingSpheres, NewMidSideNodesLieOnTheOperandsSpheres) {
    const std::array<double, 3> centres[2] = {{0, 0, 0}, {0.5, 0.4, 0.3}};
    const double d = std::sqrt(0.5 * 0.5 + 0.4 * 0.4 + 0.3 * 0.3);
    const double lens = M_PI * (4 + d) * (2 - d) * (2 - d) / 12, ball = 4 * M_PI / 3;
    auto offSphere = [&](const double* x, int operand) {
        double r = 0;
        for (int i = 0; i < 3; ++i) r += (x[i] - centres[operand][i]) * (x[i] - centres[operand][i]);
        return std::fabs(std::sqrt(r) - 1);
    };
    static const int corners[4] = {0, 2, 4, 9};
    static const int triangleMids[3][3] = {{1, 0, 2}, {3, 2, 4}, {5, 4, 0}};
    std::map<int16_t, double> found;
    double volumeA = 0, volumeB = 0;
    for (int16_t operation : std::initializer_list<int16_t>{operationAAndB, operationAOrB, operationANotB}) {
        SCOPED_TRACE(operation);
        TearDown();
        SetUp();
        VolumeMesh* operands[2] = {sphere(centres[0], 2), sphere(centres[1], 2)};
        ASSERT_TRUE(operands[0] && operands[1]);
        volumeA = tetrahedraVolume(operands[0]), volumeB = tetrahedraVolume(operands[1]);
        makeAllElementsQuadratic();
        std::set<const Node*> ownMids;
        for (int o = 0; o < 2; ++o)
            for (int16_t s = 0; s < operands[o]->surfaceCount; ++s)
                for (int32_t e = 0; e < operands[o]->surfaces[s]->elementCount; ++e) {
                    Element* t = operands[o]->surfaces[s]->elements[e];
                    ASSERT_EQ(t->nodeCount, 6);
                    for (const auto& m : triangleMids) {
                        Node* mid = t->nodes[m[0]];
                        if (!ownMids.insert(mid).second) continue;
                        double r = 0;
                        for (int i = 0; i < 3; ++i) r += (mid->coordinates[i] - centres[o][i]) * (mid->coordinates[i] - centres[o][i]);
                        for (int i = 0; i < 3; ++i) mid->coordinates[i] = centres[o][i] + (mid->coordinates[i] - centres[o][i]) / std::sqrt(r);
                    }
                }
        meshOperationState().operandA = operands[0], meshOperationState().operandB = operands[1];
        meshOperationState().booleanOperation = operation;
        ReportRecorder recorder;
        ASSERT_TRUE(runMeshOperation()) << (recorder.notices().empty() ? std::string() : recorder.notices().front());
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        const VolumeMesh* v = modelTables.volumeMeshTable[0];
        double sum = 0;
        std::map<FaceKey, int> uses;
        for (int32_t e = 0; e < v->elementCount; ++e) {
            const Element* t = v->elements[e];
            ASSERT_EQ(t->nodeCount, 10);
            const Node* c[4];
            for (int k = 0; k < 4; ++k) c[k] = t->nodes[corners[k]];
            double u[3], w[3], x[3];
            for (int i = 0; i < 3; ++i)
                u[i] = c[1]->coordinates[i] - c[0]->coordinates[i], w[i] = c[2]->coordinates[i] - c[0]->coordinates[i],
                x[i] = c[3]->coordinates[i] - c[0]->coordinates[i];
            const double six = u[0] * (w[1] * x[2] - w[2] * x[1]) - u[1] * (w[0] * x[2] - w[2] * x[0]) + u[2] * (w[0] * x[1] - w[1] * x[0]);
            EXPECT_GT(std::fabs(six), 1e-14);
            sum += std::fabs(six) / 6;
            for (const auto& f : {std::array<int, 3>{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}) ++uses[faceKey(c[f[0]], c[f[1]], c[f[2]])];
        }
        found[operation] = sum;
        std::set<FaceKey> open, triangles;
        for (const auto& [face, count] : uses) {
            EXPECT_LE(count, 2);
            if (count == 1) open.insert(face);
        }
        std::map<std::pair<const Node*, const Node*>, int> sides;
        int ownKept = 0, madeAnew = 0, alongTheCut = 0;
        double worstCorner = 0, worstOwn = 0, worstNew = 0, worstOnBoth = 0, middleOffSphere = 0;
        std::set<const Node*> seen;
        // The spheres a node lies on, as bits.
        auto spheresOf = [&](const double* x) { return (offSphere(x, 0) <= 1e-9 ? 1 : 0) | (offSphere(x, 1) <= 1e-9 ? 2 : 0); };
        for (int16_t s = 0; s < v->surfaceCount; ++s)
            for (int32_t e = 0; e < v->surfaces[s]->elementCount; ++e) {
                const Element* tri = v->surfaces[s]->elements[e];
                ASSERT_EQ(tri->nodeCount, 6);
                triangles.insert(faceKey(tri->nodes[0], tri->nodes[2], tri->nodes[4]));
                for (int k = 0; k < 3; ++k) {
                    ++sides[{tri->nodes[2 * k], tri->nodes[(2 * k + 2) % 6]}];
                    const double* x = tri->nodes[2 * k]->coordinates;
                    worstCorner = std::fmax(worstCorner, std::fmin(offSphere(x, 0), offSphere(x, 1)));
                }
                for (const auto& m : triangleMids) {
                    const Node* mid = tri->nodes[m[0]];
                    if (!seen.insert(mid).second) continue;
                    const int on = spheresOf(tri->nodes[m[1]]->coordinates) & spheresOf(tri->nodes[m[2]]->coordinates);
                    ASSERT_NE(on, 0);
                    const int o = on == 2 ? 1 : 0;
                    if (ownMids.count(mid)) {
                        ++ownKept;
                        worstOwn = std::fmax(worstOwn, offSphere(mid->coordinates, o));
                        continue;
                    }
                    double middle[3];
                    for (int i = 0; i < 3; ++i) middle[i] = 0.5 * (tri->nodes[m[1]]->coordinates[i] + tri->nodes[m[2]]->coordinates[i]);
                    middleOffSphere = std::fmax(middleOffSphere, offSphere(middle, o));
                    // An edge whose corners both lie on the circle may still be an edge of one sphere.
                    if (on == 3 && spheresOf(mid->coordinates) == 3) {
                        ++alongTheCut;
                        worstOnBoth = std::fmax(worstOnBoth, std::fmax(offSphere(mid->coordinates, 0), offSphere(mid->coordinates, 1)));
                        continue;
                    }
                    ++madeAnew;
                    worstNew = std::fmax(worstNew, std::fmin(offSphere(mid->coordinates, 0), offSphere(mid->coordinates, 1)));
                }
            }
        EXPECT_EQ(open, triangles);
        int unpaired = 0;
        for (const auto& [side, count] : sides) unpaired += count != 1 || !sides.count({side.second, side.first}) || sides.at({side.second, side.first}) != 1;
        EXPECT_EQ(unpaired, 0);
        EXPECT_GT(ownKept, 0);
        EXPECT_GT(madeAnew, 0);
        EXPECT_GT(alongTheCut, 0);
        EXPECT_LE(worstCorner, 1e-9);
        EXPECT_LE(worstOwn, 1e-9);
        EXPECT_LE(worstNew, 1e-9);
        EXPECT_LE(worstOnBoth, 1e-9);
        EXPECT_GT(middleOffSphere, 1e-4);
        std::printf("operation %d: %d own mid-side nodes, %d made anew, %d along the cut; straight middles off by %.3g\n", operation,
                    ownKept, madeAnew, alongTheCut, middleOffSphere);
    }
    // Every corner of A meshed anew lies on its sphere: A holds no more than the ball, and
    // within 1 % of the faceted ball.
    const double remeshedA = found[operationANotB] + found[operationAAndB];
    EXPECT_LE(remeshedA, ball + 1e-12);
    EXPECT_GE(remeshedA, 0.99 * volumeA);
    EXPECT_LE(found[operationAOrB], volumeA + volumeB - found[operationAAndB] + 1e-9);
    EXPECT_GE(found[operationAOrB], 0.99 * (volumeA + volumeB - found[operationAAndB]));
    const double missed = (ball - volumeA) + (ball - volumeB);
    EXPECT_LE(found[operationAAndB], lens + 1e-12);
    EXPECT_GE(found[operationAAndB], lens - missed);
    EXPECT_LE(found[operationAOrB], 2 * ball - lens + 1e-12);
    EXPECT_GE(found[operationAOrB], 2 * ball - lens - missed);
    std::printf("A %.6f, A meshed anew %.6f; A and B %.6f in [%.6f, %.6f]\n", volumeA, remeshedA, found[operationAAndB], lens - missed, lens);
}
