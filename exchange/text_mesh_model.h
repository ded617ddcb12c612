// The type-33 text form and the model: nodes and elements read into volume meshes (one per
// face-connected piece of each group, with boundary surfaces), surface meshes (pieces split
// where they bend past the limit angle) and outline curves; curve outlines read into curves;
// the model's meshes and curves written out through a file beside the target.
#pragma once

#include <cstdint>

#include "exchange/text_mesh_lines.h"

struct TextMeshImportChoices {
    TextMeshLayout layout;
    double limitAngle = 10.0;                   // degrees
    bool checkOrientation = false;
    bool includeAllBoundarySurfaces = false;    // the file holds every boundary face: whole groups
};

// What the last import added.
struct TextMeshImportCounts {
    int32_t nodes = 0, volumes = 0, surfaces = 0, curves = 0, propertySets = 0;
};
const TextMeshImportCounts& lastTextMeshImport();

struct SurfaceMesh;
// The surface mesh's edge list: one record per distinct element side, marked on the border.
void buildImportedSurfaceEdges(SurfaceMesh* surface);

void addTextMeshToModel(const TextMesh& mesh, const TextMeshImportChoices& choices);
void addTextCurvesToModel(const TextCurves& curves, const TextMeshLayout& layout);
// Reads and adds the file, placed by the user first when asked (false when cancelled); a
// file that cannot be read or is damaged gets a notice and the model stays as it was (false).
bool importTextMeshFile(const char* path, const TextMeshImportChoices& choices, bool placed = false);

// The model's meshes (volume meshes with their elements, then surface meshes) and curves in
// the text form; selectedOnly keeps to the selected objects. Empty when there is nothing.
bool collectModelTextMesh(const TextMeshLayout& layout, bool selectedOnly, TextMesh& mesh);
bool collectModelTextCurves(bool selectedOnly, TextCurves& curves);
// Writes the text to a temporary file beside the target and renames it into place, so a
// failed write leaves the target as it was. False with a notice when it cannot.
bool writeTextBesideAndRename(const char* path, const std::string& text);
// Collects and writes; false with a notice when there is nothing to write or the write fails.
bool exportModelTextFile(const char* path, const TextMeshLayout& layout, bool selectedOnly);
