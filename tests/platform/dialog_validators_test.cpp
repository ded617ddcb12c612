// Dialog value validators: integers and reals within bounds, the 1-based
// number read into a 0-based index, and the meshers' trace switches.
#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/dialog_validators.h"
#include "tests/support/report_recorder.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

constexpr int16_t field = 5;
// The dialog has one item, number 5, so the -5 and -1 passed by the tests below name no item in
// it.
const DialogItemTemplate fieldItems[] = {{field, itemEdit, "", 4, 4, 60, 12, 0}};
// Answers 1 to the opening message and 0 to every other and touches no item, so the field holds
// only what a test or the validator under test put there.
intptr_t quietProc(WindowRef, uint32_t message, uintptr_t, intptr_t) { return message == msgInitDialog ? 1 : 0; }
const DialogTemplate fieldTemplates[] = {{60020, "Values", 80, 24, fieldItems, 1, quietProc}};
DialogTemplateTable fieldTemplateTable(fieldTemplates, 1);

// Gives each test its own dialog, so no text is carried from one test to the next.
class Validators : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        dialog = createDialogFromTemplate(60020, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // googletest runs TearDown even after a fatal failure in SetUp, so the dialog may still be
        // null here.
        if (dialog) destroyWindow(dialog);
    }
    // Reads the text back from the dialog itself, so that a value written back by a validator is
    // seen and not just the text the test set.
    std::string fieldText() {
        char text[dialogTextCapacity];
        getDialogItemText(dialog, field, text);
        return text;
    }
    WindowRef dialog = nullptr;
};

