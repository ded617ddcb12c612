// Driving the program's own windows as a user does, for in-process tests: menus
// found by their titles and item texts and chosen with simulated clicks or keys,
// dialog items pressed, message boxes and file dialogs answered through their
// buttons and fields, screenshots left in build/test-artifacts/. Built on
// platform/input_simulation.h, which delivers the events through Qt's input path
// without touching the shared display's pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_templates.h"
#include "platform/file_references.h"
#include "platform/input_simulation.h"
#include "platform/menus.h"
#include "platform/window_system.h"

// A menu text as the user reads it: without & marks and without the accelerator.
std::string readableMenuText(const char* text);
// Index of the bar entry (or of the menu item) whose readable text is the text; -1 when none.
int32_t findMenuBarEntry(WindowRef frame, const char* title);
int32_t findMenuItem(MenuRef menu, const char* text);
// The popup that the bar entry with the title opens; null when there is none.
MenuRef menuUnderBarEntry(WindowRef frame, const char* title);
// Greyed, checked and the rest, as getMenuEntryState gives them; -1 when there is no such item.
int32_t menuItemState(WindowRef frame, const char* menuTitle, const char* itemText);

// Opens the bar menu with a click on its title; the popup shown, null when none opened.
MenuRef openMenuByClick(WindowRef frame, const char* title);
// The program's own loop, accelerators included, for a while or until the condition holds.
void pumpProgramFor(int milliseconds);
bool pumpProgramUntil(bool (*condition)(), int milliseconds);
// Answers a file dialog as a user who cancels it (a FileDialogResponder).
void cancelFileDialog(bool save, const char* filters, FileDialogAnswer* answer);

// Handles events until the menu is the popup shown (null: until none is); false when
// that did not happen in time.
bool waitForShownPopup(MenuRef menu, int32_t milliseconds = 3000);
// Clicks the item of the shown popup; false when the popup is not shown or has no such item.
bool clickMenuItem(MenuRef popup, const char* itemText);
// Opens the menu and clicks the item, as a person does with the pointer.
bool chooseMenuItemByClicks(WindowRef frame, const char* menuTitle, const char* itemText);
// The frame's bar menu of that id opened from the bar, and its entry at the position given
// chosen (separators count); false when the menu is not in the bar or the entry not taken.
bool chooseBarMenuEntry(int16_t menuId, int32_t position);
// Chooses the item by clicks only when its check mark differs from the one wanted; false
// when the item is missing or its mark is not the one wanted afterwards.
bool setMenuItemCheckByClicks(WindowRef frame, const char* menuTitle, const char* itemText, bool checked);
// Opens the menu, clicks the item that opens the submenu and, once it is shown, the submenu's item.
bool chooseSubmenuItemByClicks(WindowRef frame, const char* menuTitle, const char* submenuText, MenuRef submenu,
                               const char* itemText);
// Clicks the tool's button unless it is the current tool; false when the tool did not become current.
bool chooseToolByClick(int16_t button);
// Clicks the tool's button (twice when it is not yet the current tool: the second click
// opens its options popup) and the option in that popup; on a display shared with other
// tests a popup that closes at once is asked for again. False when it never opened.
bool chooseToolOptionByClicks(int16_t button, const char* option);
// Clicks each of the coordinate bar's value fields in turn, types over it and, after the
// last, presses Return; false when a field is not shown.
bool typeIntoCoordinateBarFields(const std::vector<const char*>& values);
// Closes every open menu with Escape presses.
void closeMenusWithEscape();
// Alt pressed (or let go) with the view in front, as a person holds it while opening the
// View menu; a menu bar that took the lone Alt for keyboard navigation is left again.
void holdAlt(bool down);
// Ends a program a test started: menus closed, the model closed unsaved, the
// program shut down and the edition chosen for it forgotten.
void endStartedProgram();

// Clicks the middle of the row of a dialog's list view or list box; false when the row is
// not shown.
bool clickListViewRow(WindowRef dialog, int16_t list, int32_t row);
// Opens the row's first cell of a dialog's list view for editing with a double click,
// types the text over what it holds and ends the edit with Return.
bool typeIntoListViewRow(WindowRef dialog, int16_t list, int32_t row, const char* text);
// A click on the tab of a property sheet's page, as the user chooses it; the page, or null
// when it never became current.
WindowRef choosePropertySheetPage(WindowRef sheet, int32_t index);
// Presses the dialog item with a click at its centre.
bool clickDialogItem(WindowRef dialog, int16_t item);
// A switch of a dialog clicked until the flag it sets turns, at most three clicks: a click
// lost while the view still redraws is sent again. False when the flag never turned.
bool clickDialogItemUntilItTurns(WindowRef dialog, int16_t item, const uint8_t* watched);
// The same, then the program's loop for a moment so that the dialog has taken the command
// (inside a modal dialog observer, before the dialog's own loop runs).
bool pressDialogItem(WindowRef dialog, int16_t item);
// Clicks into the dialog's field, selects what it holds and types the text over it, then
// waits up to 3 s for the field to show the text, as keys come late on a loaded display;
// false when it never did.
bool typeIntoDialogItem(WindowRef dialog, int16_t item, const char* text);
// Chooses the entry with the text of a drop-down list from the keyboard, as a user does:
// Home, then Down to it; false when the list has no such entry or never reached it.
bool chooseComboEntryByKeys(WindowRef dialog, int16_t item, const char* text);
// A key to the window: other tests share the display and can take its activation
// away, so the window is made active first.
bool simulateKeyIn(WindowRef window, uint16_t virtualKey);

