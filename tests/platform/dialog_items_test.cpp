// Real dialogs built from a template under the test display: every kind of item
// set and read through the dialog-item operations, buttons pressed, the text
// conventions of value fields, and the silence of values set by the program.
#include <gtest/gtest.h>

#include "platform/dialog_bridge.h"
#include "platform/dialog_item_pointer.h"
#include "platform/dialog_item_tips.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/dialog_validators.h"
#include "platform/device_contexts.h"
#include "platform/input_simulation.h"
#include "tests/platform/simulated_input.h"
#include "tests/support/test_support.h"
#include "tests/support/view_input.h"

#include <QImage>
#include <QPoint>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The numbers by which procedure and tests address the items. 1 and 2 are left out because they
// belong to O.K. and Cancel. radioA to radioC must stay consecutive, as they are checked as a
// range, with radioOther just outside it.
enum : int16_t {
    headline = 9999, valueField = 101, mirrorField = 102, plainBox = 103, threeStateBox = 104,
    radioA = 110, radioB = 111, radioC = 112, radioOther = 113, combo = 120, list = 121,
    trackbar = 130, spinBuddy = 140, spin = 141, icon = 150, bitmapItem = 151, progress = 160,
    tabs = 170, listView = 180, canvas = 190, group = 195, multiline = 196
};

// Each row gives number, class, text, left, top, width and height in dialog units, and style.
// Order matters: a group style starts a new radio group, so A, B and C exclude each other while
// the fourth button stands apart, and the spin control comes right after the field that becomes
// its buddy.
const DialogItemTemplate everyKindItems[] = {
    {headline, itemStaticText, "Every kind of item", 8, 4, 200, 10, 0},
    {group, itemGroupBox, "Choices", 4, 90, 120, 60, 0},
    {valueField, itemEdit, "", 8, 18, 60, 12, 0},
    {mirrorField, itemEdit, "", 72, 18, 60, 12, 0},
    {plainBox, itemCheckBox, "Plain", 8, 34, 60, 10, 0},
    {threeStateBox, itemCheckBox, "Three states", 72, 34, 70, 10, itemStyleThreeState},
    {radioA, itemRadioButton, "A", 8, 100, 30, 10, itemStyleGroup},
    {radioB, itemRadioButton, "B", 8, 112, 30, 10, 0},
    {radioC, itemRadioButton, "C", 8, 124, 30, 10, 0},
    {radioOther, itemRadioButton, "Other group", 40, 100, 60, 10, itemStyleGroup},
    {combo, itemComboBox, "", 8, 48, 80, 60, 0},
    {list, itemListBox, "", 150, 18, 80, 40, 0},
    {trackbar, itemTrackbar, "", 150, 62, 80, 16, 0},
    {spinBuddy, itemEdit, "", 150, 82, 30, 12, 0},
    {spin, itemSpinControl, "", 181, 82, 10, 12, itemStyleSpinBuddy},
    {icon, itemPicture, "", 200, 82, 21, 20, itemStyleIconQuestion},
    {bitmapItem, itemPicture, "", 230, 82, 16, 16, 0},
    {progress, itemProgressBar, "", 150, 106, 80, 8, 0},
    {tabs, itemTabControl, "", 150, 118, 100, 14, 0},
    {listView, itemListView, "", 240, 18, 90, 60, 0},
    {canvas, itemCanvas, "", 260, 82, 40, 30, 0},
    {multiline, itemEdit, "", 260, 118, 60, 24, itemStyleMultiline},
    {1, itemDefaultButton, "O.K.", 220, 160, 50, 14, 0},
    {2, itemPushButton, "Cancel", 280, 160, 50, 14, 0},
};

// One message as the procedure received it. The notification's fields are copied out because lng
// then points to a structure of the sender, which is read only while the message is being handled.
struct Heard {
    uint32_t message;
    uintptr_t word;
    intptr_t lng;
    int32_t notifyCode, position, delta;
};
// Global, like the two switches below, because the dialog procedure is a plain function with no
// object of its own. SetUp clears all three.
std::vector<Heard> heard;
bool refuseSpinSteps = false;
bool mirrorValues = false;

// The procedure shared by all the test templates. It records the messages the tests ask about,
// then acts on the two switches and on the buttons. Recording comes first, so a refused step and a
// closing button are still seen.
intptr_t everyKindProc(WindowRef dialog, uint32_t message, uintptr_t word, intptr_t lng) {
    // While the program sets a value this flag is up and nothing is recorded or answered. The
    // tests for silent setting rest on this line.
    if (messageSuppressionFlag) return 0;
    Heard h{message, word, lng, 0, 0, 0};
    if (message == msgNotify) {
        auto* header = reinterpret_cast<const NotifyHeader*>(lng);
        h.notifyCode = header->code;
        // Only this code comes with the longer structure, so lng may be read as an UpDownNotify
        // only after the code was checked.
        if (header->code == notifyUpDownDelta) {
            auto* step = reinterpret_cast<const UpDownNotify*>(lng);
            h.position = step->position;
            h.delta = step->delta;
        }
    }
    if (message == msgCommand || message == msgNotify || message == msgHorizontalScroll ||
        message == msgVerticalScroll || message == msgPaint)
        heard.push_back(h);
    // A result other than 0 refuses the step, and the control keeps its position.
    if (message == msgNotify && h.notifyCode == notifyUpDownDelta && refuseSpinSteps) return 1;
    if (message == msgCommand && mirrorValues && highWord(word) == notifyEditChange) {
        // A handler that writes what it reads into the other field: were the
        // program's own write heard, the two would feed each other.
        int16_t from = (int16_t)lowWord(word);
        // Stays 0 when the field holds no whole number, since a failed read leaves it alone; the
        // other field then gets 1.
        int32_t value = 0;
        getDialogItemInt(dialog, from, &value);
        setDialogItemInt(dialog, from == valueField ? mirrorField : valueField, value + 1);
    }
    // O.K. ends the dialog with 7 and not with 1, so a modal result that comes from here cannot be
    // mistaken for the button's number. Cancel ends it with 2.
    if (message == msgCommand && (lowWord(word) == 1 || lowWord(word) == 2)) endDialog(dialog, lowWord(word) == 1 ? 7 : 2);
    return message == msgInitDialog ? 1 : 0;
}

constexpr uint16_t everyKindDialog = 60001;
// A field kept out of sight until its choice is made, beside one shown from the start.
constexpr uint16_t hiddenItemDialog = 60002;
// Item numbers need to differ only within one dialog, so the other templates use 4, 5 and 6 again.
constexpr int16_t shownLabel = 4, hiddenLabel = 5, hiddenField = 6;
const DialogItemTemplate hiddenItems[] = {
    {shownLabel, itemStaticText, "Shown", 8, 4, 60, 10, 0},
    {hiddenLabel, itemStaticText, "Hidden", 8, 18, 60, 10, itemStyleHidden},
    {hiddenField, itemEdit, "", 72, 18, 60, 12, itemStyleHidden},
};
// A real, a whole and a text field, each after its label.
constexpr uint16_t numberFieldDialog = 60003;
constexpr int16_t modulusLabel = 4, modulusField = 5, divisionLabel = 6, divisionField = 7, nameLabel = 8,
                  nameField = 9;
