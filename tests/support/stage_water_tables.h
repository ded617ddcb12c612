// Stage copies of water tables and rainfall given as a user leaves them, and the check that
// a changed analysis set-up emptied them.
#pragma once

#include <gtest/gtest.h>

#include "analysis/drivers/seepage_slope.h"

// Every copy a level water table (10 + its index) and a defined rainfall; both switches on.
inline void giveStagesWaterTablesAndRainfall(int32_t copies) {
    ASSERT_TRUE(sizeWaterTableData(copies, copies));
    WaterTableData& d = waterTable.waterTableData;
    for (int32_t i = 0; i < copies; i++) {
        d.waterTables[i].kind = waterTableByLevel;
        d.waterTables[i].flagB = 1;
        d.waterTables[i].level = 10.0 + i;
        d.rainfalls[i].defined = 1;
        d.rainfalls[i].values[1] = -1.0;
    }
    copyWaterTableDefinition(liveWaterTable, d.waterTables[0]);
    copyRainfallDefinition(liveRainfall, d.rainfalls[0]);
    waterTable.waterTableDefined = 1;
    d.rainfallOn = 1;
}

// Switches off and every copy empty, the count kept; with emptied false the copies hold
// what giveStagesWaterTablesAndRainfall gave them.
inline void expectStagesWaterTablesAndRainfall(int32_t copies, bool emptied) {
    const WaterTableData& d = waterTable.waterTableData;
    EXPECT_EQ(waterTable.waterTableDefined, emptied ? 0 : 1);
    EXPECT_EQ(d.rainfallOn, emptied ? 0 : 1);
    EXPECT_EQ(liveWaterTable.flagA, emptied ? 0 : 1);
    EXPECT_EQ(liveRainfall.defined, emptied ? 0 : 1);
    ASSERT_EQ(d.waterTableCount, copies);
    ASSERT_EQ(d.rainfallCount, copies);
    for (int32_t i = 0; i < copies; i++) {
        EXPECT_EQ(d.waterTables[i].flagB, emptied ? 0 : 1) << "stage " << i;
        EXPECT_EQ(d.waterTables[i].level, emptied ? 0.0 : 10.0 + i) << "stage " << i;
        EXPECT_EQ(d.rainfalls[i].defined, emptied ? 0 : 1) << "stage " << i;
    }
}

inline void dropStagesWaterTablesAndRainfall() {
    freeWaterTableData();
    clearWaterTableDefinition(liveWaterTable);
    clearRainfallDefinition(liveRainfall);
}
