// The "Clamp Status" window beside the view: its step row follows the result steps'
// browse range, its counts come from the clamps' status words of the step shown.
#include "greenhouse/clamp_status_window.h"

#include "analysis/elements/joint_elements.h"
#include "analysis/elements/line_elements.h"
#include "graphics/rendering/model_drawing.h"
#include "greenhouse/advanced_setting_sheet.h"
#include "greenhouse/clamp_legend_pictures.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/font_cache.h"
#include "platform/interface_language.h"
#include "platform/modeless_dialogs.h"
#include "platform/notices.h"
#include "results/result_steps.h"
#include "session/command_codes.h"
#include "session/running_command.h"
#include "session/selection_state.h"
#include "session/tool_state.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The lambda sets the one default that is not zero, so the first opening in a run uses the solid
// symbol style. The rest starts at zero, tipShown included, and zero there means the first state's
// tip is showing; the reset in initClampStatusWindow has to correct that before pointer moves are
// handled.
ClampStatusRecord record = [] {
    ClampStatusRecord r{};
    r.display.yieldSymbol3d = 1;
    return r;
}();
ClampStatusDisplay& clampStatusDisplay = record.display;
ClampStatusCounts& clampStatusCounts = record.counts;
ClampStatusWindowState& clampStatusWindow = record.window;

// The group boxes 10, 13 and 20 have plain numbers that koreanTexts repeats, so both tables change
// together. The six state pictures must keep consecutive numbers from csFirstStateLegend (36 to
// 41), because the tip and picture code count through them. The spin beside the step field is not
// listed: initClampStatusWindow attaches it as item 5.
constexpr DialogItemTemplate clampStatusItems[] = {
    {csLoadStepText, itemStaticText, "Load Step", 6, 7, 38, 10, 0},
    {csStepList, itemComboBox, "", 46, 5, 56, 100, 0},
    {csStepField, itemEdit, "", 106, 5, 30, 12, 0},
    {csStepCountText, itemStaticText, "", 140, 7, 48, 10, 0},
    {10, itemGroupBox, "Rafter and purline state", 4, 22, 182, 42, 0},
    {csCompressionCheck, itemCheckBox, "Compression", 10, 34, 110, 11, 0},
    {csCompressionCount, itemStaticText, "0", 124, 35, 40, 10, itemStyleRightAligned},
    {csTensionCheck, itemCheckBox, "Tension", 10, 48, 110, 11, 0},
    {csTensionCount, itemStaticText, "0", 124, 49, 40, 10, itemStyleRightAligned},
    {13, itemGroupBox, "Overloaded Clamps", 4, 68, 182, 98, 0},
    {csGappingCheck, itemCheckBox, "Gapping", 10, 80, 110, 11, 0},
    {csGappingCount, itemStaticText, "0", 124, 81, 40, 10, itemStyleRightAligned},
    {csSlidingRafterCheck, itemCheckBox, "Sliding along rafter", 10, 94, 110, 11, 0},
    {csSlidingRafterCount, itemStaticText, "0", 124, 95, 40, 10, itemStyleRightAligned},
    {csSlidingPurlinCheck, itemCheckBox, "Sliding along purline", 10, 108, 110, 11, 0},
    {csSlidingPurlinCount, itemStaticText, "0", 124, 109, 40, 10, itemStyleRightAligned},
    {csTwistingCheck, itemCheckBox, "Twisting", 10, 122, 110, 11, 0},
    {csTwistingCount, itemStaticText, "0", 124, 123, 40, 10, itemStyleRightAligned},
    {csRotationRafterCheck, itemCheckBox, "Rotation about rafter", 10, 136, 110, 11, 0},
    {csRotationRafterCount, itemStaticText, "0", 124, 137, 40, 10, itemStyleRightAligned},
    {csRotationPurlinCheck, itemCheckBox, "Rotation about purline", 10, 150, 110, 11, 0},
    {csRotationPurlinCount, itemStaticText, "0", 124, 151, 40, 10, itemStyleRightAligned},
    {20, itemGroupBox, "Overloaded Frame Nodes", 4, 170, 182, 28, 0},
    {csPlasticHingeCheck, itemCheckBox, "Plastic hinged nodes", 10, 182, 110, 11, 0},
    {csPlasticHingeCount, itemStaticText, "0", 124, 183, 40, 10, itemStyleRightAligned},
    {csYieldSymbolCheck, itemCheckBox, "3D yield symbol", 10, 206, 110, 11, 0},
    {csCompressionLegend, itemPicture, "", 168, 34, 18, 11, 0},
    {csTensionLegend, itemPicture, "", 168, 48, 18, 11, 0},
    {csFirstStateLegend, itemPicture, "", 168, 80, 18, 11, 0},
    {csFirstStateLegend + 1, itemPicture, "", 168, 94, 18, 11, 0},
    {csFirstStateLegend + 2, itemPicture, "", 168, 108, 18, 11, 0},
    {csFirstStateLegend + 3, itemPicture, "", 168, 122, 18, 11, 0},
    {csFirstStateLegend + 4, itemPicture, "", 168, 136, 18, 11, 0},
    {csFirstStateLegend + 5, itemPicture, "", 168, 150, 18, 11, 0},
    {csHingeLegend, itemPicture, "", 168, 182, 18, 11, 0},
    // Last, so that it stands over the others where it shows.
    {csLegendTip, itemPicture, "", 60, 80, 100, 40, itemStyleHidden},
};
const DialogTemplate clampStatusTemplates[] = {
    {clampStatusDialog, "Clamp Status", 190, 260, clampStatusItems,
     (int32_t)(sizeof clampStatusItems / sizeof clampStatusItems[0]), nullptr}};
