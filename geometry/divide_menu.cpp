// The Divide menu, its preset editors, the Other Weight dialog and the Curve Division
// window. Menu positions are 1-based with separators counted.
#include "geometry/divide_menu.h"

#include "geometry/curve_chain_points.h"
#include "geometry/division_settings.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "platform/dialog_items.h"
#include "platform/dialog_item_count.h"
#include "platform/dialog_templates.h"
#include "platform/keys_and_time.h"
#include "platform/menu_primitives.h"
#include "platform/modeless_dialogs.h"
#include "platform/reporting.h"
#include "session/tool_state.h"
#include "session/view_requests.h"
#include "shell/frame_window.h"
#include "shell/menu_states.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Builds the Divide menu from the preset lists in curveDivision and turns a chosen menu position
// into a division, a change of weight or a dialog. Positions are computed from the current preset
// counts, so the menu must be rebuilt whenever a list changes length. The two editors work
// directly on curveDivision and keep a full copy for Cancel, while the Curve Division window holds
// its own typed values there until Divide makes them the current ones. Selection flags computed
// from the curve table decide whether Reverse Weight is enabled.
WindowRef curveDivisionWindow = nullptr;
// Both flags are a snapshot taken by updateCurveSelectionFlags; the second one implies the first.
// They do not follow later selection changes until that function runs again.
uint8_t curveSelected = 0, dividedCurveSelected = 0;
// Index in the curve table from which curves count as new for "Apply to all new curves". Each
// completed Divide in the window moves it to the end of the table.
int32_t firstNewCurve = 0;

