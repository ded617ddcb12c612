// Trusses and frames in staged construction runs, solved from the Solve menu with the
// "Sequential Analysis Options" answered. A bar that a stage switches on takes only the
// load added after it, in proportion to its share of the stiffness; a bar that a stage
// removes gives its force back to the structure, which ends as if the bar had never
// been there; a cantilever's stages add up to the unstaged solve of all its loads.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/elements/embedded_members.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/anchor_generation.h"
#include "attributes/records/embedded_bars.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/in_situ_from_stage.h"
#include "attributes/records/in_situ_stress.h"
#include "attributes/records/property_set_records.h"
#include "attributes/windows/attribute_windows.h"
#include "exchange/report_choices_by_kind.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "model/model_purge.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_run_table.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "results/contours_animation.h"
#include "geometry/curve_display_points.h"
#include "graphics/views/view_projection.h"
#include "platform/device_contexts.h"
#include "results/diagram_scale.h"
#include "results/member_diagrams.h"
#include "results/result_reports.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/menu_states.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/frame_models.h"
#include "tests/support/user_input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* screenshot = nullptr;
// A session of several ending at stage "to", started at "from" (counted from 1), when given.
const char* sessionTo = nullptr;
const char* sessionFrom = nullptr;
void acceptStagedOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialOptions && number != sequentialNonlinearOptions) return;
    if (sessionTo) {
        clickDialogButton(getDialogItem(dialog, sequentialMultipleSessions));
        pumpOneMessage();
        if (sessionFrom) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, sessionFrom));
        }
        setItemWindowText(getDialogItem(dialog, sequentialEndStage), sessionTo);
    }
    if (screenshot) saveScreenshot(dialog, screenshot);
    clickDialogButton(getDialogItem(dialog, itemOk));
}

class StagedMembers : public InRunningFrame<FrameModel> {
protected:
    void TearDown() override {
        screenshot = sessionTo = sessionFrom = nullptr;
        analysisSettings.materialNonlinear = 0;
        setModalDialogObserver(nullptr);
        InRunningFrame<FrameModel>::TearDown();
    }

    // count stages, stage k holding the curves of held[k] and the meshes of meshes[k] and
    // volumes[k]; the
    // attributes given in every stage.
    static void makeStages(const std::vector<std::vector<Curve*>>& held,
                           const std::vector<std::vector<SurfaceMesh*>>& meshes = {},
                           const std::vector<std::vector<VolumeMesh*>>& volumes = {}) {
        for (size_t k = 0; k < held.size(); ++k) ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            Stage* s = stageTables.stageTable[k];
            ensureStageCurveCapacity(s, (int32_t)held[k].size());
            for (size_t c = 0; c < held[k].size(); ++c) s->curves[c] = held[k][c];
            s->curveCount = (int32_t)held[k].size();
            const std::vector<SurfaceMesh*> none;
            const std::vector<SurfaceMesh*>& surfaces = (size_t)k < meshes.size() ? meshes[k] : none;
            ensureStageSurfaceMeshCapacity(s, (int32_t)surfaces.size());
            for (size_t m = 0; m < surfaces.size(); ++m) s->surfaceMeshes[m] = surfaces[m];
            s->surfaceMeshCount = (int32_t)surfaces.size();
            const std::vector<VolumeMesh*> noVolumes;
            const std::vector<VolumeMesh*>& solids = (size_t)k < volumes.size() ? volumes[k] : noVolumes;
            ensureStageVolumeMeshCapacity(s, (int32_t)solids.size());
            for (size_t m = 0; m < solids.size(); ++m) s->volumeMeshes[m] = solids[m];
            s->volumeMeshCount = (int32_t)solids.size();
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
    }

    void solveFromTheMenu(const char* shot, bool save = true) {
        if (save) saveModel();
        screenshot = shot;
        setModalDialogObserver(acceptStagedOptions);
        AnsweredMessageBoxes boxes(answerYes);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }

    // Elasto-plastic stages of two increments (the members stay elastic).
    static void beElastoPlastic() {
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 30;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.loadIncrementCount = 2;
        setUniformLoadSteps(2);
    }
    // The stored stage k in hand: its displacements and its member block.
    static void showStage(int32_t k) {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, k)) << k;
        ASSERT_TRUE(readLineElementResults()) << k;
    }
};

// A post B-T (k_a = EA_a/2) carries the top T; stage 2 hangs T from H by a tie T-H
// (k_b = EA_b/1), stage 3 takes the tie away. P1, P2 and P3 act down at T in stages 1,
// 2 and 3. Springs in parallel: the tie takes P2 k_b/(k_a + k_b) and nothing of P1;
// once removed, its force goes back to T and the post carries everything,
// u = -(P1 + P2 + P3)/k_a, the state of the structure without the tie. Trusses (with
// their support reactions) and anchors alike, by both solvers, in linear and in
// elasto-plastic stages.
TEST_F(StagedMembers, ATieTakesOnlyTheLoadAddedWhileItStandsAndGivesItBackWhenRemoved) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P1 = 3.0, P2 = 5.0, P3 = 2.0;
    const double ka = E * Aa / 2.0, kb = E * Ab / 1.0;
    const double share = kb / (ka + kb);
    struct Expected {
        double uT, post, tie, reactionB, reactionH;
    };
    const Expected expected[3] = {
        {-P1 / ka, -P1, 0.0, P1, 0.0},
        {-P1 / ka - P2 / (ka + kb), -(P1 + P2 * (1.0 - share)), P2 * share, P1 + P2 * (1.0 - share), P2 * share},
        {-(P1 + P2 + P3) / ka, -(P1 + P2 + P3), 0.0, P1 + P2 + P3, 0.0},
    };
    struct Case {
        const char* name;
        int16_t type, kind;
        int32_t solver;
        bool elastoPlastic;
    };
    const Case cases[] = {{"truss, skyline", elementTruss2d, elementTruss2d, solverSkyline, false},
                          {"truss, sparse", elementTruss2d, elementTruss2d, solverSparse, false},
                          {"truss, elasto-plastic stages", elementTruss2d, elementTruss2d, solverSkyline, true},
                          {"anchor, skyline", elementAnchor, elementPlaneStress, solverSkyline, false},
                          {"anchor, elasto-plastic stages", elementAnchor, elementPlaneStress, solverSkyline, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        useKind(c.kind);
        if (c.elastoPlastic) beElastoPlastic();
        Node* B = node(0, 0);
        Node* T = node(0, 2);
        Node* H = node(0, 3);
        Curve* post = members({B, T}, section(E, Aa, 0.0, c.type));
        Curve* tie = members({T, H}, section(E, Ab, 0.0, c.type));
        B->boundarySet = support(3);
        H->boundarySet = support(3);
        T->boundarySet = support(1);
        const double P[3] = {P1, P2, P3};
        for (int16_t k = 0; k < 3; ++k) load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;
        makeStages({{post}, {post, tie}, {post}});
        if (HasFatalFailure()) return;
        analysisSetup.solverKind = c.solver;
        solveFromTheMenu(&c == cases ? "staged-members-options" : nullptr);
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
        for (int32_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Expected& x = expected[k];
            if (c.type == elementAnchor) {
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(loadResultStep(stageStepList, k));
                ASSERT_TRUE(readAnchorForces());
                EXPECT_NEAR(anchorForces[0], x.post, 1e-10 * 10);
                EXPECT_NEAR(anchorForces[1], x.tie, 1e-10 * 10);
            } else {
                showStage(k);
                if (HasFatalFailure()) return;
                // Tension positive: the force the far node pulls the member's end 1 with.
                EXPECT_NEAR(ends(memberOf(post))[6], x.post, 1e-10 * 10);
                EXPECT_NEAR(ends(memberOf(post))[0], -x.post, 1e-10 * 10);
                EXPECT_NEAR(ends(memberOf(tie))[6], x.tie, 1e-10 * 10);
                EXPECT_NEAR(reaction(B)[1], x.reactionB, 1e-10 * 10);
                EXPECT_NEAR(reaction(H)[1], x.reactionH, 1e-10 * 10);
                EXPECT_NEAR(reaction(T)[1], 0.0, 1e-10 * 10);
            }
            EXPECT_NEAR(nodeValues(resultNodalValues, T, 2)[1], x.uT, 1e-10 * std::fabs(x.uT));
        }
    }
}

// The post and tie of anchors in elasto-plastic stages, the tie yielding at F_y < P2 k_b/(k_a
// + k_b) in stage 2: it holds F_y and the post the rest, u = -(P1 + P2 - F_y)/k_a. Stage 3
// keeps it, yielded, and adds P3, all of it to the post: -(P1 + P2 + P3 - F_y)/k_a (a tie
// starting the stage unstressed would take P3 k_b/(k_a + k_b) of it). Stage 4 removes it and
// its F_y goes back to T: -(P1 + P2 + P3 + P4)/k_a. In one session, and in two (stages 1-2,
// then the model opened again, 3-4), the second starting from the force kept at the end of
// the first.
TEST_F(StagedMembers, AYieldedAnchorKeepsItsYieldForceIntoTheNextStageAndGivesItBackWhenRemoved) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P[4] = {3.0, 5.0, 2.0, 1.0};
    const double ka = E * Aa / 2.0, kb = E * Ab / 1.0, Fy = 0.5 * P[1] * kb / (ka + kb);
    for (bool sessions : {false, true}) {
        SCOPED_TRACE(sessions ? "two sessions" : "one session");
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        beElastoPlastic();
        Node* B = node(0, 0);
        Node* T = node(0, 2);
        Node* H = node(0, 3);
        Curve* post = members({B, T}, section(E, Aa, 0.0, elementAnchor));
        PropertySet* yielding = section(E, Ab, 0.0, elementAnchor);
        yielding->materialModel = 4;    // "Nonlinear elastic": at most F_y either way
        yielding->parameters.yieldStress[0] = Fy / Ab;
        Curve* tie = members({T, H}, yielding);
        B->boundarySet = support(3);
        H->boundarySet = support(3);
        T->boundarySet = support(1);
        for (int16_t k = 0; k < 4; ++k)
            load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;
        makeStages({{post}, {post, tie}, {post, tie}, {post}});
        if (HasFatalFailure()) return;
        if (sessions) {
            sessionTo = "2";
            solveFromTheMenu(nullptr);
            if (HasFatalFailure()) return;
            ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
            ASSERT_TRUE(openModelFile(path().c_str()));
            enableMenusForModel(true);
            sessionFrom = "3";
            sessionTo = "4";
            solveFromTheMenu("staged-yielded-anchor-second-session", false);
        } else {
            solveFromTheMenu("staged-yielded-anchor-options");
        }
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 4);
        ASSERT_EQ(analysisSettings.materialNonlinear, 1);
        // The reopened model's own top node.
        const Node* top = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == 0.0 && modelTables.nodeTable[i]->coordinates[1] == 2.0)
                top = modelTables.nodeTable[i];
        ASSERT_NE(top, nullptr);
        const double tieForce[4] = {0.0, Fy, Fy, 0.0};
        double loaded = 0.0;
        for (int32_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            loaded += P[k];
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            ASSERT_TRUE(readAnchorForces());
            ASSERT_EQ(anchorForceCount, 2);
            const double postForce = -(loaded - tieForce[k]);
            EXPECT_NEAR(anchorForces[1], tieForce[k], 1e-8 * loaded);
            EXPECT_NEAR(anchorForces[0], postForce, 1e-8 * loaded);
            EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[1], postForce / ka, 1e-8 * loaded / ka);
        }
    }
}

