// Geometric-nonlinear stages from the Solve menu, "Sequential Nonlinear Analysis Options"
// answered: a plane-stress cantilever L = 10, depth 0.1, nu = 0, EI = 1000, clamped at
// x = 0, each stage adding a downward tip load at mid-depth. The stages go on from the
// shape the stages before left, so they end where one run of the total load does.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/nonlinear_static_driver.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "model/model_file_commands.h"
#include "model/model_tables.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/analysis/sequential_session_choice.h"
#include "tests/support/user_input.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double L = 10.0, depth = 0.1, EI = 1000.0;

// A session ending at stage "to", started at "From" when given (both counted from 1).
const char* sessionTo = nullptr;
const char* sessionFrom = nullptr;
uint16_t optionsSeen = 0;
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number != sequentialNonlinearOptions) return;
    optionsSeen = number;
    chooseSequentialSession(dialog, sessionTo, sessionFrom);
}

class StagedGeometricSolveMenu : public InRunningFrame<SolvedModel> {
protected:
    void SetUp() override {
        InRunningFrame<SolvedModel>::SetUp();
        analysisSettings.geometricNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.iterationsPerStep = 100;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = 0;
        increments(5);
        sessionTo = sessionFrom = nullptr;
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        analysisSettings.geometricNonlinear = 0;
        InRunningFrame<SolvedModel>::TearDown();
    }
    static void increments(int16_t count) {
        analysisSettings.loadIncrementCount = count;
        setUniformLoadSteps(count);
    }

    // stageLoads: k of the tip load k EI / L^2 each stage adds; staged off, one run of their sum.
    QuadraticMesh beam;
    void buildCantilever(const std::vector<double>& stageLoads, bool staged, bool clearFirst = false) {
        analysisSettings.staged = staged ? 1 : 0;
        useKind(elementPlaneStress);
        for (size_t k = 0; staged && k < stageLoads.size(); ++k) {
            ASSERT_TRUE(createStage());
        }
        const double E = EI * 12.0 / (depth * depth * depth);
        PropertySet* set = material(elementPlaneStress, E, 0.0);
        beam = quadraticMesh(set, 0.0, L, -0.5 * depth, 0.5 * depth, 40, 1);
        BoundarySet* clamp = support(3);
        for (Node* n : beam.column(0)) n->boundarySet = clamp;
        SurfaceMesh* all = modelTables.surfaceMeshTable[modelTables.surfaceMeshCount - 1];
        for (int16_t k = 0; k < stageTables.stageCount && staged; ++k) {
            Stage* s = stageTables.stageTable[k];
            s->clearDisplacements = k == 0 && clearFirst ? 1 : 0;
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = all;
            s->surfaceMeshCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        double total = 0.0;
        for (size_t k = 0; k < stageLoads.size(); ++k) {
            total += stageLoads[k];
            if (staged)
                load(loadNodalForce, loadDirectionY, -stageLoads[k] * EI / (L * L), loadObjectNodes, {tip()})
                    ->stageIndex = (int16_t)k;
        }
        if (!staged) load(loadNodalForce, loadDirectionY, -total * EI / (L * L), loadObjectNodes, {tip()});
        saveModel();
    }
    Node* tip() const { return beam.at(2 * beam.nx, 1); }
    int32_t tipIndex() const {
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == tip()) return k;
        return -1;
    }

    void chooseSolve(std::vector<std::string>* notices) {
        optionsSeen = 0;
        setModalDialogObserver(answerOptions);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState == 1; ++turn) pumpOneMessage();
        setModalDialogObserver(nullptr);
        EXPECT_EQ(optionsSeen, sequentialNonlinearOptions);
        for (const RecordedBox& box : boxes.boxes()) notices->push_back(box.text);
    }
    // The tip's (ux, uy) over L in the stored stage (counted from 0), by node index,
    // which outlives the model being opened again.
    std::vector<double> tipOfStage(int32_t stage, int32_t node) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage)) << stage;
        std::vector<double> u = nodeValues(resultNodalValues, modelTables.nodeTable[node], 2);
        return {u[0] / L, u[1] / L};
    }
};

