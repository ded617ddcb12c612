// The recent-file list, its file and the Open Recent submenu. The file holds a
// signature, the version 1, the count, the lengths and the paths, little-endian; every
// count and length read is checked before it is used.
#include "shell/recent_files.h"

#include "platform/dialog_item_count.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menu_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/reporting.h"
#include "platform/settings_folder.h"
#include "platform/window_system.h"
#include "shell/file_menu.h"
#include "shell/frame_window.h"
#include "shell/menu_ids.h"
#include "shell/menu_table.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds the recently used model paths in one vector and carries them to the settings file, the
// submenu and a management dialog. Reading checks the file into a scratch vector and fills the
// list only when the whole file passes, while adding and removing change the vector and rewrite
// the file at once. Neither touches the submenu: rebuildRecentFileMenu has to run afterwards. The
// dialog edits the same vector, keeps a copy for Cancel and holds a lock that turns additions
// away. Positions count from 1 in the public functions and the menu, from 0 in the dialog's list
// box.
constexpr uint32_t recentListSignature = 0x51445646u;
constexpr uint16_t recentListVersion = 1;
// Longest path an entry may have.
constexpr int32_t longestRecentPath = 4096;

std::vector<std::string> recentPaths;   // newest first

// The greenhouse variant has a file name of its own, so the two variants do not mix their entries.
std::string listFilePath() {
    return settingsFilePath(isGreenhouseVariant() ? "KVRecentFileList" : "RecentFileList");
}

