// The Mode Shape Control as the user meets it: a slender cantilever strip of 20 eight-node
// elements is solved from the Solve menu for its first two natural modes, and Postpro >
// "Mode Shape" opens the window over the view. The shape drawn is the stored mode times
// the animation factor and the automatic scale; the modes themselves are checked against
// the Euler-Bernoulli cantilever.
#include <gtest/gtest.h>

#include "tests/support/running_frame.h"

#include "analysis/drivers/dynamic_settings.h"
#include "analysis/recovery/eigen_result_blocks.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/views/view_projection.h"
#include "model/element_type_codes.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_targets.h"
#include "platform/input_simulation.h"
#include "platform/keys_and_time.h"
#include "platform/menus.h"
#include "platform/tool_bar_controls.h"
#include "results/deformed_shape.h"
#include "results/diagram_scale.h"
#include "results/mode_shape_control.h"
#include "results/nodal_value_window.h"
#include "results/result_steps.h"
#include "results/result_views.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/command_dispatch.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"
#include "teaching/element_eigen_view.h"
#include "teaching/shape_function_view.h"
#include "teaching/system_equations_views.h"
#include "tests/analysis/solved_model_fixture.h"
#include "tests/graphics/model_builders.h"
#include "platform/printing.h"
#include "tests/support/print_dialogs.h"
#include "tests/graphics/view_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/view_input.h"
#include "tests/support/x11_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double E = 1e7, L = 10.0, h = 0.2, density = 2.0;
const double EI = E * h * h * h / 12, massPerLength = density * h;

// The Euler-Bernoulli cantilever: beta L of the first two modes and their shapes.
const double betaL[2] = {1.87510406871196, 4.69409113297418};
double cantileverOmega(int mode) { return betaL[mode] * betaL[mode] * std::sqrt(EI / (massPerLength * std::pow(L, 4))); }
double cantileverShape(int mode, double x) {
    double b = betaL[mode] / L;
    double sigma = (std::cosh(betaL[mode]) + std::cos(betaL[mode])) / (std::sinh(betaL[mode]) + std::sin(betaL[mode]));
    return std::cosh(b * x) - std::cos(b * x) - sigma * (std::sinh(b * x) - std::sin(b * x));
}

class ModalStrip : public SolvedModel {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        useKind(elementPlaneStress);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementPlaneStress, E, 0.0, 1.0, density);
        strip = quadraticMesh(set, 0.0, L, -h / 2, h / 2, 20, 1);
        BoundarySet* fixed = support(3);
        for (Node* n : strip.column(0)) n->boundarySet = fixed;
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveModalAnalysis;
        dynamicSettings.modeCount = 2;
        dynamicSettings.massKind = consistentMass;
        storeDynamicSettingsInModel();
    }
    void TearDown() override {
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        SolvedModel::TearDown();
    }
    QuadraticMesh strip;
};

class ModeShapeWindow : public InRunningFrame<ModalStrip> {
protected:
    void SetUp() override {
        InRunningFrame<ModalStrip>::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        openSavedModelInView();
        if (HasFatalFailure()) return;
        AnsweredMessageBoxes boxes(answerYes);   // the run without loads goes on
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
        ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        acceptRunOptionsAsTheyOpen(false);
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            for (int k = 0; k < 3; ++k) undeformed.push_back(modelTables.nodeTable[i]->coordinates[k]);
        DisplayScaleFactors.deformedFineFactor = DisplayScaleFactors.deformedStepFactor = 1.0;
        DisplayScaleFactors.animationSpeedFactor = 1.0;
    }
    void TearDown() override {
        if (modeShapeWindow) closeModeShapeControl(0);
        if (elementEigenView) closeElementEigenView(0);
        InRunningFrame<ModalStrip>::TearDown();
    }
    static std::string text(int16_t item) {
        char buffer[256] = {};
        getDialogItemText(modeShapeWindow, item, buffer);
        return buffer;
    }
    static void press(int16_t button) {
        WindowRef bar = modeShapeToolbar();
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(100);
    }
    static void clickArrow(bool up) {
        WindowRef spin = getDialogItem(modeShapeWindow, modeNumberSpin);
        PixelRect r;
        getClientRect(spin, &r);
        int32_t y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4;
        ASSERT_TRUE(simulateClick(spin, (r.left + r.right) / 2, y));
        pumpFor(200);
    }
    // The stored mode over the DOF positions, and its automatic scale: 0.2 x the strip's
    // length over the largest node translation.
    std::vector<double> storedMode(int32_t mode, double* R) const {
        std::vector<double> v(4000, 0.0);
        int32_t count = 0;
        EXPECT_TRUE(readModeShape(modelFilePath, mode, v.data(), (int32_t)v.size(), &count));
        double largest = 0;
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            if (n->dofCount > 0) largest = std::max(largest, std::hypot(v[(size_t)n->firstDof], v[(size_t)n->firstDof + 1]));
        }
        *R = 0.2 * L / largest;
        return v;
    }
    double undeformedY(const Node* n) const {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) return undeformed[(size_t)i * 3 + 1];
        return 0;
    }
    // Every node at x + R f u of the stored mode.
    void expectShape(const std::vector<double>& mode, double R, double f) const {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i) {
            const Node* n = modelTables.nodeTable[i];
            if (n->dofCount <= 0) continue;
            for (int k = 0; k < 2; ++k)
                ASSERT_NEAR(n->coordinates[k], undeformed[(size_t)i * 3 + k] + R * f * mode[(size_t)n->firstDof + k], 1e-9)
                    << "node " << i << " factor " << f;
        }
    }
    std::vector<double> undeformed;
};

}  // namespace

