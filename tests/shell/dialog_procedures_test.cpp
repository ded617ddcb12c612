// The procedure patterns of the modal dialogs, driven through a dialog of the
// test's own, and the routing of the tool windows' trackbars.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/modeless_dialogs.h"
#include "shell/dialog_procedures.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <string>
#include <vector>

namespace {

constexpr uint16_t patternTemplate = 29001;
const DialogItemTemplate patternItems[] = {
    {itemHeadline, itemStaticText, "Patterns", 4, 4, 100, 10, 0},
    {3, itemEdit, "", 4, 20, 60, 12, 0},
    {7, itemPushButton, "Keep", 4, 36, 40, 14, 0},
    {itemOk, itemPushButton, "O.K.", 50, 36, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 96, 36, 40, 14, 0},
};
const DialogTemplate patternTemplates[] = {{patternTemplate, "Patterns", 150, 60, patternItems, 5, nullptr}};
DialogTemplateTable patternTable(patternTemplates, 1);

std::vector<int16_t> calls;
WindowRef dialogHandle = nullptr;

int16_t handler(WindowRef, int16_t control, int16_t) {
    calls.push_back(control);
    if (control == 3) return 0;
    if (control == 7) return 0;
    if (control == itemOk) return 1;
    if (control == itemCancel) return -1;
    return 0;
}

// The initialiser changes the edit, which sends a command while the flag is set.
void fillEdit(WindowRef dialog) { setItemWindowText(getDialogItem(dialog, 3), "12"); }

std::vector<int16_t> pressed;
void pressAll(WindowRef dialog, uint16_t) {
    for (int16_t item : pressed) clickDialogButton(getDialogItem(dialog, item));
}

intptr_t run(ModalProcedureSpec* spec, std::vector<int16_t> buttons) {
    calls.clear();
    pressed = buttons;
    setModalDialogObserver(pressAll);
    intptr_t result = runPatternedDialog(spec, patternTemplate, nullptr);
    setModalDialogObserver(nullptr);
    return result;
}

}  // namespace

TEST(ModalPatterns, ResultsCommandsDuringInitialisationAndTheOneHandlerForm) {
    REQUIRE_WINDOW_SYSTEM();
    struct Case {
        const char* name;
        uint32_t pattern;
        std::vector<int16_t> buttons;
        intptr_t result;
        std::vector<int16_t> calls;
    };
    for (const Case& c : std::vector<Case>{
             // A result of 0 keeps the dialog; O.K. ends it with 1, Cancel with -1.
             {"plain, kept then ended", patternPlain, {7, itemOk}, 1, {3, 7, itemOk}},
             {"plain, cancelled", patternPlain, {itemCancel}, -1, {3, itemCancel}},
             // The command the initialiser causes reaches no handler while guarded.
             {"guarded", patternGuarded, {7, itemCancel}, -1, {7, itemCancel}},
             {"one handler", patternOneHandler, {7, itemOk}, 1, {-1, 7, itemOk, -2}},
             {"ends with O.K. whatever the result", patternOkOnEnd | patternGuarded, {itemCancel}, 1, {itemCancel}},
         }) {
        ModalProcedureSpec spec{};
        spec.pattern = c.pattern;
        spec.initialisers[0] = fillEdit;
        spec.handler = handler;
        EXPECT_EQ(run(&spec, c.buttons), c.result) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST(ModalPatterns, TheHandleIsStoredAndClearedAndPaintingHappensOnce) {
    REQUIRE_WINDOW_SYSTEM();
    static int paints = 0;
    ModalProcedureSpec spec{};
    spec.pattern = patternStoresHandle | patternClearsHandle | patternPaintsOnce;
    spec.dialogHandle = &dialogHandle;
    spec.handler = handler;
    spec.paint = [](WindowRef) { ++paints; };
    static WindowRef seen = nullptr;
    spec.initialisers[0] = [](WindowRef dialog) { seen = dialogHandle == dialog ? dialog : nullptr; };
    paints = 0;
    pressed.clear();
    // Once shown, the dialog is painted again twice before O.K. is pressed.
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        scheduleSimulatedInput(200, [](void* d) {
            auto dialog = (WindowRef)d;
            for (int i = 0; i < 2; ++i) {
                invalidateWindow(dialog, true);
                updateWindow(dialog);
            }
            clickDialogButton(getDialogItem(dialog, itemOk));
        }, dialog);
    });
    EXPECT_EQ(runPatternedDialog(&spec, patternTemplate, nullptr), 1);
    setModalDialogObserver(nullptr);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(dialogHandle, nullptr);
    EXPECT_EQ(paints, 1);
}

TEST(ListViewCells, AreStoredOnlyWithinTheTableAndTheirBounds) {
    double values[2 * 3] = {};
    const uint8_t integerColumns[3] = {0, 1, 0};
    ListViewCellTable table{values, 2, 1, 3, integerColumns, 0, 5000};
    struct Case {
        int32_t row, column;
        const char* text;
        bool stored;
    };
    for (const Case& c : {Case{0, 1, "2.5", true}, Case{1, 3, "-7", true}, Case{2, 1, "1", false},
                          Case{-1, 1, "1", false}, Case{0, 0, "1", false}, Case{0, 4, "1", false},
                          Case{0, 1, "", false}, Case{0, 1, "1e29", false}, Case{0, 1, "-1e29", false},
                          Case{0, 2, "4999", true}, Case{0, 2, "5000", false}, Case{0, 2, "0", false},
                          Case{0, 1, "abc", false}}) {
        EXPECT_EQ(storeListViewCell(&table, c.row, c.column, c.text), c.stored)
            << c.row << " " << c.column << " " << c.text;
    }
    EXPECT_EQ(values[0], 2.5);
    EXPECT_EQ(values[1], 4999);
    EXPECT_EQ(values[5], -7);
}

TEST(TrackbarRouting, OnlyThumbTrackingReachesThePanelsHandler) {
    static int calls = 0;
    WindowRef panel = (WindowRef)0x1;
    WindowRef trackbar = (WindowRef)0x2;
    WindowRef savedActive = activePanel;
    activePanel = panel;
    static WindowRef panelHandle = panel;
    TrackbarRoute routes[] = {{&panelHandle, {[](WindowRef) { ++calls; }, nullptr, nullptr}, true}};
    trackbarRoutes = routes;
    trackbarRouteCount = 1;
    calls = 0;
    for (uint16_t code : {scrollLineUp, scrollLineDown, scrollPageUp, scrollPageDown, scrollThumbPosition,
                          scrollEndTrack, scrollThumbTrack}) {
        dispatchTrackbarScroll(trackbar, code);
    }
    EXPECT_EQ(calls, 1);
    trackbarRoutes = nullptr;
    trackbarRouteCount = 0;
    activePanel = savedActive;
}
