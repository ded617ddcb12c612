// Preferences: defaults, and the preference file "QDVL.prf" of the settings folder.
#include "shell/preferences.h"

#include "shell/tool_state.h"

#include "platform/settings_folder.h"

#include <cerrno>
#include <cstdio>

int16_t windowSizeChoice = 0;
uint8_t keepLastFrameSize = 0;
int16_t lastFrameWidth = 0, lastFrameHeight = 0;
SolverPreferences solverPreferences = {1, 1, 1, 0, 7, 1, 1, -2, 1, 20};

void setDefaultSolverPreferences() { solverPreferences = SolverPreferences{1, 1, 1, 0, 7, 1, 1, -2, 1, 20}; }

EditPreferences editPreferences = {0, 1, 1, 0, 0, 1, 0};

void initPreferenceDefaults() {
    setDefaultScreenPreferences();
    editPreferences = EditPreferences{0, 1, 1, 0, 0, 1, 0};
    windowSizeChoice = 0;
    keepLastFrameSize = 0;
    lastFrameWidth = 0;
    lastFrameHeight = 0;
    setDefaultSolverPreferences();
    // The shading overlay of the Rendering page: the outline in black.
    toolState[wordRenderKind] = 5;
}

bool readPreferenceFile() {
    FILE* file = fopen(settingsFilePath("QDVL.prf").c_str(), "rb");
    // A first start has no preference file yet: the defaults stand without a complaint.
    if (!file) return errno == ENOENT;
    // The file's fields are not read yet; one that cannot be read at all is reported.
    unsigned char first;
    bool readable = fread(&first, 1, 1, file) == 1 || !ferror(file);
    fclose(file);
    return readable;
}
