// Prescribed strains (self-straining loads) on anchors and embedded members, solved by
// the solve command against closed forms. A strain e0 holds a member of E A between
// held ends in the tension P = E A e0, and lets a free one shorten by e0 L, as it does
// the frames; an anchor's end inside a held block stays put, and an anchor whose
// material carries no tension, or no more than its yield force, is held to that. An
// embedded bar or frame (E b, A b) along a plane stress block (E h, h t, Poisson's ratio
// 0) shortens the block with it: e = -P / (E h h t + (E b - E h) A b), the bar carrying
// E b A b e + P; between held ends the bar carries P and nothing moves.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/drivers/dynamic_settings.h"
#include "analysis/drivers/nonlinear_dynamic_driver.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/anchor_generation.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/element_types.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/load_combinations.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/load_window.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_purge.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "model/work_lists.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "results/result_windows.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 2000.0, A = 0.5, strain = 1e-3, P = E * A * strain;
// Anchor models: linear, "No tension", "Nonlinear elastic".
constexpr int16_t linearAnchor = 1, noTensionAnchor = 2, nonlinearAnchor = 4;

class HeldMemberStrain : public SolvedModel {
protected:
    void TearDown() override {
        analysisSettings.materialNonlinear = analysisSettings.keepIntermediateResults = 0;
        analysisSettings.geometricNonlinear = analysisSettings.staged = analysisSettings.dynamic = 0;
        attributeSetTables.loadCombinationsOn = 0;
        clearLoadCombinations();
        SolvedModel::TearDown();
    }
    static void iterated(bool on) {
        analysisSettings.materialNonlinear = on ? 1 : 0;
        if (!on) return;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 30;
        analysisSettings.convergenceTolerance = 1e-6;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        analysisSettings.loadIncrementCount = 2;
        setUniformLoadSteps(2);
    }
    static LoadSet* strainOn(Curve* curve, double value = strain) {
        LoadSet* set = load(loadSelfStraining, loadNoDirection, value, loadObjectCurves, {curve});
        set->locationMode = 2;   // a strain
        return set;
    }

    // A block [0, 2] x [0, 1] of two eight-node elements held at every node but the
    // middle of its right side (a node the anchor does not reach, so that the run has
    // equations to solve) and an anchor of length 2 along -x from a point inside its left
    // element to a node outside, held across the anchor (and along it when farHeld);
    // gives the outer node.
    Node* buildHostedAnchor(int16_t model, double yieldStress, bool farHeld, Curve** curve) {
        useKind(elementPlaneStress);
        QuadraticMesh block = quadraticMesh(material(elementPlaneStress, 1000.0, 0.25), 0, 2, 0, 1, 2, 1);
        BoundarySet* held = support(3);
        for (Node* n : block.grid)
            if (n && n != block.at(4, 1)) n->boundarySet = held;
        Node *inside = node(0.3, 0.6), *outer = node(-1.7, 0.6);
        outer->boundarySet = support(farHeld ? 3 : 2);
        *curve = edge({inside, outer});
        PropertySet* set = material(elementAnchor, E, 0.0);
        set->materialModel = model;
        set->parameters.sectionArea[0] = A;
        set->parameters.yieldStress[0] = yieldStress;
        (*curve)->lineElements[0]->propertySet = set;
        buildAnchorElement(*curve);
        analysisSetup.anchorsPresent = 1;
        EXPECT_EQ((*curve)->lineElements[0]->anchorAttachment->hosts[0], block.elements[0]);
        return outer;
    }

    // The block of four unit squares (0 .. 4 by 0 .. 1), its left end held along x (and
    // its bottom corner across), its right end too when held, with an embedded member of
    // the type along its middle line; gives the bottom right node.
    Node* buildReinforcedBlock(int16_t type, bool held, Curve** member) {
        useKind(elementPlaneStress);
        PropertySet* host = material(elementPlaneStress, blockModulus, 0.0, 1.0);
        std::vector<Node*> bottom, top;
        for (int i = 0; i <= 4; ++i) bottom.push_back(node(i, 0)), top.push_back(node(i, 1));
        std::vector<Element*> quads;
        for (int i = 0; i < 4; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, host, 2));
        surfaceOf(quads);
        BoundarySet* alongX = support(1);
        top[0]->boundarySet = alongX;
        bottom[0]->boundarySet = support(3);
        if (held) top[4]->boundarySet = bottom[4]->boundarySet = alongX;
        PropertySet* bar = material(type, memberModulus, 0.3);
        bar->parameters.sectionArea[0] = memberArea;
        bar->parameters.inertiaZ[0] = 1e-4;
        bar->parameters.torsionalConstant[0] = 1e-4;
        *member = edge({node(0, 0.5), node(4, 0.5)});
        (*member)->lineElements[0]->propertySet = bar;
        return bottom[4];
    }
    // The block with a mass M along x at each node of its free end (nothing else weighs)
    // and the strain e0 on its bar applied at once, run by Newmark's method with lumped
    // masses over one period in 200 steps, each kept; gives the bottom right node.
    Node* buildSwingingBlock(bool heldBlock, double mass, double period) {
        clearAllDynamicMotionAssignments();
        Curve* member;
        Node* end = buildReinforcedBlock(elementEmbeddedBar, heldBlock, &member);
        DynamicMotionSet* weight = appendDynamicMotionSet();
        weight->motionType = motionDirectionalMass;
        weight->values[0] = mass;
        int weighed = 0;
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            if (modelTables.nodeTable[n]->coordinates[0] == 4.0 && modelTables.nodeTable[n]->coordinates[1] != 0.5)
                modelTables.nodeTable[n]->dynamicMotionSet = weight, ++weighed;
        EXPECT_EQ(weighed, 2);
        applyAtOnce(strainOn(member), strain);
        analysisSettings.dynamic = 1;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.integrationMethod = integrateNewmark;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = period / 200;
        dynamicSettings.lastStep = 200;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 2;
        storeDynamicSettingsInModel();
        return end;
    }
    // At every kept step the bar carries E b A b u / L + P (1e-9); gives the largest |u|.
    static double checkSwingSteps(const Node* end) {
        const double held = memberModulus * memberArea * strain;
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        EXPECT_GT(steps.count, 50);
        double peak = 0.0;
        for (int32_t s = 0; s < steps.count; ++s) {
            SCOPED_TRACE(s);
            if (!loadResultStep(dynamicStepList, s) || !readEmbeddedBarResults() || embeddedBarCount != 1) {
                ADD_FAILURE() << "step " << s << " not read";
                return peak;
            }
            double u = nodeValues(resultNodalValues, end, 2)[0];
            peak = std::max(peak, std::fabs(u));
            const EmbeddedBarRecord* record = embeddedBars[0];
            for (int j = 0; j <= record->pieceCount; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], memberModulus * memberArea * u / 4.0 + held, 1e-9 * held) << j;
        }
        return peak;
    }
    static constexpr double blockModulus = 1000.0, memberModulus = 21000.0, memberArea = 0.05;
};

