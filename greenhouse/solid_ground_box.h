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

// The notice of a cell whose edges the box mesher refuses.
extern const char* const invalidBoxEdgesText;

// True when the box model was built: hexahedra under the frames, cell by cell between the
// feet and the box's outline, the underground purlins divided to meet its nodes; the model
// is then a volume model and its run a 3-D solid one. Another ground gives back the kind
// the house had before its box; a house the box cannot take gets the notice and nothing
// of the box.
// With "Concrete pedestal" on and underground parts, each part's pedestal follows.
bool generateSolidGroundModel();
// A face of the box with the axis it is normal to (0 to 2; negative for a face that
// carries no rollers).
struct GroundBoxFace {
    const SurfaceMesh* surface;
    int16_t axis;
};
// What the last build made: the depth (also the margin around the feet), the outline of
// the top (x min z min, x max z min, x max z max, x min z max), the cells' volume meshes
// (volumeCount of them, then pedestalCount pedestals, last in the table) and the outside faces.
struct SolidGroundBox {
    double depth;
    double corners[4][3];
    int32_t volumeCount;
    int32_t pedestalCount;
    std::vector<GroundBoxFace> faces;
    // The structural kind the house ran with before its box made it a solid (none yet).
    int16_t kindBeforeBox = -1;
};
const SolidGroundBox& solidGroundBox();
// The ground's and the pedestals' member-kind sets take the ground page's soil and
// pedestal materials.
void applyGroundMaterials();
// The box's hexahedra are of the soil: the ground's member-kind set (its faces carry none);
// the pedestals' are of the concrete set. The sets take the page's materials first.
void assignSolidGroundPropertySet();
// The faces of the box the last build made (none while the box is not built).
std::vector<GroundBoxFace> solidGroundBoxFaces();
