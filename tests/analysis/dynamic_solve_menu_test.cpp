// The user's road to the dynamic analyses: in the running frame, a slender strip
// saved with the dynamic option is solved by choosing Solve from the Solve menu,
// once for its natural modes and once stepped in time by direct integration; a mass
// on a bar whose support is shaken, stepped with the options chosen in the dialog (and
// refused where a penalty holds that support in local axes);
// a bar that yields under a sudden pull, stepped by the nonlinear options of the dialog;
// and the mass driven by a ramp force whose series is typed in the load window.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "tests/support/user_input.h"

#include "analysis/options/analysis_options.h"
#include "analysis/options/dynamic_analysis_options.h"
#include "analysis/drivers/dynamic_settings.h"
#include "model/model_file_layout.h"
#include "platform/dialog_templates.h"
#include "analysis/solvers/eigen_extraction.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/elements/skew_supports.h"
#include "analysis/drivers/solve_command.h"
#include "analysis/solvers/solver_status.h"
#include "attributes/windows/assignment_panels.h"
#include "attributes/windows/attribute_windows.h"
#include "attributes/windows/dynamic_motion_window.h"
#include "platform/dialog_item_tips.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/windows/load_window.h"
#include "attributes/records/loads.h"
#include "attributes/windows/series_dialogs.h"
#include "platform/dialog_items.h"
#include "platform/input_simulation.h"
#include "platform/tool_bar_controls.h"
#include "graphics/rendering/model_drawing.h"
#include "model/element_type_codes.h"
#include "model/model_file_commands.h"
#include "model/result_area_reader.h"
#include "model/stage_run_table.h"
#include "results/result_menus.h"
#include "results/multi_step_view.h"
#include "results/deformed_shape.h"
#include "platform/drawing_targets.h"
#include "graphics/rendering/render_switches.h"
#include "tests/graphics/view_fixture.h"
#include "results/result_steps.h"
#include "results/result_views.h"
#include "results/result_windows.h"
#include "platform/memory_blocks.h"
#include "platform/menus.h"
#include "platform/settings_folder.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/frame_window.h"
#include "platform/window_wrappers.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "tests/analysis/base_motion_closed_form.h"
#include "tests/analysis/nonlinear_dynamic_models.h"
#include "tests/support/test_support.h"
#include "tests/support/view_input.h"
#include "graphics/views/views.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What the user does in the options dialog of the next run.
std::function<void(WindowRef)> optionsScript;
// ... and in the load condition window's time series dialog.
std::function<void(WindowRef)> seriesScript;
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number == dynamicOptions && optionsScript) optionsScript(dialog);
    if (number == loadTimeSeriesDialog && seriesScript) seriesScript(dialog);
}
void click(WindowRef dialog, int16_t item) {
    clickDialogButton(getDialogItem(dialog, item));
    if (item != itemOk && item != itemCancel) pumpOneMessage();
}
void type(WindowRef dialog, int16_t item, const char* text) { setItemWindowText(getDialogItem(dialog, item), text); }

// What the user chooses in the options dialog of the next session of a stepped run.
struct SessionChoices {
    int16_t method = dynamicDirect, integration = dynamicNewmark, outputItem = 0;
    const char *lastStep = "600", *fromStep = nullptr, *shot = nullptr, *perFile = nullptr;
    bool multiple = false;
    std::vector<std::string> offered;   // the "From" list as the dialog opened
};
SessionChoices sessions;

void chooseSessionOptions(WindowRef dialog) {
    const SessionChoices& c = sessions;
    click(dialog, c.method);
    click(dialog, c.integration);
    click(dialog, dynamicLumped);
    type(dialog, dynamicTimeStep, "0.00157079632679490");
    if (!getButtonCheckState(getDialogItem(dialog, dynamicSaveEvery))) click(dialog, dynamicSaveEvery);
    type(dialog, dynamicSaveInterval, "100");
    WindowRef from = getDialogItem(dialog, dynamicStartStep);
    sessions.offered.clear();
    for (int32_t i = 0; i < getControlStringCount(from); ++i) {
        char text[32] = {};
        getControlString(from, i, text, sizeof text);
        sessions.offered.push_back(text);
    }
    if (c.multiple) click(dialog, dynamicMultipleSessions);
    if (c.outputItem) click(dialog, c.outputItem);
    if (c.perFile) type(dialog, dynamicStepsPerFile, c.perFile);
    if (c.fromStep) {
        EXPECT_TRUE(chooseComboEntryByKeys(dialog, dynamicStartStep, c.fromStep));
    }
    type(dialog, dynamicEndStep, c.lastStep);
    if (c.shot) saveScreenshot(dialog, c.shot);
    click(dialog, itemOk);
}

class DynamicSolveMenu : public InRunningFrame<YieldingBarModel> {
protected:
    int16_t keptConstraintMethod = solverPreferences.constraintMethod;
    void TearDown() override {
        if (multiStepViewWindow) closeStepBrowser(0);
        if (multiStepViewWindowB) closeDynamicMultiStepView(0);
        optionsScript = nullptr;
        seriesScript = nullptr;
        solverPreferences.constraintMethod = keptConstraintMethod;
        InRunningFrame<YieldingBarModel>::TearDown();
    }
    // The enabled items (1-based) among the first 15 of Postpro and the 4 of its
    // "Dynamic Response Spectrum" submenu, as the menus stand after the run.
    static std::vector<int32_t> enabledItems(int16_t menuId, int32_t count) {
        updateMenuStates();
        std::vector<int32_t> on;
        MenuRef menu = menuHandleById(menuId);
        for (int32_t i = 0; i < count; ++i)
            if (menu && !(getMenuEntryState(menu, i) & menuEntryGrayed)) on.push_back(i + 1);
        return on;
    }
    // A cantilever strip 10 long and 0.2 deep of 20 eight-node elements; its tip node.
    Node* buildCantilever() {
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementPlaneStress, 1e7, 0.0, 1.0, 2.0);
        const int elements = 20, columns = 2 * elements + 1;
        std::vector<Node*> grid((size_t)columns * 3, nullptr);
        auto at = [&](int i, int j) -> Node* {
            Node*& n = grid[(size_t)j * columns + i];
            if (!n) n = node(i * 10.0 / (columns - 1), j * 0.1);
            return n;
        };
        std::vector<Element*> list;
        for (int e = 0; e < elements; ++e) {
            int i = 2 * e;
            list.push_back(elementOf({at(i, 0), at(i + 1, 0), at(i + 2, 0), at(i + 2, 1), at(i + 2, 2), at(i + 1, 2),
                                      at(i, 2), at(i, 1)},
                                     set, 2));
        }
        surfaceOf(list);
        BoundarySet* fixed = support(3);
        for (int j = 0; j < 3; ++j) at(0, j)->boundarySet = fixed;
        return at(columns - 1, 1);
    }
    // A bar of stiffness 800 along X from base to tip, the tip a mass of 2 (omega = 20)
    // held across the bar; the base's support is left to the caller. The bar's own mass
    // per length is density.
    Node* buildMassOnBar(Node** base, double density = 0.0) {
        useKind(elementTruss2d);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementTruss2d, 800.0, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0;
        set->parameters.unitWeight[0] = density;
        *base = node(0, 0);
        Node* tip = node(1, 0);
        Curve* bar = edge({*base, tip});
        for (int16_t k = 0; k < bar->lineElementCount; ++k) bar->lineElements[k]->propertySet = set;
        tip->boundarySet = support(2);
        DynamicMotionSet* mass = appendDynamicMotionSet();
        mass->motionType = motionNodalMass;
        mass->values[0] = 2.0;
        tip->dynamicMotionSet = mass;
        return tip;
    }
    // The user's next run: Newmark, lumped masses, three periods of 2 pi / 20 in steps of
    // a two-hundredth, every hundredth kept.
    static void stepThreePeriodsOfTheMassOnBar(const char* screenshot) {
        setModalDialogObserver(answerOptions);
        static const char* shot;
        shot = screenshot;
        optionsScript = [](WindowRef dialog) {
            click(dialog, dynamicDirect);
            click(dialog, dynamicNewmark);
            click(dialog, dynamicLumped);
            type(dialog, dynamicTimeStep, "0.00157079632679490");
            type(dialog, dynamicEndStep, "600");
            click(dialog, dynamicSaveEvery);
            type(dialog, dynamicSaveInterval, "100");
            if (shot) saveScreenshot(dialog, shot);
            click(dialog, itemOk);
        };
    }
    // The steps kept from the mass on a bar whose base is shaken as 0.01 sin 12 t:
    // m u'' + k (u - A sin W t) = 0 from rest, within 1 % of the peak. The base is kept
    // in its own axes; along is the X component of the direction it is shaken in.
    void expectTheMassToFollowTheShakenBase(Node* base, Node* tip, double along = 1.0) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(steps.count, 7);
        const double A = 0.01, W = 12.0, w = 20.0;
        auto exact = [&](double t) { return A * w * w / (w * w - W * W) * (std::sin(W * t) - W / w * std::sin(w * t)); };
        const double peak = A * w * w / (w * w - W * W) * (1 + W / w);
        for (int32_t k = 1; k < steps.count; ++k) {
            double t = steps.stepValues[k];
            FILE* file = fopen(path().c_str(), "rb");
            ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[k]));
            fclose(file);
            EXPECT_NEAR(nodeValues(resultNodalValues, base, 2)[0], A * std::sin(W * t), 1e-9) << t;
            EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[0], along * exact(t), 0.01 * peak) << t;
        }
    }
    // The mass on the bar held at its base, pushed by a force of 8 applied at once, its
    // sessions answered by chooseSessionOptions; the tip's index in the node table.
    int32_t buildLoadedMassOnBar() {
        Node* base = nullptr;
        Node* tip = buildMassOnBar(&base);
        base->boundarySet = support(3);
        applyAtOnce(load(loadNodalForce, loadDirectionX, 8.0, loadObjectNodes, {tip}));
        resetDynamicSettings();
        storeDynamicSettingsInModel();
        saveModel();
        sessions = SessionChoices{};
        setModalDialogObserver(answerOptions);
        optionsScript = chooseSessionOptions;
        return 1;
    }
    // The tip's displacement at every kept step, read as the result views read a step.
    static std::vector<double> keptTipSteps(int32_t tipIndex, std::vector<int32_t>* numbers) {
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        std::vector<double> u;
        numbers->clear();
        for (int32_t k = 0; k < steps.count; ++k) {
            EXPECT_TRUE(loadResultStep(dynamicStepList, k)) << k;
            numbers->push_back(steps.stepNumbers[k]);
            u.push_back(nodeValues(resultNodalValues, modelTables.nodeTable[tipIndex], 2)[0]);
        }
        return u;
    }
    // Chooses Solve; a model without loads asks first, and the user goes on. Any other
    // box is a fault, unless the caller collects the notices.
    void chooseSolve(bool withoutLoads = false, std::vector<std::string>* notices = nullptr) {
        AnsweredMessageBoxes boxes(answerYes);
        analysisSetup.solutionState = 1;
        ASSERT_TRUE(chooseMenuEntry(menuHandleById(menuSolve), 14 - 1));
        for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        size_t first = 0;
        if (withoutLoads) {
            ASSERT_FALSE(boxes.boxes().empty());
            EXPECT_EQ(boxes.boxes()[0].text, "Load conditions are not assigned!");
            first = 1;
        }
        for (size_t k = first; k < boxes.boxes().size(); ++k) {
            if (notices) notices->push_back(boxes.boxes()[k].text);
            else ADD_FAILURE() << "unexpected box: " << boxes.boxes()[k].text;
        }
    }
};

