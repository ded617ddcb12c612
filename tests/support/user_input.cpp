// Menus, dialog items, message boxes and file dialogs driven with simulated input.
#include "tests/support/user_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "exchange/unsaturated_analysis_options.h"
#include "exchange/outside_solver_options_dialog.h"
#include "analysis/drivers/analysis_control.h"
#include "analysis/options/analysis_options.h"
#include "analysis/solvers/solution_storage.h"
#include "analysis/solvers/solver_status.h"
#include "exchange/report_choices_by_kind.h"
#include "greenhouse/greenhouse_solve.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/list_view_rows.h"
#include "platform/property_sheets.h"

#include "platform/tool_bar_controls.h"
#include "platform/window_wrappers.h"
#include "results/step_ranges.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/coordinate_bar.h"
#include "shell/document_commands.h"
#include "shell/frame_window.h"
#include "shell/main_loop.h"
#include "shell/menu_ids.h"
#include "shell/menu_states.h"
#include "shell/menu_table.h"
#include "shell/program_entry.h"
#include "shell/tool_bars.h"
#include "shell/tool_button_states.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <cstdlib>

#include <algorithm>
#include <vector>

namespace {

// Plays the user for the tests: it finds menu entries, dialog items and bar fields, sends
// simulated clicks and keys to them, and pumps the queue until the effect can be read back. Boxes
// and dialogs that may hold the program in their own loop are prepared for ahead: an answer object
// made before the command polls by rescheduling itself, while a modal dialog observer presses
// buttons. Such an object must outlive the command it serves. Waits that take a plain function
// pointer pass their data through function statics, so those helpers cannot be nested or run on
// two threads.
constexpr int32_t pollMilliseconds = 20;

// Answers that may still be polled: a step of a destroyed answer does nothing.
std::vector<const void*> liveAnswers;

bool isLive(const void* answer) {
    return std::find(liveAnswers.begin(), liveAnswers.end(), answer) != liveAnswers.end();
}

void forget(const void* answer) {
    liveAnswers.erase(std::remove(liveAnswers.begin(), liveAnswers.end(), answer), liveAnswers.end());
}

std::string entryText(MenuRef menu, int32_t index) {
    char text[512] = "";
    if (getMenuEntryText(menu, index, text, sizeof text) < 0) return "";
    return readableMenuText(text);
}

// Entries are compared by their readable text, so callers pass "Open..." without & marks or
// shortcut. The first match wins, and a null menu gives -1, which lets callers chain lookups
// without checks.
int32_t findEntry(MenuRef menu, const char* text) {
    if (!menu || !text) return -1;
    int32_t count = getMenuEntryCount(menu);
    for (int32_t i = 0; i < count; ++i)
        if (entryText(menu, i) == text) return i;
    return -1;
}

}  // namespace

// Cuts the shortcut after the tab and takes out the access-key marks: "&Save &&As", a tab and
// "Ctrl+S" become "Save &As". A doubled & stands for one real &, so one of the two is kept; a
// single & at the very end is dropped.
std::string readableMenuText(const char* text) {
    std::string out;
    for (const char* c = text; c && *c && *c != '\t'; ++c) {
        if (*c == '&' && c[1] != '&') continue;
        if (*c == '&') ++c;
        out += *c;
    }
    return out;
}

int32_t findMenuBarEntry(WindowRef frame, const char* title) { return findEntry(getWindowMenu(frame), title); }

int32_t findMenuItem(MenuRef menu, const char* text) { return findEntry(menu, text); }

MenuRef menuUnderBarEntry(WindowRef frame, const char* title) {
    MenuRef bar = getWindowMenu(frame);
    int32_t index = findEntry(bar, title);
    return index < 0 ? nullptr : getMenuEntrySubmenu(bar, index);
}

