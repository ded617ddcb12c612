// The default single-span house set up afresh, with its member property sets and no model
// yet: what the greenhouse tests of the house's figures start from.
#pragma once

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "model/model_tables.h"

inline void startAfresh() {
    resetGreenhouseDefinition();
    resetGreenhouseHouseSetup();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 1, houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2;
    middleNodesOnSide = middleNodesOnPurlin = 0, middleNodesOnRoof = 2;
    clearModelTables();
    createDefaultMemberPropertySets();
}