TEST_F(DynamicSolveMenu, ModesAndATimeHistoryFromTheSolveMenu) {
    Node* tip = buildCantilever();
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveModalAnalysis;
    dynamicSettings.modeCount = 2;
    dynamicSettings.massKind = consistentMass;
    storeDynamicSettingsInModel();
    saveModel();
    chooseSolve(true);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path().c_str(), values, 4, &count));
    ASSERT_EQ(count, 2);
    double EI = 1e7 * 0.2 * 0.2 * 0.2 / 12, m = 2.0 * 0.2;
    double first = 1.8751 * 1.8751 * std::sqrt(EI / (m * 1e4));
    EXPECT_NEAR(std::sqrt(values[0]), first, 0.01 * first);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("modes-solved-from-menu.png").c_str()));
    // Only modes to show: of the step displays none stays, the mode shapes and the
    // seismic spectrum come (the yield surface needs a plastic static run).
    EXPECT_EQ(enabledItems(menuPostprocessing, 15), (std::vector<int32_t>{8, 9, 10, 14, 15}));
    EXPECT_EQ(enabledItems(menuResponseSpectrum, 4), (std::vector<int32_t>{1}));

    // The same strip under a tip load applied at once, stepped by Newmark's method
    // with heavy Rayleigh damping: it settles at the static deflection P L^3 / 3 EI.
    applyAtOnce(load(loadNodalForce, loadDirectionY, 1.0, loadObjectNodes, {tip}));
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = consistentMass;
    dynamicSettings.dampingOption = dampingRayleigh;
    dynamicSettings.massDamping = 6.4;
    dynamicSettings.stiffnessDamping = 0.02;
    dynamicSettings.timeStep = 0.01;
    dynamicSettings.lastStep = 299;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 100;
    storeDynamicSettingsInModel();
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 4);
    EXPECT_EQ(steps.stepNumbers[3], 299);
    EXPECT_NEAR(steps.stepValues[3], 3.0, 1e-9);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[3]));
    fclose(file);
    double statics = 1000.0 / (3 * EI);
    EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[1], statics, 0.02 * statics);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("time-history-solved-from-menu.png").c_str()));
    // Steps in time: the step items come back, the mode shapes go; no ground motion in Z
    // for a plane model.
    EXPECT_EQ(enabledItems(menuPostprocessing, 15), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14}));
    EXPECT_EQ(enabledItems(menuResponseSpectrum, 4), (std::vector<int32_t>{1, 2, 3}));

    // Postpro > "Multi-step View" opens the player form, which walks the kept time steps by
    // their step numbers: the last settles at the static deflection, a typed step shows the
    // kept one at or before it.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindowB, nullptr);
    EXPECT_EQ(multiStepViewWindow, nullptr);
    WindowRef window = multiStepViewWindowB;
    auto text = [window](int16_t item) {
        char buffer[256] = {};
        getDialogItemText(window, item, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(16), "(" + std::to_string(steps.stepNumbers[0] + 1) + "-300)");
    EXPECT_EQ(text(15), std::to_string(steps.stepNumbers[0] + 1));
    auto typeStep = [window](const char* number) {
        PixelRect field;
        getDialogItemScreenRect(window, 15, &field);
        pressKeyInField(field, vkEnd);
        for (int i = 0; i < 4; ++i) pressKeyInField(field, vkBackspace);
        typeTextInField(field, number);
        pressKeyInField(field, vkReturn);
        pumpFor(200);
    };
    typeStep("300");
    EXPECT_EQ(CurrentResultStep.dynamicStep, 3);
    EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[1], statics, 0.02 * statics);
    int32_t kept150 = 0;
    for (int32_t k = 0; k < steps.count; ++k)
        if (steps.stepNumbers[k] <= 149) kept150 = k;
    typeStep("150");
    EXPECT_EQ(CurrentResultStep.dynamicStep, kept150);
    EXPECT_EQ(text(15), std::to_string(steps.stepNumbers[kept150] + 1));
    double shownTip = nodeValues(resultNodalValues, tip, 2)[1];
    file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[kept150]));
    fclose(file);
    EXPECT_EQ(shownTip, nodeValues(resultNodalValues, tip, 2)[1]);
    saveScreenshot(window, "multi-step-view-time-history");
}

// The player of the Multi-step View: the mass on a bar pulled by a force applied at once
// swings as u = F/k (1 - cos wt); played over half a period, each shown step carries that
// displacement, and without the loop the player stops on the last step.
namespace {
std::vector<int16_t> shownSteps;
bool playerStopped() {
    if (shownSteps.empty() || shownSteps.back() != CurrentResultStep.dynamicStep)
        shownSteps.push_back(CurrentResultStep.dynamicStep);
    return multiStepAnimating == 0;
}
bool playerTurnedBack() {
    playerStopped();
    auto top = std::find(shownSteps.begin(), shownSteps.end(), (int16_t)20);
    return top != shownSteps.end() && shownSteps.back() < 17;
}
}  // namespace

TEST_F(DynamicSolveMenu, ThePlayerStepsTheSwingingMassThroughItsKeptStepsAndStopsOrLoops) {
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base);
    base->boundarySet = support(3);
    const double F = 8.0, k = 800.0, w = 20.0;
    applyAtOnce(load(loadNodalForce, loadDirectionX, F, loadObjectNodes, {tip}), F);
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = lumpedMass;
    dynamicSettings.timeStep = M_PI / w / 100;
    dynamicSettings.lastStep = 100;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 5;
    storeDynamicSettingsInModel();
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 21);
    auto swing = [&](double t) { return F / k * (1 - std::cos(w * t)); };
    auto shownTip = [&] { return nodeValues(resultNodalValues, tip, 2)[0]; };

    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    pumpFor(100);
    WindowRef window = multiStepViewWindowB, bar = dynamicPlayerBar();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    auto text = [window](int16_t item) {
        char buffer[256] = {};
        getDialogItemText(window, item, buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(16), "(" + std::to_string(steps.stepNumbers[0] + 1) + "-" + std::to_string(steps.stepNumbers[20] + 1) + ")");
    auto press = [bar](int16_t button) {
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(100);
    };
    char tipText[64];
    ASSERT_TRUE(requestToolTipText(bar, 8, tipText, sizeof tipText));
    EXPECT_STREQ(tipText, "Play animation");

    // Rewind, then one on and one back.
    press(5);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 0);
    press(7);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 1);
    EXPECT_EQ(text(15), std::to_string(steps.stepNumbers[1] + 1));
    EXPECT_NEAR(shownTip(), swing(steps.stepValues[1]), 0.01 * 2 * F / k);
    press(6);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 0);

    // Played without the loop: every kept step in turn, then it stops on the last, at twice
    // the static stretch, one before it in the position.
    shownSteps.clear();
    press(8);
    EXPECT_TRUE(isToolBarButtonChecked(bar, 8));
    ASSERT_TRUE(pumpProgramUntil(playerStopped, 20000));
    EXPECT_FALSE(isToolBarButtonChecked(bar, 8));
    EXPECT_TRUE(std::is_sorted(shownSteps.begin(), shownSteps.end()));
    EXPECT_GE(shownSteps.size(), 5u);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 20);
    EXPECT_EQ(StepBrowseRange.position, 19);
    EXPECT_NEAR(steps.stepValues[20], M_PI / w, 0.02 * M_PI / w);
    EXPECT_NEAR(shownTip(), swing(steps.stepValues[20]), 0.01 * 2 * F / k);
    saveScreenshot(window, "multi-step-player-stopped");
    // The position stands one before the last step: one back shows the one before that.
    for (int16_t record : {18, 17}) {
        press(6);
        EXPECT_EQ(CurrentResultStep.dynamicStep, record);
        EXPECT_NEAR(shownTip(), swing(steps.stepValues[record]), 0.01 * 2 * F / k) << record;
    }

    // With the loop the player turns back at the end; rewind stops it, then goes to the start.
    press(9);
    EXPECT_EQ(repeatAnimation, 1);
    EXPECT_TRUE(isToolBarButtonChecked(bar, 9));
    shownSteps.clear();
    press(8);
    ASSERT_TRUE(pumpProgramUntil(playerTurnedBack, 20000));
    EXPECT_EQ(animationDirection, -1);
    int16_t shown = CurrentResultStep.dynamicStep;
    EXPECT_NEAR(shownTip(), swing(steps.stepValues[shown]), 0.01 * 2 * F / k);
    press(5);
    EXPECT_EQ(multiStepAnimating, 0);
    press(5);
    EXPECT_EQ(CurrentResultStep.dynamicStep, 0);
    press(9);
    EXPECT_EQ(repeatAnimation, 0);

    // The graph's zoom doubles and halves, never below 1.
    const struct {
        int16_t button;
        double factor;
        uint8_t zoomed;
    } zooms[] = {{10, 2, 1}, {10, 4, 1}, {11, 2, 1}, {11, 1, 0}, {11, 1, 0}};
    for (const auto& z : zooms) {
        press(z.button);
        EXPECT_EQ(historyZoomFactor, z.factor);
        EXPECT_EQ(historyGraphZoomed, z.zoomed);
    }

    // Numbers typed out of range are refused to the nearest end.
    {
        AnsweredMessageBoxes refusals(answerOk);
        struct Typed {
            const char* number;
            int16_t record;
            const char* notice;
        } typed[] = {{"0", 0, "Time step should be greater than 0!"},
                     {"999", 20, "Time step should not exceed the total number of time steps(101)!"},
                     {"51", 10, ""}};
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.number);
            size_t said = refusals.boxes().size();
            PixelRect field;
            getDialogItemScreenRect(window, 15, &field);
            replaceDialogFieldText(window, 15, t.number);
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

    // The graph layout of this form is 340 pixels taller.
    PixelRect before, after;
    getClientRect(window, &before);
    ASSERT_TRUE(clickDialogItem(window, 17));
    pumpFor(200);
    getClientRect(window, &after);
    EXPECT_EQ(after.bottom - before.bottom, 340);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(window, 26))) << "no node picked";

    // Closed from its title bar.
    X11TopWindow top = findTopWindowByTitle("Multi-step View", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return multiStepViewWindowB == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(multiStepAnimating, 0);
}

// The deformed shape shown over a dynamic run's contours goes with the Multi-step View
// that browses its steps: closed from its title bar, the view shows the contours again,
// of the same step, on the nodes where they were.
namespace {
void answerContourAndShapeDialogs(WindowRef dialog, uint16_t number) {
    if (number == 650 || number == 657) clickDialogButton(getDialogItem(dialog, itemOk));
}
}  // namespace