// A post B-T (k_a = E A_a / 2) and a tie T-H (k_b = E A_b / 1) whose prescribed strain e0
// would hold it in P0 = E A_b e0 between held ends, in two elasto-plastic stages solved from
// the Solve menu. Springs in parallel at T: the prestressed tie lifts T by
// P0 / (k_a + k_b) and keeps P0 k_a / (k_a + k_b); a load P down at T adds P k_b / (k_a + k_b)
// to it. Prestressed in stage 1 and loaded in stage 2, the tie keeps its prestress through
// the plastic stage; capped at F_y below what stage 2 asks, it holds F_y and the post the
// rest, u = (F_y - P) / k_a; loaded in stage 1 and prestressed in stage 2, the same sum. With
// T held too the tie carries P0 in both stages and a load at T goes to the support.
TEST_F(StagedMembers, ATiesPrestressIsKeptThroughElastoPlasticStages) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, e0 = 2e-3, P = 1.5;
    const double ka = E * Aa / 2.0, kb = E * Ab / 1.0, P0 = E * Ab * e0;
    const double tieAfterPrestress = P0 * ka / (ka + kb), tieAfterBoth = tieAfterPrestress + P * kb / (ka + kb);
    const double Fy = 0.5 * (tieAfterPrestress + tieAfterBoth);
    struct Case {
        const char* name;
        int16_t strainStage, loadStage;
        double yield;
        bool topHeld;
        double tie[2], move[2];
    } cases[] = {
        {"prestressed, then loaded", 0, 1, 1e6, false,
         {tieAfterPrestress, tieAfterBoth}, {P0 / (ka + kb), (P0 - P) / (ka + kb)}},
        {"prestressed, then loaded past its yield force", 0, 1, Fy / Ab, false,
         {tieAfterPrestress, Fy}, {P0 / (ka + kb), (Fy - P) / ka}},
        {"loaded, then prestressed", 1, 0, 1e6, false,
         {P * kb / (ka + kb), tieAfterBoth}, {-P / (ka + kb), (P0 - P) / (ka + kb)}},
        {"top held, prestressed, then loaded", 0, 1, 1e6, true, {P0, P0}, {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        beElastoPlastic();
        Node* B = node(0, 0);
        Node* T = node(0, 2);
        Node* H = node(0, 3);
        Curve* post = members({B, T}, section(E, Aa, 0.0, elementAnchor));
        PropertySet* tieSet = section(E, Ab, 0.0, elementAnchor);
        tieSet->materialModel = 4;    // "Nonlinear elastic": at most its yield force either way
        tieSet->parameters.yieldStress[0] = c.yield;
        Curve* tie = members({T, H}, tieSet);
        B->boundarySet = support(3);
        H->boundarySet = support(3);
        T->boundarySet = support(c.topHeld ? 3 : 1);
        LoadSet* strain = load(loadSelfStraining, loadNoDirection, e0, loadObjectCurves, {tie});
        strain->locationMode = 2;   // a strain
        strain->stageIndex = c.strainStage;
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {T})->stageIndex = c.loadStage;
        makeStages({{post, tie}, {post, tie}});
        if (HasFatalFailure()) return;
        // Opened in the view as a user finds it, then solved from the menu.
        ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
        solveFromTheMenu(&c == cases ? "staged-prestressed-tie-options" : nullptr, false);
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        const Node* top = nullptr;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i]->coordinates[0] == 0.0 && modelTables.nodeTable[i]->coordinates[1] == 2.0)
                top = modelTables.nodeTable[i];
        ASSERT_NE(top, nullptr);
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            ASSERT_TRUE(readAnchorForces());
            ASSERT_EQ(anchorForceCount, 2);
            EXPECT_NEAR(anchorForces[1], c.tie[k], 1e-9 * P0);
            if (!c.topHeld) EXPECT_NEAR(anchorForces[0], ka * c.move[k], 1e-9 * P0);
            EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[1], c.move[k], 1e-9 * P0 / ka);
        }
        if (&c == cases) saveScreenshot(mainFrameWindow, "staged-prestressed-tie-solved");
    }
}

// The tie's run in two sessions, stages 1-2 then, the model opened again, stage 3: the
// tie's force, kept with the end state of stage 2, is what stage 3 gives back, so the
// end is the whole run's.
TEST_F(StagedMembers, ASessionFromTheRemovalGivesBackTheForceTheTieEndedWith) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P1 = 3.0, P2 = 5.0, P3 = 2.0;
    const double ka = E * Aa / 2.0;
    analysisSettings.staged = 1;
    useKind(elementTruss2d);
    Node* B = node(0, 0);
    Node* T = node(0, 2);
    Node* H = node(0, 3);
    Curve* post = members({B, T}, section(E, Aa, 0.0, elementTruss2d));
    Curve* tie = members({T, H}, section(E, Ab, 0.0, elementTruss2d));
    B->boundarySet = support(3);
    H->boundarySet = support(3);
    T->boundarySet = support(1);
    const double P[3] = {P1, P2, P3};
    for (int16_t k = 0; k < 3; ++k) load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;
    makeStages({{post}, {post, tie}, {post}});
    if (HasFatalFailure()) return;
    sessionTo = "2";
    solveFromTheMenu("staged-members-first-session");
    if (HasFatalFailure()) return;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);

    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    sessionTo = sessionFrom = "3";
    solveFromTheMenu("staged-members-second-session", false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
    Node* top = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (modelTables.nodeTable[i]->coordinates[1] == 2.0) top = modelTables.nodeTable[i];
    ASSERT_NE(top, nullptr);
    ASSERT_GE(modelTables.elementCount, 2);
    showStage(2);
    if (HasFatalFailure()) return;
    const double total = P1 + P2 + P3;
    EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[1], -total / ka, 1e-10 * total / ka);
    EXPECT_NEAR(ends(modelTables.elementTable[0])[6], -total, 1e-10 * 10);
    EXPECT_NEAR(ends(modelTables.elementTable[1])[6], 0.0, 1e-10 * 10);
}

// A cantilever of span L fixed at A, P down at its tip in stage 1 and w down along it in
// stage 2 (a member load, whose fixed-end forces join the stage's end forces). Stage 1:
// tip v = -PL^3/3EI, M_A = PL; stage 2 adds wL^4/8EI and wL^2/2. The unstaged solve of
// both loads gives the same end state. Plane and space frames.
TEST_F(StagedMembers, ACantileversStagesAddUpToTheUnstagedSolveOfAllItsLoads) {
    const double E = 2.0e5, A = 0.01, I = 2.5e-4, L = 3.0, P = 4.0, w = 1.5;
    // The plane frame's DOFs and end components, and the space frame's (bending about z).
    struct Case {
        const char* name;
        int16_t type;
        int held, rotation, moment0, shear1, moment1;
    };
    const Case cases[] = {{"plane frame", elementFrame2d, 7, 2, 2, 7, 8},
                          {"space frame", elementFrame3d, 63, 5, 5, 7, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&](bool staged, Node** tip, Node** base, Curve** beam) {
            TearDown();
            SetUp();
            analysisSettings.staged = staged ? 1 : 0;
            useKind(c.type);
            *base = node(0, 0);
            *tip = node(L, 0);
            PropertySet* set = section(E, A, I, c.type);
            for (int s = 0; s < 2; ++s) {
                set->parameters.inertiaY[s] = 0.5 * I;
                set->parameters.torsionalConstant[s] = I;
            }
            *beam = members({*base, *tip}, set);
            (*base)->boundarySet = support(c.held);
            load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {*tip})->stageIndex = 0;
            load(loadUniform, loadDirectionY, -w, loadObjectCurves, {*beam})->stageIndex = 1;
            if (staged) makeStages({{*beam}, {*beam}});
        };
        const int dofs = c.rotation + 1;
        Node *tip, *base;
        Curve* beam;
        build(false, &tip, &base, &beam);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_TRUE(readLineElementResults());
        std::vector<double> unstagedU = nodeValues(resultNodalValues, tip, dofs);
        std::vector<double> unstagedEnds(ends(memberOf(beam)), ends(memberOf(beam)) + 12);

        build(true, &tip, &base, &beam);
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr);
        if (HasFatalFailure()) return;
        struct Expected {
            double v, theta, shear, moment;
        };
        const double EI = E * I;
        const Expected expected[2] = {
            {-P * L * L * L / (3 * EI), -P * L * L / (2 * EI), P, P * L},
            {-P * L * L * L / (3 * EI) - w * L * L * L * L / (8 * EI), -P * L * L / (2 * EI) - w * L * L * L / (6 * EI),
             P + w * L, P * L + w * L * L / 2},
        };
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            showStage(k);
            if (HasFatalFailure()) return;
            const Expected& x = expected[k];
            std::vector<double> u = nodeValues(resultNodalValues, tip, dofs);
            EXPECT_NEAR(u[1], x.v, 1e-10 * std::fabs(x.v));
            EXPECT_NEAR(u[c.rotation], x.theta, 1e-10 * std::fabs(x.theta));
            const double* f = ends(memberOf(beam));
            EXPECT_NEAR(f[1], x.shear, 1e-10 * x.shear);
            EXPECT_NEAR(f[c.moment0], x.moment, 1e-10 * x.moment);
            // The tip's load passes from the node into the member's end.
            EXPECT_NEAR(f[c.shear1], -P, 1e-10 * P);
            EXPECT_NEAR(f[c.moment1], 0.0, 1e-10 * x.moment);
            EXPECT_NEAR(reaction(base)[1], x.shear, 1e-10 * x.shear);
            EXPECT_NEAR(reaction(base)[c.rotation], x.moment, 1e-10 * x.moment);
            if (k == 0) continue;
            for (int d = 0; d < dofs; ++d)
                EXPECT_NEAR(u[d], unstagedU[d], 1e-12 + 1e-10 * std::fabs(unstagedU[d])) << d;
            for (int d = 0; d < 12; ++d)
                EXPECT_NEAR(f[d], unstagedEnds[d], 1e-10 * (1.0 + std::fabs(unstagedEnds[d]))) << d;
        }
    }
}

// Two frame members fixed at A and C meet rigidly at B; w acts down along B-C. Stage 2
// removes B-C: it takes its load with it, and A-B, left with no load, comes back to
// rest at B with no end forces, as the structure without B-C would be.
TEST_F(StagedMembers, ARemovedMemberTakesItsOwnLoadWithIt) {
    const double E = 2.0e5, A = 0.01, I = 2.5e-4, w = 1.5;
    analysisSettings.staged = 1;
    useKind(elementFrame2d);
    Node* a = node(0, 0);
    Node* b = node(2, 0);
    Node* c = node(5, 0);
    Curve* ab = members({a, b}, section(E, A, I));
    Curve* bc = members({b, c}, section(E, A, 2.0 * I));
    a->boundarySet = support(7);
    c->boundarySet = support(7);
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {bc})->stageIndex = 0;
    makeStages({{ab, bc}, {ab}});
    if (HasFatalFailure()) return;
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    showStage(0);
    if (HasFatalFailure()) return;
    double sag = nodeValues(resultNodalValues, b, 3)[1];
    EXPECT_LT(sag, -1e-6);
    showStage(1);
    if (HasFatalFailure()) return;
    std::vector<double> u = nodeValues(resultNodalValues, b, 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(u[k], 0.0, 1e-10 * std::fabs(sag)) << k;
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(ends(memberOf(ab))[k], 0.0, 1e-10 * w) << k;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(reaction(a)[k], 0.0, 1e-10 * w) << k;
}

// A propped cantilever under w (fixed at A, a roller at B): stage 2 frees the prop, which
// lets go of the 3wL/8 it carried, and the beam ends as a cantilever under w: tip
// v = -wL^4/8EI, M_A = wL^2/2. Stage 1: M_A = wL^2/8, the prop's reaction 3wL/8. Linear
// and elasto-plastic stages alike.
TEST_F(StagedMembers, AFreedPropLetsGoOfWhatItCarriedOntoTheBeam) {
    const double E = 2.0e5, A = 0.01, I = 2.5e-4, L = 3.0, w = 1.5;
    for (bool elastoPlastic : {false, true}) {
        SCOPED_TRACE(elastoPlastic ? "elasto-plastic stages" : "linear stages");
        TearDown();
        SetUp();
        if (elastoPlastic) beElastoPlastic();
        analysisSettings.staged = 1;
        useKind(elementFrame2d);
        Node* a = node(0, 0);
        Node* b = node(L, 0);
        Curve* beam = members({a, b}, section(E, A, I));
        a->boundarySet = support(7);
        BoundarySet* prop = support(2);
        load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam})->stageIndex = 0;
        // The prop in stage 1 only, as its removal from the second stage's supports gives.
        b->boundarySet = prop;
        makeStages({{beam}, {beam}});
        if (HasFatalFailure()) return;
        stageTables.currentStageIndex = 1;
        stageTables.currentStage = stageTables.stageTable[1];
        applyStageActivation(1);
        b->boundarySet = nullptr;
        applyStageActivation(0);
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        applyStageActivation(1);
        ASSERT_EQ(b->boundarySet, prop);
        solveFromTheMenu(nullptr);
        if (HasFatalFailure()) return;
        const double EI = E * I;
        struct Expected {
            double v, moment, prop;
        };
        const Expected expected[2] = {{0.0, w * L * L / 8, 3 * w * L / 8}, {-w * L * L * L * L / (8 * EI), w * L * L / 2, 0.0}};
        for (int32_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            showStage(k);
            if (HasFatalFailure()) return;
            const Expected& x = expected[k];
            EXPECT_NEAR(nodeValues(resultNodalValues, b, 3)[1], x.v, 1e-10 * w * L * L * L * L / (8 * EI));
            EXPECT_NEAR(ends(memberOf(beam))[2], x.moment, 1e-10 * w * L * L);
            EXPECT_NEAR(reaction(a)[2], x.moment, 1e-10 * w * L * L);
            EXPECT_NEAR(reaction(b)[1], x.prop, 1e-10 * w * L);
        }
    }
}

