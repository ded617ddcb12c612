// The progress panel as a window of its own with a text line, a bar and a
// Stop button, each a child window that paints itself through the drawing
// layer; and the value scaling of the bar.
#include "platform/progress_panel.h"

#include "platform/device_contexts.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/modeless_dialogs.h"
#include "platform/program_hooks.h"
#include "platform/window_wrappers.h"

#include <cstring>
#include <string>

// One record shared by the window procedures and the public functions below. The maximum of 0
// holds until computeScale sets a range.
ProgressPanel progressPanel = {nullptr, nullptr, 1.0, 0, 0, nullptr, nullptr};
int32_t progressTotal = 0;
uint8_t progressSuspended = 0;
// Set by panelProc, read by pollProgressStop and cleared only when the next panel opens, so it can
// still be read after the panel has closed.
uint8_t progressStopRequested = 0;

namespace {

const char panelClass[] = "ProgressPanel";
const char textClass[] = "ProgressPanelText";
const char barClass[] = "ProgressPanelBar";
const char buttonClass[] = "ProgressPanelButton";

// Dialog 837 is 200 x 40 dialog units with its text at 10,10 (180 x 10); the bar
// sits at 20,35 pixels (255 x 18). A strip below holds the Stop button.
constexpr int32_t panelWidthUnits = 200, panelHeightUnits = 40;
// Dialog units, turned into pixels in createPanelWindow; the bar and button sizes below are pixels
// already and do not grow with the font.
constexpr int32_t textLeftUnits = 10, textTopUnits = 10, textWidthUnits = 180, textHeightUnits = 10;
constexpr int32_t barLeft = 20, barTop = 35, barWidth = 255, barHeight = 18;
// The strip is 35 pixels high: 6 above the button, the button's 23, and 6 below.
constexpr int32_t buttonWidth = 75, buttonHeight = 23, stripHeight = buttonHeight + 12;
constexpr int32_t defaultTotal = 100000;

const ColorRef faceColor = rgbColor(192, 192, 192);
const ColorRef barColor = rgbColor(0, 0, 128);

// The button pressed and not yet released: a release over it is a click.
WindowRef armedButton = nullptr;


// Controls paint with a DC of their own: the program's current target is left as it was.
class ControlPainting {
public:
    // Target and bounds are captured before the body replaces the target. Without a DC ready() is
    // false and the caller returns undrawn; the destructor still puts the saved target back.
    explicit ControlPainting(WindowRef window) : saved_(currentDrawingDc), savedBounds_(drawingBounds) {
        dc_ = getWindowDc(window);
        currentDrawingDc = CurrentDrawingTarget{dc_, window};
        getClientRect(window, &client_);
    }
    ~ControlPainting() {
        releaseDc(dc_);
        currentDrawingDc = saved_;
        drawingBounds = savedBounds_;
    }
    bool ready() const { return dc_ != nullptr; }
    const PixelRect& client() const { return client_; }

private:
    CurrentDrawingTarget saved_;
    PixelRect savedBounds_;
    DcRef dc_;
    PixelRect client_;
};

// The saved brush is current again before the temporary one is deleted, so later drawing does not
// pick up a deleted brush.
void fillWith(const PixelRect& r, ColorRef color) {
    BrushRef saved = currentFillBrush;
    BrushRef brush = createSolidBrush(color);
    currentFillBrush = brush;
    fillRectWithCurrentBrush(r);
    currentFillBrush = saved;
    deleteGdiObject(brush);
}

// The pen is deselected before it is deleted, because a GDI object must not be deleted while a DC
// still has it selected.
void frameWith(const PixelRect& r, ColorRef color) {
    PenRef pen = createSolidPen(1, color);
    PenRef previous = selectPen(pen);
    drawRectangleOutline(r.left, r.top, r.right, r.bottom);
    selectPen(previous);
    deleteGdiObject(pen);
}

// The window's user data holds the font that msgSetFont delivered; zero means none was set, and
// the dialog font serves.
FontRef controlFont(WindowRef window) {
    FontRef font = (FontRef)getWindowUserData(window);
    return font ? font : dialogFonts.dialogFont;
}

// The title text of a control in its font, from left (or centred), vertically centred.
void drawControlText(WindowRef window, const PixelRect& client, bool centred) {
    char text[256];
    getWindowTitle(window, text, sizeof text);
    FontRef previous = selectFont(controlFont(window));
    int32_t width, height;
    measureTextExtent(text, &width, &height);
    int32_t x = centred ? (client.right - width) / 2 : 0;
    int32_t top = (client.bottom - height) / 2;
    setTextColor(rgbColor(0, 0, 0));
    // Text wider than the control gives a negative x when centred; starting at 0 instead keeps its
    // beginning in view.
    drawTextAt(x < 0 ? 0 : x, top + 10, text);
    if (previous) selectFont(previous);
}

intptr_t textProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgSetFont:
        setWindowUserData(window, (intptr_t)word);
        // The low word is the sender's redraw flag; without it the new font shows at the next
        // paint.
        if (lowWord((uintptr_t)lng)) invalidateWindow(window, true);
        return 0;
    case msgPaint: {
        ControlPainting painting(window);
        if (!painting.ready()) return 0;
        fillWith(painting.client(), faceColor);
        drawControlText(window, painting.client(), false);
        return 0;
    }
    default: return defaultWindowProc(window, message, word, lng);
    }
}