TEST_F(DynamicSolveMenu, ClosingTheMultiStepViewOverTheDeformedShapeBringsTheContoursBack) {
    // The view drawn into its own image, to be read back; the dialogs answered O.K.
    struct Kept {
        uint8_t gl = openGlOn;
        ~Kept() { openGlOn = gl, setModalDialogObserver(nullptr); }
    } kept;
    openGlOn = 0;
    Node* tip = buildCantilever();
    applyAtOnce(load(loadNodalForce, loadDirectionY, 1.0, loadObjectNodes, {tip}));
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = lumpedMass;
    dynamicSettings.timeStep = 0.01;
    dynamicSettings.lastStep = 19;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 10;
    storeDynamicSettingsInModel();
    openSavedModelInView();
    ASSERT_FALSE(HasFatalFailure());
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_GE(resultArea.resultStepCatalogue[dynamicStepList].count, 2);
    std::vector<std::array<double, 3>> rest;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
        const double* c = modelTables.nodeTable[i]->coordinates;
        rest.push_back({c[0], c[1], c[2]});
    }

    setModalDialogObserver(answerContourAndShapeDialogs);
    updateMenuStates();
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Contour..."));
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayContours; }, 3000));
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Multi-step View"));
    ASSERT_TRUE(pumpProgramUntil([] { return multiStepViewWindowB != nullptr; }, 3000));
    pumpFor(100);
    const Picture contours = Picture::of(ViewCanvas.dc);
    const ColorRef white = contours.at(2, contours.height() / 2);
    ASSERT_GT(contours.width() * contours.height() - contours.countOf(white), 5000) << "the contours drawn";

    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", menuHandleById(menuDeformedShape),
                                          "Display"));
    ASSERT_TRUE(pumpProgramUntil([] { return DisplayMode == displayDeformedShape; }, 3000));
    pumpFor(100);
    ASSERT_NE(multiStepViewWindowB, nullptr);
    const Picture shape = Picture::of(ViewCanvas.dc);
    EXPECT_GT(shape.pixelsFarFrom(contours, white) + contours.pixelsFarFrom(shape, white), 100) << "the shape shown";
    saveScreenshot(mainFrameWindow, "dynamic-multi-step-view-over-the-shape");

    X11TopWindow top = findTopWindowByTitle("Multi-step View", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return multiStepViewWindowB == nullptr; }, 3000));
    pumpFor(100);
    const std::string shot = saveScreenshot(mainFrameWindow, "dynamic-multi-step-view-closed-over-the-shape");
    EXPECT_EQ(DisplayMode, displayContours);
    for (size_t k = 0; k < rest.size(); ++k)
        for (int j = 0; j < 3; ++j) ASSERT_EQ(modelTables.nodeTable[k]->coordinates[j], rest[k][(size_t)j]) << k;
    const Picture after = Picture::of(ViewCanvas.dc);
    EXPECT_EQ(after.pixelsFarFrom(contours, white), 0) << shot;
    EXPECT_EQ(contours.pixelsFarFrom(after, white), 0) << shot;
}

TEST_F(DynamicSolveMenu, TheOptionsDialogChoosesModesAndThenATimeHistory) {
    Node* tip = buildCantilever();
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    setModalDialogObserver(answerOptions);
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicModal);
        type(dialog, dynamicModes, "3");
        click(dialog, dynamicConsistent);
        saveScreenshot(dialog, "dynamic-options-modal-analysis");
        click(dialog, itemOk);
    };
    chooseSolve(true);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path().c_str(), values, 4, &count));
    ASSERT_EQ(count, 3);
    // Slender cantilever (L/h = 50): (beta L)^2 sqrt(EI / (m L^4)).
    double EI = 1e7 * 0.2 * 0.2 * 0.2 / 12, m = 2.0 * 0.2;
    const double betaL[3] = {1.8751, 4.6941, 7.8548}, tolerance[3] = {0.01, 0.01, 0.02};
    for (int k = 0; k < 3; ++k) {
        double exact = betaL[k] * betaL[k] * std::sqrt(EI / (m * 1e4));
        EXPECT_NEAR(std::sqrt(values[k]), exact, tolerance[k] * exact) << "mode " << k + 1;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("modes-chosen-in-the-dialog.png").c_str()));

    // The same strip under a tip load applied at once: Newmark steps with heavy
    // Rayleigh damping, every 100th step kept; it settles at P L^3 / 3 EI.
    applyAtOnce(load(loadNodalForce, loadDirectionY, 1.0, loadObjectNodes, {tip}));
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    optionsScript = [](WindowRef dialog) {
        EXPECT_EQ(getButtonCheckState(getDialogItem(dialog, dynamicModal)), 1);
        click(dialog, dynamicDirect);
        click(dialog, dynamicNewmark);
        type(dialog, dynamicTimeStep, "0.01");
        type(dialog, dynamicEndStep, "300");
        click(dialog, dynamicRayleigh);
        type(dialog, dynamicStiffnessRatio, "0.02");
        type(dialog, dynamicMassRatio, "6.4");
        click(dialog, dynamicSaveEvery);
        type(dialog, dynamicSaveInterval, "100");
        saveScreenshot(dialog, "dynamic-options-direct-integration");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 4);
    EXPECT_EQ(steps.stepNumbers[3], 299);
    EXPECT_NEAR(steps.stepValues[3], 3.0, 1e-9);
    FILE* file = fopen(path().c_str(), "rb");
    ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[3]));
    fclose(file);
    double statics = 1000.0 / (3 * EI);
    EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[1], statics, 0.02 * statics);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("time-history-chosen-in-the-dialog.png").c_str()));
}

TEST_F(DynamicSolveMenu, AShakenSupportStepsWithTheOptionsChosenInTheDialog) {
    // A bar of stiffness 800 from a base shaken along it, 0.01 sin 12 t, to a mass of 2
    // (omega = 20); the base is held across the bar.
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base);
    base->boundarySet = support(2);
    shakeHarmonically(base, 0.01, 12.0);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    stepThreePeriodsOfTheMassOnBar("dynamic-options-shaken-support");
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTheMassToFollowTheShakenBase(base, tip);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("shaken-support-solved-from-menu.png").c_str()));
}

TEST_F(DynamicSolveMenu, AShakenSupportInLocalAxesIsRefusedUnderThePenaltyMethodAndMovesWhenCondensed) {
    // The shaken base of the mass on a bar, its support acting in the local directions
    // of the bar's own line.
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base);
    BoundarySet* local = support(3);
    local->localDirections = 1;
    local->tangentCurve = modelTables.curveTable[0];
    base->boundarySet = local;
    shakeHarmonically(base, 0.01, 12.0);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    // Held by a penalty, the local directions would stay where they are while the base
    // moves: the run is refused before it starts, not solved without the motion.
    solverPreferences.constraintMethod = constraintPenalty;
    stepThreePeriodsOfTheMassOnBar(nullptr);
    std::vector<std::string> notices;
    chooseSolve(false, &notices);
    EXPECT_NE(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(notices, std::vector<std::string>{
                           "Node 1: a dynamic motion cannot move a support whose directions are local axes."});
    EXPECT_EQ(resultArea.resultStepCatalogue[dynamicStepList].count, 0);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("local-axes-shaken-support-refused.png").c_str()));
    // Condensed into the local axes, the base takes the motion along its local x, which
    // at the line's first node points back from its neighbour: along -X. The dialog
    // shows the options kept from the refused run.
    solverPreferences.constraintMethod = constraintStaticCondensation;
    optionsScript = [](WindowRef dialog) { click(dialog, itemOk); };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTheMassToFollowTheShakenBase(base, tip, -1.0);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("local-axes-shaken-support-condensed.png").c_str()));
}

TEST_F(DynamicSolveMenu, AnAcceleratedBaseMovesABarWithItsOwnMassAndRayleighDampingChosenInTheDialog) {
    // The bar of stiffness 800 under the tip's mass of 2 weighs 1.2 itself; its base,
    // held across it, accelerates along it at 0.5 from rest. Consistent mass: the tip
    // carries 2 + 1.2 / 3 and the base's motion drives 2 + 1.2 / 3 + 1.2 / 6 of it.
    const double k = 800.0, density = 1.2, a = 0.5, alpha = 0.5, beta = 0.002;
    const double m = 2.0 + density / 3, mLoaded = m + density / 6;
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base, density);
    base->boundarySet = support(2);
    base->dynamicMotionSet = constantAcceleration(a);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    setModalDialogObserver(answerOptions);
    static char step[32];
    snprintf(step, sizeof step, "%.15g", 2 * M_PI / std::sqrt(k / m) / 200);
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicDirect);
        click(dialog, dynamicNewmark);
        click(dialog, dynamicConsistent);
        type(dialog, dynamicTimeStep, step);
        type(dialog, dynamicEndStep, "600");
        click(dialog, dynamicSaveEvery);
        type(dialog, dynamicSaveInterval, "20");
        click(dialog, dynamicRayleigh);
        type(dialog, dynamicStiffnessRatio, "0.002");
        type(dialog, dynamicMassRatio, "0.5");
        saveScreenshot(dialog, "dynamic-options-base-under-bar-with-mass");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(dynamicSettings.massKind, consistentMass);
    EXPECT_EQ(dynamicSettings.dampingOption, dampingRayleigh);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 31);
    auto exact = [&](double t) { return acceleratedBaseStretch(m, mLoaded, k, alpha, beta, a, t); };
    double peak = 0.0;
    for (int32_t n = 0; n < steps.count; ++n) peak = std::fmax(peak, std::fabs(exact(steps.stepValues[n])));
    for (int32_t n = 0; n < steps.count; ++n) {
        double t = steps.stepValues[n];
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[n]));
        fclose(file);
        double u = nodeValues(resultNodalValues, base, 2)[0], w = nodeValues(resultNodalValues, tip, 2)[0];
        EXPECT_NEAR(u, 0.5 * a * t * t, 1e-9) << t;
        EXPECT_NEAR(w - u, exact(t), 0.01 * peak) << t;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("base-under-bar-with-mass-solved-from-menu.png").c_str()));
}

// The "Dynamic Motion" window of the running program puts a nodal mass or a dashpot on the
// free end of a bar of stiffness 800 by a click on the node: a mass of 2 gives the first
// frequency sqrt(k/m)/2 pi; on the bar's own lumped mass of 2 a dashpot of 4 makes the free
// swing about the static stretch decay by the decrement of xi = c/(2 sqrt(km)) = 0.05.
namespace {
Node* nodeNear(double x) {
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[0] - x) < 1e-9) return modelTables.nodeTable[i];
    return nullptr;
}
Node* clickedNode;
}  // namespace

