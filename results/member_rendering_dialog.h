// "Truss-Frame Rendering Options": how frame and truss members are drawn as solids;
// "Embedded Bar Rendering Options": how embedded bars are drawn.
// The options are process-wide and are not stored with the model; every change takes
// effect at once (there is no Cancel).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

extern uint8_t memberJointFinishing;        // member solids closed at the joints
extern int16_t renderOversampling;          // 1 off, 4 anti-aliased member faces
extern double frameSectionMagnification;    // > 0
extern double barSectionMagnification;      // > 0, for embedded bars
extern double minRenderSegments;            // whole number > 0, along a member or bar
extern double deformedRenderSegments;       // whole number > 0, while deformed

// Modal over the main window; returns when "OK" is pressed.
void showTrussFrameRenderingDialog();
void initTrussFrameRenderingDialog(WindowRef dialog);
// A field's value above 0 is taken as it is typed; O.K. with a field holding anything
// else gives its notice, shows the value in force again and keeps the dialog open.
// Returns 0 to keep the dialog open.
intptr_t handleTrussFrameRenderingCommand(WindowRef dialog, int16_t control);

// Modal over the main window; returns when "OK" is pressed. Sets `embeddedBarRendering`
// (0 bars not shown, 1 chained line, 2 single line, 3 double line, 4 shading), the
// section shape mode and the segment count that the members' dialog shows too.
void showEmbeddedBarRenderingDialog();
void initEmbeddedBarRenderingDialog(WindowRef dialog);
// As the members' dialog: returns 0 to keep the dialog open.
intptr_t handleEmbeddedBarRenderingCommand(WindowRef dialog, int16_t control);
