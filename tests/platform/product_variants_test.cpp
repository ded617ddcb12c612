// The edition predicates answer by the edition code.
#include <gtest/gtest.h>

#include "platform/product_variants.h"

namespace {

// Sets the global productVariant to one code after another and compares eight predicates with the
// expected answers in the row. Codes 0 and 1 make two predicates true, their own and the combined
// one.
struct VariantCase {
    int16_t code;
    bool standard, flow, standardOrFlow, distributor, geotechnical, processing, outside, greenhouse;
};

TEST(ProductVariants, EachPredicateAnswersOnlyItsOwnCode) {
    // The booleans follow the field order of VariantCase. Code 4 belongs to no predicate, so its
    // row expects false eight times.
    const VariantCase cases[] = {
        {0, true, false, true, false, false, false, false, false},
        {1, false, true, true, false, false, false, false, false},
        {2, false, false, false, true, false, false, false, false},
        {3, false, false, false, false, true, false, false, false},
        {6, false, false, false, false, false, true, false, false},
        {-1, false, false, false, false, false, false, true, false},
        {-3, false, false, false, false, false, false, false, true},
        {4, false, false, false, false, false, false, false, false},
    };
    for (const VariantCase& c : cases) {
        productVariant = c.code;
        SCOPED_TRACE(c.code);
        EXPECT_EQ(isStandardVariant(), c.standard);
        EXPECT_EQ(isFlowVariant(), c.flow);
        EXPECT_EQ(isStandardOrFlowVariant(), c.standardOrFlow);
        EXPECT_EQ(isDistributorVariant(), c.distributor);
        EXPECT_EQ(isGeotechnicalVariant(), c.geotechnical);
        EXPECT_EQ(isPreAndPostProcessingVariant(), c.processing);
        EXPECT_EQ(isOutsideSolverVariant(), c.outside);
        EXPECT_EQ(isGreenhouseVariant(), c.greenhouse);
    }
    // The variable outlives the test, so later tests in the process start from code 0 again.
    productVariant = 0;
}

}  // namespace