intptr_t barProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    if (message != msgPaint) return defaultWindowProc(window, message, word, lng);
    ControlPainting painting(window);
    if (!painting.ready()) return 0;
    const PixelRect& c = painting.client();
    fillWith(c, rgbColor(255, 255, 255));
    // One pixel on each side is left for the frame. A bar 255 wide has 253 to fill, so position
    // 16383 of 32767 fills 253 * 16383 / 32767 = 126 pixels. A maximum of 0 fills nothing and
    // avoids dividing by zero.
    int32_t inner = c.right - 2;
    int32_t filled = progressPanel.maximum > 0
                         ? (int32_t)((int64_t)inner * progressPanel.barPosition / progressPanel.maximum) : 0;
    // Only the bar now registered in progressPanel shows the shared position; another window of
    // this class paints empty.
    if (window == progressPanel.bar && filled > 0) fillWith(PixelRect{1, 1, 1 + filled, c.bottom - 1}, barColor);
    frameWith(c, rgbColor(128, 128, 128));
    return 0;
}

// A press arms the button, and a release counts as a click only if this same button was armed and
// the pointer is still inside. The click goes to the parent as msgCommand with the item number,
// which panelProc turns into the stop request.
intptr_t buttonProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgSetFont:
        setWindowUserData(window, (intptr_t)word);
        return 0;
    case msgLeftButtonDown:
        armedButton = window;
        invalidateWindow(window, false);
        return 0;
    case msgLeftButtonUp: {
        // Read before armedButton is cleared on the next line; the repaint after that then draws
        // the released frame.
        bool wasArmed = armedButton == window;
        armedButton = nullptr;
        invalidateWindow(window, false);
        PixelRect client;
        getClientRect(window, &client);
        // Signed, because a release left of or above the button has negative coordinates, which
        // unsigned words would turn into large positive ones.
        int16_t x = lowWordSigned(lng), y = highWordSigned(lng);
        if (wasArmed && x >= 0 && y >= 0 && x < client.right && y < client.bottom)
            sendMessage(getParentWindow(window), msgCommand, (uintptr_t)getWindowItemNumber(window), (intptr_t)window);
        return 0;
    }
    case msgPaint: {
        ControlPainting painting(window);
        if (!painting.ready()) return 0;
        const PixelRect& c = painting.client();
        fillWith(c, faceColor);
        frameWith(c, armedButton == window ? rgbColor(64, 64, 64) : rgbColor(0, 0, 0));
        drawControlText(window, c, true);
        return 0;
    }
    default: return defaultWindowProc(window, message, word, lng);
    }
}

// Stopping is only recorded here. The running operation learns of it from pollProgressStop and
// decides itself when to end, so no window disappears under it.
intptr_t panelProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    if (messageSuppressionFlag) return defaultWindowProc(window, message, word, lng);
    switch (message) {
    case msgCommand:
        if (lowWord(word) == progressStopItem) progressStopRequested = 1;
        return 0;
    case msgClose:
        // The close box stops the operation; the operation closes the panel.
        progressStopRequested = 1;
        return 0;
    default: return defaultWindowProc(window, message, word, lng);
    }
}

