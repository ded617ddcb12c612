// The save dialog by file type: the table of the 82 file-type codes with their
// filters, default extensions, dialog flags and follow-up option dialogs.
#pragma once

#include <cstdint>

#include "platform/file_references.h"

// One row of the save dialog's table of file types.
struct FileTypeEntry {
    int16_t code;
    const char* filter;               // label and pattern pairs as in FileSpec
    const char* defaultExtension;
    uint32_t flags;
    int16_t savedKind;                // savedFileKind a successful choice leaves; 0 none
};

// The kind of file the save dialog chose: 1 model, 2 text output, 30 export
// model, 33 mesh text, 80 CRISP input or node and element table (the format is the
// chosen type's position less 2), 81 greenhouse model.
constexpr int16_t savedModelFile = 1, savedTextOutput = 2, savedExportModel = 30, savedMeshText = 33,
    savedCrispInput = 80, savedGreenhouseModel = 81;
extern int16_t savedFileKind;

// The codes of the file types run from 1 to this.
constexpr int16_t fileTypeCodeCount = 82;
// File types that the dialog treats apart: the export model (a model or a text report),
// and the greenhouse data, whose second code leaves no saved kind.
constexpr int16_t fileTypeExportModel = 30, fileTypeGreenhouseModel = 81, fileTypeGreenhouseData = 82;
// Fills the row of a file-type code for the running edition; false for the
// codes that offer no dialog (and every code outside 1 to 82).
bool getFileTypeEntry(int16_t code, FileTypeEntry* entry);
// Runs the save dialog of the file type, its follow-up options dialog, and
// creates the chosen file empty. True when a file was chosen, accepted and created;
// out then owns the buffers, which are freed otherwise.
bool chooseSaveFileByType(int16_t code, const char* initialName, FileSpec* out);
