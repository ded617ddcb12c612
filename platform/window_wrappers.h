// Thin wrappers of the window system: screen and client coordinates, PixelPoint
// helpers, auxiliary windows, the quiet window operations (messageSuppressionFlag
// set around the call) and the empty hooks their callers keep.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Item numbers of the controls of a dialog or panel (their control identifiers).
void setWindowItemNumber(WindowRef window, int32_t item);
int32_t getWindowItemNumber(WindowRef window);
// The child of the dialog with the item number; null when there is none.
WindowRef getDialogItemWindow(WindowRef dialog, int32_t item);

// Coordinates.
void clientRectToScreen(WindowRef window, PixelRect* rect);   // results reduced to 16 bits
void screenRectToClient(WindowRef window, PixelRect* rect);
void screenToClientPoint(WindowRef window, PixelPoint* point);
void clientToScreenPoint(WindowRef window, PixelPoint* point);
PixelPoint getCursorClientPoint(WindowRef window);
// Screen position of the pointer carried by the last message the main loop took.
PixelPoint getLastMessagePoint();
int32_t windowFromScreenPoint(PixelPoint point, WindowRef* window);
int32_t getPointX(PixelPoint point);
int32_t getPointY(PixelPoint point);
int32_t subtractPointX(PixelPoint a, PixelPoint b);
int32_t subtractPointY(PixelPoint a, PixelPoint b);
PixelPoint setPoint(PixelPoint* point, int32_t x, int32_t y);
void offsetPoint(PixelPoint* point, int32_t dx, int32_t dy);
bool arePointsEqual(PixelPoint a, PixelPoint b);
bool haveSameX(PixelPoint a, PixelPoint b);
// Both coordinate differences below the tolerance (all reduced to 16 bits).
bool arePointsNear(PixelPoint a, PixelPoint b, int32_t tolerance);

// Windows.
void showAndRepaintWindow(WindowRef window);
void hideWindow(WindowRef window);
void destroyWindowQuietly(WindowRef window);
void destroyWindowQuietlySecond(WindowRef window);
void bringWindowToTopQuietly(WindowRef window);
void moveWindowQuietly(WindowRef window, int32_t x, int32_t y, bool activate);
void resizeWindowQuietly(WindowRef window, int32_t width, int32_t height, bool redraw);
// Moves the window 5000 pixels right and down while its left edge is below 2500; unpark undoes it.
void parkWindowOffscreen(WindowRef window);
void unparkWindow(WindowRef window);
void setWindowTextQuietly(WindowRef window, const char* text);
void validateWindow(WindowRef window);
WindowRef getActiveWindowHandle();
void getWindowScreenRect(PixelRect* rect, WindowRef window);
void getWindowScreenRectQuietly(PixelRect* rect, WindowRef window);
void getWindowSizeRect(PixelRect* rect, WindowRef window);
int32_t getScreenWidth();
int32_t getScreenHeight();
WindowRef toWindowHandle(WindowRef window);

// Empty hooks: they take their arguments and do nothing.
void noOperation();
void rectangleNoop(PixelRect* rect);
void holdHandle(void* handle);
void unholdHandle(void* handle);
void activatePaletteNoop(WindowRef window);
void coordinateBarNoop(WindowRef window);
void beginUpdateNoop(WindowRef window);
void disposeNoop(void* handle);
int32_t countZero();
void holdPixels(void* pixels);
void printPortNoop(void* port);
void highlightWindowNoop(WindowRef window, bool on);
void imageNoop(void* image);
