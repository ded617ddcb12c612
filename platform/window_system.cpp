// Windows, window classes and the message queue on Qt widgets. Input events
// are queued as the program's messages and dispatched by its own loop; paint,
// size and creation are delivered at once, as the window procedures expect.
#include "platform/window_system.h"
#include "platform/dialog_templates.h"
#include "platform/window_scroll_bars.h"
#include "platform/menus.h"
#include "platform/qt_bridge.h"
#include "platform/x_display_probe.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

uint8_t messageSuppressionFlag = 0;
void* programInstance = nullptr;

namespace {

struct WindowClassRecord {
    std::string name;
    WindowClassSpec spec;
};

class WindowWidget;
class ScrollFrame;

}  // namespace

struct PlatformWindow {
    const WindowClassRecord* windowClass = nullptr;
    WindowProc procedure = nullptr;
    WindowWidget* widget = nullptr;    // the client area
    QWidget* outer = nullptr;          // the whole window: the widget itself, or the host of a top-level window
    WindowRef parent = nullptr;
    WindowRef owner = nullptr;
    uint32_t style = 0;
    std::string title;
    intptr_t userData = 0;
    QImage backBuffer;
    bool eraseNeeded = true;
    int painting = 0;
    bool destroyed = false;
    std::map<uint32_t, QTimer*> timers;
    QSize programSize;   // outer size the program last gave a top-level window; any other is the user's
    int sizing = 0;      // inside the client area's size message
    ScrollFrame* scrollFrame = nullptr;   // holds the client area and its scroll bars, when the style asks for them
    ScrollBarState scrollStates[2] = {{0, 100, 0, 0}, {0, 100, 0, 0}};
    bool scrollBarShown[2] = {false, false};
    bool lostActivationToPopup = false;   // went inactive while a popup of the program showed
};

namespace {

struct QueuedMessage {
    MessageRecord record;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    bool hasInputState;
    uint16_t character;          // text of a key press, for the character message
};

QApplication* application = nullptr;
// Registered for the whole run; owned here, so they go with the program.
std::vector<std::unique_ptr<WindowClassRecord>> windowClasses;
std::vector<PlatformWindow*> liveWindows;
struct DeadWindow {
    QWidget* outer;
    std::function<bool()> busy;
};
std::vector<DeadWindow> deadWidgets;
// Destroyed child windows wait under this hidden widget until they can be deleted.
// Handing them to a parent, rather than to none, takes them off their old window's
// repaint lists, which would otherwise still name them at its next paint.
QWidget* deadChildHolder = nullptr;
std::deque<QueuedMessage> messageQueue;
KeyboardHookProc keyboardHook = nullptr;
ModalPumpProc modalPump = nullptr;
MessageBoxResponder messageBoxResponder = nullptr;
int32_t doubleClickMilliseconds = 500;

// Key and button state as of the last input message taken from the queue.
// A modifier that only a pointer or key message's state reported, with no press of its own
// seen, stays unconfirmed until the keyboard is asked: a touch pad's pinch comes as a wheel
// with Ctrl and no key at all, and a key let go of while another window has the keyboard
// never comes; either kept Ctrl held, and the idle step tracked the member probe at a
// whole core until Ctrl was pressed again.
struct QueueKeyState {
    bool down[256];
    Qt::KeyboardModifiers unconfirmed;
};
QueueKeyState queueKeys;
Qt::MouseButtons queueButtons;
// The pointer as of the last mouse message taken from the queue.
WindowRef queuePointerWindow = nullptr;
PixelPoint queuePointerPoint = {0, 0};
bool capsLockOn = false;         // without an X display: each Caps Lock press seen toggles it
uint16_t lastRemovedKeyCharacter = 0;
MessageRecord lastRemovedKeyRecord;

QElapsedTimer& programClock() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer;
}

int32_t currentTicks() { return (int32_t)(programClock().elapsed() * 60 / 1000); }

const WindowClassRecord* findClass(const char* name) {
    if (!name) return nullptr;
    for (const auto& c : windowClasses)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

bool isListed(WindowRef window) {
    return window && std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
}

bool isLive(WindowRef window) { return isListed(window) && !window->destroyed; }

QColor brushColor(int16_t code) {
    switch (code) {
    case stockBrushWhite: return QColor(255, 255, 255);
    case stockBrushBlack: return QColor(0, 0, 0);
    default: return QColor(192, 192, 192);
    }
}

uint16_t virtualKeyFromQt(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return (uint16_t)('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return (uint16_t)('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return (uint16_t)(vkF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return vkBackspace;
    case Qt::Key_Tab: case Qt::Key_Backtab: return vkTab;
    case Qt::Key_Return: case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Shift: return vkShift;
    case Qt::Key_Control: return vkControl;
    case Qt::Key_Alt: case Qt::Key_AltGr: return vkAlt;
    case Qt::Key_Pause: return vkPause;
    case Qt::Key_CapsLock: return vkCapsLock;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_PageUp: return vkPageUp;
    case Qt::Key_PageDown: return vkPageDown;
    case Qt::Key_End: return vkEnd;
    case Qt::Key_Home: return vkHome;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Insert: return vkInsert;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Asterisk: return vkMultiply;
    case Qt::Key_Plus: return vkAdd;
    case Qt::Key_Minus: return vkSubtract;
    case Qt::Key_Slash: return vkDivide;
    case Qt::Key_NumLock: return vkNumLock;
    case Qt::Key_ScrollLock: return vkScrollLock;
    default: return 0;
    }
}

uintptr_t mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uintptr_t flags = 0;
    if (buttons & Qt::LeftButton) flags |= mouseKeyLeft;
    if (buttons & Qt::RightButton) flags |= mouseKeyRight;
    if (buttons & Qt::MiddleButton) flags |= mouseKeyMiddle;
    if (modifiers & Qt::ShiftModifier) flags |= mouseKeyShift;
    if (modifiers & Qt::ControlModifier) flags |= mouseKeyControl;
    return flags;
}

void enqueue(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng,
             bool hasInputState = false, Qt::KeyboardModifiers modifiers = {},
             Qt::MouseButtons buttons = {}, uint16_t character = 0) {
    QueuedMessage q;
    q.record.window = window;
    q.record.message = message;
    q.record.word = word;
    q.record.lng = lng;
    q.record.time = currentTicks();
    QPoint p = application ? QCursor::pos() : QPoint(0, 0);
    q.record.point = PixelPoint{p.x(), p.y()};
    q.modifiers = modifiers;
    q.buttons = buttons;
    q.hasInputState = hasInputState;
    q.character = character;
    messageQueue.push_back(q);
}

// A popup of the program takes the keyboard while it shows. Where the window system
// calls that a change of the active window, the window under the popup is told so
// (long = activationByOwnPopup) as the popup opens and as it closes, and can tell a
// menu's closing from the user coming back to it from another window. The mark lasts
// until another window of the program is active or the program is left.
void enqueueActivation(PlatformWindow* window, bool active) {
    const bool popupShown = QApplication::activePopupWidget() != nullptr;
    bool byPopup = popupShown;
    if (!active) {
        window->lostActivationToPopup = popupShown;
    } else {
        byPopup = byPopup || window->lostActivationToPopup;
        for (PlatformWindow* w : liveWindows) w->lostActivationToPopup = false;
    }
    enqueue(window, msgActivate, active ? 1 : 0, byPopup ? activationByOwnPopup : 0);
}

// The program left for another: a popup's mark no longer explains the next activation.
void forgetPopupActivations(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) return;
    for (PlatformWindow* w : liveWindows) w->lostActivationToPopup = false;
}

