// Cursors. The system shapes come from Qt; the program's named shapes that Qt
// has no equivalent for are drawn once into 32 x 32 pixmaps when they are loaded.
#include "platform/cursors.h"

#include "platform/window_system.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

struct CursorObject {
    const char* name;
    QCursor cursor;
};

CursorRef CursorSet[cursorSlotCount];
CursorRef overrideCursor = nullptr;

namespace {

CursorRef shownCursor = nullptr;

enum Drawn { notDrawn, drawnArrow, drawnRevolves, drawnRainbow, drawnErase, drawnCapture, drawnCamera,
             drawnEyeDropper, drawnBucket };

struct CursorSpec {
    const char* name;
    Qt::CursorShape shape;      // used when not drawn
    Drawn drawn;
    double angle;               // direction of a drawn arrow, degrees, 0 right, 90 down
};

const CursorSpec cursorSpecs[cursorSlotCount] = {
    {"", Qt::WaitCursor, notDrawn, 0},
    {"", Qt::ArrowCursor, notDrawn, 0},
    {"Cross", Qt::CrossCursor, notDrawn, 0},
    {"Finger", Qt::PointingHandCursor, notDrawn, 0},
    {"LineMove", Qt::SizeVerCursor, notDrawn, 0},
    {"WhiteArrow", Qt::ArrowCursor, drawnArrow, 225},
    {"Hand", Qt::OpenHandCursor, notDrawn, 0},
    {"Revolves", Qt::ArrowCursor, drawnRevolves, 0},
    {"Rainbow", Qt::ArrowCursor, drawnRainbow, 0},
    {"PullHand", Qt::ClosedHandCursor, notDrawn, 0},
    {"GrabHand", Qt::ClosedHandCursor, notDrawn, 0},
    {"FourArrow", Qt::SizeAllCursor, notDrawn, 0},
    {"FourArrowGrab", Qt::SizeAllCursor, notDrawn, 0},
    {"QuestionMark", Qt::WhatsThisCursor, notDrawn, 0},
    {"EraseMark", Qt::ArrowCursor, drawnErase, 0},
    {"Capture", Qt::ArrowCursor, drawnCapture, 0},
    {"Camera", Qt::ArrowCursor, drawnCamera, 0},
    {"EyeDropper", Qt::ArrowCursor, drawnEyeDropper, 0},
    {"Bucket", Qt::ArrowCursor, drawnBucket, 0},
    {"YieldSurfRight", Qt::ArrowCursor, drawnArrow, 0},
    {"YieldSurfLeft", Qt::ArrowCursor, drawnArrow, 180},
    {"YieldSurfRightDown", Qt::ArrowCursor, drawnArrow, 45},
    {"YieldSurfLeftDown", Qt::ArrowCursor, drawnArrow, 135},
    {"YieldSurfPointDown", Qt::ArrowCursor, drawnArrow, 90},
    {"YieldSurfPointUp", Qt::ArrowCursor, drawnArrow, 270},
};

QCursor drawCursor(const CursorSpec& spec) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    int hotX = 16, hotY = 16;
    switch (spec.drawn) {
    case drawnArrow: {
        // An arrow through the centre pointing in the shape's direction; the hot spot is its tip.
        double a = spec.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        auto at = [&](double along, double across) { return QPointF(16 + along * c - across * s, 16 + along * s + across * c); };
        QPainterPath arrow;
        arrow.moveTo(at(13, 0));
        arrow.lineTo(at(3, -8));
        arrow.lineTo(at(3, -3));
        arrow.lineTo(at(-13, -3));
        arrow.lineTo(at(-13, 3));
        arrow.lineTo(at(3, 3));
        arrow.lineTo(at(3, 8));
        arrow.closeSubpath();
        p.drawPath(arrow);
        QPointF tip = at(13, 0);
        hotX = (int)tip.x();
        hotY = (int)tip.y();
        break;
    }
    case drawnRevolves:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 3));
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 300 * 16);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(25, 4), QPointF(29, 13), QPointF(20, 12)}));
        break;
    case drawnRainbow: {
        const QColor bands[3] = {Qt::red, Qt::green, Qt::blue};
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(bands[i], 3));
            p.drawArc(QRectF(4 + 4 * i, 8 + 4 * i, 24 - 8 * i, 24 - 8 * i), 0, 180 * 16);
        }
        break;
    }
    case drawnErase:
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
        break;
    case drawnCapture:
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(4, 12), QPoint(4, 4), QPoint(12, 4)}));
        p.drawPolyline(QPolygon({QPoint(20, 4), QPoint(28, 4), QPoint(28, 12)}));
        p.drawPolyline(QPolygon({QPoint(28, 20), QPoint(28, 28), QPoint(20, 28)}));
        p.drawPolyline(QPolygon({QPoint(12, 28), QPoint(4, 28), QPoint(4, 20)}));
        break;
    case drawnCamera:
        p.drawRoundedRect(QRectF(4, 10, 24, 16), 3, 3);
        p.drawEllipse(QPointF(16, 18), 5, 5);
        p.drawRect(QRectF(10, 6, 8, 4));
        break;
    case drawnEyeDropper:
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(2, 30, 20, 12);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(24, 8), 5, 5);
        hotX = 2;
        hotY = 30;
        break;
    case drawnBucket:
        p.save();
        p.translate(16, 16);
        p.rotate(-30);
        p.drawRect(QRectF(-8, -8, 16, 18));
        p.restore();
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(26, 26), 3, 4);
        hotX = 26;
        hotY = 30;
        break;
    case notDrawn: break;
    }
    return QCursor(pixmap, hotX, hotY);
}

