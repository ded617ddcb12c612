// The Dynamic Response window: the nearest stored step of a time, the graph's axes, and,
// in the running frame, a mass on a bar pulled by a force applied at once and stepped by
// Newmark (u = F/k (1 - cos wt)): Diagram > "Dynamic Response History" opens the window,
// the tip picked in the view gives the history graph, the player steps and plays it, the
// "Text" button lists it, and "Record dynamic image" writes the chosen steps into an
// animation file that the player reads back.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/dynamic_settings.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "model/result_area_writer.h"
#include "model/result_groups.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/input_simulation.h"
#include "platform/printing.h"
#include "platform/tool_bar_controls.h"
#include "results/animation_files.h"
#include "results/animation_player.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/modal_histories.h"
#include "results/mode_shape_control.h"
#include "results/dynamic_response.h"
#include "attributes/windows/time_history_scales.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"
#include "results/result_views.h"
#include "results/result_windows.h"
#include "results/section_mesh.h"
#include "session/command_codes.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "graphics/rendering/model_drawing.h"
#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/support/print_dialogs.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The stored dynamic steps replaced by the given times while a test runs.
class StepTimes {
public:
    explicit StepTimes(std::vector<double> times) : times_(std::move(times)) {
        ResultStepList& list = resultArea.resultStepCatalogue[dynamicStepList];
        kept_ = list;
        list.stepValues = times_.data();
        list.count = (int32_t)times_.size();
    }
    ~StepTimes() { resultArea.resultStepCatalogue[dynamicStepList] = kept_; }

private:
    std::vector<double> times_;
    ResultStepList kept_;
};

int32_t nearestByScan(const std::vector<double>& t, double time) {
    int32_t best = 0;
    for (int32_t i = 1; i < (int32_t)t.size(); ++i)
        if (std::fabs(t[(size_t)i] - time) < std::fabs(t[(size_t)best] - time)) best = i;
    return best;
}

}  // namespace

TEST(DynamicResponseGraph, TheNearestStepEqualsALinearScanAndTiesGoToTheEarlierStep) {
    // Uneven steps, as kept every few steps with a last short one.
    std::vector<double> t = {0.0, 0.125, 0.375, 0.5, 1.0, 1.25, 1.5};   // halves exact in binary
    StepTimes steps(t);
    for (double time = -0.5; time <= 1.75; time += 0.0125) EXPECT_EQ(findNearestTimeStep(time), nearestByScan(t, time)) << time;
    // Exactly half way: the earlier of the two.
    for (size_t i = 0; i + 1 < t.size(); ++i) EXPECT_EQ(findNearestTimeStep((t[i] + t[i + 1]) / 2), (int32_t)i) << i;
}

TEST(DynamicResponseGraph, TheValueAxisRoundsTheLargestMagnitudeToTicksEachSideOfZero) {
    const struct {
        double R;
        int32_t ticks;
        double tick;
    } cases[] = {{1.0, 4, 0.25}, {4.7, 10, 0.5}, {7.0, 7, 1.0}, {0.03, 6, 0.005}, {1.2, 5, 0.25}, {2.2, 5, 0.5},
                 {350.0, 8, 50.0}, {320.0, 7, 50.0}, {9.5, 10, 1.0}};
    for (const auto& c : cases) {
        const ValueAxis axis = chooseValueAxis(c.R);
        const int32_t n = axis.intervals;
        const double tick = axis.unit;
        EXPECT_EQ(n, c.ticks) << c.R;
        EXPECT_NEAR(tick, c.tick, 1e-12 * c.tick) << c.R;
        // The axis always holds the largest value.
        EXPECT_GE(n * tick, c.R * (1 - 1e-9)) << c.R;
    }
}

TEST(DynamicResponseGraph, TimeTicksStandFortyToAHundredPixelsApart) {
    for (double spp = 1e-6; spp < 1e3; spp *= 1.07) {
        double pixels = chooseTimeTick(spp) / spp;
        EXPECT_GE(pixels, 40 - 1e-6) << spp;
        EXPECT_LE(pixels, 100 + 1e-6) << spp;
    }
}

