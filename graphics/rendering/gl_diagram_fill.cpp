// Member diagrams drawn through OpenGL. The fill goes into the depth buffer only after
// the outline and the axis, so that the translucent area never hides its own lines.
#include "graphics/rendering/gl_diagram_fill.h"

#include "geometry/curve_display_points.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

// Draws one member's diagram from the shared curve point buffer, following the settings in
// glDiagramFill. With fill on, the same area is drawn twice, first as blended colour without depth
// writes, then, after the outline and axis, as depth without colour. Both passes call
// fillMemberDiagramArea, so they cover the same polygons. The buffer and the record must be filled
// in before the call, and each drawing resets axisLeftOut.
GlDiagramFillRecord glDiagramFill = {0, 1, 1, 0};

void fillMemberDiagramArea(const double axisStart[3], const double axisEnd[3]) {
    const CurvePointBufferRecord& b = CurvePointBuffer;
    const int32_t n = b.pointCount;
    if (n <= 0 || !b.parameters || !b.values) return;
    std::vector<std::array<double, 3>> axis((size_t)n);
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) axis[(size_t)i][(size_t)k] = (1 - b.parameters[i]) * axisStart[k] + b.parameters[i] * axisEnd[k];
    for (int32_t i = 1; i < n; ++i) {
        // A step backwards in parameter gives a negative difference and is skipped too.
        if (b.parameters[i] - b.parameters[i - 1] < 1e-6) continue;
        const double v0 = b.values[i - 1], v1 = b.values[i];
        const double *a0 = axis[(size_t)i - 1].data(), *a1 = axis[(size_t)i].data();
        // A zero at one end still counts as one sign: the product is 0 and the quad narrows to a
        // point there.
        if (glDiagramFill.diagramKind == diagramKindFilledWhole || v0 * v1 >= 0) {
            glBegin(GL_QUADS);
            glVertex3dv(a0), glVertex3dv(b.points[i - 1]), glVertex3dv(b.points[i]), glVertex3dv(a1);
            glEnd();
            continue;
        }
        // Values 3 and -1 give f = 3 / 4 = 0.75, three quarters along the step. Opposite signs
        // closer than 1e-6 take the middle instead of dividing by almost nothing.
        const double f = std::fabs(v0 - v1) >= 1e-6 ? v0 / (v0 - v1) : 0.5;
        double z[3];
        for (int k = 0; k < 3; ++k) z[k] = (1 - f) * a0[k] + f * a1[k];
        glBegin(GL_TRIANGLES);
        glVertex3dv(a0), glVertex3dv(b.points[i - 1]), glVertex3dv(z);
        glVertex3dv(b.points[i]), glVertex3dv(a1), glVertex3dv(z);
        glEnd();
    }
}

void drawMemberDiagramGl(const double axisStart[3], const double axisEnd[3]) {
    const CurvePointBufferRecord& b = CurvePointBuffer;
    const bool fill = glDiagramFill.fillOn != 0;
    if (fill) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(0.8, 0.8, 0.8, 0.5);
        fillMemberDiagramArea(axisStart, axisEnd);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    int32_t s = 0, e = b.pointCount;
    if (fill) {
        // The range is half open: with ten points and both ends left out, points 1 to 8 are
        // joined.
        s = glDiagramFill.includesFirstPoint ? 0 : 1;
        e = glDiagramFill.includesLastPoint ? b.pointCount : b.pointCount - 1;
    }
    glColor4d(0, 0, 1, 1);
    glBegin(GL_LINE_STRIP);
    for (int32_t i = s; i < e; ++i) glVertex3dv(b.points[i]);
    glEnd();
    if (!glDiagramFill.axisLeftOut) {
        glColor4d(0, 0, 0, 1);
        glBegin(GL_LINES);
        glVertex3dv(axisStart);
        glVertex3dv(axisEnd);
        glEnd();
    }
    glDiagramFill.axisLeftOut = 0;
    if (fill) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        fillMemberDiagramArea(axisStart, axisEnd);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}
