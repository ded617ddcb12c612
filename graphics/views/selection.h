// The selection: a mark in every model record, the operations on the marks (clear,
// toggle, save and restore, the number of the single selected object), and the ordered
// lists that commands collect from the marks. The lists and what the Edit menu and the
// coordinate bar read are the session's selection record (session/selection_state.h).
#pragma once

#include <cstdint>

struct Curve;
struct Element;
struct Node;
struct SurfaceMesh;
struct SurfacePrimitive;
struct VolumeMesh;

// Nodes.
int32_t clearNodeSelection();
void toggleNodeSelection(Node* node);
bool isAnyNodeSelected();
void updateSelectedNodeNumber();
void setSelectedNodeNumber(const Node* node);
// Curves.
int32_t clearCurveMarks();
void toggleCurveSelection(Curve* curve);
void updateSelectedCurveNumber();
void setSelectedCurveNumber(const Curve* curve);
// Surface primitives.
void clearPrimitiveSelection();
void togglePrimitiveSelection(SurfacePrimitive* primitive);
void updateSelectedPrimitiveNumber();
// Elements held by volume meshes, curves and surface meshes.
void saveAndClearElementSelection();
void restorePreviousElementSelection();
void selectElementsWithNode(const Node* node);
void toggleElementSelection(Element* element);
// Surface and volume meshes: the displayed selection is saved and cleared; hidden
// objects keep their flag and get previous-selection 0.
void toggleSurfaceSelection(SurfaceMesh* surface);
void saveAndClearSurfaceSelection();
void restorePreviousSurfaceSelection();
void updateSelectedSurfaceNumber();
void toggleVolumeSelection(VolumeMesh* volume);
void saveAndClearVolumeSelection();
void restorePreviousVolumeSelection();
void updateSelectedVolumeNumber();
// Surfaces shared by two selected volumes, or selected twice, lose their selection.
void deselectSharedSurfaces();
// A face of the surface lies between two solid elements of the volume.
bool isSurfaceInsideVolume(const SurfaceMesh* surface, const VolumeMesh* volume);
// The one volume that lists the surface has it inside; false with none or several.
bool isSurfaceInteriorToItsVolume(const SurfaceMesh* surface);

// Every kind a user can see, in the fixed order.
void clearAllSelections();
// Every selected and previous-selection flag of the model, hidden objects too.
void clearAllSelectionFlags();
// The selection of the current highlight kind.
void clearSelectionOfHighlightKind();

// Collectors: the marks into the picked lists of the model tables (curves by their order
// numbers, the rest in table order).
void collectSelectedCurves();
bool collectSelectedDividedCurves(bool requireDivided, bool warn);
bool collectSelectedCurvesForMeshPanel();
void collectSelectedSurfaces();
void collectSelectedVolumes();
void collectSelectedPrimitives();
bool collectSelectionOfModelDimension();
// Counters: the number into count, true when not zero.
bool countSelectedCurves(int32_t* count);
bool countSelectedPrimitives(int32_t* count);
bool countSelectedSurfaces(int32_t* count);
bool countSelectedVolumes(int32_t* count);
int32_t countSelectedNodes();
int32_t countSelectedElements();