TEST_F(Validators, IntegersAndRealsWithinTheirBoundsIncluded) {
    struct IntCase { const char* text; int16_t item; bool accepted; int16_t value; };
    // A refusal must leave the output alone: 99 lies outside 1 to 10, so a clamped or half-read
    // number stored by mistake would show. The last case has a good text, 5, and fails on its item
    // number.
    const IntCase ints[] = {{"1", field, true, 1},   {"10", field, true, 10}, {"0", field, false, 99},
                            {"11", field, false, 99}, {"x", field, false, 99}, {"5", -5, false, 99}};
    for (const IntCase& c : ints) {
        setDialogItemText(dialog, field, c.text);
        int16_t value = 99;
        EXPECT_EQ(getDialogIntInRange(dialog, c.item, 1, 10, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct RealCase { const char* text; bool accepted; double value; };
    // The upper bound itself passes and 2.5000001 does not. The empty text is refused instead of
    // being read as 0, which would lie within the bounds.
    const RealCase reals[] = {{"0", true, 0}, {"2.5", true, 2.5}, {"2.5000001", false, -1}, {"-1e-9", false, -1}, {"", false, -1}};
    for (const RealCase& c : reals) {
        setDialogItemText(dialog, field, c.text);
        double value = -1;
        EXPECT_EQ(getDialogRealInRange(dialog, field, 0.0, 2.5, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // The field holds an acceptable number, so the refusal can come only from the item number -1.
    setDialogItemText(dialog, field, "1");
    double value = -1;
    EXPECT_FALSE(getDialogRealInRange(dialog, -1, 0.0, 2.5, &value));
}

TEST_F(Validators, ANumberReadIntoAnIndexIsClampedAndWrittenBack) {
    // The limit is exclusive for the index: with minimum 0 and limit 10 the index runs from 0 to 9
    // and the text from 1 to 10. So "25" gives 24, is clamped to 9 and shown as "10". A text that
    // is no number changes neither index nor text and returns false.
    struct Case { const char* text; int32_t index; int32_t minimum, limit; bool changed; int32_t after; const char* shown; };
    const Case cases[] = {
        {"4", 3, 0, 10, false, 3, "4"},    // the item shows the current index + 1: nothing to do
        {"0", 5, 0, 10, true, 0, "1"},     // below the minimum: clamped and written back
        {"7", 2, 0, 10, true, 6, "7"},     // within the range
        {"25", 2, 0, 10, true, 9, "10"},   // beyond the limit
        {"abc", 2, 0, 10, false, 2, "abc"},
    };
    for (const Case& c : cases) {
        setDialogItemText(dialog, field, c.text);
        int32_t index = c.index;
        EXPECT_EQ(readIndexFromDialogItem(dialog, field, c.minimum, c.limit, &index), c.changed) << c.text;
        EXPECT_EQ(index, c.after) << c.text;
        EXPECT_EQ(fieldText(), c.shown) << c.text;
    }
}

// A text that can no longer become a number is refused with a notice naming the field and
// the kept value shown again; a text still being typed waits without a word.
TEST_F(Validators, TypedRealsAreRefusedByNameAndTheKeptValueComesBack) {
    struct Case { const char* text; TypedNumber outcome; double value; const char* shown; bool notice; };
    // "1e" and "1e-" count as unfinished because digits may still follow. "4abc" and "2e5abc" are
    // refused although they begin with a number, so the whole text has to be read.
    const Case cases[] = {
        {"2.5", TypedNumber::read, 2.5, "2.5", false},  {"-", TypedNumber::unfinished, -1, "-", false},
        {"1e", TypedNumber::unfinished, -1, "1e", false}, {"1e-", TypedNumber::unfinished, -1, "1e-", false},
        {"abc", TypedNumber::refused, -1, "7", true},     {"4abc", TypedNumber::refused, -1, "7", true},
        {"2e5abc", TypedNumber::refused, -1, "7", true},  {"1.2.3", TypedNumber::refused, -1, "7", true},
    };
    for (const Case& c : cases) {
        ReportRecorder reports;
        setDialogItemText(dialog, field, c.text);
        double value = -1;
        // The kept value 7.0 goes back only into the field, as "7"; on a refusal the output
        // variable stays at -1.
        EXPECT_EQ(readTypedReal(dialog, field, "Young's modulus", 7.0, &value), c.outcome) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(fieldText(), c.shown) << c.text;
        // This has to be an ASSERT: the line below takes the first notice, which does not exist
        // when the list is empty.
        ASSERT_EQ(reports.notices().size(), c.notice ? 1u : 0u) << c.text;
        if (c.notice) {
            EXPECT_EQ(reports.notices()[0], std::string("Young's modulus: \"") + c.text + "\" is not a number. The value is kept.");
        }
    }
}

// A count for a command: letters, trailing text and counts out of bounds (a 16-bit cast
// once stored 65540 as 4) all get a notice naming the field, and the value stays.
TEST_F(Validators, CountsForACommandAreRefusedOutsideTheirBounds) {
    struct Case { const char* text; bool accepted; int32_t value; const char* notice; };
    // Two notices are told apart. A whole number outside the bounds names the bounds, even
    // 99999999999, which does not fit in 32 bits; a text that is no number, the empty one
    // included, is quoted. 40000 lies above the largest signed 16-bit value, 32767.
    const Case cases[] = {
        {"12", true, 12, nullptr},
        {"65540", false, 99, "Division takes a whole number from 1 to 3999. The value is kept."},
        {"40000", false, 99, "Division takes a whole number from 1 to 3999. The value is kept."},
        {"0", false, 99, "Division takes a whole number from 1 to 3999. The value is kept."},
        {"-4", false, 99, "Division takes a whole number from 1 to 3999. The value is kept."},
        {"99999999999", false, 99, "Division takes a whole number from 1 to 3999. The value is kept."},
        {"4abc", false, 99, "Division: \"4abc\" is not a number. The value is kept."},
        {"", false, 99, "Division: \"\" is not a number. The value is kept."},
    };
    for (const Case& c : cases) {
        ReportRecorder reports;
        setDialogItemText(dialog, field, c.text);
        int32_t value = 99;
        EXPECT_EQ(readCountForCommand(dialog, field, "Division", 1, 3999, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        ASSERT_EQ(reports.notices().size(), c.notice ? 1u : 0u) << c.text;
        if (c.notice) {
            EXPECT_EQ(reports.notices()[0], c.notice);
        }
    }
}

// The switches are one global object. Those set first get a value other than the one expected
// after the reset, so a field the reset skipped would fail, and the object is left in its reset
// state for later tests.
TEST(MeshTraceSwitches, ResetLeavesTracingOffAndTheLimitsSet) {
    meshTraceSwitches.master = 1;
    meshTraceSwitches.traces[17] = 1;
    meshTraceSwitches.stopRequested = 1;
    meshTraceSwitches.defaultOn = 0;
    resetMeshTraceSwitches();
    EXPECT_EQ(meshTraceSwitches.master, 0);
    EXPECT_EQ(meshTraceSwitches.traces[17], 0);
    EXPECT_EQ(meshTraceSwitches.stopRequested, 0);
    EXPECT_EQ(meshTraceSwitches.defaultOn, 1);
    EXPECT_EQ(meshTraceSwitches.stopStep, -1);
    EXPECT_EQ(meshTraceSwitches.stepLimit, 10000000);
}

}  // namespace