// -1 means the menu or the item was not found, which has to be told apart before a state flag is
// masked out.
int32_t menuItemState(WindowRef frame, const char* menuTitle, const char* itemText) {
    MenuRef menu = menuUnderBarEntry(frame, menuTitle);
    int32_t index = findEntry(menu, itemText);
    return index < 0 ? -1 : getMenuEntryState(menu, index);
}

MenuRef openMenuByClick(WindowRef frame, const char* title) {
    MenuRef bar = getWindowMenu(frame);
    int32_t index = findEntry(bar, title);
    PixelRect r;
    if (index < 0 || !getMenuEntryScreenRect(bar, index, &r)) return nullptr;
    activateWindowForInput(frame);
    if (!simulateClickAtCentreOf(r)) return nullptr;
    MenuRef expected = getMenuEntrySubmenu(bar, index);
    return waitForShownPopup(expected) ? expected : nullptr;
}

void pumpProgramFor(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) pumpOneMessage();
}

bool pumpProgramUntil(bool (*condition)(), int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && std::chrono::steady_clock::now() < end) pumpOneMessage();
    return condition();
}

void cancelFileDialog(bool, const char*, FileDialogAnswer* answer) { answer->accept = false; }

// The time is counted in turns of 10 ms asked for, not read from a clock, so a loaded machine can
// wait longer than the number given.
bool waitForShownPopup(MenuRef menu, int32_t milliseconds) {
    // A loaded machine may take a while to show it.
    for (int32_t waited = 0; waited < milliseconds && getShownPopupMenu() != menu; waited += 10) pumpFor(10);
    return getShownPopupMenu() == menu;
}

bool clickMenuItem(MenuRef popup, const char* itemText) {
    int32_t index = findEntry(popup, itemText);
    PixelRect r;
    if (index < 0 || !getMenuEntryScreenRect(popup, index, &r)) return false;
    // A click on a greyed item leaves the popup open and the test waiting on a command that never comes.
    if (getMenuEntryState(popup, index) & menuEntryDisabled) {
        closeOpenMenus();
        return false;
    }
    return simulateClickAtCentreOf(r);
}

bool chooseMenuItemByClicks(WindowRef frame, const char* menuTitle, const char* itemText) {
    MenuRef popup = openMenuByClick(frame, menuTitle);
    return popup && clickMenuItem(popup, itemText);
}

bool chooseBarMenuEntry(int16_t menuId, int32_t position) {
    MenuRef menu = getMenuById(menuId);
    const int32_t bar = menu ? findSubmenuPosition(getWindowMenu(mainFrameWindow), menu) : -1;
    if (bar < 0 || !openMenuBarEntry(mainFrameWindow, bar)) return false;
    pumpProgramFor(150);
    const bool chosen = chooseMenuEntry(menu, position);
    pumpProgramFor(200);
    return chosen;
}

bool setMenuItemCheckByClicks(WindowRef frame, const char* menuTitle, const char* itemText, bool checked) {
    auto isChecked = [&] { return (menuItemState(frame, menuTitle, itemText) & menuEntryChecked) != 0; };
    // A missing item has to end here: its state of -1 has every bit set and would read as checked.
    if (menuItemState(frame, menuTitle, itemText) < 0) return false;
    if (isChecked() == checked) return true;
    if (!chooseMenuItemByClicks(frame, menuTitle, itemText)) return false;
    for (int waited = 0; waited < 3000 && isChecked() != checked; waited += 50) pumpProgramFor(50);
    return isChecked() == checked;
}

bool chooseSubmenuItemByClicks(WindowRef frame, const char* menuTitle, const char* submenuText, MenuRef submenu,
                               const char* itemText) {
    MenuRef popup = openMenuByClick(frame, menuTitle);
    if (!popup || !submenu || !clickMenuItem(popup, submenuText) || !waitForShownPopup(submenu)) return false;
    bool chosen = clickMenuItem(submenu, itemText);
    pumpProgramFor(100);
    return chosen;
}

