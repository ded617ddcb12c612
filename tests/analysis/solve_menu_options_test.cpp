// In the running frame, by clicks: Solve opens "Analysis Options"; each equation solver
// gives the same plate deflection; Cancel runs nothing and puts every setting back; a
// matrix kept for reanalysis solves a changed load without assembly; "Reaction"
// unchecked in "Analysis Output Items..." stores no reaction block.
#include <gtest/gtest.h>

#include "analysis/drivers/analysis_element_list.h"
#include "analysis/options/analysis_options.h"
#include "analysis/options/output_items_dialog.h"
#include "analysis/options/reference_temperature_dialog.h"
#include "analysis/drivers/coupled_drivers.h"
#include "analysis/solvers/element_assembly.h"
#include "analysis/solvers/element_matrix_file.h"
#include "analysis/recovery/stress_recovery.h"
#include "analysis/elements/element_matrices.h"
#include "analysis/solvers/worker_tasks.h"
#include "analysis/recovery/nodal_smoothing.h"
#include "analysis/recovery/post_solution.h"
#include "analysis/elements/shape_functions.h"
#include "analysis/solvers/solver_scratch_files.h"
#include "analysis/solvers/sparse_direct_kit.h"
#include "analysis/solvers/sparse_solver.h"
#include "analysis/options/solve_menu_commands.h"
#include "attributes/records/integration_scheme.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_navigation.h"
#include "mesh/renumbering.h"
#include "model/model_file_layout.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/drawing_targets.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "platform/processor_threads.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "tests/analysis/plate_models.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/support/running_frame.h"
#include "tests/support/view_input.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// What the test does in each modal dialog the program opens, by template number.
std::function<void(WindowRef, uint16_t)> dialogScript;
std::vector<uint16_t> openedDialogs;

void answerDialog(WindowRef dialog, uint16_t number) {
    openedDialogs.push_back(number);
    if (dialogScript) dialogScript(dialog, number);
}

// A click reaches the dialog when the loop gets to it: the test lets it.
void click(WindowRef dialog, int16_t item) {
    WindowRef control = getDialogItem(dialog, item);
    ASSERT_NE(control, nullptr) << item;
    clickDialogButton(control);
    if (item != itemOk && item != itemCancel) pumpOneMessage();
}

bool isChecked(WindowRef dialog, int16_t item) { return getButtonCheckState(getDialogItem(dialog, item)) == 1; }

class SolveMenuOptions : public PlateModel {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        setenv("QUADRIVEL_VARIANT", "0", 1);
        ASSERT_EQ(startProgram(nullptr, "", showNormal), 0);
        PlateModel::SetUp();
        enableMenusForModel(true);
        openedDialogs.clear();
        setModalDialogObserver(answerDialog);
    }
    void TearDown() override {
        setModalDialogObserver(nullptr);
        dialogScript = nullptr;
        keepMatrixForReanalysis = 0;
        solveState.reuseDecomposedMatrix = 0;
        scratchFileStamp = 0;
        if (mainFrameWindow) shutDownProgram();
        unsetenv("QUADRIVEL_VARIANT");
        PlateModel::TearDown();
    }

    // Clicks Solve > Solve and lets the run finish.
    void chooseSolve() {
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    }
    void shoot(const char* name) { EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath(name).c_str())); }
};

TEST_F(SolveMenuOptions, EverySolverChosenInTheDialogGivesTheSameDeflection) {
    PlateSpec spec{4, 6, false, false, 0.1};
    Node* centre = buildPlate(spec);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    struct Case {
        const char* name;
        int16_t radio;
        int32_t kind;
    } cases[] = {{"Frontal", optionFrontal, solverFrontal},
                 {"Skyline", optionSkyline, solverSkyline},
                 {"Sparse", optionSparse, solverSparse}};
    std::vector<double> deflections;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string headline;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != staticOptions) return;
            char text[80] = {};
            getItemWindowText(getDialogItem(dialog, itemHeadline), text, sizeof text);
            headline = text;
            click(dialog, c.radio);
            EXPECT_TRUE(isChecked(dialog, c.radio));
            shoot((std::string("analysis-options-") + c.name + ".png").c_str());
            click(dialog, itemOk);
        };
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(headline, "Analysis Options");
        EXPECT_EQ(analysisSetup.solverKind, c.kind);
        deflections.push_back(nodeValues(resultNodalValues, centre, 3)[0]);
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    double expected = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
    EXPECT_NEAR(deflections[0], expected, 0.01 * expected);
    EXPECT_NEAR(deflections[1], deflections[0], 1e-10 * std::fabs(deflections[0]));
    EXPECT_NEAR(deflections[2], deflections[0], 1e-10 * std::fabs(deflections[0]));
    shoot("solved-with-each-solver.png");
}