// The Diagram menu of the plane frame draws the member forces of the stage shown: after
// the cantilever's run the moment labels hold M_A of that stage, PL for the first, and
// PL + wL^2/2 for the second, and the moment along the member follows the loads the
// stage had taken, the second stage's w included.
TEST_F(StagedMembers, TheMomentDiagramShowsTheMemberForcesOfTheStageShown) {
    const double E = 2.0e5, A = 0.01, I = 2.5e-4, L = 3.0, P = 4.0, w = 1.5;
    analysisSettings.staged = 1;
    useKind(elementFrame2d);
    Node* base = node(0, 0);
    Node* tip = node(L, 0);
    Curve* beam = members({base, tip}, section(E, A, I));
    base->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {tip})->stageIndex = 0;
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {beam})->stageIndex = 1;
    makeStages({{beam}, {beam}});
    if (HasFatalFailure()) return;
    openSavedModelInView();
    if (HasFatalFailure()) return;
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    const double moments[2] = {P * L, P * L + w * L * L / 2};
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
        }
        MenuRef diagram = getMenuById(614);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0) << "the plane frame's result menu stands in the bar";
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        // "Bending Moment Diagram"
        ASSERT_TRUE(chooseMenuEntry(diagram, 2));
        pumpFor(150);
        bool held = false;
        for (int32_t i = 0; i < diagramValueLabelCount; ++i)
            held = held || std::fabs(std::fabs(diagramValueLabels[i].value) - moments[k]) <= 1e-9 * moments[k];
        EXPECT_TRUE(held) << "M_A " << moments[k] << " among " << diagramValueLabelCount << " labels";
        for (int32_t i = 0; i < diagramValueLabelCount; ++i)
            EXPECT_LE(std::fabs(diagramValueLabels[i].value), moments[k] * (1 + 1e-9)) << i;
        // Along the member, M(x) = -(P (L - x) + w (L - x)^2 / 2) in stage 2: the stage's
        // member load is drawn with the forces it gave; the free end carries none.
        ASSERT_EQ(lineElementCount, 1);
        for (double x : {0.0, L / 4, L / 2, L}) {
            double r = L - x, expected = -(P * r + (k == 1 ? w * r * r / 2 : 0.0));
            EXPECT_NEAR(computeMemberDiagramValue(0, 2, x, x == 0.0), expected, 1e-9 * moments[k]) << x;
        }
        saveScreenshot(mainFrameWindow, k == 0 ? "staged-cantilever-moment-stage-1" : "staged-cantilever-moment-stage-2");
    }
}

// A column of three members, 1, 1 and 2 high, fixed at its foot and pushed down at its
// head by P in the first stage and by its own weight w along it in the second. Its nodes
// carry water-level sets whose numbers name the rows of the members' end forces (the top
// two nodes the third's). The Diagram menu's "Axial Force" draws the column's one diagram
// along its chord: each node's value the axial force at the foot of its row's member in
// the stage shown (P, then P + w times the height above), its offsets standing across the
// upright column (along x), a label at the first node's point, at each further node's
// and at the chord's end, none of the members' own; the members are not drawn again.
TEST_F(StagedMembers, TheAxialForceOfALinkedColumnIsOneDiagramAlongItsChordWithItsLabels) {
    const double E = 2.0e5, A = 0.01, I = 2.5e-4, P = 4.0, w = 1.5;
    analysisSettings.staged = 1;
    useKind(elementFrame2d);
    Node* column[4] = {node(0, 0), node(0, 1), node(0, 2), node(0, 4)};
    Curve* chain = members({column[0], column[1], column[2], column[3]}, section(E, A, I));
    ASSERT_EQ(chain->lineElementCount, 3);
    column[0]->boundarySet = support(7);
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {column[3]})->stageIndex = 0;
    load(loadUniform, loadDirectionY, -w, loadObjectCurves, {chain})->stageIndex = 1;
    FieldConditionSet* rows[3];
    for (FieldConditionSet*& r : rows) r = appendFieldConditionSet(2, porePressureUniformKind, 0.0);
    const int rowOf[4] = {0, 1, 2, 2};
    for (int k = 0; k < 4; ++k) column[k]->fieldSetC = rows[rowOf[k]];
    makeStages({{chain}, {chain}});
    if (HasFatalFailure()) return;
    ASSERT_NE(column[0]->stageFieldSetsC, nullptr) << "the nodes keep their sets stage by stage";
    openSavedModelInView();
    if (HasFatalFailure()) return;
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    // The model as the view opened it.
    ASSERT_EQ(modelTables.curveCount, 1);
    chain = modelTables.curveTable[0];
    ASSERT_EQ(chain->nodeCount, 4);
    for (int k = 0; k < 4; ++k) column[k] = chain->nodes[k];
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(column[k]->stageFieldSetsC, nullptr) << k;
        ASSERT_EQ(column[k]->stageFieldSetsC[0]->number, rowOf[k]) << "the save numbers the sets";
    }
    const double* foot = column[0]->coordinates;
    const double* head = column[3]->coordinates;
    const double height = head[1] - foot[1];
    ASSERT_NEAR(height, 4.0, 1e-12);
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        showStage(k);
        if (HasFatalFailure()) return;
        MenuRef diagram = getMenuById(614);
        ASSERT_NE(diagram, nullptr);
        int32_t bar = findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram);
        ASSERT_GE(bar, 0);
        ASSERT_TRUE(openMenuBarEntry(mainFrameWindow, bar));
        pumpFor(150);
        // "Axial Force", waited for until the pass has written its labels afresh.
        diagramValueLabelCount = 0;
        ASSERT_TRUE(chooseMenuEntry(diagram, 0));
        ASSERT_TRUE(pumpUntil([] { return diagramValueLabelCount > 0; }, 5000));
        // Compression all along: at the foot of member r (height r) P, and w (4 - r) more
        // in the second stage.
        const double sign = ends(memberOf(chain, 0))[0] < 0.0 ? -1.0 : 1.0;
        double row[3];
        for (int r = 0; r < 3; ++r) {
            row[r] = sign * (P + (k == 1 ? w * (4.0 - r) : 0.0));
            EXPECT_NEAR(ends(memberOf(chain, r))[0], row[r], 1e-9 * (P + 4 * w)) << "member " << r;
        }
        const DisplayScaleFactorsRecord& f = DisplayScaleFactors;
        const double scale = f.fineFactor[2] * f.stepFactor[2] * f.automaticForceScale;
        // 0.15 of the column's height over the largest axial force.
        if (k == 0) {
            EXPECT_NEAR(std::fabs(f.automaticForceScale), 0.15 * height / P, 1e-9 / P);
        }
        // The chain's outline as the pass left it (in the drawing's coordinates, the model's
        // moved by the view): zero at the foot, each node's row value, zero at the head.
        ASSERT_EQ(CurvePointBuffer.pointCount, 6);
        const double* base = CurvePointBuffer.points[0];
        const double along[6] = {0, 0, 1, 2, 4, 4};
        const double value[6] = {row[0], row[0], row[1], row[2], row[2], row[2]};
        const double offset[6] = {0, row[0], row[1], row[2], row[2], 0};
        for (int p = 0; p < 6; ++p) {
            const double t = along[p] / height;
            EXPECT_NEAR(CurvePointBuffer.parameters[p], t, 1e-12) << p;
            EXPECT_NEAR(CurvePointBuffer.points[p][0] - base[0], t * (head[0] - foot[0]) + offset[p] * scale, 1e-9) << p;
            EXPECT_NEAR(CurvePointBuffer.points[p][1] - base[1], t * (head[1] - foot[1]), 1e-9) << p;
        }
        std::vector<double> labelled;
        for (int32_t i = 0; i < diagramValueLabelCount; ++i) {
            const DiagramValueLabel& label = diagramValueLabels[i];
            if (label.category != diagramForce) continue;
            EXPECT_EQ(label.element, -1) << "a label of the chain, not of a member";
            labelled.push_back(label.value);
        }
        // The first node's point, three further nodes, the chord's end.
        ASSERT_EQ(labelled.size(), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(labelled[i], value[i + 1], 1e-9 * (P + 4 * w)) << i;
        // The outline's upright stroke between the two upper nodes is drawn, its mirror
        // across the column is not: the members' own diagram is not drawn again.
        const double middle = foot[1] + 3.0;
        double stroke[3] = {foot[0] + row[2] * scale, middle, 0.0}, mirror[3] = {foot[0] - row[2] * scale, middle, 0.0};
        int32_t at[2], away[2];
        projectPointToWindow(stroke, at);
        projectPointToWindow(mirror, away);
        ASSERT_GT(std::abs(at[0] - away[0]), 20) << "the diagram stands clear of the column";
        saveScreenshot(mainFrameWindow, k == 0 ? "staged-column-chord-axial-stage-1" : "staged-column-chord-axial-stage-2");
        const ColorRef background = getPixelColor(ViewCanvas.dc, 2, 2);
        auto drawnNear = [&](const int32_t p[2]) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    ColorRef c = getPixelColor(ViewCanvas.dc, p[0] + dx, p[1] + dy);
                    if (c != invalidColor && c != background) return true;
                }
            return false;
        };
        EXPECT_TRUE(drawnNear(at)) << at[0] << ", " << at[1];
        EXPECT_FALSE(drawnNear(away)) << away[0] << ", " << away[1];
    }
}

