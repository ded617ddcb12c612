// The states of the tool bar buttons.
// LEAST: the tool bars have no buttons yet, so there are no states to bring up to date.
#include "shell/tool_button_states.h"

void updateToolButtonStates() {}
