// Simulated user input on Qt: mouse and key events enter Qt's own window-system
// input path (the entries Qt's test library uses), so shortcuts, mnemonics, popup
// menus, focus and double-click detection behave as with real input. Event
// times come from a simulated clock that only moves forward.
#include "platform/input_simulation.h"
#include "platform/qt_bridge.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>

QT_BEGIN_NAMESPACE
// Qt's entries into its window-system input path (exported by Qt Gui for its test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorepeat, ushort count);
QT_END_NAMESPACE

namespace {

// Two presses count as a double click only within this interval; single clicks
// move the clock past it, so that quick test clicks never join up.
constexpr int doubleClickGap = 1000;
int simulatedClock = 1;
Qt::MouseButtons heldButtons;

int nextTime(int step) {
    simulatedClock += std::max(1, step);
    return simulatedClock;
}

Qt::MouseButton qtButton(uint32_t button) {
    if (button & simulatedRight) return Qt::RightButton;
    if (button & simulatedMiddle) return Qt::MiddleButton;
    return Qt::LeftButton;
}

Qt::MouseButtons qtButtons(uint32_t buttons) {
    Qt::MouseButtons result;
    if (buttons & simulatedLeft) result |= Qt::LeftButton;
    if (buttons & simulatedRight) result |= Qt::RightButton;
    if (buttons & simulatedMiddle) result |= Qt::MiddleButton;
    return result;
}

Qt::KeyboardModifiers qtModifiers(uint32_t modifiers) {
    Qt::KeyboardModifiers result;
    if (modifiers & simulatedShift) result |= Qt::ShiftModifier;
    if (modifiers & simulatedControl) result |= Qt::ControlModifier;
    if (modifiers & simulatedAlt) result |= Qt::AltModifier;
    return result;
}

int qtKey(uint16_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return Qt::Key_0 + (virtualKey - '0');
    if (virtualKey >= vkF1 && virtualKey <= vkF12) return Qt::Key_F1 + (virtualKey - vkF1);
    switch (virtualKey) {
    case vkBackspace: return Qt::Key_Backspace;
    case vkTab: return Qt::Key_Tab;
    case vkReturn: return Qt::Key_Return;
    case vkShift: return Qt::Key_Shift;
    case vkControl: return Qt::Key_Control;
    case vkAlt: return Qt::Key_Alt;
    case vkPause: return Qt::Key_Pause;
    case vkCapsLock: return Qt::Key_CapsLock;
    case vkEscape: return Qt::Key_Escape;
    case vkSpace: return Qt::Key_Space;
    case vkPageUp: return Qt::Key_PageUp;
    case vkPageDown: return Qt::Key_PageDown;
    case vkEnd: return Qt::Key_End;
    case vkHome: return Qt::Key_Home;
    case vkLeft: return Qt::Key_Left;
    case vkUp: return Qt::Key_Up;
    case vkRight: return Qt::Key_Right;
    case vkDown: return Qt::Key_Down;
    case vkInsert: return Qt::Key_Insert;
    case vkDelete: return Qt::Key_Delete;
    case vkMultiply: return Qt::Key_Asterisk;
    case vkAdd: return Qt::Key_Plus;
    case vkSubtract: return Qt::Key_Minus;
    case vkDivide: return Qt::Key_Slash;
    case vkNumLock: return Qt::Key_NumLock;
    case vkScrollLock: return Qt::Key_ScrollLock;
    default: return 0;
    }
}

// The text a keyboard gives with the key: letters and digits, Return, Space,
// Tab, Backspace and Escape; with Control a letter gives its control character.
QString keyText(uint16_t virtualKey, Qt::KeyboardModifiers modifiers) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        if (modifiers & Qt::ControlModifier) return QString(QChar(virtualKey - 'A' + 1));
        char c = (char)((modifiers & Qt::ShiftModifier) ? virtualKey : virtualKey - 'A' + 'a');
        return QString(QChar::fromLatin1(c));
    }
    if (virtualKey >= '0' && virtualKey <= '9') return QString(QChar::fromLatin1((char)virtualKey));
    switch (virtualKey) {
    case vkReturn: return QStringLiteral("\r");
    case vkSpace: return QStringLiteral(" ");
    case vkTab: return QStringLiteral("\t");
    case vkBackspace: return QString(QChar(8));
    case vkEscape: return QString(QChar(27));
    default: return QString();
    }
}

