// The Solution Status window and its companions in the progress window slot. The
// window draws its own lines, bar and buttons; a click on a button becomes a command
// message, which the solver's poll (status window) or the message pump (pause and
// disk-space dialogs) takes. Modal report dialogs are shown as message boxes.
#include "analysis/options/solution_status_window.h"
#include "shell/analysis_menus.h"

#include "analysis/drivers/analysis_control.h"
#include "analysis/solvers/equation_model.h"
#include "analysis/solvers/solution_storage.h"
#include "model/model_file_reader.h"
#include "platform/cursors.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/keys_and_time.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "platform/progress_panel.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_states.h"
#include "shell/preferences.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>
#include <string>

// The answer to a pause or disk-space dialog. waitForResumeOrStop sets it to 0 and pumps messages
// until handleSolutionStatusCommand stores 1 or 2. The buttons of the status window itself do not
// touch it; they go through pendingStatusButton to the poll.
int16_t resumeStopRequest = 0;
// Read when openSolutionStatusWindow creates its window, so setting it while a window stands
// changes the form only at the next opening.
uint8_t failureReportedFlag = 0;
// Copied into item 6 by showLoadFactorLine; a new text here appears only with the next call of it.
char statusDetailText[256] = "";
// Called by setItemText after a new item 3 is stored; null when nobody listens.
StatusLineListener statusLineListener = nullptr;

