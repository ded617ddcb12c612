// "Broken Mesh": every element drawn detached from its neighbours, pushed away from the
// model's centre or shrunk about its own centroid, and the "Broken Mesh Setting" dialog.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct Element;
struct Node;
struct RenderFace;

constexpr uint16_t brokenMeshDialog = 451;

struct BrokenMeshSettingsRecord {
    double expansionRatio;      // 1 or more: elements move apart; below 1: they shrink
    uint8_t shadedRendering;    // 1 "Shading", 0 "Hidden line removed"
    int16_t displayedPart;      // 1 all, 2 hide inner, 3 hide boundary, 4 dim inner, 5 dim boundary
};
extern BrokenMeshSettingsRecord BrokenMeshSettings;

struct BrokenMeshEdge {
    Node* ends[2];              // node copies
    uint8_t onBoundary;
};

// The detached copy of the displayed mesh, rebuilt for every drawing.
struct BrokenMeshRecord {
    Node** nodeCopies;
    int32_t nodeCopyCount;
    Element** faceElements;
    int32_t faceElementCount;
    BrokenMeshEdge* edges;
    int32_t edgeCount;
    RenderFace* faceRecords;
    RenderFace** faces;
    int32_t faceCount;
};
extern BrokenMeshRecord BrokenMesh;

// Runs dialog 451 over the view; true on "OK", else the settings are put back.
bool showBrokenMeshDialog();
void initBrokenMeshDialog(WindowRef dialog);
// 1 to close with "OK", -1 with "Cancel", else 0.
int16_t handleBrokenMeshDialog(WindowRef dialog, int16_t control);
void restoreBrokenMeshSettings();
void resetBrokenMeshSettings();

// The node copies of one element moved: exploding pushes them by (ratio - 1) of the way
// from the view origin to the element's centroid, else they are scaled about the centroid.
void displaceBrokenElementNodes(const Element* source, Node** copies, int32_t count, bool exploding);
// The faces (render triangles) of the broken mesh; their count in BrokenMesh.faceCount.
RenderFace** buildBrokenMesh();
void freeBrokenMesh();
void drawBrokenMeshView();
// In the contour display: each face element and its node copies take the values its own
// source element shows at the nodes the copies stand for.
void copyResultsToBrokenMesh();
