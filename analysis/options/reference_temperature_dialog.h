// "Reference Temperature Setting": the temperature at which a heat-stress coupled model
// is free of thermal strain, asked before an outside solver runs it.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

enum : uint16_t { referenceTemperatureDialog = 862 };
enum : int16_t { referenceTemperatureItem = 3 };

// True after O.K.; any other end puts back the value the dialog opened with.
bool showReferenceTemperatureDialog();
void initReferenceTemperatureDialog(WindowRef dialog);
// 1 O.K., -1 Cancel, 0 stay; an entry that reads as a number is stored as typed.
int32_t handleReferenceTemperatureCommand(WindowRef dialog, int16_t item);
