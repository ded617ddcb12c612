// The "Section Reinforcement" editor (dialog 522) of a geometric or drawn frame section: bars
// added from typed or clicked places, picked, duplicated (521) and moved (520) on a
// plot of the oriented outline, with the transformed section's values beneath it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct ReinforcementBar;
struct ReinforcementList;
struct SectionConstants;

constexpr uint16_t reinforcementEditorDialog = 522, duplicateReinforcementDialog = 521,
                   moveReinforcementDialog = 520;
enum : int16_t {
    barAddButton = 3, barDuplicateButton = 4, barDeleteButton = 5, barMoveButton = 6,
    barOriginLeftBottom = 7, barOriginCentroid = 8, barOriginMidPoint = 9, barOriginCorners = 10,
    barCircleRadio = 11, barRectangleRadio = 12, barPositionZ = 13, barPositionY = 14,
    barWidthField = 15, barHeightField = 16, barRatioField = 17, barPlotItem = 18,
    barWidthLabel = 19, barHeightLabel = 20, barHintLine = 21, barSummaryLine = 22,
    barOffsetZField = 3, barOffsetYField = 4, barSetsField = 5
};

// Fills one bar about the pixel, its sizes times the scale (pixels per model unit), in the
// current brush.
void fillBarAtPixel(const ReinforcementBar& bar, int32_t x, int32_t y, double scale);
// Runs the editor over the list of a geometric shape (bars in the shape's frame about its
// centroid); the list is turned by the orientation while the editor is open. 1 O.K., -1
// Cancel, which puts the list back as it was.
intptr_t openReinforcementEditor(ReinforcementList* list, int16_t shape, const double* dimensions, int16_t orientation);
// The same over a drawn outline: its rings (material at even nesting, about the bare
// centroid, before the orientation) and its bare constants.
intptr_t openReinforcementEditorOverOutline(ReinforcementList* list,
                                            const std::vector<std::vector<std::array<double, 2>>>& rings,
                                            const SectionConstants& bare, int16_t orientation);

// The plot's pixel (client coordinates of the plot item) of a point in the oriented frame,
// for whoever clicks on it; false while the editor is closed.
bool reinforcementPlotPixel(const double point[2], int32_t* x, int32_t* y);
// The display origin (outline frame) the position fields count from.
bool reinforcementDisplayOrigin(double origin[2]);
// The list being edited (oriented); null while the editor is closed.
const ReinforcementList* reinforcementsInEditor();
