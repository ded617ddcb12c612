// The 3-D stress solver's stage files stored as the model's staged results. Two layers of
// two bricks (E, nu): stage 1 holds the lower layer, stage 2 both. The stand-in files give
// the uniaxial field u = (s0/E)(x, -nu y, -nu z) and in every brick the stress tensor
// (2, 2, -1, 1, 0, 0) times the stage number, whose principal values are 3, 1 and -1 times
// it. Each stage is read back as written; what a stage does not hold is zero there; a
// stage file missing or cut short leaves the model unsolved and its file as it was.
#include <gtest/gtest.h>

#include "exchange/consolidation_deck_model.h"
#include "exchange/outside_solvers.h"
#include "exchange/stress_stage_file.h"
#include "exchange/stress_stage_results.h"
#include "analysis/elements/line_elements.h"
#include "model/element_type_codes.h"
#include "model/result_area_reader.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/menus.h"
#include "shell/menu_ids.h"
#include "platform/progress_panel.h"
#include "platform/input_simulation.h"
#include "analysis/options/solution_status_window.h"
#include "results/member_diagrams.h"
#include "results/result_windows.h"
#include "shell/menu_table.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr double youngs = 2.0e4, poisson = 0.25, pulled = 50.0;

class StressStageResults : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useKind(elementSolid);
        analysisSettings.modelClass = modelVolume;
        PropertySet* soil = material(elementSolid, youngs, poisson);
        for (int k = 0; k <= 2; ++k)
            for (int j = 0; j <= 1; ++j)
                for (int i = 0; i <= 2; ++i) nodes.push_back(node(i, j, k));
        auto at = [this](int i, int j, int k) { return nodes[(size_t)((k * 2 + j) * 3 + i)]; };
        std::vector<Element*> layers[2];
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 2; ++i)
                layers[k].push_back(elementOf({at(i, 0, k), at(i + 1, 0, k), at(i + 1, 1, k), at(i, 1, k),
                                               at(i, 0, k + 1), at(i + 1, 0, k + 1), at(i + 1, 1, k + 1),
                                               at(i, 1, k + 1)},
                                              soil, 3));
        VolumeMesh* lower = volumeWith(layers[0]);
        VolumeMesh* upper = volumeWith(layers[1]);
        // The members: a rod at 30 degrees off the lower layer's corner, held by both
        // stages, and a frame along x off the upper layer, held by the second only.
        Curve* rods = nullptr;
        Curve* frames = nullptr;
        if (withMembers()) {
            rodFar = node(2.0 + 2.0 * std::cos(rodAngle), 2.0 * std::sin(rodAngle), 0.0);
            rods = curveOfMembers({at(2, 0, 0), rodFar}, material(elementTruss3d, youngs, poisson));
            frameFar = node(4, 1, 2);
            frames = curveOfMembers({at(2, 1, 2), frameFar}, material(elementFrame3d, youngs, poisson));
            rod = rods->lineElements[0];
            frame = frames->lineElements[0];
        }
        addConditions();
        analysisSettings.staged = 1;
        for (int16_t k = 0; k < stages(); ++k) {
            ASSERT_TRUE(createStage());
            Stage* s = stageTables.stageTable[k];
            const std::vector<VolumeMesh*> held = k == 0 ? std::vector<VolumeMesh*>{lower}
                                                         : std::vector<VolumeMesh*>{lower, upper};
            ensureStageVolumeMeshCapacity(s, (int32_t)held.size());
            for (size_t m = 0; m < held.size(); ++m) s->volumeMeshes[m] = held[m];
            s->volumeMeshCount = (int32_t)held.size();
            if (withMembers()) {
                const std::vector<Curve*> curves = k == 0 ? std::vector<Curve*>{rods} : std::vector<Curve*>{rods, frames};
                ensureStageCurveCapacity(s, (int32_t)curves.size());
                for (size_t m = 0; m < curves.size(); ++m) s->curves[m] = curves[m];
                s->curveCount = (int32_t)curves.size();
            }
            s->startTime = 10.0 * (k + 1);
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        solverFolder = fs::path(testSettingsFolder()) / "stress solver; here";
        fs::remove_all(solverFolder);
        fs::create_directories(solverFolder);
        openSavedModelInView();
        outsideSolverKind = outsideSolidStress;
    }
    void TearDown() override {
        outsideSolverKind = outsideSolverNone;
        analysisSettings.staged = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
    // The stand-in solver's file of a stage, over the whole model as the solver writes it.
    void writeStageFile(int stage) {
        collectAnalysisElements();
        std::string bytes(8, '\0');
        auto put = [&bytes](double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); };
        const double strain = pulled * (stage + 1) / youngs;
        for (int32_t n = 0; n < modelTables.nodeCount; ++n) {
            const double* x = modelTables.nodeTable[n]->coordinates;
            for (double v : {strain * x[0], -poisson * strain * x[1], -poisson * strain * x[2], 0.0, 0.0, 0.0}) put(v);
        }
        for (int32_t n = 0; n < modelTables.nodeCount; ++n)
            for (int d = 0; d < 6; ++d) put(d == 0 ? 1.5 * (stage + 1) : 0.0);
        const double f = stage + 1;
        auto ofType = [](int32_t e, int16_t type) { return modelTables.elementTable[e]->propertySet->elementType == type; };
        for (int32_t e = 0; e < modelTables.elementCount; ++e) {
            if (!ofType(e, elementSolid)) continue;
            for (double v : {2.0 * f, 2.0 * f, -f, f, 0.0, 0.0, 0.7, 0.3}) put(v);
            bytes.append(4, '\0');
        }
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (ofType(e, elementSolid))
                for (int c = 0; c < 6; ++c) put(1e-4 * (c + 1) * f);
        // The rod's axial force at each end, then the frame's twelve end values.
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (ofType(e, elementTruss3d))
                for (double v : {-axial * f, axial * f}) put(v);
        for (int32_t e = 0; e < modelTables.elementCount; ++e)
            if (ofType(e, elementFrame3d))
                for (int k = 0; k < 12; ++k) put(frameEndValue(k) * f);
        std::ofstream(solverFolder / stageResultFileName3d(consolidation(), stage), std::ios::binary) << bytes;
    }
    virtual bool withMembers() const { return false; }
    virtual int16_t stages() const { return 2; }
    virtual bool consolidation() const { return false; }
    virtual void addConditions() {}
    static Curve* curveOfMembers(const std::vector<Node*>& ends, PropertySet* set) {
        Curve* curve = edge(ends);
        curve->lineElements[0]->propertySet = set;
        return curve;
    }
    static double frameEndValue(int k) { return k + 1.0; }
    // The lower layer's elements come first in the element table.
    bool inLowerLayer(int32_t slot) const { return slot < 16; }
    std::vector<Node*> nodes;
    fs::path solverFolder;
    static constexpr double rodAngle = 3.14159265358979323846 / 6.0, axial = 40.0;
    Node* rodFar = nullptr;
    Node* frameFar = nullptr;
    Element* rod = nullptr;
    Element* frame = nullptr;
};

