// The switch that sends the views through OpenGL.
#pragma once

#include <cstdint>

// True while the views are drawn through OpenGL; the GDI image copies then do nothing.
extern uint8_t openGlViewFlag;

// True when OpenGL rendering is on and the display mode is one it renders.
bool isOpenGlRenderedMode();
