// The "Advanced Setting" sheet of the definition bar: the wind and snow factors of the
// loads, the clamp stiffness factors and the middle-node counts of the members.
// O.K. rebuilds the load sets for a changed factor and the model for a changed count;
// Cancel puts back every value the sheet edits.
#pragma once

#include <cstdint>

#include "platform/device_contexts.h"
#include "platform/window_system.h"

struct PropertySet;

// Single-span pages, Korean and English.
// LEAST: the multi-span wind and snow pages (7024, 7026) are not built.
constexpr uint16_t windFactorPageKorean = 7020, windFactorPageEnglish = 7021;
constexpr uint16_t snowFactorPageKorean = 7022, snowFactorPageEnglish = 7023;
constexpr uint16_t clampStiffnessPageKorean = 7016, clampStiffnessPageEnglish = 7017;
constexpr uint16_t middleNodePageKorean = 7034, middleNodePageEnglish = 7035;
// Wind page: conversion factor, standard slope, f1 to f6 flatter and steeper.
constexpr int16_t windConversionItem = 6, standardSlopeItem = 4, firstFlatterItem = 8, firstSteeperItem = 25;
// Snow page: unit weight, the six reduction factors.
constexpr int16_t snowUnitWeightItem = 13, firstReductionItem = 14;
// Clamp page: the kind list, the 18 stiffness values of the kind (C1, C2 and the yield
// strength of six components, one row each), the C and Fyp factors and "Fyp factor by
// displacement"; the clamp picture, the row picture and the component diagram.
constexpr int16_t clampKindListItem = 3;
// The clamp kinds, in the order of the list and of their sets.
enum : int16_t { steelWireClamp = 0, steelWireReinforcedClamp = 1, steelPlateClamp = 2, wirePlateClamp = 3, uTypeClamp = 4 };
constexpr int16_t clampCItem = 33, clampFypItem = 34, fypByDisplacementItem = 35;
constexpr int16_t clampPictureItem = 16, clampRowPictureItem = 17, clampDiagramItem = 18;
constexpr int16_t clampStiffnessRowCount = 6, clampStiffnessValueCount = 18;
// The items of a row's C1, C2 and strength (row 0 to 5).
constexpr int16_t clampC1Item(int16_t row) { return (int16_t)(5 + 2 * row); }
constexpr int16_t clampC2Item(int16_t row) { return (int16_t)(19 + row); }
constexpr int16_t clampStrengthItem(int16_t row) { return (int16_t)(25 + row); }
constexpr int16_t clampRowLabelItem(int16_t row) { return (int16_t)(4 + 2 * row); }
// Pictures by their numbers: clamps, rows, the translational and rotational diagrams,
// row labels and column headers.
constexpr int16_t clampWirePicture = 3514, clampPlatePicture = 3516, clampWirePlatePicture = 3517,
                  clampUTypePicture = 3518, firstClampRowPicture = 3670, translationalDiagramPicture = 3575,
                  rotationalDiagramPicture = 3576, firstClampRowLabelPicture = 3860, firstClampHeaderPicture = 3866;
// Middle-node page: on side members, roof members, purlins.
constexpr int16_t sideMiddleNodeItem = 6, roofMiddleNodeItem = 7, purlinMiddleNodeItem = 8;

void showAdvancedSettingSheet();

// The clamp page's steps, from its page procedure.
void initClampStiffnessPage(WindowRef page);
void handleClampStiffnessCommand(WindowRef page, int16_t item);
void showClampStiffnessRowPicture(WindowRef page, PixelPoint point);
void fillClampStiffnessValues(WindowRef page);
void showClampPicture(WindowRef page);
void loadClampStiffnessPictures();
void selectClampStiffnessKind(WindowRef page);
void computeClampStiffnessRowRects(WindowRef page);
// The clamp kind's set of the member-kind sets (kind 0 to 4); null outside.
PropertySet* clampKindSet(int16_t kind);
// A picture of the page by its number, drawn once; null for an unknown number.
BitmapRef clampStiffnessPicture(int16_t number);
// The picture of the clamp kind (kinds 0 and 1 share one).
int16_t clampPictureOf(int16_t kind);