namespace {

// Items of the editors and of the Curve Division window.
constexpr int16_t editorNew = 3, editorRemove = 4, editorList = 5, editorFirst = 12, editorSecond = 13;
// These numbers belong to the Other Weight dialog alone; 3 and 4 are the New and Remove buttons in
// the editors, so the constants of one dialog must not be used in another.
constexpr int16_t otherFirst = 3, otherSecond = 4;
// These must agree with the numbers in curveDivisionItems, because handleCurveDivisionCommand
// switches on them directly.
constexpr int16_t windowDivide = 1, windowUndivide = 2, windowReverse = 3, windowGet = 4, windowAsWhole = 5,
                  windowNewCurves = 6, windowFirst = 7, windowSecond = 8, windowCount = 9, windowSpinUp = 10,
                  windowSpinDown = 11;

// Shares its item numbers with the weight editor, which lets both use the same list and button
// constants; this one has a single edit field and no editorSecond.
const DialogItemTemplate divisionItemsItems[] = {
    {editorList, itemListBox, "", 6, 6, 90, 90, 0},
    {editorFirst, itemEdit, "", 102, 6, 40, 12, 0},
    {editorNew, itemPushButton, "New", 102, 24, 40, 14, 0},
    {editorRemove, itemPushButton, "Remove", 102, 42, 40, 14, 0},
    {itemOk, itemDefaultButton, "OK", 102, 64, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 102, 82, 40, 14, 0},
};
const DialogItemTemplate weightItemsItems[] = {
    {editorList, itemListBox, "", 6, 6, 90, 90, 0},
    {editorFirst, itemEdit, "", 102, 6, 24, 12, 0},
    {14, itemStaticText, ":", 127, 8, 4, 10, 0},
    {editorSecond, itemEdit, "", 132, 6, 24, 12, 0},
    {editorNew, itemPushButton, "New", 102, 24, 54, 14, 0},
    {editorRemove, itemPushButton, "Remove", 102, 42, 54, 14, 0},
    {itemOk, itemDefaultButton, "OK", 102, 64, 54, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 102, 82, 54, 14, 0},
};
const DialogItemTemplate otherWeightItems[] = {
    {5, itemStaticText, "Ratio, W = ", 6, 8, 40, 10, 0},
    {otherFirst, itemEdit, "", 48, 6, 30, 12, 0},
    {6, itemStaticText, ":", 80, 8, 4, 10, 0},
    {otherSecond, itemEdit, "", 86, 6, 30, 12, 0},
    {itemOk, itemDefaultButton, "O.K.", 20, 26, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 70, 26, 40, 14, 0},
};
// Items 20 to 23 are the labels and the spin control. No handler looks them up by number: the spin
// control reports through the vertical scroll message instead.
const DialogItemTemplate curveDivisionItems[] = {
    {20, itemStaticText, "No. of divisions, N=", 6, 8, 70, 10, 0},
    {windowCount, itemEdit, "", 78, 6, 34, 12, 0},
    {21, itemSpinControl, "", 112, 6, 10, 12, itemStyleSpinBuddy},
    {22, itemStaticText, "Division weight, W=", 6, 24, 70, 10, 0},
    {windowFirst, itemEdit, "", 78, 22, 24, 12, 0},
    {23, itemStaticText, ":", 103, 24, 4, 10, 0},
    {windowSecond, itemEdit, "", 108, 22, 24, 12, 0},
    {windowNewCurves, itemCheckBox, "Apply to all new curves", 6, 40, 120, 10, 0},
    {windowAsWhole, itemCheckBox, "Apply as a whole", 6, 52, 120, 10, 0},
    {windowUndivide, itemPushButton, "Undivide", 6, 68, 40, 14, 0},
    {windowGet, itemPushButton, "Get", 50, 68, 30, 14, 0},
    {windowReverse, itemPushButton, "Reverse", 84, 68, 40, 14, 0},
    {windowDivide, itemDefaultButton, "Divide", 128, 68, 40, 14, 0},
};
const DialogTemplate divideTemplates[] = {
    {divisionItemsDialog, "Division Items", 150, 102, DIALOG_ITEMS(divisionItemsItems), nullptr},
    {weightItemsDialog, "Weight Items", 162, 102, DIALOG_ITEMS(weightItemsItems), nullptr},
    {otherWeightDialog, "Other Weight", 124, 46, DIALOG_ITEMS(otherWeightItems), nullptr},
    {curveDivisionDialog, "Curve Division", 174, 88, DIALOG_ITEMS(curveDivisionItems), nullptr},
};
// The count comes from the array itself, so adding a template needs no second change here.
DialogTemplateTable divideTemplateTable(divideTemplates, (int32_t)(sizeof divideTemplates / sizeof divideTemplates[0]));

// The handle is fetched anew on every use and may be null before the menu exists; buildDivideMenu
// and updateDivideMenu test for that before they go on.
MenuRef divideMenu() { return menuHandles.divide; }

// The presets follow "Divide", a separator and "Divide None", which take positions 1 to 3.
int16_t divisionItemsStart() { return 4; }
// With 5 division and 3 weight presets, the division presets are at 4 to 8, Divide Smart at 9, a
// separator at 10, the weights at 11 to 13, Other Weight at 14 and Reverse Weight at 15. A change
// to the order in buildDivideMenu must be matched in these functions.
int16_t divideSmartPosition() { return (int16_t)(4 + curveDivision.divisionItemCount); }
int16_t weightItemsStart() { return (int16_t)(6 + curveDivision.divisionItemCount); }
int16_t otherWeightPosition() { return (int16_t)(weightItemsStart() + curveDivision.weightItemCount); }
int16_t reverseWeightPosition() { return (int16_t)(otherWeightPosition() + 1); }

// The ampersand marks the access key: 1 to 9 use their own digit and 10 uses its 0. Larger numbers
// get none, since their digits are already taken. A value below 1 is an entry just added in the
// editor and shows no number.
void divisionPresetText(int16_t v, char* text, size_t size) {
    if (v < 1) std::snprintf(text, size, " Divide ");
    else if (v < 10) std::snprintf(text, size, " Divide &%d", v);
    else if (v == 10) std::snprintf(text, size, " Divide 1&0");
    else std::snprintf(text, size, " Divide %d", v);
}

// A pair with a part that is not positive is still being edited and shows as a blank ratio.
void weightPresetText(const double* w, char* text, size_t size) {
    if (w[0] > 0 && w[1] > 0) std::snprintf(text, size, " W= %g:%g", w[0], w[1]);
    else std::snprintf(text, size, " W=  ");
}

// Sets or clears the mark on each preset, so the previous choice needs no separate clearing. The
// menu must already hold the items for the current counts, otherwise the marks land on other
// entries.
void checkCurrentPresets() {
    MenuRef menu = divideMenu();
    CurveDivisionSettings& s = curveDivision;
    for (int16_t i = 0; i < s.divisionItemCount; ++i)
        checkMenuItemAt(menu, (int16_t)(divisionItemsStart() + i), i == s.currentDivisionItem);
    for (int16_t i = 0; i < s.weightItemCount; ++i)
        checkMenuItemAt(menu, (int16_t)(weightItemsStart() + i), i == s.currentWeightItem);
    // The marker stands in currentWeightItem in place of a list index when the weight came from
    // the Other Weight dialog.
    checkMenuItemAt(menu, otherWeightPosition(), s.currentWeightItem == otherWeightMarker);
}

// Alt is read at the moment the command runs, not when the menu was opened.
void divideByPreset() {
    if (isKeyDown(keyAlt)) divideSelectedCurvesAsWhole();
    else divideSelectedCurves();
}

// ---- Division Items and Weight Items editors --------------------------------------

CurveDivisionSettings savedSettings;
// Set while code fills the editor's controls, so that the change notifications this raises are not
// taken for typing and do not start another fill.
bool fillingEditor = false;

WindowRef editorListBox(WindowRef dialog) { return getDialogItem(dialog, editorList); }

// Refills the editor's list with the texts of its entries and selects the current one.
template <typename EntryText>
void fillEditorList(WindowRef dialog, int16_t count, int16_t current, EntryText entryText) {
    // The list is emptied and written again in full, so after any change the rows match the array
    // index for index, and a row number can be used directly as a preset index.
    WindowRef list = editorListBox(dialog);
    clearControlStrings(list);
    char text[64];
    for (int16_t i = 0; i < count; ++i) {
        entryText(i, text, sizeof text);
        addControlString(list, text);
    }
    setControlSelection(list, current);
}

// The entries of the list, the current one selected; with the edit its value too.
void fillDivisionList(WindowRef dialog, bool withEdit = true) {
    // The flag has to cover the edit field as well as the list, because writing the field would
    // otherwise come back as an edit of the current preset.
    fillingEditor = true;
    int16_t current = curveDivision.currentDivisionItem;
    fillEditorList(dialog, curveDivision.divisionItemCount, current, [](int16_t i, char* text, size_t size) {
        divisionPresetText(curveDivision.divisionItems[i], text, size);
    });
    // The index is tested before the array is read: it is -1 once the last preset has been
    // removed. A new preset, still 0, leaves the field empty for typing.
    bool positive = current >= 0 && current < curveDivision.divisionItemCount && curveDivision.divisionItems[current] > 0;
    if (withEdit && positive) setDialogItemInt(dialog, editorFirst, curveDivision.divisionItems[current]);
    else if (withEdit) setDialogItemText(dialog, editorFirst, "");
    fillingEditor = false;
}

// Called after OK has checked every entry. It sorts, drops duplicates and finds the current preset
// again by value: entries 8, 4, 4 with 8 current become 4, 8 with index 1 current.
void finishDivisionItems() {
    CurveDivisionSettings& s = curveDivision;
    // The value must be taken before sorting, since the index no longer points to the same preset
    // afterwards.
    if (s.currentDivisionItem >= 0 && s.currentDivisionItem < s.divisionItemCount)
        s.divisionCount = s.divisionItems[s.currentDivisionItem];
    std::sort(s.divisionItems, s.divisionItems + s.divisionItemCount);
    s.divisionItemCount = (int16_t)(std::unique(s.divisionItems, s.divisionItems + s.divisionItemCount) - s.divisionItems);
    // The first preset becomes current when no entry equals the division count, as can happen with
    // an empty list.
    s.currentDivisionItem = 0;
    for (int16_t i = 0; i < s.divisionItemCount; ++i)
        if (s.divisionItems[i] == s.divisionCount) {
            s.currentDivisionItem = i;
            break;
        }
    // The comparison is made with the sorted list. If nothing differs, the saved copy is put back
    // whole, which also undoes a mere change of selection in the editor.
    bool changed = s.divisionItemCount != savedSettings.divisionItemCount;
    for (int16_t i = 0; !changed && i < s.divisionItemCount; ++i)
        changed = s.divisionItems[i] != savedSettings.divisionItems[i];
    if (changed) buildDivideMenu();
    else s = savedSettings;
}

// Every edit goes straight into curveDivision, so the list can be redrawn from it at each step;
// savedSettings is what makes Cancel possible.
intptr_t divisionItemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    CurveDivisionSettings& s = curveDivision;
    if (message == msgInitDialog) {
        fillDivisionList(dialog);
        return 1;
    }
    if (message != msgCommand || fillingEditor) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    switch (item) {
    case editorList:
        if (code == notifySelectionChange) {
            s.currentDivisionItem = (int16_t)getControlSelection(editorListBox(dialog));
            fillDivisionList(dialog);
        }
        return 1;
    case editorFirst: {
        if (code != (int16_t)notifyEditChange) return 1;
        char text[64];
        int32_t value;
        getDialogItemText(dialog, editorFirst, text);
        // Text that is not yet a usable number leaves the preset as it was, so the field can be
        // cleared and retyped without losing the entry.
        if (!parseIntField(text, &value) || value < 1 || value > 4000) return 1;
        if (s.currentDivisionItem < 0 || s.currentDivisionItem >= s.divisionItemCount) return 1;
        s.divisionItems[s.currentDivisionItem] = (int16_t)value;
        // The list is refilled without the edit field, because rewriting the field would disturb
        // the text being typed.
        fillDivisionList(dialog, false);
        return 1;
    }
    case editorNew: {
        // A full list takes no more presets.
        if (s.divisionItemCount >= divisionPresetCapacity) {
            beepWarning();
            return 1;
        }
        // The new entry goes right after the current one. With 4, 8, 12 and the first one current,
        // the list becomes 4, 0, 8, 12 and index 1 is current.
        int16_t at = s.divisionItemCount == 0 ? 0 : (int16_t)(s.currentDivisionItem + 1);
        // Runs from the end down so that no entry is overwritten before it has been moved.
        for (int16_t i = s.divisionItemCount; i > at; --i) s.divisionItems[i] = s.divisionItems[i - 1];
        // The 0 is a placeholder that OK refuses, so a value has to be typed or the entry removed
        // before the dialog can be accepted.
        s.divisionItems[at] = 0;
        ++s.divisionItemCount;
        s.currentDivisionItem = at;
        fillDivisionList(dialog);
        return 1;
    }
    case editorRemove:
        if (s.divisionItemCount == 0) return 1;
        for (int16_t i = s.currentDivisionItem; i + 1 < s.divisionItemCount; ++i) s.divisionItems[i] = s.divisionItems[i + 1];
        --s.divisionItemCount;
        // After the last row is removed the selection moves to the new last row, and to -1 when
        // the list is empty.
        if (s.currentDivisionItem >= s.divisionItemCount) s.currentDivisionItem = (int16_t)(s.divisionItemCount - 1);
        fillDivisionList(dialog);
        return 1;
    case itemOk:
        // An empty list passes this check. A refusal leaves the dialog open with the entries
        // unchanged.
        for (int16_t i = 0; i < s.divisionItemCount; ++i)
            if (s.divisionItems[i] < 1 || s.divisionItems[i] > 999) {
                reportNotice("Invalid division menu settings.");
                return 1;
            }
        finishDivisionItems();
        endDialog(dialog, itemOk);
        return 1;
    case itemCancel:
        // Restores the whole structure, not just the list, because the current index has been
        // moving along with the edits.
        s = savedSettings;
        endDialog(dialog, itemCancel);
        return 1;
    default: return 0;
    }
}

