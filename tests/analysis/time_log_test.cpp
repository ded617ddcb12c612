// Elapsed-time texts, "timelog.txt" and the load-step lines of the log file.
#include <gtest/gtest.h>

#include "analysis/solvers/solution_storage.h"
#include "analysis/drivers/time_log.h"
#include "platform/keys_and_time.h"
#include "shell/analysis_menus.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One hour, two minutes, three seconds and 30 sixtieths, in ticks.
constexpr uint32_t sample = 216000 + 2 * 3600 + 3 * 60 + 30;

std::string formatted(uint32_t start, uint32_t end) {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    formatElapsedTime(start, end, stream);
    // Closing the stream flushes it and brings text and size up to date, so both are read only
    // afterwards. The buffer open_memstream allocated belongs to the caller, hence the free once
    // it has been copied.
    fclose(stream);
    std::string result(text, size);
    free(text);
    return result;
}

std::string padded(uint32_t start, uint32_t end) {
    char text[elapsedTimeTextSize];
    formatElapsedTimePadded(start, end, text);
    return text;
}

// Runs the test body in a fresh current folder, where "timelog.txt" is written.
class InTemporaryFolder : public testing::Test {
protected:
    std::string folder, previous;
    void SetUp() override {
        char here[4096];
        previous = getcwd(here, sizeof here) ? here : "/tmp";
        // mkdtemp writes the folder's unique name over the X's, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/quadrivel-timelog-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        solveState.silentSolveFlag = 0;
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so the log goes first, and the process steps back to
        // its previous folder before the temporary one is removed.
        unlink((folder + "/timelog.txt").c_str());
        EXPECT_EQ(chdir(previous.c_str()), 0);
        rmdir(folder.c_str());
        // The flag is global state: clearing it here keeps a test that stopped while it was set
        // from silencing later ones.
        solveState.silentSolveFlag = 0;
    }
};

TEST(ElapsedTime, SplitsTicksIntoHoursMinutesSecondsAndSixtieths) {
    struct Case {
        uint32_t start, end;
        const char* plain;
        const char* padded;
    } cases[] = {
        {1000, 1000 + sample, "1:2:3:30", " 1: 2: 3:30"},
        {0, 0, "0:0:0:0", " 0: 0: 0: 0"},
        {0, 59, "0:0:0:59", " 0: 0: 0:59"},
        {0, 216000 * 30 + 3599, "30:0:59:59", "30: 0:59:59"},   // hours do not wrap at 24
        {0xFFFFFFF0u, 0x0000000Cu, "0:0:0:28", " 0: 0: 0:28"},  // the clock wrapped between the marks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.start, c.end), c.plain);
        EXPECT_EQ(padded(c.start, c.end), c.padded);
    }
    // 4294967295 ticks are 19884 hours of 216000, leaving 23295: 6 minutes of 3600, 28 seconds of
    // 60 and 15 ticks.
    EXPECT_EQ(padded(0, 0xFFFFFFFFu), "19884: 6:28:15");   // the longest text fits
}

TEST_F(InTemporaryFolder, TimeLogHoldsTheFourPhasesOfARun) {
    // The phases last 90, 223410 and 61 ticks. The total runs from input to end, 223561 ticks, so
    // its sixtieths carry into the seconds: 1:2:6:1.
    const uint32_t input = 500, solution = input + 90, smoothing = solution + sample, end = smoothing + 61;
    writeTimeLog(input, solution, smoothing, end);
    EXPECT_EQ(readWholeFile("timelog.txt"),
              "Input time =     0:0:1:30\n"
              "Solution time =  1:2:3:30\n"
              "Smoothing time = 0:0:1:1\n"
              "Total time =     1:2:6:1\n");

    // A real timed run: each mark taken from the tick clock.
    uint32_t marks[4];
    for (uint32_t& mark : marks) {
        mark = (uint32_t)getTicks();
        // At 60 ticks a second, 40 ms is a little over two ticks, so even the total normally stays
        // well below one second, as the layout demands.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    writeTimeLog(marks[0], marks[1], marks[2], marks[3]);
    std::regex layout("Input time =     0:0:0:[0-9]+\nSolution time =  0:0:0:[0-9]+\n"
                      "Smoothing time = 0:0:0:[0-9]+\nTotal time =     0:0:0:[0-9]+\n");
    EXPECT_TRUE(std::regex_match(readWholeFile("timelog.txt"), layout));
}

TEST_F(InTemporaryFolder, SilentSolvesWriteNoTimes) {
    solveState.silentSolveFlag = 1;
    writeTimeLog(0, 1, 2, 3);
    EXPECT_NE(access("timelog.txt", F_OK), 0);

    ReportRecorder reports;
    logLoadStepTimes(0, 60, 180);
    // The recorder stays in place across both calls, so a log holding just the second call's lines
    // shows that the silent call added none.
    solveState.silentSolveFlag = 0;
    logLoadStepTimes(0, sample, sample + 120);
    EXPECT_EQ(reports.logText(), "Load step time =     1:2:3:30\nFailure iteration time =  0:0:2:0\n");
}

}  // namespace
