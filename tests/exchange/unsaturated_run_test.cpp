// Runs of the unsaturated-flow solver against its stand-in: the box with two heads read
// back as the linear head and the uniform velocity, the status of a value of 5000, each
// failure told with the model left unsolved, and the result file's reader.
#include <gtest/gtest.h>

#include "attributes/records/field_conditions.h"
#include "exchange/unsaturated_input.h"
#include "exchange/unsaturated_results.h"
#include "exchange/unsaturated_run.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// With these numbers the exact answer is simple: the head falls by 1 for each unit of x (10, 9, 8,
// 7, 6), and the velocity is 2e-3 * (10 - 6) / 4 = 2e-3 along x.
constexpr double h1 = 10.0, h2 = 6.0, length = 4.0, permeability = 2e-3;

// A 4 x 1 box of unit quadrilaterals, known heads h1 at x = 0 and h2 at x = L.
UnsaturatedModel box(bool transient) {
    UnsaturatedModel m;
    m.transient = transient;
    // Nodes are numbered row by row: 0 to 4 at y = 0, 5 to 9 at y = 1, so nodes i and i + 5 share
    // the same x. The curves and elements below rely on this numbering.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= 4; ++i) m.nodes.push_back({(double)i, (double)row, 0});
    // No node refers to a boundary set itself; the two known heads come in through the curves
    // below.
    m.nodeSets.assign(m.nodes.size(), -1);
    m.sets = {UnsaturatedBoundarySet{distributorKnownHead, h1, {}, {}}, UnsaturatedBoundarySet{distributorKnownHead, h2, {}, {}}};
    UnsaturatedCarrier left, right;
    left.set = 0;
    // One segment from node 0 to node 5 is the whole side x = 0; the right curve's {4, 9} is the
    // side x = 4.
    left.segments = {{0, 5}};
    right.set = 1;
    right.segments = {{4, 9}};
    m.curves = {left, right};
    // The corners go round counter-clockwise: element 0 is 0, 1, 6, 5, which is (0,0), (1,0),
    // (1,1), (0,1).
    for (int i = 0; i < 4; ++i) m.elements.push_back({elementPlaneSeepage, {i, i + 1, i + 6, i + 5}, 0});
    UnsaturatedProperty soil;
    soil.permeability[0] = soil.permeability[1] = permeability;
    soil.saturatedWaterContent = 0.4;
    m.properties = {soil};
    return m;
}

// Counts the calls of the two callbacks and keeps what the import read. The callbacks hold it by
// reference, so it must outlive the run and any copy of it.
struct Outcome {
    int inputs = 0, imports = 0;
    std::vector<UnsaturatedResultStep> steps;
};

// Builds a run whose callbacks work on files in the folder alone, without a program window or live
// model. Model, options and folder are copied into the callbacks; only the outcome is shared with
// the test.
UnsaturatedRun runOf(const fs::path& folder, const UnsaturatedModel& model, UnsaturatedRunOptions options, Outcome& outcome,
                     int32_t stepCount) {
    UnsaturatedRun run;
    run.workingFolder = folder.string();
    run.writeInput = [&outcome, model, options, folder](UnsaturatedRun&) mutable {
        ++outcome.inputs;
        std::string text;
        if (!formatUnsaturatedInput(model, options, InitialPressureProfile{}, text)) return false;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the callback returns and a solver could read it.
        std::ofstream(folder / unsaturatedInputFileName, std::ios::binary) << text;
        return true;
    };
    run.importResults = [&outcome, folder, stepCount, model](UnsaturatedRun&) {
        // Counted before parsing, so a refused result file still shows as one import; the garbled
        // case below depends on it.
        ++outcome.imports;
        // Every element is marked as written, so the parser expects an entry for each of them and
        // refuses a file that lacks one.
        const std::vector<uint8_t> written(model.elements.size(), 1);
        return parseUnsaturatedResults(readWholeFile((folder / unsaturatedResultFileName).string()), model.nodes.size(), written, 2,
                                       stepCount, outcome.steps);
    };
    return run;
}

