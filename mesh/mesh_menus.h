// The Mesh menu and the mesh command frame: every mesh command is a modeless panel
// with an opener, an initialiser, a control handler (item 1 is Generate), a pick
// handler run after every pick, and a clean-up given the code of the command that
// replaces it. At most one is active; its code is toolState word 15.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

void handleMeshMenu(int16_t position);
void handleAutoMeshOverMenu(int16_t position);
void handleExtrudeToMenu(int16_t position);
void handleMeshRefinementMenu(int16_t position);
void handleGeotechnicalMeshRefinementMenu(int16_t position);
void handleSpecialTreatmentMenu(int16_t position);
// Edit > "Separate" and "Separate" of the mesh-editing menu, by the kind of the current
// selection: refusals with their notices, then line, surface and solid elements become a
// curve or mesh of their own (mesh/element_removal.h).
enum class SeparationKind { curves, lineElements, surfaceElements, volumeElements, other };
void separateSelectedObjects(SeparationKind kind);

// Exit routines, given the code of the command that replaces them. The mesh
// command panels (codes -2401 and -250 to -221) each have one, addressed by code.
void closeMeshCommandPanel(int16_t panelCode, int16_t newCode);

// The messages of a mesh tool panel of its own window (not one of the command panels
// above): Escape, the close box and Close end the command, every other control goes to
// the handler; the panel's slot is cleared when its window goes.
intptr_t handleMeshToolPanelMessage(WindowRef window, uint32_t message, uintptr_t word, intptr_t lng,
                                    WindowRef* slot, void (*control)(int16_t item));

// Settings the panels keep between openings.
struct MeshPanelSettings {
    int16_t twoEdgeShape, fourEdgeShape, threeEdgeShape;   // surface shape codes 3-6
    int16_t boxShape, prismShape, tetraShape;              // solid shape codes 7-12
    int16_t triangleArrangement;   // 0 Optimal, 1 Union Jack, 2 Left, 3 Right
    int16_t panelDivisionMemory;
    int16_t volumeElementKind;     // 0 tetrahedra, 1 hexahedra or prisms
    int16_t volumeMeshAlgorithm;
    uint8_t alternateElementFamily;
};
extern MeshPanelSettings meshPanelSettings;
void initMeshPanelSettings();

extern WindowRef activeMeshPanel;
extern int16_t savedToolMode;
// What Edit > Undo takes back after a mesh command or a mesh deletion.
enum class MeshUndoStep : uint8_t {
    none,
    surfaceGeneration,
    volumeGeneration,
    surfaceDeletion,
    volumeDeletion,
    surfaceIntersection
};
extern MeshUndoStep meshUndoStep;
extern uint8_t meshPanelAdjustReady;
extern uint8_t observeFirstCurveSelection;

// One mesh command panel. Other meshing subsystems add theirs with registerMeshCommandPanel.
struct MeshCommandPanel {
    int16_t code;
    uint16_t templateNumber;       // the geotechnical variant's is 1000 higher where it has one
    const char* caption;
    int16_t tool;                  // pick tool at opening; 0 keeps the current tool
    bool volume;                   // a volume command: Undo and clean-up act on volumes
    bool keepsDivision;            // the panel division is saved and restored around it
    void (*initialise)(WindowRef panel);
    void (*control)(WindowRef panel, int16_t item, int16_t notification);
    void (*afterPick)(WindowRef panel);
    void (*cleanUp)(int16_t nextCode);   // beyond the frame's own clean-up; may be null
    WindowRef window;
};
void registerMeshCommandPanel(MeshCommandPanel* panel);
MeshCommandPanel* findMeshCommandPanel(int16_t code);
// Opens the panel of the command (or raises it when it is the active one).
void openMeshCommandPanel(int16_t code);
// Called by the selection tools after every pick.
void routePickToMeshCommand();
// The common part of Generate: records the new-object marks, runs the generator and,
// on success, makes the generation undoable. The message is shown on failure (null: none).
bool runMeshGeneration(MeshCommandPanel* panel, bool (*generator)(), const char* failure);
// Generate of the "4 Edge Surf" and "3 Edge Surf" panels, on the picked regions or curves.
bool runTransfiniteMappingGenerate();
bool runTriangularMappingGenerate();
// A mesh generation or deletion that Edit > Undo may take back: it is the newest step.
void recordMeshUndoStep(MeshUndoStep step);
// Nothing of the mesh steps is offered any more (a panel opens or closes).
void forgetMeshSteps();
// Edit > Undo of the last mesh generation or deletion; false when there is none.
bool undoLastMeshStep();
// Edit > Redo of the generation Undo took back, while the tables stay as Undo left them.
bool canRedoMeshStep();
bool redoLastMeshStep();
// Edit > Undo (or Redo) of the curve clean-up the region tool made on its start; false
// when there is none to take back (or to make again).
bool stepRegionToolCleanUp(bool redo);
// Edit > Undo or Redo of whichever comes first, newest first, of the mesh step and the
// recorded change of the curves; false when neither can be taken.
bool stepMeshOrModelChange(bool redo);
// Delete of the selected surface or volume meshes from the Edit menu; with the region
// tool, of the meshes filling the selected regions.
bool deleteSelectedMeshObjects();
// The region tool finds its regions again after the model's curves or meshes changed.
void rebuildRegionsOfTool();

// Shared helpers of the panels.
void saveMeshPanelDivision();
void restoreMeshPanelDivision();
bool isDivisionInputInvalid();
// Asks before the first volume of a plane model makes it solid; false when declined.
bool confirmSolidConversion();
bool checkEvenDivisionForShape(int32_t divisions);
// The picked seed surfaces of a layered volume: triangles of one shape with suitably
// divided boundary curves in tetrahedron mode (true otherwise); an odd division over
// six- or eight-node seeds. Each tells the user what is wrong.
bool checkSeedSurfaceElements();
bool checkEvenDivisionForCompatibleMesh();
void warnOddSeedCurveDivisions(int16_t shape);
void enableArrangementForShape(WindowRef panel, int16_t shape);

// Registers the exit routines of the mesh commands with the session; run at start-up.
void registerMeshCommandExits();
