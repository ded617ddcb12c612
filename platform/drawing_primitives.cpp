// Pens, brushes, fills and text on the current drawing target.
#include "platform/drawing_primitives.h"
#include "platform/drawing_surface.h"

#include <QBrush>

struct GdiObject {
    enum Kind { pen, brush } kind;
    QPen qpen;
    QBrush qbrush;
};

BrushRef currentFillBrush = nullptr;
PenRef currentEdgePen = nullptr;

static QColor toQColor(ColorRef c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

BrushRef createSolidBrush(ColorRef color) {
    auto* object = new GdiObject{GdiObject::brush, QPen(), QBrush(toQColor(color))};
    return object;
}

PenRef createSolidPen(int32_t width, ColorRef color) {
    QPen pen(toQColor(color));
    pen.setWidth(width < 1 ? 1 : width);
    return new GdiObject{GdiObject::pen, pen, QBrush()};
}

void deleteGdiObject(GdiRef object) { delete object; }

void selectPen(PenRef pen) {
    if (QPainter* p = currentPainter(); p && pen && pen->kind == GdiObject::pen) p->setPen(pen->qpen);
}

void selectBrush(BrushRef brush) {
    if (QPainter* p = currentPainter(); p && brush && brush->kind == GdiObject::brush) p->setBrush(brush->qbrush);
}

void setTextColor(ColorRef color) {
    if (currentDrawingDc.dc) currentDrawingDc.dc->textColor = toQColor(color);
}

void fillRectWithCurrentBrush(PixelRect rect) {
    QPainter* p = currentPainter();
    if (!p || !currentFillBrush) return;
    p->fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), currentFillBrush->qbrush);
}

void drawTextAt(int32_t x, int32_t y, const char* text) {
    QPainter* p = currentPainter();
    if (!p || !text || x < 0 || x > 32767 || y < 0 || y > 32767) return;
    QPen saved = p->pen();
    p->setPen(currentDrawingDc.dc->textColor);
    QFontMetrics metrics(p->font());
    p->drawText(QPoint(x, y - 10 + metrics.ascent()), QString::fromLocal8Bit(text));
    p->setPen(saved);
}