namespace {

constexpr const char* statusWindowClass = "SolutionStatus";
constexpr const char* statusTitle = "Solution Status";

// Texts of items 0 to 7 of the window in the slot (3 status line, 6 detail, 7 factor).
char itemTexts[8][256];
// Button of the status window pressed since the last poll: 0 none, 1 Pause, 2 Stop.
int32_t pendingStatusButton = 0;
// The window in the slot that a task other than a run opened: it has no buttons.
WindowRef taskWindow = nullptr;

// One button in client coordinates. Painting and the click test both take their rectangles from
// buttonsOf, so what is drawn and what is hit stay the same.
struct ButtonPlace {
    int32_t item;
    PixelRect rect;
    const char* label;
};

// The template number travels as the last argument of createWindow and is kept as the window's
// user data. An empty slot gives 0, which equals none of the template numbers, so callers can
// compare without a null test.
int16_t windowTemplate(WindowRef window) { return window ? (int16_t)getWindowUserData(window) : 0; }

// Separates the windows a running solver polls from the pause and disk-space dialogs; the command
// handler routes button presses by it.
bool isStatusTemplate(int16_t number) { return number == statusDialog || number == statusDialogTwoLines; }

// Also fixes the buttons, whose top lies 38 above this height: 110 puts them at 72 to 98, while
// 150 moves them to 112 to 138 and leaves room for the extra lines drawn at 70 and 90.
int32_t windowHeight(int16_t number) {
    if (number == siblingStatusDialog) return 130;
    return number == statusDialogTwoLines ? 150 : 110;
}

// Asked by painting, by the click test and again by the command handler, so a command for the
// greyed Pause is refused however it arrives.
bool buttonEnabled(int16_t number, int32_t item) { return !(number == siblingStatusDialog && item == 1); }

// The two buttons of a dialog: (Pause or Resume, 1) and (Stop, 2).
int32_t buttonsOf(WindowRef window, int16_t number, ButtonPlace* buttons) {
    // The null test matters: taskWindow is null when no task runs, and a null window would
    // otherwise match it. The array stays unfilled here, so callers must go by the returned count.
    if (window && window == taskWindow) return 0;
    int32_t top = windowHeight(number) - 38;
    // Pause and Resume share item 1; which of the two a press means follows from the template of
    // the window, not from the item.
    const char* first = isStatusTemplate(number) || number == siblingStatusDialog ? "Pause" : "Resume";
    buttons[0] = ButtonPlace{1, PixelRect{40, top, 130, top + 26}, first};
    buttons[1] = ButtonPlace{2, PixelRect{165, top, 255, top + 26}, "Stop"};
    return 2;
}

void paintSolutionWindow(WindowRef window) {
    int16_t number = windowTemplate(window);
    if (!acquireWindowDc(window)) return;
    PixelRect client;
    getClientRect(window, &client);
    // The three brushes are made at the first paint and kept for later ones, so repainting creates
    // no new brushes.
    static BrushRef face = createSolidBrush(rgbColor(236, 236, 236));
    static BrushRef white = createSolidBrush(rgbColor(255, 255, 255));
    static BrushRef edge = createSolidBrush(rgbColor(128, 128, 128));
    // The fill brush is shared drawing state, so it is put back before the window's drawing
    // context is released.
    BrushRef saved = currentFillBrush;
    currentFillBrush = face;
    fillRectWithCurrentBrush(client);
    setTextColor(rgbColor(0, 0, 0));
    if (isStatusTemplate(number)) {
        drawTextAt(20, 14, itemTexts[3]);
        if (number == statusDialogTwoLines) {
            drawTextAt(20, 70, itemTexts[6]);
            drawTextAt(20, 90, itemTexts[7]);
        }
    } else if (number == siblingStatusDialog) {
        drawTextAt(20, 14, itemTexts[3]);
        drawTextAt(20, 76, itemTexts[5]);
    } else if (number == pauseDialog) {
        drawTextAt(20, 20, "Processing suspended by user intervention");
    } else if (number == diskSpaceDialog) {
        drawTextAt(20, 14, "Insufficient disk space!");
        drawTextAt(20, 36, "Resume after freeing more disk space");
    }
    ButtonPlace buttons[2];
    int32_t count = buttonsOf(window, number, buttons);
    for (int32_t b = 0; b < count; ++b) {
        PixelRect r = buttons[b].rect;
        // The whole rectangle in the edge colour, then white one pixel further in, leaves a frame
        // one pixel wide: 40 to 130 outside, 41 to 129 inside.
        currentFillBrush = edge;
        fillRectWithCurrentBrush(r);
        currentFillBrush = white;
        fillRectWithCurrentBrush(PixelRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        const bool enabled = buttonEnabled(number, buttons[b].item);
        if (!enabled) setTextColor(rgbColor(160, 160, 160));
        drawTextAt(r.left + 26, r.top + 17, buttons[b].label);
        // Without this reset the Stop label, drawn after a greyed Pause, would be grey too.
        if (!enabled) setTextColor(rgbColor(0, 0, 0));
    }
    currentFillBrush = saved;
    releaseWindowDc();
}

intptr_t solutionWindowProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // While the flag is set this procedure swallows each message, creation and painting included.
    // The closing routines rely on that to destroy a window quietly, and showReportBox to keep the
    // status window still behind its box. A window must not be created under the flag, as its
    // template number would not be stored here.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCreate:
        // For this message lng carries the template number given to createWindow; windowTemplate
        // reads it back.
        setWindowUserData(window, lng);
        return 0;
    case msgPaint:
        paintSolutionWindow(window);
        return 0;
    case msgLeftButtonUp: {
        ButtonPlace buttons[2];
        int32_t count = buttonsOf(window, windowTemplate(window), buttons);
        int32_t x = lowWordSigned(lng), y = highWordSigned(lng);
        for (int32_t b = 0; b < count; ++b) {
            const PixelRect& r = buttons[b].rect;
            // Left and top edges belong to the button, right and bottom do not: x from 40 to 129
            // hits the first one. The press is posted, not handled here, so it takes effect when a
            // later message is dispatched; a solver that handles one message per poll may need a
            // further poll to see it.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                buttonEnabled(windowTemplate(window), buttons[b].item))
                postMessage(window, msgCommand, (uintptr_t)buttons[b].item, 0);
        }
        return 0;
    }
    case msgCommand: {
        int32_t item = lowWord(word);
        const int16_t number = windowTemplate(window);
        if (!buttonEnabled(number, item)) return 0;
        // Two routes: a running solver collects the press from pendingStatusButton at its next
        // poll, while a pause or disk-space dialog answers the loop in waitForResumeOrStop through
        // resumeStopRequest.
        if (isStatusTemplate(number) || number == siblingStatusDialog) pendingStatusButton = item;
        else handleSolutionStatusCommand(item);
        return 0;
    }
    case msgClose:
        // The run decides when its window goes; closing it counts as its Stop button.
        sendMessage(window, msgCommand, 2, 0);
        return 0;
    default:
        return defaultWindowProc(window, message, word, lng);
    }
}

