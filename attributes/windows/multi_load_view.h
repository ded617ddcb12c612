// The "Multi-Load View": which load combination case the result views show, alone or
// as a weighted sum of the marked cases, and the entry the result views call to offer it.
#pragma once

#include <cstdint>

#include "attributes/records/load_combinations.h"
#include "platform/window_system.h"

// The view's state: the chosen entry of its list (1 the combined cases, k + 2 case k
// alone), its instant update, its rows and the combined settings kept while one case
// is shown alone.
struct MultiLoadViewState {
    int16_t entry;
    uint8_t instantUpdate;
    int16_t firstRow, visibleRows;
    uint8_t savedShown[maxLoadCombinations];
    double savedFactors[maxLoadCombinations];
};
extern MultiLoadViewState multiLoadView;
extern WindowRef multiLoadViewWindow;   // null while closed

// Opens the Multi-Load View in a linear load-combination analysis. It opens on the first
// case alone: true when that changed the cases shown or their weights, so that values
// read for the display before are another case's.
bool openLoadCaseViewer();
void openMultiLoadView();
void closeMultiLoadView(int16_t newCode);
void handleMultiLoadViewCommand(int16_t control, int16_t notification);

// Case k alone, at factor 1.
void showSingleLoadCase(int16_t k);
void saveLoadCaseView();
void restoreLoadCaseView();
// The first case alone, every factor 1.
void resetLoadCaseView();
