// The running command and its exit table: a leave runs the exit routine its owner
// registered for the running code, the code a window is kept for leaves it open, the
// routine that follows every leave runs after the exit, and the program's start-up
// has registered the owners' routines.
#include <gtest/gtest.h>

#include "model/stage_window.h"
#include "session/running_command.h"
#include "session/tool_state.h"

#include <vector>

namespace {

// Codes no owner of the program uses, so that the rows below stand beside the program's.
constexpr int16_t firstTestCode = -30010, secondTestCode = -30009, rangeFirst = -30008, rangeLast = -30005;
constexpr int16_t keptForCode = -30001, quietCode = -30000;

struct Call {
    int16_t code, newCode;
    bool operator==(const Call& o) const { return code == o.code && newCode == o.newCode; }
};
std::vector<Call> exits, follows, observed;

void closeFirst(int16_t newCode) {
    exits.push_back({firstTestCode, newCode});
    finishCommandExit();
}
void closeFirstOtherwise(int16_t newCode) {
    exits.push_back({firstTestCode, (int16_t)(newCode + 1)});
    finishCommandExit();
}
void closeSecond(int16_t newCode) {
    exits.push_back({secondTestCode, newCode});
    finishCommandExit();
}
void closeInRange(int16_t code, int16_t newCode) {
    exits.push_back({code, newCode});
    finishCommandExit();
}
void observe(int16_t left, int16_t newCode) { observed.push_back({left, newCode}); }

class RunningCommand : public testing::Test {
protected:
    static void SetUpTestSuite() {
        registerCommandExit(firstTestCode, firstTestCode, closeFirst);
        registerCommandExit(secondTestCode, secondTestCode, closeSecond, keptForCode);
        registerCommandExitOfCode(rangeFirst, rangeLast, closeInRange);
        registerCommandExit(quietCode, quietCode, nullptr);
    }
    void SetUp() override {
        exits.clear();
        observed.clear();
        setRunningCommand(commandNone);
        setLastCommand(commandNone);
        commandExitObserver = observe;
    }
    void TearDown() override {
        commandExitObserver = nullptr;
        setRunningCommand(commandNone);
        setLastCommand(commandNone);
    }
};

TEST_F(RunningCommand, LeavingRunsTheExitOfTheRunningCodeWithTheNewCode) {
    struct Case {
        int16_t running, newCode;
        std::vector<Call> exits;   // the routines called
        int16_t runningAfter, lastAfter;
    } cases[] = {
        {firstTestCode, commandNone, {{firstTestCode, commandNone}}, commandNone, firstTestCode},
        {firstTestCode, secondTestCode, {{firstTestCode, secondTestCode}}, commandNone, firstTestCode},
        // The routine of a range is told which of its codes it closes.
        {rangeFirst + 2, firstTestCode, {{rangeFirst + 2, firstTestCode}}, commandNone, rangeFirst + 2},
        // The code the window is kept for leaves it open; leaving for none closes it.
        {secondTestCode, keptForCode, {}, secondTestCode, commandNone},
        {secondTestCode, commandNone, {{secondTestCode, commandNone}}, commandNone, secondTestCode},
        // Leaving for the running command's own code does nothing.
        {firstTestCode, firstTestCode, {}, firstTestCode, commandNone},
        // A code without a row has no routine to call.
        {-30100, commandNone, {}, -30100, commandNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        exits.clear();
        setRunningCommand(c.running);
        setLastCommand(commandNone);
        leaveCurrentCommand(c.newCode);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(runningCommand(), c.runningAfter);
        EXPECT_EQ(toolState[wordLastCommand], c.lastAfter);
    }
}

TEST_F(RunningCommand, TheObserverHearsEveryExitAndTheQuietCodes) {
    setRunningCommand(quietCode);
    leaveCurrentCommand(firstTestCode);
    // Nothing closes, and the command stands until its owner ends it.
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(isRunningCommand(quietCode));
    leaveCurrentCommand(secondTestCode);
    setRunningCommand(secondTestCode);
    leaveCurrentCommand(keptForCode);
    EXPECT_EQ(observed, (std::vector<Call>{{quietCode, firstTestCode}, {quietCode, secondTestCode}}));
}

TEST_F(RunningCommand, ARangeRegisteredAgainReplacesItsRoutine) {
    registerCommandExit(firstTestCode, firstTestCode, closeFirstOtherwise);
    setRunningCommand(firstTestCode);
    leaveCurrentCommand(commandNone);
    registerCommandExit(firstTestCode, firstTestCode, closeFirst);
    setRunningCommand(firstTestCode);
    leaveCurrentCommand(commandNone);
    EXPECT_EQ(exits, (std::vector<Call>{{firstTestCode, 1}, {firstTestCode, commandNone}}));
}

void follow(int16_t newCode) { follows.push_back({runningCommand(), newCode}); }

TEST_F(RunningCommand, TheFollowerRunsAfterTheExitOnEveryLeave) {
    follows.clear();
    registerCommandLeaveFollower(follow);
    setRunningCommand(firstTestCode);
    leaveCurrentCommand(secondTestCode);
    setRunningCommand(-30100);
    leaveCurrentCommand(commandNone);
    // The program's follower (the stage windows') takes its place again.
    registerStageCommandExits();
    EXPECT_EQ(follows, (std::vector<Call>{{commandNone, secondTestCode}, {-30100, commandNone}}));
}

// The test start-up registers what the program's start-up registers.
TEST_F(RunningCommand, TheStartUpRegisteredTheOwnersRoutines) {
    for (int16_t code : {firstPlainDisplayCommand, lastPlainDisplayCommand, commandCopyObjects, commandPasteObjects}) {
        setRunningCommand(code);
        leaveCurrentCommand(commandNone);
    }
    EXPECT_EQ(observed.size(), 4u);
    // The Node Info window's routine closes it (none is open) and ends the command.
    setRunningCommand(nodeInfoCommand);
    leaveCurrentCommand(commandNone);
    EXPECT_TRUE(isRunningCommand(commandNone));
    EXPECT_EQ(toolState[wordLastCommand], nodeInfoCommand);
}

TEST_F(RunningCommand, EndingTouchesOnlyTheCommandNamed) {
    setRunningCommand(firstTestCode);
    endRunningCommand(secondTestCode);
    EXPECT_TRUE(isRunningCommand(firstTestCode));
    endRunningCommand(firstTestCode);
    EXPECT_TRUE(isRunningCommand(commandNone));
    // Ending is no exit: the command is not remembered as the one left last.
    EXPECT_EQ(toolState[wordLastCommand], commandNone);
}

}  // namespace
