// Tool bars as Qt buttons laid out inside a program window. The pictures of the
// buttons are drawn here at 21 by 16 pixels from the button's sketch or short text.
#include "platform/tool_bar_controls.h"

#include "platform/device_contexts.h"
#include "platform/drawing_targets.h"
#include "platform/qt_bridge.h"
#include "platform/tool_tips.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const toolBarClassName = "ToolbarWindow32";

// The bar itself handles no messages: its buttons and items are Qt widgets that post their
// commands straight to the target.
intptr_t toolBarProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    return defaultWindowProc(window, message, word, lng);
}

// The window that receives the bar's commands: the first one above it that is no tool bar.
WindowRef commandTarget(WindowRef bar) {
    // Bars can lie inside bars, so the search climbs on past them. It gives null when the chain of
    // parents ends first.
    WindowRef target = getParentWindow(bar);
    while (target && isToolBarWindow(target)) target = getParentWindow(target);
    return target;
}

// The dark pixels of a sketch, row by row; empty when there is none.
std::vector<bool> sketchMask(void (*draw)(int32_t, int32_t)) {
    std::vector<bool> mask;
    if (!draw) return mask;
    BitmapRef bitmap = drawSketchBitmap(toolSketchWidth, toolSketchHeight, draw);
    if (!bitmap) return mask;
    int32_t stride = getBitmapStride(bitmap);
    std::vector<uint8_t> pixels((size_t)stride * toolSketchHeight);
    // The pixels are copied out first, because the bitmap is deleted on the next line.
    readBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
    deleteGdiObject(bitmap);
    mask.resize((size_t)toolSketchWidth * toolSketchHeight);
    for (int32_t y = 0; y < toolSketchHeight; ++y)
        for (int32_t x = 0; x < toolSketchWidth; ++x) {
            // Rows lie a stride apart, which may be more than the width times 4, so the byte
            // position and the mask position are worked out separately.
            const uint8_t* p = &pixels[(size_t)y * stride + x * 4];
            // Dark means an average below 128 over the three colour bytes: 127 in each gives 381
            // and counts, 128 in each gives 384 and does not.
            mask[(size_t)y * toolSketchWidth + x] = p[0] + p[1] + p[2] < 3 * 128;
        }
    return mask;
}

// Paints the face and a one-pixel raised or sunken edge, then the sketch if there is one, else the
// short text.
QImage buttonPicture(const QString& glyph, const std::vector<bool>& sketch, int32_t picture) {
    QImage image(toolPictureWidth, toolPictureHeight, QImage::Format_RGB32);
    QColor face = picture == toolPicturePressed ? QColor(150, 150, 150) : QColor(224, 224, 224);
    QColor ink = picture == toolPictureGreyed ? QColor(160, 160, 160)
                 : picture == toolPicturePressed ? QColor(255, 255, 255) : QColor(0, 0, 0);
    image.fill(face);
    QPainter painter(&image);
    // Light above and left with dark below and right looks raised; the pressed picture swaps the
    // two.
    painter.setPen(picture == toolPicturePressed ? QColor(64, 64, 64) : QColor(255, 255, 255));
    painter.drawLine(0, 0, toolPictureWidth - 1, 0);
    painter.drawLine(0, 0, 0, toolPictureHeight - 1);
    painter.setPen(picture == toolPicturePressed ? QColor(255, 255, 255) : QColor(96, 96, 96));
    painter.drawLine(toolPictureWidth - 1, 0, toolPictureWidth - 1, toolPictureHeight - 1);
    painter.drawLine(0, toolPictureHeight - 1, toolPictureWidth - 1, toolPictureHeight - 1);
    if (!sketch.empty()) {
        // The painter must let go of the image before setPixel writes into it directly.
        painter.end();
        // A greyed sketch keeps a white shadow under its grey strokes, as engraved.
        for (int32_t y = 0; y < toolSketchHeight; ++y)
            for (int32_t x = 0; x < toolSketchWidth; ++x) {
                // The shadow gets a pass of its own before the strokes. In a single pass a later
                // shadow pixel would overwrite a stroke already drawn.
                if (!sketch[(size_t)y * toolSketchWidth + x]) continue;
                // The limits keep the shadow off the right and bottom edge lines: at 21 pixels
                // wide, x goes up to 17.
                if (picture == toolPictureGreyed && x + 2 < toolPictureWidth - 1 && y + 2 < toolPictureHeight - 1)
                    image.setPixel(x + 2, y + 2, qRgb(255, 255, 255));
            }
        // Shifted by one pixel to clear the top and left edge lines.
        for (int32_t y = 0; y < toolSketchHeight; ++y)
            for (int32_t x = 0; x < toolSketchWidth; ++x)
                if (sketch[(size_t)y * toolSketchWidth + x]) image.setPixel(x + 1, y + 1, ink.rgb());
        return image;
    }
    QFont font("Sans");
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(1, 1, toolPictureWidth - 2, toolPictureHeight - 2), Qt::AlignCenter, glyph);
    return image;
}