// Counts the event handlers of a widget that are running, so that a window
// destroyed from inside one of them is deleted only after it returns.
struct HandlerScope {
    int& depth;
    explicit HandlerScope(int& d) : depth(d) { ++depth; }
    ~HandlerScope() { --depth; }
};

class WindowWidget : public QWidget {
public:
    WindowWidget(PlatformWindow* window, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), window_(window) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    PlatformWindow* platformWindow() const { return window_; }
    void detach() { window_ = nullptr; }
    bool busy() const { return handlerDepth_ > 0; }

protected:
    void paintEvent(QPaintEvent*) override {
        HandlerScope scope(handlerDepth_);
        if (!window_) return;
        PlatformWindow* w = window_;
        QImage* buffer = windowBackBuffer(w);
        if (w->eraseNeeded) {
            buffer->fill(windowBackgroundColor(w));
            w->eraseNeeded = false;
        }
        w->painting++;
        sendMessage(w, msgPaint, 0, 0);
        if (!window_) return;   // destroyed by its own paint message
        w->painting--;
        QPainter painter(this);
        painter.drawImage(0, 0, w->backBuffer);
    }
    void resizeEvent(QResizeEvent* event) override {
        HandlerScope scope(handlerDepth_);
        if (!window_) return;
        windowBackBuffer(window_);
        QWidget* top = window_->outer;
        // A top-level window sized by its border (not by the program) hears of it first, as
        // the window system's sizing notice would tell it.
        if (top != this && top->isWindow() && top->windowState() == Qt::WindowNoState &&
            top->size() != window_->programSize) {
            window_->programSize = top->size();
            sendMessage(window_, msgSizing, 0, 0);
            if (!window_) return;
        }
        uintptr_t type = top->isMinimized() ? sizeMinimized : (top->isMaximized() ? sizeMaximized : sizeRestored);
        PlatformWindow* w = window_;
        ++w->sizing;
        sendMessage(w, msgSize, type, packPoint(event->size().width(), event->size().height()));
        if (window_) --w->sizing;
    }
    void moveEvent(QMoveEvent*) override {
        HandlerScope scope(handlerDepth_);
        if (!window_ || window_->outer != this) return;
        QPoint origin = mapToGlobal(QPoint(0, 0));
        sendMessage(window_, msgMove, 0, packPoint(origin.x(), origin.y()));
    }
    void closeEvent(QCloseEvent* event) override {
        // The program decides: its close message may destroy the window or not.
        event->ignore();
        if (window_) enqueue(window_, msgClose, 0, 0);
    }
    void changeEvent(QEvent* event) override {
        HandlerScope scope(handlerDepth_);
        QWidget::changeEvent(event);
        if (!window_ || window_->outer != this) return;
        if (event->type() == QEvent::ActivationChange)
            enqueueActivation(window_, isActiveWindow());
        else if (event->type() == QEvent::WindowStateChange)
            sendMessage(window_, msgSize, isMinimized() ? sizeMinimized : (isMaximized() ? sizeMaximized : sizeRestored),
                        packPoint(width(), height()));
    }
    void keyPressEvent(QKeyEvent* event) override { queueKey(event, msgKeyDown); }
    void keyReleaseEvent(QKeyEvent* event) override { queueKey(event, msgKeyUp); }
    void mouseMoveEvent(QMouseEvent* event) override { queueMouse(event, msgMouseMove); }
    void mousePressEvent(QMouseEvent* event) override {
        uint32_t message = event->button() == Qt::RightButton ? msgRightButtonDown
                         : event->button() == Qt::MiddleButton ? msgMiddleButtonDown
                         : msgLeftButtonDown;
        queueMouse(event, message);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        uint32_t message = event->button() == Qt::RightButton ? msgRightButtonUp
                         : event->button() == Qt::MiddleButton ? msgMiddleButtonUp
                         : msgLeftButtonUp;
        queueMouse(event, message);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        bool wantsDoubleClicks = window_ && window_->windowClass &&
                                 (window_->windowClass->spec.style & classStyleDoubleClicks);
        uint32_t message;
        if (event->button() == Qt::RightButton)
            message = wantsDoubleClicks ? msgRightButtonDoubleClick : msgRightButtonDown;
        else if (event->button() == Qt::MiddleButton)
            message = msgMiddleButtonDown;
        else
            message = wantsDoubleClicks ? msgLeftButtonDoubleClick : msgLeftButtonDown;
        queueMouse(event, message);
    }
    // The program takes one wheel message per notch (120). A high-resolution wheel or a
    // touchpad sends parts of a notch, and events that turn nothing at a scroll's start and
    // end: passed on one by one, each zoomed a whole step, the empty ones out, so a flick of
    // two notches shrank the model out of sight. They are added up into whole notches.
    void wheelEvent(QWheelEvent* event) override {
        if (!window_) return;
        wheelRemainder_ += event->angleDelta().y();
        int notches = wheelRemainder_ / wheelNotch;
        wheelRemainder_ -= notches * wheelNotch;
        QPoint global = event->globalPosition().toPoint();
        uintptr_t flags = mouseKeyFlags(event->buttons(), event->modifiers());
        for (int distance = notches > 0 ? wheelNotch : -wheelNotch; notches != 0;
             notches += notches > 0 ? -1 : 1)
            enqueue(window_, msgMouseWheel, flags | ((uintptr_t)(uint16_t)(int16_t)distance << 16),
                    packPoint(global.x(), global.y()), true, event->modifiers(), event->buttons());
    }
    void focusInEvent(QFocusEvent*) override {
        if (window_) enqueue(window_, msgSetFocus, 0, 0);
    }
    void focusOutEvent(QFocusEvent*) override {
        if (window_) enqueue(window_, msgKillFocus, 0, 0);
    }

private:
    void queueKey(QKeyEvent* event, uint32_t message) {
        if (!window_) return;
        uint16_t key = virtualKeyFromQt(event->key());
        if (key == 0) return;
        intptr_t lng = 1;
        if (event->isAutoRepeat()) lng |= (intptr_t)1 << 30;
        if (message == msgKeyUp) lng |= (intptr_t)3 << 30;
        uint16_t character = 0;
        QString text = event->text();
        if (message == msgKeyDown && text.size() == 1 && text[0].unicode() < 256 && text[0].unicode() >= 8)
            character = text[0].unicode();
        Qt::KeyboardModifiers modifiers = event->modifiers();
        enqueue(window_, message, key, lng, true, modifiers, QGuiApplication::mouseButtons(), character);
    }
    void queueMouse(QMouseEvent* event, uint32_t message) {
        if (!window_) return;
        QPoint p = event->position().toPoint();
        enqueue(window_, message, mouseKeyFlags(event->buttons(), event->modifiers()), packPoint(p.x(), p.y()),
                true, event->modifiers(), event->buttons());
    }

