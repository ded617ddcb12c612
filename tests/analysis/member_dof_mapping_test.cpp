// A member whose type has other DOFs a node than the run gives its nodes: a space truss
// in a plane model, a plane frame reopened in the geotechnical edition with two DOFs a
// node, plane trusses and frames in a space model. Each matrix is checked against the
// textbook stiffness in the run's DOFs, and a solve of each balances its reactions.
#include <gtest/gtest.h>

#include "tests/analysis/frame_models.h"
#include "tests/support/test_support.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "analysis/elements/line_elements.h"
#include "analysis/solvers/solver_status.h"
#include "model/element_type_codes.h"
#include "platform/product_variants.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double E = 2.0e5, A = 0.01, I = 3.0e-5;

// Which run quantity each of the run's DOFs a node is: 0-2 the translations, 3-5 the
// rotations about x, y and z.
const std::vector<int> planeRun = {0, 1, 5}, spaceRun = {0, 1, 2, 3, 4, 5};

// The textbook plane frame in global axes (u1, v1, rz1, u2, v2, rz2) of a member at
// cosines (c, s): EA/L along the axis, 12EI/L^3, 6EI/L^2, 4EI/L and 2EI/L across it.
std::vector<std::vector<double>> planeFrame(double c, double s, double L, bool bending) {
    const double a = E * A / L, b = bending ? 12 * E * I / (L * L * L) : 0.0, g = bending ? 6 * E * I / (L * L) : 0.0,
                 d = bending ? 4 * E * I / L : 0.0, e = bending ? 2 * E * I / L : 0.0;
    const double xx = a * c * c + b * s * s, yy = a * s * s + b * c * c, xy = (a - b) * c * s;
    return {{xx, xy, -g * s, -xx, -xy, -g * s}, {xy, yy, g * c, -xy, -yy, g * c},
            {-g * s, g * c, d, g * s, -g * c, e},  {-xx, -xy, g * s, xx, xy, g * s},
            {-xy, -yy, -g * c, xy, yy, -g * c},    {-g * s, g * c, e, g * s, -g * c, d}};
}

struct MappingCase {
    const char* name;
    ProductVariant variant;
    int16_t kind;   // the model's analysis kind
    int16_t type;   // the member's set
    int16_t dofPerNode;
    bool bending;
};

class MemberDofMapping : public FrameModel, public testing::WithParamInterface<MappingCase> {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        productVariant = GetParam().variant;
        useKind(GetParam().kind);
    }
    void TearDown() override {
        productVariant = variantStandard;
        FrameModel::TearDown();
    }
    // The member's matrix as the run assembles it, in its DOFs a node.
    static std::vector<double> runMatrix(Element* member, int16_t* dofPerNode) {
        LibraryNode ends[2] = {};
        for (int k = 0; k < 2; ++k) {
            std::memcpy(ends[k].coordinates, member->nodes[k]->coordinates, sizeof ends[k].coordinates);
            ends[k].firstDof = -1;
        }
        LibraryElement view = {};
        view.nodeCount = 2;
        view.nodes = ends;
        view.links = member;
        SetElasticMatrices elastic;
        resolveLibraryElement(&view, &elastic);
        *dofPerNode = view.dofPerNode;
        const int16_t n = computeElementMatricesWithoutRecord(&view);
        std::vector<double> K((size_t)n * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) K[(size_t)i * n + j] = packedElementMatrix[packedSymmetricIndex(i, j)];
        return K;
    }
};

// The run's quantity q of the plane frame's (u, v, rz), or -1 where the plane member has
// none.
int planeFramePlace(int quantity) { return quantity == 0 ? 0 : quantity == 1 ? 1 : quantity == 5 ? 2 : -1; }

