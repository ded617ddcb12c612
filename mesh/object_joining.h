// Edit > "Link / Merge" and "Separate" on curves: selected curves joined end to end into
// one chain of segments (one table entry), and chains split back into single curves.
#pragma once

#include <cstdint>

// True when the curves became one chain; the notices say why not.
bool linkSelectedCurves();
// Every selected chain's later segments become curves of their own, appended.
bool separateSelectedCurves();
// "Link / Merge" by the highlight kind: curves linked, nodes absorbed.
void linkOrMergeSelection(int16_t highlightKind);
