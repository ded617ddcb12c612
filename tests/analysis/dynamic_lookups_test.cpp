// The names of the analysis types and the lookups of stored result steps.
#include <gtest/gtest.h>

#include "analysis/drivers/dynamic_drivers.h"
#include "analysis/drivers/analysis_control.h"
#include "model/analysis_kind.h"
#include "model/model_file_layout.h"
#include "model/result_area_writer.h"
#include "model/work_lists.h"

#include <string>

namespace {

// Code -1 is a named case that writes two blanks, and codes 24 and 28 share one name, so a name
// does not lead back to a single code.
TEST(AnalysisTypeNames, NamesOfTheTableAndUnknownCodesLeaveTheBufferAlone) {
    struct Case {
        int16_t code;
        const char* name;
    } cases[] = {{-1, "  "},         {0, "plane stress"},       {2, "axisymmetric structure"}, {5, "3-D solid structure"},
                 {9, "3-D frame"},   {15, "volume seepage"},    {21, "line heat"},             {22, "Axisymmetric shell"},
                 {24, "cutoff"},     {28, "cutoff"},            {29, "Impermeable"}};
    for (const Case& c : cases) {
        char buffer[64] = "unchanged";
        formatAnalysisTypeName(buffer, c.code);
        EXPECT_STREQ(buffer, c.name) << c.code;
    }
    // These codes lie in gaps between named ones and past them; the prefilled text shows that the
    // formatter writes nothing for them, not even an empty string.
    for (int16_t code : {16, 20, 23, 25, 27, 30, 51}) {
        char buffer[64] = "unchanged";
        formatAnalysisTypeName(buffer, code);
        EXPECT_STREQ(buffer, "unchanged") << code;
    }
}

// Works on the global settings and step catalogue, so the settings are copied before each test and
// put back after it, and the list is emptied.
class DynamicCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        kept = analysisSettings;
        analysisSettings.structuralKind = 0;
        analysisSettings.fieldKind = kindNone;
        analysisSettings.dynamic = 1;
        analysisSettings.staged = 0;
        // Must follow the settings above, since the kind is worked out from them.
        resolveAnalysisKind();
        ResultStepList* list = &resultArea.resultStepCatalogue[dynamicStepList];
        buildResultStepList(list, 10, true, 0.5, 0, 29);
    }
    void TearDown() override {
        resizeResultStepList(&resultArea.resultStepCatalogue[dynamicStepList], 0);
        analysisSettings = kept;
    }
    AnalysisSettings kept;
};

TEST_F(DynamicCatalogue, RecordsOfDisplayedStepsAndTheirTimes) {
    // Steps 0, 10, 20 and 29 are stored.
    EXPECT_TRUE(hasResultStepIndexMap());
    EXPECT_EQ(mapResultStepIndex(2), 20);
    // Record 1 is step 10, and its time counts from one step length: (10 + 1) * 0.5 = 5.5.
    EXPECT_DOUBLE_EQ(getResultStepValue(1), 5.5);
    int32_t offset = -1;
    EXPECT_EQ(findResultStepRecord(10, &offset), 1);
    EXPECT_EQ(offset, 0);
    // A step between two stored ones gives the record before it and the distance from it: 25 - 20
    // = 5.
    EXPECT_EQ(findResultStepRecord(25, &offset), 2);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(findResultStepRecord(-1, &offset), -1);
}

TEST_F(DynamicCatalogue, AStaticAnalysisHasNoCatalogue) {
    // The list filled in SetUp is still there, yet once the kind is resolved again indices map to
    // themselves and times read zero.
    analysisSettings.dynamic = 0;
    resolveAnalysisKind();
    EXPECT_EQ(mapResultStepIndex(7), 7);
    EXPECT_DOUBLE_EQ(getResultStepValue(1), 0.0);
}

}  // namespace
