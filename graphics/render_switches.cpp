// The OpenGL view switch and the display modes it renders.
#include "graphics/render_switches.h"

#include "graphics/view_projection.h"

uint8_t openGlViewFlag = 0;

bool isOpenGlRenderedMode() {
    if (!openGlViewFlag) return false;
    switch (DisplayMode) {
    case 2: case 3: case 4: case 6: case 11: case 16: case 17: return true;
    default: return false;
    }
}
