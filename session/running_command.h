// The running command (toolState word wordCurrentCommand) and the one left last
// (wordLastCommand): reading and setting them, leaving the running command through
// the exit routine its owner registered at start-up, and the plain report of a
// command that is not built yet.
#pragma once

#include <cstdint>

#include "session/command_codes.h"

int16_t runningCommand();
bool isRunningCommand(int16_t code);
void setRunningCommand(int16_t code);
// The running command ends when it is the one of the code; another is left running.
void endRunningCommand(int16_t code);
// The command or tool remembered as the one left last.
void setLastCommand(int16_t code);

// Leaves the running command for the one of the given code: its exit routine runs with
// that code, unless the code is the one the window is kept for, and the routine that
// follows every leave (the stage windows') runs after it. Nothing happens when the code
// is the running command's own.
void leaveCurrentCommand(int16_t code);
// What an exit routine does once its window is gone: the running command ends
// (word 15 cleared) and is remembered as the one left last (word 16).
void finishCommandExit();

// The exit routines, registered by each owner at start-up for its code or range of
// codes (first to last). keptFor names a new code that leaves the window open
// (commandNone: none). A null routine marks codes that have nothing to close (the
// observer still hears the leave). A range registered again replaces its row.
typedef void (*CommandExitRoutine)(int16_t newCode);
typedef void (*CommandExitOfCode)(int16_t code, int16_t newCode);
void registerCommandExit(int16_t first, int16_t last, CommandExitRoutine routine, int16_t keptFor = commandNone);
// The routine is told the code of the command it closes as well.
void registerCommandExitOfCode(int16_t first, int16_t last, CommandExitOfCode routine,
                               int16_t keptFor = commandNone);
// The routine that follows every leave, given the new code.
void registerCommandLeaveFollower(CommandExitRoutine follower);

// Tests follow the exit routines through this: the code left, the code replacing it.
typedef void (*CommandExitObserver)(int16_t leftCode, int16_t newCode);
extern CommandExitObserver commandExitObserver;

// Tells the user plainly that a command has not been built yet.
void reportCommandNotAvailable(const char* what);
// The handler of a menu whose commands are not built yet: leaves the running
// command for the chosen item's and says that the item is not available. The
// dispatcher registers the routine, which reads the menu being dispatched.
void reportChosenItemNotAvailable(int16_t position);
void registerChosenItemReport(void (*report)(int16_t position));
