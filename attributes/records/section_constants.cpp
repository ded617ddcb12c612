// Closed forms of the geometric section constants.
#include "attributes/records/section_constants.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Turns a shape code and its dimensions into area, torsion constant, inertias and elastic and
// plastic moduli by closed forms. The name, count, label, plausibility and constants functions
// pass the code through listed() first, so both codes of the hollow circle get the same answers.
// The table's labels fix the order in which the checks and the formulas read the dimension array.
// The formulas divide by dimensions without testing them, so the caller sees to it that they are
// positive; areShapeDimensionsReasonable only compares them with one another.
// swapConstantsForRotation works on a finished result.
constexpr double pi = 3.141592653589793, quarterPi = 0.7853981633974483, centroidOfHalfDisc = 0.4244131815783876,
                 torsionThird = 0.3333333, third = 0.33333333, twelfth = 0.08333333, fourThirds = 1.3333333333333333;

// Label k names element k of the dimension array; entries from count on stay null.
struct ShapeInfo {
    const char* name;
    int16_t count;
    const char* labels[6];
};
// Indexed directly by shape code, so the rows must keep the order of SectionShape: row 9 is the
// angle because shapeAngle is 9.
const ShapeInfo shapes[sectionShapeCount] = {
    {"Circle", 1, {"R"}},
    {"Ellipse", 2, {"R1", "R2"}},
    {"Rectangle", 2, {"B", "H"}},
    {"Trapezoid", 3, {"B1", "B2", "H"}},
    {"Triangle", 2, {"B", "H"}},
    {"T Shape", 4, {"B", "H", "t1", "t2"}},
    {"U Shape", 4, {"B", "H", "t1", "t2"}},
    {"I Shape", 4, {"B", "H", "t1", "t2"}},
    {"I Variant", 6, {"B1", "B2", "H", "t1", "t2", "t3"}},
    {"L Shape", 4, {"B", "H", "t1", "t2"}},
    {"Hollow Circle", 2, {"R", "t"}},
    {"Hollow Ellipse", 3, {"R1", "R2", "t"}},
    {"Hollow Rectangle", 4, {"B", "H", "t1", "t2"}},
};

// Code 15 becomes 10; other codes pass unchanged, even unknown ones, so callers still test the
// range before indexing.
int16_t listed(int16_t shape) { return shape == shapeGreenhousePipe ? (int16_t)shapeHollowCircle : shape; }

// The torsion of a rectangle of sides a <= b.
double rectangleTorsion(double a, double b) {
    // The series holds for a ratio up to 1, hence the shorter side first. A unit square gives
    // 0.3333333 - 0.21 * 11/12 = 0.1408.
    double r = a / b;
    return a * a * a * b * (torsionThird - 0.21 * r * (1 - r * r * r * r / 12));
}

double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    // The projection is clamped to the segment's ends; a segment of no length takes its start
    // point instead of dividing by zero.
    double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

const char* sectionShapeName(int16_t shape) {
    shape = listed(shape);
    return shape >= 0 && shape < sectionShapeCount ? shapes[shape].name : nullptr;
}

int16_t sectionDimensionCount(int16_t shape) {
    shape = listed(shape);
    return shape >= 0 && shape < sectionShapeCount ? shapes[shape].count : 0;
}

const char* sectionDimensionLabel(int16_t shape, int16_t dimension) {
    shape = listed(shape);
    if (shape < 0 || shape >= sectionShapeCount || dimension < 0 || dimension >= shapes[shape].count) return nullptr;
    return shapes[shape].labels[dimension];
}

// Equality passes: a T whose B equals t1 is still reasonable. Shapes without a wall or flange
// thickness have nothing to compare and fall to the default.
bool areShapeDimensionsReasonable(int16_t shape, const double* d) {
    switch (listed(shape)) {
    case shapeTee: case shapeAngle: return !(d[0] < d[2] || d[1] < d[3]);
    case shapeChannel: return !(d[0] < 2 * d[2] || d[1] < 2 * d[3]);
    case shapeIBeam: return !(d[0] < d[2] || d[1] < 2 * d[3]);
    case shapeIVariant: return !(d[0] < d[3] || d[1] < d[3] || d[4] + d[5] > d[2]);
    case shapeHollowCircle: return !(d[0] < d[1]);
    case shapeHollowEllipse: return !(d[0] < d[2] || d[1] < d[2]);
    case shapeHollowRectangle: return !(d[0] < d[2] || d[1] < d[3]);
    default: return true;
    }
}

