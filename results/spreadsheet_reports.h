// Spreadsheet reports: the model data and result sheets of the stage workbooks, the
// drivers that write one workbook, or one per stage, step or combination, and the
// commands of the File and Help menus that write workbooks.
#pragma once

#include <cstdint>
#include <vector>

// What the export writes: the input-data items of its dialog (the result items are the
// text report's, ReportOptions, and so is the step choice).
struct SpreadsheetExportRecord {
    uint8_t inputData = 1, nodalData = 1, elementData = 1, propertyData = 1, boundaryConditions = 1,
            loadConditions = 1, dynamicMotions = 1, insituStresses = 0;
    uint8_t computedResults = 1;
    uint8_t dialogActive = 0;      // from before the export dialog until its workbooks are written
    int32_t rangeItemsWritten = 0; // the progress of a range book: items written so far
};
SpreadsheetExportRecord& spreadsheetExport();

// The sheets of the open workbook.
void writeAnalysisTypeBlock();
void writeModelDataSheets();
void writeStepInformationSheets(int16_t stage);
// The chosen result sheets of the loaded step.
void writeResultSheets();
// The chosen result sheets of a step range, one row per node (or element node) and step.
void writeResultSheetsForRange(int16_t first, int16_t last, int16_t increment);

// Loads the results of a step, stage or combination of the analysis; false when none.
bool loadExportStep(int16_t step);
// The steps first, first + increment, ... up to and including last (an increment below 1
// counts as 1).
std::vector<int16_t> exportRangeSteps(int16_t first, int16_t last, int16_t increment);

// Writes the workbooks of the model as chosen; false when a workbook could not be saved.
bool generateStageWorkbooks();

