// The 2-D consolidation solver's one result file: a header, then a record per stage sized
// by its own node counts and by the stage's continua, interfaces and bars; and the whole
// road from Solve for a plane model of two quadrilaterals and a strut in two stages, the
// stand-in MORVEN.EXE leaving u = (s0/E)(x, -nu y), the soil's stresses and strains and
// the strut's end forces, every stage read back as the model's.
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
#include "tests/support/report_recorder.h"
#include "tests/support/running_frame.h"
#include "tests/support/user_input.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void putInt(std::string& bytes, int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
void putDouble(std::string& bytes, double v) { bytes.append(reinterpret_cast<const char*>(&v), 8); }

// The header with a table of a + b + c rows of its own numbers.
std::string header(int32_t a, int32_t b, int32_t c) {
    std::string bytes(64, 'T');
    putInt(bytes, 3);
    bytes.append(64, 'U');
    putInt(bytes, a), putInt(bytes, b), putInt(bytes, c);
    for (int i = 0; i < 18 * (a + b + c); ++i) putDouble(bytes, 4.5);
    return bytes;
}

// What a stand-in writes for one stage.
struct StageRecordInput {
    std::vector<int16_t> types;              // the stage's elements' types, in its order
    std::vector<int32_t> nodes;              // 1-based node numbers of the node records
    std::vector<std::array<double, 2>> u;    // per node record
    std::vector<std::array<double, 6>> values;   // per element: stresses, interface or end values
    std::vector<std::array<double, 3>> strains;  // per element (continua)
    int32_t recordElements = -1;             // the count the record states; -1 for the true one
    int32_t ntab = 2;
};

std::string stageRecord(const StageRecordInput& in) {
    std::string bytes;
    putInt(bytes, 1), putDouble(bytes, 0.5);
    for (int i = 0; i < 5; ++i) putInt(bytes, 2);
    putDouble(bytes, 1.0), putDouble(bytes, 2.0);
    const int32_t counts[8] = {(int32_t)in.nodes.size(),
                               in.recordElements < 0 ? (int32_t)in.types.size() : in.recordElements,
                               in.ntab, 0, 0, 0, 0, 0};
    for (int32_t c : counts) putInt(bytes, c);
    for (size_t i = 0; i < 6 * in.nodes.size(); ++i) putInt(bytes, 7);
    for (size_t i = 0; i < 17 * in.types.size(); ++i) putInt(bytes, 8);
    auto bar = [](int16_t t) { return t == elementTruss2d || t == elementFrame2d || t == elementAxisymmetricShell; };
    for (int16_t t : in.types)
        if (bar(t)) for (int i = 0; i < 5; ++i) putInt(bytes, 9);
    for (int i = 0; i < 6 * in.ntab; ++i) putInt(bytes, 10);
    for (int16_t t : in.types)
        if (bar(t)) for (int i = 0; i < 7; ++i) putInt(bytes, 11);
    for (size_t n = 0; n < in.nodes.size(); ++n) {
        putInt(bytes, in.nodes[n]);
        putDouble(bytes, in.u[n][0]), putDouble(bytes, in.u[n][1]);
        putDouble(bytes, 99.0), putDouble(bytes, 99.0);
    }
    for (size_t e = 0; e < in.types.size(); ++e) {
        if (in.types[e] != elementPlaneStrain && in.types[e] != elementAxisymmetric) continue;
        putInt(bytes, 12);
        for (int k = 0; k < 4; ++k) putDouble(bytes, in.values[e][k]);
        putDouble(bytes, 99.0), putInt(bytes, 13);
        for (int k = 0; k < 3; ++k) putDouble(bytes, in.strains[e][k]);
        for (int k = 0; k < 7; ++k) putDouble(bytes, 99.0);
    }
    for (size_t e = 0; e < in.types.size(); ++e) {
        if (in.types[e] != elementSurfaceInterface) continue;
        putInt(bytes, 14);
        for (int k = 0; k < 5; ++k) putDouble(bytes, in.values[e][k]);
        for (int k = 0; k < 3; ++k) putDouble(bytes, 99.0);
    }
    for (size_t e = 0; e < in.types.size(); ++e) {
        if (!bar(in.types[e])) continue;
        putInt(bytes, 15), putInt(bytes, 16);
        for (int k = 0; k < 3; ++k) putDouble(bytes, in.values[e][k]);
        putInt(bytes, 17);
        for (int k = 3; k < 6; ++k) putDouble(bytes, in.values[e][k]);
    }
    return bytes;
}

