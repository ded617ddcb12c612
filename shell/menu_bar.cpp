// The frame's menu bar: popups by handle or menu id, titled from the menu table,
// and the Solve menu each edition shows.
#include "shell/menu_bar.h"

#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"

namespace {

// A popup stands in the bar once: putting it in again moves it.
void insertIntoBar(MenuRef popup, MenuRef before, const char* title) {
    MenuRef bar = getWindowMenu(mainFrameWindow);
    if (!bar || !popup) return;
    int32_t already = findSubmenuPosition(bar, popup);
    if (already >= 0) removeMenuEntry(bar, already);
    // The position of the menu to stand before is looked up after the removal, since taking an
    // entry out moves the later ones: with the popup at 2 and Help at 9, Help is found at 8.
    insertSubmenuEntry(bar, findSubmenuPosition(bar, before), popup, title ? title : "");
    drawWindowMenuBar(mainFrameWindow);
}

}  // namespace

MenuRef lookUpMenuHandle(int16_t menuId) { return menuHandleById(menuId); }
MenuRef lookUpMenuHandleSecond(int16_t menuId, int32_t) { return menuHandleById(menuId); }

void insertMenuBarPopup(MenuRef popup) {
    if (!popup) return;
    insertIntoBar(popup, menuHandles.help, menuTitleByHandle(popup));
}

void insertMenuBarPopupSecond(MenuRef popup) { insertMenuBarPopup(popup); }

void insertMenuBarPopupBefore(MenuRef popup, int16_t menuId) {
    if (!popup) return;
    MenuRecord record;
    copyMenuRecordByHandle(&record, popup);
    insertIntoBar(popup, menuHandleById(menuId), record.title);
}

void removeMenuFromMenuBar(int16_t menuId) {
    // Does not redraw the bar, so callers follow it with redrawMenuBar. A menu that isn't in the
    // bar leaves it unchanged.
    MenuRef bar = getWindowMenu(mainFrameWindow);
    int32_t at = findSubmenuPosition(bar, menuHandleById(menuId));
    if (at >= 0) removeMenuEntry(bar, at);
}

void redrawMenuBar() { drawWindowMenuBar(mainFrameWindow); }

void copyMenuRecord(MenuRecord* target, const MenuRecord* source) {
    if (target != source) *target = *source;
}

void setGeotechnicalSolveMenuState(bool running) {
    MenuRef solve = menuHandleById(menuGeotechnicalSolve);
    if (running) {
        enableMenuItemAt(solve, 1);
        enableMenuItemAt(solve, 5);
    } else {
        disableMenuItemAt(solve, 1);
        disableMenuItemAt(solve, 5);
    }
    // Item 4 stays enabled in both states; items 1 and 5 follow the argument.
    enableMenuItemAt(solve, 4);
}

void installSolveMenuForVariant() {
    if (isGeotechnicalVariant()) {
        // The other edition's Solve menu goes out first, so that the bar does not show two. The
        // slot menuHandles.solve is then set to the popup that enableMenusForModel greys and
        // enables.
        removeMenuFromMenuBar(menuSolve);
        redrawMenuBar();
        menuHandles.solve = lookUpMenuHandle(menuGeotechnicalSolve);
        insertMenuBarPopupBefore(menuHandles.solve, currentPostMenuId);
        MenuRef meshEditing = menuHandleById(menuSpecialTreatment);
        // Four entries mean the menu has not been trimmed yet. After the removal it has three, so
        // a second call takes nothing more away.
        if (getMenuEntryCount(meshEditing) == 4) removeMenuEntry(meshEditing, 3);
        MenuRef refinement = menuHandleById(menuMeshRefinement);
        if (getMenuEntryCount(refinement) == 4) {
            // Removed from the back: taking entry 1 first would move entry 2 into its place. Of
            // entries 0 to 3, the first and the last remain.
            removeMenuEntry(refinement, 2);
            removeMenuEntry(refinement, 1);
        }
    } else {
        removeMenuFromMenuBar(menuGeotechnicalSolve);
        redrawMenuBar();
        menuHandles.solve = lookUpMenuHandle(menuSolve);
        insertMenuBarPopupBefore(menuHandles.solve, currentPostMenuId);
    }
    redrawMenuBar();
}
