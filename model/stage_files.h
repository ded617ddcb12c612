// Stage data in text files and the relaxation rate dialog: the relaxation rows of a
// stage (file type 17) and the numbers of the objects a stage holds (file type 22).
#pragma once

#include <cstdint>
#include <string>

#include "model/stage_table.h"

constexpr uint16_t relaxationDialogTemplate = 546;
constexpr int16_t relaxationFileType = 17, stageObjectFileType = 22;

// The editing buffer of the relaxation dialog.
extern double relaxationEditRows[relaxationRowLimit][3];
extern int16_t relaxationEditRowCount;
extern int16_t relaxationEditColumnCount;
extern int16_t relaxationEditSelectedRow;

// Runs the dialog on the current stage's rows; true when O.K. took them.
bool editStressRelaxationRates();
// The dialog's O.K. checks: null when the rows may be taken, else the notice.
const char* checkRelaxationRows(const double (*rows)[3], int16_t count);
void addRelaxationRow();
void deleteRelaxationRow();

// The file texts.
std::string formatRelaxationRows(const double (*rows)[3], int16_t count);
// Takes the rows of a relaxation file into the buffer; false, with a notice, when the
// text is refused (the buffer is then unchanged).
bool takeRelaxationRowText(const std::string& text);
std::string formatStageObjects(const Stage* stage);
// Applies a stage object text to the current stage.
void applyStageObjectText(const std::string& text);

// Writes the text into the chosen file through a temporary file beside it.
bool writeTextFileSafely(const char* path, const std::string& text);
void exportRelaxationRows();
void importRelaxationRows();
void writeStageObjectFile();
void readStageObjectFile();