// Five elements of every kind the file tells apart: a plane-strain continuum, a plane
// stress one (no record), an axisymmetric one, an interface and a truss. The first stage
// holds 0, 3 and 4 over nodes 1-3, the second all five over nodes 1-4.
const std::vector<int16_t> types = {elementPlaneStrain, elementPlaneStress, elementAxisymmetric,
                                    elementSurfaceInterface, elementTruss2d};

std::vector<Consolidation2dStage> stages() { return {{{0, 3, 4}, 3}, {{0, 1, 2, 3, 4}, 4}}; }

StageRecordInput firstStage() {
    StageRecordInput in;
    in.types = {types[0], types[3], types[4]};
    in.nodes = {1, 2, 3};
    in.u = {{{0.1, -0.1}}, {{0.2, -0.2}}, {{0.3, -0.3}}};
    in.values = {{{1, 2, 3, 4, 0, 0}}, {{5, 6, 7, 8, 9, 0}}, {{10, 11, 12, 13, 14, 15}}};
    in.strains = {{{-1, -2, -3}}, {{0, 0, 0}}, {{0, 0, 0}}};
    return in;
}

StageRecordInput secondStage() {
    StageRecordInput in;
    in.types = types;
    in.nodes = {4, 2};
    in.u = {{{0.4, -0.4}}, {{2.2, -2.2}}};
    in.values = {{{21, 22, 23, 24, 0, 0}}, {{0, 0, 0, 0, 0, 0}}, {{31, 32, 33, 34, 0, 0}}, {{41, 42, 43, 44, 45, 0}},
                 {{51, 52, 53, 54, 55, 56}}};
    in.strains = {{{-21, -22, -23}}, {{0, 0, 0}}, {{-31, -32, -33}}, {{0, 0, 0}}, {{0, 0, 0}}};
    in.ntab = 0;
    return in;
}

TEST(Consolidation2dResultFile, EachStageIsReadByItsOwnCountsAndItsElementsKinds) {
    for (const auto& table : std::vector<std::array<int32_t, 3>>{{0, 0, 0}, {2, 1, 3}}) {
        SCOPED_TRACE(table[0]);
        const std::string bytes =
            header(table[0], table[1], table[2]) + stageRecord(firstStage()) + stageRecord(secondStage());
        std::vector<Consolidation2dStageValues> out;
        std::string refusal;
        ASSERT_TRUE(parseConsolidation2dResultFile(bytes, 4, types, stages(), out, refusal)) << refusal;
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].displacements, (std::vector<double>{0.1, -0.1, 0.2, -0.2, 0.3, -0.3, 0, 0}));
        // Nodes 1 and 3 have no record in the second stage: they keep the first stage's values.
        EXPECT_EQ(out[1].displacements, (std::vector<double>{0.1, -0.1, 2.2, -2.2, 0.3, -0.3, 0.4, -0.4}));
        EXPECT_EQ(out[0].recordNodes, 3);
        EXPECT_EQ(out[1].recordNodes, 2);
        EXPECT_EQ(out[1].recordElements, 5);
        auto values = [&](int stage, int element) {
            const double* v = &out[(size_t)stage].elementValues[(size_t)element * 6];
            return std::vector<double>(v, v + 6);
        };
        EXPECT_EQ(values(0, 0), (std::vector<double>{1, 2, 3, 4, 0, 0}));
        EXPECT_EQ(values(0, 3), (std::vector<double>{5, 6, 7, 8, 9, 0}));
        EXPECT_EQ(values(0, 4), (std::vector<double>{10, 11, 12, 13, 14, 15}));
        EXPECT_EQ(values(0, 2), (std::vector<double>(6, 0.0))) << "not in the first stage";
        EXPECT_EQ(values(1, 1), (std::vector<double>(6, 0.0))) << "plane stress has no record";
        EXPECT_EQ(values(1, 2), (std::vector<double>{31, 32, 33, 34, 0, 0}));
        EXPECT_EQ(values(1, 4), (std::vector<double>{51, 52, 53, 54, 55, 56}));
        EXPECT_EQ(std::vector<double>(out[1].strains.begin() + 6, out[1].strains.begin() + 9),
                  (std::vector<double>{-31, -32, -33}));
        EXPECT_EQ(std::vector<double>(out[0].strains.begin(), out[0].strains.begin() + 3),
                  (std::vector<double>{-1, -2, -3}));
    }
}