void fillWeightList(WindowRef dialog, bool withEdits = true) {
    fillingEditor = true;
    int16_t current = curveDivision.currentWeightItem;
    fillEditorList(dialog, curveDivision.weightItemCount, current, [](int16_t i, char* text, size_t size) {
        weightPresetText(curveDivision.weightItems[i], text, size);
    });
    // A part that is not positive leaves its own field empty, so a half-entered pair still shows
    // the part that is valid.
    for (int k = 0; k < 2 && withEdits; ++k) {
        int16_t item = k ? editorSecond : editorFirst;
        if (current >= 0 && current < curveDivision.weightItemCount && curveDivision.weightItems[current][k] > 0)
            setDialogItemReal(dialog, item, curveDivision.weightItems[current][k]);
        else setDialogItemText(dialog, item, "");
    }
    fillingEditor = false;
}

// Called after OK has made sure that both parts of every pair are positive, because everything
// here compares the quotient second / first. Pairs with the same quotient count as the same
// weight: 1:2 and 2:4 both give 2.
void finishWeightItems() {
    CurveDivisionSettings& s = curveDivision;
    bool hasCurrent = s.currentWeightItem >= 0 && s.currentWeightItem < s.weightItemCount;
    // Remembers the current pair by its quotient, since sorting and merging change the indices.
    double remembered = hasCurrent ? s.weightItems[s.currentWeightItem][1] / s.weightItems[s.currentWeightItem][0] : 0;
    std::vector<std::array<double, 2>> pairs;
    for (int16_t i = 0; i < s.weightItemCount; ++i) pairs.push_back({s.weightItems[i][0], s.weightItems[i][1]});
    // The stable sort keeps pairs of equal quotient in their listed order, so the merge below
    // retains the one listed first.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a[1] / a[0] < b[1] / b[0]; });
    for (int16_t i = 0; i < s.weightItemCount; ++i) s.weightItems[i][0] = pairs[i][0], s.weightItems[i][1] = pairs[i][1];
    // Goes from the end down, so a removal shifts only entries that have already been compared.
    // Quotients 0.5, 2, 2 lose the entry at index 2; then 2 and 0.5 differ by 1.5 and both stay.
    for (int16_t i = (int16_t)(s.weightItemCount - 1); i >= 1; --i) {
        if (s.weightItems[i][1] / s.weightItems[i][0] - s.weightItems[i - 1][1] / s.weightItems[i - 1][0] >= 1e-6) continue;
        for (int16_t j = i; j + 1 < s.weightItemCount; ++j) std::memcpy(s.weightItems[j], s.weightItems[j + 1], sizeof s.weightItems[j]);
        --s.weightItemCount;
    }
    s.currentWeightItem = 0;
    // Compares with a tolerance, as the quotients are floating-point values. If none matches, the
    // first pair remains current.
    for (int16_t i = 0; i < s.weightItemCount; ++i)
        if (std::fabs(s.weightItems[i][1] / s.weightItems[i][0] - remembered) < 1e-6) {
            s.currentWeightItem = i;
            break;
        }
    bool changed = s.weightItemCount != savedSettings.weightItemCount;
    // Compares the parts and not the quotients, so replacing 1:2 by 2:4 counts as a change and the
    // menu text follows.
    for (int16_t i = 0; !changed && i < s.weightItemCount; ++i)
        for (int k = 0; k < 2; ++k) changed = changed || std::fabs(s.weightItems[i][k] - savedSettings.weightItems[i][k]) > 1e-6;
    if (!changed) {
        s = savedSettings;
        return;
    }
    // An emptied list has no pair to take, so the division weight in use is then left alone.
    if (s.weightItemCount > 0) setDivisionWeights(s.weightItems[s.currentWeightItem][0], s.weightItems[s.currentWeightItem][1]);
    buildDivideMenu();
}

