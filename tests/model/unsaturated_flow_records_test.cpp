// The unsaturated-flow edition's run options and initial profile: a new model's values,
// the kept copy, the records saved and reopened in either byte order, and what older
// files leave at the defaults.
#include "tests/model/model_file_fixture.h"

#include "model/model_file_layout.h"
#include "model/unsaturated_flow_records.h"
#include "platform/product_variants.h"

namespace {

// Runs its tests as the edition that owns these records, starting from default options and an
// empty profile. Both records are global, so a value left by one test would otherwise reach the
// next.
class UnsaturatedFlowRecords : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // The variant is switched before the reset because the reset does nothing in
        // variantStandard, as the first test shows.
        keptVariant = productVariant;
        productVariant = variantDistributor;
        resetUnsaturatedRunOptions();
        initialPressureProfile() = InitialPressureProfile{};
    }
    // The variant goes back last. A test may end in another edition, where the reset has no
    // effect; SetUp resets again under variantDistributor, so the next test of this fixture still
    // starts from the defaults.
    void TearDown() override {
        resetUnsaturatedRunOptions();
        initialPressureProfile() = InitialPressureProfile{};
        productVariant = keptVariant;
        ModelFileTest::TearDown();
    }
    // Clears the tables and the file state first, so what is compared afterwards was read from the
    // file. The round-trip test resets the options and the profile itself before calling this.
    bool reopen(const std::string& file) {
        clearModelTables();
        resetModelFileState();
        return readModelFile(file.c_str());
    }
    int16_t keptVariant = 0;
};

// Options that differ from the defaults these tests name, so a field that is lost on the way shows
// up as a mismatch. inputDataOnly is not set here because it is neither kept nor compared.
UnsaturatedRunOptions unusualOptions() {
    UnsaturatedRunOptions o;
    o.deleteAuxiliaryFiles = 1;
    o.createAuxiliaryDirectory = 0;
    o.historyNodeMode = historyNodesAll;
    // The count and the list are set separately and must agree: four times follow.
    o.outputTimeCount = 4;
    // Times a "%f" text would lose: the record keeps every bit.
    o.outputTimes = {1e-7, 0.1 + 0.2, 1.0 / 3.0, 12345.678901234567};
    o.uniformSpan = 1;
    o.solver = unsaturatedBiCgStabSolver;
    // This limit, the precision, the tolerance and the effective entries are the four values that
    // a file of version 110 leaves at their defaults.
    o.iterativeMaxIterations = 250;
    o.iterativePrecision = 1e-12;
    o.iterativeTolerance = 0.02;
    o.effectiveEntries = 30;
    o.consistentMass = 0;
    o.errorTolerance = 0.005;
    o.startingTime = 0.25;
    o.endingTime = 86400.0;
    o.initialSpan = 0.01;
    o.minimumSpan = 1e-8;
    o.maximumSpan = 3600.0;
    o.spanIncrementFactor = 1.25;
    o.spanDecrementFactor = 0.75;
    return o;
}

// Compares doubles exactly, without a tolerance, since the records are expected to keep every bit.
// A field added to the options needs a line here as well, or its loss goes unnoticed.
void expectSameOptions(const UnsaturatedRunOptions& a, const UnsaturatedRunOptions& b) {
    EXPECT_EQ(a.deleteAuxiliaryFiles, b.deleteAuxiliaryFiles);
    EXPECT_EQ(a.createAuxiliaryDirectory, b.createAuxiliaryDirectory);
    EXPECT_EQ(a.historyNodeMode, b.historyNodeMode);
    EXPECT_EQ(a.outputTimeCount, b.outputTimeCount);
    EXPECT_EQ(a.outputTimes, b.outputTimes);
    EXPECT_EQ(a.uniformSpan, b.uniformSpan);
    EXPECT_EQ(a.solver, b.solver);
    EXPECT_EQ(a.iterativeMaxIterations, b.iterativeMaxIterations);
    EXPECT_EQ(a.iterativePrecision, b.iterativePrecision);
    EXPECT_EQ(a.iterativeTolerance, b.iterativeTolerance);
    EXPECT_EQ(a.effectiveEntries, b.effectiveEntries);
    EXPECT_EQ(a.consistentMass, b.consistentMass);
    EXPECT_EQ(a.errorTolerance, b.errorTolerance);
    EXPECT_EQ(a.startingTime, b.startingTime);
    EXPECT_EQ(a.endingTime, b.endingTime);
    EXPECT_EQ(a.initialSpan, b.initialSpan);
    EXPECT_EQ(a.minimumSpan, b.minimumSpan);
    EXPECT_EQ(a.maximumSpan, b.maximumSpan);
    EXPECT_EQ(a.spanIncrementFactor, b.spanIncrementFactor);
    EXPECT_EQ(a.spanDecrementFactor, b.spanDecrementFactor);
}

