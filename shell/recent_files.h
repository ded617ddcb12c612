// The recent-file list and its Open Recent submenu.
#pragma once

// Fills the list from its file in the settings folder.
void readRecentFileList();
// Rebuilds the Open Recent submenu from the list.
void rebuildRecentFileMenu();
