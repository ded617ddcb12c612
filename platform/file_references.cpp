// File references and the file dialogs: the FileSpec record with its bounded
// path and name buffers, and the open and save dialogs on Qt's own
// (non-native) file dialog.
#include "platform/file_references.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/program_hooks.h"
#include "platform/qt_bridge.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// While this is null the dialogs wait for the user. Once set, it answers every open and save
// dialog until it is set back to null.
FileDialogResponder fileDialogResponder = nullptr;
// Shared by both dialogs and cleared when one starts, so it describes the latest dialog only. A
// cancel leaves it at fileDialogNoError.
uint32_t lastFileDialogError = fileDialogNoError;

// "label (pattern)" for every pair of a filter list, as Qt's file dialog names its filters.
QStringList qtFilters(const char* filter) {
    // A filter text "Text\0*.txt;*.dat\0\0" becomes the one entry "Text (*.txt *.dat)": Qt
    // separates patterns by spaces, the record by semicolons. A null filter gives an empty list.
    QStringList list;
    for (const char* p = filter; p && *p;) {
        const char* label = p;
        p += strlen(p) + 1;
        const char* pattern = p;
        // A label without a pattern ends the list, and the pairs gathered before it are kept.
        if (!*pattern) break;
        p += strlen(p) + 1;
        list << QString::fromLocal8Bit(label) + " (" + QString::fromLocal8Bit(pattern).replace(';', ' ') + ")";
    }
    return list;
}

// folder + separator + name into a buffer of fileSpecBufferSize bytes; never writes past it.
bool joinPath(const char* folder, size_t folderLength, const char* name, char* out) {
    size_t nameLength = name ? strlen(name) : 0;
    // A backslash counts as a separator too. With an empty folder part none is added, since a
    // leading '/' would turn a relative name into one at the root.
    bool separator = folderLength > 0 && folder[folderLength - 1] != '/' && folder[folderLength - 1] != '\\';
    size_t total = folderLength + (separator ? 1 : 0) + nameLength;
    // The terminator needs a byte of its own, so a total of 259 fits and 260 is refused. For
    // example "/data" and "a.txt" give 5 + 1 + 5 = 11, and the zero goes to out[11].
    if (total >= fileSpecBufferSize) {
        out[0] = 0;
        return false;
    }
    memcpy(out, folder, folderLength);
    size_t at = folderLength;
    if (separator) out[at++] = '/';
    memcpy(out + at, name ? name : "", nameLength);
    out[total] = 0;
    return true;
}

// Length of the folder part, including its closing separator: "/data/model.txt" with nameOffset 6
// gives 6. An offset beyond the text is cut to the text's length, so joinPath never copies from
// behind the terminator.
size_t folderPartLength(const FileSpec& source) {
    if (!source.path) return 0;
    size_t length = strlen(source.path);
    return source.nameOffset < length ? source.nameOffset : length;
}

// Fills the record from the path the dialog gave; false when it does not fit.
bool takeChosenPath(FileSpec* record, const QString& chosen, uint32_t filterIndex) {
    // The limit applies to the bytes of the local encoding, which can be more than the characters
    // the user sees. When they do not fit, the path is emptied, while the name and the offsets
    // keep their former values.
    QByteArray bytes = chosen.toLocal8Bit();
    if (!copyFilePathBounded(record->path, bytes.constData())) {
        lastFileDialogError = fileDialogBufferTooSmall;
        return false;
    }
    const char* slash = strrchr(record->path, '/');
    size_t nameOffset = slash ? (size_t)(slash - record->path + 1) : 0;
    record->nameOffset = (uint16_t)nameOffset;
    // The search starts at the name, so a dot in a folder's name is not taken for an extension.
    // "/home/u/model.txt" gives nameOffset 8 and, with the dot at 13, extensionOffset 14.
    const char* dot = strrchr(record->path + nameOffset, '.');
    record->extensionOffset = dot ? (uint16_t)(dot - record->path + 1) : 0;
    if (record->name) copyFilePathBounded(record->name, record->path + nameOffset);
    record->filterIndex = filterIndex;
    return true;
}