TEST(Consolidation2dResultFile, AFileCutShortLongerHoldingNoNumberOrAForeignNodeIsRefusedNamingIt) {
    const std::string whole = header(1, 0, 0) + stageRecord(firstStage()) + stageRecord(secondStage());
    std::string nan = whole;
    const double notANumber = std::nan("");
    // The truss's last end value is the file's last double.
    std::memcpy(&nan[nan.size() - 8], &notANumber, 8);
    StageRecordInput foreign = secondStage();
    foreign.nodes[0] = 5;
    StageRecordInput none = secondStage();
    none.nodes[1] = 0;
    struct Case {
        std::string bytes;
        const char* refusal;
    };
    const Case cases[] = {
        {whole.substr(0, 100), "morven.fil ends before its header does."},
        {whole.substr(0, whole.size() - 1), "morven.fil ends before the results of the model's last stage."},
        {header(1, 0, 0) + stageRecord(firstStage()), "morven.fil ends before the results of the model's last stage."},
        {whole + "x", "morven.fil holds more than the results of this model."},
        {nan, "morven.fil holds a value that is no number."},
        {header(1, 0, 0) + stageRecord(firstStage()) + stageRecord(foreign), "morven.fil names a node the model does not have."},
        {header(1, 0, 0) + stageRecord(firstStage()) + stageRecord(none), "morven.fil names a node the model does not have."},
    };
    for (const Case& c : cases) {
        std::vector<Consolidation2dStageValues> out;
        std::string refusal;
        EXPECT_FALSE(parseConsolidation2dResultFile(c.bytes, 4, types, stages(), out, refusal)) << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
    }
}

constexpr double youngs = 1.0e4, poisson = 0.3, pulled = 20.0, axial = 40.0;
constexpr double strutAngle = 3.14159265358979323846 / 6.0;

