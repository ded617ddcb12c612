// The 2-D stress solver's one result file: its header of self-sized tables passed over,
// each stage's record read against the model; and the whole road from Solve for a plane
// model of two quadrilaterals in two stages, the stand-in ZEPH.EXE leaving u = (s0/E)(x,
// -nu y) and each element's ten stress rows, every stage read back as the model's.
#include <gtest/gtest.h>

#include "analysis/elements/line_elements.h"
#include "analysis/options/solution_status_window.h"
#include "exchange/outside_solvers.h"
#include "exchange/stress_stage_file.h"
#include "exchange/stress_stage_results.h"
#include "model/element_type_codes.h"
#include "model/stage_object_lists.h"
#include "model/stage_slots.h"
#include "model/stage_table.h"
#include "platform/menus.h"
#include "platform/progress_panel.h"
#include "results/result_windows.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds result files byte by byte in memory and checks what the program makes of them. The header
// and stageRecord builders feed the parser directly in the first two tests. The fixture
// OutsideStress2dSolve sets up a real staged model, its solver folder and a shell script in the
// solver's place, so that a test can run the whole solve or put a finished file in the folder and
// read it. Numbers go in with the machine's own byte order and without padding, so one missing or
// extra value shifts everything after it.
void putInt(std::string& bytes, int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
void putDouble(std::string& bytes, double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }

// A header with k, p and q of its own, every table filled with its own numbers.
std::string header(int32_t k, int32_t p, int32_t q) {
    // The size depends on all three counts: 7684 bytes are fixed, and each k adds 108, each p 44
    // and each q 36. For k = p = q = 1 that makes 7872 bytes, after which the first stage's record
    // begins.
    std::string bytes(40, 'T');
    putInt(bytes, 7);
    putInt(bytes, k);
    for (int i = 0; i < 13 * k; ++i) putDouble(bytes, 1.5);
    for (int i = 0; i < k; ++i) putInt(bytes, 3);
    putInt(bytes, 1), putInt(bytes, 2);
    putInt(bytes, p);
    for (int i = 0; i < 5 * p; ++i) putInt(bytes, 4);
    putInt(bytes, q);
    for (int i = 0; i < 6 * q + 2 * (p + q); ++i) putInt(bytes, 5);
    putInt(bytes, 1), putInt(bytes, 2);
    for (int i = 0; i < p + q + 3 * p; ++i) putInt(bytes, 6);
    putInt(bytes, 1), putInt(bytes, 2);
    // From here on the table lengths are fixed and do not follow k, p or q.
    for (int i = 0; i < 100; ++i) putInt(bytes, 8);
    for (int i = 0; i < 400; ++i) putDouble(bytes, 2.5);
    for (int i = 0; i < 200; ++i) putInt(bytes, 9);
    for (int i = 0; i < 400; ++i) putDouble(bytes, 3.5);
    putInt(bytes, 1);
    return bytes;
}

// A stage's record: node n's displacement (f n, -f n), reaction (10 f, 0); element e's
// stress row c = f (c + 1) + e / 10, strain row c = -f (c + 1).
std::string stageRecord(int32_t nodes, int32_t elements, double f) {
    // With 3 nodes and 2 elements a record takes 404 bytes: 4 for the leading integer, 48 each for
    // displacements and reactions, 160 for stresses, 64 for strains and 80 for the tail.
    std::string bytes;
    putInt(bytes, 0);
    for (int n = 0; n < nodes; ++n) putDouble(bytes, f * n), putDouble(bytes, -f * n);
    for (int n = 0; n < nodes; ++n) putDouble(bytes, 10 * f), putDouble(bytes, 0.0);
    // The component is the outer loop, so a value stands at c * elements + e: all elements' first
    // component, then all their second, and so on.
    for (int c = 0; c < 10; ++c)
        for (int e = 0; e < elements; ++e) putDouble(bytes, f * (c + 1) + e / 10.0);
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < elements; ++e) putDouble(bytes, -f * (c + 1));
    // The checks below use none of this tail, but a reader has to step over it, or the next
    // stage's record would be read from the wrong place.
    for (int i = 0; i < 2 * elements; ++i) putInt(bytes, 1);
    for (int i = 0; i < 4 * elements; ++i) putDouble(bytes, 9.0);
    return bytes;
}