void closeMenusWithEscape() {
    for (int i = 0; i < 4 && getShownPopupMenu(); ++i) simulateKey(vkEscape);
}

// A call with true leaves the key down, so it needs a later call with false. The focus goes to the
// view first, and the short pumps give the change of focus and the key time to arrive.
void holdAlt(bool down) {
    activateWindowForInput(mainFrameWindow);
    setFocusWindow(currentViewWindow);
    pumpFor(20);
    if (down) simulateKeyPress(vkAlt, simulatedAlt);
    else simulateKeyRelease(vkAlt);
    pumpFor(40);
    if (!down && getActiveMenuBarEntry(mainFrameWindow) >= 0) closeMenusWithEscape();
}

// Finds the entry's position first, then steps to it from the top: position 3 takes Home and three
// Downs. The result is read back from the control, so a lost key shows up.
bool chooseComboEntryByKeys(WindowRef dialog, int16_t item, const char* text) {
    WindowRef list = getDialogItem(dialog, item);
    if (!list) return false;
    int32_t position = -1;
    char entry[256];
    for (int32_t i = 0; i < getControlStringCount(list) && position < 0; ++i) {
        getControlString(list, i, entry, sizeof entry);
        if (std::string(entry) == text) position = i;
    }
    if (position < 0) return false;
    // Other tests share the display and can take the activation away between two keys:
    // each key goes to the list again.
    auto key = [dialog, item](uint16_t virtualKey) {
        activateWindowForInput(dialog);
        focusDialogItem(dialog, item);
        pumpFor(30);
        simulateKey(virtualKey);
        pumpFor(80);
    };
    key(vkHome);
    for (int32_t i = 0; i < position; ++i) key(vkDown);
    // Under load the keys may still be on their way; a key lost on the way is stepped
    // again from wherever the selection stopped.
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (int waited = 0; getControlSelection(list) != position && waited < 3000; waited += 50) pumpFor(50);
        int32_t at = getControlSelection(list);
        if (at == position) return true;
        if (at < 0) {
            key(vkHome);
            at = 0;
        }
        // Steps from where the selection stands: with position 3, a selection at 1 gets two Downs
        // and one at 5 gets two Ups.
        for (int32_t i = at; i != position; i += at < position ? 1 : -1) key(at < position ? vkDown : vkUp);
    }
    return getControlSelection(list) == position;
}

bool simulateKeyIn(WindowRef window, uint16_t virtualKey) {
    activateWindowForInput(window);
    return simulateKey(virtualKey);
}

