// Section outlines of the shaded members: the cap triangles cover the section's area
// (the ring's own area for round shapes, the exact area for polygons) about the
// centroid, all turning one way in every orientation, and shapes without an outline
// give none.
#include <gtest/gtest.h>

#include "attributes/records/property_set_records.h"
#include "attributes/records/section_constants.h"
#include "results/member_shading.h"

#include <cmath>

namespace {

double triangleArea(const double a[2], const double b[2], const double c[2]) {
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
}

// Area of the regular polygon of n corners on a circle of radius r, as the ring draws it.
double ringArea(double a, double b, int n) { return 0.5 * n * a * b * std::sin(2.0 * M_PI / n); }

TEST(SectionOutlines, CapTrianglesCoverTheSectionAreaAboutItsCentroid) {
    struct Case {
        int16_t shape;
        double d[6];
        int16_t kind, points;
        double area;
    } cases[] = {
        {shapeCircle, {0.5}, 2, 20, ringArea(0.5, 0.5, 20)},
        {shapeEllipse, {0.6, 0.2}, 2, 20, ringArea(0.6, 0.2, 20)},
        {shapeRectangle, {0.3, 0.8}, 1, 4, 0.24},
        {shapeTrapezoid, {0.6, 0.2, 0.5}, 1, 4, (0.6 + 0.2) / 2 * 0.5},
        {shapeTriangle, {0.6, 0.9}, 1, 3, 0.27},
        {shapeTee, {1.0, 1.2, 0.2, 0.3}, 1, 8, 1.0 * 0.3 + 0.2 * 0.9},
        {shapeChannel, {1.0, 1.2, 0.2, 0.3}, 1, 8, 1.0 * 0.3 + 2 * 0.2 * 0.9},
        {shapeIBeam, {1.0, 2.0, 0.2, 0.3}, 1, 12, 2 * 1.0 * 0.3 + 0.2 * 1.4},
        {shapeIVariant, {1.2, 0.8, 2.0, 0.2, 0.3, 0.25}, 1, 12, 1.2 * 0.3 + 0.8 * 0.25 + 0.2 * 1.45},
        {shapeAngle, {1.0, 1.5, 0.2, 0.3}, 1, 6, 1.0 * 0.3 + 0.2 * 1.2},
        {shapeHollowCircle, {0.5, 0.1}, 2, 20, ringArea(0.5, 0.5, 20) - ringArea(0.4, 0.4, 20)},
        {shapeGreenhousePipe, {0.5, 0.1}, 2, 20, ringArea(0.5, 0.5, 20) - ringArea(0.4, 0.4, 20)},
        {shapeHollowEllipse, {0.6, 0.4, 0.1}, 2, 20, ringArea(0.6, 0.4, 20) - ringArea(0.5, 0.3, 20)},
        {shapeHollowRectangle, {1.0, 2.0, 0.1, 0.2}, 1, 4, 2.0 - 0.8 * 1.6},
    };
    for (const Case& c : cases)
        for (uint16_t orientation = 0; orientation <= 5; ++orientation) {
            SCOPED_TRACE(testing::Message() << "shape " << c.shape << " orientation " << orientation);
            PropertySet set{};
            set.sectionMode = 0;
            set.sectionShape = c.shape;
            set.directionCode = orientation;
            for (int k = 0; k < 6; ++k) set.sectionValues[k] = c.d[k];
            SectionOutline o;
            ASSERT_EQ(buildSectionOutline(&set, &o), c.kind);
            ASSERT_EQ(o.pointCount, c.points);
            const double centre[2] = {0.0, 0.0};
            double area = 0.0, moment[2] = {0.0, 0.0};
            for (int16_t t = 0; t < o.triangleCount; ++t) {
                const double* p[3];
                for (int j = 0; j < 3; ++j) {
                    int16_t i = o.triangles[t][j];
                    ASSERT_LT(i, o.hollow ? 2 * o.pointCount : o.pointCount);
                    p[j] = i < 0 ? centre : i < o.pointCount ? o.outer[i] : o.inner[i - o.pointCount];
                }
                // Every triangle turns the same way, so that the caps face out of the member.
                double a = triangleArea(p[0], p[1], p[2]);
                EXPECT_LT(a, 0.0) << t;
                area += std::fabs(a);
                for (int k = 0; k < 2; ++k) moment[k] += std::fabs(a) * (p[0][k] + p[1][k] + p[2][k]) / 3;
            }
            EXPECT_NEAR(area, c.area, 1e-12);
            // The outline stands about the centroid (to the rounded thirds of the
            // trapezoid and the triangle).
            EXPECT_NEAR(moment[0], 0.0, 1e-8);
            EXPECT_NEAR(moment[1], 0.0, 1e-8);
        }
}

TEST(SectionOutlines, ShapesWithoutAnOutlineGiveNone) {
    for (int16_t shape : {(int16_t)-1, (int16_t)13, (int16_t)14, (int16_t)16}) {
        PropertySet set{};
        set.sectionShape = shape;
        set.sectionValues[0] = set.sectionValues[1] = 1.0;
        SectionOutline o;
        EXPECT_EQ(buildSectionOutline(&set, &o), 0) << shape;
        EXPECT_EQ(o.triangleCount, 0);
    }
    PropertySet freeform{};
    freeform.sectionMode = 2;
    freeform.sectionShape = shapeRectangle;
    SectionOutline o;
    EXPECT_EQ(buildSectionOutline(&freeform, &o), 0);
    EXPECT_EQ(buildSectionOutline(nullptr, &o), 0);
}

}  // namespace
