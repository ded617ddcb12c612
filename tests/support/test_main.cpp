// Test entry: every test process gets its own settings folder, removed at the end.
#include <gtest/gtest.h>

#include "platform/processor_threads.h"
#include "shell/program_hooks.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // As the program does: the solver's idle threads sleep while other tests run.
    settleThreadRuntimes(argv);
    testing::InitGoogleTest(&argc, argv);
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
