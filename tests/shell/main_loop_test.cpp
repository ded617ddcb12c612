// The idle step gives each live display its turn, in a fixed order.
#include <gtest/gtest.h>

#include "analysis/drivers/seepage_slope.h"
#include "greenhouse/greenhouse_views.h"
#include "platform/window_system.h"
#include "results/contours_animation.h"
#include "results/dynamic_response.h"
#include "results/member_diagrams.h"
#include "results/mode_shape_control.h"
#include "results/result_views.h"
#include "session/tool_state.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/pointer_polling.h"
#include "teaching/element_matrix_views.h"
#include "teaching/system_equations_views.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// The names in the order the turns ran. A test that runs a second step and checks it alone clears
// the list in between.
std::vector<std::string> turns;
void recordTurn(const char* name) { turns.push_back(name); }

// A window handle to stand for an open display; never dereferenced by the turns.
WindowRef openDisplay() { return reinterpret_cast<WindowRef>(0x1000); }

// The idle step reads its work from globals, so each test sets the flags and handles it needs and
// TearDown puts them back.
class IdleStep : public testing::Test {
protected:
    void SetUp() override {
        turns.clear();
        idleTurnObserver = recordTurn;
    }
    void TearDown() override {
        idleTurnObserver = nullptr;
        framePlayerRunning = DynamicResponseState.playing = modeShapePlaying = multiStepAnimating = 0;
        memberProbeShownA = memberProbeShownB = memberProbeShownC = 0;
        elementEigenView = realtimeInspectionWindow = systemEquationsView = elementStiffnessView = nullptr;
        shapeFunctionView = recoveryView = safetyFactorWindow = frameSectionPanel = sunshineAnalysisWindow = nullptr;
        toolState[wordCurrentTool] = toolNone;
        setModifierKeys(false, false);
    }
    // The key state is what the last message taken from the queue said.
    static void setModifierKeys(bool control, bool shift) {
        // Both keys are posted every time, up or down, so the result does not depend on what an
        // earlier call left.
        postMessage(nullptr, control ? msgKeyDown : msgKeyUp, vkControl, 0);
        postMessage(nullptr, shift ? msgKeyDown : msgKeyUp, vkShift, 0);
        MessageRecord record;
        // Taking the messages off the queue is what updates the key state, so the loop runs until
        // the queue is empty. Nothing is dispatched to a window.
        while (peekMessage(&record, true)) {
        }
    }
};

TEST_F(IdleStep, NothingLiveMeansNoTurns) {
    // False tells the loop that it may wait for events.
    EXPECT_FALSE(runIdleStep());
    EXPECT_TRUE(turns.empty());
}

// The region tool's readout runs on each idle step, yet the loop still waits for the
// window system between them: it only changes when the pointer moves.
TEST_F(IdleStep, TheRegionToolsReadoutLetsTheLoopWait) {
    toolState[wordCurrentTool] = toolSelectRegionBoundary;
    EXPECT_FALSE(runIdleStep());
    EXPECT_EQ(turns, std::vector<std::string>{"updateCoordinateReadout"});
    framePlayerRunning = 1;
    // A running frame player needs steps without any event, so the result turns true although the
    // region tool is still selected.
    EXPECT_TRUE(runIdleStep());
}

TEST_F(IdleStep, EveryLiveDisplayGetsItsTurnInOrder) {
    framePlayerRunning = 1;
    elementEigenView = openDisplay();
    realtimeInspectionWindow = openDisplay();
    DynamicResponseState.playing = modeShapePlaying = multiStepAnimating = 1;
    memberProbeShownC = 1;
    systemEquationsView = openDisplay();
    // elementStiffnessView stays null here; with both equation views open, one joint turn would
    // replace trackSystemEquationsView.
    shapeFunctionView = recoveryView = safetyFactorWindow = frameSectionPanel = sunshineAnalysisWindow = openDisplay();
    toolState[wordCurrentTool] = toolSelectRegionBoundary;
    runIdleStep();
    // Fourteen names for fourteen live things: six animations and inspections, probe C, the
    // equations view, five tracked windows and the region tool. A new turn belongs in this list at
    // its place in the order.
    const std::vector<std::string> expected = {
        "stepFramePlayer", "stepElementEigenAnimation", "pollRealtimeInspection", "stepDynamicResponseAnimation",
        "stepModeShapeAnimation", "stepMultiStepAnimation", "clearMemberProbeC", "trackSystemEquationsView",
        "trackShapeFunctionView", "trackRecoveryView", "trackSafetyFactorWindow", "trackFrameSectionPanel",
        "trackSunshineAnalysis", "updateCoordinateReadout"};
    EXPECT_EQ(turns, expected);
    // The turn clears its own flag, so probe C is cleared once and not on each later step.
    EXPECT_EQ(memberProbeShownC, 0);
}