// Two stages each adding k = PL^2/EI: small loads move the tip by the linear
// w = PL^3/3EI, stage by stage, and draw it in by the shortening of the bent line,
// (1/2) integral of w'^2 = k^2 L / 15; large ones follow the elastica (Bisshopp and Drucker,
// "Large deflection of cantilever beams", Q. Appl. Math. 3, 1945: PL^2/EI = 1 moves the
// tip 0.3017 L down and 0.0564 L inwards, 2 moves it 0.4935 L and 0.1606 L). The
// second stage ends where one run of the total load along the same load factors does.
// With "Clear displacements" on at stage 1 (which then stores none), stage 2 shows only
// its own displacement but still goes on from the bent shape: added to stage 1's of the
// run before, it reaches the elastica of the total load.
TEST_F(StagedGeometricSolveMenu, StagesAddingTipLoadEndAsOneRunOfTheTotalLoad) {
    struct Case {
        double k;                      // each stage's PL^2/EI
        double down[2], inwards[2];    // the tip over L after stages 1 and 2
        double rel;                    // against the closed form
        bool clearFirst;
    } cases[] = {
        {0.01, {0.01 / 3, 0.02 / 3}, {0.01 * 0.01 / 15, 0.02 * 0.02 / 15}, 1e-2, false},
        {1.0, {0.3017, 0.4935}, {0.0564, 0.1606}, 2e-2, false},
        {1.0, {0.3017, 0.4935}, {0.0564, 0.1606}, 2e-2, true},
    };
    std::vector<double> firstStage;   // stage 1's tip of the case before, not cleared
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << (c.clearFirst ? " cleared" : ""));
        TearDown();
        SetUp();
        increments(10);
        buildCantilever({c.k, c.k}, false);
        {
            AnsweredMessageBoxes boxes(answerOk);
            solve();
        }
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_FALSE(incrementFailed);
        std::vector<double> one = nodeValues(resultNodalValues, tip(), 2);

        TearDown();
        SetUp();
        increments(5);
        buildCantilever({c.k, c.k}, true, c.clearFirst);
        int32_t node = tipIndex();
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const std::string& text : notices) ADD_FAILURE() << text;
        const ResultStepList& list = resultArea.resultStepCatalogue[stageStepList];
        ASSERT_EQ(list.count, 2);
        std::vector<double> reached[2] = {tipOfStage(0, node), tipOfStage(1, node)};
        if (c.clearFirst) {
            ASSERT_EQ(firstStage.size(), 2u);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(reached[0][i], 0.0);
                reached[0][i] = firstStage[i];
                reached[1][i] += firstStage[i];
            }
        }
        firstStage = reached[0];
        for (int32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(list.stepFlags[s], 0) << s;
            const std::vector<double>& u = reached[s];
            EXPECT_NEAR(-u[1], c.down[s], c.rel * c.down[s]) << s;
            EXPECT_NEAR(-u[0], c.inwards[s], c.rel * c.inwards[s]) << s;
        }
        const std::vector<double>& two = reached[1];
        EXPECT_NEAR(two[0] * L, one[0], 1e-4 * std::fabs(one[1]));
        EXPECT_NEAR(two[1] * L, one[1], 1e-4 * std::fabs(one[1]));
        // The nodes are back at their initial coordinates.
        EXPECT_EQ(modelTables.nodeTable[node]->coordinates[0], L);
        EXPECT_EQ(modelTables.nodeTable[node]->coordinates[1], 0.0);
    }
    saveScreenshot(mainFrameWindow, "staged-geometric-cantilever-solved");
}

// Sessions: stage 1 alone, then the model opened again and stage 2 from the stored end
// of stage 1: the second stage goes on from the shape stage 1 left, as in one run, also
// when stage 1 clears the displacements it shows.
TEST_F(StagedGeometricSolveMenu, ASecondSessionGoesOnFromTheStoredShape) {
    for (bool clearFirst : {false, true}) {
        SCOPED_TRACE(clearFirst);
        TearDown();
        SetUp();
        buildCantilever({1.0, 1.0}, true, clearFirst);
        int32_t node = tipIndex();
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> whole = tipOfStage(1, node);

        sessionTo = "1";
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        sessionTo = sessionFrom = "2";
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const std::string& text : notices) ADD_FAILURE() << text;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        std::vector<double> second = tipOfStage(1, node);
        EXPECT_NEAR(second[0], whole[0], 1e-9);
        EXPECT_NEAR(second[1], whole[1], 1e-9);
        notices.clear();
    }
}

// A strip L = 10, depth 1, nu = 0, E A = 1e4, clamped at x = 0: stage 1 holds its
// half 0 <= x <= 5, pulled at x = 5 by P1 = 10; stage 2 adds the half beyond, pulled at
// x = 10 by P2 = 10; a third stage, when asked, holds both and adds nothing.
class StagedGeometricJoining : public StagedGeometricSolveMenu {
protected:
    static constexpr double E = 1e4, P1 = 10.0, P2 = 10.0, half = 5.0;
    int nx = 10;
    std::vector<Node*> grid;   // (2 nx + 1) x 3, null at element centres
    std::vector<Element*> parts[2];
    SurfaceMesh* meshes[2] = {};
    int32_t middle = -1, end = -1;   // node indices at (5, 0.5) and (10, 0.5)
    Node* at(int i, int j) const { return grid[(size_t)j * (2 * nx + 1) + i]; }