// The copy takes the solver's own file name, which is how a run finds it; a test that leaves this
// out gets the missing solver.
void placeStandIn(const fs::path& folder) {
    fs::copy_file(PELLUND_STAND_IN, folder / unsaturatedSolverProgram, fs::copy_options::overwrite_existing);
}

// Ticks two seconds apart until a tick shows the kind or the run has finished.
struct TickDriver {
    UnsaturatedRun& run;
    // A made-up clock that moves only by the poll interval on each turn, so the polling rule is
    // met without real waiting. It carries on over several calls of until.
    int64_t now = 0;
    std::vector<SiblingTick> seen;
    bool until(int16_t what, int32_t button = 0) {
        // The limit ends a test whose solver never finishes: 3000 turns of at least 10 ms are 30
        // seconds or more of real time.
        for (int turn = 0; turn < 3000; ++turn) {
            now += siblingPollMilliseconds;
            SiblingTick tick = pollUnsaturatedSeepageProgress(run, now, button);
            if (tick.what != siblingTickQuiet) seen.push_back(tick);
            // Asked before the finished state, because the tick that reports the solved model may
            // also be the one that finishes the run.
            if (tick.what == what) return true;
            if (run.monitor.runState == siblingRunFinished) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

struct StandInMode {
    explicit StandInMode(const char* mode, bool wait = false) {
        if (mode) setenv("PELLUND_STAND_IN", mode, 1);
        else unsetenv("PELLUND_STAND_IN");
        if (wait) setenv("PELLUND_WAIT", "1", 1);
        else unsetenv("PELLUND_WAIT");
    }
    // Runs also when a failed ASSERT leaves the test early, so the mode does not leak into the
    // next test.
    ~StandInMode() {
        unsetenv("PELLUND_STAND_IN");
        unsetenv("PELLUND_WAIT");
    }
};

TEST(UnsaturatedRun, TheBoxComesBackWithTheLinearHeadAndTheUniformVelocity) {
    ReportRecorder recorder;
    StandInMode mode(nullptr, true);
    // Blanks, a semicolon and quotation marks in the path show that the solver is started with its
    // folder taken literally, not split or interpreted on the way.
    const fs::path folder = freshFolder("pellund box; \"one folder\"");
    placeStandIn(folder);
    Outcome outcome;
    const UnsaturatedModel model = box(false);
    UnsaturatedRun run = runOf(folder, model, UnsaturatedRunOptions{}, outcome, 1);
    // The monitor file as the run leaves it for the solver (read before a solver runs that
    // may rewrite it at once).
    UnsaturatedRun probe = run;
    ASSERT_TRUE(createSeepageMonitorFile(probe, 0));
    // The number is right-aligned in 20 columns: 18 blanks and "-2" make 20 characters, and the
    // line end makes 21.
    EXPECT_EQ(readWholeFile((folder / unsaturatedMonitorFileName).string()).substr(0, 21), std::string(18, ' ') + "-2\n");
    ASSERT_EQ(startUnsaturatedSeepageSolver(run, 0), unsaturatedSolverStarted);
    TickDriver ticks{run};
    // Preparing first, then the value the test waits on.
    ASSERT_TRUE(ticks.until(siblingTickStatus));
    while (ticks.seen.back().line != "Processing 5000 of 10000.") ASSERT_TRUE(ticks.until(siblingTickStatus));
    // The bar stands one past the reported value: 5000 gives 5001.
    EXPECT_EQ(ticks.seen.back().barPosition, 5001);
    std::ofstream(folder / "go") << "";
    ASSERT_TRUE(ticks.until(siblingTickRecovering));
    EXPECT_EQ(ticks.seen.back().barPosition, unsaturatedProgressTotal);
    EXPECT_EQ(outcome.imports, 0) << "the results are read on the next tick";
    ASSERT_TRUE(ticks.until(siblingTickSolved));
    EXPECT_TRUE(recorder.notices().empty());
    ASSERT_EQ(outcome.steps.size(), 1u);
    const UnsaturatedResultStep& step = outcome.steps[0];
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const double x = model.nodes[n][0], y = model.nodes[n][1];
        // The file holds the head without the elevation, so y is added back before comparing. At x
        // = 1 both nodes must give 10 - 4 * 1 / 4 = 9, whichever row they are in.
        EXPECT_NEAR(hydraulicHeadOf(step.nodeValues[n][0], y, false, 1.0), h1 + (h2 - h1) * x / length, 1e-12) << n;
    }
    std::vector<std::vector<int32_t>> elementNodes;
    for (const UnsaturatedElement& e : model.elements) elementNodes.push_back(e.nodes);
    const ElementNodeVelocities v =
        averageElementNodeVelocities(elementNodes, std::vector<uint8_t>(4, 1), step.velocities, model.nodes.size(), 2);
    // Velocities are kept per element corner, not per node: 4 elements with 4 corners give 16
    // entries, with shared nodes repeated.
    ASSERT_EQ(v.norm.size(), 16u);
    const double expected = permeability * (h1 - h2) / length;
    for (size_t k = 0; k < v.norm.size(); ++k) {
        EXPECT_NEAR(v.velocity[k][0], expected, 1e-12);
        EXPECT_NEAR(v.velocity[k][1], 0.0, 1e-12);
        EXPECT_NEAR(v.norm[k], expected, 1e-12);
        EXPECT_NEAR(v.direction[k][0], 1.0, 1e-12);
        EXPECT_NEAR(v.direction[k][1], 0.0, 1e-12);
    }
}

TEST(UnsaturatedRun, ATransientRunReadsEveryOutputTime) {
    ReportRecorder recorder;
    StandInMode mode(nullptr);
    const fs::path folder = freshFolder("pellund transient");
    placeStandIn(folder);
    Outcome outcome;
    UnsaturatedRunOptions options;
    options.outputTimes = {0, 0.25, 0.5, 0.75, 1};
    options.outputTimeCount = 5;
    // The step count handed to the import must match the five output times, time 0 included; the
    // parser refuses a file with fewer steps than asked for.
    UnsaturatedRun run = runOf(folder, box(true), options, outcome, 5);
    ASSERT_EQ(startUnsaturatedSeepageSolver(run, 0), unsaturatedSolverStarted);
    TickDriver ticks{run};
    ASSERT_TRUE(ticks.until(siblingTickSolved));
    EXPECT_EQ(outcome.steps.size(), 5u);
    EXPECT_TRUE(recorder.notices().empty());
}

// Runs one table of failures through the same steps. In each, the input is written once, exactly
// one notice appears, and only the garbled file gets as far as the import.
TEST(UnsaturatedRun, EachFailureIsToldAndNothingIsImported) {
    struct Case {
        const char* what;
        const char* mode;
        bool placed;
        int32_t button;   // of the status window: 1 Pause, 2 Stop
        bool wait;
        const char* notice;
        int imports;
    };
    const Case cases[] = {
        {"no solver", nullptr, false, 0, false, "Pellund_Solver.EXE Data cannot be found.(2)", 0},
        {"incompatible data", "abort", true, 0, true, "Processing was aborted due to incompatible input data.", 0},
        {"gone before its end", "die", true, 0, false, "Pellund_Solver.EXE ended before the end of the analysis.", 0},
        {"stopped", "hang", true, 2, true, "Processing is terminated by user intervention.", 0},
        {"paused", "hang", true, 1, true, "Processing is terminated by user intervention.", 0},
        {"garbled results", "garbled", true, 0, false, "          Solution failed.         ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the count of one notice below belongs to this case alone.
        ReportRecorder recorder;
        StandInMode mode(c.mode, c.wait);
        const fs::path folder = freshFolder(std::string("pellund ") + c.what);
        if (c.placed) placeStandIn(folder);
        Outcome outcome;
        UnsaturatedRun run = runOf(folder, box(false), UnsaturatedRunOptions{}, outcome, 1);
        const int16_t begun = startUnsaturatedSeepageSolver(run, 0);
        if (!c.placed) {
            EXPECT_EQ(begun, unsaturatedBeginFailed);
        } else {
            ASSERT_EQ(begun, unsaturatedSolverStarted);
            TickDriver ticks{run};
            // The solver's first value is seen before it goes on.
            if (c.wait) {
                ASSERT_TRUE(ticks.until(siblingTickStatus));
                std::ofstream(folder / "go") << "";
            }
            // The button is passed with every tick from here on. False alone could also mean that
            // the turns ran out, so the next check makes sure the run really finished.
            EXPECT_FALSE(ticks.until(siblingTickSolved, c.button));
            EXPECT_EQ(run.monitor.runState, siblingRunFinished);
            if (c.button) EXPECT_FALSE(isChildProcessRunning(run.solver)) << "the solver is ended";
        }
        // Holds for the missing solver too: the input is written before the program is found to be
        // absent.
        EXPECT_EQ(outcome.inputs, 1);
        EXPECT_EQ(outcome.imports, c.imports);
        ASSERT_EQ(recorder.notices().size(), 1u);
        EXPECT_EQ(recorder.notices()[0], c.notice);
        // Ends a child that a failed check may have left running, so that it does not live on into
        // the next case.
        stopChildProcess(run.solver);
    }
}

TEST(UnsaturatedRun, AMonitorFileThatCannotBeWrittenIsNamedAndNothingStarts) {
    ReportRecorder recorder;
    const fs::path folder = freshFolder("pellund no report");
    placeStandIn(folder);
    fs::create_directories(folder / unsaturatedMonitorFileName);
    Outcome outcome;
    UnsaturatedRun run = runOf(folder, box(false), UnsaturatedRunOptions{}, outcome, 1);
    EXPECT_EQ(startUnsaturatedSeepageSolver(run, 0), unsaturatedBeginFailed);
    EXPECT_EQ(run.solver.processId, 0);
    ASSERT_EQ(recorder.notices().size(), 1u);
    EXPECT_EQ(recorder.notices()[0], "The file 'Report' cannot be created!");
}

TEST(UnsaturatedRun, InputDataOnlyWritesTheFileAndStartsNothing) {
    ReportRecorder recorder;
    const fs::path folder = freshFolder("pellund input only");
    // The solver is present on purpose: that nothing starts must come from the option alone.
    placeStandIn(folder);
    Outcome outcome;
    UnsaturatedRun run = runOf(folder, box(false), UnsaturatedRunOptions{}, outcome, 1);
    run.inputDataOnly = true;
    EXPECT_EQ(startUnsaturatedSeepageSolver(run, 0), unsaturatedInputWritten);
    EXPECT_TRUE(fs::exists(folder / unsaturatedInputFileName));
    EXPECT_FALSE(fs::exists(folder / unsaturatedMonitorFileName));
    EXPECT_EQ(run.solver.processId, 0);
}

// After a run the work files, whatever the case of their names, are deleted, moved into the
// auxiliary directory or moved beside the model (an older copy there replaced); files that
// are not work files stay, and the folder keeps its placeholder.
TEST(UnsaturatedRun, TheWorkFilesAreDeletedOrMovedAsTheOptionsSay) {
    struct Case {
        const char* name;
        bool remove, directory;
        const char* into;   // below the model folder; null: nowhere
    } cases[] = {{"deleted", true, true, nullptr}, {"into the directory", false, true, "box_P"}, {"beside the model", false, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path work = freshFolder(std::string("pellund work ") + c.name), model = freshFolder(std::string("pellund model ") + c.name);
        // Each file holds its own name as content, so the check after the move can tell the moved
        // file from the older copy.
        for (const char* name : {"project1.dat", "PROJECT1.OT1", "project1.err", "Report", "other.txt"}) std::ofstream(work / name) << name;
        std::ofstream(model / (c.into ? c.into : "") / "project1.err") << "older";
        UnsaturatedRun run;
        run.workingFolder = work.string();
        run.modelFolder = model.string();
        run.deleteAuxiliaryFiles = c.remove;
        run.createAuxiliaryDirectory = c.directory;
        run.auxiliaryDirectoryName = "box_P";
        cleanUpSeepageWorkFiles(run);
        for (const char* name : {"project1.dat", "PROJECT1.OT1", "project1.err"}) {
            EXPECT_FALSE(fs::exists(work / name)) << name;
            if (c.into) EXPECT_EQ(readWholeFile((model / c.into / name).string()), name);
        }
        EXPECT_TRUE(fs::exists(work / "Report"));
        EXPECT_TRUE(fs::exists(work / "other.txt"));
        EXPECT_TRUE(fs::exists(work / "DirDummyFile"));
    }
}

TEST(UnsaturatedResults, ShortOrGarbledFilesAreRefused) {
    // Two node lines, then one element line whose fourth number is the x velocity. The leading
    // numbers are not stored: nodeValues[1][0] is -0.5, not 2.
    const std::string good = "1 -1.5 0 0.3\n2 -0.5 0 0.3\n1 0 0 7e-4 0\n";
    std::vector<UnsaturatedResultStep> steps;
    ASSERT_TRUE(parseUnsaturatedResults(good, 2, {1}, 2, 1, steps));
    EXPECT_EQ(steps[0].nodeValues[1][0], -0.5);
    EXPECT_EQ(steps[0].velocities[0][0], 7e-4);
    struct Case {
        const char* what;
        std::string text;
        int32_t steps;
    };
    const Case cases[] = {
        {"empty", "", 1},
        {"a node short", "1 -1.5 0 0.3\n", 1},
        {"a value that is no number", "1 -1.5 0 0.3\n2 x 0 0.3\n1 0 0 7e-4 0\n", 1},
        {"an element short", "1 -1.5 0 0.3\n2 -0.5 0 0.3\n1 0 0 7e-4\n", 1},
        {"a second step missing", good, 2},
        {"a first step under ten bytes", "1 0 0 0\n2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The nine-byte text has one complete node line, so it is read as a model of one node;
        // with two it would fail for lack of a node instead of for its cut-off element.
        EXPECT_FALSE(parseUnsaturatedResults(c.text, c.what == std::string("a first step under ten bytes") ? 1 : 2, {1}, 2,
                                             c.steps, steps));
    }
    // An element not written has no entry and keeps zero velocity.
    ASSERT_TRUE(parseUnsaturatedResults("1 -1.5 0 0.3\n2 -0.5 0 0.3\n", 2, {0}, 2, 1, steps));
    // The element still has its place in the velocities, so the list stays indexed by element even
    // when some are not in the file.
    EXPECT_EQ(steps[0].velocities[0][0], 0.0);
}

TEST(UnsaturatedResults, HeadsAndAveragedVelocities) {
    // The flag leaves the elevation out: 3 / 2 = 1.5 with it, (3 + 2) / 2 = 2.5 without it.
    EXPECT_EQ(hydraulicHeadOf(3.0, 2.0, true, 2.0), 1.5);
    EXPECT_EQ(hydraulicHeadOf(3.0, 2.0, false, 2.0), 2.5);
    // Two elements share node 1; the third is cut off and adds nothing.
    const std::vector<std::vector<int32_t>> elements = {{0, 1}, {1, 2}, {1, 3}};
    const ElementNodeVelocities v =
        averageElementNodeVelocities(elements, {1, 1, 0}, {{{2, 0, 0}}, {{0, 4, 0}}, {{100, 100, 0}}}, 4, 2);
    // Entries run element by element, two corners each, so entries 1, 2 and 4 all stand for node
    // 1. The first two get the mean of (2, 0) and (0, 4), which is (1, 2).
    ASSERT_EQ(v.norm.size(), 6u);
    EXPECT_EQ(v.velocity[1][0], 1.0);
    EXPECT_EQ(v.velocity[1][1], 2.0);
    EXPECT_EQ(v.velocity[2], v.velocity[1]);
    // The norm is that of the averaged vector, sqrt(1 + 4), not the mean of the two norms, which
    // would be 3.
    EXPECT_NEAR(v.norm[1], std::sqrt(5.0), 1e-15);
    EXPECT_NEAR(v.direction[1][1], 2 / std::sqrt(5.0), 1e-15);
    // Both corners of the cut-off element stay zero, even entry 4, whose node 1 has a velocity in
    // the other two elements.
    for (size_t k : {4u, 5u}) {
        EXPECT_EQ(v.norm[k], 0.0);
        EXPECT_EQ(v.direction[k][0], 0.0) << "a zero velocity has no direction";
    }
}

}  // namespace
