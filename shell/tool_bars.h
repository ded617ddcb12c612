// Tool bars, the floating tool palettes, the two navigation pads, the hover
// background and the tool tips of the buttons.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef toolBarWindow;        // the main tool bar; parent of the coordinate bar
extern WindowRef viewButtonBar;        // the view buttons of the three-bar layout, else null
extern WindowRef gridButtonBar;        // buttons 28 to 33 of the three-bar layout, else null
extern WindowRef toolPaletteWindow;    // the floating palette, null in the single layout
extern WindowRef trackballPad, zoomDialPad;
extern WindowRef hoverBackgroundWindow;

// Builds the bars of the variant once at start-up: the single vertical bar, or the
// three bars of the pre- and post-processing variant with the floating palette.
void createToolBars();
void createSingleToolBar();
void createThreeToolBars();
void createToolPalette();
void createGreenhousePalette();
void placeToolPalette();
void dockToolPalette();
// Greys every button and empties the coordinate bar.
void resetToolButtonsAndCoordinateBar();
// The tool bar that holds a tool button; null when there is none.
WindowRef toolBarWindowOfButton(int32_t button);
// The window that holds the coordinate bar's controls.
WindowRef coordinateBarWindow();
void replaceFloatingToolPalette();
void showFloatingToolPalette(bool show);
void createFloatingToolPalette();
void redrawNavigationPads();
void redrawZoomDialPad();

intptr_t viewToolWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);
intptr_t hoverBackgroundProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// Tool tips by button number in the interface language; null when there is none.
const char* mainToolTipText(int16_t button);
// Tool tips of the tool windows by window and control; null when there is none.
const char* toolWindowToolTipText(WindowRef window, int16_t control);
// Tool tips of the animation windows by window and control; null when there is none.
const char* animationToolTipText(WindowRef window, int16_t control);
// Answers a tool-tip request (msgNotify with notifyToolTipText) for the window's buttons.
bool answerToolTipRequest(WindowRef window, intptr_t request);
