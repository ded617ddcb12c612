// Plates and shells in a staged run, reached as the user reaches it: the model is given
// two stages and solved by Solve in the Solve menu, the "Sequential Analysis Options"
// answered. Stage 1 carries a load; stage 2 adds the same load again and makes the
// material 4 times stiffer. The stage-2 displacements are then 1.25 times stage 1's,
// while the moments and membrane forces, which the modulus does not enter, double:
// the quarter of a simply supported square plate under q (centre 0.00406 q a^4 / D) and
// the quarter of an open cylinder under internal pressure (expansion p R^2 / E t).
// Every case runs as linear stages and as elasto-plastic ones, in which the plates and
// shells stay elastic: the same values either way.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/constitutive/plastic_points.h"
#include "analysis/options/sequential_analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/coupled_property_tables.h"
#include "attributes/records/element_types.h"
#include "attributes/records/loads.h"
#include "attributes/records/property_set_records.h"
#include "model/model_file_commands.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "graphics/rendering/render_switches.h"
#include "results/multi_step_graph.h"
#include "results/result_menus.h"
#include "shell/command_dispatch.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "tests/analysis/plate_models.h"
#include "tests/analysis/shell_models.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

const char* optionsShot = nullptr;
// A session ending at stage "to", started at "From" when given (both counted from 1).
const char* sessionTo = nullptr;
const char* sessionFrom = nullptr;
// The stage options, and any other options a run would ask for, answered O.K.
void answerSequentialOptions(WindowRef dialog, uint16_t number) {
    bool stageOptions = number == sequentialOptions || number == sequentialNonlinearOptions;
    if (optionsShot && stageOptions) saveScreenshot(dialog, optionsShot);
    if (sessionTo && stageOptions) {
        clickDialogButton(getDialogItem(dialog, sequentialMultipleSessions));
        pumpOneMessage();
        if (sessionFrom) {
            EXPECT_TRUE(chooseComboEntryByKeys(dialog, sequentialStartStage, sessionFrom));
        }
        setItemWindowText(getDialogItem(dialog, sequentialEndStage), sessionTo);
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The staging and solving steps shared by the plate and shell cases.
template <class Model>
class StagedSurfaceModel : public InRunningFrame<Model> {
protected:
    // Two stages over the one surface mesh of the model, whose load set goes to stage 1; the
    // second stage, unless it leaves the mesh out, has another such load and the stiffer set.
    static void stageTheMesh(SurfaceMesh* mesh, bool secondHoldsIt, PropertySet* stiffer, int16_t loadKind,
                             int16_t direction, double value) {
        analysisSettings.staged = 1;
        ASSERT_EQ(attributeSetTables.loadSetCount, 1);
        attributeSetTables.loadSetTable[0]->stageIndex = 0;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 1);
            s->surfaceMeshes[0] = mesh;
            s->surfaceMeshCount = k == 1 && !secondHoldsIt ? 0 : 1;
        }
        Model::load(loadKind, direction, value, loadObjectSurfaces, {mesh})->stageIndex = 1;
        for (int32_t k = 0; k < mesh->elementCount; ++k) {
            Element* element = mesh->elements[k];
            ASSERT_NE(element->stagePropertySets, nullptr);
            element->stagePropertySets[1] = stiffer;
            element->propertySet = stiffer;   // stage 2 is the current one
        }
    }

    // Solve (item 14), or Coupled Solve (item 13) of a coupled model.
    static std::vector<std::string> chooseStagedSolve(const char* shot, int16_t item = 14) {
        optionsShot = shot;
        setModalDialogObserver(answerSequentialOptions);
        AnsweredMessageBoxes boxes(answerOk);
        analysisSetup.solutionState = 1;
        EXPECT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), item - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState == 1 && boxes.boxes().empty(); ++turn)
            pumpOneMessage();
        setModalDialogObserver(nullptr);
        std::vector<std::string> notices;
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        return notices;
    }

    // The stored stress components of stage 2 are twice stage 1's, to 1e-9 of the largest.
    static void expectStressesDoubled(int16_t components) {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 0));
        std::vector<std::vector<double>> first;
        double largest = 0.0;
        for (int16_t c = 0; c < components; ++c) {
            first.push_back(Model::component(resultStresses, c));
            for (double v : first.back()) largest = std::max(largest, std::fabs(v));
        }
        ASSERT_GT(largest, 0.0);
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
        for (int16_t c = 0; c < components; ++c) {
            std::vector<double> second = Model::component(resultStresses, c);
            ASSERT_EQ(second.size(), first[c].size());
            for (size_t k = 0; k < second.size(); ++k)
                EXPECT_NEAR(second[k], 2.0 * first[c][k], 1e-9 * largest) << c << " " << k;
        }
    }

    static double valueOfStage(int32_t stage, const Node* node, int16_t component) {
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(loadResultStep(stageStepList, stage));
        return Model::nodeValues(resultNodalValues, node, 3)[component];
    }
};