TEST_P(MemberDofMapping, TheMatrixIsTheTextbookStiffnessInTheRunsDofs) {
    const MappingCase& c = GetParam();
    // A member at cosines (0.6, 0.8), 5 long.
    Node* a = node(0, 0);
    Node* b = node(3, 4);
    Curve* curve = members({a, b}, section(E, A, I, c.type));
    int16_t dofs = 0;
    const std::vector<double> K = runMatrix(memberOf(curve), &dofs);
    ASSERT_EQ(dofs, c.dofPerNode);
    ASSERT_EQ(K.size(), (size_t)(4 * dofs * dofs));
    const std::vector<int>& run = analysisSettings.analysisDimension == 2 ? planeRun : spaceRun;
    const std::vector<std::vector<double>> want = planeFrame(0.6, 0.8, 5.0, c.bending);
    const int columns = 2 * dofs;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < columns; ++j) {
            const int p = planeFramePlace(run[(size_t)(i % dofs)]), q = planeFramePlace(run[(size_t)(j % dofs)]);
            const double expected = p < 0 || q < 0 ? 0.0 : want[(size_t)(i / dofs * 3 + p)][(size_t)(j / dofs * 3 + q)];
            EXPECT_NEAR(K[(size_t)i * columns + j], expected, 1e-9 * E) << i << ", " << j;
        }
}

// Solved with loads at c: the reactions balance the load. A truss of two bars, a (0, 0)
// and b (6, 0) pinned, c (3, 4), carries Na = -4.5833 and Nb = -7.9167 under (2, -10)
// (the method of joints); a frame cantilever from a clamped a (0, 0) to c (3, 4) has at c
// the axial force P.e and the shear P.n, and where its rotations are live a moment
// reaction balancing c x P about a.
TEST_P(MemberDofMapping, ASolveBalancesTheLoadAndGivesTheClosedFormMemberForces) {
    const MappingCase& c = GetParam();
    const bool space = analysisSettings.analysisDimension == 3;
    const double Px = 2.0, Py = -10.0;
    PropertySet* set = section(E, A, I, c.type);
    Node* a = node(0, 0);
    Node* apex = node(3, 4);
    // Out of the plane: w and the rotations about x and y held in a space model.
    const int outOfPlane = space ? 4 | 8 | 16 : 0;
    a->boundarySet = support(63);
    apex->boundarySet = support(outOfPlane | (c.bending ? 0 : 4));
    Node* b = nullptr;
    std::vector<Element*> bars;
    bars.push_back(memberOf(members({a, apex}, set)));
    if (!c.bending) {
        b = node(6, 0);
        b->boundarySet = support(63);
        bars.push_back(memberOf(members({b, apex}, set)));
    }
    load(loadNodalForce, loadDirectionX, Px, loadObjectNodes, {apex});
    load(loadNodalForce, loadDirectionY, Py, loadObjectNodes, {apex});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(apex->dofCount, c.dofPerNode);
    const double tolerance = 1e-9;
    double Rx = reaction(a)[0], Ry = reaction(a)[1];
    if (b) Rx += reaction(b)[0], Ry += reaction(b)[1];
    EXPECT_NEAR(Rx + Px, 0.0, tolerance) << "x balances";
    EXPECT_NEAR(Ry + Py, 0.0, tolerance) << "y balances";
    if (!c.bending) {
        const double Na = (Py / 0.8 + Px / 0.6) / 2, Nb = (Py / 0.8 - Px / 0.6) / 2;
        EXPECT_NEAR(ends(bars[0])[6], Na, tolerance);
        EXPECT_NEAR(ends(bars[1])[6], Nb, tolerance);
        EXPECT_NEAR(ends(bars[0])[0], -Na, tolerance);
        return;
    }
    const double axial = 0.6 * Px + 0.8 * Py, shear = -0.8 * Px + 0.6 * Py;
    EXPECT_NEAR(ends(bars[0])[6], axial, tolerance);
    EXPECT_NEAR(ends(bars[0])[7], shear, tolerance);
    EXPECT_NEAR(ends(bars[0])[0], -axial, tolerance);
    EXPECT_NEAR(ends(bars[0])[1], -shear, tolerance);
    if (c.dofPerNode == 2 || (space && c.dofPerNode == 3)) return;   // the rotations held: no moment reaction
    const int rz = space ? 5 : 2;
    EXPECT_NEAR(reaction(a)[rz] + (3 * Py - 4 * Px), 0.0, tolerance) << "moments about a balance";
}

