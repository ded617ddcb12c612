// The "Parallel planes" tool: the plane set's options menu ("Parallel" in the menu bar
// while the tool is current), the "Setting Num. of Planes" and "Custom Parallel Plane
// Setting" dialogs, the planes drawn as red rectangles over the view and dragged along
// their axis; the contour display cuts the solids by them (graphics/views/parallel_plane_set).
#pragma once

#include <cstdint>

struct PlatformMenu;

void startParallelPlaneTool();
void exitParallelPlaneTool();
// Items 1-3 "Normal to X/Y/Z", 5-10 the plane counts 1, 2, 3, 4, 5 and 10, 11 "Others...",
// 13 "Custom Planes...", 15 "By Coordinates", 16 "By Ratio", 18 "Instant Update".
void handleParallelPlaneMenu(int16_t position);
void checkParallelPlaneMenuItems(PlatformMenu* menu);
// Dialog 671: true when closed with "O.K." and a count from 1 to 20.
bool showPlaneCountDialog();
// Dialog 617: true when closed with "O.K.".
bool showCustomPlaneDialog();
// The position typed into the coordinate bar (a coordinate or a ratio, as chosen) moves
// the current plane.
void applyTypedPlanePosition(double value);
// The planes' outlines over the view's picture while the tool is current.
void redrawParallelPlaneOverlay();
// The plane under the window point, the nearest to the viewer first; -1 when none.
int16_t pickParallelPlaneAt(int32_t x, int32_t y);
// One pointer step of a drag: its share of the axis's extent on the screen moves the
// current plane's ratio (not clamped until the release).
void dragParallelPlane(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
// A repaint of the view during a drag without "Instant Update": the plane's outline put
// back over the picture.
void redrawParallelPlaneDragOutline();
// A press in the view with the tool current, followed to the release: a double click
// near a view-box edge turns the planes normal to it; a press on a plane drags it.
void trackParallelPlaneMouse();