// The two kinds of stages each case runs through; the elasto-plastic ones take their
// loads in 4 increments.
struct StageKind {
    const char* name;
    uint8_t plastic;
};
const StageKind stageKinds[] = {{"linear stages", 0}, {"elasto-plastic stages", 1}};

void useStageKind(const StageKind& kind) {
    analysisSettings.materialNonlinear = kind.plastic;
    if (!kind.plastic) return;
    analysisSettings.loadIncrementCount = 4;
    setUniformLoadSteps(4);
}

class StagedPlate : public StagedSurfaceModel<PlateModel> {
protected:
    PlateSpec spec{4, 6, false, false, 0.1};
    Node* centre = nullptr;

    void build(bool secondHoldsIt) {
        centre = buildPlate(spec);
        PropertySet* stiff = material(elementPlate, 4.0 * plateModulus, platePoisson, spec.thickness);
        stageTheMesh(modelTables.surfaceMeshTable[0], secondHoldsIt, stiff, loadUniform, loadDirectionZ, plateLoad);
        saveModel();
    }
};

TEST_F(StagedPlate, AStiffenedPlateUnderASecondLoadAddsAQuarterOfItsDeflectionAndDoublesItsMoments) {
    double linear[2] = {};   // the linear stages' centre deflections, which the elasto-plastic ones repeat
    for (const StageKind& kind : stageKinds) {
        SCOPED_TRACE(kind.name);
        TearDown();
        SetUp();
        useStageKind(kind);
        build(true);
        EXPECT_EQ(chooseStagedSolve(kind.plastic ? "staged-plate-plastic-options" : "staged-plate-options"),
                  std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double w1 = valueOfStage(0, centre, 0), w2 = valueOfStage(1, centre, 0);
        double kirchhoff = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
        EXPECT_NEAR(w1, kirchhoff, 0.01 * kirchhoff);
        EXPECT_NEAR(w2, 1.25 * w1, 1e-9 * std::fabs(w1));
        if (!kind.plastic) linear[0] = w1, linear[1] = w2;
        EXPECT_NEAR(w1, linear[0], 1e-9 * std::fabs(w1));
        EXPECT_NEAR(w2, linear[1], 1e-9 * std::fabs(w1));
        expectStressesDoubled(3);
        EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-plate-solved.png").c_str()));
        analysisSettings.materialNonlinear = 0;
    }
}

// The Multi-step View's graph of a plate's skin stress: each stage's other skin, which pure
// bending gives the opposite value, is held beside it, and the graph's scale spans both
// skins (so a value of one sign gets divisions on both sides of zero).
void chooseSkinStressX(WindowRef dialog, uint16_t number) {
    if (number == 651) {   // the contour dialog of plates and shells
        WindowRef items = getDialogItem(dialog, 4);
        char text[128];
        for (int32_t i = 0; i < getControlStringCount(items); ++i) {
            getControlString(items, i, text, sizeof text);
            if (std::string(text) != "Skin Stress X") continue;
            setControlSelection(items, i);
            sendMessage(dialog, msgCommand, (uintptr_t)4 | ((uintptr_t)notifySelectionChange << 16), (intptr_t)items);
        }
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

TEST_F(StagedPlate, TheMultiStepGraphOfASkinStressHoldsTheOtherSkinAndScalesToBoth) {
    build(true);
    ASSERT_EQ(chooseStagedSolve(nullptr), std::vector<std::string>{});
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    setModalDialogObserver(chooseSkinStressX);
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    pumpFor(50);
    setModalDialogObserver(nullptr);
    ASSERT_EQ(DisplayMode, displayContours);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    ASSERT_TRUE(pumpUntil([] { return multiStepViewWindow != nullptr; }, 2000));
    WindowRef window = multiStepViewWindow;
    ASSERT_TRUE(clickDialogItem(window, 10));   // the graph
    pumpFor(200);
    ASSERT_TRUE(clickDialogItem(window, 7));    // Consistent Scale
    pumpFor(200);
    // The centre marked, and the graph drawn for it by "Consistent Scale" off and on.
    centre->selected = 1;
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(clickDialogItem(window, 7));
        pumpFor(200);
    }
    ASSERT_EQ(historyRecordCount, 1);
    ASSERT_EQ(modelTables.nodeTable[historyRecordNode(0)], centre);
    double hi = -1e29, lo = 1e29;
    for (int32_t i = 0; i < 2; ++i) {
        double first = historyValue(i, 0), second = historySecondValue(i, 0);
        ASSERT_GT(std::fabs(first), 0.0) << i;
        EXPECT_NEAR(second, -first, 1e-9 * std::fabs(first)) << i;
        hi = std::max({hi, first, second});
        lo = std::min({lo, first, second});
    }
    // The moments double with the second load: so do the skin stresses.
    EXPECT_NEAR(historyValue(1, 0), 2.0 * historyValue(0, 0), 1e-9 * std::fabs(historyValue(1, 0)));
    HistoryValueScale scale;
    const char* refusal = nullptr;
    ASSERT_TRUE(computeHistoryValueScale(hi, lo, &scale, &refusal));
    EXPECT_GT(scale.positive, 0);
    EXPECT_GT(scale.negative, 0);
    EXPECT_EQ(multiStepPlotRect.top, 30);
    double perDivision = (double)(multiStepPlotRect.bottom - multiStepPlotRect.top) / (scale.positive + scale.negative);
    for (int32_t i = 0; i < 2; ++i) {
        double y = 30 + scale.positive * perDivision - historyValue(i, 0) / scale.step * perDivision;
        EXPECT_LE(std::abs(historyPoint(i, 0).y - (int32_t)std::lround(y)), 1) << i;
    }
    saveScreenshot(window, "staged-plate-skin-stress-graph");
    closeStepBrowser(0);
    MultiStepOptions.consistentScale = 0;
}

// A strip clamped at x = 0, 2L long, Poisson's ratio 0 (so it bends as a beam of
// rigidity D per unit width), under q in stage 1; stage 2 removes its outer half, whose
// load leaves with it. The shear and moment it held at x = L are given back, and the
// inner half ends as a cantilever of length L under q alone:
// w = q x^2 (6 L^2 - 4 L x + x^2) / 24 D, the clamp's moment q L^2 / 2. As plates and as
// flat shells.
class StagedStrip : public StagedSurfaceModel<SolvedModel> {
protected:
    void TearDown() override {
        sessionTo = sessionFrom = nullptr;
        StagedSurfaceModel<SolvedModel>::TearDown();
    }

    static constexpr double L = 5.0, b = 1.0, t = 0.1, E = 1.0e6, q = 1.0, D = E * t * t * t / 12.0;
    static constexpr int perHalf = 10, across = 2;
    struct Case {
        const char* name;
        int16_t type;
        int clampMask, deflection, moment;   // the held DOFs, w's DOF, the bending moment's component
    };
    static constexpr Case cases[] = {{"plates", elementPlate, 7, 0, 0}, {"shells", elementShell, 63, 2, 5}};

    std::vector<Node*> grid;
    Node* at(int i, int j) const { return grid[(size_t)j * (2 * perHalf + 1) + i]; }
    static double cantilever(double x, double length) {
        return q * x * x * (6.0 * length * length - 4.0 * length * x + x * x) / (24.0 * D);
    }

    // The strip of the comment above, saved; its nodes in grid.
    void buildStrip(const Case& c) {
        analysisSettings.staged = 1;
        useKind(c.type);
        PropertySet* set = material(c.type, E, 0.0, t);
        grid.clear();
        for (int j = 0; j <= across; ++j)
            for (int i = 0; i <= 2 * perHalf; ++i) grid.push_back(node(L * i / perHalf, b * j / across));
        std::vector<Element*> halves[2];
        for (int j = 0; j < across; ++j)
            for (int i = 0; i < 2 * perHalf; ++i)
                halves[i / perHalf].push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, set, 2));
        SurfaceMesh* inner = surfaceOf(halves[0]);
        SurfaceMesh* outer = surfaceOf(halves[1]);
        BoundarySet* clamp = support(c.clampMask);
        for (int j = 0; j <= across; ++j) at(0, j)->boundarySet = clamp;
        load(loadUniform, loadDirectionZ, q, loadObjectSurfaces, {inner, outer})->stageIndex = 0;
        ASSERT_TRUE(createStage());
        ASSERT_TRUE(createStage());
        stageTables.stageTable[0]->clearDisplacements = 0;
        for (int16_t k = 0; k < stageTables.stageCount; ++k) {
            stageTables.currentStageIndex = k;
            stageTables.currentStage = stageTables.stageTable[k];
            applyStageActivation(0);
            Stage* s = stageTables.stageTable[k];
            ensureStageSurfaceMeshCapacity(s, 2);
            s->surfaceMeshes[0] = inner;
            s->surfaceMeshes[1] = outer;
            s->surfaceMeshCount = k == 0 ? 2 : 1;
        }
        saveModel();
    }

    // Stage 2's deflections of the strip's nodes, in node-table order.
    static std::vector<double> stageTwoDeflections(int16_t component) {
        std::vector<double> w;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) w.push_back(valueOfStage(1, modelTables.nodeTable[i], component));
        return w;
    }
};

