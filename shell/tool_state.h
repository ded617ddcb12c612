// The tool state words shared by the whole program: the current tool, the
// current command and their companions.
#pragma once

#include <cstdint>

constexpr int toolStateWordCount = 64;
extern int16_t toolState[toolStateWordCount];

// Named words of toolState.
enum ToolStateWord : int {
    wordClipPlaneValueShown = 4,
    wordContourDisplayObject = 6,
    wordRenderKind = 7,
    wordPreviewOption = 12,
    wordCurrentTool = 14,
    wordCurrentCommand = 15,
    wordLastCommand = 16,
    wordLastAction = 17,       // -275 stage deleted, -276 objects included, -277 excluded
    wordModelResetMark = 26,
    wordScreenWidth = 27,
    wordScreenHeight = 28,
    wordFrameWidth = 29,
    wordFrameHeight = 30
};

constexpr int16_t coordinateReadoutTool = 13;
constexpr int16_t modelTool = 1;
constexpr int16_t resultTool = 11;

// Makes the tool current: the running command or tool is left first.
void selectTool(int16_t tool);
// Runs the exit routine of the current tool with the code of what replaces it.
void leaveCurrentTool(int16_t code);
