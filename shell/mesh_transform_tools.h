// "Move mesh", "Rotate mesh" and "Resize mesh": the selected meshes of the model class
// (curves with their line elements, surface meshes, or volume meshes) cut loose from the
// rest at the start, then moved, turned or scaled about the box round them by a drag of a
// box edge or by values typed into the coordinate bar. Every change is applied to the
// coordinates saved at the start, so the bar's three values are the whole change.
#pragma once

#include <cstdint>
#include <vector>

struct Node;

struct MeshTransformTools {
    std::vector<Node*> movingNodes;             // in node-table order
    std::vector<double> savedCoordinates;       // three per moving node, taken at the start
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double centre[3] = {0, 0, 0};               // the box centre the turn and the scale keep
    uint8_t moveStarted = 0, rotateStarted = 0, resizeStarted = 0;
};
// The nodes the started tool moves; 0 when none is started.
int32_t movingNodeCount();

bool isMeshTransformTool(int16_t tool);
// The tool's start: false, with the notice and the model class's pick tool current, when
// nothing of the class is selected.
bool startMeshTransformTool(int16_t tool);
void pressMeshTransformTool(int16_t tool);
// The coordinate bar's values of the tool applied to the saved coordinates.
void applyTypedMeshTransform(int16_t tool);
void leaveMeshTransformTool(int16_t tool);

// Nodes the selected objects share with unselected ones are copied; the selected objects
// take the copies and the others keep the old nodes with their links. The moving nodes
// are then listed and their coordinates saved. Returns the number of copies.
int32_t detachSelectedMeshes();
// Solid models: a face surface a selected volume shares with an unselected one is copied
// for the selected volume, the stages following when asked. Returns the number of copies.
int32_t detachSharedVolumeSurfaces(bool followInStages);
// Staged models: every stage takes the faces of its volumes and lets go of those that bound
// none of them, then the same for the curves of its faces (the faces' follows-parent flags
// decide, as for Exclude).
void rebuildStageObjectLists();
void translateMovingNodes();
void rotateMovingNodes(const double matrix[3][3]);
void scaleMovingNodes();
