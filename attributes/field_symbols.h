// The field conditions in the view while the field window is open: objects of other sets
// in pink, those of the window's current set in purple, chosen by the set's family and kind.
#pragma once

void drawFieldSymbols();