namespace {

constexpr double F = 8.0, k = 800.0, w = 20.0;
double swing(double t) { return F / k * (1 - std::cos(w * t)); }

class SwingingMass : public YieldingBarModel {
protected:
    void SetUp() override {
        YieldingBarModel::SetUp();
        useKind(elementTruss2d);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementTruss2d, k, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0;
        Node* base = node(0, 0);
        tip = node(1, 0);
        Curve* bar = edge({base, tip});
        for (int16_t e = 0; e < bar->lineElementCount; ++e) bar->lineElements[e]->propertySet = set;
        tip->boundarySet = support(2);
        base->boundarySet = support(3);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 2.0;
        tip->dynamicMotionSet = mass;
        applyAtOnce(load(loadNodalForce, loadDirectionX, F, loadObjectNodes, {tip}), F);
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveByDirectIntegration;
        dynamicSettings.massKind = lumpedMass;
        dynamicSettings.timeStep = M_PI / w / 100;
        dynamicSettings.lastStep = 100;
        dynamicSettings.saveEvery = 1;
        dynamicSettings.saveInterval = 5;
        storeDynamicSettingsInModel();
    }
    Node* tip = nullptr;
};

class DynamicResponseWindow : public InRunningFrame<SwingingMass> {
protected:
    void SetUp() override {
        InRunningFrame<SwingingMass>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        tipIndex = tip->index;
        chooseMethod();
        openSavedModelInView();
        if (HasFatalFailure()) return;
        solveFromTheSolveMenu(false);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    }
    void TearDown() override {
        if (dynamicResponseWindow) closeDynamicResponseWindow(0);
        setModalDialogObserver(nullptr);
        InRunningFrame<SwingingMass>::TearDown();
    }
    virtual void chooseMethod() {}
    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(dynamicResponseWindow, item, buffer);
        return buffer;
    }
    static void press(int16_t button) {
        WindowRef bar = dynamicResponsePlayerBar();
        ASSERT_NE(bar, nullptr);
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(100);
    }
    // The tip's displacement along the bar at a stored step, read as the result views do.
    double storedTip(int32_t record) const {
        EXPECT_TRUE(loadResultStep(dynamicStepList, record));
        return nodeValues(resultNodalValues, modelTables.nodeTable[tipIndex], 2)[0];
    }
    void openFromTheMenuAndPickTheTip() {
        updateMenuStates();
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Dynamic Response History"));
        pumpFor(100);
        ASSERT_NE(dynamicResponseWindow, nullptr);
        EXPECT_EQ(toolState[wordCurrentCommand], commandDynamicResponseWindow);
        EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
        // The node-picking tool is on: a click on the tip picks it.
        PixelPoint at = pixelOfModelPoint(1.0, 0.0);
        clickInView(at.x, at.y);
        pumpFor(200);
        ASSERT_EQ(historyRecordCount, 1);
        ASSERT_EQ(historyRecordNode(0), tipIndex);
    }
    int32_t tipIndex = -1;
};

}  // namespace

TEST_F(DynamicResponseWindow, TheTipsHistoryIsDrawnAtItsStoredValuesAndStepsAndPlays) {
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 21);
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    EXPECT_EQ(text(27), std::to_string(tipIndex + 1) + ".txt");
    ASSERT_EQ(DynamicResponseState.graphValid, 1);
    WindowRef bar = dynamicResponsePlayerBar();
    char tip[64];
    ASSERT_TRUE(requestToolTipText(bar, 14, tip, sizeof tip));
    EXPECT_STREQ(tip, "Record dynamic image");

    // Item 2, "Displacement in X", chosen in the combo: the rows are the stored values, each
    // near u = F/k (1 - cos wt), drawn at its pixel of the axis.
    ASSERT_TRUE(chooseComboEntryByKeys(dynamicResponseWindow, 5, "Displacement in X"));
    pumpFor(100);
    EXPECT_EQ(DynamicResponseState.historyItem, 2);
    std::vector<double> stored;
    for (int32_t s = 0; s < steps.count; ++s) stored.push_back(storedTip(s));
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    double R = 0;
    for (double v : stored) R = std::max(R, std::fabs(v));
    const ValueAxis axis = chooseValueAxis(R);
    const int32_t N = axis.intervals;
    const double tickValue = axis.unit;
    const DynamicResponseStateRecord& d = DynamicResponseState;
    PixelRect canvas;
    getClientRect(getDialogItem(dynamicResponseWindow, 40), &canvas);
    int32_t y0 = canvas.bottom / 2, pitch = (canvas.bottom - 50) / (2 * N);
    std::vector<uint32_t> colours = dialogItemColours(dynamicResponseWindow, 40, "dynamic-response-graph");
    for (int32_t s = 0; s < steps.count; ++s) {
        EXPECT_NEAR(historyValue(s, 0), stored[(size_t)s], 1e-12) << s;
        EXPECT_NEAR(stored[(size_t)s], swing(steps.stepValues[s]), 0.01 * 2 * F / k) << s;
        PixelPoint p = historyPoint(s, 0);
        double x = d.plotRect.left + (steps.stepValues[s] - steps.stepValues[0]) / d.secondsPerPixel;
        double y = y0 - stored[(size_t)s] / tickValue * pitch;
        EXPECT_LE(std::fabs(p.x - x), 1.0) << s;
        EXPECT_LE(std::fabs(p.y - y), 1.0) << s;
        // The red curve passes within a pixel of the point (the marker covers the shown step).
        if (s == CurrentResultStep.dynamicStep) continue;
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int32_t px = p.x + dx, py = p.y + dy;
                if (px >= 0 && py >= 0 && px < canvas.right && py < canvas.bottom)
                    red = red || colours[(size_t)py * canvas.right + px] == 0xffu;
            }
        EXPECT_TRUE(red) << s;
    }
    // The whole range across the plot: the last step at its right edge.
    EXPECT_NEAR(historyPoint(steps.count - 1, 0).x, d.plotRect.right, 1.0);
    saveScreenshot(dynamicResponseWindow, "dynamic-response-history");

    // One on, one back; the field shows the stored step's number.
    press(8);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 1);
    EXPECT_EQ(text(15), std::to_string(mapResultStepIndex(1) + 1));
    press(7);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 0);

    // A press in the graph shows the step nearest its time.
    {
        PixelRect area;
        getDialogItemClientRect(dynamicResponseWindow, 40, &area);
        PixelPoint p = historyPoint(12, 0);
        ASSERT_TRUE(simulateClick(dynamicResponseWindow, area.left + p.x, area.top + d.plotRect.top + 10));
        pumpFor(100);
        EXPECT_EQ(CurrentResultStep.dynamicStep, 12);
    }

    // Typed numbers out of range are refused to the nearest end.
    {
        AnsweredMessageBoxes refusals(answerOk);
        const struct {
            const char* number;
            int32_t record;
            const char* notice;
        } typed[] = {{"0", 0, "Time step is out of range!"},
                     {"999", 20, "Time step should not exceed the max range (21)!"},
                     {"51", 10, ""}};
        for (const auto& t : typed) {
            SCOPED_TRACE(t.number);
            size_t said = refusals.boxes().size();
            PixelRect field;
            getDialogItemScreenRect(dynamicResponseWindow, 15, &field);
            replaceDialogFieldText(dynamicResponseWindow, 15, t.number);
            pressKeyInField(field, vkReturn);
            pumpFor(200);
            EXPECT_EQ(CurrentResultStep.dynamicStep, t.record);
            if (t.notice[0]) {
                ASSERT_EQ(refusals.boxes().size(), said + 1);
                EXPECT_EQ(refusals.boxes().back().text, t.notice);
            } else {
                EXPECT_EQ(refusals.boxes().size(), said);
            }
        }
    }

    // Played without repeat from the first step: it stops on the last, in order.
    press(6);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 0);
    static std::vector<int32_t> shown;
    shown.clear();
    press(9);
    ASSERT_TRUE(pumpProgramUntil(
        [] {
            if (shown.empty() || shown.back() != CurrentResultStep.dynamicStep) shown.push_back(CurrentResultStep.dynamicStep);
            return DynamicResponseState.playing == 0;
        },
        20000));
    EXPECT_GE(shown.size(), 5u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(CurrentResultStep.dynamicStep, 20);
    EXPECT_FALSE(isToolBarButtonChecked(bar, 9));

    // Zoom up twice and down three times: back to 1 and not zoomed.
    const struct {
        int16_t button;
        double factor;
        uint8_t zoomed;
    } zooms[] = {{12, 2, 1}, {12, 4, 1}, {13, 2, 1}, {13, 1, 0}, {13, 1, 0}};
    for (const auto& z : zooms) {
        press(z.button);
        EXPECT_EQ(historyZoomFactor, z.factor);
        EXPECT_EQ(historyGraphZoomed, z.zoomed);
    }
}

