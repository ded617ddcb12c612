// The recent-file list: at most 30 model paths, newest first, kept in the file
// "RecentFileList" of the settings folder, and the Open Recent submenu built from it.
#pragma once

#include <cstdint>

constexpr int16_t recentFileLimit = 30;

// Fills the list from its file. A missing file gives an empty list; a file of another
// signature or version, or with a count or length it cannot hold, an empty list and a
// line in the log file. Entries whose files are gone are dropped.
void readRecentFileList();
void writeRecentFileList();
// Puts the path at the top (moving it there when it is in the list already, dropping
// the oldest of 30) and writes the file.
void addRecentFile(const char* path);
// Removes the entry at the 1-based position and writes the file.
void removeRecentFile(int16_t position);
int16_t recentFileCount();
// The path at the 1-based position; null outside the list.
const char* recentFilePath(int16_t position);
// The file at the position cannot be read: the user is told and may take it off the list.
void offerToForgetRecentFile(int16_t position);
// The name shown for a path: its file name without the model extension.
void extractDisplayFileName(const char* path, char* out, int32_t capacity);
// Rebuilds the Open Recent submenu from the list.
void rebuildRecentFileMenu();
// Empties the list in memory (tests and a fresh start).
void clearRecentFileList();

constexpr uint16_t recentFileManagementTemplate = 937;
// Set while the management dialog is open: opened files are not added then.
extern uint8_t recentListLock;
// "Recent File Management": entries deleted or opened; deletions reach the file on O.K.
// 1 O.K., -1 Cancel, 2 an entry was opened.
int32_t showRecentFileManagementDialog();
