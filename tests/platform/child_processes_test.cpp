// Starting outside programs: the path and the arguments reach the program as they are,
// blanks, quotes and semicolons included, with no shell between; the program runs on in
// the folder given; a program that is not there or cannot run is refused.
#include <gtest/gtest.h>

#include "platform/child_processes.h"
#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Waits for a file the started program writes; a started program may take its time.
bool appears(const std::string& path) {
    for (int turn = 0; turn < 500 && !std::filesystem::exists(path); ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::filesystem::exists(path);
}

TEST(ChildProcesses, PathAndArgumentsArePassedLiterallyAndTheProgramRunsOn) {
    std::string folder = testSettingsFolder() + "/child a \"b\" 'c'; d";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string program = folder + "/run me; \"now\"";
    std::ofstream(program) << "#!/bin/sh\n"
                              "printf '%s\\n' \"$#\" \"$PWD\" \"$@\" > started.tmp && mv started.tmp started\n"
                              "n=0; while [ ! -e release ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
                              "touch ended\n";
    chmod(program.c_str(), 0755);
    ASSERT_TRUE(startDetachedProgram(program, {"x y", "'q'; rm -rf z", "$HOME"}, folder));
    ASSERT_TRUE(appears(folder + "/started"));
    EXPECT_EQ(readAll(folder + "/started"), "3\n" + folder + "\nx y\n'q'; rm -rf z\n$HOME\n");
    // Started detached: it is still waiting while this program goes on.
    EXPECT_FALSE(std::filesystem::exists(folder + "/ended"));
    std::ofstream(folder + "/release") << "";
    EXPECT_TRUE(appears(folder + "/ended"));
}

TEST(ChildProcesses, AMissingOrNotExecutableProgramIsRefused) {
    std::string folder = testSettingsFolder() + "/child-refused";
    std::filesystem::create_directories(folder);
    std::string plain = folder + "/plain";
    std::ofstream(plain) << "#!/bin/sh\ntouch ran\n";
    chmod(plain.c_str(), 0644);
    EXPECT_FALSE(startDetachedProgram(folder + "/missing", {}, folder));
    EXPECT_FALSE(startDetachedProgram(plain, {}, folder));
    // A bare name is not looked up on the search path.
    EXPECT_FALSE(startDetachedProgram("sh", {"-c", "true"}, folder));
    EXPECT_FALSE(startDetachedProgram("", {}, folder));
    EXPECT_FALSE(std::filesystem::exists(folder + "/ran"));
}

TEST(ChildProcesses, AFollowedChildIsSeenToEndWithItsStatusAndCanBeStopped) {
    std::string folder = testSettingsFolder() + "/followed; \"child\"";
    std::filesystem::create_directories(folder);
    std::string program = folder + "/end with";
    std::ofstream(program) << "#!/bin/sh\n"
                              "printf '%s\\n' \"$PWD\" \"$@\" > seen\n"
                              "n=0; while [ ! -e release ] && [ $n -lt 1500 ]; do sleep 0.02; n=$((n+1)); done\n"
                              "exit 7\n";
    chmod(program.c_str(), 0755);
    ChildProcess child;
    ASSERT_TRUE(startChildProcess(child, program, {"a; b", "$HOME"}, folder));
    EXPECT_TRUE(isChildProcessRunning(child));
    ASSERT_TRUE(appears(folder + "/seen"));
    std::ofstream(folder + "/release") << "";
    for (int turn = 0; turn < 1500 && isChildProcessRunning(child); ++turn)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(child.ended);
    EXPECT_EQ(child.exitStatus, 7);
    EXPECT_EQ(readAll(folder + "/seen"), folder + "\na; b\n$HOME\n");

    std::filesystem::remove(folder + "/release");
    ASSERT_TRUE(startChildProcess(child, program, {}, folder));
    stopChildProcess(child);
    EXPECT_FALSE(isChildProcessRunning(child));
    EXPECT_TRUE(child.ended);
    // Refused as the detached start refuses: no search path, no missing program.
    EXPECT_FALSE(startChildProcess(child, "sh", {"-c", "true"}, folder));
    EXPECT_FALSE(startChildProcess(child, folder + "/missing", {}, folder));
    EXPECT_FALSE(isChildProcessRunning(child));
}

TEST(ChildProcesses, TheProgramFolderIsTheExecutablesFolder) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(length, 0);
    EXPECT_EQ(programFolder(), std::filesystem::path(std::string(path, (size_t)length)).parent_path().string());
}

}  // namespace
