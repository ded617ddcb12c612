// The clipping plane through a volume model: where it lies, which side the views keep,
// how its cut is shown in OpenGL, and the "Clipping plane" tool that places it normal
// to an axis, freely by its corners and edges, or through three typed points.
#pragma once

#include <cstdint>
#include <vector>

struct PlatformMenu;

struct Element;
struct Node;

struct ClippingPlaneRecord {
    double normal[3];   // unit
    double point[3];    // a point of the plane
};
extern ClippingPlaneRecord ClippingPlane;
// How the OpenGL views show the cut: 0 stencil caps, 1 unlit cut faces, 2 lit cut faces.
extern int16_t clipDisplayMode;

constexpr int wordClipPlaneAxis = 5, wordClipSide = 11;
// Tool-state words 0-3: the four parallel view-box edges (0-11) that carry the corners;
// edges 4a to 4a + 3 run along axis a from its minimum and follow each other round the box.
constexpr int wordClipPlaneEdges = 0;

// The plane's quadrilateral: corner i on box edge entry i, model coordinates, and the
// corners on the window. The plane of the views follows the corners.
extern double clipPlaneCorners[4][3];
extern int32_t clipScreenCorners[4][2];
// The contour display's drawing of the model outside the section: 0 none, 1 mesh,
// 2 shading, 3 transparency, 4 contour, 11 outline; 6 is drawn as the mesh.
constexpr int16_t clipBoundaryNone = 0, clipBoundaryMesh = 1, clipBoundaryShading = 2, clipBoundaryTransparency = 3,
    clipBoundaryContour = 4, clipBoundaryDrawnAsMesh = 6, clipBoundaryOutline = 11;
extern int16_t clipBoundaryKind;
// The three points of "Custom Plane..." and the copy put back by Cancel.
extern double customPlanePoints[9], customPlaneBackup[9];

// Signed distance of a point from the plane along its normal.
double clipPlaneDistance(const double p[3]);
void setClipPlaneNormalToAxis(int16_t axis, double value);

// The plane's frame: PlaneFrame's rows the plane's unit x axis, y axis and normal, and the
// offset o with it, so that p' = PlaneFrame p + o has the height above the plane as p'[2].
extern double clipPlaneFrameOffset[3];
void setClipPlaneFrame();
void transformPointToClipPlaneFrame(const double p[3], double out[3]);
void transformPointFromClipPlaneFrame(const double q[3], double out[3]);
// Every model node's current coordinates (screenCoordinates) := its coordinates in the
// plane's frame; the same for the given nodes. projectAllNodesToScreen gives the screen back.
void transformNodesToPlaneFrame();
void transformNewNodesToPlaneFrame(Node* const* nodes, int32_t count);
// Nodes first to end - 1 of the node table: their coordinates := the model point of their
// current coordinates in the plane's frame.
void transformNodeRangeFromPlaneFrame(int32_t first, int32_t end);
// The plane n . x = d: its corners on the four box edges along the axis of n's largest
// component.
void placeClipPlaneCorners(const double n[3], double d);
// The plane through three points; false, with "Ill defined slice plane" shown and the
// plane kept, when they give no plane off the origin.
bool setClipPlaneFromPoints(const double p1[3], const double p2[3], const double p3[3]);
// Each corner at the middle of its edge.
void resetClipPlaneToEdgeMidpoints();

// The triangles of a volume element's sides (corner nodes only), at most 12.
int16_t getElementFaceTriangles(const Element* element, Node* triangles[12][3]);

