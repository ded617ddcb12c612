// Handle of the freeform section editor's dialog.
// LEAST: the editor arrives with the section dialogs.
#include "attributes/windows/section_editor_window.h"

WindowRef sectionEditorDialog = nullptr;
PixelRect sectionEditorDrawingRect = {0, 0, 0, 0};
