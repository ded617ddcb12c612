// The linking of the tetrahedral mesher's front: edges shared between faces, their face
// slots and counts.
#include <gtest/gtest.h>

#include "mesh/volume_front.h"
#include "model/model_records.h"

#include <array>

namespace {

struct FrontFixture : testing::Test {
    std::array<Node, 5> nodes{};
    void TearDown() override { freeVolumeFront(); }
    VolumeFrontFace* face(int a, int b, int c) {
        Node* n[3] = {&nodes[a], &nodes[b], &nodes[c]};
        VolumeFrontFace* f = createFrontFace(n);
        linkFaceEdges(f);
        return f;
    }
};

// The four faces of a tetrahedron make six edges, each met by two faces in either
// direction, and edge i of a face joins its nodes i and i + 1.
TEST_F(FrontFixture, AClosedTetrahedronGivesSixEdgesOfTwoFacesEach) {
    VolumeFrontFace* faces[4] = {face(0, 2, 1), face(0, 1, 3), face(0, 3, 2), face(1, 2, 3)};
    ASSERT_EQ(volumeFront.frontEdges.size(), 6u);
    for (const VolumeFrontEdge* edge : volumeFront.frontEdges) {
        EXPECT_EQ(edge->state, 2);
        EXPECT_NE(edge->faces[0], edge->faces[1]);
        EXPECT_EQ(edge->faces[2], nullptr);
    }
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(faces[f]->serial, f);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(frontEdgeJoins(faces[f]->nodes[i], faces[f]->nodes[(i + 1) % 3], faces[f]->edges[i]));
    }
}

// An edge met by five faces keeps the first four in its slots and still counts the fifth.
TEST_F(FrontFixture, AFifthFaceOnAnEdgeIsCountedWithoutASlot) {
    VolumeFrontFace* fan[5];
    for (int k = 0; k < 5; ++k) fan[k] = face(0, 1, 2 + k % 3);
    VolumeFrontEdge* shared = fan[0]->edges[0];
    for (VolumeFrontFace* f : fan) EXPECT_EQ(f->edges[0], shared);
    EXPECT_EQ(shared->state, 5);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(shared->faces[k], fan[k]);
}

}  // namespace