TEST_F(StagedStrip, RemovingTheOuterHalfLeavesTheInnerAsACantileverUnderItsOwnLoad) {
    for (const StageKind& kind : stageKinds)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
        TearDown();
        SetUp();
        useStageKind(kind);
        buildStrip(c);
        EXPECT_EQ(chooseStagedSolve("staged-strip-options"), std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        for (int i = 0; i <= 2 * perHalf; ++i) {
            double x = L * i / perHalf;
            for (int j = 0; j <= across; ++j) {
                EXPECT_NEAR(valueOfStage(0, at(i, j), c.deflection), cantilever(x, 2.0 * L),
                            0.01 * cantilever(2.0 * L, 2.0 * L))
                    << i << " " << j;
                if (i <= perHalf) {
                    EXPECT_NEAR(valueOfStage(1, at(i, j), c.deflection), cantilever(x, L), 0.01 * cantilever(L, L))
                        << i << " " << j;
                } else {
                    EXPECT_EQ(valueOfStage(1, at(i, j), c.deflection), 0.0) << i << " " << j;
                }
            }
        }
        // The largest bending moment of stage 2 is the clamp's, q L^2 / 2 (smoothed at the nodes).
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(loadResultStep(stageStepList, 1));
        double largest = 0.0;
        for (double v : component(resultStresses, c.moment)) largest = std::max(largest, std::fabs(v));
        EXPECT_NEAR(largest, q * L * L / 2.0, 0.05 * q * L * L / 2.0);
        EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-strip-solved.png").c_str()));
        analysisSettings.materialNonlinear = 0;
    }
}

