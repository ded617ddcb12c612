// Starts the real program on the test display and drives it as a user and a
// window manager would.
#include <gtest/gtest.h>

#include "tests/support/program_driver.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

bool hasDisplay() {
    const char* display = getenv("DISPLAY");
    return display && *display;
}

TEST(ProgramExecutable, OpensTitledFrameWithTitleCardAndClosesInOrder) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({});
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u) << "no frame window titled for the standard edition; running: "
                            << (program.waitForExit(0) == -1) << ", waiting in "
                            << readWholeFile("/proc/" + std::to_string(program.pid) + "/wchan") << "\n"
                            << describeTopWindows();
    EXPECT_EQ(frame.title, "Quadrivel :  ");

    // The title card sits in the middle of the frame, drawn in the edition's colour.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    uint8_t rgb[3] = {0, 0, 0};
    int centreX = (frame.width - 332 + 100) / 2 + 166, centreY = frame.height / 2;
    ASSERT_TRUE(readWindowPixel(frame.id, centreX, centreY, rgb));
    EXPECT_EQ(rgb[0], 24);
    EXPECT_EQ(rgb[1], 48);
    EXPECT_EQ(rgb[2], 96);

    // Still running its loop.
    EXPECT_EQ(program.waitForExit(300), -1);

    ASSERT_TRUE(requestWindowClose(frame.id));
    EXPECT_EQ(program.waitForExit(10000), 0);
    // Both logs were opened in the settings folder and closed at the end.
    struct stat info;
    EXPECT_EQ(stat((program.home + "/LogFile.txt").c_str(), &info), 0);
    EXPECT_EQ(stat((program.home + "/Convergence.txt").c_str(), &info), 0);
}

TEST(ProgramExecutable, CommandLineThatNamesNoModelIsIgnored) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({"notes.txt"});
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    EXPECT_EQ(program.waitForExit(300), -1);
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(10000), 0);
}

TEST(ProgramExecutable, GreenhouseEditionTitlesItsFrame) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({}, {{"QUADRIVEL_VARIANT", "-3"}});
    X11TopWindow frame = waitForTopWindow("Arbolet :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(10000), 0);
}

}  // namespace
