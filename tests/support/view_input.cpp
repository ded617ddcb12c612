// The window system's events for tests/support/view_input.h, kept here so that the
// tests that use them never read the toolkit's headers.
#include "tests/support/view_input.h"

// Before Qt, whose keywords this header's field names would meet.
#include "analysis/solvers/solution_storage.h"

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "analysis/options/results_discard.h"
#include "analysis/solvers/solver_status.h"
#include "graphics/views/pick_candidates.h"
#include "graphics/views/view_navigation.h"
#include "graphics/views/view_projection.h"
#include "model/analysis_kind.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/menus.h"
#include "tests/support/user_input.h"
#include "platform/tool_bar_controls.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/platform/simulated_input.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Right is tested before middle, so a mask holding both gives right; zero or a flag not tested
// here counts as the left button.
Qt::MouseButton toolkitButton(uint32_t button) {
    if (button & simulatedRight) return Qt::RightButton;
    if (button & simulatedMiddle) return Qt::MiddleButton;
    return Qt::LeftButton;
}

// Unlike the buttons, these flags add up: shift and control together give both modifiers, and zero
// gives none.
Qt::KeyboardModifiers toolkitModifiers(uint32_t modifiers) {
    Qt::KeyboardModifiers result;
    if (modifiers & simulatedShift) result |= Qt::ShiftModifier;
    if (modifiers & simulatedControl) result |= Qt::ControlModifier;
    if (modifiers & simulatedAlt) result |= Qt::AltModifier;
    return result;
}

// The widget under a client point of the view.
QWidget* viewWidgetAt(int32_t x, int32_t y, QPoint* global) {
    // The view's client point becomes a screen point by adding the client area's top left corner.
    // The global point is set even when no widget is found there.
    PixelRect screen;
    getClientRectOnScreen(currentViewWindow, &screen);
    *global = QPoint(screen.left + x, screen.top + y);
    return widgetAtScreenPoint(*global);
}

// button is the one whose state changes and held the set down after the event: a press passes the
// same button twice, a move passes no button with the held one, a release passes the button with
// none held. The target is looked up afresh for each event, so a path that leaves the widget it
// began on is delivered to whatever widget lies under each point.
void sendViewMouse(QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers) {
    QPoint global;
    QWidget* target = viewWidgetAt(x, y, &global);
    // A point with no widget under it is dropped silently, so callers learn of a miss only from
    // the missing effect.
    if (!target) return;
    QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), button, held, modifiers);
    // sendEvent handles the event before it returns, which is why an event on the stack will do.
    QApplication::sendEvent(target, &event);
}

// The keys the field tests press; 0 for any other.
int toolkitKey(uint16_t virtualKey) {
    // Zero is the mark for an unmapped key that pressKeyInField tests, so a new key must be added
    // here before a test can press it.
    switch (virtualKey) {
    case vkBackspace: return Qt::Key_Backspace;
    case vkDelete: return Qt::Key_Delete;
    case vkEnd: return Qt::Key_End;
    case vkHome: return Qt::Key_Home;
    case vkReturn: return Qt::Key_Return;
    case vkEscape: return Qt::Key_Escape;
    case vkTab: return Qt::Key_Tab;
    default: return 0;
    }
}

}  // namespace

// The path must hold at least one point, as its first and last are read unconditionally. With a
// single point no move is sent and the result is a plain click there.
void dragInView(const std::vector<PixelPoint>& path, uint32_t button, uint32_t modifiers) {
    Qt::MouseButton pressed = toolkitButton(button);
    Qt::KeyboardModifiers held = toolkitModifiers(modifiers);
    const PixelPoint& first = path.front();
    sendViewMouse(QEvent::MouseButtonPress, first.x, first.y, pressed, pressed, held);
    for (size_t i = 1; i < path.size(); ++i)
        sendViewMouse(QEvent::MouseMove, path[i].x, path[i].y, Qt::NoButton, pressed, held);
    const PixelPoint& last = path.back();
    sendViewMouse(QEvent::MouseButtonRelease, last.x, last.y, pressed, Qt::NoButton, held);
    pumpFor(120);
}

