// The "Extr To Curve" panel of the Mesh menu and the "Extr To Mesh", "Extr To Primitive" and
// "Extr To XYZ Plane" panels of its "Extrude to" submenu.
#pragma once

void openExtrudeToCurvePanel();
void openExtrudeToSurfaceMeshPanel();
void openExtrudeToPlanePanel();
void openExtrudeToPrimitivePanel();