CursorRef show(CursorRef cursor) {
    CursorRef previous = shownCursor;
    shownCursor = cursor;
    if (isWindowSystemReady()) {
        // A cursor that could not be loaded hides the pointer until the next shape.
        QCursor shape = cursor ? cursor->cursor : QCursor(Qt::BlankCursor);
        if (QApplication::overrideCursor()) QApplication::changeOverrideCursor(shape);
        else QApplication::setOverrideCursor(shape);
    }
    return previous;
}

CursorRef showSlot(int16_t slot) { return show(CursorSet[slot]); }

}  // namespace

void loadCursors() {
    for (int16_t i = 0; i < cursorSlotCount; ++i) {
        delete CursorSet[i];
        CursorSet[i] = nullptr;
        if (!isWindowSystemReady()) continue;
        const CursorSpec& spec = cursorSpecs[i];
        CursorSet[i] = new CursorObject{spec.name, spec.drawn == notDrawn ? QCursor(spec.shape) : drawCursor(spec)};
    }
    overrideCursor = nullptr;
    shownCursor = nullptr;
}

CursorRef getShownCursor() { return shownCursor; }
const char* cursorName(CursorRef cursor) { return cursor ? cursor->name : ""; }

CursorRef showWaitCursor() { return showSlot(cursorWait); }
CursorRef showArrowCursor() { return showSlot(cursorArrow); }
CursorRef showHandCursor() { return showSlot(cursorHand); }
CursorRef showRevolvesCursor() { return showSlot(cursorRevolves); }
CursorRef showCrossCursor() { return showSlot(cursorCross); }
CursorRef showPullHandCursor() { return showSlot(cursorPullHand); }
CursorRef showGrabHandCursor() { return showSlot(cursorGrabHand); }
CursorRef showFingerCursor() { return showSlot(cursorFinger); }
CursorRef showLineMoveCursor() { return showSlot(cursorLineMove); }
CursorRef showFourArrowCursor() { return showSlot(cursorFourArrow); }
CursorRef showFourArrowGrabCursor() { return showSlot(cursorFourArrowGrab); }
CursorRef showQuestionMarkCursor() { return showSlot(cursorQuestionMark); }
CursorRef showEraseMarkCursor() { return showSlot(cursorEraseMark); }
CursorRef showCaptureCursor() { return showSlot(cursorCapture); }
CursorRef showCameraCursor() { return showSlot(cursorCamera); }
CursorRef showEyeDropperCursorForBoundary() { return showSlot(cursorEyeDropper); }
CursorRef showEyeDropperCursorForProperty() { return showSlot(cursorEyeDropper); }
CursorRef showEyeDropperCursorForLoad() { return showSlot(cursorEyeDropper); }
CursorRef showEyeDropperCursorForFieldCondition() { return showSlot(cursorEyeDropper); }
CursorRef showEyeDropperCursorForLocalAxis() { return showSlot(cursorEyeDropper); }
CursorRef showBucketCursorForBoundary() { return showSlot(cursorBucket); }
CursorRef showBucketCursorForProperty() { return showSlot(cursorBucket); }
CursorRef showBucketCursorForLoad() { return showSlot(cursorBucket); }
CursorRef showBucketCursorForDynamicMotion() { return showSlot(cursorBucket); }
CursorRef showBucketCursorForFieldCondition() { return showSlot(cursorBucket); }
CursorRef showBucketCursorForLocalAxis() { return showSlot(cursorBucket); }
CursorRef showYieldSurfRightCursor() { return showSlot(cursorYieldSurfRight); }
CursorRef showYieldSurfLeftCursor() { return showSlot(cursorYieldSurfLeft); }
CursorRef showYieldSurfRightDownCursor() { return showSlot(cursorYieldSurfRightDown); }
CursorRef showYieldSurfLeftDownCursor() { return showSlot(cursorYieldSurfLeftDown); }
CursorRef showYieldSurfPointDownCursor() { return showSlot(cursorYieldSurfPointDown); }
CursorRef showYieldSurfPointUpCursor() { return showSlot(cursorYieldSurfPointUp); }
