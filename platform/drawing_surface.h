// The Qt side of a device context, shared by the drawing files of platform/.
// Never included outside platform/.
#pragma once

#include "platform/drawing_targets.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

struct DrawingSurface {
    QImage* image = nullptr;         // what is drawn on
    QPainter painter;
    WindowRef window = nullptr;      // owning window, null for images and the printer
    QPoint position;                 // pen position of move/line
    QColor textColor = QColor(0, 0, 0);
    bool transparentText = true;
};

// The painter of the current target, or null when there is none.
QPainter* currentPainter();
