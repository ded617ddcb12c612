// The unsaturated-flow edition's "Analysis Options": the output times spread, added,
// deleted, kept in and read from their file, and the dialog reached from Solve in the
// running program, answered by clicks and typing.
#include <gtest/gtest.h>

#include "exchange/unsaturated_analysis_options.h"
#include "model/unsaturated_flow_records.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "tests/analysis/field_models.h"
#include "tests/support/running_frame.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies just the first outputTimeCount entries, because the vector also holds spare room past the
// count; comparing the whole vector with a literal list would fail on that spare entry.
std::vector<double> timesOf(const UnsaturatedRunOptions& o) {
    return std::vector<double>(o.outputTimes.begin(), o.outputTimes.begin() + o.outputTimeCount);
}

// The rewind matters: after fputs the position is at the end, and a reader handed the file there
// would find no numbers.
FILE* fileHolding(const std::string& text) {
    FILE* file = tmpfile();
    fputs(text.c_str(), file);
    rewind(file);
    return file;
}

// The step is the span over one less than the count: (1 - 0) / (5 - 1) = 0.25. In the second
// spread it is (0.7 - 0.1) / 6 = 0.1, so index 3 holds about 0.4, compared with a tolerance
// because of rounding, while the last entry is compared exactly.
TEST(OutputTimes, FiveSpreadFromZeroToOneAreTheQuarters) {
    UnsaturatedRunOptions o;
    o.startingTime = 0.0, o.endingTime = 1.0, o.outputTimeCount = 5;
    spreadOutputTimesUniformly(o);
    EXPECT_EQ(timesOf(o), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_GE(o.outputTimes.size(), 6u) << "room for one more than the count";
    // The last is the ending time itself, whatever the sum of the steps rounds to.
    o.startingTime = 0.1, o.endingTime = 0.7, o.outputTimeCount = 7;
    spreadOutputTimesUniformly(o);
    EXPECT_EQ(o.outputTimes[6], 0.7);
    EXPECT_NEAR(o.outputTimes[3], 0.4, 1e-15);
    // With one time the count less one is zero, so there is no step to divide by. Index 0 would
    // also be the last entry, and setting that to the ending time would turn the 0.1 into 0.7.
    o.outputTimeCount = 1;
    spreadOutputTimesUniformly(o);
    EXPECT_EQ(o.outputTimes[0], 0.1) << "fewer than two change nothing";
}

TEST(OutputTimes, AddDoublesTheSelectedTimeAndDeleteKeepsTwo) {
    UnsaturatedRunOptions o;
    o.outputTimeCount = 3;
    // Four slots for a count of three: the trailing 0.0 is the spare room and is not one of the
    // times.
    o.outputTimes = {1.0, 2.0, 3.0, 0.0};
    // The selection counts rows from 0, so 1 is the time 2.0. Adding puts the copy straight after
    // it and moves the selection onto the copy, which is row 2.
    int16_t selected = 1;
    addOutputTime(o, &selected);
    EXPECT_EQ(timesOf(o), (std::vector<double>{1.0, 2.0, 2.0, 3.0}));
    EXPECT_EQ(selected, 2);
    selected = -1;
    addOutputTime(o, &selected);
    EXPECT_EQ(timesOf(o), (std::vector<double>{1.0, 2.0, 2.0, 3.0, 3.0})) << "no selection: the last is doubled";
    // There are five times here, so row 4 is the last. Deleting it leaves rows 0 to 3, and the
    // selection has to follow to 3 or it would point past the list.
    selected = 4;
    deleteOutputTime(o, &selected);
    EXPECT_EQ(selected, 3) << "a selection past the end moves to the last row";
    // Row 0 goes twice: {1, 2, 2, 3} becomes {2, 2, 3} and then {2, 3}. The selection is still
    // usable after the first deletion, so it is not set again.
    selected = 0;
    deleteOutputTime(o, &selected);
    deleteOutputTime(o, &selected);
    EXPECT_EQ(timesOf(o), (std::vector<double>{2.0, 3.0}));
    deleteOutputTime(o, &selected);
    EXPECT_EQ(o.outputTimeCount, 2) << "two times stay";
}

// The file keeps every digit, so that 1e-7 and 1/3 come back exactly; its count must lie
// within 2..1000, and a file with fewer times than its count is refused whole.
TEST(OutputTimes, TheFileKeepsEveryDigitAndRefusesImproperCounts) {
    UnsaturatedRunOptions o;
    o.outputTimeCount = 3;
    o.outputTimes = {1e-7, 1.0 / 3.0, 2.5, 0.0};
    const std::string text = outputTimesFileText(o);
    std::istringstream lines(text);
    int code = 0;
    lines >> code;
    EXPECT_EQ(code, outputTimesFileType);
    // takeOutputTimesFrom starts at the count, not at the file type, so the first line is cut off
    // before the text is handed over. The bodies built by hand below start with the count for the
    // same reason.
    FILE* file = fileHolding(text.substr(text.find('\n') + 1));
    UnsaturatedRunOptions back;
    ASSERT_TRUE(takeOutputTimesFrom(file, back));
    EXPECT_EQ(timesOf(back), timesOf(o));

    // Stands ready before the refusals start, since each refused file raises a notice; it answers
    // them and records their texts for the count at the end.
    AnsweredMessageBoxes boxes(answerOk);
    struct Case {
        int count;
        bool taken;
    } const cases[] = {{1, false}, {2, true}, {1000, true}, {1001, false}, {0, false}, {-3, false}};
    for (const Case& c : cases) {
        std::string body = std::to_string(c.count) + "\n";
        for (int i = 0; i < c.count; ++i) body += std::to_string(i) + "\n";
        UnsaturatedRunOptions r;
        EXPECT_EQ(takeOutputTimesFrom(fileHolding(body), r), c.taken) << c.count;
        // A refused file must leave the default options as they were, and those hold two times, 0
        // and 1. That is where the 2 comes from.
        EXPECT_EQ(r.outputTimeCount, c.taken ? c.count : 2) << c.count;
        // The times written are 0, 1, 2 and so on, so the last one is the count less one: for 1000
        // times, index 999 holds 999.
        if (c.taken) EXPECT_EQ(r.outputTimes[(size_t)c.count - 1], c.count - 1.0);
    }
    UnsaturatedRunOptions r;
    EXPECT_FALSE(takeOutputTimesFrom(fileHolding("4\n0.1\n0.2\nx\n"), r));
    EXPECT_EQ(timesOf(r), (std::vector<double>{0.0, 1.0})) << "a short file changes nothing";
    // Four counts are refused (1, 1001, 0 and -3), and the short file makes the fifth notice.
    ASSERT_EQ(boxes.boxes().size(), 5u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of output steps is not appropriate.");
}

// ---- in the running program ----

std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity + 1] = {};
    getDialogItemText(dialog, item, text);
    return text;
}
// Reads the time column as the user sees it, with the leading blanks taken off so that the texts
// compare with plain literals. A cell of blanks alone becomes an empty string, because erasing up
// to npos clears it.
std::vector<std::string> listedTimes(WindowRef dialog) {
    std::vector<std::string> times;
    WindowRef list = getDialogItem(dialog, unsaturatedTimeList);
    for (int32_t row = 0; row < getListViewRowCount(list); ++row) {
        char text[64] = {};
        getListViewCell(list, row, 1, text, sizeof text);
        std::string t = text;
        t.erase(0, t.find_first_not_of(' '));
        times.push_back(t);
    }
    return times;
}
bool isLive(WindowRef dialog, int16_t item) { return isWindowEnabled(getDialogItem(dialog, item)); }
bool isShown(WindowRef dialog, int16_t item) { return isWindowVisible(getDialogItem(dialog, item)); }
// A failed ASSERT here leaves this helper but not its caller, which goes on with its next step.
// The pump afterwards gives the dialog time to handle the change before anything is read back.
void typeIn(WindowRef dialog, int16_t item, const char* text) {
    ASSERT_TRUE(typeIntoDialogItem(dialog, item, text)) << item;
    pumpFor(50);
}
// Checks the condition before each wait of 50 ms and gives up quietly at the limit. A timeout is
// therefore no failure in itself; the expectation after the call has to catch it.
void pumpUntilTrue(const std::function<bool()>& done, int milliseconds = 3000) {
    for (int waited = 0; waited < milliseconds && !done(); waited += 50) pumpFor(50);
}