// One button of a bar. It posts its command itself on the release of the mouse, and its look comes
// from the picture number, not from Qt's style.
class BarButton : public QAbstractButton {
public:
    BarButton(WindowRef bar, int16_t command, const QString& glyph, const std::vector<bool>& sketch, QWidget* parent)
        : QAbstractButton(parent), bar_(bar), command_(command), glyph_(glyph), sketch_(sketch) {
        setFixedSize(toolButtonWidth, toolButtonHeight);
        // Without this a click on a button could take the keyboard focus away from a field.
        setFocusPolicy(Qt::NoFocus);
    }
    int16_t command() const { return command_; }
    int32_t picture = toolPictureNormal;
    bool indeterminate = true;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(212, 208, 200));
        // While the button is held down it shows the pressed picture; the stored number is left
        // alone, so the former look returns by itself.
        int32_t shown = isDown() ? toolPicturePressed : picture;
        painter.drawImage((toolButtonWidth - toolPictureWidth) / 2, (toolButtonHeight - toolPictureHeight) / 2,
                          buttonPicture(glyph_, sketch_, shown));
    }
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* e) override {
        // The tip is asked for when Qt wants to show it, so its text can follow the state of the
        // program. Returning true ends the event here.
        if (e->type() == QEvent::ToolTip) {
            char text[256];
            auto* help = static_cast<QHelpEvent*>(e);
            // The switch is tested first, so a target with tips off is not asked for a text.
            if (tipsEnabledFor(commandTarget(bar_)) && requestToolTipText(bar_, command_, text, sizeof text))
                QToolTip::showText(help->globalPos(), QString::fromUtf8(text), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QAbstractButton::event(e);
    }

private:
    WindowRef bar_;
    int16_t command_;
    QString glyph_;
    std::vector<bool> sketch_;
};

// A clickable caption of one or more lines. Unlike a button it posts on the press, with a
// notification code beside its id.
class BarPicture : public QWidget {
public:
    BarPicture(WindowRef bar, int16_t id, QWidget* parent) : QWidget(parent), bar_(bar), id_(id) {}
    std::string text;

    // The caption's face, a pixel smaller at a time (down to 8) until its widest line fits.
    QFont fittingFont(int32_t* widest) const {
        QFont font("Sans");
        QStringList lines = QString::fromUtf8(text.c_str()).split(QLatin1Char('\n'));
        // Ends at size 8 even when the text is still too wide, so the width handed back can exceed
        // the room there is.
        for (int32_t size = 11;; --size) {
            font.setPixelSize(size);
            QFontMetrics metrics(font);
            *widest = 0;
            for (const QString& line : lines) *widest = std::max<int32_t>(*widest, metrics.horizontalAdvance(line));
            // The 2 pixels leave a margin of one on either side.
            if (*widest <= width() - 2 || size <= 8) return font;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(224, 224, 224));
        int32_t widest = 0;
        painter.setFont(fittingFont(&widest));
        painter.setPen(Qt::black);
        QStringList lines = QString::fromUtf8(text.c_str()).split(QLatin1Char('\n'));
        // The lines share the height evenly by whole pixels: 3 lines in 40 pixels get 13 each, and
        // one pixel is left at the bottom.
        int32_t step = lines.isEmpty() ? height() : height() / (int32_t)lines.size();
        for (int32_t i = 0; i < (int32_t)lines.size(); ++i)
            painter.drawText(QRect(0, i * step, width(), step), Qt::AlignCenter, lines[i]);
    }
    void mousePressEvent(QMouseEvent*) override {
        // The id goes in the low 16 bits and the code above it. The cast to uint16_t keeps the
        // sign of a negative id out of the upper half.
        if (WindowRef target = commandTarget(bar_))
            postMessage(target, msgCommand, (uintptr_t)(uint16_t)id_ | ((uintptr_t)notifyClicked << 16), (intptr_t)bar_);
    }

private:
    WindowRef bar_;
    int16_t id_;
};

// What the program knows of one bar beyond its window: the order of entries, the widgets by number
// and the place of the next button.
struct BarData {
    uint8_t layout = toolBarRows;
    std::vector<int16_t> entries;                 // commands in order, 0 for a separator
    // A QPointer turns null when Qt destroys its widget, so a lookup after that finds nothing
    // instead of a dead address.
    std::map<int16_t, QPointer<BarButton>> buttons;
    std::map<int16_t, QPointer<QWidget>> items;   // fields and pictures
    PixelPoint releasePoint{0, 0};
    int32_t nextX = 0, nextY = 0;                 // where the next button goes
};

// A std::map keeps its elements in place, so a BarData pointer survives the adding of other bars.
std::map<WindowRef, BarData> bars;

BarData* barData(WindowRef bar) {
    auto it = bars.find(bar);
    if (it == bars.end()) return nullptr;
    // Records of closed bars are dropped here, on the next lookup, as nothing tells this table
    // when a window goes. Pointers taken earlier from such a record are then dead, so look the
    // record up anew in each operation.
    if (!isWindow(bar)) {
        bars.erase(it);
        return nullptr;
    }
    return &it->second;
}

BarButton* buttonOf(WindowRef bar, int16_t command) {
    BarData* data = barData(bar);
    if (!data) return nullptr;
    auto it = data->buttons.find(command);
    return it == data->buttons.end() ? nullptr : it->second.data();
}

QWidget* itemOf(WindowRef bar, int16_t id) {
    BarData* data = barData(bar);
    if (!data) return nullptr;
    auto it = data->items.find(id);
    return it == data->items.end() ? nullptr : it->second.data();
}

void BarButton::mouseReleaseEvent(QMouseEvent* event) {
    // Taken before the base class handles the release, so the decision rests on the state at the
    // moment of the event.
    bool inside = rect().contains(event->pos());
    // The point is stored in the bar's coordinates, even for a release outside the button, and
    // before the command is posted, so the command's handler can read it with
    // getToolBarReleasePoint.
    if (BarData* data = barData(bar_)) {
        QPoint p = mapTo(parentWidget(), event->pos());
        data->releasePoint = PixelPoint{p.x(), p.y()};
    }
    // The base class lifts the button and switches a checkable one. The command comes after that,
    // so its handler finds the new checked state.
    QAbstractButton::mouseReleaseEvent(event);
    if (inside && isEnabled())
        if (WindowRef target = commandTarget(bar_))
            postMessage(target, msgCommand, (uintptr_t)(uint16_t)command_, (intptr_t)bar_);
}

// Returns the number of bytes copied without the closing zero. A text of 10 bytes into a buffer of
// 8 gives 7 and a zero; with no buffer nothing is written and the result is 0.
int32_t copyOut(const QString& text, char* buffer, int32_t capacity) {
    QByteArray bytes = text.toUtf8();
    if (!buffer || capacity <= 0) return 0;
    int32_t n = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
    memcpy(buffer, bytes.constData(), (size_t)n);
    buffer[n] = 0;
    return n;
}

}  // namespace

