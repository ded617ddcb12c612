// Removing and separating selected elements with the geometry kept consistent: the exposed
// faces of solid elements grouped into bounding surfaces by their bend, surface meshes made
// of element sets, and boundary curves refitted to the outlines that result.
#pragma once

#include <cstdint>
#include <vector>

struct Node;
struct Element;
struct Curve;
struct SurfaceMesh;
struct VolumeMesh;

// The state of the removal and separation commands that outlives one call.
struct ElementRemovalState {
    double faceGroupingAngle = 8;          // degrees: the largest bend between faces of one new surface
    uint8_t deletionNoticeSuppressed = 0;  // "Don't show this message again." of dialog 607
    uint8_t* shownNoticeFlag = nullptr;    // the flag of the undo notice on the screen
};
ElementRemovalState& elementRemovalState();

constexpr uint16_t deletionNoticeDialog = 607;

// Asks before a command undo cannot follow, by its notice dialog (deletion or remeshing)
// with its "Don't show this message again." flag; true to go on. A set flag goes on at once.
bool confirmWithoutUndo(uint16_t dialog, uint8_t* suppressed);

// The faces that belong to one element of the set only, each in the node order of the
// element's face table. Elements of other kinds than the six solids give none.
std::vector<std::vector<Node*>> collectExposedFaces(Element* const* elements, int32_t count);
// Groups of faces joined through shared sides, each face added from a neighbour already in
// its group whose normal it bends from by no more than the angle (either sense).
std::vector<std::vector<int32_t>> groupFacesByBend(const std::vector<std::vector<Node*>>& faces, double degrees);
// A new surface mesh at the end of the table: the elements, the nodes they use (in node
// table order), one edge record per side and the plain facets. Its boundary list is empty.
SurfaceMesh* createSurfaceMeshFromElements(Element* const* elements, int32_t count, uint8_t standalone);
// Every surface's boundary list made to cover its outline exactly: candidate curves are
// cut where the set of the surfaces they border changes, stretches no curve covers become
// new curves (one per run between such changes), and each surface lists the curves along
// its outline. Split candidates are replaced in every other surface's list and destroyed.
// The curves made and the candidates kept are returned.
std::vector<Curve*> refitBoundaryCurves(const std::vector<SurfaceMesh*>& surfaces, const std::vector<Curve*>& candidates);

// The surface's nodes (in node-table order) and edge records follow its elements: records
// still a side are kept, the others released, missing sides made.
void refreshSurfaceNodesAndEdges(SurfaceMesh* surface);
// Elements no mesh holds any more are destroyed, with their load entries.
void destroyLooseElements(const std::vector<Element*>& elements);
bool anyVolumeLists(const SurfaceMesh* surface);
// Out of the surface-mesh table and destroyed with its elements; its curves stay.
void destroySurfaceMeshInTable(SurfaceMesh* surface);

// Delete on selected elements: line, surface or solid elements by the selection kind
// (the views' highlight kinds 11, 12, 13), after the refusals, the results question and dialog 607.
void removeSelectedElements(int16_t selectionKind);
// True when dialog 607 is suppressed or closed with O.K.
bool confirmDeletionWithoutUndo();
// The selected elements of one mesh go; the surface form is true when the whole mesh went.
void removeSelectedVolumeElements(VolumeMesh* volume);
bool removeSelectedSurfaceElements(SurfaceMesh* surface);
// The selected line elements of the curve go; the runs left become curves of their own
// keeping their line elements. True when something was removed.
bool removeSelectedLineElementsOfCurve(Curve* curve);

// "Separate" of line, surface and solid elements (the caller has refused the other
// selections): the selected part becomes a curve or mesh of its own; false when nothing changed.
bool separateLineElements();
bool separateSurfaceElements();
bool separateVolumeElements();