// Answers the next message box of this process by clicking its button with the
// label (the program's own box, not a stand-in); keeps the box's text.
class MessageBoxClick {
public:
    explicit MessageBoxClick(const char* buttonLabel, int32_t waitMilliseconds = 20000);
    ~MessageBoxClick();
    bool answered() const { return answered_; }
    const std::string& text() const { return text_; }

private:
    static void poll(void* self);
    std::string label_, text_;
    int32_t attemptsLeft_;
    bool answered_ = false;
    bool live_ = true;
};

// While it lives, every modal dialog of the program is answered with the button of the
// item number; the template numbers and the texts of items 1 to 40 are kept, "|" after each.
class ModalDialogAnswer {
public:
    explicit ModalDialogAnswer(int16_t button);
    ~ModalDialogAnswer();
    const std::vector<uint16_t>& numbers() const { return numbers_; }
    const std::string& texts() const { return texts_; }

private:
    static void answer(WindowRef dialog, uint16_t number);
    int16_t button_;
    std::vector<uint16_t> numbers_;
    std::string texts_;
};

// Solve > Solve with every modal dialog of the run handed to answer, the run's question
// answered "Yes" and its closing notice "OK"; returns once both the solution and the
// notice's answer are there (or after a minute).
void solveByMenuAnsweringDialogs(ModalDialogObserver answer);

// Answers the next boxes one after another with the button of the label, each box once:
// after a click it waits for that box to go before it takes the next, so the texts keep
// the order the program showed them in (two MessageBoxClick pollers may take two boxes
// in either order, or the same box twice).
class MessageBoxClicks {
public:
    MessageBoxClicks(const char* buttonLabel, int32_t count, int32_t waitMilliseconds = 30000);
    ~MessageBoxClicks();
    bool allAnswered() const { return (int32_t)texts_.size() >= count_; }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    static void poll(void* self);
    std::string label_, clicked_;
    std::vector<std::string> texts_;
    int32_t count_, attemptsLeft_;
    bool waitingForClose_ = false;
};

// Types the path into the next modal file dialog's name field and presses Return.
class FileDialogTyping {
public:
    explicit FileDialogTyping(const std::string& path, int32_t waitMilliseconds = 20000);
    ~FileDialogTyping();
    bool typed() const { return typed_; }
    const std::string& dialogTitle() const { return title_; }
    // The name the dialog offered before the path was typed.
    const std::string& offeredName() const { return offered_; }

private:
    static void poll(void* self);
    std::string path_, title_, offered_;
    int32_t attemptsLeft_;
    bool typed_ = false;
    bool live_ = true;
};

// Picks the file type at a 1-based position of the next modal file dialog's type list, as
// the user does before typing the name: made before the FileDialogTyping of the same
// dialog, it acts first when the dialog shows.
class FileDialogTypeChoice {
public:
    explicit FileDialogTypeChoice(int32_t position, int32_t waitMilliseconds = 20000);
    ~FileDialogTypeChoice();
    bool chosen() const { return chosen_; }

private:
    static void poll(void* self);
    int32_t position_, attemptsLeft_;
    bool chosen_ = false;
};

// File > Open... with the path typed into the file dialog; true once the path is typed
// and the model of that file name is open (within 10 s), also when the open model
// already has that name.
bool openModelFileFromMenu(const std::string& path, const std::string& name);

// Saves what the window shows, with any menus open over it, as
// build/test-artifacts/<name>.png; returns the path.
std::string saveScreenshot(WindowRef window, const char* name);

// Runs chosen from the Solve menu show their options dialog first: while on, every
// analysis options dialog (and the greenhouse "Solver Options") is answered O.K. as it opens.
void acceptRunOptionsAsTheyOpen(bool on);
// Solve > "Auto Solve" off (when on), then Solve > Solve with its options dialog and
// message boxes answered O.K.: the run stores its results with the model. Returns the
// solution state at the end.
int16_t solveFromMenuStoringResults();
// File > Save As Text > Input & Output into the path, modal dialogs answered by the
// observer ("Text Output Items" first, then the run options with O.K.) and message
// boxes with O.K.; their texts go to shownBoxes. Returns what was written ("" when
// the file dialog never asked).
std::string saveAsTextFromMenu(const std::string& path, ModalDialogObserver observer,
                               std::vector<std::string>* shownBoxes);
// "Text Output Items" answered as a user does: each box of `ticked` clicked until it shows
// ticked, each of `cleared` that is not greyed until it shows clear (again past the
// double-click time should a click not show), then the button `end`.
void answerTextOutputItems(WindowRef dialog, const std::vector<int16_t>& ticked, const std::vector<int16_t>& cleared,
                           int16_t end = itemOk);
// "Multi-step Selection" answered with "All steps" and O.K.; false for any other dialog.
// Observers that call chooseEveryReportStep hand the dialogs they see to it first.
bool answerMultiStepSelectionWithEveryStep(WindowRef dialog, uint16_t number);
// In "Text Output Items", "More" clicked, its "Multi-step Selection" answered by the
// observer with "All steps": the report covers every stored step, as the user chooses it.
// False when "Selected step(s)" still shows ticked.
bool chooseEveryReportStep(WindowRef dialog);
// The continuum dialog's input data and result boxes (reactions to effective plastic
// strains, pore pressure, member and embedded member forces): the ones a test that ticks
// its own clears first. The same of the line-element dialog (input data, reactions,
// displacements, velocities, accelerations, member forces).
extern const std::vector<int16_t> continuumResultItemBoxes;
extern const std::vector<int16_t> lineResultItemBoxes;
// A modal dialog observer that answers Project Setup (File > New opens it) with O.K.
void acceptProjectSetup(WindowRef dialog, uint16_t number);