// Creates a dialog of the template into the slot, replacing nothing: the slot must be empty.
void createIntoSlot(int16_t number, const char* title = statusTitle) {
    // Without a window system the slot stays empty, and callers find that out from
    // progressPanel.window.
    if (!isWindowSystemReady()) return;
    if (!isWindowClassRegistered(statusWindowClass)) {
        WindowClassSpec spec = {statusWindowClass, classStyleRedrawOnResize, solutionWindowProc, stockBrushGrey,
                                nullptr, nullptr};
        registerWindowClass(spec);
    }
    // Texts and an uncollected button press of the previous window are dropped, so an old Stop
    // cannot end the run that opens this one.
    for (auto& text : itemTexts) text[0] = 0;
    pendingStatusButton = 0;
    WindowRef window = createWindow(statusWindowClass, title,
                                    windowStyleOverlapped | windowStyleToolWindow | windowStyleVisible, 60, 60, 300,
                                    windowHeight(number), nullptr, mainFrameWindow, number);
    if (!window) return;
    progressPanel.window = window;
    // No bar yet: callers that want one call createProgressBar afterwards. The pause and
    // disk-space dialogs do not, so isSolverProgressBarShown is false while they stand.
    progressPanel.bar = nullptr;
    progressSuspended = 0;
    activePanel = window;
}

void setItemText(int32_t item, const char* text) {
    // A text that arrives without a window or during suspension is dropped, not kept for later.
    if (!progressPanel.window || progressSuspended) return;
    // Cuts the text at 255 characters; the listener below receives this stored copy, not the
    // caller's text.
    snprintf(itemTexts[item], sizeof itemTexts[item], "%s", text);
    invalidateWindow(progressPanel.window, false);
    if (item == 3 && statusLineListener) statusLineListener(progressPanel.window, itemTexts[item]);
}

// Handles one waiting message; then the button of the status window pressed, or -1.
int32_t pollDialogButtonClick(WindowRef window) {
    if (!window) return -1;
    MessageRecord record;
    // At most one message per call, so a poll returns to the solver quickly even when many are
    // waiting.
    if (peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    }
    // Read after the dispatch, so a command handled just above is seen in the same call. Clearing
    // it makes one press count once.
    int32_t item = pendingStatusButton;
    pendingStatusButton = 0;
    return item == 1 || item == 2 ? item : -1;
}

double readModelFolderFreeSpace() { return (double)getFreeDiskSpace(); }

void setSolveItemsEnabled(bool enabled) { enableSolveCommands(enabled); }

int32_t showReportBox(const std::string& text) {
    // The message box runs its own message handling; the flag keeps a status window still open
    // behind it from painting or taking clicks meanwhile.
    messageSuppressionFlag = 1;
    int32_t answer = messageBox(mainFrameWindow, text.c_str(), statusTitle, boxOk | boxIconInformation);
    messageSuppressionFlag = 0;
    return answer;
}

}  // namespace

// Unlike pollDialogButtonClick this dispatches no messages, so the caller's own loop must do that
// or no press ever gets here. A pending press is used up even when the slot is empty and the
// answer is -1.
int32_t takeSolutionStatusButton() {
    int32_t item = pendingStatusButton;
    pendingStatusButton = 0;
    return progressPanel.window && (item == 1 || item == 2) ? item : -1;
}

uint64_t getFreeDiskSpace() {
    // The results go beside the model file, so its folder's file system is the one asked.
    std::string folder = ".";
    // "/work/a" gives "/work" and a bare "a" keeps ".". For "/a" the slash is the first character;
    // cutting there would leave an empty path, so the root is named outright.
    if (const char* slash = std::strrchr(modelFilePath, '/'))
        folder = slash == modelFilePath ? "/" : std::string((const char*)modelFilePath, slash);
    struct statvfs info;
    // A failed query counts as no free space, so checkDiskSpaceWithUser treats it as a shortage.
    if (statvfs(folder.c_str(), &info) != 0) return 0;
    // Blocks available to ordinary users times the block unit; both are widened first, so the
    // product is not formed in a narrower type.
    return (uint64_t)info.f_bavail * (uint64_t)info.f_frsize;
}

// A replaceable pointer, so the disk check can be given another source of the figure; set to null,
// it counts as 0 bytes free.
FreeDiskSpaceReader freeDiskSpaceReader = readModelFolderFreeSpace;

void installSolutionStatusHooks() {
    // Static because the hooks are handed over by address and must outlive this call.
    static const SolverWindowHooks hooks = {
        .ensureDiskSpace = checkDiskSpaceWithUser,
        .showRunEndReport = showSolutionStateMessage,
    };
    installSolverWindowHooks(&hooks);
}