WindowRef createToolBarWindow(WindowRef parent, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t layout) {
    // The class is registered when the first bar is made; later bars find it there.
    if (!isWindowClassRegistered(toolBarClassName))
        registerWindowClass(WindowClassSpec{toolBarClassName, 0, toolBarProc, stockBrushGrey, nullptr, nullptr});
    WindowRef bar = createWindow(toolBarClassName, "", windowStyleChild | windowStyleClipChildren, x, y, width, height,
                                 parent, nullptr);
    if (!bar) return nullptr;
    BarData& data = bars[bar];
    // A record may be left from a closed bar whose window reference has come up again, so it is
    // reset before use.
    data = BarData{};
    data.layout = layout;
    return bar;
}

// Goes by the class name and not by the table of bars, so it can be asked of a window that is no
// bar.
bool isToolBarWindow(WindowRef window) {
    const char* name = getWindowClassName(window);
    return name && strcmp(name, toolBarClassName) == 0;
}

// May be called several times for a bar: the place of the next button is kept in the record, so
// later buttons follow the earlier ones.
void addToolBarButtons(WindowRef bar, const ToolBarButtonSpec* buttons, int32_t count) {
    BarData* data = barData(bar);
    QWidget* host = windowWidget(bar);
    if (!data || !host) return;
    const int32_t left = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ToolBarButtonSpec& spec = buttons[i];
        // Separators are entered too, as 0, so the indexes of getToolBarEntryCommand count them.
        data->entries.push_back(spec.command);
        if (spec.command == 0) {
            if (data->layout == toolBarRows) {
                // A separator ends a row that has buttons in it. When the row is still empty only
                // the gap is added, so no blank row appears.
                if (data->nextX > left) data->nextY += toolButtonHeight;
                data->nextX = left;
                data->nextY += toolSeparatorSize;
            } else {
                data->nextX += 8;
            }
            continue;
        }
        // In the row layout a button that would pass the right edge starts a new row; one that
        // ends exactly at the edge still fits. The other layout runs on in one line.
        if (data->layout == toolBarRows && data->nextX + toolButtonWidth > host->width()) {
            data->nextX = left;
            data->nextY += toolButtonHeight;
        }
        // The host widget is the parent and so owns the button; the record merely watches it.
        auto* button = new BarButton(bar, spec.command, QString::fromUtf8(spec.glyph ? spec.glyph : ""),
                                     sketchMask(spec.draw), host);
        button->setCheckable(spec.checkStyle != 0);
        button->move(data->nextX, data->nextY);
        // A new button cannot be pressed until setToolBarButtonState enables it.
        button->setEnabled(false);
        button->show();
        // A second button with the same command takes the place of the first in the lookup, though
        // both stay on the bar.
        data->buttons[spec.command] = button;
        data->nextX += toolButtonWidth;
    }
}

