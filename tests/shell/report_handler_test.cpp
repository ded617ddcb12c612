// What the reports of numerical code become in the program: notices and questions
// as message boxes over the frame, log text in the log file, progress and Stop on
// the Solution Status window.
#include <gtest/gtest.h>

#include "analysis/solvers/element_assembly.h"
#include "analysis/options/solution_status_window.h"
#include "platform/progress_panel.h"
#include "platform/reporting.h"
#include "shell/preferences.h"
#include "shell/program_entry.h"
#include "shell/report_handler.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <string>

namespace {

TEST(ProgramReporting, TheProgramHandlerIsInstalledAtStartUp) {
    EXPECT_EQ(currentReportHandler(), &programReportHandler);
}

TEST(ProgramReporting, NoticesAndQuestionsAreTheProgramsMessageBoxes) {
    AnsweredMessageBoxes boxes(answerYes);
    reportNotice("Too small pivot");
    EXPECT_TRUE(reportQuestion("Insufficient memory for sparse solver.   Frontal solver will be used instead."));
    boxes.setAnswer(answerNo);
    EXPECT_FALSE(reportQuestion("Go on?"));
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[0].text, "Too small pivot");
    EXPECT_EQ(boxes.boxes()[0].title, "Notice");
    EXPECT_EQ(boxes.boxes()[0].flags, (uint32_t)(boxOk | boxIconWarning));
    EXPECT_EQ(boxes.boxes()[1].title, "Confirmation");
    EXPECT_EQ(boxes.boxes()[1].flags, (uint32_t)(boxYesNo | boxIconWarning));
}

TEST(ProgramReporting, LogTextGoesIntoTheLogFileWhenThereIsOne) {
    FILE* saved = logFile;
    logFile = nullptr;
    reportLog("lost: no log file\n");
    FILE* log = tmpfile();
    logFile = log;
    reportLog("Sparse pivot error\n");
    reportLog("Error status:%lld\n", 2LL);
    logFile = saved;
    rewind(log);
    std::string text(256, 0);
    text.resize(fread(text.data(), 1, text.size(), log));
    fclose(log);
    EXPECT_EQ(text, "Sparse pivot error\nError status:2\n");
}

TEST(ProgramReporting, ProgressAndStopAreTheSolutionStatusWindows) {
    REQUIRE_WINDOW_SYSTEM();
    setDefaultSolverPreferences();
    solverRunStatus.solutionProgressContext = SolutionProgressContext{};
    solverRunStatus.solutionProgressContext.elementCount = 100;
    EXPECT_FALSE(isProgressShown());
    openSolutionStatusWindow();
    ASSERT_EQ(getSolutionWindowTemplate(), statusDialog);
    EXPECT_EQ(isProgressShown(), isSolverProgressBarShown());
    reportProgressText("Matrix decomposition.");
    EXPECT_STREQ(getSolutionStatusItemText(3), "Matrix decomposition.");
    reportProgressRange(400);
    reportProgressPosition(300);
    EXPECT_EQ(progressPanel.maximum, 400);
    EXPECT_EQ(progressPanel.barPosition, 300);
    EXPECT_FALSE(isStopRequested());   // no button pressed
    closeSolutionStatusWindow();
    EXPECT_FALSE(isProgressShown());
}

}  // namespace
