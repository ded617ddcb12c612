// The View menus and their submenus (hide objects, show assignment, curve
// display, the greenhouse hiding, clipping and ground model), the switches
// their items mirror, and the View menu states.
#pragma once

#include <cstdint>

#include "platform/menu_primitives.h"

void handleViewMenu(int16_t position);
void handleGreenhouseViewMenu(int16_t position);
void handleHideObjectsMenu(int16_t position);
void handleShowAssignmentMenu(int16_t position);
void handleCurveDisplayMenu(int16_t position);
void handleGreenhouseHideMenu(int16_t menuId, int16_t position);
// Greenhouse hiding: the tool the selected-part mode replaced (the switches of the solids
// and the soil's transparency are the scene's, glSolids); the member kinds are bytes 15 to
// 25 of viewSwitches.
extern int16_t toolBeforeSelectedPart;
// Items 2 to 5 of Hide only while the model has volume meshes.
void enableGreenhouseSolidItems();
// Every curve with elements shown or hidden by the byte of its member kind; curves of no
// member kind are left as they are.
void applyGreenhouseMemberHiding();
// A new greenhouse model: nothing hidden, the items enabled as the model has members.
void resetGreenhouseHideMenu();
// A greenhouse model made from its definition: the View menu enabled, Hide reset.
void resetGreenhouseViewMenu();
void handleGreenhouseClippingMenu(int16_t menuId, int16_t position);
// Greenhouse clipping: "Total Scene" cuts the scene by a plane normal to axis
// clipPlaneAxis at greenhouseClipPosition (about the view's origin), kept between the
// minimum and maximum, the arrow keys moving it by clipPlaneStep or a tenth of it;
// "Rafter, Purlin" cuts only those in the lit scene by the same plane, moved by the same
// keys; "Vinyl Cover" limits the covers to a frame count instead.
extern uint8_t clipPlaneApplied, memberClipOn;
extern int16_t clipPlaneAxis;
extern double greenhouseClipPosition[3], clipPlaneMinimum[3], clipPlaneMaximum[3], clipPlaneStep[3];
extern int16_t clipAnimationPosition, clipAnimationStart, coverClipFrameLimit;
// "Clipping Plane Display" (position 8) of the solid ground's "3D Data" menu: on, the
// plane as "Total Scene" sets it, its vertical range from the lowest node less the ground
// box's depth to the highest, the legend shown and the clipping-plane tool current; off,
// the plane taken away. The toggle flips the item's check mark in both languages and puts
// the contours on the plane, or back on all objects.
constexpr int16_t greenhouseClippingDisplayItem = 8;
void applyGreenhouseClipping(bool on);
void toggleGreenhouseClippingDisplay(int16_t menuId);
// A new greenhouse model: no clipping, the plane normal to the third axis at the origin.
void resetGreenhouseClipping();
// An arrow key while the plane or the covers' clipping is on: the plane moved, or the
// covers' frame count stepped (-1 to the limit); false when the key is not theirs.
bool moveGreenhouseClipPlane(uint16_t key);
bool stepCoverClipFrames(uint16_t key);
// The legend of the plane's keys over the view while "Total Scene" is on.
void drawGreenhouseClipLegend();
void handleGroundModelMenu(int16_t menuId, int16_t position);
// Entry n (1 to 3) of the "Solid Ground Model" submenu checked alone and made the ground
// model display; the mesh (3) is drawn in hidden lines with "Wireframe" checked alone.
void checkGroundModelDisplayItem(MenuRef menu, int16_t n);
// The submenu's marks from the ground model display as it stands.
void initGroundModelMenu();
// Graphic > "Solid Ground Model" is open only while the frames stand in a solid ground.
void updateSolidGroundModelItem();

void updateViewMenuState();
void updateGreenhouseViewMenuState(bool korean);

// Curve display switches (submenu 193).
extern uint8_t showControlPoints, showMeshedCurves, showNodesOnCurves;
extern uint8_t trackballWindowSwitch;   // greenhouse: the trackball window is shown
extern uint8_t fieldBoundaryShown;      // the water table, heat or seepage boundary is drawn
// Start-up texts and marks of the curve display submenu: everything off but hidden removal.
void resetCurveDisplayMenu();
// Sets the Curve Display items from the switches as they stand.
void refreshCurveDisplayMenu();
bool isTrackballWindowShown();

// The cursor aids: the object under the cursor marked, its tip shown; each with the
// mark that it was switched off for the model's size.
extern uint8_t markObjectUnderCursor, showObjectTip;
extern uint8_t markAidSuspended, tipAidSuspended;
// Bytes 6 to 10 of the view switches: the assignment symbols shown.
extern uint8_t viewSwitches[26];
constexpr int viewSwitchPropertyAssignment = 6, viewSwitchBoundaryConditions = 7, viewSwitchFieldBoundary = 8,
              viewSwitchLoads = 9, viewSwitchConnectivity = 10;
// View > Show Assignment's "Load Condition" and "Structural Boundary": each switch turned
// over, its check mark set and the view redrawn, so the symbols come or go.
void toggleLoadDisplay();
// Greenhouse View > "Attribute Assignment", by item position.
void handleAttributeDisplayMenu(int16_t position);
void toggleBoundaryConditionDisplay();
void toggleShutInvisibleNodes();
// "Show Mismatching Volume Surface": the surfaces of volume meshes that the volume's
// node list does not hold whole (or that have no nodes) are told and outlined.
void checkMismatchingVolumeSurfaces();
void toggleMarkObjectUnderCursor();
void toggleObjectTip();
// Greenhouse View item 10: shows or withdraws the palette with the navigation pads.
void toggleTrackballWindow();
// Greenhouse View item 11: the view fills the screen without the bars and the palette.
void toggleFullScreen();
// On: both aids off above 100000 surface and volume elements; off: back on at 99999 or fewer.
void suspendCursorAidsForLargeModels(bool suspend);
bool anyObjectHidden();
void warnIfObjectsHidden();

void resetCustomViewsAndNumbers();
void setMarkObjectUnderCursorFromOptions();
void clearShutInvisibleNodes();
void resetHideObjectsMenu();
// The check marks of the hide switches, after the switches were set from a model file.
void checkHideObjectsMenuItems();
// Item 5 of Show Assignment names the field boundary of the analysis family.
void relabelFieldBoundaryItem();
