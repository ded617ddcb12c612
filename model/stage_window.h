// The sequential-stage window and its exit.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern WindowRef stageWindow;           // null while closed

// Closes the stage window (and the attribute window under it) unless the new
// command is one that works inside it.
void closeStageWindowUnlessKept(int16_t newCode);
