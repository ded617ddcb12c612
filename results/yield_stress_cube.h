// The principal stress cube over the main view: at a solid's picked point a small cube
// turned to the three principal directions, its visible faces shaded in the colour of
// their principal stress, an arrow along each visible face's normal and the stress's
// value at it. The yield-surface and the Mohr circle windows fill its record and draw it.
#pragma once

#include <cstdint>

struct PrincipalStressCube {
    // Unit vectors of sigma 1, 2, 3 in model axes, and their values as shown (in the sign
    // of "Compression(+)"); tension tells the arrows' sense, tension positive.
    double directions[3][3];
    double values[3], tension[3];
    double modelPoint[3];
    int32_t screenPoint[2];
    int16_t size;                        // edge length on screen, pixels
    // As last drawn: each face's window corners, whether it faced the viewer, its fill
    // colour, and its arrow {x1, y1, x2, y2} from the face's centre.
    int32_t faceCorners[6][4][2];
    uint8_t faceVisible[6];
    uint32_t faceColour[6];
    int32_t arrowSegments[6][4];
};
PrincipalStressCube& principalStressCube();

// Face f of the cube belongs to principal stress f / 2; its outward normal is the stress's
// direction for odd f, the reverse for even f.
constexpr int16_t principalCubeFaceCount = 6;
extern const int8_t principalCubeCornerSigns[8][3];
extern const int8_t principalCubeFaces[6][4];

// The record's directions from a solid's stress (x, y, z, xy, yz, zx, tension positive),
// completed to a right-handed frame where principal values coincide; shown values times
// sign (-1 for "Compression(+)").
void setPrincipalStressCube(const double stress[6], double sign);
// Draws the cube of the record over the main view's picture and shows it.
void drawPrincipalStressCube();
