// File menu commands. Close and Quit work, as they need no model file.
// LEAST: models cannot be created, read or written yet, so those
// items say so plainly.
#include "shell/file_menu.h"

#include "exchange/solver_progress.h"
#include "greenhouse/greenhouse_views.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/program_entry.h"

static void closeModelByMenu() {
    leaveCurrentCommand(commandCloseModel);
    if (!confirmCloseModel()) return;
    closeAllForQuit();
    closeSolverProgressPanel();
}

void handleFileMenu(int16_t position) {
    switch (position) {
    case 21: closeModelByMenu(); break;
    case 22: requestQuit(); break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

void handleGreenhouseFileMenu(int16_t position) {
    switch (position) {
    case 17: closeModelByMenu(); break;
    case 18:
        requestQuit();
        closeRealtimeInspection();
        break;
    default: reportChosenItemNotAvailable(position); break;
    }
}

void handleImportMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSaveAsTextMenu(int16_t position) { reportChosenItemNotAvailable(position); }
void handleSwitchSessionMenu(int16_t position) { reportChosenItemNotAvailable(position); }

bool openRecentFileByMenu(int16_t position) {
    reportChosenItemNotAvailable(position);
    return false;
}

void updateFileMenuState() {}
void updateGreenhouseFileMenuState() {}
