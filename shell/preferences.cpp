// Preferences: defaults, and the preference file "QDVL.prf" of the settings folder.
#include "shell/preferences.h"

#include "platform/settings_folder.h"

#include <cstdio>

int16_t windowSizeChoice = 0;
uint8_t keepLastFrameSize = 0;
int16_t lastFrameWidth = 0, lastFrameHeight = 0;
SolverPreferences solverPreferences = {1, 1, 1, 0, 7, 1, 1, -2, 1, 20};

void setDefaultSolverPreferences() { solverPreferences = SolverPreferences{1, 1, 1, 0, 7, 1, 1, -2, 1, 20}; }

void initPreferenceDefaults() {
    windowSizeChoice = 0;
    keepLastFrameSize = 0;
    lastFrameWidth = 0;
    lastFrameHeight = 0;
    setDefaultSolverPreferences();
}

bool readPreferenceFile() {
    // The file's layout is not read yet: a present file keeps the defaults as well.
    FILE* file = fopen(settingsFilePath("QDVL.prf").c_str(), "rb");
    if (!file) return false;
    fclose(file);
    return true;
}
