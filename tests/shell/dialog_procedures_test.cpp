// The procedure patterns of the modal dialogs, driven through a dialog of the
// test's own, and the routing of the tool windows' trackbars.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/modeless_dialogs.h"
#include "platform/tool_bar_controls.h"
#include "platform/window_system.h"
#include "shell/dialog_procedures.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t patternTemplate = 29001;
const DialogItemTemplate patternItems[] = {
    {itemHeadline, itemStaticText, "Patterns", 4, 4, 100, 10, 0},
    {3, itemEdit, "", 4, 20, 60, 12, 0},
    {7, itemPushButton, "Keep", 4, 36, 40, 14, 0},
    {itemOk, itemPushButton, "O.K.", 50, 36, 40, 14, 0},
    {itemCancel, itemPushButton, "Cancel", 96, 36, 40, 14, 0},
    {19, itemCanvas, "", 4, 54, 60, 30, 0},
};
const DialogTemplate patternTemplates[] = {{patternTemplate, "Patterns", 150, 90, patternItems, 6, nullptr}};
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

// The value dialogs' handler: O.K. chooses the owner's count, Cancel nothing.
int16_t valueHandler(WindowRef, uintptr_t word, int32_t count, int32_t* value) {
    int16_t control = (int16_t)(word & 0xffff);
    calls.push_back(control);
    if (control == itemOk) *value = count;
    return control == itemOk ? 1 : control == itemCancel ? -1 : 0;
}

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
             // V has no initialiser and ends with the chosen value, or 0.
             {"value chosen", patternValue, {7, itemOk}, 12, {7, itemOk}},
             {"value cancelled", patternValue, {itemCancel}, 0, {itemCancel}},
             {"pointer hover", patternPointerHover | patternStoresHandle, {7, itemOk}, 1, {3, 7, itemOk}},
             {"animation, guarded", patternAnimation, {7, itemCancel}, -1, {7, itemCancel}},
             {"section, guarded", patternSectionEditor | patternStoresHandle, {itemOk}, 1, {itemOk}},
             {"append, not guarded", patternAppend, {7, itemOk}, 1, {3, 7, itemOk}},
         }) {
        static const int32_t steps = 12;
        ModalProcedureSpec spec{};
        spec.pattern = c.pattern;
        spec.initialisers[0] = fillEdit;
        spec.handler = handler;
        spec.valueHandler = valueHandler;
        spec.valueCount = &steps;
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

namespace {

// Runs the dialog from its procedure record; once shown, the step sends the dialog what it needs,
// then O.K. is pressed.
void (*duringDialog)(WindowRef dialog) = nullptr;
intptr_t runWith(ModalProcedureSpec* spec, void (*step)(WindowRef dialog)) {
    duringDialog = step;
    setModalDialogObserver([](WindowRef dialog, uint16_t) {
        scheduleSimulatedInput(150, [](void* d) {
            auto dialog = (WindowRef)d;
            duringDialog(dialog);
            clickDialogButton(getDialogItem(dialog, itemOk));
        }, dialog);
    });
    intptr_t result = runPatternedDialog(spec, patternTemplate, nullptr);
    setModalDialogObserver(nullptr);
    return result;
}

WindowRef secondHandle = nullptr;
int trackings = 0, paints = 0;

}  // namespace

TEST(ModalPatterns, TheAnimationDialogPaintsEveryTimeRoutesThumbTrackingAndClearsBothHandles) {
    REQUIRE_WINDOW_SYSTEM();
    ModalProcedureSpec spec{};
    spec.pattern = patternAnimation;
    spec.dialogHandle = &dialogHandle;
    spec.secondHandle = &secondHandle;
    spec.handler = handler;
    spec.paint = [](WindowRef) { ++paints; };
    spec.onTrackbar = [](WindowRef) { ++trackings; };
    trackings = paints = 0;
    static int paintsBefore;
    EXPECT_EQ(runWith(&spec, [](WindowRef dialog) {
                  EXPECT_EQ(dialogHandle, dialog);
                  EXPECT_EQ(secondHandle, dialog);
                  paintsBefore = paints;
                  for (int i = 0; i < 2; ++i) {
                      invalidateWindow(dialog, true);
                      updateWindow(dialog);
                  }
                  for (uint16_t code : {scrollLineUp, scrollPageDown, scrollThumbPosition, scrollEndTrack,
                                        scrollThumbTrack})
                      EXPECT_EQ(sendMessage(dialog, msgHorizontalScroll, code, 0), 1) << code;
                  sendMessage(dialog, msgVerticalScroll, scrollThumbTrack, 0);
              }),
              1);
    EXPECT_EQ(paints - paintsBefore, 2);
    EXPECT_EQ(trackings, 2);
    EXPECT_EQ(secondHandle, nullptr);
}

TEST(ModalPatterns, TheAppendDialogStoresItsHandleAfterItsInitialiser) {
    REQUIRE_WINDOW_SYSTEM();
    ModalProcedureSpec spec{};
    spec.pattern = patternAppend;
    spec.dialogHandle = &dialogHandle;
    spec.handler = handler;
    dialogHandle = nullptr;
    static WindowRef seenInInitialiser;
    seenInInitialiser = (WindowRef)0x1;
    spec.initialisers[0] = [](WindowRef) { seenInInitialiser = dialogHandle; };
    EXPECT_EQ(runWith(&spec, [](WindowRef dialog) { EXPECT_EQ(dialogHandle, dialog); }), 1);
    EXPECT_EQ(seenInInitialiser, nullptr);
}

TEST(ModalPatterns, TheHoverDialogPassesPointerMovesAndTellsItsOwnerHowItEnded) {
    REQUIRE_WINDOW_SYSTEM();
    ModalProcedureSpec spec{};
    spec.pattern = patternPointerHover | patternStoresHandle;
    spec.dialogHandle = &dialogHandle;
    spec.handler = handler;
    static std::vector<std::string> order;
    order.clear();
    spec.initialisers[0] = [](WindowRef) { order.push_back("restore"); };
    spec.initialisers[1] = [](WindowRef) { order.push_back("pictures"); };
    static PixelPoint moved;
    static intptr_t ended;
    moved = PixelPoint{0, 0};
    ended = 0;
    spec.pointerMoved = [](WindowRef, int16_t x, int16_t y) { moved = PixelPoint{x, y}; };
    spec.afterEnd = [](intptr_t result) { ended = result; };
    EXPECT_EQ(runWith(&spec, [](WindowRef dialog) {
                  // Negative positions reach the owner as they are.
                  EXPECT_EQ(sendMessage(dialog, msgMouseMove, 0, (intptr_t)(uint16_t)-3 | ((intptr_t)40 << 16)), 1);
              }),
              1);
    EXPECT_EQ(order, (std::vector<std::string>{"restore", "pictures"}));
    EXPECT_EQ(moved.x, -3);
    EXPECT_EQ(moved.y, 40);
    EXPECT_EQ(ended, 1);
}

TEST(ModalPatterns, TheSectionDialogPicksListRowsAndWorksTheCanvasOnlyInTheFreeformEditor) {
    REQUIRE_WINDOW_SYSTEM();
    static int16_t mode;
    static std::vector<int32_t> rows;
    ModalProcedureSpec spec{};
    spec.pattern = patternSectionEditor | patternStoresHandle;
    spec.dialogHandle = &dialogHandle;
    spec.handler = handler;
    spec.sectionMode = &mode;
    spec.onSectionRow = [](int32_t row, int16_t how) { rows.push_back(how == 1 ? row : -100); };
    spec.sectionToolTip = [](const NotifyHeader*) { return "Add point"; };
    for (int16_t m : {0, 2}) {
        mode = m;
        rows.clear();
        dialogPlacementPoint = DialogPlacementPoint{-1, -1};
        EXPECT_EQ(runWith(&spec, [](WindowRef dialog) {
                      NotifyHeader click{nullptr, 5, notifyListViewClick};
                      // Outside the editor the list takes its notifications; in it they pass.
                      EXPECT_EQ(sendMessage(dialog, msgNotify, 5, (intptr_t)&click), mode == 2 ? 0 : 1);
                      ToolTipRequest tip{{nullptr, 30, notifyToolTipText}, nullptr};
                      EXPECT_EQ(sendMessage(dialog, msgNotify, 30, (intptr_t)&tip), 1);
                      EXPECT_STREQ(tip.text, "Add point");
                      EXPECT_EQ(sendMessage(dialog, msgMouseMove, 0, 7 | (9 << 16)), 0);
                  }),
                  1)
            << m;
        EXPECT_EQ(rows.size(), m == 2 ? 0u : 1u) << m;
        EXPECT_EQ(dialogPlacementPoint.x, m == 2 ? 7 : -1) << m;
    }
}

TEST(ModalPatterns, TheContourLevelListStoresEditedLevelsAndIsDestroyedBeforeTheEnd) {
    REQUIRE_WINDOW_SYSTEM();
    static double levels[3] = {1, 2, 3};
    static ListViewCellTable table{levels, 3, 0, 1, nullptr, 0, 0};
    static WindowRef list, companion;
    ModalProcedureSpec spec{};
    spec.pattern = patternContourLevels | patternGuarded | patternStoresHandle;
    spec.dialogHandle = &dialogHandle;
    spec.handler = handler;
    spec.cells = &table;
    spec.childWindows[0] = &list;
    spec.childWindows[1] = &companion;
    spec.initialisers[0] = [](WindowRef dialog) {
        list = getDialogItem(dialog, 3);
        companion = getDialogItem(dialog, 19);
    };
    calls.clear();
    EXPECT_EQ(runWith(&spec, [](WindowRef dialog) {
                  NotifyHeader begin{list, 25, -105};
                  EXPECT_EQ(sendMessage(dialog, msgNotify, 25, (intptr_t)&begin), 1);
                  EXPECT_EQ(labelEditControl, list);
                  // Commands of the edit in progress do not reach the owner.
                  EXPECT_EQ(sendMessage(dialog, msgCommand, 3, (intptr_t)list), 0);
                  for (auto [row, text] : {std::pair{1, "7.5"}, std::pair{2, "1e30"}, std::pair{5, "4"}}) {
                      ListViewEditNotify end{{list, 25, notifyListViewEndEdit}, row, 0, text};
                      EXPECT_EQ(sendMessage(dialog, msgNotify, 25, (intptr_t)&end), 1);
                  }
                  EXPECT_EQ(labelEditControl, nullptr);
              }),
              1);
    EXPECT_EQ(calls, std::vector<int16_t>{itemOk});
    EXPECT_EQ(levels[1], 7.5);
    EXPECT_EQ(levels[2], 3);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(companion, nullptr);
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
                          Case{0, 1, "abc", false},
                          // Text after the number makes none, and no count wraps past 32 bits.
                          Case{0, 1, "2e5abc", false}, Case{0, 2, "4abc", false}, Case{0, 2, "4294967297", false},
                          Case{0, 2, "2.5", false}}) {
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
    TrackbarRoute* savedRoutes = trackbarRoutes;
    int32_t savedCount = trackbarRouteCount;
    trackbarRoutes = routes;
    trackbarRouteCount = 1;
    calls = 0;
    for (uint16_t code : {scrollLineUp, scrollLineDown, scrollPageUp, scrollPageDown, scrollThumbPosition,
                          scrollEndTrack, scrollThumbTrack}) {
        dispatchTrackbarScroll(trackbar, code);
    }
    EXPECT_EQ(calls, 1);
    trackbarRoutes = savedRoutes;
    trackbarRouteCount = savedCount;
    activePanel = savedActive;
}