// Sessions, in elasto-plastic stages: stage 1 alone, then the model opened again and stage
// 2 from the stored end of stage 1. The removed half gives back the moments and shears
// stage 1 left in it, so stage 2 ends as in one run: the inner half a cantilever of
// length L under its own load.
TEST_F(StagedStrip, ASecondSessionFromTheRemovalEndsAsTheWholeRun) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        useStageKind(stageKinds[1]);
        buildStrip(c);
        ASSERT_EQ(chooseStagedSolve(nullptr), std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<double> whole = stageTwoDeflections(c.deflection);
        sessionTo = "1";
        ASSERT_EQ(chooseStagedSolve(nullptr), std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 1);
        grid.clear();
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        sessionTo = sessionFrom = "2";
        EXPECT_EQ(chooseStagedSolve("staged-strip-session-options"), std::vector<std::string>{});
        sessionTo = sessionFrom = nullptr;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        ASSERT_EQ(resultArea.resultStepCatalogue[stageStepList].count, 2);
        std::vector<double> second = stageTwoDeflections(c.deflection);
        ASSERT_EQ(second.size(), whole.size());
        for (size_t k = 0; k < whole.size(); ++k) EXPECT_NEAR(second[k], whole[k], 1e-9 * cantilever(L, L)) << k;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            double x = n->coordinates[0];
            EXPECT_NEAR(second[(size_t)i], x <= L + 1e-9 ? cantilever(x, L) : 0.0, 0.01 * cantilever(L, L)) << i;
        }
        analysisSettings.materialNonlinear = 0;
    }
}

