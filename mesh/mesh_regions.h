// The mesh regions: every closed region the model's curves enclose, with the regions
// nested in it, and the region tool that picks them in the view (filled by XOR), meshes
// a region on a double click and the selected ones on Generate.
#pragma once

#include <cstdint>
#include <vector>

struct Curve;
struct RegionChain;

struct MeshRegion {
    std::vector<Curve*> boundaryCurves;       // the outer loop, in loop order
    std::vector<RegionChain*> boundaryChains; // the same loop as chains of the curve graph
    std::vector<RegionChain*> innerChains;    // chains bounding its holes directly
    std::vector<MeshRegion*> innerRegions;    // regions nested directly inside
    std::vector<Curve*> innerCurves;          // curves bounding no region (slits, free curves) inside
                                              // this region but in none of its inner regions
    std::vector<std::vector<double>> outline; // points of the outer loop, three coordinates each
    std::vector<std::vector<double>> planeOutline; // the same points in the region's plane frame
    double frame[3][3];                       // rows: the plane's two axes and its unit normal
    double boxMinimum[3];                     // bounding box of the boundary curves
    double boxMaximum[3];
    double area;
    uint8_t selected;                         // also a scratch mark of the nesting
    uint8_t insideAnother;                    // found inside another region
};

extern std::vector<MeshRegion*> meshRegionList;

// From the picked curves, or from every curve of the model.
void buildMeshRegions(bool fromPicked);
void freeMeshRegions();
// The chains, their partners and tangents, and the regions of the last build, written to
// the log file while the mesh diagnostics are on.
void writeRegionDiagnostics();
// Deselects every region; returns the region count.
int32_t clearRegionSelection();
// The display points of a curve and its linked segments, in order, repeats left out.
std::vector<std::vector<double>> displayPoints(const Curve* curve);
// The middle display point of the curve lies inside the region (or on its outline).
bool isCurveMidpointInsideRegion(const MeshRegion* region, const Curve* curve);
// The boundary curves of a region and of its holes, and its inner curves: what its meshing takes.
std::vector<Curve*> regionMeshCurves(const MeshRegion* region);
// The region whose plane holds the model point and whose outline holds it, but none of
// its inner regions.
MeshRegion* findRegionAtModelPoint(const double* point);

void startRegionTool();
void clickRegionTool();
void leaveRegionTool();
void selectAllRegions();
void selectRegionByNumber(int32_t number);
// The coordinate bar shows the number of the one selected region, 0 for none or several.
void updateSelectedRegionNumber();
// Fills the selected regions over the view by XOR.
void drawSelectedRegions(bool present);
MeshRegion* pickRegionAtPointer();
// The hover fill: XOR over the view, taken off the region it was on; none and selected
// regions get none.
void hoverRegion(MeshRegion* region);
MeshRegion* regionUnderHover();
// The hover fill follows the pointer; the idle step of the region tool calls it.
void trackRegionHover();
// Meshes the region under the pointer by the Generate of the current region command.
bool meshRegionAtPointer();
// The four-edge, three-edge and automatic surface and terrain commands mesh picked regions.
bool isRegionMeshCommand();
// Whether the current command may mesh the region: -1 a surface mesh already fills it,
// 0 not usable (an undivided curve where divided ones are needed, or a boundary that is
// not one chain of enough curves for a mapping), 1 usable.
int16_t checkRegionForCommand(const MeshRegion* region);
// Deselects the selected regions that are not usable; always true.
bool checkSeveralRegionsForCommand();
// Meshes every selected region with the current command's mesher: 1 meshed, 0 failed or none
// selected (error code 6), -1 already meshed or not usable.
int16_t meshSelectedRegions();
// Selects the surface meshes that fill the selected regions; true when one was.
bool selectSurfaceMeshesOfSelectedRegions();