TEST_F(SolveMenuOptions, CancelRunsNothingAndRestoresEverySetting) {
    PlateSpec spec{4, 4, false, false, 0.1};
    buildPlate(spec);
    saveModel();
    analysisSetup.solverKind = solverSkyline;
    optimizeNodeNumbersOption = 0;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == staticOptions) {
            click(dialog, optionSparse);
            click(dialog, optionKeepMatrix);
            click(dialog, optionAdaptive);   // reopens as the adaptive template
            return;
        }
        if (number == adaptiveOptions) {
            EXPECT_TRUE(isChecked(dialog, optionSparse));
            click(dialog, itemCancel);
        }
    };
    chooseSolve();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{staticOptions, adaptiveOptions}));
    EXPECT_EQ(analysisSetup.solutionState, 1);
    EXPECT_EQ(analysisSetup.solverKind, solverSkyline);
    EXPECT_EQ(keepMatrixForReanalysis, 0);
    EXPECT_EQ(analysisSettings.adaptiveAnalysis, 0);
}

// The view the user chose stands after the options dialog: its image is shown again,
// not drawn anew as the plain model.
TEST_F(SolveMenuOptions, TheShadedViewStandsAfterTheDialogIsCancelled) {
    PlateSpec spec{4, 4, false, false, 0.1};
    buildPlate(spec);
    saveModel();
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(50);
    fitViewToModel();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Graphic", "Shaded Image"));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    ASSERT_EQ(DisplayMode, displayShaded);
    const std::vector<uint32_t> shaded = windowColours(mainFrameWindow, "plate-shaded-before-solve");
    ASSERT_FALSE(shaded.empty());
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == staticOptions) click(dialog, itemCancel);
    };
    chooseSolve();
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{staticOptions}));
    EXPECT_EQ(DisplayMode, displayShaded);
    const std::vector<uint32_t> after = windowColours(mainFrameWindow, "plate-shaded-after-cancel");
    ASSERT_EQ(after.size(), shaded.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.size(); ++i) differing += after[i] != shaded[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SolveMenuOptions, KeptMatrixSolvesAChangedLoadByReanalysis) {
    PlateSpec spec{4, 4, false, false, 0.1};
    Node* centre = buildPlate(spec);
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    for (int32_t kind : {solverSkyline, solverSparse, solverFrontal}) {
        SCOPED_TRACE(kind);
        attributeSetTables.loadSetTable[0]->values[0] = plateLoad;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != staticOptions) return;
            click(dialog, kind == solverFrontal ? optionFrontal : kind == solverSparse ? optionSparse : optionSkyline);
            if (!isChecked(dialog, optionKeepMatrix)) click(dialog, optionKeepMatrix);
            click(dialog, itemOk);
        };
        sparseSolverParameters[kitOutputCholeskyFactor] = -1;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        // The sparse solver's factor of the plate's stiffness is a Cholesky; the
        // reanalysis below solves with it again.
        if (kind == solverSparse) EXPECT_EQ(sparseSolverParameters[kitOutputCholeskyFactor], 1);
        double first = nodeValues(resultNodalValues, centre, 3)[0];
        ASSERT_NE(scratchFileStamp, 0);

        // The load doubles; the dialog opens on "Reanalysis", and the run reads the
        // kept matrix instead of assembling: the element records stay as they were.
        attributeSetTables.loadSetTable[0]->values[0] = 2 * plateLoad;
        int64_t recordsBefore = getElementStiffnessOffset(0);
        bool offered = false;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != staticOptions) return;
            offered = isChecked(dialog, optionReanalysis);
            click(dialog, itemOk);
        };
        chooseSolve();
        EXPECT_TRUE(offered);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(getElementStiffnessOffset(0), recordsBefore);
        EXPECT_NEAR(nodeValues(resultNodalValues, centre, 3)[0], 2 * first, 1e-9 * std::fabs(first));
        // The next model change starts afresh.
        keepMatrixForReanalysis = 0;
        solveState.reuseDecomposedMatrix = 0;
        scratchFileStamp = 0;
        deleteSolverScratchFiles();
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    shoot("reanalysis-solved.png");
}

// The element records of a solve stay in memory while they fit the budget; with no
// budget they go to the ".mtx" file. Either way the stored results are the same to the
// last bit: the recovery reads back exactly what the assembly formed.
class ElementRecordRoads : public SolveMenuOptions {
protected:
    void TearDown() override {
        elementRecordMemoryBudget = savedBudget;
        SolveMenuOptions::TearDown();
    }
    // Solves by Solve > Solve with the sparse solver on each road; the stored
    // components (group, component) of the two runs must agree.
    void solveOnBothRoads(const std::vector<std::pair<int16_t, int32_t>>& components, const char* picture) {
        saveModel();
        AnsweredMessageBoxes boxes(answerOk);
        std::vector<std::vector<double>> stored[2];
        for (int road = 0; road < 2; ++road) {
            SCOPED_TRACE(road == 0 ? "memory" : "file");
            elementRecordMemoryBudget = road == 0 ? savedBudget : 0;
            dialogScript = [&](WindowRef dialog, uint16_t number) {
                if (number != staticOptions) return;
                click(dialog, optionSparse);
                click(dialog, itemOk);
            };
            chooseSolve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            ElementRecordBlockCounts counts = getElementRecordBlockCounts();
            EXPECT_EQ(counts.inMemory > 0, road == 0);
            EXPECT_EQ(counts.inFile > 0, road == 1);
            for (const auto& [group, c] : components) stored[road].push_back(component(group, c));
        }
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
        ASSERT_EQ(stored[0].size(), stored[1].size());
        for (size_t k = 0; k < stored[0].size(); ++k) {
            EXPECT_FALSE(stored[0][k].empty()) << k;
            EXPECT_EQ(stored[0][k], stored[1][k]) << k;
        }
        shoot(picture);
    }
    int64_t savedBudget = elementRecordMemoryBudget;
};