    static constexpr int wheelNotch = 120;
    PlatformWindow* window_;
    int handlerDepth_ = 0;
    int wheelRemainder_ = 0;   // the turn of the wheel short of a whole notch
};

// A window with scroll bars: its client area with the bars along its right and
// bottom edges, as the window system lays them out outside the client area.
class ProgramScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    QRect partRect(QStyle::SubControl part) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    }
};

class ScrollFrame : public QWidget {
public:
    ScrollFrame(PlatformWindow* window, QWidget* parent, uint32_t style) : QWidget(parent), window_(window) {
        corner_ = new QWidget(this);
        corner_->setAutoFillBackground(true);
        for (int bar = 0; bar < 2; ++bar) {
            bool wanted = (style & (bar == 0 ? windowStyleHorizontalScroll : windowStyleVerticalScroll)) != 0;
            if (!wanted) continue;
            auto* b = new ProgramScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
            b->setRange(0, 100);
            b->setFocusPolicy(Qt::NoFocus);
            bars_[bar] = b;
            window->scrollBarShown[bar] = true;
            uint32_t message = bar == 0 ? msgHorizontalScroll : msgVerticalScroll;
            auto post = [this, b, message](uint16_t code) {
                if (!window_) return;
                postMessage(window_, message, (uintptr_t)code | ((uintptr_t)(uint16_t)b->sliderPosition() << 16), 0);
            };
            QObject::connect(b, &QAbstractSlider::actionTriggered, [post](int action) {
                switch (action) {
                case QAbstractSlider::SliderSingleStepSub: post(scrollLineUp); break;
                case QAbstractSlider::SliderSingleStepAdd: post(scrollLineDown); break;
                case QAbstractSlider::SliderPageStepSub: post(scrollPageUp); break;
                case QAbstractSlider::SliderPageStepAdd: post(scrollPageDown); break;
                case QAbstractSlider::SliderToMinimum: post(scrollTop); break;
                case QAbstractSlider::SliderToMaximum: post(scrollBottom); break;
                case QAbstractSlider::SliderMove: post(scrollThumbTrack); break;
                default: break;
                }
            });
            QObject::connect(b, &QAbstractSlider::sliderReleased, [post] { post(scrollThumbPosition); });
        }
    }
    PlatformWindow* platformWindow() const { return window_; }
    void detach() { window_ = nullptr; }
    ProgramScrollBar* bar(int16_t which) const { return which == 0 || which == 1 ? bars_[which] : nullptr; }
    int thickness() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }
    // The client area takes what the shown bars leave.
    void layoutParts() {
        if (!window_) return;
        int extent = thickness();
        bool across = bars_[0] && window_->scrollBarShown[0], down = bars_[1] && window_->scrollBarShown[1];
        int w = std::max(1, width() - (down ? extent : 0)), h = std::max(1, height() - (across ? extent : 0));
        QRect client(0, 0, w, h);
        if (window_->widget && window_->widget->geometry() != client) window_->widget->setGeometry(client);
        if (bars_[0]) {
            bars_[0]->setGeometry(0, h, w, extent);
            bars_[0]->setVisible(across);
        }
        if (bars_[1]) {
            bars_[1]->setGeometry(w, 0, extent, h);
            bars_[1]->setVisible(down);
        }
        corner_->setGeometry(w, h, extent, extent);
        corner_->setVisible(across && down);
    }

protected:
    void resizeEvent(QResizeEvent*) override { layoutParts(); }
    void moveEvent(QMoveEvent*) override {
        if (!window_ || window_->outer != this) return;
        QPoint origin = window_->widget->mapToGlobal(QPoint(0, 0));
        sendMessage(window_, msgMove, 0, packPoint(origin.x(), origin.y()));
    }

private:
    PlatformWindow* window_;
    ProgramScrollBar* bars_[2] = {nullptr, nullptr};
    QWidget* corner_ = nullptr;
};

// The frame the window manager draws about a top-level window (_NET_FRAME_EXTENTS:
// left, right, top, bottom); false without an X connection or before it sets them.
bool readFrameExtents(WId window, QMargins* extents) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window) return false;
    static const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    xcb_atom_t extentsAtom = atom->atom;
    free(atom);
    if (extentsAtom == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, (xcb_window_t)window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool found = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 16;
    if (found) {
        auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        *extents = QMargins((int)v[0], (int)v[2], (int)v[1], (int)v[3]);
    }
    free(reply);
    return found;
}

