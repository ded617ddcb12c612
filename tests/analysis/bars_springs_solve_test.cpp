// Springs, anchors and embedded bars solved by the solve command against hand
// results: a node held by a spring and an anchor, two springs on one node, a truss of
// two anchors, a block reinforced by a bar along its axis whose forces are read back
// after the model is reopened, and a block on springs generated per length.
#include <gtest/gtest.h>

#include "model/element_type_codes.h"
#include "model/result_groups.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"

#include "analysis/options/analysis_options.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/property_kinds.h"
#include "attributes/records/spring_generation.h"
#include "analysis/elements/spring_elements.h"
#include "model/model_file_commands.h"
#include "model/analysis_kind.h"

#include <cmath>

namespace {

class BarsAndSprings : public SolvedModel {
protected:
    // A curve of one line element between two nodes carrying the set.
    static Curve* member(Node* a, Node* b, PropertySet* set) {
        Curve* curve = edge({a, b});
        curve->lineElements[0]->propertySet = set;
        return curve;
    }
    static PropertySet* anchor(double E, double A) {
        PropertySet* set = material(elementAnchor, E, 0.0);
        set->parameters.sectionArea[0] = A;
        return set;
    }
    // "Spring constant" k; "Length" positive keeps the curve's direction.
    static PropertySet* spring(double k) {
        PropertySet* set = material(elementSpring, k, 0.0);
        set->parameters.sectionArea[0] = 1.0;
        return set;
    }
};

TEST_F(BarsAndSprings, ANodeOnSpringsAndAnAnchorMovesByTheLoadOverTheirStiffnessSum) {
    const double E = 2.0e5, A = 0.01, L = 2.0, P = 30.0, k1 = 500.0, k2 = 700.0;
    for (int springs : {1, 2}) {
        SCOPED_TRACE(springs);
        clearModelTables();
        useKind(elementPlaneStress);
        Node *fixed = node(0, 0), *n = node(L, 0);
        member(fixed, n, anchor(E, A));
        member(n, node(L + 1, 0), spring(k1));
        if (springs == 2) member(n, node(L, 1), spring(k2))->geometry[0][0] = 1.0;   // its axis given along X
        fixed->boundarySet = support(3);
        n->boundarySet = support(2);
        load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {n});
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double k = k1 + (springs == 2 ? k2 : 0.0) + E * A / L;
        EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[0], P / k, 1e-12 * P / k);
    }
}

TEST_F(BarsAndSprings, TwoAnchorsCarryAJointLoadAsATruss) {
    useKind(elementPlaneStress);
    const double E = 2.0e5, A = 0.02, P = 50.0;
    Node *left = node(0, 0), *right = node(2, 0), *top = node(1, 1);
    PropertySet* set = anchor(E, A);
    member(left, top, set);
    member(right, top, set);
    left->boundarySet = right->boundarySet = support(3);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {top});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // Each bar of length sqrt 2 at 45 degrees: vertical stiffness E A / L, compression P / sqrt 2.
    double L = std::sqrt(2.0);
    std::vector<double> u = nodeValues(resultNodalValues, top, 2);
    EXPECT_NEAR(u[0], 0.0, 1e-12);
    EXPECT_NEAR(u[1], -P * L / (E * A), 1e-12 * P * L / (E * A));
    ASSERT_TRUE(readAnchorForces());
    ASSERT_EQ(anchorForceCount, 2);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(anchorForces[k], -P / std::sqrt(2.0), 1e-9 * P);
}

// A plane stress block (E h, area A h) with a bar (E b, A b) along its axis, pulled
// by P at its free end: u = P L / (E h A h + (E b - E h) A b); the bar carries E b A b u / L.
TEST_F(BarsAndSprings, AnEmbeddedBarStiffensItsBlockAndItsForceIsReadBackAfterReopening) {
    useKind(elementPlaneStress);
    const double Eh = 1000.0, t = 1.0, h = 1.0, Eb = 21000.0, Ab = 0.05, L = 4.0, P = 10.0;
    PropertySet* block = material(elementPlaneStress, Eh, 0.25, t);
    PropertySet* bar = material(elementEmbeddedBar, Eb, 0.0);
    bar->parameters.sectionArea[0] = Ab;
    const int cells = 4;
    std::vector<Node*> bottom, top;
    for (int i = 0; i <= cells; ++i) bottom.push_back(node(L * i / cells, 0)), top.push_back(node(L * i / cells, h));
    std::vector<Element*> quads;
    for (int i = 0; i < cells; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, block, 2));
    surfaceOf(quads);
    Node* barEnd = node(L, h / 2);
    member(node(0, h / 2), barEnd, bar);
    BoundarySet* held = support(1);
    bottom[0]->boundarySet = support(3);
    top[0]->boundarySet = held;
    load(loadUniform, loadDirectionX, P / h * t, loadObjectCurves, {edge({bottom[cells], top[cells]})});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double u = P * L / (Eh * h * t + (Eb - Eh) * Ab), force = Eb * Ab * u / L;
    EXPECT_NEAR(nodeValues(resultNodalValues, bottom[cells], 2)[0], u, 1e-9 * u);
    EXPECT_NEAR(nodeValues(resultNodalValues, top[cells], 2)[0], u, 1e-9 * u);

    // A later session: the model read anew has no forces in memory until they are read.
    clearModelTables();
    ASSERT_TRUE(readModelFile(path().c_str()));
    ASSERT_TRUE(readEmbeddedBarResults());
    ASSERT_EQ(embeddedBarCount, 1);
    const EmbeddedBarRecord* record = embeddedBars[0];
    EXPECT_EQ(record->pieceCount, cells);
    for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], force, 1e-9 * force) << j;

    // Records that no longer fit the stored block are refused with one notice.
    ReportRecorder recorder;
    Curve* barCurve = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->lineElementCount == 1 && isEmbeddedProperty(modelTables.curveTable[c]->lineElements[0], 0))
            barCurve = modelTables.curveTable[c];
    ASSERT_NE(barCurve, nullptr);
    barCurve->lineElements[0]->nodes[1]->coordinates[0] = L / 2;
    discardAllEmbeddedBars();
    EXPECT_FALSE(readEmbeddedBarResults());
    EXPECT_FALSE(readEmbeddedBarResults());
    EXPECT_EQ(recorder.notices().size(), 1u);
}

