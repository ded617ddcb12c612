// Test entry: every test process gets its own settings folder, removed at the end.
#include <gtest/gtest.h>

#include "platform/processor_threads.h"
#include "shell/program_hooks.h"
#include "tests/support/test_support.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The test that runs, for the report of a crash: a fault that shows only under load
// should name its test and place in the run's output.
char runningTest[512];

class RunningTestName : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::string name = std::string(info.test_suite_name()) + "." + info.name();
        std::strncpy(runningTest, name.c_str(), sizeof runningTest - 1);
    }
};

void reportFatalSignal(int signal) {
    const char* what = strsignal(signal);
    const char head[] = "\n*** ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, what, std::strlen(what));
    const char in[] = " in ";
    (void)!write(2, in, sizeof in - 1);
    (void)!write(2, runningTest, std::strlen(runningTest));
    (void)!write(2, "\n", 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void reportFatalSignals() {
    struct sigaction action {};
    action.sa_handler = reportFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does: the solver's idle threads sleep while other tests run.
    settleThreadRuntimes(argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RunningTestName);
    // Sanitized programs report faults themselves.
#if !defined(__SANITIZE_ADDRESS__)
    reportFatalSignals();
#endif
    // The window layer reaches the program's windows as it does in the program.
    installProgramHooks();
    // Every test process shares one display: none moves its pointer over the others' windows.
    setenv("QUADRIVEL_KEEP_POINTER", "1", 1);
    const char* inherited = getenv("QUADRIVEL_TEST_FOLDER");
    bool ownsFolder = !(inherited && *inherited);
    std::string folder = testSettingsFolder();
    int result = RUN_ALL_TESTS();
    if (ownsFolder && folder.rfind("/tmp/quadrivel-test-", 0) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
