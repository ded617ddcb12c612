// The catalogue of the modal dialogs whose procedures belong to the shell: the
// templates each procedure runs, its headline, the window that owns it, its
// procedure pattern and the subsystem whose initialiser and handler it calls.
#pragma once

#include <cstdint>

enum DialogOwnerWindow : uint8_t { ownerFrame = 0, ownerView = 1, ownerContourDisplay = 2 };

struct DialogCatalogueRow {
    uint16_t templates[4];     // 0 ends the list
    const char* headline;
    const char* procedure;
    uint8_t owner;             // DialogOwnerWindow
    const char* pattern;       // the letters of the procedure patterns, e.g. "B+H (cleared)"
    const char* ownerFolder;   // the folder of the subsystem that fills and reads the dialog
};

// The row of the template; null when no row lists it.
const DialogCatalogueRow* findDialogCatalogueRow(uint16_t templateNumber);
int32_t dialogCatalogueRowCount();
const DialogCatalogueRow* dialogCatalogueRow(int32_t index);
// Runs the dialog of the template through its procedure; a dialog whose owner
// has not arrived says so plainly and gives 0.
intptr_t runCatalogueDialog(uint16_t templateNumber);