// The top-level window around the client area of an overlapped or popup window:
// it carries the title, the frame and (for the frame window) the menu bar.
class HostWindow : public QMainWindow {
public:
    HostWindow(PlatformWindow* window, QWidget* parent, Qt::WindowFlags flags)
        : QMainWindow(parent, flags), window_(window) {}
    void detach() { window_ = nullptr; }
    bool busy() const { return handlerDepth_ > 0; }
    // The window manager changed the frame about the window: fit it again once Qt has
    // taken the change in.
    void refitToScreenSoon() {
        QTimer::singleShot(0, this, [this] { keepFrameWithinScreen(); });
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (window_) enqueue(window_, msgClose, 0, 0);
    }
    void moveEvent(QMoveEvent*) override {
        HandlerScope scope(handlerDepth_);
        keepFrameWithinScreen();
        if (!window_) return;
        QPoint origin = window_->widget->mapToGlobal(QPoint(0, 0));
        sendMessage(window_, msgMove, 0, packPoint(origin.x(), origin.y()));
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        keepFrameWithinScreen();
    }
    void changeEvent(QEvent* event) override {
        HandlerScope scope(handlerDepth_);
        QMainWindow::changeEvent(event);
        if (!window_) return;
        if (event->type() == QEvent::ActivationChange)
            enqueueActivation(window_, isActiveWindow());
        else if (event->type() == QEvent::WindowStateChange)
            sendMessage(window_, msgSize, isMinimized() ? sizeMinimized : (isMaximized() ? sizeMaximized : sizeRestored),
                        packPoint(window_->widget->width(), window_->widget->height()));
    }

private:
    // A window restored from maximized gets back the size it was made with; for a frame
    // made as large as the work area, the window manager's title bar and borders then
    // hang past the screen's edge. Only a frame larger than the area is shrunk and
    // moved; a smaller one the user moves part off the screen stays where it is put.
    void keepFrameWithinScreen() {
        if (fitting_ || !isVisible() || windowState() != Qt::WindowNoState || !screen()) return;
        QRect area = screen()->availableGeometry(), outer = frameGeometry();
        // Qt's own frame margins lag behind the window manager's while it restores the
        // window; the extents it publishes are current.
        QMargins extents;
        if (readFrameExtents(internalWinId(), &extents))
            outer = geometry().marginsAdded(extents);
        else
            extents = QMargins(geometry().left() - outer.left(), geometry().top() - outer.top(),
                               outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
        int excessWidth = outer.width() - area.width(), excessHeight = outer.height() - area.height();
        if (excessWidth <= 0 && excessHeight <= 0) return;
        fitting_ = true;
        QSize size(width() - std::max(excessWidth, 0), height() - std::max(excessHeight, 0));
        QPoint corner(std::clamp(outer.left(), area.left(), area.right() + 1 - (outer.width() - std::max(excessWidth, 0))),
                      std::clamp(outer.top(), area.top(), area.bottom() + 1 - (outer.height() - std::max(excessHeight, 0))));
        // The client is placed by the extents just read: move() would place the frame by
        // Qt's margins, which may still be the old ones, and leave it a border off the screen.
        setGeometry(QRect(corner + QPoint(extents.left(), extents.top()), size));
        fitting_ = false;
    }

    PlatformWindow* window_;
    int handlerDepth_ = 0;
    bool fitting_ = false;
};

// The client area of a top-level window takes its size at once, as the
// window system gives it before the creation message; Qt would wait for the first show.
void fitClientArea(PlatformWindow* window) {
    if (auto* host = dynamic_cast<QMainWindow*>(window->outer)) {
        host->layout()->activate();
        QRect area = host->contentsRect();
        if (QWidget* bar = host->menuWidget()) area.setTop(area.top() + bar->sizeHint().height());
        QWidget* client = window->scrollFrame ? static_cast<QWidget*>(window->scrollFrame) : window->widget;
        if (client->geometry() != area) client->setGeometry(area);
    }
    // A hidden window hears of its sizes only when shown: the bars are placed now.
    if (window->scrollFrame) window->scrollFrame->layoutParts();
}

void deleteDeadWidgets() {
    for (size_t i = 0; i < deadWidgets.size();) {
        if (deadWidgets[i].busy()) {
            ++i;
            continue;
        }
        QWidget* outer = deadWidgets[i].outer;
        deadWidgets.erase(deadWidgets.begin() + (long)i);
        delete outer;
    }
}

struct ModifierKey {
    uint16_t key;
    Qt::KeyboardModifier modifier;
};
constexpr ModifierKey modifierKeys[] = {
    {vkShift, Qt::ShiftModifier}, {vkControl, Qt::ControlModifier}, {vkAlt, Qt::AltModifier}};

// With the queue empty, an unconfirmed modifier the keyboard no longer holds is let go of.
void confirmHeldModifiers() {
    if (!queueKeys.unconfirmed || !application) return;
    Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    for (const ModifierKey& m : modifierKeys)
        if ((queueKeys.unconfirmed & m.modifier) && !(held & m.modifier)) {
            queueKeys.down[m.key] = false;
            queueKeys.unconfirmed &= ~m.modifier;
        }
}

void updateQueueInputState(const QueuedMessage& q) {
    const MessageRecord& r = q.record;
    bool isKey = r.message == msgKeyDown || r.message == msgKeyUp;
    if (isKey && r.word < 256) queueKeys.down[r.word] = (r.message == msgKeyDown);
    bool isMouse = r.message >= msgMouseMove && r.message <= msgMiddleButtonUp;
    if (isMouse && r.message != msgMouseWheel) {
        queuePointerWindow = r.window;
        queuePointerPoint = PixelPoint{lowWordSigned(r.lng), highWordSigned(r.lng)};
    }
    if (q.hasInputState) {
        queueButtons = q.buttons;
        bool modifierKey = isKey && (r.word == vkShift || r.word == vkControl || r.word == vkAlt);
        for (const ModifierKey& m : modifierKeys) {
            if (modifierKey) {
                if (r.word == m.key) queueKeys.unconfirmed &= ~m.modifier;
                continue;
            }
            bool held = (q.modifiers & m.modifier) != 0;
            if (held && !queueKeys.down[m.key]) queueKeys.unconfirmed |= m.modifier;
            if (!held) queueKeys.unconfirmed &= ~m.modifier;
            queueKeys.down[m.key] = held;
        }
    }
    if (r.message == msgKeyDown && r.word == vkCapsLock && !(r.lng & ((intptr_t)1 << 30))) capsLockOn = !capsLockOn;
    if (r.message == msgKeyDown) {
        lastRemovedKeyCharacter = q.character;
        lastRemovedKeyRecord = r;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Bridge for the other Qt files.

QWidget* windowWidget(WindowRef window) { return isLive(window) ? window->widget : nullptr; }

QMainWindow* windowHost(WindowRef window) {
    return isLive(window) ? dynamic_cast<QMainWindow*>(window->outer) : nullptr;
}

QImage* windowBackBuffer(WindowRef window) {
    if (!isLive(window)) return nullptr;
    QSize size = window->widget->size();
    size = size.expandedTo(QSize(1, 1));
    if (window->backBuffer.size() != size) {
        QImage resized(size, QImage::Format_RGB32);
        resized.fill(windowBackgroundColor(window));
        if (!window->backBuffer.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, window->backBuffer);
        }
        window->backBuffer = resized;
    }
    return &window->backBuffer;
}

void presentWindow(WindowRef window) {
    if (!isLive(window) || window->painting) return;
    window->widget->update();
}

bool isWindowBeingPainted(WindowRef window) { return isLive(window) && window->painting > 0; }

QColor windowBackgroundColor(WindowRef window) {
    if (!window || !window->windowClass) return QColor(255, 255, 255);
    return brushColor(window->windowClass->spec.background);
}

WindowRef windowFromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* ww = dynamic_cast<WindowWidget*>(w); ww && ww->platformWindow()) return ww->platformWindow();
        if (auto* f = dynamic_cast<ScrollFrame*>(w); f && f->platformWindow()) return f->platformWindow();
        if (auto* host = dynamic_cast<QMainWindow*>(w)) {
            if (auto* ww = dynamic_cast<WindowWidget*>(host->centralWidget()); ww && ww->platformWindow())
                return ww->platformWindow();
            if (auto* f = dynamic_cast<ScrollFrame*>(host->centralWidget()); f && f->platformWindow())
                return f->platformWindow();
        }
    }
    return nullptr;
}

