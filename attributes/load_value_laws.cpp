// Load value laws and projection factors of the load distributors.
#include "attributes/load_value_laws.h"

#include "attributes/loads.h"
#include "geometry/dense_linear_algebra.h"
#include "geometry/element_normals.h"
#include "geometry/frames_and_projections.h"
#include "geometry/vector_math.h"
#include "model/model_records.h"

#include <cmath>

// Quadratic through three values: v[0] at r = 0, v[1] at 0.5 and v[2] at 1. Each term vanishes at
// the other two points. With values 0, 10, 0 and r = 0.25 the result is 10 * 4 * 0.25 * 0.75 =
// 7.5.
double evaluateParabolicLoad(const LoadSet* set, double r) {
    const double* v = set->values;
    return v[0] * 2.0 * (r - 0.5) * (r - 1.0) + v[1] * 4.0 * r * (1.0 - r) + v[2] * 2.0 * r * (r - 0.5);
}

// Simpson's rule, which is exact for a quadratic. The length is that of the part between the two
// ratios, not of the whole curve. Values 0, 10, 0 over ratios 0 to 1 and length 3 give (0 + 40 +
// 0) * 3 / 6 = 20.
double integrateParabolicLoad(const LoadSet* set, double length, double ratio1, double ratio2) {
    double middle = (ratio1 + ratio2) * 0.5;
    return (evaluateParabolicLoad(set, ratio1) + 4.0 * evaluateParabolicLoad(set, middle) +
            evaluateParabolicLoad(set, ratio2)) *
           length / 6.0;
}

// v[0] acts at level v[2] and v[1] at level v[3]; the levels may come in either order. With values
// 0, 50 and levels 10, 5, x = 8 gives 50 * (-2) / (-5) = 20.
double evaluateHydrostaticLoad(const LoadSet* set, double x) {
    const double* v = set->values;
    double low = std::fmin(v[2], v[3]), high = std::fmax(v[2], v[3]);
    // Equal levels have no height to spread the pressure over.
    if (x < low || x > high || high - low <= 0.0) return 0.0;
    return v[0] + (v[1] - v[0]) * (x - v[2]) / (v[3] - v[2]);
}

double evaluateBilinearLoad(const LoadSet* set, const double point[3]) {
    const LoadCornerPoints* corners = set->cornerPoints;
    if (!corners) return set->values[0];
    const double* p[4];
    double value[4];
    int count = 0;
    // Packs the defined corners together, each with its own value, so gaps in the four slots do
    // not matter below.
    for (int k = 0; k < 4; ++k)
        if (corners->defined[k]) {
            p[count] = corners->points[k];
            value[count++] = set->values[k];
        }
    // Under three corners span no plane: the first defined value applies everywhere, or 0 if there
    // is none.
    if (count < 3) return count ? value[0] : 0.0;
    double a[3], b[3], n[3], frame[3][3];
    if (count == 3) {
        computeUnitDirection(p[0], p[1], a);
        computeUnitDirection(p[1], p[2], b);
    } else {
        // Four corners use the diagonals, so each corner has a say in the normal.
        computeUnitDirection(p[0], p[2], a);
        computeUnitDirection(p[1], p[3], b);
    }
    computeUnitCrossProduct(a, b, n);
    buildFrameAlongZAxis(n, frame);
    // Coordinates along the first two frame axes; a point's distance from the plane has no effect.
    auto planeX = [&](const double* q) { return q[0] * frame[0][0] + q[1] * frame[0][1] + q[2] * frame[0][2]; };
    auto planeY = [&](const double* q) { return q[0] * frame[1][0] + q[1] * frame[1][1] + q[2] * frame[1][2]; };
    double x = planeX(point), y = planeY(point);
    if (count == 3) {
        double system[3][4];
        for (int k = 0; k < 3; ++k) {
            system[k][0] = 1.0, system[k][1] = planeX(p[k]), system[k][2] = planeY(p[k]), system[k][3] = value[k];
        }
        solveLinearSystem3(system);
        return system[0][3] + system[1][3] * x + system[2][3] * y;
    }
    // The x * y term makes the surface pass through four values; the solution is read from the
    // last column.
    double system[4][5];
    for (int k = 0; k < 4; ++k) {
        double px = planeX(p[k]), py = planeY(p[k]);
        system[k][0] = 1.0, system[k][1] = px, system[k][2] = py, system[k][3] = px * py, system[k][4] = value[k];
    }
    solveLinearSystem4(system);
    return system[0][4] + system[1][4] * x + system[2][4] * y + system[3][4] * x * y;
}

// Sine of the angle between segment and load direction: u = (0.6, 0.8, 0) loaded along X gives
// 0.8, and a segment parallel to the load gives 0. Other directions are not projected and give 1.
double computeSegmentProjectionFactor(const Node* a, const Node* b, int16_t direction) {
    if (direction < loadDirectionX || direction > loadDirectionZ) return 1.0;
    double u[3];
    computeUnitDirection(a->coordinates, b->coordinates, u);
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        if (k != direction) sum += u[k] * u[k];
    return std::sqrt(sum);
}

double computeFaceProjectionFactor(const Element* element, int16_t direction) {
    if (direction < loadDirectionX || direction > loadDirectionZ) return 1.0;
    double n[3] = {0, 0, 0};
    if (!computeSurfaceElementNormalAtNode(element, element->nodeCount, n)) return 0.0;
    // The absolute value makes the factor independent of which way the face is oriented.
    return std::fabs(n[direction]);
}