// The post B-T (k_a = EA_a/2) again, T held across, and a tie from T to H inside an
// eight-node block, so the tie's far end moves with the block's nodes by their shape
// functions at H. Pulled down by P1, P2 and P3 in stages 1 to 3. With the block held at
// all its nodes the tie is a spring k_t = k_b a^2 at T (a its axis' vertical cosine):
// in parallel with the post it takes only P2 k_t/(k_a + k_t) of the pull that comes while
// it and its host are in, nothing while the host is outside the stage, and once removed,
// or its host removed, it gives its force back and T ends at -(P1 + P2 + P3)/k_a. A block
// held along its top only is pulled down by the tie in stage 2 and, given back the tie's
// force at its nodes, ends at rest as if the tie had never been there; so does the
// block's second element when the host beside it is removed under the tie. Linear and
// elasto-plastic stages (the block stays elastic).
TEST_F(StagedMembers, AnAnchorEndingInsideABlockTakesItsShareOnlyWhileItsHostIsIn) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P[3] = {3.0, 5.0, 2.0}, H[2] = {0.2, 3.1};
    const double ka = E * Aa / 2.0, Lt = std::hypot(H[0], H[1] - 2.0), a = (H[1] - 2.0) / Lt;
    const double kb = E * Ab / Lt, kt = kb * a * a;
    enum Layout { removed, hostRemoved, hostLate };
    struct Case {
        const char* name;
        Layout layout;
        bool rigidBlock;
        bool neighbour = false;   // a second element beside the host, in a mesh of its own
        bool elastoPlastic = false;
    };
    const Case cases[] = {{"tie removed, block held", removed, true},
                          {"tie removed, block hung from its top", removed, false},
                          {"host removed, block held", hostRemoved, true},
                          {"host removed, its neighbour hung from its top", hostRemoved, false, true},
                          {"host outside the first stage, block held", hostLate, true},
                          {"host outside the first stage, block hung from its top", hostLate, false},
                          {"tie removed, block held, elasto-plastic stages", removed, true, false, true},
                          {"host removed, its neighbour hung from its top, elasto-plastic stages", hostRemoved,
                           false, true, true}};
    const double unset = std::nan("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        if (c.elastoPlastic) beElastoPlastic();
        Node* B = node(0, 0);
        Node* T = node(0, 2);
        const int across = c.neighbour ? 2 : 1;
        QuadraticMesh block =
            quadraticMesh(material(elementPlaneStress, 2000.0, 0.25), -0.5, across - 0.5, 2.5, 3.5, across, 1);
        // The meshes a removed host leaves in.
        std::vector<SurfaceMesh*> mesh = {modelTables.surfaceMeshTable[0]}, kept;
        if (c.neighbour) {
            // The block's mesh keeps the host (its first element, whose nodes come first).
            mesh[0]->elementCount = 1;
            mesh[0]->nodeCount = 8;
            mesh.push_back(surfaceOf({block.elements[1]}));
            kept = {mesh[1]};
        }
        Node* end = node(H[0], H[1]);
        Curve* post = members({B, T}, section(E, Aa, 0.0, elementAnchor));
        Curve* tie = members({T, end}, section(E, Ab, 0.0, elementAnchor));
        buildAnchorElement(tie);
        analysisSetup.anchorsPresent = 1;
        ASSERT_EQ(tie->lineElements[0]->anchorAttachment->hosts[1], block.elements[0]);
        ASSERT_EQ(tie->lineElements[0]->nodeCount, 9);
        B->boundarySet = support(3);
        T->boundarySet = support(1);
        std::vector<Node*> blockNodes;
        for (Node* n : block.grid)
            if (n) blockNodes.push_back(n);
        for (Node* n : c.rigidBlock ? blockNodes : block.row(2)) n->boundarySet = support(3);
        for (int16_t k = 0; k < 3; ++k) load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;

        // T's move, the post's force and the tie's, per stage.
        struct Expected {
            double uT, post, tie;
        };
        const double sum = P[0] + P[1] + P[2], share = P[1] * kt / (ka + kt);
        const Expected first = {-P[0] / ka, -P[0], 0.0}, last = {-sum / ka, -sum, 0.0};
        Expected second = {-P[0] / ka - P[1] / (ka + kt), -(P[0] + P[1] - share), share / a};
        if (!c.rigidBlock) second = {unset, unset, unset};
        const Expected expected[3] = {first, second, last};
        if (c.layout == removed) makeStages({{post}, {post, tie}, {post}}, {mesh, mesh, mesh});
        if (c.layout == hostRemoved) makeStages({{post}, {post, tie}, {post, tie}}, {mesh, mesh, kept});
        if (c.layout == hostLate) makeStages({{post, tie}, {post, tie}, {post}}, {{}, mesh, mesh});
        // The nodes that end at rest.
        std::vector<Node*> resting = c.rigidBlock ? std::vector<Node*>{} : blockNodes;
        if (c.neighbour) resting.assign(block.elements[1]->nodes, block.elements[1]->nodes + 8);
        if (HasFatalFailure()) return;
        solveFromTheMenu(&c == cases ? "staged-hosted-anchor-options" : nullptr);
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
        double blockMove = 0.0;
        for (int32_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            ASSERT_TRUE(readAnchorForces());
            ASSERT_EQ(anchorForceCount, 2);
            const Expected& x = expected[k];
            double uT = nodeValues(resultNodalValues, T, 2)[1];
            if (std::isnan(x.uT)) {
                // The tie holds T up by its force's vertical part; the post takes the rest.
                EXPECT_GT(anchorForces[1], 0.0);
                EXPECT_LT(anchorForces[1], share / a);
                EXPECT_NEAR(anchorForces[0], -(P[0] + P[1]) + anchorForces[1] * a, 1e-10 * 10);
                EXPECT_NEAR(uT, anchorForces[0] / ka, 1e-10 * sum / ka);
            } else {
                EXPECT_NEAR(anchorForces[0], x.post, 1e-10 * 10);
                EXPECT_NEAR(anchorForces[1], x.tie, 1e-10 * 10);
                EXPECT_NEAR(uT, x.uT, 1e-10 * std::fabs(x.uT));
            }
            for (Node* n : resting) {
                std::vector<double> u = nodeValues(resultNodalValues, n, 2);
                if (k == 1) blockMove = std::max({blockMove, std::fabs(u[0]), std::fabs(u[1])});
                if (k == 2) {
                    for (int d = 0; d < 2; ++d) EXPECT_NEAR(u[d], 0.0, 1e-10 * blockMove) << n->index;
                }
            }
            if (k == 1 && !resting.empty()) {
                EXPECT_GT(blockMove, 1e-4);
            }
        }
        if (&c == cases) saveScreenshot(mainFrameWindow, "staged-hosted-anchor-solved");
    }
}

// The same post and tie in space, the tie ending inside a brick: T held across in x and
// z, the tie taking P2 k_t/(k_a + k_t) in stage 2 with the brick held, and, removed in
// stage 3, leaving T at -(P1 + P2 + P3)/k_a and a brick hung from its top face at rest.
TEST_F(StagedMembers, AnAnchorEndingInsideABrickGivesItsForceBackToTheBricksNodes) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P[3] = {3.0, 5.0, 2.0}, H[3] = {0.2, 3.1, -0.15};
    const double ka = E * Aa / 2.0, Lt = std::sqrt(H[0] * H[0] + (H[1] - 2.0) * (H[1] - 2.0) + H[2] * H[2]);
    const double a = (H[1] - 2.0) / Lt, kt = E * Ab / Lt * a * a, share = P[1] * kt / (ka + kt);
    const double sum = P[0] + P[1] + P[2];
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "brick held" : "brick hung from its top face");
        TearDown();
        SetUp();
        analysisSettings.staged = 1;
        useKind(elementSolid);
        Node* B = node(0, 0, 0);
        Node* T = node(0, 2, 0);
        const double face[4][2] = {{-0.5, 2.5}, {0.5, 2.5}, {0.5, 3.5}, {-0.5, 3.5}};
        std::vector<Node*> corners;
        for (double z : {-0.5, 0.5})
            for (const auto& xy : face) corners.push_back(node(xy[0], xy[1], z));
        Element* brick = elementOf(corners, material(elementSolid, 2000.0, 0.25), 3);
        VolumeMesh* volume = volumeWith({brick});
        Node* end = node(H[0], H[1], H[2]);
        Curve* post = members({B, T}, section(E, Aa, 0.0, elementAnchor));
        Curve* tie = members({T, end}, section(E, Ab, 0.0, elementAnchor));
        buildAnchorElement(tie);
        analysisSetup.anchorsPresent = 1;
        ASSERT_EQ(tie->lineElements[0]->anchorAttachment->hosts[1], brick);
        B->boundarySet = support(7);
        T->boundarySet = support(5);
        for (Node* n : corners)
            if (held || n->coordinates[1] == 3.5) n->boundarySet = support(7);
        for (int16_t k = 0; k < 3; ++k) load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;
        makeStages({{post}, {post, tie}, {post}}, {}, {{volume}, {volume}, {volume}});
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr);
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
        double brickMove = 0.0;
        for (int32_t k = 1; k < 3; ++k) {
            SCOPED_TRACE(k);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            ASSERT_TRUE(readAnchorForces());
            ASSERT_EQ(anchorForceCount, 2);
            double uT = nodeValues(resultNodalValues, T, 3)[1];
            if (k == 2) {
                EXPECT_NEAR(anchorForces[0], -sum, 1e-10 * 10);
                EXPECT_NEAR(anchorForces[1], 0.0, 1e-10 * 10);
                EXPECT_NEAR(uT, -sum / ka, 1e-10 * sum / ka);
            } else if (held) {
                EXPECT_NEAR(anchorForces[1], share / a, 1e-10 * 10);
                EXPECT_NEAR(uT, -P[0] / ka - P[1] / (ka + kt), 1e-10 * sum / ka);
            } else {
                EXPECT_GT(anchorForces[1], 0.0);
                EXPECT_LT(anchorForces[1], share / a);
            }
            for (Node* n : corners) {
                std::vector<double> u = nodeValues(resultNodalValues, n, 3);
                for (int d = 0; d < 3; ++d) {
                    if (k == 1) {
                        brickMove = std::max(brickMove, std::fabs(u[d]));
                    } else {
                        EXPECT_NEAR(u[d], 0.0, 1e-10 * brickMove) << n->index << " " << d;
                    }
                }
            }
            if (k == 1) {
                EXPECT_EQ(brickMove > 1e-5, !held);
            }
        }
    }
}

// The tie into a block hung from its top, run in two sessions, stages 1-2 then, the model
// opened again, stage 3: the reopened tie still ends in its host and gives back the force
// it ended stage 2 with, so T ends at -(P1 + P2 + P3)/k_a and the block at rest.
TEST_F(StagedMembers, ASessionFromTheRemovalGivesBackAHostedTiesForceToItsHost) {
    const double E = 1000.0, Aa = 1.0, Ab = 0.6, P[3] = {3.0, 5.0, 2.0}, ka = E * Aa / 2.0;
    analysisSettings.staged = 1;
    useKind(elementPlaneStress);
    Node* B = node(0, 0);
    Node* T = node(0, 2);
    QuadraticMesh block = quadraticMesh(material(elementPlaneStress, 2000.0, 0.25), -0.5, 0.5, 2.5, 3.5, 1, 1);
    SurfaceMesh* mesh = modelTables.surfaceMeshTable[0];
    Node* end = node(0.2, 3.1);
    Curve* post = members({B, T}, section(E, Aa, 0.0, elementAnchor));
    Curve* tie = members({T, end}, section(E, Ab, 0.0, elementAnchor));
    buildAnchorElement(tie);
    analysisSetup.anchorsPresent = 1;
    B->boundarySet = support(3);
    T->boundarySet = support(1);
    for (Node* n : block.row(2)) n->boundarySet = support(3);
    for (int16_t k = 0; k < 3; ++k) load(loadNodalForce, loadDirectionY, -P[k], loadObjectNodes, {T})->stageIndex = k;
    makeStages({{post}, {post, tie}, {post}}, {{mesh}, {mesh}, {mesh}});
    if (HasFatalFailure()) return;
    sessionTo = "2";
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);

    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    sessionTo = sessionFrom = "3";
    solveFromTheMenu("staged-hosted-tie-second-session", false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
    std::vector<Node*> top, blockNodes;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        Node* n = modelTables.nodeTable[i];
        if (n->coordinates[0] == 0.0 && n->coordinates[1] == 2.0) top.push_back(n);
        if (n->coordinates[1] >= 2.5 && !(n->coordinates[0] == 0.2 && n->coordinates[1] == 3.1)) blockNodes.push_back(n);
    }
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(blockNodes.size(), 8u);
    const double sum = P[0] + P[1] + P[2];
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(loadResultStep(stageStepList, 1));
    double move = 0.0;
    for (Node* n : blockNodes)
        for (double u : nodeValues(resultNodalValues, n, 2)) move = std::max(move, std::fabs(u));
    EXPECT_GT(move, 1e-4);
    ASSERT_TRUE(loadResultStep(stageStepList, 2));
    ASSERT_TRUE(readAnchorForces());
    ASSERT_EQ(anchorForceCount, 2);
    EXPECT_NEAR(anchorForces[1], 0.0, 1e-10 * 10);
    EXPECT_NEAR(nodeValues(resultNodalValues, top[0], 2)[1], -sum / ka, 1e-10 * sum / ka);
    for (Node* n : blockNodes)
        for (double u : nodeValues(resultNodalValues, n, 2)) EXPECT_NEAR(u, 0.0, 1e-10 * move) << n->index;
}

}  // namespace

