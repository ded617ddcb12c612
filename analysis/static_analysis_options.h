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
bool showLoadStepDivisionsDialog();
void initLoadStepDivisionsDialog(WindowRef dialog);
int32_t handleLoadStepDivisionsCommand(WindowRef dialog, int16_t item);
