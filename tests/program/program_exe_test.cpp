// Starts the real program on the test display and drives it as a user and a
// window manager would.
#include <gtest/gtest.h>

#include "tests/support/program_driver.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A sanitized program checks its heap for leaks on the way out, which takes seconds
// on a loaded machine; a program that ends sooner is seen at once.
constexpr int exitWait = 60000;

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

    // The title card sits in the middle of the frame, drawn in the edition's colour
    // once the frame has painted, which a slow (sanitized, loaded) run may take a while to do.
    uint8_t rgb[3] = {0, 0, 0};
    int centreX = (frame.width - 332 + 100) / 2 + 166, centreY = frame.height / 2;
    auto paintedBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(readWindowPixel(frame.id, centreX, centreY, rgb));
    } while (!(rgb[0] == 24 && rgb[1] == 48 && rgb[2] == 96) && std::chrono::steady_clock::now() < paintedBy);
    EXPECT_EQ(rgb[0], 24);
    EXPECT_EQ(rgb[1], 48);
    EXPECT_EQ(rgb[2], 96);

    // Still running its loop.
    EXPECT_EQ(program.waitForExit(300), -1);

    ASSERT_TRUE(requestWindowClose(frame.id));
    EXPECT_EQ(program.waitForExit(exitWait), 0);
    // Both logs were opened in the settings folder and closed at the end.
    struct stat info;
    EXPECT_EQ(stat((program.home + "/LogFile.txt").c_str(), &info), 0);
    EXPECT_EQ(stat((program.home + "/Convergence.txt").c_str(), &info), 0);
}

// The solver's runtimes read their idle-thread settings when they load, before main: the
// program started without them (not through scripts/run.sh) runs with them all the same,
// as the same process, and keeps a value the user set.
TEST(ProgramExecutable, IdleSolverThreadsSleepHoweverTheProgramIsStarted) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    const char* names[] = {"OPENBLAS_THREAD_TIMEOUT", "OMP_WAIT_POLICY", "QUADRIVEL_THREAD_RUNTIMES_SETTLED"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names)
        if (const char* value = getenv(name)) saved.emplace_back(name, value);
    for (const char* name : names) unsetenv(name);
    for (bool userPolicy : {false, true}) {
        SCOPED_TRACE(userPolicy ? "policy set by the user" : "nothing set");
        RunningProgram program;
        std::vector<std::pair<std::string, std::string>> environment;
        if (userPolicy) environment.emplace_back("OMP_WAIT_POLICY", "active");
        ASSERT_TRUE(program.start({}, environment));
        X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
        ASSERT_NE(frame.id, 0u) << describeTopWindows();
        std::string environ = readWholeFile("/proc/" + std::to_string(program.pid) + "/environ");
        std::replace(environ.begin(), environ.end(), '\0', '\n');
        environ = "\n" + environ;
        EXPECT_NE(environ.find("\nOPENBLAS_THREAD_TIMEOUT=20\n"), std::string::npos) << environ;
        EXPECT_NE(environ.find(userPolicy ? "\nOMP_WAIT_POLICY=active\n" : "\nOMP_WAIT_POLICY=passive\n"),
                  std::string::npos);
        ASSERT_TRUE(requestWindowClose(frame.id));
        EXPECT_EQ(program.waitForExit(exitWait), 0);
    }
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST(ProgramExecutable, CommandLineThatNamesNoModelIsIgnoredAndSaidSo) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({"notes.txt"});
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    EXPECT_EQ(program.waitForExit(300), -1);
    EXPECT_EQ(frame.title, "Quadrivel :  ");
    EXPECT_NE(program.errors().find("\"notes.txt\" names no model file"), std::string::npos) << program.errors();
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