bool isSolverProgressBarShown() { return progressPanel.window && progressPanel.bar; }

int16_t getSolutionWindowTemplate() { return windowTemplate(progressPanel.window); }

// The pointer leads into the live text buffer, so its contents change with the next text or
// window; copy it to keep it. Bad item numbers and an empty slot give an empty string, not null.
const char* getSolutionStatusItemText(int32_t item) {
    if (!progressPanel.window || item < 0 || item > 7) return "";
    return itemTexts[item];
}

void openSolutionStatusWindow() {
    // The empty slot is what turns the rest off: the routines for status lines, load factor and
    // phase progress return at once when it holds no window.
    if (solveState.silentSolveFlag || !solverPreferences.progressMessages) {
        progressPanel.window = nullptr;
        return;
    }
    // A window already in the slot is kept with its texts and bar, so opening twice is harmless
    // but does not change its form.
    if (progressPanel.window) return;
    // The form is chosen once, here. In the one-line form the load factor texts are still stored
    // but not drawn.
    bool twoLines = solverRunStatus.solutionProgressContext.safetyFactorAnalysis || failureReportedFlag;
    createIntoSlot(twoLines ? statusDialogTwoLines : statusDialog);
    // Must follow createIntoSlot, which clears the slot's bar.
    createProgressBar(solverRunStatus.solutionProgressContext.elementCount);
    showWaitCursor();
}

void openSiblingStatusWindow() {
    if (solveState.silentSolveFlag || !solverPreferences.progressMessages) {
        progressPanel.window = nullptr;
        return;
    }
    if (progressPanel.window) return;
    createIntoSlot(siblingStatusDialog);
    // The bar runs to a fixed 100, not to the model's element count as in a run of the program's
    // own solvers.
    createProgressBar(100);
    showWaitCursor();
}

void showSiblingErrorLine(const char* text) {
    // Item 5 is drawn by the sibling template alone, so the text is ignored for other windows and
    // for an empty slot.
    if (windowTemplate(progressPanel.window) == siblingStatusDialog) setItemText(5, text);
}

bool isSolutionStatusButtonEnabled(int32_t item) {
    ButtonPlace buttons[2];
    const int16_t number = windowTemplate(progressPanel.window);
    // A task window reports no buttons, so the answer for it is false.
    const int32_t count = progressPanel.window ? buttonsOf(progressPanel.window, number, buttons) : 0;
    for (int32_t b = 0; b < count; ++b)
        if (buttons[b].item == item) return buttonEnabled(number, item);
    return false;
}

WindowRef openTaskStatusWindow(const char* title, int32_t total) {
    // Null is an ordinary answer here, and closeTaskStatusWindow accepts it, so a task can pair
    // the two calls without testing.
    if (solveState.silentSolveFlag || !solverPreferences.progressMessages) return nullptr;
    // A window already in the slot stays the status line's.
    if (progressPanel.window) return nullptr;
    createIntoSlot(statusDialog, title);
    taskWindow = progressPanel.window;
    if (!taskWindow) return nullptr;
    createProgressBar(total);
    return taskWindow;
}

void closeTaskStatusWindow(WindowRef window) {
    if (!window) return;
    showWindow(window, showHide);
    // The active panel must not go on naming a window about to be destroyed.
    if (activePanel == window) activePanel = nullptr;
    const bool inSlot = progressPanel.window == window;
    // The flag is saved and restored, not just cleared, so a call made while messages are already
    // suppressed leaves them suppressed.
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    destroyWindow(window);
    messageSuppressionFlag = saved;
    // If the slot holds another window by now, that window and its bar are left alone.
    if (inSlot) {
        progressPanel.window = nullptr;
        progressPanel.bar = nullptr;
    }
    if (taskWindow == window) taskWindow = nullptr;
}

void closeSolutionStatusWindow() {
    WindowRef window = progressPanel.window;
    // Closing an empty slot does nothing, so callers need not know whether a window was opened.
    if (!window) return;
    showWindow(window, showHide);
    if (activePanel == window) activePanel = nullptr;
    uint8_t saved = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    destroyWindow(window);
    messageSuppressionFlag = saved;
    progressPanel.window = nullptr;
    progressPanel.bar = nullptr;
}