// Works like the division editor, except that an edit changes one part of a pair and New copies
// the current pair instead of adding a blank one.
intptr_t weightItemsProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    CurveDivisionSettings& s = curveDivision;
    if (message == msgInitDialog) {
        fillWeightList(dialog);
        return 1;
    }
    if (message != msgCommand || fillingEditor) return 0;
    int16_t item = (int16_t)(word & 0xffff), code = (int16_t)(word >> 16);
    // The current index may be the Other Weight marker or -1, so typing, New and Remove first need
    // this check before they touch the array.
    bool hasCurrent = s.currentWeightItem >= 0 && s.currentWeightItem < s.weightItemCount;
    switch (item) {
    case editorList:
        if (code == notifySelectionChange) {
            s.currentWeightItem = (int16_t)getControlSelection(editorListBox(dialog));
            fillWeightList(dialog);
        }
        return 1;
    case editorFirst: case editorSecond: {
        double value;
        if (code != (int16_t)notifyEditChange || !hasCurrent || !getDialogItemReal(dialog, item, &value)) return 1;
        // The value is stored even when it is zero or negative, since it may be half typed; the
        // check on OK turns such pairs away.
        s.weightItems[s.currentWeightItem][item == editorFirst ? 0 : 1] = value;
        fillWeightList(dialog, false);
        return 1;
    }
    case editorNew:
        if (!hasCurrent) return 1;
        if (s.weightItemCount >= divisionPresetCapacity) {
            beepWarning();
            return 1;
        }
        for (int16_t i = s.weightItemCount; i > s.currentWeightItem + 1; --i)
            std::memcpy(s.weightItems[i], s.weightItems[i - 1], sizeof s.weightItems[i]);
        // The copy is valid at once. If it is left unedited, finishWeightItems merges it with its
        // original.
        std::memcpy(s.weightItems[s.currentWeightItem + 1], s.weightItems[s.currentWeightItem], sizeof s.weightItems[0]);
        ++s.weightItemCount;
        ++s.currentWeightItem;
        fillWeightList(dialog);
        return 1;
    case editorRemove:
        if (!hasCurrent) return 1;
        for (int16_t i = s.currentWeightItem; i + 1 < s.weightItemCount; ++i)
            std::memcpy(s.weightItems[i], s.weightItems[i + 1], sizeof s.weightItems[i]);
        --s.weightItemCount;
        if (s.currentWeightItem >= s.weightItemCount) s.currentWeightItem = (int16_t)(s.weightItemCount - 1);
        fillWeightList(dialog);
        return 1;
    case itemOk:
        for (int16_t i = 0; i < s.weightItemCount; ++i)
            if (!(s.weightItems[i][0] > 0) || !(s.weightItems[i][1] > 0)) {
                reportNotice("Invalid division menu settings.");
                return 1;
            }
        finishWeightItems();
        endDialog(dialog, itemOk);
        return 1;
    case itemCancel:
        s = savedSettings;
        endDialog(dialog, itemCancel);
        return 1;
    default: return 0;
    }
}

