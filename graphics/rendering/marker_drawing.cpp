// Point markers in the window-system form and the OpenGL form.
#include "graphics/rendering/marker_drawing.h"

#include "graphics/rendering/curve_drawing.h"
#include "graphics/rendering/gl_view.h"
#include "graphics/rendering/render_switches.h"
#include "graphics/views/view_projection.h"
#include "model/model_records.h"
#include "platform/drawing_primitives.h"
#include "platform/drawing_targets.h"
#include "platform/print_job_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// Draws the marker symbols in two forms that share the type numbers: whole-pixel shapes through
// the window system, and OpenGL shapes laid out in window pixels and turned back into model
// coordinates. drawMarkerAtModelPoint chooses between them from the open frame and the output
// target. Both forms, and the picking measure, first test the marker's centre against the view
// rectangle, so a marker centred just outside vanishes even where its arms would reach in. The
// picking measure draws nothing and only updates the shared pickPass.
bool insideViewRect(PixelPoint p) {
    const PixelRect& r = ViewState.windowRect;
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Pixel size n, scaled by the print factor on the printer.
int32_t size(int32_t n) { return OutputTarget == outputToPrinter ? (int32_t)(n * printScale) : n; }

void outline(int32_t left, int32_t top, int32_t right, int32_t bottom) { drawRectangleOutline(left, top, right, bottom); }
void fill(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    fillRectWithCurrentBrush(PixelRect{left, top, right, bottom});
}
void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

// The OpenGL vertex of a window point (y from the top) at the marker's depth.
void vertexAt(double x, double y, double depth) {
    GLint viewport[4] = {glView.viewport[0], glView.viewport[1], glView.viewport[2], glView.viewport[3]};
    double p[3];
    // OpenGL counts window rows from the bottom, so y is flipped: with a viewport height of 600,
    // row 100 from the top becomes 500. The matrices come from glView because this runs between
    // glBegin and glEnd, where OpenGL may not be queried; they must match the ones in force, or
    // the vertex lands on another pixel.
    gluUnProject(x, glView.viewportHeight - y, depth, glView.modelview, glView.projection, viewport, &p[0], &p[1],
                 &p[2]);
    glVertex3dv(p);
}

// The corners go round the edge in order, so one list serves both GL_QUADS and GL_LINE_LOOP; a
// diagonal order would give a bow tie.
void squareGl(GLenum mode, double left, double top, double right, double bottom, double depth) {
    glBegin(mode);
    vertexAt(left, top, depth);
    vertexAt(right, top, depth);
    vertexAt(right, bottom, depth);
    vertexAt(left, bottom, depth);
    glEnd();
}

// A line strip does not close itself, so it needs one point more than the polygon: 9 points at
// steps of pi / 4 end where they began, while a disc takes 8.
void circleGl(GLenum mode, double x, double y, double radius, int points, double step, double depth) {
    glBegin(mode);
    for (int i = 0; i < points; ++i) vertexAt(x + radius * std::cos(i * step), y + radius * std::sin(i * step), depth);
    glEnd();
}

}  // namespace

void drawPointMarker(PixelPoint point, int16_t type) {
    if (!insideViewRect(point)) return;
    int32_t x = point.x, y = point.y;
    // On the printer each offset is scaled and truncated on its own: at a print scale of 1.5, s1
    // is 1, s2 is 3 and s3 is 4.
    int32_t s1 = size(1), s2 = size(2), s3 = size(3), s4 = size(4), s5 = size(5);
    switch (type) {
    case markerFilledSquare: case markerFilledSquareAlt: fill(x - s1, y - s1, x + s2, y + s2); break;
    case markerHollowSquare:
        outline(x - s1, y - s1, x + s2, y + s2);
        // The outline goes round the point, and its centre pixel is put back to the background, so
        // a line drawn earlier through the point does not show there.
        setPixelToBackground(x, y);
        break;
    case markerCross:
        line(x - s2, y - s2, x + s3, y + s3);
        line(x + s2, y - s2, x - s3, y + s3);
        break;
    case markerLargeCross:
        line(x - s3, y - s3, x + s4, y + s4);
        line(x + s3, y - s3, x - s4, y + s4);
        break;
    case markerCircle: frameEllipse(x - s4, y - s4, x + s5, y + s5); break;
    case markerSmallCircle: frameEllipse(x - s3, y - s3, x + s4, y + s4); break;
    case markerLargeFilledSquare: fill(x - s2, y - s2, x + s3, y + s3); break;
    case markerLargeSquare: outline(x - s2, y - s2, x + s3, y + s3); break;
    case markerTinyCircle: frameEllipse(x - s1, y - s1, x + s2, y + s2); break;
    // This box is even, from x - 2 to x + 2 at scale 1; the other circles reach one pixel further
    // on the right and bottom, as from x - 3 to x + 4.
    case markerMidCircle: frameEllipse(x - s2, y - s2, x + s2, y + s2); break;
    case markerDisc: fillEllipse(x - s4, y - s4, x + s5, y + s5); break;
    case markerSmallDisc: fillEllipse(x - s3, y - s3, x + s4, y + s4); break;
    case markerTinyDisc: fillEllipse(x - s2, y - s2, x + s2, y + s2); break;
    case markerFrame: outline(x - 7, y - 7, x + 8, y + 8); break;
    default: break;
    }
}

