// Start-up registration of what the window layer asks of the program
// (platform/program_hooks.h) and of the handler of the reporting channel
// (platform/reporting.h).
#pragma once

// Registers the program's windows, view areas and background, and its fatal end,
// and installs programReportHandler.
// The program does this first thing at start-up; the tests' start-up does the same.
void installProgramHooks();