intptr_t otherWeightProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t) {
    CurveDivisionSettings& s = curveDivision;
    if (message == msgInitDialog) {
        // Starts from the pair last held for the Curve Division window if there is one, and
        // otherwise from the weight now in use.
        bool fromWindow = s.windowWeights[0] > 0;
        s.otherWeights[0] = fromWindow ? s.windowWeights[0] : s.weightFirst;
        s.otherWeights[1] = fromWindow ? s.windowWeights[1] : s.weightSecond;
        setDialogItemReal(dialog, otherFirst, s.otherWeights[0]);
        setDialogItemReal(dialog, otherSecond, s.otherWeights[1]);
        return 1;
    }
    if (message != msgCommand) return 0;
    switch ((int16_t)(word & 0xffff)) {
    case itemOk: {
        double w[2] = {0, 0};
        bool read = getDialogItemReal(dialog, otherFirst, &w[0]) && getDialogItemReal(dialog, otherSecond, &w[1]);
        // Both parts must lie between 0.00001 and 100000. The dialog stays open on a refusal and
        // otherWeights is not touched.
        if (!read || w[0] < 1e-5 || w[0] > 100000 || w[1] < 1e-5 || w[1] > 100000) {
            reportNotice("Invalid division weight.");
            return 1;
        }
        s.otherWeights[0] = w[0], s.otherWeights[1] = w[1];
        endDialog(dialog, itemOk);
        return 1;
    }
    case itemCancel: endDialog(dialog, itemCancel); return 1;
    default: return 0;
    }
}