// The top-level widget of the window and the point in its coordinates.
QWindow* topLevelAt(WindowRef window, int32_t x, int32_t y, QPointF* local, QPointF* global) {
    QWidget* widget = windowWidget(window);
    if (!widget || !widget->isVisible()) return nullptr;
    QWidget* top = widget->window();
    if (!top->windowHandle()) return nullptr;
    QPoint onScreen = widget->mapToGlobal(QPoint(x, y));
    *global = QPointF(onScreen);
    *local = QPointF(top->mapFromGlobal(onScreen));
    return top->windowHandle();
}

// The topmost top-level widget of this process at the screen point: an open
// popup first, then a modal window, then the smallest window holding the point
// (a dialog over its frame).
QWidget* topLevelWidgetAtScreenPoint(QPoint global) {
    if (QWidget* popup = QApplication::activePopupWidget())
        if (popup->geometry().contains(global)) return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        if (modal->isVisible() && modal->frameGeometry().contains(global)) return modal;
    QWidget* best = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->windowHandle() || !top->geometry().contains(global)) continue;
        if (!best || top->width() * top->height() < best->width() * best->height()) best = top;
    }
    return best;
}

bool sendMouse(QWindow* target, QPointF local, QPointF global, Qt::MouseButton button, QEvent::Type type,
               Qt::KeyboardModifiers modifiers, int time) {
    if (!target) return false;
    if (type == QEvent::MouseButtonPress) heldButtons |= button;
    if (type == QEvent::MouseButtonRelease) heldButtons &= ~button;
    QPointer<QWindow> guard(target);
    qt_handleMouseEvent(target, local, global, heldButtons, type == QEvent::MouseMove ? Qt::NoButton : button, type,
                        modifiers, time);
    return true;
}

bool clickIn(QWindow* target, QPointF local, QPointF global, uint32_t button, uint32_t modifiers) {
    if (!target) return false;
    QPointer<QWindow> guard(target);
    Qt::MouseButton b = qtButton(button);
    Qt::KeyboardModifiers m = qtModifiers(modifiers);
    sendMouse(target, local, global, Qt::NoButton, QEvent::MouseMove, m, nextTime(doubleClickGap));
    if (!guard) return true;
    sendMouse(target, local, global, b, QEvent::MouseButtonPress, m, nextTime(1));
    // The press may have closed a popup or opened one: the release goes to the same window.
    if (!guard) return true;
    sendMouse(target, local, global, b, QEvent::MouseButtonRelease, m, nextTime(1));
    return true;
}

// The window that takes keys now, as the window system would choose it. A modal
// window is made the active one first, as the window system does when it opens:
// on a display shared with other programs the activation may not have come.
// Another program on the display can take the activation away between two keys; the keys
// then go back to the window that had it, as they would once the user clicked it again.
QPointer<QWidget> lastKeyWindow;

QWindow* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->window()->windowHandle();
    QWidget* widget = QApplication::activeModalWidget();
    if (widget && QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
    if (!widget) widget = QApplication::activeWindow();
    if (!widget && lastKeyWindow && lastKeyWindow->isVisible()) {
        widget = lastKeyWindow;
        QApplication::setActiveWindow(widget);
    }
    if (widget && widget->window()->windowHandle()) {
        lastKeyWindow = widget->window();
        return widget->window()->windowHandle();
    }
    return QGuiApplication::focusWindow();
}

bool sendKey(bool press, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWindow* target = keyTarget();
    if (!target) return false;
    nextTime(1);
    qt_handleKeyEvent(target, press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text, false, 1);
    return true;
}