TEST(Stress2dResultFile, EachStageIsReadPastTheHeaderWhateverItsCounts) {
    // The zero counts leave the variable tables empty, and the large k values push the first
    // record far back: {90, 0, 2} gives a header of 7684 + 9720 + 72 = 17476 bytes.
    for (const auto& counts : std::vector<std::array<int32_t, 3>>{{2, 1, 1}, {0, 0, 0}, {76, 3, 5}, {90, 0, 2}}) {
        SCOPED_TRACE(counts[0]);
        const std::string bytes = header(counts[0], counts[1], counts[2]) + stageRecord(3, 2, 1.0) + stageRecord(3, 2, 2.0);
        std::vector<Stress2dStageValues> stages;
        std::string refusal;
        ASSERT_TRUE(parseStress2dResultFile(bytes, 3, 2, 2, stages, refusal)) << refusal;
        ASSERT_EQ(stages.size(), 2u);
        // Stage index 1 was written with f = 2, so node n moves by (2n, -2n). Node 0's second
        // value is written as -0.0, which compares equal to 0.
        EXPECT_EQ(stages[1].displacements, (std::vector<double>{0, 0, 2, -2, 4, -4}));
        EXPECT_EQ(stages[1].reactions[2], 20.0);
        // Row 9 of element 1 is at 9 * 2 + 1 and holds 1 * 10 + 1 / 10 = 10.1. The strain below is
        // row 3 of element 0 in the second stage, -2 * 4 = -8.
        EXPECT_EQ(stages[0].stresses[9 * 2 + 1], 10.1);
        EXPECT_EQ(stages[1].strains[3 * 2 + 0], -8.0);
    }
}

TEST(Stress2dResultFile, AFileCutShortLongerOrHoldingNoNumberIsRefusedNamingIt) {
    const std::string whole = header(2, 1, 1) + stageRecord(3, 2, 1.0);
    std::string bad = whole;
    const double nan = std::nan("");
    // Counts back from the end over the 64 bytes of tail doubles, the 16 of tail integers and the
    // 64 of strains, then one double more. That is the last stress value, row 9 of element 1, so
    // the file keeps its right length and only the value is bad.
    std::memcpy(&bad[bad.size() - 4 * 2 * 8 - 2 * 2 * 4 - 4 * 2 * 8 - 8], &nan, 8);
    struct Case {
        std::string bytes;
        const char* refusal;
    };
    // The first case lacks a single byte of the last record and the second has one too many, so
    // the length has to match exactly. The 50 bytes of the third stop two bytes into the first
    // table after k.
    const Case cases[] = {{whole.substr(0, whole.size() - 1), "zeph.fil ends before the results of the model's last stage."},
                          {whole + "x", "zeph.fil holds more than the results of this model."},
                          {whole.substr(0, 50), "zeph.fil ends before its header does."},
                          {bad, "zeph.fil holds a value that is no number."}};
    for (const Case& c : cases) {
        std::vector<Stress2dStageValues> stages;
        std::string refusal;
        EXPECT_FALSE(parseStress2dResultFile(c.bytes, 3, 2, 1, stages, refusal));
        EXPECT_EQ(refusal, c.refusal);
    }
}

constexpr double youngs = 1.0e4, poisson = 0.3, pulled = 20.0;