// Leaves the button down and does not run the event loop, so a test can look at the state in the
// middle of a drag. The drag goes on with moveInView and ends with releaseInView, given the same
// button.
void pressAndMoveInView(const std::vector<PixelPoint>& path, uint32_t button) {
    Qt::MouseButton pressed = toolkitButton(button);
    sendViewMouse(QEvent::MouseButtonPress, path.front().x, path.front().y, pressed, pressed, Qt::NoModifier);
    for (size_t i = 1; i < path.size(); ++i)
        sendViewMouse(QEvent::MouseMove, path[i].x, path[i].y, Qt::NoButton, pressed, Qt::NoModifier);
}

// Each move claims the button is held, though none is pressed here; it is meant to follow
// pressAndMoveInView.
void moveInView(const std::vector<PixelPoint>& path, uint32_t button) {
    Qt::MouseButton pressed = toolkitButton(button);
    for (const PixelPoint& p : path) sendViewMouse(QEvent::MouseMove, p.x, p.y, Qt::NoButton, pressed, Qt::NoModifier);
}

void releaseInView(int32_t x, int32_t y, uint32_t button) {
    Qt::MouseButton pressed = toolkitButton(button);
    sendViewMouse(QEvent::MouseButtonRelease, x, y, pressed, Qt::NoButton, Qt::NoModifier);
}

void clickInView(int32_t x, int32_t y, uint32_t modifiers) {
    dragInView({PixelPoint{x, y}}, simulatedLeft, modifiers);
}

