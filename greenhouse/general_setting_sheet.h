// The "General Setting" sheet of the greenhouse ("Basic Setting" on the definition bar):
// the ground support and the load condition of the house. The pages write the definition
// while the user edits; Cancel puts back what the sheet found.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

// The "Ground Support Condition" page, Korean and English; its support radios give
// `groundSupportKind` 0 to 3.
constexpr uint16_t groundSupportPageKorean = 7010, groundSupportPageEnglish = 7011;
constexpr int16_t groundFixedItem = 5, groundHingedItem = 6, groundSpringsItem = 7, groundSolidItem = 8;

// The underground rafter, the underground purlin, the solid ground's depth and the
// concrete pedestal on the ground page; the two depth pictures.
constexpr int16_t undergroundWithItem = 28, undergroundWithoutItem = 29, rafterDepthItem = 31,
                  groundModelDepthListItem = 25, undergroundPurlinCheckItem = 40, purlinDepthListItem = 59,
                  purlinDepthPictureButton = 60, pedestalCheckItem = 39, pedestalCircleItem = 50, pedestalSquareItem = 51,
                  pedestalModulusItem = 42, pedestalPoissonItem = 45, pedestalUnitWeightItem = 47,
                  pedestalDiameterItem = 53, pedestalTopListItem = 56, pedestalDepthPictureButton = 61;
constexpr uint16_t pedestalDepthPictureDialog = 7014, purlinDepthPictureDialog = 7015;
void showPedestalDepthPicture();
void showPurlinDepthPicture();

// The ground values on the page and the buttons to its two calculators.
constexpr int16_t groundElasticModulusItem = 10, groundSecondValueItem = 13, groundCohesionItem = 16,
                  groundFrictionAngleItem = 19, groundUnitWeightItem = 22, soilTypeButtonItem = 62,
                  pullOutResistanceItem = 64, pullOutButtonItem = 66;
// "Physical Properties of Soils": a radio per soil class, its values in 101 + 10 r to
// 106 + 10 r; "Pullout Resistance Coefficients": the three inputs and the result.
constexpr uint16_t soilTypeDialog = 7058, pullOutDialog = 7059;
constexpr int16_t soilClassFirstItem = 27, soilValueFirstItem = 101;
constexpr int16_t pullOutAdhesionItem = 9, pullOutCoefficientItem = 13, pullOutFrictionAngleItem = 17,
                  pullOutUnitWeightItem = 21, pullOutDepthItem = 25, pullOutResultItem = 33;

// What the ground page works with beside the definition's values: the unit weight of the
// soil, the inputs of the pull-out resistance and the soil class last chosen.
struct GroundSoilSettings {
    double groundUnitWeight;
    double pullOutAdhesion, pullOutCoefficient, pullOutFrictionAngle;
    int16_t selectedSoilClass;
    WindowRef groundPageWindow;   // the page the soil dialog writes into, while it runs
    // The resistance the ground page showed when it opened, worked from the inputs: O.K.
    // measures a change against it, so that confirming an untouched sheet changes nothing.
    double resistanceAtOpening;
};

// Unset pull-out inputs take the ground's: the coefficient from its friction angle, the
// adhesion from its cohesion, the angle from its friction angle.
void initPullOutDefaults();
// Stores the resistance in whole hundreds, rounded down.
void computePullOutResistance();
void showSoilTypeDialog();
void showPullOutDialog();


void showGeneralSettingSheet();
intptr_t groundSupportPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The pages that add members to the frame: columns inside the cross plane, side bracers,
// entrances and the roof's shade curtains.
constexpr uint16_t additionalColumnPageKorean = 7038, additionalColumnPageEnglish = 7039;
constexpr uint16_t bracerPageKorean = 7040, bracerPageEnglish = 7041;
constexpr uint16_t entrancePageKorean = 7042, entrancePageEnglish = 7043;
constexpr uint16_t shadeCurtainPageKorean = 7048, shadeCurtainPageEnglish = 7049;
constexpr int16_t columnCountFirstItem = 4, columnIntervalFirstItem = 11, columnsAtEndsFirstItem = 30,
                  columnL1Item = 18, columnL2Item = 21, columnToleranceItem = 33;
