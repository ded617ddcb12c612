// The truss panel count of each span of a multi-span house: even counts that keep the
// panel width about equal across spans of unequal width.
#pragma once

#include <cstdint>

// Every span's count becomes the chosen trussPanelCount.
void copyTrussPanelCountToSpans();
// The chosen count spread over the house: one panel width for all spans.
void computeTrussPanelWidths();
// The spans beside a moved column line (0 .. spanCount) counted again with the panel
// width of the stretch around them.
void rebalanceTrussPanels(int16_t columnLine);
// The count of span i for panel width w: the nearest whole number, raised when odd.
void setSpanTrussPanelCount(int16_t span, double width);
// The column lines spaced one span width apart about the middle of the house: spanCount + 1
// lines from -spanCount x width / 2. A single span is as wide as its crest; spans of a
// multi-span house are as wide as their base, as the frames are built.
void computeColumnPositions();
