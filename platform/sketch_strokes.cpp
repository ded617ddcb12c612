#include "platform/sketch_strokes.h"

#include "platform/drawing_primitives.h"

#include <cmath>
#include <initializer_list>

void sketchLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    moveToPoint(x0, y0);
    lineToPoint(x1, y1);
}

void sketchDot(int32_t x, int32_t y) {
    for (int32_t d = -2; d <= 2; ++d) sketchLine(x - 2, y + d, x + 3, y + d);
}

namespace {

// The two barbs of a head at (x, y) pointing along (dx, dy).
void head(int32_t x, int32_t y, double dx, double dy) {
    double length = std::hypot(dx, dy);
    if (length <= 0.0) return;
    dx /= length, dy /= length;
    for (double side : {-1.0, 1.0}) {
        // 5 pixels back, 3 across.
        double bx = x - 5.0 * dx - side * 3.0 * dy, by = y - 5.0 * dy + side * 3.0 * dx;
        sketchLine(x, y, (int32_t)std::lround(bx), (int32_t)std::lround(by));
    }
}

}  // namespace

void sketchArrow(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    sketchLine(x0, y0, x1, y1);
    head(x1, y1, x1 - x0, y1 - y0);
}

void sketchArcArrow(int32_t cx, int32_t cy, int32_t radius, double fromDegrees, double toDegrees) {
    const double toRadians = std::acos(-1.0) / 180.0;
    const int32_t chords = 16;
    auto at = [&](double degrees, int32_t* x, int32_t* y) {
        // Screen y grows downward: counter-clockwise on screen is a negative y step.
        *x = cx + (int32_t)std::lround(radius * std::cos(degrees * toRadians));
        *y = cy - (int32_t)std::lround(radius * std::sin(degrees * toRadians));
    };
    int32_t x, y;
    at(fromDegrees, &x, &y);
    moveToPoint(x, y);
    for (int32_t k = 1; k <= chords; ++k) {
        at(fromDegrees + (toDegrees - fromDegrees) * k / chords, &x, &y);
        lineToPoint(x, y);
    }
    // Along the tangent at the end, in the sense of travel.
    double a = toDegrees * toRadians, sense = toDegrees >= fromDegrees ? 1.0 : -1.0;
    head(x, y, -std::sin(a) * sense, -std::cos(a) * sense);
}

void sketchBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    sketchLine(left, top, right, top);
    sketchLine(right, top, right, bottom);
    sketchLine(right, bottom, left, bottom);
    sketchLine(left, bottom, left, top);
}