class StressStageMemberResults : public StressStageResults {
protected:
    bool withMembers() const override { return true; }
};

TEST_F(StressStageResults, EachStageIsStoredAsTheSolverWroteItAndWhatItDoesNotHoldIsZero) {
    writeStageFile(0);
    writeStageFile(1);
    fs::remove(solverFolder / "DirDummyFile");
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(readStressSolverStageResults(solverFolder.string(), false));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(analysisSetup.solutionState, statusSolved);
    // Each stored stage leaves the solver folder's empty placeholder.
    EXPECT_TRUE(fs::exists(solverFolder / "DirDummyFile"));
    EXPECT_EQ(fs::file_size(solverFolder / "DirDummyFile"), 0u);
    const ResultStepList& stages = resultArea.resultStepCatalogue[stageStepList];
    ASSERT_EQ(stages.position, 2);
    EXPECT_EQ(stages.stepValues[1], 20.0);
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        const double strain = pulled * (stage + 1) / youngs, f = stage + 1;
        for (const Node* n : nodes) {
            const bool held = stage == 1 || n->coordinates[2] <= 1.0;
            const std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            const double* x = n->coordinates;
            const double expected[3] = {strain * x[0], -poisson * strain * x[1], -poisson * strain * x[2]};
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(u[d], held ? expected[d] : 0.0, 1e-12);
            EXPECT_NEAR(nodeValues(resultReactions, n, 1)[0], held ? 1.5 * f : 0.0, 1e-12);
        }
        const std::vector<double> sx = component(resultStresses, 0), txy = component(resultStresses, 3);
        const std::vector<double> p1 = component(resultPrincipalStresses, 0), p2 = component(resultPrincipalStresses, 1),
                                  p3 = component(resultPrincipalStresses, 2),
                                  shear = component(resultPrincipalStresses, 3),
                                  fifth = component(resultPrincipalStresses, 4);
        const std::vector<double> strain6 = component(resultStrains, 5), strain7 = component(resultStrains, 6);
        ASSERT_EQ(sx.size(), 32u);
        // Each block's range table: the first stage spans its values and the zeros of the
        // upper layer, the second holds one value a component.
        struct Range {
            int32_t group, component;
            double lowest, highest;
        };
        const Range ranges[] = {{resultStresses, 0, stage ? 2.0 * f : 0.0, 2.0 * f},
                                {resultStresses, 4, 0.0, 0.0},
                                {resultPrincipalStresses, 2, -f, stage ? -f : 0.0},
                                {resultPrincipalStresses, 3, stage ? 2.0 * f : 0.0, 2.0 * f},
                                {resultStrains, 5, stage ? 6e-4 * f : 0.0, 6e-4 * f}};
        for (const Range& r : ranges) {
            SCOPED_TRACE(r.group * 10 + r.component);
            ASSERT_FALSE(component(r.group, r.component).empty());
            ASSERT_GT(resultRangeCount, r.component);
            EXPECT_NEAR(resultRangeTable[2 * r.component], r.lowest, 1e-12);
            EXPECT_NEAR(resultRangeTable[2 * r.component + 1], r.highest, 1e-12);
        }
        for (int32_t s = 0; s < 32; ++s) {
            const bool held = stage == 1 || inLowerLayer(s);
            const double k = held ? f : 0.0;
            EXPECT_NEAR(sx[(size_t)s], 2.0 * k, 1e-12) << s;
            EXPECT_NEAR(txy[(size_t)s], k, 1e-12) << s;
            EXPECT_NEAR(p1[(size_t)s], 3.0 * k, 1e-10) << s;
            EXPECT_NEAR(p2[(size_t)s], 1.0 * k, 1e-10) << s;
            EXPECT_NEAR(p3[(size_t)s], -1.0 * k, 1e-10) << s;
            EXPECT_NEAR(shear[(size_t)s], 2.0 * k, 1e-10) << s;
            EXPECT_EQ(fifth[(size_t)s], 0.0) << s;
            EXPECT_NEAR(strain6[(size_t)s], held ? 6e-4 * f : 0.0, 1e-15) << s;
            EXPECT_EQ(strain7[(size_t)s], 0.0) << s;
        }
    }
}

