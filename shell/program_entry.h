// Program entry and shut-down, the window classes, and the frame and view titles.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/window_system.h"

extern FILE* logFile;              // "LogFile.txt" of the settings folder, null when it cannot be opened
extern FILE* convergenceFile;      // "Convergence.txt"
extern int16_t colourDepthClass;   // 4: 24 bits or more, 2: 16 or more, 1: fewer
extern uint8_t hostByteOrderMark;
extern char frameTitlePrefix[256];
extern char currentModelName[256]; // file name of the open model, empty for a new model
extern uint8_t quitRequested;

// Exit code when the program cannot start (no display, no such edition, no frame).
constexpr int startFailureExitCode = 2;

int WinMain(void* instance, void* previousInstance, const char* commandLine, int32_t showCommand);
// The parts of WinMain: start-up up to the command-line model (0 when the frame
// stands, else the exit code), the loop until the quit message (its exit code),
// and the ordered shut-down.
int startProgram(void* instance, const char* commandLine, int32_t showCommand);
int runMainLoopUntilQuit();
void shutDownProgram();

void registerWindowClasses();
void updateWindowTitles();
void setFrameTitle(const char* suffix);
void closeViewWindow();
void requestQuit();

// Closes logFile and convergenceFile, each once.
void closeLogFiles();
int16_t colourDepthClassFor(int32_t planes, int32_t bitsPerPixel);
// Measures the display into the tool state, warns below 24 bits and sets colourDepthClass.
void measureDisplay(const DisplayMetrics& metrics);