// The line is built from the inside out: iteration first, then increment, then the outer counter,
// each put in front of the last. Stage 1, increment 2 and iteration 0 of a staged incremental run
// with the text "Solving" give "S=2: N=3: I=1: Solving". Counters start at 0 and are shown plus 1;
// a negative one leaves its prefix out.
void showSolutionProgress(const char* text, int16_t increment, int16_t iteration) {
    if (!progressPanel.window || progressSuspended) return;
    const SolutionProgressContext& run = solverRunStatus.solutionProgressContext;
    char line[256], prefix[256];
    snprintf(line, sizeof line, "%s", text);
    // Counter prefixes go in front of what the line holds, cut at the line's end.
    auto prepend = [&](const char* front) {
        size_t frontLength = strlen(front), length = strlen(line);
        if (frontLength >= sizeof line) frontLength = sizeof line - 1;
        // The end of the text gives way to the prefix: 250 characters behind a prefix of 7 keep
        // 255 - 7 = 248.
        if (frontLength + length >= sizeof line) length = sizeof line - 1 - frontLength;
        // The old text moves before the prefix is copied, or the prefix would overwrite its start;
        // the ranges overlap, so memmove is needed.
        memmove(line + frontLength, line, length);
        memcpy(line, front, frontLength);
        line[frontLength + length] = 0;
    };
    if (run.incremental && iteration >= 0) {
        snprintf(prefix, sizeof prefix, "I=%d: ", iteration + 1);
        prepend(prefix);
    }
    if ((run.adaptive || run.incremental) && increment >= 0) {
        snprintf(prefix, sizeof prefix, "N=%d: ", increment + 1);
        prepend(prefix);
    }
    // Emptied so that an "N=" or "I=" left from above is not put in front a second time when no
    // outer counter applies.
    prefix[0] = 0;
    // The first kind that holds decides: staged before nonlinear combination before the coupled
    // structural pass. A staged run therefore never shows its combination number, even when its
    // stage index is negative.
    if (run.staged) {
        if (run.fieldTransient) {
            // Stage and time step appear together or not at all in a staged field run.
            if (run.stageIndex >= 0 && increment >= 0)
                snprintf(prefix, sizeof prefix, "S=%d: T=%d: ", run.stageIndex + 1, increment + 1);
        } else if (run.stageIndex >= 0) {
            snprintf(prefix, sizeof prefix, "S=%d: ", run.stageIndex + 1);
        }
    } else if (run.nonlinearCombination) {
        if (run.combinationIndex >= 0) snprintf(prefix, sizeof prefix, "S=%d: ", run.combinationIndex + 1);
    } else if (run.coupledTransientStructuralPass) {
        if (run.timeStep >= 0) snprintf(prefix, sizeof prefix, "S=%d: ", run.timeStep + 1);
    }
    if (prefix[0]) prepend(prefix);
    setItemText(3, line);
}

void showLoadFactorLine(double factor) {
    if (!progressPanel.window || progressSuspended) return;
    char line[64];
    // 1.25 reads "Safety Factor = 1.250" and 0.8 reads "Load Factor = 0.800"; exactly 1 is still a
    // load factor. A negative factor blanks the line.
    if (factor > 1.0) snprintf(line, sizeof line, "Safety Factor = %5.3f", factor);
    else if (factor >= 0.0) snprintf(line, sizeof line, "Load Factor = %5.3f", factor);
    else snprintf(line, sizeof line, "  ");
    setItemText(6, statusDetailText);
    setItemText(7, line);
}

void showTimeIntegrationStep(int16_t step) {
    if (!progressPanel.window || progressSuspended) return;
    char line[64];
    snprintf(line, sizeof line, "Time integration:step %d ", step + 1);
    // Replaces the whole status line; no counter prefixes are added, and step 0 is shown as 1.
    setItemText(3, line);
}

void reportPhaseProgress(int16_t phase, int32_t count) {
    const SolutionProgressContext& run = solverRunStatus.solutionProgressContext;
    if (!solveState.quietSolve || solveState.silentSolveFlag || !progressPanel.window || run.timeStepRunning) return;
    // Limits how often the bar is redrawn; a count of 0 passes, so a phase reported at its start
    // moves the bar.
    if (count % 1000 != 0) return;
    // Each stage takes 100 units of the bar. With stageCounter 1, 10000 equations and phase 5 at
    // count 5000, the position is 100 + 40 + 15 = 155.
    int32_t base = 100 * run.stageCounter;
    // At least 1, as it divides below; the same holds for the elements.
    int64_t equations = solveState.equationCount > 0 ? solveState.equationCount : 1;
    int64_t elements = equationModel.elementCount > 0 ? equationModel.elementCount : 1;
    int64_t value;
    switch (phase) {
    case 1: value = count * 10 / equations + base; break;
    case 2: value = count * 10 / equations + base + 10; break;
    case 3: case 7: value = base + 20; break;
    case 4: value = base + 30; break;
    case 5: value = count * 30 / equations + base + 40; break;
    case 6: case 9: value = count * 30 / equations + base + 70; break;
    // Counts elements instead of equations and spans 30 to 70, ending where phases 6 and 9 begin.
    case 8: value = count * 40 / elements + base + 30; break;
    // An unknown phase leaves the bar where it is.
    default: return;
    }
    setProgressPosition((int32_t)value);
}