class OutsideStress2dSolve : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useKind(elementPlaneStrain);
        analysisSettings.modelClass = modelPlane;
        PropertySet* soil = material(elementPlaneStrain, youngs, poisson);
        // Nodes are added row by row from the bottom, so nodes[0] to nodes[2] have y = 0 and
        // nodes[3] to nodes[5] have y = 1. The two quadrilaterals share nodes[1] and nodes[4].
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) nodes.push_back(node(i, j));
        Element* left = elementOf({nodes[0], nodes[1], nodes[4], nodes[3]}, soil, 2);
        Element* right = elementOf({nodes[1], nodes[2], nodes[5], nodes[4]}, soil, 2);
        SurfaceMesh* first = surfaceOf({left});
        SurfaceMesh* second = surfaceOf({right});
        nodes[0]->boundarySet = support(3);
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {nodes[2]});
        Curve* struts = nullptr;
        if (withStrut()) {
            // The strut is 2 long and points down to the right, so its far end is at about (2.732,
            // -1). This node is kept out of nodes, which holds the soil's six alone.
            far = node(1.0 + 2.0 * std::cos(strutAngle), -2.0 * std::sin(strutAngle));
            struts = edge({nodes[1], far});
            strut = struts->lineElements[0];
            PropertySet* steel = material(elementTruss2d, 2.0e8, 0.3);
            steel->parameters.sectionArea[0] = steel->parameters.sectionArea[1] = 0.01;
            strut->propertySet = steel;
        }
        analysisSettings.staged = 1;
        for (int16_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(createStage());
            Stage* s = stageTables.stageTable[k];
            // The first stage holds only the left surface and the second holds both, so the nodes
            // at x = 2 belong to no soil element until the second stage.
            const std::vector<SurfaceMesh*> held = k == 0 ? std::vector<SurfaceMesh*>{first}
                                                          : std::vector<SurfaceMesh*>{first, second};
            ensureStageSurfaceMeshCapacity(s, (int32_t)held.size());
            for (size_t m = 0; m < held.size(); ++m) s->surfaceMeshes[m] = held[m];
            s->surfaceMeshCount = (int32_t)held.size();
            if (struts) {
                ensureStageCurveCapacity(s, 1);
                s->curves[0] = struts;
                s->curveCount = 1;
            }
            // The stage is made current before its activation is applied, and the first stage
            // becomes current again after the loop.
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        // The folder name has spaces and a semicolon, at which a shell would split an unquoted
        // path.
        solverFolder = fs::path(testSettingsFolder()) / "plane solver; here";
        fs::remove_all(solverFolder);
        fs::create_directories(solverFolder);
        setOutsideSolverFolder(solverFolder.string());
        openSavedModelInView();
        outsideSolverKind = outsidePlaneStress;
    }
    // The solver kind, its folder and the staged flag are global settings, so they are put back
    // here for the tests that follow.
    void TearDown() override {
        closeOutsideSolverMonitor();
        setOutsideSolverFolder("");
        outsideSolverKind = outsideSolverNone;
        analysisSettings.staged = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
    // The stand-in's file: the uniaxial field over the whole model, each element's stress
    // rows its own, in stage s scaled by s + 1.
    void readyResultFile() {
        std::string bytes = header(1, 1, 1);
        for (int s = 0; s < 2; ++s) {
            // The strain is 20 / 10000 = 0.002 in the first stage and 0.004 in the second.
            // Displacements are written for every node in both stages, also for those the first
            // stage does not hold.
            const double strain = pulled * (s + 1) / youngs;
            putInt(bytes, 0);
            for (const Node* n : nodes) putDouble(bytes, strain * n->coordinates[0]), putDouble(bytes, -poisson * strain * n->coordinates[1]);
            for (size_t n = 0; n < nodes.size(); ++n) putDouble(bytes, 1.5 * (s + 1)), putDouble(bytes, 0.0);
            for (int c = 0; c < 10; ++c)
                for (int e = 0; e < 2; ++e) putDouble(bytes, (s + 1) * (c + 1.0));
            for (int c = 0; c < 4; ++c)
                for (int e = 0; e < 2; ++e) putDouble(bytes, 1e-4 * (c + 1) * (s + 1));
            for (int i = 0; i < 2 * 2; ++i) putInt(bytes, 0);
            for (int i = 0; i < 4 * 2; ++i) putDouble(bytes, 0.0);
        }
        // The file gets a name of its own, and the script renames it to zeph.fil only when it is
        // told to finish.
        std::ofstream(solverFolder / "ready.fil", std::ios::binary) << bytes;
    }
    void standIn(const std::string& body) {
        const fs::path program = solverFolder / "ZEPH.EXE";
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it is made executable.
        std::ofstream(program) << "#!/bin/sh\n" << body;
        fs::permissions(program, fs::perms::owner_all);
    }
    // SetUp calls this, not a constructor, so the override in a derived fixture takes effect.
    virtual bool withStrut() const { return false; }
    std::vector<Node*> nodes;
    fs::path solverFolder;
    static constexpr double strutAngle = 3.14159265358979323846 / 6.0, axial = 40.0;
    Node* far = nullptr;
    Element* strut = nullptr;
};