bool postMessageWithInputState(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (window && !isLive(window)) return false;
    enqueue(window, message, word, lng, true, QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons());
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// A key let go of in a modal dialog never reaches the queue: the Ctrl of Ctrl+O released
// in the Open dialog stayed down for the program, whose idle step then tracked the member
// probe without rest. Outside a modal dialog a release keeps its place in the queue
// behind the messages before it.
class StrayKeyReleaseWatch : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && QApplication::activeModalWidget() &&
            !dynamic_cast<WindowWidget*>(target)) {
            uint16_t key = virtualKeyFromQt(static_cast<QKeyEvent*>(event)->key());
            if (key && key < 256) queueKeys.down[key] = false;
        }
        return false;
    }
};

}  // namespace

// A top-level window whose X window another client destroyed is closed as a click on
// its close button would close it: the program then ends in order instead of running
// on without its frame.
class OutsideDestructionWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
            for (PlatformWindow* w : liveWindows)
                if (!w->parent && !w->destroyed && w->outer->internalWinId() == (WId)changed->window)
                    if (auto* host = dynamic_cast<HostWindow*>(w->outer)) host->refitToScreenSoon();
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (PlatformWindow* w : liveWindows)
            if (!w->parent && !w->destroyed && w->outer->internalWinId() == (WId)destroyed->window)
                postMessage(w, msgClose, 0, 0);
        return false;
    }
};

bool initWindowSystem() {
    if (application) return true;
    const char* display = getenv("DISPLAY");
    const char* platform = getenv("QT_QPA_PLATFORM");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // Placing windows and the pointer does not work under Wayland: use X11 when there is one.
    if (!platform && display && *display) setenv("QT_QPA_PLATFORM", "xcb", 1);
    else if (!platform && !(display && *display) && !(wayland && *wayland)) return false;
    // Qt ends the process when it cannot reach the X server: ask first, giving a
    // display that is still starting a few seconds, so a refusal stays ours.
    const char* chosen = getenv("QT_QPA_PLATFORM");
    if (chosen && strcmp(chosen, "xcb") == 0 && !canReachXServer()) return false;
    static int argc = 1;
    static char name[] = "quadrivel";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
    // Qt hands the C library the user's locale; numbers in fields and files are written
    // and read with '.', so a comma locale must not turn 2.5 into "2,5" and back into 2.
    setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    application->installNativeEventFilter(new OutsideDestructionWatch);
    application->installEventFilter(new StrayKeyReleaseWatch);
    QObject::connect(application, &QGuiApplication::applicationStateChanged, forgetPopupActivations);
    programClock();
    return true;
}

bool isWindowSystemReady() { return application != nullptr; }

bool registerWindowClass(const WindowClassSpec& spec) {
    if (!spec.name || !spec.procedure || findClass(spec.name)) return false;
    auto record = std::make_unique<WindowClassRecord>();
    record->name = spec.name;
    record->spec = spec;
    record->spec.name = record->name.c_str();
    windowClasses.push_back(std::move(record));
    return true;
}

bool isWindowClassRegistered(const char* name) { return findClass(name) != nullptr; }

void unregisterAllWindowClasses() {
    windowClasses.clear();
}

WindowRef createWindow(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                       int32_t width, int32_t height, WindowRef parent, WindowRef owner,
                       intptr_t createParameter) {
    if (!application) return nullptr;
    const WindowClassRecord* windowClass = findClass(className);
    if (!windowClass) return nullptr;
    if (parent && !isLive(parent)) return nullptr;
    if (owner && !isLive(owner)) owner = nullptr;

    auto* window = new PlatformWindow;
    window->windowClass = windowClass;
    window->procedure = windowClass->spec.procedure;
    window->parent = (style & windowStyleChild) ? parent : nullptr;
    window->owner = (style & windowStyleChild) ? nullptr : (owner ? owner : parent);
    window->style = style;
    window->title = title ? title : "";

    bool scrolled = (style & (windowStyleHorizontalScroll | windowStyleVerticalScroll)) != 0;
    if (window->parent) {
        if (scrolled) {
            window->scrollFrame = new ScrollFrame(window, window->parent->widget, style);
            window->widget = new WindowWidget(window, window->scrollFrame, Qt::WindowFlags());
            window->outer = window->scrollFrame;
        } else {
            window->widget = new WindowWidget(window, window->parent->widget, Qt::WindowFlags());
            window->outer = window->widget;
        }
    } else {
        QWidget* ownerWidget = window->owner ? window->owner->outer : nullptr;
        Qt::WindowFlags flags = (style & windowStylePopup) ? Qt::Window | Qt::FramelessWindowHint
                              : (style & windowStyleToolWindow) ? Qt::Tool : Qt::Window;
        if (style & windowStyleTopMost) flags |= Qt::WindowStaysOnTopHint;
        if (style & windowStyleTransparent) flags |= Qt::FramelessWindowHint | Qt::WindowTransparentForInput;
        auto* host = new HostWindow(window, ownerWidget, flags);
        if (scrolled) {
            window->scrollFrame = new ScrollFrame(window, host, style);
            window->widget = new WindowWidget(window, window->scrollFrame, Qt::WindowFlags());
            host->setCentralWidget(window->scrollFrame);
        } else {
            window->widget = new WindowWidget(window, host, Qt::WindowFlags());
            host->setCentralWidget(window->widget);
        }
        host->setWindowTitle(QString::fromLocal8Bit(window->title.c_str()));
        window->outer = host;
    }
    if (style & windowStyleDisabled) window->outer->setEnabled(false);
    if (style & windowStyleTransparent) window->outer->setAttribute(Qt::WA_TransparentForMouseEvents);
    liveWindows.push_back(window);

    window->outer->move(x, y);
    window->outer->resize(std::max(1, width), std::max(1, height));
    window->programSize = window->outer->size();
    fitClientArea(window);
    windowBackBuffer(window);

    if (sendMessage(window, msgCreate, 0, createParameter) == -1) {
        destroyWindow(window);
        return nullptr;
    }
    if (isLive(window) && (style & windowStyleVisible)) window->outer->show();
    return isLive(window) ? window : nullptr;
}

bool destroyWindow(WindowRef window) {
    if (!isLive(window)) return false;
    window->destroyed = true;
    window->outer->hide();
    // The window first, then its children and owned windows, as the procedures expect.
    if (window->procedure) window->procedure(window, msgDestroy, 0, 0);
    std::vector<PlatformWindow*> dependants;
    for (PlatformWindow* w : liveWindows)
        if (w != window && !w->destroyed && (w->parent == window || w->owner == window)) dependants.push_back(w);
    for (PlatformWindow* w : dependants) destroyWindow(w);
    for (auto& timer : window->timers) delete timer.second;
    window->timers.clear();
    messageQueue.erase(std::remove_if(messageQueue.begin(), messageQueue.end(),
                                      [window](const QueuedMessage& q) { return q.record.window == window; }),
                       messageQueue.end());
    liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), window));
    WindowWidget* widget = window->widget;
    widget->detach();
    if (window->scrollFrame) window->scrollFrame->detach();
    if (auto* host = dynamic_cast<HostWindow*>(window->outer)) {
        host->detach();
        deadWidgets.push_back(DeadWindow{host, [host, widget] { return host->busy() || widget->busy(); }});
    } else {
        if (!deadChildHolder) deadChildHolder = new QWidget;
        QWidget* outer = window->outer;
        outer->setParent(deadChildHolder);
        deadWidgets.push_back(DeadWindow{outer, [widget] { return widget->busy(); }});
    }
    delete window;
    deleteDeadWidgets();
    return true;
}

