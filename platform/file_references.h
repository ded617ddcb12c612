// File references (FileSpec), the paths they build, and the open and save dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_system.h"

// Size the record carries in its first field, as stored records hold it.
constexpr uint32_t fileSpecRecordSize = 76;
// Path and name buffers: 259 characters and the terminator.
constexpr uint32_t fileSpecBufferSize = 260;

// Dialog flags.
enum FileDialogFlags : uint32_t {
    fileDialogAskOverwrite = 0x0002,   // asks before an existing file is replaced
    fileDialogHideReadOnly = 0x0004    // no read-only check box
};

// The open-and-save dialog record, field by field.
struct FileSpec {
    uint32_t recordSize;              // fileSpecRecordSize
    WindowRef owner;
    void* instance;
    const char* filter;               // pairs of label and pattern, each ended by a zero byte; a second zero ends the list
    char* customFilter;
    uint32_t customFilterSize;
    uint32_t filterIndex;             // 1-based pair chosen by the user, 0 before the dialog
    char* path;                       // full path, a block of fileSpecBufferSize bytes
    uint32_t pathSize;
    char* name;                       // file name without folder, a block of fileSpecBufferSize bytes
    uint32_t nameSize;
    const char* initialFolder;
    const char* title;
    uint32_t flags;                   // FileDialogFlags
    uint16_t nameOffset;              // index of the file name in path (the folder part's length)
    uint16_t extensionOffset;         // index of the extension in path, 0 when none
    const char* defaultExtension;
    intptr_t customData;
    intptr_t hook;
    intptr_t templateName;
};

// Clears the record and gives it fresh zeroed path and name buffers.
void prepareOpenFileRecord(FileSpec* record);
// Copies the whole record; the buffers are shared, not duplicated.
void copyFileSpec(FileSpec* destination, const FileSpec* source);
// Copies at most fileSpecBufferSize - 1 characters into a buffer of fileSpecBufferSize
// bytes; false (and an empty text) when the text would not fit.
bool copyFilePathBounded(char* destination, const char* text);
// Frees both buffers and sets them to null.
void releaseFileSpecBuffers(FileSpec* record);
// The folder of the source's path (its first nameOffset characters), a separator
// when that part does not end in one, and the name. 0, or 1 when the path would
// not fit its buffer (the out record then holds an empty path).
int16_t makeFileSpec(FileSpec folderSource, const char* fileName, FileSpec* out);
// The same path written into a text of fileSpecBufferSize bytes; 1 when it would not fit (empty text).
int16_t buildFilePath(FileSpec folderSource, const char* fileName, char* out);
// The process's current folder, a separator and the name; 1 when it would not fit.
int16_t makeFileSpecInCurrentFolder(const char* fileName, FileSpec* out);
// Copies the name buffer into a text of fileSpecBufferSize bytes.
void getFileSpecName(FileSpec record, char* out);
// Deletes the file at the path, frees both buffers and sets them to null.
void deleteSpecifiedFile(FileSpec* record);

// Makes the file empty in the current folder; "File opening error 3!" and false,
// with no buffers left in out, when it cannot be created.
bool createFileInCurrentFolder(const char* fileName, FileSpec* out);
// Shows the text of the common dialog's last error (nothing for a cancel).
void reportFileDialogError();

// The common dialogs over a prepared record (filter, filterIndex, path as the
// initial name, flags, defaultExtension): true when a name was chosen; the
// record then holds the path, the name, the offsets and the filter index.
bool getOpenFileName(FileSpec* record);
bool getSaveFileName(FileSpec* record);
// One question through those dialogs: the chosen path, or an empty text when the
// user cancels. The initial name may be empty; flags apply as in the record.
std::string chooseFilePath(bool save, WindowRef owner, const char* filter, const char* defaultExtension,
                           const char* initialName, uint32_t flags);
// Extended error codes of the common dialogs.
enum FileDialogError : uint32_t {
    fileDialogNoError = 0,            // cancelled
    fileDialogStructSize = 0x0001,
    fileDialogInitialization = 0x0002,
    fileDialogNoTemplate = 0x0003,
    fileDialogNoInstance = 0x0004,
    fileDialogLoadString = 0x0005,
    fileDialogFindResource = 0x0006,
    fileDialogLoadResource = 0x0007,
    fileDialogLockResource = 0x0008,
    fileDialogMemoryAllocation = 0x0009,
    fileDialogMemoryLock = 0x000A,
    fileDialogNoHook = 0x000B,
    fileDialogSubclassFailure = 0x3001,
    fileDialogInvalidFileName = 0x3002,
    fileDialogBufferTooSmall = 0x3003
};
uint32_t getFileDialogError();

// Tests and automation answer the file dialogs through this: it is called once
// the real dialog is up, with its title, its filters as the dialog shows them
// ("label (pattern)" lines, one per pair), and must fill the answer.
struct FileDialogAnswer {
    bool accept;                      // false: the user cancels
    const char* path;                 // the file chosen
    uint32_t filterIndex;             // 1-based filter chosen
};
typedef void (*FileDialogResponder)(bool save, const char* filters, FileDialogAnswer* answer);
void setFileDialogResponder(FileDialogResponder responder);
