// What a remeshing cycle of an adaptive run takes from the mesh it replaces: the element
// size wanted at every node, the division points of a curve from the sizes along it, the
// property set and the nearest old node a new element or node inherits, and which cycles
// of the run stay stored in the model file.
#pragma once

#include <cstdint>
#include <vector>

struct Element;
struct Node;
struct SurfaceMesh;

// Per node (by its index in the node table): the mean length of the element edges that
// meet it in the surface meshes' element node lists, times its sizeRatio; 0 for a node
// on no edge.
std::vector<double> computeNodeTargetSizes(SurfaceMesh* const* surfaces, int32_t surfaceCount, int32_t nodeCount);

// Division points (arc lengths, the end included, the start left out) of a curve of the
// given length whose nodes sit at the arc lengths arcs (increasing, from 0 to the length)
// with the wanted sizes: the number of elements is the truncated integral of ds / h, h
// linear between nodes, a whole number passed putting a point where it is passed, and
// the points stretched so that the last lies at the end. At least one division.
std::vector<double> computeCurveDivisionsBySize(const std::vector<double>& arcs, const std::vector<double>& sizes,
                                                double length);

// The mean of the element's node coordinates.
void computeElementCentroid(const Element* element, double centroid[3]);
// A new surface mesh takes the property set of the old one when all its elements share
// one; otherwise each new element takes that of the old element whose centroid is
// nearest its own (of equally near ones the first). Nothing when the old mesh is empty.
void transferSurfaceProperties(const SurfaceMesh* oldSurface, SurfaceMesh* newSurface);
// The nearest of the nodes to the node's position; of equally near ones the first;
// none for an empty list.
Node* findNearestNode(const Node* node, Node* const* nodes, int32_t count);

// Which stored model every cycle of an adaptive run keeps. The run writes each cycle's
// model at the end of the stored data; a cycle that is not kept is written over by the
// next one and keeps offset -1.
struct AdaptiveCycleCatalogue {
    std::vector<int64_t> offsets;       // per cycle: 0 for the initial model, -1 for a written-over one
    int64_t keptEnd = 0;                // end of the stored data that the next cycle must not overwrite
    uint8_t keepAll = 1;                // "Keep all the intermediate models." (else the original and the final)
    int16_t cycleCount = 1;             // solutions of the run, the first included
};
// A run starts: cycle 0 is the initial model, the stored data ends at dataEnd.
void startAdaptiveCatalogue(AdaptiveCycleCatalogue* catalogue, int16_t cycleCount, uint8_t keepAll, int64_t dataEnd);
// The position at which cycle's model is to be written.
int64_t adaptiveCycleWritePosition(const AdaptiveCycleCatalogue& catalogue);
// Cycle (1 up) was written at offset and solved, the stored data now ending at dataEnd;
// lastCycle: the run stops after it (the target error was reached). True when it stays stored.
bool recordAdaptiveCycle(AdaptiveCycleCatalogue* catalogue, int16_t cycle, int64_t offset, int64_t dataEnd,
                         bool lastCycle);
// A cycle without a solution: the catalogue keeps the cycles before it.
void cutAdaptiveCatalogue(AdaptiveCycleCatalogue* catalogue, int16_t cycleCount);