// A file refused by what it holds is found as its stage is made: the first two are made
// while the model is saved, the others while the stage before is written.
TEST_F(StressStageResults, AStageFileMissingCutShortOrHoldingNoNumberLeavesTheModelUnsolvedAndItsFileUnchanged) {
    const std::string before = readWholeFile(modelFilePath);
    auto noNumberAt = [](int64_t offset) {
        return [offset](const fs::path& file) {
            const double nan = std::nan("");
            std::fstream(file, std::ios::binary | std::ios::in | std::ios::out).seekp(offset).write(
                reinterpret_cast<const char*>(&nan), 8);
        };
    };
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> spoil;
        const char* notice;
    };
    const Case cases[] = {
        {"missing", "zeph3d_stage002.fil", [](const fs::path& second) { fs::remove(second); },
         "zeph3d_stage002.fil cannot be found."},
        {"cut short", "zeph3d_stage002.fil",
         [](const fs::path& second) { fs::resize_file(second, fs::file_size(second) - 3); },
         "zeph3d_stage002.fil ends before the results of the model's last element."},
        {"first stage, no number", "zeph3d_stage001.fil", noNumberAt(8),
         "zeph3d_stage001.fil holds a value that is no number."},
        {"second stage, no number", "zeph3d_stage002.fil", noNumberAt(16),
         "zeph3d_stage002.fil holds a value that is no number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStageFile(0);
        writeStageFile(1);
        fs::remove(solverFolder / "DirDummyFile");
        c.spoil(solverFolder / c.file);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(readStressSolverStageResults(solverFolder.string(), false));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(readWholeFile(modelFilePath), before);
        // Only a refusal at the second stage follows a stage stored in the work file.
        EXPECT_EQ(fs::exists(solverFolder / "DirDummyFile"), std::string(c.name) == "second stage, no number");
    }
}