TEST(ModeFrequencyText, HasTheGeneralFormOutsideOneToAHundredHertz) {
    const struct {
        double hertz;
        const char* text;
    } cases[] = {{0.5, "  0.5    Hz"}, {12.3456, "  12.3   Hz"}, {1.0, "  1.0    Hz"},
                 {99.94, "  99.9   Hz"}, {100.0, "  100    Hz"}, {1234.5, "  1234.5 Hz"}};
    for (const auto& c : cases) {
        char text[48];
        formatFrequencyText(c.hertz, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.hertz;
    }
}

TEST_F(ModeShapeWindow, AnimatesTheCantileverModesAndStepsThroughThemFromPostpro) {
    // The run's frequencies against the Euler-Bernoulli cantilever.
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(modelFilePath, values, 4, &count));
    ASSERT_EQ(count, 2);
    for (int m = 0; m < 2; ++m) EXPECT_NEAR(std::sqrt(values[m]), cantileverOmega(m), 0.01 * cantileverOmega(m)) << m;

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 615);
    EXPECT_EQ(toolState[wordCurrentTool], toolSelectNode);
    EXPECT_EQ(deformedShapeSource, 2);
    EXPECT_EQ(text(modeNumberField), "1");
    char frequency[48];
    formatFrequencyText(std::sqrt(values[0]) / (2 * M_PI), frequency, sizeof frequency);
    EXPECT_EQ(text(modeFrequencyText), frequency);
    EXPECT_EQ(frequency[2], '0') << "the first mode is below 1 Hz: general form";
    WindowRef bar = modeShapeToolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(isToolBarButtonChecked(bar, modePlay));
    EXPECT_TRUE(isToolBarButtonChecked(bar, modeRepeat));
    char tip[64];
    ASSERT_TRUE(requestToolTipText(bar, modeRepeat, tip, sizeof tip));
    EXPECT_STREQ(tip, "Repeat animation");

    // Paused while playing it stays where it is; paused again while stopped it goes back
    // to frame 0, the full shape at factor -1.
    double R1 = 0;
    std::vector<double> first = storedMode(0, &R1);
    press(modePause);
    EXPECT_EQ(modeShapePlaying, 0);
    EXPECT_FALSE(isToolBarButtonChecked(bar, modePlay));
    press(modePause);
    EXPECT_EQ(modeShapeFrameIndex, 0);
    expectShape(first, R1, -1.0);
    // Eleven steps on: frame 11, factor 0.1.
    for (int i = 0; i < 11; ++i) press(modeForward);
    EXPECT_EQ(modeShapeFrameIndex, 11);
    EXPECT_NEAR(modeShapeAnimationFactor, 0.1, 1e-15);
    EXPECT_NEAR(getDistortionFactor(), R1, 1e-9 * R1);
    expectShape(first, R1, 0.1);
    // The drawn shape is the cantilever's first mode: the middle against the tip.
    const Node* tip1 = strip.at(40, 1);
    const Node* middle = strip.at(20, 1);
    double tipMove = tip1->coordinates[1] - undeformedY(tip1), middleMove = middle->coordinates[1] - undeformedY(middle);
    double ratio = cantileverShape(0, L / 2) / cantileverShape(0, L);
    EXPECT_NEAR(middleMove / tipMove, ratio, 0.01 * ratio);
    // The tip moves the most: 0.1 of 0.2 of the length.
    EXPECT_NEAR(std::fabs(tipMove), 0.1 * 0.2 * L, 0.002 * 0.2 * L);
    double tipAt[3] = {tip1->coordinates[0], tip1->coordinates[1], 0};
    int32_t pixel[2];
    projectPointToWindow(tipAt, pixel);
    std::string shot = saveScreenshot(mainFrameWindow, "mode-shape-first-mode");
    Picture picture = Picture::of(ViewCanvas.dc);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) drawn = drawn || picture.at(pixel[0] + dx, pixel[1] + dy) != background;
    EXPECT_TRUE(drawn) << shot;

    // Two steps back: factor -0.1.
    press(modeBack);
    press(modeBack);
    EXPECT_EQ(modeShapeFrameIndex, 9);
    expectShape(first, R1, -0.1);

    // The idle step plays back and forth with repeat on: up to 0.9, back down to -1, up again.
    press(modePlay);
    EXPECT_TRUE(isToolBarButtonChecked(bar, modePlay));
    static std::vector<double> factors;
    factors.clear();
    ASSERT_TRUE(pumpProgramUntil(
        [] {
            if (factors.empty() || factors.back() != modeShapeAnimationFactor) factors.push_back(modeShapeAnimationFactor);
            return factors.size() > 2 && factors.back() < factors[factors.size() - 2] &&
                   std::find(factors.begin(), factors.end(), 0.9) != factors.end();
        },
        20000));
    EXPECT_NEAR(*std::max_element(factors.begin(), factors.end()), 0.9, 1e-12);

    // The frames one by one from the idle routine at a speed above 1 (a frame at every
    // tick): from frame 17 the factors run 0.7, 0.8, 0.9, 0.8 ... -1.0, -0.9.
    press(modePause);
    press(modePause);
    for (int i = 0; i < 17; ++i) press(modeForward);
    ASSERT_EQ(modeShapeFrameIndex, 17);
    press(modePlay);
    DisplayScaleFactors.animationSpeedFactor = 2.0;
    std::vector<int> tenths;
    for (int n = 0; n < 24; ++n) {
        int32_t was = getTicks();
        while (getTicks() == was) pumpFor(1);
        double before = modeShapeAnimationFactor;
        int16_t index = modeShapeFrameIndex;
        stepModeShapeAnimation();
        if (modeShapeAnimationFactor != before || index != modeShapeFrameIndex)
            tenths.push_back((int)std::lround(modeShapeAnimationFactor * 10));
    }
    std::vector<int> expected = {7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -9, -8};
    tenths.resize(std::min(tenths.size(), expected.size()));
    EXPECT_EQ(tenths, expected);

    // Repeat off: played again it stops by itself at the last frame, factor 0.9.
    DisplayScaleFactors.animationSpeedFactor = 1.0;
    press(modeRepeat);
    EXPECT_EQ(repeatAnimation, 0);
    EXPECT_FALSE(isToolBarButtonChecked(bar, modeRepeat));
    press(modePlay);
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapePlaying == 0; }, 20000));
    EXPECT_EQ(modeShapeFrameIndex, 19);
    EXPECT_NEAR(modeShapeAnimationFactor, 0.9, 1e-15);
    EXPECT_FALSE(isToolBarButtonChecked(bar, modePlay));
    expectShape(first, R1, 0.9);

    // Mode numbers typed out of range go to the nearest mode with a notice; a changed mode
    // is shown at the full factor.
    {
        AnsweredMessageBoxes notices(answerOk);
        ASSERT_TRUE(replaceDialogFieldText(modeShapeWindow, modeNumberField, "0"));
        ASSERT_TRUE(pumpProgramUntil([] { return text(modeNumberField) == "1"; }, 3000));
        ASSERT_TRUE(replaceDialogFieldText(modeShapeWindow, modeNumberField, "7"));
        ASSERT_TRUE(pumpProgramUntil([] { return text(modeNumberField) == "2"; }, 3000));
        pumpFor(100);
        std::vector<std::string> said;
        for (const RecordedBox& box : notices.boxes()) said.push_back(box.text);
        std::vector<std::string> expectedNotices = {
            "Mode No. should be greater than 0!",
            "Mode No. should not exceed the total number of computed modes(2)!"};
        EXPECT_EQ(said, expectedNotices);
    }
    EXPECT_EQ(currentMode, 1);
    EXPECT_EQ(modeShapeFrameIndex, 20);
    double R2 = 0;
    std::vector<double> second = storedMode(1, &R2);
    EXPECT_NEAR(modeShapeAnimationFactor, 1.0, 1e-15);
    expectShape(second, R2, 1.0);
    formatFrequencyText(std::sqrt(values[1]) / (2 * M_PI), frequency, sizeof frequency);
    EXPECT_EQ(text(modeFrequencyText), frequency);
    char closedForm[48];
    formatFrequencyText(cantileverOmega(1) / (2 * M_PI), closedForm, sizeof closedForm);
    EXPECT_STREQ(frequency, closedForm) << "4.5 Hz, one decimal";
    double ratio2 = cantileverShape(1, L / 2) / cantileverShape(1, L);
    EXPECT_NEAR((middle->coordinates[1] - undeformedY(middle)) / (tip1->coordinates[1] - undeformedY(tip1)), ratio2,
                0.02 * std::fabs(ratio2));
    saveScreenshot(mainFrameWindow, "mode-shape-second-mode");

    // The arrows step the modes and stop at the ends.
    clickArrow(false);
    EXPECT_EQ(currentMode, 0);
    EXPECT_EQ(text(modeNumberField), "1");
    clickArrow(false);
    EXPECT_EQ(currentMode, 0);
    clickArrow(true);
    EXPECT_EQ(currentMode, 1);
    clickArrow(true);
    EXPECT_EQ(currentMode, 1);

    // The scale trackbar one notch of 1000 up doubles the shape.
    WindowRef scale = getDialogItem(modeShapeWindow, modeScaleTrackbar);
    EXPECT_EQ(getTrackbarPosition(scale), 6000);
    setTrackbarPosition(scale, 7000);
    sendMessage(modeShapeWindow, msgHorizontalScroll, scrollThumbTrack, (intptr_t)scale);
    pumpFor(50);
    EXPECT_NEAR(getDistortionFactor(), 2 * R2, 1e-9 * R2);
    expectShape(second, 2 * R2, modeShapeAnimationFactor);
    DisplayScaleFactors.deformedFineFactor = 1.0;

    // Closed from its title bar: the model's own coordinates come back bit for bit.
    saveScreenshot(modeShapeWindow, "mode-shape-control");
    X11TopWindow top = findTopWindowByTitle("Mode Shape Control", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
    EXPECT_EQ(modeShapePlaying, 0);
    EXPECT_EQ(deformedShapeSource, 0);
    for (int32_t i = 0, j = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k, ++j) ASSERT_EQ(modelTables.nodeTable[i]->coordinates[k], undeformed[(size_t)j]);
}