TEST_F(DynamicResponseWindow, TheTextButtonListsTheStepsTimesAndValues) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    std::string path = testSettingsFolder() + "/tip-history.txt";
    ASSERT_TRUE(replaceDialogFieldText(dynamicResponseWindow, 27, path.c_str()));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(dynamicResponseWindow, 26));
    pumpFor(100);
    std::ifstream in(path);
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "    ****    Displacement Norm(Node " + std::to_string(tipIndex + 1) + ")    ***");
    std::getline(in, line);
    EXPECT_EQ(line, "     step         time         value");
    std::getline(in, line);
    EXPECT_EQ(line, "  ----------   ----------   ----------");
    std::getline(in, line);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    int32_t rows = 0;
    while (std::getline(in, line)) {
        int step = 0;
        double time = 0, value = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %lf", &step, &time, &value), 3) << line;
        EXPECT_EQ(step, rows + 1);
        EXPECT_NEAR(time, steps.stepValues[rows], 5e-4 * steps.stepValues[rows]);
        // The norm of a motion along the bar is its size; four digits are written.
        EXPECT_NEAR(value, std::fabs(swing(steps.stepValues[rows])), 0.01 * 2 * F / k + 5e-4 * std::fabs(value));
        ++rows;
    }
    EXPECT_EQ(rows, steps.count);
    in.close();

    // The base picked too (Shift): two records, named "multiSel.txt", one column each; the
    // fixed base stays at 0.
    PixelPoint base = pixelOfModelPoint(0.0, 0.0);
    clickInView(base.x, base.y, simulatedShift);
    pumpFor(200);
    ASSERT_EQ(historyRecordCount, 2);
    EXPECT_EQ(text(27), "multiSel.txt");
    ASSERT_TRUE(replaceDialogFieldText(dynamicResponseWindow, 27, path.c_str()));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(dynamicResponseWindow, 26));
    pumpFor(100);
    std::ifstream two(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(two, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 6u);
    int32_t first = historyRecordNode(0) + 1, second = historyRecordNode(1) + 1;
    char header[96];
    std::snprintf(header, sizeof header, "     step         time        Node %-6d  Node %-6d", (int)first, (int)second);
    // The title, two empty lines, the group's heading and rule, an empty line, the rows.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], header);
    EXPECT_EQ(lines[4], "  ----------   ----------   ----------   ----------");
    EXPECT_EQ(lines[5], "");
    ASSERT_EQ(lines.size(), 6u + (size_t)steps.count);
    for (int32_t s = 0; s < steps.count; ++s) {
        int step = 0;
        double time = 0, a = 0, b = 0;
        ASSERT_EQ(std::sscanf(lines[6 + (size_t)s].c_str(), "%d %lf %lf %lf", &step, &time, &a, &b), 4);
        double tipValue = historyRecordNode(0) == tipIndex ? a : b, baseValue = historyRecordNode(0) == tipIndex ? b : a;
        EXPECT_EQ(step, s + 1);
        EXPECT_EQ(baseValue, 0.0) << s;
        EXPECT_NEAR(tipValue, std::fabs(swing(steps.stepValues[s])), 0.01 * 2 * F / k + 5e-4 * tipValue) << s;
    }
}