struct AnchorCase {
    const char* name;
    int16_t model;
    double yieldStress;
    bool iterated, farHeld;
    double force, move;   // the anchor's force and the outer node's move along x
};

TEST_F(HeldMemberStrain, AnAnchorHeldByAStrainCarriesEAStrainAndAFreeOneShortens) {
    const double L = 2.0, yieldForce = 0.4 * P;
    const AnchorCase cases[] = {
        {"linear, both ends held", linearAnchor, 1e6, false, true, P, 0.0},
        {"linear, outer end free", linearAnchor, 1e6, false, false, 0.0, strain * L},
        {"iterated, both ends held", nonlinearAnchor, 1e6, true, true, P, 0.0},
        {"iterated, outer end free", nonlinearAnchor, 1e6, true, false, 0.0, strain * L},
        {"iterated, held to its yield force", nonlinearAnchor, yieldForce / A, true, true, yieldForce, 0.0},
        {"iterated, no tension", noTensionAnchor, 1e6, true, true, 0.0, 0.0},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        iterated(c.iterated);
        Curve* anchor;
        Node* outer = buildHostedAnchor(c.model, c.yieldStress, c.farHeld, &anchor);
        strainOn(anchor);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(readAnchorForces());
        ASSERT_EQ(anchorForceCount, 1);
        EXPECT_NEAR(anchorForces[0], c.force, 1e-6 * P);
        // The anchor runs along -x: shortening moves its outer end on in +x.
        EXPECT_NEAR(nodeValues(resultNodalValues, outer, 2)[0], c.move, 1e-6 * strain * L);
    }
}

TEST_F(HeldMemberStrain, AnEmbeddedMemberShortensItsBlockByTheCompatibilityOfTheTwo) {
    const double Eh = blockModulus, Eb = memberModulus, Ab = memberArea, L = 4.0, held = Eb * Ab * strain;
    const double e = -held / (Eh * 1.0 * 1.0 + (Eb - Eh) * Ab);
    struct Case {
        const char* name;
        int16_t type;
        bool held;
        double move, force;
    } cases[] = {
        {"bar, block free", elementEmbeddedBar, false, e * L, Eb * Ab * e + held},
        {"bar, block held at both ends", elementEmbeddedBar, true, 0.0, held},
        {"frame, block free", elementEmbeddedFrame, false, e * L, Eb * Ab * e + held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(c.type, c.held, &member);
        strainOn(member);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], c.move, 1e-9 * strain * L);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        ASSERT_EQ(record->pieceCount, 4);
        for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], c.force, 1e-9 * held) << j;
    }

    // Large displacements of a frame do not carry the held force in the pieces, nor does a
    // nonlinear dynamic run follow a member's temperature: refused, not solved wrong.
    for (bool geometric : {true, false}) {
        SCOPED_TRACE(geometric ? "large displacements of a frame" : "a heated bar, nonlinear dynamic");
        clearModelTables();
        iterated(true);
        analysisSettings.geometricNonlinear = geometric ? 1 : 0;
        analysisSettings.dynamic = geometric ? 0 : 1;
        Curve* member;
        buildReinforcedBlock(geometric ? elementEmbeddedFrame : elementEmbeddedBar, false, &member);
        if (geometric) strainOn(member);
        else load(loadThermal, loadNoDirection, 50.0, loadObjectCurves, {member});
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        analysisSettings.geometricNonlinear = analysisSettings.dynamic = 0;
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(reports.notices().size(), 1u);
        EXPECT_NE(reports.notices()[0].find(geometric ? "Loads of the kind \"Self-straining\" on members and line elements"
                                                      : "Loads of the kind \"Thermal Load\" on members and line elements"),
                  std::string::npos) << reports.notices()[0];
    }
}

// A temperature rise dT on the embedded member holds it as the strain -alpha dT would: in
// the free block e = -P / (E h h t + (E b - E h) A b) with P = -E b A b alpha dT, the member
// carrying E b A b e + P; in the held block N = P = -E b A b alpha dT and nothing moves; in
// a block a million times softer the member is all but free and lengthens alpha dT L. A
// gradient across an embedded frame is refused with the notice.
TEST_F(HeldMemberStrain, AHeatedEmbeddedMemberCarriesWhatItsHeldExpansionLeaves) {
    const double Eb = memberModulus, Ab = memberArea, L = 4.0, alpha = 1e-5, rise = 50.0;
    const double held = -Eb * Ab * alpha * rise;
    struct Case {
        const char* name;
        int16_t type;
        bool held;
        double Eh;
    } cases[] = {
        {"bar, block free", elementEmbeddedBar, false, blockModulus},
        {"bar, block held at both ends", elementEmbeddedBar, true, blockModulus},
        {"frame, block free", elementEmbeddedFrame, false, blockModulus},
        {"bar, soft block", elementEmbeddedBar, false, 1e-6 * memberModulus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(c.type, c.held, &member);
        PropertyParameters& host = modelTables.surfaceMeshTable[0]->elements[0]->propertySet->parameters;
        for (int v = 0; v < 2; ++v) host.modulusX[v] = host.modulusY[v] = host.modulusZ[v] = c.Eh;
        member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
        load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
        ReportRecorder reports;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        const double e = c.held ? 0.0 : -held / (c.Eh * 1.0 * 1.0 + (Eb - c.Eh) * Ab), force = Eb * Ab * e + held;
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], e * L, 1e-9 * alpha * rise * L);
        if (c.Eh < blockModulus) EXPECT_NEAR(e * L, alpha * rise * L, 1e-4 * alpha * rise * L);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        ASSERT_EQ(record->pieceCount, 4);
        for (int j = 0; j <= record->pieceCount; ++j)
            EXPECT_NEAR(record->resultArrays[0][j], force, 1e-9 * std::fabs(held)) << j;
    }

    clearModelTables();
    Curve* member;
    buildReinforcedBlock(elementEmbeddedFrame, false, &member);
    LoadSet* gradient = load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
    gradient->values[1] = 10.0;
    ReportRecorder reports;
    analysisSetup.solutionState = 0;
    solve();
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(reports.notices().size(), 1u);
    EXPECT_NE(reports.notices()[0].find("Loads of the kind \"Thermal Load\" on members and line elements"),
              std::string::npos);
}