TEST_F(ModeShapeWindow, AnotherCommandClosesTheWindowAndGivesTheModelItsShapeBack) {
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    press(modePause);
    press(modePause);   // stopped: frame 0, the full shape the other way
    const Node* tip = strip.at(40, 1);
    EXPECT_GT(std::fabs(tip->coordinates[1] - undeformedY(tip)), 0.1 * L);
    // Choosing the item again only raises the window.
    WindowRef window = modeShapeWindow;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mode Shape"));
    pumpFor(100);
    EXPECT_EQ(modeShapeWindow, window);
    // Another tool is another command.
    ASSERT_TRUE(chooseToolByClick(toolSelectCurve));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordLastCommand], 615);
    for (int32_t i = 0, j = 0; i < modelTables.nodeCount; ++i)
        for (int k = 0; k < 3; ++k, ++j) ASSERT_EQ(modelTables.nodeTable[i]->coordinates[k], undeformed[(size_t)j]);
}

// The dynamic-mode submenu keeps no items of its own; its choices arrive through the
// dispatcher with the 1-based item, item 21 asking for a number in dialog 853.
namespace {
std::vector<std::string> typedModes;
std::string modeDialogTitle, modeDialogLabel;
void answerModeDialog(WindowRef dialog, uint16_t number) {
    if (number != 853) return;
    char text[128] = {};
    getWindowTitle(dialog, text, sizeof text);
    modeDialogTitle = text;
    getDialogItemText(dialog, itemHeadline, text);
    modeDialogLabel = text;
    if (typedModes.empty()) clickDialogButton(getDialogItem(dialog, itemCancel));
    for (const std::string& typed : typedModes) {
        setControlText(dialog, 3, typed.c_str());
        clickDialogButton(getDialogItem(dialog, itemOk));
        pumpFor(20);   // the refusal's notice comes and goes before the next number
    }
    typedModes.clear();
}
}  // namespace

TEST_F(ModeShapeWindow, TheDynamicModeChoicesTakeAModeOrAskForItsNumber) {
    setModalDialogObserver(answerModeDialog);
    AnsweredMessageBoxes boxes(answerOk);
    auto choose = [&boxes](int16_t item) {
        size_t said = boxes.boxes().size();
        dispatchMenuCommand(menuModeSelection, item, 0);
        pumpFor(30);
        std::vector<std::string> texts;
        for (size_t k = said; k < boxes.boxes().size(); ++k) texts.push_back(boxes.boxes()[k].text);
        return texts;
    };
    // Item 1 is every mode, item k mode k - 2; two modes list three items.
    const struct {
        int16_t item, mode;
    } listed[] = {{1, -1}, {3, 1}, {2, 0}, {4, 0}, {9, 0}};
    for (const auto& c : listed) {
        choose(c.item);
        EXPECT_EQ(eigenViewModeChoice, c.mode) << "item " << c.item;
    }
    // Item 21: 3 is refused with the notice and the dialog stays; 2 chooses the second mode.
    typedModes = {"3", "0", "2"};
    std::vector<std::string> said = choose(21);
    EXPECT_EQ(modeDialogTitle, "Dynamic Mode Selection");
    EXPECT_EQ(modeDialogLabel, "Dynamic Mode No. ");
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[0], "The number is out of range!");
    EXPECT_EQ(said[1], "The number is out of range!");
    EXPECT_EQ(eigenViewModeChoice, 1);
    // Cancel changes nothing.
    choose(2);
    EXPECT_EQ(eigenViewModeChoice, 0);
    choose(21);
    EXPECT_EQ(eigenViewModeChoice, 0);
    setModalDialogObserver(nullptr);
}

