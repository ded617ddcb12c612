// The user's keyboard and mouse for the dialog tests: Qt input events sent to
// the widget under a point of the screen, as the window system delivers them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/window_system.h"

// The widget of this process under a screen point. The display is shared with
// other tests, whose windows may lie over ours: only our own windows count, and
// of those the smallest (a dialog over its frame).
inline QWidget* widgetAtScreenPoint(QPoint global) {
    QWidget* best = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->geometry().contains(global)) continue;
        if (!best || top->width() * top->height() < best->width() * best->height()) best = top;
    }
    if (!best) return nullptr;
    QWidget* child = best->childAt(best->mapFromGlobal(global));
    return child ? child : best;
}

inline QWidget* widgetAtCentreOf(const PixelRect& r) {
    return widgetAtScreenPoint(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// A press and release of the left button at the centre of the screen rectangle.
inline bool clickAtCentreOf(const PixelRect& r) {
    QPoint global((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QWidget* target = widgetAtScreenPoint(global);
    if (!target) return false;
    QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

// A key pressed and released on the widget under the centre of the rectangle.
inline bool pressKeyAt(const PixelRect& r, int key, const char* text = "") {
    QWidget* target = widgetAtCentreOf(r);
    if (!target) return false;
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text));
    QApplication::sendEvent(target, &release);
    return true;
}

// Types the text, character by character, into the widget under the rectangle's centre.
inline bool typeTextAt(const PixelRect& r, const char* text) {
    for (const char* c = text; *c; ++c) {
        char one[2] = {*c, 0};
        int key = (*c >= 'a' && *c <= 'z') ? Qt::Key_A + (*c - 'a') : (int)(unsigned char)*c;
        if (!pressKeyAt(r, key, one)) return false;
    }
    return true;
}
