// Qt-side access to the program's windows, for the other Qt files of platform/.
// Never included outside platform/.
#pragma once

#include "platform/menus.h"
#include "platform/window_system.h"

class QImage;
class QMainWindow;
class QWidget;
class QColor;

// The widget of the window's client area, null for a dead handle.
QWidget* windowWidget(WindowRef window);
// The top-level host of an overlapped or popup window (title, frame, menu bar);
// null for a child window.
QMainWindow* windowHost(WindowRef window);
// The window's back buffer: what the window shows; drawing into the window draws here.
QImage* windowBackBuffer(WindowRef window);
// Copies the back buffer to the screen soon (at once when the window is being painted).
void presentWindow(WindowRef window);
// True while the window's paint message is being handled.
bool isWindowBeingPainted(WindowRef window);
QColor windowBackgroundColor(WindowRef window);
WindowRef windowFromWidget(QWidget* widget);
// Posts a message that carries the keys and buttons held now, as an input message does:
// the program's Shift and Control then read as they were when the user acted.
bool postMessageWithInputState(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng);

// The widget of a menu handle (a QMenu or a QMenuBar); null for a dead handle.
QWidget* menuHandleWidget(MenuRef menu);
// The handle of a menu widget; null when the widget is none of the program's menus.
MenuRef menuOfWidget(const QWidget* widget);
