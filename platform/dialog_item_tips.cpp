#include "platform/dialog_item_tips.h"

#include "platform/dialog_bridge.h"
#include "platform/dialog_templates.h"

#include <QString>
#include <QToolTip>
#include <QWidget>

#include <cstdio>

void setDialogItemTip(WindowRef dialog, int32_t item, const char* text) {
    QWidget* control = dialogItemControl(getDialogItem(dialog, (int16_t)item));
    if (control) control->setToolTip(QString::fromUtf8(text ? text : ""));
}

bool getDialogItemTip(WindowRef dialog, int32_t item, char* buffer, int32_t capacity) {
    QWidget* control = dialogItemControl(getDialogItem(dialog, (int16_t)item));
    if (capacity > 0) buffer[0] = '\0';
    if (!control) return false;
    if (capacity > 0) std::snprintf(buffer, (size_t)capacity, "%s", control->toolTip().toUtf8().constData());
    return true;
}

void updateToolTipForWindow(WindowRef, int32_t index) {
    // One tip shows at a time, and the pointer is over the window that asks.
    if (index < 0 && QToolTip::isVisible()) QToolTip::hideText();
}

bool isToolTipShown() { return QToolTip::isVisible(); }