// Runs twice for a panel opened here, from createPanelWindow and again from createProgressBar, so
// registering the same class repeatedly has to stay acceptable.
void registerPanelClasses() {
    registerWindowClass(WindowClassSpec{panelClass, 0, panelProc, stockBrushGrey, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{textClass, 0, textProc, stockBrushGrey, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{barClass, 0, barProc, stockBrushWhite, nullptr, nullptr});
    registerWindowClass(WindowClassSpec{buttonClass, 0, buttonProc, stockBrushGrey, nullptr, nullptr});
}

// Pixels per dialog unit from the dialog font: a quarter of its average
// character width across, an eighth of its height down.
void dialogBaseUnits(int32_t* baseX, int32_t* baseY) {
    *baseX = 6;
    *baseY = 13;
    // Without a dialog font the 6 by 13 set above stands.
    if (!dialogFonts.dialogFont) return;
    DcRef dc = createCompatibleDc(nullptr);
    selectFontInto(dc, dialogFonts.dialogFont);
    int32_t width, height;
    measureText(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
    deleteDc(dc);
    // The sample has 52 letters, so width / 26 is twice the average width, and adding 1 before
    // halving rounds it. A width of 338 gives 13, then 7, for an average of 6.5.
    if (width > 0) *baseX = (width / 26 + 1) / 2;
    if (height > 0) *baseY = height;
}

WindowRef createChild(const char* className, const char* text, WindowRef parent, int32_t item, int32_t x,
                      int32_t y, int32_t width, int32_t height) {
    WindowRef child = createWindow(className, text, windowStyleChild | windowStyleVisible, x, y, width, height,
                                   parent, nullptr);
    setWindowItemNumber(child, item);
    return child;
}

// The modeless panel, centred over the frame (over the screen without one).
WindowRef createPanelWindow(const char* message) {
    registerPanelClasses();
    int32_t baseX, baseY;
    dialogBaseUnits(&baseX, &baseY);
    // With base units 6 and 13 the panel is 200 * 6 / 4 = 300 wide and 40 * 13 / 8 + 35 = 100
    // high; the text then starts at 15,16 and the Stop button at 112,71.
    int32_t width = panelWidthUnits * baseX / 4;
    int32_t height = panelHeightUnits * baseY / 8 + stripHeight;
    PixelRect area = {0, 0, 0, 0};
    WindowRef frame = programFrameWindow();
    if (frame) getClientRectOnScreen(frame, &area);
    // Reached without a frame and also when the frame's client area has no width; the whole screen
    // is used then.
    if (area.right <= area.left) {
        DisplayMetrics metrics;
        getDisplayMetrics(&metrics);
        area = PixelRect{0, 0, metrics.width, metrics.height};
    }
    int32_t x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;
    WindowRef view = programMainView();
    // The main view is preferred as owner, then the frame; with neither the panel has no owner.
    WindowRef owner = view ? view : frame;
    WindowRef panel = createWindow(panelClass, "", windowStyleOverlapped | windowStyleToolWindow, x, y, width, height,
                                   nullptr, owner);
    if (!panel) return nullptr;
    setWindowTextQuietly(panel, message);
    WindowRef text = createChild(textClass, message, panel, progressTextItem, textLeftUnits * baseX / 4,
                                 textTopUnits * baseY / 8, textWidthUnits * baseX / 4, textHeightUnits * baseY / 8);
    WindowRef stop = createChild(buttonClass, "Stop", panel, progressStopItem, (width - buttonWidth) / 2,
                                 height - stripHeight + 6, buttonWidth, buttonHeight);
    applyDialogFont(text);
    applyDialogFont(stop);
    // Shown without activation, so the window the user was working in stays active. The update
    // asks for painting now, since a long operation may not handle messages for a while.
    showWindow(panel, showNoActivate);
    updateWindow(panel);
    return panel;
}

// Totals up to 32767 map one to one. Larger ones are squeezed into the limit: 65534 gives a scale
// of 0.5 and a maximum of 32767. A total of 0 leaves a bar that stays empty.
void computeScale(int32_t total) {
    if (total < 32768) {
        progressPanel.scale = 1.0;
        progressPanel.maximum = total;
    } else {
        progressPanel.scale = (double)progressBarLimit / total;
        progressPanel.maximum = progressBarLimit;
    }
}

// The text is read back from the control, and is empty when the window has no text item. It lies
// in a local buffer, so an observer that wants to keep it must copy it.
void notifyObserver() {
    if (!progressPanel.observer || !isProgressPanelOpen()) return;
    char text[256] = "";
    if (WindowRef item = getDialogItemWindow(progressPanel.window, progressTextItem))
        getWindowTitle(item, text, sizeof text);
    progressPanel.observer(progressPanel, text);
}

void showBarPosition(int32_t position) {
    if (position < 0) position = 0;
    if (position > progressPanel.maximum) position = progressPanel.maximum;
    // An unchanged position ends here, without repaint or notification. At a total of 100000 the
    // values 50000 and 50001 both come to 16383, so frequent small steps cost little.
    if (position == progressPanel.barPosition) return;
    progressPanel.barPosition = position;
    invalidateWindow(progressPanel.bar, false);
    notifyObserver();
}

// Tells a panel made here from a status window registered in its place; openProgressPanelWithTotal
// closes only the former by itself.
bool isOurPanel(WindowRef window) {
    const char* name = getWindowClassName(window);
    return name && strcmp(name, panelClass) == 0;
}

}  // namespace

// The handle alone is not enough: the window may have been destroyed while progressPanel still
// holds it.
bool isProgressPanelOpen() { return progressPanel.window && isWindow(progressPanel.window); }

void openProgressPanel(const char* message) { openProgressPanelWithTotal(defaultTotal, message); }

void openProgressPanelWithTotal(int32_t total, const char* message) {
    // A panel of ours still open is closed first, so that no window is left that nothing can close.
    if (isProgressPanelOpen() && isOurPanel(progressPanel.window)) closeProgressPanel();
    // Taken after the older panel was closed, which restored activePanel; taken earlier, it would
    // remember the handle of the destroyed panel.
    WindowRef previous = activePanel;
    WindowRef panel = createPanelWindow(message ? message : "");
    // On failure the record, activePanel and the flags stay as they are, and later progress calls
    // find no open panel.
    if (!panel) return;
    progressPanel.previousPanel = previous;
    progressPanel.window = panel;
    progressPanel.bar = nullptr;
    activePanel = panel;
    progressSuspended = 0;
    progressStopRequested = 0;
    createProgressBar(total);
}

// A second call does nothing, as the handle is null by then. If the window is already gone,
// activePanel is still restored and the record cleared. Scale, maximum and observer are kept.
void closeProgressPanel() {
    if (!progressPanel.window) return;
    WindowRef panel = progressPanel.window;
    if (isWindow(panel)) hideWindow(panel);
    activePanel = progressPanel.previousPanel;
    destroyWindowQuietly(isWindow(panel) ? panel : nullptr);
    progressPanel.window = nullptr;
    progressPanel.bar = nullptr;
    progressPanel.barPosition = 0;
}

void createProgressBar(int32_t total) {
    if (!isProgressPanelOpen()) return;
    // A status window registered as the panel may come before any panel was made.
    registerPanelClasses();
    computeScale(total);
    WindowRef bar = getDialogItemWindow(progressPanel.window, progressBarItem);
    // An existing bar is reused, so a further call gives it a new range and returns it to 0
    // instead of stacking a second bar on it.
    if (!bar) bar = createChild(barClass, "", progressPanel.window, progressBarItem, barLeft, barTop, barWidth, barHeight);
    progressPanel.bar = bar;
    progressPanel.barPosition = 0;
    invalidateWindow(bar, false);
    notifyObserver();
}

void setProgressPosition(int32_t value) {
    if (!isProgressPanelOpen() || progressSuspended) return;
    // With a total of 100000 the value 50000 becomes 16383, the fraction dropped, and 150000
    // becomes 49150.5, which is cut to 32767. Values past a small, unscaled total are limited in
    // showBarPosition.
    double scaled = value * progressPanel.scale;
    showBarPosition(scaled >= 32768.0 ? progressBarLimit : (int32_t)scaled);
}

void setProgressRange(int32_t total) {
    if (!isProgressPanelOpen() || progressSuspended) return;
    computeScale(total);
    progressTotal = total;
    // The position is kept in bar units and not converted to the new scale: 16383 stays 16383 when
    // the total goes from 100000 to 200000, until the next setProgressPosition. Only a position
    // beyond the new maximum is pulled back, and the observer then hears twice.
    if (progressPanel.barPosition > progressPanel.maximum) showBarPosition(progressPanel.maximum);
    invalidateWindow(progressPanel.bar, false);
    notifyObserver();
}

void setProgressPanelText(const char* text) {
    if (!isProgressPanelOpen()) return;
    WindowRef item = getDialogItemWindow(progressPanel.window, progressTextItem);
    if (!item) return;
    // Null shows as an empty line. The panel's caption keeps the message it was opened with.
    setWindowTextQuietly(item, text ? text : "");
    invalidateWindow(item, true);
    notifyObserver();
}

void setProgressPanelObserver(ProgressPanelObserver observer) { progressPanel.observer = observer; }

// The queue is emptied before the flag is read, so a click on Stop still waiting there counts in
// this call. The bar's pending repaints are handled here too, so an operation should call this
// regularly. Handlers of other windows also run from here and may change state the caller relies
// on.
bool pollProgressStop() {
    MessageRecord record;
    while (peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    }
    return progressStopRequested != 0;
}
