// Property sheets: one modal dialog whose pages, each a dialog template of its own, lie
// under a row of tabs, with "O.K." and "Cancel" below them.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// The template number and items of the sheet itself, as a modal dialog observer sees it.
constexpr uint16_t propertySheetTemplate = 65000;
constexpr int16_t propertySheetTabsItem = 12320;

struct PropertySheetPage {
    uint16_t templateNumber;        // the tab reads the template's title
    WindowProc procedure;
};
struct PropertySheetHeader {
    WindowRef owner;
    const char* caption;
    const PropertySheetPage* pages;
    int32_t pageCount;
    int32_t startPage;
};

// Runs the sheet modally. A page is built the first time its tab is chosen (the start
// page at once) and keeps its controls until the sheet ends. 1 for O.K., 0 for Cancel,
// -1 when the sheet cannot be made.
intptr_t runPropertySheet(const PropertySheetHeader& header);
// While a sheet runs: the window of a page (null while it is not built yet) and the page
// shown.
WindowRef getPropertySheetPage(WindowRef sheet, int32_t index);
int32_t getPropertySheetCurrentPage(WindowRef sheet);
