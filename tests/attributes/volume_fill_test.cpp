// The fill of a bucket click on a volume: volumes join over a whole element face, not
// over an edge, and a neighbour that already carries a set stops the fill.
#include <gtest/gtest.h>

#include "attributes/windows/attribute_windows.h"
#include "attributes/records/property_set_records.h"
#include "geometry/geometry_kernel.h"
#include "model/analysis_kind.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "shell/fresh_model.h"
#include "tests/graphics/model_builders.h"

#include <array>
#include <map>

namespace {

class VolumeFill : public testing::Test {
protected:
    void SetUp() override {
        startFreshModel();
        analysisSettings.modelClass = modelVolume;
        analysisSetup.CoordinateCount = 3;
    }
    void TearDown() override { startFreshModel(); }
    Node* at(int x, int y, int z) {
        Node*& n = grid[{x, y, z}];
        if (!n) {
            double p[3] = {(double)x, (double)y, (double)z};
            n = addNodeAt(p);
        }
        return n;
    }
    // A unit brick of one element with its corner at (x, y, z).
    VolumeMesh* brick(int x, int y, int z) {
        VolumeMesh* volume = createVolumeMeshRecord();
        volume->elementCount = 1;
        volume->elements = allocateArray<Element*>(1);
        volume->elements[0] = elementOver({at(x, y, z), at(x + 1, y, z), at(x + 1, y + 1, z), at(x, y + 1, z),
                                           at(x, y, z + 1), at(x + 1, y, z + 1), at(x + 1, y + 1, z + 1),
                                           at(x, y + 1, z + 1)},
                                          nullptr, 3);
        volume->shown = 1;
        volume->visible = 1;
        appendVolumeMesh(volume);
        return volume;
    }
    std::map<std::array<int, 3>, Node*> grid;
};

TEST_F(VolumeFill, VolumesJoinOverAFaceNotAnEdgeAndStopAtAssignedOnes) {
    VolumeMesh* a = brick(0, 0, 0);
    VolumeMesh* face = brick(1, 0, 0);      // shares the face x = 1 with a
    VolumeMesh* edge = brick(0, 1, 1);      // shares only the edge y = 1, z = 1 with a
    VolumeMesh* further = brick(2, 0, 0);   // reached through face
    EXPECT_TRUE(volumesShareElementFace(a, face));
    EXPECT_FALSE(volumesShareElementFace(a, edge));
    EXPECT_FALSE(volumesShareElementFace(a, a));

    a->selected = 1;
    collectFaceConnectedVolumes(a);
    EXPECT_EQ(face->selected, 1);
    EXPECT_EQ(further->selected, 1);
    EXPECT_EQ(edge->selected, 0);

    // A neighbour carrying a set, or hidden, is not joined.
    PropertySet* set = createPropertySet(5, 1);
    face->elements[0]->propertySet = set;
    EXPECT_FALSE(volumesShareElementFace(a, face));
    face->elements[0]->propertySet = nullptr;
    face->shown = 0;
    EXPECT_FALSE(volumesShareElementFace(a, face));
}

}  // namespace