TEST_F(UnsaturatedFlowRecords, ANewModelHasTheDefaultOptionsAndCancelPutsTheKeptOnesBack) {
    // A reference to the live record, so the defaults have to be checked before the assignment
    // below overwrites them.
    const UnsaturatedRunOptions& o = unsaturatedRunOptions();
    EXPECT_EQ(o.createAuxiliaryDirectory, 1);
    EXPECT_EQ(o.outputTimes, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(o.solver, unsaturatedSkylineSolver);
    EXPECT_EQ(o.iterativeMaxIterations, -1);
    EXPECT_EQ(o.effectiveEntries, 15);
    EXPECT_EQ(o.iterativePrecision, 1e-10);
    // Compared with each other and not with a number: a new model starts at the end of its first
    // span.
    EXPECT_EQ(o.startingTime, o.initialSpan);
    EXPECT_EQ(o.minimumSpan, 1e-6);
    EXPECT_EQ(o.maximumSpan, 0.2);

    unsaturatedRunOptions() = unusualOptions();
    // True keeps a copy and false puts it back. The copy must hold the whole list of times, as the
    // live list is cut from four to two before the restore.
    saveOrRestoreUnsaturatedRunOptions(true);
    // The dialog shortens the list (a times file of two) and changes the rest.
    unsaturatedRunOptions().outputTimes = {5.0, 6.0};
    unsaturatedRunOptions().outputTimeCount = 2;
    unsaturatedRunOptions().solver = unsaturatedPcgSolver;
    // Set after the copy was taken; it stays 1 through the restore, while the solver returns to
    // its kept value.
    unsaturatedRunOptions().inputDataOnly = 1;
    saveOrRestoreUnsaturatedRunOptions(false);
    expectSameOptions(unsaturatedRunOptions(), unusualOptions());
    EXPECT_EQ(unsaturatedRunOptions().inputDataOnly, 1) << "the input-only switch is the dialog's, not kept";

    // Other editions keep what they have.
    productVariant = variantStandard;
    resetUnsaturatedRunOptions();
    // A reset that took effect would have given the skyline solver.
    EXPECT_EQ(unsaturatedRunOptions().solver, unsaturatedBiCgStabSolver);
}

TEST_F(UnsaturatedFlowRecords, OptionsAndProfileComeBackFromTheFileInEitherByteOrder) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "other byte order" : "this byte order");
        unsaturatedRunOptions() = unusualOptions();
        // Refers to the global profile itself. That is why the expected tables are copied into
        // written, and why assigning an empty profile further down clears the live one.
        InitialPressureProfile& profile = initialPressureProfile();
        profile.on = 1;
        profile.method = profileWaterContentTable;
        profile.referenceX = 2.5;
        profile.referenceY = -7.25;
        profile.constantWaterContent = 0.31;
        // Two rows here and three in the other table, so exchanged tables or counts cannot pass.
        profile.pressureHeadTable = {{0.0, -3.0}, {1.5, -1.0}};
        profile.waterContentTable = {{0.0, 0.2}, {0.5, 0.25}, {1.0, 0.4}};
        const InitialPressureProfile written = profile;
        const std::string file = path("unsaturated.mtr");
        writeOtherByteOrder = swapped;
        ASSERT_TRUE(writeTo(file));
        // Put back before reading: the reader has to recognise the byte order from the file, not
        // from this flag.
        writeOtherByteOrder = false;
        resetUnsaturatedRunOptions();
        profile = InitialPressureProfile{};
        AnsweredMessageBoxes boxes;
        ASSERT_TRUE(reopen(file));
        // A file in the other byte order is read without a message to the user.
        EXPECT_TRUE(boxes.boxes().empty());
        expectSameOptions(unsaturatedRunOptions(), unusualOptions());
        const InitialPressureProfile& back = initialPressureProfile();
        EXPECT_EQ(back.on, 1);
        EXPECT_EQ(back.method, profileWaterContentTable);
        EXPECT_EQ(back.referenceX, 2.5);
        EXPECT_EQ(back.referenceY, -7.25);
        EXPECT_EQ(back.constantWaterContent, 0.31);
        EXPECT_EQ(back.pressureHeadTable, written.pressureHeadTable);
        EXPECT_EQ(back.waterContentTable, written.waterContentTable);
    }
}

TEST_F(UnsaturatedFlowRecords, OtherEditionsWriteNeitherRecord) {
    productVariant = variantStandard;
    const std::string file = path("standard.mtr");
    ASSERT_TRUE(writeTo(file));
    const std::string bytes = bytesOf(file);
    // The file keeps a table of 8-byte positions from byte 120 on, one for each slot. A position
    // of 0 means that the record was not written.
    EXPECT_EQ(valueAt<int64_t>(bytes, 120 + 8 * slotUnsaturatedRunOptions), 0);
    EXPECT_EQ(valueAt<int64_t>(bytes, 120 + 8 * slotInitialPressureProfile), 0);
}