// Each stage's member end forces come back as the solver gave them, and each member's
// node sums them in global axes: the rod's far end (N cos 30, N sin 30, 0); a member the
// stage does not hold has no forces there.
TEST_F(StressStageMemberResults, MembersKeepTheSolversEndForcesAndTheirNodesTheGlobalSums) {
    writeStageFile(0);
    writeStageFile(1);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(readStressSolverStageResults(solverFolder.string(), false));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(lineElementCount, 2);
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        const double f = stage + 1, N = axial * f;
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        ASSERT_TRUE(readLineElementResults());
        const double* rodEnds = memberEndForcesOf(rod->lineElementNumber);
        EXPECT_DOUBLE_EQ(rodEnds[0], -N);
        EXPECT_DOUBLE_EQ(rodEnds[6], N);
        const double* far = nodalReactionsOf(rodFar->numberedNodeIndex);
        EXPECT_NEAR(far[0], N * std::cos(rodAngle), 1e-12);
        EXPECT_NEAR(far[1], N * std::sin(rodAngle), 1e-12);
        EXPECT_NEAR(far[2], 0.0, 1e-12);
        const double* near = nodalReactionsOf(rod->nodes[0]->numberedNodeIndex);
        EXPECT_NEAR(near[0], -N * std::cos(rodAngle), 1e-12);
        EXPECT_NEAR(near[1], -N * std::sin(rodAngle), 1e-12);
        const double* frameEnds = memberEndForcesOf(frame->lineElementNumber);
        const double k = stage == 1 ? f : 0.0;
        for (int v = 0; v < 12; ++v) EXPECT_DOUBLE_EQ(frameEnds[v], frameEndValue(v) * k) << v;
        // Turned into global axes the far end's force keeps its length.
        const double* tip = nodalReactionsOf(frameFar->numberedNodeIndex);
        EXPECT_NEAR(std::hypot(tip[0], tip[1], tip[2]), k * std::sqrt(7.0 * 7.0 + 8.0 * 8.0 + 9.0 * 9.0), 1e-12);
        EXPECT_NEAR(tip[0], frameEndValue(6) * k, 1e-12);
    }
}

// The results arrive in a timer tick after Solve has returned; once stored, the solid
// model with a rod and a frame gets the space-frame diagram menu, and the shown step's
// axial forces are drawn from it: the first stage, the rod's N and the frame, which that
// stage does not hold, none.
TEST_F(StressStageMemberResults, AfterTheReadTheDiagramMenuOffersTheMembersAxialForces) {
    writeStageFile(0);
    writeStageFile(1);
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(readStressSolverStageResults(solverFolder.string(), false));
    announceOutsideSolverResults();
    pumpFor(100);
    MenuRef diagram = getMenuById(615);
    ASSERT_NE(diagram, nullptr);
    ASSERT_GE(findSubmenuPosition(getWindowMenu(mainFrameWindow), diagram), 0) << "the Diagram menu stands in the bar";
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Axial Force"));
    pumpFor(150);
    EXPECT_TRUE((getMenuEntryState(diagram, 0) & menuEntryChecked) != 0);
    saveScreenshot(mainFrameWindow, "outside-stress-axial-force");
    int32_t rodLabels = 0, others = 0;
    for (int32_t k = 0; k < diagramValueLabelCount; ++k) {
        if (diagramValueLabels[k].category != diagramForce) continue;
        const double v = diagramValueLabels[k].value;
        if (std::fabs(v - axial) < 1e-9 * axial) ++rodLabels;
        else if (v != 0.0) ++others;
    }
    EXPECT_EQ(rodLabels, 1) << "the rod's axial force written beside it";
    EXPECT_EQ(others, 0);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
}

