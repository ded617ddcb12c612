// The coordinate Input box of the drawing tools, opened at the pointer by a right
// click without dragging, and the tool options menu of the current tool.
#pragma once

#include <cstdint>

#include "platform/menus.h"
#include "platform/window_system.h"

constexpr uint16_t coordinateInputTemplate = 997;
// Items of the Input box: the label picture that switches the mode, then one field per coordinate.
constexpr int16_t inputLabelItem = 2, firstInputField = 3;
// Commands of the options menu: items and separators numbered from here; the
// number display of the selection tools has its own.
constexpr int32_t toolOptionsFirstCommand = 10000, numberDisplayCommand = 11000;

extern WindowRef coordinateInputBox;      // null while closed
extern uint8_t savedModeRelative;
extern double* inputValues;               // the point being edited
extern MenuRef toolOptionsMenu;           // the options menu built last

void openToolInputOnRightClick();
void openCoordinateInputBox();
WindowRef createInputDialog(uint16_t templateNumber, const char* title);
void handleCoordinateInputCommand(int16_t item);
void applyCoordinateInput();
// The drawing tool's next point from typed values (offsets from the point stored last in
// relative mode). False when the current tool draws no curves.
bool pickTypedPoint(const double typed[3]);
void closeCoordinateInputBox();
void refreshCoordinateInputBox();
void refreshCoordinateInputValues();
// Builds the options menu of the current tool and shows it at the pointer (or at the
// window's point given); its choices (10000 and up) go to the view window.
void showToolOptionsMenu(WindowRef window, const PixelPoint* at = nullptr);
// The same menu at the right edge of the tool's button in its bar.
void showToolOptionsMenuBesideButton(WindowRef bar, int16_t command);
void addContourItems();
// The view window's handling of a chosen options item.
void handleToolOptionsCommand(int32_t command);