// Applies composed parts directly, with a chosen version number, so no file of an older version is
// needed.
TEST_F(UnsaturatedFlowRecords, OlderVersionsKeepTheDefaultsOfWhatTheyDidNotStore) {
    const UnsaturatedRunOptionParts parts = composeUnsaturatedRunOptionParts(unusualOptions());
    struct Case {
        int16_t version;
        int32_t maxIterations, entries;
        double precision, tolerance;
    };
    // The same parts are applied twice. Version 110 leaves -1, 15, 1e-10 and 0.001 in place, while
    // 111 takes the stored 250, 30, 1e-12 and 0.02.
    for (const Case& c : {Case{110, -1, 15, 1e-10, 0.001}, Case{111, 250, 30, 1e-12, 0.02}}) {
        SCOPED_TRACE(c.version);
        UnsaturatedRunOptions o;
        applyUnsaturatedRunOptionParts(parts, c.version, o);
        EXPECT_EQ(o.iterativeMaxIterations, c.maxIterations);
        EXPECT_EQ(o.effectiveEntries, c.entries);
        EXPECT_EQ(o.iterativePrecision, c.precision);
        EXPECT_EQ(o.iterativeTolerance, c.tolerance);
        EXPECT_EQ(o.consistentMass, 0) << "the mass flag is read in every version";
        EXPECT_EQ(o.outputTimes, unusualOptions().outputTimes);
    }
    UnsaturatedRunOptionParts zeroSolver = parts;
    // Word 6 holds the solver; a stored 0 is read as the skyline solver.
    zeroSolver.words[6] = 0;
    UnsaturatedRunOptions o;
    applyUnsaturatedRunOptionParts(zeroSolver, currentModelFileVersion, o);
    EXPECT_EQ(o.solver, unsaturatedSkylineSolver);
    // No times stored: the list stays as it was.
    UnsaturatedRunOptionParts noTimes = parts;
    // Word 3 is the number of times. It is cleared together with the list so that the two still
    // agree.
    noTimes.words[3] = 0;
    noTimes.times.clear();
    // A new record is needed, since the call above has already put four times into this one.
    o = UnsaturatedRunOptions{};
    applyUnsaturatedRunOptionParts(noTimes, currentModelFileVersion, o);
    EXPECT_EQ(o.outputTimes, (std::vector<double>{0.0, 1.0}));

    InitialPressureProfile profile;
    profile.on = 1;
    profile.method = profileConstantWaterContent;
    profile.constantWaterContent = 0.3;
    InitialProfileParts profileParts = composeInitialProfileParts(profile);
    InitialPressureProfile back;
    // Version 106 leaves the constant water content at 0 although the parts hold 0.3; from the
    // same parts, version 107 takes it.
    applyInitialProfileParts(profileParts, 106, back);
    EXPECT_EQ(back.constantWaterContent, 0.0);
    applyInitialProfileParts(profileParts, 107, back);
    EXPECT_EQ(back.constantWaterContent, 0.3);
    // A profile that is off still gives its method.
    profile.on = 0;
    profile.method = profilePressureHeadTable;
    back = InitialPressureProfile{};
    applyInitialProfileParts(composeInitialProfileParts(profile), currentModelFileVersion, back);
    EXPECT_EQ(back.on, 0);
    EXPECT_EQ(back.method, profilePressureHeadTable);
}

TEST_F(UnsaturatedFlowRecords, AnOffProfileWritesOnlyItsThirtyWordsAndLongTablesAreRefused) {
    initialPressureProfile().on = 0;
    initialPressureProfile().method = profilePressureHeadTable;
    // One row, so that the record written later with the profile on has a table whose count can be
    // overwritten.
    initialPressureProfile().pressureHeadTable = {{0.0, -1.0}};
    const std::string file = path("off.mtr");
    ASSERT_TRUE(writeTo(file));
    std::string bytes = bytesOf(file);
    const int64_t at = valueAt<int64_t>(bytes, 120 + 8 * slotInitialPressureProfile);
    // A profile that is off still has a record; only its table is left out.
    ASSERT_GT(at, 0);
    EXPECT_EQ(valueAt<int16_t>(bytes, (size_t)at), 0);
    EXPECT_EQ(valueAt<int16_t>(bytes, (size_t)at + 2), profilePressureHeadTable);
    // Words 2 to 29 fill the rest of the fixed part, bytes 4 to 59 of the record.
    for (int k = 2; k < 30; ++k) EXPECT_EQ(valueAt<int16_t>(bytes, (size_t)at + 2 * k), 0);

    // A profile on with a count beyond the room of its table is a damaged file.
    initialPressureProfile().on = 1;
    ASSERT_TRUE(writeTo(file));
    bytes = bytesOf(file);
    // Looked up again because the file was rewritten with a longer profile record, so the earlier
    // position need not hold.
    const int64_t on = valueAt<int64_t>(bytes, 120 + 8 * slotInitialPressureProfile);
    // Byte 60 is the first after the thirty 2-byte words and holds the number of table rows. It is
    // raised from 1 to 21 without adding rows, and the read must fail.
    setValueAt<int16_t>(bytes, (size_t)on + 60, 21);
    putBytes(file, bytes);
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(reopen(file));
}

}  // namespace
