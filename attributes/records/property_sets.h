// Property sets, sections and property curves.
#pragma once

#include <cstdint>

void initSectionLibrary();
void initElementPropertyDialogTables();
void initSectionEditor();
void resetSoilFunctions();
void clearPropertySetSlots();