namespace {

// "Staged Model Export" answered for one stage: "Save as a staged model" unticked and the
// stage's number typed into "Stage No."; "Include solved data" unticked, or "As result
// data" chosen, when asked.
const char* exportedStageNumber = "1";
bool exportWithoutSolvedData = false;
bool exportAsResultData = false;
bool exportDialogAnswered = false;
void exportOneStage(WindowRef dialog, uint16_t number) {
    if (number != 161) return;
    EXPECT_TRUE(isCheckBoxChecked(dialog, 19));
    clickDialogItem(dialog, 19);
    for (int i = 0; i < 200 && isCheckBoxChecked(dialog, 19); i++) pumpFor(10);
    if (exportWithoutSolvedData) {
        clickDialogItem(dialog, 20);
        for (int i = 0; i < 200 && isCheckBoxChecked(dialog, 20); i++) pumpFor(10);
    }
    if (exportAsResultData) {
        clickDialogItem(dialog, 22);
        for (int i = 0; i < 200 && !isCheckBoxChecked(dialog, 22); i++) pumpFor(10);
        EXPECT_TRUE(isCheckBoxChecked(dialog, 22));
    }
    clickDialogItem(dialog, 16);
    activateWindowForInput(dialog);
    simulateKey('A', simulatedControl);
    simulateTypedText(exportedStageNumber);
    char shown[64] = {};
    for (int i = 0; i < 200 && !(getDialogItemText(dialog, 16, shown) && std::string(shown) == exportedStageNumber); i++)
        pumpFor(10);
    saveScreenshot(dialog, "staged-model-export-one-stage");
    exportDialogAnswered = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The post B-T (length 2) and the tie T-H (length 1) of a two-stage model: stage 1 the
// post alone, stage 2 both, the post stiffer (2E) in stage 2; H made first.
class OneStageExport : public StagedMembers {
protected:
    static constexpr double E = 1000.0, Aa = 1.0, Ab = 0.6, P = 4.0;
    static constexpr double ka = E * Aa / 2.0, kb = E * Ab / 1.0;

    void TearDown() override {
        exportWithoutSolvedData = exportAsResultData = false;
        StagedMembers::TearDown();
    }

    // A load P down at T in the given stage (0-based).
    void buildPostAndTie(int16_t loadStage) {
        analysisSettings.staged = 1;
        useKind(elementTruss2d);
        // H first: stage 1 leaves it out, so the one-stage numbering differs from the whole's.
        Node* H = node(0, 3);
        Node* B = node(0, 0);
        Node* T = node(0, 2);
        soft = section(E, Aa, 0.0, elementTruss2d);
        PropertySet* stiff = section(2.0 * E, Aa, 0.0, elementTruss2d);
        post = members({B, T}, soft);
        Curve* tie = members({T, H}, section(E, Ab, 0.0, elementTruss2d));
        B->boundarySet = support(3);
        H->boundarySet = support(3);
        T->boundarySet = support(1);
        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {T})->stageIndex = loadStage;
        makeStages({{post}, {post, tie}});
        if (HasFatalFailure()) return;
        memberOf(post)->stagePropertySets[1] = stiff;
        openSavedModelInView();
    }

    // File > Export... of one stage into the file, its dialogs answered and no message box shown.
    void exportStageByMenu(const std::string& exported, const char* stage) {
        AnsweredMessageBoxes boxes(answerOk);
        exportedStageNumber = stage;
        exportDialogAnswered = false;
        setModalDialogObserver(exportOneStage);
        {
            FileDialogTyping typing(exported);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
            pumpProgramUntil([] { return exportDialogAnswered; }, 20000);
            pumpProgramUntil([] { return false; }, 300);
            EXPECT_TRUE(typing.typed());
        }
        setModalDialogObserver(nullptr);
        ASSERT_TRUE(exportDialogAnswered);
        ASSERT_TRUE(std::filesystem::exists(exported));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }

    // The post and tie's stage exported, then the staged model in memory checked to be as
    // it was.
    void exportStage(const std::string& exported, const char* stage) {
        exportStageByMenu(exported, stage);
        if (HasFatalFailure()) return;
        EXPECT_EQ(stageTables.stageCount, 2);
        EXPECT_EQ(analysisSettings.staged, 1);
        EXPECT_EQ(modelTables.curveCount, 2);
        ASSERT_EQ(modelTables.nodeCount, 3);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) EXPECT_EQ(modelTables.nodeTable[i]->index, i);
        EXPECT_EQ(attributeSetTables.loadSetCount, 1);
        EXPECT_EQ(memberOf(post)->propertySet, soft);
        EXPECT_EQ(inSituStress.inSituStressesImported, 0);
    }

    // A plane-stress square A (one eight-node element, side 1) on rollers, pulled up by F
    // in stage 1 (edge shares F/6, 2F/3, F/6); square B, made first, joins in stage 2,
    // loaded by F of its own there when asked. Opened in the view and solved by the menu.
    void buildAndSolveTwoSquares(double Es, double F, bool loadB) {
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        PropertySet* set = material(elementPlaneStress, Es, 0.25);
        QuadraticMesh b = quadraticMesh(set, 2.0, 3.0, 0.0, 1.0, 1, 1);
        QuadraticMesh a = quadraticMesh(set, 0.0, 1.0, 0.0, 1.0, 1, 1);
        ASSERT_EQ(modelTables.surfaceMeshCount, 2);
        SurfaceMesh* meshB = modelTables.surfaceMeshTable[0];
        SurfaceMesh* meshA = modelTables.surfaceMeshTable[1];
        for (const QuadraticMesh* m : {&a, &b}) {
            for (Node* n : m->row(0)) n->boundarySet = support(2);
            m->at(0, 0)->boundarySet = support(3);
        }
        const double shares[3] = {F / 6.0, 2.0 * F / 3.0, F / 6.0};
        for (int i = 0; i < 3; i++) load(loadNodalForce, loadDirectionY, shares[i], loadObjectNodes, {a.at(i, 2)})->stageIndex = 0;
        if (loadB) load(loadNodalForce, loadDirectionY, F, loadObjectNodes, {b.at(1, 2)})->stageIndex = 1;
        makeStages({{}, {}}, {{meshA}, {meshA, meshB}});
        if (HasFatalFailure()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr, false);
        if (HasFatalFailure()) return;
        setModalDialogObserver(nullptr);
    }

    void openFromTheFileMenu(const std::string& file) {
        modelFileState.modelModifiedFlag = 0;
        FileDialogTyping typing(file);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
        ASSERT_NE(currentViewWindow, nullptr);
        EXPECT_EQ(analysisSettings.staged, 0);
        EXPECT_EQ(stageTables.stageCount, 0);
        EXPECT_EQ(attributeSetTables.loadSetCount, 0);
    }

    // The reopened node at height y.
    static Node* nodeAtHeight(double y) {
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (std::fabs(modelTables.nodeTable[i]->coordinates[1] - y) < 1e-12) return modelTables.nodeTable[i];
        return nullptr;
    }

    PropertySet* soft = nullptr;
    Curve* post = nullptr;
};

}  // namespace

// File > Export... of one stage writes an ordinary model of that stage: its members with
// their sets of that stage, the nodes they use, no load set. Opened from the File menu
// and loaded by P at T, it solves to the springs of that stage alone: stage 1
// u = -P/k_a (k_a = EA_a/2), stage 2 u = -P/(2k_a + k_b) (k_b = EA_b/1). The staged model
// itself is left as it was.
TEST_F(OneStageExport, OpensAsAnOrdinaryModelOfThatStage) {
    struct Case {
        const char* stage;
        int32_t nodes, curves;
        double uT;
    };
    const Case cases[] = {{"1", 2, 1, -P / ka}, {"2", 3, 2, -P / (2.0 * ka + kb)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        TearDown();
        SetUp();
        buildPostAndTie(0);
        if (HasFatalFailure()) return;
        const std::string exported = folder + "/stage-" + c.stage + ".mtr";
        exportStage(exported, c.stage);
        if (HasFatalFailure()) return;

        openFromTheFileMenu(exported);
        if (HasFatalFailure()) return;
        // Unsolved: no state to carry.
        EXPECT_EQ(inSituStress.inSituStressesImported, 0);
        ASSERT_EQ(modelTables.curveCount, c.curves);
        ASSERT_EQ(modelTables.nodeCount, c.nodes);
        Node* top = nodeAtHeight(2.0);
        ASSERT_NE(top, nullptr);
        const Element* reopenedPost = modelTables.curveTable[0]->lineElements[0];
        ASSERT_NE(reopenedPost->propertySet, nullptr);
        EXPECT_EQ(reopenedPost->propertySet->parameters.modulusX[0], c.curves == 1 ? E : 2.0 * E);

        load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {top});
        ASSERT_TRUE(saveModelToPath(exported.c_str()));
        modelFileState.modelModifiedFlag = 0;
        // An ordinary line model opens with "Auto Solve" on.
        EXPECT_EQ(solveState.autoSolveSwitch, 1);
        EXPECT_EQ(solveState.silentSolveFlag, 1);
        // Solve > "Auto Solve" switched off, then Solve > "Solve": without the silent
        // solve, Solve asks its "Analysis Options" first, answered here with O.K.
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Auto Solve"));
        pumpProgramUntil([] { return solveState.autoSolveSwitch == 0; }, 5000);
        ASSERT_EQ(solveState.autoSolveSwitch, 0);
        EXPECT_EQ(solveState.silentSolveFlag, 0);
        static uint16_t optionsShown;
        optionsShown = 0;
        setModalDialogObserver([](WindowRef dialog, uint16_t number) {
            optionsShown = number;
            saveScreenshot(dialog, "one-stage-export-solve-options");
            clickDialogItem(dialog, itemOk);
        });
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramUntil([] { return analysisSetup.solutionState != 1; }, 20000);
        setModalDialogObserver(nullptr);
        EXPECT_EQ(optionsShown, staticOptions);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // Tension positive; u = N L / EA of the post (length 2).
        const double postForce = ends(reopenedPost)[6];
        EXPECT_NEAR(postForce * 2.0 / (reopenedPost->propertySet->parameters.modulusX[0] * Aa), c.uT,
                    1e-10 * std::fabs(c.uT));
        if (c.curves == 2) {
            const Element* reopenedTie = modelTables.curveTable[1]->lineElements[0];
            EXPECT_NEAR(ends(reopenedTie)[6], -c.uT * kb, 1e-10 * P);
            EXPECT_NEAR(postForce - ends(reopenedTie)[6], -P, 1e-10 * P);
        }
    }
}

// A solved staged model's stage exported with "Include solved data" (one stage: "As
// initial data"): the reopened model holds that stage's end state as its imported
// in-situ stresses, in its own numbering. P in stage 1: u_T = -P/k_a, the post's force
// -P. P in stage 2: u_T = -P/(2k_a + k_b), the post's force 2k_a u_T and the tie's
// -k_b u_T. Unticked, the model comes back with none.
TEST_F(OneStageExport, WithItsSolvedDataCarriesTheStageEndAsItsInitialState) {
    struct Case {
        const char* stage;
        int16_t loadStage;
        bool withSolvedData;
        int32_t nodes, curves;
        double uT, postForce, tieForce;
    };
    const double u2 = -P / (2.0 * ka + kb);
    const Case cases[] = {
        {"1", 0, true, 2, 1, -P / ka, -P, 0.0},
        {"2", 1, true, 3, 2, u2, 2.0 * ka * u2, -kb * u2},
        {"2", 1, false, 3, 2, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + (c.withSolvedData ? " with solved data" : " without"));
        TearDown();
        SetUp();
        buildPostAndTie(c.loadStage);
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr, false);
        if (HasFatalFailure()) return;
        setModalDialogObserver(nullptr);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        const std::string exported = folder + "/solved-stage-" + c.stage + ".mtr";
        exportWithoutSolvedData = !c.withSolvedData;
        {
            AnsweredMessageBoxes boxes(answerOk);
            exportStage(exported, c.stage);
            if (HasFatalFailure()) return;
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }

        openFromTheFileMenu(exported);
        if (HasFatalFailure()) return;
        ASSERT_EQ(modelTables.nodeCount, c.nodes);
        ASSERT_EQ(modelTables.curveCount, c.curves);
        if (!c.withSolvedData) {
            EXPECT_EQ(inSituStress.inSituStressesImported, 0);
            continue;
        }
        ASSERT_EQ(inSituStress.inSituStressesImported, 1);
        EXPECT_EQ(inSituStress.inSituStressField.method, importedStresses);
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        // Two translations per node, node by node in the reopened order.
        ASSERT_EQ(r.displacementCount, 2 * c.nodes);
        ASSERT_NE(r.displacements, nullptr);
        for (int32_t i = 0; i < modelTables.nodeCount; i++) {
            const Node* n = modelTables.nodeTable[i];
            const bool top = n->coordinates[1] == 2.0;
            EXPECT_NEAR(r.displacements[2 * i], 0.0, 1e-12) << i;
            EXPECT_NEAR(r.displacements[2 * i + 1], top ? c.uT : 0.0, 1e-10 * std::fabs(c.uT)) << i;
        }
        // Two ends of d values per member, in the reopened member order; the second end's
        // first value is the axial force, tension positive.
        ASSERT_GT(r.lineEndForceCount, 0);
        ASSERT_EQ(r.lineEndForceCount % (2 * c.curves), 0);
        const int32_t d = r.lineEndForceCount / (2 * c.curves);
        ASSERT_NE(r.lineEndForces, nullptr);
        EXPECT_NEAR(r.lineEndForces[d], c.postForce, 1e-10 * P);
        EXPECT_NEAR(r.lineEndForces[0], -c.postForce, 1e-10 * P);
        if (c.curves == 2) {
            EXPECT_NEAR(r.lineEndForces[2 * d + d], c.tieForce, 1e-10 * P);
            EXPECT_NEAR(c.postForce - c.tieForce, -P, 1e-10 * P);
        }
        EXPECT_EQ(r.lineNodeValueCount, d * c.nodes);
    }
}

