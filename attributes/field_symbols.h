// The field conditions in the view, while the field window is open or the display switch
// is on: objects of other sets in pink, those of the window's current set in purple,
// chosen by the set's family and kind.
#pragma once

void drawFieldSymbols();
