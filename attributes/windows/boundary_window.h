// The boundary-condition window: the current boundary set's restraints and values,
// its assignment to nodes, curves and surface meshes (Replace or Add), removal,
// deletion, pick-up and Undo, and the marks the view shows for the sets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

struct Node;
struct Curve;
struct SurfaceMesh;

// Position of "Bucket Mode" among the items the window appends to the Assign menu.
constexpr int16_t boundaryBucketItem = 24;

// 1 Add (merge with the conditions a node carries), 0 Replace.
extern uint8_t addModeSwitch;
// The DOF rows in use.
extern int16_t nodalDofCount;
// 1 constrained DOF marks, 2 set numbers, 3 support symbols.
extern int16_t markingMode;
// Symbol sizes s1, s2, s3 and the mark length in pixels.
extern int16_t symbolSizes[3], markLength;

// The pictures of the value boxes' tips.
enum BoundaryTipPicture : int16_t {
    boundaryTipNone = -1,
    boundaryTipTranslation,              // prescribed displacement
    boundaryTipRotation,                 // prescribed rotation
    boundaryTipSpring,
    boundaryTipSpringPerArea,
    boundaryTipRotationalSpring,
    boundaryTipRotationalSpringPerArea
};
// The blue of the pictures' strokes (red and green 0).
constexpr uint8_t boundaryTipInkBlue = 160;
// The picture of the tip of a DOF row's value box in the open window: none when the box
// takes nothing (mode 0 on a free row, mode 1 on a restrained one).
int16_t boundaryTipPictureOfRow(int16_t row);

void openBoundaryConditionWindow();
void handleBoundaryConditionCommand(int16_t control, uint16_t notification);
void refreshBoundaryConditionWindow();
void selectBoundarySet(int32_t position);
// The appended Assign items 18 to 25 while the window is active.
void handleMarkingCommand(int16_t position);

// After a pick in the view: the tangent step is ready when one curve (or surface mesh)
// of the pick kind is selected.
void routePickToBoundaryWindow();
// The tangent step of a local set: 0 none, 1 waiting for the pick, 2 ready.
extern int16_t tangentStepState;
// During the tangent step the node or curve waiting for its tangent stands out in wide purple.
void drawPendingTangentObject();

// Assign: asks before discarding results unless the caller did.
void assignBoundarySetToSelection(bool confirm = true);
// The view's double click while the window is active (after the click has picked): 1 when
// the object's set became current, -1 when the object took the current set, 0 otherwise.
int16_t handleBoundaryDoubleClick();
void applyBoundarySetToSelection();
void assignBoundarySetToNode(Node* node);
void removeBoundarySetsFromSelection();
void deleteCurrentBoundarySet();
void pickUpBoundarySetFromSelection();
void condenseBoundarySets();
void undoBoundaryAssignment();
void undoBoundarySetDeletion();
void applyGravityBoundaryConditions();
void clearNodeBoundarySet(Node* node);
void clearCurveBoundarySet(Curve* segment);
void clearSurfaceBoundarySet(SurfaceMesh* surface);

// The marks of every node that carries a set (current set purple, others pink).
void drawBoundaryConditionSymbols();
// The fluid and heat edition draws the prescribed velocities instead: an arrow at every
// mesh node of a curve or surface mesh with a set, a line through the arrow tips along a
// curve and one value label per curve or surface mesh.
void drawFluidBoundaryConditions();
// +1 when (first, third), or (third, second) without a first, follow each other in the
// node loop of one of the mesh's elements, -1 in the reverse order, 0 when no element has them.
double edgeOrientationInSurfaceMesh(const SurfaceMesh* surface, const Node* first, const Node* second, const Node* third);
// Pixels of the arrow of the largest prescribed velocity drawn.
constexpr double fluidArrowPixels = 30.0;
// The command of the view's popup "Reverse symbol direction".
constexpr int16_t symbolDirectionCommand = 10000;
// A right click in the view with the window active in symbol mode, on a node that carries
// a set: the popup opens; false when it does not.
bool showSymbolDirectionMenu();
void handleSymbolDirectionCommand();
// Turns the support symbols of a node to the other side; null clears every node's turn.
void reverseNodeSymbolDirection(Node* node);
// Symbol orientation code of a node for a symbol kind: 0 below, 1 right, 2 above, 3 left
// on the screen; a spring symbol also takes 4, along the model's z axis.
constexpr int16_t symbolBelow = 0, symbolRight = 1, symbolAbove = 2, symbolLeft = 3, symbolAlongZ = 4;
int16_t getSymbolOrientation(const Node* node, int16_t kind);
void computeSymbolOrientation();
void resetBoundarySymbolSettings();

// The preview of an assignment: the marks the current set would give the node, drawn
// from a temporary set (Add mode merges it with the node's own set). surface and curve
// are the object the node belongs to under the pointer, or null.
void drawBoundaryPreviewSymbol(Node* node, SurfaceMesh* surface, Curve* curve);
// The object of the tool under the pointer (null for none) while the window is active:
// every node of it shows the preview on the window, never in the view's image. A change
// of object presents the image again first, which takes the old preview off.
void updateBoundaryPreview(int16_t tool, void* object);
// The nodes the preview marks on the object of the tool, in order: a node itself; a
// curve chain's mesh nodes, each once (a segment's first node repeats the last one, and
// a closed chain ends on its first); a surface mesh's or an element's nodes; none for a volume.
std::vector<Node*> boundaryPreviewNodes(int16_t tool, void* object);
// The object whose preview is shown, or null; its tool.
void* boundaryPreviewObject();
int16_t boundaryPreviewTool();
// The image was presented again: the preview is gone from the window.
void forgetBoundaryPreview();

// The "Member Joint" window (530): connectivity sets, named C1, C2, ..., whose releases
// pin the left or right end node of the line elements they are assigned to.
void openMemberJointWindow();
WindowRef memberJointWindow();   // null while closed
void handleMemberJointCommand(int16_t control, uint16_t notification);
void refreshMemberJointWindow();
void selectMemberJoint(int32_t position);
void addNewMemberJoint();
void applyMemberJointToSelection();
// Check: the set the selected members carry becomes current when they carry one alike.
void pickUpMemberJointFromSelection();
void removeMemberJointsFromSelection();
void deleteCurrentMemberJoint();
// Condense Set: parks the sets no member carries (the current set stays when last).
void purgeUnusedMemberJoints();
void undoMemberJointAssignment();
void undoMemberJointDeletion();
// The members of the current set in wide purple, the others carrying a set in pink
// unless only the current set is shown.
void drawMemberJointOverlay(bool currentOnly);
