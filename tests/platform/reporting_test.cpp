// The reporting channel: reports reach the installed handler in order, nothing
// happens without one, and long loops report at their step.
#include <gtest/gtest.h>

#include "platform/reporting.h"
#include "tests/support/report_recorder.h"

#include <string>
#include <vector>

namespace {

using Kind = RecordedReport::Kind;

TEST(Reporting, EveryReportReachesTheHandlerInOrder) {
    ReportRecorder recorder;
    // Questions get a yes here so that the EXPECT_TRUE on reportQuestion proves the recorder's
    // answer came back; with no handler the same call gives false.
    recorder.answerQuestions(true);
    recorder.showProgress(true);
    reportNotice("Too small pivot");
    reportNoticeFormat("%s%s", "Decomposition stage:", "Matrix ill-conditioning.");
    EXPECT_TRUE(reportQuestion("Go on?"));
    reportLog("Error status:%lld\n", 2LL);
    reportProgressText("Matrix decomposition.");
    reportProgressText("Stress recovery.", 3, 4);
    reportProgressRange(250);
    reportProgressPosition(125);
    reportSolverPhase(5, 1000);
    EXPECT_TRUE(isProgressShown());

    const std::vector<RecordedReport>& r = recorder.reports();
    ASSERT_EQ(r.size(), 9u);
    // Same order as the nine calls above. The size is asserted first because the loop indexes this
    // array by the number of recorded reports. Plain and formatted notices share one kind, so
    // notices() later holds two texts.
    const Kind kinds[] = {Kind::notice, Kind::notice, Kind::question, Kind::log, Kind::progressText,
                          Kind::progressText, Kind::progressRange, Kind::progressPosition, Kind::phaseProgress};
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].kind, kinds[i]) << i;
    EXPECT_EQ(r[1].text, "Decomposition stage:Matrix ill-conditioning.");
    EXPECT_EQ(r[3].text, "Error status:2\n");
    EXPECT_EQ(r[4].first, -1);   // a status line without counters
    EXPECT_EQ(r[4].second, -1);
    EXPECT_EQ(r[5].first, 3);
    EXPECT_EQ(r[5].second, 4);
    EXPECT_EQ(r[6].first, 250);
    EXPECT_EQ(r[7].first, 125);
    EXPECT_EQ(r[8].first, 5);
    EXPECT_EQ(r[8].second, 1000);
    EXPECT_EQ(recorder.notices(), (std::vector<std::string>{"Too small pivot", r[1].text}));
    EXPECT_EQ(recorder.logText(), "Error status:2\n");
}

TEST(Reporting, StopIsAnsweredFromTheRequestedPollOn) {
    ReportRecorder recorder;
    EXPECT_FALSE(isStopRequested());
    // Polls count from the recorder's construction, not from this call: the one above was the
    // first, the next is the second and still false, the third and fourth are true, which makes
    // stopPolls() 4.
    recorder.stopAtPoll(3);
    EXPECT_FALSE(isStopRequested());
    EXPECT_TRUE(isStopRequested());
    EXPECT_TRUE(isStopRequested());
    EXPECT_EQ(recorder.stopPolls(), 4);
}

TEST(Reporting, WithoutAHandlerNothingIsShownAndQuestionsAreAnsweredNo) {
    // Installing hands back the handler that was there before. It is kept so that the last line
    // can put it back for the tests that follow; the null returned there shows that no handler had
    // been installed meanwhile.
    const ReportHandler* program = installReportHandler(nullptr);
    reportNotice("nobody sees this");
    reportLog("nor this\n");
    reportProgressText("nor this");
    reportProgressPosition(5);
    EXPECT_FALSE(reportQuestion("Go on?"));
    EXPECT_FALSE(isProgressShown());
    EXPECT_FALSE(isStopRequested());
    EXPECT_EQ(installReportHandler(program), nullptr);
}

TEST(Reporting, ARecorderGivesTheHandlerBackWhenItGoes) {
    const ReportHandler* before = currentReportHandler();
    {
        // The recorder installs itself on construction and restores the former handler on
        // destruction, so the inner braces decide when the handler changes back.
        ReportRecorder recorder;
        EXPECT_NE(currentReportHandler(), before);
        reportNotice("recorded");
        EXPECT_EQ(recorder.notices().size(), 1u);
    }
    EXPECT_EQ(currentReportHandler(), before);
}

TEST(Reporting, ALongFormattedReportIsCutNotOverrun) {
    ReportRecorder recorder;
    std::string longText(5000, 'x');
    reportNoticeFormat("%s", longText.c_str());
    reportLog("%s", longText.c_str());
    ASSERT_EQ(recorder.reports().size(), 2u);
    // Notices and log lines share the limit of 1023 characters, so 5000 come through as 1023 in
    // both.
    EXPECT_EQ(recorder.reports()[0].text, std::string(1023, 'x'));
    EXPECT_EQ(recorder.reports()[1].text, std::string(1023, 'x'));
}

TEST(ProgressStep, IsATenthOfTheLargestStepTheTotalReaches) {
    struct Case {
        int32_t total, step;
    } cases[] = {{250000, 20000}, {999, 100}, {1000, 100}, {2000, 200}, {1000000, 100000}, {5000000, 100000}, {0, 100}};
    for (const Case& c : cases) {
        chooseProgressStep(c.total);
        EXPECT_EQ(progressStep, c.step) << c.total;
    }
    // The step is now 20000: 40000 is a multiple of it, 30000 is not.
    chooseProgressStep(250000);
    EXPECT_TRUE(isProgressStep(40000));
    EXPECT_FALSE(isProgressStep(30000));
    // progressStep outlives the test, so it is set back to the smallest step, 100.
    chooseProgressStep(0);
}

}  // namespace
