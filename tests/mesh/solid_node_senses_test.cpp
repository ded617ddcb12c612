// Volume element node orders: each shape's first face against its far side, by a table of
// reference elements; the swaps keep the element (mid-side nodes stay between their
// corners) and turn its Jacobian; generators and the model reader leave one sign.
#include <gtest/gtest.h>

#include "model/solid_node_senses.h"
#include "mesh/volume_mesh_panel.h"
#include "mesh/volume_meshing.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "tests/mesh/closed_surfaces.h"
#include "tests/mesh/solid_measures.h"
#include "tests/model/model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <array>
#include <cstdio>
#include <vector>

namespace {

using namespace solid_measures;

// A node of a reference element: a corner at a place, or the middle of two earlier nodes
// (1-based positions).
struct RefNode {
    double at[3];
    int between[2];
};

struct ShapeCase {
    const char* name;
    std::vector<RefNode> nodes;
};

constexpr RefNode C(double x, double y, double z) { return {{x, y, z}, {0, 0}}; }
constexpr RefNode M(int a, int b) { return {{0, 0, 0}, {a, b}}; }

// Bottom faces counter-clockwise seen from the top or apex: the far side where the first
// face's normal points.
const ShapeCase shapes[] = {
    {"tetra4", {C(0, 0, 0), C(1, 0, 0), C(0, 1, 0), C(0, 0, 1)}},
    {"tetra10", {C(0, 0, 0), M(1, 3), C(1, 0, 0), M(3, 5), C(0, 1, 0), M(5, 1), M(1, 10), M(3, 10), M(5, 10), C(0, 0, 1)}},
    {"wedge6", {C(0, 0, 0), C(1, 0, 0), C(0, 1, 0), C(0, 0, 1), C(1, 0, 1), C(0, 1, 1)}},
    {"wedge15", {C(0, 0, 0), M(1, 3), C(1, 0, 0), M(3, 5), C(0, 1, 0), M(5, 1), M(1, 10), M(3, 12), M(5, 14),
                 C(0, 0, 1), M(10, 12), C(1, 0, 1), M(12, 14), C(0, 1, 1), M(14, 10)}},
    {"hexa8", {C(0, 0, 0), C(1, 0, 0), C(1, 1, 0), C(0, 1, 0), C(0, 0, 1), C(1, 0, 1), C(1, 1, 1), C(0, 1, 1)}},
    {"hexa20", {C(0, 0, 0), M(1, 3), C(1, 0, 0), M(3, 5), C(1, 1, 0), M(5, 7), C(0, 1, 0), M(7, 1),
                M(1, 13), M(3, 15), M(5, 17), M(7, 19),
                C(0, 0, 1), M(13, 15), C(1, 0, 1), M(15, 17), C(1, 1, 1), M(17, 19), C(0, 1, 1), M(19, 13)}},
};

class SolidNodeSenses : public EmptyModel {
protected:
    // The reference element, its middle nodes placed, slightly sheared so that no
    // coordinate plane is special.
    static Element* build(const ShapeCase& shape) {
        std::vector<Node*> made;
        for (const RefNode& r : shape.nodes) {
            double p[3] = {r.at[0], r.at[1], r.at[2]};
            if (r.between[0]) {
                // A later corner: its reference place, found by position.
                const RefNode& a = shape.nodes[(size_t)r.between[0] - 1];
                const RefNode& b = shape.nodes[(size_t)r.between[1] - 1];
                for (int k = 0; k < 3; ++k) p[k] = (a.at[k] + b.at[k]) / 2;
            }
            made.push_back(node(p[0] + 0.2 * p[2], p[1] + 0.1 * p[0], p[2] + 0.05 * p[1]));
        }
        Element* e = createElementRecord((int32_t)made.size(), 3);
        for (size_t i = 0; i < made.size(); ++i) e->nodes[i] = made[i];
        return e;
    }
    // Every middle node halfway between the nodes its position names.
    static bool middlesInPlace(const ShapeCase& shape, const Element* e) {
        for (size_t i = 0; i < shape.nodes.size(); ++i) {
            const RefNode& r = shape.nodes[i];
            if (!r.between[0]) continue;
            for (int k = 0; k < 3; ++k) {
                double mid = (e->nodes[r.between[0] - 1]->coordinates[k] + e->nodes[r.between[1] - 1]->coordinates[k]) / 2;
                if (std::fabs(e->nodes[i]->coordinates[k] - mid) > 1e-12) return false;
            }
        }
        return true;
    }
    // +1 or -1 when det J has that sign at every integration point, 0 when mixed.
    static int jacobianSign(const Element* e) {
        int positive = 0, negative = 0;
        for (const Point& p : integrationPoints(e->nodeCount)) (jacobianAt(e, p) > 0 ? positive : negative)++;
        return positive && negative ? 0 : positive ? 1 : -1;
    }
    static std::vector<Node*> nodesOf(const Element* e) { return {e->nodes, e->nodes + e->nodeCount}; }
};

// Each shape built with its first face counter-clockwise seen from its far side: sense 1
// keeps it, sense 0 reverses the first face; both leave every middle node between its
// corners, turn the Jacobian, and a second run changes nothing. Sense 1 then brings the
// nodes back as they were.
TEST_F(SolidNodeSenses, EachShapeKeepsOrReversesItsFirstFaceBySense) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Element* e = build(shape);
        const std::vector<Node*> built = nodesOf(e);
        const int builtSign = jacobianSign(e);
        ASSERT_NE(builtSign, 0);
        EXPECT_FALSE(orientVolumeElement(e, senseAlongNormal));
        EXPECT_EQ(nodesOf(e), built);
        EXPECT_TRUE(orientVolumeElement(e, senseAgainstNormal));
        EXPECT_NE(nodesOf(e), built);
        EXPECT_TRUE(middlesInPlace(shape, e));
        EXPECT_EQ(jacobianSign(e), -builtSign);
        EXPECT_FALSE(orientVolumeElement(e, senseAgainstNormal));
        EXPECT_TRUE(orientVolumeElement(e, senseAlongNormal));
        EXPECT_EQ(nodesOf(e), built);
        destroyElementRecord(e);
    }
}