TEST_F(ElementRecordRoads, APlaneModelSolvedWithItsRecordsInMemoryStoresTheResultsOfTheFileRecords) {
    buildPulledSquare();
    solveOnBothRoads({{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 0}, {resultStresses, 1},
                      {resultStresses, 2}, {resultPrincipalStresses, 0}, {resultPrincipalStresses, 1},
                      {resultStrains, 0}},
                     "element-records-plane.png");
}

// The sparse kit's analysis runs on a second thread beside the assembly; the stored
// results of every kind of element are those of the serial order to the last bit.
class SparseAnalysisRoads : public SolveMenuOptions {
protected:
    void TearDown() override {
        sparseAnalysisBesideAssembly = 1;
        elementWorkOnThreads = 1;
        SolveMenuOptions::TearDown();
    }

public:
    void buildPlaneBlock() {
        useKind(elementPlaneStress);
        QuadraticMesh mesh = quadraticMesh(material(elementPlaneStress, 1000.0, 0.25), 0.0, 3.0, 0.0, 2.0, 3, 2);
        for (Node* n : mesh.column(0)) n->boundarySet = support(3);
        load(loadNodalForce, loadDirectionY, -1.0, loadObjectNodes, {mesh.at(6, 4)});
    }
    void buildBrickColumn() {
        useKind(elementSolid);
        PropertySet* set = material(elementSolid, 200.0, 0.3);
        const int nx = 2, ny = 2, nz = 3;
        auto at = [&](int i, int j, int k) { return modelTables.nodeTable[(k * (ny + 1) + j) * (nx + 1) + i]; };
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) node(i * 0.5, j * 0.5, k * 0.5)->boundarySet = k == 0 ? support(7) : nullptr;
        std::vector<Element*> bricks;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    bricks.push_back(elementOf({at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                                                at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1),
                                                at(i, j + 1, k + 1)},
                                               set, 3));
        volumeWith(bricks);
        load(loadNodalForce, loadDirectionX, 2.0, loadObjectNodes, {at(nx, ny, nz)});
    }
    void buildFlatShell() {
        useKind(elementShell);
        PropertySet* set = material(elementShell, 1.0e6, 0.3, 0.1);
        const int n = 3;
        std::vector<Node*> grid;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) grid.push_back(node(i * 1.0, j * 1.0, 0.2 * i));
        std::vector<Element*> quads;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                int a = j * (n + 1) + i;
                quads.push_back(elementOf({grid[a], grid[a + 1], grid[a + n + 2], grid[a + n + 1]}, set, 2));
            }
        surfaceOf(quads);
        for (int j = 0; j <= n; ++j) grid[j * (n + 1)]->boundarySet = support(63);
        load(loadUniform, loadDirectionZ, -1.0, loadObjectSurfaces, {modelTables.surfaceMeshTable[0]});
    }
    void buildPortalFrame() {
        useKind(elementFrame2d);
        PropertySet* set = material(elementFrame2d, 2.0e5, 0.3);
        for (int s = 0; s < 2; ++s) {
            set->parameters.sectionArea[s] = 0.01;
            set->parameters.inertiaZ[s] = 1.0e-4;
        }
        std::vector<Node*> chain = {node(0, 0), node(0, 2), node(1.5, 3), node(3, 2), node(3, 0)};
        Curve* curve = edge(chain);
        for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
        chain.front()->boundarySet = support(7);
        chain.back()->boundarySet = support(3);
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {chain[1]});
        load(loadNodalForce, loadDirectionY, -3.0, loadObjectNodes, {chain[2]});
    }
    // Bars A-C, C-B and A-B, A(0, 0) pinned, B(4, 0) on rollers, C(2, 1.5) loaded by
    // P = 3 downwards; EA = 10. The bar forces are -5P/6 in the rafters and 2P/3 in the
    // tie, so by virtual work C sinks 5.25 P/EA and B moves out 2P/3 * 4/EA.
    void buildTriangleTruss() {
        useKind(elementTruss2d);
        PropertySet* set = material(elementTruss2d, 1000.0, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 0.01;
        trussA = node(0, 0), trussB = node(4, 0), trussC = node(2, 1.5);
        for (Curve* bar : {edge({trussA, trussC}), edge({trussC, trussB}), edge({trussA, trussB})})
            for (int16_t k = 0; k < bar->lineElementCount; ++k) bar->lineElements[k]->propertySet = set;
        trussA->boundarySet = support(3);
        trussB->boundarySet = support(2);
        load(loadNodalForce, loadDirectionY, -3.0, loadObjectNodes, {trussC});
    }
    Node *trussA = nullptr, *trussB = nullptr, *trussC = nullptr;
};

