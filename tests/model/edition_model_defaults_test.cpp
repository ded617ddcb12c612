// What an edition changes in a model once it has been read.
#include <gtest/gtest.h>

#include "exchange/outside_solvers.h"
#include "model/edition_model_defaults.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

namespace {

TEST(ProductVariants, DistributorDropsStagesAfterAModelIsRead) {
    productVariant = variantDistributor;
    analysisSettings.staged = 1;
    // A nonzero count beside the staged switch, so that both zeros below must come from the call.
    stageTables.stageCount = 12;
    applyVariantDefaultsAfterModelRead();
    EXPECT_EQ(analysisSettings.staged, 0);
    EXPECT_EQ(stageTables.stageCount, 0);

    productVariant = variantPreAndPostProcessing;
    setOutsideSolverProjectDefaults();
    // Set after the project defaults, so the 2 expected below comes from the call that follows and
    // not from them.
    analysisSettings.gravityDirection = 1;
    applyVariantDefaultsAfterModelRead();
    EXPECT_EQ(analysisSettings.gravityDirection, 2);

    productVariant = variantStandard;
    analysisSettings.staged = 1;
    // The counterpart of the first block: under the standard variant the 3 stages survive the same
    // call.
    stageTables.stageCount = 3;
    applyVariantDefaultsAfterModelRead();
    EXPECT_EQ(stageTables.stageCount, 3);
}

}  // namespace
