// Custom views (set and get), preset views and transition frames.
#pragma once

#include <cstdint>

#include "graphics/views/stored_views.h"
#include "model/model_file_layout.h"

void handleSetCustomViewMenu(int16_t position);
void handleGetCustomViewMenu(int16_t position);
void handlePresetViewMenu(int16_t position);
// Turns the view to the preset of the menu position (1 to 18); others only rebuild it.
void applyPresetView(int16_t position);

constexpr int16_t defaultTransitionFrameCount = 25;
// The View menu's custom-view item deletes (1) or stores (0) a view.
extern uint8_t customViewDeleteMode;
// Frames drawn from custom view 1 to custom view 2.
extern int16_t transitionFrameCount;
// A custom view is stored in the slot (1 to 5).
bool isCustomViewSlotUsed(int16_t slot);
// The model carries a view saved with it.
bool modelHasSavedView();

// Slots 0 to 4.
void storeCustomView(int16_t slot);
void restoreCustomView(int16_t slot);
// A new model has no custom views; a read one has those of its file.
void forgetCustomViews();
// The view kept in the slot (0 to 4), as the view transform takes it.
StoredView customSlotView(int16_t slot);
// The view of the transition at t (0 the first view, 1 the second): angles turned the
// short way, zoom and pans in proportion.
StoredView transitionFrameView(const StoredView& first, const StoredView& second, double t);
constexpr uint16_t transitionFramesTemplate = 579;
// "View Transition Frames": the count typed there, 5 to 9999.
void editTransitionFrameCount();
// Draws the frames from custom view 1 to 2 and ends on view 2; a missing view is told.
void makeTransitionFrames();