    // Two halves of count elements each, one row of 8-node quadrilaterals over
    // 0 <= x <= 10, 0 <= y <= depth, clamped at x = 0, one surface mesh a half; each of
    // the stages holds the halves its row of `holds` marks.
    void buildHalves(PropertySet* set, int count, double depth, const std::vector<std::array<int, 2>>& holds) {
        analysisSettings.staged = 1;
        nx = 2 * count;
        for (size_t k = 0; k < holds.size(); ++k) ASSERT_TRUE(createStage());
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                grid.push_back(i % 2 == 1 && j == 1 ? nullptr : node(2.0 * half * i / (2 * nx), 0.5 * depth * j));
        for (int ex = 0; ex < nx; ++ex) {
            int i = 2 * ex;
            parts[ex < nx / 2 ? 0 : 1].push_back(elementOf(
                {at(i, 0), at(i + 1, 0), at(i + 2, 0), at(i + 2, 1), at(i + 2, 2), at(i + 1, 2), at(i, 2), at(i, 1)}, set, 2));
        }
        meshes[0] = surfaceOf(parts[0]);
        meshes[1] = surfaceOf(parts[1]);
        BoundarySet* clamp = support(3);
        for (int j = 0; j <= 2; ++j) at(0, j)->boundarySet = clamp;
        for (int16_t k = 0; k < (int16_t)holds.size(); ++k) {
            Stage* stage = stageTables.stageTable[k];
            stage->clearDisplacements = 0;
            ensureStageSurfaceMeshCapacity(stage, 2);
            stage->surfaceMeshCount = 0;
            for (int h = 0; h < 2; ++h)
                if (holds[k][h]) stage->surfaceMeshes[stage->surfaceMeshCount++] = meshes[h];
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stage;
            applyStageActivation(0);
        }
    }
    int32_t indexOf(const Node* n) const {
        for (int32_t k = 0; k < modelTables.nodeCount; ++k)
            if (modelTables.nodeTable[k] == n) return k;
        return -1;
    }

    void buildStrip(int16_t stages) {
        useKind(elementPlaneStress);
        std::vector<std::array<int, 2>> holds{{1, 0}};
        holds.resize(stages, {1, 1});
        buildHalves(material(elementPlaneStress, E, 0.0), 5, 1.0, holds);
        // The end sides' consistent shares of the pulls: 1/6, 4/6, 1/6.
        for (int16_t k = 0; k < 2; ++k) {
            int i = k == 0 ? nx : 2 * nx;
            double P = k == 0 ? P1 : P2;
            load(loadNodalForce, loadDirectionX, P / 6.0, loadObjectNodes, {at(i, 0), at(i, 2)})->stageIndex = k;
            load(loadNodalForce, loadDirectionX, 4.0 * P / 6.0, loadObjectNodes, {at(i, 1)})->stageIndex = k;
        }
        saveModel();
        middle = indexOf(at(nx, 1));
        end = indexOf(at(2 * nx, 1));
    }
    void solveExpecting(int16_t status, std::vector<std::string>* notices) {
        notices->clear();
        chooseSolve(notices);
        ASSERT_EQ(analysisSetup.solutionState, status);
    }
};

