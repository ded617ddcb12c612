// The length or area each node of a distributed support stands for.
#include <gtest/gtest.h>

#include "analysis/elements/tributary_measures.h"
#include "model/element_type_codes.h"
#include "tests/analysis/solved_model_fixture.h"

namespace {

class TributaryMeasures : public SolvedModel {
protected:
    static BoundarySet* distributedSprings(uint8_t perLength = 1) {
        BoundarySet* set = support(0);
        set->inputMode = 1;
        set->dofValue[1] = 10.0;
        set->springPerUnitArea = perLength;
        return set;
    }
};

// Two straight pieces of 2 and 4: each node takes half of the pieces beside it.
TEST_F(TributaryMeasures, NodesAlongACurveTakeHalfOfEachPieceBesideThem) {
    useKind(elementPlaneStress);
    Node* a = node(0, 0);
    Node* b = node(2, 0);
    Node* c = node(6, 0);
    Node* away = node(0, 5);
    edge({a, b, c}, 2);
    BoundarySet* set = distributedSprings();
    for (Node* n : {a, b, c}) n->boundarySet = set;
    computeNodeTributaryMeasures();
    const struct {
        const Node* node;
        double measure;
    } cases[] = {{a, 1.0}, {b, 3.0}, {c, 2.0}, {away, 0.0}};
    for (const auto& k : cases) EXPECT_DOUBLE_EQ(nodeTributaryMeasureOf(k.node), k.measure);

    // Without a set given per length nothing is recomputed: the measures stay as they were.
    set->springPerUnitArea = 0;
    b->coordinates[0] = 3.0;
    computeNodeTributaryMeasures();
    EXPECT_DOUBLE_EQ(nodeTributaryMeasureOf(b), 3.0);
}

// A unit square in a 3-D model: each corner the two half-triangles beside it, a quarter.
TEST_F(TributaryMeasures, CornersOfAUnitSquareTakeAQuarterEach) {
    useKind(elementSolid);
    ASSERT_EQ(analysisSettings.analysisDimension, 3);
    Node* n[4] = {node(0, 0, 0), node(1, 0, 0), node(1, 1, 0), node(0, 1, 0)};
    PropertySet* set = material(elementShell, 1000.0, 0.3);
    surfaceWith({element({n[0], n[1], n[2], n[3]}, set)});
    BoundarySet* springs = distributedSprings();
    for (Node* corner : n) corner->boundarySet = springs;
    computeNodeTributaryMeasures();
    for (Node* corner : n) EXPECT_NEAR(nodeTributaryMeasureOf(corner), 0.25, 1e-15);
}

}  // namespace