// A plane-stress square A (one eight-node element, side 1, thickness 1) on rollers, pulled
// up by F in stage 1 (edge shares F/6, 2F/3, F/6); square B, made first, joins in stage 2.
// Stage 1 exported with its solved data: the reopened model's element-node stresses are
// the uniform sigma_y = F, the others 0, and the top of A has risen by F/E.
TEST_F(OneStageExport, APlaneStageCarriesItsElementNodeStresses) {
    const double Es = 1000.0, F = 6.0;
    buildAndSolveTwoSquares(Es, F, false);
    if (HasFatalFailure()) return;
    const std::string exported = folder + "/plane-stage-1.mtr";
    exportStageByMenu(exported, "1");
    if (HasFatalFailure()) return;
    openFromTheFileMenu(exported);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.nodeCount, 8);
    ASSERT_EQ(inSituStress.inSituStressesImported, 1);
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    ASSERT_NE(r.stresses, nullptr);
    ASSERT_GE(r.stressCount, 3 * 8);
    ASSERT_EQ(r.stressCount % 8, 0);
    // The stage's continuum blocks are stored as 4-byte reals.
    const double single = 1e-6;
    for (int32_t c = 0; c < r.stressCount / 8; c++)
        for (int32_t n = 0; n < 8; n++)
            EXPECT_NEAR(r.stresses[c * 8 + n], c == 1 ? F : 0.0, single * F) << "component " << c << " node " << n;
    ASSERT_EQ(r.displacementCount, 16);
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const double y = modelTables.nodeTable[i]->coordinates[1];
        EXPECT_NEAR(r.displacements[2 * i + 1], y * F / Es, single * F / Es) << i;
    }
}

namespace {

// The numbers of the report's row that starts with the node number, in the section from
// its title to the next title.
std::vector<double> reportRow(const std::string& text, const std::string& title, int node) {
    size_t at = text.find(title);
    if (at == std::string::npos) return {};
    std::istringstream lines(text.substr(at + title.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(':') != std::string::npos) break;
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double v; words >> v;) numbers.push_back(v);
        if (!numbers.empty() && words.eof() && numbers[0] == node) return {numbers.begin() + 1, numbers.end()};
    }
    return {};
}

// "Text Output Items" with these boxes ticked and the other result boxes cleared: the
// line-element dialog of the truss models, the continuum one of the plane models. The
// continuum one opens on the current stage: a staged report asks for every stage.
std::vector<int16_t> itemsToTick;
constexpr int16_t embeddedMemberForceBox = 28;
void acceptTextOutputItems(WindowRef dialog, uint16_t number) {
    if (answerMultiStepSelectionWithEveryStep(dialog, number)) return;
    if (number == 141) answerTextOutputItems(dialog, itemsToTick, lineResultItemBoxes);
    if (number != 142) return;
    if (isCheckBoxChecked(dialog, reportSelectedStepsBox)) EXPECT_TRUE(chooseEveryReportStep(dialog));
    answerTextOutputItems(dialog, itemsToTick, continuumResultItemBoxes);
}

}  // namespace

// A solved stage exported with "Include solved data" "As result data": File > Open of the
// exported model finds it solved, its stored results those of the stage in its own
// numbering, without a solve. P in stage 1: u_T = -P/k_a and the post's force -P, the tie
// out of the model. P in stage 2: u_T = -P/(2k_a + k_b), the post's force 2k_a u_T and the
// tie's -k_b u_T. The member forces are read back by the member result views, u_T from
// the report of File > Save As Text.
TEST_F(OneStageExport, AsResultDataOpensSolvedWithTheStageResults) {
    struct Case {
        const char* stage;
        int16_t loadStage;
        int32_t nodes, curves;
        double uT, postForce, tieForce;
    };
    const double u2 = -P / (2.0 * ka + kb);
    const Case cases[] = {
        {"1", 0, 2, 1, -P / ka, -P, 0.0},
        {"2", 1, 3, 2, u2, 2.0 * ka * u2, -kb * u2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        TearDown();
        SetUp();
        buildPostAndTie(c.loadStage);
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr, false);
        if (HasFatalFailure()) return;
        setModalDialogObserver(nullptr);
        const std::string exported = folder + "/result-stage-" + c.stage + ".mtr";
        exportAsResultData = true;
        {
            AnsweredMessageBoxes boxes(answerOk);
            exportStage(exported, c.stage);
            if (HasFatalFailure()) return;
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }

        openFromTheFileMenu(exported);
        if (HasFatalFailure()) return;
        EXPECT_EQ(inSituStress.inSituStressesImported, 0);
        // The stored results are found as the model opens.
        ASSERT_TRUE(isSolutionAvailable());
        ASSERT_EQ(modelTables.nodeCount, c.nodes);
        ASSERT_EQ(modelTables.curveCount, c.curves);
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(readLineElementResults());
        }
        ASSERT_EQ(lineElementCount, c.curves);
        const Element* reopenedPost = modelTables.curveTable[0]->lineElements[0];
        EXPECT_NEAR(ends(reopenedPost)[6], c.postForce, 1e-10 * P);
        EXPECT_NEAR(ends(reopenedPost)[0], -c.postForce, 1e-10 * P);
        if (c.curves == 2) { EXPECT_NEAR(ends(modelTables.curveTable[1]->lineElements[0])[6], c.tieForce, 1e-10 * P); }

        ReportOptions = ReportOptionsRecord{};
        ReportOptions.reportStepSelection.interval = 1;
        itemsToTick = {lineDisplacementsBox};
        std::vector<std::string> shown;
        const std::string text = saveAsTextFromMenu(folder + "/result-stage-" + c.stage + ".txt", acceptTextOutputItems, &shown);
        for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
        saveScreenshot(mainFrameWindow, (std::string("one-stage-result-export-") + c.stage).c_str());
        int topNumber = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; i++)
            if (modelTables.nodeTable[i] == nodeAtHeight(2.0)) topNumber = i + 1;
        const std::vector<double> row = reportRow(text, "NODAL DISPLACEMENTS:", topNumber);
        ASSERT_GE(row.size(), 2u) << text;
        EXPECT_NEAR(row[0], 0.0, 1e-12);
        // Written with four digits.
        EXPECT_NEAR(row[1], c.uT, 5e-4 * std::fabs(c.uT));
    }
}

// The squares of the plane stage above, stage 1 exported "As result data": the reopened
// model's stored element-node stresses are A's alone, sigma_y = F at all eight nodes and
// the other components 0, with none of B's (ahead of A in the staged model's tables, out
// of the stage), and the top of A has risen by F/E.
TEST_F(OneStageExport, AsResultDataAPlaneStageKeepsItsElementNodeStresses) {
    const double Es = 1000.0, F = 6.0;
    // B takes a load of its own in stage 2, so that its stored values are not 0 there.
    buildAndSolveTwoSquares(Es, F, true);
    if (HasFatalFailure()) return;
    const std::string exported = folder + "/plane-result-stage-1.mtr";
    exportAsResultData = true;
    exportStageByMenu(exported, "1");
    if (HasFatalFailure()) return;
    openFromTheFileMenu(exported);
    if (HasFatalFailure()) return;
    ASSERT_EQ(modelTables.surfaceMeshCount, 1);
    ASSERT_EQ(modelTables.elementCount, 1);
    ASSERT_EQ(modelTables.nodeCount, 8);
    EXPECT_EQ(inSituStress.inSituStressesImported, 0);
    ASSERT_TRUE(isSolutionAvailable());
    // The stage's continuum blocks are stored as 4-byte reals.
    const double single = 1e-6;
    for (int32_t c = 0; c < 3; c++) {
        const std::vector<double> values = component(resultStresses, c);
        ASSERT_EQ(values.size(), 8u) << "component " << c;
        for (int32_t n = 0; n < 8; n++) EXPECT_NEAR(values[n], c == 1 ? F : 0.0, single * F) << "component " << c << " node " << n;
    }
    assignNodeDofCounts();
    for (int32_t i = 0; i < modelTables.nodeCount; i++) {
        const Node* n = modelTables.nodeTable[i];
        EXPECT_NEAR(nodeValues(resultNodalValues, n, 2)[1], n->coordinates[1] * F / Es, single * F / Es) << i;
    }

    // Postpro > Contour... of "Normal Stress Y" spans the stored sigma_y = F.
    updateMenuStates();
    EXPECT_FALSE(getMenuEntryState(menuHandleById(menuPostprocessing), 0) & menuEntryGrayed);
    static bool contourAnswered;
    contourAnswered = false;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 650) {
            clickDialogButton(getDialogItem(dialog, itemOk));
            return;
        }
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::string(text) != "Normal Stress Y") continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
            contourAnswered = true;
        }
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuPostprocessing), 0));
    pumpProgramUntil([] { return contourAnswered; }, 5000);
    pumpFor(30);
    setModalDialogObserver(nullptr);
    ASSERT_TRUE(contourAnswered);
    EXPECT_NEAR(ContourLevels.valueMin, F, single * F);
    EXPECT_NEAR(ContourLevels.valueMax, F, single * F);
    saveScreenshot(mainFrameWindow, "one-stage-result-export-plane");
}

namespace {

// "Staged Model Export" answered for a range: "Save as a staged model" left ticked, the
// first and last stage typed in, "Include solved data" unticked when asked.
const char* rangeFrom = "1";
const char* rangeTo = "2";
bool rangeWithoutSolvedData = false;
bool rangeDialogAnswered = false;
void exportStageRange(WindowRef dialog, uint16_t number) {
    if (number != 161) return;
    EXPECT_TRUE(isCheckBoxChecked(dialog, 19));
    if (rangeWithoutSolvedData) {
        clickDialogItem(dialog, 20);
        for (int i = 0; i < 200 && isCheckBoxChecked(dialog, 20); i++) pumpFor(10);
    }
    for (auto [item, text] : {std::pair<int16_t, const char*>{16, rangeFrom}, {18, rangeTo}})
        typeIntoDialogItem(dialog, item, text);
    saveScreenshot(dialog, "staged-model-export-range");
    rangeDialogAnswered = true;
    clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

// The post and tie with P1 down at T in stage 1 and P in stage 2, solved, then stages
// exported as a staged model with their solved data. File > Open of the export finds it
// solved without a solve, each stage's stored results those the staged model stored for
// it: stage 1 u_T = -P1/k_a; stage 2 adds -P/(2k_a + k_b), the tie (stress-free when it
// joins) carrying k_b P/(2k_a + k_b) in tension. Solved in two sessions, stage 2's
// results lie in a file of their own and come along the same. Unticked, the export opens
// unsolved.
TEST_F(OneStageExport, AStageRangeCarriesTheResultsOfItsStages) {
    const double P1 = 3.0;
    const double u1 = -P1 / ka, u2 = u1 - P / (2.0 * ka + kb);
    struct Case {
        const char *from, *to;
        bool withSolvedData, twoSessions;
        std::vector<double> uT;   // per exported stage
    };
    const Case cases[] = {
        {"1", "2", true, false, {u1, u2}},
        {"2", "2", true, false, {u2}},
        {"1", "2", true, true, {u1, u2}},
        {"1", "2", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + (c.withSolvedData ? " with solved data" : " without"));
        TearDown();
        SetUp();
        buildPostAndTie(1);
        if (HasFatalFailure()) return;
        load(loadNodalForce, loadDirectionY, -P1, loadObjectNodes, {nodeAtHeight(2.0)})->stageIndex = 0;
        if (c.twoSessions) {
            sessionTo = "1";
            solveFromTheMenu(nullptr);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(openModelFile(path().c_str()));
            enableMenusForModel(true);
            sessionTo = sessionFrom = "2";
            solveFromTheMenu(nullptr, false);
            sessionTo = sessionFrom = nullptr;
            if (HasFatalFailure()) return;
            bool ownFile = false;
            for (int16_t e = 0; e < stageTables.stageRunTable.stageRunCount; e++)
                ownFile = ownFile || stageTables.stageRunTable.entries[e].ownFile;
            ASSERT_TRUE(ownFile);
        } else {
            solveFromTheMenu(nullptr);
            if (HasFatalFailure()) return;
        }
        setModalDialogObserver(nullptr);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);

        const std::string exported = folder + "/range-" + c.from + "-" + c.to + (c.twoSessions ? "-split" : "") + ".mtr";
        rangeFrom = c.from;
        rangeTo = c.to;
        rangeWithoutSolvedData = !c.withSolvedData;
        rangeDialogAnswered = false;
        {
            AnsweredMessageBoxes boxes(answerOk);
            setModalDialogObserver(exportStageRange);
            FileDialogTyping typing(exported);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Export..."));
            pumpProgramUntil([] { return rangeDialogAnswered; }, 20000);
            pumpProgramUntil([] { return false; }, 300);
            EXPECT_TRUE(typing.typed());
            setModalDialogObserver(nullptr);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        }
        ASSERT_TRUE(rangeDialogAnswered);
        ASSERT_TRUE(std::filesystem::exists(exported));
        // The staged model keeps its own two stages and their results.
        ASSERT_EQ(stageTables.stageCount, 2);
        ASSERT_TRUE(isSolutionAvailable());
        {
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, 0));
        }
        EXPECT_NEAR(nodeValues(resultNodalValues, nodeAtHeight(2.0), 2)[1], u1, 1e-10 * std::fabs(u1));