TEST_F(IdleStep, BothEquationViewsAreTrackedTogether) {
    // Two open views give one turn, not two. With the first closed, the other falls back to its
    // own turn.
    systemEquationsView = elementStiffnessView = openDisplay();
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"trackEquationViewsTogether"});
    turns.clear();
    systemEquationsView = nullptr;
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"trackElementStiffnessView"});
}

TEST_F(IdleStep, ControlAndShiftRunOnlyTheirOwnProbe) {
    // With both keys held the Ctrl probe must stay out, although Ctrl is down. Once Shift is up,
    // the same step picks the Ctrl probe.
    setModifierKeys(true, true);
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"trackMemberProbeShiftCtrl"});
    turns.clear();
    setModifierKeys(true, false);
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"trackMemberProbeCtrl"});
}

TEST_F(IdleStep, ReleasedKeysEndProbeAThenProbeBOnTheNextTurn) {
    // No modifier is down here, so the step ends probes instead of tracking them. It ends one per
    // step: after the first, A is 0 and B still 1.
    memberProbeShownA = memberProbeShownB = 1;
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"endMemberProbeA"});
    EXPECT_EQ(memberProbeShownA, 0);
    EXPECT_EQ(memberProbeShownB, 1);
    turns.clear();
    runIdleStep();
    EXPECT_EQ(turns, std::vector<std::string>{"endMemberProbeB"});
    EXPECT_EQ(memberProbeShownB, 0);
}

// Taking the flag also clears it, so one double click cannot be handled twice.
TEST(DoubleClickFlag, IsTakenOnce) {
    pointerState.doubleClickFlag = 1;
    EXPECT_TRUE(takeDoubleClickFlag());
    EXPECT_FALSE(takeDoubleClickFlag());
}

// Filled together with receivedWords, so the same index in both describes one message.
std::vector<uint32_t> receivedMessages;
std::vector<uintptr_t> receivedWords;
// Keeps only key, character and command messages, because a window also receives others that would
// upset the counts.
intptr_t recordingProc(WindowRef, uint32_t message, uintptr_t word, intptr_t) {
    if (message == msgKeyDown || message == msgChar || message == msgCommand) {
        receivedMessages.push_back(message);
        receivedWords.push_back(word);
    }
    return 0;
}

TEST(MainLoop, AcceleratorKeyBecomesACommandAndNeverAKeyMessage) {
    REQUIRE_WINDOW_SYSTEM();
    registerWindowClass(WindowClassSpec{"RecordingWindow", 0, recordingProc, stockBrushWhite, nullptr, nullptr});
    WindowRef window = createWindow("RecordingWindow", "", windowStyleOverlapped, 0, 0, 50, 50, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const AcceleratorEntry entries[] = {{accelVirtualKey, vkF5, 1234}};
    // pumpOneMessage takes no arguments, so the window and the table reach it through these
    // globals.
    mainFrameWindow = window;
    acceleratorTable = createAcceleratorTable(entries, 1);
    // Cleared after the window is created, so that the counts below cover only the posted keys.
    receivedMessages.clear();
    receivedWords.clear();

    postMessage(window, msgKeyDown, vkF5, 1);
    pumpOneMessage();
    ASSERT_EQ(receivedMessages.size(), 1u);
    EXPECT_EQ(receivedMessages[0], (uint32_t)msgCommand);
    // The word packs two halves: 1 * 65536 + 1234 = 66770. The low half is the command from the
    // table, and a high half of 1 marks an accelerator, where a menu choice gives 0.
    EXPECT_EQ(lowWord(receivedWords[0]), 1234);
    EXPECT_EQ(highWord(receivedWords[0]), 1);

    postMessage(window, msgKeyDown, vkF6, 1);   // not in the table: delivered as a key
    pumpOneMessage();
    // The count is cumulative: the command from F5 and now one key message.
    ASSERT_EQ(receivedMessages.size(), 2u);
    EXPECT_EQ(receivedMessages[1], (uint32_t)msgKeyDown);

    // The globals are reset before the window is destroyed, so neither is left pointing at
    // something gone when later tests run.
    destroyAcceleratorTable(acceleratorTable);
    acceleratorTable = nullptr;
    mainFrameWindow = nullptr;
    destroyWindow(window);
}

}  // namespace