// answerOptions has no captures of its own, so solveWith leaves the work for the open dialog here.
std::function<void(WindowRef)> workInOptions;
// Counted up by answerOptions and watched by solveWith, whose waiting loop ends as soon as it is
// not zero. It must be 0 before each solveWith, or the loop would not wait for the dialog.
int32_t optionOpenings = 0;

// Dialogs of other templates are left alone. The opening is counted before the work runs, so it
// shows even when the work stops early at a failed ASSERT.
void answerOptions(WindowRef dialog, uint16_t number) {
    if (number != unsaturatedOptionsTemplate) return;
    ++optionOpenings;
    pumpFor(50);
    if (workInOptions) workInOptions(dialog);
}

// The run options are one object shared by the whole program, so they are reset to their defaults
// both before and after each test; otherwise times typed in one test would be listed in the next.
class UnsaturatedOptionsFromSolve : public InRunningFrame<FieldModel> {
protected:
    const char* edition() const override { return "2"; }
    void SetUp() override {
        InRunningFrame<FieldModel>::SetUp();
        if (HasFatalFailure()) return;
        optionOpenings = 0;
        unsaturatedRunOptions() = UnsaturatedRunOptions{};
        unsaturatedRunOptions().startingTime = 0.0;
    }
    void TearDown() override {
        // The work captures locals of the test body by reference, and those are gone by now. Both
        // the work and the observer are dropped before the frame is taken down, so no late dialog
        // can call into them.
        workInOptions = nullptr;
        setModalDialogObserver(nullptr);
        unsaturatedRunOptions() = UnsaturatedRunOptions{};
        InRunningFrame<FieldModel>::TearDown();
    }
    // Solve > Solve by clicks, the options answered by the work; the boxes shown meanwhile.
    std::vector<std::string> solveWith(const std::function<void(WindowRef)>& work) {
        // The work and the observer are in place before the click, since the dialog may open while
        // the click is still being handled. EXPECT is used rather than ASSERT because ASSERT
        // cannot return from a function that gives back a value.
        workInOptions = work;
        setModalDialogObserver(answerOptions);
        AnsweredMessageBoxes boxes(answerOk);
        EXPECT_TRUE(chooseMenuItemByClicks(mainFrameWindow, "Solve", "Solve"));
        for (int turn = 0; turn < 40 && optionOpenings == 0; ++turn) pumpOneMessage();
        pumpFor(100);
        std::vector<std::string> texts;
        for (const RecordedBox& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    std::string file(const char* name) const { return folder + "/" + name; }
};

// Transient: "Uniform span" with N = 5 lists 0, 0.25, 0.5, 0.75, 1; 1e-7 typed for the
// third is saved to a times file and read back exactly; files counting 1 or 1001 times
// are refused with the list as it was; spans out of order keep the dialog open with the
// notice; Cancel puts every option back. Opened again, O.K. keeps the spread times, the
// first raised to the initial span, and the run takes as many steps.
TEST_F(UnsaturatedOptionsFromSolve, TransientOutputTimesAreSpreadEditedSavedAndReadBack) {
    transientSeepageStrip();
    openSavedModelInView();
    const std::string saved = file("times.txt"), one = file("one.txt"), many = file("many.txt");
    std::ofstream(one) << "32\n1\n0.5\n";
    {
        // The inner block closes the stream, so the 1001 times are on disk before the dialog reads
        // them.
        std::ofstream out(many);
        out << "32\n1001\n";
        for (int i = 0; i < 1001; ++i) out << i << "\n";
    }
    // The flags start at the opposite of what is expected, so work that does not run fails the
    // checks instead of passing by default.
    struct Seen {
        std::vector<std::string> spread, edited, afterRefused, readBack;
        bool startingLive = true, countLiveAfterEdit = true;
        std::string savedText;
    } seen;
    std::vector<std::string> refusedNotices;
    auto notices = solveWith([&](WindowRef d) {
        seen.startingLive = isLive(d, unsaturatedStartingTimeEdit);
        EXPECT_EQ(listedTimes(d), (std::vector<std::string>{"0", "1"}));
        ASSERT_TRUE(pressDialogItem(d, unsaturatedUniformSpanCheck));
        // The count can be typed once the check box has made its edit live, hence the wait between
        // the two steps.
        pumpUntilTrue([&] { return isLive(d, unsaturatedTimeCountEdit); });
        typeIn(d, unsaturatedTimeCountEdit, "5");
        pumpUntilTrue([&] { return listedTimes(d).size() == 5; });
        seen.spread = listedTimes(d);
        ASSERT_TRUE(clickListViewRow(d, unsaturatedTimeList, 2));
        pumpUntilTrue([&] { return itemText(d, unsaturatedSelectedNumber) == "3"; });
        EXPECT_EQ(itemText(d, unsaturatedSelectedNumber), "3");
        typeIn(d, unsaturatedSelectedTimeEdit, "1e-7");
        pumpUntilTrue([&] { return listedTimes(d)[2] == "1e-07"; });
        seen.edited = listedTimes(d);
        seen.countLiveAfterEdit = isLive(d, unsaturatedTimeCountEdit);
        {
            FileDialogTyping typing(saved);
            ASSERT_TRUE(pressDialogItem(d, unsaturatedSaveTimesButton));
            pumpUntilTrue([&] { return std::filesystem::exists(saved); }, 10000);
        }
        std::ifstream in(saved);
        seen.savedText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A refused file changes nothing in the list that could be waited for. The wait is for the
        // name to be typed, then a fixed time for the reading and its notice.
        for (const std::string* refused : {&one, &many}) {
            FileDialogTyping typing(*refused);
            ASSERT_TRUE(pressDialogItem(d, unsaturatedReadTimesButton));
            pumpUntilTrue([&] { return typing.typed(); }, 10000);
            pumpFor(100);
        }
        seen.afterRefused = listedTimes(d);
        // Typed over in the list, read back from the file.
        ASSERT_TRUE(clickListViewRow(d, unsaturatedTimeList, 0));
        // Makes the list differ from the saved file. Without this change, a read that did nothing
        // would look the same as a good one.
        typeIn(d, unsaturatedSelectedTimeEdit, "0.125");
        {
            FileDialogTyping typing(saved);
            ASSERT_TRUE(pressDialogItem(d, unsaturatedReadTimesButton));
            pumpUntilTrue([&] { return typing.typed(); }, 10000);
            pumpFor(100);
        }
        seen.readBack = listedTimes(d);
        const UnsaturatedRunOptions& o = unsaturatedRunOptions();
        // The list shows rounded text, so the exact 1e-7 is checked in the options themselves.
        // They already hold the edits while the dialog is open, which is why Cancel has something
        // to put back.
        EXPECT_EQ(timesOf(o), (std::vector<double>{0.0, 0.25, 1e-7, 0.75, 1.0}));
        typeIn(d, unsaturatedMinimumSpanEdit, "0.5");
        ASSERT_TRUE(pressDialogItem(d, itemOk));
        pumpFor(100);
        EXPECT_TRUE(isWindowVisible(d)) << "the spans out of order keep the dialog open";
        saveScreenshot(d, "unsaturated-analysis-options");
        ASSERT_TRUE(pressDialogItem(d, itemCancel));
    });
    EXPECT_EQ(optionOpenings, 1);
    EXPECT_FALSE(seen.startingLive);
    EXPECT_EQ(seen.spread, (std::vector<std::string>{"0", "0.25", "0.5", "0.75", "1"}));
    EXPECT_EQ(seen.edited, (std::vector<std::string>{"0", "0.25", "1e-07", "0.75", "1"}));
    EXPECT_FALSE(seen.countLiveAfterEdit) << "a time typed ends the uniform span";
    EXPECT_EQ(seen.savedText.substr(0, 5), "32\n5\n");
    EXPECT_EQ(seen.afterRefused, seen.edited) << "refused files leave the list alone";
    EXPECT_EQ(seen.readBack, seen.edited);
    EXPECT_EQ(notices, (std::vector<std::string>{"The number of output steps is not appropriate.",
                                                 "The number of output steps is not appropriate.",
                                                 "The maximum span should be greater than the minimum span."}));
    const UnsaturatedRunOptions& o = unsaturatedRunOptions();
    EXPECT_EQ(timesOf(o), (std::vector<double>{0.0, 1.0})) << "Cancel puts the times back";
    EXPECT_EQ(o.minimumSpan, 1e-6);
    EXPECT_EQ(o.uniformSpan, 0);

    // Reset by hand, since SetUp runs once per test and this is the second opening within it. The
    // reference o stays valid and shows the options after this second run.
    optionOpenings = 0;
    solveWith([&](WindowRef d) {
        ASSERT_TRUE(pressDialogItem(d, unsaturatedUniformSpanCheck));
        pumpUntilTrue([&] { return isLive(d, unsaturatedTimeCountEdit); });
        typeIn(d, unsaturatedTimeCountEdit, "5");
        pumpUntilTrue([&] { return listedTimes(d).size() == 5; });
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    });
    EXPECT_EQ(optionOpenings, 1);
    EXPECT_EQ(timesOf(o), (std::vector<double>{0.001, 0.25, 0.5, 0.75, 1.0})) << "the first raised to the initial span";
    EXPECT_EQ(timeStepCount, 5);
}

// Steady: the time items are greyed and the selected time hidden; O.K. closes at once,
// whatever the spans hold.
TEST_F(UnsaturatedOptionsFromSolve, SteadyRunNeedsNoTimeSteps) {
    transientSeepageStrip();
    analysisSettings.transient = 0;
    openSavedModelInView();
    unsaturatedRunOptions().minimumSpan = 0.0;
    // Again set to the opposite of the expected greyed and hidden state.
    struct Seen {
        bool endingLive = true, listButtonsLive = true, selectedShown = true, massLive = true;
    } seen;
    auto notices = solveWith([&](WindowRef d) {
        seen.endingLive = isLive(d, unsaturatedEndingTimeEdit);
        seen.listButtonsLive = isLive(d, unsaturatedAddTimeButton) || isLive(d, unsaturatedReadTimesButton);
        seen.selectedShown = isShown(d, unsaturatedSelectedTimeEdit);
        seen.massLive = isLive(d, unsaturatedConsistentRadio);
        saveScreenshot(d, "unsaturated-analysis-options-steady");
        ASSERT_TRUE(pressDialogItem(d, itemOk));
    });
    EXPECT_EQ(optionOpenings, 1);
    EXPECT_FALSE(seen.endingLive);
    EXPECT_FALSE(seen.listButtonsLive);
    EXPECT_FALSE(seen.selectedShown);
    EXPECT_FALSE(seen.massLive);
    // Other notices from the run are allowed here; what must not appear is one about the spans.
    for (const std::string& n : notices) EXPECT_EQ(n.find("span"), std::string::npos) << n;
}

}  // namespace