int32_t getToolBarEntryCount(WindowRef bar) {
    BarData* data = barData(bar);
    return data ? (int32_t)data->entries.size() : 0;
}

int16_t getToolBarEntryCommand(WindowRef bar, int32_t index) {
    BarData* data = barData(bar);
    // -1 marks a missing bar or a bad index, as 0 already stands for a separator.
    if (!data || index < 0 || index >= (int32_t)data->entries.size()) return -1;
    return data->entries[(size_t)index];
}

bool hasToolBarButton(WindowRef bar, int16_t command) { return buttonOf(bar, command) != nullptr; }

bool getToolBarButtonRect(WindowRef bar, int16_t command, PixelRect* rect) {
    BarButton* button = buttonOf(bar, command);
    if (!button) return false;
    // QRect::right() is the last pixel inside, so the edges are built from the width and height,
    // and right and bottom lie one past the button.
    QRect r = button->geometry();
    *rect = PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

void setToolBarButtonState(WindowRef bar, int16_t command, bool enabled, bool checked, bool indeterminate) {
    BarButton* button = buttonOf(bar, command);
    if (!button) return;
    button->indeterminate = indeterminate;
    // An indeterminate command is greyed even when the caller passes enabled as true.
    button->setEnabled(enabled && !indeterminate);
    if (button->isCheckable()) button->setChecked(checked);
    button->update();
}

bool isToolBarButtonEnabled(WindowRef bar, int16_t command) {
    BarButton* button = buttonOf(bar, command);
    return button && button->isEnabled();
}

bool isToolBarButtonChecked(WindowRef bar, int16_t command) {
    BarButton* button = buttonOf(bar, command);
    return button && button->isChecked();
}

void setToolBarButtonPicture(WindowRef bar, int16_t command, int32_t picture) {
    BarButton* button = buttonOf(bar, command);
    if (!button) return;
    // Stays until the next call; a press covers it for as long as the button is held.
    button->picture = picture;
    button->update();
}

int32_t getToolBarButtonPicture(WindowRef bar, int16_t command) {
    BarButton* button = buttonOf(bar, command);
    return button ? button->picture : -1;
}

PixelPoint getToolBarReleasePoint(WindowRef bar) {
    BarData* data = barData(bar);
    // (-1, -1) means there is no such bar. A bar on which no button was released yet gives (0, 0).
    return data ? data->releasePoint : PixelPoint{-1, -1};
}

bool requestToolTipText(WindowRef bar, int16_t command, char* text, int32_t capacity) {
    WindowRef target = commandTarget(bar);
    if (!target || capacity <= 0) return false;
    ToolTipRequest request{{bar, command, notifyToolTipText}, nullptr};
    // Sent and not posted: the request lives on this stack, and the target must have put its text
    // in before the next line reads it.
    sendMessage(target, msgNotify, (uintptr_t)(uint16_t)command, (intptr_t)&request);
    // A null or empty answer means no tip, and the caller's buffer is then left as it was.
    if (!request.text || !*request.text) return false;
    copyOut(QString::fromUtf8(request.text), text, capacity);
    return true;
}

namespace {

// A field lets a Return press go on to the bar, which queues it, but keeps the release:
// the queue's key state would read Return down for the rest of the session. The release
// is queued for the bar as the press was.
class FieldReturnRelease : public QObject {
public:
    FieldReturnRelease(WindowRef bar, QObject* parent) : QObject(parent), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Repeats of a held key also arrive as releases and are passed over, so the bar gets
            // one release per press. Enter on the keypad is reported as Return.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
                postMessage(bar_, msgKeyUp, vkReturn, (intptr_t)1 | ((intptr_t)3 << 30));
        }
        // The event is not swallowed, so the field handles its key as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    WindowRef bar_;
};

}  // namespace

