// Surface primitives: free-form patches over a net of control points, flat planes,
// spheres, cylinders and cones, and tori. Construction from the picks and tool
// settings, the boundary curves of patches, planes and cylinders, placement, equality,
// and the parking discipline of the primitive table (removals park, purges free).
#pragma once

#include <cstdint>

struct SurfacePrimitive;

// The live count right after the last completed creation, and when a primitive tool started.
extern int16_t primitiveCreationMark;
extern int16_t primitiveToolStartMark;
// The rubber-band preview while points are picked; kind -1 while it holds nothing.
extern SurfacePrimitive* primitivePreview;
// The primitive the edit tool is changing, or null.
extern SurfacePrimitive* primitiveUnderEdit;
// The primitive the surface mesher or the selection works on, with its placement.
extern SurfacePrimitive* currentSurfacePrimitive;
extern double currentPrimitiveOrigin[3];
extern double currentPrimitiveFrame[3][3];

// Tool settings of the primitive tools.
struct PrimitiveToolSettings {
    int16_t patchKind;           // the patch menu's choice, 86 (Bezier) at start
    int16_t netSizeU, netSizeV;  // 1 to 39
    int16_t degreeU, degreeV;    // 1 to 5
    double sphereRadius;
    double cylinderRadius1, cylinderRadius2;
    double torusRadius1, torusRadius2;
};
extern PrimitiveToolSettings primitiveSettings;
// The kind the next creation makes.
extern int16_t primitiveShapeKind;

// Makes a primitive of primitiveShapeKind from the picks, draws, selects and appends it.
// The table grows when every slot holds a live primitive.
void createSurfacePrimitiveFromPicks();
void initSurfacePrimitiveShape(SurfacePrimitive* primitive);
// A cylinder's axis and height, a torus's axis, from the primitive's two points (files
// keep the points only).
void settlePrimitiveAxis(SurfacePrimitive* primitive);
// A patch's net as a flat rectangular grid through the first pick, towards the second,
// at the height of the third; with adjustThirdPick the third picked point moves onto it.
void buildInitialControlNet(SurfacePrimitive* primitive, bool adjustThirdPick);
void copyPlaneCornerPicks(SurfacePrimitive* primitive);
void buildPrimitiveBoundaryCurves(SurfacePrimitive* primitive);
void refreshPrimitiveBoundaryCurves(SurfacePrimitive* primitive);
void getSurfacePrimitiveOrigin(const SurfacePrimitive* primitive, double* out);
void getSurfacePrimitiveFrame(const SurfacePrimitive* primitive, double out[3][3]);
void buildPrimitiveDrawingFrame(const SurfacePrimitive* primitive, double out[3][3]);
bool isSameSurfacePrimitive(const SurfacePrimitive* a, const SurfacePrimitive* b);
void destroySurfacePrimitive(SurfacePrimitive* primitive);
// Frees the net and the boundary list; generated edges not in use are parked (not
// while an edit tool runs).
void freeSurfacePrimitiveContents(SurfacePrimitive* primitive);
void resetPrimitiveCreation();
bool deleteSelectedSurfacePrimitives();
void deleteSurfacePrimitivesCommand();
void restoreParkedSurfacePrimitives();
void undeleteSurfacePrimitives();
// Model reset: the parked records are forgotten and the radii back to their defaults.
void resetSurfacePrimitiveTable();
// Makes the primitive current with its own origin and frame.
void setCurrentSurfacePrimitive(SurfacePrimitive* primitive);
