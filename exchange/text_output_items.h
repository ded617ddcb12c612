// The "Text Output Items" dialog that chooses what the results text report lists, and
// the Save As Text command that asks for the file and writes the report.
#pragma once

#include <cstdint>

// True on O.K.
bool showTextOutputItemsDialog();
// File > Save As Text > Input & Output.
void saveResultsAsText();
