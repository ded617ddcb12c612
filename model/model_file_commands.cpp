// Model file commands. The reader and writer of the model file are not built
// yet: they say so plainly instead of pretending.
#include "model/model_file_commands.h"

#include "platform/keys_and_time.h"
#include "platform/notices.h"
#include "platform/window_system.h"
#include "shell/frame_window.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

char modelFileName[256];
char startFolderPath[261];

bool modelPathFromCommandLine(const char* commandLine, std::string* path, std::string* fileName) {
    if (!commandLine || strlen(commandLine) < 7) return false;
    std::string text = commandLine;
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    if (!text.empty() && text.back() == '"') text.pop_back();
    size_t cut = text.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || strcasecmp(name.c_str() + dot + 1, "mtr") != 0) return false;
    *path = text;
    *fileName = name;
    return true;
}

bool readModelFile(const char* path) {
    (void)path;
    showNotice("Reading model files is not available in this version of the program yet.");
    return false;
}

bool openModelFromCommandLine(const char* commandLine) {
    std::string path, name;
    if (!modelPathFromCommandLine(commandLine, &path, &name)) return false;
    if (titleWindow) {
        messageSuppressionFlag = 1;
        destroyWindow(titleWindow);
        messageSuppressionFlag = 0;
        titleWindow = nullptr;
    }
    snprintf(modelFileName, sizeof modelFileName, "%s", name.c_str());
    if (!readModelFile(path.c_str())) exitAfterFatalError();
    return true;
}

bool saveOrSaveAsModel() {
    showNotice("Saving model files is not available in this version of the program yet.");
    return false;
}

void initModelWriter() {}
void resetModelFileCounters() {}
void resetModelFileMarks() {}
void applyGeotechnicalUnits() {}

void recordStartFolder() {
    if (!getcwd(startFolderPath, sizeof startFolderPath)) startFolderPath[0] = 0;
}