// A heated block (E h, a h, T h over its whole section A t = h t) and its heated member
// (E b, a b, T b) act as two springs in parallel: the free block strains
// e = (E h (A t - A b) a h T h + E b A b a b T b) / (E h (A t - A b) + E b A b), a held one
// not at all, and the member carries E b A b (e - a b T b). Heated alike with one
// expansion they expand freely, a T L, the member carrying nothing. An iterated run of
// the block heated alone keeps the same answer.
TEST_F(HeldMemberStrain, AHeatedBlockAndItsMemberExpandAsTwoSpringsInParallel) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, At = 1.0, L = 4.0, rise = 50.0;
    struct Case {
        const char* name;
        int16_t type;
        bool held;
        double hostAlpha, hostRise, memberAlpha, memberRise;
        bool iterated = false;
    } cases[] = {
        {"iterated, block heated alone", elementEmbeddedBar, false, 1e-5, rise, 1e-5, 0.0, true},
        {"bar and block heated alike", elementEmbeddedBar, false, 1e-5, rise, 1e-5, rise},
        {"frame and block heated alike", elementEmbeddedFrame, false, 1e-5, rise, 1e-5, rise},
        {"bar heated alone", elementEmbeddedBar, false, 1e-5, 0.0, 1e-5, rise},
        {"block heated alone", elementEmbeddedBar, false, 1e-5, rise, 1e-5, 0.0},
        {"frame, block heated alone", elementEmbeddedFrame, false, 1e-5, rise, 1e-5, 0.0},
        {"bar expanding more than its block", elementEmbeddedBar, false, 1e-5, rise, 1.2e-5, rise},
        {"bar expanding less, cooler", elementEmbeddedBar, false, 1.5e-5, rise, 1.2e-5, 0.6 * rise},
        {"held block, heated alike", elementEmbeddedBar, true, 1e-5, rise, 1e-5, rise},
        {"held block heated alone", elementEmbeddedBar, true, 1e-5, rise, 1e-5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(c.type, c.held, &member);
        SurfaceMesh* block = modelTables.surfaceMeshTable[0];
        PropertyParameters& host = block->elements[0]->propertySet->parameters;
        host.thermalExpansion[0] = host.thermalExpansion[1] = c.hostAlpha;
        member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = c.memberAlpha;
        if (c.hostRise != 0.0) load(loadThermal, loadNoDirection, c.hostRise, loadObjectSurfaces, {block});
        if (c.memberRise != 0.0) load(loadThermal, loadNoDirection, c.memberRise, loadObjectCurves, {member});
        iterated(c.iterated);
        ReportRecorder reports;
        solve();
        iterated(false);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        const double hostSide = Eh * (At - Ab), memberFree = c.memberAlpha * c.memberRise;
        const double e = c.held ? 0.0 : (hostSide * c.hostAlpha * c.hostRise + Eb * Ab * memberFree) / (hostSide + Eb * Ab);
        const double force = Eb * Ab * (e - memberFree), scale = Eb * Ab * 1e-5 * rise;
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], e * L, 1e-9 * 1e-5 * rise * L);
        if (c.hostAlpha == c.memberAlpha && c.hostRise == c.memberRise && !c.held)
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], c.hostAlpha * c.hostRise * L, 1e-9 * 1e-5 * rise * L);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        ASSERT_EQ(record->pieceCount, 4);
        for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], force, 1e-9 * scale) << j;
    }
}

// Runs of several load cases hold each case's strain or temperature on its own: two
// combinations of the member's load (set 1) and a heat on the block (set 2), each
// case checked against the closed form of the one case alone. Held ends: N = E A e0 and
// N = -E b A b alpha dT in the case that loads them, nothing in the one that does not; a
// free anchor shortens e0 L; a block and its bar heated alike lengthen alpha dT L free of
// force, the block heated alone strains as two springs in parallel.
TEST_F(HeldMemberStrain, EachLoadCaseOfARunOfSeveralHoldsItsOwnStrainOrTemperature) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, alpha = 1e-5, rise = 50.0;
    const double hostSide = Eh * (1.0 - Ab), eHost = hostSide * alpha * rise / (hostSide + Eb * Ab);
    const double heldBar = Eb * Ab * strain, eStrain = -heldBar / (Eh + (Eb - Eh) * Ab);
    enum Build { anchorHeld, anchorFree, barHeld, barFree, frameFree };
    struct Case {
        const char* name;
        Build build;
        bool heat, blockHeat;
        double factors[2][2];                 // per combination: set 1, set 2 (0: not used)
        double force[2], move[2];             // the member's force, the checked node's move along x
    } cases[] = {
        {"anchor, both ends held, strain by 1 and 2", anchorHeld, false, false, {{1, 0}, {2, 0}}, {P, 2 * P}, {0, 0}},
        {"anchor, outer end free, strain in case 2 only", anchorFree, false, false, {{0, 0}, {1, 0}}, {0, 0},
         {0, strain * 2.0}},
        {"bar, held block, heated in case 1 only", barHeld, true, false, {{1, 0}, {0, 0}},
         {-Eb * Ab * alpha * rise, 0}, {0, 0}},
        {"bar, free block, strain by 1 and 2", barFree, false, false, {{1, 0}, {2, 0}},
         {Eb * Ab * eStrain + heldBar, 2 * (Eb * Ab * eStrain + heldBar)},
         {eStrain * L, 2 * eStrain * L}},
        {"bar and block heated alike, then the block alone", barFree, true, true, {{1, 1}, {0, 1}},
         {0, Eb * Ab * eHost}, {alpha * rise * L, eHost * L}},
        {"frame and block heated alike, then nothing", frameFree, true, true, {{1, 1}, {0, 0}}, {0, 0},
         {alpha * rise * L, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        bool anchor = c.build == anchorHeld || c.build == anchorFree;
        Node* end = anchor ? buildHostedAnchor(linearAnchor, 1e6, c.build == anchorHeld, &member)
                           : buildReinforcedBlock(c.build == frameFree ? elementEmbeddedFrame : elementEmbeddedBar,
                                                  c.build == barHeld, &member);
        if (c.heat) {
            member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
            load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
        } else {
            strainOn(member);
        }
        if (c.blockHeat) {
            SurfaceMesh* block = modelTables.surfaceMeshTable[0];
            PropertyParameters& host = block->elements[0]->propertySet->parameters;
            host.thermalExpansion[0] = host.thermalExpansion[1] = alpha;
            load(loadThermal, loadNoDirection, rise, loadObjectSurfaces, {block});
        }
        clearLoadCombinations();
        for (int k = 0; k < 2; ++k) ASSERT_NE(addLoadCombination(), nullptr);
        for (int k = 0; k < 2; ++k) {
            LoadCombination* lc = attributeSetTables.loadCombinations[k];
            for (int16_t s = 0; s < attributeSetTables.loadSetCount && s < 2; ++s)
                lc->loadSetUsed[s] = c.factors[k][s] != 0.0, lc->loadSetFactors[s] = c.factors[k][s];
        }
        attributeSetTables.loadCombinationsOn = 1;
        for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        ASSERT_EQ(resultArea.resultStepCatalogue[combinationStepList].count, 2);
        const double scale = anchor ? P : Eb * Ab * alpha * rise, reach = anchor ? strain * 2.0 : alpha * rise * L;
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(loadResultStep(combinationStepList, k));
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], c.move[k], 1e-9 * reach);
            if (anchor) {
                ASSERT_TRUE(readAnchorForces());
                ASSERT_EQ(anchorForceCount, 1);
                EXPECT_NEAR(anchorForces[0], c.force[k], 1e-9 * scale);
                continue;
            }
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            ASSERT_EQ(record->pieceCount, 4);
            for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], c.force[k], 1e-9 * scale) << j;
        }
    }
}