// The modes stay with the model: closed and opened again from the File menu in a later
// session, the Mode Shape Control shows the same modes, frequencies and shapes.
TEST_F(ModeShapeWindow, TheModesOfAModelOpenedAgainAreShownAsBefore) {
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(modelFilePath, values, 4, &count));
    ASSERT_EQ(count, 2);
    double R = 0;
    std::vector<double> first = storedMode(0, &R);
    const std::string file = modelFilePath;
    auto choose = [](const char* item, const std::string& path) {
        FileDialogTyping typing(path);
        ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", item));
        pumpProgramUntil([] { return false; }, 300);
        EXPECT_TRUE(typing.typed());
    };
    modelFileState.modelModifiedFlag = 0;
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "File", "Close"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentViewWindow == nullptr; }, 5000));
    // As in a session started afresh, nothing of the run's own bookkeeping is left.
    eigenValueBlockOffset = eigenVectorBlockOffset = 0;
    choose("Open...", file);
    ASSERT_NE(currentViewWindow, nullptr);
    updateMenuStates();
    AnsweredMessageBoxes notices(answerOk);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Postpro", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    EXPECT_TRUE(notices.boxes().empty());
    EXPECT_EQ(modeCount, 2);
    char frequency[48];
    formatFrequencyText(std::sqrt(values[0]) / (2 * M_PI), frequency, sizeof frequency);
    EXPECT_EQ(text(modeFrequencyText), frequency);
    press(modePause);
    press(modePause);   // frame 0: the whole first mode, the other way
    // The nodes are read back in their order: the coordinates kept before still hold.
    ASSERT_EQ((size_t)modelTables.nodeCount * 3, undeformed.size());
    expectShape(first, R, -1.0);
}

// A frame cantilever of ten members, its own mass consistent: "Mode Shape" of the frame
// result menu opens the same window, the members drawn between their moved nodes.
namespace {
// A straight frame member of equal parts along x, its own mass consistent, solved for its
// first modes; the supports are boundary codes at the two ends (0: none).
class ModalMember : public SolvedModel {
protected:
    void build(int parts, int16_t firstEnd, int16_t lastEnd, int16_t modes) {
        useKind(elementFrame2d);
        analysisSettings.dynamic = 1;
        PropertySet* set = material(elementFrame2d, E, 0.3, 1.0, density);
        for (int s = 0; s < 2; ++s) {
            set->parameters.sectionArea[s] = h;
            set->parameters.inertiaZ[s] = h * h * h / 12;
        }
        for (int i = 0; i <= parts; ++i) nodes.push_back(node(i * L / parts, 0.0));
        Curve* member = edge(nodes);
        for (int16_t k = 0; k < member->lineElementCount; ++k) member->lineElements[k]->propertySet = set;
        nodes[0]->boundarySet = support(firstEnd);
        if (lastEnd) nodes[parts]->boundarySet = support(lastEnd);
        resetDynamicSettings();
        dynamicSettings.solutionMethod = solveModalAnalysis;
        dynamicSettings.modeCount = modes;
        dynamicSettings.massKind = consistentMass;
        storeDynamicSettingsInModel();
    }
    void TearDown() override {
        resetDynamicSettings();
        analysisSettings.dynamic = 0;
        SolvedModel::TearDown();
    }
    std::vector<Node*> nodes;
};
class ModalFrame : public ModalMember {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        build(10, 7, 0, 2);
    }
};
// The model in the running frame; the Mode Shape Control closed after each test.
template <class Model>
class ModeShapeInFrame : public InRunningFrame<Model> {
protected:
    void TearDown() override {
        if (modeShapeWindow) closeModeShapeControl(0);
        InRunningFrame<Model>::TearDown();
    }
};
using FrameModeShape = ModeShapeInFrame<ModalFrame>;
}  // namespace

TEST_F(FrameModeShape, TheFrameMenusModeShapeAnimatesTheCantileversMembers) {
    openSavedModelInView();
    AnsweredMessageBoxes boxes(answerYes);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    acceptRunOptionsAsTheyOpen(false);
    double values[4];
    int32_t count = 0;
    ASSERT_TRUE(readEigenValues(modelFilePath, values, 4, &count));
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(std::sqrt(values[0]), cantileverOmega(0), 0.01 * cantileverOmega(0));
    std::vector<double> kept;
    for (const Node* n : nodes) kept.push_back(n->coordinates[1]);

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    WindowRef bar = modeShapeToolbar();
    auto press = [bar](int16_t button) {
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(100);
    };
    press(modePause);
    press(modePause);   // frame 0, factor -1: the whole mode the other way
    ASSERT_EQ(modeShapeFrameIndex, 0);
    double tipMove = nodes[10]->coordinates[1] - kept[10], middleMove = nodes[5]->coordinates[1] - kept[5];
    EXPECT_NEAR(std::fabs(tipMove), 0.2 * L, 0.002 * L);
    double ratio = cantileverShape(0, L / 2) / cantileverShape(0, L);
    EXPECT_NEAR(middleMove / tipMove, ratio, 0.01 * ratio);
    // The tip member drawn from the moved node: the pixels just inside it from the tip.
    std::string shot = saveScreenshot(mainFrameWindow, "mode-shape-frame");
    Picture picture = Picture::of(ViewCanvas.dc);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    int32_t a[2], b[2];
    projectPointToWindow(nodes[10]->coordinates, a);
    projectPointToWindow(nodes[9]->coordinates, b);
    int32_t mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    bool drawn = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) drawn = drawn || picture.at(mid[0] + dx, mid[1] + dy) != background;
    EXPECT_TRUE(drawn) << shot;
    closeModeShapeControl(0);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->coordinates[1], kept[i]);
}

