// Nodes that lie within a tolerance of each other become one: the attraction of nodes to
// targets, the user's confirmation, and the replacement of every reference to an
// absorbed node by its target in curves, surface meshes and volume meshes.
#pragma once

#include <cstdint>

struct Node;

// The tolerance of the Node Absorption dialog and the dialog's last reading of its edit.
struct NodeAbsorptionState {
    double absorptionTolerance = 0.001;   // per-axis box half-width, model length
    double lastToleranceRead = 0.0;
    uint8_t toleranceReadValid = 0;
};
// The one record of the unit.
NodeAbsorptionState& nodeAbsorption();

constexpr uint16_t absorptionStatusDialog = 406, absorptionToleranceDialog = 407, absorptionStatusKoreanDialog = 408;
constexpr int16_t absorptionToleranceItem = 3;

// Dialog 407 over the frame; true when it ended with Absorb on a valid value.
bool askAbsorptionTolerance();
// Items of dialog 407: 1 ends with 1 (the valid value kept), 2 with -1, the rest 0.
intptr_t handleNodeAbsorptionCommand(double typed, bool valid, int16_t item);

// Collectors: every absorption link cleared, then every node near a node of the selected
// objects attracted to it (table order, list order).
void collectAbsorptionForSelectedNodes();
void collectAbsorptionForSelectedCurves();
void collectAbsorptionForSelectedSurfaces();
void collectAbsorptionForSelectedVolumes();
// Every other node within the tolerance (box test) links to target, unless it already has
// a nearer link; the first link stays on a tie. Nothing when target is itself absorbed.
void attractNodesTo(Node* target);
void clearAbsorptionLinks();

// Absorbed and target counts of the present links.
struct AbsorptionCounts {
    int32_t absorbed = 0, targets = 0;
};
AbsorptionCounts countAbsorption();
// The status line of the question, e.g. "6 nodes were absorbed into 2 nodes".
void formatAbsorptionStatus(const AbsorptionCounts& counts, char* text, int32_t size);
// "No node absorpsion." when nothing is absorbed; otherwise the status question (406);
// true on O.K. The model counts as modified once something would be absorbed.
bool confirmNodeAbsorption();
// Every reference to an absorbed node goes to its target; nodes left without users go.
void applyNodeAbsorption();

// Edit > "Absorb Nodes" on the selected objects of one kind, and Link / Merge with
// nodes selected (those must lie within the tolerance of each other).
enum class AbsorptionScope { none, curves, surfaces, volumes, nodes };
void absorbNodesCommand(AbsorptionScope scope);
void absorbSelectedNodes();
