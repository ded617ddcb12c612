// Start-up registration of what the window layer asks of the program
// (platform/program_hooks.h).
#pragma once

// Registers the program's windows, view areas and background, and its fatal end.
// The program does this first thing at start-up; the tests' start-up does the same.
void installProgramHooks();