QAbstractButton* messageBoxButton(const char* label) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMessageBox*>(top); candidate && candidate->isVisible()) box = candidate;
    }
    if (!box) return nullptr;
    for (QAbstractButton* button : box->buttons()) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        if (text == QString::fromUtf8(label)) return button;
    }
    return nullptr;
}

PixelRect screenRectOf(QWidget* widget, QRect local) {
    QPoint origin = widget->mapToGlobal(local.topLeft());
    return PixelRect{origin.x(), origin.y(), origin.x() + local.width(), origin.y() + local.height()};
}

}  // namespace

bool simulateMousePress(WindowRef window, int32_t x, int32_t y, uint32_t button, uint32_t modifiers) {
    QPointF local, global;
    QWindow* target = topLevelAt(window, x, y, &local, &global);
    return sendMouse(target, local, global, qtButton(button), QEvent::MouseButtonPress, qtModifiers(modifiers),
                     nextTime(doubleClickGap));
}

bool simulateMouseRelease(WindowRef window, int32_t x, int32_t y, uint32_t button, uint32_t modifiers) {
    QPointF local, global;
    QWindow* target = topLevelAt(window, x, y, &local, &global);
    return sendMouse(target, local, global, qtButton(button), QEvent::MouseButtonRelease, qtModifiers(modifiers),
                     nextTime(1));
}

bool simulateMouseMove(WindowRef window, int32_t x, int32_t y, uint32_t buttonsHeld, uint32_t modifiers) {
    QPointF local, global;
    QWindow* target = topLevelAt(window, x, y, &local, &global);
    heldButtons = qtButtons(buttonsHeld);
    return sendMouse(target, local, global, Qt::NoButton, QEvent::MouseMove, qtModifiers(modifiers), nextTime(1));
}

bool simulateClick(WindowRef window, int32_t x, int32_t y, uint32_t button, uint32_t modifiers) {
    QPointF local, global;
    QWindow* target = topLevelAt(window, x, y, &local, &global);
    return clickIn(target, local, global, button, modifiers);
}

bool simulateDoubleClick(WindowRef window, int32_t x, int32_t y, uint32_t button, uint32_t modifiers) {
    QPointF local, global;
    QWindow* target = topLevelAt(window, x, y, &local, &global);
    if (!target) return false;
    QPointer<QWindow> guard(target);
    Qt::MouseButton b = qtButton(button);
    Qt::KeyboardModifiers m = qtModifiers(modifiers);
    sendMouse(target, local, global, b, QEvent::MouseButtonPress, m, nextTime(doubleClickGap));
    if (guard) sendMouse(target, local, global, b, QEvent::MouseButtonRelease, m, nextTime(1));
    if (guard) sendMouse(target, local, global, b, QEvent::MouseButtonPress, m, nextTime(1));
    if (guard) sendMouse(target, local, global, b, QEvent::MouseButtonRelease, m, nextTime(1));
    return true;
}

bool simulateWheel(WindowRef window, int32_t x, int32_t y, int32_t distance, uint32_t modifiers) {
    QWidget* widget = windowWidget(window);
    if (!widget || !widget->isVisible()) return false;
    QPoint local(x, y);
    QPoint global = widget->mapToGlobal(local);
    QWidget* receiver = widget->childAt(local);
    if (!receiver) receiver = widget;
    QWheelEvent wheel(QPointF(receiver->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, distance),
                      heldButtons, qtModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &wheel);
    return true;
}

bool simulateClickAtScreenPoint(int32_t x, int32_t y, uint32_t button, uint32_t modifiers) {
    QPoint global(x, y);
    QWidget* top = topLevelWidgetAtScreenPoint(global);
    if (!top) return false;
    return clickIn(top->windowHandle(), QPointF(top->mapFromGlobal(global)), QPointF(global), button, modifiers);
}

bool simulateClickAtCentreOf(const PixelRect& r, uint32_t button) {
    return simulateClickAtScreenPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2, button, 0);
}

