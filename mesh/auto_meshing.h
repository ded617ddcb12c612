// Automatic 2-D meshing of the model: the region the picked curves enclose becomes a new
// surface mesh of the plane-region mesher's elements.
#pragma once

#include <cstdint>

struct Curve;
struct SurfaceMesh;
struct SurfacePrimitive;

void resetMappedRegions();

// Meshes the region of the picked curves and commits it; silent: no cursor, notice or
// redraw. True when a mesh was made.
bool autoMeshSelectedRegion(bool silent);
// Replaces every undivided rectangle curve that bounds no mesh by its four sides, so
// that its corners are region corners and its sides can bound neighbouring regions;
// true when one was.
bool explodeUndividedRectangles();
// Boundary curves fit for meshing: with automatic division on, no point and no curve of a
// single node (each refused with a notice), and the undivided ones divided; with it off,
// every one divided already.
bool checkMeshBoundaryCurves(Curve* const* curves, int32_t count);
// The same for a given list of boundary curves; undivided curves are divided first
// (divideUndividedBoundaryCurves of mesh/curve_division.h) unless "Automatic curve
// division" is off, when they are refused.
bool autoMeshCurves(Curve* const* curves, int32_t count, bool silent);
// Steps a command adds to autoMeshCurves: after the boundary is loaded into regionCurves
// (false stops the run with nothing made) and after meshing, before the commit.
struct RegionMeshSteps {
    bool (*afterLoad)() = nullptr;
    void (*beforeCommit)() = nullptr;
};
bool autoMeshCurvesWithSteps(Curve* const* curves, int32_t count, bool silent, const RegionMeshSteps& steps);
// The region of the curves on the primitive (part code 1) or the rest of it (2), as one
// surface mesh per region or band; false, with nothing changed, when it cannot be meshed.
bool autoMeshPrimitiveCurves(SurfacePrimitive* primitive, Curve* const* curves, int32_t count, int16_t partCode);
// Mesh > "Auto Mesh Over" > "Surface Primitive": the "Auto Mesh(Primitive)" panel.
void openAutoMeshPrimitivePanel();
bool isPrimitiveMeshPanelOpen();
// The region clicked on the panel's primitive is let go (its curves may be gone after an
// Undo or Redo): the next click finds the regions afresh.
void forgetPrimitiveRegionPick();
// Re-divides the curves so that the next run can fit its elements; false, with the error
// code set, when no curve may change.
bool makeCompatibleDivisionOfCurves(Curve* const* curves, int32_t count);
// Generate of the "Auto Mesh(Surface)" panel: meshes the selected regions; true when one was meshed.
bool runAutoMeshGenerate();
// Checks the selected regions for the automatic mesher and enables the panel's Generate
// while a usable one stays selected; false when none does or the panel is not the current command.
bool checkSelectedRegionsForCommand();
// Set when the "Automatic curve division" check box of the Auto Mesh panel is off.
extern uint8_t autoCurveDivisionOff;
// "Apply preset element size": undivided curves take divisions of about averageElementSize.
extern uint8_t applyPresetSize;
extern double averageElementSize;
// Below it a preset size is refused ("The preset element size is too small.").
constexpr double smallestPresetElementSize = 1e-5;
// The surface mesh the last successful run made.
extern SurfaceMesh* lastAutoMeshedSurface;