// Solve as the user reaches it: three stages (the lower layer, then both, then both again)
// with the rod and the frame. The deck is written in the solver folder, a stand-in
// ZEPH3D.EXE speaks the monitor file stage by stage, the status window follows it, and its
// stage files come back as the model's three stages.
class OutsideStressSolve : public StressStageMemberResults {
protected:
    int16_t stages() const override { return 3; }
    // The first corner held, the upper layer's far corner pushed down.
    void addConditions() override {
        nodes[0]->boundarySet = support(7);
        load(loadNodalForce, loadDirectionZ, -10.0, loadObjectNodes, {nodes[17]});
        for (Element* member : {rod, frame}) {
            PropertyParameters& p = member->propertySet->parameters;
            for (int k = 0; k < 2; ++k) {
                p.sectionArea[k] = 0.01;
                p.inertiaY[k] = p.inertiaZ[k] = 1e-5;
                p.torsionalConstant[k] = 2e-5;
                p.shearModulusXY[k] = 8e3;
            }
        }
    }
    void SetUp() override {
        StressStageMemberResults::SetUp();
        setOutsideSolverFolder(solverFolder.string());
    }
    void TearDown() override {
        closeOutsideSolverMonitor();
        setOutsideSolverFolder("");
        StressStageMemberResults::TearDown();
    }
    void standIn(const std::string& body) {
        const fs::path program = solverFolder / (consolidation() ? "MORVEN3D.EXE" : "ZEPH3D.EXE");
        std::ofstream(program) << "#!/bin/sh\n" << body;
        fs::permissions(program, fs::perms::owner_all);
    }
    // The stand-in's files, made ready under other names; it gives them their own.
    void readyStageFiles() {
        for (int stage = 0; stage < 3; ++stage) {
            writeStageFile(stage);
            fs::rename(solverFolder / stageResultFileName3d(consolidation(), stage),
                       solverFolder / ("ready" + std::to_string(stage + 1) + ".fil"));
        }
    }
    bool chooseSolve() { return chooseMenuEntry(menuHandleById(menuSolve), 14 - 1); }
    static std::string monitor(int stage) {
        return "printf '0 0 STAGE " + std::to_string(stage) + " 0 1 0 1 0\\n' > m.tmp && mv m.tmp monitor.chk\n";
    }
    static std::string waitFor(const char* file) {
        return std::string("n=0; while [ ! -e ") + file + " ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n";
    }
};

TEST_F(OutsideStressSolve, TheDeckRunsTheSolverAndEveryStageComesBack) {
    standIn("[ -s zeph3d.dat ] || exit 3\n" + monitor(1) + monitor(2) + waitFor("go") + monitor(3) +
            "mv ready1.fil zeph3d_stage001.fil; mv ready2.fil zeph3d_stage002.fil; mv ready3.fil zeph3d_stage003.fil\n"
            "printf '0 0 END -1 0 0 0 0 0\\n' > m.tmp && mv m.tmp monitor.chk\n");
    readyStageFiles();
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    const bool started = pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(started);
    // The deck: the soil's card, the nodes, the lower layer added first, the upper one
    // and the frame by the second stage, nothing by the third.
    const std::string deck = readWholeFile(solverFolder / "zeph3d.dat");
    EXPECT_EQ(deck.rfind("TITLE     model", 0), 0u);
    EXPECT_NE(deck.find("MAT1          1          2e+04 0.25"), std::string::npos);
    EXPECT_NE(deck.find("NODE               1    0.0000    0.0000    0.0000    111000\r\n"
                        "                   2    1.0000    0.0000    0.0000    000000\r\n"),
              std::string::npos);
    EXPECT_NE(deck.find("STAGE         1"), std::string::npos);
    EXPECT_NE(deck.find("CLOAD             18      0.00      0.00    -10.00       000\r\n"
                        "                          0.00      0.00      0.00       000\r\n"),
              std::string::npos);
    EXPECT_EQ(deck.find("CLOAD"), deck.rfind("CLOAD")) << "the load enters once";
    EXPECT_NE(deck.find("ADD1               1         2         5\r\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("STAGE         2    1    0  000    0.0000\r\nADD1               3         4         6\r\n"),
              std::string::npos);
    EXPECT_NE(deck.find("STAGE         3    1    0  000    0.0000\r\n"), std::string::npos);
    EXPECT_EQ(deck.find("EXCA1"), std::string::npos);
    EXPECT_EQ(deck.substr(deck.size() - 2), "\r\n");
    // The rod along (cos 30, sin 30, 0) and the frame along x: their orientation vectors.
    EXPECT_NE(deck.find("ROD                5         3        19                             2\r\n"),
              std::string::npos);
    EXPECT_NE(deck.find("BAR                6        18        20     0.000     1.000     0.000\r\n"),
              std::string::npos) << deck;
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving stage 2 of 3."; },
                                 10000))
        << getSolutionStatusItemText(3);
    ASSERT_NE(progressPanel.window, nullptr);
    // The bar at 3 of 5: the data conversion, the stages, the recovery.
    EXPECT_EQ(progressTotal, 5);
    EXPECT_NEAR(progressPanel.barPosition, 3 * progressPanel.scale, 1.0);
    saveScreenshot(progressPanel.window, "outside-stress-status");
    std::ofstream(solverFolder / "go") << "";
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.resultStepCatalogue[stageStepList].position, 3);
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        const double strain = pulled * (stage + 1) / youngs;
        for (const Node* n : nodes) {
            const bool held = stage > 0 || n->coordinates[2] <= 1.0;
            const std::vector<double> u = nodeValues(resultNodalValues, n, 3);
            const double* x = n->coordinates;
            const double expected[3] = {strain * x[0], -poisson * strain * x[1], -poisson * strain * x[2]};
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(u[d], held ? expected[d] : 0.0, 1e-12);
        }
        ASSERT_TRUE(readLineElementResults());
        const double N = axial * (stage + 1);
        const double* far = nodalReactionsOf(rodFar->numberedNodeIndex);
        EXPECT_NEAR(far[0], N * std::cos(rodAngle), 1e-12);
        EXPECT_NEAR(far[1], N * std::sin(rodAngle), 1e-12);
    }
    saveScreenshot(mainFrameWindow, "outside-stress-solved");
}

