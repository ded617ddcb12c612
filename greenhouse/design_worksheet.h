// The "Preliminary Design Worksheet" (dialog 7060): a single house sized before its model
// is built, with running estimates of areas, volume, pipes, vinyl cover and costs. O.K.
// gives the choices to the greenhouse definition.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct DesignWorksheet {
    double width, length, height;
    int16_t ridgeCount;
    double ridgeWidth;
    int16_t rafterCount;
    double rafterInterval;
    int16_t sidePurlins, roofPurlins;
    double rafterD, rafterT, purlinD, purlinT;   // mm
    double pipeUnitCost, vinylUnitCost;
    double archLength;     // one rafter, both walls and the roof
    double sectionArea;    // the house's cross-section
    WindowRef window;      // the open worksheet, null otherwise
};
extern DesignWorksheet designWorksheet;

constexpr uint16_t designWorksheetDialog = 7060;

// Controls of the worksheet.
enum : int16_t {
    wsWidth = 8, wsLength = 10, wsHeight = 12, wsTotalArea = 13, wsAreaInLocalUnit = 14, wsVolume = 15,
    wsRidgeCount = 18, wsRidgeWidth = 20, wsPlantArea = 21, wsRatioCaption = 22, wsPlantRatio = 23,
    wsFullPlantingPicture = 24, wsRafterCount = 27, wsRafterInterval = 29, wsSidePurlins = 31,
    wsRoofPurlins = 33, wsStructurePicture = 56, wsPipeSectionPicture = 59, wsRafterSectionCombo = 37, wsPurlinSectionCombo = 38, wsRafterD = 39, wsRafterT = 40,
    wsPurlinD = 41, wsPurlinT = 42, wsRatioUnit = 47, wsAreaUnitClose = 51, wsTotalLength = 53,
    wsLengthCheckPicture = 54, wsPurlinTotal = 55, wsRafterLength = 66, wsPurlinLength = 67,
    wsPipeLength = 68, wsPipeWeight = 69, wsRoofArea = 79, wsSideArea = 80, wsFrontBackArea = 81,
    wsCoverArea = 82, wsPipeUnitCost = 92, wsVinylUnitCost = 93, wsPipeCost = 97, wsVinylCost = 98,
    wsCostSum = 99, wsEndViewPicture = 103, wsPrint = 104, wsSetRegion = 105, wsRegionText = 106,
    // The unit and currency pictures beside the values.
    wsTotalAreaUnit = 43, wsLocalAreaUnit = 44, wsVolumeUnit = 45, wsPlantAreaUnit = 46, wsTotalLengthUnit = 58,
    wsRafterLengthUnit = 70, wsPurlinLengthUnit = 71, wsPipeLengthUnit = 72, wsPipeWeightUnit = 73,
    wsRoofAreaUnit = 83, wsSideAreaUnit = 84, wsFrontBackAreaUnit = 85, wsCoverAreaUnit = 86,
    wsPipeUnitCostUnit = 94, wsVinylUnitCostUnit = 95, wsPipeCostUnit = 100, wsVinylCostUnit = 101, wsCostSumUnit = 102
};
// The picture the length check shows: 3594 (Korean) or 3595 when the rafters span the
// length, 3598 or 3599 when they do not.
extern int16_t worksheetLengthCheckPicture;

// Runs the worksheet over the owner: 1 after O.K. (the definition updated), 0 after Cancel.
int32_t openDesignWorksheet(WindowRef owner);
void initDesignWorksheet(WindowRef dialog);
// 1 for O.K., -1 for Cancel, which end the dialog; else 0.
int16_t handleDesignWorksheetCommand(WindowRef dialog, int16_t control, int16_t notification);

void computeWorksheetArch(DesignWorksheet& sheet);
// Number texts: quantities in the shorter of their decimal and "%g" forms, costs as
// whole numbers with comma groups. The buffer holds 40 bytes.
void formatQuantity(double value, char* text);
void formatCost(double value, char* text);