// The same cantilever solved statically under a tip load P: Diagram > "Nodal Values"
// shows the members' reaction rows at the root (P and P L) and the tip's deflection
// P L^3 / 3 E I.
TEST_F(FrameModeShape, NodalValuesOfTheFrameMenuShowTheRootReactionsAndTheTipDeflection) {
    analysisSettings.dynamic = 0;
    const double P = 2.0;
    load(loadNodalForce, loadDirectionY, -P, loadObjectNodes, {nodes[10]});
    openSavedModelInView();
    AnsweredMessageBoxes boxes(answerOk);
    // Line models are solved as their diagrams are asked for.
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Deformed Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return analysisSetup.solutionState == statusSolved; }, 5000));
    acceptRunOptionsAsTheyOpen(false);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Nodal Values"));
    ASSERT_TRUE(pumpProgramUntil([] { return nodalValueWindow != nullptr; }, 3000));
    auto label = [](int16_t k) {
        char text[128] = {};
        getDialogItemText(nodalValueWindow, (int16_t)(nodalFirstValueLabel + k), text);
        return std::string(text);
    };
    auto value = [](const std::string& text) { return std::atof(text.c_str() + text.find("= ") + 2); };
    WindowRef combo = getDialogItem(nodalValueWindow, nodalModeCombo);
    auto chooseMode = [combo](int32_t entry) {
        setControlSelection(combo, entry);
        sendMessage(nodalValueWindow, msgCommand, (uintptr_t)nodalModeCombo | ((uintptr_t)notifySelectionChange << 16),
                    (intptr_t)combo);
        pumpFor(30);
    };
    auto typeNode = [](const Node* n) {
        for (int32_t i = 0; i < modelTables.nodeCount; ++i)
            if (modelTables.nodeTable[i] == n) {
                ASSERT_TRUE(replaceDialogFieldText(nodalValueWindow, nodalNumberField, std::to_string(i + 1).c_str())); }
        pumpFor(50);
    };
    const double EI = E * h * h * h / 12;
    typeNode(nodes[10]);
    chooseMode(1);
    EXPECT_EQ(label(0).rfind("u  = ", 0), 0u) << label(0);
    EXPECT_EQ(label(2).rfind("Rz = ", 0), 0u) << label(2);
    EXPECT_NEAR(value(label(1)), -P * L * L * L / (3 * EI), 1e-4 * P * L * L * L / (3 * EI));
    EXPECT_NEAR(value(label(2)), -P * L * L / (2 * EI), 1e-4 * P * L * L / (2 * EI));
    typeNode(nodes[0]);
    chooseMode(2);
    EXPECT_EQ(label(0).rfind("Fx = ", 0), 0u) << label(0);
    EXPECT_NEAR(value(label(0)), 0.0, 1e-9);
    EXPECT_NEAR(value(label(1)), P, 1e-4 * P);
    EXPECT_NEAR(std::fabs(value(label(2))), P * L, 1e-4 * P * L);
    EXPECT_EQ(label(2).rfind("Mz = ", 0), 0u) << label(2);
    saveScreenshot(nodalValueWindow, "nodal-value-frame-reactions");
    closeNodalValueWindow(0);
}

namespace {

// A blue pixel of the panel's own picture within a pixel of the point, waited for.
bool panelIsBlueNear(const double at[2]) {
    for (int attempt = 0; attempt < 60; ++attempt) {
        if (attempt > 0) pumpFor(50);
        DcRef dc = getWindowDc(elementEigenView);
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                ColorRef c = getPixelColor(dc, (int32_t)at[0] + dx, (int32_t)at[1] + dy);
                int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
                found = b > 160 && r < 100 && g < 100;
            }
        releaseDc(dc);
        if (found) return true;
    }
    return false;
}

}  // namespace

// The dynamic-mode menu's choices open the "Eigen Modes" panel on the stored modes: every
// picture puts its mode's largest translation, the cantilever's tip, at 8 % of the strip's
// diagonal, and a chosen mode is shown alone.
TEST_F(ModeShapeWindow, TheDynamicModeChoiceShowsTheModesInTheEigenModesPanel) {
    dispatchMenuCommand(menuModeSelection, 1, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView != nullptr; }, 3000));
    char title[64] = {};
    getWindowTitle(elementEigenView, title, sizeof title);
    EXPECT_STREQ(title, "Eigen Modes");
    EXPECT_EQ(toolState[wordCurrentCommand], -286);
    EXPECT_EQ(eigenView.modeCount, 2);
    EXPECT_EQ(eigenView.currentMode, -1);
    EXPECT_EQ(eigenView.elementMode, 0);

    // One notch of the drawing scale halves the pictures: three notches down, an eighth.
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(getTrackbarPosition(drawing), 6000);
    setTrackbarPosition(drawing, 3000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(50);
    EXPECT_NEAR(eigenView.drawingScale, 0.125, 1e-9);
    const double s = 0.125 * ViewState.mainScale, diagonal = std::hypot(L, h);
    const int32_t picture = std::max<int32_t>((int32_t)(diagonal * s * 1.2 + 40.0), 100);
    EXPECT_EQ(eigenView.cellWidth, picture);

    const Node* tip = strip.at(2 * strip.nx, strip.ny);
    ASSERT_NEAR(tip->coordinates[0], L, 1e-12);
    ASSERT_NEAR(tip->coordinates[1], 0.0, 1e-12);
    PixelRect area;
    getWindowContentRect(&area, elementEigenView);
    for (int16_t mode = 0; mode < 2; ++mode) {
        double R = 0;
        std::vector<double> v = storedMode(mode, &R);
        double largest = 0.2 * L / R;   // storedMode's automatic scale holds the largest translation
        EXPECT_NEAR(eigenModeScale(mode), diagonal / largest * 0.08, 1e-9 * diagonal / largest) << mode;
        // The cell's middle, 10 pixels up, is the strip's centre (L/2, 0); the tip moves by
        // its share of the largest translation, which is drawn at 8 % of the diagonal.
        double cx = area.left + mode * picture + picture / 2, cy = area.top + picture / 2 - 10;
        double m = 0.08 * diagonal / largest;
        double d[3] = {L / 2 + m * v[(size_t)tip->firstDof], m * v[(size_t)tip->firstDof + 1], 0.0};
        double expected[2] = {cx, cy};
        for (int k = 0; k < 3; ++k) {
            expected[0] += s * d[k] * ViewState.orientation[k][0];
            expected[1] -= s * d[k] * ViewState.orientation[k][1];
        }
        EXPECT_GT(std::fabs(m * v[(size_t)tip->firstDof + 1]), 0.07 * diagonal) << "the tip moves nearly the most";
        double drawn[2];
        ASSERT_TRUE(eigenModeNodePosition(mode, mode, tip, 1.0, drawn));
        EXPECT_NEAR(drawn[0], expected[0], 1.0) << mode;
        EXPECT_NEAR(drawn[1], expected[1], 1.0) << mode;
        EXPECT_TRUE(panelIsBlueNear(drawn)) << "mode " << mode << " at " << drawn[0] << "," << drawn[1];
    }
    saveScreenshot(elementEigenView, "eigen-modes-all");

    // One notch of the deformation scale up doubles every mode's scale.
    double first = eigenModeScale(0);
    WindowRef deformation = getDialogItem(elementEigenView, eigenDeformationScaleBar);
    ASSERT_NE(deformation, nullptr);
    EXPECT_EQ(getTrackbarPosition(deformation), 6000);
    setTrackbarPosition(deformation, 7000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)deformation);
    pumpFor(50);
    EXPECT_NEAR(eigenModeScale(0), 2 * first, 1e-9 * first);

    // Item 3 is the second mode alone, in the first cell.
    dispatchMenuCommand(menuModeSelection, 3, 0);
    pumpFor(50);
    EXPECT_EQ(eigenView.currentMode, 1);
    double drawn[2];
    ASSERT_TRUE(eigenModeNodePosition(1, 0, tip, 1.0, drawn));
    EXPECT_LT(drawn[0], area.left + picture);
    EXPECT_TRUE(panelIsBlueNear(drawn));
    saveScreenshot(elementEigenView, "eigen-modes-second");

    // Closed from its title bar, the command ends.
    X11TopWindow top = findTopWindowByTitle("Eigen Modes", getpid());
    ASSERT_TRUE(requestWindowClose(top.id));
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView == nullptr; }, 3000));
    EXPECT_EQ(toolState[wordCurrentCommand], 0);
}