bool isWindow(WindowRef window) { return isLive(window); }
bool isWindowVisible(WindowRef window) { return isLive(window) && window->outer->isVisible(); }
bool isWindowEnabled(WindowRef window) { return isLive(window) && window->outer->isEnabled(); }

void enableWindow(WindowRef window, bool enable) {
    if (isLive(window)) window->outer->setEnabled(enable);
}

void showWindow(WindowRef window, int32_t showCommand) {
    if (!isLive(window)) return;
    QWidget* w = window->outer;
    switch (showCommand) {
    case showHide: w->hide(); break;
    case showMinimized: w->showMinimized(); break;
    case showMaximized: w->showMaximized(); break;
    case showNoActivate:
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        break;
    default: w->show(); break;
    }
}

void updateWindow(WindowRef window) {
    if (isLive(window) && window->widget->isVisible()) window->widget->repaint();
}

void invalidateWindow(WindowRef window, bool erase) {
    if (!isLive(window)) return;
    if (erase) window->eraseNeeded = true;
    window->widget->update();
}

void validateWindowArea(WindowRef) {
    // Qt repaints only what it was asked to; nothing is pending to drop.
}

WindowRef getParentWindow(WindowRef window) { return isLive(window) ? window->parent : nullptr; }
WindowRef getOwnerWindow(WindowRef window) { return isLive(window) ? window->owner : nullptr; }

const char* getWindowClassName(WindowRef window) {
    return isLive(window) ? window->windowClass->name.c_str() : nullptr;
}

WindowProc getWindowProcedure(WindowRef window) { return isLive(window) ? window->procedure : nullptr; }

// A window keeps its data while it takes msgDestroy, so that its procedure can free it.
void setWindowUserData(WindowRef window, intptr_t data) {
    if (isListed(window)) window->userData = data;
}

intptr_t getWindowUserData(WindowRef window) { return isListed(window) ? window->userData : 0; }
uint32_t getWindowStyle(WindowRef window) { return isLive(window) ? window->style : 0; }
int32_t getLiveWindowCount() { return (int32_t)liveWindows.size(); }

void setWindowTitle(WindowRef window, const char* title) {
    if (!isLive(window)) return;
    window->title = title ? title : "";
    if (!window->parent) window->outer->setWindowTitle(QString::fromLocal8Bit(window->title.c_str()));
}

int32_t getWindowTitle(WindowRef window, char* buffer, int32_t capacity) {
    if (!buffer || capacity <= 0) return 0;
    buffer[0] = 0;
    if (!isLive(window)) return 0;
    int32_t n = (int32_t)std::min<size_t>(window->title.size(), (size_t)capacity - 1);
    memcpy(buffer, window->title.data(), (size_t)n);
    buffer[n] = 0;
    return n;
}

static QSize decorationSize(QWidget* w) {
    if (!w->isWindow()) return QSize(0, 0);
    return w->frameGeometry().size() - w->size();
}

void moveWindow(WindowRef window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (!isLive(window)) return;
    QWidget* w = window->outer;
    QSize extra = decorationSize(w);
    w->move(x, y);
    w->resize(std::max(1, width - extra.width()), std::max(1, height - extra.height()));
    window->programSize = w->size();
    fitClientArea(window);
    if (repaint) w->update();
}

void setWindowPosition(WindowRef window, int32_t x, int32_t y) {
    if (isLive(window)) window->outer->move(x, y);
}

void setWindowSize(WindowRef window, int32_t width, int32_t height) {
    if (!isLive(window)) return;
    QSize extra = decorationSize(window->outer);
    QSize size(std::max(1, width - extra.width()), std::max(1, height - extra.height()));
    window->programSize = size;
    if (window->sizing > 0 && window->outer != window->widget) {
        // Sized from its own size message: the layout of the size being handled would put
        // the client area back, so the new size follows once that is done.
        QTimer::singleShot(0, window->outer, [window, size] {
            if (!isLive(window)) return;
            window->outer->resize(size);
            fitClientArea(window);
        });
        return;
    }
    window->outer->resize(size);
    window->programSize = window->outer->size();
    fitClientArea(window);
}

void raiseWindow(WindowRef window) {
    if (!isLive(window)) return;
    window->outer->raise();
    if (window->outer->isWindow()) window->outer->activateWindow();
}

void getClientRect(WindowRef window, PixelRect* rect) {
    *rect = PixelRect{0, 0, 0, 0};
    if (!isLive(window)) return;
    rect->right = window->widget->width();
    rect->bottom = window->widget->height();
}

void getWindowRect(WindowRef window, PixelRect* rect) {
    *rect = PixelRect{0, 0, 0, 0};
    if (!isLive(window)) return;
    QWidget* w = window->outer;
    QRect r;
    if (w->isWindow()) {
        r = w->frameGeometry();
    } else {
        QPoint origin = w->mapToGlobal(QPoint(0, 0));
        r = QRect(origin, w->size());
    }
    *rect = PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void getClientRectOnScreen(WindowRef window, PixelRect* rect) {
    *rect = PixelRect{0, 0, 0, 0};
    if (!isLive(window)) return;
    QPoint origin = window->widget->mapToGlobal(QPoint(0, 0));
    *rect = PixelRect{origin.x(), origin.y(), origin.x() + window->widget->width(),
                      origin.y() + window->widget->height()};
}

bool isWindowMinimized(WindowRef window) { return isLive(window) && window->outer->isMinimized(); }

void setFocusWindow(WindowRef window) {
    if (isLive(window)) window->widget->setFocus();
}

WindowRef getFocusWindow() { return application ? windowFromWidget(QApplication::focusWidget()) : nullptr; }
WindowRef getActiveWindow() { return application ? windowFromWidget(QApplication::activeWindow()) : nullptr; }

// ---------------------------------------------------------------------------
// Messages

intptr_t sendMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (!isLive(window) && !(window && window->destroyed && message == msgDestroy)) return 0;
    if (!window->procedure) return defaultWindowProc(window, message, word, lng);
    return window->procedure(window, message, word, lng);
}

bool postMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (window && !isLive(window)) return false;
    enqueue(window, message, word, lng);
    return true;
}

void postQuitMessage(int32_t exitCode) { enqueue(nullptr, msgQuit, (uintptr_t)(uint32_t)exitCode, 0); }

