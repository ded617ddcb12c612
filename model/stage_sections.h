// The stage section of a staged model (the stage table, the in-situ stress field and the
// per-stage assignments of every object) and the step data of a model without
// stages. The writers go through the write buffer, the readers through the read
// window; a reader refuses counts the tables cannot hold.
#pragma once

#include <cstdint>

// Staged models only: the whole stage table with the per-stage slots.
bool writeStageSection();
// Models without stages: the in-situ stress field, while one is defined.
bool writeStepData();

// Reads what writeStageSection wrote into an empty stage table; afterwards the
// first stage is current and its assignments are live.
bool readStageSection();
bool readStepData();

// Models without stages whose in-situ field is not defined (a defined one travels with
// the step data) but holds a table or a switch: the table, its edited mark, the switches
// and the four reals. Files of models without such settings have no section.
bool hasUnstagedInSituSettings();
bool writeUnstagedInSituSection();
// Read after the step data: it takes the field whole, and refuses counts out of range.
bool readUnstagedInSituSection();

// A staged export writes only the stages exportFromStage to exportToStage (0-based, the
// range kept inside the table); the ordinary saves clear the switch.
extern bool stageRangeExport;
extern int16_t exportFromStage, exportToStage;
// The stages a save writes: the first one's position and their count.
int32_t firstWrittenStage();
int32_t writtenStageCount();
