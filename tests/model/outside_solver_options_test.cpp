// The outside solvers' options travel with the model in the edition for outside solvers:
// every field, stage entry and time-step row comes back as it was (a time increment of
// 12.7 stays 12.7; a solution table longer than the output table keeps every row); the
// project settings ride in the header's edition words; a damaged section refuses the
// file with the open model kept; other editions write no section.
#include <gtest/gtest.h>

#include "exchange/outside_solvers.h"
#include "model/model_file_layout.h"
#include "model/model_file_reader.h"
#include "platform/product_variants.h"
#include "tests/model/model_file_fixture.h"

#include <cstring>
#include <string>

namespace {

// Each test runs in the pre- and post-processing edition, with the shared variant, solver kind and
// option set put back afterwards. These are program globals that outlive a test, so a value left
// behind would reach the next model written in this process.
class OutsideSolverOptionsFile : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        keptVariant = productVariant;
        productVariant = variantPreAndPostProcessing;
    }
    void TearDown() override {
        outsideSolverKind = outsideSolverNone;
        modelFileState.outsideSolverOptions = OutsideSolverOptionSet{};
        productVariant = keptVariant;
        ModelFileTest::TearDown();
    }
    int16_t keptVariant = 0;
};

// Compares the general and stress options and the stage entries, and puts the name of a differing
// field in why, which the caller passes in empty. Doubles are compared exactly, since a stored
// value has to come back bit for bit. The iteration settings and the two step tables are not
// covered here; the seepage test compares those itself.
bool sameSet(const OutsideSolverOptionSet& a, const OutsideSolverOptionSet& b, std::string& why) {
    const OutsideSolverOptions &x = a.options, &y = b.options;
    auto check = [&](bool same, const char* what) {
        if (!same && why.empty()) why = what;
        return same;
    };
    // The single & evaluates every check, where && would stop at the first difference. C++ does
    // not fix the order in which its operands run, so with several differing fields the name in
    // why may be that of any of them.
    bool same = check(x.nonlinearSolution == y.nonlinearSolution, "nonlinearSolution") &
                check(x.optimizeNodeNumbers == y.optimizeNodeNumbers, "optimizeNodeNumbers") &
                check(x.reanalysisFileCount == y.reanalysisFileCount, "reanalysisFileCount") &
                check(x.outputFileCount == y.outputFileCount, "outputFileCount") &
                check(x.lYieldingCriterion == y.lYieldingCriterion, "lYieldingCriterion") &
                check(std::memcmp(x.outputSwitchesOff, y.outputSwitchesOff, sizeof x.outputSwitchesOff) == 0,
                      "outputSwitchesOff") &
                check(x.safetyFactorFormula == y.safetyFactorFormula, "safetyFactorFormula") &
                check(x.viewDimension == y.viewDimension, "viewDimension") &
                check(x.waterUnitWeight == y.waterUnitWeight, "waterUnitWeight") &
                check(x.atmosphericPressure == y.atmosphericPressure, "atmosphericPressure") &
                check(x.stiffnessCutoff == y.stiffnessCutoff, "stiffnessCutoff");
    for (int32_t s = 0; s < outsideStageControlCount; ++s) {
        const StageControlOptions &p = a.stages[s], &q = b.stages[s];
        // A stage entry is reported as a whole: the text names neither the stage nor the field.
        same &= check(p.timeIncrement == q.timeIncrement && p.timeDivision == q.timeDivision &&
                          p.loadSteps == q.loadSteps && p.relaxationRate == q.relaxationRate &&
                          p.listOption == q.listOption && p.stageFactorC == q.stageFactorC &&
                          p.consolidationStageValue == q.consolidationStageValue,
                      "a stage entry");
    }
    return same;
}

TEST_F(OutsideSolverOptionsFile, StressOptionsAndEveryStageEntryComeBackAsTheyWere) {
    buildModel();
    outsideSolverKind = outsideSolidConsolidation;
    OutsideSolverOptionSet& set = modelFileState.outsideSolverOptions;
    set.options.waterUnitWeight = 9.81;
    set.options.atmosphericPressure = 101.3;
    set.options.stiffnessCutoff = 2.5e-4;
    set.options.reanalysisFileCount = 12;
    set.options.outputSwitchesOff[2] = 1;
    set.options.safetyFactorFormula = 2;
    set.options.viewDimension = 2;
    for (int32_t s = 0; s < outsideStageControlCount; ++s) {
        // The values differ from stage to stage, so an entry read into the wrong stage shows up.
        // Stage 3, for example, gets the increment 15.7, 4 divisions, 7 load steps and the rate
        // 0.375. The fraction in the increment would be lost if it passed through an integer.
        set.stages[s].timeIncrement = 12.7 + s;
        set.stages[s].timeDivision = (int16_t)(s + 1);
        set.stages[s].loadSteps = (int16_t)(2 * s + 1);
        set.stages[s].relaxationRate = 0.125 * s;
        set.stages[s].listOption = 101;
        set.stages[s].consolidationStageValue = (int16_t)(s % 3);
    }
    // This has to be a copy: set refers to the live options, which are emptied before the file is
    // read back.
    const OutsideSolverOptionSet written = set;
    const std::string file = path("outside-stress.mtr");
    ASSERT_TRUE(writeTo(file));
    // The header holds 8-byte section positions from byte 120 on, one for each slot. A position
    // above zero means that the section was written.
    EXPECT_GT(valueAt<int64_t>(bytesOf(file), 120 + 8 * slotOutsideSolverOptions), 0);
    // Without emptying the options and the solver kind first, values left in memory would pass for
    // values read from the file.
    set = OutsideSolverOptionSet{};
    outsideSolverKind = outsideSolverNone;
    ASSERT_TRUE(readModelFile(file.c_str()));
    EXPECT_EQ(outsideSolverKind, outsideSolidConsolidation) << "the settings ride in the header";
    std::string why;
    EXPECT_TRUE(sameSet(written, modelFileState.outsideSolverOptions, why)) << why;
    EXPECT_EQ(modelFileState.outsideSolverOptions.stages[0].timeIncrement, 12.7);
}

