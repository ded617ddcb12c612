// Pixel distances and area coordinates for picking on the projected picture.
#include "geometry/pixel_geometry.h"

#include <algorithm>
#include <cmath>

double measurePixelDistanceToSegment(const double p[2], const double a[2], const double b[2], double tolerance) {
    double half = tolerance * 0.5;
    if (p[0] < std::min(a[0], b[0]) - half || p[0] > std::max(a[0], b[0]) + half ||
        p[1] < std::min(a[1], b[1]) - half || p[1] > std::max(a[1], b[1]) + half)
        return -1;
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

bool computeBarycentricCoordinates(const double p[2], const double a[2], const double b[2], const double c[2],
                                   double weights[3]) {
    double area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    if (area == 0) {
        weights[0] = weights[1] = weights[2] = -1;
        return false;
    }
    weights[0] = ((b[0] - p[0]) * (c[1] - p[1]) - (c[0] - p[0]) * (b[1] - p[1])) / area;
    weights[1] = ((c[0] - p[0]) * (a[1] - p[1]) - (a[0] - p[0]) * (c[1] - p[1])) / area;
    weights[2] = 1.0 - weights[0] - weights[1];
    return true;
}

bool areInsideWeights(const double weights[3]) {
    return weights[0] >= -1e-15 && weights[1] >= -1e-15 && weights[2] >= -1e-15;
}
