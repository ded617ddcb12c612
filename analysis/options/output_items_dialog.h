// "Analysis Output Items": which result quantities an analysis writes (864, or 865 for
// seepage), each check box the switch of one output item of the model's option words.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum OutputItemsDialog : uint16_t { outputItemsDialog = 864, seepageOutputItemsDialog = 865 };
// Field switches in the option words: quantity, flux, flux norm, direction, gradient,
// gradient norm, then the seepage pore pressure.
constexpr int16_t firstFieldOutputWord = 16, porePressureOutputWord = 22;

void showAnalysisOutputItemsDialog();
void initOutputItemsDialog(WindowRef dialog);
// 1 O.K., -1 Cancel (the switches of the opening come back), 0 stay.
int32_t handleOutputItemsCommand(WindowRef dialog, int16_t item);
// The option word of a check box, -1 for none.
int16_t outputWordOfItem(int16_t item);
