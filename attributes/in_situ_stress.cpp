// The in-situ stress field and its defaults.
#include "attributes/in_situ_stress.h"

#include "attributes/boundary_conditions.h"
#include "model/analysis_kind.h"
#include "platform/product_variants.h"

InSituStressField inSituStressField;

// Sets the method, switches, row counts and table to defaults; gravity, factors and datum belong
// to resetInSituStageFields.
void resetInSituStressField() {
    InSituStressField& f = inSituStressField;
    inSituStressDefined = 0;
    f.method = elevationTable;
    f.verticalDirection = analysisSettings.gravityDirection;
    f.referenceIsGroundSurface = false;
    f.camClayVariables = false;
    f.addElementDepth = false;
    f.tableEdited = false;
    f.rowCount = 0;
    // Capacity and row width must agree: 11 values in the geotechnical variant, 9 otherwise.
    f.tableColumnCapacity = f.valuesPerRow = isGeotechnicalVariant() ? 11 : 9;
    for (auto& row : f.stressTable)
        for (double& v : row) v = 0;
}

void resetInSituStageFields(double modelGravity, double unitGravity) {
    InSituStressField& f = inSituStressField;
    // Zero, negative or tiny model gravity falls back: 0 with a unitGravity of 9.81 gives 9.81.
    f.gravityAcceleration = modelGravity > 0.0001 ? modelGravity : unitGravity;
    f.horizontalFactor1 = f.horizontalFactor2 = 1.0;
    f.datumLevel = 0;
    f.currentRow = 0;
}