constexpr int16_t bracerWithItem = 4, bracerWithoutItem = 5, bracerLengthItem = 7, bracerLengthNoteItem = 10,
                  bracerMedianItem = 12, bracerMedianNoteItem = 14, bracerIntervalFirstItem = 16,
                  bracerCrossBarItem = 25, bracerToleranceItem = 28;
constexpr int16_t entranceKindFirstItem = 4, entranceFrontWidthItem = 9, entranceFrontHeightItem = 12,
                  entranceRearWidthItem = 16, entranceRearHeightItem = 19, retainGateColumnsItem = 28;
constexpr int16_t shadeCurtainFirstItem = 5, shadeCurtainWidthFirstItem = 9;
// The section lists of the pages, and the column page's own dimension edits.
constexpr int16_t columnSectionListItem = 24, columnDiameterItem = 27, columnThicknessItem = 28,
                  bracerSectionListItem = 23, entranceHorizontalListItem = 23, entranceVerticalListItem = 25;
// The stored section records of the added members (file order).
enum : int16_t {
    additionalColumnSectionRecord = 4, bracerSectionRecord = 5, entranceHorizontalSectionRecord = 6,
    entranceVerticalSectionRecord = 7
};

// What the frame-addition pages keep beside the definition: the placement tolerance of
// the columns and bracers, whether columns stand at both ends, and whether the last
// bracer length and median typed were accepted.
struct FrameAdditionSettings {
    double placementTolerance;
    uint8_t columnsAtEnds;
    uint8_t bracerLengthAccepted, bracerMedianAccepted;
};

// The sheet's own state: whether it runs, and what its pages keep beside the definition.
// The clamp page of the Advanced Setting sheet: the kind shown (kept between openings), the
// row whose pictures are shown (0 none), the rows' pointer rectangles and the pictures.
struct ClampStiffnessPageState {
    int16_t kind;
    int16_t rowShown;
    PixelRect rowRects[6];
    BitmapRef pictures[23];
};

struct GeneralSettingSheetState {
    uint8_t open;
    FrameAdditionSettings additions;
    GroundSoilSettings soil;
    ClampStiffnessPageState clampPage;
};
extern GeneralSettingSheetState generalSettingSheet;

// "(m)", "(cm)" or "(mm)" by the house's length unit; another unit leaves the buffer.
void formatLengthUnitText(char* buffer);
// The unit a value item stands in, shown beside it: a length and its powers by the house's
// length unit, forces in newtons.
enum UnitPictureKind : int16_t {
    unitPictureLength = 1, unitPictureArea = 2, unitPictureVolume = 3, unitPictureWeight = 4, unitPictureRatio = 5,
    unitPictureAngle = 6, unitPictureStress = 7, unitPictureUnitWeight = 8
};
// The unit's text, such as "(N/m²)"; empty for a kind or length unit without one.
std::string unitPictureText(int16_t kind);
// Puts the unit's text into the static item; a kind without one leaves it.
void showUnitPicture(WindowRef dialog, int16_t item, int16_t kind);
// A side bracer stands on the side wall: it may be no longer than the wall is high, and
// its middle must leave half its length below and above, within the tolerance.
bool checkBracerLength(double length, double* limit);
bool fitBracerPlacement(double length, double median, double* revisedLength, double* appliedMedian);

intptr_t additionalColumnPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t bracerPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t entrancePageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t shadeCurtainPageProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The bar the house is defined on (template 7000, greenhouse/definition_bar.h); its
// "Basic Setting" opens the sheet.
constexpr uint16_t definitionBarTemplate = 7000;
constexpr int16_t basicSettingItem = 58;
extern WindowRef definitionBar;
