// Trusses and plane frames past their limits in material-nonlinear static runs: the
// end-force limits one member at a time, and portal frames whose collapse factor the
// failure-factor search finds against the mechanism method of plastic analysis.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_control.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/options/analysis_options.h"
#include "analysis/recovery/member_hinge_forces.h"
#include "attributes/windows/plastic_hinge_dialog.h"
#include "attributes/records/element_types.h"
#include "model/model_file_reader.h"
#include "platform/product_variants.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/report_recorder.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

class PlasticHinges : public FrameModel {
protected:
    void SetUp() override {
        FrameModel::SetUp();
        useKind(elementFrame2d);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 400;
        analysisSettings.convergenceTolerance = 0.01;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.failureFactorAnalysis = 1;
        analysisSettings.factorMethod = 1;
        analysisSettings.factorPrecision = 0.001;
        analysisSettings.loadIncrementCount = 10;
        setUniformLoadSteps(10);
    }
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        analysisSettings.useInteractionEquation = 0;
        analysisSettings.interactionFactor = 0.85;
        productVariant = variantStandard;
        FrameModel::TearDown();
    }
    // A "Nonlinear elastic" frame set (the frames' hinge model): yield stress 1, so Mp is
    // the plastic modulus and Ny the area.
    static PropertySet* plasticFrame(double E, double A, double I, double Mp, int16_t model = materialNonlinearElastic,
                                     int16_t type = elementFrame2d) {
        PropertySet* set = section(E, A, I, type);
        set->materialModel = model;
        for (int s = 0; s < 2; ++s) {
            set->parameters.yieldStress[s] = 1.0;
            set->parameters.plasticModulus[s] = Mp;
            set->parameters.tensileStrength[s] = 1e20;
        }
        return set;
    }
    // A numbered member between two nodes, with the run's arrays sized for it.
    Element* numberedMember(PropertySet* set, double L, Node** a, Node** b) {
        *a = node(0, 0);
        *b = node(L, 0);
        Element* member = memberOf(members({*a, *b}, set));
        // The analysis element list, as a run builds it.
        setElementTable(&member, 1);
        numberLineElementsAndNodes();
        allocateLineElementResultArrays();
        clearLineElementResultArrays();
        return member;
    }
    static std::set<const Node*> hingeNodes(const std::vector<Node*>& nodes) {
        std::set<const Node*> marked;
        for (const Node* n : nodes)
            if (getNodeHingeStep(n) > 0 || getFailedAttemptHingeStep(n) > 0) marked.insert(n);
        return marked;
    }
};

TEST_F(PlasticHinges, LimitExcessesFollowTheirSigns) {
    struct Case {
        double compression, tension, value, symmetric, asymmetric;
    } cases[] = {
        {2.0, 3.0, 1.0, 0.0, 0.0},    // inside both
        {2.0, 3.0, 2.5, -0.5, 0.0},   // past the symmetric limit only
        {2.0, 3.0, 4.0, -2.0, -1.0},  // past the tension limit
        {2.0, 3.0, -2.5, 0.5, 0.5},   // past the compression limit
        {2.0, 3.0, -2.0, 0.0, 0.0},   // on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(computeLimitExcess(c.compression, c.value), c.symmetric);
        EXPECT_DOUBLE_EQ(computeAsymmetricLimitExcess(c.compression, c.tension, c.value), c.asymmetric);
    }
}

TEST_F(PlasticHinges, OneSidedBarsCarryAMillionthOfTheirAreaOnTheWrongSide) {
    const double A = 0.04;
    struct Case {
        int16_t model;
        double tension;   // axial force at end 1 before the limit, tension positive
        double carried;
    } cases[] = {
        {materialCompressionOnly, 5.0, 1e-6 * A},
        {materialCompressionOnly, -5.0, -5.0},
        {materialTensionOnly, -5.0, -1e-6 * A},
        {materialTensionOnly, 5.0, 5.0},
        {materialLinearElastic, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model * 100 + (c.tension > 0));
        PropertySet* set = plasticFrame(1000.0, A, 1.0, 1.0, c.model, elementTruss2d);
        set->parameters.yieldStress[0] = 0.0;   // no yield stress given: the side alone limits
        double ends[12] = {-c.tension, 0, 0, 0, 0, 0, c.tension, 0, 0, 0, 0, 0};
        limitMemberEndForces(set, 2.0, ends, nullptr, nullptr, 0);
        EXPECT_NEAR(ends[6], c.carried, 1e-15);
        EXPECT_NEAR(ends[0], -c.carried, 1e-15);
    }
}