bool peekMessage(MessageRecord* record, bool remove) {
    deleteDeadWidgets();
    if (messageQueue.empty() && application) QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!messageQueue.empty()) {
        QueuedMessage q = messageQueue.front();
        if (remove) messageQueue.pop_front();
        if (remove) updateQueueInputState(q);
        bool isKey = q.record.message == msgKeyDown || q.record.message == msgKeyUp;
        if (remove && isKey && keyboardHook && !messageSuppressionFlag) {
            if (keyboardHook(0, q.record.word, q.record.lng) != 0) {
                if (messageQueue.empty() && application) QCoreApplication::processEvents(QEventLoop::AllEvents);
                continue;  // the hook consumed the key
            }
        }
        if (record) *record = q.record;
        return true;
    }
    confirmHeldModifiers();
    return false;
}

bool translateMessage(const MessageRecord* record) {
    if (!record || record->message != msgKeyDown) return false;
    if (record->window != lastRemovedKeyRecord.window || record->word != lastRemovedKeyRecord.word ||
        lastRemovedKeyCharacter == 0)
        return false;
    if (queueKeys.down[vkControl]) return false;
    enqueue(record->window, msgChar, lastRemovedKeyCharacter, record->lng);
    lastRemovedKeyCharacter = 0;
    return true;
}

intptr_t dispatchMessage(const MessageRecord* record) {
    if (!record || !record->window) return 0;
    return sendMessage(record->window, record->message, record->word, record->lng);
}

intptr_t defaultWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t) {
    switch (message) {
    case msgClose:
        destroyWindow(window);
        return 0;
    case msgKeyDown:
        // F10 alone selects the menu bar of the window's top-level window.
        if (word == vkF10 && !queueKeys.down[vkShift] && !queueKeys.down[vkControl] && !queueKeys.down[vkAlt]) {
            WindowRef top = window;
            while (getParentWindow(top)) top = getParentWindow(top);
            selectMenuBarFromKeyboard(top);
        }
        return 0;
    default:
        return 0;
    }
}

// Blocks until the window system has an event or the time is up. Qt's processEvents
// with a time limit returns at once when nothing is pending, so a one-shot timer
// bounds a plain wait instead.
static void waitForOneEvent(int32_t milliseconds) {
    static QTimer* wakeUp = nullptr;
    if (!wakeUp) {
        wakeUp = new QTimer;
        wakeUp->setSingleShot(true);
    }
    wakeUp->start(std::max(1, milliseconds));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wakeUp->stop();
}

void waitForWindowSystemEvents(int32_t milliseconds) {
    if (!application || !messageQueue.empty()) return;
    waitForOneEvent(milliseconds);
}

int32_t getQueuedMessageCount() { return (int32_t)messageQueue.size(); }

void setModalPump(ModalPumpProc pump) { modalPump = pump; }

void pumpModalOnce() {
    if (modalPump) {
        modalPump();
        return;
    }
    MessageRecord record;
    if (peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    } else {
        waitForWindowSystemEvents(10);
    }
}

void runModalLoop(const bool* done) {
    while (!*done) pumpModalOnce();
}

bool isMouseButtonDownInQueueState() { return queueButtons != Qt::NoButton; }

WindowRef getQueuePointer(PixelPoint* point) {
    if (point) *point = queuePointerPoint;
    return queuePointerWindow;
}


void setKeyboardHook(KeyboardHookProc hook) { keyboardHook = hook; }
KeyboardHookProc getKeyboardHook() { return keyboardHook; }

bool isVirtualKeyDownInQueueState(uint16_t virtualKey) { return virtualKey < 256 && queueKeys.down[virtualKey]; }

// The X server's lock, which a press while another program had the keyboard changes too;
// without a display, the presses the program saw.
bool isCapsLockOn() {
    const int locked = readXCapsLockState();
    return locked >= 0 ? locked == 1 : capsLockOn;
}

bool isMouseButtonPhysicallyDown(uint32_t mouseKeyFlag) {
    if (!application) return false;
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (mouseKeyFlag) {
    case mouseKeyLeft: return buttons & Qt::LeftButton;
    case mouseKeyRight: return buttons & Qt::RightButton;
    case mouseKeyMiddle: return buttons & Qt::MiddleButton;
    default: return false;
    }
}

PixelPoint getCursorScreenPosition() {
    if (!application) return PixelPoint{0, 0};
    QPoint p = QCursor::pos();
    return PixelPoint{p.x(), p.y()};
}

void setCursorScreenPosition(int32_t x, int32_t y) {
    const char* keep = getenv("QUADRIVEL_KEEP_POINTER");
    if (keep && std::strcmp(keep, "1") == 0) return;
    if (application) QCursor::setPos(x, y);
}

int32_t getDoubleClickTime() { return doubleClickMilliseconds; }

void setDoubleClickTime(int32_t milliseconds) {
    doubleClickMilliseconds = milliseconds;
    if (application) QApplication::setDoubleClickInterval(milliseconds);
}

// ---------------------------------------------------------------------------
// Accelerators

struct AcceleratorTable {
    std::vector<AcceleratorEntry> entries;
};

AcceleratorTable* createAcceleratorTable(const AcceleratorEntry* entries, int32_t count) {
    auto* table = new AcceleratorTable;
    if (entries && count > 0) table->entries.assign(entries, entries + count);
    return table;
}

void destroyAcceleratorTable(AcceleratorTable* table) { delete table; }

int32_t getAcceleratorCount(const AcceleratorTable* table) { return table ? (int32_t)table->entries.size() : 0; }

bool translateAccelerator(WindowRef window, const AcceleratorTable* table, const MessageRecord* record) {
    if (!table || !record || !isLive(window) || record->message != msgKeyDown) return false;
    bool shift = isVirtualKeyDownInQueueState(vkShift);
    bool control = isVirtualKeyDownInQueueState(vkControl);
    bool alt = isVirtualKeyDownInQueueState(vkAlt);
    for (const AcceleratorEntry& e : table->entries) {
        if (e.key != record->word) continue;
        if (((e.flags & accelShift) != 0) != shift) continue;
        if (((e.flags & accelControl) != 0) != control) continue;
        if (((e.flags & accelAlt) != 0) != alt) continue;
        sendMessage(window, msgCommand, (uintptr_t)e.command | (1u << 16), 0);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Timers

bool setTimer(WindowRef window, uint32_t timerId, int32_t milliseconds) {
    if (!isLive(window) || milliseconds < 0) return false;
    QTimer*& timer = window->timers[timerId];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [window, timerId]() {
            if (!isLive(window)) return;
            // One timer message waits at a time, as with the window system's timers.
            for (const QueuedMessage& q : messageQueue)
                if (q.record.window == window && q.record.message == msgTimer && q.record.word == timerId) return;
            enqueue(window, msgTimer, timerId, 0);
        });
    }
    timer->start(std::max(1, milliseconds));
    return true;
}

