// The program's entry from the operating system: the first argument becomes the
// command line of WinMain. One model is opened; any further argument is named as
// not opened rather than glued to the first.
#include "platform/processor_threads.h"
#include "platform/window_system.h"
#include "shell/program_entry.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Idle solver threads sleep however the program is started.
    settleThreadRuntimes(argv);
    for (int i = 2; i < argc; ++i)
        fprintf(stderr, "quadrivel: one model is opened at a time: \"%s\" is not opened.\n", argv[i]);
    return WinMain(nullptr, nullptr, argc > 1 ? argv[1] : "", showNormal);
}
