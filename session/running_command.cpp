// The running command and the table of exit routines its owners registered: a
// leave finds the running command's row and calls its routine before the next
// command starts.
#include "session/running_command.h"

#include "platform/invariants.h"
#include "platform/notices.h"
#include "session/tool_state.h"

#include <cstdio>

CommandExitObserver commandExitObserver = nullptr;

namespace {

struct CommandExit {
    int16_t first, last;                       // codes of the running command
    CommandExitRoutine routine;
    CommandExitOfCode routineOfCode;
    int16_t keptFor;                           // a new code that leaves the window open (0: none)
};

// Room for every owner's rows; the program registers about sixty.
constexpr int commandExitCapacity = 128;

struct CommandExitTable {
    CommandExit rows[commandExitCapacity];
    int count;
    CommandExitRoutine follower;
    void (*chosenItemReport)(int16_t position);
};

CommandExitTable exits = {};

void enterCommandExit(const CommandExit& exit) {
    QV_CHECK(exit.first <= exit.last);
    for (int i = 0; i < exits.count; ++i) {
        CommandExit& row = exits.rows[i];
        if (row.first == exit.first && row.last == exit.last) {
            row = exit;
            return;
        }
        // The rows never overlap: a code has one exit routine.
        QV_CHECK(exit.last < row.first || exit.first > row.last);
    }
    QV_CHECK(exits.count < commandExitCapacity);
    if (exits.count < commandExitCapacity) exits.rows[exits.count++] = exit;
}

const CommandExit* findCommandExit(int16_t code) {
    for (int i = 0; i < exits.count; ++i)
        if (code >= exits.rows[i].first && code <= exits.rows[i].last) return &exits.rows[i];
    return nullptr;
}

}  // namespace

int16_t runningCommand() { return toolState[wordCurrentCommand]; }
bool isRunningCommand(int16_t code) { return toolState[wordCurrentCommand] == code; }
void setRunningCommand(int16_t code) { toolState[wordCurrentCommand] = code; }

void endRunningCommand(int16_t code) {
    if (toolState[wordCurrentCommand] == code) toolState[wordCurrentCommand] = commandNone;
}

void setLastCommand(int16_t code) { toolState[wordLastCommand] = code; }

void finishCommandExit() {
    if (toolState[wordCurrentCommand] != commandNone) toolState[wordLastCommand] = toolState[wordCurrentCommand];
    toolState[wordCurrentCommand] = commandNone;
}

void registerCommandExit(int16_t first, int16_t last, CommandExitRoutine routine, int16_t keptFor) {
    enterCommandExit(CommandExit{first, last, routine, nullptr, keptFor});
}

void registerCommandExitOfCode(int16_t first, int16_t last, CommandExitOfCode routine, int16_t keptFor) {
    enterCommandExit(CommandExit{first, last, nullptr, routine, keptFor});
}

void registerCommandLeaveFollower(CommandExitRoutine follower) { exits.follower = follower; }

void leaveCurrentCommand(int16_t code) {
    int16_t current = toolState[wordCurrentCommand];
    if (code == current) return;
    // keptFor 0 names no command: leaving for 0 (none) closes the window too.
    if (const CommandExit* exit = findCommandExit(current); exit && (exit->keptFor == 0 || code != exit->keptFor)) {
        if (commandExitObserver) commandExitObserver(current, code);
        if (exit->routine)
            exit->routine(code);
        else if (exit->routineOfCode)
            exit->routineOfCode(current, code);
    }
    if (exits.follower) exits.follower(code);
}

void reportCommandNotAvailable(const char* what) {
    char text[400];
    snprintf(text, sizeof text, "%s is not available in this version of the program yet.", what);
    showNotice(text);
}

void registerChosenItemReport(void (*report)(int16_t position)) { exits.chosenItemReport = report; }

void reportChosenItemNotAvailable(int16_t position) {
    if (exits.chosenItemReport) exits.chosenItemReport(position);
}