TEST_F(SparseAnalysisRoads, EachKindOfElementStoresTheSameBitsWithTheAnalysisBesideTheAssembly) {
    struct Case {
        const char* name;
        void (SparseAnalysisRoads::*build)();
        std::vector<std::pair<int16_t, int32_t>> components;
    } cases[] = {
        {"plane", &SparseAnalysisRoads::buildPlaneBlock,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 0}, {resultStresses, 2}}},
        {"solid", &SparseAnalysisRoads::buildBrickColumn,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 2}, {resultStresses, 5}}},
        {"shell", &SparseAnalysisRoads::buildFlatShell,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 0}}},
        {"line", &SparseAnalysisRoads::buildPortalFrame, {{resultNodalValues, 0}, {resultReactions, 0}}},
    };
    AnsweredMessageBoxes boxes(answerOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        (this->*c.build)();
        saveModel();
        std::vector<std::vector<double>> stored[2];
        for (int road = 0; road < 2; ++road) {
            SCOPED_TRACE(road == 0 ? "beside" : "serial");
            sparseAnalysisBesideAssembly = road == 0;
            dialogScript = [&](WindowRef dialog, uint16_t number) {
                if (number != staticOptions) return;
                click(dialog, optionSparse);
                click(dialog, itemOk);
            };
            chooseSolve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            EXPECT_EQ(sparseAnalysedBesideAssembly, road == 0);
            for (const auto& [group, k] : c.components) stored[road].push_back(component(group, k));
        }
        for (size_t k = 0; k < stored[0].size(); ++k) {
            EXPECT_FALSE(stored[0][k].empty()) << k;
            EXPECT_EQ(stored[0][k], stored[1][k]) << k;
        }
        std::string picture = std::string("sparse-analysis-beside-") + c.name + ".png";
        shoot(picture.c_str());
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
}

// The stored results of the run in the model file: from the start of its blocks on,
// directory, headers, ranges and values.
std::vector<char> storedStepBytes(const std::string& model) {
    std::vector<char> bytes;
    FILE* file = fopen(model.c_str(), "rb");
    if (!file) return bytes;
    fseek(file, 0, SEEK_END);
    long end = ftell(file);
    long start = resultArea.resultBlocksStart;
    if (end > start && fseek(file, start, SEEK_SET) == 0) {
        bytes.resize((size_t)(end - start));
        if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    }
    fclose(file);
    return bytes;
}

// With the element matrices formed, the stresses recovered, their components smoothed
// and the element blocks filled on worker threads, every kind of element stores the
// bits of the one-thread run, ranges included; the truss also meets its closed form
// both ways.
TEST_F(SparseAnalysisRoads, EachKindOfElementStoresTheSameBitsWithItsElementWorkOnThreads) {
    struct Case {
        const char* name;
        void (SparseAnalysisRoads::*build)();
        bool recovered;   // line elements have no stress recovery
        std::vector<std::pair<int16_t, int32_t>> components;
    } cases[] = {
        {"plane", &SparseAnalysisRoads::buildPlaneBlock, true,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 0}, {resultStresses, 2},
          {resultPrincipalStressDirections, 0}}},
        {"solid", &SparseAnalysisRoads::buildBrickColumn, true,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 2}, {resultStresses, 5},
          {resultPrincipalStressDirections, 1}}},
        {"shell", &SparseAnalysisRoads::buildFlatShell, true,
         {{resultNodalValues, 0}, {resultReactions, 0}, {resultStresses, 0}, {resultPrincipalStressDirections, 0}}},
        {"frame", &SparseAnalysisRoads::buildPortalFrame, false, {{resultNodalValues, 0}, {resultReactions, 0}}},
        {"truss", &SparseAnalysisRoads::buildTriangleTruss, false, {{resultNodalValues, 0}, {resultReactions, 0}}},
    };
    AnsweredMessageBoxes boxes(answerOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelTables();
        trussC = nullptr;
        (this->*c.build)();
        saveModel();
        std::vector<char> steps[3];
        std::vector<std::vector<double>> stored[3];
        // The third road is the program's own: the work of a model this small stays on the calling thread.
        for (int road = 0; road < 3; ++road) {
            SCOPED_TRACE(road == 0 ? "worker threads" : road == 1 ? "one thread" : "by its size");
            elementWorkOnThreads = road == 0 ? elementWorkOnThreadsAtAnySize : road == 1 ? 0 : 1;
            dialogScript = [&](WindowRef dialog, uint16_t number) {
                if (number != staticOptions) return;
                click(dialog, optionSparse);
                click(dialog, itemOk);
            };
            chooseSolve();
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
            // One processor leaves the main thread alone with the work.
            const bool threaded = road == 0 && usableProcessorCount() > 1;
            EXPECT_EQ(elementMatricesFormedOnThreads, threaded);
            EXPECT_EQ(stressesRecoveredOnThreads, threaded && c.recovered);
            EXPECT_EQ(nodalValuesSmoothedOnThreads, threaded && c.recovered);
            EXPECT_EQ(resultBlockFilledOnThreads, threaded && c.recovered);
            steps[road] = storedStepBytes(path());
            for (const auto& [group, k] : c.components) stored[road].push_back(component(group, k));
            if (trussC) {
                EXPECT_NEAR(nodeValues(resultNodalValues, trussC, 2)[1], -5.25 * 3.0 / 10.0, 1e-12);
                EXPECT_NEAR(nodeValues(resultNodalValues, trussB, 2)[0], 2.0 * 4.0 / 10.0, 1e-12);
            }
        }
        elementWorkOnThreads = 1;
        for (size_t k = 0; k < stored[0].size(); ++k) {
            EXPECT_FALSE(stored[0][k].empty()) << k;
            EXPECT_EQ(stored[0][k], stored[1][k]) << k;
            EXPECT_EQ(stored[2][k], stored[1][k]) << k;
        }
        EXPECT_FALSE(steps[0].empty());
        EXPECT_TRUE(steps[0] == steps[1]);
        EXPECT_TRUE(steps[2] == steps[1]);
        std::string picture = std::string("element-work-on-threads-") + c.name + ".png";
        shoot(picture.c_str());
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
}