TEST_F(OutsideSolverOptionsFile, SeepageTablesKeepEveryRowWhateverTheOtherTableHolds) {
    buildModel();
    outsideSolverKind = outsideVolumeSeepage;
    OutsideSolverOptionSet& set = modelFileState.outsideSolverOptions;
    set.options.maxIterations = 25;
    set.options.errorTolerance = 0.005;
    set.options.outputDimensions = 2;
    // Seven solution rows against two output rows: if both tables shared one count, either rows 2
    // to 6 would be lost or the output table would come back too long. The last solution row ends
    // at 12.7 * 7 with 8 divisions.
    set.solutionSteps.rowCount = 7;
    for (int32_t r = 0; r < 7; ++r) set.solutionSteps.rows[r] = TimeStepTableRow{12.7 * (r + 1), (int16_t)(r + 2)};
    set.outputSteps.rowCount = 2;
    set.outputSteps.rows[0] = TimeStepTableRow{10.0, 2};
    set.outputSteps.rows[1] = TimeStepTableRow{30.0, 4};
    const std::string file = path("outside-seepage.mtr");
    ASSERT_TRUE(writeTo(file));
    set = OutsideSolverOptionSet{};
    ASSERT_TRUE(readModelFile(file.c_str()));
    const OutsideSolverOptionSet& back = modelFileState.outsideSolverOptions;
    EXPECT_EQ(back.options.maxIterations, 25);
    EXPECT_EQ(back.options.errorTolerance, 0.005);
    EXPECT_EQ(back.options.outputDimensions, 2);
    ASSERT_EQ(back.solutionSteps.rowCount, 7);
    for (int32_t r = 0; r < 7; ++r) {
        // The same expression that filled the row gives the expected value, so an exact comparison
        // holds.
        EXPECT_EQ(back.solutionSteps.rows[r].endTime, 12.7 * (r + 1));
        EXPECT_EQ(back.solutionSteps.rows[r].divisions, r + 2);
    }
    ASSERT_EQ(back.outputSteps.rowCount, 2);
    EXPECT_EQ(back.outputSteps.rows[1].endTime, 30.0);
    EXPECT_EQ(back.outputSteps.rows[1].divisions, 4);
}

TEST_F(OutsideSolverOptionsFile, ADamagedSectionRefusesTheFileAndOtherEditionsWriteNone) {
    buildModel();
    outsideSolverKind = outsideVolumeSeepage;
    const std::string file = path("outside-damaged.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    // The damage is placed relative to this position, 4 + 2 * 6 = 16 bytes into the section. With
    // a position of zero it would land in the file header instead, hence the check that follows.
    const int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotOutsideSolverOptions);
    ASSERT_GT(at, 0);
    // The solution table's row count, past the table's 50 rows.
    setValueAt<int16_t>(bytes, (size_t)at + 4 + 2 * 6, 51);
    const std::string damaged = path("outside-damaged-2.mtr");
    putBytes(damaged, bytes);
    // Set after the file was written, so 33 exists in memory and not in the file. A reader that
    // stored options before finding the bad row count would overwrite it.
    modelFileState.outsideSolverOptions.options.maxIterations = 33;
    EXPECT_FALSE(readModelFile(damaged.c_str()));
    EXPECT_EQ(modelFileState.outsideSolverOptions.options.maxIterations, 33) << "the open model is kept";

    // The solver kind is still volume seepage here, so the missing section comes from the edition
    // and not from a model without an outside solver.
    productVariant = variantStandard;
    const std::string plain = path("standard.mtr");
    ASSERT_TRUE(writeTo(plain));
    EXPECT_EQ(valueAt<int64_t>(bytesOf(plain), 120 + 8 * slotOutsideSolverOptions), 0);
}

}  // namespace
