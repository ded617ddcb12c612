// The enabled, greyed and pressed states of the tool buttons.
#pragma once

// Brings the tool buttons up to date with the view mode, the open windows,
// the analysis kind and the solution state.
void updateToolButtonStates();
