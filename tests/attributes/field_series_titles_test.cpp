// The value columns and their titles that a field set's series shows in the series table,
// by edition, family and kind.
#include <gtest/gtest.h>

#include "attributes/records/field_conditions.h"
#include "attributes/windows/series_dialogs.h"
#include "model/analysis_kind.h"
#include "platform/product_variants.h"

#include <string>

namespace {

class FieldSeriesTitles : public ::testing::Test {
protected:
    void TearDown() override {
        productVariant = variantStandard;
        analysisSettings.analysisFamily = analysisStructural;
    }
};

TEST_F(FieldSeriesTitles, EachEditionNamesTheColumnsOfItsKinds) {
    struct Case {
        ProductVariant variant;
        int16_t family;
        const char* titles[6];   // kinds 1 to 6, "-" where the title is not set
        int16_t codes[6];
    } cases[] = {
        {variantStandard, analysisHeat, {"T", "h", "q", "Q", "Q", "Q"}, {1, 2, 1, 1, 1, 1}},
        {variantStandard, analysisSeepage, {"H", "H", "q", "Q", "q", "Q"}, {1, 1, 1, 1, 1, 1}},
        {variantGeotechnical, analysisSeepage, {"H", "H", "q", "Q", "q", "Q"}, {1, 4, 1, 1, 1, 1}},
        {variantPreAndPostProcessing, analysisSeepage, {"H", "H", "q", "H", "Q", "-"}, {1, 1, 1, 1, 1, 1}},
        {variantDistributor, analysisSeepage, {"H", "-", "q", "H", "H", "H"}, {1, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        productVariant = c.variant;
        analysisSettings.analysisFamily = c.family;
        for (int16_t kind = 1; kind <= 6; ++kind) {
            SCOPED_TRACE(std::to_string(c.variant) + (c.family == analysisHeat ? " heat" : " seepage") + " kind " +
                         std::to_string(kind));
            FieldConditionSet set{};
            set.kind = kind;
            const char* titles[6] = {"-", "x", "x", "x", "x", "x"};
            setFieldSeriesColumnTitles(&set, titles);
            EXPECT_STREQ(titles[0], c.titles[kind - 1]);
            // Only heat convection has a second value column.
            EXPECT_STREQ(titles[1], c.family == analysisHeat && kind == 2 && c.variant == variantStandard ? "T" : "");
            for (int k = 2; k < 6; ++k) EXPECT_STREQ(titles[k], " ");
            EXPECT_EQ(getFieldSeriesColumnCode(&set), c.codes[kind - 1]);
        }
    }
}

}  // namespace