// A block (4 x 1, E, t = 1) pressed by q on its top rests on springs generated along its
// bottom edge, k per length: the uniform state is exact for the mesh, the springs'
// lengths being the lumped edge load, so the bottom sinks by q / k and the top by
// q / k + q h / E. The model read back from its file gives the same.
TEST_F(BarsAndSprings, SpringsGeneratedPerLengthBedABlockAlsoAfterReopening) {
    useKind(elementPlaneStress);
    const double E = 1000.0, h = 1.0, L = 4.0, q = 6.0, k = 300.0;
    PropertySet* block = material(elementPlaneStress, E, 0.25, 1.0);
    const int cells = 4;
    std::vector<Node*> bottom, top;
    for (int i = 0; i <= cells; ++i) bottom.push_back(node(L * i / cells, 0)), top.push_back(node(L * i / cells, h));
    std::vector<Element*> quads;
    for (int i = 0; i < cells; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, block, 2));
    surfaceOf(quads);
    bottom[0]->boundarySet = support(1);
    load(loadUniform, loadDirectionY, -q, loadObjectCurves, {edge(top)});
    PropertySet* bed = spring(k);
    bed->parameters.sectionArea[0] = -0.5;   // far nodes below the block
    bed->directionCode = 3;                  // along Y
    bed->drainageFlag = 1;                   // constant per length
    currentPropertySet = bed;
    edge(bottom)->selected = 1;
    ASSERT_TRUE(createSpringsAlongSelectedCurves());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as built" : "read back");
        if (run == 1) {
            clearModelTables();
            ASSERT_TRUE(readModelFile(path().c_str()));
            resetSpringStates();
        }
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            if (n->coordinates[1] < 0.0) continue;   // the springs' far nodes
            double expected = -q / k - (n->coordinates[1] > 0.5 ? q * h / E : 0.0);
            EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[1], expected, 1e-9 * q / k) << n->coordinates[0];
        }
    }
}

// Springs in elasto-plastic runs, beside a plane stress strip (E, area A, length L,
// Poisson's ratio 0, von Mises with yield stress s y and plastic modulus H = E) pulled
// by P at its far end. In series (its near corners on springs k along X): the springs
// carry P / 2 each, u = P / (2 k) + L (s / E + (s - s y) / H), s = P / A. In parallel
// (its far corners on springs): A (s y + Et (u / L - s y / E)) + 2 k u = P with
// Et = E H / (E + H). A tension spring pushed along its axis switches off and the strip
// carries alone; a compression spring stays on.
TEST_F(BarsAndSprings, SpringsInSeriesOrBesideAYieldingStripCarryTheirForce) {
    const double E = 1000.0, A = 1.0, L = 4.0, P = 10.0, k = 125.0, H = E, sy = 2.5;
    const double Et = E * H / (E + H), s = P / A;
    const double alone = L * (s / E + (s - sy) / H);
    const double parallel = (P - A * sy * (1.0 - Et / E)) / (A * Et / L + 2 * k);
    constexpr int16_t linearSpring = 1, compressionSpring = 19, tensionSpring = 21;
    struct Case { bool series; int16_t model; double u; } cases[] = {
        {true, linearSpring, P / (2 * k) + alone},
        {false, linearSpring, parallel},
        {false, compressionSpring, parallel},
        {false, tensionSpring, alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.series << " " << c.model);
        clearModelTables();
        useKind(elementPlaneStress);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;   // each iteration
        PropertySet* strip = material(elementPlaneStress, E, 0.0, 1.0);
        strip->materialModel = materialVonMises;
        for (int m = 0; m < 2; ++m) {
            strip->parameters.yieldStress[m] = sy;
            strip->parameters.tensileStrength[m] = 1e20;
            strip->parameters.hardening[m] = H;
        }
        const int cells = 4;
        std::vector<Node*> bottom, top;
        for (int i = 0; i <= cells; ++i) bottom.push_back(node(L * i / cells, 0)), top.push_back(node(L * i / cells, A));
        std::vector<Element*> quads;
        for (int i = 0; i < cells; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, strip, 2));
        surfaceOf(quads);
        PropertySet* set = spring(k);
        set->materialModel = c.model;
        int sprung = c.series ? 0 : cells;
        for (Node* n : {bottom[sprung], top[sprung]}) member(n, node(n->coordinates[0] + 1.0, n->coordinates[1]), set);
        bottom[0]->boundarySet = support(c.series ? 2 : 3);
        if (!c.series) top[0]->boundarySet = support(1);
        load(loadUniform, loadDirectionX, P / A, loadObjectCurves, {edge({bottom[cells], top[cells]})});
        solve();
        analysisSettings.materialNonlinear = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(nodeValues(resultNodalValues, top[cells], 2)[0], c.u, 0.002 * c.u);
    }
}

}  // namespace