void createBarField(WindowRef bar, int16_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    BarData* data = barData(bar);
    QWidget* host = windowWidget(bar);
    if (!data || !host) return;
    auto* field = new QLineEdit(host);
    field->setGeometry(x, y, width, height);
    // textEdited fires for the user's typing but not for setText, so setBarItemText does not send
    // a change back to the program.
    QObject::connect(field, &QLineEdit::textEdited, [bar, id](const QString&) {
        if (WindowRef target = commandTarget(bar))
            postMessage(target, msgCommand, (uintptr_t)(uint16_t)id | ((uintptr_t)notifyEditChange << 16),
                        (intptr_t)bar);
    });
    // The field keeps its keys from the program's queue, so the Return carries the
    // modifiers itself: Shift released in the field would otherwise still read as held.
    QObject::connect(field, &QLineEdit::returnPressed, [bar, id]() {
        // The target is looked up at each event and not kept from the creation, so it follows the
        // bar's present parent.
        if (WindowRef target = commandTarget(bar))
            postMessageWithInputState(target, msgCommand, (uintptr_t)(uint16_t)id | ((uintptr_t)notifyEditReturn << 16),
                        (intptr_t)bar);
    });
    // The filter is a child of the field and goes with it.
    field->installEventFilter(new FieldReturnRelease(bar, field));
    field->show();
    // Fields and pictures share one table, so their ids must differ within a bar. An item made
    // later under the same id hides the earlier one from lookups.
    data->items[id] = field;
}

