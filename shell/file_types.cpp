// The table of file types of the save dialogs: filters by edition, default
// extensions, dialog flags, the kind of file a choice leaves in savedFileKind and
// the follow-up options dialog of each type.
#include "shell/file_types.h"

#include "exchange/text_output_items.h"
#include "model/element_type_codes.h"
#include "model/project_setup.h"
#include "platform/dialog_templates.h"
#include "platform/file_primitives.h"
#include "platform/notices.h"
#include "platform/product_variants.h"
#include "session/view_requests.h"

int16_t savedFileKind = 0;

namespace {

// Follow-up options dialogs.
enum : int16_t {
    followUpNone = 0,
    followUpTextOutput = -1,      // the "Text Output Items" dialog of the analysis kind
    followUpByKind = -2,          // by savedFileKind: 2 text output, 30 staged model export
    continuumTextOutputDialog = 142,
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

// The outside critical-state program's input and the node and element table, offered by
// File > Export... behind its own two types, in the order of their format numbers.
#define CRISP_FILTERS                                                                                             \
    "CRISP vertex model {*.dat}\0*.dat\0CRISP input summary {*.txt}\0*.txt\0CRISP geometry input {*.dat}\0*.dat\0" \
    "Node and element table {*.txt}\0*.txt\0"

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
    {30,
     "Quadrivel export model {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0" CRISP_FILTERS,
     "Kormat export model {*.mtr}\0*.mtr\0Text files {*.txt}\0*.txt\0" CRISP_FILTERS, "mtr", 6, 30, followUpByKind},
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
    if (row.code == fileTypeGreenhouseModel || row.code == fileTypeGreenhouseData) return shadeEdition != 0;
    return isPreAndPostProcessingVariant();
}

int16_t followUpDialogOf(const FileTypeRow& row) {
    if (row.followUp != followUpByKind) return row.followUp;
    // Save As Text and Export's text type ask with the dialog of the analysis kind.
    if (savedFileKind == savedTextOutput) return followUpTextOutput;
    if (savedFileKind == savedExportModel) return stagedModelExportDialog;
    return followUpNone;
}

int16_t textOutputDialogForAnalysisKind(int16_t kind) {
    if (isLineElementKindCode(kind)) return 141;
    if (isHeatType(kind)) return 143;
    if (isSeepageContinuumType(kind)) return 144;
    return continuumTextOutputDialog;   // continua, plates, shells and fluids
}

// The options dialog after the name: true to go on with the save.
bool runFollowUpDialog(int16_t dialog) {
    if (dialog == followUpNone) return true;
    if (dialog == followUpTextOutput) dialog = textOutputDialogForAnalysisKind(analysisSettings.activeAnalysisKind);
    if (dialog == continuumTextOutputDialog) return showTextOutputItemsDialog();
    if (!findDialogTemplate((uint16_t)dialog)) {
        showNotice("The output options of this file type are not available in this version of the program yet.");
        return false;
    }
    intptr_t result = runModalDialog((uint16_t)dialog, currentViewWindow, nullptr);
    return (int16_t)result >= 0;
}

}  // namespace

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
    copyFilePathBounded(local.path, initialName);
    local.filter = entry.filter;
    local.defaultExtension = entry.defaultExtension;
    local.flags = entry.flags;
    if (!getSaveFileName(&local)) {
        reportFileDialogError();
        releaseFileSpecBuffers(&local);
        return false;
    }
    if (code == fileTypeExportModel)
        savedFileKind = local.filterIndex == 2   ? savedTextOutput
                        : local.filterIndex >= 3 ? savedCrispInput
                                                 : savedExportModel;
    else if (entry.savedKind) savedFileKind = entry.savedKind;

    if (!runFollowUpDialog(followUpDialogOf(*row))) {
        releaseFileSpecBuffers(&local);
        return false;
    }
    // The writer makes the file; an existing one stays whole until it is written, so a
    // Cancel or a refused write after this leaves it as it was.
    if (!canWriteFileAt(local.path)) {
        releaseFileSpecBuffers(&local);
        showNotice("File creation error!");
        return false;
    }
    copyFileSpec(out, &local);
    return true;
}