// Each label stands directly before its field. The notices name a field by its label without the
// mnemonic sign and the closing colon, so "&Young's modulus:" is quoted as Young's modulus.
const DialogItemTemplate numberFieldItems[] = {
    {modulusLabel, itemStaticText, "&Young's modulus:", 8, 4, 60, 10, 0},
    {modulusField, itemEdit, "", 72, 4, 60, 12, 0},
    {divisionLabel, itemStaticText, "Divisions", 8, 18, 60, 10, 0},
    {divisionField, itemEdit, "", 72, 18, 60, 12, 0},
    {nameLabel, itemStaticText, "Name", 8, 32, 60, 10, 0},
    {nameField, itemEdit, "", 72, 32, 60, 12, 0},
    {1, itemDefaultButton, "O.K.", 20, 50, 50, 14, 0},
    {2, itemPushButton, "Cancel", 80, 50, 50, 14, 0},
};
// A tool panel: its default button generates from the fields, another only acts on the view.
constexpr uint16_t numberPanelDialog = 60004;
// Neither is 1, so the panel shows that the field check follows the default button's class and not
// the number of O.K.
constexpr int16_t panelGenerate = 20, panelClear = 21;
const DialogItemTemplate numberPanelItems[] = {
    {divisionLabel, itemStaticText, "Divisions", 8, 4, 60, 10, 0},
    {divisionField, itemEdit, "", 72, 4, 60, 12, 0},
    {panelGenerate, itemDefaultButton, "Generate", 20, 22, 50, 14, 0},
    {panelClear, itemPushButton, "Clear", 80, 22, 50, 14, 0},
};
// A template carries its procedure, which is used when the caller passes none. Most item counts
// are worked out from the arrays, but that of the hidden items is written by hand and must follow
// its array.
const DialogTemplate testTemplates[] = {
    {numberPanelDialog, "Number Panel", 140, 42, numberPanelItems,
     (int32_t)(sizeof numberPanelItems / sizeof numberPanelItems[0]), everyKindProc},
    {numberFieldDialog, "Number Fields", 140, 70, numberFieldItems,
     (int32_t)(sizeof numberFieldItems / sizeof numberFieldItems[0]), everyKindProc},
    {everyKindDialog, "Every Kind", 340, 180, everyKindItems, (int32_t)(sizeof everyKindItems / sizeof everyKindItems[0]),
     everyKindProc},
    {hiddenItemDialog, "Hidden Items", 140, 40, hiddenItems, 3, everyKindProc},
};
// Creating this object makes the templates available by number. The 4 is written by hand and has
// to grow with the table above.
DialogTemplateTable testTemplateTable(testTemplates, 4);

// Counts recorded messages of one kind. Item and code narrow the count for commands only, where
// the low word is the item and the high word the code; for other messages both are ignored.
size_t countHeard(uint32_t message, int16_t item, int32_t code) {
    size_t n = 0;
    for (const Heard& h : heard) {
        if (h.message != message) continue;
        if (message == msgCommand && (lowWord(h.word) != (uint16_t)item || highWord(h.word) != (uint16_t)code)) continue;
        n++;
    }
    return n;
}

// Reads an item's text as a string. It relies on the terminating zero being written for an empty
// field too, where the read itself returns false.
std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity];
    getDialogItemText(dialog, item, text);
    return text;
}

// Opens a fresh dialog with every kind of item for each test and shows it, so that real input can
// reach it. The record of messages is empty when a test begins.
class DialogItems : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        heard.clear();
        refuseSpinSteps = mirrorValues = false;
        interfaceLanguage = 0;
        dialog = createDialogFromTemplate(everyKindDialog, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        showWindow(dialog, showNormal);
        // Lets the window system lay out and paint the dialog before a test measures or clicks it.
        pumpFor(30);
        // Cleared a second time to drop what creating and showing the dialog sent, such as paint
        // messages.
        heard.clear();
    }
    void TearDown() override {
        // SetUp can stop before there is a dialog.
        if (dialog) destroyWindow(dialog);
        interfaceLanguage = 0;
        // Lowered here as well, so that a test that ends with the flag up does not silence the
        // procedure for the next one.
        messageSuppressionFlag = 0;
    }
    // Gives an item's place in screen pixels, which the simulated clicks and keys expect.
    PixelRect screenRect(int16_t item) {
        PixelRect r;
        getDialogItemScreenRect(dialog, item, &r);
        return r;
    }
    WindowRef dialog = nullptr;
};

