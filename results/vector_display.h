// The vector view (display mode 10): its settings and the "Vector Display" dialog, the
// values of the vector item, the line arrows of vectors, displacements and principal
// directions, and the geometry of solid arrows. Other folders reach it through
// results/contours_animation.h.
#pragma once

#include "results/contours_animation.h"

#include <cstdint>

struct Element;
struct Node;

constexpr uint16_t vectorDisplayDialog = 652;

// Arrow Rendering.
constexpr int16_t vectorLineOnSurface = 0, vectorLineInVolume = 1, vectorSolidOnSurface = 2, vectorSolidInVolume = 3,
                  vectorContinuousLine = 4;
// Surface Rendering, the backdrop of the view.
constexpr int16_t vectorBackdropNone = 0, vectorBackdropWireframe = 1, vectorBackdropOpaque = 2,
                  vectorBackdropTransparent = 3, vectorBackdropOutline = 11;
constexpr int16_t arrowHeadNone = 0, arrowHeadAtStart = 1, arrowHeadAtEnd = 2;
// The point of the arrow that lies on its anchor.
constexpr int16_t arrowAtMidPoint = 0, arrowAtStartPoint = 1, arrowAtEndPoint = 2;
// Colours of line arrows.
constexpr int16_t vectorBlack = 0, vectorWhite = 1, vectorBlue = 2, vectorRed = 3, vectorYellow = 4, vectorGreen = 5,
                  vectorComponentColours = 6, vectorSignColours = 7;

// The choices the dialog edits; Cancel puts the copy taken at its start back.
struct VectorChoices {
    int16_t arrowRendering, surfaceRendering, arrowHead, arrowPlacement, lineColor;
    double arrowLength, arrowThickness;
    int32_t sampleStep;
    uint8_t normalizeLength;
};

struct VectorSettingsRecord {
    int16_t arrowRendering, surfaceRendering, arrowHead, arrowPlacement, lineColor;
    int16_t lastPlainColor;     // the last colour other than the component colours
    double arrowLength, arrowThickness;
    int32_t sampleStep;         // "Sample out of": every n-th candidate arrow is drawn
    uint8_t normalizeLength;
    // Derived on O.K.: solid arrow length in pixels for the largest vector, head and shaft radii.
    double lengthScale, headSize, shaftRadius;
    int32_t sampleCounter;
    VectorChoices kept;
    // The item the view shows, kept when its values were loaded: the catalogue it came from
    // may be filled with the contour items later while the view stays.
    int16_t shownGroup, shownComponent, shownCode;   // group -1: none
    char shownName[61];
};

void resetVectorSettings();
// The dialog's choices and their derived sizes; false on Cancel (the settings then as before).
bool showVectorDisplayDialog();
// 1 ends the dialog with O.K., -1 with Cancel, 0 keeps it open.
int16_t handleVectorDisplayCommand(int16_t control, int16_t notification);
void revertVectorDisplayDialog();

// One arrow in window pixels: the line from tail to tip and, when shown, its two barbs.
struct LineArrowPixels {
    int32_t tip[2], tail[2];
    bool headShown;
    int32_t headPoint[2];       // where the barbs meet (the tip, or the tail for a head at the start)
    int32_t barbs[2][2];
    double headSize;
};
// The arrow of the model direction d (CoordinateCount components) times factor at the
// window point, by the length, placement and head settings and the scale panel's factors.
void computeLineArrow(const double* d, double factor, const int32_t point[2], LineArrowPixels* out);
// Draws it with the selected pen.
void drawLineArrowAtPoint(const double* d, double factor, const int32_t point[2]);
// One call per candidate arrow: true for the n-th, 2n-th ... of a drawing.
bool advanceSampleCounter();
// 0 for the largest magnitude, 19 for zero, 20 colour steps per ramp.
int32_t vectorColourIndex(double maximum, double value, int32_t ramp);
// Rows of D direction components and a value: the mean axis (rows of opposite sense
// count as one axis) normalised, and the mean value.
void averageElementPrincipalDirection(const double (*rows)[4], double direction[3], double* value, int32_t count);

// The item at currentItem loaded for the current step; false when its group has no data.
bool computeVectorItemValues();
void openVectorView();

// Solid arrows: the template of a ten-sided shaft with an optional cone head, built in
// screen space at an anchor along a direction.
struct ArrowProfile {
    double points[32][3];
    int32_t count;              // 32 with a head, 22 without
    int32_t axisA, axisB;
};
void buildArrowProfileRings();
void placeArrowProfile(double length);
// The right-handed frame of an arrow along the unit direction d.
void computeArrowFrame(const double d[3], double e0[3], double e1[3], double e2[3]);
struct SolidArrowFace {
    int32_t vertex[3];
    int32_t group;
};
// The arrows of one drawing: their vertices in screen space and their faces.
struct SolidArrowTables {
    double (*vertices)[3];
    int32_t vertexCount, vertexCapacity;
    SolidArrowFace* faces;
    int32_t faceCount, faceCapacity;
    int32_t groupCount;
};

// The unit's one record: the settings every drawer reads, the arrow template and the
// solid arrows of the last drawing.
struct VectorViewRecord {
    VectorSettingsRecord settings;
    ArrowProfile profile;
    SolidArrowTables arrows;
};
VectorViewRecord& vectorView();
void freeSolidArrowTables();
// One arrow of length pixels along d (normalised in place) at the screen anchor; false
// when the sample filter skips it or d has no length.
bool buildSolidArrow(const double anchor[3], double d[3], double length);
