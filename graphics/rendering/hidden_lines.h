// The software hidden-line drawing: one edge or segment against the render faces, drawn
// only where no face covers it, and the passes that feed it the model's edges.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Node;
struct RenderFace;
struct SurfaceMesh;

struct EdgeToDraw {
    Node* ends[2];
    int32_t penClass;
};

// Drawing kinds: 0 plain hidden test, 1 fold test then hidden test, 2 fold test and
// drawn whole, 3 hidden test without fold test; any other value acts as 1.
constexpr int16_t hiddenKindPlain = 0, hiddenKindFold = 1, hiddenKindFoldWhole = 2, hiddenKindClipped = 3;
extern double foldTolerance;
// "Hidden Removal of Curves": the curves that bound no mesh are drawn hidden where faces
// cover them; on at start.
extern uint8_t showCurvesInHiddenLine;
struct Curve;
// A curve of the model that bounds no mesh and is shown: the hidden-line pictures draw it.
bool isFreeCurveForHiddenLines(const Curve* curve);

// 0 parallel or the crossing off the side; -1 on a vertex of the side; 1 a crossing.
int16_t intersectScreenSegments(const double* p0, const double* p1, const double* q0, const double* q1, double* t,
                                double* u);
bool doSegmentsCross(const double* p0, const double* p1, const double* q0, const double* q1);
bool isFaceHiddenByFaceAtEdge(const RenderFace* f, const RenderFace* g);
void drawEdgeHiddenLine(RenderFace** faces, const EdgeToDraw& edge, int32_t count, int16_t kind);
// Many edges against the same faces, as drawEdgeHiddenLine draws each, with the faces
// indexed once by their screen boxes.
void drawEdgesHiddenLine(RenderFace** faces, const std::vector<EdgeToDraw>& edges, int32_t count, int16_t kind);
void drawSegmentHiddenLine(RenderFace** faces, const double a[3], const double b[3], int32_t skipIndex,
                           int32_t count);
void drawSegmentHiddenLineOffset(RenderFace** faces, const double a[3], const double b[3], int32_t skipIndex,
                                 int32_t count, int16_t dx, int16_t dy);
// A segment lying on the faces (screen x, y and depth), drawn where no face lies in front
// of it; the faces it lies on do not hide it.
void drawSegmentAgainstFaces(RenderFace** faces, int32_t count, const double a[3], const double b[3]);

// Every node's screen depth (and the centre nodes'), and the faces' view normals, turned
// round: a pass drawn from behind.
void negateDepths(RenderFace** faces, int32_t count);
// The two work links of every node, null again after a pass that used them.
void clearNodeLinks();
void prepareRenderFacesForMode(bool front, int16_t kind, bool rebuild);
void drawSurfaceOutlineHiddenLine(SurfaceMesh* surface);
// The silhouette edges inside elements (folds of curved faces), drawn against the faces;
// with a filter, only the folds of the faces it keeps.
void drawInnerOutlineEdges(RenderFace** faces, int32_t count, int16_t kind,
                           const std::function<bool(const RenderFace*)>& keep = {});
void drawHiddenLineByPainting();
bool mergeInterfaceNodesInFaces();
