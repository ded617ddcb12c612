// The "Advanced Setting" sheet of the definition bar: the wind and snow factors of the
// loads, the clamp stiffness factors and the middle-node counts of the members.
// O.K. rebuilds the load sets for a changed factor and the model for a changed count;
// Cancel puts back every value the sheet edits.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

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
// Clamp page: the C and Fyp factors and "Fyp factor by displacement".
constexpr int16_t clampCItem = 6, clampFypItem = 7, fypByDisplacementItem = 8;
// Middle-node page: on side members, roof members, purlins.
constexpr int16_t sideMiddleNodeItem = 6, roofMiddleNodeItem = 7, purlinMiddleNodeItem = 8;

void showAdvancedSettingSheet();
