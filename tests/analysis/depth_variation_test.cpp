// Strengths that vary with depth: the factor of each kind of record, and the depth
// of a point below and above the outer boundary of a plane model.
#include <gtest/gtest.h>

#include "analysis/constitutive/depth_variation.h"
#include "analysis/constitutive/yield_functions.h"
#include "attributes/records/element_types.h"
#include "tests/analysis/solved_model_fixture.h"

#include <cmath>

namespace {

ItemFunctionLink record(int16_t kind, int16_t reference, bool firstMinus, bool secondMinus, double b, double a) {
    ItemFunctionLink link{};
    link.words[0] = kind;
    link.words[1] = reference;
    link.words[2] = 2;
    link.words[3] = firstMinus ? 1 : 0;
    link.words[4] = secondMinus ? 1 : 0;
    link.values[0] = b;
    link.values[1] = a;
    return link;
}

TEST(DepthFactor, EachKindAndSignAtADepth) {
    struct Case {
        int16_t kind;
        bool firstMinus, secondMinus;
        double b, a, d, factor;
    } cases[] = {
        {2, false, false, 0.5, 9.0, 3.0, 2.5},               // 1 + 0.5 * 3
        {2, true, false, 0.1, 9.0, 3.0, 0.7},                // 1 - 0.1 * 3
        {3, false, false, 0.5, 0.25, 2.0, 3.0},              // 1 + 0.5 * 2 + 0.25 * 4
        {3, false, true, 0.5, 0.25, 2.0, 1.0},               // 1 + 1 - 1
        {3, true, true, 0.1, 0.05, 2.0, 0.6},                // 1 - 0.2 - 0.2
        {4, false, false, 2.0, 0.5, 4.0, 5.0},               // 1 + 2 * sqrt 4
        {4, true, true, 0.2, 2.0, 3.0, -0.8},                // 1 - 0.2 * 9; the second sign plays no part
        {0, true, true, 2.0, 2.0, 3.0, 1.0},                 // no variation
        {5, false, false, 2.0, 2.0, 3.0, 1.0},               // an unknown kind leaves the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " d " << c.d);
        EXPECT_NEAR(computeDepthFactor(record(c.kind, 1, c.firstMinus, c.secondMinus, c.b, c.a), c.d), c.factor, 1e-12);
    }
}

class BoundaryDepth : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStrain);
        analysisSettings.gravityDirection = 1;
        forgetModelBoundary();
    }
    void TearDown() override {
        setYieldElement(nullptr, nullptr);
        forgetModelBoundary();
        SolvedModel::TearDown();
    }
    // 4 x 3 elements over x in (0, 4) between the base y = -x / 4 and the top
    // y = 2 + x / 2, straight-sided.
    QuadraticMesh slopedBlock(PropertySet* set) {
        return mappedQuadraticMesh(set, 4, 3, [](int i, int j) {
            double x = 0.5 * i, base = -0.25 * x, top = 2.0 + 0.5 * x;
            return std::array<double, 2>{x, base + (top - base) * j / 6.0};
        });
    }
};

TEST_F(BoundaryDepth, DistancesToTheSlopedTopAndBaseFollowTheGeometry) {
    slopedBlock(material(elementPlaneStrain, 1000.0, 0.3));
    struct Case {
        double x, y, below, above;
    } cases[] = {
        {1.3, 1.0, 2.65 - 1.0, 1.0 + 0.325},     // between nodes of the top and the base
        {2.0, 0.5, 3.0 - 0.5, 0.5 + 0.5},        // under a corner node
        {3.3, 2.0, 3.65 - 2.0, 2.0 + 0.825},
        {0.25, 2.1, 0.025, 2.1 + 0.0625},       // just under the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        double point[3] = {c.x, c.y, 0.0};
        EXPECT_NEAR(computeBoundaryDepth(point, 1, true), c.below, 1e-12);
        EXPECT_NEAR(computeBoundaryDepth(point, 1, false), c.above, 1e-12);
    }
}

