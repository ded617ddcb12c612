// "Excel Output Items": the dialogs of File > "Save As Excel File..." that choose the
// model data and results the workbooks hold, and the command that writes them.
#pragma once

#include <cstdint>

constexpr uint16_t lineExcelItemsDialog = 151, continuumExcelItemsDialog = 152, heatExcelItemsDialog = 153,
                   seepageExcelItemsDialog = 154;

// The dialog of the open model's analysis kind.
uint16_t excelItemsDialogOfKind();
// Shows the dialog; on O.K. writes the workbooks. False on Cancel or a failed save.
bool exportStageWorkbooks();