bool clickDialogItem(WindowRef dialog, int16_t item) {
    // Dialogs made from templates reach their items through the template's numbering.
    WindowRef control = getDialogItem(dialog, item);
    if (!control) control = getDialogItemWindow(dialog, item);
    if (!control) return false;
    PixelRect r;
    getClientRect(control, &r);
    return simulateClick(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Clicks again only while the watched byte keeps its first value, because a second click on a
// switch that has already turned would turn it back. The statics carry the pointer and the old
// value into the waiting condition, so watched must stay valid until the return.
bool clickDialogItemUntilItTurns(WindowRef dialog, int16_t item, const uint8_t* watched) {
    static const uint8_t* flag;
    static uint8_t was;
    flag = watched, was = *watched;
    for (int attempt = 0; attempt < 3 && *flag == was; ++attempt) {
        if (!clickDialogItem(dialog, item)) return false;
        pumpUntil([] { return *flag != was; }, 1500);
    }
    pumpFor(100);
    return *flag != was;
}

bool clickListViewRow(WindowRef dialog, int16_t list, int32_t row) {
    WindowRef control = getDialogItem(dialog, list);
    PixelRect r;
    if (!control || !getListViewRowRect(control, row, &r)) return false;
    return simulateClick(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool typeIntoListViewRow(WindowRef dialog, int16_t list, int32_t row, const char* text) {
    WindowRef control = getDialogItem(dialog, list);
    PixelRect r;
    if (!control || !getListViewRowRect(control, row, &r)) return false;
    // Another program on the display can take the activation away while the editor opens;
    // the editor then ends itself, and keys sent on would reach the list and its dialog's
    // default button. The keys go only to an open editor, with no events heard between.
    for (int attempt = 0; attempt < 4; ++attempt) {
        activateWindowForInput(dialog);
        simulateDoubleClick(control, r.left + 12, (r.top + r.bottom) / 2);
        for (int waited = 0; !isListViewCellEditorOpen(control) && waited < 1000; waited += 20) pumpProgramFor(20);
        if (!isListViewCellEditorOpen(control)) continue;
        for (int i = 0; i < 16; ++i) simulateKey(vkBackspace);
        simulateTypedText(text);
        // True says that the keys were sent to an open editor, not that the list took the text.
        return simulateKey(vkReturn);
    }
    return false;
}

bool pressDialogItem(WindowRef dialog, int16_t item) {
    bool clicked = clickDialogItem(dialog, item);
    pumpProgramFor(40);
    return clicked;
}

// The typist is made before the menu is clicked, because the file dialog may run inside that
// command. The static pointer to it leads to a local object, so it holds only until the return.
bool openModelFileFromMenu(const std::string& path, const std::string& name) {
    FileDialogTyping typing(path);
    if (!chooseMenuItemByClicks(mainFrameWindow, "File", "Open...")) return false;
    static std::string wanted;
    static const FileDialogTyping* typist;
    wanted = name, typist = &typing;
    // The open model may carry the wanted name already: only the typed path says the
    // dialog came and went.
    return pumpProgramUntil([] { return typist->typed() && std::string(currentModelName) == wanted; }, 10000);
}

// The field is selected whole, so the new text replaces the old. Success means the item reads back
// exactly the text typed; a field that rewrites its input, such as 1.0 to 1, gives false after the
// waiting time.
bool typeIntoDialogItem(WindowRef dialog, int16_t item, const char* text) {
    if (!clickDialogItem(dialog, item)) return false;
    pumpFor(150);
    activateWindowForInput(dialog);
    simulateKey('A', simulatedControl);
    simulateTypedText(text);
    pumpFor(100);   // the window hears of the edit through the program's loop
    char shown[dialogTextCapacity];
    for (int waited = 0; waited < 3000; waited += 50) {
        if (getDialogItemText(dialog, item, shown) && std::string(shown) == text) return true;
        pumpFor(50);
    }
    return false;
}

// A wait of 3000 ms gives 3000 / 20 = 150 polls. The division drops the rest, and the first poll
// comes even for a wait below 20 ms.
MessageBoxClick::MessageBoxClick(const char* buttonLabel, int32_t waitMilliseconds)
    : label_(buttonLabel ? buttonLabel : ""), attemptsLeft_(waitMilliseconds / pollMilliseconds) {
    liveAnswers.push_back(this);
    scheduleSimulatedInput(pollMilliseconds, poll, this);
}

// A poll may still be scheduled at this point. It carries only the address, which forget() makes
// it ignore.
MessageBoxClick::~MessageBoxClick() { forget(this); }

void MessageBoxClick::poll(void* self) {
    if (!isLive(self)) return;
    auto* answer = static_cast<MessageBoxClick*>(self);
    PixelRect r;
    char text[1024];
    // The button must be found as well, so a box without this label is left for another answer.
    if (getShownMessageBoxText(text, sizeof text) && getMessageBoxButtonScreenRect(answer->label_.c_str(), &r)) {
        answer->text_ = text;
        answer->answered_ = simulateClickAtCentreOf(r);
        if (answer->answered_) return;
    }
    if (--answer->attemptsLeft_ > 0) scheduleSimulatedInput(pollMilliseconds, poll, self);
}

MessageBoxClicks::MessageBoxClicks(const char* buttonLabel, int32_t count, int32_t waitMilliseconds)
    : label_(buttonLabel ? buttonLabel : ""), count_(count), attemptsLeft_(waitMilliseconds / pollMilliseconds) {
    liveAnswers.push_back(this);
    scheduleSimulatedInput(pollMilliseconds, poll, this);
}

MessageBoxClicks::~MessageBoxClicks() { forget(this); }

// Answers a row of boxes, one click each. Boxes are told apart by text: after "A" is clicked, a
// poll that still sees "A" waits, and one that sees "B" or no box frees the next click. Two boxes
// in a row with the same text therefore need a poll with no box between them.
void MessageBoxClicks::poll(void* self) {
    if (!isLive(self)) return;
    auto* answers = static_cast<MessageBoxClicks*>(self);
    char text[1024];
    bool shown = getShownMessageBoxText(text, sizeof text);
    // The box just clicked can stay on screen for a while: it is not the next one.
    if (answers->waitingForClose_ && (!shown || answers->clicked_ != text)) answers->waitingForClose_ = false;
    PixelRect r;
    if (!answers->waitingForClose_ && shown && getMessageBoxButtonScreenRect(answers->label_.c_str(), &r) &&
        simulateClickAtCentreOf(r)) {
        answers->clicked_ = text;
        answers->texts_.push_back(text);
        answers->waitingForClose_ = true;
        if (answers->allAnswered()) return;
    }
    if (--answers->attemptsLeft_ > 0) scheduleSimulatedInput(pollMilliseconds, poll, self);
}

FileDialogTyping::FileDialogTyping(const std::string& path, int32_t waitMilliseconds)
    : path_(path), attemptsLeft_(waitMilliseconds / pollMilliseconds) {
    liveAnswers.push_back(this);
    scheduleSimulatedInput(pollMilliseconds, poll, this);
}

FileDialogTyping::~FileDialogTyping() { forget(this); }

// Until the path is typed, polls wait for a dialog. After that, each poll sends Return while a
// dialog is shown, and the first one that finds it gone ends the work.
void FileDialogTyping::poll(void* self) {
    if (!isLive(self)) return;
    auto* typing = static_cast<FileDialogTyping*>(self);
    char title[512];
    if (getShownFileDialogTitle(title, sizeof title)) {
        if (!typing->typed_) {
            typing->title_ = title;
            char offered[1024];
            if (getShownFileDialogName(offered, sizeof offered)) typing->offered_ = offered;
            // The name field holds the focus when the dialog opens.
            typing->typed_ = simulateTypedText(typing->path_.c_str());
        }
        // Return opens the file; while the field's completion list is shown, the
        // first Return only takes the completion, and the dialog needs another.
        simulateKey(vkReturn);
    } else if (typing->typed_) {
        return;
    }
    if (--typing->attemptsLeft_ > 0) scheduleSimulatedInput(pollMilliseconds, poll, self);
}

FileDialogTypeChoice::FileDialogTypeChoice(int32_t position, int32_t waitMilliseconds)
    : position_(position), attemptsLeft_(waitMilliseconds / pollMilliseconds) {
    liveAnswers.push_back(this);
    scheduleSimulatedInput(pollMilliseconds, poll, this);
}

FileDialogTypeChoice::~FileDialogTypeChoice() { forget(this); }

void FileDialogTypeChoice::poll(void* self) {
    if (!isLive(self)) return;
    auto* choice = static_cast<FileDialogTypeChoice*>(self);
    char title[512];
    if (getShownFileDialogTitle(title, sizeof title)) {
        // Chosen once, as soon as a dialog is seen; a failed choice is kept in chosen_ and not
        // tried again.
        choice->chosen_ = chooseShownFileDialogType(choice->position_);
        return;
    }
    if (--choice->attemptsLeft_ > 0) scheduleSimulatedInput(pollMilliseconds, poll, self);
}

std::string saveScreenshot(WindowRef window, const char* name) {
    std::string path = testArtifactPath((std::string(name) + ".png").c_str());
    saveWindowImageWithMenus(window, path.c_str());
    return path;
}

namespace {

// Presses OK only in the listed option dialogs; another dialog stays open for something else to
// answer. The first test needs the template numbers from seepageStressOptions to fluidOptions to
// hold nothing but option dialogs.
void acceptRunOptions(WindowRef dialog, uint16_t number) {
    if ((number >= seepageStressOptions && number <= fluidOptions) || number == greenhouseSolverOptionsTemplate ||
        number == outsideStressOptionsTemplate || number == outsideConsolidationOptionsTemplate ||
        number == outsideSeepageOptionsTemplate || number == unsaturatedOptionsTemplate)
        clickDialogButton(getDialogItem(dialog, itemOk));
}

}  // namespace

// Switching off sets the observer to null, so it also takes away one that a test set itself.
void acceptRunOptionsAsTheyOpen(bool on) { setModalDialogObserver(on ? acceptRunOptions : nullptr); }

int16_t solveFromMenuStoringResults() {
    constexpr int32_t autoSolveEntry = 12, solveEntry = 13;   // 0-based in the Solve menu
    // While silentSolveFlag stands, the Solve command is not given. The menu entry that should
    // turn it off is therefore chosen first and, if the flag stays on, the function gives up and
    // returns the state as it is.
    if (solveState.silentSolveFlag && chooseMenuEntry(menuHandleById(menuSolve), autoSolveEntry)) pumpFor(50);
    if (solveState.silentSolveFlag) return analysisSetup.solutionState;
    acceptRunOptionsAsTheyOpen(true);
    {
        AnsweredMessageBoxes boxes(answerOk);
        if (chooseMenuEntry(menuHandleById(menuSolve), solveEntry))
            for (int turn = 0; turn < 20 && analysisSetup.solutionState != statusSolved; ++turn) pumpOneMessage();
    }
    acceptRunOptionsAsTheyOpen(false);
    return analysisSetup.solutionState;
}

const std::vector<int16_t> continuumResultItemBoxes = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 25, 27, 28};
const std::vector<int16_t> lineResultItemBoxes = {16, 17, 18, 28, 29, 19};

// Clears before it ticks, and a box in both lists is only ticked: ticked {16} with cleared {16,
// 17} clears 17 and ticks 16. A box to tick is not tested for being greyed, so one that cannot be
// ticked fails the expectation.
void answerTextOutputItems(WindowRef dialog, const std::vector<int16_t>& ticked, const std::vector<int16_t>& cleared,
                           int16_t end) {
    static WindowRef shown;
    static int16_t box;
    static bool on;
    shown = dialog;
    auto set = [&](int16_t which, bool wanted) {
        box = which;
        on = wanted;
        // The box is read again before each click, and a slow one gets 900 ms more, because a
        // second click on a box that did change would undo it.
        for (int attempt = 0; attempt < 4 && isCheckBoxChecked(dialog, which) != wanted; ++attempt) {
            clickDialogButton(getDialogItem(dialog, which));
            if (pumpUntil([] { return isCheckBoxChecked(shown, box) == on; }, 1500)) break;
            pumpFor(900);
        }
        EXPECT_EQ(isCheckBoxChecked(dialog, which), wanted) << "box " << which;
    };
    // A greyed box takes no click: the user leaves it as the dialog shows it.
    for (int16_t b : cleared)
        if (std::find(ticked.begin(), ticked.end(), b) == ticked.end() && isWindowEnabled(getDialogItem(dialog, b)))
            set(b, false);
    for (int16_t b : ticked) set(b, true);
    clickDialogButton(getDialogItem(dialog, end));
}

// Returns false without touching the dialog when it is another one, so an observer can go on to
// its own cases.
bool answerMultiStepSelectionWithEveryStep(WindowRef dialog, uint16_t number) {
    if (number != multiStepSelectionDialog) return false;
    constexpr int16_t allStepsRadio = 3;
    clickDialogButton(getDialogItem(dialog, allStepsRadio));
    clickDialogButton(getDialogItem(dialog, itemOk));
    return true;
}

bool chooseEveryReportStep(WindowRef dialog) {
    static WindowRef shown;
    shown = dialog;
    clickDialogButton(getDialogItem(dialog, reportStepRangeButton));
    return pumpUntil([] { return !isCheckBoxChecked(shown, reportSelectedStepsBox); }, 5000);
}

std::string saveAsTextFromMenu(const std::string& path, ModalDialogObserver observer,
                               std::vector<std::string>* shownBoxes) {
    setModalDialogObserver(observer);
    AnsweredMessageBoxes boxes(answerOk);
    bool asked = false;
    {
        // The path typist and the box answers must both be in place before the command, since it
        // may not return until its file dialog is closed.
        FileDialogTyping typing(path);
        if (chooseMenuEntry(menuHandleById(menuSaveAsText), 0)) pumpFor(50);
        // Read while the typist still lives. Without a typed path the result is empty, so a file
        // left at that path by an earlier save is not taken for this one.
        asked = typing.typed();
    }
    acceptRunOptionsAsTheyOpen(true);
    if (shownBoxes)
        for (const RecordedBox& box : boxes.boxes()) shownBoxes->push_back(box.text);
    return asked ? readWholeFile(path) : std::string();
}

void acceptProjectSetup(WindowRef dialog, uint16_t number) {
    if (number == 160 || number == 176 || number == 245) clickDialogButton(getDialogItem(dialog, itemOk));
}

void endStartedProgram() {
    closeMenusWithEscape();
    if (mainFrameWindow) {
        modelFileState.modelModifiedFlag = 0;
        closeAllForQuit();
        shutDownProgram();
    }
    unsetenv("QUADRIVEL_VARIANT");
}

static void clickToolButton(int16_t button) {
    PixelRect r = toolButtonRect(button);
    simulateClick(toolBarWindowOfButton(button), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pumpFor(80);
}

bool chooseToolByClick(int16_t button) {
    if (toolState[wordCurrentTool] != button) clickToolButton(button);
    return toolState[wordCurrentTool] == button;
}

bool chooseToolOptionByClicks(int16_t button, const char* option) {
    auto clickButton = clickToolButton;
    pumpFor(200);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The options popup belongs to the current tool's button: one click makes the tool
        // current, the next opens its menu. A tool already current needs one click only.
        if (toolState[wordCurrentTool] != button) clickButton(button);
        clickButton(button);
        pumpUntil([] { return getShownPopupMenu() != nullptr; }, 5000);
        if (MenuRef menu = getShownPopupMenu()) {
            // Once a menu is shown its answer is final; only a popup that never came leads to
            // another attempt.
            bool clicked = clickMenuItem(menu, option);
            pumpFor(50);
            return clicked;
        }
    }
    return false;
}

// Fills the bar from firstValueField on, value i into item firstValueField + i, and sends Return
// only when all of the fields have read back as typed. A failure thus leaves the entry unsent.
bool typeIntoCoordinateBarFields(const std::vector<const char*>& values) {
    activateWindowForInput(mainFrameWindow);
    for (size_t i = 0; i < values.size(); ++i) {
        const int16_t item = (int16_t)(firstValueField + i);
        PixelRect field;
        if (!getBarItemRect(coordinateBarWindow(), item, &field)) return false;
        // On a loaded display the click's focus can come late and a late pointer move can
        // rewrite the field, so the typing is checked and done again until it stands.
        bool typed = false;
        for (int attempt = 0; attempt < 6 && !typed; ++attempt) {
            // Another program on the display may have taken the focus since the last try.
            activateWindowForInput(mainFrameWindow);
            simulateClick(coordinateBarWindow(), (field.left + field.right) / 2, (field.top + field.bottom) / 2);
            // The pause grows with each try, from 30 ms at the first to 530 ms at the sixth, to
            // suit a slow display.
            pumpFor(30 + 100 * attempt);
            simulateKey(vkEnd);
            for (int k = 0; k < 40; ++k) simulateKey(vkBackspace);
            simulateTypedText(values[i]);
            for (int wait = 0; wait < 100 && !typed; ++wait) {
                char text[64] = {};
                getBarItemText(coordinateBarWindow(), item, text, (int32_t)sizeof text);
                typed = std::strcmp(text, values[i]) == 0;
                if (!typed) pumpFor(10);
            }
        }
        if (!typed) {
            char text[64] = {};
            getBarItemText(coordinateBarWindow(), item, text, (int32_t)sizeof text);
            ADD_FAILURE() << "the coordinate bar's field " << i << " holds \"" << text << "\", not \"" << values[i]
                          << "\"";
            return false;
        }
    }
    activateWindowForInput(mainFrameWindow);
    simulateKey(vkReturn);
    pumpFor(50);
    return true;
}

WindowRef choosePropertySheetPage(WindowRef sheet, int32_t index) {
    WindowRef tabs = getDialogItem(sheet, propertySheetTabsItem);
    PixelRect r;
    if (!tabs || !getTabItemRect(tabs, index, &r)) return nullptr;
    simulateClick(tabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Up to 300 turns of 10 ms, about 3 s, for the sheet to change; a page that never becomes
    // current gives null instead of a handle.
    for (int i = 0; i < 300 && getPropertySheetCurrentPage(sheet) != index; i++) pumpProgramFor(10);
    pumpProgramFor(30);
    return getPropertySheetCurrentPage(sheet) == index ? getPropertySheetPage(sheet, index) : nullptr;
}

void solveByMenuAnsweringDialogs(ModalDialogObserver answer) {
    setModalDialogObserver(answer);
    {
        // Both are polling before the click. Each clicks only a box that has its own button, so a
        // question with Yes and a closing note with OK are both answered, in either order.
        MessageBoxClick accept("Yes"), finished("OK");
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        static const MessageBoxClick* end;
        end = &finished;
        // A solution alone is not enough: the OK box must be answered too, or it could still hold
        // the program when the test goes on.
        EXPECT_TRUE(pumpProgramUntil([] { return isSolutionAvailable() && end->answered(); }, 60000));
    }
    setModalDialogObserver(nullptr);
}

namespace {
// The observer receives no object of its own, so this pointer leads it to the living answer; only
// one may live at a time.
ModalDialogAnswer* liveModalAnswer = nullptr;
}

ModalDialogAnswer::ModalDialogAnswer(int16_t button) : button_(button) {
    liveModalAnswer = this;
    setModalDialogObserver(answer);
}

ModalDialogAnswer::~ModalDialogAnswer() {
    setModalDialogObserver(nullptr);
    liveModalAnswer = nullptr;
}

// Collects the dialog's number and the texts of items 1 to 40 into one string, each closed by a
// bar: "Name" and "OK" give "Name|OK|". Texts of later dialogs are added behind, so numbers_ tells
// how many there were.
void ModalDialogAnswer::answer(WindowRef dialog, uint16_t number) {
    ModalDialogAnswer* self = liveModalAnswer;
    if (!self) return;
    self->numbers_.push_back(number);
    for (int16_t item = 1; item <= 40; ++item) {
        char text[dialogTextCapacity] = "";
        if (getDialogItemText(dialog, item, text)) self->texts_ += std::string(text) + "|";
    }
    // Pressed last, because the click may close the dialog whose texts are being read. Without
    // such a button the dialog stays open.
    if (WindowRef button = getDialogItem(dialog, self->button_)) clickDialogButton(button);
}
