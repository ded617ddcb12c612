// The greenhouse "View Transform." dialog (template 7044): the view's three angles and its
// scale typed in and applied to the model view, the dialog staying open until "Close".
#pragma once

#include <cstdint>

constexpr uint16_t viewTransformTemplate = 7044;

// Angles about X, Y and Z (degrees) and the view scale (the zoom) as the dialog holds them.
extern double viewTransformValues[4];

// The modal dialog over the main frame, at its bottom right.
void showViewTransformDialog();
