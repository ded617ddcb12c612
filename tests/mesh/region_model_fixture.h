// A model of divided curves for the region tests: a 10 x 6 plate of four lines with a
// circular hole of radius 1 at (5, 3), divided evenly.
#pragma once

#include "geometry/curve_construction.h"
#include "geometry/curve_display_points.h"
#include "geometry/geometry_kinds.h"
#include "geometry/vector_math.h"
#include "mesh/curve_division.h"
#include "model/model_records.h"
#include "model/model_tables.h"
#include "tests/model/model_fixture.h"

#include <vector>

namespace regionmodel {

inline Curve* lineBetween(const double a[3], const double b[3], int divisions) {
    Curve* c = appendStraightLine(a, b);
    divideCurveChain(c, divisions, 1);
    return c;
}
inline Curve* line(double x0, double y0, double x1, double y1, int divisions) {
    double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    return lineBetween(a, b, divisions);
}
// A full circle starting at start, in the plane of the frame's first two axes.
inline Curve* circleThrough(const double start[3], const double centre[3], const double frame[3][3], double r,
                            int divisions) {
    Curve* c = createCurveRecord();
    c->kind = curveCentreRadiusCircle;
    c->endPoints[0] = c->endPoints[1] = findOrAddPoint(start);
    setCircleCurveGeometry(c, r, centre, frame);
    c->geometryValues[curveSweepAngle] = 2 * piValue;
    c->weights[0] = c->weights[1] = 1;
    appendCurve(c);
    divideCurveChain(c, divisions, 1);
    return c;
}
inline Curve* circle(double cx, double cy, double r, int divisions) {
    double start[3] = {cx + r, cy, 0}, centre[3] = {cx, cy, 0};
    double frame[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return circleThrough(start, centre, frame, r, divisions);
}
inline std::vector<Curve*> plateWithHole() {
    return {line(0, 0, 10, 0, 10), line(10, 0, 10, 6, 6), line(10, 6, 0, 6, 10), line(0, 6, 0, 0, 6),
            circle(5, 3, 1, 24)};
}

}  // namespace regionmodel

class RegionModel : public EmptyModel {
protected:
    static std::vector<Curve*> plateWithHole() { return regionmodel::plateWithHole(); }
};