// The added half joins unstrained in the shape it finds: it carries sigma = P2 / A, the
// first half (P1 + P2) / A; x = 5 moves (P1 + P2) 5 / EA in all, and the far end,
// counting from when it joined, by stage 2's move of x = 5 plus P2 5 / EA.
TEST_F(StagedGeometricJoining, AnElementJoiningALaterStageStartsUnstrainedInTheShapeItJoins) {
    buildStrip(2);
    std::vector<std::string> notices;
    solveExpecting(statusSolved, &notices);
    for (const std::string& text : notices) ADD_FAILURE() << text;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    saveScreenshot(mainFrameWindow, "staged-geometric-joining-half-solved");

    const double EA = E * 1.0;
    const double u1 = P1 * half / EA, u2 = (P1 + P2) * half / EA;
    std::vector<double> stage1 = tipOfStage(0, middle), stage2 = tipOfStage(1, middle), far = tipOfStage(1, end);
    // Green strain under a pull: the stretch differs from P / EA by about 1.5 (P / EA)^2.
    const double rel = 4e-3;
    EXPECT_NEAR(stage1[0] * L, u1, rel * u1);
    EXPECT_NEAR(stage2[0] * L, u2, rel * u2);
    EXPECT_NEAR(far[0] * L, (u2 - u1) + P2 * half / EA, rel * u2);
    EXPECT_NEAR(far[1] * L, 0.0, 1e-9);
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
    }
    std::vector<double> sx = component(resultStresses, 0), sy = component(resultStresses, 1);
    ASSERT_EQ(sx.size(), (size_t)nx * 8);
    for (size_t k = 0; k < sx.size(); ++k) {
        // Element by element, node by node; the nodes at x = 5 show the two halves' mean.
        const Element* element = parts[k < sx.size() / 2 ? 0 : 1][(k / 8) % (nx / 2)];
        if (element->nodes[k % 8]->coordinates[0] == half) continue;
        double sigma = k < sx.size() / 2 ? P1 + P2 : P2;
        EXPECT_NEAR(sx[k], sigma, rel * sigma) << k;
        EXPECT_NEAR(sy[k], 0.0, 1e-6 * sigma) << k;
    }
}

// The cantilever above (L = 10, depth 0.1, EI = 1000), its halves each of 20 elements,
// bent by the tip load PL^2/EI = 1 far into the elastica in stage 1; stage 2 removes the
// outer half. What the outer half exerted on the inner one in the bent shape is let go,
// so that the inner half, freed of all load, springs back straight and unstressed.
TEST_F(StagedGeometricJoining, RemovingTheOuterHalfOfABentCantileverLetsTheInnerHalfSpringBackStraight) {
    useKind(elementPlaneStress);
    const double depth = 0.1, E = EI * 12.0 / (depth * depth * depth);
    buildHalves(material(elementPlaneStress, E, 0.0), 20, depth, {{1, 1}, {1, 0}});
    load(loadNodalForce, loadDirectionY, -EI / (L * L), loadObjectNodes, {at(2 * nx, 1)})->stageIndex = 0;
    saveModel();
    std::vector<int32_t> inner;
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= 2; ++j)
            if (at(i, j)) inner.push_back(indexOf(at(i, j)));
    const int32_t joint = indexOf(at(nx, 1));
    std::vector<std::string> notices;
    chooseSolve(&notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (const std::string& text : notices) ADD_FAILURE() << text;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
    saveScreenshot(mainFrameWindow, "staged-geometric-outer-half-removed");
    // Bent: the joint at L / 2 has gone well down.
    std::vector<double> bent = tipOfStage(0, joint);
    ASSERT_GT(-bent[1], 0.05);
    double largest = 0.0;
    for (int32_t n : inner) {
        std::vector<double> u = tipOfStage(1, n);
        largest = std::max(largest, std::hypot(u[0], u[1]));
    }
    EXPECT_LT(largest, 1e-3 * -bent[1]);
}