TEST_F(DynamicResponseWindow, RecordingFromOneToTenByThreeWritesFourFramesThatThePlayerReads) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    std::string path = testSettingsFolder() + "/swing.ani";
    std::remove(path.c_str());
    static std::vector<std::string> notices;
    notices.clear();
    // The options: refused while the interval is 0, then 1 to 10 by 3.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number != 841) return;
        saveScreenshot(dialog, "dynamic-recording-options");
        AnsweredMessageBoxes boxes(answerOk);
        pressDialogItem(dialog, 3);
        typeIntoDialogItem(dialog, 4, "1");
        typeIntoDialogItem(dialog, 5, "10");
        typeIntoDialogItem(dialog, 6, "0");
        pressDialogItem(dialog, itemOk);
        typeIntoDialogItem(dialog, 4, "0");
        typeIntoDialogItem(dialog, 6, "3");
        pressDialogItem(dialog, itemOk);
        typeIntoDialogItem(dialog, 4, "1");
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        pressDialogItem(dialog, itemOk);
    });
    {
        FileDialogTyping typing(path);
        press(14);
        pumpFor(200);
        EXPECT_TRUE(typing.typed());
    }
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], "The interval should be greater than 0.");
    EXPECT_EQ(notices[1], "The starting frame number is out of range.");
    EXPECT_EQ(recordedDynamicSteps(), (std::vector<int32_t>{0, 3, 6, 9}));
    EXPECT_EQ(CurrentResultStep.dynamicStep, 9);

    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    AnimationFrameTable table;
    const char* refusal = nullptr;
    ASSERT_TRUE(readAnimationHeader(file, &table, &refusal)) << (refusal ? refusal : "");
    ASSERT_EQ(table.frameCount(), 4);
    // Each frame is the view as it shows its step again, every row of it.
    BitmapRef canvas = ViewCanvas.bitmap;
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(table.rects[0].bottom, getBitmapHeight(canvas) - 1);
    const int32_t recorded[] = {0, 3, 6, 9};
    std::vector<std::vector<uint8_t>> frames(4);
    for (int32_t f = 0; f < 4; ++f) {
        std::vector<uint8_t> frame, view((size_t)animationFrameBytes(table.rects[(size_t)f]));
        ASSERT_TRUE(readAnimationFrame(file, table, f, &frame));
        loadDynamicStepResults(recorded[f]);
        CurrentResultStep.dynamicStep = (int16_t)recorded[f];
        refreshResultDisplay();
        readBitmapPixels(ViewCanvas.bitmap, view.data(), (int32_t)view.size());
        EXPECT_EQ(frame, view) << f;
        frames[(size_t)f] = frame;
    }
    // The view follows the steps: the members' displacement diagram stretches as the tip swings.
    for (int32_t f = 1; f < 4; ++f) EXPECT_NE(frames[(size_t)f], frames[(size_t)f - 1]) << f;
    std::fclose(file);
    saveScreenshot(mainFrameWindow, "dynamic-recording-last-frame");

    // The player opens the recording and plays its four frames in turn.
    ASSERT_TRUE(startAnimationPlayer(path.c_str()));
    EXPECT_EQ(animationPlayer().table.frameCount(), 4);
    ASSERT_TRUE(pumpUntil([] { return animationPlayer().shownFrames.size() >= 4; }, 10000));
    EXPECT_EQ(std::vector<int32_t>(animationPlayer().shownFrames.begin(), animationPlayer().shownFrames.begin() + 4),
              (std::vector<int32_t>{0, 1, 2, 3}));
    saveScreenshot(animationPlayerWindow(), "dynamic-recording-played");
    closeAnimationPlayer();
}