bool pollSolutionPauseStop() {
    WindowRef window = progressPanel.window;
    // Only the two status templates are polled here; the sibling window's buttons are collected
    // with takeSolutionStatusButton.
    if (!window || !isStatusTemplate(windowTemplate(window))) return false;
    int32_t button = pollDialogButtonClick(window);
    if (button == 2) return true;
    if (button != 1) return false;
    // The slot must be emptied first, because openPauseDialog does nothing while it is occupied.
    closeSolutionStatusWindow();
    openPauseDialog();
    // Holds the solver until the user answers. If the pause dialog could not be opened, the wait
    // ends at once without a Resume, and the run stops.
    return !waitForResumeOrStop();
}

bool waitForResumeOrStop() {
    // Cleared before the loop, or the answer to an earlier pause would end this one at once.
    resumeStopRequest = 0;
    showArrowCursor();
    // The loop below dispatches ordinary messages, menu commands among them, so the solve commands
    // are off while a run is waiting inside it.
    setSolveItemsEnabled(false);
    while (resumeStopRequest == 0 && progressPanel.window) pumpOneMessage();
    setSolveItemsEnabled(true);
    // Stop and a vanished window both end here. Only Resume replaces the dialog; after Stop it
    // still holds the slot, and closing it is left to the caller.
    if (resumeStopRequest != 1) return false;
    closeSolutionStatusWindow();
    openSolutionStatusWindow();
    setProgressRange(progressTotal);
    showWaitCursor();
    return true;
}

// Other items change nothing, so the wait goes on.
void handleSolutionStatusCommand(int32_t item) {
    if (item == 2) resumeStopRequest = 2;
    else if (item == 1) resumeStopRequest = 1;
}

void openPauseDialog() {
    if (solveState.silentSolveFlag || progressPanel.window) return;
    // The bar's total is carried across the creation of the dialog, as waitForResumeOrStop uses it
    // for the range after Resume.
    int32_t total = progressTotal;
    createIntoSlot(pauseDialog);
    progressTotal = total;
}

void openDiskSpaceDialog() {
    if (solveState.silentSolveFlag || progressPanel.window) return;
    int32_t total = progressTotal;
    createIntoSlot(diskSpaceDialog);
    progressTotal = total;
}

bool checkDiskSpaceWithUser(int64_t bytes) {
    for (;;) {
        // Asked again on each round, as is the free space: if the check is switched off while the
        // dialog stands, Resume lets the write through.
        if (!solverPreferences.checkDiskSpace) return true;
        double freeBytes = freeDiskSpaceReader ? freeDiskSpaceReader() : 0.0;
        // Demands a margin of 20 percent: a write of 1000 bytes needs more than 1200 free. If
        // Resume is pressed with too little freed, the loop brings the dialog back.
        if (freeBytes > (double)bytes * 1.2) return true;
        // A kept solution runs without windows: nobody could answer, so the write is refused.
        if (solveState.silentSolveFlag || !isWindowSystemReady()) return false;
        beepWarning();
        // Whatever is in the slot goes first, or the disk-space dialog would not open and the wait
        // would end as a refusal.
        closeSolutionStatusWindow();
        openDiskSpaceDialog();
        if (!waitForResumeOrStop()) return false;
    }
}