// The angle is Qt's wheel angle, in eighths of a degree: 120 is one notch of a common mouse wheel,
// and the sign gives the direction.
void turnWheelInView(int32_t x, int32_t y, int angle) {
    QPoint global;
    QWidget* target = viewWidgetAt(x, y, &global);
    if (!target) return;
    QPointF local = target->mapFromGlobal(QPointF(global));
    QWheelEvent event(local, QPointF(global), QPoint(0, 0), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    pumpFor(120);
}

// The same turn for a window other than the current view, with the point in that window's client
// coordinates.
void turnWheelInWindow(WindowRef window, int32_t x, int32_t y, int angle) {
    PixelRect screen;
    getClientRectOnScreen(window, &screen);
    QPoint global(screen.left + x, screen.top + y);
    QWidget* target = widgetAtScreenPoint(global);
    if (!target) return;
    QWheelEvent event(target->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(0, 0), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    pumpFor(120);
}

// One turn delivered as a touchpad does, in small updates between a begin and an end that carry no
// angle. With an angle of 120 and 4 parts the widget sees 0, then 30 four times, then 0. With less
// than one part nothing is sent at all.
void turnWheelInPartsInView(int32_t x, int32_t y, int angle, int parts) {
    QPoint global;
    QWidget* target = viewWidgetAt(x, y, &global);
    if (!target || parts < 1) return;
    QPointF local = target->mapFromGlobal(QPointF(global));
    auto send = [&](int part, Qt::ScrollPhase phase) {
        QWheelEvent event(local, QPointF(global), QPoint(0, 0), QPoint(0, part), Qt::NoButton, Qt::NoModifier, phase,
                          false);
        QApplication::sendEvent(target, &event);
    };
    send(0, Qt::ScrollBegin);
    for (int k = 0; k < parts; ++k) send(angle / parts, Qt::ScrollUpdate);
    send(0, Qt::ScrollEnd);
    pumpFor(120);
}

// Returns the scale from before the turn, for the caller to compare with the new one; 0 means the
// scale did not change within three seconds.
double zoomOutOneNotchAtViewCentre() {
    // Static so that the waiting lambda below can read it without capturing anything.
    static double before;
    before = ViewState.mainScale;
    PixelRect client;
    getClientRect(currentViewWindow, &client);
    turnWheelInView(client.right / 2, client.bottom / 2, -120);
    if (!pumpUntil([] { return ViewState.mainScale != before; }, 3000)) return 0;
    pumpFor(50);
    return before;
}

// False for a key that toolkitKey does not know, with nothing pressed.
bool pressKeyInField(const PixelRect& r, uint16_t virtualKey) {
    int key = toolkitKey(virtualKey);
    return key && pressKeyAt(r, key);
}

bool typeTextInField(const PixelRect& r, const char* text) { return typeTextAt(r, text); }

bool enterInCoordinateBarField(int16_t field, const char* text, uint32_t modifiers) {
    // Keys go to the active window, and other tests on the display may have taken the activation
    // away.
    activateWindowForInput(mainFrameWindow);
    PixelRect r;
    if (!getBarItemRect(toolBarWindow, field, &r)) return false;
    simulateClick(toolBarWindow, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(30);
    simulateKey(vkEnd);
    // From the end of the text, eight backspaces empty a field of up to eight characters. The
    // modifiers apply to the closing Return only, not to the typing.
    for (int k = 0; k < 8; ++k) simulateKey(vkBackspace);
    simulateTypedText(text);
    simulateKey(vkReturn, modifiers);
    pumpFor(80);
    return true;
}

// Compares the width of the widget at the control's centre with the width Qt asks for its content,
// so the control must be on screen with nothing over it. A null control gives false.
bool controlHoldsItsLabel(WindowRef control) {
    if (!control) return false;
    PixelRect r;
    getWindowRect(control, &r);
    QWidget* widget = widgetAtScreenPoint(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return widget && widget->width() >= widget->sizeHint().width();
}

std::vector<uint32_t> dialogItemColours(WindowRef dialog, int16_t item, const char* name, int32_t* width) {
    return windowColours(getDialogItem(dialog, item), name, width);
}

// Colours run row by row from the top, so pixel (x, y) is at y * width + x. An empty result means
// the window was null or its image could not be saved or read back; width is then left untouched.
std::vector<uint32_t> windowColours(WindowRef window, const char* name, int32_t* width) {
    std::string path = testArtifactPath((std::string(name) + ".png").c_str());
    if (!window || !saveWindowImage(window, path.c_str())) return {};
    QImage image(QString::fromLocal8Bit(path.c_str()));
    if (image.isNull()) return {};
    std::vector<uint32_t> colours;
    colours.reserve((size_t)image.width() * (size_t)image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            // Red goes into the lowest byte: red 255, green 128, blue 0 becomes 255 + 128 * 256 =
            // 33023. The alpha is dropped.
            colours.push_back((uint32_t)qRed(p) | (uint32_t)qGreen(p) << 8 | (uint32_t)qBlue(p) << 16);
        }
    if (width) *width = image.width();
    return colours;
}

std::vector<uint8_t> dialogItemGreyLevels(WindowRef dialog, int16_t item, const char* name, int32_t* width) {
    std::vector<uint8_t> levels;
    // The level is the darkest of the three channels, so coloured ink counts as dark as black:
    // pure red gives 0, and only white gives 255.
    for (uint32_t c : dialogItemColours(dialog, item, name, width))
        levels.push_back((uint8_t)std::min({c & 255u, (c >> 8) & 255u, (c >> 16) & 255u}));
    return levels;
}

bool replaceDialogFieldText(WindowRef dialog, int16_t item, const char* text) {
    PixelRect r;
    getDialogItemScreenRect(dialog, item, &r);
    // Backspaces clear what stands before the caret and deletes what stands after it, so a text of
    // up to twelve characters goes wherever the caret is. The results of these keys are ignored;
    // only the typing decides the return value.
    pressKeyInField(r, vkEnd);
    for (int i = 0; i < 12; ++i) pressKeyInField(r, vkBackspace);
    for (int i = 0; i < 12; ++i) pressKeyInField(r, vkDelete);
    return typeTextInField(r, text);
}

// Returns at once; the condition is then polled every 20 ms from the event loop, which must
// therefore be running. 3000 ms allows 150 polls, and the last one still counts if the condition
// holds by then. done is written when the condition is met, so it must live until then or the
// condition must be kept from coming true.
void actWhenTrue(std::function<bool()> condition, std::function<void()> action, int32_t timeoutMilliseconds,
                 bool* done) {
    *done = false;
    QTimer* timer = new QTimer(qApp);
    timer->setInterval(20);
    // Shared because the lambda's own copies are constant and the count has to go down from one
    // tick to the next.
    auto left = std::make_shared<int32_t>(timeoutMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        *left -= 20;
        bool now = condition();
        if (!now && *left > 0) return;
        // Stopped before the action runs: an action that runs an event loop would otherwise let
        // the timer fire again. The timer is deleted later because this code is running from its
        // own signal.
        timer->stop();
        timer->deleteLater();
        if (now) {
            *done = true;
            action();
        }
    });
    timer->start();
}

void doubleClickInView(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    // The timer can outlive this function by up to three seconds. This flag, kept on the heap,
    // holds its condition false after the return, so a later double click is not answered with
    // this move and the local moved is never written once it is gone.
    auto over = std::make_shared<bool>(false);
    bool moved = false;
    // Armed before the double click, so that the move can come while the click is still being
    // handled.
    actWhenTrue([over] { return !*over && isWaitingForPointerAfterDoubleClick(); },
                [x, y, dx, dy] { simulateMouseMove(currentViewWindow, x + dx, y + dy); }, 3000, &moved);
    simulateDoubleClick(currentViewWindow, x, y);
    pumpFor(100);
    *over = true;
}

void clickToolBarButton(int16_t button) {
    PixelRect r = toolButtonRect(button);
    simulateClick(toolBarWindowOfButton(button), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(80);
}

PixelPoint pixelOfModelPoint(double x, double y) {
    // The point is taken in the plane z = 0 and projected with the view as it stands, so the pixel
    // is out of date once the view changes.
    double p[3] = {x, y, 0};
    int32_t w[2];
    projectPointToWindow(p, w);
    return PixelPoint{w[0], w[1]};
}

// Shared between a test and answerCustomPlane: typed and button are read when the dialog shows,
// opened and shown are filled in from it.
CustomPlaneAnswer customAnswer;

void answerCustomPlane(WindowRef dialog, uint16_t number) {
    if (number != 508) return;
    customAnswer.opened = true;
    customAnswer.shown.clear();
    // Nine fields are read before anything is typed, so shown holds what the dialog offered. A
    // value of -1e29 means that reading the field wrote nothing.
    for (int16_t item = 3; item <= 11; ++item) {
        double value = -1e29;
        getDialogItemReal(dialog, item, &value);
        customAnswer.shown.push_back(value);
    }
    // typed[0] goes into item 3, typed[1] into item 4 and so on; fields beyond the end of typed
    // keep what they offered.
    for (size_t i = 0; i < customAnswer.typed.size(); ++i)
        replaceDialogFieldText(dialog, (int16_t)(3 + i), customAnswer.typed[i].c_str());
    pumpFor(20);
    clickDialogButton(getDialogItem(dialog, customAnswer.button));
    pumpFor(40);
}

// The row counts from 0. The label is handed out before the click, so it can be set even when the
// result is false. A row without text is refused.
bool chooseFromPickListAt(PixelPoint at, int32_t row, std::string* label) {
    dragInView({at}, simulatedRight);
    if (!pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000)) return false;
    MenuRef menu = getShownPopupMenu();
    char text[128] = "";
    if (row >= getMenuEntryCount(menu) || getMenuEntryText(menu, row, text, sizeof text) <= 0) return false;
    if (label) *label = text;
    return clickMenuItem(menu, text);
}

std::string chooseFromPickListOverResults(PixelPoint at, int16_t button) {
    // Both flags are put back before the return; the solution state set below is not.
    const uint8_t asking = confirmResultDiscardOnAttributes, silent = solveState.silentSolveFlag;
    confirmResultDiscardOnAttributes = 1;
    solveState.silentSolveFlag = 0;
    analysisSetup.solutionState = statusSolved;
    // A static pointer lets the waiting lambda reach the local answer without a capture. It is
    // cleared before that object goes.
    static ModalDialogAnswer* asked;
    ModalDialogAnswer answer(button);
    asked = &answer;
    std::string texts;
    if (chooseFromPickListAt(at, 0) && pumpUntil([] { return !asked->numbers().empty(); }, 5000)) {
        // The loop runs a little longer after the first dialog, so the texts of one that follows
        // directly are kept as well.
        pumpFor(100);
        texts = answer.texts();
    }
    asked = nullptr;
    confirmResultDiscardOnAttributes = asking;
    solveState.silentSolveFlag = silent;
    return texts;
}

// Only the sign of past matters: above zero drags 40 pixels beyond the right end, otherwise 40
// beyond the left.
void dragTrackbarThumbPastItsEnd(WindowRef trackbar, int32_t past, int32_t maximum) {
    PixelRect r;
    getClientRect(trackbar, &r);
    // The thumb's place is worked out from its share of a range starting at 0, with 12 pixels left
    // free at each end. For a client area from 0 to 224, position 5 of 10 gives x = 12 + 200 * 0.5
    // = 112; dragged right, the moves go to 150, 188, 226 and 264.
    const double at = maximum > 0 ? (double)getTrackbarPosition(trackbar) / maximum : 0.5;
    const int32_t x = r.left + 12 + (int32_t)((r.right - r.left - 24) * at), y = (r.top + r.bottom) / 2;
    const int32_t to = past > 0 ? r.right + 40 : r.left - 40;
    simulateMousePress(trackbar, x, y);
    pumpFor(10);
    for (int step = 1; step <= 4; ++step) {
        simulateMouseMove(trackbar, x + (to - x) * step / 4, y, simulatedLeft);
        pumpFor(10);
    }
    simulateMouseRelease(trackbar, to, y);
    pumpFor(30);
}

void lookStraightDown(double scale, double origin) {
    const double angles[3] = {0, 0, 0};
    makeRotationFromAngles(angles, ViewState.orientation);
    ViewState.mainScale = scale;
    ViewState.perspectiveOn = 0;
    // All three pan components are cleared here and only the first two are then set to origin, so
    // the third stays 0.
    for (int k = 0; k < 3; ++k) ViewState.viewOrigin[k] = 0, ViewState.panOffset[k] = 0;
    ViewState.panOffset[0] = ViewState.panOffset[1] = origin;
    ViewState.windowOffset[0] = ViewState.windowOffset[1] = 0;
    // Comes last, after the orientation and scale it works from have been set.
    updateScaledViewMatrix();
}

// Tries each angle as the first rotation until p and q fall on the same screen spot, within 0.001,
// with p's third coordinate the larger. That last test tells opposite directions apart, since both
// line the points up. The view stays at the angle that passed or, when none did, at the last one
// tried.
bool lookAlongFitted(const double p[3], const double q[3], std::initializer_list<double> choices) {
    for (double a : choices) {
        const double angles[3] = {a, 0, 0};
        for (int k = 0; k < 3; ++k) ViewState.viewAngles[k] = angles[k];
        makeRotationFromAngles(angles, ViewState.orientation);
        updateScaledViewMatrix();
        keepModelCentreFixedOnScreen();
        fitViewToModel();
        // Updated again because the fit comes after the first update, and the projections below
        // must use the fitted view.
        updateScaledViewMatrix();
        double sp[3], sq[3];
        projectPointToScreen(p, sp, 3);
        projectPointToScreen(q, sq, 3);
        if (std::hypot(sp[0] - sq[0], sp[1] - sq[1]) < 1e-3 && sp[2] > sq[2]) return true;
    }
    return false;
}