// A run that fails leaves the model unsolved and its file as it was: the solver missing,
// a solver that ends without its end mark, and Stop in the status window.
TEST_F(OutsideStressSolve, AMissingOrDyingSolverLeavesTheModelUnsolvedAndItsFileUnchanged) {
    const std::string before = readWholeFile(modelFilePath);
    struct Case {
        const char* name;
        std::string program;   // empty: no solver in the folder
        const char* notice;
    };
    const Case cases[] = {
        {"missing", "", "ZEPH3D.EXE Data cannot be found.(2)"},
        {"no end mark", monitor(1) + "exit 0\n", "Abnormal termination of ZEPH 3D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(solverFolder / "ZEPH3D.EXE");
        if (!c.program.empty()) standIn(c.program);
        ReportRecorder reports;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSolve());
        static ReportRecorder* seen;
        seen = &reports;
        ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning() && !seen->notices().empty(); }, 15000));
        std::vector<std::string> texts = reports.notices();
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.notice), texts.end()) << c.notice;
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(readWholeFile(modelFilePath), before);
    }
}

TEST_F(OutsideStressSolve, StopEndsTheSolverAndLeavesTheModelUnsolvedAndItsFileUnchanged) {
    const std::string before = readWholeFile(modelFilePath);
    standIn(monitor(1) + waitFor("never"));
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving stage 1 of 3."; },
                                 10000))
        << getSolutionStatusItemText(3);
    // Stop, drawn at the window's foot beside Pause.
    ASSERT_TRUE(simulateClick(progressPanel.window, 210, 110 - 38 + 13));
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Processing is terminated by user intervention.",
                                               "Abnormal termination of ZEPH 3D"}));
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(readWholeFile(modelFilePath), before);
}

// A deck that cannot be written (a folder stands in its name) is said so, and no solver starts.
TEST_F(OutsideStressSolve, ADeckThatCannotBeWrittenStartsNoSolver) {
    standIn(monitor(1) + "touch started\n");
    fs::create_directories(solverFolder / "zeph3d.dat");
    const std::string before = readWholeFile(modelFilePath);
    ReportRecorder reports;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    static ReportRecorder* seen;
    seen = &reports;
    ASSERT_TRUE(pumpProgramUntil([] { return !seen->notices().empty(); }, 5000));
    std::vector<std::string> texts = reports.notices();
    for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "zeph3d.dat cannot be written."), texts.end());
    pumpFor(200);
    EXPECT_FALSE(isOutsideSolverRunning());
    EXPECT_FALSE(fs::exists(solverFolder / "started"));
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(readWholeFile(modelFilePath), before);
}