TEST_F(PlasticHinges, AnEndPastItsPlasticMomentIsCutAndItsNodeMarkedOnce) {
    const double L = 4.0, Mp = 2.0, excess = 0.6;
    Node *a, *b;
    Element* member = numberedMember(plasticFrame(1000.0, 100.0, 1.0, Mp), L, &a, &b);
    ASSERT_GE(member->lineElementNumber, 0);
    // End moments Mp + 0.6 and 1.0, shears balancing them.
    double M0 = Mp + excess, M1 = 1.0, V = (M0 + M1) / L;
    double ends[12] = {0, V, M0, 0, 0, 0, 0, -V, M1, 0, 0, 0};
    limitMemberEndForces(member->propertySet, L, ends, a, b, 3);
    EXPECT_NEAR(ends[2], Mp, 1e-12);
    EXPECT_NEAR(ends[8], M1, 1e-12);
    EXPECT_NEAR(ends[1], V - excess / L, 1e-12);
    EXPECT_NEAR(ends[7], -V + excess / L, 1e-12);
    // The member still balances: V0 + V1 = 0 and M0 + M1 + V1 L = 0.
    EXPECT_NEAR(ends[1] + ends[7], 0.0, 1e-12);
    EXPECT_NEAR(ends[2] + ends[8] + ends[7] * L, 0.0, 1e-12);
    EXPECT_EQ(getNodeHingeStep(a), 4);
    EXPECT_EQ(getNodeHingeStep(b), 0);
    // A later increment past the limit again keeps the first mark.
    double again[12] = {0, 0, -3 * Mp, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    limitMemberEndForces(member->propertySet, L, again, a, b, 7);
    EXPECT_NEAR(again[2], -Mp, 1e-12);
    EXPECT_EQ(getNodeHingeStep(a), 4);
    // Linear elastic members keep whatever they carry.
    double elastic[12] = {0, 0, 5 * Mp, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    limitMemberEndForces(plasticFrame(1000.0, 100.0, 1.0, Mp, materialLinearElastic), L, elastic, a, b, 0);
    EXPECT_EQ(elastic[2], 5 * Mp);
}

// A set linked to the member's set lends its stress limit on the member's axial stress
// to the axial capacity, where an element of it lies on both of the member's ends. The
// member: Ny = 2 (yield 1, area 2); the linked truss set yields at 3, so up to 6.
TEST_F(PlasticHinges, ALinkedSetOnBothEndsRaisesTheAxialCapacityToItsOwnLimit) {
    const double A = 2.0, L = 2.0;
    struct Case {
        const char* name;
        int16_t linkedModel;
        bool onBothEnds;
        double tension, carried;   // the axial force at end 1 before and after, tension positive
    } cases[] = {
        {"within the linked limit", materialVonMises, true, 5.0, 5.0},
        {"past it in tension", materialVonMises, true, 8.0, 6.000006},
        {"past it in compression", materialVonMises, true, -8.0, -6.000006},
        {"on one end only: the member's own Ny", materialVonMises, false, 5.0, 2.0},
        {"an elastic linked set has no limit", materialLinearElastic, true, 8.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        PropertySet* own = plasticFrame(1000.0, A, 1.0, 1e6);
        PropertySet* linked = plasticFrame(1000.0, A, 1.0, 1e6, c.linkedModel, elementTruss2d);
        linked->parameters.yieldStress[0] = 3.0;
        own->annexedSet = linked;
        Node *a = node(0, 0), *b = node(L, 0), *away = node(0, 1);
        Element* member = memberOf(members({a, b}, own));
        Element* other = memberOf(members({a, c.onBothEnds ? b : away}, linked));
        Element* table[2] = {member, other};
        setElementTable(table, 2);
        double ends[12] = {-c.tension, 0, 0, 0, 0, 0, c.tension, 0, 0, 0, 0, 0};
        limitMemberEndForces(own, L, ends, a, b, 0);
        EXPECT_NEAR(ends[6], c.carried, 1e-12);
        EXPECT_NEAR(ends[0], -c.carried, 1e-12);
    }
    // A bar's own set linked to its bond: the slip element on the bar's two nodes and two of
    // the block's holds the bond strength times the perimeter over its area, 2 x 3 / 2.
    clearModelTables();
    PropertySet* bar = plasticFrame(1000.0, A, 1.0, 1e6, materialNonlinearElastic, elementTruss2d);
    constexpr int16_t nonlinearBonding = 2;
    PropertySet* bond = createPropertySet(elementSlipBar, nonlinearBonding);
    bond->materialModel = nonlinearBonding;
    PropertyParameters& p = bond->parameters;
    p.sectionArea[0] = 2.0, p.bondStrength[0] = 2.0, p.bondingPerimeter[0] = 3.0, p.yieldStress[0] = 1e6;
    bar->annexedSet = bond, bond->annexedSet = bar;
    Node *a = node(0, 0), *b = node(L, 0);
    Element* member = memberOf(members({a, b}, bar));
    Element* table[2] = {member, elementOf({a, b, node(0, 0), node(L, 0)}, bond, 1)};
    setElementTable(table, 2);
    double ends[12] = {-8.0, 0, 0, 0, 0, 0, 8.0, 0, 0, 0, 0, 0};
    limitMemberEndForces(bar, L, ends, a, b, 0);
    EXPECT_NEAR(ends[6], 6.000006, 1e-12);
}

TEST_F(PlasticHinges, TheInteractionEquationLowersTheCapacityWithTheAxialForce) {
    const double Mp = 3.0, Ny = 10.0;
    struct Case {
        double N, capacity;
    } cases[] = {
        {0.0, Mp / 0.85},
        {5.0, 0.5 * Mp / 0.85},
        {-5.0, 0.5 * Mp / 0.85},
        {10.0, 0.0},
        {-25.0, 0.0},
    };
    analysisSettings.useInteractionEquation = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        EXPECT_NEAR(computeHingeMomentCapacity(Mp, c.N, Ny), c.capacity, 1e-12);
    }
    analysisSettings.interactionFactor = 0.5;
    EXPECT_NEAR(computeHingeMomentCapacity(Mp, 2.0, Ny), 0.8 * Mp / 0.5, 1e-12);
    analysisSettings.useInteractionEquation = 0;
    EXPECT_EQ(computeHingeMomentCapacity(Mp, 9.0, Ny), Mp);
}

TEST_F(PlasticHinges, TheHingeCriterionIsKeptInTheModelFile) {
    Node *a, *b;
    numberedMember(plasticFrame(1000.0, 1.0, 1.0, 1.0), 1.0, &a, &b);
    setPlasticHingeCriterion(1, 0.7);
    saveModel();
    initAnalysisOptionDefaults();
    EXPECT_EQ(analysisSettings.useInteractionEquation, 0);
    EXPECT_EQ(analysisSettings.interactionFactor, 0.85);
    ASSERT_TRUE(readModelFile(path().c_str()));
    EXPECT_EQ(analysisSettings.useInteractionEquation, 1);
    EXPECT_EQ(analysisSettings.interactionFactor, 0.7);
}

// Fixed bases, h = 4, L = 8, one Mp = 1 everywhere and an axial capacity far above the
// forces: horizontal H at the beam's left end and V down at mid-span, both times the
// load factor. Mechanisms: beam 4 Mp / (V L / 2), sway 4 Mp / (H h), combined
// 6 Mp / (H h + V L / 2); the least is the collapse factor, with its hinges.
TEST_F(PlasticHinges, PortalFrameCollapsesByItsMechanism) {
    const double h = 4.0, L = 8.0, Mp = 1.0;
    struct Case {
        double H, V;
        const char* mechanism;
    } cases[] = {
        {1.0, 1.0, "combined"},
        {0.5, 2.0, "beam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mechanism);
        TearDown();
        SetUp();
        Node *A = node(0, 0), *B = node(0, h), *M = node(L / 2, h), *C = node(L, h), *D = node(L, 0);
        members({A, B, M, C, D}, plasticFrame(1.0e4, 1.0e3, 1.0, Mp));
        BoundarySet* fixed = support(7);
        A->boundarySet = D->boundarySet = fixed;
        load(loadNodalForce, loadDirectionX, c.H, loadObjectNodes, {B});
        load(loadNodalForce, loadDirectionY, -c.V, loadObjectNodes, {M});
        double beam = 4 * Mp / (c.V * L / 2), sway = 4 * Mp / (c.H * h), combined = 6 * Mp / (c.H * h + c.V * L / 2);
        double expected = std::min({beam, sway, combined});
        // The combined mechanism uses every redundancy: its four hinges and no more. The
        // beam mechanism leaves the columns one: sway balance asks M_D - M_A = H h = Mp,
        // and the elastic path yields D first, so A carries nothing.
        std::set<const Node*> mechanism = expected == combined ? std::set<const Node*>{A, M, C, D}
                                                               : std::set<const Node*>{B, M, C, D};
        ReportRecorder recorder;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(loadFactor, expected, 0.02 * expected) << recorder.convergenceText();
        EXPECT_EQ(hingeNodes({A, B, M, C, D}), mechanism);
    }
}

// The same portal of space frames in the plane model: the run gives their nodes u, v and
// the in-plane rotation, and the members' deformation forces must come back at those
// DOFs for the mechanisms' factors to hold.
TEST_F(PlasticHinges, APortalOfSpaceFramesInThePlaneModelCollapsesByTheSameMechanism) {
    const double h = 4.0, L = 8.0, Mp = 1.0, H = 1.0, V = 1.0;
    // The geotechnical edition's plane model gives a space frame's nodes three DOFs.
    productVariant = variantGeotechnical;
    useKind(elementPlaneStrain);
    Node *A = node(0, 0), *B = node(0, h), *M = node(L / 2, h), *C = node(L, h), *D = node(L, 0);
    PropertySet* set = plasticFrame(1.0e4, 1.0e3, 1.0, Mp, materialNonlinearElastic, elementFrame3d);
    for (int s = 0; s < 2; ++s) {
        set->parameters.inertiaY[s] = 1.0;
        set->parameters.torsionalConstant[s] = 1.0;
        set->parameters.plasticModulusY[s] = Mp;
    }
    members({A, B, M, C, D}, set);
    A->boundarySet = D->boundarySet = support(7);
    load(loadNodalForce, loadDirectionX, H, loadObjectNodes, {B});
    load(loadNodalForce, loadDirectionY, -V, loadObjectNodes, {M});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(B->dofCount, 3);
    const double combined = 6 * Mp / (H * h + V * L / 2);
    EXPECT_NEAR(loadFactor, combined, 0.02 * combined) << recorder.convergenceText();
    EXPECT_EQ(hingeNodes({A, B, M, C, D}), (std::set<const Node*>{A, M, C, D}));
}

// A propped cantilever of span L under a uniform w, Mp = 1: hinges at the clamp and in
// the span at (sqrt 2 - 1) L from the prop give w = 2 (1 + sqrt 2)^2 Mp / L^2; the run
// splits the loaded member into ten, so the span's hinge forms at 0.4 L from the prop,
// w = 2 (1.4) / (0.4 * 0.6) = 11.667 Mp / L^2. After the run the model is as it was built.
TEST_F(PlasticHinges, ALoadedSpanHingesInsideAndTheModelComesBackWhole) {
    const double L = 1.0, Mp = 1.0, w = 20.0;
    Node *A = node(0, 0), *B = node(L, 0);
    Curve* beam = members({A, B}, plasticFrame(1.0e4, 1.0e3, 1.0, Mp));
    Element* member = memberOf(beam);
    A->boundarySet = support(7);
    B->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const double exact = 2 * (1 + std::sqrt(2.0)) * (1 + std::sqrt(2.0)) * Mp / (L * L);
    EXPECT_NEAR(loadFactor * w, exact, 0.01 * exact) << recorder.convergenceText();
    // The mechanism through the sub-node is an upper bound of what the split member carries.
    EXPECT_LE(loadFactor * w, 2 * 1.4 / (0.4 * 0.6) * Mp / (L * L) * 1.001);
    // The tables and the numbering of the model as built.
    EXPECT_EQ(modelTables.nodeCount, 2);
    EXPECT_EQ(modelTables.elementCount, 1);
    ASSERT_EQ(beam->lineElementCount, 1);
    EXPECT_EQ(beam->lineElements[0], member);
    EXPECT_EQ(lineElementCount, 1);
    EXPECT_EQ(numberedNodeCount, 2);
    EXPECT_GT(getNodeHingeStep(A) + getFailedAttemptHingeStep(A), 0);
    // The clamp carries Mp at collapse; the prop none.
    EXPECT_NEAR(std::fabs(ends(member)[2]), Mp, 0.01 * Mp);
    EXPECT_NEAR(ends(member)[8], 0.0, 1e-6);
}

// Two bars side by side between the same nodes, pulled along their axis: a frame of its
// own Ny = 1 linked to a truss set yielding at 3 (area 1 each). They collapse together when
// both carry 3, the frame at the linked limit: under P = 10 the failure-factor search finds
// 0.6 P = 6 (4 were the frame held to its own Ny), and the bars share the load equally.
TEST_F(PlasticHinges, ParallelBarsCollapseAtTheLinkedSetsLimit) {
    const double L = 1.0, P = 10.0;
    PropertySet* own = plasticFrame(100.0, 1.0, 1.0, 1e6);
    PropertySet* linked = plasticFrame(100.0, 1.0, 1.0, 1e6, materialVonMises, elementTruss2d);
    linked->parameters.yieldStress[0] = 3.0;
    own->annexedSet = linked;
    Node *A = node(0, 0), *B = node(L, 0);
    Element* frame = memberOf(members({A, B}, own));
    Element* truss = memberOf(members({A, B}, linked));
    A->boundarySet = support(7);
    B->boundarySet = support(6);
    load(loadNodalForce, loadDirectionX, P, loadObjectNodes, {B});
    ReportRecorder recorder;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(loadFactor * P, 6.0, 0.02 * 6.0) << recorder.convergenceText();
    EXPECT_NEAR(ends(frame)[6], ends(truss)[6], 0.02 * 3.0);
    EXPECT_NEAR(ends(frame)[6] + ends(truss)[6], loadFactor * P, 0.02 * 6.0);
}

// Elastic, the split member reports the whole member's end forces: wL^2/8 at the clamp,
// 5wL/8 and 3wL/8 at the ends.
TEST_F(PlasticHinges, ASplitElasticMemberGivesTheWholeMembersEndForces) {
    const double L = 3.0, w = 2.0;
    analysisSettings.failureFactorAnalysis = 0;
    analysisSettings.loadIncrementCount = 2;
    setUniformLoadSteps(2);
    Node *A = node(0, 0), *B = node(L, 0);
    Curve* beam = members({A, B}, plasticFrame(1.0e4, 1.0e3, 1.0, 1.0, materialLinearElastic));
    Element* member = memberOf(beam);
    A->boundarySet = support(7);
    B->boundarySet = support(2);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam});
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(beam->lineElements[0], member);
    ASSERT_TRUE(isNumberedLineElement(member));
    const double tolerance = 1e-8 * w * L * L;
    EXPECT_NEAR(ends(member)[1], 5 * w * L / 8, tolerance);
    EXPECT_NEAR(ends(member)[7], 3 * w * L / 8, tolerance);
    EXPECT_NEAR(ends(member)[2], w * L * L / 8, tolerance);
    EXPECT_NEAR(ends(member)[8], 0.0, tolerance);
    EXPECT_NEAR(reaction(A)[1], 5 * w * L / 8, tolerance);
    EXPECT_NEAR(reaction(B)[1], 3 * w * L / 8, tolerance);
}

}  // namespace