class DynamicMotionWindowOnTheBar : public DynamicSolveMenu {
protected:
    uint8_t keptAttributeEditing = editPreferences.attributeEditing;
    void TearDown() override {
        editPreferences.attributeEditing = keptAttributeEditing;
        DynamicSolveMenu::TearDown();
    }
    // The bar from 0 to 1 held at its base, its tip held across it; no motion set.
    void buildBar(double density) {
        useKind(elementTruss2d);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementTruss2d, 800.0, 0.3);
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0;
        set->parameters.unitWeight[0] = density;
        Node* base = node(0, 0);
        Node* tip = node(1, 0);
        Curve* bar = edge({base, tip});
        for (int16_t k = 0; k < bar->lineElementCount; ++k) bar->lineElements[k]->propertySet = set;
        base->boundarySet = support(3);
        tip->boundarySet = support(2);
    }
    static void press(WindowRef window, int16_t item) {
        ASSERT_TRUE(clickDialogItem(window, item)) << item;
        pumpFor(150);
    }
    static bool shown(int16_t item) { return isWindowVisible(getDialogItem(dynamicMotionWindow(), item)); }
    // Assign > Dynamic Motion: the window opens on the current set.
    static WindowRef openWindow() {
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Dynamic Motion"));
        pumpFor(200);
        return dynamicMotionWindow();
    }
    // A click on the tip with the node tool, then Assign; the view zoomed out first so the
    // tip stands clear of the window beside it.
    static void assignToTip(WindowRef window) {
        selectTool(toolSelectNode);
        pumpFor(50);
        for (int notch = 0; notch < 5; ++notch) turnWheelInView(20, 400, -120);
        pumpFor(100);
        redrawModelView();
        clickedNode = nodeNear(1.0);
        ASSERT_NE(clickedNode, nullptr);
        clickInView((int32_t)std::lround(clickedNode->screenCoordinates[0]), (int32_t)std::lround(clickedNode->screenCoordinates[1]));
        ASSERT_TRUE(pumpUntil([] { return clickedNode->selected != 0; }, 3000));
        press(window, attributeAssign);
    }
};

TEST_F(DynamicMotionWindowOnTheBar, ANodalMassClickedOntoTheTipGivesTheBarsFrequency) {
    buildBar(0.0);
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveModalAnalysis;
    dynamicSettings.modeCount = 1;
    dynamicSettings.massKind = lumpedMass;
    storeDynamicSettingsInModel();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    editPreferences.attributeEditing = 1;
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    char title[64] = "";
    getWindowTitle(window, title, sizeof title);
    EXPECT_STREQ(title, "Dynamic Motion");
    // An empty table opens M1: a transient displacement of one step at 0, values 0.
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 1);
    DynamicMotionSet* m1 = attributeSetTables.currentDynamicMotionSet;
    ASSERT_NE(m1, nullptr);
    EXPECT_STREQ(m1->name, "M1");
    EXPECT_EQ(m1->motionType, motionDisplacement);
    EXPECT_EQ(m1->motionState, motionTable);
    ASSERT_EQ(m1->stepCount, 1);
    EXPECT_EQ(m1->times[0], 0.0);
    EXPECT_EQ(m1->values[0], 0.0);
    EXPECT_TRUE(shown(motionEditSteps));
    EXPECT_TRUE(shown(motionFirstValueRow + 1)) << "a plane truss shows x and y";
    EXPECT_FALSE(shown(motionFirstValueRow + 2));
    EXPECT_FALSE(shown(motionStartTime));

    // "Nodal Mass": one row, no time controls; 2 typed and clicked onto the tip.
    ASSERT_TRUE(chooseComboEntryByKeys(window, motionTypeList, "Nodal Mass"));
    pumpFor(100);
    EXPECT_EQ(m1->motionType, motionNodalMass);
    EXPECT_TRUE(shown(motionFirstValueRow));
    EXPECT_FALSE(shown(motionFirstValueRow + 1));
    EXPECT_FALSE(shown(motionEditSteps));
    EXPECT_FALSE(shown(motionTransientRadio));
    char tip[128] = "";
    ASSERT_TRUE(getDialogItemTip(window, motionFirstRowLabel, tip, sizeof tip));
    EXPECT_STREQ(tip, "Nodal mass (weight)");
    ASSERT_TRUE(typeIntoDialogItem(window, motionFirstValueRow, "2"));
    pumpFor(50);
    EXPECT_EQ(m1->values[0], 2.0);
    ASSERT_NO_FATAL_FAILURE(assignToTip(window));
    Node* tipNode = nodeNear(1.0);
    EXPECT_EQ(tipNode->dynamicMotionSet, m1);
    EXPECT_EQ(nodeNear(0.0)->dynamicMotionSet, nullptr);
    EXPECT_EQ(m1->unassignedFlag, 0);
    saveScreenshot(window, "dynamic-motion-nodal-mass");

    // The type of a set a node carries cannot change: Yes makes M2 of the new type.
    static std::vector<std::string> questions;
    questions.clear();
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        char text[256] = "";
        getDialogItemText(dialog, 4, text);
        questions.push_back(std::to_string(number) + " " + text);
        pumpFor(20);
        clickDialogButton(getDialogItem(dialog, 1));
    });
    ASSERT_TRUE(chooseComboEntryByKeys(window, motionTypeList, "Nodal Dashpot"));
    pumpFor(100);
    acceptRunOptionsAsTheyOpen(true);
    EXPECT_EQ(questions, std::vector<std::string>{"392 The assigned set of dynamic motion cannot be changed!"});
    ASSERT_EQ(attributeSetTables.dynamicMotionSetCount, 2);
    DynamicMotionSet* m2 = attributeSetTables.currentDynamicMotionSet;
    EXPECT_STREQ(m2->name, "M2");
    EXPECT_EQ(m2->motionType, motionDashpot);
    EXPECT_EQ(m1->motionType, motionNodalMass);
    EXPECT_EQ(m1->values[0], 2.0);
    EXPECT_EQ(tipNode->dynamicMotionSet, m1);
    EXPECT_TRUE(shown(motionPerUnitArea));

    saveModel();
    std::vector<std::string> notices;
    chooseSolve(false, &notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(dynamicMotionWindow(), nullptr) << "Solve ends the window's command";
    double values[2];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path().c_str(), values, 2, &count));
    ASSERT_GE(count, 1);
    const double expected = std::sqrt(800.0 / 2.0) / (2 * M_PI);
    EXPECT_NEAR(std::sqrt(values[0]) / (2 * M_PI), expected, 1e-6 * expected);
}

TEST_F(DynamicMotionWindowOnTheBar, ADashpotClickedOntoTheTipDampsTheFreeSwingByItsRatio) {
    const double k = 800.0, m = 2.0, c = 4.0, F = 8.0;
    buildBar(2.0 * m);
    applyAtOnce(load(loadNodalForce, loadDirectionX, F, loadObjectNodes, {nodeNear(1.0)}), F);
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = lumpedMass;
    const double w = std::sqrt(k / m);
    dynamicSettings.timeStep = 2 * M_PI / w / 400;
    dynamicSettings.lastStep = 1200;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 1;
    storeDynamicSettingsInModel();
    ASSERT_NO_FATAL_FAILURE(openSavedModelInView());
    editPreferences.attributeEditing = 1;
    WindowRef window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(chooseComboEntryByKeys(window, motionTypeList, "Nodal Dashpot"));
    pumpFor(100);
    DynamicMotionSet* dashpot = attributeSetTables.currentDynamicMotionSet;
    EXPECT_EQ(dashpot->motionType, motionDashpot);
    ASSERT_TRUE(typeIntoDialogItem(window, motionFirstValueRow, "4"));
    pumpFor(50);
    EXPECT_EQ(dashpot->values[0], c);
    ASSERT_NO_FATAL_FAILURE(assignToTip(window));
    EXPECT_EQ(nodeNear(1.0)->dynamicMotionSet, dashpot);
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    // The swing's peaks above the static stretch, one a period: ln(a1/a2) = 2 pi xi / sqrt(1 - xi^2).
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_GT(steps.count, 1000);
    Node* tip = nodeNear(1.0);
    std::vector<double> u;
    for (int32_t n = 0; n < steps.count; ++n) {
        ASSERT_TRUE(loadResultStep(dynamicStepList, n)) << n;
        u.push_back(nodeValues(resultNodalValues, tip, 2)[0] - F / k);
    }
    std::vector<double> peaks;
    for (size_t n = 1; n + 1 < u.size(); ++n)
        if (u[n] > 0 && u[n] >= u[n - 1] && u[n] > u[n + 1]) peaks.push_back(u[n]);
    ASSERT_GE(peaks.size(), 2u);
    const double delta = std::log(peaks[0] / peaks[1]);
    const double xi = delta / std::sqrt(4 * M_PI * M_PI + delta * delta);
    const double expected = c / (2 * std::sqrt(k * m));
    EXPECT_NEAR(xi, expected, 0.01 * expected);
}

TEST_F(DynamicSolveMenu, ABodyForceWeighsANodalMassOnABar) {
    // A bar of stiffness 800 holds a mass of 2 (omega = 20); a body force of 1 along the
    // bar, assigned to the mass's node and applied at once, pulls with the mass's weight
    // 2: undamped, u = (2 / 800) (1 - cos 20 t).
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base);
    base->boundarySet = support(3);
    applyAtOnce(load(loadBodyForce, loadDirectionX, 1.0, loadObjectNodes, {tip}));
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    stepThreePeriodsOfTheMassOnBar(nullptr);
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 7);
    const double statics = 2.0 / 800.0;
    for (int32_t k = 1; k < steps.count; ++k) {
        double t = steps.stepValues[k];
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[k]));
        fclose(file);
        EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[0], statics * (1 - std::cos(20.0 * t)), 0.01 * statics) << t;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("nodal-mass-weight-solved-from-menu.png").c_str()));
}

TEST_F(DynamicSolveMenu, ASoilLayerOfStrainDependentMaterialShearsWithItsModulusAndDampingCurves) {
    // One square plane-stress element 1 x 1 x 1 (E = 1000, nu = 0: G = 500), held below,
    // its top held across and carrying 5 along X at each node, sheared as one storey of
    // stiffness G. The set is "Nonlinear elastic" with a modulus curve of 0.25 and a
    // damping curve of 4 at rest, so the storey takes c G = 125: omega^2 = c G / m.
    useKind(elementPlaneStress);
    analysisSettings.dynamic = 1;
    const double E = 1000.0, G = E / 2, c = 0.25, m = 10.0, beta = 0.01, d = 4.0;
    PropertySet* set = material(elementPlaneStress, E, 0.0);
    set->materialModel = 24;
    set->parameters.stiffnessDamping[0] = beta;
    set->relationKind = 1;
    set->relationCount = 3;
    for (int slot = 1; slot <= 2; ++slot) {
        PropertyRelation& r = set->relationCurves[slot];
        r.pointCount = 2;
        r.points[0][0] = 0.0, r.points[1][0] = 1.0;
        r.points[0][1] = r.points[1][1] = slot == 1 ? c : d;
    }
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* top = node(1, 1);
    Node* top2 = node(0, 1);
    surfaceOf({elementOf({a, b, top, top2}, set, 2)});
    a->boundarySet = b->boundarySet = support(3);
    top->boundarySet = top2->boundarySet = support(2);
    DynamicMotionSet* mass = appendDynamicMotionSet();
    mass->motionType = motionDirectionalMass;
    mass->values[0] = m / 2;
    top->dynamicMotionSet = top2->dynamicMotionSet = mass;
    const double k = c * G, omega = std::sqrt(k / m);

    // The modes: the storey's sway first, at omega^2 = c G / m (not G / m).
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveModalAnalysis;
    dynamicSettings.modeCount = 2;
    dynamicSettings.massKind = lumpedMass;
    storeDynamicSettingsInModel();
    saveModel();
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(path().c_str(), values, 4, &count));
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(values[0], omega * omega, 1e-6 * omega * omega);

    // Pushed by 10 at once and stepped by Newmark's method: the element's damping is
    // its coefficient times the damping curve, C = beta d K, so xi = beta d omega / 2 and
    // u = (F / k) (1 - e^(-xi omega t) (cos omega_d t + xi / sqrt(1 - xi^2) sin omega_d t)).
    // The step table holds the magnitudes.
    applyAtOnce(load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {top, top2}), 5.0);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    modelFileState.modelModifiedFlag = 1;
    saveModel();
    setModalDialogObserver(answerOptions);
    static char step[32];
    snprintf(step, sizeof step, "%.15g", 2 * M_PI / omega / 200);
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicDirect);
        click(dialog, dynamicNewmark);
        click(dialog, dynamicLumped);
        type(dialog, dynamicTimeStep, step);
        type(dialog, dynamicEndStep, "600");
        click(dialog, dynamicSaveEvery);
        type(dialog, dynamicSaveInterval, "20");
        saveScreenshot(dialog, "dynamic-options-strain-dependent-layer");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 31);
    const double statics = 10.0 / k, xi = beta * d * omega / 2, wd = omega * std::sqrt(1 - xi * xi);
    auto exact = [&](double t) {
        return statics * (1 - std::exp(-xi * omega * t) * (std::cos(wd * t) + xi / std::sqrt(1 - xi * xi) * std::sin(wd * t)));
    };
    double peak = statics * (1 + std::exp(-xi * M_PI / std::sqrt(1 - xi * xi)));
    for (int32_t n = 1; n < steps.count; ++n) {
        double t = steps.stepValues[n];
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[n]));
        fclose(file);
        EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[0], exact(t), 0.01 * peak) << t;
        EXPECT_NEAR(nodeValues(resultNodalValues, top2, 2)[0], exact(t), 0.01 * peak) << t;
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("strain-dependent-layer-solved-from-menu.png").c_str()));
}