// Iterated runs of small displacements hold the member's strain or temperature with
// the load factor: at every increment (two, lambda = 0.5 and 1) the member carries lambda
// times the force of the linear closed form, and each increment moves the block by half
// the closed form's move.
// Held ends heated: N = -E b A b alpha dT, nothing moves; a bar and its block heated
// alike lengthen alpha dT L with no force; a heated bar in a free block, or a heated
// block around a cool bar, strain as two springs in parallel,
// e = (E h (A t - A b) a h T h + E b A b a b T b) / (E h (A t - A b) + E b A b), the bar
// carrying E b A b (e - a b T b); a strain e0 shortens the free block by
// e = -P / (E h h t + (E b - E h) A b), the bar carrying E b A b e + P.
TEST_F(HeldMemberStrain, AnIteratedRunHoldsTheMemberStrainOrTemperatureAtEveryIncrement) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, At = 1.0, L = 4.0, alpha = 1e-5, rise = 50.0;
    const double hostSide = Eh * (At - Ab), heldBar = Eb * Ab * strain;
    struct Case {
        const char* name;
        int16_t type;
        bool held;
        double hostRise, memberRise, memberStrain;
    } cases[] = {
        {"bar, held block, heated", elementEmbeddedBar, true, 0.0, rise, 0.0},
        {"frame, held block, heated", elementEmbeddedFrame, true, 0.0, rise, 0.0},
        {"bar and block heated alike", elementEmbeddedBar, false, rise, rise, 0.0},
        {"frame and block heated alike", elementEmbeddedFrame, false, rise, rise, 0.0},
        {"bar heated in a free block", elementEmbeddedBar, false, 0.0, rise, 0.0},
        {"block heated around a cool bar", elementEmbeddedBar, false, rise, 0.0, 0.0},
        {"bar hotter than its block", elementEmbeddedBar, false, 0.4 * rise, rise, 0.0},
        {"bar, free block, strain", elementEmbeddedBar, false, 0.0, 0.0, strain},
        {"frame, free block, strain", elementEmbeddedFrame, false, 0.0, 0.0, strain},
        {"bar, held block, strain", elementEmbeddedBar, true, 0.0, 0.0, strain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(c.type, c.held, &member);
        SurfaceMesh* block = modelTables.surfaceMeshTable[0];
        PropertyParameters& host = block->elements[0]->propertySet->parameters;
        host.thermalExpansion[0] = host.thermalExpansion[1] = alpha;
        member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
        if (c.hostRise != 0.0) load(loadThermal, loadNoDirection, c.hostRise, loadObjectSurfaces, {block});
        if (c.memberRise != 0.0) load(loadThermal, loadNoDirection, c.memberRise, loadObjectCurves, {member});
        if (c.memberStrain != 0.0) strainOn(member, c.memberStrain);
        iterated(true);
        analysisSettings.keepIntermediateResults = 1;
        for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        // The whole load's closed form.
        double e, force;
        if (c.memberStrain != 0.0) {
            e = c.held ? 0.0 : -heldBar / (Eh * At + (Eb - Eh) * Ab);
            force = Eb * Ab * e + heldBar;
        } else {
            const double memberFree = alpha * c.memberRise;
            e = c.held ? 0.0 : (hostSide * alpha * c.hostRise + Eb * Ab * memberFree) / (hostSide + Eb * Ab);
            force = Eb * Ab * (e - memberFree);
        }
        if (c.hostRise == c.memberRise && c.memberStrain == 0.0) EXPECT_NEAR(e, alpha * rise, 1e-15);
        const double scale = Eb * Ab * alpha * rise, reach = alpha * rise * L;
        const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
        ASSERT_EQ(steps.count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            const double lambda = 0.5 * (k + 1);
            SCOPED_TRACE(testing::Message() << "load factor " << lambda);
            ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
            // Each increment stores its own move, half the whole.
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.5 * e * L, 1e-9 * reach);
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            ASSERT_EQ(record->pieceCount, 4);
            for (int j = 0; j <= record->pieceCount; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], lambda * force, 1e-9 * scale) << j;
        }
    }
}

