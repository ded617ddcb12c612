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

struct MenuItemDialogState {
    WindowRef dialog;        // null while closed
    int16_t currentCode;     // 1 to 12, the list on show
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