void showSolutionEndDialog() {
    beepWarning();
    const SolutionProgressContext& run = solverRunStatus.solutionProgressContext;
    // Fewer stored than requested increments means the run ended at plastic failure. With 20
    // increments and plasticFailureStep 14, the box shows failure step 15 and 20 - 14 - 1 = 5
    // unsolved steps.
    if (run.materialNonlinearStatic && run.storedIncrementCount < run.loadIncrementCount) {
        char text[512];
        snprintf(text, sizeof text,
                 "Processing completed successfully.\nThe analsis reached the total plastic failure step.\n"
                 "Initial plastification step %d\nPlastic failure step %d\nNo. of unsolved steps %d\n"
                 "Load factor at collapse %6.3f",
                 run.initialPlastificationStep + 1, run.plasticFailureStep + 1,
                 run.loadIncrementCount - run.plasticFailureStep - 1, run.loadFactor);
        showReportBox(text);
        return;
    }
    // A run that fell short supplies its own explanation; an empty text means the plain success
    // message.
    if (run.shortfall[0]) {
        showReportBox(std::string("Processing completed, but not as asked.\n") + run.shortfall);
        return;
    }
    showReportBox("Processing completed successfully.");
}

void showSolutionStateMessage(int16_t state) {
    switch (state) {
    case 1: showSolveStatus("The problem has not been solved."); break;
    case 2: showSolveStatus("The problem was solved in previous session."); break;
    case 3: showAnalysisStatistics(); break;
    case 4: showStoppedByUserDialog(); break;
    case 5: showIllConditioningDialog(); break;
    case 6: showDiskSpaceAbortDialog(); break;
    case 9: showSolveStatus("Insufficient memory for system equations!"); break;
    // States without a case of their own show nothing.
    default: break;
    }
}

void showAnalysisStatistics() {
    const double* r = availableMemoryRecord;
    const int32_t* t = solverRunStatus.analysisTickStamps;
    // The record holds successive readings of available memory, so differences give what each part
    // took. Readings of 8000, 7000, 5000 and 2000 yield 1000 + 2000 + 3000, which is the 6000
    // shown as consumed.
    double memory[5] = {r[0], r[0] - r[3], r[0] - r[1], r[1] - r[2], r[2] - r[3]};
    static const char* memoryLabels[5] = {"Total available memory", "Total consumed memory", "Memory for environment",
                                          "Memory for model", "Memory for solution"};
    static const char* timeLabels[4] = {"Total solution time", "Time for data input", "Time for equation",
                                        "Time for smoothing"};
    // Pairs of time stamps; the last three spans adjoin, so together they cover the total in the
    // first.
    int32_t spans[4][2] = {{t[0], t[3]}, {t[0], t[1]}, {t[1], t[2]}, {t[2], t[3]}};
    std::string text = "Analysis Statistics\nThe problem was solved successfully.";
    char line[128], value[64];
    for (int k = 0; k < 5; ++k) {
        snprintf(value, sizeof value, "%12ld kB", (long)((int32_t)memory[k] / 1000));
        snprintf(line, sizeof line, "\n%s %s bytes", memoryLabels[k], value);
        text += line;
    }
    for (int k = 0; k < 4; ++k) {
        formatElapsedTicks(spans[k][0], spans[k][1], value);
        snprintf(line, sizeof line, "\n%s %s", timeLabels[k], value);
        text += line;
    }
    showReportBox(text);
}

void showStoppedByUserDialog() {
    beepWarning();
    std::string text = "Processing aborted by user intervention at\n";
    text += solverRunStatus.solutionProgressContext.stopTime;
    showReportBox(text);
}

int32_t findNodeOfDofPosition(int32_t position) {
    // Without the position table no node can be named, which reads the same as a position no node
    // owns.
    if (!solveState.nodeFirstDofPositions) return -1;
    for (int32_t node = 0; node < equationModel.nodeCount; ++node) {
        int32_t first = solveState.nodeFirstDofPositions[node];
        // A node owns the half-open range from its first position: 12 with three DOFs covers 12,
        // 13 and 14. A node without DOFs matches nothing. No ordering of the positions is assumed,
        // so the nodes are tried one after another.
        if (first <= position && position < first + getNodeDofCount(node)) return node;
    }
    return -1;
}

void showIllConditioningDialog() {
    char text[256];
    // The equation number is printed as stored, without the plus 1 the step counters get;
    // findNodeOfDofPosition takes positions on the table's own numbering.
    snprintf(text, sizeof text, "Processing failed due to equation ill-conditioning.\nEquation No. %d\nValue %e",
             solverRunStatus.failedDofPosition, solverRunStatus.failedPivotValue);
    showReportBox(text);
}

void showDiskSpaceAbortDialog() { showReportBox("Processing aborted due to insufficient disk space."); }
