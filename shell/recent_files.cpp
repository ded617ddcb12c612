// The recent-file list.
// LEAST: the list is not kept yet: it is always empty, and so is the Open Recent submenu.
#include "shell/recent_files.h"

#include "platform/menu_primitives.h"
#include "platform/product_variants.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

void readRecentFileList() {}

void rebuildRecentFileMenu() {
    deleteAllMenuItems(menuHandleById(isGreenhouseVariant() ? menuGreenhouseRecentFiles : menuRecentFiles));
}
