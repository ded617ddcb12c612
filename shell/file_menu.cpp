// File menu commands: New, Open, Save, Save As, Close and Quit, and the item states.
// LEAST: New starts the model with the current analysis settings, as the Project Setup
// dialog is not built yet; the other File items and submenus say plainly that they
// are not there.
#include "shell/file_menu.h"

#include "exchange/solver_progress.h"
#include "greenhouse/greenhouse_views.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "platform/menu_primitives.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/recent_files.h"
#include "shell/view_windows.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// File menu item positions.
enum : int16_t {
    itemNew = 1, itemOpen = 2, itemOpenRecent = 4, itemSave = 7, itemSaveAs = 8, itemSaveAsText = 9,
    itemUpdateStatus = 15, itemInfo = 16, itemPrint = 19, itemClose = 21, itemQuit = 22
};

void showModelInWindow() {
    snprintf(currentModelName, sizeof currentModelName, "%s", modelFileName);
    updateWindowTitles();
    enableMenusForModel(true);
}

void closeModelByMenu() {
    leaveCurrentCommand(commandCloseModel);
    if (!confirmCloseModel()) return;
    closeAllForQuit();
    closeSolverProgressPanel();
}

void newModelByMenu() {
    leaveCurrentCommand(commandNewModel);
    if (!confirmCloseModel()) return;
    closeAllForQuit();
    modelFileName[0] = 0;
    modelFilePath[0] = 0;
    modelFileState.modelFileByteSwap = false;
    modelFileState.modelCreationTime = (int64_t)time(nullptr);
    showModelInWindow();
    modelModifiedFlag = 0;
}

void openModelByMenu() {
    leaveCurrentCommand(commandOpenModel);
    if (!confirmCloseModel()) return;
    char path[1024];
    if (!chooseModelFileToOpen(path, sizeof path)) return;
    if (!openModelFile(path)) return;
    showModelInWindow();
    addRecentFile(path);
    rebuildRecentFileMenu();
}

void saveByMenu() {
    leaveCurrentCommand(commandSaveModel);
    if (!saveOrSaveAsModel()) return;
    modelModifiedFlag = 0;
    showModelInWindow();
    addRecentFile(modelFilePath);
    rebuildRecentFileMenu();
}

void saveAsByMenu() {
    leaveCurrentCommand(commandSaveModelAs);
    if (!saveModelAs()) return;
    modelModifiedFlag = 0;
    showModelInWindow();
    addRecentFile(modelFilePath);
    rebuildRecentFileMenu();
}

}  // namespace

void handleFileMenu(int16_t position) {
    switch (position) {
    case itemNew: newModelByMenu(); break;
    case itemOpen: openModelByMenu(); break;
    case itemSave: saveByMenu(); break;
    case itemSaveAs: saveAsByMenu(); break;
    case itemClose: closeModelByMenu(); break;
    case itemQuit: requestQuit(); break;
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
    const char* path = recentFilePath(position);
    if (!path) return false;
    leaveCurrentCommand(commandOpenModel);
    if (!confirmCloseModel()) return false;
    std::string kept = path;
    if (!openModelFile(kept.c_str())) {
        offerToForgetRecentFile(position);
        return false;
    }
    showModelInWindow();
    addRecentFile(kept.c_str());
    rebuildRecentFileMenu();
    return true;
}

void updateFileMenuState() {
    MenuRef menu = menuHandleById(menuFile);
    setMenuItemText(menu, itemOpen, "Open...");
    if (modelModifiedFlag) enableMenuItemAt(menu, itemSave);
    else disableMenuItemAt(menu, itemSave);
    for (int16_t item : {itemOpenRecent, itemClose, itemSaveAs, itemSaveAsText, itemInfo, itemUpdateStatus, itemPrint}) {
        if (currentViewWindow) enableMenuItemAt(menu, item);
        else disableMenuItemAt(menu, item);
    }
}
void updateGreenhouseFileMenuState() {}