// "Repeat animation" turns the play back at both ends of the range; "Display trace" keeps
// the tip's displayed place at each shown step and draws the path in red; another command
// closes the window and frees its tables.
TEST_F(DynamicResponseWindow, RepeatBouncesTheTraceFollowsTheTipAndAnotherCommandCloses) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    const StepBrowseRangeRecord& b = StepBrowseRange;
    ASSERT_EQ(b.first, 0);
    ASSERT_EQ(b.end, 21);
    WindowRef bar = dynamicResponsePlayerBar();

    press(11);
    EXPECT_EQ(DynamicResponseState.showTrace, 1);
    EXPECT_TRUE(isToolBarButtonChecked(bar, 11));
    for (int i = 0; i < 6; ++i) press(8);
    ASSERT_EQ(CurrentResultStep.dynamicStep, 6);
    // A line model's nodes stay put: the place is the node plus the shown displacement.
    // One scale for the run: 0.2 of the bar's length over the largest swing, 2F/k.
    double factor = getDistortionFactor();
    EXPECT_NEAR(factor, 0.2 * 1.0 / (2 * F / k), 0.01 * 0.2 / (2 * F / k));
    for (int32_t s = 0; s <= 6; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(DynamicResponseState.traceRecorded[(size_t)s], 1);
        EXPECT_NEAR(DynamicResponseState.tracePositions[(size_t)s * 3], 1.0 + factor * storedTip(s), 1e-12);
        EXPECT_NEAR(DynamicResponseState.tracePositions[(size_t)s * 3 + 1], 0.0, 1e-12);
    }
    EXPECT_EQ(DynamicResponseState.traceRecorded[7], 0);
    loadDynamicStepResults(CurrentResultStep.dynamicStep);
    saveScreenshot(mainFrameWindow, "dynamic-response-trace");

    // Played with repeat from the first step: on to the last, back to the first, on again.
    press(6);
    press(10);
    EXPECT_EQ(repeatAnimation, 1);
    EXPECT_TRUE(isToolBarButtonChecked(bar, 10));
    static std::vector<int32_t> shown;
    shown.clear();
    press(9);
    ASSERT_TRUE(pumpProgramUntil(
        [] {
            if (shown.empty() || shown.back() != CurrentResultStep.dynamicStep) shown.push_back(CurrentResultStep.dynamicStep);
            // Down from the last step to the first and up again.
            auto last = std::find(shown.begin(), shown.end(), 20);
            return last != shown.end() && std::find(last, shown.end(), 0) != shown.end() && shown.back() >= 3;
        },
        30000));
    EXPECT_EQ(DynamicResponseState.playing, 1);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(std::abs(shown[i] - shown[i - 1]), 20) << i;
    auto top = std::find(shown.begin(), shown.end(), 20);
    EXPECT_TRUE(std::is_sorted(shown.begin(), top + 1));
    auto bottom = std::find(top, shown.end(), 0);
    EXPECT_TRUE(std::is_sorted(top, bottom + 1, std::greater<int32_t>()));
    press(6);
    EXPECT_EQ(DynamicResponseState.playing, 0);
    EXPECT_FALSE(isToolBarButtonChecked(bar, 9));
    press(10);
    EXPECT_EQ(repeatAnimation, 0);
    EXPECT_FALSE(isToolBarButtonChecked(bar, 10));

    // Another command of the menu closes the window.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Nodal Values"));
    pumpFor(200);
    EXPECT_EQ(dynamicResponseWindow, nullptr);
    EXPECT_EQ(dynamicResponsePlayerBar(), nullptr);
    EXPECT_NE(toolState[wordCurrentCommand], commandDynamicResponseWindow);
    EXPECT_EQ(DynamicResponseState.graphValid, 0);
    EXPECT_TRUE(DynamicResponseState.tracePositions.empty());
}

namespace {

// A drag in the graph: the pointer moves to the target with the button held, then lets go.
struct GraphDrag {
    int32_t toX, y;
    uint32_t modifiers;
    int16_t stepWhileHeld = -1;
    uint8_t draggingWhileHeld = 0;
    bool released = false;
};

void moveThenRelease(void* context) {
    static GraphDrag* drag;
    drag = (GraphDrag*)context;
    simulateMouseMove(dynamicResponseWindow, drag->toX, drag->y, simulatedLeft, drag->modifiers);
    scheduleSimulatedInput(150, [](void*) {
        drag->stepWhileHeld = CurrentResultStep.dynamicStep;
        drag->draggingWhileHeld = DynamicResponseState.markerDragging;
        simulateMouseRelease(dynamicResponseWindow, drag->toX, drag->y, simulatedLeft, drag->modifiers);
        drag->released = true;
    }, nullptr);
}

}  // namespace

// Dragging in the plot walks the marker to the step under the pointer (with its guide
// line while held) and sets the next play's direction; Ctrl and drag scrolls a zoomed time
// axis by the pointer's travel and does nothing to an unzoomed one.
TEST_F(DynamicResponseWindow, DraggingInTheGraphPicksStepsAndCtrlDragScrollsTheZoomedAxis) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    const DynamicResponseStateRecord& d = DynamicResponseState;
    PixelRect area;
    getDialogItemClientRect(dynamicResponseWindow, 40, &area);
    auto drag = [&](int32_t fromRow, int32_t toRow, uint32_t modifiers) {
        GraphDrag g{area.left + historyPoint(toRow, 0).x, area.top + d.plotRect.top + 20, modifiers};
        int32_t fromX = area.left + historyPoint(fromRow, 0).x;
        scheduleSimulatedInput(150, moveThenRelease, &g);
        EXPECT_TRUE(simulateMousePress(dynamicResponseWindow, fromX, g.y, simulatedLeft, modifiers));
        static GraphDrag* watched;
        watched = &g;
        EXPECT_TRUE(pumpProgramUntil([] { return watched->released; }, 10000));
        pumpFor(100);
        return g;
    };
    GraphDrag on = drag(5, 15, 0);
    EXPECT_EQ(on.stepWhileHeld, 15);
    EXPECT_EQ(on.draggingWhileHeld, 1);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 15);
    EXPECT_EQ(d.markerDragging, 0);
    EXPECT_EQ(animationDirection, 1);
    GraphDrag back = drag(15, 8, 0);
    EXPECT_EQ(back.stepWhileHeld, 8);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 8);
    EXPECT_EQ(animationDirection, -1);

    // Unzoomed the whole range is in sight: Ctrl and drag leaves the axis and the step.
    double edge = d.leftEdgeTime;
    drag(8, 2, simulatedControl);
    EXPECT_NEAR(d.leftEdgeTime, edge, 1e-12);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 8);

    // Zoomed twice: the span is a quarter of the range; 40 pixels to the left move the
    // left edge 40 pixels' worth of time later.
    press(12);
    press(12);
    ASSERT_EQ(historyZoomFactor, 4.0);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    double spp = d.secondsPerPixel;
    EXPECT_NEAR(spp * (d.plotRect.right - d.plotRect.left), (steps.stepValues[20] - steps.stepValues[0]) / 4, 1e-12);
    edge = d.leftEdgeTime;
    int32_t fromX = area.left + d.plotRect.left + 100;
    GraphDrag g{fromX - 40, area.top + d.plotRect.top + 20, simulatedControl};
    scheduleSimulatedInput(150, moveThenRelease, &g);
    EXPECT_TRUE(simulateMousePress(dynamicResponseWindow, fromX, g.y, simulatedLeft, simulatedControl));
    static GraphDrag* watched;
    watched = &g;
    EXPECT_TRUE(pumpProgramUntil([] { return watched->released; }, 10000));
    pumpFor(100);
    EXPECT_NEAR(d.leftEdgeTime, edge + 40 * spp, 1e-12);
    // The shown step stays inside the visible span.
    double t = steps.stepValues[CurrentResultStep.dynamicStep];
    EXPECT_GE(t, d.leftEdgeTime - 1e-12);
    EXPECT_LE(t, d.leftEdgeTime + spp * (d.plotRect.right - d.plotRect.left) + 1e-12);
    saveScreenshot(dynamicResponseWindow, "dynamic-response-zoomed-scrolled");
}