// The tetrahedron of the table: nodes 1, 2, 3 counter-clockwise seen from node 4.
TEST_F(SolidNodeSenses, ATetrahedronSwapsItsSecondAndThirdNodeForSenseZero) {
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0.2, 0.3, 1)};
    Element* e = createElementRecord(4, 3);
    std::copy(n, n + 4, e->nodes);
    EXPECT_FALSE(orientVolumeElement(e, senseAlongNormal));
    EXPECT_TRUE(orientVolumeElement(e, senseAgainstNormal));
    EXPECT_EQ(nodesOf(e), (std::vector<Node*>{n[0], n[2], n[1], n[3]}));
    destroyElementRecord(e);
}

// A brick whose first face crosses itself (a bow tie: corners 2 and 3 swapped) reads as
// lying on the wrong side of that face in either node order. Turning it would only turn
// it back the next time, so every reading of a saved model would change it again.
TEST_F(SolidNodeSenses, ABrickWrongEitherWayRoundKeepsItsOrder) {
    Element* e = createElementRecord(8, 3);
    const double at[8][3] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) e->nodes[i] = node(at[i][0], at[i][1], at[i][2]);
    const std::vector<Node*> built = nodesOf(e);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(orientVolumeElement(e, senseAlongNormal));
        EXPECT_EQ(nodesOf(e), built);
    }
    destroyElementRecord(e);
}