// ---- Curve Division window ---------------------------------------------------------

void readWindowValues() {
    // With the window closed, the values read at its closing stay in force.
    if (!curveDivisionWindow) return;
    int32_t n;
    // The field may hold more than the 16-bit count can: 40000 is stored as 32767. Unreadable text
    // becomes 0, which Divide later refuses with a notice.
    if (getDialogItemInt(curveDivisionWindow, windowCount, &n)) curveDivision.windowCount = (int16_t)std::clamp(n, -32768, 32767);
    else curveDivision.windowCount = 0;
    double w;
    curveDivision.windowWeights[0] = getDialogItemReal(curveDivisionWindow, windowFirst, &w) ? w : 0;
    curveDivision.windowWeights[1] = getDialogItemReal(curveDivisionWindow, windowSecond, &w) ? w : 0;
    curveDivision.applyToNewCurves = isCheckBoxChecked(curveDivisionWindow, windowNewCurves);
    curveDivision.applyAsWhole = isCheckBoxChecked(curveDivisionWindow, windowAsWhole);
}

// N is the divisions of all selected chains together; W1:W2 is taken only from a lone
// selected chain. An undivided chain adds nothing.
void getDivisionFromSelectedCurves() {
    readWindowValues();   // what is typed and not taken stays in the window
    int32_t sum = 0, selected = 0;
    const Curve* last = nullptr;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!c->selected) continue;
        ++selected;
        last = c;
        // A chain has one division fewer than it has nodes: chains of 5 and 9 nodes give 4 + 8 =
        // 12. The lower limit keeps a chain without nodes from subtracting 1.
        sum += std::max(countCurveChainNodes(c) - 1, 0);
    }
    // With nothing divided in the selection, the window keeps its count and weights.
    if (sum < 1) return;
    curveDivision.windowCount = (int16_t)std::min(sum, 32767);
    if (selected == 1 && last->weights[0] > 1e-6 && last->weights[1] > 1e-6) {
        curveDivision.windowWeights[0] = last->weights[0];
        curveDivision.windowWeights[1] = last->weights[1];
    }
    refreshCurveDivisionWindow();
}

intptr_t curveDivisionProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Destroyed with its owner: the handle goes with it.
    if (message == msgDestroy && window == curveDivisionWindow) curveDivisionWindow = nullptr;
    // refreshCurveDivisionWindow sets this flag while it writes the controls, so its own changes
    // are not handled as commands.
    if (messageSuppressionFlag) return 0;
    switch (message) {
    case msgCommand:
        // A command sent by a control carries that control's handle in lng. Zero therefore means a
        // cancel that came from no control, and a button with the same number still reaches the
        // click handling below.
        if ((word & 0xffff) == itemCancel && lng == 0) {
            closeCurveDivisionWindow();
            return 1;
        }
        if ((word >> 16) == notifyClicked) handleCurveDivisionCommand((int16_t)(word & 0xffff));
        return 1;
    case msgVerticalScroll: {
        uint16_t code = (uint16_t)(word & 0xffff);
        if (code == scrollLineUp) stepDivisionCount(true);
        else if (code == scrollLineDown) stepDivisionCount(false);
        return 1;
    }
    case msgClose: closeCurveDivisionWindow(); return 1;
    default: return 0;
    }
}

// Relies on the drawing tools having consecutive codes from the straight line to the rectangle.
bool isDrawingToolCode(int16_t tool) { return tool >= toolStraightLine && tool <= toolRectangle; }

}  // namespace

// Empties the menu and fills it again in the order the position functions assume. The enabled
// state at the end uses dividedCurveSelected as last computed; updateDivideMenu is the one that
// recomputes it.
void buildDivideMenu() {
    MenuRef menu = divideMenu();
    if (!menu) return;
    CurveDivisionSettings& s = curveDivision;
    deleteAllMenuItems(menu);
    appendMenuItemLocalized(menu, " Divide", " Divide", " 划分", " 分割");
    appendMenuSeparator(menu);
    appendMenuItemLocalized(menu, " Divide None", " Divide None", " 不划分", " 分割なし");
    char text[64];
    for (int16_t i = 0; i < s.divisionItemCount; ++i) {
        divisionPresetText(s.divisionItems[i], text, sizeof text);
        appendMenuItem(menu, text);
    }
    appendMenuItemLocalized(menu, " Divide Smart", " Divide Smart", " 智能划分", " スマート分割");
    appendMenuSeparator(menu);
    for (int16_t i = 0; i < s.weightItemCount; ++i) {
        weightPresetText(s.weightItems[i], text, sizeof text);
        appendMenuItem(menu, text);
    }
    appendMenuItemLocalized(menu, " Other Weight...", " Other Weight...", " 其他比例...", " その他の比率...");
    appendMenuItemLocalized(menu, " Reverse Weight", " Reverse Weight", " 反转比例", " 比率反転");
    appendMenuSeparator(menu);
    appendMenuItemLocalized(menu, " Division Items...", " Division Items...", " 划分项目...", " 分割項目...");
    appendMenuItemLocalized(menu, " Weight Items...", " Weight Items...", " 比例项目...", " 比率項目...");
    checkCurrentPresets();
    if (!menusEnabledForModel) disableMenuItemAt(menu, 0);
    else if (dividedCurveSelected) enableMenuItemAt(menu, reverseWeightPosition());
    else disableMenuItemAt(menu, reverseWeightPosition());
}

