// Solid pieces of the OpenGL scenes between two model points (cylinders and cones, the
// sides of rectangular bars, flat strips), the projection of geometry onto a plane along a
// directional light with the box of the projected corners, and the small symbols drawn
// at a fixed size on the screen (circles, line and solid arrows, lit spheres).
#pragma once

#include <cstdint>
#include <vector>

struct GLUquadric;

struct GlSolidsRecord {
    // Rows: the axes of the last cylinder or bar drawn.
    double axisRotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Column-major, built by buildPlanarShadowMatrix for the shadow passes.
    double shadowMatrix[16];
    // The box of the shadow corners since resetShadowBounds.
    double shadowBoundsMin[3] = {1e29, 1e29, 1e29}, shadowBoundsMax[3] = {-1e29, -1e29, -1e29};
    // The greenhouse's running extent of the member shadows about the floor's centre.
    double shadowExtentMin[3], shadowExtentMax[3];
    // How far those shadows reach past the house across and along it, 0 while inside it.
    double shadowLengthAcross, shadowLengthAlong;
    // "Light Source Direction" sets both by its check: the sun dome over the house, drawn
    // whatever "Shadow" says, and the sun's arrow onto the dome, drawn only with the
    // ground's shadows.
    uint8_t sunDomeShown, lightDirectionShown;
    // The light-direction arrow on the probed point of the house's envelope (drawn with the
    // ground's shadows, as the sun's arrow): its ends on the screen as last drawn (window
    // pixels), its angle in degrees from the direction into that surface and where that is
    // written, -1000 when not drawn.
    double lightArrowTailPixels[2], lightArrowHeadPixels[2];
    double lightArrowAngle;
    int32_t lightArrowLabelAt[2] = {-1000, -1000};
    uint8_t lightArrowAnchored;
    double lightArrowAnchor[3], lightArrowReference[3];
    // The camera view's marks of the pixels in the members' shadow (one byte a viewport
    // pixel, bottom row first), the frame whose third row points to the sun they were made
    // in, what they were made for (the view's matrices and viewport, the sun, the members'
    // nodes) and how many times they were made.
    std::vector<uint8_t> sunShadowMarks;
    double rayFrame[3][3];
    std::vector<double> sunShadowKey;
    int32_t sunShadowBuilds;
    // The greenhouse's erection: while it plays, the rafters, subsidiary rafters and
    // purlins numbered above the step are left out of the solids and the shadows; the
    // frames it has drawn.
    uint8_t constructionPlaying;
    int16_t constructionStep;
    int32_t constructionFramesDrawn;
    // Told of each erection frame once it is drawn (the step it shows), when set.
    void (*constructionFrameObserver)(int16_t step) = nullptr;
    // The greenhouse's clip plane, normal to model axis clipAxis at clipPosition about the
    // view's origin: cutting the whole lit scene, or only its rafters and purlins.
    uint8_t clipWholeScene, clipRaftersAndPurlins;
    int16_t clipAxis = 2;
    double clipPosition;
    // The greenhouse Hide menu's solid displays: "3D Solid(Selected Part)", "3D Solid(Soil
    // Ground)", "3D Solid(Concrete Pedestal)" and "Transparency for Soil Ground".
    uint8_t solidOfSelectedPart, solidOfSoilGround, solidOfConcretePedestal, soilGroundTransparent;
    // "Ground Animation": while it runs the ground reaches from the first frame's edge the
    // share groundAnimationShare of the way to the last (the frame's centred coordinates
    // are taken as it is drawn); the frames it has drawn.
    uint8_t groundAnimationRunning;
    double groundAnimationShare = 1;
    int32_t groundAnimationFrames;
    // The marks lying on the ground in front of the house (the north arrow, then the logo),
    // drawn while groundMarksShown: their corners as last computed ahead of an animation,
    // and their pictures (RGBA floats, the first row at the texture's t = 0: the arrow
    // 128 x 128, the logo 256 x 64 black and red), made once.
    uint8_t groundMarksShown = 1;
    double groundMarkQuads[2][4][3];
    // "Apply OpenGL(Diagram)": the frame diagrams are lit by OpenGL's sun, so "Light Source"
    // opens the sun's panel; off, the program's own light directions.
    uint8_t diagramOpenGlOn = 1;
    // The greenhouse scene is lit, and casts its shadows, by the sun of the sunshine study
    // while the light window last opened was the sun's panel; otherwise by the program's
    // own three lights.
    uint8_t sunLightMode = 1;
    std::vector<float> northArrowImage, blackLogoImage, redLogoImage;
};
extern GlSolidsRecord glSolids;

// Cylinder or cone from the second point (base radius) to the first (top radius); the
// modelview is left turned onto it for the caller to restore. False, drawing nothing,
// for a zero length.
bool drawCylinderBetweenPoints(GLUquadric* quadric, const double first[3], const double second[3],
                               double baseRadius, double topRadius, int16_t slices);
// The frame of that cylinder: rows R0, R1, R2 with R2 = -(second - first)/L. Always a
// rotation; false for a zero length.
bool computeCylinderFrame(const double first[3], const double second[3], double frame[3][3]);

// The four side quads of a bar of width x height around the segment; sets axisRotation
// (R2 along the bar). False, leaving both alone, for a zero length.
bool computeBarSideQuads(const double first[3], const double second[3], double width, double height,
                         double quads[4][4][3]);
void drawBarSides(const double first[3], const double second[3], double width, double height);
void drawBarSidesWithShadowBounds(const double first[3], const double second[3], double width, double height);

// A strip of half-width w about the segment, across the normal; a segment along the
// normal gives the zero-area strip (first, first, second, second). False for a zero length.
bool computeStripQuad(const double first[3], const double second[3], double halfWidth, const double normal[3],
                      double corners[4][3]);
void drawStripWithShadowBounds(const double first[3], const double second[3], double halfWidth,
                               const double normal[3]);

// out = M p with the division by M[15]; false (out left alone) when M[15] is 0, the light
// then running within the plane.
bool transformByShadowMatrix(const double point[3], double out[3]);
void resetShadowBounds();
void widenShadowBounds(const double point[3]);

// Symbols whose sizes are given in pixels (divided by the view's mainScale).
void drawAxisCircle(const double centre[3], double radiusPixels, const double axis[3]);
void drawLineArrow(const double base[3], const double direction[3], double lengthPixels, double headFraction);
void computeArrowBarbs(const double base[3], const double tip[3], double headAngleDegrees, double headFraction,
                       double barbs[2][3]);
void drawSolidArrow(const double tip[3], const double tail[3], double sizePixels);
void drawLitSphere(const double centre[3], double radius, int16_t segments);
