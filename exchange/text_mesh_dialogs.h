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
    uint8_t helpPage = 0;                   // the "?" help: 1 the data kinds, 0 the element order
    // The help page's own choices: they follow the dialog's rules but never change the above.
    uint8_t helpVolume = 0, helpSurface = 0, helpCurve = 0, helpProperty = 0, helpQuadratic = 1;
};
const MeshTextChoices& meshTextChoices();

constexpr uint16_t meshTextImportDialog = 191, meshTextExportDialog = 192;
// The "?" help of the two dialogs: the data kinds or the element order (185), the limit
// angle (199) and the boundary surfaces (206).
constexpr uint16_t meshTextKindsHelpDialog = 185, limitAngleHelpDialog = 199, boundarySurfacesHelpDialog = 206;
// The picture the kinds help shows for its present choices: 3051-3054 and 3059-3062 for the
// data kinds, 3055 and 3056 for linear and quadratic element order.
int32_t meshTextHelpPicture();

// File > Import > "Mesh Data in Text": the dialog, then the file; true when a file was read.
bool showMeshTextImportDialog();
// File > Save As Text > "Mesh Data": presets the kinds from the model, the dialog, then the
// file; true when a file was written.
bool showMeshTextExportDialog();
