// The constants of the geometric frame sections: thirteen shapes by their dimensions,
// their plausibility, and the swap of the two axes for sections turned a quarter.
#pragma once

#include <cstdint>

constexpr int16_t sectionShapeCount = 13;
enum SectionShape : int16_t {
    shapeCircle = 0, shapeEllipse, shapeRectangle, shapeTrapezoid, shapeTriangle, shapeTee, shapeChannel,
    shapeIBeam, shapeIVariant, shapeAngle, shapeHollowCircle, shapeHollowEllipse, shapeHollowRectangle,
    shapeGreenhousePipe = 15    // a second code of the hollow circle
};

struct SectionConstants {
    double area, torsionConstant, inertiaZ, inertiaY, elasticModulusZ, elasticModulusY, plasticModulusZ,
        plasticModulusY;
};

const char* sectionShapeName(int16_t shape);                        // null for an unknown code
int16_t sectionDimensionCount(int16_t shape);                       // 0 for an unknown code
const char* sectionDimensionLabel(int16_t shape, int16_t dimension);   // "B", "H", "t1", ...
// Constants about the centroidal axes (z across, y up); zeros for an unknown code.
SectionConstants computeShapeConstants(int16_t shape, const double* dimensions);
bool areShapeDimensionsReasonable(int16_t shape, const double* dimensions);
// Rotate Left (3) and Rotate Right (4) exchange the two axes; other orientations keep them.
void swapConstantsForRotation(int16_t orientation, SectionConstants* c);