// The 3-D consolidation solver's road: its deck from Solve (the header, the lower layer's
// weight as body-force records, the pushed node last with "E"), its stages read back.
class OutsideConsolidationSolve : public OutsideStressSolve {
protected:
    bool consolidation() const override { return true; }
    void addConditions() override {
        OutsideStressSolve::addConditions();
        LoadSet* weight = load(loadBodyForce, loadDirectionZ, -18.0, loadObjectVolumes, {modelTables.volumeMeshTable[0]});
        weight->stageIndex = 0;
    }
    void SetUp() override {
        OutsideStressSolve::SetUp();
        outsideSolverKind = outsideSolidConsolidation;
    }
};

TEST_F(OutsideConsolidationSolve, TheDeckRunsTheSolverAndEveryStageComesBack) {
    standIn("[ -s morven3d.dat ] || exit 3\n" + monitor(1) + monitor(2) + waitFor("go") +
            "mv ready1.fil morven3d_stage001.fil; mv ready2.fil morven3d_stage002.fil; mv ready3.fil morven3d_stage003.fil\n"
            "printf '0 0 END -1 0 0 0 0 0\\n' > m.tmp && mv m.tmp monitor.chk\n");
    readyStageFiles();
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseSolve());
    const bool started = pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000);
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(started);
    const std::string deck = readWholeFile(solverFolder / "morven3d.dat");
    EXPECT_EQ(deck.rfind("  T  MDAYmodel\r\n", 0), 0u) << deck;
    EXPECT_NE(deck.find("\r\n         0    1           0.00      0.00    -18.00"
                        "\r\n         0    2           0.00      0.00    -18.00"
                        "\r\nE        1   18           0.00      0.00    -10.00"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("\r\nE        3"), std::string::npos) << "the last stage's header carries E";
    EXPECT_NE(deck.substr(deck.size() - 2), "\r\n");
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving stage 2 of 3."; },
                                 10000))
        << getSolutionStatusItemText(3);
    saveScreenshot(progressPanel.window, "outside-consolidation-status");
    std::ofstream(solverFolder / "go") << "";
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        const double strain = pulled * (stage + 1) / youngs;
        for (const Node* n : nodes) {
            const bool held = stage > 0 || n->coordinates[2] <= 1.0;
            EXPECT_NEAR(nodeValues(resultNodalValues, n, 3)[0], held ? strain * n->coordinates[0] : 0.0, 1e-12);
        }
    }
}

// Models the 3-D consolidation solver cannot take are refused before any deck: a
// tetrahedron among the bricks, and a brick that bears no property in any stage.
TEST_F(OutsideConsolidationSolve, ATetrahedronOrABrickInNoStageIsRefusedBeforeAnyDeck) {
    Element* brick = modelTables.volumeMeshTable[1]->elements[0];
    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
        const char* notice;
    };
    PropertySet* soil = brick->propertySet;
    std::vector<PropertySet*> kept;
    for (int16_t k = 0; brick->stagePropertySets && k < stageTables.stageCount; ++k)
        kept.push_back(brick->stagePropertySets[k]);
    const Case cases[] = {
        {"tetrahedron", [brick] { brick->nodeCount = 4; }, [brick] { brick->nodeCount = 8; },
         "Tetrahedron elements cannot be used for MORVEN3D."},
        {"no property",
         [brick] {
             brick->propertySet = nullptr;
             for (int16_t k = 0; brick->stagePropertySets && k < stageTables.stageCount; ++k)
                 brick->stagePropertySets[k] = nullptr;
         },
         [brick, soil, kept] {
             brick->propertySet = soil;
             for (size_t k = 0; k < kept.size(); ++k) brick->stagePropertySets[k] = kept[k];
         },
         "Incomplete Stage Model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        fs::remove(solverFolder / "morven3d.dat");
        ConsolidationDeckInput input;
        std::string refusal;
        EXPECT_FALSE(consolidationDeckOfModel(input, false, refusal));
        EXPECT_EQ(refusal, c.notice);
        c.mend();
        EXPECT_FALSE(fs::exists(solverFolder / "morven3d.dat"));
    }
}

}  // namespace
