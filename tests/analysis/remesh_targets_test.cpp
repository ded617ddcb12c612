// What a remeshing cycle takes from the mesh it replaces: the size wanted at each node,
// a curve's divisions from the sizes along it (against the closed-form integral of
// ds / h), the property set and nearest node inherited, and the cycles a run keeps stored.
#include <gtest/gtest.h>

#include "analysis/drivers/remesh_targets.h"
#include "tests/model/model_fixture.h"

#include <cmath>

namespace {

using RemeshTargets = EmptyModel;

TEST_F(RemeshTargets, TargetSizeIsTheMeanEdgeLengthAtTheNodeTimesItsSizeRatio) {
    PropertySet* set = propertySet(1);
    Node *a = node(0, 0), *b = node(1, 0), *c = node(1, 1), *d = node(0, 1), *far = node(5, 5);
    surfaceWith({element({a, b, c}, set), element({a, c, d}, set)});
    a->sizeRatio = 0.2;
    b->sizeRatio = 1.0;
    c->sizeRatio = 0.5;
    std::vector<double> sizes = computeNodeTargetSizes(modelTables.surfaceMeshTable, modelTables.surfaceMeshCount,
                                                       modelTables.nodeCount);
    ASSERT_EQ(sizes.size(), (size_t)modelTables.nodeCount);
    // a and c meet two unit sides and the diagonal twice; b meets two unit sides.
    EXPECT_NEAR(sizes[a->index], 0.2 * (2 + 2 * std::sqrt(2.0)) / 4, 1e-14);
    EXPECT_NEAR(sizes[c->index], 0.5 * (2 + 2 * std::sqrt(2.0)) / 4, 1e-14);
    EXPECT_NEAR(sizes[b->index], 1.0, 1e-14);
    EXPECT_EQ(sizes[far->index], 0.0);
}

struct DivisionCase {
    const char* name;
    std::vector<double> arcs, sizes;
    double length;
    std::vector<double> expected;
};

// h = h0 + g s gives the running count ln(1 + g s / h0) / g; its whole numbers fall at
// s = h0 (e^(g k) - 1) / g, stretched so that the last lies at the end.
std::vector<double> linearSizePoints(double h0, double h1, double length) {
    double g = (h1 - h0) / length;
    int n = (int)std::floor(std::log(h1 / h0) / g);
    std::vector<double> out;
    for (int k = 1; k <= n; ++k) out.push_back(h0 * (std::exp(g * k) - 1) / g);
    double last = out.back();
    for (double& p : out) p *= length / last;
    return out;
}

TEST_F(RemeshTargets, CurveDivisionsFollowTheIntegralOfOneOverTheSize) {
    const DivisionCase cases[] = {
        {"constant size", {0, 4, 10}, {2, 2, 2}, 10, {2, 4, 6, 8, 10}},
        {"constant, stretched to the end", {0, 10}, {3, 3}, 10, {10.0 / 3, 20.0 / 3, 10}},
        {"linear from 1 to 3", {0, 10}, {1, 3}, 10, linearSizePoints(1, 3, 10)},
        {"larger than the curve", {0, 1}, {5, 5}, 1, {1}},
        {"no size", {0, 1}, {0, 0}, 1, {1}},
    };
    for (const DivisionCase& c : cases) {
        std::vector<double> points = computeCurveDivisionsBySize(c.arcs, c.sizes, c.length);
        ASSERT_EQ(points.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i], c.expected[i], 1e-12) << c.name << " " << i;
    }
    // The same linear size in two pieces: the second node lies on the line.
    std::vector<double> split = computeCurveDivisionsBySize({0, 4, 10}, {1, 1.8, 3}, 10);
    std::vector<double> whole = linearSizePoints(1, 3, 10);
    ASSERT_EQ(split.size(), whole.size());
    for (size_t i = 0; i < split.size(); ++i) EXPECT_NEAR(split[i], whole[i], 1e-12) << i;
}