        modelFileState.modelModifiedFlag = 0;
        {
            FileDialogTyping typing(exported);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
            pumpProgramUntil([] { return false; }, 300);
            EXPECT_TRUE(typing.typed());
        }
        ASSERT_NE(currentViewWindow, nullptr);
        const int16_t exportedStages = (int16_t)(std::atoi(c.to) - std::atoi(c.from) + 1);
        ASSERT_EQ(stageTables.stageCount, exportedStages);
        ASSERT_EQ(modelTables.curveCount, 2);
        if (!c.withSolvedData) {
            EXPECT_FALSE(isSolutionAvailable());
            continue;
        }
        ASSERT_TRUE(isSolutionAvailable());
        const ResultStepList& steps = resultArea.resultStepCatalogue[stageStepList];
        ASSERT_EQ(steps.count, exportedStages);
        Node* top = nodeAtHeight(2.0);
        ASSERT_NE(top, nullptr);
        for (int32_t k = 0; k < exportedStages; k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(steps.stepNumbers[k], k);
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, k));
            const double u = c.uT[(size_t)k];
            EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[1], u, 1e-10 * std::fabs(u));
            if (u != u2) continue;
            ASSERT_TRUE(readLineElementResults());
            const Element* tie = modelTables.curveTable[1]->lineElements[0];
            EXPECT_NEAR(ends(tie)[6], kb * P / (2.0 * ka + kb), 1e-10 * P);
        }
        saveScreenshot(mainFrameWindow,
                       (std::string("stage-range-export-") + c.from + "-" + c.to + (c.twoSessions ? "-split" : "")).c_str());
    }
}

namespace {

// A block (E h, Poisson's ratio 0, 4 x 1) under uniform tension, pulled by P at x = L in
// one stage, with embedded members along it: in the plane, a bar A (E b, A b) and a frame
// B (E f, A f) of the same added stiffness, a quarter from either face, in both stages and
// a bar C on the middle line, made first, that joins in stage 2; in space a frame along
// the axis of three bricks, loaded in stage 1. Each member adds (E m - E h) A m, so the
// block stretches u = P L / (E h A h + sum (E m - E h) A m) and a member carries
// E m A m u / L.
class EmbeddedStageExport : public OneStageExport {
protected:
    static constexpr double Eh = 1000.0, Eb = 21000.0, Ab = 0.0125, Ef = 26000.0, Af = 0.01, L = 4.0, F = 10.0;

    struct Built {
        Curve *a = nullptr, *b = nullptr, *c = nullptr;
        double stretch = 0.0;
    };

    PropertySet* embedded(int16_t type, double E, double A) {
        PropertySet* set = material(type, E, 0.0);
        set->parameters.sectionArea[0] = A;
        set->parameters.inertiaZ[0] = set->parameters.inertiaY[0] = 1e-4;
        set->parameters.torsionalConstant[0] = 1e-4;
        return set;
    }
    Curve* along(double y, double z, PropertySet* set, bool space) {
        Curve* curve = space ? edge({node(0, y, z), node(L, y, z)}) : edge({node(0, y), node(L, y)});
        curve->lineElements[0]->propertySet = set;
        return curve;
    }

    Built buildPlane(int16_t loadStage) {
        Built m;
        analysisSettings.staged = 1;
        useKind(elementPlaneStress);
        PropertySet* host = material(elementPlaneStress, Eh, 0.0, 1.0);
        m.c = along(0.5, 0, embedded(elementEmbeddedBar, Eb, Ab), false);
        const int cells = 4;
        std::vector<Node*> bottom, top;
        for (int i = 0; i <= cells; ++i) bottom.push_back(node(L * i / cells, 0)), top.push_back(node(L * i / cells, 1.0));
        std::vector<Element*> quads;
        for (int i = 0; i < cells; ++i) quads.push_back(elementOf({bottom[i], bottom[i + 1], top[i + 1], top[i]}, host, 2));
        SurfaceMesh* mesh = surfaceOf(quads);
        m.a = along(0.25, 0, embedded(elementEmbeddedBar, Eb, Ab), false);
        m.b = along(0.75, 0, embedded(elementEmbeddedFrame, Ef, Af), false);
        bottom[0]->boundarySet = support(3);
        top[0]->boundarySet = support(1);
        for (Node* n : {bottom[cells], top[cells]}) load(loadNodalForce, loadDirectionX, F / 2, loadObjectNodes, {n})->stageIndex = loadStage;
        makeStages({{m.a, m.b}, {m.c, m.a, m.b}}, {{mesh}, {mesh}});
        // An embedded member carries in the stages that give it a set.
        m.c->lineElements[0]->stagePropertySets[0] = nullptr;
        m.c->lineElements[0]->propertySet = nullptr;
        m.stretch = F * L / (Eh * 1.0 + (loadStage == 0 ? 1 : 2) * (Eb - Eh) * Ab + (Ef - Eh) * Af);
        return m;
    }

    Built buildSpace() {
        Built m;
        analysisSettings.staged = 1;
        useKind(elementSolid);
        PropertySet* host = material(elementSolid, Eh, 0.0);
        const int bricks = 3;
        const double dx = L / bricks;
        // corner[i][j][k] at (i dx, j, k).
        std::vector<Node*> corner;
        for (int i = 0; i <= bricks; ++i)
            for (int j = 0; j <= 1; ++j)
                for (int k = 0; k <= 1; ++k) corner.push_back(node(i * dx, j, k));
        auto at = [&](int i, int j, int k) { return corner[(size_t)(i * 4 + j * 2 + k)]; };
        std::vector<Element*> solids;
        for (int i = 0; i < bricks; ++i)
            solids.push_back(elementOf({at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 1, 0), at(i, 1, 0), at(i, 0, 1),
                                        at(i + 1, 0, 1), at(i + 1, 1, 1), at(i, 1, 1)},
                                       host, 3));
        VolumeMesh* volume = volumeWith(solids);
        m.b = along(0.5, 0.5, embedded(elementEmbeddedFrame, Ef, Af), true);
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 1; ++k) {
                at(0, j, k)->boundarySet = support(j == 0 && k == 0 ? 7 : j == 1 && k == 0 ? 5 : 1);
                load(loadNodalForce, loadDirectionX, F / 4, loadObjectNodes, {at(bricks, j, k)})->stageIndex = 0;
            }
        makeStages({{m.b}, {m.b}}, {}, {{volume}, {volume}});
        m.stretch = F * L / (Eh * 1.0 + (Ef - Eh) * Af);
        return m;
    }

    // The stage's end state taken over for the members and elements the stage holds, as
    // the export lays them out, with the stage active as the export has it.
    void takeOver(int16_t stage) {
        applyStageActivation(0);
        Stage* keptStage = stageTables.currentStage;
        const int16_t keptIndex = stageTables.currentStageIndex;
        stageTables.currentStage = stageTables.stageTable[stage];
        stageTables.currentStageIndex = stage;
        applyStageActivation(1);
        std::vector<Element*> elements;
        for (int32_t e = 0; e < modelTables.elementCount; e++)
            if (getPropertySetInCurrentStage(modelTables.elementTable[e])) elements.push_back(modelTables.elementTable[e]);
        // The stage's members in the order of its curve list, behind the continuum.
        std::stable_partition(elements.begin(), elements.end(), [](const Element* e) { return e->nodeCount > 2; });
        std::vector<Element*> members;
        for (int32_t c = 0; c < stageTables.currentStage->curveCount; c++)
            members.push_back(stageTables.currentStage->curves[c]->lineElements[0]);
        elements.erase(std::remove_if(elements.begin(), elements.end(), [](const Element* e) { return e->nodeCount <= 2; }),
                       elements.end());
        elements.insert(elements.end(), members.begin(), members.end());
        std::vector<Node*> nodes(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
        takeInSituStressesFromStage(stage, {nodes.data(), (int32_t)nodes.size(), elements.data(), (int32_t)elements.size()});
        applyStageActivation(0);
        stageTables.currentStage = keptStage;
        stageTables.currentStageIndex = keptIndex;
        applyStageActivation(1);
    }
};

}  // namespace