// Elasto-plastic stages of a 3-D solid model holding a shell strip and a steel brick: the
// strip of StagedStrip (5 x 1, t = 0.1, E = 1e6, Poisson's ratio 0) clamped at x = 0 under
// q = 1 in each stage, the unit brick (E = 1e4, von Mises, yield 10, hardening 2e3)
// pulled up by 8 in each stage, its base held along z. The shells stay elastic and add a
// cantilever's w each stage; the brick, statically determinate, carries 8 then 16 whatever
// it yields, and stretches by s / E below the yield stress and by s / E + (s - 10) / H past
// it: 8e-4, then 1.6e-3 + 3e-3.
class StagedSolidWithShells : public StagedSurfaceModel<SolvedModel> {};

TEST_F(StagedSolidWithShells, AShellCantileverStaysElasticWhileABrickBesideItYields) {
    const double L = 5.0, b = 1.0, t = 0.1, E = 1.0e6, q = 1.0, D = E * t * t * t / 12.0;
    const double Eb = 1.0e4, yield = 10.0, H = 2.0e3, F = 8.0;
    const int along = 10, across = 2;
    analysisSettings.staged = 1;
    useKind(elementSolid);
    analysisSettings.materialNonlinear = 1;
    initAnalysisOptionDefaults();
    analysisSettings.iterationsPerStep = 60;
    analysisSettings.failureFactorAnalysis = analysisSettings.safetyFactorAnalysis = 0;
    analysisSettings.stiffnessUpdate = stiffnessEachIteration;
    analysisSettings.loadIncrementCount = 8;
    setUniformLoadSteps(8);
    PropertySet* shell = material(elementShell, E, 0.0, t);
    std::vector<Node*> grid;
    auto at = [&](int i, int j) { return grid[(size_t)j * (along + 1) + i]; };
    for (int j = 0; j <= across; ++j)
        for (int i = 0; i <= along; ++i) grid.push_back(node(L * i / along, b * j / across));
    std::vector<Element*> strip;
    for (int j = 0; j < across; ++j)
        for (int i = 0; i < along; ++i) strip.push_back(elementOf({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, shell, 2));
    SurfaceMesh* mesh = surfaceOf(strip);
    BoundarySet* clamp = support(63);
    for (int j = 0; j <= across; ++j) at(0, j)->boundarySet = clamp;
    PropertySet* steel = material(elementSolid, Eb, 0.0);
    steel->materialModel = materialVonMises;
    for (int v = 0; v < 2; ++v) {
        steel->parameters.yieldStress[v] = yield;
        steel->parameters.tensileStrength[v] = 1e20;
        steel->parameters.hardening[v] = H;
    }
    std::vector<Node*> corners;
    const double square[4][2] = {{2, 2}, {3, 2}, {3, 3}, {2, 3}};
    for (int k = 0; k <= 1; ++k)
        for (const auto& xy : square) corners.push_back(node(xy[0], xy[1], 1.0 + k));
    VolumeMesh* block = volumeWith({elementOf(corners, steel, 3)});
    // The base held along z, and enough across to hold the brick still.
    const int baseMasks[4] = {7, 6, 4, 5};
    for (int k = 0; k < 4; ++k) corners[(size_t)k]->boundarySet = support(baseMasks[k]);
    std::vector<void*> top(corners.begin() + 4, corners.end());
    for (int16_t k = 0; k < 2; ++k) {
        load(loadUniform, loadDirectionZ, q, loadObjectSurfaces, {mesh})->stageIndex = k;
        load(loadNodalForce, loadDirectionZ, F / 4.0, loadObjectNodes, top)->stageIndex = k;
    }
    ASSERT_TRUE(createStage());
    ASSERT_TRUE(createStage());
    stageTables.stageTable[0]->clearDisplacements = 0;
    for (int16_t k = 0; k < stageTables.stageCount; ++k) {
        stageTables.currentStageIndex = k;
        stageTables.currentStage = stageTables.stageTable[k];
        applyStageActivation(0);
        Stage* s = stageTables.stageTable[k];
        ensureStageSurfaceMeshCapacity(s, 1);
        s->surfaceMeshes[0] = mesh;
        s->surfaceMeshCount = 1;
        ensureStageVolumeMeshCapacity(s, 1);
        s->volumeMeshes[0] = block;
        s->volumeMeshCount = 1;
    }
    saveModel();
    EXPECT_EQ(chooseStagedSolve("staged-solid-shell-options"), std::vector<std::string>{});
    analysisSettings.materialNonlinear = 0;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    auto cantilever = [&](double x) { return q * x * x * (6.0 * L * L - 4.0 * L * x + x * x) / (24.0 * D); };
    const double stretch[2] = {F / Eb, 2.0 * F / Eb + (2.0 * F - yield) / H};
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "stage " << k + 1);
        for (int i = 0; i <= along; ++i)
            for (int j = 0; j <= across; ++j)
                EXPECT_NEAR(valueOfStage(k, at(i, j), 2), (k + 1) * cantilever(L * i / along), 0.01 * (k + 1) * cantilever(L))
                    << i << " " << j;
        for (size_t n = 4; n < corners.size(); ++n)
            EXPECT_NEAR(valueOfStage(k, corners[n], 2), stretch[k], 0.01 * stretch[k]) << n;
    }
}

