// Starts the real program on the test display and drives it as a user and a
// window manager would.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tests/support/x11_windows.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

struct RunningProgram {
    pid_t pid = -1;
    std::string home;

    // Starts the program with its own settings folder and the given environment additions.
    // The environment and arguments are made before the process is created: the test
    // process has threads (the BLAS pool), so a forked child may not allocate.
    void start(const std::vector<std::string>& arguments, const std::vector<std::pair<std::string, std::string>>& env = {}) {
        home = testSettingsFolder() + "/program-home";
        mkdir(home.c_str(), 0755);
        std::vector<std::string> entries;
        std::vector<std::pair<std::string, std::string>> overrides = env;
        overrides.emplace_back("QUADRIVEL_HOME", home);
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (auto& [name, value] : overrides)
                if (entry.rfind(name + "=", 0) == 0) replaced = true;
            if (!replaced) entries.push_back(entry);
        }
        for (auto& [name, value] : overrides) entries.push_back(name + "=" + value);
        std::vector<char*> envp, argv;
        for (std::string& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        argv.push_back(const_cast<char*>(QUADRIVEL_EXECUTABLE));
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, QUADRIVEL_EXECUTABLE, nullptr, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    }
    // Waits for the exit; -1 when it is still running after the time given.
    int waitForExit(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    ~RunningProgram() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

X11TopWindow waitForWindow(const std::string& prefix, long pid, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    X11TopWindow window;
    while (std::chrono::steady_clock::now() < end) {
        window = findTopWindowByTitle(prefix, pid);
        if (window.id) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window;
}

bool hasDisplay() {
    const char* display = getenv("DISPLAY");
    return display && *display;
}

TEST(ProgramExecutable, OpensTitledFrameWithTitleCardAndClosesInOrder) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({});
    X11TopWindow frame = waitForWindow("Quadrivel :  ", program.pid, 60000);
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
    X11TopWindow frame = waitForWindow("Quadrivel :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    EXPECT_EQ(program.waitForExit(300), -1);
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(10000), 0);
}

TEST(ProgramExecutable, GreenhouseEditionTitlesItsFrame) {
    if (!hasDisplay()) GTEST_SKIP() << "no display";
    RunningProgram program;
    program.start({}, {{"QUADRIVEL_VARIANT", "-3"}});
    X11TopWindow frame = waitForWindow("Arbolet :  ", program.pid, 60000);
    ASSERT_NE(frame.id, 0u);
    requestWindowClose(frame.id);
    EXPECT_EQ(program.waitForExit(10000), 0);
}

}  // namespace
