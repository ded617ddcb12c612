// Handles of the assignment panels; the panels arrive with their subsystems.
#include "attributes/assignment_panels.h"

WindowRef elementPropertyWindow = nullptr;
WindowRef boundaryConditionPanel = nullptr;
WindowRef loadConditionPanel = nullptr;
WindowRef dynamicMotionPanel = nullptr;
WindowRef fieldConditionPanel = nullptr;
WindowRef localAxisPanel = nullptr;
