// A DXF drawing brought into the open model: its curves on merged points, its faces as
// surface meshes (one per connected group), its polygon meshes as one volume mesh of
// 8-node solids; and File > Import > "DXF (2D/3D)".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_system.h"

struct DxfDrawing;

// What the last import read, for the import's messages.
struct DxfImportRecord {
    std::string fileName;
    std::string versionLabel = "(No version number)";
    int32_t drawingUnits = 0;
    int32_t curvesAdded = 0, surfacesAdded = 0, volumesAdded = 0;
    WindowRef progressWindow{};              // "Importing DXF data and creating model..." while it runs
    int32_t progressStep = -1;               // of 40
    void (*progressWatcher)(WindowRef window) = nullptr;   // told after every change of the window
};
const DxfImportRecord& lastDxfImport();

constexpr uint16_t dxfProgressDialog = 163;
// Whoever wants to see the progress window as it changes (null: nobody).
void watchDxfProgress(void (*watcher)(WindowRef window));

// Appends the drawing to the model tables; end points merge with the model's points within
// CoincidenceTolerance.
void addDxfDrawingToModel(const DxfDrawing& drawing);
// Reads the file and adds it, placed by the user first when asked (false when cancelled).
// A file that cannot be read or is damaged is refused with a notice and leaves the model as
// it was; false then.
bool importDxfFile(const char* path, bool placed = false);
// The menu command: asks for the file, then has the user place it.
void importDxfDrawing();