TEST_F(DialogItems, TemplateBecomesADialogWithEveryItemInPlace) {
    char title[64];
    getWindowTitle(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Every Kind");
    EXPECT_EQ(getDialogTemplateNumber(dialog), everyKindDialog);
    struct Case { int16_t item; int32_t itemClass; };
    const Case cases[] = {{valueField, itemEdit}, {plainBox, itemCheckBox}, {radioB, itemRadioButton},
                          {combo, itemComboBox}, {list, itemListBox}, {trackbar, itemTrackbar},
                          {spin, itemSpinControl}, {icon, itemPicture}, {progress, itemProgressBar},
                          {tabs, itemTabControl}, {listView, itemListView}, {canvas, itemCanvas},
                          {group, itemGroupBox}, {1, itemDefaultButton}, {2, itemPushButton}};
    // Checks the way from number to control and back again: class, number and owning dialog.
    for (const Case& c : cases) {
        WindowRef control = getDialogItem(dialog, c.item);
        ASSERT_NE(control, nullptr) << c.item;
        EXPECT_EQ(getDialogItemClass(control), c.itemClass) << c.item;
        EXPECT_EQ(getDialogItemNumber(control), c.item);
        EXPECT_EQ(getItemDialog(control), dialog);
    }
    EXPECT_EQ(getDialogItem(dialog, 4242), nullptr);
    // The dialog itself is a window but not an item, so it has no item class.
    EXPECT_EQ(getDialogItemClass(dialog), -1);

    // Rectangles in dialog units become pixels: 4 x 8 units are the dialog font's mean letter
    // width and line height, never less than 6 x 13 pixels; an item's edges are converted.
    PixelRect r = getDialogItemClientRect(dialog, list, nullptr);
    EXPECT_EQ(r.left, dialogUnitsToPixelsX(150));
    EXPECT_EQ(r.top, dialogUnitsToPixelsY(18));
    // The width is the difference of two converted edges. Converting the 80 units directly could
    // differ by a pixel through rounding.
    EXPECT_EQ(r.right - r.left, dialogUnitsToPixelsX(230) - dialogUnitsToPixelsX(150));
    // 80 units at no less than 6 pixels for 4 units make at least 120.
    EXPECT_GE(r.right - r.left, 120);
    // 40 units x 13 / 8 = 65, the result for a line height of 13 pixels.
    EXPECT_EQ(r.bottom - r.top, 65);
    PixelRect client;
    getClientRect(dialog, &client);
    EXPECT_EQ(client.right, dialogUnitsToPixelsX(340));
    EXPECT_EQ(client.bottom, dialogUnitsToPixelsY(180));
}

// Items the template marks hidden stay hidden when their dialog is shown, until shown.
TEST_F(DialogItems, HiddenItemsStayOutOfSightUntilShown) {
    WindowRef hidden = createDialogFromTemplate(hiddenItemDialog, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    showWindow(hidden, showNormal);
    pumpFor(30);
    EXPECT_TRUE(isWindowVisible(getDialogItem(hidden, shownLabel)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(hidden, hiddenLabel)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(hidden, hiddenField)));
    // Showing the field does not bring its label with it; each hidden item is shown by itself.
    showWindow(getDialogItem(hidden, hiddenField), showNormal);
    pumpFor(10);
    EXPECT_TRUE(isWindowVisible(getDialogItem(hidden, hiddenField)));
    EXPECT_FALSE(isWindowVisible(getDialogItem(hidden, hiddenLabel)));
    destroyWindow(hidden);
}

// O.K. with a number field holding what is no number keeps the dialog open with a
// notice naming the field; the procedure never hears the O.K., so nothing is taken.
TEST_F(DialogItems, OkRefusesANumberFieldThatHoldsNoNumber) {
    // A null notice means that the text is accepted and O.K. reaches the procedure.
    struct Case { int16_t field; const char* typed; const char* notice; };
    // Two checks with different notices. A text that is no number of the field's kind is called
    // not a number, which covers 2.5 and 65540000000 in a whole field, the latter being beyond 32
    // bits. A proper number such as 21 is then held against the bounds.
    const Case cases[] = {
        {modulusField, "abc", "Young's modulus: \"abc\" is not a number. The value is kept."},
        {modulusField, "2e5abc", "Young's modulus: \"2e5abc\" is not a number. The value is kept."},
        {divisionField, "4abc", "Divisions: \"4abc\" is not a number. The value is kept."},
        {divisionField, "2.5", "Divisions: \"2.5\" is not a number. The value is kept."},
        {divisionField, "65540000000", "Divisions: \"65540000000\" is not a number. The value is kept."},
        // Bounds the program reads the field within.
        {divisionField, "-4", "Divisions takes a whole number from 1 to 20. The value is kept."},
        {divisionField, "21", "Divisions takes a whole number from 1 to 20. The value is kept."},
        {modulusField, "0", "Young's modulus takes a value from 1e-06 to 1e+10. The value is kept."},
        {modulusField, "", nullptr},    // empty: no value, taken
        {modulusField, " 2.1E5 ", nullptr},
        {divisionField, "20", nullptr},
    };
    for (const Case& c : cases) {
        AnsweredMessageBoxes boxes;
        heard.clear();
        WindowRef fields = createDialogFromTemplate(numberFieldDialog, nullptr, nullptr);
        ASSERT_NE(fields, nullptr);
        // Writing a number marks the field as real or whole, and the check on O.K. looks at marked
        // fields. The name is written as text and gets no mark, so its content never matters.
        setDialogItemReal(fields, modulusField, 2.1e5);
        setDialogItemInt(fields, divisionField, 4);
        setDialogItemText(fields, nameField, "Steel 1");
        int16_t divisions;
        double modulus;
        // Reading a field within bounds also leaves those bounds with the field. Without this call
        // and the next, -4, 21 and 0 would be plain numbers and pass; the values read are not
        // used.
        ASSERT_TRUE(getDialogIntInRange(fields, divisionField, 1, 20, &divisions));
        ASSERT_TRUE(getDialogRealInRange(fields, modulusField, 1e-6, 1e10, &modulus));
        showWindow(fields, showNormal);
        activateWindowForInput(fields);
        // Puts the focus on a field that is not at fault, so that its move to the refused field
        // can be seen.
        focusDialogItem(fields, nameField);
        pumpFor(20);
        // As the user types: the program's marks stay.
        setItemWindowText(getDialogItem(fields, c.field), c.typed);
        setItemWindowText(getDialogItem(fields, nameField), "not a number, and no number field");
        // The two texts set above were heard as changes. Left in the record, they would end the
        // wait below at once.
        heard.clear();
        clickDialogButton(getDialogItem(fields, 1));
        // Waits up to 200 x 10 ms for either outcome, a notice or a message to the procedure.
        for (int i = 0; i < 200 && boxes.boxes().empty() && heard.empty(); ++i) pumpFor(10);
        bool okHeard = countHeard(msgCommand, 1, notifyClicked) > 0;
        if (c.notice) {
            ASSERT_EQ(boxes.boxes().size(), 1u) << c.typed;
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
            EXPECT_FALSE(okHeard) << c.typed;
            // The user is taken to the field that has to be corrected.
            EXPECT_EQ(getFocusedDialogItem(fields), c.field) << c.typed;
        } else {
            EXPECT_TRUE(boxes.boxes().empty()) << c.typed;
            EXPECT_TRUE(okHeard) << c.typed;
        }
        destroyWindow(fields);
    }
}

// A panel's default button takes its fields as O.K. does: "Generate" with 40000 divisions
// did nothing without a word. A button that takes no field is heard whatever they hold.
TEST_F(DialogItems, APanelsDefaultButtonRefusesAFieldOutOfItsBounds) {
    AnsweredMessageBoxes boxes;
    WindowRef panel = createDialogFromTemplate(numberPanelDialog, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    setDialogItemInt(panel, divisionField, 4);
    int16_t divisions;
    // Ties the bounds 1 to 1000 to the field, as the program's own reading would.
    ASSERT_TRUE(getDialogIntInRange(panel, divisionField, 1, 1000, &divisions));
    showWindow(panel, showNormal);
    pumpFor(20);
    // A valid whole number that is above the upper bound, so the notice speaks of the range.
    setItemWindowText(getDialogItem(panel, divisionField), "40000");
    heard.clear();
    clickDialogButton(getDialogItem(panel, panelGenerate));
    for (int i = 0; i < 200 && boxes.boxes().empty() && heard.empty(); ++i) pumpFor(10);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Divisions takes a whole number from 1 to 1000. The value is kept.");
    EXPECT_EQ(countHeard(msgCommand, panelGenerate, notifyClicked), 0u);

    heard.clear();
    // The field still holds 40000. This button is not the default one, so it is heard and no
    // second notice appears.
    clickDialogButton(getDialogItem(panel, panelClear));
    for (int i = 0; i < 200 && heard.empty(); ++i) pumpFor(10);
    EXPECT_GT(countHeard(msgCommand, panelClear, notifyClicked), 0u);
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // With a value inside the bounds, the same button now reaches the procedure.
    setItemWindowText(getDialogItem(panel, divisionField), "12");
    heard.clear();
    clickDialogButton(getDialogItem(panel, panelGenerate));
    for (int i = 0; i < 200 && heard.empty(); ++i) pumpFor(10);
    EXPECT_GT(countHeard(msgCommand, panelGenerate, notifyClicked), 0u);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    destroyWindow(panel);
}

// A text the program itself puts in a field takes off its number mark; hidden or
// disabled fields are not checked.
TEST_F(DialogItems, OkChecksOnlyShownEnabledFieldsTheProgramTreatsAsNumbers) {
    AnsweredMessageBoxes boxes;
    WindowRef fields = createDialogFromTemplate(numberFieldDialog, nullptr, nullptr);
    ASSERT_NE(fields, nullptr);
    setDialogItemReal(fields, modulusField, 1.0);
    // The number above marked this field; the text takes the mark off, so "Auto" is not refused.
    setDialogItemText(fields, modulusField, "Auto");
    setDialogItemInt(fields, divisionField, 4);
    showWindow(fields, showNormal);
    pumpFor(20);
    // Set as if typed, so the mark stays and the text is no number. Only the disabling below keeps
    // it from being refused.
    setItemWindowText(getDialogItem(fields, divisionField), "x");
    disableDialogItem(fields, divisionField);
    heard.clear();
    clickDialogButton(getDialogItem(fields, 1));
    for (int i = 0; i < 200 && boxes.boxes().empty() && heard.empty(); ++i) pumpFor(10);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_GT(countHeard(msgCommand, 1, notifyClicked), 0u);
    destroyWindow(fields);
}

TEST_F(DialogItems, RealFieldsFollowTheTextConventions) {
    // 1e99 stands for no value and shows as an empty field. With a fixed number of decimals the
    // value is cut towards zero and not rounded: 2.349 gives 2.34, -2.349 gives -2.34 and 7.99
    // with none gives 7.
    struct Written { double value; int16_t decimals; const char* text; };   // decimals < 0: plain "%g"
    // Six digits where they read back as the value; else, up to ten digits, the fewest that do,
    // so that 1234567 is not shown as 1.23457e+06 and taken back by O.K. as 1234570.
    const Written written[] = {{1e99, -1, ""}, {0.5, -1, "0.5"}, {2.1e5, -1, "210000"}, {1e-7, -1, "1e-07"},
                               {1234567, -1, "1.234567e+06"}, {0.1234567, -1, "0.1234567"},
                               {1.0 / 3.0, -1, "0.333333"}, {2.349, 2, "2.34"}, {-2.349, 2, "-2.34"},
                               {1e99, 2, ""}, {7.99, 0, "7"}};
    // 1234567 needs seven digits to read back, so it gets seven. One third does not read back even
    // with ten, so it stays at six.
    for (const Written& w : written) {
        if (w.decimals < 0) setDialogItemReal(dialog, valueField, w.value);
        else setDialogItemRealDecimals(dialog, valueField, w.value, w.decimals);
        EXPECT_EQ(itemText(dialog, valueField), w.text) << w.value;
    }
    // Whatever the value, the field reads back as that value while it shows the program's text;
    // a text typed over it is read as typed.
    for (double v : {0.1 + 0.2, 2.0 / 3.0, -9.87654321e-12, 6.02214076e23, 123456.7, 9.99e28}) {
        setDialogItemReal(dialog, valueField, v);
        double back = 0;
        EXPECT_TRUE(getDialogItemReal(dialog, valueField, &back)) << itemText(dialog, valueField);
        // An exact match although the text is shorter than the value: the field holds the full
        // number beside the text, for as long as that text stands.
        EXPECT_EQ(back, v) << itemText(dialog, valueField);
    }
    setDialogItemReal(dialog, valueField, 2.0 / 3.0);
    // Replaces the shown text and with it the number held for it, so the read gives 0.667 and not
    // two thirds.
    setDialogItemText(dialog, valueField, "0.667");
    double typed = 0;
    EXPECT_TRUE(getDialogItemReal(dialog, valueField, &typed));
    EXPECT_EQ(typed, 0.667);

    // Numbers from 1e29 upwards, in either sign, are refused, while 9.99e28 still passes. A number
    // too small for a double is taken as 0, but one too large is refused.
    struct Read { const char* text; bool stored; double value; };
    // Letters, or text after the number, make no number: "1x" read as 1 picked a wrong point.
    const Read reads[] = {{"abc", false, 0}, {"", false, 0}, {"1e29", false, 0}, {"-1e29", false, 0},
                          {"12.5 m", false, 0}, {"4abc", false, 0}, {"2e5abc", false, 0}, {"1x", false, 0},
                          {"  -3.25e2 ", true, -325}, {"9.99e28", true, 9.99e28}, {"+.5", true, 0.5},
                          {"inf", false, 0}, {"-inf", false, 0}, {"nan", false, 0}, {"1e400", false, 0},
                          {"-1e400", false, 0}, {"1e-400", true, 0}};
    for (const Read& r : reads) {
        setDialogItemText(dialog, valueField, r.text);
        // A value no case contains, to prove that a refused text leaves the caller's variable as
        // it was.
        double value = -777;
        EXPECT_EQ(getDialogItemReal(dialog, valueField, &value), r.stored) << r.text;
        EXPECT_EQ(value, r.stored ? r.value : -777) << r.text;
    }
}

TEST_F(DialogItems, IntegerFieldsRefuseTextAfterTheDigits) {
    struct Read { const char* text; bool stored; int32_t value; };
    // Blanks around the number are allowed, but anything else after the digits is not. Both ends
    // of the 32-bit range are accepted, and one step beyond is refused instead of wrapping round.
    const Read reads[] = {{"abc", false, 0}, {"", false, 0}, {"-", false, 0}, {"  -42x", false, 0},
                          {" -42 ", true, -42}, {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
                          {"2147483648", false, 0}, {"12 34", false, 0}, {"4.5", false, 0}};
    for (const Read& r : reads) {
        setDialogItemText(dialog, valueField, r.text);
        // Must still be there after a refused read.
        int32_t value = 555;
        EXPECT_EQ(getDialogItemInt(dialog, valueField, &value), r.stored) << r.text;
        EXPECT_EQ(value, r.stored ? r.value : 555) << r.text;
    }
    setDialogItemInt(dialog, valueField, -17);
    EXPECT_EQ(itemText(dialog, valueField), "-17");
}

TEST_F(DialogItems, TextsAreReadUpTo254CharactersAndEmptyMeansFalse) {
    // Longer than the 254 characters that a read returns, so the text has to be cut.
    std::string longText(300, 'x');
    setDialogItemText(dialog, valueField, longText.c_str());
    char buffer[dialogTextCapacity + 16];
    // Filled with a marker so that a write past the end can be seen: 254 characters and the zero
    // take bytes 0 to 254, and byte 255 must be untouched.
    memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(getDialogItemText(dialog, valueField, buffer));
    EXPECT_EQ(strlen(buffer), 254u);
    EXPECT_EQ(buffer[255], '#');   // nothing written past the 255-byte buffer
    clearDialogItemText(dialog, valueField);
    // The result tells whether there is any text, not whether the item exists.
    EXPECT_FALSE(getDialogItemText(dialog, valueField, buffer));
    setControlText(dialog, 2, "Close");
    EXPECT_EQ(itemText(dialog, 2), "Close");
}

TEST_F(DialogItems, LocalizedTextsFallBackToEnglish) {
    struct Case { int16_t language; const char* japanese; bool set; const char* shown; };
    // The texts are not passed in the order of the language numbers: language 2 takes the fourth
    // text and language 3 the third. A missing text falls back to the first, and an unknown
    // language changes nothing and returns false.
    const Case cases[] = {{0, "ja", true, "en"}, {1, "ja", true, "second"}, {2, "ja", true, "ja"},
                          {3, "ja", true, "zh"}, {2, nullptr, true, "en"}, {5, "ja", false, "before"}};
    for (const Case& c : cases) {
        // A known text, so that a call that sets nothing can be recognised.
        setDialogItemText(dialog, valueField, "before");
        interfaceLanguage = c.language;
        EXPECT_EQ(setDialogItemTextLocalized(dialog, valueField, "en", "second", "zh", c.japanese), c.set);
        EXPECT_EQ(itemText(dialog, valueField), c.shown) << c.language;
    }
    interfaceLanguage = 1;
    EXPECT_TRUE(setControlTextLocalized(dialog, valueField, "en", nullptr, "zh", "ja"));
    EXPECT_EQ(itemText(dialog, valueField), "en");
}

TEST_F(DialogItems, CheckBoxesAndRadioGroupsSetAndRead) {
    setCheckBox(dialog, plainBox, true);
    EXPECT_TRUE(isCheckBoxChecked(dialog, plainBox));
    setCheckBox(dialog, plainBox, false);
    EXPECT_FALSE(isCheckBoxChecked(dialog, plainBox));
    setButtonState(dialog, threeStateBox, 2);
    EXPECT_TRUE(isCheckBoxChecked(dialog, threeStateBox));   // indeterminate counts as checked
    EXPECT_EQ(getButtonCheckState(getDialogItem(dialog, threeStateBox)), 2);

    setButtonState(dialog, radioOther, 1);
    // Checks B and unchecks the others from A to C, that is 110 to 112. Button 113 lies outside
    // the range and keeps its mark.
    checkRadioButton(dialog, radioA, radioC, radioB);
    EXPECT_FALSE(isCheckBoxChecked(dialog, radioA));
    EXPECT_TRUE(isCheckBoxChecked(dialog, radioB));
    EXPECT_FALSE(isCheckBoxChecked(dialog, radioC));
    EXPECT_TRUE(isCheckBoxChecked(dialog, radioOther));   // outside the range: untouched
    // None of the changes made by the program was reported as a click.
    EXPECT_TRUE(heard.empty());
}

TEST_F(DialogItems, ClickedButtonsChangeAsTheUserSeesAndTellTheDialog) {
    setButtonState(dialog, radioOther, 1);
    // Starts from A, so that the click on C has a mark to take away.
    checkRadioButton(dialog, radioA, radioC, radioA);
    // Pressed through the program's own call, while the check box below gets a real pointer click;
    // both must be heard exactly once.
    clickDialogButton(getDialogItem(dialog, radioC));
    EXPECT_TRUE(clickAtCentreOf(screenRect(plainBox)));   // a real click through the window system
    pumpFor(30);
    EXPECT_FALSE(isCheckBoxChecked(dialog, radioA));
    EXPECT_TRUE(isCheckBoxChecked(dialog, radioC));
    EXPECT_TRUE(isCheckBoxChecked(dialog, radioOther));   // another group
    EXPECT_TRUE(isCheckBoxChecked(dialog, plainBox));
    EXPECT_EQ(countHeard(msgCommand, radioC, notifyClicked), 1u);
    EXPECT_EQ(countHeard(msgCommand, plainBox, notifyClicked), 1u);

    // A three-state box goes unchecked, checked, indeterminate, unchecked.
    WindowRef box = getDialogItem(dialog, threeStateBox);
    int32_t states[3];
    // By reference, so each state goes straight into the array.
    for (int32_t& s : states) {
        clickDialogButton(box);
        s = getButtonCheckState(box);
    }
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 2);
    EXPECT_EQ(states[2], 0);
}

TEST_F(DialogItems, ComboAndListBoxesFillSelectAndRead) {
    WindowRef comboBox = getDialogItem(dialog, combo);
    for (const char* s : {"Linear", "Quadratic", "Cubic"}) addControlString(comboBox, s);
    EXPECT_EQ(getControlStringCount(comboBox), 3);
    EXPECT_EQ(getControlSelection(comboBox), -1);   // a filled box shows nothing until chosen
    // This call counts from 1 while the selection is reported from 0: 1 selects index 0, 3 selects
    // "Cubic" at index 2, and 0 clears the choice.
    selectComboItem(comboBox, 1);
    EXPECT_EQ(getControlSelection(comboBox), 0);
    selectComboItem(comboBox, 3);
    EXPECT_EQ(itemText(dialog, combo), "Cubic");
    selectComboItem(comboBox, 0);
    EXPECT_EQ(getControlSelection(comboBox), -1);

    WindowRef listBox = getDialogItem(dialog, list);
    for (const char* s : {"Stage 1", "Stage 2"}) addControlString(listBox, s);
    setControlSelection(listBox, 1);
    char text[32];
    // Returns the length of the text, 7 for "Stage 2", or -1 when there is no such row.
    EXPECT_EQ(getControlString(listBox, getControlSelection(listBox), text, sizeof text), 7);
    EXPECT_STREQ(text, "Stage 2");
    EXPECT_EQ(getControlString(listBox, 5, text, sizeof text), -1);
    EXPECT_TRUE(heard.empty());   // the program's choices are not the user's

    // Cleared first, so that the click on the first row is a change and gets reported.
    setControlSelection(listBox, -1);
    PixelRect box = screenRect(list);
    // A strip at the top left of the list. Its centre is 7 pixels down, inside the first row,
    // where the centre of the whole list could miss the two rows.
    EXPECT_TRUE(clickAtCentreOf(PixelRect{box.left + 2, box.top + 2, box.left + 30, box.top + 12}));
    pumpFor(30);
    EXPECT_EQ(getControlSelection(listBox), 0);
    EXPECT_EQ(countHeard(msgCommand, list, notifySelectionChange), 1u);
    clearControlStrings(listBox);
    EXPECT_EQ(getControlStringCount(listBox), 0);
}

TEST_F(DialogItems, TrackbarsSpinsProgressTabsAndListViewsSetAndRead) {
    WindowRef bar = getDialogItem(dialog, trackbar);
    setTrackbarRange(bar, 0, 10);
    setTrackbarPosition(bar, 7);
    EXPECT_EQ(getTrackbarPosition(bar), 7);
    // Beyond the range, so the position stops at the upper end, 10.
    setTrackbarPosition(bar, 25);
    EXPECT_EQ(getTrackbarPosition(bar), 10);

    WindowRef bar2 = getDialogItem(dialog, progress);
    setProgressRange(bar2, 0, 200);
    setProgressPosition(bar2, 150);
    EXPECT_EQ(getProgressPosition(bar2), 150);

    WindowRef tabBar = getDialogItem(dialog, tabs);
    addTabItem(tabBar, "General");
    addTabItem(tabBar, "Solver");
    setTabSelection(tabBar, 1);
    EXPECT_EQ(getTabSelection(tabBar), 1);

    WindowRef view = getDialogItem(dialog, listView);
    addListViewColumn(view, "No.", 30);
    addListViewColumn(view, "Value", 50);
    // The text given here fills column 0, and the returned row number is needed for the other
    // cells.
    int32_t row = addListViewRow(view, "1");
    setListViewCell(view, row, 1, "2.5");
    char cell[16];
    EXPECT_EQ(getListViewRowCount(view), 1);
    EXPECT_EQ(getListViewCell(view, 0, 1, cell, sizeof cell), 3);
    EXPECT_STREQ(cell, "2.5");
    // There are only columns 0 and 1; asking for a third gives -1 and not an empty text.
    EXPECT_EQ(getListViewCell(view, 0, 2, cell, sizeof cell), -1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(DialogItems, SpinStepsAskTheDialogStayInRangeAndFillTheBuddy) {
    WindowRef spinner = getDialogItem(dialog, spin);
    EXPECT_EQ(getSpinBuddy(spinner), getDialogItem(dialog, spinBuddy));
    setSpinRange(spinner, 1, 5);
    // One below the top of the range, so the first step moves and the second cannot.
    setSpinPosition(spinner, 4);
    stepSpinControl(spinner, 1);
    stepSpinControl(spinner, 1);   // already at the top
    EXPECT_EQ(getSpinPosition(spinner), 5);
    EXPECT_EQ(itemText(dialog, spinBuddy), "5");
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0].message, (uint32_t)msgNotify);
    EXPECT_EQ(heard[0].notifyCode, notifyUpDownDelta);
    // The notification carries the position before the step, together with the change. The dialog
    // is asked first, while it can still refuse.
    EXPECT_EQ(heard[0].position, 4);
    EXPECT_EQ(heard[0].delta, 1);
    EXPECT_EQ(countHeard(msgCommand, spinBuddy, notifyEditChange), 1u);   // the second step left the text as it was
    size_t scrolls = 0;
    for (const Heard& h : heard)
        if (h.message == msgVerticalScroll && lowWord(h.word) == scrollThumbPosition && (WindowRef)h.lng == spinner) {
            scrolls++;
            EXPECT_EQ(highWord(h.word), 5);
        }
    // Both steps report the position 5 as a scroll, even the second, which changed nothing.
    EXPECT_EQ(scrolls, 2u);

    refuseSpinSteps = true;
    // The direction is free, since 4 lies within the range; only the refusal holds the position at
    // 5.
    stepSpinControl(spinner, -1);
    EXPECT_EQ(getSpinPosition(spinner), 5);   // the dialog said no
}

TEST_F(DialogItems, ASpinAddedLaterTakesTheRightEndOfItsBuddyAndItsArrowsStepIt) {
    // Measured before the spin is attached, because attaching makes the field narrower.
    PixelRect field = screenRect(mirrorField);
    // 142 is a number that the template does not use. The 18 is the width in pixels taken from the
    // field for the arrows, so that both together cover the field's former place.
    WindowRef spinner = attachSpinToItem(dialog, 142, getDialogItem(dialog, mirrorField), 18);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(getDialogItem(dialog, 142), spinner);
    EXPECT_EQ(getSpinBuddy(spinner), getDialogItem(dialog, mirrorField));
    pumpFor(30);
    PixelRect narrowed = screenRect(mirrorField), arrows = screenRect(142);
    EXPECT_EQ(narrowed.left, field.left);
    EXPECT_EQ(narrowed.right, field.right - 18);
    EXPECT_EQ(arrows.left, field.right - 18);
    EXPECT_EQ(arrows.right, field.right);
    EXPECT_EQ(arrows.top, field.top);
    EXPECT_EQ(arrows.bottom, field.bottom);

    // The upper half is the up arrow, the lower half the down arrow.
    setSpinRange(spinner, 1, 1000);
    // Two clicks on the upper arrow lead from 1 to 3 and one on the lower back to 2.
    setSpinPosition(spinner, 1);
    PixelRect upper{arrows.left, arrows.top, arrows.right, (arrows.top + arrows.bottom) / 2};
    PixelRect lower{arrows.left, (arrows.top + arrows.bottom) / 2, arrows.right, arrows.bottom};
    ASSERT_TRUE(clickAtCentreOf(upper));
    pumpFor(30);
    ASSERT_TRUE(clickAtCentreOf(upper));
    pumpFor(30);
    EXPECT_EQ(getSpinPosition(spinner), 3);
    EXPECT_EQ(itemText(dialog, mirrorField), "3");
    ASSERT_TRUE(clickAtCentreOf(lower));
    pumpFor(30);
    EXPECT_EQ(getSpinPosition(spinner), 2);
    // One question to the dialog for each of the three clicks.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const Heard& h) { return h.notifyCode == notifyUpDownDelta; }), 3);

    // A buddy that is not the dialog's item, or no dialog at all, gets none.
    WindowRef other = createDialogFromTemplate(everyKindDialog, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(attachSpinToItem(dialog, 143, getDialogItem(other, valueField), 18), nullptr);
    EXPECT_EQ(attachSpinToItem(nullptr, 143, getDialogItem(dialog, valueField), 18), nullptr);
    // A refused attachment leaves no item behind under its number.
    EXPECT_EQ(getDialogItem(dialog, 143), nullptr);
    destroyWindow(other);
}

// Global because the resolver is a plain function that has to find them. Their addresses serve as
// bitmap handles.
QImage testBitmaps[2];
// Turns a handle into an image by comparing addresses, without looking into it; a handle it does
// not know gives null.
QImage* resolveTestBitmap(const void* bitmap) {
    for (QImage& image : testBitmaps)
        if (bitmap == &image) return &image;
    return nullptr;
}

TEST_F(DialogItems, PicturesShowIconsAndBitmapsTintedToTheDialogFace) {
    uint32_t colour = 0;
    EXPECT_TRUE(readPicturePixel(getDialogItem(dialog, icon), 16, 16, &colour));   // the question icon
    // An item without a picture has no pixel to read.
    EXPECT_FALSE(readPicturePixel(getDialogItem(dialog, bitmapItem), 0, 0, &colour));

    // Stands in for the drawing layer's bitmaps: white on the left, black on the right.
    setBitmapImageResolver(resolveTestBitmap);
    for (QImage& image : testBitmaps) {
        image = QImage(8, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    }
    GdiRef tinted = reinterpret_cast<GdiRef>(&testBitmaps[0]);
    GdiRef plain = reinterpret_cast<GdiRef>(&testBitmaps[1]);
    WindowRef picture = getDialogItem(dialog, bitmapItem);

    // This call shows the bitmap as it is and white stays white; setDialogItemBitmap below tints
    // it.
    setStaticItemBitmap(dialog, bitmapItem, plain);
    ASSERT_TRUE(readPicturePixel(picture, 0, 0, &colour));
    EXPECT_EQ(colour, 0xFFFFFFu);
    setDialogItemBitmap(dialog, bitmapItem, tinted);
    EXPECT_EQ(getDialogItemBitmap(dialog, bitmapItem), tinted);
    ASSERT_TRUE(readPicturePixel(picture, 0, 0, &colour));
    EXPECT_EQ(colour, 192u | 192u << 8 | 192u << 16);      // white takes the face
    ASSERT_TRUE(readPicturePixel(picture, 6, 2, &colour));
    EXPECT_EQ(colour, 0u);                                  // black stays black
    EXPECT_EQ(testBitmaps[0].pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);   // tinted in place

    // Painted white again behind the control's back. The refresh has to tint the image anew and
    // show it.
    testBitmaps[0].fill(Qt::white);
    refreshDialogItemBitmap(dialog, bitmapItem);
    ASSERT_TRUE(readPicturePixel(picture, 0, 0, &colour));
    EXPECT_EQ(colour, 192u | 192u << 8 | 192u << 16);
    setDialogItemBitmap(dialog, bitmapItem, nullptr);       // a null bitmap does nothing
    EXPECT_EQ(getDialogItemBitmap(dialog, bitmapItem), tinted);
    // Removed before the next part, which needs the drawing layer's own bitmaps.
    setBitmapImageResolver(nullptr);

    // Without a resolver the drawing layer's own bitmaps show, on a push button in
    // place of its text as well.
    BitmapRef drawn = createCompatibleBitmap(nullptr, 6, 5);
    ASSERT_NE(drawn, nullptr);
    // A row can be longer than its pixels need, so the size comes from the stride. All five rows
    // start out white.
    std::vector<uint8_t> pixels((size_t)getBitmapStride(drawn) * 5, 0xFF);
    // Blackens the last row, row 4, by clearing three colour bytes of each 4-byte pixel.
    for (int x = 0; x < 6; ++x) std::fill_n(&pixels[(size_t)getBitmapStride(drawn) * 4 + x * 4], 3, 0);
    writeBitmapPixels(drawn, pixels.data(), (int32_t)pixels.size());
    setDialogItemBitmap(dialog, 2, drawn);
    WindowRef cancel = getDialogItem(dialog, 2);
    EXPECT_EQ(getDialogItemBitmap(dialog, 2), drawn);
    char caption[16] = {};
    getDialogItemText(dialog, 2, caption);
    // The picture takes the place of the caption, so the button's text reads as empty.
    EXPECT_STREQ(caption, "");
    ASSERT_TRUE(readPicturePixel(cancel, 0, 0, &colour));
    EXPECT_EQ(colour, 192u | 192u << 8 | 192u << 16);
    ASSERT_TRUE(readPicturePixel(cancel, 3, 4, &colour));
    EXPECT_EQ(colour, 0u);
    // The bitmap is 6 pixels wide, so column 6 is already outside.
    EXPECT_FALSE(readPicturePixel(cancel, 6, 0, &colour));
    deleteGdiObject(drawn);
}

// The bar's pictures: every channel of every pixel ANDed with the button face (240 each),
// so white takes the face, black stays, and a colour keeps only the bits the face has.
TEST_F(DialogItems, PicturesTintedToTheButtonFaceAndEveryChannelWithIt) {
    struct Pixel {
        uint8_t red, green, blue, tintedRed, tintedGreen, tintedBlue;
    };
    // Each channel is ANDed with 0xF0: 0x1F gives 0x10, 0x3C gives 0x30 and 0x81 gives 0x80, while
    // 128 is 0x80 and passes unchanged. Unequal channels also show up a mix-up of red and blue.
    const Pixel cases[] = {{255, 255, 255, 240, 240, 240},
                           {0, 0, 0, 0, 0, 0},
                           {128, 128, 128, 128, 128, 128},
                           {0x0F, 0x1F, 0xFF, 0x00, 0x10, 0xF0},
                           {0xF7, 0x3C, 0x81, 0xF0, 0x30, 0x80}};
    const int32_t count = (int32_t)(sizeof cases / sizeof cases[0]);
    // Draws the cases as a bitmap one row high, one pixel for each case. It is drawn afresh for
    // each use because tinting changes the bitmap itself.
    auto drawCases = [&]() {
        BitmapRef bitmap = createCompatibleBitmap(nullptr, count, 1);
        std::vector<uint8_t> pixels((size_t)getBitmapStride(bitmap), 0);
        for (int32_t i = 0; i < count; ++i) {
            // In memory a pixel is stored as blue, green, red and a fourth byte.
            pixels[(size_t)i * 4] = cases[i].blue;
            pixels[(size_t)i * 4 + 1] = cases[i].green;
            pixels[(size_t)i * 4 + 2] = cases[i].red;
        }
        writeBitmapPixels(bitmap, pixels.data(), (int32_t)pixels.size());
        return bitmap;
    };
    // A pixel read from a control has red in the lowest byte, the reverse of the order in the
    // bitmap's memory.
    auto expected = [](const Pixel& p) { return (uint32_t)p.tintedRed | p.tintedGreen << 8 | p.tintedBlue << 16; };

    BitmapRef record = drawCases();
    ASSERT_NE(record, nullptr);
    maskBitmapWithBrush(&record);
    std::vector<uint8_t> read((size_t)getBitmapStride(record), 0);
    readBitmapPixels(record, read.data(), (int32_t)read.size());
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[(size_t)i * 4 + 2], cases[i].tintedRed);
        EXPECT_EQ(read[(size_t)i * 4 + 1], cases[i].tintedGreen);
        EXPECT_EQ(read[(size_t)i * 4], cases[i].tintedBlue);
    }
    // A second tint changes nothing more: the face ANDed with itself.
    maskBitmapWithBrush(&record);
    std::vector<uint8_t> again(read.size(), 0);
    readBitmapPixels(record, again.data(), (int32_t)again.size());
    EXPECT_EQ(again, read);
    // Neither an empty handle nor a null address may do anything.
    BitmapRef none = nullptr;
    maskBitmapWithBrush(&none);
    maskBitmapWithBrush(nullptr);
    EXPECT_EQ(none, nullptr);
    deleteGdiObject(record);

    // The static control shows the tinted picture at once.
    BitmapRef shown = drawCases();
    WindowRef picture = getDialogItem(dialog, bitmapItem);
    setStaticBitmapTinted(picture, shown);
    EXPECT_EQ(getDialogItemBitmap(dialog, bitmapItem), shown);
    uint32_t colour = 0;
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(readPicturePixel(picture, i, 0, &colour));
        EXPECT_EQ(colour, expected(cases[i]));
    }
    // The control lets go of the bitmap before it is deleted, so that it never paints from a
    // deleted handle.
    setStaticItemBitmap(dialog, bitmapItem, nullptr);
    deleteGdiObject(shown);
}

// A negative index hides the tip on screen; a row's index leaves it to Qt's own delay.
TEST_F(DialogItems, ANegativeTipIndexHidesTheTipShown) {
    // The tip is a matter for Qt, so the widget behind the item is needed.
    QWidget* control = dialogItemControl(getDialogItem(dialog, valueField));
    ASSERT_NE(control, nullptr);
    QToolTip::showText(control->mapToGlobal(QPoint(4, 4)), "Spring constant in X", control);
    // The tip must be seen first; otherwise finding it hidden at the end would prove nothing.
    ASSERT_TRUE(pumpUntil([] { return isToolTipShown(); }, 2000));
    updateToolTipForWindow(dialog, 3);
    // Gives a wrongly hidden tip the time to disappear before the check.
    pumpFor(50);
    EXPECT_TRUE(isToolTipShown());
    updateToolTipForWindow(dialog, -1);
    EXPECT_TRUE(pumpUntil([] { return !isToolTipShown(); }, 2000));
}

// The pointer coming onto a watched control tells the hook the dialog and the control
// (the control takes the event, so the dialog's own pointer messages never see it);
// watching again changes only the hook, a null hook stops the watch, and an unwatched
// control tells nothing.
struct PointerHeard {
    // Static because a hook is a plain function without an object. They outlast a test, so the
    // test clears them first.
    static inline std::vector<std::pair<WindowRef, int16_t>> calls;
    static inline int16_t second = 0;
    static void first(WindowRef d, int16_t item) { calls.push_back({d, item}); }
    // Does not add to calls, so any growth of that list would mean that the first hook is still
    // being told.
    static void other(WindowRef, int16_t item) { second = item; }
};
TEST_F(DialogItems, AWatchedControlTellsItsHookWhenThePointerComesOntoIt) {
    PointerHeard::calls.clear();
    PointerHeard::second = 0;
    EXPECT_FALSE(watchDialogItemPointer(dialog, 4321, PointerHeard::first)) << "no such control";
    ASSERT_TRUE(watchDialogItemPointer(dialog, 1, PointerHeard::first));
    // Repeated on purpose: a second watch on the same control must not report every movement
    // twice.
    ASSERT_TRUE(watchDialogItemPointer(dialog, 1, PointerHeard::first));
    // Moves the pointer to the middle of an item, in the dialog's client pixels, and lets the
    // events arrive.
    const auto moveOnto = [this](int16_t item) {
        PixelRect r;
        getDialogItemClientRect(dialog, item, &r);
        EXPECT_TRUE(simulateMouseMove(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pumpFor(50);
    };
    // Also takes the pointer to another control, so that the next move really enters item 1.
    moveOnto(2);
    EXPECT_TRUE(PointerHeard::calls.empty()) << "an unwatched control";
    moveOnto(1);
    ASSERT_FALSE(PointerHeard::calls.empty());
    EXPECT_EQ(PointerHeard::calls.front().first, dialog);
    for (const auto& call : PointerHeard::calls) EXPECT_EQ(call.second, 1);
    const size_t heardOnce = PointerHeard::calls.size();
    EXPECT_LE(heardOnce, 2u) << "one watch: the entry and the move, not twice each";

    ASSERT_TRUE(watchDialogItemPointer(dialog, 1, PointerHeard::other));
    // The pointer has to leave item 1 first, or coming back would be no entry.
    moveOnto(2);
    moveOnto(1);
    EXPECT_EQ(PointerHeard::second, 1);
    EXPECT_EQ(PointerHeard::calls.size(), heardOnce) << "the hook was changed";

    PointerHeard::second = 0;
    ASSERT_TRUE(watchDialogItemPointer(dialog, 1, nullptr));
    moveOnto(2);
    moveOnto(1);
    EXPECT_EQ(PointerHeard::second, 0) << "the watch was stopped";
}

TEST_F(DialogItems, ItemsEnableShowMoveAndResize) {
    disableDialogItem(dialog, combo);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, combo)));
    enableDialogControl(dialog, combo);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, combo)));
    // Works on item 1 without being given a number.
    disableDefaultButton(dialog);
    EXPECT_FALSE(isWindowEnabled(getDialogItem(dialog, 1)));
    enableDefaultButton(dialog);
    EXPECT_TRUE(isWindowEnabled(getDialogItem(dialog, 1)));
    hideDialogItem(dialog, list);
    EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, list)));
    showDialogItem(dialog, list);
    EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, list)));

    PixelRect before = getDialogItemClientRect(dialog, valueField, nullptr);
    // Moves by pixels and keeps the size.
    offsetDialogItem(dialog, valueField, 5, -3);
    PixelRect moved = getDialogItemClientRect(dialog, valueField, nullptr);
    EXPECT_EQ(moved.left, before.left + 5);
    EXPECT_EQ(moved.top, before.top - 3);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    // The four numbers are two corners, and only their differences count: 110 - 10 = 100 wide and
    // 40 - 10 = 30 high.
    resizeDialogItem(dialog, valueField, 10, 10, 110, 40);
    PixelRect sized = getDialogItemClientRect(dialog, valueField, nullptr);
    EXPECT_EQ(sized.left, moved.left);   // position kept
    EXPECT_EQ(sized.right - sized.left, 100);
    EXPECT_EQ(sized.bottom - sized.top, 30);

    PixelRect onScreen, client;
    getDialogItemScreenRect(dialog, valueField, &onScreen);
    getClientRectOnScreen(dialog, &client);
    // Taking the client area's screen position from the item's gives back its place within the
    // dialog.
    EXPECT_EQ(onScreen.left - client.left, sized.left);
}