// Elasto-plastic stages hold the member's strain and keep its force from stage to stage:
// the free block (von Mises, its yield far above its stresses) with the bar strained by
// e0 in one stage and pulled by F along x at its free end in the other, in either order.
// The strain alone shortens it by e = -P / (E h h t + (E b - E h) A b), the bar carrying
// E b A b e + P; the pull alone strains it F / (E h h t + (E b - E h) A b), the bar
// carrying E b A b times that; each stage stores the sum of the stages so far, as the
// linear staged run does.
TEST_F(HeldMemberStrain, EmbeddedMembersKeepTheirForceAndTheirHeldStrainThroughElastoPlasticStages) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, held = Eb * Ab * strain, F = 2.0;
    const double stiffness = Eh * 1.0 + (Eb - Eh) * Ab, eStrain = -held / stiffness, ePull = F / stiffness;
    const double strainForce = Eb * Ab * eStrain + held, pullForce = Eb * Ab * ePull;
    struct Case {
        const char* name;
        int16_t type;
        bool plastic;
        int16_t strainStage, pullStage;
        bool geometric = false;   // large displacements, the host linear
    } cases[] = {
        {"bar, elasto-plastic, strained first", elementEmbeddedBar, true, 0, 1},
        {"bar, elasto-plastic, pulled first", elementEmbeddedBar, true, 1, 0},
        {"frame, elasto-plastic, strained first", elementEmbeddedFrame, true, 0, 1},
        {"bar, linear, strained first", elementEmbeddedBar, false, 0, 1},
        {"bar, large displacements, strained first", elementEmbeddedBar, false, 0, 1, true},
        {"bar, large displacements, pulled first", elementEmbeddedBar, false, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        iterated(c.plastic || c.geometric);
        if (c.geometric) analysisSettings.materialNonlinear = 0, analysisSettings.geometricNonlinear = 1;
        analysisSettings.staged = 1;
        Curve* member;
        Node* end = buildReinforcedBlock(c.type, false, &member);
        PropertySet* host = modelTables.surfaceMeshTable[0]->elements[0]->propertySet;
        if (!c.geometric) host->materialModel = materialVonMises;
        for (int v = 0; v < 2; ++v) {
            host->parameters.yieldStress[v] = 1e3;
            host->parameters.tensileStrength[v] = 1e20;
            host->parameters.hardening[v] = 0.0;
        }
        std::vector<void*> ends;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k]->coordinates[0] == L && modelTables.nodeTable[k]->coordinates[1] != 0.5)
                ends.push_back(modelTables.nodeTable[k]);
        ASSERT_EQ(ends.size(), 2u);
        strainOn(member)->stageIndex = c.strainStage;
        load(loadNodalForce, loadDirectionX, 0.5 * F, loadObjectNodes, ends)->stageIndex = c.pullStage;
        for (int16_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(createStage());
            Stage* stage = stageTables.stageTable[k];
            ensureStageCurveCapacity(stage, 1);
            stage->curves[0] = member;
            stage->curveCount = 1;
            ensureStageSurfaceMeshCapacity(stage, 1);
            stage->surfaceMeshes[0] = modelTables.surfaceMeshTable[0];
            stage->surfaceMeshCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        // The moves are counted from the start, not from the first stage.
        stageTables.stageTable[0]->clearDisplacements = 0;
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "stage " << k + 1);
            bool strained = c.strainStage <= k, pulled = c.pullStage <= k;
            double e = (strained ? eStrain : 0.0) + (pulled ? ePull : 0.0);
            double force = (strained ? strainForce : 0.0) + (pulled ? pullForce : 0.0);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            // Large displacements take Green's strain in the host: the small closed form
            // to within the strain's own size.
            double within = c.geometric ? 2e-3 : 1e-9;
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], e * L, c.geometric ? within * std::fabs(e * L) : within * ePull * L);
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            ASSERT_EQ(record->pieceCount, 4);
            for (int j = 0; j <= record->pieceCount; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], force, within * (c.geometric ? std::fabs(force) : held)) << j;
        }
        analysisSettings.staged = analysisSettings.geometricNonlinear = 0;
    }
}

// A member limited by bond and strength holds its strain in an iterated run as any
// other: with a bond and a strength far above its forces the free block moves, at each
// increment, lambda e L, e = -P / (E h h t + (E b - E h) A b), the bar carrying lambda
// (E b A b e + P), by a bond strength or by the host's shear. A member strained past
// its strength lets go at the first increment, its pieces switched off, and its held
// force with them: the block stands unstrained.
TEST_F(HeldMemberStrain, AMemberLimitedByBondHoldsItsStrainAndLetsGoOfItPastItsStrength) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, held = Eb * Ab * strain;
    const double e = -held / (Eh * 1.0 + (Eb - Eh) * Ab), force = Eb * Ab * e + held;
    constexpr int16_t byStrength = 2, byHostShear = 3;
    struct Case {
        const char* name;
        int16_t law;
        double strength;   // the member's strength, as a force
        bool holds;
    } cases[] = {
        {"bond strength", byStrength, 100.0 * held, true},
        {"host's shear", byHostShear, 100.0 * held, true},
        {"bond strength, strained past its strength", byStrength, 0.1 * held, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(elementEmbeddedBar, false, &member);
        PropertySet* bar = member->lineElements[0]->propertySet;
        bar->materialModel = c.law;
        bar->parameters.bondStrength[0] = 10.0;
        bar->parameters.bondingPerimeter[0] = 0.8;
        bar->parameters.yieldStress[0] = c.strength / Ab;
        strainOn(member);
        iterated(true);
        analysisSettings.keepIntermediateResults = 1;
        for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            const double lambda = 0.5 * (k + 1);
            SCOPED_TRACE(testing::Message() << "load factor " << lambda);
            ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
            // Each increment stores its own move.
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], c.holds ? 0.5 * e * L : 0.0, 1e-9 * strain * L);
            if (!c.holds) continue;
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            for (int j = 0; j <= record->pieceCount; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], lambda * force, 1e-9 * held) << j;
        }
    }
}

// Large displacements: the bar's strain in the free block (plane stress, nu 0), in two
// increments, against the closed form of small ones: each increment moves the block
// half of e L, e = -P /
// (E h h t + (E b - E h) A b), the bar carrying lambda (E b A b e + P), to within the
// strain's own size (the host takes Green's strain); a block pulled by F along x with a
// bar free of strain strains F / (E h h t + (E b - E h) A b) alike, the bar carrying E b
// A b times that.
TEST_F(HeldMemberStrain, ALargeDisplacementRunHoldsTheBarsStrainAsTheSmallClosedForm) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, held = Eb * Ab * strain, F = 2.0;
    const double stiffness = Eh * 1.0 + (Eb - Eh) * Ab;
    for (bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "pulled, no strain" : "strained");
        clearModelTables();
        Curve* member;
        Node* end = buildReinforcedBlock(elementEmbeddedBar, false, &member);
        if (pulled) {
            std::vector<void*> ends;
            for (int32_t k = 0; k < modelTables.nodeCount; ++k)
                if (modelTables.nodeTable[k]->coordinates[0] == L && modelTables.nodeTable[k]->coordinates[1] != 0.5)
                    ends.push_back(modelTables.nodeTable[k]);
            load(loadNodalForce, loadDirectionX, 0.5 * F, loadObjectNodes, ends);
        } else {
            strainOn(member);
        }
        const double e = pulled ? F / stiffness : -held / stiffness, force = Eb * Ab * e + (pulled ? 0.0 : held);
        iterated(true);
        analysisSettings.materialNonlinear = 0;
        analysisSettings.geometricNonlinear = 1;
        analysisSettings.keepIntermediateResults = 1;
        for (ResultStepList& list : resultArea.resultStepCatalogue) resizeResultStepList(&list, 0);
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        analysisSettings.geometricNonlinear = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            const double lambda = 0.5 * (k + 1);
            SCOPED_TRACE(testing::Message() << "load factor " << lambda);
            ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
            // Each increment stores its own move, half the whole.
            EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.5 * e * L, 2e-3 * std::fabs(e * L));
            ASSERT_TRUE(readEmbeddedBarResults());
            ASSERT_EQ(embeddedBarCount, 1);
            const EmbeddedBarRecord* record = embeddedBars[0];
            for (int j = 0; j <= record->pieceCount; ++j)
                EXPECT_NEAR(record->resultArrays[0][j], lambda * force, 2e-3 * std::fabs(force)) << j;
        }
    }
}

