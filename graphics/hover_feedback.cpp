// Hover feedback after a redraw.
// LEAST: no highlight or tip is kept yet, so there is nothing to redraw.
#include "graphics/hover_feedback.h"

void refreshHoverAfterRedraw() {}
