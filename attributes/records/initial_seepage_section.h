// The distributor edition keeps the model's initial seepage condition in the model file:
// one record behind the water-table and rainfall records, without a directory slot.
#pragma once

#include <cstdint>

// Writes the record at the file's current position; nothing in the other editions. A
// model read from a file without the record, with stored results and its condition never
// confirmed, is saved without it too: the results behind it are carried only while the
// sections end where they ended.
bool writeInitialSeepageSection();
// False makes the writer leave the record out as earlier builds did, for the tests of
// those files.
extern bool initialSeepageRecordWritten;
// Reads the record when present (files saved before it was kept end their model data at
// the rainfall records: the condition then is a new model's). The condition reaches the
// editor's record only at applyReadInitialSeepageCondition, once the whole file is read,
// so a refused file leaves the open model's. False for a record no table can hold.
bool readInitialSeepageSection(bool present);
void applyReadInitialSeepageCondition();