TEST_F(DynamicSolveMenu, ASofteningLayerSettlesWhereItsModulusCurveAtTheSettledStrainCarriesTheLoad) {
    // The storey of one square element (G = 500, top mass 10 along X) whose modulus curve
    // falls from 1 at rest to 0.5 at a shear strain of 0.1: c = 1 - 5 u for the storey's
    // sway u (its shear strain). Pushed by 10 at once and damped by 8 M, it settles where
    // G (1 - 5 u) u = 10: u = (1 - sqrt(1 - 20 * 10 / 500)) / 10, not at 10 / G = 0.02.
    useKind(elementPlaneStress);
    analysisSettings.dynamic = 1;
    const double G = 500.0, F = 10.0;
    PropertySet* set = material(elementPlaneStress, 2 * G, 0.0);
    set->materialModel = 23;
    set->relationKind = 1;
    set->relationCount = 3;
    PropertyRelation& curve = set->relationCurves[1];
    curve.pointCount = 2;
    curve.points[0][0] = 0.0, curve.points[0][1] = 1.0;
    curve.points[1][0] = 0.1, curve.points[1][1] = 0.5;
    Node* a = node(0, 0);
    Node* b = node(1, 0);
    Node* top = node(1, 1);
    Node* top2 = node(0, 1);
    surfaceOf({elementOf({a, b, top, top2}, set, 2)});
    a->boundarySet = b->boundarySet = support(3);
    top->boundarySet = top2->boundarySet = support(2);
    DynamicMotionSet* mass = appendDynamicMotionSet();
    mass->motionType = motionDirectionalMass;
    mass->values[0] = 5.0;
    top->dynamicMotionSet = top2->dynamicMotionSet = mass;
    applyAtOnce(load(loadNodalForce, loadDirectionX, F / 2, loadObjectNodes, {top, top2}), F / 2);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    setModalDialogObserver(answerOptions);
    // Skyline and sparse storage each form the matrices again after every step.
    static int16_t solver;
    for (int16_t kind : {(int16_t)optionSkyline, (int16_t)optionSparse}) {
        SCOPED_TRACE(kind == optionSkyline ? "skyline" : "sparse");
        solver = kind;
        modelFileState.modelModifiedFlag = 1;
        saveModel();
        optionsScript = [](WindowRef dialog) {
            click(dialog, dynamicDirect);
            click(dialog, dynamicNewmark);
            click(dialog, dynamicLumped);
            click(dialog, solver);
            type(dialog, dynamicTimeStep, "0.005");
            type(dialog, dynamicEndStep, "1000");
            // Both boxes stay ticked from the first run.
            if (!getButtonCheckState(getDialogItem(dialog, dynamicSaveEvery))) click(dialog, dynamicSaveEvery);
            type(dialog, dynamicSaveInterval, "100");
            if (!getButtonCheckState(getDialogItem(dialog, dynamicRayleigh))) click(dialog, dynamicRayleigh);
            type(dialog, dynamicStiffnessRatio, "0");
            type(dialog, dynamicMassRatio, "8");
            click(dialog, itemOk);
        };
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(analysisSetup.solverKind, kind == optionSkyline ? solverSkyline : solverSparse);
        const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_GE(steps.count, 2);
        EXPECT_NEAR(steps.stepValues[steps.count - 1], 5.0, 1e-9);
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[steps.count - 1]));
        fclose(file);
        const double settled = (1 - std::sqrt(1 - 20 * F / G)) / 10;
        EXPECT_NEAR(nodeValues(resultNodalValues, top, 2)[0], settled, 1e-6 * settled);
        EXPECT_NEAR(nodeValues(resultNodalValues, top2, 2)[0], settled, 1e-6 * settled);
    }
}

TEST_F(DynamicSolveMenu, ARampLoadTypedInTheLoadTimeSeriesDialogDrivesTheMass) {
    // The mass of 2 on its bar of stiffness 800 (omega = 20), the base held. The load window
    // defines a force along the bar whose series ramps from 0 to 4 over tr = 0.5 and then
    // stays, scaled by 0.25: F = 1. Undamped from rest,
    // u = (F/k) (t/tr - sin(w t) / (w tr)) up to tr, (F/k) (1 + (sin(w (t - tr)) - sin(w t)) / (w tr)) after.
    Node* base = nullptr;
    buildMassOnBar(&base);
    base->boundarySet = support(3);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    openSavedModelInView();
    Node* tip = nullptr;
    for (int32_t i = 0; i < modelTables.nodeCount; ++i)
        if (std::fabs(modelTables.nodeTable[i]->coordinates[0] - 1.0) < 1e-12) tip = modelTables.nodeTable[i];
    ASSERT_NE(tip, nullptr);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Assign", "Load Condition"));
    pumpFor(200);
    WindowRef window = loadConditionPanel;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(attributeSetTables.currentLoadSet->dynamicState, loadTransient);
    setModalDialogObserver(answerOptions);
    seriesScript = [](WindowRef dialog) {
        type(dialog, seriesFirstField + 1, "0");
        click(dialog, seriesAdd);
        type(dialog, seriesFirstField, "0.5");
        type(dialog, seriesFirstField + 1, "4");
        click(dialog, seriesAdd);
        type(dialog, seriesFirstField, "10");
        type(dialog, seriesScaleFactor, "0.25");
        click(dialog, itemOk);
    };
    ASSERT_TRUE(clickDialogItem(window, loadEditSteps));
    pumpFor(200);
    ASSERT_NE(attributeSetTables.currentLoadSet->stepTable, nullptr);
    ASSERT_EQ(attributeSetTables.currentLoadSet->stepTable->stepCount, 3);

    // The view zoomed out until the tip stands clear of the window at its right.
    PixelRect panel;
    getWindowRect(window, &panel);
    PixelPoint at{};
    for (int turn = 0; turn < 20; ++turn) {
        redrawModelView();
        at = {(int32_t)std::lround(tip->screenCoordinates[0]), (int32_t)std::lround(tip->screenCoordinates[1])};
        PixelPoint onScreen = at;
        clientToScreenPoint(currentViewWindow, &onScreen);
        if (onScreen.x < panel.left - 20) break;
        turnWheelInView(150, 500, -120);
    }
    clickInView(at.x, at.y);
    ASSERT_EQ(tip->selected, 1);
    ASSERT_TRUE(clickDialogItem(window, attributeAssign));
    pumpFor(200);
    ASSERT_EQ(attributeSetTables.currentLoadSet->objectCount, 1);
    ASSERT_EQ(attributeSetTables.currentLoadSet->objects[0], tip);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("ramp-load-defined-in-the-window.png").c_str()));

    stepThreePeriodsOfTheMassOnBar(nullptr);
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 7);
    const double F = 1.0, k = 800.0, w = 20.0, tr = 0.5;
    auto exact = [&](double t) {
        if (t <= tr) return F / k * (t / tr - std::sin(w * t) / (w * tr));
        return F / k * (1 + (std::sin(w * (t - tr)) - std::sin(w * t)) / (w * tr));
    };
    const double scale = 2 * F / k;
    for (int32_t s = 1; s < steps.count; ++s) {
        double t = steps.stepValues[s];
        FILE* file = fopen(path().c_str(), "rb");
        ASSERT_TRUE(file && readResultDirectory(file, steps.offsets[s]));
        fclose(file);
        EXPECT_NEAR(nodeValues(resultNodalValues, tip, 2)[0], exact(t), 0.01 * scale) << t;
    }
}

TEST_F(DynamicSolveMenu, AYieldingBarStepsWithTheNonlinearOptionsChosenInTheDialog) {
    // Pulled at once by three quarters of its yield force, the bar overshoots to twice its
    // yield stretch (Ry^2 / (2 k (Ry - F))) and swings back by 2 (Ry - F) / k.
    const double Ry = 1.0, F = 0.75 * Ry;
    const double top = Ry * Ry / (2 * barStiffness * (Ry - F)), bottom = top - 2 * (Ry - F) / barStiffness;
    buildBar(Ry, F);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    setModalDialogObserver(answerOptions);
    // A period and a half in steps of a two-hundredth, each step kept, two increments each.
    optionsScript = [](WindowRef dialog) {
        char label[64] = {};
        getItemWindowText(getDialogItem(dialog, dynamicModesLabel), label, sizeof label);
        EXPECT_STREQ(label, "Number of incremental steps");
        click(dialog, dynamicNewmark);
        click(dialog, dynamicLumped);
        char step[32];
        snprintf(step, sizeof step, "%.15g", barPeriod / 200);
        type(dialog, dynamicTimeStep, step);
        type(dialog, dynamicEndStep, "300");
        type(dialog, dynamicModes, "2");
        type(dialog, dynamicIterations, "60");
        saveScreenshot(dialog, "dynamic-options-nonlinear");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(analysisSettings.loadIncrementCount, 2);
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 300);
    std::vector<double> times, u;
    readHistory(&times, &u);
    size_t highest = std::max_element(u.begin(), u.end()) - u.begin();
    EXPECT_NEAR(u[highest], top, 0.01 * top);
    EXPECT_NEAR(*std::min_element(u.begin() + highest, u.end()), bottom, 0.01 * top);
    EXPECT_EQ(steps.stepFlags[highest], 1);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("yielding-bar-solved-from-menu.png").c_str()));

    // The same run saved to files of 100 steps each: every part ends with its entry, and
    // each step read as the result views read it is the one of the run in the model file.
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicMultipleSessions);
        click(dialog, dynamicMultipleFiles);
        type(dialog, dynamicStepsPerFile, "100");
        type(dialog, dynamicEndStep, "300");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(steps.count, 300);
    ASSERT_EQ(stageTables.stageRunTable.stageRunCount, 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(stageTables.stageRunTable.entries[n].ownFile, 1) << n;
        EXPECT_EQ(stageTables.stageRunTable.entries[n].firstStage, 100 * n) << n;
        EXPECT_EQ(stageTables.stageRunTable.entries[n].lastStage, 100 * n + 99) << n;
    }
    for (int32_t k = 0; k < steps.count; k += 37) {
        ASSERT_TRUE(loadResultStep(dynamicStepList, k)) << k;
        EXPECT_NEAR(nodeValues(resultNodalValues, tipNode, 2)[0], u[k], 1e-12 * top) << k;
    }
}