// The folder of the last file a dialog gave, for the next dialog when no model is open.
std::string lastChosenFolder;

// Where a dialog starts: the folder its caller names, else the open model's folder, else the
// last folder a dialog gave, else the home folder; never where the program was started
// from (a launcher's folder, the repository), which names nothing of the user's.
std::string startingFolder(const FileSpec* record) {
    if (record->initialFolder && *record->initialFolder) return record->initialFolder;
    const char* model = programOpenModelPath();
    if (model && *model) {
        // The open model's folder may have been removed or unmounted since, so it is used only
        // while it still exists. Otherwise the search goes on to the next choice.
        std::string folder = QFileInfo(QString::fromLocal8Bit(model)).absolutePath().toLocal8Bit().constData();
        if (QFileInfo(QString::fromLocal8Bit(folder.c_str())).isDir()) return folder;
    }
    if (!lastChosenFolder.empty() && QFileInfo(QString::fromLocal8Bit(lastChosenFolder.c_str())).isDir())
        return lastChosenFolder;
    return QDir::homePath().toLocal8Bit().constData();
}

// Runs one dialog from the checks of the record to the result stored in it. False means a cancel
// or an error, which lastFileDialogError tells apart. The record's path is written only after the
// user has accepted a file.
bool runFileDialog(FileSpec* record, bool save) {
    lastFileDialogError = fileDialogNoError;
    if (!record || record->recordSize != fileSpecRecordSize) {
        lastFileDialogError = fileDialogStructSize;
        return false;
    }
    // takeChosenPath writes up to fileSpecBufferSize bytes without looking at pathSize, so a
    // smaller buffer must be turned away here.
    if (!record->path || record->pathSize < fileSpecBufferSize || !isWindowSystemReady()) {
        lastFileDialogError = fileDialogInitialization;
        return false;
    }
    QStringList filters = qtFilters(record->filter);
    QWidget* owner = windowWidget(record->owner);
    QFileDialog dialog(owner ? owner->window() : nullptr, QString::fromLocal8Bit(record->title ? record->title : ""));
    // The program asks about replacing a file itself, through its own message box.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    // The record counts filters from 1 and the list from 0, so 2 selects filters[1]. With 0 or a
    // number past the end, the dialog keeps its own default.
    if (record->filterIndex >= 1 && record->filterIndex <= (uint32_t)filters.size())
        dialog.selectNameFilter(filters[(qsizetype)record->filterIndex - 1]);
    if (record->defaultExtension) dialog.setDefaultSuffix(QString::fromLocal8Bit(record->defaultExtension));
    dialog.setDirectory(QString::fromLocal8Bit(startingFolder(record).c_str()));
    // Follows setDirectory so that a bare name is proposed in the starting folder, while a full
    // path takes the dialog to its own folder.
    if (record->path[0]) dialog.selectFile(QString::fromLocal8Bit(record->path));
    dialog.setWindowModality(Qt::ApplicationModal);

    // One pass for each showing of the dialog. Only a refused replacement starts another, and the
    // same dialog object then keeps its state.
    for (;;) {
        bool done = false;
        // The connection is made before the dialog is shown and before the responder runs, so an
        // early finish is noticed as well. The lambda holds a reference to this pass's flag, which
        // is why it is disconnected before the pass ends.
        QMetaObject::Connection finished = QObject::connect(&dialog, &QFileDialog::finished, [&done] { done = true; });
        dialog.show();
        if (fileDialogResponder) {
            QByteArray shown = dialog.nameFilters().join('\n').toLocal8Bit();
            // The answer starts as a cancel, so a responder that writes nothing closes the dialog.
            // The responder is called again on every pass, including the one after a No to the
            // replace question.
            FileDialogAnswer answer{false, nullptr, 1};
            fileDialogResponder(save, shown.constData(), &answer);
            QStringList offered = dialog.nameFilters();
            if (answer.filterIndex >= 1 && answer.filterIndex <= (uint32_t)offered.size())
                dialog.selectNameFilter(offered[(qsizetype)answer.filterIndex - 1]);
            // accept is a protected slot of QFileDialog, hence the call by name. It runs directly
            // on this thread, so done is already up to date when it is tested below.
            if (answer.accept && answer.path) {
                dialog.selectFile(QString::fromLocal8Bit(answer.path));
                // As the dialog's own "Save"/"Open" button does.
                QMetaObject::invokeMethod(&dialog, "accept");
            }
            // An answer the dialog refuses (a folder, say) leaves it open: nobody else would close it.
            if (!done) dialog.reject();
        }
        runModalLoop(&done);
        QObject::disconnect(finished);
        dialog.hide();
        if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

        QString chosen = dialog.selectedFiles().first();
        // Back to counting from 1: the second filter has index 1 and is stored as 2. A filter that
        // is not found gives -1 and so 0.
        uint32_t filterIndex = (uint32_t)dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
        // The dialog is hidden by now, so the question stands alone on the record's owner. A flag
        // on an open dialog has no effect.
        if (save && (record->flags & fileDialogAskOverwrite) && QFileInfo::exists(chosen)) {
            QByteArray question = (chosen + " already exists.\nDo you want to replace it?").toLocal8Bit();
            int32_t answer = messageBox(record->owner, question.constData(), "Confirm Save As", boxYesNo | boxIconWarning);
            if (answer != answerYes) continue;   // back to the dialog for another name
        }
        // Remembered before the path is stored, so the next dialog starts here even when the path
        // turns out too long for the record.
        lastChosenFolder = QFileInfo(chosen).absolutePath().toLocal8Bit().constData();
        return takeChosenPath(record, chosen, filterIndex);
    }
}

