// The selection record of the session: empty lists and no selection at start.
#include "session/selection_state.h"

SelectionState selectionState = {};