// Two quadrilaterals of soil on two surfaces and a strut at 30 degrees off the shared
// bottom node; the first stage holds the left surface and the strut, the second all.
class OutsideConsolidation2dSolve : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        useKind(elementPlaneStrain);
        analysisSettings.modelClass = modelPlane;
        soil = material(elementPlaneStrain, youngs, poisson);
        soil->materialModel = 1;
        soil->itemCount = 8;
        for (int k = 0; k < 8; ++k) soil->parameters.rawValues[k] = k + 1.0;
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) nodes.push_back(node(i, j));
        Element* left = elementOf({nodes[0], nodes[1], nodes[4], nodes[3]}, soil, 2);
        Element* right = elementOf({nodes[1], nodes[2], nodes[5], nodes[4]}, soil, 2);
        SurfaceMesh* first = surfaceOf({left});
        SurfaceMesh* second = surfaceOf({right});
        far = node(1.0 + 2.0 * std::cos(strutAngle), -2.0 * std::sin(strutAngle));
        Curve* struts = edge({nodes[1], far});
        strut = struts->lineElements[0];
        PropertySet* steel = material(elementTruss2d, 2.0e8, 0.3);
        steel->parameters.sectionArea[0] = steel->parameters.sectionArea[1] = 0.01;
        strut->propertySet = steel;
        nodes[0]->boundarySet = support(3);
        load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {nodes[2]});
        analysisSettings.staged = 1;
        for (int16_t k = 0; k < 2; ++k) {
            ASSERT_TRUE(createStage());
            Stage* s = stageTables.stageTable[k];
            const std::vector<SurfaceMesh*> held = k == 0 ? std::vector<SurfaceMesh*>{first}
                                                          : std::vector<SurfaceMesh*>{first, second};
            ensureStageSurfaceMeshCapacity(s, (int32_t)held.size());
            for (size_t m = 0; m < held.size(); ++m) s->surfaceMeshes[m] = held[m];
            s->surfaceMeshCount = (int32_t)held.size();
            ensureStageCurveCapacity(s, 1);
            s->curves[0] = struts;
            s->curveCount = 1;
            stageTables.currentStageIndex = k;
            stageTables.currentStage = s;
            applyStageActivation(0);
        }
        stageTables.currentStageIndex = 0;
        stageTables.currentStage = stageTables.stageTable[0];
        solverFolder = fs::path(testSettingsFolder()) / "plane consolidation; here";
        fs::remove_all(solverFolder);
        fs::create_directories(solverFolder);
        setOutsideSolverFolder(solverFolder.string());
        openSavedModelInView();
        outsideSolverKind = outsidePlaneConsolidation;
    }
    void TearDown() override {
        closeOutsideSolverMonitor();
        setOutsideSolverFolder("");
        outsideSolverKind = outsideSolverNone;
        analysisSettings.staged = 0;
        InRunningFrame<FieldModel>::TearDown();
    }
    // The stand-in's file: the uniaxial field on the stage's nodes, the soil's stresses
    // (s0, 0, 0, nu s0) and strains, the strut's axial force N at each end, all scaled by
    // stage s + 1. The second stage's record states one element too many.
    void readyResultFile() {
        std::string bytes = header(1, 1, 0);
        const std::vector<std::vector<int32_t>> held = {{1, 2, 4, 5, 7}, {1, 2, 3, 4, 5, 6, 7}};
        for (int s = 0; s < 2; ++s) {
            const double f = s + 1.0, strain = pulled * f / youngs;
            StageRecordInput in;
            in.types = s == 0 ? std::vector<int16_t>{elementPlaneStrain, elementTruss2d}
                              : std::vector<int16_t>{elementPlaneStrain, elementPlaneStrain, elementTruss2d};
            in.nodes = held[(size_t)s];
            for (int32_t n : in.nodes) {
                const double* x = modelTables.nodeTable[n - 1]->coordinates;
                in.u.push_back({strain * x[0], -poisson * strain * x[1]});
            }
            for (size_t e = 0; e + 1 < in.types.size(); ++e) {
                in.values.push_back({pulled * f, 0.0, 0.0, poisson * pulled * f, 0.0, 0.0});
                in.strains.push_back({strain, -poisson * strain, 0.0});
            }
            in.values.push_back({-axial * f, 0.0, 0.0, axial * f, 0.0, 0.0});
            in.strains.push_back({0.0, 0.0, 0.0});
            if (s == 1) in.recordElements = 4;
            bytes += stageRecord(in);
        }
        std::ofstream(solverFolder / "ready.fil", std::ios::binary) << bytes;
    }
    void standIn(const std::string& body) {
        const fs::path program = solverFolder / "MORVEN.EXE";
        std::ofstream(program) << "#!/bin/sh\n" << body;
        fs::permissions(program, fs::perms::owner_all);
    }
    void solveAndCheckEveryStage(const char* screenshot) {
        standIn("[ -s morven.dat ] || exit 3\n"
                "printf '1 LOADING 1 1\\n' > m.tmp && mv m.tmp monitor.chk\n"
                "n=0; while [ ! -e go ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
                "mv ready.fil morven.fil\n"
                "printf '1 END -1 0\\n' > m.tmp && mv m.tmp monitor.chk\n");
        readyResultFile();
        solverPreferences.progressMessages = 1;
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        const bool started = pumpProgramUntil([] { return isOutsideSolverRunning(); }, 5000);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
        ASSERT_TRUE(started);
        ASSERT_TRUE(pumpProgramUntil([] { return std::string(getSolutionStatusItemText(3)) == "Solving stage 1 of 2."; },
                                     10000))
            << getSolutionStatusItemText(3);
        saveScreenshot(progressPanel.window, "outside-consolidation-2d-status");
        EXPECT_NE(readWholeFile(solverFolder / "morven.dat").find("E        3    2    7"), std::string::npos) << "the strut's record";
        // From here the log is the recorder's: the results are read in a later tick.
        ReportRecorder reports;
        std::ofstream(solverFolder / "go") << "";
        ASSERT_TRUE(pumpProgramUntil([] { return !isOutsideSolverRunning(); }, 15000));
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
        for (const std::string& notice : reports.notices()) ADD_FAILURE() << "notice: " << notice;
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(reports.logText().find("Mismatching node"), std::string::npos) << reports.logText();
        EXPECT_NE(reports.logText().find("Mismatching element, numModelElem=3,  nel=4\n"), std::string::npos)
            << reports.logText();
        for (int stage = 0; stage < 2; ++stage) {
            SCOPED_TRACE(stage);
            ASSERT_TRUE(loadResultStep(stageStepList, stage));
            const double f = stage + 1.0, strain = pulled * f / youngs;
            for (const Node* n : nodes) {
                const bool held = stage == 1 || n->coordinates[0] <= 1.0;
                const std::vector<double> u = nodeValues(resultNodalValues, n, 2);
                EXPECT_NEAR(u[0], held ? strain * n->coordinates[0] : 0.0, 1e-12);
                EXPECT_NEAR(u[1], held ? -poisson * strain * n->coordinates[1] : 0.0, 1e-12);
            }
            // The soil's slots (the strut's two come last) average the soil alone.
            const std::vector<double> sx = component(resultStresses, 0), sz = component(resultStresses, 3),
                                      ey = component(resultStrains, 1);
            ASSERT_EQ(sx.size(), 10u);
            for (int32_t s = 0; s < 8; ++s) {
                const double k = stage == 1 || s < 4 ? f : 0.0;
                EXPECT_NEAR(sx[(size_t)s], pulled * k, 1e-12) << s;
                EXPECT_NEAR(sz[(size_t)s], poisson * pulled * k, 1e-12) << s;
                EXPECT_NEAR(ey[(size_t)s], -poisson * pulled * k / youngs, 1e-15) << s;
            }
            EXPECT_EQ(sx[8], 0.0) << "the strut takes part in no average";
            // The strut's far end carries N along it: (N cos 30, -N sin 30) at its node.
            ASSERT_TRUE(readLineElementResults());
            const double* ends = memberEndForcesOf(strut->lineElementNumber);
            EXPECT_NEAR(ends[0], -axial * f, 1e-12);
            EXPECT_NEAR(ends[6], axial * f, 1e-12);
            const double* tip = nodalReactionsOf(far->numberedNodeIndex);
            EXPECT_NEAR(tip[0], axial * f * std::cos(strutAngle), 1e-10);
            EXPECT_NEAR(tip[1], -axial * f * std::sin(strutAngle), 1e-10);
        }
    saveScreenshot(mainFrameWindow, screenshot);
    }
    std::vector<Node*> nodes;
    Node* far = nullptr;
    Element* strut = nullptr;
    PropertySet* soil = nullptr;
    fs::path solverFolder;
};

