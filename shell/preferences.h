// The preferences of the program, kept in the settings folder.
#pragma once

#include <cstdint>

extern int16_t windowSizeChoice;     // 0 keep, 1 640x480 ... 5 1536x1152
extern uint8_t keepLastFrameSize;
extern int16_t lastFrameWidth, lastFrameHeight;

void initPreferenceDefaults();
// Reads the preference file; says "Fail to open preference file!" and keeps the
// defaults when it cannot be read.
bool readPreferenceFile();
