// File menu commands: Open, Close and Quit, and the item states that follow
// the model.
// LEAST: models cannot be created or saved under a new name yet, and the
// other items say so plainly.
#include "shell/file_menu.h"

#include "exchange/solver_progress.h"
#include "greenhouse/greenhouse_views.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/project_setup.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/command_dispatch.h"
#include "shell/document_commands.h"
#include "shell/menu_states.h"
#include "shell/program_entry.h"
#include "shell/view_windows.h"

#include <initializer_list>

uint8_t saveAsNewVersionFlag = 0;

static void closeModelByMenu() {
    leaveCurrentCommand(commandCloseModel);
    if (!confirmCloseModel()) return;
    closeAllForQuit();
    closeSolverProgressPanel();
}

static void openModelByMenu() {
    leaveCurrentCommand(commandOpenModel);
    openModelCommand();
}

void handleFileMenu(int16_t position) {
    switch (position) {
    case 2: openModelByMenu(); break;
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

static void enableItems(MenuRef menu, std::initializer_list<int16_t> positions, bool enable) {
    for (int16_t p : positions) {
        if (enable) enableMenuItemAt(menu, p);
        else disableMenuItemAt(menu, p);
    }
}

void updateFileMenuState() {
    MenuRef file = menuHandles.file;
    setMenuItemText(file, 2, "Open...");
    saveAsNewVersionFlag = isKeyDown(keyEitherAlt) ? 1 : 0;
    setMenuItemText(file, 8, saveAsNewVersionFlag ? "Save As New Version..." : "Save As...");
    // A changed model can be saved; only an unchanged one takes solved data.
    enableItems(file, {7}, modelModifiedFlag != 0);
    enableItems(file, {5}, modelModifiedFlag == 0);
    bool modelOpen = currentViewWindow != nullptr;
    enableItems(file, {4, 21, 8, 9, 16, 15, 19}, modelOpen);
    if (!modelOpen) disableMenuItemAt(file, 14);
    bool exportable = isStagedAnalysis() || isTransientFieldAnalysis() || isDynamicStructural();
    enableItems(file, {11}, exportable && !isDistributorVariant());
    updateSwitchSessionItem();
}

void updateSwitchSessionItem() {
    // Models of two sessions are not built yet: there is no session to switch to.
    if (!isGreenhouseVariant()) disableMenuItemAt(menuHandles.file, 14);
}

void updateGreenhouseFileMenuState() {
    MenuRef file = menuHandles.file;
    enableItems(file, {2}, modelModifiedFlag == 0);
    enableItems(file, {5}, modelModifiedFlag != 0);
    enableItems(file, {6, 7, 8, 11, 12, 14, 15, 17}, currentViewWindow != nullptr);
}
