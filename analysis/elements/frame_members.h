// What the frame analysis gives other subsystems of a frame member: its stiffness in
// element coordinates with end releases, its geometry and length, and the fixed-end
// forces of every line element.
#pragma once

#include <cstdint>

#include "analysis/elements/line_elements.h"

struct ConnectivitySet;
struct Element;
struct PropertySet;

// The section of a frame member: element type (2-D or 3-D frame), the two elastic
// constants (modulus, Poisson's ratio), area, the moments of inertia about the local y
// axis (I1) and the local z axis (I2), and the torsion constant.
struct FrameMemberSection {
    int16_t elementType;
    double modulus, poisson;
    double area, inertia1, inertia2, torsion;
};
FrameMemberSection frameMemberSectionOf(const PropertySet* set);

// Degrees of freedom per node of a frame member: 3 (u, v, rz) for 2-D, 6 for 3-D frames.
int16_t frameDofPerNode(int16_t elementType);
// The stiffness (2d x 2d, row-major, element coordinates) of a member of the length; a
// pinned end of a 2-D frame releases its moment, of a 3-D frame its three rotations.
// The released degrees of freedom are condensed away and carry no stiffness.
void computeFrameElementStiffness(const FrameMemberSection* section, const ConnectivitySet* releases, double length,
                                  double* stiffness);
// computeLineElementGeometry and computeElementPolylineLength: analysis/elements/line_elements.h.

