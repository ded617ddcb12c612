// The dialogs of the mesh text import and export: "Import Mesh in Text Format" (191) and
// "Save Mesh in Text Format" (192), and the commands behind them.
#pragma once

#include <cstdint>

// The choices the two dialogs share; they last while the program runs.
struct MeshTextChoices {
    uint8_t volumeMeshKind = 0, surfaceMeshKind = 0, curveKind = 0, propertyNumbers = 0;
    uint8_t nodeNumbering = 1;              // 1 the program's own convention, 0 the alternative one
    double limitAngle = 10.0;
    uint8_t checkOrientation = 0, includeAllBoundarySurfaces = 0;
    uint8_t selectedOnly = 0;
    int16_t numberFormatIndex = 2;          // the twelve text formats, not the reports' eleven
};
const MeshTextChoices& meshTextChoices();

constexpr uint16_t meshTextImportDialog = 191, meshTextExportDialog = 192;

// File > Import > "Mesh Data in Text": the dialog, then the file; true when a file was read.
bool showMeshTextImportDialog();
// File > Save As Text > "Mesh Data": presets the kinds from the model, the dialog, then the
// file; true when a file was written.
bool showMeshTextExportDialog();
