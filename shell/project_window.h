// Edit > Project: the tool window that flattens the selected curves or surface meshes onto
// a grid plane or the current construction plane, or drapes surface meshes on a surface of
// scattered points read from a text file; one Edit > Undo takes the copies back.
#pragma once

#include <cstdint>

struct PlatformWindow;

// Window items.
constexpr int16_t projectButton = 1, projectReadButton = 2, projectCurveRadio = 3, projectSurfaceRadio = 4,
                  projectXyRadio = 5, projectYzRadio = 6, projectZxRadio = 7, projectPlaneRadio = 8,
                  projectDataPointsRadio = 9, projectDeleteOriginalBox = 10;

struct ProjectWindowRecord {
    PlatformWindow* window;        // null while closed
    // The last projection, while Undo or Redo may act on it.
    int16_t undoKind;              // 1 curves, 2 surface meshes, 0 nothing to undo
    uint8_t undoable, redoable;
    int32_t firstCopy;             // table count before the copies were appended
    int32_t copyCount;
};
ProjectWindowRecord& projectWindow();

void openProjectWindow();
void handleProjectWindowCommand(int16_t item);
void closeProjectWindow(int16_t newCode);
void registerProjectCommandExit();

// Projects the selection of the source kind onto the settings' target; true when copies
// were made (or the meshes draped).
bool projectSelection(int16_t target);
// The copies of the last projection leave the table and the sources are selected again;
// Redo projects them again.
bool undoProjection();
bool redoProjection();
bool canUndoProjection();
bool canRedoProjection();
