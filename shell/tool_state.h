// The shell's tool routines: starting, pressing and leaving the tools of every
// subsystem, behind the tool entry points of session/tool_state.h.
#pragma once

// Registers the routines with the session; run at start-up.
void registerShellToolRoutines();
