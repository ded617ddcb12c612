// Property sets, sections and property curves. Start-up, reset and display turns;
// LEAST: the state they set arrives with the subsystem itself.
#include "attributes/records/property_sets.h"

#include "attributes/records/property_set_records.h"
#include "attributes/windows/soil_function_editor.h"

void initSectionLibrary() {}
void initElementPropertyDialogTables() {}
void initSectionEditor() {}
void resetSoilFunctions() { resetSoilEditorState(); }
void clearPropertySetSlots() { resetPropertySetTableSlots(); }