TEST_F(SolveMenuOptions, ReactionLeftOutStoresNoReactionBlock) {
    PlateSpec spec{4, 4, false, false, 0.1};
    buildPlate(spec);
    saveModel();
    modelFileState.analysisOptionFlags[outputReaction] = 1;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number == outputItemsDialog) {
            EXPECT_TRUE(isChecked(dialog, 3));
            click(dialog, 3);
            shoot("analysis-output-items.png");
            click(dialog, itemOk);
        } else if (number == staticOptions) {
            click(dialog, itemOk);
        }
    };
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), solveOutputItems - 1));
    for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
    EXPECT_EQ(modelFileState.analysisOptionFlags[outputReaction], 0);
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    AnsweredMessageBoxes boxes(answerOk);   // the reader's notice for an item not stored
    EXPECT_TRUE(component(resultReactions, 0).empty());
    EXPECT_FALSE(component(resultNodalValues, 0).empty());
}

// The view is blacked out while "Analysis Output Items..." is open; once the dialog ends,
// by O.K. or Cancel, the view shows its picture again, also where the dialog never was.
TEST_F(SolveMenuOptions, ClosingTheOutputItemsDialogPutsTheViewsPictureBack) {
    PlateSpec spec{4, 4, false, false, 0.1};
    buildPlate(spec);
    saveModel();
    prepareShellForOpenedModel(path().c_str(), "model.mtr");
    ASSERT_NE(currentViewWindow, nullptr);
    pumpFor(50);
    fitViewToModel();
    ASSERT_NE(ViewCanvas.dc, nullptr);
    const ColorRef black = rgbColor(0, 0, 0);
    int32_t width = 0, height = 0;
    getDcSize(ViewCanvas.dc, &width, &height);
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 20);
    const std::vector<std::pair<int32_t, int32_t>> points = {
        {3, 3}, {width - 4, 3}, {3, height - 4}, {width - 4, height - 4}, {width / 2, height / 2}};
    auto viewPixel = [](int32_t x, int32_t y) {
        DcRef dc = getWindowDc(currentViewWindow);
        ColorRef color = getPixelColor(dc, x, y);
        releaseDc(dc);
        return color;
    };
    for (int16_t end : {itemOk, itemCancel}) {
        SCOPED_TRACE(end == itemOk ? "O.K." : "Cancel");
        bool blackened = false;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != outputItemsDialog) return;
            DcRef dc = getWindowDc(currentViewWindow);
            patBlt(dc, 0, 0, width, height, ropBlackness);
            releaseDc(dc);
            blackened = viewPixel(3, 3) == black;
            click(dialog, end);
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Analysis Output Items..."));
        for (int turn = 0; turn < 5; ++turn) pumpOneMessage();
        ASSERT_TRUE(blackened);
        for (const auto& [x, y] : points) {
            ColorRef shown = getPixelColor(ViewCanvas.dc, x, y);
            EXPECT_EQ(viewPixel(x, y), shown) << x << "," << y;
        }
    }
    EXPECT_EQ(openedDialogs, (std::vector<uint16_t>{outputItemsDialog, outputItemsDialog}));
}

