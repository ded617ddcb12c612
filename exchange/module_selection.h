// The Module Selection of the edition with both solvers: a new model is begun in the
// geotechnical module or in the structural one, chosen on one of two picture buttons.
#pragma once

#include <cstdint>

#include "platform/product_variants.h"
#include "platform/window_system.h"

constexpr uint16_t moduleSelectionDialog = 178;
enum ModuleSelectionItem : int16_t { moduleGeotechnicalButton = 1, moduleStructuralButton = 2 };
// The pictures of the two buttons and the ones shown while the pointer is over them.
constexpr int16_t pictureGeotechnicalModule = 4131, pictureStructuralModule = 4132,
                  pictureGeotechnicalModuleHover = 4134, pictureStructuralModuleHover = 4135;

// Runs dialog 178 and gives the module chosen: the geotechnical variant for button 1,
// the standard one for button 2, Escape or the close box. It changes nothing: the caller
// turns the program when the module differs from the one running.
ProductVariant showModuleSelectionDialog();
// The picture a button shows now (one of the four above), 0 while the dialog is closed.
int16_t moduleButtonPicture(int16_t button);
