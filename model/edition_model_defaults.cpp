// Edition defaults of a read model: the distributor edition runs no stages, the
// pre- and post-processor takes gravity from its outside-solver settings.
#include "model/edition_model_defaults.h"

#include "attributes/records/in_situ_stress.h"
#include "exchange/outside_solvers.h"
#include "model/project_setup.h"
#include "model/stage_table.h"
#include "platform/product_variants.h"

void applyVariantDefaultsAfterModelRead() {
    if (productVariant == variantDistributor) {
        analysisSettings.staged = 0;
        stageTables.stageCount = 0;
    } else if (productVariant == variantPreAndPostProcessing) {
        analysisSettings.gravityDirection = outsideSolverGravityDirection;
        // The in-situ stresses act along the same gravity.
        inSituStress.inSituStressField.verticalDirection = outsideSolverGravityDirection;
    }
}
