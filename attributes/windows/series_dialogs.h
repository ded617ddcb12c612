// Time series edited as tables in a modal dialog: one edit buffer of rows (a time and
// up to six values), the rows added, deleted and cleared, the current row's fields,
// and the openers of the load, motion, damping and field tables; the tables' text file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct LoadSet;
struct FieldConditionSet;
struct DynamicMotionSet;

constexpr uint16_t loadTimeSeriesDialog = 535;
constexpr uint16_t motionTimeSeriesDialog = 537;
constexpr uint16_t modalDampingSeriesDialog = 540;
constexpr uint16_t fieldTimeSeriesDialog = 548;
constexpr uint16_t seriesFormatDialog = 209;
constexpr uint16_t timeHistoryViewerDialog = 551;
constexpr int32_t seriesRowLimit = 32000;
constexpr int32_t seriesRowStep = 500;

enum SeriesDialogControl : int16_t {
    seriesAdd = 3, seriesDelete = 4, seriesExport = 5, seriesImport = 6, seriesList = 11, seriesRowLabel = 12,
    seriesFirstField = 13, seriesScaleFactor = 20, seriesClearAll = 181, seriesResponseSpectrum = 182,
    seriesShowGraph = 183, seriesFormatHelp = 184
};

struct SeriesEditState {
    int16_t rowCount;
    int16_t currentRow;     // -1 when there is none
    int16_t columnCount;    // the time and the value columns
};

// The buffer: rows of seven doubles, the time in column 0; capacity in rows.
extern double (*seriesRows)[7];
extern int32_t seriesRowCapacity;
extern SeriesEditState seriesEditState;
extern int16_t seriesValueCount;
extern int16_t seriesLoadKind;
extern const char* seriesColumnTitles[6];
extern WindowRef seriesDialog;

// Room for rows plus two; false (with the message) beyond the limit.
bool ensureDynamicLoadStepCapacity(int32_t rows);
void initSeriesDialog();
// Non-zero ends the dialog with that result: 1 O.K., -1 Cancel.
int16_t handleSeriesCommand(int16_t control, uint16_t notification);
void showCurrentSeriesRow();
void insertSeriesRow();
void deleteSeriesRow();
void clearSeriesRows();
void setLoadSeriesColumnTitles(bool relative);
// The motion's direction titles ("Dx".."Drz", "V..", "A..") by the analysis kind and the
// motion type of the open table.
void setMotionSeriesColumnTitles();
// The buffer as a series text file: the file-type code, kind, row count and item count,
// then each row's time and items, written so that they read back to the same doubles.
std::string formatSeriesText(int16_t code, int16_t kind, int16_t items);
// The Export and Import of the open table, by its opener; nothing outside a series table.
void exportSeriesFile();
void importSeriesFile();
// The "?" of the load and motion tables: the file format with a sample.
void showSeriesFormatHelp();
// "Show Graph": the time-history graph of the open table's rows; the row chosen there
// becomes the table's current row.
void showTimeHistoryViewer();
// What the "Response Spectrum" button runs on the edited rows (the result views register it);
// without one the button says it is not there.
typedef void (*SeriesSpectrumRoutine)(const double (*rows)[7], int32_t count);
void setSeriesSpectrumRoutine(SeriesSpectrumRoutine routine);
// Runs the "Load Time Series" dialog on the step table of the set; true on O.K.,
// when the table holds the edited rows (at least one).
bool editLoadSeries(LoadSet* set);
// Runs the "Dynamic Motion Series" dialog on the set's steps, one column a direction of the
// node; on O.K. the set takes the rows (at least one) and the current row as its step.
bool editMotionSeries(DynamicMotionSet* set);
// Runs the "Modal Damping Ratio" table on rows of (frequency, ratio) pairs; on O.K.
// *table (owned, replaced) and *rows hold the edited rows, at least one.
bool editModalDampingSeries(double** table, int32_t* rows);
// Runs the "Rainfall Intensity Data" table on (time, intensity) pairs; on O.K. a table of
// another positive row count gives *pairs (owned, replaced) that many, and every row's
// values go into its pair. An emptied table leaves the pairs as they were. True on O.K.
bool editRainfallIntensitySeries(double (**pairs)[2], int32_t* count);
// The value columns a field set's series shows: two for heat convection (coefficient and
// ambient temperature), one otherwise.
int16_t getFieldSeriesColumnCode(const FieldConditionSet* set);
void setFieldSeriesColumnTitles(const FieldConditionSet* set, const char* titles[6]);
// Whether series data of the kind may go into the current field set's table (a head
// for a head, a flux for a flux, a source for a source); says why not.
bool checkFieldKindCompatible(int16_t kind);
// A series file after its code, read whole and closed: seven columns a row into rows, the
// row count, the file's kind and item count; false, with the notice, for a bad header, a
// kind other than the table's that kindTaken turns down, more items than itemLimit, or a
// row that does not read.
bool readSeriesRows(FILE* file, int16_t tableKind, bool (*kindTaken)(int16_t), int16_t itemLimit,
                    std::vector<double>* rows, int16_t* count, int16_t* kind = nullptr, int16_t* items = nullptr);
// Runs the field series dialog on the set's series (a set without one shows one row at
// time 0 of its values); on O.K. the series takes the table and *row the table's current
// row. False on Cancel, the series as it was.
bool editFieldConditionSeries(FieldConditionSet* set, int16_t* row);