// The embedded members' point forces come over bar after bar in the order of the stage's
// members, E m A m u / L at every point: a bar's n + 1 points take n + 1 entries, a plane
// frame's 3 (n + 1) and a space frame's 6 (n + 1), its values first and the rest 0. A bar
// the stage does not hold (C in stage 1) takes none, though its values come first in the
// stored block. The load acts in the stage exported.
TEST_F(EmbeddedStageExport, TheMembersPointForcesComeOverBarAfterBar) {
    struct Case {
        const char* name;
        bool space;
        int16_t stage;
        std::vector<char> order;   // the members, by letter
        int32_t entries;
    };
    const Case cases[] = {{"plane, stage 1", false, 0, {'a', 'b'}, 5 + 5 * 3},
                          {"plane, stage 2", false, 1, {'c', 'a', 'b'}, 5 + 5 + 5 * 3},
                          {"space", true, 0, {'b'}, 4 * 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Built m = c.space ? buildSpace() : buildPlane(c.stage);
        if (HasFatalFailure()) return;
        solveFromTheMenu(nullptr);
        if (HasFatalFailure()) return;
        takeOver(c.stage);
        ASSERT_EQ(inSituStress.inSituStressesImported, 1);
        const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
        ASSERT_EQ(r.embeddedBarValueCount, c.entries);
        ASSERT_NE(r.embeddedBarValues, nullptr);
        std::vector<double> expected;
        for (char member : c.order) {
            const double force = (member == 'b' ? Ef * Af : Eb * Ab) * m.stretch / L;
            for (int j = 0; j < (c.space ? 4 : 5); j++) expected.push_back(force);
        }
        expected.resize((size_t)c.entries, 0.0);
        for (int32_t k = 0; k < c.entries; k++) EXPECT_NEAR(r.embeddedBarValues[k], expected[(size_t)k], 1e-6 * F) << k;
        clearImportedInSituStresses();
    }
}

// As the user reaches it: File > Export... of stage 1 with its solved data, then the
// exported model opened from the File menu and Assign > "In-situ Stress": the window opens
// on "Stress imported from external model" with "Clear" offered, and the model holds the
// members' point forces; "Clear" and O.K. leave it without them.
TEST_F(EmbeddedStageExport, TheExportedStageOpensInTheInSituWindowWithTheMembersForces) {
    const Built m = buildPlane(0);
    if (HasFatalFailure()) return;
    openSavedModelInView();
    if (HasFatalFailure()) return;
    solveFromTheMenu(nullptr, false);
    if (HasFatalFailure()) return;
    setModalDialogObserver(nullptr);
    const std::string exported = folder + "/embedded-stage-1.mtr";
    exportStageByMenu(exported, "1");
    if (HasFatalFailure()) return;
    openFromTheFileMenu(exported);
    if (HasFatalFailure()) return;
    ASSERT_EQ(inSituStress.inSituStressesImported, 1);
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    ASSERT_EQ(r.embeddedBarValueCount, 5 + 5 * 3);
    const double forces[2] = {Eb * Ab * m.stretch / L, Ef * Af * m.stretch / L};
    for (int32_t k = 0; k < r.embeddedBarValueCount; k++)
        EXPECT_NEAR(r.embeddedBarValues[k], k < 10 ? forces[k / 5] : 0.0, 1e-6 * F) << k;

    static bool shown, cleared;
    shown = cleared = false;
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 547) return;
        shown = true;
        pumpFor(20);
        EXPECT_NE(getButtonCheckState(getDialogItem(dialog, 14)), 0);
        EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, 155)));
        saveScreenshot(dialog, "in-situ-from-exported-stage");
        EXPECT_TRUE(clickDialogItem(dialog, 155));
        cleared = pumpProgramUntil([] { return inSituStress.inSituStressesImported == 0; }, 5000);
        EXPECT_TRUE(pressDialogItem(dialog, itemOk));
    });
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "In-situ Stress"));
        ASSERT_TRUE(pumpProgramUntil([] { return shown && inSituStressDialog() == nullptr; }, 30000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    setModalDialogObserver(nullptr);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(inSituStress.importedInSituStresses.embeddedBarValueCount, 0);
    EXPECT_EQ(inSituStress.importedInSituStresses.embeddedBarValues, nullptr);
}

namespace {

// The embedded record of the curve at index c of the curve table, or null.
const EmbeddedBarRecord* recordOfCurve(int32_t c) {
    for (int32_t k = 0; k < embeddedBarCount; k++)
        if (embeddedBars[k]->curve == modelTables.curveTable[c]) return embeddedBars[k];
    return nullptr;
}

int32_t curveIndex(const Curve* curve) {
    for (int32_t c = 0; c < modelTables.curveCount; c++)
        if (modelTables.curveTable[c] == curve) return c;
    return -1;
}

}  // namespace

// P in stage 1, nothing added in stage 2 (where C joins): stage 2 ends as stage 1 did, so
// its stored member forces are stage 1's, E m A m u / L at every point of A and B, and C,
// joining without new load, carries none. The same when stage 2 is solved in a session of
// its own, which starts from the state the first session kept.
TEST_F(EmbeddedStageExport, AStageWithoutNewLoadKeepsTheMembersForces) {
    for (bool twoSessions : {false, true}) {
        SCOPED_TRACE(twoSessions ? "two sessions" : "one session");
        TearDown();
        SetUp();
        const Built m = buildPlane(0);
        if (HasFatalFailure()) return;
        const int32_t a = curveIndex(m.a), b = curveIndex(m.b), c = curveIndex(m.c);
        if (twoSessions) {
            sessionTo = "1";
            solveFromTheMenu(nullptr);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(openModelFile(path().c_str()));
            enableMenusForModel(true);
            sessionTo = sessionFrom = "2";
            solveFromTheMenu(nullptr, false);
        } else {
            solveFromTheMenu(nullptr);
        }
        if (HasFatalFailure()) return;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        const double forceA = Eb * Ab * m.stretch / L, forceB = Ef * Af * m.stretch / L;
        for (int32_t stage = 0; stage < 2; stage++) {
            SCOPED_TRACE(stage + 1);
            {
                AnsweredMessageBoxes boxes(answerOk);
                ASSERT_TRUE(loadResultStep(stageStepList, stage));
                ASSERT_TRUE(readEmbeddedBarResults());
            }
            const EmbeddedBarRecord* ra = recordOfCurve(a);
            const EmbeddedBarRecord* rb = recordOfCurve(b);
            const EmbeddedBarRecord* rc = recordOfCurve(c);
            ASSERT_TRUE(ra && rb && rc);
            for (int32_t j = 0; j <= ra->pieceCount; j++)
                EXPECT_NEAR(ra->resultArrays[embeddedCurrentForce][j], forceA, 1e-6 * F) << j;
            ASSERT_NE(rb->componentForces, nullptr);
            for (int32_t j = 0; j <= rb->pieceCount; j++) {
                EXPECT_NEAR(rb->resultArrays[embeddedCurrentForce][j], forceB, 1e-6 * F) << j;
                EXPECT_NEAR(rb->componentForces[(size_t)j * embeddedFrameComponents], forceB, 1e-6 * F) << j;
            }
            for (int32_t j = 0; j <= rc->pieceCount; j++) EXPECT_NEAR(rc->resultArrays[embeddedCurrentForce][j], 0.0, 1e-9 * F) << j;
        }
    }
}

// As the user reads them: Solve from the Solve menu, then File > Save As Text with the
// embedded member forces: the "EMBEDDED BAR FORCE" table of each stage gives bar A
// E b A b u / L at both ends, in stage 2 as in stage 1 (three digits written).
TEST_F(EmbeddedStageExport, TheReportShowsTheMembersForcesOfAStageWithoutNewLoad) {
    const Built m = buildPlane(0);
    if (HasFatalFailure()) return;
    openSavedModelInView();
    if (HasFatalFailure()) return;
    const int32_t a = curveIndex(m.a);
    solveFromTheMenu(nullptr, false);
    if (HasFatalFailure()) return;
    setModalDialogObserver(nullptr);
    int32_t number = 0;
    for (int32_t k = 0; k < embeddedBarCount; k++)
        if (embeddedBars[k]->curve == modelTables.curveTable[a]) number = modelTables.elementCount + k + 1;
    ASSERT_GT(number, 0);
    ReportOptions = ReportOptionsRecord{};
    ReportOptions.reportStepSelection.interval = 1;
    itemsToTick = {embeddedMemberForceBox};
    std::vector<std::string> shown;
    const std::string text = saveAsTextFromMenu(folder + "/embedded-stages.txt", acceptTextOutputItems, &shown);
    for (const std::string& box : shown) ADD_FAILURE() << "unexpected box: " << box;
    saveScreenshot(mainFrameWindow, "embedded-stage-without-load-report");
    const std::string title = "EMBEDDED BAR FORCE";
    const size_t first = text.find(title);
    ASSERT_NE(first, std::string::npos) << text;
    const size_t second = text.find(title, first + title.size());
    ASSERT_NE(second, std::string::npos) << text;
    const double force = Eb * Ab * m.stretch / L;
    for (size_t at : {first, second}) {
        SCOPED_TRACE(at == first ? "stage 1" : "stage 2");
        std::istringstream lines(text.substr(at + title.size()));
        std::vector<double> row;
        for (std::string line; std::getline(lines, line) && row.empty();) {
            std::istringstream words(line);
            std::vector<double> numbers;
            for (double v; words >> v;) numbers.push_back(v);
            if (numbers.size() == 5 && words.eof() && numbers[0] == number) row.assign(numbers.begin() + 1, numbers.end());
        }
        ASSERT_EQ(row.size(), 4u) << text.substr(at, 800);
        for (double value : row) EXPECT_NEAR(value, force, 1e-3 * force);
    }
}


// Bar C's curve is out of stage 1 though its element keeps a set in stage 1's slot (as the
// Stage List window leaves it when a set is typed in a row whose box is clear): stage 1
// is solved without it, u = P L / (E h A h + (E b - E h) A b + (E f - E h) A f), C carries
// nothing and A E b A b u / L.
TEST_F(EmbeddedStageExport, AMemberWhoseCurveTheStageLeavesOutCarriesNothingThere) {
    const Built m = buildPlane(0);
    if (HasFatalFailure()) return;
    Element* c = m.c->lineElements[0];
    ASSERT_NE(c->stagePropertySets, nullptr);
    // Stage 1 is current: its slot is the live set.
    c->stagePropertySets[0] = c->propertySet = c->stagePropertySets[1];
    ASSERT_NE(c->stagePropertySets[0], nullptr);
    const int32_t a = curveIndex(m.a), ci = curveIndex(m.c);
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        ASSERT_TRUE(readEmbeddedBarResults());
    }
    const EmbeddedBarRecord* ra = recordOfCurve(a);
    const EmbeddedBarRecord* rc = recordOfCurve(ci);
    ASSERT_TRUE(ra && rc);
    for (int32_t j = 0; j <= ra->pieceCount; j++)
        EXPECT_NEAR(ra->resultArrays[embeddedCurrentForce][j], Eb * Ab * m.stretch / L, 1e-6 * F) << j;
    for (int32_t j = 0; j <= rc->pieceCount; j++) EXPECT_NEAR(rc->resultArrays[embeddedCurrentForce][j], 0.0, 1e-9 * F) << j;
}

// The slip elements' values a stage stored come over to the elements the one-stage model
// holds. The stage stored one value for each slip element it held, in the whole model's
// element order; the one-stage model lists them otherwise, and one it holds lies past the
// stored values and takes 0. A slip element the stage leaves out has no stored value and
// takes no place. Staged solves take no slip elements, so the stage's result gets its
// slip block written here after the solve.
TEST_F(EmbeddedStageExport, AStageTakenOverGivesEachSlipElementItsStoredValue) {
    buildPlane(0);
    if (HasFatalFailure()) return;
    solveFromTheMenu(nullptr);
    if (HasFatalFailure()) return;
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_GE(stages.count, 1);
    ASSERT_GT(stages.offsets[0], 0);

    PropertySet* slip = createPropertySet(elementSlipBar, 2);
    Node** n = modelTables.nodeTable;
    ASSERT_GE(modelTables.nodeCount, 4);
    Element* left = elementOf({n[0], n[1], n[2], n[3]}, slip, 1);   // out of the stage
    Element* first = elementOf({n[0], n[1], n[2], n[3]}, slip, 1);
    Element* second = elementOf({n[0], n[1], n[2], n[3]}, slip, 1);
    Element* third = elementOf({n[0], n[1], n[2], n[3]}, slip, 1);
    std::vector<Element*> table(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount);
    for (Element* e : {left, first, second, third}) {
        if (e->stagePropertySets)
            for (int32_t s = 0; s < stageTables.stageCount; s++) e->stagePropertySets[s] = slip;
        table.push_back(e);
    }
    setElementTable(table.data(), (int32_t)table.size());
    const double stored[] = {0.25, -0.75};

    {
        // The file the stage's result lies in, as the readers find it.
        std::string file = modelFilePath;
        const int32_t run = findStageOfStep(0);
        if (run >= 0 && stageTables.stageRunTable.entries[run].ownFile) {
            char own[1400];
            makeStageResultFilePath(run, own, sizeof own);
            file = own;
        }
        FILE* f = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(readResultDirectory(f, stages.offsets[0]));
        std::fseek(f, 0, SEEK_END);
        resultArea.resultDirectory[resultSlipBars] = (int32_t)std::ftell(f);
        resultArea.resultValuesAsDoubles = 1;
        EXPECT_TRUE(writeResultBlockHeader(f, 1, 2, 1, resultAtElements));
        EXPECT_TRUE(writeResultRangeTable(f, 1, false));
        reserveResultBuffer(2);
        for (int32_t i = 0; i < 2; i++) {
            resultValueBuffer.doubles[i] = stored[i];
            updateResultRange(0, stored[i]);
        }
        EXPECT_TRUE(writeResultValues(f, 2));
        EXPECT_TRUE(writeResultRangeTable(f, 1, true));
        EXPECT_TRUE(writeResultDirectoryAt(f, stages.offsets[0]));
        std::fclose(f);
    }

    std::vector<Element*> elements(table.begin(), table.end() - 4);
    for (Element* e : {third, second, first}) elements.push_back(e);
    std::vector<Node*> nodes(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
    takeInSituStressesFromStage(0, {nodes.data(), (int32_t)nodes.size(), elements.data(), (int32_t)elements.size()});
    ASSERT_EQ(inSituStress.inSituStressesImported, 1);
    const ImportedInSituStresses& r = inSituStress.importedInSituStresses;
    ASSERT_EQ(r.slipValueCount, 3);
    ASSERT_NE(r.slipValues, nullptr);
    const double expected[] = {0.0, stored[1], stored[0]};   // third, second, first
    for (int32_t k = 0; k < 3; k++) EXPECT_EQ(r.slipValues[k], expected[k]) << k;
    clearImportedInSituStresses();
}
