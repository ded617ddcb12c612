// The preference file "QDVL.prf" of the settings folder: nine blocks, one per page of
// the preferences, behind a version word, little-endian, 334 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int16_t preferenceFileVersion = 1075;
constexpr size_t preferenceFileSize = 334;

struct GridPreferences {
    int16_t axisColour[3];          // X, Y, Z: 1 blue, 2 red, 3 grey, 4 green
    int16_t axisShown, axisShape, axisThickness, gridPitch, markingInterval, gridPlane;
    uint8_t reserved[6];
    double gridScale;
};
struct TolerancePreferences {
    int16_t inputRange, searchRange, intersectionIterations, dataTruncation;
    uint8_t reserved[8];
    double curveTolerance, surfaceTolerance, primitivePrecision, gridPrecision, modelSizeFactor;
};
struct RenderingPreferences {
    double transparencyGradient, shininess;
    int16_t reflectionFormula, contourColours, shadingContrast, shadingBrightness;
    int16_t transparencyMinimum, transparencyMaximum, previewOption, shadeSmoothing, optimumContrast;
    int16_t drawingEngine, vertexInterpolation, shadingColour, gradientAngle, shadingOverlay;
    uint8_t reserved[4];
};
struct LightPreferences {
    double spare[3];
    int16_t on[3];
    int16_t relativeToView;
    int16_t intensity[3];
    uint8_t reserved[2];
    double direction[3][3];
};
struct ViewPreferences {
    int16_t words[15];              // nine update switches, consistent scale, font size, line width, three tips
};
struct UnitsPreferences {
    int16_t unitsOn, forceUnit, lengthUnit, timeUnit, temperatureUnit;
};

// The stored blocks; the screen, solver and edit blocks are the program's live globals.
struct PreferenceBlocks {
    GridPreferences grid;
    TolerancePreferences tolerance;
    RenderingPreferences rendering;
    LightPreferences light;
    ViewPreferences view;
    UnitsPreferences units;
};
extern PreferenceBlocks preferenceBlocks;

// The view block is the views' DisplayOptions: into them, and from them.
void viewBlockIntoDisplayOptions(const ViewPreferences& v);
void displayOptionsIntoViewBlock(ViewPreferences* v);
// Every block at its factory default.
void setDefaultPreferenceBlocks();
// The file image of the stored blocks.
std::string collectPreferenceRecord();
// Takes a file image: another version changes nothing (false); a short image keeps the
// defaults past its end; a field outside its range keeps its default.
bool applyPreferenceRecord(const std::string& image);
// Rewrites the file from the stored blocks; "Fail to create preference file!" when the
// file is not there to be written.
bool savePreferences();