// A dynamic run holds the member's strain as the static one does: the free block with a
// mass M along x at each node of its free end (nothing else weighs) and the strain e0
// applied at once swings about the static state, u = u s (1 - cos w t) at the free end
// with u s = e L, e = -P / (E h h t + (E b - E h) A b), w^2 = k / 2M, k = (E h h t + (E b -
// E h) A b) / L. At every kept step the bar carries E b A b u / L + P, and the swing's
// peak is twice the static move; a held block carries P at every step, nothing moving.
// The nonlinear run (Newton iterations on the points, the host elastic) swings alike.
TEST_F(HeldMemberStrain, ADynamicRunSwingsAboutTheStaticStateTheHeldStrainGives) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, held = Eb * Ab * strain;
    const double k = (Eh * 1.0 + (Eb - Eh) * Ab) / L, mass = 0.5, e = -held / (k * L);
    const double period = 2.0 * M_PI / std::sqrt(k / (2.0 * mass));
    for (int row = 0; row < 4; ++row) {
        bool heldBlock = row % 2 == 1, nonlinear = row >= 2;
        SCOPED_TRACE(testing::Message() << (heldBlock ? "held block" : "free block") << (nonlinear ? ", nonlinear" : ""));
        clearModelTables();
        iterated(nonlinear);
        if (nonlinear) {
            analysisSettings.loadIncrementCount = 1;
            setUniformLoadSteps(1);
            analysisSettings.convergenceTolerance = 1e-9;
        }
        Node* end;
        ASSERT_NO_FATAL_FAILURE(end = buildSwingingBlock(heldBlock, mass, period));
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        analysisSettings.dynamic = analysisSettings.materialNonlinear = 0;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        // The moving block's steps iterate in the nonlinear driver.
        if (nonlinear && !heldBlock) EXPECT_GT(dynamicIterationCount, 0);
        double peak = checkSwingSteps(end);
        if (heldBlock) EXPECT_LT(peak, 1e-12);
        else EXPECT_NEAR(peak, 2.0 * std::fabs(e * L), 2e-3 * std::fabs(e * L));
    }
    resetDynamicSettings();
    clearAllDynamicMotionAssignments();
}
// An anchor's prestress in elasto-plastic stages: the hosted anchor held at its outer node,
// its inner end inside the held element, carries P = E A e0 from the stage its strain comes
// in, and keeps it while a push on the other element's free node makes that element yield
// (von Mises, hardening); before its strain comes in it carries nothing.
TEST_F(HeldMemberStrain, AnAnchorKeepsItsPrestressWhileTheBlockYieldsInAnElastoPlasticStage) {
    struct Case {
        const char* name;
        int16_t strainStage, pushStage;
        double force[2];
    } cases[] = {
        {"prestressed, then the block yields", 0, 1, {P, P}},
        {"the block yields, then prestressed", 1, 0, {0.0, P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        iterated(true);
        analysisSettings.staged = 1;
        Curve* anchor;
        buildHostedAnchor(linearAnchor, 1e6, true, &anchor);
        PropertySet* host = anchor->lineElements[0]->anchorAttachment->hosts[0]->propertySet;
        host->materialModel = materialVonMises;
        for (int v = 0; v < 2; ++v) {
            host->parameters.yieldStress[v] = 1.0;
            host->parameters.tensileStrength[v] = 1e20;
            host->parameters.hardening[v] = 100.0;
        }
        Node* pushed = nullptr;
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k]->coordinates[0] == 2.0 && modelTables.nodeTable[k]->coordinates[1] == 0.5)
                pushed = modelTables.nodeTable[k];
        ASSERT_NE(pushed, nullptr);
        strainOn(anchor)->stageIndex = c.strainStage;
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {pushed})->stageIndex = c.pushStage;
        // Two stages, each holding the block and the anchor.
        for (int16_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(createStage());
            Stage* stage = stageTables.stageTable[k];
            ensureStageCurveCapacity(stage, 1);
            stage->curves[0] = anchor;
            stage->curveCount = 1;
            ensureStageSurfaceMeshCapacity(stage, 1);
            stage->surfaceMeshes[0] = modelTables.surfaceMeshTable[0];
            stage->surfaceMeshCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        modelFileState.analysisOptionFlags[outputEffectivePlasticStrain] = 1;
        ReportRecorder reports;
        analysisSetup.solutionState = 0;
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved) << (reports.notices().empty() ? "" : reports.notices()[0]);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            ASSERT_TRUE(readAnchorForces());
            ASSERT_EQ(anchorForceCount, 1);
            EXPECT_NEAR(anchorForces[0], c.force[k], 1e-9 * P);
            // The pushed element has yielded from the stage of the push on.
            std::vector<double> plastic = component(resultEffectivePlasticStrain, 0);
            double largest = plastic.empty() ? 0.0 : *std::max_element(plastic.begin(), plastic.end());
            if (k >= c.pushStage) EXPECT_GT(largest, 0.0);
            else EXPECT_EQ(largest, 0.0);
        }
    }
}

using HeldMemberStrainMenu = InRunningFrame<HeldMemberStrain>;

