// The series tables of a transient motion and of a load: the "Dynamic Motion Series"
// dialog answered as a user does (rows added, typed, cleared, deleted, refused out of
// order), and the series text file written and read back by Export and Import.
#include <gtest/gtest.h>

#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/loads.h"
#include "attributes/windows/series_dialogs.h"
#include "attributes/windows/time_history_scales.h"
#include "model/analysis_kind.h"
#include "model/element_type_codes.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "platform/input_simulation.h"
#include "platform/window_system.h"
#include "tests/support/test_support.h"
#include "tests/support/user_input.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs the series dialogs from inside their own modal calls. A test fills in a set, stores a
// script in this shared variable and calls editMotionSeries or editLoadSeries; while that call
// waits, the modal dialog observer hands the open dialog to the script, which presses and types
// like a user. The script has to close the dialog itself with O.K. or Cancel, or the edit call
// does not return. The test then checks the stored set, the recorded notices and the files written
// under the test folder.
std::function<void(WindowRef)> seriesScript;
// Any other dialog, or a series dialog with no script set, is answered with O.K. so that a modal
// call does not wait for input that never comes.
void answerSeries(WindowRef dialog, uint16_t number) {
    if ((number == motionTimeSeriesDialog || number == loadTimeSeriesDialog) && seriesScript) {
        pumpFor(20);
        seriesScript(dialog);
        return;
    }
    clickDialogButton(getDialogItem(dialog, itemOk));
}

// The buffer starts zeroed, so an item that yields no text reads as an empty string.
std::string itemText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// A file that cannot be opened reads as an empty string, so a missing export shows up as a failed
// comparison.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream closes as the function returns, so the content is on disk before a script imports it.
void writeFile(const std::string& path, const char* content) {
    std::ofstream out(path, std::ios::trunc);
    out << content;
}

// Presses the button and waits for the notices it brings, if any.
std::vector<std::string> pressAndRecord(WindowRef dialog, int16_t item, const std::string& file = "") {
    // Created before the press, because a notice raised by the button has to be answered while the
    // press is still being handled. It answers boxes only until this function returns.
    AnsweredMessageBoxes boxes(answerOk);
    if (file.empty()) {
        pressDialogItem(dialog, item);
        pumpFor(50);
    } else {
        // The typing helper must be in place before the press opens the file dialog it types into.
        FileDialogTyping typing(file);
        pressDialogItem(dialog, item);
        // Waits in steps of 50 up to 3000 and stops once the name is typed. The further 200 leave
        // time for the file to be read or written and for a notice to appear.
        for (int waited = 0; waited < 3000 && !typing.typed(); waited += 50) pumpFor(50);
        pumpFor(200);
    }
    std::vector<std::string> out;
    for (const RecordedBox& box : boxes.boxes()) out.push_back(box.text);
    return out;
}

// Each test starts with one displacement set in table form with a single step, on a 3-D frame with
// six degrees of freedom per node. The global settings are saved first and put back afterwards, so
// tests may change them freely.
class MotionSeries : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_WINDOW_SYSTEM();
        savedSettings = analysisSettings;
        savedSetup = analysisSetup;
        freeDynamicMotionSetTable();
        analysisSettings.activeAnalysisKind = elementFrame3d;
        analysisSetup.maxNodeDofCount = 6;
        set = appendDynamicMotionSet();
        set->motionType = motionDisplacement;
        set->motionState = motionTable;
        createMotionSteps(set);
        folder = testArtifactPath("motion-series");
        std::filesystem::create_directories(folder);
        setModalDialogObserver(answerSeries);
    }
    void TearDown() override {
        // The observer goes first, so no dialog can reach a script that refers to the finished
        // test's data.
        setModalDialogObserver(nullptr);
        seriesScript = nullptr;
        freeDynamicMotionSetTable();
        analysisSettings = savedSettings;
        analysisSetup = savedSetup;
    }
    // The rows lie in one flat array with motionDirectionCount values per step, however many
    // directions the analysis kind shows. A plane-stress set with two columns keeps the same
    // stride.
    double cell(int32_t step, int32_t direction) const { return set->rows[step * motionDirectionCount + direction]; }

    AnalysisSettings savedSettings;
    AnalysisSetup savedSetup;
    DynamicMotionSet* set = nullptr;
    std::string folder;
};