const MappingCase mappingCases[] = {
    {"SpaceTrussInAPlaneFrameModel", variantStandard, elementFrame2d, elementTruss3d, 3, false},
    {"SpaceTrussInAGeotechnicalPlaneModel", variantGeotechnical, elementPlaneStrain, elementTruss3d, 2, false},
    {"ReopenedPlaneFrameOfTwoDofsANode", variantGeotechnical, elementPlaneStrain, elementFrame2d, 2, true},
    {"SpaceFrameInAGeotechnicalPlaneModel", variantGeotechnical, elementPlaneStrain, elementFrame3d, 3, true},
    {"PlaneTrussInASpaceModel", variantStandard, elementFrame3d, elementTruss2d, 2, false},
    {"PlaneFrameInASpaceModel", variantStandard, elementFrame3d, elementFrame2d, 3, true},
    {"PlaneTrussInAGeotechnicalSpaceModel", variantGeotechnical, elementSolid, elementTruss2d, 3, false},
    {"PlaneFrameInAGeotechnicalSpaceModel", variantGeotechnical, elementSolid, elementFrame2d, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Members, MemberDofMapping, testing::ValuesIn(mappingCases),
                         [](const testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });


// A propped cantilever under a uniform w, clamped at a (0, 0) and pinned at b (L, 0): the
// fixed-end moments must reach the rotation the run gives b for the reactions
// 5wL/8 and wL^2/8 at a and 3wL/8 at b.
struct ProppedCase {
    const char* name;
    ProductVariant variant;
    int16_t kind, type;
};

class ProppedMember : public FrameModel, public testing::WithParamInterface<ProppedCase> {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        productVariant = GetParam().variant;
        useKind(GetParam().kind);
    }
    void TearDown() override {
        productVariant = variantStandard;
        FrameModel::TearDown();
    }
};

TEST_P(ProppedMember, TheUniformLoadsFixedEndMomentsReachTheRunsRotation) {
    const double L = 4.0, w = 3.0;
    const bool space = analysisSettings.analysisDimension == 3;
    Node* a = node(0, 0);
    Node* b = node(L, 0);
    Curve* beam = members({a, b}, section(E, A, I, GetParam().type));
    if (space)
        memberOf(beam)->propertySet->parameters.inertiaY[0] = I, memberOf(beam)->propertySet->parameters.torsionalConstant[0] = I;
    a->boundarySet = support(63);
    // b: the translations held, and in space the twist and the bending out of the plane.
    b->boundarySet = support(space ? 1 | 2 | 4 | 8 | 16 : 1 | 2);
    load(loadUniform, loadDirectionY, -w, loadObjectLineElements, {memberOf(beam)});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const int rz = space ? 5 : 2;
    const double tolerance = 1e-9 * w * L * L;
    EXPECT_NEAR(reaction(a)[1], 5 * w * L / 8, tolerance);
    EXPECT_NEAR(reaction(a)[rz], w * L * L / 8, tolerance);
    EXPECT_NEAR(reaction(b)[1], 3 * w * L / 8, tolerance);
    EXPECT_NEAR(reaction(b)[rz], 0.0, tolerance);
}

const ProppedCase proppedCases[] = {
    {"PlaneFrameInAPlaneModel", variantStandard, elementFrame2d, elementFrame2d},
    {"SpaceFrameInASpaceModel", variantStandard, elementFrame3d, elementFrame3d},
    {"SpaceFrameInAGeotechnicalPlaneModel", variantGeotechnical, elementPlaneStrain, elementFrame3d},
    {"SpaceFrameInAGeotechnicalSpaceModel", variantGeotechnical, elementSolid, elementFrame3d},
};

INSTANTIATE_TEST_SUITE_P(Members, ProppedMember, testing::ValuesIn(proppedCases),
                         [](const testing::TestParamInfo<ProppedCase>& info) { return std::string(info.param.name); });

}  // namespace
