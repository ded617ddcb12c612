// Postpro > "Make Animation...": an animation script planned frame by frame, then every
// frame drawn in the graphic window with its own view, shape and rendering and stored in
// a recorded animation file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct ScriptFramePlan {
    uint8_t renderMode = 2;
    double rotation[3] = {0.0, 0.0, 0.0};
    double pan[2] = {0.0, 0.0};
    double zoomFactor = 1.0;
    double deformFactor = 0.0;
    double contourFactor = 0.0;
    uint8_t contourScale = 0;
    double brokenMeshRatio = 1.0;
    double transparency[2] = {0.0, 0.0};
    int16_t dataItem = -1;
    int16_t step = -1;
    uint8_t perspectiveOn = 0;
    double perspectiveStrength = 0.0;
    uint8_t outline = 0, symmetry = 0, whiteBand = 0;
    int8_t bandCount = 0, borderOverlay = 0, meshOverlay = 0;
};

struct ScriptPlan {
    std::vector<ScriptFramePlan> frames;
    bool markOn = false;
    int32_t markX = 0, markY = 0;
};

// Reads the commands of a checked script (after its file-type code) into a plan of that
// many frames; the deform factors are multiplied by `distortion`.
ScriptPlan planAnimationScript(FILE* script, int32_t frames, double distortion);
// Records the script into the animation file; false (with the notice) when nothing was
// recorded. The view keeps the last frame's orientation, zoom and pan; the contour
// settings, the perspective and the node coordinates come back as they were.
bool recordAnimationScript(const char* scriptPath, const char* outputPath);
// The menu item: the script chosen in the Open dialog, the output in the Save dialog.
void makeAnimationFromMenu();