// The failure factor on, as a new model has it: a force of 1.5 Ry reached within one
// step a hundred periods long is more than the bar carries, and the step is stored at
// the share Ry / F of its load, the bar stretched to its yield Ry / k.
TEST_F(DynamicSolveMenu, AnOverloadedBarsStepIsStoredAtTheLoadFactorItCarries) {
    const double Ry = 1.0, F = 1.5;
    buildBar(Ry, F);
    analysisSettings.failureFactorAnalysis = 1;
    analysisSettings.stiffnessUpdate = stiffnessConstant;
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    attributeSetTables.loadSetTable[attributeSetTables.loadSetCount - 1]->stepTable->times[0] = 100 * barPeriod;
    saveModel();
    setModalDialogObserver(answerOptions);
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicNewmark);
        click(dialog, dynamicLumped);
        char step[32];
        snprintf(step, sizeof step, "%.15g", 100 * barPeriod);
        type(dialog, dynamicTimeStep, step);
        type(dialog, dynamicEndStep, "3");
        type(dialog, dynamicModes, "1");
        type(dialog, dynamicIterations, "10");
        click(dialog, itemOk);
    };
    std::vector<std::string> notices;
    chooseSolve(false, &notices);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(notices, std::vector<std::string>{"The applied load exceeds the resisting capacity!"});
    const ResultStepList& steps = resultArea.resultStepCatalogue[dynamicStepList];
    ASSERT_EQ(steps.count, 3);
    EXPECT_EQ(steps.stepFlags[0], 2);
    EXPECT_NEAR(steps.factors[0], Ry / F, 1e-4);
    std::vector<double> times, u;
    readHistory(&times, &u);
    EXPECT_NEAR(u[0], Ry / barStiffness, 1e-3 * Ry / barStiffness);
}

TEST_F(DynamicSolveMenu, AnAcceleratedHeldEndYieldsTheBarWithTheOptionsChosenInTheDialog) {
    // The held end accelerated at a from rest strains the bar as a force m a at its free
    // end would: with m a = 0.75 Ry the stretch overshoots to Ry^2 / (2 k (Ry - m a)).
    const double Ry = 1.0, F = 0.75 * Ry, a = -F / barMass;
    const double top = Ry * Ry / (2 * barStiffness * (Ry - F)), bottom = top - 2 * (Ry - F) / barStiffness;
    buildBar(Ry, 0.0);
    moveHeldEnd(constantAcceleration(a), baseNode, baseNode2);
    resetDynamicSettings();
    storeDynamicSettingsInModel();
    saveModel();
    setModalDialogObserver(answerOptions);
    optionsScript = [](WindowRef dialog) {
        click(dialog, dynamicWilson);
        click(dialog, dynamicLumped);
        char step[32];
        snprintf(step, sizeof step, "%.15g", barPeriod / 200);
        type(dialog, dynamicTimeStep, step);
        type(dialog, dynamicEndStep, "300");
        type(dialog, dynamicModes, "1");
        type(dialog, dynamicIterations, "60");
        saveScreenshot(dialog, "dynamic-options-accelerated-end");
        click(dialog, itemOk);
    };
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(resultArea.resultStepCatalogue[dynamicStepList].count, 300);
    std::vector<double> times, u, base, stretch;
    readHistory(&times, &u, &base);
    for (size_t k = 0; k < u.size(); ++k) stretch.push_back(u[k] - base[k]);
    size_t highest = std::max_element(stretch.begin(), stretch.end()) - stretch.begin();
    EXPECT_NEAR(stretch[highest], top, 0.01 * top);
    EXPECT_NEAR(*std::min_element(stretch.begin() + highest, stretch.end()), bottom, 0.01 * top);
    EXPECT_NEAR(base.back(), 0.5 * a * times.back() * times.back(), 1e-6);
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("accelerated-end-solved-from-menu.png").c_str()));
}

}  // namespace

// A chain of forty masses along X, each held to the ground by a slanted bar and to its
// neighbour by a weaker one: lambda_k = (kg + 4 c sin^2(k pi / 80)) / m, k = 0 ... 39,
// crowded at the bottom. Ten modes from a subspace of eighteen cannot settle in the
// iteration's pass limit; thirty-six fill the whole space and settle at once.
TEST_F(DynamicSolveMenu, ModesThatDoNotSettleInThePassLimitAreNamedAndKept) {
    useKind(elementTruss2d);
    analysisSettings.dynamic = 1;
    DynamicMotionSet* mass = appendDynamicMotionSet();
    mass->motionType = motionNodalMass;
    mass->values[0] = 2.0;
    BoundarySet* fixed = support(3);
    BoundarySet* across = support(2);
    constexpr int masses = 40;
    constexpr double ground = 800.0, coupling = 80.0;
    // A slanted bar of length sqrt 2 at 45 degrees gives EA / (2 sqrt 2) along X.
    PropertySet* slanted = material(elementTruss2d, ground * 2.0 * std::sqrt(2.0), 0.3);
    PropertySet* link = material(elementTruss2d, coupling * 2.0, 0.3);
    for (PropertySet* set : {slanted, link})
        for (int s = 0; s < 2; ++s) set->parameters.sectionArea[s] = 1.0;
    auto bar = [&](Node* a, Node* b, PropertySet* set) {
        Curve* curve = edge({a, b});
        for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
    };
    Node* previous = nullptr;
    for (int j = 0; j < masses; ++j) {
        Node* chain = node(2.0 * j, 0);
        Node* anchor = node(2.0 * j - 1.0, 1.0);
        anchor->boundarySet = fixed;
        chain->boundarySet = across;
        chain->dynamicMotionSet = mass;
        bar(chain, anchor, slanted);
        if (previous) bar(previous, chain, link);
        previous = chain;
    }
    auto lambda = [&](int k) {
        double s = std::sin(k * M_PI / (2.0 * masses));
        return (ground + 4.0 * coupling * s * s) / 2.0;
    };
    struct Case {
        int modes;
        bool settles;
    };
    for (Case c : {Case{10, false}, Case{36, true}}) {
        SCOPED_TRACE(c.modes);
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveModalAnalysis;
        dynamicSettings.modeCount = (int16_t)c.modes;
        dynamicSettings.massKind = lumpedMass;
        storeDynamicSettingsInModel();
        modelFileState.modelModifiedFlag = 1;
        saveModel();
        std::vector<std::string> notices;
        chooseSolve(false, &notices);
        // The modes found stand either way.
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        double values[64];
        int32_t count = 0;
        ASSERT_TRUE(readEigenValues(path().c_str(), values, 64, &count));
        ASSERT_EQ(count, c.modes);
        if (c.settles) {
            EXPECT_TRUE(notices.empty()) << notices[0];
            for (int k = 0; k < c.modes; ++k) EXPECT_NEAR(values[k], lambda(k), 1e-8 * lambda(k)) << k;
            continue;
        }
        // The unsettled modes are still upper bounds near the true ones.
        for (int k = 0; k < c.modes; ++k) {
            EXPECT_GE(values[k], lambda(k) * (1 - 1e-12)) << k;
            EXPECT_NEAR(values[k], lambda(k), 0.01 * lambda(k)) << k;
        }
        ASSERT_EQ(notices.size(), 1u);
        const std::string& text = notices[0];
        EXPECT_EQ(text.rfind("The eigenvalues did not converge within 16 iterations (tolerance 1e-06).\n", 0), 0u) << text;
        // The box lists the first eight; each line gives a change above the tolerance.
        EXPECT_NE(text.find("Mode 9: last relative change "), std::string::npos) << text;
        EXPECT_NE(text.find("\nand 1 more."), std::string::npos) << text;
        for (size_t at = text.find("change "); at != std::string::npos; at = text.find("change ", at + 1))
            EXPECT_GT(std::atof(text.c_str() + at + 7), 1e-6) << text;
        // The log file names every one, the last mode asked for, the slowest to settle, too.
        std::string log = readWholeFile(settingsFilePath("LogFile.txt"));
        EXPECT_NE(log.find("The eigenvalues did not converge within 16 iterations"), std::string::npos) << log;
        EXPECT_NE(log.find("Mode 10: last relative change "), std::string::npos) << log;
        EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("modes-unsettled-in-pass-limit.png").c_str()));
    }
}

// Two nearly equal pairs of frequencies: a space-frame cantilever whose section is
// stiffer about one axis by 2 %, so that each bending mode comes twice, √1.02 apart.
// Modes from the Solve menu, consistent mass, skyline and sparse: all four settle within
// the 16-pass limit without a notice, each at ω² = (βL)⁴·EI/(ρA·L⁴) of its own plane
// (βL = 1.8751 and 4.6941) and in its own plane.
TEST_F(DynamicSolveMenu, NearlyEqualFrequenciesOfASquarishCantileverBothSettleInThePassLimit) {
    useKind(elementFrame3d);
    analysisSettings.dynamic = 1;
    constexpr double E = 2.0e5, rho = 2.0, A = 0.01, Iy = 1.0e-5, Iz = 1.02e-5, L = 10.0;
    PropertySet* set = material(elementFrame3d, E, 0.3, 1.0, rho);
    for (int s = 0; s < 2; ++s) {
        PropertyParameters& p = set->parameters;
        p.sectionArea[s] = A, p.inertiaY[s] = Iy, p.inertiaZ[s] = Iz, p.torsionalConstant[s] = Iy + Iz;
        p.shearModulusXY[s] = E / 2.6;
    }
    std::vector<Node*> points;
    for (int k = 0; k <= 10; ++k) points.push_back(node(L * k / 10, 0));
    Curve* curve = edge(points, 2);
    for (int16_t k = 0; k < curve->lineElementCount; ++k) curve->lineElements[k]->propertySet = set;
    points[0]->boundarySet = support(63);
    auto lambda = [&](double betaL, double I) { return std::pow(betaL / L, 4) * E * I / (rho * A); };
    // Ascending: each pair's weaker plane first.
    const double expected[4] = {lambda(1.8751, Iy), lambda(1.8751, Iz), lambda(4.6941, Iy), lambda(4.6941, Iz)};
    for (int16_t solver : {solverSkyline, solverSparse}) {
        SCOPED_TRACE(solver);
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveModalAnalysis;
        dynamicSettings.modeCount = 4;
        dynamicSettings.massKind = consistentMass;
        storeDynamicSettingsInModel();
        analysisSetup.solverKind = solver;
        modelFileState.modelModifiedFlag = 1;
        saveModel();
        std::vector<std::string> notices;
        chooseSolve(true, &notices);
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_TRUE(notices.empty()) << notices[0];
        EXPECT_EQ(subspaceConverged, 1);
        EXPECT_LE(subspacePassCount, 16);
        double values[8];
        int32_t count = 0;
        ASSERT_TRUE(readEigenValues(path().c_str(), values, 8, &count));
        ASSERT_EQ(count, 4);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(values[k], expected[k], 1e-4 * expected[k]) << k;
        // Each mode bends in one plane: the tip of the first of a pair moves across the
        // weaker axis (local z, global Z), the second across the stiffer one (global Y).
        for (int k = 0; k < 4; ++k) {
            std::vector<double> mode(4096);
            int32_t slots = 0;
            ASSERT_TRUE(readModeShape(path().c_str(), k, mode.data(), (int32_t)mode.size(), &slots));
            const Node* tip = points.back();
            int32_t at = -1;
            for (int32_t i = 0; i < modelTables.nodeCount; ++i)
                if (modelTables.nodeTable[i] == tip) at = i;
            ASSERT_GE(at, 0);
            double y = std::fabs(mode[6 * at + 1]), z = std::fabs(mode[6 * at + 2]);
            bool acrossZ = k % 2 == 0;
            EXPECT_GT(acrossZ ? z : y, 1e3 * (acrossZ ? y : z)) << k;
        }
    }
    analysisSetup.solverKind = solverSkyline;
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("modes-of-a-squarish-cantilever.png").c_str()));
}

