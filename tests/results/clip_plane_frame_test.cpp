// The clipping plane's frame: heights above the plane, lengths kept, and the way back.
#include <gtest/gtest.h>

#include "model/model_records.h"
#include "model/model_tables.h"
#include "results/clipping_plane.h"
#include "tests/model/model_fixture.h"

#include <cmath>
#include <vector>

namespace {

class ClipPlaneFrame : public EmptyModel {
protected:
    ClippingPlaneRecord kept = ClippingPlane;
    void TearDown() override {
        ClippingPlane = kept;
        EmptyModel::TearDown();
    }
};

double distanceBetween(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Tilted and axis planes: each node's third frame coordinate is n . (p - q), the distances
// between nodes are those of the model, a point of the plane's frame at height 0 lies on
// the plane as far from its point as from the frame's origin, and the back transform of a range gives the nodes their coordinates again
// while the nodes outside it keep theirs.
TEST_F(ClipPlaneFrame, NodesGoToThePlanesFrameAndBack) {
    const double r3 = 1 / std::sqrt(3.0);
    struct Case {
        const char* name;
        ClippingPlaneRecord plane;
    };
    const Case cases[] = {
        {"x - y - z = 1", {{r3, -r3, -r3}, {1, 0, 0}}},
        {"0.6 x + 0.8 z = 2", {{0.6, 0, 0.8}, {0, 5, 2.5}}},
        {"z = -1.5", {{0, 0, 1}, {3, 4, -1.5}}},
        {"x = 0.25 facing back", {{-1, 0, 0}, {0.25, 0, 0}}},
    };
    const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {-3, 2.5, 7}, {0.3, -4, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFreshModel();
        std::vector<Node*> nodes;
        for (const auto& p : points) nodes.push_back(addNodeAt(p));
        ClippingPlane = c.plane;
        setClipPlaneFrame();
        transformNodesToPlaneFrame();
        const double *n = c.plane.normal, *q = c.plane.point;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const double* p = points[i];
            double height = n[0] * (p[0] - q[0]) + n[1] * (p[1] - q[1]) + n[2] * (p[2] - q[2]);
            EXPECT_NEAR(nodes[i]->screenCoordinates[2], height, 1e-12) << i;
            for (size_t k = 0; k < i; ++k)
                EXPECT_NEAR(distanceBetween(nodes[i]->screenCoordinates, nodes[k]->screenCoordinates),
                            distanceBetween(points[i], points[k]), 1e-12)
                    << i << " " << k;
        }
        const double inPlane[3] = {1.25, -0.5, 0};
        double back[3];
        transformPointFromClipPlaneFrame(inPlane, back);
        EXPECT_NEAR(n[0] * (back[0] - q[0]) + n[1] * (back[1] - q[1]) + n[2] * (back[2] - q[2]), 0, 1e-12);
        EXPECT_NEAR(distanceBetween(back, q), std::hypot(1.25, 0.5), 1e-12) << "the frame's origin is the plane's point";

        for (Node* node : nodes) node->coordinates[0] = node->coordinates[1] = node->coordinates[2] = 99;
        transformNodeRangeFromPlaneFrame(2, 40);   // past the end: up to the last node
        for (size_t i = 0; i < nodes.size(); ++i)
            for (int j = 0; j < 3; ++j) {
                if (i < 2) {
                    EXPECT_EQ(nodes[i]->coordinates[j], 99) << i;
                }
                else EXPECT_NEAR(nodes[i]->coordinates[j], points[i][j], 1e-12) << i << j;
            }
    }
}

}  // namespace