// The Z items of a plane model ("---") are refused and the combo keeps its item; the item
// chosen again while the window is open only raises it; after a modal analysis nothing
// opens but the notice.
TEST_F(DynamicResponseWindow, PlaneModelsRefuseTheZItemsAndAModalRunOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    WindowRef combo = getDialogItem(dynamicResponseWindow, 5);
    ASSERT_EQ(getControlStringCount(combo), 12);
    for (int32_t entry : {3, 7, 11}) {
        char text[64] = {};
        getControlString(combo, entry, text, sizeof text);
        EXPECT_STREQ(text, "---") << entry;
    }
    ASSERT_TRUE(chooseComboEntryByKeys(dynamicResponseWindow, 5, "Displacement in Y"));
    pumpFor(100);
    ASSERT_EQ(DynamicResponseState.historyItem, 3);
    // One key down reaches "---": refused, the combo is back on "Displacement in Y".
    activateWindowForInput(dynamicResponseWindow);
    focusDialogItem(dynamicResponseWindow, 5);
    pumpFor(30);
    simulateKey(vkDown);
    pumpFor(200);
    EXPECT_EQ(DynamicResponseState.historyItem, 3);
    EXPECT_EQ(getControlSelection(combo), 2);

    press(8);
    press(8);
    WindowRef window = dynamicResponseWindow;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Dynamic Response History"));
    pumpFor(100);
    EXPECT_EQ(dynamicResponseWindow, window);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 2);
    EXPECT_EQ(DynamicResponseState.historyItem, 3);

    closeDynamicResponseWindow(0);
    ASSERT_EQ(dynamicResponseWindow, nullptr);
    int16_t command = toolState[wordCurrentCommand];
    dynamicSettings.solutionMethod = solveModalAnalysis;
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Dynamic Response History"));
        pumpFor(200);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "No dynamic response for modal analysis!");
    }
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    EXPECT_EQ(dynamicResponseWindow, nullptr);
    EXPECT_EQ(toolState[wordCurrentCommand], command);
}

TEST_F(DynamicResponseWindow, PrintingPutsWhatTheWindowShowsOnThePage) {
    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    ASSERT_TRUE(chooseComboEntryByKeys(dynamicResponseWindow, 5, "Displacement in X"));
    pumpFor(100);
    EXPECT_EQ(printedWindowMisses(dynamicResponseWindow, testArtifactPath("dynamic-response-printed.pdf")),
              std::vector<std::string>{});
}

// A node made from two parent nodes (a fetched model) has no stored motion: choosing
// another item refuses with the notice, and the graph keeps the rows it had.
TEST_F(DynamicResponseWindow, ANodeMadeFromTwoParentsIsRefusedAndTheRowsStay) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    ASSERT_TRUE(chooseComboEntryByKeys(dynamicResponseWindow, 5, "Displacement in X"));
    pumpFor(100);
    const int32_t steps = resultArea.resultStepCatalogue[dynamicStepList].count;
    std::vector<double> before;
    for (int32_t s = 0; s < steps; ++s) before.push_back(historyValue(s, 0));
    ASSERT_GT(before.back(), 0.0);
    Node* tipNode = modelTables.nodeTable[tipIndex];
    Node* other = modelTables.nodeTable[tipIndex == 0 ? 1 : 0];
    sectionNodeData(tipNode).parents[0] = sectionNodeData(tipNode).parents[1] = other;
    {
        // One key down, to "Displacement in Y".
        AnsweredMessageBoxes boxes(answerOk);
        activateWindowForInput(dynamicResponseWindow);
        focusDialogItem(dynamicResponseWindow, 5);
        pumpFor(30);
        simulateKey(vkDown);
        pumpFor(200);
        EXPECT_EQ(DynamicResponseState.historyItem, 3);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Dynamic motion cannot be displayed for fetched models");
    }
    for (int32_t s = 0; s < steps; ++s) EXPECT_EQ(historyValue(s, 0), before[(size_t)s]) << s;
    // One of its own parents is an ordinary node: read again.
    sectionNodeData(tipNode).parents[0] = tipNode;
    ASSERT_TRUE(chooseComboEntryByKeys(dynamicResponseWindow, 5, "Displacement in X"));
    pumpFor(100);
    for (int32_t s = 0; s < steps; ++s) EXPECT_NEAR(historyValue(s, 0), before[(size_t)s], 1e-15) << s;
    setSectionNodeValues(tipNode, 0.0, 0.0);
}

