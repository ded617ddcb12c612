// The faces of a drawing's 3-D face meshes (single faces and the faces of polyface meshes)
// sorted into smooth connected patches: faces that share an edge and meet at a fold of less
// than about 18 degrees are one patch, and each patch's boundary edges are chained into
// the lines that bound it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int16_t faceEdgeFaceCapacity = 9;
// Two faces across an edge stay in one patch while the cosine of their fold is at least this.
constexpr double smoothFoldCosine = 0.95;
constexpr double dxfPointTolerance = 1e-8;

struct DxfFace {
    int32_t vertices[4];
    int16_t vertexCount;     // 3 or 4
    int32_t edges[4];        // the edge record of each side (side j: vertices j and j + 1)
};

struct FaceEdgeRecord {
    int32_t a, b;
    int32_t faces[faceEdgeFaceCapacity];
    int16_t faceCount;
};

struct DxfFacePatches {
    std::vector<std::array<double, 3>> vertices;
    std::vector<DxfFace> faces;
    std::vector<FaceEdgeRecord> edges;
    // The polyface mesh being read: its first vertex and how many it has.
    int32_t polyfaceFirstVertex, polyfaceVertexCount;
    // Faces an edge could not list (beyond nine), reported once by the build.
    int32_t facesBeyondEdgeCapacity;
    // The build: per patch its faces, and its boundary as chains of vertices (a closed
    // chain repeats its first vertex at the end).
    std::vector<std::vector<int32_t>> patches;
    std::vector<std::vector<std::vector<int32_t>>> patchBoundaries;
};

extern const char* const insufficientNodeText;
extern const char* const polyfaceVertexBeyondCountText;
extern const char* const edgeFaceCapacityText;

// The vertex at the point, found (within 1e-8 in every component) or added.
int32_t findOrAddDxfVertex(DxfFacePatches& p, const double point[3]);
// A 3-D face of four corners: a triangle when the fourth repeats the third.
void addDxfFace(DxfFacePatches& p, const double corners[4][3]);
// The polyface mesh whose vertices follow: its vertices are added from here on.
void beginPolyfaceMesh(DxfFacePatches& p);
int32_t addPolyfaceVertex(DxfFacePatches& p, const double point[3]);
// A face of up to four vertex numbers (1-based in the current polyface mesh, 0 or less
// none). Repeats drop out; fewer than three left give "Insufficient node ", a number above
// the mesh's vertex count refuses the face with its own notice. False when no face is made.
bool addPolyfaceFace(DxfFacePatches& p, const int32_t numbers[4]);
// The fold between the two faces of an edge: the cosine of the angle between their
// normals, reversed when the faces run the shared side the same way.
double faceFoldCosine(const DxfFacePatches& p, const FaceEdgeRecord& edge);
// After the drawing's faces: the edge table, the split at folds and non-manifold edges,
// the patches and their boundary chains.
void buildDxfFacePatches(DxfFacePatches& p);