// A strut at 30 degrees off the shared bottom node, in both stages: the file has no member
// records, so its first six stress rows are its end values, three an end.
class Stress2dMemberResults : public OutsideStress2dSolve {
protected:
    bool withStrut() const override { return true; }
};

TEST_F(OutsideStress2dSolve, TheDeckRunsTheSolverAndEveryStageComesBack) {
    // The script fails with code 3 if the deck is missing or empty. It writes each monitor line to
    // m.tmp and renames it, so a reader never meets half a line. It then waits for a file named
    // go, at most 1500 * 0.02 = 30 seconds, before it delivers the results and the END line. That
    // wait keeps the solver running while the test looks at the deck and the status text.
    standIn("[ -s zeph.dat ] || exit 3\n"
            "printf '1 LOADING 1 1\\n' > m.tmp && mv m.tmp monitor.chk\n"
            "n=0; while [ ! -e go ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
            "mv ready.fil zeph.fil\n"
            "printf '1 END -1 0\\n' > m.tmp && mv m.tmp monitor.chk\n");
    readyResultFile();
    solverPreferences.progressMessages = 1;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
    const bool started = pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000);
    // Boxes are reported before the assertion, so a refused start shows its message and not just a
    // false flag.
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_TRUE(started);
    const std::string deck = readWholeFile(solverFolder / "zeph.dat");
    EXPECT_EQ(deck.rfind("TITLE     model", 0), 0u);
    EXPECT_NE(deck.find("NODE          1         0.0000    0.0000       110\r\n"), std::string::npos) << deck;
    // The deck counts nodes from 1, so the left element's nodes 0, 1, 4, 3 are written as 1 2 5 4.
    // The second element follows without repeating the QUAD label.
    EXPECT_NE(deck.find("QUAD          1         1    2    5    4    1\r\n"
                        "              2         2    3    6    5    1\r\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("ADD1          1\r\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("CLOAD         3           5.00      0.00\r\n"), std::string::npos) << deck;
    ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving stage 1 of 2."; },
                                 10000))
        << getSolutionStatusItemText(3);
    saveScreenshot(progressPanel.window, "outside-stress-2d-status");
    // Opening the stream creates the empty file the script is waiting for.
    std::ofstream(solverFolder / "go") << "";
    ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        const double strain = pulled * (stage + 1) / youngs;
        for (const Node* n : nodes) {
            // In the first stage the nodes at x = 2 have to read as zero, although the file gives
            // them 0.002 * 2 = 0.004 in x.
            const bool held = stage == 1 || n->coordinates[0] <= 1.0;
            const std::vector<double> u = nodeValues(resultNodalValues, n, 2);
            EXPECT_NEAR(u[0], held ? strain * n->coordinates[0] : 0.0, 1e-12);
            EXPECT_NEAR(u[1], held ? -poisson * strain * n->coordinates[1] : 0.0, 1e-12);
        }
        const std::vector<double> tenth = component(resultStresses, 9);
        ASSERT_EQ(tenth.size(), 8u);
        // The eight slots are four for each quadrilateral, the left one's first. The tenth row is
        // 10 on the left and 0 on the right in the first stage, and 20 in all slots in the second.
        for (int32_t s = 0; s < 8; ++s) EXPECT_NEAR(tenth[(size_t)s], stage == 1 || s < 4 ? 10.0 * (stage + 1) : 0.0, 1e-12) << s;
    }
    saveScreenshot(mainFrameWindow, "outside-stress-2d-solved");
}