void updateDivideMenu() {
    MenuRef menu = divideMenu();
    if (!menu) return;
    // The menu is built here only when it is still empty; after that, the editors rebuild it when
    // their lists change.
    if (getMenuEntryCount(menu) < 1) buildDivideMenu();
    // Must come before the Reverse Weight item is set, which depends on the fresh flag.
    updateCurveSelectionFlags();
    if (dividedCurveSelected) enableMenuItemAt(menu, reverseWeightPosition());
    else disableMenuItemAt(menu, reverseWeightPosition());
    // Shows what the first item will do with the Control key as it is now; runDivideMenuCommand
    // reads the key again when the item is chosen.
    setMenuItemText(menu, 1, isKeyDown(keyControl) ? "Divide by control points" : "Divide");
}

// Compares the position with the layout for the current preset counts. Separators match no case
// and do nothing.
void runDivideMenuCommand(int16_t position) {
    CurveDivisionSettings& s = curveDivision;
    if (position == 1) {
        if (isKeyDown(keyControl)) {
            divideCurvesAtControlPoints();
            requestRedraw(viewRedrawGraphic, redrawKindRenderStyle, false, true);
        } else {
            openCurveDivisionWindow();
        }
        return;
    }
    if (position == 3) {
        undivideSelectedCurves();
        return;
    }
    // The range ends before Divide Smart, so with no division presets it is empty and position 4
    // falls through to the smart division at the end.
    if (position >= divisionItemsStart() && position < divideSmartPosition()) {
        s.currentDivisionItem = (int16_t)(position - divisionItemsStart());
        s.divisionCount = s.divisionItems[s.currentDivisionItem];
        checkCurrentPresets();
        divideByPreset();
        return;
    }
    // Choosing a weight divides the selected curves at once, with the division count already in
    // use.
    if (position >= weightItemsStart() && position < otherWeightPosition()) {
        s.currentWeightItem = (int16_t)(position - weightItemsStart());
        setDivisionWeights(s.weightItems[s.currentWeightItem][0], s.weightItems[s.currentWeightItem][1]);
        checkCurrentPresets();
        divideByPreset();
        return;
    }
    // An else chain, because the editors can change the preset counts and with them every position
    // a later test would compute. Reverse Weight + 1 is a separator, hence the steps of 2 and 3.
    if (position == otherWeightPosition()) chooseOtherWeight();
    else if (position == reverseWeightPosition()) reverseSelectedCurveWeights();
    else if (position == reverseWeightPosition() + 2) editDivisionItems();
    else if (position == reverseWeightPosition() + 3) editWeightItems();
    else if (position == divideSmartPosition()) divideCurvesSmart();
}

void editDivisionItems() {
    // The copy must be made before the dialog runs: Cancel restores it and OK compares with it to
    // see whether the menu needs rebuilding.
    savedSettings = curveDivision;
    runModalDialog(divisionItemsDialog, mainFrameWindow, divisionItemsProc);
}

void editWeightItems() {
    savedSettings = curveDivision;
    runModalDialog(weightItemsDialog, mainFrameWindow, weightItemsProc);
}

void chooseOtherWeight() {
    CurveDivisionSettings& s = curveDivision;
    if (runModalDialog(otherWeightDialog, mainFrameWindow, otherWeightProc) != itemOk) return;
    // The pair is also handed to the Curve Division window, which shows it at once if open, or
    // when it is next opened.
    s.windowWeights[0] = s.otherWeights[0];
    s.windowWeights[1] = s.otherWeights[1];
    setDivisionWeights(s.otherWeights[0], s.otherWeights[1]);
    s.currentWeightItem = otherWeightMarker;
    checkCurrentPresets();
    refreshCurveDivisionWindow();
    divideSelectedCurves();
}

