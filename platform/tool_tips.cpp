// The tool-tip switch of the display options; on until the options say otherwise.
#include "platform/tool_tips.h"

uint8_t toolTipsEnabled = 1;

bool tipsEnabledFor(WindowRef) { return toolTipsEnabled != 0; }
