// Start-up registration of what the window layer asks of the program
// (platform/program_hooks.h), of the handler of the reporting channel
// (platform/reporting.h), of the session's routines (session/) and of the solvers'
// window hooks (analysis/solvers/solver_status.h).
#pragma once

// Registers the program's windows, view areas and background, and its fatal end,
// installs programReportHandler, registers the session's routines
// (registerSessionRoutines of shell/module_init.h) and installs the Solution Status
// window's solver hooks.
// The program does this first thing at start-up; the tests' start-up does the same.
void installProgramHooks();