// The strip above (Poisson's ratio 0.3 here), pulled at x = 10 by P = 0.1 EA in stage 1,
// held along x at x = 0 and across at its corner (0, 0) only, stretches to the root of
// lambda (lambda^2 - 1) / 2 = P / EA (Green's strain, S = D E, plane stress) and narrows
// to mu = sqrt(1 - nu (lambda^2 - 1)). Stage 2 holds the far end where it has gone along
// x, frees x = 0 along x and gives every element the modulus E' = f E. The stage starts
// from what the strip exerts in E' at that stretch, f P; the freed end lets go of the pull
// its support took, P, and of the share (E - E') / E of the force the changed elements
// there exert in the stretched shape, -P. The strip is left pulled by N = (2 f - 2) P and
// settles at the stretch of N / E'A measured back from the held end: f = 1 lets it go
// slack, f = 2 leaves it where it was. The stresses of the narrowed strip taken over its
// unstretched shape would give the share of P / mu.
TEST_F(StagedGeometricJoining, AChangedModulusAtAFreedSupportLetsGoOfItsShareOfTheStretchedForce) {
    const double EA = E * 1.0, P = 0.1 * EA, nu = 0.3;
    // The stretch of a pull N on a strip of axial stiffness K followed on its displaced shape.
    auto stretchOf = [](double N, double K) {
        double lambda = 1.0 + N / K;
        for (int k = 0; k < 50; ++k)
            lambda -= (lambda * (lambda * lambda - 1.0) / 2.0 - N / K) / ((3.0 * lambda * lambda - 1.0) / 2.0);
        return lambda;
    };
    auto narrowing = [nu](double lambda) { return std::sqrt(1.0 - nu * (lambda * lambda - 1.0)); };
    for (double factor : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(factor);
        TearDown();
        SetUp();
        grid.clear();
        for (std::vector<Element*>& part : parts) part.clear();
        useKind(elementPlaneStress);
        analysisSettings.convergenceTolerance = 1e-10;
        buildHalves(material(elementPlaneStress, E, nu), 5, 1.0, {{1, 1}, {1, 1}});
        load(loadNodalForce, loadDirectionX, P / 6.0, loadObjectNodes, {at(2 * nx, 0), at(2 * nx, 2)})->stageIndex = 0;
        load(loadNodalForce, loadDirectionX, 4.0 * P / 6.0, loadObjectNodes, {at(2 * nx, 1)})->stageIndex = 0;
        // A set of its own even at the same modulus: a change of set with nothing to shed.
        PropertySet* changed = material(elementPlaneStress, factor * E, nu);
        for (const std::vector<Element*>& part : parts)
            for (Element* element : part) {
                ASSERT_NE(element->stagePropertySets, nullptr);
                element->stagePropertySets[1] = changed;
                element->propertySet = changed;   // stage 2 is the current one
            }
        BoundarySet* along = support(1);
        BoundarySet* across = support(2);
        BoundarySet* corner = support(3);
        for (int j = 0; j <= 2; ++j) {
            Node* start = at(0, j);
            start->boundarySet = j == 0 ? across : nullptr;
            start->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
            start->stageBoundarySets[0] = j == 0 ? corner : along;
            start->stageBoundarySets[1] = start->boundarySet;
            Node* far = at(2 * nx, j);
            far->boundarySet = along;
            far->stageBoundarySets = allocateArray<BoundarySet*>(stageTables.stageCount);
            far->stageBoundarySets[1] = along;
        }
        saveModel();
        std::vector<int32_t> bottom, top;
        for (int i = 0; i <= 2 * nx; ++i) {
            bottom.push_back(indexOf(at(i, 0)));
            top.push_back(indexOf(at(i, 2)));
        }
        std::vector<std::string> notices;
        chooseSolve(&notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (const std::string& text : notices) ADD_FAILURE() << text;
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        if (factor == 2.0) saveScreenshot(mainFrameWindow, "staged-geometric-changed-modulus-freed");
        const double first = stretchOf(P, EA), second = stretchOf((2.0 * factor - 2.0) * P, factor * EA);
        const double length = 2.0 * half, moved = (first - 1.0) * length;
        for (int i = 0; i <= 2 * nx; ++i) {
            SCOPED_TRACE(i);
            double x = length * i / (2 * nx);
            for (int32_t k : {bottom[i], top[i]}) {
                double y = modelTables.nodeTable[k]->coordinates[1];
                std::vector<double> stretched = tipOfStage(0, k), settled = tipOfStage(1, k);
                EXPECT_NEAR(stretched[0] * L, (first - 1.0) * x, 1e-6 * moved);
                EXPECT_NEAR(stretched[1] * L, (narrowing(first) - 1.0) * y, 1e-6 * moved);
                EXPECT_NEAR(settled[0] * L, moved - (second - 1.0) * (length - x), 1e-6 * moved);
                EXPECT_NEAR(settled[1] * L, (narrowing(second) - 1.0) * y, 1e-6 * moved);
            }
        }
    }
}

// Sessions: from the stage the half joins in, a later session goes on as the whole run
// does; past it, the shape it joined in is not stored and the run is refused before any
// stage is solved.
TEST_F(StagedGeometricJoining, ALaterSessionGoesOnFromTheJoiningStageButNotPastIt) {
    buildStrip(3);
    std::vector<std::string> notices;
    solveExpecting(statusSolved, &notices);
    std::vector<double> whole = tipOfStage(2, end);
    ASSERT_GT(whole[0], 0.0);

    sessionTo = "1";
    solveExpecting(statusSolved, &notices);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    sessionFrom = "2";
    sessionTo = "3";
    solveExpecting(statusSolved, &notices);
    for (const std::string& text : notices) ADD_FAILURE() << text;
    ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 3);
    std::vector<double> second = tipOfStage(2, end);
    EXPECT_NEAR(second[0], whole[0], 1e-9 * whole[0]);

    sessionFrom = nullptr;
    sessionTo = "2";
    solveExpecting(statusSolved, &notices);
    ASSERT_TRUE(openModelFile(path().c_str()));
    enableMenusForModel(true);
    sessionFrom = sessionTo = "3";
    solveExpecting(statusRunRefused, &notices);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "This analysis is not available in this version of the program yet.");
}

}  // namespace