TEST_F(OutsideConsolidation2dSolve, TheDeckRunsTheSolverAndEveryStageComesBack) {
    solveAndCheckEveryStage("outside-consolidation-2d-solved");
}

// A soil set standing for the project's analysis type is the plane strain soil to the
// deck, the run and the read: every stage comes back as with a plane strain set.
TEST_F(OutsideConsolidation2dSolve, ASoilSetStandingForTheAnalysisTypeComesBackAsThePlaneStrainSoil) {
    soil->elementType = elementAnalysisType;
    solveAndCheckEveryStage("outside-consolidation-2d-analysis-type-solved");
}

// A finished run whose file is missing, cut short or names a foreign node: the notice
// names the file, the model stays unsolved and its file byte for byte as it was.
TEST_F(OutsideConsolidation2dSolve, AMissingOrDamagedResultFileLeavesTheModelUnsolvedAndItsFileUnchanged) {
    readyResultFile();
    const std::string whole = readWholeFile(solverFolder / "ready.fil");
    const std::string before = readWholeFile(modelFilePath);
    std::string foreign = whole;
    // The first node record of the first stage: header, stage values, counts, 5 node and 2
    // element tables, 1 bar table, 2 further rows, 1 bar table; the header holds 2 table rows.
    const size_t firstNode = (64 + 4 + 64 + 12 + 2 * 144) + 48 + 32 + 5 * 24 + 2 * 68 + 20 + 2 * 24 + 28;
    const int32_t eight = 8;
    std::memcpy(&foreign[firstNode], &eight, 4);
    struct Case {
        const char* name;
        std::string bytes;
        const char* notice;
    };
    const Case cases[] = {
        {"missing", "", "morven.fil cannot be found."},
        {"cut short", whole.substr(0, whole.size() - 5), "morven.fil ends before the results of the model's last stage."},
        {"foreign node", foreign, "morven.fil names a node the model does not have."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(solverFolder / "morven.fil");
        if (!c.bytes.empty()) std::ofstream(solverFolder / "morven.fil", std::ios::binary) << c.bytes;
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_FALSE(readConsolidation2dSolverResults(solverFolder.string()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        EXPECT_NE(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(readWholeFile(modelFilePath), before);
    }
    // The untouched file is read: the offsets above are the file's own.
    std::ofstream(solverFolder / "morven.fil", std::ios::binary) << whole;
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_TRUE(readConsolidation2dSolverResults(solverFolder.string()));
}

}  // namespace