DialogTemplateTable clampStatusTemplateTable(clampStatusTemplates, 1);

struct KoreanText {
    int16_t item;
    const char* text;
};
// Written over the template's English texts once the window exists. The step count is not listed,
// because showClampStatusStep composes it in the right language at each step.
constexpr KoreanText koreanTexts[] = {
    {csLoadStepText, "하중 단계"},
    {10, "서까래와 중도리 상태"},
    {csCompressionCheck, "압축"},
    {csTensionCheck, "인장"},
    {13, "과부하 클램프"},
    {csGappingCheck, "벌어짐"},
    {csSlidingRafterCheck, "서까래 방향 미끄러짐"},
    {csSlidingPurlinCheck, "중도리 방향 미끄러짐"},
    {csTwistingCheck, "비틀림"},
    {csRotationRafterCheck, "서까래 축 회전"},
    {csRotationPurlinCheck, "중도리 축 회전"},
    {20, "과부하 골조 절점"},
    {csPlasticHingeCheck, "소성 힌지 절점"},
    {csYieldSymbolCheck, "3D 항복 기호"},
};

// The check box of each show switch, in the switches' order.
constexpr int16_t switchChecks[clampShownStateCount] = {
    csCompressionCheck, csTensionCheck,        csGappingCheck,        csSlidingRafterCheck, csSlidingPurlinCheck,
    csTwistingCheck,    csRotationRafterCheck, csRotationPurlinCheck, csPlasticHingeCheck};

bool korean() { return greenhouseKoreanTexts != 0; }

// The end is one past the last step: first 3 and end 8 give 5 steps, 3 to 7.
int32_t browseStepCount() { return StepBrowseRange.end - StepBrowseRange.first; }

// Setting a box from code must not look like a click, so the flag makes clampStatusProc drop
// commands meanwhile. The flag is cleared afterwards, not restored, so a caller that holds it
// itself has lost it on return.
void setCheck(int16_t item, bool on) {
    messageSuppressionFlag = 1;
    setCheckBox(clampStatusWindow.window, item, on);
    messageSuppressionFlag = 0;
}

// Without the flag the field's own change notification would come back through takeTypedStep to
// showClampStatusStep, which writes the field again.
void writeStepField(int32_t number) {
    messageSuppressionFlag = 1;
    setDialogItemInt(clampStatusWindow.window, csStepField, number);
    messageSuppressionFlag = 0;
}

