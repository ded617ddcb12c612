// The user's mouse in the main view: presses, drags, releases and wheel turns sent to
// the view's widget as the window system delivers them, then pumped through the
// program, so that its press handlers and drag loops take them from the queue.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/window_system.h"
#include "shell/view_windows.h"
#include "tests/platform/simulated_input.h"
#include "tests/support/test_support.h"

#include <vector>

// The widget under a client point of the view.
inline QWidget* viewWidgetAt(int32_t x, int32_t y, QPoint* global) {
    PixelRect screen;
    getClientRectOnScreen(currentViewWindow, &screen);
    *global = QPoint(screen.left + x, screen.top + y);
    return widgetAtScreenPoint(*global);
}

inline void sendViewMouse(QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button,
                          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QPoint global;
    QWidget* target = viewWidgetAt(x, y, &global);
    if (!target) return;
    QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// A press, moves through the points (none for a click) and a release, then pumped.
inline void dragInView(const std::vector<PixelPoint>& path, Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const PixelPoint& first = path.front();
    sendViewMouse(QEvent::MouseButtonPress, first.x, first.y, button, button, modifiers);
    for (size_t i = 1; i < path.size(); ++i)
        sendViewMouse(QEvent::MouseMove, path[i].x, path[i].y, Qt::NoButton, button, modifiers);
    const PixelPoint& last = path.back();
    sendViewMouse(QEvent::MouseButtonRelease, last.x, last.y, button, Qt::NoButton, modifiers);
    pumpFor(120);
}

inline void clickInView(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    dragInView({PixelPoint{x, y}}, Qt::LeftButton, modifiers);
}

// One notch of the wheel (angle 120 away from the user zooms in, -120 out; 0 as it comes).
inline void turnWheelInView(int32_t x, int32_t y, int angle) {
    QPoint global;
    QWidget* target = viewWidgetAt(x, y, &global);
    if (!target) return;
    QPointF local = target->mapFromGlobal(QPointF(global));
    QWheelEvent event(local, QPointF(global), QPoint(0, 0), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    pumpFor(120);
}
