/*
 * Gives dialog controls plain or picture tips, reads them back, draws them into a bitmap and
 * places them at a fixed anchor. The Qt tool tip of the control holds what is shown, while
 * properties on the control hold the readable text of a picture tip and the anchor offset. Setting
 * a tip therefore has to keep the tool tip and the plain text property in step, because reading
 * prefers the property when it is present. Anchored controls share one event filter that takes
 * over their tool tip events.
 */
#include "platform/dialog_item_tips.h"

#include "platform/dialog_bridge.h"
#include "platform/dialog_templates.h"
#include "platform/drawing_surface.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPoint>
#include <QScreen>
#include <QString>
#include <QTextDocument>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <cstdio>

namespace {

// The plain text of a tip that carries a picture: the tool tip itself holds the markup.
constexpr const char* plainTipProperty = "plainTipText";

// Holds a QPoint offset from the control's top-left corner. Its presence also shows that the
// anchor filter is installed.
constexpr const char* tipAnchorProperty = "tipAnchor";

QWidget* controlOf(WindowRef dialog, int32_t item) { return dialogItemControl(getDialogItem(dialog, (int16_t)item)); }

// Qt gives no access to its tip window, so it is found among the visible top-level widgets by
// class and object name. Null when no tip is visible or no widget matches.
QWidget* shownTipLabel() {
    if (!QToolTip::isVisible()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QLabel") && w->objectName() == QLatin1String("qtooltip_label")) return w;
    return nullptr;
}

// Shows an anchored control's tip at its anchor instead of by the pointer.
class TipAnchorFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !object->isWidgetType()) return false;
        QWidget* control = static_cast<QWidget*>(object);
        QVariant anchor = control->property(tipAnchorProperty);
        if (!anchor.isValid()) return false;
        // With no text there is nothing to anchor: a tip left over from another control is hidden,
        // and returning true ends the event here.
        if (control->toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QPoint at = control->mapToGlobal(anchor.toPoint());
        QToolTip::showText(at, control->toolTip(), control);
        // Qt leaves room for the pointer below the point; the tip's corner goes on the anchor,
        // kept on the screen.
        if (QWidget* label = shownTipLabel()) {
            QRect screen = label->screen() ? label->screen()->geometry() : QRect();
            QPoint corner = at;
            if (screen.isValid()) {
                // The last corner that fits is right + 1 - width, since QRect::right() is the last
                // pixel inside. On a screen from 0 to 1919 a tip 200 wide starts at 1720 at most.
                corner.setX(qBound(screen.left(), corner.x(), screen.right() + 1 - label->width()));
                corner.setY(qBound(screen.top(), corner.y(), screen.bottom() + 1 - label->height()));
            }
            label->move(corner);
        }
        return true;
    }
};

TipAnchorFilter* tipAnchorFilter() {
    static TipAnchorFilter* filter = new TipAnchorFilter;
    return filter;
}

}  // namespace

void setDialogItemTip(WindowRef dialog, int32_t item, const char* text) {
    QWidget* control = controlOf(dialog, item);
    if (!control) return;
    // The text of an earlier picture tip must go, or getDialogItemTip would still return it and
    // dialogItemTipHasPicture would still answer true.
    control->setProperty(plainTipProperty, QVariant());
    control->setToolTip(QString::fromUtf8(text ? text : ""));
}

void setDialogItemTipWithPicture(WindowRef dialog, int32_t item, const char* text, BitmapRef picture) {
    QWidget* control = controlOf(dialog, item);
    if (!control) return;
    QString plain = QString::fromUtf8(text ? text : "");
    // Anything that cannot make a picture tip falls back to the plain one, which also clears the
    // property of an earlier picture tip.
    if (plain.isEmpty() || !picture || picture->kind != GdiObject::bitmap || picture->image.isNull()) {
        setDialogItemTip(dialog, item, text);
        return;
    }
    // The picture travels inside the markup, so the tip window needs nothing kept elsewhere.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture->image.save(&buffer, "PNG");
    QString markup = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\"><tr><td valign=\"middle\">"
                                    "<img src=\"data:image/png;base64,%1\"></td><td valign=\"middle\">%2</td></tr></table>")
                         .arg(QString::fromLatin1(png.toBase64()), plain.toHtmlEscaped());
    // The unescaped text is kept for reading back; the markup carries the escaped form, so a text
    // such as "a<b" shows as written.
    control->setProperty(plainTipProperty, plain);
    control->setToolTip(markup);
}

bool getDialogItemTip(WindowRef dialog, int32_t item, char* buffer, int32_t capacity) {
    QWidget* control = controlOf(dialog, item);
    // The buffer is made empty before the control is looked up, so it is a valid string even when
    // the answer is false. A capacity of 0 leaves it untouched.
    if (capacity > 0) buffer[0] = '\0';
    if (!control) return false;
    QVariant plain = control->property(plainTipProperty);
    QString text = plain.isValid() ? plain.toString() : control->toolTip();
    if (capacity > 0) std::snprintf(buffer, (size_t)capacity, "%s", text.toUtf8().constData());
    return true;
}

bool dialogItemTipHasPicture(WindowRef dialog, int32_t item) {
    QWidget* control = controlOf(dialog, item);
    return control && control->property(plainTipProperty).isValid();
}

BitmapRef renderDialogItemTip(WindowRef dialog, int32_t item) {
    QWidget* control = controlOf(dialog, item);
    if (!control || control->toolTip().isEmpty()) return nullptr;
    QTextDocument document;
    document.setDefaultFont(control->font());
    // Picture tips carry markup and plain tips usually do not, so the text itself decides how the
    // document reads it.
    if (Qt::mightBeRichText(control->toolTip())) document.setHtml(control->toolTip());
    else document.setPlainText(control->toolTip());
    QSize size = document.size().toSize();
    BitmapRef bitmap = createCompatibleBitmap(nullptr, size.width(), size.height());
    if (!bitmap) return nullptr;
    QPainter painter(&bitmap->image);
    document.drawContents(&painter);
    return bitmap;
}

void updateToolTipForWindow(WindowRef, int32_t index) {
    // One tip shows at a time, and the pointer is over the window that asks.
    if (index < 0 && QToolTip::isVisible()) QToolTip::hideText();
}

void setDialogItemTipAnchor(WindowRef dialog, int32_t item, int32_t dx, int32_t dy) {
    QWidget* control = controlOf(dialog, item);
    if (!control) return;
    // The filter is installed with the first anchor only; later calls just move the anchor.
    if (!control->property(tipAnchorProperty).isValid()) control->installEventFilter(tipAnchorFilter());
    control->setProperty(tipAnchorProperty, QPoint(dx, dy));
}

bool isToolTipShown() { return QToolTip::isVisible(); }

bool getShownToolTipRect(PixelRect* rect) {
    QWidget* label = shownTipLabel();
    if (!label) return false;
    QRect r = label->geometry();
    // Right and bottom lie one past the last pixel, unlike QRect's own: left 100 and width 50 give
    // right 150, where QRect::right() is 149.
    rect->left = r.left(), rect->top = r.top(), rect->right = r.left() + r.width(), rect->bottom = r.top() + r.height();
    return true;
}
