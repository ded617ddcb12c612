// The proportional limit of an elasto-plastic run: a plane stress strip (E, section A,
// Poisson's ratio 0, von Mises with yield stress sy and hardening H) pulled by P in N
// equal increments carries s = (i / N) P / A after increment i, the same at every
// point, so the last elastic increment is the largest i with (i / N) P < sy A. The run
// keeps it with its results; the Multi-step View's load-factor graph draws a blue line
// there and names its load factor in blue.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/records/element_types.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/result_area_reader.h"
#include "platform/device_contexts.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_primitives.h"
#include "platform/menus.h"
#include "graphics/views/view_projection.h"
#include "results/multi_step_graph.h"
#include "results/result_steps.h"
#include "results/result_windows.h"
#include "session/tool_state.h"
#include "shell/command_dispatch.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double E = 1000.0, A = 1.0, L = 4.0, P = 10.0, H = 1000.0;
constexpr int16_t N = 10;

class PulledStrip : public SolvedModel {
protected:
    void TearDown() override {
        analysisSettings.materialNonlinear = 0;
        SolvedModel::TearDown();
    }
    void build(double sy, bool keepEveryIncrement) {
        useKind(elementPlaneStress);
        analysisSettings.materialNonlinear = 1;
        initAnalysisOptionDefaults();
        analysisSettings.loadIncrementCount = N;
        setUniformLoadSteps(N);
        analysisSettings.iterationsPerStep = 60;
        analysisSettings.convergenceTolerance = 1e-4;
        analysisSettings.stiffnessUpdate = 2;
        analysisSettings.failureFactorAnalysis = 0;
        analysisSettings.safetyFactorAnalysis = 0;
        analysisSettings.keepIntermediateResults = keepEveryIncrement ? 1 : 0;
        PropertySet* strip = material(elementPlaneStress, E, 0.0, 1.0);
        strip->materialModel = materialVonMises;
        for (int m = 0; m < 2; ++m) {
            strip->parameters.yieldStress[m] = sy;
            strip->parameters.tensileStrength[m] = 1e20;
            strip->parameters.hardening[m] = H;
        }
        mesh = quadraticMesh(strip, 0.0, L, 0.0, A, 4, 1);
        mesh.at(0, 0)->boundarySet = support(3);
        BoundarySet* along = support(1);
        mesh.at(0, 1)->boundarySet = along;
        mesh.at(0, 2)->boundarySet = along;
        load(loadUniform, loadDirectionX, P / A, loadObjectCurves, {edge(mesh.column(8), 3)});
        modelFileState.analysisOptionFlags[outputDisplacement] = 1;
        modelFileState.analysisOptionFlags[outputNormalStress] = 1;
    }
    // The closed form: increments whose stress stays below sy; 0 when the first already
    // yields or none does.
    static int32_t elasticIncrements(double sy) {
        int32_t i = 0;
        while (i < N && (i + 1) * P / N < sy * A) ++i;
        return i == N ? 0 : i;
    }
    QuadraticMesh mesh;
};

TEST_F(PulledStrip, TheRunKeepsItsLastElasticIncrementWithItsResults) {
    struct Case {
        double sy;
        int32_t limit;
    } cases[] = {
        {3.5, 3},    // s = 1, 2, 3 elastic; 4 yields
        {7.2, 7},
        {0.5, 0},    // the first increment already yields
        {1e6, 0},    // never yields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sy);
        ASSERT_EQ(elasticIncrements(c.sy), c.limit);
        clearModelTables();
        build(c.sy, true);
        solve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        resultArea.stepResultHeader[proportionalLimitHeaderWord] = -7;
        clearModelTables();
        ASSERT_TRUE(readModelFile(path().c_str()));
        EXPECT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], c.limit);
    }
    // A linear run after a yielding one stores none.
    clearModelTables();
    build(3.5, true);
    solve();
    ASSERT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], 3);
    analysisSettings.materialNonlinear = 0;
    modelFileState.modelModifiedFlag = 1;
    solve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], 0);
}