// The greenhouse edition reports a model named for it that it cannot read yet, rather than
// silently dropping it, and then asks for a new project.
TEST(ProgramExecutable, GreenhouseEditionTitlesItsFrameAndAsksForANewProject) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({"/tmp/house.kvm"}, {{"QUADRIVEL_VARIANT", "-3"}});
    X11TopWindow frame = waitForTopWindow("Arbolet :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    X11TopWindow box = waitForTopWindow("Notice", program.pid, 20000);
    ASSERT_NE(box.id, 0u) << describeTopWindows();
    saveWindowScreenshot(box.id, "greenhouse-start-file-notice");
    ASSERT_TRUE(requestWindowClose(box.id));
    X11TopWindow dialog = waitForTopWindow("New Project", program.pid, 20000);
    ASSERT_NE(dialog.id, 0u) << describeTopWindows();
    saveWindowScreenshot(dialog.id, "greenhouse-start-new-project");
    ASSERT_TRUE(requestWindowClose(dialog.id));
    for (int i = 0; i < 100 && findTopWindowByTitle("New Project", program.pid).id == dialog.id; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

// Waiting is not spinning: idle, and with a notice waiting for O.K., the program
// uses under 2 % of a core.
TEST(ProgramExecutable, WaitsWithoutSpinningIdleAndWithANoticeOpen) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    std::string folder = testSettingsFolder() + "/idle";
    std::filesystem::create_directories(folder);
    RunningProgram idle, noticed;
    ASSERT_TRUE(idle.start({}));
    ASSERT_TRUE(noticed.start({folder + "/missing-model.mtr"}));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", idle.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    X11TopWindow notice = waitForTopWindow("Notice", noticed.pid, 60000);
    ASSERT_NE(notice.id, 0u) << describeTopWindows();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The quietest of five 2-second spans: on a loaded machine the start's late paints
    // can fall into one span, while a loop that spins never has a quiet one.
    const double seconds = 2.0;
    double idleShare = 1.0, noticedShare = 1.0;
    for (int span = 0; span < 5; ++span) {
        double idleBefore = processCpuSeconds(idle.pid), noticedBefore = processCpuSeconds(noticed.pid);
        std::this_thread::sleep_for(std::chrono::milliseconds((int)(seconds * 1000)));
        idleShare = std::min(idleShare, (processCpuSeconds(idle.pid) - idleBefore) / seconds);
        noticedShare = std::min(noticedShare, (processCpuSeconds(noticed.pid) - noticedBefore) / seconds);
    }
    EXPECT_LT(idleShare, 0.02) << processState(idle.pid);
    EXPECT_LT(noticedShare, 0.02) << processState(noticed.pid);

    // After the notice the program that could not open its model goes on without one.
    ASSERT_TRUE(requestWindowClose(notice.id));
    X11TopWindow empty = waitForTopWindow("Quadrivel :  ", noticed.pid, 60000);
    ASSERT_NE(empty.id, 0u) << describeTopWindows();
    ASSERT_TRUE(requestWindowClose(empty.id));
    EXPECT_EQ(noticed.waitForExit(exitWait), 0);
    ASSERT_TRUE(requestWindowClose(frame.id));
    EXPECT_EQ(idle.waitForExit(exitWait), 0);
}

// Under a window manager the frame, title bar included, lies within the area the
// screen leaves to windows.
TEST(ProgramExecutable, FrameFitsTheAreaLeftToWindows) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    WindowManagerSession windowManager;
    ASSERT_TRUE(windowManager.running());
    RunningProgram program;
    ASSERT_TRUE(program.start({}));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    int areaX, areaY, areaWidth, areaHeight, x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(displayWorkArea(&areaX, &areaY, &areaWidth, &areaHeight));
    auto fits = [&] {
        return windowScreenRect(frame.id, &x, &y, &width, &height) && y > areaY && x >= areaX &&
               y + height <= areaY + areaHeight && x + width <= areaX + areaWidth && width >= areaWidth - 20 &&
               height >= areaHeight - 80;
    };
    for (int i = 0; i < 100 && !fits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fits()) << "frame " << x << "," << y << " " << width << "x" << height << " in the area " << areaX << ","
                        << areaY << " " << areaWidth << "x" << areaHeight;
    saveWindowScreenshot(frame.id, "frame-under-window-manager");
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

// Restored from maximized, the frame with its title bar and borders still lies within
// the area left to windows: the size the window manager restores was the whole area
// for the client alone, so the frame hung a title bar's height below the screen.
TEST(ProgramExecutable, RestoredFrameKeepsItsTitleBarAndBordersOnTheScreen) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    WindowManagerSession windowManager;
    ASSERT_TRUE(windowManager.running());
    RunningProgram program;
    ASSERT_TRUE(program.start({}));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    // The window manager answers slowly on a loaded machine: wait for the state, up to a minute.
    auto waitFor = [](auto condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return condition();
    };
    ASSERT_TRUE(waitFor([&] { return isWindowMaximized(frame.id); }));
    int areaX, areaY, areaWidth, areaHeight;
    ASSERT_TRUE(displayWorkArea(&areaX, &areaY, &areaWidth, &areaHeight));
    ASSERT_TRUE(requestWindowMaximized(frame.id, false));
    int x = 0, y = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    auto onScreen = [&] {
        return !isWindowMaximized(frame.id) && windowScreenRect(frame.id, &x, &y, &width, &height) &&
               windowFrameExtents(frame.id, &left, &right, &top, &bottom) && top > 0 && y - top >= areaY &&
               x - left >= areaX && y + height + bottom <= areaY + areaHeight &&
               x + width + right <= areaX + areaWidth;
    };
    EXPECT_TRUE(waitFor(onScreen)) << "restored client " << x << "," << y << " " << width << "x" << height
                                   << ", frame extents " << left << " " << right << " " << top << " " << bottom
                                   << ", area " << areaX << "," << areaY << " " << areaWidth << "x" << areaHeight;
    saveWindowScreenshot(rootWindow(), "frame-restored-under-window-manager");
    // Maximized again, it fills the area as before.
    ASSERT_TRUE(requestWindowMaximized(frame.id, true));
    EXPECT_TRUE(waitFor([&] {
        return isWindowMaximized(frame.id) && windowScreenRect(frame.id, &x, &y, &width, &height) &&
               width >= areaWidth - 20 && height >= areaHeight - 80;
    }));
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

// A frame window that another client destroys ends the program as a close does.
TEST(ProgramExecutable, FrameDestroyedFromOutsideEndsTheProgramInOrder) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    ASSERT_TRUE(program.start({}));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(destroyWindowFromOutside(frame.id));
    EXPECT_EQ(program.waitForExit(exitWait), 0) << processState(program.pid);
}

