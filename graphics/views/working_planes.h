// Working planes: named local frames in which the drawing grid is laid and points are
// entered, made in the "Construct Plane" panel and chosen from View > Get Plane.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct WorkingPlane {
    char name[256];
    double points[3][3];   // the three points that defined the plane
    double axes[3][3];     // rows: unit x axis, unit y axis, unit normal
    int32_t position;      // its place in the registered list, kept to restore a deleted plane
    double currentPoint[3];  // the last grid snap in the plane, in its coordinates
};

constexpr int16_t workingPlaneCapacity = 20;
constexpr uint16_t constructPlaneTemplate = 502;
// The panel's controls; the spin arrows arrive as the previous and next steps.
constexpr int16_t planeRegisterButton = 1, planeNewButton = 2, planeDeleteButton = 3, planeNameField = 4,
                  planePreviousStep = 5, planeNextStep = 6;

// The model's working planes: one unit, set aside, reset and restored with the model.
struct WorkingPlanes {
    // Slots 0 to count - 1 hold the registered planes in order; slot count the plane
    // being made (or the one deleted last).
    WorkingPlane* WorkingPlaneTable[workingPlaneCapacity];
    int16_t workingPlaneCount;
    // The current plane: null for the global frame, or gridXyzPlane ("Grid XYZ" in the panel).
    WorkingPlane* currentWorkingPlane;
};
extern WorkingPlanes workingPlanes;
extern WorkingPlane gridXyzPlane;
extern uint8_t planeGridPassOn;
extern WindowRef constructPlanePanel;
extern WindowRef constructPlaneSpin;

void initWorkingPlanes();
// Frees every plane record; no plane is current.
void freeWorkingPlanes();
// True when a registered plane is current: the grid and typed points are then in its frame.
bool isUserPlaneCurrent();
int16_t indexOfWorkingPlane(const WorkingPlane* plane);

// Plane coordinates to model coordinates and back, for one plane, with the model's dimension.
void planeToModelCoordinates(const WorkingPlane* plane, const double local[3], double model[3]);
void modelToPlaneCoordinates(const WorkingPlane* plane, const double model[3], double local[3]);

// The grid draws and snaps in the current plane between these two; begin is true when it
// started a pass (none was on and a registered plane is current).
bool beginPlaneGridPass();
void endPlaneGridPass();
// In place, and only while a pass is on.
void applyConstructPlaneFrame(double point[3]);
// A grid snap of the pass, in plane coordinates, becomes the plane's current point.
void storePlaneCurrentPoint(const double local[3]);
void modelToPlaneFrame(double point[3]);
// In place, when a registered plane is current (the curve tools' typed points).
void modelToCurrentPlane(double point[3]);
void currentPlaneToModel(double point[3]);
// A model direction (a difference of points) in the current plane's axes, in place.
void modelToCurrentPlaneDirection(double vector[3]);

// View > Define Planes and its panel.
void openConstructPlanePanel();
void handleConstructPlaneCommand(int16_t control);
void onConstructPlaneSpin(int16_t up);
void closeConstructPlanePanel(int16_t nextCommand);
void updateRegisterButton();
void restoreDeletedPlane();
// Edit > Undo gives back the plane the panel deleted last.
bool isPlaneDeletionUndoable();
// View > Get Plane: 1 "Grid XYZ", k > 1 the registered plane k - 2.
void selectPlaneFromMenu(int16_t position);
void rebuildPlaneMenu();