// Null for fileDialogNoError and for unknown codes, which keeps reportFileDialogError silent after
// a cancel.
const char* fileDialogErrorText(uint32_t code) {
    switch (code) {
    case fileDialogStructSize: return "The lStructSize member of a OPENFILENAME structure is invalid.";
    case fileDialogInitialization: return "Failed during initialization.";
    case fileDialogNoTemplate:
        return "The OFN_ENABLETEMPLATE flag was specified without providing a template in the lpstrTemplateName member";
    case fileDialogNoInstance:
        return "The OFN_ENABLETEMPLATE flag was specified without providing an instance handle in the hInstance member";
    case fileDialogLoadString: return "A specified string could not be loaded.";
    case fileDialogFindResource: return "A specified resource could not be found.";
    case fileDialogLoadResource: return "A specified resource could not be loaded.";
    case fileDialogLockResource: return "A specified resource could not be locked.";
    case fileDialogMemoryAllocation: return "Unable to allocate memory for internal structure.";
    case fileDialogMemoryLock: return "Unable to lock the memory associated with a handle.";
    case fileDialogNoHook:
        return "The OFN_ENABLEHOOK flag was specified without providing a pointer to a hook function in the lpfnHook member";
    case fileDialogSubclassFailure: return "An attempt to subclass a list box failed because of insufficient memory.";
    case fileDialogInvalidFileName: return "The file name is invalid.";
    case fileDialogBufferTooSmall: return "The buffer pointed toby the lpstrFile member of the structure is too small.";
    default: return nullptr;
    }
}

}  // namespace

// Former buffers are overwritten, not freed, so a record in use must go through
// releaseFileSpecBuffers first. Fields not set below stay zero or null, among them the filter, the
// flags and both offsets.
void prepareOpenFileRecord(FileSpec* record) {
    memset(record, 0, sizeof *record);
    record->recordSize = fileSpecRecordSize;
    record->owner = programFrameWindow();
    record->instance = programInstance;
    record->customFilter = nullptr;
    record->path = static_cast<char*>(allocateZeroedBlock((int32_t)fileSpecBufferSize, 1));
    record->pathSize = fileSpecBufferSize;
    record->name = static_cast<char*>(allocateZeroedBlock((int32_t)fileSpecBufferSize, 1));
    record->nameSize = fileSpecBufferSize;
}