void createBarPicture(WindowRef bar, int16_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    BarData* data = barData(bar);
    QWidget* host = windowWidget(bar);
    if (!data || !host) return;
    auto* picture = new BarPicture(bar, id, host);
    picture->setGeometry(x, y, width, height);
    picture->show();
    data->items[id] = picture;
}

void setBarPictureText(WindowRef bar, int16_t id, const char* text) {
    // Gives null for a missing item and for a field alike, so the call then does nothing.
    // dynamic_cast serves because the class has no Q_OBJECT, which qobject_cast would need.
    auto* picture = dynamic_cast<BarPicture*>(itemOf(bar, id));
    if (!picture) return;
    picture->text = text ? text : "";
    picture->update();
}

int32_t getBarPictureText(WindowRef bar, int16_t id, char* buffer, int32_t capacity) {
    auto* picture = dynamic_cast<BarPicture*>(itemOf(bar, id));
    // -1 means no such picture, which tells it from an empty caption with its 0.
    if (!picture) return -1;
    return copyOut(QString::fromUtf8(picture->text.c_str()), buffer, capacity);
}

int32_t getBarPictureTextWidth(WindowRef bar, int16_t id, int32_t* pictureWidth) {
    auto* picture = dynamic_cast<BarPicture*>(itemOf(bar, id));
    if (!picture) return -1;
    int32_t widest = 0;
    // The font is thrown away; the call is made for the width, measured at the size the painting
    // will use. A result above the picture's width less 2 means the caption does not fit even at 8
    // pixels.
    picture->fittingFont(&widest);
    if (pictureWidth) *pictureWidth = picture->width();
    return widest;
}

void setBarItemText(WindowRef bar, int16_t id, const char* text) {
    // A picture under this id gives null here, so its caption is not touched.
    auto* field = qobject_cast<QLineEdit*>(itemOf(bar, id));
    if (field) field->setText(QString::fromUtf8(text ? text : ""));
}

int32_t getBarItemText(WindowRef bar, int16_t id, char* buffer, int32_t capacity) {
    auto* field = qobject_cast<QLineEdit*>(itemOf(bar, id));
    if (!field) return -1;
    return copyOut(field->text(), buffer, capacity);
}

void showBarItem(WindowRef bar, int16_t id, bool show) {
    if (QWidget* item = itemOf(bar, id)) item->setVisible(show);
}

bool isBarItemShown(WindowRef bar, int16_t id) {
    QWidget* item = itemOf(bar, id);
    // isHidden tells the item's own setting. isVisible would also be false while the bar or a
    // window above it is hidden.
    return item && !item->isHidden();
}

void focusBarItem(WindowRef bar, int16_t id) {
    auto* field = qobject_cast<QLineEdit*>(itemOf(bar, id));
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the first key typed replaces it.
    field->selectAll();
}

int16_t focusedBarItem(WindowRef bar) {
    BarData* data = barData(bar);
    if (!data) return 0;
    // The pointer is tested first, since an item destroyed by Qt leaves a null entry in the table.
    // Without a focused item the result is 0, so 0 does not serve as an item id.
    for (auto& [id, item] : data->items)
        if (item && item->hasFocus()) return id;
    return 0;
}

bool getBarItemRect(WindowRef bar, int16_t id, PixelRect* rect) {
    QWidget* item = itemOf(bar, id);
    if (!item) return false;
    // The position is relative to the bar, and right and bottom lie one past the item, as for
    // buttons.
    QRect r = item->geometry();
    *rect = PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}
