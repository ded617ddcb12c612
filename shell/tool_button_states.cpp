// The tool bars have no buttons yet, so there are no states to bring up to date.
#include "shell/tool_button_states.h"

void updateToolButtonStates() {}
