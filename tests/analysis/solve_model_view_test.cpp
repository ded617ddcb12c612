// The solver's view of the model: each element view carries what the kernels compute
// from (its property set, integration rule, DOFs and the elastic matrices of its set),
// so that an element's matrix needs nothing of its model record.
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

#include "analysis/constitutive/constitutive_elastic.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/elements/library_element.h"
#include "analysis/solvers/solve_model_view.h"
#include "bench/brick_cube_model.h"

#include <cmath>

namespace {

class SolveModelView : public SolvedModel {
protected:
    void TearDown() override {
        releaseSolveModelView();
        detachSolveDefaultsFromNodes();
        SolvedModel::TearDown();
    }
    // A unit brick with its corners from (x, 0, 0), in the order of the brick block.
    Element* brickAt(double x, PropertySet* set) {
        const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        std::vector<Node*> nodes;
        for (const auto& c : corner) nodes.push_back(node(x + c[0], c[1], c[2]));
        return elementOf(nodes, set, 3);
    }
    static void buildView() {
        ASSERT_TRUE(collectAnalysisElements());
        attachSolveDefaultsToNodes();
        assignNodeDofCounts();
        buildSolveModelView();
    }
};

TEST_F(SolveModelView, ElementsCarryTheirSetRuleDofsAndSharedElasticMatrices) {
    useKind(elementSolid);
    const double E = 30000.0, nu = 0.2;
    PropertySet* concrete = material(5, E, nu);
    PropertySet* steel = material(5, 7 * E, 0.3);
    volumeWith({brickAt(0, concrete), brickAt(2, concrete), brickAt(4, steel)});
    support(0x7);
    buildView();
    ASSERT_EQ(getSolveElementViewCount(), 3);
    for (int32_t e = 0; e < 3; ++e) {
        const LibraryElement* view = getSolveElementView(e);
        SCOPED_TRACE(e);
        EXPECT_EQ(view->propertySet, modelTables.elementTable[e]->propertySet);
        EXPECT_EQ(view->objectPropertySet, view->propertySet);
        EXPECT_EQ(view->integrationPointCount, 8);   // the default rule of 8-node bricks
        EXPECT_EQ(view->integrationSkipped, 0);
        EXPECT_EQ(view->dofPerNode, 3);
        EXPECT_EQ(view->dofPerNodeExtra, 3);
        ASSERT_NE(view->elasticMatrices, nullptr);
    }
    // One copy of the matrices per set.
    EXPECT_EQ(getSolveElementView(0)->elasticMatrices, getSolveElementView(1)->elasticMatrices);
    EXPECT_NE(getSolveElementView(0)->elasticMatrices, getSolveElementView(2)->elasticMatrices);
    // The isotropic solid matrix: lambda + 2G on the normal diagonal, lambda off it, G in shear.
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    const double* D = getElementElasticMatrix(getSolveElementView(0));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double expected = i < 3 && j < 3 ? (i == j ? lambda + 2 * G : lambda) : i == j ? G : 0.0;
            EXPECT_NEAR(D[i * 6 + j], expected, 1e-9 * E) << i << "," << j;
        }
}

// With its model record gone the view still gives the brick stiffness of the textbook
// 2 x 2 x 2 Gauss integration (the library's Gauss points carry seven digits).
TEST_F(SolveModelView, AnElementMatrixNeedsNothingOfItsModelRecord) {
    useKind(elementSolid);
    const double E = 30000.0, nu = 0.2;
    volumeWith({brickAt(0, material(5, E, nu))});
    support(0x7);
    buildView();
    LibraryElement* view = getSolveElementView(0);
    const Element* links = view->links;
    view->links = nullptr;
    ASSERT_EQ(computeElementMatricesWithoutRecord(view), 24);
    view->links = links;
    BrickBlock brick;
    brick.youngsModulus = E;
    brick.poissonsRatio = nu;
    brick.build();
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j <= i; ++j)
            EXPECT_NEAR(packedElementMatrix[packedSymmetricIndex(i, j)], brick.stiffness[packedSymmetricIndex(i, j)],
                        1e-6 * E)
                << i << "," << j;
}

}  // namespace
