// The menus of meshing and mesh editing (Mesh, Auto Mesh Over, Extrude to,
// Mesh Refinement, Special Treatment) and the exit routines of their panels.
#pragma once

#include <cstdint>

void handleMeshMenu(int16_t position);
void handleAutoMeshOverMenu(int16_t position);
void handleExtrudeToMenu(int16_t position);
void handleMeshRefinementMenu(int16_t position);
void handleGeotechnicalMeshRefinementMenu(int16_t position);
void handleSpecialTreatmentMenu(int16_t position);

// Whether the mesher marks the nodes it finds already in place ("Identify Existing Nodes").

// Exit routines, given the code of the command that replaces them. The mesh
// command panels (codes -2401 and -250 to -221) each have one, addressed by code.
void closeMeshCommandPanel(int16_t panelCode, int16_t newCode);
void leaveMeshDeformation(int16_t newCode);
void closeMeshReshapingWindow(int16_t newCode);
void closeMeshCarvingPanel(int16_t newCode);
void closeMeshOperationPanel(int16_t newCode);
