// The "Adaptive Process" window of the error-reduction cycles.
#pragma once

#include "platform/window_system.h"

extern WindowRef adaptiveProcessWindow;    // null while closed; its drawing starts 20 pixels down