SectionConstants computeShapeConstants(int16_t shape, const double* d) {
    // Zeroed first, so an unknown code returns zeros through the default branch.
    SectionConstants c{};
    switch (listed(shape)) {
    case shapeCircle: {
        double R = d[0];
        c.area = pi * R * R;
        c.inertiaZ = c.inertiaY = quarterPi * R * R * R * R;
        c.torsionConstant = 2 * c.inertiaZ;
        c.elasticModulusZ = c.elasticModulusY = c.inertiaZ / R;
        // Each half disc has half the area and its centroid 0.4244 R from the diameter, so both
        // together give 0.4244 R times the full area; R = 1 gives 1.3333.
        c.plasticModulusZ = c.plasticModulusY = R * centroidOfHalfDisc * c.area;
        break;
    }
    case shapeEllipse: {
        double R1 = d[0], R2 = d[1];
        c.area = pi * R1 * R2;
        c.inertiaZ = 0.25 * c.area * R2 * R2;
        c.inertiaY = 0.25 * c.area * R1 * R1;
        c.torsionConstant = pi * R1 * R1 * R1 * R2 * R2 * R2 / (R1 * R1 + R2 * R2);
        c.elasticModulusZ = c.inertiaZ / R2;
        c.elasticModulusY = c.inertiaY / R1;
        c.plasticModulusZ = R2 * centroidOfHalfDisc * c.area;
        c.plasticModulusY = R1 * centroidOfHalfDisc * c.area;
        break;
    }
    case shapeRectangle: {
        double B = d[0], H = d[1];
        c.area = B * H;
        c.inertiaZ = B * H * H * H / 12;
        c.inertiaY = B * B * B * H / 12;
        c.torsionConstant = B >= H ? rectangleTorsion(H, B) : rectangleTorsion(B, H);
        c.elasticModulusZ = c.inertiaZ / (H * 0.5);
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        c.plasticModulusZ = H * 0.25 * c.area;
        c.plasticModulusY = B * 0.25 * c.area;
        break;
    }
    case shapeTrapezoid: {
        double B1 = d[0], B2 = d[1], H = d[2];
        c.area = (B1 + B2) * 0.5 * H;
        // Measured from the B1 edge: equal widths give H / 2, and B1 = 0 gives 2 H / 3.
        double yBar = H * third * (2 * B2 + B1) / (B1 + B2);
        // The first two terms are the moment about the B1 edge; the last one shifts it to the
        // centroid and must use the same yBar.
        c.inertiaZ = B1 * H * H * H / 12 + B2 * H * H * H / 4 - c.area * yBar * yBar;
        double db = B2 - B1, arm = B2 / 2 - db / 3;
        // A rectangle of width B1 plus two right triangles of base db / 2. When B2 is the smaller,
        // db is negative and the same terms subtract the triangles.
        c.inertiaY = B1 * B1 * B1 * H / 12 + db * db * db * H / 144 + (db * 0.5 * H) * arm * arm;
        // The farther edge governs, so the larger of the two distances divides.
        c.elasticModulusZ = H - yBar <= yBar ? c.inertiaZ / yBar : c.inertiaZ / (H - yBar);
        c.elasticModulusY = B1 <= B2 ? c.inertiaY / (B2 * 0.5) : c.inertiaY / (B1 * 0.5);
        double dist = segmentDistance(0, yBar, B1 / 2, 0, B2 / 2, H);
        // Torsion is taken from a substitute rectangle b by H, with b found from the distance
        // between centroid and sloping side. Equal widths give dist = B1 / 2 and L = H, so b = B1.
        double L = std::hypot(db * 0.5, H), b = 2 * dist * H / L;
        c.torsionConstant = b >= H ? rectangleTorsion(H, b) : rectangleTorsion(b, H);
        // Nearly equal widths would make h1 a quotient of two vanishing differences, so they take
        // the rectangle's formulas below.
        if (std::fabs(db) >= 1e-6) {
            // w is the width at the line that halves the area. For B1 = 1, B2 = 7, H = 6 it is 5,
            // so h1 = 4 and h2 = 2, with an area of 12 on either side.
            double w = std::sqrt((B1 * B1 + B2 * B2) * 0.5);
            double h1 = (B1 - w) / (B1 - B2) * H, h2 = H - h1;
            double w1 = (1 - h1 / H) * B1 + B2 * h1 / H;
            // Distances of the two parts' centroids from the halving line, not from the outer
            // edges, so they serve directly as lever arms.
            double c1 = h1 * third * (2 * B1 + w1) / (B1 + w1), c2 = h2 * third * (2 * B2 + w1) / (B2 + w1);
            c.plasticModulusZ = c1 * h1 * (B1 + w1) * 0.5 + c2 * h2 * (B2 + w1) * 0.5;
            c.plasticModulusY = H * B2 * B2 * 0.25 + (B1 - B2) * H * (2 * B2 + B1) * twelfth;
        } else {
            c.plasticModulusZ = H * 0.25 * c.area;
            c.plasticModulusY = b * 0.25 * c.area;
        }
        break;
    }
    case shapeTriangle: {
        double B = d[0], H = d[1];
        c.area = B * 0.5 * H;
        c.inertiaZ = B * H * H * H / 36;
        c.inertiaY = B * B * B * H / 48;
        // An approximation from the sum of the inertias; the factor 0.6 is exact for an
        // equilateral triangle.
        c.torsionConstant = (c.inertiaZ + c.inertiaY) * 0.6;
        c.elasticModulusZ = c.inertiaZ / (2 * H * third);
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        // Area grows with the square of the distance from the apex, so the halving line lies H /
        // sqrt(2) below it; hb is the trapezoid left under that line.
        double h = H * 0.7071067812, hb = H - h, w = B * h / H, cb = hb * third * (2 * B + w) / (B + w);
        c.plasticModulusZ = h * third * h * w * 0.5 + cb * hb * (B + w) * 0.5;
        c.plasticModulusY = B * B * H * twelfth;
        break;
    }
    case shapeTee: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3], hw = H - t2, bo = B - t1;
        c.area = B * H - bo * hw;
        // Measured from the free end of the web, so the voids beside the web span 0 to hw and are
        // subtracted from the full rectangle.
        double yBar = (B * H * H - bo * hw * hw) * 0.5 / c.area;
        c.inertiaZ = (B * H * H * H - bo * hw * hw * hw) * third - c.area * yBar * yBar;
        c.inertiaY = (B * B * B * t2 + hw * t1 * t1 * t1) / 12;
        c.torsionConstant = (B + H - t1 - t2) * torsionThird * t1 * t2 * std::sqrt(t1 * t2);
        c.elasticModulusZ = c.inertiaZ / yBar;
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        // hp is the web length from its free end that holds half the area. B = 4, H = 10, t1 = t2
        // = 2 give area 24, hp = 6, ht = 4 and a plastic modulus of 36 + 28 = 64.
        double hp = c.area * 0.5 / t1, ht = H - hp;
        c.plasticModulusZ = (hp * 0.5 + (B * ht * ht - bo * (ht - t2) * (ht - t2)) / c.area) * c.area * 0.5;
        c.plasticModulusY = B * B * t2 * 0.25 + t1 * t1 * hw * 0.25;
        break;
    }
    case shapeChannel: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3], hi = H - t2, bi = B - 2 * t1;
        c.area = B * H - bi * hi;
        // Counted from the outer face of the plate joining the legs, unlike the T above; H - yBar
        // is therefore the distance to the leg tips, about which the next line's moments are
        // formed.
        double yBar = H - (B * H * H - bi * hi * hi) * 0.5 / c.area;
        c.inertiaZ = (B * H * H * H - bi * hi * hi * hi) * third - c.area * (H - yBar) * (H - yBar);
        c.inertiaY = (B * B * B * H - hi * bi * bi * bi) / 12;
        c.torsionConstant = (bi * t2 * t2 * t2 + 2 * H * t1 * t1 * t1) * torsionThird;
        c.elasticModulusZ = c.inertiaZ / (H - yBar);
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        // dp is the length at the leg tips that holds half the area in both legs; hp is what
        // remains up to the plate's outer face.
        double dp = c.area * 0.5 / (2 * t1), hp = H - dp;
        c.plasticModulusZ = (hp - t2 * 0.5) * bi * t2 + (hp * hp + dp * dp) * t1;
        c.plasticModulusY = B * B * t2 * 0.25 + hi * t1 * (B - t1);
        break;
    }
    case shapeIBeam: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3], hw = H - 2 * t2;
        c.area = B * H - (B - t1) * hw;
        c.inertiaZ = (B * H * H * H - (B - t1) * hw * hw * hw) / 12;
        c.inertiaY = (2 * B * B * B * t2 + hw * t1 * t1 * t1) / 12;
        c.torsionConstant = (hw * t1 * t1 * t1 + 2 * B * t2 * t2 * t2) * torsionThird;
        c.elasticModulusZ = c.inertiaZ / (H * 0.5);
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        c.plasticModulusZ = t1 * H * H * 0.25 + (B - t1) * t2 * (H - t2);
        c.plasticModulusY = hw * t1 * t1 * 0.25 + B * B * t2 * 0.5;
        break;
    }
    case shapeIVariant: {
        double B1 = d[0], B2 = d[1], H = d[2], t1 = d[3], t2 = d[4], t3 = d[5], hw = H - t2 - t3;
        // Three rectangles, with arms counted from the outer face of the B1 flange.
        double a1 = B1 * t2, y1 = t2 * 0.5, a2 = B2 * t3, y2 = (2 * H - t3) * 0.5, a3 = hw * t1, y3 = (2 * t2 + hw) * 0.5;
        c.area = a1 + a2 + a3;
        double yBar = (a1 * y1 + a2 * y2 + a3 * y3) / c.area;
        c.inertiaZ = (B1 * t2 * t2 * t2 + B2 * t3 * t3 * t3 + t1 * hw * hw * hw) / 12 + a1 * (yBar - y1) * (yBar - y1) +
                     a2 * (yBar - y2) * (yBar - y2) + a3 * (yBar - y3) * (yBar - y3);
        c.inertiaY = (hw * t1 * t1 * t1 + B1 * B1 * B1 * t2 + B2 * B2 * B2 * t3) / 12;
        // For torsion the two flanges are averaged to one thickness and, in the next line, to one
        // width.
        double tf = (t2 + t3) * 0.5;
        c.torsionConstant = (hw * t1 * t1 * t1 + 2 * ((B1 + B2) * 0.5) * tf * tf * tf) * torsionThird;
        c.elasticModulusZ = H - yBar <= yBar ? c.inertiaZ / yBar : c.inertiaZ / (H - yBar);
        c.elasticModulusY = c.inertiaY / (B1 * 0.5);
        // Depth of the plastic axis from the outer face of the B1 flange. B1 = 6, B2 = 4, H = 12
        // and thicknesses of 1 give area 20, hp = (10 - 6) / 1 + 1 = 5 and ht = 7.
        double hp = (c.area * 0.5 - B1 * t2) / t1 + t2, ht = H - hp;
        c.plasticModulusZ = (B2 - t1) * t3 * (ht - t3 * 0.5) + (hp * hp + ht * ht) * t1 * 0.5 + (B1 - t1) * t2 * (hp - t2 * 0.5);
        c.plasticModulusY = hw * t1 * t1 * 0.25 + B1 * B1 * t2 * 0.25 + B2 * B2 * t3 * 0.25;
        break;
    }
    case shapeAngle: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3], hi = H - t2, bi = B - t1;
        c.area = B * H - bi * hi;
        // Both distances run from the outer corner where the legs meet; the inertias below are
        // first formed about the far tips, hence H - yBar and B - zBar.
        double zBar = (hi * t1 * t1 + t2 * B * B) * 0.5 / c.area, yBar = (H * H * t1 + t2 * t2 * bi) * 0.5 / c.area;
        c.inertiaZ = (B * H * H * H - bi * hi * hi * hi) / 3 - c.area * (H - yBar) * (H - yBar);
        c.inertiaY = (B * B * B * H - bi * bi * bi * hi) / 3 - c.area * (B - zBar) * (B - zBar);
        c.torsionConstant = (B + H - t1 - t2) * torsionThird * t1 * t2 * std::sqrt(t1 * t2);
        c.elasticModulusZ = c.inertiaZ / (H - yBar);
        c.elasticModulusY = c.inertiaY / (B - zBar);
        double hv = c.area * 0.5 / t1, hy = H - hv;
        c.plasticModulusZ = (hv * 0.5 + (B * hy * hy - (hy - t2) * (hy - t2) * bi) / c.area) * c.area * 0.5;
        // The same halving as for hv with the two legs exchanged: B pairs with t2 here, as H does
        // with t1 above.
        double wh = c.area * 0.5 / t2, wz = B - wh;
        c.plasticModulusY = (wh * 0.5 + (H * wz * wz - (wz - t1) * (wz - t1) * hi) / c.area) * c.area * 0.5;
        break;
    }
    case shapeHollowCircle: {
        double R = d[0], t = d[1], r = R - t;
        c.area = pi * t * (2 * R - t);
        c.inertiaZ = c.inertiaY = (R * R * R * R - r * r * r * r) * quarterPi;
        c.torsionConstant = 2 * c.inertiaZ;
        c.elasticModulusZ = c.elasticModulusY = c.inertiaZ / R;
        c.plasticModulusZ = c.plasticModulusY = (R * R * R - r * r * r) * fourThirds;
        break;
    }
    case shapeHollowEllipse: {
        double R1 = d[0], R2 = d[1], t = d[2], r1 = R1 - t, r2 = R2 - t;
        c.area = pi * (R1 * R2 - r1 * r2);
        c.inertiaZ = (R1 * R2 * R2 * R2 - r1 * r2 * r2 * r2) * quarterPi;
        c.inertiaY = (R1 * R1 * R1 * R2 - r1 * r1 * r1 * r2) * quarterPi;
        double a = R1 - t / 2, b = R2 - t / 2;
        // Thin-walled tube formula on the ellipse midway through the wall; for a = b = 1 it
        // reduces to 2 pi t.
        c.torsionConstant = 12.566370614359172 * a * a * b * b * t / std::sqrt(2 * (a * a + b * b));
        c.elasticModulusZ = c.inertiaZ / R2;
        c.elasticModulusY = c.inertiaY / R1;
        c.plasticModulusZ = (R1 * R2 * R2 - r1 * r2 * r2) * fourThirds;
        c.plasticModulusY = (R1 * R1 * R2 - r1 * r1 * r2) * fourThirds;
        break;
    }
    case shapeHollowRectangle: {
        double B = d[0], H = d[1], t1 = d[2], t2 = d[3], bi = B - 2 * t1, hi = H - 2 * t2;
        c.area = B * H - bi * hi;
        c.inertiaZ = (B * H * H * H - bi * hi * hi * hi) / 12;
        c.inertiaY = (B * B * B * H - bi * bi * bi * hi) / 12;
        // Thin-walled tube formula on the wall midlines: the B sides have thickness t2, the H
        // sides t1.
        c.torsionConstant = 2 * (B - t1) * (B - t1) * (H - t2) * (H - t2) / ((B - t1) / t2 + (H - t2) / t1);
        c.elasticModulusZ = c.inertiaZ / (H * 0.5);
        c.elasticModulusY = c.inertiaY / (B * 0.5);
        c.plasticModulusZ = (H * H * B - hi * hi * bi) * 0.25;
        c.plasticModulusY = (H * B * B - hi * bi * bi) * 0.25;
        break;
    }
    default: break;
    }
    return c;
}

void swapConstantsForRotation(int16_t orientation, SectionConstants* c) {
    // Area and torsion constant do not depend on the axes, and flips or a half turn leave each
    // axis on its own line, so only quarter turns change anything.
    if (orientation != 3 && orientation != 4) return;
    std::swap(c->inertiaZ, c->inertiaY);
    std::swap(c->elasticModulusZ, c->elasticModulusY);
    std::swap(c->plasticModulusZ, c->plasticModulusY);
}
