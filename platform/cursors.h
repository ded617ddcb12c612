// Pointer cursors by name and by tool.
#pragma once

void loadCursors();
void showArrowCursor();
void showCrossCursor();
void showWaitCursor();
