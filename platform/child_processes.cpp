#include "platform/child_processes.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <climits>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string folder(path, (size_t)length);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : folder.substr(0, slash);
}

bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    // Only a whole path that can run: QProcess would look a bare name up on PATH.
    if (program.empty() || program[0] != '/' || access(program.c_str(), X_OK) != 0) return false;
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(workingFolder));
}

namespace {

bool isRunnablePath(const std::string& program) {
    return !program.empty() && program[0] == '/' && access(program.c_str(), X_OK) == 0;
}

void takeExitStatus(ChildProcess& child, int status) {
    child.ended = true;
    child.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
}

}  // namespace

bool startChildProcess(ChildProcess& child, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& workingFolder) {
    child = ChildProcess{};
    if (!isRunnablePath(program)) return false;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: no search path.
    int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0 || pid <= 0) return false;
    child.processId = pid;
    return true;
}

bool isChildProcessRunning(ChildProcess& child) {
    if (child.processId <= 0 || child.ended) return false;
    int status = 0;
    pid_t got = waitpid(child.processId, &status, WNOHANG);
    if (got == 0) return true;
    if (got == child.processId) takeExitStatus(child, status);
    else child.ended = true;
    return false;
}

bool waitForChildProcessEnd(ChildProcess& child, int32_t milliseconds) {
    if (!isChildProcessRunning(child)) return true;
    // A process descriptor turns readable at the child's end: no polling in small naps.
    int descriptor = (int)syscall(SYS_pidfd_open, child.processId, 0);
    if (descriptor >= 0) {
        pollfd watch{descriptor, POLLIN, 0};
        poll(&watch, 1, milliseconds);
        close(descriptor);
        return !isChildProcessRunning(child);
    }
    for (int32_t waited = 0; waited < milliseconds; waited += 5) {
        usleep(5000);
        if (!isChildProcessRunning(child)) return true;
    }
    return !isChildProcessRunning(child);
}

void stopChildProcess(ChildProcess& child) {
    if (!isChildProcessRunning(child)) return;
    kill(child.processId, SIGKILL);
    int status = 0;
    if (waitpid(child.processId, &status, 0) == child.processId) takeExitStatus(child, status);
    else child.ended = true;
}
