// The program's entry from the operating system: the arguments become the
// command line of WinMain.
#include "platform/window_system.h"
#include "shell/program_entry.h"

#include <string>

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.c_str(), showNormal);
}