// The renumbering boxes of the options dialog act on the run: with Skyline the node
// table, with Frontal the element table is reordered before the solve, and the
// deflection is the plate's own either way.
TEST_F(SolveMenuOptions, RenumberingBoxesReorderTheTablesBeforeTheRun) {
    PlateSpec spec{4, 6, false, false, 0.1};
    Node* centre = buildPlate(spec);
    // The run takes the element table in its order, then the meshes' other elements.
    collectAnalysisElements();
    std::mt19937 random(11);
    std::shuffle(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount, random);
    std::shuffle(modelTables.elementTable, modelTables.elementTable + modelTables.elementCount, random);
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) modelTables.nodeTable[i]->index = i;
    for (int32_t e = 0; e < modelTables.elementCount; ++e) modelTables.elementTable[e]->index = e;
    saveModel();
    AnsweredMessageBoxes boxes(answerOk);
    struct Case {
        const char* name;
        int16_t radio, box;
    } cases[] = {{"Skyline", optionSkyline, optionOptimizeNodes}, {"Frontal", optionFrontal, optionOptimizeElements}};
    double expected = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node*> nodes(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
        int32_t bandwidth = 0, front = measureElementFront();
        measureNodeBandwidth(&bandwidth);
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number != staticOptions) return;
            click(dialog, c.radio);
            if (!isChecked(dialog, c.box)) click(dialog, c.box);
            click(dialog, itemOk);
        };
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<Node*> after(modelTables.nodeTable, modelTables.nodeTable + modelTables.nodeCount);
        EXPECT_EQ(std::multiset<Node*>(after.begin(), after.end()), std::multiset<Node*>(nodes.begin(), nodes.end()));
        int32_t bandwidthAfter = 0;
        measureNodeBandwidth(&bandwidthAfter);
        if (c.box == optionOptimizeNodes) {
            EXPECT_LT(bandwidthAfter, bandwidth);
        } else {
            EXPECT_EQ(after, nodes);
            EXPECT_LT(measureElementFront(), front);
        }
        EXPECT_NEAR(nodeValues(resultNodalValues, centre, 3)[0], expected, 0.01 * expected);
    }
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    optimizeNodeNumbersOption = optimizeElementNumbersOption = 0;
}

// Bubble functions: the chosen entry sets the switch the element library reads.
TEST_F(SolveMenuOptions, BubbleFunctionsAreChosenByTheirEntries) {
    for (int16_t position : {2, 1, 2}) {
        SCOPED_TRACE(position);
        dispatchMenuCommand(menuBubble, position, 0);
        EXPECT_EQ(bubbleOption, position - 1);
    }
    dispatchMenuCommand(menuBubble, 3, 0);   // no such entry: nothing changes
    EXPECT_EQ(bubbleOption, 1);
    dispatchMenuCommand(menuBubble, 1, 0);
}

// Solve > "Integration Scheme...": the real dialog lists the eleven shapes, opens on the
// shape the model suggests, and writes the point count of the radio clicked; O.K. keeps
// it and the next opening returns to that shape; Cancel puts every setting back.
TEST_F(SolveMenuOptions, IntegrationSchemeDialogFromTheSolveMenu) {
    PlateSpec spec{2, 2, false, false, 0.1};
    buildPlate(spec);
    auto text = [](WindowRef dialog, int16_t item) {
        char buffer[dialogTextCapacity] = {};
        getDialogItemText(dialog, item, buffer);
        return std::string(buffer);
    };
    auto shown = [](WindowRef dialog) {
        char buffer[80] = {};
        WindowRef list = getDialogItem(dialog, 6);
        getControlString(list, getControlSelection(list), buffer, sizeof buffer);
        return std::string(buffer);
    };
    auto choose = [](WindowRef dialog, int16_t item) { EXPECT_TRUE(pressDialogItem(dialog, item)) << item; };
    auto open = [&](std::function<void(WindowRef)> script) {
        int opened = 0;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            ASSERT_EQ(number, 801);
            ++opened;
            script(dialog);
        };
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Integration Scheme..."));
        pumpProgramFor(50);
        EXPECT_EQ(opened, 1);
    };

    // First opening in the plate model: the triangle, its plate setting (3) checked.
    integrationShapeCode = -1;
    open([&](WindowRef dialog) {
        WindowRef list = getDialogItem(dialog, 6);
        std::vector<std::string> entries;
        char buffer[80];
        for (int32_t i = 0; i < getControlStringCount(list); ++i) {
            getControlString(list, i, buffer, sizeof buffer);
            entries.push_back(buffer);
        }
        EXPECT_EQ(entries, (std::vector<std::string>{"2 Node Line", "3 Node Triangle", "6 Node Triangle",
                                                     "4 Node Quadrangle", "8 Node Quadrangle", "4 Node Tetrahedron",
                                                     "10 Node Tetrahedron", "6 Node Prism", "15 Node Prism",
                                                     "8 Node Hexahedron", "20 Node Hexahedron"}));
        EXPECT_EQ(shown(dialog), "3 Node Triangle");
        EXPECT_EQ(text(dialog, 9), "7 Points");
        EXPECT_TRUE(isChecked(dialog, 4));
        ASSERT_TRUE(chooseComboEntryByKeys(dialog, 6, "4 Node Quadrangle"));
        EXPECT_EQ(text(dialog, 7) + "|" + text(dialog, 8) + "|" + text(dialog, 9), "1 Point|2x2|3x3");
        EXPECT_TRUE(isChecked(dialog, 4));
        choose(dialog, 5);
        EXPECT_TRUE(isChecked(dialog, 5) && !isChecked(dialog, 4));
        saveScreenshot(dialog, "integration-scheme-dialog");
        choose(dialog, itemOk);
    });
    EXPECT_EQ(integrationScheme.plateQuad4, 9);
    EXPECT_EQ(integrationScheme.planarQuad4, 4);   // a plate model edits the plate settings
    int16_t kept[integrationSettingCount];
    getStoredIntegrationSettings(kept);

    // The next opening returns to the quadrilateral; changes to two shapes are cancelled.
    open([&](WindowRef dialog) {
        EXPECT_EQ(shown(dialog), "4 Node Quadrangle");
        EXPECT_TRUE(isChecked(dialog, 5));
        choose(dialog, 3);
        ASSERT_TRUE(chooseComboEntryByKeys(dialog, 6, "2 Node Line"));
        choose(dialog, 3);
        choose(dialog, itemCancel);
    });
    int16_t after[integrationSettingCount];
    getStoredIntegrationSettings(after);
    EXPECT_TRUE(std::equal(kept, kept + integrationSettingCount, after));

    // A solid model opens on the hexahedron, its 2x2x2 checked.
    setDefaultIntegrationScheme();
    analysisSettings.analysisDimension = 3;
    analysisSettings.activeAnalysisKind = elementSolid;
    open([&](WindowRef dialog) {
        EXPECT_EQ(shown(dialog), "8 Node Hexahedron");
        EXPECT_EQ(text(dialog, 8), "2x2x2");
        EXPECT_TRUE(isChecked(dialog, 4));
        choose(dialog, itemOk);
    });
}


