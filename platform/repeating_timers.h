// Timers bound to no window: the message loop calls the routine every period until the
// timer is stopped, also while a modal dialog runs its own loop.
#pragma once

#include <cstdint>

// Returns the timer's number (above 0), or 0 when there is no message loop to run it.
int32_t startRepeatingTimer(int32_t milliseconds, void (*tick)());
void stopRepeatingTimer(int32_t timer);