// A solid block of 2 x 2 x 2 bricks over (0, 2) x (0, 2) in x and z, from the base
// y = 0 to the plane top y = 2 + x / 2 + z / 4: the depths come from its outer faces,
// not from the faces the bricks share.
TEST_F(BoundaryDepth, ASolidModelMeasuresToItsOuterFaces) {
    useKind(elementSolid);
    analysisSettings.gravityDirection = 1;
    forgetModelBoundary();
    PropertySet* set = material(elementSolid, 1000.0, 0.3);
    auto top = [](double x, double z) { return 2.0 + 0.5 * x + 0.25 * z; };
    Node* grid[3][3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) grid[i][j][k] = node(i, 0.5 * j * top(i, k), k);
    std::vector<Element*> bricks;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // Natural (s, t) over x and z, u over y, as the brick family orders its nodes.
                auto at = [&](int s, int t, int u) { return grid[i + s][j + u][k + t]; };
                bricks.push_back(elementOf({at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1),
                                            at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)},
                                           set, 3));
            }
    volumeWith(bricks);
    struct Case {
        double x, y, z;
    } cases[] = {
        {0.3, 1.0, 0.7},     // inside a brick
        {1.0, 0.5, 1.0},     // under the corner the bricks share
        {1.9, 1.2, 0.05},    // near an outer side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ", " << c.z << ")");
        double point[3] = {c.x, c.y, c.z};
        EXPECT_NEAR(computeBoundaryDepth(point, 1, true), top(c.x, c.z) - c.y, 1e-12);
        EXPECT_NEAR(computeBoundaryDepth(point, 1, false), c.y, 1e-12);
    }
}

// The element's centroid sets the depth; each reference measures it its own way, and
// the set's switch turns it all off.
TEST_F(BoundaryDepth, AnElementTakesTheFactorAtItsCentroidByItsReference) {
    PropertySet* set = material(elementPlaneStrain, 1000.0, 0.3);
    QuadraticMesh m = slopedBlock(set);
    const Element* element = m.elements[1];   // x in (1, 2), lowest row
    double cx = 0, cy = 0;
    for (int n = 0; n < element->nodeCount; ++n) cx += element->nodes[n]->coordinates[0] / 8, cy += element->nodes[n]->coordinates[1] / 8;
    ASSERT_NEAR(cx, 1.5, 1e-12);
    double top = 2.0 + 0.5 * cx, base = -0.25 * cx;
    set->linksInUse = 1;
    struct Case {
        int16_t reference;
        double d;
    } cases[] = {{0, top - cy}, {1, cy}, {2, cy - base}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        ItemFunctionLink link = record(2, c.reference, false, false, 0.5, 0.0);
        EXPECT_NEAR(applyDepthVariation(element, set, link, 10.0), 10.0 * (1.0 + 0.5 * c.d), 1e-9);
    }
    set->linksInUse = 0;
    EXPECT_EQ(applyDepthVariation(element, set, record(2, 0, false, false, 0.5, 0.0), 10.0), 10.0);
}

// The strength term and the friction angle of a Mohr-Coulomb point carry the factors
// of the element named for the points, and only of it.
TEST_F(BoundaryDepth, TheStrengthTermsOfTheNamedElementCarryItsFactors) {
    PropertySet* set = material(elementPlaneStrain, 1000.0, 0.3);
    set->materialModel = materialMohrCoulomb;
    for (int k = 0; k < 2; ++k) set->parameters.yieldStress[k] = 10.0, set->parameters.frictionAngle[k] = 20.0;
    QuadraticMesh m = slopedBlock(set);
    set->linksInUse = 1;
    set->itemFunctionLinks[strengthVariationLink] = record(2, 1, false, false, 0.5, 0.0);
    set->itemFunctionLinks[frictionVariationLink] = record(2, 1, true, false, 0.1, 0.0);
    const Element* element = m.elements[1];
    double cy = 0;
    for (int n = 0; n < element->nodeCount; ++n) cy += element->nodes[n]->coordinates[1] / 8;
    const double degree = 3.14159265358979 / 180.0;
    EXPECT_NEAR(getYieldStrengthTerm(set, 0), 10.0 * std::cos(20.0 * degree), 1e-6);
    setYieldElement(element, set);
    double phi = 20.0 * (1.0 - 0.1 * cy) * degree;
    EXPECT_NEAR(getYieldStrengthTerm(set, 0), 10.0 * (1.0 + 0.5 * cy) * std::cos(phi), 1e-6);
    setYieldElement(nullptr, nullptr);
    EXPECT_NEAR(getYieldStrengthTerm(set, 0), 10.0 * std::cos(20.0 * degree), 1e-6);
}

}  // namespace
