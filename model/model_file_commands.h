// Model file commands: opening the model named on the command line, saving,
// and the model writer's state.
#pragma once

#include <cstdint>
#include <string>

extern char modelFileName[256];      // model file name without folder; empty for an unnamed model
extern char startFolderPath[261];    // the folder the program started in

// The path a command line names: quotes stripped; false for a command line
// shorter than 7 characters or a file name without the extension "mtr".
bool modelPathFromCommandLine(const char* commandLine, std::string* path, std::string* fileName);
// Opens the model named on the command line; a model that cannot be read ends the program.
bool openModelFromCommandLine(const char* commandLine);
// Reads the model from the named file; false when it is not a readable model.
bool readModelFile(const char* path);
bool saveOrSaveAsModel();
void initModelWriter();
void resetModelFileCounters();
void resetModelFileMarks();
void applyGeotechnicalUnits();
void recordStartFolder();
