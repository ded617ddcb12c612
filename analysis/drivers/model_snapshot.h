// A set-aside view of the model tables: the heads, counts and capacities of the record
// tables and a copy of the analysis element list, so that a run that changes what the
// tables show can put the whole model back exactly as it found it.
#pragma once

#include <cstdint>

#include "model/model_tables.h"

struct ModelSnapshot {
    ModelTables tables;              // the element list of this copy is not used
    Element** elements;              // own copy of the element list
    int32_t elementCount;
    int32_t elementNodeCount;        // element-node result positions
    int16_t propertySetCount;
    int16_t boundarySetCount;
    int16_t loadSetCount;
};

// The model a command set aside while another one is built in the tables (an import,
// the stage models being stored); the Solve command lets go of what a run left here.
extern ModelSnapshot* setAsideModel;

ModelSnapshot* createModelSnapshot();
void captureModelSnapshot(ModelSnapshot* snapshot);
// The tables back as captured; staged models take the captured element list, others
// collect it again from the meshes; node DOF counts over every stage.
void restoreModelSnapshot(const ModelSnapshot* snapshot);
// The model tables show the whole captured model again (the stage in hand is let go).
void activateSnapshotMesh(const ModelSnapshot* snapshot);
// Frees the record only, nothing of the model.
void freeModelSnapshot(ModelSnapshot* snapshot);
