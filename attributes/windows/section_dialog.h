// The "Section Properties" dialog (527) of truss and frame property sets: a geometric
// shape, its dimensions and orientation, and the constants they give; O.K. writes the
// section and its constants into the current set. Its radios switch to the standard
// (1527) and freeform (1528) forms.
// The constants are shown in the section's own units (its "Units" list) and written in
// the model's.
// The "Reinforcement" switch and its "Edit" button place bars in a geometric shape; they
// count in the constants as a transformed section.
// The preview panel beside the constants shows the turned shape, and folds away.
// LEAST: bars and the preview only in geometric shapes.
#pragma once

#include <cstdint>

constexpr uint16_t sectionPropertiesDialog = 527;
enum : int16_t {
    sectionShapeList = 5, sectionGeometricRadio = 6, sectionUnitsList = 9, sectionStandardRadio = 7, sectionFreeformRadio = 8,
    sectionFirstDimension = 11, sectionFirstDimensionLabel = 31, sectionFirstOrientation = 55,
    sectionLastOrientation = 60, sectionAreaValue = 22, sectionTorsionValue = 23, sectionInertiaZValue = 24,
    sectionInertiaYValue = 25, sectionElasticZValue = 26, sectionElasticYValue = 27, sectionPlasticZValue = 28,
    sectionPlasticYValue = 29, sectionIncompleteNote = 61, sectionUnreasonableNote = 62,
    sectionReinforcementBox = 86, sectionReinforcementEdit = 87, sectionPreviewToggle = 88, sectionPreviewPanel = 89
};

// The colour the preview fills the section with.
constexpr uint32_t sectionPreviewFillRed = 160, sectionPreviewFillGreen = 200, sectionPreviewFillBlue = 255;
// The panel's pixel of a point of the turned shape (about its bare centroid) while the
// dialog is open with the panel shown.
bool sectionPreviewPixel(const double point[2], int32_t* x, int32_t* y);

// Edits the section of the current property set; true when a section was written back.
bool editFrameSection();

// The section the geometric form of the dialog was last left with on O.K., or is to start
// from: shape, length unit of its fields (0-4, 10 none) and four dimensions, round shapes
// by their radii.
struct CurrentSection {
    int16_t shape, lengthUnit;
    double dimensions[4];
};
CurrentSection& currentSection();
// editFrameSection in the geometric form, started from currentSection instead of the set.
bool editCurrentSection();