// At the start of the section tools (parallel planes, orthogonal planes, clipping plane):
// when no volume mesh is selected all are (in a model without volumes, all surface meshes
// when none is), in a staged model those of the current stage only, and the selection is
// collected.
bool ensureSectionSelection();
// Set by ensureSectionSelection; the section tools' ends do nothing without it, and clear it.
extern bool sectionToolStarted;
// The view's clip state without the tool: the section objects chosen, the plane fitted
// (the last one while the model's extents stay), the view in the clipping-plane scope.
// Leaving it puts the scope back; false when the view was not in it, so nothing to redraw.
void enterClipState();
bool leaveClipState();
bool isInClipState();
// The tool: its start puts the plane normal to the model's longest axis through the
// middle and shows the model cut by it; its end shows the whole model again.
void startClipPlaneTool();
void exitClipPlaneTool();
// Items of the tool's menu, by 1-based position: 3 free setting, 4-6 "Normal to X/Y/Z",
// 7 "Custom Plane...", 8 "Reset Plane"; in the contour display 10-15 the boundary styles and
// 17 "Instant Update", otherwise 10-12 the cut shown as element sections, element shape,
// element shape shaded and 14 "Instant Update". The marks follow in both menus.
void handleClipPlaneMenu(int16_t position);
// The item texts by position for the display mode now (null for a separator), and their count.
int16_t clipPlaneMenuItemCount();
const char* clipPlaneMenuItemText(int16_t position);
// The menu bar's "Clipping" menu emptied and filled for the display mode now.
void buildClipPlaneMenu(PlatformMenu* menu);
void checkClipPlaneMenuItems(PlatformMenu* menu);
// "Clip Object" greyed in the contour display, while the tool is current.
void updateClipObjectMenuItem();
// As the menu bar's "Clipping" opens: its items rebuilt when the display mode changed since.
void followClipPlaneMenuLayout();
// Dialog 508, "Clipping Plane Setting": three points typed; O.K. puts the plane through them.
void openCustomClipPlaneDialog();
// The typed coordinate of a plane normal to an axis.
void applyClipPlaneOffset(double value);
// The four corners where the plane meets the four view-box edges along the axis its
// normal is nearest to, in order around the box.
void computeClipPlaneCorners(double corners[4][3]);
// The plane's outline is on the window in XOR; a redraw made by a drag step.
extern uint8_t clipOutlineShown, dragRedrawing;
// Window segments: 12-15 the plane's quadrilateral, corner i to corner i + 1; the cross
// planes' outlines take 4k to 4k + 3 for plane k.
extern int32_t sectionEdgeSegments[16][2][2];
// The nearest of segments first to last - 1 within 10 pixels of the point, or -1.
int16_t pickScreenEdge(const int32_t point[2], int16_t first, int16_t last);
// The quadrilateral on the view window, red: plain with draw 1, else XOR (a second call
// takes it off). Nothing in OpenGL with "Instant Update" on.
void drawClipPlaneOutlineXor(uint8_t draw);
// A press in the view with the tool current: on the outline or inside it, the drag moves
// the plane along its axis by the pointer's step along the box edge of that axis. With
// "Instant Update" the cut is redrawn at every step, else only the XOR outline follows
// and the cut is redrawn at the release.
void trackClipPlaneMouse();
// The view's repaint shows its image afresh: the box and the outline are put back over it.
void redrawClipPlaneDragOutline();
// After every redraw with the tool current, without OpenGL: the box and the outline over
// the view in XOR; the plane is fitted afresh when the model's extents changed.
void redrawClipPlaneOverlay();
// A new or cleared model: the plane is fitted afresh at the next start.
void resetClipPlaneSettings();
// Inside an OpenGL frame: the red line strip round the plane's corners, over the picture.
void clippingPlaneOutline();
// The OpenGL clip equation a x + b y + c z + d >= 0 of the plane through corners 0-2
// (taken relative to the view centre): -(axis j) . x + x_j >= 0 when the three share
// coordinate j within 1e-5; else a . x + 1 = 0 through them; else, for a plane through the
// centre, the unit normal of (c1 - c0) x (c2 - c0) with d = 0. normalDepth is the view
// component toward the viewer of the corners' normal (c1 - c0) x (c2 - c1); keepFar keeps
// the side away from the viewer, else the side toward it.
void computeClipPlaneEquation(const double corners[4][3], double normalDepth, bool keepFar, double equation[4]);

// A segment's part on the kept side of the plane, given its ends' signed distances: an
// end counts as removed when removedSide * distance > 0; the segment is cut at the plane
// on a removed end, and false when both ends are removed.
bool keptSegmentPart(const double a[3], const double b[3], double da, double db, double removedSide,
                     double out[2][3]);
struct ClippedEdgeSegment {
    double ends[2][3];   // model coordinates
};
// The edges of the surfaces of the displayed volumes whose useCount (set by the caller) is
// positive, each cut at the plane: the side of ToolState word 11 removed (+1 the normal's
// side, -1 the other), or with otherSide the opposite one.
std::vector<ClippedEdgeSegment> clippedSurfaceEdges(bool otherSide);
// The same drawn in the foreground pen on the current drawing target.
void drawClippedSurfaceEdges();
void drawClippedSurfaceEdgesOtherSide();
