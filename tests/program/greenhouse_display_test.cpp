// The greenhouse edition started with a house of spans on displays of its own size: the
// frame takes the display's width (at most 1536) and its height less 20 (at most 1152).
#include <gtest/gtest.h>

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_model_file.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_tables.h"
#include "tests/support/program_driver.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// An X server of the size for as long as this lives, started by the test and ended by it.
class OwnDisplay {
public:
    OwnDisplay(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the test's own queries come and go before the program connects, and a
        // server resetting as its last client leaves refuses connections for a while.
        const char* argv[] = {"Xvfb",   "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                              "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, (char* const*)argv, environ) != 0) pid_ = -1;
        close(fds[1]);
        char number[16] = {};
        ssize_t n = pid_ > 0 ? read(fds[0], number, sizeof number - 1) : -1;
        close(fds[0]);
        if (n > 0) name_ = ":" + std::string(number, number[n - 1] == '\n' ? n - 1 : n);
    }
    ~OwnDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The test's own X calls go to the display while this lives.
class DisplayForTest {
public:
    explicit DisplayForTest(const std::string& name) {
        const char* was = getenv("DISPLAY");
        had_ = was != nullptr;
        if (was) kept_ = was;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~DisplayForTest() {
        if (had_) setenv("DISPLAY", kept_.c_str(), 1);
        else unsetenv("DISPLAY");
    }

private:
    bool had_ = false;
    std::string kept_;
};

void writeThreeSpanHouse(const std::string& path) {
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 3, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    houseSetup.multiSpanHouseType = multiSpanTenMultiOne;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.baseWidth = d.inputBaseWidth = 6, d.crestWidth = d.inputCrestWidth = 6;
    d.sideHeight = d.inputSideHeight = 3, d.crestHeight = d.inputCrestHeight = 4.5;
    d.roofArcRadius = d.inputRoofArcRadius = 5;
    for (int16_t i = 0; i <= 3; ++i) d.columnPositions[i + 1] = (i - 1.5) * 6;
    d.rafterIntervals.assign(d.rafterCount, d.rafterInterval);
    clearModelTables();
    createDefaultMemberPropertySets();
    ASSERT_TRUE(saveGreenhouseModelFile(path.c_str()));
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    clearModelTables();
}

TEST(GreenhouseDisplay, AHouseOfSpansSizesTheFrameToEachDisplay) {
    const std::string folder = testSettingsFolder() + "/spans-on-displays";
    std::filesystem::create_directories(folder);
    const std::string house = folder + "/three spans.kvm";
    writeThreeSpanHouse(house);
    const struct { int width, height, frameWidth, frameHeight; const char* shot; } displays[] = {
        {1920, 1080, 1536, 1060, "greenhouse-spans-frame-1920x1080"},
        {1280, 1024, 1280, 1004, "greenhouse-spans-frame-1280x1024"}};
    for (const auto& s : displays) {
        SCOPED_TRACE(s.shot);
        OwnDisplay display(s.width, s.height);
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        DisplayForTest onIt(display.name());
        int w = 0, h = 0;
        ASSERT_TRUE(displaySize(&w, &h));
        ASSERT_EQ(w, s.width);
        RunningProgram program;
        ASSERT_TRUE(program.start({house}, {{"QUADRIVEL_VARIANT", "-3"}, {"DISPLAY", display.name()}}));
        const long pid = program.pid;
        X11TopWindow frame = waitForTopWindow("Arbolet", pid, 60000);
        if (!frame.id) {
            // Say whether the program is still starting, hung or gone, and what it printed.
            const std::string state = processState(pid);
            const int status = program.waitForExit(0);
            FAIL() << "no frame; windows: " << describeTopWindows() << "; process: " << state
                   << "; exit status " << status << "; errors: " << program.errors();
        }
        int x = 0, y = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (windowScreenRect(frame.id, &x, &y, &w, &h) && w == s.frameWidth && h == s.frameHeight) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(w, s.frameWidth);
        EXPECT_EQ(h, s.frameHeight);
        // The bar of the spans along the frame's bottom, painted in the face grey.
        uint8_t rgb[3] = {0, 0, 0};
        until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (readWindowPixel(rootWindow(), x + 400, y + h - 30, rgb) && rgb[0] > 100) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_GT(rgb[0], 100) << describeTopWindows();
        saveWindowScreenshot(rootWindow(), s.shot);
        requestWindowClose(frame.id);
        if (program.waitForExit(20000) == -1) program.waitForExit(0);
    }
}

}  // namespace