// A disabled caption is drawn greyed where the enabled one stands in black: clearly
// darker than the grey face around it, yet lighter than black.
TEST_F(DialogItems, DisabledCaptionsStayReadableOnTheDialogFace) {
    struct Case {
        const char* name;
        int16_t item;
    } cases[] = {{"check-box", plainBox}, {"radio-button", radioB}, {"group-box", group},
                 {"text", headline}, {"push-button", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string("disabled-caption-") + c.name;
        // The levels are taken before the item is disabled, to learn where the caption's ink lies.
        // Both readings must have the same size, as they are compared point by point.
        std::vector<uint8_t> enabled = dialogItemGreyLevels(dialog, c.item, (name + "-enabled").c_str());
        disableDialogItem(dialog, c.item);
        pumpFor(30);
        std::vector<uint8_t> disabled = dialogItemGreyLevels(dialog, c.item, name.c_str());
        ASSERT_FALSE(enabled.empty());
        ASSERT_EQ(enabled.size(), disabled.size());
        size_t ink = 0;
        int darkest = 255;
        for (size_t i = 0; i < enabled.size(); ++i) {
            if (enabled[i] >= 48) continue;   // the enabled caption's black ink
            ++ink;
            darkest = std::min(darkest, (int)disabled[i]);
        }
        // Enough points have to be found; with none, the darkest level would stay at 255 and say
        // nothing about the caption.
        EXPECT_GT(ink, 8u);
        EXPECT_LE(darkest, 144);   // the face is 192
        EXPECT_GE(darkest, 96);
    }
    EXPECT_TRUE(saveWindowImage(dialog, testArtifactPath("dialog-disabled-captions.png").c_str()));
}

TEST_F(DialogItems, ValuesSetByTheProgramDoNotReenterTheHandler) {
    // With mirroring on, a set value that was heard would at once write into the other field.
    mirrorValues = true;
    setDialogItemInt(dialog, valueField, 5);
    setDialogItemReal(dialog, mirrorField, 2.5);
    EXPECT_EQ(countHeard(msgCommand, valueField, notifyEditChange), 0u);
    EXPECT_EQ(countHeard(msgCommand, mirrorField, notifyEditChange), 0u);
    // The flag must be down again after each call, or the user's input would go unheard.
    EXPECT_EQ(messageSuppressionFlag, 0);

    // The change itself does notify: without the flag the handler is entered at once.
    mirrorValues = false;
    setItemWindowText(getDialogItem(dialog, valueField), "6");
    EXPECT_EQ(countHeard(msgCommand, valueField, notifyEditChange), 1u);

    // What the user types reaches the handler once, and its own write does not come back.
    heard.clear();
    mirrorValues = true;
    // Empties the field without a notification, so that the typed 9 is the whole text and is the
    // one change counted below.
    clearDialogItemText(dialog, valueField);
    EXPECT_TRUE(typeTextAt(screenRect(valueField), "9"));
    pumpFor(30);
    EXPECT_EQ(countHeard(msgCommand, valueField, notifyEditChange), 1u);
    EXPECT_EQ(countHeard(msgCommand, mirrorField, notifyEditChange), 0u);
    // The procedure read 9 and wrote 9 + 1 into the other field.
    EXPECT_EQ(itemText(dialog, mirrorField), "10");
}

TEST_F(DialogItems, EscapeReturnAndTheCloseBoxSendTheirCommands) {
    // The procedure ends (hides) the dialog on 1 and 2: it is shown again after each key.
    auto showAgain = [this] {
        // Ending a dialog that is not run modally only hides it, so the same window can be shown
        // again.
        showWindow(dialog, showNormal);
        pumpFor(20);
        heard.clear();
    };
    EXPECT_TRUE(pressKeyAt(screenRect(valueField), Qt::Key_Escape));
    pumpFor(20);
    ASSERT_EQ(countHeard(msgCommand, 2, notifyClicked), 1u);
    // Escape sends the command for Cancel without naming a control.
    EXPECT_EQ(heard.back().lng, 0);   // no control sent it

    showAgain();
    EXPECT_TRUE(pressKeyAt(screenRect(valueField), Qt::Key_Return));
    pumpFor(20);
    ASSERT_EQ(countHeard(msgCommand, 1, notifyClicked), 1u);
    // Return, unlike Escape, passes on the default button's window.
    EXPECT_EQ((WindowRef)heard.back().lng, getDialogItem(dialog, 1));

    showAgain();
    EXPECT_TRUE(pressKeyAt(screenRect(2), Qt::Key_Return));   // Return on a focused button presses it
    pumpFor(20);
    EXPECT_EQ(countHeard(msgCommand, 2, notifyClicked), 1u);
    // The default button must stay out of it when another button has the focus.
    EXPECT_EQ(countHeard(msgCommand, 1, notifyClicked), 0u);

    showAgain();
    // The close box turns into the Cancel command and does not destroy the window by itself.
    sendMessage(dialog, msgClose, 0, 0);
    EXPECT_EQ(countHeard(msgCommand, 2, notifyClicked), 1u);
    EXPECT_TRUE(isWindow(dialog));   // the procedure decides
}

TEST_F(DialogItems, CanvasPaintGoesToTheDialogProcedure) {
    // The message goes to the canvas item, but the dialog's procedure hears it with the item's
    // number in word, so it can tell which canvas to paint.
    sendMessage(getDialogItem(dialog, canvas), msgPaint, 0, 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().message, (uint32_t)msgPaint);
    EXPECT_EQ(heard.back().word, (uintptr_t)canvas);
}

TEST_F(DialogItems, PollingForAClickWithoutAPressHandlesAtMostOneMessage) {
    // Two messages, so that a poll that emptied the whole queue could be told from one that takes
    // a single message.
    postMessage(dialog, msgUser + 1, 0, 0);
    postMessage(dialog, msgUser + 2, 0, 0);
    int32_t before = getQueuedMessageCount();
    EXPECT_EQ(pollDialogButtonClick(dialog), -1);
    EXPECT_EQ(getQueuedMessageCount(), before - 1);
    // With no dialog there is nothing to be pressed, and the answer is the same -1.
    EXPECT_EQ(pollDialogButtonClick(nullptr), -1);
    EXPECT_EQ(pollProgressPanelClick(dialog), -1);
    // Uses up the message still waiting before the dialog is destroyed.
    pumpFor(10);
}

// ---------------------------------------------------------------------------
// Modal runs

int modalPumpTurns = 0;
// One turn of a program's own message loop: it handles a single message or waits briefly. The
// count proves that a modal dialog keeps calling it.
void countingPump() {
    modalPumpTurns++;
    MessageRecord record;
    if (peekMessage(&record, true)) {
        translateMessage(&record);
        dispatchMessage(&record);
    } else {
        // Without this short wait an idle modal run would use the processor all the time.
        waitForWindowSystemEvents(5);
    }
}

// Plays the user. It is called once the modal dialog is visible and presses O.K., without which
// the run would not end.
void pressOkOfEveryKind(WindowRef dialog, uint16_t number) {
    ASSERT_EQ(number, everyKindDialog);
    EXPECT_TRUE(isWindowVisible(dialog));
    setDialogItemText(dialog, valueField, "typed");
    clickDialogButton(getDialogItem(dialog, 1));
}

// Ends the dialog while it is still being created, before it could be shown.
intptr_t endsAtOnceProc(WindowRef dialog, uint32_t message, uintptr_t, intptr_t) {
    if (message == msgInitDialog) endDialog(dialog, 42);
    return 0;
}

void failIfShown(WindowRef, uint16_t) { ADD_FAILURE() << "a dialog ended during its creation was shown"; }

TEST(ModalDialogs, RunUntilEndedWhileThePumpKeepsTurning) {
    REQUIRE_WINDOW_SYSTEM();
    heard.clear();
    modalPumpTurns = 0;
    setModalPump(countingPump);
    setModalDialogObserver(pressOkOfEveryKind);
    // Counted beforehand, so that the check after the run finds a window or item that was not
    // destroyed.
    int32_t windowsBefore = getLiveWindowCount();
    // No procedure is passed, so the template's own answers, and it ends the dialog with 7 on O.K.
    EXPECT_EQ(runModalDialog(everyKindDialog, nullptr, nullptr), 7);
    EXPECT_GT(modalPumpTurns, 0);
    EXPECT_EQ(getLiveWindowCount(), windowsBefore);   // the dialog and its items are gone

    setModalDialogObserver(failIfShown);
    // The procedure passed here replaces that of the template and gives its 42 without the dialog
    // ever being shown.
    EXPECT_EQ(runModalDialog(everyKindDialog, nullptr, endsAtOnceProc), 42);
    EXPECT_EQ(runModalDialog(60999, nullptr, nullptr), -1);   // no such template
    // The observer and the pump are global and would otherwise act in later modal runs.
    setModalDialogObserver(nullptr);
    setModalPump(nullptr);
}

}  // namespace