void answerDialogs(WindowRef dialog, uint16_t number) {
    if (number == elastoPlasticOptions) {
        if (!isCheckBoxChecked(dialog, 24)) clickDialogButton(getDialogItem(dialog, 24));   // keep every increment
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The strip built before the program shows it, with the yield stress given in tenths.
template <int tenths>
class StripOfYield : public PulledStrip {
protected:
    static constexpr double sy = tenths / 10.0;
    void SetUp() override {
        PulledStrip::SetUp();
        build(sy, false);
    }
};

template <class Strip>
class StripGraph : public InRunningFrame<Strip> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        MultiStepOptions.consistentScale = 0;
        InRunningFrame<Strip>::TearDown();
    }
    // Solve, Contour, Multi-step View, Graph, Consistent Scale and a node inside the strip, by
    // clicks; the graph's canvas.
    WindowRef showGraphOfATopNode() {
        this->openSavedModelInView();
        if (this->HasFatalFailure()) return nullptr;
        acceptRunOptionsAsTheyOpen(false);
        setModalDialogObserver(answerDialogs);
        {
            AnsweredMessageBoxes boxes(answerOk);
            EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
            pumpProgramFor(200);
            for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "box: " << box.text;
        }
        EXPECT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(resultArea.resultStepCatalogue[nonlinearStepList].position, N);
        updateMenuStates();
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
        pumpFor(30);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
        pumpFor(100);
        WindowRef window = multiStepViewWindow;
        if (!window) return nullptr;
        EXPECT_TRUE(clickDialogItem(window, 10));   // Graph
        pumpFor(200);
        EXPECT_TRUE(clickDialogItem(window, 7));    // Consistent Scale
        pumpFor(200);
        int32_t at[2];
        projectPointToWindow(this->mesh.at(2, 1)->coordinates, at);   // inside the strip
        clickInView(at[0], at[1]);
        pumpFor(300);
        EXPECT_EQ(historyRecordCount, 1);
        return window;
    }
    // Blue pixels of the canvas in the rectangle; text is smoothed, so blue is what is
    // mostly blue.
    static int32_t bluePixels(WindowRef canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
        DcRef dc = getWindowDc(canvas);
        int32_t count = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) {
                ColorRef c = getPixelColor(dc, x, y);
                int32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                count += b >= 160 && r <= 120 && g <= 120 ? 1 : 0;
            }
        releaseDc(dc);
        return count;
    }
};

class YieldingStripGraph : public StripGraph<StripOfYield<35>> {};
class ElasticStripGraph : public StripGraph<StripOfYield<10000000>> {};

TEST_F(YieldingStripGraph, TheLoadFactorGraphOfAYieldingRunMarksItsProportionalLimitInBlue) {
    const int32_t limit = elasticIncrements(sy);
    ASSERT_EQ(limit, 3);
    WindowRef window = showGraphOfATopNode();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(resultArea.stepResultHeader[proportionalLimitHeaderWord], limit);
    std::string shot = saveScreenshot(window, "multi-step-proportional-limit");
    WindowRef canvas = getDialogItem(window, 30);
    PixelRect area;
    getClientRect(canvas, &area);
    const int32_t width = area.right - 80, top = 30, bottom = area.bottom - 25;
    // The line stands at load factor limit / N of the axis, the full height of the plot.
    const int32_t x = 60 + (int32_t)std::lround((double)limit / N * width);
    const int32_t middle = (top + bottom) / 2;
    EXPECT_GE(bluePixels(canvas, x - 1, middle - 20, x + 1, middle + 20), 30) << shot;
    // And nowhere else along that height.
    EXPECT_EQ(bluePixels(canvas, 61, middle - 20, x - 3, middle + 20), 0) << shot;
    EXPECT_EQ(bluePixels(canvas, x + 3, middle - 20, 60 + width - 5, middle + 20), 0) << shot;
    // The caption's blue text on the line ending at top - 2, short of the marked last point.
    EXPECT_GT(bluePixels(canvas, 230, top - 16, 60 + width - 4, top - 1), 10) << shot;
}

TEST_F(ElasticStripGraph, AGraphOfARunThatNeverYieldsHasNoProportionalLimit) {
    WindowRef window = showGraphOfATopNode();
    ASSERT_NE(window, nullptr);
    std::string shot = saveScreenshot(window, "multi-step-no-proportional-limit");
    WindowRef canvas = getDialogItem(window, 30);
    PixelRect area;
    getClientRect(canvas, &area);
    const int32_t width = area.right - 80, top = 30, bottom = area.bottom - 25;
    // Only the marked last point is blue: nothing inside the plot short of it, no caption.
    EXPECT_EQ(bluePixels(canvas, 61, top + 5, 60 + width - 5, bottom - 5), 0) << shot;
    EXPECT_EQ(bluePixels(canvas, 230, top - 16, 60 + width - 4, top - 1), 0) << shot;
}

}  // namespace