// As a user: the hosted anchor's curve picked in the view, "Self-straining" chosen in the
// load window, its value label clicked on from force to stress to strain and the strain
// typed, the set assigned, then Solve > Solve: the free end shortens e0 L and the anchor
// carries nothing.
TEST_F(HeldMemberStrainMenu, AStrainAssignedInTheLoadWindowShortensTheAnchorSolvedFromTheMenu) {
    Curve* anchor;
    buildHostedAnchor(linearAnchor, 1e6, false, &anchor);
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    static const Curve* tie;
    tie = nullptr;
    for (int32_t c = 0; c < modelTables.curveCount; ++c)
        if (modelTables.curveTable[c]->lineElementCount == 1 && isAnchorElement(modelTables.curveTable[c]->lineElements[0]))
            tie = modelTables.curveTable[c];
    ASSERT_NE(tie, nullptr);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
    ASSERT_TRUE(pumpUntil([] { return loadConditionPanel != nullptr; }, 3000));
    ASSERT_TRUE(chooseComboEntryByKeys(loadConditionPanel, loadKindList, "Self-straining"));
    pumpFor(100);
    ASSERT_EQ(attributeSetTables.currentLoadSet->loadKind, loadSelfStraining);
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(clickDialogItem(loadConditionPanel, loadFirstValueLabel));
        pumpFor(150);
    }
    char label[dialogTextCapacity] = "";
    getDialogItemText(loadConditionPanel, loadFirstValueLabel, label);
    EXPECT_STREQ(label, "Self strain (click to change)");
    ASSERT_TRUE(typeIntoDialogItem(loadConditionPanel, loadFirstValue, "0.001"));
    selectTool(toolSelectCurve);
    pumpFor(50);
    PixelPoint p = pixelOfModelPoint(-0.7, 0.6);
    clickInView(p.x, p.y);
    ASSERT_TRUE(pumpUntil([] { return tie->selected != 0; }, 3000));
    ASSERT_TRUE(clickDialogItem(loadConditionPanel, attributeAssign));
    pumpFor(150);
    const LoadSet* set = attributeSetTables.currentLoadSet;
    ASSERT_EQ(set->objectCount, 1);
    EXPECT_EQ(set->locationMode, 2);
    EXPECT_DOUBLE_EQ(set->values[0], strain);
    saveScreenshot(mainFrameWindow, "anchor-strain-in-the-load-window");
    leaveCurrentCommand(commandNone);
    pumpFor(100);
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_TRUE(readAnchorForces());
    ASSERT_EQ(anchorForceCount, 1);
    EXPECT_NEAR(anchorForces[0], 0.0, 1e-6 * P);
    const Node* outer = tie->nodes[tie->nodeCount - 1];
    ASSERT_NEAR(outer->coordinates[0], -1.7, 1e-12);
    EXPECT_NEAR(nodeValues(resultNodalValues, outer, 2)[0], strain * 2.0, 1e-6 * strain);
    saveScreenshot(mainFrameWindow, "anchor-strain-solved-from-menu");
}

// The heated embedded bar in the held block, solved from the Solve menu: the stored
// force along the bar is -E b A b alpha dT and the block does not move.
TEST_F(HeldMemberStrainMenu, AHeatedEmbeddedBarInAHeldBlockSolvedFromTheMenuCarriesMinusEAAlphaDeltaT) {
    const double alpha = 1e-5, rise = 50.0, held = -memberModulus * memberArea * alpha * rise;
    Curve* member;
    Node* end = buildReinforcedBlock(elementEmbeddedBar, true, &member);
    member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
    load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.0, 1e-12);
    ASSERT_TRUE(readEmbeddedBarResults());
    ASSERT_EQ(embeddedBarCount, 1);
    const EmbeddedBarRecord* record = embeddedBars[0];
    for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], held, 1e-9 * std::fabs(held)) << j;
    saveScreenshot(mainFrameWindow, "embedded-bar-heated-solved-from-menu");
}

// Two load combinations, the bar heated in the first and not in the second, in the held
// block opened in the view and solved from the Solve menu: the first case's bar carries
// -E b A b alpha dT, the second's nothing, and the block does not move in either.
TEST_F(HeldMemberStrainMenu, TwoLoadCasesSolvedFromTheMenuHoldTheHeatedBarInTheFirstOnly) {
    const double alpha = 1e-5, rise = 50.0, held = -memberModulus * memberArea * alpha * rise;
    Curve* member;
    Node* end = buildReinforcedBlock(elementEmbeddedBar, true, &member);
    member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
    load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
    clearLoadCombinations();
    for (int k = 0; k < 2; ++k) ASSERT_NE(addLoadCombination(), nullptr);
    for (int k = 0; k < 2; ++k)
        attributeSetTables.loadCombinations[k]->loadSetUsed[0] = k == 0,
        attributeSetTables.loadCombinations[k]->loadSetFactors[0] = k == 0 ? 1.0 : 0.0;
    attributeSetTables.loadCombinationsOn = 1;
    // Opened again in the view as a user finds it, the combinations with it.
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    end = nullptr;
    for (int32_t k = 0; k < modelTables.nodeCount; ++k)
        if (modelTables.nodeTable[k]->coordinates[0] == 4.0 && modelTables.nodeTable[k]->coordinates[1] == 0.0)
            end = modelTables.nodeTable[k];
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(attributeSetTables.loadCombinationCount, 2);
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[combinationStepList].count, 2);
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(loadResultStep(combinationStepList, k));
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.0, 1e-12);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        for (int j = 0; j <= record->pieceCount; ++j)
            EXPECT_NEAR(record->resultArrays[0][j], k == 0 ? held : 0.0, 1e-9 * std::fabs(held)) << j;
    }
    saveScreenshot(mainFrameWindow, "embedded-bar-heated-in-one-of-two-cases-solved-from-menu");
}

// The heated bar in the held block, in an iterated run of two increments opened in the
// view and solved from the Solve menu (its options dialog accepted as it opens): at
// each increment the bar carries lambda times -E b A b alpha dT and the block does not
// move.
TEST_F(HeldMemberStrainMenu, AHeatedEmbeddedBarInAnIteratedRunSolvedFromTheMenuCarriesItsShareAtEachIncrement) {
    const double alpha = 1e-5, rise = 50.0, held = -memberModulus * memberArea * alpha * rise;
    Curve* member;
    buildReinforcedBlock(elementEmbeddedBar, true, &member);
    member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
    load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
    iterated(true);
    analysisSettings.keepIntermediateResults = 1;
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    Node* end = nullptr;
    for (int32_t k = 0; k < modelTables.nodeCount; ++k)
        if (modelTables.nodeTable[k]->coordinates[0] == 4.0 && modelTables.nodeTable[k]->coordinates[1] == 0.0)
            end = modelTables.nodeTable[k];
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(analysisSettings.materialNonlinear, 1);
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000));
    for (const std::string& notice : reports.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    const ResultStepList& steps = resultArea.resultStepCatalogue[nonlinearStepList];
    ASSERT_EQ(steps.count, 2);
    for (int32_t k = 0; k < 2; ++k) {
        const double lambda = 0.5 * (k + 1);
        SCOPED_TRACE(testing::Message() << "load factor " << lambda);
        ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.0, 1e-12);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        for (int j = 0; j <= record->pieceCount; ++j)
            EXPECT_NEAR(record->resultArrays[0][j], lambda * held, 1e-9 * std::fabs(held)) << j;
    }
    saveScreenshot(mainFrameWindow, "embedded-bar-heated-in-an-iterated-run-solved-from-menu");
}

