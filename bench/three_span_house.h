// The benchmarks' three-span "10-Multi-1" house of 7 m spans, defined but not yet built.
#pragma once

#include "greenhouse/greenhouse_definition.h"
#include "greenhouse/greenhouse_frame_geometry.h"
#include "greenhouse/greenhouse_setup_dialog.h"
#include "shell/fresh_model.h"

#include <cstdint>

inline void setUpThreeSpanHouse(int16_t rafters) {
    startFreshModel();
    resetGreenhouseDefinition();
    houseSetup.houseVariant = 0, houseSetup.spanCount = 3, houseSetup.multiSpanHouseType = multiSpanTenMultiOne;
    houseSetup.lengthUnit = 0, houseSetup.sectionUnit = 2, houseSetup.isDoubleRoof = 0;
    simpleArchHouse = 0;
    GreenhouseDefinition& d = greenhouseDefinition;
    d.baseWidth = d.crestWidth = 7.0;
    d.sideHeight = 3.0, d.crestHeight = 4.5, d.roofArcRadius = 5.0;
    d.windShieldWidth = 0.8, d.isAutomaticShieldWidth = 0, d.isHorizontalButtress = 1;
    d.sidePurlinsPerSide = 2, d.archPurlinsPerSide = 2;
    d.rafterCount = rafters, d.rafterInterval = 1.0;
    for (int16_t i = 0; i <= 3; ++i) d.columnPositions[i + 1] = (i - 1.5) * d.baseWidth;
}
