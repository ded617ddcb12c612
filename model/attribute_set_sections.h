// The load set, load combination and local axis set sections of the model file: their
// writers (through the write buffer, after the numbering pass) and readers (through
// the read window, into tables that the reader fills from empty).
#pragma once

#include <cstdint>

struct ConnectivitySet;
struct DynamicMotionSet;
struct FieldConditionSet;
struct LocalAxisSet;

bool writeLoadSetSection();
bool writeLocalAxisSetSection();

// Reads the load sets and, when combinationCount > 0, the combinations. A target that
// names nothing is dropped with a notice; a count or length the data cannot hold fails.
bool readLoadSection(int32_t loadSetCount, int32_t combinationCount);
// The local axis records are made before the geometry sections, which name them.
bool createLocalAxisSetRecords(int32_t count);
bool readLocalAxisSetSection();
// A set's position in its table for the geometry records; -1 for none.
int32_t localAxisSetNumber(const LocalAxisSet* set);
LocalAxisSet* localAxisSetAt(int32_t position);

// The three field-condition tables in the form of the running edition. Their sets are
// numbered first, so the geometry records can name them.
void numberFieldConditionSets();
bool writeFieldConditionSetSection();
// The count of a table as the summary gives it: 0 for a table the edition does not write.
int32_t writtenFieldConditionCount(int16_t table);
// The records are made before the geometry sections, which name them.
bool createFieldConditionSetRecords(const int32_t counts[3]);
bool readFieldConditionSetSection();
// Takes out of the first table the sets that distributor files before version 110 marked
// as removed, with every link to them; the later sets move up. Runs once the sections
// that name sets by their stored positions are read.
void dropFieldConditionSetsRemovedInTheFile();
// A set's number in its table for the geometry records; -1 for none.
int32_t fieldConditionSetNumber(int16_t table, const FieldConditionSet* set);

// Connectivity sets (name and the two end-release bytes) and dynamic motion sets (name,
// kind and by kind their form, history, parameters and direction values). Both are
// numbered before the geometry records name them.
void numberConnectivityAndMotionSets();
int32_t connectivitySetNumber(const ConnectivitySet* set);
int32_t dynamicMotionSetNumber(const DynamicMotionSet* set);
bool writeConnectivitySetSection();
bool writeDynamicMotionSetSection();
// The records are made before the geometry sections, which name them.
bool createConnectivityAndMotionSetRecords(int32_t connectivityCount, int32_t motionCount);
bool readConnectivitySetSection();
bool readDynamicMotionSetSection();

// The scale of the field boundary values' arrows (the model file state's), written only
// when it is not the default; a factor beyond the trackbar's reach or a negative or
// unreal reference fails.
bool fluxArrowSettingsHeld();
bool writeFluxArrowSection();
bool readFluxArrowSection();
