// The solid ground under the house: a box of soil meshed in hexahedra under the frames, for
// the "3D solid model" ground support.
#pragma once

#include <cstdint>
#include <vector>

struct SurfaceMesh;

// The notice a house gets whose box the solid ground cannot take.
extern const char* const solidGroundRefusedText[2];
// Houses of up to two spans and five additional column lines take a box.
constexpr int spanLimitOfSolidGround = 2, columnLineLimitOfSolidGround = 5;

// True when the box model was built. Another ground leaves the model one of line elements;
// a house the box cannot take gets the notice and nothing of the box.
// LEAST: the box cells and the pedestal are not built yet; the house of the solid ground
// stays one of line elements.
bool generateSolidGroundModel();
// A face of the box with the axis it is normal to (0 to 2; negative for a face that
// carries no rollers).
struct GroundBoxFace {
    const SurfaceMesh* surface;
    int16_t axis;
};
// The faces of the box the last build made (none while the box is not built).
std::vector<GroundBoxFace> solidGroundBoxFaces();
