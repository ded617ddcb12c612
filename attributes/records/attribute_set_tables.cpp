// The one instance of the attribute set tables of the open model, and the reset of the
// set lists a new model starts without.
#include "attributes/records/attribute_set_tables.h"

#include "attributes/records/connectivity_sets.h"
#include "attributes/records/dynamic_motion_sets.h"
#include "attributes/records/field_conditions.h"
#include "attributes/records/load_combinations.h"
#include "attributes/records/loads.h"
#include "attributes/records/local_axis_sets.h"
#include "platform/memory_blocks.h"

AttributeSetTables attributeSetTables = {};

void resetAttributeSetLists() {
    AttributeSetTables& a = attributeSetTables;
    clearLoadSets();
    a.loadSetTable = static_cast<LoadSet**>(releaseBlock(a.loadSetTable));
    a.loadSetCapacity = 0;
    clearLoadCombinations();
    clearAllLocalAxisSets();
    a.localAxisSetTable = static_cast<LocalAxisSet**>(releaseBlock(a.localAxisSetTable));
    a.localAxisSetCapacity = 0;
    clearFieldConditionTables();
    freeConnectivitySetTable();
    freeDynamicMotionSetTable();
    a.loadCombinationsOn = 0;
}
