// File references and the file dialogs: the FileSpec record with its bounded
// path and name buffers, the table of file types, and the open and save
// dialogs on Qt's own (non-native) file dialog with their follow-up options.
#include "platform/file_references.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/memory_blocks.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "platform/qt_bridge.h"
#include "model/project_setup.h"
#include "shell/frame_window.h"
#include "shell/program_entry.h"
#include "shell/view_windows.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <unistd.h>

int16_t savedFileKind = 0;
FileSpec currentModelFileSpec = {};

namespace {

FileDialogResponder fileDialogResponder = nullptr;
uint32_t lastFileDialogError = fileDialogNoError;

// Follow-up options dialogs.
enum : int16_t {
    followUpNone = 0,
    followUpTextOutput = -1,      // the "Text Output Items" dialog of the analysis kind
    followUpByKind = -2,          // by savedFileKind: 2 text output, 30 staged model export
    matrixOutputDialog = 148,
    stagedModelExportDialog = 161
};

// One row: the filter of the general editions and, where it differs, of the
// pre- and post-processor edition (or, for the greenhouse files, of the shade edition).
struct FileTypeRow {
    int16_t code;
    const char* filter;
    const char* alternateFilter;
    const char* defaultExtension;
    uint32_t flags;
    int16_t savedKind;
    int16_t followUp;
};

const FileTypeRow fileTypeRows[] = {
    {1, "Quadrivel file {*.mtr}\0*.mtr\0", "Kormat model file {*.mtr}\0*.mtr\0", "mtr", 6, 1, followUpNone},
    {2, "Text files {*.txt}\0*.txt\0", nullptr, "txt", 6, 2, followUpByKind},
    {3, "Matrix files {*.stf}\0*.stf\0", nullptr, "stf", 2, 0, matrixOutputDialog},
    {4, "Bipmap image files {*.BMP}\0*.BMP\0Quadrivel image files {*.img}\0*.img\0", nullptr, "bmp", 2, 0, followUpNone},
    {5, "Animation files {*.ani}\0*.ani\0", nullptr, "ani", 2, 0, followUpNone},
    {6, "View transformation files {*.vie}\0*.vie\0", nullptr, "vie", 2, 0, followUpNone},
    {7, "Quadrivel files {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0All files {*.*}\0*.*\0",
     "KORMAT model files {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0All files {*.*}\0*.*\0", "mtr", 2, 0, followUpNone},
    {9, "Contour scale files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {14, "Dynamic load files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {15, "Dynamic motion files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {16, "Dynamic damping files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {17, "Loading rate files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {18, "Conductitivity function files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {19, "Water content function files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {21, "Slope stability data files {*.saf}\0*.saf\0", nullptr, "saf", 2, 0, followUpNone},
    {22, "Object number files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {23, "In-situ files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {24, "Property data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {25, "Property library files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {26, "External property data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {27, "Heat boundary data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {28, "Seepage boundary data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {29, "Initial seepage condition files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {30, "Quadrivel export model {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0",
     "Kormat export model {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0", "mtr", 6, 30, followUpByKind},
    {31, "Pore pressure text files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {32, "Output time step data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {33, "Text files {*.txt}\0*.txt\0", nullptr, "txt", 6, 33, followUpNone},
    {41, "Appending text data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {42, "Appending binary data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {43, "Property curve files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {44, "Nodal data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {45, "Traveling load data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {46, "Object list data files {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {71, "Element insitu-stress file {*.txt}\0*.txt\0", nullptr, "txt", 2, 0, followUpNone},
    {80, "Text files {*.txt}\0*.txt\0", nullptr, "txt", 6, 2, followUpByKind},
    {81, "Arbolet data {*.kvm}\0*.kvm\0", "Arbolet-shade data {*.kvm}\0*.kvm\0", "kvm", 6, 81, followUpNone},
    {82, "Arbolet data {*.kvm}\0*.kvm\0", "Arbolet-shade data {*.kvm}\0*.kvm\0", "kvm", 2, 0, followUpNone},
};

const FileTypeRow* findRow(int16_t code) {
    for (const FileTypeRow& row : fileTypeRows)
        if (row.code == code) return &row;
    return nullptr;
}

bool usesAlternateFilter(const FileTypeRow& row) {
    if (!row.alternateFilter) return false;
    if (row.code == 81 || row.code == 82) return shadeEdition != 0;
    return isPreAndPostProcessingVariant();
}

// "label (pattern)" for every pair of a filter list, as Qt's file dialog names its filters.
QStringList qtFilters(const char* filter) {
    QStringList list;
    for (const char* p = filter; p && *p;) {
        const char* label = p;
        p += strlen(p) + 1;
        const char* pattern = p;
        if (!*pattern) break;
        p += strlen(p) + 1;
        list << QString::fromLocal8Bit(label) + " (" + QString::fromLocal8Bit(pattern).replace(';', ' ') + ")";
    }
    return list;
}

// Copies at most fileSpecBufferSize - 1 characters; false (and an empty text) when the text would not fit.
bool copyBounded(char* destination, const char* text) {
    size_t n = text ? strlen(text) : 0;
    if (n >= fileSpecBufferSize) {
        destination[0] = 0;
        return false;
    }
    memcpy(destination, text ? text : "", n);
    destination[n] = 0;
    return true;
}

// folder + separator + name into a buffer of fileSpecBufferSize bytes; never writes past it.
bool joinPath(const char* folder, size_t folderLength, const char* name, char* out) {
    size_t nameLength = name ? strlen(name) : 0;
    bool separator = folderLength > 0 && folder[folderLength - 1] != '/' && folder[folderLength - 1] != '\\';
    size_t total = folderLength + (separator ? 1 : 0) + nameLength;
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

size_t folderPartLength(const FileSpec& source) {
    if (!source.path) return 0;
    size_t length = strlen(source.path);
    return source.nameOffset < length ? source.nameOffset : length;
}

void releaseBuffers(FileSpec* record) {
    freeBlock(record->path);
    freeBlock(record->name);
    record->path = nullptr;
    record->name = nullptr;
}

int16_t followUpDialogOf(const FileTypeRow& row) {
    if (row.followUp != followUpByKind) return row.followUp;
    if (savedFileKind == 2) return followUpTextOutput;
    if (savedFileKind == 30) return stagedModelExportDialog;
    return followUpNone;
}

int16_t textOutputDialogForAnalysisKind(int16_t kind) {
    if ((kind >= 6 && kind <= 9) || kind == 22) return 141;   // line elements
    if ((kind >= 10 && kind <= 12) || kind == 21) return 143; // heat
    if (kind >= 13 && kind <= 15) return 144;                 // seepage
    return 142;                                               // continuum structural
}

// The options dialog after the name: true to go on with the save.
bool runFollowUpDialog(int16_t dialog) {
    if (dialog == followUpNone) return true;
    if (dialog == followUpTextOutput) dialog = textOutputDialogForAnalysisKind(analysisSettings.activeAnalysisKind);
    if (!findDialogTemplate((uint16_t)dialog)) {
        showNotice("The output options of this file type are not available in this version of the program yet.");
        return false;
    }
    intptr_t result = runModalDialog((uint16_t)dialog, currentViewWindow, nullptr);
    return (int16_t)result >= 0;
}

// Fills the record from the path the dialog gave; false when it does not fit.
bool takeChosenPath(FileSpec* record, const QString& chosen, uint32_t filterIndex) {
    QByteArray bytes = chosen.toLocal8Bit();
    if (!copyBounded(record->path, bytes.constData())) {
        lastFileDialogError = fileDialogBufferTooSmall;
        return false;
    }
    const char* slash = strrchr(record->path, '/');
    size_t nameOffset = slash ? (size_t)(slash - record->path + 1) : 0;
    record->nameOffset = (uint16_t)nameOffset;
    const char* dot = strrchr(record->path + nameOffset, '.');
    record->extensionOffset = dot ? (uint16_t)(dot - record->path + 1) : 0;
    if (record->name) copyBounded(record->name, record->path + nameOffset);
    record->filterIndex = filterIndex;
    return true;
}

bool runFileDialog(FileSpec* record, bool save) {
    lastFileDialogError = fileDialogNoError;
    if (!record || record->recordSize != fileSpecRecordSize) {
        lastFileDialogError = fileDialogStructSize;
        return false;
    }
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
    if (record->filterIndex >= 1 && record->filterIndex <= (uint32_t)filters.size())
        dialog.selectNameFilter(filters[(qsizetype)record->filterIndex - 1]);
    if (record->defaultExtension) dialog.setDefaultSuffix(QString::fromLocal8Bit(record->defaultExtension));
    if (record->initialFolder) dialog.setDirectory(QString::fromLocal8Bit(record->initialFolder));
    if (record->path[0]) dialog.selectFile(QString::fromLocal8Bit(record->path));
    dialog.setWindowModality(Qt::ApplicationModal);

    for (;;) {
        bool done = false;
        QMetaObject::Connection finished = QObject::connect(&dialog, &QFileDialog::finished, [&done] { done = true; });
        dialog.show();
        if (fileDialogResponder) {
            QByteArray shown = dialog.nameFilters().join('\n').toLocal8Bit();
            FileDialogAnswer answer{false, nullptr, 1};
            fileDialogResponder(save, shown.constData(), &answer);
            QStringList offered = dialog.nameFilters();
            if (answer.filterIndex >= 1 && answer.filterIndex <= (uint32_t)offered.size())
                dialog.selectNameFilter(offered[(qsizetype)answer.filterIndex - 1]);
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
        uint32_t filterIndex = (uint32_t)dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
        if (save && (record->flags & fileDialogAskOverwrite) && QFileInfo::exists(chosen)) {
            QByteArray question = (chosen + " already exists.\nDo you want to replace it?").toLocal8Bit();
            int32_t answer = messageBox(record->owner, question.constData(), "Confirm Save As", boxYesNo | boxIconWarning);
            if (answer != answerYes) continue;   // back to the dialog, as the design's dialog does
        }
        return takeChosenPath(record, chosen, filterIndex);
    }
}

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

void prepareOpenFileRecord(FileSpec* record) {
    memset(record, 0, sizeof *record);
    record->recordSize = fileSpecRecordSize;
    record->owner = mainFrameWindow;
    record->instance = programInstance;
    record->customFilter = nullptr;
    record->path = static_cast<char*>(allocateZeroedBlock((int32_t)fileSpecBufferSize, 1));
    record->pathSize = fileSpecBufferSize;
    record->name = static_cast<char*>(allocateZeroedBlock((int32_t)fileSpecBufferSize, 1));
    record->nameSize = fileSpecBufferSize;
}

void copyFileSpec(FileSpec* destination, const FileSpec* source) { *destination = *source; }

int16_t makeFileSpec(FileSpec folderSource, const char* fileName, FileSpec* out) {
    prepareOpenFileRecord(out);
    size_t folderLength = folderPartLength(folderSource);
    if (!joinPath(folderSource.path, folderLength, fileName, out->path)) return 1;
    copyBounded(out->name, fileName);
    return 0;
}

int16_t buildFilePath(FileSpec folderSource, const char* fileName, char* out) {
    return joinPath(folderSource.path, folderPartLength(folderSource), fileName, out) ? 0 : 1;
}

int16_t makeFileSpecInCurrentFolder(const char* fileName, FileSpec* out) {
    prepareOpenFileRecord(out);
    char folder[fileSpecBufferSize];
    if (!getcwd(folder, sizeof folder)) return 1;
    if (!joinPath(folder, strlen(folder), fileName, out->path)) return 1;
    copyBounded(out->name, fileName);
    return 0;
}

void getFileSpecName(FileSpec record, char* out) { copyBounded(out, record.name ? record.name : ""); }

void deleteSpecifiedFile(FileSpec* record) {
    if (record->path && record->path[0]) unlink(record->path);
    releaseBuffers(record);
}

bool getFileTypeEntry(int16_t code, FileTypeEntry* entry) {
    const FileTypeRow* row = findRow(code);
    if (!row) return false;
    entry->code = row->code;
    entry->filter = usesAlternateFilter(*row) ? row->alternateFilter : row->filter;
    entry->defaultExtension = row->defaultExtension;
    entry->flags = row->flags;
    entry->savedKind = row->savedKind;
    return true;
}

bool chooseSaveFileByType(int16_t code, const char* initialName, FileSpec* out) {
    const FileTypeRow* row = findRow(code);
    FileTypeEntry entry;
    if (!row || !getFileTypeEntry(code, &entry)) return false;

    FileSpec local;
    prepareOpenFileRecord(&local);
    copyBounded(local.path, initialName);
    local.filter = entry.filter;
    local.defaultExtension = entry.defaultExtension;
    local.flags = entry.flags;
    if (!getSaveFileName(&local)) {
        reportFileDialogError();
        releaseBuffers(&local);
        return false;
    }
    if (code == 30) savedFileKind = local.filterIndex == 2 ? 2 : 30;
    else if (entry.savedKind) savedFileKind = entry.savedKind;

    if (!runFollowUpDialog(followUpDialogOf(*row))) {
        releaseBuffers(&local);
        return false;
    }
    copyFileSpec(out, &local);
    if (createEmptyFile(*out) != 0) {
        showNotice("File creation error!");
        return false;
    }
    return true;
}

bool createFileInCurrentFolder(const char* fileName, FileSpec* out) {
    if (makeFileSpecInCurrentFolder(fileName, out) != 0 || createEmptyFile(*out) != 0) {
        showNotice("File opening error 3!");
        return false;
    }
    return true;
}

bool createFileBesideModel(const char* fileName, FileSpec* out) {
    if (makeFileSpec(currentModelFileSpec, fileName, out) != 0 || createEmptyFile(*out) != 0) {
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