// Left alone: an apex in the first face's plane (dot product 0) and node counts outside the
// table; a mesh that needs no swap leaves the model unmodified.
TEST_F(SolidNodeSenses, FlatElementsAndOtherNodeCountsStayAndOnlyASwapModifies) {
    Node* flat[4] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0), node(0.3, 0.3, 0)};
    Element* e = createElementRecord(4, 3);
    std::copy(flat, flat + 4, e->nodes);
    for (int16_t sense : {senseAlongNormal, senseAgainstNormal}) EXPECT_FALSE(orientVolumeElement(e, sense));
    destroyElementRecord(e);
    Element* odd = createElementRecord(13, 3);
    std::vector<Node*> nodes;
    for (int i = 0; i < 13; ++i) nodes.push_back(odd->nodes[i] = node(i, i * i % 5, i % 3));
    for (int16_t sense : {senseAlongNormal, senseAgainstNormal}) EXPECT_FALSE(orientVolumeElement(odd, sense));
    EXPECT_EQ(nodesOf(odd), nodes);
    destroyElementRecord(odd);

    VolumeMesh* volume = createVolumeMeshRecord();
    volume->elementCount = 2;
    volume->elements = allocateArray<Element*>(2);
    volume->elements[0] = build(shapes[0]);
    volume->elements[1] = build(shapes[4]);
    appendVolumeMesh(volume);
    struct Step {
        int32_t swapped;
        uint8_t modified;
    };
    // Committed: the tetrahedron turns (its apex goes against the normal), the brick stays.
    for (Step step : {Step{1, 1}, Step{0, 0}}) {
        modelFileState.modelModifiedFlag = 0;
        EXPECT_EQ(orientAllVolumeMeshesCommitted(), step.swapped);
        EXPECT_EQ(modelFileState.modelModifiedFlag, step.modified);
        for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(jacobianSign(volume->elements[k]), 1);
    }
    EXPECT_EQ(orientAllVolumeMeshesAgainstNormal(), 1);
    EXPECT_EQ(orientAllVolumeMeshesAlongNormal(), 2);
}

// The volume meshers of "Auto Mesh(Volume)" commit their tetrahedra with positive
// Jacobians, and a read file whose elements are mixed comes back with one sign.
TEST_F(SolidNodeSenses, GeneratedAndReadVolumesHaveOneJacobianSign) {
    resetVolumeMeshOptions();
    struct Mesher {
        const char* name;
        bool (*run)();
    } meshers[] = {{"generator", [] { return meshVolumeWithGenerator() == 1; }},
                   {"recursive subdivision", [] { return meshVolumeRecursively(); }}};
    auto allPositive = [](const VolumeMesh* v) {
        int positive = 0;
        for (int32_t e = 0; e < v->elementCount; ++e) positive += jacobianSign(v->elements[e]) == 1;
        return positive == v->elementCount;
    };
    for (const Mesher& m : meshers) {
        SCOPED_TRACE(m.name);
        startFreshModel();
        pickSurfaces(BoxBuilder(2.0, {0, 0, 0}, 2, false, false).build());
        ReportRecorder recorder;
        ASSERT_TRUE(m.run());
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        VolumeMesh* v = modelTables.volumeMeshTable[0];
        ASSERT_GT(v->elementCount, 4);
        EXPECT_TRUE(allPositive(v));
        // Half of them turned, as another build might have written them.
        for (int32_t e = 0; e < v->elementCount; e += 2) std::swap(v->elements[e]->nodes[1], v->elements[e]->nodes[2]);
        std::string file = testSettingsFolder() + "/solid-node-senses.mtr";
        ASSERT_TRUE(saveModelToPath(file.c_str()));
        ASSERT_TRUE(readModelFile(file.c_str()));
        ASSERT_EQ(modelTables.volumeMeshCount, 1);
        EXPECT_TRUE(allPositive(modelTables.volumeMeshTable[0]));
        std::remove(file.c_str());
    }
    resetVolumeMeshOptions();
    selectionState.pickedSurfaceCount = 0;
}

}  // namespace