TEST_F(RemeshTargets, NewElementsTakeTheOldPropertyUnderTheirCentroid) {
    PropertySet *left = propertySet(1), *right = propertySet(1);
    Node *a = node(0, 0), *b = node(1, 0), *c = node(2, 0), *d = node(2, 1), *e = node(1, 1), *f = node(0, 1);
    SurfaceMesh* old = surfaceWith({element({a, b, e, f}, left), element({b, c, d, e}, right)});
    // Four triangles, two over each old square, the last on the line between them.
    Node* mid = node(1, 0.5);
    SurfaceMesh* fresh = surfaceWith({element({a, b, f}, nullptr), element({c, d, e}, nullptr),
                                      element({b, e, mid}, nullptr), element({b, c, e}, nullptr)});
    transferSurfaceProperties(old, fresh);
    EXPECT_EQ(fresh->elements[0]->propertySet, left);
    EXPECT_EQ(fresh->elements[1]->propertySet, right);
    EXPECT_EQ(fresh->elements[3]->propertySet, right);
    // Centroid (1, 0.5) is equally near both old centroids: the first wins.
    EXPECT_EQ(fresh->elements[2]->propertySet, left);

    // One property over the old mesh goes to every new element.
    old->elements[1]->propertySet = left;
    transferSurfaceProperties(old, fresh);
    for (int32_t i = 0; i < fresh->elementCount; ++i) EXPECT_EQ(fresh->elements[i]->propertySet, left) << i;
}

TEST_F(RemeshTargets, NearestNodeOfEquallyNearOnesIsTheFirst) {
    Node *at = node(0, 0), *p = node(1, 0), *q = node(0, 1), *r = node(0.5, 0.5);
    Node* list[] = {p, q, r};
    EXPECT_EQ(findNearestNode(at, list, 3), r);
    EXPECT_EQ(findNearestNode(at, list, 2), p);
    EXPECT_EQ(findNearestNode(at, list, 0), nullptr);
}

struct CatalogueCase {
    const char* name;
    int16_t cycles;
    uint8_t keepAll;
    int16_t stopAfter;                 // the target error is met after this cycle; 0 never
    std::vector<int64_t> offsets;      // cycle c is written at 100 c when the one before stayed
};

TEST_F(RemeshTargets, CataloguedCyclesFollowTheKeptModelsChoice) {
    const CatalogueCase cases[] = {
        {"keep all, 4 cycles", 4, 1, 0, {0, 100, 200, 300}},
        {"the original and the final, 4 cycles", 4, 0, 0, {0, -1, -1, 100}},
        {"the original and the final, target met after cycle 1", 4, 0, 1, {0, 100}},
        {"one cycle", 1, 0, 0, {0}},
    };
    for (const CatalogueCase& c : cases) {
        AdaptiveCycleCatalogue catalogue;
        startAdaptiveCatalogue(&catalogue, c.cycles, c.keepAll, 100);
        int16_t cycle = 0;
        for (int16_t i = 1; i < c.cycles; ++i) {
            cycle = i;
            int64_t at = adaptiveCycleWritePosition(catalogue);
            bool last = c.stopAfter == i;
            recordAdaptiveCycle(&catalogue, i, at, at + 100, last);
            if (last) break;
        }
        cutAdaptiveCatalogue(&catalogue, cycle + 1);
        EXPECT_EQ(catalogue.offsets, c.offsets) << c.name;
    }
    // A cycle that fails leaves the ones before it.
    AdaptiveCycleCatalogue failed;
    startAdaptiveCatalogue(&failed, 5, 1, 10);
    recordAdaptiveCycle(&failed, 1, 10, 20, false);
    cutAdaptiveCatalogue(&failed, 2);
    EXPECT_EQ(failed.offsets, (std::vector<int64_t>{0, 10}));
}

}  // namespace