// File > "Print" while the "Eigen Modes" panel is open prints the panel's pictures, drawn
// anew for the page: each mode's moved tip lands on the page where the 4 % corner and
// the page's scale put the panel's point.
TEST_F(ModeShapeWindow, PrintingTheEigenModesPanelPutsItsPicturesOnThePage) {
    ASSERT_FALSE(isPrinterAvailable()) << "this test prints to a PDF file, as a system without a printer does";
    dispatchMenuCommand(menuModeSelection, 1, 0);
    ASSERT_TRUE(pumpProgramUntil([] { return elementEigenView != nullptr; }, 3000));
    // An eighth of the drawing scale fits both pictures in the panel.
    WindowRef drawing = getDialogItem(elementEigenView, eigenDrawingScaleBar);
    ASSERT_NE(drawing, nullptr);
    setTrackbarPosition(drawing, 3000);
    sendMessage(elementEigenView, msgHorizontalScroll, scrollThumbTrack, (intptr_t)drawing);
    pumpFor(100);
    const Node* tip = strip.at(2 * strip.nx, strip.ny);
    double drawn[2][2];
    for (int16_t mode = 0; mode < 2; ++mode) ASSERT_TRUE(eigenModeNodePosition(mode, mode, tip, 1.0, drawn[mode]));
    PixelRect client;
    getClientRect(elementEigenView, &client);
    for (int16_t mode = 0; mode < 2; ++mode)
        ASSERT_TRUE(drawn[mode][0] < client.right && drawn[mode][1] < client.bottom) << "mode " << mode;
    std::string pdf = testArtifactPath("eigen-modes-printed.pdf");
    ASSERT_TRUE(printToPdfFromMenu(pdf));
    PrintedPage page = rasterisePdfPage(pdf, 200);
    ASSERT_GT(page.width, 0);
    double scale = printerPageScale(page.width, page.height, client.right - client.left, client.bottom - client.top);
    auto blue = [](int r, int g, int b) { return b > 150 && b > r + 60 && b > g + 60; };
    // The panel draws through whole pixels: both coordinates' rounding, two screen pixels
    // at the page's scale.
    const int32_t reach = (int32_t)std::ceil(2 * scale);
    for (int16_t mode = 0; mode < 2; ++mode) {
        int32_t x = (int32_t)(page.width * 0.04 + drawn[mode][0] * scale);
        int32_t y = (int32_t)(page.height * 0.04 + drawn[mode][1] * scale);
        EXPECT_TRUE(page.anyNear(x, y, reach, blue)) << "mode " << mode << " at " << x << "," << y;
    }
    // Off the pictures the page is white: not the model view's image.
    EXPECT_FALSE(page.anyNear((int32_t)(page.width * 0.04 + (client.right - 5) * scale),
                              (int32_t)(page.height * 0.04 + (client.bottom - 5) * scale), 2, blue));
}

namespace {

class DynamicResultMenus : public InRunningFrame<ModalStrip> {
protected:
    void TearDown() override {
        setModalDialogObserver(nullptr);
        if (modeShapeWindow) closeModeShapeControl(0);
        InRunningFrame<ModalStrip>::TearDown();
    }
    // The states as the user finds them: the Postpro menu opened with a click.
    static std::vector<int> enabledOf(MenuRef menu, int count) {
        std::vector<int> on;
        for (int i = 0; i < count; ++i)
            if (!(getMenuEntryState(menu, i) & (menuEntryGrayed | menuEntryDisabled))) on.push_back(i + 1);
        return on;
    }
    // The strip given way to a bar of six unit bricks along x of the strip's material, held
    // at x = 0 and opened in the view; with shells its top side is a shell 0.1 thick.
    void openBrickBar(bool shells) {
        startFreshModel();
        stageTables.currentStageIndex = -1;
        useKind(elementSolid);
        analysisSettings.dynamic = 1;
        PropertySet* solid = material(elementSolid, E, 0.0, 1.0, density);
        const double corner[3] = {0, 0, 0};
        VolumeMesh* bar = brickBlock(corner, 6, solid, nullptr);
        if (shells) {
            PropertySet* shell = material(elementShell, E, 0.0, 0.1, density);
            SurfaceMesh* top = bar->surfaces[1];
            for (int32_t k = 0; k < top->elementCount; ++k) top->elements[k]->propertySet = shell;
        }
        BoundarySet* fixed = support(63);
        for (int32_t k = 0; k < bar->nodeCount; ++k)
            if (bar->nodes[k]->coordinates[0] == 0.0) bar->nodes[k]->boundarySet = fixed;
        openSavedModelInView();
    }
    static std::vector<int> shownPostItems() {
        EXPECT_NE(openMenuByClick(mainFrameWindow, "Postpro"), nullptr);
        closeMenusWithEscape();
        std::vector<int> on;
        for (int item : enabledOf(menuUnderBarEntry(mainFrameWindow, "Postpro"), 15))
            if (item != 8 && item != 9) on.push_back(item);   // the slope and nodal submenus keep their state
        return on;
    }
};

}  // namespace