// Only one of the two records may release the buffers: the other keeps the old addresses and must
// not be used afterwards.
void copyFileSpec(FileSpec* destination, const FileSpec* source) { *destination = *source; }

std::string chooseFilePath(bool save, WindowRef owner, const char* filter, const char* defaultExtension,
                           const char* initialName, uint32_t flags) {
    FileSpec spec;
    prepareOpenFileRecord(&spec);
    spec.owner = owner;
    spec.filter = filter;
    spec.filterIndex = 1;
    spec.defaultExtension = defaultExtension;
    spec.flags = flags;
    // An initial name that is too long leaves the path empty, and the dialog then opens without a
    // proposal.
    if (initialName) copyFilePathBounded(spec.path, initialName);
    bool chosen = save ? getSaveFileName(&spec) : getOpenFileName(&spec);
    // The text is copied out before its buffer is freed. An empty result stands for a cancel and
    // for an error alike; getFileDialogError tells which.
    std::string path = chosen ? spec.path : "";
    releaseFileSpecBuffers(&spec);
    return path;
}

bool copyFilePathBounded(char* destination, const char* text) {
    // A null text counts as an empty one and succeeds. 259 bytes still fit, 260 do not.
    size_t n = text ? strlen(text) : 0;
    if (n >= fileSpecBufferSize) {
        destination[0] = 0;
        return false;
    }
    memcpy(destination, text ? text : "", n);
    destination[n] = 0;
    return true;
}

void releaseFileSpecBuffers(FileSpec* record) {
    freeBlock(record->path);
    freeBlock(record->name);
    record->path = nullptr;
    record->name = nullptr;
}

int16_t makeFileSpec(FileSpec folderSource, const char* fileName, FileSpec* out) {
    // The buffers are allocated before anything can fail, so the caller has to release out after a
    // result of 1 as well.
    prepareOpenFileRecord(out);
    size_t folderLength = folderPartLength(folderSource);
    if (!joinPath(folderSource.path, folderLength, fileName, out->path)) return 1;
    // Cannot overflow: the name has just fitted into a buffer of the same size together with its
    // folder.
    copyFilePathBounded(out->name, fileName);
    return 0;
}

int16_t buildFilePath(FileSpec folderSource, const char* fileName, char* out) {
    return joinPath(folderSource.path, folderPartLength(folderSource), fileName, out) ? 0 : 1;
}

int16_t makeFileSpecInCurrentFolder(const char* fileName, FileSpec* out) {
    prepareOpenFileRecord(out);
    char folder[fileSpecBufferSize];
    // Fails when the folder's path does not fit the buffer or the folder no longer exists. The
    // path in out is then empty, but its buffers still belong to the caller.
    if (!getcwd(folder, sizeof folder)) return 1;
    if (!joinPath(folder, strlen(folder), fileName, out->path)) return 1;
    copyFilePathBounded(out->name, fileName);
    return 0;
}

void getFileSpecName(FileSpec record, char* out) { copyFilePathBounded(out, record.name ? record.name : ""); }

void deleteSpecifiedFile(FileSpec* record) {
    // The result of unlink is not reported, and the buffers are released whether or not a file was
    // removed.
    if (record->path && record->path[0]) unlink(record->path);
    releaseFileSpecBuffers(record);
}

bool createFileInCurrentFolder(const char* fileName, FileSpec* out) {
    // The file is created only once its path has been built. On success the caller owns the
    // buffers in out.
    if (makeFileSpecInCurrentFolder(fileName, out) != 0 || createEmptyFile(*out) != 0) {
        releaseFileSpecBuffers(out);
        showNotice("File opening error 3!");
        return false;
    }
    return true;
}

void reportFileDialogError() {
    if (const char* text = fileDialogErrorText(lastFileDialogError)) showNotice(text);
}

bool getOpenFileName(FileSpec* record) { return runFileDialog(record, false); }
bool getSaveFileName(FileSpec* record) { return runFileDialog(record, true); }
uint32_t getFileDialogError() { return lastFileDialogError; }
void setFileDialogResponder(FileDialogResponder responder) { fileDialogResponder = responder; }