TEST(ModalAmplitudes, TurningPointsKeepTheirMagnitudesAndTheEnvelopeOfASteadySwingIsItsAmplitude) {
    // One turning point: its magnitude at the first index, at itself and at the last.
    {
        double a[] = {0.0, 1.0, 2.0, 3.0, 2.0, 1.0, 0.5};
        markAmplitudeTurningPoints(a, 7);
        const double expected[] = {3.0, -1.0, -1.0, 3.0, -1.0, -1.0, 3.0};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], expected[i]) << i;
    }
    // A steady swing of amplitude 2 sampled at its peaks and troughs, a quarter period
    // being two rows: the turning points alone are kept, then the envelope is 2 throughout.
    {
        std::vector<double> a(17);
        for (int i = 0; i < 17; ++i) a[(size_t)i] = 2.0 * std::cos(M_PI * i / 4.0);
        markAmplitudeTurningPoints(a.data(), 17);
        for (int i = 0; i < 17; ++i) EXPECT_NEAR(a[(size_t)i], i % 4 == 0 ? 2.0 : -1.0, 1e-12) << i;
        interpolateAmplitudeEnvelope(a.data(), 17, 2.0);
        for (int i = 0; i < 17; ++i) EXPECT_NEAR(a[(size_t)i], 2.0, 1e-12) << i;
    }
    // A growing swing: the spline through its turning points, never above the peak.
    {
        std::vector<double> a(13);
        for (int i = 0; i < 13; ++i) a[(size_t)i] = (1.0 + i) * std::cos(M_PI * i / 2.0);
        markAmplitudeTurningPoints(a.data(), 13);
        EXPECT_EQ(a[0], 3.0);
        EXPECT_EQ(a[2], 3.0);
        EXPECT_EQ(a[10], 11.0);
        EXPECT_EQ(a[12], 11.0);
        interpolateAmplitudeEnvelope(a.data(), 13, 11.0);
        for (int i = 0; i < 13; ++i) {
            EXPECT_GT(a[(size_t)i], 0.0) << i;
            EXPECT_LE(a[(size_t)i], 11.0) << i;
        }
        // Between equally spaced knots on a line the natural spline keeps near the line.
        EXPECT_NEAR(a[5], 6.0, 0.25);
    }
}

namespace {

// The swinging mass solved by superposing its one mode. M-orthonormal, the mode is
// 1/sqrt(m) at the tip, so the mode's displacement is sqrt(m) u = sqrt(2) F/k (1 - cos wt).
class DynamicModeView : public DynamicResponseWindow {
protected:
    void chooseMethod() override {
        dynamicSettings.solutionMethod = solveByModeSuperposition;
        dynamicSettings.modeCount = 1;
        storeDynamicSettingsInModel();
    }
};

}  // namespace

