// The whole-model line pictures drawn without OpenGL (hidden lines, hidden lines with
// the back dimmed, outlines, the broken mesh) and the logo that "Backgound Title" puts
// into the picture.
#pragma once

#include <cstdint>

void redrawModelHiddenLine(bool rebuild);
void redrawModelHiddenLineDimmed(bool rebuild);
void redrawModelFacePass(bool rebuild);
void redrawModelOutlineWithBack();
void overlayModelOutlineInWhite();
void redrawBrokenMeshView();

// The logo's place in the view image: (10, 5) for each new model until the user drags it.
struct ViewLogoPlacement {
    int32_t left, top, right, bottom;
    uint8_t placed;
};
extern ViewLogoPlacement viewLogo;
// Draws the logo into the current target (AND: its white leaves the picture as it is).
void drawViewLogo(bool show);
void moveViewLogo(int32_t x, int32_t y);
// The logo's height and width in pixels (tool state words 22 and 23); a new size makes
// the logo afresh.
void setViewLogoSize(int32_t height, int32_t width);
// A new or opened model puts the logo back at its first place.
void forgetViewLogoPlacement();