bool simulateKeyPress(uint16_t virtualKey, uint32_t modifiers) {
    int key = qtKey(virtualKey);
    if (!key) return false;
    Qt::KeyboardModifiers m = qtModifiers(modifiers);
    // The modifier keys go down first, each with those already held.
    Qt::KeyboardModifiers held;
    const struct { Qt::KeyboardModifier flag; int key; } order[] = {
        {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
    for (const auto& o : order)
        if (m & o.flag) {
            if (!sendKey(true, o.key, held, QString())) return false;
            held |= o.flag;
        }
    return sendKey(true, key, m, keyText(virtualKey, m));
}

bool simulateKeyRelease(uint16_t virtualKey, uint32_t modifiers) {
    int key = qtKey(virtualKey);
    if (!key) return false;
    Qt::KeyboardModifiers m = qtModifiers(modifiers);
    if (!sendKey(false, key, m, keyText(virtualKey, m))) return false;
    const struct { Qt::KeyboardModifier flag; int key; } order[] = {
        {Qt::AltModifier, Qt::Key_Alt}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::ShiftModifier, Qt::Key_Shift}};
    for (const auto& o : order)
        if (m & o.flag) {
            m &= ~o.flag;
            sendKey(false, o.key, m, QString());
        }
    return true;
}

bool simulateKey(uint16_t virtualKey, uint32_t modifiers) {
    return simulateKeyPress(virtualKey, modifiers) && simulateKeyRelease(virtualKey, modifiers);
}

bool simulateTypedText(const char* text) {
    if (!text) return false;
    for (const unsigned char* c = (const unsigned char*)text; *c; ++c) {
        QString one(QChar((ushort)*c));
        int key = 0;
        uint32_t modifiers = 0;
        if (*c >= 'a' && *c <= 'z') key = Qt::Key_A + (*c - 'a');
        else if (*c >= 'A' && *c <= 'Z') key = Qt::Key_A + (*c - 'A'), modifiers = simulatedShift;
        else if (*c >= '0' && *c <= '9') key = Qt::Key_0 + (*c - '0');
        else key = QChar((ushort)*c).toUpper().unicode();
        Qt::KeyboardModifiers m = qtModifiers(modifiers);
        if (m && !sendKey(true, Qt::Key_Shift, Qt::KeyboardModifiers(), QString())) return false;
        if (!sendKey(true, key, m, one) || !sendKey(false, key, m, one)) return false;
        if (m) sendKey(false, Qt::Key_Shift, Qt::KeyboardModifiers(), QString());
    }
    return true;
}

bool simulateMenuAccess(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    return simulateKey((uint16_t)(unsigned char)letter, simulatedAlt);
}

bool activateWindowForInput(WindowRef window) {
    QWidget* widget = windowWidget(window);
    if (!widget || !widget->isVisible()) return false;
    QApplication::setActiveWindow(widget->window());
    return QApplication::activeWindow() == widget->window();
}

bool activateShownPopupForInput() {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    QApplication::setActiveWindow(popup);
    return QApplication::activeWindow() == popup;
}

bool simulateWindowSizing(WindowRef window, int32_t clientWidth, int32_t clientHeight) {
    QMainWindow* host = windowHost(window);
    QWidget* widget = windowWidget(window);
    if (!host || !widget || !host->isVisible()) return false;
    host->resize(host->width() + clientWidth - widget->width(), host->height() + clientHeight - widget->height());
    QApplication::processEvents();
    return true;
}

bool getMenuEntryScreenRect(MenuRef menu, int32_t index, PixelRect* rect) {
    QWidget* widget = menuHandleWidget(menu);
    auto* bar = qobject_cast<QMenuBar*>(widget);
    auto* popup = qobject_cast<QMenu*>(widget);
    if (!widget || !widget->isVisible() || index < 0 || index >= widget->actions().size()) return false;
    QAction* action = widget->actions()[index];
    QRect local = bar ? bar->actionGeometry(action) : popup->actionGeometry(action);
    if (local.isEmpty()) return false;
    *rect = screenRectOf(widget, local);
    return true;
}

MenuRef getShownPopupMenu() {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) return menuOfWidget(popup);
    return nullptr;
}

