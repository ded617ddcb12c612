// A set-aside view of the model tables: the heads, counts and capacities of the record
// tables and of the attribute set tables, and a copy of the analysis element list, so that
// a run that changes what the tables show, or builds a second model in fresh tables, can
// put the whole model back exactly as it found it.
#pragma once

#include <cstdint>

#include "attributes/records/attribute_set_tables.h"
#include "model/model_tables.h"

struct ModelSnapshot {
    ModelTables tables;              // the element list of this copy is not used
    Element** elements;              // own copy of the element list
    int32_t elementCount;
    int32_t elementNodeCount;        // element-node result positions
    int32_t systemVectorLength;      // captured, never restored
    // The attribute set tables (16-bit counts kept at their own width).
    PropertySet** propertySets;
    int16_t propertySetCount;
    int32_t propertySetCapacity;
    PropertySet** secondFieldPropertySets;
    int16_t secondFieldPropertySetCount;
    int32_t secondFieldPropertySetCapacity;
    BoundarySet** boundarySets;
    int16_t boundarySetCount;
    int32_t boundarySetCapacity;
    PropertyLayer** propertyLayers;
    int16_t propertyLayerCount;
    int32_t propertyLayerCapacity;
    LoadSet** loadSets;
    int16_t loadSetCount;
    int32_t loadSetCapacity;
    LoadSet* currentLoadSet;
    int16_t loadCombinationCount;
    DynamicMotionSet** motionSets;
    int16_t motionSetCount;
    int32_t motionSetCapacity;
    FieldConditionTable fieldSets[3];
    LocalAxisSet** localAxisSets;
    int16_t localAxisSetCount;
    int16_t localAxisSetCapacity;
    ConnectivitySet** connectivitySets;
    int16_t connectivitySetCount;
    int32_t connectivitySetCapacity;
};

// The model a command set aside while another one is built in the tables (an import,
// the stage models being stored); the Solve command lets go of what a run left here.
extern ModelSnapshot* setAsideModel;

ModelSnapshot* createModelSnapshot();
void captureModelSnapshot(ModelSnapshot* snapshot);
// The tables back as captured; staged models take the captured element list, others
// collect it again from the meshes; node DOF counts over every stage.
void restoreModelSnapshot(const ModelSnapshot* snapshot);
// The same, by the name the callers that switch between two models use.
void applyModelSnapshot(const ModelSnapshot* snapshot);
// The model tables show the whole captured model again (the stage in hand is let go).
void activateSnapshotMesh(const ModelSnapshot* snapshot);
// Frees the record only, nothing of the model.
void freeModelSnapshot(ModelSnapshot* snapshot);

// A second model: empty node, point, curve, primitive, surface, volume, load-set and
// motion-set tables at the current capacities; the first model's tables are the caller's
// (captured in a snapshot before). Property, boundary, field, local-axis and connectivity
// sets and layers stay shared by both models.
void allocateFreshModelTables();
// Frees the current model's meshes, curves, primitives, nodes, points, load sets and
// motion sets with their tables; the shared sets are not touched.
void freeCurrentModelTables();
// Frees the model the snapshot names and keeps the current one current; the snapshot
// must not be restored afterwards (its record is still the caller's).
void releaseSnapshotModel(const ModelSnapshot* snapshot);
// Lets go of setAsideModel: the model it names is freed unless it is the current one,
// and the record with it.
void clearSetAsideModel();
