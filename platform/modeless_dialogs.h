// Modeless panels, the passing notice and the window globals of the panels.
#pragma once

#include "platform/window_system.h"

extern WindowRef activePanel;          // the current modeless panel
extern WindowRef secondaryPanel;       // a second panel beside it
extern WindowRef passingNoticeWindow;  // the one passing notice

void closePassingNotice();