// As a user: a bar limited by bond (its bond and its strength far above its force)
// strained by e0 in its free block, solved by an iterated run from the Solve menu (it was
// refused): at each increment the block moves by half of e L, e = -P / (E h h t + (E b -
// E h) A b), and the bar carries lambda (E b A b e + P).
TEST_F(HeldMemberStrainMenu, AStrainedBarLimitedByBondSolvedFromTheMenuShortensItsBlockAtEachIncrement) {
    const double Eb = memberModulus, Ab = memberArea, held = Eb * Ab * strain, L = 4.0;
    const double e = -held / (blockModulus + (Eb - blockModulus) * Ab), force = Eb * Ab * e + held;
    Curve* member;
    buildReinforcedBlock(elementEmbeddedBar, false, &member);
    PropertySet* bar = member->lineElements[0]->propertySet;
    bar->materialModel = 2;   // bond strength
    bar->parameters.bondStrength[0] = 10.0;
    bar->parameters.bondingPerimeter[0] = 0.8;
    bar->parameters.yieldStress[0] = 100.0 * held / Ab;
    strainOn(member);
    iterated(true);
    analysisSettings.keepIntermediateResults = 1;
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    Node* end = nullptr;
    for (int32_t k = 0; k < modelTables.nodeCount; ++k)
        if (modelTables.nodeTable[k]->coordinates[0] == L && modelTables.nodeTable[k]->coordinates[1] == 0.0)
            end = modelTables.nodeTable[k];
    ASSERT_NE(end, nullptr);
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder reports;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000));
    for (const std::string& notice : reports.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    ASSERT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].count, 2);
    for (int32_t k = 0; k < 2; ++k) {
        const double lambda = 0.5 * (k + 1);
        SCOPED_TRACE(testing::Message() << "load factor " << lambda);
        ASSERT_TRUE(loadResultStep(nonlinearStepList, k));
        EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], 0.5 * e * L, 1e-9 * strain * L);
        ASSERT_TRUE(readEmbeddedBarResults());
        ASSERT_EQ(embeddedBarCount, 1);
        const EmbeddedBarRecord* record = embeddedBars[0];
        for (int j = 0; j <= record->pieceCount; ++j)
            EXPECT_NEAR(record->resultArrays[0][j], lambda * force, 1e-9 * held) << j;
    }
    saveScreenshot(mainFrameWindow, "bar-limited-by-bond-strained-in-an-iterated-run-solved-from-menu");
}

// The block and its bar heated alike, solved from the Solve menu: the block expands
// freely, a T L at its free end, and the bar carries nothing.
TEST_F(HeldMemberStrainMenu, ABlockAndItsBarHeatedAlikeSolvedFromTheMenuExpandFreely) {
    const double alpha = 1e-5, rise = 50.0;
    Curve* member;
    Node* end = buildReinforcedBlock(elementEmbeddedBar, false, &member);
    SurfaceMesh* block = modelTables.surfaceMeshTable[0];
    PropertyParameters& host = block->elements[0]->propertySet->parameters;
    host.thermalExpansion[0] = host.thermalExpansion[1] = alpha;
    member->lineElements[0]->propertySet->parameters.thermalExpansion[0] = alpha;
    load(loadThermal, loadNoDirection, rise, loadObjectSurfaces, {block});
    load(loadThermal, loadNoDirection, rise, loadObjectCurves, {member});
    saveModel();
    ASSERT_NO_FATAL_FAILURE(solveFromTheSolveMenu());
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_NEAR(nodeValues(resultNodalValues, end, 2)[0], alpha * rise * 4.0, 1e-9 * alpha * rise * 4.0);
    ASSERT_TRUE(readEmbeddedBarResults());
    ASSERT_EQ(embeddedBarCount, 1);
    const EmbeddedBarRecord* record = embeddedBars[0];
    const double scale = memberModulus * memberArea * alpha * rise;
    for (int j = 0; j <= record->pieceCount; ++j) EXPECT_NEAR(record->resultArrays[0][j], 0.0, 1e-9 * scale) << j;
    saveScreenshot(mainFrameWindow, "embedded-bar-and-block-heated-alike-solved-from-menu");
}

// As a user: the free block swinging under its bar's strain, opened in the view with the
// nonlinear dynamic run chosen and solved from the Solve menu (it was refused): the bar
// carries E b A b u / L + P at every kept step and the swing's peak is twice the static
// move e L, u = u s (1 - cos w t), within 0.2 %.
TEST_F(HeldMemberStrainMenu, AStrainedBarInANonlinearDynamicRunSolvedFromTheMenuSwingsAboutItsStaticState) {
    const double Eb = memberModulus, Ab = memberArea, Eh = blockModulus, L = 4.0, held = Eb * Ab * strain;
    const double k = (Eh * 1.0 + (Eb - Eh) * Ab) / L, mass = 0.5, e = -held / (k * L);
    iterated(true);
    analysisSettings.loadIncrementCount = 1;
    setUniformLoadSteps(1);
    analysisSettings.convergenceTolerance = 1e-9;
    Node* end;
    ASSERT_NO_FATAL_FAILURE(end = buildSwingingBlock(false, mass, 2.0 * M_PI / std::sqrt(k / (2.0 * mass))));
    const double x = end->coordinates[0], y = end->coordinates[1];
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    end = nullptr;
    for (int32_t n = 0; n < modelTables.nodeCount; ++n)
        if (modelTables.nodeTable[n]->coordinates[0] == x && modelTables.nodeTable[n]->coordinates[1] == y)
            end = modelTables.nodeTable[n];
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(analysisSettings.materialNonlinear && analysisSettings.dynamic);
    AnsweredMessageBoxes boxes(answerOk);
    ReportRecorder reports;
    dynamicIterationCount = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    ASSERT_TRUE(pumpUntil([] { return analysisSetup.solutionState == statusSolved; }, 60000))
        << (reports.notices().empty() ? "" : reports.notices()[0]);
    for (const std::string& notice : reports.notices()) ADD_FAILURE() << "unexpected notice: " << notice;
    EXPECT_GT(dynamicIterationCount, 0);
    double peak = checkSwingSteps(end);
    EXPECT_NEAR(peak, 2.0 * std::fabs(e * L), 2e-3 * std::fabs(e * L));
    saveScreenshot(mainFrameWindow, "embedded-bar-strained-in-a-nonlinear-dynamic-run-solved-from-menu");
    analysisSettings.dynamic = analysisSettings.materialNonlinear = 0;
    resetDynamicSettings();
    clearAllDynamicMotionAssignments();
}

}  // namespace
