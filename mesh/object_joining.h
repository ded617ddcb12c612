// Edit > "Link / Merge" and "Separate": selected curves joined end to end into one chain
// of segments (one table entry) and chains split back into single curves; selected
// surface meshes merged into one, a duplicate (the same node set) replacing its twin.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct SurfaceMesh;
struct VolumeMesh;

// The last duplicate replacement of a surface merge, for Undo and Redo: the meshes
// dropped (parked behind the live table, in the order parked), their former table
// indices, the kept mesh of each, and the volume surface-list slots that were rewritten.
struct MergeUndoState {
    struct Replacement {
        SurfaceMesh* dropped;
        SurfaceMesh* kept;
        int32_t index;
        std::vector<std::pair<VolumeMesh*, int32_t>> slots;
    };
    std::vector<Replacement> replacements;
    bool undone = false;
};
MergeUndoState& mergeUndoState();

// True when the model changed: duplicates replaced, and the rest (two or more, in at
// most one volume) made one mesh.
bool mergeSelectedSurfaceMeshes();
// The selected volume meshes become one, without the faces between them; no Undo.
bool mergeSelectedVolumeMeshes();
// Undo and Redo of the last duplicate replacement; false when there is none to take.
bool undoLinkOrMerge();
bool redoLinkOrMerge();

// Each reads the picked lists of the selection record, which the caller has collected.
// True when the curves became one chain; the notices say why not.
bool linkSelectedCurves();
// Every selected chain's later segments become curves of their own, appended.
bool separateSelectedCurves();