namespace fs = std::filesystem;

// A copy of scripts/run.sh in a tree whose install and build steps do nothing and whose
// build/quadrivel is the program under test.
void makeRunTree(const fs::path& tree) {
    fs::path source = fs::path(QUADRIVEL_TEST_DATA).parent_path().parent_path();
    fs::create_directories(tree / "scripts");
    fs::create_directories(tree / "build");
    fs::copy_file(source / "scripts/run.sh", tree / "scripts/run.sh", fs::copy_options::overwrite_existing);
    for (const char* step : {"install-deps.sh", "build.sh"}) {
        std::ofstream(tree / "scripts" / step) << "#!/bin/sh\nexit 0\n";
        fs::permissions(tree / "scripts" / step, fs::perms::owner_all);
    }
    fs::remove(tree / "build/quadrivel");
    fs::create_symlink(QUADRIVEL_EXECUTABLE, tree / "build/quadrivel");
}

// Started without a model, the program runs in the caller's folder, where its Open and
// Save As dialogs then start, not in the repository's.
TEST(ProgramExecutable, RunScriptStartsTheProgramInTheCallersFolder) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    fs::path tree = testSettingsFolder() + "/run-tree", caller = testSettingsFolder() + "/run-caller";
    makeRunTree(tree);
    fs::create_directories(caller);
    RunningProgram program;
    ASSERT_TRUE(program.start({(tree / "scripts/run.sh").string()}, {{"QUADRIVEL_BUILD_DIR", "build"}},
                              caller.string(), "/bin/sh"));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u) << program.errors() << describeTopWindows();
    std::error_code error;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(program.pid) + "/cwd", error), fs::canonical(caller));
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

// scripts/run.sh started from the models' folder: the paths it passes, as given, name
// files of that folder; the first model opens and the second is named as not opened.
TEST(ProgramExecutable, RunScriptOpensTheModelNamedInTheCallersFolder) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    fs::path tree = testSettingsFolder() + "/run-tree", models = testSettingsFolder() + "/run-models";
    makeRunTree(tree);
    fs::create_directories(models);
    for (const char* model : {"strip.mtr", "dam.mtr"})
        fs::copy_file(fs::path(QUADRIVEL_TEST_DATA) / "model-files" / model, models / model,
                      fs::copy_options::overwrite_existing);

    RunningProgram program;
    ASSERT_TRUE(program.start({(tree / "scripts/run.sh").string(), "strip.mtr", "dam.mtr"},
                              {{"QUADRIVEL_BUILD_DIR", "build"}}, models.string(), "/bin/sh"));
    X11TopWindow frame = waitForTopWindow("Quadrivel :  strip.mtr", program.pid, 60000);
    ASSERT_NE(frame.id, 0u) << program.errors() << describeTopWindows();
    EXPECT_EQ(frame.title, "Quadrivel :  strip.mtr");
    EXPECT_NE(program.errors().find("\"dam.mtr\" is not opened"), std::string::npos)
        << program.errors();
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(exitWait), 0);
}

}  // namespace
