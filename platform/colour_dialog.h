// The window system's colour dialog: a start colour and 16 custom colours in, the
// colour the user takes out.
#pragma once

#include "platform/device_contexts.h"
#include "platform/window_system.h"

constexpr int32_t customColourCount = 16;

// Opens the modal colour dialog over the owner; true and the chosen colour on OK,
// false on Cancel or when no window system runs.
bool chooseColourWithDialog(WindowRef owner, ColorRef start, const ColorRef custom[customColourCount], ColorRef* chosen);

// Tests and automation answer the colour dialog through this: it is called once the
// dialog is up, with the colour and the custom colours the dialog shows; it sets
// accept and, to take a colour other than the shown one, the colour.
struct ColourDialogAnswer {
    bool accept;
    ColorRef colour;
};
typedef void (*ColourDialogResponder)(ColorRef shown, const ColorRef custom[customColourCount], ColourDialogAnswer* answer);
void setColourDialogResponder(ColourDialogResponder responder);
