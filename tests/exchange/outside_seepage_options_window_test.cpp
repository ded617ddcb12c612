// The options of the outside solvers, as a user reaches them from Solve. The 3-D seepage
// solver's (dialog 137): every opening starts on "Solve" with the output files kept in "<model>_proj";
// typed values and table rows go into the model's options at O.K. and are all put back
// by Cancel; a full table refuses another row with its notice; a steady run greys
// the tables. The stress and consolidation solvers' (133, 134) by solver.
#include <gtest/gtest.h>

#include "analysis/solvers/solution_storage.h"
#include "exchange/outside_solver_options_dialog.h"
#include "exchange/outside_solvers.h"
#include "model/analysis_kind.h"
#include "model/model_file_commands.h"
#include "model/model_file_layout.h"
#include "platform/dialog_items.h"
#include "platform/dialog_templates.h"
#include "shell/frame_window.h"
#include "tests/support/running_frame.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <functional>
#include <string>

namespace {

// A fixture with nothing to set up or clear, given to InRunningFrame as its base; the tests below
// fill the option globals they need themselves.
struct NoModel : public ::testing::Test {
    void SetUp() override {}
    void TearDown() override {}
};

// What the running test does in the dialog. The observer is a free function, so the test hands its
// steps over through this global. The lambdas capture the test's locals by reference and must not
// be called once the test has returned, which is why TearDown clears it.
std::function<void(WindowRef)> answerOptions;
// Tells a dialog that never opened from one that opened and left everything as it was; the tests
// that expect nothing to change depend on the difference.
bool optionsOpened = false;

// Passes the dialog to the test's answer only for the three option templates. Any other number
// returns early, so a different modal dialog opened from within an answer would not run that
// answer again.
void answerOptionsDialog(WindowRef dialog, uint16_t number) {
    if (number != outsideSeepageOptionsTemplate && number != outsideStressOptionsTemplate &&
        number != outsideConsolidationOptionsTemplate)
        return;
    optionsOpened = true;
    if (answerOptions) answerOptions(dialog);
}

// The buffer starts zeroed, so a field that yields no text gives an empty string. The return
// copies it into a string before the buffer goes.
std::string fieldText(WindowRef dialog, int16_t item) {
    char text[dialogTextCapacity] = {};
    getDialogItemText(dialog, item, text);
    return text;
}

// Rows and columns count from 0: cell (1, 2) of the output list is the divisions value of its
// second row.
std::string listCell(WindowRef dialog, int16_t list, int32_t row, int32_t column) {
    char text[64] = {};
    getListViewCell(getDialogItem(dialog, list), row, column, text, sizeof text);
    return text;
}

class OutsideSeepageOptionsWindow : public InRunningFrame<NoModel> {
protected:
    const char* edition() const override { return "6"; }
    void SetUp() override {
        InRunningFrame<NoModel>::SetUp();
        optionsOpened = false;
        answerOptions = nullptr;
        // The solver kind and the option set have to agree, so both are set here for the seepage
        // solver; a test of another solver changes the kind and resets the set again.
        outsideSolverKind = outsideVolumeSeepage;
        resetOutsideSolverOptionSet(modelFileState.outsideSolverOptions, outsideVolumeSeepage, outsideUnitsSi);
        // The time step tables are enabled only for a transient run, and most of the tests here
        // work in them.
        analysisSettings.transient = 1;
        // The output folder offered by the dialog comes from this name: dam.mtr gives dam_proj.
        snprintf(modelFileName, sizeof modelFileName, "%s", "dam.mtr");
        setModalDialogObserver(answerOptionsDialog);
    }
    // Undoes SetUp from the outside in: the observer goes first so that no dialog can reach an
    // answer any more, then the globals, and the frame last.
    void TearDown() override {
        setModalDialogObserver(nullptr);
        answerOptions = nullptr;
        modelFileName[0] = 0;
        outsideSolverKind = outsideSolverNone;
        InRunningFrame<NoModel>::TearDown();
    }
    // A reference to the model's live options, not a copy, so a check made after the dialog closes
    // sees what the dialog left there.
    OutsideSolverOptionSet& set() { return modelFileState.outsideSolverOptions; }
};

TEST_F(OutsideSeepageOptionsWindow, OpensOnSolveWithTheModelsFolderAndOkKeepsWhatWasTypedAndAdded) {
    OutsideSolverOptions& o = set().options;
    // The stage, delete and folder options start as the opposite of what the dialog must show, and
    // so do the three flags that record it. The checks therefore pass only if the opening really
    // resets them.
    o.solutionStage = outsideDataCheckStage;
    o.deleteOutputFiles = 1;
    o.createOutputFolder = 0;
    bool solveChecked = false, deleteChecked = true, createChecked = false;
    std::string folder, addedCell;
    answerOptions = [&](WindowRef dialog) {
        solveChecked = isCheckBoxChecked(dialog, seepageOptionsSolve);
        deleteChecked = isCheckBoxChecked(dialog, seepageOptionsDeleteOutput);
        createChecked = isCheckBoxChecked(dialog, seepageOptionsCreateFolder);
        folder = fieldText(dialog, seepageOptionsFolderName);
        typeIntoDialogItem(dialog, seepageOptionsMaxIterations, "25");
        typeIntoDialogItem(dialog, seepageOptionsTolerance, "0.5");
        // Add copies the only row and selects the copy, so the divisions and time typed next go
        // into row 1 and leave row 0 with its 10 divisions.
        pressDialogItem(dialog, seepageOptionsOutputAdd);
        typeIntoDialogItem(dialog, seepageOptionsOutputDivisions, "20");
        typeIntoDialogItem(dialog, seepageOptionsOutputTime, "30");
        // Read before O.K. closes the dialog: the list has to follow the typing at once, not only
        // when the options are kept.
        addedCell = listCell(dialog, seepageOptionsOutputList, 1, 2);
        saveScreenshot(dialog, "outside-seepage-options");
        pressDialogItem(dialog, itemOk);
    };
    EXPECT_TRUE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_TRUE(optionsOpened);
    EXPECT_TRUE(solveChecked);
    EXPECT_FALSE(deleteChecked);
    EXPECT_TRUE(createChecked);
    EXPECT_EQ(folder, "dam_proj");
    EXPECT_EQ(addedCell, "20");
    EXPECT_EQ(o.maxIterations, 25);
    // The field is in percent while the option holds a fraction: 0.5 / 100 = 0.005.
    EXPECT_DOUBLE_EQ(o.errorTolerance, 0.005) << "typed in percent";
    ASSERT_EQ(set().outputSteps.rowCount, 2);
    EXPECT_EQ(set().outputSteps.rows[0].divisions, 10) << "the copied row keeps its values";
    EXPECT_EQ(set().outputSteps.rows[1].divisions, 20);
    EXPECT_EQ(set().outputSteps.rows[1].endTime, 30.0);
}

TEST_F(OutsideSeepageOptionsWindow, CancelPutsBackEveryFieldAndRow) {
    // A copy by value, needed because set() refers to the options that the dialog edits.
    const OutsideSolverOptionSet before = set();
    // One change of each sort: a typed field, a choice button, a row added to one table and a row
    // deleted from the other.
    answerOptions = [](WindowRef dialog) {
        typeIntoDialogItem(dialog, seepageOptionsMaxIterations, "99");
        pressDialogItem(dialog, seepageOptionsCentral);
        pressDialogItem(dialog, seepageOptionsSolutionAdd);
        pressDialogItem(dialog, seepageOptionsOutputDelete);
        pressDialogItem(dialog, itemCancel);
    };
    EXPECT_FALSE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_TRUE(optionsOpened);
    EXPECT_EQ(set().options.maxIterations, before.options.maxIterations);
    EXPECT_EQ(set().options.nonlinearSolution, before.options.nonlinearSolution);
    EXPECT_EQ(set().solutionSteps.rowCount, before.solutionSteps.rowCount);
    EXPECT_EQ(set().outputSteps.rowCount, before.outputSteps.rowCount);
    // Compares the full storage of the rows, not only those within rowCount, so a value changed
    // beyond the last used row would be noticed as well.
    EXPECT_EQ(std::memcmp(set().outputSteps.rows, before.outputSteps.rows, sizeof before.outputSteps.rows), 0);
}

TEST_F(OutsideSeepageOptionsWindow, AFullTableRefusesAnotherRowAndASteadyRunGreysTheTables) {
    set().solutionSteps.rowCount = solutionTimeStepLimit;
    bool solutionListEnabled = true;
    std::string notice;
    answerOptions = [&](WindowRef dialog) {
        {
            // The message box raised by Add is answered with O.K. and recorded while this object
            // lives; the pumping lets it appear and close before the record is read.
            AnsweredMessageBoxes boxes(answerOk);
            pressDialogItem(dialog, seepageOptionsSolutionAdd);
            pumpProgramFor(200);
            // Without a box the notice stays empty and the comparison below fails, instead of
            // front() being called on an empty list.
            if (!boxes.boxes().empty()) notice = boxes.boxes().front().text;
        }
        pressDialogItem(dialog, itemOk);
    };
    EXPECT_TRUE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_EQ(notice, "The number of time steps should not exceed 50.");
    EXPECT_EQ(set().solutionSteps.rowCount, solutionTimeStepLimit);

    // The kind of run is changed between two openings, so the second dialog has to look at it anew
    // when it opens.
    analysisSettings.transient = 0;
    answerOptions = [&](WindowRef dialog) {
        solutionListEnabled = isWindowEnabled(getDialogItem(dialog, seepageOptionsSolutionList));
        saveScreenshot(dialog, "outside-seepage-options-steady");
        pressDialogItem(dialog, itemOk);
    };
    EXPECT_TRUE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_FALSE(solutionListEnabled);
}

// Reads in binary mode so that the line ends are compared exactly as written. A file that cannot
// be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Save writes the table as its file holds it; Read refuses a solution table of one row
// and takes it for the output table, the selection none; a file cut short is refused.
TEST_F(OutsideSeepageOptionsWindow, SaveWritesTheTableFileAndReadTakesItBackWithinTheTablesBounds) {
    const std::string saved = testSettingsFolder() + "/steps saved.txt";
    const std::string single = testSettingsFolder() + "/one step.txt";
    const std::string cut = testSettingsFolder() + "/cut short.txt";
    // A file left by an earlier run could otherwise stand in for one that this run failed to
    // write.
    std::filesystem::remove(saved);
    // The second line is the number of rows, followed by an end time and a division count per row.
    // This file holds one row; the next one announces three and holds two.
    std::ofstream(single, std::ios::binary) << "32\n1\n25.5 7\n";
    std::ofstream(cut, std::ios::binary) << "32\n3\n1.0 2\n2.0 3\n";
    set().outputSteps.rowCount = 2;
    set().outputSteps.rows[0] = {10.0, 10};
    set().outputSteps.rows[1] = {12.5, 3};
    std::vector<std::string> notices;
    bool rowFieldsShown = true;
    answerOptions = [&](WindowRef dialog) {
        // One recorder spans all four file commands, so the notices come in the order of the
        // refusals: the one-row file, then the short one. Saving and the accepted read must add
        // none.
        AnsweredMessageBoxes boxes(answerOk);
        {
            // The path is supplied before the button is pressed, because the press opens the file
            // dialog. Each object lives for one command, so its path cannot reach the next file
            // dialog.
            FileDialogTyping typing(saved);
            pressDialogItem(dialog, seepageOptionsOutputSave);
        }
        {
            FileDialogTyping typing(single);
            pressDialogItem(dialog, seepageOptionsSolutionRead);
        }
        {
            FileDialogTyping typing(single);
            pressDialogItem(dialog, seepageOptionsOutputRead);
        }
        // Taken right after the accepted read, which leaves no row selected; the fields that edit
        // the selected row have nothing to show then.
        rowFieldsShown = isWindowVisible(getDialogItem(dialog, seepageOptionsOutputTime));
        {
            FileDialogTyping typing(cut);
            pressDialogItem(dialog, seepageOptionsSolutionRead);
        }
        pumpProgramFor(100);
        for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        pressDialogItem(dialog, itemOk);
    };
    EXPECT_TRUE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_EQ(readText(saved), "32\n2\n10.000000 10\n12.500000 3\n");
    EXPECT_EQ(notices, (std::vector<std::string>{"The number of interval steps should be greater than 1.",
                                                 "The time step file is damaged: a row is missing or out of range."}));
    // The single row with end time 10 is what the reset in SetUp gave, so neither refused file has
    // replaced any of it.
    EXPECT_EQ(set().solutionSteps.rowCount, 1) << "refused reads leave the table alone";
    EXPECT_EQ(set().solutionSteps.rows[0].endTime, 10.0);
    ASSERT_EQ(set().outputSteps.rowCount, 1);
    EXPECT_EQ(set().outputSteps.rows[0].endTime, 25.5);
    EXPECT_EQ(set().outputSteps.rows[0].divisions, 7);
    EXPECT_EQ(set().outputSteps.selectedRow, -1);
    EXPECT_FALSE(rowFieldsShown);
}

// Delete keeps the selection at its index, or the new last row when it fell off the end;
// Add copies the selected row right after it.
TEST(OutsideTimeStepTables, AddCopiesTheSelectedRowAfterItAndDeleteKeepsTheSelectionInTheTable) {
    // This test has no fixture to reset the model's options, so it works on the global table and
    // puts the whole set back in its last line.
    OutsideSolverOptionSet kept = modelFileState.outsideSolverOptions;
    auto& table = modelFileState.outsideSolverOptions.outputSteps;
    table.rowCount = 3;
    // The end times are 10, 20 and 30, so the steps below can be followed by them.
    for (int16_t r = 0; r < 3; ++r) table.rows[r] = {10.0 * (r + 1), (int16_t)(r + 1)};
    table.selectedRow = 0;
    // The argument false means the output table here. Copying row 0 gives the end times 10, 10,
    // 20, 30 and moves the selection to the copy at index 1.
    ASSERT_TRUE(addTimeStepRow(false));
    EXPECT_EQ(table.rowCount, 4);
    EXPECT_EQ(table.selectedRow, 1);
    EXPECT_EQ(table.rows[1].endTime, 10.0);
    EXPECT_EQ(table.rows[2].endTime, 20.0);
    // Deleting index 3 leaves 10, 10, 20. The old index is now past the end, so the selection
    // falls back to 2.
    table.selectedRow = 3;
    ASSERT_TRUE(deleteTimeStepRow(false));
    EXPECT_EQ(table.rowCount, 3);
    EXPECT_EQ(table.selectedRow, 2) << "the new last row";
    // Deleting index 0 leaves 10, 20. Index 0 still exists, so the selection stays and now means
    // the row that moved up.
    table.selectedRow = 0;
    ASSERT_TRUE(deleteTimeStepRow(false));
    EXPECT_EQ(table.selectedRow, 0);
    ASSERT_EQ(table.rowCount, 2);
    EXPECT_EQ(table.rows[1].endTime, 20.0) << "the rows below move up";
    table.selectedRow = -1;
    EXPECT_FALSE(deleteTimeStepRow(false)) << "no row selected, none removed";
    modelFileState.outsideSolverOptions = kept;
}

// Dialog 134 for the 3-D consolidation solver: "Optimize node number" in place of the
// reanalysis box, no data check; "Skip input data generation" stays off with its
// notice until the solver folder holds the deck; Cancel puts back what was typed.
TEST_F(OutsideSeepageOptionsWindow, TheConsolidationOptionsSkipTheDeckOnlyWhenTheSolverFolderHoldsIt) {
    outsideSolverKind = outsideSolidConsolidation;
    // SetUp filled the options for the seepage solver; they are set again here to fit the kind
    // just chosen.
    resetOutsideSolverOptionSet(set(), outsideSolidConsolidation, outsideUnitsSi);
    const std::filesystem::path folder = std::filesystem::path(testSettingsFolder()) / "solver folder";
    // Emptied first, because a deck left by an earlier run would let the first press succeed where
    // the notice is expected.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setOutsideSolverFolder(folder.string());
    // Taken after the reset, so it is the value that Cancel has to bring back in place of the
    // typed 10.5.
    const double weightBefore = set().options.waterUnitWeight;
    bool optimizeShown = false, reanalysisShown = true, dataCheckEnabled = true, skipAfterRefusal = true,
         skipAfterDeck = false;
    std::vector<std::string> notices;
    answerOptions = [&](WindowRef dialog) {
        optimizeShown = isWindowVisible(getDialogItem(dialog, solverOptionsOptimizeNodes));
        reanalysisShown = isWindowVisible(getDialogItem(dialog, solverOptionsNewMaterial));
        dataCheckEnabled = isWindowEnabled(getDialogItem(dialog, solverOptionsDataCheck));
        {
            AnsweredMessageBoxes boxes(answerOk);
            // The folder is still empty here, so this press must raise the notice and leave the
            // box off.
            pressDialogItem(dialog, solverOptionsSkipInput);
            pumpProgramFor(100);
            for (const RecordedBox& box : boxes.boxes()) notices.push_back(box.text);
        }
        skipAfterRefusal = isCheckBoxChecked(dialog, solverOptionsSkipInput);
        // The temporary stream closes at the end of the statement, so the deck is on disk before
        // the box is pressed again.
        std::ofstream(folder / "morven3d.dat") << "deck\n";
        pressDialogItem(dialog, solverOptionsSkipInput);
        skipAfterDeck = isCheckBoxChecked(dialog, solverOptionsSkipInput);
        typeIntoDialogItem(dialog, solverOptionsWaterWeight, "10.5");
        saveScreenshot(dialog, "outside-consolidation-options");
        pressDialogItem(dialog, itemCancel);
    };
    EXPECT_FALSE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    // The solver folder is a setting outside the option set, which Cancel does not restore; it is
    // cleared before the checks so that later tests do not inherit it.
    setOutsideSolverFolder("");
    EXPECT_TRUE(optimizeShown);
    EXPECT_FALSE(reanalysisShown);
    EXPECT_FALSE(dataCheckEnabled);
    EXPECT_EQ(notices, (std::vector<std::string>{"morven3d.dat should be placed in the program directory!"}));
    EXPECT_FALSE(skipAfterRefusal);
    EXPECT_TRUE(skipAfterDeck);
    EXPECT_EQ(set().options.waterUnitWeight, weightBefore) << "Cancel";
    // The box was on when the dialog closed, so this shows that Cancel drops a ticked box as well
    // as a typed value.
    EXPECT_EQ(set().options.skipInputGeneration, 0);
}

// Dialog 133 for the 2-D stress solver: the safety factor and nonlinear groups, and the
// atmospheric pressure in place of the stiffness cutoff; O.K. keeps what was chosen.
TEST_F(OutsideSeepageOptionsWindow, TheStressOptionsOfThePlaneSolverKeepTheirChoices) {
    outsideSolverKind = outsidePlaneStress;
    resetOutsideSolverOptionSet(set(), outsidePlaneStress, outsideUnitsSi);
    bool pressureShown = false, cutoffShown = true;
    answerOptions = [&](WindowRef dialog) {
        pressureShown = isWindowVisible(getDialogItem(dialog, solverOptionsPressure));
        cutoffShown = isWindowVisible(getDialogItem(dialog, solverOptionsCutoff));
        // The formula buttons have consecutive item numbers and the option stores the distance
        // from the first, so this one is kept as 2.
        pressDialogItem(dialog, solverOptionsFirstFormula + 2);
        pressDialogItem(dialog, solverOptionsRungeKutta);
        // The box is the inverse of its flag: it starts on with the flag at 0, and one press turns
        // it off and makes the flag 1.
        pressDialogItem(dialog, solverOptionsEchoList);
        typeIntoDialogItem(dialog, solverOptionsPressure, "100");
        saveScreenshot(dialog, "outside-stress-options");
        pressDialogItem(dialog, itemOk);
    };
    EXPECT_TRUE(showOutsideSolverAnalysisOptions(mainFrameWindow));
    EXPECT_TRUE(pressureShown);
    EXPECT_FALSE(cutoffShown);
    EXPECT_EQ(set().options.safetyFactorFormula, 2);
    EXPECT_EQ(set().options.nonlinearSolution, 0);
    EXPECT_EQ(set().options.listOutputFlag, 1) << "the echo list box is on when the flag is 0";
    EXPECT_EQ(set().options.atmosphericPressure, 100.0);
}

}  // namespace