void openCurveDivisionWindow() {
    CurveDivisionSettings& s = curveDivision;
    if (!curveDivisionWindow) {
        curveDivisionWindow = createPlacedDialog(curveDivisionDialog, "Curve Division", &anchorBottomLeft, curveDivisionProc);
        // The option for new curves starts switched off in each newly created window, while "Apply
        // as a whole" keeps its last state.
        s.applyToNewCurves = 0;
        // Fills in the current count and weight only where the window has none of its own, so
        // values kept from an earlier closing come back.
        if (s.windowCount == 0) s.windowCount = s.divisionCount;
        if (s.windowWeights[0] < 1e-6) {
            s.windowWeights[0] = s.weightFirst;
            s.windowWeights[1] = s.weightSecond;
        }
    } else {
        showWindow(curveDivisionWindow, showNormal);
    }
    refreshCurveDivisionWindow();
    selectTool(toolSelectCurve);
}

void closeCurveDivisionWindow() {
    if (!curveDivisionWindow) return;
    // Must happen while the controls still exist; it is what preserves the typed values for the
    // next opening.
    readWindowValues();
    WindowRef window = curveDivisionWindow;
    // The handle is cleared before the window is destroyed, so anything that runs during the
    // destruction finds no window and returns early.
    curveDivisionWindow = nullptr;
    destroyWindowIfAny(window);
}

void refreshCurveDivisionWindow() {
    if (!curveDivisionWindow) return;
    // The earlier state is put back at the end instead of 0, so a caller that already suppresses
    // messages stays protected.
    uint8_t kept = messageSuppressionFlag;
    messageSuppressionFlag = 1;
    setDialogItemInt(curveDivisionWindow, windowCount, curveDivision.windowCount);
    setDialogItemReal(curveDivisionWindow, windowFirst, curveDivision.windowWeights[0]);
    setDialogItemReal(curveDivisionWindow, windowSecond, curveDivision.windowWeights[1]);
    setCheckBox(curveDivisionWindow, windowNewCurves, curveDivision.applyToNewCurves);
    setCheckBox(curveDivisionWindow, windowAsWhole, curveDivision.applyAsWhole);
    messageSuppressionFlag = kept;
}

void stepDivisionCount(bool up) {
    readWindowValues();
    // Starts from what is typed in the window and keeps the result within 1 to 1000: 0 steps up to
    // 1, 1 steps down to 1, and 5000 goes to 1000 in either direction.
    int16_t n = (int16_t)std::clamp(curveDivision.windowCount + (up ? 1 : -1), 1, 1000);
    curveDivision.windowCount = n;
    refreshCurveDivisionWindow();
}

void handleCurveDivisionCommand(int16_t item) {
    CurveDivisionSettings& s = curveDivision;
    // Every command first takes over the typed values, so Divide uses what is on the screen and
    // not an older state.
    readWindowValues();
    switch (item) {
    case windowDivide: {
        if (s.windowCount < 1) {
            reportNotice("The number of divisions should be greater than 0.");
            return;
        }
        if (s.windowWeights[0] < 1e-6 || s.windowWeights[1] < 1e-6) {
            reportNotice("The values of division weight should be greater than 0.");
            return;
        }
        // From here the window's values become the current division settings; both checks come
        // first, so a refused entry changes none of them.
        s.divisionCount = s.windowCount;
        setDivisionWeights(s.windowWeights[0], s.windowWeights[1]);
        // Selects the undivided curves added since the last Divide, so they need not be picked by
        // hand. If the table then held 10 curves and 3 were drawn since, indices 10 to 12 are
        // examined. With the curve selection tool active, the user's own selection stands.
        if (toolState[wordCurrentTool] != toolSelectCurve && s.applyToNewCurves)
            for (int32_t i = firstNewCurve; i < modelTables.curveCount; ++i)
                if (modelTables.curveTable[i]->nodeCount == 0) modelTables.curveTable[i]->selected = 1;
        if (s.applyAsWhole) divideSelectedCurvesAsWhole();
        else divideSelectedCurves();
        // Taken after the division and regardless of the option, so curves present now are not
        // treated as new next time.
        firstNewCurve = modelTables.curveCount;
        return;
    }
    case windowUndivide: undivideSelectedCurves(); return;
    case windowReverse: reverseSelectedCurveWeights(); return;
    case windowGet: getDivisionFromSelectedCurves(); return;
    case windowSpinUp: stepDivisionCount(true); return;
    case windowSpinDown: stepDivisionCount(false); return;
    default: return;
    }
}

void updateCurveSelectionFlags() {
    // Both flags are cleared before the tool is checked, so with a tool that neither draws nor
    // selects curves they stay 0 and Reverse Weight is disabled.
    curveSelected = dividedCurveSelected = 0;
    int16_t tool = toolState[wordCurrentTool];
    if (!isDrawingToolCode(tool) && tool != toolSelectCurve) return;
    for (int32_t i = 0; i < modelTables.curveCount; ++i) {
        const Curve* c = modelTables.curveTable[i];
        if (!c->selected) continue;
        curveSelected = 1;
        // A curve counts as divided when it has nodes. The loop goes on after the first selected
        // curve, because a later one may be the divided one.
        if (c->nodeCount != 0) dividedCurveSelected = 1;
    }
}
