// The greenhouse as a lit OpenGL scene: the frame members as solids of their sections, the
// ground plane under the house's floor and the shadows that covers, curtains, crops and
// members cast on it for the sun's direction, flattened by a planar projection and kept to
// the ground by the stencil buffer.
#pragma once

#include <cstdint>

constexpr uint32_t groundShadowDisplayList = 11, groundPlaneDisplayList = 12;
constexpr int32_t northArrowPixels = 128, logoPixelWidth = 256, logoPixelHeight = 64;

// The ground's colouring, 11, 12 or 13, named by what the ground makes of a white
// background.
enum : int16_t { groundTypeOlive = 11, groundTypeOchre = 12, groundTypeSand = 13 };
extern int16_t groundType;
// The covers' shade level: the higher, the darker their shadow.
extern int16_t coverShadeLevel;
// The lengths by which the member shadows reach past the house across and along it
// (glSolids.shadowLengthAcross and Along, 0 while inside it) come from their running
// extent about the floor's centre (glSolids.shadowExtentMin and Max).

// The floor corners in the current coordinates: the feet of the first span's left column
// and the last span's right column in the first and the last frame, in the order
// (left, first), (left, last), (right, last), (right, first). False without frames.
bool computeGreenhouseFloorCorners(double corners[4][3]);

// The outward normal of side k (corners k to k + 1, down to the box's bottom) of the
// ground-model box under the floor corners: level, whichever way the corners run.
void groundBoxSideNormal(const double corners[4][3], int side, double normal[3]);
// The box's bottom corners: its top corners lowered by its depth.
void lowerGroundBoxCorners(const double corners[4][3], double depth, double bottom[4][3]);

// The ground of the animation at t in 0..1: the floor's corners (in the order above) with
// the last frame's two moved from the first frame's edge, t of the way to their own place.
void computeAnimatedGroundCorners(const double corners[4][3], double t, double out[4][3]);

// M = (P.L) I - L P^T: the projection onto the plane P along the light direction L (its
// last stored into glSolids.shadowMatrix by the shadow passes).
void buildPlanarShadowMatrix(const double light[3], const double plane[4], double out[16]);
// The direction toward the sun in model coordinates.
void greenhouseLightDirection(double light[3]);
// Pipe sections are drawn as cylinders, the others as boxes.
bool isPipeSection(int16_t sectionShape);

// The shadow extent starts again at zero about the centre, for the projection in
// glSolids.shadowMatrix; the members standing on or above the ground level then cast their
// shadows along the light in the current colour (straight ones as one bar, curved ones
// element by element), widening it; the lengths follow from the extent and the floor.
void resetShadowExtent(const double centre[3]);
void drawMemberShadows(double groundLevel, const double light[3]);
void computeShadowLengths(const double corners[4][3]);
// The member shadows at once, under the projection along the light already loaded,
// multiplying what lies on the ground by the grey 1 - 0.2 / intensity; a light of
// intensity 0 (or less) casts none.
void drawMemberShadowsBlended(double groundLevel, const double light[3], double intensity);
// Each pixel's scene point, unprojected from its depth (width x height floats, bottom row
// first) by the matrices (column-major) and viewport, is marked 1 when it stands above
// the ground and some member's shadow strip, taken in glSolids.rayFrame whose third axis
// points along the light, lies above it toward the light; else 0.
void markMemberShadowsAlongLight(const float* depth, int32_t width, int32_t height, const double modelview[16],
                                 const double projection[16], const int32_t viewport[4], const double light[3],
                                 uint8_t* marks);
// With the camera view on and the crops shown: the marks of the open frame into
// shadowMaskBuffer, which darkens them as the frame is copied. They are made again, and
// logged, only when the view, the sun or the members have moved since they were last made.
void markCameraViewSunShadows();

// The ground marks' corners for the floor corners: the north arrow, a square of half side
// s = 0.15 of the house's length centred 4 s in front of the first frame, turned by the
// house's azimuth so that its tip (the picture's first row) points north; the logo 6 s
// wide and not turned, from its height h to 2 h in front of the first frame. Texture
// corners (1, 1), (0, 1), (0, 0), (1, 0) in that order. False for a floor of no length.
bool computeGroundMarkCorners(const double floor[4][3], double quads[2][4][3]);
// Into glSolids.groundMarkQuads, ahead of an animation of the scene.
void computeGroundMarkQuads();
// The marks into the open frame over the ground, darkening by the ground's colour where
// their pictures have ink: worked out now, or from the corners computed ahead.
void drawGroundMarks(const double floor[4][3]);
void drawGroundMarksPrecomputed();

// A solid display of the greenhouse Hide menu is on: the ground then takes no shadows.
bool isSolidDisplayOn();
// The ground as the displayed solids at once, while a solid display is on: the outside of
// the solids lit in their sets' colours; with the soil transparent, the solids other than
// the soil and a translucent box from the floor corners down the ground's depth.
void drawSolidGroundModel(const double corners[4][3]);
// The light arrows (the sun's onto the dome, the probe's) go with the ground's shadows:
// "Shadow" on and no solid display.
bool areLightArrowsShown();
// The light-direction arrow, 100 pixels long on the screen at any zoom, toward the sun from
// the probed point of the envelope while one is anchored and the light arrows are shown;
// a cyan line beside it runs out of the surface, and the angle between the two is written
// after the frame by drawLightDirectionLabel. Nothing without frames or while the camera
// view is open.
void drawLightDirectionArrow();
void drawLightDirectionLabel();
// The angle in degrees between the sun and the direction opposite the reference.
double lightAngleFromReference(const double reference[3]);
// The rafters, subsidiary rafters and purlins numbered in their construction order: the
// number of steps of the erection, 0 without frames.
int32_t numberConstructionSteps();
// False for a curve without line elements, and while the erection plays for a rafter,
// subsidiary rafter or purlin numbered above its step.
bool isCurveShownAtStep(int32_t curveIndex);
// The clip plane's equation in model coordinates: the axis's unit vector and minus its
// place, all negated when the axis points toward the viewer, so that the far side stays.
void computeGreenhouseClipEquation(double equation[4]);
// With the whole scene clipped: that plane as OpenGL clip plane 1, enabled.
void applyGreenhouseClipPlane();
// Every displayed member curve with line elements, lit, in its set's colour; with only
// the rafters and purlins clipped, the plane cuts those alone.
void drawFrameMemberSolids();
// The shadows and the ground of the scene inside the open frame, by the Graphic menu's
// "Shadow" and "Ground Plane"; without rebuild their lists are called as last built.
void drawGreenhouseGround(bool rebuild = true);