// The call takes the entry counted from 1: with first 3, step 5 selects entry 3. Reading the list
// in handleClampStatusCommand counts from 0 instead, and the entry is the offset as it stands.
void selectStepEntry(int32_t step) {
    if (WindowRef list = getDialogItem(clampStatusWindow.window, csStepList))
        selectComboItem(list, (int16_t)(step - StepBrowseRange.first + 1));
}

// Runs at each edit of the field. Text that does not read as a number leaves the shown step alone;
// a number outside the range brings the notice and moves to the nearest step.
void takeTypedStep() {
    WindowRef w = clampStatusWindow.window;
    int32_t n = 0;
    if (!getDialogItemInt(w, csStepField, &n)) return;
    const int32_t total = browseStepCount();
    char notice[128];
    const int32_t offset = typedClampStatusOffset(n, total, notice, sizeof notice);
    const int32_t step = StepBrowseRange.first + offset;
    if (notice[0]) {
        showNotice(notice);
        writeStepField(n < 1 ? shownStepNumber(currentStepBrowseKind(), step) : total);
    }
    selectStepEntry(step);
    showClampStatusStep(offset);
}

intptr_t clampStatusProc(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng) {
    // Reached when something other than closeClampStatusWindow destroys the window. That function
    // clears the stored window before destroying it, so its own destruction does not pass this
    // test and cannot start a second close.
    if (message == msgDestroy && window == clampStatusWindow.window) {
        closeClampStatusWindow();
        return 0;
    }
    // While createPlacedDialog runs, the stored window is still null, so messages of the creation
    // end here. The set-up follows in initClampStatusWindow, which needs the stored window.
    if (!clampStatusWindow.window || window != clampStatusWindow.window) return message == msgInitDialog ? 1 : 0;
    switch (message) {
    case msgClose:
        // Leaving the command closes the window through its exit routine.
        if (isRunningCommand(commandClampStatusWindow)) leaveCurrentCommand(commandNone);
        else closeClampStatusWindow();
        return 1;
    case msgCommand:
        // The low half of the word is the control and the high half its notification.
        if (!messageSuppressionFlag) handleClampStatusCommand((int16_t)(word & 0xffff), (int16_t)(word >> 16));
        return 1;
    case msgMouseMove:
        updateClampLegendTip(0, PixelPoint{lowWordSigned(lng), highWordSigned(lng)});
        return 0;
    case msgNotify: {
        auto* header = (NotifyHeader*)lng;
        // The code is checked before the cast, as only this notification carries the larger record
        // with the delta. A positive delta goes one step back.
        if (header && header->code == notifyUpDownDelta) {
            stepClampStatus(((UpDownNotify*)lng)->delta > 0 ? 1 : 0);
            // The field shows the step, not the spin's own count.
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

ClampStatusRecord& clampStatus() { return record; }

// With 12 steps, 1 gives 0 and 12 gives 11, both without a notice; 0 gives 0 and 15 gives 11, both
// with one. Without steps the offset is 0. The notice is emptied first because takeTypedStep tells
// a correction by its first character.
int32_t typedClampStatusOffset(int32_t typed, int32_t total, char* notice, size_t capacity) {
    if (capacity > 0) notice[0] = 0;
    if (typed < 1) {
        std::snprintf(notice, capacity, "Load step should be greater than 0!");
        return 0;
    }
    if (typed > total) {
        std::snprintf(notice, capacity, "Load step should not exceed the total number of increments(%d)!", (int)total);
        return total > 0 ? total - 1 : 0;
    }
    return typed - 1;
}

bool isClampStatusWindowOpen() { return clampStatusWindow.window != nullptr; }

// Takes over as the running command, then opens the window or raises the one already open. Raising
// keeps the step and the switches and only notes the current tool anew, for closeClampStatusWindow
// to select again.
void showClampStatusWindow() {
    ClampStatusWindowState& s = clampStatusWindow;
    if (!isRunningCommand(commandClampStatusWindow)) {
        leaveCurrentCommand(commandClampStatusWindow);
        setRunningCommand(commandClampStatusWindow);
    }
    if (s.window) {
        raiseWindow(s.window);
        s.savedTool = toolState[wordCurrentTool];
        return;
    }
    // The browse range must be prepared before the offset is taken from it.
    prepareStepBrowsing();
    s.stepOffset = StepBrowseRange.position - StepBrowseRange.first;
    // Kept before activePanel is overwritten below; closing the window makes this panel active
    // again if it still exists.
    s.previousPanel = activePanel;
    s.window = createPlacedDialog(clampStatusDialog, korean() ? "클램프 상태" : "Clamp Status", &anchorRightOfView,
                                  clampStatusProc);
    if (!s.window) return;
    activePanel = s.window;
    // The panel it takes the place of goes below it.
    if (s.previousPanel && s.previousPanel != s.window && isWindow(s.previousPanel)) {
        // The offset is the new window's height plus 20 pixels, so a height of 400 gives 420.
        PixelRect r;
        getWindowRect(s.window, &r);
        placeDialogRightOfFrame(s.previousPanel, r.bottom - r.top + 20);
    }
    initClampStatusWindow();
    s.savedTool = toolState[wordCurrentTool];
}

void initClampStatusWindow() {
    ClampStatusWindowState& s = clampStatusWindow;
    WindowRef w = s.window;
    if (!w) return;
    for (uint8_t& on : clampStatusDisplay.show) on = 0;
    // With fewer than two steps there is nothing to browse: the step row is hidden and
    // showClampStatusStep is not called, which leaves the counting to the end of this function.
    if (browseStepCount() < 2) {
        for (int16_t item : {csLoadStepText, csStepList, csStepField, csStepCountText}) hideDialogItem(w, item);
    } else {
        WindowRef spin = attachSpinToItem(w, 5, getDialogItem(w, csStepField), 18);
        if (spin) {
            // The spin's position is not used to find a step. Only the sign of its delta matters,
            // which stepClampStatus applies to the stored offset.
            setSpinRange(spin, 1, 1000);
            setSpinPosition(spin, 1);
        }
        messageSuppressionFlag = 1;
        fillStepCombo(getDialogItem(w, csStepList));
        messageSuppressionFlag = 0;
        showClampStatusStep(s.stepOffset);
    }
    for (int16_t k = 0; k < clampShownStateCount; ++k) setCheck(switchChecks[k], clampStatusDisplay.show[k] != 0);
    setCheck(csYieldSymbolCheck, clampStatusDisplay.yieldSymbol3d != 0);
    if (korean())
        for (const KoreanText& t : koreanTexts) setDialogItemText(w, t.item, t.text);
    loadClampLegendPictures();
    // The point is ignored with the reset flag. This sets tipShown to -1, without which the
    // pointer over the first state's picture would be taken as already answered.
    updateClampLegendTip(resetClampLegendTip, PixelPoint{});
    countClampStates();
    showClampStatusCounts();
}

// The early returns skip the redraw for notifications that change nothing, such as the list
// opening or the field gaining focus.
void handleClampStatusCommand(int16_t control, int16_t notification) {
    ClampStatusWindowState& s = clampStatusWindow;
    if (!s.window) return;
    switch (control) {
    case csStepList:
        if (notification != notifySelectionChange) return;
        {
            const int32_t entry = getControlSelection(getDialogItem(s.window, csStepList));
            if (entry >= 0) showClampStatusStep(entry);
        }
        break;
    case csStepField:
        if (notification != (int16_t)notifyEditChange) return;
        takeTypedStep();
        break;
    case csYieldSymbolCheck:
        // The record is flipped first and the box then set from it, so the record decides and the
        // two cannot drift apart. The legend pictures depend on the style and are loaded again.
        clampStatusDisplay.yieldSymbol3d = clampStatusDisplay.yieldSymbol3d ? 0 : 1;
        setCheck(control, clampStatusDisplay.yieldSymbol3d != 0);
        loadClampLegendPictures();
        break;
    default:
        // A control that is in no switch row flips nothing and still reaches the redraw below.
        for (int16_t k = 0; k < clampShownStateCount; ++k)
            if (switchChecks[k] == control) {
                uint8_t& on = clampStatusDisplay.show[k];
                on = on ? 0 : 1;
                setCheck(control, on != 0);
            }
        break;
    }
    redrawModelView();
}

// Stops at both ends without wrapping: with first 3 and end 8, going back from 3 or on from 7 does
// nothing.
void stepClampStatus(int16_t direction) {
    const StepBrowseRangeRecord& b = StepBrowseRange;
    int32_t step = b.first + clampStatusWindow.stepOffset;
    if (direction == 1) {
        if (step <= b.first) return;
        --step;
    } else {
        if (step >= b.end - 1) return;
        ++step;
    }
    showClampStatusStep(step - b.first);
    selectStepEntry(step);
}

// The list, the field, the spin and the opening of the window all change the step through here. A
// negative offset is ignored, but the upper end is not checked, so callers must keep the offset
// below browseStepCount().
void showClampStatusStep(int32_t offset) {
    ClampStatusWindowState& s = clampStatusWindow;
    if (offset < 0 || !s.window) return;
    const int32_t step = StepBrowseRange.first + offset;
    s.stepOffset = offset;
    writeStepField(shownStepNumber(currentStepBrowseKind(), step));
    char text[64];
    std::snprintf(text, sizeof text, korean() ? "(총 %d 단계)" : "(of %d steps)", (int)browseStepCount());
    setDialogItemText(s.window, csStepCountText, text);
    // The range and the results move to the step before the counting, since countClampStates reads
    // the results of the current step.
    StepBrowseRange.position = step;
    showResultStep(step, true);
    countClampStates();
    showClampStatusCounts();
    redrawModelView();
}

// Counts afresh from the six status words of each clamp. Words 1 to 5 are independent of each
// other, so one clamp can add to several rows.
void countClampStates() {
    readLineElementResults();
    ClampStatusCounts& c = clampStatusCounts;
    c = ClampStatusCounts{};
    c.total = (int16_t)countBeamInterfaceElements();
    const LineElementResults& r = lineElementResults;
    // The results may hold more or fewer clamps than the model, so the loop stops at the smaller
    // number.
    if (r.clampStatus)
        for (int32_t i = 0; i < r.clampCount && i < c.total; ++i) {
            const int16_t* w = r.clampStatus + 6 * i;
            // Word 0 holds two states: -1 is compression and a positive value gapping. Zero adds
            // to neither.
            if (w[0] == -1) ++c.compression;
            else if (w[0] > 0) ++c.gapping;
            c.slidingRafter += w[1] > 0;
            c.slidingPurlin += w[2] > 0;
            c.twisting += w[3] > 0;
            c.rotationRafter += w[4] > 0;
            c.rotationPurlin += w[5] > 0;
        }
    // Tension is what compression leaves, not a status of its own: 10 clamps with 4 in compression
    // give 6, gapping ones included.
    c.tension = (int16_t)(c.total - c.compression);
    if (r.nodeHingeStep)
        for (int32_t n = 0; n < r.nodeCount; ++n) c.plasticHinges += r.nodeHingeStep[n] != 0;
}

// Only writes what countClampStates left in the record, so the counting must come first. The total
// has no row of its own.
void showClampStatusCounts() {
    WindowRef w = clampStatusWindow.window;
    if (!w) return;
    const ClampStatusCounts& c = clampStatusCounts;
    const struct {
        int16_t item, count;
    } rows[] = {{csCompressionCount, c.compression},     {csTensionCount, c.tension},
                {csGappingCount, c.gapping},             {csSlidingRafterCount, c.slidingRafter},
                {csSlidingPurlinCount, c.slidingPurlin}, {csTwistingCount, c.twisting},
                {csRotationRafterCount, c.rotationRafter}, {csRotationPurlinCount, c.rotationPurlin},
                {csPlasticHingeCount, c.plasticHinges}};
    char text[16];
    for (const auto& row : rows) {
        std::snprintf(text, sizeof text, "%d", (int)row.count);
        setDialogItemText(w, row.item, text);
        applyEmphasisFont(w, row.item);
    }
}

void closeClampStatusWindow() {
    ClampStatusWindowState& s = clampStatusWindow;
    if (!s.window) return;
    WindowRef w = s.window;
    // Cleared before the window is destroyed, so that the destroy message and any further call
    // find it closed already.
    s.window = nullptr;
    // The active panel is changed only if it is still this window. The earlier panel may have been
    // closed meanwhile, hence the isWindow test.
    if (activePanel == w) activePanel = s.previousPanel && isWindow(s.previousPanel) ? s.previousPanel : nullptr;
    s.previousPanel = nullptr;
    closeWindowQuietly(w);
    // Edit > Undo has nothing of the window's to take back.
    selectionState.undoAvailable = 0;
    // When the close comes from the window itself and not from leaving the command, the command
    // still counts as running and is ended here.
    if (isRunningCommand(commandClampStatusWindow)) finishCommandExit();
    selectTool(s.savedTool);
    // The window now counts as closed, so this redraw takes the clamp symbols out of the view.
    redrawModelView();
}

void loadClampLegendPictures() {
    WindowRef w = clampStatusWindow.window;
    if (!w) return;
    const bool solid = clampStatusDisplay.yieldSymbol3d != 0;
    // The position in this list is the slot clampLegendPictureNumber takes, so the order matters.
    // An item whose picture cannot be had keeps the one it shows.
    const int16_t items[9] = {csCompressionLegend,    csTensionLegend,        csFirstStateLegend,
                              csFirstStateLegend + 1, csFirstStateLegend + 2, csFirstStateLegend + 3,
                              csFirstStateLegend + 4, csFirstStateLegend + 5, csHingeLegend};
    for (int16_t slot = 0; slot < 9; ++slot)
        if (BitmapRef b = clampLegendPicture(clampLegendPictureNumber(slot, solid))) setStaticItemBitmap(w, items[slot], b);
}

void updateClampLegendTip(uint16_t flags, PixelPoint point) {
    ClampStatusWindowState& s = clampStatusWindow;
    constexpr int32_t unset = -1000;
    if (flags & resetClampLegendTip) {
        s.lastPointer = PixelPoint{unset, unset};
        s.tipShown = -1;
        if (s.window) hideDialogItem(s.window, csLegendTip);
        return;
    }
    // Windows can send mouse moves without the pointer having moved; these end here.
    if (!s.window || (point.x == s.lastPointer.x && point.y == s.lastPointer.y)) return;
    s.lastPointer = point;
    int16_t under = -1;
    PixelRect legend{};
    // The search stops at the first hit, so the rectangle still holds the picture under the
    // pointer when the tip is placed from it below.
    for (int16_t k = 0; k < 6 && under < 0; ++k) {
        getDialogItemClientRect(s.window, csFirstStateLegend + k, &legend);
        if (point.x >= legend.left && point.x < legend.right && point.y >= legend.top && point.y < legend.bottom) under = k;
    }
    // Moving about within one picture, or outside all six, needs no new tip and causes no flicker.
    if (under == s.tipShown) return;
    s.tipShown = under;
    WindowRef tip = getDialogItem(s.window, csLegendTip);
    if (under < 0 || !tip) {
        hideDialogItem(s.window, csLegendTip);
        return;
    }
    // The stiffness page's picture of the state's row, its right edge 2 pixels left of the
    // legend picture, centred on the picture's top.
    BitmapRef picture = clampStiffnessPicture((int16_t)(firstClampRowPicture + under));
    if (!picture) return;
    PixelRect size{};
    getBitmapRect(&size, picture);
    const int32_t width = size.right - size.left, height = size.bottom - size.top;
    // A 100 by 40 picture for a legend at left 300 and top 120 goes to 198, 100.
    moveWindow(tip, legend.left - 2 - width, legend.top - height / 2, width, height, true);
    setStaticItemBitmap(s.window, csLegendTip, picture);
    showDialogItem(s.window, csLegendTip);
}