TEST_F(DynamicModeView, TheModeViewGraphsTheModesResponseAndShowsItsShapeAtTheStepsResponse) {
    ASSERT_NO_FATAL_FAILURE(openFromTheMenuAndPickTheTip());
    WindowRef window = dynamicResponseWindow;
    // Mode superposition offers the two views and the relative scale, not the rigid-body offset.
    for (int16_t item : {19, 20, 31}) EXPECT_TRUE(isWindowVisible(getDialogItem(window, item))) << item;
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 29)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 16)));
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 21);
    std::vector<double> stored;
    for (int32_t s = 0; s < steps.count; ++s) stored.push_back(storedTip(s));
    loadDynamicStepResults(CurrentResultStep.dynamicStep);

    ASSERT_TRUE(clickDialogItem(window, 20));
    pumpFor(200);
    ASSERT_EQ(dynamicDisplayMode, 1);
    EXPECT_TRUE(isWindowVisible(getDialogItem(window, 16)));
    EXPECT_EQ(text(27), "mode1.txt");
    EXPECT_EQ(text(16), "1");
    ASSERT_EQ(historyRecordCount, 1);
    WindowRef combo = getDialogItem(window, 5);
    ASSERT_EQ(getControlStringCount(combo), 5);
    char entry[64] = {};
    getControlString(combo, 3, entry, sizeof entry);
    EXPECT_STREQ(entry, "Modal Amplitude");
    EXPECT_NEAR(modeOmega, w, 1e-9 * w);

    // The graph's rows are the mode's stored displacement: the tip's motion over the mode's
    // value there, and the closed form.
    const double phi = 1.0 / std::sqrt(2.0);
    double largest = 0.0;
    for (int32_t s = 0; s < steps.count; ++s) {
        double q = historyValue(s, 0);
        EXPECT_NEAR(std::fabs(q * phi), std::fabs(stored[(size_t)s]), 1e-12 + 1e-9 * std::fabs(stored[(size_t)s])) << s;
        EXPECT_NEAR(std::fabs(q), std::sqrt(2.0) * swing(steps.stepValues[s]), 0.01 * std::sqrt(2.0) * 2 * F / k) << s;
        largest = std::max(largest, std::fabs(q));
    }
    ASSERT_EQ(DynamicResponseState.graphValid, 1);
    // The shape's scale: 0.2 of the bar's length over the mode's tip value times the largest
    // response, so the largest shown motion is 0.2 of the bar whatever the step.
    EXPECT_NEAR(DisplayScaleFactors.automaticDeformationScale, 0.2 * 1.0 / (phi * largest), 1e-9 * 0.2 / (phi * largest));
    EXPECT_NEAR(DisplayScaleFactors.automaticDeformationScale, 0.2 / (2 * F / k), 0.01 * 0.2 / (2 * F / k));
    saveScreenshot(window, "dynamic-mode-view");

    // Stepped on: the shown shape is the mode times its response, the tip's stored motion.
    for (int i = 0; i < 7; ++i) press(8);
    ASSERT_EQ(CurrentResultStep.dynamicStep, 7);
    double u[3];
    getNodeDisplacement(tipIndex, u);
    EXPECT_NEAR(u[0], stored[7], 1e-12 + 1e-9 * std::fabs(stored[7]));
    saveScreenshot(mainFrameWindow, "dynamic-mode-view-shape");

    // The periodic cycle: the unit sine at the mode's frequency, on an axis of -1 to 1.
    ASSERT_TRUE(chooseComboEntryByKeys(window, 5, "Periodic Cycle"));
    pumpFor(200);
    ASSERT_EQ(DynamicResponseState.modeItem, 5);
    for (int32_t s = 0; s < steps.count; ++s) EXPECT_NEAR(historyValue(s, 0), std::sin(w * steps.stepValues[s]), 1e-9) << s;
    double lo = 0, hi = 0;
    getModalResponseRange(&lo, &hi);
    EXPECT_EQ(lo, -1.0);
    EXPECT_EQ(hi, 1.0);
    getNodeDisplacement(tipIndex, u);
    EXPECT_NEAR(u[0], phi * std::sin(w * steps.stepValues[7]), 1e-9);
    saveScreenshot(window, "dynamic-mode-periodic-cycle");

    // The listing names the item and the mode.
    std::string path = testSettingsFolder() + "/mode-history.txt";
    ASSERT_TRUE(replaceDialogFieldText(window, 27, path.c_str()));
    pumpFor(50);
    ASSERT_TRUE(clickDialogItem(window, 26));
    pumpFor(100);
    {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "    ****    Periodic Cycle(Mode 1)    ***");
    }

    // Typed mode numbers out of range are put back to the nearest mode.
    {
        AnsweredMessageBoxes refusals(answerOk);
        for (const char* typed : {"0", "5"}) {
            PixelRect field;
            getDialogItemScreenRect(window, 16, &field);
            replaceDialogFieldText(window, 16, typed);
            pressKeyInField(field, vkReturn);
            pumpFor(200);
            EXPECT_EQ(currentMode, 0) << typed;
            EXPECT_EQ(text(16), "1") << typed;
        }
        ASSERT_EQ(refusals.boxes().size(), 2u);
        EXPECT_EQ(refusals.boxes()[0].text, "Mode No. should be greater than 0!");
        EXPECT_EQ(refusals.boxes()[1].text, "Mode No. should not exceed the total number of computed modes(1)!");
    }

    // A run whose modes never moved keeps the plain vector's scale instead of dividing by 0.
    {
        ModalResponseTables kept = DynamicResponseState.modal;
        ASSERT_TRUE(chooseComboEntryByKeys(window, 5, "Displacement"));
        pumpFor(200);
        DynamicResponseState.modal.overallMaxima = {0, 0, 0};
        DynamicResponseState.modal.overallMinima = {0, 0, 0};
        restoreNodeCoordinates();
        computeModeShapeScale(0);
        EXPECT_NEAR(DisplayScaleFactors.automaticDeformationScale, 0.2 * 1.0 / phi, 1e-9);
        DynamicResponseState.modal = kept;
    }

    // Back to the history view: the picked tip's record again.
    ASSERT_TRUE(clickDialogItem(window, 19));
    pumpFor(200);
    EXPECT_EQ(dynamicDisplayMode, 0);
    EXPECT_FALSE(isWindowVisible(getDialogItem(window, 16)));
    ASSERT_EQ(historyRecordCount, 1);
    EXPECT_EQ(historyRecordNode(0), tipIndex);
    EXPECT_EQ(getControlStringCount(combo), 12);
}

// The run keeps its modes with its first step: the Mode Shape Control opens on them.
TEST_F(DynamicModeView, TheModeShapeControlOpensOnTheRunsModes) {
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Mode Shape"));
    pumpFor(200);
    ASSERT_NE(modeShapeWindow, nullptr);
    EXPECT_EQ(modeCount, 1);
    EXPECT_NEAR(modeOmega, w, 1e-9 * w);
    closeModeShapeControl(0);
}