class StagedShell : public StagedSurfaceModel<ShellModel> {
protected:
    Panel cylinder{0, 0, {}};

    void build(int16_t model, int nodes, int axial, int round) {
        cylinder = buildPressurisedCylinder(model, nodes, axial, round);
        PropertySet* stiff = material(elementShell, 4.0 * cylinderModulus, 0.3, cylinderThickness);
        stiff->materialModel = model;
        stageTheMesh(modelTables.surfaceMeshTable[0], true, stiff, loadUniform, loadNormalToSurface, -cylinderPressure);
        saveModel();
    }
};

TEST_F(StagedShell, AStiffenedCylinderUnderASecondPressureAddsAQuarterOfItsExpansionAndDoublesItsForces) {
    struct Case {
        const char* name;
        int16_t model;
        int nodes, axial, round;
    };
    for (const StageKind& kind : stageKinds)
    for (const Case& c : {Case{"thick, 8 nodes", 2, 8, 4, 6}, Case{"thin, 4 nodes", 1, 4, 6, 12}}) {
        SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
        TearDown();
        SetUp();
        useStageKind(kind);
        build(c.model, c.nodes, c.axial, c.round);
        EXPECT_EQ(chooseStagedSolve("staged-shell-options"), std::vector<std::string>{});
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        int checked = 0;
        for (const Node* n : cylinder.grid) {
            if (!n || n->coordinates[0] > 7.5) continue;
            AnsweredMessageBoxes boxes(answerOk);
            ASSERT_TRUE(loadResultStep(stageStepList, 0));
            double u1 = radialDisplacement(nodeValues(resultNodalValues, n, 3), n);
            ASSERT_TRUE(loadResultStep(stageStepList, 1));
            double u2 = radialDisplacement(nodeValues(resultNodalValues, n, 3), n);
            EXPECT_NEAR(u1, membraneExpansion(), 0.01 * membraneExpansion());
            EXPECT_NEAR(u2, 1.25 * u1, 1e-9 * membraneExpansion());
            ++checked;
        }
        EXPECT_GT(checked, 10);
        expectStressesDoubled(8);
        analysisSettings.materialNonlinear = 0;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("staged-shell-solved.png").c_str()));
}

}  // namespace