// The mass on a held bar under a force applied at once, stepped by Newmark's method over 600 steps of T/200, every 100th kept: once in one session, and
// again in two, the first over steps 1 to 300 with "Process in multiple sessions", the
// second, after the model is opened again, from 301 chosen in "From" to 600. Both
// sessions' steps are read from the result views and equal the whole run's.
TEST_F(DynamicSolveMenu, ASecondSessionFromTheFirstSessionsEndGoesOnAsOneWholeRun) {
    int32_t tipIndex = buildLoadedMassOnBar();
    auto keptSteps = [&](std::vector<int32_t>* numbers) { return keptTipSteps(tipIndex, numbers); };
    auto& lastStep = sessions.lastStep;
    auto& fromStep = sessions.fromStep;
    auto& shot = sessions.shot;
    auto& multiple = sessions.multiple;
    auto& outputItem = sessions.outputItem;
    auto& offered = sessions.offered;
    lastStep = "600", fromStep = nullptr, shot = nullptr, multiple = false;
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    std::vector<int32_t> wholeSteps;
    std::vector<double> whole = keptSteps(&wholeSteps);
    ASSERT_EQ(wholeSteps, (std::vector<int32_t>{0, 100, 200, 300, 400, 500, 599}));
    const double dt = 0.00157079632679490, scale = *std::max_element(whole.begin(), whole.end());
    ASSERT_GT(scale, 0.0);
    const ResultStepList& kept = resultArea.resultStepCatalogue[dynamicStepList];
    EXPECT_NEAR(kept.stepValues[6], 600 * dt, 1e-12);
    std::vector<double> wholeTimes(kept.stepValues, kept.stepValues + kept.count);

    // Each output mode in turn: a first session over steps 1 to 300 in place of the
    // stored run, the model opened again, and a second session from 301 to 600.
    for (int16_t mode : {dynamicAppendOutput, dynamicNewFile}) {
        outputItem = 0;
        lastStep = "300", fromStep = nullptr, multiple = true, shot = nullptr;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<int32_t> firstSteps;
        std::vector<double> first = keptSteps(&firstSteps);
        ASSERT_EQ(firstSteps, (std::vector<int32_t>{0, 100, 200, 299}));
        EXPECT_EQ(stageTables.stageRunTable.stageRunCount, 1);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 299);

        // The stored run is checked against its file and its end offered in "From".
        ASSERT_TRUE(openModelFile(path().c_str()));
        enableMenusForModel(true);
        EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 299);
        outputItem = mode;
        lastStep = "600", fromStep = "301", multiple = false;
        shot = mode == dynamicNewFile ? "dynamic-options-second-session-new-file" : "dynamic-options-second-session";
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(offered, (std::vector<std::string>{"1", "301"}));
        std::vector<int32_t> bothSteps;
        std::vector<double> both = keptSteps(&bothSteps);
        // The first session's steps stay, the second's follow from its start.
        ASSERT_EQ(bothSteps, (std::vector<int32_t>{0, 100, 200, 299, 300, 400, 500, 599}));
        for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(both[i], first[i]) << bothSteps[i];
        for (size_t i = 0, j = 0; i < both.size(); ++i) {
            while (j < wholeSteps.size() && wholeSteps[j] < bothSteps[i]) ++j;
            if (j < wholeSteps.size() && wholeSteps[j] == bothSteps[i]) {
                EXPECT_NEAR(both[i], whole[j], 1e-12 * scale) << bothSteps[i] << " mode " << mode;
                EXPECT_NEAR(resultArea.resultStepCatalogue[dynamicStepList].stepValues[i], wholeTimes[j], 1e-12);
            }
        }
        // Appended, the stored run goes on to step 600; as a new file, a second run follows it.
        const StageRunTable& t = stageTables.stageRunTable;
        if (mode == dynamicAppendOutput) {
            EXPECT_EQ(t.stageRunCount, 1);
            EXPECT_EQ(t.entries[0].lastStage, 599);
        } else {
            EXPECT_EQ(t.stageRunCount, 2);
            EXPECT_EQ(t.entries[0].lastStage, 299);
            EXPECT_EQ(t.entries[1].firstStage, 300);
            EXPECT_EQ(t.entries[1].lastStage, 599);
            EXPECT_EQ(t.entries[1].ownFile, 1);
            char second[1400];
            makeStageResultFilePath(1, second, sizeof second);
            EXPECT_TRUE(std::ifstream(second).good()) << second;
        }
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("second-session-solved.png").c_str()));

    // The second run's file deleted outside the program: opening the model says so and
    // the table ends before that run.
    char second[1400];
    makeStageResultFilePath(1, second, sizeof second);
    ASSERT_EQ(std::remove(second), 0);
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(openModelFile(path().c_str()));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The file  \"model.s1\". has been re-initialized.");
    }
    enableMenusForModel(true);
    EXPECT_EQ(stageTables.stageRunTable.stageRunCount, 1);
    EXPECT_EQ(stageTables.stageRunTable.entries[1].lastStage, -1);

    // A start whose end record is gone is refused with the notice.
    stageTables.stageRunTable.entries[0].recordOffset = 0;
    std::vector<std::string> notices;
    outputItem = 0;
    lastStep = "600", fromStep = "301", shot = nullptr;
    chooseSolve(false, &notices);
    EXPECT_EQ(notices, (std::vector<std::string>{"Improper output in the last processing."}));
}

// The same sessions stepped by mode superposition and by central difference, continued
// without opening the model again, equal one whole run; a session from the stored end
// with another integration method asks, and on Yes starts again from step 1.
TEST_F(DynamicSolveMenu, ModalAndExplicitSessionsGoOnFromTheStoredEndAndAChangedMethodStartsAgain) {
    int32_t tipIndex = buildLoadedMassOnBar();
    struct Case {
        int16_t method, integration;
    } cases[] = {{dynamicSuperposition, dynamicNewmark}, {dynamicDirect, dynamicCentralDifference}};
    for (const Case& c : cases) {
        sessions = SessionChoices{};
        sessions.method = c.method, sessions.integration = c.integration;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<int32_t> wholeSteps, bothSteps;
        std::vector<double> whole = keptTipSteps(tipIndex, &wholeSteps);
        double scale = *std::max_element(whole.begin(), whole.end());
        ASSERT_GT(scale, 0.0);
        sessions.lastStep = "300", sessions.multiple = true;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        sessions.lastStep = "600", sessions.multiple = false, sessions.fromStep = "301";
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(sessions.offered, (std::vector<std::string>{"1", "301"}));
        std::vector<double> both = keptTipSteps(tipIndex, &bothSteps);
        ASSERT_EQ(bothSteps, (std::vector<int32_t>{0, 100, 200, 299, 300, 400, 500, 599})) << c.method;
        for (size_t i = 0, j = 0; i < both.size(); ++i) {
            while (j < wholeSteps.size() && wholeSteps[j] < bothSteps[i]) ++j;
            if (j < wholeSteps.size() && wholeSteps[j] == bothSteps[i]) {
                EXPECT_NEAR(both[i], whole[j], 1e-12 * scale) << bothSteps[i] << " method " << c.method;
            }
        }
    }
    // The stored run stepped by central difference; Wilson theta from its end asks first.
    sessions.lastStep = "300", sessions.multiple = true, sessions.fromStep = nullptr;
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    sessions.integration = dynamicWilson, sessions.lastStep = "600", sessions.multiple = false, sessions.fromStep = "301";
    std::vector<std::string> boxes;
    chooseSolve(false, &boxes);
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Incompatible integration method.  Processing should start from step 1."}));
    std::vector<int32_t> steps;
    keptTipSteps(tipIndex, &steps);
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 100, 200, 300, 400, 500, 599}));
    EXPECT_EQ(stageTables.stageRunTable.entries[0].firstStage, 0);
    EXPECT_EQ(stageTables.stageRunTable.entries[0].lastStage, 599);
}

namespace {

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// The stage result file of entry n beside the model file at path.
std::string stageFileBesideModel(const std::string& modelPath, int n) {
    return modelPath.substr(0, modelPath.rfind('.')) + ".s" + std::to_string(n);
}

}  // namespace