// Puts the value together byte by byte, so the result does not depend on the machine's byte order.
// A short read returns false and leaves the value as it was.
bool readLittle16(FILE* file, uint16_t* value) {
    uint8_t b[2];
    if (fread(b, 1, 2, file) != 2) return false;
    *value = (uint16_t)(b[0] | b[1] << 8);
    return true;
}
bool readLittle32(FILE* file, uint32_t* value) {
    uint8_t b[4];
    if (fread(b, 1, 4, file) != 4) return false;
    *value = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return true;
}
// Writes the lowest bytes first and drops those above the count: 300 in 2 bytes goes out as 2C 01.
// The count may be 4 at most, the size of the buffer.
void writeLittle(FILE* file, uint32_t value, int bytes) {
    uint8_t b[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    fwrite(b, 1, (size_t)bytes, file);
}

// Asks for read and write access together, so a file that can only be read fails the test as a
// missing one does.
bool fileExists(const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

// Reads the entries into paths; false with the log line for a damaged file.
bool readEntries(FILE* file, std::vector<std::string>* paths) {
    uint32_t signature = 0;
    uint16_t version = 0, count = 0;
    if (!readLittle32(file, &signature) || signature != recentListSignature) {
        reportLog("Password does not match.\n");
        return false;
    }
    if (!readLittle16(file, &version) || version != recentListVersion) {
        reportLog("The version of recently saved file list does not match the version number of the last setting.\n");
        return false;
    }
    // Tested before the vector of lengths is sized by it: 30 passes, 31 refuses the file.
    if (!readLittle16(file, &count) || count > recentFileLimit) {
        reportLog("The recently saved file list is damaged.\n");
        return false;
    }
    // All the lengths stand before the first path, so they are read as a block and then used to
    // cut the paths apart.
    std::vector<uint16_t> lengths(count);
    for (uint16_t& length : lengths)
        if (!readLittle16(file, &length) || length < 1 || length > longestRecentPath) {
            reportLog("The recently saved file list is damaged.\n");
            return false;
        }
    for (uint16_t length : lengths) {
        std::string path(length, '\0');
        // A zero inside a path is refused because c_str() would later show only the part before
        // it.
        if (fread(&path[0], 1, length, file) != length || path.find('\0') != std::string::npos) {
            reportLog("The recently saved file list is damaged.\n");
            return false;
        }
        // Paths read before a damaged one stay in the vector, so the caller must throw it away on
        // false.
        paths->push_back(path);
    }
    return true;
}

}  // namespace

uint8_t recentListLock = 0;

void clearRecentFileList() { recentPaths.clear(); }

void readRecentFileList() {
    // Emptied first, so each early return below leaves an empty list.
    recentPaths.clear();
    FILE* file = fopen(listFilePath().c_str(), "rb");
    if (!file) return;
    std::vector<std::string> paths;
    bool sound = readEntries(file, &paths);
    fclose(file);
    if (!sound) return;
    // Dropped entries stay in the file until the next write.
    for (const std::string& path : paths)
        if (fileExists(path)) recentPaths.push_back(path);
}

// Must keep the order readEntries expects. Two bytes hold each length because addRecentFile
// refuses paths over 4096. When the file cannot be opened the list in memory stands and nothing is
// reported.
void writeRecentFileList() {
    FILE* file = fopen(listFilePath().c_str(), "wb");
    if (!file) return;
    writeLittle(file, recentListSignature, 4);
    writeLittle(file, recentListVersion, 2);
    writeLittle(file, (uint32_t)recentPaths.size(), 2);
    for (const std::string& path : recentPaths) writeLittle(file, (uint32_t)path.size(), 2);
    for (const std::string& path : recentPaths) fwrite(path.data(), 1, path.size(), file);
    fclose(file);
}

void addRecentFile(const char* path) {
    if (recentListLock) return;
    // A longer path would be written, but the next start would then refuse the whole file for its
    // length.
    if (!path || !path[0] || strlen(path) > (size_t)longestRecentPath) return;
    std::string entry = path;
    // The comparison is exact, so two spellings of one path are two entries.
    for (auto at = recentPaths.rbegin(); at != recentPaths.rend(); ++at)
        if (*at == entry) {
            // The base of a reverse iterator points one past its element; stepping on first gives
            // the forward iterator of the match itself.
            recentPaths.erase(std::next(at).base());
            break;
        }
    // Comes after the duplicate is taken out: with 30 entries and the path among them 29 are left,
    // and the oldest keeps its place.
    if ((int)recentPaths.size() >= recentFileLimit) recentPaths.pop_back();
    recentPaths.insert(recentPaths.begin(), entry);
    writeRecentFileList();
}

void removeRecentFile(int16_t position) {
    if (position < 1 || position > (int16_t)recentPaths.size()) return;
    recentPaths.erase(recentPaths.begin() + (position - 1));
    writeRecentFileList();
}

int16_t recentFileCount() { return (int16_t)recentPaths.size(); }

// The pointer is into the list's own string and holds only until the list changes.
const char* recentFilePath(int16_t position) {
    if (position < 1 || position > (int16_t)recentPaths.size()) return nullptr;
    return recentPaths[(size_t)position - 1].c_str();
}

void offerToForgetRecentFile(int16_t position) {
    const char* path = recentFilePath(position);
    if (!path) return;
    char name[300], text[400];
    // The name is copied out before the entry is removed, since path points into that entry.
    extractDisplayFileName(path, name, sizeof name);
    snprintf(text, sizeof text, "File opening error. File %s not found!", name);
    if (!askDeleteFileName(text)) return;
    removeRecentFile(position);
    rebuildRecentFileMenu();
}

// Strips a quote at either end, cuts after the last separator, then drops the model extension in
// either case: jobs/dam.v2.MTR gives dam.v2, while dam.txt stays whole. A null path or one under 7
// characters gives an empty name.
void extractDisplayFileName(const char* path, char* out, int32_t capacity) {
    out[0] = 0;
    if (!path || strlen(path) < 7) return;
    std::string text = path;
    if (text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    size_t cut = text.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    size_t dot = name.find_last_of('.');
    const char* extension = isGreenhouseVariant() ? "kvm" : "mtr";
    if (dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, extension) == 0) name.erase(dot);
    snprintf(out, (size_t)capacity, "%s", name.c_str());
}

// Items are appended in list order, so menu item k stands for the entry at position k.
void rebuildRecentFileMenu() {
    MenuRef menu = menuHandleById(isGreenhouseVariant() ? menuGreenhouseRecentFiles : menuRecentFiles);
    deleteAllMenuItems(menu);
    for (int16_t k = 1; k <= (int16_t)recentPaths.size(); k++) {
        char name[300];
        extractDisplayFileName(recentPaths[(size_t)k - 1].c_str(), name, sizeof name);
        appendMenuItem(menu, name);
        enableMenuItemAt(menu, k);
    }
}

namespace {

enum : int16_t { recentListBox = 3, deleteItemButton = 4, openItemButton = 5 };

const DialogItemTemplate managementItems[] = {
    {recentListBox, itemListBox, "", 6, 6, 180, 120, 0},
    {deleteItemButton, itemPushButton, "Delete Item", 192, 6, 60, 14, 0},
    {openItemButton, itemPushButton, "Open Item", 192, 24, 60, 14, 0},
    {itemOk, itemDefaultButton, "O.K.", 192, 94, 60, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 192, 112, 60, 14, 0},
};
const DialogTemplate managementTemplates[] = {
    {recentFileManagementTemplate, "Recent File Management", 258, 132, DIALOG_ITEMS(managementItems), nullptr},
};
DialogTemplateTable managementTemplateTable(managementTemplates, 1);

std::vector<std::string> listBeforeDialog;
// The row last picked, from 0; -1 when there is none.
int16_t rememberedListPosition = -1;

// Rows follow the vector's order, so a row number is also an index into it. The selection is
// cleared at the end.
void fillRecentFileListBox(WindowRef dialog) {
    WindowRef box = getDialogItem(dialog, recentListBox);
    clearControlStrings(box);
    for (const std::string& path : recentPaths) {
        char name[300];
        extractDisplayFileName(path.c_str(), name, sizeof name);
        addControlString(box, name);
    }
    setControlSelection(box, -1);
}

bool isListPosition(int16_t position) { return position >= 0 && position < (int16_t)recentPaths.size(); }

// Opens the entry: a successful open ends the dialog.
int32_t openEntry(int16_t position) {
    // The row counts from 0 and the menu position from 1. A failed open gives 0, which keeps the
    // dialog up.
    return openRecentFileByMenu((int16_t)(position + 1)) ? 2 : 0;
}

// Any result but 0 ends the dialog and becomes its return value.
int32_t handleRecentFileManagementCommand(WindowRef dialog, int16_t item, int16_t code) {
    switch (item) {
    case itemOk:
        writeRecentFileList();
        rebuildRecentFileMenu();
        return 1;
    case itemCancel:
        // Delete Item changes only the vector, so putting the copy back undoes it.
        recentPaths = listBeforeDialog;
        return -1;
    case recentListBox: {
        int16_t caret = (int16_t)getControlSelection(getDialogItem(dialog, recentListBox));
        // The buttons act on this remembered row and do not ask the box again.
        rememberedListPosition = caret;
        enableDialogItem(dialog, deleteItemButton);
        if (code == notifyDoubleClick && isListPosition(caret)) return openEntry(caret);
        return 0;
    }
    case deleteItemButton:
        if (!isListPosition(rememberedListPosition)) return 0;
        recentPaths.erase(recentPaths.begin() + rememberedListPosition);
        // The refill clears the box's selection, so the row is forgotten too and a second Delete
        // does nothing until a new pick.
        rememberedListPosition = -1;
        fillRecentFileListBox(dialog);
        return 0;
    case openItemButton:
        if (!isListPosition(rememberedListPosition)) return 0;
        return openEntry(rememberedListPosition);
    default: return 0;
    }
}

intptr_t recentFileManagementDialogProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    if (messageSuppressionFlag) return 0;
    if (message == msgInitDialog) {
        fillRecentFileListBox(dialog);
        listBeforeDialog = recentPaths;
        return 1;
    }
    if (message != msgCommand) return 0;
    // The low half of the word is the control, the high half its notification.
    int32_t result = handleRecentFileManagementCommand(dialog, lowWordSigned((intptr_t)word),
                                                       highWordSigned((intptr_t)word));
    if (result != 0) endDialog(dialog, result);
    return 1;
}

}  // namespace

int32_t showRecentFileManagementDialog() {
    // The modal call returns only when the dialog has ended, so the lock spans its whole run.
    recentListLock = 1;
    intptr_t result = runModalDialog(recentFileManagementTemplate, mainFrameWindow, recentFileManagementDialogProc);
    recentListLock = 0;
    return (int32_t)result;
}
