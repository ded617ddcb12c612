// Starting the real program, waiting for its end and reading its processor time.
#include "tests/support/program_driver.h"

#include "tests/support/test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool RunningProgram::start(const std::vector<std::string>& arguments,
                           const std::vector<std::pair<std::string, std::string>>& environment,
                           const std::string& workingFolder, const std::string& executable) {
    home = testSettingsFolder() + "/program-home";
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    // Everything is made before the process is created: the test process has
    // threads (the BLAS pool), so nothing may be allocated between fork and exec.
    std::vector<std::pair<std::string, std::string>> overrides = environment;
    overrides.emplace_back("QUADRIVEL_HOME", home);
    std::vector<std::string> entries;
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
    std::string program = executable.empty() ? std::string(QUADRIVEL_EXECUTABLE) : executable;
    argv.push_back(program.data());
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    static int serial = 0;
    errorPath = home + "/stderr-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = -1;
    int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    pid = failed ? -1 : child;
    return pid > 0;
}

int RunningProgram::waitForExit(int milliseconds) {
    if (pid <= 0) return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        int status = 0;
        if (waitpid((pid_t)pid, &status, WNOHANG) == (pid_t)pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

std::string RunningProgram::errors() const { return readWholeFile(errorPath); }

bool RunningProgram::isRunning() { return waitForExit(0) == -1 && pid > 0; }

RunningProgram::~RunningProgram() {
    if (pid > 0) {
        kill((pid_t)pid, SIGKILL);
        waitpid((pid_t)pid, nullptr, 0);
    }
}

double processCpuSeconds(long pid) {
    std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    unsigned long utime = 0, stime = 0;
    if (sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

std::string processState(long pid) {
    std::string stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos ? "gone" : stat.substr(0, close + 3);
}
