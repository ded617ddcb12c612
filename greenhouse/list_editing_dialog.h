// "Setting of Menu Items" (template 7019): the twelve size lists the definition bar offers,
// row by row: how many entries each has, their values and which one is the default. Edits
// go into the lists at once; Cancel puts back what the dialog found, O.K. refills the bar
// and writes the defaults file.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

constexpr uint16_t menuItemSettingTemplate = 7019;
constexpr int16_t menuItemSettingButton = 59;   // on the definition bar
enum : int16_t {
    itemsResetButton = 3, itemsChoiceList = 4, itemsUnitText = 5, itemsOutOfRangeText = 6, itemsCountLabel = 7,
    itemsCountEdit = 8, itemsDefaultLabel = 9, itemsDefaultEdit = 10, itemsFirstValueEdit = 11,
    itemsSecondValueEdit = 31, itemsRowNumberText = 51, itemsCrossText = 71, itemsRowMarker = 91
};

// The design-variable dialog (template 7036) edits the performance table's axes the same
// way: the rafter counts (code 8), the rafter sections (11) and the purlin sections (12),
// the purlins by their ratio to the rafters, as sections of their own or all as the first.
constexpr uint16_t designVariableTemplate = 7036;
enum : int16_t {
    purlinVariationGroup = 111, purlinRatioRadio = 112, purlinVariableRadio = 113, purlinConstantRadio = 114,
    purlinRatioEdit = 115
};

struct MenuItemDialogState {
    WindowRef dialog;        // null while closed
    int16_t currentCode;     // 1 to 12, the list on show
    bool designVariableMode; // the design-variable dialog is the one open
};
MenuItemDialogState& menuItemDialogState();

// The list names in code order, in the interface language.
const char* menuItemName(int16_t code);
// A new count of list code: 1 to 20, or false and nothing changed. A default entry at or
// past it becomes the last entry; slots past it keep their values.
bool changeMenuItemCount(int16_t code, int32_t count);
// Row n (1-based) becomes the default entry when the list has it.
bool changeMenuItemDefault(int16_t code, int32_t n);
// Stores a typed value into a row (1-based) of the first (0) or second (1) column: counts
// as whole numbers, sizes as reals; a text that does not convert changes nothing.
bool storeMenuItemValue(int16_t code, int16_t row, int column, const char* text);

// Runs the dialog over the frame; 1 for O.K., -1 for Cancel.
int32_t showMenuItemSettingDialog();
// A typed value of the design-variable dialog into row (1-based) of its first (0) or
// second (1) column of code 8, 11 or 12; a purlin dimension other than the stored one
// makes the purlins "Variable sections". False, nothing changed, for a text that does
// not convert.
bool storeDesignVariableValue(int16_t code, int16_t row, int column, const char* text);
// The purlin sections by the variation mode: 1 the ratio times the rafter sections,
// 2 the purlin list's rows, 3 all as the first.
void applyPurlinVariation(int16_t mode);
// Runs the design-variable dialog over the window (the caller keeps the axes first with
// backupDesignVariables); 1 for O.K. (the axes sorted), -1 for Cancel (the axes put back).
int32_t showDesignVariableDialog(WindowRef owner);