// "Save to multiple files, 1 for" 200 steps: a run over 600 steps leaves three stored
// runs of 200 steps, each in a file of its own with its end record, whose kept steps
// equal one whole run's; reopened, "From" offers each part's end, and a session from the
// second part's end equals the whole run again, for each method whose state the records keep.
TEST_F(DynamicSolveMenu, OutputToMultipleFilesSplitsTheRunIntoFilesOfItsSteps) {
    int32_t tipIndex = buildLoadedMassOnBar();
    struct Case {
        int16_t method, integration;
    } cases[] = {{dynamicDirect, dynamicNewmark}, {dynamicSuperposition, dynamicNewmark},
                 {dynamicDirect, dynamicCentralDifference}};
    for (const Case& c : cases) {
        sessions = SessionChoices{};
        sessions.method = c.method, sessions.integration = c.integration;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        std::vector<int32_t> wholeSteps, splitSteps, againSteps;
        std::vector<double> whole = keptTipSteps(tipIndex, &wholeSteps);
        ASSERT_EQ(wholeSteps, (std::vector<int32_t>{0, 100, 200, 300, 400, 500, 599}));
        const double scale = *std::max_element(whole.begin(), whole.end());
        ASSERT_GT(scale, 0.0);

        sessions.multiple = true, sessions.outputItem = dynamicMultipleFiles, sessions.perFile = "200";
        sessions.shot = c.method == dynamicDirect && c.integration == dynamicNewmark ? "dynamic-options-multiple-files"
                                                                                       : nullptr;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        const StageRunTable& t = stageTables.stageRunTable;
        ASSERT_EQ(t.stageRunCount, 3) << c.method << " " << c.integration;
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(t.entries[n].ownFile, 1) << n;
            EXPECT_EQ(t.entries[n].firstStage, 200 * n) << n;
            EXPECT_EQ(t.entries[n].lastStage, 200 * n + 199) << n;
            EXPECT_GT(t.entries[n].recordOffset, 0) << n;
            EXPECT_TRUE(fileExists(stageFileBesideModel(path(), n))) << n;
        }
        EXPECT_FALSE(fileExists(stageFileBesideModel(path(), 3)));
        // No work file of the run is left beside the model.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("Kes__Dun"), std::string::npos) << entry.path();
        std::vector<double> split = keptTipSteps(tipIndex, &splitSteps);
        ASSERT_EQ(splitSteps, wholeSteps);
        for (size_t i = 0; i < split.size(); ++i) EXPECT_NEAR(split[i], whole[i], 1e-12 * scale) << splitSteps[i];

        // Each stored step lies in the file of the part that holds it.
        const ResultStepList& kept = resultArea.resultStepCatalogue[dynamicStepList];
        for (int32_t k = 0; k < kept.count; ++k) {
            FILE* file = nullptr;
            ASSERT_TRUE(openModelFileForStep(k, &file)) << k;
            ASSERT_TRUE(readResultDirectory(file, kept.offsets[k])) << k;
            fclose(file);
            EXPECT_EQ(findStageRunOfStep(kept.stepNumbers[k]), kept.stepNumbers[k] / 200) << k;
        }

        {
            AnsweredMessageBoxes boxes;
            ASSERT_TRUE(openModelFile(path().c_str()));
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
        }
        enableMenusForModel(true);
        sessions.multiple = false, sessions.outputItem = dynamicNewFile, sessions.perFile = nullptr;
        sessions.fromStep = "401", sessions.shot = nullptr;
        chooseSolve();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        EXPECT_EQ(sessions.offered, (std::vector<std::string>{"1", "201", "401", "601"}));
        ASSERT_EQ(t.stageRunCount, 3);
        EXPECT_EQ(t.entries[2].firstStage, 400);
        EXPECT_EQ(t.entries[2].lastStage, 599);
        std::vector<double> again = keptTipSteps(tipIndex, &againSteps);
        ASSERT_EQ(againSteps, (std::vector<int32_t>{0, 100, 200, 300, 400, 500, 599}));
        for (size_t i = 0, j = 0; i < again.size(); ++i) {
            while (j < wholeSteps.size() && wholeSteps[j] < againSteps[i]) ++j;
            if (j < wholeSteps.size() && wholeSteps[j] == againSteps[i]) {
                EXPECT_NEAR(again[i], whole[j], 1e-12 * scale) << againSteps[i] << " method " << c.method;
            }
        }
    }
    EXPECT_TRUE(saveWindowImage(mainFrameWindow, testArtifactPath("multiple-files-solved.png").c_str()));
}

// File > Save As takes the stored runs' files along: the copy, opened after the first
// model's stage files are gone, offers its runs' ends, shows the same kept steps and goes
// on from its last run's end.
// The nodal load steps of a dynamic model's file: one per distinct time of the load
// sets' time tables, the sets with a point at that time loading their nodes. Saved with
// File > Save As and opened with File > Open, the model keeps its time tables and the
// mass pushed by a force of 8 at once swings as 8/800 (1 - cos 20 t).
TEST_F(DynamicSolveMenu, LoadStepsAreSavedOnePerLoadTimeAndTheReopenedModelSwingsAsBefore) {
    Node* base = nullptr;
    Node* tip = buildMassOnBar(&base);
    base->boundarySet = support(3);
    const double F = 8.0, k = 800.0, w = 20.0;
    // The push: 8 from time 0, held to 0.5; across the bar, on its held direction, 3 from
    // time 0.5 (both at 0.5); and a static set on the base, which no step carries although
    // it keeps the time table its definition was copied with.
    LoadSet* push = applyAtOnce(load(loadNodalForce, loadDirectionX, F, loadObjectNodes, {tip}), F);
    LoadStepTable* table = push->stepTable;
    table->times = reallocateArray(table->times, 2);
    table->rows = static_cast<double(*)[4]>(reallocateBlock(table->rows, 2, 32));
    table->stepCount = 2;
    table->times[1] = 0.5;
    for (int c = 0; c < 4; ++c) table->rows[1][c] = table->rows[0][c];
    applyAtOnce(load(loadNodalForce, loadDirectionY, 3.0, loadObjectNodes, {tip}), 3.0)->stepTable->times[0] = 0.5;
    load(loadNodalForce, loadDirectionX, 5.0, loadObjectNodes, {base});
    resetDynamicSettings();
    dynamicSettings.solutionMethod = solveByDirectIntegration;
    dynamicSettings.massKind = lumpedMass;
    dynamicSettings.timeStep = M_PI / w / 100;
    dynamicSettings.lastStep = 100;
    dynamicSettings.saveEvery = 1;
    dynamicSettings.saveInterval = 5;
    storeDynamicSettingsInModel();
    openSavedModelInView();
    const int32_t tipIndex = 1;
    auto expectTheSwing = [&] {
        const ResultStepList& kept = resultArea.resultStepCatalogue[dynamicStepList];
        ASSERT_EQ(kept.count, 21);
        for (int32_t s = 1; s < kept.count; ++s) {
            ASSERT_TRUE(loadResultStep(dynamicStepList, s)) << s;
            double t = kept.stepValues[s];
            EXPECT_NEAR(nodeValues(resultNodalValues, modelTables.nodeTable[tipIndex], 2)[0],
                        F / k * (1 - std::cos(w * t)), 0.01 * 2 * F / k)
                << t;
        }
    };
    // Solved first: the solve gives the nodes the DOF counts that the section's rows hold.
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTheSwing();

    const std::string copy = folder + "/steps.mtr";
    {
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::strcmp(modelFileName, "steps.mtr") == 0; }, 20000));
    }
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    for (int16_t s = 0; s < 2; ++s) {
        EXPECT_EQ(attributeSetTables.loadSetTable[s]->stepTable->currentStep, 0) << s;
        EXPECT_EQ(attributeSetTables.loadSetTable[s]->values[0], s == 0 ? F : 3.0) << s;
    }
    std::ifstream in(copy, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int64_t at = 0, end = 0;
    std::memcpy(&at, bytes.data() + 120 + 8 * slotNodalLoads, 8);
    std::memcpy(&end, bytes.data() + 120 + 8 * slotSeepageNodes, 8);
    ASSERT_GT(at, 0);
    auto take = [&](auto* value) {
        ASSERT_LE(at + (int64_t)sizeof *value, end);
        std::memcpy(value, bytes.data() + at, sizeof *value);
        at += (int64_t)sizeof *value;
    };
    ASSERT_EQ(modelTables.nodeTable[tipIndex]->dofCount, 2);
    int16_t steps = 0;
    take(&steps);
    ASSERT_EQ(steps, 2);
    struct Step {
        double t, x, y;
    };
    for (const Step& want : {Step{0.0, F, 0.0}, Step{0.5, F, 3.0}}) {
        double t = -1, x = 0, y = 0;
        int32_t count = 0, index = -1;
        take(&t);
        take(&count);
        EXPECT_EQ(t, want.t);
        ASSERT_EQ(count, 1) << want.t;
        take(&index);
        take(&x);
        take(&y);
        EXPECT_EQ(index, tipIndex);
        EXPECT_EQ(x, want.x) << want.t;
        EXPECT_EQ(y, want.y) << want.t;
    }
    EXPECT_EQ(at, end);

    {
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Open..."));
        pumpProgramUntil([] { return false; }, 300);
        ASSERT_TRUE(typing.typed());
    }
    ASSERT_EQ(attributeSetTables.loadSetCount, 3);
    ASSERT_NE(attributeSetTables.loadSetTable[0]->stepTable, nullptr);
    ASSERT_EQ(attributeSetTables.loadSetTable[0]->stepTable->stepCount, 2);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->stepTable->times[1], 0.5);
    EXPECT_EQ(attributeSetTables.loadSetTable[0]->stepTable->rows[1][0], F);
    ASSERT_NE(attributeSetTables.loadSetTable[1]->stepTable, nullptr);
    EXPECT_EQ(attributeSetTables.loadSetTable[1]->stepTable->times[0], 0.5);
    EXPECT_EQ(attributeSetTables.loadSetTable[2]->dynamicState, loadStatic);
    saveScreenshot(mainFrameWindow, "dynamic-load-steps-reopened");

    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    expectTheSwing();
}

TEST_F(DynamicSolveMenu, ASavedAsModelKeepsItsStoredRunsAndTheirFiles) {
    int32_t tipIndex = buildLoadedMassOnBar();
    openSavedModelInView();
    sessions.lastStep = "300", sessions.multiple = true, sessions.outputItem = dynamicNewFile;
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    sessions.lastStep = "600", sessions.multiple = false, sessions.fromStep = "301";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    ASSERT_EQ(stageTables.stageRunTable.stageRunCount, 2);
    std::vector<int32_t> steps, copiedSteps;
    std::vector<double> before = keptTipSteps(tipIndex, &steps);
    ASSERT_EQ(steps, (std::vector<int32_t>{0, 100, 200, 299, 300, 400, 500, 599}));

    static std::string copy;
    copy = folder + "/saved-as/copy.mtr";
    std::filesystem::create_directories(folder + "/saved-as");
    {
        FileDialogTyping typing(copy);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Save As..."));
        ASSERT_TRUE(pumpProgramUntil([] { return std::strcmp(modelFileName, "copy.mtr") == 0; }, 20000))
            << typing.typed() << " " << typing.dialogTitle() << " " << modelFileName << " " << describeTopWindows();
        ASSERT_TRUE(typing.typed());
    }
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(fileExists(stageFileBesideModel(copy, n))) << n;
        EXPECT_FALSE(fileExists(stageFileBesideModel(copy, n) + "~")) << n;
        EXPECT_EQ(std::filesystem::file_size(stageFileBesideModel(copy, n)),
                  std::filesystem::file_size(stageFileBesideModel(path(), n)));
        ASSERT_TRUE(std::filesystem::remove(stageFileBesideModel(path(), n)));
    }
    {
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(openModelFile(copy.c_str()));
        EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    }
    enableMenusForModel(true);
    ASSERT_EQ(stageTables.stageRunTable.stageRunCount, 2);
    std::vector<double> after = keptTipSteps(tipIndex, &copiedSteps);
    EXPECT_EQ(copiedSteps, steps);
    EXPECT_EQ(after, before);
    saveScreenshot(mainFrameWindow, "saved-as-keeps-stored-runs");

    sessions.lastStep = "900", sessions.fromStep = "601";
    chooseSolve();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    EXPECT_EQ(sessions.offered, (std::vector<std::string>{"1", "301", "601"}));
    ASSERT_EQ(stageTables.stageRunTable.stageRunCount, 3);
    EXPECT_EQ(stageTables.stageRunTable.entries[2].firstStage, 600);
    EXPECT_EQ(stageTables.stageRunTable.entries[2].lastStage, 899);
    EXPECT_TRUE(fileExists(stageFileBesideModel(copy, 2)));
    EXPECT_FALSE(fileExists(stageFileBesideModel(path(), 2)));
}
