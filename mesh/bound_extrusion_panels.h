// The "Extr To Mesh" and "Extr To XYZ Plane" panels of the Mesh menu's "Extrude to" submenu.
#pragma once

void openExtrudeToSurfaceMeshPanel();
void openExtrudeToPlanePanel();
