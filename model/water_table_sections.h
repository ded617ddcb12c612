// The water-table and rainfall records of the model file: written behind the stage
// section or the step data without a slot of their own, one record per stage of a
// staged model with stages, else one.
#pragma once

#include <cstdint>

// The model summary words of the two switches: the switch, plus 10 when the records are
// kept per stage.
int32_t waterTableSummaryWord();
int32_t rainfallSummaryWord();

bool writeWaterTables();
bool writeRainfall();
// Reads the records the two summary words announce, at the current read position.
bool readWaterTableSection(int32_t waterTableWord);
bool readRainfallSection(int32_t rainfallWord);
