// Model file commands: opening the model named on the command line, reading a model
// file by path and saving the model through a backup file that replaces the model
// file only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern char modelFileName[256];      // model file name without folder; empty for an unnamed model
extern char startFolderPath[261];    // the folder the program started in

// The path a command line names: quotes stripped; false for a command line
// shorter than 7 characters or a file name without the extension "mtr".
bool modelPathFromCommandLine(const char* commandLine, std::string* path, std::string* fileName);
// Opens the model named on the command line. A model that cannot be read is named in a
// notice, and the program starts without a model.
bool openModelFromCommandLine(const char* commandLine);
// File > Open: asks to save a changed model, then the open dialog and the read.
void openModelCommand();
// The open dialog and the read; false when it was cancelled or the file cannot be read.
bool openModelWithDialog();
// Reads the model from the named file; false, with the open model kept, when it is not
// a readable model.
bool readModelFile(const char* path);
// Writes the model into a backup file of its own beside the path (beside the end of its
// symbolic links), named "Quadrivel_Back-<process>-<word>.mtr", with the model file's
// permissions, and puts it in the file's place only when it was written whole and synced
// and its name still is that file; false with a notice, the file kept, otherwise.
bool saveModelToPath(const char* path);
// The notice of a save refused because the kept results would no longer lie behind the
// sections.
extern const char* const resultsCrowdedOutMessage;
// Save: under the current name, or through Save As for an unnamed model; false on
// every failure and on Cancel.
bool saveOrSaveAsModel();
// Save As: asks for a name (base name of the model, or "untitled", with ".mtr"
// offered) and saves there; the model then carries the new name. False on Cancel and on
// every failure.
bool saveModelAs();
// File > Save As Text > "Input & Output": asks for a text file (the model's base name
// with ".txt" offered) and the items to list, then writes the results text report
// there. False on Cancel and when the report could not be written.
bool exportResultsReport();
// The greenhouse File > "Save As Quadrivel Data...": asks for a name as Save As does and
// writes the model there as a standard edition's model file, without results; the model
// keeps its own file, name, state and results. False on Cancel and on every failure.
// aroundWrite, when given, is called with true just before the write and with false
// just after it, so that the caller can shape what is written and put it back.
bool saveGreenhouseAsStandardModel(void (*aroundWrite)(bool before) = nullptr);
// The model's name up to its first dot ("untitled" without a name) followed by suffix.
void composeModelBasedFileName(const char* suffix, char* out, size_t capacity);
// Reads the model at path and, when it reads, closes the open model and puts it in its
// place (the recent files); false, the open model kept, with the reader's notice shown
// where it has one, when it cannot be read.
bool openModelFile(const char* path);
// The file a run writes its results into: the analysis backup of the model, which
// replaces the model file only when the run ends with a solution.
extern char analysisResultPath[1024];
// Writes the model into the analysis backup beside the model file (the modified flag
// is kept); false with a notice when it cannot be written.
bool saveModelBeforeAnalysis();
// Where the model sections, written as the open model stands now, would end (the result
// area's start); written aside, the model file and the file state untouched. 0 on failure.
int32_t measureModelSectionsEnd();
// After a run: with a solution the backup takes the model file's place, else it is deleted.
void commitModelAfterAnalysis(bool solved);
void initModelWriter();
void resetModelFileCounters();
void resetModelFileMarks();
void applyGeotechnicalUnits();
void recordStartFolder();