bool getShownPopupMenuRect(PixelRect* rect) {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || !rect) return false;
    *rect = screenRectOf(popup, popup->rect());
    return true;
}

bool getShownComboListEntryRect(int32_t index, PixelRect* rect) {
    QWidget* popup = QApplication::activePopupWidget();
    auto* list = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
    if (!list || !rect || !list->model() || index < 0 || index >= list->model()->rowCount()) return false;
    QRect entry = list->visualRect(list->model()->index(index, 0));
    if (entry.isEmpty()) return false;
    *rect = screenRectOf(list->viewport(), entry);
    return true;
}

int32_t getActiveMenuBarEntry(WindowRef window) {
    QMainWindow* host = windowHost(window);
    auto* bar = host ? qobject_cast<QMenuBar*>(host->menuWidget()) : nullptr;
    if (!bar || !bar->activeAction()) return -1;
    return (int32_t)bar->actions().indexOf(bar->activeAction());
}

bool getShownMessageBoxText(char* text, int32_t capacity) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (!box || !box->isVisible()) continue;
        QByteArray bytes = box->text().toUtf8();
        if (text && capacity > 0) {
            int32_t n = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
            memcpy(text, bytes.constData(), (size_t)n);
            text[n] = 0;
        }
        return true;
    }
    return false;
}

bool getMessageBoxButtonScreenRect(const char* label, PixelRect* rect) {
    QAbstractButton* button = label ? messageBoxButton(label) : nullptr;
    if (!button || !button->isVisible()) return false;
    *rect = screenRectOf(button, button->rect());
    return true;
}

namespace {

bool copyTitleOfShown(QWidget* modal, char* title, int32_t capacity) {
    if (!modal || !modal->isVisible()) return false;
    QByteArray bytes = modal->windowTitle().toUtf8();
    if (title && capacity > 0) {
        int32_t n = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
        memcpy(title, bytes.constData(), (size_t)n);
        title[n] = 0;
    }
    return true;
}

}  // namespace

bool getShownModalWindowTitle(char* title, int32_t capacity) {
    return copyTitleOfShown(QApplication::activeModalWidget(), title, capacity);
}

bool getShownFileDialogTitle(char* title, int32_t capacity) {
    return copyTitleOfShown(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()), title, capacity);
}

bool getShownFileDialogFolder(char* folder, int32_t capacity) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || !folder || capacity <= 0) return false;
    QByteArray bytes = dialog->directory().absolutePath().toLocal8Bit();
    int32_t n = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
    memcpy(folder, bytes.constData(), (size_t)n);
    folder[n] = 0;
    return true;
}

bool getShownFileDialogName(char* name, int32_t capacity) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || !name || capacity <= 0) return false;
    // The name field of Qt's own (not the native) file dialog.
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!field) return false;
    QByteArray bytes = field->text().toLocal8Bit();
    int32_t n = std::min<int32_t>((int32_t)bytes.size(), capacity - 1);
    memcpy(name, bytes.constData(), (size_t)n);
    name[n] = 0;
    return true;
}

bool chooseShownFileDialogType(int32_t position) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return false;
    const QStringList types = dialog->nameFilters();
    if (position < 1 || position > (int32_t)types.size()) return false;
    dialog->selectNameFilter(types[(qsizetype)position - 1]);
    return dialog->selectedNameFilter() == types[(qsizetype)position - 1];
}

void scheduleSimulatedInput(int32_t milliseconds, void (*step)(void* context), void* context) {
    if (!step || !QCoreApplication::instance()) return;
    QTimer::singleShot(std::max(0, milliseconds), QCoreApplication::instance(), [step, context]() { step(context); });
}