// Postpro's items by model, solution state and dynamic method, with the ground-motion
// items of "Dynamic Response Spectrum" (only "Seismic Acceleration" without time steps; Z
// only in three dimensions) and the node marks of "Nodal Values", which need the
// displaced shape.
TEST_F(DynamicResultMenus, TheItemsFollowTheSolutionAndTheDynamicMethod) {
    openSavedModelInView();
    if (HasFatalFailure()) return;
    enum Model { planeStrip, brickBar, brickBarWithShells };
    struct Case {
        const char* what;
        Model model;
        int16_t method;   // -1: not solved yet
        std::vector<int> post, spectrum;
    };
    // In three dimensions the ground motion in Z (4) is offered, and the surface plot (5)
    // of the solid's section stays; a solid with shells has its own Postpro menu and
    // spectrum submenu.
    const Case cases[] = {
        {"not solved", planeStrip, -1, {14}, {1}},
        {"modal analysis", planeStrip, solveModalAnalysis, {10, 14, 15}, {1}},
        {"direct integration", planeStrip, solveByDirectIntegration, {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14}, {1, 2, 3}},
        {"mode superposition", planeStrip, solveByModeSuperposition, {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14, 15}, {1, 2, 3}},
        {"bricks, not solved", brickBar, -1, {14}, {1}},
        {"bricks, modal analysis", brickBar, solveModalAnalysis, {10, 14, 15}, {1}},
        {"bricks, direct integration", brickBar, solveByDirectIntegration, {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14}, {1, 2, 3, 4}},
        {"bricks, mode superposition", brickBar, solveByModeSuperposition, {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14, 15},
         {1, 2, 3, 4}},
        {"bricks and shells, not solved", brickBarWithShells, -1, {14}, {1}},
        {"bricks and shells, modal analysis", brickBarWithShells, solveModalAnalysis, {10, 14, 15}, {1}},
        {"bricks and shells, direct integration", brickBarWithShells, solveByDirectIntegration,
         {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14}, {1, 2, 3, 4}},
        {"bricks and shells, mode superposition", brickBarWithShells, solveByModeSuperposition,
         {1, 2, 3, 4, 5, 6, 7, 10, 12, 13, 14, 15}, {1, 2, 3, 4}},
    };
    Model shown = planeStrip;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.model != shown) {
            ASSERT_NO_FATAL_FAILURE(openBrickBar(c.model == brickBarWithShells));
            shown = c.model;
        }
        const bool shells = c.model == brickBarWithShells;
        ASSERT_EQ(currentPostMenuId, shells ? menuSolidShellPostprocessing : menuPostprocessing);
        if (c.method >= 0) {
            resetDynamicSettings();
            dynamicSettings.solutionMethod = c.method;
            dynamicSettings.modeCount = 2;
            dynamicSettings.massKind = consistentMass;
            dynamicSettings.timeStep = 1e-3;
            dynamicSettings.lastStep = 3;
            dynamicSettings.saveEvery = 1;
            dynamicSettings.saveInterval = 1;
            storeDynamicSettingsInModel();
            saveModel();
            modelFileState.modelModifiedFlag = 1;
            AnsweredMessageBoxes boxes(answerYes);   // the run without loads goes on
            acceptRunOptionsAsTheyOpen(true);
            ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
            for (int turn = 0; turn < 60 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
            acceptRunOptionsAsTheyOpen(false);
            ASSERT_EQ(analysisSetup.solutionState, statusSolved);
        } else {
            ASSERT_NE(analysisSetup.solutionState, statusSolved);
        }
        EXPECT_EQ(shownPostItems(), c.post);
        MenuRef spectrum = menuHandleById(shells ? menuSolidShellResponseSpectrum : menuResponseSpectrum);
        ASSERT_NE(spectrum, nullptr);
        EXPECT_EQ(enabledOf(spectrum, 4), c.spectrum);
        saveScreenshot(mainFrameWindow, (std::string("dynamic-result-menus-") + std::to_string(c.model) + "-" +
                                         std::to_string(c.method + 1)).c_str());
    }

    // The marks of the displaced nodes are offered only while the shape is displayed, here
    // in the submenus of the solid-with-shells menu the last case left.
    ASSERT_EQ(currentPostMenuId, menuSolidShellPostprocessing);
    MenuRef nodal = menuHandleById(menuSolidShellNodalValues), deformed = menuHandleById(menuSolidShellDeformedShape);
    ASSERT_NE(nodal, nullptr);
    ASSERT_NE(deformed, nullptr);
    const int marks[] = {3, 4};
    auto marksOn = [&] {
        shownPostItems();
        std::vector<int> on = enabledOf(nodal, 4);
        std::vector<int> both;
        for (int m : marks)
            if (std::find(on.begin(), on.end(), m) != on.end()) both.push_back(m);
        return both;
    };
    EXPECT_EQ(marksOn(), std::vector<int>{});
    // The deformed shape's dialog (657) taken as it opens.
    setModalDialogObserver([](WindowRef dialog, uint16_t) { clickDialogButton(getDialogItem(dialog, itemOk)); });
    {
        AnsweredMessageBoxes boxes(answerOk);
        ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", deformed, "Display"));
        pumpFor(100);
        for (const RecordedBox& box : boxes.boxes()) ADD_FAILURE() << "unexpected box: " << box.text;
    }
    ASSERT_EQ(DisplayMode, displayDeformedShape);
    pumpFor(100);
    EXPECT_EQ(marksOn(), (std::vector<int>{3, 4}));
    saveScreenshot(mainFrameWindow, "dynamic-result-menus-displaced");
    ASSERT_TRUE(chooseSubmenuItemByClicks(mainFrameWindow, "Postpro", "Deformed Shape", deformed, "Restore"));
    pumpFor(100);
    setModalDialogObserver(nullptr);
    EXPECT_EQ(marksOn(), std::vector<int>{});
}