TEST_F(MotionSeries, TheColumnsNameTheNodesDirectionsByKindAndMotion) {
    struct Case {
        int16_t kind, motion;
        std::vector<std::string> titles;
    } cases[] = {
        {elementPlaneStress, motionDisplacement, {"Dx", "Dy"}},
        {elementPlate, motionVelocity, {"Vz", "Vrx", "Vry"}},
        {elementShell, motionAcceleration, {"Ax", "Ay", "Az", "Arx", "Ary"}},
        {elementSolid, motionDisplacement, {"Dx", "Dy", "Dz"}},
        {elementFrame2d, motionVelocity, {"Vx", "Vy", "Vrz"}},
        {elementFrame3d, motionDisplacement, {"Dx", "Dy", "Dz", "Drx", "Dry", "Drz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        analysisSettings.activeAnalysisKind = c.kind;
        set->motionType = c.motion;
        std::vector<std::string> seen;
        // Static, so the script can use it without a capture. It is pointed at the new vector on
        // every pass, as the previous pass's vector is gone by then.
        static std::vector<std::string>* target;
        target = &seen;
        seriesScript = [](WindowRef) {
            // A title of a single blank marks a column the kind does not use, so only the named
            // columns are collected. The headline is added last and compared in the same list.
            for (const char* title : seriesColumnTitles)
                if (std::strcmp(title, " ") != 0) target->push_back(title);
            target->push_back(std::string(itemText(seriesDialog, itemHeadline)));
            clickDialogButton(getDialogItem(seriesDialog, itemCancel));
        };
        editMotionSeries(set);
        std::vector<std::string> expected = c.titles;
        expected.push_back("Dynamic Motion Series");
        EXPECT_EQ(seen, expected);
    }
}

// Add copies the row at the same time (O.K. passes); a row out of order is refused;
// field 19 types into the sixth direction; Clear All keeps the first time.
TEST_F(MotionSeries, RowsAreAddedTypedOrderedAndClearedAsTheUserDoes) {
    // Values that differ from zero, so that the copy made by Add can be told from an empty new
    // row.
    set->times[0] = 0.5;
    set->rows[0] = 2.0;
    static std::vector<std::string> notices;
    notices.clear();
    seriesScript = [](WindowRef dialog) {
        // The first field is the time and the directions follow it, so an offset of 6 is the sixth
        // direction, shown here because a 3-D frame has six.
        EXPECT_TRUE(isWindowVisible(getDialogItem(dialog, seriesFirstField + 6)));
        pressDialogItem(dialog, seriesAdd);
        EXPECT_EQ(itemText(dialog, seriesRowLabel), "2");
        typeIntoDialogItem(dialog, seriesFirstField + 6, "-3.25");
        // The third row starts as a copy of the second: time 0.5, 2.0 in the first direction and
        // -3.25 in the sixth.
        pressDialogItem(dialog, seriesAdd);
        // 0.25 in row 3 comes before the 0.5 of row 2, which O.K. must refuse.
        typeIntoDialogItem(dialog, seriesFirstField, "0.25");
        pumpFor(50);
        for (const std::string& n : pressAndRecord(dialog, itemOk)) notices.push_back(n);
        // A failed ASSERT inside the script leaves only the script, not the test, and so skips
        // typing into a dialog that is gone.
        ASSERT_EQ(seriesDialog, dialog) << "out of order: the table stays";
        typeIntoDialogItem(dialog, seriesFirstField, "0.5");
        pumpFor(50);
        saveScreenshot(dialog, "motion-series-3d-frame");
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(editMotionSeries(set));
    EXPECT_EQ(notices, (std::vector<std::string>{"Improperly ordered data."}));
    ASSERT_EQ(set->stepCount, 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(set->times[r], 0.5) << r;
    EXPECT_EQ(cell(1, 0), 2.0);
    EXPECT_EQ(cell(1, 5), -3.25) << "field 19 is the sixth direction";
    EXPECT_EQ(cell(0, 5), 0.0);
    // Steps count from 0: the third row was the current one when O.K. was pressed.
    EXPECT_EQ(set->currentStep, 2);
    EXPECT_EQ(set->values[5], -3.25) << "the current step's row is the set's values";

    seriesScript = [](WindowRef dialog) {
        pressDialogItem(dialog, seriesClearAll);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(editMotionSeries(set));
    ASSERT_EQ(set->stepCount, 1);
    EXPECT_EQ(set->times[0], 0.5);
    EXPECT_EQ(cell(0, 0), 0.0);

    // Every row deleted: the set keeps one zero step, never none.
    seriesScript = [](WindowRef dialog) {
        // Clear All left one row, so a single Delete empties the table and its fields are hidden.
        pressDialogItem(dialog, seriesDelete);
        EXPECT_FALSE(isWindowVisible(getDialogItem(dialog, seriesFirstField)));
        pressDialogItem(dialog, seriesAdd);
        EXPECT_EQ(itemText(dialog, seriesRowLabel), "1") << "Add on an empty table starts a row";
        pressDialogItem(dialog, seriesDelete);
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(editMotionSeries(set));
    ASSERT_EQ(set->stepCount, 1);
    // The 0.5 that Clear All had kept is gone, so this is a fresh zero step and not the old row.
    EXPECT_EQ(set->times[0], 0.0);
    EXPECT_EQ(set->currentStep, 0);

    // Cancel leaves the steps as they were.
    seriesScript = [](WindowRef dialog) {
        pressDialogItem(dialog, seriesAdd);
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    EXPECT_FALSE(editMotionSeries(set));
    EXPECT_EQ(set->stepCount, 1);
}

TEST_F(MotionSeries, TheTableHoldsAtMost32000Rows) {
    AnsweredMessageBoxes boxes(answerOk);
    EXPECT_TRUE(ensureDynamicLoadStepCapacity(32000));
    // The row buffer has room for at least two rows beyond the 32000 allowed.
    EXPECT_GE(seriesRowCapacity, 32002);
    EXPECT_FALSE(ensureDynamicLoadStepCapacity(32001));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The number of dynamic load steps cannot exceed 32000.");
}

// Export writes type 15, the motion type, the counts and every value to the last digit;
// Import reads it back bit for bit. Files the table cannot take are refused whole.
TEST_F(MotionSeries, ExportAndImportKeepEveryDigitAndRefuseWhatTheTableCannotHold) {
    analysisSettings.activeAnalysisKind = elementPlaneStress;
    analysisSetup.maxNodeDofCount = 2;
    set->motionType = motionVelocity;
    allocateMotionHistory(set, 3);
    // The last time is the double just above 0.3 and needs 17 significant digits; a shorter print
    // would read back as a different number.
    const double times[3] = {0.0, 0.1, 0.30000000000000004};
    const double values[3][2] = {{1e-7, 1e5}, {-2.5, 1.0 / 3.0}, {0.0, 6.02214076e23}};
    for (int r = 0; r < 3; ++r) {
        set->times[r] = times[r];
        set->rows[r * motionDirectionCount] = values[r][0];
        set->rows[r * motionDirectionCount + 1] = values[r][1];
    }
    static std::string file;
    file = folder + "/motion.txt";
    // Removes the file of an earlier run, so that the text checked below can only come from this
    // export.
    std::filesystem::remove(file);
    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressAndRecord(dialog, seriesExport, file).empty());
        // Cancel is enough here, since Export writes the file while the dialog is still open.
        clickDialogButton(getDialogItem(dialog, itemCancel));
    };
    editMotionSeries(set);
    const std::string text = fileText(file);
    // The search starts at index 3, just past "15" and its newline, and so finds the end of the
    // second line. That line reads: motion type 2 (velocity), 3 steps, 2 items per step.
    EXPECT_EQ(text.substr(0, text.find('\n', 3) + 1), "15\n2 3 2\n");
    // Two header lines and one line for each of the three steps.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);

    // Cleared, then the file imported: the same doubles come back.
    allocateMotionHistory(set, 1);
    seriesScript = [](WindowRef dialog) {
        EXPECT_TRUE(pressAndRecord(dialog, seriesImport, file).empty());
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    ASSERT_TRUE(editMotionSeries(set));
    ASSERT_EQ(set->stepCount, 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(set->times[r], times[r]) << r;
        EXPECT_EQ(cell(r, 0), values[r][0]) << r;
        EXPECT_EQ(cell(r, 1), values[r][1]) << r;
    }

    // The order matters: the refused cases check that the three steps imported above are still
    // there, and the last case replaces them. A new refused case belongs before it.
    struct Case {
        const char* name;
        const char* content;
        const char* notice;   // none: taken
    } cases[] = {
        {"another type code", "14\n2 1 1\n0 1\n", "The file type code should be 15 instead of 14."},
        {"a kind that is no motion", "15\n4 1 2\n0 1 2\n", "The dynamic motion type (4) is invalid."},
        {"no steps", "15\n2 0 2\n", "The number of time steps (0) is out of range."},
        {"too many steps", "15\n2 32001 2\n0 1 2\n", "The number of time steps (32001) is out of range."},
        {"seven items", "15\n2 1 7\n0 1 2 3 4 5 6 7\n", "The number of data items (7) is out of range."},
        {"more items than the node has", "15\n2 1 3\n0 1 2 3\n", "The number of data items (3) is out of range."},
        {"a short row", "15\n2 2 2\n0 1 2\n5 6\n", "The data of time step 2 cannot be read."},
        {"one item of an acceleration", "15\n3 2 1\n0 4\n1 5\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.content);
        static std::vector<std::string> notices;
        static bool taken;
        notices = {};
        taken = c.notice == nullptr;
        seriesScript = [](WindowRef dialog) {
            notices = pressAndRecord(dialog, seriesImport, file);
            // A refused import is left by Cancel, so the edit returns false; only the accepted
            // file is stored with O.K.
            clickDialogButton(getDialogItem(dialog, taken ? itemOk : itemCancel));
        };
        const bool stored = editMotionSeries(set);
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u);
            // Looks for the expected sentence inside the notice, which may hold more text around
            // it.
            EXPECT_NE(notices[0].find(c.notice), std::string::npos) << notices[0];
            EXPECT_FALSE(stored);
            ASSERT_EQ(set->stepCount, 3) << "the steps stay";
            EXPECT_EQ(cell(0, 1), 1e5);
            continue;
        }
        EXPECT_TRUE(notices.empty());
        ASSERT_TRUE(stored);
        // The header "3 2 1" means acceleration, 2 steps and 1 item, so the velocity set changes
        // its type along with its rows.
        EXPECT_EQ(set->motionType, motionAcceleration) << "the file's motion type is taken";
        ASSERT_EQ(set->stepCount, 2);
        EXPECT_EQ(set->times[1], 1.0);
        EXPECT_EQ(cell(1, 0), 5.0);
        EXPECT_EQ(cell(1, 1), 0.0) << "the column the file lacks is 0";
    }
}

// "?" hides the table, shows the format with its sample of the motion file and "Close"
// brings the table back.
TEST_F(MotionSeries, TheQuestionMarkShowsTheFileFormatOverTheHiddenTable) {
    static std::string shown;
    static bool tableHidden;
    static std::function<void(WindowRef)> table;
    shown.clear();
    tableHidden = false;
    // Takes the place of answerSeries and is entered twice: for the series dialog, and again,
    // inside the press of "?", for the format dialog that press opens.
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        if (number == seriesFormatDialog) {
            pumpFor(20);
            // The series dialog still exists at this point; only its window is hidden.
            tableHidden = seriesDialog && !isWindowVisible(seriesDialog);
            shown = itemText(dialog, itemHeadline) + "|" + itemText(dialog, 3);
            saveScreenshot(dialog, "series-format-help");
            clickDialogButton(getDialogItem(dialog, itemOk));
            return;
        }
        pumpFor(20);
        pressDialogItem(dialog, seriesFormatHelp);
        pumpFor(50);
        EXPECT_TRUE(isWindowVisible(dialog)) << "the table is back";
        clickDialogButton(getDialogItem(dialog, itemCancel));
    });
    editMotionSeries(set);
    EXPECT_TRUE(tableHidden);
    EXPECT_EQ(shown.substr(0, shown.find('|')), "Time Series Data Format");
    EXPECT_NE(shown.find("15 "), std::string::npos);
    // The sample header follows the order of the exported one: motion type 3, 901 steps, 2 items.
    EXPECT_NE(shown.find("3 901 2"), std::string::npos) << shown;
}

// "Show Graph" draws the column against time; a click at a row's pixel makes it current,
// "<" steps back, and the table shows that row after "Close". All-zero values draw no graph.
TEST_F(MotionSeries, TheGraphOfTheTableChoosesTheRowClicked) {
    allocateMotionHistory(set, 11);
    for (int r = 0; r < 11; ++r) {
        set->times[r] = r;
        // Rows 0, 4 and 8 hold -3.7, rows 3, 6 and 9 hold 2.2, and the others lie on a line
        // reaching 3.0 at row 10. The largest magnitude is 3.7, which 8 intervals of 0.5 cover by
        // reaching 4.
        set->rows[r * motionDirectionCount] = r % 4 == 0 ? -3.7 : r % 3 == 0 ? 2.2 : 0.5 * r - 2.0;
    }
    static struct Seen {
        // The two flags start at the opposite of what is expected, so a viewer that never opened
        // cannot pass either check.
        bool valid = false, zeroValid = true;
        int32_t intervals = 0;
        double unit = 0;
        int16_t afterClick = -1, afterBack = -1;
        std::string tableRow;
    } seen;
    seen = Seen{};
    setModalDialogObserver([](WindowRef dialog, uint16_t number) {
        pumpFor(30);
        if (number == timeHistoryViewerDialog) {
            TimeHistoryLayout l = timeHistoryViewerLayout();
            seen.valid = l.valid;
            seen.intervals = l.axis.intervals;
            seen.unit = l.axis.unit;
            if (l.valid) {
                int32_t x, y;
                // Uses the viewer's own layout to turn time 6 and its value 2.2 into a pixel, so
                // the click follows the drawn graph whatever the window size.
                timeHistoryPoint(l, seriesRows[6][0], seriesRows[6][1], &x, &y);
                WindowRef canvas = getDialogItem(dialog, 20);
                simulateMousePress(canvas, x, y);
                pumpFor(50);
                simulateMouseRelease(canvas, x, y);
                pumpFor(80);
                seen.afterClick = seriesEditState.currentRow;
                pressDialogItem(dialog, 7);
                pumpFor(50);
                seen.afterBack = seriesEditState.currentRow;
                saveScreenshot(dialog, "time-history-graph");
            } else {
                seen.zeroValid = false;
            }
            clickDialogButton(getDialogItem(dialog, itemOk));
            return;
        }
        // The viewer opens and closes within this press and its pumping, through the branch above,
        // so the row label read next shows the row chosen there.
        pressDialogItem(dialog, seriesShowGraph);
        pumpFor(50);
        seen.tableRow = itemText(dialog, seriesRowLabel);
        clickDialogButton(getDialogItem(dialog, itemOk));
    });
    ASSERT_TRUE(editMotionSeries(set));
    EXPECT_TRUE(seen.valid);
    EXPECT_EQ(seen.intervals, 8);
    EXPECT_DOUBLE_EQ(seen.unit, 0.5) << "-3.7..2.2: steps of 0.5 up to 4";
    EXPECT_EQ(seen.afterClick, 6);
    EXPECT_EQ(seen.afterBack, 5);
    // The label counts from 1 and the current row from 0, so row 5 is shown as "6".
    EXPECT_EQ(seen.tableRow, "6");
    EXPECT_EQ(set->currentStep, 5);

    for (int r = 0; r < 11; ++r) set->rows[r * motionDirectionCount] = 0.0;
    // Static data outlives the first run and has to be reset. The same observer serves the second
    // run, where the layout is not valid and the click is skipped.
    seen = Seen{};
    ASSERT_TRUE(editMotionSeries(set));
    EXPECT_FALSE(seen.zeroValid) << "all-zero values draw nothing";
}

// A load table's file has type 14; a header kind beyond the load kinds is refused.
TEST_F(MotionSeries, ALoadTablesFileOfAnUnknownLoadKindIsRefused) {
    LoadSet* load = appendLoadSet();
    load->loadKind = loadNodalForce;
    allocateStepTable(load);
    static std::string file;
    file = folder + "/load.txt";
    // Type 14, then load kind 18, one step and one item: only the kind is wrong, so the refusal
    // must come from it.
    writeFile(file, "14\n18 1 1\n0 1\n");
    static std::vector<std::string> notices;
    seriesScript = [](WindowRef dialog) {
        notices = pressAndRecord(dialog, seriesImport, file);
        // O.K. after the refused import stores the table as it was, so the edit succeeds while the
        // kind and the single step stay unchanged.
        clickDialogButton(getDialogItem(dialog, itemOk));
    };
    seriesValueCount = 1;
    ASSERT_TRUE(editLoadSeries(load));
    EXPECT_EQ(notices, (std::vector<std::string>{"The dynamic load type (18) is invalid."}));
    EXPECT_EQ(load->loadKind, loadNodalForce);
    EXPECT_EQ(load->stepTable->stepCount, 1);
}

}  // namespace