bool killTimer(WindowRef window, uint32_t timerId) {
    if (!isLive(window)) return false;
    auto it = window->timers.find(timerId);
    if (it == window->timers.end()) return false;
    delete it->second;
    window->timers.erase(it);
    return true;
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Scroll bars of windows.

void setWindowScrollBar(WindowRef window, int16_t bar, const ScrollBarState& state, bool greyWhenUnscrollable) {
    if (!isLive(window) || !window->scrollFrame) return;
    ProgramScrollBar* b = window->scrollFrame->bar(bar);
    if (!b) return;
    int32_t page = std::max(0, state.page);
    int32_t last = std::max(state.minimum, state.maximum - std::max(page - 1, 0));   // the thumb's last position
    bool scrollable = last > state.minimum;
    ScrollBarState kept = state;
    kept.page = page;
    kept.position = std::clamp(state.position, state.minimum, last);
    window->scrollStates[bar] = kept;
    {
        QSignalBlocker quiet(b);
        b->setRange(state.minimum, last);
        b->setPageStep(std::max(page, 1));
        b->setValue(kept.position);
        b->setSliderPosition(kept.position);
        b->setEnabled(scrollable);
    }
    bool shown = scrollable || greyWhenUnscrollable;
    if (shown != window->scrollBarShown[bar]) {
        window->scrollBarShown[bar] = shown;
        window->scrollFrame->layoutParts();
    }
    b->update();
}

bool getWindowScrollBar(WindowRef window, int16_t bar, ScrollBarState* state) {
    if (!isLive(window) || !window->scrollFrame || !window->scrollFrame->bar(bar)) return false;
    *state = window->scrollStates[bar];
    return true;
}

bool isWindowScrollBarShown(WindowRef window, int16_t bar) {
    return isLive(window) && window->scrollFrame && window->scrollFrame->bar(bar) && window->scrollBarShown[bar];
}

bool isWindowScrollBarEnabled(WindowRef window, int16_t bar) {
    return isWindowScrollBarShown(window, bar) && window->scrollFrame->bar(bar)->isEnabled();
}

bool getWindowScrollBarPartRect(WindowRef window, int16_t bar, int16_t part, PixelRect* rect) {
    if (!isWindowScrollBarShown(window, bar)) return false;
    static const QStyle::SubControl parts[] = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarSubPage,
                                               QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarAddPage,
                                               QStyle::SC_ScrollBarAddLine};
    if (part < 0 || part > 4) return false;
    ProgramScrollBar* b = window->scrollFrame->bar(bar);
    QRect r = b->partRect(parts[part]);
    if (r.isEmpty()) return false;
    QPoint origin = b->mapTo(window->scrollFrame, r.topLeft()) - window->widget->pos();
    *rect = PixelRect{origin.x(), origin.y(), origin.x() + r.width(), origin.y() + r.height()};
    return true;
}

bool saveWindowImage(WindowRef window, const char* path) {
    if (!isLive(window) || !path) return false;
    return window->outer->grab().save(QString::fromLocal8Bit(path), "PNG");
}

bool saveRgbImageAsPng(const uint8_t* rgb, int32_t width, int32_t height, const char* path) {
    if (!rgb || width <= 0 || height <= 0 || !path) return false;
    QImage image(rgb, width, height, width * 3, QImage::Format_RGB888);
    return image.save(QString::fromLocal8Bit(path), "PNG");
}

void getDisplayMetrics(DisplayMetrics* metrics) {
    *metrics = DisplayMetrics{1024, 768, 1, 32};
    if (!application) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    metrics->width = screen->geometry().width();
    metrics->height = screen->geometry().height();
    metrics->planes = 1;
    metrics->bitsPerPixel = screen->depth();
}

void getDisplayWorkArea(PixelRect* area) {
    DisplayMetrics metrics;
    getDisplayMetrics(&metrics);
    *area = PixelRect{0, 0, metrics.width, metrics.height};
    QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return;
    QRect available = screen->availableGeometry();
    *area = PixelRect{available.left(), available.top(), available.left() + available.width(),
                      available.top() + available.height()};
}

void setMessageBoxResponder(MessageBoxResponder responder) { messageBoxResponder = responder; }

int32_t messageBox(WindowRef owner, const char* text, const char* title, uint32_t flags) {
    if (messageBoxResponder) return messageBoxResponder(text ? text : "", title ? title : "", flags);
    if (!application) return (flags & 0x0f) == boxYesNo ? answerNo : ((flags & 0x0f) == boxOk ? answerOk : answerCancel);

    QMessageBox box(isLive(owner) ? owner->outer->window() : nullptr);
    box.setWindowTitle(QString::fromLocal8Bit(title ? title : ""));
    box.setText(QString::fromLocal8Bit(text ? text : ""));
    switch (flags & 0xf0) {
    case boxIconError: box.setIcon(QMessageBox::Critical); break;
    case boxIconQuestion: box.setIcon(QMessageBox::Question); break;
    case boxIconWarning: box.setIcon(QMessageBox::Warning); break;
    case boxIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice { const char* label; int32_t answer; };
    std::vector<Choice> choices;
    switch (flags & 0x0f) {
    case boxOkCancel: choices = {{"OK", answerOk}, {"Cancel", answerCancel}}; break;
    case boxYesNoCancel: choices = {{"&Yes", answerYes}, {"&No", answerNo}, {"Cancel", answerCancel}}; break;
    case boxYesNo: choices = {{"&Yes", answerYes}, {"&No", answerNo}}; break;
    default: choices = {{"OK", answerOk}}; break;
    }
    int32_t escapeAnswer = choices.size() == 1 ? answerOk : (choices.back().answer == answerCancel ? answerCancel : answerNo);
    int32_t result = escapeAnswer;
    bool done = false;
    std::vector<QPushButton*> buttons;
    for (const Choice& c : choices) {
        QPushButton* b = box.addButton(QString::fromLatin1(c.label), QMessageBox::ActionRole);
        buttons.push_back(b);
        int32_t answer = c.answer;
        QObject::connect(b, &QPushButton::clicked, [&result, &done, answer]() {
            result = answer;
            done = true;
        });
    }
    size_t defaultIndex = (flags & boxDefaultSecond) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);
    if (choices.size() == 1 || choices.back().answer == answerCancel) box.setEscapeButton(buttons.back());
    QObject::connect(&box, &QMessageBox::finished, [&done]() { done = true; });
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    runModalLoop(&done);
    box.hide();
    return result;
}

// ---------------------------------------------------------------------------
// Added for the dialogs, the key helpers and the passing notice.

void gatherWindowSystemEvents(int32_t milliseconds) {
    if (!application) return;
    size_t before = messageQueue.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (milliseconds > 0 && messageQueue.size() == before) waitForOneEvent(milliseconds);
}

int32_t discardWindowMessages(WindowRef window) {
    size_t before = messageQueue.size();
    messageQueue.erase(std::remove_if(messageQueue.begin(), messageQueue.end(),
                                      [window](const QueuedMessage& q) { return q.record.window == window; }),
                       messageQueue.end());
    return (int32_t)(before - messageQueue.size());
}