// A simply supported beam of four members, its own mass consistent: the first mode in the
// "Mode Shape Control" lays each member on the Hermite cubic through its nodes' mode
// values (deflections and slopes), not on the chord between them.
namespace {
class SimplySupportedModalBeam : public ModalMember {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        build(4, 3, 2, 1);
    }
};
using BeamModeShape = ModeShapeInFrame<SimplySupportedModalBeam>;
}  // namespace

TEST_F(BeamModeShape, TheFirstModeLaysTheMembersOnTheirHermiteCubics) {
    openSavedModelInView();
    AnsweredMessageBoxes boxes(answerYes);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    acceptRunOptionsAsTheyOpen(false);
    std::vector<double> undeformed;
    for (const Node* n : nodes) undeformed.push_back(n->coordinates[0]), undeformed.push_back(n->coordinates[1]);
    std::vector<double> mode(64, 0.0);
    int32_t count = 0;
    ASSERT_TRUE(readModeShape(modelFilePath, 0, mode.data(), (int32_t)mode.size(), &count));

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    WindowRef bar = modeShapeToolbar();
    auto press = [bar](int16_t button) {
        PixelRect r;
        ASSERT_TRUE(getToolBarButtonRect(bar, button, &r));
        ASSERT_TRUE(simulateClick(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(100);
    };
    press(modePause);
    press(modePause);   // frame 0, factor -1: the whole mode the other way
    ASSERT_EQ(modeShapeFrameIndex, 0);
    std::string shot = saveScreenshot(mainFrameWindow, "mode-shape-simply-supported-beam");
    Picture picture = Picture::of(ViewCanvas.dc);
    ColorRef background = picture.at(picture.width() - 3, picture.height() - 3);
    // The drawn move of a node value: the scale times the animation factor.
    double f = -getDistortionFactor(), le = L / 4;
    auto drawnNear = [&](const int32_t p[2]) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (picture.at(p[0] + dx, p[1] + dy) != background) return true;
        return false;
    };
    bool apart = false;
    for (int m = 0; m < 4; ++m) {
        const Node *a = nodes[m], *b = nodes[m + 1];
        double va = mode[a->firstDof + 1], ta = mode[a->firstDof + 2], vb = mode[b->firstDof + 1], tb = mode[b->firstDof + 2];
        for (double xi : {0.25, 0.5, 0.75}) {
            SCOPED_TRACE(m + xi);
            double h1 = 1 - 3 * xi * xi + 2 * xi * xi * xi, h2 = le * xi * (1 - xi) * (1 - xi);
            double h3 = 3 * xi * xi - 2 * xi * xi * xi, h4 = le * xi * xi * (xi - 1);
            double v = h1 * va + h2 * ta + h3 * vb + h4 * tb;
            double x = undeformed[(size_t)m * 2] + xi * le;
            double point[3] = {x, f * v, 0.0}, chord[3] = {x, f * ((1 - xi) * va + xi * vb), 0.0};
            int32_t want[2], straight[2];
            projectPointToWindow(point, want);
            projectPointToWindow(chord, straight);
            EXPECT_TRUE(drawnNear(want)) << want[0] << ", " << want[1] << " " << shot;
            // No straight member beside it.
            if (std::abs(straight[1] - want[1]) > 3) {
                apart = true;
                EXPECT_FALSE(drawnNear(straight)) << straight[0] << ", " << straight[1] << " " << shot;
            }
        }
    }
    EXPECT_TRUE(apart) << "the cubics stand off their chords";
    closeModeShapeControl(0);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->coordinates[1], undeformed[i * 2 + 1]);
}

// A simply supported beam of two members, its second mode antisymmetric: the middle node
// stands still and the largest motion lies inside the members, on their Hermite cubics.
// The automatic scale brings that motion, not a node's, to 0.2 of the span.
namespace {
class TwoMemberModalBeam : public ModalMember {
protected:
    void SetUp() override {
        SolvedModel::SetUp();
        build(2, 3, 2, 2);
    }
};
using TwoMemberModeShape = ModeShapeInFrame<TwoMemberModalBeam>;
}  // namespace

TEST_F(TwoMemberModeShape, TheScaleOfAModeMovingMostInsideItsMembersTakesThatMotion) {
    openSavedModelInView();
    AnsweredMessageBoxes boxes(answerYes);
    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
    for (int turn = 0; turn < 40 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    ASSERT_EQ(analysisSetup.solutionState, statusSolved);
    acceptRunOptionsAsTheyOpen(false);
    std::vector<double> mode(64, 0.0);
    int32_t count = 0;
    ASSERT_TRUE(readModeShape(modelFilePath, 1, mode.data(), (int32_t)mode.size(), &count));
    // The deflection along each member's cubic, finely sampled, and at the nodes.
    const double le = L / 2;
    double inside = 0.0, atNodes = 0.0;
    for (int m = 0; m < 2; ++m) {
        const Node *a = nodes[(size_t)m], *b = nodes[(size_t)m + 1];
        double va = mode[a->firstDof + 1], ta = mode[a->firstDof + 2], vb = mode[b->firstDof + 1], tb = mode[b->firstDof + 2];
        atNodes = std::max({atNodes, std::fabs(va), std::fabs(vb)});
        for (int i = 0; i <= 1000; ++i) {
            double xi = i / 1000.0;
            double v = (1 - 3 * xi * xi + 2 * xi * xi * xi) * va + le * xi * (1 - xi) * (1 - xi) * ta +
                       (3 * xi * xi - 2 * xi * xi * xi) * vb + le * xi * xi * (xi - 1) * tb;
            inside = std::max(inside, std::fabs(v));
        }
    }
    ASSERT_LT(atNodes, 1e-6 * inside) << "the second mode is antisymmetric";

    ASSERT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Diagram", "Mode Shape"));
    ASSERT_TRUE(pumpProgramUntil([] { return modeShapeWindow != nullptr; }, 3000));
    ASSERT_TRUE(replaceDialogFieldText(modeShapeWindow, modeNumberField, "2"));
    ASSERT_TRUE(pumpProgramUntil([] { return currentMode == 1; }, 3000));
    pumpFor(100);
    EXPECT_NEAR(DisplayScaleFactors.automaticDeformationScale, 0.2 * L / inside, 1e-6 * 0.2 * L / inside);
    saveScreenshot(mainFrameWindow, "mode-shape-two-member-beam-second-mode");
    closeModeShapeControl(0);
}