TEST_F(Stress2dMemberResults, TheStrutsEndForcesComeFromItsFirstStressRowsAndItsNodeGetsThemInGlobalAxes) {
    // Stage s: the soil's rows as the stand-in's, the strut's rows -N, 0, 0, N, 0, 0 scaled.
    std::string bytes = header(1, 1, 1);
    // The two quadrilaterals and the strut, which comes last as element 2. The records are sized
    // by the model's own node count, because the strut's far node is not in nodes.
    const int32_t elements = 3;
    for (int s = 0; s < 2; ++s) {
        const double f = s + 1.0;
        putInt(bytes, 0);
        for (int32_t n = 0; n < 2 * modelTables.nodeCount; ++n) putDouble(bytes, 0.0);
        for (int32_t n = 0; n < 2 * modelTables.nodeCount; ++n) putDouble(bytes, 0.0);
        const double strutRows[10] = {-axial * f, 0, 0, axial * f, 0, 0, 0, 0, 0, 0};
        for (int c = 0; c < 10; ++c)
            for (int e = 0; e < elements; ++e) putDouble(bytes, e == 2 ? strutRows[c] : f * (c + 1));
        for (int i = 0; i < 4 * elements; ++i) putDouble(bytes, 0.0);
        for (int i = 0; i < 2 * elements; ++i) putInt(bytes, 0);
        for (int i = 0; i < 4 * elements; ++i) putDouble(bytes, 0.0);
    }
    // The finished file goes straight into the solver folder under its final name and is read from
    // there, so no solver is started in this test.
    std::ofstream(solverFolder / "zeph.fil", std::ios::binary) << bytes;
    AnsweredMessageBoxes boxes(answerOk);
    ASSERT_TRUE(readStress2dSolverResults(solverFolder.string()));
    for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(loadResultStep(stageStepList, stage));
        ASSERT_TRUE(readLineElementResults());
        const double f = stage + 1.0;
        // The table holds six values for each end, so the second end's axial force is at index 6,
        // while in the file it is in row 3.
        const double* ends = memberEndForcesOf(strut->lineElementNumber);
        EXPECT_NEAR(ends[0], -axial * f, 1e-12);
        EXPECT_NEAR(ends[6], axial * f, 1e-12);
        // The strut's direction is (cos 30, -sin 30). In the first stage the force of 40 at the
        // far end therefore becomes about (34.64, -20), and twice that in the second.
        const double* tip = nodalReactionsOf(far->numberedNodeIndex);
        EXPECT_NEAR(tip[0], axial * f * std::cos(strutAngle), 1e-10);
        EXPECT_NEAR(tip[1], -axial * f * std::sin(strutAngle), 1e-10);
        // The strut takes part in no average: the soil's slots hold the soil's rows alone.
        const std::vector<double> first = component(resultStresses, 0);
        // Ten slots: four for each quadrilateral and two for the strut. The first four are the
        // left quadrilateral's and keep its own value, f.
        ASSERT_EQ(first.size(), 10u);
        for (int32_t s = 0; s < 4; ++s) EXPECT_NEAR(first[(size_t)s], f, 1e-12) << s;
    }
}

}  // namespace
