// The static family of the analysis options (templates 818, 820, 821, 824, 825, 834):
// solution stage, nonlinear increments, the factor search and the load step divisions.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void initStaticOptionsDialog(WindowRef dialog);
int32_t handleStaticOptionsCommand(WindowRef dialog, int16_t item, uint16_t notification);
// With either switch on: the method, precision and iteration controls; with the safety
// factor on: the maximum factor list.
void updateFactorSearchControls(WindowRef dialog, bool safety, bool failure);
// The entry of the maximum-factor list that shows the factor (7 "No limit").
int16_t showMaximumFactorChoice(double factor);
void setMaximumFactorByChoice(int32_t entry);
// The load increments field (1 to 500) and an iteration count field (0 to 10000):
// a refused entry is a notice and the kept value back. The increments uncheck the
// divisions box when the dialog has one (divisionsItem not 0).
void editLoadIncrementCount(WindowRef dialog, int16_t item, int16_t divisionsItem);
void editIterationCount(WindowRef dialog, int16_t item, int16_t* target);
// A real field within [low, high], or not below 0: a refused entry is the notice and
// the kept value back.
void editBoundedReal(WindowRef dialog, int16_t item, double low, double high, const char* notice, double* target);
void editPositiveReal(WindowRef dialog, int16_t item, const char* notice, double* target);
bool showLoadStepDivisionsDialog();
void initLoadStepDivisionsDialog(WindowRef dialog);
int32_t handleLoadStepDivisionsCommand(WindowRef dialog, int16_t item);