// ---- the frontal fallback ----

int64_t virtualMemoryBytes() {
    FILE* file = fopen("/proc/self/status", "r");
    char line[256];
    long long kilobytes = 0;
    while (file && fgets(line, sizeof line, file))
        if (sscanf(line, "VmSize: %lld kB", &kilobytes) == 1) break;
    if (file) fclose(file);
    return kilobytes * 1024;
}

struct rlimit unlimitedSpace;
std::vector<std::string> fallbackQuestions;

void liftSpaceBudget() { setrlimit(RLIMIT_AS, &unlimitedSpace); }

// The question after the failed skyline allocation lifts the budget and is answered Yes;
// other boxes are kept to be looked at.
int32_t answerFallback(const char* text, const char*, uint32_t) {
    liftSpaceBudget();
    fallbackQuestions.push_back(text);
    return answerYes;
}

// A plate of 100 x 100 cells numbered row by row: a skyline profile of about 75 MB
// against a front of about 300 DOFs. With the address space held to 40 MB above what
// the program uses, the skyline matrix cannot be had; the user accepts the frontal
// solver, the run solves, and the options dialog opened again shows "Frontal", the
// solver that ran. Skyline chosen there then gives the same deflection.
TEST_F(SolveMenuOptions, AfterTheFrontalFallbackTheOptionsDialogShowsFrontal) {
    PlateSpec spec{4, 100, false, false, 0.1};
    Node* centre = buildPlate(spec);
    saveModel();
    analysisSetup.solverKind = solverSkyline;
    optimizeNodeNumbersOption = optimizeElementNumbersOption = 0;
    getrlimit(RLIMIT_AS, &unlimitedSpace);
    // A failure half way must not leave the rest of the process under the budget.
    struct LiftOnExit {
        ~LiftOnExit() {
            liftSpaceBudget();
            setMessageBoxResponder(nullptr);
        }
    } lift;
    // Large blocks are mapped afresh, so the budget counts each of them.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    fallbackQuestions.clear();
    setMessageBoxResponder(answerFallback);
    bool opensOnSparse = false, reopensOnFrontal = false;
    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != staticOptions) return;
        opensOnSparse = isChecked(dialog, optionSparse);   // 2000 nodes or more, no solution
        click(dialog, optionSkyline);
        EXPECT_FALSE(isChecked(dialog, optionOptimizeNodes));
        malloc_trim(0);
        struct rlimit budget = unlimitedSpace;
        budget.rlim_cur = (rlim_t)(virtualMemoryBytes() + (40 << 20));
        setrlimit(RLIMIT_AS, &budget);
        click(dialog, itemOk);
    };
    chooseSolve();
    liftSpaceBudget();
    EXPECT_TRUE(opensOnSparse);
    ASSERT_EQ(fallbackQuestions.size(), 1u);
    EXPECT_EQ(fallbackQuestions[0], "Insufficient memory for skyline solver.   Frontal solver will be used instead.");
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.solverKind, solverFrontal);
    double frontal = nodeValues(resultNodalValues, centre, 3)[0];
    double expected = 0.00406 * loadTimesSpanToFourth(spec) / bendingRigidity(spec);
    EXPECT_NEAR(frontal, expected, 0.01 * expected);

    dialogScript = [&](WindowRef dialog, uint16_t number) {
        if (number != staticOptions) return;
        reopensOnFrontal = isChecked(dialog, optionFrontal) && !isChecked(dialog, optionSkyline) &&
                           !isChecked(dialog, optionSparse);
        shoot("options-after-frontal-fallback.png");
        click(dialog, optionSkyline);
        click(dialog, itemOk);
    };
    // The model keeps its solution this time, so the 2000-node rule does not apply.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 20; ++turn) pumpOneMessage();
    setMessageBoxResponder(nullptr);
    EXPECT_TRUE(reopensOnFrontal);
    EXPECT_EQ(fallbackQuestions.size(), 1u);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSetup.solverKind, solverSkyline);
    // A plate of 100 x 100 cells has a condition number near 1e8: the two eliminations
    // agree to its round-off, some 1e-8.
    EXPECT_NEAR(nodeValues(resultNodalValues, centre, 3)[0], frontal, 1e-7 * std::fabs(frontal));
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// The pre- and post-processing edition: Solve runs the checks, then the options dialog;
// for the stress pass of a heat-stress coupled model it then asks the reference
// temperature (O.K. keeps the value typed, Cancel puts back the opening value and runs
// nothing); other models, seepage couplings among them, are not asked.
TEST_F(SolveMenuOptions, OutsideSolverEditionAsksForTheReferenceTemperatureAfterTheOptions) {
    PlateSpec spec{2, 2, false, false, 0.1};
    buildPlate(spec);
    saveModel();
    ProductVariant variant = productVariant;
    productVariant = variantPreAndPostProcessing;
    AnalysisSettings settings = analysisSettings;
    double before = referenceTemperature;
    referenceTemperature = 20.0;
    AnsweredMessageBoxes boxes(answerOk);
    auto text = [](WindowRef dialog, int16_t item) {
        char buffer[64] = {};
        getItemWindowText(getDialogItem(dialog, item), buffer, sizeof buffer);
        return std::string(buffer);
    };
    enum Coupling { none, heat, seepage };
    struct Case {
        const char* name;
        Coupling coupling;
        int16_t optionsButton;
        const char* typed;
        int16_t button;
        std::vector<uint16_t> opened;
        double kept;
        bool runs;
        const char* shown;
        const char* refused = nullptr;
    } cases[] = {
        {"heat-stress, O.K.", heat, itemOk, "35.5", itemOk, {staticOptions, referenceTemperatureDialog}, 35.5, true,
         "20"},
        // O.K. refuses what is no number with the notice and the dialog stays; Cancel then.
        {"heat-stress, no number, O.K.", heat, itemOk, "warm", itemOk, {staticOptions, referenceTemperatureDialog},
         35.5, false, "35.5", "Reference temperature: \"warm\" is not a number. The value is kept."},
        {"heat-stress, Cancel", heat, itemOk, "-4", itemCancel, {staticOptions, referenceTemperatureDialog}, 35.5,
         false, "35.5"},
        {"heat-stress, options cancelled", heat, itemCancel, "", itemOk, {staticOptions}, 35.5, false, ""},
        {"seepage-stress", seepage, itemOk, "", itemOk, {staticOptions}, 35.5, true, ""},
        {"not coupled", none, itemOk, "", itemOk, {staticOptions}, 35.5, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analysisSettings.coupled = c.coupling != none;
        analysisSettings.coupledPass = structuralPass;
        analysisSettings.fieldKind = c.coupling == seepage ? elementPlaneSeepage
                                     : c.coupling == heat  ? elementPlaneHeat
                                                           : settings.fieldKind;
        openedDialogs.clear();
        std::string shown;
        dialogScript = [&](WindowRef dialog, uint16_t number) {
            if (number == staticOptions) {
                click(dialog, c.optionsButton);
                return;
            }
            if (number != referenceTemperatureDialog) return;
            shown = text(dialog, referenceTemperatureItem);
            setItemWindowText(getDialogItem(dialog, referenceTemperatureItem), c.typed);
            pumpOneMessage();
            if (&c == cases) saveScreenshot(dialog, "reference-temperature-dialog");
            click(dialog, c.button);
            if (c.refused) click(dialog, itemCancel);
        };
        const size_t noticed = boxes.boxes().size();
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        pumpProgramFor(50);
        EXPECT_EQ(openedDialogs, c.opened);
        EXPECT_EQ(referenceTemperature, c.kept);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(analysisSetup.solutionState == statusSolved, c.runs);
        std::vector<std::string> texts;
        for (size_t k = noticed; k < boxes.boxes().size(); ++k) texts.push_back(boxes.boxes()[k].text);
        EXPECT_EQ(texts, c.refused ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
    }
    analysisSettings = settings;
    productVariant = variant;
    referenceTemperature = before;
}

}  // namespace