void drawMarkerAtModelPoint(const double coordinates[3], int16_t type) {
    if (openGlViewFlag && OutputTarget != outputToPrinter) {
        drawPointMarkerGl(coordinates, type);
        return;
    }
    int32_t window[2];
    projectPointToWindow(coordinates, window);
    drawPointMarker(PixelPoint{window[0], window[1]}, type);
}

void drawMarkerAtPoint(const ModelPoint* point) {
    if (point) drawMarkerAtModelPoint(point->coordinates, markerHollowSquare);
}

void drawPointMarkerGl(const double coordinates[3], int16_t type) {
    double window[3];
    projectPointToWindowGl(coordinates, window);
    // The cast truncates toward zero, so a position of -0.5 counts as pixel 0 and still passes
    // when the rectangle starts at 0.
    if (!insideViewRect(PixelPoint{(int32_t)window[0], (int32_t)window[1]})) return;
    bool onGrid = isPointOnGridPlane(coordinates);
    double b = onGrid ? 3 : 2, c = onGrid ? 5 : 4;
    // Only x is shifted, by half a pixel more for the larger grid-plane marker, which keeps the
    // squares on one centre. For a point at x = 100 the filled square runs from 98 to 101 off the
    // grid and from 97.5 to 101.5 on it, both centred on 99.5.
    double X = window[0] - (onGrid ? 1.5 : 1.0), Y = window[1], depth = window[2];
    constexpr double pi = 3.141592653589793;
    // With lighting on, the current colour would not be used as it stands. Lighting stays off
    // after the return, so a caller that draws lit faces next must turn it on again.
    glDisable(GL_LIGHTING);
    switch (type) {
    case markerFilledSquare: case markerFilledSquareAlt: squareGl(GL_QUADS, X - 1, Y - 1, X + b, Y + b, depth); break;
    case markerHollowSquare: squareGl(GL_LINE_LOOP, X - 1, Y - 1, X + b, Y + b, depth); break;
    case markerCross: case markerLargeCross: {
        double h = type == markerCross ? c : 6;
        glBegin(GL_LINES);
        vertexAt(X - h, Y - h, depth);
        vertexAt(X + h, Y + h, depth);
        vertexAt(X + h, Y - h, depth);
        vertexAt(X - h, Y + h, depth);
        glEnd();
        break;
    }
    case markerCircle: circleGl(GL_LINE_STRIP, X, Y, 6, 9, pi / 4, depth); break;
    case markerSmallCircle: circleGl(GL_LINE_STRIP, X, Y, c, 9, pi / 4, depth); break;
    case markerLargeFilledSquare: squareGl(GL_QUADS, X - b, Y - b, X + c, Y + c, depth); break;
    case markerLargeSquare: squareGl(GL_LINE_LOOP, X - b, Y - b, X + c, Y + c, depth); break;
    case markerTinyCircle: circleGl(GL_LINE_STRIP, X, Y, 1, 7, pi / 3, depth); break;
    case markerMidCircle: circleGl(GL_LINE_STRIP, X, Y, b, 7, pi / 3, depth); break;
    case markerDisc: circleGl(GL_POLYGON, X, Y, 6, 8, pi / 4, depth); break;
    case markerSmallDisc: circleGl(GL_POLYGON, X, Y, c, 8, pi / 4, depth); break;
    case markerGlDot: squareGl(GL_QUADS, X - 1, Y - 1, X + 1, Y + 1, depth); break;
    // markerTinyDisc and markerFrame have no OpenGL shape and end here, as markerGlDot does in the
    // window form.
    default: break;
    }
}

void measureMarkerDistance(PixelPoint point, int16_t type) {
    if (!insideViewRect(point)) return;
    int32_t x = point.x, y = point.y;
    // A filled or round marker counts as hit anywhere in its box: the distance drops to 0 there
    // and is otherwise left as earlier objects set it.
    auto boxHit = [](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (rectContainsPoint(PixelRect{left, top, right, bottom}, pickPass.pointer)) pickPass.nearestDistance = 0;
    };
    switch (type) {
    case markerFilledSquare: boxHit(x - 1, y - 1, x + 2, y + 2); break;
    case markerCircle: boxHit(x - 4, y - 4, x + 5, y + 5); break;
    case markerSmallCircle: boxHit(x - 3, y - 3, x + 4, y + 4); break;
    case markerHollowSquare: {
        PixelPoint corners[4] = {{x - 1, y - 1}, {x + 1, y - 1}, {x + 1, y + 1}, {x - 1, y + 1}};
        // The remainder joins the last corner to the first, so all four sides are measured; for i
        // = 3 the segment runs from corner 3 to corner 0.
        for (int i = 0; i < 4; ++i) stepSegmentDistance(corners[i], corners[(i + 1) % 4]);
        break;
    }
    case markerCross: case markerLargeCross: {
        int32_t h = type == markerCross ? 1 : 3;
        stepSegmentDistance(PixelPoint{x - h, y - h}, PixelPoint{x + h, y + h});
        stepSegmentDistance(PixelPoint{x + h, y - h}, PixelPoint{x - h, y + h});
        break;
    }
    default: break;
    }
}

// The label font is the view aids' own; until they come the target's font stays.
void selectLabelFont() {}
